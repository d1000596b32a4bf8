#!/usr/bin/python3
"""Exact values for the written steps of the complex incomplete gamma functions and of the
Jacobi elliptic functions, where the library's complex arithmetic and its real Sin and Cos
give other last bits than other forms of the same steps.

Writes tests/data/numeric/math/cplx_gamma_reference.txt: a re im P_re P_im Q_re Q_im, the
regularised lower and upper incomplete gamma functions of a real a and a complex z from
mpmath at 40 digits, on both sides of Re z = a + 1 and of |z| = a + 1.
Writes tests/data/numeric/math/jacobi_phase_reference.txt: u m sn cn, from mpmath.
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
DATA = os.path.join(HERE, "../../../tests/data/numeric/math")

shapes = [0.5, 1.0, 1.5, 2.5, 3.7]
points = [(1.0, 1.3), (0.4, -0.9), (2.0, 0.5), (0.3, 2.2), (1.7, -2.6), (3.1, 1.1),
          (-0.8, 1.9), (4.6, -0.7), (6.2, 2.4), (2.5, 3.5), (0.9, 0.2), (5.3, -4.1)]
with open(os.path.join(DATA, "cplx_gamma_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/cplx_special_reference.py: a re im P_re P_im Q_re Q_im\n")
    for a in shapes:
        for re, im in points:
            z = mp.mpc(re, im)
            p = mp.gammainc(a, 0, z, regularized=True)
            q = mp.gammainc(a, z, mp.inf, regularized=True)
            f.write("%r %r %r %r %r %r %r\n" % (a, re, im, float(p.real), float(p.imag), float(q.real), float(q.imag)))

# Points where the sine of the last phase, or a sine on the way up, rounds otherwise in the
# C library's double sine than in the library's Sin (the extended sine rounded once), and a
# few plain ones.
jacobi = [(0.3, 0.5), (12.5, 0.99), (-100.1, 0.01),
          (-3.1341618969909497, 0.18544460990364908), (8.1508091502591427, 0.64205309805738009),
          (-0.43562604163417262, 0.22703138615233601), (-16.109357511422296, 0.69770030718216047),
          (2.2720752520753251, 0.20531451222830222), (-6.8690206739109279, 0.16109660675511991),
          (5.3433922768454494, 0.13138603217272971), (11.602927172989542, 0.89480297593188796),
          (-13.922076999903236, 0.47185221272214584), (15.289696800384426, 0.95676953382595586),
          (-0.26085917405349335, 0.93665154837478248), (1.7532857844858185, 0.76078363396871851),
          (6.0871498536543385, 0.94929844068115421), (4.1209007206778523, 0.46162760366852529),
          (-5.9479666665230031, 0.041005691362099715), (1.4252506753955387, 0.14921912880400146)]
with open(os.path.join(DATA, "jacobi_phase_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/cplx_special_reference.py: u m sn cn\n")
    for u, m in jacobi:
        sn = mp.ellipfun("sn", mp.mpf(u), m=mp.mpf(m))
        cn = mp.ellipfun("cn", mp.mpf(u), m=mp.mpf(m))
        f.write("%r %r %r %r\n" % (u, m, float(sn), float(cn)))

# The Dirichlet eta, beta and Riemann zeta functions on both sides of Re z = 1/2 (the eta
# function's Borwein sum of 64 terms and the beta function's 65 weights hold every digit here).
# Writes tests/data/numeric/math/cplx_zeta_reference.txt: name re im value_re value_im.
zeta_points = [(1.5, 0.5), (0.6, 2.3), (2.2, -1.4), (3.7, 0.9), (0.8, -4.1), (1.1, 6.5), (5.5, 2.0),
               (2.9, 3.3), (0.55, 0.35), (-0.7, 1.3), (-2.3, -0.6), (0.1, 2.7), (-4.6, 1.9), (0.3, -0.8)]
with open(os.path.join(DATA, "cplx_zeta_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/cplx_special_reference.py: name re im value_re value_im\n")
    for re, im in zeta_points:
        z = mp.mpc(re, im)
        for name, v in (("Eta", mp.altzeta(z)), ("Beta", mp.dirichlet(z, [0, 1, 0, -1])), ("Zeta", mp.zeta(z)),
                        ("Lambda", (1 - mp.power(2, -z)) * mp.zeta(z))):
            f.write("%s %r %r %r %r\n" % (name, re, im, float(v.real), float(v.imag)))

# The Lerch transcendent where its terms fall fast (small |z|, large s), so that the written sum
# stops within the last digits, and a few where it stops 1e-10 short.
# Writes tests/data/numeric/math/lerch_written_reference.txt: z s a exact.
lerch_points = [(1e-6, 1.0, 2.0), (1e-5, 2.0, 1.5), (-3e-6, 1.0, 0.7), (2e-7, 3.0, 1.0), (1e-4, 4.0, 3.0),
                (-2e-5, 2.5, 2.0), (5e-6, 0.5, 1.25), (3e-8, 1.5, 0.3), (-1e-7, 2.0, 4.5), (0.5, 1.0, 1.0),
                (0.9, 2.0, 1.0), (-0.5, 3.0, 2.0), (1e-3, 1.0, 1.0), (7e-6, 6.0, 1.1), (-4e-6, 1.0, 3.3)]
with open(os.path.join(DATA, "lerch_written_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/cplx_special_reference.py: z s a exact\n")
    for z, s, a in lerch_points:
        f.write("%r %r %r %r\n" % (z, s, a, float(mp.re(mp.lerchphi(mp.mpf(z), mp.mpf(s), mp.mpf(a))))))

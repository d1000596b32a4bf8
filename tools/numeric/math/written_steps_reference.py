#!/usr/bin/python3
"""Exact values where the written steps of the inverse error function and of the Jacobi dn
keep their digits in some places and lose them in others.

Writes tests/data/numeric/math/erfinv_reference.txt: y exact, erfinv(y) from mpmath at 40
digits, for y in the central range, the moderate tails (where two Newton steps on
Erf(x) - y keep their digits) and next to |y| = 1 (where they lose those of 1 - |y|).
Writes tests/data/numeric/math/harmonic_reference.txt: n m exact power sums.
Writes tests/data/numeric/math/jacobi_dn_reference.txt: u m exact, dn(u|m) from mpmath,
for m far from 1 (where sqrt(1 - m*sn^2) keeps its digits) and next to m = 1 with u near
K(m) (where 1 - m*sn^2 cancels).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

ys = [0.1, -0.35, 0.69, 0.71, -0.73, 0.75, 0.78, -0.8, 0.82, 0.85, 0.88, -0.9, 0.93, 0.97,
      0.999, -0.99999, 0.9999999, 1 - 2.0 ** -40, -(1 - 2.0 ** -45)]
# Points where the steps formed with the core's Ln and Exp (long double, rounded once) and with
# the C library's log and exp end on different doubles.
ys += [-0.822309, -0.956202, 0.78583, -0.937104, -0.85468, -0.913405, -0.927933]
with open(os.path.join(HERE, "../../../tests/data/numeric/math/erfinv_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/written_steps_reference.py: y exact\n")
    for y in ys:
        f.write("%r %r\n" % (y, float(mp.erfinv(mp.mpf(y)))))

rows = [(0.3, 0.5), (1.1, 0.2), (-2.7, 0.35), (0.8, 0.6), (2.2, 0.75), (4.1, 0.1), (1.0, 0.9)]
for m in (1 - 2.0 ** -30, 1 - 2.0 ** -40):
    K = float(mp.ellipk(mp.mpf(m)))
    rows += [(K, m), (K * 0.999, m)]
with open(os.path.join(HERE, "../../../tests/data/numeric/math/jacobi_dn_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/written_steps_reference.py: u m exact\n")
    for u, m in rows:
        f.write("%r %r %r\n" % (u, m, float(mp.ellipfun("dn", mp.mpf(u), m=mp.mpf(m)))))

# Harmonic numbers and power sums Σ_{k=1..n} k^(-m), exact: the written forward sum in double
# keeps its digits to a few units for these n (it loses more at most n past a few thousand terms).
with open(os.path.join(HERE, "../../../tests/data/numeric/math/harmonic_reference.txt"), "w") as f:
    f.write("# written by tools/numeric/math/written_steps_reference.py: n m exact (m = 1: Harmonic)\n")
    for n in (5, 10, 30, 100, 300, 1000, 4096):
        f.write("%d 1 %r\n" % (n, float(mp.harmonic(n))))
    for n in (10, 30, 100, 1000):
        for m in (1.5, 0.5, -1.25, 3.0):
            f.write("%d %r %r\n" % (n, m, float(mp.fsum(mp.mpf(k) ** (-mp.mpf(m)) for k in range(1, n + 1)))))
    # Longer sums, where the forward sum in double lies within a unit of the exact value
    # without being it (found by running it); the zeta differences give them exactly.
    for n in (38883, 60817, 311064, 355929):
        f.write("%d 1 %r\n" % (n, float(mp.harmonic(n))))
    for n, m in ((10090, 1.5), (106954, 1.5), (9081, 0.5), (67603, 0.5), (50450, 3.0), (72648, 3.0),
                 (11099, -1.25), (92828, -1.25)):
        f.write("%d %r %r\n" % (n, m, float(mp.zeta(m) - mp.zeta(m, n + 1))))

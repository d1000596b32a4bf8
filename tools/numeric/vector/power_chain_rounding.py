#!/usr/bin/python3
"""How many digits a complex power b^t loses when it is formed as a chain of rounded
steps, ln b, then t·ln b, then exp, each step rounded to the sample type, against the
same chain carried in double and rounded once at the end. Both are measured against
mpmath at 200 bits, in units of 2^-24 relative to |b^t| (the unit roundoff of single
precision), for the single-precision sample type; in double both routes are the same
steps.

Prints one line per exponent t: the largest and the mean error of each route.
Run: /usr/bin/python3 tools/numeric/vector/power_chain_rounding.py
"""
import mpmath as mp
import numpy as np

mp.mp.prec = 200
rng = np.random.default_rng(7)


def chain(b, t, ctype, rtype):
    """ln, product and exp, each rounded to the sample type (exp of the rounded argument
    in double, rounded once)."""
    lb = np.log(b.astype(np.complex128)).astype(ctype)
    p = (lb * rtype(t)).astype(ctype)
    return np.exp(p.astype(np.complex128)).astype(ctype)


def once(b, t, ctype):
    """The same chain in double, rounded once."""
    return np.exp(np.log(b.astype(np.complex128)) * float(t)).astype(ctype)


def errors(b, t, got, eps):
    out = []
    for z, g in zip(b, got):
        r = mp.exp(mp.mpf(float(t)) * mp.log(mp.mpc(float(z.real), float(z.imag))))
        m = abs(r)
        out.append(float(max(abs(mp.mpf(float(g.real)) - r.real), abs(mp.mpf(float(g.imag)) - r.imag)) / (m * eps)))
    return np.array(out)


# The single-precision sample type; in double both routes are the same steps.
eps = mp.mpf(2) ** -24
n = 400
b = (rng.uniform(-3, 3, n) + 1j * rng.uniform(-3, 3, n)).astype(np.complex64)
for t in (2.5, 7.3, 40.0):
    e_chain = errors(b, t, chain(b, t, np.complex64, np.float32), eps)
    e_once = errors(b, t, once(b, t, np.complex64), eps)
    print(f"float32 t={t}: stepwise max {e_chain.max():7.2f} mean {e_chain.mean():6.2f} | "
          f"in double, rounded once: max {e_once.max():6.2f} mean {e_once.mean():5.2f}")

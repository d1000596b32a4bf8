#!/usr/bin/python3
"""Exact quantiles of the gamma distribution of shape a and scale b: P(a, x/b) = p.

Writes tests/data/numeric/distributions/gamma_quantile.txt: p a b exact x, from mpmath at 50
digits, for quantiles above 1 (where Newton's iteration on the distribution function settles
to the last digits), below 1 (where its absolute stop of 1.49e-8 leaves some unsettled) and
in the far tails.
"""
import os

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)


def quantile(p, a, b):
    a, p = mp.mpf(a), mp.mpf(p)
    upper = p > 0.5
    target = mp.log(1 - p) if upper else mp.log(p)
    # Solve ln P(a, y) = ln p (or ln Q = ln(1 - p)) for u = ln y on a bracket of u.
    f = lambda u: (mp.log(mp.gammainc(a, mp.exp(u), mp.inf, regularized=True)) if upper
                   else mp.log(mp.gammainc(a, 0, mp.exp(u), regularized=True))) - target
    sign = -1 if upper else 1  # f rises with u on the lower tail, falls on the upper
    lo, hi = mp.log(a) - 1, mp.log(a) + 1
    while sign * f(lo) > 0:
        lo -= 2 * (hi - lo)
    while sign * f(hi) < 0:
        hi += 2 * (hi - lo)
    u = mp.findroot(f, (lo, hi), solver="illinois", tol=mp.mpf(10) ** -40, maxsteps=200, verify=False)
    assert abs(f(u)) < mp.mpf(10) ** -25
    return mp.mpf(b) * mp.exp(u)


rows = []
for a, b in ((0.5, 1), (1, 1), (1.5, 1), (2, 3), (3.5, 2), (7, 1), (12, 0.5), (25, 1), (60, 2)):
    for p in (0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.98):
        rows.append((p, a, b))
rows += [(1e-250, 2, 1), (1e-40, 0.3, 1), (1 - 2.0 ** -30, 3, 1), (0.4, 0.05, 1)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/gamma_quantile.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/gamma_quantile_reference.py: p a b exact\n")
    for p, a, b in rows:
        f.write("%r %r %r %r\n" % (p, a, b, float(quantile(p, a, b))))

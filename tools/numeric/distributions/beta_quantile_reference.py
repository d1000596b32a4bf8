#!/usr/bin/python3
"""Exact quantiles of the beta distribution: I_x(a, b) = p.

Writes tests/data/numeric/distributions/beta_quantile.txt: p a b exact x, from mpmath at 50
digits, over shapes below and above 1, central and tail probabilities.
"""
import os

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)


def quantile(p, a, b):
    a, b, p = mp.mpf(a), mp.mpf(b), mp.mpf(p)
    f = lambda x: mp.betainc(a, b, 0, x, regularized=True) - p
    lo, hi = mp.mpf(0), mp.mpf(1)
    for _ in range(60):  # a bracket of a few digits, then the Illinois method
        mid = (lo + hi) / 2
        if f(mid) < 0:
            lo = mid
        else:
            hi = mid
    x = mp.findroot(f, (lo, hi), solver="illinois", tol=mp.mpf(10) ** -45, maxsteps=200, verify=False)
    assert abs(f(x)) < mp.mpf(10) ** -30
    return x


rows = []
for a, b in ((0.5, 0.5), (2, 2), (2, 5), (5, 2), (1.5, 3.5), (8, 12), (30, 20), (0.7, 4)):
    for p in (0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95):
        rows.append((p, a, b))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/beta_quantile.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/beta_quantile_reference.py: p a b exact\n")
    for p, a, b in rows:
        f.write("%r %r %r %r\n" % (p, a, b, float(quantile(p, a, b))))

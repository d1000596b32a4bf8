#!/usr/bin/python3
"""Exact quantiles of the inverse chi-square distribution, CDF(x) = Q(Nu/2, 1/(2x)).

Writes tests/data/numeric/distributions/inverse_chisquare_quantile.txt: p Nu exact x, from
mpmath at 50 digits, for quantiles between about 1e-3 and 1e5 (where the bisection between
eps and 1e6 resolves the point to its last digits) and for tails where it cannot (tiny p,
p next to 1, larger Nu with quantiles near 1/Nu).
"""
import os

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)


def quantile(p, nu):
    h = mp.mpf(nu) / 2
    p = mp.mpf(p)
    # Solve Q(h, y) = p for y = 1/(2x) in logarithms of y.
    f = lambda u: mp.log(mp.gammainc(h, mp.exp(u), mp.inf, regularized=True)) - mp.log(p)
    # A bracket of u where f changes sign (f falls as u grows), then the Illinois method on it.
    lo, hi = mp.log(h) - 1, mp.log(h) + 1
    while f(lo) < 0:
        lo -= 2 * (hi - lo)
    while f(hi) > 0:
        hi += 2 * (hi - lo)
    u = mp.findroot(f, (lo, hi), solver="illinois", tol=mp.mpf(10) ** -40, maxsteps=200, verify=False)
    assert abs(f(u)) < mp.mpf(10) ** -25
    return 1 / (2 * mp.exp(u))


rows = []
for nu in (1, 2, 3, 5, 8, 13, 30):
    for p in (0.01, 0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.95, 0.99):
        rows.append((p, nu))
rows += [(1e-200, 3), (1e-30, 4), (1 - 2.0 ** -20, 3), (1 - 2.0 ** -12, 2), (0.3, 200), (0.7, 1000)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/inverse_chisquare_quantile.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/inverse_chisquare_quantile_reference.py: p Nu exact\n")
    for p, nu in rows:
        f.write("%r %d %r\n" % (p, nu, float(quantile(p, nu))))

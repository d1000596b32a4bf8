#!/usr/bin/python3
"""Exact quantiles of the inverse Gaussian distribution,
CDF(x) = Phi(q(x/mu - 1)) + e^(2 lambda/mu) Phi(-q(x/mu + 1)), q = sqrt(lambda/x).

Writes tests/data/numeric/distributions/inverse_gaussian_quantile.txt: p mu lambda exact x,
from mpmath at 60 digits. Most rows have means of 1e6 to 8e7 and shapes lambda of 1e6 to 1e12,
whose quantiles lie where the bisection between 1.4901161194e-8 and 1e8 runs down to a few
units in the last place; the rest have quantiles of ordinary size, where the bisection's
width of 1.49e-8 is far above a unit in the last place, and tails of a few quantiles.
"""
import os

import mpmath as mp

mp.mp.dps = 60
HERE = os.path.dirname(__file__)


def tails(x, mu, lam):
    q = mp.sqrt(lam / x)
    t1, t2 = q * (x / mu - 1), q * (x / mu + 1)
    second = mp.exp(2 * lam / mu) * mp.ncdf(-t2)
    return mp.ncdf(t1) + second, mp.ncdf(-t1) - second


def quantile(p, mu, lam):
    p, mu, lam = mp.mpf(p), mp.mpf(mu), mp.mpf(lam)
    lower = p <= mp.mpf(1) / 2
    target = p if lower else 1 - p
    # ln(tail/target) in u = ln x; it falls (lower tail) or rises (upper tail) with u.
    def f(u):
        lo, up = tails(mp.exp(u), mu, lam)
        return mp.log(lo / target) if lower else -mp.log(up / target)
    m = mp.log(mu)
    a, b = m - 1, m + 1
    while f(a) > 0:
        a -= 2 * (b - a)
    while f(b) < 0:
        b += 2 * (b - a)
    # Bisection on u down to 1e-45, then no more digits are needed.
    while b - a > mp.mpf(10) ** -45:
        c = (a + b) / 2
        if f(c) > 0:
            b = c
        else:
            a = c
    x = mp.exp((a + b) / 2)
    lo, up = tails(x, mu, lam)
    assert abs((lo if lower else up) / target - 1) < mp.mpf(10) ** -30
    return x


rows = []
for mu in (1e6, 3.5e6, 1e7, 2.5e7, 8e7):
    for lam in (1e6, 1e8, 1e9, 1e10, 1e12):
        for p in (0.05, 0.3, 0.5, 0.8):
            rows.append((p, mu, lam))
rows += [(0.3, 1.0, 1.0), (0.8, 2.0, 5.0), (0.05, 0.5, 3.0), (1e-12, 1.0, 2.0), (1 - 2.0 ** -30, 1.0, 2.0),
         (1e-100, 1e7, 1e9), (1 - 2.0 ** -40, 1e7, 1e9)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/inverse_gaussian_quantile.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/inverse_gaussian_quantile_reference.py: p mu lambda exact\n")
    for p, mu, lam in rows:
        f.write("%r %r %r %r\n" % (p, mu, lam, float(quantile(p, mu, lam))))

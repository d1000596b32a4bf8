#!/usr/bin/python3
"""Exact binomial distribution function values sum_{i <= x} C(n, i) p^i (1 - p)^(n - i).

Writes tests/data/numeric/distributions/binomial_cdf.txt: x n p exact, from mpmath at 60
digits (the masses summed exactly at the double p given).

The distribution function is IntPower(1 - p, n) at x = 0 and 1 - BetaIncomplete(p, x + 1,
n - x) between the ends. Both are emulated in double here: the power of the rounded 1 - p
rounded once (IntPower multiplies in long double), and BetaIncomplete as its double form
(the prefactor exp(ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b) + a ln x + b ln(1 - x)) with
each ln Gamma rounded once, the modified Lentz fraction step by step), kept where it lies
within 4 units in the last place of the exact I_p and the rounded exact value elsewhere.
Of the candidate rows the table keeps those where that written value is not the correctly
rounded one but within 2 units of it (there a value formed any other way is told apart
from the written one), and those where it is more than 6 units off: the power's gathered
rounding of 1 - p at x = 0, the cancellation of 1 - I_p in the upper tail.
"""
import math
import os

import mpmath as mp

mp.mp.dps = 60
HERE = os.path.dirname(__file__)
EPS = 2.220446049250313e-16
FPMIN = 2.2250738585072014e-308


def ulps(v, exact):
    return abs(mp.mpf(v) - exact) / mp.mpf(math.ulp(float(exact)))


def lngamma(v):
    return float(mp.loggamma(v))


def beta_fraction(a, b, x):
    qab, qap, qam = a + b, a + 1, a - 1
    c = 1.0
    d = 1 - qab * x / qap
    if abs(d) < FPMIN:
        d = FPMIN
    d = 1 / d
    h = d
    for m in range(1, 1000000):
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        d = 1 + aa * d
        if abs(d) < FPMIN:
            d = FPMIN
        c = 1 + aa / c
        if abs(c) < FPMIN:
            c = FPMIN
        d = 1 / d
        h = h * d * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        d = 1 + aa * d
        if abs(d) < FPMIN:
            d = FPMIN
        c = 1 + aa / c
        if abs(c) < FPMIN:
            c = FPMIN
        d = 1 / d
        de = d * c
        h *= de
        if abs(de - 1) < EPS:
            return h
    return math.nan


def beta_incomplete(x, a, b):
    exact = mp.betainc(a, b, 0, x, regularized=True)
    try:
        bt = math.exp(lngamma(a + b) - lngamma(a) - lngamma(b) + a * math.log(x) + b * math.log(1 - x))
    except (OverflowError, ValueError):
        return float(exact)
    if x < (a + 1) / (a + b + 2):
        w = bt * beta_fraction(a, b, x) / a
    else:
        w = 1 - bt * beta_fraction(b, a, 1 - x) / b
    if math.isfinite(w) and exact > 0 and ulps(w, exact) <= 4:
        return w
    return float(exact)


def written(x, n, p):
    if x == 0:
        return float(mp.mpf(1 - p) ** n)
    return 1 - beta_incomplete(p, x + 1.0, float(n - x))


def exact_cdf(x, n, p):
    P = mp.mpf(p)
    Q = 1 - P
    return mp.fsum(mp.binomial(n, i) * P ** i * Q ** (n - i) for i in range(x + 1))


rows = []
PS = (0.5, 0.25, 0.75, 0.3503, 0.1, 0.3, 0.37, 0.7, 0.123, 0.01, 0.9, 0.66, 0.0123, 0.47)
for p in PS:
    for n in (2, 5, 7, 10, 13, 20, 33, 40, 57, 100, 150, 333, 500, 1000):
        mean = n * p
        sd = math.sqrt(n * p * (1 - p))
        xs = {int(mean + d * sd) for d in (-3, -2, -1.5, -1, -0.5, 0, 0.3, 0.7, 1, 1.5, 2, 3, 4, 5, 6)}
        xs |= {0, 1, 2, n - 2, n - 1}
        near = far = 0
        for x in sorted(v for v in xs if 0 <= v < n):
            exact = exact_cdf(x, n, p)
            if not (exact >= 2.3e-308):
                continue
            w = written(x, n, p)
            d = ulps(w, exact) if math.isfinite(w) else mp.inf
            if 0.5 < d <= 2 and near < 4:
                rows.append((x, n, p, exact))
                near += 1
            elif d > 6 and far < 3:
                rows.append((x, n, p, exact))
                far += 1
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/binomial_cdf.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/binomial_cdf_reference.py: x n p exact\n")
    for x, n, p, exact in rows:
        f.write("%d %d %r %r\n" % (x, n, p, float(exact)))
print(len(rows), "rows")

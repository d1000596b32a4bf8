#!/usr/bin/python3
"""GammaSer and GammaFrac on the other side of x = a + 1, and the error functions.

For shapes a = 1 and 2 (ln Gamma(a) = 0, so the prefactor exp(a*ln x - x) is the same
expression here and in the library) the series and the continued fraction are run step by
step in double precision, as the library runs them (the series' step (del*x)/ap). The
prefactor's exponential and logarithm are the core's Exp and Ln, formed in extended
precision and rounded once: here they are mpmath's, rounded once to double. Next to
each value stands the exact P(a, x) or Q(a, x) from mpmath at 40 digits.

Writes tests/data/numeric/math/gamma_other_side.txt: name a x stepwise exact
(stepwise is nan where the steps overflow or do not settle within 10^6 steps).
Writes tests/data/numeric/math/erf_reference.txt: name x exact, erf and erfc from mpmath.
"""
import math
import os

import mpmath as mp

mp.mp.dps = 40
EPS = 2.220446049250313e-16
FPMIN = 2.225073858507202e-308


def core_exp(v):
    return float(mp.exp(mp.mpf(v)))


def core_ln(v):
    return float(mp.log(mp.mpf(v)))


def series(a, x):
    s = d = 1 / a
    ap = a
    for _ in range(1000000):
        ap += 1
        d = d * x / ap
        s += d
        if not math.isfinite(s):
            return math.nan
        if abs(d) < abs(s) * EPS:
            return s * core_exp(a * core_ln(x) - x)
    return math.nan


def fraction(a, x):
    b = x + 1 - a
    c = 1 / FPMIN
    d = 1 / b
    h = d
    for i in range(1, 1000001):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        if abs(d) < FPMIN:
            d = FPMIN
        c = b + an / c
        if abs(c) < FPMIN:
            c = FPMIN
        d = 1 / d
        de = d * c
        h *= de
        if abs(de - 1) < EPS:
            return core_exp(a * core_ln(x) - x) * h
    return math.nan


ROWS = [("GammaSer", a, x) for a, x in [(1, 2), (1, 3.5), (2, 3), (2, 5), (1, 40), (2, 300), (1, 800)]] + \
       [("GammaFrac", a, x) for a, x in [(2, 1.5), (2, 0.9), (1, 0.5), (2, 0.25), (2, 0.01), (1, 1e-5)]]

out = os.path.join(os.path.dirname(__file__), "../../../tests/data/numeric/math/gamma_other_side.txt")
with open(out, "w") as f:
    f.write("# written by tools/numeric/math/gamma_forms_reference.py: name a x stepwise exact\n")
    for name, a, x in ROWS:
        P = mp.gammainc(mp.mpf(a), 0, mp.mpf(x), regularized=True)
        Q = mp.gammainc(mp.mpf(a), mp.mpf(x), mp.inf, regularized=True)
        v = series(a, x) if name == "GammaSer" else fraction(a, x)
        exact = P if name == "GammaSer" else Q
        f.write("%s %r %r %r %r\n" % (name, float(a), float(x), v, float(exact)))

out = os.path.join(os.path.dirname(__file__), "../../../tests/data/numeric/math/erf_reference.txt")
with open(out, "w") as f:
    f.write("# written by tools/numeric/math/gamma_forms_reference.py: name x exact\n")
    for x in [-3.0, -1.5, -0.7, -0.2, 1e-200, 1e-3, 0.3, 0.9, 1.2, 2.5, 4.0, 5.5, 9.0]:
        f.write("Erf %r %r\n" % (x, float(mp.erf(mp.mpf(x)))))
        f.write("Erfc %r %r\n" % (x, float(mp.erfc(mp.mpf(x)))))

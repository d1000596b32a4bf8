#!/usr/bin/python3
"""Exact values at the points the block forms of the vector exponential, Laplace, logistic and
Gumbel functions are checked at.

Writes tests/data/numeric/distributions/exp_family_vector.txt: name x params... exact, from
mpmath at 50 digits, of ExpPDF(x, mu), ExpCDF(x, mu), ExpCDFInv(p, mu), LaplacePDF(x, m, b),
LaplaceCDF(x, m, b), LogisticPDF(x, m, b), LogisticCDF(x, m, b), LogisticCDFInv(p, m, b),
GumbelCDF(x, mu, beta, minimum) and GumbelCDFInv(p, mu, beta, minimum), minimum 1 or 0. The
points are log-spaced across the body and both tails: standardised distances from 1e-8 (where
the differences with 1 cancel) to the ends of the double range, probabilities from 1e-12 to
1 - 1e-7, and a few points below the support. Every point and parameter is a single value, so
that the float build reads the same rows; values outside 1e-300 .. 1e300 (but 0) are left out.
"""
import math
import os
import struct

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "exp_family_vector.txt")


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def spaced(lo, hi, n):
    """n single values log-spaced over [lo, hi], off the round numbers."""
    return [single(10 ** (lo + (hi - lo) * (k + 0.37) / n)) for k in range(n)]


M = mp.mpf


def exp_pdf(x, mu):
    return mp.exp(-M(x) / mu) / mu if x >= 0 else M(0)


def exp_cdf(x, mu):
    return -mp.expm1(-M(x) / mu) if x >= 0 else M(0)


def exp_cdf_inv(p, mu):
    return -M(mu) * mp.log1p(-M(p))


def laplace_pdf(x, m, b):
    return mp.exp(-abs(M(x) - m) / b) / (2 * M(b))


def laplace_cdf(x, m, b):
    e = mp.exp(-abs(M(x) - m) / b) / 2
    return e if x < m else 1 - e


def logistic_pdf(x, m, b):
    e = mp.exp(-(M(x) - m) / b)
    return e / (M(b) * (1 + e) ** 2)


def logistic_cdf(x, m, b):
    return 1 / (1 + mp.exp(-(M(x) - m) / b))


def logistic_cdf_inv(p, m, b):
    return M(m) - M(b) * mp.log((1 - M(p)) / p)


def gumbel_cdf(x, mu, beta, minimum):
    z = (M(x) - mu) / beta
    return -mp.expm1(-mp.exp(z)) if minimum else mp.exp(-mp.exp(-z))


def gumbel_cdf_inv(p, mu, beta, minimum):
    if minimum:
        return M(mu) + M(beta) * mp.log(-mp.log1p(-M(p)))
    return M(mu) - M(beta) * mp.log(-mp.log(M(p)))


def midway(v):
    """How near the exact v lies to the midpoint of two doubles (0: on it): there a kernel good
    to one unit in the last place and the correctly rounded function round apart most often."""
    d = float(v)
    return 0.5 - abs(float((v - d) / math.ulp(d)))


def searched(candidates, inner, n=10):
    """The n candidates whose inner exact value (of the argument the vector kernel is given,
    computed in double as the forms do) lies nearest a midpoint."""
    return sorted(candidates, key=lambda c: midway(inner(c)))[:n]


# Standardised distances and probabilities.
DISTANCES = spaced(-8, 2.85, 24)
PROBABILITIES = sorted(set(spaced(-12, -0.31, 16) + [single(1 - q) for q in spaced(-7, -0.31, 10)]))
DENSE_DISTANCES = spaced(-3, 2.5, 1500)
DENSE_PROBABILITIES = spaced(-9, -0.31, 1000) + [single(1 - q) for q in spaced(-7, -0.31, 500)]
LOCATIONS = ((0.0, 1.0), (single(1.5), single(0.37)), (single(-2.25), single(3.5)), (single(40.0), single(1e3)))

rows = []
for mu in (single(0.37), 1.0, single(2.5), single(1e3)):
    points = [-single(mu * 0.3)] + [single(mu * d) for d in DISTANCES]
    points += searched([single(mu * d) for d in DENSE_DISTANCES], lambda x: mp.exp(-x / mu), 20)
    for x in points:
        rows.append(("ExpPDF", (x, mu), exp_pdf(x, mu)))
        rows.append(("ExpCDF", (x, mu), exp_cdf(x, mu)))
    for p in PROBABILITIES + searched(DENSE_PROBABILITIES, lambda p: mp.log(1 - p)):
        rows.append(("ExpCDFInv", (p, mu), exp_cdf_inv(p, mu)))
for m, b in LOCATIONS:
    points = sorted(set(single(m + s * b * d) for d in DISTANCES for s in (-1, 1)))
    dense = sorted(set(single(m + s * b * d) for d in DENSE_DISTANCES for s in (-1, 1)))
    for x in points + searched(dense, lambda x: mp.exp(-abs(x - m) / b)):
        rows.append(("LaplacePDF", (x, m, b), laplace_pdf(x, m, b)))
        rows.append(("LaplaceCDF", (x, m, b), laplace_cdf(x, m, b)))
    for x in points + searched(dense, lambda x: mp.exp(-(x - m) / b)):
        rows.append(("LogisticPDF", (x, m, b), logistic_pdf(x, m, b)))
        rows.append(("LogisticCDF", (x, m, b), logistic_cdf(x, m, b)))
    for minimum in (1, 0):
        z = (lambda x: (x - m) / b) if minimum else (lambda x: -((x - m) / b))
        for x in points + searched([x for x in dense if abs(z(x)) < 700], lambda x: mp.exp(z(x))):
            rows.append(("GumbelCDF", (x, m, b, minimum), gumbel_cdf(x, m, b, minimum)))
    for p in PROBABILITIES + searched(DENSE_PROBABILITIES, lambda p: mp.log(1 / p - 1)):
        rows.append(("LogisticCDFInv", (p, m, b), logistic_cdf_inv(p, m, b)))
    for minimum in (1, 0):
        inner = (lambda p: 1 / (1 - p)) if minimum else (lambda p: 1 / p)
        for p in PROBABILITIES + searched(DENSE_PROBABILITIES, lambda p: mp.log(inner(p))):
            rows.append(("GumbelCDFInv", (p, m, b, minimum), gumbel_cdf_inv(p, m, b, minimum)))

with open(OUT, "w") as f:
    f.write("# name x params... exact (mpmath, 50 digits)\n")
    for name, args, v in rows:
        if v != 0 and not (M("1e-300") < abs(v) < M("1e300")):
            continue
        f.write("%s %s %s\n" % (name, " ".join(repr(a) for a in args), mp.nstr(v, 25, min_fixed=0, max_fixed=0)))

#!/usr/bin/python3
"""Exact values at the points the vector Pareto, power-function, Erlang and log-normal forms
are checked at.

Writes tests/data/numeric/distributions/vector_power_forms.txt: name x params... exact, from
mpmath at 50 digits, of the formulas the vector forms compute a block at a time:
  ParetoPDF x a b        a*b^a*x^(-a-1)
  ParetoCDF x a b        1 - (b/x)^a
  ParetoCDFInv p a b     b*(1 - p)^(-1/a)
  PowerPDF x alpha beta  alpha*beta^alpha*x^(alpha-1)
  PowerCDF x alpha beta  (beta*x)^alpha
  PowerCDFInv p alpha beta  exp(ln p/alpha)/beta = p^(1/alpha)/beta
  ErlangPDF x k lambda   lambda^k*x^(k-1)*e^(-lambda*x)/(k-1)!
  LogNormalPDF x mu sigma  exp(-(ln x - mu)^2/(2*sigma^2))/(x*sigma*sqrt(2*pi))
The points of one parameter set are log-spaced over the body and the tails (next to b for the
Pareto distribution, where 1 - (b/x)^a cancels; P next to 0 and 1 for the inverses; large
shapes, whose powers magnify the rounding of their bases). Every point and parameter is a
single value, so that the float build reads the same rows; values outside 1e-300 .. 1e300 are
left out.
"""
import math
import os
import struct

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "vector_power_forms.txt")
POINTS = 30


def single(v):
    return struct.unpack("f", struct.pack("f", float(v)))[0]


def spread(lo, hi, n=POINTS):
    """n single values log-spaced over lo .. hi (exponents of ten)."""
    return [single(10 ** (lo + (hi - lo) * (k + 0.37) / n)) for k in range(n)]


def pareto_pdf(x, a, b):
    return a * b ** a * x ** (-a - 1)


def pareto_cdf(x, a, b):
    return 1 - (b / x) ** a


def pareto_cdfinv(p, a, b):
    return b * (1 - p) ** (-1 / a)


def power_pdf(x, a, b):
    return a * b ** a * x ** (a - 1)


def power_cdf(x, a, b):
    return (b * x) ** a


def power_cdfinv(p, a, b):
    return mp.exp(mp.log(p) / a) / b


def erlang_pdf(x, k, l):
    return l ** k * x ** (k - 1) * mp.exp(-l * x) / mp.factorial(k - 1)


def lognormal_pdf(x, mu, s):
    return mp.exp(-(mp.log(x) - mu) ** 2 / (2 * s ** 2)) / (x * s * mp.sqrt(2 * mp.pi))


rows = []


def add(name, f, points, *params):
    params = tuple(single(v) for v in params)
    for x in points:
        v = f(mp.mpf(x), *(mp.mpf(q) if not isinstance(q, int) else q for q in params))
        if mp.mpf("1e-300") < abs(v) < mp.mpf("1e300"):
            rows.append((name, x) + params + (v,))


for a, b in ((0.25, 1), (1.5, 2), (3, 1), (7.5, 0.5), (40, 1.25)):
    add("ParetoPDF", pareto_pdf, [single(b * t) for t in spread(0, 3)], a, b)
    add("ParetoCDF", pareto_cdf, [single(b * (1 + t)) for t in spread(-6, 2)], a, b)
for a, b in ((0.05, 1), (0.5, 2), (2.5, 1.5), (12, 0.75)):
    add("ParetoCDFInv", pareto_cdfinv, spread(-7, -0.31) + [single(1 - t) for t in spread(-7, -0.31)], a, b)
for a, b in ((0.5, 2), (1.5, 0.5), (3.25, 1), (17, 0.25)):
    add("PowerPDF", power_pdf, [single(t / b) for t in spread(-6, 0)], a, b)
    add("PowerCDF", power_cdf, [single(t / b) for t in spread(-6, 0)], a, b)
for a, b in ((0.02, 1), (0.5, 2), (1.5, 0.5), (6, 1), (40, 3)):
    add("PowerCDFInv", power_cdfinv, spread(-8, 0), a, b)
for k, l in ((1, 0.5), (2, 1.5), (3, 2), (5, 0.75), (12, 1), (40, 2.5), (150, 1)):
    add("ErlangPDF", erlang_pdf, [single(k / l * t) for t in spread(-3, 1)], k, l)
for mu, s in ((0, 1), (0.5, 1.5), (-2, 0.25), (3, 2.5), (-1, 0.5), (1.25, 6)):
    add("LogNormalPDF", lognormal_pdf, [single(math.exp(mu + s * (-8 + 16 * (k + 0.37) / 50))) for k in range(50)], mu, s)

with open(OUT, "w") as f:
    f.write("# name x params... exact (mpmath, 50 digits)\n")
    for row in rows:
        f.write(" ".join([row[0]] + ["%r" % v if isinstance(v, float) else str(v) for v in row[1:-1]]
                         + [mp.nstr(row[-1], 25, min_fixed=0, max_fixed=0)]) + "\n")

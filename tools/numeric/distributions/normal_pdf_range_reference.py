#!/usr/bin/python3
"""Exact normal densities where the steps of exp(-z^2/2)/(sigma*sqrt(2*pi)) leave the normal range.

Writes tests/data/numeric/distributions/normal_pdf_range.txt: NormalPDF x mu sigma exact, from
mpmath at 60 digits, of the double arguments as they stand:
  - a subnormal sigma (1e-310, and 3e-321 with few digits of its own), where sigma*sqrt(2*pi)
    is subnormal and, beyond z = 37.6, exp(-z^2/2) too, while the density is still a normal
    number up to z = 53;
  - normal but small sigmas (1e-300, and 2e-15 about mu = -2.5, where the points are the
    doubles next to mu) with exponentials below the normal range and densities inside it;
  - ordinary points (and a few far ones) with single-precision arguments, which the float
    build reads as well.
"""
import os
import sys

import mpmath as mp

mp.mp.dps = 60
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "math"))
from written_rows import single  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "normal_pdf_range.txt")


def density(x, mu, sigma):
    z = (mp.mpf(x) - mp.mpf(mu)) / mp.mpf(sigma)
    return mp.exp(-z * z / 2) / (mp.mpf(sigma) * mp.sqrt(2 * mp.pi))


rows = []
# Tiny sigmas: the points mu + z*sigma (rounded to double) with z between 36 and 56, both sides.
for mu, sigma, zs in (
    (0.0, 1e-310, [36 + 0.625 * k for k in range(33)]),
    (0.0, 3e-321, [8, 12.5, 20, 30.25, 37.5, 41, 46]),
    (0.0, 1e-300, [37 + 0.5 * k for k in range(20)]),
    (-2.5, 2e-15, [37 + 0.75 * k for k in range(24)]),
):
    for i, z in enumerate(zs):
        x = mu + (z if i % 2 == 0 else -z) * sigma
        rows.append((x, mu, sigma))
# Ordinary points, and far ones (z = 30 with a normal exponential, 38.5 with a subnormal one).
for mu, sigma in ((0.3, 0.7), (-1.25, 0.3), (1e3, 7.1)):
    mu, sigma = single(mu), single(sigma)
    for k in list(range(-8, 9)) + [-30, 38.5]:
        rows.append((single(mu + k * sigma + sigma / 97), mu, sigma))

with open(OUT, "w") as f:
    f.write("# NormalPDF x mu sigma exact (mpmath, 60 digits)\n")
    for x, mu, sigma in rows:
        v = density(x, mu, sigma)
        f.write("NormalPDF %r %r %r %s\n" % (x, mu, sigma, mp.nstr(v, 25, min_fixed=0, max_fixed=0)))

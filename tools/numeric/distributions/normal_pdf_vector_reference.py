#!/usr/bin/python3
"""Exact normal densities at the points the block form of NormalPDF is checked at.

Writes tests/data/numeric/distributions/normal_pdf_vector.txt: NormalPDF x mu sigma exact, from
mpmath at 40 digits, for the points x = mu + k·sigma/8 (k = -80 .. 80, beyond which the density
leaves the normal range for the smaller sigmas) and a few points where z·z/2 is large, with a
sigma whose reciprocal is inexact (0.7, 0.3, 1/3 rounded) and one that is a power of 2.
The arguments are double values that are also single values (the float build reads the same
rows).
"""
import os

import mpmath as mp
import struct

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "normal_pdf_vector.txt")


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def density(x, mu, sigma):
    z = (mp.mpf(x) - mp.mpf(mu)) / mp.mpf(sigma)
    return mp.exp(-z * z / 2) / (mp.mpf(sigma) * mp.sqrt(2 * mp.pi))


rows = []
for mu, sigma in ((0.3, 0.7), (-1.25, 0.3), (2.0, 1 / 3), (0.0, 0.5), (1e3, 7.1)):
    mu, sigma = single(mu), single(sigma)
    for k in range(-80, 81):
        x = single(mu + k * sigma / 8 + sigma / 97)
        rows.append((x, mu, sigma, density(x, mu, sigma)))
    for k in (-26.3, 19.7, 33.1):
        x = single(mu + k * sigma)
        rows.append((x, mu, sigma, density(x, mu, sigma)))

with open(OUT, "w") as f:
    f.write("# NormalPDF x mu sigma exact (mpmath, 40 digits)\n")
    for x, mu, sigma, v in rows:
        f.write("NormalPDF %r %r %r %s\n" % (x, mu, sigma, mp.nstr(v, 25, min_fixed=0, max_fixed=0)))

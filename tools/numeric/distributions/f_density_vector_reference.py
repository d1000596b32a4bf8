#!/usr/bin/python3
"""Exact F densities at the points the block form of the vector FPDF is checked at.

Writes tests/data/numeric/distributions/f_density_vector.txt: FPDF x n1 n2 exact, from mpmath
at 50 digits, of r^(n1/2)/B(n1/2, n2/2) * x^((n1-2)/2) * (1 + r*x)^(-(n1+n2)/2), r = n1/n2,
for degrees from 1 to 1000 (where the block formula holds its digits and where its exponents
magnify the rounding of 1 + r*x and of the powers) and x log-spaced over 1e-4 .. 1e3 across
the body and both tails. Every x is a single value, so that the float build reads the same
rows; densities outside 1e-300 .. 1e300 are left out.
"""
import os
import struct

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "f_density_vector.txt")


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def density(x, n1, n2):
    x, a, b = mp.mpf(x), mp.mpf(n1) / 2, mp.mpf(n2) / 2
    r = mp.mpf(n1) / n2
    return r ** a / mp.beta(a, b) * x ** (a - 1) * (1 + r * x) ** (-(a + b))


DEGREES = ((1, 1), (1, 7), (2, 3), (3, 10), (4, 4), (5, 2), (7, 13), (10, 25), (16, 5), (31, 40), (60, 120),
           (150, 90), (400, 600), (1000, 1000))
rows = []
for n1, n2 in DEGREES:
    for k in range(29):
        x = single(10 ** (-4 + 7 * (k + 0.37) / 29))
        v = density(x, n1, n2)
        if mp.mpf("1e-300") < v < mp.mpf("1e300"):
            rows.append((x, n1, n2, v))

with open(OUT, "w") as f:
    f.write("# FPDF x n1 n2 exact (mpmath, 50 digits)\n")
    for x, n1, n2, v in rows:
        f.write("FPDF %r %d %d %s\n" % (x, n1, n2, mp.nstr(v, 25, min_fixed=0, max_fixed=0)))

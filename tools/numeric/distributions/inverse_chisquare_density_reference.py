#!/usr/bin/python3
"""Exact inverse chi-square densities 2^(-h) x^(-h-1) e^(-1/(2x)) / Gamma(h), h = Nu/2.

Writes tests/data/numeric/distributions/inverse_chisquare_density.txt: x Nu exact, from mpmath
at 40 digits, for small Nu (where the written product keeps its digits) and large Nu (where
its powers and Gamma(h) leave the range on their own).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for nu in (1, 2, 3, 5, 8, 13):
    for x in (0.04, 0.2, 0.7, 1.6, 5.0, 30.0):
        rows.append((x, nu))
rows += [(0.002, 400), (0.0007, 1500)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/inverse_chisquare_density.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/inverse_chisquare_density_reference.py: x Nu exact\n")
    for x, nu in rows:
        X, H = mp.mpf(x), mp.mpf(nu) / 2
        f.write("%r %d %r\n" % (x, nu, float(2 ** (-H) * X ** (-H - 1) * mp.exp(-1 / (2 * X)) / mp.gamma(H))))

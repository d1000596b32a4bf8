#!/usr/bin/python3
"""Exact beta densities x^(a-1) (1-x)^(b-1) / B(a, b).

Writes tests/data/numeric/distributions/beta_density.txt: x a b exact, from mpmath at 40
digits, for moderate shapes (where the written exponential of the logarithms keeps its digits)
and large ones (where the rounding of its terms costs digits).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for a, b in ((0.5, 0.5), (2, 3), (1.5, 4.5), (7, 2), (3.3, 3.3)):
    for x in (0.02, 0.15, 0.4, 0.63, 0.9, 0.99):
        rows.append((x, a, b))
rows += [(0.31, 400.0, 900.0), (0.7, 2500.5, 1100.0)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/beta_density.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/beta_density_reference.py: x a b exact\n")
    for x, a, b in rows:
        X, A, B = mp.mpf(x), mp.mpf(a), mp.mpf(b)
        f.write("%r %r %r %r\n" % (x, a, b, float(X ** (A - 1) * (1 - X) ** (B - 1) / mp.beta(A, B))))

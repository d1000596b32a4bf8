#!/usr/bin/python3
"""Exact gamma densities x^(a-1) e^(-x/b) / (Gamma(a) b^a).

Writes tests/data/numeric/distributions/gamma_density.txt: x a b exact, from mpmath at 40
digits, for moderate terms (where exp((a-1)ln x - x/b - lnGamma(a) - a ln b) keeps its digits)
and far ones (where the rounding of its large terms costs digits).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for a in (0.5, 1.5, 2.0, 3.7, 9.0):
    for b in (0.5, 1.0, 2.0):
        for x in (0.05, 0.6, 1.7, 4.4, 11.0):
            rows.append((x, a, b))
rows += [(900.0, 1000.0, 1.0), (300.0, 150.5, 2.0), (1e5, 2.0, 1e3)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/gamma_density.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/gamma_density_reference.py: x a b exact\n")
    for x, a, b in rows:
        X, A, B = mp.mpf(x), mp.mpf(a), mp.mpf(b)
        f.write("%r %r %r %r\n" % (x, a, b, float(X ** (A - 1) * mp.exp(-X / B) / (mp.gamma(A) * B ** A))))

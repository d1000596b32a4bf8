#!/usr/bin/python3
"""Exact logarithmic masses -p^x/(x ln(1-p)) and distribution functions -(sum p^i/i)/ln(1-p).

Writes tests/data/numeric/distributions/logarithmic_forms.txt: x p pdf cdf, from mpmath at 40
digits, for p whose complement 1 - p is rounded (moderate p, where ln(1 - p) keeps its
digits, and small p, where it loses them) and counts from 1 to a few hundred.
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for p in (0.1, 0.3, 0.7, 0.9, 0.99, 0.37, 0.123, 0.01, 1e-3, 1e-6, 3e-9):
    for x in (1, 2, 3, 5, 8, 13, 30, 70, 200):
        rows.append((x, p))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/logarithmic_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/logarithmic_forms_reference.py: x p pdf cdf\n")
    for x, p in rows:
        P = mp.mpf(p)
        L = mp.log(1 - P)
        pdf = -P ** x / (L * x)
        cdf = -mp.fsum(P ** i / i for i in range(1, x + 1)) / L
        f.write("%d %r %r %r\n" % (x, p, float(pdf), float(cdf)))

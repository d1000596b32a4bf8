#!/usr/bin/python3
"""Exact geometric masses p (1-p)^x and distribution functions 1 - (1-p)^(x+1).

Writes tests/data/numeric/distributions/geometric_forms.txt: x p pdf cdf, from mpmath at 40
digits, for p whose complement 1 - p is rounded (its power gathers that rounding once per
count) or exact, and for counts from a few to many thousands.
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for p in (0.1, 0.3, 0.7, 0.9, 0.01, 1e-3, 1e-5, 0.37, 0.123, 0.5, 0.75):
    for x in (1, 2, 3, 7, 20, 45, 90, 150, 400, 1000, 5000, 40000):
        rows.append((x, p))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/geometric_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/geometric_forms_reference.py: x p pdf cdf\n")
    for x, p in rows:
        P = mp.mpf(p)
        f.write("%d %r %r %r\n" % (x, p, float(P * (1 - P) ** x), float(1 - (1 - P) ** (x + 1))))

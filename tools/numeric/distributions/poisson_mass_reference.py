#!/usr/bin/python3
"""Exact Poisson masses e^(-lambda) lambda^x / x!.

Writes tests/data/numeric/distributions/poisson_mass.txt: x lambda exact, from mpmath at 40
digits, for counts on both sides of the mean of small and large lambda (where the product
built count by count keeps its digits, and far out where it gathers roundings, overflows or
leaves the normal numbers), and for lambda past 708, where e^(-lambda) underflows.
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for lam in (0.3, 1.7, 2.7, 6.5, 11.0, 40.0, 123.4, 700.0, 707.9):
    for x in (5, 6, 7, 9, 12, 17, 25, 40, 60, 100, 150, 250):
        rows.append((x, lam))
    m = int(lam)
    for x in (m - 20, m - 3, m, m + 1, m + 4, m + 30, 2 * m + 40):
        if x >= 5:
            rows.append((x, lam))
rows += [(720, 720.0), (3000, 900.0), (190, 1.0), (400, 60.0)]
rows = sorted(set(rows))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/poisson_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/poisson_mass_reference.py: x lambda exact\n")
    for x, lam in rows:
        L = mp.mpf(lam)
        v = mp.exp(-L) * L ** x / mp.factorial(x)
        f.write("%d %r %r\n" % (x, lam, float(v)))

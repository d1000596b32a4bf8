#!/usr/bin/python3
"""Exact Erlang densities lambda^k x^(k-1) e^(-lambda x)/(k-1)!.

Writes tests/data/numeric/distributions/erlang_density.txt: x k lambda exact, from mpmath at
40 digits, for moderate products lambda·x (where the written product keeps its digits) and
for far ones (where the power, the factorial or the exponential leave the range on their own).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for k in (1, 2, 3, 5, 8, 13):
    for lam in (0.5, 1.0, 2.5):
        for x in (0.1, 0.7, 1.9, 4.2, 9.5):
            rows.append((x, k, lam))
rows += [(800.0, 200, 0.3), (1000.0, 300, 0.4), (60.0, 180, 3.0)]
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/erlang_density.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/erlang_density_reference.py: x k lambda exact\n")
    for x, k, lam in rows:
        L, X = mp.mpf(lam), mp.mpf(x)
        v = L ** k * X ** (k - 1) * mp.exp(-L * X) / mp.factorial(k - 1)
        f.write("%r %d %r %r\n" % (x, k, lam, float(v)))

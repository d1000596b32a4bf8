#!/usr/bin/python3
"""Exact hypergeometric masses C(K, x) C(M - K, N - x) / C(M, N).

Writes tests/data/numeric/distributions/hypgeometric_mass.txt: x M K N exact, from mpmath at
40 digits, for small populations (where the sum of the logarithms of the coefficients keeps
its digits) and larger ones (where their roundings cost it digits).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)

rows = []
for M, K, N in ((5, 2, 3), (8, 3, 4), (10, 4, 3), (12, 5, 6), (15, 7, 5), (20, 8, 9), (30, 10, 12), (50, 20, 15),
                (100, 40, 30), (300, 120, 90), (1000, 300, 200), (6, 3, 2), (7, 2, 4), (9, 4, 4), (11, 3, 5),
                (13, 6, 4), (16, 5, 8), (18, 9, 7), (25, 10, 10), (40, 15, 12), (60, 25, 20)):
    for x in sorted(set(min(K, N, max(0, v)) for v in (0, 1, 2, 3, N * K // M, N * K // M + 2, min(K, N)))):
        if M + x - K - N >= 0:
            rows.append((x, M, K, N))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/hypgeometric_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/hypgeometric_mass_reference.py: x M K N exact\n")
    for x, M, K, N in rows:
        v = mp.binomial(K, x) * mp.binomial(M - K, N - x) / mp.binomial(M, N)
        f.write("%d %d %d %d %r\n" % (x, M, K, N, float(v)))

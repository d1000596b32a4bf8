#!/usr/bin/python3
"""Exact Poisson masses e^(-lambda) lambda^x / x!.

Writes tests/data/numeric/distributions/poisson_mass.txt: x lambda exact, from mpmath at 40
digits, for counts on both sides of the mean of small and large lambda (where the product
built count by count keeps its digits, and far out where it gathers roundings, overflows or
leaves the normal numbers), and for lambda past 708, where e^(-lambda) underflows; then rows
at counts 0 to 4 where the written e^(-lambda)*t with the library's Exp (extended precision,
rounded once to a double) lies within 2 units in the last place of the exact mass and differs
from the same product with the C library's exp.
"""
import math
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "math"))
from written_rows import Ambiguous, Build, ulps  # noqa: E402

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


def written(x, lam, exp):
    t = lam
    for c in range(2, x + 1):
        t = lam * t / c
    return exp(-lam) if x == 0 else exp(-lam) * t


core = Build("d")
rng = random.Random(2134)
extra = []
while len(extra) < 24:
    lam = rng.uniform(0.05, 60.0)
    try:
        e = float(core.exp(-lam))
    except Ambiguous:
        continue
    if e == math.exp(-lam):
        continue
    for x in range(0, 5):
        L = mp.mpf(lam)
        with mp.workdps(40):
            v = mp.exp(-L) * L ** x / mp.factorial(x)
        new, old = written(x, lam, lambda a: e), written(x, lam, math.exp)
        if new != old and ulps(new, v) <= 2:
            extra.append((x, lam))
rows = sorted(set(rows)) + extra
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/poisson_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/poisson_mass_reference.py: x lambda exact\n")
    for x, lam in rows:
        L = mp.mpf(lam)
        v = mp.exp(-L) * L ** x / mp.factorial(x)
        f.write("%d %r %r\n" % (x, lam, float(v)))

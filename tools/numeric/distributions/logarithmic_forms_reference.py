#!/usr/bin/python3
"""Exact logarithmic masses -p^x/(x ln(1-p)) and distribution functions -(sum p^i/i)/ln(1-p).

Writes tests/data/numeric/distributions/logarithmic_forms.txt: x p pdf cdf, from mpmath at 40
digits, for p whose complement 1 - p is rounded (moderate p, where ln(1 - p) keeps its
digits, and small p, where it loses them) and counts from 1 to a few hundred; then rows at
x = 1 and 2 where the written quotients with the library's Ln (ln(1 - p) in extended precision,
rounded once to a double) lie within 2 units in the last place of the exact values and differ
from the same quotients with the C library's log.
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
for p in (0.1, 0.3, 0.7, 0.9, 0.99, 0.37, 0.123, 0.01, 1e-3, 1e-6, 3e-9):
    for x in (1, 2, 3, 5, 8, 13, 30, 70, 200):
        rows.append((x, p))


def core_ln(v):
    """The library's Ln of a double: the exact logarithm rounded to 64 bits, then to a double
    (Ambiguous where the extended value lies next to a rounding boundary of the double)."""
    return float(Build("d").ln(v))


def forms(x, p, ln):
    l = ln(1 - p)
    if x == 1:
        return -p / (l * 1), -p / l
    return -(p * p) / (l * 2), -(p + (p * p) / 2) / l


def exact(x, p):
    P = mp.mpf(p)
    L = mp.log(1 - P)
    return -P ** x / (L * x), -mp.fsum(P ** i / i for i in range(1, x + 1)) / L


rng = random.Random(2134)
extra = 0
while extra < 16:
    p = rng.uniform(0.02, 0.98)
    try:
        if core_ln(1 - p) == math.log(1 - p):
            continue
    except Ambiguous:
        continue
    for x in (1, 2):
        new, old = forms(x, p, core_ln), forms(x, p, math.log)
        ex = exact(x, p)
        if all(ulps(new[i], ex[i]) <= 2 for i in range(2)) and any(new[i] != old[i] for i in range(2)):
            rows.append((x, p))
            extra += 1
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/logarithmic_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/logarithmic_forms_reference.py: x p pdf cdf\n")
    for x, p in rows:
        P = mp.mpf(p)
        L = mp.log(1 - P)
        pdf = -P ** x / (L * x)
        cdf = -mp.fsum(P ** i / i for i in range(1, x + 1)) / L
        f.write("%d %r %r %r\n" % (x, p, float(pdf), float(cdf)))

#!/usr/bin/python3
"""Exact hypergeometric masses C(K, x) C(M - K, N - x) / C(M, N).

Writes tests/data/numeric/distributions/hypgeometric_mass.txt: x M K N exact, the exact
quotient of the integer coefficients rounded once to a double, for
- small populations (where the sum of the logarithms of the coefficients keeps its digits)
  and larger ones (where their roundings cost it digits);
- populations up to 60 with C(M, N) below 2^53 with a count at which the written mass
  exp(lnC(K, x) + lnC(M - K, N - x) - lnC(M, N)), emulated in double, lies within 3 units
  in the last place of the exact mass with the C library's exp, and the library's Exp
  (extended precision, rounded once to a double) of the same sum rounds otherwise or has
  its extended value so near a rounding boundary of a double that it may: every count of
  each such population (there the two exponentials are told apart);
- every count of a few populations up to 2000 whose mass is in the normal range.
The log-gamma values of the emulation are those of the library at whole arguments: the
exact ln (n - 1)! rounded once to a double (a value next to a rounding boundary, where the
library's could round the other way, leaves its rows out of the search).
"""
import math
import os
import sys
from fractions import Fraction

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "math"))
from written_rows import Ambiguous, Build, ulps  # noqa: E402

HERE = os.path.dirname(__file__)


def exact_mass(x, M, K, N):
    return Fraction(math.comb(K, x) * math.comb(M - K, N - x), math.comb(M, N))


rows = []
for M, K, N in ((5, 2, 3), (8, 3, 4), (10, 4, 3), (12, 5, 6), (15, 7, 5), (20, 8, 9), (30, 10, 12), (50, 20, 15),
                (100, 40, 30), (300, 120, 90), (1000, 300, 200), (6, 3, 2), (7, 2, 4), (9, 4, 4), (11, 3, 5),
                (13, 6, 4), (16, 5, 8), (18, 9, 7), (25, 10, 10), (40, 15, 12), (60, 25, 20)):
    for x in sorted(set(min(K, N, max(0, v)) for v in (0, 1, 2, 3, N * K // M, N * K // M + 2, min(K, N)))):
        if M + x - K - N >= 0:
            rows.append((x, M, K, N))

# LnGamma(n) at whole n, as the library gives it, or None next to a rounding boundary.
LN_GAMMA = {}
with mp.workprec(200):
    for n in range(1, 62):
        e = mp.loggamma(n)
        v = float(e)
        if v != 0:
            half = math.ulp(v) / 2
            if abs(abs(e - v) - half) < half * 2.0 ** -20:
                v = None
        LN_GAMMA[n] = v


def lg(n):
    v = LN_GAMMA[int(n)]
    if v is None:
        raise Ambiguous("log-gamma next to a rounding boundary")
    return v


def written_argument(x, M, K, N):
    # lnC(K, x) + lnC(M - K, N - x) - lnC(M, N) in the order the library sums it.
    rest, draws = M - K, N - x
    marked = lg(K + 1) - lg(x + 1) - lg(K - x + 1)
    others = lg(rest + 1) - lg(draws + 1) - lg(rest - draws + 1)
    everything = lg(M + 1) - lg(N + 1) - lg(M - N + 1)
    return marked + others - everything


core = Build("d")
found = []
for M in range(2, 61):
    for K in range(1, M):
        for N in range(1, M):
            if math.comb(M, N) >= 2 ** 53:
                continue
            differs = False
            for x in range(max(0, N + K - M), min(K, N) + 1):
                exact = float(exact_mass(x, M, K, N))
                try:
                    arg = written_argument(x, M, K, N)
                except Ambiguous:
                    continue
                old = math.exp(arg)
                if not (old >= 2.3e-308) or ulps(old, exact) > 3:
                    continue
                try:
                    new = float(core.exp(arg))
                except Ambiguous:
                    differs = True
                    continue
                if new != old and ulps(new, exact) <= 2:
                    differs = True
            if differs:
                found.append((M, K, N))
for M, K, N in found:
    for x in range(max(0, N + K - M), min(K, N) + 1):
        rows.append((x, M, K, N))

for M, K, N in ((200, 50, 40), (500, 180, 70), (1000, 100, 150), (1500, 700, 90), (2000, 500, 120)):
    for x in range(max(0, N + K - M), min(K, N) + 1):
        if float(exact_mass(x, M, K, N)) >= 2.3e-308:
            rows.append((x, M, K, N))

with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/hypgeometric_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/hypgeometric_mass_reference.py: x M K N exact\n")
    for x, M, K, N in rows:
        f.write("%d %d %d %d %r\n" % (x, M, K, N, float(exact_mass(x, M, K, N))))

#!/usr/bin/python3
"""Exact negative binomial masses C(R + x - 1, x) P^R (1 - P)^x for a whole R.

Writes tests/data/numeric/distributions/negbinom_mass.txt: x R P exact, from mpmath at 50
digits. The rows cover P whose complement 1 - P is exact (P of a few binary digits) and
rounded (its power gathers that rounding once per count), R from 2 to 520 and counts
around the bulk of the distribution, so that min(x, R - 1) runs from a few up to where the
coefficient is far past 2^53. Of the many candidate rows it keeps those where the written
mass, emulated in double (the coefficient rounded from exp of the log-gamma difference, the
powers each rounded once, then multiplied left to right), is not the correctly rounded
mass but within 2 units of it: there a mass formed any other way is told apart from the
written one. Most of those are counts where the rounding of 1 - P, gathered by its power,
would move the mass by more than 4 units and the roundings happen to cancel, or where the
coefficient is past 2^53; a few are counts where neither happens. Also rows where the
written mass is far off.

Then rows, found by a seeded random search over R up to 300 and counts up to 3000, where the
coefficient taken with the library's Exp (extended precision, rounded once to a double) is
another integer than the one taken with the C library's exp (coefficients past 2^52, where
the two exponentials differ by a unit in the last place and the rounding to an integer no
longer hides it), and the written mass with the library's Exp lies within 2 units in the
last place of the exact mass and differs from the same product with the C library's exp.
That emulation is the library's own: LnGamma at whole arguments (the exact value rounded
once to a double; arguments next to a rounding boundary are left out), Power (2^t in
extended precision), IntPower (squarings in extended precision), each rounded once.
"""
import math
import os
import random
import sys

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)


def ulps(v, exact):
    return abs(mp.mpf(v) - exact) / mp.mpf(math.ulp(float(exact)))


def complement_rounding_small(x, P):
    # Whether x times the relative rounding of 1 - P stays within 4 units of 2^-53.
    Q = 1 - P
    dq = abs((mp.mpf(1) - mp.mpf(Q)) - mp.mpf(P))
    return Q < 0.5 or x * dq / mp.mpf(Q) <= 4 * mp.mpf(2) ** -52


def written(x, R, P):
    # The coefficient: exp of the three log-gamma values, rounded to the nearest integer
    # (ties to even). Python's lgamma is not the library's, so where the count itself is
    # far below 2^53 (and the rounding recovers it) the count stands for it.
    count = math.comb(R + x - 1, x)
    if count < 2 ** 45:
        c = float(count)
    else:
        try:
            c = float(round(math.exp(math.lgamma(R + x) - math.lgamma(x + 1) - math.lgamma(R))))
        except OverflowError:
            return math.inf
    Q = 1 - P
    return c * float(mp.mpf(P) ** R) * float(mp.mpf(Q) ** x)


rows = []
for P in (0.5, 0.25, 0.75, 0.625, 0.3125, 0.9375, 0.1, 0.3, 0.37, 0.7, 0.123, 0.01, 0.9,
          0.2, 0.45, 0.6, 0.8, 0.05, 0.15, 0.55, 0.85, 0.95):
    for R in (2, 3, 4, 5, 6, 8, 10, 13, 17, 20, 24, 30, 31, 45, 64, 100, 150, 200, 333, 520):
        mean = R * (1 - P) / P
        sd = math.sqrt(R * (1 - P)) / P
        xs = set(range(max(0, int(mean - 3 * sd)), int(mean + 6 * sd) + 1, max(1, int(9 * sd) // 400)))
        xs |= {1, 2, 28, 29, 30, 31, 45, 60}
        near = plain = far = 0
        for x in sorted(v for v in xs if v >= 0):
            exact = mp.binomial(R + x - 1, x) * mp.mpf(P) ** R * (1 - mp.mpf(P)) ** x
            if not (exact >= 2.3e-308):
                continue
            w = written(x, R, P)
            if not (math.isfinite(w) and w >= 2.3e-308):
                continue
            d = ulps(w, exact)
            simple = min(x, R - 1) <= 28 and complement_rounding_small(x, P)
            if 0.5 < d <= 2 and not simple and near < 4:
                rows.append((x, R, P, exact))
                near += 1
            elif 0.5 < d <= 2 and simple and plain < 1 and R in (3, 30, 200):
                rows.append((x, R, P, exact))
                plain += 1
            elif d > 6 and far < 1:
                rows.append((x, R, P, exact))
                far += 1
sys.path.insert(0, os.path.join(HERE, "..", "math"))
from written_rows import Ambiguous, Build  # noqa: E402

core = Build("d")
LN_GAMMA = {}


def lg(n):
    # LnGamma(n) at a whole n as the library gives it: the exact value rounded once.
    if n not in LN_GAMMA:
        with mp.workprec(200):
            e = mp.loggamma(n)
            v = float(e)
            half = math.ulp(v) / 2
            LN_GAMMA[n] = None if abs(abs(e - v) - half) < half * 2.0 ** -8 else v
    if LN_GAMMA[n] is None:
        raise Ambiguous("log-gamma next to a rounding boundary")
    return LN_GAMMA[n]


def int_power(b, n):
    # IntPower: squarings and products in extended precision, rounded once to a double.
    with mp.workprec(64):
        result, base = mp.mpf(1), mp.mpf(b)
        while n:
            if n & 1:
                result *= base
            base *= base
            n >>= 1
    return float(result)


def written_with(exp, x, R, P):
    # Round(exp(LnGamma(R + x) - LnGamma(x + 1) - LnGamma(R))) * Power(P, R) * IntPower(1 - P, x).
    arg = lg(R + x) - lg(x + 1) - lg(R)
    c = float(round(float(exp(arg))))
    return c, c * core.power(P, R) * int_power(1 - P, x)


rng = random.Random(2134)
extra, seen = [], set()
while len(extra) < 30:
    R, x = rng.randint(2, 300), rng.randint(0, 3000)
    if min(x, R - 1) > 520 or (R, x) in seen:
        continue
    seen.add((R, x))
    try:
        arg = lg(R + x) - lg(x + 1) - lg(R)
        if arg > 709 or round(core.exp(arg)) == round(math.exp(arg)):
            continue
        for P in (0.5, 0.25, 0.75, 0.3125, 0.1, 0.3, 0.7, 0.01, 0.9, 0.2, 0.05, 0.02, 0.95, 0.99):
            c_new, new = written_with(core.exp, x, R, P)
            c_old, old = written_with(math.exp, x, R, P)
            exact = mp.binomial(R + x - 1, x) * mp.mpf(P) ** R * (1 - mp.mpf(P)) ** x
            if new != old and new >= 2.3e-308 and math.isfinite(new) and ulps(new, exact) <= 2:
                extra.append((x, R, P, exact))
    except Ambiguous:
        continue
rows += extra
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/negbinom_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/negbinom_mass_reference.py: x R P exact\n")
    for x, R, P, exact in rows:
        f.write("%d %d %r %r\n" % (x, R, P, float(exact)))
print(len(rows), "rows")

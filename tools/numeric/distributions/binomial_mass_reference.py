#!/usr/bin/python3
"""Exact binomial masses C(n, x) p^x (1 - p)^(n - x).

Writes tests/data/numeric/distributions/binomial_mass.txt: x n p exact, from mpmath at 50
digits. The rows cover p whose complement 1 - p is exact (p of a few binary digits) and
rounded (its power gathers that rounding once per count), and counts whose min(x, n - x)
runs up to where C(n, x) leaves the double range. Of the many candidate rows it keeps
those where the written product, emulated in double (the coefficient and the powers each
rounded once, then multiplied left to right), is not the correctly rounded mass: there a
mass formed any other way is told apart from the written one; also the rows where the
written product is far off. The coefficient is the library's Binomial(n, x): the exact
integer below 2^53; above it the double product r := (n - b + 1)/b * r, rounded to a whole
number, where that lies within 4 units in the last place of the exact coefficient rounded,
else the exact coefficient rounded.
"""
import math
import os

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)


def ulps(v, exact):
    return abs(mp.mpf(v) - exact) / mp.mpf(math.ulp(float(exact)))


def binomial(n, k):
    """Binomial(n, k) as the library gives it (see the note above)."""
    exact = float(math.comb(n, k))
    if exact < 2.0 ** 53:
        return exact
    k = min(k, n - k)
    r = float(n)
    for b in range(2, k + 1):
        r = (float(n) - b + 1) / b * r
    r = math.trunc(r + 0.5) if math.isfinite(r) else r
    if math.isfinite(r) and math.isfinite(exact) and abs(r - exact) <= 4 * math.ulp(exact):
        return float(r)
    return exact


def written(x, n, p):
    q = 1 - p
    if x == 0:
        return float(mp.mpf(q) ** n)
    if x == n:
        return float(mp.mpf(p) ** n)
    c = binomial(n, x)
    return c * float(mp.mpf(p) ** x) * float(mp.mpf(q) ** (n - x))


rows = []
for p in (0.5, 0.25, 0.75, 0.625, 0.3125, 0.9375, 0.1, 0.3, 0.37, 0.7, 0.123, 0.01):
    for n in (40, 57, 60, 64, 75, 100, 150, 200, 333, 500, 700, 1000, 1028):
        P = mp.mpf(p)
        mean = n * p
        sd = math.sqrt(n * p * (1 - p))
        xs = {int(mean + d * sd) for d in (-4, -3, -2, -1.5, -1, -0.5, 0, 0.3, 0.7, 1, 1.5, 2, 3, 4)}
        xs |= {0, 1, 29, 30, 31, 45, n - 31, n - 30, n - 29, n - 1, n}
        kept_near = kept_far = 0
        for x in sorted(v for v in xs if 0 <= v <= n):
            exact = mp.binomial(n, x) * P ** x * (1 - P) ** (n - x)
            if not (exact >= 2.3e-308):
                continue
            w = written(x, n, p)
            if not (math.isfinite(w) and w >= 2.3e-308):
                continue
            d = ulps(w, exact)
            if min(x, n - x) > 28 and 0.5 < d <= 2 and kept_near < 6:
                rows.append((x, n, p, exact))
                kept_near += 1
            elif d > 6 and kept_far < 3:
                rows.append((x, n, p, exact))
                kept_far += 1
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/binomial_mass.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/binomial_mass_reference.py: x n p exact\n")
    for x, n, p, exact in rows:
        f.write("%d %d %r %r\n" % (x, n, p, float(exact)))
print(len(rows), "rows")

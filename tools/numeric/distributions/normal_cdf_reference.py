#!/usr/bin/python3
"""Reference values of the standard normal distribution function Phi for the ulp test.

Writes tests/data/numeric/distributions/normal_cdf_ulps.txt: one point a line, "z hi lo", where hi + lo is
Phi(z) from mpmath at 40 digits as an unevaluated pair of doubles (hi rounded to nearest,
lo the rest), so the test can measure errors in fractions of an ulp. Points: fixed
random draws over [-38.7, 9] (down to the subnormal results and past the last one), a
denser set over [-3, 3] and the ends of the two forms the library switches between
(|z| = 0.7). Run with /usr/bin/python3 from the repository root.
"""
import os
import random
import mpmath as mp

mp.mp.dps = 40
rng = random.Random(19)
points = [rng.uniform(-38.7, 9.0) for _ in range(300)] + [rng.uniform(-3.0, 3.0) for _ in range(150)]
points += [rng.uniform(-38.7, -37.0) for _ in range(40)]
points += [s * (0.7 + d) for s in (-1, 1) for d in (-1e-12, 0.0, 1e-12)]
rows = ["# z  Phi(z) as hi lo (made by tools/numeric/distributions/normal_cdf_reference.py)"]
for z in points:
    v = mp.ncdf(mp.mpf(z))
    hi = float(v)
    lo = float(v - mp.mpf(hi))
    rows.append("%r %r %r" % (z, hi, lo))
path = os.path.join("tests", "data", "numeric", "distributions", "normal_cdf_ulps.txt")
with open(path, "w") as out:
    out.write("\n".join(rows) + "\n")
print("wrote %d points to %s" % (len(points), path))

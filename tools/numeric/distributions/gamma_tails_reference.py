#!/usr/bin/python3
"""Exact tails of the regularised incomplete gamma function.

Writes tests/data/numeric/distributions/gamma_tails.txt, from mpmath at 40 digits:
  GammaTails a x lower upper   P(a, x) and Q(a, x) = 1 - P(a, x), at shapes from 1e-4 to 3000
                               (whole, half-whole and drawn ones) and points from a/50 to
                               4a, on both sides of x = a + 1, next to x = a (the uniform
                               expansion's region for large shapes) and in the tails, where
                               the smaller tail stays above 1e-290; and the whole shapes
                               k + 1 of Poisson's distribution function Q(k + 1, lambda).
Run with /usr/bin/python3 from the repository root; an argument other than the default
count of drawn rows makes a wider sweep (written to the path given as second argument).
"""
import os
import random
import sys

import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
rng = random.Random(2137)


def tails(a, x):
    p = mp.gammainc(M(a), 0, M(x), regularized=True)
    q = mp.gammainc(M(a), M(x), mp.inf, regularized=True)
    return p, q


count = int(sys.argv[1]) if len(sys.argv) > 1 else 110
path = sys.argv[2] if len(sys.argv) > 2 else os.path.join("tests", "data", "numeric", "distributions", "gamma_tails.txt")

# Points named where the tails were found far off, and Poisson's Q(k + 1, lambda).
rows = [(150.0, 450.0), (22.0, 66.0), (150.0, 30.0), (151.0, 187.5), (151.0, 195.0), (301.0, 390.0),
        (1001.0, 1250.0), (45.584603729974326, 22.921477337789007),
        (0.020599928412710168, 0.7524440596242591), (0.023715558514198827, 0.766596649154047),
        (0.020876726891202572, 0.9250694037487674)]
shapes = [0.5, 1.0, 2.5, 7.0, 9.5, 10.0, 12.5, 21.0, 25.0, 40.5, 101.0, 150.0, 201.0, 500.0, 1001.0, 2500.0]
while len(rows) < count + 11:
    a = rng.choice(shapes) if rng.random() < 0.4 else round(mp.e ** rng.uniform(mp.log(0.5), mp.log(3000.0)), 6)
    a = float(a)
    kind = rng.random()
    if kind < 0.4:
        # next to x = a: within a few standard deviations
        x = a + rng.uniform(-6.0, 6.0) * a ** 0.5
    elif kind < 0.7:
        x = a * rng.uniform(0.7, 1.3)
    else:
        x = a * mp.e ** rng.uniform(mp.log(0.02), mp.log(4.0))
    x = float(round(x, 6))
    if x <= 0:
        continue
    p, q = tails(a, x)
    if min(p, q) < M("1e-290"):
        continue
    rows.append((a, x))

# Small shapes, 1e-4 to 0.6, with points 1e-4 to 30: the upper tail below x = a + 1 for shapes
# under 1/32 is formed without the cancellation of 1 - P.
small = random.Random(3137)
small_rows = 0
while small_rows < 30:
    a = float(mp.e ** small.uniform(mp.log(1e-4), mp.log(0.6)))
    x = float(mp.e ** small.uniform(mp.log(1e-4), mp.log(30.0)))
    a, x = float(round(a, 8)), float(round(x, 6))
    if x <= 0:
        continue
    p, q = tails(a, x)
    if min(p, q) < M("1e-290"):
        continue
    rows.append((a, x))
    small_rows += 1

with open(path, "w") as out:
    out.write("# written by tools/numeric/distributions/gamma_tails_reference.py\n")
    out.write("# GammaTails a x lower upper\n")
    for a, x in rows:
        p, q = tails(a, x)
        out.write("GammaTails %r %r %r %r\n" % (a, x, float(p), float(q)))
print("wrote %d rows to %s" % (len(rows), path))

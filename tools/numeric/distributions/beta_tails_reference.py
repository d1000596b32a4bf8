#!/usr/bin/python3
"""Exact tails of the regularised incomplete beta function.

Writes tests/data/numeric/distributions/beta_tails.txt, from mpmath at 40 digits:
  BetaTails x y a b lower upper   I_x(a, b) and I_y(b, a) = 1 - I_x(a, b), with x + y = 1
                                  exactly in binary: drawn shapes from 1/2 to 50 (half
                                  integers and others) at points on both sides of the mean,
                                  and the points w = Nu/(Nu + t^2), 1 - w of Student's
                                  distribution function for 2 to 60 degrees, |t| up to 40
                                  (the smaller of w and 1 - w rounded, the other its exact
                                  complement);
  BetaIncomplete x a b exact      I_x(a, b) where the fraction's steps are followed as written.
Run with /usr/bin/python3 from the repository root.
"""
import os
import random

import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
rng = random.Random(1137)


def tails(x, y, a, b):
    assert M(x) + M(y) == 1
    return (mp.betainc(M(a), M(b), 0, M(x), regularized=True), mp.betainc(M(b), M(a), 0, M(y), regularized=True))


shapes = [0.5, 1.0, 1.5, 2.0, 2.5, 3.5, 4.5, 6.5, 8.5, 10.5, 12.5, 13.0, 17.5, 25.0, 29.5, 41.0, 50.0]
rows = []
for _ in range(60):
    a = rng.choice(shapes) if rng.random() < 0.5 else round(rng.uniform(0.5, 50.0), 6)
    b = rng.choice(shapes) if rng.random() < 0.5 else round(rng.uniform(0.5, 50.0), 6)
    # a point with 32 bits, so that 1 - x is exact in double
    x = rng.randrange(1, 2 ** 32) / 2.0 ** 32
    rows.append((x, 1 - x, a, b))
student = [(-5.678, 26), (-0.7746, 17)]
for _ in range(30):
    student.append((rng.uniform(-40.0, 40.0) if rng.random() < 0.5 else rng.uniform(-6.0, 6.0), rng.randint(2, 60)))
for t, nu in student:
    w, v = nu / (nu + t * t), t * t / (nu + t * t)
    if w >= 0.5:
        v = 1 - w
    else:
        w = 1 - v
    rows.append((w, v, nu / 2.0, 0.5))

# The fraction's steps as written: points with 1 - x rounded and with 1 - x exact.
steps = [(0.3, 2.5, 3.5), (0.7, 2.5, 3.5), (0.45, 7.25, 6.5), (0.2, 1.5, 9.5), (0.9, 4.75, 0.5),
         (0.05, 0.5, 8.0), (0.62, 3.0, 2.75), (0.33, 9.5, 9.5), (0.81, 6.5, 1.25), (0.15, 1.75, 5.5),
         (0.5, 3.0, 4.0), (0.5, 2.0, 2.0), (0.55, 2.5, 3.5), (0.5, 1.5, 2.5), (0.7, 6.0, 3.0),
         (0.75, 0.5, 0.5), (0.75, 1.25, 0.75), (0.6, 0.5, 0.5)]
# Points where the prefactor formed with the core's Exp and Ln (long double, rounded once) and
# with the C library's exp and log ends on different doubles.
steps += [(0.0421, 24.454, 16.278), (0.691, 10.669, 5.732), (0.4221, 9.466, 15.272), (0.3149, 23.473, 0.286),
          (0.0011, 11.263, 12.543), (0.032, 10.911, 30.044), (0.0266, 26.488, 14.902), (0.7037, 8.289, 10.17),
          (0.2807, 7.007, 8.023), (0.0057, 13.414, 19.847), (0.161, 16.847, 7.285), (0.2963, 20.887, 11.396),
          (0.3322, 13.377, 22.095), (0.1674, 5.73, 0.639), (0.2736, 0.919, 4.373), (0.1044, 9.886, 0.888)]

path = os.path.join("tests", "data", "numeric", "distributions", "beta_tails.txt")
with open(path, "w") as out:
    out.write("# written by tools/numeric/distributions/beta_tails_reference.py\n")
    out.write("# BetaTails x y a b lower upper; BetaIncomplete x a b exact\n")
    for x, y, a, b in rows:
        lower, upper = tails(x, y, a, b)
        out.write("BetaTails %r %r %r %r %r %r\n" % (x, y, a, b, float(lower), float(upper)))
    for x, a, b in steps:
        exact = mp.betainc(M(a), M(b), 0, M(x), regularized=True)
        out.write("BetaIncomplete %r %r %r %r\n" % (x, a, b, float(exact)))
print("wrote %d rows to %s" % (len(rows) + len(steps), path))

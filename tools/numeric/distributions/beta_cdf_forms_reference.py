#!/usr/bin/python3
"""Exact values of the beta and F distribution functions.

Writes tests/data/numeric/distributions/beta_cdf_forms.txt: name args... exact, from mpmath at
40 digits:
  BetaCDF x a b exact       I_x(a, b), the regularised incomplete beta function at the double x;
  FCDF x Nu1 Nu2 exact      1 - I_y(Nu2/2, Nu1/2) = I_(1-y)(Nu1/2, Nu2/2) with y = Nu2/(Nu2 + Nu1*x)
                            taken exactly for the double x.
The points are fixed draws: shapes from 1/2 to 50 at points on both sides of the mean, where the
written forms (the fraction and its prefactor in double) keep their digits, and points out in
the tails, where the prefactor's rounding or the complement 1 - I_y for y next to 1 (the lower
tail of F) cost digits. Run with /usr/bin/python3 from the repository root.
"""
import os
import random

import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
rng = random.Random(2133)


def beta_cdf(x, a, b):
    return mp.betainc(M(a), M(b), 0, M(x), regularized=True)


def f_cdf(x, nu1, nu2):
    x = M(x)
    return mp.betainc(M(nu1) / 2, M(nu2) / 2, 0, nu1 * x / (nu2 + nu1 * x), regularized=True)


shapes = [0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.5, 6.5, 8.0, 10.5, 13.0, 17.5, 25.0, 41.0, 50.0]
rows = []
for _ in range(120):
    a = rng.choice(shapes) if rng.random() < 0.5 else round(rng.uniform(0.5, 50.0), 6)
    b = rng.choice(shapes) if rng.random() < 0.5 else round(rng.uniform(0.5, 50.0), 6)
    mean, sd = a / (a + b), (a * b / ((a + b) ** 2 * (a + b + 1))) ** 0.5
    x = min(max(rng.gauss(mean, 1.5 * sd), 1e-3), 1 - 1e-3)
    rows.append(("BetaCDF", (x, a, b), beta_cdf(x, a, b)))
# out in both tails
for x, a, b in ((1e-6, 2.5, 3.0), (0.002, 4.0, 1.5), (0.999, 2.0, 6.5), (0.9999, 0.5, 3.0), (0.05, 30.0, 20.0),
                (0.97, 12.5, 41.0), (1e-12, 0.5, 0.5), (0.3, 0.5, 40.0)):
    rows.append(("BetaCDF", (x, a, b), beta_cdf(x, a, b)))
for _ in range(120):
    nu1, nu2 = rng.randint(1, 40), rng.randint(1, 40)
    x = rng.uniform(0.05, 4.0) if rng.random() < 0.7 else rng.uniform(4.0, 30.0)
    rows.append(("FCDF", (x, nu1, nu2), f_cdf(x, nu1, nu2)))
# the lower tail, where y nears 1 and 1 - I_y cancels
for x, nu1, nu2 in ((1e-3, 3, 5), (1e-6, 2, 2), (1e-4, 6, 4), (0.02, 10, 12), (1e-9, 1, 3), (0.1, 30, 8),
                    (200.0, 3, 5), (1e3, 2, 2)):
    rows.append(("FCDF", (x, nu1, nu2), f_cdf(x, nu1, nu2)))
path = os.path.join("tests", "data", "numeric", "distributions", "beta_cdf_forms.txt")
with open(path, "w") as out:
    out.write("# written by tools/numeric/distributions/beta_cdf_forms_reference.py: name args exact\n")
    for name, args, v in rows:
        out.write("%s %s %r\n" % (name, " ".join(repr(a) for a in args), float(v)))
print("wrote %d rows to %s" % (len(rows), path))

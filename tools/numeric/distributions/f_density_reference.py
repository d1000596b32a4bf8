#!/usr/bin/python3
"""The F density where the denominator degrees of freedom are large, on its way to the limit
(the density of a chi-square variable with n1 degrees of freedom divided by n1): n2 from 1e3
to 2^31 - 1, n1 from 1 to 1000, x over the body and both tails.

Writes tests/data/numeric/distributions/f_density_reference.txt, rows
  FPDF x n1 n2 value
with every x a float, so that both builds take the same point. Oracle: mpmath at 50 digits,
exp(a ln r + (a - 1) ln x - (a + b) log1p(r x) - ln B(a, b)), a = n1/2, b = n2/2, r = n1/n2,
ln B from loggamma. (scipy.stats.f.pdf misses by 1.5e-6 relative at n2 = 1e9, n1 = 5, x = 1.)
Run with /usr/bin/python3 from the repository root.
"""
import os

import mpmath as mp
import numpy as np

mp.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tests', 'data', 'numeric',
                   'distributions', 'f_density_reference.txt')


def density(x, n1, n2):
    x, a, b = mp.mpf(x), mp.mpf(n1) / 2, mp.mpf(n2) / 2
    r = mp.mpf(n1) / n2
    return mp.exp(a * mp.log(r) + (a - 1) * mp.log(x) - (a + b) * mp.log1p(r * x) -
                  (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)))


rows = ['# Written by tools/numeric/distributions/f_density_reference.py; see there for the rows.']
for n2 in (1000, 10**5, 10**7, 10**9, 2**31 - 1):
    for n1 in (1, 2, 5, 10, 31, 100, 1000):
        for x in (1e-4, 0.05, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0, 20.0):
            x = float(np.float32(x))
            v = density(x, n1, n2)
            if 1e-300 < v < 1e300:
                rows.append(f'FPDF {x!r} {n1} {n2} {float(v)!r}')
with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows) - 1, 'rows')

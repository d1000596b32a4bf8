#!/usr/bin/python3
"""The Lerch transcendent below z = -1, where its series diverges and the value is the
continuation 1/Gamma(s) int_0^inf t^(s-1) e^(-a t)/(1 - z e^(-t)) dt (continued in s below 0).

Writes tests/data/numeric/math/lerch_reference.txt: random points with z over [-50, -1)
(crowded next to -1), s from -40 to 120 (integers among them), a from 1e-3 to 1e4 and a few
of 0, and some fixed points. Every argument is a float, so that both builds take the same
point. Rows:
  Lerch z s a value condition
with condition = sum over the arguments x of |x dPhi/dx|/|Phi| (Phi's relative change per
relative change of the arguments, from differences at 40 digits): a point whose value lies
next to a zero of Phi (z next to -1 with s < 0) keeps fewer digits than the arguments carry.

Oracle: two ways at 40 digits, mpmath.lerchphi and (for s > 0) the integral above by
tanh-sinh quadrature split at the peak of t^(s-1) e^(-a t); a point is kept where two values
agree to 1e-15 relative: the two ways, or one of them and its own recurrence
Phi(z, s, a) = z Phi(z, s, a + 1) + a^(-s). Neither serves alone: lerchphi misses by 1e-8 at
some points with s of some tens and a > 10 and gives 0 for some tiny values, the quadrature
loses digits to the singularity at t = 0 for s near 0. Run with /usr/bin/python3 from the
repository root.
"""
import math
import os
import random

import mpmath as mp
import numpy as np

mp.mp.dps = 40
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tests', 'data', 'numeric',
                   'math', 'lerch_reference.txt')
COUNT = 120


def f32(x):
    return float(np.float32(x))


def logu(lo, hi):
    return math.exp(random.uniform(math.log(lo), math.log(hi)))


def lerch(z, s, a):
    z, s, a = mp.mpf(z), mp.mpf(s), mp.mpf(a)
    if a == 0:  # the k = 0 term is left out
        return z * mp.re(mp.lerchphi(z, s, 1))
    return mp.re(mp.lerchphi(z, s, a))


def integral(z, s, a):
    z, s, a = mp.mpf(z), mp.mpf(s), mp.mpf(a)
    if a == 0:
        return z * integral(z, s, 1)
    peak = max((s - 1) / a, mp.mpf(1) / a)
    f = lambda t: mp.exp((s - 1) * mp.log(t) - a * t - mp.log1p(-z * mp.exp(-t)))
    return mp.quad(f, [0, peak / 4, peak, 4 * peak, mp.inf]) / mp.gamma(s)


def agreed(z, s, a):
    """The value where two of the ways agree, else None."""
    def close(u, v):
        return mp.isfinite(u) and mp.isfinite(v) and u != 0 and abs(u - v) <= 1e-15 * abs(u)

    def recurrence(way):
        return z * way(z, s, a + 1) + mp.power(a, -s) if a != 0 else None

    values = [lerch(z, s, a)]
    if s > 0:
        values.append(integral(z, s, a))
        if close(values[1], values[0]):
            return values[1]
    for value, way in zip(values, (lerch, integral)):
        r = recurrence(way)
        if r is not None and close(value, r):
            return value
    return None


def condition(z, s, a, value):
    # By the way that holds its digits there (see above).
    way = integral if s >= 1 else lerch
    total = mp.mpf(0)
    for i in range(3):
        x = [mp.mpf(z), mp.mpf(s), mp.mpf(a)]
        if x[i] == 0:
            continue
        x[i] *= 1 + mp.mpf(10) ** -12
        total += abs(way(*x) - value) / (mp.mpf(10) ** -12 * abs(value))
    return total


def draw():
    r = random.random()
    z = -(1 + logu(1e-6, 49)) if r < 0.85 else -random.choice([1.5, 2.0, 10.0, 50.0])
    r = random.random()
    if r < 0.45:
        s = random.uniform(-40, 40)
    elif r < 0.65:
        s = random.choice([-1, 1]) * logu(1e-4, 5)
    elif r < 0.85:
        s = float(random.randint(-30, 40))
    else:
        s = logu(40, 120)
    a = logu(1e-3, 1e4) if random.random() < 0.9 else random.choice([0.0, 0.5, 1.0, 2.0])
    return f32(max(z, -50.0)), f32(s), f32(a)


FIXED = [(-2.0, 2.0, 1.0), (-50.0, 0.5, 1.0), (-1.5, 3.3, 0.2), (-10.0, 1.0, 7.0), (-30.0, 10.0, 0.5),
         (-2.0, 0.0, 1.0), (-2.0, -1.0, 1.5), (-5.0, -2.5, 0.7), (-1.0000001, 1.0, 1.0), (-50.0, -20.0, 0.01)]


def main():
    random.seed(20261215)
    rows, rejected = [], 0
    points = [tuple(f32(v) for v in p) for p in FIXED]
    while len(points) < COUNT + len(FIXED):
        points.append(draw())
    for z, s, a in points:
        value = agreed(z, s, a)
        if value is None or abs(value) > 1e300 or abs(value) < 1e-300:
            rejected += 1
            continue
        rows.append(f"Lerch {z!r} {s!r} {a!r} {float(value)!r} {float(condition(z, s, a, value)):.3g}")
    with open(OUT, 'w') as f:
        f.write('# Written by tools/numeric/math/lerch_reference.py; see there for the rows.\n')
        f.write('\n'.join(rows) + '\n')
    print(OUT, len(rows), 'rows,', rejected, 'points left out')


main()

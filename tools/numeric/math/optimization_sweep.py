#!/usr/bin/python3
"""Random sweep of the minimisers against scipy.optimize.

Writes tests/data/numeric/math/optimization_sweep.txt, one case per line:
    brent <family> <c> <s> <ax> <bx> <tol> <xmin>
        MinBrent on [min(ax, bx), max(ax, bx)] of the one-dimensional family with centre c
        and scale s; xmin is scipy.optimize.fminbound's abscissa with xtol = tol (the
        same golden-section and parabolic steps with the same stop rule).
    simplex <family> <n> <s> <x0_1..x0_n> <tol> <xmin_1..xmin_n> <fmin>
        Simplex from x0 on the n-dimensional family with scale s; xmin and fmin are the
        true minimum (checked here against scipy's Nelder-Mead from the same start simplex).

One-dimensional families (c = centre, s = scale):
    parabola  s (x - c)^2                 quartic   (x - c)^4 (a flat bottom)
    vee       s |x - c|                   coshs     cosh(s (x - c))
    skew      exp(s (x - c)) - s (x - c)  (a steep and a flat side)
Intervals bracket the minimum or miss it (then the minimum is the nearer end); centres
and widths are drawn log-uniformly from 1e-8 to 1e8 with both signs, tolerances from
1e-12 to 1e-3.

Several-dimensional families:
    bowl        sum_i s^i (x_i - 1)^2             (condition numbers up to s^(n-1))
    rosenbrock  sum_i s (x_{i+1} - x_i^2)^2 + (1 - x_i)^2, minimum at (1, ..., 1)
    valley      (x_1 - x_2)^2 s + (x_1 + x_2 - 2)^2, a narrow valley along x_1 = x_2

    /usr/bin/python3 tools/numeric/math/optimization_sweep.py [N SEED FILE]
Run from the repository root.
"""
import math
import random
import sys

import numpy as np
from scipy import optimize


def f1(family, c, s, x):
    d = x - c
    if family == "parabola":
        return s * d * d
    if family == "quartic":
        return d ** 4
    if family == "vee":
        return s * abs(d)
    if family == "coshs":
        return math.cosh(min(s * d, 700.0)) if s * d < 700 else math.inf
    if family == "skew":
        t = s * d
        return math.exp(min(t, 700.0)) - t
    raise ValueError(family)


def fn(family, s, x):
    x = np.asarray(x, dtype=float)
    n = len(x)
    if family == "bowl":
        return float(sum(s ** i * (x[i] - 1) ** 2 for i in range(n)))
    if family == "rosenbrock":
        return float(sum(s * (x[i + 1] - x[i] ** 2) ** 2 + (1 - x[i]) ** 2 for i in range(n - 1)))
    if family == "valley":
        return float((x[0] - x[1]) ** 2 * s + (x[0] + x[1] - 2) ** 2)
    raise ValueError(family)


def logu(lo, hi):
    return 10 ** random.uniform(lo, hi)


def sgn():
    return random.choice([1.0, -1.0])


def brent_rows(count):
    rows = []
    families = ["parabola", "quartic", "vee", "coshs", "skew"]
    for i in range(count):
        family = families[i % len(families)]
        c = sgn() * logu(-8, 8) if random.random() < 0.8 else 0.0
        s = logu(-3, 3)
        w = logu(-6, 8)
        if random.random() < 0.7:
            # bracketing
            ax, bx = c - w * random.uniform(0.1, 1), c + w * random.uniform(0.1, 1)
        else:
            # not bracketing: the interval lies to one side
            off = w * random.uniform(0.1, 2)
            ax, bx = (c + off, c + off + w) if random.random() < 0.5 else (c - off - w, c - off)
        if random.random() < 0.3:
            ax, bx = bx, ax
        if family in ("coshs", "skew"):
            # keep the objective within the single-precision range (e^80)
            s = min(s, 80.0 / max(abs(ax - c), abs(bx - c)))
        tol = logu(-12, -3) * w
        lo, hi = min(ax, bx), max(ax, bx)
        xmin = optimize.fminbound(lambda x: f1(family, c, s, x), lo, hi, xtol=tol, maxfun=500, disp=0)
        rows.append("brent %s %r %r %r %r %r %r" % (family, c, s, ax, bx, tol, float(xmin)))
    return rows


def simplex_rows(count):
    rows = []
    families = ["bowl", "rosenbrock", "valley"]
    for i in range(count):
        family = families[i % len(families)]
        n = 2 if family == "valley" else random.choice([1, 2, 3, 4]) if family == "bowl" else random.choice([2, 3])
        s = {"bowl": logu(0, 1.5), "rosenbrock": logu(0, 2), "valley": logu(1, 4)}[family]
        x0 = [round(random.uniform(-3, 3), 3) for _ in range(n)]
        if random.random() < 0.3:
            x0[0] = 0.0
        tol = logu(-10, -7)
        xmin = [1.0] * n
        # The start simplex of Simplex: each coordinate scaled by 1.05 (0.0025 for 0), then x0.
        sim = []
        for k in range(n):
            v = list(x0)
            v[k] = v[k] * 1.05 if v[k] != 0 else 0.0025
            sim.append(v)
        sim.append(list(x0))
        r = optimize.minimize(lambda p: fn(family, s, p), x0, method="Nelder-Mead",
                              options={"initial_simplex": np.array(sim), "xatol": tol, "fatol": 1e-30,
                                       "maxiter": 200000, "maxfev": 400000})
        assert np.max(np.abs(r.x - 1)) < 1e-4, (family, n, s, x0, r.x)
        rows.append("simplex %s %d %r %s %r %s %r" % (family, n, s, " ".join(repr(v) for v in x0), tol,
                                                      " ".join(repr(v) for v in xmin), 0.0))
    return rows


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261214
    path = sys.argv[3] if len(sys.argv) > 3 else "tests/data/numeric/math/optimization_sweep.txt"
    random.seed(seed)
    lines = ["# Written by tools/numeric/math/optimization_sweep.py; see there for the row kinds."]
    lines += brent_rows(count)
    lines += simplex_rows(max(3, count // 3))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

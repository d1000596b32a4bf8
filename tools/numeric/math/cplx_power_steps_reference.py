#!/usr/bin/python3
"""Reference rows for the complex square root, square, Pythag, powers, roots, logarithms to a
base, magnitude and polar conversion as their written steps give them, for
tests/numeric/math/test_cplx_math.cpp (CplxPowers.WrittenStepsInDouble).

Writes tests/data/numeric/math/cplx_power_steps_reference.inc (run from the repository root
with /usr/bin/python3).

Two values per case, the arguments single-precision values (so that both builds run them)
except for Sqr and Pythag: with single-precision parts their squares are exact in double and
x*x - y*y is rounded once, so their rows take double arguments (the double build runs them):
- the written steps in double arithmetic, every operation and every real function rounded
  to a double (Python floats are doubles; math.sqrt/log/exp/sin/cos/atan2/pow call the C
  library as the code's std:: calls on double do; atan2 takes a y of -0 as +0):
    Sqrt     t = sqrt((sqrt(x*x + y*y) + |x|) / 2), d = y / (2t); (t, d) for x >= 0,
             (|d|, t with the sign of y) for x < 0
    Sqr      (x*x - y*y, 2*x*y)
    Pythag   Sqrt(Sqr(A) + Sqr(B)), the complex sum as the operator forms it (extended
             precision, each part rounded to a double)
    PowerRC  Base real, with L = log|Base|: e = exp(L p), t = L q for Base > 0;
             e = exp(L p - pi q), t = pi p + L q for Base < 0; (e cos t, e sin t)
    PowerCR  e = exp(E * (0.5 * log(x*x + y*y))), t = E * atan2(y, x); (e cos t, e sin t)
    PowerCC  w = (p, q) * (0.5 * log(x*x + y*y), atan2(y, x)) as the complex product forms
             it (extended, rounded to doubles); (exp(w.re) cos w.im, exp(w.re) sin w.im)
    IntPower m = |Z|^|N| by repeated squaring of sqrt(x*x + y*y) (1/m for N < 0),
             t = N * atan2(y, x); (m cos t, m sin t)
    Root     m = Power(sqrt(x*x + y*y), 1/N) with the library's real Power (real_power),
             t = FixAngle((K * 2pi + atan2(y, x)) * (1/N)) with FixAngle as the real function forms it (extended: X - k 2pi, k the nearest
             integer to X / 2pi, rounded once); (m cos t, m sin t)
    LogNRC   (l.re * k, l.im * k) with l = Ln(X) = (log(sqrt(x*x + y*y)), atan2(y, x)),
             k = 1 / log(Base), the products as the complex-times-real operator forms them
    LogNCR   (p, q) = Ln(Base), w = log(X) / (p*p + q*q); (p w, -q w)
    LogNCC   Ln(X) / Ln(Base) as the complex quotient forms it: k = 1/(c*c + d*d),
             ((c a + d b) k, (c b - d a) k) in extended precision, rounded to doubles
    Abs      sqrt(x*x + y*y)
    PolarToCart (r cos t, r sin t)
    Expj     (cos W, sin W)
  (extended precision: numpy.longdouble, the x87 80-bit format);
- the oracle: mpmath at 60 digits on the exact arguments (the exact 1/N and 2pi).

A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place of the oracle and differ from its correctly rounded value: the test expects
exactly those doubles. A row is "guarded" (kind 1) when a part of the written steps is off
by more than 8 units (cancelling squares, large exponents, long chains of squarings,
logarithms of bases next to the unit circle): the test expects the oracle within a few
units there.
"""
import math
import os
import random

import mpmath as mp
import numpy as np

from written_rows import atan2, exp, log, sqrt, row_kind, single

mp.mp.dps = 60
OUT = os.path.join("tests", "data", "numeric", "math", "cplx_power_steps_reference.inc")
LD = np.longdouble
LOG2E_LD = LD("1.44269504088896340735992468100189214")


def real_power(base, exponent):
    """The library's real Power: 2^(exponent * ln(base) * log2 e) in extended precision,
    rounded to a double once."""
    if exponent == 0:
        return 1.0
    return float(np.exp2(LD(exponent) * np.log(LD(base)) * LOG2E_LD))
PI = 3.141592653589793
TWO_PI = 6.283185307179586
TWO_PI_L = LD("6.28318530717958647692528676655900577")










def polar(m, t):
    return m * math.cos(t), m * math.sin(t)


def w_sqrt(x, y):
    t = sqrt((sqrt(x * x + y * y) + abs(x)) / 2)
    if t == 0:
        return 0.0, 0.0
    d = y / (2 * t)
    if x >= 0:
        return t, d
    return abs(d), (-t if y < 0 else t)


def w_sqr(x, y):
    return x * x - y * y, 2 * x * y


def w_ln(x, y):
    return log(sqrt(x * x + y * y)), atan2(y, x)


def stored_product(a, b):
    ar, ai, br, bi = LD(a[0]), LD(a[1]), LD(b[0]), LD(b[1])
    return float(ar * br - ai * bi), float(ai * br + ar * bi)


def stored_quotient(a, b):
    ar, ai, br, bi = LD(a[0]), LD(a[1]), LD(b[0]), LD(b[1])
    k = LD(1) / (br * br + bi * bi)
    return float((br * ar + bi * ai) * k), float((br * ai - bi * ar) * k)


def fix_angle(x):
    x = LD(x)
    return float(x - np.rint(x / TWO_PI_L) * TWO_PI_L)


def written(name, a, b):
    x, y = a
    if name == "Sqrt":
        return w_sqrt(x, y)
    if name == "Sqr":
        return w_sqr(x, y)
    if name == "Pythag":
        sa, sb = w_sqr(x, y), w_sqr(*b)
        return w_sqrt(float(LD(sa[0]) + LD(sb[0])), float(LD(sa[1]) + LD(sb[1])))
    if name == "PowerRC":
        p, q = b
        if x > 0:
            l = log(x)
            return polar(exp(l * p), l * q)
        l = log(-x)
        return polar(exp(l * p - PI * q), PI * p + l * q)
    if name == "PowerCR":
        e = b[0]
        return polar(exp(e * (0.5 * log(x * x + y * y))), e * atan2(y, x))
    if name == "PowerCC":
        w = stored_product(b, (0.5 * log(x * x + y * y), atan2(y, x)))
        return polar(exp(w[0]), w[1])
    if name == "IntPower":
        n = int(b[0])
        bits, m, base = abs(n), 1.0, sqrt(x * x + y * y)
        while bits:
            if bits & 1:
                m *= base
            base *= base
            bits >>= 1
        if n < 0:
            m = 1 / m
        return polar(m, float(n) * atan2(y, x))
    if name == "Root":
        k, n = int(b[0]), int(b[1])
        inv = 1.0 / n
        return polar(real_power(sqrt(x * x + y * y), inv), fix_angle((k * TWO_PI + atan2(y, x)) * inv))
    if name == "LogNRC":
        l = w_ln(*b)
        k = 1 / log(x)
        return float(LD(l[0]) * LD(k)), float(LD(l[1]) * LD(k))
    if name == "LogNCR":
        p, q = w_ln(x, y)
        w = log(b[0]) / (p * p + q * q)
        return p * w, -q * w
    if name == "LogNCC":
        return stored_quotient(w_ln(*b), w_ln(x, y))
    if name == "Abs":
        return sqrt(x * x + y * y), 0.0
    if name == "PolarToCart":
        return polar(x, y)
    if name == "Expj":
        return math.cos(x), math.sin(x)
    raise ValueError(name)


def oracle(name, a, b):
    z, w = mp.mpc(*a), mp.mpc(*b)
    if name == "Sqrt":
        v = mp.sqrt(z)
    elif name == "Sqr":
        v = z * z
    elif name == "Pythag":
        v = mp.sqrt(z * z + w * w)
    elif name == "PowerRC":
        v = mp.exp(w * (mp.log(abs(mp.mpf(a[0]))) + (mp.mpc(0, mp.pi) if a[0] < 0 else 0)))
    elif name in ("PowerCR", "PowerCC"):
        v = mp.exp(w * mp.log(z))
    elif name == "IntPower":
        v = z ** int(b[0])
    elif name == "Root":
        k, n = int(b[0]), int(b[1])
        v = abs(z) ** (mp.mpf(1) / n) * mp.expj((2 * mp.pi * k + mp.arg(z)) / n)
    elif name == "LogNRC":
        v = mp.log(w) / mp.log(mp.mpf(a[0]))
    elif name == "LogNCR":
        v = mp.log(mp.mpf(b[0])) / mp.log(z)
    elif name == "LogNCC":
        v = mp.log(w) / mp.log(z)
    elif name == "Abs":
        v = mp.mpc(abs(z), 0)
    elif name == "PolarToCart":
        v = mp.mpf(a[0]) * mp.expj(mp.mpf(a[1]))
    elif name == "Expj":
        v = mp.expj(mp.mpf(a[0]))
    else:
        raise ValueError(name)
    return v.real, v.imag






def cases(name, rng):
    """Arguments of moderate size for each function, with some where the written steps lose
    digits."""
    u = rng.uniform
    while True:
        z = (u(-4, 4), u(-4, 4))
        if name in ("Sqrt", "Abs"):
            yield z, (0.0, 0.0)
        elif name == "Sqr":
            if rng.random() < 0.3:
                s = rng.choice((-1, 1))
                z = (z[0], s * z[0] * (1 + u(-1e-6, 1e-6)))
            yield z, (0.0, 0.0)
        elif name == "Pythag":
            b = (u(-4, 4), u(-4, 4))
            if rng.random() < 0.3:
                b = (z[1] * (1 + u(-1e-6, 1e-6)), z[0])
            yield z, b
        elif name == "PowerRC":
            base = rng.choice((-1, 1)) * 10 ** u(-2, 2)
            yield (base, 0.0), (u(-3, 3), u(-3, 3)) if rng.random() < 0.8 else (u(20, 40), u(-1, 1))
        elif name == "PowerCR":
            yield z, (u(-3, 3) if rng.random() < 0.8 else u(30, 60), 0.0)
        elif name == "PowerCC":
            yield z, ((u(-3, 3), u(-3, 3)) if rng.random() < 0.8 else (u(30, 60), u(-1, 1)))
        elif name == "IntPower":
            yield z, (float(rng.choice((2, 3, -2, 5, 17, 40, -33))), 0.0)
        elif name == "Root":
            n = rng.choice((2, 3, 5, 7))
            yield z, (float(rng.randrange(n)), float(n))
        elif name == "LogNRC":
            base = 10 ** u(-2, 2) if rng.random() < 0.8 else 1 + u(-1e-5, 1e-5)
            yield (base, 0.0), z
        elif name == "LogNCR":
            if rng.random() < 0.2:
                t = u(-3, 3)
                z = ((1 + u(-1e-5, 1e-5)) * math.cos(t), math.sin(t))
            yield z, (10 ** u(-2, 2), 0.0)
        elif name == "LogNCC":
            yield z, (u(-4, 4), u(-4, 4))
        elif name == "PolarToCart":
            yield (u(0.1, 100), u(-7, 7)), (0.0, 0.0)
        elif name == "Expj":
            yield (u(-100, 100), 0.0), (0.0, 0.0)


NAMES = ["Sqrt", "Sqr", "Pythag", "PowerRC", "PowerCR", "PowerCC", "IntPower", "Root", "LogNRC",
         "LogNCR", "LogNCC", "Abs", "PolarToCart", "Expj"]
# With single-precision parts the squares are exact in double and x*x - y*y is rounded once:
# Sqr and Pythag take double arguments, which only the double-precision build runs.
DOUBLE_ARGUMENTS = ("Sqr", "Pythag")


def main():
    rng = random.Random(20261218)
    rows = []
    for name in NAMES:
        kept = {0: 0, 1: 0}
        gen = cases(name, rng)
        for _ in range(3000):
            a, b = next(gen)
            if name not in DOUBLE_ARGUMENTS:
                a = (single(a[0]), single(a[1]))
                b = (single(b[0]), single(b[1]))
            if name == "LogNRC" and a[0] == 1:
                continue
            if a[1] == 0 and name not in ("PowerRC", "LogNRC", "Expj"):
                continue
            wr, wi = written(name, a, b)
            ore, oim = oracle(name, a, b)
            kept_row = row_kind((wr, wi), (ore, oim))
            if kept_row is None:
                continue
            kind, re, im = kept_row
            # Root also keeps written rows whose real Power differs from the C library's pow
            # in the last place, so that a root taken with pow fails.
            power_row = (name == "Root" and kind == 0 and
                         real_power(sqrt(a[0] * a[0] + a[1] * a[1]), 1.0 / int(b[1])) !=
                         math.pow(sqrt(a[0] * a[0] + a[1] * a[1]), 1.0 / int(b[1])))
            if power_row and kept.get("power", 0) < 3:
                kept["power"] = kept.get("power", 0) + 1
            elif kept[kind] >= (6 if kind == 0 else 3):
                continue
            else:
                kept[kind] += 1
            rows.append('    {"%s", %d, %r, %r, %r, %r, %r, %r},' % (name, kind, a[0], a[1], b[0], b[1], re, im))
        print(name, "written rows", kept[0], "guarded rows", kept[1], "power rows", kept.get("power", 0))
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/math/cplx_power_steps_reference.py (numpy, mpmath). Do not edit.\n")
        out.write("// {function, kind (0 written steps, 1 oracle), A, B, Re, Im}\n\n")
        out.write("const CplxPowerStepsCase CplxPowerStepsReference[] = {\n")
        out.write("\n".join(rows) + "\n};\n")


if __name__ == "__main__":
    main()

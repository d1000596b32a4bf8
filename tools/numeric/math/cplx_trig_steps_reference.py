#!/usr/bin/python3
"""Reference rows for the complex exponentials (Exp, Exp2, Exp10), the trigonometric and
hyperbolic functions (Sin, Cos, Sinh, Cosh), their reciprocals (Sec, Csc, Sech, Csch) and
quotients (Tan, Cot, Tanh, Coth), for tests/numeric/math/test_cplx_math.cpp
(CplxExponentials.ProductStepsInDouble and CplxTrigonometric.DoubleAngleQuotientsAsWritten).

Writes tests/data/numeric/math/cplx_trig_steps_reference.inc (run from anywhere with
/usr/bin/python3).

Two values per argument:
- the written steps in double arithmetic, every operation and every real function (exp,
  sin, cos: the C library's, as Python's math module calls them) rounded to a double:
  Exp e^x (cos y, sin y); Exp2 and Exp10 the same at (x c, y c) with c = ln 2, ln 10 as
  doubles; cosh t and sinh t as (E + 1/E)/2 and (E - 1/E)/2 with E = e^t; Sin
  (sin x cosh y, cos x sinh y), Cos (cos x cosh y, -sin x sinh y), Sinh (sinh x cos y,
  cosh x sin y), Cosh (cosh x cos y, sinh x sin y); Sec, Csc, Sech, Csch the reciprocal of
  the written Cos, Sin, Cosh, Sinh as Inv forms it ((u k, -v k), k = 1/(u^2 + v^2), in
  extended precision, each part rounded to a double once); Tan (sin 2x, sinh 2y) /
  (cos 2x + cosh 2y), Cot (sin 2x, -sinh 2y) / (cosh 2y - cos 2x), Tanh (sinh 2x, sin 2y) /
  (cosh 2x + cos 2y), Coth (sinh 2x, -sin 2y) / (cosh 2x - cos 2y), the hyperbolic parts
  from E = e^(2y) (or e^(2x));
- the oracle: mpmath at 60 digits on the exact argument.

A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place of the oracle: the test expects exactly those doubles. Only rows where the
written steps differ from the correctly rounded value are kept, so that a rounding of the
oracle would not pass. A row is "guarded" (kind 1) when a part of the written steps is off
by more than 8 units (sinh next to 0, the quotients next to their zeros and poles, the
phase y c for large |y|, e^x past the range while the value is not): the test expects the
oracle within a few units there.
"""
import math
import os
import random

import mpmath as mp

from written_rows import exp, row_kind, single

mp.mp.dps = 60
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "math", "cplx_trig_steps_reference.inc")
LN2 = 0.6931471805599453
LN10 = 2.302585092994046




def mul(a, b):
    """a * b in double with IEEE special values (INF * 0 = NaN)."""
    return a * b


def div(a, b):
    if b == 0:
        if a == 0 or a != a:
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def cosh_sinh(t):
    e = exp(t)
    r = div(1.0, e)
    return (e + r) / 2, (e - r) / 2


def exp_steps(x, y):
    e = exp(x)
    return mul(e, math.cos(y)), mul(e, math.sin(y))


def inv(u, v):
    """1/Z as Inv gives it: k = 1/(u^2 + v^2) and the products at 64 bits (extended
    precision, every operation rounded), each part rounded to a double."""
    if not (math.isfinite(u) and math.isfinite(v)):
        return math.nan, math.nan
    with mp.workprec(64):
        U, V = mp.mpf(u), mp.mpf(v)
        k = 1 / (U * U + V * V)
        return float(U * k), float(-V * k)


def written(name, x, y):
    if name == "Exp":
        return exp_steps(x, y)
    if name == "Exp2":
        return exp_steps(LN2 * x, LN2 * y)
    if name == "Exp10":
        return exp_steps(LN10 * x, LN10 * y)
    if name in ("Sin", "Cos", "Sec", "Csc"):
        ch, sh = cosh_sinh(y)
        sin_z = (mul(math.sin(x), ch), mul(math.cos(x), sh))
        cos_z = (mul(math.cos(x), ch), mul(-math.sin(x), sh))
        return {"Sin": sin_z, "Cos": cos_z, "Sec": inv(*cos_z), "Csc": inv(*sin_z)}[name]
    if name in ("Sinh", "Cosh", "Sech", "Csch"):
        ch, sh = cosh_sinh(x)
        sinh_z = (mul(sh, math.cos(y)), mul(ch, math.sin(y)))
        cosh_z = (mul(ch, math.cos(y)), mul(sh, math.sin(y)))
        return {"Sinh": sinh_z, "Cosh": cosh_z, "Sech": inv(*cosh_z), "Csch": inv(*sinh_z)}[name]
    if name in ("Tan", "Cot"):
        ch, sh = cosh_sinh(2 * y)
        s2, c2 = math.sin(2 * x), math.cos(2 * x)
        if name == "Tan":
            d = c2 + ch
            return div(s2, d), div(sh, d)
        d = ch - c2
        return div(s2, d), div(-sh, d)
    if name in ("Tanh", "Coth"):
        ch, sh = cosh_sinh(2 * x)
        s2, c2 = math.sin(2 * y), math.cos(2 * y)
        if name == "Tanh":
            d = ch + c2
            return div(sh, d), div(s2, d)
        d = ch - c2
        return div(sh, d), div(-s2, d)
    raise ValueError(name)


def oracle(name, x, y):
    z = mp.mpc(x, y)
    f = {
        "Exp": mp.exp, "Exp2": lambda w: mp.power(2, w), "Exp10": lambda w: mp.power(10, w),
        "Sin": mp.sin, "Cos": mp.cos, "Sinh": mp.sinh, "Cosh": mp.cosh,
        "Sec": mp.sec, "Csc": mp.csc, "Sech": mp.sech, "Csch": mp.csch,
        "Tan": mp.tan, "Cot": mp.cot, "Tanh": mp.tanh, "Coth": mp.coth,
    }[name]
    w = f(z)
    return w.real, w.imag




NAMES = ["Exp", "Exp2", "Exp10", "Sin", "Cos", "Sinh", "Cosh", "Sec", "Csc", "Sech", "Csch",
         "Tan", "Cot", "Tanh", "Coth"]




def arguments(rng, name):
    """Points of moderate size, with a larger part, next to the axes (where sinh cancels),
    next to the zeros and poles of the quotients, and past the range of e^x."""
    pts = []
    for _ in range(60):
        pts.append((rng.uniform(-4, 4), rng.uniform(-4, 4)))
    for _ in range(10):
        pts.append((rng.uniform(-30, 30), rng.uniform(-30, 30)))
        pts.append((rng.uniform(-3, 3), rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -3)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -3), rng.uniform(-3, 3)))
        k = rng.randint(-3, 3) * math.pi / 2
        pts.append((k + rng.uniform(-1e-5, 1e-5), rng.choice([-1, 1]) * 10 ** rng.uniform(-7, -3)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-7, -3), k + rng.uniform(-1e-5, 1e-5)))
    if name in ("Exp", "Exp2", "Exp10"):
        for _ in range(6):
            pts.append((rng.uniform(-5, 5), rng.choice([-1, 1]) * rng.uniform(1e4, 1e6)))
    top = {"Exp": 709.9, "Exp2": 1024.2, "Exp10": 308.3}.get(name, 710.2)
    if name in ("Exp", "Exp2", "Exp10", "Sinh", "Cosh", "Sin", "Cos"):
        for _ in range(3):
            t = rng.choice([-1, 1]) * top if name not in ("Exp", "Exp2", "Exp10") else top
            pts.append((t, rng.uniform(-1.5, 1.5)) if name not in ("Sin", "Cos") else (rng.uniform(-1.5, 1.5), t))
    return [(single(x), single(y)) for x, y in pts]


def main():
    rng = random.Random(20261218)
    rows = []
    counts = {0: 0, 1: 0}
    for name in NAMES:
        kept = {0: 0, 1: 0}
        for x, y in arguments(rng, name):
            if x == 0 or y == 0:
                continue
            wr, wi = written(name, x, y)
            ore, oim = oracle(name, x, y)
            if not (math.isfinite(float(ore)) and math.isfinite(float(oim))):
                continue
            kept_row = row_kind((wr, wi), (ore, oim))
            if kept_row is None:
                continue
            kind, re, im = kept_row
            if kept[kind] >= 8:
                continue
            kept[kind] += 1
            counts[kind] += 1
            rows.append('    {"%s", %d, %r, %r, %r, %r},' % (name, kind, x, y, re, im))
        print(name, kept)
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/math/cplx_trig_steps_reference.py (mpmath). Do not edit.\n\n")
        out.write("const CplxTrigStepsCase CplxTrigStepsReference[] = {\n")
        out.write("\n".join(rows) + "\n};\n")
    print("written rows", counts[0], "guarded rows", counts[1])


if __name__ == "__main__":
    main()

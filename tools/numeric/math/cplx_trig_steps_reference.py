#!/usr/bin/python3
"""Reference rows for the complex exponentials (Exp, Exp2, Exp10), the trigonometric and
hyperbolic functions (Sin, Cos, Sinh, Cosh), their reciprocals (Sec, Csc, Sech, Csch) and
quotients (Tan, Cot, Tanh, Coth), for tests/numeric/math/test_cplx_math.cpp
(CplxExponentials.ProductStepsInSamples and CplxTrigonometric.DoubleAngleQuotientsAsWritten).

Writes tests/data/numeric/math/cplx_trig_steps_reference.inc (run from anywhere with
/usr/bin/python3).

Rows for each build ('d' double, 's' single; the arguments are single-precision values), two
values per argument:
- the written steps in the build's sample type, every operation rounded to a sample and the
  real functions Exp, Sin, Cos the library's (formed in extended precision, rounded once to
  a sample; written_rows.Build): Exp Exp(x) (Cos y, Sin y); Exp2 and Exp10 the same at
  (x c, y c) with c = ln 2, ln 10 as samples; cosh t and sinh t as (E + 1/E)/2 and
  (E - 1/E)/2 with E = Exp(t); Sin (Sin x cosh y, Cos x sinh y), Cos (Cos x cosh y,
  -Sin x sinh y), Sinh (sinh x Cos y, cosh x Sin y), Cosh (cosh x Cos y, sinh x Sin y);
  Sec, Csc, Sech, Csch the reciprocal of the library's Cos, Sin, Cosh, Sinh (each part the
  written one or, where that is off by more than 8 units, the guarded one;
  written_rows.library) as Inv forms it ((u k, -v k), k = 1/(u^2 + v^2), in extended
  precision, each part rounded to a sample once); Tan (Sin 2x, sinh 2y) / (Cos 2x + cosh 2y), Cot (Sin 2x, -sinh 2y) /
  (cosh 2y - Cos 2x), Tanh (sinh 2x, Sin 2y) / (cosh 2x + Cos 2y), Coth (sinh 2x, -Sin 2y) /
  (cosh 2x - Cos 2y), the hyperbolic parts from E = Exp(2y) (or Exp(2x));
- the oracle: mpmath at 60 digits on the exact argument.

Each part is chosen by itself (written_rows.part_row_kind): kind 2 rows have a written real
part and an oracle imaginary part, kind 3 rows the reverse.
A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place (of the sample type) of the oracle: the test expects exactly those samples. Only
rows where the written steps differ from the correctly rounded value are kept, so that a
rounding of the oracle would not pass; besides, up to three rows per function and build
(correctly rounded or not) where the former steps (in double with the C library's exp, sin and cos, rounded to the
sample at the end) give another value. A row is "guarded" (kind 1) when a part of the
written steps is off by more than 8 units (sinh next to 0, the quotients next to their
zeros and poles, the phase y c for large |y|, e^x past the range while the value is not):
the test expects the oracle within a few units there.
"""
import math
import os
import random

import mpmath as mp

from written_rows import Ambiguous, Build, keep_row, library, part_row_kind, single

mp.mp.dps = 60
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "math", "cplx_trig_steps_reference.inc")
LN2 = "0.69314718055994530942"
LN10 = "2.30258509299404568402"


def cosh_sinh(B, t):
    e = B.exp(t)
    r = 1 / e
    return (e + r) / 2, (e - r) / 2


def exp_steps(B, x, y):
    e = B.exp(x)
    return e * B.cos(y), e * B.sin(y)


def inv(B, u, v):
    """1/Z as Inv gives it: k = 1/(u^2 + v^2) and the products at 64 bits (extended
    precision, every operation rounded), each part rounded to a sample."""
    if not (math.isfinite(u) and math.isfinite(v)):
        return math.nan, math.nan
    return B.inv(u, v)


def written(B, name, x, y):
    x0, y0 = x, y
    x, y = B.sample(x), B.sample(y)
    if name == "Exp":
        return exp_steps(B, x, y)
    if name in ("Exp2", "Exp10"):
        c = B.const(LN2 if name == "Exp2" else LN10)
        return exp_steps(B, c * x, c * y)
    if name in ("Sin", "Cos", "Sec", "Csc"):
        ch, sh = cosh_sinh(B, y)
        sin_z = (B.sin(x) * ch, B.cos(x) * sh)
        cos_z = (B.cos(x) * ch, -B.sin(x) * sh)
        if name == "Sec":
            return inv(B, *library(B, cos_z, oracle("Cos", x0, y0)))
        if name == "Csc":
            return inv(B, *library(B, sin_z, oracle("Sin", x0, y0)))
        return {"Sin": sin_z, "Cos": cos_z}[name]
    if name in ("Sinh", "Cosh", "Sech", "Csch"):
        ch, sh = cosh_sinh(B, x)
        sinh_z = (sh * B.cos(y), ch * B.sin(y))
        cosh_z = (ch * B.cos(y), sh * B.sin(y))
        if name == "Sech":
            return inv(B, *library(B, cosh_z, oracle("Cosh", x0, y0)))
        if name == "Csch":
            return inv(B, *library(B, sinh_z, oracle("Sinh", x0, y0)))
        return {"Sinh": sinh_z, "Cosh": cosh_z}[name]
    if name in ("Tan", "Cot"):
        ch, sh = cosh_sinh(B, 2 * y)
        s2, c2 = B.sin(2 * x), B.cos(2 * x)
        if name == "Tan":
            d = c2 + ch
            return s2 / d, sh / d
        d = ch - c2
        return s2 / d, -sh / d
    if name in ("Tanh", "Coth"):
        ch, sh = cosh_sinh(B, 2 * x)
        s2, c2 = B.sin(2 * y), B.cos(2 * y)
        if name == "Tanh":
            d = ch + c2
            return sh / d, s2 / d
        d = ch - c2
        return sh / d, -s2 / d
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




def differing_angles(rng, count):
    """Single-precision angles in (-4, 4) where the real Sin or Cos of the double build differ
    from the C library's sin or cos."""
    d = Build("d")
    found = []
    while len(found) < count:
        a = single(rng.uniform(-4, 4))
        try:
            if float(d.sin(a)) != math.sin(a) or float(d.cos(a)) != math.cos(a):
                found.append(a)
        except Ambiguous:
            pass
    return found


def arguments(rng, name):
    """Points of moderate size, with a larger part, next to the axes (where sinh cancels),
    next to the zeros and poles of the quotients, and past the range of e^x."""
    pts = []
    for _ in range(600):
        pts.append((rng.uniform(-4, 4), rng.uniform(-4, 4)))
    for _ in range(10):
        pts.append((rng.uniform(-30, 30), rng.uniform(-30, 30)))
        pts.append((rng.uniform(-3, 3), rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -3)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -3), rng.uniform(-3, 3)))
        k = rng.randint(-3, 3) * math.pi / 2
        pts.append((k + rng.uniform(-1e-5, 1e-5), rng.choice([-1, 1]) * 10 ** rng.uniform(-7, -3)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-7, -3), k + rng.uniform(-1e-5, 1e-5)))
    # Angles whose real Sin or Cos (rounded once from extended precision) differ from the
    # C library's double sin or cos, as the factor of a part.
    for a in differing_angles(rng, 12):
        t = rng.uniform(-2, 2)
        if name in ("Sin", "Cos", "Sec", "Csc"):
            pts.append((a, t))
        elif name in ("Tan", "Cot"):
            pts.append((a / 2, t))
        elif name in ("Tanh", "Coth"):
            pts.append((t, a / 2))
        else:
            pts.append((t, a))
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
    old = Build("c")
    rows = []
    counts = {}
    for name in NAMES:
        points = arguments(rng, name)
        for build in (Build("d"), Build("s")):
            kept = {0: 0, 1: 0, 2: 0, 3: 0, "old": 0, "restored": 0}
            for x, y in points:
                if x == 0 or y == 0:
                    continue
                try:
                    w = written(build, name, x, y)
                except Ambiguous:
                    continue
                ore, oim = oracle(name, x, y)
                if not (math.isfinite(float(ore)) and math.isfinite(float(oim))):
                    continue
                keep_row(rows, kept, written, old, build, name, x, y, w, (ore, oim))
            print(name, build.name, kept)
            for k, v in kept.items():
                counts[k] = counts.get(k, 0) + v
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/math/cplx_trig_steps_reference.py (mpmath). Do not edit.\n")
        out.write("// {function, build ('d' double, 's' single), kind (0 written steps, 1 oracle, 2 Re written and Im\n"
                  "// oracle, 3 Re oracle and Im written), x, y, Re, Im}\n\n")
        out.write("const CplxTrigStepsCase CplxTrigStepsReference[] = {\n")
        out.write("\n".join(rows) + "\n};\n")
    print("rows", counts)


if __name__ == "__main__":
    main()

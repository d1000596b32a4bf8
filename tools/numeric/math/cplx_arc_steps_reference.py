#!/usr/bin/python3
"""Reference rows for the complex arc sine family (ArcSin, ArcCos, ArcSec, ArcCsc, ArcSinh,
ArcCosh, ArcSech, ArcCsch) and arc tangent family (ArcTan, ArcCot, ArcTanh, ArcCoth), for
tests/numeric/math/test_cplx_math.cpp (CplxInverseFunctions.ArcStepsInSamples).

Writes tests/data/numeric/math/cplx_arc_steps_reference.inc (run from the repository root
with /usr/bin/python3).

Rows for each build ('d' double, 's' single; the arguments are single-precision values), two
values per argument:
- the written steps in the build's sample type, every operation and square root rounded to
  a sample, the real functions Ln and ArcTan2 the library's (formed in extended precision,
  rounded once to a sample; written_rows.Build): s = x^2 + y^2 + 1, f = sqrt(s + 2x)/2,
  g = sqrt(s - 2x)/2, Re = ArcTan2(f - g, sqrt(1 - (f - g)^2)), h = f + g,
  m = Ln(h + sqrt(h^2 - 1)), Im = m for y > 0, -m for y < 0; the reciprocal 1/Z as
  (x k, -y k) and i/Z as (y k, x k) with k = 1/(x^2 + y^2) as Inv forms them (in extended
  precision, each part rounded to a sample once), and the other members from the library's
  (u, v) = ArcSin (each part the written one or, where that is off by more than 8 units,
  the guarded one; written_rows.library) at Z, at the rounded 1/Z or i/Z or at i Z:
  ArcCos (pi/2 - u, -v), ArcCosh (v, pi/2 - u), ArcSec and ArcSech (pi/2 - u, -v) and
  (-v, u - pi/2) at 1/Z, ArcCsc at 1/Z, ArcSinh and ArcCsch as -i ArcSin(i Z) and
  -i ArcSin(i / Z); the arc tangent as
  (ArcTan2(2x, 1 - x^2 - y^2)/2, Ln((x^2 + y^2 + 1 + 2y) / (x^2 + y^2 + 1 - 2y))/4), and
  the library's ArcTan at 1/Z for ArcCot, ArcTanh and ArcCoth as -i ArcTan(i Z) and
  -i ArcTan(i / Z);
- the oracle: mpmath at 60 digits on the exact argument.

Each part is chosen by itself (written_rows.part_row_kind): kind 2 rows have a written real
part and an oracle imaginary part, kind 3 rows the reverse.
A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place (of the sample type) of the oracle: the test expects exactly those samples. Only
rows where the written steps differ from the correctly rounded value are kept, so that a
rounding of the oracle would not pass; besides, up to three rows per function and build
(correctly rounded or not) where the former steps (in double with the C library's log and
atan2, rounded to the sample at the end) give another value. A row is "guarded" (kind 1) when a part of the written steps is off
by more than 8 units (digits lost next to the real axis, next to the branch points, in the
cancelling pi/2 - u): the test expects the oracle within a few units there.
"""
import math
import os
import random

import mpmath as mp

from written_rows import Ambiguous, Build, keep_row, library, part_row_kind, single

mp.mp.dps = 60
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "math", "cplx_arc_steps_reference.inc")
HALF_PI = "1.57079632679489661923"


def arcsin_steps(B, x, y):
    s = x * x + y * y + 1
    f = B.sample(0.5) * B.sqrt(s + 2 * x)
    g = B.sample(0.5) * B.sqrt(s - 2 * x)
    d = f - g
    re = B.atan2(d, B.sqrt(1 - d * d))
    h = f + g
    m = B.ln(h + B.sqrt(h * h - 1))
    if y > 0:
        im = m
    elif y < 0:
        im = -m
    else:
        im = -m if x > 0 else (m if x < 0 else B.sample(0.0))
    return re, im


def arctan_steps(B, x, y):
    q = x * x + y * y
    return (B.sample(0.5) * B.atan2(2 * x, 1 - x * x - y * y),
            B.sample(0.25) * B.ln((q + 1 + 2 * y) / (q + 1 - 2 * y)))


def lib_arcsin(B, x, y):
    """The library's ArcSin at the sample point (x, y)."""
    return library(B, arcsin_steps(B, x, y), oracle("ArcSin", float(x), float(y)))


def lib_arctan(B, x, y):
    """The library's ArcTan at the sample point (x, y)."""
    return library(B, arctan_steps(B, x, y), oracle("ArcTan", float(x), float(y)))


def written(B, name, x, y):
    x, y = B.sample(x), B.sample(y)
    half_pi = B.const(HALF_PI)
    if name == "ArcTan":
        return arctan_steps(B, x, y)
    if name == "ArcCot":
        return lib_arctan(B, *B.inv(x, y))
    if name == "ArcTanh":
        u, v = lib_arctan(B, -y, x)
        return v, -u
    if name == "ArcCoth":
        u, v = lib_arctan(B, *B.idiv(x, y))
        return v, -u
    if name == "ArcSin":
        return arcsin_steps(B, x, y)
    if name == "ArcCos":
        u, v = lib_arcsin(B, x, y)
        return half_pi - u, -v
    if name == "ArcSec":
        u, v = lib_arcsin(B, *B.inv(x, y))
        return half_pi - u, -v
    if name == "ArcCsc":
        return lib_arcsin(B, *B.inv(x, y))
    if name == "ArcSinh":
        u, v = lib_arcsin(B, -y, x)
        return v, -u
    if name == "ArcCosh":
        u, v = lib_arcsin(B, x, y)
        return v, half_pi - u
    if name == "ArcSech":
        u, v = lib_arcsin(B, *B.inv(x, y))
        return -v, u - half_pi
    if name == "ArcCsch":
        u, v = lib_arcsin(B, *B.idiv(x, y))
        return v, -u
    raise ValueError(name)


def oracle(name, x, y):
    z = mp.mpc(x, y)
    i = mp.mpc(0, 1)
    if name == "ArcSin":
        w = mp.asin(z)
    elif name == "ArcCos":
        w = mp.acos(z)
    elif name == "ArcSec":
        w = mp.acos(1 / z)
    elif name == "ArcCsc":
        w = mp.asin(1 / z)
    elif name == "ArcSinh":
        w = mp.asinh(z)
    elif name == "ArcCosh":
        w = i * mp.acos(z)
    elif name == "ArcSech":
        w = -i * mp.acos(1 / z)
    elif name == "ArcCsch":
        w = -i * mp.asin(i / z)
    elif name == "ArcTan":
        w = mp.atan(z)
    elif name == "ArcCot":
        w = mp.atan(1 / z)
    elif name == "ArcTanh":
        w = -i * mp.atan(i * z)
    elif name == "ArcCoth":
        w = -i * mp.atan(i / z)
    else:
        raise ValueError(name)
    return w.real, w.imag




NAMES = ["ArcSin", "ArcCos", "ArcSec", "ArcCsc", "ArcSinh", "ArcCosh", "ArcSech", "ArcCsch",
         "ArcTan", "ArcCot", "ArcTanh", "ArcCoth"]




def arguments(rng):
    """Points away from the real and imaginary axes, of moderate size, next to the axes and
    next to the branch points."""
    pts = []
    for _ in range(400):
        pts.append((rng.uniform(-3, 3), rng.uniform(-3, 3)))
    for _ in range(12):
        pts.append((rng.uniform(-0.9, 0.9), rng.choice([-1, 1]) * 10 ** rng.uniform(-12, -6)))
        pts.append((rng.choice([-1, 1]) * (1 + rng.uniform(-1e-6, 1e-6)), rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -5)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-12, -6), rng.uniform(-0.9, 0.9)))
        pts.append((rng.choice([-1, 1]) * 10 ** rng.uniform(-9, -5), rng.choice([-1, 1]) * (1 + rng.uniform(-1e-6, 1e-6))))
    return [(single(x), single(y)) for x, y in pts]


def main():
    rng = random.Random(20261218)
    old = Build("c")
    rows = []
    counts = {}
    points = arguments(rng)
    for name in NAMES:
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
                keep_row(rows, kept, written, old, build, name, x, y, w, (ore, oim))
            print(name, build.name, kept)
            for k, v in kept.items():
                counts[k] = counts.get(k, 0) + v
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/math/cplx_arc_steps_reference.py (mpmath). Do not edit.\n")
        out.write("// {function, build ('d' double, 's' single), kind (0 written steps, 1 oracle, 2 Re written and Im\n"
                  "// oracle, 3 Re oracle and Im written), x, y, Re, Im}\n\n")
        out.write("const CplxArcStepsCase CplxArcStepsReference[] = {\n")
        out.write("\n".join(rows) + "\n};\n")
    print("rows", counts)


if __name__ == "__main__":
    main()

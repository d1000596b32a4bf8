#!/usr/bin/python3
"""Reference rows for the complex LnGamma as its written steps give it, for
tests/numeric/math/test_cplx_math.cpp (CplxGamma.LnGammaStepsInSamples); stored() gives the
library's value to tools/numeric/math/cplx_gamma_steps_reference.py (Gamma = Exp of it).

Writes tests/data/numeric/distributions/cplx_lngamma_steps.inc (run from anywhere with
/usr/bin/python3).

The written steps, in the build's sample type (tools/numeric/math/written_rows.py), every
complex result rounded as it is stored (the operators form each part in extended precision,
a 64-bit mantissa, and round it once to a sample), Inv and Ln the library's (Inv in extended
precision rounded once; Ln its written steps or, beyond 8 units, its guarded value:
written_rows.library):
- y < 0: Conj of the value at Conj(Z);
- x >= 9: with w = Inv(Z), w2 = w * w, p1 = w, p(k+1) = p(k) * w2, the sum s = p8 * c8, then
  s = s + p(k) * c(k) for k = 7 down to 1 (c(k) the series constants rounded to samples);
  the value ((Z - 1/2) * Ln(Z) - Z + ln sqrt(2 pi)) + s, each operation stored;
- x < 9: the points Z, Z + 1, ... (each stored) up to the first with x >= 9, the series there,
  then the value minus Ln of each point, from the last point down to Z.
The oracle: mpmath's loggamma at 60 digits on the exact argument (the branch that continues
the recurrence).

Each part is chosen by itself (written_rows.part_row_kind): kind 0 both parts written (kept
only where they differ from the correctly rounded value, which the former form, the series
and recurrence in extended precision rounded once, gives), kind 1 both the oracle (the
recurrence next to the zeros of ln Gamma, where its logarithms nearly cancel), kind 2 and 3
one part written and the other the oracle.
"""
import math
import os
import random
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "math"))

from cplx_power_steps_reference import lib_ln  # noqa: E402
from written_rows import Ambiguous, Build, library, part_row_kind, round64, single, ulps, _round_bits  # noqa: E402

mp.mp.dps = 60
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "cplx_lngamma_steps.inc")
C = [(1, 12), (-1, 360), (1, 1260), (-1, 1680), (1, 1188), (-691, 360360), (1, 156), (-3617, 122400)]


def f64(v):
    with mp.workprec(64):
        return mp.mpf(float(v))


def add(B, a, b):
    with mp.workprec(64):
        return B.ext_round(f64(a[0]) + f64(b[0])), B.ext_round(f64(a[1]) + f64(b[1]))


def sub(B, a, b):
    with mp.workprec(64):
        return B.ext_round(f64(a[0]) - f64(b[0])), B.ext_round(f64(a[1]) - f64(b[1]))


def add_real(B, a, x):
    with mp.workprec(64):
        return B.ext_round(f64(a[0]) + f64(x)), a[1]


def mul(B, a, b):
    with mp.workprec(64):
        ar, ai, br, bi = f64(a[0]), f64(a[1]), f64(b[0]), f64(b[1])
        return B.ext_round(ar * br - ai * bi), B.ext_round(ai * br + ar * bi)


def mul_real(B, a, x):
    with mp.workprec(64):
        return B.ext_round(f64(a[0]) * f64(x)), B.ext_round(f64(a[1]) * f64(x))


def stirling(B, z):
    consts = [B.S(_round_bits(round64(mp.mpf(p) / q), B.bits)) for p, q in C]
    w = B.inv(*z)
    w2 = mul(B, w, w)
    powers = [w]
    for _ in range(7):
        powers.append(mul(B, powers[-1], w2))
    s = mul_real(B, powers[7], consts[7])
    for k in range(6, -1, -1):
        s = add(B, s, mul_real(B, powers[k], consts[k]))
    head = mul(B, add_real(B, z, B.S(-0.5)), lib_ln(B, *z))
    return add(B, add_real(B, sub(B, head, z), B.S(0.9189385332046728)), s)


def written(B, x, y):
    if y < 0:
        re, im = written(B, x, -y)
        return re, -im
    z = (B.S(x), B.S(y))
    points = []
    while z[0] < 9:
        points.append(z)
        z = add_real(B, z, B.S(1.0))
    v = stirling(B, z)
    for p in reversed(points):
        v = sub(B, v, lib_ln(B, *p))
    return v


def stored(B, x, y):
    """LnGamma(x, y) as the library returns it: each part the written one where it lies within
    2 units of the oracle, the oracle's (rounded through 64 bits) beyond 8; Ambiguous between."""
    ex = mp.loggamma(mp.mpc(x, y))
    return library(B, written(B, x, y), (ex.real, ex.imag))


def named_row_kind(written, exact, bits):
    """As part_row_kind, with rows whose written parts are correctly rounded kept too."""
    d = [ulps(float(w), e, bits) for w, e in zip(written, exact)]
    if any(2 < v <= 8 for v in d):
        return None
    kind = {(True, True): 0, (False, False): 1, (True, False): 2, (False, True): 3}[(d[0] <= 2, d[1] <= 2)]
    parts = [float(w) if v <= 2 else float(e) for w, e, v in zip(written, exact, d)]
    return kind, parts[0], parts[1]


def arguments(rng):
    pts = [(10, 1), (10, 0), (7.3, 2.1), (20, 0.7), (10, 0.7), (1.5, 0), (3.3, 0.7), (5, 0), (0.3, 0.2),
           (2.5, 1.5), (-3.7, 0.4), (-0.5, 0)]
    for _ in range(250):
        pts.append((rng.uniform(-12, 25), rng.uniform(-6, 6)))
    for _ in range(60):
        pts.append((rng.uniform(-30, 9), rng.choice([0.0, rng.uniform(-0.5, 0.5)])))
    return [(single(x), single(y)) for x, y in pts]


def main():
    rng = random.Random(20261218)
    rows = []
    for B in (Build("d"), Build("s")):
        kept = {0: 0, 1: 0, 2: 0, 3: 0}
        for i, (x, y) in enumerate(arguments(rng)):
            if y == 0 and x <= 0 and x == math.trunc(x):
                continue
            try:
                w = written(B, x, y)
            except Ambiguous:
                continue
            ex = mp.loggamma(mp.mpc(x, y))
            # The named points are kept whatever their parts (correctly rounded ones included).
            row = named_row_kind(w, (ex.real, ex.imag), B.bits) if i < 12 else part_row_kind(w, (ex.real, ex.imag),
                                                                                                B.bits)
            if row is not None and (kept[row[0]] < 12 or i < 12):
                kept[row[0]] += 1
                rows.append("    {'%s', %d, %r, %r, %r, %r}," % (B.name, row[0], x, y, row[1], row[2]))
        print(B.name, kept)
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/distributions/cplx_lngamma_steps_reference.py (mpmath). "
                  "Do not edit.\n")
        out.write("// {build ('d' double, 's' single), kind (0 written, 1 oracle, 2 Re written and Im oracle,\n"
                  "// 3 Re oracle and Im written), x, y, Re, Im}\n\n")
        out.write("const CplxGammaStepsCase CplxLnGammaStepsReference[] = {\n" + "\n".join(rows) + "\n};\n")


if __name__ == "__main__":
    main()

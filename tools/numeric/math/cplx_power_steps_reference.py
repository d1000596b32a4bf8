#!/usr/bin/python3
"""Reference rows for the complex square root, square, Pythag, powers, roots, logarithms to a
base, magnitude and polar conversion as their written steps give them, for
tests/numeric/math/test_cplx_math.cpp (CplxPowers.WrittenStepsInDouble).

Writes tests/data/numeric/math/cplx_power_steps_reference.inc (run from the repository root
with /usr/bin/python3).

Rows for each build ('d' double, 's' single), two values per case, the arguments
single-precision values except for the double build's Sqr and Pythag rows (with
single-precision parts their squares are exact in double and x*x - y*y is rounded once, so
those take double arguments) and for the real double parameter of PowerRC, PowerCR, LogNRC
and LogNCR in half of the cases:
- the written steps in the build's sample type, every operation and square root rounded to
  a sample, the real functions (Ln, Exp, Sin, Cos, ArcTan2, FixAngle, and Power on doubles)
  the library's: formed in extended precision and rounded once (written_rows.Build):
    Sqrt     t = sqrt((sqrt(x*x + y*y) + |x|) / 2), d = y / (2t); (t, d) for x >= 0,
             (|d|, t with the sign of y) for x < 0
    Sqr      (x*x - y*y, 2*x*y)
    Pythag   Sqrt(Sqr(A) + Sqr(B)) of the library's Sqr and Sqrt (each part the written
             one or, where that is off by more than 8 units, the guarded one;
             written_rows.library), the complex sum as the operator forms it (extended
             precision, each part rounded to a sample)
    PowerRC  Base real, with L = Ln|Base|: e = Exp(L p), t = L q for Base > 0;
             e = Exp(L p - pi q), t = pi p + L q for Base < 0; (e Cos t, e Sin t)
    PowerCR  e = Exp(E * (0.5 * Ln(x*x + y*y))), t = E * Arg(Z); (e Cos t, e Sin t),
             E a double in both builds (its products formed in double, rounded to a sample),
             Arg the library's, a double in both builds
    PowerCC  w = (p, q) * (0.5 * Ln(x*x + y*y), ArcTan2(y, x)) as the complex product forms
             it (extended, rounded to samples); the library's Exp(w), written
             (Exp(w.re) Cos w.im, Exp(w.re) Sin w.im)
    IntPower m = |Z|^|N| by repeated squaring of sqrt(x*x + y*y) (1/m for N < 0),
             t = N * Arg(Z) formed in double (Arg a double in both builds) and rounded to a
             sample; (m Cos t, m Sin t)
    Root     m = Power(sqrt(x*x + y*y), 1/N) (the real Power on doubles, rounded to a
             sample), t = FixAngle((K * 2pi + Arg(Z)) * (1/N)), K * 2pi and 1/N samples, the
             sum with the double Arg and its product with 1/N in double, rounded to a sample
             for FixAngle; (m Cos t, m Sin t)
    LogNRC   (l.re * k, l.im * k) with l = Ln(X) the library's (written
             (Ln(sqrt(x*x + y*y)), ArcTan2(y, x))),
             k = 1 / Ln(Base), the products as the complex-times-real operator forms them
    LogNCR   (p, q) = Ln(Base) the library's, w = Ln(X) / (p*p + q*q); (p w, -q w)
    LogNCC   Ln(X) / Ln(Base) of the library's Ln as the complex quotient forms it: k = 1/(c*c + d*d),
             ((c a + d b) k, (c b - d a) k) in extended precision, rounded to samples
    Abs      sqrt(x*x + y*y) in double in both builds (Abs gives a double)
    PolarToCart (r Cos t, r Sin t)
    Expj     (Cos W, Sin W)
- the oracle: mpmath at 60 digits on the exact arguments (the exact 1/N and 2pi).

Each part is chosen by itself (written_rows.part_row_kind): kind 2 rows have a written real
part and an oracle imaginary part, kind 3 rows the reverse.
A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place (of the sample type) of the oracle and differ from its correctly rounded value:
the test expects exactly those samples; besides, up to three rows per function and build
(correctly rounded or not) where the former steps (in double with the C library's exp, log,
sin, cos and atan2, rounded to the sample at the end) give another value. Besides, in the single build, up to four rows of PowerCR, IntPower and Root whose written parts
the former float angle (ArcTan2 rounded to a float, its products in float) does not give.
A row is "guarded" (kind 1) when a part of the written steps is off
by more than 8 units (cancelling squares, large exponents, long chains of squarings,
logarithms of bases next to the unit circle): the test expects the oracle within a few
units there.
"""
import math
import os
import random

import mpmath as mp

from written_rows import (Ambiguous, Build, composed_differs, library, old_differs, part_row_kind, raw_steps,
                          single)

mp.mp.dps = 60
OUT = os.path.join("tests", "data", "numeric", "math", "cplx_power_steps_reference.inc")
PI = "3.14159265358979323846"
TWO_PI = "6.28318530717958647693"


def polar(B, m, t):
    return m * B.cos(t), m * B.sin(t)


def w_sqrt(B, x, y):
    t = B.sqrt((B.sqrt(x * x + y * y) + abs(x)) / 2)
    if t == 0:
        return B.sample(0.0), B.sample(0.0)
    d = y / (2 * t)
    if x >= 0:
        return t, d
    return abs(d), (-t if y < 0 else t)


def w_sqr(x, y):
    return x * x - y * y, 2 * x * y


def w_ln(B, x, y):
    return B.ln(B.sqrt(x * x + y * y)), B.atan2(y, x)


def lib_ln(B, x, y):
    """The library's Ln at the sample point (x, y) (the written one in the former steps)."""
    if B.name == "c":
        return w_ln(B, x, y)
    with mp.workprec(200):
        v = mp.log(mp.mpc(float(x), float(y)))
    return library(B, w_ln(B, x, y), (v.real, v.imag))


def stored_product(B, a, b):
    with mp.workprec(64):
        ar, ai, br, bi = (mp.mpf(float(v)) for v in (a[0], a[1], b[0], b[1]))
        return B.ext_round(ar * br - ai * bi), B.ext_round(ai * br + ar * bi)


def stored_quotient(B, a, b):
    with mp.workprec(64):
        ar, ai, br, bi = (mp.mpf(float(v)) for v in (a[0], a[1], b[0], b[1]))
        k = 1 / (br * br + bi * bi)
        return B.ext_round((br * ar + bi * ai) * k), B.ext_round((br * ai - bi * ar) * k)


# The former single-build angle of PowerCR, IntPower and Root: ArcTan2 rounded to a float
# and its products formed in float, where the Part takes Arg, a double.
_FLOAT_ARG = [False]
ARG_NAMES = ("PowerCR", "IntPower", "Root")


def float_arg_steps(B, name, a, b):
    """The written steps with the former float angle."""
    _FLOAT_ARG[0] = True
    try:
        return written(B, name, a, b)
    finally:
        _FLOAT_ARG[0] = False


def written(B, name, a, b):
    if name == "Abs":
        B = Build("d")
    half = B.sample(0.5)
    x, y = B.sample(a[0]), B.sample(a[1])
    if name == "Sqrt":
        return w_sqrt(B, x, y)
    if name == "Sqr":
        return w_sqr(x, y)
    if name == "Pythag":
        bx, by = B.sample(b[0]), B.sample(b[1])
        if B.name == "c":
            sa, sb = w_sqr(x, y), w_sqr(bx, by)
            with mp.workprec(64):
                re = B.ext_round(mp.mpf(float(sa[0])) + mp.mpf(float(sb[0])))
                im = B.ext_round(mp.mpf(float(sa[1])) + mp.mpf(float(sb[1])))
            return w_sqrt(B, re, im)
        sa = library(B, w_sqr(x, y), oracle("Sqr", (float(x), float(y)), (0.0, 0.0)))
        sb = library(B, w_sqr(bx, by), oracle("Sqr", (float(bx), float(by)), (0.0, 0.0)))
        with mp.workprec(64):
            re = B.ext_round(mp.mpf(float(sa[0])) + mp.mpf(float(sb[0])))
            im = B.ext_round(mp.mpf(float(sa[1])) + mp.mpf(float(sb[1])))
        return library(B, w_sqrt(B, re, im), oracle("Sqrt", (float(re), float(im)), (0.0, 0.0)))
    if name == "PowerRC":
        p, q = B.sample(b[0]), B.sample(b[1])
        if a[0] > 0:
            l = B.ln(a[0])
            return polar(B, B.exp(l * p), l * q)
        l = B.ln(-a[0])
        pi = B.const(PI)
        return polar(B, B.exp(l * p - pi * q), pi * p + l * q)
    if name == "PowerCR":
        # The exponent is a double in both builds: each product formed in double and rounded
        # to a sample.
        e = float(b[0])
        if _FLOAT_ARG[0]:
            return polar(B, B.exp(B.sample(e * float(half * B.ln(x * x + y * y)))), B.sample(e * float(B.atan2(y, x))))
        return polar(B, B.exp(B.sample(e * float(half * B.ln(x * x + y * y)))), B.sample(e * B.arg(y, x)))
    if name == "PowerCC":
        w = stored_product(B, (B.sample(b[0]), B.sample(b[1])), (half * B.ln(x * x + y * y), B.atan2(y, x)))
        e = polar(B, B.exp(w[0]), w[1])
        if B.name == "c":
            return e
        with mp.workprec(200):
            v = mp.exp(mp.mpc(float(w[0]), float(w[1])))
        return library(B, e, (v.real, v.imag))
    if name == "IntPower":
        n = int(b[0])
        bits, m, base = abs(n), B.sample(1.0), B.sqrt(x * x + y * y)
        while bits:
            if bits & 1:
                m = m * base
            base = base * base
            bits >>= 1
        if n < 0:
            m = 1 / m
        if _FLOAT_ARG[0]:
            return polar(B, m, B.sample(n) * B.atan2(y, x))
        return polar(B, m, B.sample(n * B.arg(y, x)))
    if name == "Root":
        k, n = int(b[0]), int(b[1])
        inv = B.sample(1.0) / B.sample(n)
        m = B.sample(B.power(B.sqrt(x * x + y * y), inv))
        if _FLOAT_ARG[0]:
            return polar(B, m, B.fix_angle((B.sample(k) * B.const(TWO_PI) + B.atan2(y, x)) * inv))
        angle = B.sample((float(B.sample(k) * B.const(TWO_PI)) + B.arg(y, x)) * float(inv))
        return polar(B, m, B.fix_angle(angle))
    if name == "LogNRC":
        l = lib_ln(B, B.sample(b[0]), B.sample(b[1]))
        k = 1 / B.ln(a[0])
        with mp.workprec(64):
            return B.ext_round(mp.mpf(float(l[0])) * float(k)), B.ext_round(mp.mpf(float(l[1])) * float(k))
    if name == "LogNCR":
        p, q = lib_ln(B, x, y)
        w = B.ln(b[0]) / (p * p + q * q)
        return p * w, -q * w
    if name == "LogNCC":
        return stored_quotient(B, lib_ln(B, B.sample(b[0]), B.sample(b[1])), lib_ln(B, x, y))
    if name == "Abs":
        return B.sqrt(x * x + y * y), 0.0
    if name == "PolarToCart":
        return polar(B, x, y)
    if name == "Expj":
        return B.cos(a[0]), B.sin(a[0])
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
# the double build's Sqr and Pythag rows take double arguments.
DOUBLE_ARGUMENTS = ("Sqr", "Pythag")
# The real parameter that is a double in both builds (the base of PowerRC and LogNRC, the
# exponent of PowerCR, the argument of LogNCR): half the cases give it a value that is not
# a float.
REAL_DOUBLE = {"PowerRC": "A", "LogNRC": "A", "PowerCR": "B", "LogNCR": "B"}


def main():
    rng = random.Random(20261218)
    old = Build("c")
    rows = []
    for name in NAMES:
        for build in (Build("d"), Build("s")):
            kept = {0: 0, 1: 0, 2: 0, 3: 0, "old": 0, "restored": 0, "arg": 0}
            want_arg = build.single and name in ARG_NAMES
            gen = cases(name, rng)
            for _ in range(3000):
                a, b = next(gen)
                if name not in DOUBLE_ARGUMENTS or build.single:
                    real = REAL_DOUBLE.get(name)
                    a0, b0 = a[0], b[0]
                    a = (single(a[0]), single(a[1]))
                    b = (single(b[0]), single(b[1]))
                    # Every other case keeps the digits of its real double parameter.
                    if real == "A" and rng.random() < 0.5:
                        a = (a0, a[1])
                    elif real == "B" and rng.random() < 0.5:
                        b = (b0, b[1])
                if name == "LogNRC" and a[0] == 1:
                    continue
                if a[1] == 0 and name not in ("PowerRC", "LogNRC", "Expj"):
                    continue
                try:
                    w = written(build, name, a, b)
                    was = written(old, name, a, b)
                except Ambiguous:
                    continue
                ore, oim = oracle(name, a, b)
                # Abs gives a double in both builds.
                differs = name != "Abs" and kept["old"] < 3 and old_differs(build, was, w)
                bits = 53 if name == "Abs" else build.bits
                full = part_row_kind(w, (ore, oim), bits, rounded_ok=True)
                if full is None:
                    continue
                # Rows whose expected samples the former choice (for the whole value, over the
                # inner functions' raw written steps) does not give.
                restored = False
                if kept["restored"] < 4 and name != "Abs":
                    try:
                        restored = composed_differs(full, raw_steps(written, build, name, a, b), (ore, oim), bits)
                    except Ambiguous:
                        pass
                # Single-build rows whose written parts the former float angle does not give.
                arg_row = False
                if want_arg and kept["arg"] < 4 and full[0] != 1:
                    try:
                        f = float_arg_steps(build, name, a, b)
                        arg_row = ((full[0] in (0, 2) and float(f[0]) != float(w[0])) or
                                   (full[0] in (0, 3) and float(f[1]) != float(w[1])))
                    except Ambiguous:
                        pass
                kept_row = full if (restored or differs or arg_row) else part_row_kind(w, (ore, oim), bits)
                if kept_row is None:
                    continue
                kind, re, im = kept_row
                if arg_row:
                    kept["arg"] += 1
                elif restored:
                    kept["restored"] += 1
                elif kind == 0 and differs:
                    kept["old"] += 1
                elif kept[kind] >= (6 if kind == 0 else 3):
                    continue
                else:
                    kept[kind] += 1
                rows.append("    {\"%s\", '%s', %d, %r, %r, %r, %r, %r, %r}," %
                            (name, build.name, kind, a[0], a[1], b[0], b[1], re, im))
                if (kept[0] >= 6 and kept[1] >= 3 and kept["old"] >= 3 and kept["restored"] >= 4 and
                        (kept["arg"] >= 4 or not want_arg)):
                    break
            print(name, build.name, kept)
    with open(OUT, "w") as out:
        out.write("// Generated by tools/numeric/math/cplx_power_steps_reference.py (mpmath). Do not edit.\n")
        out.write("// {function, build ('d' double, 's' single), kind (0 written steps, 1 oracle, 2 Re written and Im\n"
                  "// oracle, 3 Re oracle and Im written), A, B, Re, Im}\n\n")
        out.write("const CplxPowerStepsCase CplxPowerStepsReference[] = {\n")
        out.write("\n".join(rows) + "\n};\n")


if __name__ == "__main__":
    main()

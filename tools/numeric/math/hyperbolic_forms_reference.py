#!/usr/bin/python3
"""Reference table for the hyperbolic functions, their inverses, the inverse reciprocal
circular functions and Log10 as the scalar unit forms them.

Writes tests/data/numeric/math/hyperbolic_forms_reference.inc (run from the repository
root with /usr/bin/python3) and prints the figures behind the cancellation band.

Sinh, Cosh, Tanh, Coth, Sech and Csch are formed from e = e^X, the 2^t split of Exp held
in extended precision (64-bit significands): (e - 1/e)/2, (e + 1/e)/2,
(e - 1/e)/(e + 1/e), (e + 1/e)/(e - 1/e), 2e/(e^2 + 1), 2e/(e^2 - 1), each operation
rounded to 64 bits, the result rounded once to the sample type. Log10 is log2(X) times
log10 2 in extended precision. The script follows those steps with mpmath at 64 bits.

ArcSinh, ArcCosh, ArcTanh, ArcCoth, ArcSech, ArcCsch, ArcSin, ArcCos, ArcSec and ArcCsc
are their written forms in extended precision: Ln(X + sqrt(X^2 + 1)),
Ln(X + sqrt(X^2 - 1)), Ln((1 + X)/(1 - X))/2, Ln((X + 1)/(X - 1))/2,
Ln(1/X + sqrt(1/X^2 - 1)), Ln(1/X + sqrt(1/X^2 + 1)), ArcTan2(X, sqrt(1 - X^2)), ArcTan2(sqrt(1 - X^2), X),
ArcTan2(sqrt(1 - 1/X^2), 1/X), ArcTan2(1/X, sqrt(1 - 1/X^2)), outside the bands where
they cancel (printed below for the double build: largest error by binade of the distance
from 0, from |X| = 1, or of |X|; ArcSin, ArcCsc and the sides of ArcCos and ArcSec next to
X = -1 stay within a few units of the last place there and keep their written forms
throughout: tools/numeric/math/arc_written_forms_reference.py). In the single build the forms cancel only next to 0 (ArcSinh,
ArcTanh below 2^-40, ArcCsch of a negative X above -2^-21) and for |X| of 2^40 and more
(ArcCoth, ArcCsch) or X of -2^20 and less (ArcSinh).

The complex Sin, Cos, Sinh, Cosh and Exp are their written products in double arithmetic,
the hyperbolic factors from e = e^x (e^y) as (e + 1/e)/2 and (e - 1/e)/2:
(sin x cosh y, cos x sinh y), (cos x cosh y, -sin x sinh y), (sinh x cos y, cosh x sin y),
(cosh x cos y, sinh x sin y), e^x (cos y, sin y), every operation rounded to a double and
every real function the library's Exp, Sin and Cos (formed in extended precision and rounded
once to a double, as written_rows.Build("d") emulates them; arguments where an extended
value lies next to a rounding boundary of the double are left out). Their
rows keep the arguments where those parts lie within 2 units in the last place of the
correctly rounded ones without being them (tools/numeric/math/cplx_trig_steps_reference.py
has the rows where the written products lose their digits).

Rows: arguments where that value is not the correctly rounded one (mpmath at 50 digits),
so that a form of the C library (nearly always correctly rounded) would not give it; only
values that stay the same double when the 64-bit intermediate moves by 8 units of its
last place are kept (the C library's expm1l and log2l may differ from mpmath's correctly
rounded ones by a unit).

Figures: the largest error of each form, in units of the last place of the sample type,
per binade next to 0. Next to 0, e - 1/e and e^2 - 1 cancel; the band where the forms
cost more than a unit in the last place is |X| < 2^-10 in the double build (Coth and
Csch, which divide by the cancelled value: 2^-9; ArcTanh: 2^-11) and |X| < 2^-40 in the
single build, where the code takes the library's functions
of X itself. Above it they stay within a unit, and the rows below include arguments of the
binades just above the bands.
"""
import math
import os
import random

import mpmath as mp

from written_rows import Ambiguous, Build

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "math",
                   "hyperbolic_forms_reference.inc")

random.seed(20261217)

with mp.workdps(60):
    LOG2E, LN2, LOG10_2 = mp.log(mp.e, 2), mp.log(2), mp.log10(2)


def r64(x):
    with mp.workprec(64):
        return +x


LOG2E64, LN264, LOG10_264 = r64(LOG2E), r64(LN2), r64(LOG10_2)


def exp64(x):
    """e^x by the split of 2^t, each step at 64 bits."""
    with mp.workprec(64):
        t = mp.mpf(x) * LOG2E64
        n = mp.nint(t)
        f = t - n
        return mp.ldexp(mp.expm1(f * LN264) + 1, int(n))


def form(name, e):
    with mp.workprec(64):
        r = 1 / e
        if name == "Sinh":
            return (e - r) / 2
        if name == "Cosh":
            return (e + r) / 2
        if name == "Tanh":
            return (e - r) / (e + r)
        if name == "Coth":
            return (e + r) / (e - r)
        if name == "Sech":
            return 2 * e / (e * e + 1)
        return 2 * e / (e * e - 1)  # Csch


def exact(name, x):
    with mp.workdps(50):
        x = mp.mpf(x)
        return {"Sinh": mp.sinh, "Cosh": mp.cosh, "Tanh": mp.tanh, "Coth": mp.coth, "Sech": mp.sech,
                "Csch": mp.csch, "Log10": mp.log10}[name](x)


def to_prec(v, prec):
    with mp.workprec(prec):
        return +v


def stable(v_of_shift, prec):
    """Whether the result stays the same when the 64-bit intermediate moves by 8 units."""
    return len({to_prec(v_of_shift(k), prec) for k in (-8, 0, 8)}) == 1


def hyperbolic(name, x, prec, shift=0):
    e = exp64(x)
    with mp.workprec(64):
        e = e + shift * mp.ldexp(1, mp.frexp(e)[1] - 64)
    return form(name, e)


def log10_64(x, shift=0):
    with mp.workprec(64):
        l2 = mp.log(mp.mpf(x), 2)
        l2 = l2 + shift * mp.ldexp(1, mp.frexp(l2)[1] - 64)
        return l2 * LOG10_264


def inverse(name, x, shift=0):
    """The written form of an inverse function at 64 bits; shift moves the value handed to
    the last logarithm or angle by that many units of its last place."""
    def moved(v):
        return v + shift * mp.ldexp(1, mp.frexp(v)[1] - 64) if v != 0 else v
    with mp.workprec(64):
        X = mp.mpf(x)
        if name == "ArcSinh":
            return mp.log(moved(X + mp.sqrt(X * X + 1)))
        if name == "ArcCosh":
            return mp.log(moved(X + mp.sqrt(X * X - 1)))
        if name == "ArcTanh":
            return mp.log(moved((1 + X) / (1 - X))) / 2
        if name == "ArcCoth":
            return mp.log(moved((X + 1) / (X - 1))) / 2
        if name in ("ArcSech", "ArcCsch"):
            r = 1 / X
            return mp.log(moved(r + mp.sqrt(r * r + (1 if name == "ArcCsch" else -1))))
        if name in ("ArcSin", "ArcCos"):
            root = moved(mp.sqrt(1 - X * X))
            return mp.atan2(X, root) if name == "ArcSin" else mp.atan2(root, X)
        r = 1 / X
        root = moved(mp.sqrt(1 - r * r))
        return mp.atan2(root, r) if name == "ArcSec" else mp.atan2(r, root)


def inverse_exact(name, x):
    with mp.workdps(50):
        return {"ArcSinh": mp.asinh, "ArcCosh": mp.acosh, "ArcTanh": mp.atanh, "ArcSin": mp.asin,
                "ArcCos": mp.acos, "ArcSec": mp.asec, "ArcCsc": mp.acsc, "ArcCoth": mp.acoth,
                "ArcSech": mp.asech, "ArcCsch": mp.acsch}[name](mp.mpf(x))


def inverse_band_figures():
    """Largest error of the written forms of the double build next to their bands."""
    cases = [("ArcSinh", "X = 2^-k", lambda k, u: u * 2.0 ** -k, range(6, 14)),
             ("ArcSinh", "X = -2^k", lambda k, u: -u * 2.0 ** k, range(2, 9)),
             ("ArcTanh", "X = 2^-k", lambda k, u: u * 2.0 ** -k, range(6, 14)),
             ("ArcCosh", "X = 1 + 2^-k", lambda k, u: 1 + u * 2.0 ** -k, range(9, 17)),
             ("ArcSin", "X = 1 - 2^-k", lambda k, u: 1 - u * 2.0 ** -k, range(24, 32)),
             ("ArcCos", "X = 1 - 2^-k", lambda k, u: 1 - u * 2.0 ** -k, range(10, 18)),
             ("ArcCos", "X = -1 + 2^-k", lambda k, u: -1 + u * 2.0 ** -k, range(25, 33)),
             ("ArcSec", "X = 1 + 2^-k", lambda k, u: 1 + u * 2.0 ** -k, range(9, 17)),
             ("ArcSec", "X = -1 - 2^-k", lambda k, u: -1 - u * 2.0 ** -k, range(23, 31)),
             ("ArcCsc", "X = 1 + 2^-k", lambda k, u: 1 + u * 2.0 ** -k, range(21, 29)),
             ("ArcCoth", "X = 2^k", lambda k, u: u * 2.0 ** k, range(8, 15)),
             ("ArcCoth", "X = -2^k", lambda k, u: -u * 2.0 ** k, range(8, 15)),
             ("ArcSech", "X = 1 - 2^-k", lambda k, u: 1 - u * 2.0 ** -k, range(8, 15)),
             ("ArcCsch", "X = 2^k", lambda k, u: u * 2.0 ** k, range(6, 13)),
             ("ArcCsch", "X = -2^k", lambda k, u: -u * 2.0 ** k, range(6, 13)),
             ("ArcCsch", "X = -2^-k", lambda k, u: -u * 2.0 ** -k, range(3, 10))]
    for name, label, arg, ks in cases:
        worst = []
        for k in ks:
            w = 0.0
            for _ in range(80):
                x = arg(k, random.uniform(1, 2))
                v, ex = to_prec(inverse(name, x), 53), inverse_exact(name, x)
                w = max(w, float(abs(v - ex) / mp.ldexp(1, mp.frexp(ex)[1] - 53)))
            worst.append("k=%d: %.2f" % (k, w))
        print("double build, %s, %s, largest error in units of the last place: %s" % (name, label, ", ".join(worst)))


def band_figures():
    for prec, top in ((53, 14), (24, 44)):
        for name in ("Sinh", "Tanh", "Coth", "Csch"):
            worst = []
            for k in range(1, top):
                w = 0.0
                for _ in range(150):
                    x = float(to_prec(mp.mpf(random.uniform(1, 2)) * mp.mpf(2) ** -k, prec))
                    v, ex = to_prec(hyperbolic(name, x, prec), prec), exact(name, x)
                    w = max(w, float(abs(v - ex) / mp.ldexp(1, mp.frexp(ex)[1] - prec)))
                worst.append("2^-%d: %.2f" % (k, w))
            print("%s build, %s, largest error in units of the last place by binade [2^-k, 2^-k+1):"
                  % ("double" if prec == 53 else "single", name))
            print("   " + ", ".join(worst))


RANGES = [
    ("Sinh", lambda: random.uniform(2.0 ** -10, 2.0 ** -9) * random.choice((1, -1))),
    ("Tanh", lambda: random.uniform(2.0 ** -10, 2.0 ** -9) * random.choice((1, -1))),
    ("Sinh", lambda: random.uniform(2.0 ** -9, 1) * random.choice((1, -1))),
    ("Sinh", lambda: random.uniform(1, 700) * random.choice((1, -1))),
    ("Cosh", lambda: random.uniform(-700, 700)),
    ("Cosh", lambda: random.uniform(-1, 1)),
    ("Tanh", lambda: random.uniform(2.0 ** -9, 20) * random.choice((1, -1))),
    ("Coth", lambda: random.uniform(2.0 ** -9, 20) * random.choice((1, -1))),
    ("Sech", lambda: random.uniform(-700, 700)),
    ("Csch", lambda: random.uniform(2.0 ** -9, 700) * random.choice((1, -1))),
    ("Log10", lambda: mp.e ** random.uniform(-700, 700)),
]

# Outside the bands the code keeps for the double build.
INVERSE_RANGES = [
    ("ArcSinh", lambda: random.uniform(2.0 ** -10, 2.0 ** -9) * random.choice((1, -1))),
    ("ArcTanh", lambda: random.uniform(2.0 ** -11, 2.0 ** -9) * random.choice((1, -1))),
    ("ArcSinh", lambda: random.uniform(2.0 ** -9, 1e6)),
    ("ArcSinh", lambda: -random.uniform(2.0 ** -9, 31)),
    ("ArcCosh", lambda: 1 + 10 ** random.uniform(-3.5, 6)),
    ("ArcTanh", lambda: random.uniform(2.0 ** -9, 0.999) * random.choice((1, -1))),
    ("ArcSin", lambda: random.uniform(-0.999, 0.999)),
    ("ArcCos", lambda: random.uniform(-0.999, 0.999)),
    ("ArcSec", lambda: (1 + 10 ** random.uniform(-3.5, 6)) * random.choice((1, -1))),
    ("ArcCsc", lambda: (1 + 10 ** random.uniform(-7, 6)) * random.choice((1, -1))),
    ("ArcCoth", lambda: (1 + 10 ** random.uniform(-6, 3.5)) * random.choice((1, -1))),
    ("ArcSech", lambda: 1 - 10 ** random.uniform(-3.2, -0.001)),
    ("ArcCsch", lambda: 10 ** random.uniform(-6, 3)),
    ("ArcCsch", lambda: -(10 ** random.uniform(-1.8, 3))),
]


def rows(count, keep):
    out = []
    for name, draw in RANGES:
        kept = differs = 0
        for _ in range(count):
            x = float(draw())
            if name == "Log10":
                v = log10_64(x)
                ok = stable(lambda k: log10_64(x, k), 53)
            else:
                v = hyperbolic(name, x, 53)
                ok = stable(lambda k: hyperbolic(name, x, 53, k), 53)
            d, ex = float(v), float(exact(name, x))
            differs += d != ex
            if d != ex and ok and kept < keep:
                out.append((name, x, d, ex))
                kept += 1
        print("%-5s: the form is not correctly rounded for %.3f %% of %d arguments" % (name, 100.0 * differs / count, count))
    for name, draw in INVERSE_RANGES:
        kept = differs = 0
        for _ in range(count):
            x = float(draw())
            v = inverse(name, x)
            ok = stable(lambda k: inverse(name, x, k), 53)
            d, ex = float(v), float(inverse_exact(name, x))
            differs += d != ex
            if d != ex and ok and kept < keep:
                out.append((name, x, d, ex))
                kept += 1
        print("%-7s: the form is not correctly rounded for %.3f %% of %d arguments" % (name, 100.0 * differs / count, count))
    return out


def complex_parts(name, x, y):
    """The two parts as written, in double arithmetic with the library's real functions."""
    B = Build("d")
    x, y = B.sample(x), B.sample(y)
    t = y if name in ("Sin", "Cos") else x
    e = B.exp(t)
    ch, sh = (e + 1 / e) / 2, (e - 1 / e) / 2
    if name == "Sin":
        v = B.sin(x) * ch, B.cos(x) * sh
    elif name == "Cos":
        v = B.cos(x) * ch, -B.sin(x) * sh
    elif name == "Sinh":
        v = sh * B.cos(y), ch * B.sin(y)
    elif name == "Cosh":
        v = ch * B.cos(y), sh * B.sin(y)
    else:
        v = e * B.cos(y), e * B.sin(y)  # Exp
    return float(v[0]), float(v[1])


def complex_exact(name, x, y):
    with mp.workdps(50):
        z = mp.mpc(x, y)
        v = {"Sin": mp.sin, "Cos": mp.cos, "Sinh": mp.sinh, "Cosh": mp.cosh, "Exp": mp.exp}[name](z)
        return v.real, v.imag


def within_two_units(d, exact):
    """Whether the double d lies within 2 units in the last place of exact's double."""
    with mp.workdps(50):
        return abs(mp.mpf(d) - exact) <= 2 * math.ulp(float(exact))


def complex_rows(count, keep):
    out = []
    for name in ("Sin", "Cos", "Sinh", "Cosh", "Exp"):
        kept = differs = 0
        for _ in range(count):
            small, large = random.uniform(-3, 3), random.uniform(0.5, 300) * random.choice((1, -1))
            x, y = (small, large) if name in ("Sin", "Cos") else (large, small)
            try:
                d = complex_parts(name, x, y)
            except Ambiguous:
                continue
            exact = complex_exact(name, x, y)
            ok = within_two_units(d[0], exact[0]) and within_two_units(d[1], exact[1])
            ex = (float(exact[0]), float(exact[1]))
            differs += d != ex
            if d != ex and ok and kept < keep:
                out.append((name, x, y, d[0], d[1], ex[0], ex[1]))
                kept += 1
        print("complex %-4s: a part is not correctly rounded for %.2f %% of %d arguments" % (name, 100.0 * differs / count, count))
    return out


def main():
    band_figures()
    inverse_band_figures()
    table = rows(4000, 6)
    with open(OUT, "w") as f:
        f.write("// Generated by tools/numeric/math/hyperbolic_forms_reference.py (mpmath). Do not edit.\n\n")
        f.write("// {function, X, value of the form in extended precision, correctly rounded value}\n")
        f.write("const HyperbolicFormCase HyperbolicFormReference[] = {\n")
        for name, x, v, ex in table:
            f.write("    {\"%s\", %r, %r, %r},\n" % (name, x, v, ex))
        f.write("};\n\n")
        f.write("// {function, x, y, the two parts of the form, the two correctly rounded parts}\n")
        f.write("const ComplexFormCase ComplexFormReference[] = {\n")
        for name, x, y, a, b, ea, eb in complex_rows(1500, 5):
            f.write("    {\"%s\", %r, %r, %r, %r, %r, %r},\n" % (name, x, y, a, b, ea, eb))
        f.write("};\n")


if __name__ == "__main__":
    main()

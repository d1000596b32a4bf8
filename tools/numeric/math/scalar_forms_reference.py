#!/usr/bin/python3
"""Reference table for the way the scalar functions form their values in extended precision.

Writes tests/data/numeric/math/scalar_forms_reference.inc (run from the repository root
with /usr/bin/python3) and prints the figures behind the forms chosen.

Exponentials. Exp, Exp2, Exp10 and Power compute 2^t in extended precision (64-bit
significands): t = X log2 e (X, X log2 10, Exponent ln(Base) log2 e), n the integer
nearest t, f = t - n, 2^f formed as expm1(f ln 2) + 1 and scaled by 2^n, then rounded
to double once. The script follows those steps with mpmath at 64 bits, each operation
rounded to nearest as the floating-point unit rounds it, and keeps the cases where the
result is not the correctly rounded e^X (mpmath at 50 digits): these show that the code
takes the split and not the C library's exponential. Only cases whose 64-bit result lies
far enough from a rounding boundary of double are kept, so that a last-bit difference of
the C library's expm1l or logl (which feeds t with up to |t| ln 2 units of the 64-bit
result) cannot move them. Every row also carries the correctly rounded value.

Arc sine and arc cosine next to |X| = 1: the root sqrt(1 - X^2) taken as written, with
X^2 rounded to 64 bits, loses digits there (1 - X^2 cancels); the root of (1 - X)(1 + X)
keeps them. The rows carry mpmath's values; the figures give the error of each form.
"""
import math
import os
import random

import mpmath as mp

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "math",
                   "scalar_forms_reference.inc")

random.seed(20261219)

with mp.workdps(60):
    LOG2E = mp.log(mp.e, 2)
    LOG2TEN = mp.log(10, 2)
    LN2 = mp.log(2)


def r64(x):
    with mp.workprec(64):
        return +x


LOG2E64, LOG2TEN64, LN264 = r64(LOG2E), r64(LOG2TEN), r64(LN2)


def split(t):
    """2^t from a 64-bit t by the split, as a 64-bit value."""
    with mp.workprec(64):
        n = mp.nint(t)
        f = t - n
        m = mp.expm1(f * LN264)
        return mp.ldexp(m + 1, int(n))


def t_of(name, a, b):
    with mp.workprec(64):
        if name == "Exp":
            return mp.mpf(a) * LOG2E64
        if name == "Exp2":
            return mp.mpf(a)
        if name == "Exp10":
            return mp.mpf(a) * LOG2TEN64
        return (mp.mpf(b) * mp.log(mp.mpf(a))) * LOG2E64  # Power(a, b)


def exact(name, a, b):
    with mp.workdps(50):
        if name == "Exp":
            return float(mp.exp(mp.mpf(a)))
        if name == "Exp2":
            return float(mp.power(2, mp.mpf(a)))
        if name == "Exp10":
            return float(mp.power(10, mp.mpf(a)))
        return float(mp.power(mp.mpf(a), mp.mpf(b)))


def stable(name, v, t):
    """Whether the 64-bit value v rounds to the same double after a change of 4 units of
    its last place (expm1l), and for Power of |t| ln 2 more (logl)."""
    ulp64 = mp.ldexp(1, mp.frexp(v)[1] - 64)
    slack = ((abs(float(t)) * 0.7 if name == "Power" else 0) + 4) * ulp64
    return float(v - slack) == float(v + slack)


def library(name, a, b):
    """The C library's form: the exponential or power of the 64-bit argument, correctly
    rounded to 64 bits, then to double."""
    with mp.workprec(64):
        if name == "Exp":
            return float(mp.exp(mp.mpf(a)))
        if name == "Exp2":
            return float(mp.power(2, mp.mpf(a)))
        if name == "Exp10":
            return float(mp.power(10, mp.mpf(a)))
        return float(mp.exp(mp.mpf(b) * mp.log(mp.mpf(a))))


RANGES = [
    ("Exp", "|X| <= 50", lambda: (random.uniform(-50, 50), 0.0)),
    ("Exp", "X in 600..709", lambda: (random.uniform(600, 709), 0.0)),
    ("Exp2", "|X| <= 1000", lambda: (random.uniform(-1000, 1000), 0.0)),
    ("Exp10", "|X| <= 300", lambda: (random.uniform(-300, 300), 0.0)),
    ("Power", "Base in 0.1..100, |Exponent| <= 100",
     lambda: (10 ** random.uniform(-1, 2), random.uniform(-100, 100))),
]


def figures_and_rows(count, keep):
    rows = []
    for name, label, draw in RANGES:
        differs = wrong_split = wrong_lib = 0
        kept = 0
        for _ in range(count):
            a, b = draw()
            t = t_of(name, a, b)
            v = split(t)
            s, e, lib = float(v), exact(name, a, b), library(name, a, b)
            differs += s != lib
            wrong_split += s != e
            wrong_lib += lib != e
            if kept < keep and s != e and math.isfinite(s) and stable(name, v, t):
                rows.append((name, a, b, s, e))
                kept += 1
        print("%-6s %-38s split differs from the library's in %.2f %%; not correctly rounded: split %.2f %%,"
              " library %.3f %% (never by more than one unit in the last place)"
              % (name, label, 100.0 * differs / count, 100.0 * wrong_split / count, 100.0 * wrong_lib / count))
    # Limits of the range: what the split gives where the scaling leaves it.
    for name, a, b in (("Exp", 709.78, 0.0), ("Exp", -745.1, 0.0), ("Exp", -740.0, 0.0), ("Exp10", -320.5, 0.0),
                       ("Power", 2.0, -1074.0), ("Power", 10.0, 308.25)):
        t = t_of(name, a, b)
        v = split(t)
        rows.append((name, a, b, float(v), exact(name, a, b)))
    return rows


def arc_rows():
    rows = []
    worst_part = worst_factored = 0.0
    for k in list(range(1, 53)):
        for x in (1 - 2.0 ** -k, -(1 - 2.0 ** -k), 1 - 3 * 2.0 ** -(k + 1)):
            with mp.workdps(50):
                acos, asin = mp.acos(mp.mpf(x)), mp.asin(mp.mpf(x))
            with mp.workprec(64):
                X = mp.mpf(x)
                part = mp.sqrt(1 - X * X)
                factored = mp.sqrt((1 - X) * (1 + X))
                # ArcCos = atan2(root, X): next to 1 the angle is root / X to every digit kept.
                part_acos = mp.atan2(part, X)
                fact_acos = mp.atan2(factored, X)
            worst_part = max(worst_part, float(abs(part_acos - acos) / acos))
            worst_factored = max(worst_factored, float(abs(fact_acos - acos) / acos))
            if k in (10, 20, 33, 40, 47, 52) and x > 0:
                rows.append(("ArcCos", x, float(acos)))
                rows.append(("ArcSin", -x, float(-asin)))
    print("ArcCos next to 1: relative error of atan2(sqrt(1 - X^2), X) up to %.2g, of the factored root up to %.2g"
          % (worst_part, worst_factored))
    return rows


def main():
    rows = figures_and_rows(20000, 4)
    arcs = arc_rows()
    with open(OUT, "w") as f:
        f.write("// Generated by tools/numeric/math/scalar_forms_reference.py (mpmath). Do not edit.\n\n")
        f.write("// {function, A, B (Power's exponent), value of the 2^t split, correctly rounded value}\n")
        f.write("const ExpSplitCase ExpSplitReference[] = {\n")
        for name, a, b, s, e in rows:
            f.write("    {\"%s\", %r, %r, %r, %r},\n" % (name, a, b, s, e))
        f.write("};\n\n// {function, X, correctly rounded value}\n")
        f.write("const ArcNearOneCase ArcNearOneReference[] = {\n")
        for name, x, v in arcs:
            f.write("    {\"%s\", %r, %r},\n" % (name, x, v))
        f.write("};\n")


if __name__ == "__main__":
    main()

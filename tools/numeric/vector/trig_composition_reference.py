#!/usr/bin/python3
"""Reference table for the complex Sin, Cos, Tan, Cot, Sec, Csc and their hyperbolic twins.

Writes tests/data/numeric/vector/trig_composition_reference.inc (run from the repository
root with /usr/bin/python3).

For complex data these members are compositions of whole-vector steps: sin and cos of
one part, the sinh/cosh step of the other (E = e^b, R = 1/E, sinh = (E - R)*0.5,
cosh = (E + R)*0.5), their products; for the tangents the steps of 2a and 2b and the
quotient by d = cos 2a + cosh 2b through 1/d; for the reciprocal members the complex
reciprocal of the Tan, Cos, Sin (Tanh, Cosh, Sinh) composition. The script runs these steps
in IEEE double, operation by operation, with the C library's sin, cos and exp (Python's
math module calls them) and Python's complex division for the reciprocal, and measures the
result against mpmath's value at the same point (units in the last place of the larger
part). Where that error is large (the sinh/cosh step cancels for small |b|, overflows for
large |b|, INF*0 gives NaN parts) the members keep a guarded element formula.

The inverse members follow their compositions too: ArcSin's steps (A = sqrt((x + 1)^2 + y^2)/2,
B = sqrt((x - 1)^2 + y^2)/2, alpha = A + B, beta = A - B, arcsin beta + i*s*ln(alpha +
sqrt(alpha^2 - 1)), s the sign of y - i*x), ArcTan's (0.5*atan2(2x, 1 - p) +
i*0.25*ln((1 + p + 2y)/(1 + p - 2y)), p = x^2 + y^2), and the others from these through
pi/2 - w, i*z, -i*w and the complex reciprocal. Their rows take points off the branch cuts
and mpmath's values of the same definitions (arcosh z = i*(pi/2 - arcsin z)).

Each row: member, x, y (exact in single precision), mpmath's re and im, the composition's
error in ulps of each part (double, the C library's functions; the larger, -1 for NaN/INF), true when only the
double build holds the value.
"""
import math
import os

import mpmath as mp

mp.mp.dps = 40
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "vector",
                   "trig_composition_reference.inc")

CIRCULAR = ["Sin", "Cos", "Tan", "Cot", "Sec", "Csc"]
HYPERBOLIC = ["Sinh", "Cosh", "Tanh", "Coth", "Sech", "Csch"]
MP = {"Sin": mp.sin, "Cos": mp.cos, "Tan": mp.tan, "Cot": mp.cot, "Sec": mp.sec, "Csc": mp.csc,
      "Sinh": mp.sinh, "Cosh": mp.cosh, "Tanh": mp.tanh, "Coth": mp.coth, "Sech": mp.sech, "Csch": mp.csch}

# The circular part a and the hyperbolic part b (a = x, b = y for the circular members,
# a = y, b = x for the hyperbolic ones).
A_PARTS = [0.3125, 1.1875, 2.5, -4.0, 1.5703125, 3.140625]
B_PARTS = [2.0 ** -30, 0.0009765625, 0.015625, 0.6875, -1.3125, 3.0, 12.5, -25.0, 300.0, -720.0]
FLT_MAX = 3.4028234663852886e38


def exp(v):
    try:
        return math.exp(v)
    except OverflowError:
        return math.inf


def step(b):
    e = exp(b)
    r = 1.0 / e if e != 0 else math.inf
    return (e - r) * 0.5, (e + r) * 0.5


def mul(p, q):
    # IEEE product with INF*0 = NaN
    return p * q


def recip(z):
    try:
        return 1 / z
    except (ZeroDivisionError, OverflowError):
        return complex(math.nan, math.nan)


def composed(name, a, b):
    circ = name in CIRCULAR
    base = name if circ else name
    if name in ("Tan", "Cot", "Tanh", "Coth"):
        s, c = math.sin(a * 2), math.cos(a * 2)
        sh, ch = step(b * 2)
        d = c + ch
        inv = 1.0 / d if d != 0 else math.inf
        q = (mul(s, inv), mul(sh, inv))
        w = complex(q[0], q[1]) if circ else complex(q[1], q[0])
        return recip(w) if name in ("Cot", "Coth") else w
    s, c = math.sin(a), math.cos(a)
    sh, ch = step(b)
    table = {"Sin": (s * ch, c * sh), "Cos": (c * ch, -s * sh), "Sinh": (sh * c, ch * s), "Cosh": (ch * c, sh * s)}
    inner = {"Sec": "Cos", "Csc": "Sin", "Sech": "Cosh", "Csch": "Sinh"}.get(base, base)
    w = complex(*table[inner])
    return recip(w) if base in ("Sec", "Csc", "Sech", "Csch") else w


def ulps(got, want):
    """The larger of the two parts' errors, each in units in the last place of its own value."""
    if not all(math.isfinite(v) for v in (got.real, got.imag)):
        return -1
    worst = 0
    for g, w in ((got.real, want.real), (got.imag, want.imag)):
        u = math.ulp(w) if w != 0 else 5e-324
        worst = max(worst, min(abs(g - w) / u, 2**31 - 1))
    return int(worst)


ARCS = {
    "ArcSin": lambda z: mp.asin(z), "ArcCos": lambda z: mp.acos(z), "ArcTan": lambda z: mp.atan(z),
    "ArcCot": lambda z: mp.atan(1 / z), "ArcSec": lambda z: mp.acos(1 / z), "ArcCsc": lambda z: mp.asin(1 / z),
    "ArcSinh": lambda z: -1j * mp.asin(1j * z), "ArcCosh": lambda z: 1j * mp.acos(z),
    "ArcTanh": lambda z: -1j * mp.atan(1j * z), "ArcCoth": lambda z: -1j * mp.atan(1j / z),
    "ArcSech": lambda z: 1j * mp.acos(1 / z), "ArcCsch": lambda z: -1j * mp.asin(1j / z),
}
ARC_RE = [0.3125, -0.75, 1.0625, -2.5, 40.0, 0.0009765625]
ARC_IM = [0.0009765625, -0.5, 1.25, -3.0, 2.0 ** -30, 65536.0]


def sign(v):
    return 1.0 if v > 0 else (-1.0 if v < 0 else 0.0)


def arcsin_steps(w):
    x, y = w.real, w.imag
    p = x * x + y * y
    t = x * 2
    q = p + 1
    a = math.sqrt(q + t) * 0.5
    b = math.sqrt(q - t) * 0.5
    alpha, beta = a + b, a - b
    beta = math.asin(beta) if abs(beta) <= 1 else math.nan
    c = alpha
    alpha = alpha * alpha - 1
    alpha = math.sqrt(alpha) if alpha >= 0 else math.nan
    alpha = math.log(alpha + c)
    s = sign(y) if y != 0 else -sign(x)
    return complex(beta, alpha * s)


def arctan_steps(w):
    x, y = w.real, w.imag
    p = x * x + y * y
    u, v = p + 1, 1 - p
    re = math.atan2(x * 2, v) * 0.5
    q = (u + y * 2) / (u - y * 2)
    return complex(re, 0.25 * math.log(q) if q > 0 else math.nan)


def arc_composed(name, z):
    i = 1j
    half_pi = math.pi / 2
    pre = {"ArcSinh": lambda v: v * i, "ArcTanh": lambda v: v * i, "ArcCot": recip, "ArcSec": recip,
           "ArcCsc": recip, "ArcSech": recip, "ArcCoth": lambda v: recip(v) * i, "ArcCsch": lambda v: recip(v) * i}
    base = arctan_steps if name in ("ArcTan", "ArcTanh", "ArcCot", "ArcCoth") else arcsin_steps
    w = base(pre.get(name, lambda v: v)(z))
    if name in ("ArcCos", "ArcSec", "ArcCosh", "ArcSech"):
        w = complex(half_pi - w.real, 0 - w.imag)
    if name in ("ArcCosh", "ArcSech"):
        w = complex(-w.imag, w.real)
    if name in ("ArcSinh", "ArcTanh", "ArcCoth", "ArcCsch"):
        w = complex(w.imag, -w.real)
    return w


def main():
    rows = []
    for name in CIRCULAR + HYPERBOLIC:
        for a in A_PARTS:
            for b in B_PARTS:
                x, y = (a, b) if name in CIRCULAR else (b, a)
                v = MP[name](mp.mpc(x, y))
                re, im = float(mp.re(v)), float(mp.im(v))
                if not (math.isfinite(re) and math.isfinite(im)):
                    continue
                want = complex(re, im)
                err = ulps(composed(name, a, b), want)
                double_only = max(abs(re), abs(im)) > FLT_MAX or 0 < min(abs(re), abs(im)) < 1.2e-38
                rows.append(f'    {{"{name}", {x!r}, {y!r}, {re!r}, {im!r}, {err}, {"true" if double_only else "false"}}},')
    for name in ARCS:
        for x in ARC_RE:
            for y in ARC_IM:
                v = ARCS[name](mp.mpc(x, y))
                re, im = float(mp.re(v)), float(mp.im(v))
                try:
                    err = ulps(arc_composed(name, complex(x, y)), complex(re, im))
                except (ValueError, OverflowError, ZeroDivisionError):
                    err = -1
                double_only = 0 < min(abs(re), abs(im)) < 1.2e-38
                rows.append(f'    {{"{name}", {x!r}, {y!r}, {re!r}, {im!r}, {err}, {"true" if double_only else "false"}}},')
    with open(OUT, "w") as f:
        f.write("// Generated by tools/numeric/vector/trig_composition_reference.py (mpmath). Do not edit.\n")
        f.write("// {member, x, y, re, im, the composition's error in double ulps (-1: NaN/INF), double only}\n\n")
        f.write("const TrigCompositionCase TrigCompositionReference[] = {\n")
        f.write("\n".join(rows))
        f.write("\n};\n")
    print(len(rows), "rows")


if __name__ == "__main__":
    main()

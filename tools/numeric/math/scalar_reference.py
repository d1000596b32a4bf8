#!/usr/bin/python3
"""Reference table for the real and complex scalar functions.

Writes tests/data/numeric/math/scalar_reference.inc (run from the repository root with
/usr/bin/python3). Values are computed with mpmath at 40 digits and rounded to
double; every value is also checked against numpy / scipy.special where they have
the function, and the script stops if the two oracles disagree by more than 1e-13.

Every argument is a float32 value, so the single-precision build sees exactly the
same arguments as the double-precision build. Complex arguments lie off the real
and imaginary axes, away from every branch cut; where a function is defined by a
composition (ArcCosh = i ArcCos(z), ArcSech = -i ArcCos(1/z), ...) the reference
is that composition of principal functions.
"""
import os
import random

import mpmath as mp
import numpy as np
import scipy.special as sp

mp.mp.dps = 40
random.seed(20240611)

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "math", "scalar_reference.inc")


def f32(x):
    return float(np.float32(x))


def d(v):
    """mpmath real -> double literal."""
    v = float(v)
    if v != v:
        return "NaN"
    if v in (float("inf"), float("-inf")):
        return "INFINITY" if v > 0 else "-INFINITY"
    return repr(v)


def check(name, ref, other, tol=1e-13):
    ref = complex(ref)
    other = complex(other)
    scale = abs(ref)
    if scale == 0 or not np.isfinite(scale):
        return
    if abs(ref - other) > tol * scale:
        raise SystemExit(f"oracles disagree for {name}: mpmath {ref}, numpy/scipy {other}")


# Arguments at which numpy's double arithmetic (arccos(1/x), arccosh(1/x)) is itself
# ill-conditioned: there mpmath alone is the reference.
NO_CROSS_CHECK = {("ArcSec", f32(1 + 2**-20))}


def uniform(lo, hi, n):
    return [f32(random.uniform(lo, hi)) for _ in range(n)]


# ---------------------------------------------------------------------------
# Real functions of the sample type: name, mpmath function, numpy function, arguments

real1 = [
    ("Sin", mp.sin, np.sin, uniform(-10, 10, 6) + [f32(np.pi), 1e-3]),
    ("Cos", mp.cos, np.cos, uniform(-10, 10, 6) + [f32(np.pi / 2)]),
    ("Tan", mp.tan, np.tan, uniform(-1.5, 1.5, 6)),
    ("Cot", mp.cot, lambda x: 1 / np.tan(x), uniform(0.05, 3, 4) + uniform(-3, -0.05, 2)),
    ("Sec", mp.sec, lambda x: 1 / np.cos(x), uniform(-1.5, 1.5, 5)),
    ("Csc", mp.csc, lambda x: 1 / np.sin(x), uniform(0.05, 3, 5)),
    ("ArcSin", mp.asin, np.arcsin, uniform(-1, 1, 6) + [1.0, -1.0, f32(1 - 2**-20)]),
    ("ArcCos", mp.acos, np.arccos, uniform(-1, 1, 6) + [1.0, -1.0, f32(1 - 2**-20)]),
    ("ArcTan", mp.atan, np.arctan, uniform(-50, 50, 5)),
    ("ArcCot", lambda x: mp.pi / 2 - mp.atan(x), lambda x: np.arctan2(1, x), uniform(-50, 50, 5)),
    ("ArcSec", lambda x: mp.acos(1 / x), lambda x: np.arccos(1 / x), uniform(1, 20, 3) + uniform(-20, -1, 3) + [f32(1 + 2**-20)]),
    ("ArcCsc", lambda x: mp.asin(1 / x), lambda x: np.arcsin(1 / x), uniform(1, 20, 3) + uniform(-20, -1, 3)),
    ("Sinh", mp.sinh, np.sinh, uniform(-20, 20, 5) + [1e-4, 80.0]),
    ("Cosh", mp.cosh, np.cosh, uniform(-20, 20, 5) + [-80.0]),
    ("Tanh", mp.tanh, np.tanh, uniform(-20, 20, 5) + [1e-4]),
    ("Coth", mp.coth, lambda x: 1 / np.tanh(x), uniform(-20, 20, 5) + [1e-3]),
    ("Sech", mp.sech, lambda x: 1 / np.cosh(x), uniform(-20, 20, 5)),
    ("Csch", mp.csch, lambda x: 1 / np.sinh(x), uniform(-20, 20, 5) + [1e-3]),
    ("ArcSinh", mp.asinh, np.arcsinh, uniform(-100, 100, 5) + [1e-5, -1e30, 1e30]),
    ("ArcCosh", mp.acosh, np.arccosh, uniform(1, 100, 5) + [f32(1 + 2**-20), 1e30]),
    ("ArcTanh", mp.atanh, np.arctanh, uniform(-1, 1, 5) + [1e-5]),
    ("ArcCoth", lambda x: mp.atanh(1 / x), lambda x: np.arctanh(1 / x), uniform(1.01, 50, 3) + uniform(-50, -1.01, 3)),
    ("ArcSech", lambda x: mp.acosh(1 / x), lambda x: np.arccosh(1 / x), uniform(0.01, 1, 5)),
    ("ArcCsch", lambda x: mp.asinh(1 / x), lambda x: np.arcsinh(1 / x), uniform(-50, 50, 5) + [-1e-20]),
    ("Exp", mp.exp, np.exp, uniform(-80, 80, 6) + [1e-6]),
    ("Exp2", lambda x: mp.power(2, x), np.exp2, uniform(-120, 120, 5) + [0.5]),
    ("Exp10", lambda x: mp.power(10, x), lambda x: np.power(10.0, x), uniform(-35, 35, 5) + [-0.5]),
    ("Ln", mp.log, np.log, uniform(0, 1e3, 4) + [1e-30, f32(1 + 2**-20), 3e38]),
    ("Log2", mp.log2 if hasattr(mp, "log2") else (lambda x: mp.log(x, 2)), np.log2, uniform(0, 1e3, 4) + [1e-30, 1024.0]),
    ("Log10", mp.log10, np.log10, uniform(0, 1e3, 4) + [1e-30, 1000.0]),
    ("DegToRad", lambda x: x * mp.pi / 180, np.deg2rad, uniform(-720, 720, 4)),
    ("RadToDeg", lambda x: x * 180 / mp.pi, np.rad2deg, uniform(-10, 10, 4)),
]

# Real functions of two sample-type arguments.
real2 = [
    ("ArcTan2", mp.atan2, np.arctan2, [(f32(random.uniform(-5, 5)), f32(random.uniform(-5, 5))) for _ in range(8)]),
    ("Pythag", lambda a, b: mp.sqrt(a * a + b * b), np.hypot, [(3.0, 4.0), (1e-30, 3e-30), (1e30, -2e30), (-7.25, 0.5)]),
    ("LogN", lambda b, x: mp.log(x) / mp.log(b), lambda b, x: np.log(x) / np.log(b), [(2.0, 1024.0), (10.0, 5.5), (0.5, 7.25), (3.0, 1e-20)]),
    ("Rem", lambda a, b: a - b * int(a / b), np.fmod, [(-7.0, 3.0), (7.0, -3.0), (7.5, 2.0), (1e10, 0.75), (-123.375, 10.0)]),
]

# The gamma family and the powers take double arguments in both builds.
double1 = [
    ("Gamma", mp.gamma, sp.gamma,
     uniform(0.05, 13, 8) + uniform(13, 171, 6) + uniform(-13, -0.05, 6) + uniform(-170, -13, 4)
     + [0.03125, -0.03125, 0.0300293, -0.0300293, 2.0, 1024.5, 1023.5]),
    ("LnGamma", lambda x: mp.re(mp.loggamma(x)), sp.gammaln,
     uniform(0.05, 13, 8) + uniform(13, 34, 3) + uniform(34, 1e6, 4) + uniform(-34, -0.05, 6)
     + uniform(-1e4, -34, 4) + [1e-20, 1e11, 1e300, 2.5, 2.25]),
]
double2 = [
    ("Power", mp.power, np.power, [(2.0, 0.5), (10.0, -3.5), (0.5, 100.0), (1.0009765625, 7000.0), (123.25, 1.5), (7.0, 0.0)]),
    ("IntPower", lambda x, n: mp.power(x, int(n)), lambda x, n: np.power(x, n), [(2.0, -3.0), (1.5, 31.0), (-1.25, 7.0), (0.75, -10.0), (3.0, 40.0)]),
]

# ---------------------------------------------------------------------------
# Complex functions


def off_axis(lo, hi, n):
    pts = []
    while len(pts) < n:
        x, y = f32(random.uniform(lo, hi)), f32(random.uniform(lo, hi))
        if abs(x) > 0.1 and abs(y) > 0.1:
            pts.append((x, y))
    return pts


def mpc(p):
    return mp.mpc(p[0], p[1])


I = mp.mpc(0, 1)
std = off_axis(-3, 3, 6)
cplx1 = [
    ("Sqrt", mp.sqrt, np.sqrt, std + [(1e-3, 2e-3), (-1e5, 3.0)]),
    ("Ln", mp.log, np.log, std + [(1.0009765625, 0.0009765625)]),
    ("Log10", mp.log10, np.log10, std),
    ("Log2", lambda z: mp.log(z) / mp.log(2), np.log2, std),
    ("Exp", mp.exp, np.exp, std + [(20.5, -3.25)]),
    ("Exp2", lambda z: mp.exp(z * mp.log(2)), lambda z: np.exp(z * np.log(2)), std),
    ("Exp10", lambda z: mp.exp(z * mp.log(10)), lambda z: np.exp(z * np.log(10)), std),
    ("Sin", mp.sin, np.sin, std + [(1.5, 10.0)]),
    ("Cos", mp.cos, np.cos, std),
    ("Tan", mp.tan, np.tan, std + [(0.25, 25.0), (1e-3, 1e-3)]),
    ("Cot", mp.cot, lambda z: 1 / np.tan(z), std + [(1e-3, -2e-3), (0.5, -30.0)]),
    ("Sec", mp.sec, lambda z: 1 / np.cos(z), std),
    ("Csc", mp.csc, lambda z: 1 / np.sin(z), std),
    ("Sinh", mp.sinh, np.sinh, std),
    ("Cosh", mp.cosh, np.cosh, std),
    ("Tanh", mp.tanh, np.tanh, std + [(25.0, 0.25)]),
    ("Coth", mp.coth, lambda z: 1 / np.tanh(z), std + [(1e-3, 2e-3)]),
    ("Sech", mp.sech, lambda z: 1 / np.cosh(z), std),
    ("Csch", mp.csch, lambda z: 1 / np.sinh(z), std),
    ("ArcSin", mp.asin, np.arcsin, std + [(0.5, 1e-6), (2.0, -1e-6), (1e-4, 2e-4), (300.0, 500.0)]),
    ("ArcCos", mp.acos, np.arccos, std + [(0.99, 1e-6), (-2.0, 1e-5)]),
    ("ArcTan", mp.atan, np.arctan, std + [(1e-4, 2e-4), (0.5, 0.99)]),
    ("ArcCot", lambda z: mp.atan(1 / z), lambda z: np.arctan(1 / z), std),
    ("ArcSec", lambda z: mp.acos(1 / z), lambda z: np.arccos(1 / z), std),
    ("ArcCsc", lambda z: mp.asin(1 / z), lambda z: np.arcsin(1 / z), std),
    ("ArcSinh", lambda z: -I * mp.asin(I * z), np.arcsinh, std),
    ("ArcCosh", lambda z: I * mp.acos(z), lambda z: 1j * np.arccos(z), std),
    ("ArcTanh", lambda z: -I * mp.atan(I * z), np.arctanh, std),
    ("ArcCoth", lambda z: -I * mp.atan(I / z), lambda z: np.arctanh(1 / z), std),
    ("ArcSech", lambda z: -I * mp.acos(1 / z), lambda z: -1j * np.arccos(1 / z), std),
    ("ArcCsch", lambda z: -I * mp.asin(I / z), lambda z: np.arcsinh(1 / z), std),
    ("LnGamma", mp.loggamma, sp.loggamma,
     off_axis(-20, 30, 8) + [(0.5, 0.25), (9.5, -0.5), (8.75, 3.0), (-7.5, 0.125), (-1500.5, 3.25),
                             (-1200.75, -0.5), (-2000.25, 15.5), (3.0, 1000.0),
                             (-1001.5, 0.75), (-5000.25, 0.0078125), (-1000000.5, 2.0), (-3000.5, 4000.0)]),
    ("Gamma", mp.gamma, sp.gamma, off_axis(-10, 20, 8) + [(1.5, -0.25), (25.0, 3.0)]),
    ("Inv", lambda z: 1 / z, lambda z: 1 / z, std),
    ("Sqr", lambda z: z * z, lambda z: z * z, std),
]

cplx2 = [
    # name, mpmath(a, b), numpy(a, b), list of (a, b); a and b are tuples (complex) or floats
    ("PowerRC", lambda a, b: mp.power(a, mpc(b)), lambda a, b: np.power(complex(a), complex(*b)),
     [(2.0, (0.5, 1.5)), (-2.0, (0.5, 1.5)), (0.25, (-1.0, 3.0)), (-7.5, (2.0, -0.5))]),
    ("PowerCR", lambda a, b: mp.power(mpc(a), b), lambda a, b: np.power(complex(*a), b),
     [((1.5, -2.0), 2.5), ((-3.0, 0.5), -1.25), ((0.25, 0.75), 10.0)]),
    ("PowerCC", lambda a, b: mp.power(mpc(a), mpc(b)), lambda a, b: np.power(complex(*a), complex(*b)),
     [((1.5, -2.0), (0.5, 0.25)), ((-3.0, 0.5), (-1.0, 2.0))]),
    ("LogNRC", lambda a, b: mp.log(mpc(b)) / mp.log(a), lambda a, b: np.log(complex(*b)) / np.log(a),
     [(2.0, (3.0, 4.0)), (10.0, (-0.5, 2.5))]),
    ("LogNCR", lambda a, b: mp.log(b) / mp.log(mpc(a)), lambda a, b: np.log(b) / np.log(complex(*a)),
     [((3.0, 4.0), 2.0), ((-0.5, 2.5), 10.0)]),
    ("LogNCC", lambda a, b: mp.log(mpc(b)) / mp.log(mpc(a)), lambda a, b: np.log(complex(*b)) / np.log(complex(*a)),
     [((3.0, 4.0), (1.5, -2.0)), ((-0.5, 2.5), (0.25, 0.125))]),
    ("Pythag", lambda a, b: mp.sqrt(mpc(a) ** 2 + mpc(b) ** 2), lambda a, b: np.sqrt(complex(*a) ** 2 + complex(*b) ** 2),
     [((3.0, 1.0), (4.0, -2.0)), ((0.5, 0.25), (-1.5, 2.0))]),
    ("IntPower", lambda a, n: mpc(a) ** int(n), lambda a, n: complex(*a) ** int(n),
     [((0.0, 1.0), 2.0), ((1.5, -0.5), 7.0), ((-0.75, 0.5), -5.0), ((1.0, 1.0), 30.0)]),
]


def fmt_c(z):
    z = mp.mpc(z)
    return f"{d(z.real)}, {d(z.imag)}"


def main():
    lines = ["// Generated by tools/numeric/math/scalar_reference.py (mpmath at 40 digits, cross-checked",
             "// against numpy / scipy.special). Do not edit.", ""]

    lines.append("const RealCase RealReference[] = {")
    for name, mf, nf, xs in real1:
        for x in xs:
            x = f32(x)
            v = mf(mp.mpf(x))
            if (name, x) not in NO_CROSS_CHECK:
                check(f"{name}({x})", v, nf(np.float64(x)))
            lines.append(f'    {{"{name}", {d(x)}, {d(v)}}},')
    lines.append("};")

    lines.append("const Real2Case Real2Reference[] = {")
    for name, mf, nf, args in real2:
        for a, b in args:
            a, b = f32(a), f32(b)
            v = mf(mp.mpf(a), mp.mpf(b))
            check(f"{name}({a}, {b})", v, nf(np.float64(a), np.float64(b)))
            lines.append(f'    {{"{name}", {d(a)}, {d(b)}, {d(v)}}},')
    lines.append("};")

    lines.append("const RealCase DoubleReference[] = {")
    for name, mf, nf, xs in double1:
        for x in xs:
            v = mf(mp.mpf(x))
            # scipy's gammaln loses relative accuracy next to its zeros at 1 and 2.
            if not (name == "LnGamma" and abs(float(v)) < 1e-3):
                check(f"{name}({x})", v, nf(np.float64(x)), 1e-12)
            lines.append(f'    {{"{name}", {d(x)}, {d(v)}}},')
    lines.append("};")

    lines.append("const Real2Case Double2Reference[] = {")
    for name, mf, nf, args in double2:
        for a, b in args:
            v = mf(mp.mpf(a), mp.mpf(b))
            check(f"{name}({a}, {b})", v, nf(np.float64(a), np.float64(b)), 1e-12)
            lines.append(f'    {{"{name}", {d(a)}, {d(b)}, {d(v)}}},')
    lines.append("};")

    lines.append("const CplxCase CplxReference[] = {")
    for name, mf, nf, pts in cplx1:
        for p in pts:
            p = (f32(p[0]), f32(p[1]))
            v = mf(mpc(p))
            check(f"{name}{p}", v, nf(complex(*p)), 1e-12)
            lines.append(f'    {{"{name}", {d(p[0])}, {d(p[1])}, {fmt_c(v)}}},')
    lines.append("};")

    lines.append("const Cplx2Case Cplx2Reference[] = {")
    for name, mf, nf, args in cplx2:
        for a, b in args:
            v = mf(a, b)
            check(f"{name}({a}, {b})", v, nf(a, b), 1e-12)
            ax, ay = (a, 0.0) if isinstance(a, float) else a
            bx, by = (b, 0.0) if isinstance(b, float) else b
            lines.append(f'    {{"{name}", {d(ax)}, {d(ay)}, {d(bx)}, {d(by)}, {fmt_c(v)}}},')
    lines.append("};")

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes tests/data/numeric/vector/powers_trig_rounding_reference.txt, the reference table of
tests/numeric/vector/test_powers_clip.cpp, test_trig.cpp and test_rounding.cpp.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/powers_trig_rounding_reference.py

Rows: a name and a kind, then the element count n, then n real values or n (re, im)
pairs. "input <kind>" rows hold the operands; every other row holds the result of the
named member on the input of its kind.

Operands are exact in single precision, so that the single-precision build can be
checked against these double-precision results.

Sources of the results:
- numpy (power, log, sign, clip, conj, the trigonometric and hyperbolic functions and
  their inverses, rint, trunc, ceil, floor, modf, fmod) and scipy.special (erf, erfc,
  erfinv);
- mpmath for the complex reciprocal members (1/cos z ...), whose values numpy loses to
  NaN where cos z overflows (the script checks the two agree wherever numpy's is finite);
- the library's own conventions where numpy has none or another one: the zero-base and
  zero-exponent table of the complex powers, the reciprocal members (1/f, f(1/z)), the
  clipping rules of complex magnitudes, and the branch rule of the complex inverse
  functions on their cuts. There the member's formula is written out below with numpy's
  functions, and the script checks that it agrees with numpy's own function off the cuts,
  so the table also stands for numpy there.
"""
import math

import mpmath
import numpy as np
import scipy.special as sp

OUT = "tests/data/numeric/vector/powers_trig_rounding_reference.txt"
HALF_PI = math.pi / 2
TWO_PI = 6.283185307179586

rows = []


def emit(name, kind, values):
    values = np.asarray(values)
    if np.iscomplexobj(values):
        nums = []
        for z in values:
            nums += [z.real, z.imag]
    else:
        nums = list(values)
    rows.append(f"{name} {kind} {len(values)} " + " ".join(repr(float(x)) for x in nums))


def cplx(re, im):
    """Complex numbers from their parts, without arithmetic (which would turn an infinite
    part into NaN and lose the sign of a zero)."""
    re, im = np.broadcast_arrays(np.asarray(re, dtype=float), np.asarray(im, dtype=float))
    out = np.empty(re.shape, dtype=complex)
    out.real = re
    out.imag = im
    return out


def close(a, b, rtol=1e-13):
    """Normwise agreement of complex arrays (NaN matches NaN)."""
    a = np.asarray(a, dtype=complex)
    b = np.asarray(b, dtype=complex)
    ok = True
    for x, y in zip(a, b):
        if np.isnan(x) or np.isnan(y):
            ok &= bool(np.isnan(x) and np.isnan(y))
        elif np.isinf(x) or np.isinf(y):
            ok &= bool(x == y)
        else:
            ok &= bool(abs(x - y) <= rtol * abs(y) + 1e-300)
    return ok


def check(what, mine, numpy_value, where=None):
    mine = np.asarray(mine)
    numpy_value = np.asarray(numpy_value)
    if where is not None:
        mine, numpy_value = mine[where], numpy_value[where]
    if not close(mine, numpy_value):
        raise SystemExit(f"{what}: the formula disagrees with numpy:\n{mine}\n{numpy_value}")


# ---------------------------------------------------------------------------------
# Inputs

P = 2.0 ** -27
real = np.array([0.0, -0.0, 0.5, -0.25, 0.9990234375, -1.0, 1.0, 1.5, -2.0, 3.0, -7.5, 10.0, P, 100.0,
                 np.inf, -np.inf, np.nan])
# Off every branch cut, with large parts where the quotient forms must reach their limits.
cpx = cplx([0.5, -1.25, 3.0, -0.125, 0.0, 2.0, -7.5, 0.25, 1.5, 100.0, 0.75, 0.5, 0.0, 800.0, -30.0, P],
           [0.25, 0.75, -4.0, -2.0, 0.5, 0.5, 3.0, -0.0078125, 2.0 ** -10, 2.0, 30.0, 400.0, 800.0, 0.5, -1.0, -P])
# On the cuts of the inverse functions: the real axis beyond ±1 and inside it, the
# imaginary axis beyond ±i and inside it, both signs of every zero part.
cut = cplx([2.0, 2.0, -2.0, -2.0, 0.5, 0.5, -0.5, -0.5, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 3.0, -3.0],
           [0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 2.0, 2.0, -2.0, -2.0, 0.5, 0.5, -0.5, -0.5, 0.0, -0.0])


def off_axes(z):
    return (z.real != 0) & (z.imag != 0)


# ---------------------------------------------------------------------------------
# The library's complex formulas


def sign_of(z):
    """The complex signum as a real number: that of the real part, or of the imaginary
    part when the real part is 0 (numpy's sign of complex numbers)."""
    return np.sign(z).real


def mul_i(z):
    return cplx(-z.imag, z.real)


def flip_conj(z):
    return cplx(z.imag, -z.real)


def recip(z):
    """1/z by Smith's quotient, as the library's complex reciprocal forms it."""
    out = []
    for w in z:
        dr, di = w.real, w.imag
        with np.errstate(all="ignore"):
            if abs(dr) >= abs(di):
                if dr == 0 and di == 0:
                    qr = np.float64(1.0) / np.float64(abs(dr))
                    qi = np.float64(0.0) / np.float64(abs(di))
                else:
                    rat = di / dr
                    scl = 1.0 / (dr + di * rat)
                    qr = (1.0 + 0.0 * rat) * scl
                    qi = (0.0 - 1.0 * rat) * scl
            else:
                rat = dr / di
                scl = 1.0 / (di + dr * rat)
                qr = (1.0 * rat + 0.0) * scl
                qi = (0.0 * rat - 1.0) * scl
        out.append(cplx(qr, qi)[()])
    return np.array(out, dtype=complex)


def arcsin_w(z):
    """arcsin with the imaginary part's sign taken from the complex number y - i*x."""
    a = np.arcsin(z)
    s = sign_of(cplx(z.imag, -z.real))
    return cplx(a.real, s * np.abs(a.imag))


def arccos_w(z):
    a = arcsin_w(z)
    return cplx(np.arccos(z).real, 0.0 - a.imag)


def arctan_w(z):
    return np.arctan(z)


def arcsinh_w(z):
    return flip_conj(arcsin_w(mul_i(z)))


def arccosh_w(z):
    return mul_i(arccos_w(z))


def arctanh_w(z):
    return flip_conj(arctan_w(mul_i(z)))


INVERSES = {
    "ArcSin": arcsin_w, "ArcCos": arccos_w, "ArcTan": arctan_w,
    "ArcSinh": arcsinh_w, "ArcCosh": arccosh_w, "ArcTanh": arctanh_w,
    "ArcCot": lambda z: arctan_w(recip(z)), "ArcSec": lambda z: arccos_w(recip(z)),
    "ArcCsc": lambda z: arcsin_w(recip(z)), "ArcCoth": lambda z: arctanh_w(recip(z)),
    "ArcSech": lambda z: arccosh_w(recip(z)), "ArcCsch": lambda z: arcsinh_w(recip(z)),
}


def zero_base(e):
    """A zero base raised to e (not 0): (NaN, NaN) for an imaginary part, (0, 0) above 0,
    (INF, 0) below 0."""
    e = complex(e)
    if e.imag != 0 or np.isnan(e.real):
        return complex(np.nan, np.nan)
    return complex(0, 0) if e.real > 0 else complex(np.inf, 0)


def cpow(b, e):
    """The library's complex power of scalars: the table, else numpy's principal value."""
    b, e = complex(b), complex(e)
    if e == 0:
        return complex(1, 0)
    if b == 0:
        return zero_base(e)
    return complex(np.power(b, e))


with np.errstate(all="ignore"):
    emit("input", "r", real)
    emit("input", "c", cpx)
    emit("input", "cut", cut)

    # ---- trigonometric and hyperbolic functions ----
    forward = {"Sin": np.sin, "Cos": np.cos, "Tan": np.tan, "Sinh": np.sinh, "Cosh": np.cosh, "Tanh": np.tanh}
    reciprocal = {"Cot": np.tan, "Sec": np.cos, "Csc": np.sin, "Coth": np.tanh, "Sech": np.cosh, "Csch": np.sinh}
    for name, f in forward.items():
        emit(name, "r", f(real))
        emit(name, "c", f(cpx))
    mpmath.mp.dps = 40
    precise = {"Cot": mpmath.cot, "Sec": mpmath.sec, "Csc": mpmath.csc, "Coth": mpmath.coth, "Sech": mpmath.sech,
               "Csch": mpmath.csch}
    for name, f in reciprocal.items():
        emit(name, "r", 1.0 / f(real))
        exact = np.array([complex(precise[name](mpmath.mpc(z.real, z.imag))) for z in cpx])
        quotient = (1.0 + 0.0j) / f(cpx)
        check(name, exact, quotient, np.isfinite(quotient))
        emit(name, "c", exact)
    real_inverse = {"ArcSin": np.arcsin, "ArcCos": np.arccos, "ArcTan": np.arctan, "ArcSinh": np.arcsinh,
                    "ArcCosh": np.arccosh, "ArcTanh": np.arctanh}
    for name, f in real_inverse.items():
        emit(name, "r", f(real))
    for name, inner in [("ArcCot", np.arctan), ("ArcSec", np.arccos), ("ArcCsc", np.arcsin),
                        ("ArcCoth", np.arctanh), ("ArcSech", np.arccosh), ("ArcCsch", np.arcsinh)]:
        emit(name, "r", inner(1.0 / real))
    for name, f in INVERSES.items():
        emit(name, "c", f(cpx))
        emit(name, "cut", f(cut))
    # Off the cuts the formulas are numpy's functions, except ArcCosh (and ArcSech), which
    # are i*arccos z: numpy's principal value in the upper half-plane, its negative below.
    check("ArcSin", arcsin_w(cpx), np.arcsin(cpx))
    check("ArcCos", arccos_w(cpx), np.arccos(cpx))
    check("ArcTan", arctan_w(cpx), np.arctan(cpx))
    check("ArcSinh", arcsinh_w(cpx), np.arcsinh(cpx))
    check("ArcTanh", arctanh_w(cpx), np.arctanh(cpx))
    check("ArcCot", INVERSES["ArcCot"](cpx), np.arctan(1 / cpx), off_axes(cpx))
    check("ArcCsch", INVERSES["ArcCsch"](cpx), np.arcsinh(1 / cpx), off_axes(cpx))
    upper = cpx.imag > 0
    check("ArcCosh upper", arccosh_w(cpx), np.arccosh(cpx), upper)
    check("ArcCosh lower", arccosh_w(cpx), -np.arccosh(cpx), cpx.imag < 0)
    # The real axis inside the cuts: ArcSin of (0.5, ±0) is the real arcsin.
    check("ArcSin inside", arcsin_w(cut[4:8]), np.arcsin(cut[4:8].real).astype(complex))

    # ---- ArcTan2 ----
    y = np.array([1.0, -1.0, 0.0, -0.0, 0.0, 3.0, -2.5, np.inf, np.nan])
    x = np.array([-1.0, -1.0, -0.0, -0.0, 0.0, 0.0, 4.0, np.inf, 1.0])
    emit("input", "atan2_y", y)
    emit("input", "atan2_x", x)
    emit("ArcTan2", "r", np.arctan2(y, x))

    # ---- powers ----
    pb_r = np.array([2.0, 0.5, -8.0, 0.0, -0.0, -2.0, 3.5, 1.0, 10.0, 0.25])
    pb_c = cplx([0.0, 1.0, 3.0, -2.0, -0.5, 0.0, 1.5, -1.0],
                [0.0, 1.0, -4.0, 0.0, 0.25, -2.0, 0.0, -0.0])
    emit("input", "pb_r", pb_r)
    emit("input", "pb_c", pb_c)
    for tag, e in [("2", 2.0), ("m1", -1.0), ("half", 0.5), ("m2.5", -2.5)]:
        emit("Power_" + tag, "r", np.power(pb_r, e))
        emit("Power_" + tag, "c", np.array([cpow(b, e) for b in pb_c]))
    check("complex powers", [cpow(b, 2.0) for b in pb_c[1:]], [b * b for b in pb_c[1:]])
    for tag, e in [("ci", complex(0.5, 1.0)), ("cm", complex(-1.5, 0.25))]:
        emit("Power_" + tag, "c", np.array([cpow(b, e) for b in pb_c]))
        # Real bases: the principal power of (b, 0); the real-logarithm form of the
        # in-place member gives NaN for negative bases instead.
        emit("Power_" + tag, "r", np.array([cpow(b, e) for b in pb_r]))
        emit("PowerRealLog_" + tag, "r",
             np.array([cpow(b, e) if b > 0 or np.isnan(b) or b == 0 else complex(np.nan, np.nan) for b in pb_r]))
    pe_r = np.array([2.0, -1.0, 0.0, 0.5, -0.5, 3.0, 1.5, -2.0])
    pe_c = cplx([2.0, 0.0, -1.0, 0.5, 0.0, 1.0, -0.5, 0.25], [0.0, 0.0, 0.0, 0.5, -1.0, 1.0, 0.0, -0.125])
    emit("input", "pe_r", pe_r)
    emit("input", "pe_c", pe_c)
    for tag, b in [("b2", 2.0), ("bm3", -3.0), ("b0", 0.0)]:
        emit("PowerBase_" + tag, "r", np.power(b, pe_r))
        emit("PowerBase_" + tag, "c", np.array([cpow(b, e) for e in pe_c]))
    for tag, b in [("bc", complex(0.5, -1.5)), ("bc0", complex(0, 0))]:
        emit("PowerBase_" + tag, "r", np.array([cpow(b, e) for e in pe_r]))
        emit("PowerBase_" + tag, "c", np.array([cpow(b, e) for e in pe_c]))
    # Element-wise: bases pb_r[:8] / pb_c with exponents pe_r / pe_c.
    br = pb_r[:8]
    emit("PowerVec", "rr", np.power(br, pe_r))
    emit("PowerVec", "rc", np.array([cpow(b, e) for b, e in zip(br, pe_c)]))
    emit("PowerVec", "cr", np.array([cpow(b, e) for b, e in zip(pb_c, pe_r)]))
    emit("PowerVec", "cc", np.array([cpow(b, e) for b, e in zip(pb_c, pe_c)]))
    # Integer powers.
    ip_r = np.array([2.0, -4.0, 0.5, -1.5, 3.0, 0.0, 1.25])
    ip_c = cplx([1.0, -2.0, 0.5, 3.0, 0.0, -0.75], [1.0, 0.5, -1.5, -4.0, 2.0, -0.25])
    emit("input", "ip_r", ip_r)
    emit("input", "ip_c", ip_c)
    for n in [1, 2, 3, 4, 5, 7, -1, -2, -3, -6, 12]:
        emit(f"IntPower_{n}", "r", np.power(ip_r, float(n)))
        emit(f"IntPower_{n}", "c", np.array([z ** n for z in ip_c]))

    # ---- logarithms to a base ----
    lg_r = np.array([1.0, 8.0, 0.5, 100.0, 0.0, -1.0, np.inf])
    lg_c = cplx([1.0, -1.0, 3.0, 0.0, -0.5], [0.0, 0.0, 4.0, -2.0, -0.0])
    emit("input", "lg_r", lg_r)
    emit("input", "lg_c", lg_c)
    for tag, n in [("2", 2.0), ("10", 10.0), ("0.5", 0.5)]:
        emit("LogN_" + tag, "r", np.log(lg_r) / np.log(n))
        emit("LogN_" + tag, "c", np.log(lg_c) / np.log(n))

    # ---- signs ----
    sg_r = np.array([-3.0, 0.0, -0.0, 2.5, np.inf, -np.inf, np.nan])
    sg_c = cplx([-3.0, 0.0, 0.0, 2.0, 0.0, np.nan, -0.0], [4.0, -2.0, 0.0, -1.0, 5.0, 1.0, np.nan])
    emit("input", "sg_r", sg_r)
    emit("input", "sg_c", sg_c)
    emit("Sgn", "r", np.sign(sg_r))
    emit("Sgn", "c", np.sign(sg_c).real)

    # ---- clipping ----
    cl_r = np.array([0.1, 0.7, -3.0, 1.0, 5.0, -0.0, -1.5, np.nan, np.inf, -np.inf])
    cl_c = cplx([0.3, 0.0, 3.0, -1.0, 0.0, np.inf], [0.4, 0.0, -4.0, -1.0, -0.5, 0.0])
    emit("input", "cl_r", cl_r)
    emit("input", "cl_c", cl_c)
    level = 2.0
    emit("ThreshBottom", "r", np.clip(cl_r, level, None))
    emit("ThreshTop", "r", np.clip(cl_r, None, level))
    emit("ThreshAbsGT", "r", np.where(np.abs(cl_r) > level, np.where(cl_r < 0, -level, level), cl_r))
    emit("ThreshAbsLT", "r", np.where(np.abs(cl_r) < level, np.where(cl_r < 0, -level, level), cl_r))
    mag = np.abs(cl_c)
    direction = np.where(np.isinf(mag), cplx(np.sign(np.where(np.isinf(cl_c.real), cl_c.real, 0)),
                                             np.sign(np.where(np.isinf(cl_c.imag), cl_c.imag, 0))),
                         np.where(mag == 0, 1.0 + 0j, cl_c / np.where(mag == 0, 1, mag)))
    emit("ThreshBottom", "c", np.where(mag < level, level * direction, cl_c))
    emit("ThreshTop", "c", np.where(mag > level, level * direction, cl_c))

    # ---- conjugation and multiplication by i ----
    emit("Conj", "c", np.conj(cpx[:8]))
    emit("MulI", "c", 1j * cpx[:8])
    emit("MulI", "r", cplx(0.0, real[:12]))
    emit("Flip", "c", cplx(cpx[:8].imag, cpx[:8].real))
    emit("FlipConj", "c", cplx(cpx[:8].imag, -cpx[:8].real))
    emit("ConjMul", "cc", cpx[:8] * np.conj(cpx[8:16]))

    # ---- rounding, splitting, remainders, error functions ----
    rd = np.array([1.5, 2.5, -1.5, -2.5, 0.4375, 1.75, -2.75, -0.5, 123456.5, 1e10, -3.0, np.inf, -np.inf, np.nan])
    emit("input", "rd", rd)
    emit("Round", "r", np.rint(rd))
    emit("Trunc", "r", np.trunc(rd))
    emit("Ceil", "r", np.ceil(rd))
    emit("Floor", "r", np.floor(rd))
    emit("Frac", "r", np.modf(rd)[0])
    rx = np.array([7.5, -7.5, 7.5, -7.5, 1.0, 0.0, 5.0, np.inf, 3.0, 1e10, -0.0])
    ry = np.array([2.0, 2.0, -2.0, -2.0, 0.0, 3.0, np.inf, 2.0, 0.75, 7.0, 1.0])
    emit("input", "rem_x", rx)
    emit("input", "rem_y", ry)
    emit("Rem", "rr", np.fmod(rx, ry))
    emit("Rem", "r3", np.fmod(rx, 3.0))
    fa = np.array([0.0, 1.0, -1.0, 7.0, -7.0, 100.0, -40.5, 6.25, np.inf, np.nan])
    emit("input", "fa", fa)
    emit("FixAngle", "r", np.fmod(fa, TWO_PI))
    ef = np.array([0.0, -0.0, 0.5, -1.25, 3.0, 6.0, -30.0, P, 27.0, np.inf, -np.inf, np.nan])
    emit("input", "ef", ef)
    emit("Erf", "r", sp.erf(ef))
    emit("Erfc", "r", sp.erfc(ef))
    ei = np.array([0.0, 0.5, -0.25, 0.9990234375, -(1 - 2.0 ** -24), 1.0, -1.0, 1.5, P, np.nan])
    emit("input", "ei", ei)
    emit("ErfInv", "r", sp.erfinv(ei))

with open(OUT, "w") as f:
    f.write(f"# numpy {np.__version__}, scipy {__import__('scipy').__version__}; written by tools/numeric/vector/powers_trig_rounding_reference.py\n")
    f.write("\n".join(rows) + "\n")
print(f"{len(rows)} rows written to {OUT}")

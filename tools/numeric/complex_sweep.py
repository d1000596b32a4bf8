#!/usr/bin/python3
"""Random sweep of the complex element functions over the whole complex plane.

Writes tests/data/numeric/complex_sweep.txt, one case per line:
    c <function> <re> <im> [<parameters>] <expected re> <expected im>
                        scalar function of numeric/math/cplx_math
    v <function> <re> <im> [<parameters>] <expected re> <expected im>
                        complex element kernel of numeric/kernels (vmath, vmath_trig, powers)
The parameters are: a real exponent (PowCR), a complex exponent (PowCC: two numbers),
the real base (PowRC, whose argument is the exponent), N (IntPower, IntPowerPolar) and
K N (Root). A name ending
in "@d" marks a row whose argument a single-precision sample cannot hold (the single
build skips it). Infinite values are written as 1e999 and -1e999.

Points are drawn over the whole plane: magnitudes log-uniform from 1e-300 to 1e300 with
random phase, both axes with both zero signs, both sides of every branch cut (next to
it by 1e-300 up to 1e-3, and on it), next to the branch points +-1 and +-i, next to the
unit circle (where ln|z| vanishes), next to the zeros and poles of the circular
functions, and with imaginary (real) parts up to 1e300 (1e5) for the exponential,
circular (hyperbolic) functions.

The oracle is mpmath at 60 digits (more for the circular functions of huge arguments),
with the cut rules the library fixes, not mpmath's own:
  - scalar Ln, Log10, Log2, Arg, powers and roots: the phase lies in (-pi, pi], so the
    negative real axis gives pi whichever zero the imaginary part holds; the kernels
    follow the C library's atan2 with signed zeros (-pi below the axis);
  - scalar Sqrt: a zero imaginary part counts as non-negative (sqrt(-4 - 0i) = 2i);
    the kernel follows the C library (sqrt(-4 - 0i) = -2i);
  - ArcSin on the real axis beyond +-1 has the imaginary part -m for x > 1 and +m for
    x < -1, whatever the sign of the zero; ArcTan on the imaginary axis beyond +-i has the
    real part +-pi/2 by the sign of the zero real part; the other inverse functions are
    composed from these two by the formulas of cplx_math.h / vmath_trig.h, so their cut
    values follow through i*z, 1/z and i/z with their zero signs.

    /usr/bin/python3 tools/numeric/complex_sweep.py            # the committed table
    /usr/bin/python3 tools/numeric/complex_sweep.py N SEED FILE # N random rows per function
Run from the repository root.
"""
import math
import random
import struct
import sys

import mpmath as mp

mp.mp.dps = 60
M = mp.mpf
PI = mp.pi


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def single_holds(x):
    if x == 0:
        return True
    if not math.isfinite(x):
        return True
    return 1.2e-38 < abs(x) < 3.4e38 and f32(x) == x


def fmt(x):
    if isinstance(x, float) and math.isinf(x):
        return "1e999" if x > 0 else "-1e999"
    if isinstance(x, float) and math.isnan(x):
        return "nan"
    return repr(float(x))


def to_float(v):
    try:
        f = float(v)
    except OverflowError:
        return math.inf if v > 0 else -math.inf
    return f


# ---- Signed complex values: mpmath parts with the sign of a zero part kept ---------------

class SC:
    def __init__(self, re, im, sre=1.0, sim=1.0):
        self.re, self.im, self.sre, self.sim = M(re), M(im), sre, sim

    @staticmethod
    def of(x, y):
        return SC(x, y, math.copysign(1, x), math.copysign(1, y))

    def c(self):
        return mp.mpc(self.re, self.im)


def mul_i(z):
    return SC(-z.im, z.re, -z.sim, z.sre)


def mul_mi(z):
    return SC(z.im, -z.re, z.sim, -z.sre)


def inv(z):
    k = 1 / (z.re ** 2 + z.im ** 2)
    return SC(z.re * k, -z.im * k, z.sre, -z.sim)


def i_div(z):
    k = 1 / (z.re ** 2 + z.im ** 2)
    return SC(z.im * k, z.re * k, z.sim, z.sre)


def from_c(w):
    return SC(w.real, w.imag)


# The two inverse functions that carry the cut rules.
def asin_rule(z):
    if z.im == 0:
        if abs(z.re) > 1:
            m = mp.acosh(abs(z.re))
            return SC(mp.sign(z.re) * PI / 2, -m if z.re > 0 else m)
        return SC(mp.asin(z.re), 0)
    return from_c(mp.asin(z.c()))


def atan_rule(z):
    if z.re == 0 and abs(z.im) > 1:
        w = mp.atan(mp.mpc(0, z.im))
        return SC(z.sre * PI / 2, w.imag)
    if z.re == 0 and abs(z.im) == 1:
        return SC(0, mp.inf if z.im > 0 else -mp.inf)
    return from_c(mp.atan(z.c()))


def ln_rule(z, signed=False):
    w = mp.log(z.c())
    if signed and z.im == 0 and z.re < 0 and z.sim < 0:
        w = mp.conj(w)
    return w


def ln_signed(z):
    return ln_rule(z, True)


def acos_of(a):  # (pi/2 - u, -v)
    return SC(PI / 2 - a.re, -a.im)


def c_of(s):
    return s.c()


FUNCS = {
    "Exp": lambda z: mp.exp(z.c()),
    "Exp2": lambda z: mp.exp(z.c() * mp.ln(2)),
    "Exp10": lambda z: mp.exp(z.c() * mp.ln(10)),
    "Ln": ln_rule,
    "Log10": lambda z: ln_rule(z) / mp.ln(10),
    "Log2": lambda z: ln_rule(z) / mp.ln(2),
    "Sqrt": lambda z: mp.sqrt(z.c()),
    "Sqr": lambda z: z.c() ** 2,
    "Inv": lambda z: 1 / z.c(),
    "Sin": lambda z: mp.sin(z.c()), "Cos": lambda z: mp.cos(z.c()), "Tan": lambda z: mp.tan(z.c()),
    "Cot": lambda z: mp.cot(z.c()), "Sec": lambda z: mp.sec(z.c()), "Csc": lambda z: mp.csc(z.c()),
    "Sinh": lambda z: mp.sinh(z.c()), "Cosh": lambda z: mp.cosh(z.c()), "Tanh": lambda z: mp.tanh(z.c()),
    "Coth": lambda z: mp.coth(z.c()), "Sech": lambda z: mp.sech(z.c()), "Csch": lambda z: mp.csch(z.c()),
    "ArcSin": lambda z: c_of(asin_rule(z)),
    "ArcCos": lambda z: c_of(acos_of(asin_rule(z))),
    "ArcTan": lambda z: c_of(atan_rule(z)),
    "ArcCot": lambda z: c_of(atan_rule(inv(z))),
    "ArcSec": lambda z: c_of(acos_of(asin_rule(inv(z)))),
    "ArcCsc": lambda z: c_of(asin_rule(inv(z))),
    "ArcSinh": lambda z: c_of(mul_mi(asin_rule(mul_i(z)))),
    "ArcTanh": lambda z: c_of(mul_mi(atan_rule(mul_i(z)))),
    "ArcCosh": lambda z: (lambda a: mp.mpc(a.im, PI / 2 - a.re))(asin_rule(z)),
    "ArcSech": lambda z: (lambda a: mp.mpc(-a.im, a.re - PI / 2))(asin_rule(inv(z))),
    "ArcCsch": lambda z: c_of(mul_mi(asin_rule(i_div(z)))),
    "ArcCoth": lambda z: c_of(mul_mi(atan_rule(i_div(z)))),
}
def inv_smith(z):
    """1/z with the zero signs of Smith's quotient: a zero part takes the sign of the other
    part of z."""
    w = inv(z)
    if z.im == 0:
        w.sim = 1.0 if z.re > 0 else -1.0
    if z.re == 0:
        w.sre = 1.0 if z.im > 0 else -1.0
    return w


# The kernels' reciprocal inverse members take Smith's 1/z and their ArcCosh is i * ArcCos.
KERNEL_FUNCS = dict(FUNCS)
KERNEL_FUNCS["Ln"] = ln_signed
KERNEL_FUNCS["Sqrt"] = lambda z: mp.conj(mp.sqrt(z.c())) if (z.im == 0 and z.sim < 0 and z.re < 0) else mp.sqrt(z.c())
KERNEL_FUNCS["ArcCot"] = lambda z: c_of(atan_rule(inv_smith(z)))
KERNEL_FUNCS["ArcSec"] = lambda z: c_of(acos_of(asin_rule(inv_smith(z))))
KERNEL_FUNCS["ArcCsc"] = lambda z: c_of(asin_rule(inv_smith(z)))
KERNEL_FUNCS["ArcCoth"] = lambda z: c_of(mul_mi(atan_rule(mul_i(inv_smith(z)))))
KERNEL_FUNCS["ArcSech"] = lambda z: (lambda a: mp.mpc(a.im, PI / 2 - a.re))(asin_rule(inv_smith(z)))
KERNEL_FUNCS["ArcCsch"] = lambda z: c_of(mul_mi(asin_rule(mul_i(inv_smith(z)))))
for name in ("Exp2", "Exp10", "Log10", "Log2", "Inv", "Abs"):
    KERNEL_FUNCS.pop(name, None)

SCALAR_ONLY_REAL = {"Abs": lambda z: abs(z.c()), "Arg": lambda z: mp.atan2(z.im, z.re) if z.im != 0 else
                    (PI if z.re < 0 else M(0))}

CIRCULAR = {"Sin", "Cos", "Tan", "Cot", "Sec", "Csc"}
HYPERBOLIC = {"Sinh", "Cosh", "Tanh", "Coth", "Sech", "Csch"}
EXPONENTIAL = {"Exp", "Exp2", "Exp10"}
INVERSE = {n for n in FUNCS if n.startswith("Arc")}


def logu(lo, hi):
    return 10 ** random.uniform(lo, hi)


def sgn():
    return random.choice([1.0, -1.0])


def draw(fn, single, kind="c"):
    """A random argument (x, y) for fn; single: both parts single-precision values."""
    lo, hi = (-37, 37) if single else (-300, 300)
    r = random.random()
    if fn in CIRCULAR or fn in HYPERBOLIC or fn in EXPONENTIAL:
        big = 1e5 if not single else 1e4
        if r < 0.3:
            # moderate growth part, any size of the periodic part
            g = sgn() * logu(-20, math.log10(800 if fn not in EXPONENTIAL or fn == "Exp" else 300))
            p = sgn() * logu(lo, hi if fn not in ("Exp2", "Exp10") else 3)
        elif r < 0.45:
            g = sgn() * logu(3, math.log10(big))  # beyond overflow of the hyperbolic parts
            p = sgn() * logu(-5, 2)
        elif r < 0.6:
            g = sgn() * logu(-20, 2)
            k = random.randint(-10 ** 6, 10 ** 6)
            p = k * math.pi / 2 + random.uniform(-1e-9, 1e-9)  # next to zeros and poles
        elif r < 0.7:
            g = random.choice([0.0, -0.0])
            p = sgn() * logu(lo, hi if fn not in ("Exp2", "Exp10") else 3)
        elif r < 0.8:
            g = sgn() * logu(lo, 2.8)
            p = random.choice([0.0, -0.0])
        else:
            g = sgn() * logu(lo, 2.8)
            p = sgn() * logu(lo, 2)
        if fn in EXPONENTIAL and abs(g) > 700 / (1 if fn == "Exp" else 3.33 if fn == "Exp10" else 1.45):
            g = math.copysign(random.uniform(1, 700), g) if random.random() < 0.5 else g
        if kind == "v" and fn == "Exp":
            g = math.copysign(min(abs(g), random.uniform(1, 80)), g)  # within the single range
        if fn in HYPERBOLIC or fn in EXPONENTIAL:
            x, y = g, p
        else:
            x, y = p, g
        return x, y
    if fn == "Sqr" and r < 0.4:
        # next to the diagonals, where x^2 - y^2 cancels
        x = sgn() * logu(lo / 2, hi / 2)
        return x, sgn() * x * (1 + sgn() * logu(-16, -3))
    if r < 0.35:
        mag, ph = logu(lo, hi), random.uniform(-math.pi, math.pi)
        return mag * math.cos(ph), mag * math.sin(ph)
    if r < 0.5:
        # next to a branch point (+-1, +-i, 0)
        c = random.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
        d, ph = logu(-300 if not single else -7, -1), random.uniform(-math.pi, math.pi)
        return c[0] + d * math.cos(ph), c[1] + d * math.sin(ph)
    if r < 0.65:
        # on or next to a cut along an axis
        t = sgn() * logu(-0.5, hi)
        e = random.choice([0.0, -0.0, 1e-300, -1e-300, 1e-30, -1e-30, 1e-9, -1e-9, 1e-3, -1e-3])
        if single and e != 0:
            e = random.choice([1e-30, -1e-30, 1e-9, -1e-9, 1e-3, -1e-3])
        return (t, e) if random.random() < 0.5 else (e, t)
    if r < 0.8:
        # next to the unit circle
        ph = random.uniform(-math.pi, math.pi)
        s = 1 + sgn() * logu(-17, -3)
        return s * math.cos(ph), s * math.sin(ph)
    if r < 0.9:
        # on an axis with both zero signs
        t = sgn() * logu(lo, hi)
        z = random.choice([0.0, -0.0])
        return (t, z) if random.random() < 0.5 else (z, t)
    return sgn() * logu(lo, hi), sgn() * logu(lo, hi)


def oracle(kind, fn, x, y, extra=()):
    z = SC.of(x, y)
    old = mp.mp.dps
    # mpmath carries its digits relative to the larger part: a part far below the other
    # needs as many more.
    # and the inverse functions of tiny arguments (or of the reciprocals of huge ones) lose
    # digits to the 1 in their formulas.
    if x != 0 and y != 0:
        mp.mp.dps = 60 + int(abs(math.log10(abs(x)) - math.log10(abs(y))))
    if fn in INVERSE and (x != 0 or y != 0):
        mp.mp.dps += int(abs(math.log10(math.hypot(x, y) or 1e-320)))
    if fn in CIRCULAR | HYPERBOLIC | EXPONENTIAL and max(abs(x), abs(y)) > 1e3:
        mp.mp.dps = max(mp.mp.dps, 400)
    try:
        if fn in SCALAR_ONLY_REAL:
            return to_float(SCALAR_ONLY_REAL[fn](z)), 0.0
        if fn == "PowCR":
            w = mp.exp(M(extra[0]) * ln_rule(z, kind == "v"))
        elif fn == "PowCC":
            w = mp.exp(mp.mpc(extra[0], extra[1]) * ln_rule(z, kind == "v"))
        elif fn == "PowRC":  # z holds the exponent, extra[0] the real base
            b = M(extra[0])
            lb = mp.log(abs(b)) + (1j * PI if b < 0 else 0)
            w = mp.exp(z.c() * lb)
        elif fn in ("IntPower", "IntPowerPolar"):
            w = z.c() ** int(extra[0])
        elif fn == "Root":
            k, n = int(extra[0]), int(extra[1])
            th = ln_rule(z).imag
            a = (k * 2 * PI + th) / n
            a = a - mp.nint(a / (2 * PI)) * 2 * PI
            w = abs(z.c()) ** (M(1) / n) * mp.expj(a)
        elif kind == "v" and fn == "Exp" and x > 709.78:
            return math.inf * math.cos(y), (math.inf * math.sin(y) if y != 0 else math.nan)
        else:
            table = FUNCS if kind == "c" else KERNEL_FUNCS
            w = table[fn](z)
        return to_float(mp.re(w)), to_float(mp.im(w))
    finally:
        mp.mp.dps = old


POWERS = ["PowCR", "PowCC", "PowRC", "IntPower", "IntPowerPolar", "Root"]


def draw_extra(fn, single):
    if fn == "PowCR":
        e = random.choice([sgn() * logu(-5, 2), float(random.randint(-20, 20)), 0.5, -0.5, 1 / 3])
        return (f32(e) if single else e,)
    if fn == "PowCC":
        e = (sgn() * logu(-5, 1.5), sgn() * logu(-5, 1.5))
        return tuple(f32(v) for v in e) if single else e
    if fn == "PowRC":
        b = sgn() * logu(-30, 30)
        return (f32(b) if single else b,)
    if fn in ("IntPower", "IntPowerPolar"):
        return (random.choice([-7, -3, -2, -1, 1, 2, 3, 5, 10, 31]),)
    n = random.choice([1, 2, 3, 5, 7])
    return (random.randint(0, n - 1), n)


def rows_for(kind, fn, count):
    rows = []
    for i in range(count):
        single = i % 2 == 0
        for _ in range(100):
            if fn in POWERS:
                if fn == "PowRC":
                    x, y = sgn() * logu(-5, 1.5), sgn() * logu(-5, 1.5)
                else:
                    x, y = draw("ArcSin", single)
                    if fn in ("PowCR", "PowCC", "IntPower", "IntPowerPolar") and random.random() < 0.7:
                        m, ph = logu(-30, 30), random.uniform(-math.pi, math.pi)
                        x, y = m * math.cos(ph), m * math.sin(ph)
                    if kind == "v" and fn in ("IntPower", "IntPowerPolar"):
                        # the kernels' products are the composition's: kept within the
                        # single range (beyond it INF - INF gives NaN parts)
                        m, ph = logu(-1, 1), random.uniform(-math.pi, math.pi)
                        x, y = m * math.cos(ph), m * math.sin(ph)
                extra = draw_extra(fn, single)
            else:
                x, y = draw(fn, single, kind)
                extra = ()
            if single:
                x, y = f32(x), f32(y)
            if x == 0 and y == 0:
                continue
            if fn in ("Cot", "Csc") and x == 0 and y == 0:
                continue
            try:
                er, ei = oracle(kind, fn, x, y, extra)
            except (ZeroDivisionError, ValueError):
                continue
            break
        else:
            continue
        holds = all(single_holds(v) for v in (x, y) + tuple(float(e) for e in extra))
        name = fn + ("" if holds else "@d")
        rows.append(" ".join([kind, name, fmt(x), fmt(y)] + [fmt(float(e)) for e in extra] + [fmt(er), fmt(ei)]))
    return rows


# Points where the library was once wrong: (kind, function, x, y, parameters).
HARD = [
    # a zero factor times a hyperbolic or exponential part beyond the long double range
    ("c", "Sin", 0.0, 20000.0), ("c", "Cos", 0.0, 20000.0), ("c", "Sinh", 20000.0, 0.0),
    ("c", "Cosh", 20000.0, 0.0), ("c", "Exp", 20000.0, 0.0), ("c", "Sec", 0.5, 20000.0),
    ("c", "Csc", 0.5, -20000.0), ("c", "Sech", 20000.0, 0.5), ("c", "Csch", -20000.0, 0.5),
    # the kernel's Exp is the composition e^x·cos y, e^x·sin y: beyond the overflow of e^x
    # it gives INF·sin 0 = NaN, as the vector Exp documents
    ("v", "Exp", 800.0, 0.0),
    # ln |z| next to the unit circle
    ("c", "Ln", f32(0.6), f32(0.8)), ("c", "Log10", 0.6, 0.8), ("v", "Ln", f32(0.6), f32(0.8)),
    ("v", "Ln", 0.6, 0.8), ("c", "Ln", 0.7071067811865476, 0.7071067811865475),
    # 1 - x^2 - y^2 and the imaginary part of the arc tangent next to -i
    ("c", "ArcTan", 1e-20, 1 - 1e-10), ("c", "ArcTan", 0.0, -1 + 1e-10), ("v", "ArcTan", 0.0, -1 + 1e-10),
    ("v", "ArcTan", 1e-20, 1 - 1e-10), ("v", "ArcTanh", -1.0, 2.2169127701857101e-228),
    # the arc cosine's real part next to 1, the reciprocal members next to their branch points
    ("c", "ArcCos", 0.9999999999999999, 0.0), ("c", "ArcCosh", 1.0, 1e-10), ("c", "ArcSec", 1.0, 1e-10),
    ("c", "ArcSech", 1.0, -1e-12), ("c", "ArcCot", 1e-3, -1 + 1e-9), ("c", "ArcCoth", 1 + 1e-9, 1e-7),
    ("v", "ArcSec", 1.0, 1e-10), ("v", "ArcCsc", -1.0, 1e-12), ("v", "ArcSech", 1.0, -1e-12),
    ("v", "ArcCoth", 1 + 1e-9, 1e-7), ("v", "ArcCot", 1e-3, -1 + 1e-9), ("v", "ArcCsch", 1e-12, 1.0),
    ("v", "ArcCoth", 2.9547982278682462e+91, 4.6286535510410127e+90),
    ("v", "ArcCos", 1.4989372818280021e+241, -1e-9),
    # x^2 - y^2 where |x| and |y| are close or both squares overflow
    ("c", "Sqr", 1 + 2.0 ** -30, 1.0), ("c", "Sqr", 1e200, 1e200), ("v", "Sqr", 1 + 2.0 ** -30, 1.0),
    ("v", "Sqr", 1e200, -1e200),
    # the root of a magnitude beyond the range; the phase of 2^(iy), 10^(iy) for large y
    ("c", "Root", 1.5e308, 1.5e308, 0, 2), ("c", "Exp2", 0.0, 1335965.375), ("c", "Exp10", 0.0, 1e6),
]


def hard_rows():
    rows = []
    for kind, fn, x, y, *extra in HARD:
        er, ei = oracle(kind, fn, x, y, extra)
        holds = all(single_holds(v) for v in (x, y))
        rows.append(" ".join([kind, fn + ("" if holds else "@d"), fmt(x), fmt(y)] + [fmt(float(e)) for e in extra]
                             + [fmt(er), fmt(ei)]))
    return rows


SCALAR_NAMES = list(FUNCS) + list(SCALAR_ONLY_REAL) + [p for p in POWERS if p != "IntPowerPolar"]
KERNEL_NAMES = list(KERNEL_FUNCS) + ["PowCR", "PowCC", "IntPower", "IntPowerPolar"]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261214
    path = sys.argv[3] if len(sys.argv) > 3 else "tests/data/numeric/complex_sweep.txt"
    random.seed(seed)
    lines = ["# Written by tools/numeric/complex_sweep.py; see there for the row kinds."] + hard_rows()
    for kind, names in (("c", SCALAR_NAMES), ("v", KERNEL_NAMES)):
        for fn in names:
            lines += rows_for(kind, fn, count)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the power kernels of numeric/kernels/powers.h and the element-wise real
powers of vector_steps.h over the whole range of their arguments.

One case per line:
    PowRR      b e              expected          real base and exponent (one exponent, and pairs)
    PowCR      br bi e          expected re, im   complex base, real exponent (every form)
    PowCC      br bi er ei      expected re, im   complex base and exponent (every form)
    PowRC      b er ei          expected re, im   real base, complex exponent (complex log)
    PowRealLog b er ei          expected re, im   real base, complex exponent (real log)
    IntPowR    x n              expected          IntPower of real data
    IntPowC    xr xi n          expected re, im   IntPower of complex data (products)
    IntPowPolar xr xi n         expected re, im   IntPowerPolar
A name ending in "@d" marks a row whose inputs a single-precision sample cannot hold (the
single build skips it). Infinities are written 1e999/-1e999, NaN +nan.

Arguments: magnitudes log-uniform over 1e-320..1e308 (1e-45..3e38 for single rows), both
signs, 0, -0, INF, NaN, 1, -1; exponents log-uniform, next to integers, huge integers, and
chosen so that the result lies next to the overflow or underflow threshold.

The oracle is mpmath at 60 digits (more where e*ln b is large): real powers follow the C
library's pow (a negative base with a non-integer exponent is NaN, signed zeros and
infinities as C), complex powers are the principal value exp(e*(ln|b| + i*atan2(Im b, Re b)))
with the conventions of powers.h: an exponent of exactly 0 gives (1, 0), a zero base
(NaN, NaN) for a complex exponent, (0, 0) above 0 and (INF, 0) below 0; the real logarithm
form gives (NaN, NaN) for a negative base. IntPower is the exact integer power; a zero base
with a negative n gives INF (real) and (INF, 0) (complex), as the zero-base rule of the
powers.

    powers_sweep.py points N SEED > points.txt           random rows
    powers_sweep.py check points.txt ours_d.txt ours_s.txt
                                                          rows where ours misses (stderr)
    powers_sweep.py table points.txt ours_d.txt ours_s.txt > tests/data/numeric/kernels/powers_sweep.txt
ours_*.txt hold a throwaway driver's values for each row (every kernel form on one line).
The tolerances are those of tests/numeric/kernels/test_kernels_powers_sweep.cpp. Run with
/usr/bin/python3 from the repository root.
"""
import os
import math
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import f32, fmt_any as fmt, logu, sgn, to_float  # noqa: E402

mp.mp.dps = 60
M = mp.mpf
DMAX = 1.7976931348623157e308
FMAX = 3.4028234663852886e38
EPS_D = 2.0 ** -52
EPS_S = 2.0 ** -23



def single_holds(x):
    if x == 0 or not math.isfinite(x):
        return True
    return 1.2e-38 < abs(x) < FMAX and f32(x) == x





def magnitude(single):
    r = random.random()
    if r < 0.08:
        return random.choice([1.0, 2.0, 0.5, 10.0, 1 + 2.0 ** -20, 1 - 2.0 ** -20])
    if single:
        return f32(logu(-44.5, 38.4))
    return logu(-320, 308.2)


def special(single):
    return random.choice([0.0, -0.0, math.inf, -math.inf, math.nan, 1.0, -1.0])


def real_value(single):
    if random.random() < 0.08:
        return special(single)
    return sgn() * magnitude(single)


def exponent(single, base_mag):
    """A real exponent: wide, next to integers, huge integers, or putting b^e next to the
    overflow or underflow threshold."""
    r = random.random()
    if r < 0.3:
        e = sgn() * logu(-8, 3)
    elif r < 0.45:
        e = sgn() * logu(3, 308 if not single else 38)
    elif r < 0.6:
        k = random.randint(-40, 40)
        e = k + sgn() * logu(-15, -3) if random.random() < 0.7 else float(k)
    elif r < 0.7:
        e = float(random.choice([2 ** 53, 2 ** 53 - 1, 2 ** 31 - 1, 1e20, -1e20, 9007199254740991.0 * 2,
                                 -(2 ** 53 - 1), 1e300, -1e300, 2 ** 24 - 1, 2 ** 24 + 2]))
    elif r < 0.9 and base_mag not in (0.0, 1.0) and math.isfinite(base_mag):
        lim = (709.7, -744.4, -708.3) if not single else (88.7, -103.2, -87.3)
        target = random.choice(lim) + random.uniform(-0.3, 0.3)
        e = target / math.log(base_mag)
    else:
        e = random.choice([0.0, -0.0, 0.5, -0.5, 1 / 3, math.inf, -math.inf, math.nan, 1.0, -1.0])
    return f32(e) if single else e


def complex_value(single):
    r = random.random()
    if r < 0.05:
        return random.choice([(0.0, 0.0), (-0.0, 0.0), (0.0, -0.0), (math.nan, 1.0), (1.0, math.nan)])
    m = magnitude(single)
    if r < 0.25:  # on an axis, with both zero signs
        z0 = random.choice([0.0, -0.0])
        v = sgn() * m
        return (v, z0) if random.random() < 0.5 else (z0, v)
    if r < 0.35:  # next to the unit circle
        ph = random.uniform(-math.pi, math.pi)
        m = 1 + sgn() * logu(-15, -3)
    else:
        ph = random.uniform(-math.pi, math.pi)
    x, y = m * math.cos(ph), m * math.sin(ph)
    if single:
        x, y = f32(x), f32(y)
    return x, y


def int_exponent():
    r = random.random()
    if r < 0.5:
        return random.randint(-40, 40)
    if r < 0.8:
        return sgn() * random.randint(41, 5000)
    return random.choice([2 ** 31 - 1, -(2 ** 31 - 1), -(2 ** 31), 2 ** 30, -(2 ** 30), 1000001, -1000001])


# ---- oracle ----------------------------------------------------------------------------------


def is_odd_integer(e):
    return math.isfinite(e) and e == math.floor(e) and abs(e) < 2 ** 54 and int(e) % 2 == 1


def real_pow(b, e):
    if e == 0 or b == 1:
        return 1.0
    if math.isnan(b) or math.isnan(e):
        return math.nan
    if b == 0 or math.isinf(b) or math.isinf(e):
        try:
            return math.pow(b, e)
        except (OverflowError, ValueError, ZeroDivisionError):
            # the C library's values for these (Python raises instead)
            if b == 0:
                return math.copysign(math.inf, b) if is_odd_integer(e) else math.inf
            raise
    if b < 0 and e != math.floor(e):
        return math.nan
    with mp.workdps(60 + int(math.log10(abs(e) + 1))):
        v = mp.power(M(abs(b)), M(e))
        if b < 0 and is_odd_integer(e):
            v = -v
        return to_float(v)


def ln_b(x, y):
    """ln|b| + i*atan2(y, x) with signed zeros."""
    if y == 0:
        # atan2(+-0, x) is +-pi for a negative x and +-0 for a positive one
        ph = mp.pi * math.copysign(1, y) if x < 0 else 0
        return mp.mpc(mp.log(abs(M(x))), ph)
    return mp.mpc(mp.log(mp.hypot(M(x), M(y))), mp.atan2(M(y), M(x)))


def zero_base(er, ei):
    if ei != 0 or math.isnan(er):
        return (math.nan, math.nan)
    return (0.0, 0.0) if er > 0 else (math.inf, 0.0)


class OverflowNoise(Exception):
    """A complex result beyond the range with a part far smaller than its magnitude but not
    0: that part is the rounding of the phase times INF in double (e.g. the imaginary part
    of (-b)^e for an even integer e), of any sign. Such points are drawn again."""


def cexp(w):
    if abs(w) > DMAX and min(abs(mp.re(w)), abs(mp.im(w))) != 0 and min(abs(mp.re(w)), abs(mp.im(w))) < 1e-6 * abs(w):
        raise OverflowNoise
    return to_float(mp.re(w)), to_float(mp.im(w))


def complex_pow(x, y, er, ei):
    if er == 0 and ei == 0:
        return (1.0, 0.0)
    if x == 0 and y == 0:
        return zero_base(er, ei)
    if any(math.isnan(v) for v in (x, y, er, ei)):
        return (math.nan, math.nan)
    L = ln_b(x, y)
    size = abs(mp.mpc(er, ei) * L)
    with mp.workdps(60 + int(mp.log10(size + 1))):
        L = ln_b(x, y)
        return cexp(mp.exp(mp.mpc(er, ei) * L))


def real_log_pow(b, er, ei):
    if er == 0 and ei == 0:
        return (1.0, 0.0)
    if b == 0:
        return zero_base(er, ei)
    if math.isnan(b) or b < 0 or math.isnan(er) or math.isnan(ei):
        return (math.nan, math.nan)
    return complex_pow(b, 0.0, er, ei)


def int_pow_real(x, n):
    if n == 0:
        return 1.0
    if math.isnan(x):
        return math.nan
    if x == 0 or math.isinf(x):
        return real_pow(x, float(n))
    with mp.workdps(60 + int(math.log10(abs(n) + 1))):
        return to_float(mp.power(M(x), n))


def int_pow_complex(x, y, n):
    if n == 0:
        return (1.0, 0.0)
    if math.isnan(x) or math.isnan(y):
        return (math.nan, math.nan)
    if x == 0 and y == 0:
        return (0.0, 0.0) if n > 0 else (math.inf, 0.0)
    with mp.workdps(60 + int(math.log10(abs(n) + 1))):
        return cexp(mp.power(mp.mpc(x, y), n))


# ---- rows -------------------------------------------------------------------------------------


def draw_row(kind, single):
    if kind == "PowRR":
        b = real_value(single)
        e = exponent(single, abs(b))
        return [b, e], [real_pow(b, e)]
    if kind == "PowCR":
        x, y = complex_value(single)
        e = exponent(single, math.hypot(x, y))
        if math.isinf(e):  # no principal value
            e = f32(1e-3) if single else 1e-3
        return [x, y, e], list(complex_pow(x, y, e, 0.0))
    if kind == "PowCC":
        x, y = complex_value(single)
        er = exponent(single, math.hypot(x, y)) if random.random() < 0.5 else sgn() * logu(-8, 2)
        ei = sgn() * logu(-8, 2) if random.random() < 0.9 else random.choice([0.0, -0.0])
        if single:
            er, ei = f32(er), f32(ei)
        if not math.isfinite(er):
            er = 2.5
        return [x, y, er, ei], list(complex_pow(x, y, er, ei))
    if kind in ("PowRC", "PowRealLog"):
        b = real_value(single)
        if not math.isfinite(b) and not math.isnan(b):
            b = 3.0
        er = exponent(single, abs(b)) if random.random() < 0.5 else sgn() * logu(-8, 2)
        ei = sgn() * logu(-8, 2) if random.random() < 0.85 else random.choice([0.0, -0.0])
        if random.random() < 0.05:
            er, ei = 0.0, 0.0
        if single:
            er, ei = f32(er), f32(ei)
        if not math.isfinite(er):
            er = -1.5
        if kind == "PowRC":
            return [b, er, ei], list(complex_pow(b, 0.0, er, ei))
        return [b, er, ei], list(real_log_pow(b, er, ei))
    if kind == "IntPowR":
        x = real_value(single)
        n = int_exponent()
        if abs(n) > 40 and random.random() < 0.6 and x not in (0.0,) and math.isfinite(x):
            # |x| next to 1, or the result next to the ends of the range
            lim = random.choice([709.7, -744.4, -708.3] if not single else [88.7, -103.2, -87.3])
            m = math.exp((lim + random.uniform(-0.5, 0.5)) / n) if random.random() < 0.6 else 1 + sgn() * logu(-12, -4)
            x = math.copysign(f32(m) if single else m, x)
        return [x, float(n)], [int_pow_real(x, n)]
    # complex integer powers: results below a quarter of the largest double, so that no
    # product of parts overflows on the way
    while True:
        x, y = complex_value(single)
        n = int_exponent()
        if math.isfinite(x) and math.isfinite(y) and (x or y) and random.random() < 0.7 and abs(n) > 3:
            m = math.hypot(x, y)
            lim = random.choice([700.0, -744.0, -708.3, 0.0] if not single else [87.0, -103.2, -87.3, 0.0])
            t = math.exp((lim + random.uniform(-0.5, 0.5)) / n)
            x, y = x / m * t, y / m * t
            if single:
                x, y = f32(x), f32(y)
        if math.isnan(x) or math.isnan(y) or (x == 0 and y == 0):
            break
        lm = n * math.log(math.hypot(x, y)) if math.hypot(x, y) > 0 else -math.inf * n
        if lm < 708 if not single else lm < 87:
            break
    return [x, y, float(n)], list(int_pow_complex(x, y, n))


# Points where the kernels were once wrong: ln |b| next to the unit circle under a large
# exponent, INF·sin 0 on an axis, x^-n past the overflow of x^n, a zero base to a negative n.
HARD = [
    ("PowCR", [0.9969443082809448, -0.08913836628198624, -111984.6953125]),
    ("PowCR", [0.9997698068618774, -0.021501414477825165, 89660704.0]),
    ("PowCC", [0.9988151788711548, -0.048683930188417435, 231.97732543945312, 0.11685657501220703]),
    ("PowCR", [1.0000001192092896, 0.0, 1e9]),
    ("PowCR", [10.0, 0.0, 400.0]),
    ("PowRC", [4.0644396726009045e-30, -17.0, 0.0]),
    ("PowRealLog", [6397846093824.0, 32.16336441040039, -0.0]),
    ("IntPowR", [2.0, -1074.0]),
    ("IntPowR", [1.5, -1800.0]),
    ("IntPowC", [-0.0, 0.0, -26.0]),
    ("IntPowC", [5.508559940188457e+20, -1.2195767142323952e+20, -4178.0]),
    ("IntPowPolar", [0.0, 0.0, -2.0]),
    ("IntPowPolar", [10.0, 0.0, 400.0]),
]


def hard_rows():
    rows = []
    for kind, args in HARD:
        x = args
        if kind == "PowRR":
            e = [real_pow(*x)]
        elif kind == "PowCR":
            e = list(complex_pow(x[0], x[1], x[2], 0.0))
        elif kind == "PowCC":
            e = list(complex_pow(*x))
        elif kind == "PowRC":
            e = list(complex_pow(x[0], 0.0, x[1], x[2]))
        elif kind == "PowRealLog":
            e = list(real_log_pow(*x))
        elif kind == "IntPowR":
            e = [int_pow_real(x[0], int(x[1]))]
        else:
            e = list(int_pow_complex(x[0], x[1], int(x[2])))
        holds = all(single_holds(v) for v in x)
        rows.append(" ".join([kind + ("" if holds else "@d")] + [fmt(v) for v in x + e]))
    return rows


KINDS = ["PowRR", "PowCR", "PowCC", "PowRC", "PowRealLog", "IntPowR", "IntPowC", "IntPowPolar"]


def make_row(kind, single):
    while True:
        try:
            args, expected = draw_row(kind, single)
            break
        except OverflowNoise:
            continue
    holds = all(single_holds(v) for v in args)
    return " ".join([kind + ("" if holds else "@d")] + [fmt(v) for v in args + expected])


def points(n, seed):
    random.seed(seed)
    for i in range(n):
        for kind in KINDS:
            print(make_row(kind, i % 2 == 0), flush=True)


# ---- the test's tolerances --------------------------------------------------------------------


def parse(points_file):
    rows = []
    for line in open(points_file):
        if line.strip() and not line.startswith("#"):
            w = line.split()
            rows.append((w[0], [float(v) for v in w[1:]]))
    return rows


NARGS = {"PowRR": 2, "PowCR": 3, "PowCC": 4, "PowRC": 3, "PowRealLog": 3, "IntPowR": 2, "IntPowC": 3,
         "IntPowPolar": 3}


def tolerance(kind, args, eps):
    """Relative to the magnitude of the expected value."""
    if kind == "PowRR":
        return 4 * eps
    if kind in ("IntPowR", "IntPowC", "IntPowPolar"):
        # each squaring doubles the relative error of the factor so far: about n roundings
        # (and the phase times n in the polar form)
        n = abs(args[-1])
        return 4 * eps + math.expm1(min((2 if kind == "IntPowR" else 3 if kind == "IntPowC" else 5) * n * eps, 700))
    if kind in ("PowCR", "PowCC"):
        x, y, er, ei = (args + [0.0])[:4]
    else:
        (x, er, ei), y = args, 0.0
    m = math.hypot(x, y)
    if m == 0 or not math.isfinite(m) or not all(math.isfinite(v) for v in (er, ei)):
        return 4 * eps
    size = math.hypot(er, ei) * math.hypot(math.log(m), math.atan2(y, x))
    return 4 * eps + 4 * EPS_D * size


def miss(kind, args, expected, got, single):
    """None where got matches expected, else the relative error."""
    eps = EPS_S if single else EPS_D
    top = FMAX if single else DMAX
    tiny = 1.4e-45 if single else 5e-324
    cast = f32 if single else float
    exp = [cast(v) for v in expected]
    tol = tolerance(kind, args, eps)
    # the magnitude of the exact value (in double: finite where the single build's is not)
    full = math.hypot(*expected) if all(math.isfinite(v) for v in expected) else math.inf
    scale = full if math.isfinite(full) else 0
    worst = 0
    for e, g, ed in zip(exp, got, expected):
        if math.isnan(e):
            if not math.isnan(g):
                return math.inf
            continue
        if tol >= 1:  # the repeated squarings have lost every digit: only NaN is checked
            continue
        if math.isinf(e) or abs(e) > top:
            # beyond the range the sign of a part follows the phase, which is known only
            # within the tolerance
            if g != e and not (math.isinf(g) and (tol > 0.5 or abs(ed) < 1e-6 * full)):
                return math.inf
            continue
        if math.isinf(g) and abs(e) * (1 + tol) + tol * scale >= top and math.copysign(1, g) == math.copysign(1, e):
            continue  # rounded over the largest number within the tolerance
        if math.isinf(g) and any(math.isinf(v) for v in exp) and abs(ed) < max(1e-6, tol) * full:
            continue  # a part far below a magnitude beyond the range: phase rounding times INF
        if not scale and not math.isinf(g):
            # the other part beyond the range: this one within the tolerance of the largest number
            if abs(g - e) <= tol * top:
                continue
            return math.inf
        if math.isnan(g) or math.isinf(g):
            return math.inf
        err = abs(g - e)
        if err <= tol * scale + 2 * tiny:
            continue
        worst = max(worst, err / scale if scale else math.inf)
    return worst or None


def compare(points_file, ours_d, ours_s):
    rows = parse(points_file)
    out = []
    for single, ours_file in ((False, ours_d), (True, ours_s)):
        for (name, vals), line in zip(rows, open(ours_file)):
            kind = name.split("@")[0]
            if single and name.endswith("@d"):
                continue
            args, expected = vals[:NARGS[kind]], vals[NARGS[kind]:]
            if single:
                args = [f32(a) for a in args]
            got = [float(v) for v in line.split()[1:]]
            k = len(expected)
            for form in range(len(got) // k):
                m = miss(kind, args, expected, got[form * k:(form + 1) * k], single)
                if m is not None:
                    out.append((name, vals, single, form, got[form * k:(form + 1) * k], m))
    return rows, out


def check(points_file, ours_d, ours_s):
    _, misses = compare(points_file, ours_d, ours_s)
    for name, vals, single, form, got, m in misses:
        print("miss", "s" if single else "d", form, name, " ".join(fmt(v) for v in vals), "got",
              " ".join(fmt(v) for v in got), "err", m)
    print(len(misses), "misses", file=sys.stderr)


def table(points_file, ours_d, ours_s):
    rows, misses = compare(points_file, ours_d, ours_s)
    bad = {(name, tuple(vals)) for name, vals, *_ in misses}
    keep = [r for r in rows if (r[0], tuple(r[1])) in bad]
    for kind in KINDS:
        ok = [r for r in rows if r[0].split("@")[0] == kind and (r[0], tuple(r[1])) not in bad]
        keep += ok[:: max(1, len(ok) // 30)]
    print("# kernel arguments expected (generated by tools/numeric/kernels/powers_sweep.py)")
    for row in hard_rows():
        print(row)
    for name, vals in keep:
        print(" ".join([name] + [fmt(v) for v in vals]))


if __name__ == "__main__":
    if sys.argv[1] == "points":
        points(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "check":
        check(*sys.argv[2:5])
    else:
        table(*sys.argv[2:5])

#!/usr/bin/python3
"""Random sweep of the element-wise maths, the scalar maths and the vector statistics
over the whole range of their arguments.

Writes tests/data/numeric/vector/vector_math_sweep.txt, one case per line:
    s  <function> <x> <expected>          scalar function of numeric/math/scalar_math
    v  <function> <x> <expected>          element-wise function of a real vector
    sv <statistic> <n> <x1> ... <xn> <expected>
                                          statistic of the n values given
    st <statistic> <n> <offset> <step> <a> <b> <m> <expected>
                                          statistic of the n values
                                          offset + ((a*i + b) mod m - m div 2) * step
    mo <moment> <n> <offset> <step> <a> <b> <m> <mean> <deviation> <expected>
                                          skewness or kurtosis of those values about the
                                          given mean and standard deviation
    rt <x>                                17 significant digits of x read back give x
    cv <precision> <rounding> <x> <expected integer>
                                          one value stored in an integer sample format
Arguments are drawn log-uniformly over many decades with both signs, close to the
ends of each domain (|x| near 1 for the inverse functions, subnormals, values whose
squares or sums overflow, large offsets with small spread). The oracle is mpmath at
60 digits (400 for the trigonometric functions of huge arguments) and exact rational
arithmetic (fractions) for the statistics. A name ending in "@d" marks a row whose
arguments or data a single-precision sample cannot hold (the single build skips it).

Where the library deliberately differs from the textbook function the oracle follows
the library: Exp2 and Exp10 of vectors are e^(x*ln 2) and e^(x*ln 10) with the
constant rounded to double (only small arguments are drawn), ArcCot of a vector is
atan(1/x) in (-pi/2, pi/2], Cbrt is the real cube root.

    /usr/bin/python3 tools/numeric/vector/vector_math_sweep.py          # the committed table
    /usr/bin/python3 tools/numeric/vector/vector_math_sweep.py N SEED FILE
                                                                 # N random rows per function
The committed table holds a spread of random rows per function plus the points where
the sweep once found the library wrong (HARD_* below). Run from the repository root.
"""
import math
import random
import struct
import sys
from fractions import Fraction as Fr

import mpmath as mp
import numpy as np

mp.mp.dps = 60
M = mp.mpf


def logu(lo, hi, sign=True):
    v = 10 ** random.uniform(lo, hi)
    return -v if sign and random.random() < 0.5 else v


def to_float(v):
    try:
        return float(v)
    except OverflowError:
        return math.inf if v > 0 else -math.inf


# ---- Element functions ------------------------------------------------------------------

SCALAR = {
    "Sin": (mp.sin, (-20, 300)), "Cos": (mp.cos, (-20, 300)), "Tan": (mp.tan, (-20, 300)),
    "Cot": (mp.cot, (-300, 300)), "Sec": (mp.sec, (-20, 300)), "Csc": (mp.csc, (-300, 300)),
    "ArcSin": (mp.asin, (-300, 0)), "ArcCos": (mp.acos, (-300, 0)), "ArcTan": (mp.atan, (-300, 300)),
    "ArcCot": (lambda x: mp.atan2(1, x), (-300, 300)), "ArcSec": (lambda x: mp.acos(1 / x), (0, 300)),
    "ArcCsc": (lambda x: mp.asin(1 / x), (0, 300)),
    "Sinh": (mp.sinh, (-300, 2.8)), "Cosh": (mp.cosh, (-300, 2.8)), "Tanh": (mp.tanh, (-300, 3.7)),
    "Coth": (mp.coth, (-300, 3.7)), "Sech": (mp.sech, (-300, 3.7)), "Csch": (mp.csch, (-300, 3.7)),
    "ArcSinh": (mp.asinh, (-300, 300)), "ArcCosh": (mp.acosh, (0, 300)),
    "ArcTanh": (mp.atanh, (-300, 0)), "ArcCoth": (mp.acoth, (0, 300)),
    "ArcSech": (lambda x: mp.acosh(1 / x), (-300, 0)), "ArcCsch": (lambda x: mp.asinh(1 / x), (-320, 300)),
    "Exp": (mp.exp, (-300, 2.85)), "Ln": (mp.ln, (-320, 308)),
    "Log2": (lambda x: mp.log(x, 2), (-320, 308)), "Log10": (mp.log10, (-320, 308)),
}
VECTOR_ONLY = {
    "Sqrt": (mp.sqrt, (-320, 308)), "Cbrt": (lambda x: mp.sign(x) * mp.cbrt(abs(x)), (-320, 308)),
    "Inv": (lambda x: 1 / x, (-307, 307)), "InvSqrt": (lambda x: 1 / mp.sqrt(x), (-320, 308)),
    "InvCbrt": (lambda x: mp.sign(x) / mp.cbrt(abs(x)), (-307, 307)), "Sqr": (lambda x: x * x, (-150, 150)),
    "Exp2": (lambda x: mp.exp(x * M(0.6931471805599453)), (-300, 1)),
    "Exp10": (lambda x: mp.exp(x * M(2.302585092994046)), (-300, 0.5)),
}
POSITIVE = {"Ln", "Log2", "Log10", "Sqrt", "InvSqrt", "ArcCosh", "ArcSech"}
NEAR_ONE = {"ArcTanh", "ArcSin", "ArcCos", "ArcSech", "ArcCosh", "ArcCoth", "ArcSec", "ArcCsc"}
PERIODIC = {"Sin", "Cos", "Tan", "Cot", "Sec", "Csc"}

# Points where the library was once wrong: (kind, function, x).
HARD_ELEMENT = [
    ("s", "ArcCoth", 1.0000000006729068), ("s", "ArcCoth", -1.0000000001087959),
    ("s", "ArcSech", 0.9999997648707574), ("s", "ArcSech", 0.9999999999395197),
    ("v", "ArcCoth", -1.000000869061442), ("v", "ArcCoth", -1.0000000219880891),
    ("v", "ArcSec", 1.0000000115719319), ("v", "ArcSec", 1.0000000159246833),
    ("v", "ArcCsc", 1.0000000061023453), ("v", "ArcSech", 0.9999999999999999),
    ("v", "ArcSech", 0.9999999999999855), ("v", "ArcCsch", 5e-324), ("v", "ArcCsch", -2.5e-310),
    ("v", "ArcSech", 4e-320), ("s", "ArcSec", -1.0), ("v", "ArcSec", -1.0), ("s", "ArcCsc", -1.0),
    # sech and csch beyond the overflow of cosh and sinh, still subnormal numbers
    ("v", "Sech", 720.0), ("v", "Sech", 710.5000036030574), ("v", "Csch", -743.0156112043845),
    ("v", "Csch", 719.9999999977119), ("v", "Sech", 94.99736785888672), ("v", "Sech", -102.10013580322266),
    ("v", "Csch", 89.84770965576172), ("v", "Csch", -94.9999771118164), ("s", "Sech", 720.0),
    ("s", "Csch", -94.9999771118164),
]


def element_oracle(kind, fn, x):
    f = (SCALAR.get(fn) or VECTOR_ONLY[fn])[0]
    if kind == "v" and fn == "ArcCot":
        f = lambda v: mp.atan(1 / v)
    if fn in ("ArcCosh",) and x < 1:
        return math.nan
    if fn in ("ArcSin", "ArcCos", "ArcTanh") and abs(x) > 1:
        return math.nan
    if fn == "ArcSech" and not 0 < x <= 1:
        return math.nan
    if fn in ("ArcSec", "ArcCsc", "ArcCoth") and abs(x) < 1:
        return math.nan
    if fn in POSITIVE and x < 0:
        return math.nan
    old = mp.mp.dps
    if fn in PERIODIC:
        mp.mp.dps = 400
    try:
        return to_float(f(M(x)))
    finally:
        mp.mp.dps = old


def draw_element(fn):
    lo, hi = (SCALAR.get(fn) or VECTOR_ONLY[fn])[1]
    r = random.random()
    if r < 0.2 and fn in NEAR_ONE:
        e = 10 ** random.uniform(-16, -1)
        return random.choice([1 - e, 1 + e, -1 + e, -1 - e])
    if r < 0.2 and fn in PERIODIC:
        return float(random.randint(-10**6, 10**6) * math.pi / 2 + random.uniform(-1e-9, 1e-9))
    x = logu(lo, hi)
    if fn in POSITIVE and random.random() < 0.8:
        x = abs(x)
    return x


def single_holds(x):
    """Whether x is a single-precision value (normal or zero) that both builds evaluate."""
    if x == 0 or not math.isfinite(x):
        return True
    if not 1.1754943508222875e-38 <= abs(x) < 3.4e38:
        return False
    return float(np.float32(x)) == x


def element_rows(count):
    rows = []
    points = []
    for fn in SCALAR:
        points += [("s", fn, draw_element(fn)) for _ in range(count)]
    for fn in list(SCALAR) + list(VECTOR_ONLY):
        points += [("v", fn, draw_element(fn)) for _ in range(count)]
    # most random points rounded to single precision, so that both builds take them
    points = [(k, fn, float(np.float32(x)) if random.random() < 0.8 and 1e-37 < abs(x) < 1e37 else x)
              for k, fn, x in points]
    points = HARD_ELEMENT + points
    for kind, fn, x in points:
        name = fn if single_holds(x) else fn + "@d"
        rows.append(f"{kind} {name} {x!r} {element_oracle(kind, fn, x)!r}")
    return rows


# ---- Statistics ---------------------------------------------------------------------------

STATS = ["Sum", "Mean", "StdDev", "RMS", "NormL1", "NormL2", "NormC", "Median", "Max", "Min", "Product"]
MOMENTS = ["Skewness", "Kurtosis"]


def generated(n, offset, step, a, b, m):
    xs = []
    for i in range(n):
        k = (a * i + b) % m - m // 2
        exact = Fr(offset) + k * Fr(step)
        x = to_float(exact)
        assert Fr(x) == exact, "data not exact in double"
        xs.append(x)
    return xs


def stat_oracle(fn, xs):
    n = len(xs)
    F = [Fr(x) for x in xs]
    S = sum(F)
    if fn == "Sum":
        return to_float(S)
    if fn == "Mean":
        return to_float(S / n)
    if fn == "NormL1":
        return to_float(sum(abs(f) for f in F))
    if fn in ("NormL2", "RMS", "StdDev"):
        if fn == "StdDev":
            if n < 2:
                return math.nan
            mean = S / n
            q = sum((f - mean) ** 2 for f in F) / (n - 1)
        else:
            q = sum(f * f for f in F) / (n if fn == "RMS" else 1)
        return to_float(mp.sqrt(M(q.numerator) / q.denominator))
    if fn == "NormC":
        return max(abs(x) for x in xs)
    if fn == "Max":
        return max(xs)
    if fn == "Min":
        return min(xs)
    if fn == "Product":
        p = Fr(1)
        for f in F:
            p *= f
        return to_float(p)
    if fn == "Median":
        s = sorted(xs)
        return s[n // 2] if n % 2 else to_float((Fr(s[n // 2 - 1]) + Fr(s[n // 2])) / 2)
    raise ValueError(fn)


def moment_oracle(fn, xs, mean, std):
    """The sample skewness or excess kurtosis about the given mean and deviation."""
    n = len(xs)
    p = 3 if fn == "Skewness" else 4
    S = sum(((Fr(x) - Fr(mean)) / Fr(std)) ** p for x in xs)
    if fn == "Skewness":
        return to_float(S * n / ((n - 1) * (n - 2)))
    return to_float((S * n * (n + 1) / (n - 1) - 3 * (n - 1) ** 2) / ((n - 2) * (n - 3)))


def single_data(xs):
    return all(single_holds(x) for x in xs) and max(abs(x) for x in xs) < 1e30


# Data sets where the library was once wrong: (statistic, n, offset, step, a, b, m).
HARD_STATS = [
    ("Mean", 4097, 0.0, 2.0 ** 1016, 7919, 13, 100),      # the sum overflows in lanes of both signs
    ("Mean", 2049, -1.5 * 2.0 ** 1023, 2.0 ** 971, 31, 3, 1000),     # the sum overflows
    ("Sum", 4097, 0.0, 2.0 ** 1016, 7919, 13, 100),        # block sums overflow with both signs
    ("RMS", 2049, 1.5 * 2.0 ** 1023, 2.0 ** 971, 31, 3, 1000),       # the norm overflows
    ("StdDev", 2049, 0.0, 2.0 ** 1016, 7919, 13, 100),      # the squares overflow
    ("StdDev", 2049, -1.5 * 2.0 ** 1023, 2.0 ** 971, 31, 3, 1000),
    ("StdDev", 2000, 0.0, 2.0 ** -1002, 7919, 13, 2001),   # the squares underflow
    ("StdDev", 17, 0.0, 2.0 ** -1074, 3, 1, 1001),         # subnormal data
    ("NormL2", 1, 5.5305e-319, 0.0, 1, 0, 1),              # 1/(largest) overflowed
    ("NormL2", 9, 0.0, 2.0 ** -1074, 3, 1, 1001),
    ("RMS", 1, 5.5305e-319, 0.0, 1, 0, 1),
    ("RMS", 9, 0.0, 2.0 ** -1074, 5, 2, 1001),
]
# Small explicit data sets where the library was once wrong: (statistic, values).
HARD_VALUES = [
    ("Median", [1.7e308, 1.7e308]),                    # the sum of the middle values overflowed
    ("Median", [-1.7e308, 1.6e308, 1.7e308, 1.7e308]),
    ("Product", [1e200, 1e200, 1e-200]),               # the running product overflowed
    ("Product", [1e-200, 1e-200, 1e200]),              # ... or underflowed
    ("Product", [3e-200, 3e-200, 3e-200, 1e300, 1e300]),
    ("Product", [1e300, 1e300, 0.0]),
    ("Product", [2.0 ** -1074, 2.0 ** 1000, 3.0]),
]

# Skewness and kurtosis of data spanning both ends of the range, where x - mean overflowed.
HARD_MOMENTS = [
    ("Skewness", 4, 0.0, 2.0 ** 1021, 1, 2, 7),
    ("Kurtosis", 5, 0.0, 2.0 ** 1021, 3, 1, 7),
]


def draw_data():
    n = random.choice([1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 100, 257, 1000, 1999, 2000, 2001, 2049, 4097])
    a = random.choice([3, 7, 31, 97, 7919])
    b = random.randint(0, 50)
    m = random.choice([2, 3, 5, 64, 101, 1000, 65536])
    kind = random.choice(["ordinary", "offset", "huge", "tiny", "hugeoffset"])
    if kind == "ordinary":
        return n, float(random.randint(-100, 100)), 2.0 ** random.randint(-20, 5), a, b, m
    if kind == "offset":  # a large offset with a small spread
        e = random.randint(0, 60)
        off = float(random.randint(1, 2**20) * 2 ** e) * random.choice([1, -1])
        step = 2.0 ** max(e - random.randint(0, 12), math.frexp(off)[1] - 53)
        return n, off, step, a, b, m
    if kind == "huge":
        return n, 0.0, 2.0 ** random.randint(990, 1023 - m.bit_length()), a, b, m
    if kind == "tiny":
        return n, 0.0, 2.0 ** random.randint(-1074, -1000), a, b, m
    e = random.randint(1000, 1023 - 1)
    off = random.choice([1, -1]) * 2.0 ** e
    return n, off, 2.0 ** (e - 52 + random.randint(0, 20)), a, b, min(m, 1000)


def stat_rows(count):
    rows = []
    cases = list(HARD_STATS)
    for fn in STATS:
        for _ in range(count):
            cases.append((fn,) + draw_data())
    for fn, n, off, step, a, b, m in cases:
        try:
            xs = generated(n, off, step, a, b, m)
        except AssertionError:
            continue
        if not all(math.isfinite(x) for x in xs):
            continue
        exp = stat_oracle(fn, xs)
        if fn in ("Sum", "Mean") and math.isfinite(exp):
            # rows without cancellation, so that a relative tolerance holds
            if abs(sum(Fr(x) for x in xs)) < sum(abs(Fr(x)) for x in xs) / 2:
                continue
        name = fn if single_data(xs) else fn + "@d"
        rows.append(f"st {name} {n} {off!r} {step!r} {a} {b} {m} {exp!r}")
    explicit = list(HARD_VALUES)
    for _ in range(count * 3):
        explicit.append(("Product", [logu(-300, 300) for _ in range(random.randint(2, 6))]))
    for fn, xs in explicit:
        name = fn if single_data(xs) else fn + "@d"
        values = " ".join(repr(x) for x in xs)
        rows.append(f"sv {name} {len(xs)} {values} {stat_oracle(fn, xs)!r}")
    cases = list(HARD_MOMENTS)
    for fn in MOMENTS:
        for _ in range(count):
            n, off, step, a, b, m = draw_data()
            cases.append((fn, max(n, 4), 0.0 if random.random() < 0.5 else off, step, a, b, m))
    for fn, n, off, step, a, b, m in cases:
        try:
            xs = generated(n, off, step, a, b, m)
        except AssertionError:
            continue
        mean = stat_oracle("Mean", xs)
        std = stat_oracle("StdDev", xs)
        if not (math.isfinite(mean) and math.isfinite(std)) or std == 0:
            continue
        # kept where the moments are well conditioned in the given mean and deviation
        if abs(mean) > 1e6 * std:
            continue
        name = fn if single_data(xs) and single_holds(mean) and single_holds(std) else fn + "@d"
        rows.append(f"mo {name} {n} {off!r} {step!r} {a} {b} {m} {mean!r} {std!r} "
                    f"{moment_oracle(fn, xs, mean, std)!r}")
    return rows


# ---- Text and sample formats ------------------------------------------------------------

def text_rows(count):
    xs = [5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308, 1.7976931348623157e308,
          -1.7976931348623157e308, 1e308, 1e-5, 9.999999999999999e-6, 999999999999999.9, 2.0 ** 53 + 2, 0.1]
    xs += [logu(-323.6, -300) for _ in range(count)] + [logu(300, 308.2) for _ in range(count)]
    xs += [logu(-30, 30) for _ in range(count)] + [float(np.float32(logu(-37, 38))) for _ in range(count)]
    return [f"rt{'' if single_holds(x) else '@d'} {x!r}" for x in xs]


# precision: (bytes, low bound, high bound); single-byte and 16-bit formats go through
# single precision before they are rounded.
FORMATS = {2: (-2**31, 2**31 - 1), 3: (0, 2**32 - 1), 4: (-32768, 32767), 5: (0, 65535),
           6: (-128, 127), 7: (0, 255), 10: (-2**23, 2**23 - 1)}


def stored_integer(x, prec, rounding):
    lo, hi = FORMATS[prec]
    if math.isnan(x):
        return hi if prec == 3 else 0
    if prec in (4, 5, 6, 7):
        x = float(np.float32(x)) if abs(x) < 3e38 else math.copysign(math.inf, x)
    if math.isinf(x):
        return hi if x > 0 else lo
    v = math.trunc(x) if rounding == 0 else round(x)  # round: halves to even
    if prec == 10:
        v = max(-2**31, min(2**31 - 1, v))
    return max(lo, min(hi, v))


def conversion_rows(count):
    rows = []
    for _ in range(count):
        prec = random.choice(list(FORMATS))
        rounding = random.randint(0, 1)
        lo, hi = FORMATS[prec]
        r = random.random()
        if r < 0.4:
            x = random.choice([lo, hi, lo - 1, hi + 1, lo - 0.5, hi + 0.5, lo + 0.5, -0.5, 0.5, 1.5, 2.5, -1.5, -2.5])
        elif r < 0.5:
            x = random.choice([math.nan, math.inf, -math.inf, 1e300, -1e300])
        elif r < 0.75:
            x = random.uniform(lo - 10, hi + 10)
        else:
            x = random.randint(lo, hi) + random.choice([0.5, -0.5, 0.25, -0.75])
        x = float(x)
        rows.append(f"cv{'' if single_holds(x) else '@d'} {prec} {rounding} {x!r} {stored_integer(x, prec, rounding)}")
    return rows


def main():
    if len(sys.argv) > 1:
        count, seed, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    else:
        count, seed, path = 3, 20261214, "tests/data/numeric/vector/vector_math_sweep.txt"
    random.seed(seed)
    rows = element_rows(count) + stat_rows(count + 3) + text_rows(count * 2) + conversion_rows(count * 15)
    with open(path, "w") as out:
        out.write("# Written by tools/numeric/vector/vector_math_sweep.py; see there for the row kinds.\n")
        out.write("\n".join(rows) + "\n")
    print(f"{len(rows)} rows to {path}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of integer-vector arithmetic, shifts, reductions and float conversions
over the whole range of their arguments.

Writes tests/data/numeric/intvec/vecint_sweep.txt, one case per line:
    ar <op> <width> <scale> <value> <n> <a1..an> <b1..bn> <expected1..n>
        element-wise operation on a and b (b unused by the one-operand ops); scale is the
        vector's ScaleFactor, value the scalar operand (the shift count for shl / shr)
    rd <width> <scale> <n> <base> <a> <b> <m> <sum> <median> <max> <argmax> <min> <argmin>
        reductions of the n elements clip(base + ((a*i + b) mod m) - m div 2) (clipped to
        the width)
    cv <source> <rounding> <width> <scale> <n> <x1..xn> <expected1..n>
        CopyFromArray of a Double (source d) or Single (source s) array with rnTrunc
        (trunc) or rnRound (round); "nan", "inf" and "-inf" stand for those values
Widths: int32 (signed 32-bit), int16 (signed 16-bit), int8 (UNSIGNED 8-bit, 0..255).

The oracle is exact integer and rational arithmetic (Python integers, Fraction):
  - scaled results (add sub mul div addc subc subcrev mulc divc on int16/int8, and the
    sums of int32/int16): the exact result times 2^-scale rounded to nearest, halves to
    even (round()), then saturated; a negative scale multiplies by 2^|scale|. Vector
    division by a zero element saturates by the sign of the dividend (0 for 0).
  - divc on int32: value div element truncated toward zero, unscaled. divby: value
    div element truncated toward zero, unscaled, the value first saturated to the width;
    int16 quotients are stored as their low 16 bits.
  - a scalar operand in a narrower width is its low 16 or 8 bits.
  - shifts: shl keeps the low bits of the width (a count of the width or more gives 0);
    shr is arithmetic for the signed widths (a count of the width or more gives the sign:
    0 or -1) and logical for int8 (0 from 8 on).
  - abs saturates (|-32768| = 32767, |-2^31| = 2^31 - 1).
  - int8 sums wrap modulo 2^32 without scaling. Median: the middle element, or the mean
    of the middle two. Extremes with the position of the first occurrence.
  - conversions: the value (a Double first narrowed to single precision for int16 and
    int8) times 2^-scale, rounded toward zero or to nearest with halves to even,
    saturated to the width; NaN gives 0.

    /usr/bin/python3 tools/numeric/intvec/vecint_sweep.py            # the committed table
    /usr/bin/python3 tools/numeric/intvec/vecint_sweep.py N SEED FILE   # N random rows per kind
Run from the repository root.
"""
import os
import math
import random
import struct
import sys
from fractions import Fraction as Fr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import write_sweep_table  # noqa: E402

WIDTHS = {"int32": (-2**31, 2**31 - 1, 32), "int16": (-2**15, 2**15 - 1, 16), "int8": (0, 255, 8)}


def clip(v, w):
    lo, hi, _ = WIDTHS[w]
    return min(max(v, lo), hi)


def low_bits(v, w):
    lo, hi, bits = WIDTHS[w]
    v &= (1 << bits) - 1
    return v - (1 << bits) if lo < 0 and v > hi else v


def round_even(q):
    """q (a Fraction) rounded to nearest, halves to even."""
    return round(q)


def scaled(exact, scale, w="int32"):
    return clip(round_even(Fr(exact) / Fr(2) ** scale), w)


def quotient(num, den, scale, w):
    if den == 0:
        return WIDTHS[w][1] if num > 0 else WIDTHS[w][0] if num < 0 else 0
    return scaled(Fr(num, den), scale, w)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def element(w):
    """An element over the whole width, often at or next to its ends."""
    lo, hi, bits = WIDTHS[w]
    r = random.random()
    if r < 0.3:
        return random.choice([lo, lo + 1, hi, hi - 1, 0, 1, -1 if lo < 0 else 2, hi // 2, hi // 2 + 1, lo // 2])
    if r < 0.6:
        v = int(10 ** random.uniform(0, math.log10(hi)))
        return clip(-v if lo < 0 and random.random() < 0.5 else v, w)
    return random.randint(lo, hi)


def scalar():
    """A 32-bit scalar operand."""
    r = random.random()
    if r < 0.4:
        return random.choice([-2**31, 2**31 - 1, -1, 0, 1, 2, 3, -3, 255, 256, 32767, 32768, -32768, 65535, 65537,
                              -65537, 46341, -46341])
    v = int(10 ** random.uniform(0, 9.33))
    return max(min(-v if random.random() < 0.5 else v, 2**31 - 1), -2**31)


def scale_factor():
    return random.choice([0, 0, 0, 1, 2, 3, 15, 16, 17, 30, 31, 32, 33, 47, 61, 62, 63, 64, 100, -1, -2, -15, -16,
                          -31, -32, -33, -100, random.randint(-70, 70)])


ARITH = ["add", "sub", "mul", "div", "addc", "subc", "subcrev", "mulc", "divc", "divby", "abs", "and", "or", "xor",
         "andc", "orc", "xorc", "not", "shl", "shr"]


def arith_row(op, w):
    lo, hi, bits = WIDTHS[w]
    n = random.choice([1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, random.randint(1, 70)])
    a = [element(w) for _ in range(n)]
    b = [element(w) for _ in range(n)]
    scale = scale_factor() if op in ("add", "sub", "mul", "div", "addc", "subc", "subcrev", "mulc") else 0
    value = scalar()
    e = low_bits(value, w)
    if op == "divc":
        if w == "int32":
            while value == 0 or value == -1:
                value = scalar()
            e = value
        else:
            scale = scale_factor()
            while low_bits(value, w) == 0:
                value = scalar()
            e = low_bits(value, w)
    if op == "divby":
        a = [x if x != 0 else 1 for x in a]
        if w == "int32":
            a = [x if x != -1 else 1 for x in a] if value == -2**31 else a
    if op in ("shl", "shr"):
        value = random.choice([0, 1, 2, 7, 8, 9, 15, 16, 17, 30, 31, 32, 33, 40, 63, 64, 100, 2**31 - 1])
    if op == "add":
        exp = [scaled(x + y, scale, w) for x, y in zip(a, b)]
    elif op == "sub":
        exp = [scaled(x - y, scale, w) for x, y in zip(a, b)]
    elif op == "mul":
        exp = [scaled(x * y, scale, w) for x, y in zip(a, b)]
    elif op == "div":
        b = [y if random.random() < 0.9 else 0 for y in b]
        exp = [quotient(x, y, scale, w) for x, y in zip(a, b)]
    elif op == "addc":
        exp = [scaled(x + e, scale, w) for x in a]
    elif op == "subc":
        exp = [scaled(x - e, scale, w) for x in a]
    elif op == "subcrev":
        exp = [scaled(e - x, scale, w) for x in a]
    elif op == "mulc":
        exp = [scaled(x * e, scale, w) for x in a]
    elif op == "divc":
        exp = [trunc_div(x, e) for x in a] if w == "int32" else [quotient(x, e, scale, w) for x in a]
    elif op == "divby":
        v = clip(value, w)
        exp = [low_bits(trunc_div(v, x), w) for x in a]
    elif op == "abs":
        exp = [clip(abs(x), w) for x in a]
    elif op in ("and", "or", "xor"):
        f = {"and": lambda x, y: x & y, "or": lambda x, y: x | y, "xor": lambda x, y: x ^ y}[op]
        exp = [low_bits(f(x, y), w) for x, y in zip(a, b)]
    elif op in ("andc", "orc", "xorc"):
        f = {"andc": lambda x, y: x & y, "orc": lambda x, y: x | y, "xorc": lambda x, y: x ^ y}[op]
        exp = [low_bits(f(x, e), w) for x in a]
    elif op == "not":
        exp = [low_bits(~x, w) for x in a]
    elif op == "shl":
        exp = [low_bits(x << value, w) if value < bits else 0 for x in a]
    elif op == "shr":
        if lo < 0:
            exp = [x >> min(value, bits - 1) for x in a]
        else:
            exp = [x >> value if value < bits else 0 for x in a]
    else:
        raise ValueError(op)
    return " ".join(str(p) for p in ["ar", op, w, scale, value, n, *a, *b, *exp])


def reduction_row(w, n=None):
    lo, hi, _ = WIDTHS[w]
    if n is None:
        n = random.choice([1, 2, 3, 4, 5, 16, 17, 1000, 4196, 4197, 65536, 1 << 20, random.randint(1, 300000)])
    base = random.choice([lo, hi, 0, hi // 2, element(w)])
    m = random.choice([1, 2, 3, 1000, 65536, hi - lo + 1, 2**32])
    a, b = random.randrange(1, 1 << 20), random.randrange(0, 1 << 30)
    xs = [clip(base + ((a * i + b) % m) - m // 2, w) for i in range(n)]
    scale = 0 if w == "int8" else scale_factor()
    total = sum(xs)
    s = (total & 0xFFFFFFFF) - ((total & 0x80000000) << 1) if w == "int8" else scaled(total, scale)
    srt = sorted(xs)
    med = srt[n // 2] if n % 2 else (srt[n // 2 - 1] + srt[n // 2]) / 2
    mx, mn = max(xs), min(xs)
    return " ".join(str(p) for p in ["rd", w, scale, n, base, a, b, m, s, repr(float(med)), mx, xs.index(mx), mn,
                                     xs.index(mn)])


def convert_expected(x, source, rounding, w, scale):
    if source == "d" and w != "int32" and math.isfinite(x):
        x = f32_safe(x)
    if math.isnan(x):
        return 0
    if math.isinf(x):
        return clip(int(math.copysign(1, x)) * 2**70, w)
    q = Fr(x) / Fr(2) ** scale
    v = math.trunc(q) if rounding == "trunc" else round_even(q)
    return clip(v, w)


def f32_safe(x):
    try:
        return f32(x)
    except OverflowError:
        return math.copysign(math.inf, x)


def conversion_value(source, w, scale):
    lo, hi, _ = WIDTHS[w]
    r = random.random()
    s = Fr(2) ** scale
    if r < 0.25:  # halves and near-halves at the scaled ends and around zero
        k = random.choice([lo, hi, lo - 1, hi + 1, 0, -1, 1, 2, hi // 2, random.randint(lo, hi)])
        x = float((k + Fr(random.choice([1, -1]), 2)) * s)
        x = math.nextafter(x, random.choice([-math.inf, math.inf])) if random.random() < 0.3 else x
    elif r < 0.35:
        x = random.choice([math.nan, math.inf, -math.inf, 0.0, -0.0, 5e-324, -5e-324, 1e308, -1e308,
                           2.0**31, -2.0**31, 2.0**31 - 0.5, -2.0**31 - 0.5, 2.0**31 - 1, 32767.5, -32768.5,
                           255.5, 256.0, -0.5, 0.5, 1.5, 2.5, -2.5, 2.0**63, -2.0**64])
    else:
        x = 10 ** random.uniform(-10, 12) * float(s) * random.choice([1, -1])
    if source == "s":
        x = f32_safe(x) if math.isfinite(x) else x
    return x


def fmt_float(x):
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return repr(x)


def conversion_row(source=None, rounding=None, w=None, scale=None):
    source = source or random.choice("ds")
    rounding = rounding or random.choice(["trunc", "round"])
    w = w or random.choice(list(WIDTHS))
    if scale is None:
        scale = random.choice([0, 0, 0, 1, 3, 16, 31, 40, -1, -3, -16, -31, -40, random.randint(-200, 200)])
    n = random.choice([1, 3, 8, 17, 40])
    xs = [conversion_value(source, w, scale) for _ in range(n)]
    exp = [convert_expected(x, source, rounding, w, scale) for x in xs]
    return " ".join(str(p) for p in ["cv", source, rounding, w, scale, n, *[fmt_float(x) for x in xs], *exp])


def rows(per_kind):
    lines = []
    for op in ARITH:
        for w in WIDTHS:
            for _ in range(per_kind):
                lines.append(arith_row(op, w))
    for w in WIDTHS:
        for _ in range(per_kind * 2):
            lines.append(reduction_row(w))
    for source in "ds":
        for rounding in ["trunc", "round"]:
            for w in WIDTHS:
                for scale in [0, None, None]:
                    for _ in range(max(1, per_kind // 2)):
                        lines.append(conversion_row(source, rounding, w, scale))
    return lines


def main():
    if len(sys.argv) > 1:
        per_kind, seed, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    else:
        per_kind, seed, path = 3, 20261215, "tests/data/numeric/intvec/vecint_sweep.txt"
    random.seed(seed)
    lines = rows(per_kind)
    write_sweep_table(path, "tools/numeric/intvec/vecint_sweep.py", lines)


if __name__ == "__main__":
    main()

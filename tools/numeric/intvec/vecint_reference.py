#!/usr/bin/python3
"""Reference tables of integer-vector arithmetic, bit operations, thresholds, statistics
and ordering, for tests/numeric/intvec/test_vecint_arith.cpp and test_vecint_stats.cpp.

Writes tests/data/numeric/intvec/vecint_arith.txt and tests/data/numeric/intvec/vecint_stats.txt. Run with Debian's
interpreter:
    /usr/bin/python3 tools/numeric/intvec/vecint_reference.py

Widths: int32 (signed 32-bit), int16 (signed 16-bit), int8 (UNSIGNED 8-bit, 0..255).
A 32-bit Value is used in a narrower width as its low bits (numpy astype, two's
complement wrap).

How each result is obtained:
  - scaled arithmetic (add sub mul div addc subc subcrev mulc divc): the exact result as
    a Python Fraction times 2^-scale, rounded by Python's round() (halves to even), then
    np.clip to the width. Division by a zero element: +max / lowest / 0 by the sign of
    the dividend. "divc" on int32 is the truncating, unscaled quotient (Python integers,
    toward zero). "divby" is Value div element, truncating, with Value first clipped
    to the width; the int16 quotient is stored as its low 16 bits.
  - abs: np.abs in int64, then np.clip.
  - bitwise (and or xor andc orc xorc not): numpy's bitwise functions on the width's dtype.
  - shifts (shl shr, counts below the width): np.left_shift / np.right_shift on the
    width's dtype (arithmetic right shift for the signed widths, logical for uint8).
  - pack / unpack: np.packbits / np.unpackbits with bitorder='little' (element k into
    bit k mod 32 of word k div 32), words read as little-endian uint32; an element
    counts as 1 when it is not 0.
  - thresholds (lt gt gtabs ltabs gtlt): np.where in int64 on the element values; for
    int16 the levels and values are first cut to their low 16 bits; a replaced element
    receives the low bits of the new value. gtabs: |x| > L gives L (x >= 0) or -L;
    ltabs: |x| < L gives L (x > 0) or -L (x <= 0).
  - sum: np.sum in int64, scaled and rounded as above, clipped to 32 bits; int8 sums are
    unscaled and wrap modulo 2^32 (np.uint32 sum).
  - median: np.median. extremes: np.max/np.min with np.argmax/np.argmin (first
    occurrence).
  - sorting: np.sort and np.argsort(kind='stable') (equal elements keep their order);
    descending: np.argsort of the negated values (in int64), stable.
  - median filter: np.median over np.lib.stride_tricks.sliding_window_view of the data
    padded with np.pad(mode='edge') by h = mask div 2 on both sides; an even mask is
    used as mask - 1.
  - ramp: np.rint(offset + i * step) (halves to even), np.clip to the width; for int16
    and int8 offset and step are first rounded to np.float32.
  - rotate: np.roll.

Row formats (whitespace separated):
  vecint_arith.txt
    <op> <width> <scale> <value> <n> <a[n]> <b[n]> <expected[n]>
        (b is all zeros for the operations without a second vector)
    pack   <width> <n> <elements[n]> <words[ceil(n/32)]>
    unpack <width> <n> <words[ceil(n/32)]> <elements[n]>
    <thr> <width> <level1> <value1> <level2> <value2> <n> <a[n]> <expected[n]>
        (lt gt gtabs ltabs: level1 = Value, the rest 0; gtlt: GTLevel GTValue LTLevel
        LTValue)
  vecint_stats.txt
    sum      <width> <scale> <n> <a[n]> <expected>
    median   <width> <n> <a[n]> <expected>
    extremes <width> <n> <a[n]> <max> <maxIndex> <min> <minIndex>
    sort     <width> <n> <a[n]> <ascending[n]> <ascIndex[n]> <descending[n]> <descIndex[n]>
    medfilt  <width> <mask> <n> <a[n]> <expected[n]>
    ramp     <width> <offset> <step> <n> <expected[n]>
    rotate   <width> <offset> <n> <a[n]> <expected[n]>
"""

import os
from fractions import Fraction

import numpy as np

WIDTHS = {
    "int32": (np.int32, -2**31, 2**31 - 1),
    "int16": (np.int16, -32768, 32767),
    "int8": (np.uint8, 0, 255),
}

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "intvec")


def low_bits(value, width):
    return int(np.array([value], dtype=np.int64).astype(np.int32).astype(WIDTHS[width][0])[0])


def clip(values, width):
    _, lo, hi = WIDTHS[width]
    return [int(v) for v in np.clip(np.array([int(v) for v in values], dtype=object), lo, hi)]


def scaled(exact, scale):
    return round(Fraction(exact) * Fraction(2) ** -scale)


def quotient(num, den, scale, width):
    _, lo, hi = WIDTHS[width]
    if den == 0:
        return hi if num > 0 else lo if num < 0 else 0
    return scaled(Fraction(num, den), scale)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def wrap(values, width):
    return [int(v) for v in np.array(values, dtype=np.int64).astype(WIDTHS[width][0])]


# ---- Input data ------------------------------------------------------------------------

rng = np.random.default_rng(20240611)

A = {
    "int32": [-2**31, 2**31 - 1, -7, 7, 3, -3, 1, 0, 123456789, -2, 5, 46341, -46341, 1000000],
    "int16": [-32768, 32767, -7, 7, 3, -3, 1, 0, 12345, -2, 5, 182, -182, 300],
    "int8": [0, 255, 7, 3, 1, 128, 254, 100, 2, 5, 16, 200, 9, 15],
}
B = {
    "int32": [-1, 1, 2, -2, 2, 2, 3, 5, -3, 4, 0, 46341, 46341, -8],
    "int16": [-1, 1, 2, -2, 2, 2, 3, 5, -3, 4, 0, 182, 182, -8],
    "int8": [0, 1, 2, 2, 3, 2, 255, 3, 2, 4, 16, 200, 0, 15],
}
# the extreme sums and differences
for w, (dtype, lo, hi) in WIDTHS.items():
    A[w] += [hi, lo, lo]
    B[w] += [lo, hi, lo]
for w, (dtype, lo, hi) in WIDTHS.items():
    A[w] += [int(x) for x in rng.integers(lo, hi, 6, endpoint=True)]
    B[w] += [int(x) for x in rng.integers(lo, hi, 6, endpoint=True)]

SCALES = [0, 1, 3, -2]
VALUES = {"int32": [-3, 2**31 - 1], "int16": [-3, 65537], "int8": [200, 257]}


def arith_rows():
    rows = []
    for w, (_, lo, hi) in WIDTHS.items():
        a, b = A[w], B[w]
        n = len(a)
        zeros = [0] * n
        for s in SCALES:
            rows.append(("add", w, s, 0, a, b, clip([scaled(x + y, s) for x, y in zip(a, b)], w)))
            rows.append(("sub", w, s, 0, a, b, clip([scaled(x - y, s) for x, y in zip(a, b)], w)))
            rows.append(("mul", w, s, 0, a, b, clip([scaled(x * y, s) for x, y in zip(a, b)], w)))
            rows.append(("div", w, s, 0, a, b, clip([quotient(x, y, s, w) for x, y in zip(a, b)], w)))
            for v in VALUES[w]:
                e = low_bits(v, w)
                rows.append(("addc", w, s, v, a, zeros, clip([scaled(x + e, s) for x in a], w)))
                rows.append(("subc", w, s, v, a, zeros, clip([scaled(x - e, s) for x in a], w)))
                rows.append(("subcrev", w, s, v, a, zeros, clip([scaled(e - x, s) for x in a], w)))
                rows.append(("mulc", w, s, v, a, zeros, clip([scaled(x * e, s) for x in a], w)))
                if w == "int32":
                    if s == 0 and e != -1:
                        rows.append(("divc", w, s, v, a, zeros, [trunc_div(x, e) for x in a]))
                else:
                    rows.append(("divc", w, s, v, a, zeros, clip([quotient(x, e, s, w) for x in a], w)))
        # the bounds of the 32-bit lane paths of sums and differences
        for s in [2, 31, 32, 40]:
            rows.append(("add", w, s, 0, a, b, clip([scaled(x + y, s) for x, y in zip(a, b)], w)))
            rows.append(("sub", w, s, 0, a, b, clip([scaled(x - y, s) for x, y in zip(a, b)], w)))
            rows.append(("mul", w, s, 0, a, b, clip([scaled(x * y, s) for x, y in zip(a, b)], w)))
        # Value div element: no zero divisors and no lowest-by-minus-one in these rows.
        divisors = [x if x != 0 else 1 for x in a]
        for v in {"int32": [100, -2**31 + 1], "int16": [100, -40000], "int8": [100, 1000]}[w]:
            sv = int(np.clip(v, lo, hi))
            rows.append(("divby", w, 0, v, divisors, zeros, wrap([trunc_div(sv, x) for x in divisors], w)))
        rows.append(("abs", w, 0, 0, a, zeros, clip([abs(x) for x in a], w)))
    return rows


def bit_rows():
    rows = []
    for w, (dtype, lo, hi) in WIDTHS.items():
        a = np.array(A[w], dtype=dtype)
        b = np.array(B[w], dtype=dtype)
        zeros = [0] * len(a)
        ints = lambda x: [int(v) for v in x]
        rows.append(("and", w, 0, 0, A[w], B[w], ints(np.bitwise_and(a, b))))
        rows.append(("or", w, 0, 0, A[w], B[w], ints(np.bitwise_or(a, b))))
        rows.append(("xor", w, 0, 0, A[w], B[w], ints(np.bitwise_xor(a, b))))
        rows.append(("not", w, 0, 0, A[w], zeros, ints(np.invert(a))))
        for v in {"int32": [0x0F0F0F0F, -2], "int16": [0x70F0, 0x1FFFF], "int8": [0x5A, 0x1F3]}[w]:
            e = dtype(low_bits(v, w))
            rows.append(("andc", w, 0, v, A[w], zeros, ints(np.bitwise_and(a, e))))
            rows.append(("orc", w, 0, v, A[w], zeros, ints(np.bitwise_or(a, e))))
            rows.append(("xorc", w, 0, v, A[w], zeros, ints(np.bitwise_xor(a, e))))
        bits = 8 * np.dtype(dtype).itemsize
        for k in [1, 3, bits - 1]:
            rows.append(("shl", w, 0, k, A[w], zeros, ints(np.left_shift(a, dtype(k)))))
            rows.append(("shr", w, 0, k, A[w], zeros, ints(np.right_shift(a, dtype(k)))))
    return rows


def pack_rows():
    rows = []
    for w, (dtype, lo, hi) in WIDTHS.items():
        for n in [1, 31, 32, 33, 70]:
            elems = [int(x) for x in rng.integers(0, 2, n)]
            # some non-zero elements other than 1 count as set bits
            if n > 5:
                elems[2] = hi if elems[2] else 0
                elems[5] = 3 if elems[5] else 0
            flags = (np.array(elems) != 0).astype(np.uint8)
            packed = np.packbits(flags, bitorder="little")
            words_n = (n + 31) // 32
            packed = np.concatenate([packed, np.zeros(4 * words_n - len(packed), dtype=np.uint8)])
            words = [int(x) for x in packed.view("<u4").astype(np.int64).astype(np.int32)]
            rows.append(("pack", w, n, elems, words))
        for n in [5, 32, 45]:
            words_n = (n + 31) // 32
            raw = rng.integers(0, 2**32, words_n, dtype=np.uint64).astype(np.uint32)
            bits = np.unpackbits(raw.astype("<u4").view(np.uint8), bitorder="little")[:n]
            words = [int(x) for x in raw.astype(np.int64).astype(np.int32)]
            rows.append(("unpack", w, n, words, [int(x) for x in bits]))
    return rows


def threshold_rows():
    rows = []

    def apply(w, a, rule):
        dtype = WIDTHS[w][0]
        x = np.array(a, dtype=np.int64)
        return [int(v) for v in rule(x).astype(np.int64).astype(np.int32).astype(dtype)]

    for w in WIDTHS:
        a = A[w]
        cut = (lambda v: low_bits(v, "int16")) if w == "int16" else (lambda v: v)
        for v in {"int32": [0, 5, -10, 1000], "int16": [0, 5, 40000, 300], "int8": [0, 5, 130, 300]}[w]:
            L = cut(v)
            rows.append(("lt", w, v, 0, 0, 0, a, apply(w, a, lambda x: np.where(x < L, L, x))))
            rows.append(("gt", w, v, 0, 0, 0, a, apply(w, a, lambda x: np.where(x > L, L, x))))
            if v >= 0:
                rows.append(("gtabs", w, v, 0, 0, 0, a,
                             apply(w, a, lambda x: np.where(np.abs(x) > L, np.where(x >= 0, L, -L), x))))
                rows.append(("ltabs", w, v, 0, 0, 0, a,
                             apply(w, a, lambda x: np.where(np.abs(x) < L, np.where(x > 0, L, -L), x))))
        for gl, gv, ll, lv in {"int32": [(100, 7, -50, -9), (2**31 - 1, 0, -2**31, 0)],
                               "int16": [(100, 7, -50, -9), (70000, 1, 3, 65540)],
                               "int8": [(200, 7, 10, 300), (100, 255, 100, 0)]}[w]:
            GL, GV, LL, LV = cut(gl), cut(gv), cut(ll), cut(lv)
            rows.append(("gtlt", w, gl, gv, ll, lv, a,
                         apply(w, a, lambda x: np.where(x < LL, LV, np.where(x > GL, GV, x)))))
    return rows


def stats_rows():
    rows = []
    for w, (dtype, lo, hi) in WIDTHS.items():
        data = [A[w], A[w][:7], [int(x) for x in rng.integers(lo, hi, 25, endpoint=True)],
                [3] * 5 + [1] * 4, [hi] * 3]
        for a in data:
            n = len(a)
            x = np.array(a, dtype=np.int64)
            if w == "int8":
                rows.append(("sum", w, 0, n, a, [int(np.array(a, dtype=np.uint32).sum(dtype=np.uint32).astype(np.int32))]))
            else:
                for s in [0, 2, -1]:
                    rows.append(("sum", w, s, n, a, clip([scaled(int(x.sum()), s)], "int32")))
            rows.append(("median", w, n, a, [float(np.median(x))]))
            rows.append(("extremes", w, n, a, [int(x.max()), int(np.argmax(x)), int(x.min()), int(np.argmin(x))]))
            asc = np.argsort(x, kind="stable")
            desc = np.argsort(-x, kind="stable")
            rows.append(("sort", w, n, a, [int(v) for v in x[asc]] + [int(v) for v in asc] +
                         [int(v) for v in x[desc]] + [int(v) for v in desc]))
            for mask in [1, 3, 4, 5, 21]:
                m = mask - 1 if mask % 2 == 0 else mask
                h = m // 2
                padded = np.pad(x, h, mode="edge")
                med = np.median(np.lib.stride_tricks.sliding_window_view(padded, m), axis=1)
                rows.append(("medfilt", w, mask, n, a, [int(v) for v in med]))
            for off in [1, -1, n, 3 * n + 2]:
                rows.append(("rotate", w, off, n, a, [int(v) for v in np.roll(x, off)]))
        for offset, step, n in [(0, 1, 6), (-3.5, 0.5, 9), (2.5, 1.0, 4), (100, 1e9, 3), (10, -7.25, 5), (1e12, 0, 2)]:
            if w == "int32":
                o, s = offset, step
            else:
                o, s = float(np.float32(offset)), float(np.float32(step))
            r = np.rint(o + np.arange(n, dtype=np.float64) * s)
            rows.append(("ramp", w, offset, step, n, [int(v) for v in np.clip(r, lo, hi)]))
    return rows


def fmt(v):
    if isinstance(v, float):
        return repr(v) if v != int(v) or abs(v) > 2**53 else str(int(v)) if abs(v) < 1e15 else repr(v)
    return str(v)


def line(parts):
    out = []
    for p in parts:
        if isinstance(p, (list, tuple)):
            out.extend(fmt(v) for v in p)
        else:
            out.append(fmt(p))
    return " ".join(out)


def main():
    with open(os.path.join(DATA, "vecint_arith.txt"), "w") as f:
        f.write("# Written by tools/numeric/intvec/vecint_reference.py; see there for the row formats.\n")
        for op, w, s, v, a, b, e in arith_rows() + bit_rows():
            f.write(line([op, w, s, v, len(a), a, b, e]) + "\n")
        for op, w, n, x, y in pack_rows():
            f.write(line([op, w, n, x, y]) + "\n")
        for op, w, l1, v1, l2, v2, a, e in threshold_rows():
            f.write(line([op, w, l1, v1, l2, v2, len(a), a, e]) + "\n")
    with open(os.path.join(DATA, "vecint_stats.txt"), "w") as f:
        f.write("# Written by tools/numeric/intvec/vecint_reference.py; see there for the row formats.\n")
        for row in stats_rows():
            f.write(line(list(row)) + "\n")


if __name__ == "__main__":
    main()

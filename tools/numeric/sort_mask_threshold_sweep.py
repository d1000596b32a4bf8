#!/usr/bin/python3
"""Sweep of the sorts, mask searches, thresholds, clipping, running sums, differences,
integration and medians over the whole range of their arguments.

Writes tests/data/numeric/sort_mask_threshold_sweep.txt. Every row starts with words and
ends in numbers; the last word is the precision the row holds in: "both" (all values
are single-precision values and the results are the same in both builds), "double" (the
values need the double range). "+nan" is NaN, 1e999 is INF; numbers are written in their
shortest exact form, integers without a point and values scaled by large powers of two as
hexadecimal floats (0x1.8p-70).

Rows (n counts the values that follow; a complex value is two numbers, re and im):
    sort real <asc|desc> <form> <prec>  index len n data[n] expected[len]
    sort cplx <asc|desc> <form> <prec>  index len n data[2n] positions[len]
    sort int <width> <asc|desc> <form>  index len n data[n] expected[len]
        form: range (Sort(Index, Len)), whole (Sort()), index (Sort(Index, Len,
        IndexVec)), wholeindex (Sort(IndexVec)); index and len are -1 / the length for
        the whole forms. Elements with a NaN part stand as +nan in expected: their order
        among themselves is free. The complex rows give the sorted stretch as the
        positions in data its elements come from (any of equal elements; elements with a
        NaN part match any such element).
    sortgen real <asc|desc> <form> <prec>  n a b m scale fold s (pos value)[s] k (rank value)[k]
    sortgen int <width> <asc|desc> <form>  n a b m base s (pos value)[s] k (rank value)[k]
        generated data: element i is ((a*i + b) mod m - m div 2) * scale (real; with
        fold 1 minus its absolute value, which makes a = 1, b = 0, m = n a triangle) or
        base + ((a*i + b) mod m) (integer), then the s listed positions are overwritten;
        expected are the sorted values at k ranks (the test checks the rest as a whole).
    hoare <real|cplx> <asc|desc> both  seed n k hash r (rank position)[r]
        ties in the index forms: data from std::minstd_rand(seed), element i draw mod k -
        k div 2 (complex: two draws, re then im); the positions Sort(IndexVec) gives are
        exactly those of the quicksort transcribed in hoare_positions: their hash
        (h := (h 1000003 + p) mod 2^31 - 1 over all of them) and the positions at r ranks.
    mask <ab> <op> <prec>  b n a expected
        ab: rr (real a, real b), rc (real a, complex b), cr, cc (scalar b: 1 or 2
        numbers), rv, cv (element against element: b is m then m values, and the mask
        covers min(n, m) elements). expected: the 0/1 mask.
    maskgen real <op> <prec>  b n a_ b_ m scale fold s (pos value)[s] count k (rank position)[k]
        generated a as in sortgen; count hits, the position of the hit of each listed rank.
    thresh <fn> <r|c> <prec>  params n data expected
        fn: lt gt (level value), gtlt (gtlevel gtvalue ltlevel ltvalue), ltc gtc (level
        re im), bottom top absgt abslt (level).
    cumsum <r|c> <prec>  n data expected
    diff <r|c> <prec>  lag vecindex index len n data m self expected[m]
    integrate real <prec>  k init[k] n data[n] expected[n]
    find real <prec>  x n data expected      first position equal to x (-1: none)
    find cplx <prec>  xre xim n data expected
    search int <width>  index len n data x first found
        Find(x, index, len) gives first; the range is sorted ascending, and found (0 or 1)
        tells whether BinarySearch(x, index, len) must find x
    median real <prec>  index len n data expected
    median int <width>  index len n data expected
    medfilt int <width>  mask index len n data expected[n]
        median filter of the range, in place: the window of mask elements (an even mask
        less one) centred on each element, the range's first and last element repeated
        beyond its ends; the elements outside the range stay

Oracles:
- Real order: IEEE order with NaN after every number (ascending) or before (descending),
  numpy.sort; -0 and +0 are equal here and the test does not tell them apart.
- Complex order: exact squared magnitudes (Python fractions; infinite parts give an
  infinite magnitude) and, for equal magnitudes, numpy.angle with negative zeros taken as
  positive (rising from -pi; descending is the exact reverse). Ordinary data have parts
  whose squares and sums are exact in single precision, so rounding the squared
  magnitudes cannot change the order; the huge and tiny data have squared magnitudes
  beyond the sample range, and the subkey data squared magnitudes in its subnormal range
  where neighbouring magnitudes share one rounded value: there only the exact magnitude
  gives the order.
- Integer order: Python sorted().
- Masks: the comparison table written out (NaN holds for "<" and "<=", fails for ">="
  and ">"; "=" against NaN or INF by kind); complex "<" ... ">" by the complex order
  above (a NaN part fails every one of them); complex "=" exact.
- Thresholds: strict comparisons (complex: exact |z| against the level); clipping a
  complex value to a magnitude keeps its direction (mpmath at 60 digits).
- Running sums, differences, integration: sequential float64 sums and differences of
  single-precision values (numpy.cumsum is sequential), which the single build rounds
  once; the script checks that this rounding equals the single-precision result, so
  the rows hold in both builds.
- Medians: numpy.sort then the middle value or the mean of the middle two computed in
  exact arithmetic and rounded once.

    /usr/bin/python3 tools/numeric/sort_mask_threshold_sweep.py
Run from the repository root.
"""
import sys
import math
import os
import zlib
from fractions import Fraction as Fr

import mpmath
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from reference_common import fmt_any, write_sweep_table  # noqa: E402

mpmath.mp.dps = 60
OUT = "tests/data/numeric/sort_mask_threshold_sweep.txt"
rng = np.random.default_rng(20261214)
lines = []

F32_MAX = float(np.finfo(np.float32).max)
TINY32 = float(np.float32(1e-42))     # a single-precision subnormal
TINY64 = 5e-310                      # a double subnormal


def f32(x):
    with np.errstate(over="ignore"):
        return float(np.float32(x))


def num(v):
    """The shortest exact form of v: an integer, repr, or a hexadecimal float (which
    strtod reads) for the data scaled by powers of two."""
    x = float(v)
    if math.isfinite(x) and x == int(x) and abs(x) < 2.0 ** 53:
        return "-0" if math.copysign(1, x) < 0 and x == 0 else str(int(x))
    text = fmt_any(x)
    if not math.isfinite(x):
        return text
    mantissa, exponent = x.hex().split("p")
    hexa = mantissa.rstrip("0").rstrip(".") + "p" + exponent.lstrip("+")
    return min(text, hexa, key=len)


# The table keeps every row marked telling (the complex rows whose answer changes when the
# squared magnitudes are rounded to a sample first, or when a value is clipped through a
# factor level / magnitude: see rounded_order_tells, clip_tells), the generated rows, the
# first row of each
# family and data length (so every length stays), and of the rest one in THIN of each
# form and length (a different one for each form).
# Rows longer than LONG_ROW numbers are left to the generated rows (sortgen, maskgen),
# except the telling ones.
LONG_ROW = 1100
THIN = 16
seen_lengths = set()
seen_forms = {}


def row(words, numbers, telling=False):
    kept = telling or words[0] in ("sortgen", "maskgen", "hoare")
    if not kept and len(numbers) <= LONG_ROW:
        family = tuple(words[:3] if words[0] == "sort" and words[1] == "int" else words[:2])
        # the length of the data: n after index and len (after mask, index and len)
        length = {"sort": 2, "median": 2, "search": 2, "medfilt": 3}.get(words[0])
        length = numbers[length] if length is not None else len(numbers)
        form = (tuple(words), length)
        count = seen_forms.get(form, 0)
        seen_forms[form] = count + 1
        kept = (family, length) not in seen_lengths or count % THIN == zlib.crc32(" ".join(words).encode()) % THIN
        seen_lengths.add((family, length))
    if kept:
        lines.append(" ".join(words + [num(v) for v in numbers]))


def is_f32(x):
    return math.isnan(x) or f32(x) == x or (math.isinf(x))


def flat_pairs(pairs):
    """[(p, x), ...] as [p, x, ...]."""
    return [v for pair in pairs for v in pair]


def prec_of(values):
    return "both" if all(is_f32(v) for v in values) else "double"


# ---------------------------------------------------------------------------------
# Data makers

def draw_reals(n, kind):
    """n single-precision values of a kind."""
    if kind == "distinct":
        v = rng.permutation(np.arange(-n, n))[:n] * 0.25
    elif kind == "ties":
        v = rng.integers(-3, 4, n).astype(float)
    elif kind == "equal":
        v = np.full(n, 2.5)
    elif kind == "sorted":
        v = np.sort(rng.integers(-1000, 1000, n).astype(float))
    elif kind == "reversed":
        v = np.sort(rng.integers(-1000, 1000, n).astype(float))[::-1]
    elif kind == "triangle":
        # rising then falling: the middle element is an extreme of every stretch
        v = np.array([min(i, n - 1 - i) for i in range(n)], dtype=float)
    elif kind == "specials":
        pool = [np.nan, np.inf, -np.inf, 0.0, -0.0, TINY32, -TINY32, F32_MAX, -F32_MAX, 1.0, -1.0,
                float(np.finfo(np.float32).tiny), 3.5, -7.25]
        v = np.array([pool[i] for i in rng.integers(0, len(pool), n)])
    elif kind == "mixed":
        v = rng.standard_normal(n) * 10.0 ** rng.integers(-30, 30, n)
        k = rng.integers(0, 8, n)
        v = np.where(k == 0, np.nan, v)
        v = np.where(k == 1, -0.0, v)
        v = np.where(k == 2, 0.0, v)
        v = np.where(k == 3, np.inf * np.sign(rng.standard_normal(n)), v)
    else:
        raise ValueError(kind)
    return [f32(x) for x in v]


def draw_doubles(n):
    """Doubles beyond the single range: huge, tiny and subnormal, with ties and specials."""
    pool = [1e300, -1e300, 1.7e308, -1.7e308, 1e-300, -1e-300, TINY64, -TINY64, 5e-324, -5e-324,
            0.0, -0.0, np.nan, np.inf, -np.inf, 1.0, 1e40, -1e40]
    return [float(pool[i]) for i in rng.integers(0, len(pool), n)]


def real_sorted(values, descending):
    nums = sorted(v for v in values if not math.isnan(v))
    nans = [math.nan] * (len(values) - len(nums))
    return nans + nums[::-1] if descending else nums + nans


# ---------------------------------------------------------------------------------
# Real sorts

LENGTHS = [0, 1, 2, 3, 7, 31, 101, 257, 511, 512, 513, 1031, 4099]
FORMS = ["range", "whole", "index", "wholeindex"]


def draw_stretch(n, form="range"):
    """(index, length) of the stretch a form works on: all of n values for the whole
    forms; else stretches at both ends and in the middle."""
    if form.startswith("whole"):
        return 0, n
    index = int(rng.integers(0, n + 1)) if n else 0
    if rng.integers(0, 3) == 0:
        index = 0
    length = n - index if rng.integers(0, 2) else int(rng.integers(0, n - index + 1))
    return index, length


def directions_and_forms(n):
    """Every direction and form for short data; one of them (drawn) for long data."""
    every = [(d, f) for d in (False, True) for f in FORMS]
    return every if n <= 200 else [every[int(rng.integers(0, len(every)))]]


def sort_row(kind, data, index, length, descending, form):
    part = data[index:index + length]
    expected = real_sorted(part, descending)
    if kind == "real":
        row(["sort", "real", "desc" if descending else "asc", form, prec_of(data)],
            [index, length, len(data)] + data + expected)


for n in LENGTHS:
    for kind in ["distinct", "ties", "equal", "sorted", "reversed", "triangle", "specials", "mixed"]:
        if n > 600 and kind in ("equal", "sorted", "reversed", "ties", "triangle"):
            continue
        if n == 4099 and kind != "mixed":
            continue
        data = draw_reals(n, kind)
        for descending, form in directions_and_forms(n):
            index, length = draw_stretch(n, form)
            sort_row("real", data, index, length, descending, form)

for n in [2, 9, 40, 600]:
    data = draw_doubles(n)
    for descending in (False, True):
        for form in ("range", "index"):
            sort_row("real", data, 0, n, descending, form)
            sort_row("real", data, 1, n - 2, descending, form)


# Generated long data
def gen_reals(n, a, b, m, scale, fold, specials):
    v = [float(((a * i + b) % m - m // 2) * scale) for i in range(n)]
    if fold:
        v = [-abs(x) for x in v]
    for p, x in specials:
        v[p] = x
    return v


def sortgen(n, a, b, m, scale, specials, descending, form, fold=0):
    v = gen_reals(n, a, b, m, scale, fold, specials)
    s = real_sorted(v, descending)
    ranks = sorted(set([0, 1, 2, n // 3, n // 2, n - 3, n - 2, n - 1] + list(rng.integers(0, n, 24))))
    probes = flat_pairs((int(r), s[r]) for r in ranks)
    flat = flat_pairs(specials)
    row(["sortgen", "real", "desc" if descending else "asc", form, prec_of([scale] + [x for _, x in specials])],
        [n, a, b, m, scale, fold, len(specials)] + flat + [len(ranks)] + probes)


N = 100000
specials = [(int(p), x) for p, x in zip(rng.integers(0, N, 12),
                                         [np.nan, np.nan, np.inf, -np.inf, -0.0, 0.0, F32_MAX, -F32_MAX,
                                          TINY32, -TINY32, np.nan, 1e30])]
specials = list({p: (p, x) for p, x in specials}.values())
for descending in (False, True):
    for form in ("whole", "wholeindex", "range", "index"):
        sortgen(N, 7919, 13, 131071, 0.125, specials, descending, form)   # unique values
        sortgen(N, 37, 5, 1000, 1.0, [], descending, form)                # many ties
    sortgen(N, 1, 0, N, 1.0, [], descending, "index")                     # already sorted
    sortgen(N, N - 1, 0, N, 1.0, [], descending, "index")                 # reversed
    for form in ("index", "whole"):
        sortgen(N, 1, 0, N, 1.0, [], descending, form, fold=1)            # a triangle
        sortgen(N + 1, 1, 0, N + 1, 0.5, [], descending, form, fold=1)


# ---------------------------------------------------------------------------------
# Complex sorts

def cmag2(z):
    """Exact squared magnitude; infinite parts give infinity, NaN parts None."""
    re, im = z
    if math.isnan(re) or math.isnan(im):
        return None
    if math.isinf(re) or math.isinf(im):
        return math.inf
    return Fr(re) ** 2 + Fr(im) ** 2


def cangle(z):
    re, im = z
    return float(np.angle(complex(re + 0.0, im + 0.0)))  # -0 counts as +0


def zone(z):
    re, im = z
    if im < 0:
        return 1 if re < 0 else 2
    return 4 if re < 0 else 3


def ckey(z):
    m = cmag2(z)
    if m == math.inf:
        # infinite magnitudes: the angle of an infinite part says little, so the phase
        # order is the quadrant and then the real part, as stated for the sorts
        return (1, 0, zone(z), z[0] if zone(z) <= 2 else -z[0])
    return (0, m, cangle(z), 0)


def cplx_sorted(values, descending):
    nums = [z for z in values if cmag2(z) is not None]
    nans = [(math.nan, math.nan)] * (len(values) - len(nums))
    s = sorted(nums, key=ckey)
    return nans + s[::-1] if descending else s + nans


def cplx_sorted_positions(data, index, length, descending):
    """The positions in data of the stretch's elements in sorted order (cplx_sorted)."""
    part = range(index, index + length)
    nums = sorted((p for p in part if cmag2(data[p]) is not None), key=lambda p: ckey(data[p]))
    nans = [p for p in part if cmag2(data[p]) is None]
    return nans + nums[::-1] if descending else nums + nans


def cplx_flat(values):
    """Complex values (re, im) as re, im, re, im, ..."""
    return flat_pairs(values)


GRID_SCALE = {"huge32": 2.0 ** 70, "tiny32": 2.0 ** -80, "huge64": 2.0 ** 600, "tiny64": 2.0 ** -600}


def cplx_data(n, kind):
    if kind == "grid":
        # parts up to 8 in steps of 1/4: equal magnitudes in several zones, squares exact
        pts = [(x / 4, y / 4) for x in range(-32, 33, 4) for y in range(-32, 33, 4)]
        idx = rng.integers(0, len(pts), n)
        return [pts[i] for i in idx]
    if kind == "unitish":
        pts = [(1.0, 0.0), (0.0, 1.0), (-1.0, 0.0), (0.0, -1.0), (3.0, 4.0), (-3.0, 4.0), (4.0, -3.0),
               (-4.0, -3.0), (5.0, 0.0), (0.0, -5.0), (-5.0, 0.0), (0.0, 0.0), (-0.0, 0.0), (0.0, -0.0),
               (-0.0, -0.0), (-5.0, -0.0)]
        return [pts[i] for i in rng.integers(0, len(pts), n)]
    if kind == "specials":
        # no two infinite values tie in the phase order without being equal
        pts = [(math.nan, 0.0), (0.0, math.nan), (math.inf, 0.0), (0.0, -math.inf), (-math.inf, math.inf),
               (1.0, math.inf), (1.0, 2.0), (-2.0, 1.0), (0.5, -0.5), (0.0, 0.0), (-0.0, -0.0)]
        return [pts[i] for i in rng.integers(0, len(pts), n)]
    if kind in GRID_SCALE:
        # small integers times a power of two whose squares leave the single range
        # (huge32, tiny32) or the double range (huge64, tiny64)
        g = GRID_SCALE[kind]
        pts = [(a * g, b * g) for a in range(-3, 4) for b in range(-3, 4)]
        if kind == "tiny64":
            pts += [(a * 5e-324, b * 5e-324) for a in range(-3, 4) for b in range(-3, 4)]
        return [pts[i] for i in rng.integers(0, len(pts), n)]
    if kind == "triangle":
        # magnitudes rising then falling, each with a phase of its own
        units = [(5.0, 0.0), (0.0, 5.0), (-5.0, 0.0), (0.0, -5.0), (3.0, 4.0), (-4.0, 3.0)]  # squares exact
        return [(units[i % 6][0] * min(i, n - 1 - i), units[i % 6][1] * min(i, n - 1 - i)) for i in range(n)]
    if kind in ("subkey32", "subkey64"):
        # squared magnitudes in the subnormal range, where neighbouring magnitudes round to
        # one key: parts (1 + j 2^-12) 2^-70 (single) or (1 + j 2^-20) 2^-530 (double)
        step, e = (2.0 ** -12, -70) if kind == "subkey32" else (2.0 ** -20, -530)
        pts = [(sx * (1 + j * step) * 2.0 ** e, 0.0) for j in range(4) for sx in (1, -1)]
        pts += [(0.0, sy * (1 + j * step) * 2.0 ** e) for j in range(4) for sy in (1, -1)]
        return [pts[i] for i in rng.integers(0, len(pts), n)]
    if kind == "spread":
        # magnitudes from 2^-100 to 2^100 in one vector (both builds hold these parts)
        e = rng.integers(-100, 101, n)
        return [(float(a) * 2.0 ** int(k), float(b) * 2.0 ** int(k))
                for a, b, k in zip(rng.integers(-3, 4, n), rng.integers(-3, 4, n), e)]
    raise ValueError(kind)


# Rows that tell the exact complex order from a rounded one: in a precision the row runs
# in, the squared magnitudes rounded to a sample tie or turn around for two values whose
# exact magnitudes differ, so that an order by the rounded key would fall back to the
# phase or turn them around.
def sample_types(prec):
    return (np.float32, np.float64) if prec == "both" else (np.float64,)


def rounded_key(z, t):
    with np.errstate(over="ignore", under="ignore", invalid="ignore"):
        re, im = t(z[0]), t(z[1])
        return float(re * re + im * im)


def rounding_misorders(x, y, t):
    """x, y without NaN parts; True when the rounded keys do not order x and y as their
    exact magnitudes do."""
    mx, my = cmag2(x), cmag2(y)
    if mx == my:
        return False
    kx, ky = rounded_key(x, t), rounded_key(y, t)
    return kx == ky or (kx < ky) != (mx < my)


def rounded_order_tells(values, prec):
    nums = sorted((z for z in values if cmag2(z) is not None), key=ckey)
    return any(rounding_misorders(x, y, t) for t in sample_types(prec) for x, y in zip(nums, nums[1:]))


def mask_tells(pairs, op, prec):
    """pairs: (a, b) compared element by element."""
    if op in ("=", "==", "<>"):
        return False
    return any(cmag2(x) is not None and cmag2(b) is not None and rounding_misorders(x, b, t)
               for t in sample_types(prec) for x, b in pairs)


def clip_tells(fn, level, values, expected, prec):
    """Clipping to a magnitude through the factor level / magnitude (magnitude and factor
    in the sample type) misses the expected value."""
    for t in sample_types(prec):
        with np.errstate(over="ignore", under="ignore", invalid="ignore", divide="ignore"):
            for z, e in zip(values, expected):
                if cplx_nan(z) or cplx_inf(z) or (z[0], z[1]) == (e[0], e[1]):
                    continue
                re, im = t(z[0]), t(z[1])
                m = t(np.hypot(re, im))
                if m == 0:
                    continue
                k = t(level) / m
                got = (float(re * k), float(im * k))
                for g, x in zip(got, e):
                    if not math.isfinite(g) or abs(g - float(t(x))) > 1e-3 * abs(float(t(level))):
                        return True
    return False



def cplx_prec(values):
    return prec_of(cplx_flat(values))


for n in [0, 1, 2, 3, 7, 31, 101, 257, 1031]:
    for kind in ["grid", "unitish", "specials", "huge32", "tiny32", "huge64", "tiny64", "subkey32", "subkey64",
                 "spread", "triangle"]:
        if n > 300 and kind in ("unitish", "huge64", "tiny64", "subkey32", "subkey64"):
            continue
        data = cplx_data(n, kind)
        for descending, form in directions_and_forms(n):
            index, length = draw_stretch(n, form)
            prec = cplx_prec(data)
            row(["sort", "cplx", "desc" if descending else "asc", form, prec],
                [index, length, n] + cplx_flat(data) + cplx_sorted_positions(data, index, length, descending),
                rounded_order_tells(data[index:index + length], prec))


# ---------------------------------------------------------------------------------
# Integer sorts (widths: int32, int16, int8 = unsigned 8 bits)

WIDTHS = {"int32": (-2**31, 2**31 - 1), "int16": (-2**15, 2**15 - 1), "int8": (0, 255)}


def draw_ints(n, width, kind):
    lo, hi = WIDTHS[width]
    if kind == "extremes":
        pool = [lo, lo + 1, hi, hi - 1, 0, 1, -1 if lo < 0 else 2, (lo + hi) // 2]
        return [int(pool[i]) for i in rng.integers(0, len(pool), n)]
    if kind == "full":
        return [int(x) for x in rng.integers(lo, hi + 1, n, dtype=np.int64)]
    if kind == "ties":
        return [int(x) for x in rng.integers(max(lo, -3), min(hi, 3) + 1, n)]
    if kind == "sorted":
        return sorted(int(x) for x in rng.integers(lo, hi + 1, n, dtype=np.int64))
    if kind == "reversed":
        return sorted((int(x) for x in rng.integers(lo, hi + 1, n, dtype=np.int64)), reverse=True)
    raise ValueError(kind)


for width in WIDTHS:
    for n in [0, 1, 2, 3, 7, 31, 101, 257, 4099]:
        for kind in ["extremes", "full", "ties", "sorted", "reversed"]:
            if n == 4099 and kind != "full":
                continue
            data = draw_ints(n, width, kind)
            for descending, form in directions_and_forms(n):
                index, length = draw_stretch(n, form)
                part = data[index:index + length]
                row(["sort", "int", width, "desc" if descending else "asc", form],
                    [index, length, n] + data + sorted(part, reverse=descending))


def intgen(width, n, a, b, m, base, specials, descending, form):
    lo, hi = WIDTHS[width]
    v = [min(max(base + (a * i + b) % m, lo), hi) for i in range(n)]
    for p, x in specials:
        v[p] = x
    s = sorted(v, reverse=descending)
    ranks = sorted(set([0, 1, n // 2, n - 2, n - 1] + [int(r) for r in rng.integers(0, n, 16)]))
    probes = flat_pairs((r, s[r]) for r in ranks)
    flat = flat_pairs(specials)
    row(["sortgen", "int", width, "desc" if descending else "asc", form],
        [n, a, b, m, base, len(specials)] + flat + [len(ranks)] + probes)


for width, (lo, hi) in WIDTHS.items():
    m = min(hi - lo + 1, 2**31 - 1)
    sp = [(17, lo), (99991, hi), (50000, lo), (3, hi)]
    for descending in (False, True):
        for form in ("whole", "wholeindex"):
            intgen(width, N, 48271, 11, m, lo, sp, descending, form)


# ---------------------------------------------------------------------------------
# Masks

OPS = {"lt": "<", "le": "<=", "el": "=<", "ge": ">=", "eg": "=>", "gt": ">", "eq": "=", "eqeq": "==",
       "ne": "<>"}
MAIN_OPS = {k: OPS[k] for k in ["lt", "le", "ge", "gt", "eq", "ne"]}  # the other texts are aliases


def ops_for(n):
    return OPS if n <= 7 else MAIN_OPS


def real_holds(x, op, b):
    nan = math.isnan(x) or math.isnan(b)
    if op == "<":
        return nan or x < b
    if op in ("<=", "=<"):
        return nan or x <= b
    if op in (">=", "=>"):
        return not nan and x >= b
    if op == ">":
        return not nan and x > b
    if op in ("=", "=="):
        if math.isnan(b):
            return math.isnan(x)
        if math.isinf(b):
            return math.isinf(x)
        return math.isnan(x) or x == b
    return not real_holds(x, "=", b)


def cplx_nan(z):
    return math.isnan(z[0]) or math.isnan(z[1])


def cplx_inf(z):
    return not cplx_nan(z) and (math.isinf(z[0]) or math.isinf(z[1]))


def cplx_cmp(a, b):
    """-1, 0, 1 by the complex order; None with a NaN part."""
    ka, kb = cmag2(a), cmag2(b)
    if ka is None or kb is None:
        return None
    ka, kb = ckey(a), ckey(b)
    return (ka > kb) - (ka < kb)


def cplx_equal(x, b):
    if cplx_nan(b):
        return cplx_nan(x)
    if cplx_inf(b):
        return cplx_inf(x)
    if cplx_nan(x) or cplx_inf(x):
        return False
    return x[0] == b[0] and x[1] == b[1]


def cplx_holds(x, op, b):
    if op in ("=", "=="):
        return cplx_equal(x, b)
    if op == "<>":
        return not cplx_equal(x, b)
    c = cplx_cmp(x, b)
    if c is None:
        return False
    if op == "<":
        return c < 0
    if op in ("<=", "=<"):
        return c < 0 or cplx_equal(x, b)
    if op in (">=", "=>"):
        return c > 0 or cplx_equal(x, b)
    return c > 0


def as_c(x):
    return x if isinstance(x, tuple) else (x, 0.0)


REAL_BS = [2.0, 0.0, -0.0, -2.0, math.nan, math.inf, -math.inf, TINY32, F32_MAX, 1e-30]
for n in [0, 1, 2, 7, 33, 101, 4099]:
    data = draw_reals(n, "specials" if n < 100 else "mixed")
    for name, op in ops_for(n).items():
        for b in (REAL_BS if n < 200 else [0.0, math.nan, math.inf]):
            row(["mask", "rr", name, prec_of(data + [b])],
                [b, n] + data + [int(real_holds(x, op, b)) for x in data])
# doubles beyond the single range
for n in [9, 40]:
    data = draw_doubles(n)
    for name, op in OPS.items():
        for b in [1e300, -1e-300, TINY64, 0.0, math.inf]:
            row(["mask", "rr", name, "double"], [b, n] + data + [int(real_holds(x, op, b)) for x in data])

# complex data and values
CPLX_BS = [(3.0, 4.0), (5.0, 0.0), (-5.0, 0.0), (0.0, -5.0), (0.0, 0.0), (math.nan, 0.0), (math.inf, 1.0),
           (1.0, -math.inf)]
for n in [1, 7, 33, 101]:
    for kind in ["unitish", "specials", "grid", "huge32", "tiny32", "huge64", "tiny64", "subkey32", "subkey64"]:
        if n == 101 and kind not in ("grid", "huge64"):
            continue
        data = cplx_data(n, kind)
        if kind.startswith("subkey"):
            step, e = (2.0 ** -12, -70) if kind == "subkey32" else (2.0 ** -20, -530)
            bs = [((1 + step) * 2.0 ** e, 0.0), (0.0, -(1 + 2 * step) * 2.0 ** e), (-(2.0 ** e), 0.0)]
        elif kind in GRID_SCALE:
            g = GRID_SCALE[kind]
            bs = [(2 * g, 0.0), (0.0, 2 * g), (-2 * g, -g), (g, g)]
        else:
            bs = CPLX_BS if n <= 7 else CPLX_BS[::2]
        for name, op in ops_for(n).items():
            for b in bs:
                flat = cplx_flat(data)
                prec = prec_of(flat + list(b))
                row(["mask", "cc", name, prec],
                    list(b) + [n] + flat + [int(cplx_holds(z, op, b)) for z in data],
                    mask_tells([(z, b) for z in data], op, prec))
            # complex a against a real b
            scaled = [bs[0][0]] if bs is not CPLX_BS else []
            for b in [5.0, -5.0, 0.0, math.nan, -math.inf] + scaled:
                flat = cplx_flat(data)
                prec = prec_of(flat + [b])
                row(["mask", "cr", name, prec],
                    [b, n] + flat + [int(cplx_holds(z, op, (b, 0.0))) for z in data],
                    mask_tells([(z, (b, 0.0)) for z in data], op, prec))
    # real a against a complex b
    data = draw_reals(n, "specials")
    for name, op in OPS.items():
        for b in CPLX_BS[:6]:
            row(["mask", "rc", name, prec_of(data + list(b))],
                list(b) + [n] + data + [int(cplx_holds((x, 0.0), op, b)) for x in data])

# element against element
for n, m in [(0, 0), (1, 1), (7, 9), (33, 33), (101, 100), (4099, 4099)]:
    a = draw_reals(n, "specials" if n < 200 else "mixed")
    b = draw_reals(m, "specials" if m < 200 else "mixed")
    for name, op in OPS.items():
        k = min(n, m)
        row(["mask", "rv", name, prec_of(a + b)],
            [m] + b + [n] + a + [int(real_holds(a[i], op, b[i])) for i in range(k)])
for n, m in [(1, 1), (7, 9), (40, 33)]:
    for kind in ["unitish", "specials", "huge32", "tiny64", "subkey32", "subkey64"]:
        a, b = cplx_data(n, kind), cplx_data(m, kind)
        for name, op in OPS.items():
            k = min(n, m)
            fa, fb = cplx_flat(a), cplx_flat(b)
            prec = prec_of(fa + fb)
            row(["mask", "cv", name, prec],
                [m] + fb + [n] + fa + [int(cplx_holds(a[i], op, b[i])) for i in range(k)],
                mask_tells(list(zip(a, b)), op, prec))


def maskgen(op_name, b, n, a_, b_, m, scale, specials):
    v = gen_reals(n, a_, b_, m, scale, 0, specials)
    hits = [i for i, x in enumerate(v) if real_holds(x, OPS[op_name], b)]
    ranks = sorted(set([0, 1, len(hits) // 2, len(hits) - 2, len(hits) - 1]
                       + [int(r) for r in rng.integers(0, max(len(hits), 1), 12)]))
    ranks = [r for r in ranks if 0 <= r < len(hits)]
    probes = flat_pairs((r, hits[r]) for r in ranks)
    flat = flat_pairs(specials)
    row(["maskgen", "real", op_name, "both"],
        [b, n, a_, b_, m, scale, 0, len(specials)] + flat + [len(hits), len(ranks)] + probes)


for name in OPS:
    for b in [0.0, 100.5, math.nan, -math.inf]:
        maskgen(name, b, N, 7919, 13, 131071, 0.125, specials)


# ---------------------------------------------------------------------------------
# Thresholds and clipping

def thresh_real(fn, params, x):
    if fn == "lt":
        level, value = params
        return value if x < level else x
    if fn == "gt":
        level, value = params
        return value if x > level else x
    if fn == "gtlt":
        gl, gv, ll, lv = params
        return lv if x < ll else (gv if x > gl else x)
    if fn == "bottom":
        return params[0] if x < params[0] else x
    if fn == "top":
        return params[0] if x > params[0] else x
    if fn == "absgt":
        lv = params[0]
        return math.copysign(lv, x) if abs(x) > lv else x
    if fn == "abslt":
        lv = params[0]
        return (-lv if x < 0 else lv) if abs(x) < lv else x
    raise ValueError(fn)


def magnitude(z):
    if math.isinf(z[0]) or math.isinf(z[1]):
        return mpmath.inf
    return mpmath.sqrt(mpmath.mpf(z[0]) ** 2 + mpmath.mpf(z[1]) ** 2)


def to_magnitude(z, level):
    re, im = z
    if math.isinf(re) or math.isinf(im):
        dx = math.copysign(1.0, re) if math.isinf(re) else 0.0
        dy = math.copysign(1.0, im) if math.isinf(im) else 0.0
        h = mpmath.sqrt(dx * dx + dy * dy)
        return (float(dx * level / h), float(dy * level / h))
    m = magnitude(z)
    if m == 0:
        return (level, 0.0)
    return (float(mpmath.mpf(re) * level / m), float(mpmath.mpf(im) * level / m))


def thresh_cplx(fn, params, z):
    if cplx_nan(z):
        return z
    m = magnitude(z)
    if fn in ("lt", "ltc"):
        level = params[0]
        value = (params[1], 0.0) if fn == "lt" else (params[1], params[2])
        return value if m < level else z
    if fn in ("gt", "gtc"):
        level = params[0]
        value = (params[1], 0.0) if fn == "gt" else (params[1], params[2])
        return value if m > level else z
    if fn == "bottom":
        return to_magnitude(z, params[0]) if m < params[0] else z
    if fn == "top":
        return to_magnitude(z, params[0]) if m > params[0] else z
    raise ValueError(fn)


REAL_THRESH = {
    "lt": [(0.0, 0.0), (1.0, -7.0), (-math.inf, 3.0), (math.inf, 2.0), (math.nan, 9.0), (TINY32, -1.0)],
    "gt": [(0.0, 0.0), (1.0, -7.0), (math.inf, 3.0), (-math.inf, 2.0), (math.nan, 9.0), (-TINY32, 1.0)],
    "gtlt": [(1.0, 1.0, -1.0, -1.0), (0.0, 5.0, 0.0, -5.0), (math.inf, 0.0, -math.inf, 0.0),
             (F32_MAX, math.inf, -F32_MAX, -math.inf)],
    "bottom": [(0.5,), (0.0,), (-math.inf,), (TINY32,), (math.nan,)],
    "top": [(0.5,), (0.0,), (math.inf,), (-TINY32,), (math.nan,)],
    "absgt": [(2.0,), (0.0,), (TINY32,), (math.inf,)],
    "abslt": [(2.0,), (0.0,), (TINY32,), (F32_MAX,)],
}
for n in [0, 1, 2, 7, 33, 257, 4099]:
    for fn, plist in REAL_THRESH.items():
        data = draw_reals(n, "specials" if n < 300 else "mixed")
        if fn == "abslt":
            data = [x for x in data if not (x == 0 and math.copysign(1, x) < 0)]  # the sign of -0 is free
        for params in plist:
            expected = [thresh_real(fn, params, x) for x in data]
            row(["thresh", fn, "r", prec_of(data + list(params))], list(params) + [len(data)] + data + expected)
for fn in ["lt", "gt", "bottom", "top", "absgt", "abslt"]:
    data = draw_doubles(40)
    if fn == "abslt":
        data = [x for x in data if not (x == 0 and math.copysign(1, x) < 0)]
    for params in ([(1e-300, 1e300)] if fn in ("lt", "gt") else [(1e-300,), (1e300,), (TINY64,)]):
        expected = [thresh_real(fn, params, x) for x in data]
        row(["thresh", fn, "r", "double"], list(params) + [len(data)] + data + expected)

CPLX_THRESH = {
    "lt": [(5.0, 0.0), (1.0, -7.0), (math.inf, 2.0), (0.0, 1.0)],
    "gt": [(5.0, 0.0), (1.0, -7.0), (0.0, 2.0), (math.inf, 1.0)],
    "ltc": [(5.0, 1.0, -1.0), (0.5, 0.0, 0.0)],
    "gtc": [(5.0, 1.0, -1.0), (0.5, math.inf, 0.0)],
    "bottom": [(5.0,), (0.5,), (0.0,), (3.0,)],
    "top": [(5.0,), (0.5,), (0.0,), (3.0,)],
}
for n in [0, 1, 7, 33, 257]:
    for kind in ["unitish", "grid", "specials", "spread", "tiny32", "huge32", "tiny64", "huge64"]:
        if n == 257 and kind != "spread":
            continue
        data = cplx_data(n, kind)
        data = [z for z in data if not (cplx_nan(z) and cplx_inf(z))]
        for fn, plist in CPLX_THRESH.items():
            levels = plist
            if kind in GRID_SCALE or kind == "spread":
                g = GRID_SCALE.get(kind, 1.0)
                levels = [tuple([p[0] * g] + list(p[1:])) for p in plist]
                levels += [tuple([1.0] + list(p[1:])) for p in plist[:1]]
            for params in levels:
                expected = [thresh_cplx(fn, params, z) for z in data]
                flat = cplx_flat(data)
                prec = prec_of(flat + list(params))
                row(["thresh", fn, "c", prec], list(params) + [n] + flat + cplx_flat(expected),
                    fn in ("bottom", "top") and clip_tells(fn, params[0], data, expected, prec))
# subnormal values raised to a level, and huge values lowered to a tiny level
for fn, level, pts in [
        ("bottom", 1.0, [(0.0, TINY32), (TINY32, -TINY32), (-3 * TINY32, 4 * TINY32), (1.0, 0.0)]),
        ("bottom", 1.0, [(0.0, TINY64), (TINY64, -TINY64), (-3 * 5e-324, 4 * 5e-324), (2.0, 0.0)]),
        ("bottom", f32(1e30), [(0.0, f32(1e-30)), (f32(3e-30), f32(4e-30)), (f32(1e-20), 0.0)]),
        ("top", f32(1e-30), [(0.0, f32(1e30)), (f32(3e30), f32(-4e30)), (f32(1e-31), 0.0)]),
        ("top", 1e-300, [(0.0, 1e300), (3e300, -4e300), (1e-301, 0.0)]),
        ("top", 2 * TINY32, [(F32_MAX, F32_MAX), (0.0, -1e30), (TINY32, 0.0)]),
        ("top", 2 * 5e-324, [(1.7e308, 1.7e308), (0.0, -1e300), (5e-324, 0.0)])]:
    expected = [thresh_cplx(fn, (level,), z) for z in pts]
    flat = cplx_flat(pts)
    prec = prec_of(flat + [level])
    row(["thresh", fn, "c", prec], [level, len(pts)] + flat + cplx_flat(expected),
        clip_tells(fn, level, pts, expected, prec))


# ---------------------------------------------------------------------------------
# Running sums, differences, integration

def check_single(exact64, single):
    for e, s in zip(exact64, single):
        e32 = np.float32(e) if not math.isnan(e) else np.float32(np.nan)
        assert (math.isnan(e) and math.isnan(s)) or e32 == s, (e, s)


def cumsum_row(kind, data):
    with np.errstate(invalid="ignore", over="ignore"):
        if kind == "r":
            exp = list(np.cumsum(np.array(data, dtype=np.float64)))
        else:
            re = np.cumsum(np.array([z[0] for z in data], dtype=np.float64))
            im = np.cumsum(np.array([z[1] for z in data], dtype=np.float64))
            exp = [(float(x), float(y)) for x, y in zip(re, im)]
    if kind == "r":
        row(["cumsum", "r", prec_of(data)], [len(data)] + data + exp)
    else:
        row(["cumsum", "c", prec_of(cplx_flat(data))], [len(data)] + cplx_flat(data) + cplx_flat(exp))


for n in [0, 1, 2, 7, 101, 4099]:
    for kind in ["distinct", "specials", "mixed"]:
        cumsum_row("r", draw_reals(n, kind))
    cumsum_row("c", cplx_data(n, "spread"))
    cumsum_row("c", cplx_data(n, "specials"))
# cancellation: the running sum is the sequential one, not the exact one
cumsum_row("r", [f32(x) for x in [2.0 ** 60, 1.0, -2.0 ** 60, 1.0, 3.0, F32_MAX, F32_MAX, -F32_MAX]])
cumsum_row("r", [1e300, 1e300, -1e300, 1e308, 1e308, -1e308, 5e-324, 5e-324])


def diff_row(kind, data, lag, vecindex, index, length, m):
    # Self holds m values 0.5, 1.5, ... (of data's kind) before the call
    if kind == "r":
        self_ = [k + 0.5 for k in range(m)]
    else:
        self_ = [(k + 0.5, -k - 0.25) for k in range(m)]
    exp = list(self_)
    with np.errstate(invalid="ignore", over="ignore"):
        for k in range(max(length - lag, 0)):
            x, y = data[vecindex + lag + k], data[vecindex + k]
            if kind == "r":
                d = float(np.float64(x) - np.float64(y))
                check_single([d], [float(np.float32(x) - np.float32(y))]) if is_f32(x) and is_f32(y) else None
            else:
                d = (float(np.float64(x[0]) - np.float64(y[0])), float(np.float64(x[1]) - np.float64(y[1])))
            exp[index + k] = d
    flat = data if kind == "r" else cplx_flat(data)
    sflat = self_ if kind == "r" else cplx_flat(self_)
    eflat = exp if kind == "r" else cplx_flat(exp)
    row(["diff", kind, prec_of(flat)],
        [lag, vecindex, index, length, len(data)] + flat + [m] + sflat + eflat)


def near_reals(n):
    """Single values within a factor of 2^20 of each other (and specials), whose
    differences are exact in double."""
    v = rng.standard_normal(n) * 2.0 ** rng.integers(-10, 10, n)
    k = rng.integers(0, 10, n)
    v = np.where(k == 0, np.nan, v)
    v = np.where(k == 1, np.inf, v)
    v = np.where(k == 2, -F32_MAX, v)
    v = np.where(k == 3, F32_MAX, v)
    v = np.where(k == 4, -0.0, v)
    return [f32(x) for x in v]


for n in [1, 2, 7, 101, 4099]:
    data = near_reals(n)
    for lag in sorted(set([0, 1, 2, n - 1, n, n + 3])):
        if lag < 0:
            continue
        vecindex = int(rng.integers(0, n))
        length = n - vecindex
        m = length + 2
        diff_row("r", data, lag, vecindex, 1, length, m)
        diff_row("r", data, lag, 0, 0, n, n)
    cdata = cplx_data(n, "spread")
    for lag in [0, 1, 3]:
        diff_row("c", cdata, lag, 0, 0, n, n)
diff_row("r", [1e300, -1e300, 1.7e308, -1.7e308, 5e-324, -5e-324, 0.0], 1, 0, 0, 7, 7)


def integrate_row(init, data):
    w = list(init) + list(data)
    k, n = len(init), len(data)
    w = [Fr(x) for x in w]
    exact = True
    for a in range(1, k + 1):
        start = k - a
        s = Fr(0)
        for j in range(start, k + n):
            s += w[j]
            w[j] = s
            exact = exact and abs(s * 8) < 2**24  # every running sum is a single value
    if not exact:
        return
    exp = [float(x) for x in w[k:]]
    row(["integrate", "real", "both"], [k] + list(init) + [n] + list(data) + exp)


for k in [1, 2, 3, 5]:
    for n in [2, 3, 17, 40]:
        integrate_row([float(x) / 4 for x in rng.integers(-8, 9, k)], [float(x) / 8 for x in rng.integers(-16, 17, n)])


# ---------------------------------------------------------------------------------
# Medians

def median_of(values):
    s = real_sorted(values, False)
    n = len(s)
    if n == 0:
        return math.nan
    if n % 2:
        return s[n // 2]
    a, b = s[n // 2 - 1], s[n // 2]
    if math.isnan(a) or math.isnan(b):
        return math.nan
    if math.isinf(a) or math.isinf(b):
        with np.errstate(invalid="ignore"):
            return float((np.float64(a) + np.float64(b)) * 0.5)
    return float((Fr(a) + Fr(b)) / 2)


for n in [0, 1, 2, 3, 4, 7, 10, 101, 4099]:
    for kind in ["distinct", "ties", "specials", "mixed"]:
        data = draw_reals(n, kind)
        for index, length in [(0, n), (n // 3, n - n // 3), (0, n // 2)]:
            med = median_of(data[index:index + length])
            row(["median", "real", prec_of(data)], [index, length, n] + data + [med])
for data in ([F32_MAX, F32_MAX], [-F32_MAX, -F32_MAX, 1.0, -F32_MAX], [TINY32, TINY32], [F32_MAX, F32_MAX, 3.0, -1.0],
             [1.7e308, 1.7e308], [-1.7e308, -1.6e308], [5e-324, 5e-324], [1e-310, 3e-310]):
    data = [float(x) for x in data]
    row(["median", "real", prec_of(data)], [0, len(data), len(data)] + data + [median_of(data)])

for width in WIDTHS:
    for n in [0, 1, 2, 3, 4, 7, 10, 101, 4099]:
        for kind in ["extremes", "full", "ties"]:
            data = draw_ints(n, width, kind)
            for index, length in [(0, n), (n // 3, n - n // 3)]:
                part = sorted(data[index:index + length])
                if not part:
                    med = math.nan
                elif length % 2:
                    med = float(part[length // 2])
                else:
                    med = float(Fr(part[length // 2 - 1] + part[length // 2], 2))
                row(["median", "int", width], [index, length, n] + data + [med])

# ---------------------------------------------------------------------------------
# Searches for one value

def real_find(data, x):
    for i, v in enumerate(data):
        if (math.isnan(x) and math.isnan(v)) or (math.isinf(x) and math.isinf(v)) or \
                (math.isfinite(x) and v == x):
            return i
    return -1


def cplx_find(data, x):
    for i, z in enumerate(data):
        if cplx_equal(z, x):
            return i
    return -1


for n in [0, 1, 2, 7, 33, 257, 1031]:
    data = draw_reals(n, "specials")
    for x in [1.0, -0.0, math.nan, -math.inf, F32_MAX, TINY32, 42.0] + data[n // 2:n // 2 + 1]:
        row(["find", "real", prec_of(data + [x])], [x, n] + data + [real_find(data, x)])
for n in [0, 1, 7, 33, 257]:
    for kind in ["unitish", "specials", "tiny64"]:
        data = cplx_data(n, kind)
        for x in [(0.0, 0.0), (math.nan, 1.0), (1.0, -math.inf), (3.0, 4.0), (-5.0, -0.0)] + data[:1]:
            flat = cplx_flat(data)
            row(["find", "cplx", prec_of(flat + list(x))], list(x) + [n] + flat + [cplx_find(data, x)])

for width, (lo, hi) in WIDTHS.items():
    for n in [0, 1, 2, 3, 8, 31, 257, 4099]:
        for kind in ["extremes", "full", "ties"]:
            data = draw_ints(n, width, kind)
            index, length = draw_stretch(n)
            data[index:index + length] = sorted(data[index:index + length])
            part = data[index:index + length]
            xs = [lo, hi, 0, 1, lo + 1, hi - 1] + part[:1] + part[-1:] + part[length // 2:length // 2 + 1]
            for x in xs:
                first = next((index + k for k, v in enumerate(part) if v == x), -1)
                row(["search", "int", width], [index, length, n] + data + [x, first, int(first >= 0)])

def median_filter(values, mask):
    if mask % 2 == 0:
        mask -= 1
    h, n = mask // 2, len(values)
    out = []
    for i in range(n):
        window = sorted(values[min(max(k, 0), n - 1)] for k in range(i - h, i + h + 1))
        out.append(window[h])
    return out


for width in WIDTHS:
    for n in [0, 1, 2, 3, 8, 31, 101]:
        for kind in ["extremes", "full", "ties"]:
            data = draw_ints(n, width, kind)
            for mask in [1, 2, 3, 4, 5, 7, 2 * n + 3]:
                index, length = draw_stretch(n)
                expected = list(data)
                expected[index:index + length] = median_filter(data[index:index + length], mask)
                row(["medfilt", "int", width], [mask, index, length, n] + data + expected)

# ---------------------------------------------------------------------------------
# The order of equal elements in the index forms: the middle-pivot partitions themselves

def minstd(seed):
    """The minimal standard generator (x := 48271 x mod 2^31 - 1), as std::minstd_rand."""
    x = seed
    while True:
        x = x * 48271 % 2147483647
        yield x


def hoare_positions(keys, before, after):
    """The positions IndexVec gets from the quicksort as specified: Hoare's partition
    around a copy of the middle element (Lo + Hi) div 2, i up while its element comes
    before the pivot, j down while after it, a swap when i <= j; the smaller part by
    recursion. Also the most partitions on one path."""
    a, idx, deepest = list(keys), list(range(len(keys))), [0]

    def sort(lo, hi, depth):
        while lo < hi:
            depth += 1
            deepest[0] = max(deepest[0], depth)
            i, j = lo, hi
            pivot = a[lo + (hi - lo) // 2]
            while True:
                while before(a[i], pivot):
                    i += 1
                while after(a[j], pivot):
                    j -= 1
                if i <= j:
                    a[i], a[j] = a[j], a[i]
                    idx[i], idx[j] = idx[j], idx[i]
                    i += 1
                    j -= 1
                if i > j:
                    break
            if j - lo < hi - i:
                if lo < j:
                    sort(lo, j, depth)
                lo = i
            else:
                if i < hi:
                    sort(i, hi, depth)
                hi = j

    sort(0, len(a) - 1, 0)
    return idx, deepest[0]


def hoare_data(kind, seed, n, k):
    g = minstd(seed)
    if kind == "real":
        return [next(g) % k - k // 2 for _ in range(n)]
    return [(next(g) % k - k // 2, next(g) % k - k // 2) for _ in range(n)]


def positions_hash(idx):
    h = 0
    for p in idx:
        h = (h * 1000003 + p) % 2147483647
    return h


for kind, n, k in [("real", 5000, 2000), ("cplx", 5000, 64)]:
    key = (lambda x: x) if kind == "real" else (lambda z: ckey((float(z[0]), float(z[1]))))
    for descending in (False, True):
        less = (lambda x, p: key(x) < key(p))
        more = (lambda x, p: key(x) > key(p))
        before, after = (more, less) if descending else (less, more)
        # the first seed whose deepest path is longer than 2 log2(n) partitions: ordinary
        # data, on which a fallback that early would already change the order of ties
        for seed in range(1, 100):
            data = hoare_data(kind, seed, n, k)
            idx, deepest = hoare_positions(data, before, after)
            if deepest > 2 * (n.bit_length() - 1):
                break
        assert len(set(map(tuple, data) if kind == "cplx" else data)) < n  # ties
        ranks = list(range(0, n, 250)) + [n - 1]
        row(["hoare", kind, "desc" if descending else "asc", "both"],
            [seed, n, k, positions_hash(idx), len(ranks)] + flat_pairs((r, idx[r]) for r in ranks))


os.makedirs(os.path.dirname(OUT), exist_ok=True)
write_sweep_table(OUT, "tools/numeric/sort_mask_threshold_sweep.py", lines)

#!/usr/bin/python3
"""Writes tests/data/numeric/vector/thresholds_differences_reference.txt: reference results of the thresholds, the
pixel down-sampling of chart data, lagged differences and repeated integration, from
numpy.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/thresholds_differences_reference.py

Every input is a multiple of a small power of two, so that it is exact in single
precision and the results below need no tolerance (except the X ramps of the
down-sampling). Records (values of complex vectors as re, im pairs):

  lt <level> <value> <n> <x...> <out...>           numpy.where(x < level, value, x)
  gt <level> <value> <n> <x...> <out...>           numpy.where(x > level, value, x)
  gtlt <gtlevel> <gtvalue> <ltlevel> <ltvalue> <n> <x...> <out...>
                                                   where(x < lt, ltv, where(x > gt, gtv, x))
  clt <level> <vre> <vim> <n> <z...> <out...>      where(abs(z) < level, v, z)
  cgt <level> <vre> <vim> <n> <z...> <out...>      where(abs(z) > level, v, z)

Pixel down-sampling. Y of length L is hashed: y[i] = ((i*2654435761 mod 2^32) >> 20
- 2048) / 16, and for complex Y the imaginary part is y[i + 7919]. Without a stored X,
X[i] = 0.5*i + 3.

  count <keep> <cplx> <width> <index> <len> <hasx> <nout> <out...> <nx...>
      keep 0: max and min of each column of c = len div width elements (the last
      column shorter), 1: max, 2: min. nx: the columns' X (left edge of an equally
      spaced scale, first X[index], step (X[index+len-1]-X[index])/columns, or k*c
      without X), twice in a row for keep 0.
  bigcount <len> <width> <c> <columns> then rows "col <k> <max> <min>" for chosen k
  width <width> <len> <x...> <y...> <out...> <nx...>
      equal-width columns: edges = x[0] + k*(x[len-1]-x[0])/nb; element i opens the
      next column when x[i] >= its edge (at most one per element, NaN never); an empty
      column repeats the pair before it (y[0] twice at first).

Sequences:
  diff <lag> <n> <x...> <out...>                   x[lag:] - x[:-lag]
  integ <k> <n> <init...> <x...> <out...>          numpy.cumsum applied k times, the
                                                   a-th pass over init[k-a:] followed
                                                   by the previous pass's results
"""
import os

import numpy as np

rng = np.random.default_rng(20261213)
out = []


def fmt(v):
    return repr(float(v))


def row(*parts):
    words = []
    for p in parts:
        if isinstance(p, (list, tuple, np.ndarray)):
            words.extend(fmt(v) for v in p)
        elif isinstance(p, str):
            words.append(p)
        else:
            words.append(fmt(p))
    out.append(" ".join(words))


def quarter_ints(n, lo, hi):
    return rng.integers(lo, hi + 1, n) * 0.25


def pairs(z):
    return np.column_stack((z.real, z.imag)).ravel()


# ---- Thresholds -----------------------------------------------------------------
special = np.array([-3, -1, -0.5, 0, 0.5, 1, 1, 2.5, 3, np.nan, np.inf, -np.inf, -0.0])
reals = [special, quarter_ints(41, -16, 16)]
for x in reals:
    for level, value in [(0, 0), (1, 5), (-1, -7.5), (2.5, np.inf)]:
        row("lt", level, value, len(x), x, np.where(x < level, value, x))
        row("gt", level, value, len(x), x, np.where(x > level, value, x))
    for gt, gtv, lt, ltv in [(1, 1, -1, -1), (2.5, 9, 0, -9), (0.5, 2, 0.5, -2)]:
        res = np.where(x < lt, ltv, np.where(x > gt, gtv, x))
        row("gtlt", gt, gtv, lt, ltv, len(x), x, res)

zs = [np.array([0 + 1j, 3 + 4j, 1.5 + 2j, -3 - 4j, 0, complex(np.nan, 1), complex(np.inf, 0),
                complex(1, -np.inf), 0.5 - 0.5j]),
      quarter_ints(31, -12, 12) + 1j * quarter_ints(31, -12, 12)]
for z in zs:
    for level, v in [(1, 5 + 0j), (5, -1 + 2j), (2.5, 0j), (0, 7 + 7j)]:
        with np.errstate(invalid="ignore"):
            mag = np.abs(z)
            row("clt", level, v.real, v.imag, len(z), pairs(z), pairs(np.where(mag < level, v, z)))
            row("cgt", level, v.real, v.imag, len(z), pairs(z), pairs(np.where(mag > level, v, z)))


# ---- Pixel down-sampling --------------------------------------------------------
def hashed(n, start=0):
    i = np.arange(start, start + n, dtype=np.uint64)
    h = (i * np.uint64(2654435761)) & np.uint64(0xFFFFFFFF)
    return ((h >> np.uint64(20)).astype(np.int64) - 2048) / 16.0


def columns(y, index, length, c):
    seg = y[index:index + length]
    return [seg[k:k + c] for k in range(0, length, c)]


def by_count(keep, cplx, width, index, length, hasx, total):
    c = length // width
    y = hashed(total)
    yi = hashed(total, 7919)
    x = 0.5 * np.arange(total) + 3
    cols_re = columns(y, index, length, c)
    cols_im = columns(yi, index, length, c)
    nb = len(cols_re)

    def reduce(cols):
        if keep == 0:
            return np.ravel([(col.max(), col.min()) for col in cols])
        return np.array([col.max() if keep == 1 else col.min() for col in cols])

    res = reduce(cols_re)
    if cplx:
        res = pairs(res + 1j * reduce(cols_im))
    if hasx:
        step = (x[index + length - 1] - x[index]) / nb
        nx = x[index] + step * np.arange(nb)
    else:
        nx = c * np.arange(nb, dtype=float)
    if keep == 0:
        nx = np.repeat(nx, 2)
    row("count", keep, int(cplx), width, index, length, int(hasx), len(res), res, nx)


for keep in (0, 1, 2):
    for cplx in (False, True):
        for width, index, length, hasx in [(3, 0, 10, False), (120, 0, 400, True), (40, 0, 400, True),
                                           (7, 5, 90, True), (7, 5, 90, False), (24, 13, 500, False)]:
            by_count(keep, cplx, width, index, length, hasx, 520)

# The chart case: 1e7 samples drawn into 1920 pixels of three columns each.
big_len, big_width = 10_000_000, 3 * 1920
big_c = big_len // big_width
y = hashed(big_len)
nb = -(-big_len // big_c)
row("bigcount", big_len, big_width, big_c, nb)
chosen = sorted(set([0, 1, 2, nb - 3, nb - 2, nb - 1] + list(range(0, nb, 97))))
for k in chosen:
    col = y[k * big_c:(k + 1) * big_c]
    row("col", k, col.max(), col.min())


def by_width(width, x, y):
    length = len(x)
    c = length // width
    nb = -(-length // c)
    step = (x[-1] - x[0]) / nb
    edges = x[0] + step * np.arange(nb)
    counts = [0] * nb
    p, start = 0, 0
    for i in range(length):
        if p >= nb - 1:
            break
        if x[i] >= edges[p + 1]:
            counts[p] = i - start
            p += 1
            start = i
    counts[p] = length - start
    res = []
    hi = lo = y[0]
    pos = 0
    for k in range(nb):
        if counts[k]:
            seg = y[pos:pos + counts[k]]
            hi, lo = seg.max(), seg.min()
            pos += counts[k]
        res += [hi, lo]
    row("width", width, length, x, y, res, np.repeat(edges, 2))


n = 200
yw = rng.integers(-512, 512, n) / 16.0
# Uneven steps ending exactly at 100, so that the 50 column edges are whole numbers.
xw = np.concatenate(([0.0], np.cumsum(rng.integers(1, 5, n - 2) * 0.125)))
xw = np.concatenate((xw * (99.0 / xw[-1]) // 0.125 * 0.125, [100.0]))
by_width(50, xw, yw)
# A jump across many edges, a NaN and a stretch of constant X.
xj = np.concatenate((0.25 * np.arange(80), 60 + 0.125 * np.arange(60), np.full(30, 67.5), 80 + 0.5 * np.arange(29), [100.0]))
xj[100] = np.nan
by_width(50, xj, yw)

# ---- Differences and integration ------------------------------------------------
for lag in (1, 2, 5, 40):
    x = quarter_ints(40, -40, 40)
    row("diff", lag, len(x), x, x[lag:] - x[:-lag])

for init in ([0.0], [5.0], [0.0, 0.0], [1.5, -2.0, 0.25]):
    x = quarter_ints(30, -32, 32)
    k = len(init)
    w = np.concatenate((init, x))
    for a in range(1, k + 1):
        w[k - a:] = np.cumsum(w[k - a:])
    row("integ", k, len(x), init, x, w[k:])

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "vector", "thresholds_differences_reference.txt")
with open(path, "w") as f:
    f.write("# numpy %s; written by tools/numeric/vector/thresholds_differences_reference.py\n" % np.__version__)
    f.write("\n".join(out) + "\n")

#!/usr/bin/python3
"""Random sweep of the row and column statistics, the column running sums, the
two-dimensional filter and the pattern matrices of TRix against exact arithmetic
(fractions, math.comb) and scipy (signal.convolve2d, linalg.toeplitz/hankel).

Row kinds (the numbers after the kind):
  stats   rows cols  values...                        (the statistics are computed by the test
          then: sum[r], mean[r] (rows), sd[r] (rows), sd[c] (cols), mean[c] (cols), cumsum (rows*cols)
  filt    src(rows cols 0 values) kernel(rows cols 0 values) ax ay left top right bottom  expected(h*w) bound(h*w)
  pascal  order  i j value ...                        (sampled entries, exact binomials rounded)
  toep2   row-vector col-vector expected-matrix
  toep1   row-vector expected-matrix
  hankel  col-vector expected-matrix
A kind ending in @d is read by the double build only (values beyond single range); other
rows are rounded to single first so both builds read the same numbers.

Usage: rix_stats_filter_sweep.py [N SEED FILE]; without arguments the committed table
tests/data/numeric/matrix/rix_stats_filter.txt is written.
"""
import math
import os
import random
import sys
from fractions import Fraction

import numpy as np
import scipy.linalg as sl
import scipy.signal as ss

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_common import fmt  # noqa: E402
from rix_sweep import mat, vec  # noqa: E402

F32 = np.float32


def to_double(q):
    """A fraction rounded to the nearest double (INF beyond the range)."""
    if q != q:
        return q
    try:
        return float(q)
    except OverflowError:
        return math.inf if q > 0 else -math.inf


def exact_sum(xs):
    if any(math.isnan(x) for x in xs):
        return math.nan
    infs = [x for x in xs if math.isinf(x)]
    if infs:
        return math.nan if (math.inf in infs and -math.inf in infs) else infs[0]
    return sum((Fraction(x) for x in xs), Fraction(0))


def exact_sd(xs):
    n = len(xs)
    if n < 2:
        return math.nan
    if any(not math.isfinite(x) for x in xs):
        return math.nan
    q = [Fraction(x) for x in xs]
    m = sum(q, Fraction(0)) / n
    var = sum(((x - m) ** 2 for x in q), Fraction(0)) / (n - 1)
    # sqrt of a fraction to double precision: scale to integers.
    if var == 0:
        return 0.0
    e = (var.numerator.bit_length() - var.denominator.bit_length())
    shift = 220 - e
    shift += shift & 1
    scaled = var * (Fraction(2) ** shift) if shift >= 0 else var / (Fraction(2) ** -shift)
    root = math.isqrt(int(scaled))
    return to_double(Fraction(root) / (Fraction(2) ** (shift // 2)) if shift >= 0 else Fraction(root) * Fraction(2) ** (-shift // 2))


def number(rng, single):
    lo, hi = (-40, 38) if single else (-320, 307)
    k = rng.random()
    if k < 0.1:
        return 0.0
    if k < 0.2:
        return rng.choice([1.0, -1.0, 2.0, 0.5]) * rng.randint(1, 9)
    x = rng.choice([-1, 1]) * 10 ** rng.uniform(lo, hi)
    return float(F32(x)) if single else x


def stats_row(rng, lines, single, shape=None, special=None):
    rows, cols = shape or (rng.choice([1, 2, 3, 5, 7, 8, 13]), rng.choice([1, 2, 3, 4, 7, 11]))
    mode = rng.random()
    if mode < 0.3:
        # Values of one scale with a common offset (cancellation in the deviations).
        scale = 10 ** rng.uniform(-30 if single else -300, 30 if single else 300)
        off = rng.choice([0, 1e3, 1e8])
        a = [[scale * (off + rng.uniform(-1, 1)) for _ in range(cols)] for _ in range(rows)]
    elif mode < 0.45:
        big = F32(3e38) if single else 1.7e308
        a = [[float(big) * rng.choice([1, 1, -1]) * rng.uniform(0.5, 1) for _ in range(cols)] for _ in range(rows)]
    else:
        a = [[number(rng, single) for _ in range(cols)] for _ in range(rows)]
    if special is not None:
        a = special
        rows, cols = len(a), len(a[0]) if a else 0
    if rng.random() < 0.1 and rows * cols > 0:
        a[rng.randrange(rows)][rng.randrange(cols)] = rng.choice([math.nan, math.inf, -math.inf])
    if single:
        a = [[float(F32(x)) for x in r] for r in a]
    out = []
    for r in a:
        s = exact_sum(r)
        out.append(to_double(s) if isinstance(s, Fraction) else s)
    for r in a:
        s = exact_sum(r)
        if isinstance(s, Fraction):
            # Mean as the sum times 1/cols: a sum beyond the range stays infinite.
            tot = to_double(s)
            out.append(tot if math.isinf(tot) else to_double(s / cols))
        else:
            out.append(s)
    for r in a:
        out.append(exact_sd(r))
    colv = [[a[i][j] for i in range(rows)] for j in range(cols)]
    for c in colv:
        out.append(exact_sd(c))
    for c in colv:
        s = exact_sum(c)
        out.append(to_double(s / rows) if isinstance(s, Fraction) else s)
    run = []
    for i in range(rows):
        for j in range(cols):
            s = exact_sum(colv[j][: i + 1])
            run.append(to_double(s) if isinstance(s, Fraction) else s)
    out += run
    kind = "stats" if single else "stats@d"
    lines.append(f"{kind} {rows} {cols} " + " ".join(fmt(x) for x in sum(a, [])) + " " + " ".join(fmt(x) for x in out))


def complex_row(rng, lines, single, special=None):
    """Complex rows: the sums of the rows and the running sums down the columns, each
    part exact and rounded once."""
    rows, cols = rng.choice([1, 2, 3, 6, 9]), rng.choice([1, 2, 5, 8])
    a = special or [[complex(number(rng, single), number(rng, single)) for _ in range(cols)] for _ in range(rows)]
    rows, cols = len(a), len(a[0])
    if single:
        a = [[complex(float(F32(z.real)), float(F32(z.imag))) for z in r] for r in a]

    def part_sum(xs):
        s_ = exact_sum(xs)
        return to_double(s_) if isinstance(s_, Fraction) else s_

    out = []
    for r in a:
        out += [part_sum([z.real for z in r]), part_sum([z.imag for z in r])]
    for i in range(rows):
        for j in range(cols):
            col = [a[k][j] for k in range(i + 1)]
            out += [part_sum([z.real for z in col]), part_sum([z.imag for z in col])]
    kind = "cstats" if single else "cstats@d"
    lines.append(f"{kind} " + mat(np.array(a, dtype=complex)) + " " + " ".join(fmt(x) for x in out))


def filt_row(rng, lines, single):
    kh, kw = rng.choice([1, 2, 3, 4, 5, 7]), rng.choice([1, 2, 3, 4, 5, 8])
    h, w = rng.randint(1, 6), rng.randint(1, 7)
    ax, ay = rng.randrange(kw), rng.randrange(kh)
    left = ax + rng.randint(0, 2)
    top = ay + rng.randint(0, 2)
    cols = max(left + w + kw - 1 - ax, w + kw) + rng.randint(0, 2)
    rows = max(top + h + kh - 1 - ay, h + kh) + rng.randint(0, 2)
    scale = 10 ** rng.uniform(-30, 30) if single else 10 ** rng.uniform(-150, 150)
    src = np.array([[scale * rng.uniform(-1, 1) for _ in range(cols)] for _ in range(rows)])
    ker = np.array([[rng.uniform(-2, 2) for _ in range(kw)] for _ in range(kh)])
    if rng.random() < 0.2:
        ker = np.round(ker * 4)
    if single:
        src, ker = src.astype(F32).astype(float), ker.astype(F32).astype(float)
    full = ss.convolve2d(src, ker, mode="full")
    bound = ss.convolve2d(np.abs(src), np.abs(ker), mode="full")
    exp = full[top + kh - 1 - ay: top + kh - 1 - ay + h, left + kw - 1 - ax: left + kw - 1 - ax + w]
    bnd = bound[top + kh - 1 - ay: top + kh - 1 - ay + h, left + kw - 1 - ax: left + kw - 1 - ax + w]
    kind = "filt" if single else "filt@d"
    lines.append(kind + " " + mat(src) + " " + mat(ker) + f" {ax} {ay} {left} {top} {left + w} {top + h} "
                 + " ".join(fmt(x) for x in exp.reshape(-1)) + " " + " ".join(fmt(x) for x in bnd.reshape(-1)))


def pascal_row(rng, lines, order):
    pts = set()
    for _ in range(min(12, order * order)):
        pts.add((rng.randrange(order), rng.randrange(order)))
    if order:
        pts |= {(order - 1, order - 1), (0, order - 1), (order - 1, 0)}
    vals = []
    for i, j in sorted(pts):
        vals += [i, j, to_double(Fraction(math.comb(i + j, i)))]
    lines.append(f"pascal {order} " + " ".join(fmt(x) for x in vals))


def vector(rng, n, cpx):
    v = np.array([rng.uniform(-1, 1) * 10 ** rng.uniform(-30, 30) for _ in range(n)])
    if cpx:
        v = v + 1j * np.array([rng.uniform(-1, 1) for _ in range(n)])
    return v.astype(np.complex64 if cpx else F32).astype(complex if cpx else float)


def pattern_rows(rng, lines, n, m):
    cpx = rng.random() < 0.3
    r, c = vector(rng, n, cpx), vector(rng, m, cpx)
    if n:
        # Element (0, 0) comes from the first row; the column vector holds the rest below it.
        full_c = np.concatenate([[r[0]], c]) if n else c
        e = sl.toeplitz(full_c, r)
    else:
        e = np.zeros((m + 1, 0), dtype=r.dtype)
    lines.append("toep2 " + vec(r) + " " + vec(c) + " " + mat(e))
    # The symmetric form repeats the row down the column, complex values not conjugated.
    lines.append("toep1 " + vec(r) + " " + (mat(sl.toeplitz(r.copy(), r)) if n else "0 0 0"))
    h = sl.hankel(r) if n else None
    lines.append("hankel " + vec(r) + " " + (mat(h) if n else "0 0 0"))


def main():
    if len(sys.argv) > 1:
        n, seed, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    else:
        n, seed = 25, 7
        path = os.path.join(os.path.dirname(__file__), "../../../tests/data/numeric/matrix/rix_stats_filter.txt")
    rng = random.Random(seed)
    lines = ["# Written by tools/numeric/matrix/rix_stats_filter_sweep.py; see there for the row kinds."]
    # Fixed points: sums beyond the range, cancellation, tiny values, one row/column.
    stats_row(rng, lines, False, special=[[1.7e308, 1.7e308, -1.7e308], [4.9e-324, -4.9e-324, 1e-320]])
    stats_row(rng, lines, False, special=[[1e308, 1e308], [-1e308, 1e308], [1e308, -1e308]])
    stats_row(rng, lines, True, special=[[3e38, 3e38, 1.0], [1e8 + 1, 1e8 + 2, 1e8 + 3]])
    stats_row(rng, lines, True, special=[[1.0], [2.0], [4.0]])
    stats_row(rng, lines, True, special=[[1.0, 2.0, 4.0]])
    # Points once wrong: a row with -INF whose finite partial sums overflow; column
    # differences x - mean beyond the range; deviations whose reciprocal overflows;
    # running sums of single samples that lose their small terms.
    stats_row(rng, lines, False, special=[[1.7e308] * 8 + [-math.inf]])
    stats_row(rng, lines, False, special=[[1.7e308, 1.0], [-1.7e308, 2.0], [1.7e308, 4.0]])
    stats_row(rng, lines, False, special=[[0.0, 1e-310], [-1.15794e-319, 3e-310]])
    stats_row(rng, lines, True, special=[[3e38, 1.0], [-3e38, 2.0], [3e38, 3.0]])
    stats_row(rng, lines, True, special=[[1e-44, 1.0], [2e-44, 1.0], [4e-44, 1.0]])
    stats_row(rng, lines, True, special=[[1.0, 3.0], [16777216.0, 1.0], [1.0, 1e-3], [-16777216.0, 7.0]])
    for _ in range(n):
        stats_row(rng, lines, rng.random() < 0.5)
    complex_row(rng, lines, False, special=[[complex(1.7e308, 1.0)] * 5 + [complex(-1.7e308, -math.inf)]])
    complex_row(rng, lines, True, special=[[complex(1.0, 2.0)], [complex(16777216.0, -16777216.0)],
                                            [complex(1.0, 1.0)], [complex(-16777216.0, 16777216.0)]])
    for _ in range(n // 2):
        complex_row(rng, lines, rng.random() < 0.5)
    for _ in range(n):
        filt_row(rng, lines, rng.random() < 0.5)
    for order in [0, 1, 2, 3, 17, 34, 35, 60, 520, 1030, 1031]:
        pascal_row(rng, lines, order)
    for n_, m_ in [(0, 0), (0, 2), (1, 0), (1, 1), (2, 1), (2, 3), (3, 2), (5, 7), (11, 4)]:
        pattern_rows(rng, lines, n_, m_)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

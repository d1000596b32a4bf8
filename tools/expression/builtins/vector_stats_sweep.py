#!/usr/bin/python3
"""The vector and statistics built-ins of the language over the whole range of their arguments.

Draws random vectors and matrices (lengths 0, 1, 2, odd, prime and 4099; values log-uniform
from 1e-300 to 1e300 of both signs, a huge dynamic range in one vector so that sums, means
and deviations cancel, a large offset over a small spread, ties, all-equal values, NaN and
INF mixed in, complex data) and the optional arguments at their ends (lags 0 and the
length, percentiles of the sorted data, columns of a matrix), and writes rows for
tests/expression/builtins/test_vector_stats_sweep.cpp in the format of matrix_sweep.py
(see there). The expected values are exact: sums, squares and moments in rational
arithmetic (fractions), square roots in 60 digits (mpmath), following the library's own
definitions (sample standard deviation, the sample skewness and excess kurtosis about the
mean and deviation it computes, the median of an even count as the mean of the middle two).

    /usr/bin/python3 tools/expression/builtins/vector_stats_sweep.py --table
        writes the committed table tests/data/expression/builtins/vector_stats_sweep.txt
    /usr/bin/python3 tools/expression/builtins/vector_stats_sweep.py --seed N --count N --out FILE
        a larger sweep (with random vectors of 4099 values); run it with
        WAVEMIRE_VECTOR_STATS_SWEEP_TABLE=FILE build/tests/test_expression_builtins_d \\
            --gtest_filter='VectorStatsSweep*'   (and _s for the single build)
"""

import argparse
import math
import os
import random
import sys
from fractions import Fraction

import mpmath
import numpy as np
import scipy.fft

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from matrix_sweep import (Row, draw_weighted, fits_float, mat_in, num, out_double, out_cplx, out_error,  # noqa: E402
                          out_mat, out_vec, vec_in, write)

mpmath.mp.dps = 60
NAN = float("nan")
INF = float("inf")
DBL_MAX = 1.7976931348623157e308
LENGTHS = [0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 16, 31, 64, 127]
LONG = [4099]
SCRIPT = "builtins/vector_stats_sweep.py"


class Skip(Exception):
    pass


# ===== Drawing ==============================================================================

def rounded(x, single):
    if single:
        return float(np.float32(x))
    return float(x)


def draw_values(rng, n, single, kind=None):
    """n real values of one of the drawing kinds."""
    top = 30 if single else 300
    kind = kind or rng.choice(["wide", "wide", "decade", "offset", "ties", "equal", "ints", "nonfinite"])
    sign = lambda: -1.0 if rng.random() < 0.5 else 1.0  # noqa: E731
    if kind == "wide":
        out = [sign() * 10.0 ** rng.uniform(-top, top) for _ in range(n)]
    elif kind == "decade":
        e0 = rng.uniform(-top + 2, top - 2)
        out = [sign() * 10.0 ** (e0 + rng.uniform(-1, 1)) for _ in range(n)]
    elif kind == "offset":
        # A large offset over a small spread: the moments cancel.
        e0 = rng.uniform(-top + 10, top - 10)
        spread = rng.uniform(2, 12 if not single else 5)
        base = sign() * 10.0 ** e0
        out = [base * (1 + sign() * 10.0 ** (-spread + rng.uniform(-1, 1))) for _ in range(n)]
    elif kind == "ties":
        pool = [sign() * 10.0 ** rng.uniform(-5, 5) for _ in range(max(1, n // 3))]
        out = [rng.choice(pool) for _ in range(n)]
    elif kind == "equal":
        v = sign() * 10.0 ** rng.uniform(-top, top)
        out = [v] * n
    elif kind == "ints":
        out = [float(rng.randint(-9, 9)) for _ in range(n)]
    else:
        out = [sign() * 10.0 ** rng.uniform(-5, 5) for _ in range(n)]
        for _ in range(rng.randint(1, 2)):
            if n:
                out[rng.randrange(n)] = rng.choice([NAN, INF, -INF])
    return [rounded(x, single) for x in out]


def draw_complex(rng, n, single, kind=None):
    kind = kind or rng.choice(["wide", "decade", "offset", "ties", "ints", "nonfinite"])
    re = draw_values(rng, n, single, kind)
    im = draw_values(rng, n, single, kind if kind != "nonfinite" else "decade")
    return [complex(a, b) for a, b in zip(re, im)]


def pick_length(rng, long_ok):
    return rng.choice(LENGTHS + (LONG if long_ok and rng.random() < 0.15 else []))


# ===== Exact arithmetic =====================================================================

def finite(values):
    return all(math.isfinite(x) for x in values)


def fr(values):
    return [Fraction(x) for x in values]


def to_float(q):
    """A rational rounded to the nearest double (beyond the range: infinite)."""
    try:
        return q.numerator / q.denominator
    except OverflowError:
        return INF if q > 0 else -INF


def capped(q):
    """A positive rational as a double, at most the largest double."""
    return min(DBL_MAX, to_float(Fraction(q)))


def sqrt_of(q):
    return float(mpmath.sqrt(mpmath.mpf(q.numerator) / q.denominator))


def ieee_sum(values):
    """The sum of values with non-finite ones as IEEE adds them (finite: exact)."""
    if any(math.isnan(x) for x in values) or (INF in values and -INF in values):
        return NAN
    if INF in values:
        return INF
    if -INF in values:
        return -INF
    return to_float(sum(fr(values), Fraction(0)))


def abs_sum(values):
    return capped(sum((abs(Fraction(x)) for x in values if math.isfinite(x)), Fraction(0)))


def sample_moments(values):
    """The exact mean and sample variance of finite values."""
    q = fr(values)
    n = len(q)
    m = sum(q, Fraction(0)) / n
    var = sum(((x - m) ** 2 for x in q), Fraction(0)) / (n - 1)
    return m, var


def moment(values, mean, sd, power):
    """Σ ((x - mean)/sd)^power over the values (mean, sd as given, exact)."""
    q = fr(values)
    return sum((((x - mean) / sd) ** power for x in q), Fraction(0))


def skew_of(s, n):
    return s * n / ((n - 1) * (n - 2))


def kurt_of(s, n):
    return (s * n * (n + 1) / (n - 1) - 3 * (n - 1) * (n - 1)) / ((n - 2) * (n - 3))


def sqrt_fraction(q):
    """The square root of a positive rational to 60 digits, as a rational."""
    r = mpmath.sqrt(mpmath.mpf(q.numerator) / q.denominator)
    return Fraction(int(r.man)) * Fraction(2) ** int(r.exp)


def mp_float(q):
    return float(mpmath.mpf(q.numerator) / q.denominator)


# ===== Cases ================================================================================

def eps_of(single):
    return 2.0 ** -23 if single else 2.0 ** -52


def lanes(n):
    """An allowance in units of eps for a sum of n terms (interleaved lanes, pairwise)."""
    return 8 + 2 * math.log2(n + 2)


def reduction_case(rng, single, long_ok):
    n = pick_length(rng, long_ok)
    name = rng.choice(["sum", "mean", "sum", "mean", "product", "min", "max", "rms"])
    cplx = name != "rms" and rng.random() < 0.3
    v = draw_complex(rng, n, single) if cplx else draw_values(rng, n, single)
    inputs = [vec_in("v", np.array(v, dtype=complex if cplx else float))]
    text = name + "(v)"
    parts = [[z.real for z in v], [z.imag for z in v]] if cplx else [v]
    k = lanes(n)
    if name in ("sum", "mean"):
        want = []
        for p in parts:
            s = ieee_sum(p)
            if name == "mean":
                s = NAN if n == 0 and False else (0.0 if n == 0 else (s / n if not math.isfinite(s)
                                                                      else to_float(sum(fr(p), Fraction(0)) / n)))
            want.append(s)
        scale = max(abs_sum(p) for p in parts) / (max(n, 1) if name == "mean" else 1)
        out = out_cplx(complex(*want)) if cplx else out_double(want[0])
        return Row("a", k, scale, inputs, text, out, single and fits_float(want, scale))
    if name == "rms":
        if n == 0:
            return Row("x", 0, 0, inputs, text, out_double(NAN), single)
        if not finite(v):
            want = NAN if any(math.isnan(x) for x in v) else INF
        else:
            want = sqrt_of(sum((Fraction(x) ** 2 for x in v), Fraction(0)) / n)
        return Row("r", k, 0, inputs, text, out_double(want), single and fits_float([want]))
    if name == "product":
        if not finite([abs(z) for z in v]):
            raise Skip()
        # Only where no partial product leaves the range (the order of the factors decides).
        logs = [math.log10(abs(z)) for z in v if z != 0]
        top = 30 if single else 290
        if any(abs(x) > top for x in np.cumsum(logs)) or any(abs(x) > top for x in np.cumsum(logs[::-1])):
            raise Skip()
        if cplx:
            p = mpmath.mpc(1)
            for z in v:
                p *= mpmath.mpc(z.real, z.imag)
            want = complex(p)
            scale = float(mpmath.fprod([abs(mpmath.mpc(z.real, z.imag)) for z in v]))
            return Row("a", 4 * n + 4, scale, inputs, text, out_cplx(want), single)
        want = to_float(math.prod(fr(v))) if n else 1.0
        return Row("r", n + 2, 0, inputs, text, out_double(want), single)
    # min, max
    if n == 0:
        return Row("x", 0, 0, inputs, text, out_cplx(complex(NAN, NAN)) if cplx else out_double(NAN), single)
    if cplx:
        if not finite([abs(z) for z in v]):
            raise Skip()
        mags = [mpmath.mpf(z.real) ** 2 + mpmath.mpf(z.imag) ** 2 for z in v]
        best = max(mags) if name == "max" else min(mags)
        if mags.count(best) > 1:
            raise Skip()
        return Row("x", 0, 0, inputs, text, out_cplx(v[mags.index(best)]), single)
    if any(math.isnan(x) for x in v):
        return Row("x", 0, 0, inputs, text, out_double(NAN), single)
    return Row("x", 0, 0, inputs, text, out_double(max(v) if name == "max" else min(v)), single)


def deviation_case(rng, single, long_ok):
    """stddev, skewness and kurtosis, of one argument or about a given mean and deviation."""
    n = pick_length(rng, long_ok)
    name = rng.choice(["stddev", "skewness", "kurtosis"])
    v = draw_values(rng, n, single)
    inputs = [vec_in("v", np.array(v, dtype=float))]
    about = name != "stddev" and rng.random() < 0.35
    least = {"stddev": 2, "skewness": 3, "kurtosis": 4}[name]
    if about:
        # The given mean and deviation: the data's own, or others, or a zero deviation.
        if n and finite(v):
            m, var = sample_moments(v) if n > 1 else (Fraction(v[0]), Fraction(1))
            mean = rounded(to_float(m), single)
            sd = rounded(sqrt_of(var) if var else 1.0, single)
        else:
            mean, sd = 1.0, 2.0
        choice = rng.random()
        if choice < 0.2:
            sd = 0.0
        elif choice < 0.3:
            sd = rounded(-sd, single)
        elif choice < 0.35:
            sd = NAN
        inputs.append("x %s" % num(sd))
        text = "%s(v, %s, x)" % (name, num(mean) if math.isfinite(mean) else "0")
        if not math.isfinite(mean):
            mean = 0.0
        if n < least:
            return Row("x", 0, 0, inputs, text, out_double(NAN), single)
        if sd == 0:
            return Row("x", 0, 0, inputs, text, out_double(INF), single)
        if not finite(v) or math.isnan(sd):
            # Infinite elements give infinite powers: of one sign their sum, of both NaN.
            if math.isnan(sd) or any(math.isnan(x) for x in v):
                return Row("x", 0, 0, inputs, text, out_double(NAN), single)
            signs = {math.copysign(1, (x - mean) / sd) for x in v if math.isinf(x)}
            if name == "kurtosis":
                signs = {1.0}
            return Row("x", 0, 0, inputs, text, out_double(NAN if len(signs) > 1 else INF * signs.pop()), single)
        s = moment(v, Fraction(mean), Fraction(sd), 3 if name == "skewness" else 4)
        want = mp_float(skew_of(s, n) if name == "skewness" else kurt_of(s, n))
        zmax = max(abs(Fraction(x) - Fraction(mean)) / abs(Fraction(sd)) for x in v)
        scale = (abs(want) + 3) * (1 + to_float(zmax))
        return Row("a", 16 + 2 * lanes(n), scale, inputs, text, out_double(want),
                   single and fits_float([want, to_float(zmax) ** 4 * n + 1]))
    text = name + "(v)"
    if n < least:
        return Row("x", 0, 0, inputs, text, out_double(NAN), single)
    if not finite(v):
        return Row("x", 0, 0, inputs, text, out_double(NAN), single)
    m, var = sample_moments(v)
    if name == "stddev":
        want = sqrt_of(var)
        return Row("r", 2 * lanes(n), 0, inputs, text, out_double(want), single and fits_float([want, var and to_float(var)]))
    if var == 0:
        # Equal values: their mean is the value itself, so the deviation is 0.
        return Row("x", 0, 0, inputs, text, out_double(INF), single)
    sd = sqrt_fraction(var)
    s = moment(v, m, sd, 3 if name == "skewness" else 4)
    want = mp_float(skew_of(s, n) if name == "skewness" else kurt_of(s, n))
    # The mean the library rounds moves every standardized value by eps·|mean|/sd.
    ratio = to_float(abs(m) / sd) if m else 0.0
    scale = (abs(want) + 3) * (1 + ratio) * (4 if name == "kurtosis" else 3)
    return Row("a", 16 + 2 * lanes(n), scale, inputs, text, out_double(want), single and fits_float([want]))


def row_statistic(name, values, cplx):
    """median, normC, normL1, normL2, sumofsqr of one row: (value, mode k)."""
    n = len(values)
    if n == 0:
        return NAN, 0
    mags = [abs(z) for z in values] if not cplx else None
    if name == "median":
        s = sorted(values)
        if n % 2:
            return s[n // 2], 0
        return to_float((Fraction(s[n // 2 - 1]) + Fraction(s[n // 2])) / 2) if finite(s[n // 2 - 1:n // 2 + 1]) \
            else (s[n // 2 - 1] + s[n // 2]) / 2, 1
    if cplx:
        sq = [None if not (math.isfinite(z.real) and math.isfinite(z.imag))
              else Fraction(z.real) ** 2 + Fraction(z.imag) ** 2 for z in values]
        mags = [abs(z) for z in values]
    else:
        sq = [None if not math.isfinite(x) else Fraction(x) ** 2 for x in values]
    if any(math.isnan(m) for m in mags):
        return NAN, 0
    if name == "normC":
        if cplx:
            best = max(sq, key=lambda q: INF if q is None else q)
            return (INF if best is None else sqrt_of(best)), 2
        return max(mags), 0
    if any(q is None for q in sq):
        return INF, 0
    if name == "normL1":
        if cplx:
            return float(mpmath.fsum([mpmath.sqrt(mpmath.mpf(q.numerator) / q.denominator) for q in sq])), lanes(n) + 2
        return to_float(sum((abs(Fraction(x)) for x in values), Fraction(0))), lanes(n)
    total = sum(sq, Fraction(0))
    if name == "normL2":
        return sqrt_of(total), lanes(n)
    return to_float(total), 2 * lanes(n)


def row_stat_case(rng, single, long_ok):
    name = rng.choice(["median", "median", "normC", "normL1", "normL2", "sumofsqr"])
    cplx = name != "median" and rng.random() < 0.3
    draw = (lambda n: draw_complex(rng, n, single)) if cplx else (lambda n: draw_values(rng, n, single))
    if rng.random() < 0.3:
        r, c = rng.choice([(0, 0), (1, 4), (3, 1), (2, 5), (4, 4), (3, 7)])
        rows = [draw(c) for _ in range(r)]
        if name == "median" and any(math.isnan(x) for row in rows for x in row):
            raise Skip()
        m = np.array(rows, dtype=complex if cplx else float).reshape(r, c)
        got = [row_statistic(name, row, cplx) for row in rows]
        want = np.array([[g[0]] for g in got], dtype=float).reshape(r, 1)
        k = max([g[1] for g in got] + [0])
        return Row("r" if k else "x", k, 0, [mat_in("A", m)], name + "(A)", out_mat(want),
                   single and fits_float(list(want.reshape(-1)) + [1.0]))
    n = pick_length(rng, long_ok)
    v = draw(n)
    if name == "median" and any(math.isnan(x) for x in v):
        raise Skip()  # the order of NaN among the sorted values is the sort's
    want, k = row_statistic(name, v, cplx)
    return Row("r" if k else "x", k, 0, [vec_in("v", np.array(v, dtype=complex if cplx else float))], name + "(v)",
               out_double(want), single and fits_float([want, 1.0]))


def running_case(rng, single, long_ok):
    """cumsum and difference(x, lag) of vectors and matrices."""
    name = rng.choice(["cumsum", "difference", "difference"])
    cplx = rng.random() < 0.3
    draw = (lambda n: draw_complex(rng, n, single, "decade")) if cplx else \
        (lambda n: draw_values(rng, n, single, rng.choice(["wide", "decade", "offset", "ints", "ties"])))
    matrix = rng.random() < 0.3
    if matrix:
        r, c = rng.choice([(1, 4), (3, 1), (2, 5), (4, 4), (3, 7), (0, 3)])
        m = np.array([draw(c) for _ in range(r)], dtype=complex if cplx else float).reshape(r, c)
        inputs = [mat_in("A", m)]
        arg, n = "A", c
    else:
        n = pick_length(rng, long_ok)
        m = np.array(draw(n), dtype=complex if cplx else float).reshape(1, n)
        inputs = [vec_in("v", m.reshape(n))]
        arg = "v"
    if name == "cumsum":
        # Running sums down the columns of a matrix, along a vector.
        a = m if matrix else m.T
        out = np.zeros(a.shape, dtype=a.dtype)
        scales = np.zeros(a.shape)
        for j in range(a.shape[1]):
            re = Fraction(0)
            im = Fraction(0)
            mag = Fraction(0)
            for i in range(a.shape[0]):
                z = complex(a[i, j])
                re += Fraction(z.real)
                im += Fraction(z.imag)
                mag += abs(Fraction(z.real)) + abs(Fraction(z.imag))
                out[i, j] = complex(to_float(re), to_float(im)) if cplx else to_float(re)
                scales[i, j] = capped(mag)
        res = out if matrix else out.T.reshape(-1)
        row = Row("a", 2 * lanes(a.shape[0]), 0, inputs, "cumsum(%s)" % arg,
                  out_mat(res) if matrix else out_vec(res), single and fits_float(list(res.reshape(-1)) + [1.0]))
        row.scales = scales if matrix else scales.T.reshape(-1)
        return row
    lag = rng.choice([0, 1, 1, 2, max(n - 1, 0), n, n + 1, n + 5, -1, rng.randint(0, n + 1)])
    # A half rounds to the even neighbour: lag + 0.5 for an even lag, lag + 0.25 for an odd one.
    text = "difference(%s, %s)" % (arg, lag if rng.random() < 0.7 else "%d + %s" % (lag, "0.5" if lag % 2 == 0 else "0.25"))
    if lag < 0:
        return Row("x", 0, 0, inputs, text, out_error("difference: the lag can not be negative!"), single)
    width = max(n - lag, 0)
    d = m[:, lag:] - m[:, :width] if width else np.zeros((m.shape[0], 0), dtype=m.dtype)
    res = d if matrix else d.reshape(-1)
    with np.errstate(all="ignore"):
        return Row("r", 1, 0, inputs, text, out_mat(res) if matrix else out_vec(res),
                   single and fits_float(list(res.reshape(-1)) + [1.0]))


def autocorr_case(rng, single, long_ok):
    name = rng.choice(["autocorrNormal", "autocorrBiased", "autocorrUnbiased"])
    n = pick_length(rng, long_ok)
    cplx = rng.random() < 0.3
    kind = rng.choice(["decade", "ints", "offset", "ties"])
    v = draw_complex(rng, n, single, kind) if cplx else draw_values(rng, n, single, kind)
    lags = rng.choice([0, 1, n, n, n + 1, max(n - 1, 0), rng.randint(0, n)])
    if n > 200:
        lags = rng.choice([0, 1, 7, n + 1])  # the exact sums of all lags of a long vector take long
    inputs = [vec_in("v", np.array(v, dtype=complex if cplx else float))]
    text = "%s(v, %d)" % (name, lags)
    if lags > n:
        routine = {"autocorrNormal": "AutoCorrNormal", "autocorrBiased": "AutoCorrBiased",
                   "autocorrUnbiased": "AutoCorrUnBiased"}[name]
        return Row("x", 0, 0, inputs, text, out_error("TVec.%s: Lags > Vec.Length" % routine), single)
    # Products beyond the range: their order of summation decides between INF and NaN.
    if any(abs(complex(z)) > math.sqrt(DBL_MAX / (n + 1)) for z in v):
        raise Skip()
    out = []
    energy = Fraction(0)
    for z in v:
        energy += Fraction(z.real) ** 2 + Fraction(z.imag) ** 2 if cplx else Fraction(z) ** 2
    for k in range(lags):
        re = im = Fraction(0)
        for i in range(n - k):
            a, b = complex(v[i]), complex(v[i + k])
            ar, ai, br, bi = Fraction(a.real), Fraction(a.imag), Fraction(b.real), Fraction(b.imag)
            # conj(a)·b
            re += ar * br + ai * bi
            im += ar * bi - ai * br
        div = {"autocorrNormal": 1, "autocorrBiased": n, "autocorrUnbiased": n - k}[name]
        out.append(complex(to_float(re / div), to_float(im / div)) if cplx else to_float(re / div))
    div_least = {"autocorrNormal": 1, "autocorrBiased": max(n, 1), "autocorrUnbiased": max(n - lags + 1, 1)}[name]
    scale = capped(energy / div_least)
    res = np.array(out, dtype=complex if cplx else float)
    return Row("a", 8 * lanes(n), scale, inputs, text, out_vec(res), single and fits_float(list(out) + [1.0], scale))


def sort_case(rng, single, long_ok):
    name = rng.choice(["sortascend", "sortdescend"])
    descend = name == "sortdescend"
    if rng.random() < 0.35:
        r, c = rng.choice([(1, 4), (3, 1), (2, 5), (4, 4), (5, 3), (0, 2)])
        kind = rng.choice(["wide", "ints", "ties"])
        m = np.array([draw_values(rng, c, single, kind) for _ in range(r)], dtype=float).reshape(r, c)
        if rng.random() < 0.25 and r and c:
            # Rows of a complex matrix by the column's |Re| + |Im| (equal keys: any order).
            m = m + 1j * np.array([draw_values(rng, c, single, kind) for _ in range(r)], dtype=float).reshape(r, c)
            col = rng.randrange(c)
            keys = [Fraction(abs(z.real)) + Fraction(abs(z.imag)) for z in m[:, col]]
            if len(set(keys)) < r or not all(math.isfinite(abs(z)) for z in m[:, col]):
                raise Skip()
            order = sorted(range(r), key=lambda i: keys[i], reverse=descend)
            return Row("x", 0, 0, [mat_in("A", m)], "%s(A, %d)" % (name, col), out_mat(m[order]), single)
        if rng.random() < 0.5 and c:
            col = rng.choice(list(range(c)) + [c, -1])
            text = "%s(A, %d)" % (name, col)
            # A matrix without rows has no element of the column to refuse.
            if (col < 0 or col >= c) and r > 0:
                which = "SortDescend" if descend else "SortAscend"
                return Row("x", 0, 0, [mat_in("A", m)], text, out_error("TRix.%s: Col out of range" % which), single)
            if r == 0:
                return Row("x", 0, 0, [mat_in("A", m)], text, out_mat(m), single)
            order = sorted(range(r), key=lambda i: -m[i, col] if descend else m[i, col])  # stable
            return Row("x", 0, 0, [mat_in("A", m)], text, out_mat(m[order]), single)
        s = np.sort(m, axis=1)
        return Row("x", 0, 0, [mat_in("A", m)], "%s(A)" % name, out_mat(s[:, ::-1] if descend else s), single)
    n = pick_length(rng, long_ok)
    if rng.random() < 0.3:
        v = draw_complex(rng, n, single, rng.choice(["wide", "decade"]))
        mags = [mpmath.mpf(z.real) ** 2 + mpmath.mpf(z.imag) ** 2 for z in v]
        if len(set(mags)) < n:
            raise Skip()  # equal magnitudes: the sort's order
        order = sorted(range(n), key=lambda i: mags[i], reverse=descend)
        res = np.array([v[i] for i in order], dtype=complex)
        return Row("x", 0, 0, [vec_in("v", np.array(v, dtype=complex))], name + "(v)", out_vec(res), single)
    v = draw_values(rng, n, single, rng.choice(["wide", "ties", "equal", "ints", "nonfinite"]))
    if any(math.isnan(x) for x in v):
        v = [x if not math.isnan(x) else INF for x in v]
    res = sorted(v, reverse=descend)
    return Row("x", 0, 0, [vec_in("v", np.array(v, dtype=float))], name + "(v)",
               out_vec(np.array(res, dtype=float)), single)


def reorder_case(rng, single, long_ok):
    """rotate and reverse, with offsets beyond the length and beyond 32 bits."""
    n = pick_length(rng, long_ok)
    v = draw_values(rng, n, single, "wide")
    inputs = [vec_in("v", np.array(v, dtype=float))]
    if rng.random() < 0.3:
        return Row("x", 0, 0, inputs, "reverse(v)", out_vec(np.array(v[::-1], dtype=float)), single)
    k = rng.choice([0, 1, -1, n, -n, n + 1, 3 * n - 1, 2 ** 31 + 3, -(2 ** 33) - 1, 10 ** 15 + 7, rng.randint(-50, 50)])
    res = [v[(i - k) % n] for i in range(n)] if n else []
    # Offsets beyond 2^24 are not floats: the single build reads them rounded.
    return Row("x", 0, 0, inputs, "rotate(v, %d)" % k, out_vec(np.array(res, dtype=float)), single and abs(k) < 2 ** 24)


def transform_case(rng, single, long_ok):
    """fft, ifft and their real forms, dct and idct: allowances of log2(n) eps·the norm."""
    name = rng.choice(["fft", "ifft", "dct", "idct"])
    n = rng.choice([1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 64, 127] + (LONG if long_ok else []))
    cplx = name in ("fft", "ifft") and rng.random() < 0.5
    e0 = rng.uniform(-25, 25) if single else rng.uniform(-290, 290)
    draw = lambda: rounded((-1 if rng.random() < 0.5 else 1) * 10.0 ** (e0 + rng.uniform(-3, 3)), single)  # noqa: E731
    v = [complex(draw(), draw()) for _ in range(n)] if cplx else [draw() for _ in range(n)]
    x = np.array(v, dtype=complex if cplx else float)
    mp = [mpmath.mpc(complex(z).real, complex(z).imag) for z in v]
    norm = float(mpmath.sqrt(mpmath.fsum([abs(z) ** 2 for z in mp])))
    if n > 200:
        # Long transforms: numpy's own (within a few eps·log2(n) of the exact ones).
        if name in ("fft", "ifft"):
            res = np.fft.fft(x) if name == "fft" else np.fft.ifft(x)
            scale = norm * math.sqrt(n) / (n if name == "ifft" else 1)
        else:
            res = scipy.fft.dct(x, norm="ortho") if name == "dct" else scipy.fft.idct(x, norm="ortho")
            scale = norm
    elif name in ("fft", "ifft"):
        sign = -1 if name == "fft" else 1
        out = []
        for k in range(n):
            s = mpmath.fsum([mp[j] * mpmath.expj(sign * 2 * mpmath.pi * j * k / n) for j in range(n)])
            out.append(complex(s / (n if name == "ifft" else 1)))
        res = np.array(out, dtype=complex)
        scale = norm * math.sqrt(n) / (n if name == "ifft" else 1)
    else:
        out = []
        for k in range(n):
            if name == "dct":
                s = mpmath.fsum([mp[j].real * mpmath.cos(mpmath.pi * (2 * j + 1) * k / (2 * n)) for j in range(n)])
                s *= mpmath.sqrt(mpmath.mpf(1 if k == 0 else 2) / n)
            else:
                s = mpmath.fsum([mp[j].real * mpmath.sqrt(mpmath.mpf(1 if j == 0 else 2) / n) *
                                 mpmath.cos(mpmath.pi * (2 * k + 1) * j / (2 * n)) for j in range(n)])
            out.append(float(s))
        res = np.array(out, dtype=float)
        scale = norm
    k = 8 * (2 + math.log2(n)) * (4 if n & (n - 1) else 1)
    return Row("a", k, scale, [vec_in("v", x)], name + "(v)", out_vec(res),
               single and fits_float(list(res) + [1.0], scale * math.sqrt(n)))


def polyeval_case(rng, single, long_ok):
    deg = rng.choice([0, 1, 2, 3, 5, 8])
    coeff = draw_values(rng, deg + 1, single, rng.choice(["decade", "ints", "wide"]))
    xs = draw_values(rng, rng.choice([0, 1, 3, 7]), single, rng.choice(["decade", "ints"]))
    if not finite(coeff) or not finite(xs):
        raise Skip()
    out, scales = [], []
    for x in xs:
        p = Fraction(0)
        s = Fraction(0)
        for c in coeff:
            p = p * Fraction(x) + Fraction(c)
            s = s * abs(Fraction(x)) + abs(Fraction(c))
        out.append(to_float(p))
        scales.append(capped(s))
    if any(not math.isfinite(s) or s >= DBL_MAX / 4 for s in scales):
        raise Skip()  # Horner's partial sums leave the range
    row = Row("a", 2 * deg + 4, 0, [vec_in("v", np.array(xs)), vec_in("w", np.array(coeff))], "polyeval(v, w)",
              out_vec(np.array(out, dtype=float)), single and fits_float(out + scales + [1.0]))
    row.scales = np.array(scales)
    return row


def ramp_case(rng, single, long_ok):
    """ramp(n, offset, step): offset + i·step, real or complex, n rounded half to even."""
    n = rng.choice([0, 1, 2, 5, 13, 31] + (LONG if long_ok else []))
    half = rng.random() < 0.2
    text_n = "%d.5" % n if half and n % 2 == 0 else str(n)
    cplx = rng.random() < 0.3
    kind = rng.choice(["wide", "decade", "ints"])
    off, step = draw_values(rng, 2, single, kind)
    if cplx:
        off = complex(off, draw_values(rng, 1, single, kind)[0])
    if not all(math.isfinite(abs(complex(z))) for z in (off, step)):
        raise Skip()
    inputs = ["c %s %s" % (num(complex(off).real), num(complex(off).imag)), "x %s" % num(step)]
    text = "ramp(%s, %s, x)" % (text_n, "c" if cplx else "real(c)")
    out, scales = [], []
    for i in range(n):
        re = Fraction(complex(off).real) + i * Fraction(step)
        out.append(complex(to_float(re), complex(off).imag) if cplx else to_float(re))
        scales.append(capped(abs(Fraction(complex(off).real)) + i * abs(Fraction(step))))
    res = np.array(out, dtype=complex if cplx else float)
    row = Row("a", 2, 0, inputs, text, out_vec(res), single and fits_float(list(out) + scales + [1.0]))
    row.scales = np.array(scales)
    return row


# ===== Moments of distributions =============================================================
# The library's moment table (mean, variance, skewness, excess kurtosis where it says so)
# in 60 digits; None for a moment it leaves NaN. The Pareto mean and variance are infinite
# where the moments do not exist (a <= 1, a <= 2), and the inverse Gaussian wants mu > 0.

def moments_of(name, p):
    mp = [mpmath.mpf(x) for x in p]
    pi = mpmath.pi
    if name == "NormalStat":
        mu, s = mp
        return (mu, s * s, 0, 0) if s > 0 else None
    if name == "UniformStat":
        a, b = mp
        return ((a + b) / 2, (b - a) ** 2 / 12, 0, mpmath.mpf("-1.2")) if a < b else None
    if name == "BetaStat":
        a, b = mp
        if not (a > 0 and b > 0):
            return None
        return (a / (a + b), a * b / ((a + b) ** 2 * (a + b + 1)),
                2 * (b - a) * mpmath.sqrt(a + b + 1) / (mpmath.sqrt(a * b) * (a + b + 2)),
                6 * (a ** 3 - a ** 2 * (2 * b - 1) + b ** 2 * (b + 1) - 2 * a * b * (b + 2)) /
                (a * b * (a + b + 2) * (a + b + 3)))
    if name == "LogNormalStat":
        mu, s = mp
        if not s > 0:
            return None
        s2 = s * s
        return (mpmath.exp(s2 / 2 + mu), mpmath.expm1(s2) * mpmath.exp(s2 + 2 * mu),
                (mpmath.exp(s2) + 2) * mpmath.sqrt(mpmath.expm1(s2)),
                2 * mpmath.expm1(3 * s2) + mpmath.expm1(4 * s2) + 3 * mpmath.expm1(2 * s2))
    if name == "ExponentStat":
        (m,) = mp
        return (m, m * m, 2, 6) if m > 0 else None
    if name == "GammaStat":
        a, b = mp
        return (a * b, a * b * b, 2 / mpmath.sqrt(a), 6 / a) if a > 0 and b > 0 else None
    if name == "PoissonStat":
        (lam,) = mp
        return (lam, lam, 1 / mpmath.sqrt(lam), 1 / lam) if lam > 0 else None
    if name == "LaplaceStat":
        m, b = mp
        return (m, 2 * b * b, 0, 3) if b > 0 else None
    if name == "InverseGaussianStat":
        mu, lam = mp
        return (mu, mu ** 3 / lam, 3 * mpmath.sqrt(mu / lam), 15 * mu / lam) if mu > 0 and lam > 0 else None
    if name == "ParetoStat":
        a, b = mp
        if not (a > 0 and b > 0):
            return None
        return (a * b / (a - 1) if a > 1 else mpmath.inf, a * b * b / ((a - 1) ** 2 * (a - 2)) if a > 2 else mpmath.inf,
                mpmath.sqrt((a - 2) / a) * 2 * (a + 1) / (a - 3) if a > 3 else None,
                6 * (a ** 3 + a ** 2 - 6 * a - 2) / (a * (a - 3) * (a - 4)) if a > 4 else None)
    if name == "RayleighStat":
        (b,) = mp
        return (b * mpmath.sqrt(2 * pi) / 2, (2 - pi / 2) * b * b, 2 * mpmath.sqrt(pi) * (pi - 3) / (4 - pi) ** 1.5,
                -(6 * pi ** 2 - 24 * pi + 16) / (4 - pi) ** 2) if b > 0 else None
    if name == "PowerStat":
        al, be = mp
        return (al / (be * (al + 1)), al / (be ** 2 * (al + 2) * (al + 1) ** 2), None, None) if al > 0 and be > 0 else None
    if name == "TriangularStat":
        a, b, c = mp
        if not (a < b and a <= c <= b):
            return None
        g = a * a + b * b + c * c - a * b - a * c - b * c
        return ((a + b + c) / 3, g / 18, mpmath.sqrt(2) * (a + b - 2 * c) * (2 * a - b - c) * (a - 2 * b + c) / (5 * g ** 1.5),
                mpmath.mpf("2.4"))
    raise KeyError(name)


STATS = [("BetaStat", 2), ("LogNormalStat", 2), ("NormalStat", 2), ("UniformStat", 2), ("ExponentStat", 1), ("GammaStat", 2), ("PoissonStat", 1),
         ("LaplaceStat", 2), ("InverseGaussianStat", 2), ("ParetoStat", 2), ("RayleighStat", 1), ("PowerStat", 2),
         ("TriangularStat", 3)]


def stat_case(rng, single, long_ok):
    """The moments of distributions with parameters over the whole range, both signs, and at
    the ends of their guards."""
    name, k = rng.choice(STATS)
    top = 30 if single else 300

    def draw():
        r = rng.random()
        if r < 0.15:
            return rng.choice([0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 4.0, 5.0])
        v = 10.0 ** (rng.uniform(-top, top) if r < 0.7 else rng.uniform(-3, 3))
        return rounded(-v if rng.random() < 0.3 else v, single)
    p = [draw() for _ in range(k)]
    if name == "TriangularStat" and rng.random() < 0.8:
        p.sort()
        p = [p[0], p[2], p[1]]
    return stat_row(name, p, single)


def stat_row(name, p, single):
    with mpmath.workdps(80):
        m = moments_of(name, p)
        m = [None] * 4 if m is None else list(m)
        want = [NAN if x is None else (INF if x == mpmath.inf else float(x)) for x in m]
    finite_want = [w for w in want if math.isfinite(w)]
    if any(abs(w) > DBL_MAX / 4 or (w != 0 and abs(w) < 1e-290) for w in finite_want):
        raise Skip()  # moments beyond the range
    scales = [abs(w) if math.isfinite(w) else 0.0 for w in want]
    if name == "BetaStat" and all(math.isfinite(x) and x > 0 for x in p):
        # The kurtosis is a difference of powers of a and b: the sum of their magnitudes.
        with mpmath.workdps(80):
            a, b = (mpmath.mpf(x) for x in p)
            terms = a ** 3 + a ** 2 * (2 * b + 1) + b ** 2 * (b + 1) + 2 * a * b * (b + 2)
            scales[3] = float(6 * terms / (a * b * (a + b + 2) * (a + b + 3)))
    if name == "TriangularStat":
        # The skewness of points close together is a small difference of large products.
        scales[0] = (abs(p[0]) + abs(p[1]) + abs(p[2])) / 3
        scales[2] = 1.0
    text = "(m1, m2, m3, m4) = %s(%s); colconcat(m1, m2, m3, m4)" % (name, ", ".join(num(x) for x in p))
    row = Row("a", 64, 0, [], text, out_vec(np.array(want)),
              single and fits_float(finite_want + [s for s in scales if s] + [1.0]))
    row.scales = np.array(scales)
    return row


MAKERS = [(reduction_case, 6), (deviation_case, 6), (row_stat_case, 5), (running_case, 4), (autocorr_case, 3),
          (sort_case, 3), (reorder_case, 1), (transform_case, 2), (polyeval_case, 2), (ramp_case, 1), (stat_case, 3)]


def fixed_rows():
    """Long vectors made in the language itself (a ramp about a large offset), so that the
    committed table stays small: the moments of 4099 values that cancel."""
    rows = []
    n = 4099
    ramp = [Fraction(i - 2049) for i in range(n)]
    for offset, single in ((Fraction(2) ** 20, True), (Fraction(10) ** 9, False), (Fraction(2) ** 60, False)):
        vals = [offset + r for r in ramp]
        text_v = "(%s + ramp(%d, -2049, 1))" % (num(float(offset)), n)
        m = sum(vals, Fraction(0)) / n
        var = sum(((x - m) ** 2 for x in vals), Fraction(0)) / (n - 1)
        exact = all(float(x) == x for x in vals)
        if not exact:
            continue
        rows.append(Row("r", 2 * lanes(n), 0, [], "stddev%s" % text_v, out_double(sqrt_of(var)), single))
        rows.append(Row("r", 2 * lanes(n), 0, [], "mean%s" % text_v, out_double(to_float(m)), single))
        rows.append(Row("r", 2 * lanes(n), 0, [], "median%s" % text_v, out_double(float(offset)), single))
        sd = sqrt_fraction(var)
        kurt = mp_float(kurt_of(moment(vals, m, sd, 4), n))
        rows.append(Row("a", 64, (abs(kurt) + 3) * 4 * float(1 + m / sd), [], "kurtosis%s" % text_v,
                        out_double(kurt), single))
        rows.append(Row("a", 64, 3 * float(1 + m / sd), [], "skewness%s" % text_v, out_double(0.0), single))
    return rows


def regression_rows():
    """Points that were wrong.

    Complex extremes and sorts compared rounded squared magnitudes: two elements whose
    squares both overflowed (or both fell below the normal range) came out equal, and
    the phase picked the smaller one. The skewness and kurtosis of equal values measured
    the rounding of their mean (-2.67 and -1.01 instead of the infinite values of a zero
    deviation). Moments of distributions with large or small parameters overflowed in
    their formulas."""
    rows = []
    big = [complex(-2.2724448465064126e-58, -2.1078764482066161e+165),
           complex(-2.2721721770548659e-58, -2.1078764223515014e+165), complex(3e164, 1e164)]
    tiny = [complex(3.0e-170, 4.0e-170), complex(4.0e-170, 3.1e-170), complex(-1e-171, 2e-171)]
    huge_f = [complex(2.0e19, 1.0e19), complex(-1.0e19, 2.1e19), complex(1.5e19, 1.5e19)]
    tiny_f = [complex(3.8935776e-23, 4.6902627e-23), complex(-1.5660664e-23, -5.8949341e-23),
              complex(2.0e-23, 1.0e-23)]

    def by_magnitude(v, descend):
        return sorted(v, key=lambda z: mpmath.mpf(z.real) ** 2 + mpmath.mpf(z.imag) ** 2, reverse=descend)

    for v, single in ((big, False), (tiny, False), (huge_f, True), (tiny_f, True)):
        v = [complex(rounded(z.real, single), rounded(z.imag, single)) for z in v]
        inputs = [vec_in("v", np.array(v))]
        for name in ("max", "min"):
            want = by_magnitude(v, name == "max")[0]
            rows.append(Row("x", 0, 0, inputs, name + "(v)", out_cplx(want), single))
        for name in ("sortascend", "sortdescend"):
            rows.append(Row("x", 0, 0, inputs, name + "(v)", out_vec(np.array(by_magnitude(v, name == "sortdescend"))),
                            single))
    # Moments whose formulas overflowed on the way to a value within the range (INF or
    # NaN instead of it).
    for name, p in (("InverseGaussianStat", [3.279553466498353e+152, 6.797818554682513e+208]),
                    ("InverseGaussianStat", [1.112547278789561e+114, 4.207560089036929e+279]),
                    ("InverseGaussianStat", [4.578647407402873e+195, 8.680565473925558e-271]),
                    ("BetaStat", [3.5874722498890286e-86, 1.979991263197351e+267]),
                    ("LogNormalStat", [0.6744654121991172, 8.652973040425526e-203]),
                    ("LogNormalStat", [4.5520783039910336e-94, 1.151829619661632e+188]),
                    ("LogNormalStat", [-7.041591350111899e+292, 2.5427726555184394e+53]),
                    ("BetaStat", [1.3005334258558422e-204, 6.725524304418964e-244]),
                    ("ParetoStat", [2.2790162474829557e+106, 2.1901261581049624e-226]),
                    ("ParetoStat", [6.439114198129054e+188, 2.532171652976209e+206]),
                    ("BetaStat", [3e100, 2e130]),
                    ("BetaStat", [1e150, 1e149]),
                    ("BetaStat", [1e120, 1e120]),
                    ("PowerStat", [4.92196215823631e-223, 7.627644990305041e-231]),
                    ("PowerStat", [5.878902938926321e+110, 50.43065396801357]),
                    ("PowerStat", [5.956392701178026e+169, 1.4192594140713004e-179]),
                    ("TriangularStat", [8.893033849674718e-88, 6.139953701583197e+113, 0.5]),
                    ("TriangularStat", [-1.8282274807821868, 1.4547718458842044e+120, 2.8488827189023745e-85]),
                    ("TriangularStat", [1e30 - 2 ** 50, 1e30 + 2 ** 51, 1e30])):
        rows.append(stat_row(name, p, False))
    for x, n, single in ((0.1, 3, True), (0.1, 6, False), (0.1, 10, True), (7.299519208882218e-112, 9, False), (-5.28690221794098e+197, 127, False),
                         (0.7, 5, True)):
        x = rounded(x, single)
        inputs = [vec_in("v", np.array([x] * n))]
        for name, least in (("skewness", 3), ("kurtosis", 4)):
            rows.append(Row("x", 0, 0, inputs, name + "(v)", out_double(INF if n >= least else NAN), single))
        rows.append(Row("x", 0, 0, inputs, "stddev(v)", out_double(0.0), single))
    return rows


def draw_rows(rng, count, long_ok, makers=None):
    """count rows (or a few more) of the makers (maker, weight), each maker giving a row or
    a list of rows for rng, whether both builds read it, and whether long vectors are wanted."""
    def make(maker, single):
        try:
            with np.errstate(all="ignore"):
                return maker(rng, single, long_ok)
        except Skip:
            return None

    return draw_weighted(rng, count, makers or MAKERS, 0.5, make)


def sweep_main(script, table_name, default_count, rows):
    """The command line of the expression sweeps: --table writes the committed table
    tests/data/expression/builtins/<table_name> from seed 2026, --seed N --count N --out FILE a larger
    sweep. rows(rng, count, table) gives the rows."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--count", type=int, default=default_count)
    parser.add_argument("--out")
    args = parser.parse_args()
    if args.table:
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.normpath(os.path.join(here, "..", "..", "..", "tests", "data", "expression", "builtins", table_name))
        write(path, rows(random.Random(2026), args.count, True), "--table", script)
        return
    write(args.out, rows(random.Random(args.seed), args.count, False),
          "--seed %d --count %d" % (args.seed, args.count), script)


def table_rows(rng, count, table):
    if table:
        # The committed table keeps to vectors of up to 31 values (a small file).
        LENGTHS[:] = [n for n in LENGTHS if n <= 31]
    return draw_rows(rng, count, not table) + fixed_rows() + regression_rows()


def main():
    sweep_main(SCRIPT, "vector_stats_sweep.txt", 350, table_rows)


if __name__ == "__main__":
    main()

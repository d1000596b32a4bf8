#!/usr/bin/python3
"""Sweep of the harmonic sums and of the Zipf distribution over the whole range of their
arguments: GenHarmonic(n, m), Harmonic(n), ZipfPDF(x, s, N), ZipfCDF(x, s, N),
ZipfCDFInv(p, s, N) and the mean of ZipfStat(s, N), plus CauchyStat, which has no moments.

Exponents: negative down to -1e300, 0, tiny (1e-300), next to 1 (1 +- 1e-12), up to 1e300,
+-INF and NaN; counts 0, 1, 2, a few thousand either side of where the sums change method,
and up to 2^31 - 1. The oracle is mpmath at 50 digits and more: the sums term by term up
to 20000 terms, beyond from the Hurwitz zeta function (with the digits the cancellation
next to m = 1 needs); the Zipf mean as the ratio of two such sums (scaled by N^m, so that
neither leaves the range); the inverse as the smallest count whose distribution function
reaches p - eps (the library's slack), found by bisection on those sums.

Rows: <function>[@d] <arguments...> <expected> (ZipfCDFInv: <count> <margin> <gap>, the
distance of the goal from the distribution function at count - 1 or count, relative to the
smaller tail and absolute, where the rounding of the sums may move the count by one); "@d" marks arguments a float does not hold
(the single build skips the row). Numbers are written by reference_common.fmt_any (INF as
1e999, NaN as +nan).

    /usr/bin/python3 tools/numeric/distributions/zipf_sweep.py              # the committed table
    /usr/bin/python3 tools/numeric/distributions/zipf_sweep.py N SEED FILE  # N random rows per kind

Run from the repository root.
"""
import math
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import f32, fmt_any, run_sweep, to_float  # noqa: E402

mp.mp.dps = 50
INT_MAX = 2**31 - 1
EPS = 2.0**-52
NAN = math.nan
INF = math.inf
TERMS = 20000  # up to here the sums are formed term by term


def power_sum(n, m):
    """sum_{k=1..n} k^(-m) as an mpf (mp.inf beyond any range), for n >= 1 and real m."""
    if n <= 0:
        return mp.mpf(0)
    if math.isnan(m):
        return mp.mpf(1) if n == 1 else mp.nan
    if m == INF or n == 1:
        return mp.mpf(1)
    if m == -INF:
        return mp.inf
    if m > 4000:
        return 1 + mp.power(2, -m)  # the later terms are beyond any precision
    if -m * math.log(n) > 1e6:
        return mp.inf
    if n <= TERMS:
        return mp.fsum(mp.power(k, -m) for k in range(1, n + 1))
    if m == 1:
        return mp.harmonic(n)
    m = mp.mpf(m)
    # zeta(m) and zeta(m, n + 1) are both near 1/(m - 1) next to m = 1.
    extra = int(max(0, -mp.log10(abs(m - 1)))) + 10
    with mp.workdps(mp.mp.dps + extra):
        tail = hurwitz_far(m, n + 1) if m < 0 and m != int(m) else mp.zeta(m, n + 1)
        return +(mp.zeta(m) - tail)


def hurwitz_far(s, a):
    """zeta(s, a) for a far beyond |s| from its asymptotic series in 1/a (mpmath's own
    Hurwitz zeta takes minutes at a negative non-integer s and a large a)."""
    total = a ** (1 - s) / (s - 1) + a ** (-s) / 2
    rising = s  # s(s + 1)...(s + 2k - 2)
    for k in range(1, 60):
        term = mp.bernoulli(2 * k) / mp.factorial(2 * k) * rising * a ** (-s - 2 * k + 1)
        total += term
        if abs(term) < abs(total) * mp.mpf(10) ** (-mp.mp.dps - 5):
            break
        rising *= (s + 2 * k - 1) * (s + 2 * k)
    return total


def scaled_sum(n, m):
    """n^m * power_sum(n, m) for m <= 0: the terms (k/n)^(-m), the largest 1."""
    if m == -INF:
        return mp.mpf(1)
    p = -mp.mpf(m)
    if n <= TERMS or p * mp.mpf(20) > n:
        # Terms fall by e^(-p/n) per step down from n: sum from the top until negligible.
        total, k = mp.mpf(0), n
        while k >= 1:
            t = mp.power(mp.mpf(k) / n, p)
            total += t
            if t < total * mp.mpf(10) ** -60:
                break
            k -= 1
        return total
    with mp.workdps(mp.mp.dps + 20):
        total = -hurwitz_far(mp.mpf(m), n + 1)
        # zeta(m), about (p/(2 pi e))^p, is negligible against n^p unless p is near n.
        if p * mp.log(p / (2 * mp.pi * mp.e)) > p * mp.log(n) - 200:
            total += mp.zeta(m)
        return +(total / mp.power(n, p))


def genharmonic(n, m):
    return to_float(power_sum(n, m))


def zipf_valid(x, s, N):
    return s > 0 and N > 0 and 0 <= x <= N


def zipf_pdf(x, s, N):
    if not zipf_valid(x, s, N):
        return NAN
    if x == 0:
        return 0.0  # nothing below the support
    if s == INF:
        return 1.0 if x == 1 else 0.0
    return to_float(mp.power(x, -s) / power_sum(N, s))


def zipf_cdf(x, s, N):
    if not zipf_valid(x, s, N):
        return NAN
    if x == 0:
        return 0.0
    return to_float(power_sum(x, s) / power_sum(N, s))


def zipf_cdfinv(p, s, N):
    """The smallest count k in 0..N whose distribution function reaches p - eps, the
    margin: how near (relative to the smaller tail) the goal lies to the distribution
    function at k - 1 or k, where the rounding of a sum may move the count by one, and
    that gap itself (absolute)."""
    if not (0 <= p <= 1 and N > 0 and s > 0):
        return NAN, 1.0, 1.0
    goal = mp.mpf(p) - EPS
    if goal <= 0:
        return 0.0, 1.0, 1.0
    total = power_sum(N, s)
    sums = None
    if N <= 200 and s != INF:
        sums = [mp.mpf(0)]
        for k in range(1, N + 1):
            sums.append(sums[-1] + mp.power(k, -s))
    cache = {}

    def upto(k):
        if sums is not None:
            return sums[k]
        if k not in cache:
            cache[k] = power_sum(k, s) if k > 0 else mp.mpf(0)
        return cache[k]

    lo, hi = 0, N  # CDF(lo) < goal <= CDF(hi), or hi = N where the goal is never met
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if upto(mid) >= goal * total:
            hi = mid
        else:
            lo = mid
    g = goal * total
    if upto(hi) < g:
        return float(hi), 1.0, 1.0
    gap = min(upto(hi) - g, g - upto(hi - 1)) / total
    return float(hi), float(min(gap * total / min(g, total - g), 1)), float(min(gap, 1))


def zipf_mean(s, N):
    """sum k^(1-s) / sum k^(-s); NaN for N <= 0 (0/0) and for NaN s."""
    if N <= 0 or math.isnan(s):
        return NAN  # (also for N = 1: its sums are Power(1, NaN), NaN)
    if N == 1:
        return 1.0  # a single point
    if s == INF:
        return 1.0
    if s == -INF:
        return float(N)
    if s < 0:
        return to_float(N * scaled_sum(N, s - 1) / scaled_sum(N, s))
    return to_float(power_sum(N, s - 1) / power_sum(N, s))


def row(name, args, value):
    """A row; the inverse's value is a pair (count, margin)."""
    held = all(isinstance(a, int) or math.isnan(a) or f32(a) == a for a in args)
    words = [name if held else name + "@d"] + [str(a) if isinstance(a, int) else fmt_any(a) for a in args]
    values = value if isinstance(value, tuple) else (value,)
    return " ".join(words + [fmt_any(v) for v in values])


def exponent():
    """An exponent from one of the regions where the sums behave differently."""
    kind = random.randrange(7)
    if kind == 0:
        return -math.exp(random.uniform(math.log(1e-3), math.log(1e300)))
    if kind == 1:
        return math.exp(random.uniform(math.log(1e-300), math.log(1e-3)))
    if kind == 2:
        return 1 + random.choice((-1, 1)) * math.exp(random.uniform(math.log(1e-15), math.log(1e-2)))
    if kind == 3:
        return math.exp(random.uniform(math.log(1e2), math.log(1e300)))
    return random.uniform(-8, 12)


def count():
    kind = random.randrange(4)
    if kind == 0:
        return random.randint(0, 3)
    if kind == 1:
        return random.randint(3000, 6000)  # both sides of the change of method
    return int(round(math.exp(random.uniform(0, math.log(INT_MAX)))))


def maybe_single(v):
    return f32(v) if random.random() < 0.5 else v


def random_rows(per_kind):
    rows = []
    for _ in range(per_kind):
        n, m = count(), maybe_single(exponent())
        rows.append(row("GenHarmonic", [n, m], genharmonic(n, m)))
    for _ in range(per_kind // 4):
        n = count()
        rows.append(row("Harmonic", [n], genharmonic(n, 1.0)))
    for _ in range(per_kind):
        s, N = maybe_single(abs(exponent())), max(1, count())
        x = random.choice([1, 2, N, N - 1, random.randint(1, N)])
        x = max(x, 1)
        rows.append(row("ZipfPDF", [x, s, N], zipf_pdf(x, s, N)))
        rows.append(row("ZipfCDF", [x, s, N], zipf_cdf(x, s, N)))
    for _ in range(per_kind):
        s, N = maybe_single(abs(exponent())), max(1, count())
        p = f32(random.choice([math.exp(random.uniform(math.log(1e-12), 0)), 1 - math.exp(
            random.uniform(math.log(1e-7), math.log(0.5))), random.random()]))
        rows.append(row("ZipfCDFInv", [p, s, N], zipf_cdfinv(p, s, N)))
    for _ in range(per_kind):
        s, N = maybe_single(exponent()), count()
        rows.append(row("ZipfStat", [s, N], zipf_mean(s, N)))
    return rows


# The ends of the argument ranges and the points where the library was wrong once.
def fixed_rows():
    rows = []
    counts = [0, 1, 2, 3, 4095, 4096, 4097, 5000, 100000, INT_MAX - 1, INT_MAX, -1, -INT_MAX]
    exponents = [-1e300, -1000.0, -30.0, -2.0, -1.0, -1e-300, 0.0, 1e-300, 1e-12, 0.5, 1 - 1e-12, 1.0,
                 1 + 1e-12, 1.0009765625, 2.0, 40.0, 1000.0, 1e300, INF, -INF, NAN]
    for n in counts:
        for m in exponents:
            if math.isnan(m) and n == 1:
                continue  # 1^NaN: left open
            rows.append(row("GenHarmonic", [n, m], genharmonic(n, m)))
    for n in counts:
        rows.append(row("Harmonic", [n], genharmonic(n, 1.0)))
    for N in [1, 2, 4096, 4097, 100000, INT_MAX]:
        for s in [1e-300, 1e-12, 0.5, 1 - 1e-12, 1.0, 1 + 1e-12, 2.0, 40.0, 1000.0, 1e300, INF]:
            for x in sorted({0, 1, 2, N // 2, N - 1, N} - {-1}):
                if x <= N:
                    rows.append(row("ZipfPDF", [x, s, N], zipf_pdf(x, s, N)))
                    rows.append(row("ZipfCDF", [x, s, N], zipf_cdf(x, s, N)))
            for p in [0.0, 1e-12, 0.25, 0.5, 0.999, 1 - 2**-24, 1.0]:
                rows.append(row("ZipfCDFInv", [p, s, N], zipf_cdfinv(p, s, N)))
    for args in [[1, 0.0, 10], [1, -1.0, 10], [1, NAN, 10], [11, 2.0, 10], [-1, 2.0, 10], [1, 2.0, 0]]:
        rows.append(row("ZipfPDF", args, zipf_pdf(*args)))
        rows.append(row("ZipfCDF", args, zipf_cdf(*args)))
    for args in [[-0.5, 2.0, 10], [1.5, 2.0, 10], [NAN, 2.0, 10], [0.5, 0.0, 10], [0.5, NAN, 10], [0.5, 2.0, 0]]:
        rows.append(row("ZipfCDFInv", args, zipf_cdfinv(*args)))
    for N in [0, 1, 2, 3, 4096, 4097, 100000, INT_MAX, -5]:
        for s in [-1e300, -1e5, -1000.0, -400.0, -30.0, -1.0, -1e-12, 0.0, 1e-12, 1 - 1e-12, 1.0, 1 + 1e-12, 2.0,
                  2 + 1e-12, 3.0, 1000.0, 1e300, INF, -INF, NAN]:
            rows.append(row("ZipfStat", [s, N], zipf_mean(s, N)))
    for b, m in [(1.0, 0.0), (0.0, 0.0), (-1.0, 2.0), (INF, NAN), (1e300, -1e300)]:
        rows.append(row("CauchyStat", [b, m], NAN))
    return rows


if __name__ == "__main__":
    run_sweep("tools/numeric/distributions/zipf_sweep.py", "tests/data/numeric/distributions/zipf_sweep.txt", 20261215, fixed_rows,
              random_rows, 40)

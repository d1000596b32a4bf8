#!/usr/bin/python3
"""Counts of the running-sum inverses next to their sums, and geometric counts next to an integer.

Writes tests/data/numeric/distributions/running_sum_inverse.txt:

  Binom y n p walk exact, NegBinom y R P walk exact, HypGeometric y M K N walk exact
      y within a few units in the last place of a running sum above 1/2. walk is the count the
      walk over the masses ends on, the masses as the library forms them (the written products
      of correctly rounded powers, logarithms and exponentials, emulated in Python floats),
      the sums added in double and compared as the walk compares them: Binom "y > sum",
      NegBinom "y > sum + eps", HypGeometric "y > sum + eps". exact is the smallest count whose
      exact distribution function reaches y (less eps for the last two), from fractions. Every
      row has the walk reaching y with its sums at walk and walk - 1 within 4 units in the last
      place of the exact distribution function there, and walk != exact.
  Geometric y p written log1p exact
      1 - y and 1 - p exact, ln(1 - y)/ln(1 - p) - 1 - sqrt(eps) near an integer:
      written = Ceil of it with correctly rounded logarithms and the quotient in double,
      log1p = the same over log1p(-y)/log1p(-p), exact from mpmath; every row has the written
      quotient within 4 units in the last place of the log1p one and the two counts apart.
"""
import math
import os
import random
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)
EPS = 2.0 ** -52
SQRT_EPS = 2.0 ** -26
DBL_MIN = 2.2250738585072014e-308


def rnd(x):
    """An exact (Fraction or mpf) value correctly rounded to a double."""
    if isinstance(x, Fraction):
        return float(mp.mpf(x.numerator) / x.denominator)
    return float(x)


def within_four(v, r):
    """v within four units in the last place of r's magnitude from r (the library's rule)."""
    m = abs(r)
    return math.isfinite(v) and abs(v - r) <= 4 * (math.nextafter(m, math.inf) - m)


def written_or_kept(written, kept):
    if not (math.isfinite(written) and abs(written) >= DBL_MIN):
        return kept
    return written if within_four(written, kept) else kept


def int_power(x, n):
    return rnd(Fraction(x) ** n)


def power(x, e):
    return float(mp.power(mp.mpf(x), e))


def lngamma(x):
    return float(mp.loggamma(mp.mpf(x)))


def core_exp(x):
    return float(mp.exp(mp.mpf(x)))


def core_ln(x):
    return float(mp.log(mp.mpf(x)))


# ---- the masses as the library forms them


def binom_masses(n, p):
    q = 1 - p
    pe = Fraction(p)
    exact = [math.comb(n, k) * pe ** k * (1 - pe) ** (n - k) for k in range(n + 1)]
    masses = []
    for k in range(n + 1):
        kept = rnd(exact[k])
        if k == 0:
            written = power(q, n)
        elif k == n:
            written = power(p, n)
        else:
            written = float(math.comb(n, k)) * int_power(p, k) * int_power(q, n - k)
        masses.append(written_or_kept(written, kept) if kept >= DBL_MIN else kept)
    return masses, exact


def negbinom_masses(R, P, count):
    Q = 1 - P
    pe = Fraction(P)
    exact = [math.comb(R + x - 1, x) * pe ** R * (1 - pe) ** x for x in range(count)]
    masses = []
    for x in range(count):
        kept = rnd(exact[x])
        c = float(math.comb(R + x - 1, x))
        written = c * power(P, R) * int_power(Q, x)
        masses.append(written_or_kept(written, kept) if kept >= DBL_MIN else kept)
    return masses, exact


def hypgeometric_masses(M, K, N):
    top = min(N, K)
    all_ = math.comb(M, N)
    exact = [Fraction(math.comb(K, x) * math.comb(M - K, N - x), all_) for x in range(top + 1)]
    ln_marked = lngamma(K + 1.0)
    ln_rest = lngamma((M - K) + 1.0)
    ln_all = lngamma(M + 1.0) - lngamma(N + 1.0) - lngamma(M - N + 1.0)
    masses = []
    for x in range(top + 1):
        if exact[x] == 0:
            masses.append(0.0)
            continue
        rest, draws = float(M - K), float(N - x)
        lm = ln_marked - lngamma(x + 1.0) - lngamma(K - x + 1.0)
        lo = ln_rest - lngamma(draws + 1) - lngamma(rest - draws + 1)
        written = core_exp(lm + lo - ln_all)
        masses.append(written_or_kept(written, rnd(exact[x])))
    return masses, exact


def running_sums(masses):
    sums, s = [], 0.0
    for m in masses:
        s = s + m
        sums.append(s)
    return sums


def prefix(exact):
    out, s = [], Fraction(0)
    for e in exact:
        s += e
        out.append(s)
    return out


# ---- the walks as written


def walk(y, sums, slack, limit):
    """The count the walk ends on, or None where it does not reach y by limit."""
    k, limit = 0, min(limit, len(sums) - 1)
    while True:
        if not (y > sums[k] + slack):
            return k
        if k >= limit:
            return None
        k += 1


def rows_for(name, params, masses, exact, slack, limit, found):
    sums = running_sums(masses)
    cdf = prefix(exact)
    for j, s in enumerate(sums):
        if not (0.5 < s < 1):
            continue
        ys = {s}
        for _ in range(5):
            ys |= {math.nextafter(v, 2) for v in ys} | {math.nextafter(v, 0) for v in ys}
        for y in sorted(ys):
            if not (0.5 < y < 1):
                continue
            k = walk(y, sums, slack, limit)
            if k is None:
                continue
            target = Fraction(y) - Fraction(slack)
            exact_k = next((i for i, c in enumerate(cdf) if c >= target), None)
            if exact_k is None or exact_k == k:
                continue
            agree = all(within_four(sums[i], rnd(cdf[i])) for i in (k, k - 1) if i >= 0)
            if agree:
                found.append((name, y) + params + (k, exact_k))


def geometric_row(y, p):
    """The row of (y, p), or None where the two counts agree or the quotients do not."""
    if not (0 < y < 1 and 0 < p < 1 and 1 - (1 - y) == y and 1 - (1 - p) == p):
        return None
    q_written = core_ln(1 - y) / core_ln(1 - p)
    q_log1p = math.log1p(-y) / math.log1p(-p)  # the C library's log1p
    if not within_four(q_written, q_log1p):
        return None
    written = max(0, math.ceil(q_written - 1 - SQRT_EPS))
    log1p = max(0, math.ceil(q_log1p - 1 - SQRT_EPS))
    exact = max(0, int(mp.ceil(mp.log(1 - mp.mpf(y)) / mp.log(1 - mp.mpf(p)) - 1 - mp.mpf(SQRT_EPS))))
    return ("Geometric", y, p, written, log1p, exact) if written != log1p else None


def geometric_rows(rng, given):
    rows = [geometric_row(y, p) for y, p in given]
    assert all(rows)
    while len(rows) < 12 + len(given):
        # 1 - y near (1 - p)^(m + 1 + sqrt(eps)): the quotient near the integer m + 1 + sqrt(eps),
        # the doubles around it tried one by one.
        cp = rng.uniform(0.1, 0.8)
        m = rng.randint(1, 20)
        cy = float(mp.power(mp.mpf(cp), mp.mpf(m + 1) + SQRT_EPS))
        below = above = cy
        for _ in range(64):
            below, above = math.nextafter(below, 0), math.nextafter(above, 1)
            for c in (below, above):
                row = geometric_row(1 - c, 1 - cp)
                if row and row not in rows and len(rows) < 12 + len(given):
                    rows.append(row)
    return rows


def main():
    rng = random.Random(20261218)
    rows = []
    binom, negbinom, hyp = [], [], []
    while len(binom) < 10:
        n, p = rng.randint(5, 50), rng.uniform(0.02, 0.9)
        masses, exact = binom_masses(n, p)
        found = []
        rows_for("Binom", (n, p), masses, exact, 0.0, n, found)
        binom += found[:1]
    while len(negbinom) < 10:
        R, P = rng.randint(1, 12), rng.uniform(0.2, 0.9)
        masses, exact = negbinom_masses(R, P, 150)
        found = []
        rows_for("NegBinom", (R, P), masses, exact, EPS, 10 ** 9, found)
        negbinom += found[:1]
    while len(hyp) < 10:
        M = rng.randint(10, 60)
        K, N = rng.randint(1, M), rng.randint(1, M)
        if min(N, M - N) >= 60:
            continue
        masses, exact = hypgeometric_masses(M, K, N)
        found = []
        rows_for("HypGeometric", (M, K, N), masses, exact, EPS, min(N, K), found)
        hyp += found[:1]
    given = [(0.84300934051577736, 0.60377952898676446), (0.76098309363537919, 0.30079076485824863),
             (0.97684615858978663, 0.26933452291281856)]
    rows = binom + negbinom + hyp + geometric_rows(rng, given)
    with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/running_sum_inverse.txt"), "w") as f:
        f.write("# written by tools/numeric/distributions/running_sum_inverse_reference.py: "
                "name y params walk exact (Geometric: name y p written log1p exact)\n")
        for r in rows:
            f.write(" ".join(r[0:1] + tuple(repr(v) for v in r[1:])) + "\n")


main()

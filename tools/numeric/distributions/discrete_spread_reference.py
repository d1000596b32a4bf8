#!/usr/bin/python3
"""Reference rows for the discrete distributions spread over millions of counts, where a
walk over the masses took seconds to minutes: the Poisson and negative binomial quantiles
and the hypergeometric distribution function of populations in the billions.

Writes tests/data/numeric/distributions/discrete_spread.txt: one case per line,
    <Function> <arguments...> <expected>
Oracle: a quantile is the smallest count k whose distribution function reaches the
probability (less 2^-52 for the negative binomial and hypergeometric, as their inverses
take it; next to 1, the smallest k whose upper tail is within 1 - y); k is found
from scipy's value by Newton steps on mpmath's regularised incomplete gamma and beta
functions at 40 digits, and kept only where both k - 1 and k are checked there and
neither lies within 1e-12 of the target (there the last digits of a sum decide). The
hypergeometric distribution function is the sum of its masses at 40 digits from 60
standard deviations below the mode (the masses further down are below e^-1800 of it),
each from the one before by their ratio (scipy's is off by about 1e-7 for populations in
the billions). Run with /usr/bin/python3 from the repository root.
"""
import os
import mpmath as mp
from scipy import stats

mp.mp.dps = 40
rows = []


def emit(name, args, value):
    rows.append(" ".join([name] + [repr(float(a)) if not isinstance(a, int) else str(a) for a in args] +
                         [repr(float(value))]))


def quantile(cdf, mass, target, k):
    """Smallest k with cdf(k) >= target, from a start near it; None where it is too close to call."""
    for _ in range(60):
        below, at = cdf(k - 1), cdf(k)
        if below < target <= at:
            return k if min(target - below, at - target) > 1e-12 else None
        step = int(mp.nint((target - at) / mass(k)))
        k += step if step != 0 else (1 if at < target else -1)
    raise RuntimeError("no quantile")


def poisson(p, lam):
    lam = mp.mpf(lam)
    cdf = lambda k: mp.gammainc(k + 1, lam, mp.inf, regularized=True)
    mass = lambda k: mp.exp(k * mp.log(lam) - lam - mp.loggamma(k + 1))
    return quantile(cdf, mass, mp.mpf(p), int(stats.poisson.ppf(p, float(lam))))


def negbinom(y, r, p):
    r, p = mp.mpf(r), mp.mpf(p)
    cdf = lambda k: mp.betainc(r, k + 1, 0, p, regularized=True)
    mass = lambda k: mp.exp(mp.loggamma(r + k) - mp.loggamma(k + 1) - mp.loggamma(r) + r * mp.log(p) +
                            k * mp.log1p(-p))
    return quantile(cdf, mass, mp.mpf(y) - mp.mpf(2) ** -52, int(stats.nbinom.ppf(y, float(r), float(p))))


def upper_quantile(above, mass, q, k):
    """Smallest k whose upper tail above(k) is within q (for probabilities near 1, where the
    inverses judge a count by that tail); None where it is too close to call."""
    for _ in range(60):
        before, at = above(k - 1), above(k)
        if at <= q < before:
            return k if min(q - at, before - q) > 1e-12 * q else None
        step = int(mp.nint((at - q) / mass(k)))
        k += step if step != 0 else (1 if at > q else -1)
    raise RuntimeError("no quantile")


def binomial_mass(j, n, p):
    return mp.exp(mp.loggamma(n + 1) - mp.loggamma(j + 1) - mp.loggamma(n - j + 1) + j * mp.log(p) +
                  (n - j) * mp.log1p(-p))


def binomial_above(j, n, p):
    """The masses above j summed (the tail falls off fast beyond the mean), each from the
    one before by their ratio."""
    i, mass, total = j + 1, binomial_mass(j + 1, n, p), mp.mpf(0)
    while i <= n and mass > total * mp.mpf(10) ** -45:
        total += mass
        mass *= mp.mpf(n - i) / (i + 1) * p / (1 - p)
        i += 1
    return total


# Probabilities next to 1: the running sum of the masses gathers more rounding than the
# upper tail 1 - y (it never reached y, or stopped where the masses no longer changed it).
for y, n, p in [(1 - 1e-15, 2000000, 0.3), (1 - 1e-14, 2000000, 0.3), (1 - 3e-16, 1000, 0.5)]:
    q, p_ = mp.mpf(1) - mp.mpf(y), mp.mpf(p)
    k = upper_quantile(lambda j: binomial_above(j, n, p_), lambda j: binomial_mass(j, n, p_), q,
                       int(stats.binom.isf(1 - y, n, p)))
    if k is not None:
        emit("BinomCDFInv", [y, n, p], k)
for y, lam in [(1 - 1e-15, 1e6), (1 - 3e-16, 1000.0), (1 - 3e-16, 1e6)]:
    q, l_ = mp.mpf(1) - mp.mpf(y), mp.mpf(lam)
    k = upper_quantile(lambda j: mp.gammainc(j + 1, 0, l_, regularized=True),
                       lambda j: mp.exp(j * mp.log(l_) - l_ - mp.loggamma(j + 1)), q, int(stats.poisson.isf(1 - y, lam)))
    if k is not None:
        emit("PoissonCDFInv", [y, lam], k)

def hypergeometric_mass(x, m, k, n):
    def lc(a, b):
        return mp.loggamma(a + 1) - mp.loggamma(b + 1) - mp.loggamma(a - b + 1)
    return mp.exp(lc(k, x) + lc(m - k, n - x) - lc(m, n))


def hypergeometric_above(j, m, k, n):
    i, mass, total = j + 1, hypergeometric_mass(j + 1, m, k, n), mp.mpf(0)
    while i <= min(n, k) and mass > total * mp.mpf(10) ** -45:
        total += mass
        mass *= mp.mpf(k - i) * (n - i) / ((i + 1) * mp.mpf(m - k - n + i + 1))
        i += 1
    return total


for y, m, k, n in [(1 - 1e-15, 2147483647, 1000000000, 1500000000), (1 - 3e-16, 10000, 3000, 2000)]:
    q = mp.mpf(1) - mp.mpf(y) + mp.mpf(2) ** -52
    x = upper_quantile(lambda j: hypergeometric_above(j, m, k, n), lambda j: hypergeometric_mass(j, m, k, n), q,
                       int(stats.hypergeom.isf(1 - y, m, k, n)))
    if x is not None:
        emit("HypGeometricCDFInv", [y, m, k, n], x)

for p, lam in [(0.5, 1e13), (0.999, 1e13), (1e-6, 3e12), (0.25, 4.5e9)]:
    k = poisson(p, lam)
    if k is not None:
        emit("PoissonCDFInv", [p, lam], k)
for y, r, p in [(0.5, 1, 1e-7), (0.3, 1000, 1e-5), (0.9, 1, 1e-9), (0.01, 50, 1e-6), (0.75, 3, 2e-8)]:
    k = negbinom(y, r, p)
    if k is not None:
        emit("NegBinomCDFInv", [y, r, p], k)
def hypergeometric_cdf(x, m, k, n):
    def lc(a, b):
        return mp.loggamma(a + 1) - mp.loggamma(b + 1) - mp.loggamma(a - b + 1)
    mean = mp.mpf(n) * k / m
    sd = mp.sqrt(mean * (m - k) / m * (m - n) / (m - 1))
    i = max(0, n + k - m, int(mean - 60 * sd))
    mass = mp.exp(lc(k, i) + lc(m - k, n - i) - lc(m, n))
    total = mp.mpf(0)
    while i <= x:
        total += mass
        mass *= mp.mpf(k - i) * (n - i) / ((i + 1) * mp.mpf(m - k - n + i + 1))
        i += 1
    return total


for x, m, k, n in [(465661300, 2147483647, 1000000000, 1000000000),
                   (465661288, 2147483647, 1000000000, 1000000000),
                   (1000, 2000000000, 1000000, 2000000)]:
    emit("HypGeometricCDF", [x, m, k, n], hypergeometric_cdf(x, m, k, n))

path = os.path.join("tests", "data", "numeric", "distributions", "discrete_spread.txt")
with open(path, "w") as f:
    f.write("# Made by tools/numeric/distributions/discrete_spread_reference.py; do not edit.\n")
    f.write("\n".join(rows) + "\n")
print("wrote", len(rows), "rows to", path)

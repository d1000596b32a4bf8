#!/usr/bin/python3
"""Reference table for the discrete distributions.

Writes tests/data/numeric/distributions/distributions_discrete.txt: one case per line,
    <Name><PDF|CDF|CDFInv> <point> <parameters...> <expected>
with the probabilities and the real parameters rounded to single precision first, so
that both builds evaluate at exactly the tabled points; integer parameters are written
as integers. Oracle: scipy.stats with the parameter mappings below. The inverse is
scipy's ppf, the smallest k with CDF(k) >= p; a probability that lies within 1e-9 of
a CDF value (where rounding or the inverses' eps slack could decide) is left out.
For counts in the millions scipy's masses lose digits (Poisson, hypergeometric); those
rows come from mpmath at 50 digits.
Run with /usr/bin/python3 from the repository root.
"""
import os
import mpmath as mp
import numpy as np
from scipy import stats

mp.mp.dps = 50


def f32(v):
    return float(np.float32(v))


rows = []


def emit(name, point, params, value):
    args = [str(point) if isinstance(point, int) else repr(point)]
    args += [str(p) if isinstance(p, int) else repr(p) for p in params]
    rows.append(" ".join([name] + args + [repr(float(value))]))


def family(name, make, params_list, xs, cdf_xs=None, ps=(), ints=()):
    """make(*params) gives the frozen scipy distribution; ints names integer parameters.
    xs are the integer points of PDF and CDF; cdf_xs adds real points of the CDF."""
    for params in params_list:
        params = [p if i in ints else f32(p) for i, p in enumerate(params)]
        dist = make(*params)
        for x in xs(*params) if callable(xs) else xs:
            emit(name + "PDF", int(x), params, dist.pmf(x))
            emit(name + "CDF", int(x), params, dist.cdf(x))
        for x in cdf_xs or []:
            emit(name + "CDF", f32(x), params, dist.cdf(f32(x)))
        for p in ps:
            p = f32(p)
            k = dist.ppf(p)
            if np.isfinite(k) and (abs(dist.cdf(k) - p) < 1e-9 or abs(dist.cdf(k - 1) - p) < 1e-9):
                continue
            emit(name + "CDFInv", p, params, k)


P = [0.01, 0.2, 0.5, 0.77, 0.975, 0.9999]

family("Bernoulli", lambda p: stats.bernoulli(p), [(0.3,), (0.85,)], [0, 1], ps=[0.1, 0.5, 0.9])
family("Binom", lambda n, p: stats.binom(n, p),
       [(1, 0.3), (10, 0.5), (20, 0.13), (150, 0.7), (2000, 0.4), (5000, 0.001)],
       lambda n, p: sorted({0, 1, int(n * p), min(n, int(n * p + 2 * np.sqrt(n * p * (1 - p))) + 1), n - 1} - {-1}),
       ps=P, ints=(0,))
family("Geometric", lambda p: stats.geom(p, loc=-1), [(0.2,), (0.65,), (0.001,)], [0, 1, 4, 30, 900],
       ps=P + [1e-6])
family("HypGeometric", lambda M, K, N: stats.hypergeom(M, K, N),
       [(20, 7, 12), (50, 5, 10), (1000, 300, 450), (10, 10, 3), (3000, 1500, 2000)],
       lambda M, K, N: sorted({max(0, N + K - M), (N * K) // M, min(N, K) - 1, min(N, K)}),
       ps=P, ints=(0, 1, 2))
family("Logarithmic", lambda p: stats.logser(p), [(0.3,), (0.75,), (0.99,)], [1, 2, 5, 20, 300],
       ps=P + [0.999999])
family("NegBinom", lambda R, P: stats.nbinom(R, P), [(1, 0.3), (3, 0.5), (2.5, 0.4), (40, 0.8), (7, 0.05)],
       [0, 1, 3, 10, 60, 400], ps=P + [0.999999])
family("Poisson", lambda lam: stats.poisson(lam), [(0.5,), (1,), (4.5,), (30,), (1000,), (5000,)],
       lambda lam: sorted({0, 1, 3, int(lam), int(lam + 3 * np.sqrt(lam)) + 1}),
       cdf_xs=[2.5, 7.25, 1000.5], ps=P + [0.99999988])
family("UniformD", lambda N: stats.randint(1, N + 1), [(1,), (4,), (10,)], [0, 1, 3, 4, 11],
       ps=[0.05, 0.33, 0.62, 0.99, 1.0], ints=(0,))
family("Zipf", lambda s, N: stats.zipfian(s, N), [(1, 10), (1.5, 50), (0.7, 1000), (3, 5)], [1, 2, 5],
       ps=P, ints=(1,))



# Large counts: masses and inverses from mpmath.
def mp_family(name, pmf, cdf, params, xs, guess, ps):
    for x in xs:
        emit(name + "PDF", x, params, pmf(mp.mpf(x)))
    for p in ps:
        p = f32(p)
        k = guess(p)
        while cdf(k) < p:
            k += 1
        while k > 0 and cdf(k - 1) >= p:
            k -= 1
        if abs(cdf(k) - p) < 1e-9 or abs(cdf(k - 1) - p) < 1e-9:
            continue
        emit(name + "CDFInv", p, params, k)


def ln_choose(n, k):
    return mp.loggamma(n + 1) - mp.loggamma(k + 1) - mp.loggamma(n - k + 1)


for lam in (1e6, 1e9):
    L = mp.mpf(lam)
    mp_family("Poisson", lambda x: mp.exp(x * mp.log(L) - L - mp.loggamma(x + 1)),
              lambda k: mp.gammainc(k + 1, L, mp.inf, regularized=True) if k >= 0 else 0, [lam],
              [int(lam), int(lam + 2 * lam ** 0.5)], lambda p: int(lam + lam ** 0.5 * stats.norm.ppf(p)),
              [0.3, 0.975])
n, q = 10 ** 7, f32(0.3)
mp_family("Binom", lambda x: mp.exp(ln_choose(n, x) + x * mp.log(q) + (n - x) * mp.log(1 - mp.mpf(q))),
          None, [n, q], [3 * 10 ** 6, 3 * 10 ** 6 + 2000], None, [])
Mb, Kb, Nb = 2 * 10 ** 9, 10 ** 9, 2 * 10 ** 6
mp_family("HypGeometric", lambda x: mp.exp(ln_choose(Kb, x) + ln_choose(Mb - Kb, Nb - x) - ln_choose(Mb, Nb)),
          None, [Mb, Kb, Nb], [999000, 10 ** 6], None, [])
Rb, Pb = 10 ** 6, 0.5
mp_family("NegBinom", lambda x: mp.exp(mp.loggamma(Rb + x) - mp.loggamma(x + 1) - mp.loggamma(Rb) +
                                       Rb * mp.log(Pb) + x * mp.log(1 - mp.mpf(Pb))),
          None, [Rb, Pb], [10 ** 6, 10 ** 6 + 3000], None, [])

path = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "distributions", "distributions_discrete.txt")
with open(path, "w") as out:
    out.write("# function point parameters... expected (generated by tools/numeric/distributions/distributions_discrete_reference.py)\n")
    out.write("\n".join(rows) + "\n")
print(len(rows), "cases written to", os.path.normpath(path))

#!/usr/bin/python3
"""Sweep of the moment procedures of the Bernoulli, binomial, chi-square, Erlang, F,
geometric, negative binomial, Student, inverse chi-square, Weibull, generalized extreme
value, generalized Pareto, fatigue-life, logistic, Gumbel, log-Weibull, Maxwell,
logarithmic, discrete uniform and hypergeometric distributions.

Writes tests/data/numeric/distributions/distribution_moments_sweep.txt, one case per line in the form of
distribution_moments.txt:
    <Name>Stat <parameters...> <mean> <variance> <skewness> <kurtosis>
Parameters are drawn log-uniformly over their whole valid range (1e-300 .. 1e300 where
the law allows it, integers up to 2^31 - 1), with points at and next to the bounds where
a moment stops existing and invalid parameters (four NaN). Real parameters of the
ordinary points are rounded to single precision so that the single build can read the
same rows; wide points are left in double (the test skips rows whose parameters a float
does not hold). Oracle: the closed forms in mpmath at 50 digits plus what the
cancellation between raw moments needs (Weibull, extreme value, logarithmic); for a
hypergeometric population of 2 or 3, where the closed forms are 0/0, the probabilities
themselves. A moment that is left undefined is
nan; a moment beyond the double range is inf or 0 as the double rounding gives it.
The kurtosis is the excess one except for the Student, Weibull and extreme value laws,
whose values carry the 3; the Gumbel mean is that of the minimum form, its skewness that of the
minimum (the procedures form it from an eight-digit zeta(3): the test allows 1e-8 there).
Run with /usr/bin/python3 from the repository root.
"""
import math
import random

import mpmath as mp
import numpy as np

mp.mp.dps = 60
rng = random.Random(20261214)
rows = []
NAN = float("nan")
INT_MAX = 2**31 - 1


def f32(v):
    return float(np.float32(v))


def logu(lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def logi(lo, hi):
    return int(round(logu(lo, hi)))


def num(v):
    if v is None:
        return NAN
    if isinstance(v, float):
        return v
    v = mp.mpf(v)
    if mp.isnan(v):
        return NAN
    if mp.isinf(v):
        return float(v)
    return float(v)  # rounds to nearest; beyond the range gives inf


def add(name, params, values):
    args = [str(p) if isinstance(p, int) else repr(p) for p in params]
    rows.append(" ".join([name + "Stat"] + args + [repr(num(v)) for v in values]))


def bernoulli(p):
    p = mp.mpf(p)
    if not (0 < p < 1):
        return [None] * 4
    pq = p * (1 - p)
    return [p, pq, (1 - 2 * p) / mp.sqrt(pq), (6 * p * p - 6 * p + 1) / pq]


def binom(n, p):
    p = mp.mpf(p)
    if not (n > 0 and 0 < p < 1):
        return [None] * 4
    npq = n * p * (1 - p)
    return [n * p, npq, (1 - 2 * p) / mp.sqrt(npq), (1 - 6 * p * (1 - p)) / npq]


def chisquare(nu):
    if nu <= 0:
        return [None] * 4
    nu = mp.mpf(nu)
    return [nu, 2 * nu, mp.sqrt(8 / nu), 12 / nu]


def erlang(k, lam):
    lam = mp.mpf(lam)
    if not (k > 0 and lam > 0):
        return [None] * 4
    return [k / lam, k / lam**2, 2 / mp.sqrt(k), mp.mpf(6) / k]


def fdist(n1, n2):
    if not (n1 > 0 and n2 > 0):
        return [None] * 4
    n1, n2 = mp.mpf(n1), mp.mpf(n2)
    r = [None] * 4
    if n2 > 2:
        r[0] = n2 / (n2 - 2)
    if n2 > 4:
        r[1] = 2 * r[0] ** 2 * (n1 + n2 - 2) / (n1 * (n2 - 4))
    if n2 > 6:
        r[2] = mp.sqrt(8 * (n2 - 4)) * (2 * n1 + n2 - 2) / (mp.sqrt(n1 * (n1 + n2 - 2)) * (n2 - 6))
    if n2 > 8:
        r[3] = 12 * (n1 * (5 * n2 - 22) * (n1 + n2 - 2) + (n2 - 4) * (n2 - 2) ** 2) / (
            n1 * (n2 - 6) * (n2 - 8) * (n1 + n2 - 2))
    return r


def geometric(p):
    p = mp.mpf(p)
    if not (0 < p < 1):
        return [None] * 4
    return [(1 - p) / p, (1 - p) / p**2, (2 - p) / mp.sqrt(1 - p), p * p / (1 - p) + 6]


def negbinom(R, p):
    R, p = mp.mpf(R), mp.mpf(p)
    if not (0 < p < 1 and R >= 1):
        return [None] * 4
    return [R * (1 - p) / p, R * (1 - p) / p**2, (2 - p) / mp.sqrt(R * (1 - p)), p * p / (R * (1 - p)) + 6 / R]


def student(nu):
    if nu < 1:
        return [None] * 4
    nu = mp.mpf(nu)
    return [0 if nu > 1 else None, nu / (nu - 2) if nu > 2 else mp.inf, 0 if nu > 3 else None,
            (3 * nu - 6) / (nu - 4) if nu > 4 else None]


def invchisquare(nu):
    nu = mp.mpf(nu)
    return [1 / (nu - 2) if nu > 2 else None, 2 / ((nu - 2) ** 2 * (nu - 4)) if nu > 4 else None,
            4 * mp.sqrt(2 * (nu - 4)) / (nu - 6) if nu > 6 else None,
            12 * (5 * nu - 22) / ((nu - 6) * (nu - 8)) if nu > 8 else None]


def weibull(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    if not (a > 0 and b > 0):
        return [None] * 4
    # The central moments cancel down to (1/b)^k of the raw ones: enough digits for that.
    with mp.workdps(60 + int(4 * max(0, mp.log10(b)))):
        lam = a ** (-1 / b)
        g = [mp.gamma(1 + i / b) for i in range(5)]
        m1 = g[1] * lam
        var = g[2] * lam**2 - m1**2
        mu3 = g[3] * lam**3 - 3 * m1 * g[2] * lam**2 + 2 * m1**3
        mu4 = g[4] * lam**4 - 4 * m1 * g[3] * lam**3 + 6 * m1**2 * g[2] * lam**2 - 3 * m1**4
        return [+m1, +var, mu3 / var**1.5, mu4 / var**2]


def genextvalue(k, mu, sigma):
    # The moments as the procedures define them: the skewness carries the sign of k.
    k, mu, sigma = mp.mpf(k), mp.mpf(mu), mp.mpf(sigma)
    if not (sigma > 0 and k != 0):
        return [None] * 4
    with mp.workdps(60 + int(4 * max(0, -mp.log10(abs(k))))):
        g = [mp.gamma(1 - i * k) if 1 - i * k > 0 else None for i in range(5)]
        spread = g[2] - g[1] ** 2 if g[2] is not None else None
        return [mu + sigma * (g[1] - 1) / k if k < 1 else mp.inf,
                sigma**2 * spread / k**2 if k < 0.5 else mp.inf,
                mp.sign(k) * (g[3] - 3 * g[1] * g[2] + 2 * g[1] ** 3) / spread**1.5 if k < mp.mpf(1) / 3 else None,
                (6 * g[1] ** 2 * g[2] + g[4] - 4 * g[1] * g[3] - 3 * g[1] ** 4) / spread**2 if k < 0.25 else None]


def uniformd(n):
    if n <= 0:
        return [None] * 4
    n = mp.mpf(n)
    return [(n + 1) / 2, (n * n - 1) / 12, 0, -mp.mpf("1.2") * (n * n + 1) / (n * n - 1) if n > 1 else None]


def genpareto(k, mu, sigma):
    k, mu, sigma = mp.mpf(k), mp.mpf(mu), mp.mpf(sigma)
    if not (sigma > 0):
        return [None] * 4
    return [mu + sigma / (1 - k) if k < 1 else None,
            sigma**2 / ((1 - 2 * k) * (1 - k) ** 2) if k < 0.5 else None, None, None]


def fatiguelife(mu, gamma, beta):
    # Location mu, shape gamma, scale beta.
    mu, gamma, beta = mp.mpf(mu), mp.mpf(gamma), mp.mpf(beta)
    if not (gamma > 0 and beta > 0):
        return [None] * 4
    return [mu + beta * (1 + gamma**2 / 2), (gamma * beta) ** 2 * (1 + mp.mpf(5) / 4 * gamma**2), None, None]


def logistic(m, b):
    m, b = mp.mpf(m), mp.mpf(b)
    if not (b > 0):
        return [None] * 4
    return [m, (b * mp.pi) ** 2 / 3, 0, mp.mpf("1.2")]


GS = 12 * mp.sqrt(6) * mp.zeta(3) / mp.pi**3


def gumbel(mu, beta):
    mu, beta = mp.mpf(mu), mp.mpf(beta)
    if not (beta > 0):
        return [None] * 4
    return [mu - mp.euler * beta, (mp.pi * beta) ** 2 / 6, -GS, mp.mpf("2.4")]


def logweibull(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    if not (b > 0):
        return [None] * 4
    return [a + mp.euler * b, (b * mp.pi) ** 2 / 6, GS, mp.mpf("2.4")]


def maxwell(a):
    a = mp.mpf(a)
    if not (a > 0):
        return [None] * 4
    d = 3 * mp.pi - 8
    return [2 * a * mp.sqrt(2 / mp.pi), a * a * d / mp.pi, 2 * mp.sqrt(2) * (16 - 5 * mp.pi) / d**1.5,
            -4 * (96 - 40 * mp.pi + 3 * mp.pi**2) / d**2]


def logarithmic(p):
    p = mp.mpf(p)
    if not (0 < p < 1):
        return [None] * 4
    with mp.workdps(700):  # p + ln(1 - p) cancels down to p^2/2
        l = mp.log1p(-p)
        return [-p / ((1 - p) * l), -p * (p + l) / ((1 - p) ** 2 * l * l), None, None]


def hypgeometric(M, K, N):
    if not (M >= 0 and K >= 0 and N >= 0 and M >= N and M >= K):
        return [None] * 4
    if M <= 3:
        # The closed forms hold removable 0/0 there: from the probabilities themselves.
        w = [mp.binomial(K, x) * mp.binomial(M - K, N - x) / mp.binomial(M, N) for x in range(0, min(K, N) + 1)]
        mean = sum(wi * x for x, wi in enumerate(w))
        c = [sum(wi * (x - mean) ** j for x, wi in enumerate(w)) for j in (2, 3, 4)]
        if c[0] == 0:
            return [mean, 0, None, None]  # a single point: no shape
        return [mean, c[0], c[1] / c[0] ** 1.5, c[2] / c[0] ** 2 - 3]
    m, k, n = mp.mpf(M), mp.mpf(K), mp.mpf(N)
    mean = k * n / m
    var = k * n * (m - n) * (m - k) / (m * m * (m - 1))
    skew = (m - 2 * k) * (m - 2 * n) * mp.sqrt(m - 1) / (mp.sqrt(k * n * (m - n) * (m - k)) * (m - 2))
    kurt = ((m - 1) * m * m * (m * (m + 1) - 6 * n * (m - n) - 6 * k * (m - k)) + 6 * k * n * (m - n) * (m - k) * (
        5 * m - 6)) / (k * n * (m - n) * (m - k) * (m - 2) * (m - 3))
    return [mean, var, skew, kurt]


def sweep(name, fn, draws, count, single=True):
    for _ in range(count):
        params = draws()
        if single:
            params = [p if isinstance(p, int) else f32(p) for p in params]
        add(name, params, fn(*params))


def fixed(name, fn, plist):
    for params in plist:
        add(name, params, fn(*params))


def unit(lo=1e-300):
    # Probabilities log-uniform towards both ends of (0, 1); next to 1 no closer than the
    # spacing of the doubles (or floats) there.
    if rng.random() < 0.5:
        return logu(lo, 0.5)
    return 1 - logu(2.0**-52 if lo < 1e-38 else 2.0**-23, 0.5)


def unit32():
    return unit(1e-37)


def main():
    N = 24
    sweep("Bernoulli", bernoulli, lambda: [unit32()], N)
    sweep("Bernoulli", bernoulli, lambda: [unit()], N, single=False)
    fixed("Bernoulli", bernoulli, [[(3 - math.sqrt(3)) / 6], [(3 + math.sqrt(3)) / 6], [1e-300], [1e-200], [0.5], [1 - 2**-53], [-0.5], [1.5]])
    sweep("Binom", binom, lambda: [logi(1, INT_MAX), unit32()], N)
    sweep("Binom", binom, lambda: [logi(1, INT_MAX), unit()], N, single=False)
    fixed("Binom", binom, [[3, (3 - math.sqrt(3)) / 6], [1000, (3 + math.sqrt(3)) / 6], [1, 1e-300], [INT_MAX, 1e-300], [INT_MAX, 0.5], [0, 0.5], [-3, 0.5], [4, 1.5]])
    sweep("ChiSquare", chisquare, lambda: [logi(1, INT_MAX)], 12)
    fixed("UniformD", uniformd, [[2], [3], [1000], [94906267], [INT_MAX], [0], [-1]])
    sweep("UniformD", uniformd, lambda: [logi(2, INT_MAX)], 12)
    fixed("ChiSquare", chisquare, [[1], [2], [INT_MAX], [0], [-1]])
    sweep("Erlang", erlang, lambda: [logi(1, INT_MAX), logu(1e-30, 1e30)], N)
    sweep("Erlang", erlang, lambda: [logi(1, INT_MAX), logu(1e-300, 1e300)], N, single=False)
    fixed("Erlang", erlang, [[INT_MAX, 1e156], [1, 1e154], [2, 1e-154], [0, 1.0], [3, 0.0], [3, -1.0]])
    sweep("F", fdist, lambda: [logi(1, INT_MAX), logi(1, INT_MAX)], N)
    fixed("F", fdist, [[n1, n2] for n1 in (1, 7, INT_MAX) for n2 in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, INT_MAX)])
    fixed("F", fdist, [[0, 5], [5, 0], [-1, 10]])
    sweep("Geometric", geometric, lambda: [unit32()], N)
    sweep("Geometric", geometric, lambda: [unit()], N, single=False)
    fixed("Geometric", geometric, [[1e-300], [1e-154], [1 - 2**-53], [0.0], [1.0], [-0.5]])
    sweep("NegBinom", negbinom, lambda: [logu(1, 1e300), unit()], N, single=False)
    sweep("NegBinom", negbinom, lambda: [logu(1, 1e30), unit32()], N)
    fixed("NegBinom", negbinom, [[1.0, 0.5], [0.5, 0.5], [2.0, 1.5], [2.0, -0.5]])
    fixed("Student", student, [[n] for n in (1, 2, 3, 4, 5, 6, 100, 12345, INT_MAX, 0, -2)])
    fixed("InverseChiSquare", invchisquare, [[n] for n in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1000, INT_MAX, 0, -3)])
    sweep("Weibull", weibull, lambda: [logu(1e-30, 1e30), logu(0.05, 1e4)], N)
    sweep("Weibull", weibull, lambda: [logu(1e-300, 1e300), logu(1, 1e9)], N, single=False)
    sweep("Weibull", weibull, lambda: [logu(1e-3, 1e3), logu(1, 20)], N)
    sweep("Weibull", weibull, lambda: [logu(1e-300, 1e300), logu(1e-3, 1)], N, single=False)
    fixed("Weibull", weibull, [[1.0, b] for b in (2.0, 5.0, 7.0, 7.99, 8.0, 8.01, 9.0, 3.0, 10.0, 30.0, 100.0, 1000.0, 1e5, 1e8, 1e12)])
    fixed("Weibull", weibull, [[2.5, 1e300], [1e300, 1e6], [1e-300, 1e6], [0.0, 1.0], [1.0, 0.0], [-1.0, 2.0]])
    sweep("GenExtValue", genextvalue, lambda: [rng.choice([-1, 1]) * logu(1e-30, 0.24), rng.uniform(-5, 5),
                                                logu(1e-3, 1e3)], N)
    sweep("GenExtValue", genextvalue, lambda: [rng.choice([-1, 1]) * logu(1e-300, 0.24), rng.uniform(-5, 5),
                                                logu(1e-3, 1e3)], N, single=False)
    sweep("GenExtValue", genextvalue, lambda: [-logu(0.1, 20), rng.uniform(-5, 5), logu(1e-3, 1e3)], 12)
    sweep("GenExtValue", genextvalue, lambda: [-logu(20, 1e4), rng.uniform(-5, 5), logu(1e-300, 1e300)], N,
          single=False)
    fixed("GenExtValue", genextvalue, [[k, 0.0, 1.0] for k in (-100.0, -60.0, -43.0, -42.0, -30.0, -0.126, -0.125, -0.124, 0.124, 0.125, 0.126, 0.2,
                                                               0.25, 0.3, 0.3333, 0.34, 0.4, 0.5, 0.7, 1.0, 1.5)])
    fixed("GenExtValue", genextvalue, [[1e-300, 2.0, 3.0], [-1e-300, 2.0, 3.0], [0.1, 1.0, 0.0], [0.1, 1.0, -1.0]])
    sweep("GenPareto", genpareto, lambda: [rng.choice([-1, 1]) * logu(1e-30, 1e30), rng.uniform(-5, 5),
                                            logu(1e-30, 1e30)], 12)
    sweep("GenPareto", genpareto, lambda: [-logu(1e-300, 1e300), rng.uniform(-5, 5), logu(1e-300, 1e300)], 12,
          single=False)
    fixed("GenPareto", genpareto, [[-1e100, 0.0, 1e200], [-1e200, 1.0, 1e300], [0.0, 0.0, 1e160], [0.49, 0.0, 1.0],
                                   [0.5, 0.0, 1.0], [0.9, 0.0, 1.0], [1.0, 0.0, 1.0], [0.2, 0.0, 0.0]])
    sweep("FatigueLife", fatiguelife, lambda: [rng.uniform(-5, 5), logu(1e-30, 1e30), logu(1e-30, 1e30)], 12)
    sweep("FatigueLife", fatiguelife, lambda: [rng.uniform(-5, 5), logu(1e-300, 1e300), logu(1e-300, 1e300)], 12,
          single=False)
    fixed("FatigueLife", fatiguelife, [[0.0, 1e160, 1e-300], [1.0, 1e-160, 1e160], [0.0, 1.0, 1e154],
                                       [0.0, 0.0, 1.0], [0.0, 1.0, -1.0]])
    sweep("Logistic", logistic, lambda: [rng.choice([-1, 1]) * logu(1e-30, 1e30), logu(1e-30, 1e30)], 12)
    sweep("Logistic", logistic, lambda: [rng.choice([-1, 1]) * logu(1e-300, 1e300), logu(1e-300, 1e300)], 12,
          single=False)
    fixed("Logistic", logistic, [[1.0, 7e153], [-2.0, 1e-154], [1.0, 0.0], [1.0, -1.0]])
    sweep("Gumbel", gumbel, lambda: [rng.choice([-1, 1]) * logu(1e-30, 1e30), logu(1e-30, 1e30)], 12)
    sweep("Gumbel", gumbel, lambda: [rng.choice([-1, 1]) * logu(1e-300, 1e300), logu(1e-300, 1e300)], 12,
          single=False)
    fixed("Gumbel", gumbel, [[0.0, 1e154], [1.0, 1.3e154], [1.0, 0.0], [1.0, -2.0]])
    sweep("LogWeibull", logweibull, lambda: [rng.choice([-1, 1]) * logu(1e-30, 1e30), logu(1e-30, 1e30)], 12)
    sweep("LogWeibull", logweibull, lambda: [rng.choice([-1, 1]) * logu(1e-300, 1e300), logu(1e-300, 1e300)], 12,
          single=False)
    fixed("LogWeibull", logweibull, [[0.0, 1e154], [1.0, 1.3e154], [1.0, 0.0]])
    sweep("Maxwell", maxwell, lambda: [logu(1e-30, 1e30)], 8)
    sweep("Maxwell", maxwell, lambda: [logu(1e-300, 1e300)], 8, single=False)
    fixed("Maxwell", maxwell, [[1.5e154], [1.9e154], [1e-154], [0.0], [-1.0]])
    sweep("Logarithmic", logarithmic, lambda: [unit32()], N)
    sweep("Logarithmic", logarithmic, lambda: [unit()], N, single=False)
    fixed("Logarithmic", logarithmic, [[1e-300], [1e-8], [0.5], [1 - 2**-53], [0.0], [1.0]])
    sweep("HypGeometric", hypgeometric, lambda: (lambda M: [M, rng.randint(1, M - 1), rng.randint(1, M - 1)])(
        logi(4, INT_MAX)), N)
    fixed("HypGeometric", hypgeometric, [[M, K, N] for M in (2, 3) for K in range(1, M) for N in range(1, M)]
          + [[1, 1, 1], [1, 0, 1], [1, 1, 0]])
    fixed("HypGeometric", hypgeometric, [[4, 1, 1], [5, 2, 3], [10, 3, 4], [INT_MAX, 1, 1], [INT_MAX, INT_MAX // 2, 7],
                                         [INT_MAX, 1000, INT_MAX - 5], [10, 11, 3], [10, 3, 11], [-1, 0, 0]])

    with open("tests/data/numeric/distributions/distribution_moments_sweep.txt", "w") as out:
        out.write("# procedure parameters... mean variance skewness kurtosis "
                  "(generated by tools/numeric/distributions/distribution_moments_sweep.py)\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

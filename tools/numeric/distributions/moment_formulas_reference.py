#!/usr/bin/python3
"""The moment formulas of the Stat procedures, each evaluated as written in double, with its
exact value.

Writes tests/data/numeric/distributions/moment_formulas.txt, one line per parameter point:
    <Name>Stat <parameters...> <written mean> <variance> <skewness> <kurtosis> <exact mean> ...
The written values are the formulas evaluated step by step in double (Python floats; the
square roots are the C library's; e^v, ln and the non-integer powers a^b the library's own
Exp, Ln and Power: extended precision, rounded once), integer powers as repeated
products (x² = x·x) taken before the products around them, which run left to right; the
exact values are the same formulas in mpmath at 40 digits (80 where the raw moments of the
Weibull and extreme value laws cancel). Gamma in the written forms is the correctly
rounded value; points where that rounding is a close call are left out. A moment the procedure leaves
undefined (a dash, below its bound or outside the guard) is nan in both. Parameters are
single-precision numbers (so that the single build reads the same points) over ordinary
values, a few found by search where the written double is not the correctly rounded one,
and extremes where a partial result overflows, underflows or cancels. Rows appended last,
from a generator of their own, hold points of the laws whose written forms take Exp or
Power where the C library's exp or pow gives another written double.
Run with /usr/bin/python3 from the repository root.
"""
import math
import os
import random
import struct
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "math"))
from written_rows import Ambiguous, Build, round64  # noqa: E402

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
NAN = float("nan")
PI = math.pi
rng = random.Random(20261218)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def div(x, y):
    # IEEE division (Python raises on a zero divisor).
    if y == 0:
        if x == 0 or x != x:
            return NAN
        return math.copysign(math.inf, x) * math.copysign(1.0, y)
    return x / y


def sqrt(x):
    return math.sqrt(x) if x >= 0 or x != x else NAN


def pw(x, y):
    try:
        return math.pow(x, y)
    except (OverflowError, ValueError):
        return math.inf if x > 0 else NAN


def exp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


CORE = Build("d")
# The search for points where the written double is not the correctly rounded one measures
# with the C library's exp and pow (set while it runs): the points of every law come from one
# stream, and so each law keeps the points it was first given.
C_LIBRARY = False


def wexp(x):
    """e^x of a written form: the library's Exp (2^(x·log2 e) in extended precision, rounded
    once); Unsafe where that extended value lies next to a rounding boundary of the double."""
    if C_LIBRARY:
        return exp(x)
    try:
        return float(CORE.exp(x))
    except Ambiguous:
        raise Unsafe


def wpow(x, y):
    """x^y of a written form: the library's Power (2^(y·ln x·log2 e) in extended precision,
    rounded once); Unsafe next to a rounding boundary of the double."""
    if C_LIBRARY:
        return pw(x, y)
    if x != x or x < 0:
        return NAN
    if math.isinf(x):
        return math.inf if y > 0 else 0.0
    try:
        return CORE.power(x, y)
    except Ambiguous:
        raise Unsafe


def claim(f):
    """The written moment f(), or nan (no claim) where a step of it is Unsafe."""
    try:
        return f()
    except Unsafe:
        return NAN


def mul(*xs):
    r = xs[0]
    for x in xs[1:]:
        r = r * x
    return r


# Each entry: (written in double, exact in mpmath), the parameters as floats or ints.
def beta_w(a, b):
    if not (a > 0 and b > 0):
        return [NAN] * 4
    return [a / (a + b), div(a * b, (a + b) * (a + b) * (a + b + 1)),
            div(2 * (b - a) * sqrt(a + b + 1), sqrt(a * b) * (a + b + 2)),
            div(6 * (a * a * a - a * a * (2 * b - 1) + b * b * (b + 1) - 2 * a * b * (b + 2)),
                a * b * (a + b + 2) * (a + b + 3))]


def beta_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    return [a / (a + b), a * b / ((a + b) ** 2 * (a + b + 1)), 2 * (b - a) * mp.sqrt(a + b + 1) / (mp.sqrt(a * b) * (a + b + 2)),
            6 * (a**3 - a**2 * (2 * b - 1) + b**2 * (b + 1) - 2 * a * b * (b + 2)) / (a * b * (a + b + 2) * (a + b + 3))]


def bernoulli_w(p):
    if not (0 <= p <= 1):
        return [NAN] * 4
    return [p, p * (1 - p), div(1 - 2 * p, sqrt(p * (1 - p))), div(6 * p * p - 6 * p + 1, p * (1 - p))]


def bernoulli_x(p):
    p = mp.mpf(p)
    return [p, p * (1 - p), (1 - 2 * p) / mp.sqrt(p * (1 - p)), (6 * p**2 - 6 * p + 1) / (p * (1 - p))]


def binom_w(n, p):
    if not (n > 0 and 0 <= p <= 1):
        return [NAN] * 4
    return [n * p, n * p * (1 - p), div(1 - 2 * p, sqrt(n * p * (1 - p))), div(1 - 6 * p * (1 - p), n * p * (1 - p))]


def binom_x(n, p):
    p = mp.mpf(p)
    return [n * p, n * p * (1 - p), (1 - 2 * p) / mp.sqrt(n * p * (1 - p)), (1 - 6 * p * (1 - p)) / (n * p * (1 - p))]


def erlang_w(k, lam):
    if not (k > 0 and lam > 0):
        return [NAN] * 4
    return [k / lam, div(k, lam * lam), 2 / sqrt(k), 6 / k]


def erlang_x(k, lam):
    lam = mp.mpf(lam)
    return [k / lam, k / lam**2, 2 / mp.sqrt(k), mp.mpf(6) / k]


def gamma_w(a, b):
    if not (a > 0 and b > 0):
        return [NAN] * 4
    return [a * b, a * (b * b), 2 / sqrt(a), 6 / a]


def gamma_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    return [a * b, a * b**2, 2 / mp.sqrt(a), 6 / a]


def exponent_w(m):
    return [m, m * m, 2.0, 6.0] if m > 0 else [NAN] * 4


def exponent_x(m):
    m = mp.mpf(m)
    return [m, m**2, 2, 6]


def fdist_w(n1, n2):
    if not (n1 > 0 and n2 > 0):
        return [NAN] * 4
    n1, n2 = float(n1), float(n2)
    r = [NAN] * 4
    if n2 > 2:
        r[0] = n2 / (n2 - 2)
    if n2 > 4:
        r[1] = 2 * (r[0] * r[0]) * (n1 + n2 - 2) / (n1 * (n2 - 4))
    if n2 > 6:
        r[2] = sqrt(8 * (n2 - 4)) * (2 * n1 + n2 - 2) / (sqrt(n1 * (n1 + n2 - 2)) * (n2 - 6))
    if n2 > 8:
        r[3] = 12 * (20 * n2 + n2 * n2 * n2 + 44 * n1 + 5 * n1 * (n2 * n2) + 5 * (n1 * n1) * n2 - 8 * (n2 * n2) -
                     32 * n1 * n2 - 22 * (n1 * n1) - 16) / (n1 * (n2 - 6) * (n2 - 8) * (n1 + n2 - 2))
    return r


def fdist_x(n1, n2):
    n1, n2 = mp.mpf(n1), mp.mpf(n2)
    r = [None] * 4
    if n2 > 2:
        r[0] = n2 / (n2 - 2)
    if n2 > 4:
        r[1] = 2 * r[0] ** 2 * (n1 + n2 - 2) / (n1 * (n2 - 4))
    if n2 > 6:
        r[2] = mp.sqrt(8 * (n2 - 4)) * (2 * n1 + n2 - 2) / (mp.sqrt(n1 * (n1 + n2 - 2)) * (n2 - 6))
    if n2 > 8:
        r[3] = 12 * (20 * n2 + n2**3 + 44 * n1 + 5 * n1 * n2**2 + 5 * n1**2 * n2 - 8 * n2**2 - 32 * n1 * n2 -
                     22 * n1**2 - 16) / (n1 * (n2 - 6) * (n2 - 8) * (n1 + n2 - 2))
    return r


def genpareto_w(k, mu, sigma):
    if not (sigma > 0):
        return [NAN] * 4
    return [mu + sigma / (1 - k) if k < 1 else NAN,
            div(sigma * sigma, (1 - 2 * k) * ((1 - k) * (1 - k))) if k < 0.5 else NAN, NAN, NAN]


def genpareto_x(k, mu, sigma):
    k, mu, sigma = mp.mpf(k), mp.mpf(mu), mp.mpf(sigma)
    return [mu + sigma / (1 - k) if k < 1 else None, sigma**2 / ((1 - 2 * k) * (1 - k) ** 2) if k < 0.5 else None,
            None, None]


def geometric_w(p):
    if not (0 < p < 1):
        return [NAN] * 4
    return [(1 - p) / p, div(1 - p, p * p), (2 - p) / sqrt(1 - p), p * p / (1 - p) + 6]


def geometric_x(p):
    p = mp.mpf(p)
    return [(1 - p) / p, (1 - p) / p**2, (2 - p) / mp.sqrt(1 - p), p**2 / (1 - p) + 6]


def gumbel_w(mu, beta):
    # The skewness (the literal 1.14 of the maximum form) is left to the sweep.
    if not (beta > 0):
        return [NAN] * 4
    return [mu - 0.5772156649015328606 * beta, (PI * beta) * (PI * beta) / 6, NAN, 2.4]


def gumbel_x(mu, beta):
    mu, beta = mp.mpf(mu), mp.mpf(beta)
    return [mu - mp.mpf("0.5772156649015328606") * beta, (mp.pi * beta) ** 2 / 6, None, mp.mpf("2.4")]


def logweibull_w(a, b):
    if not (b > 0):
        return [NAN] * 4
    return [a + 0.5772156649015328606 * b, (b * PI) * (b * PI) / 6, 12 * sqrt(6.0) * 1.2020569 / (PI * PI * PI), 2.4]


def logweibull_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    return [a + mp.mpf("0.5772156649015328606") * b, (b * mp.pi) ** 2 / 6,
            12 * mp.sqrt(6) * mp.mpf("1.2020569") / mp.pi**3, mp.mpf("2.4")]


def invchisquare_w(nu):
    nu = float(nu)
    return [1 / (nu - 2) if nu > 2 else NAN, 2 / ((nu - 2) * (nu - 2) * (nu - 4)) if nu > 4 else NAN,
            4 * sqrt(2 * (nu - 4)) / (nu - 6) if nu > 6 else NAN,
            12 * (5 * nu - 22) / ((nu - 6) * (nu - 8)) if nu > 8 else NAN]


def invchisquare_x(nu):
    nu = mp.mpf(nu)
    return [1 / (nu - 2) if nu > 2 else None, 2 / ((nu - 2) ** 2 * (nu - 4)) if nu > 4 else None,
            4 * mp.sqrt(2 * (nu - 4)) / (nu - 6) if nu > 6 else None,
            12 * (5 * nu - 22) / ((nu - 6) * (nu - 8)) if nu > 8 else None]


def invgauss_w(mu, lam):
    if not (mu > 0 and lam > 0):
        return [NAN] * 4
    return [mu, div(mu * mu * mu, lam), 3 * sqrt(div(mu, lam)), div(15 * mu, lam)]


def invgauss_x(mu, lam):
    mu, lam = mp.mpf(mu), mp.mpf(lam)
    return [mu, mu**3 / lam, 3 * mp.sqrt(mu / lam), 15 * mu / lam]


def laplace_w(m, b):
    return [m, 2 * b * b, 0.0, 3.0] if b > 0 else [NAN] * 4


def laplace_x(m, b):
    return [mp.mpf(m), 2 * mp.mpf(b) ** 2, 0, 3]


def logarithmic_w(p):
    if not (0 < p < 1):
        return [NAN] * 4
    # ln(1 - p) by the library's Ln: extended precision, rounded once.
    with mp.workprec(200):
        l = float(round64(mp.log(mp.mpf(1 - p))))
    return [div(-p, (1 - p) * l), div(-p * (p + l), (1 - p) * (1 - p) * (l * l)), NAN, NAN]


def logarithmic_x(p):
    p = mp.mpf(p)
    with mp.workdps(400):
        l = mp.log1p(-p)
        return [-p / ((1 - p) * l), -p * (p + l) / ((1 - p) ** 2 * l**2), None, None]


def logistic_w(m, b):
    # The location may be 0 or negative (the density allows it).
    if not (b > 0):
        return [NAN] * 4
    return [m, (b * PI) * (b * PI) / 3, 0.0, 1.2]


def logistic_x(m, b):
    return [mp.mpf(m), (mp.mpf(b) * mp.pi) ** 2 / 3, 0, mp.mpf("1.2")]


def lognormal_w(mu, sigma):
    if not (sigma > 0):
        return [NAN] * 4
    s2 = sigma * sigma
    return [claim(lambda: wexp(s2 / 2 + mu)), claim(lambda: (wexp(s2) - 1) * wexp(s2 + 2 * mu)),
            claim(lambda: (wexp(s2) + 2) * sqrt(wexp(s2) - 1)),
            claim(lambda: 2 * wexp(3 * s2) + wexp(4 * s2) + 3 * wexp(2 * s2) - 6)]


def lognormal_x(mu, sigma):
    mu, sigma = mp.mpf(mu), mp.mpf(sigma)
    s2 = sigma**2
    return [mp.exp(s2 / 2 + mu), mp.expm1(s2) * mp.exp(s2 + 2 * mu), (mp.exp(s2) + 2) * mp.sqrt(mp.expm1(s2)),
            2 * mp.expm1(3 * s2) + mp.expm1(4 * s2) + 3 * mp.expm1(2 * s2)]


def negbinom_w(R, p):
    if not (0 <= p <= 1 and R >= 1):
        return [NAN] * 4
    return [div(R * (1 - p), p), div(R * (1 - p), p * p), div(2 - p, sqrt(R * (1 - p))), div(p * p, R * (1 - p)) + 6 / R]


def negbinom_x(R, p):
    R, p = mp.mpf(R), mp.mpf(p)
    return [R * (1 - p) / p, R * (1 - p) / p**2, (2 - p) / mp.sqrt(R * (1 - p)), p**2 / (R * (1 - p)) + 6 / R]


def normal_w(mu, sigma):
    return [mu, sigma * sigma, 0.0, 0.0] if sigma > 0 else [NAN] * 4


def normal_x(mu, sigma):
    return [mp.mpf(mu), mp.mpf(sigma) ** 2, 0, 0]


def pareto_w(a, b):
    if not (a > 1 and b > 0):
        return [NAN] * 4  # a mean or variance that diverges is left to the other tests
    return [a * b / (a - 1), div(a * (b * b), (a - 1) * (a - 1) * (a - 2)) if a > 2 else NAN,
            sqrt((a - 2) / a) * 2 * (a + 1) / (a - 3) if a > 3 else NAN,
            6 * (a * a * a + a * a - 6 * a - 2) / (a * (a - 3) * (a - 4)) if a > 4 else NAN]


def pareto_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    return [a * b / (a - 1), a * b**2 / ((a - 1) ** 2 * (a - 2)) if a > 2 else None,
            mp.sqrt((a - 2) / a) * 2 * (a + 1) / (a - 3) if a > 3 else None,
            6 * (a**3 + a**2 - 6 * a - 2) / (a * (a - 3) * (a - 4)) if a > 4 else None]


def poisson_w(lam):
    return [lam, lam, 1 / sqrt(lam), 1 / lam] if lam > 0 else [NAN] * 4


def poisson_x(lam):
    lam = mp.mpf(lam)
    return [lam, lam, 1 / mp.sqrt(lam), 1 / lam]


def power_w(al, be):
    if not (al > 0 and be > 0):
        return [NAN] * 4
    return [div(al, be * (al + 1)), div(al, (be * be) * (al + 2) * ((al + 1) * (al + 1))), NAN, NAN]


def power_x(al, be):
    al, be = mp.mpf(al), mp.mpf(be)
    return [al / (be * (al + 1)), al / (be**2 * (al + 2) * (al + 1) ** 2), None, None]


def rayleigh_w(b):
    # (4 − π)^1.5 and (3π − 8)^1.5 below: the library's Power gives the C library's double.
    if not (b > 0):
        return [NAN] * 4
    return [b * sqrt(2 * PI) / 2, (2 - PI / 2) * (b * b), 2 * sqrt(PI) * (PI - 3) / pw(4 - PI, 1.5),
            -(6 * (PI * PI) - 24 * PI + 16) / ((4 - PI) * (4 - PI))]


def rayleigh_x(b):
    b = mp.mpf(b)
    P = mp.mpf(PI)  # the constant as the double holds it
    return [b * mp.sqrt(2 * P) / 2, (2 - P / 2) * b**2, 2 * mp.sqrt(P) * (P - 3) / (4 - P) ** 1.5,
            -(6 * P**2 - 24 * P + 16) / (4 - P) ** 2]


def maxwell_w(a):
    # The mean and the variance are those of the scale the density takes (left to the sweep).
    if not (a > 0):
        return [NAN] * 4
    return [NAN, NAN, 2 * sqrt(2.0) * (16 - 5 * PI) / pw(3 * PI - 8, 1.5),
            -4 * (96 - 40 * PI + 3 * (PI * PI)) / ((3 * PI - 8) * (3 * PI - 8))]


def maxwell_x(a):
    P = mp.mpf(PI)
    return [None, None, 2 * mp.sqrt(2) * (16 - 5 * P) / (3 * P - 8) ** 1.5,
            -4 * (96 - 40 * P + 3 * P**2) / (3 * P - 8) ** 2]


def student_w(nu):
    if nu < 1:
        return [NAN] * 4
    nu = float(nu)
    return [0.0 if nu > 1 else NAN, nu / (nu - 2) if nu > 2 else math.inf, 0.0 if nu > 3 else NAN,
            (3 * nu - 6) / (nu - 4) if nu > 4 else NAN]


def student_x(nu):
    nu = mp.mpf(nu)
    return [0 if nu > 1 else None, nu / (nu - 2) if nu > 2 else mp.inf, 0 if nu > 3 else None,
            (3 * nu - 6) / (nu - 4) if nu > 4 else None]


def triangular_w(a, b, c):
    if not (a < b and a <= c <= b):
        return [NAN] * 4
    g = a * a + b * b + c * c - a * b - a * c - b * c
    return [(a + b + c) / 3, g / 18,
            claim(lambda: div(sqrt(2.0) * (a + b - 2 * c) * (2 * a - b - c) * (a - 2 * b + c), 5 * wpow(g, 1.5))),
            2.4]


def triangular_x(a, b, c):
    a, b, c = mp.mpf(a), mp.mpf(b), mp.mpf(c)
    g = a**2 + b**2 + c**2 - a * b - a * c - b * c
    return [(a + b + c) / 3, g / 18, mp.sqrt(2) * (a + b - 2 * c) * (2 * a - b - c) * (a - 2 * b + c) / (5 * g**1.5),
            mp.mpf("2.4")]


def uniform_w(a, b):
    return [(a + b) / 2, (b - a) * (b - a) / 12, 0.0, -1.2] if a < b else [NAN] * 4


def uniform_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    return [(a + b) / 2, (b - a) ** 2 / 12, 0, mp.mpf("-1.2")]


def uniformd_w(n):
    if n <= 0:
        return [NAN] * 4
    n = float(n)
    return [(n + 1) / 2, (n * n - 1) / 12, 0.0, div(-1.2 * (n * n + 1), n * n - 1)]


def uniformd_x(n):
    n = mp.mpf(n)
    return [(n + 1) / 2, (n**2 - 1) / 12, 0, mp.mpf("-1.2") * (n**2 + 1) / (n**2 - 1) if n > 1 else -mp.inf]


def chisquare_w(nu):
    if nu <= 0:
        return [NAN] * 4
    nu = float(nu)
    return [nu, 2 * nu, sqrt(8 / nu), 12 / nu]


def chisquare_x(nu):
    nu = mp.mpf(nu)
    return [nu, 2 * nu, mp.sqrt(8 / nu), 12 / nu]


class Unsafe(Exception):
    pass


def gam(x):
    # Gamma(x) rounded to double; the point is refused where the exact value lies within
    # 1/64 of a unit in the last place of a rounding boundary, where a Gamma accurate to
    # some digits beyond the double's might round it the other way.
    g = mp.gamma(mp.mpf(x))
    d = float(g)
    if math.isfinite(d) and d != 0 and abs(mp.mpf(d) - g) / math.ulp(d) > 0.5 - 1 / 64:
        raise Unsafe
    return d


def weibull_w(a, b):
    # lambda = a^(-1/b), Gi = Gamma(1 + i/b), sd = sqrt(variance) and its powers as products.
    if not (a > 0 and b > 0):
        return [NAN] * 4
    lam = wpow(a, -1 / b)
    g1, g2, g3, g4 = (gam(1 + i / b) for i in range(1, 5))
    mean = g1 * lam
    var = g2 * (lam * lam) - mean * mean
    sd = sqrt(var)
    skew = div(g3 * (lam * lam * lam) - 3 * mean * (sd * sd) - mean * mean * mean, sd * sd * sd)
    kurt = div(g4 * (lam * lam * lam * lam) - 4 * skew * mean * (sd * sd * sd) - 6 * (mean * mean) * (sd * sd) -
               mean * mean * mean * mean, sd * sd * sd * sd)
    return [mean, var, skew, kurt]


def weibull_x(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    with mp.workdps(80):
        lam = a ** (-1 / b)
        g = [mp.gamma(1 + i / b) for i in range(5)]
        m1 = g[1] * lam
        var = g[2] * lam**2 - m1**2
        mu3 = g[3] * lam**3 - 3 * m1 * g[2] * lam**2 + 2 * m1**3
        mu4 = g[4] * lam**4 - 4 * m1 * g[3] * lam**3 + 6 * m1**2 * g[2] * lam**2 - 3 * m1**4
        return [+m1, +var, mu3 / var**1.5, mu4 / var**2]


def genextvalue_w(k, mu, sigma):
    # gi = Gamma(1 - i k). The skewness of a positive k (the procedure gives the law's, with
    # the sign of k) and the moments at and beyond their poles are left to the sweep.
    if not (sigma > 0 and k != 0 and k < 0.25):
        return [NAN] * 4
    g1, g2, g3, g4 = (gam(1 - i * k) for i in range(1, 5))
    return [mu + sigma * (g1 - 1) / k, sigma * sigma * (g2 - g1 * g1) / (k * k),
            claim(lambda: div(3 * g1 * g2 - g3 - 2 * (g1 * g1 * g1), wpow(g2 - g1 * g1, 1.5))) if k < 0 else NAN,
            div(6 * (g1 * g1) * g2 + g4 - 4 * g1 * g3 - 3 * (g1 * g1 * g1 * g1), (g2 - g1 * g1) * (g2 - g1 * g1))]


def genextvalue_x(k, mu, sigma):
    k, mu, sigma = mp.mpf(k), mp.mpf(mu), mp.mpf(sigma)
    with mp.workdps(80):
        g = [mp.gamma(1 - i * k) for i in range(5)]
        spread = g[2] - g[1] ** 2
        return [mu + sigma * (g[1] - 1) / k, sigma**2 * spread / k**2,
                (3 * g[1] * g[2] - g[3] - 2 * g[1] ** 3) / spread**1.5,
                (6 * g[1] ** 2 * g[2] + g[4] - 4 * g[1] * g[3] - 3 * g[1] ** 4) / spread**2]


def hypgeometric_w(M, K, N):
    # Population M, K marked, N drawn. The shape moments are left to the sweep (the law's).
    if not (M >= 0 and K >= 0 and N >= 0 and M >= N and M >= K and M > 1):
        return [NAN] * 4
    m, k, n = float(M), float(K), float(N)
    return [div(k * n, m), div(k * n * (m - n) * (m - k), m * m * (m - 1)), NAN, NAN]


def hypgeometric_x(M, K, N):
    m, k, n = mp.mpf(M), mp.mpf(K), mp.mpf(N)
    return [k * n / m, k * n * (m - n) * (m - k) / (m**2 * (m - 1)), None, None]


LAWS = {
    "HypGeometric": (hypgeometric_w, hypgeometric_x),
    "Weibull": (weibull_w, weibull_x), "GenExtValue": (genextvalue_w, genextvalue_x),
    "Beta": (beta_w, beta_x), "Bernoulli": (bernoulli_w, bernoulli_x), "Binom": (binom_w, binom_x),
    "ChiSquare": (chisquare_w, chisquare_x), "Erlang": (erlang_w, erlang_x), "Exponent": (exponent_w, exponent_x),
    "F": (fdist_w, fdist_x), "Gamma": (gamma_w, gamma_x), "GenPareto": (genpareto_w, genpareto_x),
    "Geometric": (geometric_w, geometric_x), "Gumbel": (gumbel_w, gumbel_x),
    "InverseChiSquare": (invchisquare_w, invchisquare_x), "InverseGaussian": (invgauss_w, invgauss_x),
    "Laplace": (laplace_w, laplace_x), "Logarithmic": (logarithmic_w, logarithmic_x),
    "Logistic": (logistic_w, logistic_x), "LogNormal": (lognormal_w, lognormal_x),
    "LogWeibull": (logweibull_w, logweibull_x), "Maxwell": (maxwell_w, maxwell_x),
    "NegBinom": (negbinom_w, negbinom_x), "Normal": (normal_w, normal_x), "Pareto": (pareto_w, pareto_x),
    "Poisson": (poisson_w, poisson_x), "Power": (power_w, power_x), "Rayleigh": (rayleigh_w, rayleigh_x),
    "Student": (student_w, student_x), "Triangular": (triangular_w, triangular_x),
    "Uniform": (uniform_w, uniform_x), "UniformD": (uniformd_w, uniformd_x),
}


def logu(lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def real(lo, hi):
    return f32(logu(lo, hi))


def signed(lo, hi):
    return f32(rng.choice([-1, 1]) * logu(lo, hi))


def unit():
    return f32(rng.uniform(0.002, 0.998))


DRAWS = {
    "HypGeometric": lambda: (lambda M: [M, rng.randint(1, M - 1), rng.randint(1, M - 1)])(int(logu(4, 2**31 - 1))),
    "Weibull": lambda: [real(0.01, 100), real(0.3, 7.9) if rng.random() < 0.8 else real(8, 50)],
    "GenExtValue": lambda: [f32(-logu(0.13, 3) if rng.random() < 0.7 else rng.choice([-1, 1]) * logu(1e-3, 0.24)),
                            f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "Beta": lambda: [real(0.05, 50), real(0.05, 50)],
    "Bernoulli": lambda: [unit()],
    "Binom": lambda: [rng.randint(1, 5000), unit()],
    "ChiSquare": lambda: [rng.randint(1, 10**6)],
    "Erlang": lambda: [rng.randint(1, 50), real(0.01, 100)],
    "Exponent": lambda: [real(1e-3, 1e3)],
    "F": lambda: [rng.randint(1, 200), rng.randint(9, 200)],
    "Gamma": lambda: [real(0.01, 100), real(0.01, 100)],
    "GenPareto": lambda: [f32(rng.uniform(-3, 0.49)), f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "Geometric": lambda: [unit()],
    "Gumbel": lambda: [f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "InverseChiSquare": lambda: [rng.randint(9, 10**5)],
    "InverseGaussian": lambda: [real(0.01, 100), real(0.01, 100)],
    "Laplace": lambda: [f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "Logarithmic": lambda: [unit()],
    "Logistic": lambda: [f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "LogNormal": lambda: [f32(rng.uniform(-3, 3)), real(0.01, 3)],
    "LogWeibull": lambda: [f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "Maxwell": lambda: [real(0.01, 100)],
    "NegBinom": lambda: [real(1, 1000), unit()],
    "Normal": lambda: [f32(rng.uniform(-5, 5)), real(0.01, 100)],
    "Pareto": lambda: [real(1.01, 60), real(0.01, 100)],
    "Poisson": lambda: [real(0.01, 1000)],
    "Power": lambda: [real(0.01, 100), real(0.01, 100)],
    "Rayleigh": lambda: [real(0.01, 100)],
    "Student": lambda: [rng.randint(5, 10**6)],
    "Triangular": lambda: (lambda s: [s[0], s[2], s[1]])(sorted(f32(rng.uniform(-10, 10)) for _ in range(3))),
    "Uniform": lambda: sorted([f32(rng.uniform(-10, 10)) for _ in range(2)]),
    "UniformD": lambda: [rng.randint(2, 10**6)],
}

# Extremes: partial results that overflow, underflow to 0 or subnormals, or cancel.
EXTREMES = {
    "Beta": [[1e-30, 1e-30], [1e30, 1e30], [1e30, 1e-30], [3e25, 2.0], [1e-20, 5.0]],
    "Bernoulli": [[1e-30], [0.2113248654051871], [0.7886751345948129]],
    "Binom": [[2147483647, 1e-30], [3, 0.2113248654051871], [1000000, 0.5]],
    "Erlang": [[7, 1e-30], [3, 1e30], [2147483647, 1e20]],
    "Gamma": [[1e-30, 1e30], [1e30, 1e-30], [1e30, 1e30]],
    "GenPareto": [[-1e30, 0.0, 1e30], [0.4999, 0.0, 1.0], [-1e-30, 1.0, 1e-30]],
    "Geometric": [[1e-30], [0.99999994]],
    "Gumbel": [[0.0, 1e30], [1.0, 1e-30]],
    "InverseGaussian": [[1e30, 1e-30], [1e-30, 1e30], [1e20, 1.0]],
    # The last six: ln(1 - p) by the library's Ln is not the C library's log there (its
    # extended value clear of a rounding boundary of the double).
    "Logarithmic": [[1e-30], [1e-6], [0.99999994], [0.3664739429950714], [0.3322807848453522],
                    [0.21814009547233582], [0.5982152819633484], [0.3508255183696747], [0.4718270003795624]],
    "Logistic": [[1.0, 1e30], [-1.0, 1e-30]],
    "LogNormal": [[0.0, 1e-30], [0.0, 1e-3], [-50.0, 5.0], [30.0, 5.0]],
    "NegBinom": [[1e30, 1e-30], [1.0, 0.99999994]],
    "Pareto": [[1e30, 1e30], [4.0001, 1e-30], [1e20, 1.0]],
    "Power": [[1e30, 1e-30], [1e-30, 1e30], [1e20, 1e20]],
    "Rayleigh": [[1e30], [1e-30]],
    "Triangular": [[-1e30, 1e30, 3.0], [1.0, 1.0000001, 1.00000005], [0.0, 1e-30, 0.0]],
    "Uniform": [[-1e30, 1e30], [1.0, 1.0000001]],
    "UniformD": [[1], [2147483647], [94906267]],
    "InverseChiSquare": [[5], [7], [9], [2147483647]],
    "F": [[1, 9], [2147483647, 2147483647], [3, 2147483647], [2147483647, 9]],
    "Student": [[1], [2], [3], [5], [2147483647]],
    "ChiSquare": [[1], [2147483647]],
    "HypGeometric": [[2147483647, 2147483646, 2147483645], [2147483647, 1, 1], [10, 3, 4], [5, 5, 2]],
}

# Extremes beyond the single range (the single build leaves these rows to the double one).
WIDE = {
    "Beta": [[1e160, 0.5], [1e110, 3.0], [2.5, 1e120], [1e-200, 1e-200], [1e200, 1e-100], [4.292276354690093, 1.5287535316076919e+114],
             [2.0591510700673987e+142, 2.685713153090463], [1.4440425730842536e+117, 0.12388971515071638]],
    "Pareto": [[1e120, 1.0], [1e200, 1e-300]],
    "Weibull": [[1.3655114889725674e-107, 1.22702563664105]],
    "Triangular": [[-1e200, 1e200, 3.0], [-1e300, 1e300, 1e299], [1e-300, 3e-300, 2e-300]],
    "LogNormal": [[0.0, 1e-200], [-400.0, 20.0]],
    "Power": [[1e200, 1e-200], [1e-200, 1e200]],
    "GenPareto": [[-1e200, 0.0, 1e300], [-1e-300, 0.0, 1e-300]],
    "Gamma": [[1e200, 1e200], [1e-300, 1e-10]],
    "Erlang": [[3, 1e-200], [3, 1e200]],
    "InverseGaussian": [[1e200, 1e-200], [1e-200, 1e200]],
    "Gumbel": [[0.0, 1e160], [1.0, 1e-300]],
    "Logistic": [[0.0, 1e160]],
    "LogWeibull": [[0.0, 1e160]],
    "Rayleigh": [[1e160], [1e-300]],
    "Uniform": [[-1e200, 1e200]],
    "Logarithmic": [[1e-300], [1e-100]],
    "NegBinom": [[1e300, 1e-300]],
    "Geometric": [[1e-300]],
    "Bernoulli": [[1e-300]],
}

CONSTANT = {"Rayleigh": (2, 3), "Maxwell": (2, 3), "LogWeibull": (2,)}
# The raw moments of these laws cancel in their central ones by a factor that grows with the
# shape: their rows claim the written double only where it keeps its digits.
CANCELLING = ("Weibull", "GenExtValue")

# Points at which the written double is not the correctly rounded value: found by search.
SEARCH = 400


def num(v):
    return NAN if v is None else float(v)


def fmt(v):
    return repr(float(v))


def ulps(x, y):
    if x != x or y != y or math.isinf(x) or math.isinf(y):
        return math.inf
    return abs(x - y) / math.ulp(max(abs(y), 2.2250738585072014e-308))


def values(name, p):
    """The written and the exact moments at p, or None where a written step is Unsafe."""
    w, x = LAWS[name]
    try:
        wv = w(*p)
    except Unsafe:
        return None
    xv = [num(v) for v in x(*p)]
    xv = [xi if wi == wi else NAN for wi, xi in zip(wv, xv)]
    # The constant moments (the Rayleigh and Maxwell shapes, the log-Weibull skewness)
    # are the written doubles themselves; where their own cancellation takes digits,
    # the same at every parameter, the row makes no claim about them.
    for i in CONSTANT.get(name, range(4) if name in CANCELLING else ()):
        if ulps(wv[i], xv[i]) > 2:
            wv[i] = xv[i] = NAN
    return wv, xv


def row(name, p, wv, xv):
    return " ".join([name + "Stat"] + [str(v) if isinstance(v, int) else fmt(v) for v in p] +
                    [fmt(v) for v in wv] + [fmt(v) for v in xv])


# The laws whose written forms take the library's Exp or Power, with the moments that take
# them; for each such moment a few points where the written double lies within 2 units in
# the last place of the exact value and differs from the one the C library's exp or pow give.
CORE_FORMS = {"GenExtValue": (2,), "LogNormal": (0, 1, 2, 3), "Triangular": (2,), "Weibull": (0, 1, 2, 3)}
CORE_POINTS = 2
CORE_SEARCH = 40000


def core_rows():
    global rng, C_LIBRARY
    rows = []
    for name in sorted(CORE_FORMS):
        rng = random.Random(20261219)
        wanted = {i: CORE_POINTS for i in CORE_FORMS[name]}
        for _ in range(CORE_SEARCH):
            if not any(wanted.values()):
                break
            p = DRAWS[name]()
            got = values(name, p)
            if got is None:
                continue
            wv, xv = got
            C_LIBRARY = True
            try:
                cv = LAWS[name][0](*p)
            finally:
                C_LIBRARY = False
            hits = [i for i in wanted if wanted[i] and wv[i] == wv[i] and math.isfinite(wv[i]) and wv[i] != 0 and
                    abs(wv[i]) >= 2.2250738585072014e-308 and ulps(wv[i], xv[i]) <= 2 and cv[i] != wv[i]]
            if hits:
                for i in hits:
                    wanted[i] -= 1
                rows.append(row(name, p, wv, xv))
    return rows


def main():
    global C_LIBRARY
    rows = []
    for name in sorted(LAWS):
        w, x = LAWS[name]
        points = [DRAWS[name]() for _ in range(40 if name in CANCELLING else 12)]
        # A few more where the written double rounds away from the exact value.
        found = 0
        C_LIBRARY = True
        for _ in range(SEARCH):
            p = DRAWS[name]()
            try:
                w(*p)
            except Unsafe:
                continue
            if any(ulps(a, num(b)) >= 1 for a, b in zip(w(*p), x(*p)) if a == a and b is not None):
                points.append(p)
                found += 1
                if found == 6:
                    break
        C_LIBRARY = False
        points += [[f32(v) if isinstance(v, float) else v for v in p] for p in EXTREMES.get(name, [])]
        points += WIDE.get(name, [])
        for p in points:
            got = values(name, p)
            if got is not None:
                rows.append(row(name, p, *got))
    rows += core_rows()
    with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/moment_formulas.txt"), "w") as f:
        f.write("# written by tools/numeric/distributions/moment_formulas_reference.py: "
                "name parameters written(mean variance skewness kurtosis) exact(mean variance skewness kurtosis)\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Round trip of every inverse distribution function over the whole range of its arguments.

For random points (p log-uniform in [1e-12, 1 - 1e-12] on both tails, shape and scale
parameters log-uniform from 1e-3 to 1e8 of either sign where allowed, integer parameters up
to the largest 32-bit count) the quantile x is judged by the tails of the distribution at x,
each from a formula that keeps its own relative accuracy (scipy's incomplete beta and gamma
functions with exactly formed complements, mpmath for the closed forms):
    continuous: the smaller tail at x equals the smaller of p and 1 - p to 1e-8 relative
                (or to what the rounding of x allows, 4 eps times x·f(x)/tail);
    discrete:   x is the smallest count whose distribution function reaches p (less the
                eps of slack where the running sum allows it), judged on the smaller tail.

    /usr/bin/python3 tools/numeric/distributions/distributions_inverse_sweep.py --driver PROGRAM [--count N] [--seed S]
        runs PROGRAM (reads lines "<Function> <arguments...>", prints "<value> <microseconds>"
        or "EXC <message>") on N points per inverse and prints every point that fails.
    /usr/bin/python3 tools/numeric/distributions/distributions_inverse_sweep.py [--out FILE]
        writes tests/data/numeric/distributions/distributions_inverse_sweep.txt:
            <Function> <p> <parameters...> <quantile> <condition>
        the points in REGRESSION (where the library was wrong once) and PER_FUNCTION random
        points per inverse; <quantile> is found here by bisection on the tails above, and
        <condition> = x·f(x)/tail (continuous) or 0 (discrete, an exact count).

Run from the repository root; the committed table uses the defaults.
"""
import argparse
import math
import os
import subprocess
import sys
import warnings

import mpmath as mp
import numpy as np
from scipy import special, stats

warnings.filterwarnings("ignore")
mp.mp.dps = 30
EPS = 2.0 ** -52
TINY = 2.0 ** -1074  # the smallest subnormal
INT_MAX = 2 ** 31 - 1
PER_FUNCTION = 6

# Points where an inverse was wrong once: (function, p, parameters).
REGRESSION = [
    ("Cauchy", 0.9999999999807918, [16688.25398602368, 0.809293839979085]),
    ("Cauchy", 2.2262531065351178e-11, [197830.00130551597, 178286.96143637935]),
    ("Beta", 1.4513731619890104e-07, [0.005499759793057675, 10.836244412913137]),
    ("Beta", 0.9, [0.01, 0.02]),
    ("Beta", 1 - 1e-6, [0.5, 0.5]),
    ("Beta", 0.48313098983160724, [3944710.5940211043, 45600493.99329932]),
    ("Student", 0.25, [100000000]),
    ("F", 0.02, [1, 100000]),
    ("F", 2.3161533884570352e-10, [2013889277, 6]),
    ("Gamma", 0.9133758544921875, [287713.625, 1.0]),
    ("ChiSquare", 0.02, [1000000]),
    ("ChiSquare", 2.6703446873400936e-12, [235813837]),
    ("Gamma", 1e-12, [0.02, 1.0]),
    # quantiles among the subnormal numbers
    ("ChiSquare", 9.04e-162, [1]),
    ("ChiSquare", 7.933774237972374e-162, [1]),
    ("Gamma", 0.3446150868345379, [0.0014393855141607735, 1.0]),
    ("Beta", 0.4855893327472627, [0.0010138187851205268, 51057908.70332872]),
    ("Beta", 1.8644325041634768e-137, [0.43853097011748293, 17623915.5115555]),
    ("Beta", 0.44738216731152886, [0.0011374007210687162, 8789.248717785607]),
    # far tails of shapes near 1e9, steeper than the rounding of ln x
    ("ChiSquare", 1.2537155636485716e-206, [1795450330]),
    ("Erlang", 2.4809968734443094e-163, [1257224641, 6109549.432342487]),
    ("InverseChiSquare", 3.719682878217848e-211, [2030086709]),
]


def logu(r, lo, hi):
    return float(math.exp(r.uniform(math.log(lo), math.log(hi))))


def logi(r, lo, hi):
    return int(min(hi, max(lo, round(logu(r, lo, hi)))))


def signed(r, lo, hi):
    return logu(r, lo, hi) * (1 if r.uniform() < 0.5 else -1)


def shape(r):
    return logu(r, 1e-3, 1e8)


def count(r):
    return logi(r, 1, INT_MAX)


def prob(r):
    """A probability on either tail, log-uniform down to 1e-12, or an ordinary one."""
    u = r.uniform()
    if u < 0.4:
        return logu(r, 1e-12, 0.5)
    if u < 0.8:
        return 1 - logu(r, 1e-12, 0.5)
    return float(r.uniform(0.01, 0.99))


def mpf(v):
    return mp.mpf(float(v))


# ---- tails (lower, upper) at x, each to its own relative accuracy ----

def log_integral(logf, x, toward, scale):
    """ln of the integral of exp(logf) from x to toward (a finite end or +-inf), by
    tanh-sinh quadrature over segments that widen away from x; logf has its peak on the
    far side of x or at x, so the segments are dropped once they add nothing."""
    x = mp.mpf(x)
    sign = 1 if toward > x else -1
    slope = abs(mp.diff(logf, x)) if x != 0 else mp.inf
    width = min(mp.mpf(scale), 1 / slope if slope > 0 else mp.inf)
    peak = logf(x)
    total, a = mp.mpf(0), x
    for _ in range(400):
        b = a + sign * width
        if (b - toward) * sign >= 0:
            b = mp.mpf(toward)
        part = mp.quad(lambda t: mp.exp(logf(t) - peak), [a, b])
        total += abs(part)
        if b == toward or abs(part) < total * mp.mpf(10) ** -25:
            break
        a, width = b, width * 2
    return peak + mp.log(total)


def beta_tails(x, a, b, y=None):
    """I_x(a, b) and its complement; y = 1 - x when it is known more exactly than 1 - x.
    Shapes above 1e4 are integrated in mpmath (scipy loses digits there)."""
    if y is None:
        y = 1 - x if x >= 0.5 else None
    if max(a, b) > 1e4:
        a_, b_ = mpf(a), mpf(b)
        lnb = mp.loggamma(a_) + mp.loggamma(b_) - mp.loggamma(a_ + b_)
        # The series of mpmath where it converges (x or 1 - x small), at 30 digits, so that
        # the complement keeps its own; else the integral of the density.
        def series(v, w, a, b):
            # I_v(a, b) = v^a·w^b/(a·B(a, b))·2F1(a + b, 1; a + 1; v), w = 1 − v: positive
            # terms, converging fast below the mean.
            return mp.exp(a * mp.log(v) + b * mp.log(w) - lnb) / a * mp.hyp2f1(a + b, 1, a + 1, v, maxterms=20000)
        # With both ends given, the larger share is formed from the smaller, which keeps
        # its digits (a rounded share near 1 costs its power b·eps).
        if y is None:
            x_, y_ = mpf(x), 1 - mpf(x)
        elif x <= y:
            x_ = mpf(x); y_ = 1 - x_
        else:
            y_ = mpf(y); x_ = 1 - y_
        try:
            if x_ <= a_ / (a_ + b_):
                lo = series(x_, y_, a_, b_)
                return float(lo), float(1 - lo)
            up = series(y_, x_, b_, a_)
            return float(1 - up), float(up)
        except mp.libmp.NoConvergence:
            pass
        sd = mp.sqrt(a_ * b_ / ((a_ + b_) ** 2 * (a_ + b_ + 1)))
        # Integrate in the variable of the nearer end, t or 1 - t.
        if x <= 0.5:
            logf = lambda t: (a_ - 1) * mp.log(t) + (b_ - 1) * mp.log1p(-t) - lnb
            lo = mp.exp(log_integral(logf, x, 0, sd))
            up = mp.exp(log_integral(logf, x, 1, sd))
        else:
            yy = mpf(y) if y is not None else 1 - mpf(x)
            logf = lambda t: (b_ - 1) * mp.log(t) + (a_ - 1) * mp.log1p(-t) - lnb
            up = mp.exp(log_integral(logf, yy, 0, sd))
            lo = mp.exp(log_integral(logf, yy, 1, sd))
        s = lo + up
        return float(lo / s), float(up / s)
    if x < 2.0 ** -1022:  # a subnormal x: mpmath at the exact point
        lo = mp.betainc(mpf(a), mpf(b), 0, mp.mpf(x), regularized=True)
        return float(lo), float(1 - lo)
    lower = special.betainc(a, b, x)
    upper = special.betainc(b, a, y) if y is not None else 1 - lower
    if y is None and lower > 0.5:
        lower = 1 - upper
    return float(lower), float(upper)


def gamma_tails(a, x):
    """P(a, x) and Q(a, x); shapes above 1e4 integrated in mpmath (scipy loses digits), and
    so is a subnormal x (or half of one, see half())."""
    if x < 2.0 ** -1022:
        lo = mp.gammainc(mpf(a), 0, mp.mpf(x), regularized=True)
        return float(lo), float(1 - lo)
    if a > 1e4:
        a_ = mpf(a)
        try:
            if x < a:
                # P(a, x) = x^a·e^(−x)/Gamma(a + 1)·1F1(1; a + 1; x), positive terms.
                lo = mp.exp(a_ * mp.log(x) - x - mp.loggamma(a_ + 1)) * mp.hyp1f1(1, a_ + 1, x, maxterms=20000)
                return float(lo), float(1 - lo)
        except mp.libmp.NoConvergence:
            pass
        logf = lambda t: (a_ - 1) * mp.log(t) - t - mp.loggamma(a_)
        lo = mp.exp(log_integral(logf, x, 0, mp.sqrt(a_)))
        up = mp.exp(log_integral(logf, x, mp.inf, mp.sqrt(a_)))
        s = lo + up
        return float(lo / s), float(up / s)
    return float(special.gammainc(a, x)), float(special.gammaincc(a, x))


def half(x):
    """x/2, exact also where halving a subnormal double would round."""
    return x / 2 if abs(x) >= 2.0 ** -1021 else mp.mpf(x) / 2


def normal_tails(z):
    return float(mp.ncdf(z)), float(mp.ncdf(-z))


def closed(lower):
    """Tails from an mpmath formula of the lower tail."""
    def tails(*v):
        lo = lower(*[mpf(t) for t in v])
        return float(lo), float(1 - lo)
    return tails


def student_tails(x, nu):
    if x == 0:
        return 0.5, 0.5
    x2 = mpf(x) ** 2
    whole = beta_tails(float(nu / (nu + x2)), nu / 2, 0.5, float(x2 / (nu + x2)))[0]
    half = whole / 2
    return (half, 1 - half) if x < 0 else (1 - half, half)


def f_tails(x, n1, n2):
    d = n1 * mpf(x) + n2
    return beta_tails(float(n1 * mpf(x) / d), n1 / 2, n2 / 2, float(n2 / d))


def inverse_gaussian_tails(x, mu, lam):
    x, mu, lam = mpf(x), mpf(mu), mpf(lam)
    with mp.workdps(80):
        q = mp.sqrt(lam / x)
        second = mp.exp(2 * lam / mu) * mp.ncdf(-q * (x / mu + 1))
        return float(mp.ncdf(q * (x / mu - 1)) + second), float(mp.ncdf(-q * (x / mu - 1)) - second)


def genextvalue_lower(x, k, mu, s):
    h = (x - mu) / s
    if k != 0 and 1 + k * h <= 0:
        return mp.mpf(0 if k > 0 else 1)  # beyond the end of the support
    if k == 0:
        return mp.exp(-mp.exp(-h))
    return mp.exp(-mp.exp(-mp.log1p(k * h) / k))


def genpareto_lower(x, k, mu, s):
    f = (x - mu) / s
    if f <= 0:
        return mp.mpf(0)
    if k < 0 and 1 + k * f <= 0:
        return mp.mpf(1)
    return -mp.expm1(-f) if k == 0 else -mp.expm1(-mp.log1p(k * f) / k)


def triangular_lower(x, a, b, c):
    return (x - a) ** 2 / ((b - a) * (c - a)) if x <= c else 1 - (b - x) ** 2 / ((b - a) * (b - c))


def gumbel_lower(x, mu, beta, minimum):
    z = (x - mu) / beta
    return -mp.expm1(-mp.exp(z)) if minimum else mp.exp(-mp.exp(-z))


def with_support(tails, lo, hi):
    """Tails that answer 0 and 1 outside [lo(params), hi(params)]."""
    def wrapped(x, *v):
        if x <= lo(*v):
            return 0.0, 1.0
        if x >= hi(*v):
            return 1.0, 0.0
        return tails(x, *v)
    return wrapped


def laplace_tails(x, m, b):
    x, m, b = mpf(x), mpf(m), mpf(b)
    e = mp.exp(-abs(x - m) / b) / 2
    return (float(e), float(1 - e)) if x < m else (float(1 - e), float(e))


def logistic_tails(x, m, b):
    z = (mpf(x) - m) / b
    return float(1 / (1 + mp.exp(-z))), float(1 / (1 + mp.exp(z)))


def sb_tails(x, g, d, lam, xi):
    u = (mpf(x) - xi) / lam
    if u <= 0:
        return 0.0, 1.0
    if u >= 1:
        return 1.0, 0.0
    return normal_tails(g + d * mp.log(u / (1 - u)))


def cauchy_tails(x, m, b):
    t = mp.atan((mpf(x) - m) / b) / mp.pi
    return float(mp.mpf(1) / 2 + t), float(mp.mpf(1) / 2 - t)


def pos(tails):
    """Tails of a distribution on x > 0."""
    return lambda x, *v: (0.0, 1.0) if x <= 0 else tails(x, *v)


# name -> (parameter drawer, tails(x, *params), integer parameter positions)
CONTINUOUS = {
    "Beta": (lambda r: [shape(r), shape(r)],
             with_support(lambda x, a, b: beta_tails(x, a, b), lambda a, b: 0, lambda a, b: 1), ()),
    "Cauchy": (lambda r: [signed(r, 1e-3, 1e8), shape(r)], cauchy_tails, ()),
    "ChiSquare": (lambda r: [count(r)], pos(lambda x, nu: gamma_tails(nu / 2, half(x))), (0,)),
    "Erlang": (lambda r: [count(r), shape(r)], pos(lambda x, k, lam: gamma_tails(k, float(mpf(x) * lam))), (0,)),
    "Exp": (lambda r: [shape(r)], pos(closed(lambda x, mu: -mp.expm1(-x / mu))), ()),
    "FatigueLife": (lambda r: [signed(r, 1e-3, 1e8), shape(r), shape(r)],
                    lambda x, mu, g, b: (0.0, 1.0) if x <= mu else normal_tails(
                        (mp.sqrt((mpf(x) - mu) / b) - mp.sqrt(b / (mpf(x) - mu))) / g), ()),
    "F": (lambda r: [count(r), count(r)], pos(f_tails), (0, 1)),
    "Gamma": (lambda r: [shape(r), shape(r)], pos(lambda x, a, b: gamma_tails(a, float(mpf(x) / b))), ()),
    "GenExtValue": (lambda r: [signed(r, 1e-3, 10), signed(r, 1e-3, 1e8), shape(r)],
                    closed(genextvalue_lower), ()),
    "GenPareto": (lambda r: [signed(r, 1e-3, 10), signed(r, 1e-3, 1e8), shape(r)], closed(genpareto_lower), ()),
    "Gumbel": (lambda r: [signed(r, 1e-3, 1e8), shape(r), int(r.uniform() < 0.5)], closed(gumbel_lower), (2,)),
    "InverseChiSquare": (lambda r: [count(r)],
                         pos(lambda x, nu: tuple(reversed(gamma_tails(nu / 2, float(1 / (2 * mpf(x))))))), (0,)),
    "InverseGaussian": (lambda r: [shape(r), shape(r)], pos(inverse_gaussian_tails), ()),
    "JohnsonSB": (lambda r: [signed(r, 1e-3, 10), logu(r, 1e-2, 1e2), shape(r), signed(r, 1e-3, 1e8)],
                  sb_tails, ()),
    "JohnsonUB": (lambda r: [signed(r, 1e-3, 10), logu(r, 1e-2, 1e2), shape(r), signed(r, 1e-3, 1e8)],
                  lambda x, g, d, lam, xi: normal_tails(g + d * mp.asinh((mpf(x) - xi) / lam)), ()),
    "Laplace": (lambda r: [signed(r, 1e-3, 1e8), shape(r)], laplace_tails, ()),
    "Logistic": (lambda r: [signed(r, 1e-3, 1e8), shape(r)], logistic_tails, ()),
    "LogNormal": (lambda r: [signed(r, 1e-3, 1e2), logu(r, 1e-3, 1e2)],
                  pos(lambda x, mu, s: normal_tails((mp.log(mpf(x)) - mu) / s)), ()),
    "LogWeibull": (lambda r: [signed(r, 1e-3, 1e8), shape(r)],
                   closed(lambda x, a, b: mp.exp(-mp.exp((a - x) / b))), ()),
    "Maxwell": (lambda r: [shape(r)], pos(lambda x, a: gamma_tails(1.5, float((mpf(x) / a) ** 2 / 2))), ()),
    "Normal": (lambda r: [signed(r, 1e-3, 1e8), shape(r)], lambda x, m, s: normal_tails((mpf(x) - m) / s), ()),
    "Pareto": (lambda r: [shape(r), shape(r)],
               lambda x, a, b: (0.0, 1.0) if x <= b else (float(-mp.expm1(a * mp.log(b / mpf(x)))),
                                                          float((b / mpf(x)) ** a)), ()),
    "Power": (lambda r: [shape(r), shape(r)],
              lambda x, al, be: (0.0, 1.0) if x <= 0 else (1.0, 0.0) if x * be >= 1 else (
                  float((be * mpf(x)) ** al), float(-mp.expm1(al * mp.log(be * mpf(x))))), ()),
    "Rayleigh": (lambda r: [shape(r)], pos(closed(lambda x, b: -mp.expm1(-(x / b) ** 2 / 2))), ()),
    "Student": (lambda r: [count(r)], student_tails, (0,)),
    "Triangular": (lambda r: (lambda a, w, c: [a, a + w, a + c * w])(signed(r, 1e-3, 1e8), shape(r), r.uniform()),
                   lambda x, a, b, c: (0.0, 1.0) if x <= a else (1.0, 0.0) if x >= b else
                   closed(triangular_lower)(x, a, b, c), ()),
    "Weibull": (lambda r: [shape(r), logu(r, 1e-3, 1e3)],
                pos(closed(lambda x, a, b: -mp.expm1(-a * x ** b))), ()),
}


def lower_sum(terms):
    return lambda k, *v: float(mp.fsum(terms(i, *v) for i in range(0, int(k) + 1)))


def binom_tails(k, n, p):
    if k < 0:
        return 0.0, 1.0
    if k >= n:
        return 1.0, 0.0
    return float(special.betainc(n - k, k + 1, 1 - p)) if p > 0.5 else float(1 - special.betainc(k + 1, n - k, p)), \
        float(special.betainc(k + 1, n - k, p))


def poisson_tails(k, lam):
    if k < 0:
        return 0.0, 1.0
    return float(special.gammaincc(k + 1, lam)), float(special.gammainc(k + 1, lam))


def negbinom_tails(k, R, P):
    if k < 0:
        return 0.0, 1.0
    return float(special.betainc(R, k + 1, P)), float(special.betainc(k + 1, R, 1 - P))


def hypgeometric_tails(k, M, K, N):
    d = stats.hypergeom(M, K, N)
    return float(d.cdf(k)), float(d.sf(k))


def geometric_tails(k, p):
    if k < 0:
        return 0.0, 1.0
    up = mp.exp((k + 1) * mp.log1p(-mpf(p)))
    return float(1 - up), float(up)


def logarithmic_tails(k, p):
    if k < 1:
        return 0.0, 1.0
    p = mpf(p)
    # The mass above k: −Σ_{i>k} p^i/i / ln(1 − p) = −p^(k+1)·Φ(p, 1, k + 1)/ln(1 − p).
    above = p ** (int(k) + 1) * mp.lerchphi(p, 1, int(k) + 1)
    up = -above / mp.log1p(-p)
    return float(1 - up), float(up)


def zipf_tails(k, s, N):
    if k < 1:
        return 0.0, 1.0
    if k >= N:
        return 1.0, 0.0
    total = mp.zeta(s, 1) - mp.zeta(s, N + 1) if s != 1 else mp.harmonic(N)
    above = mp.zeta(s, k + 1) - mp.zeta(s, N + 1) if s != 1 else mp.harmonic(N) - mp.harmonic(k)
    return float(1 - above / total), float(above / total)


# name -> (parameter drawer, tails(k, *params), slack of the running sum, integer positions)
DISCRETE = {
    "Binom": (lambda r: [logi(r, 1, 1e7), logu(r, 1e-8, 1 - 1e-8)], binom_tails, 0, (0,)),
    "Geometric": (lambda r: [logu(r, 1e-8, 1 - 1e-8)], geometric_tails, 0, ()),
    "HypGeometric": (lambda r: (lambda M, f1, f2: [M, max(1, int(f1 * M)), max(1, int(f2 * M))])(
        logi(r, 2, 1e7), r.uniform(), r.uniform()), hypgeometric_tails, EPS, (0, 1, 2)),
    "Logarithmic": (lambda r: [1 - logu(r, 1e-6, 0.999)], logarithmic_tails, EPS, ()),
    # Means up to 1e7 counts: beyond, the running sum walks for seconds to minutes and
    # its rounding moves the count (left as it is, see the closing note).
    "NegBinom": (lambda r: [logu(r, 1, 1e4), logu(r, 1e-3, 1 - 1e-6)], negbinom_tails, EPS, ()),
    "Poisson": (lambda r: [shape(r)], poisson_tails, 0, ()),
    "UniformD": (lambda r: [count(r)], lambda k, N: (float(mpf(max(0, min(k, N))) / N),
                                                   float(1 - mpf(max(0, min(k, N))) / N)), 0, (0,)),
    "Zipf": (lambda r: [logu(r, 1e-2, 10), logi(r, 1, 1e6)], zipf_tails, EPS, (1,)),
}

# The bisections of these two answer NaN where the quantile lies outside their bracket.
BRACKET = {"InverseGaussian": (1.4901161194e-8, 1e8), "InverseChiSquare": (EPS, 1e6)}


def outside_bracket(name, p, params):
    if name not in BRACKET:
        return False
    lo, hi = BRACKET[name]
    tails = CONTINUOUS[name][1]
    return not (tails(lo, *params)[0] <= p <= tails(hi, *params)[0])


def fmt(v):
    return str(int(v)) if isinstance(v, (int, np.integer)) else repr(float(v))


def smaller_tail(name, p, x, params):
    lo, up = CONTINUOUS[name][1](x, *params)
    return lo if p <= 0.5 else up


def continuous_miss(name, p, params, x):
    """Relative miss of the smaller tail at x, and the condition of that tail: how far a
    relative change of eps in x or in any real parameter moves it (in units of eps)."""
    target = p if p <= 0.5 else 1 - p
    got = smaller_tail(name, p, x, params)
    miss = abs(got / target - 1)
    if miss <= 1e-8:
        return miss, 0.0
    # x is as good as a double can be when the target lies between the tails at its
    # neighbours (also where the quantile rounds onto an end of the support or beyond).
    near = [smaller_tail(name, p, float(np.nextafter(x, d)), params) for d in (-np.inf, np.inf)]
    if min(near) <= target <= max(near) or (not math.isfinite(x) and near[0 if x > 0 else 1] >= target):
        return 0.0, 0.0
    ints = CONTINUOUS[name][2]
    cond = 0.0
    for i, v in enumerate([x] + list(params)):
        if (i > 0 and i - 1 in ints) or v == 0 or not math.isfinite(v):
            continue
        for h in (1e-13, -1e-13, 1e-9, -1e-9):
            args = [x] + list(params)
            args[i] = v * (1 + h)
            moved = smaller_tail(name, p, args[0], args[1:])
            cond = max(cond, abs(moved - got) / max(got, target) / abs(h))
    return miss, cond


def discrete_ok(name, p, params, k):
    tails, slack = DISCRETE[name][1], DISCRETE[name][2]
    if not math.isfinite(k) or k != math.floor(k):
        return False, "not a count"
    lo, up = tails(k, *params)
    plo, pup = tails(k - 1, *params)
    goal = p - slack
    tol = 1e-8
    if p <= 0.5:
        reaches = lo >= goal * (1 - tol)
        first = not (plo >= goal * (1 + tol)) or k == first_count(name, params)
    else:
        q = 1 - p + slack
        reaches = up <= q * (1 + tol)
        first = not (pup <= q * (1 - tol)) or k == first_count(name, params)
    return reaches and first, f"CDF(k)={lo:.6g} up(k)={up:.6g} up(k-1)={pup:.6g}"


def first_count(name, params):
    return 1 if name in ("Logarithmic", "UniformD", "Zipf") else 0


class Driver:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def __call__(self, name, args):
        self.proc.stdin.write(name + " " + " ".join(fmt(a) for a in args) + "\n")
        out = self.proc.stdout.readline().split()
        if out[0] == "EXC":
            return " ".join(out[1:]), 0.0
        return float(out[0]), float(out[1])


def draw(r, drawer, ints):
    params = drawer(r)
    return [int(v) if i in ints else v for i, v in enumerate(params)]


def probe(driver, n, seed, only):
    r = np.random.default_rng(seed)
    bad = 0
    for name, (drawer, tails, ints) in CONTINUOUS.items():
        if only and name not in only:
            continue
        worst = 0.0
        for _ in range(n):
            p, params = prob(r), draw(r, drawer, ints)
            x, us = driver(name + "CDFInv", [p] + params)
            if isinstance(x, str) or math.isnan(x):
                if not isinstance(x, str) and outside_bracket(name, p, params):
                    continue
                print(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} -> {x}")
                bad += 1
                continue
            try:
                miss, moved = continuous_miss(name, p, params, x)
            except Exception as e:  # the oracle itself failed
                print(f"  oracle failed at {name} {p} {params}: {e}")
                continue
            worst = max(worst, miss)
            if miss > max(1e-8, 8 * EPS * moved) or us > 2e5:
                print(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} -> {x!r} miss {miss:.3g} "
                      f"cond {moved:.3g} {us:.0f}us")
                bad += 1
        print(f"# {name}: worst miss {worst:.3g}", file=sys.stderr)
    for name, (drawer, tails, slack, ints) in DISCRETE.items():
        if only and name not in only:
            continue
        for _ in range(n):
            p, params = prob(r), draw(r, drawer, ints)
            k, us = driver(name + "CDFInv", [p] + params)
            if isinstance(k, str):
                print(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} -> {k}")
                bad += 1
                continue
            try:
                ok, why = discrete_ok(name, p, params, k)
            except Exception as e:
                print(f"  oracle failed at {name} {p} {params}: {e}")
                continue
            if not ok or us > 2e5:
                print(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} -> {k!r} {why} {us:.0f}us")
                bad += 1
        print(f"# {name}: done", file=sys.stderr)
    print(f"# {bad} failures", file=sys.stderr)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--out", default="tests/data/numeric/distributions/distributions_inverse_sweep.txt")
    a = ap.parse_args()
    if a.driver:
        probe(Driver(a.driver), a.count, a.seed, a.only)
        return
    write_table(a.out, a.seed, a.only)


def reference_quantile(name, p, params):
    """The quantile by the Illinois method on the logarithm of the smaller tail, from a
    bracket around scipy's (or a rough) first guess; returns (x, condition) or None."""
    target = p if p <= 0.5 else 1 - p

    def miss(x):
        t = smaller_tail(name, p, x, params)
        if t <= 0:
            return -800.0 if p <= 0.5 else 800.0
        return math.log(t / target) * (1 if p <= 0.5 else -1)  # rises with x

    try:
        guess = REFERENCE_GUESS[name](p, *params)
    except (OverflowError, ValueError, ZeroDivisionError):
        return None
    if guess == 0 or (guess == 1 and name == "Beta") or math.isinf(guess):
        # A quantile that rounds onto an end of the support (or beyond the doubles):
        # exact when the tails at the neighbouring double still hold the target.
        if continuous_miss(name, p, params, guess)[0] == 0:
            return guess, 0.0
        if guess != 0:
            return None
        guess = TINY  # a subnormal quantile that scipy's guess lost: the bracket widens from it
    if not math.isfinite(guess):
        return None
    step = max(1e-7 * abs(guess), TINY)
    lo, hi = guess - step, guess + step
    flo, fhi = miss(lo), miss(hi)
    for _ in range(200):
        if flo <= 0 <= fhi:
            break
        if flo > 0:
            lo, step = lo - step, step * 2
            if POSITIVE.get(name) and lo <= 0:
                lo = guess * 1e-300 if guess > 0 else lo
            flo = miss(lo)
        else:
            hi, step = hi + step, step * 2
            fhi = miss(hi)
    else:
        return None
    side = 0
    for _ in range(300):
        x = (lo * fhi - hi * flo) / (fhi - flo) if fhi != flo else (lo + hi) / 2
        if not (lo < x < hi):
            x = (lo + hi) / 2
        fx = miss(x)
        if fx > 0:
            hi, fhi = x, fx
            if side == 1:
                flo /= 2
            side = 1
        else:
            lo, flo = x, fx
            if side == -1:
                fhi /= 2
            side = -1
        if hi - lo <= 2 * EPS * max(abs(lo), abs(hi)):
            break
    if 0 <= lo and hi < 2.0 ** -1022:
        # Among the subnormals: bisection on their grid, then the nearer of two neighbours.
        k, m = round(lo / TINY), round(hi / TINY)
        while m - k > 1:
            j = (k + m) // 2
            k, m = (k, j) if miss(j * TINY) > 0 else (j, m)
        x = min(k * TINY, m * TINY, key=lambda v: abs(miss(v)))
    else:
        x = lo if abs(flo) < abs(fhi) else hi
    h = max(abs(x) * 1e-9, TINY)
    change = abs(miss(x + h) - miss(x - h)) / 2
    # Among the subnormals x moves in steps of TINY, more than eps relative: the condition
    # is then the tail's change over one such step (in units of eps).
    return x, max(change * (abs(x) / h), change * (TINY / h) / EPS)


POSITIVE = {n: True for n in ("Beta", "ChiSquare", "Erlang", "Exp", "F", "Gamma", "InverseChiSquare",
                              "InverseGaussian", "LogNormal", "Maxwell", "Power", "Rayleigh", "Weibull")}


def scipy_ppf(make):
    def guess(p, *v):
        d = make(*v)
        return float(d.isf(1 - p) if p > 0.5 else d.ppf(p))
    return guess


REFERENCE_GUESS = {
    "Beta": scipy_ppf(lambda a, b: stats.beta(a, b)),
    "Cauchy": scipy_ppf(lambda m, b: stats.cauchy(loc=m, scale=b)),
    "ChiSquare": scipy_ppf(lambda nu: stats.chi2(nu)),
    "Erlang": scipy_ppf(lambda k, lam: stats.gamma(k, scale=1 / lam)),
    "Exp": scipy_ppf(lambda mu: stats.expon(scale=mu)),
    "F": scipy_ppf(lambda n1, n2: stats.f(n1, n2)),
    "FatigueLife": scipy_ppf(lambda mu, g, b: stats.fatiguelife(g, loc=mu, scale=b)),
    "Gamma": scipy_ppf(lambda a, b: stats.gamma(a, scale=b)),
    "GenExtValue": scipy_ppf(lambda k, mu, s: stats.genextreme(-k, loc=mu, scale=s)),
    "GenPareto": scipy_ppf(lambda k, mu, s: stats.genpareto(k, loc=mu, scale=s)),
    "Gumbel": scipy_ppf(lambda mu, b, mn: (stats.gumbel_l if mn else stats.gumbel_r)(loc=mu, scale=b)),
    "InverseChiSquare": scipy_ppf(lambda nu: stats.invgamma(nu / 2, scale=0.5)),
    "InverseGaussian": scipy_ppf(lambda mu, lam: stats.invgauss(mu / lam, scale=lam)),
    "JohnsonSB": scipy_ppf(lambda g, d, lam, xi: stats.johnsonsb(g, d, loc=xi, scale=lam)),
    "JohnsonUB": scipy_ppf(lambda g, d, lam, xi: stats.johnsonsu(g, d, loc=xi, scale=lam)),
    "Laplace": scipy_ppf(lambda m, b: stats.laplace(loc=m, scale=b)),
    "Logistic": scipy_ppf(lambda m, b: stats.logistic(loc=m, scale=b)),
    "LogNormal": scipy_ppf(lambda mu, s: stats.lognorm(s, scale=math.exp(mu))),
    "LogWeibull": scipy_ppf(lambda a, b: stats.gumbel_r(loc=a, scale=b)),
    "Maxwell": scipy_ppf(lambda a: stats.maxwell(scale=a)),
    "Normal": scipy_ppf(lambda m, s: stats.norm(loc=m, scale=s)),
    "Pareto": scipy_ppf(lambda a, b: stats.pareto(a, scale=b)),
    "Power": scipy_ppf(lambda al, be: stats.powerlaw(al, scale=1 / be)),
    "Rayleigh": scipy_ppf(lambda b: stats.rayleigh(scale=b)),
    "Student": scipy_ppf(lambda nu: stats.t(nu)),
    "Triangular": scipy_ppf(lambda a, b, c: stats.triang((c - a) / (b - a), loc=a, scale=b - a)),
    "Weibull": scipy_ppf(lambda a, b: stats.weibull_min(b, scale=a ** (-1 / b))),
}

DISCRETE_GUESS = {
    "Binom": lambda p, n, q: stats.binom(n, q).ppf(p),
    "Geometric": lambda p, q: stats.geom(q, loc=-1).ppf(p),
    "HypGeometric": lambda p, M, K, N: stats.hypergeom(M, K, N).ppf(p),

    "NegBinom": lambda p, R, P: stats.nbinom(R, P).ppf(p),
    "Poisson": lambda p, lam: stats.poisson(lam).ppf(p),
    "UniformD": lambda p, N: math.ceil(p * N),
}


def search_count(name, p, params):
    """The first count that reaches p, by doubling and halving on the oracle's tails (for
    the families whose scipy inverse walks the support)."""
    tails, slack = DISCRETE[name][1], DISCRETE[name][2]

    def reaches(k):
        lo, up = tails(k, *params)
        return lo >= p - slack if p <= 0.5 else up <= 1 - p + slack
    lo, hi = first_count(name, params), first_count(name, params)
    while not reaches(hi):
        lo, hi = hi, 2 * hi + 1
        if hi > 2 ** 62:
            return float("inf")
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if reaches(mid):
            hi = mid
        else:
            lo = mid
    return hi if not reaches(lo) else lo


def reference_count(name, p, params):
    """The smallest count that reaches p (less the slack), stepping from scipy's guess; None
    where the answer sits within 1e-6 of a step (either count would be right)."""
    tails, slack = DISCRETE[name][1], DISCRETE[name][2]
    try:
        k = DISCRETE_GUESS[name](p, *params) if name in DISCRETE_GUESS else search_count(name, p, params)
    except (OverflowError, ValueError, ZeroDivisionError):
        return None
    if not math.isfinite(k):
        return None
    k = max(float(k), first_count(name, params))

    def reaches(k):
        lo, up = tails(k, *params)
        return lo >= p - slack if p <= 0.5 else up <= 1 - p + slack
    for _ in range(100):
        if not reaches(k):
            k += 1
        elif k > first_count(name, params) and reaches(k - 1):
            k -= 1
        else:
            break
    else:
        return None
    for j in (k - 1, k):
        lo, up = tails(j, *params)
        t, target = (lo, p) if p <= 0.5 else (up, 1 - p)
        if abs(t / target - 1) < 1e-6:
            return None
    return k


def write_table(out, seed, only=None):
    """With `only`, appends the random rows of those families to an existing table."""
    r = np.random.default_rng(seed)
    rows = []

    def add(name, p, params):
        if name in CONTINUOUS:
            ref = reference_quantile(name, p, params)
            if ref is None or outside_bracket(name, p, params):
                return False
            rows.append(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} {ref[0]!r} {ref[1]:.3g}")
        else:
            k = reference_count(name, p, params)
            if k is None:
                return False
            rows.append(f"{name}CDFInv {fmt(p)} {' '.join(map(fmt, params))} {fmt(k)} 0")
        return True
    for name, p, params in ([] if only else REGRESSION):
        if not add(name, p, params):
            print(f"# regression point without a reference: {name} {p} {params}", file=sys.stderr)
    for name, entry in list(CONTINUOUS.items()) + list(DISCRETE.items()):
        drawer, ints = entry[0], entry[-1]
        if only and name not in only:
            continue
        made = 0
        for _ in range(10 * PER_FUNCTION):
            if made == PER_FUNCTION:
                break
            p, params = prob(r), draw(r, drawer, ints)
            made += add(name, p, params)
        print(f"# {name}: {made}", file=sys.stderr)
    if only:
        with open(out, "a") as f:
            f.write("\n".join(rows) + "\n")
        return
    with open(out, "w") as f:
        f.write("# <Function> <p> <parameters...> <quantile> <condition: x·f(x)/tail, 0 for a count>\n")
        f.write("# made by tools/numeric/distributions/distributions_inverse_sweep.py\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

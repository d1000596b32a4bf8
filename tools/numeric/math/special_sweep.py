#!/usr/bin/python3
"""Random sweep of the scalar special functions over the whole range of their arguments.

Writes tests/data/numeric/math/special_sweep.txt: one case per line,
    <function> <argument> ... <expected value(s)>
Arguments are drawn log-uniformly over many decades, with both signs where the
function is defined there, close to poles, zeros and branch points, and with large
parameters. The oracle is mpmath at 40 digits (and exact integers for Binomial).

Every argument is rounded to single precision, so that both builds evaluate the
functions at exactly the tabled points; a function name ending in "@d" marks a row
whose arguments need double precision (the single build skips it). Complex
arguments and results are written as two numbers (real part, imaginary part).

    /usr/bin/python3 tools/numeric/math/special_sweep.py             # the committed table
    /usr/bin/python3 tools/numeric/math/special_sweep.py --hunt N    # N random rows per function

The committed table holds a spread of random points per function plus the points
where the sweep once found the library wrong (HARD_POINTS below).
Run from the repository root.
"""
import math
import os
import random
import sys

import mpmath as mp
import numpy as np

mp.mp.dps = 40


def f32(v):
    return float(np.float32(v))


def fmt(v):
    v = float(v)
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    return repr(v)


def logu(lo, hi):
    """log-uniform on [lo, hi], lo > 0."""
    return math.exp(random.uniform(math.log(lo), math.log(hi)))


def sign():
    return random.choice((-1.0, 1.0))


def real(v):
    """A real mpmath result as a double (overflow to inf, underflow to 0)."""
    if isinstance(v, mp.mpc):
        if abs(v.imag) > abs(v.real) * mp.mpf(10) ** -30:
            raise ValueError("complex value")
        v = v.real
    v = mp.mpf(v)
    if mp.isinf(v):
        return float(v)
    if abs(v) > mp.mpf("1.7976931348623157e308"):
        return math.copysign(math.inf, float(mp.sign(v)))
    return float(v)


# ---------------------------------------------------------------------------
# Oracles: name -> (argument generator, oracle returning a list of values)


def gamma_tails(a, x):
    """P(a, x) and Q(a, x) at 50 digits: the power series below x = a, the continued
    fraction above (mpmath's own routine gives up for shapes in the millions)."""
    with mp.workdps(60):
        a, x = mp.mpf(a), mp.mpf(x)
        if x == 0:
            return mp.mpf(0), mp.mpf(1)
        pre = mp.exp(a * mp.log(x) - x - mp.loggamma(a))
        tiny = mp.mpf(10) ** -55
        if x < a + 1:
            s = term = 1 / a
            ap = a
            while abs(term) > abs(s) * tiny:
                ap += 1
                term *= x / ap
                s += term
            p = pre * s
            return +p, 1 - p
        b = x + 1 - a
        c = 1 / mp.mpf(10) ** -300
        d = 1 / b
        h = d
        i = 0
        while True:
            i += 1
            an = -i * (i - a)
            b += 2
            d = an * d + b
            c = b + an / c
            d = 1 / d
            delta = d * c
            h *= delta
            if abs(delta - 1) < tiny:
                break
        q = pre * h
        return 1 - q, +q


def reg_lower(a, x):
    return gamma_tails(a, x)[0]


def reg_upper(a, x):
    return gamma_tails(a, x)[1]


def gen_gamma_arg():
    r = random.random()
    if r < 0.4:
        return logu(1e-30, 171.6)
    if r < 0.7:
        return -logu(1e-30, 180)
    n = random.randint(0, 170)  # near a pole
    return -n + sign() * logu(1e-6, 0.3)


def gen_lngamma_arg():
    r = random.random()
    if r < 0.5:
        return logu(1e-300, 3e38)
    if r < 0.7:
        return -logu(1e-30, 1e6)
    if r < 0.85:
        return random.uniform(0.5, 3)  # around the zeros at 1 and 2
    return -random.randint(0, 200) + sign() * logu(1e-6, 0.3)


def gen_ab_gamma():
    """Shape a and point x of the incomplete gamma functions."""
    a = logu(1e-6, 1e7)
    r = random.random()
    if r < 0.35:
        x = a * (1 + sign() * logu(1e-4, 0.9))  # around the mean
    elif r < 0.5:
        x = a + sign() * math.sqrt(a) * random.uniform(0, 30)
    else:
        x = logu(1e-8, 1e8)
    return [a, max(x, 1e-30)]


def beta_oracle(x, y):
    """B(x, y); beyond 1e15 (where mpmath's beta loses the ratio) from the log-gammas, with as
    many more digits as x + y needs to hold both."""
    if max(abs(x), abs(y)) < 1e15:
        return mp.beta(x, y)
    with mp.workdps(50 + int(math.log10(max(abs(x), abs(y))))):
        x, y = mp.mpf(x), mp.mpf(y)
        return mp.re(mp.exp(mp.loggamma(x) + mp.loggamma(y) - mp.loggamma(x + y)))


def gen_beta_args():
    return [sign() * logu(1e-4, 1e4) if random.random() < 0.2 else logu(1e-4, 1e5),
            logu(1e-4, 1e5)]


def betainc_small_shape(x, a, b):
    """I_x(a, b) for a small shape, from I_u(p, q) = u^p/(p B(p, q)) 2F1(p, 1-q; p+1; u) at
    u = min(x, 1 - x) (p = a for u = x), carried with enough digits that 1 - I_u keeps 50 of
    them however small the shapes are."""
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    lower = x <= 0.5
    p, q, u = (a, b, x) if lower else (b, a, 1 - x)
    with mp.workdps(60 + max(0, int(-mp.log10(min(a, b))))):
        i = mp.exp(p * mp.log(u) - mp.log(p) - mp.log(mp.beta(p, q))) * mp.hyp2f1(p, 1 - q, p + 1, u)
        return +(i if lower else 1 - i)


def betainc_oracle(x, a, b):
    """I_x(a, b); where mpmath's own series gives up (shapes in the millions), summed as
    x^a (1-x)^b/(a B(a, b)) 2F1(a+b, 1; a+1; x) on the side of the mean where it converges.
    A small shape with the other one times min(x, 1 - x) moderate goes to betainc_small_shape."""
    q, u = (b, x) if x <= 0.5 else (a, 1 - x)
    if min(a, b) < 0.1 and q * u <= 10:
        return betainc_small_shape(x, a, b)
    try:
        return mp.betainc(a, b, 0, x, regularized=True)
    except mp.libmp.NoConvergence:
        pass
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    if x > (a + 1) / (a + b + 2):
        return 1 - betainc_oracle(1 - x, b, a)
    return mp.exp(a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - mp.log(mp.beta(a, b))) * \
        mp.hyp2f1(a + b, 1, a + 1, x, maxterms=10 ** 7)


def gen_betainc():
    a, b = logu(1e-4, 1e5), logu(1e-4, 1e5)
    r = random.random()
    mean = a / (a + b)
    if r < 0.5:
        sd = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
        x = mean + random.uniform(-8, 8) * sd
    else:
        x = logu(1e-30, 1) if random.random() < 0.5 else 1 - logu(1e-7, 1)
    return [min(max(x, 1e-30), 1 - 2 ** -24), a, b]


def gen_lerch():
    """z over [-1, 1] (crowded next to -1, 0 and 1), s of either sign, a from tiny to huge."""
    while True:
        r = random.random()
        if r < 0.5:
            z = sign() * (1 - logu(1e-7, 1))
        elif r < 0.8:
            z = sign() * logu(1e-8, 1)
        else:
            z = random.choice([-1.0, 1.0])
        r = random.random()
        if r < 0.45:
            s = random.uniform(-30, 40)
        elif r < 0.7:
            s = sign() * logu(1e-5, 5)
        elif r < 0.85:
            s = float(random.randint(-20, 30))
        else:
            s = logu(1, 80) if random.random() < 0.6 else -logu(1, 40)
        a = logu(1e-5, 1e7) if random.random() < 0.9 else random.choice([0.0, 0.5, 1.0, 2.0])
        if not ((z == 1 and s <= 1) or (z == -1 and s <= 0)):
            return [z, s, a]


def lerch_plain_terms(z, s, a):
    """Terms and digits the plain sum needs, or None: the terms must fall 50 digits below the
    first one and further by as much as they rise above it (an alternating sum may cancel
    that far), and the working precision must hold that rise too."""
    if z == 0:
        return 1, 60
    u = -math.log(abs(z))
    if u == 0:
        return None
    sig = max(-s, 0.0)
    size = lambda k: -u * k + sig * math.log(a + k) if a + k > 0 else 0.0
    kmax = max(0.0, sig / u - a)
    first, peak = size(0), size(kmax)
    k = max(kmax, 1.0)
    while size(k) > first - (peak - first) - 120:
        k *= 1.5
        if k > 6000:
            return None
    return int(k) + 10, 60 + int((peak - first) / math.log(10))


def lerch_log_series(w, s, a, dps=80):
    """Φ(w, s, a) for 0 < w ≤ 1 and a non-integral s from the expansion in ln w:
    w^(−a)·[Gamma(1−s)·(−ln w)^(s−1) + Σ_n ζ(s−n, a)·(ln w)^n/n!] (mpmath's Hurwitz zeta)."""
    with mp.workdps(dps):
        w, s, a = mp.mpf(w), mp.mpf(s), mp.mpf(a)
        lw = mp.log(w)
        total = mp.gamma(1 - s) * (-lw) ** (s - 1) if lw != 0 else mp.mpf(0)
        term_scale = mp.mpf(1)
        n = 0
        while True:
            t = mp.zeta(s - n, a) * term_scale
            total += t
            # Beyond 45 digits: by as many more as the caller's halves cancel.
            if n > 10 and abs(t) < abs(total) * mp.mpf(10) ** (35 - dps):
                break
            n += 1
            if n > 3000:
                raise ValueError("log series does not settle")
            term_scale *= lw / n
        return total * w ** (-a)


def lerch_far(z, s, a):
    """Φ(z, s, a) for s far below 0 (every such value lies beyond the double range). For
    z > 0 the largest term (near k = −s/u − a, u = −ln z), a lower bound of the positive sum.
    For z < 0 and 0 < a ≤ 1 the sum of the residues at the poles ln|z| ± (2n+1)πi of the
    integrand of 1/Gamma(s) ∫ t^(s−1) e^(−at)/(1 − z e^(−t)) dt,
        2 Gamma(1−s) |z|^(−a) Σ_n r_n^(s−1) cos((1−s) β_n − (2n+1)π a),
    r_n = |ln|z| + (2n+1)πi|, β_n = atan((2n+1)π/u); above a = 1 through
    Φ(z, s, a + m) = z^(−m) [Φ(z, s, a) − Σ_{k<m} z^k (a+k)^(−s)]. Where the terms rise at
    first and −s passes 1e13 the sign hangs on (1−s)·β_0 mod 2π, beyond a double's digits:
    NaN, as for s = −inf."""
    if z > 0:
        with mp.workdps(40):
            zz, ss, aa = mp.mpf(z), mp.mpf(s), mp.mpf(a)
            u = -mp.log(zz)
            k = max(mp.mpf(0), mp.floor(-ss / u - aa))
            return mp.exp(max(j * mp.log(zz) - ss * mp.log(aa + j) for j in (k, k + 1)))
    if -s > 1e13 and -s * math.log1p(1 / a) >= -math.log(-z):
        return mp.nan
    # Above a = 1 the finite sum may cancel many digits against the residue sum: accepted where
    # a run at 60 more digits agrees.
    dps = int(math.log10(-s)) + 60
    while True:
        v, check = lerch_far_residues(z, s, a, dps), lerch_far_residues(z, s, a, dps + 60)
        if abs(v - check) <= abs(check) * mp.mpf(10) ** -30:
            return check
        dps += 120
        if dps > 3000:
            raise ValueError("residue sum unsettled")


def lerch_far_residues(z, s, a, dps):
    with mp.workdps(dps):
        zz, ss, aa = mp.mpf(z), mp.mpf(s), mp.mpf(a)
        m = 0 if a <= 1 else math.ceil(a) - 1
        a1 = aa - m
        u = -mp.log(-zz)
        r0 = mp.hypot(u, mp.pi)
        total, n = mp.mpf(0), 0
        while True:
            w = (2 * n + 1) * mp.pi
            t = mp.power(mp.hypot(u, w) / r0, ss - 1) * mp.cos((1 - ss) * mp.atan2(w, u) - w * a1)
            total += t
            if n > 2 and abs(t) < abs(total) * mp.mpf(10) ** (20 - dps):
                break
            n += 1
        head = mp.exp(mp.loggamma(1 - ss) + mp.log(2) + a1 * u + (ss - 1) * mp.log(r0)) * total
        if m == 0:
            return head
        return zz ** (-m) * (head - mp.fsum(zz ** k * (a1 + k) ** (-ss) for k in range(m)))


def lerch_oracle(z, s, a):
    """The plain sum where it is short; else (s not an integer, |ln z| < 1) the
    expansion in ln z, with z < 0 split into the even and odd terms
    Φ(z, s, a) = 2^(−s)·[Φ(z², s, a/2) + z·Φ(z², s, (a+1)/2)]; else mpmath's lerchphi, accepted
    where its nsum of the series or the integral 1/Gamma(s) ∫ t^(s−1) e^(−at)/(1 − z e^(−t)) dt
    agrees."""
    if a == 0:  # the k = 0 term is left out
        return [z * lerch_oracle(z, s, 1.0)[0]] if z != 0 else [mp.mpf(0)]
    if z != 0 and abs(z) < 1 and a > 0 and (s <= -1000 or (z < 0 and (s <= -60 or (s <= -10 and a <= 1)))):
        # The residue sum holds for every s < 0; it settles soon where its terms fall fast.
        return [lerch_far(z, s, a)]
    zz, ss, aa = mp.mpf(z), mp.mpf(s), mp.mpf(a)
    if abs(z) == 1:
        # Hurwitz zeta (the two halves of the alternating sum cancel for large a: 100 digits).
        with mp.workdps(100):
            if z == 1:
                return [mp.zeta(ss, aa)]
            if s == 1:
                return [(mp.digamma((aa + 1) / 2) - mp.digamma(aa / 2)) / 2]
            return [mp.power(2, -ss) * (mp.zeta(ss, aa / 2) - mp.zeta(ss, (aa + 1) / 2))]
    plain = lerch_plain_terms(z, s, a)
    if plain is not None:
        terms, dps = plain
        with mp.workdps(dps):
            return [+mp.fsum(zz ** k * (aa + k) ** (-ss) for k in range(terms))]
    if s != int(s) and abs(math.log(abs(z))) < 0.5 and a < 10:
        # Digits the singular terms of the two halves may cancel.
        u = -mp.log(zz * zz)
        extra = max(0, int(mp.log10(abs(mp.gamma(1 - ss) * u ** (ss - 1)) + 1))) if s < 1 else 0
        def at(dps):
            if z > 0:
                return lerch_log_series(z, s, a, dps)
            with mp.workdps(dps):
                w = zz * zz
                return mp.power(2, -ss) * (lerch_log_series(w, s, aa / 2, dps) +
                                           zz * lerch_log_series(w, s, (aa + 1) / 2, dps))
        # Accepted where a run at 60 more digits agrees (the estimate of the cancellation can
        # fall short).
        v, check = at(80 + extra), at(140 + extra)
        if abs(v - check) <= abs(check) * mp.mpf(10) ** -25:
            return [check]
        raise ValueError("log series unsettled")
    v1 = mp.lerchphi(zz, ss, aa)
    v2 = mp.nsum(lambda k: zz ** k / (aa + k) ** ss, [0, mp.inf])
    if abs(v1 - v2) <= abs(v2) * mp.mpf(10) ** -25:
        return [v2]
    if s > 0 and z < 1:
        f = lambda t: mp.exp((ss - 1) * mp.log(t) - aa * t - mp.loggamma(ss)) / (1 - zz * mp.exp(-t))
        peak = max(ss - 1, 1) / aa
        v3 = mp.quad(f, list(mp.linspace(0, 6 * peak, 30)) + [6 * peak + 1, mp.inf])
        for v in (v1, v2):
            if abs(v - v3) <= abs(v3) * mp.mpf(10) ** -20:
                return [v3]
    raise ValueError("oracles disagree")


def complex_gamma(x, y):
    """The core's complex gamma: reported infinite where Re ln Gamma >= 75, 0 below -200."""
    lg = mp.loggamma(mp.mpc(x, y))
    if lg.real >= 75:
        return mp.mpc(mp.inf, mp.inf)
    if lg.real < -200:
        return mp.mpc(0, 0)
    return mp.exp(lg)


def zeta_point():
    r = random.random()
    if r < 0.5:
        return [random.uniform(-40, 40), sign() * logu(1e-3, 30)]
    if r < 0.7:
        return [random.uniform(-60, 60), 0.0]
    return [random.uniform(0.5, 1.5), sign() * logu(1e-6, 1)]  # around the pole at 1


def gen_jacobi():
    u = sign() * logu(1e-8, 1e3)
    r = random.random()
    m = random.random() if r < 0.5 else (logu(1e-12, 1) if r < 0.75 else 1 - logu(1e-7, 1))
    return [u, m]


def jacobi(u, m, kind):
    return mp.ellipfun(kind, u, m=m)


REAL = {
    "Gamma": (lambda: [gen_gamma_arg()], lambda x: [mp.gamma(x)]),
    "LnGamma": (lambda: [gen_lngamma_arg()], lambda x: [mp.re(mp.loggamma(x))]),
    "Factorial": (lambda: [random.randint(0, 175)], lambda n: [mp.factorial(n)]),
    "Binomial": (lambda: (lambda n: [n, random.randint(0, n)])(int(logu(1, 3000))),
                 lambda n, k: [math.comb(int(n), int(k))]),
    "Beta": (gen_beta_args, lambda x, y: [beta_oracle(x, y)]),
    "IGamma": (gen_ab_gamma, lambda a, x: [reg_lower(a, x)]),
    "JGamma": (gen_ab_gamma, lambda a, x: [reg_upper(a, x)]),
    "GammaSer": (lambda: (lambda a: [a, a * logu(1e-6, 1)])(logu(1e-6, 1e6)), lambda a, x: [reg_lower(a, x)]),
    "GammaFrac": (lambda: (lambda a: [a, a * logu(1, 1e3) + 1])(logu(1e-6, 1e6)), lambda a, x: [reg_upper(a, x)]),
    "BetaIncomplete": (gen_betainc, lambda x, a, b: [betainc_oracle(x, a, b)]),
    "Erf": (lambda: [sign() * logu(1e-300, 30)], lambda x: [mp.erf(x)]),
    "Erfc": (lambda: [sign() * logu(1e-30, 30) if random.random() < 0.3 else logu(1e-3, 27.2)], lambda x: [mp.erfc(x)]),
    "ErfInv": (lambda: [sign() * (logu(1e-300, 0.99) if random.random() < 0.5 else 1 - logu(6e-8, 0.3))],
               lambda y: [mp.erfinv(y)]),
    "Lerch": (gen_lerch, lerch_oracle),
    "Harmonic": (lambda: [int(logu(1, 2 ** 31 - 1))], lambda n: [mp.harmonic(n)]),
    "GenHarmonic": (lambda: [int(logu(1, 2 ** 31 - 1)), random.uniform(-6, 20)],
                    lambda n, m: [mp.harmonic(n) if m == 1 else mp.zeta(m) - mp.zeta(m, n + 1)]),
    "EllipK": (lambda: [logu(1e-30, 1) if random.random() < 0.5 else 1 - logu(6e-8, 1)], lambda m: [mp.ellipk(m)]),
    "EllipE": (lambda: [logu(1e-30, 1) if random.random() < 0.5 else 1 - logu(6e-8, 1)], lambda m: [mp.ellipe(m)]),
    "EllipSn": (gen_jacobi, lambda u, m: [jacobi(u, m, "sn")]),
    "EllipCn": (gen_jacobi, lambda u, m: [jacobi(u, m, "cn")]),
    "EllipDn": (gen_jacobi, lambda u, m: [jacobi(u, m, "dn")]),
}


def gen_cgamma():
    a = logu(1e-2, 100)
    r = logu(1e-3, 60)
    t = random.uniform(-math.pi, math.pi)
    x = 0.0 if random.random() < 0.15 else r * math.cos(t)
    return [a, x, r * math.sin(t)]


def reg_lower_complex(a, x, y):
    """P(a, z) from its defining series at 90 digits (mpmath's gammainc recurses too deep for
    some points left of the imaginary axis)."""
    with mp.workdps(90 + int(math.hypot(x, y) / 2.3)):  # the terms grow to e^|z|
        z, a = mp.mpc(x, y), mp.mpf(a)
        term = total = 1 / a
        k = 0
        while not (k > abs(z) and abs(term) < abs(total) * mp.mpf(10) ** -85):
            k += 1
            term = term * z / (a + k)
            total += term
        return total * mp.exp(a * mp.log(z) - z - mp.loggamma(a))


def eta_terms(x, y, n):
    """η from n terms of Borwein's accelerated series (weights d_j, error about 5.8^−n), with
    the reflection left of Re z = 1/2, as the library defines it for a term count n."""
    with mp.workdps(60):
        z = mp.mpc(x, y)
        if y == 0 and x < 0 and x / 2 == int(x / 2):
            return mp.mpc(0)
        if z == 0:
            return mp.mpc(0.5)
        w = z if x >= 0.5 else 1 - z
        d, t, s = [], mp.mpf(1), mp.mpf(1)
        for i in range(n + 1):
            d.append(s)
            t = t * 4 * (n - i) * (n + i) / ((2 * i + 1) * (2 * i + 2))
            s += t
        e = mp.fsum((-1) ** j * (d[n] - d[j]) * mp.power(j + 1, -w) for j in range(n)) / d[n]
        if x >= 0.5:
            return e
        return ((1 - mp.power(2, 1 - z)) / (mp.pi * (1 - mp.power(2, z))) * mp.power(2 * mp.pi, z) *
                mp.sin(mp.pi * z / 2) * mp.gamma(1 - z) * e)


def lam(z):
    return (1 - mp.power(2, -z)) * mp.zeta(z)


COMPLEX = {
    "IGammaC": (gen_cgamma, reg_lower_complex),
    # Q = 1 − P; 0 left of the imaginary axis, as the library defines it there.
    "JGammaC": (gen_cgamma, lambda a, x, y: 1 - reg_lower_complex(a, x, y) if x >= 0 else mp.mpc(0)),
    "DirichletEta": (zeta_point, lambda x, y: mp.altzeta(mp.mpc(x, y))),

    "RiemannZeta": (zeta_point, lambda x, y: mp.zeta(mp.mpc(x, y))),
    "DirichletLambda": (zeta_point, lambda x, y: lam(mp.mpc(x, y))),
    "DirichletBeta": (zeta_point, lambda x, y: mp.dirichlet(mp.mpc(x, y), [0, 1, 0, -1])),
    "CGamma": (lambda: [random.uniform(-30, 60), sign() * logu(1e-3, 40)], complex_gamma),
    "CLnGamma": (lambda: [sign() * logu(1e-3, 1e4), sign() * logu(1e-3, 1e4)],
                 lambda x, y: mp.loggamma(mp.mpc(x, y))),
    # The series and the fraction by themselves: P and Q = 1 − P over the whole plane.
    "GammaSerC": (gen_cgamma, reg_lower_complex),
    "GammaFracC": (gen_cgamma, lambda a, x, y: 1 - reg_lower_complex(a, x, y)),
    # Other term counts: the n-term sum itself.
    "DirichletEtaN": (lambda: zeta_point() + [random.choice([1, 3, 10, 30, 100, 300])], eta_terms),
}

INTEGER_ARGS = {"Factorial": 1, "Binomial": 2, "Harmonic": 1, "GenHarmonic": 1}
# Functions whose last argument is an integer (a term count).
LAST_INTEGER = {"DirichletEtaN"}
# Functions with wider argument spaces get more random rows in the committed table.
TABLE_ROWS = {"Lerch": 40, "IGammaC": 20, "JGammaC": 20, "DirichletEtaN": 5}

# Points where the library was once wrong, kept in the committed table.
HARD_POINTS = [
    # Beta: the plain sum of three large logarithms lost up to 2e-11.
    ("Beta", [7519.81591796875, 12.174176216125488]),
    ("Beta", [46.869693756103516, 77678.1328125]),
    ("Beta", [30054.482421875, 47.34221649169922]),
    ("Beta", [1.1434834003448486, 7105.47802734375]),
    ("Beta", [500, 500]),
    ("Beta", [-9093.1708984375, 0.0016326849581673741]),
    ("Beta", [-5354.2744140625, 0.000875730300322175]),
    ("Beta", [-0.31765642762184143, 11311.041015625]),
    ("Beta", [-89.70023345947266, 78824.1484375]),
    # Beta of a large negative argument and a positive one: the plain sum of the logarithms
    # lost 1e-11 beyond 100, and the reflection's tail went subnormal or to 0 below.
    ("Beta@d", [-8382.36, 109.05]),
    ("Beta@d", [-1062.1441824074832, 874.1473417848124]),
    ("Beta@d", [-15405.834100262486, 76.2754100479223]),
    ("Beta@d", [-36035.45699311391, 85.27086853733203]),
    # JGamma for tiny shapes: 1 - P lost the digits of a result of the order of a.
    ("JGamma", [6.0763586589018814e-06, 6.075009423511801e-06]),
    ("JGamma", [2.0552322894218378e-05, 3.2839143386809155e-05]),
    ("JGamma", [1.2439362762961537e-05, 1.8383585484116338e-05]),
    ("JGamma", [1e-10, 0.5]),
    ("JGamma", [0.03, 1e-6]),
    ("IGamma", [1e-10, 0.5]),
    # The Dirichlet series left of the critical line: the reflection's gamma factor was
    # reported infinite beyond e^75 and the results came out infinite.
    ("DirichletEta", [-45.25, 3.125]),
    ("DirichletEta", [-39.5, 0.0]),
    ("RiemannZeta", [-35.25, 0.0]),
    ("RiemannZeta", [-50.5, 12.0]),
    ("RiemannZeta", [-60.75, -1.5]),
    ("DirichletLambda", [-42.75, -4.0]),
    ("DirichletBeta", [-37.5, 0.0]),
    ("DirichletBeta", [-55.125, 8.25]),
    # The complex incomplete gamma far from the origin: the series cancelled.
    ("IGammaC", [2.222238063812256, 3.1911096572875977, 34.08479309082031]),
    ("JGammaC", [0.2809363901615143, 0.6301835775375366, -14.534184455871582]),
    ("JGammaC", [1.5, 0.25, 40.0]),
    # Next to the pole at 1, where 2^z - 2 cancels.
    ("RiemannZeta@d", [1 + 1e-9, 0.0]),
    ("RiemannZeta@d", [1.0, 1e-8]),
    ("DirichletLambda@d", [1 - 1e-7, 3e-8]),
    ("RiemannZeta", [1.0000152587890625, 0.0]),
    # Lerch: the alternating sum for z near -1 with s < 0 cancelled (to 5e-3 relative); the
    # sums next to z = ±1 that converge too slowly to be summed gave NaN; large a with z = ±1.
    ("Lerch@d", [-0.996, -3.0, 1.0]),
    ("Lerch", [-0.99609375, -3.5, 1.0]),
    ("Lerch", [-0.9990234375, -5.25, 0.5]),
    ("Lerch@d", [-0.5749032315306497, -45.90743838901223, 1.0]),
    ("Lerch@d", [-0.009393947424956167, -40.04861514422106, 1.7194579429490007]),
    ("Lerch", [-1.0, 1.0, 1.0]),
    ("Lerch", [-1.0, 0.5, 1.0]),
    ("Lerch", [-0.99993896484375, 1.5, 1.0]),
    ("Lerch", [1.0, 1.0625, 1.0]),
    ("Lerch@d", [0.9999999, 1.0, 1.0]),
    ("Lerch@d", [1 - 1e-12, 1.5, 1.0]),
    ("Lerch@d", [1 - 1e-12, 0.5, 1.0]),
    ("Lerch@d", [0.9999999983979097, -4.262092099111758, 0.05464237836580083]),
    ("Lerch@d", [1.0, 36.04991776584049, 1422634.2666930174]),
    ("Lerch@d", [0.9999999980786863, 2.6545239811961436, 8446012.321146304]),
    ("Lerch@d", [-0.8553151727287789, 11.0, 21417353.870722495]),
    # Lerch far below order 0: the count of the incomplete gamma series ran to −s (for ever at
    # −1e308, seconds at −1e6), and z > 0 gave NaN from about −3000 on; the values lie beyond
    # the range there, with the sign of the alternating sums from their poles.
    ("Lerch@d", [0.5, -1e308, 1.0]),
    ("Lerch@d", [-0.5, -1e6, 1.5]),
    ("Lerch@d", [-0.5, -1e6, 0.25]),
    ("Lerch@d", [-0.5, -1e308, 0.25]),
    ("Lerch@d", [0.5, -3000.0, 1.0]),
    ("Lerch@d", [0.999999, -1e12, 1e6]),
    ("Lerch@d", [-0.999999, -1e12, 0.5]),
    ("Lerch@d", [-1e-300, -1e4, 0.3]),
    ("Lerch@d", [-1e-300, -2000.5, 0.3]),
    ("Lerch@d", [-0.9, -1100.0, 20.5]),
    ("Lerch@d", [-0.99, -1e9, 2.5e4]),
    ("Lerch", [0.25, -4096.0, 3.0]),
    ("Lerch", [-0.75, -65536.0, 0.5]),
    # Lerch below order −10 with z < 0 (mostly next to −1): the split integral cancelled, to
    # 2e-8 for a small a, entirely (wrong sign) for a beyond 10, and gave NaN for values beyond
    # the range; the residue sum serves there.
    ("Lerch@d", [-0.99999991, -140.05, 0.00134]),
    ("Lerch@d", [-0.719836651114863, -143.93050130963599, 1.1431561211138361]),
    ("Lerch@d", [-0.0016927310769524492, -156.70150498162283, 1.1810675119417202]),
    ("Lerch@d", [-0.9999999905616547, -120.72202125104889, 16.248025006096594]),
    ("Lerch@d", [-0.0701882191157531, -192.13695447848247, 24.91816760623093]),
    ("Lerch@d", [-0.9999998963550258, -219.5152274016271, 5.047279530528406]),
    ("Lerch", [-0.99609375, -150.25, 0.001953125]),
    ("Lerch@d", [-0.9999749407758797, -177.75291142869548, 1.0024609041671928]),
    # The complex incomplete gamma left of the imaginary axis and on it, far from the origin:
    # the series cancelled (up to 1e12 relative).
    ("IGammaC", [0.0234375, -26.875, -52.75]),
    ("IGammaC", [0.017341462104474816, -38.53065118457899, -19.590374233678965]),
    ("IGammaC", [2.0767527400646255, -21.79807972556509, -37.391402713642414]),
    ("IGammaC", [0.721583026942667, 0.0, -32.19877185905093]),
    ("IGammaC", [5.2815599761787295, 0.0, 43.740107618380854]),
    ("JGammaC", [0.11175994300934572, 0.0, 28.77243255077297]),
    ("IGammaC", [1.5, -40.0, 0.0]),
    # Beta of a large negative argument with a large positive one: where x + y rounds to the
    # positive one the result came out ±1 (for a value beyond the range), and beyond −100 the
    # plain sum of the logarithms lost eps·y·ln y; two negative arguments lost eps·|ln Gamma|.
    ("Beta@d", [-49443.672914946306, 7.746372436976168e+265]),
    ("Beta@d", [1.8236754947360185e+62, -74874.73852677364]),
    ("Beta", [-100.25, 20000.0]),
    ("Beta", [-96626.0174865504, -1.9610706734479226]),
    ("Beta", [-1.3893129810350017e-05, -36584.54131183092]),
    ("Beta", [-36424.63630080938, -12.372823689934032]),
    # The series and the fraction beyond their own side of x = a + 1: the series overflowed
    # or ran out of steps (NaN), the fraction did not settle next to 0 (NaN) or lost all its
    # digits next to x = a.
    ("GammaSer", [92.29121138589825, 198049922.56955957]),
    ("GammaSer@d", [34.088683673658544, 3.113259358563388e+165]),
    ("GammaSer", [1.8071373081659283e-27, 1266482.0131343193]),
    ("GammaFrac", [63610059.97165595, 63600908.582145154]),
    ("GammaFrac", [3426.737425946551, 3109.363026271048]),
    ("GammaFrac", [0.12423687656348241, 1.2984764976915187e-05]),
    ("GammaFrac@d", [0.0030272303358766075, 1e-300]),
    ("GammaSerC", [2.1303003852972116, -54.934176159390844, -284.8538647609787]),
    ("GammaSerC", [0.5, 10.437254944366956, -94.53151005564133]),
    ("GammaFracC", [0.0032831480565496188, -6.115094936364322e-15, 5.66134237507848e-15]),
    ("GammaFracC", [0.05339033890718883, 6.249868701693505e-13, 1.726166302329847e-12]),
    ("GammaFracC", [1.5, -3.0, 4.0]),
    # Values beyond the range: the product of the infinite prefactor with the sum had NaN parts.
    ("IGammaC", [0.6815087896604488, -1677.9979751167366, -6527.67485150163]),
    ("JGammaC", [621.4141055141408, 724.2673187869535, -10226.0489180343]),
    # The complex upper tail for a tiny shape: 1 − P lost the digits of a result of order a.
    ("JGammaC", [1e-9, 0.2150059896020615, 0.48789102264955364]),
    ("JGammaC", [3e-12, 0.01932233669292299, -0.10321550257839353]),
    # Left of the critical line with |Im z| beyond about 450: the sine of the reflection
    # overflowed while its gamma factor fell to 0 (INF or NaN for finite values).
    ("DirichletEtaN", [0.25, 460.0, 380]),
    ("DirichletEtaN", [-20.5, 453.0, 380]),
    ("DirichletBeta", [-20.5, -470.0]),
    # The harmonic sums up to the largest count: the plain loop took seconds there.
    ("Harmonic", [2 ** 31 - 1]),
    ("GenHarmonic", [2 ** 31 - 1, 1.0009765625]),
    ("GenHarmonic", [2 ** 31 - 1, 0.5]),
    ("GenHarmonic", [4097, -3.5]),
    # dn next to m = 1 near its minimum √(1 − m) at u ≈ K: 1 − m·sn² cancelled (3e-3 relative).
    ("EllipDn@d", [-19.044863115045732, 0.9999999999999984]),
    ("EllipDn@d", [18.7, 1 - 2.0 ** -50]),
    ("EllipCn@d", [-19.044863115045732, 0.9999999999999984]),
    # Arguments only a double holds.
    ("ErfInv@d", [1 - 2.0 ** -50]),
    ("ErfInv@d", [-1 + 1e-15]),
    ("Erfc@d", [26.5]),
    ("LnGamma@d", [1e300]),
    ("LnGamma@d", [-1e15 - 0.5]),
    ("Gamma@d", [-170.5 + 1e-9]),
    ("IGamma@d", [1e7, 1e7 + 3000.5]),
    ("JGamma@d", [1e7, 1e7 - 3000.5]),
    ("EllipK@d", [1 - 1e-15]),
    ("EllipE@d", [1 - 1e-15]),
    # One shape in the millions and a moderate one, near the mean: the continued fraction
    # cancelled to eps times the huge shape (1e-9 relative).
    ("BetaIncomplete@d", [1.4611937064507155e-07, 13.41023753995442, 98987817.61208083]),
    ("BetaIncomplete@d", [0.999999923520706, 74832319.47749056, 3.8800355809485376]),
    ("BetaIncomplete@d", [5.7716860790589386e-08, 0.14248537241893813, 25134810.03216261]),
    # A small second shape and x next to 1: 1 minus the upper tail cancelled to eps (noise and
    # negative values for b below 1e-14, 6e-8 relative at b = 2e-9); the mirror, a small first
    # shape next to x = 0, takes the lower tail as 1 minus the upper one there.
    ("BetaIncomplete@d", [0.9999998, 0.0256, 1.5e-300]),
    ("BetaIncomplete@d", [0.9999999999956366, 697031.8754528457, 1.3846477492720079e-297]),
    ("BetaIncomplete", [1 - 2.0 ** -23, 2000.0, 2e-9]),
    ("BetaIncomplete", [1e-7, 3e-8, 5e5]),
]


def make_row(name, args):
    base = name.split("@")[0]
    nint = INTEGER_ARGS.get(base, 0)
    args = [int(a) if i < nint or (base in LAST_INTEGER and i == len(args) - 1)
            else (a if name.endswith("@d") else f32(a)) for i, a in enumerate(args)]
    if base in REAL:
        values = [real(v) for v in REAL[base][1](*args)]
    else:
        with mp.workdps(40):
            c = mp.mpc(COMPLEX[base][1](*args))
        values = [real(c.real), real(c.imag)]
    words = [name] + [str(a) if isinstance(a, int) else fmt(a) for a in args] + [fmt(v) for v in values]
    return " ".join(words)


def main():
    random.seed(20261214)
    hunt = len(sys.argv) > 2 and sys.argv[1] == "--hunt"
    per_function = int(sys.argv[2]) if hunt else None
    only = sys.argv[3:] if hunt else []
    rows = []
    for name, spec in list(REAL.items()) + list(COMPLEX.items()):
        if only and name not in only:
            continue
        count = 0
        rows_wanted = per_function or TABLE_ROWS.get(name, 10)
        while count < rows_wanted:
            try:
                rows.append(make_row(name, spec[0]()))
                count += 1
            except (ValueError, ZeroDivisionError, mp.libmp.NoConvergence):
                pass  # the rounded point fell on a pole: draw another
    if not hunt:
        rows += [make_row(name, args) for name, args in HARD_POINTS]
    path = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "math", "special_sweep.txt")
    with open(path, "w") as f:
        f.write("# function arguments... expected (generated by tools/numeric/math/special_sweep.py)\n")
        f.write("\n".join(rows) + "\n")
    print(len(rows), "cases written to", os.path.normpath(path))


if __name__ == "__main__":
    main()

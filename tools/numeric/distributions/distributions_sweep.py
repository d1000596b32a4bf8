#!/usr/bin/python3
"""Random sweep of every density, distribution function and inverse over wide ranges.

Draws points over the whole support (probabilities log-uniform down to 1e-300 on both tails,
shape and scale parameters log-uniform from 1e-3 to 1e6, integer parameters up to 1e6),
takes the value from scipy.stats and writes tests/data/numeric/distributions/distributions_sweep.txt:
    <Function> <arguments...> <expected> <condition>
where <condition> estimates how much a relative change of the arguments moves the result
(max_i |v_i d ln f / d v_i|, by differences); the test widens its tolerance by it.
Points where scipy disagrees with itself (the inverse does not invert, the density is not
finite) are dropped. The rows listed in REGRESSION (points where the library was wrong
once) come first, then PER_FUNCTION random points for each function.

    /usr/bin/python3 tools/numeric/distributions/distributions_sweep.py [--per-function N] [--seed S] [--out FILE]

Run from the repository root; the committed table uses the defaults.
"""
import argparse
import math
import os
import sys
import warnings

import mpmath as mp
import numpy as np
from scipy import stats

warnings.filterwarnings("ignore")
mp.mp.dps = 40

# Points where the library was wrong once: (function, arguments).
REGRESSION = [
    ("InverseGaussianCDF", [0.026779008518250193, 0.031196105287526931, 1261.4306439476559]),
    ("InverseGaussianCDF", [20.041249674820261, 29.954729212946564, 171633.92121146151]),
    ("InverseGaussianCDFInv", [3.4753784221597858e-282, 449.6842675296781, 521.23750237189529]),
    ("InverseGaussianCDFInv", [0.99999999999995015, 1359.2214408410462, 4179.7233156996399]),
    ("InverseGaussianCDFInv", [2.4218815869714345e-224, 16.271012382888017, 0.53369341143504445]),
    ("InverseGaussianCDFInv", [0.023985765890918394, 0.017016743941434612, 5.8902382040482966]),
    ("InverseChiSquareCDFInv", [7.1843842699796282e-202, 20]),
    ("InverseChiSquareCDFInv", [6.7754007322433736e-209, 274381]),
    ("InverseChiSquareCDFInv", [0.99999998975584092, 4]),
    ("InverseChiSquareCDFInv", [0.99999999956757124, 466]),
    ("JohnsonSBCDF", [4798.7907053153649, 0.0017875691805972916, 0.072041794865253903, 4455.8914224666714,
                      342.89928284869359]),
    ("JohnsonSBCDF", [2.238528470483907, -0.019438074357431556, 0.012612102254779302, 2.2370075666092593,
                      0.0015209038746571248]),
    ("JohnsonSBPDF", [453.4297900437374, 0.21424219880917528, 0.046104374027933458, 373.67381025947702,
                      79.75597978426039]),
    # One degree of freedom far out in the tails: atan(x)/pi + 1/2 and tan((p - 1/2)*pi)
    # kept only the absolute digits (3e-5 relative at 1e-12).
    ("StudentCDF", [-203483581305.0169, 1]),
    ("StudentCDF", [-3749039947.2424345, 1]),
    ("StudentCDFInv", [1.5643025552349205e-12, 1]),
    ("StudentCDFInv", [0.9999999999949124, 1]),
]


def logu(rng, lo, hi):
    return float(math.exp(rng.uniform(math.log(lo), math.log(hi))))


def logi(rng, lo, hi):
    return int(round(logu(rng, lo, hi)))


def signed(rng, lo, hi):
    return logu(rng, lo, hi) * (1 if rng.uniform() < 0.5 else -1)


def prob(rng, lo=1e-300):
    """A probability with either tail down to lo."""
    r = rng.uniform()
    if r < 0.3:
        return logu(rng, lo, 0.5)
    if r < 0.6:
        return 1 - logu(rng, max(lo, 1.2e-16), 0.5)
    return float(rng.uniform(0.01, 0.99))


# Continuous families: name -> (parameter drawer, scipy distribution from our parameters,
# has an inverse, integer parameter positions).
def gumbel(mu, beta, minimum):
    return (stats.gumbel_l if minimum else stats.gumbel_r)(loc=mu, scale=beta)


CONTINUOUS = {
    "Beta": (lambda r: [logu(r, 1e-3, 1e6), logu(r, 1e-3, 1e6)], lambda a, b: stats.beta(a, b), True, ()),
    "Cauchy": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda m, b: stats.cauchy(loc=m, scale=b), True, ()),
    "ChiSquare": (lambda r: [logi(r, 1, 1e6)], lambda nu: stats.chi2(nu), True, (0,)),
    "Erlang": (lambda r: [logi(r, 1, 1e6), logu(r, 1e-3, 1e6)], lambda k, lam: stats.gamma(k, scale=1 / lam), True, (0,)),
    "Exp": (lambda r: [logu(r, 1e-3, 1e6)], lambda mu: stats.expon(scale=mu), True, ()),
    "FatigueLife": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)],
                    lambda mu, g, b: stats.fatiguelife(g, loc=mu, scale=b), True, ()),
    "F": (lambda r: [logi(r, 1, 1e6), logi(r, 1, 1e6)], lambda n1, n2: stats.f(n1, n2), True, (0, 1)),
    "Gamma": (lambda r: [logu(r, 1e-3, 1e6), logu(r, 1e-3, 1e6)], lambda a, b: stats.gamma(a, scale=b), True, ()),
    "GenExtValue": (lambda r: [signed(r, 1e-3, 5), signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)],
                    lambda k, mu, s: stats.genextreme(-k, loc=mu, scale=s), True, ()),
    "GenPareto": (lambda r: [signed(r, 1e-3, 5), signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)],
                  lambda k, mu, s: stats.genpareto(k, loc=mu, scale=s), True, ()),
    "Gumbel": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6), int(r.uniform() < 0.5)], gumbel, True, (2,)),
    "InverseChiSquare": (lambda r: [logi(r, 1, 1e6)], lambda nu: stats.invgamma(nu / 2, scale=0.5), True, (0,)),
    "InverseGaussian": (lambda r: [logu(r, 1e-3, 1e6), logu(r, 1e-3, 1e6)],
                        lambda mu, lam: stats.invgauss(mu / lam, scale=lam), True, ()),
    "JohnsonSB": (lambda r: [signed(r, 1e-3, 10), logu(r, 1e-2, 1e2), logu(r, 1e-3, 1e6), signed(r, 1e-3, 1e3)],
                  lambda g, d, lam, xi: stats.johnsonsb(g, d, loc=xi, scale=lam), True, ()),
    "JohnsonUB": (lambda r: [signed(r, 1e-3, 10), logu(r, 1e-2, 1e2), logu(r, 1e-3, 1e6), signed(r, 1e-3, 1e3)],
                  lambda g, d, lam, xi: stats.johnsonsu(g, d, loc=xi, scale=lam), True, ()),
    "Laplace": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda m, b: stats.laplace(loc=m, scale=b), True, ()),
    "Logistic": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda m, b: stats.logistic(loc=m, scale=b), True, ()),
    "LogNormal": (lambda r: [signed(r, 1e-3, 1e2), logu(r, 1e-3, 1e2)],
                  lambda mu, s: stats.lognorm(s, scale=math.exp(mu)), True, ()),
    "LogWeibull": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda a, b: stats.gumbel_r(loc=a, scale=b), True, ()),
    "Maxwell": (lambda r: [logu(r, 1e-3, 1e6)], lambda a: stats.maxwell(scale=a), True, ()),
    "Normal": (lambda r: [signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda m, s: stats.norm(loc=m, scale=s), True, ()),
    "Pareto": (lambda r: [logu(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda a, b: stats.pareto(a, scale=b), True, ()),
    "Power": (lambda r: [logu(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)], lambda al, be: stats.powerlaw(al, scale=1 / be), True, ()),
    "Rayleigh": (lambda r: [logu(r, 1e-3, 1e6)], lambda b: stats.rayleigh(scale=b), True, ()),
    "Student": (lambda r: [logi(r, 1, 1e6)], lambda nu: stats.t(nu), True, (0,)),
    "Triangular": (lambda r: (lambda a, w, c: [a, a + w, a + c * w])(signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6), r.uniform()),
                   lambda a, b, c: stats.triang((c - a) / (b - a), loc=a, scale=b - a), True, ()),
    "Uniform": (lambda r: (lambda a, w: [a, a + w])(signed(r, 1e-3, 1e3), logu(r, 1e-3, 1e6)),
                lambda a, b: stats.uniform(loc=a, scale=b - a), True, ()),
    "Weibull": (lambda r: [logu(r, 1e-3, 1e6), logu(r, 1e-3, 1e2)],
                lambda a, b: stats.weibull_min(b, scale=a ** (-1 / b)), True, ()),
}

# Johnson's systems from their normal form in mpmath (scipy overflows in the far tails).
def johnson(transform, jacobian):
    def pdf(v):
        x, g, d, lam, xi = [mp.mpf(t) for t in v]
        u = (x - xi) / lam
        z = g + d * transform(u)
        return float(d / lam * jacobian(u) * mp.npdf(z))

    def cdf(v):
        x, g, d, lam, xi = [mp.mpf(t) for t in v]
        return float(mp.ncdf(g + d * transform((x - xi) / lam)))
    return pdf, cdf


def density(log_density):
    """A density from its logarithm in mpmath (scipy's lose digits for large shapes)."""
    return lambda v: float(mp.exp(log_density(*[mp.mpf(t) for t in v])))


def ln_gamma_density(x, a, b):
    return (a - 1) * mp.log(x / b) - x / b - mp.loggamma(a) - mp.log(b)


def ln_f_density(x, n1, n2):
    return (mp.loggamma((n1 + n2) / 2) - mp.loggamma(n1 / 2) - mp.loggamma(n2 / 2) +
            n1 / 2 * mp.log(n1 * x / (n1 * x + n2)) + n2 / 2 * mp.log(n2 / (n1 * x + n2)) - mp.log(x))


MPMATH = {
    "Gamma": (density(ln_gamma_density), None),
    "Erlang": (density(lambda x, k, lam: ln_gamma_density(x, k, 1 / lam)), None),
    "ChiSquare": (density(lambda x, nu: ln_gamma_density(x, nu / 2, 2)), None),
    "InverseChiSquare": (density(lambda x, nu: -nu / 2 * mp.log(2) - mp.loggamma(nu / 2) - (nu / 2 + 1) * mp.log(x) -
                                 1 / (2 * x)), None),
    "F": (density(ln_f_density), lambda v: float(mp.betainc(mp.mpf(v[1]) / 2, mp.mpf(v[2]) / 2, 0,
                                                         v[1] * mp.mpf(v[0]) / (v[1] * mp.mpf(v[0]) + v[2]),
                                                         regularized=True, maxterms=10 ** 6))),
    "Student": (density(lambda x, nu: mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2) - mp.log(nu * mp.pi) / 2 -
                        (nu + 1) / 2 * mp.log1p(x * x / nu)), None),
    "Beta": (density(lambda x, a, b: (a - 1) * mp.log(x) + (b - 1) * mp.log1p(-x) - mp.log(mp.beta(a, b))), None),
    "Cauchy": (None, lambda v: float(mp.atan((mp.mpf(v[0]) - v[1]) / v[2]) / mp.pi + mp.mpf(1) / 2)),
    "Triangular": (lambda v: (lambda x, a, b, c: float(2 * (x - a) / ((b - a) * (c - a)) if x < c else
                                                       2 * (b - x) / ((b - a) * (b - c))))(*[mp.mpf(t) for t in v]),
                   lambda v: (lambda x, a, b, c: float((x - a) ** 2 / ((b - a) * (c - a)) if x < c else
                                                       1 - (b - x) ** 2 / ((b - a) * (b - c))))(*[mp.mpf(t) for t in v])),
    "Geometric": (lambda v: float(mp.mpf(v[1]) * (1 - mp.mpf(v[1])) ** v[0]), None),
    "Poisson": (density(lambda k, lam: k * mp.log(lam) - lam - mp.loggamma(k + 1)), None),
    "JohnsonSB": johnson(lambda u: mp.log(u / (1 - u)), lambda u: 1 / (u * (1 - u))),
    "JohnsonUB": johnson(mp.asinh, lambda u: 1 / mp.sqrt(1 + u * u)),
}

INVERSE_RANGE = {"InverseGaussian": (1.4901161194e-8, 1e8), "InverseChiSquare": (2.220446049250313e-16, 1e6)}

# Discrete families: name -> (parameter drawer, scipy distribution, integer parameter positions).
DISCRETE = {
    "Bernoulli": (lambda r: [r.uniform(0.001, 0.999)], lambda p: stats.bernoulli(p), ()),
    "Binom": (lambda r: [logi(r, 1, 1e6), logu(r, 1e-6, 0.999999)], lambda n, p: stats.binom(n, p), (0,)),
    "Geometric": (lambda r: [logu(r, 1e-6, 0.999999)], lambda p: stats.geom(p, loc=-1), ()),
    "HypGeometric": (lambda r: (lambda M, f1, f2: [M, max(1, int(f1 * M)), max(1, int(f2 * M))])(
        logi(r, 2, 1e6), r.uniform(), r.uniform()), lambda M, K, N: stats.hypergeom(M, K, N), (0, 1, 2)),
    "Logarithmic": (lambda r: [1 - logu(r, 1e-3, 0.999)], lambda p: stats.logser(p), ()),
    "NegBinom": (lambda r: [logi(r, 1, 1e4), logu(r, 1e-3, 0.999)], lambda R, P: stats.nbinom(R, P), ()),
    "Poisson": (lambda r: [logu(r, 1e-3, 1e6)], lambda lam: stats.poisson(lam), ()),
    "UniformD": (lambda r: [logi(r, 1, 1e6)], lambda N: stats.randint(1, N + 1), (0,)),
    "Zipf": (lambda r: [logu(r, 1e-2, 10), logi(r, 1, 1e4)], lambda s, N: stats.zipfian(s, N), (1,)),
}


def fmt(v):
    return str(int(v)) if isinstance(v, (int, np.integer)) else repr(float(v))


def condition(f, args, fixed):
    """max_i |v_i d ln f / d v_i| over the real arguments, by central differences."""
    base = f(args)
    worst = 0.0
    for i, v in enumerate(args):
        if i in fixed or v == 0:
            continue
        h = 1e-7
        lo, hi = list(args), list(args)
        lo[i], hi[i] = v * (1 - h), v * (1 + h)
        try:
            flo, fhi = f(lo), f(hi)
        except Exception:
            flo = fhi = math.nan
        if not (math.isfinite(flo) and math.isfinite(fhi)):
            # within h of a bound of the support: as sensitive as that
            worst = max(worst, 1 / h)
            continue
        if not (flo != 0 and fhi != 0 and base != 0) or flo * fhi < 0:
            continue
        worst = max(worst, abs(math.log(abs(fhi)) - math.log(abs(flo))) / (2 * h))
    return worst


def cont_rows(name, rng, n):
    draw, dist, _, ints = CONTINUOUS[name]
    ints = set(ints)
    out = []
    # the integer parameters vary continuously in scipy; the arguments after x are shifted by one
    fixed = {0} | {i + 1 for i in ints}
    for _ in range(n):
        params = draw(rng)
        try:
            d = dist(*params)
        except (OverflowError, ZeroDivisionError, ValueError):
            continue
        p = prob(rng)
        x = float(d.ppf(p))
        if not math.isfinite(x):
            continue
        # the oracle's own inverse must invert on the smaller tail
        back = float(d.cdf(x)) if p < 0.5 else float(d.sf(x))
        want = p if p < 0.5 else 1 - p
        inverse_ok = back > 0 and abs(back - want) <= 1e-11 * want
        which = rng.integers(3)
        if which == 0:
            f = lambda v: float(dist(*v[1:]).pdf(v[0]))
            fn, args = "PDF", [x] + params
        elif which == 1:
            f = lambda v: float(dist(*v[1:]).cdf(v[0]))
            fn, args = "CDF", [x] + params
        else:
            if not inverse_ok or p >= 1:
                continue
            # these inverses search a fixed range and give NaN for a point beyond it
            bounds = INVERSE_RANGE.get(name)
            if bounds and not bounds[0] < x < bounds[1]:
                continue
            f = lambda v: float(dist(*v[1:]).ppf(v[0]))
            fn, args = "CDFInv", [p] + params
            fixed_inv = {i + 1 for i in ints}
            value = f(args)
            if not math.isfinite(value):
                continue
            out.append((name + fn, args, value, condition(f, args, fixed_inv)))
            continue
        if name in MPMATH and MPMATH[name][which]:
            f = MPMATH[name][which]
        try:
            value = f(args)
        except (ZeroDivisionError, ValueError, TypeError, mp.libmp.NoConvergence):
            continue
        # a distribution function that rounds to 1 says nothing (and is NaN beyond a bound)
        if not (math.isfinite(value) and value > 0) or (which == 1 and value >= 1):
            continue
        out.append((name + fn, args, value, condition(f, args, fixed - {0})))
    return out


def disc_rows(name, rng, n):
    draw, dist, ints = DISCRETE[name]
    out = []
    for _ in range(n):
        params = draw(rng)
        d = dist(*params)
        p = prob(rng, 1e-12)
        p = min(p, 1 - 1e-9)
        k = float(d.ppf(p))
        if not math.isfinite(k):
            continue
        which = rng.integers(3)
        if which == 2:
            # off the steps: p clearly between CDF(k - 1) and CDF(k)
            lo, hi = float(d.cdf(k - 1)), float(d.cdf(k))
            if not (lo < p * (1 - 1e-8) and p * (1 + 1e-8) < hi) or 1 - p < 1e-8:
                continue
            out.append((name + "CDFInv", [p] + params, k, 0.0))
            continue
        x = int(k)
        fn = "PDF" if which == 0 else "CDF"
        f = (lambda v: float(dist(*v[1:]).pmf(v[0]))) if which == 0 else (lambda v: float(dist(*v[1:]).cdf(v[0])))
        if name in MPMATH and MPMATH[name][which]:
            f = MPMATH[name][which]
        value = f([x] + params)
        if not (math.isfinite(value) and value > 0):
            continue
        fixed = {0} | {i + 1 for i in ints}
        out.append((name + fn, [x] + params, value, condition(f, [x] + params, fixed)))
    return out


def regression_rows():
    """The listed points through the same oracles as the random ones."""
    out = []
    for fn, args in REGRESSION:
        kind = next(k for k in ("CDFInv", "PDF", "CDF") if fn.endswith(k))
        name = fn[:-len(kind)]
        draw, dist, _, ints = CONTINUOUS[name]
        which = ("PDF", "CDF", "CDFInv").index(kind)
        if which < 2 and name in MPMATH and MPMATH[name][which]:
            f = MPMATH[name][which]
        else:
            method = ("pdf", "cdf", "ppf")[which]
            f = lambda v, method=method: float(getattr(dist(*v[1:]), method)(v[0]))
        fixed = {i + 1 for i in ints}
        out.append((fn, args, f(args), condition(f, args, fixed)))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--per-function", type=int, default=4)
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--out", default=os.path.join("tests", "data", "numeric", "distributions", "distributions_sweep.txt"))
    ap.add_argument("--only", default="")
    opts = ap.parse_args()
    rng = np.random.default_rng(opts.seed)
    rows = [] if opts.only else regression_rows()
    for name in CONTINUOUS:
        if opts.only and name != opts.only:
            continue
        rows += cont_rows(name, rng, opts.per_function * 3)
    for name in DISCRETE:
        if opts.only and name != opts.only:
            continue
        rows += disc_rows(name, rng, opts.per_function * 3)
    # The library has no Cauchy distribution function and no uniform inverse: their draws
    # are made (the other rows stay as they were) and left out.
    rows = [r for r in rows if r[0] not in ("CauchyCDF", "UniformCDFInv")]
    with open(opts.out, "w") as out:
        out.write("# Made by tools/numeric/distributions/distributions_sweep.py; do not edit.\n")
        out.write("# <Function> <arguments...> <expected> <condition>\n")
        for fn, args, value, cond in rows:
            out.write(" ".join([fn] + [fmt(a) for a in args] + [repr(float(value)), "%.3g" % cond]) + "\n")
    print(len(rows), "rows ->", opts.out, file=sys.stderr)


if __name__ == "__main__":
    main()

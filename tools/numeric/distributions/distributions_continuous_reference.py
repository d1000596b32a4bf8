#!/usr/bin/python3
"""Reference table for the continuous distributions.

Writes tests/data/numeric/distributions/distributions_continuous.txt: one case per line,
    <Name><PDF|CDF|CDFInv> <point> <parameters...> <expected>
with the point and the real parameters rounded to single precision first, so that
both builds evaluate at exactly the tabled points. Boolean parameters are 0 or 1.
Oracle: scipy.stats with the parameter mappings below; the Bose-Einstein and
Fermi-Dirac energy distributions (no scipy counterpart) come from mpmath quadrature
of their normalised densities. Run with /usr/bin/python3 from the repository root.
"""
import os
import numpy as np
import mpmath as mp
from scipy import stats

mp.mp.dps = 30


def f32(v):
    return float(np.float32(v))


rows = []


def emit(name, point, params, value):
    args = [repr(point)] + [str(p) if isinstance(p, int) else repr(p) for p in params]
    rows.append(" ".join([name] + args + [repr(float(value))]))


def family(name, make, params_list, xs, ps, kinds=("PDF", "CDF", "CDFInv"), ints=()):
    """make(*params) gives the frozen scipy distribution; ints names integer parameters."""
    for params in params_list:
        params = [p if i in ints else f32(p) for i, p in enumerate(params)]
        dist = make(*params)
        for x in xs(*params) if callable(xs) else xs:
            x = f32(x)
            if "PDF" in kinds:
                emit(name + "PDF", x, params, dist.pdf(x))
            if "CDF" in kinds:
                emit(name + "CDF", x, params, dist.cdf(x))
        if "CDFInv" in kinds:
            for p in ps:
                p = f32(p)
                emit(name + "CDFInv", p, params, dist.ppf(p))


P = [0.01, 0.2, 0.5, 0.77, 0.975]

family("Beta", lambda a, b: stats.beta(a, b), [(2, 3), (0.5, 0.5), (5, 1.5), (1, 1), (30, 12)],
       [0.05, 0.3, 0.5, 0.82, 0.97], P)
family("Cauchy", lambda m, b: stats.cauchy(loc=m, scale=b), [(0, 1), (-2, 0.5)], [-3, -0.1, 0.4, 7],
       P, kinds=("PDF", "CDFInv"))
family("ChiSquare", lambda nu: stats.chi2(nu), [(1,), (4,), (17,)], [0.2, 1.5, 4, 12.5], P, ints=(0,))
family("Erlang", lambda k, lam: stats.erlang(k, scale=1 / lam), [(1, 2), (3, 0.5), (7, 1.25)],
       [0.1, 1, 4.5, 12], P, ints=(0,))
family("Exp", lambda mu: stats.expon(scale=mu), [(1,), (2.5,)], [0.01, 0.7, 3, 20], P)
family("FatigueLife", lambda mu, g, b: stats.fatiguelife(g, loc=mu, scale=b),
       [(0, 0.5, 1), (1, 1.5, 2.5)], lambda mu, g, b: [mu + 0.1, mu + 0.8, mu + 2, mu + 9], P)
family("F", lambda n1, n2: stats.f(n1, n2), [(1, 1), (2, 3), (5, 12), (20, 7)], [0.05, 0.6, 1.5, 6],
       [0.05, 0.2, 0.77, 0.975], ints=(0, 1))
family("Gamma", lambda a, b: stats.gamma(a, scale=b), [(0.5, 1), (2, 3), (7.5, 0.4), (40, 1)],
       lambda a, b: [0.1 * a * b, 0.7 * a * b, a * b, 2 * a * b], [0.001, 0.01, 0.2, 0.5, 0.77, 0.975, 0.9999])
family("GenExtValue", lambda k, mu, s: stats.genextreme(-k, loc=mu, scale=s),
       [(0, 0, 1), (0.3, 1, 2), (-0.25, -1, 0.5)], lambda k, mu, s: [mu - 0.5 * s, mu, mu + 0.5 * s, mu + s], P)
family("GenPareto", lambda k, mu, s: stats.genpareto(k, loc=mu, scale=s),
       [(0, 0, 1), (0.3, 1, 2), (-0.25, -1, 0.5)], lambda k, mu, s: [mu + 0.1, mu + 0.6, mu + 1.5], P)
family("GumbelMin", lambda mu, b: stats.gumbel_l(loc=mu, scale=b), [(0, 1), (2, 0.5)],
       [-2, 0.3, 1.5, 2.2], P)
family("GumbelMax", lambda mu, b: stats.gumbel_r(loc=mu, scale=b), [(0, 1), (2, 0.5)],
       [-2, 0.3, 1.5, 2.2], P)
family("InverseChiSquare", lambda nu: stats.invgamma(nu / 2, scale=0.5), [(1,), (3,), (10,)],
       [0.05, 0.3, 1, 4], [0.05, 0.2, 0.5, 0.77, 0.975], ints=(0,))
family("InverseGaussian", lambda mu, lam: stats.invgauss(mu / lam, scale=lam), [(1, 1), (2, 5), (0.5, 3)],
       [0.1, 0.6, 1.5, 4], [0.05, 0.2, 0.5, 0.77, 0.975])
family("JohnsonSB", lambda g, d, lam, xi: stats.johnsonsb(g, d, loc=xi, scale=lam),
       [(0.5, 1.5, 2, -1), (-1, 0.8, 1, 0)], lambda g, d, lam, xi: [xi + 0.1 * lam, xi + 0.5 * lam, xi + 0.9 * lam], P)
family("JohnsonUB", lambda g, d, lam, xi: stats.johnsonsu(g, d, loc=xi, scale=lam),
       [(0.5, 1.5, 2, -1), (-1, 0.8, 1, 0)], [-4, -0.5, 1, 6], P)
family("Laplace", lambda m, b: stats.laplace(loc=m, scale=b), [(0, 1), (1.5, 0.25)], [-3, 0.5, 1.5, 2.5], P)
family("Logistic", lambda m, b: stats.logistic(loc=m, scale=b), [(0, 1), (1.5, 0.25)], [-3, 0.5, 1.5, 2.5], P)
family("LogNormal", lambda mu, s: stats.lognorm(s, scale=np.exp(mu)), [(0, 1), (1, 0.25)],
       [0.05, 0.5, 2.7, 9], [1e-6, 0.01, 0.2, 0.5, 0.77, 0.975])
family("LogWeibull", lambda a, b: stats.gumbel_r(loc=a, scale=b), [(0, 1), (-1, 2)], [-3, 0.2, 1, 5], P)
family("Maxwell", lambda a: stats.maxwell(scale=a), [(1,), (2.5,)], lambda a: [0.2 * a, 0.9 * a, 1.6 * a, 3.5 * a], P)
family("Normal", lambda mu, s: stats.norm(loc=mu, scale=s), [(0, 1), (-3, 2.5)],
       [-40, -12, -2, -0.1, 0.3, 1.7, 6], [1e-30, 1e-20, 1e-10, 0.001, 0.2, 0.5, 0.77, 0.975, 0.9999999])
family("Pareto", lambda a, b: stats.pareto(a, scale=b), [(1.5, 1), (3, 0.5)], lambda a, b: [b * 1.01, b * 2, b * 15], P)
family("Power", lambda al, be: stats.powerlaw(al, scale=1 / be), [(0.5, 1), (2.5, 0.25)],
       lambda al, be: [0.05 / be, 0.5 / be, 0.95 / be], P)
family("Rayleigh", lambda b: stats.rayleigh(scale=b), [(1,), (0.3,)], lambda b: [0.05 * b, b, 2.5 * b], P)
family("Student", lambda nu: stats.t(nu), [(1,), (2,), (5,), (30,)], [-7, -1.2, 0.3, 2.5],
       [0.01, 0.2, 0.77, 0.975], ints=(0,))
family("Triangular", lambda a, b, c: stats.triang((c - a) / (b - a), loc=a, scale=b - a),
       [(0, 1, 0.3), (-2, 3, 2), (1, 2, 1), (0, 4, 4)], lambda a, b, c: [a + 0.1 * (b - a), a + 0.45 * (b - a), a + 0.8 * (b - a)],
       [0.05, 0.2, 0.3, 0.35, 0.5, 0.77, 0.975])
family("Uniform", lambda a, b: stats.uniform(loc=a, scale=b - a), [(0, 1), (-2, 3.5)], [-2.5, -1, 0.25, 0.9, 4],
       [], kinds=("PDF", "CDF"))
family("Weibull", lambda a, b: stats.weibull_min(b, scale=a ** (-1 / b)), [(1, 1), (0.5, 2), (2, 0.7)],
       [0.05, 0.5, 1.3, 4], P)


# Bose-Einstein and Fermi-Dirac: density proportional to x^s/(e^(x-mu) -+ 1) on x >= 0.
def quantum(name, sign, params):
    for mu, s, xs in params:
        mu, s = f32(mu), f32(s)
        f = lambda t: mp.power(t, s) / (mp.exp(t - mu) + sign)
        total = mp.quad(f, [0, 1, 10, mp.inf])
        for x in xs:
            x = f32(x)
            emit(name + "PDF", x, [mu, s], f(x) / total)
            emit(name + "CDF", x, [mu, s], mp.quad(f, [0, x]) / total)


X = [0.05, 0.8, 2.5, 7]
quantum("BoseEinstein", -1, [(-0.5, 1.5, X), (-2, 0.5, X), (-1, 2, X)])
# At mu = 0 the Fermi-Dirac mass comes from its upper tail: no point where it is tiny.
quantum("FermiDirac", 1, [(-0.5, 1, X), (-3, 0.5, X), (0, 2, X[1:])])

path = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "distributions", "distributions_continuous.txt")
with open(path, "w") as out:
    out.write("# function point parameters... expected (generated by tools/numeric/distributions/distributions_continuous_reference.py)\n")
    out.write("\n".join(rows) + "\n")
print(len(rows), "cases written to", os.path.normpath(path))

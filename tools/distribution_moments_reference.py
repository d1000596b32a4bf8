#!/usr/bin/python3
"""Reference table for the moments of the distributions.

Writes tests/data/distribution_moments.txt: one case per line,
    <Name>Stat <parameters...> <mean> <variance> <skewness> <kurtosis>
with the real parameters rounded to single precision first; integer parameters are
written as integers. Oracle: scipy.stats.<dist>.stats(moments='mvsk') with the
parameter mappings below; 3 is added to the excess kurtosis of the four distributions
whose kurtosis includes it. A moment the library does not compute is written as nan;
the variance of the generalised extreme value distribution with k >= 1/2 diverges
and is written as inf (scipy leaves it nan).
Run with /usr/bin/python3 from the repository root.
"""
import os
import numpy as np
from scipy import stats

rows = []
MVSK = (True, True, True, True)
MV = (True, True, False, False)
M = (True, False, False, False)


def f32(v):
    return float(np.float32(v))


def family(name, make, params_list, computed=MVSK, ints=(), full_kurtosis=False, fix=None):
    for params in params_list:
        params = [p if i in ints else f32(p) for i, p in enumerate(params)]
        values = [float(v) for v in make(*params).stats(moments="mvsk")]
        if full_kurtosis:
            values[3] += 3
        if fix:
            values = fix(params, values)
        values = [v if c else float("nan") for v, c in zip(values, computed)]
        args = [str(p) if isinstance(p, int) else repr(p) for p in params]
        rows.append(" ".join([name + "Stat"] + args + [repr(v) for v in values]))


family("Beta", stats.beta, [(2, 3), (0.5, 0.5), (5, 1.5), (30, 12)])
family("Bernoulli", stats.bernoulli, [(0.3,), (0.85,)])
family("Binom", stats.binom, [(1, 0.3), (20, 0.13), (2000, 0.6)], ints=(0,))
family("ChiSquare", stats.chi2, [(1,), (4,), (17,)], ints=(0,))
family("Erlang", lambda k, lam: stats.erlang(k, scale=1 / lam), [(1, 2), (3, 0.5), (7, 1.25)], ints=(0,))
family("Exponent", lambda mu: stats.expon(scale=mu), [(1,), (2.5,)])
family("FatigueLife", lambda mu, g, b: stats.fatiguelife(g, loc=mu, scale=b), [(0, 0.5, 1), (1, 1.5, 2.5), (-2, 0.2, 0.3)],
       computed=MV)
# Each moment of F only above its own bound of Nu2 (NaN below it, also where it diverges).
family("F", stats.f, [(2, 3), (5, 5), (5, 7), (20, 9), (3, 12), (1, 40)], ints=(0, 1),
       fix=lambda params, values: [v if params[1] > b else float("nan") for v, b in zip(values, (2, 4, 6, 8))])
family("Gamma", lambda a, b: stats.gamma(a, scale=b), [(0.5, 1), (2, 3), (7.5, 0.4)])


def gev_fix(params, values):
    k = params[0]
    if k >= 0.5:
        values[1] = float("inf")
    return values


family("GenExtValue", lambda k, mu, s: stats.genextreme(-k, loc=mu, scale=s),
       [(-0.25, -1, 0.5), (-0.6, 0, 1), (0.1, 1, 2), (0.2, 0, 1), (0.3, 0, 1), (0.4, 2, 1), (0.7, 0, 1)],
       full_kurtosis=True, fix=gev_fix)
family("GenPareto", lambda k, mu, s: stats.genpareto(k, loc=mu, scale=s),
       [(0, 0, 1), (0.3, 1, 2), (-0.25, -1, 0.5), (0.7, 0, 1)], computed=MV)
family("Geometric", lambda p: stats.geom(p, loc=-1), [(0.2,), (0.65,)])
family("Gumbel", lambda mu, b: stats.gumbel_l(loc=mu, scale=b), [(0, 1), (2, 0.5)])
family("HypGeometric", lambda M, K, N: stats.hypergeom(M, K, N),
       [(20, 7, 12), (50, 5, 10), (1000, 300, 450), (3000, 1500, 2000), (100000, 2500, 40000)], ints=(0, 1, 2))
family("InverseChiSquare", lambda nu: stats.invgamma(nu / 2, scale=0.5), [(10,), (25,)], ints=(0,))
family("InverseGaussian", lambda mu, lam: stats.invgauss(mu / lam, scale=lam), [(1, 1), (2, 5), (0.5, 3)])
family("Laplace", lambda m, b: stats.laplace(loc=m, scale=b), [(0, 1), (1.5, 0.25)])
family("Logarithmic", stats.logser, [(0.3,), (0.75,), (0.99,)], computed=MV)
family("Logistic", lambda m, b: stats.logistic(loc=m, scale=b), [(0, 1), (-1.5, 0.25), (3, 2)])
family("LogNormal", lambda mu, s: stats.lognorm(s, scale=np.exp(mu)), [(0, 1), (1, 0.25)])
family("LogWeibull", lambda a, b: stats.gumbel_r(loc=a, scale=b), [(0, 1), (-1, 2)])
family("Maxwell", lambda a: stats.maxwell(scale=a), [(1,), (2.5,), (0.3,)])
family("NegBinom", stats.nbinom, [(1, 0.3), (3, 0.5), (2.5, 0.4), (40, 0.8)])
family("Normal", lambda mu, s: stats.norm(loc=mu, scale=s), [(0, 1), (-3, 2.5)])
family("Pareto", lambda a, b: stats.pareto(a, scale=b), [(0.5, 1), (1.5, 1), (2.5, 2), (3.5, 0.5), (6, 3)])
family("Poisson", stats.poisson, [(0.5,), (30,), (1000,)])
family("Power", lambda al, be: stats.powerlaw(al, scale=1 / be), [(0.5, 1), (2.5, 0.25)], computed=MV)
family("Rayleigh", lambda b: stats.rayleigh(scale=b), [(1,), (0.3,)])


def student_fix(params, values):
    # Each moment only above its own bound (the variance is INF for 1 <= Nu <= 2).
    nu = params[0]
    bounds = (1, 0, 3, 4)
    values = [v if nu > b else float("nan") for v, b in zip(values, bounds)]
    if nu <= 2:
        values[1] = float("inf")
    return values


family("Student", stats.t, [(1,), (2,), (3,), (4,), (5,), (30,)], ints=(0,), full_kurtosis=True, fix=student_fix)
family("Triangular", lambda a, b, c: stats.triang((c - a) / (b - a), loc=a, scale=b - a),
       [(0, 1, 0.3), (-2, 3, 2), (1, 2, 1), (0, 4, 4)], full_kurtosis=True)
family("Uniform", lambda a, b: stats.uniform(loc=a, scale=b - a), [(0, 1), (-2, 3.5)])
family("UniformD", lambda N: stats.randint(1, N + 1), [(2,), (10,), (100000,)], ints=(0,))
family("Weibull", lambda a, b: stats.weibull_min(b, scale=a ** (-1 / b)), [(1, 1), (0.5, 2), (2, 0.7)],
       full_kurtosis=True)
family("Zipf", stats.zipfian, [(1, 10), (1.5, 50), (0.7, 1000)], computed=M, ints=(1,))

path = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "distribution_moments.txt")
with open(path, "w") as out:
    out.write("# procedure parameters... mean variance skewness kurtosis "
              "(generated by tools/distribution_moments_reference.py)\n")
    out.write("\n".join(rows) + "\n")
print(len(rows), "cases written to", os.path.normpath(path))

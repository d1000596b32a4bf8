#!/usr/bin/python3
"""The probability-distribution built-ins of the expression language at a real scalar,
a 3-element vector and a 2 x 3 matrix point, against scipy.stats (mpmath quadrature for
the Bose-Einstein and Fermi-Dirac energy distributions, which scipy lacks).

Writes tests/data/expression/builtins/distribution_builtins.txt for
tests/expression/builtins/test_distribution_builtins.cpp. Run with Debian's interpreter:
    /usr/bin/python3 tools/expression/builtins/distribution_builtins_reference.py

Points and parameters are exact in single precision, so both builds evaluate at the
tabled points. Discrete inverse probabilities are kept away from the steps of the CDF.

Line format (tab separated):
    name  parameters  shape  points  values
shape is "s", "v 3" or "m 2 3"; points and values in row order.
"""

import os

import mpmath as mp
import numpy as np
from scipy import stats

mp.mp.dps = 30

XPOS = (1.5, [0.25, 1, 2.5], [0.5, 0.75, 1.25, 2, 3, 3.5])
XREAL = (-0.75, [-2, 0.5, 1.25], [-3, -1.5, -0.25, 0.25, 1.75, 3.5])
X01 = (0.375, [0.125, 0.5, 0.875], [0.0625, 0.25, 0.4375, 0.625, 0.75, 0.9375])
XSB = (0.25, [-0.75, 0, 0.5], [-0.875, -0.5, -0.25, 0.125, 0.625, 0.875])
# The library's triangular distribution is NaN outside [a, b].
XTRI = (-0.75, [-1.5, 0.5, 1.25], [-1.75, -1.5, -0.25, 0.25, 1.75, 2.5])
XPARETO = (2.5, [1.25, 2, 3.5], [1.125, 1.5, 2, 3, 4.5, 6])
K0 = (2, [0, 1, 3], [0, 1, 2, 3, 4, 5])
K1 = (2, [1, 2, 3], [1, 2, 3, 4, 5, 6])
KBERNOULLI = (1, [0, 1, 0], [0, 1, 1, 0, 0, 1])
P = (0.375, [0.125, 0.5, 0.875], [0.0625, 0.25, 0.4375, 0.625, 0.8125, 0.9375])

# name, scipy distribution of our parameters, parameters, points, discrete
CONTINUOUS = [
    ("Beta", lambda a, b: stats.beta(a, b), (2, 3), X01),
    ("Cauchy", lambda m, b: stats.cauchy(loc=m, scale=b), (0.5, 1.5), XREAL),
    ("ChiSquare", lambda nu: stats.chi2(nu), (3,), XPOS),
    ("Erlang", lambda k, lam: stats.erlang(k, scale=1 / lam), (3, 1.5), XPOS),
    ("Exp", lambda mu: stats.expon(scale=mu), (2,), XPOS),
    ("FatigueLife", lambda mu, g, b: stats.fatiguelife(g, loc=mu, scale=b), (0, 0.5, 1), XPOS),
    ("F", lambda n1, n2: stats.f(n1, n2), (4, 6), XPOS),
    ("Gamma", lambda a, b: stats.gamma(a, scale=b), (2.5, 1.5), XPOS),
    ("GenExtValue", lambda k, mu, s: stats.genextreme(-k, loc=mu, scale=s), (0.25, 0.5, 2), XREAL),
    ("GenPareto", lambda k, mu, s: stats.genpareto(k, loc=mu, scale=s), (0.25, 0, 2), XPOS),
    ("Gumbel", lambda mu, b, minimum: (stats.gumbel_l if minimum else stats.gumbel_r)(loc=mu, scale=b),
     (0.5, 1.5, 1), XREAL),
    ("InverseChiSquare", lambda nu: stats.invgamma(nu / 2, scale=0.5), (3,), XPOS),
    ("InverseGaussian", lambda mu, lam: stats.invgauss(mu / lam, scale=lam), (1.5, 2), XPOS),
    ("JohnsonSB", lambda g, d, lam, xi: stats.johnsonsb(g, d, loc=xi, scale=lam), (0.5, 1.5, 2, -1), XSB),
    ("JohnsonUB", lambda g, d, lam, xi: stats.johnsonsu(g, d, loc=xi, scale=lam), (0.5, 1.5, 2, -1), XREAL),
    ("Laplace", lambda m, b: stats.laplace(loc=m, scale=b), (0.5, 1.5), XREAL),
    ("Logistic", lambda m, b: stats.logistic(loc=m, scale=b), (0.5, 1.5), XREAL),
    ("LogNormal", lambda mu, s: stats.lognorm(s, scale=np.exp(mu)), (0.25, 0.75), XPOS),
    ("LogWeibull", lambda a, b: stats.gumbel_r(loc=a, scale=b), (0.5, 1.5), XREAL),
    ("Maxwell", lambda a: stats.maxwell(scale=a), (1.5,), XPOS),
    ("Normal", lambda mu, s: stats.norm(loc=mu, scale=s), (0.5, 1.5), XREAL),
    ("Pareto", lambda a, b: stats.pareto(a, scale=b), (1.5, 1), XPARETO),
    ("Power", lambda al, be: stats.powerlaw(al, scale=1 / be), (2.5, 0.25), XPOS),
    ("Rayleigh", lambda b: stats.rayleigh(scale=b), (1.25,), XPOS),
    ("Student", lambda nu: stats.t(nu), (5,), XREAL),
    ("Triangular", lambda a, b, c: stats.triang((c - a) / (b - a), loc=a, scale=b - a), (-2, 3, 1), XTRI),
    ("Uniform", lambda a, b: stats.uniform(loc=a, scale=b - a), (-2, 3.5), XREAL),
    ("Weibull", lambda a, b: stats.weibull_min(b, scale=a ** (-1 / b)), (0.5, 2), XPOS),
]
DISCRETE = [
    ("Bernoulli", lambda p: stats.bernoulli(p), (0.4375,), KBERNOULLI),
    ("Binom", lambda n, p: stats.binom(n, p), (6, 0.375), K0),
    ("Geometric", lambda p: stats.geom(p, loc=-1), (0.3125,), K0),
    ("HypGeometric", lambda M, K, N: stats.hypergeom(M, K, N), (20, 7, 12), K0),
    ("Logarithmic", lambda p: stats.logser(p), (0.625,), K1),
    ("NegBinom", lambda R, p: stats.nbinom(R, p), (2.5, 0.375), K0),
    ("Poisson", lambda lam: stats.poisson(lam), (2.25,), K0),
    ("UniformD", lambda N: stats.randint(1, N + 1), (7,), K1),
    ("Zipf", lambda s, N: stats.zipfian(s, N), (1.5, 10), K1),
]


def quantum_gas(sign):
    def make(mu, s):
        f = lambda t: mp.power(t, s) / (mp.exp(t - mu) + sign)
        total = mp.quad(f, [0, 1, 10, mp.inf])

        class Dist:
            pdf = staticmethod(lambda x: float(f(x) / total))
            cdf = staticmethod(lambda x: float(mp.quad(f, [0, x]) / total))

        return Dist()

    return make


QUANTUM = [("BoseEinstein", quantum_gas(-1), (-0.5, 1.5), XPOS), ("FermiDirac", quantum_gas(1), (-0.5, 1), XPOS)]

SHAPES = ("s", "v 3", "m 2 3")


def lines():
    out = []

    def emit(name, params, points_of, f):
        for shape, points in zip(SHAPES, points_of):
            pts = [points] if shape == "s" else points
            values = [float(f(x)) for x in pts]
            out.append("\t".join([name, " ".join(repr(float(p)) for p in params), shape,
                                  " ".join(repr(float(x)) for x in pts), " ".join(repr(v) for v in values)]))

    for base, make, params, points in CONTINUOUS + DISCRETE:
        dist = make(*params)
        emit(base + "PDF", params, points, dist.pmf if hasattr(dist, "pmf") else dist.pdf)
        emit(base + "CDF", params, points, dist.cdf)
        if hasattr(dist, "pmf"):
            for p in [P[0]] + P[1] + P[2]:
                k = dist.ppf(p)
                steps = [dist.cdf(k), dist.cdf(k - 1)]
                assert all(abs(c - p) > 1e-6 for c in steps), (base, p, steps)
        emit(base + "CDFInv", params, P, dist.ppf)
    for base, make, params, points in QUANTUM:
        dist = make(*params)
        emit(base + "PDF", params, points, dist.pdf)
        emit(base + "CDF", params, points, dist.cdf)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "..", "tests", "data", "expression", "builtins", "distribution_builtins.txt")
    rows = lines()
    with open(path, "w") as f:
        f.write("# Generated by tools/expression/builtins/distribution_builtins_reference.py; do not edit.\n")
        f.write("# name\tparameters\tshape\tpoints\tvalues\n")
        f.write("\n".join(rows) + "\n")
    print(len(rows), "rows written to", os.path.normpath(path))


if __name__ == "__main__":
    main()

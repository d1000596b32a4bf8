#!/usr/bin/python3
"""Exact values at the points the block forms of the vector Weibull, log-Weibull, Rayleigh and
Maxwell functions are checked at.

Writes tests/data/numeric/distributions/weibull_rayleigh_vector.txt: name args... exact, from
mpmath at 50 digits, of
  WeibullPDF x a b        a*b*x^(b-1)*exp(-a*x^b)
  WeibullCDF x a b        1 - exp(-a*x^b)
  WeibullCDFInv p a b     (-ln(1 - p)/a)^(1/b)
  LogWeibullPDF x a b     e^(z - e^z)/b, z = (a - x)/b
  LogWeibullCDF x a b     exp(-exp((a - x)/b))
  LogWeibullCDFInv p a b  a - b*ln(-ln p)
  RayleighPDF x b         x*exp(-x^2/(2b^2))/b^2
  RayleighCDF x b         1 - exp(-(x/b)^2/2)
  RayleighCDFInv p b      b*sqrt(-2*ln(1 - p))
  MaxwellPDF x a          sqrt(2/pi)*c^2*exp(-c^2/2)/a, c = x/a
The parameters (six sets a function) and the points (sixteen a set; 64 for LogWeibullCDF,
MaxwellPDF and RayleighCDF, whose exponentials round otherwise than the C library's more
rarely) are drawn from a fixed pseudo-random sequence across the body and the tails of each
function, with rows next to 0 (and next to P = 0) where the written differences 1 - exp(-t)
and 1 - P lose their digits.
Arguments and parameters are single values, so that the float build reads the same rows;
values outside 1e-300 .. 1e300 are left out.
"""
import os
import random
import struct

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "weibull_rayleigh_vector.txt")


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def f(v):
    return mp.mpf(single(v))


def weibull_pdf(x, a, b):
    return a * b * x ** (b - 1) * mp.exp(-a * x ** b)


def weibull_cdf(x, a, b):
    return -mp.expm1(-a * x ** b)


def weibull_cdf_inv(p, a, b):
    return (-mp.log1p(-p) / a) ** (1 / b)


def log_weibull_pdf(x, a, b):
    z = (a - x) / b
    return mp.exp(z - mp.exp(z)) / b


def log_weibull_cdf(x, a, b):
    return mp.exp(-mp.exp((a - x) / b))


def log_weibull_cdf_inv(p, a, b):
    return a - b * mp.log(-mp.log(p))


def rayleigh_pdf(x, b):
    return x * mp.exp(-x * x / (2 * b * b)) / (b * b)


def rayleigh_cdf(x, b):
    return -mp.expm1(-(x / b) ** 2 / 2)


def rayleigh_cdf_inv(p, b):
    return b * mp.sqrt(-2 * mp.log1p(-p))


def maxwell_pdf(x, a):
    c = x / a
    return mp.sqrt(2 / mp.pi) * c * c * mp.exp(-c * c / 2) / a


rng = random.Random(20261218)


def logu(lo, hi):
    return 10 ** rng.uniform(mp.log10(lo), mp.log10(hi))


def weibull_params():
    return single(logu(0.05, 20)), single(rng.choice((rng.uniform(0.3, 1), rng.uniform(1, 6))))


def weibull_x(a, b, tiny):
    scale = (1 / a) ** (1 / b)  # a*x^b = 1 there
    return single(scale * (logu(1e-9, 1e-4) if tiny else logu(0.05, 3)))


def probability(tiny):
    return single(logu(1e-12, 1e-6) if tiny else rng.uniform(0.01, 0.995))


MEMBERS = {
    # name: (parameters, point (tiny selects the cancelling rows), exact)
    "WeibullPDF": (weibull_params, weibull_x, weibull_pdf),
    "WeibullCDF": (weibull_params, weibull_x, weibull_cdf),
    "WeibullCDFInv": (weibull_params, lambda a, b, tiny: probability(tiny), weibull_cdf_inv),
    "LogWeibullPDF": (lambda: (single(rng.uniform(-3, 3)), single(logu(0.2, 5))),
                      lambda a, b, tiny: single(a + b * rng.uniform(-3, 8)), log_weibull_pdf),
    "LogWeibullCDF": (lambda: (single(rng.uniform(-3, 3)), single(logu(0.2, 5))),
                      lambda a, b, tiny: single(a + b * rng.uniform(-2, 8)), log_weibull_cdf),
    "LogWeibullCDFInv": (lambda: (single(rng.uniform(-3, 3)), single(logu(0.2, 5))),
                         lambda a, b, tiny: single(rng.uniform(0.002, 0.998)), log_weibull_cdf_inv),
    "RayleighPDF": (lambda: (single(logu(0.1, 10)),), lambda b, tiny: single(b * logu(0.01, 5)), rayleigh_pdf),
    "RayleighCDF": (lambda: (single(logu(0.1, 10)),),
                    lambda b, tiny: single(b * (logu(1e-8, 1e-4) if tiny else logu(0.3, 5))), rayleigh_cdf),
    "RayleighCDFInv": (lambda: (single(logu(0.1, 10)),), lambda b, tiny: probability(tiny), rayleigh_cdf_inv),
    "MaxwellPDF": (lambda: (single(logu(0.1, 10)),), lambda a, tiny: single(a * logu(0.01, 6)), maxwell_pdf),
}

rows = []
for name, (params, point, exact) in MEMBERS.items():
    for k in range(6):
        p = params()
        for j in range(64 if name in ("LogWeibullCDF", "MaxwellPDF", "RayleighCDF") else 16):
            x = point(*p, j % 6 == 5)
            v = exact(mp.mpf(x), *[mp.mpf(q) for q in p])
            if mp.mpf("1e-300") < abs(v) < mp.mpf("1e300"):
                rows.append((name, x, p, v))

with open(OUT, "w") as out:
    out.write("# name x-or-p parameters... exact (mpmath, 50 digits)\n")
    for name, x, p, v in rows:
        out.write("%s %r %s %s\n" % (name, x, " ".join(repr(q) for q in p), mp.nstr(v, 25, min_fixed=0, max_fixed=0)))

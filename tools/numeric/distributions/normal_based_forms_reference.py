#!/usr/bin/python3
"""Exact values of distribution functions written on Phi, its inverse, ErfInv, Erf and short
closed forms.

Writes tests/data/numeric/distributions/normal_based_forms.txt: name args... exact, from mpmath
at 60 digits:
  LogNormalCDFInv(p, mu, sigma)              exp(mu + sigma*Phi^-1(p))
  JohnsonSBCDF/PDF(x, gamma, delta, lambda, xi)   on u = (x - xi)/lambda
  JohnsonUBCDF/PDF(x, gamma, delta, lambda, xi)   on h = (x - xi)/lambda, asinh(h)
  FatigueLifeCDF(x, mu, gamma, beta)         Phi((sqrt(t) - 1/sqrt(t))/gamma), t = (x - mu)/beta
  JohnsonSBCDFInv, JohnsonUBCDFInv(p, gamma, delta, lambda, xi)
  FatigueLifeCDFInv(p, mu, gamma, beta)
  CauchyCDFInv(p, m, b)                      m + b*tan((p - 1/2)*pi)
  InverseGaussianCDF(x, mu, lambda)          Phi(r(x/mu - 1)) + e^(2 lambda/mu) Phi(-r(x/mu + 1)), r = sqrt(lambda/x)
  TriangularPDF(c, a, b, c)                  2/(b - a), the density at the mode
The arguments are fixed draws of moderate size, where the written forms keep their digits
(the Johnson SB ones with general xi and lambda; the inverses also where z - gamma or the final
sum cancels), with a few points where they lose them (lower tails, p near 0 or 1/2, h far below 0, the
upper end of the Johnson SB support, an overflowing e^(2 lambda/mu), an underflowing
(b - a)(c - a)). For the forms that use only the C library's functions (the Cauchy inverse,
the Johnson densities, the triangular mode) the draws keep points where the written form in
double is not the correctly rounded value.
Run with /usr/bin/python3 from the repository root.
"""
import math
import os
import random

import mpmath as mp

mp.mp.dps = 60
M = mp.mpf
rng = random.Random(133)


def ndtri(p):
    """Phi^-1(p) for 0 < p < 1, by Newton on the logarithm of the smaller tail."""
    p = M(p)
    if p == M(1) / 2:
        return M(0)
    tail, sign = (p, -1) if p < M(1) / 2 else (1 - p, 1)
    z = -abs(mp.sqrt(-2 * mp.log(tail)))  # a start below the root
    z = mp.findroot(lambda v: mp.log(mp.ncdf(v)) - mp.log(tail), z)
    return sign * -z if sign > 0 else z


def johnson_sb_cdf(x, g, d, lam, xi):
    u = (M(x) - M(xi)) / M(lam)
    return mp.ncdf(g + d * mp.log(u / (1 - u)))


def johnson_sb_pdf(x, g, d, lam, xi):
    u = (M(x) - M(xi)) / M(lam)
    w = g + d * mp.log(u / (1 - u))
    return d * mp.exp(-w * w / 2) / (mp.sqrt(2 * mp.pi) * lam * u * (1 - u))


def johnson_ub_cdf(x, g, d, lam, xi):
    h = (M(x) - M(xi)) / M(lam)
    return mp.ncdf(g + d * mp.asinh(h))


def johnson_ub_pdf(x, g, d, lam, xi):
    h = (M(x) - M(xi)) / M(lam)
    w = g + d * mp.asinh(h)
    return d * mp.exp(-w * w / 2) / (mp.sqrt(2 * mp.pi) * lam * mp.sqrt(h * h + 1))


def fatigue_cdf(x, mu, g, beta):
    t = (M(x) - M(mu)) / M(beta)
    return mp.ncdf((mp.sqrt(t) - 1 / mp.sqrt(t)) / g)


def johnson_sb_inv(p, g, d, lam, xi):
    e = mp.exp((ndtri(p) - g) / d)
    return xi + lam * e / (1 + e)


def johnson_ub_inv(p, g, d, lam, xi):
    return xi + lam * mp.sinh((ndtri(p) - g) / d)


def fatigue_inv(p, mu, g, beta):
    z = ndtri(p)
    gg = (g * z) ** 2 + 2
    s = mp.sqrt(gg * gg - 4)
    return mu + beta * ((gg + s) / 2 if p > 0.5 else (gg - s) / 2)


def inverse_gaussian_cdf(x, mu, lam):
    x, mu, lam = M(x), M(mu), M(lam)
    r = mp.sqrt(lam / x)
    return mp.ncdf(r * (x / mu - 1)) + mp.exp(2 * lam / mu) * mp.ncdf(-r * (x / mu + 1))


def cauchy_inv(p, m, b):
    """m + b*tan((p - 1/2)*pi), as -cot(pi*p) and cot(pi*(1 - p)) so that p near 0 or 1 keeps its digits."""
    p = M(p)
    return m - b * mp.cot(mp.pi * p) if p < M(1) / 2 else m + b * mp.cot(mp.pi * (1 - p))


def rounded(v):
    return float(v)


rows = []


def add(name, args, exact):
    rows.append((name, args, exact))


# Forms in the C library's functions: keep draws whose written double is not the rounded value.
def draw_until(name, count, draw, written, exact):
    kept, tries = 0, 0
    while kept < count and tries < 20000:
        tries += 1
        args = draw()
        e = exact(*args)
        if written(*args) != rounded(e):
            add(name, args, e)
            kept += 1


def cauchy_written(p, m, b):
    return m + b * math.tan((p - 0.5) * math.pi)


draw_until("CauchyCDFInv", 30, lambda: (rng.choice((rng.uniform(0.005, 0.25), rng.uniform(0.75, 0.995))),
                                        rng.uniform(-2, 2), rng.uniform(0.3, 3)), cauchy_written, cauchy_inv)


def sb_pdf_written(x, g, d, lam, xi):
    u = (x - xi) / lam
    w = g + d * math.log(u / (1 - u))
    return d * math.exp(-w * w / 2) / (math.sqrt(2 * math.pi) * lam * u * (1 - u))


def sb_draw():
    xi, lam = rng.uniform(-2, 2), rng.uniform(0.5, 3)
    return (xi + lam * rng.uniform(0.05, 0.95), rng.uniform(-1, 1), rng.uniform(0.5, 2), lam, xi)


draw_until("JohnsonSBPDF", 100, sb_draw, sb_pdf_written, johnson_sb_pdf)


def ub_pdf_written(x, g, d, lam, xi):
    h = (x - xi) / lam
    r = math.sqrt(h * h + 1)
    w = g + d * math.log(h + r)
    return d * math.exp(-w * w / 2) / (math.sqrt(2 * math.pi) * lam * r)


def ub_draw():
    xi, lam = rng.uniform(-2, 2), rng.uniform(0.5, 3)
    return (xi + lam * rng.uniform(-3, 3), rng.uniform(-1, 1), rng.uniform(0.5, 2), lam, xi)


draw_until("JohnsonUBPDF", 100, ub_draw, ub_pdf_written, johnson_ub_pdf)


def tri_draw():
    a = rng.uniform(-3, 1)
    b = a + rng.uniform(0.5, 5)
    c = rng.uniform(a, b)
    return (c, a, b, c)


draw_until("TriangularPDF", 30, tri_draw, lambda x, a, b, c: 2 * (x - a) / ((b - a) * (c - a)),
           lambda x, a, b, c: 2 / (M(b) - M(a)))

# Forms on Erf and ErfInv: random draws, the test tells which hold their digits.
for _ in range(40):
    p, mu, sigma = rng.uniform(0.01, 0.99), rng.uniform(-1, 2), rng.uniform(0.2, 2)
    add("LogNormalCDFInv", (p, mu, sigma), mp.exp(mu + sigma * ndtri(p)))
# Where mu + sigma*Phi^-1(p) is large, exp turns a rounded argument into a relative error of
# |argument|*eps.
for _ in range(300):
    p, mu, sigma = rng.uniform(0.001, 0.999), rng.uniform(-3, 3), rng.uniform(0.2, 3)
    add("LogNormalCDFInv", (p, mu, sigma), mp.exp(mu + sigma * ndtri(p)))
for _ in range(40):
    add("JohnsonSBCDF", sb_draw(), None)
# General xi and lambda, where xi + lambda and x - (xi + lambda) are rounded: the share 1 - u
# must keep its digits all the same, since Phi's slope magnifies its error.
for _ in range(300):
    add("JohnsonSBCDF", sb_draw(), None)
add("JohnsonSBCDF", (-0.20850145754054628, -0.4328241702709579, 1.3820796419708847, 2.437004221290907,
                     -0.8312369789628344), None)
for _ in range(340):
    add("JohnsonUBCDF", ub_draw(), None)
for _ in range(40):
    mu, beta = rng.uniform(-1, 2), rng.uniform(0.5, 3)
    add("FatigueLifeCDF", (mu + beta * rng.uniform(0.3, 4), mu, rng.uniform(0.3, 2), beta), None)
# The inverses end in a sum xi + lambda*(...) or mu + beta*root, and the Johnson ones start
# from Phi^-1(p) - gamma: besides general draws, draws where these cancel by a factor of up to
# a thousand (gamma near Phi^-1(p), xi or mu near minus the other term).
def near(v):
    return float(v) * (1 + rng.choice((1e-3, 1e-2, 0.1, 0.5)) * rng.uniform(-1, 1))


def johnson_inv_draws(name, exact, count):
    for _ in range(count):
        add(name, (rng.uniform(0.01, 0.99), rng.uniform(-1, 1), rng.uniform(0.5, 2), rng.uniform(0.5, 3), rng.uniform(-2, 2)), None)
    for k in range(count):
        p, d, lam = rng.uniform(0.01, 0.99), rng.uniform(0.5, 2), rng.uniform(0.5, 3)
        g = near(ndtri(p)) if k % 2 == 0 else rng.uniform(-1, 1)
        xi = -near(exact(p, g, d, lam, 0)) if k % 2 == 1 or rng.random() < 0.5 else rng.uniform(-2, 2)
        add(name, (p, g, d, lam, xi), None)


johnson_inv_draws("JohnsonSBCDFInv", johnson_sb_inv, 150)
johnson_inv_draws("JohnsonUBCDFInv", johnson_ub_inv, 150)
for _ in range(40):
    add("FatigueLifeCDFInv", (rng.uniform(0.01, 0.99), rng.uniform(0, 2), rng.uniform(0.3, 2), rng.uniform(0.5, 3)), None)
for _ in range(150):
    p, g, beta = rng.uniform(0.01, 0.99), rng.uniform(0.3, 2), rng.uniform(0.5, 3)
    add("FatigueLifeCDFInv", (p, -near(fatigue_inv(p, 0, g, beta)), g, beta), None)
for _ in range(40):
    mu, lam = rng.uniform(0.5, 3), rng.uniform(0.5, 5)
    add("InverseGaussianCDF", (mu * rng.uniform(0.3, 4), mu, lam), None)
# The Cauchy inverse in its tails where m and b*tan((p - 1/2)*pi) cancel.
for _ in range(100):
    p, b = rng.choice((rng.uniform(0.005, 0.25), rng.uniform(0.75, 0.995))), rng.uniform(0.3, 3)
    add("CauchyCDFInv", (p, -near(cauchy_inv(p, 0, b)), b), None)

# Where the written forms lose their digits.
for p in (1e-300, 1e-20, 1e-9):
    add("LogNormalCDFInv", (p, 0.3, 0.8), None)
add("JohnsonSBCDF", (0.1000000001, -3.0, 2.0, 1.7, 0.1), None)          # lower tail of Phi
add("JohnsonSBCDF", (0.1 + 1.7 * (1 - 1e-9), -4.0, 0.4, 1.7, 0.1), None)  # 1 - u near the upper end
add("JohnsonUBCDF", (-1.3e9, 5.0, 0.2, 1.3, 0.4), None)                 # h + sqrt(h^2 + 1) cancels
add("JohnsonUBCDF", (-2.5, -2.0, 1.5, 0.9, 0.2), None)                 # lower tail of Phi
add("FatigueLifeCDF", (0.3001, 0.3, 0.7, 1.1), None)                     # lower tail of Phi
add("JohnsonSBCDFInv", (1e-15, 0.4, 1.2, 1.7, 0.1), None)
add("JohnsonUBCDFInv", (float(mp.ncdf(0.3)) + 3e-12, 0.3, 1.1, 1.3, 0.2), None)  # g near 1
add("JohnsonUBCDFInv", (1e-16, 0.3, 1.1, 1.3, 0.2), None)
add("FatigueLifeCDFInv", (0.5 + 1e-9, 0.2, 0.8, 1.3), None)              # g near 2
add("FatigueLifeCDFInv", (0.01, 0.2, 50.0, 1.3), None)                   # the smaller root cancels
add("JohnsonUBPDF", (-1.3e9, 5.0, 0.2, 1.3, 0.4), None)
add("JohnsonUBPDF", (1e200, 0.0, 0.01, 1.0, 0.0), None)                  # h^2 overflows
add("JohnsonSBPDF", (0.1 + 1.7 * (1 - 1e-10), 0.3, 0.2, 1.7, 0.1), None)  # 1 - u near the upper end
for p in (1e-300, 1e-12, 1 - 1e-12):
    add("CauchyCDFInv", (p, 0.2, 1.7), None)
add("InverseGaussianCDF", (0.05, 1.0, 2.0), None)                        # lower tail: 1 + Erf cancels
add("InverseGaussianCDF", (2.0, 1.0, 1000.0), None)                      # e^(2 lambda/mu) overflows
add("TriangularPDF", (1e-300, 0.0, 1e-10, 1e-300), None)                 # (b - a)(c - a) is subnormal

EXACT = {"LogNormalCDFInv": lambda p, mu, s: mp.exp(mu + s * ndtri(p)), "JohnsonSBCDF": johnson_sb_cdf,
         "JohnsonUBCDF": johnson_ub_cdf, "FatigueLifeCDF": fatigue_cdf, "JohnsonSBCDFInv": johnson_sb_inv,
         "JohnsonUBCDFInv": johnson_ub_inv, "FatigueLifeCDFInv": fatigue_inv, "JohnsonUBPDF": johnson_ub_pdf,
         "JohnsonSBPDF": johnson_sb_pdf, "CauchyCDFInv": cauchy_inv, "InverseGaussianCDF": inverse_gaussian_cdf,
         "TriangularPDF": lambda x, a, b, c: 2 / (M(b) - M(a))}

path = os.path.join("tests", "data", "numeric", "distributions", "normal_based_forms.txt")
with open(path, "w") as out:
    out.write("# written by tools/numeric/distributions/normal_based_forms_reference.py: name args exact\n")
    for name, args, v in rows:
        if v is None:
            v = EXACT[name](*args)
        out.write("%s %s %r\n" % (name, " ".join(repr(float(a)) for a in args), float(v)))
print("wrote %d rows to %s" % (len(rows), path))

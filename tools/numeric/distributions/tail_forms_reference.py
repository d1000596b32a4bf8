#!/usr/bin/python3
"""Exact values of distribution functions and inverses written with 1 - e^(-t) and ln(1 - p).

Writes tests/data/numeric/distributions/tail_forms.txt: name args... exact, from mpmath at 40
digits: ExpCDF(x, mu), ExpCDFInv(p, mu), WeibullCDF(x, a, b), WeibullCDFInv(p, a, b),
RayleighCDF(x, b), RayleighCDFInv(p, b), LaplaceCDF(x, m, b), the minimum GumbelCDF and
GumbelCDFInv, LogisticCDFInv, ParetoCDFInv, GenParetoCDF, GenParetoCDFInv and
GenExtValueCDFInv, for t and p of moderate size (where the written forms
keep their digits; a few found by search where the two forms round apart) and small ones (where
1 - e^(-t) and 1 - p cancel).
"""
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
rows = []
for x, mu in ((0.3, 1.0), (1.7, 2.0), (4.0, 0.5), (0.9, 3.0), (2.2, 1.0), (0.7, 1.3), (1.15, 0.9), (2.9, 1.7),
              (0.45, 0.6), (3.6, 2.4), (2.3341810690436513, 2.826084148602207),
              (0.6248868469266962, 2.461607367395255), (1e-3, 1.0), (1e-9, 2.0)):
    rows.append(("ExpCDF", (x, mu), 1 - mp.exp(-mp.mpf(x) / mp.mpf(mu))))
for p, mu in ((0.3, 1.0), (0.55, 2.0), (0.9, 0.5), (0.72, 3.0), (0.97, 1.5), (1e-3, 1.0), (1e-10, 2.0)):
    rows.append(("ExpCDFInv", (p, mu), -mp.mpf(mu) * mp.log(1 - mp.mpf(p))))
for x, a, b in ((0.8, 1.0, 2.0), (1.3, 0.5, 1.5), (2.0, 2.0, 0.7), (0.6, 3.0, 2.5), (1.1, 1.0, 1.0), (1e-3, 1.0, 1.5), (1e-6, 2.0, 1.0)):
    rows.append(("WeibullCDF", (x, a, b), 1 - mp.exp(-mp.mpf(a) * mp.mpf(x) ** mp.mpf(b))))
for p, a, b in ((0.3, 1.0, 2.0), (0.6, 0.5, 1.5), (0.85, 2.0, 0.7), (0.45, 3.0, 2.5), (0.95, 1.0, 1.0), (1e-4, 1.0, 1.5), (1e-9, 2.0, 1.0)):
    rows.append(("WeibullCDFInv", (p, a, b), (-mp.log(1 - mp.mpf(p)) / mp.mpf(a)) ** (1 / mp.mpf(b))))
for x, b in ((1.0, 1.0), (2.5, 1.5), (0.9, 0.4), (3.3, 2.0), (1.8, 1.0), (1.3, 0.7), (0.8, 0.5), (2.1, 1.2),
             (3.9, 2.6), (1.45, 1.1), (1.630050251825616, 1.532042750018224),
             (1.9122373396224126, 2.8883804513028286), (1e-3, 1.0), (1e-7, 2.0)):
    rows.append(("RayleighCDF", (x, b), 1 - mp.exp(-(mp.mpf(x) / mp.mpf(b)) ** 2 / 2)))
for p, b in ((0.3, 1.0), (0.6, 1.5), (0.85, 0.4), (0.45, 2.0), (0.97, 1.0), (1e-4, 1.0), (1e-11, 2.0)):
    rows.append(("RayleighCDFInv", (p, b), mp.mpf(b) * mp.sqrt(-2 * mp.log(1 - mp.mpf(p)))))
for x, m, b in ((0.3, 1.0, 0.8), (-0.4, 0.2, 1.3), (2.5, 1.0, 0.6), (-1.7, 0.5, 2.2), (0.9, 0.0, 1.1), (-0.05, 0.0, 0.9),
                (-2.826, -0.07, 2.85), (-1.323, 0.83, 2.37), (0.705, -0.75, 0.3), (-1.771, 0.88, 2.16), (-25.0, 0.0, 1.0),
                (-60.0, 1.0, 0.5)):
    d = mp.mpf(x) - mp.mpf(m)
    e = mp.exp(-abs(d) / mp.mpf(b)) / 2
    rows.append(("LaplaceCDF", (x, m, b), e if d < 0 else 1 - e))
# The minimum Gumbel, logistic, Pareto quantile, generalised Pareto and extreme-value forms, over a grid of
# moderate arguments (where their written forms keep their digits).
M = mp.mpf
for x, mu, beta in ((-0.3, 0.0, 1.0), (0.4, 0.2, 0.7), (-1.2, 0.5, 1.5), (0.9, -0.3, 2.0), (-0.05, 0.1, 0.4), (1.3, 0.0, 1.1)):
    rows.append(("GumbelCDFMin", (x, mu, beta), 1 - mp.exp(-mp.exp((M(x) - M(mu)) / M(beta)))))
for p, mu, beta in ((0.3, 0.0, 1.0), (0.55, 0.2, 0.7), (0.8, 0.5, 1.5), (0.12, -0.3, 2.0), (0.93, 0.1, 0.4), (0.47, 0.0, 1.1)):
    rows.append(("GumbelCDFInvMin", (p, mu, beta), M(mu) + M(beta) * mp.log(mp.log(1 / (1 - M(p))))))
for p, m, b in ((0.3, 0.0, 1.0), (0.55, 0.2, 0.7), (0.8, 0.5, 1.5), (0.12, -0.3, 2.0), (0.93, 0.1, 0.4), (0.47, 0.0, 1.1)):
    rows.append(("LogisticCDFInv", (p, m, b), M(m) - M(b) * mp.log(1 / M(p) - 1)))
for p, a, b in ((0.3, 2.0, 1.0), (0.55, 1.3, 2.0), (0.8, 0.7, 0.5), (0.12, 3.1, 4.0), (0.93, 2.5, 1.2), (0.47, 0.9, 1.7)):
    rows.append(("ParetoCDFInv", (p, a, b), M(b) * (1 - M(p)) ** (-1 / M(a))))
for x, k, mu, sigma in ((1.5, 0.3, 0.0, 1.0), (2.7, -0.2, 0.5, 2.0), (0.9, 0.7, 0.2, 0.5), (3.3, -0.1, 1.0, 1.5), (1.2, 0.0, 0.0, 1.0), (4.4, 0.0, 1.0, 2.0)):
    f = (M(x) - M(mu)) / M(sigma)
    rows.append(("GenParetoCDF", (x, k, mu, sigma), 1 - mp.exp(-f) if k == 0 else 1 - (1 + M(k) * f) ** (-1 / M(k))))
for p, k, mu, sigma in ((0.3, 0.3, 0.0, 1.0), (0.55, -0.2, 0.5, 2.0), (0.8, 0.7, 0.2, 0.5), (0.12, -0.1, 1.0, 1.5), (0.6, 0.0, 0.0, 1.0), (0.9, 0.0, 1.0, 2.0)):
    rows.append(("GenParetoCDFInv", (p, k, mu, sigma),
                 M(mu) - M(sigma) * mp.log(1 - M(p)) if k == 0 else M(mu) + M(sigma) * ((1 - M(p)) ** (-M(k)) - 1) / M(k)))
for p, k, mu, sigma in ((0.3, 0.3, 0.0, 1.0), (0.55, -0.2, 0.5, 2.0), (0.8, 0.7, 0.2, 0.5), (0.12, -0.1, 1.0, 1.5), (0.66, 0.45, 0.3, 1.2), (0.9, -0.6, 1.0, 2.0)):
    rows.append(("GenExtValueCDFInv", (p, k, mu, sigma), M(mu) + M(sigma) * ((-mp.log(M(p))) ** (-M(k)) - 1) / M(k)))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/tail_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/tail_forms_reference.py: name args exact\n")
    for name, args, v in rows:
        f.write("%s %s %r\n" % (name, " ".join(repr(a) for a in args), float(v)))

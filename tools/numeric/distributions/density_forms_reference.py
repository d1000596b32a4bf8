#!/usr/bin/python3
"""Exact densities of the F, Student, Weibull, logistic, log-normal, generalised extreme value
and generalised Pareto distributions.

Writes tests/data/numeric/distributions/density_forms.txt: name args... exact, from mpmath at
40 digits, over grids of moderate arguments (where the densities as written, as products of
powers or exponentials of short sums, keep their digits), the log-normal ones about x = e^mu
(where ln x - mu cancels).
"""
import math
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
M = mp.mpf
rows = []
for n1 in (1, 2, 3, 5, 8):
    for n2 in (1, 4, 7, 12):
        for x in (0.2, 0.9, 1.7, 3.5):
            r = M(n1) / n2
            v = r ** (M(n1) / 2) * M(x) ** (M(n1 - 2) / 2) * (1 + r * M(x)) ** (-M(n1 + n2) / 2) / mp.beta(M(n1) / 2, M(n2) / 2)
            rows.append(("FPDF", (x, n1, n2), v))
for nu in (1, 2, 3, 5, 10, 30):
    for x in (-2.5, -0.7, 0.3, 1.1, 2.9, 6.0):
        v = mp.gamma((M(nu) + 1) / 2) / (mp.sqrt(nu * mp.pi) * mp.gamma(M(nu) / 2)) * (1 + M(x) ** 2 / nu) ** (-(M(nu) + 1) / 2)
        rows.append(("StudentPDF", (x, nu), v))
for a in (0.5, 1.0, 2.0):
    for b in (0.7, 1.5, 2.5, 4.0):
        for x in (0.3, 0.8, 1.4, 2.2):
            rows.append(("WeibullPDF", (x, a, b), M(a) * M(b) * M(x) ** (M(b) - 1) * mp.exp(-M(a) * M(x) ** M(b))))
for m in (0.0, 0.5):
    for b in (0.4, 1.0, 2.5):
        for x in (-3.0, -1.2, -0.4, 0.3, 0.9, 2.6, 5.0):
            e = mp.exp(-(M(x) - M(m)) / M(b))
            rows.append(("LogisticPDF", (x, m, b), e / (M(b) * (1 + e) ** 2)))
for mu in (0.5, 1.0, 1.7, 3.0):
    for sigma in (0.3, 1.0, 2.0):
        for x in [math.exp(mu) * f for f in (0.7, 0.9, 1.1, 1.35)] + [0.2, 4.0]:
            z = (mp.log(M(x)) - M(mu)) / M(sigma)
            rows.append(("LogNormalPDF", (x, mu, sigma), mp.exp(-z * z / 2) / (M(sigma) * M(x) * mp.sqrt(2 * mp.pi))))
for k in (-0.4, -0.15, 0.2, 0.6):
    for mu in (0.0, 0.5):
        for sigma in (0.8, 2.0):
            for x in (-0.5, 0.4, 1.3, 2.8):
                l = 1 + M(k) * (M(x) - M(mu)) / M(sigma)
                if l > 0:
                    t = l ** (-1 / M(k))
                    rows.append(("GenExtValuePDF", (x, k, mu, sigma), mp.exp(-t) * t ** (M(k) + 1) / M(sigma)))
for k in (-0.3, 0.25, 0.8):
    for mu in (0.0, 0.3):
        for sigma in (0.7, 1.6):
            for x in (0.5, 1.1, 2.4):
                l = 1 + M(k) * (M(x) - M(mu)) / M(sigma)
                if l > 0:
                    rows.append(("GenParetoPDF", (x, k, mu, sigma), l ** (-(1 / M(k) + 1)) / M(sigma)))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/density_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/density_forms_reference.py: name args exact\n")
    for name, args, v in rows:
        f.write("%s %s %r\n" % (name, " ".join(repr(a) for a in args), float(v)))

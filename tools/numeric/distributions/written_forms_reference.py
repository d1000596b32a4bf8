#!/usr/bin/python3
"""Exact values of distribution functions and inverses that have a short written form.

Writes tests/data/numeric/distributions/written_forms.txt: name args... exact, from mpmath at
40 digits: StudentCDF(x, 1) below 0 (atan(x)/pi + 1/2), MaxwellCDF(x, a) below x/a = 1,
NormalCDF(x, mu, sigma), NormalCDFInv(p, mu, sigma), the maximum GumbelCDFInv(p, mu, beta),
FCDFInv(p, Nu1, Nu2) and StudentCDFInv(p, Nu) (for one degree tan((p - 1/2)*pi)). The arguments are of moderate size, where
the written forms keep their digits, with a few in the tails, where they cancel.
The quantiles of F and Student's t are found by halving a bracket on their distribution
functions (regularised incomplete beta functions) to far below a unit of the double.
"""
import os

import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
HERE = os.path.dirname(__file__)


def root(f, lo, hi):
    """The x in [lo, hi] with f(x) = 0, f increasing, by halving (to 1e-36 relative)."""
    lo, hi = M(lo), M(hi)
    for _ in range(400):
        mid = (lo + hi) / 2
        if f(mid) < 0:
            lo = mid
        else:
            hi = mid
        if hi - lo <= abs(mid) * M(10) ** -36:
            break
    return (lo + hi) / 2


def f_cdf(x, n1, n2):
    return mp.betainc(M(n1) / 2, M(n2) / 2, 0, n1 * x / (n2 + n1 * x), regularized=True)


def student_upper(t, nu):
    """1 - CDF(t) for t > 0: I_(Nu/(Nu + t^2))(Nu/2, 1/2)/2."""
    return mp.betainc(M(nu) / 2, M(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2


rows = []
for x in (-0.3, -0.7, -1.2, -2.5, -0.05, -4.0, -0.9, -1.7, -3.3, -0.45, -6.0, -0.15, -2.1, -1e3, -1e8):
    rows.append(("StudentCDF", (x, 1), mp.atan(M(x)) / mp.pi + M(1) / 2))
for x, a in ((0.3, 1.0), (0.5, 0.7), (0.9, 1.0), (1.1, 1.5), (0.7, 0.8), (0.45, 0.5), (1.6, 2.0), (0.85, 0.9),
             (0.2, 0.25), (2.1, 2.4), (0.62, 1.0), (0.77, 1.0), (0.95, 1.0), (0.99, 1.0), (0.97, 1.3), (1.85, 1.9),
             (0.915, 1.0), (1.2, 1.0), (1.5, 1.0), (2.3, 2.0), (1.05, 0.7), (3.1, 2.5), (1.9, 1.2), (0.15, 1.0), (1.3, 1.0), (3.4, 2.0), (2.0, 1.0), (2.5, 1.0), (1.45, 1.0), (1.62, 1.0),
             (1e-3, 1.0), (1e-6, 2.0)):
    c = M(x) / M(a)
    rows.append(("MaxwellCDF", (x, a), mp.gammainc(M(3) / 2, 0, c * c / 2, regularized=True)))
for x, mu, sigma in ((0.3, 0.0, 1.0), (1.2, 0.5, 2.0), (-0.4, 0.0, 1.0), (2.5, 1.0, 0.5), (-0.9, 0.3, 1.5),
                     (0.05, 0.0, 1.0), (1.7, 0.0, 1.0), (-1.1, -0.2, 0.8), (3.3, 0.0, 1.0), (0.66, 0.1, 0.4),
                     (-0.25, 0.0, 1.0), (2.05, 0.0, 1.0), (0.9, 0.0, 1.0), (-2.2, 0.0, 1.0), (-12.0, 0.0, 1.0),
                     (-30.0, 1.0, 2.0)):
    rows.append(("NormalCDF", (x, mu, sigma), mp.ncdf(M(x), M(mu), M(sigma))))
for p, mu, sigma in ((0.3, 0.0, 1.0), (0.55, 0.2, 0.7), (0.8, 0.5, 1.5), (0.12, -0.3, 2.0), (0.93, 0.1, 0.4),
                     (0.47, 0.0, 1.1), (0.7, 0.0, 1.0), (0.2, 0.0, 1.0), (0.62, 1.0, 3.0), (0.85, 0.0, 1.0),
                     (0.41, 0.0, 1.0), (0.97, 0.0, 1.0), (0.35, 0.0, 1.0), (1e-9, 0.0, 1.0), (1e-14, 0.0, 1.0)):
    rows.append(("NormalCDFInv", (p, mu, sigma), M(mu) + M(sigma) * mp.sqrt(2) * mp.erfinv(2 * M(p) - 1)))
for p, mu, beta in ((0.3, 0.0, 1.0), (0.55, 0.2, 0.7), (0.8, 0.5, 1.5), (0.12, -0.3, 2.0), (0.93, 0.1, 0.4),
                    (0.47, 0.0, 1.1), (0.7, 0.0, 1.0), (0.2, 0.0, 1.0), (0.62, 1.0, 3.0), (0.85, 0.0, 1.0),
                    (0.999999, 0.0, 1.0), (1 - 2.0 ** -40, 0.0, 1.0)):
    rows.append(("GumbelCDFInvMax", (p, mu, beta), M(mu) - M(beta) * mp.log(mp.log(1 / M(p)))))
for p, n1, n2 in ((0.3, 2, 3), (0.55, 4, 7), (0.8, 3, 5), (0.12, 6, 2), (0.93, 5, 10), (0.47, 1, 4), (0.7, 8, 8),
                  (0.2, 2, 9), (0.62, 10, 3), (0.85, 3, 3), (0.41, 7, 12), (0.97, 2, 2), (0.35, 5, 5), (0.66, 2, 6),
                  (0.9, 9, 4), (0.25, 3, 8), (0.75, 12, 9), (0.5, 6, 6), (0.15, 4, 3), (0.99, 7, 5), (1e-6, 4, 6)):
    rows.append(("FCDFInv", (p, n1, n2), root(lambda x: f_cdf(x, n1, n2) - p, 0, 1e6)))
for p, nu in ((0.7, 2), (0.3, 3), (0.85, 5), (0.12, 4), (0.93, 7), (0.62, 10), (0.2, 6), (0.97, 3), (0.41, 2),
              (0.55, 8), (0.8, 12), (0.05, 9), (0.9, 2), (0.75, 5), (0.25, 8), (0.66, 3), (0.35, 11), (0.995, 6),
              (0.01, 4), (0.88, 20), (0.5000001, 4)):
    q = min(M(p), 1 - M(p))
    t = root(lambda t: q - student_upper(t, nu), 0, 1e6)
    rows.append(("StudentCDFInv", (p, nu), t if p > 0.5 else -t))
# One degree of freedom: the Cauchy quantile tan((p - 1/2)*pi).
for p in (0.1, 0.2, 0.05, 0.9, 0.8, 0.15, 0.85, 0.95, 0.22, 0.78, 0.12, 0.88, 0.18, 0.83, 0.4, 0.65, 0.03, 1e-6):
    rows.append(("StudentCDFInv", (p, 1), mp.tan((M(p) - M(1) / 2) * mp.pi)))
with open(os.path.join(HERE, "../../../tests/data/numeric/distributions/written_forms.txt"), "w") as f:
    f.write("# written by tools/numeric/distributions/written_forms_reference.py: name args exact\n")
    for name, args, v in rows:
        f.write("%s %s %r\n" % (name, " ".join(repr(a) for a in args), float(v)))

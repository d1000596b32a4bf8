#!/usr/bin/python3
"""Exact values of the log-normal and Student distribution functions.

Writes tests/data/numeric/distributions/lognormal_cdf_forms.txt and student_cdf_forms.txt beside
it: name args... exact, from mpmath
at 40 digits: LogNormalCDF(x, mu, sigma) (the normal distribution function of
(ln x - mu)/sigma) and StudentCDF(x, Nu) for Nu >= 2 (1 - I_w(Nu/2, 1/2)/2 above 0 and
I_w(Nu/2, 1/2)/2 below, w = Nu/(Nu + x^2)). The points are fixed draws of moderate size,
where the written forms keep their digits, with a few in the lower tails, where they cancel,
and Student points for 2 to 60 degrees with |x| up to 30.
Run with /usr/bin/python3 from the repository root.
"""
import os
import random

import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
rng = random.Random(41)


def student_cdf(x, nu):
    x = M(x)
    i = mp.betainc(M(nu) / 2, M(1) / 2, 0, nu / (nu + x * x), regularized=True)
    return 1 - i / 2 if x > 0 else i / 2


rows = []
for _ in range(40):
    x, mu, sigma = rng.uniform(0.05, 20.0), rng.uniform(-1.0, 2.0), rng.uniform(0.3, 3.0)
    rows.append(("LogNormalCDF", (x, mu, sigma), mp.ncdf((mp.log(M(x)) - M(mu)) / M(sigma))))
for x, mu, sigma in ((1e-30, 0.0, 1.0), (1e-12, 0.5, 1.5), (1e-8, 0.0, 0.7)):
    rows.append(("LogNormalCDF", (x, mu, sigma), mp.ncdf((mp.log(M(x)) - M(mu)) / M(sigma))))
for _ in range(40):
    x, nu = rng.uniform(-4.0, 4.0), rng.randint(2, 30)
    rows.append(("StudentCDF", (x, nu), student_cdf(x, nu)))
# out into the tails, where Nu/2 times the rounding of w = Nu/(Nu + x^2) leaves the written form
for _ in range(60):
    x, nu = rng.uniform(-30.0, 30.0), rng.randint(2, 60)
    rows.append(("StudentCDF", (x, nu), student_cdf(x, nu)))
for x, nu in ((-5.678, 26), (-0.7746, 17)):
    rows.append(("StudentCDF", (x, nu), student_cdf(x, nu)))
for x, nu in ((-1e3, 2), (-1e5, 5), (-300.0, 3)):
    rows.append(("StudentCDF", (x, nu), student_cdf(x, nu)))
# More log-normal draws, where Phi's slope magnifies the roundings of ln x - mu and of the
# quotient by sigma, with one where they cost the double form on them 5 units.
for _ in range(400):
    x, mu, sigma = rng.uniform(0.05, 20.0), rng.uniform(-1.0, 2.0), rng.uniform(0.3, 3.0)
    rows.append(("LogNormalCDF", (x, mu, sigma), mp.ncdf((mp.log(M(x)) - M(mu)) / M(sigma))))
x, mu, sigma = 0.15172391695187734, 1.3202899280268139, 1.7171125388065605
rows.append(("LogNormalCDF", (x, mu, sigma), mp.ncdf((mp.log(M(x)) - M(mu)) / M(sigma))))
for name, table in (("LogNormalCDF", "lognormal_cdf_forms.txt"), ("StudentCDF", "student_cdf_forms.txt")):
    path = os.path.join("tests", "data", "numeric", "distributions", table)
    chosen = [r for r in rows if r[0] == name]
    with open(path, "w") as out:
        out.write("# written by tools/numeric/distributions/cdf_written_forms_reference.py: name args exact\n")
        for _, args, v in chosen:
            out.write("%s %s %r\n" % (name, " ".join(repr(a) for a in args), float(v)))
    print("wrote %d rows to %s" % (len(chosen), path))

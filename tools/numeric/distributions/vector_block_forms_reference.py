#!/usr/bin/python3
"""Exact values for the block formulas of the vector RayleighPDF, PowerPDF, ParetoPDF,
ParetoCDF, LogNormalPDF, CauchyPDF, ErlangPDF and NormalCDF, and of the vector CauchyCDFInv and
NormalCDFInv. The error functions are emulated by the C library's erf and by mpmath's erfinv
rounded to double (which only choose the rows).

Writes tests/data/numeric/distributions/vector_block_forms.txt: name args... exact, from mpmath
at 40 digits. The points are drawn from a fixed pseudo-random sequence; the rows kept are ones
where the block formula, evaluated in double as written (Python floats, math's functions being
the C library's), differs from the scalar function's own arrangement of the same quantity
(emulated the same way), so that the table tells the two apart, plus rows in the tails where
the written difference 1 - (b/x)^a cancels. The arguments are single values too, so that the
float build reads the same rows.
"""
import math
import os
import random
import struct

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(__file__)
OUT = os.path.join(HERE, "..", "..", "..", "tests", "data", "numeric", "distributions", "vector_block_forms.txt")
SQRT2PI = math.sqrt(2 * math.pi)


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def ulps(v, exact):
    e = float(exact)
    return abs(mp.mpf(v) - exact) / (math.nextafter(abs(e), math.inf) - abs(e))


# name: (argument generator, written form, scalar arrangement, exact)
def lognormal_scalar(x, mu, s):
    z = (math.log(x) - mu) / s
    return math.exp(-z * z / 2) / (s * x * SQRT2PI)


FORMS = {
    "RayleighPDF": (
        lambda r: (single(r.uniform(0.01, 5)), single(r.uniform(0.2, 3))),
        lambda x, b: x * math.exp(-(x * x) / (2 * (b * b))) / (b * b),
        lambda x, b: x / (b * b) * math.exp(-x * x / (2 * b * b)),
        lambda x, b: mp.mpf(x) * mp.exp(-mp.mpf(x) ** 2 / (2 * mp.mpf(b) ** 2)) / mp.mpf(b) ** 2),
    "PowerPDF": (
        lambda r: (lambda a, b: (single(r.uniform(0.01, 1) / b), a, b))(single(r.uniform(0.3, 6)), single(r.uniform(0.2, 4))),
        lambda x, a, b: a * math.pow(b, a) * math.pow(x, a - 1),
        lambda x, a, b: a * b * math.pow(b * x, a - 1),
        lambda x, a, b: mp.mpf(a) * mp.mpf(b) ** mp.mpf(a) * mp.mpf(x) ** (mp.mpf(a) - 1)),
    "ParetoPDF": (
        lambda r: (lambda a, b: (single(b * r.uniform(1, 8)), a, b))(single(r.uniform(0.3, 6)), single(r.uniform(0.2, 4))),
        lambda x, a, b: a * math.pow(b, a) * math.pow(x, -a - 1),
        lambda x, a, b: a / x * math.pow(b / x, a),
        lambda x, a, b: mp.mpf(a) * mp.mpf(b) ** mp.mpf(a) * mp.mpf(x) ** (-mp.mpf(a) - 1)),
    "ParetoCDF": (
        lambda r: (lambda a, b: (single(b * r.uniform(1.5, 8)), a, b))(single(r.uniform(0.3, 6)), single(r.uniform(0.2, 4))),
        lambda x, a, b: 1 - math.pow(b / x, a),
        lambda x, a, b: -math.expm1(a * math.log(b / x)),
        lambda x, a, b: 1 - (mp.mpf(b) / mp.mpf(x)) ** mp.mpf(a)),
    "CauchyCDFInv": (
        lambda r: (single(r.choice((r.uniform(0.002, 0.25), r.uniform(0.75, 0.998)))), single(r.uniform(-2, 2)),
                   single(r.uniform(0.2, 3))),
        lambda p, m, b: b * math.tan((p - 0.5) * math.pi) + m,
        lambda p, m, b: m - b / math.tan(math.pi * p) if p < 0.25 else m + b / math.tan(math.pi * (1 - p)),
        lambda p, m, b: mp.mpf(b) * mp.tan((mp.mpf(p) - mp.mpf(1) / 2) * mp.pi) + mp.mpf(m)),
    "LogNormalPDF": (
        lambda r: (single(r.uniform(0.05, 6)), single(r.uniform(-1, 1)), single(r.uniform(0.2, 2))),
        lambda x, mu, s: math.exp(-((math.log(x) - mu) ** 2) / (2 * (s * s))) / (x * s * SQRT2PI),
        lognormal_scalar,
        lambda x, mu, s: mp.exp(-(mp.log(mp.mpf(x)) - mp.mpf(mu)) ** 2 / (2 * mp.mpf(s) ** 2))
        / (mp.mpf(x) * mp.mpf(s) * mp.sqrt(2 * mp.pi))),
    "CauchyPDF": (
        lambda r: (single(r.uniform(-6, 6)), single(r.uniform(-2, 2)), single(r.uniform(0.2, 3))),
        lambda x, m, b: b * (1 / (math.pi * ((x - m) * (x - m) + b * b))),
        lambda x, m, b: b / (math.pi * ((x - m) * (x - m) + b * b)),
        lambda x, m, b: mp.mpf(b) / (mp.pi * ((mp.mpf(x) - mp.mpf(m)) ** 2 + mp.mpf(b) ** 2))),
    "ErlangPDF": (
        lambda r: (single(r.uniform(0.05, 12)), float(r.randint(1, 9)), single(r.uniform(0.2, 3))),
        lambda x, k, l: math.pow(l, k) * math.pow(x, k - 1) * math.exp(-l * x) / math.factorial(int(k) - 1),
        lambda x, k, l: l * math.pow(l * x, k - 1) * math.exp(-l * x) / math.factorial(int(k) - 1),
        lambda x, k, l: mp.mpf(l) ** int(k) * mp.mpf(x) ** (int(k) - 1) * mp.exp(-mp.mpf(l) * mp.mpf(x))
        / mp.factorial(int(k) - 1)),
    "NormalCDF": (
        lambda r: (lambda mu, s: (single(mu + s * r.uniform(-1, 4)), mu, s))(single(r.uniform(-2, 2)), single(r.uniform(0.2, 3))),
        lambda x, mu, s: (math.erf((x - mu) * (math.sqrt(2) / 2) / s) + 1) / 2,
        lambda x, mu, s: min(1.0, (1 + math.erf((x - mu) / s * math.sqrt(2) / 2)) / 2),
        lambda x, mu, s: (1 + mp.erf((mp.mpf(x) - mp.mpf(mu)) / (mp.mpf(s) * mp.sqrt(2)))) / 2),
    "NormalCDFInv": (
        lambda r: (single(r.uniform(0.05, 0.999)), single(r.uniform(-2, 2)), single(r.uniform(0.2, 3))),
        lambda p, mu, s: float(mp.erfinv((p - 0.5) / 0.5)) * s * math.sqrt(2) + mu,
        lambda p, mu, s: mu + s * math.sqrt(2) * float(mp.erfinv(2 * p - 1)),
        lambda p, mu, s: mp.mpf(mu) + mp.mpf(s) * mp.sqrt(2) * mp.erfinv(2 * mp.mpf(p) - 1)),
}

rows = []
for name, (draw, written, scalar, exact) in FORMS.items():
    r = random.Random(name)
    apart, same = 0, 0
    # The emulated error functions may choose a row or two that the library's do not tell apart.
    wanted = 16 if name.startswith("Normal") else 12
    for _ in range(20000):
        args = draw(r)
        w, s = written(*args), scalar(*args)
        e = exact(*args)
        if w != s and ulps(w, e) <= 2 and apart < wanted:
            rows.append((name, args, e))
            apart += 1
        elif w == s and same < 4:
            rows.append((name, args, e))
            same += 1
        if apart >= wanted and same >= 4:
            break
# The vector MaxwellCDF differs from the scalar form by its error function alone (the vector
# one), which the C library's erf does not emulate: points from c = X/a = 1 on, where
# Erf(c/sqrt 2) - sqrt(2/pi)·c·e^(-c²/2) holds its digits.
r = random.Random("MaxwellCDF")
for _ in range(60):
    a = single(r.uniform(0.3, 4))
    x = single(a * r.uniform(1, 5))
    c = mp.mpf(x) / mp.mpf(a)
    rows.append(("MaxwellCDF", (x, a), mp.erf(c / mp.sqrt(2)) - mp.sqrt(2 / mp.pi) * c * mp.exp(-c * c / 2)))

# Points where the library's vector exponential and the C library's exp round e^(-c²/2)
# apart (found by a probe of the two), so that the rows tell which one the form takes.
for x in (3.1783044338226318, 3.1500322818756104, 2.9980101585388184, 1.5102829933166504, 2.0392818450927734,
          7.2848968505859375, 2.4716653823852539, 1.7893979549407959, 1.704232931137085, 1.298937201499939,
          6.4692716598510742, 4.9940090179443359, 1.8975796699523926, 7.4280858039855957, 3.5209708213806152,
          7.4151568412780762):
    a = 1.25
    c = mp.mpf(x) / mp.mpf(a)
    rows.append(("MaxwellCDF", (x, a), mp.erf(c / mp.sqrt(2)) - mp.sqrt(2 / mp.pi) * c * mp.exp(-c * c / 2)))

# Where 1 - (b/x)^a cancels (x just above b) the written difference loses its digits.
for x, a, b in ((1.0000001, 2.0, 1.0), (1.5000001, 0.5, 1.5), (2.0000002, 3.0, 2.0)):
    x, a, b = single(x), single(a), single(b)
    rows.append(("ParetoCDF", (x, a, b), 1 - (mp.mpf(b) / mp.mpf(x)) ** mp.mpf(a)))

# Next to 0 and 1 (p - 0.5)·pi keeps only the absolute digits of the small tail.
for p, m, b in ((1e-7, 0.5, 1.0), (3e-9, -1.0, 2.0), (1 - 2 ** -22, 0.25, 1.5)):
    p, m, b = single(p), single(m), single(b)
    rows.append(("CauchyCDFInv", (p, m, b), mp.mpf(b) * mp.tan((mp.mpf(p) - mp.mpf(1) / 2) * mp.pi) + mp.mpf(m)))

with open(OUT, "w") as f:
    f.write("# name args... exact (mpmath, 40 digits)\n")
    for name, args, e in rows:
        f.write("%s %s %s\n" % (name, " ".join(repr(a) for a in args), mp.nstr(e, 25, min_fixed=0, max_fixed=0)))

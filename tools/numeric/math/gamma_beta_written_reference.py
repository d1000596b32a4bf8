#!/usr/bin/python3
"""Exact binomial coefficients, beta functions and incomplete gamma functions.

Writes tests/data/numeric/math/gamma_beta_written.txt: name a b exact, from mpmath at 50
digits, for Binomial(n, k), Beta(x, y), GammaSer(a, x) and IGamma(a, x) (the lower
regularised P(a, x)), GammaFrac(a, x) and JGamma(a, x) (the upper Q(a, x)).

The rows were picked where the written forms (the double product (n - b + 1)/b * r, the
exponential of LnGamma(x) + LnGamma(y) - LnGamma(x + y), the series and the fraction with
the prefactor exp(a*ln x - x - LnGamma(a))) are not the correctly rounded value but lie
within 2 units in the last place of it, so that any other form is told apart from them;
where they lie far from it (the large logarithms of the beta function, the prefactor next
to x = a for large shapes, the upper tail for shapes below 1/32); and, for the binomial
coefficient, where the double product misses the integer below 2^53. The written forms
depend on the library's LnGamma, so the test forms them itself; their exponential and
logarithm are the core's Exp and Ln (long double, rounded once) and the series' step is
(del*x)/ap. The later rows are points of a sweep where the kept forms, once formed in double,
lay more than 4 units from the exact value.
"""
import os

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(__file__)

ROWS = [
    ("Binomial", 57, 26),
    ("Binomial", 54, 24),
    ("Binomial", 54, 27),
    ("Binomial", 55, 24),
    ("Beta", 0.5, 33.5),
    ("JGamma", 0.02, 0.0176),
    ("IGamma", 31.8773, 33.901),
    ("Binomial", 100, 35),
    ("Binomial", 142, 35),
    ("Binomial", 241, 36),
    ("Binomial", 292, 40),
    ("Binomial", 462, 14),
    ("Binomial", 564, 43),
    ("Binomial", 669, 126),
    ("Binomial", 817, 45),
    ("Binomial", 460, 168),
    ("Binomial", 896, 276),
    ("Binomial", 987, 261),
    ("Binomial", 371, 145),
    ("Beta", -19.232, 2.567),
    ("Beta", -17.625, 1.129),
    ("Beta", -16.291, 0.502),
    ("Beta", 32.864, 1.996),
    ("Beta", 9.967, 12.293),
    ("Beta", 20.941, 2.012),
    ("Beta", 13.19, 15.442),
    ("GammaSer", 10.8885, 15.5897),
    ("GammaSer", 16.6844, 30.0309),
    ("GammaSer", 28.1751, 19.4046),
    ("GammaSer", 64.6551, 72.019),
    ("GammaSer", 18.3889, 21.3293),
    ("GammaSer", 26.0932, 31.46),
    ("GammaSer", 15.1554, 16.9786),
    ("GammaFrac", 16.2587, 13.1855),
    ("GammaFrac", 18.7607, 15.2869),
    ("GammaFrac", 17.6496, 14.89),
    ("GammaFrac", 13.0679, 11.3822),
    ("GammaFrac", 47.6919, 45.2379),
    ("GammaFrac", 76.5284, 72.7174),
    ("IGamma", 10.12, 15.5056),
    ("IGamma", 11.1868, 17.8291),
    ("IGamma", 12.704, 20.4055),
    ("IGamma", 14.533, 20.9069),
    ("IGamma", 17.1209, 26.6069),
    ("IGamma", 22.7136, 33.7438),
    ("IGamma", 28.1751, 19.4046),
    ("IGamma", 38.0973, 47.6029),
    ("IGamma", 18.9175, 12.1017),
    ("IGamma", 18.1087, 24.8824),
    ("IGamma", 18.8115, 16.215),
    ("IGamma", 64.6551, 72.019),
    ("JGamma", 0.0273, 0.0343),
    ("JGamma", 13.9482, 8.7858),
    ("JGamma", 16.152, 9.4698),
    ("JGamma", 18.2292, 9.8574),
    ("JGamma", 19.3389, 9.4834),
    ("JGamma", 30.8441, 18.6327),
    ("JGamma", 38.6023, 24.2332),
    ("JGamma", 58.6007, 44.5666),
    ("JGamma", 17.6496, 14.89),
    ("JGamma", 0.0282, 0.0394),
    ("JGamma", 0.0095, 0.0323),
    ("JGamma", 18.8115, 16.215),
    # Where the kept forms were formed in double (Beta's joined logarithms, the prefactor's
    # deviance and Stirling terms, the series and the fraction) they lay 8 to 131 units in the
    # last place from the exact value while the written forms lie within 2 of it.
    ("Beta", 2.053, 14.346),
    ("Beta", 8.735, 1.271),
    ("Beta", 22.796, 53.954),
    ("Beta", -1.1325, 13.147),
    ("Beta", 10.944, 1.753),
    ("Beta", 12.639, 0.393),
    ("Beta", 14.511, 7.722),
    ("Beta", 13.7, 0.535),
    ("Beta", -0.5855, 12.167),
    ("Beta", 0.287, 10.904),
    ("GammaSer", 124.2367, 36.0154),
    ("GammaSer", 50.3315, 7.7366),
    ("GammaSer", 76.2787, 21.9647),
    ("GammaSer", 42.8577, 5.3029),
    ("GammaSer", 67.8513, 21.1063),
    ("GammaSer", 50.7777, 18.9383),
    ("GammaSer", 30.8731, 3.6362),
    ("GammaSer", 12.8934, 11.5741),
    ("GammaFrac", 101.3904, 221.3046),
    ("GammaFrac", 155.707, 225.9341),
    ("GammaFrac", 53.6177, 94.7786),
    ("GammaFrac", 56.392, 115.7463),
    ("GammaFrac", 43.526, 61.0944),
    ("GammaFrac", 10.5085, 16.1553),
    ("GammaFrac", 65.2828, 155.0691),
    ("GammaFrac", 35.3475, 82.6394),
    ("IGamma", 275.5378, 135.8668),
    ("IGamma", 90.3312, 9.9468),
    ("IGamma", 97.0346, 18.8392),
    ("IGamma", 33.2446, 5.3681),
    ("IGamma", 37.0852, 8.4628),
    ("IGamma", 10.9345, 1.3479),
    ("IGamma", 11.3668, 2.2737),
    ("IGamma", 12.7094, 2.6463),
    ("JGamma", 160.8493, 239.0978),
    ("JGamma", 12.396, 35.6196),
    ("JGamma", 34.5977, 96.858),
    ("JGamma", 13.7093, 39.4021),
    ("JGamma", 10.2291, 14.1918),
    ("JGamma", 18.1914, 35.3746),
    ("JGamma", 10.6018, 9.8228),
    ("JGamma", 21.4509, 30.048),
]


def exact(name, a, b):
    if name == "Binomial":
        return mp.binomial(a, b)
    if name == "Beta":
        return mp.beta(mp.mpf(a), mp.mpf(b))
    if name in ("GammaSer", "IGamma"):
        return mp.gammainc(mp.mpf(a), 0, mp.mpf(b), regularized=True)
    return mp.gammainc(mp.mpf(a), mp.mpf(b), mp.inf, regularized=True)


with open(os.path.join(HERE, "../../../tests/data/numeric/math/gamma_beta_written.txt"), "w") as f:
    f.write("# written by tools/numeric/math/gamma_beta_written_reference.py: name a b exact\n")
    for name, a, b in ROWS:
        f.write("%s %r %r %r\n" % (name, a, b, float(exact(name, a, b))))

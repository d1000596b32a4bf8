#!/usr/bin/python3
"""ln Gamma next to its zeros at 1 and 2, for tests/numeric/math/test_cplx_math.cpp
(CplxGamma.LnGammaNextToItsZeros).

Run with Debian's interpreter:
    /usr/bin/python3 tools/numeric/math/cplx_lngamma_zeros.py

Oracle: mpmath.loggamma at 40 digits. Beside it, the upward recurrence
LnGamma(Z) = LnGamma(Z + 1) - Ln(Z) down from the Stirling series at Re Z >= 9, with every
level's result rounded to a double, and its relative error: the digits that rounding
loses next to the zeros.

Output (one line per point): x, mpmath ln Gamma(x), level-rounded recurrence, its relative error.
"""
import mpmath as mp

mp.mp.dps = 40
C = [mp.mpf(1) / 12, -mp.mpf(1) / 360, mp.mpf(1) / 1260, -mp.mpf(1) / 1680, mp.mpf(1) / 1188,
     -mp.mpf(691) / 360360, mp.mpf(1) / 156, -mp.mpf(3617) / 122400]


def stirling(z):
    s = sum(C[k] / z ** (2 * k + 1) for k in range(8))
    return (z - mp.mpf(0.5)) * mp.log(z) - z + mp.log(mp.sqrt(2 * mp.pi)) + s


def level_rounded(x):
    if x >= 9:
        return float(stirling(mp.mpf(x)))
    return float(mp.mpf(level_rounded(float(x + 1))) - mp.log(mp.mpf(x)))


def main():
    for x in (1 + 2.0 ** -23, 2 - 2.0 ** -22):
        exact = mp.loggamma(mp.mpf(x))
        rounded = level_rounded(x)
        print(repr(x), repr(float(exact)), repr(rounded), float(abs((rounded - exact) / exact)))


if __name__ == "__main__":
    main()

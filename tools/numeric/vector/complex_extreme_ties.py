#!/usr/bin/python3
"""Two complex numbers whose squared magnitudes re*re + im*im round to the same double but
differ when they are formed in x87 long double, for the tie test of Maxc and Minc in
tests/numeric/vector/test_stats.cpp (ComplexExtremesTieOnTheSampleSquares).

Run with Debian's interpreter (numpy's longdouble is the 80-bit format on x86-64):
    /usr/bin/python3 tools/numeric/vector/complex_extreme_ties.py

Prints: x, y of the first number (its y is negated in the test, putting it in the lower
half plane), x of the second (on the real axis), the common double square, and the two
long-double squares rounded to double. The single-precision build takes (1, -1e-4) and
(1, 0): 1 + 1e-8 rounds to 1 in single precision.
"""
import numpy as np

LD = np.longdouble


def square_double(x, y):
    return np.float64(np.float64(x * x) + np.float64(y * y))


def square_long(x, y):
    return np.float64(LD(x) * LD(x) + LD(y) * LD(y))


def main():
    rng = np.random.default_rng(1)
    while True:
        x = np.float64(1 + rng.random())
        y = np.float64(rng.random() * 1e-7)
        k = square_double(x, y)
        r = np.float64(np.sqrt(k))
        for c in (r, np.nextafter(r, 0), np.nextafter(r, 3)):
            if square_double(c, 0) == k and square_long(c, 0) < square_long(x, y):
                print(repr(float(x)), repr(float(y)), repr(float(c)), repr(float(k)),
                      repr(float(square_long(x, y))), repr(float(square_long(c, 0))))
                return


if __name__ == "__main__":
    main()

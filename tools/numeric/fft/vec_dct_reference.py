#!/usr/bin/python3
"""Prints the reference table of tests/numeric/fft/test_vec_dct.cpp: inputs with their
orthonormal DCT-II (scipy.fft.dct(x, type=2, norm='ortho')) and the inverse transform
of the same inputs (scipy.fft.idct(x, type=2, norm='ortho')).

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/fft/vec_dct_reference.py
Inputs are multiples of 1/256 in [-4, 4], exact in single precision.
"""
import numpy as np
import scipy
import scipy.fft

rng = np.random.default_rng(20261213)


def values(v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "}"


print("// scipy " + scipy.__version__ + "; printed by tools/numeric/fft/vec_dct_reference.py")
for n in [1, 2, 7, 16, 33]:
    x = np.round(rng.uniform(-4.0, 4.0, size=n) * 256.0) / 256.0
    dct = scipy.fft.dct(x, type=2, norm="ortho")
    idct = scipy.fft.idct(x, type=2, norm="ortho")
    print("    {" + values(x) + ",\n     " + values(dct) + ",\n     " + values(idct) + "},")

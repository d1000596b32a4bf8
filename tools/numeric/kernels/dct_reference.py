#!/usr/bin/python3
"""Writes tests/data/numeric/kernels/dct_reference.txt: inputs with their orthonormal DCT-II
(scipy.fft.dct(x, type=2, norm='ortho')) and DCT-III (scipy.fft.idct(x, type=2,
norm='ortho')), for the cosine-transform kernel tests.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/kernels/dct_reference.py

Records: "case <n>", then "in <values>", "dct <values>", "idct <values>".
Inputs are multiples of 1/1024 in [-1, 1], exact in single precision.
"""
import os
import numpy as np
import scipy
import scipy.fft

rng = np.random.default_rng(7741)


def fmt_values(values):
    return " ".join(repr(float(v)) for v in values)


lines = []
for n in [1, 2, 3, 4, 5, 8, 16, 17, 31, 100]:
    x = np.round(rng.uniform(-1.0, 1.0, size=n) * 1024.0) / 1024.0
    lines.append(f"case {n}")
    lines.append("in " + fmt_values(x))
    lines.append("dct " + fmt_values(scipy.fft.dct(x, type=2, norm="ortho")))
    lines.append("idct " + fmt_values(scipy.fft.idct(x, type=2, norm="ortho")))

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "kernels", "dct_reference.txt")
with open(path, "w") as f:
    f.write("# scipy " + scipy.__version__ + "; written by tools/numeric/kernels/dct_reference.py\n")
    f.write("\n".join(lines) + "\n")
print("wrote", os.path.normpath(path))

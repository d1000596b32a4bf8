#!/usr/bin/python3
"""Reference for the orbital display's Hilbert part.

A sine of amplitude 2 at a tenth of the Nyquist frequency (20 samples a period), 4000
samples long so that it is periodic over the whole signal: scipy's FFT-based analytic
signal of it has no edge effects. Prints one period (20 values) of its imaginary part,
taken in the middle of the signal (from sample 2000 on), as a C++ initialiser list; the
test compares the orbit's Hilbert part at those phases with it.
"""
import numpy as np
from scipy.signal import hilbert

N = 4000
n = np.arange(N)
x = 2 * np.sin(2 * np.pi * 0.05 * n)
im = np.imag(hilbert(x))
print("// One period of imag(hilbert(2 sin(2 pi 0.05 n))), n = 2000 .. 2019")
print("{" + ", ".join("%.15g" % v for v in im[2000:2020]) + "}")

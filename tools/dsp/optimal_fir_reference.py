#!/usr/bin/python3
"""Reference tables of the optimal FIR designs, from scipy.signal.remez.

Writes tests/data/optimal_fir_reference.txt. Rows (a vector is its count then its values):
  remez <type> N FS density | bands | gains | weights | h
where <type> is bandpass, hilbert or differentiator as scipy names it; the designs here
answer -scipy for Hilbert transformers and 2*pi*FS*scipy for differentiators.
"""
import os
import numpy as np
from scipy import signal

from reference_rows import header, num, vec

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'data', 'optimal_fir_reference.txt')




rows = header(__doc__)
cases = [
    # multiband: N, FS, density, bands, gains, weights
    ('bandpass', 31, 2.0, 16, [0, 0.3, 0.4, 1.0], [1, 0], [1, 1]),
    ('bandpass', 32, 8000, 16, [0, 1000, 1500, 4000], [1, 0], [1, 10]),
    ('bandpass', 45, 1.0, 20, [0, 0.1, 0.15, 0.3, 0.35, 0.5], [0, 1, 0], [1, 1, 1]),
    ('bandpass', 65, 48000, 16, [0, 4000, 6000, 12000, 14000, 24000], [1, 0, 1], [2, 1, 2]),
    ('bandpass', 101, 1.0, 16, [0, 0.2, 0.22, 0.5], [0, 1], [5, 1]),
    ('bandpass', 127, 1.0, 16, [0, 0.05, 0.08, 0.2, 0.23, 0.3, 0.33, 0.5], [1, 0, 1, 0], [1, 3, 1, 3]),
    ('bandpass', 20, 2.0, 32, [0, 0.45, 0.6, 1.0], [0.5, 0], [1, 1]),
    ('hilbert', 31, 2.0, 16, [0.1, 0.9], [1], [1]),
    ('hilbert', 30, 1000, 16, [50, 500], [1], [1]),
    ('hilbert', 61, 1.0, 16, [0.03, 0.47], [1], [1]),
    ('differentiator', 30, 1.0, 16, [0.01, 0.5], [1], [1]),
    ('differentiator', 31, 1.0, 16, [0.01, 0.4], [1], [1]),
    ('differentiator', 40, 100, 16, [1, 40], [1], [1]),
]
for kind, N, fs, density, bands, gains, weights in cases:
    h = signal.remez(N, bands, gains, weight=weights, type=kind, fs=fs, grid_density=density, maxiter=50)
    rows.append(f'remez {kind} {N} {num(fs)} {density} {vec(bands)} {vec(gains)} {vec(weights)} {vec(h)}')

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows), 'rows')

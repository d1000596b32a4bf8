#!/usr/bin/python3
"""Reference designs of one Hilbert transformer band next to both band edges, from scipy.signal.remez.

Writes tests/data/dsp/design/hilbert_remez_reference.txt. The band [0.0417958, 0.458204] of
FS = 1 at odd lengths 117, 119 and 121 and grid densities 16 to 24 (and the weight 4.761 at
119/20, where the optimum's taps are the same and its error 4.761 times larger). Its desired
value 1/sin(2 pi f) in the cosine-sum form is steep next to both edges, where a coefficient
step that takes an extremal's value for a point merely near it misses the deviation by far.
Rows (a vector is its count then its values):
  remez hilbert N FS density | bands | gains | weights | h | e
with e the largest weighted error of scipy's taps on 20000 points over the band. The designs
here answer -scipy (-j in the band).
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design',
                   'hilbert_remez_reference.txt')
BAND = [0.0417958, 0.458204]


def weighted_error(h, weight):
    n = len(h)
    f = np.linspace(BAND[0], BAND[1], 20000)
    r = np.exp(-2j * np.pi * np.outer(f, np.arange(n) - (n - 1) / 2)) @ h
    return float(np.max(weight * np.abs(np.abs(r) - 1)))


rows = header(__doc__)
cases = [(n, density, 1.0) for n in (117, 119, 121) for density in range(16, 25, 2)] + [(119, 20, 4.761)]
for n, density, weight in cases:
    h = signal.remez(n, BAND, [1], weight=[weight], type='hilbert', fs=1, grid_density=density, maxiter=50)
    rows.append(f'remez hilbert {n} {num(1)} {density} {vec(BAND)} {vec([1])} {vec([weight])} {vec(h)} '
                f'{num(weighted_error(h, weight))}')

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows) - len(header(__doc__)), 'rows')

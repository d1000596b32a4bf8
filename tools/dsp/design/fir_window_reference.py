#!/usr/bin/python3
"""Reference tables of the window-method FIR designs, from scipy.signal.

Writes tests/data/dsp/design/fir_window_reference.txt. Rows (a vector is its count then its values):
  firwin <window> <btype> N FS gain param | cutoff | h   firwin(scale=False, fs=FS) x gain
  kaiserbeta ripple beta                                 kaiser_beta(-20*log10(ripple))
  savgol N order | taps                                  savgol_coeffs(N, order)
  savgolrow N order j | row                              savgol_coeffs(N, order, pos=j, use='dot')
"""
import sys
import os
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design', 'fir_window_reference.txt')




rows = header(__doc__)
windows = {'hamming': ('hamming', 0), 'hann': ('hann', 0), 'blackman': ('blackman', -0.16),
           'kaiser': (('kaiser', 5.0), 5.0), 'boxcar': ('boxcar', 0)}
cases = [('lowpass', 31, 1000, 1.0, [100]), ('lowpass', 40, 8000, 2.0, [1200]),
         ('highpass', 33, 1000, 1.0, [300]), ('bandpass', 64, 48000, 0.5, [3000, 9000]),
         ('bandstop', 51, 2.0, 1.0, [0.3, 0.55]), ('bandpass', 101, 1.0, 1.0, [0.05, 0.3])]
for name, (win, param) in windows.items():
    for btype, n, fs, gain, cutoff in cases:
        pass_zero = btype in ('lowpass', 'bandstop')
        h = signal.firwin(n, cutoff if len(cutoff) > 1 else cutoff[0], window=win, pass_zero=pass_zero, scale=False,
                          fs=fs) * gain
        rows.append(f'firwin {name} {btype} {n} {num(fs)} {num(gain)} {num(param)} {vec(cutoff)} {vec(h)}')
for ripple in (0.1, 0.05, 0.01, 0.001, 1e-4, 1e-6):
    rows.append(f'kaiserbeta {num(ripple)} {num(signal.kaiser_beta(-20 * np.log10(ripple)))}')
for n, order in ((5, 2), (7, 3), (9, 0), (11, 4), (21, 5), (3, 2)):
    rows.append(f'savgol {n} {order} {vec(signal.savgol_coeffs(n, order))}')
    for j in range(n):
        rows.append(f'savgolrow {n} {order} {j} {vec(signal.savgol_coeffs(n, order, pos=j, use="dot"))}')

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows), 'rows')

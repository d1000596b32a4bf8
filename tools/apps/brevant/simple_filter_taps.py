#!/usr/bin/python3
"""Reference taps of the simple filter display's default design (band 20 .. 40 of 152
bar units, band-pass, 80 dB) from scipy, written as a C++ table for the tests.

The length is the Kaiser estimate the design uses: nearest((A - 8) / (2.285 * dw)) with
dw = pi * 0.025 (the transition width 2 x 0.0125 at a sampling frequency of 2), made odd.
Run from the repository root: /usr/bin/python3 tools/apps/brevant/simple_filter_taps.py
"""
import numpy as np
from scipy import signal

attenuation = 80.0
length = int(np.round((attenuation - 8) / (2.285 * np.pi * 0.025)))
if length % 2 == 0:
    length += 1
taps = signal.firwin(length, [20 / 152, 40 / 152], window=('kaiser', signal.kaiser_beta(attenuation)),
                     pass_zero=False, scale=False, fs=2)

with open('tests/apps/brevant/simple_filter_reference.h', 'w') as out:
    out.write('// Made by tools/apps/brevant/simple_filter_taps.py (scipy.signal.firwin); do not edit.\n')
    out.write('#pragma once\n\n')
    out.write('constexpr double SimpleFilterDefaultTaps[] = {\n')
    for i in range(0, length, 4):
        out.write('    ' + ' '.join('%.17g,' % t for t in taps[i:i + 4]) + '\n')
    out.write('};\n')
print(length)

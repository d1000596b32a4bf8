#!/usr/bin/python3
"""Reference output of the simple filter display's default taps run over a test signal by
scipy.signal.lfilter (direct FIR form, the filter's delay kept), written as a C++ table.

The signal is x[n] = sin(0.3 n) + 0.5 cos(1.7 n), n = 0 .. 511; the test makes the same
signal. The taps are read from the table tools/apps/brevant/simple_filter_taps.py made.
Run from the repository root: /usr/bin/python3 tools/apps/brevant/simple_filter_lfilter.py
"""
import re

import numpy as np
from scipy import signal

text = open('tests/apps/brevant/simple_filter_reference.h').read()
body = text[text.index('{') + 1:text.index('}')]
taps = np.array([float(v) for v in re.findall(r'[-+0-9.eE]+', body)])
n = np.arange(512)
x = np.sin(0.3 * n) + 0.5 * np.cos(1.7 * n)
y = signal.lfilter(taps, 1.0, x)

with open('tests/apps/brevant/simple_filter_lfilter_reference.h', 'w') as out:
    out.write('// Made by tools/apps/brevant/simple_filter_lfilter.py (scipy.signal.lfilter); do not edit.\n')
    out.write('#pragma once\n\n')
    out.write('// The default taps over x[n] = sin(0.3 n) + 0.5 cos(1.7 n), n = 0 .. 511.\n')
    out.write('constexpr double SimpleFilterLfilterOutput[] = {\n')
    for i in range(0, len(y), 4):
        out.write('    ' + ' '.join('%.17g,' % v for v in y[i:i + 4]) + '\n')
    out.write('};\n')
print(len(taps), len(y))

#!/usr/bin/python3
"""Fixture and scipy's expected values for the file filter-job tests.

Writes tests/data/signalio/processors/filter_src.wav (float32, two channels of noise,
1000 frames at 8000 Hz) and filter_expected.txt: the FIR taps and scipy.signal.lfilter
of each channel, a 4th-order Butterworth low-pass as second-order sections and
scipy.signal.sosfilt of each channel (values interleaved by channel). Run from anywhere."""
import os
import struct

import numpy as np
from scipy import signal

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'signalio', 'processors')
rng = np.random.default_rng(20261215)

frames, rate = 1000, 8000
x = rng.standard_normal((frames, 2)).astype(np.float32)
x[:, 1] *= 0.5
raw = x.astype('<f4').tobytes()
fmt = struct.pack('<HHIIHH', 3, 2, rate, rate * 8, 8, 32)
body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(raw)) + raw
with open(os.path.join(OUT, 'filter_src.wav'), 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', len(body)) + body)

xd = x.astype(np.float64)
lines = []


def expect(name, values):
    lines.append(name + ' ' + ' '.join(repr(float(v)) for v in np.asarray(values).ravel()))


# Plain FIR taps: a windowed low-pass with a random tail, so no symmetry hides a reversal.
b = signal.firwin(31, 0.2) + 0.01 * rng.standard_normal(31)
expect('fir_taps', b)
expect('fir_lfilter', np.stack([signal.lfilter(b, 1, xd[:, c]) for c in range(2)], axis=1))

# Sections b0 b1 b2 a0 a1 a2, as scipy gives them.
sos = signal.butter(4, 0.1, output='sos')
expect('iir_sos', sos)
expect('iir_sosfilt', np.stack([signal.sosfilt(sos, xd[:, c]) for c in range(2)], axis=1))

with open(os.path.join(OUT, 'filter_expected.txt'), 'w') as f:
    f.write('# written by tools/signalio/processors/filter_job_fixtures.py\n')
    f.write('\n'.join(lines) + '\n')

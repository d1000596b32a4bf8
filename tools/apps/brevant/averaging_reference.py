#!/usr/bin/env python3
"""Writes the reference of the averaging worker (tests/data/apps/brevant/averaging_reference.txt):
channel 1 of the stereo 32 kHz fixture the test writes, cut into 512-sample frames with
50 % overlap (only full frames), each frame's mean removed, the periodic Hann window
applied, zero-padded to 1024 points; amplitude lines |FFT|[0:512] x 2 / sum(window).
Per line: the mean over the frames, numpy.std(ddof=1), and the limits
mean -/+ |scipy.stats.norm.ppf(0.025)| x std.

The fixture (the test's AveragingFixture makes the same samples):
  x0[i] = sin(2 pi 1000 i / fs)
  x1[i] = 0.7 sin(2 pi 3000 i / fs) + 0.3 sin(2 pi 5123.4 i / fs + 0.3) + 0.1 sin(0.001 i^2)
with fs = 32000 and i = 0 .. 8291.
Usage: averaging_reference.py [root]
"""
import os
import sys

import numpy as np
from scipy import signal, stats

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FS, SAMPLES, FRAME, STEP, PADDED = 32000.0, 8292, 512, 256, 1024

i = np.arange(SAMPLES, dtype=np.float64)
x1 = 0.7 * np.sin(2 * np.pi * 3000 * i / FS) + 0.3 * np.sin(2 * np.pi * 5123.4 * i / FS + 0.3) + 0.1 * np.sin(0.001 * i * i)

window = signal.windows.hann(FRAME, sym=False)
spectra = []
for start in range(0, SAMPLES - FRAME + 1, STEP):
    frame = x1[start:start + FRAME]
    frame = (frame - frame.mean()) * window
    spectra.append(np.abs(np.fft.fft(frame, PADDED))[:PADDED // 2] * 2 / window.sum())
spectra = np.array(spectra)
mean = spectra.mean(axis=0)
std = spectra.std(axis=0, ddof=1)
k = abs(stats.norm.ppf(0.025))

out = os.path.join(root, "tests", "data", "apps", "brevant", "averaging_reference.txt")
with open(out, "w") as f:
    f.write("# frames %d; per line: mean std lower upper\n" % len(spectra))
    for m, s in zip(mean, std):
        f.write("%.17g %.17g %.17g %.17g\n" % (m, s, m - k * s, m + k * s))

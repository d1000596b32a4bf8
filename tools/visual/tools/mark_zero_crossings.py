#!/usr/bin/python3
"""Zero crossings of sampled sines, interpolated linearly between the two samples around
each rising crossing, as numpy finds them. Prints the C++ table rows of
tests/visual/tools/test_signal_mark_tool.cpp (run with /usr/bin/python3): frequency, phase, sampling frequency, start
time, the sample just before the crossing, the crossing's time."""
import numpy as np

N = 256
CASES = [
    # f [Hz], phase [rad], fs [Hz], start [s], which rising crossing
    (50.0, 0.3, 1000.0, 0.0, 1),
    (37.0, 1.1, 1000.0, 0.25, 2),
    (123.0, -0.7, 4000.0, -0.01, 3),
]

for f, phase, fs, start, which in CASES:
    n = np.arange(N)
    x = np.sin(2 * np.pi * f * n / fs + phase)
    rising = np.nonzero((x[:-1] < 0) & (x[1:] >= 0))[0]
    k = int(rising[which])
    # np.interp over the segment: where the line through (k, x[k]), (k+1, x[k+1]) is 0.
    p = np.interp(0.0, [x[k], x[k + 1]], [k, k + 1])
    t = start + p / fs
    print("        {%r, %r, %r, %r, %d, %.17g}," % (f, phase, fs, start, k, t))

#!/usr/bin/python3
"""The recorder's cross spectrum of the journey's 1 kHz tone against itself delayed.

The live cross spectrum takes channel 0 as input and channel 1 as output; with channel 1
the tone delayed by d samples, the line at the tone has the phase -2 pi 1000 d / 48000
(scipy's csd forms conj(X) Y, the same convention). The test states these phases inline:
this script shows them against scipy for the delays it uses.
"""
import numpy as np
import scipy.signal as ss

FS = 48000.0
N = np.arange(400)


def tone(shift):
    return np.round(0.5 * np.sin(2 * np.pi * 1000 * (N - shift) / FS) * 32767) / 32767


for delay in (0, 6, 12):
    f, p = ss.csd(tone(0), tone(delay), fs=FS, window="hann", nperseg=len(N))
    k = int(np.argmax(np.abs(p)))
    print(f"delay {delay:2d}: line at {f[k]:.0f} Hz, phase {np.angle(p[k]):+.4f} "
          f"(expected {-2 * np.pi * 1000 * delay / FS:+.4f})")

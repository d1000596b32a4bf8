#!/usr/bin/env python3
"""Writes the reference of a whole slot playback (tests/apps/brevant/playback_resample_reference.h):
channel 1 of a stereo 16-bit WAV fixture at 8000 Hz, played from sample START at 44100 Hz
(the rate factor F = 44100 / 8000), as the band-limited resample of that channel.

The fixture (the test's ResampleFixture makes the same samples):
  x0[i] = rint(3000 sin(2 pi 200 i / fs))                          (the channel not played)
  x1[i] = rint(sum over TONES of a sin(2 pi f i / fs + phase)),   i = 0 .. SAMPLES - 1
Every tone makes whole cycles over the file, so the periodic band-limited interpolation
of x1 (its DFT evaluated between the samples) is the ideal resample; it is checked
against scipy.signal.resample at the new rate and against x1 itself on the samples.

The playback amplifies to the dynamic range: the output's 16 bits get the scale
2^15 / PEAK, PEAK being the largest |x1[i]| (what the overview holds as the channel's
extremes); the reference is cut to the 16-bit range like the output.

Output sample k of the playback shows the input at time START + (k - DELAY) / F (in input
samples), DELAY being the delay the rate converter reports for F, ripple 0.0001 and
transition band 0.1 (the test checks that it reports this value). The listed samples lie
past the converter's start-up and before the file's end. The converted section (20000
samples times F) fills four 32768-sample buffers, the last padded with silence, and the
playback hands all four to the sound card.
Usage: playback_resample_reference.py [root]
"""
import os
import sys

import numpy as np
from scipy import signal

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FS, SAMPLES, START, PLAYBACK_FS = 8000, 24000, 4000, 44100
TONES = [(440.0, 6000.0, 0.0), (1250.0, 4000.0, 0.3), (3000.0, 2000.0, 1.1)]
# The delay the converter reports for this factor (in output samples).
DELAY = 502.675
F = PLAYBACK_FS / FS
PLAYED = 4 * 32768
STEP = 647
# The converter's three stages (x2, band-limited, x I) each keep their pass band within the
# ripple of 0.0001, so the gains may add up to 3 x 0.0001 of the largest value the tones
# reach (scaled like the output); the output then cuts to 16 bits towards zero (less than 1).
RIPPLE, STAGES = 0.0001, 3

i = np.arange(SAMPLES, dtype=np.float64)
x1 = np.rint(sum(a * np.sin(2 * np.pi * f * i / FS + p) for f, a, p in TONES))
spectrum = np.fft.rfft(x1)
m = np.arange(len(spectrum))
weights = np.full(len(spectrum), 2.0)
weights[0] = 1.0
weights[-1] = 1.0  # the Nyquist bin of an even length counts once


def interpolate(tau):
    """x1 band-limited at input times tau (periodic over the file)."""
    tau = np.atleast_1d(tau)
    phase = np.exp(2j * np.pi * np.outer(tau, m) / SAMPLES)
    return (phase * spectrum * weights).real.sum(axis=1) / SAMPLES


# The interpolation meets the samples and scipy's resample at the new rate.
assert np.max(np.abs(interpolate(i[::97]) - x1[::97])) < 1e-6
resampled = signal.resample(x1, SAMPLES * PLAYBACK_FS // FS)
j = np.arange(0, len(resampled), 997)
assert np.max(np.abs(interpolate(j * FS / PLAYBACK_FS) - resampled[j])) < 1e-6

PEAK = float(np.max(np.abs(x1)))
SCALE = 32768 / PEAK
TOLERANCE = STAGES * RIPPLE * sum(a for _, a, _ in TONES) * SCALE + 1

first = int(np.ceil(DELAY + 200 * F))
k = np.arange(first, PLAYED, STEP)
k = k[START + (k - DELAY) / F < SAMPLES - 60]
assert k[-1] > 3 * 32768
values = np.clip(interpolate(START + (k - DELAY) / F) * SCALE, -32768, 32767)
assert START + (k[-1] - DELAY) / F < SAMPLES - 60

out = os.path.join(root, "tests", "apps", "brevant", "playback_resample_reference.h")
with open(out, "w") as f:
    f.write("// Made by tools/apps/brevant/playback_resample_reference.py: the band-limited resample of the\n")
    f.write("// played channel at the output samples listed (see the script for the fixture).\n")
    f.write("#pragma once\n\nnamespace playback_reference {\n\n")
    f.write("struct TTone {\n    double Frequency, Amplitude, Phase;\n};\n")
    f.write("struct TReferenceSample {\n    int Index;\n    double Value;\n};\n\n")
    f.write(f"inline constexpr double Fs = {FS};\n")
    f.write(f"inline constexpr int Samples = {SAMPLES};\n")
    f.write(f"inline constexpr int StartSample = {START};\n")
    f.write(f"inline constexpr double Delay = {DELAY!r};\n")
    f.write(f"inline constexpr double Peak = {PEAK!r};\n")
    f.write(f"inline constexpr int PlayedAtLeast = {PLAYED};\n")
    f.write(f"inline constexpr double Tolerance = {TOLERANCE};\n")
    f.write("inline constexpr TTone Tones[] = {\n")
    for fr, a, p in TONES:
        f.write(f"    {{{fr!r}, {a!r}, {p!r}}},\n")
    f.write("};\n")
    f.write("inline constexpr TReferenceSample Reference[] = {\n")
    row = []
    for kk, v in zip(k, values):
        row.append(f"{{{kk}, {v:.3f}}}")
        if len(row) == 5:
            f.write("    " + ", ".join(row) + ",\n")
            row = []
    if row:
        f.write("    " + ", ".join(row) + ",\n")
    f.write("};\n\n}  // namespace playback_reference\n")
print(out, len(k), "samples")

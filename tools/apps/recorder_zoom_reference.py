#!/usr/bin/python3
"""Reference spectra of the recorder's zoomed raw spectrogram for
tests/apps/tallowin/recording/.

Writes tests/data/apps/tallowin/recorder_zoom.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/apps/recorder_zoom_reference.py

With the zoom on, the raw spectrogram frames the zoomed band: the band from start to stop
moved down to a rate of twice its width, the band's centre at a quarter of that rate. A
tone of amplitude A at f Hz inside the band is then a tone of amplitude A at f - start Hz
of the band's rate. Its phase there depends on the demodulator's filters, so the rows give
the range over every phase:

  - zoomframe <start> <stop> <tone> <amplitude> <peak line> <peak min> <peak max> <sum min>
    <sum max>: the frame of 1024 band samples times the periodic Hanning window (scaled to
    a mean of 2 / 1024), zero padded to 2048 and transformed; the magnitude of its first
    1024 lines, their strongest line, its value and the sum of all of them.
"""
import math
import os

import numpy as np

N = 1024
CASES = [(900.0, 1100.0, 1000.0, 0.5), (950.0, 1150.0, 1000.0, 0.5), (700.0, 1100.0, 1000.0, 0.5)]


def main():
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(N) / N)
    window *= 2 / (N * window.mean())
    lines = ["# Made by tools/apps/recorder_zoom_reference.py; do not edit."]
    for start, stop, tone, amplitude in CASES:
        rate = 2 * (stop - start)
        peaks, maxima, sums = set(), [], []
        for phase in np.linspace(0, 2 * math.pi, 64, endpoint=False):
            frame = amplitude * np.sin(2 * np.pi * (tone - start) * np.arange(N) / rate + phase) * window
            spectrum = np.abs(np.fft.rfft(frame, 2 * N))[:N]
            peaks.add(int(spectrum.argmax()))
            maxima.append(spectrum.max())
            sums.append(spectrum.sum())
        assert len(peaks) == 1
        lines.append("zoomframe %.17g %.17g %.17g %.17g %d %.17g %.17g %.17g %.17g" % (
            start, stop, tone, amplitude, peaks.pop(), min(maxima), max(maxima), min(sums), max(sums)))
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "tests", "data", "apps", "tallowin", "recorder_zoom.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The spectrogram worker's fixture and what it must store, from scipy and numpy.

Writes tests/data/visual/displays/spectrogram_worker.wav: 2048 samples of 16-bit mono at
8000 Hz, a tone gliding from 500 to 3000 Hz with a click every 700 samples and a little
noise (drawn here with a fixed seed), so that neighbouring frames differ and the maximum
over a run of frames differs from each of its frames.

And tests/data/visual/displays/spectrogram_worker.txt, rows of the frames of 256 samples
at 50 % overlap (15 whole frames), each row its lines 1 .. 127:
- "frame" f: 2 x scipy.signal.spectrogram(x, window='hann', scaling='spectrum',
  mode='magnitude') column f (the one-sided amplitude the analyser stores);
- "run4" k: numpy's maximum of the "frame" rows 4k .. 4k + 3 (the last run holds three).

Run: /usr/bin/python3 tools/visual/displays/spectrogram_worker_reference.py
"""
import os

import numpy as np
from scipy import signal
from scipy.io import wavfile


FS, N, L, RUN = 8000, 2048, 256, 4


def row_text(kind, index, values):
    """A table row at 12 significant digits, which the double build's check stays well inside."""
    return " ".join([kind, str(index)] + ["%.12g" % v for v in values])


def main():
    rng = np.random.default_rng(58)
    t = np.arange(N) / FS
    f = 500 + 2500 * t / t[-1]
    x = 9000 * np.sin(2 * np.pi * np.cumsum(f) / FS) + 300 * rng.standard_normal(N)
    x[::700] += 20000
    samples = np.clip(np.round(x), -32768, 32767).astype(np.int16)
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(here, "..", "..", "..", "tests", "data", "visual", "displays")
    wavfile.write(os.path.join(data, "spectrogram_worker.wav"), FS, samples)

    # The analyser reads the 16-bit samples as they are (no scaling to +-1).
    _, _, sxx = signal.spectrogram(samples.astype(float), FS, window="hann", nperseg=L, noverlap=L // 2, nfft=L,
                                   scaling="spectrum", mode="magnitude")
    frames = 2 * sxx[1 : L // 2, :].T
    lines = []
    for k, row in enumerate(frames):
        lines.append(row_text("frame", k, row))
    for k in range(0, len(frames), RUN):
        lines.append(row_text("run4", k // RUN, np.maximum.reduce(frames[k : k + RUN])))
    with open(os.path.join(data, "spectrogram_worker.txt"), "w") as out:
        out.write("# Written by tools/visual/displays/spectrogram_worker_reference.py.\n")
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

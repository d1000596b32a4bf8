"""Reference table of the spectrum analyzer: tests/data/dsp/spectrum/dsp_spectrum.txt.

Scaling of the amplitude, RMS and power spectra against scipy.signal.periodogram,
welch and csd (scaling='spectrum'), with the periodic Hann window of get_window and
detrend 'constant' for the mean removal; the chirp-z estimate against
scipy.signal.czt of the mean-removed windowed frame; the three-line peak formulas
against their numpy transcription; block statistics against numpy.std(ddof=1) of the
frames; and the confidence factor against scipy.stats.norm.ppf. Inputs are the
formulas of dsp_signals.py (tests/dsp/routines/routines_signals.h builds the same).

Every row: kind, parameters, then the values. Lines 1 .. P/2-1 only where scipy and
the analyzer agree (DC carries the factor 2 of every line in the analyzer, and the
Nyquist line is not kept).

Run: /usr/bin/python3 tools/dsp/spectrum/spectrum_analyzer_reference.py
"""
import os
import struct
import sys

import numpy as np
from scipy import signal, stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from dsp_signals import test_signal  # noqa: E402
from reference_common import table_row  # noqa: E402


def second_signal(n):
    """The output signal of the cross-spectrum rows."""
    k = np.arange(n, dtype=float)
    return 0.6 * np.sin(0.37 * k + 0.9) + 0.2 * np.cos(0.8 * k) + 0.05


def main():
    lines = ["# " + l for l in __doc__.strip().splitlines()[:1]]
    fs = 1000.0

    # Single spectra: N samples, transform length P.
    for n, p, detrend in [(200, 256, "constant"), (200, 512, "constant"), (200, 256, False), (256, 256, "constant")]:
        x = test_signal(n)
        w = signal.get_window("hann", n)
        _, pxx = signal.periodogram(x, fs, window=w, nfft=p, detrend=detrend, scaling="spectrum",
                                    return_onesided=True)
        words = ["periodogram", "dc" if detrend else "nodc"]
        table_row(lines, words, [n, p], pxx[1:p // 2])

    # Recursive linear averaging over non-overlapping frames.
    n, frames = 128, 5
    x = test_signal(n * frames)
    w = signal.get_window("hann", n)
    _, pxx = signal.welch(x, fs, window=w, nperseg=n, noverlap=0, detrend="constant", scaling="spectrum")
    table_row(lines, ["welch"], [n, frames], pxx[1:n // 2])
    _, dens = signal.welch(x, fs, window=w, nperseg=n, noverlap=0, detrend="constant", scaling="density")
    enbw = fs * np.sum(w ** 2) / np.sum(w) ** 2
    table_row(lines, ["welch_density"], [n, frames, enbw], dens[1:n // 2])

    # Block statistics of the amplitude spectra of the frames (Hann, mean removed).
    amps = []
    for i in range(frames):
        f = x[i * n:(i + 1) * n]
        f = (f - f.mean()) * w
        amps.append(np.abs(np.fft.rfft(f))[:n // 2] * 2 / np.sum(w))
    amps = np.array(amps)
    table_row(lines, ["frames_mean"], [n, frames], amps.mean(axis=0))
    table_row(lines, ["frames_std"], [n, frames], amps.std(axis=0, ddof=1))

    # Cross spectrum of x (input) and y (output).
    n = 256
    x = test_signal(n)
    y = second_signal(n)
    w = signal.get_window("hann", n)
    _, pxy = signal.csd(x, y, fs, window=w, nperseg=n, noverlap=0, detrend="constant", scaling="spectrum")
    table_row(lines, ["csd_abs"], [n], np.abs(pxy[1:n // 2]))
    table_row(lines, ["csd_phase"], [n], np.angle(pxy[1:n // 2]))

    # Chirp-z of the mean-removed Hann-windowed frame.
    n, start, stop, count, r0, r1 = 100, 50.0, 300.0, 125, 1.0, 1.0
    x = test_signal(n)
    w = signal.get_window("hann", n)
    f = (x - x.mean()) * w
    a = r0 * np.exp(2j * np.pi * start / fs)
    ww = (r1 / r0) ** (-1.0 / count) * np.exp(-2j * np.pi * (stop - start) / (count * fs))
    z = signal.czt(f, count, ww, a)
    table_row(lines, ["czt"], [n, start, stop, count], np.column_stack([z.real, z.imag]))

    # Three-line formulas on the rectangular amplitude spectrum of an off-line tone.
    n = 256
    k = np.arange(n, dtype=float)
    tone = np.sin(2 * np.pi * 40.3 / n * k + 0.4) + 0.3 * np.sin(2 * np.pi * 90.75 / n * k)
    X = np.fft.rfft(tone - tone.mean())[:n // 2]
    y = np.abs(X) * 2 / n
    j = int(np.argmax(y))
    hz = fs / n
    F = j * hz
    ym, y0, yp = y[j - 1], y[j], y[j + 1]
    quad = F + hz * 0.5 * (yp - ym) / (2 * y0 - ym - yp)
    bary = F + hz * (yp - ym) / (ym + y0 + yp)
    am = np.real(X[j - 1] * np.conj(X[j])) / abs(X[j]) ** 2
    ap = np.real(X[j + 1] * np.conj(X[j])) / abs(X[j]) ** 2
    dm, dp = am / (1 - am), -ap / (1 - ap)
    quinn1 = F + hz * (dp if dp > 0 and dm > 0 else dm)

    def tau(v):
        r = np.sqrt(2.0 / 3)
        return 0.25 * np.log(3 * v * v + 6 * v + 1) - np.sqrt(6) / 24 * np.log((v + 1 - r) / (v + 1 + r))

    quinn2 = F + hz * ((dp + dm) / 2 + tau(dp * dp) - tau(dm * dm))
    if ym <= yp:
        aa = yp / y0
        jain = hz * (j + aa / (aa + 1))
    else:
        aa = y0 / ym
        jain = hz * (j - 1 + aa / (aa + 1))
    table_row(lines, ["threeline"], [n], [quad, bary, quinn1, quinn2, jain])

    table_row(lines, ["normppf"], [0.005], [abs(stats.norm.ppf(0.005)), abs(stats.norm.ppf((1 - 0.9999999) / 2))])

    # Golden bytes: a descriptor stream (size field and record) and a list of two bands.
    desc = struct.pack("<iiiiiiddiididd", 72, 2, 1, 1, 7, 3, 0.5, 48000.0, 32, 1, 1.5, 1, 60.0, 2.0)
    lines.append("golden descriptor " + desc.hex())
    band = "<B5dBBi"
    bands = struct.pack(band, 0, 0, 0, 0, 0, 2.0, 0, 0, 0)
    bands += struct.pack(band, 1, 10.0, 20.0, 30.0, 40.0, 0.5, 1, 1, 3)
    bands += struct.pack(band, 0, 1.0, 2.0, 3.0, 4.0, 0.0, 3, 0, -1)
    lines.append("golden bands " + bands.hex())

    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "spectrum", "dsp_spectrum.txt")
    with open(out, "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

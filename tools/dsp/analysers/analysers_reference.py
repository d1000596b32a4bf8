"""Reference table of the analysis components: tests/data/dsp/analysers/analysers.txt.

Cross spectrum: scipy.signal.coherence and csd/welch over frames of the signals below
(periodic Hann window of get_window, 50 % or other overlap, zero padding through nfft,
detrend 'constant' where the analyzer removes the mean); a fourth-order Butterworth
filter and its freqz response for the transfer estimate of filtered noise.
Bispectrum: frames of a quadratic-phase-coupling signal (phases drawn here and stored in
the table) and the bicoherence |mean B|^2 / mean |B|^2 over the two-sided triangle
layout of the analyzer, from numpy.fft.
Spectrogram: scipy.signal.spectrogram (magnitude, scaling 'spectrum') of frames at
50 % overlap.
Time signal: numpy.correlate for the auto- and cross-correlations, scipy.fft.dct/idct
(type 2, orthonormal).

Rows: kind, parameters, then the values (lines 1 .. P/2-1 for the spectra).

Run: /usr/bin/python3 tools/dsp/analysers/analysers_reference.py
"""
import os
import sys

import numpy as np
from scipy import fft, signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from dsp_signals import test_signal  # noqa: E402
from reference_common import table_row  # noqa: E402


def output_signal(n):
    """The output of the cross-spectrum rows: related to test_signal, with its own noise."""
    k = np.arange(n, dtype=float)
    noise = ((np.arange(n) * 4111) % 97) / 97.0 - 0.5
    return 0.6 * np.sin(0.37 * k + 0.9) + 0.2 * np.cos(0.8 * k) + 0.3 * noise + 0.05


def qpc_frame(n, frame, phases, bins):
    """One frame of the coupling signal: tones on bins f1, f2, f1 + f2 with phases p1, p2,
    p1 + p2, a tone on bin f4 of independent phase p4, and noise at -20 dB."""
    k = np.arange(n, dtype=float)
    f1, f2, f4 = bins
    p1, p2, p4 = phases
    x = (np.cos(2 * np.pi * f1 * k / n + p1) + np.cos(2 * np.pi * f2 * k / n + p2)
         + np.cos(2 * np.pi * (f1 + f2) * k / n + p1 + p2) + np.cos(2 * np.pi * f4 * k / n + p4))
    noise = ((np.arange(n) * 7919 + frame * 104729) % 1009) / 1009.0 - 0.5
    return x + 0.1 * np.sqrt(12) * noise * np.sqrt(0.5)


def triangle_rows(X):
    """The two-sided triangle layout: M + 1 rows of M values, N = len(X), M = N // 2."""
    N = len(X)
    H = N // 2
    B = np.zeros((H + 1, H), dtype=complex)

    def triple(k, m, j):
        return X[k] * X[m] * np.conj(X[j]) if j < N else 0

    for K in range(H + 1):
        c = K if K == H else K + 1
        for m in range(min(c, H)):
            B[K, m] = triple(K, m, K + m)
        K2 = K + H + (0 if K == H else 1)
        if K2 < N:
            for m in range(H - c):
                B[K, c + m] = triple(K2, m, K2 + m)
    return B


def main():
    lines = ["# " + l for l in __doc__.strip().splitlines()[:1]]
    fs = 1000.0
    for (L, P, overlap, frames, dc) in [(256, 256, 128, 9, True), (200, 512, 100, 7, False)]:
        step = L - overlap
        total = L + (frames - 1) * step
        x = test_signal(total)
        y = output_signal(total)
        detrend = "constant" if dc else False
        args = dict(fs=fs, window="hann", nperseg=L, noverlap=overlap, nfft=P, detrend=detrend)
        _, coh = signal.coherence(x, y, **args)
        _, pxy = signal.csd(x, y, **args)
        _, pxx = signal.welch(x, **args)
        h = pxy / pxx
        words = ["dc" if dc else "nodc"]
        table_row(lines, ["coherence"] + words, [L, P, overlap, frames], coh[1:P // 2])
        table_row(lines, ["transfer_re"] + words, [L, P, overlap, frames], h.real[1:P // 2])
        table_row(lines, ["transfer_im"] + words, [L, P, overlap, frames], h.imag[1:P // 2])

    b, a = signal.butter(4, 0.2)
    table_row(lines, ["butter"], b, a)
    P = 1024
    _, H = signal.freqz(b, a, worN=P // 2, whole=False)
    table_row(lines, ["freqz"], [P], np.abs(H))

    # Bicoherence of the coupling signal: N samples, rectangular window, mean removed.
    N, F = 64, 64
    bins = (5, 9, 20)
    rng = np.random.default_rng(20261214)
    phases = rng.uniform(-np.pi, np.pi, size=(F, 3))
    acc = None
    acc2 = None
    for f in range(F):
        x = qpc_frame(N, f, phases[f], bins)
        x = x - x.mean()
        X = np.fft.fft(x)[: N // 2]
        X[0] = 0  # the mean is removed: pairs with line 0 are 0/0 and left out (-1)
        B = triangle_rows(X)
        acc = B if acc is None else acc + B
        acc2 = np.abs(B) ** 2 if acc2 is None else acc2 + np.abs(B) ** 2
    bic = np.abs(acc / F) ** 2 / (acc2 / F)
    bic = np.where(acc2 > 0, bic, np.nan)
    table_row(lines, ["qpc_phases"], [N, F], bins, phases)
    table_row(lines, ["bicoherence"], [N // 4 + 1, N // 4], np.nan_to_num(bic, nan=-1))

    # Time signal: correlations (numpy.correlate) and the orthonormal DCT (scipy.fft).
    n, taps = 50, 20
    x = test_signal(n)
    full = np.correlate(x, x, "full")[n - 1 : n - 1 + taps]
    table_row(lines, ["autocorr", "normal"], [n, taps], full)
    table_row(lines, ["autocorr", "biased"], [n, taps], full / n)
    table_row(lines, ["autocorr", "unbiased"], [n, taps], full / (n - np.arange(taps)))
    n1, n2, lo, hi = 40, 30, 3, 15
    x1, x2 = test_signal(n1), output_signal(n2)
    c = np.correlate(x2, x1, "full")
    table_row(lines, ["crosscorr"], [n1, n2, lo, hi], [c[n1 - 1 + m] for m in range(lo, hi + 1)])
    x = test_signal(37)
    table_row(lines, ["dct"], [37], fft.dct(x, type=2, norm="ortho"))
    table_row(lines, ["idct"], [37], fft.idct(x, type=2, norm="ortho"))

    # Spectrogram: magnitude spectra of frames at 50 % overlap (lines 1 .. P/2-1 of
    # each frame, frame by frame).
    L, frames = 256, 5
    x = test_signal(L + (frames - 1) * L // 2)
    _, _, sxx = signal.spectrogram(x, fs, window="hann", nperseg=L, noverlap=L // 2, nfft=L, detrend="constant",
                                   scaling="spectrum", mode="magnitude")
    table_row(lines, ["spectrogram"], [L, frames], sxx[1 : L // 2, :].T)

    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "analysers", "analysers.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

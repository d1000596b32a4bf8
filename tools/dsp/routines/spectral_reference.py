"""Reference table of the spectral routines: tests/data/dsp/routines/dsp_spectral.txt.

Goertzel values against numpy's direct DTFT sum, the chirp-z transform against
scipy.signal.czt, the zero-padded spectrum and the cepstra against numpy transcriptions
of their steps, phase unwrapping against numpy.unwrap, standard deviations against
numpy.std(ddof=1), and the band RMS, bispectrum lines, running average and frame means
against numpy. Inputs are the formulas of dsp_signals.py.

Run: /usr/bin/python3 tools/dsp/routines/spectral_reference.py
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from dsp_signals import interleaved, test_signal, test_signal_cplx  # noqa: E402
from reference_common import table_row  # noqa: E402


def dtft(x, f):
    n = np.arange(len(x))
    return np.sum(x * np.exp(-2j * np.pi * f * n))


def ceil_pow2(n):
    p = 2
    while p < n:
        p *= 2
    return p


def running_unwrap_integer_lag(ph, span, d=2 * np.pi, tol=np.pi):
    """The rpIntegerLag method: unwrap steps beyond d - tol, then remove the lag."""
    out = ph.copy()
    total = 0.0
    for i in range(1, len(ph)):
        delta = ph[i] - ph[i - 1]
        if delta > d - tol:
            total -= d
        elif delta < -(d - tol):
            total += d
        out[i] = ph[i] + total
    last = out[-1]
    q = 0.0 if abs(last) < 1 else np.ceil(abs(last) / (d / 2))
    if last > 0:
        q = -q
    out[1:] += (d * q / (2 * len(ph))) * np.arange(1, len(ph))
    return out, q


def finite_or_zero(v):
    v = v.copy()
    v[~np.isfinite(v)] = 0
    return v


def main():
    lines = ["# kind parameters | values (complex: re, im pairs)"]
    x100 = test_signal(100)
    xc100 = test_signal_cplx(100)
    for f in (0.0123, 0.1, 0.2717, 0.4999):
        table_row(lines, ["goertz_real"], f, interleaved([dtft(x100, f)]))
    for f in (0.05, 0.4999, 0.5, 0.77, 0.999):
        table_row(lines, ["goertz_cplx"], f, interleaved([dtft(xc100, f)]))

    # Chirp-z: (N, M, StartFreq, StopFreq, FS, StartRadius, StopRadius)
    for n, m, f0, f1, fs, r0, r1, cplx in ((50, 37, 100.0, 3000.0, 8000.0, 0.98, 1.02, False),
                                           (64, 64, 0.0, 64.0, 64.0, 1.0, 1.0, True),
                                           (33, 80, -200.0, 500.0, 1000.0, 1.0, 0.9, True)):
        x = test_signal_cplx(n) if cplx else test_signal(n)
        a = r0 * np.exp(2j * np.pi * f0 / fs)
        w = (r1 / r0) ** (-1.0 / m) * np.exp(-2j * np.pi * (f1 - f0) / (m * fs))
        table_row(lines, ["chirpz", "cplx" if cplx else "real"], [n, m, f0, f1, fs, r0, r1],
                  interleaved(signal.czt(x, m, w=w, a=a)))

    # Zero-padded spectrum: Hanning window (periodic) over the N samples, padding 3.
    for n, cplx in ((100, False), (37, True)):
        x = test_signal_cplx(n) if cplx else test_signal(n)
        p = ceil_pow2(3 * n)
        xw = x * signal.windows.hann(n, sym=False)
        s = (np.fft.fft(xw, p) if cplx else np.fft.rfft(xw, p)) / n
        table_row(lines, ["zeropadded", "cplx" if cplx else "real"], [n, p / n], interleaved(s))

    # Real cepstrum of a real signal: mean removed, Hamming window (periodic), no padding.
    x = test_signal(100)
    p = ceil_pow2(100)
    xm = x - x.mean()
    s = np.fft.rfft(xm * signal.windows.hamming(100, sym=False), p)
    L = finite_or_zero(np.log(np.abs(s)))
    L -= L.mean()
    once = L.copy()
    once[-1] = 0
    table_row(lines, ["realcepstrum"], np.fft.irfft(once, p)[: p // 2])
    lw = L[:-1] * signal.windows.hamming(len(L) - 1, sym=False)
    table_row(lines, ["realcepstrum_twice"], np.abs(np.fft.rfft(lw, ceil_pow2(len(L) - 1))))

    # Complex cepstrum: rectangular window, padding 2.
    n = 60
    x = test_signal(n)
    p = ceil_pow2(2 * n)
    s = np.fft.rfft(x, p)
    mag, ph = np.abs(s), np.angle(s)
    unwrapped, q = running_unwrap_integer_lag(ph[:-1], p / n)
    unwrapped = np.concatenate([unwrapped, [0.0]])
    c = np.fft.irfft(finite_or_zero(np.log(mag)) + 1j * unwrapped, p)
    table_row(lines, ["complexcepstrum"], q, c)

    # Unwrapping: a sawtooth phase wrapping at ±π, and random steps below 3π.
    k = np.arange(200)
    saw = np.angle(np.exp(1j * (0.45 * k + 0.1)))
    table_row(lines, ["unwrap"], np.unwrap(saw))
    rng = np.random.default_rng(5)
    steps = np.angle(np.exp(1j * np.cumsum(rng.uniform(-2.9, 2.9, 300))))
    table_row(lines, ["unwrap_random"], steps, np.unwrap(steps))

    # Standard deviation from running sums of 7 frames of 50 values.
    frames = np.array([test_signal(57)[i:i + 50] * (1 + 0.1 * i) for i in range(7)])
    table_row(lines, ["stddev"], np.std(frames, axis=0, ddof=1))

    # Band RMS of an amplitude spectrum over the band 10 .. 29.
    amplt = np.abs(test_signal(64))
    table_row(lines, ["bandrms"], np.sqrt(np.sum(amplt[10:30] ** 2)) / np.sqrt(2))

    # Bispectrum lines of a complex spectrum of 32 lines, K = 5.
    X = test_signal_cplx(32)
    K, L = 5, 32
    full = np.zeros(L, complex)
    j = np.arange(K, L - K)
    full[j] = X[K] * X[j] * np.conj(X[j + K])
    table_row(lines, ["bispectrum_full"], interleaved(full))
    m = np.arange(L - 2 * K)
    table_row(lines, ["bispectrum_short"], interleaved(X[K] * X[K + m] * np.conj(X[2 * K + m])))
    m = np.arange(K + 1)
    table_row(lines, ["bispectrum_triangle"], interleaved(X[K] * X[m] * np.conj(X[K + m])))
    H = L // 2
    two = np.zeros(H, complex)
    c = K + 1
    two[:c] = X[K] * X[:c] * np.conj(X[K:K + c])
    K2 = K + H + 1
    mm = np.arange(H - c)
    two[c:] = X[K2] * X[mm] * np.conj(X[K2 + mm])
    table_row(lines, ["bispectrum_twosided"], interleaved(two))

    # Running average: 5 updates, Count = Total - 1.
    avg = None
    for t in range(1, 6):
        new = test_signal(20) * t
        avg = new.copy() if avg is None else ((t - 1) * avg + new) / t
    table_row(lines, ["average"], avg)
    # Frame means of magnitudes, frames of 8.
    xc = test_signal_cplx(64)
    table_row(lines, ["frameabsmean"], np.mean(np.abs(xc).reshape(-1, 8), axis=1))

    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "routines", "dsp_spectral.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

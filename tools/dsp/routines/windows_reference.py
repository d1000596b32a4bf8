"""Reference table of the window routines: tests/data/dsp/routines/dsp_windows.txt.

Windows from scipy.signal.windows (sym=True for the symmetric mode, sym=False for the
periodic one); the three-term cosine windows as general_cosine with their own three
coefficients; the Chebyshev window as a transcription of its coefficient recurrence,
which the script checks to lie near scipy's chebwin (relative L2 distance below 3 %). Every row holds a window at the
sample positions of SampleIndexes (the tests use the same rule) and the window's sum.

Run: /usr/bin/python3 tools/dsp/routines/windows_reference.py
"""
import os
import sys

import numpy as np
from scipy import signal, special

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import table_row  # noqa: E402

LENGTHS = [3, 4, 5, 6, 7, 8, 9, 16, 17, 32, 33, 63, 64, 100, 101, 255, 256, 511, 512, 1024, 1025]
COSINE3 = {
    "flattop3": [0.2810639, 0.5208972, 0.1980399],
    "blackmanharris3": [0.42323, 0.49755, 0.07922],
    "blackmanexact3": [0.42659071, 0.49656062, 0.07684867],
}


def sample_indexes(n):
    """The positions a row samples: the ends, their neighbours, and a few inner ones."""
    return sorted({i for i in (0, 1, 2, n // 4, n // 3, n // 2, n - 3, n - 2, n - 1) if 0 <= i < n})


def row(lines, words, n, param, w):
    table_row(lines, words, [n, param], w[sample_indexes(n)], np.sum(w))


def chebyshev_recurrence(n, att):
    """The window's coefficient recurrence, written out as the routine describes it."""
    h = n // 2
    c = [1.0 / ((m + 1) * (m + 2)) for m in range(h)]
    e = 10 ** (2.5 * att / 20)
    x = np.tanh(np.log10(e + np.sqrt(e * e - 1)) / (n - 1))
    s = x * x
    w = np.zeros(n)
    w[0] = w[n - 1] = 1.0 / (n - 1)
    mx = w[0]
    for j in range(2, h + n % 2 + 1):
        p, total = s, 0.0
        for k in range(1, j - 1):
            p = p * s * (j - 1 - k) * (n - j - k) * c[k - 1]
            total += p
        w[n - j] = w[j - 1] = s + total
        mx = max(mx, w[j - 1])
    return w / mx


def cosine_tapered(n, taper):
    """The 20 per cent cosine taper as the routine defines it: the leading taper of a Tukey
    window, and a trailing one that continues the cosine: w[n - 2·taper + k] for k = taper ..
    2·taper - 1, so that the last sample equals w[1] and the one before it is 0. Its leading
    part and flat top are those of scipy's Tukey window."""
    step = np.pi / (taper - 1)
    w = np.ones(n)
    w[:taper] = (1 - np.cos(np.arange(taper) * step)) / 2
    k = np.arange(taper, 2 * taper)
    w[n - 2 * taper + k] = (1 - np.cos(k * step)) / 2
    tukey = signal.windows.tukey(n, 2 * (taper - 1) / (n - 1))
    assert np.allclose(w[:n - taper], tukey[:n - taper]), n
    return w


def main():
    lines = ["# window mode N param | values at the sampled positions | sum"]
    for n in LENGTHS:
        for mode, sym in (("sym", True), ("per", False)):
            row(lines, ["hann", mode], n, 0, signal.windows.hann(n, sym))
            row(lines, ["hamming", mode], n, 0, signal.windows.hamming(n, sym))
            row(lines, ["blackman", mode], n, -0.16, signal.windows.blackman(n, sym))
            for name, a in COSINE3.items():
                row(lines, [name, mode], n, 0, signal.windows.general_cosine(n, a, sym))
        row(lines, ["bartlett", "sym"], n, 0, signal.windows.bartlett(n, True))
        for beta in (0.0, 2.5, 8.6, 14.0):
            row(lines, ["kaiser", "sym"], n, beta, signal.windows.kaiser(n, beta, True))
        for att in (50.0, 100.0):
            w = chebyshev_recurrence(n, att)
            ref = signal.windows.chebwin(n, att)
            # The recurrence is not chebwin itself: it stays within a few per cent of it
            # (relative L2 distance 0.5 % at 50 dB, 2 % at 100 dB).
            if n >= 8:
                assert np.linalg.norm(w - ref) / np.linalg.norm(ref) < 0.03, (n, att)
            row(lines, ["chebyshev", "sym"], n, att, w)
        taper = int(np.round(0.2 * n / 2))
        if taper >= 2:
            row(lines, ["tukey20", "sym"], n, 20, cosine_tapered(n, taper))
        for final in (0.1, 0.001):
            row(lines, ["exponent", "sym"], n, final, final ** (np.arange(n) / (n - 1)))
    for x in (0.0, 0.5, 1.0, 2.5, 7.3, 20.0, 50.0, 120.0, 700.0):
        table_row(lines, ["besseli0"], x, special.i0(x))
    for r in (0.1, 0.05, 0.01, 0.003, 0.001, 1e-5, 1e-8):
        table_row(lines, ["kaiserbeta"], r, signal.kaiser_beta(-20 * np.log10(r)))
    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "routines", "dsp_windows.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the spectrum analyzer's autoregressive estimates: Yule-Walker, Burg,
covariance and modified covariance spectra after one update.

Every row analyses one frame (built as tools/dsp/spectrum/spectrum_sweep.py builds it; TSweepFrame's
samples) with random settings: lengths 1, 2, odd, prime, even up to 3000, real and complex
input with and without the flip (complex input with Yule-Walker and Burg), AROrder 1 .. 200 (below and beyond half the length), zero
padding 1 .. 4, mean removal, scale factors over many decades, the amplitude, RMS, power and
peak-peak types, levels log-uniform over 1e-30 .. 1e30 in a tenth of the rows; pseudo-noise of
5 .. 100 % of the level keeps the models well conditioned.

Expected values transcribe the rules. The data is the whole frame (turned by the rotation), its
mean removed with DCDump, no window. Polynomial a: Yule-Walker from the biased autocorrelation of min(N,
AROrder) lags (autoregressive_reference.levinson of autocorrelation); Burg, covariance and
modified covariance (autoregressive_reference) of order min(AROrder, N div 2). M = the
number of coefficients; P = (the power of two at or above 4 M) x padding, AZP = P/M; the
lines 1/A of the P-point transform of a padded with zeros without its last line: the first
P/2 for real frames, P - 1 for complex ones (turned by (P - 1) div 2 with the flip); Yule-Walker's times AROrder/2. The
displayed line: |1/A| x scale x AZP/lines, x 0.7071067811865476 for RMS, x 2 for peak-peak,
squared for power.

Each sampled line carries its tolerance for each build: 30 times the largest change of the
line when the frame is disturbed by 4 (N + M) units of the precision's roundoff (three runs:
the backward error of the N-term sums and of the M stages of the recursions, which run in
the build's precision), and at least 64 eps M log2 P times the line.

Row: ar, the settings (spectrum_sweep's SETTINGS), method (1 Yule-Walker, 2 Burg, 3
covariance, 4 modified covariance), AROrder, lines, then K groups (line, value, tol_double,
tol_single).

    /usr/bin/python3 tools/dsp/spectrum/ar_spectrum_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "routines"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import autoregressive_reference as ar  # noqa: E402
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
import spectrum_sweep as sw  # noqa: E402

EPS = {"d": 2.0 ** -53, "s": 2.0 ** -24}
RMS = 0.7071067811865476


def polynomial(x, method, order_setting):
    n = len(x)
    if method == 1:
        r = ar.autocorrelation(x, min(n, order_setting))
        # One lag: the polynomial of order 0.
        return ar.levinson(r) if len(r) > 1 else np.ones(1, dtype=r.dtype)
    p = min(order_setting, n // 2)
    if method == 2:
        return ar.burg(x, p)[0]
    if method == 3:
        return ar.covariance(x, p)[0]
    return ar.modified_covariance(x, p)[0]


def lines_of(x, s, method, order_setting):
    x = np.array(x - np.mean(x) if s["dcdump"] else x)
    a = np.atleast_1d(polynomial(x, method, order_setting))
    m = len(a)
    p = sw.ceil_pow2(4 * m) * int(s["zeropadding"])
    transform = np.fft.fft(np.concatenate([a, np.zeros(p - m)]))
    if s["complex"]:
        # The transform of the complex polynomial without its last line.
        transform = transform[:p - 1]
        if s["conjflip"] and len(transform) > 1:
            transform = np.roll(transform, len(transform) // 2)
    else:
        transform = transform[:p // 2]
    with np.errstate(divide="ignore"):
        h = 1 / np.abs(transform)
    if method == 1:
        h = h * (order_setting / 2.0)
    count = len(h)
    h = h * abs(s["scale"]) * (p / m) / count * {0: 1.0, 1: RMS, 2: 1.0, 3: 2.0}[int(s["type"])]
    if int(s["type"]) == 2:
        h = h * h
    return h, m, p


def draw(rng):
    while True:
        s = sw.draw(rng)
        if int(s["N"]) <= 3000:
            break
    s["type"] = int(rng.choice([0, 1, 2, 3]))
    s["zeropadding"] = int(rng.choice([1, 1, 2, 4]))
    level = max(abs(s["A1"]), abs(s["A2"]), abs(s["A3"]), abs(s["dcre"])) or 1.0
    s["noise"] = level * log_uniform(rng, 0.05, 1.0)
    s["log"] = 0
    s["integration"] = 0
    s["method"] = int(rng.integers(1, 5))
    if s["complex"] and s["method"] > 2:
        # The covariance methods take real data only here (their complex solvers are missing).
        s["method"] = int(rng.integers(1, 3))
    s["order"] = int(rng.choice([int(rng.integers(1, 12)), int(rng.integers(1, 201)), 100]))
    return s


def row_of(rng, s):
    x = np.roll(sw.frame(s), int(s["rotation"]))
    method, order = int(s["method"]), int(s["order"])
    try:
        h, m, p = lines_of(x, s, method, order)
    except (np.linalg.LinAlgError, ValueError):
        return None
    if not np.all(np.isfinite(h)):
        return None
    lines = len(h)
    tol = {}
    for b, eps in EPS.items():
        spread = np.zeros(lines)
        for _ in range(3):
            u = rng.uniform(-1, 1, len(x)) + (1j * rng.uniform(-1, 1, len(x)) if s["complex"] else 0)
            try:
                h1 = lines_of(x * (1 + 4 * eps * (len(x) + m) * u), s, method, order)[0]
            except (np.linalg.LinAlgError, ValueError):
                return None
            spread = np.maximum(spread, np.abs(h1 - h))
        tol[b] = np.maximum(30 * spread, 64 * eps * m * np.log2(p) * np.abs(h))
    top = int(np.argmax(h))
    picks = sw.pick_lines(rng, lines, extra=(top - 1, top, top + 1))
    return sw.settings_row("ar", s, [method, order, lines], picks, lambda i: [i, h[i], tol["d"][i], tol["s"][i]])


def main():
    count, rng, out = sweep_arguments(100, "spectrum/ar_spectrum_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, draw(rng)),
                legend="# ar " + sw.SETTINGS + " | method AROrder lines K (line value tol_d tol_s)...")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the time-signal analysis stage (TBrevant) over the whole range of its settings.

Each row is one update with settings drawn at random: input lengths 1 .. 70000 (1, 2, odd,
prime, powers of two), levels log-uniform over 1e-9 .. 1e9 and, in a fifth of the rows, 1e-30 .. 1e30
(the single build runs levels of 1e-12 .. 1e12), with an offset, mean removal on
and off, rotations of either sign up to the int range, scale factors 1e-6 .. 1e6, and one of
the transforms: the windowed signal (every window of the analyzer with its parameter), the
normal, biased and unbiased autocorrelations for 2 .. N lags, the cross-correlation of two
inputs of unequal lengths for lags CorrTaps2 .. CorrTaps1 (also beyond both lengths, where it
is zero), and the orthonormal DCT-II and its inverse. The inputs are a tone plus the
integer-exact pseudo-noise of spectrum_sweep.py (TTimeSweepInput in
tests/dsp/analysers/test_time_sweep.cpp builds the same samples).

Expected values: the input prepared as stated (mean removed, numpy.roll by the rotation),
then numpy.correlate (direct below 4096 samples, scipy.signal.correlate through the FFT
above, both far within the tolerance), scipy.fft.dct/idct with norm "ortho", the window of
spectrum_sweep.analysis_window, times the scale factor.

Row: timesweep <transform> N1 N2 A1 f1 p1 nz1 dc1 A2 f2 p2 nz2 dc2 removedc rotation scale
window sidelobe expwindow taps1 taps2 | length K then K triples (index value bound): bound is
what rounding may move the value by, in units of the precision's epsilon.

    /usr/bin/python3 tools/dsp/analysers/time_signal_sweep.py [--count N] [--seed S] [--out FILE]

Run from the repository root; the committed table uses the defaults.
"""
import os
import sys

import numpy as np
from scipy import fft, signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spectrum"))
from reference_rows import header, num  # noqa: E402
from spectrum_sweep import add_rows, analysis_window, frame_length, log_uniform, noise, sweep_arguments  # noqa: E402

TRANSFORMS = ["window", "autocorr_normal", "autocorr_biased", "autocorr_unbiased", "crosscorr", "dct", "idct"]
INPUT = "A f p nz dc"


def input_signal(n, a, f, p, nz, dc, seed):
    k = np.arange(n, dtype=float)
    return a * (np.cos(2 * np.pi * f * k + p) + nz * noise(n, seed)) + dc


def prepare(x, removedc, rotation):
    if removedc:
        x = x - np.mean(x)
    return np.roll(x, rotation % len(x)) if len(x) else x


def correlate(a, b):
    """c[m] = sum_i a[i + m] b[i], m = -(len(b) - 1) .. len(a) - 1."""
    if len(a) * len(b) <= 4096 * 4096:
        return np.correlate(a, b, "full")
    return signal.correlate(a, b, "full", method="fft")


def draw(rng):
    s = {"transform": TRANSFORMS[int(rng.integers(len(TRANSFORMS)))]}
    n1 = frame_length(rng)
    if s["transform"].startswith("autocorr"):
        n1 = max(n1, 2)
    if s["transform"] in ("autocorr_normal", "autocorr_biased", "autocorr_unbiased", "crosscorr"):
        n1 = min(n1, 30000)
    s["N1"] = n1
    s["N2"] = min(frame_length(rng), 30000) if s["transform"] == "crosscorr" else 0
    for j in (1, 2):
        wide = rng.random() < 0.2
        s["A%d" % j] = log_uniform(rng, 1e-30 if wide else 1e-9, 1e30 if wide else 1e9) * (1 if rng.random() < 0.8 else -1)
        s["f%d" % j] = rng.uniform(0, 0.5)
        s["p%d" % j] = rng.uniform(-np.pi, np.pi)
        s["nz%d" % j] = float(rng.choice([0.0, log_uniform(rng, 1e-3, 2.0)]))
        s["dc%d" % j] = float(rng.choice([0.0, rng.uniform(-3, 3), log_uniform(rng, 10, 1e6)]))
    s["removedc"] = int(rng.random() < 0.4)
    r = rng.random()
    s["rotation"] = (0 if r < 0.4 else int(rng.integers(-3 * n1, 3 * n1 + 1)) if r < 0.85
                     else int(rng.choice([-2147483647, 2147483647, -2147483648, 1 << 30])))
    s["scale"] = 1.0 if rng.random() < 0.3 else log_uniform(rng, 1e-6, 1e6) * rng.choice([1, -1])
    s["window"] = int(rng.integers(12)) if s["transform"] == "window" else 0
    if s["window"] == 10:
        s["N1"] = min(s["N1"], 8192)
    s["sidelobe"] = rng.uniform(13, 300)
    s["expwindow"] = log_uniform(rng, 1e-30, 0.9)
    t1 = t2 = 2
    if s["transform"].startswith("autocorr"):
        t1 = int(rng.choice([2, n1, int(rng.integers(2, n1 + 1)), max(2, int(np.round(log_uniform(rng, 2, n1))))]))
    elif s["transform"] == "crosscorr":
        top = s["N1"] + s["N2"] + 5
        t1 = int(rng.choice([2, int(rng.integers(2, top + 1)), max(2, int(np.round(log_uniform(rng, 2, top))))]))
        t2 = int(rng.choice([0, t1 - 1, int(rng.integers(0, t1))]))
    s["taps1"], s["taps2"] = t1, t2
    return s


def mean_error(x_raw, removedc):
    """What the removal of the mean may move each sample by: a sum of n samples rounds
    by up to n units of the largest."""
    return (2 + len(x_raw)) * np.max(np.abs(x_raw)) if removedc and len(x_raw) else 0.0


def expected(s):
    """The result, and per value what rounding may move it by (before the epsilon): the
    rounding of the input, of its mean, of the window values (each a few units absolute,
    which a tapered end cannot scale down), of a transform through the FFT (a few units
    of log2(n) times the input's norm) and of a correlation summed directly in four
    running sums (up to n/4 units of the sum of the magnitudes of its terms)."""
    n1 = s["N1"]
    raw1 = input_signal(n1, *(s[k + "1"] for k in INPUT.split()), 1)
    x = prepare(raw1, s["removedc"], s["rotation"])
    m1 = mean_error(raw1, s["removedc"])
    t = s["transform"]
    if t == "window":
        w = analysis_window(n1, s["window"], s["sidelobe"], s["expwindow"])
        y = x * w
        bound = 4 * np.abs(y) + 32 * np.abs(x) + m1 * np.maximum(np.abs(w), 1)
    elif t.startswith("autocorr"):
        taps = s["taps1"]
        c = correlate(x, x)[n1 - 1:n1 - 1 + taps]
        e = np.sum((np.abs(x) + m1) ** 2)
        div = {"autocorr_normal": 1.0, "autocorr_biased": float(n1)}.get(t)
        div = n1 - np.arange(taps, dtype=float) if div is None else div
        y, bound = c / div, (8 + 4 * np.log2(2 * n1) + n1 / 4) * e / div * np.ones(taps)
    elif t == "crosscorr":
        n2 = s["N2"]
        raw2 = input_signal(n2, *(s[k + "2"] for k in INPUT.split()), 2)
        x2 = prepare(raw2, s["removedc"], s["rotation"])
        m2 = mean_error(raw2, s["removedc"])
        lags = np.arange(s["taps2"], s["taps1"] + 1)
        full = correlate(x2, x)
        e = np.sqrt(np.sum((np.abs(x) + m1) ** 2) * np.sum((np.abs(x2) + m2) ** 2))
        inside = lags <= n2 - 1
        y = np.where(inside, full[np.minimum(lags, n2 - 1) + n1 - 1], 0.0)
        bound = (8 + 4 * np.log2(2 * (n1 + n2)) + min(n1, n2) / 4) * e * np.ones(len(lags))
    else:
        y = (fft.dct if t == "dct" else fft.idct)(x, type=2, norm="ortho")
        scale = np.sqrt(np.sum((np.abs(x) + m1) ** 2))
        bound = np.full(n1, (8 + 4 * np.log2(n1 + 1)) * scale)
    sc = s["scale"]
    return y * sc, bound * abs(sc)


NAMES = ("N1 N2 A1 f1 p1 nz1 dc1 A2 f2 p2 nz2 dc2 removedc rotation scale window sidelobe expwindow taps1 taps2")


def row_of(rng, s):
    y, bound = expected(s)
    n = len(y)
    if not np.all(np.isfinite(y)) or not np.all(np.isfinite(bound)):
        return None
    pick = {0, n - 1, n // 2} | set(int(i) for i in rng.integers(0, n, size=min(n, 12)))
    if s["transform"] == "crosscorr":
        pick |= {i for i in range(n) if i < 3 or n - 4 < i}
    idx = sorted(i for i in pick if 0 <= i < n)
    fields = ["timesweep", s["transform"]] + [num(s[k]) for k in NAMES.split()] + [str(n), str(len(idx))]
    for i in idx:
        fields += [str(i), num(y[i]), num(bound[i])]
    return " ".join(fields)


# Settings at the edges the draw may miss: one sample, two samples, all lags of two
# samples, one lag above both lengths, the extreme rotations.
EDGES = [
    dict(transform="dct", N1=1, N2=0, removedc=0, rotation=5, window=0, taps1=2, taps2=2),
    dict(transform="idct", N1=2, N2=0, removedc=1, rotation=-1, window=0, taps1=2, taps2=2),
    dict(transform="window", N1=1, N2=0, removedc=1, rotation=-2147483648, window=1, taps1=2, taps2=2),
    dict(transform="window", N1=3, N2=0, removedc=0, rotation=2147483647, window=9, taps1=2, taps2=2),
    dict(transform="autocorr_unbiased", N1=2, N2=0, removedc=0, rotation=1, window=0, taps1=2, taps2=2),
    dict(transform="autocorr_biased", N1=7, N2=0, removedc=1, rotation=-8, window=0, taps1=7, taps2=2),
    dict(transform="crosscorr", N1=1, N2=1, removedc=0, rotation=0, window=0, taps1=3, taps2=0),
    dict(transform="crosscorr", N1=5, N2=3, removedc=0, rotation=0, window=0, taps1=9, taps2=8),
    dict(transform="crosscorr", N1=2, N2=9, removedc=1, rotation=-3, window=0, taps1=12, taps2=1),
]


def main():
    args = sweep_arguments(260, 31, "analysers/time_signal_sweep.txt")
    rng = np.random.default_rng(args.seed)
    lines = header(__doc__)
    base = dict(A1=0.7, f1=0.13, p1=0.4, nz1=0.5, dc1=1.5, A2=2.5, f2=0.31, p2=-1.0, nz2=0.2, dc2=-0.5,
                scale=3.0, sidelobe=90.0, expwindow=0.01)
    names = "transform " + NAMES
    add_rows(lines, rng, row_of, draw, args.count, names, [[{**base, **e}[k] for k in names.split()] for e in EDGES])
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

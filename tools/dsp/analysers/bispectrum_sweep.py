#!/usr/bin/python3
"""Random sweep of the bispectrum analyzer's engine over the whole range of its settings.

Each row is 1 .. 6 frames whose complex spectra (lengths 1 .. 600, odd ones losing their
last line, some lines exactly zero, levels log-uniform over 1e-12 .. 1e12; the single build
runs 1e-4 .. 1e4) go into the analyzer through OnGetSpectrum, with the modified or default
bicoherence or the bispectrum magnitude, averaged linearly, exponentially (ExpDecay 1 .. 9)
or not at all (avNone: the last frame only), over the full triangle or, with
SingleLinesOnly, over the rows of a few Lines (also below 0 and beyond the last line). The spectra are integer-exact pseudo-noise
(TBiSweepSpectrum in tests/dsp/analysers/test_bispectrum_sweep.cpp builds the same values).

Expected values: the triple products X[a]·X[b]·conj X[a + b] summed directly over the
frames in the two-sided triangle layout, averaged as the analyzer averages (the mean of
the frames; (old·(k − 1) + new)/k with k = ExpDecay, the new frame for 1; the last frame), then
|B|²/Σ|B|², |B|²/(P(a)·P(b)·P(a + b)) (0 where the normalisation is 0) or the cube root
of |B|.

Row: bisweep N frames modified bispectrum averaging expdecay level seed zeros | rows cols
K then K quadruples (row col value bound): bound is what rounding may move the value
by, in units of the precision's epsilon.

    /usr/bin/python3 tools/dsp/analysers/bispectrum_sweep.py [--count N] [--seed S] [--out FILE]

Run from the repository root; the committed table uses the defaults.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spectrum"))
from reference_rows import header, num  # noqa: E402
from spectrum_sweep import add_rows, log_uniform, noise, sweep_arguments  # noqa: E402

NAMES = "N frames modified bispectrum averaging expdecay level seed zeros lines"
# The Lines of the single-line mode, in units of the line spacing (0: the full triangle).
LINE_SETS = [[], [1.2], [0.0, 3.0, 1e6], [-4.0, 2.0, 5.4, 2.0]]


def frame_spectrum(s, f):
    n = int(s["N"])
    seed = int(s["seed"])
    re = noise(n, seed + 2 * f)
    im = noise(n, seed + 2 * f + 1)
    x = s["level"] * (re + 1j * im)
    if s["zeros"]:
        x[re > 0.3] = 0
    return x


def triangle(X, N):
    """Rows of the two-sided triangle: (first index, second indexes) per stretch."""
    H = N // 2
    out = []
    for K in range(H + 1):
        c = K if K == H else K + 1
        c = min(c, H)
        K2 = K + H + (0 if K == H else 1)
        out.append((K, c, K2))
    return out


def cells(X, N, P=None, lines=()):
    """B (and P(a)·P(b)·P(a + b) when P is given) over the (H + 1) × H layout, or with
    lines one row of N per line k (X[k]·X[j]·conj X[j + k], j = k .. N − k − 1)."""
    H = N // 2
    if lines:
        B = np.zeros((len(lines), N), dtype=complex)
        D = np.zeros((len(lines), N))
        for i, line in enumerate(lines):
            k = min(max(int(np.round(line)), 0), H - 1)
            j = np.arange(k, N - k)
            B[i, j] = X[k] * X[j] * np.conj(X[j + k])
            if P is not None:
                D[i, j] = P[k] * P[j] * P[j + k]
        return B, D
    B = np.zeros((H + 1, H), dtype=complex)
    D = np.zeros((H + 1, H))
    for K, c, K2 in triangle(X, N):
        m = np.arange(c)
        B[K, :c] = X[K] * X[m] * np.conj(X[K + m])
        if P is not None:
            D[K, :c] = P[K] * P[m] * P[K + m]
        if K2 < N:
            m = np.arange(H - c)
            B[K, c:] = X[K2] * X[m] * np.conj(X[K2 + m])
            if P is not None:
                D[K, c:] = P[K2] * P[m] * P[K2 + m]
    return B, D


def draw(rng):
    r = rng.random()
    n = int(rng.integers(1, 9)) if r < 0.2 else int(np.round(log_uniform(rng, 8, 600)))
    return dict(N=n, frames=int(rng.integers(1, 7)), modified=int(rng.random() < 0.5),
                bispectrum=int(rng.random() < 0.3), averaging=int(rng.integers(3)),
                expdecay=int(rng.integers(1, 10)), level=log_uniform(rng, 1e-12, 1e12) if rng.random() < 0.3
                else log_uniform(rng, 1e-4, 1e4), seed=int(rng.integers(1, 1000)), zeros=int(rng.random() < 0.3),
                lines=int(rng.integers(len(LINE_SETS))) if rng.random() < 0.35 else 0)


def row_of(rng, s):
    N = int(s["N"]) & ~1
    if N < 2:
        return None
    avg = B = R = P = S = None
    for f in range(int(s["frames"])):
        X = frame_spectrum(s, f)[:N]
        b, _ = cells(X, N, lines=LINE_SETS[int(s["lines"])])
        if s["averaging"] == 2 or B is None:
            B, R, P, S = b, np.abs(b) ** 2, np.abs(X) ** 2, np.abs(b)
            avg = 1
            continue
        k = avg + 1 if s["averaging"] == 0 else int(s["expdecay"])
        keep, new = (k - 1) / k, 1 / k
        B, R, P, S = B * keep + b * new, R * keep + np.abs(b) ** 2 * new, P * keep + np.abs(X) ** 2 * new, \
            S * keep + np.abs(b) * new
        avg += 1
    c = 16 + 2 * int(s["frames"])
    a = np.abs(B)
    if s["bispectrum"]:
        value = np.cbrt(a)
        bound = np.cbrt(a + c * S) - value + c * value
    else:
        if s["modified"]:
            d = R
        else:
            _, d = cells(P, N, P, LINE_SETS[int(s["lines"])])
        ok = d > 0
        dd = np.where(ok, d, 1.0)
        value = np.where(ok, a ** 2 / dd, 0.0)
        bound = np.where(ok, c * (2 * a * S + a ** 2) / dd, 0.0)
    rows, cols = value.shape
    total = rows * cols
    if total <= 120:
        idx = np.arange(total)
    else:
        idx = np.unique(np.concatenate([[0, total - 1, cols - 1, total - cols], rng.integers(0, total, 40)]))
    fields = ["bisweep"] + [num(s[k]) for k in NAMES.split()] + [str(rows), str(cols), str(len(idx))]
    for i in idx:
        r, q = divmod(int(i), cols)
        fields += [str(r), str(q), num(value[r, q]), num(bound[r, q])]
    return " ".join(fields)


# Two and three lines, an odd spectrum, a spectrum of zeros, exponential averaging with ExpDecay 1.
EDGES = [dict(e, lines=e.get("lines", 0)) for e in [
    dict(N=2, frames=3, modified=1, bispectrum=0, averaging=0, expdecay=4, level=1.0, seed=7, zeros=0),
    dict(N=3, frames=2, modified=0, bispectrum=0, averaging=1, expdecay=1, level=3.0, seed=9, zeros=0),
    dict(N=9, frames=4, modified=0, bispectrum=1, averaging=1, expdecay=1, level=0.5, seed=11, zeros=1),
    dict(N=6, frames=2, modified=1, bispectrum=0, averaging=2, expdecay=4, level=0.0, seed=5, zeros=0),
    dict(N=2, frames=2, modified=0, bispectrum=0, averaging=0, expdecay=4, level=2.0, seed=3, zeros=0, lines=2),
    dict(N=9, frames=3, modified=1, bispectrum=0, averaging=1, expdecay=3, level=1.0, seed=4, zeros=1, lines=3),
]]


def main():
    args = sweep_arguments(130, 41, "analysers/bispectrum_sweep.txt")
    rng = np.random.default_rng(args.seed)
    lines = header(__doc__)
    add_rows(lines, rng, row_of, draw, args.count, NAMES, [[e[k] for k in NAMES.split()] for e in EDGES])
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

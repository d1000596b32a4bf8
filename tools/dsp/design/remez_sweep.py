#!/usr/bin/python3
"""Random sweep of the Parks-McClellan designs against scipy.signal.remez.

Draws lengths 3-160 (odd and even), one to four bands with random edges, gains and
weights from 0.1 to 100, multiband filters and Hilbert transformers, sampling
frequencies over several decades, and designs them with scipy on a grid of density 64
(where the two grids' optima lie within a few 1e-6 of each other). Rows:
  remez <type> N FS | bands | gains | weights | h | e
with e scipy's largest weighted error on a grid of 20000 points per band. Designs that
scipy does not converge in 50 passes, or whose error is not equiripple (transitions too
narrow for the length), are left out.
Usage: remez_sweep.py [count] [seed] [output file]
"""
import os
import sys
import warnings
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, sweep_arguments, vec  # noqa: E402

COUNT, rng, OUT = sweep_arguments(60, 'design/remez_sweep.txt')


def log_uniform(lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def weighted_error(h, bands, gains, weights, fs):
    worst = 0.0
    n = len(h)
    c = (n - 1) / 2
    for b in range(len(gains)):
        f = np.linspace(bands[2 * b], bands[2 * b + 1], 20000) / fs
        r = np.exp(-2j * np.pi * np.outer(f, np.arange(n) - c)) @ h
        worst = max(worst, float(np.max(weights[b] * np.abs(np.abs(r) - gains[b]))))
    return worst


def case():
    kind = 'bandpass' if rng.uniform() < 0.75 else 'hilbert'
    N = int(np.exp(rng.uniform(np.log(3), np.log(160))))
    if kind == 'hilbert' and N < 5:
        N = 5
    fs = log_uniform(1, 1e5)
    nb = 1 if kind == 'hilbert' else int(rng.integers(2, 5))
    if kind == 'hilbert':
        lo = log_uniform(0.01, 0.1)
        hi = 0.5 - lo if N % 2 else 0.5 - log_uniform(1e-6, 0.1) * (rng.uniform() < 0.5)
        edges = [lo, min(hi, 0.5)]
        gains = [1.0]
    else:
        inner = np.sort(rng.uniform(0.02, 0.48, 2 * nb - 2))
        edges = np.r_[0.0, inner, 0.5]
        if np.min(np.diff(edges)) < 0.02:
            return None
        gains = [float(round(rng.uniform(0, 1), 3)) if rng.uniform() < 0.3 else float(rng.integers(0, 2))
                 for _ in range(nb)]
        if N % 2 == 0 and gains[-1] != 0:  # an even symmetric length is zero at Nyquist
            gains[-1] = 0.0
    weights = [round(log_uniform(0.1, 100), 3) for _ in range(nb)]
    bands = [float(e) * fs for e in edges]
    with warnings.catch_warnings():
        warnings.simplefilter('error')
        try:
            h = signal.remez(N, bands, gains, weight=weights, type=kind, fs=fs, grid_density=64, maxiter=50)
        except (ValueError, RuntimeWarning, UserWarning):
            return None
    if not np.all(np.isfinite(h)):
        return None
    e = weighted_error(h, bands, gains, weights, fs)
    if e > 0.5 * max(weights):
        return None
    return f'remez {kind} {N} {num(fs)} {vec(bands)} {vec(gains)} {vec(weights)} {vec(h)} {num(e)}'


def main():
    rows = header(__doc__)
    while len(rows) < COUNT + len(header(__doc__)):
        row = case()
        if row is not None:
            rows.append(row)
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

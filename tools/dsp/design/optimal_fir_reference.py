#!/usr/bin/python3
"""Reference tables of the optimal FIR designs, from scipy.signal.remez and scipy.optimize.linprog.

Writes tests/data/dsp/design/optimal_fir_reference.txt. Rows (a vector is its count then its values):
  remez <type> N FS density | bands | gains | weights | h
  minimax <type> N FS density | bands | gains | weights | h
where <type> is bandpass, hilbert or differentiator as scipy names it; the designs here
answer -scipy for Hilbert transformers and 2*pi*FS*scipy for differentiators (remez rows).
scipy's grid steps 0.5/(density*nfcns) from each band start and puts the band end last; ours
spaces Trunc(width/delta) points evenly over each band with delta = 0.5/((N div 2)*density).
The two discrete problems have optimal taps up to about 1e-4 apart at density 16 (scipy
differs as much from itself at density 256), and within a few 1e-6 from density 64 on.
The minimax rows solve our discrete problem exactly, as a linear program (HiGHS): minimise t
with |wt_i*(A(f_i) - des_i)| <= t on our grid; h there is in our conventions (Hilbert
transformers answer -j, differentiators the gain times 2*pi*f*FS, weights 1/f above 1e-6).
"""
import sys
import os
import numpy as np
from scipy import optimize, signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design', 'optimal_fir_reference.txt')




rows = header(__doc__)
cases = [
    # multiband: N, FS, density, bands, gains, weights
    ('bandpass', 31, 2.0, 16, [0, 0.3, 0.4, 1.0], [1, 0], [1, 1]),
    ('bandpass', 32, 8000, 16, [0, 1000, 1500, 4000], [1, 0], [1, 10]),
    ('bandpass', 45, 1.0, 20, [0, 0.1, 0.15, 0.3, 0.35, 0.5], [0, 1, 0], [1, 1, 1]),
    ('bandpass', 65, 48000, 16, [0, 4000, 6000, 12000, 14000, 24000], [1, 0, 1], [2, 1, 2]),
    ('bandpass', 101, 1.0, 16, [0, 0.2, 0.22, 0.5], [0, 1], [5, 1]),
    ('bandpass', 127, 1.0, 16, [0, 0.05, 0.08, 0.2, 0.23, 0.3, 0.33, 0.5], [1, 0, 1, 0], [1, 3, 1, 3]),
    ('bandpass', 20, 2.0, 32, [0, 0.45, 0.6, 1.0], [0.5, 0], [1, 1]),
    ('hilbert', 31, 2.0, 16, [0.1, 0.9], [1], [1]),
    ('hilbert', 30, 1000, 16, [50, 500], [1], [1]),
    ('hilbert', 61, 1.0, 16, [0.03, 0.47], [1], [1]),
    ('differentiator', 30, 1.0, 16, [0.01, 0.5], [1], [1]),
    ('differentiator', 31, 1.0, 16, [0.01, 0.4], [1], [1]),
    ('differentiator', 40, 100, 16, [1, 40], [1], [1]),
]
for kind, N, fs, density, bands, gains, weights in cases:
    h = signal.remez(N, bands, gains, weight=weights, type=kind, fs=fs, grid_density=density, maxiter=50)
    rows.append(f'remez {kind} {N} {num(fs)} {density} {vec(bands)} {vec(gains)} {vec(weights)} {vec(h)}')



def our_grid(N, bands, gains, weights, fs, density, neg):
    """The grid, desired values and weights of our Remez: evenly spaced points per band."""
    e = np.array(bands, float) / fs
    delta = 0.5 / ((N // 2) * density)
    if neg:
        e[0] = max(e[0], delta)
        if N % 2 and e[-1] > 0.5 - delta:
            e[-1] = 0.5 - delta
    grid, des, wt = [], [], []
    for j in range(len(gains)):
        count = int(np.trunc((e[2 * j + 1] - e[2 * j]) / delta))
        pts = [e[2 * j] + i * (e[2 * j + 1] - e[2 * j]) / (count - 1) for i in range(count)]
        pts[-1] = e[2 * j + 1]
        grid += pts
        des += [gains[j]] * count
        wt += [weights[j]] * count
    return np.array(grid), np.array(des, float), np.array(wt, float)


def minimax(N, grid, des, wt, neg):
    """The taps whose weighted error on the grid has the smallest maximum."""
    c = (N - 1) / 2
    free = N // 2 if neg else (N + 1) // 2
    basis = np.zeros((len(grid), free))
    for k in range(free):
        if not neg and N % 2 and k == free - 1:
            basis[:, k] = 1
        else:
            basis[:, k] = 2 * (np.sin if neg else np.cos)(2 * np.pi * grid * (c - k))
    ones = -np.ones((len(grid), 1))
    a = np.vstack([np.hstack([wt[:, None] * basis, ones]), np.hstack([-wt[:, None] * basis, ones])])
    b = np.concatenate([wt * des, -wt * des])
    cost = np.zeros(free + 1)
    cost[-1] = 1
    r = optimize.linprog(cost, A_ub=a, b_ub=b, bounds=[(None, None)] * (free + 1), method='highs',
                         options=dict(primal_feasibility_tolerance=1e-10, dual_feasibility_tolerance=1e-10))
    assert r.status == 0, r.message
    h = np.zeros(N)
    for k in range(free):
        h[k] = r.x[k]
        if not (not neg and N % 2 and k == free - 1):
            h[N - 1 - k] = -r.x[k] if neg else r.x[k]
    return h


# Our discrete problem solved exactly at the default density and above.
minimax_cases = cases[:10] + [
    ('bandpass', 63, 8000, 32, [0, 1000, 1200, 2500, 2800, 4000], [0, 2, 0], [10, 1, 10]),
    ('differentiator', 31, 1000, 16, [10, 400], [1], [1]),
    ('differentiator', 32, 1.0, 16, [0.0, 0.5], [1], [1]),
]
for kind, N, fs, density, bands, gains, weights in minimax_cases:
    neg = kind != 'bandpass'
    grid, des, wt = our_grid(N, bands, gains, weights, fs, density, neg)
    if kind == 'differentiator':
        big = grid > 1e-6
        des = des * 2 * np.pi * grid * fs
        wt = np.where(big, wt / np.where(big, grid, 1), wt)
    h = minimax(N, grid, des, wt, neg)
    if kind == 'hilbert':
        h = -h
    rows.append(f'minimax {kind} {N} {num(fs)} {density} {vec(bands)} {vec(gains)} {vec(weights)} {vec(h)}')

# From density 64 on the two grids give the same taps to about 1e-5: scipy itself.
for kind, N, fs, density, bands, gains, weights in cases[:10]:
    h = signal.remez(N, bands, gains, weight=weights, type=kind, fs=fs, grid_density=64, maxiter=50)
    rows.append(f'remez64 {kind} {N} {num(fs)} 64 {vec(bands)} {vec(gains)} {vec(weights)} {vec(h)}')

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows), 'rows')

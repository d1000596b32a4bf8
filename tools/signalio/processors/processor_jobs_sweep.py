#!/usr/bin/python3
"""Random cases for the channel jobs (filter, integrate/differentiate, band flip,
demultiplex, multiplex) over wide ranges of length, channel count, sample format, rate, channel
pick and filter settings; the expected output summaries come from scipy.

The source of every case is integers in -100 .. 100 (exact in every sample format), a
formula the C++ test repeats; coefficients are dyadic fractions (exact in float too).
Writes tests/data/signalio/processors/sweep_jobs.txt:

  kind seed frames channels precision ext fs pick param  out_channels out_fs out_frames sum sumabs sumsq first last
"""
import os
import numpy as np
from scipy.signal import lfilter, sosfilt

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'signalio', 'processors')
rng = np.random.default_rng(20261214)

# Precision ordinals and the extensions they are written to.
FORMATS = [(0, '.wav'), (1, '.wav'), (2, '.wav'), (10, '.wav'), (4, '.wav'), (7, '.wav'), (0, '.dat'), (1, '.dat')]


def source(seed, frames, channels):
    n = np.arange(frames, dtype=np.int64)[:, None]
    c = np.arange(channels, dtype=np.int64)[None, :]
    return ((n * n * 7 + n * 7919 + c * 104729 + seed * 31) % 201 - 100).astype(float)


def fir_taps(seed, count):
    return np.array([((i * 37 + seed * 11) % 19 - 9) / 16 for i in range(count)])


def iir_sos(seed, sections):
    rows = []
    for i in range(sections):
        a2 = ((seed + 3 * i) % 7 - 3) / 8
        a1 = ((seed * 5 + i) % 9 - 4) / 8
        rows.append([((seed + 7 * i + k) % 5 - 2) / 4 for k in range(3)] + [1.0, a1, a2])
    return np.array(rows)


def mux_lengths(seed, frames, channels):
    return [max(1, frames - (seed * (i + 1)) % (frames // 3 + 1)) for i in range(channels)]


def expected(kind, seed, frames, channels, fs, pick, param):
    x = source(seed, frames, channels)
    chans = [pick] if pick >= 0 else list(range(channels))
    x = x[:, chans]
    dt = 1.0 / fs
    out_fs = fs
    if kind == 0:  # FIR, param = taps * 100 + DownSample; a short last group is padded with zeros
        taps, down = fir_taps(seed, param // 100), param % 100
        m = -(-frames // down)
        xp = np.zeros((m * down, x.shape[1]))
        xp[:frames] = x
        y = lfilter(taps, [1.0], xp, axis=0)[::down]
        out_fs = fs / down
    elif kind == 1:  # IIR, param = sections
        y = sosfilt(iir_sos(seed, param), x, axis=0)
    elif kind == 2:  # integrate / differentiate, param = TIntegration
        integ = lambda v: lfilter([dt / 6, 4 * dt / 6, dt / 6], [1, -1], v, axis=0)
        diff = lambda v: lfilter([1 / (2 * dt), 0, -1 / (2 * dt)], [1], v, axis=0)
        y = [x, integ(x), integ(integ(x)), diff(x), diff(diff(x))][param]
    elif kind == 3:  # band flip
        y = x * ((-1.0) ** np.arange(frames))[:, None]
    elif kind == 4:  # demultiplex: the channel files one after the other
        y = x.T.copy()
    else:  # multiplex: mono source i is column i of a source of its own length; all end with the shortest
        lengths = mux_lengths(seed, frames, channels)
        y = np.stack([source(seed, n, channels)[:min(lengths), i] for i, n in enumerate(lengths)], axis=1)
    flat = y.ravel()
    return (y.shape[1] if kind == 5 else len(chans), out_fs, y.shape[0] if kind != 4 else frames, flat.sum(), np.abs(flat).sum(),
            (flat * flat).sum(), flat[0], flat[-1])


rows = []
for case in range(54):
    kind = case % 6
    seed = int(rng.integers(1, 1000))
    frames = int(np.exp(rng.uniform(0, np.log(200000)))) if case % 4 else int(rng.integers(1, 40))
    channels = int(rng.integers(1, 9))
    prec, ext = FORMATS[int(rng.integers(0, len(FORMATS)))]
    fs = float(round(np.exp(rng.uniform(0, np.log(384000)))))
    pick = int(rng.integers(0, channels)) if rng.uniform() < 0.3 and kind != 5 else -1
    if kind == 0:
        param = int(rng.integers(1, 65)) * 100 + int(rng.choice([1, 2, 3, 4, 5, 6, 7, 8, 16, 17]))
    elif kind == 1:
        param = int(rng.integers(1, 5))
    elif kind == 2:
        param = int(rng.integers(0, 5))
    else:
        param = 0
    e = expected(kind, seed, frames, channels, fs, pick, param)
    rows.append((kind, seed, frames, channels, prec, ext, fs, pick, param) + e)

with open(os.path.join(OUT, 'sweep_jobs.txt'), 'w') as f:
    f.write('# written by tools/signalio/processors/processor_jobs_sweep.py\n')
    for r in rows:
        f.write(' '.join(repr(v) if isinstance(v, float) else str(v) for v in r[:9]) + ' ' +
                ' '.join('%.17g' % v for v in r[9:]) + '\n')

#!/usr/bin/python3
"""Random sweep of the real and complex cepstra.
Rows: realcepstrum remove_mean window twice vec(x) vec(expected) tol_double tol_single;
complexcepstrum padding vec(x) lag vec(expected) tol_double tol_single. Windows: 0
rectangular, 1 Hann, 2 Hamming (periodic). Lengths 1 .. 500 (odd, even, prime, powers
of two), padding 1 .. 4, levels 1e-30 .. 1e30, white noise, decaying echoes and sines.
Expected values from the numpy transcriptions of spectral_reference.py. Each row's
tolerance comes from a perturbation run (input disturbed by a few units of roundoff of
each precision, times a safety factor); rows whose unwrapping or logarithms jump under
that disturbance are left out."""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import header, num, vec  # noqa: E402
from spectral_reference import ceil_pow2, finite_or_zero, running_unwrap_integer_lag  # noqa: E402

rng = np.random.default_rng(int(sys.argv[1]) if len(sys.argv) > 1 else 5501)
OUT = sys.argv[2] if len(sys.argv) > 2 else "tests/data/dsp/routines/cepstrum_sweep.txt"
COUNT = int(sys.argv[3]) if len(sys.argv) > 3 else 120
# The window routines leave ranges of two samples or fewer unchanged.
WINDOWS = [lambda n: np.ones(n), lambda n: signal.windows.hann(n, sym=False) if n > 2 else np.ones(n),
           lambda n: signal.windows.hamming(n, sym=False) if n > 2 else np.ones(n)]


def real_cepstrum(x, remove_mean, window, twice):
    p = ceil_pow2(len(x))
    if remove_mean:
        x = x - x.mean()
    s = np.fft.rfft(x * WINDOWS[window](len(x)), p)
    with np.errstate(divide="ignore"):
        L = finite_or_zero(np.log(np.abs(s)))
    if remove_mean:
        L = L - L.mean()
    if twice:
        lw = L[:-1] * WINDOWS[window](len(L) - 1)
        return np.abs(np.fft.rfft(lw, ceil_pow2(len(L) - 1)))
    once = L.copy()
    once[-1] = 0
    return np.fft.irfft(once, p)[: p // 2]


def complex_cepstrum(x, padding):
    n = len(x)
    p = ceil_pow2(padding * n)
    s = np.fft.rfft(x, p)
    mag, ph = np.abs(s), np.angle(s)
    unwrapped, q = running_unwrap_integer_lag(ph[:-1], p / n)
    unwrapped = np.concatenate([unwrapped, [0.0]])
    with np.errstate(divide="ignore"):
        return q, np.fft.irfft(finite_or_zero(np.log(mag)) + 1j * unwrapped, p)


def draw_signal(n):
    kind = rng.integers(3)
    t = np.arange(n)
    x = rng.normal(size=n)
    if kind == 1:
        x = np.zeros(n)
        x[0] = 1
        d = int(rng.integers(0, n))
        x[d] += rng.uniform(-0.9, 0.9)
        x = np.convolve(x, rng.normal(size=min(n, 8)))[:n] if n > 1 else x
    elif kind == 2:
        x = np.cos(2 * np.pi * rng.uniform(0, 0.5) * t + rng.uniform(0, 6)) + 0.1 * x
    return x * 10 ** rng.uniform(-30, 30)


def spread(f, x, eps):
    base = f(x)
    worst = 0.0
    for _ in range(3):
        got = f(x * (1 + 4 * eps * rng.uniform(-1, 1, len(x))))
        if np.shape(got[1]) != np.shape(base[1]) or got[0] != base[0]:
            return base, np.inf
        worst = max(worst, np.max(np.abs(got[1] - base[1]), initial=0) / max(1.0, np.max(np.abs(base[1]), initial=0)))
    return base, max(30 * worst, 1e3 * eps * np.log2(len(x) + 2))


lines = header(__doc__)
# A phase at the half-turn that single precision rounds above π.
FIXED = [(2, np.array([-357023048794112.0, -1.0])), (1, np.array([-1e8, -1.0, 0.0, 0.0]))]
for zp, x in FIXED:
    (q, c), td = spread(lambda v: complex_cepstrum(v, zp), x, 2.0 ** -53)
    _, ts = spread(lambda v: complex_cepstrum(v, zp), x, 2.0 ** -24)
    lines.append(" ".join(["complexcepstrum", str(zp), vec(x), num(q), vec(c), num(td), num(ts)]))
while len(lines) < COUNT:
    n = max(1, int(np.round(10 ** rng.uniform(0, 2.7))))
    x = draw_signal(n)
    x = x.astype(np.float32).astype(np.float64)
    if rng.uniform() < 0.5:
        rm, w, tw = bool(rng.integers(2)), int(rng.integers(3)), bool(rng.integers(2))
        if tw and ceil_pow2(n) // 2 < 2:
            continue

        def f(v):
            return 0, real_cepstrum(v, rm, w, tw)
        (_, c), td = spread(f, x, 2.0 ** -53)
        _, ts = spread(f, x, 2.0 ** -24)
        if not np.all(np.isfinite(c)) or not td < 1e-3:
            continue
        lines.append(" ".join(["realcepstrum", str(int(rm)), str(w), str(int(tw)), vec(x), vec(c), num(td), num(ts)]))
    else:
        zp = int(rng.integers(1, 5))
        (q, c), td = spread(lambda v: complex_cepstrum(v, zp), x, 2.0 ** -53)
        _, ts = spread(lambda v: complex_cepstrum(v, zp), x, 2.0 ** -24)
        if not np.all(np.isfinite(c)) or not td < 1e-3:
            continue
        lines.append(" ".join(["complexcepstrum", str(zp), vec(x), num(q), vec(c), num(td), num(ts)]))
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote", len(lines), "lines to", OUT)

#!/usr/bin/python3
"""Random sweep of the time-signal stage's searches: the nearest maximum and minimum of a time
position and the interpolated zero crossing of a sample position.

Signals of 0 .. 60 samples (1, 2, odd, prime): noise, tones, plateaus of equal samples, steps,
monotonic ramps, levels 1e-30 .. 1e30 of both signs, some NaN; positions anywhere (before the
first sample, past the last, halves between two samples, huge, NaN). The stage shows its input
unchanged (rectangular window, scale 1), so its result is the input.

Expected values transcribe the rules: the index is the position over the sample interval
rounded half to even, saturated to the int range (NaN gives 0); the walk climbs (descends)
from it, clamped into the samples, while the neighbour is larger (smaller); the position
becomes index x interval (no samples: the index is -1, so the position is minus one interval). The zero crossing starts at the sample position
rounded and clamped into 0 .. L - 2, walks along the slope towards 0 and interpolates on the
segment it stops at; fewer than two samples leave position and value as they were. The
single build reads the samples as floats; the comparisons and the interpolation are then
the same on those values.

Row: search <max|min|zero> fs pos y n samples... | pos' y' (double build) pos' y' (single build)

    /usr/bin/python3 tools/dsp/analysers/time_search_sweep.py [count] [seed] [output file]
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, sweep_arguments, write_rows  # noqa: E402

INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1


def round_index(x):
    """Round half to even, saturated to the int range; NaN gives 0."""
    if math.isnan(x):
        return 0
    if x >= INT_MAX:
        return INT_MAX
    if x <= INT_MIN:
        return INT_MIN
    return int(round(x))


def nearest(v, index, sign):
    n = len(v)
    i = min(max(index, 0), n - 1)  # -1 for no samples
    while i > 0 and sign * v[i - 1] > sign * v[i]:
        i -= 1
    while i < n - 1 and sign * v[i + 1] > sign * v[i]:
        i += 1
    return i


def zero_crossing(v, pos, y):
    n_samples = len(v)
    if n_samples < 2:
        return pos, y
    r = round(pos) if math.isfinite(pos) and abs(pos) < 2 ** 62 else (-1 if not pos > 0 else n_samples)
    n = min(max(r, 0), n_samples - 2)
    level = 0.0

    def within(x, lo, hi):
        return lo <= x <= hi

    if level >= v[n] and v[n + 1] > v[n]:
        while n < n_samples - 1 and not within(level, v[n], v[n + 1]):
            n += 1
    elif level <= v[n] and v[n + 1] < v[n]:
        while n < n_samples - 1 and not within(level, v[n + 1], v[n]):
            n += 1
    elif level <= v[n] and v[n + 1] > v[n]:
        while n > 0 and not within(level, v[n], v[n + 1]):
            n -= 1
    elif level >= v[n] and v[n + 1] < v[n]:
        while n > 0 and not within(level, v[n + 1], v[n]):
            n -= 1
    if n >= n_samples - 1:
        n = n_samples - 2
    with np.errstate(all="ignore"):
        s = float(v[n + 1]) - float(v[n])
        c = float(v[n + 1]) - (n + 1) * s
        p = 0.0 if s == 0 else (level - c) / s
        return p, s * p + c


def expected(kind, fs, pos, y, x, single):
    v = [float(t) for t in (np.asarray(x, dtype=np.float32) if single else np.asarray(x, dtype=float))]
    n = len(v)
    if kind == "zero":
        return zero_crossing(v, pos, y)
    # The stage takes the input's rate while it still holds its 128 samples of construction; an
    # empty input then leaves that interval as it was.
    dt = n / fs / n if n else 128 / fs / 128
    index = round_index(pos / dt) if dt > 0 else 0
    index = nearest(v, index, 1 if kind == "max" else -1)
    return index * dt, y


def draw_signal(rng, n):
    level = 10 ** rng.uniform(-30, 30) * rng.choice([-1, 1])
    shape = rng.choice(["noise", "tone", "plateau", "step", "ramp", "nan"])
    k = np.arange(n)
    if shape == "noise":
        x = rng.standard_normal(n)
    elif shape == "tone":
        x = np.cos(2 * np.pi * rng.uniform(0, 0.5) * k + rng.uniform(-np.pi, np.pi)) + rng.uniform(-1, 1)
    elif shape == "plateau":
        x = np.round(rng.standard_normal(n) * 1.5)
    elif shape == "step":
        x = np.where(k < rng.integers(0, n + 1), -1.0, 1.0) if n else np.zeros(0)
    elif shape == "ramp":
        x = k * rng.choice([-1.0, 1.0]) + rng.uniform(-n, n)
    else:
        x = rng.standard_normal(n)
        if n:
            x[rng.integers(0, n)] = np.nan
    return x * level


def draw_position(rng, kind, n, fs):
    span = (n if kind == "zero" else n / fs) or 1.0
    r = rng.random()
    if r < 0.6:
        return float(rng.uniform(-0.3 * span, 1.3 * span))
    if r < 0.75:
        step = 1.0 if kind == "zero" else 1 / fs
        return (int(rng.integers(-2, n + 2)) + 0.5) * step
    return float(rng.choice([np.nan, 1e300, -1e300, 3e9 / fs, -3e9 / fs, 0.0]))


def main():
    count, rng, out = sweep_arguments(200, "analysers/time_search_sweep.txt")
    rows = header(__doc__)
    for _ in range(count):
        kind = str(rng.choice(["max", "min", "zero"]))
        n = int(rng.choice([0, 1, 2, 3, 5, 7, 13, 31, int(rng.integers(0, 61))]))
        fs = float(10 ** rng.uniform(-3, 7))
        x = draw_signal(rng, n)
        pos = draw_position(rng, kind, n, fs)
        y = float(rng.uniform(-1, 1))
        words = ["search", kind, num(fs), num(pos), num(y), str(n)] + [num(t) for t in x] + ["|"]
        for single in (False, True):
            p, q = expected(kind, fs, pos, y, x, single)
            words += [num(p), num(q)]
        rows.append(" ".join(words))
    write_rows(out, rows)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of UnwrapRunningPhase, all four methods.
Rows: unwrap method span radians tolerance vec(src) answer_double answer_single vec(expected)
vec(expected_single) (empty when the same as expected).
Methods: 0 default, 1 constant phase, 2 integer lag, 3 partial. Sources: wrapped phases of
random linear and quadratic phase curves (numpy.angle), plain random values, steps that fall
exactly on the jump limit (degrees), constants and ramps; 1 .. 1600 values; spans 1e-3 .. 1e6
(powers of two, integers and fractions); tolerances 0 .. 360 degrees; radians and degrees.
Sources are rounded to single so that both builds unwrap the same values. Expected values
are the transcription of the stated steps in double. The integer lag takes half a period as
the samples hold it, so its answer is given for each build (they differ only when the last
value lies between k times pi in single and in double), and the single build's values too
where they differ."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import header, num, sweep_arguments, vec, write_rows  # noqa: E402
from spectral_reference import ceil_pow2  # noqa: E402

COUNT, rng, OUT = sweep_arguments(200, "routines/unwrap_sweep.txt")


def unwrap(src, method, span, radians, tolerance, half_as_single=False):
    """The stated steps; returns (dst, answer)."""
    n = len(src)
    d = 2 * np.pi if radians else 360.0
    if radians:
        tolerance = tolerance * np.pi / 180
    out = src.astype(np.float64).copy()
    if method != 3:
        total = 0.0
        for i in range(1, n):
            delta = float(src[i]) - float(src[i - 1])
            if delta > d - tolerance:
                total -= d
            elif delta < -(d - tolerance):
                total += d
            out[i] = src[i] + total
    e = d / (2 * span)
    i = np.arange(n, dtype=np.float64)
    if method == 0:
        return out, 0.0
    if method == 1:
        out[1:] += e * i[1:]
        return out, e * (n - 1)
    if method == 2:
        last = float(np.float32(out[-1])) if half_as_single else out[-1]
        half = float(np.float32(d / 2)) if half_as_single else d / 2
        q = 0.0 if abs(last) < 1 else float(np.ceil(abs(last) / half))
        if last > 0:
            q = -q
        out[1:] += (d * q / (2.0 * n)) * i[1:]
        return out, q
    g = ceil_pow2(int(np.trunc(span)))
    if span != g:
        g //= 2
    out = out + e * (np.arange(n) % g)
    out[out > d / 2] -= d
    return out, 0.0


def draw_source(n, d):
    kind = int(rng.integers(6))
    k = np.arange(n, dtype=np.float64)
    if kind == 0:  # wrapped phase of a smooth curve
        slope = rng.uniform(-0.99, 0.99) * d / 2 * (1 if rng.uniform() < 0.7 else rng.uniform(0, 3))
        phi = rng.uniform(-d, d) + slope * k + rng.normal() * 1e-3 * k * k
        x = np.angle(np.exp(2j * np.pi * phi / d)) * d / (2 * np.pi)
    elif kind == 1:  # plain random values within a period
        x = rng.uniform(-d / 2, d / 2, n)
    elif kind == 2:  # random values over many periods
        x = rng.uniform(-5 * d, 5 * d, n)
    elif kind == 3:  # constant
        x = np.full(n, rng.uniform(-d / 2, d / 2))
    elif kind == 4:  # a ramp with small noise
        x = rng.uniform(-1, 1) * k + rng.normal(size=n) * 0.01
    else:  # wrapped phase with noise
        x = np.angle(np.exp(1j * (rng.uniform(-3, 3) * k + rng.normal(size=n) * 0.5))) * d / (2 * np.pi)
    return x


def draw_span():
    kind = int(rng.integers(4))
    if kind == 0:
        return float(2 ** int(rng.integers(0, 20)))
    if kind == 1:
        return float(int(rng.integers(1, 5000)))
    if kind == 2:
        return float(10 ** rng.uniform(-3, 6))
    return float(rng.choice([1.0, 1.5, 2.0, 3.0, 1.0000001, 0.999]))


def draw_length():
    if rng.uniform() < 0.15:
        return int(rng.choice([1, 2, 3, 4]))
    return max(1, int(np.round(10 ** rng.uniform(0, 2.2 if rng.uniform() < 0.95 else 3.2))))


def row(method, span, radians, tolerance, src):
    dst, answer = unwrap(src, method, span, radians, tolerance)
    single, single_answer = unwrap(src, method, span, radians, tolerance, half_as_single=True)
    single = single if single_answer != answer else []
    return " ".join(["unwrap", str(method), num(span), str(int(radians)), num(tolerance), vec(src), num(answer),
                     num(single_answer), vec(dst), vec(single)])


rows = header(__doc__)
# Steps exactly at the jump limit (strictly beyond it counts), in degrees.
for method in range(4):
    src = np.array([0.0, 180.0, 0.0, -180.0, 0.0, 180.5, 0.0, -180.5, 10.0])
    rows.append(row(method, 8.0, False, 180.0, src))
# Integer lag with the last value at a whole number of half turns.
rows.append(row(2, 1.0, True, 180.0, np.array([0.0, 1.0, np.pi], dtype=np.float32).astype(np.float64)))
rows.append(row(2, 1.0, False, 180.0, np.array([0.0, 100.0, 540.0])))
for _ in range(COUNT):
    radians = bool(rng.uniform() < 0.6)
    d = 2 * np.pi if radians else 360.0
    n = draw_length()
    src = draw_source(n, d).astype(np.float32).astype(np.float64)
    tolerance = float(rng.choice([180.0, 0.0, 360.0, rng.uniform(0, 360), rng.uniform(90, 180)]))
    rows.append(row(int(rng.integers(4)), draw_span(), radians, tolerance, src))
write_rows(OUT, rows)
print("wrote", len(rows), "lines to", OUT)

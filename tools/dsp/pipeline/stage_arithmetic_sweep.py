#!/usr/bin/python3
"""Random sweep of the signal stage's extremes (MinMax, Peak, Crest) and of the spectrum
stage's arithmetic, extremes and band flip in every phase mode.

Rows (vectors as count then values; complex values as re im pairs):
  extremes <real|complex> | x | max min peak crest
    real data: max, min the largest and smallest sample; peak the larger of |max - m| and
    |m - min| with m the mean of x; crest the larger of |m' - min| and |max - m'| over s, with
    m' and s the mean and the sample standard deviation (divisor n - 1) of |x|, 0 when s is 0
    and NaN for a single sample (s is NaN).
    complex data: max, min the magnitudes of the samples of largest and smallest magnitude; m the
    complex mean; peak the larger of |max - m| and |m - min| (max, min as real numbers); crest the
    larger of |m - min| and |max - m| over hypot(s_re, s_im), the sample standard deviations of the
    real and the imaginary parts about m's, 0 when that is 0.
  spectrum <op> <mode> factor | a | p | a2 | p2 | a' | p' | extremes
    the spectrum with amplitudes a and phases p after op with another spectrum (a2, p2) or the
    factor, element by element in float64: add a + a2, p + p2; subtract a - a2, p - p2; mul a a2,
    p + p2; divide a / a2, p - p2; sqr a2^2, p2^2; scale a f, p f; setzero 0, 0; copy a2, p2;
    bandflip both reversed; minmax nothing. The phase is left as it was with the mode pmignore
    (ignore), except by bandflip. extremes: MaxAmplt MinAmplt MaxFreqIndex MaxPhase MinPhase after
    MinMax of the result; with pmignore the phase extremes keep their value before (0 here).
  polar <op> <mode> <units> | X | a | p | a' | p'
    the spectrum with amplitudes a and phases p after op of the complex values X (some exactly 0,
    some negative real): amplt |X| and, with pm360, phases arctan2(Im, Re) (radians, or degrees with
    deg); power |X|^2 and the same phases; phase: the phases only (amplitudes kept); rms: amplt
    scaled by 1/sqrt(2). With pmignore (ignore) amplt and power empty the phases and phase does
    nothing.
Usage: stage_arithmetic_sweep.py [count per kind] [seed] [output file]
"""
import math
import os
import sys

from fractions import Fraction

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import log_uniform, num, numbered, sweep_arguments, vec, write_sweep  # noqa: E402

COUNT, rng, OUT = sweep_arguments(30, 'pipeline/stage_arithmetic_sweep.txt')

OPS = ('add', 'subtract', 'mul', 'divide', 'sqr', 'scale', 'setzero', 'copy', 'bandflip', 'minmax')


def signal_data(is_complex, constant):
    n = int(rng.choice([1, 2, 3, int(rng.integers(4, 40)), int(rng.integers(40, 300))]))
    scale = log_uniform(rng, 1e-6, 1e6)
    shape = rng.uniform()
    if constant:
        n = max(n, 3)
    if constant or shape < 0.1:  # constant data
        x = np.full(n, rng.normal() * scale) + (1j * rng.normal() * scale if is_complex else 0)
    elif shape < 0.2:  # a few repeated values (ties)
        x = rng.choice(np.round(rng.normal(size=4), 2), n) * scale
        if is_complex:
            x = x + 1j * rng.choice(np.round(rng.normal(size=3), 2), n) * scale
    else:
        offset = rng.normal() * rng.choice([0, 1, 10])
        x = (rng.normal(size=n) + offset) * scale
        if is_complex:
            x = x + 1j * (rng.normal(size=n) + rng.normal() * rng.choice([0, 1, 10])) * scale
    return x


def std(values, mean=None):
    """The sample standard deviation, exactly rounded (NaN below two values)."""
    q = [Fraction(float(v)) for v in values]
    if len(q) < 2:
        return math.nan
    m = sum(q) / len(q) if mean is None else mean
    return math.sqrt(sum((v - m) ** 2 for v in q) / (len(q) - 1))


def mean(values):
    q = [Fraction(float(v)) for v in values]
    return sum(q) / len(q)


def extremes_case(index):
    # The first cases are constant data (their deviation is exactly 0), real and complex.
    is_complex = rng.uniform() < 0.5 if index >= 6 else index % 2 == 1
    x = signal_data(is_complex, index < 6)
    n = len(x)
    if is_complex:
        mags = np.abs(x)
        mx, mn = float(mags.max()), float(mags.min())
        m = complex(float(mean(x.real)), float(mean(x.imag)))
        peak = max(abs(mx - m), abs(m - mn))
        s = math.hypot(std(x.real), std(x.imag)) if n > 1 else math.nan
        big = max(abs(m - mn), abs(mx - m))
    else:
        x = np.real(x)
        mx, mn = float(x.max()), float(x.min())
        m = float(mean(x))
        peak = max(abs(mx - m), abs(m - mn))
        a = np.abs(x)
        ma = float(mean(a))
        s = std(a)
        big = max(abs(ma - mn), abs(mx - ma))
    crest = 0.0 if s == 0 else big / s
    # Rows whose deviation is far below the samples are ill conditioned in single precision.
    spread = s / (np.max(np.abs(x)) or 1) if n > 1 else 1
    mark = '@d' if 0 < spread < 1e-3 else ''
    kind = 'complex' if is_complex else 'real'
    return [f'extremes{mark} {kind} {vec(x, is_complex)} {num(mx)} {num(mn)} {num(peak)} {num(crest)}']


def spectrum_case(index):
    op = OPS[rng.integers(len(OPS))]
    ignore = rng.uniform() < 0.4
    n = int(rng.choice([1, 2, int(rng.integers(3, 64))]))
    a = np.abs(rng.normal(size=n)) * log_uniform(rng, 1e-3, 1e3)
    p = rng.uniform(-180, 180, n)
    a2 = np.abs(rng.normal(size=n)) * log_uniform(rng, 1e-3, 1e3) + 1e-3
    p2 = rng.uniform(-180, 180, n)
    f = float(rng.choice([0.0, -1.0, rng.normal() * 10]))
    ra, rp = {
        'add': (a + a2, p + p2), 'subtract': (a - a2, p - p2), 'mul': (a * a2, p + p2), 'divide': (a / a2, p - p2),
        'sqr': (a2 ** 2, p2 ** 2), 'scale': (a * f, p * f), 'setzero': (0 * a, 0 * p), 'copy': (a2, p2),
        'bandflip': (a[::-1], p[::-1]), 'minmax': (a, p)}[op]
    if ignore and op != 'bandflip':
        rp = p
    i = int(np.argmax(ra))
    ext = [float(ra.max()), float(ra.min()), i] + ([0.0, 0.0] if ignore else [float(rp.max()), float(rp.min())])
    mode = 'ignore' if ignore else 'pm360'
    return [f'spectrum {op} {mode} {num(f)} {vec(a)} {vec(p)} {vec(a2)} {vec(p2)} {vec(ra)} {vec(rp)} '
            + ' '.join(num(v) for v in ext)]


def polar_case(index):
    op = str(rng.choice(['amplt', 'power', 'phase', 'rms']))
    ignore = rng.uniform() < 0.4
    degrees = rng.uniform() < 0.5
    n = int(rng.choice([1, 2, int(rng.integers(3, 64))]))
    level = log_uniform(rng, 1e-6, 1e6)
    x = (rng.normal(size=n) + 1j * rng.normal(size=n)) * level
    for k in range(n):
        r = rng.uniform()
        if r < 0.1:
            x[k] = 0
        elif r < 0.2:
            x[k] = complex(-abs(x[k].real), 0.0)
    a = np.abs(rng.normal(size=n))
    p = rng.uniform(-180, 180, n)
    mag = np.abs(x)
    ph = np.arctan2(x.imag, x.real) * (180 / np.pi if degrees else 1)
    if op == 'phase':
        ra, rp = a, (p if ignore else ph)
    else:
        ra = mag ** 2 if op == 'power' else mag * (1 / np.sqrt(2) if op == 'rms' else 1)
        rp = np.zeros(0) if ignore else ph
    mode = 'ignore' if ignore else 'pm360'
    units = 'deg' if degrees else 'rad'
    return [f'polar {op} {mode} {units} {vec(x, True)} {vec(a)} {vec(p)} {vec(ra)} {vec(rp)}']


rows = write_sweep(OUT, __doc__, COUNT, *(numbered(case) for case in (extremes_case, spectrum_case, polar_case)))
print(OUT, len(rows), 'rows')

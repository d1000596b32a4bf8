#!/usr/bin/python3
"""Frequency and amplitude normalisation over random sequences of operations.

Every case starts from a spectrum analyzer with DefaultFS, a few marks (distinct
frequencies; amplitudes over many decades, zero, negative, NaN, infinite) and a short
amplitude vector, then runs random operations: setting NormFrequency / NormAmplitude to
ordinary, extreme (subnormal, near the double range), zero, negative, infinite or NaN
values, switching either normalisation on and off, choosing the tracing mode and
PeakNumber, and ApplyNormalization. The reference is a plain transcription of the rules:
values that are not positive, not finite or equal to the current one are ignored; switching
on divides the mark frequencies (amplitudes, the amplitude vector and SpectrumScale) by
the reference and sets SamplingFrequency := DefaultFS / reference; switching off multiplies
them back and resets the reference to 1; tracing takes the reference from the marks in Hz
(times the reference in effect): otFirstPeak with exactly one mark, otNthPeak mark
PeakNumber - 1 or the fallback (DefaultFS, or 1 for the amplitude), otLargest the mark of
the largest amplitude (NaNs left out; of equal ones the later in the list) with the marks
left in frequency order, the fallback without marks. The single-precision build stores
the amplitude vector as float32 (each division or product done in double, then rounded).

Row: norm <case> <DefaultFS> <marks: count, freq amplt pairs> <amplitude vector: count,
values> <ops: count, code arg pairs> <expected marks: count, pairs> <SamplingFrequency>
<NormFrequency> <AppliedFrequency> <NormAmplitude> <AppliedAmplitude> <SpectrumScale>
<expected vector (double build)> <expected vector (single build)>.
Op codes: 0 NormFrequency := arg, 1 frequency Active := arg, 2 frequency Tracing := arg,
3 frequency PeakNumber := arg, 4 frequency ApplyNormalization, 5 NormAmplitude := arg,
6 amplitude Active := arg, 7 amplitude Tracing := arg, 8 amplitude PeakNumber := arg,
9 amplitude ApplyNormalization.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'spectrum', 'normalization_sweep.txt')

NONE, FIRST, NTH, LARGEST = range(4)


class Model:
    def __init__(self, default_fs, marks, amplt):
        self.default_fs = default_fs
        self.fs = default_fs
        self.marks = [list(m) for m in marks]
        self.amplt = np.array(amplt, dtype=np.float64)
        self.amplt32 = np.array(amplt, dtype=np.float32)
        self.scale = 1.0
        self.f = dict(active=False, norm=1.0, applied=1.0, tracing=NONE, peak=1)
        self.a = dict(active=False, norm=1.0, applied=1.0, tracing=NONE, peak=1)

    # -- frequency
    def f_active(self, on):
        f = self.f
        if on == f['active']:
            return
        f['active'] = on
        if on:
            f['applied'] = f['norm']
            for m in self.marks:
                m[0] = m[0] / f['applied']
            self.fs = self.default_fs / f['norm']
        else:
            for m in self.marks:
                m[0] = m[0] * f['applied']
            self.fs = self.default_fs
            f['norm'] = 1.0
            f['applied'] = 1.0

    # -- amplitude
    def a_scale(self, factor, divide):
        op = (lambda x: x / factor) if divide else (lambda x: x * factor)
        with np.errstate(all='ignore'):
            for m in self.marks:
                m[1] = op(m[1])
            self.amplt = op(self.amplt)
            self.amplt32 = op(self.amplt32.astype(np.float64)).astype(np.float32)
        self.scale = op(self.scale)

    def a_active(self, on):
        a = self.a
        if on == a['active']:
            return
        a['active'] = on
        if on:
            a['applied'] = a['norm']
            self.a_scale(a['applied'], True)
        else:
            self.a_scale(a['applied'], False)
            a['norm'] = 1.0
            a['applied'] = 1.0

    def set_norm(self, which, value):
        s = self.f if which == 'f' else self.a
        if not (value > 0) or math.isinf(value) or value == s['norm']:
            return
        toggle = self.f_active if which == 'f' else self.a_active
        if s['active']:
            toggle(False)
            s['norm'] = value
            toggle(True)
        else:
            s['norm'] = value

    def reference(self, which):
        s = self.f if which == 'f' else self.a
        k = 0 if which == 'f' else 1
        undo = s['applied']
        fallback = self.default_fs if which == 'f' else 1.0
        t = s['tracing']
        if t == NONE:
            return None
        if t == FIRST:
            return self.marks[0][k] * undo if len(self.marks) == 1 else None
        if t == NTH:
            return self.marks[s['peak'] - 1][k] * undo if s['peak'] - 1 < len(self.marks) else fallback
        if not self.marks:
            return fallback
        best = None
        for i, m in enumerate(self.marks):
            if math.isnan(m[1]):
                continue
            if best is None or m[1] >= self.marks[best][1]:
                best = i
        ref = self.marks[best][k] * undo if best is not None else math.nan
        self.marks.sort(key=lambda m: m[0])
        return ref

    def apply(self, which):
        r = self.reference(which)
        if r is not None:
            self.set_norm(which, r)

    def run(self, code, arg):
        which, op = ('f', code) if code < 5 else ('a', code - 5)
        state = self.f if which == 'f' else self.a
        if op == 0:
            self.set_norm(which, arg)
        elif op == 1:
            (self.f_active if which == 'f' else self.a_active)(bool(arg))
        elif op == 2:
            state['tracing'] = int(arg)
        elif op == 3:
            state['peak'] = max(1, int(arg))
        else:
            self.apply(which)


def extreme(rng):
    kinds = [lambda: 10.0 ** rng.uniform(-6, 6), lambda: 10.0 ** rng.uniform(-307, 307),
             lambda: float(rng.choice([5e-324, 1e-310, 2.2e-308, 1e308, 1.7e308, 1e-45, 1e39, 3.4e38])),
             lambda: float(rng.choice([0.0, -0.0, -5.0, math.inf, -math.inf, math.nan])),
             lambda: float(rng.integers(1, 5))]
    return kinds[int(rng.choice(5, p=[0.35, 0.2, 0.15, 0.2, 0.1]))]()


def case(rng):
    default_fs = float(rng.choice([1000.0, 48000.0, 44100.0, 1.0, 1e-3, 1e9]))
    n = int(rng.choice([0, 1, 1, 2, 3, 5, 8]))
    freqs = rng.permutation(np.round(rng.uniform(0, default_fs / 2, size=n), 3) + np.arange(n) * 1e-3)
    marks = []
    for f in freqs:
        a = float(10.0 ** rng.uniform(-12, 6))
        r = rng.random()
        if r < 0.08:
            a = math.nan
        elif r < 0.12:
            a = 0.0
        elif r < 0.16:
            a = -a
        elif r < 0.19:
            a = math.inf
        elif r < 0.25 and marks:
            a = marks[int(rng.integers(len(marks)))][1]  # equal amplitudes
        marks.append((float(f), a))
    amplt = [float(10.0 ** rng.uniform(-8, 4)) for _ in range(int(rng.integers(1, 5)))]
    ops = []
    for _ in range(int(rng.integers(1, 12))):
        code = int(rng.integers(10))
        if code in (0, 5):
            arg = extreme(rng)
        elif code in (1, 6):
            arg = float(rng.integers(2))
        elif code in (2, 7):
            arg = float(rng.integers(4))
        elif code in (3, 8):
            arg = float(rng.integers(-1, 10))
        else:
            arg = 0.0
        ops.append((code, arg))
    return default_fs, marks, amplt, ops


def main():
    rng = np.random.default_rng(20261214)
    rows = header(__doc__)
    for k in range(300):
        default_fs, marks, amplt, ops = case(rng)
        m = Model(default_fs, marks, amplt)
        for code, arg in ops:
            m.run(code, arg)
        rows.append(' '.join([
            'norm', 'c%d' % k, num(default_fs),
            vec([v for mk in marks for v in mk]), vec(amplt), vec([v for op in ops for v in op]),
            vec([v for mk in m.marks for v in mk]), num(m.fs), num(m.f['norm']), num(m.f['applied']),
            num(m.a['norm']), num(m.a['applied']), num(m.scale), vec(m.amplt), vec(m.amplt32.astype(np.float64))]))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Trace lists over random sequences of operations, against a plain transcription.

Operations: Add, Add(copy of item i), Add(copy of the list itself), Delete(i), Clear,
SetCount(n), SetValueCount(n), switching the four trace flags, SpectralSamplingFrequency
and SpectralTimeOffset of the list (every item), EndTrace, Reset, and recording one value
the way the spectrogram does: value index n = ValueCount; every enabled vector of every
item shorter than n + 1 is lengthened to 2 n + 2 with zeros, element n := a value made
from the item, n and the vector; ValueCount := n + 1.

Rules transcribed: a new item has MarkIndex -1, no rate (SpectralDt 0, SamplingTime 0);
a copy takes the vectors, the time offset and the rate (through the setter) but not
MarkIndex; the rate setter ignores an unchanged value, otherwise SpectralDt := 1 / rate
(0 for the rate 0, as for a new item) and SamplingTime := length of Freq * SpectralDt; a
copy also sets SamplingTime from its own Freq length when the rate did not change; EndTrace
sizes every enabled vector to ValueCount (kept values, zeros beyond) and sets SamplingTime
:= ValueCount * SpectralDt; Reset sets ValueCount 0, then EndTrace.

Row: trace <case> <ops: count, code arg pairs> then the expected state: count, value count,
list rate, list offset, and per item: MarkIndex, SpectralDt, rate, SamplingTime, offset,
then the four vectors (Amplt, Freq, Phase, Time) each as count and values.
Op codes: 0 Add, 1 Add(item arg), 2 Add(list), 3 Delete(arg), 4 Clear, 5 SetCount(arg),
6 SetValueCount(arg), 7 flag arg div 2 (Amplt, Phase, Freq, Time) := arg mod 2,
8 rate := arg, 9 offset := arg, 10 EndTrace, 11 Reset, 12 record one value.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'analysers', 'traces_sweep.txt')

AMPLT, FREQ, PHASE, TIME = range(4)
FLAG_VECTORS = [AMPLT, PHASE, FREQ, TIME]  # flag order of op 7


class Item:
    def __init__(self):
        self.mark, self.dt, self.rate, self.time, self.offset = -1, 0.0, 0.0, 0.0, 0.0
        self.vecs = [[], [], [], []]

    def set_rate(self, value):
        if value == self.rate:
            return False
        self.rate = value
        self.dt = 0.0 if value == 0 else 1.0 / value
        self.time = len(self.vecs[FREQ]) * self.dt
        return True

    def assign(self, src):
        self.vecs = [list(v) for v in src.vecs]
        self.offset = src.offset
        if not self.set_rate(src.rate):
            self.time = len(self.vecs[FREQ]) * self.dt


class Traces:
    def __init__(self):
        self.items, self.flags, self.count = [], [False] * 4, 0

    def enabled(self):
        return [FLAG_VECTORS[k] for k in range(4) if self.flags[k]]

    def end_trace(self):
        for it in self.items:
            for v in self.enabled():
                it.vecs[v] = (it.vecs[v] + [0.0] * self.count)[:self.count]
            it.time = self.count * it.dt

    def run(self, code, arg):
        if code == 0:
            self.items.append(Item())
        elif code == 1:
            src = self.items[int(arg)]
            it = Item()
            it.assign(src)
            self.items.append(it)
        elif code == 2:
            for k in range(len(self.items)):
                it = Item()
                it.assign(self.items[k])
                self.items.append(it)
        elif code == 3:
            del self.items[int(arg)]
        elif code == 4:
            self.items = []
        elif code == 5:
            n = max(0, int(arg))
            self.items = self.items[:n] + [Item() for _ in range(n - len(self.items))]
        elif code == 6:
            self.count = int(arg)
        elif code == 7:
            self.flags[int(arg) // 2] = bool(int(arg) % 2)
        elif code == 8:
            for it in self.items:
                it.set_rate(arg)
        elif code == 9:
            for it in self.items:
                it.offset = arg
        elif code == 10:
            self.end_trace()
        elif code == 11:
            self.count = 0
            self.end_trace()
        elif code == 12:
            n = self.count
            for i, it in enumerate(self.items):
                for v in self.enabled():
                    if len(it.vecs[v]) < n + 1:
                        it.vecs[v] = it.vecs[v] + [0.0] * (2 * n + 2 - len(it.vecs[v]))
                    it.vecs[v][n] = recorded(i, n, v)
            self.count = n + 1


def recorded(item, n, vector):
    return float(1000 * item + 10 * n + vector) / 4


def case(rng):
    t = Traces()
    ops = []
    for _ in range(int(rng.integers(3, 40))):
        code = int(rng.choice(13, p=[.1, .07, .03, .06, .02, .07, .07, .12, .09, .04, .08, .04, .21]))
        arg = 0.0
        if code in (1, 3):
            if not t.items:
                continue
            arg = float(rng.integers(len(t.items)))
        elif code == 2 and len(t.items) > 20:
            continue
        elif code == 5:
            arg = float(rng.integers(-2, 7))
        elif code == 6:
            arg = float(rng.choice([0, 1, 2, int(rng.integers(0, 30))]))
        elif code == 7:
            arg = float(rng.integers(8))
        elif code == 8:
            arg = float(rng.choice([0.0, 1.0, 10.0, 0.1, 3.0, 1e-300, 1e300, -4.0, 5e-324, 44100.0 / 1024]))
        elif code == 9:
            arg = float(rng.choice([0.0, 1.5, -2.25, 1e-9]))
        ops.append((code, arg))
        t.run(code, arg)
    return ops, t


def main():
    rng = np.random.default_rng(20261214)
    rows = header(__doc__)
    for k in range(200):
        ops, t = case(rng)
        words = ['trace', 'c%d' % k, vec([v for op in ops for v in op]), str(len(t.items)), str(t.count),
                 num(t.items[0].rate if t.items else 0.0), num(t.items[0].offset if t.items else 0.0)]
        for it in t.items:
            words += [str(it.mark), num(it.dt), num(it.rate), num(it.time), num(it.offset)]
            words += [vec(v) if v else '0' for v in it.vecs]
        rows.append(' '.join(words))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""The spectrogram over random sequences of operations, against a plain transcription.

The input is a plain spectrum of a fixed length (1, 2, odd, even, up to 65536 lines), sampling
rate (1 Hz .. 384 kHz) and complexity per case. Operations: an update with the input lines
scale * m / 8, m = (37 i + step) mod 11 + 1 (scale 0, subnormal, ordinary, 1e300, NaN, INF);
an update with line arg mod length NaN and the next one INF (others m / 8); MaxSpectrumCount,
NarrowBandL, NarrowBandH, Logarithmic, LogSpan, TraceOnly, SpectralDt,
SpectralSamplingFrequency, SpectralTimeOffset, Reset.
Rules transcribed: the effective band edges are the narrow band's where non-zero, else the
input's own (BandwidthL, BandwidthH); with a narrow band the sampling frequency is twice the
effective band and a band with H <= L is refused ("NarrowBandH <= NarrowBandL"); line of F :=
Trunc((F - input BandwidthL) / input HzRes) limited to 0 .. length - 1, the first line from
NarrowBandL (else 0), the last from NarrowBandH (else length - 1); a first line above the last
is refused ("Narrow band: its first line lies above its last"); TraceOnly adds one value to
the traces and stores nothing; the ring appends below MaxSpectrumCount, else rotates by -1
and overwrites the last; stored lines in dB are 20 log10, floored at 20 log10(eps) (NaN stays
NaN); the extremes start at 0 and widen by the lines that hold numbers; MaxSpectrumCount <= 0
is 1 and a lower count drops the newest spectra; SpectralDt and SpectralSamplingFrequency set
each other as reciprocals, SamplingTime = Count * SpectralDt; Logarithmic converts the stored
spectra to dB (floored) and back (10^(x/20)); Reset empties the ring and zeroes the extremes.
Row per step: gram <case> <length> <rate> <complex> <code> <arg>, then the expected state:
error (0 none, 1 and 2 as above), Count, MaxSpectrumCount, dB span, SpectralDt,
SpectralSamplingFrequency, SpectralSamplingTime, SamplingFrequency, BandWidthL, trace value
count, for stored spectrum 0 and the last: length, SamplingFrequency, BandWidthL, HzRes; then
for double and for single precision: MinAmplt, MaxAmplt and for spectrum 0 and the last the
first, middle (length div 2) and last line.
Op codes: 0 update(scale arg), 1 update with NaN/INF at arg, 2 MaxSpectrumCount, 3 NarrowBandL,
4 NarrowBandH, 5 Logarithmic, 6 LogSpan, 7 TraceOnly, 8 SpectralDt, 9 SpectralSamplingFrequency,
10 SpectralTimeOffset, 11 Reset.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, sweep_arguments, write_rows  # noqa: E402

SPANS = [30, 45, 60, 90, 120, 150, 200, 350]
FLOOR = {np.float64: 20 * math.log10(2.220446049250313e-16), np.float32: 20 * math.log10(1.192093e-7)}
ERRORS = ['', 'NarrowBandH <= NarrowBandL', 'Narrow band: its first line lies above its last']


def trunc_int(v):
    if math.isnan(v):
        return 0
    if v >= 2**31 - 1:
        return 2**31 - 1
    if v <= -2**31:
        return -2**31
    return int(math.trunc(v))


def scales(length, fs, cf):
    """HzRes and bandwidth of a spectrum of this length and rate (zero padding 1)."""
    st = length * cf / 1 / fs
    sf2 = length * cf / 1 / st
    bw = sf2 / cf
    return bw / length, bw


def to_db(a, t):
    with np.errstate(divide='ignore', invalid='ignore'):
        db = 20 * np.log10(a.astype(np.float64))
    out = np.where(db > FLOOR[t], db, FLOOR[t])
    out[np.isnan(a)] = np.nan
    return out.astype(t)


class Stored:
    def __init__(self):
        self.amplt = None
        self.sf = 0.0
        self.bwl = 0.0
        self.hz = 0.0


class Gram:
    def __init__(self, t, length, fs, cf):
        self.t, self.length, self.fs, self.cf = t, length, fs, cf
        self.list = []
        self.maxcount, self.span, self.logspan = 20, 120.0, 4
        self.dt, self.ssf, self.stime = 1.0, 1.0, 0.0
        self.log = False
        self.nbl = self.nbh = 0.0
        self.trace_only = False
        self.sf, self.bwl = 1.0, 0.0
        self.mn = self.mx = 0.0
        self.value_count = 0

    def refresh(self):
        with np.errstate(invalid='ignore'):
            self.stime = float(np.float64(len(self.list)) * np.float64(self.dt))

    def input(self, step, code, arg):
        t = self.t
        m = ((37 * np.arange(self.length) + step) % 11 + 1) / 8.0
        if code == 0:
            with np.errstate(over='ignore', invalid='ignore'):
                return t(arg) * m.astype(t)
        a = m.astype(t)
        a[int(arg) % self.length] = np.nan
        a[(int(arg) + 1) % self.length] = np.inf
        return a

    def update(self, step, code, arg):
        a = self.input(step, code, arg)
        hz, bw = scales(self.length, self.fs, self.cf)
        in_l, in_h = 0.0, bw
        narrow = self.nbl != 0 or self.nbh != 0
        band_l = self.nbl if self.nbl != 0 else in_l
        band_h = self.nbh if self.nbh != 0 else in_h
        if narrow and not band_h > band_l:
            return 1
        sf = 2 * (band_h - band_l) if narrow else self.fs
        if self.trace_only:
            self.sf = sf
            self.value_count += 1
            return 0

        def line(f):
            k = trunc_int((f - in_l) / hz) if hz > 0 else 0
            return min(max(k, 0), max(self.length - 1, 0))
        x = line(self.nbl) if self.nbl != 0 else 0
        y = line(self.nbh) if self.nbh != 0 else self.length - 1
        if y < x:
            return 2
        self.sf, self.bwl = sf, band_l
        if len(self.list) < self.maxcount:
            self.list.append(Stored())
        else:
            self.list = self.list[1:] + self.list[:1]
        self.refresh()
        s = self.list[-1]
        v = a[x:y + 1].copy()
        s.amplt = to_db(v, self.t) if self.log else v
        s.bwl, s.sf = band_l, sf
        s.hz, _ = scales(y - x + 1, sf, 2)
        vals = s.amplt[~np.isnan(s.amplt)].astype(np.float64)
        if len(vals):
            self.mn, self.mx = min(self.mn, vals.min()), max(self.mx, vals.max())
        return 0

    def run(self, step, code, arg):
        if code in (0, 1):
            return self.update(step, code, arg)
        if code == 2:
            v = int(arg)
            if v != self.maxcount:
                self.maxcount = max(v, 1)
                del self.list[self.maxcount:]
                self.refresh()
        elif code == 3:
            self.nbl = arg
        elif code == 4:
            self.nbh = arg
        elif code == 5:
            on = bool(arg)
            if on != self.log:
                self.log = on
                for s in self.list:
                    if on:
                        s.amplt = to_db(s.amplt, self.t)
                    else:
                        with np.errstate(over='ignore'):
                            s.amplt = np.power(10.0, s.amplt.astype(np.float64) / 20).astype(self.t)
        elif code == 6:
            self.logspan, self.span = int(arg), float(SPANS[int(arg)])
        elif code == 7:
            self.trace_only = bool(arg)
        elif code in (8, 9):
            with np.errstate(divide='ignore'):
                r = float(np.float64(1) / np.float64(arg))
            if code == 8 and arg != self.dt:
                self.dt, self.ssf = arg, r
                self.refresh()
            if code == 9 and arg != self.ssf:
                self.ssf, self.dt = arg, r
                self.refresh()
        elif code == 11:
            self.list = []
            self.refresh()
            self.mn = self.mx = 0.0
        return 0

    def common(self):
        out = [len(self.list), self.maxcount, self.span, self.dt, self.ssf, self.stime, self.sf, self.bwl,
               self.value_count]
        for s in (self.list[0], self.list[-1]) if self.list else (None, None):
            out += [len(s.amplt), s.sf, s.bwl, s.hz] if s else [0, 0, 0, 0]
        return out

    def values(self):
        out = [self.mn, self.mx]
        for s in (self.list[0], self.list[-1]) if self.list else (None, None):
            out += [s.amplt[0], s.amplt[len(s.amplt) // 2], s.amplt[-1]] if s else [0, 0, 0]
        return out


def log_uniform(rng, lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def draw_length(rng):
    return int(rng.choice([1, 2, 3, 7, 64, 257, 1000, 4096, 65536, rng.integers(1, 3000)]))


def draw_op(rng, fs, length):
    code = int(rng.choice(12, p=[.30, .05, .1, .1, .1, .08, .04, .03, .06, .06, .04, .04]))
    edge = fs / 2
    if code == 0:
        arg = float(rng.choice([0.0, 5e-324, 1e-310, 1e-40, 1.0, 1e300, np.nan, np.inf, log_uniform(rng, 1e-20, 1e20)]))
    elif code == 1:
        arg = float(rng.integers(0, 2 * length + 1))
    elif code == 2:
        arg = float(rng.choice([int(rng.integers(1, 51)), 0, -3, 1, 2, 3]))
    elif code in (3, 4):
        hz = edge / length
        arg = float(rng.choice([0.0, 0.0, rng.uniform(0, edge), hz * int(rng.integers(0, length + 1)), edge,
                                edge * 1.5, -hz, -edge, hz / 3, np.nan]))
    elif code == 5 or code == 7:
        arg = float(rng.integers(0, 2))
    elif code == 6:
        arg = float(rng.integers(0, 8))
    elif code in (8, 9):
        arg = float(rng.choice([log_uniform(rng, 1e-6, 1e6), 1.0, 0.25, 4.0, 0.0]))
    elif code == 10:
        arg = float(rng.uniform(-100, 100))
    else:
        arg = 0.0
    return code, arg


def main():
    count, rng, out = sweep_arguments(30, 'analysers/spectrogram_sweep.txt')
    rows = header(__doc__)
    for k in range(count):
        length = draw_length(rng)
        fs = float(rng.choice([1.0, 384000.0, 44100.0, log_uniform(rng, 1, 384000)]))
        cf = int(rng.integers(1, 3))
        steps = int(rng.integers(5, 40)) if length < 5000 else int(rng.integers(3, 12))
        ops = [draw_op(rng, fs, length) for _ in range(steps)]
        grams = {t: Gram(t, length, fs, cf) for t in (np.float64, np.float32)}
        for j, (code, arg) in enumerate(ops):
            errs = {t: g.run(j, code, arg) for t, g in grams.items()}
            assert errs[np.float64] == errs[np.float32]
            g = grams[np.float64]
            words = ['gram', 'c%d' % k, str(length), num(fs), str(1 if cf == 1 else 0), str(code), num(arg),
                     str(errs[np.float64])]
            words += [num(v) for v in g.common()]
            words += [num(v) for v in grams[np.float64].values() + grams[np.float32].values()]
            rows.append(' '.join(words))
    write_rows(out, rows)


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Random sweep of the streaming filter and generator states against scipy.signal / numpy.

Draws parameters over the whole accepted range: FIR taps of 1, 2, prime, odd and even
lengths (real and complex, up- and down-sampling with every phase), biquad cascades of
orders 1-40 with cut-offs near 0 and near Nyquist and sections scaled by a0 over many
decades, median masks, delay lines longer and shorter than the blocks, tones and
triangles at frequencies near 0, 0.5 and beyond (both signs, huge phases), the
differentiator and integrator, phase and frequency wrapping, the chirp-z transform and
the logarithmic amplitude scale. Every signal runs in random blocks (empty, one sample,
uneven) through one state, so the carried history is checked at every block boundary.
The sweep also runs Goertzel values, signal generator lines (sine, square, chirp) and the
rate converter at random ratios (tone amplitude, delay and output count); those are not
in the table.

Each case is one line: the kind, its parameters and its vectors (count, complex flag,
values); a table row adds the expected output (count, complex flag, values) and the
errors allowed in the double and in the single build.

  filters_sweep.py sweep <driver_d> [driver_s] [count] [seed]
      runs each case through a driver (reads case lines without "= ...", answers the
      output vector or "ERR <message>") and prints the cases beyond tolerance;
  filters_sweep.py table [output file]
      writes the table read by tests/dsp/routines/test_filters_sweep.cpp.
"""
import math
import os
import subprocess
import sys

import numpy as np
from scipy import signal

TWO_PI = 2 * math.pi


def fmt(x):
    return repr(float(x))


def vec(values, cx=None):
    values = np.atleast_1d(np.asarray(values))
    if cx is None:
        cx = np.iscomplexobj(values)
    out = [str(len(values)), '1' if cx else '0']
    for v in values:
        out += [fmt(np.real(v)), fmt(np.imag(v))] if cx else [fmt(v)]
    return ' '.join(out)


def ints(values):
    return ' '.join([str(len(values))] + [str(int(v)) for v in values])


class Sweep:
    def __init__(self, seed, small=False):
        self.rng = np.random.default_rng(seed)
        self.small = small  # short signals for the committed table

    def log_uniform(self, lo, hi):
        return float(np.exp(self.rng.uniform(np.log(lo), np.log(hi))))

    def length(self, top=4000):
        r = self.rng.uniform()
        if self.small:
            top = min(top, 60)
        if r < 0.15:
            return int(self.rng.integers(1, 3))
        if r < 0.3:
            return int(self.rng.choice([p for p in (3, 5, 7, 11, 13, 17, 31, 61, 127, 251, 509, 1021, 2039)
                                        if p <= top] or [3]))
        return int(self.rng.integers(1, top + 1))

    def blocks(self, n, multiple=1):
        """Random block sizes summing to n (each a multiple of 'multiple'), with empty
        and one-step blocks."""
        sizes, left = [], n // multiple
        while left > 0:
            r = self.rng.uniform()
            if r < 0.1:
                s = 0
            elif r < 0.35:
                s = 1
            else:
                s = int(self.rng.integers(1, max(2, left) + 1))
            s = min(s, left)
            sizes.append(s * multiple)
            left -= s
        if self.rng.uniform() < 0.2:
            sizes.insert(int(self.rng.integers(0, len(sizes) + 1)), 0)
        return sizes

    def long_blocks(self, n, multiple, least):
        """Random block sizes summing to n, each a multiple of 'multiple' and at least
        'least' long (but the last)."""
        sizes, left = [], n
        while left > 0:
            s = int(self.rng.integers(least, max(least + 1, 4 * least))) // multiple * multiple
            s = left if left - s < least else s
            sizes.append(s)
            left -= s
        return sizes

    def data(self, n, cx=False):
        scale = self.log_uniform(1e-30, 1e30) if self.rng.uniform() < 0.3 else 1.0
        x = self.rng.standard_normal(n)
        if cx:
            x = x + 1j * self.rng.standard_normal(n)
        if self.rng.uniform() < 0.2 and n > 0:  # an impulse or a step
            x = np.zeros(n, complex if cx else float)
            x[int(self.rng.integers(0, n)):] = 1 if self.rng.uniform() < 0.5 else 0
            x[int(self.rng.integers(0, n))] = 1
        return x * scale

    def frequency(self):
        r = self.rng.uniform()
        if r < 0.2:
            return self.log_uniform(1e-6, 0.02)
        if r < 0.4:
            return 0.5 - self.log_uniform(1e-6, 0.02)
        return float(self.rng.uniform(0.02, 0.48))

    # ---- cases ------------------------------------------------------------------
    def fir(self):
        cx_taps = self.rng.uniform() < 0.25
        cx_data = self.rng.uniform() < 0.3
        nt = self.length(300)
        if self.rng.uniform() < 0.4 and nt >= 3:
            h = signal.firwin(nt, self.frequency() * 2 if self.rng.uniform() < 0.7 else 0.5)
        else:
            h = self.rng.standard_normal(nt)
        if cx_taps:
            h = h + 1j * self.rng.standard_normal(nt)
        up, down = 1, 1
        if self.rng.uniform() < 0.5:
            up, down = (int(self.rng.integers(1, 9)) for _ in range(2))
        up_phase = int(self.rng.integers(0, up))
        down_phase = int(self.rng.integers(0, down))
        n = self.length() // down * down or down
        x = self.data(n, cx_data)
        xu = np.zeros(n * up, complex if cx_data else float)
        xu[up_phase::up] = x
        y = signal.lfilter(h, 1, xu)[down_phase::down][:n * up // down]
        line = f'fir {up} {up_phase} {down} {down_phase} {vec(h)} {ints(self.blocks(n, down))} {vec(x)}'
        return line, y, cx_taps or cx_data, 'fir', (h, x)

    def fir_delay_compensated(self):
        nt = self.length(200)
        h = self.rng.standard_normal(nt)
        n = self.length()
        x = self.data(n)
        y = signal.lfilter(h, 1, np.concatenate([x, np.zeros(nt)]))[nt // 2: nt // 2 + n]
        return f'fdc 1 1 {vec(h)} {vec(x)}', y, False, 'fir', (h, x)

    def iir(self):
        family = self.rng.choice(['butter', 'cheby1', 'cheby2', 'ellip', 'bessel'])
        order = int(self.rng.integers(1, 41 if self.rng.uniform() < 0.3 else 13))
        btype = self.rng.choice(['lowpass', 'highpass', 'bandpass', 'bandstop'])
        if btype in ('bandpass', 'bandstop'):
            order = max(1, order // 2)
            lo = self.frequency() * 2
            hi = self.frequency() * 2
            lo, hi = sorted((lo, hi))
            if hi - lo < 1e-3:
                return None
            wn = [lo, hi]
        else:
            wn = self.frequency() * 2
        kw = {}
        if family in ('cheby1', 'ellip'):
            kw['rp'] = self.log_uniform(0.01, 3)
        if family in ('cheby2', 'ellip'):
            kw['rs'] = self.log_uniform(20, 100)
        if family == 'bessel':
            kw['norm'] = 'phase'
        if family == 'ellip':
            sos = signal.ellip(order, kw['rp'], kw['rs'], wn, btype, output='sos')
        elif family == 'cheby1':
            sos = signal.cheby1(order, kw['rp'], wn, btype, output='sos')
        elif family == 'cheby2':
            sos = signal.cheby2(order, kw['rs'], wn, btype, output='sos')
        elif family == 'bessel':
            sos = signal.bessel(order, wn, btype, output='sos', norm='phase')
        else:
            sos = signal.butter(order, wn, btype, output='sos')
        # Sections scaled by a random factor (a0 away from 1, negative too): the same filter.
        taps = []
        for s in sos:
            top = 1e200 if self.rng.uniform() < 0.2 else 1e30 if self.rng.uniform() < 0.3 else 1e12
            g = self.log_uniform(1 / top, top) * (1 if self.rng.uniform() < 0.7 else -1)
            if self.rng.uniform() < 0.5:
                g = 1.0
            taps += list(np.asarray(s) * g)
        cx = self.rng.uniform() < 0.25
        n = self.length()
        x = self.data(n, cx)
        # The reference runs the sections divided by their a0, as the filter does, in
        # 80-bit arithmetic; scipy's double answer tells how well double can do.
        t6 = np.asarray(taps).reshape(-1, 6)
        sn = t6 / t6[:, 3:4]
        y = sosfilt_long(sn, x)
        scipy_error = float(np.abs(signal.sosfilt(sn, x) - y).max(initial=0))
        line = f'iir {vec(taps)} {ints(self.blocks(n))} {vec(x)}'
        return line, y, cx, 'iir', (t6, x, scipy_error)

    def median(self):
        m = int(self.rng.integers(1, 40)) if self.rng.uniform() < 0.8 else self.length(400)
        n = self.length()
        x = self.data(n)
        odd = m + 1 if m % 2 == 0 else m
        p = np.concatenate([np.zeros(odd - 1), x])
        y = np.array([np.median(p[i:i + odd]) for i in range(n)])
        return f'median {m} {ints(self.blocks(n))} {vec(x)}', y, False, 'exact', None

    def delay(self):
        d = int(self.rng.integers(0, 30)) if self.rng.uniform() < 0.7 else self.length(3000)
        if self.rng.uniform() < 0.1:
            d = -int(self.rng.integers(1, 5))
        cx = self.rng.uniform() < 0.3
        n = self.length()
        x = self.data(n, cx)
        y = np.concatenate([np.zeros(max(d, 0), x.dtype), x])[:n]
        return f'delay {d} {ints(self.blocks(n))} {vec(x)}', y, cx, 'exact', None

    def generator_frequency(self):
        r = self.rng.uniform()
        if r < 0.1:
            return float(self.rng.choice([0.0, 0.5, -0.5, 1.0, 0.25, -0.25, 0.75, 1.5]))
        f = self.frequency()
        if r < 0.3:
            f += float(self.rng.integers(-1000, 1000))
        elif r < 0.4:
            f += float(self.rng.integers(-10 ** 9, 10 ** 9))
        return -f if self.rng.uniform() < 0.3 else f

    def phase(self):
        r = self.rng.uniform()
        if r < 0.15:
            p = self.log_uniform(1e3, 1e17)
        elif r < 0.25:
            p = self.log_uniform(1e-300, 1e-10)
        elif r < 0.35:
            p = float(self.rng.choice([0.0, math.pi / 2, math.pi, TWO_PI, 3 * math.pi / 2]))
        else:
            p = float(self.rng.uniform(0, 20))
        return -p if self.rng.uniform() < 0.4 else p

    def tone(self):
        cx = int(self.rng.uniform() < 0.4)
        f, p = self.generator_frequency(), self.phase()
        mag = self.log_uniform(1e-20, 1e20)
        n = self.length(20000)
        sizes = self.blocks(n)
        w = wrap_frequency(cx, f)
        k = np.arange(n)
        # 80-bit arithmetic for the cycles, so that the oracle is sharper than the code.
        cyc = np.mod(np.longdouble(abs(w)) * k.astype(np.longdouble), 1)
        ph = wrap_phase(p - math.pi / 2)
        if w == 0 and not cx:
            # A real tone at 0 is the constant Mag cos(phase); a complex one is Mag e^(i phase).
            y = np.full(n, mag * math.cos(ph))
        else:
            alpha = (TWO_PI * cyc).astype(float) + ph
            y = mag * (np.cos(alpha) + 1j * np.sin(alpha)) if cx else mag * np.cos(alpha)
            if cx and w < 0:
                y = np.conj(y)
        return f'tone {cx} {fmt(f)} {fmt(p)} {fmt(mag)} {ints(sizes)}', y, bool(cx), 'gen', (w, n, mag, 0.0)

    def triangle(self):
        cx = int(self.rng.uniform() < 0.4)
        f, p = self.generator_frequency(), self.phase()
        mag = self.log_uniform(1e-3, 1e3)
        asym = float(self.rng.uniform(-4, 4)) if self.rng.uniform() < 0.8 else float(
            self.rng.choice([-math.pi, math.pi, 0.0]))
        n = self.length(20000)
        sizes = self.blocks(n)
        w = wrap_frequency(cx, f)
        h = min(max(asym, -math.pi), math.pi)
        k = np.arange(n)
        cyc = np.mod(np.longdouble(w) * k.astype(np.longdouble), 1)
        alpha = np.mod((TWO_PI * cyc).astype(float) + wrap_phase(p), TWO_PI)
        width = (math.pi + h) / TWO_PI
        y = -mag * signal.sawtooth(alpha, width)
        if cx:
            y = y - 1j * mag * signal.sawtooth(np.mod(alpha - math.pi / 2, TWO_PI), width)
        line = f'tri {cx} {fmt(f)} {fmt(p)} {fmt(mag)} {fmt(asym)} {ints(sizes)}'
        return line, y, bool(cx), 'tri', (w, n, mag, h)

    def diff_integ(self):
        kind = 'diff' if self.rng.uniform() < 0.5 else 'integ'
        dt = self.log_uniform(1e-9, 1e3)
        cx = self.rng.uniform() < 0.3
        n = self.length()
        x = self.data(n, cx)
        xp = np.concatenate([np.zeros(2, x.dtype), x])
        if kind == 'diff':
            y = (xp[2:] - xp[:-2]) / (2 * dt)
        else:
            y = np.cumsum(dt / 6 * (xp[:-2] + 4 * xp[1:-1] + xp[2:]))
        return f'{kind} {fmt(dt)} {ints(self.blocks(n))} {vec(x)}', y, cx, kind, x

    def wrap(self):
        if self.rng.uniform() < 0.5:
            cx = int(self.rng.uniform() < 0.5)
            f = self.generator_frequency()
            if self.rng.uniform() < 0.3:
                f = self.log_uniform(1e-300, 1e-3) * (1 if self.rng.uniform() < 0.5 else -1)
            return f'wrapf {cx} {fmt(f)}', [wrap_frequency(cx, f)], False, 'wrapf', f
        p = self.phase()
        if self.rng.uniform() < 0.3:
            p = -self.log_uniform(1e10, 1e300)
        return f'wrapp {fmt(p)}', [wrap_phase(p)], False, 'wrapp', p

    def amplt_to_log(self):
        norm = int(self.rng.uniform() < 0.6)
        base = float(self.rng.choice([10.0, 100.0])) if self.rng.uniform() < 0.8 else self.log_uniform(1.5, 1e4)
        span = self.log_uniform(1, 2000) if self.rng.uniform() < 0.8 else float(self.rng.choice([60.0, 120.0, 1e4]))
        r = self.rng.uniform()
        amax = 0.0 if r < 0.05 else self.log_uniform(1e-300, 1e300) if r < 0.4 else self.log_uniform(1e-3, 1e3)
        n = self.length(300)
        x = np.abs(self.rng.standard_normal(n)) * self.log_uniform(1e-300, 1e300)
        x[self.rng.uniform(size=n) < 0.1] = 0
        y = amplt_to_log(x, norm, base, span, amax)
        return f'a2l {norm} {fmt(base)} {fmt(span)} {fmt(amax)} {vec(x)}', y, False, 'a2l', (x, norm, base, span, amax)

    def converter(self):
        r = self.rng.uniform()
        if r < 0.15:
            factor = float(2.0 ** int(self.rng.integers(-6, 7)))
        elif r < 0.3:
            factor = float(self.rng.choice([44100 / 48000, 48000 / 44100, 8000 / 44100, 96000 / 44100, 1.0]))
        else:
            factor = self.log_uniform(1 / 40, 40)
        ripple = float(self.rng.choice([1e-3, 1e-4, 1e-2]))
        # A tone inside the pass band of the narrower side, in cycles per input sample.
        f = float(self.rng.uniform(0.001, 0.35)) * min(1.0, factor)
        n = int(self.rng.integers(max(3000, int(800 / factor)), max(6000, int(3000 / factor))))
        multiple = 1
        if factor <= 0.5:
            # Blocks a multiple of the decimator's factor: 1/factor for a power of two (one
            # multistage decimator), else half the power of two at or above it.
            inv = 1 / factor
            exact = inv == 2.0 ** round(math.log2(inv))
            multiple = int(round(inv)) if exact else 1 << max(0, (math.ceil(inv - 1e-9) - 1).bit_length() - 1)
        n = n // multiple * multiple
        x = np.sin(TWO_PI * f * np.arange(n))
        line = f'conv {fmt(factor)} {fmt(ripple)} {ints(self.long_blocks(n, multiple, 400))} {vec(x)}'
        return line, None, False, 'conv', (factor, ripple, f, n)

    def goertzel(self):
        cx = self.rng.uniform() < 0.3
        top = 1.0 if cx else 0.5
        r = self.rng.uniform()
        if r < 0.3:
            f = self.log_uniform(1e-7, 1e-2)
        elif r < 0.6:
            f = top - self.log_uniform(1e-7, 1e-2)
        else:
            f = float(self.rng.uniform(0, top))
        n = self.length(100000)
        x = self.data(n, cx)
        k = np.arange(n, dtype=np.longdouble)
        turns = np.mod(np.longdouble(f) * k, 1) * (2 * np.pi)
        y = np.sum(x * np.exp(-1j * turns.astype(float)))
        return f'goertz {fmt(f)} {vec(x)}', [y], True, 'goertz', x

    def generator_line(self):
        """One function line of the signal generator over a few blocks: a sine, a square
        wave (scipy.signal.square) or a linear chirp (scipy.signal.chirp, restarting every
        N samples, its amplitude running from P3 to P6)."""
        fs = self.log_uniform(1, 2e5)
        length = self.length(3000)
        blocks = int(self.rng.integers(1, 6))
        n = np.arange(length * blocks)
        func = int(self.rng.choice([0, 4, 7]))
        p = [0.0] * 7
        if func in (0, 4):
            p[0] = self.log_uniform(1e-3, 2) * fs * (1 if self.rng.uniform() < 0.8 else -1)
            p[1] = float(self.rng.uniform(-720, 720)) if self.rng.uniform() < 0.8 else self.log_uniform(1e3, 1e7)
            p[2] = self.log_uniform(1e-3, 1e3)
            p[3] = float(self.rng.uniform(-2, 2))
        if func == 0:
            # A real tone plays at its frequency wrapped into 0 .. fs/2, from the same phase.
            f = wrap_frequency(False, p[0] / fs)
            phase = np.mod(np.longdouble(f) * n, 1) * TWO_PI + math.radians(p[1])
            y = abs(p[2]) * np.sin(phase.astype(float))
            return self._gen_case(fs, length, func, blocks, p), y, False, 'gensine', (p[2], n, p[1])
        if func == 4:
            # Exact turns: the sample where a side begins may fall either way within rounding.
            turns = np.mod(np.longdouble(p[0]) * n / np.longdouble(fs) + np.longdouble(p[1]) / 360, 1)
            y = np.where(turns < 0.5, p[3] + p[2], p[3] - p[2])
            edge = np.minimum(np.abs(turns - 0.5), np.minimum(turns, 1 - turns)).astype(float)
            return self._gen_case(fs, length, func, blocks, p), y, False, 'gensquare', edge
        p[0], p[4] = (float(self.rng.uniform(0, fs / 2)) for _ in range(2))
        p[2], p[5] = (self.log_uniform(1e-3, 1e3) for _ in range(2))
        p[3] = float(self.rng.uniform(-1, 1))
        p[6] = 0.0 if self.rng.uniform() < 0.5 else float(self.rng.uniform(0.05, 3))
        N = int(round(length * p[6])) if p[6] else length
        if N <= 0:
            return None
        D = length / fs * (p[6] if p[6] else 1)
        w = np.mod(n, N)
        t = w * D / N
        y = p[3] + signal.chirp(t, p[0], D, p[4], method='linear', phi=-90) * (p[2] * (N - w) + p[5] * w) / N
        return self._gen_case(fs, length, func, blocks, p), y, False, 'genchirp', (max(p[2], p[5]), N, p[0], p[4], fs)

    @staticmethod
    def _gen_case(fs, length, func, blocks, p):
        return f'gen {fmt(fs)} {length} {func} {blocks} 1 ' + ' '.join(fmt(v) for v in p)

    def chirp_z(self):
        """The chirp-z transform against the direct sum Σ x[n]·A^-n·W^(n·k) in 80-bit
        arithmetic."""
        cx = self.rng.uniform() < 0.4
        n = self.length(400)
        m = self.length(400)
        fs = self.log_uniform(1, 1e5)
        f0, f1 = (float(self.rng.uniform(-0.6, 0.6)) * fs for _ in range(2))
        r0 = 1.0 if self.rng.uniform() < 0.5 else self.log_uniform(0.9, 1.1)
        r1 = r0 if self.rng.uniform() < 0.5 else self.log_uniform(0.9, 1.1)
        x = self.data(n, cx)
        a = np.longdouble(r0) * np.exp(1j * 2 * np.pi * np.longdouble(f0 / fs))
        w = (np.longdouble(r1) / np.longdouble(r0)) ** (np.longdouble(-1) / m) * np.exp(
            -1j * 2 * np.pi * np.longdouble((f1 - f0) / (m * fs)))
        k = np.arange(m)
        y = np.array([np.sum(x * a ** (-np.arange(n)) * w ** (np.arange(n) * kk)) for kk in k])
        # The size of the terms bounds the rounding of each sum.
        terms = np.array([np.sum(np.abs(x * a ** (-np.arange(n)) * w ** (np.arange(n) * kk))) for kk in k])
        # Off the unit circle the chirps span many decades and Bluestein's method loses
        # digits in any implementation: scipy's czt tells how many.
        y = y.astype(complex)
        scipy_error = float(np.abs(signal.czt(x, m, complex(w), complex(a)) - y).max(initial=0))
        line = f'czt {m} {fmt(f0)} {fmt(f1)} {fmt(fs)} {fmt(r0)} {fmt(r1)} {vec(x)}'
        return line, y, True, 'czt', (terms.astype(float), scipy_error)

    def case(self):
        r = self.rng.uniform()
        if self.rng.uniform() < 0.08:
            return self.converter()
        if self.rng.uniform() < 0.08:
            return self.goertzel()
        if self.rng.uniform() < 0.1:
            return self.generator_line()
        if self.rng.uniform() < 0.06:
            return self.chirp_z()
        for top, make in ((0.22, self.fir), (0.27, self.fir_delay_compensated), (0.5, self.iir),
                          (0.57, self.median), (0.63, self.delay), (0.73, self.tone), (0.8, self.triangle),
                          (0.88, self.diff_integ), (0.94, self.wrap), (1.01, self.amplt_to_log)):
            if r < top:
                return make()


def sosfilt_long(sos, x):
    """Transposed direct form II sections (a0 = 1) in 80-bit arithmetic."""
    cx = np.iscomplexobj(x)
    y = x.astype(np.clongdouble if cx else np.longdouble)
    for s in sos.astype(np.longdouble):
        b0, b1, b2, _, a1, a2 = s
        z0 = z1 = y.dtype.type(0)
        out = np.empty_like(y)
        for i, v in enumerate(y):
            o = b0 * v + z0
            z0 = b1 * v - a1 * o + z1
            z1 = b2 * v - a2 * o
            out[i] = o
        y = out
    return y.astype(complex if cx else float)


def wrap_frequency(cx, f):
    f = math.fmod(f + 0.5, 1) - 0.5 if f >= 0 else math.fmod(f - 0.5, 1) + 0.5
    return f if cx else abs(f)


def wrap_phase(p):
    """The phase brought into 0 .. 2π: the remainder modulo the double value of 2π, the
    least non-negative one (math.fmod is exact)."""
    r = math.fmod(p, TWO_PI)
    if r < 0:
        r += TWO_PI
    return 0.0 if r >= TWO_PI else r


def amplt_to_log(x, norm, base, span, amax):
    if amax <= 0:
        return np.concatenate([[-span], np.full(len(x), -span)])
    amax = amax if norm else 1.0
    b = math.log(base ** 0.05)
    with np.errstate(divide='ignore'):
        ratio = np.where(x > 0, (np.log(np.where(x > 0, x, 1.0)) - math.log(amax)) / b, -span)
    return np.concatenate([[-span], np.maximum(ratio, -span)])


# ---- checks ---------------------------------------------------------------------
def precision_tolerance(single):
    return 6e-7 if single else 1.2e-16


def max_error(got, want):
    got, want = np.asarray(got), np.asarray(want)
    if got.shape != want.shape:
        return math.inf, 1.0
    if not np.all(np.isfinite(got) == np.isfinite(want)):
        return math.inf, 1.0
    fin = np.isfinite(want)
    if not np.all(got[~fin] == want[~fin]):
        return math.inf, 1.0
    err = np.abs(got[fin] - want[fin])
    return (float(err.max()) if err.size else 0.0), float(np.abs(want[fin]).max()) if err.size else 1.0


def allowed(kind, extra, want, single):
    """The error each routine guarantees, absolute (scaled inside)."""
    eps = precision_tolerance(single)
    want = np.asarray(want)
    scale = float(np.abs(want).max()) if want.size else 1.0
    if kind == 'exact':
        return 0.0 if not single else eps * scale
    if kind == 'fir':
        h, x = extra
        # The sum of |h|·|x| bounds the rounding of every output.
        return 8 * eps * max(1, len(h)) ** 0.5 * float(np.abs(h).sum()) * float(np.abs(x).max(initial=0)) + 1e-300
    if kind == 'iir':
        sos, x, scipy_error = extra
        sos = sos / sos[:, 3:4]
        # Poles near the unit circle amplify the rounding: bound by the sum of |impulse
        # response| of the cascade (sections in turn).
        imp = np.zeros(4096)
        imp[0] = 1
        gain = float(np.abs(signal.sosfilt(sos, imp)).sum())
        # A section whose poles have radius r carries rounding of its state with a gain of
        # about 1/(1 - r)²; the sections after it pass it on.
        radius = [float(np.abs(np.roots(s[3:])).max(initial=0)) if np.any(s[4:]) else 0.0 for s in sos]
        state = max(1 / max(1 - r, 1e-9) ** 2 for r in radius)
        cond = max(gain, state) * len(sos) * max(1.0, float(np.abs(sos[:, :3]).sum(axis=1).max()))
        if single:
            # Coefficients rounded to float move the poles: only gross faults count.
            return max(1e-2, 1e3 * eps * cond) * max(scale, 1e-300) if cond < 1e4 else math.inf
        # Within a few times scipy's own double error (cascades whose rounding grows
        # beyond the signal lose every digit in both).
        return max(64 * eps * cond * float(np.abs(x).max(initial=0)), 16 * scipy_error) + 1e-300
    if kind in ('gen', 'tri'):
        w, n, mag, asym = extra
        # The phase of sample k carries the rounding of k·f (of order eps·k·f cycles) and of
        # the phase carried from block to block.
        # (The triangle's steeper side has the slope 2/(π - |asym|) per radian.)
        slope = 1.0 if kind == 'gen' else 2 / max(math.pi - abs(asym), 1e-6)
        scale = mag
        return slope * scale * TWO_PI * eps * (8 + 4 * n * max(abs(w), 1e-3)) + (16 * eps * scale if kind == 'tri' else 0)
    if kind == 'diff':
        return 4 * eps * scale + 1e-300
    if kind == 'integ':
        return 8 * eps * len(want) * float(np.abs(extra).max(initial=0)) * 1 + 4 * eps * scale + 1e-300
    if kind == 'gensine':
        amp, n, degrees = extra
        # The start phase in degrees turned into radians rounds by eps·|phase|.
        return 4 * eps * abs(amp) * (8 + TWO_PI * len(n) + abs(math.radians(degrees))) + 1e-300
    if kind == 'genchirp':
        amp, N, f0, f1, fs = extra
        # The phase reaches about 2π·max(f)·N/fs radians.
        return 8 * eps * amp * (8 + TWO_PI * N * max(f0, f1) / fs) + 1e-300
    if kind == 'czt':
        # An FFT convolution: rounding of order eps·log2(size)·Σ|terms| at every point.
        terms, scipy_error = extra
        bound = 64 * eps * float(terms.max(initial=0)) * max(1.0, math.log2(len(terms) + 1))
        return max(bound, 16 * scipy_error) + 1e-300
    if kind == 'goertz':
        # A sum of n terms: rounding of order eps·√n·Σ|x|.
        return 8 * eps * float(np.abs(extra).sum()) + 1e-300
    if kind in ('wrapf', 'wrapp'):
        return 4 * eps * max(scale, 1.0 if kind == 'wrapf' else TWO_PI)
    if kind == 'a2l':
        x, norm, base, span, amax = extra
        return 64 * eps * max(scale, 1.0) / math.log(base ** 0.05) * (1 if not single else 1) + 1e-12
    return 0.0


def check_converter(got, extra, single):
    """Output count close to factor·n; the tone at the output instants (k - delay)/factor
    away from the ends: its amplitude within the ripple of every stage, its phase (the
    delay) within a small fraction of a sample, the rest within twice that ripple."""
    factor, ripple, f, n = extra
    delay, y = float(np.real(got[0])), np.real(got[1:])
    if abs(len(y) - factor * n) > 2 + factor:
        return f'{len(y)} output samples for {factor * n:.2f}'
    if not np.all(np.isfinite(y)):
        return 'not finite'
    k = np.arange(len(y))
    t = (k - delay) / factor
    # Past the start-up of the filters (twice the delay) and short of the end.
    keep = (t > 300 + 2 * delay / factor) & (t < n - 300)
    if keep.sum() < 200 or (t[keep].max() - t[keep].min()) * f < 2:
        return None  # too short a stretch to fit two periods
    s_, c_ = np.sin(TWO_PI * f * t[keep]), np.cos(TWO_PI * f * t[keep])
    (a, b), *_ = np.linalg.lstsq(np.column_stack([s_, c_]), y[keep], rcond=None)
    amp, shift = math.hypot(a, b), math.atan2(b, a) / (TWO_PI * f) * factor  # output samples early
    stages = 1 + max(0, round(abs(math.log2(factor))))
    slack = 1e-4 if single else 0
    if abs(amp - 1) > 1.5 * stages * ripple + slack or abs(shift) > max(1e-3, 0.05 * stages * ripple / f):
        return f'amplitude {amp:.6g} shift {shift:.3g} output samples (delay {delay:.6g}, f {f:.4g})'
    rest = float(np.abs(y[keep] - a * s_ - b * c_).max())
    if rest > 2 * stages * ripple + slack:
        return f'residual {rest:.3g} (delay {delay:.4g}, f {f:.4g})'
    return None


def parse_output(text):
    if text.startswith('ERR'):
        return text
    t = text.split()
    n, cx = int(t[0]), t[1] == '1'
    v = np.array([float(s) for s in t[2:]])
    return v[0::2] + 1j * v[1::2] if cx else v


def fits_single(line, want=None):
    """Whether every number of the case and of its answer lies in the single-precision
    range."""
    if want is not None and np.abs(np.asarray(want)).max(initial=0) > 3.4e38:
        return False
    for word in line.split()[1:]:
        try:
            if not 1e-37 <= abs(float(word)) <= 3.4e38 and float(word) != 0:
                return False
        except ValueError:
            pass
    return True


def run_driver(path, lines):
    p = subprocess.run([path], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=False)
    return p.stdout.splitlines()


def sweep(drivers, count, seed):
    sw = Sweep(seed)
    cases = []
    while len(cases) < count:
        c = sw.case()
        if c is not None:
            cases.append(c)
    lines = [c[0] for c in cases]
    bad = {}
    for di, drv in enumerate(drivers):
        single = di == 1
        out = run_driver(drv, lines)
        if len(out) != len(lines):
            print(f'{drv}: {len(out)} answers to {len(lines)} cases (crash?)')
        for c, o in zip(cases, out):
            line, want, cx, kind, extra = c
            if single and not fits_single(line, want):
                continue
            got = parse_output(o)
            if isinstance(got, str):
                bad.setdefault((kind, single), []).append((line[:200], got))
                continue
            if kind == 'conv':
                what = check_converter(got, extra, single)
                if what:
                    bad.setdefault((kind, single), []).append((line[:120], what))
                continue
            if kind == 'gensquare':
                # Away from the edges exact; within rounding of an edge either side.
                near = extra < 1e-9 if not single else extra < 1e-5
                level = np.asarray(want).astype(np.float32) if single else np.asarray(want)
                wrong = (np.asarray(got) != level) & ~near if len(got) == len(want) else [True]
                if np.any(wrong):
                    bad.setdefault((kind, single), []).append((line[:200], f'{int(np.sum(wrong))} samples wrong'))
                continue
            err, _ = max_error(got, np.asarray(want))
            tol = allowed(kind, extra, want, single)
            if not err <= tol:
                bad.setdefault((kind, single), []).append((line[:200], f'error {err:.3g} allowed {tol:.3g}'))
    for (kind, single), items in sorted(bad.items()):
        print(f'== {kind} {"single" if single else "double"}: {len(items)} cases')
        for line, what in items[:6]:
            print('   ', what, '|', line)
    print(f'{len(cases)} cases, {sum(len(v) for v in bad.values())} beyond tolerance')


TABLE_KINDS = ('czt', 'fir', 'fdc', 'iir', 'median', 'delay', 'tone', 'tri', 'diff', 'integ', 'wrapf', 'wrapp', 'a2l')


def regression_cases(sw):
    """The regions where the sweep found faults: phases of large magnitude (negative ones
    were brought into 0 .. 2π by a rounded multiple of 2π, off by up to a turn and even
    left negative, which the generators refused), and logarithmic scales whose ratio
    Vec/AMax or whose floor b^-Span leaves the sample range (Inf and -Inf came out)."""
    rows = []
    for p in (-1e20, -9.84e227, -1.1265460107236193e+52, -12345678.9, -1e300, -7.0, -2 * math.pi, -1e-300):
        rows.append((f'wrapp {fmt(p)}', [wrap_phase(p)], False, 'wrapp', p))
    for cx, f, p in ((0, 0.1234, -1.1426203831454373e13), (1, -0.3, -1e20), (1, 0.2, -5e15)):
        w = wrap_frequency(cx, f)
        k = np.arange(40)
        alpha = (TWO_PI * np.mod(np.longdouble(abs(w)) * k, 1)).astype(float) + wrap_phase(p - math.pi / 2)
        y = 2.5 * (np.cos(alpha) + 1j * np.sin(alpha)) if cx else 2.5 * np.cos(alpha)
        if cx and w < 0:
            y = np.conj(y)
        rows.append((f'tone {cx} {fmt(f)} {fmt(p)} 2.5 {ints([7, 1, 0, 32])}', y, bool(cx), 'gen', (w, 40, 2.5, 0.0)))
    for cx, f, p, h in ((0, 0.05, -1.2289141056398149e11, 0.5), (1, -0.2, -2.6101434370588938e13, -1.0)):
        w = wrap_frequency(cx, f)
        alpha = np.mod((TWO_PI * np.mod(np.longdouble(w) * np.arange(30), 1)).astype(float) + wrap_phase(p), TWO_PI)
        width = (math.pi + h) / TWO_PI
        y = -signal.sawtooth(alpha, width)
        if cx:
            y = y - 1j * signal.sawtooth(np.mod(alpha - math.pi / 2, TWO_PI), width)
        rows.append((f'tri {cx} {fmt(f)} {fmt(p)} 1.0 {fmt(h)} {ints([13, 17])}', y, bool(cx), 'tri', (w, 30, 1.0, h)))
    # Complex sections scaled far from a0 = 1 (NaN came out once |a0|² left the range).
    sos = signal.butter(4, 0.2, output='sos')
    x = sw.rng.standard_normal(40) + 1j * sw.rng.standard_normal(40)
    for g in (1e25, -3e-25, 1e170, 1e-170):
        taps = (sos * g).ravel()
        t6 = taps.reshape(-1, 6)
        y = sosfilt_long(t6 / t6[:, 3:4], x)
        rows.append((f'iir {vec(taps)} {ints([5, 0, 1, 34])} {vec(x)}', y, True, 'iir', (t6, x, 0.0)))
    # Chirp-z: chirp phases a·j² of many turns (they were scaled before their whole turns
    # were taken off and lost digits as j² grew). (Off the unit circle, chirps that span
    # more decades than a double leave any FFT convolution without digits: not drawn.)
    for m, n, f0, f1, fs, r0, r1 in ((1, 236, -35691.90586138203, 57166.50132419531, 99611.21434065526, 1.0, 1.0),
                                     (1, 339, 54.762264053022776, 93.61005467754066, 158.68698071432758, 1.0, 1.0),
                                     (3, 1500, 0.1, 0.45, 1.0, 1.0, 1.0),
                                     (2, 120, 0.2, -0.1, 1.0, 1.0, math.exp(-0.0006))):
        cx = m != 3
        x = sw.rng.standard_normal(n) + (1j * sw.rng.standard_normal(n) if cx else 0)
        a = np.longdouble(r0) * np.exp(1j * 2 * np.pi * np.longdouble(f0 / fs))
        w = (np.longdouble(r1) / np.longdouble(r0)) ** (np.longdouble(-1) / m) * np.exp(
            -1j * 2 * np.pi * np.longdouble((f1 - f0) / (m * fs)))
        k = np.arange(n)
        terms = [x * a ** (-k) * w ** (k * kk) for kk in range(m)]
        y = np.array([np.sum(t) for t in terms]).astype(complex)
        size = np.array([np.sum(np.abs(t)) for t in terms]).astype(float)
        rows.append((f'czt {m} {fmt(f0)} {fmt(f1)} {fmt(fs)} {fmt(r0)} {fmt(r1)} {vec(x)}', y, True, 'czt',
                     (size, 0.0)))
    x = np.array([0.0, 1e-30, 3e-20, 2.5e-10, 1.0, 7e10, 1e25, 3e30])
    for norm, base, span, amax in ((1, 10.0, 60.0, 1e-35), (1, 10.0, 60.0, 1e35), (0, 10.0, 2000.0, 1.0),
                                   (1, 100.0, 900.0, 1e-30), (1, 10.0, 120.0, 1e-300), (1, 10.0, 120.0, 1e300),
                                   (0, 100.0, 1e4, 1.0), (1, 10.0, 60.0, 2.0)):
        rows.append((f'a2l {norm} {fmt(base)} {fmt(span)} {fmt(amax)} {vec(x)}', amplt_to_log(x, norm, base, span, amax),
                     False, 'a2l', (x, norm, base, span, amax)))
    return rows


def write_table(path):
    sw = Sweep(20261214, small=True)
    rows = regression_cases(sw)
    per_kind = {k: 0 for k in TABLE_KINDS}
    quota = {'czt': 6, 'fir': 24, 'fdc': 6, 'iir': 24, 'median': 8, 'delay': 8, 'tone': 14, 'tri': 10, 'diff': 6, 'integ': 6,
             'wrapf': 14, 'wrapp': 10, 'a2l': 10}
    while any(per_kind[k] < quota[k] for k in TABLE_KINDS):
        c = sw.case()
        if c is None or c[0].split()[0] not in per_kind:
            continue
        name = c[0].split()[0]
        if per_kind[name] >= quota[name]:
            continue
        per_kind[name] += 1
        rows.append(c)
    lines = ['# ' + line.strip() for line in __doc__.split('\n\n')[1].splitlines() + ['']
             + __doc__.split('\n\n')[2].splitlines() if line.strip()]
    lines += ['# (An allowed error nan: the case leaves the single range and is not compared there.)']
    for line, want, cx, kind, extra in rows:
        want = np.asarray(want)
        tol_d = allowed(kind, extra, want, False)
        if kind in ('wrapf', 'wrapp'):
            tol_s = tol_d  # double arithmetic in both builds
        elif kind in ('gen', 'tri'):
            tol_s = allowed(kind, extra, want, True)
        else:
            tol_s = allowed(kind, extra, want, True) if fits_single(line, want) else math.nan
        lines.append(f'{line} {vec(want, cx)} {tol_d:.3g} {tol_s:.3g}')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print(f'{len(rows)} rows written to {path}')


def main():
    if len(sys.argv) > 1 and sys.argv[1] == 'table':
        out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests',
                                                                  'data', 'dsp', 'routines', 'filters_sweep.txt')
        write_table(out)
        return
    if len(sys.argv) > 2 and sys.argv[1] == 'sweep':
        drivers = [a for a in sys.argv[2:] if not a.isdigit()]
        nums = [int(a) for a in sys.argv[2:] if a.isdigit()]
        sweep(drivers, nums[0] if nums else 500, nums[1] if len(nums) > 1 else 1)
        return
    raise SystemExit(__doc__)


if __name__ == '__main__':
    main()

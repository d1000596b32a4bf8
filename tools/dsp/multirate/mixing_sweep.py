#!/usr/bin/python3
"""Values of the mixing components (demodulator, modulator, narrow band-pass) over the range of
their settings, with the converters' default settings (ripple 1e-3, transition 0.1, audio taps,
scale 1) and factors that are whole powers of two (or 1), where each converter is one multistage
cascade.
Rows: mix <label> <demodulator|modulator|bandpass> <real|complex> stride a b amp fb | nan | blocks | y
  a b: SubBandFrequency and SubBandWidth (clamped to 0 .. 0.5), or Factor (clamped to 1 .. 2^20) and
  CarrierFrequency (clamped to 0 .. Factor/2); a NaN frequency or width stores 0, a NaN factor 1. The input (length the sum of the blocks) is
    x(k) = amp (s(k) + cos(2 pi fb k + 0.3)), complex: + i amp (u(k) + sin(2 pi fb k + 0.3)),
    s(k) = sin(0.05 k) + 0.5 cos(0.31 k + 0.2) + 0.3 sin(1.9 k + 0.4) + 0.2 cos(3.1 k),
    u(k) = 0.7 sin(0.11 k + 1) + 0.4 cos(2.5 k),
  with NaN at the listed indices; fb puts a tone inside the band. y is every stride-th output
  sample of the whole signal (re im pairs when complex), fed in the given blocks.
Oracle: tone(f, A)[n] = A sin-phase complex tone: -i A exp(2 pi i |f'| n), conjugated when the
  wrapped frequency f' = fmod(f + 0.5, 1) - 0.5 is negative. Cascades: the half-band taps
  scipy.signal.remez(13, [0, .25, .75, 1], [1, 0], fs=2) and the final taps firwin(145, 0.475,
  Kaiser window of the ripple with zero end points) (tools/dsp/multirate/multirate_reference.py, whose taps rows
  hold the lengths the designs reach at ripple 1e-3), run stage by stage with upfirdn.
  demodulator: F = 2b when a + b < 0.5 and b > 0, else 1. a = 0: x decimated by 1/F (log2 stages).
    a != 0: d = x conj(tone(a + b/2, 1)); decimated with one more stage that only filters (half band);
    y = Re(d' tone(0.25, 2)).
  modulator: b = 0: x interpolated by F. Else d = x conj(tone(0.25, 2)), interpolated by F with
    a first stage that only filters (half band); y = Re(d' tone((b + 0.25) / F, 1)).
  bandpass: F as the demodulator's; w: decimation by 1/F (a != 0: with the filter-only stage on the
    mixed-down d = x conj(tone(a + b/2, 1))), then interpolation by 1/F; y = Re(w' tone(a + b/2, 2))
    for a != 0, Re(w') for a = 0.
  A factor of 1 copies.
Rows: tone <label> <demodulator|modulator|bandpass> <real|complex> a b fb | blocks | fo ao
  any factor (the converters' band-limited stages too): the input is cos(2 pi fb k) (complex:
  exp(2 pi i fb k)) with fb inside the band, fed in the given blocks; once the filters have settled
  the output's real part is the tone ao cos(2 pi fo n + phase). With c = a + b/2, F the factor:
  demodulator fo = (fb - c)/F + 1/4 (a = 0: fb/F), modulator fo = (fb + b)/F (b = 0: fb/F),
  bandpass fo = fb; ao = 2 for complex input where a tone is mixed (the other sideband of a real
  input is cut off), else 1.
Rows: am <label> factor hilbert_ripple hilbert_transbw amp fc fm m | blocks
  the envelope detector (a decimator by factor behind the analytic signal's magnitude) on
  amp (1 + m cos(2 pi fm k)) cos(2 pi fc k), its carrier and side bands inside the Hilbert
  transformer's band, fm inside the decimator's pass band: once settled the output is
  amp (1 + m cos(2 pi fm factor n + phase)), the magnitude of the analytic signal of an AM tone.
Usage: mixing_sweep.py [seed] [output file]
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from multirate_reference import decimate, final_stage, half_band, interpolate  # noqa: E402
from reference_rows import header, num, vec  # noqa: E402

SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 20261215
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'multirate', 'mixing_sweep.txt')
rng = np.random.default_rng(SEED)

HALF = half_band(13)
FINAL = final_stage(145, 1e-3, 0.5 - 0.1 / 4)
MAX_STORED = 80


def signal_of(n, cplx, amp, fb, nans):
    k = np.arange(n, dtype=float)
    s = np.sin(0.05 * k) + 0.5 * np.cos(0.31 * k + 0.2) + 0.3 * np.sin(1.9 * k + 0.4) + 0.2 * np.cos(3.1 * k)
    x = amp * (s + np.cos(2 * np.pi * fb * k + 0.3))
    if cplx:
        u = 0.7 * np.sin(0.11 * k + 1) + 0.4 * np.cos(2.5 * k)
        x = x + 1j * (amp * (u + np.sin(2 * np.pi * fb * k + 0.3)))
    for i in nans:
        x[i] = np.nan
    return x


def tone(f, A, n):
    w = math.fmod(f + 0.5, 1.0) - 0.5 if f >= 0 else math.fmod(f - 0.5, 1.0) + 0.5
    cycles = abs(w) * np.arange(n)
    t = -1j * A * np.exp(2j * np.pi * (cycles - np.floor(cycles)))
    return np.conj(t) if w < 0 else t


def fraction(v, hi):
    return 0.0 if math.isnan(v) else min(max(v, 0.0), hi)


def mod_factor(a):
    return 1.0 if math.isnan(a) else min(max(a, 1.0), 2.0 ** 20)


def stages(F):
    return int(round(math.log2(F)))


def down(x, F, half_band_stage):
    """Decimation by 1/F (F <= 1); the half band adds a final stage that only filters."""
    if F == 1:
        return x
    k = stages(1 / F)
    return decimate(x, HALF, FINAL, k + 1, filter_only=True) if half_band_stage else decimate(x, HALF, FINAL, k)


def up(x, F, half_band_stage):
    if F == 1:
        return x
    k = stages(F)
    return interpolate(x, HALF, FINAL, k + 1, half_band_first=True) if half_band_stage else \
        interpolate(x, HALF, FINAL, k)


def band_factor(a, b):
    return 2 * b if a + b < 0.5 and b > 0 else 1.0


def demodulator(x, a, b):
    a, b = fraction(a, 0.5), fraction(b, 0.5)
    F = band_factor(a, b)
    if a == 0:
        return down(x, F, False)
    d = down(x * np.conj(tone(a + b / 2, 1, len(x))), F, True)
    return np.real(d * tone(0.25, 2, len(d)))


def modulator(x, a, b):
    F = mod_factor(a)
    b = fraction(b, F / 2)
    if b == 0:
        return up(x, F, False)
    d = up(x * np.conj(tone(0.25, 2, len(x))), F, True)
    return np.real(d * tone((b + 0.25) / F, 1, len(d)))


def bandpass(x, a, b):
    a, b = fraction(a, 0.5), fraction(b, 0.5)
    F = band_factor(a, b)
    if a == 0:
        return np.real(up(down(x, F, False), 1 / F, False))
    w = up(down(x * np.conj(tone(a + b / 2, 1, len(x))), F, True), 1 / F, False)
    return np.real(w * tone(a + b / 2, 2, len(w)))


def split(total, unit, sizes):
    out, used = [], 0
    while used < total:
        b = min(int(rng.choice(sizes)) * unit, total - used)
        out.append(b)
        used += b
    return out


def case(label, kind, cplx, a, b, amp=1.0, units=None, sizes=None, nans=()):
    if kind == 'modulator':
        F = mod_factor(a)
        unit, fb = 1, 0.13
        units = units or int(rng.integers(200, 260))
    else:
        ac, bc = fraction(a, 0.5), fraction(b, 0.5)
        F = band_factor(ac, bc)
        unit = int(round(1 / F))
        fb = ac + 0.3 * bc if F < 1 else 0.17
        units = units or int(rng.integers(200, 260))
    assert F == 1 or abs(math.log2(F) - round(math.log2(F))) == 0
    sizes = sizes or [0, 1, 2, 3, 7, 29, 64]
    n = units * unit
    blocks = split(n, unit, sizes)
    x = signal_of(n, cplx, amp, fb, nans)
    y = {'demodulator': demodulator, 'modulator': modulator, 'bandpass': bandpass}[kind](x, a, b)
    stride = max(1, math.ceil(len(y) / MAX_STORED))
    ycplx = np.iscomplexobj(y)
    return (f'mix {label} {kind} {"complex" if cplx else "real"} {stride} {num(a)} {num(b)} {num(amp)} {num(fb)} '
            f'{vec(list(nans))} {vec(blocks)} {int(ycplx)} {vec(y[::stride], ycplx)}')


def tone_case(label, kind, cplx, a, b, rel=0.15):
    if kind == 'modulator':
        F = a
        fb = 0.11 if b > 0 or not cplx else 0.07
        fo, mixed = (fb + b) / F, b > 0
        # Blocks the first interpolator doubles to at least the band-limited stage's length.
        unit, outputs = 1, 300
        n = max(400, int(outputs / F) + 200)
        sizes = [7, 13, 29, 50, 97]
    else:
        F = 2 * b
        c = a + b / 2
        mixed = a != 0
        fb = c + rel * b if mixed else 0.3 * b
        fo = (fb - c) / F + 0.25 if kind == 'demodulator' and mixed else fb / F if kind == 'demodulator' else fb
        g = int(1 / F)
        unit = 1 << (g.bit_length() - 1) if F < 0.5 else 1
        n = (int(600 / F) // unit + 1) * unit
        sizes = [16, 17, 31, 64, 100]
    ao = 2.0 if cplx and mixed else 1.0
    blocks = split(n, unit, sizes)
    if len(blocks) > 1 and blocks[-1] < sizes[0] * unit:  # every block must fill the band-limited stage
        blocks[-2] += blocks.pop()
    return (f'tone {label} {kind} {"complex" if cplx else "real"} {num(a)} {num(b)} {num(fb)} {vec(blocks)} '
            f'{num(fo)} {num(ao)}')


def am_case(label, factor, hr, tb, amp, m):
    lo, hi = tb / 2 + 0.02, 0.5 - tb / 2 - 0.02
    fm = float(rng.uniform(0.02, 0.15)) / factor
    fc = float(rng.uniform(lo + fm, hi - fm))
    n = factor * max(400, int(3000 / factor))
    blocks = split(n, factor, [0, 1, 3, 17, 64, 200])
    return f'am {label} {factor} {num(hr)} {num(tb)} {num(amp)} {num(fc)} {num(fm)} {num(m)} {vec(blocks)}'


def main():
    rows = header(__doc__)
    for k, (factor, hr, tb, amp, m) in enumerate([(1, 1e-3, 0.1, 1.0, 0.5), (2, 1e-4, 0.05, 3.0, 0.9), (4, 1e-3, 0.2, 1.0, 0.2),
                                                  (8, 1e-4, 0.1, 1e-300, 0.5), (16, 1e-3, 0.1, 1e300, 0.7),
                                                  (32, 1e-4, 0.05, 1e-30, 0.3), (64, 1e-2, 0.3, 1e30, 0.99),
                                                  (1, 1e-4, 0.02, 1.0, 0.0), (128, 1e-3, 0.1, 1.0, 0.5)]):
        rows.append(am_case(f'envelope_{k}', factor, hr, tb, amp, m))
    for k, (a, b) in enumerate([(0.2, 0.05), (0.1, 0.15), (0.05, 0.3), (0.3, 0.003), (0.47, 0.0123), (0.0, 0.07),
                                (0.0, 0.3), (1e-9, 0.1), (0.12, 0.2), (0.4, 0.0771)]):
        for cplx in (False, True):
            rows.append(tone_case(f'demodulator_{k}_{int(cplx)}', 'demodulator', cplx, a, b))
    for k, (a, b) in enumerate([(3, 1.0), (1.5, 0.2), (7.3, 3.65), (100.5, 20.0), (3, 0.0), (2.5, 1e-9), (1.25, 0.6)]):
        for cplx in (False, True):
            rows.append(tone_case(f'modulator_{k}_{int(cplx)}', 'modulator', cplx, a, b))
    for k, (a, b) in enumerate([(0.1, 0.02), (0.2, 0.07), (0.05, 0.2), (0.1, 0.3), (0.0, 0.03), (0.45, 0.0123),
                                (0.0, 0.35)]):
        for cplx in (False, True):
            rows.append(tone_case(f'bandpass_{k}_{int(cplx)}', 'bandpass', cplx, a, b))
    p = [2.0 ** -k for k in range(2, 13)]  # widths 1/4 .. 1/4096: factors 1/2 .. 1/2048
    demod = [(0.2, p[1]), (0.1, p[0]), (0.3, p[1]), (1e-9, p[3]), (0.2, p[6]), (0.49, p[5]),
             (0.5 - 2 * p[10], p[10]), (0.0, p[0]), (0.0, p[4]), (0.0, p[9]), (-0.1, p[2]),
             (0.45, 0.1), (0.5, p[3]), (0.7, p[3]), (0.3, 0.0), (0.25, 0.5), (0.0, 0.5), (0.1, -1.0)]
    for k, (a, b) in enumerate(demod):
        for cplx in (False, True):
            rows.append(case(f'demodulator_{k}_{int(cplx)}', 'demodulator', cplx, a, b))
    mod = [(2, 0.3), (4, 0.5), (4, 2.0), (8, 1e-9), (64, 17.0), (1, 0.2), (1, 0.5), (2, 0.0), (16, 0.0),
           (0.5, 0.1), (4, 3.0), (4, -1.0), (2, 1.0), (1, 0.0)]
    for k, (a, b) in enumerate(mod):
        for cplx in (False, True):
            rows.append(case(f'modulator_{k}_{int(cplx)}', 'modulator', cplx, a, b))
    bp = [(0.1, p[4]), (0.2, p[2]), (0.3, p[1]), (0.49, p[7]), (1e-9, p[3]), (0.0, p[3]), (0.0, p[0]),
          (0.45, 0.1), (0.5, p[3]), (0.25, 0.0), (-0.2, p[5])]
    for k, (a, b) in enumerate(bp):
        for cplx in (False, True):
            rows.append(case(f'bandpass_{k}_{int(cplx)}', 'bandpass', cplx, a, b))
    # Blocks of one sample (one decimation unit) and odd blocks; amplitudes near the ends of
    # the range; NaN samples.
    rows.append(case('demodulator_unit_blocks', 'demodulator', True, 0.2, p[2], sizes=[1]))
    rows.append(case('modulator_one_sample_blocks', 'modulator', True, 4, 0.7, sizes=[1]))
    rows.append(case('modulator_odd_blocks', 'modulator', False, 8, 3.3, sizes=[1, 3, 5, 13, 97]))
    rows.append(case('bandpass_unit_blocks', 'bandpass', False, 0.3, p[1], sizes=[1, 3]))
    for amp in (1e-300, 1e300, 1e-30, 1e30):
        for kind, a, b in (('demodulator', 0.15, p[3]), ('modulator', 4, 1.1), ('bandpass', 0.05, p[4])):
            rows.append(case(f'{kind}_amp_{num(amp)}', kind, True, a, b, amp=amp))
    # NaN settings store the defaults: 0 for the frequencies and the width, 1 for the factor.
    nan = float('nan')
    for kind, a, b in (('demodulator', nan, nan), ('demodulator', 0.2, nan), ('demodulator', nan, p[3]),
                       ('bandpass', nan, nan), ('bandpass', nan, p[2]), ('modulator', nan, nan), ('modulator', 4, nan)):
        rows.append(case(f'{kind}_nan_setting_{num(a)}_{num(b)}', kind, False, a, b))
    # NaN samples late in the input, so that the values before their reach are compared too.
    rows.append(case('demodulator_nan', 'demodulator', False, 0.2, p[2], units=200, nans=(1400, 1500)))
    rows.append(case('modulator_nan', 'modulator', True, 4, 0.9, units=200, nans=(170, 171)))
    rows.append(case('bandpass_nan', 'bandpass', False, 0.1, p[2], units=200, nans=(1450,)))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    print(f'wrote {len(rows)} rows to {OUT}')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Random sweep of the small design routines: the ideal FIR impulse responses, the notch and
DC-removal designs, the optimal FIR length estimate and the complete elliptic integral near
m = 1 as the elliptic designs take it.

Rows (vectors as count then values):
  ideal <kind> N FS | W | h
    h[n] of the ideal response of kind at x = n - (N - 1)/2, n = 0 .. N - 1, in mpmath (30
    digits): lowpass sin(pi p x)/(pi x) (p at x = 0), highpass -sin(pi p x)/(pi x) (1 - p),
    bandpass (sin(pi r x) - sin(pi p x))/(pi x) (r - p), bandstop (sin(pi p x) - sin(pi r x))/(pi x)
    (1 - r + p), Hilbert 2 sin(pi x/2)^2/(pi x) (0), differentiator FS (cos(pi x)/x - sin(pi x)/(pi x^2))
    (0); p, r the edges over FS/2, or the middles of two-edge transitions. Hilbert and differentiator
    values below 1e-25 are 0 (exactly 0 in the oracle).
  notch f R FS | num | den
    numpy.poly of the zeros e^(+-jw) and of the poles R e^(+-jw), w = 2 pi f/FS.
  dc T FS | num | den
    a = 1 - pi T/FS: num = (1, -1) 2a/(1 + a), den = (1, -a).
  estimate <kind> FS ripple | W | N
    the optimal FIR length estimate before its limits: the bands, gains and deviations of the
    kind (lowpass, highpass: (0, W0), (W1, c) with R, R; Hilbert odd kinds (0, 0), (2W0, 2W1 - c),
    (c, c), gains 0 1 0; Hilbert even kinds (0, 0), (2W0, c), gains 1 0; differentiators (0, 2W1 - c),
    (c, c), gains 1 0, these with R/2 each; four edges (0, W0), (W1, W2), (W3, c), gains 0 1 0, 1 0 1
    or 0 0 0, R each), c = FS/2; L the largest Herrmann-Rabiner-Chan estimate of every transition
    with the two deviations both ways round (in mpmath), N = max(3, ceil L), plus 1 when even and the
    last gain is not 0. Draws whose L lies within 1e-7 of an integer are left out; rows whose N
    changes when the inputs and the band edges are rounded to single precision are marked @d.
  kcomp x | K
    K(1 - x) of mpmath.ellipk for 0 < x <= 1; rows with x >= 1e-6 (where the single build rounds
    1 - x to a sample) are marked @d.
Usage: design_helpers_sweep.py [count per kind] [seed] [output file]
"""
import math
import os
import sys

import mpmath as mp
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import log_uniform, num, sweep_arguments, vec, write_sweep  # noqa: E402

COUNT, rng, OUT = sweep_arguments(40, 'design/design_helpers_sweep.txt')
mp.mp.dps = 30

KINDS = ('lowpass', 'highpass', 'bandpass', 'bandstop', 'hilbertodd', 'hilberteven', 'differentiatorodd',
         'differentiatoreven')


def ideal_value(kind, p, r, x, fs):
    if x == 0:
        return {'lowpass': p, 'highpass': 1 - p, 'bandpass': r - p, 'bandstop': 1 - r + p}.get(kind, mp.mpf(0))
    px = mp.pi * x
    if kind == 'lowpass':
        return mp.sin(p * px) / px
    if kind == 'highpass':
        return -mp.sin(p * px) / px
    if kind == 'bandpass':
        return (mp.sin(r * px) - mp.sin(p * px)) / px
    if kind == 'bandstop':
        return (mp.sin(p * px) - mp.sin(r * px)) / px
    if kind.startswith('hilbert'):
        h = 2 * mp.sin(px / 2) ** 2 / px
    else:
        h = fs * (mp.cos(px) / x - mp.sin(px) / (px * x))
    return mp.mpf(0) if abs(h) < 1e-25 else h


def ideal_case():
    kind = KINDS[rng.integers(len(KINDS))]
    fs = log_uniform(rng, 1e-3, 1e6)
    c = fs / 2
    n = int(rng.choice([1, 2, 3, 4, 5, int(rng.integers(6, 80)), int(rng.integers(80, 400))]))
    if kind in ('lowpass', 'highpass'):
        count = int(rng.choice([1, 2]))
    elif kind in ('bandpass', 'bandstop'):
        count = int(rng.choice([2, 4]))
    else:
        count = int(rng.choice([1, 2, 4]))
    w = sorted(float(v) for v in rng.uniform(0, c, count))
    m = [mp.mpf(v) for v in w]
    mc = mp.mpf(fs) / 2
    if count == 1:
        p, r = m[0] / mc, mp.mpf(0)
    elif count == 2:
        p, r = ((m[0] + m[1]) / (2 * mc), mp.mpf(0)) if kind in ('lowpass', 'highpass') else (m[0] / mc, m[1] / mc)
    else:
        p, r = (m[0] + m[1]) / (2 * mc), (m[2] + m[3]) / (2 * mc)
    centre = mp.mpf(n - 1) / 2
    h = [ideal_value(kind, p, r, i - centre, mp.mpf(fs)) for i in range(n)]
    return [f'ideal {kind} {n} {num(fs)} {vec(w)} {vec([float(v) for v in h])}']


def notch_case():
    fs = log_uniform(rng, 1e-2, 1e6)
    f = float(rng.choice([0.0, fs / 2, rng.uniform(0, fs / 2)]))
    r = float(rng.choice([0.0, 1.0, rng.uniform(0, 1), 1 - log_uniform(rng, 1e-8, 1e-1)]))
    w = 2 * np.pi * f / fs
    num_ = np.real(np.poly([np.exp(1j * w), np.exp(-1j * w)]))
    den = np.real(np.poly([r * np.exp(1j * w), r * np.exp(-1j * w)]))
    return [f'notch {num(f)} {num(r)} {num(fs)} {vec(num_)} {vec(den)}']


def dc_case():
    fs = log_uniform(rng, 1e-2, 1e6)
    t = float(rng.choice([0.0, fs / 2, rng.uniform(0, fs / 2), log_uniform(rng, 1e-8, 1e-1) * fs]))
    a = 1 - mp.pi * mp.mpf(t) / mp.mpf(fs)
    g = 2 * a / (1 + a)
    return [f'dc {num(t)} {num(fs)} {vec([float(g), float(-g)])} {vec([1.0, float(-a)])}']


def herrmann(f1, f2, d1, d2):
    l1, l2 = mp.log10(d1), mp.log10(d2)
    dinf = (mp.mpf('0.005309') * l1 ** 2 + mp.mpf('0.07114') * l1 - mp.mpf('0.4761')) * l2 - (
        mp.mpf('0.00266') * l1 ** 2 + mp.mpf('0.5941') * l1 + mp.mpf('0.4278'))
    f = mp.mpf('11.01217') + mp.mpf('0.51244') * (l1 - l2)
    df = abs(f2 - f1)
    return dinf / df - f * df + 1


def estimate_bands(kind, w, fs, ripple, cast):
    c = cast(fs / 2)
    r, h = cast(ripple), cast(cast(ripple) / 2)
    if len(w) == 4:
        bands = [0, w[0], w[1], w[2], w[3], c]
        gains = {'bandpass': [0, 1, 0], 'bandstop': [1, 0, 1]}.get(kind, [0, 0, 0])
        return bands, gains, [r, r, r]
    if kind in ('lowpass', 'highpass'):
        return [0, w[0], w[1], c], ([1, 0] if kind == 'lowpass' else [0, 1]), [r, r]
    if kind == 'hilbertodd':
        return [0, 0, cast(2 * w[0]), cast(cast(2 * w[1]) - c), c, c], [0, 1, 0], [h, h, h]
    if kind == 'hilberteven':
        return [0, 0, cast(2 * w[0]), c], [1, 0], [h, h]
    return [0, cast(cast(2 * w[1]) - c), c, c], [1, 0], [h, h]


def estimate_length(bands, gains, devs, fs, cast):
    edges = [mp.mpf(cast(b / fs)) for b in bands]
    ln = mp.mpf(0)
    for j in range(len(gains) - 1):
        f1, f2 = edges[2 * j + 1], edges[2 * j + 2]
        d1, d2 = mp.mpf(cast(devs[j])), mp.mpf(cast(devs[j + 1]))
        ln = max(ln, herrmann(f1, f2, d1, d2), herrmann(f1, f2, d2, d1))
    return ln


def estimate_case():
    kind = str(rng.choice(['lowpass', 'highpass', 'bandpass', 'bandstop', 'hilbertodd', 'hilberteven',
                           'differentiatorodd', 'differentiatoreven']))
    fs = log_uniform(rng, 1e-2, 1e6)
    c = fs / 2
    ripple = log_uniform(rng, 1e-7, 0.5)
    four = kind in ('bandpass', 'bandstop') or rng.uniform() < 0.2
    if four:
        w = sorted(float(v) for v in rng.uniform(0, c, 4))
    elif kind in ('lowpass', 'highpass'):
        w = sorted(float(v) for v in rng.uniform(0, c, 2))
    elif kind == 'hilbertodd':
        w0 = float(rng.uniform(0, c / 2))
        w = [w0, float(rng.uniform(max(w0 + c / 2, c / 2), c))]
    elif kind == 'hilberteven':
        w = [float(rng.uniform(0, c / 2)), float(rng.uniform(0, c))]
    else:
        w = [float(rng.uniform(0, c)), float(rng.uniform(c / 2, c))]
    exact = lambda v: v  # noqa: E731
    bands, gains, devs = estimate_bands(kind, w, fs, ripple, exact)
    if any(bands[2 * j + 1] == bands[2 * j + 2] for j in range(len(gains) - 1)):
        return None
    ln = estimate_length(bands, gains, devs, fs, exact)
    if ln > 1e8 or abs(ln - mp.nint(ln)) < 1e-7:
        return None
    n = max(3, int(mp.ceil(ln)))
    if gains[-1] != 0 and n % 2 == 0:
        n += 1
    single = lambda v: float(np.float32(v))  # noqa: E731
    sb, sg, sd = estimate_bands(kind, [single(v) for v in w], single(fs), single(ripple), single)
    ns = max(3, int(math.ceil(single(estimate_length(sb, sg, sd, single(fs), single)))))
    if sg[-1] != 0 and ns % 2 == 0:
        ns += 1
    mark = '' if ns == n else '@d'
    return [f'estimate{mark} {kind} {num(fs)} {num(ripple)} {vec(w)} {n}']


def kcomp_case():
    x = float(rng.choice([log_uniform(rng, 1e-14, 1e-6), log_uniform(rng, 1e-6, 1), 1.0]))
    mark = '' if x < 1e-6 else '@d'
    return [f'kcomp{mark} {num(x)} {num(mp.ellipk(1 - mp.mpf(x)))}']


rows = write_sweep(OUT, __doc__, COUNT, ideal_case, notch_case, dc_case, estimate_case, kcomp_case)
print(OUT, len(rows), 'rows')

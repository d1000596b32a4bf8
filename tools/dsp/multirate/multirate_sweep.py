#!/usr/bin/python3
"""Random sweep of the rate-change components over the range of their arguments.
Rows (vectors as count then values; complex values as re im pairs):
  cascade <label> <decimator|interpolator> <real|complex> factor halfband lastonly envelope amp | half | final |
    blocks | x | y
    the multistage cascade with the given half-band and final taps, run stage by stage with
    scipy.signal.upfirdn (decimation upfirdn(h, x, 1, 2), interpolation upfirdn(2h, x, 2, 1), the
    final stage without the 2 and without the rate change when it only filters), each stage cut to its
    input length times its rate change, numpy abs where the decimator rectifies; x (scaled by amp) fed in
    the given blocks, y the joined output.
  bl <label> <real|complex> R ripple scale amp | blocks | x | y | y of one block
    the band-limited interpolator: prototype 0.9 sinc(0.9 (t - (L+1)/2)) sampled every 1/P over
    L + 2 taps, times scipy's symmetric Kaiser window of beta(design ripple) with its two end points 0
    (as the windows routine makes them), the first and the last P
    samples dropped, times scale; each output the dot product of the taps interpolated linearly between
    the prototype's neighbouring phases with the history (L samples, zeros at first) and the block, at
    t = i/R + position; a block yields floor((n - position) R) + 1 outputs, none when the next output
    lies beyond it (position > n: R below 1/n), and carries position := L + (count/R + position) - (L + n),
    rounded as written. The prototype starts at a non-zero sample, so an instant on a sample and one a
    rounding after it differ by that sample: one block is computed as one block.
  blsplit <label> R n1 n2 | count1 count2
    output counts of two blocks (the rule above), where the next output lies beyond the second block.
  conv <label> <real|complex> F ripple transbw halfband audio | blocks | counts
    the rate converter's chain for F (interpolator x2, band-limited, interpolator, or a decimator first)
    and the output count of every block, the band-limited stage counted as above.
  factor <label> <decimator|interpolator|envelope|converter|bandlimited> <outcome> halfband value | stored
    the factor setters: the multistage factor 1 below 2, else the smallest power of two at or above
    the value, refused ("above") when the value or the stages it needs (log2 of the stored factor,
    one more with HalfBand) exceed 2^20 or 20 stages; envelope: the decimator's EnvelopeFactor, which
    raises Factor to it; converter: 0 and NaN store 1, refused below 0 ("negative"), above 2^20
    ("above") and below 2^-20 ("below"); bandlimited: clamped to 2^-52 .. 2147483647, NaN stores 1.
  factor <label> <maxfactor|minfactor> stored 0 value | stored
    the variable converter's bounds: MaxFactor the smallest power of two at or above the rounded value
    (halves to even), at least 1; MinFactor 1 / the smallest power of two at or above Round(1/value),
    at most 1 (non-positive values store 1).
  band <label> <demodulator|bandpass|modulator> a b | blocks | factor rate
    the mixing components (a, b: SubBandFrequency and SubBandWidth, or Factor and CarrierFrequency):
    the demodulator's and band-pass's factor 2 b when a + b < 0.5 and b > 0, else 1; the modulator's
    factor clamped to 1 .. 2^20; the output rate (input rate 1): the factor, 1 for the band-pass. The
    blocks joined equal one block of the whole signal.
  env <label> factor hilbert_ripple hilbert_transbw amp f | blocks | level
    the envelope detector on amp sin(2 pi f n): the magnitude of the analytic signal, here
    |scipy.signal.hilbert| of the tone over whole periods (amp), decimated; blocks of whole factors.
Usage: multirate_sweep.py [count per kind] [seed] [output file]
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from multirate_reference import decimate, interpolate  # noqa: E402
from reference_rows import header, log_uniform, num, sweep_arguments, vec, write_rows  # noqa: E402

COUNT, rng, OUT = sweep_arguments(10, 'multirate/multirate_sweep.txt')

# Ripple tiers of the band-limited interpolator: (above, P, L, Kaiser design ripple).
TIERS = [(1e-4, 60, 13, 1e-6), (1e-5, 400, 17, 1e-8), (1e-6, 600, 21, 1e-8), (1e-7, 2000, 27, 1e-9),
         (0, 10000, 37, 1e-11)]


def tier(ripple):
    ripple = min(max(ripple, 1e-8), 0.001)
    for above, P, L, design in TIERS:
        if ripple > above:
            return P, L, design
    return TIERS[-1][1:]


def prototype(ripple, scale):
    P, L, design = tier(ripple)
    m = (L + 1) * P + 1
    t = np.arange(m) / P - (L + 1) / 2
    w = signal.windows.kaiser(m, signal.kaiser_beta(-20 * math.log10(design)), sym=True)
    w[0] = w[-1] = 0  # the windows routine's Kaiser window ends at 0
    h = 0.9 * np.sinc(0.9 * t) * w
    return h[P:P + L * P + 1] * scale, P, L


def samples(n, cplx, amp):
    x = rng.standard_normal(n)
    if cplx:
        x = x + 1j * rng.standard_normal(n)
    return x * amp


def split(total, sizes):
    """Block lengths drawn from sizes until total is used up (the last cut to what is left)."""
    out, used = [], 0
    while used < total:
        b = min(int(rng.choice(sizes)), total - used)
        out.append(b)
        used += b
    return out


def cvec(x):
    return vec(x, np.iscomplexobj(x))


# ---- the multistage cascade ----------------------------------------------------------

def taps(n):
    h = rng.standard_normal(n) / max(1, n) ** 0.5
    h[0] = h[0] if abs(h[0]) > 1e-3 else 0.5  # a tiny first tap would be dropped by a design, not here
    return h


def cascade_case(label, decimator, cplx=None, amp=None, factor=None, blocks=None, x_values=None):
    cplx = bool(rng.integers(2)) if cplx is None else cplx
    amp = amp if amp is not None else float(rng.choice([1.0, log_uniform(rng, 1e-30, 1e30)]))
    stages_max = 6
    factor = factor if factor is not None else 2 ** int(rng.integers(0, stages_max + 1))
    n_stages = int(round(math.log2(factor)))
    half_band = bool(rng.integers(4) == 0)
    last_only = decimator and not half_band and factor > 1 and bool(rng.integers(4) == 0)
    envelope = 0
    if decimator and rng.integers(3) == 0:
        envelope = 2 ** int(rng.integers(0, n_stages + 1))
    stages = n_stages + (1 if half_band else 0)
    half = taps(int(rng.choice([1, 2, 3, 7, 11, 19, 23, 40])))
    final = taps(int(rng.choice([1, 2, 5, 13, 31, 64, 101])))
    if decimator:
        units = min(int(rng.choice([0, 1, 3, 7, 13, 64])), max(1, 1024 // factor))
        n = units * factor
        x = samples(n, cplx, amp) if x_values is None else x_values
        if blocks is None:
            blocks = [b * factor for b in split(units, [0, 1, 2, 3, 5, 17])] if units else [0]
        y = decimate(x, half, final, stages, envelope, last_only or half_band) if n else x
    else:
        n = min(int(rng.choice([0, 1, 2, 5, 13, 31, 97])), 2048 // factor)
        x = samples(n, cplx, amp) if x_values is None else x_values
        if blocks is None:
            blocks = split(n, [0, 1, 2, 3, 7, 29]) if n else [0]
        y = interpolate(x, half, final, stages, half_band_first=half_band) if n else x
    kind = 'decimator' if decimator else 'interpolator'
    return (f'cascade {label} {kind} {"complex" if cplx else "real"} {factor} {int(half_band)} {int(last_only)} '
            f'{envelope} {num(amp)} {vec(half)} {vec(final)} {vec(blocks)} {cvec(x)} {int(np.iscomplexobj(y))} {cvec(y)}')


# ---- the band-limited interpolator ---------------------------------------------------

def bandlimited_blocks(R, P, L, blocks, x, proto):
    """Transcription of the resampling rule over consecutive blocks; the outputs joined and the
    count of every block."""
    breaks = np.arange(L * P + 1) / P
    slopes = np.diff(proto) / np.diff(breaks)
    history = np.zeros(L, dtype=x.dtype)
    position = 0.0
    out, counts, at = [], [], 0
    for n in blocks:
        block = x[at:at + n]
        at += n
        buf = np.concatenate([history, block])
        count = max(math.floor((n - position) * R) + 1, 0)
        for i in range(count):
            t = i / R + position
            j = math.floor(t)
            b = 0.0
            if t > j:
                j += 1
                b = j - t
            if i == count - 1 and j > n:
                j, b = n, 0.0
            c = min(int(P * b), P - 1)
            idx = np.arange(L) * P + c
            tap = slopes[idx] * (b - breaks[c]) + proto[idx]
            out.append(np.dot(tap, buf[j:j + L]))
        counts.append(count)
        history = buf[-L:]
        position = max(0.0, L + (count / R + position) - (L + n))  # rounded as the rule states it
    return np.array(out, dtype=x.dtype), counts


def bl_case(label, R=None, ripple=None, cplx=None, amp=None, n=None, sizes=None):
    R = R if R is not None else float(rng.choice([1.0, 2.0, 3.0, 7.0, 0.5, 147 / 160, 160 / 147, 1 / 7,
                                                  log_uniform(rng, 0.01, 8), 1 + rng.uniform(-1e-3, 1e-3)]))
    ripple = ripple if ripple is not None else float(rng.choice([1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 0.05, 0]))
    cplx = bool(rng.integers(2)) if cplx is None else cplx
    amp = amp if amp is not None else float(rng.choice([1.0, log_uniform(rng, 1e-30, 1e30)]))
    scale = float(rng.choice([1.0, 1.0, -0.5, 3.0]))
    proto, P, L = prototype(ripple, scale)
    n = n if n is not None else int(rng.choice([L, L + 1, 2 * L + 3, 101, 257]))
    sizes = sizes if sizes is not None else [L, L + 2, 2 * L, 3 * L + 1, 97]
    blocks = split(n, sizes)
    if blocks[-1] < L:  # every block must hold L samples
        last = blocks.pop()
        blocks[-1] += last
    x = samples(n, cplx, amp)
    y, _ = bandlimited_blocks(R, P, L, blocks, x, proto)
    whole, _ = bandlimited_blocks(R, P, L, [n], x, proto)
    return (f'bl {label} {"complex" if cplx else "real"} {num(R)} {num(ripple)} {num(scale)} {num(amp)} '
            f'{vec(blocks)} {cvec(x)} {cvec(y)} {cvec(whole)}')


# ---- the rate converter's block counts -----------------------------------------------

def conv_counts(F, blocks, L):
    """Output counts of the converter's chain over the blocks (the block-length rules hold); L is
    the band-limited stage's filter length."""
    eps = 2.220446049250313e-14

    def bl_counts(R, lengths):
        position, out = 0.0, []
        for n in lengths:
            count = max(math.floor((n - position) * R) + 1, 0)
            out.append(count)
            position = max(0.0, L + (count / R + position) - (L + n))
        return out

    if F - eps > 1:
        c = int(F)
        p = 1 << (c - 1).bit_length()
        if abs(F - p) <= eps:
            return [n * c for n in blocks], 'interpolator'
        inner = max(1, p // 2)
        R = F / (2 * inner)
        counts = bl_counts(R, [2 * n for n in blocks])
        return ([k * inner for k in counts] if F > 2 else counts), 'up'
    if F + eps < 1:
        g = int(1 / F)
        p = 1 << (g - 1).bit_length()
        if abs(1 / F - p) <= eps:
            return [n // g for n in blocks], 'decimator'
        if F > 0.5:
            return bl_counts(F / 2, [2 * n for n in blocks]), 'up'
        D = 1 << (g.bit_length() - 1)
        R = D * F * 0.5
        return bl_counts(R, [n // (D // 2) for n in blocks]), 'down'
    return list(blocks), 'copy'


def conv_case(label, F, ripple=None):
    D = 1
    if F < 0.5:
        g = int(1 / F)
        D = 1 << (g.bit_length() - 1)  # the decimator takes whole multiples of its factor
    unit = D
    ripple = ripple if ripple is not None else float(rng.choice([1e-3, 1e-4, 1e-6, 0.1]))
    L = tier(ripple)[1]
    # Blocks of whole decimator units, each giving the band-limited stage at least L samples.
    least, spread, parts = (L, 4, 2) if unit > 1024 else (L, 60, int(rng.integers(1, 5)))
    units = [int(rng.integers(least, least + spread)) for _ in range(parts)]
    blocks = [u * unit for u in units]
    counts, _ = conv_counts(F, blocks, L)
    cplx = bool(rng.integers(2))
    transbw = float(rng.choice([0.1, 0.02, 0.5, 1.0]))
    half_band, audio = int(rng.integers(2)), int(rng.integers(2))
    return (f'conv {label} {"complex" if cplx else "real"} {num(F)} {num(ripple)} {num(transbw)} {half_band} {audio} '
            f'{vec(blocks)} {vec(counts)}')


# ---- the factor setters ----------------------------------------------------------------

MAX_STAGES = 20


def multistage_factor(value, half_band):
    if value > 2 ** MAX_STAGES:
        return 'above', 0
    stored = 1 if value < 2 else 1 << (int(value) - 1).bit_length()
    if stored.bit_length() - 1 + half_band > MAX_STAGES:
        return 'above', 0
    return 'stored', stored


def converter_factor(value):
    if value == 0 or math.isnan(value):
        return 'stored', 1.0
    if value < 0:
        return 'negative', 0
    if value > 2 ** MAX_STAGES:
        return 'above', 0
    if 1 / value > 2 ** MAX_STAGES:
        return 'below', 0
    return 'stored', value


def factor_rows():
    rows = []
    edges = [-5, 0, 1, 2, 3, 5, 2 ** 19 - 1, 2 ** 19, 2 ** 19 + 1, 2 ** 20 - 1, 2 ** 20, 2 ** 20 + 1, 2 ** 31 - 1]
    for kind in ('decimator', 'interpolator', 'envelope'):
        for hb in (0, 1):
            for v in edges + [int(rng.integers(2, 2 ** 21))]:
                outcome, stored = multistage_factor(v, hb)
                if kind == 'envelope' and v < 2:  # EnvelopeFactor 0 or 1 leaves the default Factor 2
                    outcome, stored = 'stored', 2
                rows.append(f'factor {kind}_{v}_{hb} {kind} {outcome} {hb} {v} {stored}')
    for v in [0.0, float('nan'), -1.0, 2.0 ** 20, 2.0 ** 20 * (1 + 1e-15), 2.0 ** -20, 2.0 ** -20 * (1 - 1e-15),
              1 / 3, 7.5, log_uniform(rng, 2.0 ** -20, 2.0 ** 20)]:
        outcome, stored = converter_factor(v)
        rows.append(f'factor converter_{num(v)} converter {outcome} 0 {num(v)} {num(stored)}')
    for v in [float('nan'), 0.0, -3.0, 1e-300, 2.0 ** -53, 0.37, 3e9, float('inf')]:
        stored = 1.0 if math.isnan(v) else min(max(v, 2.0 ** -52), 2147483647.0)
        rows.append(f'factor bandlimited_{num(v)} bandlimited stored 0 {num(v)} {num(stored)}')
    for v in [0.4, 1.0, 1.5, 2.5, 3.5, 5.0, 1000.0, 3e9, -2.0, float('nan')]:
        r = 0 if math.isnan(v) else round(min(v, 2.0 ** 20))  # Python rounds halves to even
        rows.append(f'factor maxfactor_{num(v)} maxfactor stored 0 {num(v)} {num(float(1 << max(r - 1, 0).bit_length()))}')
    for v in [1.0, 0.4, 0.3, 0.26, 0.2, 1 / 2.5, 1 / 3.5, 3.0, 1e-9, 0.0, -1.0, float('nan')]:
        if not v > 0:
            stored = 1.0
        else:
            r = round(min(1 / v, 2.0 ** 20))
            stored = 1.0 / (1 << max(r - 1, 0).bit_length())
        rows.append(f'factor minfactor_{num(v)} minfactor stored 0 {num(v)} {num(stored)}')
    return rows


def band_case(label, kind, a, b):
    if kind == 'modulator':
        factor = min(max(a, 1.0), 2.0 ** 20)
        rate = factor
    else:
        factor = 2 * b if a + b < 0.5 and b > 0 else 1.0
        rate = 1.0 if kind == 'bandpass' else factor
    unit = 1
    if factor < 0.5:
        unit = 1 << (int(1 / factor).bit_length() - 1)
    parts = [int(rng.integers(40, 200)) * unit for _ in range(int(rng.integers(2, 4)))]
    return f'band {label} {kind} {num(a)} {num(b)} {vec(parts)} {num(factor)} {num(rate)}'


def band_rows():
    rows = []
    for k, (a, b) in enumerate([(0.2, 0.05), (0.45, 0.1), (0.3, 0.0), (0.0, 0.125), (1e-9, 0.2), (0.1, 0.125),
                                (0.2, 0.0078125), (0.4999, 1e-4), (0.25, 0.2499999), (0.05, 0.03)]):
        rows.append(band_case(f'demodulator_{k}', 'demodulator', a, b))
        rows.append(band_case(f'bandpass_{k}', 'bandpass', a, b))
    for k, (a, b) in enumerate([(4, 0.5), (1, 0.5), (0.5, 0.1), (3, 1.5), (2, 1.0), (1.5, 0.3), (16, 1e-4), (7.3, 9)]):
        rows.append(band_case(f'modulator_{k}', 'modulator', a, b))
    return rows


def env_case(label, factor, hr, tb, amp):
    # A tone inside the Hilbert transformer's band (edges tb .. 1 - tb of the Nyquist frequency),
    # a whole number of periods in the analysed span.
    lo, hi = tb / 2 + 0.01, 0.5 - tb / 2 - 0.01
    n = 4096
    cycles = int(rng.integers(int(lo * n) + 1, int(hi * n)))
    f = cycles / n
    x = amp * np.sin(2 * np.pi * f * np.arange(n))
    level = float(np.median(np.abs(signal.hilbert(x))))
    parts = split(n // factor, [0, 1, 3, 17, 64, 200])
    return f'env {label} {factor} {num(hr)} {num(tb)} {num(amp)} {num(f)} {vec([p * factor for p in parts])} {num(level)}'


def env_rows():
    rows = []
    for k, (factor, hr, tb, amp) in enumerate([(1, 1e-3, 0.1, 1.0), (4, 1e-4, 0.05, 1e-300), (8, 1e-4, 0.05, 1e300),
                                               (2, 1e-2, 0.2, 1e-30), (16, 1e-3, 0.1, 1e30), (1, 1e-4, 0.02, 3.0)]):
        rows.append(env_case(f'envelope_{k}', factor, hr, tb, amp))
    return rows


def main():
    rows = header(__doc__)
    rows += factor_rows()
    rows += band_rows()
    rows += env_rows()

    # Found-wrong and edge points first.
    # Band-limited: R far below 1/n, the next output several blocks ahead; the position must
    # run down block by block with no output (one-shot gives the same samples).
    rows.append(bl_case('far_below_one_over_n', R=0.004, ripple=1e-3, cplx=False, amp=1.0, n=13 * 40, sizes=[13]))
    rows.append(bl_case('tiny_ratio_complex', R=0.01, ripple=1e-4, cplx=True, amp=1.0, n=17 * 12, sizes=[17, 18]))
    rows.append(bl_case('huge_amplitude', R=1.37, ripple=1e-4, cplx=False, amp=1e300, n=120, sizes=[17, 40]))
    rows.append(bl_case('tiny_amplitude', R=0.61, ripple=1e-4, cplx=True, amp=1e-300, n=120, sizes=[17, 40]))
    rows.append(bl_case('prime_ratio_long', R=97 / 89, ripple=1e-8, cplx=False, amp=1.0, n=1009, sizes=[37, 211]))
    rows.append(bl_case('large_ratio', R=61.3, ripple=1e-3, cplx=False, amp=1.0, n=26, sizes=[13]))
    for R, n1, n2 in [(0.01, 20, 20), (0.004, 13, 13), (0.05, 17, 17)]:
        proto, P, L = prototype(1e-4 if n1 >= 17 else 1e-3, 1)
        P, L, _ = tier(1e-4 if n1 >= 17 else 1e-3)
        x = np.zeros(n1 + n2)
        _, counts = bandlimited_blocks(R, P, L, [n1, n2], x, proto)
        rows.append(f'blsplit ratio_{num(R)} {num(R)} {n1} {n2} {vec(counts)}')
    rows.append(cascade_case('decim_huge_amp', True, cplx=False, amp=1e300, factor=8))
    rows.append(cascade_case('decim_tiny_amp', True, cplx=True, amp=1e-300, factor=4))
    rows.append(cascade_case('interp_huge_amp', False, cplx=True, amp=1e300, factor=8))
    x = samples(64, False, 1.0)
    x[21] = np.nan
    x[40] = np.inf
    rows.append(cascade_case('decim_nan_inf', True, cplx=False, amp=1.0, factor=4, blocks=[16, 8, 40], x_values=x))
    for F in [3.0, 1.5, 0.75, 0.3, 147 / 160, 160 / 147, 1 / 7, 7.0, 1000.5, 1 / 1000.5, 1 + 1e-9, 1 - 1e-9,
              2 ** -15 * 3, 0.5 + 1e-12]:
        rows.append(conv_case(f'F_{num(F)}', F, ripple=1e-3 if F < 1e-3 else None))
    rows.append(conv_case('finest_ripple', 1.5, ripple=1e-12))

    # A spread of ordinary points.
    for k in range(COUNT):
        rows.append(cascade_case(f'decim_{k}', True))
        rows.append(cascade_case(f'interp_{k}', False))
        rows.append(bl_case(f'bl_{k}'))
    for k in range(COUNT):
        F = float(rng.choice([log_uniform(rng, 1.0001, 50), log_uniform(rng, 1 / 50, 0.9999),
                              int(rng.choice([3, 5, 7, 11, 13])) / int(rng.choice([2, 4, 8, 16]))]))
        rows.append(conv_case(f'conv_{k}', F))
    write_rows(OUT, rows)
    print(f'wrote {len(rows)} rows to {OUT}')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Random sweep of the filter band lists: validation, overlap removal and the filters designed from them.
Rows (vectors as count then values; a band is start end gain attripple):
  check <label> FS | nB bands | result index | deleted | nK kept bands
    CheckFilter (index -7 when untouched) and DeleteOverlapingBands (bands kept) on the same list;
    random, octave and third-octave spacings.
  iir <method> <auto|fixed> <ss|zpk> <inner|edge> <both|double> FS order | nB bands (list order) | order | nF f | nF |H| | nY y
    the IIR design of the signal filter from the unsorted bands: type from band 0, edges relative to FS/2,
    Rp/Rs from the bands, order and natural frequencies from the estimate of the method (Butterworth and
    Bessel: the Butterworth estimate, its natural frequency from the stop edge) or the pass edges, the order
    limited to 1..50; scipy.signal.iirfilter/bessel (norm 'phase'); |H| from its analog form (see
    digital_response), y from its sections. Designed in state space
    (ss, the filter's default form; zpk rows would be designed on zeros and poles). |H| at every band's start,
    centre and end and y = sosfilt of the test signal x[i] = sin(0.05 i) + 0.5 cos(0.31 i + 0.2).
  fir <window> <auto|fixed> FS length | nB bands (any order) | nH taps | nF f | nF |H| | nY y
    the window-method band filter: sorted bands, the smallest deviation involved, the Kaiser length
    estimate nearest((A - 8)/(2.285 dw)) limited to 3..10000, odd for high pass and band stop, the ideal
    response times the symmetric window (Kaiser: I0(beta sqrt(1 - t^2))/I0(beta), 0 where 1 - t^2 <= 0;
    beta from the ripple; Hamming: scipy's symmetric window) times the gain; |H| by freqz, y by lfilter.
  firshort <label> FS | nB bands: the Kaiser estimate is below 4 taps and the design is refused.
Usage: bandlists_sweep.py [count per kind] [seed] [output file]
"""
import os
import sys

import numpy as np
from scipy import signal
from scipy.special import i0

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from iir_order_formulas import analog_prototype, raw_order  # noqa: E402
from reference_rows import edge_near_ends, log_uniform as draw_log_uniform, header, num, sweep_arguments, vec, write_rows  # noqa: E402

COUNT, rng, OUT = sweep_arguments(12, 'filters/bandlists_sweep.txt')
NX = 96
X = np.sin(0.05 * np.arange(NX)) + 0.5 * np.cos(0.31 * np.arange(NX) + 0.2)
FER = ('ferNone', 'ferNeedTwoBands', 'ferConsecutiveStopBands', 'ferInvalidBand', 'ferOverlappingBands',
       'ferRangeError', 'ferGainRipple')


def log_uniform(lo, hi):
    return draw_log_uniform(rng, lo, hi)


def bands_vec(bands):
    return vec([v for b in bands for v in b])


# ------------------------------------------------------------------------------------
# Validation and overlap removal, transcribed from their rules


def check_bands(bands, fs):
    n = len(bands)
    stop = [b[2] == 0 for b in bands]
    for i in range(n - 2, -1, -1):
        if stop[i] and stop[i + 1]:
            return 2, i
    for i in range(n - 1, -1, -1):
        if bands[i][1] <= bands[i][0]:
            return 3, i
    pending, index = 0, -7
    for i in range(n - 2, -1, -1):
        if bands[i + 1][0] <= bands[i][1]:
            pending, index = 4, i + 1
            break
    for i in range(n):
        b = bands[i]
        if (stop[i] and b[3] <= 1) or (b[2] >= 1 and b[3] > 1):
            return 6, i
    for i in range(n - 1):
        if bands[i][1] < 0:
            return 5, i
    for i in range(n):
        if bands[i][0] > fs / 2:
            return 5, i
    return pending, index


def delete_overlaps(bands):
    b = sorted(bands, key=lambda x: x[0])
    deleted = False
    for i in range(len(b) - 2, -1, -1):
        if i + 1 < len(b) and b[i + 1][0] <= b[i][1]:
            del b[i + 1]
            deleted = True
    return deleted, b


def random_band(fs, start):
    width = fs / 2 * log_uniform(1e-6, 0.6)
    end = start + width if rng.uniform() > 0.1 else start - width * rng.uniform()
    stop = rng.uniform() < 0.4
    gain = 0.0 if stop else float(rng.choice([1.0, 0.5, log_uniform(1e-3, 1e3)]))
    if rng.uniform() < 0.85:  # mostly what the check accepts
        att = log_uniform(1.0001, 200) if stop else (log_uniform(1e-3, 1) if gain >= 1 else log_uniform(1e-3, 20))
    else:
        att = float(rng.choice([0.5, 1.0, 3.0, log_uniform(1e-3, 200)]))
    return [start, end, gain, att]


def check_case(label):
    fs = log_uniform(1e-3, 1e7)
    n = int(rng.choice([1, 2, 3, 4, 8, 20]))
    starts = []
    for _ in range(n):
        r = rng.uniform()
        if r < 0.1 or not starts:
            starts.append(fs / 2 * log_uniform(1e-8, 1.2))
        elif r < 0.2:
            starts.append(-fs / 2 * log_uniform(1e-8, 0.5))
        else:
            starts.append(starts[-1] + fs / 2 * log_uniform(1e-6, 0.3))
    bands = [random_band(fs, s) for s in starts]
    if rng.uniform() < 0.3:
        # Octave or third-octave bands: each ends where the next starts (touching), or a little
        # inside it.
        step = 2.0 ** (1 / float(rng.choice([1, 3])))
        f0 = fs / 2 * log_uniform(1e-6, 0.5) / step ** n
        gap = float(rng.choice([1.0, 1.0, 0.999]))
        for i, b in enumerate(bands):
            b[0], b[1] = f0 * step ** i, f0 * step ** (i + 1) * gap
    # Touching bands, and an exact copy of a band (equal starts whose order cannot matter).
    for i in range(1, n):
        if rng.uniform() < 0.2:
            bands[i][0] = bands[i - 1][1]
    if n > 1 and rng.uniform() < 0.1:
        bands[-1] = list(bands[0])
    if len({b[0] for b in bands}) + sum(1 for i in range(n) for j in range(i) if bands[i] == bands[j]) != n:
        return None
    perm = rng.permutation(n)
    listed = [bands[i] for i in perm]
    result, index = check_bands(sorted(listed, key=lambda x: x[0]), fs)
    deleted, kept = delete_overlaps(listed)
    return (f'check {label} {num(fs)} {bands_vec(listed)} {result} {index} {int(deleted)} '
            f'{bands_vec(kept)}')


# ------------------------------------------------------------------------------------
# IIR designs


def edge_fraction():
    """A band edge as a fraction of FS/2: anywhere, near 0 or near Nyquist."""
    return edge_near_ends(rng, 1e-4, 0.05, 0.3, (0.02, 0.98))


def butter_natural(bt, e, rp, rs, order):
    """The Butterworth natural frequencies of the estimate (prewarped edges e in ascending order)."""
    w = np.tan(np.pi * np.array(e) / 2)
    gs = 10 ** (0.1 * abs(rs)) - 1
    if bt == 'lowpass':
        wp, ws = w
        wa = ws / wp
    elif bt == 'highpass':
        ws, wp = w
        wa = wp / ws
    else:
        s1, p1, p2, s2 = w
        wa = min(abs((s1 ** 2 - p1 * p2) / (s1 * (p1 - p2))), abs((s2 ** 2 - p1 * p2) / (s2 * (p1 - p2))))
    w0 = wa / gs ** (1 / (2 * order))
    if bt == 'lowpass':
        nat = [w0 * wp]
    elif bt == 'highpass':
        nat = [wp / w0]
    else:
        d = p2 - p1
        nat = sorted(abs(s * w0 * d / 2 + np.sqrt(w0 ** 2 / 4 * d ** 2 + p1 * p2)) for s in (-1, 1))
    return list(2 / np.pi * np.arctan(nat))


def digital_response(fam, order, wn, rp, rs, bt, w):
    """|H(e^jw)| of the digital design: the analog prototype (scipy's buttap, cheb1ap, cheb2ap, ellipap,
    besselap 'phase') evaluated at the band transform of Omega = 4 tan(w/2) and the prewarped edges
    (the bilinear transform at fs = 2 maps the one onto the other exactly). Evaluated this way no
    pole of the band transform is formed: scipy's own band transforms lose digits in the small root
    of a very wide band stop or band pass, its digital poles near z = 1 or -1 in 1 - p."""
    z, p, k = analog_prototype(fam, order, rp, rs)
    z, p = np.atleast_1d(z), np.atleast_1d(p)
    e = 4 * np.tan(np.pi * np.atleast_1d(np.asarray(wn, float)) / 2)
    wo = np.sqrt(np.prod(e)) if len(e) == 2 else e[0]
    bw = e[1] - e[0] if len(e) == 2 else 0.0
    out = []
    for x in w:
        s = 1j * 4 * np.tan(x / 2) if x < np.pi else np.inf
        if s == 0 or s == np.inf:
            zero = s == 0
            u = {'lowpass': 0j if zero else None, 'highpass': None if zero else 0j, 'bandpass': None,
                 'bandstop': 0j}[bt]
        else:
            u = (s / wo if bt == 'lowpass' else wo / s if bt == 'highpass' else
                 (s * s + wo * wo) / (bw * s) if bt == 'bandpass' else bw * s / (s * s + wo * wo))
        if u is None:  # the prototype at infinity
            out.append(abs(k) if len(z) == len(p) else 0.0)
            continue
        h = complex(k)
        for i in range(len(p)):
            h *= (u - z[i]) / (u - p[i]) if i < len(z) else 1 / (u - p[i])
        out.append(abs(h))
    return np.array(out)


def iir_case(method):
    fs = log_uniform(1e-3, 1e6)
    three = rng.uniform() < 0.5
    k = 4 if three else 2
    for _ in range(100):
        e = sorted(edge_fraction() for _ in range(k))
        if min(np.diff(e)) > 1e-3 and min(np.diff(e) / np.array(e[1:])) > 0.02:
            break
    else:
        return None
    half = fs / 2
    first_stop = rng.uniform() < 0.5
    rp = log_uniform(0.01, 3)
    rs = rp + log_uniform(10, 100)
    if three:
        bt = 'bandpass' if first_stop else 'bandstop'
        outer = [rs, rs * rng.uniform(0.5, 1)] if first_stop else [rp, rp * rng.uniform(0.5, 1)]
        rng.shuffle(outer)
        inner = rp if first_stop else rs
        gain = float(rng.choice([1.0, log_uniform(0.01, 100)]))
        g = [0.0, gain, 0.0] if first_stop else [gain, 0.0, gain]
        starts = [0.0, e[1], e[3]]
        ends = [e[0], e[2], 1.0]
        atts = [outer[0], inner, outer[1]]
        rp_used = inner if first_stop else max(outer)
        rs_used = max(outer) if first_stop else inner
    else:
        bt = 'highpass' if first_stop else 'lowpass'
        gain = float(rng.choice([1.0, log_uniform(0.01, 100)]))
        g = [0.0, gain] if first_stop else [gain, 0.0]
        starts = [0.0, e[1]]
        ends = [e[0], 1.0]
        atts = [rs, rp] if first_stop else [rp, rs]
        rp_used, rs_used = rp, rs
    # The outer ends of the list need not be 0 and Nyquist.
    if rng.uniform() < 0.3:
        starts[0] = e[0] * rng.uniform(0, 1)
    if rng.uniform() < 0.3:
        ends[-1] = e[-1] + (1 - e[-1]) * rng.uniform(0, 1)
    bands = [[starts[i] * half, ends[i] * half, g[i], atts[i]] for i in range(len(g))]
    edges = [bands[0][1] / half, bands[1][0] / half] + ([bands[1][1] / half, bands[2][0] / half] if three else [])
    auto = rng.uniform() < 0.7 and not (bt == 'bandstop')
    fam = {'fimButter': 'butter', 'fimChebyshevI': 'cheby1', 'fimChebyshevII': 'cheby2', 'fimElliptic': 'ellip',
           'fimBessel': 'bessel'}[method]
    if auto:
        raw = raw_order('butter' if fam == 'bessel' else fam, bt, edges, rp_used, rs_used, False)
        if raw is None or not np.isfinite(raw) or raw - np.floor(raw) < 1e-6 or np.ceil(raw) - raw < 1e-6:
            return None
        order = int(np.ceil(raw))
        if order < 1:
            return None
        if fam in ('butter', 'bessel'):
            wn = butter_natural(bt, edges, rp_used, rs_used, order)
        else:
            wp = {'lowpass': edges[0], 'highpass': edges[1], 'bandpass': edges[1:3]}[bt]
            ws = {'lowpass': edges[1], 'highpass': edges[0], 'bandpass': edges[0:4:3]}[bt]
            fn = {'cheby1': signal.cheb1ord, 'cheby2': signal.cheb2ord, 'ellip': signal.ellipord}[fam]
            n2, wn = fn(wp, ws, rp_used, rs_used)
            if n2 != order:
                return None
            wn = list(np.atleast_1d(wn))
        order_in = 4
    else:
        order = int(rng.choice([1, 2, 3, 5, 8, 13, int(rng.integers(1, 60))]))
        order_in = order
        wn = {'lowpass': [edges[0]], 'highpass': [edges[1]], 'bandpass': edges[1:3],
              'bandstop': edges[0:4:3]}[bt]
    used = min(max(order, 1), 50)
    if fam in ('ellip', 'cheby1') and used > 12:
        return None  # poles too close to the unit circle for a digit-level comparison
    if fam == 'bessel' and used > 25:
        return None
    if max(wn) >= 1 or min(wn) <= 0:
        return None
    w = wn[0] if len(wn) == 1 else wn
    if fam == 'bessel':
        sos = signal.bessel(used, w, bt, output='sos', norm='phase')
    else:
        sos = signal.iirfilter(used, w, rp=rp_used, rs=rs_used, btype=bt, ftype=fam, output='sos')
    f = sorted({x for b in bands for x in (b[0], (b[0] + b[1]) / 2, b[1])})
    h = digital_response(fam, used, w, rp_used, rs_used, bt, np.pi * np.array(f) / half)
    y = signal.sosfilt(sos, X)
    mode = 'auto' if auto else 'fixed'
    # Near the ends ('edge') scipy's designs and ours part by up to about 1e-5.
    near = min(min(x, 1 - x) for x in edges)
    cond = 'edge' if near < 0.1 else 'inner'
    form = 'ss'
    # The single build designs in float: its digits are lost on high orders and near the ends.
    single = 'both' if used <= 6 and cond == 'inner' else 'double'
    return (f'iir {method} {mode} {form} {cond} {single} {num(fs)} {order_in} {bands_vec(bands)} {used} {vec(f)} {vec(np.abs(h))} '
            f'{vec(y)}')


# ------------------------------------------------------------------------------------
# Window-method FIR designs


def kaiser_beta(ripple):
    a = -20 * np.log10(ripple)
    if a > 50:
        return 0.1102 * (a - 8.7)
    if a >= 21:
        return 0.5842 * (a - 21) ** 0.4 + 0.07886 * (a - 21)
    return 0.0


def kaiser_window(n, beta):
    c = (n - 1) / 2
    t = (np.arange(n) - c) * (1 / c)  # as the window routine forms it: the ends may round inside
    g = 1 - t * t
    w = np.where(g > 0, i0(beta * np.sqrt(np.maximum(g, 0))) / i0(beta), 0.0)
    for j in (0, n - 1):
        if w[j] < 2.220446049250313e-20:
            w[j] = 0.0
    return w


def ideal(n, kind, p, r):
    x = np.arange(n) - (n - 1) / 2
    with np.errstate(divide='ignore', invalid='ignore'):
        lp = np.where(x == 0, p, np.sin(np.pi * p * x) / (np.pi * x))
        lr = np.where(x == 0, r, np.sin(np.pi * r * x) / (np.pi * x))
    delta = np.where(x == 0, 1.0, 0.0)
    return {'lowpass': lp, 'highpass': delta - lp, 'bandpass': lr - lp, 'bandstop': delta - lr + lp}[kind]


def nearest(x):
    return int(np.floor(x + 0.5))


def kaiser_length(a, b, ripple, fs):
    dw = np.pi * abs(b - a) / (fs / 2)
    return nearest((-20 * np.log10(ripple) - 8) / (2.285 * dw))


def deviation(b):
    s = 10 ** (-b[3] / 20)
    return s if b[2] == 0 else (1 - s) / 2


def fir_case(window):
    fs = log_uniform(1e-3, 1e6)
    three = rng.uniform() < 0.5
    k = 4 if three else 2
    half = fs / 2
    for _ in range(100):
        e = sorted(edge_fraction() for _ in range(k))
        if min(np.diff(e)) > 0.004:
            break
    else:
        return None
    first_stop = rng.uniform() < 0.5
    g = ([0.0, 1.0, 0.0] if first_stop else [1.0, 0.0, 1.0]) if three else ([0.0, 1.0] if first_stop else [1.0, 0.0])
    gain = float(rng.choice([1.0, log_uniform(0.01, 100)]))
    g = [gain if x else 0.0 for x in g]
    atts = [log_uniform(20, 90) if x == 0 else log_uniform(0.01, 1) for x in g]
    starts = [0.0] + list(e[1::2])
    ends = list(e[0::2]) + [1.0]
    bands = [[starts[i] * half, ends[i] * half, g[i], atts[i]] for i in range(len(g))]
    # Sorted by the design; listed in any order.
    kind = ('bandpass' if first_stop else 'bandstop') if three else ('highpass' if first_stop else 'lowpass')
    ripple = min(deviation(b) for b in bands)
    w = [bands[0][1], bands[1][0]] + ([bands[1][1], bands[2][0]] if three else [])
    auto = window == 'wtKaiser' and rng.uniform() < 0.8
    if auto:
        n = kaiser_length(w[0], w[1], ripple, fs)
        if three:
            n = max(n, kaiser_length(w[2], w[3], ripple, fs))
        length_in = 1
    else:
        n = int(rng.choice([4, 5, 6, 7, 16, 33, int(rng.integers(4, 300))]))
        length_in = n
    n = min(max(n, 3), 10000)
    perm = rng.permutation(len(bands))
    listed = [bands[i] for i in perm]
    if n < 4:
        return f'firshort {window} {num(fs)} {bands_vec(listed)}'
    if n > 600:
        return None
    if kind in ('highpass', 'bandstop') and n % 2 == 0:
        n += 1
    p = (w[0] + w[1]) / (2 * half)
    r = (w[2] + w[3]) / (2 * half) if three else 0.0
    h = ideal(n, kind, p, r)
    if window == 'wtKaiser':
        h = h * kaiser_window(n, kaiser_beta(ripple))
    else:
        h = h * signal.windows.hamming(n, sym=True)
    h = h * gain
    f = sorted({x for b in bands for x in (b[0], (b[0] + b[1]) / 2, b[1])})
    _, hf = signal.freqz(h, worN=np.pi * np.array(f) / half)
    y = signal.lfilter(h, [1.0], X)
    mode = 'auto' if auto else 'fixed'
    return (f'fir {window} {mode} {num(fs)} {length_in} {bands_vec(listed)} {vec(h)} {vec(f)} {vec(np.abs(hf))} '
            f'{vec(y)}')


def kept_beyond_count(row):
    """Rows drawn beyond the count that the table keeps: a Chebyshev II band stop or band pass of
    order 1 with an edge near 0 or Nyquist (where scipy's own band transform and digital poles are
    off by up to 1 %), a window design refused for its length, Kaiser designs whose window ends
    round inside (non-zero end taps)."""
    w = row.split()
    if w[0] == 'iir' and w[1] == 'fimChebyshevII' and w[4] == 'edge':
        v = w[6:]
        nb = int(v[2])
        return nb == 12 and v[3 + nb] == '1'
    if w[0] == 'fir' and w[1] == 'wtKaiser':
        v = w[3:]
        nb = int(v[2])
        return float(v[4 + nb]) != 0
    return w[0] == 'firshort'


def main():
    rows = header(__doc__)
    kinds = [('check', lambda i: check_case(f'c{i}'))]
    for m in ('fimButter', 'fimChebyshevI', 'fimChebyshevII', 'fimElliptic', 'fimBessel'):
        kinds.append((m, lambda i, m=m: iir_case(m)))
    for wdw in ('wtKaiser', 'wtHamming'):
        kinds.append((wdw, lambda i, wdw=wdw: fir_case(wdw)))
    # The table: COUNT rows of each kind and up to 4 more of the kept cases among 12 x COUNT draws.
    for name, make in kinds:
        made, extra, tries = 0, 0, 0
        count = 4 * COUNT if name == 'check' else COUNT  # small rows
        while made < 12 * count and tries < 1000 * count:
            tries += 1
            row = make(made)
            if row is None:
                continue
            made += 1
            if made <= count:
                rows.append(row)
            elif extra < 4 and kept_beyond_count(row):
                rows.append(row)
                extra += 1
    write_rows(OUT, rows)


if __name__ == '__main__':
    main()

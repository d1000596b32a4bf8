#!/usr/bin/python3
"""Random sweep of the IIR designs, the order estimates and the windows against scipy.signal.

Draws parameters over the whole accepted range (orders 1-50, cut-offs near 0 and near
Nyquist, narrow and wide bands, tiny to large ripples and attenuations, lengths 1 and 2)
and writes the cases with scipy's answers. Rows (vectors as count then values):
  iir   <family> <btype> <analog> <path> N rp rs | nW W | nF f | nM |H| | k   (path 1 analog zpk, 2 discrete)
  order <family> <btype> <analog> rp rs | nE edges | N raw | nW Wn        (nW 0: Wn not compared)
  win   <type> <mode> n param | n w
Bessel designs use the phase normalisation; elliptic designs are drawn where scipy's
prototype meets its own ripple and attenuation. Order estimates whose raw value lies near an
integer are left out; so are bandstop estimates whose order changes within scipy's edge
search tolerance, or whose edges lie below 0.01 (where that absolute tolerance is coarse).
An elliptic estimate whose 1 - k1² rounds to 1 expects "Order = Inf" (order 0 in its row).
Hann, Hamming, Bartlett and Blackman leave ranges too short for them
unchanged (ones); the Kaiser end samples are 0 where 1 - t² rounds to 0 or below (but
in a window of two samples).
Usage: design_sweep.py [count per kind] [seed] [output file]
"""
import os
import sys
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from iir_order_formulas import ellip_meets_its_specification, raw_order  # noqa: E402
from reference_rows import draw_cases, header, num, vec, write_rows  # noqa: E402

COUNT = int(sys.argv[1]) if len(sys.argv) > 1 else 60
SEED = int(sys.argv[2]) if len(sys.argv) > 2 else 20261214
OUT = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design', 'design_sweep.txt')
rng = np.random.default_rng(SEED)
FAMILIES = ('butter', 'cheby1', 'cheby2', 'ellip', 'bessel')
BTYPES = ('lowpass', 'highpass', 'bandpass', 'bandstop')


def log_uniform(lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def frequency():
    """A normalised frequency, often close to 0 or to Nyquist."""
    r = rng.uniform()
    if r < 0.25:
        return round(log_uniform(1e-3, 0.05), 5)
    if r < 0.5:
        return round(1 - log_uniform(1e-3, 0.05), 5)
    return round(float(rng.uniform(0.05, 0.95)), 4)


def iir_case():
    fam = FAMILIES[rng.integers(len(FAMILIES))]
    bt = BTYPES[rng.integers(4)]
    analog = int(rng.uniform() < 0.2)
    band = bt in ('bandpass', 'bandstop')
    top = 50 if rng.uniform() < 0.3 else 12
    N = int(rng.integers(1, top + 1))
    if band and N > 25:
        N //= 2
    rp = round(log_uniform(0.01, 6), 3) if fam in ('cheby1', 'ellip') else 0.0
    rs = round(rp + log_uniform(10, 120), 1) if fam in ('cheby2', 'ellip') else 0.0
    if fam == 'ellip' and not ellip_meets_its_specification(N, rp, rs):
        return None
    if analog:
        w = sorted(round(log_uniform(1e-2, 1e3), 4) for _ in range(2 if band else 1))
        if band and w[1] / w[0] < 1.01:
            return None
    else:
        w = sorted(frequency() for _ in range(2 if band else 1))
        if band and w[1] - w[0] < 1e-3:
            return None
    return iir_rows(fam, bt, analog, N, rp, rs, w)


def iir_rows(fam, bt, analog, N, rp, rs, w):
    if fam == 'bessel':
        z, p, k = signal.bessel(N, w, bt, analog=bool(analog), output='zpk', norm='phase')
    else:
        z, p, k = signal.iirfilter(N, w, rp=rp or None, rs=rs or None, btype=bt, analog=bool(analog),
                                   ftype=fam, output='zpk')
    if analog:
        f = sorted(set([x * s for x in w for s in (0.3, 0.9, 1.0, 1.1, 3.0)]))
        x = 1j * np.array(f)
    else:
        f = sorted(set([min(0.999, max(1e-4, x * s)) for x in w for s in (0.5, 0.95, 1.0, 1.05)] + [0.0005, 0.5, 0.9995]))
        x = np.exp(1j * np.pi * np.array(f))
    h = np.abs(k * np.prod(x[:, None] - z[None, :], axis=1) / np.prod(x[:, None] - p[None, :], axis=1))
    rows = []
    for path in ((1,) if analog else (1, 2)):
        rows.append(f'iir {fam} {bt} {analog} {path} {N} {num(rp)} {num(rs)} {vec(w)} {vec(f)} {vec(h)} {num(k)}')
    return rows


def order_case():
    fam = ('butter', 'cheby1', 'cheby2', 'ellip')[rng.integers(4)]
    bt = BTYPES[rng.integers(4)]
    analog = int(rng.uniform() < 0.2)
    rp = round(log_uniform(0.01, 6), 3)
    rs = round(rp + log_uniform(3, 150), 1)
    if analog:
        base = log_uniform(1e-2, 1e3)
        pts = [round(base * x, 6) for x in np.cumprod(1 + np.array([0] + [log_uniform(1e-2, 3) for _ in range(3)]))]
    else:
        pts = sorted(frequency() for _ in range(4))
    if min(np.diff(pts)) < 1e-3 * max(pts):
        return None
    if bt in ('lowpass', 'highpass'):
        i = rng.integers(3)
        edges = pts[i:i + 2]
        wp, ws = (edges[0], edges[1]) if bt == 'lowpass' else (edges[1], edges[0])
    elif bt == 'bandpass':
        edges, wp, ws = pts, [pts[1], pts[2]], [pts[0], pts[3]]
    else:
        edges, wp, ws = pts, [pts[0], pts[3]], [pts[1], pts[2]]
    fn = {'butter': signal.buttord, 'cheby1': signal.cheb1ord, 'cheby2': signal.cheb2ord, 'ellip': signal.ellipord}[fam]
    N, wn = fn(wp, ws, rp, rs, analog=bool(analog))
    if fam == 'ellip' and 1 - (10 ** (0.1 * rp) - 1) / (10 ** (0.1 * rs) - 1) == 1:
        return [f'order {fam} {bt} {analog} {num(rp)} {num(rs)} {vec(edges)} 0 0.0 0']
    if bt == 'bandstop' and not analog and min(pts) < 0.01:
        return None
    if bt == 'bandstop':
        N2, _ = fn([wp[0] + 1e-4 * wp[0], wp[1] - 1e-4 * wp[1]], ws, rp, rs, analog=bool(analog))
        N3, _ = fn([wp[0] - 1e-4 * wp[0], wp[1] + 1e-4 * wp[1]], ws, rp, rs, analog=bool(analog))
        if N2 != N or N3 != N:
            return None
        raw = N
    else:
        raw = raw_order(fam, bt, edges, rp, rs, analog)
        if not np.isfinite(raw) or abs(raw - round(raw)) < 1e-6 * max(1, raw):
            return None
    # The Butterworth natural frequencies follow the stop edge here, scipy's the pass edge;
    # bandstop edges come from a search with scipy's looser tolerance.
    wn = [] if fam == 'butter' or bt == 'bandstop' else np.atleast_1d(wn)
    return [f'order {fam} {bt} {analog} {num(rp)} {num(rs)} {vec(edges)} {N} {num(raw)} {vec(wn)}']


def kaiser_as_built(n, beta):
    """scipy's Kaiser window with the end samples the routine gives: 0 where 1 - t² comes
    out at or below 0 (t through 1/c) except in a window of two samples, whose ends keep
    their value, and 0 below the floor."""
    w = signal.windows.kaiser(n, beta, sym=True)
    if n > 1:
        c = (n - 1) / 2
        for i in (0, n - 1):
            t = (i - c) * (1 / c)
            if (1 - t * t <= 0 and n > 2) or w[i] < 2.220446049250313e-20:
                w[i] = 0
    return w


def window_case():
    kind = ('hann', 'hamming', 'blackman', 'bartlett', 'kaiser', 'flattop')[rng.integers(6)]
    r = rng.uniform()
    n = int(rng.integers(1, 5)) if r < 0.3 else int(rng.integers(5, 40)) if r < 0.7 else int(rng.integers(40, 400))
    periodic = int(rng.uniform() < 0.5) if kind in ('hann', 'hamming', 'blackman', 'flattop') else 0
    param = 0.0
    if kind == 'kaiser':
        param = round(log_uniform(1e-3, 60), 4) if rng.uniform() < 0.9 else 0.0
        w = kaiser_as_built(n, param)
    elif kind == 'blackman':
        param = -0.16
        w = signal.windows.blackman(n, sym=not periodic)
    elif kind == 'flattop':
        return None
    else:
        w = signal.get_window(kind, n, fftbins=bool(periodic)) if n > 1 else np.ones(n)
    short = {'hann': 2, 'hamming': 2, 'blackman': 3, 'bartlett': 2}.get(kind, 0)
    if n <= short:
        w = np.ones(n)
    return [f'win {kind} {periodic} {n} {num(param)} {vec(w)}']


rows = header(__doc__)
# Cases that once failed: elliptic orders whose modulus lies within 1e-5 to 1e-11 of 1
# (the search could not place it), high orders near Nyquist whose analog gain exceeds the
# float range on the way to the digital filter, and the Kaiser and Bartlett end samples.
rows += iir_rows('ellip', 'lowpass', 0, 19, 3.46, 22.7, [0.3])
rows += iir_rows('ellip', 'highpass', 0, 30, 1.0, 40.0, [0.1])
rows += iir_rows('ellip', 'highpass', 0, 12, 0.01, 18.5, [0.00184])
rows += iir_rows('ellip', 'bandstop', 0, 12, 3.013, 13.4, [0.2, 0.45])
rows += iir_rows('ellip', 'lowpass', 1, 19, 3.46, 22.7, [2.5])
rows += iir_rows('butter', 'lowpass', 0, 47, 0, 0, [0.98])
rows += iir_rows('cheby1', 'bandpass', 0, 20, 0.5, 0, [0.97, 0.995])
rows += iir_rows('bessel', 'lowpass', 0, 24, 0, 0, [0.9981])
for n, beta in ((2, 0.001), (7, 0.5), (16, 60.0), (31, 1e-3)):
    w = kaiser_as_built(n, beta)
    rows.append(f'win kaiser 0 {n} {num(beta)} {vec(w)}')
rows.append(f'win bartlett 0 2 0.0 {vec(np.ones(2))}')
rows.append(f'win bartlett 0 3 0.0 {vec(signal.windows.bartlett(3))}')
rows.append(f'order ellip bandstop 0 0.018 148.6 {vec([0.00268, 0.4224, 0.5413, 0.8692])} 0 0.0 0')
for make in (iir_case, order_case, window_case):
    rows += draw_cases(make, COUNT)
write_rows(OUT, rows)
print(OUT, len(rows), 'rows')

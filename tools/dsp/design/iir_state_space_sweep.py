#!/usr/bin/python3
"""Random sweep of the IIR designs in the state-space form against the exact responses.

Draws the five families, four band types, digital and analog designs, orders 1-50,
edges log-uniform over the whole range (digital within 1e-5 of 0 and of Nyquist, analog
1e-6..1e6 rad/s), ripples 0.01-6 dB and attenuations 10-120 dB above them. The expected
response is scipy's analog prototype (Bessel with the phase normalisation) evaluated at
the band transform of W = 4·tan(πf/2) (W = f for analog designs): exact, without the
rounding of a digital design. Frequencies are kept where the response lies within 60 dB
of its largest value and above three times the stop-band level 10^(-rs/20) (pass band and
transition; the nulls of the stop band are left out). Rows:
  ss <family> <btype> <analog> N rp rs | nW W | nF f | nM |H|
Elliptic designs are drawn where scipy's prototype meets its own ripple and attenuation.
Usage: iir_state_space_sweep.py [count] [seed] [output file]
"""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from iir_order_formulas import analog_prototype, ellip_meets_its_specification  # noqa: E402
from reference_rows import draw_cases, edge_near_ends, log_uniform as draw_log_uniform, header, num, sweep_arguments, vec, write_rows  # noqa: E402

COUNT, rng, OUT = sweep_arguments(300, 'design/iir_state_space_sweep.txt')
FAMILIES = ('butter', 'cheby1', 'cheby2', 'ellip', 'bessel')
BTYPES = ('lowpass', 'highpass', 'bandpass', 'bandstop')


def log_uniform(lo, hi):
    return draw_log_uniform(rng, lo, hi)


def frequency():
    return edge_near_ends(rng, 1e-5, 0.1, 0.3, (0.1, 0.9))


def response(fam, bt, analog, N, rp, rs, w, f):
    z, p, k = analog_prototype(fam, N, rp, rs)
    W = np.array(f, dtype=float) if analog else 4 * np.tan(np.pi * np.array(f) / 2)
    e = np.array(w) if analog else 4 * np.tan(np.pi * np.array(w) / 2)
    S = 1j * W
    if bt == 'lowpass':
        s = S / e[0]
    elif bt == 'highpass':
        s = e[0] / S
    else:
        wo2, bw = e[0] * e[1], e[1] - e[0]
        s = (S * S + wo2) / (S * bw) if bt == 'bandpass' else S * bw / (S * S + wo2)
    s = np.atleast_1d(s)
    with np.errstate(divide='ignore'):
        log_h = np.log(abs(k)) + np.sum(np.log(np.abs(s[:, None] - np.atleast_1d(z)[None, :])), axis=1) \
            - np.sum(np.log(np.abs(s[:, None] - np.atleast_1d(p)[None, :])), axis=1)
    return np.exp(log_h)


def grid(analog, w):
    """Candidates around the edges (relative steps 1e-6..1) and across the range."""
    steps = np.concatenate([-np.geomspace(1e-6, 0.9, 40), [0], np.geomspace(1e-6, 3, 40)])
    if analog:
        c = [x * (1 + steps) for x in w] + [np.geomspace(min(w) * 1e-3, max(w) * 1e3, 80)]
        c = np.concatenate(c)
        return np.unique(c[c > 0])
    c = [x * (1 + steps) for x in w] + [1 - (1 - x) * (1 + steps) for x in w]
    c += [np.geomspace(1e-7, 0.5, 60), 1 - np.geomspace(1e-7, 0.5, 60), np.linspace(0.01, 0.99, 50)]
    c = np.concatenate(c)
    return np.unique(c[(c > 0) & (c < 1)])


def rows_of(fam, bt, analog, N, rp, rs, w):
    f = grid(analog, w)
    h = response(fam, bt, analog, N, rp, rs, w, f)
    floor = max(1e-3, 3 * 10 ** (-rs / 20) if rs else 0) * np.nanmax(h)
    keep = np.flatnonzero(np.isfinite(h) & (h >= floor))
    edges = [int(np.argmin(np.abs(f[keep] - x))) for x in w]
    pick = sorted(set(rng.choice(len(keep), min(len(keep), 10), replace=False).tolist() + edges))
    f, h = f[keep[pick]], h[keep[pick]]
    return [f'ss {fam} {bt} {analog} {N} {num(rp)} {num(rs)} {vec(w)} {vec(f)} {vec(h)}']


def case():
    fam = FAMILIES[rng.integers(len(FAMILIES))]
    bt = BTYPES[rng.integers(4)]
    analog = int(rng.uniform() < 0.3)
    band = bt in ('bandpass', 'bandstop')
    N = int(rng.integers(1, 51)) if rng.uniform() < 0.5 else int(rng.integers(1, 9))
    rp = log_uniform(0.01, 6) if fam in ('cheby1', 'ellip') else 0.0
    rs = rp + log_uniform(10, 120) if fam in ('cheby2', 'ellip') else 0.0
    if fam == 'ellip' and not ellip_meets_its_specification(N, rp, rs):
        return None
    if analog:
        w = sorted(log_uniform(1e-6, 1e6) for _ in range(2 if band else 1))
        if band and w[1] / w[0] < 1.001:
            return None
    else:
        w = sorted(frequency() for _ in range(2 if band else 1))
        if band and (w[1] - w[0]) < 1e-4 * min(w[0], 1 - w[1]) + 1e-7:
            return None
    return rows_of(fam, bt, analog, N, rp, rs, w)


rows = header(__doc__)
# Cases that once failed: the band list sweep's pass band near Nyquist of order 50 and
# the high passes of order 8 within 3e-4 of Nyquist.
rows += rows_of('butter', 'bandpass', 0, 50, 0.0, 0.0, [2288.59 / 3264.577192045451, 2588.87 / 3264.577192045451])
rows += rows_of('butter', 'highpass', 0, 8, 0.0, 0.0, [1 - 3e-4])
rows += rows_of('cheby1', 'highpass', 0, 8, 1.0, 0.0, [1 - 3e-4])
# Analog Chebyshev II and elliptic designs far from 1 rad/s, whose system zeros kept only a few
# digits (0.004 dB at order 4 and 2.3e5 rad/s).
rows += rows_of('cheby2', 'highpass', 1, 4, 0.0, 98.3, [225169.647])
rows += rows_of('cheby2', 'highpass', 1, 23, 0.0, 111.1, [703745.37])
rows += rows_of('ellip', 'bandstop', 1, 7, 0.5, 60.0, [3e5, 9e5])
rows += rows_of('cheby2', 'lowpass', 1, 9, 0.0, 40.0, [3e-6])
# Narrow digital bands near 0 of high orders: the products over the poles near the band
# centre left the double range (Chebyshev I was off by 337 dB).
rows += rows_of('butter', 'bandpass', 0, 45, 0.0, 0.0, [1.5447347196100466e-05, 0.00010663277696969106])
rows += rows_of('cheby1', 'bandpass', 0, 43, 0.010825038687935228, 0.0, [1.5447347196100466e-05, 0.00010663277696969106])
rows += draw_cases(case, COUNT)
write_rows(OUT, rows)
print(OUT, len(rows), 'rows')

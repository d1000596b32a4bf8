#!/usr/bin/python3
"""Reference table of the signal filter stage, from python struct and scipy.signal.

Writes tests/data/dsp/filters/dsp_signal_filter.txt. Rows (a vector is its count then its values):
  bandstream <case> | bytes                      the band-list stream, '<5d?' per record
  firwin <case> FS | bands | h                   firwin(N, transition middles, kaiser, scale=False) x gain
  firtyped <case> FS N auto beta | bands | h     window-method Hilbert or differentiator: the ideal
                                                 response of the kind x scipy's kaiser(N, beta) x gain
  remez <case> FS N density | bands | h          remez(N, edges, gains, weight=max(dev)/dev)
  iir <case> FS order | bands | w | |H(w)|       sosfreqz of iirfilter (or the *ord estimate)
  savgol N order | taps                          savgol_coeffs(N, order)
  lfilter <case> | y                             lfilter(h of firwin <case>, 1, x), x as below
  lfilterc <case> | y re im                      the same for the complex signal x + j*x2
  sosfilt <case> | y                             sosfilt(sos of iir <case>, x)
  sosfiltc <case> | y re im                      the same for the complex signal
  upfirdn <case> up down | y                     upfirdn(h of firwin <case>, x, up, down)
bands: 5 values per band (BandStart BandEnd Gain AttRipple Checked).
x[n] = sin(0.05 n) + 0.5 cos(0.31 n + 0.2), x2[n] = cos(0.11 n) - 0.25 sin(0.7 n); the first 300 outputs
(450 for upfirdn) are kept.
"""
import sys
import os
import struct
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'filters', 'dsp_signal_filter.txt')

N_X = 1406
N_REF = 300  # outputs kept in the table (the filters are causal)
n = np.arange(N_X)
x = np.sin(0.05 * n) + 0.5 * np.cos(0.31 * n + 0.2)
x2 = np.cos(0.11 * n) - 0.25 * np.sin(0.7 * n)


def band_vec(bands):
    return vec([v for b in bands for v in (b[0], b[1], b[2], b[3], b[4] if len(b) > 4 else 0)])


def stream(bands):
    out = struct.pack('<5d?', float(len(bands)), 0, 0, 0, 0, False)
    for b in bands:
        out += struct.pack('<5d?', b[0], b[1], b[2], b[3], b[5] if len(b) > 5 else 0, bool(b[4]))
    return out


def stop_dev(att):
    return 10 ** (-att / 20)


def pass_dev(rip):
    return (1 - stop_dev(rip)) / 2


def dev(b):
    return stop_dev(b[3]) if b[2] == 0 else pass_dev(b[3])


def kaiser_length(w0, w1, ripple, fs):
    return int(np.round((-20 * np.log10(ripple) - 8) / (2.285 * np.pi * abs(w1 - w0) / (fs / 2))))


rows = header(__doc__)

# Band-list streams: empty, and three bands with every field set.
rows.append('bandstream empty ' + vec(list(stream([]))))
three = [(0, 1000, 1, 0.5, 1, 0.25), (1500, 2500, 0, 60, 0, 61.5), (3000.5, 4000, 2, 0.1, 1, -3)]
rows.append('bandstream three ' + vec(list(stream(three))) + ' ' +
            vec([v for b in three for v in b]))

# Window-method band filters (Kaiser, automatic length).
firs = {}
fir_cases = {
    'low': (8000, [(0, 1000, 1, 0.1), (1500, 4000, 0, 60)]),
    'high': (48000, [(0, 4000, 0, 50), (6000, 24000, 2, 0.5)]),
    'bandpass': (2, [(0, 0.2, 0, 40), (0.3, 0.5, 1, 1), (0.65, 1, 0, 45)]),
    'bandstop': (1000, [(0, 100, 1, 1), (150, 250, 0, 50), (270, 500, 1, 1)]),
}
for name, (fs, bands) in fir_cases.items():
    gains = [b[2] for b in bands]
    if len(bands) == 2:
        ripple = min(dev(bands[0]), dev(bands[1]))
        edges = [bands[0][1], bands[1][0]]
        length = kaiser_length(edges[0], edges[1], ripple, fs)
        gain = gains[0] if gains[1] == 0 else gains[1]
        pass_zero = gains[1] == 0
    else:
        ripple = min(dev(b) for b in bands)
        edges = [bands[0][1], bands[1][0], bands[1][1], bands[2][0]]
        length = max(kaiser_length(edges[0], edges[1], ripple, fs), kaiser_length(edges[2], edges[3], ripple, fs))
        gain = gains[1] if gains[1] != 0 else gains[0]
        pass_zero = gains[1] == 0
    length = min(max(length, 3), 10000)
    if bands[-1][2] != 0 and length % 2 == 0:
        length += 1  # a filter passing the Nyquist frequency needs an odd length
    cut = [(edges[i] + edges[i + 1]) / 2 for i in range(0, len(edges), 2)]
    beta = signal.kaiser_beta(-20 * np.log10(ripple))
    h = gain * signal.firwin(length, cut if len(cut) > 1 else cut[0], window=('kaiser', beta),
                             pass_zero=pass_zero, scale=False, fs=fs)
    firs[name] = h
    rows.append(f'firwin {name} {num(fs)} {band_vec(bands)} {vec(h)}')

# Window-method Hilbert transformers and differentiators from band 0. The automatic length is
# the Kaiser estimate of the transition [2*BandEnd - FS/2, FS/2] at half the pass deviation,
# made odd; beta is kaiser_beta of that half deviation unless given (IgnoreAtt).
typed_cases = {
    # name: (kind, FS, band, fixed length or None, beta or None)
    'hilbert_auto': ('hilbert', 2, (0.05, 0.9, 1, 0.1), None, None),
    'hilbert_even': ('hilbert', 8000, (200, 3800, 2, 0.5), 24, None),
    'diff_auto': ('diff', 1000, (0, 400, 1, 0.5), None, None),
    'diff_even': ('diff', 48000, (0, 20000, 0.5, 1), 20, 5.0),
}
for name, (kind, fs, band, fixed, beta) in typed_cases.items():
    half_dev = pass_dev(band[3]) / 2
    if fixed is None:
        length = kaiser_length(2 * band[1] - fs / 2, fs / 2, half_dev, fs) | 1
    else:
        length = fixed
    xs = np.arange(length) - (length - 1) / 2
    safe = np.where(xs == 0, 1, xs)
    if kind == 'hilbert':
        ideal = np.where(xs == 0, 0, 2 * np.sin(np.pi * safe / 2) ** 2 / (np.pi * safe))
    else:
        ideal = np.where(xs == 0, 0, fs * (np.cos(np.pi * safe) / safe - np.sin(np.pi * safe) / (np.pi * safe ** 2)))
    used = signal.kaiser_beta(-20 * np.log10(half_dev)) if beta is None else beta
    h = band[2] * ideal * signal.windows.kaiser(length, used, sym=True)
    rows.append(f'firtyped {name} {num(fs)} {length} {int(fixed is None)} {num(-1 if beta is None else beta)} '
                f'{band_vec([band])} {vec(h)}')

# Parks-McClellan without automatic length: 30 taps with a pass band last become 31. At the
# default density 16 scipy's grid and ours give taps up to about 1e-4 apart; from 64 on they
# agree to 1e-5 (the three-band automatic design from 128).
remez_cases = {
    'lowhigh30': (8000, 30, 16, [(0, 1000, 0, 40), (1500, 4000, 1, 1)]),
    'bandpass41': (2, 41, 16, [(0, 0.2, 0, 40), (0.3, 0.5, 1, 0.5), (0.6, 1, 0, 30)]),
    'lowhigh30_64': (8000, 30, 64, [(0, 1000, 0, 40), (1500, 4000, 1, 1)]),
    'bandpass41_64': (2, 41, 64, [(0, 0.2, 0, 40), (0.3, 0.5, 1, 0.5), (0.6, 1, 0, 30)]),
    'bandstop_64': (48000, 61, 64, [(0, 5000, 2, 0.2), (7000, 10000, 0, 50), (12000, 24000, 2, 0.2)]),
}


def herrmann_length(f1, f2, d1, d2):
    """The Herrmann-Rabiner-Chan length of one transition (cycles per sample)."""
    l1, l2 = np.log10(d1), np.log10(d2)
    dinf = (0.005309 * l1 * l1 + 0.07114 * l1 - 0.4761) * l2 - (0.00266 * l1 * l1 + 0.5941 * l1 + 0.4278)
    return dinf / abs(f2 - f1) - (11.01217 + 0.51244 * (l1 - l2)) * abs(f2 - f1) + 1


# With AutoFilterOrder the length is the largest transition estimate (both orders of the two
# deviations, deviations over gains above 1), at least 3, odd when a pass band is last.
remez_cases['auto_128'] = (48000, None, 128, [(0, 4000, 2, 0.5), (6000, 15000, 0, 50), (17000, 24000, 1, 1)])
for name, (fs, length, density, bands) in remez_cases.items():
    devs = [dev(b) for b in bands]
    weights = [max(devs) / d for d in devs]
    if length is None:
        eff = [d / b[2] if b[2] > 1 else d for d, b in zip(devs, bands)]
        est = max(max(herrmann_length(bands[j][1] / fs, bands[j + 1][0] / fs, eff[j], eff[j + 1]),
                      herrmann_length(bands[j][1] / fs, bands[j + 1][0] / fs, eff[j + 1], eff[j]))
                  for j in range(len(bands) - 1))
        length = max(3, int(np.ceil(est)))
    if length % 2 == 0 and bands[-1][2] != 0:
        length += 1
    edges = [e for b in bands for e in b[:2]]
    h = signal.remez(length, edges, [b[2] for b in bands], weight=weights, fs=fs, grid_density=density)
    rows.append(f'remez {name} {num(fs)} {length} {density} {band_vec(bands)} {vec(h)}')

# IIR: frequency responses of the scipy design at the same order and natural frequencies.
iir_cases = {
    'butterlow4': ('butter', 8000, 4, [(0, 1000, 1, 1), (2000, 4000, 0, 40)]),
    'cheby1bandpass': ('cheby1', 2, None, [(0, 0.2, 0, 40), (0.3, 0.5, 1, 1), (0.6, 1, 0, 40)]),
    'ellip_high': ('ellip', 48000, None, [(0, 4000, 0, 60), (6000, 24000, 1, 0.5)]),
    'cheby2bandstop': ('cheby2', 1000, None, [(0, 100, 1, 1), (200, 250, 0, 40), (350, 500, 1, 1)]),
}
w = np.linspace(0, np.pi, 33)[:-1]
soses = {}
for name, (ftype, fs, order, bands) in iir_cases.items():
    half = fs / 2
    if len(bands) == 2:
        btype = 'lowpass' if bands[0][2] != 0 else 'highpass'
        e = [bands[0][1] / half, bands[1][0] / half]
        rp, rs = (bands[0][3], bands[1][3]) if btype == 'lowpass' else (bands[1][3], bands[0][3])
        wp, ws = (e[0], e[1]) if btype == 'lowpass' else (e[1], e[0])
    else:
        btype = 'bandstop' if bands[0][2] != 0 else 'bandpass'
        e = [bands[0][1] / half, bands[1][0] / half, bands[1][1] / half, bands[2][0] / half]
        outer = max(bands[0][3], bands[2][3])
        rp, rs = (bands[1][3], outer) if btype == 'bandpass' else (outer, bands[1][3])
        wp, ws = ([e[1], e[2]], [e[0], e[3]]) if btype == 'bandpass' else ([e[0], e[3]], [e[1], e[2]])
    if order is None:
        est = {'butter': signal.buttord, 'cheby1': signal.cheb1ord, 'cheby2': signal.cheb2ord,
               'ellip': signal.ellipord}[ftype]
        order, wn = est(wp, ws, rp, rs)
    else:
        wn = wp
    sos = signal.iirfilter(order, wn, rp=rp, rs=rs, btype=btype, ftype=ftype, output='sos')
    soses[name] = sos
    _, hresp = signal.sosfreqz(sos, worN=w)
    rows.append(f'iir {name} {num(fs)} {order} {band_vec(bands)} {vec(w)} {vec(np.abs(hresp))}')

rows.append('savgol 11 3 ' + vec(signal.savgol_coeffs(11, 3)))
rows.append('savgol 25 4 ' + vec(signal.savgol_coeffs(25, 4)))

for name in ('low', 'bandpass'):
    rows.append(f'lfilter {name} ' + vec(signal.lfilter(firs[name], 1, x)[:N_REF]))
    rows.append(f'lfilterc {name} ' + vec(signal.lfilter(firs[name], 1, x + 1j * x2)[:N_REF], True))
for name in ('butterlow4', 'cheby1bandpass'):
    rows.append(f'sosfilt {name} ' + vec(signal.sosfilt(soses[name], x)[:N_REF]))
    rows.append(f'sosfiltc {name} ' + vec(signal.sosfilt(soses[name], x + 1j * x2)[:N_REF], True))
rows.append('upfirdn low 3 2 ' + vec(signal.upfirdn(firs['low'], x, 3, 2)[:3 * N_REF // 2]))

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')

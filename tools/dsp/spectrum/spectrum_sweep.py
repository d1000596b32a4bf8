#!/usr/bin/python3
"""Random sweep of the spectrum analyzer over the whole range of its settings.

Every row is one frame analysed with settings drawn at random: every window type with
its parameter (sidelobe attenuation 13 .. 300 dB, exponent end value log-uniform down to
1e-300), frame lengths from 1 to 2^20 (odd, even, prime and powers of two), zero padding
1 .. 16, mean removal on and off, every spectrum type (amplitude, RMS, power, peak-peak,
complex), integration and differentiation, linear and dB outputs with both log types and
every span, scale factors over many decades, rotation, phase units and range, and real
or complex input with and without the flip of the negative frequencies. The frame is a
sum of three tones, an offset and an integer-exact pseudo-noise (TSweepFrame in
tests/dsp/spectrum/test_sweep.cpp builds the same samples).

The expected spectrum is a numpy transcription of the analyzer's rules: frame rotated,
mean removed, window of the periodic cosine families (Bartlett symmetric, Kaiser with
the Beta of the sidelobe attenuation, Chebyshev from its coefficient recurrence, the
20 per cent cosine taper and the exponent), zero padded to the power of two at or above
the length times the padding, transformed by numpy.fft, scaled by the window's mean, the
padding and the line count, then typed, integrated and converted to dB. For plain
Hann frames the script checks the transcription once against scipy.signal.periodogram.

Row: sweep_fft, the settings and the frame (see SETTINGS), the expected length, HzRes,
BandwidthL and the rounding scale (what rounding of the frame may move a line by, on
the amplitude scale), then K triples (line, amplitude, phase) at the lines
the row samples (both ends, the tones' lines and their neighbours, random ones).

    /usr/bin/python3 tools/dsp/spectrum/spectrum_sweep.py [--count N] [--seed S] [--out FILE]

Run from the repository root; the committed table uses the defaults.
"""
import argparse
import os
import sys

import numpy as np
from scipy import signal, special

sys.path.insert(0, os.path.dirname(__file__))

SETTINGS = ("N complex Fs window sidelobe expwindow zeropadding dcdump type log logtype logspan scale rotation "
            "integration degrees zerotwopi conjflip dcre dcim noise A1 f1 p1 A2 f2 p2 A3 f3 p3")
SPANS = [30, 45, 60, 90, 120, 150, 200, 350]
# Window ordinals: rectangular, hanning, hamming, flattop, bartlett, blackman, blackmanharris,
# blackmanexact, cosinetappered, kaiser, chebyshev, exponent.
COSINE3 = {3: [0.2810639, 0.5208972, 0.1980399], 6: [0.42323, 0.49755, 0.07922],
           7: [0.42659071, 0.49656062, 0.07684867]}

# Rows of the cosine-tapered window (its trailing taper continues the cosine: the last
# sample equals the second).
TAPER = True

# Settings where the analyzer was wrong once (same layout as a drawn row's settings).
# A complex-type spectrum once had its imaginary parts shifted by half a turn with the
# 0 .. 2pi phase range, and left out of the integration.
REGRESSION = [
    [615, 0, 0.2128, 9, 239.0, 0.04, 1, 0, 5, 0, 1, 2, 609.1, 0, 0, 1, 1, 0, -0.6809, 0, 0,
     0.3, 0.123, 0.4, 0.0, 0.2, 0.0, 0.05, 0.41, -1.0],
    [22, 0, 0.002653, 5, 162.3, 0.01, 1, 1, 5, 0, 0, 5, 0.001036, 0, 4, 0, 0, 1, 0.9782, 0, 0,
     0.07985, 0.17, 0.3, 0.0, 0.2, 0.0, 0.0, 0.3, 0.0],
    [174, 0, 21770.0, 1, 88.23, 0.0025, 1, 1, 5, 1, 1, 6, 24.63, 169, 3, 1, 1, 1, -1.279, 0, 0,
     0.4372, 0.25, 1.0, 0.01, 0.31, 2.0, 0.0, 0.1, 0.0],
    [28, 1, 1270.0, 7, 99.94, 0.8097, 3, 1, 5, 1, 0, 2, 1.0, 0, 4, 1, 0, 0, 0.0, 0.0, 0.0004563,
     0.3, 0.6, 0.2, 0.0, 0.1, 0.0, 0.02, 0.9, 1.0],
    # A one-sample flat-top frame (window mean below zero) once showed negative amplitudes.
    [1, 0, 48000.0, 3, 40.0, 0.01, 1, 0, 0, 0, 0, 4, 1.0, 0, 0, 1, 0, 1, 0.75, 0, 0,
     0.5, 0.1, 0.3, 0.0, 0.2, 0.0, 0.0, 0.3, 0.0],
    [1, 0, 48000.0, 3, 40.0, 0.01, 4, 0, 2, 1, 1, 4, 1.0, 0, 0, 1, 0, 1, -0.25, 0, 0,
     0.5, 0.1, 0.3, 0.0, 0.2, 0.0, 0.0, 0.3, 0.0],
]


def noise(n, seed):
    """Integer-exact pseudo-noise in -0.5 .. 0.5 (the test computes the same)."""
    k = np.arange(n, dtype=np.int64)
    return ((k * k * 7919 + k * 104729 + seed * 31) % 65537) / 65537.0 - 0.5


def frame(s, offset=0):
    """The frame of settings s; offset moves it along the same signal."""
    n = int(s["N"])
    k = np.arange(offset, offset + n, dtype=float)
    re = np.full(n, s["dcre"]) + s["noise"] * noise(offset + n, 1)[offset:]
    im = np.full(n, s["dcim"]) + s["noise"] * noise(offset + n, 2)[offset:]
    for j in (1, 2, 3):
        a, f, p = s["A%d" % j], s["f%d" % j], s["p%d" % j]
        arg = 2 * np.pi * f * k + p
        re = re + a * np.cos(arg)
        im = im + a * np.sin(arg)
    return re + 1j * im if s["complex"] else re


def chebyshev_recurrence(n, att):
    """The Chebyshev window's coefficient recurrence, each inner product run as a cumulative
    product (tools/dsp/routines/windows_reference.py writes it out term by term)."""
    h = n // 2
    c = 1.0 / ((np.arange(h) + 1.0) * (np.arange(h) + 2.0))
    e = 10 ** (2.5 * att / 20)
    x = np.tanh(np.log10(e + np.sqrt(e * e - 1)) / (n - 1))
    s = x * x
    w = np.zeros(n)
    w[0] = w[n - 1] = 1.0 / (n - 1)
    for j in range(2, h + n % 2 + 1):
        k = np.arange(1, j - 1, dtype=float)
        total = np.sum(s * np.cumprod(s * (j - 1 - k) * (n - j - k) * c[:j - 2])) if j > 2 else 0.0
        w[n - j] = w[j - 1] = s + total
    return w / np.max(w)


def kaiser_beta(att):
    att = min(max(att, 13.0), 300.0)
    if att < 13.26:
        return 0.0
    if att > 60:
        return 0.12438 * (att + 6.3)
    return 0.76609 * (att - 13.26) ** 0.4 + 0.09834 * (att - 13.26)


def analysis_window(n, kind, att, final):
    """The analyzer's window of an n-sample frame."""
    i = np.arange(n, dtype=float)
    if kind == 0:
        return np.ones(n)
    if kind in (1, 2, 5):
        if n <= 2 or (kind == 5 and n <= 3):
            return np.ones(n)
        x = 2 * np.pi * i / n
        if kind == 1:
            return 0.5 - 0.5 * np.cos(x)
        if kind == 2:
            return 0.54 - 0.46 * np.cos(x)
        return 0.42 - 0.5 * np.cos(x) + 0.08 * np.cos(2 * x)
    if kind in COSINE3:
        a0, a1, a2 = COSINE3[kind]
        x = 2 * np.pi * i / n
        return a0 - a1 * np.cos(x) + a2 * np.cos(2 * x)
    if kind == 4:
        return np.ones(n) if n <= 2 else signal.windows.bartlett(n, True)
    if kind == 8:
        taper = int(np.round(20 * n / 200))
        w = np.ones(n)
        if taper >= 2:
            step = np.pi / (taper - 1)
            head = (1 - np.cos(np.arange(taper) * step)) / 2
            w[:taper] = head
            w[n - 2 * taper + taper:] = (1 - np.cos(np.arange(taper, 2 * taper) * step)) / 2
        elif taper == 1:
            # A taper of one sample has no step; the routine makes both ends 0.
            w[0] = w[-1] = 0.0
        return w
    if kind == 9:
        # Kaiser with its end samples as the routine forms them: t through the reciprocal
        # of the half length, and 0 where 1 - t^2 is not positive, except in a window of two
        # samples, whose ends keep their exact value 1/I0(Beta).
        if n == 1:
            return np.ones(1)
        beta = kaiser_beta(att)
        c = (n - 1) / 2.0
        t = (i - c) * (1 / c)
        g = 1 - t * t
        end = 1 / special.i0(beta) if n == 2 else 0.0
        w = np.where(g <= 0, np.where(g > -8 * 2.220446049250313e-16, end, 0.0),
                     special.i0(beta * np.sqrt(np.maximum(g, 0))) / special.i0(beta))
        for e in (0, n - 1):
            if w[e] < 2.220446049250313e-20:
                w[e] = 0.0
        return w
    if kind == 10:
        return np.ones(n) if n <= 2 else chebyshev_recurrence(n, min(max(att, 13.0), 300.0))
    if kind == 11:
        return np.ones(1) if n == 1 else np.exp(i * (np.log(final) / (n - 1)))
    raise ValueError(kind)


def ceil_pow2(n):
    p = 2
    while p < n:
        p *= 2
    return p


def expected(s):
    """(lines, HzRes, BandwidthL, amplitude, phase) of the analyzer for settings s."""
    x = frame(s)
    n = len(x)
    cplx = bool(s["complex"])
    x = np.roll(x, int(s["rotation"]))
    p = ceil_pow2(n) * int(s["zeropadding"])
    buf = np.zeros(p, dtype=complex if cplx else float)
    buf[:n] = x
    if s["dcdump"]:
        buf[:n] -= np.mean(buf[:n])
    w = analysis_window(n, int(s["window"]), s["sidelobe"], s["expwindow"])
    buf[:n] *= w
    framed = np.abs(x) * np.abs(w)
    spec = np.fft.fft(buf)
    fs = s["Fs"]
    if cplx:
        lines = p
        if s["conjflip"]:
            spec = np.roll(spec, p // 2)
        bwl = -fs / 2 if s["conjflip"] else 0.0
        hz = fs / p
    else:
        spec = spec[:p // 2]
        lines = p // 2
        bwl = 0.0
        hz = fs / p
    scale = (1 / np.mean(w)) * s["scale"] * (p / n) / lines
    typ = int(s["type"])
    phase = None
    if typ == 5:
        z = spec * scale
        amp, phase = z.real.copy(), z.imag.copy()
    else:
        amp = np.abs(spec) * abs(scale) * {0: 1.0, 1: 0.7071067811865476, 2: 1.0, 3: 2.0}[typ]
        phase = np.angle(spec)
        if s["degrees"]:
            phase = phase * 180 / np.pi
        if s["zerotwopi"]:
            phase = phase + (180.0 if s["degrees"] else np.pi)
    amp = integrate(amp, int(s["integration"]), hz, bwl)
    if typ == 5:
        phase = integrate(phase, int(s["integration"]), hz, bwl)
    # What the rounding of the frame and of the transform can move a line by: the sum of
    # the windowed frame's magnitudes on the amplitude scale, through the largest weight
    # of the integration.
    factor = {0: 1.0, 1: 0.7071067811865476, 2: 1.0, 3: 2.0, 5: 1.0}[typ]
    weights = integrate(np.ones(len(amp)), int(s["integration"]), hz, bwl)
    rounding = abs(scale) * np.sum(framed) * factor * (np.max(np.abs(weights)) if len(weights) else 1.0)
    if typ == 2:
        amp = amp * amp
    if s["log"] and typ != 5:
        if typ == 2:
            amp = np.sqrt(amp)
        amax = np.max(amp) if len(amp) else 0.0
        span = SPANS[int(s["logspan"])]
        if amax <= 0:
            amp = np.full(len(amp), -float(span))
        else:
            ref = amax if s["logtype"] == 1 else 1.0
            with np.errstate(divide="ignore"):
                amp = 20 * np.log10(np.maximum(amp / ref, 10.0 ** (-span / 20)))
    return lines, hz, bwl, amp, phase, rounding


def integrate(a, kind, hz, bwl):
    if kind == 0:
        return a
    c = 2 * np.pi * hz
    b = bwl / hz
    w = c * (b + np.arange(len(a)))
    a = a.copy()
    if kind in (3, 4):
        a *= w if kind == 3 else w * w
    else:
        skip = 1 if b == 0 else 0
        a[skip:] /= w[skip:] if kind == 1 else w[skip:] ** 2
    return a


def log_uniform(rng, lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def frame_length(rng):
    r = rng.random()
    if r < 0.08:
        return int(rng.integers(1, 5))
    if r < 0.2:
        return int(rng.choice([2 ** k for k in range(1, 21)]))
    if r < 0.3:
        return int(rng.choice([3, 5, 7, 11, 13, 31, 127, 257, 1009, 4093, 8191, 65521, 131071, 524287]))
    if r < 0.33:
        return int(rng.integers(2 ** 19, 2 ** 20 + 1))
    return int(np.round(log_uniform(rng, 5, 70000)))


def draw(rng):
    n = frame_length(rng)
    cplx = int(rng.random() < 0.3)
    s = {"N": n, "complex": cplx, "Fs": log_uniform(rng, 1e-3, 1e7)}
    s["window"] = int(rng.integers(0, 12))
    if s["window"] == 8 and not TAPER:
        s["window"] = 1
    if s["window"] == 10 and n > 8192:
        # The Chebyshev recurrence costs n^2/8 steps.
        s["window"] = 0
    s["sidelobe"] = float(rng.choice([log_uniform(rng, 1, 2000), rng.uniform(13, 300)]))
    s["expwindow"] = float(rng.choice([log_uniform(rng, 1e-300, 1), log_uniform(rng, 1e-3, 0.9)]))
    padding = int(rng.choice([1, 1, 1, 2, 3, 4, 8, 16]))
    while ceil_pow2(n) * padding > 2 ** 21:
        padding = 1 if padding <= 2 else padding // 2
    s["zeropadding"] = padding
    s["dcdump"] = int(rng.random() < 0.6)
    s["type"] = int(rng.choice([0, 1, 2, 3, 5]))
    s["log"] = int(rng.random() < 0.35)
    s["logtype"] = int(rng.integers(0, 2))
    s["logspan"] = int(rng.integers(0, 8))
    s["scale"] = float(rng.choice([1.0, log_uniform(rng, 1e-6, 1e6)]))
    s["rotation"] = int(rng.integers(-2 * n, 2 * n + 1)) if rng.random() < 0.3 else 0
    s["integration"] = int(rng.choice([0, 0, 0, 1, 2, 3, 4]))
    s["degrees"] = int(rng.integers(0, 2))
    s["zerotwopi"] = int(rng.random() < 0.3)
    s["conjflip"] = int(rng.random() < 0.7)
    if cplx and s["conjflip"] and s["integration"] in (1, 2):
        # Frequency 0 then lies inside the spectrum, where integration divides by zero.
        s["integration"] = 0
    s["dcre"] = float(rng.choice([0.0, rng.normal(0, 2)]))
    s["dcim"] = float(rng.choice([0.0, rng.normal(0, 2)])) if cplx else 0.0
    s["noise"] = float(rng.choice([0.0, log_uniform(rng, 1e-6, 1.0)]))
    amp_scale = log_uniform(rng, 1e-100, 1e100) if rng.random() < 0.1 else 1.0
    for j in (1, 2, 3):
        s["A%d" % j] = float(rng.choice([0.0, log_uniform(rng, 1e-4, 10)])) * amp_scale
        r = rng.random()
        if r < 0.3 and n > 1:
            f = float(rng.integers(0, ceil_pow2(n) * padding)) / (ceil_pow2(n) * padding)
        else:
            f = rng.uniform(0, 1)
        s["f%d" % j] = f if cplx else f / 2
        s["p%d" % j] = rng.uniform(-np.pi, np.pi)
    s["dcre"] *= amp_scale
    s["dcim"] *= amp_scale
    return s


def sample_lines(rng, s, lines, count=10):
    picks = {0, 1, lines - 1, lines - 2, lines // 2}
    p = ceil_pow2(int(s["N"])) * int(s["zeropadding"])
    for j in (1, 2, 3):
        k = int(np.round(s["f%d" % j] * p))
        if s["complex"] and s["conjflip"]:
            k = (k + p // 2) % p
        picks |= {k - 1, k, k + 1}
    picks |= set(int(v) for v in rng.integers(0, max(lines, 1), size=count))
    return sorted(i for i in picks if 0 <= i < lines)


def pick_lines(rng, lines, extra=(), count=12):
    """The lines a row checks: the first two, the last two, the middle one, extra and count
    drawn at random, those within the lines in order."""
    picks = {0, 1, lines - 1, lines - 2, lines // 2} | set(extra)
    picks |= set(int(v) for v in rng.integers(0, lines, size=count))
    return sorted(i for i in picks if 0 <= i < lines)


def settings_row(kind, s, head, picks, group):
    """A row of kind: the settings of s, the numbers head, the count of picks, then group(i)
    for every pick i."""
    nums = [s[k] for k in SETTINGS.split()] + list(head) + [len(picks)]
    for i in picks:
        nums += group(i)
    return kind + " " + " ".join(repr(float(v)) for v in nums)


def row_of(rng, s):
    lines, hz, bwl, amp, phase, rounding = expected(s)
    if not np.all(np.isfinite(amp)) or not np.isfinite(rounding):
        return None
    words = ["sweep_fft"]
    nums = [s[k] for k in SETTINGS.split()] + [lines, hz, bwl, rounding]
    picks = sample_lines(rng, s, lines)
    nums.append(len(picks))
    for i in picks:
        nums += [i, amp[i], phase[i]]
    return " ".join(words + [repr(float(v)) for v in nums])


AVG_SETTINGS = ("N Fs window sidelobe zeropadding dcdump type degrees frames averaging expdecay averages recursive "
                "dcre noise A1 f1 p1 A2 f2 p2 A3 f3 p3")


# Averages that once restarted at the second frame (the rate read back from a resized
# spectrum differed from the kept one in the last place); AVG_SETTINGS layout.
AVG_REGRESSION = [
    [9720, 7154.294311795383, 1, 33.04493026993838, 1, 1, 1, 0, 7, 6, 6, 7, 1, -0.4934532771711643,
     0.001016886486441147, 0.33010711176296054, 0.3568028601371668, -0.04441449448393797, 0.12235210209522446,
     0.23522958995116644, -2.1481965405659125, 0.33198348364271285, 0.20875883719078847, 1.7470478619374186],
    [6694, 0.030910476091282155, 5, 226.33106144230658, 1, 1, 0, 0, 9, 1, 3, 6, 1, 0.0, 0.0, 0.0,
     0.254074654029382, -2.8095148878434753, 0.0010323911182059725, 0.47500409825565565, -0.14769065602055598,
     0.0, 0.2374144411899518, 1.2193542200355356],
    [215, 125493.7218198868, 10, 198.47043525393715, 1, 1, 3, 0, 7, 1, 2, 7, 1, 0.23031457329574295, 0.0,
     0.024625229856600137, 0.04000331426479847, 0.71413996251504, 0.008341180686211236, 0.3902966653928273,
     -0.776678147699756, 0.005105779884398464, 0.4061346327446111, 2.6403425632066204],
    [18567, 14900.523713605618, 7, 244.9219273070712, 2, 1, 0, 1, 8, 6, 7, 2, 1, 0.0, 0.0, 2.156214387589385,
     0.26591784528269635, -0.248713475774764, 0.0, 0.4572351698172958, -0.036901795995817555,
     0.35999122258845623, 0.34202028329553935, 1.8172927056520987],
]


def averaged(s):
    """(amplitude, phase, frames averaged, rounding scale, smallest line magnitude of the frames) after
    every frame of settings s has been analysed, by the averaging rules; the smallest
    magnitude is -1 at lines whose held value a near tie decided."""
    n, frames = int(s["N"]), int(s["frames"])
    avg, typ = int(s["averaging"]), int(s["type"])
    full = dict(s, complex=0, dcim=0.0, rotation=0, scale=1.0, conjflip=1, expwindow=0.01)
    w = analysis_window(n, int(s["window"]), s["sidelobe"], 0.01)
    p = ceil_pow2(n) * int(s["zeropadding"])
    scale = abs(1 / np.mean(w)) * (p / n) / (p // 2)
    factor = {0: 1.0, 1: 0.7071067811865476, 2: 1.0, 3: 2.0}[typ]
    unit = 180 / np.pi if s["degrees"] else 1.0
    cplx = None
    amp_avg = ph_avg = None
    count = 0
    hold = None
    rounding = 0.0
    smallest = None
    for f in range(frames):
        x = frame(full, f * n)
        rounding = max(rounding, scale * np.sum(np.abs(x) * np.abs(w)) * factor)
        buf = np.zeros(p)
        buf[:n] = (x - np.mean(x) if s["dcdump"] else x) * w
        X = np.fft.fft(buf)[:p // 2]
        if avg in (3, 4, 7) and count >= int(s["averages"]):
            continue
        if avg in (7, 8, 9):
            if count == 0:
                cplx = X.copy()
            else:
                k = int(s["expdecay"]) if avg == 9 else count + 1
                cplx = (cplx * (k - 1) + X) / k
            X = cplx
        mag = np.abs(X) * scale
        smallest = mag if smallest is None else np.minimum(smallest, mag)
        amp = mag * factor
        if typ == 2:
            amp = amp * amp
        ph = np.angle(X) * unit
        if avg in (1, 2, 3):
            if count == 0:
                amp_avg, ph_avg = amp.copy(), ph.copy()
            elif s["recursive"]:
                k = int(s["expdecay"]) if avg == 2 else count + 1
                amp_avg = (amp_avg * (k - 1) + amp) / k
                ph_avg = (ph_avg * (k - 1) + ph) / k
            else:
                amp_avg, ph_avg = amp_avg + amp, ph_avg + ph
        elif avg in (4, 5):
            if count == 0:
                amp_avg, ph_avg = np.zeros(len(amp)), np.zeros(len(ph))
                hold = [np.zeros(len(amp)), np.zeros(len(ph))]
                tie = np.zeros(len(amp), dtype=bool)
            for j, (old, new) in enumerate(((amp_avg, amp), (ph_avg, ph))):
                tie |= near_tie(old, new, rounding if j == 0 else 360 * unit / 180)
                keep = (hold[j] <= int(s["averages"])) & (old >= new)
                hold[j] = np.where(keep, hold[j] + 1, 0)
                old[:] = np.where(keep, old, new)
        elif avg == 6:
            if count == 0:
                amp_avg, ph_avg = np.zeros(len(amp)), np.zeros(len(ph))
                tie = np.zeros(len(amp), dtype=bool)
            c = 1 - 1 / int(s["expdecay"])
            for j, (old, new) in enumerate(((amp_avg, amp), (ph_avg, ph))):
                tie |= near_tie(old, new, rounding if j == 0 else 360 * unit / 180)
                old[:] = np.where(old >= new, c * old, new)
        else:
            amp_avg, ph_avg = amp, ph
        count += 1
    if not s["recursive"] and avg in (1, 3):
        amp_avg, ph_avg = amp_avg / count, ph_avg / count
    if avg in (4, 5, 6):
        # A held line whose comparison was a near tie may go either way in rounding.
        smallest = np.where(tie, -1.0, smallest)
    return amp_avg, ph_avg, count, rounding, smallest


def near_tie(old, new, size):
    """Comparisons of a held line with a new one that rounding of the single-precision build
    can turn (the square of the rounding scale bounds a power line's size)."""
    return np.abs(old - new) <= 1e-4 * max(size, size * size)


def draw_tones(rng, s, noise_low, dc_key="dcre"):
    """An offset, a pseudo-noise level and three tones (amplitude, frequency below half
    the sampling frequency, phase) into s."""
    s[dc_key] = float(rng.choice([0.0, rng.normal(0, 2)]))
    s["noise"] = float(rng.choice([0.0, log_uniform(rng, noise_low, 1.0)]))
    for j in (1, 2, 3):
        s["A%d" % j] = float(rng.choice([0.0, log_uniform(rng, 1e-3, 10)]))
        s["f%d" % j] = rng.uniform(0, 0.5)
        s["p%d" % j] = rng.uniform(-np.pi, np.pi)
    return s


def sweep_arguments(count, seed, name):
    """The command line of a sweep script: --count, --seed and --out (the committed table
    tests/data/dsp/<folder>/<name> by default; name includes the folder)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=count)
    parser.add_argument("--seed", type=int, default=seed)
    parser.add_argument("--out", default=os.path.join("tests", "data", "dsp", name))
    return parser.parse_args()


def add_rows(out, rng, make_row, draw_settings, count, names, regression=()):
    """Rows of make_row into out: first the regression settings (lists in the order of
    the names), then count drawn ones (a draw that makes no row is drawn again)."""
    for settings in regression:
        r = make_row(rng, dict(zip(names.split(), settings)))
        if r:
            out.append(r)
    made = 0
    while made < count:
        r = make_row(rng, draw_settings(rng))
        if r:
            out.append(r)
            made += 1


def draw_averaging(rng):
    r = rng.random()
    if r < 0.15:
        n = int(rng.integers(1, 9))
    elif r < 0.3:
        n = int(rng.choice([3, 5, 7, 11, 13, 31, 127, 257, 1009, 4093]))
    else:
        n = int(np.round(log_uniform(rng, 8, 1 << 16)))
    s = {"N": n, "Fs": log_uniform(rng, 1e-2, 1e6)}
    s["window"] = int(rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11]))
    if s["window"] == 10 and n > 4096:
        s["window"] = 1
    if s["window"] == 9 and n == 2:
        s["window"] = 0
    s["sidelobe"] = rng.uniform(13, 300)
    s["zeropadding"] = int(rng.choice([1, 1, 2, 4]))
    s["dcdump"] = int(rng.random() < 0.7)
    s["type"] = int(rng.choice([0, 1, 2, 3]))
    s["degrees"] = int(rng.integers(0, 2))
    s["frames"] = int(rng.integers(1, 10)) if n <= 20000 else int(rng.integers(1, 4))
    s["averaging"] = int(rng.integers(1, 10))
    s["expdecay"] = int(rng.integers(1, 12))
    s["averages"] = int(rng.integers(1, 10))
    # Block mode is the linear types' only (the others restart in it).
    s["recursive"] = 1 if s["averaging"] not in (1, 3) else int(rng.random() < 0.6)
    return draw_tones(rng, s, 1e-5)


def averaging_row(rng, s):
    amp, phase, count, rounding, smallest = averaged(s)
    if not np.all(np.isfinite(amp)):
        return None
    lines = len(amp)
    picks = {0, 1, lines - 1, lines // 2} | set(int(v) for v in rng.integers(0, lines, size=12))
    picks = sorted(i for i in picks if 0 <= i < lines)
    nums = [s[k] for k in AVG_SETTINGS.split()] + [lines, count, rounding, len(picks)]
    for i in picks:
        nums += [i, amp[i], phase[i], smallest[i]]
    return " ".join(["sweep_avg"] + [repr(float(v)) for v in nums])


CZT_SETTINGS = "N Fs window sidelobe dcdump start stop step r0 r1 dcre noise A1 f1 p1 A2 f2 p2 A3 f3 p3"


def draw_czt(rng):
    n = int(rng.choice([int(rng.integers(1, 9)), int(np.round(log_uniform(rng, 8, 20000)))]))
    fs = log_uniform(rng, 1e-2, 1e6)
    s = {"N": n, "Fs": fs, "window": int(rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9, 11])), "sidelobe": rng.uniform(13, 300),
         "dcdump": int(rng.random() < 0.6)}
    if s["window"] == 9 and n == 2:
        s["window"] = 0
    start = fs * rng.uniform(-0.5, 1.0)
    stop = start + fs * float(rng.choice([log_uniform(rng, 1e-4, 1.0), rng.uniform(0, 1.5)]))
    count = int(rng.choice([1, 2, 3, int(rng.integers(4, 64)), int(np.round(log_uniform(rng, 64, 20000)))]))
    s.update({"start": start, "stop": stop, "step": (stop - start) / (count + 0.5)})
    # Radii for which the contour's powers stay within the double range.
    spread = min(0.5, 50.0 / max(n + count, 1))
    s["r0"] = float(rng.choice([1.0, np.exp(rng.uniform(-spread, spread))]))
    s["r1"] = float(rng.choice([1.0, s["r0"], np.exp(rng.uniform(-spread, spread))]))
    return draw_tones(rng, s, 1e-4)


def czt_row(rng, s):
    """The chirp-z estimate of one frame: scipy.signal.czt on the windowed frame."""
    n = int(s["N"])
    count = int(min(max(np.trunc((s["stop"] - s["start"]) / s["step"]), 0), 1000000))
    if count < 1:
        return None
    full = dict(s, complex=0, dcim=0.0, zeropadding=1, expwindow=0.01)
    x = frame(full)
    w = analysis_window(n, int(s["window"]), s["sidelobe"], 0.01)
    y = (x - np.mean(x) if s["dcdump"] else x) * w
    fs = s["Fs"]
    a = s["r0"] * np.exp(2j * np.pi * s["start"] / fs)
    wstep = (s["r1"] / s["r0"]) ** (-1.0 / count) * np.exp(-2j * np.pi * (s["stop"] - s["start"]) / (count * fs))
    scale = abs(1 / np.mean(w)) * (2.0 * count / n) / count
    # Bluestein's chirp exp(j^2 ln(W)/2) loses j^2 |arg W|/2 units of phase in the last
    # place, and off the unit circle it spans exp(j^2 |ln |W||/2) in magnitude, which the
    # convolution's rounding scales up: contours beyond 1e4 of that are left out.
    span = max(n, count) ** 2
    chirp = (1 + (n + count) ** 2 * abs(np.angle(wstep)) / 2) * np.exp(span * abs(np.log(abs(wstep))) / 2)
    if not chirp < 1e4:
        return None
    picks = {0, 1, count - 1, count // 2} | set(int(v) for v in rng.integers(0, count, size=10))
    picks = sorted(i for i in picks if 0 <= i < count)
    # The z-transform summed directly at the sampled points (scipy.signal.czt for the
    # whole contour agrees within its own Bluestein rounding).
    k = np.array(picks, dtype=float)
    zk = a * wstep ** (-k)
    amp = dict(zip(picks, np.abs(np.sum(y[None, :] * zk[:, None] ** (-np.arange(n)[None, :]), axis=1)) * scale))
    whole = np.abs(signal.czt(y, count, wstep, a)) * scale
    assert all(abs(whole[i] - amp[i]) <= 1e-6 * (np.max(whole) + 1e-300) * chirp for i in picks), "czt"
    if not all(np.isfinite(v) for v in amp.values()):
        return None
    reach = max(float(np.max(np.abs(zk) ** -np.arange(n)[:, None])) if n > 1 else 1.0, 1.0)
    # The transform convolution of L = n + count unit-size chirp terms adds sqrt(L).
    rounding = scale * np.sum(np.abs(x) * np.abs(w)) * reach * chirp * np.sqrt(n + count)
    nums = [s[k] for k in CZT_SETTINGS.split()] + [count, s["start"], (s["stop"] - s["start"]) / count, rounding,
                                                   len(picks)]
    for i in picks:
        nums += [i, amp[i]]
    return " ".join(["sweep_czt"] + [repr(float(v)) for v in nums])


def check_against_scipy():
    """The transcription of a Hann frame with mean removal equals the periodogram."""
    rng = np.random.default_rng(5)
    for n in (37, 256, 1000):
        s = draw(rng)
        s.update({"N": n, "complex": 0, "window": 1, "zeropadding": 2, "dcdump": 1, "type": 1, "log": 0,
                  "scale": 1.0, "rotation": 0, "integration": 0})
        x = frame(s)
        p = ceil_pow2(n) * 2
        _, pxx = signal.periodogram(x, s["Fs"], window=signal.get_window("hann", n), nfft=p, detrend="constant",
                                    scaling="spectrum")
        _, _, _, amp, _, _ = expected(s)
        assert np.allclose(amp[1:] ** 2, pxx[1:p // 2], rtol=1e-9, atol=1e-12 * np.max(pxx)), n


def main():
    args = sweep_arguments(240, 20261214, "spectrum/spectrum_sweep.txt")
    check_against_scipy()
    rng = np.random.default_rng(args.seed)
    out = ["# " + line for line in __doc__.strip().splitlines()[:1]]
    out.append("# sweep_fft " + SETTINGS + " | lines HzRes BandwidthL rounding | K (line amplitude phase)...")
    add_rows(out, rng, row_of, draw, args.count, SETTINGS, REGRESSION)
    out.append("# sweep_avg " + AVG_SETTINGS + " | lines averaged rounding K (line amplitude phase smallest)...")
    add_rows(out, rng, averaging_row, draw_averaging, args.count // 2, AVG_SETTINGS, AVG_REGRESSION)
    out.append("# sweep_czt " + CZT_SETTINGS + " | count BandwidthL HzRes rounding K (line amplitude)...")
    add_rows(out, rng, czt_row, draw_czt, args.count // 4, CZT_SETTINGS)
    with open(args.out, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the spectrum analyzer's exact estimates between the lines: ComplexEst (one
frequency and a vector of them), AmpltEst, PhaseEst and AmpltLogEst of the FFT method.

Every row analyses one frame (built as tools/dsp/spectrum/spectrum_sweep.py builds it: offset, three
tones, integer-exact pseudo-noise; TSweepFrame's samples) with random settings: lengths 1, 2,
odd, prime, powers of two up to 2^17, real and complex input with and without the flip of the
negative frequencies, every window, zero padding, mean removal, rotation, scale factor,
amplitude, RMS, power and peak-peak types, integration and differentiation, phase units and
range, linear and dB scale; levels log-uniform over 1e-30 .. 1e30 in a tenth of the rows.
The asked frequencies: lines, points between them, the tones, 0, the band ends, negative
frequencies, far beyond the band, tiny ones, NaN and both infinities.

Expected values transcribe the rules. The kept frame t: the frame rotated, its mean removed,
windowed (spectrum_sweep.analysis_window) and padded with zeros to P = the power of two at or
above the length (at least 2) times the padding. Normalised frequency of F: F less
BandwidthL (-Fs/2 for a flipped complex frame, else 0) unless the frame is complex and
flipped; divided by Fs for complex frames and by 2 (Fs/2) for real ones; a flipped complex
frame takes a negative value one period up; f <= 0 becomes 2^-52 (a NaN passes, and the
transform refuses it: the scalar values of its group are NaN), f at or above 1
(complex) or 0.5 (real) becomes 1 - 2^-52 or 0.5 - 2^-52 (single build: 1.192093e-7,
0.9999999, 0.49999988). C = sum t[n] e^(-i 2 pi f n), summed in long double with the turns
f n reduced exactly. AmpltEst: |C| SpectrumScale (1/mean(w) x scale x P/N / lines, lines P/2
for real and P for complex frames), x 0.7071067811865476 for RMS, x 2 for peak-peak, by the
integration with w = 2 pi F, squared for the power type without the dB scale. PhaseEst: the
angle of C plus pi/2 (a full turn added below -pi), in degrees with the unit, plus a half
turn with the 0 .. 2 pi range. AmpltLogEst of the expected amplitude with the dB scale:
20 log10(a / LogMaxAmplt) (relative) or 20 log10(a), values below the span raised to it (NaN
stays NaN), LogMaxAmplt the
largest line of spectrum_sweep.expected.

The vector form limits every f into 2^-52 .. the top, so that a tiny positive f counts as
2^-52 there (Cv, its value).

Row: exact, the settings (SETTINGS), lines, LogMaxAmplt, S0, then K groups (F, f, Re C, Im C,
Re Cv, Im Cv, AmpltEst, PhaseEst, AmpltLogEst, S1): with m[n] = (|x[n]| + |mean|) |w[n]| (the
mean only where it is removed), S0 = sum m[n] and S1 = 2 pi f sum n m[n] are what the
rounding of the frame and of f move C by, in units of the precision's epsilon.

    /usr/bin/python3 tools/dsp/spectrum/exact_estimates_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
import spectrum_sweep as sw  # noqa: E402

SETTINGS = ("N complex Fs window sidelobe expwindow zeropadding dcdump type log logtype logspan scale rotation "
            "integration degrees zerotwopi conjflip dcre dcim noise A1 f1 p1 A2 f2 p2 A3 f3 p3")
LOWEST = 2.220446049250313e-16
HIGHEST = {True: 0.9999999999999998, False: 0.4999999999999998}
RMS = 0.7071067811865476


def normalised(F, s):
    """The normalised frequency of F by the rule (double arithmetic), before the limits."""
    cplx, flip, fs = bool(s["complex"]), bool(s["conjflip"]), s["Fs"]
    bwl = -fs / 2 if cplx and flip else 0.0
    f0 = F if cplx and flip else F - bwl
    f = f0 / fs if cplx else f0 / (2 * (fs / 2))
    if cplx and flip and f < 0:
        f += 1
    return f


def limited(f, cplx):
    """The scalar form's limits: f <= 0 becomes the lowest, f at or above the top the highest.
    A NaN passes both, and the transform refuses it (row_of writes NaN values); its f column
    holds the lowest, the vector form's frequency, which bounds the rounding there."""
    if np.isnan(f) or not f > 0:
        return LOWEST
    return min(f, HIGHEST[cplx])


def clamped(f, cplx):
    """The vector form's limits: every f into lowest .. highest."""
    return LOWEST if np.isnan(f) else min(max(f, LOWEST), HIGHEST[cplx])


def kept_frame(s):
    x = sw.frame(s)
    n = len(x)
    x = np.roll(x, int(s["rotation"]))
    p = sw.ceil_pow2(n) * int(s["zeropadding"])
    t = np.zeros(p, dtype=complex if s["complex"] else float)
    t[:n] = x
    if s["dcdump"]:
        t[:n] -= np.mean(t[:n])
    w = sw.analysis_window(n, int(s["window"]), s["sidelobe"], s["expwindow"])
    t[:n] *= w
    # The magnitudes the rounding of the samples, of the mean removal and of the window acts on.
    size = np.zeros(p)
    size[:n] = (np.abs(x) + (abs(np.mean(x)) if s["dcdump"] else 0)) * np.abs(w)
    return t, w, p, size


def dtft(t, f):
    """sum t[n] e^(-i 2 pi f n) in long double; f n reduced to its fraction exactly (f split
    into a 32-bit head and its tail, each product exact in the 64-bit mantissa)."""
    L = np.longdouble
    n = np.arange(len(t), dtype=L)
    m, e = np.frexp(f)
    head = float(np.ldexp(np.round(np.ldexp(m, 32)), e - 32))
    tail = f - head
    turns = (n * L(head)) % 1 + (n * L(tail)) % 1
    arg = L(2) * L(np.pi) * turns
    tr = np.asarray(np.real(t), dtype=L)
    ti = np.asarray(np.imag(t), dtype=L)
    c, sn = np.cos(arg), np.sin(arg)
    return complex(float(np.sum(tr * c + ti * sn)), float(np.sum(ti * c - tr * sn)))


def amplitude(c_abs, F, s, scale):
    a = c_abs * abs(scale)
    typ = int(s["type"])
    a *= {0: 1.0, 1: RMS, 2: 1.0, 3: 2.0}[typ]
    w = 2 * np.pi * F
    k = int(s["integration"])
    with np.errstate(all="ignore"):
        if k == 1:
            a = a / w
        elif k == 2:
            a = a / (w * w)
        elif k == 3:
            a = a * w
        elif k == 4:
            a = a * w * w
        if typ == 2 and not s["log"]:
            a = a * a
    return float(a)


def phase(c, s):
    p = float(np.angle(c)) + np.pi / 2
    while p < -np.pi:
        p += 2 * np.pi
    if s["degrees"]:
        p *= 180 / np.pi
        if s["zerotwopi"]:
            p += 180
    elif s["zerotwopi"]:
        p += np.pi
    return p


def log_amplitude(a, s, amax):
    span = sw.SPANS[int(s["logspan"])]
    if not amax > 0:
        return -float(span)
    with np.errstate(all="ignore"):
        v = 20 * np.log10(a / amax) if s["logtype"] == 1 else 20 * np.log10(a)
    # Only a value below the span is raised to it: one that is no number (the logarithm of a
    # negative estimate) stays so.
    return -float(span) if v < -span else float(v)


def frequencies(rng, s, lines, hz, bwl):
    fs = s["Fs"]
    out = [0.0, fs / 2, -fs / 2, fs, -2.5 * fs, 1e-300, float("nan"), float("inf"), float("-inf"),
           bwl + (lines - 1) * hz]
    for j in (1, 2, 3):
        out.append(s["f%d" % j] * fs)
    out.append(s["f1"] * fs + rng.uniform(-2, 2) * hz)
    for _ in range(2):
        out.append(bwl + rng.uniform(0, max(lines, 1)) * hz)
    return out


def draw(rng):
    s = sw.draw(rng)
    while sw.ceil_pow2(int(s["N"])) * int(s["zeropadding"]) > 2 ** 17:
        s = sw.draw(rng)
    if s["type"] == 5:
        s["type"] = int(rng.choice([0, 1, 2, 3]))
    return s


def row_of(rng, s):
    log_settings = dict(s, log=0)
    lines, hz, bwl, amp, _, _ = sw.expected(log_settings)
    if not np.all(np.isfinite(amp)):
        return None
    if int(s["type"]) == 2:
        amp = np.sqrt(amp)
    amax = float(np.max(amp)) if s["log"] and len(amp) else 0.0
    t, w, p, size = kept_frame(s)
    n = int(s["N"])
    cplx = bool(s["complex"])
    scale = (1 / np.mean(w)) * s["scale"] * (p / n) / lines
    nums = [s[k] for k in SETTINGS.split()] + [lines, amax, float(np.sum(size))]
    groups = []
    for F in frequencies(rng, s, lines, hz, bwl):
        nf = normalised(F, s)
        refused = bool(np.isnan(nf))
        f = limited(nf, cplx)
        c = complex(np.nan, np.nan) if refused else dtft(t, f)
        fv = clamped(nf, cplx)
        cv = dtft(t, fv) if refused or fv != f else c
        a = amplitude(abs(c), F, s, scale)
        s1 = float(2 * np.pi * max(f, fv) * np.sum(np.arange(p) * size))
        groups.append([F, f, c.real, c.imag, cv.real, cv.imag, a, phase(c, s), log_amplitude(a, s, amax), s1])
    nums.append(len(groups))
    for g in groups:
        nums += g
    return "exact " + " ".join(repr(float(v)) for v in nums)


def main():
    count, rng, out = sweep_arguments(60, "spectrum/exact_estimates_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, draw(rng)),
                legend="# exact " + SETTINGS + " | lines LogMaxAmplt S0 K (F f ReC ImC ReCv ImCv AmpltEst PhaseEst AmpltLogEst S1)...")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the spectrum stage's readings from its lines and of its integration:
AmpltEst and PhaseEst at one frequency and at a vector of frequencies, PhaseEst from given
complex values, ConvergeToMaximum, Integrate and Differentiate.

Spectra of 1, 2, 3, odd, even and up to 600 lines, real and complex, zero padding 1 .. 8,
Fs log-uniform over 1e-3 .. 1e7, BandwidthL 0, -Fs/2 or anywhere; frequencies on, between and
half-way between lines, below 0 and beyond the band, 0, +-1e20, +-1e30, +-INF and NaN. Every
frequency is a single-precision number, so that both builds read the same frequencies; line
values have four significant digits.

Expected values transcribe the rules. The scale: T = L CF/ZP/Fs (CF 1 for complex spectra,
2 for real ones), Fs' = L CF/ZP/T, Bandwidth = Fs'/CF, HzRes = Bandwidth/L (computed in this
order, in double). One frequency: line Round((F - BandwidthL)/HzRes) (half to even) limited
to the lines, the value there (0 without lines); a frequency beyond the lines reads the
nearest end, NaN the first line. A vector of frequencies: F - BandwidthL limited to
0 .. Bandwidth - HzRes, over HzRes, rounded; the line's value where the line exists, else
the position itself (NaN stays NaN); all 0 when HzRes <= 0. ConvergeToMaximum: from that
line (saturated, NaN line 0) climb down while the left neighbour is larger, then up while
the right one is (peaks_sweep.converge), the line's frequency. PhaseEst from complex values
Z: angle(Z) - fmod(F, ZP HzRes)/HzRes 2 pi + pi/2, a full turn added while below -pi, in
degrees with that unit, plus a half turn with the 0 .. 2 pi range. Integrate and
Differentiate with c = 2 pi HzRes, b = BandwidthL/HzRes: without ConjExtend every line k
divided (multiplied) by c (b + k), Integrate skipping line 0 when b is 0; with ConjExtend and
ConjFlip lines 0 .. half - 1 so (half = L div 2), then line k copied to line L - k (k >= 1);
with ConjExtend without ConjFlip line half + k (k < half) with c (b + half + k), copied to
line half - k.

Rows (vectors as count then values):
  lines complex ZP Fs BandwidthL degrees zerotwopi | amplt | phase | K groups (F, AmpltEst,
    PhaseEst, vector AmpltEst, vector PhaseEst, ConvergeToMaximum, Z re, Z im, PhaseEst of Z)
  omega complex ZP Fs BandwidthL conjextend conjflip differentiate | amplt | expected

    /usr/bin/python3 tools/dsp/pipeline/spectrum_lines_sweep.py [count] [seed] [output file]
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spectrum"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "analysers"))
from peaks_sweep import converge  # noqa: E402
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
from time_search_sweep import round_index as line_index  # noqa: E402


def f32(x):
    return float(np.float32(x))


def short(x):
    """x to four significant digits (short rows; the builds compare values within their precision)."""
    return float("%.4g" % x)


def scale(length, cplx, zp, fs):
    cf = 1.0 if cplx else 2.0
    t = length * cf / zp / fs
    fs2 = length * cf / zp / t
    bw = fs2 / cf
    return bw, bw / length


def draw_length(rng):
    return int(rng.choice([1, 1, 2, 3, int(rng.integers(4, 40)), int(rng.integers(40, 600))]))


def draw_spectrum(rng):
    n = draw_length(rng)
    cplx = int(rng.random() < 0.4)
    zp = int(rng.integers(1, 9))
    fs = f32(log_uniform(rng, 1e-3, 1e7))
    r = rng.random()
    bwl = 0.0 if r < 0.6 else (f32(-fs / 2) if r < 0.8 else f32(rng.uniform(-2, 2) * fs))
    return n, cplx, zp, fs, bwl


def frequencies(rng, n, bw, hz, bwl):
    out = [0.0, float("nan"), float("inf"), float("-inf"), 1e30, -1e30, 1e20, -1e20]
    for _ in range(10):
        k = rng.uniform(-3, n + 3) if n else rng.uniform(-3, 3)
        if rng.random() < 0.3:
            k = np.floor(k) + 0.5
        out.append(bwl + k * hz)
    return [f32(v) for v in out]


def lines_row(rng):
    n, cplx, zp, fs, bwl = draw_spectrum(rng)
    degrees, zerotwopi = int(rng.integers(0, 2)), int(rng.random() < 0.3)
    amp = [short(v) for v in np.abs(rng.normal(size=n)) * log_uniform(rng, 1e-3, 1e3)]
    ph = [short(v) for v in rng.uniform(-180, 180, n)]
    bw, hz = scale(n, cplx, zp, fs) if n else (0.0, 0.0)
    turn = 360.0 if degrees else 2 * math.pi
    nums = [cplx, zp, fs, bwl, degrees, zerotwopi, n] + amp + [n] + ph
    groups = []
    for F in frequencies(rng, n, bw, hz, bwl):
        # One frequency (double).
        if n:
            i = line_index((F - bwl) / hz) if hz > 0 else 0
            i = min(max(i, 0), n - 1)
            a1, p1 = amp[i], ph[i]
        else:
            a1 = p1 = 0.0
        # A vector of frequencies (the sample type: F as the build holds it).
        fv = F
        if not hz > 0:
            av = pv = 0.0
        else:
            x = fv - bwl
            top = bw - hz
            if x > top:
                x = top
            if x < 0:
                x = 0
            x /= hz
            b = np.rint(x)
            av = amp[int(b)] if 0 <= b < n else x
            pv = ph[int(b)] if 0 <= b < n else x
        # ConvergeToMaximum.
        if n and hz > 0:
            start = line_index((F - bwl) / hz)
            c = converge(np.array(amp), 1.0, float(min(max(start, 0), n - 1)))
            conv = c * hz + bwl
        elif n:
            conv = converge(np.array(amp), 1.0, 0.0) * hz + bwl
        else:
            conv = (line_index((F - bwl) / hz) if hz > 0 else 0) * hz + bwl
        # PhaseEst from a complex value at fv.
        z = complex(f32(rng.normal()), f32(rng.normal()))
        if hz > 0:
            with np.errstate(all="ignore"):
                d = math.fmod(fv, zp * hz) if math.isfinite(fv) else float("nan")
                p = math.atan2(z.imag, z.real) - d / hz * 2 * math.pi + math.pi / 2
            while p < -math.pi:
                p += 2 * math.pi
            if degrees:
                p *= 180 / math.pi
                if zerotwopi:
                    p += 180
            elif zerotwopi:
                p += math.pi
        else:
            p = float("nan")
        groups.append([F, a1, p1, av, pv, conv, z.real, z.imag, p])
    nums.append(len(groups))
    for g in groups:
        nums += g
    return "lines " + " ".join(repr(float(v)) for v in nums)


def omega_row(rng):
    n, cplx, zp, fs, bwl = draw_spectrum(rng)
    extend, flip, diff = int(rng.random() < 0.5), int(rng.integers(0, 2)), int(rng.integers(0, 2))
    amp = [short(v) for v in np.abs(rng.normal(size=n)) * log_uniform(rng, 1e-3, 1e3)]
    bw, hz = scale(n, cplx, zp, fs)
    c = 2 * math.pi * hz
    b = bwl / hz
    out = list(amp)

    def apply(k, bin_number):
        f = np.float64(c * bin_number)
        with np.errstate(all="ignore"):
            # Integrating the line of frequency 0 inside the spectrum divides by 0.
            out[k] = float(out[k] * f if diff else np.float64(out[k]) / f)

    first = 1 if (not diff and b == 0) else 0
    if not extend:
        for k in range(first, n):
            apply(k, b + k)
    else:
        half = n // 2
        if flip:
            for k in range(first, half):
                apply(k, b + k)
            for k in range(1, half):
                out[n - k] = out[k]
        else:
            for k in range(first, half):
                apply(half + k, b + half + k)
                out[half - k] = out[half + k]
    nums = [cplx, zp, fs, bwl, extend, flip, diff, n] + amp + [n] + out
    return "omega " + " ".join(repr(float(v)) for v in nums)


def main():
    count, rng, out = sweep_arguments(45, "pipeline/spectrum_lines_sweep.txt")
    write_sweep(out, __doc__, count, lambda: lines_row(rng), lambda: omega_row(rng))


if __name__ == "__main__":
    main()

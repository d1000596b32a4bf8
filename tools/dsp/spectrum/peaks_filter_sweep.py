#!/usr/bin/python3
"""Random sweep of the peaks analyzer's Filter and FilterAll: the sines of the marks
subtracted from the analyzer's input.

Every row analyses one frame (tools/dsp/spectrum/exact_estimates_sweep.py draws the settings and
builds the frame, lengths up to 512) with numeric interpolation and no averaging, then places
one to three marks at frequencies F (the frame's tones, lines, points between them, the band
ends) and filters them all. For each mark, in order: c = the exact estimate's transform of the
kept frame at F (exact_estimates_sweep.dtft at the limited normalised F), A = |c| x SpectrumScale
(1/mean(w) x scale x P/N / lines), phi = the exact estimate's phase at F as an angle (radians,
the 0 .. 2 pi range's half turn taken off again), and the mark's sine is subtracted from the
input: A sin(2 pi f n + phi) for real data, A e^(i (2 pi f n + phi - pi/2)) for complex data,
f = F/Fs (negative and above half the sampling frequency too). The estimates come from the
analysed frame, which the filtering does not change.

The marks are placed in Hz, then in a third of the rows the frequency normalisation (by r) and
in a third the amplitude normalisation (by q) is switched on; the sines removed are the same.

Row: filter, the settings (exact_estimates_sweep.SETTINGS), r and q (0: off), K, the K
frequencies, then the
residual (count then values, complex values as re im pairs), then S = the sum of the tones'
amplitudes and M = K x S0 x |SpectrumScale| with S0 = sum (|x[n]| + |mean|) |w[n]| (the mean
only where it is removed): what the rounding of the frame moves the amplitudes by, in units of
the precision's epsilon.
Usage: peaks_filter_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import exact_estimates_sweep as ex  # noqa: E402
import spectrum_sweep as sw  # noqa: E402
from reference_rows import log_uniform, sweep_arguments, vec, write_sweep  # noqa: E402


def tone(n, cplx, f, phi, a):
    """The sine of the mark: A sin(2 pi f n + phi), for complex data A e^(i (2 pi f n + phi - pi/2));
    the turns f n reduced exactly as exact_estimates_sweep.dtft reduces them."""
    L = np.longdouble
    k = np.arange(n, dtype=L)
    m, e = np.frexp(f)
    head = float(np.ldexp(np.round(np.ldexp(m, 32)), e - 32))
    turns = (k * L(head)) % 1 + (k * L(f - head)) % 1
    alpha = L(2) * L(np.pi) * turns + L(phi) - L(np.pi) / 2
    re = np.asarray(a * np.cos(alpha), dtype=float)
    return re + 1j * np.asarray(a * np.sin(alpha), dtype=float) if cplx else re


def draw(rng):
    while True:
        s = ex.draw(rng)
        if s["N"] <= 512 and s["N"] >= 2:
            return s


def row_of(rng, s):
    lines, hz, bwl, amp, _, _ = sw.expected(dict(s, log=0))
    t, w, p, size = ex.kept_frame(s)
    n = int(s["N"])
    cplx = bool(s["complex"])
    fs = s["Fs"]
    scale = (1 / np.mean(w)) * s["scale"] * (p / n) / lines
    if not np.isfinite(scale):
        return None
    choices = [s["f%d" % j] * fs for j in (1, 2, 3)] + [bwl + int(rng.integers(0, lines)) * hz,
                                                       bwl + rng.uniform(0, lines - 1) * hz, bwl, bwl + (lines - 1) * hz]
    freqs = [float(choices[i]) for i in rng.choice(len(choices), int(rng.integers(1, 4)), replace=False)]
    x = sw.frame(s).astype(complex if cplx else float)
    total = 0.0
    for F in freqs:
        c = ex.dtft(t, ex.limited(ex.normalised(F, s), cplx))
        a = abs(c) * scale
        phi = ex.phase(c, dict(s, degrees=0, zerotwopi=0))
        x = x - tone(n, cplx, F / fs, phi, a)
        total += abs(a)
    if not np.all(np.isfinite(x)):
        return None
    r = float(rng.choice([0.0, 0.0, freqs[0] if freqs[0] > 0 else fs / 7, log_uniform(rng, 1e-3, 1e3)]))
    q = float(rng.choice([0.0, 0.0, log_uniform(rng, 1e-3, 1e3)]))
    nums = [s[k] for k in ex.SETTINGS.split()] + [r, q, len(freqs)] + freqs
    moved = len(freqs) * float(np.sum(size)) * abs(scale)
    return "filter " + " ".join(repr(float(v)) for v in nums) + " " + vec(x, cplx) + " " + repr(total) + " " + repr(moved)


def main():
    count, rng, out = sweep_arguments(40, "spectrum/peaks_filter_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, draw(rng)))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the spectrum analyzer's real cepstrum type (spRealCepstrum) after one update.

Every row analyses one frame (built as tools/dsp/spectrum/spectrum_sweep.py builds it; TSweepFrame's
samples) with random settings: lengths 1, 2, odd, prime and powers of two up to 2^15, real
input, every window but the rectangular one (whose mean-free frame has a line 0 at rounding
level), zero padding 1 .. 8, rotation, scale factors over many decades, phase units; pseudo-
noise of 5 .. 100 % of the level keeps every line clear of the rounding.

Expected values transcribe the rules: the amplitude lines A of the mean-free windowed frame
(spectrum_sweep.expected, amplitude type); V = ln A less its mean; Q = (the power of two at or
above len V, at least 2) x padding; V turned by len V div 3 (towards higher indexes) at the
start of Q zeros, times the periodic Hann window of len V samples normalised to mean 1 (ones
for 2 samples or fewer); the first Q/2 lines of its transform times AZP 2/(Q/2), AZP = Q/len V;
the spectrum's sampling frequency len V.

What the rounding of each line moves V by is eps x the row's rounding scale x 64 log2 P over
the line; each cepstrum line may move by the sum of those through the window (times the
scale), its tolerance for each build.

Row: cepstrum, the settings (spectrum_sweep's SETTINGS), lines, HzRes, use_single, then K
groups (line, amplitude, phase, tol_double, tol_single).

    /usr/bin/python3 tools/dsp/spectrum/cepstrum_type_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
import spectrum_sweep as sw  # noqa: E402

EPS = {"d": 2.0 ** -53, "s": 2.0 ** -24}


def draw(rng):
    while True:
        s = sw.draw(rng)
        if sw.ceil_pow2(int(s["N"])) * int(s["zeropadding"]) <= 2 ** 15:
            break
    s.update(complex=0, dcim=0.0, type=4, log=0, integration=0, dcdump=1, zerotwopi=0, conjflip=1)
    if s["window"] == 0:
        s["window"] = int(rng.integers(1, 12))
    s["expwindow"] = max(s["expwindow"], 1e-3)
    level = max(abs(s["A1"]), abs(s["A2"]), abs(s["A3"]), abs(s["dcre"])) or 1.0
    s["noise"] = level * log_uniform(rng, 0.05, 1.0)
    return s


def row_of(rng, s):
    lines, hz, bwl, amp, _, rounding = sw.expected(dict(s, type=0))
    if not np.all(amp > 0):
        return None
    n = len(amp)
    v = np.log(amp)
    v = v - np.mean(v)
    q = sw.ceil_pow2(n) * int(s["zeropadding"])
    azp = q / n
    w = np.ones(n) if n <= 2 else 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(n) / n)
    w = w / np.mean(w)
    t = np.zeros(q)
    t[:n] = np.roll(v, n // 3) * w
    transform = np.fft.fft(t)[:q // 2]
    scale = azp * 2 / (q // 2)
    out = np.abs(transform) * scale
    phase = np.angle(transform) * (180 / np.pi if s["degrees"] else 1.0)
    p = sw.ceil_pow2(int(s["N"])) * int(s["zeropadding"])
    tol = {}
    for b, eps in EPS.items():
        dv = 64 * np.log2(max(p, 2)) * eps * rounding / amp
        # The mean removal spreads every change over all of V.
        dv = dv + np.mean(dv)
        bound = scale * np.sum(np.roll(dv, n // 3) * np.abs(w)) + 8 * eps * np.max(np.abs(out))
        tol[b] = bound
    level = abs(s["dcre"]) + abs(s["noise"]) + abs(s["A1"]) + abs(s["A2"]) + abs(s["A3"])
    use_single = int(tol["s"] < 0.01 * max(np.max(out), 1e-300) and 1e-15 <= level <= 1e15)
    picks = sw.pick_lines(rng, len(out))
    return sw.settings_row("cepstrum", s, [len(out), n / q * 1.0, use_single], picks,
                           lambda i: [i, out[i], phase[i], tol["d"], tol["s"]])


def main():
    count, rng, out = sweep_arguments(80, "spectrum/cepstrum_type_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, draw(rng)),
                legend="# cepstrum " + sw.SETTINGS + " | lines HzRes use_single K (line amplitude phase tol_d tol_s)...")


if __name__ == "__main__":
    main()

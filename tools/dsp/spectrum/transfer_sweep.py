#!/usr/bin/python3
"""Random sweep of the spectrum analyzer with an output signal: the transfer function Y/X and,
with CrossSpectral, the cross spectrum Y conj(X), after one update.

Every row analyses an input frame x and an output frame y of the same length (each built as
tools/dsp/spectrum/spectrum_sweep.py builds a frame, TSweepFrame's samples, with tones, offset and
pseudo-noise of their own) with random settings: lengths 1, 2, odd, prime and powers of two up
to 2^16, real and complex frames with and without the flip, every window, zero padding 1 .. 8,
mean removal, scale factors over many decades, the amplitude, RMS, power and peak-peak types,
phase units and range; no rotation; pseudo-noise of 5 .. 100 % of the level keeps the lines of
x clear of the rounding.

Expected values transcribe the rules: each frame's scaled lines as the analyzer makes them
(mean removed, windowed, padded to P, transformed, the first P/2 lines of a real frame or all
P of a complex one turned by P/2 with the flip, times 1/mean(w) x scale x P/N/lines); H := Y/X
or Y conj(X); the displayed line |H| (SpectrumScale is then 1) x 0.7071067811865476 for RMS,
x 2 for peak-peak, squared for power; the phase angle(H) in the unit, plus half a turn with the
0 .. 2 pi range.

Tolerances: the rounding of each frame moves its lines by eps x 64 log2 P x (the scaled sum of
its windowed magnitudes); Y/X moves by |Y/X| times the sum of those over |X| and |Y|, Y conj(X)
by |Y| and |X| times the other's.

Row: transfer, the input's settings (spectrum_sweep's SETTINGS), the output's dcre dcim noise
A1 f1 p1 A2 f2 p2 A3 f3 p3, crossspectral, lines, then K groups (line, value, phase, tol_double,
tol_single, phase_ok).

    /usr/bin/python3 tools/dsp/spectrum/transfer_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
import spectrum_sweep as sw  # noqa: E402

EPS = {"d": 2.0 ** -53, "s": 2.0 ** -24}
OUTPUT = "dcre dcim noise A1 f1 p1 A2 f2 p2 A3 f3 p3".split()


def lines_of(s):
    """The scaled complex lines of the frame of s and the rounding scale of its lines."""
    x = sw.frame(s)
    n = len(x)
    p = sw.ceil_pow2(n) * int(s["zeropadding"])
    buf = np.zeros(p, dtype=complex if s["complex"] else float)
    buf[:n] = x
    if s["dcdump"]:
        buf[:n] -= np.mean(buf[:n])
    w = sw.analysis_window(n, int(s["window"]), s["sidelobe"], s["expwindow"])
    buf[:n] *= w
    transform = np.fft.fft(buf)
    if s["complex"]:
        if s["conjflip"]:
            transform = np.roll(transform, p // 2)
    else:
        transform = transform[:p // 2]
    scale = (1 / np.mean(w)) * s["scale"] * (p / n) / len(transform)
    rounding = abs(scale) * np.sum((np.abs(x) + (abs(np.mean(x)) if s["dcdump"] else 0)) * np.abs(w))
    return transform * scale, rounding, p


def draw(rng):
    while True:
        s = sw.draw(rng)
        if sw.ceil_pow2(int(s["N"])) * int(s["zeropadding"]) <= 2 ** 16:
            break
    s.update(type=int(rng.choice([0, 1, 2, 3])), log=0, integration=0, rotation=0)
    level = max(abs(s["A1"]), abs(s["A2"]), abs(s["A3"]), abs(s["dcre"])) or 1.0
    s["noise"] = level * log_uniform(rng, 0.05, 1.0)
    out = sw.draw(rng)
    y = {k: out[k] for k in OUTPUT}
    if not s["complex"]:
        y["dcim"] = 0.0
    for j in (1, 2, 3):
        y["f%d" % j] = y["f%d" % j] if s["complex"] else y["f%d" % j] % 0.5
    y["noise"] = (max(abs(y["A1"]), abs(y["A2"]), abs(y["A3"]), abs(y["dcre"])) or 1.0) * log_uniform(rng, 0.05, 1.0)
    return s, y, int(rng.integers(0, 2))


def row_of(rng, s, y, cross):
    X, rx, p = lines_of(s)
    Y, ry, _ = lines_of(dict(s, **y))
    c = 64 * np.log2(max(p, 2))
    with np.errstate(all="ignore"):
        H = Y * np.conj(X) if cross else Y / X
        # What the rounding of both frames moves |H| by, per unit of roundoff.
        dh = c * (np.abs(Y) * rx + np.abs(X) * ry) if cross else np.abs(H) * c * (rx / np.abs(X) + ry / np.abs(Y))
    typ = int(s["type"])
    factor = {0: 1.0, 1: 0.7071067811865476, 2: 1.0, 3: 2.0}[typ]
    amp = np.abs(H) * factor
    dh = dh * factor
    if typ == 2:
        dh = 2 * amp * dh
        amp = amp * amp
    turn = 360.0 if s["degrees"] else 2 * np.pi
    phase = np.angle(H) * (turn / (2 * np.pi)) + (turn / 2 if s["zerotwopi"] else 0.0)
    if not (np.all(np.isfinite(amp)) and np.all(np.isfinite(dh))):
        return None
    picks = sw.pick_lines(rng, len(amp))

    def group(i):
        tol = [dh[i] * EPS[b] for b in ("d", "s")]
        # The phase where the line stands clear of what the rounding moves it by (single build).
        return [i, amp[i], phase[i], tol[0], tol[1], int(tol[1] < 1e-3 * amp[i])]
    return sw.settings_row("transfer", s, [y[k] for k in OUTPUT] + [cross, len(amp)], picks, group)


def main():
    count, rng, out = sweep_arguments(80, "spectrum/transfer_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, *draw(rng)),
                legend="# transfer " + sw.SETTINGS + " | " + " ".join(OUTPUT) +
                " crossspectral lines K (line value phase tol_d tol_s phase_ok)...")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the spectrum analyzer's phase displays: the unwrapped phase, the phase
delay and the group delay, after one update.

Every row analyses one frame (built as tools/dsp/spectrum/spectrum_sweep.py builds it; TSweepFrame's
samples) with random settings: lengths 1, 2, odd, prime and powers of two, real and complex
input with and without the flip, every window, zero padding 1 .. 16, mean removal, rotation,
every type but the complex one, phase units and range; pseudo-noise keeps every line clear of
the rounding. Phase displays: pm360 with UnwrapPhase (RunningPhase rpDefault or rpConstPhase),
pmPhaseDelay and pmGroupDelay.

Expected values transcribe the rules. The phase of line i is the angle of the frame's line
(spectrum_sweep.expected), in degrees with that unit. Unwrapping (the stated steps of
UnwrapRunningPhase with a jump tolerance of 180 degrees): a step between neighbours beyond
half a turn takes a whole turn off (or adds one) from there on; rpConstPhase then adds e i,
e = turn/(2 span). pm360 with UnwrapPhase: the method of RunningPhase, span N AZP/(N - 1)
(infinite for one sample: no slope), AZP = P/N the actual zero padding; then half a turn
more with the 0 .. 2 pi range. Phase delay: rpConstPhase with span AZP, line 0 := 0, line i divided by
i k, k = -turn HzRes. Group delay: the phase delay times the sampling frequency (delay in
samples).

Unwrapping depends on every step between neighbours: a row is left to a build only where no
step and no phase at line 0 lies within what rounding may move it (the rounding of the line,
eps x the row's rounding scale x 64 log2 P, over the line's magnitude) of half a turn; rows
whose levels lie outside 1e-15 .. 1e15 are left to the double build.

Row: phase, the settings (spectrum_sweep's SETTINGS), mode (1 unwrapped, 2 phase delay, 3
group delay), RunningPhase, lines, use_double, use_single, then K groups (line, value,
tol_double, tol_single).

    /usr/bin/python3 tools/dsp/spectrum/phase_delay_sweep.py [count] [seed] [output file]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
import spectrum_sweep as sw  # noqa: E402

EPS = {"d": 2.0 ** -53, "s": 2.0 ** -24}


def unwrap(src, method, span, turn):
    """The stated steps of the running unwrap with a jump tolerance of half a turn
    (rpDefault 0, rpConstPhase 1)."""
    out = np.asarray(src, dtype=float).copy()
    total = 0.0
    for i in range(1, len(src)):
        delta = float(src[i]) - float(src[i - 1])
        if delta > turn / 2:
            total -= turn
        elif delta < -turn / 2:
            total += turn
        out[i] = src[i] + total
    if method == 1:
        out[1:] += turn / (2 * span) * np.arange(1, len(src))
    return out


def draw(rng):
    while True:
        s = sw.draw(rng)
        p = sw.ceil_pow2(int(s["N"])) * int(s["zeropadding"])
        if p <= 2 ** 16:
            break
    s["type"] = int(rng.choice([0, 1, 2, 3]))
    s["expwindow"] = max(s["expwindow"], 1e-3)
    level = max(abs(s["A1"]), abs(s["A2"]), abs(s["A3"]), abs(s["dcre"])) or 1.0
    s["noise"] = level * log_uniform(rng, 0.05, 1.0)
    s["mode"] = int(rng.choice([1, 2, 3]))
    s["running"] = int(rng.integers(0, 2))
    return s


def row_of(rng, s):
    plain = dict(s, log=0, integration=0, type=0, zerotwopi=0)
    lines, hz, bwl, amp, ph, rounding = sw.expected(plain)
    n = int(s["N"])
    p = sw.ceil_pow2(n) * int(s["zeropadding"])
    azp = p / n
    turn = 360.0 if s["degrees"] else 2 * np.pi
    mode = int(s["mode"])
    if mode == 1:
        # A frame of one sample: the span is infinite and the slope it adds 0.
        out = unwrap(ph, int(s["running"]), n * azp / (n - 1) if n > 1 else float("inf"), turn)
        if s["zerotwopi"]:
            out = out + turn / 2
        divisor = np.ones(lines)
    else:
        out = unwrap(ph, 1, azp, turn)
        out[0] = 0.0
        k = -turn * hz
        divisor = np.abs(np.arange(lines) * k)
        divisor[0] = 1.0
        out[1:] /= np.arange(1, lines) * k
        if mode == 3:
            out = out * s["Fs"]
            divisor = divisor / s["Fs"]
    use, tol = {}, {}
    with np.errstate(divide="ignore"):
        for b, eps in EPS.items():
            # What rounding may move each line's phase by, in the phase unit.
            u = 64 * np.log2(max(p, 2)) * eps * rounding / amp * (turn / (2 * np.pi))
            steps = np.abs(np.abs(np.diff(ph)) - turn / 2)
            ok = np.all(np.isfinite(u)) and np.all(u < turn / 8)
            ok = ok and np.all(steps > u[1:] + u[:-1]) and abs(abs(ph[0]) - turn / 2) > u[0]
            use[b] = int(bool(ok))
            tol[b] = (u + 16 * eps * np.abs(out * divisor)) / divisor
    # Levels the single build cannot hold with normal squares are left to the double build.
    level = abs(s["dcre"]) + abs(s["dcim"]) + abs(s["noise"]) + abs(s["A1"]) + abs(s["A2"]) + abs(s["A3"])
    if not 1e-15 <= level <= 1e15:
        use["s"] = 0
    if not (use["d"] or use["s"]):
        return None
    picks = sw.sample_lines(rng, s, lines, count=12)
    return sw.settings_row("phase", s, [mode, s["running"], lines, use["d"], use["s"]], picks,
                           lambda i: [i, out[i], tol["d"][i], tol["s"][i]])


def main():
    count, rng, out = sweep_arguments(90, "spectrum/phase_delay_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row_of(rng, draw(rng)),
                legend="# phase " + sw.SETTINGS + " | mode running lines use_double use_single K (line value tol_d tol_s)...")


if __name__ == "__main__":
    main()

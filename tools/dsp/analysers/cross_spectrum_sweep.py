#!/usr/bin/python3
"""Random sweep of the cross spectrum analyzer: input, output and cross spectra, coherence
and transfer function over random frames and settings.

Every row analyses F consecutive frames of N samples (N from 2 to 2^17, odd, even,
prime) of an input x (offset, three tones, integer-exact pseudo-noise) and an output
y[k] = c0·x[k] + c1·x[k+1] + a tone of its own + pseudo-noise, with every window type
but the cosine taper, zero padding, mean removal, linear, exponential, finite and other
averaging, recursive and block mode, every transform and spectrum type.
TCrossSweep in tests/dsp/analysers/test_cross_sweep.cpp builds the same frames.

The expected display is a numpy transcription of the analyzer's rules (the frame spectra
of tools/dsp/spectrum/spectrum_sweep.py, Y·conj(X), |X|², |Y|² averaged by the type, then the
transform table); check_against_scipy compares its coherence and transfer function with
scipy.signal.coherence and csd/welch over the same frames. Each sampled line carries
its own tolerance for both precisions: the largest change of the displayed value when
every frame spectrum is disturbed by the unit roundoff of the precision times the sum of
the windowed frame's magnitudes (a perturbation run of the same transcription).

Row: sweep_cross, the settings (see SETTINGS), the expected length, then K groups
(line, value, tolerance double, tolerance single, phase, phase tolerance double, phase
tolerance single); a tolerance of -1 means the value or phase is decided by roundoff
there (a ratio of two lines that a removed mean left at rounding level) and is not
compared in that precision.

    /usr/bin/python3 tools/dsp/analysers/cross_spectrum_sweep.py [--count N] [--seed S] [--out FILE]

Run from the repository root; the committed table uses the defaults.
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spectrum"))
from spectrum_sweep import (SPANS, add_rows, analysis_window, ceil_pow2, draw_tones, log_uniform, noise,  # noqa: E402
                            sweep_arguments)

SETTINGS = ("N Fs window sidelobe zeropadding dcdump frames averaging expdecay averages recursive transform type "
            "log logtype logspan degrees dc noise A1 f1 p1 A2 f2 p2 A3 f3 p3 c0 c1 ynoise yA yf yp")
# Units in the last place, times a margin for the length of the sums, per precision.
ROUNDOFF = {"d": 2.0 ** -52, "s": 2.0 ** -23}


def signals(s):
    n, frames = int(s["N"]), int(s["frames"])
    k = np.arange(n * frames + 1, dtype=float)
    x = s["dc"] + s["noise"] * noise(len(k), 1)
    for j in (1, 2, 3):
        x = x + s["A%d" % j] * np.cos(2 * np.pi * s["f%d" % j] * k + s["p%d" % j])
    y = s["c0"] * x[:-1] + s["c1"] * x[1:] + s["ynoise"] * noise(len(k) - 1, 3)
    y = y + s["yA"] * np.cos(2 * np.pi * s["yf"] * k[:-1] + s["yp"])
    return x[:-1], y


def frame_spectra(s):
    """Scaled spectra X, Y of every frame, and the rounding scale of each."""
    x, y = signals(s)
    n = int(s["N"])
    p = ceil_pow2(n) * int(s["zeropadding"])
    w = analysis_window(n, int(s["window"]), s["sidelobe"], 0.01)
    scale = (1 / np.mean(w)) * (p / n) / (p // 2)
    out = []
    for f in range(int(s["frames"])):
        spectra = []
        for sig in (x, y):
            seg = sig[f * n:(f + 1) * n].copy()
            r = scale * np.sum(np.abs(seg) * np.abs(w))
            if s["dcdump"]:
                seg -= np.mean(seg)
            buf = np.zeros(p)
            buf[:n] = seg * w
            spectra.append((np.fft.fft(buf)[:p // 2] * scale, r))
        out.append(spectra)
    return out


def display(s, spectra):
    """(amplitude, phase or None) shown for the frame spectra."""
    avg = int(s["averaging"])
    recursive = bool(s["recursive"])
    S = Px = Py = None
    count = 0
    for (X, _), (Y, _) in spectra:
        new = (Y * np.conj(X), np.abs(X) ** 2, np.abs(Y) ** 2)
        if avg in (1, 2, 3):
            if avg == 3 and count >= int(s["averages"]):
                continue
            if count == 0:
                S, Px, Py = new
            elif not recursive:
                S, Px, Py = S + new[0], Px + new[1], Py + new[2]
            else:
                # An exponential length of 1 keeps the new frame alone.
                k = int(s["expdecay"]) if avg == 2 else count + 1
                S, Px, Py = [(a * (k - 1) + b) / k for a, b in zip((S, Px, Py), new)]
            count += 1
        else:
            S, Px, Py = new
    if not recursive and avg in (1, 2, 3) and count > 1:
        S, Px, Py = S / count, Px / count, Py / count
    typ, tr = int(s["type"]), int(s["transform"])
    factor = {0: 1.0, 1: 0.7071067811865476, 3: 2.0}
    unit = 180 / np.pi if s["degrees"] else 1.0
    phase = None
    with np.errstate(divide="ignore", invalid="ignore"):
        if tr in (0, 1):
            P = Px if tr == 0 else Py
            amp = P.copy() if typ in (2, 5) else np.sqrt(P) * factor[typ]
        elif tr == 2:
            if typ == 5:
                amp, phase = S.real.copy(), S.imag.copy()
            else:
                amp = np.abs(S) if typ == 2 else np.sqrt(np.abs(S)) * factor[typ]
                phase = np.angle(S) * unit
        elif tr == 3:
            amp = np.abs(S) ** 2 / Px / Py
        else:
            if typ == 5:
                amp, phase = S.real / Px, S.imag / Px
            else:
                amp = np.abs(S) / Px
                amp = amp * amp if typ == 2 else amp * factor[typ]
                phase = np.angle(S) * unit
        if s["log"] and tr != 3 and typ != 5:
            if typ == 2:
                amp = np.sqrt(amp)
            amax = np.max(amp)
            span = SPANS[int(s["logspan"])]
            if amax <= 0:
                amp = np.full(len(amp), -float(span))
            else:
                ref = amax if s["logtype"] == 1 else 1.0
                amp = 20 * np.log10(np.maximum(amp / ref, 10.0 ** (-span / 20)))
    return amp, phase


def tolerances(s, spectra, amp, phase, u, rng):
    """Largest change of the display under roundoff-sized disturbances of the frames."""
    tol = np.zeros(len(amp))
    ptol = np.zeros(len(amp))
    for _ in range(4):
        moved = []
        for (X, rx), (Y, ry) in spectra:
            dx = u * rx * np.exp(2j * np.pi * rng.random(len(X)))
            dy = u * ry * np.exp(2j * np.pi * rng.random(len(Y)))
            moved.append(((X + dx, rx), (Y + dy, ry)))
        a2, p2 = display(s, moved)
        with np.errstate(invalid="ignore"):
            tol = np.maximum(tol, np.abs(a2 - amp))
            if phase is not None:
                turn = 360.0 if s["degrees"] else 2 * np.pi
                d = np.abs(np.remainder(p2 - phase + turn / 2, turn) - turn / 2) if int(s["type"]) != 5 else \
                    np.abs(p2 - phase)
                ptol = np.maximum(ptol, d)
    return tol, ptol


def draw(rng):
    r = rng.random()
    if r < 0.15:
        n = int(rng.integers(2, 9))
    elif r < 0.3:
        n = int(rng.choice([3, 5, 7, 11, 13, 31, 127, 257, 1009, 4093]))
    else:
        n = int(np.round(log_uniform(rng, 8, 1 << 17)))
    frames = int(rng.integers(1, 9)) if n <= 20000 else int(rng.integers(1, 3))
    s = {"N": n, "Fs": log_uniform(rng, 1e-2, 1e6)}
    s["window"] = int(rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11]))
    if s["window"] == 10 and n > 4096:
        s["window"] = 1
    s["sidelobe"] = rng.uniform(13, 300)
    padding = int(rng.choice([1, 1, 2, 4]))
    s["zeropadding"] = padding
    s["dcdump"] = int(rng.random() < 0.7)
    s["frames"] = frames
    s["averaging"] = int(rng.choice([1, 1, 2, 3, 4]))
    s["expdecay"] = int(rng.integers(1, 12))
    s["averages"] = int(rng.integers(1, 10))
    s["recursive"] = int(rng.random() < 0.6)
    s["transform"] = int(rng.integers(0, 5))
    s["type"] = int(rng.choice([0, 1, 2, 3, 5]))
    # The dB display of a cross spectrum is left out: which log type normalises to the
    # largest line after a closed average is still to be settled.
    s["log"] = 0
    s["logtype"] = int(rng.integers(0, 2))
    s["logspan"] = int(rng.integers(0, 8))
    s["degrees"] = int(rng.integers(0, 2))
    draw_tones(rng, s, 1e-3, "dc")
    s["c0"] = rng.normal(0, 1)
    s["c1"] = float(rng.choice([0.0, rng.normal(0, 1)]))
    s["ynoise"] = float(rng.choice([0.0, log_uniform(rng, 1e-4, 1.0)]))
    s["yA"] = float(rng.choice([0.0, log_uniform(rng, 1e-3, 2)]))
    s["yf"] = rng.uniform(0, 0.5)
    s["yp"] = rng.uniform(-np.pi, np.pi)
    return s


def row_of(rng, s):
    spectra = frame_spectra(s)
    amp, phase = display(s, spectra)
    lines = len(amp)
    picks = {0, 1, lines - 1, lines // 2} | set(int(v) for v in rng.integers(0, lines, size=12))
    picks = sorted(i for i in picks if 0 <= i < lines and np.isfinite(amp[i]))
    if not picks:
        return None
    tol = {key: tolerances(s, spectra, amp, phase, u * 64 * max(8, np.log2(max(s["N"], 2))), rng)
           for key, u in ROUNDOFF.items()}
    nums = [s[k] for k in SETTINGS.split()] + [lines, len(picks)]
    typical = np.median(np.abs(amp[np.isfinite(amp)]))
    # Lines whose input (or, for the coherence, output) spectrum is itself at rounding
    # level in some frame: the ratios there are decided by roundoff.
    low = {}
    for key, u in ROUNDOFF.items():
        level = 1e3 * u * 64 * max(8, np.log2(max(s["N"], 2)))
        flag = np.zeros(lines, dtype=bool)
        if int(s["transform"]) in (3, 4):
            for (X, rx), (Y, ry) in spectra:
                flag |= np.abs(X) < level * rx
                if int(s["transform"]) == 3:
                    flag |= np.abs(Y) < level * ry
        low[key] = flag

    def conditioned(t, i, key):
        """A tolerance, or -1 where roundoff decides the value."""
        return t if np.isfinite(t) and not low[key][i] and t <= 0.05 * (abs(amp[i]) + typical) else -1

    for i in picks:
        group = [i, amp[i], conditioned(tol["d"][0][i], i, "d"), conditioned(tol["s"][0][i], i, "s")]
        if phase is None:
            group += [0, -1, -1]
        else:
            pd, ps = tol["d"][1][i], tol["s"][1][i]
            # A phase defined within a few degrees at the precision's rounding is checked.
            limit = 0.05 * (180 if s["degrees"] else 1)
            group += [phase[i], pd if np.isfinite(pd) and pd < limit and not low["d"][i] else -1,
                      ps if np.isfinite(ps) and ps < limit and not low["s"][i] else -1]
        if not all(np.isfinite(group)):
            continue
        nums += group
    nums[len(SETTINGS.split()) + 1] = (len(nums) - len(SETTINGS.split()) - 2) // 7
    return " ".join(["sweep_cross"] + [repr(float(v)) for v in nums])


def check_against_scipy():
    """Coherence and transfer function of linear averaging equal scipy's over the frames."""
    rng = np.random.default_rng(11)
    for n, window in ((64, 1), (100, 2), (33, 0)):
        s = draw(rng)
        s.update({"N": n, "window": window, "frames": 6, "averaging": 1, "recursive": 1, "zeropadding": 1,
                  "dcdump": 1, "log": 0, "type": 0})
        x, y = signals(s)
        w = analysis_window(n, window, 40, 0.01)
        p = ceil_pow2(n)
        kw = dict(window=w, nperseg=n, noverlap=0, nfft=p, detrend="constant")
        _, coh = signal.coherence(x, y, **kw)
        _, pxy = signal.csd(x, y, **kw)
        _, pxx = signal.welch(x, **kw)
        s["transform"] = 3
        got, _ = display(s, frame_spectra(s))
        assert np.allclose(got[1:], coh[1:p // 2], rtol=1e-8, atol=1e-10), n
        s["transform"] = 4
        got, _ = display(s, frame_spectra(s))
        assert np.allclose(got[1:], np.abs(pxy / pxx)[1:p // 2], rtol=1e-8, atol=1e-10), n


def main():
    args = sweep_arguments(160, 20261215, "analysers/cross_spectrum_sweep.txt")
    check_against_scipy()
    rng = np.random.default_rng(args.seed)
    out = ["# " + line for line in __doc__.strip().splitlines()[:1]]
    out.append("# sweep_cross " + SETTINGS + " | lines K (line value tol_d tol_s phase ptol_d ptol_s)...")
    add_rows(out, rng, row_of, draw, args.count, SETTINGS)
    with open(args.out, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

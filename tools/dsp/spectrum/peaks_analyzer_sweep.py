#!/usr/bin/python3
"""Random sweep of the peak refinement on analyser spectra (every interpolation method).
Rows: apeak N complex Fs window sidelobe zeropadding dcdump type conjflip method precision
dcre dcim noise A1 f1 p1 A2 f2 p2 A3 f3 p3 freq expected tol_double tol_single bound truefreq
amplitude amp_tol_double amp_tol_single amp_bound true_amplitude (the climb only, else NaN).
Frames as tools/dsp/spectrum/spectrum_sweep.py builds them (tones in cycles per sample, its
pseudo-noise); 2 .. 4096 samples (powers of two, odd, prime), real and complex (with and
without ConjFlip), every window, zero padding 1 .. 4, with and without the mean removed,
amplitude, RMS, peak-peak, power and complex types, Fs 1e-3 .. 1e7, levels 1e-30 .. 1e30;
tones near 0 Hz and the top of the band, on a line, two close tones, noise; start
frequencies near the tone and anywhere from below the band to beyond it.
Expected values: the three-line methods and Quinn's by the numpy transcription of their
formulas (peaks_sweep.approximate) on the transcribed lines, not used (the converged line)
where the window is not rectangular, the frame is padded or the type is power or complex.
The numeric climb: the true local maximum of the kept frame's transform (its DTFT) that
the climb from the converged line reaches, found by a numpy emulation of the climb and
then refined by scipy. tol_*: how far each build may be from the expected value (Hz), the
spread under roundoff-sized disturbances of the lines (-1: the converged line itself is
decided by roundoff, not compared); for the climb, its last step plus the flatness of the
top within roundoff. bound: how far the method may be from the true frequency truefreq of
the largest tone (Hz), -1 where no such bound is meaningful (see bias_bound). The climb's
rows also give the exact amplitude estimate at its answer (numeric_amplitude)."""
import os
import sys

import numpy as np
from scipy import optimize

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from peaks_sweep import approximate, converge, tau  # noqa: E402
from reference_rows import header, num, sweep_arguments, write_rows  # noqa: E402
from spectrum_sweep import analysis_window, ceil_pow2, frame  # noqa: E402

COUNT, rng, OUT = sweep_arguments(260, "spectrum/peaks_analyzer_sweep.txt")
PRECISIONS = [1e2, 1e4, 1e6, 1e8]
ROUNDOFF = {"double": 2.220446049250313e-16, "single": 1.1920929e-07}
FIELDS = ("N complex Fs window sidelobe zeropadding dcdump type conjflip method precision dcre dcim noise "
          "A1 f1 p1 A2 f2 p2 A3 f3 p3").split()


def analyse(s):
    """The analyser's lines for settings s: amplitudes, complex lines, kept frame, HzRes,
    BandwidthL, scale and the rounding scale of a line."""
    x = frame(s)
    n = len(x)
    cplx = bool(s["complex"])
    p = ceil_pow2(n) * int(s["zeropadding"])
    buf = np.zeros(p, dtype=complex if cplx else float)
    buf[:n] = x
    if s["dcdump"]:
        buf[:n] -= np.mean(buf[:n])
    w = analysis_window(n, int(s["window"]), s["sidelobe"], 0.01)
    buf[:n] *= w
    spec = np.fft.fft(buf)
    fs = s["Fs"]
    hz = fs / p
    if cplx:
        lines = p
        if s["conjflip"]:
            spec = np.roll(spec, p // 2)
        bwl = -fs / 2 if s["conjflip"] else 0.0
    else:
        spec = spec[:p // 2]
        lines = p // 2
        bwl = 0.0
    scale = (1 / np.mean(w)) * (p / n) / lines
    typ = int(s["type"])
    factor = {0: 1.0, 1: 0.7071067811865476, 2: 1.0, 3: 2.0, 5: 1.0}[typ]
    amp = np.abs(spec) * abs(scale) * factor
    if typ == 2:
        amp = amp * amp
    if typ == 5:
        amp = (spec * scale).real
    rounding = abs(scale) * factor * np.sum(np.abs(x) * np.abs(w))
    return dict(amp=amp, X=spec, kept=buf, hz=hz, bwl=bwl, p=p, n=n, lines=lines, scale=scale, rounding=rounding,
                factor=factor, cplx=cplx)


def effective_method(s, a):
    m = int(s["method"])
    three_line = m >= 2
    padded = abs(a["p"] / a["n"] - 1) > 2.220446049250313e-14
    if three_line and (padded or int(s["window"]) != 0 or int(s["type"]) in (2, 5)):
        return 0
    return m


def exact_amplitude(s, a, F, lowest=2.220446049250313e-16):
    """The exact amplitude estimate at F Hz: the DTFT of the kept frame, limited as stated."""
    cplx = a["cplx"]
    f0 = F if (cplx and s["conjflip"]) else F - a["bwl"]
    f = f0 / s["Fs"]
    if cplx and s["conjflip"] and f < 0:
        f += 1  # a flipped complex spectrum: the transform one period up
    top = 1 - lowest if cplx else 0.5 - lowest
    f = lowest if not f > 0 else min(f, top)
    k = np.arange(len(a["kept"]))
    v = abs(np.sum(a["kept"] * np.exp(-2j * np.pi * f * k))) * abs(a["scale"]) * a["factor"]
    return v * v if int(s["type"]) == 2 else v


def climb(s, a, F):
    """The numeric climb as stated; returns the end point and its last step."""
    hz = a["hz"]
    val = exact_amplitude(s, a, F)
    h = hz / 8
    stop = hz / PRECISIONS[int(s["precision"])]
    last = h
    while h > stop:
        start = F
        while True:
            v = exact_amplitude(s, a, F + h)
            if not v > val:
                break
            F, val = F + h, v
        if F == start:
            while True:
                v = exact_amplitude(s, a, F - h)
                if not v > val:
                    break
                F, val = F - h, v
        last = h
        h *= 0.33
    return F, last


def numeric_expected(s, a, F):
    """(local maximum, its tolerance for each build) of the climb from the line F."""
    end, last = climb(s, a, F)
    r = optimize.minimize_scalar(lambda x: -exact_amplitude(s, a, x), bounds=(end - 2 * last, end + 2 * last),
                                 method="bounded", options={"xatol": a["hz"] * 1e-12})
    peak = r.x if -r.fun > exact_amplitude(s, a, end) else end
    # Flatness of the top: how far from the maximum the amplitude stays within the
    # roundoff of the estimate (a Goertzel sum over the frame: N roundings of the
    # frame's magnitude sum), from the curvature of the top.
    hz = a["hz"]
    top = exact_amplitude(s, a, peak)
    d = hz * 1e-3
    curve = (2 * top - exact_amplitude(s, a, peak - d) - exact_amplitude(s, a, peak + d)) / (d / hz) ** 2
    power = int(s["type"]) == 2
    tols = {}
    for build, u in ROUNDOFF.items():
        err = 8 * u * a["n"] * a["rounding"]  # on the amplitude scale
        if power:
            err = 2 * np.sqrt(top) * err + err * err
        flat = hz * np.sqrt(2 * err / curve) if curve > 0 else hz
        tols[build] = last + min(flat, hz)
    return peak, tols


def climb_margin(amp, hz, freq, bwl):
    """The smallest difference of two lines that the climb to the converged line compares."""
    n = len(amp)
    i = int(min(max(np.round((freq - bwl) / hz), 0), n - 1))
    margin = np.inf
    for step in (-1, 1):
        while 0 <= i + step < n:
            margin = min(margin, abs(amp[i + step] - amp[i]))
            if not amp[i + step] > amp[i]:
                break
            i += step
    return margin


def numeric_amplitude(s, a, peak, tols, leak):
    """[amplitude at the climb's answer, its tolerance in each build, bound, true amplitude]:
    the exact estimate at the local maximum, the roundoff of the Goertzel sum plus what the
    flat top drops over the frequency tolerance; the bound from the same leakage as the
    frequency's (2/D of the peak per component; the climb itself has no scalloping loss)."""
    hz = a["hz"]
    top = exact_amplitude(s, a, peak)
    d = hz * 1e-3
    curve = abs(2 * top - exact_amplitude(s, a, peak - d) - exact_amplitude(s, a, peak + d)) / (d / hz) ** 2
    power = int(s["type"]) == 2
    out = [top]
    for build, u in ROUNDOFF.items():
        err = 8 * u * a["n"] * a["rounding"]
        if power:
            err = 2 * np.sqrt(top) * err + err * err
        t = tols[build]
        out.append(-1.0 if t < 0 else 2 * err + curve / 2 * (t / hz) ** 2)
    true = s["A1"] * a["factor"]
    if power:
        true = true * true
    bound = -1.0 if leak < 0 else true * ((1 + leak) ** 2 - 1 if power else leak)
    return out + [bound, true]


def three_line_expected(s, a, method, freq):
    """(expected, tolerance of each build) of the formula methods and imNone, the tolerance
    from disturbed lines; -1 where the converged line changes under the disturbance."""
    X = a["X"] if method in (4, 5) else None
    exp = approximate(a["amp"], a["hz"], freq, method, a["bwl"], X)
    k = converge(a["amp"], a["hz"], freq, a["bwl"])
    tols = {}
    for build, u in ROUNDOFF.items():
        size = 4 * u * max(8.0, 4 * np.log2(a["p"])) * a["rounding"]
        if int(s["type"]) == 2:
            size *= 2 * np.max(np.sqrt(a["amp"]))
        spread = 0.0 if climb_margin(a["amp"], a["hz"], freq, a["bwl"]) > 4 * size else -1.0
        for _ in range(8 if spread == 0 else 0):
            amp = a["amp"] + size * rng.normal(size=len(a["amp"]))
            Xd = None
            if X is not None:
                xs = size / (abs(a["scale"]) * a["factor"])
                Xd = X + xs * (rng.normal(size=len(X)) + 1j * rng.normal(size=len(X)))
            if converge(amp, a["hz"], freq, a["bwl"]) != k:
                spread = -1
                break
            spread = max(spread, abs(approximate(amp, a["hz"], freq, method, a["bwl"], Xd) - exp))
        tols[build] = -1.0 if spread < 0 else 4 * spread + 8 * u * abs(s["Fs"])
    return exp, tols


IDEAL = {}


def ideal_bias(method, n):
    """The largest error of a formula for one noise-free complex tone on a rectangular
    window of n samples (in lines), from a fine grid of offsets: quadratic and barycentric
    interpolation of the magnitudes are biased by the shape of the main lobe; Quinn's
    formulas are exact as n grows (their lines' ratios hold to O(1/n^2)) and Jain's nearly
    so; the numeric climb finds the true maximum; none answers the nearest line."""
    if method == 1:
        return 0.0
    if (method, n) not in IDEAL:
        k = np.arange(n)
        centre = n // 4
        worst = 0.0
        for delta in np.linspace(-0.5, 0.5, 101):
            X = np.fft.fft(np.exp(2j * np.pi * (centre + delta) / n * k))
            got = approximate(np.abs(X) * 2 / n, 1.0, float(centre), method, 0.0, X)
            worst = max(worst, abs(got - (centre + delta)))
        IDEAL[(method, n)] = worst
    return IDEAL[(method, n)]


def bias_bound(s, a, method, F):
    """How far the method may be from the largest tone's frequency, in Hz: its ideal bias
    plus the leakage of every other component (the image of a real tone, the other tones,
    the removed mean, the offset), each 2/D resolution bins (Fs/N) for a component of
    relative size 1 at D bins, plus ten times the noise's share of the peak line. -1 when
    that leakage reaches a tenth of a bin or more, when the method is not used, or when the
    converged line F lies off the tone's main lobe (the climb then rightly stops on a
    side lobe), or for the flat-top window (its negative samples give a rippled top whose
    maximum need not lie at the tone), for the Chebyshev window (its side lobes do not
    fall with distance, so 2/D does not hold), or for the complex type (its lines are real parts,
    whose largest need not be the tone's), or for a line answer at the first or last line (no
    line on one side, and a tone beyond it may lie nearer the other end): a bound there says nothing."""
    if (method != int(s["method"]) or abs(F - true_frequency(s)) > 0.75 * s["Fs"] / a["n"]
            or s["window"] in (3, 10) or s["type"] == 5):
        return -1.0, -1.0
    k = int(np.round((F - a["bwl"]) / a["hz"]))
    if method != 1 and not 1 <= k <= a["lines"] - 2:
        return -1.0, -1.0
    n, hz = a["n"], a["hz"]
    f1, A1 = s["f1"], s["A1"]
    cplx = a["cplx"]
    comps = []
    if not cplx:
        comps.append((1.0, -f1))
    for j in (2, 3):
        if s["A%d" % j] != 0:
            comps.append((s["A%d" % j] / A1, s["f%d" % j]))
            if not cplx:
                comps.append((s["A%d" % j] / A1, -s["f%d" % j]))
    comps.append((1.0 if s["dcdump"] else (abs(s["dcre"]) + abs(s["dcim"])) / A1, 0.0))
    leak = 0.0
    for rel, f in comps:
        dist = abs(((f1 - f) * n + n / 2) % n - n / 2)
        leak += 2 * rel / max(dist, 1e-9)
    leak += 10 * s["noise"] / A1 / np.sqrt(n)
    if leak >= 0.1:
        return -1.0, -1.0
    bound = ideal_bias(method, a["p"]) * hz + leak * s["Fs"] / n
    # Jain's formula takes its side from the larger neighbour: a tone within the leakage of
    # a line can land on the wrong side of it, off by up to twice its distance to the line.
    offset = abs((true_frequency(s) - a["bwl"]) / hz - np.round((true_frequency(s) - a["bwl"]) / hz))
    if method == 6 and offset < 5 * leak:
        bound += 2 * offset * hz
    return bound, leak



def true_frequency(s):
    """The largest tone's frequency in Hz within the analyser's band."""
    f = s["f1"]
    if s["complex"] and s["conjflip"]:
        f = (f + 0.5) % 1.0 - 0.5
    return f * s["Fs"]


def draw():
    s = dict.fromkeys(FIELDS, 0.0)
    if rng.uniform() < 0.45:
        n = 2 ** int(rng.integers(1, 13))
    else:
        n = int(rng.choice([3, 5, 7, 31, 127, 257, 1021, 2039])) if rng.uniform() < 0.3 else int(
            10 ** rng.uniform(0.5, 3.5))
    s["N"] = max(n, 2)
    s["complex"] = int(rng.uniform() < 0.35)
    s["conjflip"] = int(s["complex"] and rng.uniform() < 0.3)
    s["Fs"] = 10 ** rng.uniform(-3, 7)
    s["window"] = 0 if rng.uniform() < 0.5 else int(rng.integers(1, 12))
    s["sidelobe"] = float(rng.choice([40.0, 60.0, 100.0, rng.uniform(13, 200)]))
    s["zeropadding"] = 1 if rng.uniform() < 0.75 else int(rng.integers(2, 5))
    s["dcdump"] = int(rng.uniform() < 0.7)
    s["type"] = int(rng.choice([0, 0, 0, 1, 3, 2, 5]))
    s["method"] = int(rng.integers(0, 7))
    s["precision"] = int(rng.integers(0, 4))
    if s["method"] >= 2 and rng.uniform() < 0.7:
        # Mostly where the formulas are used: rectangular, unpadded, amplitude scales.
        s["N"] = 2 ** int(rng.integers(1, 13))
        s["window"], s["zeropadding"], s["type"] = 0, 1, int(rng.choice([0, 1, 3]))
    level = 10 ** rng.uniform(-6, 6) if rng.uniform() < 0.85 else 10 ** rng.uniform(-30, 30)
    s["A1"] = level
    lines = ceil_pow2(s["N"]) * (1 if s["complex"] else 0.5)
    where = rng.uniform()
    if where < 0.15:
        pos = rng.uniform(0, 3)
    elif where < 0.3:
        pos = lines - rng.uniform(0, 3)
    elif where < 0.4:
        pos = float(rng.integers(0, int(lines)))
    else:
        pos = rng.uniform(0, lines)
    s["f1"] = pos / ceil_pow2(s["N"])
    s["p1"] = rng.uniform(-np.pi, np.pi)
    if rng.uniform() < 0.4:
        gap = rng.uniform(1.2, 4) if rng.uniform() < 0.6 else rng.uniform(4, 50)
        s["A2"] = level * rng.uniform(0.01, 0.9)
        s["f2"] = s["f1"] + rng.choice([-1, 1]) * gap / ceil_pow2(s["N"])
        s["p2"] = rng.uniform(-np.pi, np.pi)
    if rng.uniform() < 0.15:
        s["A3"] = level * rng.uniform(0.01, 0.3)
        s["f3"] = rng.uniform(0, 1 if s["complex"] else 0.5)
    if rng.uniform() < 0.3:
        s["noise"] = level * 10 ** rng.uniform(-5, -1)
    if rng.uniform() < 0.2:
        s["dcre"] = level * rng.uniform(-0.5, 0.5)
        s["dcim"] = level * rng.uniform(-0.5, 0.5) if s["complex"] else 0.0
    return s


def start_frequency(s, a):
    if rng.uniform() < 0.8:
        return true_frequency(s) + rng.uniform(-3, 3) * a["hz"]
    return a["bwl"] + rng.uniform(-0.2, 1.2) * a["lines"] * a["hz"]


def row_of(s):
    a = analyse(s)
    freq = start_frequency(s, a)
    method = effective_method(s, a)
    F = converge(a["amp"], a["hz"], freq, a["bwl"]) * a["hz"] + a["bwl"]
    bound, leak = bias_bound(s, a, method, F)
    truth = true_frequency(s)
    amplitude = [np.nan] * 5
    if method == 1:
        exp, tols = numeric_expected(s, a, F)
        _, line_tols = three_line_expected(s, a, 0, freq)
        tols = {b: (-1.0 if line_tols[b] < 0 else t) for b, t in tols.items()}
        amplitude = numeric_amplitude(s, a, exp, tols, leak)
    else:
        exp, tols = three_line_expected(s, a, method, freq)
    if bound >= 0 and tols["double"] >= 0:
        assert abs(exp - truth) <= bound + tols["double"], (s, exp, truth, bound)
        if method == 1:
            assert abs(amplitude[0] - amplitude[4]) <= amplitude[3] + amplitude[1], (s, amplitude)
    values = [s[f] for f in FIELDS] + [freq, exp, tols["double"], tols["single"], bound, truth] + amplitude
    return " ".join(["apeak"] + [num(v) for v in values])


rows = header(__doc__)
for _ in range(COUNT):
    rows.append(row_of(draw()))
write_rows(OUT, rows)
print("wrote", len(rows), "lines to", OUT)

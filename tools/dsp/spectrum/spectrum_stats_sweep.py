#!/usr/bin/python3
"""Random sweep of the spectrum statistics: standard deviations, confidence limits and
minimum/maximum limits of averaged analyser spectra, recursive and block mode.
Rows: stats N complex Fs window sidelobe dcdump degrees averaging recursive stddev minmax
limits confidence expdecay averages frames, then per frame (A1 f1 p1 A2 f2 p2 dc noise),
then averaged xlimit mayraise_double mayraise_single count, then per sampled line: index avg sd0 sd1 up0 lo0 up1 lo1
tol_double(avg sd0 sd1 up0 lo0 up1 lo1) tol_single(the same seven).
Frames as tools/dsp/spectrum/spectrum_sweep.py builds them (its pseudo-noise scaled per frame, with
its sign, so every line varies from frame to frame); 2 .. 512 samples, real and complex,
every window but the flat top, phases in degrees or radians, 1 .. 9 frames, averaging
linear, finite (Averages 1 .. 9) and exponential (ExpDecay 1 .. 9, recursive only),
confidence 0.5 .. 100 per cent (kept within 1 .. 99.99999), levels 1e-6 .. 1e6. The lines
of each frame are spectrum_sweep.expected's. Expected values: linear types, the sample
deviation (ddof 1) of the frames' amplitudes and phases (numpy.std in double), the
average and average +- xlimit times the deviation (xlimit = |scipy.stats.norm.ppf((1 -
confidence/100)/2)|); the exponential type, the weighted mean and deviation that the
recursion M += d/K, V := (1 - 1/K)(V + d^2/K), d = x - M, gives (the rule the statistics
keep instead of the sum of squares, which an exponential average does not have); the
min/max limits, the frames' extremes. Phases of lines within a thousand roundoffs of
zero in some frame are decided by roundoff: NaN (not compared). After one frame the deviations are 0 (a closed
one-frame block too); a recursive average sets no limits at its first frame (lines hold NaN
here: not compared). mayraise: some line's variance
lies within roundoff of 0 (in the single build also: some line is roundoff-sized), where the sums may come out negative and the statistics raise
their loss-of-precision error. Tolerances: the roundoff of the lines (their rounding
scale) and of the sums (n sum x^2 - (sum x)^2 loses what the mean squared exceeds the
variance by)."""
import os
import sys

import numpy as np
from scipy import stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import header, num, sweep_arguments, write_rows  # noqa: E402
from spectrum_sweep import SETTINGS, ceil_pow2, expected  # noqa: E402

COUNT, rng, OUT = sweep_arguments(120, "spectrum/spectrum_stats_sweep.txt")
ROUNDOFF = [2.220446049250313e-16, 1.1920929e-07]
AV_LINEAR_INF, AV_EXPONENT_INF, AV_LINEAR = 1, 2, 3


def frame_settings(base, f):
    s = dict.fromkeys(SETTINGS.split(), 0.0)
    s.update(N=base["N"], complex=base["complex"], Fs=base["Fs"], window=base["window"], sidelobe=base["sidelobe"],
             expwindow=0.01, zeropadding=1, dcdump=base["dcdump"], scale=1.0, degrees=base["degrees"])
    s.update(A1=f[0], f1=f[1], p1=f[2], A2=f[3], f2=f[4], p2=f[5], dcre=f[6], noise=f[7])
    return s


def draw():
    b = {}
    b["N"] = int(rng.choice([2, 3, 4, 7, 16, 31, 64, 100, 128, 257, 512])) if rng.uniform() < 0.5 else int(
        10 ** rng.uniform(0.4, 2.7))
    b["complex"] = int(rng.uniform() < 0.3)
    b["Fs"] = 10 ** rng.uniform(-3, 7)
    b["window"] = int(rng.choice([0, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11]))
    b["sidelobe"] = float(rng.choice([40.0, 60.0, rng.uniform(13, 150)]))
    b["dcdump"] = int(rng.uniform() < 0.7)
    b["degrees"] = int(rng.uniform() < 0.5)
    b["recursive"] = int(rng.uniform() < 0.6)
    b["averaging"] = int(rng.choice([AV_LINEAR_INF, AV_LINEAR] + ([AV_EXPONENT_INF] if b["recursive"] else [])))
    kind = rng.uniform()
    b["stddev"], b["minmax"] = (1, 0) if kind < 0.6 else ((0, 1) if kind < 0.9 else (0, 0))
    b["limits"] = int(rng.uniform() < 0.8)
    b["confidence"] = float(rng.choice([99.0, 95.0, 100.0, 0.5, rng.uniform(1, 99.99999)]))
    b["expdecay"] = int(rng.integers(1, 10))
    b["averages"] = int(rng.integers(1, 10)) if rng.uniform() < 0.5 else 30
    b["frames"] = int(rng.integers(1, 10))
    level = 10 ** rng.uniform(-6, 6)
    f1, f2 = rng.uniform(0, 1 if b["complex"] else 0.5), rng.uniform(0, 1 if b["complex"] else 0.5)
    a2 = level * rng.uniform(0, 0.5)
    frames = []
    for _ in range(b["frames"]):
        frames.append([level * rng.uniform(0.5, 1.5), f1, rng.uniform(-np.pi, np.pi), a2 * rng.uniform(0.5, 1.5), f2,
                       rng.uniform(-np.pi, np.pi), level * rng.uniform(-0.3, 0.3),
                       level * rng.choice([-1, 1]) * rng.uniform(0.05, 0.5)])
    return b, frames


def exponential(xs, k):
    m, v = xs[0].copy(), np.zeros_like(xs[0])
    for x in xs[1:]:
        d = x - m
        m = m + d / k
        v = (1 - 1 / k) * (v + d * d / k)
    return m, np.sqrt(v)


def row_of(b, frames):
    used = frames[:min(len(frames), b["averages"])] if b["averaging"] == AV_LINEAR else frames
    n = len(used)
    lines = [expected(frame_settings(b, f)) for f in used]
    amps = np.array([ln[3] for ln in lines])
    phases = np.array([ln[4] for ln in lines])
    rounding = max(ln[5] for ln in lines)
    period = 360.0 if b["degrees"] else 2 * np.pi
    conf = min(max(b["confidence"], 1.0), 99.99999)
    xlim = abs(stats.norm.ppf((1 - conf / 100) / 2))
    L = amps.shape[1]
    nan = np.full(L, np.nan)
    exp_type = b["averaging"] == AV_EXPONENT_INF
    avg = exponential(amps, b["expdecay"])[0] if exp_type else amps.mean(axis=0)
    avg_phase = exponential(phases, b["expdecay"])[0] if exp_type else phases.mean(axis=0)
    sd0 = sd1 = up0 = lo0 = up1 = lo1 = nan
    may_raise = [0, 0]
    # Lines near the roundoff of the frame in some frame: their values (and phases) are
    # decided by that roundoff.
    weak = np.min(amps, axis=0) <= 1e3 * ROUNDOFF[1] * max(8.0, 4 * np.log2(max(ceil_pow2(b["N"]), 2))) * rounding
    tols = []
    for u in ROUNDOFF:
        line = u * max(8.0, 4 * np.log2(max(ceil_pow2(b["N"]), 2))) * 4 * rounding
        line_phase = period * 4 * u * max(8.0, 4 * np.log2(max(ceil_pow2(b["N"]), 2)))
        t = {}
        for name, xs, dx in (("0", amps, line), ("1", phases, line_phase)):
            sumsq = np.sum(xs * xs, axis=0)
            # Roundoff of n sum x^2 - (sum x)^2 over n(n - 1), as a variance: both sums
            # gather n roundings of up to n sum x^2.
            err_var = 8 * u * n * n * sumsq / max(n * (n - 1), 1) + 1e-300
            t["err" + name] = err_var
            t["dx" + name] = dx
        tols.append(t)
    if b["stddev"] and n >= 2:
        if exp_type:
            sd0 = exponential(amps, b["expdecay"])[1]
            sd1 = exponential(phases, b["expdecay"])[1]
        else:
            sd0 = amps.std(axis=0, ddof=1)
            sd1 = phases.std(axis=0, ddof=1)
            # A recursive average computes the deviations after every frame from the second.
            for m in range(2 if b["recursive"] else n, n + 1):
                for j, u in enumerate(ROUNDOFF):
                    for xs in (amps[:m], phases[:m]):
                        err = 8 * u * m * m * np.sum(xs * xs, axis=0) / (m * (m - 1)) + 1e-300
                        if np.any(xs.var(axis=0, ddof=1) <= 4 * err):
                            may_raise[j] = 1
            # Roundoff-sized lines may repeat a value in the single build.
            if np.any(weak):
                may_raise[1] = 1
        if b["limits"]:
            up0, lo0 = avg + xlim * sd0, avg - xlim * sd0
            up1, lo1 = avg_phase + xlim * sd1, avg_phase - xlim * sd1
    elif b["stddev"] and n == 1:
        # One frame has no spread: zeros (a closed one-frame block too, rather than the
        # 0/0 of the sums); a recursive average sets no limits at its first frame.
        sd0 = np.zeros(L)
        sd1 = np.zeros(L)
        if b["limits"] and not b["recursive"]:
            up0 = lo0 = avg
            up1 = lo1 = avg_phase
    if b["minmax"]:
        # Kept by recursive tracking always, by a closed block with CalcLimits.
        if b["recursive"] or b["limits"]:
            up0, lo0 = amps.max(axis=0), amps.min(axis=0)
            up1, lo1 = phases.max(axis=0), phases.min(axis=0)
    sd1, up1, lo1 = (np.where(weak, np.nan, x) for x in (sd1, up1, lo1))
    picks = sorted(set([0, L - 1, L // 2] + list(rng.integers(0, L, size=8))))
    nums = [b[k] for k in ("N", "complex", "Fs", "window", "sidelobe", "dcdump", "degrees", "averaging", "recursive",
                           "stddev", "minmax", "limits", "confidence", "expdecay", "averages", "frames")]
    for f in frames:
        nums += f
    nums += [n, xlim] + may_raise + [len(picks)]
    for i in picks:
        vals = [avg[i], sd0[i], sd1[i], up0[i], lo0[i], up1[i], lo1[i]]
        nums += [i] + vals
        for u, t in zip(ROUNDOFF, tols):
            s0 = sd0[i] if np.isfinite(sd0[i]) else 0.0
            s1 = sd1[i] if np.isfinite(sd1[i]) else 0.0
            # A deviation's error: the variance's roundoff through the square root, plus
            # the lines' own roundoff; the exponential recursion loses a few roundings of
            # the squared step per frame.
            e0, e1 = t["err0"][i], t["err1"][i]
            if exp_type:
                e0 = 8 * u * n * np.max(amps[:, i] ** 2) + 1e-300
                e1 = 8 * u * n * np.max(phases[:, i] ** 2) + 1e-300
            tsd0 = e0 / (s0 + np.sqrt(e0)) + 4 * t["dx0"]
            tsd1 = e1 / (s1 + np.sqrt(e1)) + 4 * t["dx1"]
            tavg = 2 * t["dx0"] * n
            tavgp = 2 * t["dx1"] * n
            nums += [tavg, tsd0, tsd1, tavg + xlim * tsd0, tavg + xlim * tsd0, tavgp + xlim * tsd1,
                     tavgp + xlim * tsd1]
    return " ".join(["stats"] + [num(v) for v in nums])


rows = header(__doc__)
# A closed block of one frame once raised the loss-of-precision error in the single build
# (the sums' 0/0 came out as a negative over zero) and gave NaN deviations in the double:
# one frame of avLinearInf, and avLinear with Averages 1 fed three frames.
for averaging, averages, count in ((AV_LINEAR_INF, 30, 1), (AV_LINEAR, 1, 3)):
    b, frames = draw()
    frames = (frames * 3)[:count]
    b.update(recursive=0, averaging=averaging, averages=averages, stddev=1, minmax=0, limits=1, frames=count)
    rows.append(row_of(b, frames))
for _ in range(COUNT):
    rows.append(row_of(*draw()))
write_rows(OUT, rows)
print("wrote", len(rows), "lines to", OUT)

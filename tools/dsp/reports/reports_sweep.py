#!/usr/bin/python3
"""Random sweep of the signal report and the spectrum report: every line's text and number.

Signal report rows: the time-signal stage's windowed result (every window, mean removal, rotation,
scale factor) of random signals of 0 .. 64 samples (1, 2, odd, prime), levels log-uniform over
1e-30 .. 1e30 with both signs, constant and all-zero signals, a wide spread of levels inside one
signal, NaN and INF; the other transforms for their settings lines; random report items, time and
amplitude formats and marks. Statistics against numpy in extended precision: mean, sample standard
deviation (divisor n - 1; NaN for fewer than two samples), minimum, maximum, RMS, peak (the larger
deviation of an extreme from the mean), CREST (peak / deviation, 0 for a zero deviation), bias-
corrected skewness and excess kurtosis about the computed mean and deviation.

Spectrum report rows: random amplitude and phase lines (1 .. 40), marks anywhere, bands with and
without transition edges, every spectrum type, phase unit, averaging, method, window, interpolation
and scale; the frequency, amplitude and phase formats drawn from a list; the seven statistics by
the main-lobe rules of spectrum_measures_reference.py (THD, SFDR from their formulas).

Texts follow report_text.py (the general form with 15 significant digits, the format strings, the
25-character columns). A line is either exact ("=" then the text) or numeric ("~" then prefix, the
value, the bound of its error, the format, the precision of the general form, suffix, separated by
tabs): its number must lie within the bound and be written as the format writes it.

    /usr/bin/python3 tools/dsp/reports/reports_sweep.py [count] [seed] [output file]
    /usr/bin/python3 tools/dsp/reports/reports_sweep.py --check DRIVER_D DRIVER_S [count] [seed]

The second form runs the cases through a small driver program of the two builds and prints the
lines that differ (a tool for finding faults; the test reads the table that the first form writes).
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pipeline"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spectrum"))
from report_text import format_float, general, pad  # noqa: E402
from spectrum_measures_reference import edges  # noqa: E402
from spectrum_sweep import analysis_window, kaiser_beta  # noqa: E402

EPS = {False: 2.0 ** -52, True: 2.0 ** -23}
FORMATS = ["", "", "", "0.00", "0.000", "0.###", "#,##0.0##", "0.0000E+00", "0.00E-0", "##0.0", "0", "#.#######",
           "0.000000000000000", "0.00;-0.000", "0.0#E+000", "000.00"]
WINDOWS = ["Rectangular", "Hanning", "Hamming", "Flat top", "Bartlett", "Blackman", "Blackman-Harris",
           "Blackman exact", "Cosine tappered", "Kaiser", "Chebyshev", "Exponent down"]
TRANSFORMS = ["Window", "Autocorreation", "Cross correlation", "Discrete cosine transform",
              "Inverse discrete cosine transform", "Real cepstrum", "Complex cepstrum"]
INTEGRATION = ["None", "Integrate 1x", "Integrate 2x", "Differentiate 1x", "Differentiate 2x"]
SPECTRUM_TYPES = ["Peak amplitude", "Peak RMS", "Peak power", "Peak-peak", "Real cepstrum", "Complex"]
METHODS = ["FFT", "Yule-Walker", "Burg", "Covariance", "Modified covariance", "Chirp-Z transform"]
AVERAGING = ["None", "Linear", "Exponential", "Linear", "Peak-hold", "Peak-hold", "Peak and decay",
             "Complex linear", "Complex linear", "Complex exponential"]
INTERPOLATION = ["None", "Numeric", "Quadratic", "Barycentric", "Quinn's first", "Quinn's second", "Jain's"]
PRECISIONS = ["1/100", "1/10000", "1E-6", "1E-8"]
# --check can widen the signals: their longest length and the widest level (1e300 reaches past
# the squares' range of a double)
LIMITS = {"length": 64, "level": 1e30}
PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61]


def log_uniform(rng, lo, hi):
    return float(10 ** rng.uniform(np.log10(lo), np.log10(hi)))


def f32(x):
    return np.asarray(x, dtype=np.float32).astype(np.float64)


def word(fmt):
    return fmt if fmt else "~"


# ===== Lines =====================================================================================

def exact(text):
    return ("=", text)


def numeric(prefix, value, bound, fmt, precision, suffix="", padded=False):
    """A number written by fmt (the general form with Precision digits when fmt is empty and
    Precision is not 0), within Bound of Value; Padded: in a 25-character column."""
    return ("~", prefix, float(value), float(bound), fmt, precision, suffix, padded)


def general_line(prefix, value, single, suffix="", bound=0.0):
    """A number in the general form with 15 digits: the build writes its own sample's value."""
    v = float(f32(value)) if single else float(value)
    if bound == 0:
        return exact(prefix + general(v, 15, single) + suffix)
    return numeric(prefix, v, bound, "", 15, suffix)


def parse_number(text):
    t = text.replace(",", "")
    if t == "":
        return 0.0  # "#" placeholders write nothing for zero
    if t in ("NAN", "INF", "-INF"):
        return {"NAN": math.nan, "INF": math.inf, "-INF": -math.inf}[t]
    return float(t)


def written(fmt, precision, v, single):
    return general(v, precision, single) if not fmt and precision else format_float(fmt, v, single)


def check_line(item, got, single):
    """'' when the line got matches the expected item, else why not."""
    if item[0] == "=":
        return "" if got == item[1] else "text %r <> %r" % (got, item[1])
    _, prefix, value, bound, fmt, precision, suffix, padded = item
    if not got.startswith(prefix) or not got.endswith(suffix) or len(got) < len(prefix) + len(suffix):
        return "frame %r <> %r ... %r" % (got, prefix, suffix)
    middle = got[len(prefix):len(got) - len(suffix)] if suffix else got[len(prefix):]
    if padded:
        if middle != pad(middle.rstrip(" ")):
            return "column %r in %r" % (middle, got)
        middle = middle.rstrip(" ")
    try:
        x = parse_number(middle)
    except ValueError:
        return "number %r in %r" % (middle, got)
    if bound == math.inf:
        ok = True  # rounding decides the value (a deviation of rounding residues)
    elif math.isnan(value) or math.isinf(value):
        ok = (math.isnan(value) and math.isnan(x)) or x == value
    else:
        # the text must be how the format writes some value within the bound
        lo, hi = written(fmt, precision, value - bound, single), written(fmt, precision, value + bound, single)
        ok = math.isfinite(x) and parse_number(lo) <= x <= parse_number(hi)
        if ok and lo == hi:
            ok = middle == lo
        elif ok:
            ok = middle == written(fmt, precision, x, single)
    if not ok:
        return "value %r <> %r (bound %g) in %r" % (x, value, bound, got)
    return ""


# ===== Signal report =============================================================================

def draw_signal(rng, n):
    kind = rng.choice(["levels", "spread", "constant", "zero", "offset", "special"],
                      p=[0.35, 0.2, 0.1, 0.05, 0.2, 0.1])
    wide = rng.random() < 0.3
    lo, hi = (1 / LIMITS["level"], LIMITS["level"]) if wide else (1e-9, 1e9)
    if kind == "levels":
        a = log_uniform(rng, lo, hi)
        x = a * rng.standard_normal(n)
    elif kind == "spread":
        x = np.array([log_uniform(rng, lo, hi) for _ in range(n)]) * rng.choice([-1.0, 1.0], n)
    elif kind == "constant":
        x = np.full(n, log_uniform(rng, lo, hi) * rng.choice([-1.0, 1.0]))
    elif kind == "zero":
        x = np.zeros(n)
    elif kind == "offset":
        a = log_uniform(rng, lo, hi)
        x = a * (log_uniform(rng, 1, 1e6) * rng.choice([-1.0, 1.0]) + rng.uniform(-1, 1, n))
    else:
        x = rng.standard_normal(n) * log_uniform(rng, 1e-3, 1e3)
        for _ in range(int(rng.integers(1, 3))):
            if n:
                x[int(rng.integers(n))] = rng.choice([np.nan, np.inf, -np.inf])
    return x, kind


def extended_stats(d):
    """Mean, deviation, skewness, kurtosis of d in extended precision (NaN where undefined)."""
    n = len(d)
    e = d.astype(np.longdouble)
    mean = e.sum() / n if n else np.longdouble(0)
    return e, mean


def signal_expected(s, single):
    """The expected lines and the data the stage reports on."""
    eps = EPS[single]
    x = f32(s["x"]) if single else np.array(s["x"], dtype=float)
    n = len(x)
    fs_in = s["fs"]
    fs = fs_in if s["transform"] < 5 else 2.0  # the cepstra are on a time scale of their own
    lines = []
    has_input = s["hasinput"]
    data = np.zeros(0)
    elem = 0.0  # the error bound of one data sample, besides rel times its size
    rel = 0.0
    if has_input and s["transform"] == 0:
        data = x.copy()
        finite = np.all(np.isfinite(data))
        scale = float(np.max(np.abs(data))) if n and finite else 0.0
        if s["removedc"] and n:
            data = data - np.mean(data.astype(np.longdouble)).astype(float)
            elem += 4 * n * eps * scale
        if n and s["rotation"]:
            data = np.roll(data, s["rotation"] % n)
        w = analysis_window(n, s["window"], min(max(s["sidelobe"], 13), 300), 0.01) if n else np.zeros(0)
        if s["window"] != 0:
            elem = elem + 8 * eps * (scale + elem)
        unwindowed = np.abs(data)
        data = data * w
        if s["window"] != 0 or s["scale"] != 1 or s["removedc"]:
            rel = 8 * eps
        if s["scale"] != 1:
            data = data * s["scale"]
            unwindowed = unwindowed * abs(s["scale"])
            elem = elem * abs(s["scale"]) + 2 * eps * scale * abs(s["scale"])
        if single:
            with np.errstate(over="ignore"):
                data = f32(data)  # the single build's samples overflow where a float does
    # general information
    if s["items"] & (1 << 3):
        lines += [exact("General info:"), exact("")]
        # the stage keeps its rate through its length of time: a rounding of its own
        f = fs if has_input else 1.0
        lines.append(general_line("Sampling frequency: ", f, single, " [Hz]", 4 * eps * f))
        lines.append(general_line("Bandwidth: ", f / 2, single, " [Hz]", 2 * eps * f))
        if has_input:
            lines.append(exact("Samples analyzed: %d" % n))
            lines.append(general_line("Signal length: ", n / s["channels"] / fs_in, single, " [s]"))
        lines.append(exact(""))
    # settings
    if s["scale"] != 1:
        lines.append(general_line("Scale factor: ", s["scale"], single))
    if s["integration"]:
        lines.append(exact("Integration/differentiation: " + INTEGRATION[s["integration"]]))
    if s["removedc"]:
        lines.append(exact("Mean subtracted"))
    if s["rotation"]:
        lines.append(exact("Signal rotated by %d samples." % s["rotation"]))
    lines.append(exact("Transform: " + TRANSFORMS[s["transform"]]))
    if s["transform"] == 0:
        lines.append(exact("Window: " + WINDOWS[s["window"]]))
        if s["window"] in (9, 10):
            lines.append(exact("Sidelobe attenuation: " + format_float("0.00", min(max(s["sidelobe"], 13), 300), single)
                               + " [dB]"))
    elif s["transform"] == 1:
        lines.append(exact("Autocorrelation type: Normal"))
        lines.append(exact("Autocorrelation taps: 100"))
    elif s["transform"] == 2:
        lines.append(exact("Autocorrelation taps 1: 100"))
        lines.append(exact("Autocorrelation taps 2: 0"))
    lines.append(exact(""))
    stats = s["items"] & 0b101101100111
    if stats:
        lines += [exact("Statistics:"), exact("")]
        if s["transform"] != 0 or not has_input:
            return lines + [None], data  # statistics of data the sweep does not model: stop comparing here
        lines += signal_stats(s, data, elem, rel, single)
        lines.append(exact(""))
    if s["items"] & (1 << 7) and s["marks"]:
        lines += [exact("Marked values:"), exact(""), exact(pad("Time [s]") + "Amplitude")]
        for t, a in s["marks"]:
            lines.append(exact(pad(format_float(s["tf"], float(f32(t)) if single else t, single))
                               + format_float(s["af"], float(f32(a)) if single else a, single)))
        lines.append(exact(""))
    if s["items"] & (1 << 4):
        lines += [exact("Signal values:"), exact("")]
        if not (has_input and s["transform"] == 0):
            return lines + [None], data
        lines.append(exact(pad("Time [s]") + "Amplitude"))
        ch = s["channels"] if s["transform"] < 5 else 1
        dt = n / ch / fs / (n / ch) if n else 0.0
        for i in range(len(data)):
            t = i * dt
            t = float(f32(t)) if single else t
            prefix = pad(format_float(s["tf"], t, single))
            v = float(f32(data[i])) if single else float(data[i])
            if (elem == 0 and rel == 0) or not math.isfinite(v):
                lines.append(exact(prefix + format_float(s["af"], v, single)))
            else:
                lines.append(numeric(prefix, data[i], elem + (rel + eps) * max(abs(data[i]), unwindowed[i]), s["af"],
                                     7 if single else 15))
        lines.append(exact(""))
    return lines, data


def signal_stats(s, data, elem, rel, single):
    eps = EPS[single]
    af = ""  # the statistics are in the general number form, whatever the amplitude format
    it = s["items"]
    n = len(data)
    out = []
    digits = 7 if single else 15

    def line(prefix, value, bound):
        value = float(value)
        if bound == math.inf:
            return numeric(prefix, value, bound, af, 15)
        if not math.isfinite(value):
            return exact(prefix + written(af, 15, value, single))
        if bound == 0:
            v = float(f32(value)) if single else value
            return exact(prefix + written(af, 15, v, single))
        return numeric(prefix, value, bound, af, 15)

    finite = n == 0 or bool(np.all(np.isfinite(data)))
    e = data.astype(np.longdouble)
    if finite:
        mean = e.sum() / n if n else np.longdouble(0)
        scale = float(np.max(np.abs(data))) if n else 0.0
        mean_bound = (2 * n * eps) * scale + elem
    else:
        with np.errstate(all="ignore"):
            mean = np.mean(data) if n else 0.0
        scale, mean_bound = 0.0, 0.0
    need_dev = it & ((1 << 2) | (1 << 5) | (1 << 1) | (1 << 11))
    need_ext = it & ((1 << 8) | (1 << 1) | (1 << 6))
    with np.errstate(all="ignore"):
        if need_dev:
            if n < 2:
                dev = math.nan
            elif finite:
                dev = np.sqrt(((e - mean) ** 2).sum() / (n - 1))
            else:
                dev = float(np.std(data, ddof=1))
        else:
            dev = 0.0
        mn = float(np.min(data)) if need_ext and n else (math.nan if need_ext else 0.0)
        mx = float(np.max(data)) if need_ext and n else (math.nan if need_ext else 0.0)
        dev_f = float(dev)
        dev_bound = (4 * n * eps) * scale + elem + mean_bound if finite else 0.0
        a, b = abs(float(mean) - mn), abs(mx - float(mean))
        peak = b if b > a else a
        peak_bound = mean_bound + elem if finite else 0.0
        if it & 1:
            out.append(line("Mean: ", mean, mean_bound + eps * abs(float(mean))))
        if it & (1 << 11):
            out.append(line("StdDev: ", dev_f, dev_bound + 2 * eps * abs(dev_f)))
        if it & (1 << 6):
            out.append(line("Minimum: ", mn, elem + rel * abs(mn)))
            out.append(line("Maximum: ", mx, elem + rel * abs(mx)))
        if it & (1 << 9):
            rms = float(np.sqrt((e ** 2).sum() / n)) if n and finite else (math.nan if n == 0 else float(np.sqrt(np.mean(data ** 2))))
            out.append(line("RMS: ", rms, (4 * n * eps) * rms + elem))
        if it & (1 << 8):
            out.append(line("Peak: ", peak, peak_bound + 2 * eps * peak))
        if it & (1 << 1):
            crest = 0.0 if dev_f == 0 else peak / dev_f
            bound = math.inf if dev_f == 0 and elem > 0 else 0.0
            if dev_f and math.isfinite(crest):
                bound = abs(crest) * ((peak_bound + 2 * eps * peak) / max(peak, 1e-300) + (dev_bound + 2 * eps * dev_f) / dev_f)
                if dev_bound >= 0.5 * dev_f:
                    bound = math.inf
            out.append(line("CREST: ", crest, bound))
        for bit, name, k in ((2, "Skewness: ", 3), (5, "Kurtosis: ", 4)):
            if not it & (1 << bit):
                continue
            if n <= k - 1:
                value, bound = math.nan, 0.0
            elif dev_f == 0:
                value, bound = math.inf, (math.inf if elem > 0 else 0.0)
            elif not finite or not math.isfinite(dev_f):
                value, bound = math.nan, 0.0
            else:
                z = (e - mean) / np.longdouble(dev)
                sm = (z ** k).sum()
                if k == 3:
                    value = float(sm * n / ((n - 1) * (n - 2)))
                else:
                    value = float((sm * n * (n + 1) / (n - 1) - 3 * (n - 1) ** 2) / ((n - 2) * (n - 3)))
                zmax = float(np.max(np.abs(z)))
                dz = (mean_bound + elem) / dev_f + zmax * (dev_bound + 2 * eps * dev_f) / dev_f + 2 * eps * zmax
                bound = (k * zmax ** (k - 1) * dz + 4 * eps * zmax ** k) * n * n / max(1, (n - 1) * (n - 2)) * 2
                if dz >= 0.1:
                    bound = math.inf
            out.append(line(name, value, bound))
    return out


def draw_signal_case(rng):
    n = int(rng.choice([0, 1, 2, 3, 4, int(rng.choice(PRIMES)), int(rng.integers(1, 65)), int(rng.integers(5, 65))]))
    if LIMITS["length"] > 64 and rng.random() < 0.5:
        n = int(log_uniform(rng, 65, LIMITS["length"]))
    x, kind = draw_signal(rng, n)
    s = {"x": x, "kind": kind, "fs": log_uniform(rng, 1e-3, 1e7), "hasinput": rng.random() < 0.93,
         "channels": int(rng.choice([1, 1, 1, 2, 3]))}
    s["transform"] = 0 if rng.random() < 0.85 else int(rng.integers(1, 7))
    s["window"] = 0 if rng.random() < 0.5 else int(rng.integers(0, 12))
    s["sidelobe"] = float(rng.choice([40.0, rng.uniform(5, 400)]))
    s["scale"] = 1.0 if rng.random() < 0.6 else log_uniform(rng, 1e-6, 1e6) * float(rng.choice([-1, 1]))
    s["removedc"] = int(rng.random() < 0.3)
    s["rotation"] = 0 if rng.random() < 0.6 else int(rng.integers(-3 * max(n, 1), 3 * max(n, 1) + 1))
    s["integration"] = 0 if s["transform"] == 0 else int(rng.integers(0, 5))
    if s["transform"] >= 5 and n == 0:
        s["transform"] = 3
    s["tf"] = str(rng.choice(FORMATS))
    s["af"] = str(rng.choice(FORMATS))
    items = int(rng.integers(0, 1 << 12)) & ~(1 << 10)  # the date line is checked by the golden text
    if n > 64:
        items &= ~(1 << 4)
    s["items"] = items
    if s["transform"] in (1, 2):
        s["x"] = np.concatenate([x, rng.standard_normal(101)])  # the default 100 lags need the samples
    m = int(rng.choice([0, 0, 1, 3]))
    s["marks"] = [(log_uniform(rng, 1e-6, 1e6), log_uniform(rng, 1e-20, 1e20) * float(rng.choice([-1, 1])))
                  for _ in range(m)]
    return s


def signal_case_words(s):
    w = ["sig", repr(s["fs"]), str(s["transform"]), str(s["window"]), repr(s["sidelobe"]), repr(s["scale"]),
         str(s["removedc"]), str(s["rotation"]), str(s["integration"]), word(s["tf"]), word(s["af"]), str(s["items"]),
         str(int(s["hasinput"])), str(len(s["x"])), "0", str(s["channels"])] + [repr(float(v)) for v in s["x"]]
    w += [str(len(s["marks"]))] + [repr(float(v)) for m in s["marks"] for v in m]
    return " ".join(w)


# ===== Spectrum report ===========================================================================

def spectrum_measures(a, marks, hz, mlw, azp, harmonics):
    """THD, THDN, NF, SFDR, RMS, SINAD, SNR with marks (freq, amplt)."""
    n = len(a)
    with np.errstate(all="ignore"):
        if not marks:
            rms = float(np.sqrt(np.float64(np.sum(a.astype(np.longdouble) ** 2)) / (2 * azp)))
            return dict(THD=0.0, THDN=0.0, NF=0.0, SFDR=0.0, RMS=rms, SINAD=0.0, SNR=0.0)
        by_f = sorted(marks)
        amps = [m[1] for m in by_f]
        L, R = edges([m[0] for m in by_f], hz, 0.0, mlw, azp)

        def abs_sum(first, last):
            first, last = max(first, 0), min(last, n - 1)
            return float(np.sum(np.abs(a[first:last + 1]).astype(np.longdouble))) if first <= last else 0.0

        s = abs_sum(0, L[0]) if L[0] >= 0 else 0.0
        d = L[0]
        for i in range(len(by_f) - 1):
            if L[i + 1] >= R[i]:
                s += abs_sum(R[i], L[i + 1])
            d += L[i + 1] - R[i]
        s += abs_sum(R[-1], n - 1)
        d += n - 1 - R[-1]
        nf = 20 * np.log10(np.float64(s) / (np.float64(d) * azp * max(amps)))
        s = abs_sum(0, L[0] - 1)
        for i in range(len(by_f) - 1):
            if L[i + 1] >= R[i]:
                s += abs_sum(R[i], L[i + 1])
        s += abs_sum(R[-1], n - 1)
        snr = 20 * np.log10(np.float64(sum(abs(x) for x in amps)) / np.float64(s / azp))
        s = abs_sum(0, L[0] - 1)
        for i in range(len(by_f) - 1):
            if L[i + 1] - 1 >= R[i]:
                s += abs_sum(R[i], L[i + 1] - 1)
        s += abs_sum(R[-1], n - 1)
        by_a = sorted(amps)
        e = s / azp + sum(abs(x) for x in by_a[:-1])
        sinad = 20 * np.log10(np.float64(by_a[-1]) / np.float64(e))

        def sq(index, length):
            if length == 0:
                return 0.0
            if index < 0 or length < 0 or index > n - length:
                raise ValueError
            return float(np.sum(a[index:index + length].astype(np.longdouble) ** 2))

        try:
            q = sq(0, L[0])
            for i in range(len(by_f) - 1):
                q += sq(R[i], min(n, L[i + 1] - R[i] + 1))
            q += sq(R[-1], n - R[-1])
            thdn = 100 * np.sqrt(np.float64(q / azp + sum(x * x for x in by_a[:-1]))) / np.float64(abs(by_a[-1]))
            rms = math.sqrt(q / azp + sum(x * x for x in amps)) * 0.7071067811865476
        except ValueError:
            thdn = rms = 0.0
        sfdr = 20 * np.log10(np.float64(by_a[-1]) / np.float64(by_a[-2])) if len(amps) >= 2 else 0.0
        k = min(harmonics, len(by_f)) - 1
        thd = 100 * np.sqrt(np.float64(sum(m * m for m in amps[1:k + 1]))) / np.float64(abs(amps[0]))
    return dict(THD=float(thd), THDN=float(thdn), NF=float(nf), SFDR=float(sfdr), RMS=float(rms), SINAD=float(sinad),
                SNR=float(snr))


def draw_spectrum_case(rng):
    n = int(rng.choice([1, 2, 3, int(rng.choice(PRIMES)), int(rng.integers(1, 41))]))
    fs = log_uniform(rng, 1e-3, 1e7)
    level = log_uniform(rng, 1e-12, 1e12)
    a = np.abs(rng.standard_normal(n)) * level * 1e-3
    s = {"n": n, "fs": fs, "hz": fs / 2 / n}
    marks = []
    for k in rng.permutation(n)[:int(rng.choice([0, 1, 2, 3, 5]))]:
        k = int(k)
        amp = level * log_uniform(rng, 1e-4, 1)
        a[k] = amp
        # off the bin grid, so that no main-lobe edge falls on a rounding tie
        marks.append(((k + rng.uniform(-0.3, 0.3)) * s["hz"], amp, float(rng.uniform(-180, 180))))
    r = rng.random()
    if r < 0.06:
        a[:] = 0.0  # a silent spectrum: marks of amplitude 0 as well
        marks = [(f, 0.0, p) for f, _, p in marks]
    elif r < 0.1 and n:
        a[int(rng.integers(0, n))] = rng.choice([np.nan, np.inf])
    s["a"] = a
    s["phase"] = rng.uniform(-np.pi, np.pi, n)
    s["marks"] = marks
    s["type"] = int(rng.choice([0, 0, 1, 2, 3, 4, 5]))
    s["pu"] = int(rng.integers(0, 2))
    s["pm"] = int(rng.choice([0, 1, 2, 3]))
    s["harmonics"] = int(rng.integers(1, 8))
    s["mlw"] = int(rng.integers(2, 12))
    s["azp"] = float(rng.choice([1, 1, 2, 4, 8]))
    s["log"] = int(rng.random() < 0.2)
    s["window"] = int(rng.integers(0, 12))
    s["sidelobe"] = float(rng.uniform(13, 300))
    s["scale"] = 1.0 if rng.random() < 0.5 else log_uniform(rng, 1e-6, 1e6) * float(rng.choice([-1, 1]))
    s["integration"] = int(rng.integers(0, 5))
    s["avg"] = int(rng.integers(0, 10))
    s["averages"] = int(rng.integers(0, 1000))
    s["method"] = int(rng.integers(0, 6))
    s["arorder"] = int(rng.integers(1, 100))
    s["interp"] = int(rng.integers(0, 7))
    s["iprec"] = int(rng.integers(0, 4))
    s["ff"], s["af"], s["pf"] = (str(rng.choice(FORMATS)) for _ in range(3))
    s["items"] = int(rng.integers(0, 1 << 13)) & ~(1 << 11)
    bands = []
    for _ in range(int(rng.choice([0, 1, 2]))):
        lo = rng.uniform(0, fs / 2)
        hi = rng.uniform(lo, fs / 2)
        trans = rng.random() < 0.5
        bands.append((lo * 0.9 if trans else lo, lo, hi, hi * 1.1 if trans else hi, int(rng.random() < 0.8),
                      log_uniform(rng, 1e-9, 1e9)))
    s["bands"] = bands
    s["hasinput"] = int(rng.random() < 0.5)
    s["inlen"] = int(rng.integers(1, 5000))
    s["infs"] = log_uniform(rng, 1e-3, 1e7)
    return s


def spectrum_case_words(s):
    w = ["spc", repr(s["fs"]), repr(s["hz"]), str(s["n"])] + [repr(float(v)) for v in s["a"]]
    w += [repr(float(v)) for v in s["phase"]]
    w += [str(s[k]) for k in ("type", "pu", "pm", "harmonics", "mlw")] + [repr(s["azp"])]
    w += [str(s["log"]), str(s["window"]), repr(s["sidelobe"]), repr(s["scale"])]
    w += [str(s[k]) for k in ("integration", "avg", "averages", "method", "arorder", "interp", "iprec")]
    w += [word(s["ff"]), word(s["af"]), word(s["pf"]), str(s["items"]), str(len(s["marks"]))]
    w += [repr(float(v)) for m in s["marks"] for v in m]
    w += [str(len(s["bands"]))] + [repr(float(v)) if j != 4 else str(v) for b in s["bands"] for j, v in enumerate(b)]
    w += [str(s["hasinput"]), str(s["inlen"]), repr(s["infs"])]
    return " ".join(w)


def spectrum_expected(s, single):
    eps = EPS[single]
    it = s["items"]

    def sv(v):
        return float(f32(v)) if single else float(v)

    def ffmt(fmt, v):
        """A report line's number: the general form with 15 digits for an empty format."""
        return format_float(fmt, sv(v), single) if fmt else general(sv(v), 15, single)

    def tfmt(fmt, v):
        """A table's number: the build's default sample text for an empty format."""
        return format_float(fmt, sv(v), single)

    ff, af, pf = s["ff"], s["af"], s["pf"]
    lines = []
    if it & (1 << 1):
        lines += [exact("General info:"), exact("")]
        lines.append(exact("Sampling frequency: " + ffmt(ff, s["fs"]) + " [Hz]"))
        lines.append(exact("Bandwidth: " + ffmt(ff, s["fs"] / 2) + " [Hz]"))
        if s["hasinput"]:
            lines.append(exact("Samples analyzed: %d" % s["inlen"]))
        lines.append(exact("Frequency bins: %d" % s["n"]))
        if s["hasinput"]:
            lines.append(general_line("Signal length: ", s["inlen"] / s["infs"], single, " [s]"))
            lines.append(exact("Frequency resolution: " + ffmt(ff, 1 / (s["inlen"] / s["infs"])) + " [Hz]"))
        lines.append(exact("Frequency bin spacing: " + ffmt(ff, s["hz"]) + " [Hz]"))
        lines.append(exact(""))
        if s["avg"]:
            lines.append(exact("Averaging type: " + AVERAGING[s["avg"]]))
            lines.append(exact("Averages made: %d" % s["averages"]))
        lines.append(exact("Spectrum type: " + SPECTRUM_TYPES[s["type"]]))
        lines.append(exact("Spectrum method: " + METHODS[s["method"]]))
        if s["method"] in (0, 5):
            lines.append(exact("Window: " + WINDOWS[s["window"]]))
        else:
            lines.append(exact("Autoregressive order: %d" % s["arorder"]))
        if s["window"] == 9:
            beta = kaiser_beta(s["sidelobe"])
            lines.append(general_line("Kaiser beta: ", beta, single, bound=8 * eps * beta + 1e-300))
            lines.append(exact("Kaiser sidelobe attenuation: " + format_float("0.00", sv(s["sidelobe"]), single) + " [dB]"))
        if s["scale"] != 1:
            lines.append(general_line("Scale factor: ", s["scale"], single))
        if s["integration"]:
            lines.append(exact("Integration/differentiation: " + INTEGRATION[s["integration"]]))
        lines.append(exact(""))
    cplx = s["type"] == 5
    A, P = ("Real", "Imaginary") if cplx else (SPECTRUM_TYPES[s["type"]],
                                               "Phase [radians]" if s["pu"] == 0 else "Phase [degrees]")
    with_phase = cplx or bool(it & (1 << 3))
    if it & (1 << 5) and s["marks"]:
        lines += [exact("Marked peaks:"), exact(""), exact(pad("Frequency [Hz]") + pad(A) + P)]
        for f, amp, ph in s["marks"]:
            t = pad(tfmt(ff, f)) + pad(tfmt(af, amp))
            lines.append(exact(t + (tfmt(pf, ph) if with_phase else "")))
        lines.append(exact(""))
        if s["interp"]:
            lines.append(exact("Peak interpolation: " + INTERPOLATION[s["interp"]]))
            if s["interp"] == 1:
                lines.append(exact("Interpolation precision: " + PRECISIONS[s["iprec"]]))
            lines.append(exact(""))
    if it & (1 << 6) and s["bands"]:
        lines += [exact("RMS of frequency bands:"), exact("")]
        trans = any(b[4] and (b[0] != b[1] or b[3] != b[2]) for b in s["bands"])
        lines.append(exact(pad("Frequency range [Hz]", 100 if trans else 50) + "RMS"))
        for st, lo, hi, et, checked, rms in s["bands"]:
            if not checked:
                continue
            t = (pad(tfmt(ff, st)) if st != lo else "") + pad(tfmt(ff, lo)) + pad(tfmt(ff, hi))
            t += pad(tfmt(ff, et)) if et != hi else ""
            lines.append(exact(t + tfmt(af, rms)))
        lines.append(exact(""))
    if it & ((1 << 2) | (1 << 4) | (1 << 7) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12)):
        lines += [exact("Statistics:"), exact("")]
        a = f32(s["a"]) if single else s["a"]
        marks = [(sv(f), sv(amp)) for f, amp, _ in s["marks"]]
        m = spectrum_measures(a, marks, sv(s["hz"]) if single else s["hz"], s["mlw"], s["azp"], s["harmonics"])
        scale = 64 * len(a) * eps

        def fixed(name, key, unit, relative):
            v = m[key]
            bound = scale * (abs(v) if relative else 20 / math.log(10)) if math.isfinite(v) else 0.0
            if bound == 0:
                return exact(name + format_float("0.00", v, single) + unit)
            return numeric(name, v, bound, "0.00", 0, unit)

        if it & (1 << 4):
            lines.append(fixed("Total harmonic distortion (THD): ", "THD", " [%]", True))
        if it & (1 << 8):
            lines.append(fixed("Total harmonic distortion and noise (THDN): ", "THDN", " [%]", True))
        if it & (1 << 7):
            lines.append(fixed("Noise floor (NF): ", "NF", " [dB]", False))
        if it & (1 << 2):
            lines.append(fixed("Spurious free dynamic range (SFDR): ", "SFDR", " [dB]", False))
        if it & (1 << 12):
            v = m["RMS"]
            lines.append(numeric("Root mean square (RMS): ", v, scale * v, "", 15) if v else exact("Root mean square (RMS): 0"))
        if it & (1 << 10):
            lines.append(fixed("Signal to noise and distortion (SINAD): ", "SINAD", " [dB]", False))
        if it & (1 << 9):
            lines.append(fixed("Signal to noise (SNR): ", "SNR", " [dB]", False))
        k = len(s["marks"])
        if k == 0:
            lines.append(exact("No peaks have been marked!"))
        elif k == 1 and it & ((1 << 4) | (1 << 2)):
            lines.append(exact("THD and SFDR require at least two marked peaks!"))
        elif k >= 2:
            lines.append(exact(""))
        if s["log"]:
            lines.append(exact("Spectrum scale is not linear!"))
        if it & (1 << 12) and s["type"] != 0:
            lines.append(exact("RMS: spectrum type is not peak amplitude!"))
        lines.append(exact(""))
    if it & 1:
        lines += [exact("Frequency lines:"), exact("")]
        phase = with_phase and s["pm"] != 0
        lines.append(exact(pad("Frequency [Hz]") + (pad(A) + P if phase else A)))
        for i in range(s["n"]):
            # the bin frequencies come through the stage's own scales: a rounding of their own
            t = pad(tfmt(af, s["a"][i])) + (tfmt(pf, s["phase"][i]) if phase else "")
            lines.append(numeric("", i * s["hz"], 4 * eps * i * s["hz"], ff, 7 if single else 15, t, True))
        lines.append(exact(""))
    return lines


# ===== Running and writing =======================================================================

def draw_cases(rng, count):
    cases = []
    for i in range(count):
        cases.append(("sig", draw_signal_case(rng)) if i % 2 == 0 else ("spc", draw_spectrum_case(rng)))
    return cases


def expected_of(kind, s, single):
    return signal_expected(s, single)[0] if kind == "sig" else spectrum_expected(s, single)


def words_of(kind, s):
    return signal_case_words(s) if kind == "sig" else spectrum_case_words(s)


def compare(expected, got, single):
    faults = []
    for j, item in enumerate(expected):
        if item is None:
            break
        if j >= len(got):
            faults.append("missing line %d %r" % (j, item))
            break
        why = check_line(item, got[j], single)
        if why:
            faults.append("line %d: %s" % (j, why))
    else:
        if len(got) > len(expected):
            faults.append("extra lines %r" % got[len(expected):len(expected) + 3])
    return faults


def run_driver(driver, cases, single):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "cases.txt")
        with open(path, "w") as f:
            f.write("\n".join(words_of(k, s) for k, s in cases) + "\n")
        env = dict(os.environ, REPORT_DRIVER_IN=path)
        subprocess.run([driver, "--gtest_filter=ZZDriver.*"], env=env, check=True, stdout=subprocess.DEVNULL)
        with open(path + (".out_s" if single else ".out_d")) as f:
            blocks = f.read().split("=== ")[1:]
    return [b.split("\n")[1:-1] for b in blocks]


def check(driver_d, driver_s, count, seed, length, level):
    LIMITS.update(length=length, level=level)
    rng = np.random.default_rng(seed)
    cases = [("sig", fixed_signal_case(rng, *f)) for f in FIXED_SIGNALS] + draw_cases(rng, count)
    bad = 0
    for driver, single in ((driver_d, False), (driver_s, True)):
        outputs = run_driver(driver, cases, single)
        for (kind, s), got in zip(cases, outputs):
            faults = compare(expected_of(kind, s, single), got, single)
            if faults:
                bad += 1
                print("%s %s %s" % ("single" if single else "double", kind, words_of(kind, s)[:300]))
                for f in faults[:4]:
                    print("   ", f)
    print("%d of %d cases differ" % (bad, 2 * len(cases)))


# Signals that showed faults: constants whose rounded mean fell beside them (a deviation of
# rounding residues gave a CREST, skewness and kurtosis of noise), one sample (deviation
# written as 0) and no samples (extremes and RMS written as 0); then NaN and INF.
FIXED_SIGNALS = [
    ("constant 55", [1.9316369021158515e-21] * 55, 0b101101100111),
    ("constant 53", [-0.0037563551023549148] * 53, 0b101101100111),
    ("constant 10", [0.002229549271731367] * 10, 0b101101100111),
    ("one sample", [-2.2847497007856034e-08], 0b101101110111),
    ("no samples", [], 0b101101111111),
    ("nan", [1.0, math.nan, -3.0, 2.5], 0b101101100111),
    ("inf", [-math.inf, 0.5, 2.0, -1.0, 3.0], 0b101101100111),
    ("both infinities", [math.inf, 0.5, -math.inf, -1.0], 0b101101100111),
]


def fixed_signal_case(rng, name, x, items):
    s = draw_signal_case(rng)
    s.update(x=np.array(x, dtype=float), kind=name, hasinput=True, transform=0, window=0, scale=1.0, removedc=0,
             rotation=0, integration=0, items=items, marks=[], tf="", af="", channels=1)
    return s


def table_case(kind, s):
    """Only what the table can state: statistics and values of the windowed signal alone."""
    if kind == "sig" and (s["transform"] != 0 or not s["hasinput"]):
        s["items"] &= ~(0b101101100111 | (1 << 4))
    return kind, s


def item_text(item):
    if item[0] == "=":
        return "= " + item[1]
    _, prefix, value, bound, fmt, precision, suffix, padded = item
    return "\t".join(["~ " + prefix, repr(value), repr(bound), fmt, str(precision), suffix, str(int(padded))])


def write_table(count, seed, path):
    rng = np.random.default_rng(seed)
    cases = [("sig", fixed_signal_case(rng, *f)) for f in FIXED_SIGNALS]
    cases += [table_case(k, s) for k, s in draw_cases(rng, count)]
    lines = ["# " + line.strip() for line in __doc__.splitlines()[1:] if line.strip()]
    lines.append("# Table: case <words>; the lines of the double build; the single build's when they differ;")
    lines.append("# end. Exact line: '= text'; numeric line: '~ prefix', value, bound, format, precision,")
    lines.append("# suffix, padded (tab-separated).")
    for kind, s in cases:
        lines.append("case " + words_of(kind, s))
        d = [item_text(i) for i in expected_of(kind, s, False)]
        f = [item_text(i) for i in expected_of(kind, s, True)]
        lines += ["double"] + d
        if f != d:
            lines += ["single"] + f
        lines.append("end")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        arg = sys.argv + [None] * 8
        check(sys.argv[2], sys.argv[3], int(arg[4] or 400), int(arg[5] or 1), int(arg[6] or 64), float(arg[7] or 1e30))
        return
    arg = sys.argv + [None] * 4
    here = os.path.dirname(os.path.abspath(__file__))
    write_table(int(arg[1] or 70), int(arg[2] or 20261214),
                arg[3] or os.path.join(here, "..", "..", "..", "tests", "data", "dsp", "reports", "reports_sweep.txt"))


if __name__ == "__main__":
    main()

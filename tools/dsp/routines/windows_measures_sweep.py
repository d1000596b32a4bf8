#!/usr/bin/python3
"""Sweep of the window routines, the small signal measures and the channel routines over
their ends: tests/data/dsp/routines/windows_measures_sweep.txt.

Windows: every window type at lengths 0, 1, 2, 3, odd, even, prime and 65537, both modes
where the routine has them, and each parameter at and near its ends. Rows:
  win <name> <mode> n vec(params) vec(indexes) vec(values) vec(end flags) sum sumsq
the values at the sampled indexes, the flags 1 where a Kaiser sample lies at t = +-1 (its
value is 1/I0(Beta) or 0, the routine may give either), and the sum and the sum of squares
of the whole window (coherent gain sum/n, noise bandwidth n*sumsq/sum^2). Oracles:
  hann, hamming, bartlett: scipy.signal.windows (sym=True symmetric, sym=False periodic);
  blackman (Alpha), flattop3, bharris3, bexact3: scipy general_cosine with the routines' own
    coefficients. The routines' periodic window of one sample is a0 - a1 + a2 (D = Len),
    where scipy answers 1; the kernel windows leave ranges of 2 (Blackman 3) samples or
    fewer unchanged, where scipy has its own short windows.
  kaiser, fkaiser: mpmath besseli at the sampled positions, scipy i0e for the sums (no
    overflow at huge Beta, where I0(Beta) itself leaves the double range).
  chebyshev: the coefficient recurrence in 80-bit long double (scipy's chebwin differs:
    among others it has no 2.5 factor on the attenuation); the long double's exponent range
    covers attenuations whose e^2 overflows a double.
  tapered: the cosine taper as the routines define it (its trailing part continues the
    cosine, unlike scipy's tukey); exponent: mpmath exp(i*ln(Final)/(n - 1)).
Window parameters: besseli0, kbetaripple, kbetaatt (X and the expected value).
Measures (numpy and mpmath): crest, peak, cpeak, log and clog (AmpltToLog, real and complex),
mean (RemoveMean of a range), sort (SortRoots), nearest (IndexOfNearest). Channels:
extract / scatter of interleaved data with source values k + 0.5 (imaginary -k),
scatter into a destination prefilled with -(k + 1); chanerr rows must raise.

Run: /usr/bin/python3 tools/dsp/routines/windows_measures_sweep.py
"""
import os
import sys

import mpmath as mp
import numpy as np
from scipy import special
from scipy.signal import windows as sw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import fmt_any  # noqa: E402
from reference_rows import header, sweep_arguments, write_rows  # noqa: E402

_, rng, OUT = sweep_arguments(0, "routines/windows_measures_sweep.txt")
mp.mp.dps = 40

LENGTHS = [0, 1, 2, 3, 4, 7, 8, 33, 64, 101, 257, 65537]
COSINE3 = {
    "flattop3": [0.2810639, 0.5208972, 0.1980399],
    "bharris3": [0.42323, 0.49755, 0.07922],
    "bexact3": [0.42659071, 0.49656062, 0.07684867],
}
rows = header(__doc__)


def nums(values):
    return " ".join(fmt_any(v) for v in values)


def vec(values):
    values = list(values)
    return str(len(values)) + (" " + nums(values) if values else "")


def cvec(values):
    values = list(values)
    parts = []
    for z in values:
        parts += [complex(z).real, complex(z).imag]
    return str(len(values)) + (" " + nums(parts) if parts else "")


def sample_indexes(n):
    return sorted({i for i in (0, 1, 2, 3, n // 4, n // 3, n // 2, n // 2 + 1, n - 4, n - 3, n - 2, n - 1)
                   if 0 <= i < n})


def win_row(name, mode, n, params, w, flags=None):
    """w: the whole window as long doubles or floats (length n)."""
    at = sample_indexes(n)
    w = np.asarray(w, dtype=np.longdouble)
    flags = flags if flags is not None else np.zeros(n)
    total = float(np.sum(w)) if n else 0.0
    sumsq = float(np.sum(w * w)) if n else 0.0
    rows.append(f"win {name} {mode} {n} {vec(params)} {vec(at)} {vec(float(w[i]) for i in at)} "
                f"{vec(int(flags[i]) for i in at)} {fmt_any(total)} {fmt_any(sumsq)}")


def kernel_window(name, n, sym, alpha=0.0):
    """scipy's window, or ones where the routine leaves short ranges unchanged."""
    if n <= (3 if name == "blackman" else 2):
        return np.ones(n)
    if name == "hann":
        return sw.hann(n, sym)
    if name == "hamming":
        return sw.hamming(n, sym)
    if name == "bartlett":
        return sw.bartlett(n, True)
    return sw.general_cosine(n, [(alpha + 1) / 2, 0.5, -alpha / 2], sym)


def cosine3(n, a, sym):
    if n == 0:
        return np.ones(0)
    if sym and n == 1:
        return np.ones(1)  # one sample of a symmetric window: 1
    if not sym and n == 1:
        return np.array([a[0] - a[1] + a[2]])
    return sw.general_cosine(n, a, sym)


def kaiser_at(n, beta, positions):
    """Kaiser values at the positions (mpmath), the end flags, and the full window by i0e."""
    c = mp.mpf(n - 1) / 2
    norm = mp.besseli(0, beta)
    vals, flags = [], []
    for p in positions:
        t = (mp.mpf(p) - c) / c
        g = 1 - t * t
        near_end = abs(g) < mp.mpf(2) ** -40
        if g < 0 and not near_end:
            v = mp.mpf(0)
        else:
            v = mp.besseli(0, beta * mp.sqrt(max(g, 0))) / norm
        if v < mp.mpf("2.220446049250313e-20") and near_end:
            v = mp.mpf(0)
        vals.append(v)
        flags.append(1 if near_end else 0)
    return vals, flags


def kaiser_full(n, beta, positions):
    c = (n - 1) / 2
    t = (np.asarray(positions, dtype=float) - c) / c
    g = 1 - t * t
    inside = g > 1e-12
    x = beta * np.sqrt(np.where(inside, g, 0))
    w = np.where(inside, np.exp(np.abs(x) - abs(beta)) * special.i0e(x) / special.i0e(beta), 0.0)
    return w


def kaiser_rows(name, n, beta, offset=0.0, step=1.0):
    if n <= 1:
        win_row(name, "sym", n, [beta, offset, step], np.ones(n))
        return
    at = sample_indexes(n)
    vals, flags = kaiser_at(n, beta, [offset + i * step for i in at])
    full = kaiser_full(n, beta, offset + np.arange(n) * step)
    allflags = np.zeros(n)
    w = np.asarray(full, dtype=np.longdouble)
    for k, i in enumerate(at):
        w[i] = np.longdouble(float(vals[k]))
        allflags[i] = flags[k]
    # The sums leave the flagged ends out: the routine may give 0 there.
    rows_before = len(rows)
    win_row(name, "sym", n, [beta, offset, step], w, allflags)
    ends = [i for i in at if allflags[i]]
    if ends:
        parts = rows[rows_before].split(" ")
        total = float(np.sum(w) - sum(w[i] for i in ends))
        sumsq = float(np.sum(w * w) - sum(w[i] * w[i] for i in ends))
        parts[-2], parts[-1] = fmt_any(total), fmt_any(sumsq)
        rows[rows_before] = " ".join(parts)


def chebyshev(n, att):
    """The coefficient recurrence in long double."""
    if n <= 1:
        return np.ones(n, dtype=np.longdouble)
    L = np.longdouble
    h = n // 2
    y = L(2.5) * L(att) / L(20)
    e = L(10) ** y
    x = np.tanh(np.log10(e + np.sqrt(e * e - 1)) / L(n - 1))
    s = x * x
    w = np.zeros(n, dtype=np.longdouble)
    w[0] = w[n - 1] = L(1) / L(n - 1)
    top = h + n % 2
    js = np.arange(2, top + 1)
    p = np.full(len(js), s, dtype=np.longdouble)
    total = np.zeros(len(js), dtype=np.longdouble)
    jl = js.astype(np.longdouble)
    for k in range(1, top - 1):
        live = js - 2 >= k
        if not live.any():
            break
        f = s * (jl - 1 - k) * (L(n) - jl - k) / (L(k) * L(k + 1))
        p = np.where(live, p * f, p)
        total = np.where(live, total + p, total)
    vals = s + total
    w[js - 1] = vals
    w[n - js] = vals
    return w / max(w[0], vals.max() if len(vals) else w[0])


def tapered(n, percent):
    if n == 0:
        return np.ones(0)
    taper = int(np.rint(percent * n / 200))
    step = np.pi / (taper - 1) if taper > 1 else 0.0
    w = np.ones(n)
    for i in range(n):
        if i >= n - taper:
            w[i] = (1 - np.cos((i - n + 2 * taper) * step)) / 2
        elif i < taper:
            w[i] = (1 - np.cos(i * step)) / 2
    return w


def exponent(n, final):
    if n <= 1:
        return np.ones(n)
    if final == 0:
        w = np.zeros(n)
        w[0] = 1
        return w
    step = mp.log(final) / (n - 1)
    w = np.exp(np.arange(n, dtype=np.longdouble) * np.longdouble(float(step)))
    for i in sample_indexes(n):
        w[i] = np.longdouble(float(mp.exp(i * step)))
    return w


def windows():
    for n in LENGTHS:
        for mode, sym in (("sym", True), ("per", False)):
            for name in ("hann", "hamming"):
                win_row(name, mode, n, [], kernel_window(name, n, sym))
            for name, a in COSINE3.items():
                win_row(name, mode, n, [], cosine3(n, a, sym))
            alphas = (-0.16, 1e-300, -1.0, 1e6) if n < 65537 else (-0.16,)
            for alpha in alphas:
                win_row("blackman", mode, n, [alpha], kernel_window("blackman", n, sym, alpha))
        win_row("bartlett", "sym", n, [], kernel_window("bartlett", n, True))
        betas = (0.0, 1e-9, 8.6, -8.6, 48.0, 60.0, 700.0, 713.5, 1000.0, 1e4) if n < 65537 else (8.6, 1e4)
        for beta in betas:
            kaiser_rows("kaiser", n, beta)
        if n < 65537:
            for offset, step in ((0.5, 1.0), (1.0, 1.0), (1e-12, 1.0), (0.25, 0.5), (0.5, 2.0)):
                kaiser_rows("fkaiser", n, 8.6, offset, step)
        atts = (0.0, 1e-9, 13.0, 100.0, 300.0, 1300.0, 2000.0) if n <= 257 else (1300.0,)
        for att in atts:
            win_row("chebyshev", "sym", n, [att], chebyshev(n, att))
        for percent in (0.0, 1e-9, 20.0, 50.0, 99.999, 100.0):
            win_row("tapered", "sym", n, [percent], tapered(n, percent))
        finals = (1.0, 0.01, 1e-300, 0.0, 1e300) if n < 65537 else (0.01, 0.0)
        for final in finals:
            win_row("exponent", "sym", n, [final], exponent(n, final))


def window_parameters():
    """BesselI0 (mpmath), the Kaiser Beta of a ripple (scipy.signal.kaiser_beta of
    -20·log10(Ripple)) and of a sidelobe attenuation (the clamped two-piece formula)."""
    from scipy.signal import kaiser_beta
    for x in (0.0, 1e-300, 1e-8, -3.5, 20.0, 700.0, 713.0, 713.9, 714.0, 1e6, float("inf"), float("nan")):
        v = mp.besseli(0, x) if x == x and abs(x) != float("inf") else mp.mpf(x if x == x else "nan")
        rows.append(f"besseli0 {fmt_any(x)} {fmt_any(float(abs(v)) if v == v else v)}")
    with np.errstate(all="ignore"):
        for ripple in (1.0, 2.0, 0.5, 10 ** (-21 / 20), 10 ** (-50 / 20), 0.001, 1e-300, 5e-324, 0.0):
            a = -20 * np.log10(ripple)
            rows.append(f"kbetaripple {fmt_any(ripple)} {fmt_any(kaiser_beta(a) if a > 21 or a == 21 else 0.0)}")
    for att in (-1.0, 0.0, 13.0, 13.26, 13.2600001, 40.0, 60.0, 60.0000001, 300.0, 1e6, float("inf")):
        a = min(max(att, 13.0), 300.0)
        if a < 13.26:
            beta = 0.0
        elif a > 60:
            beta = 0.12438 * (a + 6.3)
        else:
            d = mp.mpf(a) - mp.mpf(13.26)
            beta = float(0.76609 * mp.power(d, mp.mpf("0.4")) + 0.09834 * d)
        rows.append(f"kbetaatt {fmt_any(att)} {fmt_any(beta)}")


def single(x):
    """x as the single build holds it (beyond its range: INF)."""
    with np.errstate(over="ignore"):
        return float(np.float32(x))


def measures():
    inf, nan = float("inf"), float("nan")
    for std, peak in ((0, 5), (2, 5), (1e-300, 1e300), (0, nan), (nan, 1), (inf, 3), (3, inf), (-2, 4)):
        with np.errstate(all="ignore"):
            crest = 0.0 if std == 0 else float(np.float64(peak) / np.float64(std))
        rows.append(f"crest {nums([std, peak, crest])}")
    for mx, mn, mean in ((1, -2, 0), (4, -2, 0), (3, -1, 1), (3e38, -3e38, 0), (1e308, -1e308, 1e308),
                         (5, 5, 5), (inf, 0, 0), (nan, nan, nan), (2, -2, 0)):
        rows.append(f"peak {nums([mx, mn, mean, max(abs(float(mp.mpf(mean) - mn)), abs(float(mp.mpf(mx) - mean)))])}")
    for mx, mn, mean in ((3 + 4j, -1, 0), (1, -6 - 8j, 0), (3e38 + 3e38j, -3e38 - 3e38j, 0),
                         (2e38, -2e38, 1e38 + 1e38j), (1 + 1j, 1 + 1j, 1 + 1j), (3e38, -3e38, -1e38),
                         (1e38j, -3e38j, 2e38j + 1)):
        hi = abs(mp.mpc(mx) - mp.mpc(mean))
        lo = abs(mp.mpc(mean) - mp.mpc(mn))
        rows.append(f"cpeak {cvec([mx, mn, mean])} {fmt_any(float(max(hi, lo)))}")

    def log_row(values, normalized, base, span, amax):
        values = [single(v) for v in values]
        b = mp.mpf(base) ** mp.mpf("0.05")
        a = mp.mpf(amax) if normalized else mp.mpf(1)
        out = []
        for v in values:
            if amax <= 0:
                out.append(-span)
            elif v != v:
                out.append(nan)
            elif v <= 0:
                out.append(-span)
            elif v == inf:
                out.append(inf)
            else:
                out.append(float(max(mp.log(mp.mpf(v) / a) / mp.log(b), -span)))
        rows.append(f"log {int(normalized)} {fmt_any(base)} {fmt_any(span)} {fmt_any(amax)} {vec(values)} {vec(out)}")

    log_row([2, 0.002, 0, 0.2, -1], True, 10, 60, 2)
    log_row([10, 1, 1e-30, 3e38], False, 100, 80, 2)
    log_row([1, 2, 3], True, 10, 40, 0)
    log_row([1, 2, 3], True, 10, 40, -1)
    log_row([1e-30, 1, 1e30], True, 10, 2000, 1e-300)  # the scale 1/AMax leaves the range
    log_row([1e-30, 1, 1e30], True, 10, 7000, 1)  # the floor is below the smallest normal
    log_row([1e-30, 1, 3e38], True, 10, 100, 1e-30)  # the largest ratio overflows
    log_row([1, nan, 0.5], True, 10, 60, 1)
    log_row([1, nan, 0.5, 1e30], True, 10, 60, 1e-300)  # NaN stays NaN on the wide path too
    log_row([1, inf, 0.5], True, 10, 60, 1)
    log_row([1, 0.001, 1e-9], True, 10, 0, 1)
    log_row([1, 0.001, 1e-9], False, 10, 1e-9, 1)
    log_row([], True, 10, 60, 1)
    log_row(list(rng.uniform(0, 5, 20)), True, 100, 120, 5)

    def clog_row(values, normalized, base, span, amax):
        """Complex data: magnitudes below the floor raised to it along their phase (a zero to
        the real floor), then the complex logarithm."""
        values = [complex(single(z.real), single(z.imag)) for z in map(complex, values)]
        b = mp.mpf(base) ** mp.mpf("0.05")
        a = mp.mpf(amax) if normalized else mp.mpf(1)
        floor = b ** -mp.mpf(span)
        out = []
        for z in values:
            r = mp.mpc(z) / a
            if abs(r) < floor:
                r = r * floor / abs(r) if r != 0 else mp.mpc(floor)
            out.append(complex(mp.log(r) / mp.log(b)))
        rows.append(f"clog {int(normalized)} {fmt_any(base)} {fmt_any(span)} {fmt_any(amax)} {cvec(values)} "
                    f"{cvec(out)}")

    clog_row([2, 2j, -0.002, 1e-9 + 1e-9j, 3 - 4j, 0], True, 10, 60, 2)
    clog_row([1 + 1j, -1e-7j], False, 100, 40, 7)
    clog_row([1 + 1j, -1e-30j, 0], True, 10, 7000, 1)  # the floor is below the smallest normal
    clog_row([1 + 1j, 3e38, 1e-30j], True, 10, 100, 1e-300)  # the scale 1/AMax leaves the range

    def mean_row(values, index, length, complex_values):
        vals = [complex(single(np.real(v)), single(np.imag(v))) for v in values]
        if not complex_values:
            vals = [complex(v.real, 0) for v in vals]
        n = len(vals)
        ln = n - index if length == -1 else length
        out = list(vals)
        if ln > 0:
            m = sum(mp.mpc(v) for v in vals[index:index + ln]) / ln
            for i in range(index, index + ln):
                out[i] = complex(mp.mpc(vals[i]) - m)
        fn = cvec if complex_values else (lambda z: vec(x.real for x in z))
        rows.append(f"mean {int(complex_values)} {index} {length} {fn(vals)} {fn(out)}")

    mean_row([1, 2, 3, 4, 10, 20], 1, 3, False)
    mean_row([1, 2, 3, 4, 10, 20], 4, -1, False)
    mean_row([1, 2, 3, 4, 10, 20], 6, -1, False)
    mean_row([5, 5, 5, 5], 0, -1, False)
    mean_row([3e38, 3e38, 3e38], 0, -1, False)
    mean_row([3e38, -3e38, 1], 0, 3, False)
    mean_row([1, float("nan"), 3], 0, 2, False)
    mean_row([1 + 1j, 3 - 1j, 5 + 3j], 0, -1, True)
    mean_row([1 + 1j, 3 - 1j, 5 + 3j, 7 + 7j], 1, 2, True)
    mean_row([3e38 + 3e38j, 3e38 + 3e38j], 0, -1, True)
    mean_row(list(rng.normal(size=17) + 1j * rng.normal(size=17)), 3, 11, True)
    mean_row(list(rng.normal(size=65)), 0, -1, False)

    def sort_key_groups(vals, tol):
        cplx = [v for v in vals if not abs(v.imag) <= tol]
        real = sorted([v.real for v in vals if abs(v.imag) <= tol])
        cplx.sort(key=lambda z: (z.real, -abs(z.imag), z.imag))
        return cplx + [complex(r, 0) for r in real]

    def sort_row(vals, tol, index=0, length=-1):
        vals = [complex(single(v.real), single(v.imag)) for v in map(complex, vals)]
        ln = len(vals) - index if length == -1 else length
        out = vals[:index] + sort_key_groups(vals[index:index + ln], tol) + vals[index + ln:]
        rows.append(f"sort {fmt_any(tol)} {index} {length} {cvec(vals)} {cvec(out)}")

    sort_row([1, 2 + 3j, 2 - 3j, 0.5 + 1e-12j], 1e-9)
    sort_row([-1 + 0.5j, 3, -1 - 2j, -1 - 0.5j, -1 + 2j, -3, 2j, -2j], 1e-9)
    sort_row([9 + 9j, 1 + 1j, 1 - 1j, 0, -9 + 9j], 1e-9, 1, 3)
    sort_row([0.5 + 0.25j, 0.5 - 0.25j, 0.125, 0.5 + 0.125j, 0.5 - 0.125j], 0.0)
    sort_row([1 + 1j, 1 - 1j, 2 + 0.25j], 0.5)  # |Im| within a large tolerance counts as real
    sort_row([float("inf") + 1j, float("inf") - 1j, -float("inf"), 3 + 1e300j, 3 - 1e300j], 1e-9)
    roots = np.roots(rng.normal(size=9))
    roots = [complex(single(z.real), single(z.imag)) for z in roots]
    pairs = []
    for z in roots:
        if abs(z.imag) > 1e-6 and z.imag > 0:
            pairs += [z, z.conjugate()]
        elif abs(z.imag) <= 1e-6:
            pairs.append(complex(z.real, 0))
    rng.shuffle(pairs)
    sort_row(pairs, 1e-6)

    def nearest_row(vals, value, complex_values=False):
        vals = [complex(single(np.real(v)), single(np.imag(v))) for v in vals]
        best, best_d = -1, None
        for i, z in enumerate(vals):
            d = abs(complex(value) - z) if not (z.real == value and z.imag == 0) else 0.0
            if d != d:
                continue
            if best < 0 or d < best_d:
                best, best_d = i, d
        if best < 0 and vals:
            best = 0  # every distance NaN: the first element
        fn = cvec if complex_values else (lambda z: vec(x.real for x in z))
        rows.append(f"nearest {int(complex_values)} {fmt_any(value)} {fn(vals)} {best}")

    nearest_row([5, 1, 3, 1, 7], 1.2)
    nearest_row([5, 1, 3, 1, 7], 2)
    nearest_row([5, 1, 3, 1, 7], 100)
    nearest_row([], 1)
    nearest_row([nan, 1, 2], 1.2)  # a NaN element is no nearer than any other
    nearest_row([0, nan, 2], 1.9)
    nearest_row([nan, nan], 0)
    nearest_row([-inf, 5, inf], inf)
    nearest_row([-inf, 5, inf], -1e300)
    nearest_row([3, 4], nan)
    nearest_row([3 + 4j, 1 - 1j, 5], 0, True)
    nearest_row([3 + 4j, 0.5 + 2j, 2], 0.5, True)
    nearest_row([nan + 1j, 2 + 1j, 1 + 0.5j], 1, True)


def channels():
    for count in list(range(1, 13)) + [16, 31, 32, 33, 64, 69, 70]:
        for length in sorted({0, 1, 2, count - 1, count, count + 1, 3 * count + 2, 150}):
            if length < 0:
                continue
            numbers = sorted({0, count - 1, count // 2})
            for number in numbers:
                for cplx in (0, 1):
                    if (count * 7 + length + number) % 3 and cplx:
                        continue
                    src = np.arange(length) + 0.5 - (1j * np.arange(length) if cplx else 0)
                    dst = src[number::count]
                    fn = cvec if cplx else (lambda z: vec(np.real(z)))
                    rows.append(f"extract {count} {number} {length} {cplx} {fn(dst)}")
                    if length * count <= 100 or (count == 70 and length <= 2):
                        d = -(np.arange(count * length) + 1.0) + (0j if cplx else 0)
                        d[number::count] = src
                        rows.append(f"scatter {count} {number} {length} {cplx} {fn(d)}")
    for count, number, length in ((2147483647, 0, 10), (2147483647, 2147483646, 10), (1000, 999, 1001)):
        dst = (np.arange(length) + 0.5)[number::count]
        rows.append(f"extract {count} {number} {length} 0 {vec(dst)}")
    for count, number in ((2, 2), (1, 1), (70, 70), (70, 200), (3, -1), (0, 0), (-1, 0), (1, -2147483648)):
        rows.append(f"chanerr {count} {number}")


windows()
window_parameters()
measures()
channels()
write_rows(OUT, rows)
print(len(rows), "rows,", os.path.getsize(OUT), "bytes")

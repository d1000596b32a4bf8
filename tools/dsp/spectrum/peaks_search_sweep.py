#!/usr/bin/python3
"""Random sweep of the peak searches of a spectrum: FindLargestPeaks, FindAllPeaks,
AmpltHarmonics, Trace and FreqHarmonics, without interpolation (imNone).

Static spectra of 1, 2, 3, odd, even and up to 600 lines, real and complex, Fs log-uniform over
1e-3 .. 1e6, BandwidthL 0 or -Fs/2, amplitudes distinct random values with plateaus (a line
equal to its left neighbour), flat stretches, rising and falling ends; LargestCount -1 .. 12;
the whole spectrum or a search band (BandwidthL/BandwidthH of the peaks analyzer anywhere,
also beyond the lines and reversed); HarmonicsCount -1 .. 12.

Expected values transcribe the rules. Lines: HzRes of the spectrum (as spectrum_lines_sweep.scale
computes it). Band indexes: max(0, Round((BL - L)/HzRes)) and min(lines - 1, Round((BH -
L)/HzRes)), L the spectrum's BandwidthL. Scan i from 0 to lines - 3 (whole spectrum) or from the
low index to min(high index, lines - 3); line i + 1 is a peak when a[i] <= a[i+1] > a[i+2]; a
mark at (i + 1) HzRes + L with that line's value; sorted by ascending amplitude, the LargestCount
largest kept (none for a count <= 0; all for FindAllPeaks with a positive count); imNone leaves
each at its line (the climb from a peak stays there), amplitude the line's value.
AmpltHarmonics: no marks for a count <= 0; f0 the frequency of the line that the climb to the
nearest local maximum (peaks_sweep.converge) reaches from the largest line (the first of equal
ones) of the spectrum or of the band's lines (low .. high inclusive); marks at k f0,
k = 1 .., up to the count, stopping before the first above the spectrum's BandwidthH; each with
the value of line Round((k f0 - L)/HzRes) limited to the lines.

Trace and FreqHarmonics from random marks, with TraceInterval 0 .. 100: Find(F) with the
interval 0 leaves F where the peaks' BandwidthL or BandwidthH is 0, over the whole spectrum
or inside [BL, BH], else the first largest line of the band's lines low .. high - 1; with an
interval, w = interval/200 x Bandwidth, lines Round((F - L -+ w)/HzRes) limited to the lines
(whole spectrum) or the band's indexes; an empty window leaves F (whole spectrum) or takes the
band index nearer Round((F - L)/HzRes) (the high one on a tie); else the first largest line
of lo .. hi - 1. Trace: every mark at the line the climb reaches from Find's line, with its
value. FreqHarmonics: the marks stay as they are for a count <= 0; from the lowest mark's Find and
climb, the harmonics as AmpltHarmonics makes them. Rows whose band is empty where the rule
needs it are left out.

Rows (vectors as count then values): peaks <kind> complex Fs BandwidthL full BL BH count | amplt |
marks as (frequency, amplitude) pairs; kind 0 FindLargestPeaks, 1 FindAllPeaks, 2 AmpltHarmonics.
trace <kind> complex Fs BandwidthL full BL BH count interval | amplt | initial frequencies |
marks as pairs; kind 3 Trace, 4 FreqHarmonics.

    /usr/bin/python3 tools/dsp/spectrum/peaks_search_sweep.py [count] [seed] [output file]
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pipeline"))
from peaks_sweep import converge  # noqa: E402
from reference_rows import log_uniform, sweep_arguments, write_sweep  # noqa: E402
from spectrum_lines_sweep import f32, scale, short  # noqa: E402


def draw_amplitudes(rng, n):
    a = [short(v) for v in rng.uniform(0.01, 10, n)]
    for i in range(1, n):
        r = rng.random()
        if r < 0.1:
            a[i] = a[i - 1]  # plateau: equal to the left neighbour
    if n > 4 and rng.random() < 0.2:
        k = int(rng.integers(0, n - 2))
        a[k:k + 3] = [a[k]] * 3
    return a


def rint(x):
    return int(np.rint(x))


def band(n, hz, bwl, bl, bh):
    lo = max(0, rint((bl - bwl) / hz))
    hi = min(n - 1, rint((bh - bwl) / hz))
    return lo, hi


def peaks(a, full, lo, hi, hz, bwl):
    n = len(a)
    first, last = (0, n - 3) if full else (lo, min(hi, n - 3))
    found = []
    for i in range(first, last + 1):
        if a[i] <= a[i + 1] > a[i + 2]:
            found.append(((i + 1) * hz + bwl, a[i + 1]))
    # Ascending amplitude; the values are distinct where peaks are compared.
    return sorted(found, key=lambda m: m[1])


def harmonics(a, full, lo, hi, hz, bwl, bw, count):
    if count <= 0:
        return []
    n = len(a)
    idx = range(n) if full else range(lo, hi + 1)
    idx = [i for i in idx if 0 <= i < n]
    if not idx:
        return None
    top = max(idx, key=lambda i: (a[i], -i))
    # Approximate (imNone) answers the line its climb reaches from there.
    f0 = converge(np.array(a), hz, top * hz + bwl, bwl) * hz + bwl
    marks = []
    for k in range(1, count + 1):
        f = k * f0
        if f > bw + bwl:
            break
        j = min(max(rint((f - bwl) / hz), 0), n - 1)
        marks.append((f, a[j]))
    return marks


def first_largest(a, lo, hi):
    """The first index of the largest of a[lo .. hi - 1]."""
    return max(range(lo, hi), key=lambda i: (a[i], -i))


def find(F, a, hz, bwl, bw, ti, full, bl, bh, lo_idx, hi_idx):
    """Find: the frequency of the line the search window picks, None where the rule leaves
    the window undefined (an empty band)."""
    n = len(a)
    if ti == 0:
        if bl == 0 or bh == 0 or full or bl <= F <= bh:
            return F
        if hi_idx <= lo_idx:
            return None
        return bwl + hz * first_largest(a, lo_idx, hi_idx)
    if not full and lo_idx > hi_idx:
        return None
    w = ti / 200 * bw
    lo, hi = rint((F - bwl - w) / hz), rint((F - bwl + w) / hz)
    first, last = (0, n - 1) if full else (lo_idx, hi_idx)
    lo, hi = min(max(lo, first), last), min(max(hi, first), last)
    if hi <= lo:
        if full:
            return F
        at = rint((F - bwl) / hz)
        index = lo_idx if abs(at - lo_idx) < abs(hi_idx - at) else hi_idx
    else:
        index = first_largest(a, lo, hi)
    return bwl + hz * index


def trace_row(rng):
    """Trace (kind 3) and FreqHarmonics (kind 4) from random marks."""
    n = int(rng.choice([2, 3, int(rng.integers(4, 40)), int(rng.integers(40, 400))]))
    cplx = int(rng.random() < 0.3)
    fs = f32(log_uniform(rng, 1e-3, 1e6))
    bwl = f32(-fs / 2) if cplx and rng.random() < 0.5 else 0.0
    bw, hz = scale(n, cplx, 1, fs)
    full = int(rng.random() < 0.4)
    bl, bh = sorted(f32(bwl + rng.uniform(-0.1, 1.1) * bw) for _ in range(2))
    if rng.random() < 0.1:
        bl = 0.0
    ti = float(rng.choice([0.0, f32(rng.uniform(0, 100)), f32(log_uniform(rng, 0.01, 5)), 100.0]))
    kind = int(rng.integers(3, 5))
    count = int(rng.integers(-1, 13))
    a = draw_amplitudes(rng, n)
    lo_idx, hi_idx = band(n, hz, bwl, bl, bh)
    initial = [f32(bwl + rng.uniform(-0.2, 1.2) * bw) for _ in range(int(rng.integers(0 if kind == 4 else 1, 5)))]
    marks = []
    if kind == 3:
        for F in initial:
            f = find(F, a, hz, bwl, bw, ti, full, bl, bh, lo_idx, hi_idx)
            if f is None:
                return None
            line = converge(np.array(a), hz, f, bwl)
            marks.append((line * hz + bwl, a[line]))
    elif count <= 0 or not initial:
        marks = [(F, 0.0) for F in initial]  # nothing happens: the marks stay as they were
    else:
        f = find(min(initial), a, hz, bwl, bw, ti, full, bl, bh, lo_idx, hi_idx)
        if f is None:
            return None
        f0 = converge(np.array(a), hz, f, bwl) * hz + bwl
        for k in range(1, count + 1):
            if k * f0 > bw + bwl:
                break
            j = min(max(rint((k * f0 - bwl) / hz), 0), n - 1)
            marks.append((k * f0, a[j]))
    nums = [kind, cplx, fs, bwl, full, bl, bh, count, ti, n] + a + [len(initial)] + initial + [len(marks)]
    for f, v in marks:
        nums += [f, v]
    return "trace " + " ".join(repr(float(x)) for x in nums)


def row(rng):
    n = int(rng.choice([1, 2, 3, int(rng.integers(4, 40)), int(rng.integers(40, 600))]))
    cplx = int(rng.random() < 0.3)
    fs = f32(log_uniform(rng, 1e-3, 1e6))
    bwl = f32(-fs / 2) if cplx and rng.random() < 0.5 else 0.0
    bw, hz = scale(n, cplx, 1, fs)
    full = int(rng.random() < 0.5)
    span = bw if bw > 0 else 1.0
    bl, bh = sorted(f32(bwl + rng.uniform(-0.2, 1.2) * span) for _ in range(2))
    if rng.random() < 0.1:
        bl, bh = bh, bl
    kind = int(rng.integers(0, 3))
    count = int(rng.integers(-1, 13))
    a = draw_amplitudes(rng, n)
    lo, hi = band(n, hz, bwl, bl, bh)
    if kind == 2:
        marks = harmonics(a, full, lo, hi, hz, bwl, bw, count)
        if marks is None:
            return None
    else:
        found = peaks(a, full, lo, hi, hz, bwl)
        values = [m[1] for m in found]
        if len(set(values)) != len(values):
            return None  # equal peaks: their order is not settled
        marks = [] if count <= 0 else (found if kind == 1 else found[max(0, len(found) - count):])
    nums = [kind, cplx, fs, bwl, full, bl, bh, count, n] + a + [len(marks)]
    for f, v in marks:
        nums += [f, v]
    return "peaks " + " ".join(repr(float(x)) for x in nums)


def main():
    count, rng, out = sweep_arguments(120, "spectrum/peaks_search_sweep.txt")
    write_sweep(out, __doc__, count, lambda: row(rng), lambda: trace_row(rng))


if __name__ == "__main__":
    main()

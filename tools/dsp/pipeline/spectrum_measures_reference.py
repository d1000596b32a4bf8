#!/usr/bin/python3
"""Reference values of the spectrum measures NF, SNR, SINAD, THDN and RMS.

A numpy transcription of the main-lobe rules on synthetic spectra with 1 to 5 marks
(marks near both ends and overlapping lobes included). Writes
tests/data/dsp/pipeline/spectrum_measures_reference.inc, read by tests/dsp/pipeline/test_spectrum.cpp.

Rules: marks sorted by frequency; w = MainlobeWidth * azp bins; edges
L = round_half_even((F - bwl - hz*w/2)/hz), R = round_half_even((F - bwl + hz*w/2)/hz).
Sums of |A| clamp their bin ranges into the spectrum; the squared norms of THDN and
RMS fail (answer 0) on a range outside it."""
import numpy as np

rng = np.random.default_rng(20240611)
N = 64


class RangeFail(Exception):
    pass


def edges(freqs, hz, bwl, mlw, azp):
    w = mlw * azp
    L = [int(np.round((f - bwl - hz * w / 2) / hz)) for f in freqs]
    R = [int(np.round((f - bwl + hz * w / 2) / hz)) for f in freqs]
    return L, R


def abs_sum(a, first, last):
    first = max(first, 0)
    last = min(last, len(a) - 1)
    return np.float64(np.sum(np.abs(a[first:last + 1]))) if first <= last else np.float64(0.0)


def sq_norm(a, index, length):
    if length == 0:
        return 0.0
    if index < 0 or length < 0 or index > len(a) - length:
        raise RangeFail()
    return float(np.sum(a[index:index + length].astype(np.float64) ** 2))


def measures(a, marks, hz, bwl, mlw, azp):
    marks = sorted(marks)  # by frequency
    f = [m[0] for m in marks]
    amp = [m[1] for m in marks]
    k = len(marks)
    n = len(a)
    L, R = edges(f, hz, bwl, mlw, azp)
    # NF
    s = abs_sum(a, 0, L[0]) if L[0] >= 0 else 0.0
    d = L[0]
    for i in range(k - 1):
        if L[i + 1] >= R[i]:
            s += abs_sum(a, R[i], L[i + 1])
        d += L[i + 1] - R[i]
    s += abs_sum(a, R[-1], n - 1)
    d += n - 1 - R[-1]
    nf = 20 * np.log10(s / (d * azp * max(amp)))
    # SNR
    s = abs_sum(a, 0, L[0] - 1)
    for i in range(k - 1):
        if L[i + 1] >= R[i]:
            s += abs_sum(a, R[i], L[i + 1])
    s += abs_sum(a, R[-1], n - 1)
    snr = 20 * np.log10(sum(abs(x) for x in amp) / (s / azp))
    # SINAD
    s = abs_sum(a, 0, L[0] - 1)
    for i in range(k - 1):
        if L[i + 1] - 1 >= R[i]:
            s += abs_sum(a, R[i], L[i + 1] - 1)
    s += abs_sum(a, R[-1], n - 1)
    by_amp = sorted(amp)
    e = s / azp + sum(abs(x) for x in by_amp[:-1])
    sinad = 20 * np.log10(by_amp[-1] / e)
    # THDN and RMS
    try:
        q = sq_norm(a, 0, L[0])
        for i in range(k - 1):
            q += sq_norm(a, R[i], min(n, L[i + 1] - R[i] + 1))
        q += sq_norm(a, R[-1], n - R[-1])
        thdn = 100 * np.sqrt(q / azp + sum(x * x for x in by_amp[:-1])) / abs(by_amp[-1])
        rms = np.sqrt(q / azp + sum(x * x for x in amp)) * 0.7071067811865476
    except RangeFail:
        thdn = 0.0
        rms = 0.0
    return nf, snr, sinad, thdn, rms


def main():
    cases = []
    fs = 1000.0
    hz = fs / 2 / N
    # (description, zero padding, mainlobe width, mark bins)
    layouts = [
        ("one mark mid", 1, 8, [30.0]),
        ("two marks apart", 1, 8, [12.0, 40.0]),
        ("three marks overlapping lobes", 1, 8, [20.0, 24.0, 29.0]),
        ("four marks near both ends", 1, 4, [2.0, 17.0, 45.0, 62.0]),
        ("five marks zero padding 2", 2, 4, [6.0, 16.0, 26.5, 38.0, 50.0]),
        ("mark beyond the spectrum", 1, 8, [25.0, 90.0]),
        ("mark at the first bin", 1, 8, [0.0, 32.0]),
    ]
    for name, azp, mlw, bins in layouts:
        a = np.abs(rng.normal(0, 0.01, N)) + 0.001
        marks = []
        for j, b in enumerate(bins):
            amp = 1.0 / (1 + 3 * j) if j else 1.0
            marks.append((b * hz, amp))
            ib = int(round(b))
            if 0 <= ib < N:
                a[ib] = amp
        cases.append((name, azp, mlw, a, marks, measures(a, marks, hz, 0.0, mlw, azp)))

    with open("tests/data/dsp/pipeline/spectrum_measures_reference.inc", "w") as out:
        out.write("// Made by tools/dsp/pipeline/spectrum_measures_reference.py; do not edit.\n")
        for name, azp, mlw, a, marks, m in cases:
            out.write("{\"%s\", %d, %d, %r,\n {%s},\n {%s},\n {%s}},\n" % (
                name, azp, mlw, fs,
                ", ".join(repr(float(x)) for x in a),
                ", ".join("{%r, %r}" % (float(f), float(v)) for f, v in marks),
                ", ".join(repr(float(x)) for x in m)))
    print("wrote", len(cases), "cases")


if __name__ == "__main__":
    main()

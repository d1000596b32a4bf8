#!/usr/bin/python3
"""Random sweep of the band RMS values of a spectrum.
Rows: band type azp fs vec(amplt) nmarks mark_freqs... then bands (count, then per band
reference adjust peak starttrans start end endtrans) and the expected RMS of each band.
Spectra of 1 .. 1000 lines, Fs 1e-3 .. 1e7, zero padding 1 .. 8, the four amplitude
types with and without adjustment, edges in Hz, relative to Fs or to a mark (missing
marks included), anywhere from below 0 to beyond the spectrum. The expected values
follow the stated rules in numpy: Round((edge*m - L)/HzRes) limited to the lines, ramps
over the edge ranges, band RMS by type, the sum divided by the padding."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

rng = np.random.default_rng(int(sys.argv[1]) if len(sys.argv) > 1 else 4409)
OUT = sys.argv[2] if len(sys.argv) > 2 else "tests/data/dsp/spectrum/bands_sweep.txt"
COUNT = int(sys.argv[3]) if len(sys.argv) > 3 else 120
HALF = 0.7071067811865476


def band_rms(a, kind):
    if len(a) == 0:
        return 0.0
    r = np.sqrt(np.sum(a * a))
    return [r * HALF, r, np.sqrt(np.sum(a)) * HALF, r * HALF / 2][kind]


def band_value(a, hz, kind, adjust, azp, m, edges):
    n = len(a)
    if m is None:
        idx = [0, 0, 0, 0]
    else:
        idx = [int(min(max(np.round(e * m / hz), 0), n - 1)) for e in edges]
    t = kind if adjust else 0
    i1, i2, i3, i4 = idx
    k = i2 - i1
    s = band_rms(a[i1:i2] * (np.arange(k) / k), t) ** 2 if k else 0.0
    s += band_rms(a[i2:i3], t) ** 2
    k = i4 - i3
    s += band_rms(a[i3:i4] * (1 - np.arange(k) / k), t) ** 2 if k else 0.0
    return np.sqrt(s / azp)


lines = header(__doc__)
for _ in range(COUNT):
    n = max(1, int(np.round(10 ** rng.uniform(0, 3))))
    fs = 10 ** rng.uniform(-3, 7)
    hz = fs / 2 / n
    kind = int(rng.integers(4))
    azp = int(rng.integers(1, 9))
    a = (np.abs(rng.normal(size=n)) * 10 ** rng.uniform(-20, 20)).astype(np.float32).astype(np.float64)
    marks = [float(f) for f in np.sort(rng.uniform(0.01, 1.2, int(rng.integers(0, 3))) * fs / 2)]
    bands = []
    for _ in range(int(rng.integers(1, 6))):
        ref = int(rng.choice([0, 1, 3]))
        peak = int(rng.integers(-1, 3))
        m = {0: 1.0, 1: fs, 3: marks[peak] if 0 <= peak < len(marks) else None}[ref]
        unit = {0: fs / 2, 1: 0.5, 3: 2.0}[ref]
        # Edges on exact half lines would round by a hair; keep them off the ties.
        edges = np.sort(rng.uniform(-0.2, 1.2, 4)) * unit
        edges[1] = edges[0] if rng.uniform() < 0.3 else edges[1]
        edges[2] = edges[3] if rng.uniform() < 0.3 else edges[2]
        adjust = int(rng.integers(2))
        bands.append((ref, adjust, peak, edges, band_value(a, hz, kind, adjust, azp, m, edges)))
    row = ["band", str(kind), str(azp), num(fs), vec(a), str(len(marks))] + [num(f) for f in marks]
    row.append(str(len(bands)))
    for ref, adjust, peak, edges, _ in bands:
        row += [str(ref), str(adjust), str(peak)] + [num(e) for e in edges]
    row += [num(b[4]) for b in bands]
    lines.append(" ".join(row))
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote", len(lines), "lines to", OUT)

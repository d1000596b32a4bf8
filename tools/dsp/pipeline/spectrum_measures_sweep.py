#!/usr/bin/python3
"""Random sweep of the spectrum measures NF, SNR, SINAD, THDN, RMS, SFDR and THD.
Rows: measures azp mlw fs harmonics vec(A) marks (count, then freq amplt pairs) and
the seven expected values. Random spectra of 1 .. 1000 lines, 1 .. 6 marks anywhere
(near and beyond both ends, overlapping lobes), main-lobe widths 2 .. 30 (the stage keeps 2 .. 100), zero padding
1 .. 8, Fs 1e-3 .. 1e7, levels 1e-30 .. 1e30. The main-lobe rules are those of
spectrum_measures_reference.py; SFDR and THD follow their formulas directly."""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_rows import header, num, vec  # noqa: E402
from spectrum_measures_reference import measures  # noqa: E402

rng = np.random.default_rng(int(sys.argv[1]) if len(sys.argv) > 1 else 3307)
OUT = sys.argv[2] if len(sys.argv) > 2 else "tests/data/dsp/pipeline/spectrum_measures_sweep.txt"
COUNT = int(sys.argv[3]) if len(sys.argv) > 3 else 150


def sfdr(marks):
    if len(marks) < 2:
        return 0.0
    a = sorted(m[1] for m in marks)
    return 20 * np.log10(a[-1] / a[-2])


def thd(marks, harmonics):
    by_freq = sorted(marks)
    n = min(harmonics, len(by_freq)) - 1
    s = sum(m[1] ** 2 for m in by_freq[1:n + 1])
    return 100 * np.sqrt(s) / abs(by_freq[0][1])


lines = header(__doc__)
for _ in range(COUNT):
    n = max(1, int(np.round(10 ** rng.uniform(0, 3))))
    azp = int(rng.integers(1, 9))
    mlw = int(rng.integers(2, 31))
    fs = 10 ** rng.uniform(-3, 7)
    level = 10 ** rng.uniform(-30, 30)
    hz = fs / 2 / n
    a = np.abs(rng.normal(0, 0.01, n)) * level + 1e-3 * level
    marks = []
    for j in range(int(rng.integers(1, 7))):
        r = rng.uniform()
        b = rng.uniform(-3, 3) if r < 0.2 else (n - 1 + rng.uniform(-3, 3) if r < 0.4 else rng.uniform(0, n - 1))
        amp = level * 10 ** rng.uniform(-3, 0) if j else level
        # Distinct amplitudes keep the sorts free of ties.
        f = float(np.float32(b * hz))
        if any(f == m[0] for m in marks):
            continue  # equal frequencies sort in no defined order
        marks.append((f, float(np.float32(amp * (1 + 1e-3 * j)))))
        ib = int(round(b))
        if 0 <= ib < n:
            a[ib] = marks[-1][1]
    a = a.astype(np.float32).astype(np.float64)
    harmonics = int(rng.integers(1, 8))
    with np.errstate(all="ignore"):
        m = list(measures(a, marks, hz, 0.0, mlw, azp)) + [sfdr(marks), thd(marks, harmonics)]
    lines.append(" ".join(["measures", str(azp), str(mlw), num(fs), str(harmonics), vec(a), str(len(marks))] +
                          [num(v) for fa in marks for v in fa] + [num(v) for v in m]))
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote", len(lines), "lines to", OUT)

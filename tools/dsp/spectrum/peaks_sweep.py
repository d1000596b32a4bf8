#!/usr/bin/python3
"""Random sweep of the three-line peak interpolation of a plain spectrum.
Rows: peak method fs freq vec(amplt) expected. Spectra of 1 .. 1000 lines (peaks at the
first and last lines included), Fs 1e-3 .. 1e7, start frequencies from below 0 to beyond
the spectrum, levels 1e-20 .. 1e20. Methods: 0 none, 2 quadratic, 3 barycentric,
4 Quinn's first (a plain spectrum has no complex lines: the converged line), 6 Jain's.
Expected values: the climb to the nearest local maximum from the rounded line (limited
to the lines), then the stated formula; no line on one side, a zero denominator or a
non-finite result answer the converged line's frequency."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402



def converge(a, hz, freq, bwl=0.0):
    """The line reached by climbing from Freq's line to the nearest local maximum."""
    n = len(a)
    i = int(min(max(np.round((freq - bwl) / hz), 0), n - 1))
    while i > 0 and a[i - 1] > a[i]:
        i -= 1
    while i < n - 1 and a[i + 1] > a[i]:
        i += 1
    return i


def tau(x):
    """The correction term of Quinn's second estimator."""
    r = np.sqrt(2.0 / 3)
    return 0.25 * np.log(3 * x * x + 6 * x + 1) - np.sqrt(6) / 24 * np.log((x + 1 - r) / (x + 1 + r))


def approximate(a, hz, freq, method, bwl=0.0, X=None):
    """The three-line refinement (method 0 none, 2 quadratic, 3 barycentric, 4 and 5 Quinn's
    first and second, 6 Jain's) of the peak at or next to freq, from the amplitudes a and,
    for Quinn's methods, the complex lines X (None: no complex lines, the converged line)."""
    k = converge(a, hz, freq, bwl)
    f = k * hz + bwl
    if method == 0 or k < 1 or k > len(a) - 2:
        return f
    ym, y0, yp = a[k - 1], a[k], a[k + 1]
    with np.errstate(all="ignore"):
        if method == 2:
            d = 2 * y0 - ym - yp
            r = f + hz * 0.5 * (yp - ym) / d if d != 0 else f
        elif method == 3:
            d = ym + y0 + yp
            r = f + hz * (yp - ym) / d if d != 0 else f
        elif method in (4, 5):
            if X is None or k + 1 >= len(X):
                return f
            n0 = abs(X[k]) ** 2
            if n0 == 0:
                return f
            am = np.real(X[k - 1] * np.conj(X[k])) / n0
            ap = np.real(X[k + 1] * np.conj(X[k])) / n0
            dm, dp = am / (1 - am), -ap / (1 - ap)
            if method == 4:
                d = dp if dp > 0 and dm > 0 else dm
            else:
                d = (dp + dm) / 2 + tau(dp * dp) - tau(dm * dm)
            r = f + hz * d
        else:
            if ym <= yp:
                r = bwl + hz * (k + (yp / y0) / (yp / y0 + 1)) if y0 != 0 else f
            else:
                r = bwl + hz * (k - 1 + (y0 / ym) / (y0 / ym + 1)) if ym != 0 else f
    return r if np.isfinite(r) else f


def main():
    rng = np.random.default_rng(int(sys.argv[1]) if len(sys.argv) > 1 else 6607)
    out_path = sys.argv[2] if len(sys.argv) > 2 else "tests/data/dsp/spectrum/peaks_sweep.txt"
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    lines = header(__doc__)
    for _ in range(count):
        n = max(1, int(np.round(10 ** rng.uniform(0, 3))))
        fs = 10 ** rng.uniform(-3, 7)
        hz = fs / 2 / n
        level = 10 ** rng.uniform(-20, 20)
        a = np.abs(rng.normal(size=n)) * 0.01 + 0.001
        at = [int(rng.integers(0, n)), 0, n - 1][int(rng.integers(3))]
        a[at] = 1
        if at + 1 < n and rng.uniform() < 0.5:
            a[at + 1] = rng.uniform(0.1, 0.99)
        if at > 0 and rng.uniform() < 0.5:
            a[at - 1] = rng.uniform(0.1, 0.99)
        a = (a * level).astype(np.float32).astype(np.float64)
        freq = (at + rng.uniform(-3, 3)) * hz if rng.uniform() < 0.8 else rng.uniform(-0.2, 1.2) * fs / 2
        method = int(rng.choice([0, 2, 3, 4, 6]))
        lines.append(" ".join(["peak", str(method), num(fs), num(freq), vec(a), num(approximate(a, hz, freq, method))]))
    with open(out_path, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote", len(lines), "lines to", out_path)


if __name__ == "__main__":
    main()

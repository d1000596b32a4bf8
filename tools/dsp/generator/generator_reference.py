"""Generator lines transcribed with numpy, two consecutive blocks of a continuous line.
Row: <kind> <case> FS Length P1 .. P7, then the samples of both blocks.
sine: |P3| sin(2 pi P1 n / FS + P2 degrees).
chirp: N = Length (or round(Length P7)), D = Length/FS (times P7), w = n mod N,
phase = w (2 pi P1 D/N + 0.5 w 2 pi (P5 - P1) D / N^2), P4 + sin(phase) (P3 (N - w) + P6 w) / N.
impulse: period T = P1 + P2 + P3 + P4 s; theta = 360 n / (FS T) mod 360; rise r = 360 P3/T,
width w = 360 P1/T, fall d = 360 P4/T; P5 theta/r, P5, P5 (1 - (theta - r - w)/d) or 0."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'generator', 'dsp_generator.txt')


def sine(fs, length, p):
    n = np.arange(2 * length)
    return abs(p[2]) * np.sin(2 * np.pi * p[0] * n / fs + np.deg2rad(p[1]))


def chirp(fs, length, p):
    n = np.arange(2 * length)
    N = int(np.round(length * p[6])) if p[6] != 0 else length
    D = length / fs * (p[6] if p[6] != 0 else 1)
    w = (n % N).astype(np.float64)
    phase = w * (2 * np.pi * p[0] * D / N + 0.5 * w * 2 * np.pi * (p[4] - p[0]) * D / N ** 2)
    return p[3] + np.sin(phase) * (p[2] * (N - w) + p[5] * w) / N


def impulse(fs, length, p):
    n = np.arange(2 * length)
    T = p[0] + p[1] + p[2] + p[3]
    theta = np.mod(360.0 * n / fs / T, 360.0)
    r, w, d = 360 * p[2] / T, 360 * p[0] / T, 360 * p[3] / T
    out = np.where(theta < r, p[4] * theta / r,
                   np.where(theta < r + w, p[4],
                            np.where(theta >= r + w + d, 0.0, p[4] * (1 - (theta - r - w) / d))))
    return out


def main():
    cases = [
        ('sine', 'plain', 1000, 256, [37, 30, -0.8, 0, 0, 0, 0], sine),
        ('sine', 'high', 48000, 1000, [11025.5, -100, 2, 0, 0, 0, 0], sine),
        ('chirp', 'block', 1000, 200, [10, 0, 1, 0.1, 100, 0.5, 0], chirp),
        ('chirp', 'p7', 1000, 200, [20, 0, 0.5, 0, 200, 1, 1.5], chirp),
        ('impulse', 'train', 1000, 64, [0.0043, 0.0031, 0.0017, 0.0011, 2, 0, 0], impulse),
    ]
    rows = header(__doc__)
    for kind, name, fs, length, p, f in cases:
        rows.append(' '.join([kind, name, str(fs), str(length)] + [num(x) for x in p] + [vec(f(fs, length, p))]))
    with open(OUT, 'w') as fh:
        fh.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

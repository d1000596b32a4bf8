"""Frames of the streaming signal buffer: the input x[i] = sin(0.37 i) + 0.5 cos(0.011 i)
fed in blocks of random sizes 1 .. 3000; frame k is the slice x[k s : k s + L] for every
k with k s + L <= the samples fed, s the stride (from the overlap in percent, rounded
halves to even, at least 1; or the stride length; or L). Row: frames <case> L overlap
stride s, the block sizes, then per frame the check sum of the slice weighted by
cos(0.1 j).
Interleaving: input i of ch single-channel inputs holds 100 i + j (j = 0 .. 4); the row
interleave <ch> holds numpy's column stack read row by row."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'data', 'dsp_buffers.txt')


def signal(n):
    i = np.arange(n, dtype=np.float64)
    return np.sin(0.37 * i) + 0.5 * np.cos(0.011 * i)


def stride(length, overlap, stride_length):
    if overlap > 0:
        return max(1, int(np.round((1 - overlap / 100.0) * length)))
    return length if stride_length < 1 else stride_length


def main():
    rng = np.random.default_rng(20261214)
    cases = [
        ('plain', 256, 0, 0),
        ('overlap50', 256, 50, -1),
        ('overlap75', 1000, 75, -1),
        ('overlap98', 300, 98.5, -1),
        ('stride1000', 256, -1, 1000),
        ('stride37', 64, -1, 37),
        ('long', 4096, 30, -1),
        ('stride5000', 700, -1, 5000),
    ]
    rows = header(__doc__)
    for name, length, overlap, stride_length in cases:
        blocks = []
        while sum(blocks) < 12000:
            blocks.append(int(rng.integers(1, 3001)))
        total = sum(blocks)
        x = signal(total)
        s = stride(length, overlap, stride_length)
        w = np.cos(0.1 * np.arange(length))
        checks = []
        k = 0
        while k * s + length <= total:
            f = x[k * s:k * s + length]
            checks.append(float(np.dot(f, w)))
            k += 1
        rows.append(' '.join(['frames', name, str(length), num(overlap), str(stride_length), str(s),
                              vec(blocks), vec(checks)]))
    for ch in range(1, 9):
        inputs = [100.0 * i + np.arange(5) for i in range(ch)]
        rows.append(' '.join(['interleave', str(ch), vec(np.stack(inputs, axis=1).reshape(-1))]))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

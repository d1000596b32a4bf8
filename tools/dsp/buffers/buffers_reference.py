"""Frames of the streaming signal buffer: the input x[i] = sin(0.37 i) + 0.5 cos(0.011 i)
fed in blocks of random sizes 1 .. 3000; frame k is the slice x[k s : k s + L] for every
k with k s + L <= the samples fed, s the stride (from the overlap in percent, rounded
halves to even, at least 1; or the stride length; or L). When the input ends with samples
after the next frame's start, one last frame holds them, padded with zeros to L, so that
every sample fed reaches a frame. Row: frames <case> L overlap
stride s, the block sizes, then per frame the check sum of the slice weighted by
cos(0.1 j).
Sweep rows (frames sweepK ...): random frame lengths (1, 2, odd, up to 5000), overlaps
(including those whose stride falls on a half: rounded to even), strides shorter and longer
than the frame, blocks of 1 sample up to several frames.
Scrolling: scroll <L> <blocks> <per-pull check sums> of the newest L samples after each
pull (samples before the start count as 0), for blocks of random sizes, many of them
longer than 2 L so that the buffer's capacity changes between pulls.
Store buffer: store <MaxBufferLength> <blocks> then per pull the length and the check sum
of the newest min(fed, MaxBufferLength) samples (all of them when MaxBufferLength <= 0).
Inc buffer: inc <Factor> <blocks> then per pull the length and check sum of Data: the
target is Factor times the block; longer content is emptied first, shorter content grows by
the block, content at the target drops its oldest block; the block goes to the end.
Interleaving: input i of ch single-channel inputs holds 100 i + j (j = 0 .. 4); the row
interleave <ch> holds numpy's column stack read row by row."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'buffers', 'dsp_buffers.txt')


def signal(n):
    i = np.arange(n, dtype=np.float64)
    return np.sin(0.37 * i) + 0.5 * np.cos(0.011 * i)


def stride(length, overlap, stride_length):
    if overlap > 0:
        return max(1, int(np.round((1 - overlap / 100.0) * length)))
    return length if stride_length < 1 else stride_length


def frame_checks(x, s, length, total, limit=None):
    """Check sums of the frames x[k s : k s + length] that end within total samples."""
    w = np.cos(0.1 * np.arange(length))
    checks = []
    while len(checks) * s + length <= total and (limit is None or len(checks) < limit):
        k = len(checks)
        checks.append(float(np.dot(x[k * s:k * s + length], w)))
    return checks


def with_remainder(checks, x, s, length, total):
    """The check sums followed by that of the zero-padded last frame, when samples are left."""
    start = len(checks) * s
    if start >= total:
        return checks
    part = np.zeros(length)
    part[:total - start] = x[start:total]
    return checks + [float(np.dot(part, np.cos(0.1 * np.arange(length))))]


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
        checks = with_remainder(frame_checks(x, s, length, total), x, s, length, total)
        rows.append(' '.join(['frames', name, str(length), num(overlap), str(stride_length), str(s),
                              vec(blocks), vec(checks)]))
    for k in range(40):
        length = int(rng.choice([1, 2, 3, 5, 7, 64, 255, 256, 257, 1001, 4999]))
        kind = rng.integers(4)
        if kind == 0:
            overlap, stride_length = 0, 0
        elif kind == 1:
            # Half-way strides: (1 - o/100) L = m + 0.5.
            m = int(rng.integers(0, max(length, 1)))
            overlap = 100.0 * (1 - (m + 0.5) / length) if length > 1 else float(rng.uniform(0, 100))
            overlap = float(np.clip(overlap, 0.001, 100))
            stride_length = -1
        elif kind == 2:
            overlap, stride_length = float(rng.choice([1e-9, 0.5, 33.3, 50, 99.99, 100])), -1
        else:
            overlap, stride_length = -1, int(rng.choice([1, 2, max(1, length - 1), length + 1, 3 * length + 7]))
        top = int(rng.choice([2, 3 * length + 1, 5000]))
        total_goal = int(min(12000, max(60 * length, 300)))
        blocks = []
        while sum(blocks) < total_goal and len(blocks) < 400:
            blocks.append(int(rng.integers(1, top + 1)))
        total = sum(blocks)
        x = signal(total)
        s = stride(length, overlap, stride_length)
        checks = frame_checks(x, s, length, total, 120)
        # The frames after the 120th are not checked: the blocks stop where they end.
        if len(checks) == 120:
            end = (len(checks) - 1) * s + length
            fed, cut = 0, []
            for b in blocks:
                cut.append(b)
                fed += b
                if fed >= end:
                    break
            blocks = cut
            total = fed
            checks = frame_checks(x, s, length, total)
        checks = with_remainder(checks, x, s, length, total)
        rows.append(' '.join(['frames', 'sweep%d' % k, str(length), num(overlap), str(stride_length), str(s),
                              vec(blocks), vec(checks)]))
    for k in range(12):
        length = int(rng.choice([1, 2, 3, 17, 64, 256, 1000]))
        blocks = [int(rng.integers(1, 6 * length + 3)) for _ in range(int(rng.integers(5, 30)))]
        total = sum(blocks)
        x = np.concatenate([np.zeros(length), signal(total)])
        w = np.cos(0.1 * np.arange(length))
        checks, fed = [], 0
        for b in blocks:
            fed += b
            checks.append(float(np.dot(x[fed:fed + length], w)))
        rows.append(' '.join(['scroll', str(length), vec(blocks), vec(checks)]))
    for k in range(12):
        limit = int(rng.choice([-1, 0, 1, 2, 7, 300, 1000]))
        top = max(3 * limit, 50)
        blocks = [int(rng.integers(1, top + 1)) for _ in range(int(rng.integers(3, 25)))]
        x = signal(sum(blocks))
        out, fed = [], 0
        for b in blocks:
            fed += b
            kept = fed if limit <= 0 else min(fed, limit)
            f = x[fed - kept:fed]
            out += [kept, float(np.dot(f, np.cos(0.1 * np.arange(kept))))]
        rows.append(' '.join(['store', str(limit), vec(blocks), vec(out)]))
    for k in range(10):
        factor = int(rng.choice([1, 2, 3, 5]))
        sizes = [int(rng.choice([1, 2, 7, 10, 64]))]
        blocks = [sizes[0] if rng.random() < 0.7 else int(rng.choice([1, 2, 7, 10, 64])) for _ in range(20)]
        x = signal(sum(blocks))
        d = np.zeros(0)
        out, fed = [], 0
        for b in blocks:
            block = x[fed:fed + b]
            fed += b
            target = b * factor
            if len(d) > target:
                d = np.zeros(0)
            d = np.concatenate([d, block]) if len(d) < target else np.concatenate([d[b:], block])
            out += [len(d), float(np.dot(d, np.cos(0.1 * np.arange(len(d)))))]
        rows.append(' '.join(['inc', str(factor), vec(blocks), vec(out)]))
    for ch in list(range(1, 9)) + [9, 12, 16, 17]:
        inputs = [100.0 * i + np.arange(5) for i in range(ch)]
        rows.append(' '.join(['interleave', str(ch), vec(np.stack(inputs, axis=1).reshape(-1))]))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

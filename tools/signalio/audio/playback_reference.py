#!/usr/bin/env python3
"""Golden bytes of played blocks: one input block converted to each device format.

Each case scales the block, adds 128 for 8 bits, rounds (np.trunc for rnTrunc, np.rint
for rnRound: halves to even), clips to the format's range and packs little endian
(24 bits: the three low bytes). Writes tests/data/signalio/audio/playback_golden.inc.
Usage: /usr/bin/python3 tools/signalio/audio/playback_reference.py
"""
import os
import struct

import numpy as np

BLOCK = [0.0, 1.7, -1.7, 2.5, -2.5, 0.5, 1.5, 20000.0, -20000.0, 127.25, 200.0, -200.0,
         9000000.0, -9000000.0, 123456.75, 3.0e9, -3.0e9, -0.75]
RANGES = {8: (0, 255), 16: (-32768, 32767), 24: (-8388608, 8388607), 32: (-2147483648, 2147483647)}
CASES = [(bits, scale, rounding) for bits in (8, 16, 24, 32) for scale, rounding in
         ((1.0, "rnTrunc"), (1.0, "rnRound"), (2.0, "rnTrunc"), (0.0, "rnRound"))]


def encode(bits, scale, rounding):
    x = np.array(BLOCK, dtype=np.float64) * scale
    if bits == 8:
        x = x + 128
    x = np.trunc(x) if rounding == "rnTrunc" else np.rint(x)
    lo, hi = RANGES[bits]
    codes = np.clip(x, lo, hi).astype(np.int64)
    if bits == 8:
        return struct.pack("<%dB" % len(codes), *codes)
    if bits == 16:
        return struct.pack("<%dh" % len(codes), *codes)
    if bits == 32:
        return struct.pack("<%di" % len(codes), *codes)
    return b"".join(struct.pack("<i", int(c))[:3] for c in codes)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    out = os.path.join(root, "tests", "data", "signalio", "audio", "playback_golden.inc")
    lines = ["// Made by tools/signalio/audio/playback_reference.py: do not edit.",
             "// The input block, then per case: bits, ScaleFactor, Rounding, the bytes played.",
             "static const double kPlaybackBlock[] = {%s};" % ", ".join(repr(v) for v in BLOCK),
             "static const PlaybackGolden kPlaybackGolden[] = {"]
    for bits, scale, rounding in CASES:
        data = encode(bits, scale, rounding)
        lines.append('    {%d, %r, %s, "%s"},' % (bits, scale, rounding, data.hex()))
    lines.append("};")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

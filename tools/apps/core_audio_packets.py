#!/usr/bin/env python3
"""The golden device packets of the recorder's eight hardware sample kinds: the edge values
of each kind (full scale, the lowest code, one code, and a small negative one) stored as the
device stores them, little endian, and the values numpy reads back from those bytes: integer
magnitudes, floats as they are, and the kinds with fewer valid bits at the top of a 32-bit
word brought to the range of their valid bits.

Writes tests/data/apps/tallowin/audio/core_audio_packets.inc (rows of a C++ table).

Run: /usr/bin/python3 tools/apps/core_audio_packets.py
"""
import os

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "data", "apps", "tallowin", "audio", "core_audio_packets.inc")

# kind, container bytes, valid bits, float
KINDS = [
    ("asp16", 2, 16, False),
    ("asp24", 3, 24, False),
    ("asp32", 4, 32, False),
    ("asp32f", 4, 32, True),
    ("asp32_16", 4, 16, False),
    ("asp32_18", 4, 18, False),
    ("asp32_20", 4, 20, False),
    ("asp32_24", 4, 24, False),
]


def encode(codes, size, valid, is_float):
    if is_float:
        return np.asarray(codes, dtype="<f4").tobytes()
    words = np.asarray(codes, dtype=np.int64) << (8 * size - valid)
    raw = words.astype("<i8").tobytes()
    # The low `size` bytes of each little-endian 64-bit word.
    return b"".join(raw[8 * i:8 * i + size] for i in range(len(codes)))


def decode(data, size, valid, is_float):
    if is_float:
        return np.frombuffer(data, dtype="<f4").astype(np.float64)
    if size == 3:
        b = np.frombuffer(data, dtype=np.uint8).reshape(-1, 3).astype(np.int64)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        words = np.where(v >= 1 << 23, v - (1 << 24), v)
    else:
        words = np.frombuffer(data, dtype="<i%d" % size).astype(np.int64)
    return words.astype(np.float64) * 2.0 ** -(8 * size - valid)


def main():
    rows = []
    for kind, size, valid, is_float in KINDS:
        if is_float:
            codes = [1.0, -1.0, 0.5, -2.0 ** -24]
        else:
            top = (1 << (valid - 1)) - 1
            codes = [top, -top - 1, 1, -2]
        data = encode(codes, size, valid, is_float)
        values = decode(data, size, valid, is_float)
        byte_text = ", ".join("0x%02X" % b for b in data)
        value_text = ", ".join(repr(float(v)) for v in values)
        rows.append("    {%s, {%s}, {%s}}," % (kind, byte_text, value_text))
    with open(OUT, "w") as f:
        f.write("// Made by tools/apps/core_audio_packets.py: packet bytes and the values numpy reads.\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

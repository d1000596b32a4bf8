#!/usr/bin/python3
"""Stored sample formats at random points over the whole range of the samples, for the
sweep test of tests/numeric/math/test_sample_conversions.cpp.

Writes tests/data/numeric/math/sample_conversions_sweep.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/numeric/math/sample_conversions_sweep.py [scale seed output]

The rules and the numpy oracle are those of sample_format_reference.py (rounding by
np.trunc / np.rint, saturation by np.clip, NaN rules, the single-precision stage of the
16- and 8-bit and companded formats, numpy astype and tobytes for the stored bytes in
either order, G.711 by the reference algorithm). The points:
  - writing: log-uniform magnitudes 1e-320..1e308 of either sign, subnormals, negative
    zero, NaN and infinities; ties k + 1/2 and their neighbours over each format's range;
    the bounds of each format and the values half a unit and one unit beyond them, with
    their neighbouring doubles; doubles just below and above an integer that single
    precision rounds onto it; huge integers;
  - reading: random bytes of every format in either order (every NaN payload, the
    largest, the subnormals and the sign patterns included).
The rows are "case" lines of the golden-byte table (see sample_format_reference.py):
  case <build d|s> <precision> <rounding> <endian le|be> <rw|r> | <inputs> | <hex> | <read back>
For "r" rows only the count of the inputs matters; they repeat the values read. A last
line "round_to_int64 <x>:<n> ..." holds the nearest 64-bit integers of doubles (halves to
even; NaN, infinities and values beyond the range give the lowest 64-bit integer), next
to the ties and the ends of the range.
"""

import math
import os
import random
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sample_format_reference import (INT_FORMATS, alaw_expand, encode, fmt, single,  # noqa: E402
                                     ulaw_expand)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "numeric", "math", "sample_conversions_sweep.txt")
SCALE = int(sys.argv[1]) if len(sys.argv) > 1 else 1
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261214)
if len(sys.argv) > 3:
    OUT = sys.argv[3]

PRECISIONS = ["prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord", "prShortInt", "prByte",
              "prMuLaw", "prALaw", "prInt24"]
BYTES = {"prDouble": 8, "prSingle": 4, "prInteger": 4, "prCardinal": 4, "prSmallInt": 2, "prWord": 2,
         "prShortInt": 1, "prByte": 1, "prMuLaw": 1, "prALaw": 1, "prInt24": 3}
# The integer range the companded formats saturate to before coding.
RANGES = dict((k, (v[1], v[2])) for k, v in INT_FORMATS.items())
RANGES.update({"prMuLaw": (-32768, 32767), "prALaw": (-32768, 32767), "prSingle": (-16777216, 16777216),
               "prDouble": (-2.0 ** 53, 2.0 ** 53)})


def log_uniform(lo, hi):
    return rng.choice((-1, 1)) * 10 ** rng.uniform(lo, hi)


def around(v):
    """v and its neighbouring doubles and singles."""
    out = [v, math.nextafter(v, math.inf), math.nextafter(v, -math.inf)]
    s = np.float32(v)
    if np.isfinite(s):
        out += [float(np.nextafter(s, np.float32(np.inf))), float(np.nextafter(s, np.float32(-np.inf)))]
    return out


def write_points(precision):
    lo, hi = RANGES[precision]
    pts = [0.0, -0.0, math.nan, math.inf, -math.inf, 5e-324, -5e-324, 1e-45, 1.7976931348623157e308,
           -1.7976931348623157e308, 3.4028234663852886e38, 3.4028235677973366e38, -3.4028235677973366e38, 0.5, -0.5,
           1.5, -1.5, 0.49999999999999994, -0.49999999999999994]
    for b in (lo, hi):
        for d in (0.0, 0.5, -0.5, 1.0, -1.0, 0.49999999, -0.49999999):
            pts += around(float(b) + d)
    pts += [log_uniform(-320, 308.2) for _ in range(12 * SCALE)]
    pts += [rng.randint(1, 2 ** 52) * 2.0 ** -1074 for _ in range(2 * SCALE)]
    for _ in range(5 * SCALE):
        k = rng.randint(int(max(lo, -2 ** 40)), int(min(hi, 2 ** 40)))
        pts += around(k + 0.5)
        # just below and above an integer: single precision may round onto it
        pts += [k - 1e-9 * max(1, abs(k)), k + 1e-9 * max(1, abs(k)), k - 2.0 ** -30]
    pts += [float(rng.randint(int(lo), int(hi))) + rng.random() for _ in range(2 * SCALE)]
    pts += [float(rng.randint(-2 ** 70, 2 ** 70)) for _ in range(4 * SCALE)]
    rng.shuffle(pts)
    return pts


def decode_bytes(precision, endian, build, data, count):
    """The values read from the bytes, by numpy and the G.711 tables."""
    order = "<" if endian == "le" else ">"
    if precision == "prDouble":
        v = np.frombuffer(data, dtype=order + "f8").astype(np.float64)
        return single(v) if build == "s" else v
    if precision == "prSingle":
        return np.frombuffer(data, dtype=order + "f4").astype(np.float64)
    if precision in ("prMuLaw", "prALaw"):
        expand = ulaw_expand if precision == "prMuLaw" else alaw_expand
        return np.array([float(expand(c)) for c in data])
    if precision == "prInt24":
        groups = [data[3 * i:3 * i + 3] for i in range(count)]
        if endian == "be":
            groups = [g[::-1] for g in groups]
        return np.array([float(int.from_bytes(g, "little", signed=True)) for g in groups])
    dtype = INT_FORMATS[precision][0]
    return np.frombuffer(data, dtype=order + dtype).astype(np.float64)


def random_bytes(precision, count):
    size = BYTES[precision]
    data = bytearray(rng.getrandbits(8) for _ in range(size * count))
    # exponent fields all ones (NaN, INF) and all zeros (subnormals) in some values
    if precision in ("prDouble", "prSingle"):
        for i in range(count):
            j = i * size
            pick = rng.random()
            if pick < 0.15:
                if precision == "prDouble":
                    data[j + 7] |= 0x7F
                    data[j + 6] |= 0xF0
                else:
                    data[j + 3] |= 0x7F
                    data[j + 2] |= 0x80
            elif pick < 0.3:
                if precision == "prDouble":
                    data[j + 7] &= 0x80
                    data[j + 6] &= 0x0F
                else:
                    data[j + 3] &= 0x80
                    data[j + 2] &= 0x7F
    return bytes(data)


def round_to_int64(x):
    """Nearest 64-bit integer, halves to even; NaN, infinities and beyond give the lowest."""
    if not math.isfinite(x):
        return -2 ** 63
    r = int(np.rint(x))
    return r if -2 ** 63 <= r < 2 ** 63 else -2 ** 63


def int64_points():
    pts = [math.nan, math.inf, -math.inf, 0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 5e-324]
    for b in (2.0 ** 63, -2.0 ** 63, 2.0 ** 53, -2.0 ** 53, 2.0 ** 52, -2.0 ** 52):
        pts += around(b)
    for _ in range(12 * SCALE):
        k = rng.randint(-2 ** 52, 2 ** 52)
        pts += [k + 0.5, math.nextafter(k + 0.5, math.inf), math.nextafter(k + 0.5, -math.inf)]
    pts += [log_uniform(-5, 20) for _ in range(20 * SCALE)]
    return pts


def main():
    lines = ["# Written by tools/numeric/math/sample_conversions_sweep.py; see there for the points."]
    for build in ("d", "s"):
        for precision in PRECISIONS:
            for rounding in ("rnTrunc", "rnRound"):
                for endian in ("le", "be"):
                    values = write_points(precision)
                    if build == "d" or precision != "prDouble":
                        data, back = encode(precision, rounding, endian, build, values)
                        lines.append(" ".join(["case", build, precision, rounding, endian, "rw", "|",
                                               " ".join(fmt(v) for v in values), "|", data.hex(), "|",
                                               " ".join(fmt(v) for v in back)]))
                    if rounding == "rnTrunc":
                        count = 16 * SCALE
                        data = random_bytes(precision, count)
                        back = decode_bytes(precision, endian, build, data, count)
                        lines.append(" ".join(["case", build, precision, rounding, endian, "r", "|",
                                               " ".join(fmt(v) for v in back), "|", data.hex(), "|",
                                               " ".join(fmt(v) for v in back)]))
    lines.append("round_to_int64 " + " ".join("%s:%d" % (fmt(x), round_to_int64(x)) for x in int64_points()))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", len(lines) - 1, "rows to", OUT)


if __name__ == "__main__":
    main()

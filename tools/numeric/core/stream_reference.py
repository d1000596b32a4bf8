#!/usr/bin/python3
"""Golden byte strings of the binary stream format, for tests/numeric/core/test_streams.cpp.

Writes tests/data/numeric/core/stream_golden.txt, tests/data/numeric/core/double_build_list.sav and
tests/data/numeric/core/double_build_matrix.sav, and checks the committed Matrix Market files
tests/data/numeric/core/matrix_market_*.mtx (written by our export) with scipy.io.mmread. Run with
Debian's interpreter:
    /usr/bin/python3 tools/numeric/core/stream_reference.py

Every stream is assembled here from the layout alone, with struct.pack:
  - a header of single-precision values (11 for vectors and integer vectors, 26 for
    matrices), in the byte order asked for;
  - the caption: a signed 32-bit little-endian byte count and the bytes (from version 105);
  - the values in the stored format, in the byte order asked for.
Header word 6 (vector) or 15 (matrix) holds the size of the writing build's sample
(8 for the double build "d", 4 for the single build "s"); the integer vector writes 0.

The integer vector's conversions follow the rules of the stored formats: saturation at
the bounds of the format or of the reading width, rounding to nearest with halves to
even for floating-point input, the low 8 bits for 32-bit integers read into bytes, and
G.711 through tools/numeric/sample_format_reference.py's reference coder.

File format of stream_golden.txt (one case a line):
  bytes <name> <hex>
  values <name> <numbers ...>
"""

import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sample_format_reference import alaw_compress, alaw_expand, ulaw_compress, ulaw_expand  # noqa: E402

PRECISIONS = ["prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord", "prShortInt",
              "prByte", "prMuLaw", "prALaw", "prInt24"]
P = {name: i for i, name in enumerate(PRECISIONS)}
VERSION = 510
IDENT = 64019
SAMPLE_BYTES = {"d": 8, "s": 4}


def floats(values, endian):
    return struct.pack(("<" if endian == "le" else ">") + "%df" % len(values), *values)


def caption(text):
    data = text.encode("cp1252")
    return struct.pack("<i", len(data)) + data


def vector_header(build, complex_, length, cc, precision, tag, version=VERSION, ident=IDENT):
    return [float(complex_), float(length), 0.0, float(cc), float(P[precision]), float(version),
            float(SAMPLE_BYTES[build]), float(tag), float(ident), 0.0, 0.0]


def matrix_header(build, complex_, rows, cols, precision, tag, settings):
    h = [0.0] * 26
    h[0], h[1], h[2] = float(complex_), float(rows), float(cols)
    for word, value in settings.items():
        h[word] = float(value)
    h[9] = float(P[precision])
    h[15] = float(SAMPLE_BYTES[build])
    h[16] = float(VERSION)
    h[17] = float(tag)
    h[18] = float(IDENT)
    return h


def samples(values, precision, endian, rounding="trunc"):
    """Floating-point samples in a stored format (only the formats the cases use)."""
    o = "<" if endian == "le" else ">"
    if precision == "prDouble":
        return struct.pack(o + "%dd" % len(values), *values)
    if precision == "prSingle":
        return struct.pack(o + "%df" % len(values), *values)
    if precision == "prSmallInt":
        r = [int(math.trunc(v)) if rounding == "trunc" else int(round(v)) for v in values]
        return struct.pack(o + "%dh" % len(r), *[max(-32768, min(32767, v)) for v in r])
    raise ValueError(precision)


# ---- Integer vector conversions -------------------------------------------------------

def round_half_even(x):
    return int(np.rint(x))


def int_store(values, precision, endian):
    """int32 values written as a stored format."""
    o = "<" if endian == "le" else ">"
    f32 = [float(np.float32(v)) for v in values]
    if precision == "prDouble":
        return struct.pack(o + "%dd" % len(values), *[float(v) for v in values])
    if precision == "prSingle":
        return struct.pack(o + "%df" % len(values), *f32)
    if precision == "prInteger":
        return struct.pack(o + "%di" % len(values), *values)
    if precision == "prCardinal":
        return struct.pack(o + "%dI" % len(values), *[max(0, v) for v in values])
    if precision == "prSmallInt":
        return struct.pack(o + "%dh" % len(values), *[max(-32768, min(32767, v)) for v in values])
    if precision == "prWord":
        return struct.pack(o + "%dH" % len(values), *[max(0, min(65535, v)) for v in values])
    if precision == "prShortInt":
        return struct.pack("%db" % len(values), *[max(-128, min(127, round_half_even(v))) for v in f32])
    if precision == "prByte":
        return struct.pack("%dB" % len(values), *[max(0, min(255, v)) for v in values])
    if precision in ("prMuLaw", "prALaw"):
        coder = ulaw_compress if precision == "prMuLaw" else alaw_compress
        lin = [max(-32768, min(32767, round_half_even(v))) for v in f32]
        return bytes(coder(v) for v in lin)
    if precision == "prInt24":
        out = b""
        for v in values:
            b = struct.pack("<i", max(-8388608, min(8388607, v)))[:3]
            out += b if endian == "le" else b[::-1]
        return out
    raise ValueError(precision)


def stored_values(values, precision):
    """What the stored format holds, as numbers (the reader's input)."""
    f32 = [float(np.float32(v)) for v in values]
    if precision == "prDouble":
        return [float(v) for v in values]
    if precision == "prSingle":
        return f32
    if precision == "prInteger":
        return list(values)
    if precision == "prCardinal":
        return [max(0, v) for v in values]
    if precision == "prSmallInt":
        return [max(-32768, min(32767, v)) for v in values]
    if precision == "prWord":
        return [max(0, min(65535, v)) for v in values]
    if precision == "prShortInt":
        return [max(-128, min(127, round_half_even(v))) for v in f32]
    if precision == "prByte":
        return [max(0, min(255, v)) for v in values]
    if precision == "prMuLaw":
        return [ulaw_expand(ulaw_compress(max(-32768, min(32767, round_half_even(v))))) for v in f32]
    if precision == "prALaw":
        return [alaw_expand(alaw_compress(max(-32768, min(32767, round_half_even(v))))) for v in f32]
    if precision == "prInt24":
        return [max(-8388608, min(8388607, v)) for v in values]
    raise ValueError(precision)


def int_read(stored, precision, width):
    """Stored numbers read into a width: int32, int16 or int8 (unsigned 0..255)."""
    lo, hi = {"int32": (-2**31, 2**31 - 1), "int16": (-32768, 32767), "int8": (0, 255)}[width]
    out = []
    for v in stored:
        if precision in ("prDouble", "prSingle"):
            x = v if (precision == "prSingle" or width == "int32") else float(np.float32(v))
            r = max(lo, min(hi, round_half_even(x)))
        elif precision == "prInteger" and width == "int8":
            r = v & 0xFF
        else:
            r = max(lo, min(hi, v))
        out.append(r)
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    data = os.path.join(root, "tests", "data", "numeric", "core")
    lines = ["# Generated by tools/numeric/core/stream_reference.py; do not edit."]

    def add(name, blob):
        lines.append("bytes %s %s" % (name, blob.hex()))

    for build in ("d", "s"):
        # The real vector (1, 2, 3), caption "ab", Tag 7, checks on, prSingle.
        for endian in ("le", "be"):
            add("vec_real_single_%s.%s" % (endian, build),
                floats(vector_header(build, 0, 3, 1, "prSingle", 7), endian) + caption("ab")
                + samples([1, 2, 3], "prSingle", endian))
        # An empty real vector, empty caption, checks off, in the build's own precision.
        own = "prDouble" if build == "d" else "prSingle"
        add("vec_empty.%s" % build, floats(vector_header(build, 0, 0, 0, own, 0), "le") + caption(""))
        # The complex vector (1+2i, -3.5+4i) as rounded 16-bit values, Tag -2, caption "é".
        add("vec_complex_smallint_be.%s" % build,
            floats(vector_header(build, 1, 2, 1, "prSmallInt", -2), "be") + caption("\u00e9")
            + samples([1, 2, -4, 4], "prSmallInt", "be"))
        # A 2 x 3 complex matrix with every setting away from its default.
        settings = {3: 0, 4: 1, 6: 1, 7: 1, 8: 1, 10: 1, 11: 0, 12: 1, 13: 2, 14: 1}
        values = [1, -1, 2, -2, 3, -3, 4.5, 0, 5, 0.25, -6, 6]
        for endian in ("le", "be"):
            add("rix_complex_single_%s.%s" % (endian, build),
                floats(matrix_header(build, 1, 2, 3, "prSingle", 5, settings), endian) + caption("M")
                + samples(values, "prSingle", endian))
    # Double precision values are written by the double build only.
    add("rix_complex_double_le.d",
        floats(matrix_header("d", 1, 2, 3, "prDouble", 0, {7: 1}), "le") + caption("xy")
        + samples([0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2], "prDouble", "le"))

    # Old versions: 104 has no identifier, tag or caption; 103 carries extra values.
    add("vec_v104", floats(vector_header("d", 0, 2, 1, "prSingle", 0, 104, 0), "le")
        + samples([1.5, -2], "prSingle", "le"))
    add("vec_v103_real", floats(vector_header("d", 0, 3, 1, "prSingle", 0, 103, 0), "le")
        + samples([1, 2, 3, 99, 98], "prSingle", "le"))
    add("vec_v103_complex", floats(vector_header("d", 1, 2, 1, "prSingle", 0, 103, 0), "le")
        + samples([1, 2, 3, 4, 99, 98], "prSingle", "le"))

    # Integer vectors: a 16-bit vector saved (stored as prSmallInt), Tag 3, caption "iv".
    add("vecint_int16_save", floats([0, 3, 0, 1, P["prSmallInt"], VERSION, 0, 3, IDENT, 0, 0], "le")
        + caption("iv") + struct.pack("<3h", -2, 300, 7))
    # A 32-bit vector written in every stored format and byte order, and what each stream
    # reads back into the three widths.
    ints = [-5, 70000, 0, 200, -40000, 9000000, 129]
    lines.append("values vecint_source %s" % " ".join(str(v) for v in ints))
    for precision in PRECISIONS:
        for endian in ("le", "be"):
            add("vecint_%s_%s" % (precision, endian),
                floats([0, len(ints), 0, 1, P[precision], VERSION, 0, 0, IDENT, 0, 0], endian) + caption("")
                + int_store(ints, precision, endian))
        stored = stored_values(ints, precision)
        for width in ("int32", "int16", "int8"):
            lines.append("values vecint_%s_%s %s" % (precision, width,
                                                     " ".join(str(v) for v in int_read(stored, precision, width))))

    # Unsigned 32-bit values beyond the signed range, read into the three widths.
    high = [4000000000, 70000, 5]
    add("vecint_cardinal_high", floats([0, len(high), 0, 1, P["prCardinal"], VERSION, 0, 0, IDENT, 0, 0], "le")
        + caption("") + struct.pack("<%dI" % len(high), *high))
    for width in ("int32", "int16", "int8"):
        lines.append("values vecint_cardinal_high_%s %s" % (width, " ".join(
            str(v) for v in int_read(high, "prCardinal", width))))

    with open(os.path.join(data, "stream_golden.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

    # Files written in the double build's layout, loaded by both builds: a list of two
    # vectors and a 2 x 2 matrix, all in prDouble.
    real = [0.1, 1.0 / 3.0, -2.5, 1e300]
    lst = struct.pack("<i", 2)
    lst += floats(vector_header("d", 0, 4, 1, "prDouble", 11), "le") + caption("first")
    lst += samples(real, "prDouble", "le")
    lst += floats(vector_header("d", 1, 1, 0, "prDouble", 12), "le") + caption("")
    lst += samples([1.5, -0.2], "prDouble", "le")
    with open(os.path.join(data, "double_build_list.sav"), "wb") as f:
        f.write(lst)
    rix = floats(matrix_header("d", 0, 2, 2, "prDouble", 4, {7: 1}), "le") + caption("R") \
        + samples([0.1, 0.2, 1e-40, -7.0], "prDouble", "le")
    with open(os.path.join(data, "double_build_matrix.sav"), "wb") as f:
        f.write(rix)

    # The Matrix Market files our export wrote parse to the matrices the test exported.
    import scipy.io
    expected = {
        "matrix_market_real.mtx": np.array([[1, 2.5, -0.125], [3, 1024.75, -6]]),
        "matrix_market_complex.mtx": np.array([[1.5 - 2j, 0.25j], [-3 + 4j, 8 - 0.5j]]),
    }
    for name, matrix in expected.items():
        path = os.path.join(data, name)
        if not os.path.exists(path):
            print("missing %s (written by the test, see test_streams.cpp)" % name)
            continue
        read = scipy.io.mmread(path)
        assert read.shape == matrix.shape, (name, read.shape)
        assert np.array_equal(read, matrix), (name, read)
        print("%s: scipy.io.mmread gives the expected %dx%d matrix" % (name, *matrix.shape))


if __name__ == "__main__":
    main()

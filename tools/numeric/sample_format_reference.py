#!/usr/bin/python3
"""Golden bytes of the stored sample formats, for tests/numeric/math/test_sample_conversions.cpp.

Writes tests/data/numeric/sample_format_golden.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/numeric/sample_format_reference.py

The integer and floating-point formats are produced with numpy (astype(...).tobytes() in
both byte orders) after the rounding and saturation rules are applied explicitly here:
  - rnTrunc cuts toward zero, rnRound rounds to nearest with halves to even;
  - values beyond the format clamp to its bounds; NaN stores 0, except the unsigned
    32-bit format, where NaN stores 4294967295;
  - in the double-precision build the 16- and 8-bit formats and the companded formats
    are converted from the single-precision value of the sample;
  - in the single-precision build every sample is a single-precision value to begin with.
The companded formats follow the ITU-T G.711 reference algorithm of the ITU software tool
library (G.191): 16-bit linear input, one's complement of negative values, mu-law on 14
bits with a bias of 33, A-law on 13 bits with the even bits inverted. Floating-point input
is first rounded to nearest (halves to even) and clamped to the 16-bit range, NaN to 0.

File format (whitespace separated):
  case <build d|s> <precision> <rounding> <endian le|be> <rw|r> | <inputs> | <hex> | <read back>
  mulaw_runs / alaw_runs <first linear value>:<code hex> ... (the code holds from that value
      up to the next one; all 16-bit values are covered)
  mulaw_decode / alaw_decode <256 linear values, code 0 first>
"""

import math
import os

import numpy as np

# ---- G.711 (ITU-T G.191 reference algorithm) -----------------------------------------


def ulaw_compress(lin):
    """One 16-bit linear value to a mu-law code."""
    absno = ((~lin) >> 2) + 33 if lin < 0 else (lin >> 2) + 33
    if absno > 0x1FFF:
        absno = 0x1FFF
    i = absno >> 6
    segno = 1
    while i != 0:
        segno += 1
        i >>= 1
    high_nibble = 0x0008 - segno
    low_nibble = 0x000F - ((absno >> segno) & 0x000F)
    code = (high_nibble << 4) | low_nibble
    if lin >= 0:
        code |= 0x0080
    return code


def ulaw_expand(code):
    sign = -1 if code < 0x0080 else 1
    mantissa = (~code) & 0xFF
    exponent = (mantissa >> 4) & 0x0007
    segment = exponent + 1
    mantissa &= 0x0F
    step = 4 << segment
    return sign * ((0x0080 << exponent) + step * mantissa + step // 2 - 4 * 33)


def alaw_compress(lin):
    ix = ((~lin) >> 4) if lin < 0 else (lin >> 4)
    if ix > 15:
        iexp = 1
        while ix > 16 + 15:
            ix >>= 1
            iexp += 1
        ix -= 16
        ix += iexp << 4
    if lin >= 0:
        ix |= 0x0080
    return ix ^ 0x0055


def alaw_expand(code):
    ix = code ^ 0x0055
    ix &= 0x007F
    iexp = ix >> 4
    mant = ix & 0x000F
    if iexp > 0:
        mant += 16
    mant = (mant << 4) + 0x0008
    if iexp > 1:
        mant <<= iexp - 1
    return mant if code > 127 else -mant


# ---- Stored formats -------------------------------------------------------------------

INT_FORMATS = {
    # precision: (numpy dtype, low, high, goes through single precision in the double build)
    "prInteger": ("i4", -2147483648, 2147483647, False),
    "prCardinal": ("u4", 0, 4294967295, False),
    "prSmallInt": ("i2", -32768, 32767, True),
    "prWord": ("u2", 0, 65535, True),
    "prShortInt": ("i1", -128, 127, True),
    "prByte": ("u1", 0, 255, True),
    "prInt24": ("i4", -8388608, 8388607, False),
}


def sample_values(values, build):
    """The inputs as the build's sample type holds them (float64 array)."""
    x = np.array(values, dtype=np.float64)
    if build == "s":
        x = single(x)
    return x


def single(x):
    """The nearest single-precision values (beyond its range: infinities)."""
    with np.errstate(over="ignore"):
        return x.astype(np.float32).astype(np.float64)


def round_by(x, rounding):
    return np.trunc(x) if rounding == "rnTrunc" else np.rint(x)


def saturate(x, rounding, lo, hi, nan_value):
    with np.errstate(invalid="ignore"):
        r = round_by(x, rounding)
        r = np.clip(r, lo, hi)
    r = np.where(np.isnan(x), nan_value, r)
    return r


def to_int16_linear(x):
    """Floating-point input of the companding: nearest, clamped, NaN to 0."""
    return saturate(x, "rnRound", -32768, 32767, 0).astype(np.int64)


def encode(precision, rounding, endian, build, values):
    """Stored bytes and the values read back from them."""
    order = "<" if endian == "le" else ">"
    if precision == "prDouble":
        # Only the double-precision build writes this format; the single-precision
        # build reads it and narrows.
        stored = np.array(values, dtype=np.float64).astype(order + "f8")
        back = stored.astype(np.float64)
        if build == "s":
            back = single(back)
        return stored.tobytes(), back
    x = sample_values(values, build)
    if precision == "prSingle":
        with np.errstate(over="ignore"):
            stored = x.astype(order + "f4")
        return stored.tobytes(), stored.astype(np.float64)
    if precision in ("prMuLaw", "prALaw"):
        lin = to_int16_linear(single(x))
        compress, expand = (ulaw_compress, ulaw_expand) if precision == "prMuLaw" else (alaw_compress, alaw_expand)
        codes = [compress(int(v)) for v in lin]
        return bytes(codes), np.array([float(expand(c)) for c in codes])
    dtype, lo, hi, through_single = INT_FORMATS[precision]
    if through_single:
        x = single(x)
    nan_value = 4294967295 if precision == "prCardinal" else 0
    if precision == "prInt24":
        r = saturate(x, rounding, -2147483648, 2147483647, 0)
        r = np.clip(r, lo, hi)
    else:
        r = saturate(x, rounding, lo, hi, nan_value)
    ints = r.astype(np.int64)
    if precision == "prInt24":
        little = ints.astype("<i4").tobytes()
        groups = [little[4 * i: 4 * i + 3] for i in range(len(ints))]
        if endian == "be":
            groups = [g[::-1] for g in groups]
        data = b"".join(groups)
    else:
        data = ints.astype(order + dtype).tobytes()
    back = ints.astype(np.float64)
    if build == "s":
        back = single(back)
    return data, back


NAN = float("nan")
INF = float("inf")

CASES = {
    "prDouble": [0.0, 1.5, -2.25, 1e300, -INF, NAN, 0.1],
    "prSingle": [0.1, -3.5, 1e39, -1e-46, INF, NAN, 16777217.0],
    "prInteger": [1.7, -1.7, 2.5, 3.5, -2.5, 0.99999999, 3e9, -3e9, 2147483647.4, NAN, INF],
    "prCardinal": [1.7, 2.5, 3.5, -3.0, -0.7, 5e9, NAN, 4294967295.0, 4294967294.5, 123456789.0],
    "prSmallInt": [1.7, -1.7, 2.5, 3.5, -2.5, 0.99999999, 40000.0, -40000.0, 32767.5, -32768.5, NAN, -INF],
    "prWord": [-5.0, 65535.4, 70000.0, 2.5, 1.7, NAN, 40000.0],
    "prShortInt": [-128.5, 127.5, -56.0, 200.0, -1.7, NAN],
    "prByte": [300.0, 200.0, -1.0, 2.5, 3.5, 1.7, NAN],
    "prMuLaw": [0.0, -1.0, 1.0, -0.4, 100.0, -100.0, 1000.4, -1000.6, 5000.0, 32767.0, -32768.0,
                40000.0, -40000.0, 31.5, 32.5, NAN],
    "prALaw": [0.0, -1.0, 1.0, -0.4, 100.0, -100.0, 1000.4, -1000.6, 5000.0, 32767.0, -32768.0,
               40000.0, -40000.0, 15.5, 16.5, NAN],
    "prInt24": [1.0, -1.0, 1.7, 2.5, 3.5, 1e10, -1e10, 8388607.5, -8388608.5, NAN, 65536.0 + 256.0 + 3.0],
}


def fmt(v):
    return repr(float(v))


def case_lines():
    for build in ("d", "s"):
        for precision, values in CASES.items():
            for rounding in ("rnTrunc", "rnRound"):
                for endian in ("le", "be"):
                    data, back = encode(precision, rounding, endian, build, values)
                    mode = "r" if (build == "s" and precision == "prDouble") else "rw"
                    yield " ".join(["case", build, precision, rounding, endian, mode, "|",
                                    " ".join(fmt(v) for v in values), "|", data.hex(), "|",
                                    " ".join(fmt(v) for v in back)])


def runs(compress):
    out = []
    previous = None
    for lin in range(-32768, 32768):
        code = compress(lin)
        if code != previous:
            out.append("%d:%02x" % (lin, code))
            previous = code
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.join(root, "tests", "data", "numeric", "sample_format_golden.txt")
    lines = ["# Generated by tools/numeric/sample_format_reference.py; do not edit."]
    lines.extend(case_lines())
    lines.append("mulaw_runs " + " ".join(runs(ulaw_compress)))
    lines.append("alaw_runs " + " ".join(runs(alaw_compress)))
    lines.append("mulaw_decode " + " ".join(str(ulaw_expand(c)) for c in range(256)))
    lines.append("alaw_decode " + " ".join(str(alaw_expand(c)) for c in range(256)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", path)


if __name__ == "__main__":
    main()

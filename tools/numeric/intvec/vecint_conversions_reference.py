#!/usr/bin/python3
"""Reference table of the integer-vector conversions, for tests/numeric/intvec/test_vecint_conversions.cpp.

Writes tests/data/numeric/intvec/vecint_conversions.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/numeric/intvec/vecint_conversions_reference.py

Every result is computed with numpy:
  - extensions and the low-byte narrowing are numpy's own astype (two's complement wrap);
  - saturating narrowings are np.clip followed by astype;
  - floating-point values are scaled by 2^-ScaleFactor (np.ldexp), rounded with np.trunc
    (rnTrunc) or np.rint (rnRound, halves to even), clipped to the width and converted;
    NaN gives 0. Double values into 16- and 8-bit storage are first narrowed to single
    precision (astype(np.float32)), double values into 32-bit storage are not;
  - integers out to single precision are astype(np.float32) (nearest float), out to
    double precision astype(np.float64).
The 8-bit storage width is unsigned (0..255).

Row format (whitespace separated):
  <op> <type> <width> <rounding> <scale> <n> <inputs...> <expected...>
  op: from     CopyFromArray of an array of <type> into a vector of <width>
      setit    SetIt with integer values into a vector of <width>
      to       CopyToArray of a vector of <width> into an array of <type>
      convert  Convert of a vector of width <type> into <width>
  n counts the inputs; for the Cplx arrays of "from" the inputs are n (Re, Im) pairs.
"""

import os

import numpy as np

WIDTHS = {
    "int32": (np.int32, -2**31, 2**31 - 1),
    "int16": (np.int16, -32768, 32767),
    "int8": (np.uint8, 0, 255),
}

INT_TYPES = {
    "Byte": np.uint8,
    "Smallint": np.int16,
    "Word": np.uint16,
    "Integer": np.int32,
}


def saturate(values, width):
    dtype, lo, hi = WIDTHS[width]
    return np.clip(np.asarray(values, dtype=np.int64), lo, hi).astype(dtype)


def float_to_width(values, width, rounding, scale, via_single):
    x = np.asarray(values, dtype=np.float64)
    if via_single:
        x = x.astype(np.float32).astype(np.float64)
    x = np.ldexp(x, -scale)
    r = np.trunc(x) if rounding == "trunc" else np.rint(x)
    dtype, lo, hi = WIDTHS[width]
    r = np.where(np.isnan(r), 0.0, np.clip(r, lo, hi))
    return r.astype(dtype)


def int_into_width(type_name, values, width):
    """CopyFromArray of an integer array: the rule of each pair."""
    src = np.asarray(values, dtype=INT_TYPES[type_name])
    if type_name == "Integer" and width == "int8":
        return src.astype(np.uint8)  # the low 8 bits
    if type_name in ("Byte", "Word") or (type_name == "Smallint" and width != "int8"):
        wide = src.astype(np.int64)
        return saturate(wide, width)  # widening or saturating; no value wraps
    return saturate(src.astype(np.int64), width)


def width_to_type(width, values, type_name):
    """CopyToArray: the rule of each pair."""
    src = np.asarray(values, dtype=WIDTHS[width][0])
    if type_name == "Single":
        return src.astype(np.float32)
    if type_name in ("Double", "Cplx"):
        return src.astype(np.float64)
    target = INT_TYPES[type_name]
    info = np.iinfo(target)
    return np.clip(src.astype(np.int64), info.min, info.max).astype(target)


def fmt(v):
    if isinstance(v, (float, np.floating)):
        if np.isnan(v):
            return "nan"
        if np.isinf(v):
            return "inf" if v > 0 else "-inf"
        return repr(float(v))
    return str(int(v))


def row(op, type_name, width, rounding, scale, inputs, expected, n=None):
    n = len(inputs) if n is None else n
    words = [op, type_name, width, rounding, str(scale), str(n)]
    return " ".join(words + [fmt(v) for v in inputs] + [fmt(v) for v in expected])


INT_INPUTS = {
    "Byte": [0, 1, 127, 128, 255],
    "Smallint": [-32768, -1, 0, 255, 256, 32767],
    "Word": [0, 255, 256, 32767, 32768, 40000, 65535],
    "Integer": [-2147483648, -70000, -1, 0, 44, 255, 256, 300, 40000, 2147483647],
}

SINGLE_INPUTS = [-2.7, -2.5, -0.5, 0.5, 1.5, 2.5, 2.7, 254.5, 255.5, 32767.5, -32768.6, 3e9, -3e9,
                 float("inf"), float("-inf"), float("nan")]
DOUBLE_INPUTS = [-2.7, 2.7, 2.5, 3.4999999999, 255.49999999, 32766.50000001, 1e10, -1e10,
                 float("inf"), float("nan")]
# Complex inputs are exact in single precision, so both builds read the same values.
CPLX_INPUTS = [(2.5, -2.5), (1e10, -3.75), (float("nan"), 255.5), (-0.5, 70000.25)]

WIDTH_VALUES = {
    "int32": [-2147483648, -70000, -5, 0, 255, 256, 300, 32767, 32768, 70000, 16777217, 2147483647],
    "int16": [-32768, -5, 0, 255, 256, 32767],
    "int8": [0, 1, 127, 128, 255],
}


def main():
    rows = []
    for width in WIDTHS:
        for type_name, inputs in INT_INPUTS.items():
            rows.append(row("from", type_name, width, "none", 0, inputs, int_into_width(type_name, inputs, width)))
        rows.append(row("setit", "Integer", width, "none", 0, INT_INPUTS["Integer"],
                        saturate(INT_INPUTS["Integer"], width)))
        for rounding in ("trunc", "round"):
            single = np.asarray(SINGLE_INPUTS, dtype=np.float32).astype(np.float64)
            rows.append(row("from", "Single", width, rounding, 0, single,
                            float_to_width(single, width, rounding, 0, False)))
            rows.append(row("from", "Double", width, rounding, 0, DOUBLE_INPUTS,
                            float_to_width(DOUBLE_INPUTS, width, rounding, 0, width != "int32")))
            flat = [v for pair in CPLX_INPUTS for v in pair]
            rows.append(row("from", "Cplx", width, rounding, 0, flat,
                            float_to_width(flat, width, rounding, 0, width != "int32"), n=len(CPLX_INPUTS)))
        # The scale factor: 2^-ScaleFactor before rounding.
        for scale in (2, -3):
            scaled = [1000.0, -1000.0, 3.0, 5.0, -6.0, 40000.0]
            for rounding in ("trunc", "round"):
                rows.append(row("from", "Single", width, rounding, scale, scaled,
                                float_to_width(scaled, width, rounding, scale, False)))
                rows.append(row("from", "Double", width, rounding, scale, scaled,
                                float_to_width(scaled, width, rounding, scale, width != "int32")))
        values = WIDTH_VALUES[width]
        for type_name in ("Byte", "Smallint", "Word", "Integer", "Single", "Double", "Cplx"):
            expected = width_to_type(width, values, type_name)
            if type_name == "Cplx":
                expected = expected[: len(values) // 2 * 2]
            rows.append(row("to", type_name, width, "none", 0, values, expected))
        for target in WIDTHS:
            src = np.asarray(values, dtype=np.int64)
            rows.append(row("convert", width, target, "none", 0, values, saturate(src, target)))

    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "..", "tests", "data", "numeric", "intvec", "vecint_conversions.txt")
    with open(out, "w") as f:
        f.write("# Integer-vector conversions; written by tools/numeric/intvec/vecint_conversions_reference.py\n")
        f.write("# <op> <type> <width> <rounding> <scale> <n> <inputs...> <expected...>\n")
        for r in rows:
            f.write(r + "\n")


if __name__ == "__main__":
    main()

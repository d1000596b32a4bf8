#!/usr/bin/python3
"""Numbers to text and text to numbers over the whole range of their arguments, for
tests/numeric/math/test_number_text_sweep.cpp.

Writes tests/data/numeric/math/number_text_sweep.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/numeric/math/number_text_sweep.py

Oracle: the rules of number_text_rules.py (Python's decimal module on the exact binary
value, halves away from zero; Python's float() for reading). The single-precision build
takes the single-precision rounding of every point and narrows the double it reads.
Points: log-uniform magnitudes 1e-320..1e308, subnormals, exact ties at every digit
position, the doubles next to ties and next to powers of ten, negative zero, NaN, INF,
huge integers and the largest values; every pattern form (fixed, exponent, "#"/"0",
thousands, literals, sections); every text form the reader takes and near misses.

Table rows (tab separated; a text field is written in brackets, [text]):
  G  x  digits  precision  [double text]  [single text]    SampleToStr(x, digits, precision)
  D  x  [double text]  [single text]                        SampleToStr(x) (15 / 7 digits)
  F  x  [format]  sep  tsep  [double text]  [single text]  SampleToStr(x, format) under the
                                                            decimal and thousands separators
                                                            (tsep "none": no separator)
  W  re  im  digits  precision  [double text]  [single text]  CplxToStr(z, digits, precision)
  X  re  im  [re format]  [im format]  [double text]  [single text]
                                                            CplxToStr(z, re format, im format)
  N  [text]  [delimiter]  position  (value  position)...    ParseNextValue four times from
                                                            the position, or until error[t]
                                                            (error[Offset < 1]: the raised
                                                            EKorvaneException)
  P  sep  [text]  double  single                             StrToDouble / StrToSample
  C  sep  [text]  re_d  im_d  re_s  im_s                      StrToCplx
x is a hexadecimal float ("nan", "inf", "-inf" by name); the single build takes its
single-precision rounding. A result error[t] is EConvertError with the message
"'t' is not a valid floating point value" (t: the part that failed). A tab in a text is
written as \\t.
"""

import math
import os
import random
import sys
from decimal import Decimal, Context

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from number_text_rules import (DMAX, FMAX, cplx_format_text, cplx_text, format_float, general,  # noqa: E402
                               parse_next, self_check, str_to_cplx, str_to_double)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "numeric", "math", "number_text_sweep.txt")


def f32(x):
    with np.errstate(over="ignore"):
        return float(np.float32(x))


def hexf(x):
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return float(x).hex()


def br(s):
    """A text field; a tab inside is written as \\t."""
    return "[" + s.replace("\t", "\\t") + "]"


# ---- Points ---------------------------------------------------------------------------

# A wider hunt: number_text_sweep.py <scale> <seed> <output> draws scale times the points.
SCALE = int(sys.argv[1]) if len(sys.argv) > 1 else 1
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261214)
if len(sys.argv) > 3:
    OUT = sys.argv[3]


def log_uniform(lo_exp, hi_exp):
    return rng.choice((-1, 1)) * 10 ** rng.uniform(lo_exp, hi_exp)


def general_points():
    pts = [0.0, -0.0, math.nan, math.inf, -math.inf, 5e-324, -5e-324, 2.2250738585072014e-308,
           2.225073858507201e-308, sys.float_info.max, -sys.float_info.max, 1.5e308, 9.5e307,
           f32(np.finfo(np.float32).max), float(np.finfo(np.float32).tiny), 1.401298464324817e-45,
           0.1, 0.125, 2.675, 1.005, 0.5, 2.5, 0.15, 0.35, 1e-5, 9.99999e-6, 9.999995e-6, 0.00001,
           99999.95, 999999.5, 1e15, 1e16, 1e17, 123456789012345678.0, 2.0 ** 53, 2.0 ** 63, 2.0 ** 64,
           2.0 ** 1023, 2.0 ** -1074, 2.0 ** -1022, 1 / 3, 2 / 3, math.pi, math.e, 6.02214076e23]
    # log-uniform magnitudes over the whole double range
    pts += [log_uniform(-320, 308.25) for _ in range(260 * SCALE)]
    # values a single-precision sample holds, across its range
    pts += [f32(log_uniform(-45, 38.5)) for _ in range(120 * SCALE)]
    # exact ties at every digit position: k/2^m with few bits
    for _ in range(80 * SCALE):
        m = rng.randint(1, 12)
        pts.append(rng.choice((-1, 1)) * (rng.randint(1, 2 ** 14) * 2 + 1) / 2.0 ** m)
    # the doubles next to decimal ties of 1..18 significant digits
    for p in range(1, 19):
        for _ in range(5 * SCALE):
            t = Decimal(rng.randint(10 ** (p - 1), 10 ** p - 1) * 10 + 5).scaleb(rng.randint(-320, 290) - p)
            x = float(t)
            if math.isfinite(x) and x != 0:
                pts += [x, math.nextafter(x, math.inf), math.nextafter(x, -math.inf)]
    # just below and above powers of ten, where the notation or the digit count changes
    for k in list(range(-8, 20)) + [-308, -307, -300, -100, 100, 300, 308, -44, -38, 38]:
        p10 = float(Decimal(10) ** k)
        if p10 == 0 or math.isinf(p10):
            continue
        pts += [p10, math.nextafter(p10, 0), math.nextafter(p10, math.inf), p10 * (1 - 1e-9), p10 * (1 - 4e-16)]
        pts += [f32(p10), float(np.nextafter(np.float32(f32(p10)), np.float32(0)))]
    # subnormals
    pts += [rng.randint(1, 2 ** 52 - 1) * 2.0 ** -1074 for _ in range(20)]
    pts += [rng.randint(1, 2 ** 23 - 1) * 2.0 ** -149 for _ in range(10)]
    # huge integers
    pts += [float(rng.randint(10 ** 15, 10 ** 20)) for _ in range(15)]
    return pts


GENERAL_ARGS = [(0, 15), (0, 7), (0, 1), (0, 2), (0, 3), (0, 6), (1, 10), (2, 12), (3, 16), (4, 17), (0, 18),
                (0, 17)]
CLAMP_ARGS = [(-1, 15), (7, 15), (0, 0), (0, -3), (0, 19), (0, 40)]


def general_rows(lines, pts):
    for x in pts:
        args = rng.sample(GENERAL_ARGS, 2)
        if rng.random() < 0.08:
            args.append(rng.choice(CLAMP_ARGS))
        for digits, precision in args:
            xs = f32(x)
            lines.append("\t".join(["G", hexf(x), str(digits), str(precision),
                                    br(general(x, precision, digits, DMAX)), br(general(xs, precision, digits, FMAX))]))
        lines.append("\t".join(["D", hexf(x), br(general(x, 15, 0, DMAX)), br(general(f32(x), 7, 0, FMAX))]))


FORMATS = [
    "0", "0.0", "0.00", "0.000", "#.##", "0.##", "#", "##0", "000", "00000.00", "#,##0", "#,##0.00", "#,##0.###",
    "0.000000000000000000000", "0.##########", "#.#########################", "0.0000",
    "0E+0", "0.00E+00", "0.###E-0", "00.00E+00", "##0.0E+000", "0.000000000000000E+000", "0e-0", "0.0e+00",
    "#.##E+0", "0000000000000000000000E+0", "0.00000000000000000000E+00",
    "+0.00i;-0.00i", "0.0;(0.0);\"zero\"", "0.00;-0.00;nil", "\"x=\"0.00", "'#'0", "0.0;", ";", "#,##0.0 \"Hz\"",
    "0.0%", "0-0", "0.0s", "0.000##", "0.###",
]


def random_format():
    """A pattern of random shape: integer and fraction placeholders, grouping, exponent,
    sometimes literals among them and further sections."""
    ints = "".join(rng.choice("#0") for _ in range(rng.randint(0, 5)))
    if rng.random() < 0.3 and len(ints) > 1:
        k = rng.randint(1, len(ints) - 1)
        ints = ints[:k] + "," + ints[k:]
    fmt = ints
    if rng.random() < 0.7:
        fmt += "." + "".join(rng.choice("0#") for _ in range(rng.randint(0, 20)))
    if rng.random() < 0.35:
        fmt += rng.choice(("E+", "E-", "e+", "e-")) + "0" * rng.randint(0, 4)
    fmt = fmt if fmt.strip(".") else "0"
    if rng.random() < 0.1:
        # any string of the pattern characters
        fmt = "".join(rng.choice("0#.,Ee+-;'\" x") for _ in range(rng.randint(1, 12)))
    if rng.random() < 0.2:
        k = rng.randint(0, len(fmt))
        fmt = fmt[:k] + rng.choice(("-", " ", "'x'", "\"kg\"", "/", "E", "%")) + fmt[k:]
    if rng.random() < 0.15:
        fmt += ";" + rng.choice(("", "(0.0)", "-#", "'neg'")) + rng.choice(("", ";", ";'z'", ";0.0"))
    return fmt


SEPARATORS = [(".", ","), (".", ","), (".", ","), (",", "."), (",", " "), (".", "none")]


def format_rows(lines, pts):
    extra = [0.0005, 0.0015, 0.005, 0.015, 0.045, 0.95, 9.5, 99.5, 999.5, 0.9999, 1234567.5, -0.004, -0.0049,
             -0.05, 12345.0, 0.00012345, 2.5, 3.5, -2.5, 1e20, 1e-20, 123456789012345678901234.0,
             sys.float_info.max, -sys.float_info.max, 9.9999999999999999e307, f32(np.finfo(np.float32).max),
             5e-324, 0.1, -0.0, 0.0]
    for x in extra + rng.sample(pts, min(len(pts), 160 * SCALE)):
        for fmt in rng.sample(FORMATS, 3) + [random_format()]:
            sep, tsep = rng.choice(SEPARATORS)
            t = "" if tsep == "none" else tsep
            xs = f32(x)
            lines.append("\t".join(["F", hexf(x), br(fmt), sep, tsep, br(format_float(fmt, x, 15, DMAX, sep, t)),
                                    br(format_float(fmt, xs, 7, FMAX, sep, t))]))


def cplx_writer_rows(lines, pts):
    parts = [0.0, -0.0, 1.0, -1.0, math.nan, math.inf, -math.inf, 1.0000000001, -0.9999999999, 2.5]
    for _ in range(90 * SCALE):
        re = rng.choice(parts + pts)
        im = rng.choice(parts + pts)
        digits, precision = rng.choice(GENERAL_ARGS)
        lines.append("\t".join(["W", hexf(re), hexf(im), str(digits), str(precision),
                                br(cplx_text(re, im, digits, precision, DMAX)),
                                br(cplx_text(f32(re), f32(im), digits, precision, FMAX))]))


def value_field(text, sep, narrow):
    try:
        v = str_to_double(text, sep)
    except ValueError as e:
        return "error" + br(e.args[0])
    return hexf(f32(v) if narrow else v)


def parse_texts(pts):
    texts = ["1.5", "1,5", " -2.25 ", "+3", "1e3", "1.5E-6", ".5", "5.", "-.5", "+.5e+2", "0", "-0", "0.0e0",
             "inf", "-Infinity", "1.#INF", "INF", "-INF", "NaN", "nan", "-NAN", "information", "x-inf", "1e-400",
             "1e308", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "2e308",
             "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-324",
             "3.4028235e38", "3.40282357e38", "3.4028236e38", "1.4e-45", "7e-46", "7.1e-46",
             "1e99999999999999999999", "1e-99999999999999999999", "0e99999", "00000000000000000001.5",
             "0." + "0" * 400 + "1e400", "1" + "0" * 400 + "e-400", "9007199254740993", "9007199254740993.0000001",
             "16777217", "16777217.000001", "0.1000000000000000055511151231257827", "2.675", "1,000", "1,5e3",
             "1.5e3", "1,5E-3",
             # near misses
             "", " ", ".", ",", "+", "-", "e5", "1e", "1e+", "1e-", "--1", "+-1", "1.2.3", "1,000.5", "1.000,5",
             "0x10", "1 2", "1e400", "-1e400", "1e5.5", "\t1", "1\t", "1d5", "1f", "1.5x", "abc", "1_000", "١",
             "1e 5", "1 e5", ". 5", "1,5,", "$1", "1..5", "1,,5", "++1", "e", "E", "1e5e5",
        ]
    # texts the writer makes, read back
    for x in rng.sample(pts, 60 * SCALE):
        if math.isfinite(x):
            texts.append(general(x, rng.choice((15, 17, 18, 7)), rng.randint(0, 4), DMAX))
    # near misses made by changing one character of a number text
    alphabet = "0123456789+-.,eE iInNfFaA#x"
    for _ in range(40 * SCALE):
        t = list(rng.choice(texts[:56]))
        k = rng.randrange(len(t) + 1)
        op = rng.random()
        if op < 0.4:
            t.insert(k, rng.choice(alphabet))
        elif op < 0.7 and k < len(t):
            t[k] = rng.choice(alphabet)
        elif k < len(t):
            del t[k]
        texts.append("".join(t))
    # long mantissas next to halfway points between doubles
    for _ in range(20 * SCALE):
        x = log_uniform(-300, 300)
        mid = (Decimal(x) + Decimal(math.nextafter(x, math.inf))) / 2
        mid = Context(prec=60).plus(mid)
        s = format(mid, "E")
        texts += [s, format(Context(prec=60).next_plus(mid), "E"), format(Context(prec=60).next_minus(mid), "E")]
    # halfway points between singles: the double read, then its rounding to single
    for _ in range(10 * SCALE):
        x = f32(log_uniform(-30, 30))
        mid = (Decimal(x) + Decimal(float(np.nextafter(np.float32(x), np.float32(np.inf))))) / 2
        texts += [format(mid, "E"), format(Context(prec=40).next_plus(mid), "E")]
    return texts


def parse_rows(lines, pts):
    for t in parse_texts(pts):
        for sep in (".", ","):
            lines.append("\t".join(["P", sep, br(t), value_field(t, sep, False), value_field(t, sep, True)]))


def cplx_field(text, sep, narrow):
    to_sample = f32 if narrow else (lambda v: v)
    try:
        re, im = str_to_cplx(text, sep, to_sample)
    except ValueError as e:
        return ["error" + br(e.args[0])] * 2
    return [hexf(re), hexf(im)]


def cplx_rows(lines, pts):
    texts = ["3+2i", "-3-2i", "1e-5+2i", "1+2e-5i", "i", "-i", "+i", "4-i", "2.5", "2i+3", " +2i", "1E-6+1E-6i",
             "1,5+2,5i", "NAN+NANi", "INF-INFi", "inf+2i", "2-infi", "-infinityi", "3+2i trailing", "1e+5-1e-5i",
             "1E+5+i", "-1e-5-1e+5i", " 3 + 2i", "3 +2 i", "1.5e3i", "1.5e-3-i", "e-i", "1e5-i", "i5", "2ii",
             "3+xi", "x+2i", "1.2.3-i", "3+2I", "I", "+", "-", "5+", "1+1e400i", "1e400+1i"]
    for x in rng.sample(pts, 25 * SCALE):
        if math.isfinite(x):
            y = rng.choice(pts)
            if math.isfinite(y) and y != 0:
                re = general(x, 17, 0, DMAX)
                im = general(y, 17, rng.randint(0, 3), DMAX)
                texts.append(re + ("" if im.startswith("-") else "+") + im + "i")
    for t in texts:
        for sep in (".", ","):
            lines.append("\t".join(["C", sep, br(t)] + cplx_field(t, sep, False) + cplx_field(t, sep, True)))


def cplx_format_rows(lines, pts):
    parts = [0.0, -0.0, 1.0, -1.0, math.nan, math.inf, 2.5, -0.004]
    pairs = [("0.00", "+0.00i;-0.00i"), ("#,##0.0", "+#,##0.0i;-#,##0.0i"), ("0.###E+00", "+0.###E+00i;-0.###E+00i"),
             ("", "+0i"), ("0.0", ""), ("0", "0"), ("0.0;(0.0)", " + 0.0i; - 0.0i;"), ("#.#", "+#.#i;-#.#i;+0i")]
    for _ in range(40 * SCALE):
        re = rng.choice(parts + pts)
        im = rng.choice(parts + pts)
        re_fmt, im_fmt = rng.choice(pairs)
        lines.append("\t".join(["X", hexf(re), hexf(im), br(re_fmt), br(im_fmt),
                                br(cplx_format_text(re, im, re_fmt, im_fmt, 15, DMAX)),
                                br(cplx_format_text(f32(re), f32(im), re_fmt, im_fmt, 7, FMAX))]))


def delimited_rows(lines):
    """Texts of numbers and delimiter runs read field after field from a start position:
    the values and positions of four reads, or where the reading fails."""
    delimiters = [";", " ", "\t", ";;", "<>", "ab", "1"]
    for _ in range(50 * SCALE):
        d = rng.choice(delimiters)
        fields = [rng.choice(("1", "-2.5", "3e2", "", "", "0,5", "x", " 7 ", "inf"))
                  for _ in range(rng.randint(0, 4))]
        text = d.join(fields) + (d * rng.randint(0, 2))
        if rng.random() < 0.3:
            text = d * rng.randint(1, 3) + text
        start = rng.choice((1, 1, 1, 2, len(text), len(text) + 1, len(text) + 3, 0))
        reads = []
        position = start
        for _ in range(4):
            try:
                v, position = parse_next(text, position, d, ".")
            except ValueError as e:
                reads.append("error" + br(e.args[0]))
                break
            reads += [hexf(v), str(position)]
        lines.append("\t".join(["N", br(text), br(d), str(start)] + reads))


def main():
    self_check()
    lines = []
    pts = general_points()
    general_rows(lines, pts)
    format_rows(lines, pts)
    cplx_writer_rows(lines, pts)
    parse_rows(lines, pts)
    cplx_rows(lines, pts)
    cplx_format_rows(lines, pts)
    delimited_rows(lines)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("# Written by tools/numeric/math/number_text_sweep.py; see there for the row kinds.\n")
        f.write("\n".join(lines) + "\n")
    print("wrote", len(lines), "rows to", OUT)


if __name__ == "__main__":
    main()

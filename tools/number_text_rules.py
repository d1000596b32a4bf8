"""The rules by which numbers become text and text becomes numbers, written out as the
oracle of the sweep scripts (imported, not run): tools/numeric/math/number_text_sweep.py and the
report texts of tools/dsp/reports/report_text.py.

Digits come from Python's decimal module on the exact binary value (Decimal(x) is exact),
rounded to the digits asked for with halves away from zero (ROUND_HALF_UP); texts are read by
Python's float() (correctly rounded).
  - general format: Precision significant digits (clamped to 1..18), trailing zeros
    dropped; fixed notation while the rounded value has no more integer digits than
    Precision and is at least 0.00001, else d.dddE[-]x with at least Digits exponent
    digits (clamped to 0..4); 0 and -0 give "0"; NaN, INF, -INF by name;
  - a value whose rounding would go past Largest, the largest finite value of the sample
    type (DMAX, FMAX), is cut instead (rounded toward zero), so that every text written
    reads back;
  - format strings: digit placeholders "0" and "#", a decimal point, "," for thousands, an
    exponent "E+", "E-", "e+" or "e-" with "0"s for its least digits, quoted literals, up
    to three ";" sections (positive, negative, zero); at most 18 significant digits; a
    fixed section rounds at its last fraction placeholder, a scientific one to its integer
    plus fraction placeholders; integer digits right-aligned to the integer placeholders,
    the excess at the first of them, zeros from the first "0" placeholder; fraction zeros
    dropped down to the last "0" placeholder; the point only before fraction digits; a
    value that rounds to zero takes the zero section, else the first section without a
    minus; an empty first section gives the general format;
  - reading: blanks around the number, an optional sign, digits with at most one decimal
    separator, an optional exponent; beyond the double range fails; on failure "NAN" or
    "INF" anywhere (any case), "-" anywhere for -INF; else the first ',' or '.' becomes
    the separator and the text is read once more (a failure raises ValueError with the
    text);
  - complex text: the real part, the signed imaginary part and "i" ("3-i", "i", "2i");
    reading splits at the last sign before the first lower-case "i" that does not follow
    an "e" or "E" (the names of infinity are not imaginary units);
  - delimited reading: delimiters at the position are skipped one character at a time,
    the field runs to the next delimiter or the end of the text.
"""

import math
import sys
from decimal import Decimal, Context, ROUND_HALF_UP, ROUND_DOWN

import numpy as np

MAX_DIGITS = 18
DMAX = Decimal(sys.float_info.max)
FMAX = Decimal(float(np.finfo(np.float32).max))


# ---- Rounding of the exact value -------------------------------------------------------


def round_sig(a, count, largest):
    """a > 0 exact; count significant digits, halves away from zero, cut at largest.
    Returns (digits without trailing zeros, exponent of the first digit), or ("", 0)."""
    if count <= 0:
        # Only the place above the first digit is left: 0 or one unit of it.
        e = a.adjusted()
        unit = Decimal(1).scaleb(e + 1)
        r = unit if count == 0 and a * 2 >= unit else Decimal(0)
    else:
        r = Context(prec=count, rounding=ROUND_HALF_UP, Emax=999999, Emin=-999999).plus(a)
        if r > largest and a <= largest:
            r = Context(prec=count, rounding=ROUND_DOWN, Emax=999999, Emin=-999999).plus(a)
    if r == 0:
        return "", 0
    t = r.normalize(Context(prec=400, Emax=999999, Emin=-999999)).as_tuple()
    digits = "".join(map(str, t.digits)).rstrip("0")
    return digits, t.exponent + len(t.digits) - 1


def digit_at(digits, exp, place):
    i = exp - place
    return digits[i] if 0 <= i < len(digits) else "0"


def special(x):
    if math.isnan(x):
        return "NAN"
    return "INF" if x > 0 else "-INF"


def general(x, precision, digits, largest, sep="."):
    if not math.isfinite(x):
        return special(x)
    precision = min(max(precision, 1), MAX_DIGITS)
    digits = min(max(digits, 0), 4)
    if x == 0:
        return "0"
    d, e = round_sig(Decimal(abs(x)), precision, largest)
    out = "-" if x < 0 else ""
    if e + 1 > precision or e < -5:
        out += d[0] + (sep + d[1:] if len(d) > 1 else "")
        return out + "E" + ("-" if e < 0 else "") + str(abs(e)).zfill(digits)
    if e >= 0:
        out += "".join(digit_at(d, e, p) for p in range(e, -1, -1))
        if len(d) > e + 1:
            out += sep + d[e + 1:]
        return out
    return out + "0" + sep + "0" * (-e - 1) + d


# ---- Format strings ---------------------------------------------------------------------


def split_sections(fmt):
    sections = [""]
    quote = None
    for c in fmt:
        if quote:
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif c == ";":
            sections.append("")
            continue
        sections[-1] += c
    return sections[:3]


def scan(section):
    """Tokens of a section: ('lit', text), ('d', '0' or '#', part), ('pt',),
    ('exp', char, plus, min digits)."""
    toks = []
    i, n = 0, len(section)
    after_point = after_exp = False
    thousands = False
    while i < n:
        c = section[i]
        if c in "\"'":
            j = section.find(c, i + 1)
            j = n if j < 0 else j
            toks.append(("lit", section[i + 1:j]))
            i = j + 1
            continue
        if c in "0#" and not after_exp:
            toks.append(("d", c, "frac" if after_point else "int"))
        elif c == "." and not after_exp:
            if not after_point:
                toks.append(("pt",))
            after_point = True
        elif c == ",":
            thousands = True
        elif c in "Ee" and i + 1 < n and section[i + 1] in "+-" and not after_exp:
            k = i + 2
            while k < n and section[k] == "0":
                k += 1
            toks.append(("exp", c, section[i + 1] == "+", k - i - 2))
            after_exp = True
            i = k
            continue
        else:
            toks.append(("lit", c))
        i += 1
    return toks, thousands


def write_section(section, a, largest, sep, tsep):
    """The text of a >= 0 by one section, and whether it is not zero."""
    toks, thousands = scan(section)
    ints = [t[1] for t in toks if t[0] == "d" and t[2] == "int"]
    fracs = [t[1] for t in toks if t[0] == "d" and t[2] == "frac"]
    scientific = any(t[0] == "exp" for t in toks)
    forced = len(ints) - ints.index("0") if "0" in ints else 0
    required = (len(fracs) - fracs[::-1].index("0")) if "0" in fracs else 0
    n_int = max(1, len(ints))
    exponent = 0
    if a == 0:
        d, e = "", 0
    elif scientific:
        d, e = round_sig(Decimal(a), min(MAX_DIGITS, n_int + len(fracs)), largest)
        exponent = e - (n_int - 1)
    else:
        ea = Decimal(a).adjusted()
        d, e = round_sig(Decimal(a), min(MAX_DIGITS, ea + 1 + len(fracs)), largest)
    zero = d == ""
    int_str = "" if zero else "".join(digit_at(d, e, p + exponent) for p in range(e - exponent, -1, -1))
    int_str = int_str.rjust(forced, "0")
    frac = "".join(digit_at(d, e, exponent - k) for k in range(1, len(fracs) + 1))
    while len(frac) > required and frac.endswith("0"):
        frac = frac[:-1]
    group = thousands and not scientific and tsep

    # The integer digits right-aligned to the integer placeholders; the excess goes at
    # the first of them. Grouping counts over the whole integer text.
    pieces = [int_str[i] + (tsep if group and 0 < len(int_str) - 1 - i and (len(int_str) - 1 - i) % 3 == 0 else "")
              for i in range(len(int_str))]
    g = "".join(pieces)
    out = ""
    int_done = False
    int_k = 0
    frac_k = 0
    excess = max(0, len(int_str) - len(ints))
    for t in toks:
        if t[0] == "lit":
            out += t[1]
        elif t[0] == "d" and t[2] == "int":
            if int_k == 0:
                out += "".join(pieces[:excess])
                int_done = True
            k = len(int_str) - len(ints) + int_k
            if k >= 0:
                out += pieces[k]
            int_k += 1
        elif t[0] == "d":
            if frac_k < len(frac):
                out += frac[frac_k]
            frac_k += 1
        elif t[0] == "pt":
            if not int_done:
                out += g
                int_done = True
            if frac:
                out += sep
        else:
            if not int_done:
                out += g
                int_done = True
            out += t[1] + ("-" if exponent < 0 else "+" if t[2] else "") + str(abs(exponent)).zfill(t[3])
    if not int_done:
        out += g
    return out, not zero


def format_float(fmt, x, general_precision, largest, sep=".", tsep=","):
    if not math.isfinite(x):
        return special(x)
    sections = split_sections(fmt)
    if sections[0] == "":
        return general(x, general_precision, 0, largest, sep)
    has_neg = len(sections) >= 2 and sections[1] != ""
    has_zero = len(sections) >= 3 and sections[2] != ""
    if x == 0 and has_zero:
        return write_section(sections[2], 0.0, largest, sep, tsep)[0]
    neg = x < 0
    body, nonzero = write_section(sections[1] if neg and has_neg else sections[0], abs(x), largest, sep, tsep)
    if not nonzero:
        if has_zero:
            return write_section(sections[2], 0.0, largest, sep, tsep)[0]
        if neg and has_neg:
            body = write_section(sections[0], 0.0, largest, sep, tsep)[0]
        return body
    return "-" + body if neg and not has_neg else body


# ---- Reading --------------------------------------------------------------------------


def text_to_float(text, sep):
    """The value of a plain number text, or None when the text is not one."""
    i, end = 0, len(text)
    while i < end and text[i] == " ":
        i += 1
    while end > i and text[end - 1] == " ":
        end -= 1
    buf = ""
    if i < end and text[i] in "+-":
        buf += text[i]
        i += 1
    digits = 0
    point = False
    while i < end:
        c = text[i]
        if c.isdigit() and c.isascii():
            buf += c
            digits += 1
        elif c == sep and not point:
            buf += "."
            point = True
        else:
            break
        i += 1
    if digits == 0:
        return None
    if i < end and text[i] in "eE":
        buf += "e"
        i += 1
        if i < end and text[i] in "+-":
            buf += text[i]
            i += 1
        k = i
        while i < end and text[i].isdigit() and text[i].isascii():
            buf += text[i]
            i += 1
        if i == k:
            return None
    if i != end:
        return None
    v = float(buf)  # correctly rounded, huge exponents included
    if math.isinf(v):
        return None
    return v


def str_to_double(text, sep):
    v = text_to_float(text, sep)
    if v is not None:
        return v
    u = text.upper()
    if "NAN" in u:
        return math.nan
    if "INF" in u:
        return -math.inf if "-" in u else math.inf
    for k, c in enumerate(u):
        if c in ",.":
            u = u[:k] + sep + u[k + 1:]
            break
    v = text_to_float(u, sep)
    if v is None:
        raise ValueError(text)
    return v


def mask_infinity_names(text):
    masked = list(text)
    up = text.upper()
    k = up.find("INF")
    while k >= 0:
        n = 8 if up.startswith("INFINITY", k) else 3
        masked[k:k + n] = up[k:k + n]
        k = up.find("INF", k + n)
    return "".join(masked)


def str_to_cplx(text, sep, to_sample=float):
    p = mask_infinity_names(text).find("i")
    if p < 0:
        return to_sample(str_to_double(text, sep)), 0.0
    q = None
    for k in range(p - 1, -1, -1):
        if text[k] in "+-" and (k == 0 or text[k - 1] not in "Ee"):
            q = k
            break
    if q is None:
        im = text[:p]
        return 0.0, 1.0 if im == "" else to_sample(str_to_double(im, sep))
    im_text = text[q:p]
    im = 1.0 if im_text == "+" else -1.0 if im_text == "-" else to_sample(str_to_double(im_text, sep))
    re_text = text[:q]
    re = 0.0 if re_text in ("", " ") else to_sample(str_to_double(re_text, sep))
    return re, im


# ---- Complex numbers and delimited text ----------------------------------------------


def cplx_text(re, im, digits, precision, largest):
    f = lambda v: general(v, precision, digits, largest)
    if im == 0:
        return f(re)
    if re != 0:
        if im < 0:
            return f(re) + "-i" if im == -1 else f(re) + f(im) + "i"
        return f(re) + "+i" if im == 1 else f(re) + "+" + f(im) + "i"
    if im == -1:
        return "-i"
    if im == 1:
        return "i"
    return f(im) + "i"


def cplx_format_text(re, im, re_fmt, im_fmt, precision, largest):
    if re_fmt == "" or im_fmt == "":
        return cplx_text(re, im, 0, precision, largest)
    if im == 0:
        return format_float(re_fmt, re, precision, largest)
    if re == 0:
        return format_float(im_fmt, im, precision, largest)
    return format_float(re_fmt, re, precision, largest) + format_float(im_fmt, im, precision, largest)


def pos_from(sub, text, offset):
    if offset < 1:
        raise ValueError("Offset < 1")
    if offset > len(text) + 1:
        return 0
    k = text.find(sub, offset - 1)
    return 0 if k < 0 else k + 1


def parse_next(text, position, delimiter, sep):
    """(value, new position) by the delimited reading; raises on a bad field."""
    p = pos_from(delimiter, text, position)
    while p == position:
        position += 1
        p = pos_from(delimiter, text, position)
    if p > 0:
        return str_to_double(text[position - 1:p - 1], sep), p + len(delimiter)
    if position > len(text):
        return 0.0, len(text) + 1
    return str_to_double(text[position - 1:], sep), len(text) + 1


def self_check():
    """The rules on the cases the behaviour is known by."""
    assert general(0.1, 15, 0, DMAX) == "0.1"
    assert general(1 / 3, 15, 0, DMAX) == "0.333333333333333"
    assert general(1e-6, 15, 0, DMAX) == "1E-6"
    assert general(0.125, 2, 0, DMAX) == "0.13"
    assert general(2.675, 3, 0, DMAX) == "2.67"
    assert general(999999.5, 6, 0, DMAX) == "1E6"
    assert general(sys.float_info.max, 15, 0, DMAX) == "1.79769313486231E308"
    assert format_float("#,##0.0", 1234567.75, 15, DMAX) == "1,234,567.8"
    assert format_float("00.00E+00", 12345, 15, DMAX) == "12.35E+03"
    assert format_float("#.##", 0.5, 15, DMAX) == ".5"
    assert format_float("0.0;(0.0);\"zero\"", -2, 15, DMAX) == "(2.0)"
    assert format_float("0.0", -0.001, 15, DMAX) == "0.0"
    assert str_to_double("1,5", ".") == 1.5 and str_to_double("-Infinity", ",") == -math.inf
    assert str_to_cplx("1+2e-5i", ".", float) == (1.0, 2e-5)

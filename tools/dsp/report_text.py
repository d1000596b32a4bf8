"""How the reports write numbers, transcribed from platform/float_format.cpp: the general form
(Precision significant digits, fixed notation while the value has at most Precision integer
digits and is at least 1e-5 in magnitude, else scientific "1.5E-6"), the format strings (digit
placeholders "0" and "#", a point, "," for thousands, "E+00"/"E-00" exponents, quoted literals,
up to three ";" sections) and the column padding of the tables (25 characters, never cut).
Digits are rounded half away from zero on the exact binary value; no text goes beyond the
largest finite value of the build's sample type (double, or float in the single build)."""
import decimal
import math

import numpy as np

decimal.getcontext().prec = 1200
MAX_DIGITS = 18
WIDTH = 25


def _digits(a):
    """(digits, exponent) of a finite a >= 0: a = d1.d2d3... x 10^exponent, no trailing zeros;
    ("", 0) for 0."""
    if a == 0:
        return "", 0
    d = decimal.Decimal(float(a))
    sign, digits, exp = d.as_tuple()
    s = "".join(map(str, digits)).rstrip("0")
    return s, exp + len(digits) - 1


def _above(a, b):
    if not a[0] or not b[0]:
        return bool(a[0])
    if a[1] != b[1]:
        return a[1] > b[1]
    return a[0] > b[0]


def _round(d, count, largest):
    s, e = d
    if not s or count >= len(s):
        return d
    if count < 0:
        return "", e
    up = s[count] >= "5"
    exact = (s, e)
    s = s[:count]
    if up:
        q = list(s)
        k = count - 1
        while k >= 0 and q[k] == "9":
            q[k] = "0"
            k -= 1
        if k >= 0:
            q[k] = chr(ord(q[k]) + 1)
        else:
            q.insert(0, "1")
            e += 1
        s = "".join(q)
        if _above((s.rstrip("0"), e), largest) and not _above(exact, largest):
            s, e = exact[0][:count], exact[1]
    return s.rstrip("0"), e


def _largest(single):
    return _digits(float(np.finfo(np.float32).max) if single else float(np.finfo(np.float64).max))


def _digit_at(d, place):
    i = d[1] - place
    return d[0][i] if 0 <= i < len(d[0]) else "0"


def _special(v):
    if math.isnan(v):
        return "NAN"
    return "INF" if v > 0 else "-INF"


def general(v, precision=15, single=False, exp_digits=0):
    """The general form of v with Precision significant digits."""
    v = float(v)
    if not math.isfinite(v):
        return _special(v)
    if v == 0:
        return "0"
    s, e = _round(_digits(abs(v)), precision, _largest(single))
    out = "-" if v < 0 else ""
    if e + 1 > precision or e < -5:
        out += s[0] + ("." + s[1:] if len(s) > 1 else "") + "E" + ("-" if e < 0 else "") + str(abs(e)).rjust(exp_digits, "0")
        return out
    if e >= 0:
        out += "".join(_digit_at((s, e), p) for p in range(e, -1, -1))
        if len(s) > e + 1:
            out += "." + s[e + 1:]
    else:
        out += "0." + "0" * (-e - 1) + s
    return out


def _sections(fmt):
    sections, quote = [""], None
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
    return sections


def _parse(s):
    tokens, ip, fp, first0, last0 = [], 0, 0, -1, -1
    after_point = after_exp = thousands = scientific = False
    i, n = 0, len(s)
    while i < n:
        c = s[i]
        if c in "\"'":
            end = s.find(c, i + 1)
            stop = n if end < 0 else end
            tokens.append(("lit", s[i + 1:stop]))
            i = stop
        elif c in "0#" and not after_exp:
            tokens.append(("dig", c))
            if after_point:
                if c == "0":
                    last0 = fp
                fp += 1
            else:
                if c == "0" and first0 < 0:
                    first0 = ip
                ip += 1
        elif c == "." and not after_exp:
            if not after_point:
                tokens.append(("point", ""))
            after_point = True
        elif c == ",":
            thousands = True
        elif c in "Ee" and i + 1 < n and s[i + 1] in "+-" and not after_exp:
            plus = s[i + 1] == "+"
            i += 2
            k = 0
            while i < n and s[i] == "0":
                k += 1
                i += 1
            i -= 1
            tokens.append(("exp", (c, plus, k)))
            scientific = after_exp = True
        else:
            tokens.append(("lit", c))
        i += 1
    return dict(tokens=tokens, ip=ip, fp=fp, forced=0 if first0 < 0 else ip - first0, req=last0 + 1,
                thousands=thousands, sci=scientific)


def _write(sec, a, largest):
    d = _digits(a)
    exponent = 0
    int_digits = sec["ip"] if sec["ip"] > 0 else 1
    if d[0]:
        if sec["sci"]:
            d = _round(d, min(MAX_DIGITS, int_digits + sec["fp"]), largest)
            exponent = d[1] - (int_digits - 1)
        else:
            d = _round(d, min(MAX_DIGITS, d[1] + 1 + sec["fp"]), largest)
    zero = not d[0]
    int_str = "" if zero else "".join(_digit_at(d, p + exponent) for p in range(d[1] - exponent, -1, -1))
    int_str = int_str.rjust(sec["forced"], "0")
    frac = "".join(_digit_at(d, exponent - k) for k in range(1, sec["fp"] + 1))
    while len(frac) > sec["req"] and frac.endswith("0"):
        frac = frac[:-1]
    group = sec["thousands"] and not sec["sci"]
    length = len(int_str)
    out = []

    def emit(index):
        out.append(int_str[index])
        r = length - 1 - index
        if group and r > 0 and r % 3 == 0:
            out.append(",")

    int_written, int_index, frac_index, after_point = False, 0, 0, False
    for kind, t in sec["tokens"]:
        if kind == "lit":
            out.append(t)
        elif kind == "dig":
            if not after_point:
                if int_index == 0:
                    for k in range(max(0, length - sec["ip"])):
                        emit(k)
                    int_written = True
                k = length - sec["ip"] + int_index
                if k >= 0:
                    emit(k)
                int_index += 1
            else:
                if frac_index < len(frac):
                    out.append(frac[frac_index])
                frac_index += 1
        elif kind == "point":
            if not int_written:
                for k in range(length):
                    emit(k)
                int_written = True
            if frac:
                out.append(".")
            after_point = True
        else:
            ch, plus, k = t
            if not int_written:
                for j in range(length):
                    emit(j)
                int_written = True
            out.append(ch + ("-" if exponent < 0 else "+" if plus else "") + str(abs(exponent)).rjust(k, "0"))
    if not int_written:
        for k in range(length):
            emit(k)
    return "".join(out), not zero


def format_float(fmt, v, single=False):
    """v formatted by the format string fmt; an empty fmt gives the general form with the
    build's default digits (15, or 7 in the single build)."""
    v = float(v)
    if not fmt:
        return general(v, 7 if single else 15, single)
    if not math.isfinite(v):
        return _special(v)
    sections = _sections(fmt)[:3]
    largest = _largest(single)
    if not sections[0]:
        return general(v, 15, single)
    has_neg = len(sections) >= 2 and sections[1] != ""
    has_zero = len(sections) >= 3 and sections[2] != ""
    if v == 0 and has_zero:
        return _write(_parse(sections[2]), 0.0, largest)[0]
    neg = v < 0
    body, nonzero = _write(_parse(sections[1] if neg and has_neg else sections[0]), abs(v), largest)
    if not nonzero:
        if has_zero:
            return _write(_parse(sections[2]), 0.0, largest)[0]
        if neg and has_neg:
            body = _write(_parse(sections[0]), 0.0, largest)[0]
        return body
    return "-" + body if neg and not has_neg else body


def pad(text, width=WIDTH):
    """Text followed by spaces up to Width characters (a longer text is kept whole)."""
    return text + " " * max(0, width - len(text))

"""How the reports write numbers: the general form (Precision significant digits, fixed
notation while the value has at most Precision integer digits and is at least 1e-5 in
magnitude, else scientific "1.5E-6"), the format strings (digit placeholders "0" and "#", a
point, "," for thousands, "E+00"/"E-00" exponents, quoted literals, up to three ";" sections)
by the rules of tools/number_text_rules.py, and the column padding of the tables (25
characters, never cut). Digits are rounded half away from zero on the exact binary value; no
text goes beyond the largest finite value of the build's sample type (double, or float in the
single build)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import number_text_rules as rules  # noqa: E402

WIDTH = 25


def _largest(single):
    return rules.FMAX if single else rules.DMAX


def general(v, precision=15, single=False, exp_digits=0):
    """The general form of v with Precision significant digits."""
    return rules.general(float(v), precision, exp_digits, _largest(single))


def format_float(fmt, v, single=False):
    """v formatted by the format string fmt; an empty fmt (or first section) gives the
    general form with the build's default digits (15, or 7 in the single build)."""
    return rules.format_float(fmt, float(v), 7 if single else 15, _largest(single)) if fmt else \
        general(v, 7 if single else 15, single)


def pad(text, width=WIDTH):
    """Text followed by spaces up to Width characters (a longer text is kept whole)."""
    return text + " " * max(0, width - len(text))

"""What the reference scripts of the complex functions' written steps share: the arithmetic
and the real functions of each build, the distance of a value from an exact one in units in
the last place, single-precision arguments, and the kind of a row.

The written steps are formed in the build's sample type: every operation rounded to a
sample (a double in the double build, a float in the single build), every real function the
library's own (numeric/math/scalar_math.cpp): its value formed in extended precision (a
64-bit mantissa) and rounded once to a sample. Build("d") and Build("s") emulate that:
- Sin, Cos, Ln, ArcTan2 (a y of -0 taken as +0): the long double sinl, cosl, logl, atan2l
  are accurate to the last place of the extended format; the exact value (mpmath at 200
  bits) is rounded to 64 bits and then to a sample;
- Exp: 2^t with t = X * log2 e rounded to 64 bits (the split of 2^t into 2^n * 2^f keeps
  the digits of t); 2^t exact, rounded to 64 bits and then to a sample;
- Power (doubles in both builds): 2^t with t = (E * Ln B) * log2 e, each product and the
  logarithm rounded to 64 bits, rounded to 64 bits and then to a double;
- Arg (a double in both builds): ArcTan2 as above, rounded once to a double;
- FixAngle: X - k * 2pi in 64-bit arithmetic, k the integer nearest X / 2pi, rounded once;
- square roots and the four operations correctly rounded in the sample type (for floats
  formed in double and rounded: the double rounding of +, -, *, / and sqrt is innocuous
  there).
Where the extended value of a real function lies so close to a rounding boundary of the
sample type that an error of 2 units in the last extended place could move the sample, the
emulation raises Ambiguous and the script drops the argument.

Build("c") is the C library's double functions on double arithmetic (Python's math module),
the form the written steps had before they called the library's real functions: the scripts
keep some rows where that form, rounded to the build's sample, differs from the written
value, so that a return to it fails.

A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place of the oracle but are not its correctly rounded value (the test expects exactly
those samples); "guarded" (kind 1) when a part is off by more than 8 units (the test
expects the oracle within a few units); other points are not kept.
"""
import math
import struct

import mpmath as mp

EXACT_BITS = 200
LOG2E_L = None  # set below, log2 e rounded to 64 bits (long_double_math::Log2EL)
TWO_PI_L = None  # 2 pi rounded to 64 bits


class Ambiguous(Exception):
    """The extended value of a real function lies next to a rounding boundary of a sample."""


def _round_bits(v, bits):
    """The mpf (or float) v rounded to nearest even at bits bits, as a Python float; INF past
    the range of the type; Ambiguous below its normal range."""
    if not mp.isfinite(v):
        return float(v)
    if v == 0:
        return 0.0
    with mp.workprec(bits):
        r = +mp.mpf(v)
    top, low = (mp.ldexp(1, 128), mp.ldexp(1, -126)) if bits == 24 else (mp.ldexp(1, 1024), mp.ldexp(1, -1022))
    if abs(r) >= top:
        return math.copysign(math.inf, float(r))
    if abs(r) < low:
        raise Ambiguous("below the normal range")
    return float(r)


def round64(v):
    with mp.workprec(64):
        return +mp.mpf(v)


with mp.workprec(64):
    LOG2E_L = +mp.mpf("1.44269504088896340735992468100189214")
    TWO_PI_L = +mp.mpf("6.28318530717958647692528676655900577")


def single(v):
    """v rounded to a single-precision value, so that both builds take the same argument."""
    return struct.unpack("f", struct.pack("f", v))[0]


def to_single(v):
    """v rounded to a float, INF past the range."""
    try:
        return struct.unpack("f", struct.pack("f", v))[0]
    except OverflowError:
        return math.copysign(math.inf, v)


class Build:
    """The arithmetic and the real functions of one build: "d" double, "s" single, "c" the
    C library's double functions (the former written steps)."""

    def __init__(self, name):
        self.name = name
        self.bits = 24 if name == "s" else 53
        self.single = name == "s"
        build = self

        class Sample(float):
            """A sample: every operation rounded to the build's type."""

            def __new__(cls, v):
                return float.__new__(cls, build.rnd(float(v)))

            def _op(self, o, f):
                return Sample(f(float(self), float(o)))

            def __add__(self, o): return self._op(o, lambda a, b: a + b)
            def __radd__(self, o): return self._op(o, lambda a, b: b + a)
            def __sub__(self, o): return self._op(o, lambda a, b: a - b)
            def __rsub__(self, o): return self._op(o, lambda a, b: b - a)
            def __mul__(self, o): return self._op(o, lambda a, b: a * b)
            def __rmul__(self, o): return self._op(o, lambda a, b: b * a)
            def __truediv__(self, o): return self._op(o, _div)
            def __rtruediv__(self, o): return self._op(o, lambda a, b: _div(b, a))
            def __neg__(self): return Sample(-float(self))
            def __abs__(self): return Sample(abs(float(self)))

        self.S = Sample

    # Rounding of a double to the sample type.
    def rnd(self, v):
        return to_single(v) if self.single else v

    def sample(self, v):
        return self.S(v)

    def const(self, text):
        """A constant of the sample type: the long double literal rounded to the type."""
        if self.name == "c":
            return self.S(float(mp.mpf(text)))
        return self.S(_round_bits(round64(mp.mpf(text)), self.bits))

    def _lib(self, exact):
        """The extended value of exact rounded to a sample, or Ambiguous."""
        e = round64(exact)
        if e == 0 or not mp.isfinite(e):
            return self.S(_round_bits(e, self.bits))
        u = mp.ldexp(1, int(mp.floor(mp.log(abs(e), 2))) - 63)
        lo, hi = _round_bits(e - 2 * u, self.bits), _round_bits(e + 2 * u, self.bits)
        if lo != hi:
            raise Ambiguous("extended value next to a rounding boundary")
        return self.S(_round_bits(e, self.bits))

    def sin(self, a):
        a = float(a)
        if self.name == "c":
            return self.S(math.sin(a)) if math.isfinite(a) else self.S(math.nan)
        if not math.isfinite(a):
            return self.S(math.nan)
        with mp.workprec(EXACT_BITS):
            return self._lib(mp.sin(mp.mpf(a)))

    def cos(self, a):
        a = float(a)
        if self.name == "c":
            return self.S(math.cos(a)) if math.isfinite(a) else self.S(math.nan)
        if not math.isfinite(a):
            return self.S(math.nan)
        with mp.workprec(EXACT_BITS):
            return self._lib(mp.cos(mp.mpf(a)))

    def exp(self, a):
        a = float(a)
        if a != a:
            return self.S(math.nan)
        if self.name == "c":
            try:
                return self.S(math.exp(a))
            except OverflowError:
                return self.S(math.inf)
        if math.isinf(a):
            return self.S(math.inf if a > 0 else 0.0)
        with mp.workprec(64):
            t = mp.mpf(a) * LOG2E_L
        if t > 20000:
            return self.S(math.inf)
        if t < -20000:
            return self.S(0.0)
        with mp.workprec(EXACT_BITS):
            return self._lib(mp.power(2, t))

    def ln(self, a):
        a = float(a)
        if a != a or a < 0:
            return self.S(math.nan)
        if a == 0:
            return self.S(-math.inf)
        if math.isinf(a):
            return self.S(math.inf)
        if self.name == "c":
            return self.S(math.log(a))
        with mp.workprec(EXACT_BITS):
            return self._lib(mp.log(mp.mpf(a)))

    def atan2(self, y, x):
        y, x = float(y), float(x)
        if y == 0:
            y = 0.0
        if self.name == "c" or not (math.isfinite(y) and math.isfinite(x)) or (y == 0 and x == 0):
            return self.S(math.atan2(y, x))
        with mp.workprec(EXACT_BITS):
            return self._lib(mp.atan2(mp.mpf(y), mp.mpf(x)))

    def arg(self, y, x):
        """The library's Arg of the point (x, y): ArcTan2 formed in extended precision and
        rounded once to a double in both builds, as a Python float (the C library's atan2 in
        the former steps)."""
        y, x = float(y), float(x)
        if y == 0:
            y = 0.0
        if self.name == "c" or not (math.isfinite(y) and math.isfinite(x)) or (y == 0 and x == 0):
            return math.atan2(y, x)
        with mp.workprec(EXACT_BITS):
            e = round64(mp.atan2(mp.mpf(y), mp.mpf(x)))
            u = mp.ldexp(1, int(mp.floor(mp.log(abs(e), 2))) - 63)
            if _round_bits(e - 2 * u, 53) != _round_bits(e + 2 * u, 53):
                raise Ambiguous("Arg next to a rounding boundary")
            return _round_bits(e, 53)

    def sqrt(self, a):
        a = float(a)
        if a != a or a < 0:
            return self.S(math.nan)
        return self.S(math.sqrt(a))

    def power(self, base, exponent):
        """The real Power (doubles in both builds) as a Python float."""
        base, exponent = float(base), float(exponent)
        if exponent == 0:
            return 1.0
        if base == 0:
            return math.inf if exponent < 0 else 0.0
        if base < 0:
            return math.nan
        with mp.workprec(64):
            t = mp.mpf(exponent) * mp.log(mp.mpf(base)) * LOG2E_L
        with mp.workprec(EXACT_BITS):
            v = round64(mp.power(2, t))
            u = mp.ldexp(1, int(mp.floor(mp.log(abs(v), 2))) - 63)
            if _round_bits(v - 2 * u, 53) != _round_bits(v + 2 * u, 53):
                raise Ambiguous("Power next to a rounding boundary")
            return _round_bits(v, 53)

    def fix_angle(self, a):
        """X - k * 2pi in 64-bit arithmetic, rounded once to a sample."""
        with mp.workprec(64):
            x = mp.mpf(float(a))
            k = mp.nint(x / TWO_PI_L)
            r = x - k * TWO_PI_L
        return self.S(_round_bits(r, self.bits))

    # Products in long double, each part rounded once to a sample.
    def ext_round(self, v):
        return self.S(_round_bits(v, self.bits))

    def inv(self, x, y):
        with mp.workprec(64):
            X, Y = mp.mpf(float(x)), mp.mpf(float(y))
            k = 1 / (X * X + Y * Y)
            return self.ext_round(X * k), self.ext_round(-Y * k)

    def idiv(self, x, y):
        with mp.workprec(64):
            X, Y = mp.mpf(float(x)), mp.mpf(float(y))
            k = 1 / (X * X + Y * Y)
            return self.ext_round(Y * k), self.ext_round(X * k)


def _div(a, b):
    if b == 0:
        if a == 0 or a != a:
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def ulps(a, exact, bits=53):
    """Distance of a from the exact value in units of the last place (at bits bits) of the
    exact value's rounding."""
    if not math.isfinite(a):
        return math.inf
    try:
        e = _round_bits(exact, bits)
    except Ambiguous:
        e = float(exact)
    if not math.isfinite(e):
        return math.inf
    if e == 0:
        unit = 2.0 ** (-149 if bits == 24 else -1074)
    else:
        unit = 2.0 ** (math.frexp(e)[1] - bits)
    return float(abs(mp.mpf(a) - exact) / unit)


def correctly_rounded(exact, bits):
    try:
        return _round_bits(exact, bits)
    except Ambiguous:
        return float(exact)


def row_kind(written, exact, bits=53, rounded_ok=False):
    """(kind, re, im) of a point whose written steps give the pair written and whose oracle
    is the pair exact, or None where the point is not kept. With rounded_ok, written rows
    whose value is the correctly rounded one are kept too (for rows that the former steps
    fail)."""
    (wr, wi), (ore, oim) = written, exact
    wr, wi = float(wr), float(wi)
    dr, di = ulps(wr, ore, bits), ulps(wi, oim, bits)
    if dr <= 2 and di <= 2:
        if not rounded_ok and wr == correctly_rounded(ore, bits) and wi == correctly_rounded(oim, bits):
            return None
        return 0, wr, wi
    if dr > 8 or di > 8:
        return 1, float(ore), float(oim)
    return None


def old_differs(build, old_written, written):
    """Whether the former written steps (in double with the C library), rounded to the
    build's sample, give another value than the written steps."""
    return any(build.rnd(float(o)) != float(w) for o, w in zip(old_written, written))


def _guarded_part(exact, bits):
    """A part of a guarded form (formed in extended precision, rounded once to a sample): the
    oracle rounded to 64 bits and then to the sample, or Ambiguous where an error of 16 units
    in the last extended place could move the sample."""
    e = round64(exact)
    if e == 0 or not mp.isfinite(e):
        return _round_bits(e, bits)
    u = mp.ldexp(1, int(mp.floor(mp.log(abs(e), 2))) - 63)
    lo, hi = _round_bits(e - 16 * u, bits), _round_bits(e + 16 * u, bits)
    if lo != hi:
        raise Ambiguous("guarded part next to a rounding boundary")
    return _round_bits(e, bits)


def library(B, written, exact):
    """The value a complex function of the library returns, from its written steps' pair and
    its oracle pair: each part the written part where it lies within 2 units in the last
    place of the oracle, the guarded part where it is off by more than 8 units (the library
    chooses at 4 units against its guarded form); Ambiguous between. A function composed of
    library functions takes these values as its inner results. Within raw_steps() the
    written pair is taken as it is (the inner function's raw written steps)."""
    if _RAW[0]:
        return tuple(written)
    parts = []
    for w, e in zip(written, exact):
        d = ulps(float(w), e, B.bits)
        if d <= 2:
            parts.append(B.S(float(w)))
        elif d > 8:
            parts.append(B.S(_guarded_part(e, B.bits)))
        else:
            raise Ambiguous("part between written and guarded")
    return tuple(parts)


def part_row_kind(written, exact, bits=53, rounded_ok=False):
    """(kind, re, im) of a point as row_kind, each part chosen by itself: kind 0 both parts
    written, 1 both the oracle, 2 Re written and Im the oracle, 3 Re the oracle and Im
    written. A part within 2 units of the oracle is written, one off by more than 8 units is
    the oracle's; points with a part between are not kept. Rows with one written part are
    kept only where that part is not the correctly rounded value (so that a choice for the
    whole value, which gives the oracle there, fails)."""
    (wr, wi), (ore, oim) = written, exact
    wr, wi = float(wr), float(wi)
    dr, di = ulps(wr, ore, bits), ulps(wi, oim, bits)
    if (2 < dr <= 8) or (2 < di <= 8):
        return None
    if dr <= 2 and di <= 2:
        return row_kind(written, exact, bits, rounded_ok)
    if dr > 8 and di > 8:
        return 1, float(ore), float(oim)
    if dr <= 2:
        return (2, wr, float(oim)) if wr != correctly_rounded(ore, bits) else None
    return (3, float(ore), wi) if wi != correctly_rounded(oim, bits) else None


_RAW = [False]


def raw_steps(f, *args):
    """f(*args) with every library() value replaced by its raw written steps: the composition
    of the inner functions' written steps, which a composed function formed before it took
    the library's inner functions."""
    _RAW[0] = True
    try:
        return f(*args)
    finally:
        _RAW[0] = False


def whole_choice(written, exact, bits=53):
    """The value of a choice for the whole value: the written pair where both parts lie within
    2 units of the oracle, the oracle correctly rounded where a part is off by more than 8;
    None between."""
    d = [ulps(float(w), e, bits) for w, e in zip(written, exact)]
    if all(v <= 2 for v in d):
        return tuple(float(w) for w in written)
    if any(v > 8 for v in d) and all(v <= 2 or v > 8 for v in d):
        return tuple(correctly_rounded(e, bits) for e in exact)
    return None


def composed_differs(kept_row, raw, exact, bits=53):
    """Whether a row (kind, re, im) of part_row_kind expects another value, in a part that it
    expects exactly, than the whole choice over the raw written steps raw gives."""
    if kept_row is None or kept_row[0] == 1:
        return False
    old = whole_choice(raw, exact, bits)
    if old is None:
        return False
    kind, re, im = kept_row
    exact_re, exact_im = kind in (0, 2), kind in (0, 3)
    return (exact_re and old[0] != re) or (exact_im and old[1] != im)


def keep_row(rows, kept, written, old, build, name, x, y, w, exact):
    """Appends the row of (x, y) to rows where it is one to keep: up to 3 rows per function and
    build that the former code (old) does not give, up to 4 whose expected samples the former
    whole-value choice over raw inner steps does not give, and up to 8 of each kind."""
    ore, oim = exact
    try:
        differs = kept["old"] < 3 and old_differs(build, written(old, name, x, y), w)
    except Ambiguous:
        differs = False
    full = part_row_kind(w, (ore, oim), build.bits, rounded_ok=True)
    if full is None:
        return
    # Rows whose expected samples the former choice (for the whole value, over the
    # inner functions' raw written steps) does not give.
    restored = False
    if kept["restored"] < 4:
        try:
            raw = raw_steps(written, build, name, x, y)
            restored = composed_differs(full, raw, (ore, oim), build.bits)
        except Ambiguous:
            pass
    kept_row = full if (restored or differs) else part_row_kind(w, (ore, oim), build.bits)
    if kept_row is None:
        return
    kind, re, im = kept_row
    if restored:
        kept["restored"] += 1
    elif kind == 0 and differs:
        kept["old"] += 1
    elif kept[kind] >= 8:
        return
    else:
        kept[kind] += 1
    rows.append("    {\"%s\", '%s', %d, %r, %r, %r, %r}," % (name, build.name, kind, x, y, re, im))

#!/usr/bin/python3
"""Random range texts, selections and indexed assignments with the values the rules give.

Draws index ranges (start:stop, start:step:stop, a lone ":") whose numbers lie at and
beyond the ends of the object, with negative steps, empty ranges, steps that do not land
on the stop, halves, fractions, huge numbers, NaN and infinities; single elements, whole
rows and columns and blocks of matrices; real and complex vectors and matrices; writes of
scalars, vectors, ranges and matrices of matching and mismatching sizes, and sources that
are selections of the destination itself. Each row is evaluated with a transcription of
the rules in Python (exact integers for the positions, numpy.float32 for the single
build), giving the value or the exact message and class of the error.

The rules transcribed:
- ":" collects the numbers of its operands (a double itself, a range all of its numbers);
  more than three, or an operand of another kind, are errors.
- An index range is promoted: its numbers (held as samples, floats in the single build)
  rounded half to even into 32-bit integers (NaN, infinities and values beyond the type
  give the lowest integer); a negative start, or a negative stop other than -1, is an error.
- start:stop against a length n: 0:-1 is 0 .. n-1, a stop below the start is empty.
  start:step:stop: count = (|stop - start| + |step|) div |step|; step 0 divides by zero.
  A selection takes the ascending positions from the lower end for steps 1 and up (and
  reversed for -1); steps below -1 walk from the start by the step. An assignment of a
  vector walks from the start by the signed step; a scalar fill of a vector takes the
  positions a selection reads, of a matrix walks from the start.
- Every position is checked before anything is read or written. A position outside
  gives the object's index message with the offending position (the lowest when below
  zero, else the highest), or the range message with the lowest position and the count
  of positions.
- A range as data expands: start:stop to Round(|stop - start| + 1) values by +-1;
  start:step:stop to Round((|stop - start| + s) / s) values (s = |step|), less one when
  the last lies beyond the stop by more than rounding; non-finite counts and counts
  beyond the 32-bit range are errors.

    /usr/bin/python3 tools/expression/builtins/ranges_sweep.py --table
        writes the committed table tests/data/expression/builtins/ranges_sweep.txt
    /usr/bin/python3 tools/expression/builtins/ranges_sweep.py --seed N --count N --out FILE
        a larger sweep; run it with
        WAVEMIRE_RANGES_TABLE=FILE build/tests/test_expression_builtins_d --gtest_filter='RangesSweep*'

Line format (tab separated):  text  kind  field3  field4
kind "r" real scalar, "c" complex scalar, "v" real vector, "w" complex vector, "m" real
matrix, "n" complex matrix: field3 the values in row order (complex ones "re,im"), field4
the shape "<rows>x<cols>" of a matrix. Kind "e" an error: field3 its class (R the parse
error, K the numeric library's exception, G its range error, Z division by zero), field4
the exact message; the test also checks that a refused assignment wrote nothing. A kind
followed by "d" or "s" holds in the double or single build only.

Variables the reader defines (the capitals below): v (real 6), z (complex 4), e0 (empty),
u (real 3), q (complex 2), mk (a mask of 6), rm (a mask of m's rows), lm (a mask of m's
elements), m (real 3x4), n (complex 2x3), p (real 2x2), r (1x3), k (3x1), mm (a pattern
of m), c (complex scalar).
"""

import argparse
import os
import random
import sys

import warnings

import numpy

warnings.simplefilter("ignore", RuntimeWarning)  # float32 of huge numbers is INF, as in the build

INT_MIN = -2 ** 31
INT_MAX = 2 ** 31 - 1
NAN = float("nan")
INF = float("inf")
INT64_MIN = -2 ** 63


class CVec(list):
    """The values of a complex vector (complex also when empty)."""


class Mat:
    def __init__(self, rows, cols, vals, cplx=False):
        self.rows, self.cols = rows, cols
        self.vals = CVec(complex(e) for e in vals) if cplx or is_cplx(list(vals)) else list(vals)

    def copy(self):
        return Mat(self.rows, self.cols, self.vals, is_cplx(self))



class Err(Exception):
    def __init__(self, message, cls):
        super().__init__(message)
        self.message, self.cls = message, cls


class Skip(Exception):
    pass


def rix(message):
    return Err(message, "R")


def korvane(message):
    return Err(message, "K")


def range_error(message):
    return Err(message, "G")


DIV_ZERO = ("Division by zero", "Z")

SINGLE = [False]


def sample(x):
    """A number as the range holds it: a float in the single build."""
    return float(numpy.float32(x)) if SINGLE[0] else x


def kind_name(x):
    if isinstance(x, Mat):
        return "matrix"
    if isinstance(x, list):
        return "vector"
    if isinstance(x, Range):
        return "vector"  # an unexpanded range is a vector until it is promoted
    return "complex" if isinstance(x, complex) else "double"


def is_cplx(x):
    if isinstance(x, Mat):
        x = x.vals
    if isinstance(x, list):
        return isinstance(x, CVec) or any(isinstance(e, complex) for e in x)
    return isinstance(x, complex)


V = [10.0 + k for k in range(6)]
Z = CVec(complex(1 + k, 0.5 - k) for k in range(4))
E0 = []
U = [-1.0, -2.0, -3.0]
Q = CVec([complex(1, 1), complex(2, -2)])
MK = [1.0, 0.0, 0.4, -0.6, 2.0, 0.0]  # rounded: 1 0 0 -1 2 0
RM = [1.0, 0.5, 1.5]  # a mask of m's rows: 1 0 2
LM = [1.0, 0.0, -1.0, 0.5, 1.5, -0.5, NAN, 0.51, 0.0, 0.0, 3.0, 0.0]  # one entry per element of m
M = Mat(3, 4, [100.0 + k for k in range(12)])
N = Mat(2, 3, [complex(k, 10 + k) for k in range(6)])
P = Mat(2, 2, [-1.0, -2.0, -3.0, -4.0])
R = Mat(1, 3, [7.0, 8.0, 9.0])
K = Mat(3, 1, [4.0, 5.0, 6.0])
MM = Mat(3, 4, [1.0, 0.0, 0.0, 2.0, 0.0, 0.5, 1.5, 0.0, -1.0, 0.0, 0.0, 1.0])  # a pattern of m
CS = complex(0.5, -1.5)

VARS = {"v": V, "z": Z, "e0": E0, "u": U, "q": Q, "mk": MK, "rm": RM, "lm": LM, "m": M, "n": N, "p": P, "r": R,
        "k": K, "mm": MM, "c": CS}


# ===== Numbers to integers ==================================================================

def round_even(x):
    """Round half to even of a finite float, exactly."""
    return int(numpy.rint(numpy.float64(x)))


def mask_int(x):
    """A mask entry as an integer: rounded, NaN and infinities the lowest 64-bit one."""
    x = sample(x.real if isinstance(x, complex) else x)
    if x != x or x in (INF, -INF):
        return INT64_MIN
    return round_even(x)


def indefinite32(x):
    if x != x or x in (INF, -INF):
        return INT_MIN
    r = round_even(x)
    return r if INT_MIN <= r <= INT_MAX else INT_MIN


# ===== Ranges ===============================================================================

class Range:
    """An unexpanded range: the numbers of its operands (2 or 3)."""

    def __init__(self, numbers):
        self.numbers = list(numbers)


def promote(rng):
    ints = [indefinite32(sample(x)) for x in rng.numbers]
    if ints[0] < 0:
        raise korvane("colon: start index must be >= 0")
    if len(ints) >= 2 and ints[-1] < 0 and ints[-1] != -1:
        raise korvane("colon: final index must be >= 0")
    return ints


class Pos:
    """Positions first, first + step, ... (count of them); count may be huge."""

    def __init__(self, first, step, count):
        self.first, self.step, self.count = first, step, count

    def last(self):
        return self.first + (self.count - 1) * self.step

    def lowest(self):
        return min(self.first, self.last())

    def highest(self):
        return max(self.first, self.last())

    def inside(self, n):
        return self.count == 0 or (self.lowest() >= 0 and self.highest() < n)

    def offender(self):
        return self.lowest() if self.lowest() < 0 else self.highest()

    def list(self):
        assert self.count < 10 ** 6
        return [self.first + k * self.step for k in range(self.count)]


def resolve2(start, stop, n):
    if start == 0 and stop == -1:
        stop = n - 1
    elif stop < start:
        stop = start - 1
    return Pos(start, 1, max(stop - start + 1, 0))


def step_count(start, step, stop):
    if step == 0:
        raise Err(*DIV_ZERO)
    s = abs(step)
    lo, hi = min(start, stop), max(start, stop)
    return lo, s, (hi - lo + s) // s


def select_positions(ints, n):
    if len(ints) == 2:
        return resolve2(ints[0], ints[1], n)
    start, step, stop = ints
    lo, s, count = step_count(start, step, stop)
    if step < -1:
        return Pos(start, step, count)
    if step == -1:
        return Pos(lo + (count - 1) * s, -1, count)
    return Pos(lo, s, count)


def walk_positions(ints):
    start, step, stop = ints
    return Pos(start, step, step_count(start, step, stop)[2])


def range_of(ints):
    if len(ints) not in (2, 3):
        raise korvane("Invalid range parameter length!")
    return ints


# ===== A range as data ======================================================================

def expand(rng):
    v = [sample(x) for x in rng.numbers]
    f = numpy.float32 if SINGLE[0] else numpy.float64

    def count_of(c):
        if c != c or c in (INF, -INF):
            raise rix("colon: range bounds must be finite numbers")
        if c > INT_MAX:
            raise rix("colon: range holds too many values")
        return round_even(c)

    if len(v) == 2:
        count = count_of(abs(v[1] - v[0]) + 1)  # in double in both builds
        step, offset = (-1.0 if v[0] > v[1] else 1.0), v[0]
    elif len(v) == 3:
        s = abs(f(v[1]))
        if s == 0:
            raise Err(*DIV_ZERO)
        with numpy.errstate(all="ignore"):
            span = abs(f(v[2]) - f(v[0]))
            count = count_of(float((numpy.float64(span) + numpy.float64(s)) / numpy.float64(s)))
            if span + s * f(2.220446049250313e-16) < s * f(count - 1):
                count -= 1
        offset, step = v[0], v[1]
    else:
        count, offset, step = 0, 0.0, 1.0
    if count > 100000:
        raise Skip()  # a long vector: the sizes are another sweep's
    return [float(f(offset + k * step)) for k in range(count)]


def data(x):
    """A value read as data: a range expands."""
    return expand(x) if isinstance(x, Range) else x


# ===== The index texts ======================================================================

# Numbers of a range, with their texts: small ones around the ends, halves and other
# fractions, negative ones, huge ones, NaN and infinities.
def draw_number(rng, n):
    r = rng.random()
    if r < 0.74:
        x = rng.randrange(0, n + 3)
        return str(x), float(x)
    if r < 0.85:
        x = rng.randrange(0, n + 2) + rng.choice([0.5, 0.49, 0.51, -0.5, 0.25])
        if x < 0:
            return "-%r" % -x, x
        return repr(x), x
    if r < 0.91:
        x = rng.choice([-1, -1, -2, -0.4, -0.5, -1.5, -0.6])
        return "-%r" % -x if x != int(x) else "-%d" % -x, float(x)
    if r < 0.96:
        t = rng.choice(["1e20", "2147483647", "2147483648", "2147483647.5", "2147483646.5", "4294967296",
                        "16777217", "-2147483648", "-2147483649", "1e300", "65536"])
        return t, float(t)
    t = rng.choice(["nan", "inf", "-inf"])
    return t, float(t)


def draw_step(rng):
    r = rng.random()
    if r < 0.8:
        x = rng.choice([1, 1, 2, 3, 4, 5, -1, -1, -2, -3, -4, 7])
        return ("%d" % x) if x > 0 else "-%d" % -x, float(x)
    if r < 0.92:
        x = rng.choice([0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.4, 0.6, -0.6, 0])
        return ("-%r" % -x if x < 0 else repr(x)), float(x)
    t = rng.choice(["1e9", "2147483647", "2147483648", "-2147483648", "nan", "inf", "-inf", "-1e20", "65537"])
    return t, float(t)


def draw_index(rng, n, steps=0.4):
    """(text, value) of an index: a scalar, a two- or three-number range, a lone ":"
    (three numbers with the chance steps)."""
    r = rng.random()
    if r < 0.2:
        t, x = draw_number(rng, n)
        return t, x
    if r < 0.28:
        return rng.choice([(":", Range([0, -1])), ("0:-1", Range([0.0, -1.0]))])
    if r < 1 - steps:
        ta, a = draw_number(rng, n)
        tb, b = draw_number(rng, n)
        if rng.random() < 0.2:
            tb, b = ta, a  # a single position
        return "%s:%s" % (ta, tb), Range([a, b])
    ta, a = draw_number(rng, n)
    tb, b = draw_number(rng, n)
    ts, s = draw_step(rng)
    return "%s:%s:%s" % (ta, ts, tb), Range([a, s, b])


# ===== select ===============================================================================

def unsupported(name, args):
    """The unsupported-kinds error; a range among the indexes is promoted by then."""
    kinds = [kind_name(a) for a in args]
    for k in range(1, len(args) - (name == "assign")):
        if isinstance(args[k], Range):
            kinds[k] = "range"
    if len(args) == 2:
        return rix("Unsupported value types: %s ( %s , %s)" % (name, kinds[0], kinds[1]))
    return rix("Unsupported value types: %s ( %s )" % (name, ", ".join(kinds)))


def index_kind(index):
    """The promoted index: an int list for a range, a float for a scalar."""
    if isinstance(index, Range):
        return range_of(promote(index))
    return index


def select1(x, index):
    idx = index_kind(index)
    if isinstance(x, list):
        n = len(x)
        if isinstance(idx, float):
            i = indefinite32(sample(idx))
            if not 0 <= i < n:
                raise rix("Vector index out of range: 0 <= %d < %d" % (i, n))
            return x[i]
        if isinstance(idx, list) and not isinstance(index, list):
            p = select_positions(idx, n)
            if not p.inside(n):
                raise rix("Vector index out of range: 0 <= %d < %d" % (p.offender(), n))
            return like(x, [x[k] for k in p.list()])
        if isinstance(idx, list) and len(idx) == len(x):  # a mask of x's length
            return like(x, [e for e, m in zip(x, idx) if mask_int(m) != 0])
    if isinstance(x, Mat):
        n = len(x.vals)
        if isinstance(idx, float):
            i = indefinite32(sample(idx))
            if not 0 <= i < n:
                raise rix("Matrix index out of range: 0 <= %d < %d" % (i, n))
            return x.vals[i]
        if isinstance(idx, list) and not isinstance(index, list):
            p = select_positions(idx, n)
            if not p.inside(n):
                raise rix("Matrix index out of range: 0 <= %d < %d" % (p.offender(), n))
            return like(x.vals, [x.vals[k] for k in p.list()])
        if isinstance(index, list):  # the rows whose entry is positive
            if len(index) != x.rows:
                raise korvane("Selection mask and matrix size must match!")
            rows = [r for r in range(x.rows) if mask_int(index[r]) > 0]
            return Mat(len(rows), x.cols, [x.vals[r * x.cols + c] for r in rows for c in range(x.cols)], is_cplx(x))
        if isinstance(index, Mat):  # the elements whose entry is not zero
            if len(index.vals) != n:
                raise korvane("Selection mask and matrix size must match!")
            return like(x.vals, [e for e, k in zip(x.vals, index.vals) if mask_int(k) != 0])
    raise unsupported("select", [x, index])


def piece_positions(idx, extent, name, count_name):
    p = select_positions(idx, extent)
    if p.count > 0 and p.lowest() < 0:
        raise range_error("%s index is less than zero:  %d < 0" % (name, p.offender()))
    if not p.inside(extent):
        raise range_error("Index range exceeds %s count %d + %d > %d" % (count_name, p.lowest(), p.count, extent))
    return p.list()


def select2(m, rows, cols):
    ri, ci = index_kind(rows), index_kind(cols)
    if not isinstance(m, Mat) or not all(isinstance(i, (float, Range)) for i in (rows, cols)):
        raise unsupported("select", [m, rows, cols])
    if isinstance(ri, float) and isinstance(ci, float):
        r, c = indefinite32(sample(ri)), indefinite32(sample(ci))
        if not (0 <= r < m.rows and 0 <= c < m.cols):
            raise range_error("Matrix element (%d,%d) out of range [0..%d][0..%d]" % (r, c, m.rows - 1, m.cols - 1))
        return m.vals[r * m.cols + c]
    if isinstance(ri, float) or isinstance(ci, float):
        # a row piece (1 x n from row k) or a column piece (n x 1 from column k)
        along_row = isinstance(ri, float)
        fixed, count, extent = ("Row", "row", m.rows) if along_row else ("Column", "column", m.cols)
        k = indefinite32(sample(ri if along_row else ci))
        if k > extent - 1:
            raise range_error("%s index exceeds %s count %d > %d" % (fixed, count, k, extent))
        if k < 0:
            raise range_error("%s index is less than zero:  %d < 0" % (fixed, k))
        if along_row:
            cs = piece_positions(ci, m.cols, "Column", "column")
            return Mat(1, len(cs), [m.vals[k * m.cols + c] for c in cs], is_cplx(m))
        rs = piece_positions(ri, m.rows, "Row", "row")
        return Mat(len(rs), 1, [m.vals[r * m.cols + k] for r in rs], is_cplx(m))
    if len(ri) != 2 or len(ci) != 2:
        raise korvane("colon: range x:y:z not supported on matrices")
    pr, pc = resolve2(ri[0], ri[1], m.rows), resolve2(ci[0], ci[1], m.cols)
    if not pr.inside(m.rows):
        raise range_error("Index range exceeds row count %d + %d > %d" % (pr.first, pr.count, m.rows))
    if not pc.inside(m.cols):
        raise range_error("Index range exceeds column count %d + %d > %d" % (pc.first, pc.count, m.cols))
    rs, cs = pr.list(), pc.list()
    return Mat(len(rs), len(cs), [m.vals[r * m.cols + c] for r in rs for c in cs], is_cplx(m))


# ===== assign ===============================================================================

def like(x, vals):
    """vals, complex when x is."""
    return CVec(complex(e) for e in vals) if is_cplx(x) else list(vals)


def widen(vals, value):
    """The destination's values, complex when value (or they) are."""
    if is_cplx(value) or is_cplx(vals):
        return CVec(complex(e) for e in vals)
    return list(vals)


def write(vals, k, x):
    vals[k] = complex(x) if isinstance(vals, CVec) else x


def assign_masked(m, mask, src, pattern=False):
    """m where the mask is positive := a scalar or src's element there: a vector mask's
    entries rounded first, a pattern's values as they are."""
    vals = widen(m.vals, src if isinstance(src, complex) else (src.vals if isinstance(src, Mat) else src))
    values = src.vals if isinstance(src, Mat) else src
    for k in range(len(vals)):
        if (sample(mask[k]) > 0) if pattern else (mask_int(mask[k]) > 0):
            write(vals, k, values[k] if isinstance(values, list) else values)
    return Mat(m.rows, m.cols, vals, is_cplx(vals))


def assign1(dst, index, src):
    if isinstance(dst, Mat) and isinstance(index, list):
        if isinstance(src, Mat):
            raise korvane("assign: Cant assign matrix to matrix range!")
        if len(index) != len(dst.vals):
            raise korvane("assign: (length(range) <> length(dst))")
        if isinstance(src, (list, Range)):
            src = data(src)
            if len(src) != len(dst.vals):
                raise korvane("assign: (length(range) <> length(src))")
            if is_cplx(src) != is_cplx(dst):
                raise korvane("assign: (iscomplex(src) <> iscomplex(dst))")
        return assign_masked(dst, index, src)
    if isinstance(dst, Mat) and isinstance(index, Mat):
        if isinstance(src, (list, Range)):
            raise korvane("assign: Cant assign vector to matrix pattern!")
        if index.rows != dst.rows:
            raise korvane("assign: (rows(range) <> rows(dst))")
        if index.cols != dst.cols:
            raise korvane("assign: (cols(range) <> cols(dst))")
        if is_cplx(index):
            raise korvane("assign: iscomplex(range) is true!")
        if isinstance(src, Mat):
            if is_cplx(src) and not is_cplx(dst):
                raise korvane("assign: iscomplex(source) <> iscomplex(destination)")
            # Each position takes the source's element at its row and column: a larger
            # source gives its upper left block, a smaller one is refused.
            if src.rows < dst.rows or src.cols < dst.cols:
                raise korvane("assign: (length(range) <> length(src))")
            src = Mat(dst.rows, dst.cols, [src.vals[r * src.cols + c] for r in range(dst.rows) for c in range(dst.cols)],
                      is_cplx(src))
        return assign_masked(dst, index.vals, src, pattern=True)
    idx = index_kind(index)
    args = [dst, index, src]
    if not isinstance(src, (float, complex, list, Range, Mat)):
        raise unsupported("assign", args)
    scalar_index = isinstance(idx, float)
    if not isinstance(dst, (list, Mat)) or not (scalar_index or isinstance(index, Range)):
        raise unsupported("assign", args)
    if scalar_index and not isinstance(src, (float, complex)) or isinstance(src, Mat):
        raise unsupported("assign", args)
    is_vec = isinstance(dst, list)
    vals = dst if is_vec else dst.vals
    n = len(vals)
    what = "vector" if is_vec else "matrix"
    if isinstance(idx, float):
        i = indefinite32(sample(idx))
        if not 0 <= i < n:
            raise rix("%s index out of range: 0 <= %d < %d" % ("Vector" if is_vec else "Matrix", i, n))
        out = widen(vals, src)
        write(out, i, src)
    else:
        def check(p):
            if not p.inside(n):
                raise rix("Destination %s range exceeded: %d + %d > %d" % (what, p.lowest(), p.count, n))

        if isinstance(src, (float, complex)):
            if len(idx) == 2:
                p = resolve2(idx[0], idx[1], n)
            else:
                p = select_positions(idx, n) if is_vec else walk_positions(idx)
            check(p)
            out = widen(vals, src)
            for k in p.list():
                write(out, k, src)
        elif isinstance(src, (list, Range)):
            s = data(src)
            if len(idx) == 2:
                p = resolve2(idx[0], idx[1], len(s))
                if p.count != len(s):
                    raise korvane("assign: length(range) <> length(src))")
                check(p)
            else:
                # The source's elements go to the range's positions from its start, as many
                # as it holds; a source longer than the range is refused.
                p = walk_positions(idx)
                check(p)
                if len(s) > p.count:
                    raise korvane("assign: length(range) <> length(src))")
            out = widen(vals, s)
            for k, e in zip(p.list(), s):
                write(out, k, e)
        else:
            raise unsupported("assign", [dst, index, src])
    return out if is_vec else Mat(dst.rows, dst.cols, out, is_cplx(out))


def assign2(m, rows, cols, src):
    ri, ci = index_kind(rows), index_kind(cols)
    if not isinstance(m, Mat) or not all(isinstance(i, (float, Range)) for i in (rows, cols)):
        raise unsupported("assign", [m, rows, cols, src])
    out = m.copy()

    def row_check(r):
        if not 0 <= r <= m.rows - 1:
            raise range_error("Matrix row %d out of range [0..%d]" % (r, m.rows - 1))

    def col_check(c):
        if not 0 <= c <= m.cols - 1:
            raise range_error("Matrix column %d out of range [0..%d]" % (c, m.cols - 1))

    def put(positions, values, src):
        """out at positions := values; a complex source makes out complex (also when
        nothing is written)."""
        vals = widen(out.vals, src if isinstance(src, complex) else (src.vals if isinstance(src, Mat) else src))
        for k, x in zip(positions, values):
            write(vals, k, x)
        out.vals = vals

    if isinstance(ri, float) and isinstance(ci, float):
        r, c = indefinite32(sample(ri)), indefinite32(sample(ci))
        if not (0 <= r < m.rows and 0 <= c < m.cols):
            raise range_error("Matrix element (%d,%d) out of range [0..%d][0..%d]" % (r, c, m.rows - 1, m.cols - 1))
        if not isinstance(src, (float, complex)):
            raise korvane("assign: type not support")
        put([r * m.cols + c], [src], src)
        return out
    if isinstance(ri, float) or isinstance(ci, float):
        along_row = isinstance(ri, float)
        k = indefinite32(sample(ri if along_row else ci))
        (row_check if along_row else col_check)(k)
        idx = ci if along_row else ri
        if len(idx) != 2:
            raise korvane("assign: matrix range x:y:z not supported")
        extent = m.cols if along_row else m.rows
        p = resolve2(idx[0], idx[1], extent)
        if not p.inside(extent):
            raise rix("Destination matrix %s range exceeded: %d + %d > %d"
                      % ("column" if along_row else "row", p.first, p.count, extent))
        at = [k * m.cols + c for c in p.list()] if along_row else [r * m.cols + k for r in p.list()]
        if isinstance(src, (float, complex)):
            put(at, [src] * len(at), src)
        elif isinstance(src, (list, Range)):
            s = data(src)
            if len(s) != p.count:
                raise korvane("assign: matrix dimensions do not match!")
            put(at, s, s)
        elif isinstance(src, Mat):
            fits = (src.rows == 1 and src.cols == p.count) if along_row else (src.cols == 1 and src.rows == p.count)
            if not fits:
                raise korvane("assign: matrix dimensions must match")
            put(at, src.vals, src)
        else:
            raise korvane("assign: type not support")
        return out
    if len(ri) != 2 or len(ci) != 2:
        raise korvane("assign: matrix range x:y:z not supported")
    pr, pc = resolve2(ri[0], ri[1], m.rows), resolve2(ci[0], ci[1], m.cols)
    if pr.count > 0:
        row_check(pr.last())
    if pc.count > 0:
        col_check(pc.last())
    rs, cs = pr.list(), pc.list()
    block = [r * m.cols + c for r in rs for c in cs]
    if isinstance(src, (float, complex)):
        put(block, [src] * len(block), src)
    elif isinstance(src, (list, Range)):
        s = data(src)
        if len(cs) == 1 and len(rs) == len(s) or len(rs) == 1 and len(cs) == len(s):
            put(block, s, s)
        else:
            raise korvane("assign: matrix dimensions must match")
    elif isinstance(src, Mat):
        if src.rows != len(rs) or src.cols != len(cs):
            raise korvane("assign: matrix dimensions do not match!")
        put(block, src.vals, src)
    else:
        raise korvane("assign: type not support")
    return out


# ===== Drawing rows =========================================================================

def source(rng, dst, length_hint, element):
    """(text, value) of an assignment source: scalars, vectors and ranges of about the
    length written (and of other lengths), matrices, selections of the destination;
    mostly a scalar for an element."""
    r = rng.random() * (0.4 if element and rng.random() < 0.8 else 1)
    if r < 0.25:
        return rng.choice([("-7", -7.0), ("0.25", 0.25), ("3", 3.0), ("1e300", 1e300), ("-0", -0.0)])
    if r < 0.35:
        return "c", CS
    if r < 0.55:
        n = max(0, length_hint + rng.choice([0, 0, 0, -1, 1]))
        a = rng.randrange(0, 5)
        if rng.random() < 0.5:
            return "%d:%d" % (a + n - 1, a) if n else "%d:%d" % (a, a), Range([a + n - 1, a] if n else [a, a])
        st = rng.choice(["0.5", "2", "-1", "0.25"])
        stf = float(st)
        stop = a + (n - 1) * stf
        t = "%r:%s:%r" % (float(a), st, stop) if stop >= 0 else None
        if t is None:
            raise Skip()
        return t, Range([float(a), stf, stop])
    if r < 0.7:
        name = rng.choice(["u", "q", "v", "z", "e0"])
        return name, VARS[name]
    if r < 0.85 and isinstance(dst, list) or r < 0.9 and isinstance(dst, Mat) and dst.rows >= 3:
        if isinstance(dst, Mat):
            # a row or a column of the destination itself
            if rng.random() < 0.5:
                a = rng.randrange(dst.rows)
                return "%s(%d, :)" % (DST_NAME[0], a), select2(dst, float(a), Range([0.0, -1.0]))
            a = rng.randrange(dst.cols)
            return "%s(:, %d)" % (DST_NAME[0], a), select2(dst, Range([0.0, -1.0]), float(a))
        # a selection of the destination itself: read before anything is written
        a = rng.randrange(0, len(dst))
        b = rng.randrange(a, len(dst))
        return "%s(%d:%d)" % (DST_NAME[0], a, b), dst[a:b + 1]
    name = rng.choice(["p", "r", "k", "n", "m"])
    return name, VARS[name]


DST_NAME = [""]


def evaluate(fn):
    try:
        return fn()
    except Err as e:
        return e


def draw_row(rng):
    r = rng.random()
    if r < 0.1:  # a range as data
        ta, a = draw_number(rng, 8)
        tb, b = draw_number(rng, 8)
        if rng.random() < 0.5:
            return "%s:%s" % (ta, tb), lambda: expand(Range([a, b]))
        ts, s = draw_step(rng)
        return "%s:%s:%s" % (ta, ts, tb), lambda: expand(Range([a, s, b]))
    if r < 0.2:  # masks over matrices
        name = rng.choice(["m", "n"])
        x = VARS[name]
        masks = [("rm", RM), ("rm(0:1)", RM[0:2]), ("mm", MM), ("lm", LM), ("p", P), ("mk", MK), ("n", N),
                 ("lm(0:5)", LM[0:6]), ("mm(0:1, 0:2)", select2(MM, Range([0.0, 1.0]), Range([0.0, 2.0])))]
        tm, mask = rng.choice(masks)
        if rng.random() < 0.4:
            return "%s(%s)" % (name, tm), lambda: select1(x, mask)
        if "(" in tm:
            raise Skip()  # a selection inside the index of an assignment is compiled as a call
        ts, src = rng.choice([("3", 3.0), ("-0.5", -0.5), ("c", CS), ("v", V), ("lm", LM), ("0:11", Range([0.0, 11.0])),
                              ("5:-1:0", Range([5.0, -1.0, 0.0])), ("z", Z), ("m", M), ("mm", MM), ("p", P),
                              ("n", N), ("u", U), ("n(:, 0)", select2(N, Range([0.0, -1.0]), 0.0))])
        return "%s(%s) = %s" % (name, tm, ts), lambda: assign1(x, mask, src)
    if r < 0.35:  # select from a vector or a matrix, one index
        name = rng.choice(["v", "z", "e0", "m", "n"])
        x = VARS[name]
        size = len(x) if isinstance(x, list) else len(x.vals)
        ti, i = draw_index(rng, size)
        if rng.random() < 0.15:  # the call the indexing compiles into
            return "select(%s, %s)" % (name, ti), lambda: select1(x, i)
        return "%s(%s)" % (name, ti), lambda: select1(x, i)
    if r < 0.55:  # select from a matrix, rows and columns
        name = rng.choice(["m", "n"])
        x = VARS[name]
        tr, ri = draw_index(rng, x.rows, 0.15)
        tc, ci = draw_index(rng, x.cols, 0.15)
        if rng.random() < 0.15:
            return "select(%s, %s, %s)" % (name, tr, tc), lambda: select2(x, ri, ci)
        return "%s(%s, %s)" % (name, tr, tc), lambda: select2(x, ri, ci)
    if r < 0.8:  # assign through one index
        name = rng.choice(["v", "z", "v", "m", "n"])
        x = VARS[name]
        size = len(x) if isinstance(x, list) else len(x.vals)
        ti, i = draw_index(rng, size)
        hint = 1
        if isinstance(i, Range):
            try:
                ints = promote(i)
                if len(ints) == 2:
                    hint = resolve2(ints[0], ints[1], size).count
                else:
                    hint = step_count(*ints)[2]
            except Err:
                pass
        DST_NAME[0] = name
        ts, s = source(rng, x, min(hint, 12), isinstance(i, float))
        if rng.random() < 0.15:
            return "assign(%s, %s, %s)" % (name, ti, ts), lambda: assign1(x, i, s)
        return "%s(%s) = %s" % (name, ti, ts), lambda: assign1(x, i, s)
    name = rng.choice(["m", "n"])
    x = VARS[name]
    tr, ri = draw_index(rng, x.rows, 0.08)
    tc, ci = draw_index(rng, x.cols, 0.08)
    DST_NAME[0] = name
    ts, s = source(rng, x, rng.choice([1, 2, 3, 4]), isinstance(ri, float) and isinstance(ci, float))
    if rng.random() < 0.15:
        return "assign(%s, %s, %s, %s)" % (name, tr, tc, ts), lambda: assign2(x, ri, ci, s)
    return "%s(%s, %s) = %s" % (name, tr, tc, ts), lambda: assign2(x, ri, ci, s)


# Fixed rows: the points a sweep found wrong, and cases at the edges that random draws
# meet only rarely. Each is (text, function of the model).
def fixed_rows():
    rows = [
        ("1:2:3:4", lambda: (_ for _ in ()).throw(rix("Colon operator can only be paired twice i:j:k"))),
        ("v(c:2)", lambda: (_ for _ in ()).throw(rix("Colon operator: indices must be integer!"))),
        ("v(0:u)", lambda: (_ for _ in ()).throw(rix("Colon operator: indices must be integer!"))),
        ("(0:2):5", lambda: expand(Range([0.0, 2.0, 5.0]))),
        ("v((1:2):5)", lambda: select1(V, Range([1.0, 2.0, 5.0]))),
        ("v(mk)", lambda: select1(V, MK)),
        ("z(mk(0:3))", lambda: select1(Z, MK[0:4])),
        ("v(mk) = 1", lambda: assign1(V, MK, 1.0)),
        ("v(c)", lambda: select1(V, CS)),
        ("m(c)", lambda: select1(M, CS)),
        ("m(c, 0)", lambda: select2(M, CS, 0.0)),
        ("m(0:1, u)", lambda: select2(M, Range([0.0, 1.0]), U)),
        ("v(c) = 1", lambda: assign1(V, CS, 1.0)),
        ("m(c) = 1", lambda: assign1(M, CS, 1.0)),
        ("m(1, c) = 1", lambda: assign2(M, 1.0, CS, 1.0)),
        ("m(u, 0:1) = 1", lambda: assign2(M, U, Range([0.0, 1.0]), 1.0)),
        ("v(0) = u", lambda: assign1(V, 0.0, U)),
        ("m(0, 0) = u", lambda: assign2(M, 0.0, 0.0, U)),
        ("v(0:1, 0) = 1", lambda: assign2(V, Range([0.0, 1.0]), 0.0, 1.0)),
        ("v(0, 0)", lambda: select2(V, 0.0, 0.0)),
        ("v(0:2147483647) = 1", lambda: assign1(V, Range([0.0, 2147483647.0]), 1.0)),
        ("v(0:2147483647)", lambda: select1(V, Range([0.0, 2147483647.0]))),
        ("v(2147483647:2147483647)", lambda: select1(V, Range([2147483647.0, 2147483647.0]))),
        ("v(2147483647:-1:0)", lambda: select1(V, Range([2147483647.0, -1.0, 0.0]))),
        ("v(0:1:2147483647) = 1", lambda: assign1(V, Range([0.0, 1.0, 2147483647.0]), 1.0)),
        ("m(0:2147483647, 0)", lambda: select2(M, Range([0.0, 2147483647.0]), 0.0)),
        ("m(0, 0:2147483647)", lambda: select2(M, 0.0, Range([0.0, 2147483647.0]))),
        ("m(1, 0:2147483647) = 1", lambda: assign2(M, 1.0, Range([0.0, 2147483647.0]), 1.0)),
        ("m(0:2147483647, 1) = 1", lambda: assign2(M, Range([0.0, 2147483647.0]), 1.0, 1.0)),
        ("m(1:2147483647, 0:1)", lambda: select2(M, Range([1.0, 2147483647.0]), Range([0.0, 1.0]))),
        ("m(0:2147483647) = 1", lambda: assign1(M, Range([0.0, 2147483647.0]), 1.0)),
        # 2147483520 is a float: the single build holds it exactly
        ("v(0:2147483520) = 1", lambda: assign1(V, Range([0.0, 2147483520.0]), 1.0)),
        ("m(0, 0:2147483520)", lambda: select2(M, 0.0, Range([0.0, 2147483520.0]))),
        ("m(0:2147483520, 0:1)", lambda: select2(M, Range([0.0, 2147483520.0]), Range([0.0, 1.0]))),
        ("n(0:2147483520, 2) = c", lambda: assign2(N, Range([0.0, 2147483520.0]), 2.0, CS)),
        ("v(0:2147483647:2147483647)", lambda: select1(V, Range([0.0, 2147483647.0, 2147483647.0]))),
        ("v(5:-2147483647:0)", lambda: select1(V, Range([5.0, -2147483647.0, 0.0]))),
        ("v(1:2) = 0:-1:2147483647", lambda: assign1(V, Range([1.0, 2.0]), Range([0.0, -1.0, 2147483647.0]))),
        ("v(0:1) = 0:1e300", lambda: assign1(V, Range([0.0, 1.0]), Range([0.0, 1e300]))),
        ("v(0:1) = 0:nan", lambda: assign1(V, Range([0.0, 1.0]), Range([0.0, NAN]))),
        ("v(1) = 0:2", lambda: assign1(V, 1.0, Range([0.0, 2.0]))),
        ("v(1:3) = v(0:2)", lambda: assign1(V, Range([1.0, 3.0]), V[0:3])),
        ("v(0:2) = v(1:3)", lambda: assign1(V, Range([0.0, 2.0]), V[1:4])),
        ("v(5:-1:3) = v(0:2)", lambda: assign1(V, Range([5.0, -1.0, 3.0]), V[0:3])),
        ("v(4:-2:0) = v(0:2)", lambda: assign1(V, Range([4.0, -2.0, 0.0]), V[0:3])),
        ("v(0:2:4) = v(1:3)", lambda: assign1(V, Range([0.0, 2.0, 4.0]), V[1:4])),
        ("v(:) = v", lambda: assign1(V, Range([0.0, -1.0]), V)),
        ("v(5:-1:0) = v", lambda: assign1(V, Range([5.0, -1.0, 0.0]), V)),
        ("z(3:-1:0) = z", lambda: assign1(Z, Range([3.0, -1.0, 0.0]), Z)),
        ("m(0:2, 0:3) = m", lambda: assign2(M, Range([0.0, 2.0]), Range([0.0, 3.0]), M)),
        ("m(1, 0:2) = m(0, 1:3)", lambda: assign2(M, 1.0, Range([0.0, 2.0]), select2(M, 0.0, Range([1.0, 3.0])))),
        ("m(0:2, 1) = m(0:2, 0)", lambda: assign2(M, Range([0.0, 2.0]), 1.0, select2(M, Range([0.0, 2.0]), 0.0))),
        # a variable given a selection of itself
        ("v = v(1:3)", lambda: select1(V, Range([1.0, 3.0]))),
        ("z = z(1:2)", lambda: select1(Z, Range([1.0, 2.0]))),
        ("v = v(3:-1:1)", lambda: select1(V, Range([3.0, -1.0, 1.0]))),
        ("m = m(1:2, 1:2)", lambda: select2(M, Range([1.0, 2.0]), Range([1.0, 2.0]))),
        ("v(:) = 1", lambda: assign1(V, Range([0.0, -1.0]), 1.0)),
        ("e0(:)", lambda: select1(E0, Range([0.0, -1.0]))),
        ("e0(:) = 1", lambda: assign1(E0, Range([0.0, -1.0]), 1.0)),
        ("e0(0)", lambda: select1(E0, 0.0)),
        ("e0(3:1) = e0", lambda: assign1(E0, Range([3.0, 1.0]), E0)),
        ("v(6:5) = e0", lambda: assign1(V, Range([6.0, 5.0]), E0)),
        ("m(3:2, 0:1)", lambda: select2(M, Range([3.0, 2.0]), Range([0.0, 1.0]))),
        ("m(3:2, 0:1) = 5", lambda: assign2(M, Range([3.0, 2.0]), Range([0.0, 1.0]), 5.0)),
        ("m(1, 4:3)", lambda: select2(M, 1.0, Range([4.0, 3.0]))),
        ("m(5:4, 1)", lambda: select2(M, Range([5.0, 4.0]), 1.0)),
        ("m(1, 4:3) = 2", lambda: assign2(M, 1.0, Range([4.0, 3.0]), 2.0)),
        ("m(0:-1, 0:-1) = c", lambda: assign2(M, Range([0.0, -1.0]), Range([0.0, -1.0]), CS)),
        ("m(1:1, 0:2) = u", lambda: assign2(M, Range([1.0, 1.0]), Range([0.0, 2.0]), U)),
        ("m(0:2, 3:3) = u", lambda: assign2(M, Range([0.0, 2.0]), Range([3.0, 3.0]), U)),
        ("m(0:1, 0:1) = p", lambda: assign2(M, Range([0.0, 1.0]), Range([0.0, 1.0]), P)),
        ("m(0:1, 0:1) = n", lambda: assign2(M, Range([0.0, 1.0]), Range([0.0, 1.0]), N)),
        ("m(2, 1:3) = r", lambda: assign2(M, 2.0, Range([1.0, 3.0]), R)),
        ("m(0:2, 2) = k", lambda: assign2(M, Range([0.0, 2.0]), 2.0, K)),
        ("m(0:2, 2) = r", lambda: assign2(M, Range([0.0, 2.0]), 2.0, R)),
        ("m(1, 0:2:3) = 1", lambda: assign2(M, 1.0, Range([0.0, 2.0, 3.0]), 1.0)),
        ("m(0:1:1, 0:2) = 1", lambda: assign2(M, Range([0.0, 1.0, 1.0]), Range([0.0, 2.0]), 1.0)),
        ("m(0:1:1, 0:2)", lambda: select2(M, Range([0.0, 1.0, 1.0]), Range([0.0, 2.0]))),
        ("m(1, 3:-1:0)", lambda: select2(M, 1.0, Range([3.0, -1.0, 0.0]))),
        ("m(2:-2:0, 3)", lambda: select2(M, Range([2.0, -2.0, 0.0]), 3.0)),
        ("m(1, 0:2:4)", lambda: select2(M, 1.0, Range([0.0, 2.0, 4.0]))),
        ("m(1, 3:-1:-1)", lambda: select2(M, 1.0, Range([3.0, -1.0, -1.0]))),
        ("m(11:-5:0)", lambda: select1(M, Range([11.0, -5.0, 0.0]))),
        ("m(11:-5:0) = u", lambda: assign1(M, Range([11.0, -5.0, 0.0]), U)),
        ("m(11:-5:0) = 1", lambda: assign1(M, Range([11.0, -5.0, 0.0]), 1.0)),
        ("v(5:-2:0) = 1", lambda: assign1(V, Range([5.0, -2.0, 0.0]), 1.0)),
        ("v(0:-2:4) = 1", lambda: assign1(V, Range([0.0, -2.0, 4.0]), 1.0)),
        ("v(0:-2:4)", lambda: select1(V, Range([0.0, -2.0, 4.0]))),
        ("v(0:-1:3)", lambda: select1(V, Range([0.0, -1.0, 3.0]))),
        ("v(0:-1:3) = 1", lambda: assign1(V, Range([0.0, -1.0, 3.0]), 1.0)),
        ("v(0:-1:3) = u(0:1)", lambda: assign1(V, Range([0.0, -1.0, 3.0]), U[0:2])),
        ("v(1:nan:5)", lambda: select1(V, Range([1.0, NAN, 5.0]))),
        ("v(1:0.4:5)", lambda: select1(V, Range([1.0, 0.4, 5.0]))),
        ("v(2.5:3.5)", lambda: select1(V, Range([2.5, 3.5]))),
        ("v(-0.5:1.5)", lambda: select1(V, Range([-0.5, 1.5]))),
        ("v(0:-1.4)", lambda: select1(V, Range([0.0, -1.4]))),
        ("v(0:-1.6)", lambda: select1(V, Range([0.0, -1.6]))),
        ("v(1:-0.6)", lambda: select1(V, Range([1.0, -0.6]))),
        ("v(-2147483648)", lambda: select1(V, -2147483648.0)),
        ("v(2147483647.5)", lambda: select1(V, 2147483647.5)),
        ("v(16777217:1)", lambda: select1(V, Range([16777217.0, 1.0]))),
        ("v(0:16777217)", lambda: select1(V, Range([0.0, 16777217.0]))),
        ("0.5:3", lambda: expand(Range([0.5, 3.0]))),
        ("3:-0.5:1.2", lambda: expand(Range([3.0, -0.5, 1.2]))),
        ("0:0.1:1", lambda: expand(Range([0.0, 0.1, 1.0]))),
        ("1:-1:5", lambda: expand(Range([1.0, -1.0, 5.0]))),
        ("0:inf:5", lambda: expand(Range([0.0, INF, 5.0]))),
        ("0:1e-300:1", lambda: expand(Range([0.0, 1e-300, 1.0]))),
        ("0:5e9", lambda: expand(Range([0.0, 5e9]))),
        ("0:-0:5", lambda: expand(Range([0.0, -0.0, 5.0]))),
    ]
    return rows


# ===== Output ===============================================================================

def fmt(x):
    if isinstance(x, complex):
        return "%r,%r" % (x.real, x.imag)
    return repr(float(x))


def row_of(text, value):
    if isinstance(value, Err):
        return "%s\te\t%s\t%s" % (text, value.cls, value.message)
    if isinstance(value, Mat):
        return "%s\t%s\t%s\t%dx%d" % (text, "n" if is_cplx(value) else "m", " ".join(fmt(e) for e in value.vals),
                                      value.rows, value.cols)
    if isinstance(value, list):
        return "%s\t%s\t%s" % (text, "w" if is_cplx(value) else "v", " ".join(fmt(e) for e in value))
    return "%s\t%s\t%s" % (text, "c" if isinstance(value, complex) else "r", fmt(value))


def single_value(value):
    """A value as the single build holds it."""
    f = lambda x: complex(numpy.float32(x.real), numpy.float32(x.imag)) if isinstance(x, complex) \
        else float(numpy.float32(x))
    if isinstance(value, Mat):
        return Mat(value.rows, value.cols, [f(e) for e in value.vals], is_cplx(value))
    if isinstance(value, list):
        return like(value, [f(e) for e in value])
    if isinstance(value, Err):
        return value
    return f(value)


def rows_in_both(text, fn):
    """The row, or a double-only and a single-only row when the builds differ."""
    SINGLE[0] = False
    d = evaluate(fn)
    SINGLE[0] = True
    try:
        s = evaluate(fn)
    finally:
        SINGLE[0] = False
    # numbers are samples, literals too: the single build holds them as floats
    rd, rs = row_of(text, d), row_of(text, single_value(s))
    near = row_of(text, single_value(d))
    if rd == rs or rs == near and near.count("inf") == rd.count("inf"):
        return [rd]
    fd, fs = rd.split("\t"), rs.split("\t")
    fd[1] += "d"
    fs[1] += "s"
    return ["\t".join(fd), "\t".join(fs)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--out", default="-")
    ap.add_argument("--table", action="store_true",
                    help="the committed table: tests/data/expression/builtins/ranges_sweep.txt")
    args = ap.parse_args()
    if args.table:
        args.seed, args.count = 2026, 500
        args.out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "expression", "builtins", "ranges_sweep.txt")
    rng = random.Random(args.seed)
    rows = []
    for text, fn in fixed_rows():
        rows += rows_in_both(text, fn)
    seen = set()
    made = 0
    while made < args.count:
        try:
            text, fn = draw_row(rng)
            if text in seen:
                continue
            out = rows_in_both(text, fn)
            if "\te" in out[0] and rng.random() > 0.35:
                continue  # errors are cheap to draw; keep a share of them
        except Skip:
            continue
        seen.add(text)
        rows += out
        made += 1
    out = sys.stdout if args.out == "-" else open(args.out, "w")
    out.write("# Generated by tools/expression/builtins/ranges_sweep.py%s; do not edit.\n" % (" --table" if args.table else ""))
    out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

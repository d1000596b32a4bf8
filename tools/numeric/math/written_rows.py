"""What the reference scripts of the complex functions' written steps share: the distance of
a double from an exact value in units in the last place, single-precision arguments, and
the kind of a row.

A row is "written" (kind 0) when both parts of the written steps lie within 2 units in the
last place of the oracle but are not its correctly rounded value (the test expects exactly
those doubles); "guarded" (kind 1) when a part is off by more than 8 units (the test
expects the oracle within a few units); other points are not kept.
"""
import math
import struct

import mpmath as mp


def ulps(a, exact):
    """Distance of the double a from the exact value in units of the last place of the
    exact value's double."""
    if not math.isfinite(a):
        return math.inf
    e = float(exact)
    unit = math.ulp(e) if e != 0 else math.ulp(0.0)
    return float(abs(mp.mpf(a) - exact) / unit)


def single(v):
    """v rounded to a single-precision value, so that both builds take the same argument."""
    return struct.unpack("f", struct.pack("f", v))[0]


def row_kind(written, exact):
    """(kind, re, im) of a point whose written steps give the pair written and whose oracle
    is the pair exact, or None where the point is not kept."""
    (wr, wi), (ore, oim) = written, exact
    dr, di = ulps(wr, ore), ulps(wi, oim)
    if dr <= 2 and di <= 2:
        if wr == float(ore) and wi == float(oim):
            return None
        return 0, wr, wi
    if dr > 8 or di > 8:
        return 1, float(ore), float(oim)
    return None


# The C library's real functions as the written steps call them on doubles: NaN outside
# their domains, -INF for log 0, INF past the range of exp, atan2 of a zero y taken as +0.
def sqrt(v):
    return math.sqrt(v) if v >= 0 else math.nan


def log(v):
    if v != v or v < 0:
        return math.nan
    return math.log(v) if v > 0 else -math.inf


def exp(v):
    try:
        return math.exp(v)
    except OverflowError:
        return math.inf


def atan2(y, x):
    return math.atan2(0.0 if y == 0 else y, x)

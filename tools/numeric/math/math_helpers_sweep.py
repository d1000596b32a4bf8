#!/usr/bin/python3
"""Random sweep of the helpers of numeric/math that the other sweeps leave out: the
Stirling-error, deviance and power-term helpers of the incomplete gamma and beta functions
with their two tails, the complex arithmetic and polar forms, the integer functions, the
rounding to 64-bit integers, the real powers, logarithms to a base, the reduction of angles
and the order of complex numbers.
Writes tests/data/numeric/math/math_helpers_sweep.txt, one case per line:
    <function> <arguments...> <expected...> [<condition>]
  StirlingError n | Deviance x m | LnGammaDifference z h | LnGammaPowerTerm a x |
  LnBetaPowerTerm x y a b | GammaFraction a x              expected  condition
  GammaTails a x | BetaTails x y a b                       lower upper  condition
        double forms (namespace special), the same in both builds; <condition> is
        sum_i |v_i d ln f / d v_i| (by differences at 60 digits), the amount a relative
        change of the arguments moves the result by, for the test's tolerance
  CplxDiv ar ai br bi | CplxMul ar ai br bi | Pythag ar ai br bi | PolarToCart r t |
  CartToPolar x y | RealMinusCplx x zr zi                  expected re, im
  Norm x y | CAbs1 x y                                     expected
        the complex forms on samples: arguments rounded to single precision, "@d" on the
        name where the single build cannot hold them (it skips those rows)
  Gcd a b | Lcm a b | CeilPowerOfTwo n | FloorPowerOfTwo n  expected (exact integers)
  Ceil x | Floor x | TruncAndFrac x                          expected [fraction]
  Rem x y                                                    expected
        exact rational arithmetic (fractions); -9223372036854775808 is the integer
        indefinite of NaN, infinities and values beyond Int64
  Power b e | IntPower x n | LogN b x | FixAngle x           expected
        Power and IntPower on doubles in both builds; LogN and FixAngle on samples ("@d"
        as above); FixAngle's oracle is x - 2πk with the exact π
  Order ar ai br bi | OrderReal ar ai x                      order (-1, 0 or 1), equal (0 or 1)
        A before, level with or after B (or the real x): the exact squared magnitudes (those
        with an infinite part level among themselves and above all others), then the phase
        rising from -π (a zero imaginary part counts as +0); pairs whose squared magnitudes
        differ by less than rounding can tell apart, and infinite pairs in one quadrant, are
        left out. equal: A and B equal as the "or equal" forms take it (the same parts, or
        both with an infinite part)
Oracle: mpmath at 60 digits (the incomplete functions summed as hypergeometric series,
each tail on its own so that it keeps its relative digits), Python's fractions and
integers. INF is written 1e999, NaN +nan. The fixed rows hold the ends of every range and
the points where the library was once wrong: Deviance with x + m or 2x beyond the largest
double, and complex Pythag where the sum of squares leaves the sample range.
    /usr/bin/python3 tools/numeric/math/math_helpers_sweep.py             # the committed table
    /usr/bin/python3 tools/numeric/math/math_helpers_sweep.py N SEED FILE # N random rows per kind
Run from the repository root.
"""
import math
import os
import random
import sys
from fractions import Fraction

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import f32, fmt_any, logu, run_sweep, sgn, to_float  # noqa: E402

mp.mp.dps = 60
M = mp.mpf
LN_SQRT_2PI = mp.log(mp.sqrt(2 * mp.pi))
INDEFINITE = -2 ** 63


# ---- The special helpers -------------------------------------------------------------------

def stirling_error(n):
    if n == 0:
        return M(0)
    if n > 1e4:  # the asymptotic series: ln Gamma itself would need hundreds of digits
        return sum(mp.bernoulli(2 * k) / (2 * k * (2 * k - 1) * n ** (2 * k - 1)) for k in range(1, 10))
    return mp.loggamma(n + 1) - (n + M(0.5)) * mp.log(n) + n - LN_SQRT_2PI


def deviance(x, m):
    return m if x == 0 else x * mp.log(x / m) + m - x


def ln_gamma_difference(z, h):
    with mp.workdps(60 + int(1.2 * math.log10(abs(float(z)) + abs(float(h)) + 1))):
        return +(mp.loggamma(z + h) - mp.loggamma(z))


def ln_gamma_power_term(a, x):
    if x == 0:
        return -mp.inf
    with mp.workdps(60 + int(math.log10(float(a) + float(x) + 1))):
        return +(a * mp.log(x) - x - mp.loggamma(a))


def ln_beta_power_term(x, y, a, b):
    if x == 0 or y == 0:
        return -mp.inf
    with mp.workdps(60 + int(math.log10(float(a) + float(b) + 1))):
        return +(a * mp.log(x) + b * mp.log(y) - mp.loggamma(a) - mp.loggamma(b) + mp.loggamma(a + b))


def gamma_fraction(a, x):
    """e^x x^-a Gamma(a, x) = U(1 - a, 1 - a, x) (the confluent function of the second kind)."""
    return x ** -a * mp.hyperu(1 - a, 1 - a, x, maxterms=10 ** 6)


def gamma_lower(a, x):
    """P(a, x) = x^a e^-x / Gamma(a + 1) 1F1(1; a + 1; x)."""
    return mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * mp.hyp1f1(1, a + 1, x, maxterms=10 ** 7)


def gamma_tails(a, x):
    if x < a + 1:
        p = gamma_lower(a, x)
        return [p, 1 - p]
    # Q(a, x) = x^a e^-x U(1, 1 + a, x) / Gamma(a): its own digits also where it is tiny.
    q = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * mp.hyperu(1, 1 + a, x, maxterms=10 ** 6)
    return [1 - q, q]


def beta_lower(x, y, a, b):
    """I_x(a, b) = x^a y^b / (a B(a, b)) 2F1(a + b, 1; a + 1; x), for x below the mean."""
    return mp.exp(a * mp.log(x) + b * mp.log(y) - mp.log(a) - mp.loggamma(a) - mp.loggamma(b) +
                  mp.loggamma(a + b)) * mp.hyp2f1(a + b, 1, a + 1, x, maxterms=10 ** 7)


def beta_tails(x, y, a, b):
    if x <= a / (a + b):
        p = beta_lower(x, y, a, b)
        return [p, 1 - p]
    q = beta_lower(y, x, b, a)
    return [1 - q, q]


def condition(f, args):
    """sum_i |v_i d ln|f| / d v_i| by central differences."""
    base = f(*args)
    if not mp.isfinite(base) or base == 0:
        return 0.0
    total = M(0)
    d = M(10) ** -25
    for i, v in enumerate(args):
        if v == 0:
            continue
        up = list(args)
        dn = list(args)
        up[i] = v * (1 + d)
        dn[i] = v * (1 - d)
        total += abs((f(*up) - f(*dn)) / (2 * d * base))
    return float(total)


def tails_condition(f, args):
    """The larger condition of the two tails."""
    return max(condition(lambda *v: f(*v)[0], args), condition(lambda *v: f(*v)[1], args))


def unit_pair():
    """x and y = 1 - x, both exact doubles, from either end of (0, 1)."""
    x = logu(-300, math.log10(0.5)) if random.random() < 0.5 else 1 - logu(-16, math.log10(0.5))
    y = 1 - x
    return 1 - y, y


def special_rows(name, args, f, tails=False):
    margs = [M(v) for v in args]
    try:
        value = f(*margs)
        cond = tails_condition(f, margs) if tails else condition(f, margs)
    except (mp.libmp.NoConvergence, ValueError, ZeroDivisionError):
        return []  # no oracle value there: no row
    values = value if tails else [value]
    for i, v in enumerate(values):
        if isinstance(v, mp.mpc):
            if abs(v.imag) > abs(v.real) * M(10) ** -40:
                return []
            values[i] = v.real
    return [" ".join([name] + [fmt_any(v) for v in args] + [fmt_any(to_float(v)) for v in values] +
                     [fmt_any(cond)])]


def draw_special(kind):
    if kind == "StirlingError":
        return [logu(-300, 300) if random.random() < 0.6 else random.uniform(0, 600)]
    if kind == "Deviance":
        m = logu(-300, 300)
        near = random.random() < 0.6
        return [m * (1 + sgn() * logu(-16, -0.05)) if near else logu(-300, 300), m]
    if kind == "LnGammaDifference":
        if random.random() < 0.4:  # small shifts of small arguments, next to or below 10
            z, h = random.uniform(0.001, 12), sgn() * logu(-15, 0.3)
        else:
            z = logu(-3, 300) if random.random() < 0.7 else random.uniform(0.01, 20)
            h = sgn() * (logu(-12, 300) if random.random() < 0.7 else random.uniform(0, 20))
        if z + h <= 0:
            h = -z * random.uniform(0.001, 0.999)
        return [z, h]
    if kind == "LnGammaPowerTerm":
        a = logu(-3, 12)
        x = a * (1 + sgn() * logu(-8, -0.1)) if random.random() < 0.5 else logu(-300, 13)
        return [a, x]
    if kind == "LnBetaPowerTerm":
        a, b = logu(-3, 9), logu(-3, 9)
        if random.random() < 0.5:
            x, y = unit_pair()
        else:  # next to the mode, where the logarithms cancel most
            y = 1 - a / (a + b) * (1 + random.uniform(-0.01, 0.01))
            x = 1 - y
        return [x, y, a, b]
    if kind == "GammaFraction":
        a = sgn() * logu(-3, 3)
        return [a, max(a + 1, 0) + logu(-2, 5)]
    if kind == "GammaTails":
        a = logu(-3, 5)
        x = a * (1 + sgn() * logu(-6, -0.2)) if random.random() < 0.5 else logu(-30, 5.5)
        return [a, x]
    if kind == "BetaTails":
        a, b = logu(-3, 4), logu(-3, 4)
        if random.random() < 0.5:
            x, y = unit_pair()
        else:
            y = 1 - a / (a + b) * (1 + random.uniform(-0.3, 0.3))
            x = 1 - y
        return [x, y, a, b]
    raise KeyError(kind)


SPECIAL = {
    "StirlingError": (stirling_error, False),
    "Deviance": (deviance, False),
    "LnGammaDifference": (ln_gamma_difference, False),
    "LnGammaPowerTerm": (ln_gamma_power_term, False),
    "LnBetaPowerTerm": (ln_beta_power_term, False),
    "GammaFraction": (gamma_fraction, False),
    "GammaTails": (gamma_tails, True),
    "BetaTails": (beta_tails, True),
}

# Points at the ends: zeros, subnormals, the switches between the forms (n = 15, 35, 80, 500
# of the Stirling error, 10 of the power terms, |x - m| = 0.1 (x + m) of the deviance).
SPECIAL_FIXED = [
    ("StirlingError", [0.0]), ("StirlingError", [5e-324]), ("StirlingError", [1e-300]),
    ("StirlingError", [1.0]), ("StirlingError", [15.0]), ("StirlingError", [15.000000000000002]),
    ("StirlingError", [35.0]), ("StirlingError", [35.00000000000001]), ("StirlingError", [80.00000000000001]),
    ("StirlingError", [500.0]), ("StirlingError", [500.00000000000006]), ("StirlingError", [1e308]),
    ("Deviance", [3.0, 3.0]), ("Deviance", [0.0, 2.5]), ("Deviance", [1.1, 0.9]), ("Deviance", [1.0, 5e-324]),
    ("Deviance", [5e-324, 1.0]), ("Deviance", [1e300, 1e-300]), ("Deviance", [1e-300, 1e300]),
    ("Deviance", [1e308, 1.7e308]), ("Deviance", [0.9e308, 0.85e308]), ("Deviance", [1.7e308, 1.6e308]),
    ("Deviance", [1.0000000000000002, 1.0]), ("Deviance", [1.7e308, 5e-324]), ("Deviance", [1e-300, 1.7e308]),
    ("LnGammaDifference", [10.0, 0.0]), ("LnGammaDifference", [9.999999999999998, 1e-10]),
    ("LnGammaDifference", [10.0, -1e-10]), ("LnGammaDifference", [1e300, 1e300]),
    ("LnGammaDifference", [1e-300, 1.0]), ("LnGammaDifference", [1e15, 0.5]),
    ("LnGammaDifference", [1.4616321449683622, 1e-8]), ("LnGammaDifference", [0.5, 0.49]), ("LnGammaDifference", [3.0, -2.9]),
    ("LnGammaDifference", [1e-300, 1e-310]), ("LnGammaDifference", [2.5, 0.5]), ("LnGammaDifference", [0.1, -0.05]),
    ("LnGammaPowerTerm", [10.0, 10.0]), ("LnGammaPowerTerm", [9.999999999999998, 10.0]),
    ("LnGammaPowerTerm", [0.5, 0.0]), ("LnGammaPowerTerm", [1e9, 1e9]), ("LnGammaPowerTerm", [1e-300, 1.0]),
    ("LnGammaPowerTerm", [3.0, 5e-324]), ("LnGammaPowerTerm", [1e6, 1e-300]),
    ("LnBetaPowerTerm", [0.5, 0.5, 10.0, 10.0]), ("LnBetaPowerTerm", [0.0, 1.0, 2.0, 3.0]),
    ("LnBetaPowerTerm", [1.0, 0.0, 2.0, 3.0]), ("LnBetaPowerTerm", [0.25, 0.75, 1e8, 3e8]),
    ("LnBetaPowerTerm", [5e-324, 1.0, 0.5, 0.5]), ("LnBetaPowerTerm", [0.5, 0.5, 9.999999999999998, 10.0]),
    ("GammaFraction", [1.0, 1.0]), ("GammaFraction", [0.5, 2.0]), ("GammaFraction", [-2.5, 0.01]),
    ("GammaFraction", [100.0, 101.0]), ("GammaFraction", [3.0, 1e6]),
    ("GammaTails", [1.0, 1e-300]), ("GammaTails", [0.001, 1e-10]), ("GammaTails", [1e5, 1e5]),
    ("GammaTails", [20.0, 20.0]), ("GammaTails", [1e4, 9e3]), ("GammaTails", [0.03125, 0.5]),
    ("BetaTails", [0.5, 0.5, 1.0, 1.0]), ("BetaTails", [1e-300, 1.0, 0.5, 2.0]),
    ("BetaTails", [0.25, 0.75, 1e4, 3e4]), ("BetaTails", [0.9999999999999999, 1.1102230246251565e-16, 2.0, 0.5]),
]


# ---- The complex arithmetic and polar forms ------------------------------------------------

def mc(re, im):
    return mp.mpc(re, im)


def complex_value(kind, v):
    if kind == "CplxDiv":
        a, b = mc(v[0], v[1]), mc(v[2], v[3])
        if b == 0:  # (..)·k with k = 1/|B|² = INF: 0·INF in both parts
            return mc(mp.nan, mp.nan)
        return a / b
    if kind == "CplxMul":
        return mc(v[0], v[1]) * mc(v[2], v[3])
    if kind == "Pythag":
        a, b = mc(v[0], v[1]), mc(v[2], v[3])
        return mp.sqrt(a * a + b * b)
    if kind == "PolarToCart":
        return mc(v[0] * mp.cos(v[1]), v[0] * mp.sin(v[1]))
    if kind == "CartToPolar":
        return mc(mp.hypot(v[0], v[1]), mp.atan2(v[1], v[0]))
    if kind == "RealMinusCplx":
        return mc(M(v[0]) - v[1], -M(v[2]))
    if kind == "Norm":
        return M(v[0]) ** 2 + M(v[1]) ** 2
    if kind == "CAbs1":
        return abs(M(v[0])) + abs(M(v[1]))
    raise KeyError(kind)


COMPLEX_ARGS = {"CplxDiv": 4, "CplxMul": 4, "Pythag": 4, "PolarToCart": 2, "CartToPolar": 2,
                "RealMinusCplx": 3, "Norm": 2, "CAbs1": 2}


def part():
    """A part over the whole double range: zero, subnormal, tiny, ordinary or huge."""
    r = random.random()
    if r < 0.08:
        return 0.0
    if r < 0.15:
        return sgn() * logu(-323, -308)
    return sgn() * logu(-300, 300) if r < 0.6 else sgn() * logu(-6, 6)


def draw_complex(kind):
    """Half of the rows with arguments single precision holds (read by both builds)."""
    single = random.random() < 0.5
    rounded = (lambda v: [f32(x) for x in v]) if single else (lambda v: v)
    if kind == "PolarToCart":
        r = abs(part_single() if single else part())
        return rounded([r, sgn() * logu(-8, 2) if random.random() < 0.9 else sgn() * logu(2, 20)])
    if kind == "Pythag" and random.random() < 0.4:  # squares out of range, nearly cancelling or not
        big, small = ((20, 38), (-37, -20)) if single else ((160, 300), (-300, -160))
        s = logu(*big) if random.random() < 0.5 else logu(*small)
        a = [s * random.uniform(-1, 1), s * random.uniform(-1, 1)]
        b = [a[1] * (1 + sgn() * logu(-6 if single else -8, -1)), -a[0]] if random.random() < 0.5 else \
            [s * random.uniform(-1, 1), s * random.uniform(-1, 1)]
        return rounded(a + b)
    if single:
        narrow = kind in ("Norm", "CplxMul")  # squares and products of the parts
        return [f32(part_single(18 if narrow else 37)) for _ in range(COMPLEX_ARGS[kind])]
    return [part() for _ in range(COMPLEX_ARGS[kind])]


def part_single(e=37):
    """A part over the normal single-precision range (magnitudes 10^-e .. 10^e), or zero."""
    r = random.random()
    if r < 0.08:
        return 0.0
    return sgn() * logu(-e, e) if r < 0.5 else sgn() * logu(-4, 4)


SINGLE_MIN, SINGLE_MAX = 1.1754943508222875e-38, 3.4028234663852886e+38


def single_holds(values):
    """Arguments single precision holds exactly as normal numbers (or zeros)."""
    return all(v == 0 or (f32(v) == v and SINGLE_MIN <= abs(v) <= SINGLE_MAX) for v in values)


def single_range(v):
    """A result that single precision holds as a normal number (rounded), a zero or INF."""
    return v == 0 or math.isnan(v) or math.isinf(v) or SINGLE_MIN <= abs(v) <= SINGLE_MAX


def complex_row(kind, args):
    value = complex_value(kind, [M(v) for v in args])
    if isinstance(value, mp.mpc):
        expected = [to_float(value.real), to_float(value.imag)]
    else:
        expected = [to_float(value)]
    name = kind if single_holds(args) and all(single_range(e) for e in expected) else kind + "@d"
    return " ".join([name] + [fmt_any(v) for v in args] + [fmt_any(e) for e in expected])


COMPLEX_FIXED = [
    ("CplxDiv", [1.0, 2.0, 3.0, -4.0]), ("CplxDiv", [1e300, 1e300, 1e-300, 1e-300]),
    ("CplxDiv", [1.0, 0.0, 1e-310, 1e-310]), ("CplxDiv", [1e-320, 0.0, 1e-320, 1e-320]),
    ("CplxDiv", [1e308, -1e308, 1e308, 1e308]), ("CplxDiv", [3.0, 5.0, 0.0, 2.0]),
    ("CplxMul", [1e200, 1e200, 1e200, -1e200]), ("CplxMul", [1e-200, 3.0, 1e-200, 2.0]),
    ("Pythag", [1e300, 0.0, 1e300, 0.0]), ("Pythag", [1e-300, 0.0, 1e-300, 0.0]),
    ("Pythag", [3.0, 0.0, 4.0, 0.0]), ("Pythag", [1e200, 1e200, 1e200, -1e200]),
    ("Pythag", [0.0, 1e300, 1e-300, 0.0]), ("Pythag", [1e30, 1e30, 1e30, 1e30]),
    ("Pythag", [1e-25, 0.0, 0.0, 2e-25]), ("Pythag", [2e20, 0.0, 1e20, 0.0]),
    ("Norm", [1e300, 1e300]), ("Norm", [1e-300, 1e-300]), ("Norm", [3e20, 4e20]), ("Norm", [5e-324, 0.0]),
    ("CAbs1", [-1e308, 1e308]), ("CAbs1", [-0.0, 5e-324]),
    ("CartToPolar", [1e308, 1e308]), ("CartToPolar", [-0.0, 1e-320]), ("CartToPolar", [-1.0, 0.0]),
    ("CartToPolar", [3e-30, -4e-30]),
    ("PolarToCart", [1e308, 1e20]), ("PolarToCart", [2.0, 3.141592653589793]), ("PolarToCart", [5e-324, 1.0]),
    ("RealMinusCplx", [1e308, -1e308, 1.0]), ("RealMinusCplx", [1.0, 1.0000000000000002, -0.0]),
]


# ---- The integer functions and the rounding ------------------------------------------------

def clamp_int(v, bits):
    lo, hi = -2 ** (bits - 1), 2 ** (bits - 1) - 1
    return v if lo <= v <= hi else None


def gcd(a, b):
    return math.gcd(a, b)


def lcm_row(a, b):
    """B / Gcd(A, B) * A in double precision, rounded to the nearest Integer (the lowest Integer
    where that leaves the range, None here); 0 when either is 0."""
    if a == 0 or b == 0:
        return 0
    g = math.gcd(a, b)
    q = float(b) / g  # one rounding, then a second one for the product
    v = q * a
    r = round(Fraction(v))
    return clamp_int(r, 32)


def ceil_pow2(n):
    p = 2
    while p < n:
        p *= 2
    return p


def floor_pow2(n):
    p = 1
    while p <= n // 2 if n >= 0 else False:
        p *= 2
    return p


def int_rows(count):
    lines = []
    lo, hi = -2 ** 31, 2 ** 31 - 1
    edge = [0, 1, -1, 2, hi, lo, lo + 1, hi - 1, 2 ** 30, -2 ** 30, 46340, 65536, 65537]

    def draw():
        r = random.random()
        if r < 0.3:
            return random.choice(edge)
        if r < 0.6:
            return random.randint(-1000, 1000)
        return random.randint(lo, hi)

    pairs = [(12, 18), (-12, 18), (5, 0), (0, 5), (0, 0), (lo, 6), (lo, lo + 1), (hi, hi - 1), (4, 6), (-4, 6),
             (65536, 65537), (46340, 46341), (lo, 1)]
    for _ in range(count):
        a, b = draw(), draw()
        common = random.choice([1, 2, 3, 6, 7, 64, 1024, 46337])
        pairs.append((a, b) if random.random() < 0.5 else
                     (max(lo, min(hi, a // common * common)), max(lo, min(hi, b // common * common))))
    for a, b in pairs:
        g = gcd(a, b)
        if g != 2 ** 31:  # Gcd of the lowest integer and 0 or itself: |A| has no Integer
            lines.append(f"Gcd {a} {b} {g}")
        v = lcm_row(a, b)
        lines.append(f"Lcm {a} {b} {v if v is not None else lo}")
    for n in [lo, -1, 0, 1, 2, 3, 4, 5, 1023, 1024, 1025, 2 ** 29 + 1, 2 ** 30 - 1, 2 ** 30] + \
            [random.randint(-100, 2 ** 30) for _ in range(count)]:
        lines.append(f"CeilPowerOfTwo {n} {ceil_pow2(n)}")
    for n in [lo, -1, 0, 1, 2, 3, 1023, 1024, 1025, 2 ** 30 - 1, 2 ** 30, 2 ** 30 + 1, hi] + \
            [random.randint(-100, hi) for _ in range(count)]:
        lines.append(f"FloorPowerOfTwo {n} {floor_pow2(n)}")
    return lines


def int64_of(q):
    return q if -2 ** 63 <= q <= 2 ** 63 - 1 else INDEFINITE


def rounding_rows(count):
    lines = []
    xs = [0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 5e-324, -5e-324, 1e-300, -1e-300, 0.9999999999999999,
          -0.9999999999999999, 4503599627370495.5, -4503599627370495.5, 9007199254740993.0,
          9.223372036854775e18, -9.223372036854775e18, 9.223372036854775807e18, -9.223372036854775808e18,
          -9.223372036854777e18, 1e19, -1e19, 1e300, math.inf, -math.inf, math.nan,
          8388607.5, -8388607.5, 16777217.0, 2147483647.5, -2147483648.5]
    for _ in range(count):
        e = random.uniform(-30, 70)
        xs.append(sgn() * 2.0 ** e * random.random())
        xs.append(f32(sgn() * 2.0 ** random.uniform(-10, 30) * random.random()))
    for x in xs:
        name = "@d" if not (math.isnan(x) or math.isinf(x) or f32(x) == x) else ""
        if math.isnan(x) or math.isinf(x):
            c = fl = t = INDEFINITE
            frac = x  # X - T: NaN stays NaN, an infinity stays itself
        else:
            q = Fraction(x)
            c, fl = int64_of(math.ceil(q)), int64_of(math.floor(q))
            t = int64_of(math.trunc(q))
            frac = float(q - math.trunc(q))
        lines.append(f"Ceil{name} {fmt_any(x)} {c}")
        lines.append(f"Floor{name} {fmt_any(x)} {fl}")
        lines.append(f"TruncAndFrac{name} {fmt_any(x)} {t} {fmt_any(frac)}")
    # X - Y * Trunc(X / Y), the sign of X: exact in rational arithmetic.
    rem_pairs = [(7.0, 3.0), (-7.0, 3.0), (7.0, -3.0), (7.5, 2.0), (1.0, 0.0), (5.0, math.inf),
                 (math.inf, 2.0), (-0.0, 3.0), (1e300, 3.0), (1e300, 1e-300), (5e-324, 1e-320),
                 (-1e-310, 3e-320), (1.7976931348623157e308, 1.0000000000000002), (math.nan, 1.0)]
    for _ in range(count):
        x = sgn() * logu(-320, 308)
        y = sgn() * logu(-320, 308) if random.random() < 0.5 else x / random.uniform(0.5, 1e6)
        if random.random() < 0.5:
            x, y = f32(x), f32(y)
            if math.isinf(x) or math.isinf(y):
                continue
        rem_pairs.append((x, y))
    for x, y in rem_pairs:
        if math.isnan(x) or math.isnan(y) or math.isinf(x) or y == 0:
            r = math.nan
        elif math.isinf(y):
            r = x
        else:
            qx, qy = Fraction(x), Fraction(y)
            r = float(qx - qy * math.trunc(qx / qy))
            if r == 0:
                r = math.copysign(0.0, x)
        d = "" if all(math.isnan(v) or math.isinf(v) or (f32(v) == v and (v == 0 or abs(v) >= 1.1754943508222875e-38))
                      for v in (x, y, r)) else "@d"
        lines.append(f"Rem{d} {fmt_any(x)} {fmt_any(y)} {fmt_any(r)}")
    return lines


# ---- Real powers, logarithms to a base and the reduction of angles -------------------------

def power(b, e):
    """Power: 1 for a zero exponent, the zero-base rules, else e^(Exponent·ln Base) (NaN for a
    negative base, whatever the exponent)."""
    if math.isnan(b) or math.isnan(e):
        return math.nan if e != 0 else 1.0
    if e == 0:
        return 1.0
    if b == 0:
        return math.inf if e < 0 else 0.0
    if b < 0:
        return math.nan
    v = mp.exp(M(e) * mp.log(M(b)))
    return math.nan if mp.isnan(v) else to_float(v)


def fix_angle(x):
    """x - 2πk with k the integer nearest to x/2π (ties to even), as the exact reals give it."""
    if math.isnan(x) or math.isinf(x):
        return math.nan
    with mp.workdps(60 + max(0, int(math.log10(abs(x) + 1)))):
        q = M(x) / (2 * mp.pi)
        k = mp.nint(q)
        return float(M(x) - k * 2 * mp.pi)


def powers_rows(count):
    lines = []
    pw = [(0.0, 0.0), (0.0, -2.0), (0.0, 3.0), (-8.0, 1 / 3), (-2.0, 2.0), (2.0, 1024.0), (2.0, -1075.0),
          (10.0, -320.0), (1.0000000000000002, 4.5e15), (0.9999999999999999, -7e18), (math.inf, 2.0),
          (math.inf, -2.0), (2.0, math.inf), (0.5, math.inf), (1.0, math.inf), (math.nan, 0.0), (1.0, math.nan),
          (5e-324, 0.5), (1.7976931348623157e308, 0.5), (1.7976931348623157e308, 1.0000000000000002)]
    for _ in range(count):
        b = logu(-320, 308)
        e = sgn() * random.uniform(0, 700) / max(abs(math.log(b)), 1e-300)  # results over the whole range
        if random.random() < 0.3:
            b = 1 + sgn() * logu(-16, -3)
            e = sgn() * random.uniform(0, 700) / abs(math.log(b))
        pw.append((b, e))
    for b, e in pw:
        lines.append(f"Power {fmt_any(b)} {fmt_any(e)} {fmt_any(power(b, e))}")
    ip = [(2.0, -1074), (2.0, -1075), (2.0, 1023), (2.0, 1024), (-1.0, -2 ** 31), (2.0, -2 ** 31), (0.0, -1),
          (0.0, 0), (-0.0, 3), (1.5, 1700), (math.inf, -3), (-math.inf, 3), (1e-300, -2), (1e300, 2)]
    for _ in range(count):
        n = sgn() * int(logu(0, math.log10(2 ** 31 - 1)))
        x = sgn() * math.exp(sgn() * random.uniform(0, 700) / abs(n))  # x^n over the whole range
        ip.append((x, n))
    for x, n in ip:
        if math.isinf(x):
            v = 0.0 if n < 0 else math.copysign(math.inf, x if n % 2 else 1.0)
        elif x == 0:
            v = math.inf if n < 0 else (1.0 if n == 0 else 0.0)
        else:
            v = to_float(M(x) ** n)
        lines.append(f"IntPower {fmt_any(x)} {n} {fmt_any(v)}")
    lg = [(10.0, 1000.0), (2.0, 0.5), (1.0000000000000002, 2.0), (0.5, 1e-300), (3.0, 1.0), (2.0, 5e-324),
          (10.0, -1.0), (1e308, 1e-308)]
    for _ in range(count):
        lg.append((logu(-300, 300) if random.random() < 0.7 else 1 + sgn() * logu(-15, -1), logu(-320, 308)))
        lg.append((f32(logu(-37, 38)), f32(logu(-37, 38))))
    for b, x in lg:
        v = math.nan if x < 0 or b < 0 else to_float(mp.log(M(x)) / mp.log(M(b))) if b != 1 else math.inf
        d = "" if single_holds([b, x]) and single_range(v) else "@d"
        lines.append(f"LogN{d} {fmt_any(b)} {fmt_any(x)} {fmt_any(v)}")
    fa = [0.5, 4.0, 7.0, -7.0, 3.141592653589793, -3.141592653589793, 9.42477796076938, 1e10, -1e10, 1e17,
          5e-324, 1e300, math.inf, math.nan]
    for _ in range(count):
        fa.append(sgn() * logu(-5, 18))
        fa.append(f32(sgn() * logu(-5, 9)))
    for x in fa:
        v = fix_angle(x)
        d = "" if math.isnan(x) or math.isinf(x) or (single_holds([x]) and single_range(v)) else "@d"
        lines.append(f"FixAngle{d} {fmt_any(x)} {fmt_any(v)}")
    return lines


# ---- The order of complex numbers ----------------------------------------------------------

DOUBLE_MIN = 2.2250738585072014e-308


def order_key(re, im):
    """(rank, key): infinite values above all finite ones; else the exact squared magnitude."""
    if math.isinf(re) or math.isinf(im):
        return (1, Fraction(0))
    return (0, Fraction(re) ** 2 + Fraction(im) ** 2)


def phase(re, im):
    """The phase rising from -pi; a zero imaginary part (of either sign) counts as not negative."""
    return mp.atan2(0 if im == 0 else M(im), M(re))


def order(a, b):
    """-1, 0 or 1 for A before, level with or after B; None where the squared magnitudes rounded
    to double come within a few units of each other without being equal (rounding decides)."""
    ka, kb = order_key(*a), order_key(*b)
    if ka[0] != kb[0]:
        return 1 if ka[0] > kb[0] else -1
    if ka[0] == 1:
        # Infinite values are level in magnitude; their phase decides, known here only as
        # the quadrant (1: Re < 0, Im < 0; 2: Re >= 0, Im < 0; 3: Re >= 0, Im >= 0; 4: Re < 0,
        # Im >= 0, a zero of either sign counting as >= 0).
        zone = lambda re, im: (1 if re < 0 else 2) if im < 0 else (4 if re < 0 else 3)
        za, zb = zone(*a), zone(*b)
        return None if za == zb else (1 if za > zb else -1)
    if ka[1] != kb[1]:
        both_out = all(k[1] == 0 or not (DOUBLE_MIN <= k[1] <= Fraction(1.7976931348623157e308)) for k in (ka, kb))
        gap = abs(ka[1] - kb[1]) / max(ka[1], kb[1])
        if gap < Fraction(1, 10 ** 13) or (both_out and gap < Fraction(1, 10 ** 12)):
            return None
        return 1 if ka[1] > kb[1] else -1
    pa, pb = phase(*a), phase(*b)
    return 0 if pa == pb else (1 if pa > pb else -1)


def order_rows(count):
    lines = []

    def cplx(single):
        e = 37 if single else 300
        r = random.random()
        if r < 0.05:
            return [sgn() * math.inf, sgn() * part()] if random.random() < 0.5 else [part(), sgn() * math.inf]
        v = [sgn() * logu(-e, e) if random.random() < 0.8 else random.choice([0.0, -0.0]) for _ in range(2)]
        if not single and random.random() < 0.2:
            v = [sgn() * logu(-323, -308), sgn() * logu(-323, -308)]
        return [f32(x) for x in v] if single else v

    def partner(a, single):
        """B level with A in magnitude (the parts swapped or negated), near it, or anything."""
        r = random.random()
        x, y = a
        if r < 0.4:
            return random.choice([[y, x], [-x, y], [x, -y], [-y, -x], [-x, -y], [y, -x]])
        if r < 0.6:
            k = 1 + sgn() * logu(-12 if not single else -6, -2)
            return [f32(x * k), f32(y)] if single else [x * k, y]
        return cplx(single)

    fixed = [([1.0, 0.0], [-1.0, 0.0]), ([-1.0, 0.0], [-1.0, -0.0]), ([0.0, 1.0], [0.0, -1.0]),
             ([3.0, 4.0], [5.0, 0.0]), ([3.0, 4.0], [-4.0, -3.0]), ([1e200, 1e200], [1e200, -1e200]),
             ([1e-200, 1e-200], [-1e-200, 1e-200]), ([1e300, 1e300], [2e300, 0.0]), ([5e-324, 0.0], [0.0, 1e-323]),
             ([math.inf, 0.0], [1e308, 1e308]), ([math.inf, 1.0], [-1.0, math.inf]), ([0.0, 0.0], [-0.0, -0.0])]
    pairs = list(fixed)
    for _ in range(4 * count):
        single = random.random() < 0.5
        a = cplx(single)
        pairs.append((a, partner(a, single)))
    for a, b in pairs:
        o = order(a, b)
        if o is None:
            continue
        d = "" if single_holds([v for v in a + b if not math.isinf(v)]) else "@d"
        # Equal parts, or an infinite part in both (equality does not compare infinities).
        eq = int(a == b or (any(map(math.isinf, a)) and any(map(math.isinf, b))))
        lines.append(f"Order{d} {' '.join(fmt_any(v) for v in a + b)} {o} {eq}")
        if b[1] == 0 and not math.isinf(b[0]) and random.random() < 0.5:  # the forms with a real operand
            lines.append(f"OrderReal{d} {' '.join(fmt_any(v) for v in a)} {fmt_any(b[0])} {o} {eq}")
    return lines


# ---- The table -----------------------------------------------------------------------------

def fixed_rows():
    lines = []
    for kind, args in SPECIAL_FIXED:
        f, tails = SPECIAL[kind]
        lines += special_rows(kind, args, f, tails)
    for kind, args in COMPLEX_FIXED:
        lines.append(complex_row(kind, args))
    return lines


def random_rows(count):
    lines = []
    for kind, (f, tails) in SPECIAL.items():
        made = 0
        while made < count:
            rows = special_rows(kind, draw_special(kind), f, tails)
            lines += rows
            made += 1
    for kind in COMPLEX_ARGS:
        for _ in range(count):
            lines.append(complex_row(kind, draw_complex(kind)))
    lines += int_rows(count)
    lines += rounding_rows(count)
    lines += powers_rows(count)
    lines += order_rows(count)
    return lines


if __name__ == "__main__":
    run_sweep("tools/numeric/math/math_helpers_sweep.py", "tests/data/numeric/math/math_helpers_sweep.txt", 20261215,
              fixed_rows, random_rows, 30)

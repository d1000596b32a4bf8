#!/usr/bin/python3
"""Random expressions of the language with the values the language's rules give them.

Draws random expression trees (nested operators of every precedence, unary sign and
"not" runs, postfix operators, calls of the element-wise built-ins with edge
arguments, literals in every form the tokenizer reads), renders each as text with only
the brackets the precedence table needs, and computes its value with a transcription
of the language's rules in Python (math/cmath for the scalar routines, mpmath for the
special functions). Also writes near-miss texts with the error each one must raise.

    /usr/bin/python3 tools/expression/builtins/expression_sweep.py --table
        writes the committed table tests/data/expression/builtins/expression_sweep.txt
    /usr/bin/python3 tools/expression/builtins/expression_sweep.py --seed N --count N --out FILE
        a larger sweep; run it with
        WAVEMIRE_SWEEP_TABLE=FILE build/tests/test_expression_builtins_d --gtest_filter='ExpressionSweep*'
        (and _s for the single build)

Line format (tab separated):
    text  kind  values
kind: "r" real scalar, "c" complex scalar (re,im), "v" real vector, "w" complex vector
(re,im pairs), "e" the parse error's messages (any of them, separated by "|"), "x" any of
the system's exceptions, "j" junk that must give a value or the system's exception.
A kind followed by "d" holds in the double build only: computed again with literals,
complex and vector values and routine results rounded to floats, the row moves beyond the
single build's tolerance. Text "t = E1; t = E2" is two statements run in order.
A real or complex scalar row and a real vector row end with the value as the language
prints it ("5x1(0.5,-1.25,2,3.5,7)": 8 digits for vector elements).
Values are Python reprs ("nan", "inf" allowed).

Variables the reader defines: a = 1.5, b = -2, c = 0.5-1.5i (complex), x (real vector
X below), z (complex vector Z below), w (real vector W, another length), edge (real
vector EDGE: the functions' domain edges), m (real 2x3 matrix M). Kinds "m" and "n" are
real and complex matrices, the shape "<rows>x<cols>" in the fourth field.
"""

import argparse
import cmath
import decimal
import math
import os
import random
import re
import sys

import mpmath
import numpy

decimal.getcontext().prec = 800  # exact decimal images of doubles

A, B, C = 1.5, -2.0, complex(0.5, -1.5)
X = [0.5, -1.25, 2.0, 3.5, 7.0]
Z = [complex(1, 2), complex(-0.5, 0.25), complex(2, -1), complex(0, 1), complex(-3, -0.5)]
W = [2.0, 0.0, -3.0]
M = [0.5, -1.0, 2.0, 0.00005, 3.0, -0.25]  # the 2x3 matrix m, row by row
# Domain edges of the functions, bound as the vector "edge".
EDGE = [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-300, -1e-300, 1e300, 5e-324, 709.0, -745.0,
        3.141592653589793, 1.5707963267948966, 2.5, -2.5, 1e-8, 171.0, 0.9999999999999999]

NAN = float("nan")
INF = float("inf")
PI180 = 0.017453292519943295
INVPI180 = 57.29577951308232


class LangError(Exception):
    """An error the language raises; kind "e" carries its exact message."""

    def __init__(self, message, exact=True):
        super().__init__(message)
        self.exact = exact


# ===== Value helpers ========================================================================

def is_vec(v):
    return isinstance(v, list)


def is_cplx(v):
    if is_vec(v):
        return any(isinstance(e, complex) for e in v)
    return isinstance(v, complex)


def kind_name(v):
    if isinstance(v, Mat):
        return "matrix"
    if is_vec(v):
        return "vector"
    return "complex" if isinstance(v, complex) else "double"


def fdiv(a, b):
    if b == 0:
        if a != a or a == 0:
            return NAN
        return math.copysign(INF, a) * math.copysign(1, b)
    return a / b

def cmul(a, b):
    """Products of the language: a double times a complex scales both parts."""
    if isinstance(a, complex) and isinstance(b, complex):
        return complex(a.real * b.real - a.imag * b.imag, b.real * a.imag + a.real * b.imag)
    if isinstance(a, complex):
        return complex(a.real * b, a.imag * b)
    if isinstance(b, complex):
        return complex(a * b.real, a * b.imag)
    return a * b


def cdiv(a, b):
    if not isinstance(a, complex) and not isinstance(b, complex):
        return fdiv(a, b)
    if not isinstance(a, complex):
        k = fdiv(a, b.real * b.real + b.imag * b.imag)
        return complex(b.real * k, -b.imag * k)
    if not isinstance(b, complex):
        if b == 0:
            raise Skip()  # a complex value by zero: which parts are infinite or NaN is not fixed
        r = fdiv(1.0, b)
        return complex(a.real * r, a.imag * r)
    return complex(mpmath.mpc(a) / mpmath.mpc(b))


def cadd(a, b):
    if isinstance(a, complex) or isinstance(b, complex):
        a, b = complex(a), complex(b)
        return complex(a.real + b.real, a.imag + b.imag)
    return a + b


def csub(a, b):
    if isinstance(a, complex) or isinstance(b, complex):
        a, b = complex(a), complex(b)
        return complex(a.real - b.real, a.imag - b.imag)
    return a - b


class Mat(list):
    """A matrix: its elements in row order, with its rows and columns."""

    def __init__(self, values, rows, cols):
        super().__init__(values)
        self.rows, self.cols = rows, cols


def like(shape, values):
    """values shaped like shape: a matrix stays a matrix."""
    return Mat(values, shape.rows, shape.cols) if isinstance(shape, Mat) else list(values)


def elementwise(f, a, b):
    """A scalar pairs with every element; two vectors pair element by element; a matrix
    operand gives the result its shape (the first matrix's when both are)."""
    shape = a if isinstance(a, Mat) else b
    if is_vec(a) and is_vec(b):
        if len(a) != len(b):
            raise LangError("length", exact=False)
        return like(shape, [f(p, q) for p, q in zip(a, b)])
    if is_vec(a):
        return like(a, [f(p, b) for p in a])
    if is_vec(b):
        return like(b, [f(a, q) for q in b])
    return f(a, b)


def each(f, a):
    return like(a, [f(e) for e in a]) if is_vec(a) else f(a)

# ===== Operators ============================================================================

def vector_with_matrix(sign, a, b):
    if (isinstance(a, Mat) and is_vec(b) and not isinstance(b, Mat)) or \
            (isinstance(b, Mat) and is_vec(a) and not isinstance(a, Mat)):
        raise LangError('Operator "%s" is not applicable on vector vs matrix' % sign)


def no_product(a, b):
    if (isinstance(a, Mat) or isinstance(b, Mat)) and is_vec(a) and is_vec(b):
        raise Skip()  # matrix products and divisions: the linear algebra is another sweep


def op_add(a, b):
    vector_with_matrix("+", a, b)
    return elementwise(cadd, a, b)


def op_sub(a, b):
    vector_with_matrix("-", a, b)
    return elementwise(csub, a, b)


def op_mul(a, b):
    no_product(a, b)
    return elementwise(cmul, a, b)


def op_div(a, b, elementwise_only=False):
    """"/" and "/.": a vector or matrix by a scalar is multiplied by the reciprocal; "/."
    of two arrays divides element by element over their storage."""
    if not elementwise_only:
        no_product(a, b)
    if is_vec(a) or is_vec(b):
        zeros = [e for e in (b if is_vec(b) else [b]) if e == 0]
        if zeros and any(e != 0 for e in (a if is_vec(a) else [a])):
            raise Skip()  # x/±0 of array elements: the zero's sign (kept or not by the routines) decides
    if (is_vec(a) or is_vec(b)) and (is_cplx(a) or is_cplx(b)):
        if not all(cmath.isfinite(complex(e)) for e in (a if is_vec(a) else [a]) + (b if is_vec(b) else [b])):
            raise Skip()  # complex quotients with infinite parts: the limit depends on the formula
        if 0 in (b if is_vec(b) else [b]):
            raise Skip()  # complex quotients by zero: which parts are infinite or NaN is not fixed
    if is_vec(a) and not is_vec(b):
        # a vector by a scalar: times the reciprocal
        if isinstance(b, complex):
            n = b.real * b.real + b.imag * b.imag
            r = complex(fdiv(b.real, n), fdiv(-b.imag, n))
        else:
            r = fdiv(1.0, b)
        return like(a, [cmul(e, r) for e in a])
    return elementwise(cdiv, a, b)


def dotted(name, f):
    def body(a, b):
        if not is_vec(a) and not is_vec(b):
            raise LangError('Operator "%s" is not applicable on double/complex values' % name)
        return f(a, b)
    return body


def real_power(x, y):
    if y == 0:
        return 1.0
    if x == 0:
        if y > 0:
            return 0.0
        if y < 0:
            return INF
        return NAN
    if x < 0 or x != x or y != y:
        return NAN
    if x == 1:
        return 1.0 if math.isfinite(y) else NAN
    try:
        return math.pow(x, y)
    except OverflowError:
        return INF


def cplx_power(a, b):
    if b == 0:
        return complex(1, 0)
    if a == 0:
        return complex(0, 0)
    if complex(a).imag == 0 and complex(a).real < 0:
        raise Skip()  # a base on the branch cut: the sign of its zero imaginary part decides
    if not cmath.isfinite(complex(a)) or not cmath.isfinite(complex(b)) or abs(b) > 1e3:
        raise Skip()  # huge exponents: the angle is lost in any double arithmetic
    r = complex(mpmath.power(mpmath.mpc(a), mpmath.mpc(b)))
    if not cmath.isfinite(r) or abs(r) > 1e300 or (r != 0 and abs(r) < 1e-300):
        raise Skip()
    return r


def ieee_pow(p, q):
    """The array power of real data follows the C library's pow: a negative base to an
    integral exponent is real, 1 to any power is 1."""
    try:
        return math.pow(p, q)
    except ValueError:
        if p == 0:  # a zero base to a negative power: the zero's sign survives odd integers
            odd = q == math.trunc(q) and int(q) % 2 == 1
            return math.copysign(INF, p) if odd else INF
        return NAN
    except OverflowError:
        return math.copysign(INF, p) if p < 0 and q == math.trunc(q) and int(q) % 2 else INF


def op_power(a, b):
    if (is_vec(a) or is_vec(b)) and not is_cplx(a) and not is_cplx(b):
        return elementwise(ieee_pow, a, b)
    def f(p, q):
        if isinstance(p, complex) or isinstance(q, complex):
            return cplx_power(p, q)
        return real_power(p, q)
    if (is_vec(a) or is_vec(b)) and (is_cplx(a) or is_cplx(b)) and 0 in (a if is_vec(a) else [a]):
        raise Skip()  # a zero base of the array power with complex exponents
    return elementwise(f, a, b)


def round_even(x):
    return float(round(x))  # Python rounds halves to even


def int_power_scalar(p, n):
    if isinstance(p, complex):
        if n == 0:
            return complex(1, 0)
        if not cmath.isfinite(p):
            raise Skip()
        r = complex(mpmath.power(mpmath.mpc(p), n))
        if not cmath.isfinite(r) or abs(r) > 1e300 or (r != 0 and abs(r) < 1e-300):
            raise Skip()  # complex overflow: which parts become infinite is not fixed
        return r
    if n == 0:
        return 1.0
    if p != p:
        return NAN
    if p == 0:  # the sign of a zero base survives odd powers
        sign = math.copysign(1.0, p) if n % 2 else 1.0
        return sign * (INF if n < 0 else 0.0)
    try:
        return float(mpmath.power(mpmath.mpf(p), n))
    except (OverflowError, ZeroDivisionError):
        return INF


def op_intpower(a, b):
    if is_vec(b) or isinstance(b, complex):
        raise LangError("IntPower: Exponent can not be complex, vector or matrix")
    n = int(round(b)) if math.isfinite(b) else None
    if n is None and is_vec(a) and not is_cplx(a):
        return like(a, [ieee_pow(p, b) for p in a])
    if n is None:
        return each(lambda p: real_power(p, b) if not isinstance(p, complex) else cplx_power(p, b), a)
    if isinstance(a, complex) and abs(n) > 2 ** 31 - 1 and a not in (1, -1, 1j, -1j):
        raise Skip()  # beyond 32 bits only the units have meaningful complex powers
    return each(lambda p: int_power_scalar(p, n), a)


def to_int64(x):
    if x != x or not (-9223372036854775808.0 <= round(x) < 9223372036854775808.0):
        return None
    if abs(abs(x - math.trunc(x)) - 0.5) <= 1e-9 * max(1.0, abs(x)):
        raise Skip()  # a half tie: the last bit of a computed value picks the side
    return int(round(x))


def trunc_div(p, q):
    r = abs(p) // abs(q)
    return r if (p < 0) == (q < 0) else -r


def vm(v):
    return "M" if isinstance(v, Mat) else "V"


def int_op(name, fn):
    def body(a, b):
        if is_cplx(a) or is_cplx(b):
            raise LangError("%s: Argument can not be complex" % name)
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("_%s_%s%s: Source arguments have differ length" % (name.capitalize(), vm(a), vm(b)))

        def f(p, q):
            x, y = to_int64(p), to_int64(q)
            if x is None or y is None:
                return NAN
            if y == 0 and name in ("Div", "mod"):
                raise LangError("division by zero", exact=False)
            return float(fn(x, y))
        return elementwise(f, a, b)
    return body


op_div_int = int_op("Div", trunc_div)
op_mod = int_op("mod", lambda x, y: x - trunc_div(x, y) * y)


def truth(v):
    return v > 0 or v != v


def compare(name, real_fn):
    def f(p, q):
        if isinstance(p, complex) or isinstance(q, complex):
            return 1.0 if complex_compare(name, complex(p), complex(q)) else 0.0
        # IEEE: with a NaN only "<>" holds (the documented choice of this system)
        if (p != q or SINGLE[0]) and math.isfinite(p) and math.isfinite(q) and \
                abs(p - q) <= (1e-6 if SINGLE[0] else 1e-14) * max(abs(p), abs(q)):
            raise Skip()  # a tie a few roundings apart
        return 1.0 if real_fn(p, q) else 0.0

    def body(a, b):
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("%s: Arguments have differ length" % name)
        return elementwise(f, a, b)
    return body


def quadrant(z):
    re_neg, im_neg = z.real < 0, z.imag < 0
    return {(True, True): 0, (False, True): 1, (False, False): 2, (True, False): 3}[(re_neg, im_neg)]


def complex_less(a, b):
    ma, mb = a.real * a.real + a.imag * a.imag, b.real * b.real + b.imag * b.imag
    if a != b and abs(ma - mb) <= 1e-12 * max(ma, mb):
        raise Skip()  # magnitudes a rounding apart (or equal): the last bit decides
    return ordered(a, b, ma, mb)


def ordered(a, b, ma, mb):
    """a before b by the squared magnitudes ma and mb, equal ones by the phase order."""
    if ma != mb:
        return ma < mb
    qa, qb = quadrant(a), quadrant(b)
    if qa != qb:
        return qa < qb
    if qa in (0, 1):  # below the real axis: the larger real part comes later
        return a.real < b.real
    return a.real > b.real


def complex_equal(a, b):
    """The library's exact equality: a NaN part equals a NaN part, an infinite part an
    infinite part (of either sign, in either place)."""
    def has_nan(z):
        return z.real != z.real or z.imag != z.imag

    def has_inf(z):
        return math.isinf(z.real) or math.isinf(z.imag)
    if not (has_nan(a) or has_inf(a) or has_nan(b) or has_inf(b)):
        return a == b
    if has_nan(a):
        return has_nan(b)
    return has_inf(a) and has_inf(b)


def complex_compare(name, a, b):
    if name in ("eq", "ne"):
        return complex_equal(a, b) == (name == "eq")
    if any(v != v for v in (a.real, a.imag, b.real, b.imag)):
        return False
    if name == "lt":
        return complex_less(a, b)
    if name == "gt":
        return complex_less(b, a)
    if name == "ge":
        return not complex_less(a, b)
    return not complex_less(b, a)


def logic(name, fn):
    def body(a, b):
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("%s: Arguments have differ length" % name)
        if is_cplx(a) or is_cplx(b):
            raise LangError("%s: The function does not accept complex values" % name)
        return elementwise(lambda p, q: 1.0 if fn(truth(p), truth(q)) else 0.0, a, b)
    return body


def op_not(a):
    if is_cplx(a):
        raise LangError("Not: The function does not accept complex values")
    if isinstance(a, Mat):
        # a matrix element gives 1 when it is a NaN or not greater than 0.0001
        return each(lambda p: 0.0 if p - 0.0001 > 0 else 1.0, a)
    return each(lambda p: 0.0 if truth(p) else 1.0, a)


def op_neg(a):
    return each(lambda p: complex(-p.real, -p.imag) if isinstance(p, complex) else -p, a)


def op_percent(a):
    return each(lambda p: complex(p.real * 0.01, p.imag * 0.01) if isinstance(p, complex) else p * 0.01, a)


def factorial(x):
    if x != x:
        return NAN
    if abs(x) > 1e18:
        return NAN if x < 0 else INF
    n = int(round(x))
    if n < 0:
        return NAN
    if n > 170:
        return INF
    return float(math.factorial(n))


def op_fact(a):
    if is_cplx(a):
        raise LangError("Factorial: Complex argument not supported!")
    return each(factorial, a)


BINARY = {
    # sign: (precedence, body)
    "+": (40, op_add), "-": (40, op_sub), "*": (30, op_mul), "/": (30, op_div),
    "+.": (40, dotted("+.", lambda a, b: elementwise(cadd, a, b))),
    "-.": (40, dotted("-.", lambda a, b: elementwise(csub, a, b))),
    "*.": (30, dotted("*.", lambda a, b: elementwise(cmul, a, b))),
    "/.": (30, dotted("/.", lambda a, b: op_div(a, b, elementwise_only=True))),
    "^": (20, op_power), "div": (30, op_div_int), "mod": (30, op_mod),
    ">": (50, compare("gt", lambda p, q: p > q)), "<": (50, compare("lt", lambda p, q: p < q)),
    ">=": (50, compare("ge", lambda p, q: p >= q)), "<=": (50, compare("le", lambda p, q: p <= q)),
    "==": (50, compare("eq", lambda p, q: p == q)), "<>": (50, compare("ne", lambda p, q: p != q)),
    "and": (70, logic("And", lambda p, q: p and q)), "or": (80, logic("Or", lambda p, q: p or q)),
    "xor": (80, logic("Xor", lambda p, q: p != q)),
}


# ===== Functions of one argument ============================================================

def guard(f):
    """A real routine with NaN outside its domain and infinities on overflow."""
    def g(x):
        if x != x:
            return NAN
        try:
            return float(f(x))
        except ValueError:
            return NAN
        except OverflowError:
            return INF
        except ZeroDivisionError:
            return INF
    return g


def mp_real(f):
    def g(x):
        if x != x:
            return NAN
        if math.isinf(x):
            return None  # skipped: limits differ by routine
        try:
            r = f(mpmath.mpf(x))
        except (ValueError, ZeroDivisionError):
            return NAN
        if isinstance(r, mpmath.mpc):
            return NAN if r.imag != 0 else float(r.real)
        if r != 0 and abs(r) < 2.2250738585072014e-308:
            raise Skip()  # subnormal results: how many bits survive depends on the formula
        return float(r)
    return g


def mp_cplx(f, limit=None, zero_skip=False):
    def g(z):
        if not (cmath.isfinite(z)) or (zero_skip and z == 0):
            raise Skip()  # at a complex zero the signs of the zero parts decide
        if zero_skip and z.imag == 0 and z.real < 0:
            raise Skip()  # on the branch cut the sign of the zero imaginary part decides
        if limit and (abs(z.real) > limit or abs(z.imag) > limit):
            raise Skip()  # the closed forms overflow where the extended exponential does
        r = f(mpmath.mpc(z))
        return complex(r)
    return g


def cplx_log_real_side(x):
    """Ln of a real operand of LogN: the real logarithm (NaN below 0)."""
    if x != x or x < 0:
        return NAN
    if x == 0:
        return -INF
    return math.log(x)


def sgn(x):
    return 1.0 if x > 0 else (-1.0 if x < 0 else 0.0)


def rnd64(x):
    if x != x or abs(x) >= 9.223372036854775807e18:
        return -9223372036854775808.0
    return float(round(x))


def trunc64(x):
    if x != x or abs(x) >= 9.223372036854775807e18:
        return -9223372036854775808.0
    return float(math.trunc(x))


def frac(x):
    if not math.isfinite(x):
        return NAN
    return x - math.copysign(float(math.trunc(x)), x)  # Int(-0) is -0: frac(-0) is +0


mpmath.mp.dps = 40

REAL1 = {
    "sin": guard(math.sin), "cos": guard(math.cos), "tan": guard(math.tan),
    "exp": guard(math.exp), "sqrt": guard(math.sqrt), "abs": abs,
    "ln": mp_real(lambda x: mpmath.log(x) if x > 0 else (-mpmath.inf if x == 0 else mpmath.nan)),
    "log10": mp_real(lambda x: mpmath.log10(x) if x > 0 else (-mpmath.inf if x == 0 else mpmath.nan)),
    "log2": mp_real(lambda x: mpmath.log(x, 2) if x > 0 else (-mpmath.inf if x == 0 else mpmath.nan)),
    "sqr": lambda x: x * x,
    "round": rnd64, "trunc": trunc64, "frac": frac, "sgn": sgn,
    "sinh": mp_real(mpmath.sinh), "cosh": mp_real(mpmath.cosh), "tanh": mp_real(mpmath.tanh),
    "arcsin": mp_real(lambda x: mpmath.asin(x) if abs(x) <= 1 else mpmath.nan),
    "arccos": mp_real(lambda x: mpmath.acos(x) if abs(x) <= 1 else mpmath.nan),
    "arcsinh": mp_real(mpmath.asinh),
    "arccosh": mp_real(lambda x: mpmath.acosh(x) if x >= 1 else mpmath.nan),
    "arctanh": mp_real(lambda x: mpmath.atanh(x) if abs(x) < 1 else
                       (mpmath.inf * mpmath.sign(x) if abs(x) == 1 else mpmath.nan)),
    "sech": mp_real(mpmath.sech), "cosh2": None,
    "arccot": mp_real(lambda x: mpmath.atan2(1, x)),
    "erf": mp_real(mpmath.erf), "erfc": mp_real(mpmath.erfc),
    "exp2": mp_real(lambda x: mpmath.power(2, x)), "exp10": mp_real(lambda x: mpmath.power(10, x)),
    "degtorad": lambda x: x * PI180, "radtodeg": lambda x: x * INVPI180,
    "gamma": mp_real(lambda x: mpmath.gamma(x) if not (x <= 0 and x == mpmath.floor(x)) else
                     (-mpmath.inf if int(-x) % 2 == 0 else mpmath.inf)),
    "cbrt": lambda x: real_power(x, 0.3333333333333333),
    "isnan": lambda x: 1.0 if x != x else 0.0,
    "isinf": lambda x: 1.0 if math.isinf(x) else 0.0,
    "real": lambda x: x, "conj": lambda x: x, "imag": lambda x: 0.0,
}
del REAL1["cosh2"]

CPLX1 = {
    "exp": mp_cplx(mpmath.exp, 300), "sqrt": mp_cplx(mpmath.sqrt, zero_skip=True),
    "real": lambda z: z.real if abs(z.real) >= 1e-12 * abs(z) or z.real == 0 and z.imag == 0 else Skip.throw(),
    "imag": lambda z: z.imag if abs(z.imag) >= 1e-12 * abs(z) or z.real == 0 and z.imag == 0 else Skip.throw(), "sin": mp_cplx(mpmath.sin, 300),
    "cos": mp_cplx(mpmath.cos, 300), "tan": mp_cplx(mpmath.tan, 300), "sinh": mp_cplx(mpmath.sinh, 300),
    "cosh": mp_cplx(mpmath.cosh, 300), "tanh": mp_cplx(mpmath.tanh, 300), "ln": mp_cplx(mpmath.log, zero_skip=True),
    "log10": mp_cplx(mpmath.log10, zero_skip=True), "log2": mp_cplx(lambda z: mpmath.log(z, 2), zero_skip=True),
    "cbrt": lambda z: cplx_power(z, 0.3333333333333333) if z.imag != 0 or z.real >= 0 else Skip.throw(),
    "sgn": lambda z: sgn(z.real) if z.real != 0 else sgn(z.imag),
    "sqr": lambda z: complex(z.real * z.real - z.imag * z.imag, 2 * z.real * z.imag),
    "abs": lambda z: float(abs(mpmath.mpc(z))), "conj": lambda z: complex(z.real, -z.imag),
    "arg": lambda z: math.atan2(z.imag, z.real) if z.imag != 0 or z.real >= 0 else Skip.throw(), "norm": lambda z: z.real * z.real + z.imag * z.imag,
    "flip": lambda z: complex(z.imag, z.real),
    "isnan": lambda z: 1.0 if z.real != z.real or z.imag != z.imag else 0.0,
    "isinf": lambda z: 1.0 if math.isinf(z.real) or math.isinf(z.imag) else 0.0,
    "round": lambda z: complex(rnd64(z.real), rnd64(z.imag)),
    "trunc": lambda z: complex(trunc64(z.real), trunc64(z.imag)),
}

def recip(f, zero=None):
    """1/f(x) of the reciprocal functions; at a zero of f the signed infinity."""
    def g(x):
        d = f(x)
        if d != d:
            return NAN
        if d == 0:
            return math.copysign(INF, x if x == 0 else d)  # 1/±0: the zero's sign
        return 1.0 / d
    return g


def inverse_of_recip(f, lo=None):
    """arcsec, arccsc, arcsech, arccsch, arccoth: the inverse function at 1/x."""
    def g(x):
        if x != x or x == 0:
            raise Skip()  # 1/0: the sign of the infinity decides
        return f(1.0 / x)
    return g


def real_lngamma(x):
    if x != x:
        return NAN
    if math.isinf(x):
        raise Skip()
    if x <= 0 and x == math.floor(x):
        return INF  # ln|Γ| at a pole: the numeric library's documented +INF
    return float(mpmath.log(abs(mpmath.gamma(mpmath.mpf(x))))) if abs(x) < 1e5 else float(mpmath.loggamma(x).real)


def erf_inv(x):
    if x != x:
        raise Skip()
    if abs(x) > 1:
        raise LangError("abs(y) > 0", exact=False)  # the numeric library's own error
    if abs(x) == 1:
        return math.copysign(1.7976931348623157e308, x)  # ±MaxValue
    return float(mpmath.erfinv(x))


def int64_of(f):
    def g(x):
        if x != x or abs(x) >= 2 ** 63:
            raise Skip()  # no 64-bit integer: left open
        return float(f(x))
    return g


def fix_angle(x):
    if not math.isfinite(x) or abs(x) > 1e6:
        raise Skip()
    r = float(mpmath.mpf(x) - 2 * mpmath.pi * mpmath.nint(mpmath.mpf(x) / (2 * mpmath.pi)))
    if abs(abs(r) - math.pi) < 1e-9:
        raise Skip()  # at ±π either end
    return r


REAL1.update({
    "sec": recip(math.cos), "csc": recip(math.sin), "cot": recip(math.tan),
    "sech": mp_real(mpmath.sech), "csch": recip(lambda x: float(mpmath.sinh(x))),
    "coth": recip(lambda x: float(mpmath.tanh(x))),
    "arcsec": inverse_of_recip(lambda y: REAL1["arccos"](y)),
    "arccsc": inverse_of_recip(lambda y: REAL1["arcsin"](y)),
    "arcsech": inverse_of_recip(lambda y: REAL1["arccosh"](y)),
    "arccsch": inverse_of_recip(lambda y: REAL1["arcsinh"](y)),
    "arccoth": inverse_of_recip(lambda y: REAL1["arctanh"](y)),
    "lngamma": real_lngamma, "erfInv": erf_inv,
    "ceil": int64_of(math.ceil), "floor": int64_of(math.floor), "fixAngle": fix_angle,
    "isinfnan": lambda x: 1.0 if not math.isfinite(x) else 0.0,
    "expj": lambda x: complex(math.cos(x), math.sin(x)) if math.isfinite(x) else Skip.throw(),
})
CPLX1.update({
    "isinfnan": lambda z: 0.0 if cmath.isfinite(z) else 1.0,
    "carttopolar": lambda z: complex(float(abs(mpmath.mpc(z))), math.atan2(z.imag, z.real)),
    "polartocart": lambda z: complex(z.real * math.cos(z.imag), z.real * math.sin(z.imag))
    if abs(z.imag) <= 1e6 else Skip.throw(),
    "ceil": lambda z: complex(int64_of(math.ceil)(z.real), int64_of(math.ceil)(z.imag)),
    "floor": lambda z: complex(int64_of(math.floor)(z.real), int64_of(math.floor)(z.imag)),
})


def call1(name, a):
    if is_vec(a) and not is_cplx(a) and name == "fixAngle":
        # the array form is the remainder by 2π (the numeric library's definition), the
        # scalar one the nearest multiple's
        if any(not math.isfinite(e) or abs(e) > 1e6 for e in a):
            raise Skip()
        return like(a, [math.fmod(e, 6.283185307179586) for e in a])
    if is_vec(a) and name == "erfInv" and any(abs(e) >= 1 for e in a):
        raise Skip()  # the array form gives ±INF at ±1 and NaN beyond; the scalar one ±MaxValue and raises
    if name in ("sin", "cos", "tan", "sec", "csc", "cot", "expj") and \
            any(abs(complex(e)) > 1e6 for e in (a if is_vec(a) else [a]) if cmath.isfinite(complex(e))):
        raise Skip()  # a last-bit change of a huge argument moves the value anywhere
    if is_vec(a) and is_cplx(a) and name in ("erf", "erfc", "erfInv", "fixAngle"):
        raise LangError("the array routine's own message", exact=False)
    if name == "sgn" and any(e != e for e in (a if is_vec(a) else [a])):
        raise Skip()  # the sign of NaN is not fixed
    if is_vec(a) and not is_cplx(a) and name == "arccot":
        # the array form: ArcTan(1/x)
        return like(a, [math.atan(1 / e) if e != 0 else math.copysign(math.pi / 2, e) for e in a])
    if is_vec(a) and not is_cplx(a) and name == "cbrt":
        return like(a, [math.copysign(abs(e) ** (1 / 3), e) if math.isfinite(e) else e for e in a])
    if is_vec(a) and name in ("ceil", "floor") and \
            any(abs(t - round(t)) < 1e-9 * max(1.0, abs(t)) for e in a for t in (complex(e).real, complex(e).imag)
                if math.isfinite(t)):
        raise Skip()  # integers out of the array routines may be a last bit off (exp10 of 1)
    if is_vec(a) and name == "frac" and any(not cmath.isfinite(complex(e)) for e in a):
        raise Skip()  # the array form gives 0 for infinities, the scalar one NaN
    if (is_vec(a) or isinstance(a, complex)) and name in ("round", "trunc"):
        # the array and complex forms keep what no 64-bit integer holds
        if any(not cmath.isfinite(complex(e)) or abs(complex(e).real) >= 2 ** 63 or abs(complex(e).imag) >= 2 ** 63
               for e in (a if is_vec(a) else [a])):
            raise Skip()
    if is_vec(a):
        cplx = is_cplx(a)
        return like(a, [call1(name, e if not cplx else complex(e)) for e in a])
    if isinstance(a, complex):
        if name in ("erf", "erfc", "erfInv", "fixAngle"):
            raise LangError("Function %s is not applicable for complex values" % (name[0].upper() + name[1:]))
        if name == "expj":
            raise LangError("Expj: argument can not be complex")
        if name in ("degtorad", "radtodeg"):
            raise LangError("%s: Argument can not be complex" % {"degtorad": "DegToRad", "radtodeg": "RadToDeg"}[name])
        if name not in CPLX1:
            raise Skip()  # complex routines not transcribed here
        return CPLX1[name](a)
    if name == "arg":
        raise LangError("Function Arg is not applicable for real values")
    if name == "norm":
        raise LangError("Function Norm is not applicable for real values")
    if name == "flip":
        return complex(0, a)
    if name in ("carttopolar", "polartocart"):
        raise LangError({"carttopolar": "CartToPolar: Argument must be complex",
                         "polartocart": "PolarToCart: Argument must be complex"}[name])
    r = REAL1[name](a)
    if r is None:
        raise Skip()
    return r


class Skip(Exception):
    @staticmethod
    def throw():
        raise Skip()


class Err:
    """The error an evaluation ends with; it passes up through every later node."""

    def __init__(self, error):
        self.error = error


# Every error met while computing a row: constant subtrees are folded when the text is
# compiled, so the error raised first need not be the first one in evaluation order.
ROW_ERRORS = []

# The single-precision build reads literals as floats and computes in floats. A row is
# computed a second time with every literal and every intermediate value rounded to a
# float; where that changes the result beyond the single build's tolerance the row is
# marked for the double build only.
SINGLE = [False]


def to_float(v):
    if isinstance(v, Err):
        return v
    if is_vec(v):
        return like(v, [to_float(e) for e in v])
    with numpy.errstate(over="ignore", under="ignore"):
        if isinstance(v, complex):
            return complex(float(numpy.float32(v.real)), float(numpy.float32(v.imag)))
        return float(numpy.float32(v))


def note_single(v, routine=True):
    """In the single build literals, complex scalars, vectors and the scalar routines'
    results are floats; the operators on two doubles compute in doubles."""
    if not SINGLE[0] or (not routine and isinstance(v, float)):
        return v
    return to_float(v)


def finite_all(v):
    return all(cmath.isfinite(complex(e)) for e in (v if is_vec(v) else [v]))


def complex_overflow(values, r):
    cplx = is_cplx(r) or any(is_cplx(v) for v in values)
    if cplx and not all(finite_all(v) for v in values):
        return True  # infinite or NaN parts meeting complex arithmetic
    if cplx and any(0 < abs(t) < 2.2250738585072014e-308 for e in (r if is_vec(r) else [r])
                    for t in (complex(e).real, complex(e).imag)):
        return True  # subnormal parts: how many bits survive depends on the formula
    return cplx and not finite_all(r)


def apply(f, *values, routine=False):
    for v in values:
        if isinstance(v, Err):
            return v
    # the single build's routines take their arguments as floats, and so do the
    # operations with a complex or vector operand
    routine = routine or any(is_vec(v) or isinstance(v, complex) for v in values)
    try:
        r = note_single(f(*[note_single(v, routine) for v in values]), routine)
        if complex_overflow(values, r):
            raise Skip()  # which parts of an overflowing complex value become INF or NaN is not fixed
        return r
    except LangError as e:
        ROW_ERRORS.append(e)
        return Err(e)


def call2(name, a, b):
    if name == "pythag":
        def f(p, q):
            if isinstance(p, complex) or isinstance(q, complex):
                raise Skip()
            if not (math.isfinite(p) and math.isfinite(q)):
                raise Skip()  # Max·Sqrt(1 + (Min/Max)²) has no fixed value at two infinities
            return float(mpmath.hypot(p, q))
        if is_vec(a) or is_vec(b):
            raise Skip()  # no scaling against overflow in the array form
        return f(a, b)
    if name == "arctan2":
        if is_cplx(a) or is_cplx(b):
            raise LangError("ArcTan2: Argument can not be complex")
        return elementwise(math.atan2, a, b)
    if name == "logn":
        def f(p, q):
            for t in (p, q):
                if isinstance(t, complex) and t.real < 0 and abs(t.imag) <= 1e-9 * abs(t.real):
                    raise Skip()  # on the logarithm's branch cut the last bit decides the sign
            if isinstance(p, complex) and isinstance(q, complex):
                if p == 0 or p == 1 or not cmath.isfinite(p) or not cmath.isfinite(q):
                    raise Skip()
                return complex(mpmath.log(mpmath.mpc(q)) / mpmath.log(mpmath.mpc(p)))
            if isinstance(q, complex):  # real base: Ln(X) times 1 / the real Ln(Base)
                if not cmath.isfinite(q) or q == 0 or p == 1 or p == 0:
                    raise Skip()
                k = 1.0 / cplx_log_real_side(p) if p == p and p >= 0 else NAN
                lx = complex(mpmath.log(mpmath.mpc(q)))
                return complex(lx.real * k, lx.imag * k)
            if isinstance(p, complex):  # real X over a complex base
                if not cmath.isfinite(p) or p == 0 or p == 1 or q == 0:
                    raise Skip()
                lb = complex(mpmath.log(mpmath.mpc(p)))
                w = cplx_log_real_side(q) / (lb.real * lb.real + lb.imag * lb.imag)
                return complex(lb.real * w, -lb.imag * w)
            if not (math.isfinite(p) and math.isfinite(q)) or p <= 0 or q <= 0:
                raise Skip()
            return math.log(q) / math.log(p)
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("logN: Arguments have differ length")
        return elementwise(f, a, b)
    if name in ("power", "pow"):
        return op_power(a, b)
    if name in ("intpower", "intpow"):
        return op_intpower(a, b)
    if name == "rem":
        def f(p, q):
            if isinstance(p, complex) or isinstance(q, complex):
                raise Skip()
            if q == 0 or not math.isfinite(p):
                return NAN
            if not math.isfinite(q):
                raise Skip()
            return math.fmod(p, q)  # exact, with the sign of p
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("Rem: Arguments have differ length")
        return elementwise(f, a, b)
    if name in ("gcd", "lcm"):
        def f(p, q):
            x, y = to_int64(p), to_int64(q)
            if x is None or y is None:
                return NAN
            g = math.gcd(x, y)
            if name == "gcd":
                return float(g)
            return 0.0 if g == 0 else float(y // g * x)
        if is_cplx(a) or is_cplx(b):
            raise LangError("%s: Argument can not be complex" % name.capitalize())
        if is_vec(a) and is_vec(b) and len(a) != len(b):
            raise LangError("_%s_%s%s: Source arguments have differ length" % (name.capitalize(), vm(a), vm(b)))
        return elementwise(f, a, b)
    if name in ("threshbottom", "threshtop"):
        return thresh(name, a, b)
    if name == "cplx":
        if is_cplx(a) or is_cplx(b):
            raise LangError("Cplx: real arguments was expected")
        return elementwise(lambda p, q: complex(p, q), a, b)
    raise KeyError(name)


def plain_sum(values):
    """The sum as a loop adds; rows where the order of the additions matters are skipped."""
    total = 0
    for e in values:
        total = cadd(total, e)
    exact = complex(mpmath.fsum([complex(e) for e in values])) if values else 0
    if cmath.isfinite(complex(total)) and abs(complex(total) - exact) > 1e-12 * max(1.0, abs(exact)):
        raise Skip()
    return total


def reduce1(name, a):
    """The reductions, shape queries and reorderings of one argument."""
    if name in ("length",) and not is_vec(a):
        raise LangError("Unsupported value types: length ( %s )" % kind_name(a))
    if name in ("stddev", "rms") and not is_vec(a):
        raise LangError("Unsupported value types: %s ( %s )" % (name, kind_name(a)))
    if not is_vec(a):
        return {"sum": a, "mean": a, "min": a, "max": a, "rows": 1.0, "cols": 1.0, "reverse": a,
                "iscomplex": 1.0 if isinstance(a, complex) else 0.0}[name]
    n = len(a)
    if isinstance(a, Mat) and name in ("rows", "cols", "reverse"):
        if name == "reverse":  # every row reversed
            return like(a, [e for r in range(a.rows) for e in a[r * a.cols:(r + 1) * a.cols][::-1]])
        return float(a.rows if name == "rows" else a.cols)
    if name == "length" or name == "cols":
        return float(n)
    if name == "rows":
        return 1.0
    if name == "iscomplex":
        return 1.0 if is_cplx(a) else 0.0
    if name == "reverse":
        return a[::-1]
    if any(not cmath.isfinite(complex(e)) for e in a):
        raise Skip()  # NaN and infinities in reductions: the loops' order decides
    if name == "sum":
        return plain_sum(a) if n else 0.0
    if name == "mean":
        if not n:
            return 0.0
        s = plain_sum(a)
        return cmul(s, 1.0 / n) if isinstance(s, complex) else s / n
    if name in ("min", "max"):
        if not n:
            return NAN if not is_cplx(a) else Skip()
        if is_cplx(a):
            mags = [abs(complex(e)) for e in a]
            best = max(mags) if name == "max" else min(mags)
            if mags.count(best) > 1:
                raise Skip()
            return complex(a[mags.index(best)])
        return max(a) if name == "max" else min(a)
    if name in ("stddev", "rms"):
        if is_cplx(a):
            raise LangError("%s: Complex parameter not possible!" % name)
        if n < 2:
            raise Skip()
        if name == "rms":
            return float(mpmath.sqrt(mpmath.fsum([mpmath.mpf(e) ** 2 for e in a]) / n))
        m = mpmath.fsum(a) / n
        return float(mpmath.sqrt(mpmath.fsum([(mpmath.mpf(e) - m) ** 2 for e in a]) / (n - 1)))
    raise KeyError(name)


def extremum2(name, a, b):
    """max(a, b), min(a, b): each argument reduced to a scalar, then one of them."""
    p, q = (reduce1(name, v) for v in (a, b))
    if isinstance(p, float) and isinstance(q, float):
        if p != p or q != q:
            raise Skip()
        if name == "max":
            return p if p >= q else q
        return q if p > q else p
    p, q = complex(p), complex(q)
    if p == q or abs(p) == abs(q):
        raise Skip()
    if name == "max":
        return p if complex_less(q, p) else q
    return p if complex_less(p, q) else q


def rotate(a, k):
    if not isinstance(k, float) or is_vec(k):
        raise Skip()
    if isinstance(a, Mat):
        raise LangError("Rotate function for matrix type is not supported!", exact=False)
    # a fractional part of either sign is refused (the documented choice of this system)
    if abs(k - math.trunc(k)) >= 2.220446049250313e-14 if math.isfinite(k) else True:
        raise LangError("The shift parameter to the rotate function must be an integer!", exact=False)
    if not is_vec(a):
        return a
    n, s = len(a), round(k)
    return [a[(i - s) % n] for i in range(n)] if n else []


REDUCTIONS = ["sum", "mean", "min", "max", "length", "rows", "cols", "iscomplex", "reverse", "stddev", "rms"]

FUNCS1 = sorted(set(REAL1) | set(CPLX1) | {"flip", "carttopolar", "polartocart"})
def if_of(a, b, c):
    if kind_name(b) != kind_name(c) or (is_vec(b) and is_vec(c) and False):
        raise LangError("If: The second and the third argument have differ value types")
    if is_vec(a) or isinstance(a, complex):
        raise LangError("If: The first argument can not be vector or matrix")
    return b if truth(a) else c


def thresh(name, x, level):
    if isinstance(level, complex) or is_vec(level):
        if isinstance(x, complex):
            raise LangError("Function %s second parameter (level) may not be complex " %
                            {"threshbottom": "ThreshBottom", "threshtop": "ThreshTop"}[name])
        raise Skip()  # the level of a real x is read without a check
    def f(e):
        if isinstance(e, complex):
            m, l = e.real * e.real + e.imag * e.imag, level * level
            if name == "threshbottom":
                if m >= l:
                    return e
                return complex(level, 0) if m == 0 else cmul(e, math.sqrt(l / m))
            return cmul(e, math.sqrt(l / m)) if m > l else e
        if e != e or level != level:
            raise Skip()
        if name == "threshbottom":
            return e if e >= level else level
        return level if e > level else e
    if is_vec(x) and is_cplx(x) and level < 0:
        raise LangError("complex data and a negative level", exact=False)
    return each(f, x)


FUNCS2 = ["threshBottom", "threshTop", "pythag", "arctan2", "logN", "power", "pow", "intpower", "intpow", "rem", "gcd", "lcm", "cplx"]


# ===== Literals =============================================================================

def literal(rng):
    """A number literal and its value; the text is what the tokenizer reads as one token.
    Literals beyond the double range are refused by the reader and drawn again."""
    while True:
        t, v = any_literal(rng)
        if t == "inf" or not (isinstance(v, float) and math.isinf(v)):
            if not (isinstance(v, complex) and cmath.isinf(v)):
                # named double constants stay doubles in the single build
                return t, v if t.isalpha() and isinstance(v, float) else note_single(v)


def any_literal(rng):
    form = rng.randrange(12)
    if form == 0:
        n = rng.choice([0, 1, 2, 3, 7, 10, 255, 1000, 65535, 2 ** 31 - 1, 2 ** 31, 2 ** 53 + 1,
                        rng.randrange(10 ** rng.randrange(1, 20))])
        return str(n), float(n)
    if form == 1:
        digits = rng.randrange(1, 25)
        ip = "".join(rng.choice("0123456789") for _ in range(rng.randrange(0, 6)))
        fp = "".join(rng.choice("0123456789") for _ in range(digits))
        t = ip + "." + fp
        return t, float(t)
    if form == 2:
        ip = str(rng.randrange(1, 1000))
        return ip + ".", float(ip)
    if form == 3:
        m = "%d.%d" % (rng.randrange(0, 10), rng.randrange(0, 10 ** 6))
        e = rng.randrange(-330, 330)
        sign = rng.choice(["", "+", "-"]) if e >= 0 else "-"
        t = "%se%s%d" % (m, sign if e >= 0 else "-", abs(e))
        return t, float(t)
    if form == 4:
        e = rng.choice([-324, -323, -320, -310, -308, -307, 307, 308])
        t = "%de%d" % (rng.randrange(1, 10), e)
        return t, float(t)
    if form == 5:
        h = "".join(rng.choice("0123456789abcdefABCDEF") for _ in range(rng.randrange(1, 14)))
        return "$" + h, float(int(h, 16))
    if form == 6:
        t = "%d.%de%d" % (rng.randrange(10), rng.randrange(100), rng.randrange(-5, 6))
        # a literal whose imaginary part is 0 is a double
        return t + "i", complex(0, float(t)) if float(t) != 0 else 0.0
    if form == 7:
        n = rng.randrange(1, 50)
        return "%di" % n, complex(0, n)
    if form == 8:
        t = "." + str(rng.randrange(1, 10 ** 8))
        return t, float(t)
    if form == 9:
        t = "%de%d" % (rng.randrange(1, 100), rng.randrange(0, 20))
        return t, float(t)
    if form == 10:
        t = "%d.%dE%d" % (rng.randrange(10), rng.randrange(1000), rng.randrange(-20, 20))
        return t, float(t.replace("E", "e"))
    name = rng.choice(["pi", "ln2", "sqrt2", "gold", "nan", "inf", "i", "twopi", "pi180", "invpi180"])
    value = {"pi": 3.141592653589793, "ln2": 0.6931471805599453, "sqrt2": 1.4142135623730951,
             "gold": 1.618033988749895, "nan": NAN, "inf": INF, "i": complex(0, 1),
             "twopi": 6.283185307179586, "pi180": PI180, "invpi180": INVPI180}[name]
    return name, value


# ===== Expression trees =====================================================================
# A term is (text, top, value): top is ("atom",), ("bin", prec), ("pre", prec, sign) or
# ("post",).

def needs_left(top, prec):
    return (top[0] == "bin" and top[1] > prec) or (top[0] == "pre" and top[1] > prec)


def needs_right(top, prec):
    return (top[0] == "bin" and top[1] >= prec) or (top[0] == "pre" and top[1] > prec)


def wrap(text):
    return "(" + text + ")"


def expand_range(v):
    """An unexpanded range read as a vector: start:stop steps by 1 toward stop; with
    start:step:stop the count ignores the step's sign."""
    if SINGLE[0]:
        # the single build counts in floats
        f = numpy.float32
        v = [f(e) for e in v]
        if len(v) == 2:
            count = int(numpy.rint(abs(v[1] - v[0]) + f(1)))
            step = -1.0 if v[0] > v[1] else 1.0
            return [float(f(v[0] + f(i) * f(step))) for i in range(count)]
        s = abs(v[1])
        count = int(numpy.rint((abs(v[2] - v[0]) + s) / s))
        if abs(v[2] - v[0]) + s * f(2.220446049250313e-16) < s * f(count - 1):
            count -= 1
        if count != len(expand_range_double([float(e) for e in v])):
            raise Skip()  # the count of the float numbers depends on the arithmetic's width
        return [float(f(v[0] + f(i) * v[1])) for i in range(count)]
    return expand_range_double(v)


def expand_range_double(v):
    if len(v) == 2:
        count = round(abs(v[1] - v[0]) + 1)
        step = -1.0 if v[0] > v[1] else 1.0
        offset = v[0]
    else:
        s = abs(v[1])
        count = round((abs(v[2] - v[0]) + s) / s)
        if abs(v[2] - v[0]) + s * 2.220446049250313e-16 < s * (count - 1):
            count -= 1
        offset, step = v[0], v[1]
    return [offset + i * step for i in range(count)]


def range_term(rng):
    def number():
        r = rng.random()
        if r < 0.6:
            return str(rng.randrange(0, 12)), None
        if r < 0.8:
            t = "%d.%d" % (rng.randrange(0, 6), rng.randrange(0, 100))
            return t, None
        return "0", None
    a, _ = number()
    b, _ = number()
    f = to_float if SINGLE[0] else float  # the single build stores the numbers as floats
    if rng.random() < 0.5:
        return "(%s:%s)" % (a, b), note_single(expand_range([f(float(a)), f(float(b))]))
    step = rng.choice(["0.5", "0.25", "1", "2", "3", "0.1", "0.3", "1.5"])
    neg = rng.random() < 0.3
    text = "(%s:%s%s:%s)" % (a, "-" if neg else "", step, b)
    return text, note_single(expand_range([f(float(a)), f(-float(step) if neg else float(step)), f(float(b))]))


def selection_term(rng):
    """x(index) over a vector variable: an element, a two- or three-number range, the
    whole vector, or a mask."""
    name = rng.choice(["x", "z", "w"])
    v = {"x": list(X), "z": list(Z), "w": list(W)}[name]
    n = len(v)
    form = rng.randrange(6)
    if form == 0:  # one element, rounded half to even
        i = rng.choice([0, 1, n - 1, n, -1, 2.5, 1.5, 0.5, 3.49, rng.randrange(-2, n + 2)])
        text = "%s(%s)" % (name, i)
        k = round(i)
        if not 0 <= k < n:
            return text, Err(LangError("Vector index out of range: 0 <= %d < %d" % (k, n)))
        return text, v[k]
    if form == 1:  # start:stop, a view; stop before start selects nothing
        a, b = rng.randrange(0, n), rng.randrange(0, n)
        return "%s(%d:%d)" % (name, a, b), v[a:b + 1]
    if form == 2:  # the whole vector
        return rng.choice(["%s(:)" % name, "%s(0:-1)" % name]), list(v)
    if form == 3:  # start:step:stop
        a, b = rng.randrange(0, n), rng.randrange(0, n)
        step = rng.choice([1, 2, 3, -1])
        s = abs(step)
        lo, hi = min(a, b), max(a, b)
        count = (hi - lo + s) // s
        positions = [lo + k * s for k in range(count)]
        if step < 0:
            if a < b:  # a negative step with start below stop is left open; not drawn
                a, b = b, a
                lo, hi = b, a
            positions = [lo + k * s for k in range((hi - lo + s) // s)][::-1]
        return "%s(%d:%d:%d)" % (name, a, step, b), [v[k] for k in positions]
    if form == 4:  # a mask: entries rounded, nonzero selects
        if name == "z":
            return "z(x > 1)", [z for z, m in zip(Z, X) if m > 1]
        return "%s(%s > 0)" % (name, name), [e for e in v if e > 0]
    # an element through an expression index
    k = rng.randrange(0, n)
    return "%s(%d - 1 + 1)" % (name, k), v[k]


# The value of the variable t while the second statement of a two-statement row is drawn
# ("t = E1; t = E2" with t among E2's leaves): the assigned variable read by the
# expression that writes it.
T_VALUE = [None]
T_USED = [False]

VECTOR_LEAVES = 0.15  # share of the leaves of a vector row that are vectors or ranges


def gen(rng, depth, allow_vec):
    if depth <= 0 or rng.random() < 0.25:
        r = rng.random()
        if T_VALUE[0] is not None and r < 0.3:
            T_USED[0] = True
            return "t", ("atom",), note_single(T_VALUE[0])
        if allow_vec and r < 0.05:
            t, v = range_term(rng)
            return t, ("atom",), v
        if allow_vec and r < 0.1:
            t, v = selection_term(rng)
            if isinstance(v, Err):
                ROW_ERRORS.append(v.error)
            elif is_vec(v) and len(v) == 0:
                raise Skip()  # an empty selection: the ops on empty vectors are another sweep
            else:
                v = note_single(v)
            return t, ("atom",), v
        if allow_vec and r < VECTOR_LEAVES:
            name = rng.choice(["x", "z", "x", "w", "edge"])
            return name, ("atom",), note_single({"x": list(X), "z": list(Z), "w": list(W), "edge": list(EDGE)}[name])
        if allow_vec and r < VECTOR_LEAVES + 0.05:
            return "m", ("atom",), note_single(Mat(M, 2, 3))
        if r < 0.3:
            name = rng.choice(["a", "b", "c"])
            return name, ("atom",), {"a": A, "b": B, "c": C}[name]
        t, v = literal(rng)
        return t, ("atom",), v
    r = rng.random()
    if r < 0.45:
        sign = rng.choice(list(BINARY))
        prec, body = BINARY[sign]
        lt, ltop, lv = gen(rng, depth - 1, allow_vec)
        rt, rtop, rv = gen(rng, depth - 1, allow_vec)
        if needs_left(ltop, prec):
            lt = wrap(lt)
        if needs_right(rtop, prec):
            rt = wrap(rt)
        # a sign after an operator is a prefix sign; write the "-" of a literal explicitly
        text = "%s %s %s" % (lt, sign, rt)
        if sign == "^" and rtop[0] == "atom" and is_integer_literal(rt):  # "^@"
            value = apply(op_intpower, lv, rv)
        else:
            value = apply(body, lv, rv)
        return text, ("bin", prec), value
    if r < 0.6:
        sign = rng.choice(["-", "-", "+", "not"])
        t, top, v = gen(rng, depth - 1, allow_vec)
        prec = 60 if sign == "not" else 10
        if top[0] == "pre" or needs_left(top, prec) or top[0] == "bin" and prec == 10:
            t = wrap(t)
        elif prec == 10 and top[0] == "post":
            t = wrap(t)  # a prefix sign and a postfix operator group left to right: (-x)!
        elif sign == "not" and t[0] in "+-":
            t = wrap(t)  # a sign after "not" would be the infix one
        runs = rng.choice([1, 1, 1, 2, 3])
        if sign == "not":
            text = " ".join(["not"] * runs) + " " + t
            value = v if runs % 2 == 0 else apply(op_not, v)
            if runs % 2 == 0:
                return text, top if top[0] != "atom" else ("atom",), v
        else:
            glued = rng.random() < 0.5 and not t.startswith(".")
            text = sign * runs + t if glued else " ".join([sign] * runs) + " " + t
            minus = runs if sign == "-" else 0
            value = apply(op_neg, v) if minus % 2 else v
        return text, ("pre", prec), value
    if r < 0.7:
        sign = rng.choice(["!", "%"])
        t, top, v = gen(rng, depth - 1, allow_vec)
        if top[0] in ("bin", "pre") and not (top[0] == "pre" and top[1] == 10):
            t = wrap(t)
        value = apply(op_fact if sign == "!" else op_percent, v)
        return t + sign, ("post",), value
    if r < 0.74 and rng.random() < 0.15:
        t1, top1, v1 = gen(rng, depth - 1, allow_vec)
        t2, _, v2 = gen(rng, depth - 1, allow_vec)
        t3, _, v3 = gen(rng, depth - 1, allow_vec)
        return "if(%s, %s, %s)" % (t1, t2, t3), ("atom",), apply(if_of, v1, v2, v3)
    if allow_vec and r < 0.8:
        form = rng.random()
        t, top, v = gen(rng, depth - 1, allow_vec)
        if form < 0.6:
            name = rng.choice(REDUCTIONS)
            return "%s(%s)" % (spell(rng, name), t), ("atom",), apply(lambda u: reduce1(name, u), v)
        if form < 0.8:
            name = rng.choice(["max", "min"])
            t2, _, v2 = gen(rng, depth - 1, allow_vec)
            return "%s(%s, %s)" % (name, t, t2), ("atom",), apply(lambda p, q: extremum2(name, p, q), v, v2)
        k = rng.choice(["1", "-1", "2", "5", "0", "-1.5", "1.5", "-7", "a", "b"])
        kv = {"a": A, "b": B}.get(k, None)
        kv = float(k) if kv is None else kv
        return "rotate(%s, %s)" % (t, k), ("atom",), apply(rotate, v, kv)
    if r < 0.88:
        name = rng.choice(FUNCS1)
        t, top, v = gen(rng, depth - 1, allow_vec)
        # abs, real, conj, imag and the tests of a double stay doubles in the single build
        routine = name not in ("abs", "real", "conj", "imag", "isnan", "isinf")
        return "%s(%s)" % (spell(rng, name), t), ("atom",), apply(lambda u: call1(name, u), v, routine=routine)
    name = rng.choice(FUNCS2)
    t1, _, v1 = gen(rng, depth - 1, allow_vec)
    t2, top2, v2 = gen(rng, depth - 1, allow_vec)
    return "%s(%s, %s)" % (spell(rng, name), t1, t2), ("atom",), apply(lambda p, q: call2(name.lower(), p, q), v1, v2,
                                                                        routine=name not in ("gcd", "lcm"))


def spell(rng, name):
    """Names are looked up ignoring case."""
    r = rng.random()
    if r < 0.1:
        return name.upper()
    if r < 0.2:
        return name.capitalize()
    return name


def is_integer_literal(text):
    """The exponent "^" takes as an integer power: a literal without a decimal point with
    an integer value within 32 bits (a named constant keeps the general power)."""
    if not text or not (text[0].isdigit() or text[0] == "$"):
        return False
    if "." in text or text.endswith("i"):
        return False
    try:
        v = float(int(text[1:], 16)) if text[0] == "$" else float(text)
    except ValueError:
        return False
    return math.isfinite(v) and v == math.trunc(v) and abs(v) <= 2 ** 31 - 1 and v >= -2 ** 31


# ===== Near-miss texts ======================================================================

NEAR_MISS = [
    ("   ", "Expression is empty"),
    ("(1+2", "Unequal brackets"),
    ("1+2)", "Unequal brackets"),
    (")1+2(", "Unequal brackets"),
    ("2 3", " two space limited variables/constants"),
    ("a b", "a two space limited variables/constants"),
    ("sin()", "Empty brackets ()"),
    ("(1)(2)", "Missing operand between )("),
    ("(1) 2", "Missing operand between ) and constant/variable"),
    ("2 (1)", "Missing operand between constant/variable and ("),
    ("1 +", "Syntax error: function or operand has too few arguments"),
    ("* 2", "Syntax error: function or operand has too few arguments"),
    ("2 +. 3", 'Operator "+." is not applicable on double/complex values'),
    ("a -. b", 'Operator "-." is not applicable on double/complex values'),
    ("a *. 2", 'Operator "*." is not applicable on double/complex values'),
    ("1 /. c", 'Operator "/." is not applicable on double/complex values'),
    ("q + 1", "Unrecognized function or undefined variable!"),
    ("7 mod c", "mod: Argument can not be complex"),
    ("c div 2", "Div: Argument can not be complex"),
    ("x == w", "eq: Arguments have differ length"),
    ("x < w", "lt: Arguments have differ length"),
    ("x and w", "And: Arguments have differ length"),
    ("c and 1", "And: The function does not accept complex values"),
    ("not c", "Not: The function does not accept complex values"),
    ("c!", "Factorial: Complex argument not supported!"),
    ("z!", "Factorial: Complex argument not supported!"),
    ("arg(2)", "Function Arg is not applicable for real values"),
    ("norm(x)", "Function Norm is not applicable for real values"),
    ("arctan2(c, 1)", "ArcTan2: Argument can not be complex"),
    ("intpower(2, c)", "IntPower: Exponent can not be complex, vector or matrix"),
    ("1e400", None),
    ("2e308 + 1", None),
    ("if(x, 1, 2)", "If: The first argument can not be vector or matrix"),
    ("if(1, x, 2)", "If: The second and the third argument have differ value types"),
    ("max(1, 2, 3)", 'No "max" overload accepts 3 arguments!  '),
    ("sin(1, 2)", 'No "sin" overload accepts 2 arguments!  '),
    ("sin", 'No "sin" overload accepts 0 arguments!  '),
    ("erf(c)", "Function Erf is not applicable for complex values"),
    ("expj(c)", "Expj: argument can not be complex"),
    ("degtorad(c)", "DegToRad: Argument can not be complex"),
    ("cplx(c, 1)", "Cplx: real arguments was expected"),
    ("x + (1", "Unequal brackets"),
    ("((((1))))) + 2", "Unequal brackets"),
    ("1 ++ ", "Syntax error: function or operand has too few arguments"),
    ("sin(2 3)", " two space limited variables/constants"),
    ("$", "Unrecognized function or undefined variable!"),
    ("$zz + 1", "Unrecognized function or undefined variable!"),
    ("1e", None),
    ("1.2.3", None),
    ("1e+", None),
    ("..5", None),
    ("'abc' + 1", "Unsupported value types: + ( string, double )"),
    ("sin('abc')", "Unsupported value types: sin ( string )"),
    ("q(1)", "Unrecognized function or undefined variable!"),
    ("1 # 2", None),
    ("x y", "x two space limited variables/constants"),
    ("1 2i", " two space limited variables/constants"),
    ("(,)", None),
    ("sin(,1)", None),
    ("sin(1,)", None),
    (",", None),
    ("(", "Unequal brackets"),
    (")", "Unequal brackets"),
    ("()", "Empty brackets ()"),
    ("!", None),
    ("= 2", None),
    # a "not" run cancels only at the start, after "(" and after an operator: after a comma
    # an even run leaves two "not" in a row
    ("pythag(3, not not 4)", "Syntax error in expression "),
    ("intpower(2, not not 3)", "Syntax error in expression "),
    # "./" is no operator: "." alone is a literal that is no number
    ("a./2", None),
]


# Texts that were computed wrongly once, with their values.
REGRESSIONS = [
    # an integer power beyond 32 bits keeps its signs
    ("intpower(-1, 4294967297)", -1.0, "d"),  # a float reads 4294967296
    ("intpower(-1, 4294967296)", 1.0),
    ("intpower(-2, 90e12)", INF),
    ("intpower(b, -4294967297)", -0.0, "d"),
    # a "not" run cancels after "(", and in an odd run after a comma but its first
    ("arctan2(not not not 0, 1)", math.atan2(1, 1)),
    ("pythag(3, not not not 4)", 3.0),
    # the integer power only for a constant that is the whole exponent
    ("2 ^ 50%", math.sqrt(2)),
    ("a ^ 58e1%", 1.5 ** 5.8),
    ("(-2) ^ 300%", NAN),
    ("2 ^ 3!", 64.0),
    # "1." is a literal
    ("1./2", 0.5),
    ("-1./a", -1 / 1.5),
    # a zero least common multiple is no signed zero
    ("-1 / lcm(-2, 0)", -INF),
    ("1 / lcm(0, -3)", INF),
    # an assignment may write a literal of its own text
    ("1 = 2", 2.0),
]


def junk(rng):
    r = rng.random()
    if r < 0.03:  # deep nesting, long sign and "not" runs, long chains: refused or computed, never a crash
        k = rng.choice([10, 100, 1000, 5000])
        return rng.choice(["(" * k + "1" + ")" * k, "(" * k + "1", "-" * k + "1", "not " * k + "1",
                           "1" + " + 1" * k, "sin(" * k + "1" + ")" * k, "1^" * k + "1", "x" + "'" * k,
                           "1" + "!" * k])
    alphabet = list("0123456789.+-*/\\^()!%',:;=<>&|$ eixabnot_\"#@[]{}") + \
        ["sin", "not", "and", "div", "mod", " ", "1e", "(", ")", "pi", "i", "e5", ".5", "$f"]
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 14)))


# ===== Rows =================================================================================

def fmt(v):
    if isinstance(v, complex):
        return "%r,%r" % (v.real, v.imag)
    return repr(float(v))


def general15(x, precision=15):
    """A double as the language prints it: 15 significant digits, fixed notation while
    the value has at most 15 integer digits and is at least 0.00001 in magnitude, else
    scientific with an exponent of no fixed width ("1E20", "-1.5E-6")."""
    if x != x:
        return "NAN"
    if math.isinf(x):
        return "INF" if x > 0 else "-INF"
    if x == 0:
        return "0"
    # 15 digits of the exact binary value, a tie rounded away from zero
    d = decimal.Decimal(abs(x))
    exp0 = d.adjusted()
    unit = decimal.Decimal("1." + "0" * (precision - 1))
    q = d.scaleb(-exp0).quantize(unit, rounding=decimal.ROUND_HALF_UP)
    if q >= 10:
        q, exp0 = q / 10, exp0 + 1
        q = q.quantize(unit, rounding=decimal.ROUND_HALF_UP)
    mantissa, exponent = str(q), str(exp0)
    digits = mantissa.replace(".", "").rstrip("0") or "0"
    exp = int(exponent)
    sign = "-" if x < 0 else ""
    if exp < precision and float(mantissa + "e" + exponent) >= 1e-5:
        if exp >= 0:
            whole = digits[:exp + 1].ljust(exp + 1, "0")
            rest = digits[exp + 1:]
        else:
            whole = "0"
            rest = "0" * (-exp - 1) + digits
        return sign + whole + ("." + rest if rest else "")
    text = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return sign + text + "E" + ("-" if exp < 0 else "") + str(abs(exp))


def agree(double, single):
    """Whether the float computation of a row stays within the single build's tolerance
    of the double one (the test allows 1e-2 of the magnitude; this asks for 1e-3)."""
    if isinstance(double, Err) or isinstance(single, Err):
        return isinstance(double, Err) and isinstance(single, Err) and str(double.error) == str(single.error)
    if is_vec(double) != is_vec(single):
        return False
    a = double if is_vec(double) else [double]
    b = single if is_vec(single) else [single]
    if len(a) != len(b) or isinstance(double, complex) != isinstance(single, complex):
        return False
    for p, q in zip(a, b):
        p, q = complex(p), complex(q)
        finite = [abs(t) for t in (p.real, p.imag) if math.isfinite(t)]
        scale = max([1.0] + finite)
        for u, v in ((p.real, q.real), (p.imag, q.imag)):
            if math.isnan(u) or math.isnan(v) or math.isinf(u) or math.isinf(v):
                if not (u == v or (math.isnan(u) and math.isnan(v))):
                    return False
            elif abs(u - v) > 1e-3 * scale:
                return False
    return True


def complex15(z):
    """A complex value as the language prints it: 3+2i, 3-2i, 3+i, 3-i, 2i, i, -i, or the
    real part alone when the imaginary part is 0."""
    re, im = z.real, z.imag
    if im == 0:
        return general15(re)
    if re != 0:  # NaN included
        if im < 0:
            return general15(re) + ("-i" if im == -1 else general15(im) + "i")
        return general15(re) + ("+i" if im == 1 else "+" + general15(im) + "i")
    if im == -1:
        return "-i"
    if im == 1:
        return "i"
    return general15(im) + "i"


def row_of(text, value):
    if isinstance(value, Mat):
        kind = "n" if any(isinstance(e, complex) for e in value) else "m"
        values = " ".join(fmt(complex(e) if kind == "n" else e) for e in value)
        return "%s\t%s\t%s\t%dx%d" % (text, kind, values, value.rows, value.cols)
    if isinstance(value, Err):
        if all(e.exact for e in ROW_ERRORS):
            return "%s\te\t%s" % (text, "|".join(sorted(set(str(e) for e in ROW_ERRORS))))
        return "%s\tx\t" % text
    if is_vec(value):
        if any(isinstance(e, complex) for e in value):
            return "%s\tw\t%s" % (text, " ".join(fmt(complex(e)) for e in value))
        # printed: the length, "x1(", the values with 8 digits; blanks are removed
        printed = "%dx1(%s)" % (len(value), ",".join(general15(e, 8) for e in value)) if len(value) <= 200 else ""
        return "%s\tv\t%s\t%s" % (text, " ".join(fmt(e) for e in value), printed)
    if isinstance(value, complex):
        return "%s\tc\t%s\t%s" % (text, fmt(value), complex15(value))
    return "%s\tr\t%s\t%s" % (text, fmt(value), general15(value))


def indexed_assignment(rng, depth):
    """t = <vector>; t(index) = <scalar>: one element or a two-number range filled; the
    value of the statement is the whole updated vector."""
    name = rng.choice(["x", "z", "w", "edge"])
    v = list({"x": X, "z": Z, "w": W, "edge": EDGE}[name])
    n = len(v)
    st, _, s = gen(rng, depth, False)
    if isinstance(s, Err) or is_vec(s):
        raise Skip()
    if rng.random() < 0.5:
        i = rng.choice([0, 1, n - 1, n, -1, 1.5, 2.5, rng.randrange(n)])
        text = "t = %s; t(%s) = %s" % (name, i, st)
        k = round(i)
        if not 0 <= k < n:
            ROW_ERRORS.append(LangError("Vector index out of range: 0 <= %d < %d" % (k, n)))
            return text, ("atom",), Err(ROW_ERRORS[-1])
        targets = [k]
    else:
        a, b = rng.randrange(n), rng.randrange(n)
        text = "t = %s; t(%d:%d) = %s" % (name, a, b, st)
        targets = list(range(a, b + 1))  # a stop before the start fills nothing
    out = [complex(e) for e in v] if isinstance(s, complex) or is_cplx(v) else v
    for k in targets:
        out[k] = s
    return text, ("atom",), note_single(out)


NOT_RUN_AFTER_COMMA = re.compile(r",\s*((?:not\s+)+)")


def as_compiled(statement):
    """The statement with the commas the compiler gives it: x(i) = y is assign(x, i, y)."""
    for k, ch in enumerate(statement):
        if ch == "=" and statement[k + 1:k + 2] != "=" and statement[k - 1:k] not in ("<", ">", "="):
            if re.search(r"[a-z_]\w*\s*\(", statement[:k]):
                return statement[:k] + "," + statement[k + 1:]
            break
    return statement


def statements(rng, args):
    """One expression, or now and then "t = E1; t = E2" with t read in E2, or an indexed
    assignment into t. A "not" run after a comma cancels from its second "not" on: an even
    run there leaves "not not", which the tree builder refuses."""
    text, top, value = expression_statements(rng, args)
    runs = [run for s in text.split(";") for run in NOT_RUN_AFTER_COMMA.findall(as_compiled(s))]
    if any(len(run.split()) % 2 == 0 for run in runs):
        del ROW_ERRORS[:]
        ROW_ERRORS.append(LangError("Syntax error in expression "))
        return text, top, Err(ROW_ERRORS[-1])
    return text, top, value


def expression_statements(rng, args):
    T_VALUE[0] = None
    depth, vec = rng.randrange(1, args.depth + 1), rng.random() < args.vectors
    if vec and rng.random() < 0.05:
        return indexed_assignment(rng, depth)
    if rng.random() >= 0.12:
        return gen(rng, depth, vec)
    t1, _, v1 = gen(rng, depth, vec)
    if isinstance(v1, Err):
        raise Skip()
    T_VALUE[0], T_USED[0] = v1, False
    try:
        t2, top, v2 = gen(rng, depth, vec)
    finally:
        T_VALUE[0] = None
    if not T_USED[0]:
        raise Skip()
    return "t = %s; t = %s" % (t1, t2), top, v2


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--depth", type=int, default=4)
    ap.add_argument("--junk", type=int, default=500)
    ap.add_argument("--vectors", type=float, default=0.3, help="share of rows that may use vectors")
    ap.add_argument("--out", default="-")
    ap.add_argument("--table", action="store_true",
                    help="the committed table: tests/data/expression/builtins/expression_sweep.txt")
    args = ap.parse_args()
    if args.table:
        args.seed, args.count, args.junk, args.depth, args.vectors = 2026, 260, 80, 4, 0.6
        global VECTOR_LEAVES
        VECTOR_LEAVES = 0.3
        args.out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "expression", "builtins", "expression_sweep.txt")
    rng = random.Random(args.seed)
    rows = []
    for text, message in NEAR_MISS:
        rows.append("%s\t%s\t%s" % (text, "e" if message else "x", message or ""))
    for text, value, *only in REGRESSIONS:
        fields = row_of(text, value).split("\t")
        fields[1] += "".join(only)
        rows.append("\t".join(fields))
    made = 0
    seen = set()
    while made < args.count:
        del ROW_ERRORS[:]
        state = rng.getstate()
        try:
            text, _, value = statements(rng, args)
        except Skip:
            continue
        except (OverflowError, ValueError, ZeroDivisionError):
            continue
        if isinstance(value, Err) and rng.random() > 0.2:
            continue
        if text in seen:
            continue  # a text once (the short ones come up again and again)
        seen.add(text)
        row = row_of(text, value)
        errors = list(ROW_ERRORS)
        after = rng.getstate()
        rng.setstate(state)
        SINGLE[0] = True
        del ROW_ERRORS[:]
        try:
            _, _, single = statements(rng, args)
            same = agree(value, single) and sorted(map(str, ROW_ERRORS)) == sorted(map(str, errors))
        except (Skip, OverflowError, ValueError, ZeroDivisionError):
            same = False
        SINGLE[0] = False
        rng.setstate(after)
        ROW_ERRORS[:] = errors
        if not same:
            # kind + "d": the double build only
            fields = row.split("\t")
            fields[1] += "d"
            row = "\t".join(fields)
        rows.append(row)
        made += 1
    for _ in range(args.junk):
        rows.append("%s\tj\t" % junk(rng))
    out = sys.stdout if args.out == "-" else open(args.out, "w")
    out.write("# Generated by tools/expression/builtins/expression_sweep.py%s; do not edit.\n" % (" --table" if args.table else ""))
    out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

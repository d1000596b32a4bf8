#!/usr/bin/python3
"""Random sweep of the value wrappers: Vector operators (real and complex, every operand
kind and destination), the relation tests, VectorInt operators in the three storage
widths, the conversions between wrappers, arrays and library objects, and the scalar
routines Round, Trunc, Sqrt and Sqr.

Values are drawn log-uniform over the whole exponent range of the build (subnormals,
both signs, zeros, NaN and INF included), lengths 0, 1, 2, odd, prime and large. The
expected results are exact: products and quotients are computed with fractions and
rounded once, so the tolerance of a row is that of the operation, not of a second
implementation. The rules the wrappers fix are followed, not numpy's where they differ:
division by a scalar multiplies by its reciprocal rounded to the sample type, y = x / y
into y takes the reciprocal of y first, a NaN pair satisfies < and <=, integers saturate
in their width, a scalar enters a 16-bit or 8-bit kernel as its low bits, and a library
form that gets its destination's object as its own operand (x = x op x, x = -x, the
integer forms without an in-place form into an operand) refuses with its message.

    /usr/bin/python3 tools/expression/wrappers/wrappers_sweep.py [count] [seed] [output]
        writes tests/data/expression/wrappers/wrappers_sweep.txt by default; a larger sweep runs with
        WAVEMIRE_SWEEP_TABLE=FILE build/tests/test_expression_wrappers_d --gtest_filter='WrappersSweep*'
        (and _s for the single build)

Line format, fields separated by "|":
    build | kind | op | destination | left | right | expected
build "d" or "s": the row belongs to that build (its values are samples of that build);
"b": to both (integers, and the scalar routines, which take doubles in either build).
kind: F float arithmetic, R float relation, I integer arithmetic, J integer relation,
C conversion, S scalar routine. destination: none, left, right, both; with ":window" the
vector operands are windows (sub-ranges) on longer vectors.
An operand or result is a letter and its numbers:
    v real vector, w complex vector (re im pairs), V / W the same as a library TVec
    passed directly, r real scalar, c complex scalar, i32 / i16 / i8 integer vectors,
    I32 / I16 / I8 the same as a library TVecInt, n integer scalar, b Boolean,
    l 64-bit integer, q extended value (decimal), e <message>, x <exception class>.
"""
import math
import os
import sys
from fractions import Fraction

import mpmath
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import num as text, write_rows  # noqa: E402

INF = float('inf')
NAN = float('nan')

LENGTHS = [0, 1, 2, 3, 5, 7, 13, 31]
LARGE_LENGTHS = [64, 101, 257, 1000, 4099]

# Exponent ranges of the two builds: normal, subnormal, largest finite.
RANGES = {'d': (-307, 307, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308),
          's': (-37, 37, 1.401298464324817e-45, 1.1754943508222875e-38, 3.4028234663852886e38)}


def sample(p, x):
    """x as a sample of build p (a Python float holding a float32 value for 's')."""
    with np.errstate(over='ignore'):
        return float(np.float32(x)) if p == 's' else float(x)


def rnd(p, f):
    """The Fraction f rounded to a sample of build p (infinities beyond the range)."""
    try:
        x = float(f)
    except OverflowError:
        x = INF if f > 0 else -INF
    return sample(p, x)


# ---- drawing ------------------------------------------------------------------------------

def draw_real(g, p, special=0.04):
    lo, hi, tiny, small, big = RANGES[p]
    u = g.random()
    if u < special:
        return [NAN, INF, -INF][g.integers(3)]
    if u < 0.08:
        return [0.0, -0.0][g.integers(2)]
    if u < 0.12:
        x = float(g.uniform(tiny, small))  # subnormal
    elif u < 0.14:
        x = big * float(g.uniform(0.5, 1.0))
    elif u < 0.25:
        x = float(g.integers(-8, 9)) / float(2 ** g.integers(0, 3))  # small exact values
    else:
        x = 10.0 ** float(g.uniform(lo, hi))
    if g.random() < 0.5:
        x = -x
    return sample(p, x)


def draw_vector(g, p, n, complex_, special=0.04):
    if complex_:
        return [complex(draw_real(g, p, special), draw_real(g, p, special)) for _ in range(n)]
    return [draw_real(g, p, special) for _ in range(n)]


def enc_vec(v, complex_, library=False):
    letter = ('W' if complex_ else 'V') if library else ('w' if complex_ else 'v')
    parts = [letter]
    for z in v:
        if complex_:
            z = complex(z)
            parts += [text(z.real), text(z.imag)]
        else:
            parts.append(text(z))
    return ' '.join(parts)


def enc_scalar(z, complex_):
    return 'c %s %s' % (text(z.real), text(z.imag)) if complex_ else 'r ' + text(z)


# ---- float arithmetic ----------------------------------------------------------------------

def finite(z):
    return all(math.isfinite(t) for t in (complex(z).real, complex(z).imag))


def exact(z):
    z = complex(z)
    return Fraction(z.real), Fraction(z.imag)


def np_dtype(p, complex_):
    if complex_:
        return np.complex64 if p == 's' else np.complex128
    return np.float32 if p == 's' else np.float64


def recip_scalar(p, z):
    """The reciprocal a division by a scalar multiplies with, as the sample type holds it."""
    if isinstance(z, complex):
        if not finite(z) or z == 0:
            # (Re, -Im) / (Re² + Im²) has no value here (INF/INF, 0·INF).
            return complex(NAN, NAN)
        re, im = exact(z)
        d = re * re + im * im
        return complex(rnd(p, re / d), rnd(p, -im / d))
    if x_is_zero_or_special(z):
        with np.errstate(all='ignore'):
            return float(np_dtype(p, False)(1) / np_dtype(p, False)(z))
    return rnd(p, 1 / Fraction(z))


def x_is_zero_or_special(x):
    return x == 0 or not math.isfinite(x)


def element(p, op, a, b, cplx):
    """a op b for one element: exact when the operands are finite and the divisor is not 0,
    else IEEE (numpy in the sample type). Returns the value and how far it is pinned down:
    0 exactly, 1 only as not finite in some part, 2 not at all. Complex products and
    quotients of non-finite values, and those whose exact value overflows, are not pinned
    down beyond that (their parts are computed from intermediate products that may
    overflow on their own), nor is a finite value divided by a non-finite one."""
    if cplx:
        a, b = complex(a), complex(b)
        if finite(a) and finite(b) and not (op == '/' and b == 0):
            (ar, ai), (br, bi) = exact(a), exact(b)
            if op == '+':
                re, im = ar + br, ai + bi
            elif op == '-':
                re, im = ar - br, ai - bi
            elif op == '*':
                re, im = ar * br - ai * bi, ar * bi + ai * br
            else:
                d = br * br + bi * bi
                re, im = (ar * br + ai * bi) / d, (ai * br - ar * bi) / d
            z = complex(rnd(p, re), rnd(p, im))
            return z, (1 if op in '*/' and not finite(z) else 0)
        if op in '+-':
            # Part by part, also for non-finite values.
            re = element(p, op, a.real, b.real, False)[0]
            im = element(p, op, a.imag, b.imag, False)[0]
            return complex(re, im), 0
        if op == '/' and finite(a):
            return complex(NAN, NAN), (1 if b == 0 and a != 0 else 2)
        if op == '*' and (a == 0 or b == 0):
            return complex(NAN, NAN), 2
        return complex(NAN, NAN), 1
    if math.isfinite(a) and math.isfinite(b) and not (op == '/' and b == 0):
        fa, fb = Fraction(a), Fraction(b)
        r = {'+': lambda: fa + fb, '-': lambda: fa - fb, '*': lambda: fa * fb, '/': lambda: fa / fb}[op]()
        return rnd(p, r), 0
    t = np_dtype(p, False)
    with np.errstate(all='ignore'):
        return float({'+': np.add, '-': np.subtract, '*': np.multiply, '/': np.divide}[op](t(a), t(b))), 0


def combine(p, op, L, R, lc, rc):
    """Element-wise L op R (vectors or scalars broadcast); results and relaxed flags."""
    n = len(L) if isinstance(L, list) else len(R)
    cplx = lc or rc
    out, relaxed = [], []
    for i in range(n):
        a = L[i] if isinstance(L, list) else L
        b = R[i] if isinstance(R, list) else R
        v, r = element(p, op, a, b, cplx)
        out.append(v)
        relaxed.append(r)
    return out, relaxed


PAIR_MESSAGES = {'+': 'TKorvane.Add: Vec1.Length <> Vec2.Length', '-': 'TVec.Sub: Vec1.Length <> Vec2.Length',
                 '*': 'Vec1.Length <> Vec2.Length', '/': 'Num.Length <> Den.Length'}
INPLACE_MESSAGES = {'+': 'TKorvane.Add: Vec.Length <> Length', '-': 'TVec.Sub: Vec.Length <> Length',
                    '*': 'Length <> Vec.Length', '/': 'TKorvane.Divide: Length <> Vec.Length'}
# The destination is the right operand: + and * run in place with the left operand, - adds
# the left operand to the negated destination, / multiplies its reciprocal by the left one.
RIGHT_MESSAGES = {'+': 'TKorvane.Add: Vec.Length <> Length', '-': 'TKorvane.Add: Vec.Length <> Length',
                  '*': 'Length <> Vec.Length', '/': 'Length <> Vec.Length'}
# x = x op x: the in-place form gets x's object as its own operand; x = -x: the two-operand
# form writes x's object into itself. The library refuses both.
SELF_MESSAGES = {'+': 'TKorvane.Add: Self = Vec', '-': 'TVec.Sub: Self = Vec', '*': 'Self = Vec',
                 '/': 'TKorvane.Divide: Self = Vec'}
NEG_SELF = 'TDenseKorvane.Mul: Vec = Self'


def float_rows(g, p, count, lengths):
    rows = []
    for _ in range(count):
        op = ['+', '-', '*', '/', 'neg'][g.integers(5)]
        n = int(lengths[g.integers(len(lengths))])
        lc, rc = bool(g.random() < 0.4), bool(g.random() < 0.4)
        if op == 'neg':
            L = draw_vector(g, p, n, lc)
            dest = ['none', 'left'][g.integers(2)]
            # -X writes -1 times each element (complex: both parts).
            exp = [complex(-complex(z).real, -complex(z).imag) if lc else -z for z in L]
            rows.append('|'.join([p, 'F', 'neg', dest, enc_vec(L, lc), '-',
                                  'e ' + NEG_SELF if dest == 'left' else enc_vec(exp, lc)]))
            continue
        shape = ['vv', 'vk', 'kv', 'vs', 'sv', 'vv', 'vs'][g.integers(7)]
        if shape in ('vv', 'vk', 'kv'):
            L = draw_vector(g, p, n, lc)
            m = n
            mismatch = g.random() < 0.05
            if mismatch:
                m = n + 1 + int(g.integers(3))
            R = draw_vector(g, p, m, rc)
            dests = {'vv': ['none', 'left', 'right', 'both'], 'vk': ['none', 'left'], 'kv': ['none', 'right']}[shape]
            dest = dests[g.integers(len(dests))]
            if dest == 'both':
                R, rc, mismatch = list(L), lc, False
            le = enc_vec(L, lc, shape == 'kv')
            re_ = enc_vec(R, rc, shape == 'vk')
            if mismatch:
                msg = {'none': PAIR_MESSAGES, 'left': INPLACE_MESSAGES, 'right': RIGHT_MESSAGES}[dest][op]
                rows.append('|'.join([p, 'F', op, dest, le, re_, 'e ' + msg]))
                continue
            if dest == 'both':
                rows.append('|'.join([p, 'F', op, dest, le, re_, 'e ' + SELF_MESSAGES[op]]))
                continue
            if op == '/' and dest == 'right':
                inv = [recip_element(p, z, rc) for z in R]
                exp, relaxed = combine(p, '*', L, inv, lc, rc)
                # The reciprocal of a complex 0 or of a non-finite element is not pinned down.
                relaxed = [2 if rc and (not finite(z) or z == 0) else r for z, r in zip(R, relaxed)]
            else:
                exp, relaxed = combine(p, op, L, R, lc, rc)
            rows.append('|'.join([p, 'F', op, dest, le, re_, enc_result(exp, lc or rc, relaxed)]))
            continue
        # A vector and a scalar, the scalar sometimes a TCplx with a zero imaginary part.
        V = draw_vector(g, p, n, lc)
        kind = g.integers(3)
        if kind == 0:
            s, sc, scomplex = draw_real(g, p, 0.03), False, False
        elif kind == 1:
            s, sc, scomplex = complex(draw_real(g, p, 0.03), draw_real(g, p, 0.03)), True, True
            if s.imag == 0:
                scomplex = False
        else:
            s, sc, scomplex = complex(draw_real(g, p, 0.03), 0.0), True, False
        dest = ['none', 'left'][g.integers(2)] if shape == 'vs' else ['none', 'right'][g.integers(2)]
        sv = s.real if (sc and not scomplex) else s
        cplx_out = lc or scomplex
        if shape == 'vs':
            if op == '/':
                exp, relaxed = combine(p, '*', V, recip_scalar(p, sv), lc, scomplex)
            else:
                exp, relaxed = combine(p, op, V, sv, lc, scomplex)
            rows.append('|'.join([p, 'F', op, dest, enc_vec(V, lc), enc_scalar(s, sc), enc_result(exp, cplx_out, relaxed)]))
        else:
            exp, relaxed = combine(p, op, sv, V, scomplex, lc)
            rows.append('|'.join([p, 'F', op, dest, enc_scalar(s, sc), enc_vec(V, lc), enc_result(exp, cplx_out, relaxed)]))
    return rows


def recip_element(p, z, complex_):
    """1/z of an element as the in-place reciprocal gives it."""
    if complex_:
        return recip_scalar(p, complex(z))
    return recip_scalar(p, z)


def enc_result(v, complex_, relaxed):
    """The expected values; an element whose value is not pinned down is written as
    'nan nan' with the marker '~' in front of the vector letter, followed by a digit per
    element: 0 pinned down, 1 not finite in some part, 2 anything."""
    out = enc_vec(v, complex_)
    if any(relaxed):
        parts = out.split(' ')
        letter, nums = parts[0], parts[1:]
        marks = ''.join(str(r) for r in relaxed)
        return '~%s %s %s' % (letter, marks, ' '.join(nums))
    return out


# ---- float relations -----------------------------------------------------------------------

def quadrant(z):
    re, im = z.real, z.imag
    s = (re >= 0, im >= 0)  # a zero part counts as non-negative
    return {(False, False): 0, (True, False): 1, (True, True): 2, (False, True): 3}[s]


def cplx_cmp(a, b):
    """-1, 0 or 1: the complex order of the numeric core (squared magnitude, then quadrant,
    then the real part within the quadrant)."""
    # The squared magnitudes are compared as doubles.
    ma = rnd('d', Fraction(a.real) ** 2 + Fraction(a.imag) ** 2)
    mb = rnd('d', Fraction(b.real) ** 2 + Fraction(b.imag) ** 2)
    if ma != mb:
        return -1 if ma < mb else 1
    qa, qb = quadrant(a), quadrant(b)
    if qa != qb:
        return -1 if qa < qb else 1
    if a.real == b.real:
        return 0
    below = a.imag < 0  # below the real axis the larger real part comes later
    if below:
        return -1 if a.real < b.real else 1
    return -1 if a.real > b.real else 1


def relation_holds(op, a, b, cplx):
    if cplx:
        c = cplx_cmp(complex(a), complex(b))
        return {'<': c < 0, '<=': c <= 0, '>': c > 0, '>=': c >= 0}[op]
    if math.isnan(a) or math.isnan(b):
        return op in ('<', '<=')  # unordered counts as below
    return {'<': a < b, '<=': a <= b, '>': a > b, '>=': a >= b}[op]


def near_vector(g, p, n, s, cplx):
    """Elements around s, mostly on one side of it, sometimes equal to it or NaN."""
    side = 1 if g.random() < 0.5 else -1
    out = []
    for _ in range(n):
        u = g.random()
        if cplx:
            k = float(10 ** g.uniform(-3, 3)) if u > 0.1 else 1.0
            ang = float(g.uniform(-math.pi, math.pi))
            mag = abs(s) * k if abs(s) > 0 else k
            z = complex(sample(p, mag * math.cos(ang)), sample(p, mag * math.sin(ang)))
            if u < 0.05:
                z = complex(sample(p, -s.real), sample(p, s.imag))  # same magnitude
            out.append(z)
            continue
        if u < 0.05:
            out.append(NAN)
        elif u < 0.12:
            out.append(s)
        else:
            d = abs(s) * float(10 ** g.uniform(-6, 2)) if s != 0 and math.isfinite(s) else float(10 ** g.uniform(-30, 30))
            out.append(sample(p, s + side * d))
    if n and not cplx and g.random() < 0.3:
        out[g.integers(n)] = sample(p, s - side * (abs(s) if s != 0 and math.isfinite(s) else 1.0))
    return out


def equal_pair(p, x, y, tol):
    """IsEqual of two values: NaN equals NaN, an infinity any infinity, else |x-y| <= tol."""
    if math.isnan(x) or math.isnan(y) or math.isinf(x) or math.isinf(y):
        return (math.isnan(x) and math.isnan(y)) or (math.isinf(x) and math.isinf(y))
    return abs(Fraction(x) - Fraction(y)) <= Fraction(tol)


def parts(v, cplx):
    out = []
    for z in v:
        out += [complex(z).real, complex(z).imag] if cplx else [z]
    return out


TOLERANCE = {'d': 2.220446049250313e-15, 's': 1.192093e-6}


def relation_rows(g, p, count, lengths):
    rows = []
    lim = {'d': 100, 's': 15}[p]
    for _ in range(count):
        op = ['<', '<=', '>', '>=', '=', '<>'][g.integers(6)]
        n = int(lengths[g.integers(len(lengths))])
        shape = ['vs', 'sv', 'vv', 'vc', 'cv', 'vk', 'kv'][g.integers(7)]
        if op in ('<', '<=', '>', '>=') and shape in ('vk', 'kv'):
            shape = 'vv'
        if shape in ('vs', 'sv'):
            s = draw_real(g, p, 0.1)
            V = near_vector(g, p, n, s, False)
            holds = all(relation_holds(op, x, s, False) if shape == 'vs' else relation_holds(op, s, x, False)
                        for x in V) if op not in ('=', '<>') else all(equal_pair(p, x, s, 0) for x in V)
            if op == '<>':
                holds = not holds
            sides = [enc_vec(V, False), 'r ' + text(s)]
        elif shape in ('vc', 'cv'):
            vc = g.random() < 0.5
            s = complex(sample(p, 10 ** g.uniform(-lim, lim)), sample(p, 10 ** g.uniform(-lim, lim) * g.choice([-1, 0, 1])))
            if not vc and g.random() < 0.3:
                s = complex(sample(p, s.real * g.choice([-1, 1])), 0.0)
            V = near_vector(g, p, n, s, True)
            if not vc:
                V = [z.real for z in V]
            if op in ('=', '<>'):
                if not vc and s.imag == 0:
                    holds = all(equal_pair(p, x, s.real, 0) for x in V)
                elif not vc:
                    holds = False  # a real vector never equals a value with Im <> 0, not even empty
                else:
                    holds = all(equal_pair(p, complex(x).real, s.real, 0) and equal_pair(p, complex(x).imag, s.imag, 0)
                                for x in V)
                if op == '<>':
                    holds = not holds
            else:
                # A TCplx whose Im is exactly 0 is the real scalar Re: a real vector then
                # compares as numbers, not in the complex order.
                real = not vc and s.imag == 0
                t = s.real if real else s
                holds = all(relation_holds(op, x, t, not real) if shape == 'vc' else relation_holds(op, t, x, not real)
                            for x in V)
            sides = [enc_vec(V, vc), enc_scalar(s, True)]
        else:
            lc = g.random() < 0.3
            rc = lc if (op in ('=', '<>') and g.random() < 0.8) else (g.random() < 0.3)
            if op in ('<', '<=', '>', '>='):
                if lc or rc:
                    V = near_vector(g, p, n, complex(sample(p, 10 ** g.uniform(-lim, lim)), 0.0), True)
                    W = near_vector(g, p, n, complex(sample(p, 10 ** g.uniform(-lim, lim)), 0.0), True)
                    if not lc:
                        V = [z.real for z in V]
                    if not rc:
                        W = [z.real for z in W]
                else:
                    s = draw_real(g, p, 0.05)
                    V = near_vector(g, p, n, s, False)
                    W = near_vector(g, p, n, s, False)
            else:
                V = draw_vector(g, p, n, lc, 0.1)
                if lc == rc:
                    # A copy with up to two elements moved by an ulp or so.
                    W = list(V)
                    for _k in range(int(g.integers(0, 3)) if n else 0):
                        i = int(g.integers(n))
                        W[i] = nudge(g, p, W[i], lc, shape == 'kv')
                else:
                    W = draw_vector(g, p, n, rc, 0.1)
            mismatch = op in ('<', '<=', '>', '>=') and n > 0 and g.random() < 0.05
            if mismatch:
                W = W[:-1]
            if mismatch:
                rows.append('|'.join([p, 'R', op, shape, enc_vec(V, lc), enc_vec(W, rc), 'e ALeft.Length <> ARight.Length']))
                continue
            if op in ('=', '<>'):
                tol = TOLERANCE[p] if shape == 'kv' else 0.0
                holds = len(V) == len(W) and lc == rc and all(
                    equal_pair(p, x, y, tol) for x, y in zip(parts(V, lc), parts(W, rc)))
                if op == '<>':
                    holds = not holds
            else:
                holds = all(relation_holds(op, x, y, lc or rc) for x, y in zip(V, W))
            sides = [enc_vec(V, lc, shape == 'kv'), enc_vec(W, rc, shape == 'vk')]
        if shape in ('sv', 'cv'):
            sides = sides[::-1]
        rows.append('|'.join([p, 'R', op, shape, sides[0], sides[1], 'b %d' % int(holds)]))
    return rows


def nudge(g, p, z, cplx, tolerant):
    """z moved by about one unit in the last place, or by more."""
    def one(x):
        if not math.isfinite(x) or x == 0:
            return x
        k = int(g.integers(1, 3))
        return sample(p, float(np.nextafter(np_dtype(p, False)(x), np_dtype(p, False)(INF) if k == 1 else np_dtype(p, False)(-INF))))
    if cplx:
        return complex(one(z.real), z.imag)
    if tolerant and g.random() < 0.5 and math.isfinite(z):
        return sample(p, z + 1e-16)
    return one(z)


# ---- integer arithmetic --------------------------------------------------------------------

WIDTH = {32: (-2 ** 31, 2 ** 31 - 1), 16: (-2 ** 15, 2 ** 15 - 1), 8: (0, 255)}


def sat(w, x):
    lo, hi = WIDTH[w]
    return min(max(x, lo), hi)


def low_bits(w, x):
    if w == 32:
        return x
    if w == 16:
        x &= 0xFFFF
        return x - 0x10000 if x >= 0x8000 else x
    return x & 0xFF


def draw_int(g, w):
    lo, hi = WIDTH[w]
    u = g.random()
    if u < 0.25:
        return int([lo, hi, 0, 1, -1 if lo < 0 else 2, lo + 1, hi - 1][g.integers(7)])
    if u < 0.5:
        return int(g.integers(-20, 21)) if lo < 0 else int(g.integers(0, 21))
    if u < 0.75:
        m = int(g.integers(1, {32: 31, 16: 15, 8: 8}[w] + 1))
        x = int(g.integers(0, 2 ** m))
        return min(hi, x if lo == 0 or g.random() < 0.5 else -x)
    return int(g.integers(lo, hi + 1))


def draw_int_scalar(g):
    u = g.random()
    if u < 0.3:
        return int([0, 1, -1, 2, -2, 255, 256, -256, 32767, 32768, -32768, 65535, 65536, 70000, 2 ** 31 - 1,
                    -2 ** 31][g.integers(16)])
    if u < 0.6:
        return int(g.integers(-40, 41))
    return int(g.integers(-2 ** 31, 2 ** 31))


def rounded_quotient(n, d):
    """n / d rounded to nearest, halves to even (d <> 0)."""
    q = Fraction(n, d)
    f = math.floor(q)
    r = q - f
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and f % 2 == 1):
        f += 1
    return f


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


class IntFault(Exception):
    pass


def int_op(w, op, a, b):
    """a op b of one element pair (b a scalar already in its width's form when it is one)."""
    if op == '+':
        return sat(w, a + b)
    if op == '-':
        return sat(w, a - b)
    if op == '*':
        return sat(w, a * b)
    if op == '/':
        if b == 0:
            return WIDTH[w][1] if a > 0 else WIDTH[w][0] if a < 0 else 0
        return sat(w, rounded_quotient(a, b))
    raise ValueError(op)


def wrap(w, x):
    """x in the storage of width w (two's complement bits)."""
    if w == 8:
        return x & 0xFF
    m = 1 << w
    x &= m - 1
    return x - m if x >= m // 2 else x


def bits_op(w, op, a, b):
    return wrap(w, {'and': a & b, 'or': a | b, 'xor': a ^ b}[op])


def shift(w, x, bits, left):
    bits = abs(bits)
    if left:
        return 0 if bits >= w else wrap(w, x << bits)
    if w == 8:
        return 0 if bits >= 8 else x >> bits
    return x >> min(bits, w - 1)


def enc_int(v, w, library=False):
    return ' '.join([('I' if library else 'i') + str(w)] + [str(x) for x in v])


INT_PAIR = {'+': 'TVecInt.Add: Src1.Length <> Src2.Length', '-': 'TVecInt.Subtract: Src1.Length <> Src2.Length',
            '*': 'TVecInt.Add: Src1.Length <> Src2.Length', '/': 'TVecInt.Divide: Src1.Length <> Src2.Length',
            'and': 'TVecInt.BinaryAnd: Src1.Length <> Src2.Length', 'or': 'TVecInt.BinaryOr: Src1.Length <> Src2.Length',
            'xor': 'TVecInt.BinaryXor: Src1.Length <> Src2.Length'}
# A two-operand form whose destination is one of its sources (a / R, and the bitwise
# operators, which have no in-place forms); an in-place form given its destination as the
# source (R = R op R); the forms of one source (-R, not R, R shl n, R shr n) into it.
INT_PAIR_SELF = {'+': 'TVecInt.Add: (Self = Src1) or (Self = Src2)',
                 '-': 'TVecInt.Subtract: (Self = Src1) or (Self = Src2)',
                 '*': 'TVecInt.Add: (Self = Src1) or (Self = Src2)',
                 '/': 'TVecInt.Divide: (Self = Src1) or (Self = Src2)',
                 'and': 'TVecInt.BinaryAnd: (Self = Src1) or (Self = Src2)',
                 'or': 'TVecInt.BinaryOr: (Self = Src1) or (Self = Src2)',
                 'xor': 'TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)'}
INT_INPLACE_SELF = {'+': 'TVecInt.Add: Self = Src', '-': 'TVecInt.Subtract: Self = Src', '*': 'TVecInt.Add: Self = Src',
                    '/': 'TVecInt.Divide: Self = Src'}
INT_UNARY_SELF = {'neg': 'TVecInt.Add: Src = Self', 'not': 'TVecInt.BinaryNot: Self = Src',
                  'shl': 'TVecInt.Divide: Src = Self', 'shr': 'TVecInt.Divide: Src = Self'}
INT_INPLACE = {'+': 'TVecInt.Add: Src.Length <> Length', '-': 'TVecInt.Subtract: Src.Length <> Length',
               '*': 'TVecInt.Add: Src.Length <> Length', '/': 'TVecInt.Divide: Src.Length <> Length',
               'and': 'TVecInt.BinaryAnd: Src.Length <> Length', 'or': 'TVecInt.BinaryOr: Src.Length <> Length',
               'xor': 'TVecInt.BinaryXor: Src.Length <> Length'}


INT_PAIR_WIDTH = {'+': 'TVecIntAdd: Src1.IntPrecision <> Src2.IntPrecision!',
                  '-': 'TVecInt.Subtract: Src1.IntPrecision <> Src2.IntPrecision',
                  '*': 'TVecInt.Add: Src1.IntPrecision <> Src2.IntPrecision',
                  '/': 'TVecInt.Divide: Src1.IntPrecision <> Src2.IntPrecision',
                  'and': 'TVecInt.BinaryAnd: Src1.IntPrecision <> Src2.IntPrecision!',
                  'or': 'TVecInt.BinaryNot: Src1.IntPrecision <> Src2.IntPrecision!',
                  'xor': 'TVecInt.BinaryXor: Src1.IntPrecision <> Src2.IntPrecision!'}
INT_INPLACE_WIDTH = {'+': 'TVecInt.IntPrecision value does not match!',
                     '-': 'TVecInt.Subtract: Src.IntPrecision <> IntPrecision',
                     '*': 'TVecInt.Add: Src.IntPrecision <> IntPrecision',
                     '/': 'TVecInt.Divide: Src.IntPrecision <> IntPrecision!',
                     'and': 'TVecInt.IntPrecision values do not match!',
                     'or': 'TVecInt.BinaryOr: Src.IntPrecision <> IntPrecision!',
                     'xor': 'TVecInt.BinaryXor: Src.IntPrecision <> IntPrecision!'}


def int_rows(g, count, lengths):
    rows = []
    for _ in range(count):
        w = [32, 16, 8][g.integers(3)]
        n = int(lengths[g.integers(len(lengths))])
        op = ['+', '-', '*', '/', 'and', 'or', 'xor', 'neg', 'not', 'shl', 'shr', '+', '-', '*', '/'][g.integers(15)]
        A = [draw_int(g, w) for _ in range(n)]
        if op in ('neg', 'not'):
            dest = ['none', 'left'][g.integers(2)]
            if op == 'neg':
                exp = [sat(w, x * low_bits(w, -1)) for x in A]
            else:
                exp = [wrap(w, ~x) for x in A]
            rows.append('|'.join(['b', 'I', op, dest, enc_int(A, w), '-',
                                  'e ' + INT_UNARY_SELF[op] if dest == 'left' else enc_int(exp, w)]))
            continue
        if op in ('shl', 'shr'):
            bits = int([g.integers(0, w + 2), g.integers(-w - 2, 0), -2 ** 31, 2 ** 31 - 1][g.integers(4)]) \
                if g.random() < 0.3 else int(g.integers(-w, w + 1))
            dest = ['none', 'left'][g.integers(2)]
            exp = [shift(w, x, bits, op == 'shl') for x in A]
            rows.append('|'.join(['b', 'I', op, dest, enc_int(A, w), 'n %d' % bits,
                                  'e ' + INT_UNARY_SELF[op] if dest == 'left' else enc_int(exp, w)]))
            continue
        shape = ['vv', 'vv', 'vk', 'kv', 'vs', 'sv'][g.integers(6)]
        if op in ('and', 'or', 'xor') and shape in ('vs', 'sv'):
            shape = 'vv'
        if shape in ('vv', 'vk', 'kv'):
            B = [draw_int(g, w) for _ in range(n)]
            if op == '/' and g.random() < 0.5:
                B = [x if x != 0 else 3 for x in B]
            dests = {'vv': ['none', 'left', 'right', 'both'], 'vk': ['none', 'left'], 'kv': ['none', 'right']}[shape]
            dest = dests[g.integers(len(dests))]
            if dest == 'both':
                B = list(A)
            mismatch = dest != 'both' and g.random() < 0.05
            other = [x for x in (32, 16, 8) if x != w][g.integers(2)] if dest != 'both' and g.random() < 0.05 else w
            le = enc_int(A, w, shape == 'kv')
            re_ = enc_int([sat(other, x) for x in B] + ([1] if mismatch else []), other, shape == 'vk')
            # + - * / run in place into the left operand, + and * also into the right one
            # (Self = the destination, Src = the other operand); a - R goes through a
            # temporary; a / R and the bitwise operators write the two-operand form into R,
            # which is then one of its sources.
            arith = op in ('+', '-', '*', '/')
            inplace = arith and (dest in ('left', 'both') or (dest == 'right' and op in ('+', '*')))
            into_source = not inplace and dest != 'none' and not (dest == 'right' and op == '-')
            if dest == 'both':
                msg = INT_INPLACE_SELF[op] if inplace else INT_PAIR_SELF[op]
                rows.append('|'.join(['b', 'I', op, dest, le, re_, 'e ' + msg]))
                continue
            if other != w and not mismatch:
                # Unequal widths: the in-place forms name the source, the others both sources
                # (after the test of the destination against the sources).
                msg = INT_INPLACE_WIDTH[op] if inplace else INT_PAIR_SELF[op] if into_source else INT_PAIR_WIDTH[op]
                rows.append('|'.join(['b', 'I', op, dest, le, re_, 'e ' + msg]))
                continue
            if mismatch:
                msg = INT_INPLACE[op] if inplace else INT_PAIR[op]
                rows.append('|'.join(['b', 'I', op, dest, le, re_, 'e ' + msg]))
                continue
            if into_source:
                rows.append('|'.join(['b', 'I', op, dest, le, re_, 'e ' + INT_PAIR_SELF[op]]))
                continue
            if op in ('and', 'or', 'xor'):
                exp = [bits_op(w, op, a, b) for a, b in zip(A, B)]
            else:
                exp = [int_op(w, op, a, b) for a, b in zip(A, B)]
            rows.append('|'.join(['b', 'I', op, dest, le, re_, enc_int(exp, w)]))
            continue
        s = draw_int_scalar(g)
        dest = ['none', 'left'][g.integers(2)] if shape == 'vs' else ['none', 'right'][g.integers(2)]
        if shape == 'vs':
            sb = low_bits(w, s)
            if op == '/':
                if n > 0 and sb == 0:
                    rows.append('|'.join(['b', 'I', op, dest, enc_int(A, w), 'n %d' % s, 'x EDivByZero']))
                    continue
                if w == 32:
                    if n > 0 and s == -1 and WIDTH[32][0] in A:
                        rows.append('|'.join(['b', 'I', op, dest, enc_int(A, w), 'n %d' % s, 'x EIntOverflow']))
                        continue
                    exp = [trunc_div(a, s) for a in A]
                else:
                    exp = [sat(w, rounded_quotient(a, sb)) for a in A]
            else:
                exp = [int_op(w, op, a, sb) for a in A]
            rows.append('|'.join(['b', 'I', op, dest, enc_int(A, w), 'n %d' % s, enc_int(exp, w)]))
        else:
            if op in ('+', '*'):
                exp = [int_op(w, op, a, low_bits(w, s)) for a in A]
            elif op == '-':
                exp = [sat(w, low_bits(w, s) - a) for a in A]
            else:
                v = sat(w, s)  # the dividend saturated to the width, then truncating division
                if any(a == 0 for a in A):
                    rows.append('|'.join(['b', 'I', op, dest, 'n %d' % s, enc_int(A, w), 'x EDivByZero']))
                    continue
                if w == 32 and v == WIDTH[32][0] and -1 in A:
                    rows.append('|'.join(['b', 'I', op, dest, 'n %d' % s, enc_int(A, w), 'x EIntOverflow']))
                    continue
                exp = [wrap(w, trunc_div(v, a)) for a in A]
            rows.append('|'.join(['b', 'I', op, dest, 'n %d' % s, enc_int(A, w), enc_int(exp, w)]))
    return rows


def int_relation_rows(g, count, lengths):
    rows = []
    for _ in range(count):
        w = [32, 16, 8][g.integers(3)]
        n = int(lengths[g.integers(len(lengths))])
        op = ['<', '<=', '>', '>=', '=', '<>'][g.integers(6)]
        shape = ['vv', 'vs', 'sv'][g.integers(3)]
        s = draw_int(g, w) if g.random() < 0.8 else draw_int_scalar(g)
        side = 1 if g.random() < 0.5 else -1
        A = [sat(w, s + side * int(g.integers(0, 4))) for _ in range(n)]
        if shape == 'vv':
            w2 = w if g.random() < 0.9 else [x for x in (32, 16, 8) if x != w][g.integers(2)]
            B = [sat(w2, a - side * int(g.integers(0, 3))) for a in A]
            if op in ('=', '<>') and g.random() < 0.5:
                B = list(A)
            mismatch = g.random() < 0.05
            if mismatch:
                B.append(0)
            if op not in ('=', '<>') and mismatch:
                res = 'e ALeft.Length <> ARight.Length'
            elif op not in ('=', '<>') and w2 != w:
                res = 'e a.IntPrecision <> b.IntPrecsion'
            else:
                if op in ('=', '<>'):
                    holds = len(A) == len(B) and w == w2 and A == B
                    holds = holds if op == '=' else not holds
                else:
                    holds = all(relation_holds(op, a, b, False) for a, b in zip(A, B))
                res = 'b %d' % int(holds)
            rows.append('|'.join(['b', 'J', op, 'vv', enc_int(A, w), enc_int(B, w2), res]))
            continue
        if op in ('=', '<>'):
            holds = all(a == s for a in A)
            holds = holds if op == '=' else not holds
        elif shape == 'vs':
            holds = all(relation_holds(op, a, s, False) for a in A)
        else:
            holds = all(relation_holds(op, s, a, False) for a in A)
        sides = [enc_int(A, w), 'n %d' % s]
        if shape == 'sv':
            sides = sides[::-1]
        rows.append('|'.join(['b', 'J', op, shape, sides[0], sides[1], 'b %d' % int(holds)]))
    return rows


# ---- conversions and scalar routines --------------------------------------------------------

def round_even(x):
    """x rounded to nearest, halves to even (x finite)."""
    f = Fraction(x)
    q = math.floor(f)
    r = f - q
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and q % 2 == 1):
        q += 1
    return q


def to_int(w, x, rounding='round'):
    """The saturating conversion of a floating value (NaN gives 0)."""
    if math.isnan(x):
        return 0
    if math.isinf(x):
        return WIDTH[w][1] if x > 0 else WIDTH[w][0]
    q = round_even(x) if rounding == 'round' else int(x)
    return sat(w, q)


def draw_convertible(g, p):
    u = g.random()
    if u < 0.3:
        # Halves and values near the integer bounds.
        x = [0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 2.7, -2.7, 2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0,
             -2147483648.5, -2147483649.0, 4294967296.0, 0.49999999999999994, 1e10, -1e10][g.integers(18)]
        return sample(p, x)
    if u < 0.6:
        return sample(p, float(g.uniform(-300, 300)))
    return draw_real(g, p, 0.08)


def conversion_rows(g, p, count, lengths):
    rows = []
    for _ in range(count):
        n = int(lengths[g.integers(len(lengths))])
        op = ['vec2int', 'darr2int', 'sarr2int', 'carr2int', 'korv2int', 'int2vec', 'int2darr', 'int2sarr',
              'int2iarr', 'int2smarr', 'int2barr', 'vec2darr', 'vec2sarr', 'sarr2vec', 'carr2vec',
              'darr2vec'][g.integers(16)]
        if op in ('vec2int', 'korv2int', 'vec2darr', 'vec2sarr'):
            cplx = g.random() < 0.3 and op != 'vec2sarr'
            V = [draw_convertible(g, p) for _ in range(2 * n if cplx else n)]
            vec = [complex(V[2 * i], V[2 * i + 1]) for i in range(n)] if cplx else V
            if op in ('vec2int', 'korv2int'):
                res = enc_int([to_int(32, x) for x in V], 32)
            elif op == 'vec2darr':
                res = enc_vec(V, False)
            else:
                with np.errstate(all='ignore'):
                    res = enc_vec([float(np.float32(x)) for x in V], False)
            rows.append('|'.join([p, 'C', op, 'none', enc_vec(vec, cplx, op == 'korv2int'), '-', res]))
        elif op in ('darr2int', 'sarr2int', 'carr2int'):
            m = 2 * n if op == 'carr2int' else n
            A = [draw_convertible(g, p if op != 'sarr2int' else 's') for _ in range(m)]
            if op == 'darr2int':
                A = [draw_convertible(g, 'd') for _ in range(m)]
            res = enc_int([to_int(32, x) for x in A], 32)
            rows.append('|'.join([p, 'C', op, 'none', 'v ' + ' '.join(text(x) for x in A), '-', res]))
        elif op == 'darr2vec':
            # Doubles become samples of the build (rounded to nearest, INF beyond the range).
            A = [draw_real(g, 'd') for _ in range(n)]
            rows.append('|'.join([p, 'C', op, 'none', 'v ' + ' '.join(text(x) for x in A), '-',
                                  enc_vec([sample(p, x) for x in A], False)]))
        elif op in ('sarr2vec', 'carr2vec'):
            A = [draw_real(g, 's' if op == 'sarr2vec' else p) for _ in range(2 * n if op == 'carr2vec' else n)]
            res = enc_vec(A, False)
            rows.append('|'.join([p, 'C', op, 'none', 'v ' + ' '.join(text(x) for x in A), '-', res]))
        else:
            w = [32, 16, 8][g.integers(3)]
            A = [draw_int(g, w) for _ in range(n)]
            if op == 'int2vec':
                res = enc_vec([sample(p, float(x)) for x in A], False)
            elif op == 'int2darr':
                res = enc_vec([float(x) for x in A], False)
            elif op == 'int2sarr':
                res = enc_vec([float(np.float32(x)) for x in A], False)
            elif op == 'int2iarr':
                res = enc_int(A, 32)
            elif op == 'int2smarr':
                res = enc_int([sat(16, x) for x in A], 16)
            else:
                res = enc_int([sat(8, x) for x in A], 8)
            rows.append('|'.join([p, 'C', op, 'none', enc_int(A, w), '-', res]))
    return rows


def long_double_text(f):
    """The Fraction f rounded to the x87 extended format (64-bit significand), as a decimal
    text of 25 digits, which identifies the extended value."""
    import decimal
    if f == 0:
        return '0'
    sign = -1 if f < 0 else 1
    f = abs(f)
    e = f.numerator.bit_length() - f.denominator.bit_length()
    while Fraction(2) ** e > f:
        e -= 1
    while Fraction(2) ** (e + 1) <= f:
        e += 1
    scale = Fraction(2) ** (63 - e)
    v = sign * Fraction(round_even(f * scale)) / scale
    decimal.getcontext().prec = 25
    return str(decimal.Decimal(v.numerator) / decimal.Decimal(v.denominator))


INDEFINITE = -2 ** 63


def scalar_rows(g, count):
    rows = []
    for _ in range(count):
        op = ['Round', 'Trunc', 'Sqrt', 'Sqr'][g.integers(4)]
        u = g.random()
        if u < 0.3:
            x = [2.5, 3.5, -2.5, -0.5, 0.5, 2.4999, 2.9, -2.9, 9.223372036854775807e18, -9.223372036854775808e18,
                 9.2233720368547748e18, -9.2233720368547758e18, 1e19, -1e19, NAN, INF, -INF, 0.49999999999999994,
                 4503599627370497.0, -4503599627370497.5, 5e-324, -0.0][g.integers(22)]
        elif u < 0.6:
            x = float(g.uniform(-1e6, 1e6)) + [0, 0.5][g.integers(2)]
            x = float(round(x * 2) / 2) if g.random() < 0.5 else x
        else:
            x = draw_real(g, 'd', 0.05)
        if op in ('Round', 'Trunc'):
            if not math.isfinite(x):
                r = INDEFINITE
            else:
                r = round_even(x) if op == 'Round' else int(x)
                if not (-2 ** 63 <= r <= 2 ** 63 - 1):
                    r = INDEFINITE
            rows.append('|'.join(['b', 'S', op, 'none', 'r ' + text(x), '-', 'l %d' % r]))
        else:
            if op == 'Sqr':
                if not math.isfinite(x):
                    res = 'r ' + text(x * x)
                else:
                    res = 'q ' + long_double_text(Fraction(x) ** 2)
            else:
                if math.isnan(x) or x < 0:
                    res = 'r nan'
                elif math.isinf(x):
                    res = 'r inf'
                else:
                    mpmath.mp.prec = 200
                    m, e = mpmath.sqrt(mpmath.mpf(x)).man_exp
                    res = 'q ' + long_double_text(Fraction(m) * Fraction(2) ** e)
            rows.append('|'.join(['b', 'S', op, 'none', 'r ' + text(x), '-', res]))
    return rows


def edge_rows(p):
    """Fixed rows at the places where faults were found: complex quotients with a part near
    the ends of the range (Smith's denominator or its reciprocal leaving the range, a
    subnormal numerator), y = x - y and y = x / y into y with unequal lengths (y must stay
    as it was), and pairs with a NaN under < and <=."""
    lo, hi, tiny, small, big = RANGES[p]
    rows = []
    nums = [complex(-7.3e25, 1.0), complex(3.0, -4.0), complex(small * 3, 0), complex(-tiny * 7, tiny * 5),
            complex(big / 3, big / 5), complex(0.5, 1e-3)]
    dens = [complex(big * 0.87, big * 0.68), complex(tiny * 9, tiny * 4), complex(small / 2, -small / 3),
            complex(-2.7e-26, -1.4e-24), complex(4.0, 4.0), complex(big / 2, 0)]
    L = [complex(sample(p, z.real), sample(p, z.imag)) for z in nums]
    R = [complex(sample(p, z.real), sample(p, z.imag)) for z in dens]
    for dest in ('none', 'left', 'right'):
        if dest == 'right':
            exp, relaxed = combine(p, '*', L, [recip_element(p, z, True) for z in R], True, True)
        else:
            exp, relaxed = combine(p, '/', L, R, True, True)
        rows.append('|'.join([p, 'F', '/', dest, enc_vec(L, True), enc_vec(R, True), enc_result(exp, True, relaxed)]))
    reals = [sample(p, x) for x in (-tiny * 3, small / 7, 1.5, -big / 2)]
    exp, relaxed = combine(p, '/', reals, R[:4], False, True)
    rows.append('|'.join([p, 'F', '/', 'none', enc_vec(reals, False), enc_vec(R[:4], True), enc_result(exp, True, relaxed)]))
    for op in ('-', '/'):
        rows.append('|'.join([p, 'F', op, 'right', 'v 1.0 2.0 3.0', 'v 4.0 5.0', 'e ' + RIGHT_MESSAGES[op]]))
        rows.append(windowed('|'.join([p, 'F', op, 'right', 'w 1.0 2.0 3.0 4.0', 'v 4.0 5.0', 'w 0 0 0 0'])))
    withnan = 'v 1.0 nan 2.0'
    for op, holds in (('<', 1), ('<=', 1), ('>', 0), ('>=', 0)):
        rows.append('|'.join([p, 'R', op, 'vs', withnan, 'r 3.0', 'b %d' % holds]))
        rows.append('|'.join([p, 'R', op, 'sv', 'r 0.0', withnan, 'b %d' % holds]))
    return rows


SUBRANGE_RESIZE = ('TVec.IsSubRange = True! Destination would need to be resized, but is already subranged from '
                   'another TVec object. Both Complex and Length of source and destination would need to match.')


def windowed(row):
    """The row with its vectors as windows on longer vectors (destination "<dest>:window").
    A destination window on real data cannot turn complex: the library refuses."""
    f = row.split('|')
    dest = f[3]
    f[3] += ':window'
    if f[1] == 'F' and dest in ('left', 'right', 'both') and f[6].lstrip('~').startswith('w'):
        target = f[5] if dest == 'right' else f[4]
        letter, nums = target.split(' ')[0], target.split(' ')[1:]
        if letter in ('v', 'V') and nums:
            f[6] = 'e ' + SUBRANGE_RESIZE
    return '|'.join(f)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261214
    out = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tests', 'data', 'expression', 'wrappers', 'wrappers_sweep.txt')
    g = np.random.default_rng(seed)
    lengths = LENGTHS + (LARGE_LENGTHS if count > 100 else [])
    rows = ['# ' + line.strip() for line in __doc__.splitlines()[1:] if line.strip()]
    for p in ('d', 's'):
        rows += edge_rows(p)
        # A third of the vector rows with their operands as windows on longer vectors.
        rows += [windowed(r) if g.random() < 1 / 3 else r for r in float_rows(g, p, 3 * count, lengths)]
        rows += [windowed(r) if g.random() < 1 / 3 else r for r in relation_rows(g, p, 2 * count, lengths)]
        rows += conversion_rows(g, p, count, lengths)
    rows += int_rows(g, 3 * count, lengths)
    rows += int_relation_rows(g, count, lengths)
    rows += scalar_rows(g, count)
    write_rows(out, rows)


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Random sweep of the convolution, the correlations and the Hilbert transform of
vectors over lengths, value ranges and lag ranges, against exact sums.

Writes tests/data/numeric/vector/convolution_transforms_sweep.txt, one operation per line:

  conv    <prec> <xc> <hc> | X | H | <specials> | <count> {<k> <re> <im> <tol> <n>}...
  xcorr   <prec> <c1> <c2> | Vec1 | Vec2 | <lolag> <hilag> <norm> | <specials> | samples
  acorr   <prec> <c> | Vec | <lags> <norm> | <specials> | samples
  hilbert <prec> | Vec | <specials> | samples

A signal "| V |" is four numbers: <length> <seed> <elo> <ehi>. Its value j (complex
signals: re of value i at j = 2i, im at j = 2i + 1) comes from the 64-bit word
    z = mix((seed * 2^32 + j) * 0x9E3779B97F4A7C15 mod 2^64)
(mix: the splitmix64 finaliser) as
    v = (-1)^(z & 1) * ((z >> 40) | 2^23) * 2^(e - 23),
    e = elo + ((z >> 8) mod 2^32) mod (ehi - elo + 1),
a 24-bit mantissa, so v is exact in both precisions when 2^e is a normal single, and
the values are log-uniform over 2^elo .. 2^(ehi + 1) with random signs.
<specials> is a count, then (<which> <index> <code>) triples: value <index> of operand
<which> (0 the first, 1 the second) becomes NaN (code 1), +INF (2) or -INF (3).

  conv     TVec.Convolve(X, H): value k of the full linear convolution
  xcorr    TVec.CrossCorr(Vec1, Vec2, hilag, lolag, norm): value k is the lag lolag + k,
           c(m) = sum_i conj(Vec1[i]) Vec2[i + m]
  acorr    TVec.AutoCorrNormal / AutoCorrBiased / AutoCorrUnBiased (norm 0, 1, 2) of
           Vec for lags 0 .. lags - 1
           norm: 0 none, 1 divided by the first operand's length, 2 divided by the
           number of products at that lag (0 stays 0)
  hilbert  TVec.Hilbert(Vec): the complex signal Vec - i H(Vec), i.e. the conjugate of
           scipy.signal.hilbert (imaginary parts from scipy.fft in long double)

<prec> is 0 when a single-precision program runs the row too, 1 when only the double
one does (inputs or sums beyond the single range). Each sample gives the output index
k, the expected value (exactly rounded; NaN or INF where an input's NaN or INF reaches
the sum), and its tolerance in double precision, <tol>, with <n> the number of
products in the sum. A program of machine epsilon eps and smallest subnormal tiny
accepts |got - expected| <= tol * eps / 2^-52 + (n + 1) * tiny.

The tolerance follows the method the operation's rule picks: the transforms when the
direct sums would take at least 5 L log2(L) multiply-adds (L = the length of the full
linear convolution), the direct sums otherwise.
  direct sums   tol = eps * ((n + 2) * S_k + |c_k|), S_k the sum of |products| of
                output k (for complex values (|re| + |im|)(|re| + |im|) per product),
                |c_k| for the rounding of a normalisation;
  transforms    tol = eps * (log2(P) B / 4 + |c_k|), P the transform length and
                B = min(|a|_2 |b|_1, |a|_1 |b|_2) the norms of the operands: the bound
                on the error of any value of a convolution through transforms (the
                error of each is at most the 2-norm of all the errors);
  Hilbert       tol = 4 eps log2(n + 1) |x|_2 (the real parts are the input itself).
The constants are about ten times the worst ratio that scipy's own transforms reach on
such signals (scipy.signal.fftconvolve 0.017, scipy.signal.hilbert 0.45; measured with
--calibrate). No sum may lose more than its method allows:
an overflow of an intermediate where the exact result is finite, or a NaN that no
input holds, fails every bound.

Exact values come from integer sums of the mantissa products (Python integers) and
scipy.fft in long double for the Hilbert transform.

    /usr/bin/python3 tools/numeric/vector/convolution_transforms_sweep.py             # the committed table
    /usr/bin/python3 tools/numeric/vector/convolution_transforms_sweep.py N SEED FILE # N random rows per op
    /usr/bin/python3 tools/numeric/vector/convolution_transforms_sweep.py --calibrate
Run from the repository root.
"""
import os
import math
import random
import sys
from fractions import Fraction

import numpy as np
import scipy.fft as sf
import scipy.signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import fmt_any, run_sweep  # noqa: E402

M64 = (1 << 64) - 1
EPS_D = 2.0 ** -52
FLT_MAX = float(np.finfo(np.float32).max)
DBL_MAX = float(np.finfo(np.float64).max)
FFT_CONSTANT = 0.25
HILBERT_CONSTANT = 4.0
LD = np.longdouble


# ---- the signals ----------------------------------------------------------------------

def words(seed, count):
    """The generator's words 0 .. count - 1 (numpy uint64, wrapping)."""
    with np.errstate(over="ignore"):
        j = np.arange(count, dtype=np.uint64)
        z = (np.uint64(seed) << np.uint64(32)) + j
        z = z * np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


class Signal:
    """A generated signal: signed integer mantissas and exponents, so that every value
    is mant * 2^exp exactly; complex signals have both parts."""

    def __init__(self, n, seed, elo, ehi, cplx):
        self.n, self.seed, self.elo, self.ehi, self.cplx = n, seed, elo, ehi, cplx
        z = words(seed, 2 * n if cplx else n)
        mant = ((z >> np.uint64(40)) | np.uint64(1 << 23)).astype(np.int64)
        mant = np.where((z & np.uint64(1)) == 1, -mant, mant)
        e = elo + (((z >> np.uint64(8)) & np.uint64(0xFFFFFFFF)) % np.uint64(ehi - elo + 1)).astype(np.int64) - 23
        if cplx:
            self.mre, self.ere, self.mim, self.eim = mant[0::2], e[0::2], mant[1::2], e[1::2]
        else:
            self.mre, self.ere = mant, e
            self.mim, self.eim = np.zeros(n, dtype=np.int64), np.zeros(n, dtype=np.int64)
        self.special = {}  # index -> float('nan') / inf

    def head(self):
        return [self.n, self.seed, self.elo, self.ehi]

    def fits_single(self):
        return self.n == 0 or (self.elo >= -126 and self.ehi <= 127)

    def ld(self):
        """The values in long double (the real parts, and the imaginary ones)."""
        re = np.ldexp(self.mre.astype(LD), self.ere.astype(np.int32))
        im = np.ldexp(self.mim.astype(LD), self.eim.astype(np.int32))
        return re, im

    def value(self, i):
        if i in self.special:
            return complex(self.special[i], 0.0)
        re = math.ldexp(float(self.mre[i]), int(self.ere[i]))
        im = math.ldexp(float(self.mim[i]), int(self.eim[i]))
        return complex(re, im)

    def norms(self):
        """|v|_1 and |v|_2 in long double (complex values by their modulus)."""
        re, im = self.ld()
        mod = np.hypot(re, im)
        big = np.max(mod) if len(mod) else LD(0)
        if big == 0:
            return LD(0), LD(0)
        return np.sum(mod), big * np.sqrt(np.sum((mod / big) ** 2))


def set_specials(sig, which, entries, specials):
    for idx, code in entries:
        sig.special[idx] = [None, math.nan, math.inf, -math.inf][code]
        specials.append((which, idx, code))


# ---- exact sums -----------------------------------------------------------------------

def exact(mant, exps):
    """The exact value of sum mant[t] * 2^exps[t] as a Fraction."""
    if len(mant) == 0:
        return Fraction(0)
    keep = mant != 0
    mant, exps = mant[keep], exps[keep]
    if len(mant) == 0:
        return Fraction(0)
    order = np.argsort(exps, kind="stable")
    mant, exps = mant[order], exps[order]
    starts = np.flatnonzero(np.r_[True, exps[1:] != exps[:-1]])
    # Each product below 2^48 in magnitude: split in 24-bit halves so that int64 group
    # sums cannot overflow.
    hi = mant >> 24
    lo = mant - (hi << 24)
    his = np.add.reduceat(hi, starts)
    los = np.add.reduceat(lo, starts)
    emin = int(exps[0])
    total = 0
    for h, l, e in zip(his.tolist(), los.tolist(), exps[starts].tolist()):
        total += ((h << 24) + l) << (e - emin)
    return Fraction(total) * (Fraction(2) ** emin if emin >= 0 else Fraction(1, 2 ** -emin))


def to_float(f):
    try:
        return float(f)
    except OverflowError:
        return math.inf if f > 0 else -math.inf


def product_terms(a, ia, b, ib, conj_a):
    """Exact parts of sum a[ia] * b[ib] (a conjugated when asked): the (mantissa,
    exponent) lists of the real and the imaginary sums and of the sum of |products|."""
    ar, ae, ai, aie = a.mre[ia], a.ere[ia], a.mim[ia], a.eim[ia]
    br, be, bi, bie = b.mre[ib], b.ere[ib], b.mim[ib], b.eim[ib]
    s = -1 if conj_a else 1
    rr, ri_ = ar * br, ai * bi
    ir, ii = ar * bi, ai * br
    re_m = np.concatenate([rr, (-s) * ri_])
    re_e = np.concatenate([ae + be, aie + bie])
    im_m = np.concatenate([ir, s * ii])
    im_e = np.concatenate([ae + bie, aie + be])
    abs_m = np.abs(np.concatenate([rr, ri_, ir, ii]))
    abs_e = np.concatenate([ae + be, aie + bie, ae + bie, aie + be])
    return (re_m, re_e), (im_m, im_e), (abs_m, abs_e)


def special_sum(a, ia, b, ib, conj_a):
    """The IEEE value of a sum that holds a NaN or an INF of the inputs (real inputs),
    or None when it holds none."""
    hit = [(i, j) for i, j in zip(ia.tolist(), ib.tolist()) if i in a.special or j in b.special]
    if not hit:
        return None
    total = 0.0
    for i, j in hit:
        total += a.value(i).real * b.value(j).real
    return total


def sample(a, ia, b, ib, conj_a, divisor, direct, fft_tol):
    """Expected value and tolerance of one output, the sum over the index pairs
    (ia, ib), with the number of products and the sum of their magnitudes before any
    normalisation (what must stay within the precision's range)."""
    n = len(ia)
    (rm, re_), (im_m, im_e), (am, ae) = product_terms(a, ia, b, ib, conj_a)
    s = exact(am, ae)
    sp = special_sum(a, ia, b, ib, conj_a) if (a.special or b.special) else None
    if sp is not None:
        v = sp / divisor if divisor else sp
        return complex(v, 0.0), 0.0, n, to_float(s)
    re, im = exact(rm, re_), exact(im_m, im_e)
    d = divisor if divisor else 1
    value = complex(to_float(re / d), to_float(im / d)) if (a.cplx or b.cplx) else complex(to_float(re / d), 0.0)
    mag = abs(value.real) + abs(value.imag)
    if direct:
        tol = EPS_D * ((n + 2) * to_float(s / d) + mag)
    else:
        tol = fft_tol / d + EPS_D * mag
    return value, tol, n, to_float(s)


# ---- the operations -------------------------------------------------------------------

def transform_rule(products, L):
    return L >= 1 and products >= 5.0 * L * math.log2(L)


def transform_length(L):
    p = 2
    while p < L:
        p *= 2
    return p


def fft_bound(a, b, L):
    a1, a2 = a.norms()
    b1, b2 = b.norms()
    P = transform_length(L)
    return float(LD(EPS_D * FFT_CONSTANT * math.log2(P)) * min(a2 * b1, a1 * b2))


def corr_terms(n1, n2, m):
    return max(0, min(n1, n2 - m) - max(0, -m))


def corr_products(n1, n2, lo, count):
    first, last = max(lo, 1 - n1), min(lo + count - 1, n2 - 1)
    if first > last:
        return 0.0
    m = np.arange(first, last + 1, dtype=np.int64)
    t = np.minimum(n1, n2 - m) - np.maximum(0, -m)
    return float(np.sum(np.maximum(t, 0)))


def pick(count, extra=(), k=18):
    """Output indices to check: both ends, the middle, some drawn at random."""
    if count <= k:
        return list(range(count))
    s = {0, 1, count // 2, count - 2, count - 1} | {i for i in extra if 0 <= i < count}
    while len(s) < k:
        s.add(random.randrange(count))
    return sorted(s)


def conv_row(xc, hc, x, h, specials=()):
    """One convolution row; None when no output can be checked."""
    spec = []
    set_specials(x, 0, [(i, c) for w, i, c in specials if w == 0], spec)
    set_specials(h, 1, [(i, c) for w, i, c in specials if w == 1], spec)
    L = x.n + h.n - 1
    direct = not transform_rule(float(x.n) * h.n, L) if x.n else True
    ftol = fft_bound(x, h, L) if not direct else 0.0
    extra = []
    for w, i, c in spec:
        extra += [i, i + (h.n if w == 0 else x.n) - 1, i + 1]
    out = []
    for k in pick(L, extra):
        lo, hi = max(0, k - h.n + 1), min(k, x.n - 1)
        ia = np.arange(lo, hi + 1, dtype=np.int64)
        out.append((k,) + sample(x, ia, h, k - ia, False, 0, direct, ftol))
    return finish("conv", [xc, hc] + x.head() + h.head(), spec, out, [x, h], direct)


def xcorr_row(kind, a, b, lo, hi, norm, specials=()):
    spec = []
    set_specials(a, 0, [(i, c) for w, i, c in specials if w == 0], spec)
    if b is not a:
        set_specials(b, 1, [(i, c) for w, i, c in specials if w == 1], spec)
    count = hi - lo + 1
    L = a.n + b.n - 1
    direct = not transform_rule(corr_products(a.n, b.n, lo, count), L)
    ftol = fft_bound(a, b, L) if not direct else 0.0
    extra = []
    for w, i, c in spec:
        extra += [-lo + (-i if w == 0 else i), -lo]
    out = []
    for k in pick(count, extra):
        m = lo + k
        first, last = max(0, -m), min(a.n, b.n - m)
        ia = np.arange(first, max(first, last), dtype=np.int64)
        d = 0
        if norm == 1:
            d = a.n
        elif norm == 2:
            d = corr_terms(a.n, b.n, m) or 0
        out.append((k,) + sample(a, ia, b, ia + m, True, d, direct, ftol))
    if kind == "acorr":
        head = [int(a.cplx)] + a.head() + [hi + 1, norm]
    else:
        head = [int(a.cplx), int(b.cplx)] + a.head() + b.head() + [lo, hi, norm]
    return finish(kind, head, spec, out, [a, b], direct)


def hilbert_row_values(re):
    """scipy.signal.hilbert of the long double signal re, in long double."""
    n = len(re)
    if n == 0:
        return np.zeros(0, dtype=np.clongdouble)
    h = np.zeros(n, dtype=LD)
    h[0] = 1
    if n % 2 == 0:
        h[n // 2] = 1
        h[1:n // 2] = 2
    else:
        h[1:(n + 1) // 2] = 2
    return sf.ifft(sf.fft(re) * h)


def hilbert_row(x):
    n = x.n
    re, _ = x.ld()
    y = hilbert_row_values(re)
    tol = float(LD(EPS_D * HILBERT_CONSTANT * math.log2(n + 1)) * x.norms()[1])
    out = [(k, complex(x.value(k).real, -float(y[k].imag)), tol, n, tol) for k in pick(n)]
    return finish("hilbert", [], [], out, [x], False, heads=x.head())


def finish(kind, head, spec, out, operands, direct, heads=None):
    out = [o for o in out if math.isfinite(o[4]) and o[4] < DBL_MAX / 4]
    if spec and not direct:
        # Through transforms a NaN or INF of the input reaches every output as NaN:
        # only the outputs whose sums hold it are checked (NaN).
        out = [o for o in out if o[1].real != o[1].real]
    if not out:
        return None
    single = all(s.fits_single() for s in operands) and all(
        o[4] < FLT_MAX / 4 and (not math.isfinite(o[1].real) or abs(o[1].real) < FLT_MAX / 2)
        and (not math.isfinite(o[1].imag) or abs(o[1].imag) < FLT_MAX / 2) for o in out)
    words = [kind, str(0 if single else 1)] + [str(v) for v in (heads if heads is not None else head)]
    words += [str(len(spec))] + [f"{w} {i} {c}" for w, i, c in spec] + [str(len(out))]
    for k, v, tol, n, _ in out:
        words.append(f"{k} {fmt_any(v.real)} {fmt_any(v.imag)} {fmt_any(tol)} {n}")
    return " ".join(words)


# ---- drawing rows ---------------------------------------------------------------------

def draw_length(lo=0, hi=100000):
    kind = random.random()
    if kind < 0.15:
        return random.choice([0, 1, 2, 3])
    if kind < 0.35:
        return max(lo, min(hi, (1 << random.randint(0, 16)) + random.choice([-1, 0, 0, 1])))
    if kind < 0.5:
        return random.choice([5, 7, 11, 13, 31, 61, 127, 257, 509, 1021, 2039, 4093, 8191, 16381])
    return int(10 ** random.uniform(0, math.log10(hi)))


def draw_range(single):
    """An exponent range: ordinary, wide (huge dynamic range) or near an end."""
    top = 120 if single else 990
    kind = random.random()
    if kind < 0.35:
        e = random.randint(-4, 4)
        return e - random.randint(0, 3), e
    if kind < 0.6:
        return -random.randint(0, top), random.randint(0, top // 2)
    e = random.choice([-1, 1]) * random.randint(top // 2, top)
    return e - random.randint(0, 20), e


def draw_signal(n, cplx, single):
    lo, hi = draw_range(single)
    return Signal(n, random.randrange(1, 1 << 30), lo, hi, cplx)


def fit_pair(a, b, single):
    """Moves b's range so that no product and no sum overflows the precision."""
    top = 126 if single else 1022
    room = top - 2 - int(math.log2(max(1, min(a.n, b.n)))) - 2 - a.ehi - b.ehi
    if room < 0:
        return Signal(b.n, b.seed, b.elo + room, b.ehi + room, b.cplx)
    return b


def random_conv(single):
    xc, hc = random.random() < 0.4, random.random() < 0.4
    if random.random() < 0.2:
        n, m = random.choice([(1, 5000), (5000, 1), (3, 100000), (100000, 2)])
    else:
        n, m = draw_length(), max(1, draw_length(1))
        while n * m > 4e8:
            n //= 2
    x, h = draw_signal(n, xc, single), draw_signal(m, hc, single)
    return conv_row(int(xc), int(hc), x, fit_pair(x, h, single), draw_specials(x, h, xc or hc))


def draw_specials(a, b, cplx):
    if random.random() > 0.1 or cplx:
        return ()
    out = []
    for w, s in ((0, a), (1, b)):
        if s.n and random.random() < 0.6:
            out.append((w, random.randrange(s.n), random.choice([1, 2, 3])))
    return out


def random_xcorr(single):
    c1, c2 = random.random() < 0.4, random.random() < 0.4
    n1, n2 = max(1, draw_length()), max(1, draw_length())
    while n1 * n2 > 4e8:
        n1 //= 2
    a, b = draw_signal(n1, c1, single), draw_signal(n2, c2, single)
    b = fit_pair(a, b, single)
    lo = random.choice([-n1, -n1 + 1, 0, random.randint(-n1, n2 + 5)])
    hi = lo + random.choice([0, 1, 2, random.randint(0, n1 + n2 + 10), n1 + n2])
    return xcorr_row("xcorr", a, b, lo, hi, random.randint(0, 2), draw_specials(a, b, c1 or c2))


def random_acorr(single):
    c = random.random() < 0.4
    n = max(1, draw_length())
    a = draw_signal(n, c, single)
    a = Signal(n, a.seed, a.elo // 2, a.ehi // 2, c)
    lags = min(n, random.choice([1, 2, n, random.randint(1, n)]))
    spec = draw_specials(a, a, c)
    return xcorr_row("acorr", a, a, 0, lags - 1, random.randint(0, 2), [s for s in spec if s[0] == 0])


def random_hilbert(single):
    n = max(1, draw_length())
    x = draw_signal(n, False, single)
    return hilbert_row(x)


OPS = [random_conv, random_xcorr, random_acorr, random_hilbert]


def random_rows(per_op):
    lines = []
    for op in OPS:
        made = 0
        while made < per_op:
            row = op(random.random() < 0.4)
            if row:
                lines.append(row)
                made += 1
    return lines


def fixed_rows():
    """The rows that show a fault or a boundary, beside the random spread."""
    S = Signal
    rows = []
    # Both sides of the transform rule: 12 vs 77.5 (direct), 1000 x 1000 (transforms);
    # 1500 x 90 just above it, 3000 x 40 below.
    # 1000 x 52 and 333 x 49 are the last products below the rule, x 53 and x 50 the first
    # at or above it.
    for n, m in [(4, 3), (1000, 1000), (1500, 90), (3000, 40), (1, 1), (0, 7), (1, 5000), (5000, 1), (1000, 52),
                 (1000, 53), (333, 49), (333, 50)]:
        for xc, hc in [(0, 0), (1, 1), (0, 1), (1, 0)]:
            rows.append(conv_row(xc, hc, S(n, 11 + n, -3, 2, xc), S(m, 17 + m, -2, 1, hc)))
    # Large operands of very different magnitudes: the transforms' spectra overflow
    # (the product of the two) while every sum of the result is finite.
    for xc, hc, e1, e2 in [(0, 0, 1000, 10), (1, 1, 1000, 10), (0, 1, -20, 1000), (0, 0, 100, 10),
                           (1, 0, 110, 5), (0, 0, -1040, -30)]:
        rows.append(conv_row(xc, hc, S(1000, 31, e1 - 4, e1, xc), S(1000, 37, e2 - 4, e2, hc)))
    for c1, c2, e1, e2 in [(0, 0, 1000, 10), (1, 1, 100, 12), (1, 0, -30, 1000)]:
        a, b = S(900, 41, e1 - 4, e1, c1), S(1200, 43, e2 - 4, e2, c2)
        rows.append(xcorr_row("xcorr", a, b, -899, 1199, 0))
    # Found by the random sweep (seed 8) before the transforms scaled their operands.
    rows.append(conv_row(0, 0, S(32768, 90434690, -6, -3, 0), S(8191, 844228972, 112, 113, 0)))
    rows.append(conv_row(0, 1, S(3652, 245966830, -628, 355, 0), S(65, 570652348, 655, 657, 1)))
    rows.append(conv_row(0, 0, S(1667, 156016722, 880, 888, 0), S(257, 972547355, 115, 122, 0)))
    rows.append(xcorr_row("xcorr", S(40297, 581872078, 564, 566, 1), S(341, 361131014, 442, 444, 0),
                          -40297, -26502, 1))
    a = S(2000, 47, 990, 1000, 0)
    rows.append(xcorr_row("acorr", a, a, 0, 1999, 1))
    a = S(2000, 53, 110, 112, 1)
    rows.append(xcorr_row("acorr", a, a, 0, 1999, 2))
    # Huge dynamic range in one signal, both methods.
    rows.append(conv_row(0, 0, S(700, 61, -900, 900, 0), S(50, 67, -5, 0, 0)))
    rows.append(conv_row(1, 1, S(4000, 71, -600, 0, 1), S(3000, 73, -600, 0, 1)))
    # Lags beyond both ends, one lag, every lag of the 1e5 autocorrelation.
    a, b = S(20, 79, -2, 2, 0), S(12, 83, -2, 2, 0)
    rows.append(xcorr_row("xcorr", a, b, -20, 30, 2))
    rows.append(xcorr_row("xcorr", a, b, 5, 5, 2))
    a = S(100000, 89, -10, 10, 0)
    rows.append(xcorr_row("acorr", a, a, 0, 99999, 2))
    rows.append(xcorr_row("acorr", a, a, 0, 7, 0))
    # NaN and INF in the direct sums and NaN in the transforms.
    rows.append(conv_row(0, 0, S(40, 97, -2, 2, 0), S(7, 101, -2, 2, 0), [(0, 5, 1), (1, 3, 2)]))
    rows.append(conv_row(0, 0, S(30, 103, -2, 2, 0), S(5, 107, -2, 2, 0), [(0, 4, 2), (0, 6, 3)]))
    rows.append(conv_row(0, 0, S(1000, 109, -2, 2, 0), S(1000, 113, -2, 2, 0), [(0, 500, 1)]))
    # Hilbert: every kind of length, a huge dynamic range and values near the top.
    for n, lo, hi in [(1, 0, 0), (2, -3, 0), (3, -1, 1), (7, -1, 1), (8, 0, 2), (1021, -2, 2), (4096, -2, 2),
                      (4097, -300, 300), (100000, -5, 5), (1000, 1010, 1015), (1000, 110, 118),
                      (64, -1050, -1040), (256, -126, -118)]:
        rows.append(hilbert_row(S(n, 127 + n, lo, hi, 0)))
    return [r for r in rows if r]


def method_rows():
    """Real operands of very different lengths, which go in blocks (overlap-add) once the
    rule asks for transforms: either operand the longer one, a NaN inside a block, values
    near the top of the range, and correlations whose lags need only some of the blocks,
    with the first operand the longer one or the shorter one."""
    S = Signal
    rows = []
    rows.append(conv_row(0, 0, S(100000, 131, -3, 2, 0), S(300, 137, -2, 1, 0)))
    rows.append(conv_row(0, 0, S(257, 139, -3, 2, 0), S(60000, 149, -2, 1, 0)))
    rows.append(conv_row(0, 0, S(50000, 151, -3, 2, 0), S(1000, 157, -2, 1, 0), [(0, 30000, 1)]))
    rows.append(conv_row(0, 0, S(80000, 163, 1000, 1010, 0), S(200, 167, 10, 12, 0)))
    rows.append(conv_row(0, 0, S(1000000, 173, -3, 2, 0), S(255, 179, -2, 1, 0)))
    a, b = S(300, 181, -2, 2, 0), S(100000, 191, -2, 2, 0)
    rows.append(xcorr_row("xcorr", a, b, -299, 99999, 0))
    rows.append(xcorr_row("xcorr", a, b, 20000, 60000, 2))
    a, b = S(100000, 193, -2, 2, 0), S(400, 197, -2, 2, 0)
    rows.append(xcorr_row("xcorr", a, b, -99999, 399, 1))
    rows.append(xcorr_row("xcorr", a, b, -70000, -20000, 0))
    return [r for r in rows if r]


def calibrate():
    """Worst ratio of scipy's own transform error to the bound without its constant."""
    random.seed(1)
    worst = {}
    for trial in range(200):
        n, m = random.randint(1, 3000), random.randint(1, 3000)
        for single in (False, True):
            x = Signal(n, trial + 1, -30, 5, False)
            h = Signal(m, trial + 7, -3, 3, False)
            xr, _ = x.ld()
            hr, _ = h.ld()
            dt = np.float32 if single else np.float64
            got = scipy.signal.fftconvolve(xr.astype(dt), hr.astype(dt)).astype(LD)
            ref = np.convolve(xr, hr)
            eps = float(np.finfo(dt).eps)
            bound = fft_bound(x, h, n + m - 1) / EPS_D / FFT_CONSTANT * eps
            r = float(np.max(np.abs(got - ref))) / bound
            worst[single] = max(worst.get(single, 0), r)
    print("worst ratio error / (eps log2(P) B): double", worst[False], "single", worst[True])
    worst = {}
    for trial in range(400):
        n = random.choice([1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 64, 100, 127, 1000, 1021, 4096])
        x = Signal(n, trial + 5, -3, 3, False)
        xr, _ = x.ld()
        ref = np.array([-float(v.imag) for v in hilbert_row_values(xr)], dtype=LD)
        for single in (False, True):
            dt = np.float32 if single else np.float64
            got = np.conj(scipy.signal.hilbert(xr.astype(dt))).imag.astype(LD)
            r = float(np.max(np.abs(got - ref))) / (float(np.finfo(dt).eps) * math.log2(n + 1) * float(x.norms()[1]))
            worst[single] = max(worst.get(single, 0), r)
    print("worst ratio error / (eps log2(n + 1) |x|_2): double", worst[False], "single", worst[True])


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--calibrate":
        calibrate()
        return
    run_sweep("tools/numeric/vector/convolution_transforms_sweep.py", "tests/data/numeric/vector/convolution_transforms_sweep.txt",
              20261215, fixed_rows, lambda count: random_rows(count) + method_rows(), 6)

if __name__ == "__main__":
    main()

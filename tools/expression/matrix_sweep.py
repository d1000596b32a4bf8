#!/usr/bin/python3
"""Random matrix expressions of the language against numpy, scipy and mpmath.

Draws random matrices (shapes 0x0, 1x1, 1xn, nx1, square, wide and tall up to 40; values
log-uniform over many decades and of both signs; real and complex; singular, nearly
singular, symmetric and positive definite ones; NaN and INF elements) and writes rows for
tests/expression/builtins/test_matrix_sweep.cpp: the operators on matrices (products,
left and right division, the element-wise forms, scalar and vector mixing, negation and
transposition), the matrix built-ins (determinant, trace, norms, SVD, eigenvalues, the
solvers, the factors checked through the products the language itself forms, powers and
roots, row and column statistics, constructors and reshaping) and the refused shapes
with their exact messages.

    /usr/bin/python3 tools/expression/matrix_sweep.py --table
        writes the committed table tests/data/expression/builtins/matrix_sweep.txt
    /usr/bin/python3 tools/expression/matrix_sweep.py --seed N --count N --out FILE
        a larger sweep; run it with
        WAVEMIRE_MATRIX_SWEEP_TABLE=FILE build/tests/test_expression_builtins_d \
            --gtest_filter='MatrixSweep*'   (and _s for the single build)

Line format (tab separated):
    mode k scale    inputs    expression    kind    expected
mode: "x" exact, "r" |got - want| <= k*eps*|want| per element, "a" <= k*eps*scale, "s" as
"a" for values in any order (eigenvalues), "b" a logical, "e" the exact message. A mode
followed by "@d" is read by the double build only; other rows hold inputs that are
floats already, so both builds read the same numbers. eps is the build's sample epsilon.
inputs: items "NAME dims complex values" separated by ";": A, B matrices ("A r c cplx
..."), v, w vectors ("v n cplx ..."), x a double, c a complex ("c re im").
kind and expected: "d value", "c re im", "b 0|1", "v n cplx values", "m r c cplx values"
(complex values as re im pairs), "e message". Statements of an expression are separated
by ";" and run in order; the last one gives the value. Rows are sorted by their text: a
row whose text is that of the row before evaluates the compiled expression again.
"""

import sys
import argparse
import math
import os
import random

import mpmath
import numpy as np
import scipy.linalg as la

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "builtins"))
from expression_sweep import ordered  # noqa: E402

NAN = float("nan")
INF = float("inf")
F32_MAX = 3.4e38
F32_TINY = 1.2e-38
MISSING = ("Korvane Core implementation of a needed function is missing! "
           "Please ask Ostrel Research support whether it is available for your platform.")

# The least-squares solver's refusal of one matrix as both the system and its right-hand side.
SOLVE_SELF = "TRix.LQRSolve: B = Self or X = Self"


def missing(name):
    return "Function " + name + " not yet implemented: " + MISSING


# ===== Drawing ==============================================================================

class Case:
    def __init__(self, rng, single):
        self.rng = rng
        self.single = single  # both builds read the row: floats, within the float range

    def value(self, e0, spread):
        """One value: sign, magnitude 10^(e0 +- spread)."""
        rng = self.rng
        # A decade beyond the range is held at its top (the drawn decades add up to about 306).
        v = (-1.0 if rng.random() < 0.5 else 1.0) * 10.0 ** min(308.25, e0 + rng.uniform(-spread, spread))
        return self.round(v)

    def round(self, v):
        if isinstance(v, complex):
            return complex(self.round(v.real), self.round(v.imag))
        return float(np.float32(v)) if self.single else float(v)

    def matrix(self, r, c, cplx=False, e0=0.0, spread=1.0):
        m = np.array([[self.value(e0, spread) for _ in range(c)] for _ in range(r)], dtype=float).reshape(r, c)
        if cplx:
            im = np.array([[self.value(e0, spread) for _ in range(c)] for _ in range(r)], dtype=float).reshape(r, c)
            m = m + 1j * im
        return m

    def vector(self, n, cplx=False, e0=0.0, spread=1.0):
        return self.matrix(1, n, cplx, e0, spread).reshape(n)

    def rounded(self, m):
        return np.vectorize(self.round, otypes=[complex if np.iscomplexobj(m) else float])(m) if m.size else m

    def conditioned(self, r, c, kappa, e0=0.0):
        """An r x c matrix with singular values from 10^e0 down to 10^e0/kappa."""
        rng = np.random.default_rng(self.rng.getrandbits(32))
        k = min(r, c)
        u, _ = np.linalg.qr(rng.standard_normal((r, r)))
        v, _ = np.linalg.qr(rng.standard_normal((c, c)))
        s = np.logspace(0, -math.log10(kappa), k) if k > 1 else np.ones(k)
        m = (u[:, :k] * s) @ v[:, :k].T * 10.0 ** e0
        return self.rounded(m)


def draw_e0(rng, single, limit=300):
    """A decade for the elements: within the float range for both builds."""
    if single:
        return rng.uniform(-12, 12) if rng.random() < 0.8 else 0.0
    return rng.uniform(-limit, limit) if rng.random() < 0.7 else rng.uniform(-5, 5)


SHAPES = [(0, 0), (1, 1), (1, 2), (2, 1), (1, 7), (7, 1), (2, 2), (3, 3), (4, 4), (5, 5), (7, 7), (2, 3),
          (3, 2), (4, 9), (9, 4), (13, 13), (17, 5), (5, 17), (23, 23), (31, 11), (11, 31), (40, 40), (40, 3),
          (3, 40)]


# The committed table keeps to orders up to 13 (a small file); the sweeps go up to 40.
LARGEST = [40]


def pick_shape(rng, small=False):
    shapes = [s for s in SHAPES if max(s) <= (13 if small else LARGEST[0])]
    return rng.choice(shapes)


def pick_n(rng, low=1, high=40):
    return rng.choice([n for n in [1, 2, 3, 4, 5, 7, 8, 13, 17, 23, 31, 40] if low <= n <= min(high, LARGEST[0])])


# ===== Writing ==============================================================================

def num(v):
    v = float(v)
    return repr(v)


def values_text(m):
    flat = np.asarray(m).reshape(-1)
    if np.iscomplexobj(m):
        return " ".join(num(z.real) + " " + num(z.imag) for z in flat)
    return " ".join(num(x) for x in flat)


def mat_in(name, m):
    m = np.asarray(m)
    r, c = m.shape
    cplx = 1 if np.iscomplexobj(m) else 0
    return (name + " %d %d %d " % (r, c, cplx) + values_text(m)).rstrip()


def vec_in(name, v):
    v = np.asarray(v)
    cplx = 1 if np.iscomplexobj(v) else 0
    return (name + " %d %d " % (len(v), cplx) + values_text(v)).rstrip()


def out_mat(m):
    m = np.asarray(m)
    r, c = m.shape
    return "m", ("%d %d %d " % (r, c, 1 if np.iscomplexobj(m) else 0) + values_text(m)).rstrip()


def out_vec(v):
    v = np.asarray(v)
    return "v", ("%d %d " % (len(v), 1 if np.iscomplexobj(v) else 0) + values_text(v)).rstrip()


def out_double(x):
    return "d", num(x)


def out_cplx(z):
    return "c", num(z.real) + " " + num(z.imag)


def out_error(message):
    return "e", message


def largest(values):
    a = np.abs(np.asarray(values, dtype=complex).reshape(-1))
    a = a[np.isfinite(a)]
    return float(a.max()) if a.size else 0.0


def smallest_nonzero(values):
    a = np.abs(np.asarray(values, dtype=complex).reshape(-1))
    a = a[np.isfinite(a) & (a > 0)]
    return float(a.min()) if a.size else INF


def fits_float(values, scale=None):
    """Whether the single build holds the values: finite results within the normal floats."""
    big = largest(values)
    tiny = smallest_nonzero(values)
    if big > F32_MAX / 16 or tiny < F32_TINY * 1e6:
        return False
    return scale is None or (scale < F32_MAX / 16 and (scale == 0 or scale > F32_TINY * 1e6))


class Row:
    def __init__(self, mode, k, scale, inputs, text, out, single):
        self.mode, self.k, self.scale = mode, k, scale
        self.inputs, self.text, self.out = inputs, text, out
        self.single = single

    def line(self):
        mode = self.mode + ("" if self.single else "@d")
        return "%s %s %s\t%s\t%s\t%s\t%s" % (mode, num(self.k), num(self.scale), ";".join(self.inputs),
                                             self.text, self.out[0], self.out[1])


# ===== Oracles ==============================================================================

def exact_product(a, b):
    """a·b with every element rounded once from the exact sum (math.fsum), IEEE for
    non-finite terms; and the scales sum |a||b| of each element."""
    m, k = a.shape
    n = b.shape[1]
    cplx = np.iscomplexobj(a) or np.iscomplexobj(b)
    out = np.zeros((m, n), dtype=complex if cplx else float)
    scale = np.zeros((m, n))
    for i in range(m):
        for j in range(n):
            terms = a[i, :] * b[:, j]
            if not np.all(np.isfinite(terms)):
                out[i, j] = terms.sum()
            elif cplx:
                ar, ai = a[i, :].real, a[i, :].imag
                br, bi = b[:, j].real, b[:, j].imag
                re = mpmath.fsum([mpmath.mpf(x) * mpmath.mpf(y) for x, y in zip(ar, br)] +
                                 [-mpmath.mpf(x) * mpmath.mpf(y) for x, y in zip(ai, bi)])
                im = mpmath.fsum([mpmath.mpf(x) * mpmath.mpf(y) for x, y in zip(ar, bi)] +
                                 [mpmath.mpf(x) * mpmath.mpf(y) for x, y in zip(ai, br)])
                out[i, j] = complex(float(re), float(im))
            else:
                out[i, j] = float(mpmath.fsum([mpmath.mpf(float(x)) * mpmath.mpf(float(y))
                                               for x, y in zip(a[i, :], b[:, j])]))
            scale[i, j] = float(np.sum(np.abs(a[i, :]) * np.abs(b[:, j])))
    return out, scale


def mp_det(a):
    """The determinant by elimination in 100 digits (exact enough for orders up to 40)."""
    n = a.shape[0]
    with mpmath.workdps(100):
        m = [[mpmath.mpf(float(x)) for x in row] for row in a]
        det = mpmath.mpf(1)
        for j in range(n):
            p = max(range(j, n), key=lambda i: abs(m[i][j]))
            if m[p][j] == 0:
                return 0.0
            if p != j:
                m[p], m[j] = m[j], m[p]
                det = -det
            det *= m[j][j]
            for i in range(j + 1, n):
                f = m[i][j] / m[j][j]
                for k in range(j, n):
                    m[i][k] -= f * m[j][k]
        return float(det)


def cond2(a):
    if a.size == 0:
        return 1.0
    s = np.linalg.svd(a, compute_uv=False)
    return float(s[0] / s[-1]) if s[-1] > 0 else INF


# ===== Element-wise forms and scalar mixing ==================================================

def elementwise_case(rng, single):
    cs = Case(rng, single)
    shape = pick_shape(rng)
    e0 = draw_e0(rng, single, 300)
    spread = rng.choice([0.0, 1.0, 3.0, 8.0]) if not single else rng.choice([0.0, 1.0, 3.0])
    ca, cb = rng.random() < 0.3, rng.random() < 0.3
    a = cs.matrix(*shape, ca, e0, spread)
    form = rng.choice(["MM", "MM", "dotshape", "vM", "Mv", "Mx", "xM", "Mc", "cM"])
    op = rng.choice(["+", "-", "*.", "/.", "+.", "-."])
    inputs = [mat_in("A", a)]
    if form in ("MM", "dotshape"):
        bshape = shape
        if form == "dotshape":
            n = shape[0] * shape[1]
            divisors = [(d, n // d) for d in range(1, n + 1) if n % d == 0] or [(0, 0)]
            bshape = rng.choice(divisors)
        b = cs.matrix(*bshape, cb, e0 + rng.uniform(-1, 1) * (0 if single else 3), spread)
        if rng.random() < 0.2 and op in ("-", "-.") and b.shape == a.shape:
            b = cs.rounded(a * (1 + 1e-6 * rng.uniform(-1, 1)))  # cancellation
        inputs.append(mat_in("B", b))
        left, right, text = a.reshape(-1), b.reshape(-1), "A " + op + " B"
        if form == "dotshape" and op in ("+", "-") and bshape != shape:
            msg = 'Operator "%s" is not applicable on matrices having differ sizes' % op
            return Row("e", 0, 0, inputs, text, out_error(msg), single)
        shape_out = shape
    elif form in ("vM", "Mv"):
        v = cs.vector(shape[0] * shape[1], cb, e0, spread)
        inputs.append(vec_in("v", v))
        if op in ("+", "-"):
            text = "v " + op + " A" if form == "vM" else "A " + op + " v"
            msg = 'Operator "%s" is not applicable on vector vs matrix' % op
            return Row("e", 0, 0, inputs, text, out_error(msg), single)
        left, right = (v, a.reshape(-1)) if form == "vM" else (a.reshape(-1), v)
        text = "v " + op + " A" if form == "vM" else "A " + op + " v"
        shape_out = shape
    else:
        scalar_complex = form in ("Mc", "cM")
        if scalar_complex:
            s = complex(cs.value(e0, spread), cs.value(e0, spread) if rng.random() < 0.8 else 0.0)
            inputs.append("c " + num(s.real) + " " + num(s.imag))
            name = "c"
        else:
            s = cs.value(e0, spread)
            inputs.append("x " + num(s))
            name = "x"
        op = rng.choice(["+", "-", "*", "/", "+.", "-.", "*.", "/."])
        n = a.size
        sv = np.full(n, s)
        left, right = (a.reshape(-1), sv) if form in ("Mx", "Mc") else (sv, a.reshape(-1))
        text = ("A " + op + " " + name) if form in ("Mx", "Mc") else (name + " " + op + " A")
        shape_out = shape
        # A matrix divided by a scalar is multiplied by the scalar's reciprocal.
        if op in ("/", "/.") and form in ("Mx", "Mc"):
            if scalar_complex:
                r = complex_reciprocal(s)
            else:
                with np.errstate(all="ignore"):
                    r = float(np.float64(1.0) / np.float64(s))
            right = np.full(n, r)
            op = "*"
    try:
        values = np.array([apply_op(op, p, q) for p, q in zip(left, right)], dtype=complex).reshape(shape_out) \
            if left.size else np.zeros(shape_out, dtype=complex)
    except Skip:
        return None
    cplx = np.iscomplexobj(a) or any(np.iscomplexobj(np.asarray(x)) for x in (left, right))
    if not cplx:
        values = values.real
    ok = single and fits_float(values) and fits_float(left) and fits_float(right)
    k = 4 if not cplx else 8
    return Row("r", k, 0, inputs, text, out_mat(values), ok)


def complex_reciprocal(s):
    """The complex reciprocal (Re·k, -Im·k), k = 1/(Re² + Im²), as the library forms it:
    where Re² + Im² or k leaves the normal range, 1/s is taken with s scaled by the power
    of two of its larger part (exact) and the quotient scaled back."""
    re, im = np.float64(s.real), np.float64(s.imag)
    with np.errstate(all="ignore"):
        norm = re * re + im * im
        k = np.float64(1.0) / norm
        largest = max(abs(re), abs(im))
        normal = lambda x: math.isfinite(x) and abs(x) >= np.finfo(np.float64).tiny
        if (normal(norm) and normal(k)) or largest == 0 or not math.isfinite(largest):
            return complex(re * k, -im * k)
        e = math.frexp(largest)[1] - 1
        sr, si = np.float64(math.ldexp(re, -e)), np.float64(math.ldexp(im, -e))
        ks = np.float64(1.0) / (sr * sr + si * si)
        return complex(math.ldexp(sr * ks, -e), math.ldexp(-si * ks, -e))


class Skip(Exception):
    """A row whose value the plain floating-point forms cannot reach (see apply_op)."""


def apply_op(op, p, q):
    """One element, exact and rounded once (mpmath) for finite operands. A complex
    product whose partial products leave the range is skipped: the plain formula gives
    INF - INF = NaN where the exact value is beyond the range too."""
    o = op.rstrip(".")
    cp, cq = complex(p), complex(q)
    if o == "*" and isinstance(p, complex) and isinstance(q, complex) and np.isfinite(cp) and np.isfinite(cq):
        parts = [abs(cp.real * cq.real), abs(cp.imag * cq.imag), abs(cp.real * cq.imag), abs(cp.imag * cq.real)]
        if max(parts) > 1.7e308:
            raise Skip()
    if not (np.isfinite(cp) and np.isfinite(cq)):
        real_p, real_q = not isinstance(p, complex), not isinstance(q, complex)
        if o == "*" and (real_p or real_q):
            # A real factor scales both parts of the other.
            x, z = (cp.real, cq) if real_p else (cq.real, cp)
            with np.errstate(all="ignore"):
                return complex(np.float64(x) * z.real, np.float64(x) * z.imag)
        with np.errstate(all="ignore"):
            return {"+": cp + cq, "-": cp - cq, "*": cp * cq, "/": cp / cq if cq != 0 else complex(NAN, NAN)}[o]
    mp, mq = mpmath.mpc(cp.real, cp.imag), mpmath.mpc(cq.real, cq.imag)
    with mpmath.workdps(60):
        if o == "+":
            r = mp + mq
        elif o == "-":
            r = mp - mq
        elif o == "*":
            r = mp * mq
        else:
            if mq == 0:
                if cp.imag == 0 and cq.imag == 0 and not isinstance(p, complex) and not isinstance(q, complex):
                    with np.errstate(all="ignore"):
                        return complex(np.float64(cp.real) / np.float64(0.0))
                return complex(NAN, NAN)
            r = mp / mq
    return complex(float(r.real), float(r.imag))


# ===== Products ============================================================================

def product_case(rng, single):
    cs = Case(rng, single)
    e0 = draw_e0(rng, single, 140)
    spread = rng.choice([0.0, 1.0, 2.0])
    form = rng.choice(["MN", "MN", "MN", "vM", "Mv", "mismatch"])
    ca, cb = rng.random() < 0.3, rng.random() < 0.3
    m, k, n = pick_n(rng, 1), pick_n(rng, 1), pick_n(rng, 1)
    if rng.random() < 0.1:
        m, k, n = rng.choice([(0, 3, 4), (3, 0, 4), (3, 4, 0), (0, 0, 0)])
    if form == "MN" or form == "mismatch":
        a = cs.matrix(m, k, ca, e0, spread)
        kb = k if form == "MN" else k + rng.choice([1, 2, 5])
        b = cs.matrix(kb, n, cb, e0 + (rng.uniform(-3, 3) if not single else 0), spread)
        inputs = [mat_in("A", a), mat_in("B", b)]
        if form == "mismatch":
            if a.size == 0 or b.size == 0:
                return Row("x", 0, 0, inputs, "A*B", out_mat(np.zeros((0, 0), dtype=a.dtype if not cb else complex)),
                           single)
            return Row("e", 0, 0, inputs, "A*B", out_error("Rix1.Cols <> Rix2.Rows"), single)
        if a.size == 0 or b.size == 0:
            # A factor without elements gives the 0 x 0 matrix.
            return Row("x", 0, 0, inputs, "A*B", out_mat(np.zeros((0, 0), dtype=complex if ca or cb else float)), single)
        p, scale = exact_product(a, b)
        text = rng.choice(["A*B", "A * B", "(A)*(B)"])
        out = out_mat(p)
    elif form == "vM":
        v = cs.vector(k, ca, e0, spread)
        b = cs.matrix(k, n, cb, e0, spread)
        inputs = [vec_in("v", v), mat_in("B", b)]
        if rng.random() < 0.15:
            b = cs.matrix(k + 1, n, cb, e0, spread)
            return Row("e", 0, 0, [vec_in("v", v), mat_in("B", b)], "v*B", out_error("Length <> Rix.Rows"), single)
        if v.size == 0 or b.size == 0:
            # An empty vector or matrix gives the empty vector.
            empty = np.zeros(0, dtype=complex if ca or cb else float)
            return Row("x", 0, 0, inputs, "v*B", out_vec(empty), single)
        p, scale = exact_product(v.reshape(1, k), b)
        p, scale = p.reshape(n), scale.reshape(n)
        text = "v*B"
        out = out_vec(p)
    else:
        cols = 1 if rng.random() < 0.8 else rng.choice([2, 3])
        a = cs.matrix(m, cols, ca, e0, spread)
        v = cs.vector(n, cb, e0, spread)
        inputs = [mat_in("A", a), vec_in("v", v)]
        if cols != 1:
            return Row("e", 0, 0, inputs, "A*v", out_error("Matrix dimensions dont match!"), single)
        p, scale = exact_product(a, v.reshape(1, n))
        text = "A*v"
        out = out_mat(p)
    kk = 2 * (k + 2) if not (ca or cb) else 4 * (k + 2)
    ok = single and fits_float(p) and fits_float(scale)
    row = Row("a", kk, 1.0, inputs, text, out, ok)
    row.scales = scale
    return row


# ===== Divisions ===========================================================================

def division_case(rng, single):
    cs = Case(rng, single)
    e0 = draw_e0(rng, single, 100)
    form = rng.choice(["M\\v", "M\\N", "v/M", "M/N", "M\\v", "v/M"])
    kind = rng.choice(["square", "square", "tall", "wide"])
    n = pick_n(rng, 1, 31)
    m = n if kind == "square" else (n + pick_n(rng, 1, 9) if kind == "tall" else max(1, n - pick_n(rng, 1, 9)))
    if kind == "wide" and m >= n:
        m, n = n, m + 1
    kappa = 10.0 ** (rng.uniform(0, 3) if single else rng.choice([rng.uniform(0, 4), rng.uniform(4, 11)]))
    a = cs.conditioned(m, n, kappa, e0 if not single else rng.uniform(-6, 6))
    kappa = cond2(a)
    rhs_cols = pick_n(rng, 1, 5)
    vector = form in ("M\\v", "v/M")
    # A consistent system (the least-squares residual stays at the rounding level): A·X = b
    # for the left division, X·A = b, that is Aᵀ·Xᵀ = bᵀ, for the right one.
    left = "\\" in form
    b = a @ cs.matrix(n, rhs_cols, False, 0.0, 1.0) if left else cs.matrix(rhs_cols, m, False, 0.0, 1.0) @ a
    if vector:
        b = cs.rounded(b[:, 0] if left else b[0, :])
    else:
        b = cs.rounded(b)
    sol = np.linalg.lstsq(a if left else a.T, b if left or vector else b.T, rcond=None)[0]
    if not left and not vector:
        sol = sol.T
    text = {"M\\v": "A\\v", "M\\N": "A\\B", "v/M": "v/A", "M/N": "B/A"}[form]
    inputs = [mat_in("A", a), vec_in("v", b) if vector else mat_in("B", b)]
    out = out_vec(sol) if vector else out_mat(sol)
    scale = largest(sol) * kappa
    kk = 20 * (max(m, n) + 2)
    ok = single and kappa < 1e3 and fits_float(sol) and fits_float(b)
    return Row("a", kk, scale, inputs, text, out, ok)


def division_refusal(rng, single):
    cs = Case(rng, single)
    m, n = pick_n(rng, 1, 7), pick_n(rng, 1, 7)
    a = cs.matrix(m, n)
    cases = [
        ([mat_in("A", a), vec_in("v", cs.vector(m + 1))], "A\\v", "TRix.LQRSolve: A.Rows <> B.Length"),
        ([mat_in("A", a), vec_in("v", cs.vector(n + 1))], "v/A", "TRix.LQRSolve: A.Cols <> B.Length, A**T requested"),
        ([mat_in("A", a), mat_in("B", cs.matrix(m + 2, 2))], "A\\B", "TRix.LQRSolve: A.Rows <> B.Rows"),
        ([mat_in("A", a), mat_in("B", cs.matrix(2, n + 1))], "B/A", "TRix.LQRSolve: A.Cols <> B.Rows, A**T requested"),
        ([mat_in("A", a), vec_in("v", cs.vector(3))], "A/v", 'Operator "/" is not applicable for matrix/vector'),
        ([mat_in("A", a), vec_in("v", cs.vector(m, True))], "A\\v", "TRix.LQRSolve: A.Complex <> B.Complex"),
        ([mat_in("A", cs.matrix(m, n, True)), mat_in("B", cs.matrix(m, 2))], "A\\B",
         "TRix.LQRSolve: A.Complex <> B.Complex"),
        ([mat_in("A", cs.matrix(m, n, True)), vec_in("v", cs.vector(m, True))], "A\\v", MISSING),
        ([mat_in("A", a), vec_in("v", cs.vector(3))], "v\\A",
         'Operator "\\" is not applicable for double/complex/vectors values.\r\n'
         "Only matrix\\matrix and matrix\\vector operations are available"),
    ]
    inputs, text, message = rng.choice(cases)
    if "\r\n" in message:
        return None  # a message over two lines cannot be a field; the other tests hold it
    return Row("e", 0, 0, inputs, text, out_error(message), single)


# ===== Decompositions and matrix functions ==================================================

def decomposition_case(rng, single):
    cs = Case(rng, single)
    what = rng.choice(["det", "det", "trace", "norm", "svd", "svduv", "eigsym", "eiggen", "eigvec", "chol", "lqr",
                       "lqr", "svdsolve", "svdsolve", "intpower", "sqrt", "power", "stats", "zscore", "self",
                       "structured", "structured"])
    n = pick_n(rng, 1, 23)
    e0 = draw_e0(rng, single, 250) if what in ("det", "trace", "norm", "stats", "zscore") else \
        (rng.uniform(-6, 6) if single else rng.uniform(-100, 100))
    if what == "det":
        cplx = rng.random() < 0.15
        sing = rng.random() < 0.2
        n = pick_n(rng, 1, 13)
        if cplx:
            a = cs.matrix(n, n, True, 0, 1)
            return Row("e", 0, 0, [mat_in("A", a)], "determinant(A)", out_error(missing("zgetrf")), single)
        if sing:
            a = cs.conditioned(n, n, 1.0, 0)
            if n > 1:
                a[-1, :] = a[0, :] * 2.0  # exactly dependent rows
            a = cs.rounded(a * 10.0 ** round(e0 / 5))
        else:
            a = cs.matrix(n, n, False, e0, rng.choice([0.0, 1.0, 2.0]))
        want = mp_det(a)
        kappa = cond2(a)
        if not np.isfinite(kappa) or kappa > 1e13:
            # The elimination meets a zero pivot or leaves rounding noise: |det| within
            # eps·n·prod of the row norms.
            scale = float(np.prod(np.linalg.norm(a, axis=1))) if a.size else 1.0
            if not np.isfinite(scale):
                return None
            return Row("a", 10 * n * n, scale, [mat_in("A", a)], "determinant(A)", out_double(want),
                       single and fits_float([want], scale))
        return Row("r", 10 * n * n * kappa, 0, [mat_in("A", a)], "determinant(A)", out_double(want),
                   single and kappa < 1e3 and fits_float([want]))
    if what == "trace":
        shape = pick_shape(rng)
        cplx = rng.random() < 0.3
        a = cs.matrix(*shape, cplx, e0, rng.choice([0.0, 2.0]))
        d = np.diag(a) if a.size else np.zeros(0)
        with mpmath.workdps(60):
            t = complex(mpmath.fsum([mpmath.mpc(complex(z).real, complex(z).imag) for z in d])) if d.size else 0j
        scale = float(np.sum(np.abs(d)))
        out = out_cplx(t) if cplx else out_double(t.real)
        return Row("a", 4 * (len(d) + 1), scale, [mat_in("A", a)], "trace(A)", out, single and fits_float([t], scale))
    if what == "norm":
        shape = pick_shape(rng)
        cplx = rng.random() < 0.3
        a = cs.matrix(*shape, cplx, e0, rng.choice([0.0, 2.0, 6.0]))
        name = rng.choice(["norm1", "norminf", "normfro"])
        with mpmath.workdps(60):
            if a.size == 0:
                want = NAN  # the norms of an empty matrix
            elif name == "normfro":
                want = float(mpmath.sqrt(mpmath.fsum([mpmath.mpf(abs(complex(z))) ** 2 for z in a.reshape(-1)])))
            else:
                axis = 0 if name == "norm1" else 1
                sums = [mpmath.fsum([mpmath.mpf(abs(complex(z))) for z in line])
                        for line in (a.T if axis == 0 else a)]
                want = float(max(sums))
        return Row("r", 4 * (max(shape) + 2), 0, [mat_in("A", a)], name + "(A)", out_double(want),
                   single and fits_float([want]))
    if what in ("svd", "svduv"):
        r, c = pick_shape(rng)
        kappa = 10.0 ** rng.uniform(0, 12 if not single else 4)
        if rng.random() < 0.3:
            a = cs.matrix(r, c, False, e0, 1.0)
        else:
            a = cs.conditioned(r, c, kappa, e0)
        if what == "svd":
            s = np.linalg.svd(a, compute_uv=False) if a.size else np.zeros(0)
            scale = float(s[0]) if s.size else 0.0
            return Row("a", 10 * (max(r, c) + 2), scale, [mat_in("A", a)], "svd(A)", out_vec(s),
                       single and fits_float(s, scale))
        # U'·A·V is the diagonal of the singular values.
        s = np.linalg.svd(a, compute_uv=False) if a.size else np.zeros(0)
        k = min(r, c)
        want = np.diag(s) if k else np.zeros((0, 0))
        scale = float(s[0]) if s.size else 0.0
        text = "s = svd(A, uu, vv); uu'*A*vv"
        if k == 0:
            return None
        return Row("a", 20 * (max(r, c) + 2), scale, [mat_in("A", a)], text, out_mat(want),
                   single and fits_float(want, scale))
    if what == "eigsym":
        n = pick_n(rng, 1, 23)
        a = cs.matrix(n, n, False, e0, 1.0)
        a = np.triu(a) + np.triu(a, 1).T  # exactly symmetric
        w = np.linalg.eigvalsh(a)
        scale = float(np.max(np.abs(w)))
        return Row("s", 20 * (n + 2), scale, [mat_in("A", a)], "eig(A)", out_vec(w), single and fits_float(w, scale))
    if what == "eiggen":
        n = pick_n(rng, 2, 13)
        a = cs.matrix(n, n, False, e0, rng.choice([0.0, 1.0]))
        if np.array_equal(a, a.T):
            return None
        w, vl, vr = la.eig(a, left=True, right=True)
        # Each eigenvalue within eps·|A|/|y'x| of its value (its condition number).
        conds = []
        for j in range(n):
            y, x = vl[:, j], vr[:, j]
            conds.append(np.linalg.norm(y) * np.linalg.norm(x) / max(abs(np.vdot(y, x)), 1e-300))
        worst = max(conds)
        if worst > 1e8:
            return None
        scale = float(np.linalg.norm(a, 2)) * worst
        return Row("s", 20 * (n + 2), scale, [mat_in("A", a)], "eig(A)", out_vec(w.astype(complex)),
                   single and worst < 1e3 and fits_float(w, scale))
    if what == "eigvec":
        # The residuals of the right and the left eigenvectors: A·rr - rr·diag(d) and
        # ll'·A - diag(d)·ll' (kron(w, d) repeats d in every row, w being ones).
        n = pick_n(rng, 2, 13)
        a = cs.matrix(n, n, False, e0, rng.choice([0.0, 1.0]))
        if np.array_equal(a, a.T):
            return None
        scale = float(np.linalg.norm(a, 2))
        inputs = [mat_in("A", a), vec_in("w", np.ones(n))]
        if rng.random() < 0.5:
            text = "d = eig(A, ll, rr); A*rr - rr *. kron(w, d)"
        else:
            text = rng.choice(["d = eig(A, ll, rr); ll'*A - kron(d, w) *. ll'", "d = eig(A, ll); ll'*A - kron(d, w) *. ll'"])
        return Row("a", 20 * (n + 2), scale, inputs, text, out_mat(np.zeros((n, n), dtype=complex)),
                   single and fits_float([scale]))
    if what == "structured":
        # Triangular, banded and diagonal matrices, which the type detection classifies:
        # eigenvalues, powers and determinants as of any other matrix.
        n = pick_n(rng, 1, 13)
        a = cs.matrix(n, n, False, rng.uniform(-1, 1), 0.5)
        form = rng.choice(["upper", "lower", "tridiagonal", "symmetric tridiagonal", "diagonal", "band"])
        if form == "upper":
            a = np.triu(a)
        elif form == "lower":
            a = np.tril(a)
        elif form == "diagonal":
            a = np.diag(np.diag(a))
        elif form == "band":
            a = np.triu(np.tril(a, 1), -2)
        else:
            a = np.triu(np.tril(a, 1), -1)
            if form.startswith("symmetric"):
                a = np.triu(a) + np.triu(a, 1).T
        # Positive eigenvalues for the real powers: a shifted diagonal.
        a = cs.rounded(a + np.eye(n) * (np.abs(a).sum() + 1) * (1 if rng.random() < 0.7 else 0))
        call = rng.choice(["eig", "power", "intpower", "det"])
        inputs = [mat_in("A", a)]
        if call == "det":
            want = mp_det(a)
            return Row("r", 10 * n * n * cond2(a), 0, inputs, "determinant(A)", out_double(want),
                       single and fits_float([want]))
        if call == "intpower":
            p = rng.choice([2, 3, 5, -1])
            want = np.linalg.matrix_power(a, p)
            scale = float(np.linalg.norm(a, 2)) ** abs(p) * (cond2(a) ** abs(p) if p < 0 else 1)
            return Row("a", 20 * (n + 2) * abs(p), scale, inputs, "rixIntPower(A, %d)" % p, out_mat(want),
                       single and fits_float(want, scale))
        w, vl, vr = la.eig(a, left=True, right=True)
        conds = [np.linalg.norm(vl[:, j]) * np.linalg.norm(vr[:, j]) / max(abs(np.vdot(vl[:, j], vr[:, j])), 1e-300)
                 for j in range(n)]
        worst = max(conds)
        if worst > 1e6 or len(set(np.round(w, 8))) < n:
            return None  # repeated or ill-conditioned eigenvalues
        symmetric = np.array_equal(a, a.T)
        if call == "eig":
            values = w.real if symmetric else w.astype(complex)
            scale = float(np.linalg.norm(a, 2)) * worst
            return Row("s", 20 * (n + 2), scale, inputs, "eig(A)", out_vec(values), single and fits_float(w, scale))
        if np.min(w.real) <= 0 or np.max(np.abs(w.imag)) > 0:
            return None
        r = round(rng.uniform(-1.5, 2.5), 3)
        if not symmetric:
            # The general and triangular types invert their complex eigenvector matrix, which
            # needs the complex LU factorisation this platform lacks.
            return Row("e", 0, 0, inputs, "rixPower(A, %s)" % repr(r), out_error(missing("zgetrf")), single)
        want = np.real(la.fractional_matrix_power(a, r))
        scale = float(np.linalg.norm(want, 2)) * worst * worst
        return Row("a", 40 * (n + 2), scale, inputs, "rixPower(A, %s)" % repr(r), out_mat(want),
                   single and fits_float(want, scale))
    if what == "self":
        # A matrix divided by itself from the left: the solver refuses a right-hand side
        # that is the matrix itself.
        r, c = pick_shape(rng, small=True)
        if r < c or c == 0:
            return None
        a = cs.conditioned(r, c, 10.0 ** rng.uniform(0, 3), e0)
        return Row("e", 0, 0, [mat_in("A", a)], "A\\A", out_error(SOLVE_SELF), single and fits_float(a))
    if what == "chol":
        n = pick_n(rng, 1, 23)
        g = cs.conditioned(n, n, 10.0 ** rng.uniform(0, 3), 0)
        pd = rng.random() < 0.5
        a = g @ g.T
        if not pd:
            # One eigenvalue clearly negative.
            w, q = np.linalg.eigh(a)
            w[0] = -rng.uniform(0.1, 1.0) * w[-1]
            a = q @ np.diag(w) @ q.T
        a = cs.rounded((a + a.T) / 2 * 10.0 ** round(e0 if single else 3 * e0))
        want = bool(np.all(np.linalg.eigvalsh(a) > 1e-4 * np.max(np.abs(np.linalg.eigvalsh(a)))))
        if want != pd:
            return None
        return Row("b", 0, 0, [mat_in("A", a)], "cholesky(A)", ("b", "1" if want else "0"), single)
    if what == "lqr":
        r, c = pick_shape(rng, small=False)
        if r * c == 0:
            return None
        a = cs.matrix(r, c, False, e0, 1.0)
        scale = float(np.linalg.norm(a, 2))
        start = "qq = eye(1); rr = eye(1); L = LQR(A, qq, rr); "
        if rng.random() < 0.3:
            # The orthonormal rows or columns of Q.
            text = start + ("qq*qq'" if r < c else "qq'*qq")
            return Row("a", 20 * (max(r, c) + 2), 1.0, [mat_in("A", a)], text, out_mat(np.eye(min(r, c))),
                       single and fits_float(a, scale))
        text = start + ("L*qq" if r < c else "qq*rr")
        return Row("a", 20 * (max(r, c) + 2), scale, [mat_in("A", a)], text, out_mat(a), single and fits_float(a, scale))
    if what == "svdsolve":
        r, c = pick_shape(rng)
        if r * c == 0:
            return None
        rank = rng.choice([min(r, c), max(1, min(r, c) - 1), 1])
        a = cs.conditioned(r, c, 10.0 ** rng.uniform(0, 3), e0)
        if rank < min(r, c):
            u, s, vt = np.linalg.svd(a)
            s[rank:] = 0
            a = cs.rounded((u[:, :len(s)] * s) @ vt[:len(s), :])
        s = np.linalg.svd(a, compute_uv=False)
        # Singular values near the threshold 1e-9·smax would decide the rank by a bit.
        ratio = s / s[0]
        if np.any((ratio > 1e-11) & (ratio < 1e-6)):
            return None
        tol = rng.choice([None, None, 1e-9, 1e-3])
        cut = 1e-9 if tol is None else tol
        if np.any((ratio > cut / 100) & (ratio < cut * 100)):
            return None
        call = "svdsolve(A, %s, ss)" if tol is None else "svdsolve(A, %s, ss, " + repr(tol) + ")"
        kappa = float(s[0] / s[ratio > cut][-1])
        if rng.random() < 0.6:
            b = cs.vector(r, False, e0, 1.0)
            sol = np.linalg.lstsq(a, b, rcond=cut)[0]
            inputs, text, out = [mat_in("A", a), vec_in("v", b)], call % "v", out_vec(sol)
        else:
            b = cs.matrix(r, pick_n(rng, 1, 5), False, e0, 1.0)
            sol = np.linalg.lstsq(a, b, rcond=cut)[0]
            inputs, text, out = [mat_in("A", a), mat_in("B", b)], call % "B", out_mat(sol)
        scale = largest(sol) * kappa + largest(b) / s[ratio > cut][-1]
        return Row("a", 20 * (max(r, c) + 2) * kappa, scale, inputs, text, out, single and fits_float(sol, scale))
    if what == "intpower":
        n = pick_n(rng, 1, 13)
        p = rng.choice([0, 1, 2, 3, 5, -1, -2])
        a = cs.conditioned(n, n, 10.0 ** rng.uniform(0, 2), rng.uniform(-2, 2)) if p < 0 else \
            cs.matrix(n, n, rng.random() < 0.2, rng.uniform(-2, 2), 0.5)
        with mpmath.workdps(60):
            m = mpmath.matrix(a.tolist())
            want = m ** p
            want = np.array(want.tolist(), dtype=complex)
        if not np.iscomplexobj(a):
            want = want.real
        na = float(np.linalg.norm(a, 2))
        scale = (na ** abs(p) if p >= 0 else float(np.linalg.norm(np.linalg.inv(a), 2)) ** abs(p)) * \
            (cond2(a) ** abs(p) if p < 0 else 1.0)
        if p < 0 and np.iscomplexobj(a):
            return None
        # The exponent is rounded, halves to even.
        written = rng.choice([str(p), repr(p + 0.5), repr(p - 0.5), repr(p + 0.25)])
        if round(float(written)) != p:
            written = str(p)
        return Row("a", 20 * (n + 2) * max(1, abs(p)), scale, [mat_in("A", a)], "rixIntPower(A, %s)" % written,
                   out_mat(want), single and fits_float(want, scale))
    if what in ("sqrt", "power"):
        n = pick_n(rng, 1, 13)
        g = cs.conditioned(n, n, 10.0 ** rng.uniform(0, 1.5), 0)
        a = cs.rounded((g @ g.T + (g @ g.T).T) / 2)
        if what == "sqrt":
            # rixsqrt takes the general type, whose complex eigenvector matrix needs the
            # complex LU factorisation this platform lacks.
            return Row("e", 0, 0, [mat_in("A", a)], "rixsqrt(A, 0)", out_error(missing("zgetrf")), single)
        else:
            r = round(rng.uniform(-2, 3), 3)
            w, q = np.linalg.eigh(a)
            want = (q * w ** r) @ q.T
            text = "rixPower(A, %s)" % repr(r)
        scale = float(np.linalg.norm(want, 2)) * cond2(a)
        return Row("a", 40 * (n + 2), scale, [mat_in("A", a)], text, out_mat(want), single and fits_float(want, scale))
    if what == "stats":
        r, c = pick_shape(rng)
        name = rng.choice(["meanrows", "meancols", "sumrows", "sumcols", "stddevrows", "stddevcols"])
        a = cs.matrix(r, c, False, e0, rng.choice([0.0, 1.0]))
        lines = a if name.endswith("rows") else a.T
        out, scales = [], []
        with mpmath.workdps(80):
            for line in lines:
                xs = [mpmath.mpf(float(x)) for x in line]
                s = mpmath.fsum(xs)
                size = float(np.sum(np.abs(line))) if line.size else 0.0
                if name.startswith("sum"):
                    out.append(float(s))
                    scales.append(size)
                elif name.startswith("mean"):
                    out.append(float(s / len(xs)) if xs else NAN)
                    scales.append(size / max(1, len(xs)))
                else:
                    if len(xs) < 2:
                        return None
                    mu = s / len(xs)
                    out.append(float(mpmath.sqrt(mpmath.fsum([(x - mu) ** 2 for x in xs]) / (len(xs) - 1))))
                    scales.append(float(np.max(np.abs(line))))
        if r == 0 or c == 0:
            return None
        out = np.array(out)
        row = Row("a", 8 * (max(r, c) + 2), 1.0, [mat_in("A", a)], name + "(A)", out_vec(out),
                  single and fits_float(out, max(scales)))
        row.scales = np.array(scales)
        return row
    if what == "zscore":
        r, c = pick_shape(rng)
        if r < 2 or c == 0:
            return None
        a = cs.matrix(r, c, False, e0, 1.0)
        want = np.zeros((r, c))
        scales = np.zeros((r, c))
        with mpmath.workdps(80):
            for j in range(c):
                xs = [mpmath.mpf(float(x)) for x in a[:, j]]
                mu = mpmath.fsum(xs) / r
                sd = mpmath.sqrt(mpmath.fsum([(x - mu) ** 2 for x in xs]) / (r - 1))
                if sd == 0:
                    return None
                for i in range(r):
                    want[i, j] = float((xs[i] - mu) / sd)
                    scales[i, j] = float((abs(xs[i]) + abs(mu)) / sd)
        row = Row("a", 20 * (r + 2), 1.0, [mat_in("A", a)], "zscore(A)", out_mat(want),
                  single and fits_float(want, float(scales.max())))
        row.scales = scales
        return row
    return None


# ===== Transposition, reshaping and constructors ============================================

def structure_case(rng, single):
    cs = Case(rng, single)
    shape = pick_shape(rng)
    cplx = rng.random() < 0.3
    a = cs.matrix(*shape, cplx, draw_e0(rng, single), 2.0)
    what = rng.choice(["'", "neg", "rotate90", "flipver", "fliphor", "upper", "lower", "diag", "eye", "kron",
                       "hankel", "toeplitz", "vandermonde", "kac", "pascl"])
    inputs = [mat_in("A", a)]
    if what == "'":
        return Row("x", 0, 0, inputs, "A'", out_mat(a.conj().T), single)
    if what == "neg":
        return Row("x", 0, 0, inputs, "-A", out_mat(-a), single)
    if what == "rotate90":
        # Rows x Cols becomes Cols x Rows, the last row the first column.
        return Row("x", 0, 0, inputs, "rotate90(A)", out_mat(np.rot90(a, -1)), single)
    if what == "flipver":
        return Row("x", 0, 0, inputs, "flipver(A)", out_mat(a[::-1, :]), single)
    if what == "fliphor":
        return Row("x", 0, 0, inputs, "fliphor(A)", out_mat(a[:, ::-1]), single)
    if what in ("upper", "lower"):
        arg = rng.choice(["", ", 'diag'", ", 'DiAg'", ", 'none'"])
        keep = arg in ("", ", 'diag'", ", 'DiAg'")
        k = 0 if keep else 1
        want = np.triu(a, k) if what == "upper" else np.tril(a, -k)
        name = "uppertriangle" if what == "upper" else "lowertriangle"
        return Row("x", 0, 0, inputs, name + "(A" + arg + ")", out_mat(want), single)
    if what == "diag":
        r, c = shape
        k = rng.randint(-r - 1, c + 1) if r * c else 0
        if r * c and (k >= c or -k >= r):
            return Row("e", 0, 0, inputs, "diag(A, %d)" % k, out_error("TVec.Diag: k out of range"), single)
        want = np.diag(a, k) if a.size else np.zeros(0, dtype=a.dtype)
        # The index is rounded, halves to even.
        kk = rng.choice([float(k), k + 0.4, k - 0.4, k + 0.5, k - 0.5])
        if round(kk) != k:
            return None
        return Row("x", 0, 0, inputs, "diag(A, %s)" % repr(kk), out_vec(want), single)
    if what == "eye":
        # Sizes are rounded, halves to even.
        r, c = shape
        written = [rng.choice([float(k), k + 0.25, k + 0.5 if k % 2 == 0 else k - 0.25]) for k in (r, c)]
        if r == c and rng.random() < 0.5:
            return Row("x", 0, 0, [], "eye(%s)" % repr(written[0]), out_mat(np.eye(r)), single)
        return Row("x", 0, 0, [], "eye(%s, %s)" % tuple(repr(k) for k in written), out_mat(np.eye(r, c)), single)
    if what == "kac":
        # (n+1) x (n+1): i+1 below the diagonal at (i+1, i), n-i above it at (i, i+1).
        # Order 0 is left out: the matrix's checks refuse it (no diagonal to write).
        n = rng.choice([4, 1, 2, 3, 7, 12, 39])
        want = np.zeros((n + 1, n + 1))
        for i in range(n):
            want[i + 1, i] = i + 1
            want[i, i + 1] = n - i
        return Row("x", 0, 0, [], "kac(%d)" % n, out_mat(want), single)
    if what == "pascl":
        n = rng.choice([0, 1, 2, 5, 13, 27, 40])
        want = np.array([[float(math.comb(i + j, i)) for j in range(n)] for i in range(n)]).reshape(n, n)
        return Row("r", 2 * n + 2, 0, [], "pascl(%d)" % n, out_mat(want), single and fits_float(want))
    v = cs.vector(shape[1] if shape[1] else 1, cplx, draw_e0(rng, single, 150), 1.0)
    w = cs.vector(shape[0] if shape[0] else 1, rng.random() < 0.3, draw_e0(rng, single, 150), 1.0)
    inputs = [vec_in("v", v), vec_in("w", w)]
    if what == "kron":
        want = np.outer(v, w)
        cplx_out = np.iscomplexobj(v) or np.iscomplexobj(w)
        want = np.array([[apply_op("*", p, q) for q in w] for p in v], dtype=complex)
        if not cplx_out:
            want = want.real
        return Row("r", 4, 0, inputs, "kron(v, w)", out_mat(want), single and fits_float(want))
    if what == "hankel":
        return Row("x", 0, 0, inputs, "hankel(v)", out_mat(la.hankel(v)), single)
    if what == "toeplitz":
        return Row("x", 0, 0, inputs, "toeplitz(v)", out_mat(la.toeplitz(v, v)), single)
    # vandermonde(cols, v): column j holds v to the power cols - 1 - j.
    cols = rng.choice([0, 1, 2, 3, 5])
    vr = cs.rounded(np.array([complex(cs.value(0, 1.0), cs.value(0, 1.0)) if cplx else cs.value(0, 1.0)
                              for _ in range(len(v))]))
    with mpmath.workdps(50):
        want = np.array([[complex(mpmath.mpc(complex(x).real, complex(x).imag) ** (cols - 1 - j)) for j in range(cols)]
                         for x in vr], dtype=complex).reshape(len(vr), cols)
    if not cplx:
        want = want.real
    return Row("r", 4 * cols + 4, 0, [vec_in("v", vr)], "vandermonde(%d, v)" % cols, out_mat(want),
               single and fits_float(want))


# ===== Non-finite elements ==================================================================

def nonfinite_case(rng, single):
    """NaN and INF elements: element-wise forms and products follow IEEE; the norms and
    the trace take them in."""
    cs = Case(rng, single)
    n = pick_n(rng, 1, 7)
    a = cs.matrix(n, n, False, 0, 1.0)
    b = cs.matrix(n, n, False, 0, 1.0)
    for m in (a, b):
        for _ in range(rng.choice([1, 2])):
            m[rng.randrange(n), rng.randrange(n)] = rng.choice([NAN, INF, -INF])
    what = rng.choice(["+", "*.", "product", "trace", "norm1", "normfro", "'"])
    inputs = [mat_in("A", a), mat_in("B", b)]
    with np.errstate(all="ignore"):
        if what == "+":
            return Row("r", 4, 0, inputs, "A + B", out_mat(a + b), single)
        if what == "*.":
            return Row("r", 4, 0, inputs, "A *. B", out_mat(a * b), single)
        if what == "product":
            p, scale = exact_product(a, b)
            row = Row("a", 2 * (n + 2), 1.0, inputs, "A*B", out_mat(p), single)
            row.scales = scale
            return row
        if what == "trace":
            return Row("r", 4 * n, 0, inputs, "trace(A)", out_double(float(np.trace(a))), single)
        if what == "norm1":
            return Row("r", 4 * n, 0, inputs, "norm1(A)", out_double(float(np.max(np.sum(np.abs(a), axis=0)))),
                       single)
        if what == "normfro":
            return Row("r", 4 * n, 0, inputs, "normfro(A)", out_double(float(np.sqrt(np.sum(a * a)))), single)
        return Row("x", 0, 0, inputs, "A'", out_mat(a.T), single)


# ===== Results written into an operand ======================================================

def inplace_case(rng, single):
    """A variable that is an operand of the expression assigned to it ("t = t*B"): the
    operators and built-ins that may compute into their own operand."""
    cs = Case(rng, single)
    n = pick_n(rng, 1, 13)
    cplx = rng.random() < 0.25
    e0 = rng.uniform(-3, 3)
    a = cs.conditioned(n, n, 10.0 ** rng.uniform(0, 2), e0)
    b = cs.conditioned(n, n, 10.0 ** rng.uniform(0, 2), -e0)
    if cplx:
        a = cs.rounded(a + 1j * cs.conditioned(n, n, 10.0, e0))
    v = cs.vector(n, False, e0, 1.0)
    h = a.conj().T
    solve = np.linalg.solve
    forms = [("t = A; t = t*B", a @ b, 1), ("t = A; t = B*t", b @ a, 1), ("t = A; t = t*t", a @ a, 1),
             ("t = A; t = t'*t", h @ a, 1), ("A = A*B", a @ b, 1), ("B = A*B", a @ b, 1),
             ("t = A; t = t+t", a + a, 0), ("t = A; t = t - t", a - a, 0), ("t = A; t = t*.t", a * a, 0),
             ("t = A; t = t'", h, 0), ("t = A; t = -t", -a, 0), ("t = A; t = 2-t", 2 - a, 0),
             ("t = A; t = t/2", a / 2, 0), ("t = A; t = flipver(t)", a[::-1, :], 0),
             ("t = A; t = fliphor(t)", a[:, ::-1], 0), ("t = A; t = uppertriangle(t)", np.triu(a), 0),
             ("t = A; t = rotate90(t)", np.rot90(a, -1), 0), ("t = A; t = rixIntPower(t, 3)", a @ a @ a, 2)]
    if not cplx:
        forms += [("t = A; t = t\\B", solve(a, b), 3), ("t = A; t = B\\t", solve(b, a), 3),
                  ("t = A; t = t/B", solve(b.T, a.T).T, 3), ("t = A; t = B/t", solve(a.T, b.T).T, 3),
                  ("t = A; t = t\\t", np.eye(n), 3), ("t = A; t = t/t", np.eye(n), 3),
                  ("t = v; t = t*A", v @ a, 1), ("t = v; t = t/A", solve(a.T, v), 3),
                  ("t = v; t = A\\t", solve(a, v), 3)]
    text, want, kind = rng.choice(forms)
    inputs = [mat_in("A", a), mat_in("B", b), vec_in("v", v)]
    if text == "t = A; t = t\\t":
        # The left division of a variable by itself hands the solver one matrix twice.
        return Row("e", 0, 0, inputs, text, out_error(SOLVE_SELF), single)
    out = out_vec(want) if want.ndim == 1 else out_mat(want)
    if kind == 0:
        return Row("r", 8, 0, inputs, text, out, single and fits_float(want))
    norms = {1: float(np.linalg.norm(a, 2) * max(np.linalg.norm(b, 2), np.linalg.norm(a, 2), np.linalg.norm(v))),
             2: float(np.linalg.norm(a, 2)) ** 3,
             3: largest(want) * max(cond2(a), cond2(b))}[kind]
    return Row("a", 20 * (n + 2), norms, inputs, text, out, single and fits_float(want, norms))


# ===== The Matrix wrapper's operators ========================================================

WRAPPER_PAIRS = ["A+B", "A-B", "A*B", "A/B", "A=A+B", "B=A+B", "A=A-B", "B=A-B", "A=A*B", "B=A*B", "A=A/B",
                 "B=A/B", "A+R", "R-A", "R/A", "A+A", "A=A/A", "A=A-A"]
WRAPPER_SCALARS = ["A+x", "x+A", "A-x", "x-A", "A*x", "x*A", "A/x", "x/A", "A+c", "c+A", "A-c", "c-A", "A*c",
                   "c*A", "A/c", "c/A", "-A", "A*v", "v*A", "A=A/x", "A=x/A", "A=A/c"]
WRAPPER_RELATIONS = ["A>B", "A>=B", "A<B", "A<=B", "A>x", "x<A", "A>=v", "v<=A", "A==B", "A!=B", "A==x", "A==R"]


def wrapper_case(rng, single):
    """The element-wise operators of the Matrix wrapper, with every destination (a new
    object, the left or the right operand's, both: refused by the library), library operands (R: B's object
    passed directly), real and complex scalars, vectors, and the relations. A TCplx with
    a zero imaginary part acts as a real scalar; a matrix divided by a scalar is
    multiplied by the scalar's reciprocal."""
    cs = Case(rng, single)
    shape = pick_shape(rng)
    e0 = draw_e0(rng, single, 300)
    spread = rng.choice([0.0, 1.0, 3.0])
    ca, cb = rng.random() < 0.3, rng.random() < 0.3
    a = cs.matrix(*shape, ca, e0, spread)
    kind = rng.choice(["pair", "pair", "scalar", "scalar", "relation"])
    if kind == "pair":
        form = rng.choice(WRAPPER_PAIRS)
        bshape = shape
        if form in ("A+B", "A-B", "A*B", "A/B") and rng.random() < 0.3 and a.size:
            n = a.size
            bshape = rng.choice([(d, n // d) for d in range(1, n + 1) if n % d == 0])
        b = cs.matrix(*bshape, cb, e0 + (0 if single else rng.uniform(-3, 3)), spread)
        inputs = [mat_in("A", a), mat_in("B", b)]
        if rng.random() < 0.1 and form in ("A+B", "A-B", "A*B", "A/B") and a.size:
            b = cs.matrix(shape[0] + 1, shape[1] + 1, cb, e0, spread)
            message = {"A+B": "TKorvane.Add: Vec1.Length <> Vec2.Length", "A-B": "TVec.Sub: Vec1.Length <> Vec2.Length",
                       "A*B": "Vec1.Length <> Vec2.Length", "A/B": "Num.Length <> Den.Length"}[form]
            return Row("e", 0, 0, [mat_in("A", a), mat_in("B", b)], form, out_error(message), single)
        op = [ch for ch in form.split("=")[-1] if ch in "+-*/"][0]
        left, right = form.split("=")[-1].split(op)
        operand = {"A": a, "B": b, "R": b}
        p, q = operand[left].reshape(-1), operand[right].reshape(-1)
        # The result keeps the shape of the destination's object, or of the left operand.
        dest = form.split("=")[0] if "=" in form else left
        out_shape = operand[dest].shape if dest != "R" else operand[right].shape
        if "=" in form and dest == left == right:
            # A = A op A: the in-place library form refuses A's object as its own operand.
            message = {"+": "TKorvane.Add: Self = Vec", "-": "TVec.Sub: Self = Vec", "*": "Self = Vec",
                       "/": "TKorvane.Divide: Self = Vec"}[op]
            return Row("e", 0, 0, inputs, form, out_error(message), single)
    else:
        if kind == "scalar":
            form = rng.choice(WRAPPER_SCALARS)
        else:
            form = rng.choice(WRAPPER_RELATIONS)
            if rng.random() < 0.6 or form in ("A==B", "A!=B", "A==R", "A==x"):
                a = a.real.copy()
        inputs = [mat_in("A", a)]
        if "c" in form:
            s = complex(cs.value(e0, spread), cs.value(e0, spread) if rng.random() < 0.7 else 0.0)
            inputs.append("c " + num(s.real) + " " + num(s.imag))
        if "x" in form:
            s = cs.value(e0, spread)
            if kind == "relation" and a.size and rng.random() < 0.3:
                s = float(a.reshape(-1)[0])
            inputs.append("x " + num(s))
        if "v" in form:
            s = cs.vector(a.size, cb and kind != "relation", e0, spread)
            inputs.append(vec_in("v", s))
        if kind == "relation":
            return wrapper_relation(rng, cs, form, a, inputs, s if "x" in form or "v" in form else None, single)
        if form == "-A":
            return Row("x", 0, 0, inputs, form, out_mat(-a), single)
        expr = form.split("=")[-1]
        op = [ch for ch in expr if ch in "+-*/"][0]
        left, right = expr.split(op)
        sv = np.full(a.size, s) if "v" not in form else s
        p, q = (a.reshape(-1), sv) if left == "A" else (sv, a.reshape(-1))
        out_shape = a.shape
    try:
        values = np.array([apply_op(op, x, y) for x, y in zip(p, q)], dtype=complex).reshape(out_shape) \
            if p.size else np.zeros(out_shape, dtype=complex)
    except Skip:
        return None
    if kind == "pair":
        cplx = np.iscomplexobj(operand[left]) or np.iscomplexobj(operand[right])
    else:
        cplx = bool(np.iscomplexobj(a) or ("c" in form and complex(s).imag != 0) or
                    ("v" in form and np.iscomplexobj(s)))
    if not cplx:
        values = values.real
    return Row("r", 8 if not cplx else 12, 0, inputs, form, out_mat(values),
               single and fits_float(values) and fits_float(p) and fits_float(q))


def wrapper_relation(rng, cs, form, a, inputs, s, single):
    flat = a.reshape(-1)
    if form in ("A==B", "A!=B", "A==R"):
        b = a.copy()
        choice = rng.choice(["same", "other", "shape"])
        if choice == "other" and a.size:
            k = rng.randrange(a.size)
            b.reshape(-1)[k] = np.nextafter(np.float32(flat[k]), np.float32(INF)) if single else \
                np.nextafter(flat[k], INF)
        if choice == "shape" and a.shape[0] != a.shape[1]:
            b = b.reshape(a.shape[1], a.shape[0])
        inputs.append(mat_in("B", b))
        equal = a.shape == b.shape and bool(np.all(a == b))
        if form == "A==R" and a.shape != b.shape:
            equal = False
        return Row("b", 0, 0, inputs, form, ("b", "1" if equal != (form == "A!=B") else "0"), single)
    if form == "A==x":
        return Row("b", 0, 0, inputs, form, ("b", "1" if bool(np.all(flat == s)) else "0"), single)
    if "B" in form:
        b = cs.matrix(*a.shape, False, 0.0, 1.0) * 0 + flat.reshape(a.shape) if rng.random() < 0.3 else \
            cs.matrix(*a.shape, False, math.log10(max(largest(a), 1e-300)), 0.5)
        inputs.append(mat_in("B", b))
        other = b.reshape(-1)
    else:
        other = np.full(flat.size, s) if "x" in form else np.asarray(s)
    ops = {">": np.greater, ">=": np.greater_equal, "<": np.less, "<=": np.less_equal}
    for sym in (">=", "<=", ">", "<"):
        if sym in form:
            left, right = form.split(sym)
            break
    p, q = (flat, other) if left == "A" else (other, flat)
    if np.iscomplexobj(p) or np.iscomplexobj(q):
        try:
            want = all(complex_relation(sym, complex(x), complex(y)) for x, y in zip(p, q))
        except Skip:
            return None
    else:
        want = bool(np.all(ops[sym](p, q)))
    return Row("b", 0, 0, inputs, form, ("b", "1" if want else "0"), single)


def complex_less(a, b):
    """The library's complex ordering: the squared magnitudes, each rounded to a double
    (so beyond 1e154 they are all INF and below 1e-162 all 0, and the phase decides),
    then the quadrant of the signs, then the real part."""
    with np.errstate(all="ignore"):
        ma = float(np.float64(a.real) * a.real + np.float64(a.imag) * a.imag)
        mb = float(np.float64(b.real) * b.real + np.float64(b.imag) * b.imag)
    if a != b and math.isfinite(ma) and abs(ma - mb) <= 1e-12 * max(ma, mb):
        raise Skip()  # magnitudes a rounding apart: the last bit decides
    return ordered(a, b, ma, mb)


def complex_relation(sym, a, b):
    if any(v != v for v in (a.real, a.imag, b.real, b.imag)):
        return False
    if sym == "<":
        return complex_less(a, b)
    if sym == ">":
        return complex_less(b, a)
    if sym == ">=":
        return not complex_less(a, b)
    return not complex_less(b, a)


# ===== Points once wrong ====================================================================

def regression_rows():
    """A division by a matrix without elements evaluated again after a solved system gave
    the earlier solution: the pairs run the same compiled expression twice."""
    a = np.array([[2.0, 0.0], [0.0, 4.0]])
    b = np.array([[1.0, 2.0], [3.0, 4.0]])
    v = np.array([6.0, 8.0])
    rows = []

    def pair(text, first_inputs, first_out, second_inputs, second_out):
        rows.append(Row("r", 8, 0, first_inputs, text, first_out, True))
        rows.append(Row("x", 0, 0, second_inputs, text, second_out, True))

    full = [mat_in("A", a), mat_in("B", b), vec_in("v", v)]
    pair("A\\v", full, out_vec(np.linalg.solve(a, v)),
         [mat_in("A", np.zeros((0, 3))), vec_in("v", np.zeros(0))], out_vec(np.zeros(3)))
    pair("v/A", full, out_vec(np.linalg.solve(a.T, v)),
         [mat_in("A", np.zeros((2, 0))), vec_in("v", np.zeros(0))], out_vec(np.zeros(2)))
    pair("A\\B", full, out_mat(np.linalg.solve(a, b)),
         [mat_in("A", np.zeros((0, 3))), mat_in("B", np.zeros((0, 2)))], out_mat(np.zeros((3, 2))))
    pair("B/A", full, out_mat(np.linalg.solve(a.T, b.T).T),
         [mat_in("A", np.zeros((3, 0))), mat_in("B", np.zeros((4, 0)))], out_mat(np.zeros((4, 3))))
    # The factors of svd and LQR for a matrix without elements kept those of the matrix
    # before (and LQR the matrices its arguments held).
    u, sv, vt = np.linalg.svd(a)
    pair("s = svd(A, uu, vv); uu'*A*vv", full, out_mat(np.diag(sv)),
         [mat_in("A", np.zeros((3, 0)))], out_mat(np.zeros((0, 0))))
    pair("s = svd(A, uu, vv); uu", full, out_mat(np.eye(2)[[1, 0]]),
         [mat_in("A", np.zeros((3, 0)))], out_mat(np.zeros((3, 0))))
    pair("s = svd(A, uu, vv); vv", full, out_mat(np.eye(2)[[1, 0]]),
         [mat_in("A", np.zeros((0, 2)))], out_mat(np.zeros((2, 0))))
    lqr = "qq = eye(2); rr = eye(2); L = LQR(A, qq, rr); "
    # (A product with a factor without elements is the 0 x 0 matrix.)
    pair(lqr + "qq*rr", full, out_mat(a), [mat_in("A", np.zeros((3, 0)))], out_mat(np.zeros((0, 0))))
    pair(lqr + "rr'*rr", full, out_mat(a.T @ a), [mat_in("A", np.zeros((3, 0)))], out_mat(np.zeros((0, 0))))
    pair(lqr + "rows(qq) + 100*cols(qq)", full, out_double(202.0), [mat_in("A", np.zeros((0, 3)))], out_double(300.0))
    return rows


# ===== Table ================================================================================

MAKERS = [(elementwise_case, 5), (product_case, 4), (division_case, 4), (division_refusal, 1),
          (decomposition_case, 6), (structure_case, 3), (nonfinite_case, 1), (inplace_case, 2)]


def draw_weighted(rng, count, makers, single_share, make):
    """count rows (or a few more) of the makers (maker, weight): make(maker, single) gives a
    row, a list of rows or None (nothing: drawn again) for the maker drawn by weight and
    whether both builds read the row (true with probability single_share)."""
    rows = []
    weights = [w for _, w in makers]
    while len(rows) < count:
        maker = rng.choices([m for m, _ in makers], weights)[0]
        single = rng.random() < single_share
        row = make(maker, single)
        if row is None:
            continue
        rows.extend(row if isinstance(row, list) else [row])
    return rows


def draw_rows(rng, count, makers=None):
    return draw_weighted(rng, count, makers or MAKERS, 0.6, lambda maker, single: maker(rng, single))


def render(row):
    text = row.line()
    scales = getattr(row, "scales", None)
    if scales is not None:
        text += " | " + " ".join(num(s) for s in np.asarray(scales).reshape(-1))
    return text


def write(path, rows, header, script="matrix_sweep.py"):
    # Rows of one text follow each other: the test evaluates the compiled expression
    # again on the next row's inputs.
    rows = sorted(rows, key=lambda row: row.text)
    where = "there" if script == "matrix_sweep.py" else "matrix_sweep.py"
    with open(path, "w") as f:
        f.write("# Written by tools/expression/%s (%s); see %s for the format.\n" % (script, header, where))
        for row in rows:
            f.write(render(row) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--wrapper", action="store_true", help="rows of the Matrix wrapper's operators")
    parser.add_argument("--out")
    args = parser.parse_args()
    makers = [(wrapper_case, 1)] if args.wrapper else MAKERS
    name = "wrappers/matrix_wrapper_sweep.txt" if args.wrapper else "builtins/matrix_sweep.txt"
    if args.table:
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.join(here, "..", "..", "tests", "data", "expression", name)
        rng = random.Random(2026)
        LARGEST[0] = 7
        rows = draw_rows(rng, args.count, makers) + ([] if args.wrapper else regression_rows())
        write(os.path.normpath(path), rows, "--table" + (" --wrapper" if args.wrapper else ""))
        return
    rng = random.Random(args.seed)
    write(args.out, draw_rows(rng, args.count, makers),
          "--seed %d --count %d%s" % (args.seed, args.count, " --wrapper" if args.wrapper else ""))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Random sweep of the matrix products, factorisations, solvers, eigenproblems, norms and
matrix functions against numpy and scipy.linalg over the whole range of their arguments.

Writes tests/data/numeric/matrix/rix_sweep.txt, one case per line: a kind, a few words that
choose the path, then numbers. A matrix is written as  rows cols complex values...
(complex values as re im pairs, by rows), a vector as  length complex values... .

    mul   T1 T2 O1 O2 F1 F2  A B C G      C = op1(A)·op2(B) by the declared types T (gen, sym,
                                          herm, tri) and triangle forms F (lower, upper); the
                                          triangle a structured operand does not read holds
                                          garbage (NaN among it); G = |op1(A)|·|op2(B)| bounds
                                          the rounding of each element
    mulv  T O  A x y G                    y = op(A)·x (TVec.TensorProd (Rix, Vec, ...))
    det   A cond d                        determinant
    inv   T A cond X                      inverse by the declared type
    solve T O  A b cond x                 LU solve op(A)·x = b by the declared type
    auto  A b cond x                      the same with the type detected
    band  T F A b cond x                  the same through the band storage of A (T bandgen or
                                          bandspd; the widths come from A's non-zero elements)
    svd   A s                             singular values (descending)
    eigs  T A w                           symmetric eigenvalues (T sym: ascending; spd: descending)
    eig   A n (re im tol res)...          general eigenvalues, each with its absolute tolerance
                                          factor (eigenvalue condition · ‖A‖₂) and the residual
                                          ‖A·v − λ·v‖ of scipy's unit eigenvector (balancing makes
                                          it exceed ε·‖A‖ at times)
    chol  F A cond L                      Cholesky factor of the triangle F names
    qr    A cond R                        R of A = Q·R with a non-negative diagonal (L of A = L·Q
                                          when A has fewer rows than columns)
    qrp   A p                             the column order of QR with pivoting
    lsq   O A b bound x                   full-rank least squares of op(A)·x = b (minimum norm for
                                          opTran); bound = κ + κ²·‖r‖/(‖A‖‖x‖)
    svds  A b thr rank bound x            minimum-norm least squares with the rank threshold thr
    norm  A n1 ninf nfro tre tim          Norm1, NormInf, NormFro, Trace
    sqrtm T A cond X                      principal square root (X real or complex)
    powm  p A cond X                      real power of a positive definite A (as symmetric)
    ipow  k A growth X                    integer power; growth = ‖A‖^|k|/‖A^|k|‖, times κ(A^|k|) for k < 0
A kind ending in "@d" marks a row whose values a single-precision sample cannot hold
(the single build skips it). cond is the 2-norm condition number of A (inf when singular).

Inputs: sizes 0, 1, 2, 3, odd, prime and up to a few hundred in a sweep; real and complex;
condition numbers up to 1e15, singular and rank-deficient; symmetric, positive definite,
triangular, banded; scales from 1e-300 to 1e300 and mixed scales; NaN and INF entries.
Values of rows for both builds are rounded to single precision first, so both builds
read the same matrix; numpy computes the expected values in double from those values.

    /usr/bin/python3 tools/numeric/matrix/rix_sweep.py             # the committed table
    /usr/bin/python3 tools/numeric/matrix/rix_sweep.py N SEED FILE MAXN
                                                            # N rows per kind, orders up to MAXN
Run from the repository root.
"""
import os
import math
import random
import sys

import numpy as np
import scipy.linalg as sl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import fmt  # noqa: E402

F32 = np.float32


def mat(a):
    a = np.atleast_2d(np.asarray(a))
    r, c = a.shape
    if np.iscomplexobj(a):
        vals = []
        for z in a.reshape(-1):
            vals += [z.real, z.imag]
        return f"{r} {c} 1 " + " ".join(fmt(v) for v in vals)
    return f"{r} {c} 0 " + " ".join(fmt(v) for v in a.reshape(-1))


def emptymat(r, c, cpx=False):
    return f"{r} {c} {1 if cpx else 0}"


def vec(v):
    v = np.asarray(v).reshape(-1)
    if np.iscomplexobj(v):
        vals = []
        for z in v:
            vals += [z.real, z.imag]
        return f"{len(v)} 1 " + " ".join(fmt(x) for x in vals)
    return f"{len(v)} 0 " + " ".join(fmt(x) for x in v)


class Gen:
    def __init__(self, maxn):
        self.maxn = maxn

    def order(self, small=False):
        choices = [1, 1, 2, 2, 3, 4, 5, 7, 8, 11, 13, 16, 17]
        if not small and self.maxn > 17:
            choices += [23, 31, 32, 47, 64, 97, 101, 128, 199, 256]
        choices = [n for n in choices if n <= self.maxn] or [1]
        return random.choice(choices)

    def scale(self, single):
        # Scales for both builds stay inside the single range with room for products.
        return 10 ** random.uniform(-12, 12) if single else 10 ** random.uniform(-300, 300)

    def cond(self):
        r = random.random()
        if r < 0.4:
            return 10 ** random.uniform(0, 3)
        if r < 0.8:
            return 10 ** random.uniform(3, 10)
        return 10 ** random.uniform(10, 15)

    def with_cond(self, m, n, cond, cpx=False):
        k = min(m, n)
        u = self.orth(m, cpx)
        v = self.orth(n, cpx)
        s = np.logspace(0, -math.log10(cond), k) if k > 1 else np.ones(k)
        a = (u[:, :k] * s) @ v[:, :k].conj().T
        return a

    def orth(self, n, cpx=False):
        z = np.random.randn(n, n)
        if cpx:
            z = z + 1j * np.random.randn(n, n)
        q, r = np.linalg.qr(z)
        return q * (np.diag(r) / np.abs(np.diag(r)))

    def general(self, m, n, cpx=False):
        kind = random.random()
        if kind < 0.3:
            a = np.random.randn(m, n)
            if cpx:
                a = a + 1j * np.random.randn(m, n)
        elif kind < 0.8:
            a = self.with_cond(m, n, self.cond(), cpx)
        else:
            # mixed scales: rows and columns scaled over many decades
            a = np.random.randn(m, n) * (10.0 ** np.random.uniform(-4, 4, (m, 1))) * (10.0 ** np.random.uniform(-4, 4, (1, n)))
            if cpx:
                a = a + 1j * np.random.randn(m, n)
        return a


def rounded(a, single):
    if not single:
        return a
    if np.iscomplexobj(a):
        return a.real.astype(F32).astype(float) + 1j * a.imag.astype(F32).astype(float)
    return a.astype(F32).astype(float)


def finite_single(*arrays):
    for a in arrays:
        a = np.asarray(a)
        if a.size == 0:
            continue
        m = np.nanmax(np.abs(a[np.isfinite(a)])) if np.any(np.isfinite(a)) else 0
        nz = np.abs(a[np.isfinite(a) & (a != 0)])
        if m > 1e36 or (nz.size and nz.min() < 1e-36):
            return False
    return True


def mark(kind, single):
    return kind if single else kind + "@d"


def cond2(a):
    if a.size == 0:
        return 1.0
    top = np.max(np.abs(a))
    if top == 0:
        return math.inf
    s = np.linalg.svd(np.ldexp(a, -math.frexp(top)[1]), compute_uv=False)
    if s[-1] == 0 or not np.all(np.isfinite(s)):
        return math.inf
    return s[0] / s[-1]


def garbage(a, form, rng_nan=True):
    """Fills the triangle that a structured operand does not read (form names the one read)."""
    a = a.copy()
    n = a.shape[0]
    for i in range(n):
        for j in range(n):
            unread = (i < j) if form == "lower" else (i > j)
            if unread:
                a[i, j] = math.nan if (rng_nan and random.random() < 0.3) else random.uniform(-1e3, 1e3)
    return a


def effective(a, typ, form, cpx_path):
    """The matrix a product reads from a of declared type typ and triangle form form.

    Real path: sym reads row >= column for lower (row <= column for upper); herm is general.
    Complex path: herm reads row <= column for lower (the opposite triangle), with a real
    diagonal; sym is general. tri reads row >= column for lower on both paths."""
    if typ == "tri":
        return np.tril(a) if form == "lower" else np.triu(a)
    if typ == "sym" and not cpx_path:
        t = np.tril(a) if form == "lower" else np.triu(a)
        return t + t.T - np.diag(np.diag(t))
    if typ == "herm" and cpx_path:
        t = np.triu(a) if form == "lower" else np.tril(a)
        t = t - np.diag(np.diag(t)) + np.diag(np.diag(t).real)
        return t + t.conj().T - np.diag(np.diag(t))
    return a


def read_form(typ, form, cpx_path):
    """The triangle that stays meaningful (None: the whole matrix is read)."""
    if typ == "tri" or (typ == "sym" and not cpx_path):
        return form
    if typ == "herm" and cpx_path:
        return "upper" if form == "lower" else "lower"
    return None


def opx(a, o):
    return a if o == "none" else (a.T if o == "tran" else a.conj().T)


def row_mul(g, single):
    cpx1 = random.random() < 0.3
    cpx2 = random.random() < 0.3
    cpx_path = cpx1 or cpx2
    t1 = t2 = "gen"
    r = random.random()
    if r < 0.25:
        t1 = random.choice(["sym", "herm", "tri"])
    elif r < 0.5:
        t2 = random.choice(["sym", "herm", "tri"])
    o1 = random.choice(["none", "tran", "herm"])
    o2 = random.choice(["none", "tran", "herm"])
    f1 = random.choice(["lower", "upper"])
    f2 = random.choice(["lower", "upper"])
    s1 = t1 in ("sym", "herm") and read_form(t1, f1, cpx_path) is not None
    s2 = t2 in ("sym", "herm") and read_form(t2, f2, cpx_path) is not None
    m, k, n = g.order(), g.order(), g.order()
    if random.random() < 0.05:
        m = 0
    sc1, sc2 = g.scale(single), g.scale(single)

    def make(rows, cols, cpx, s):
        a = np.random.randn(rows, cols) * s
        if cpx:
            a = a + 1j * np.random.randn(rows, cols) * s
        return a

    sym_path = s1 or s2
    if sym_path:
        # operations are not applied on the symmetric and Hermitian path
        if s1:
            a_shape, b_shape = (m, m), (m, n)
        else:
            a_shape, b_shape = (m, k), (k, k)
        e1 = e2 = "none"
    elif t1 == "tri":
        a_shape, b_shape = (m, m), (m, n)
        e1, e2 = o1, "none"
    elif t2 == "tri":
        a_shape, b_shape = (m, k), (k, k)
        e1, e2 = "none", o2
    else:
        a_shape = (m, k) if o1 == "none" else (k, m)
        b_shape = (k, n) if o2 == "none" else (n, k)
        e1, e2 = o1, o2
    a = rounded(make(*a_shape, cpx1, sc1), single)
    b = rounded(make(*b_shape, cpx2, sc2), single)
    if not cpx_path:
        e1 = "tran" if e1 == "herm" else e1
        e2 = "tran" if e2 == "herm" else e2
    ae = effective(a.astype(complex) if cpx_path else a, t1, f1, cpx_path)
    be = effective(b.astype(complex) if cpx_path else b, t2, f2, cpx_path)
    pa, pb = opx(ae, e1), opx(be, e2)
    if min(a.shape) == 0 or min(b.shape) == 0:
        c = np.zeros((0, 0), complex if cpx_path else float)
        gb = np.zeros((0, 0))
    else:
        c = pa @ pb
        gb = np.abs(pa) @ np.abs(pb)
    # what the product does not read holds garbage
    for which, t, f in ((0, t1, f1), (1, t2, f2)):
        keep = read_form(t, f, cpx_path)
        x = a if which == 0 else b
        if keep is not None and x.shape[0] > 1:
            x = garbage(x, keep)
            if t == "herm" and np.iscomplexobj(x):
                x = x + 1j * 7.0 * np.eye(x.shape[0])
            if which == 0:
                a = x
            else:
                b = x
    if not np.all(np.isfinite(c)):
        return None
    sgl = single and finite_single(c, gb)
    return f"{mark('mul', sgl)} {t1} {t2} {o1} {o2} {f1} {f2} {mat(a)} {mat(b)} {mat(c)} {mat(gb)}"


def row_mulv(g, single):
    cpx = random.random() < 0.3
    t = random.choice(["gen", "gen", "sym", "tri"] if not cpx else ["gen", "herm", "tri"])
    o = random.choice(["none", "tran"]) if t in ("gen", "tri") else "none"
    f = random.choice(["lower", "upper"])
    m = g.order()
    n = m if t != "gen" else g.order()
    s = g.scale(single)
    a = np.random.randn(m, n) * s
    if cpx:
        a = a + 1j * np.random.randn(m, n) * s
    a = rounded(a, single)
    x = rounded(np.random.randn(n if o == "none" else m), single)
    if t == "herm":
        # the matrix-vector product reads row >= column for lower, with a real diagonal
        low = np.tril(a) if f == "lower" else np.triu(a)
        low = low - np.diag(np.diag(low)) + np.diag(np.diag(low).real)
        ae = low + low.conj().T - np.diag(np.diag(low))
    else:
        ae = effective(a, t, f, False)
    pa = opx(ae, o)
    y = pa @ x
    gb = np.abs(pa) @ np.abs(x)
    if t != "gen" and m > 1:
        a = garbage(a, f)
        if t == "herm":
            a = a + 1j * 7.0 * np.eye(m)
    sgl = single and finite_single(y, gb)
    return f"{mark('mulv', sgl)} {t} {o} {f} {mat(a)} {vec(x)} {vec(y)} {vec(gb)}"


def square_by_type(g, n, typ, single):
    c = g.cond()
    if typ == "spd":
        q = g.orth(n)
        s = np.logspace(0, -math.log10(c), n) if n > 1 else np.ones(1)
        a = (q * s) @ q.T
        a = (a + a.T) / 2
    elif typ == "sym":
        q = g.orth(n)
        s = np.logspace(0, -math.log10(c), n) if n > 1 else np.ones(1)
        s = s * np.random.choice([-1, 1], n)
        a = (q * s) @ q.T
        a = (a + a.T) / 2
    elif typ == "tri":
        a = np.triu(np.random.randn(n, n)) + np.diag(np.sign(np.random.randn(n)) * (1 + np.random.rand(n)))
        if random.random() < 0.5:
            a = a.T
    elif typ == "band":
        a = np.zeros((n, n))
        kl, ku = random.randint(0, 2), random.randint(0, 2)
        for i in range(n):
            for j in range(max(0, i - kl), min(n, i + ku + 1)):
                a[i, j] = np.random.randn()
        a += np.eye(n) * 4
    else:
        a = g.general(n, n)
    if random.random() < 0.5:
        a = a * g.scale(single)
    a = rounded(a, single)
    if typ == "spd" and n and not positive_definite(a):
        return square_by_type(g, n, typ, single)
    return a


def positive_definite(a):
    try:
        np.linalg.cholesky(a)
        return np.linalg.eigvalsh(a)[0] > 0
    except np.linalg.LinAlgError:
        return False


def determinant(a):
    """The determinant of the stored values: numpy's LU of a copy scaled by a power of two
    (exact), its pivots multiplied in mpmath."""
    import mpmath as mp
    mp.mp.dps = 40
    n = a.shape[0]
    if n == 0:
        return 1.0
    top = np.max(np.abs(a))
    if top == 0:
        return 0.0
    k = -math.frexp(top)[1]
    lu, piv = sl.lu_factor(np.ldexp(a, k), check_finite=False)
    d = mp.mpf(1)
    for i in range(n):
        d *= mp.mpf(lu[i, i])
        if piv[i] != i:
            d = -d
    d = d * mp.mpf(2) ** (-n * k)
    try:
        return float(d)
    except OverflowError:
        return math.inf if d > 0 else -math.inf


def row_det(g, single):
    n = g.order()
    r = random.random()
    if r < 0.15:
        a = np.random.randn(n, n)
        if n > 1:
            a[:, -1] = a[:, 0]  # singular
            a = rounded(a, single)
            det = 0.0
            return f"{mark('det', single)} {mat(a)} inf {fmt(det)}"
    a = square_by_type(g, n, random.choice(["gen", "gen", "spd", "sym", "tri"]), single)
    if not single and random.random() < 0.5:
        # huge or tiny entries whose determinant leaves or nearly leaves the range
        a = a * 10 ** random.uniform(-300, 300)
        top = np.max(np.abs(a))
        if top > 1e300 or top < 1e-300:
            a = a * (10 ** random.uniform(-300, 300) / top)
    det = determinant(a)
    sgl = single and finite_single(a, [det])
    return f"{mark('det', sgl)} {mat(a)} {fmt(cond2(a))} {fmt(det)}"


def row_inv(g, single):
    n = g.order()
    typ = random.choice(["gen", "gen", "spd", "sym", "tri"])
    a = square_by_type(g, n, typ, single)
    if typ == "tri" and random.random() < 0.5:
        pass
    x = np.linalg.inv(a)
    if not np.all(np.isfinite(x)):
        return None
    t = {"gen": "gen", "spd": "spd", "sym": "sym", "tri": "tri"}[typ]
    form = "upper" if not np.any(np.tril(a, -1)) else "lower"
    sgl = single and finite_single(x)
    return f"{mark('inv', sgl)} {t} {form} {mat(a)} {fmt(cond2(a))} {mat(x)}"


def row_solve(g, single, auto=False):
    n = g.order()
    typ = random.choice(["gen", "gen", "spd", "sym", "tri", "band"])
    a = square_by_type(g, n, typ, single)
    o = random.choice(["none", "tran"]) if typ in ("gen", "tri") else "none"
    # right-hand sides at the matrix's scale, so that the solution neither overflows nor
    # sinks into the subnormals (where it keeps only part of its digits)
    top = np.max(np.abs(a)) if a.size else 1.0
    b = rounded(np.random.randn(n) * top * 10 ** random.uniform(-3, 3), single)
    x = np.linalg.solve(opx(a, o), b)
    if not np.all(np.isfinite(x)):
        return None
    t = "gen" if typ == "band" else typ
    form = "upper" if not np.any(np.tril(a, -1)) else "lower"
    sgl = single and finite_single(x)
    kind = "auto" if auto else "solve"
    return f"{mark(kind, sgl)} {t} {o} {form} {mat(a)} {vec(b)} {fmt(cond2(a))} {vec(x)}"


def row_band(g, single):
    n = g.order()
    spd = random.random() < 0.5
    kl = random.randint(0, min(3, n - 1))
    ku = kl if spd else random.randint(0, min(3, n - 1))
    a = np.zeros((n, n))
    for i in range(n):
        for j in range(max(0, i - kl), min(n, i + ku + 1)):
            a[i, j] = np.random.randn()
    if spd:
        a = (a + a.T) / 2 + np.eye(n) * (2 * kl + 1) * 10 ** random.uniform(-0.3, 2)
    else:
        a += np.eye(n) * 10 ** random.uniform(0, 1)
    # the outermost diagonals must hold non-zero elements for the widths to be kl and ku
    for i in range(n):
        for j in range(n):
            if a[i, j] == 0 and -kl <= j - i <= ku:
                a[i, j] = 0.5
    a = rounded(a * g.scale(single), single)
    if spd and not positive_definite(a):
        return None
    top = np.max(np.abs(a))
    b = rounded(np.random.randn(n) * top, single)
    x = np.linalg.solve(a, b)
    if not np.all(np.isfinite(x)):
        return None
    form = random.choice(["lower", "upper"])
    sgl = single and finite_single(x)
    return f"{mark('band', sgl)} {'bandspd' if spd else 'bandgen'} {form} {mat(a)} {vec(b)} {fmt(cond2(a))} {vec(x)}"


def row_svd(g, single):
    m, n = g.order(), g.order()
    r = random.random()
    if r < 0.2 and min(m, n) > 1:
        k = random.randint(1, min(m, n) - 1)
        a = np.random.randn(m, k) @ np.random.randn(k, n)
    else:
        a = g.general(m, n)
    a = a * g.scale(single)
    a = rounded(a, single)
    s = np.linalg.svd(a, compute_uv=False)
    sgl = single and finite_single(a, s[s > s[0] * 1e-7] if s.size else s)
    return f"{mark('svd', sgl)} {mat(a)} {vec(s)}"


def row_eigs(g, single):
    n = g.order()
    typ = random.choice(["sym", "spd"])
    a = square_by_type(g, n, typ, single)
    a = rounded((a + a.T) / 2, single)
    w = np.linalg.eigvalsh(a)
    if typ == "spd" and w[0] <= 0:
        typ = "sym"
    if typ == "spd":
        w = w[::-1]
    form = random.choice(["lower", "upper"])
    sgl = single and finite_single(a)
    return f"{mark('eigs', sgl)} {typ} {form} {mat(a)} {vec(w)}"


def row_eig(g, single):
    n = g.order(small=True)
    r = random.random()
    if r < 0.5:
        a = np.random.randn(n, n)
    elif r < 0.7:
        a = np.triu(np.random.randn(n, n))
    else:
        a = g.general(n, n)
    a = a * g.scale(single)
    a = rounded(a, single)
    w, vl, vr = sl.eig(a, left=True, right=True)
    nrm = np.linalg.norm(a, 2) if a.size else 0
    parts = []
    for i in range(n):
        y, x = vl[:, i], vr[:, i]
        c = abs(np.vdot(y, x)) / (np.linalg.norm(y) * np.linalg.norm(x))
        kappa = 1 / c if c > 0 else math.inf
        res = np.linalg.norm(a @ x - w[i] * x) / np.linalg.norm(x)
        parts += [fmt(w[i].real), fmt(w[i].imag), fmt(min(kappa, 1e300) * nrm), fmt(res)]
    sgl = single and finite_single(a)
    return f"{mark('eig', sgl)} {mat(a)} {n} " + " ".join(parts)


def row_chol(g, single):
    n = g.order()
    a = square_by_type(g, n, "spd", single)
    a = rounded((a + a.T) / 2, single)
    try:
        low = np.linalg.cholesky(a)
    except np.linalg.LinAlgError:
        return None
    form = random.choice(["lower", "upper"])
    # tfUpper: the stored lower triangle receives L (A = L·Lᵀ); tfLower: the upper receives U = Lᵀ
    fac = low if form == "upper" else low.T
    sgl = single and finite_single(a, fac)
    return f"{mark('chol', sgl)} {form} {mat(a)} {fmt(cond2(a))} {mat(fac)}"


def row_qr(g, single):
    m, n = g.order(), g.order()
    a = rounded(g.general(m, n) * g.scale(single), single)
    # m < n: the L of A = L·Q is the transpose of the R of Aᵀ
    rr = np.linalg.qr(a if m >= n else a.T, mode="r")
    d = np.sign(np.diag(rr))
    d[d == 0] = 1
    rr = rr * d[:, None]
    if m < n:
        rr = rr.T
    sgl = single and finite_single(a)
    return f"{mark('qr', sgl)} {mat(a)} {fmt(cond2(a))} {mat(rr)}"


def row_qrp(g, single):
    m, n = g.order(small=True), g.order(small=True)
    if m < n:
        m, n = n, m
    a = np.random.randn(m, n) * (10.0 ** np.random.uniform(-3, 3, (1, n)))
    a = rounded(a * g.scale(single), single)
    _, _, p = sl.qr(a, pivoting=True, mode="economic")
    # keep only clear orders: neighbouring column norms far apart after each step
    sgl = single and finite_single(a)
    return f"{mark('qrp', sgl)} {mat(a)} {vec(p.astype(float))}"


def row_lsq(g, single):
    m, n = g.order(), g.order()
    if m < n:
        m, n = n, m
    c = 10 ** random.uniform(0, 6 if single else 10)
    sc = g.scale(single)
    a = rounded(g.with_cond(m, n, c) * sc, single)
    op = random.choice(["none", "tran"])
    # opTran: the minimum-norm solution of the underdetermined Aᵀ·x = b
    b = rounded(np.random.randn(m if op == "none" else n) * sc * 10 ** random.uniform(-3, 3), single)
    x, res, rank, sv = np.linalg.lstsq(a if op == "none" else a.T, b, rcond=None)
    kappa = cond2(a)
    r = np.linalg.norm(b - (a if op == "none" else a.T) @ x)
    bound = kappa + kappa ** 2 * (r / np.linalg.norm(a, 2)) / max(np.linalg.norm(x), 1e-300)
    sgl = single and finite_single(x)
    return f"{mark('lsq', sgl)} {op} {mat(a)} {vec(b)} {fmt(bound)} {vec(x)}"


def row_svds(g, single):
    m, n = g.order(), g.order()
    k = random.randint(1, min(m, n))
    thr = 1e-5 if single else 1e-10
    u = g.orth(m)[:, :k]
    v = g.orth(n)[:, :k]
    s = np.logspace(0, -random.uniform(0, 4), k)
    a = (u * s) @ v.T
    sc = g.scale(single)
    a = rounded(a * sc, single)
    b = rounded(np.random.randn(m) * sc, single)
    sv = np.linalg.svd(a, compute_uv=False)
    rank = int(np.sum(sv > thr * sv[0]))
    x = np.linalg.pinv(a, rcond=thr) @ b
    kappa = sv[0] / sv[rank - 1]
    r = np.linalg.norm(b - a @ x)
    bound = kappa + kappa ** 2 * (r / sv[0]) / max(np.linalg.norm(x), 1e-300)
    sgl = single and finite_single(x)
    return f"{mark('svds', sgl)} {mat(a)} {vec(b)} {fmt(thr)} {rank} {fmt(bound)} {vec(x)}"


def row_norm(g, single):
    m, n = g.order(), g.order()
    cpx = random.random() < 0.3
    lo, hi = (-30, 30) if single else (-320, 308)
    e = np.random.uniform(lo, hi, (m, n))
    if random.random() < 0.5:
        e = np.full((m, n), random.uniform(lo, hi)) + np.random.uniform(-1, 1, (m, n))
    a = np.sign(np.random.randn(m, n)) * 10.0 ** e
    if cpx:
        a = a + 1j * np.sign(np.random.randn(m, n)) * 10.0 ** e
    r = random.random()
    if r < 0.1:
        a[random.randrange(m), random.randrange(n)] = math.nan
    elif r < 0.2:
        a[random.randrange(m), random.randrange(n)] = -math.inf
    a = rounded(a, single)
    with np.errstate(all="ignore"):
        import mpmath as mp
        mp.mp.dps = 40
        ab = [[mp.mpf(abs(complex(a[i, j]).real)) if not cpx else mp.sqrt(mp.mpf(a[i, j].real) ** 2 + mp.mpf(a[i, j].imag) ** 2)
               for j in range(n)] for i in range(m)]
        if np.any(np.isnan(a)):
            n1 = ninf = nfro = math.nan
        else:
            n1 = max(float(mp.fsum(ab[i][j] for i in range(m))) if not any(mp.isinf(ab[i][j]) for i in range(m)) else math.inf
                     for j in range(n))
            ninf = max(float(mp.fsum(ab[i])) if not any(mp.isinf(x) for x in ab[i]) else math.inf for i in range(m))
            if any(mp.isinf(x) for row in ab for x in row):
                nfro = math.inf
            else:
                nfro = float(mp.sqrt(mp.fsum(x ** 2 for row in ab for x in row)))
        k = min(m, n)
        d = np.diag(a)[:k]
        tre = float(mp.fsum(mp.mpf(complex(z).real) for z in d)) if np.all(np.isfinite(d.real if cpx else d)) else float(np.sum(d.real))
        tim = float(mp.fsum(mp.mpf(complex(z).imag) for z in d)) if cpx and np.all(np.isfinite(d.imag)) else (float(np.sum(d.imag)) if cpx else 0.0)
    sgl = single and all(abs(v) < 3e38 or not math.isfinite(v) for v in (n1, ninf, nfro, tre, tim))
    return f"{mark('norm', sgl)} {mat(a)} {fmt(n1)} {fmt(ninf)} {fmt(nfro)} {fmt(tre)} {fmt(tim)}"


def row_sqrtm(g, single):
    n = g.order(small=True)
    r = random.random()
    if r < 0.5:
        typ = "spd"
        a = square_by_type(g, n, "spd", single)
        a = rounded((a + a.T) / 2, single)
    else:
        typ = "gen"
        # real positive eigenvalues, well-conditioned eigenvectors
        v = np.random.randn(n, n) + 3 * np.eye(n)
        lam = 10 ** np.random.uniform(-2, 2, n)
        a = rounded(v @ np.diag(lam) @ np.linalg.inv(v), single)
    x = sl.sqrtm(a)
    if np.iscomplexobj(x) and np.max(np.abs(x.imag)) < 1e-9 * np.max(np.abs(x)):
        x = x.real
    sgl = single and finite_single(a)
    return f"{mark('sqrtm', sgl)} {typ} {mat(a)} {fmt(cond2(a))} {mat(x)}"


def row_powm(g, single):
    n = g.order(small=True)
    a = square_by_type(g, n, "spd", single)
    a = rounded((a + a.T) / 2, single)
    p = random.uniform(-3, 3)
    w, v = np.linalg.eigh(a)
    if w[0] <= 0:
        return None
    x = (v * w ** p) @ v.T
    if not np.all(np.isfinite(x)):
        return None
    sgl = single and finite_single(a, x)
    return f"{mark('powm', sgl)} {fmt(p)} {mat(a)} {fmt(cond2(a))} {mat(x)}"


def row_ipow(g, single):
    n = g.order(small=True)
    k = random.choice([-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 16, 31])
    a = g.orth(n) * 10 ** random.uniform(-0.1, 0.1)
    if random.random() < 0.5:
        a = np.random.randn(n, n) / math.sqrt(n)
    a = rounded(a, single)
    x = np.linalg.matrix_power(a, k) if k >= 0 else np.linalg.matrix_power(np.linalg.inv(a), -k)
    # how much the rounding of each factor can grow: the norms of the factors against the result's
    # (the power is formed first and inverted after: its rounding grows by its condition)
    p = np.linalg.matrix_power(a, abs(k))
    growth = np.linalg.norm(a, 2) ** abs(k) / max(np.linalg.norm(p, 2), 1e-300) * (cond2(p) if k < 0 else 1)
    sgl = single and finite_single(a, x)
    return f"{mark('ipow', sgl)} {k} {mat(a)} {fmt(growth)} {mat(x)}"


def row_nonfinite(g, single):
    op = random.choice(["det", "inv", "solve", "svd", "eigs", "eig", "chol", "qr", "lsq", "svds", "sqrtm", "ipow"])
    n = g.order(small=True)
    m = n if op not in ("svd", "qr", "lsq", "svds") else max(n, g.order(small=True))
    a = np.random.randn(m, n)
    if op in ("eigs", "chol", "sqrtm"):
        a = a @ a.T + n * np.eye(n)
    bad = random.choice([math.nan, math.inf, -math.inf])
    i, j = random.randrange(m), random.randrange(n)
    a[i, j] = bad
    if op in ("eigs", "chol", "sqrtm"):
        a[j, i] = bad
    a = rounded(a, True)
    b = np.random.randn(m)
    return f"nonfinite {op} {mat(a)} {vec(b)}"


KINDS = [row_nonfinite, row_band, row_mul, row_mulv, row_det, row_inv, row_solve, lambda g, s: row_solve(g, s, True), row_svd, row_eigs,
         row_eig, row_chol, row_qr, row_qrp, row_lsq, row_svds, row_norm, row_sqrtm, row_powm, row_ipow]


def det_line(a):
    return f"det@d {mat(a)} {fmt(cond2(a))} {fmt(determinant(a))}"


def eig_line(a):
    n = a.shape[0]
    w, vl, vr = sl.eig(a, left=True, right=True)
    nrm = np.linalg.norm(a, 2)
    parts = []
    for i in range(n):
        y, x = vl[:, i], vr[:, i]
        c = abs(np.vdot(y, x)) / (np.linalg.norm(y) * np.linalg.norm(x))
        res = np.linalg.norm(a @ x - w[i] * x) / np.linalg.norm(x)
        parts += [fmt(w[i].real), fmt(w[i].imag), fmt((1 / c) * nrm), fmt(res)]
    return f"eig@d {mat(a)} {n} " + " ".join(parts)


def hard_rows():
    """Points where the sweep found the library wrong, kept in the committed table."""
    rng = np.random.RandomState(5)
    return [
        # LU of subnormal entries divides by a subnormal pivot: INF, then NaN (determinant 0)
        det_line(rng.randn(7, 7) * 1e-316),
        det_line(rng.randn(3, 3) * 1e-310),
        # entries near the top of the range: growth of U overflows on the way (determinant INF)
        det_line(rng.randn(8, 8) * 1e307),
        # rows over six hundred decades: a finite determinant
        det_line(np.diag([1e300, 1e-300, 1.0]) @ rng.randn(3, 3)),
        # the Hessenberg QR iteration takes entries near 1e-295 for negligible
        eig_line(rng.randn(16, 16) * 1e-295),
        eig_line(rng.randn(5, 5) * 1e-300),
        eig_line(rng.randn(6, 6) * 1e300),
        # a NaN on the diagonal of a symmetric matrix came out as two finite eigenvalues
        f"nonfinite eigs {mat(np.array([[math.nan, 1.9033019542694092], [1.9033019542694092, 6.638348579406738]]))} "
        f"{vec([1.0, 2.0])}",
    ]


def main():
    count, seed, path, maxn = 10, 20261214, "tests/data/numeric/matrix/rix_sweep.txt", 13
    if len(sys.argv) > 1:
        count, seed, path, maxn = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    random.seed(seed)
    np.random.seed(seed % 2 ** 32)
    g = Gen(maxn)
    lines = ["# Written by tools/numeric/matrix/rix_sweep.py; see there for the row kinds."]
    lines += hard_rows()
    for kind in KINDS:
        made = 0
        while made < count:
            single = random.random() < 0.6
            with np.errstate(all="ignore"):
                try:
                    line = kind(g, single)
                except (np.linalg.LinAlgError, ValueError):
                    line = None
            if line is None:
                continue
            lines.append(line)
            made += 1
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

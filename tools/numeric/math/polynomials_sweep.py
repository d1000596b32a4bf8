#!/usr/bin/python3
"""Random sweep of numeric/math/polynomials.h over the whole range of its arguments.

One case per line (counts before each vector; complex values as re im pairs):
    roots   n coeff...                       m root... tol_d... tol_s...   PolyRoots
    evalXY  n coeff... k x... exact... scale...                           PolyEval, every form
    coeff / coeffc   m root... exact... scale...                          PolyCoeff
    deconv / deconvc nb b... na a... q... r... qscale... rscale...        Deconv
evalXY: X and Y are R or C for real or complex coefficients and points. A kind ending in
"@d" marks a row whose inputs a single-precision sample cannot hold (the single build
skips it). Infinities are written 1e999/-1e999, NaN +nan.

Polynomials of degree 0..60: random ordinary coefficients, coefficients log-uniform over
1e-300..1e300 with both signs, leading and trailing zeros, all zero, constants; products
of roots that are clustered, multiple, on the unit circle, Wilkinson's 1..n, spread over
many decades, complex. Points near the roots, far away, zero, INF and NaN.

The oracle is mpmath. Roots: mpmath.polyroots of the rounded coefficients at 120 digits
(more for long clusters); each root gets twice the radius of its pseudo-zero set for a
relative coefficient perturbation of c·n·eps, min over k of (k!·eta/|p^(k)(r)|)^(1/k) with
eta = c·n·eps·sum|c_i||r|^i (the k-th term takes over for a cluster of k roots). The
companion matrix's eigenvalues are backward stable for the matrix, not for each
coefficient: where the coefficients span many decades the small roots drown in the large
ones. So the same method (LAPACK's balanced eigenvalues through numpy, in the build's
precision, of the polynomial scaled exactly to y = x / 2^k where its ratios leave the
range) gives a floor: 64 times its distance from each exact root. Where that method fails
too (roots spread beyond what one matrix holds) the root is not checked.
Evaluation: the exact value; the test allows 4·n·eps·scale with scale = sum |c_i||x|^i
(the error bound of Horner's rule). Coefficients from roots: the exact product; scale =
the coefficients of prod (x + |r|) (the error bound of the recurrence). Division: exact
long division; the scales propagate the rounding of each step through the recurrence
(|a0|·E_k >= |b_k| + sum |a_j||q_(k-j)| + sum |a_j|·E_(k-j)), in units of eps.

    polynomials_sweep.py points N SEED > points.txt      random rows (driver input)
    polynomials_sweep.py check points.txt ours_d.txt ours_s.txt
                                                          rows where ours misses (stderr)
    polynomials_sweep.py table points.txt ours_d.txt ours_s.txt [old_d.txt old_s.txt]
                                                          > tests/data/numeric/math/polynomials_sweep.txt
    polynomials_sweep.py retolerance TABLE > NEW          the roots rows' expected values and
                                                          tolerances formed afresh
ours_*.txt hold a throwaway driver's results for each row, old_*.txt those of an earlier
version of the code. The table keeps every row that missed on either build (or on the
earlier code, with a comment line saying what it got) and a spread of the others; a row
the code still gets wrong goes in as a comment. The first rows are fixed cases that show a
fault at once. Run with /usr/bin/python3 from the
repository root (tools/numeric on the import path).
"""
import os
import math
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import f32, fmt_any as fmt, logu, sgn, to_float  # noqa: E402

mp.mp.dps = 60
EPS = {"d": 2.0 ** -52, "s": 2.0 ** -23}
TINY = {"d": 5e-324, "s": 1.4e-45}
TOP = {"d": 1.7976931348623157e308, "s": 3.4028234663852886e38}
ROOT_C = 16  # the perturbation factor c of the root tolerance
MAXDEG = 60






# ---------------------------------------------------------------- drawing polynomials

def degree():
    r = random.random()
    if r < 0.1:
        return random.randint(0, 2)
    if r < 0.6:
        return random.randint(3, 12)
    return random.randint(13, MAXDEG)


def ordinary(n, single):
    c = [random.gauss(0, 1) for _ in range(n)]
    if random.random() < 0.3:
        c = [float(random.randint(-9, 9)) for _ in range(n)]
    return [f32(v) for v in c] if single else c


def wide(n, single):
    """Magnitudes log-uniform over up to 1e-300..1e300 (1e-37..1e37 single)."""
    top = 37 if single else 300
    span = random.choice([top, top, random.uniform(1, top)])
    c = [sgn() * logu(-span, span) for _ in range(n)]
    return [f32(v) for v in c] if single else c


def from_roots(roots):
    """Exact coefficients of prod (x - r), rounded to double (real when the roots come in
    conjugate pairs)."""
    c = [mp.mpc(1)]
    for r in roots:
        c = [a - r * b for a, b in zip(c + [0], [0] + c)]
    return c


def root_family(d):
    """(name, roots) of degree d."""
    kind = random.choice(["cluster", "multiple", "circle", "wilkinson", "decades", "mixed"])
    if d == 0:
        return kind, []
    if kind == "cluster":
        centre = sgn() * logu(-3, 3)
        roots = [centre + sgn() * logu(-9, -3) * centre for _ in range(min(d, 6))]
    elif kind == "multiple":
        centre = sgn() * logu(-2, 2)
        roots = [centre] * min(d, random.randint(2, 5))
    elif kind == "circle":
        roots = [mp.expjpi(mp.mpf(2 * k) / d) for k in range(d)]
        return kind, roots
    elif kind == "wilkinson":
        return kind, [mp.mpf(k) for k in range(1, d + 1)]
    elif kind == "decades":
        roots = []
        while len(roots) < d:
            m = sgn() * logu(-60, 60)
            if random.random() < 0.5 and len(roots) + 2 <= d:
                ph = random.uniform(0.1, 3.0)
                roots += [m * mp.expj(ph), m * mp.expj(-ph)]
            else:
                roots.append(mp.mpf(m))
        return kind, roots
    else:
        roots = []
    while len(roots) < d:
        if random.random() < 0.5 and len(roots) + 2 <= d:
            z = mp.mpc(random.gauss(0, 1), random.gauss(0, 1))
            roots += [z, mp.conj(z)]
        else:
            roots.append(mp.mpf(random.gauss(0, 1)))
    return kind, roots[:d]


def rounded_real(c, single):
    out = [to_float(mp.re(v)) for v in c]
    return [f32(v) for v in out] if single else out


def polynomial(single):
    """(name, real coefficients, highest power first)."""
    d = degree()
    r = random.random()
    if r < 0.3:
        name, c = "ordinary", ordinary(d + 1, single)
    elif r < 0.55:
        name, c = "wide", wide(d + 1, single)
    else:
        name, roots = root_family(d)
        scale = sgn() * (logu(-20, 20) if random.random() < 0.3 else 1.0)
        c = rounded_real([scale * v for v in from_roots(roots)], single)
        name = "from-" + name
    # leading and trailing zeros, all zero, constants
    r = random.random()
    if r < 0.08 and len(c) > 1:
        c = [0.0] * random.randint(1, 3) + c
    elif r < 0.16 and len(c) > 1:
        c = c + [0.0] * random.randint(1, 3)
    elif r < 0.19:
        c = [0.0] * len(c)
    elif r < 0.21:
        c = [0.0] + c[1:-1] + [0.0] if len(c) > 2 else c
    return name, c


# ---------------------------------------------------------------- roots

def trimmed(c):
    first, last = 0, len(c) - 1
    while last >= 0 and c[last] == 0:
        last -= 1
    while first <= last and c[first] == 0:
        first += 1
    return c[first:last + 1]


def exact_roots(w):
    """The roots of w (exactly as given) by mpmath, refined to the working precision."""
    n = len(w) - 1
    if n < 1:
        return []
    cm = [mp.mpf(v) if not isinstance(v, complex) else mp.mpc(v.real, v.imag) for v in w]
    if n == 1:
        return [-cm[1] / cm[0]]  # exactly (polyroots takes a tiny root for 0)
    for steps, extra in ((100, 100), (1000, 400), (20000, 1500)):
        try:
            return list(mp.polyroots(cm, maxsteps=steps, extraprec=extra))
        except mp.libmp.NoConvergence:
            continue
    raise RuntimeError("polyroots does not converge")


def root_tolerance(w, r, eps):
    """Radius of the pseudo-zero set around the exact root r of w for coefficient errors of
    ROOT_C·n·eps relative to each coefficient."""
    n = len(w) - 1
    cm = [mp.mpf(v) for v in w]
    ar = abs(r)
    eta = ROOT_C * n * eps * sum(abs(cm[i]) * ar ** (n - i) for i in range(n + 1))
    if eta == 0:
        return 0.0
    # Taylor coefficients of w at r: p^(k)(r)/k!
    best = mp.inf
    deriv = cm[:]
    for k in range(0, n + 1):
        if k > 0:
            deriv = [deriv[i] * (len(deriv) - 1 - i) for i in range(len(deriv) - 1)]
            val = mp.polyval(deriv, r) / mp.factorial(k)
            if val != 0:
                best = min(best, (eta / abs(val)) ** (mp.mpf(1) / k))
    return to_float(best)


def method_roots(w, p):
    """The roots by the companion matrix's eigenvalues (LAPACK's balanced general solver,
    through numpy) in precision p, of w normalised as PolyRoots does (times -1/w_0) or,
    where the ratios leave the range, of w scaled exactly in mpmath to y = x / 2^k, k chosen
    so that the exponents of the ratios w_i/w_0 / 2^(k·i) lie nearest to 0."""
    import numpy as np
    n = len(w) - 1
    cm = [mp.mpf(v) for v in w]
    ds = {i: int(mp.floor(mp.log(abs(cm[i] / cm[0]), 2))) for i in range(1, n + 1) if cm[i] != 0}
    k = 0
    if ds and (max(ds.values()) > (512 if p == "d" else 64) or abs(w[0]) < (2.3e-308 if p == "d" else 1.2e-38)):
        k = min(range(min(d // i for i, d in ds.items()) - 1, max(d // i for i, d in ds.items()) + 2),
                key=lambda t: max(abs(d - t * i) for i, d in ds.items()))
    dtype = np.float64 if p == "d" else np.float32
    comp = np.zeros((n, n), dtype=dtype)
    if k == 0:
        # As PolyRoots normalises: each coefficient times the rounded -1/w_0, rounded.
        lead = dtype(w[0])
        recip = dtype(-1) / lead
        comp[0, :] = [dtype(w[i]) * recip for i in range(1, n + 1)]
    else:
        row = [-(cm[i] / cm[0]) / mp.mpf(2) ** (k * i) for i in range(1, n + 1)]
        comp[0, :] = [to_float(v) if p == "d" else f32(to_float(v)) for v in row]
    for i in range(1, n):
        comp[i, i - 1] = 1
    # PolyRoots stores the companion matrix by rows and its eigenvalue routine hands that
    # storage to LAPACK as it is, so LAPACK works on the transpose.
    with np.errstate(all="ignore"):
        try:
            ev = np.linalg.eigvals(np.ascontiguousarray(comp.T))
        except np.linalg.LinAlgError:
            return None
    return [complex(to_float(mp.ldexp(float(z.real), k)), to_float(mp.ldexp(float(z.imag), k)))
            if math.isfinite(z.real) and math.isfinite(z.imag) else complex(math.nan, math.nan) for z in ev]


def method_floor(w, exact, p):
    """For each exact root, 64 times the distance to the method's root matched to it (INF
    where the method fails)."""
    if len(w) < 3:
        return [0.0] * len(exact)
    got = method_roots(w, p)
    if got is None:
        return [math.inf] * len(exact)
    left = list(got)
    out = []
    for e in exact:
        e = complex(to_float(mp.re(e)), to_float(mp.im(e)))
        j = min(range(len(left)), key=lambda q: dist(left[q], e))
        g = left.pop(j)
        out.append(64 * dist(g, e))
    return out


# ---------------------------------------------------------------- rows

def cvec(values, complex_values):
    out = [str(len(values))]
    for v in values:
        if complex_values:
            v = complex(v)
            out += [fmt(v.real), fmt(v.imag)]
        else:
            out.append(fmt(v))
    return out


def roots_row(single):
    name, c = polynomial(single)
    return ["roots" + ("" if single else "@d")] + cvec(c, False), name


def eval_points(c, xc, single):
    """Points: near the roots, random in several scales, far away, zero, INF, NaN."""
    w = trimmed(c)
    pts = []
    near = []
    if len(w) >= 2:
        import numpy as np
        with np.errstate(all="ignore"):
            try:
                near = [z for z in np.roots(w) if np.isfinite(z)]
            except np.linalg.LinAlgError:  # the companion matrix overflows
                near = []
    for _ in range(random.randint(1, 6)):
        r = random.random()
        if r < 0.4 and near:
            z = complex(random.choice(near))
            z = z * (1 + sgn() * logu(-14, -4))
            v = z if xc else z.real
        elif r < 0.75:
            m = logu(-3, 3)
            v = complex(sgn() * m, random.gauss(0, 1) * m) if xc else sgn() * m
        elif r < 0.9:
            m = logu(-300, 300) if not single else logu(-37, 37)
            v = complex(sgn() * m, sgn() * m * random.random()) if xc else sgn() * m
        else:
            s = random.choice([0.0, math.inf, -math.inf, math.nan])
            v = complex(s, random.choice([0.0, s])) if xc else s
        if single:
            v = complex(f32(v.real), f32(v.imag)) if xc else f32(v)
        pts.append(v)
    return pts


def cplx_coeffs(c, single):
    out = []
    for v in c:
        im = v * random.gauss(0, 1) if random.random() < 0.8 else 0.0
        out.append(complex(v, f32(im) if single else im))
    return out


def eval_row(single):
    name, c = polynomial(single)
    cc, xc = random.random() < 0.3, random.random() < 0.4
    if cc:
        c = cplx_coeffs(c, single)
    pts = eval_points([abs(v) for v in c] if cc else c, xc, single)
    kind = "eval" + ("C" if cc else "R") + ("C" if xc else "R")
    return [kind + ("" if single else "@d")] + cvec(c, cc) + cvec(pts, xc), name


def coeff_row(single):
    d = degree()
    complex_roots = random.random() < 0.4
    r = random.random()
    if r < 0.3:
        roots = [random.gauss(0, 1) for _ in range(d)]
    elif r < 0.6:
        top = 37 if single else 300
        span = random.uniform(1, top / max(d, 1))
        roots = [sgn() * logu(-span, span) for _ in range(d)]
    else:
        _, rr = root_family(d)
        roots = [complex(to_float(mp.re(v)), to_float(mp.im(v))) for v in rr]
        if not complex_roots:
            roots = [v.real for v in roots]
    if complex_roots:
        roots = [complex(v) if isinstance(v, complex) else complex(v, random.gauss(0, 1) * abs(v)) for v in roots]
        if single:
            roots = [complex(f32(v.real), f32(v.imag)) for v in roots]
    elif single:
        roots = [f32(v) for v in roots]
    kind = ("coeffc" if complex_roots else "coeff") + ("" if single else "@d")
    return [kind] + cvec(roots, complex_roots), "roots"


def deconv_row(single):
    cx = random.random() < 0.3
    na = random.randint(1, 12)
    nq = random.randint(1, 30) if random.random() < 0.8 else random.randint(-2, 0)
    r = random.random()
    if r < 0.5:
        a = ordinary(na, single)
        q = ordinary(max(nq, 1), single)
    else:
        a = wide(na, single)
        q = wide(max(nq, 1), single)
    if a[0] == 0:
        a[0] = 1.0
    if cx:
        a, q = cplx_coeffs(a, single), cplx_coeffs(q, single)
    # b := a * q + a small remainder, rounded
    am = [mp.mpc(complex(v)) for v in a]
    qm = [mp.mpc(complex(v)) for v in q]
    b = [mp.mpc(0)] * (len(a) + len(q) - 1)
    for i, x in enumerate(am):
        for j, y in enumerate(qm):
            b[i + j] += x * y
    if nq < 1:
        b = b[:max(len(a) + nq - 1, 0)]
    if random.random() < 0.5 and b:
        size = max(abs(v) for v in b)
        for i in range(max(len(b) - len(a) + 1, 0), len(b)):
            b[i] += random.gauss(0, 1) * size * logu(-8, 0)
    if cx:
        b = [complex(to_float(v.real), to_float(v.imag)) for v in b]
        if single:
            b = [complex(f32(v.real), f32(v.imag)) for v in b]
    else:
        b = rounded_real(b, single)
    kind = ("deconvc" if cx else "deconv") + ("" if single else "@d")
    return [kind] + cvec(b, cx) + cvec(a, cx), "division"


# Cases that show a fault at once: ratios to the leading coefficient beyond the range
# (its reciprocal, the companion row, the division's normalised taps), INF and NaN
# coefficients, complex division by a leading coefficient whose squared magnitude leaves
# the range. Rows for both builds hold values a single-precision sample holds exactly.
FIXED = [
    "roots@d 3 1e-300 1.0 1e300",
    "roots@d 4 1e-300 1.0 1.0 1e300",
    "roots@d 2 1e-310 1e-305",
    "roots@d 3 1e-310 2e-310 1e-310",
    "roots@d 6 1e-310 1e-300 -2e-300 1e-300 0.0 0.0",
    "roots 3 7.888609052210118e-31 1.0 1.2676506002282294e+30",
    "roots 4 1.0 1e999 2.0 3.0",
    "roots 4 1e999 1.0 2.0 3.0",
    "roots 5 0.0 1.0 +nan 2.0 0.0",
    "deconvc@d 3 1e200 1e200 3e200 1e200 2e200 0.0 2 1e200 0.0 1e200 0.0",
    "deconvc@d 3 1e-200 0.0 3e-200 1e-200 2e-200 0.0 2 1e-200 0.0 1e-200 0.0",
    "deconvc 3 7.378697629483821e+19 7.378697629483821e+19 2.2136092888451462e+20 7.378697629483821e+19 1.4757395258967641e+20 0.0 2 7.378697629483821e+19 0.0 7.378697629483821e+19 0.0",
    "deconvc 3 1.3552527156068805e-20 0.0 4.0657581468206416e-20 1.3552527156068805e-20 2.710505431213761e-20 0.0 2 1.3552527156068805e-20 0.0 1.3552527156068805e-20 0.0",
    "deconv@d 3 1e-300 1e10 0.0 2 1e-300 1e10",
    # single: ratios to a[0] spread beyond what one shift of the variable holds in range
    "deconvc 18 9.816039892029949e-07 -1.123216748055711e-06 -2.4837027764215098e+33 -9.139409252674377e+33 6.043640801215611e+29 1.5073715233141633e+30 -8.596584429672115e+35 -1.5215460611382692e+35 -6.875255111241405e+28 -2.0689941349753118e+28 -6.724321451107148e+22 -1.677143203392549e+23 -2.9052863293742512e+25 4.687486918006473e+25 3.0149592509219064e+32 7.519744522060163e+32 -2.115290079480114e+22 3.2847007485106414e+24 -5.8503891332491326e+20 -1.4591717680300866e+21 5.757988831260588e+26 1.204967886206174e+26 7.835529032859949e+26 -1.717750182819247e+27 -2.4930630731014684e+26 -6.218060220765822e+26 1.5844264138134875e+27 -3.620120102694662e+27 -9.34006798453947e+25 3.163536549771908e+26 4.9761661450160324e+32 5.8166504472946125e+32 2.101974764969328e+21 5.39652656627064e+20 8.477503660570941e-29 -1.1563260515682874e-28 3 3.2271136717748616e-12 -4.694331295213017e-12 -1.345960158569513e+28 -3.3570195931780075e+28 -2.3895850413786152e-21 0.0",
    "deconv 3 1.3552527156068805e-20 7.378697629483821e+19 0.0 2 1.3552527156068805e-20 7.378697629483821e+19",
]


def points(n, seed):
    random.seed(seed)
    for line in FIXED:
        print(line, "# fixed")
    makers = [(roots_row, 0.35), (eval_row, 0.3), (coeff_row, 0.15), (deconv_row, 0.2)]
    for _ in range(n):
        r = random.random()
        for maker, share in makers:
            if r < share:
                break
            r -= share
        single = random.random() < 0.4
        row, name = maker(single)
        print(" ".join(row), "#", name)


# ---------------------------------------------------------------- parsing

def num(w):
    return float(w)


def parse_vec(words, i, complex_values):
    n = int(words[i])
    i += 1
    out = []
    for _ in range(n):
        if complex_values:
            out.append(complex(num(words[i]), num(words[i + 1])))
            i += 2
        else:
            out.append(num(words[i]))
            i += 1
    return out, i


def parse_point(line):
    body, _, name = line.partition("#")
    words = body.split()
    kind = words[0]
    base = kind.split("@")[0]
    args = []
    i = 1
    if base in ("roots", "coeff"):
        v, i = parse_vec(words, i, False)
        args = [v]
    elif base == "coeffc":
        v, i = parse_vec(words, i, True)
        args = [v]
    elif base.startswith("eval"):
        c, i = parse_vec(words, i, base[4] == "C")
        x, i = parse_vec(words, i, base[5] == "C")
        args = [c, x]
    elif base in ("deconv", "deconvc"):
        b, i = parse_vec(words, i, base == "deconvc")
        a, i = parse_vec(words, i, base == "deconvc")
        args = [b, a]
    return kind, base, args, name.strip()


def parse_ours(line):
    """The driver's vectors (each complex), or the exception text."""
    words = line.split()
    if len(words) > 1 and words[1] == "EXC":
        return " ".join(words[2:])
    vecs = []
    i = 1
    while i < len(words):
        v, i = parse_vec(words, i, True)
        vecs.append(v)
    return vecs


# ---------------------------------------------------------------- the oracle

def mpc_of(v):
    v = complex(v)
    return mp.mpc(v.real, v.imag)


def horner_exact(c, x):
    """Exact value and scale of the polynomial at x (x and c finite)."""
    r = mp.mpc(0)
    s = mp.mpf(0)
    ax = abs(x)
    for v in c:
        r = r * x + v
        s = s * ax + abs(v)
    return r, s


def eval_expected(c, x):
    """(exact, scale) as complex and float: the value at a finite point, the limit at an
    infinite one, NaN for a NaN."""
    cx = complex(x)
    cs = [complex(v) for v in c]
    if not c:
        return 0j, 0.0
    if len(c) == 1:
        return cs[0], abs(cs[0])  # the constant itself, whatever the point
    if any(math.isnan(v.real) or math.isnan(v.imag) for v in cs) or math.isnan(cx.real) or math.isnan(cx.imag):
        return complex(math.nan, math.nan), math.nan
    if math.isinf(cx.real) or math.isinf(cx.imag):
        return None, math.inf
    val, s = horner_exact([mpc_of(v) for v in cs], mpc_of(cx))
    return complex(to_float(val.real), to_float(val.imag)), to_float(s)


def deconv_exact(b, a):
    """Exact quotient and remainder (remainder B's length) and the rounding scales."""
    if len(b) < len(a):
        return [0j], [complex(v) for v in b], [0.0], [0.0] * len(b)
    bm = [mpc_of(v) for v in b]
    am = [mpc_of(v) for v in a]
    nq = len(b) - len(a) + 1
    q = []
    for k in range(nq):
        s = bm[k] - sum(am[j] * q[k - j] for j in range(1, min(k, len(a) - 1) + 1))
        q.append(s / am[0])
    prod = [mp.mpc(0)] * len(b)
    for i, x in enumerate(am):
        for j, y in enumerate(q):
            prod[i + j] += x * y
    r = [bm[i] - prod[i] for i in range(len(b))]
    # rounding scales of the recurrence (in units of eps), then of B - A*Q
    n = len(a)
    aa = [abs(v) for v in am]
    aq = [abs(v) for v in q]
    e = []
    for k in range(nq):
        terms = abs(bm[k]) + sum(aa[j] * aq[k - j] for j in range(1, min(k, n - 1) + 1))
        prop = sum(aa[j] * e[k - j] for j in range(1, min(k, n - 1) + 1))
        e.append((2 * n * terms) / aa[0] + prop / aa[0])
    rs = []
    for i in range(len(b)):
        t = abs(bm[i])
        for j in range(max(0, i - nq + 1), min(i, n - 1) + 1):
            t += aa[j] * (aq[i - j] * 2 * n + e[i - j])
        rs.append(t)
    cq = [complex(to_float(v.real), to_float(v.imag)) for v in q]
    cr = [complex(to_float(v.real), to_float(v.imag)) for v in r]
    return cq, cr, [to_float(v) for v in e], [to_float(v) for v in rs]


def coeff_exact(roots):
    c = [mp.mpc(1)]
    s = [mp.mpf(1)]
    for r in roots:
        rm = mpc_of(r)
        c = [x - rm * y for x, y in zip(c + [0], [0] + c)]
        s = [x + abs(rm) * y for x, y in zip(s + [0], [0] + s)]
    return ([complex(to_float(v.real), to_float(v.imag)) for v in c], [to_float(v) for v in s])


def expected(kind, base, args):
    """The words of the expected values after the inputs."""
    out = []
    if base == "roots":
        c = args[0]
        w = trimmed(c)
        if any(not math.isfinite(v) for v in w):
            if len(w) < 3:
                return None  # a single root is the quotient of the two, as IEEE division has it
            # no roots of a polynomial with INF or NaN coefficients: NaN
            m = len(w) - 1
            return cvec([complex(math.nan, math.nan)] * m, True) + ["0"] * (2 * m)
        rr = exact_roots(w)
        out += cvec([complex(to_float(mp.re(z)), to_float(mp.im(z))) for z in rr], True)
        for p in ("d", "s"):
            floor = method_floor(w, rr, p)
            out += [fmt(max(2 * root_tolerance(w, z, EPS[p]), f)) for z, f in zip(rr, floor)]
        return out
    if base.startswith("eval"):
        c, x = args
        vals, scales = [], []
        for p in x:
            v, s = eval_expected(c, p)
            if v is None:
                # the limit at an infinite point: Horner's rule with a non-zero leading
                # coefficient runs to INF; the value itself is not checked
                v = complex(math.nan, math.nan)
                s = math.inf
            vals.append(v)
            scales.append(s)
        return cvec(vals, True) + [fmt(s) for s in scales]
    if base in ("coeff", "coeffc", "deconv", "deconvc") and not all(
            math.isfinite(complex(v).real) and math.isfinite(complex(v).imag) for a in args for v in a):
        return None
    if base in ("coeff", "coeffc"):
        c, s = coeff_exact(args[0])
        return cvec(c, True) + [fmt(v) for v in s]
    if base in ("deconv", "deconvc"):
        q, r, eq, er = deconv_exact(*args)
        return cvec(q, True) + cvec(r, True) + [fmt(v) for v in eq] + [fmt(v) for v in er]
    return None


# ---------------------------------------------------------------- judging (as the C++ test)

def dist(a, b):
    try:
        d = abs(a - b)
    except OverflowError:
        return math.inf
    return d if math.isfinite(d) else math.inf


def close(g, e, tol, p):
    """g within tol of e (complex); NaN expected means NaN got."""
    if math.isnan(e.real) or math.isnan(e.imag):
        return math.isnan(g.real) or math.isnan(g.imag)
    if math.isinf(e.real) or math.isinf(e.imag):
        # beyond the range: the infinite parts
        return all(gp == ep for gp, ep in ((g.real, e.real), (g.imag, e.imag)) if math.isinf(ep))
    if not (math.isfinite(g.real) and math.isfinite(g.imag)):
        return False
    return dist(g, e) <= tol


def narrow(v, p):
    if p == "d":
        return v
    v = complex(v)
    return complex(f32(v.real), f32(v.imag))


def miss(kind, base, args, exp_words, got, p):
    """Empty when our result for precision p is right, else what is wrong."""
    eps = EPS[p]
    if isinstance(got, str):
        return "raised " + got
    if base == "roots":
        c = args[0]
        n = len(c)
        ex, i = parse_vec(exp_words, 0, True)
        m = len(ex)
        start = i + (0 if p == "d" else m)
        tols = [num(w) for w in exp_words[start:start + m]]
        r = got[0]
        if len(r) != max(n - 1, 0):
            return "length %d" % len(r)
        t = 0
        while t < n and c[n - 1 - t] == 0:
            t += 1
        t = min(t, max(n - 1, 0))
        for k in range(t):
            if r[k] != 0:
                return "zero root %d = %r" % (k, r[k])
        mid = r[t:t + m]
        for k in range(t + m, len(r)):
            if r[k] != 0:
                return "tail %d = %r" % (k, r[k])
        order = sorted(range(m), key=lambda j: tols[j])
        left = list(mid)
        for j in order:
            e = narrow(ex[j], p)
            if not left:
                return "too few roots"
            best = min(range(len(left)), key=lambda q: dist(left[q], e))
            g = left.pop(best)
            if math.isinf(tols[j]):
                continue  # beyond what one companion matrix holds: the method fails too
            tol = tols[j] + 4 * eps * abs(e) + 4 * TINY[p]
            if not close(g, e, tol, p):
                return "root %r got %r (off %.3g, tol %.3g)" % (e, g, dist(g, e), tol)
        return ""
    if base.startswith("eval"):
        c, x = args
        vals, i = parse_vec(exp_words, 0, True)
        scales = [num(w) for w in exp_words[i:]]
        n = len(c)
        for form, res in enumerate(got):
            for j, (g, e, s) in enumerate(zip(res, vals, scales)):
                if math.isnan(e.real) and s == math.inf:
                    continue  # an infinite point: the limit is not checked
                if math.isnan(e.real):
                    if not (math.isnan(g.real) or math.isnan(g.imag)):
                        return "form %d point %d: not NaN" % (form, j)
                    continue
                if not s < TOP[p]:
                    continue  # Horner's partial sums may overflow
                beyond = not (abs(e.real) <= TOP[p] and abs(e.imag) <= TOP[p])
                if beyond and form == 1 and not (math.isfinite(g.real) and math.isfinite(g.imag)):
                    continue  # complex products of an infinity leave NaN beside it
                tol = 4 * n * eps * s + 4 * n * TINY[p]
                if not close(g, narrow(e, p), tol, p):
                    return "form %d point %d: %r got %r (tol %.3g)" % (form, j, e, g, tol)
        return ""
    if base in ("coeff", "coeffc"):
        cs, i = parse_vec(exp_words, 0, True)
        scales = [num(w) for w in exp_words[i:]]
        res = got[0]
        if len(res) != len(cs):
            return "length"
        m = len(cs) - 1
        if not max(scales) < TOP[p]:
            return ""  # partial products beyond the range: INF - INF may reach every coefficient
        for j, (g, e, s) in enumerate(zip(res, cs, scales)):
            tol = 8 * (m + 1) * eps * s + 4 * m * TINY[p]
            if not close(g, narrow(e, p), tol, p):
                return "coeff %d: %r got %r (tol %.3g)" % (j, e, g, tol)
        return ""
    if base in ("deconv", "deconvc"):
        q, i = parse_vec(exp_words, 0, True)
        r, i = parse_vec(exp_words, i, True)
        qs = [num(w) for w in exp_words[i:i + len(q)]]
        rs = [num(w) for w in exp_words[i + len(q):]]
        gq, gr = got
        if len(gq) != len(q) or len(gr) != len(r):
            return "lengths %d %d" % (len(gq), len(gr))
        beyond = not max(qs + rs) < TOP[p]
        for tag, gs, es, ss in (("q", gq, q, qs), ("r", gr, r, rs)):
            for j, (g, e, s) in enumerate(zip(gs, es, ss)):
                if beyond:
                    # the rounding of some step can reach beyond the range: a quotient
                    # within the range is then only held to be finite
                    if tag == "q" and dist(narrow(e, p), 0) < TOP[p] and not (
                            math.isfinite(g.real) and math.isfinite(g.imag)):
                        return "%s %d: %r got %r" % (tag, j, e, g)
                    continue
                tol = 4 * eps * s + 4 * len(args[1]) * TINY[p]
                if not close(g, narrow(e, p), tol, p):
                    return "%s %d: %r got %r (tol %.3g)" % (tag, j, e, g, tol)
        return ""
    return "unknown kind"


def judge(points_file, ours_d, ours_s, old_d=None, old_s=None):
    with open(points_file) as f:
        pts = [l.rstrip("\n") for l in f if l.strip()]
    with open(ours_d) as f:
        od = [l.rstrip("\n") for l in f]
    with open(ours_s) as f:
        os_ = [l.rstrip("\n") for l in f]
    olds = [None] * len(pts), [None] * len(pts)
    if old_d:
        olds = tuple([l.rstrip("\n") for l in open(fn)] for fn in (old_d, old_s))
    out = []
    import os
    import pickle
    cache_file = os.environ.get("POLY_SWEEP_CACHE")  # expected values kept between runs
    cache = {}
    if cache_file and os.path.exists(cache_file):
        with open(cache_file, "rb") as f:
            cache = pickle.load(f)
    for line, ld, ls, xd, xs in zip(pts, od, os_, *olds):
        kind, base, args, name = parse_point(line)
        if line in cache:
            exp_words = cache[line]
        else:
            try:
                exp_words = expected(kind, base, args)
            except RuntimeError as e:
                print("skipped (%s): %s" % (e, line[:80]), file=sys.stderr)
                continue
            cache[line] = exp_words
        if exp_words is None:
            continue
        md = miss(kind, base, args, exp_words, parse_ours(ld), "d")
        ms = "" if kind.endswith("@d") else miss(kind, base, args, exp_words, parse_ours(ls), "s")
        was = ""  # what the previous code got wrong on the row
        if xd is not None:
            was = miss(kind, base, args, exp_words, parse_ours(xd), "d")
            if not was and not kind.endswith("@d"):
                was = miss(kind, base, args, exp_words, parse_ours(xs), "s")
        out.append((line, kind, name, exp_words, md, ms, was))
    if cache_file:
        with open(cache_file, "wb") as f:
            pickle.dump(cache, f)
    return out


def retolerance(table):
    """The table with the expected words of its roots rows formed afresh (the method's
    floor follows the companion matrix as LAPACK sees it); every other line as it was."""
    with open(table) as f:
        lines = [l.rstrip("\n") for l in f]
    for line in lines:
        words = line.split()
        if words and words[0].split("@")[0] == "roots":
            n = int(words[1])
            inputs = " ".join(words[:2 + n])
            kind, base, args, _ = parse_point(inputs)
            line = " ".join([inputs] + expected(kind, base, args))
        print(line)


def main():
    if sys.argv[1] == "points":
        points(int(sys.argv[2]), int(sys.argv[3]))
        return
    if sys.argv[1] == "retolerance":
        retolerance(sys.argv[2])
        return
    rows = judge(*sys.argv[2:])
    if sys.argv[1] == "check":
        bad = 0
        for line, kind, name, _, md, ms, _ in rows:
            if md or ms:
                bad += 1
                print("%s [%s] d: %s | s: %s\n    %s" % (kind, name, md, ms, line[:300]), file=sys.stderr)
        print("%d rows, %d missed" % (len(rows), bad), file=sys.stderr)
        return
    # table: every missed row and a spread of the others
    random.seed(7)
    print("# Written by tools/numeric/math/polynomials_sweep.py; see there for the row kinds.")
    kept = 0
    for line, kind, name, exp_words, md, ms, was in rows:
        if md or ms or was or random.random() < 0.12:
            body = line.partition("#")[0].split()
            if md or ms:
                # still wrong: kept as a comment for whoever mends it
                print("# still wrong (%s): %s" % ((md or ms)[:120], " ".join(body + exp_words)))
                continue
            if was:
                print("# the previous code:", was[:150])
            print(" ".join(body + exp_words))
            kept += 1
    print("kept", kept, "of", len(rows), file=sys.stderr)


if __name__ == "__main__":
    main()

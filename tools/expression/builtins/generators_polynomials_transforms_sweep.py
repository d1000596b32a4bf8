#!/usr/bin/python3
"""The built-ins of the language that generate vectors, work on polynomials and transform,
over the whole range of their arguments.

Draws random arguments for integrate, hilbert, polycoeff, polyroots, deconv, colconcat,
zeros, ones, primes, ramp, fft2d and ifft2d (lengths and shapes 0, 1, 2, odd, prime and larger;
values log-uniform from 1e-300 to 1e300 of both signs, NaN and INF elements, complex data)
and the counts at their ends (negative, zero, halves, huge, NaN), and writes rows for
tests/expression/builtins/test_generators_polynomials_transforms_sweep.cpp in the format of
matrix_sweep.py (see there). Expected values: running sums, polynomial products and long
division in rational arithmetic (fractions), the primes by a sieve, roots and transforms in 60 digits
(mpmath); the refusals with their exact messages.

    /usr/bin/python3 tools/expression/builtins/generators_polynomials_transforms_sweep.py --table
        writes the committed table tests/data/expression/builtins/generators_polynomials_transforms_sweep.txt
    /usr/bin/python3 tools/expression/builtins/generators_polynomials_transforms_sweep.py --seed N --count N --out FILE
        a larger sweep; run it with
        WAVEMIRE_GENERATORS_POLYNOMIALS_TRANSFORMS_SWEEP_TABLE=FILE build/tests/test_expression_builtins_d \\
            --gtest_filter='GeneratorsPolynomialsTransformsSweep*'   (and _s for the single build)
"""

import math
import os
import sys
from fractions import Fraction

import mpmath
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from matrix_sweep import MISSING, Row, fits_float, mat_in, num, out_error, out_mat, out_vec, vec_in, write  # noqa: E402
from vector_stats_sweep import Skip, draw_complex, draw_rows, draw_values, finite, ieee_sum, rounded, sweep_main, to_float  # noqa: E402

mpmath.mp.dps = 60
NAN = float("nan")
INF = float("inf")
SCRIPT = "builtins/generators_polynomials_transforms_sweep.py"
LENGTHS = [0, 1, 2, 3, 4, 5, 7, 8, 13, 16, 31]
INTEGRATE_VEC = "TVec.Integrate: (Vec.Complex) or (Vec.Length<2)"
INTEGRATE_INIT = "TVec.Integrate: (Init.Complex) or (Init.Length = 0)"


def sign(rng):
    return -1.0 if rng.random() < 0.5 else 1.0


# ===== integrate ============================================================================

def integrate_case(rng, single, long_ok=False):
    """integrate(v) and integrate(v, w): Length(w) running sums, w[k-1] the first start."""
    n = rng.choice(LENGTHS)
    k = rng.choice([0, 1, 1, 2, 3])  # 0: the one-argument form
    cplx_v = rng.random() < 0.08
    cplx_w = k > 0 and rng.random() < 0.08
    v = draw_complex(rng, n, single) if cplx_v else draw_values(rng, n, single)
    init = draw_values(rng, max(k, 0), single, rng.choice(["wide", "decade", "ints"]))
    if k > 0 and rng.random() < 0.08:
        init = []
    if cplx_w:
        init = draw_complex(rng, k, single, "ints")
    inputs = [vec_in("v", np.array(v))] + ([vec_in("w", np.array(init))] if k else [])
    text = "integrate(v, w)" if k else "integrate(v)"
    if cplx_v or n < 2:
        return Row("e", 0, 0, inputs, text, out_error(INTEGRATE_VEC), True)
    if k and (cplx_w or not init):
        return Row("e", 0, 0, inputs, text, out_error(INTEGRATE_INIT), True)
    # W = init followed by v; pass a (1 .. k) replaces W[k-a:] by its running sums, so
    # that each pass starts from the sum of the initial values it covers.
    init = init if k else [0.0]
    k = len(init)
    exact = finite(v) and finite(init)
    w = [Fraction(x) for x in init + v] if exact else list(init + v)
    bound = [abs(x) for x in init + v]
    for a in range(1, k + 1):
        if exact:
            for i in range(k - a + 1, len(w)):
                w[i] += w[i - 1]
        else:
            w[k - a:] = [ieee_sum(w[k - a:i + 1]) for i in range(k - a, len(w))]
        for i in range(k - a + 1, len(bound)):
            bound[i] += bound[i - 1]
    cur, scale = w[k:], bound[k:]
    cur = [to_float(x) if isinstance(x, Fraction) else x for x in cur]
    if not all(math.isfinite(x) for x in scale) and finite(v):
        raise Skip()
    row = Row("a", 4 * (n + k) * k, 0, inputs, text, out_vec(np.array(cur, dtype=float)),
              single and fits_float(cur + scale + [1.0]))
    row.scales = np.array([x if math.isfinite(x) else 0.0 for x in scale])
    return row


# ===== hilbert ==============================================================================

def hilbert_exact(v):
    """v + i·h where h is the inverse transform of the spectrum with bin 0 cleared, the
    bins 1 .. up to the last complete pair of the packed form multiplied by i, their
    mirrors by -i, and (for even n) the bin n/2 cleared: the transform of (-1)^k is 0."""
    n = len(v)
    mp = [mpmath.mpf(x) for x in v]
    spec = [mpmath.fsum([mp[j] * mpmath.expj(-2 * mpmath.pi * j * k / n) for j in range(n)]) for k in range(n)]
    y = [mpmath.mpc(0)] * n
    for k in range(1, (n + 1) // 2):
        y[k] = 1j * spec[k]
        y[n - k] = -1j * spec[n - k]
    h = [mpmath.fsum([y[k] * mpmath.expj(2 * mpmath.pi * j * k / n) for k in range(n)]).real / n for j in range(n)]
    return [complex(x, float(t)) for x, t in zip(v, h)]


def hilbert_case(rng, single, long_ok=False):
    n = rng.choice(LENGTHS)
    if rng.random() < 0.1:
        v = draw_complex(rng, max(n, 1), single, "ints")
        return Row("e", 0, 0, [vec_in("v", np.array(v))], "hilbert(v)", out_error("Vec.Complex = True"), True)
    e0 = rng.uniform(-25, 25) if single else rng.uniform(-290, 290)
    v = [rounded(sign(rng) * 10.0 ** (e0 + rng.uniform(-3, 3)), single) for _ in range(n)]
    norm = math.sqrt(math.fsum((x / 10.0 ** e0) ** 2 for x in v)) * 10.0 ** e0 if n else 0.0
    res = hilbert_exact(v)
    k = 16 * (2 + math.log2(max(n, 1))) * (1 if n & (n - 1) == 0 else 4)
    return Row("a", k, norm, [vec_in("v", np.array(v))], "hilbert(v)", out_vec(np.array(res, dtype=complex)),
               single and fits_float([abs(z) for z in res] + [1.0], norm))


# ===== Polynomials ==========================================================================

def cplx_fr(z):
    z = complex(z)
    return (Fraction(z.real), Fraction(z.imag))


def poly_from_roots(roots, parts=None):
    """Exact coefficients of the product of (x - r), highest power first, as pairs; parts
    collects the magnitudes of the parts of every coefficient on the way."""
    coeff = [(Fraction(1), Fraction(0))]
    for r in roots:
        rr, ri = cplx_fr(r)
        nxt = coeff + [(Fraction(0), Fraction(0))]
        for i, (a, b) in enumerate(coeff):
            nr, ni = nxt[i + 1]
            nxt[i + 1] = (nr - (a * rr - b * ri), ni - (a * ri + b * rr))
        coeff = nxt
        if parts is not None:
            parts.extend(abs(x) for z in coeff for x in z if x)
    return coeff


def polycoeff_case(rng, single, long_ok=False):
    n = rng.choice([0, 1, 2, 3, 5, 8, 13])
    cplx = rng.random() < 0.4
    kind = rng.choice(["wide", "decade", "ints", "ties", "nonfinite"])
    roots = draw_complex(rng, n, single, kind) if cplx else draw_values(rng, n, single, kind)
    if not finite([abs(complex(r)) for r in roots]):
        raise Skip()
    parts = []
    coeff = poly_from_roots(roots, parts)
    if parts and min(parts) < Fraction(10) ** -290:
        raise Skip()  # a coefficient on the way falls below the normal range and loses its digits
    bound = poly_from_roots([-abs(complex(r)) for r in roots])
    out = [complex(to_float(a), to_float(b)) for a, b in coeff]
    scales = [to_float(a) for a, _ in bound]
    if not all(math.isfinite(s) and s < 1e300 for s in scales):
        raise Skip()
    res = np.array(out, dtype=complex) if cplx else np.array([z.real for z in out], dtype=float)
    row = Row("a", 4 * n + 2, 0, [vec_in("v", np.array(roots, dtype=complex if cplx else float))], "polycoeff(v)",
              out_vec(res), single and (not parts or min(parts) > Fraction(10) ** -32) and
              fits_float([abs(z) for z in out] + scales + [1.0]))
    row.scales = np.array(scales)
    return row


def polyroots_case(rng, single, long_ok=False):
    """Roots of coefficients made from well separated roots, scaled by a power of ten, with
    leading and trailing zeros; roots at 0 and unwritten places hold 0."""
    deg = rng.choice([0, 1, 2, 3, 4, 5, 6])
    spread = rng.uniform(-3, 3) if single else rng.uniform(-40, 40)
    cplx = rng.random() < 0.3
    base = rng.sample(range(1, 3 * deg + 3), deg)
    roots = []
    for b in base:
        z = complex(sign(rng) * b, (sign(rng) * rng.randint(0, 3)) if cplx else 0)
        roots.append(z * 10.0 ** round(spread))
    if not cplx:
        # Conjugate pairs keep real coefficients with complex roots.
        if deg >= 2 and rng.random() < 0.5:
            roots[1] = complex(roots[0].real, abs(roots[0].real))
            roots[0] = roots[1].conjugate()
    scale_c = rounded(10.0 ** (rng.uniform(-25, 25) if single else rng.uniform(-250, 250)), single)
    exact = poly_from_roots(roots)
    coeff = [complex(rounded(to_float(a * Fraction(scale_c)), single), rounded(to_float(b * Fraction(scale_c)), single))
             for a, b in exact]
    if not cplx and any(z.imag for z in coeff):
        raise Skip()
    lead = rng.choice([0, 0, 0, 1, 2])
    trail = rng.choice([0, 0, 1, 2])
    coeff = [0j] * lead + coeff + [0j] * trail
    if not all(math.isfinite(abs(z)) and abs(z) < 1e300 for z in coeff):
        raise Skip()
    # The roots of the coefficients as rounded, in 60 digits.
    core = [mpmath.mpc(z.real, z.imag) for z in coeff[lead:len(coeff) - trail]]
    try:
        found = mpmath.polyroots(core, maxsteps=400, extraprec=400) if len(core) > 1 else []
    except mpmath.libmp.libhyper.NoConvergence:
        raise Skip()
    if not isinstance(found, list):
        found = [found]
    want = [0j] * trail + [complex(z) for z in found] + [0j] * lead
    # The condition of each root: sum |c_k| |r|^k / |p'(r)|, the change of the root per
    # unit relative change of the coefficients.
    def condition(z):
        if not core or z == 0:
            return 0.0
        r = mpmath.mpc(z.real, z.imag)
        m = len(core) - 1
        size = mpmath.fsum([abs(c) * abs(r) ** (m - i) for i, c in enumerate(core)])
        slope = abs(mpmath.fsum([c * (m - i) * r ** (m - i - 1) for i, c in enumerate(core[:-1])]))
        return float(size / slope) if slope else INF
    conds = [condition(z) for z in want]
    if not all(math.isfinite(x) for x in conds):
        raise Skip()
    c_in = np.array(coeff if cplx else [z.real for z in coeff], dtype=complex if cplx else float)
    if cplx and len(core) > 2:
        # Complex companion matrices want the complex eigenvalue routine the core lacks.
        return Row("e", 0, 0, [vec_in("v", c_in)], "polyroots(v)", out_error(MISSING), single)
    row = Row("s", 64 * (deg + 1) ** 2, 0, [vec_in("v", c_in)], "polyroots(v)", out_vec(np.array(want, dtype=complex)),
              single and fits_float([abs(z) for z in coeff] + [c for c in conds if c] + [1.0]))
    row.scales = np.array(conds)
    if len(coeff) == 0:
        raise Skip()
    return row


def long_division(b, a):
    """Quotient and remainder of b by a (pairs of fractions, a[0] not 0) as the recurrence
    of an impulse through b/a gives them, and the bounds of their rounding."""
    nq = len(b) - len(a) + 1
    q = []
    qa = []
    a0 = a[0][0] ** 2 + a[0][1] ** 2
    for i in range(nq):
        sr, si = b[i]
        sa = abs(complex(float(b[i][0]), float(b[i][1])))
        for j in range(1, min(i, len(a) - 1) + 1):
            ar, ai = a[j]
            qr, qi = q[i - j]
            sr, si = sr - (ar * qr - ai * qi), si - (ar * qi + ai * qr)
            sa += abs(complex(float(ar), float(ai))) * qa[i - j]
        # s / a0
        q.append(((sr * a[0][0] + si * a[0][1]) / a0, (si * a[0][0] - sr * a[0][1]) / a0))
        qa.append(sa / abs(complex(float(a[0][0]), float(a[0][1]))))
    r = []
    ra = []
    for i in range(len(b)):
        sr, si = b[i]
        sa = abs(complex(float(b[i][0]), float(b[i][1])))
        for j in range(len(a)):
            if 0 <= i - j < nq:
                ar, ai = a[j]
                qr, qi = q[i - j]
                sr, si = sr - (ar * qr - ai * qi), si - (ar * qi + ai * qr)
                sa += abs(complex(float(ar), float(ai))) * qa[i - j]
        r.append((sr, si))
        ra.append(sa)
    return q, qa, r, ra


def deconv_case(rng, single, long_ok=False):
    """(P, Q) = deconv(v, w): the quotient and the remainder of v by w."""
    na = rng.choice([0, 1, 1, 2, 3, 4, 5])
    nb = rng.choice([0, 1, 2, 3, 5, 8, 13])
    cplx = rng.random() < 0.3
    e0 = rng.uniform(-20, 20) if single else rng.uniform(-250, 250)

    def val(e):
        return rounded(sign(rng) * 10.0 ** (e + rng.uniform(-1, 1)), single)

    def draw(n, lead):
        out = []
        for i in range(n):
            re = val(e0 + (1.5 if i == 0 and lead else 0))
            out.append(complex(re, val(e0)) if cplx else complex(re))
        return out

    # A leading coefficient larger than the sum of the others keeps the division stable.
    a = draw(na, True)
    if na > 1:
        rest = sum(abs(z) for z in a[1:])
        a[0] = a[0] * max(1.0, 2 * rest / abs(a[0]))
        a[0] = complex(rounded(a[0].real, single), rounded(a[0].imag, single))
    b = draw(nb, False)
    if na and rng.random() < 0.1:
        a[0] = 0j
    mismatch = rng.random() < 0.06
    typ = complex if cplx else float
    vb = np.array(b if cplx else [z.real for z in b], dtype=typ)
    va = np.array(a if cplx else [z.real for z in a], dtype=typ)
    if mismatch:
        va = (va.real if cplx else va.astype(complex)) if na else np.array([1.0] if cplx else [1j])
    inputs = [vec_in("v", vb), vec_in("w", va)]
    rows = []
    for which in ("P", "Q"):
        text = "(P, Q) = deconv(v, w); " + which
        if mismatch:
            rows.append(Row("e", 0, 0, inputs, text, out_error("A.Complex<>B.Complex"), single))
            continue
        if nb < na:
            want = np.zeros(1, dtype=typ) if which == "P" else vb
            rows.append(Row("x", 0, 0, inputs, text, out_vec(want), single and fits_float(list(vb) + [1.0])))
            continue
        if na == 0:
            raise Skip()  # below: the empty divisor
        if a[0] == 0:
            rows.append(Row("e", 0, 0, inputs, text, out_error("A.CValues[0]=(0,0) !" if cplx else "A[0]=0 !"), single))
            continue
        q, qa, r, ra = long_division([cplx_fr(z) for z in b], [cplx_fr(z) for z in a])
        vals, bounds = (q, qa) if which == "P" else (r, ra)
        got = [complex(to_float(x), to_float(y)) for x, y in vals]
        want = np.array(got if cplx else [z.real for z in got], dtype=typ)
        if not all(math.isfinite(s) for s in bounds) or max(bounds + [0]) > 1e300:
            raise Skip()
        row = Row("a", 8 * (nb + 2), 0, inputs, text, out_vec(want),
                  single and fits_float([abs(z) for z in got] + bounds + [1.0]))
        row.scales = np.array(bounds)
        rows.append(row)
    return rows


# ===== colconcat ============================================================================

def colconcat_case(rng, single, long_ok=False):
    """colconcat of 1 to 8 of x, c, v, w (or of A and B)."""
    if rng.random() < 0.25:
        r1, r2 = rng.choice([0, 1, 2, 3]), rng.choice([0, 1, 2, 5])
        c1 = rng.choice([1, 2, 3])
        c2 = c1 if rng.random() < 0.8 else c1 + 1
        ca, cb = rng.random() < 0.3, rng.random() < 0.3
        A = np.array(draw_complex(rng, r1 * c1, single) if ca else draw_values(rng, r1 * c1, single)).reshape(r1, c1)
        B = np.array(draw_complex(rng, r2 * c2, single) if cb else draw_values(rng, r2 * c2, single)).reshape(r2, c2)
        names = [rng.choice("AB") for _ in range(rng.randint(1, 8))]
        mix = rng.random() < 0.1
        if mix:
            names.insert(rng.randrange(len(names) + 1), rng.choice(["x", "v"]))
            names = names[:8]
        inputs = [mat_in("A", A), mat_in("B", B), vec_in("v", np.array([1.0])), "x 2"]
        text = "colconcat(%s)" % ", ".join(names)
        mats = [A if n == "A" else B for n in names if n in "AB"]
        if any(m.shape[1] != mats[0].shape[1] for m in mats):
            return Row("e", 0, 0, inputs, text, out_error("colconcat: matrices must have the same number of columns!"),
                       True)
        if mix and len(mats) < len(names):
            return Row("e", 0, 0, inputs, text,
                       out_error("colconcat: matrices can not be concatenated with other values!"), True)
        res = np.vstack(mats)
        if any(np.iscomplexobj(m) for m in mats):
            res = res.astype(complex)
        return Row("x", 0, 0, inputs, text, out_mat(res), single)
    v = draw_complex(rng, rng.choice(LENGTHS), single) if rng.random() < 0.3 else draw_values(rng, rng.choice(LENGTHS),
                                                                                              single)
    w = draw_values(rng, rng.choice(LENGTHS), single)
    x = draw_values(rng, 1, single)[0]
    c = draw_complex(rng, 1, single)[0]
    names = [rng.choice(["x", "c", "v", "w", "x", "v"]) for _ in range(rng.randint(1, 8))]
    parts = {"x": [x], "c": [c], "v": v, "w": w}
    flat = [z for n in names for z in parts[n]]
    cplx = "c" in names or ("v" in names and any(isinstance(z, complex) for z in v))
    res = np.array(flat, dtype=complex if cplx else float)
    inputs = [vec_in("v", np.array(v)), vec_in("w", np.array(w)), "x " + num(x), "c %s %s" % (num(c.real), num(c.imag))]
    return Row("x", 0, 0, inputs, "colconcat(%s)" % ", ".join(names), out_vec(res), single)


# ===== Generators ===========================================================================

def first_primes(n):
    out, k = [], 2
    while len(out) < n:
        if all(k % p for p in out if p * p <= k):
            out.append(k)
        k += 1
    return out


def half_even(x):
    r = round(x)  # Python rounds halves to even
    return int(r)


def fixed_rows():
    """The counts of zeros, ones and primes at their ends."""
    rows = []
    beyond = ": the count is beyond the largest length!"
    for name, value in (("zeros", 0.0), ("ones", 1.0)):
        for text_n, n in (("0", 0), ("1", 1), ("2.5", 2), ("3.5", 4), ("-0.4", 0), ("7", 7), ("0.5", 0)):
            rows.append(Row("x", 0, 0, [], "%s(%s)" % (name, text_n), out_vec(np.full(n, value)), True))
        for text in ("3e9", "1e300", "-1e300", "nan", "inf", "-inf", "2147483647.5"):
            rows.append(Row("e", 0, 0, [], "%s(%s)" % (name, text), out_error(name + beyond), True))
        for r, c in ((0, 0), (0, 5), (3, 0), (1, 1), (2, 3), (3.5, 1.5), (100000, 0), (0, 100000)):
            m = np.full((half_even(r), half_even(c)), value)
            rows.append(Row("x", 0, 0, [], "%s(%s, %s)" % (name, num(r).rstrip("0").rstrip("."),
                                                          num(c).rstrip("0").rstrip(".")), out_mat(m), True))
        for r, c in (("70000", "70000"), ("46341", "46341"), ("1e10", "1"), ("nan", "2"), ("2", "inf")):
            rows.append(Row("e", 0, 0, [], "%s(%s, %s)" % (name, r, c), out_error(name + beyond), True))
    negative = "TVec.Length can not be smaller than zero!"
    for name in ("zeros", "ones"):
        for text in ("-1", "-0.6", "-2147483648"):
            rows.append(Row("e", 0, 0, [], "%s(%s)" % (name, text), out_error(negative), True))
        for r, c in (("-1", "2"), ("2", "-1"), ("0", "-1"), ("-1", "-1")):
            rows.append(Row("e", 0, 0, [], "%s(%s, %s)" % (name, r, c), out_error("SetActualSize: Value < 0"), True))
    for text_n, n in (("0", 0), ("1", 1), ("2", 2), ("5", 5), ("2.5", 2), ("168", 168), ("999.5", 1000),
                      ("1000", 1000), ("1000.4", 1000), ("-0.5", 0)):
        rows.append(Row("x", 0, 0, [], "primes(%s)" % text_n, out_vec(np.array(first_primes(n), dtype=float)), True))
    # Beyond the table the range error; NaN and counts beyond the int range take the nearest end.
    table = "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + %d > 1000)"
    for text, n in (("1001", 1001), ("1000.6", 1001), ("1e300", 2 ** 31 - 1), ("inf", 2 ** 31 - 1),
                    ("nan", 2 ** 31 - 1), ("4294967298", 2 ** 31 - 1)):
        rows.append(Row("e", 0, 0, [], "primes(%s)" % text, out_error(table % n), True))
    for text in ("-1", "-inf", "-4294967298"):
        rows.append(Row("e", 0, 0, [], "primes(%s)" % text, out_error(negative), True))
    # ramp: the count rounded half to even; beyond the int range and NaN refused by name.
    for text, shown in (("1e10", "1e+10"), ("nan", "nan"), ("inf", "inf"), ("2147483647.5", "2.14748e+09")):
        rows.append(Row("e", 0, 0, [], "ramp(%s, 0, 1)" % text,
                        out_error("ramp: %s samples are more than a vector can hold" % shown), True))
    for text in ("-1", "-inf", "-3e9"):
        rows.append(Row("e", 0, 0, [], "ramp(%s, 0, 1)" % text, out_error(negative), True))
    for text, want in (("ramp(-0.5, 0, 1)", np.zeros(0)), ("ramp(0, 1, 1)", np.zeros(0)),
                       ("ramp(3, 1e308, 1e308)", np.array([1e308, INF, INF])),
                       ("ramp(3, cplx(1, 2), cplx(0, 1))", np.array([1 + 2j, 1 + 3j, 1 + 4j])),
                       ("ramp(2, 1, cplx(0, 1))", np.array([1 + 0j, 1 + 1j])), ("ramp(3, nan, 1)", np.full(3, NAN))):
        rows.append(Row("x", 0, 0, [], text, out_vec(want), "308" not in text))
    return rows


def edge_rows():
    """Empty and degenerate arguments."""
    rows = []
    empty = np.zeros(0)
    # No coefficients: the roots vector would be sized to -1, which it refuses.
    rows.append(Row("e", 0, 0, [vec_in("v", empty)], "polyroots(v)",
                    out_error("TVec.Length can not be smaller than zero!"), True))
    for coeff, want in (([0.0], []), ([0.0, 1.0], [0j]), ([0.0, 1.0, 0.0], [0j, 0j]), ([5.0, 0.0, 0.0], [0j, 0j]),
                        ([2.0, 4.0, 0.0], [0j, -2 + 0j]), ([0.0, 0.0, 2.0, 4.0, 0.0], [0j, -2 + 0j, 0j, 0j]),
                        ([3.0], []), ([2.0 ** -990, 3 * 2.0 ** -990], [-3 + 0j]), ([4e300, -2e300], [0.5 + 0j])):
        rows.append(Row("x", 0, 0, [vec_in("v", np.array(coeff))], "polyroots(v)", out_vec(np.array(want, dtype=complex)),
                        all(c == 0 or 1e-30 < abs(c) < 1e30 for c in coeff)))
    rows.append(Row("x", 0, 0, [vec_in("v", empty)], "polycoeff(v)", out_vec(np.array([1.0])), True))
    rows.append(Row("x", 0, 0, [vec_in("v", empty)], "hilbert(v)", out_vec(np.zeros(0, dtype=complex)), True))
    rows.append(Row("x", 0, 0, [vec_in("v", np.array([5.0]))], "hilbert(v)", out_vec(np.array([5 + 0j])), True))
    # Sums beyond the range: infinite where the exact value is.
    big = [1e308, 1.7e308, -1.7e308]
    rows.append(Row("a", 64, 1.7e308, [vec_in("v", np.array(big))], "hilbert(v)",
                    out_vec(np.array(hilbert_exact(big))), False))
    rows.append(Row("x", 0, 0, [vec_in("v", np.array([1e308, 1e308]))], "integrate(v)", out_vec(np.array([1e308, INF])),
                    False))
    for b, a, which, want in (([4.0, 6.0], [2.0], "P", [2.0, 3.0]), ([4.0, 6.0], [2.0], "Q", [0.0, 0.0]),
                              ([], [2.0], "P", [0.0]), ([], [2.0], "Q", []), ([NAN, 6.0], [2.0, 1.0], "P", [NAN])):
        rows.append(Row("x", 0, 0, [vec_in("v", np.array(b)), vec_in("w", np.array(a))], "(P, Q) = deconv(v, w); " + which,
                        out_vec(np.array(want)), True))
    for b in ([1.0, 2.0, 3.0], []):
        # An empty divisor has no leading coefficient.
        rows.append(Row("e", 0, 0, [vec_in("v", np.array(b)), vec_in("w", empty)], "(P, Q) = deconv(v, w); P",
                        out_error("A[0]=0 !"), True))
    m0 = np.zeros((0, 0))
    m23 = np.arange(1.0, 7.0).reshape(2, 3)
    rows.append(Row("x", 0, 0, [mat_in("A", m0)], "colconcat(A, A)", out_mat(m0), True))
    rows.append(Row("x", 0, 0, [mat_in("A", np.zeros((0, 3))), mat_in("B", m23)], "colconcat(B, A)", out_mat(m23), True))
    rows.append(Row("e", 0, 0, [mat_in("A", m0), mat_in("B", m23)], "colconcat(A, B)",
                    out_error("colconcat: matrices must have the same number of columns!"), True))
    rows.append(Row("x", 0, 0, [mat_in("A", m0)], "fft2d(A)", out_mat(np.zeros((0, 0), dtype=complex)), True))
    rows.append(Row("e", 0, 0, [mat_in("A", m23)], "ifft2d(A)", out_error("TRix.IFFT2D: Rix is not Compelx"), True))
    rows.append(Row("e", 0, 0, [mat_in("A", m23)], "ifft2dtoreal(A)", out_error("TRix.IFFT2DToReal: Rix is not Complex"),
                    True))
    return rows


# ===== Two-dimensional transforms ===========================================================

SHAPES_2D = [(1, 1), (1, 2), (2, 1), (1, 7), (7, 1), (2, 2), (3, 3), (4, 4), (2, 3), (3, 5), (5, 4), (8, 8),
             (7, 13), (16, 3), (13, 13)]


def transform2d_case(rng, single, long_ok=False):
    name = rng.choice(["fft2d", "ifft2d"])
    r, c = rng.choice(SHAPES_2D)
    cplx = name == "ifft2d" or rng.random() < 0.5
    e0 = rng.uniform(-25, 25) if single else rng.uniform(-290, 290)

    def draw():
        return rounded(sign(rng) * 10.0 ** (e0 + rng.uniform(-3, 3)), single)

    m = np.array([[complex(draw(), draw()) if cplx else draw() for _ in range(c)] for _ in range(r)])
    mp = [[mpmath.mpc(complex(z).real, complex(z).imag) for z in row] for row in m]
    norm = float(mpmath.sqrt(mpmath.fsum([abs(z) ** 2 for row in mp for z in row])))
    s = -1 if name == "fft2d" else 1
    out = np.zeros((r, c), dtype=complex)
    for k in range(r):
        for l in range(c):
            acc = mpmath.fsum([mp[i][j] * mpmath.expj(s * 2 * mpmath.pi * (i * k / mpmath.mpf(r) + j * l / mpmath.mpf(c)))
                               for i in range(r) for j in range(c)])
            out[k, l] = complex(acc / (r * c if name == "ifft2d" else 1))
    n = r * c
    scale = norm * math.sqrt(n) / (n if name == "ifft2d" else 1)
    k = 16 * (2 + math.log2(n)) * (1 if (r & (r - 1)) == 0 and (c & (c - 1)) == 0 else 4)
    return Row("a", k, scale, [mat_in("A", m)], name + "(A)", out_mat(out),
               single and fits_float([abs(z) for z in out.reshape(-1)] + [1.0], scale * math.sqrt(n)))


def regression_rows():
    """Points that were wrong.

    deconv wrote the quotient into its first written argument before it formed the
    remainder from the dividend and the divisor: a written argument that was one of them
    gave a wrong remainder or a length or aliasing error. colconcat compared the column
    count of a second matrix with that of its first argument, which crashed when the first
    argument was no matrix."""
    rows = []
    m23, m13, m22 = np.arange(1.0, 7.0).reshape(2, 3), np.array([[7.0, 8.0, 9.0]]), np.eye(2)
    mixed = "colconcat: matrices can not be concatenated with other values!"
    columns = "colconcat: matrices must have the same number of columns!"
    for a, b, text, message in ((m23, m13, "colconcat(x, A, B)", mixed), (m23, m13, "colconcat(v, A, B, A)", mixed),
                                (m23, m22, "colconcat(x, A, B)", columns), (m23, m22, "colconcat(c, B, B, A)", columns),
                                (m23, m13, "colconcat(A, x, B)", mixed)):
        rows.append(Row("e", 0, 0, [mat_in("A", a), mat_in("B", b), vec_in("v", np.array([1.0])), "x 2", "c 1 2"], text,
                        out_error(message), True))
    for b, a in (([1.0, 3.0, 2.0], [1.0, 1.0]), ([2.0, 7.0, 9.0, 5.0, 4.0], [2.0, 1.0, 3.0]),
                 ([1.0, 3.0], [1.0, 1.0, 1.0])):
        if len(b) >= len(a):
            q, _, r, _ = long_division([cplx_fr(z) for z in b], [cplx_fr(z) for z in a])
            q, r = [to_float(x) for x, _ in q], [to_float(x) for x, _ in r]
        else:
            q, r = [0.0], b
        inputs = [vec_in("v", np.array(b)), vec_in("w", np.array(a))]
        for first, second in (("v", "Q"), ("P", "v"), ("w", "Q"), ("P", "w"), ("w", "v"), ("v", "w")):
            for name, want in ((first, q), (second, r)):
                rows.append(Row("x", 0, 0, inputs, "(%s, %s) = deconv(v, w); %s" % (first, second, name),
                                out_vec(np.array(want)), True))
    return rows


MAKERS = [(integrate_case, 4), (hilbert_case, 2), (polycoeff_case, 3), (polyroots_case, 3), (deconv_case, 3),
          (colconcat_case, 3), (transform2d_case, 2)]


def main():
    sweep_main(SCRIPT, "generators_polynomials_transforms_sweep.txt", 220,
               lambda rng, count, table: draw_rows(rng, count, False, MAKERS) + fixed_rows() + edge_rows() +
               regression_rows())


if __name__ == "__main__":
    main()

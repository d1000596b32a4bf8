#!/usr/bin/python3
"""The special-function built-ins, the moment built-ins that vector_stats_sweep.py leaves
out, and iffttoreal, over the whole range of their arguments.

Draws the arguments of Binomial, Beta, GammaSer, GammaFrac, IGamma, JGamma, BetaIncomplete,
Lerch, Harmonic, GenHarmonic, DirichletBeta, DirichletLambda, DirichletEta and RiemannZeta
(with and without their term count) as real scalars, vectors and matrices of 0, 1, 2, odd
and larger sizes, complex points where the function takes them, mixed vector and matrix
operands, integer arguments as halves, non-integers, negatives, huge numbers and NaN (the
language rounds them half to even; NaN, infinities and values beyond the int range give the
integer indefinite, the lowest int); the parameters of the
moment built-ins (the Bernoulli, binomial, Cauchy, chi-square, Erlang, F, fatigue-life,
extreme-value, Pareto, geometric, Gumbel, hypergeometric, inverse chi-square, Johnson,
logarithmic, logistic, log-Weibull, Maxwell, negative binomial, Student, discrete uniform,
Weibull and Zipf laws) over their whole range, at the ends of their guards and beyond;
spectra of every length for iffttoreal; and the refusals with their exact messages.

Oracles: the argument generators and the mpmath oracles of tools/numeric/math/special_sweep.py
and the closed forms of tools/numeric/distributions/distribution_moments_sweep.py (50 digits and more);
the n-term series of the zeta family from Borwein's weights in exact integers; the inverse
real transform in 60 digits (mpmath). Rows are written in the format of matrix_sweep.py
(see there); a mode ending in "@s" is read by the single build only, so that each build
holds a row to the accuracy its own routines give (relative 1e-6 in floats).

    /usr/bin/python3 tools/expression/builtins/special_builtins_sweep.py --table
        writes the committed table tests/data/expression/builtins/special_builtins_sweep.txt
    /usr/bin/python3 tools/expression/builtins/special_builtins_sweep.py --seed N --count N --out FILE
        a larger sweep; run it with
        WAVEMIRE_SPECIAL_BUILTINS_SWEEP_TABLE=FILE build/tests/test_expression_builtins_d \\
            --gtest_filter='SpecialBuiltinsSweep*'   (and _s for the single build)
"""

import math
import os
import random
import signal
import sys

import mpmath as mp
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "numeric", "distributions"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "numeric", "math"))
from matrix_sweep import Row, fits_float, mat_in, num, out_error, out_mat, out_vec, vec_in  # noqa: E402
from vector_stats_sweep import Skip, draw_rows, sweep_main  # noqa: E402
import distribution_moments_sweep as moments  # noqa: E402
import special_sweep as special  # noqa: E402

NAN = float("nan")
INF = float("inf")
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
EPS_D = 2.0 ** -52
# The single build's allowance, 10 float epsilons (1.2e-6 relative), the accuracy its
# routines are held to.
K_SINGLE = 10
SCRIPT = "builtins/special_builtins_sweep.py"
LENGTHS = [0, 1, 2, 3, 5, 7, 13, 31]
SHAPES = [(0, 0), (1, 1), (1, 3), (3, 1), (2, 3), (3, 3), (4, 5)]


def f32(x):
    return float(np.float32(x))


def rounded_int(x):
    """The language's integer argument: halves to even; NaN, infinities and values beyond
    the int range give the integer indefinite, the lowest int."""
    if not math.isfinite(x):
        return INT_MIN
    r = round(x)
    return r if INT_MIN <= r <= INT_MAX else INT_MIN


def as_float(v):
    """An mpmath or Python number as a double (beyond the range: infinite)."""
    if v is None:
        return NAN
    if isinstance(v, float):
        return v
    if isinstance(v, int):
        try:
            return float(v)
        except OverflowError:
            return INF if v > 0 else -INF
    v = mp.mpf(v)
    return float(v)


def literal(x):
    return "(%s)" % num(x) if x < 0 or (x == 0 and math.copysign(1, x) < 0) else num(x)


class Args:
    """The scalar arguments of a call: finite ones as literals, a non-finite one through x."""

    def __init__(self):
        self.inputs = []

    def text(self, x):
        if math.isfinite(x):
            return literal(x)
        if any(item.startswith("x ") for item in self.inputs):
            raise Skip()
        self.inputs.append("x " + num(x))
        return "x"


def rows_of(text, inputs, out, k_double, single, values=None, scales=None, mode="r"):
    """The row of the double build (allowance k_double epsilons) and, when both builds hold
    the arguments and the results, the row of the single build."""
    scale = 0.0
    if scales is not None and out[0] in ("d", "c"):
        scale, scales = scales[0], None  # a scalar's one scale
    rows = [Row(mode, k_double, scale, inputs, text, out, False)]
    if single and fits_float([v for v in (values or []) if math.isfinite(abs(v))] + [1.0]):
        rows.append(Row(mode + "@s", K_SINGLE, scale, inputs, text, out, True))
    if scales is not None:
        for r in rows:
            r.scales = np.array(scales)
    return rows


# ===== The special functions ================================================================

def real_value(name, args):
    """The value of a real special function at the language's arguments."""
    if any(math.isnan(a) for a in args) and name not in ("Binomial", "Harmonic", "GenHarmonic"):
        return NAN
    if name == "Binomial":
        n, k = (rounded_int(a) for a in args)
        return 0.0 if k < 0 or k > n else as_float(math.comb(n, k)) if k < 1000 or n - k < 1000 else \
            as_float(mp.binomial(n, k))
    if name == "Harmonic":
        n = rounded_int(args[0])
        return 0.0 if n <= 0 else as_float(mp.harmonic(n))
    if name == "GenHarmonic":
        n, m = rounded_int(args[0]), args[1]
        if math.isnan(m):
            return NAN if n > 0 else 0.0
        if n <= 0:
            return 0.0
        return as_float(mp.harmonic(n) if m == 1 else mp.zeta(m) - mp.zeta(m, n + 1))
    return special.real(special.REAL[name][1](*args)[0])


TOL_DOUBLE = {"Binomial": 1e-13, "Beta": 1e-12, "GammaSer": 1e-12, "GammaFrac": 1e-12, "IGamma": 1e-12,
              "JGamma": 1e-12, "BetaIncomplete": 1e-11, "Lerch": 1e-12, "Harmonic": 1e-14, "GenHarmonic": 1e-13,
              "IGammaC": 1e-10, "JGammaC": 1e-10, "DirichletEta": 1e-12, "RiemannZeta": 1e-12,
              "DirichletLambda": 1e-12, "DirichletBeta": 1e-12}


def k_of(name):
    return TOL_DOUBLE[name] / EPS_D


def draw_real_args(rng, name, single):
    """Arguments of a real function: the numeric sweep's generator, integer arguments as
    the language receives them (non-integers, halves, beyond the int range)."""
    random.seed(rng.getrandbits(32))
    args = [float(a) for a in special.REAL[name][0]()]
    if name in ("Binomial", "Harmonic", "GenHarmonic"):
        count = 2 if name == "Binomial" else 1
        for i in range(count):
            r = rng.random()
            if r < 0.25:
                args[i] = args[i] + rng.choice([0.5, -0.5, 0.25, -0.375])
            elif r < 0.3:
                args[i] = rng.choice([-3.0, -1.0, 0.0, 1e10, -1e10, 2.5, 3.5])
        if name == "Binomial" and rng.random() < 0.1:
            args = [args[1], args[0]]  # k above n
        if name == "Binomial":
            args = [min(a, 1100.0) if rng.random() < 0.7 else a for a in args]
    if name == "GenHarmonic":
        # The order over a wide range of both signs: large counts with small orders only.
        m = args[1]
        args[0] = min(args[0], 10 ** rng.uniform(0, 4)) if m < 0 else args[0]
    if single:
        args = [f32(a) for a in args]
    return args


SPECIAL_REAL = ["Binomial", "Beta", "GammaSer", "GammaFrac", "IGamma", "JGamma", "BetaIncomplete", "Lerch",
                "Harmonic", "GenHarmonic"]


def special_scalar_case(rng, single, long_ok=False):
    name = rng.choice(SPECIAL_REAL)
    args = draw_real_args(rng, name, single)
    if rng.random() < 0.06:
        args[rng.randrange(len(args))] = NAN
    want = real_value(name, args)
    a = Args()
    text = "%s(%s)" % (name, ", ".join(a.text(x) for x in args))
    kd = k_of(name)
    return rows_of(text, a.inputs, ("d", num(want)), kd, single, [want])


def special_array_case(rng, single, long_ok=False):
    """A function over a vector or a matrix: the arrays element by element, the scalar
    parameters of Lerch and GenHarmonic as literals."""
    name = rng.choice(SPECIAL_REAL)
    matrix = rng.random() < 0.4
    shape = rng.choice(SHAPES) if matrix else (1, rng.choice(LENGTHS))
    n = shape[0] * shape[1]
    draws = [draw_real_args(rng, name, single) for _ in range(max(n, 1))]
    if name == "Lerch":
        # One s and a for all points; z from draws that keep to the law's domain.
        s, a_ = draws[0][1], draws[0][2]
        zs = [d[0] for d in draws[:n]]
        if s <= 1:
            zs = [z if z < 1 else -z for z in zs]
        if s <= 0:
            zs = [z if z > -1 else f32(-0.5) for z in zs]
        cols = [zs]
        fixed = [s, a_]
    elif name == "GenHarmonic":
        cols = [[d[0] for d in draws[:n]]]
        fixed = [draws[0][1]]
    else:
        k = len(draws[0])
        cols = [[d[i] for d in draws[:n]] for i in range(k)]
        fixed = []
    if n and rng.random() < 0.15:
        cols[0][rng.randrange(n)] = NAN
    values = []
    for i in range(n):
        args = [c[i] for c in cols]
        if name == "Lerch":
            args = [args[0], fixed[0], fixed[1]]
        elif name == "GenHarmonic":
            args = [args[0], fixed[0]]
        try:
            values.append(real_value(name, args))
        except (ValueError, ZeroDivisionError, mp.libmp.NoConvergence):
            raise Skip()
    names = ["A", "B"] if matrix else ["v", "w"]
    inputs = []
    operands = []
    for i, c in enumerate(cols):
        if i < 2:
            arr = np.array(c, dtype=float).reshape(shape) if matrix else np.array(c, dtype=float)
            inputs.append(mat_in(names[i], arr) if matrix else vec_in(names[i], arr))
            operands.append(names[i])
    if name == "BetaIncomplete":
        # The third array: b equal to a (the second) or to x (the first).
        third = rng.choice([0, 1])
        operands.append(names[third])
        for i in range(n):
            values[i] = real_value(name, [cols[0][i], cols[1][i], cols[third][i]])
    fixed_text = [literal(x) for x in fixed]
    text = "%s(%s)" % (name, ", ".join(operands + fixed_text))
    out = out_mat(np.array(values).reshape(shape)) if matrix else out_vec(np.array(values))
    return rows_of(text, inputs, out, k_of(name), single, values)


def incomplete_gamma_mixed_case(rng, single, long_ok=False):
    """The incomplete gamma family with a vector and a matrix of one count: the matrix's shape
    (x's when both are matrices)."""
    name = rng.choice(["GammaSer", "GammaFrac", "IGamma", "JGamma"])
    shape = rng.choice([(1, 1), (2, 3), (3, 1), (1, 4)])
    n = shape[0] * shape[1]
    draws = [draw_real_args(rng, name, single) for _ in range(n)]
    a = np.array([d[0] for d in draws])
    x = np.array([d[1] for d in draws])
    values = [real_value(name, [float(p), float(q)]) for p, q in zip(a, x)]
    form = rng.choice(["vm", "mv", "mm"])
    if form == "vm":
        inputs, text = [vec_in("v", a), mat_in("A", x.reshape(shape))], "%s(v, A)" % name
    elif form == "mv":
        inputs, text = [mat_in("A", a.reshape(shape)), vec_in("v", x)], "%s(A, v)" % name
    else:
        inputs, text = [mat_in("A", a.reshape(shape[::-1])), mat_in("B", x.reshape(shape))], "%s(A, B)" % name
    return rows_of(text, inputs, out_mat(np.array(values).reshape(shape)), k_of(name), single, values)


def incomplete_gamma_complex_case(rng, single, long_ok=False):
    """IGamma and JGamma at a complex point: scalar, vector and matrix."""
    name = rng.choice(["IGamma", "JGamma"])
    oracle = special.COMPLEX[name + "C"]
    kind = rng.choice(["s", "v", "m"])
    n = 1 if kind == "s" else rng.choice([1, 2, 3, 6])
    points = []
    for _ in range(n):
        random.seed(rng.getrandbits(32))
        a, x, y = oracle[0]()
        if single:
            a, x, y = f32(a), f32(x), f32(y)
        points.append((a, x, y))
    values = []
    for a, x, y in points:
        with mp.workdps(40):
            z = mp.mpc(oracle[1](a, x, y))
        values.append(complex(special.real(z.real), special.real(z.imag)))
    k = k_of(name + "C")
    if kind == "s":
        a, x, y = points[0]
        inputs, text = ["c %s %s" % (num(x), num(y))], "%s(%s, c)" % (name, literal(a))
        return rows_of(text, inputs, ("c", num(values[0].real) + " " + num(values[0].imag)), k, single,
                       [abs(values[0])])
    av = np.array([p[0] for p in points])
    zv = np.array([complex(p[1], p[2]) for p in points])
    if kind == "v":
        inputs, text, out = [vec_in("v", av), vec_in("w", zv)], "%s(v, w)" % name, out_vec(np.array(values))
    else:
        inputs = [mat_in("A", av.reshape(2, n // 2) if n % 2 == 0 else av.reshape(1, n)),
                  mat_in("B", zv.reshape(2, n // 2) if n % 2 == 0 else zv.reshape(1, n))]
        text = "%s(A, B)" % name
        out = out_mat(np.array(values).reshape(2, n // 2) if n % 2 == 0 else np.array(values).reshape(1, n))
    return rows_of(text, inputs, out, k, single, [abs(v) for v in values])


# ----- The zeta family ----------------------------------------------------------------------

def borwein_overflows(n):
    """Whether the weights of an n-term sum overflow a double (the sum is NaN there): the
    weights as a double recurrence forms them."""
    t = s = 1.0
    for i in range(n + 1):
        d = s
        if math.isinf(d):
            return True
        t = t * 4 * (float(n) - i) * (float(n) + i) / ((2.0 * i + 1) * (2.0 * i + 2))
        s += t
    return False


def eta_terms(w, n):
    """Borwein's n-term sum of the alternating series at w, in exact integer weights."""
    d = []
    acc = 0
    for i in range(n + 1):
        acc += n * math.factorial(n + i - 1) * 4 ** i // (math.factorial(n - i) * math.factorial(2 * i))
        d.append(acc)
    dn = d[n]
    total = mp.fsum([(-1) ** j * (dn - d[j]) * mp.power(j + 1, -w) for j in range(n)])
    return total / dn


def eta_of(z, n):
    """The alternating zeta from n terms, continued by the reflection left of 1/2."""
    if z.real == 0 and z.imag == 0:
        return mp.mpf("0.5")
    if z.imag == 0 and z.real < 0 and (z.real / 2) == int(z.real / 2):
        return mp.mpf(0)
    if z.real == 1 and z.imag == 0:
        return mp.log(2)
    if n <= 0:
        return mp.mpf(0)
    zz = mp.mpc(z.real, z.imag)
    if z.real >= 0.5:
        return eta_terms(zz, n)
    e = eta_terms(1 - zz, n)
    return ((1 - mp.power(2, 1 - zz)) / (mp.pi * (1 - mp.power(2, zz))) * mp.power(2 * mp.pi, zz) *
            mp.gamma(1 - zz) * mp.sin(mp.pi * zz / 2) * e)


def zeta_family(name, z, n):
    """The value at z with n terms (None: the built-in's own count, against mpmath's
    function itself)."""
    if math.isnan(z.real) or math.isnan(z.imag):
        return complex(NAN, NAN)
    if z.imag == 0 and (z.real in (0.0, 1.0) or (z.real < 0 and z.real == int(z.real))):
        # The points the routines settle first: their exact values.
        n = 64 if n is None else n
        if name == "DirichletBeta":
            if z.real < 0 and (z.real + 1) / 2 == int((z.real + 1) / 2):
                return complex(0.0, 0.0)
            n = None
    if name == "DirichletBeta" or n is None:
        with mp.workdps(40):
            v = mp.mpc(special.COMPLEX[name][1](z.real, z.imag))
        return complex(special.real(v.real), special.real(v.imag))
    with mp.workdps(60):
        if n > 0 and borwein_overflows(n) and not (z.imag == 0 and (z.real in (0.0, 1.0) or (
                z.real < 0 and z.real / 2 == int(z.real / 2)))):
            return complex(NAN, NAN)
        eta = eta_of(z, n)
        zz = mp.mpc(z.real, z.imag)
        if name == "DirichletEta":
            v = eta
        else:
            p = mp.power(2, zz)
            if p == 2:
                return complex(INF, INF)
            v = eta * (p if name == "RiemannZeta" else p - 1) / (p - 2)
        v = mp.mpc(v)
        return complex(special.real(v.real), special.real(v.imag))


ZETA = ["DirichletEta", "RiemannZeta", "DirichletLambda", "DirichletBeta"]


def zeta_point(rng, single):
    random.seed(rng.getrandbits(32))
    x, y = special.zeta_point()
    r = rng.random()
    if r < 0.08:
        x, y = float(rng.choice([-2, -4, -6, 0, 1, -1, -3, 2, 0.5])), 0.0
    if single:
        x, y = f32(x), f32(y)
    return complex(x, y)


def zeta_case(rng, single, long_ok=False):
    name = rng.choice(ZETA)
    kind = rng.choice(["s", "v", "w", "m"])
    terms = None
    terms_text = ""
    if name != "DirichletBeta" and rng.random() < 0.5:
        r = rng.random()
        if r < 0.4:
            t = float(rng.choice([0, 1, 2, 3, 5, 8, 13, 2.5, 3.5, -1, -7]))
        elif r < 0.8:
            t = float(rng.randint(40, 420))
        else:
            t = rng.choice([1e10, -1e10, NAN, 64.5, 65.5])
        terms = rounded_int(t)
        if terms > 420:
            terms = 421  # overflows the same way, in a few steps
        terms_text = t
    n = 1 if kind == "s" else (rng.choice(LENGTHS) if kind in "vw" else 0)
    shape = (1, 1)
    if kind == "m":
        shape = rng.choice(SHAPES)
        n = shape[0] * shape[1]
    points = [zeta_point(rng, single) for _ in range(n)]
    if kind == "v" or (kind == "m" and rng.random() < 0.5):
        points = [complex(p.real, 0.0) for p in points]
    real_data = kind == "v" or (kind == "m" and all(p.imag == 0 for p in points) and rng.random() < 0.5)
    values = [zeta_family(name, p, terms) for p in points]
    a = Args()
    args = []
    if kind == "s":
        a.inputs.append("c %s %s" % (num(points[0].real), num(points[0].imag)))
        args.append("c")
    elif kind in "vw":
        a.inputs.append(vec_in("v", np.array([p.real for p in points]) if real_data else np.array(points)))
        args.append("v")
    else:
        m = np.array([p.real for p in points]) if real_data else np.array(points)
        a.inputs.append(mat_in("A", m.reshape(shape)))
        args.append("A")
    if terms is not None:
        args.append(a.text(terms_text))
    text = "%s(%s)" % (name, ", ".join(args))
    if kind == "s":
        out = ("c", num(values[0].real) + " " + num(values[0].imag))
    elif kind == "m":
        out = out_mat(np.array(values, dtype=complex).reshape(shape))
    else:
        out = out_vec(np.array(values, dtype=complex))
    scales = [abs(v) * (1 + 4 * reflection_condition(name, p) * EPS_D / TOL_DOUBLE[name]) if math.isfinite(abs(v))
              else 0.0 for v, p in zip(values, points)]
    return rows_of(text, a.inputs, out, k_of(name), single, [abs(v) for v in values], scales, "a")


def reflection_condition(name, z):
    """How much the reflection left of 1/2 magnifies the rounding of z: the relative
    condition of its sine factor, large next to the trivial zeros."""
    if math.isnan(z.real) or math.isnan(z.imag) or z.real >= 0.5:
        return 0.0
    w = (1 - z) if name == "DirichletBeta" else z
    arg = mp.pi * mp.mpc(w.real, w.imag) / 2
    s = mp.sin(arg)
    return float(abs(arg * mp.cos(arg) / s)) if s != 0 else 0.0


# ===== The moments of distributions =========================================================

def zipf(s, n):
    if n <= 0 or math.isnan(s):
        return [None] * 4

    def h(m):
        return mp.harmonic(n) if m == 1 else mp.zeta(m) - mp.zeta(m, n + 1)
    with mp.workdps(60):
        return [h(mp.mpf(s) - 1) / h(mp.mpf(s)), None, None, None]


def ieee_div(a, b):
    """a / b as IEEE doubles divide, a signed zero b included."""
    if b == 0:
        return NAN if a == 0 or math.isnan(a) else math.copysign(INF, a) * math.copysign(1.0, b)
    return a / b


def guard_edge(name, p):
    """The moments on the edge of a guard, where the closed forms divide by zero: the
    probability laws admit p = 0 and 1, the discrete uniform law N = 1, the hypergeometric
    law a single point (IEEE quotients of exact numerators); a logistic law without a
    location has no moments."""
    if name == "BernoulliStat" and p[0] in (0.0, 1.0):
        q = p[0]
        return [q, 0.0, ieee_div(1 - 2 * q, 0.0), ieee_div(6 * q * q - 6 * q + 1, 0.0)]
    if name == "BinomStat" and p[0] > 0 and p[1] in (0.0, 1.0):
        n, q = p
        return [n * q, 0.0, ieee_div(1 - 2 * q, 0.0), ieee_div(1.0, 0.0)]
    if name == "NegBinomStat" and p[0] >= 1 and p[1] in (0.0, 1.0):
        r, q = p
        return [ieee_div(r * (1 - q), q), ieee_div(r * (1 - q), q * q), ieee_div(2 - q, math.sqrt(r * (1 - q))),
                ieee_div(q * q, r * (1 - q)) + 6 / r]
    if name == "LogisticStat" and math.isnan(p[0]):
        return [NAN] * 4  # no location: no law
    if name == "UniformDStat" and p[0] == 1:
        return [1.0, 0.0, 0.0, -INF]
    if name == "HypGeometricStat":
        M, K, N = p
        if M >= 0 and K >= 0 and N >= 0 and M >= N and M >= K and K * N * (M - N) * (M - K) == 0:
            # A single point: the closed forms' quotients by the zero variance.
            m, k, n = float(M), float(K), float(N)
            left, rest = m - n, m - k
            spread = k * n * left * rest
            skew = ieee_div((m - 2 * k) * (m - 2 * n) * math.sqrt(max(m - 1, 0)) if m >= 1 else NAN,
                            math.sqrt(spread) * (m - 2))
            kurt = ieee_div((m - 1) * m * m * (m * (m + 1) - 6 * n * left - 6 * k * rest) + 6 * spread * (5 * m - 6),
                            spread * (m - 2) * (m - 3))
            return [ieee_div(k * n, m), 0.0 if M >= 1 else NAN, skew, kurt]
    return None


def undefined(*_):
    return [None] * 4


# name: (oracle, parameter kinds "r" real, "i" integer, "p" a probability)
STATS = {
    "BernoulliStat": (moments.bernoulli, "p"), "BinomStat": (moments.binom, "ip"),
    "CauchyStat": (undefined, "rr"), "ChiSquareStat": (moments.chisquare, "i"),
    "ErlangStat": (moments.erlang, "ir"), "FStat": (moments.fdist, "ii"),
    "FatigueLifeStat": (moments.fatiguelife, "rrr"), "GenExtValueStat": (moments.genextvalue, "krr"),
    "GenParetoStat": (moments.genpareto, "krr"), "GeometricStat": (moments.geometric, "p"),
    "GumbelStat": (moments.gumbel, "rr"), "HypGeometricStat": (moments.hypgeometric, "iii"),
    "InverseChiSquareStat": (moments.invchisquare, "i"), "JohnsonSBStat": (undefined, "rrrr"),
    "JohnsonUBStat": (undefined, "rrrr"), "LogarithmicStat": (moments.logarithmic, "p"),
    "LogisticStat": (moments.logistic, "rr"), "LogWeibullStat": (moments.logweibull, "rr"),
    "MaxwellStat": (moments.maxwell, "r"), "NegBinomStat": (moments.negbinom, "rp"),
    "StudentStat": (moments.student, "i"), "UniformDStat": (moments.uniformd, "i"),
    "WeibullStat": (moments.weibull, "rw"), "ZipfStat": (zipf, "si"),
}


def draw_param(rng, kind, single):
    top = 30 if single else 300
    r = rng.random()
    if kind == "i":
        if r < 0.35:
            return float(rng.randint(0, 12))
        if r < 0.65:
            return float(int(10 ** rng.uniform(0, math.log10(INT_MAX))))
        if r < 0.85:
            return rng.choice([0.5, 1.5, 2.5, 3.5, 4.5, 5.49, 6.51, 9.5])
        return rng.choice([-1.0, -5.0, 3e9, -3e9, 1e300, NAN, float(INT_MAX), INT_MAX + 0.5])
    if kind == "p":
        if r < 0.8:
            v = 10 ** rng.uniform(-37 if single else -300, math.log10(0.5))
            return v if rng.random() < 0.5 else 1 - max(v, 2.0 ** -23 if single else 2.0 ** -52)
        return rng.choice([0.0, 1.0, -0.5, 1.5, NAN, 0.5])
    if kind == "k":
        # The shape of the extreme-value laws: the moments stop existing at 1/4 .. 1.
        if r < 0.6:
            return (-1 if rng.random() < 0.5 else 1) * 10 ** rng.uniform(-top / 2, math.log10(0.24))
        if r < 0.85:
            return rng.choice([0.25, 1 / 3, 0.5, 1.0, -0.5, -2.0, 0.3, 0.7])
        return -10 ** rng.uniform(0, 2)
    if kind == "s":
        # The Zipf exponent: the mean is a ratio of power sums of orders s - 1 and s.
        return rng.uniform(-6, 8) if r < 0.85 else rng.choice([0.0, 1.0, 2.0, NAN])
    if kind == "w":
        # The Weibull shape: the moments come from Gamma(1 + i/b).
        if r < 0.8:
            return 10 ** rng.uniform(-1.3, 4)
        return rng.choice([0.0, -1.0, 1.0, 2.0, NAN])
    if r < 0.7:
        v = 10 ** rng.uniform(-top, top)
    elif r < 0.9:
        v = 10 ** rng.uniform(-3, 3)
    else:
        return rng.choice([0.0, 1.0, -1.0, 2.0, NAN])
    return v if rng.random() < 0.7 else -v


def stat_case(rng, single, long_ok=False):
    name = rng.choice(sorted(STATS))
    oracle, kinds = STATS[name]
    params = [draw_param(rng, k, single) for k in kinds]
    if single:
        params = [f32(p) for p in params]
    if sum(1 for p in params if not math.isfinite(p)) > 1:
        raise Skip()
    call = [rounded_int(p) if k == "i" else p for p, k in zip(params, kinds)]
    want = guard_edge(name, call)
    if want is None:
        with mp.workdps(60):
            want = [as_float(v) for v in oracle(*call)]
    finite_want = [w for w in want if math.isfinite(w)]
    if any(abs(w) > 1.7e308 / 4 or (w != 0 and abs(w) < 1e-290) for w in finite_want):
        raise Skip()  # moments at the ends of the range
    scales = [abs(w) if math.isfinite(w) else 0.0 for w in want]
    if name in ("GumbelStat", "LogWeibullStat"):
        scales[2] *= 5000  # the skewness from an eight-digit zeta(3)
    a = Args()
    text = "(m1, m2, m3, m4) = %s(%s); colconcat(m1, m2, m3, m4)" % (name, ", ".join(a.text(p) for p in params))
    return rows_of(text, a.inputs, out_vec(np.array(want)), 2e-12 / EPS_D, single, finite_want, scales, "a")


# ===== iffttoreal ===========================================================================

def irfft_exact(spec, n):
    """The real signal of n values whose spectrum's first n div 2 + 1 bins are spec (the
    imaginary parts of bin 0 and of the Nyquist bin play no part), in 60 digits."""
    with mp.workdps(60):
        full = [mp.mpc(z.real, z.imag) for z in spec[:n // 2 + 1]]
        full[0] = mp.mpc(full[0].real, 0)
        if n % 2 == 0:
            full[n // 2] = mp.mpc(full[n // 2].real, 0)
        for k in range(n // 2 + 1, n):
            full.append(mp.conj(full[n - k]))
        return [float(mp.fsum([full[k] * mp.expj(2 * mp.pi * j * k / n) for k in range(n)]).real / n)
                for j in range(n)]


def iffttoreal_case(rng, single, long_ok=False):
    matrix = rng.random() < 0.35
    rows_n = rng.choice([1, 2, 3]) if matrix else 1
    m = rng.choice([1, 2, 3, 4, 5, 8, 9, 17])
    e0 = rng.uniform(-20, 20) if single else rng.uniform(-280, 280)

    def draw():
        v = (-1 if rng.random() < 0.5 else 1) * 10.0 ** (e0 + rng.uniform(-2, 2))
        return f32(v) if single else v
    spec = np.array([[complex(draw(), draw()) for _ in range(m)] for _ in range(rows_n)])
    n = 2 * (m - 1)
    out = np.array([irfft_exact(list(row), n) if n else [] for row in spec]).reshape(rows_n, n)
    if matrix:
        # Each row of the matrix keeps the room of its spectrum (two reals a bin) after the
        # signal, as zeros.
        out = np.hstack([out, np.zeros((rows_n, 2 * m - n))])
    top = float(np.max(np.abs(spec)))
    norm = top * float(np.sqrt(np.sum((np.abs(spec) / top) ** 2))) * math.sqrt(2 / max(n, 1))
    k = 16 * (2 + math.log2(max(n, 1)))
    if matrix:
        inputs, text, result = [mat_in("A", spec)], "iffttoreal(A)", out_mat(out)
    else:
        inputs, text, result = [vec_in("w", spec[0])], "iffttoreal(w)", out_vec(out[0])
    rows = [Row("a", k, norm, inputs, text, result, single and fits_float(list(np.abs(out).reshape(-1)) + [1.0], norm))]
    return rows


# ===== Refusals =============================================================================

def refusal_rows():
    """Kinds and argument counts the built-ins refuse, with their exact messages."""
    v3 = vec_in("v", np.array([1.0, 2.0, 3.0]))
    u3 = vec_in("w", np.array([1 + 1j, 2, 3]))
    m23 = mat_in("A", np.arange(1.0, 7.0).reshape(2, 3))
    c = "c 0.5 1"
    cases = [
        ("iffttoreal(x)", "Unsupported value types: iffttoreal ( double )"),
        ("iffttoreal(c)", "Unsupported value types: iffttoreal ( complex )"),
        ("iffttoreal(v)", "TVec.IFFTToReal: Vec is not Complex"),
        ("iffttoreal(A)", "TRix.IFFT1DToReal: Rix is not Compelx"),
        ("Harmonic(c)", "Unsupported value types: harmonic ( complex )"),
        ("Lerch(c, 1, 1)", "Unsupported value types: lerch ( complex )"),
        ("GenHarmonic(A, c)", "GenHarmonic: second parameter must be real!"),
        ("Binomial(x, v)", "Binomial: The type of the parameters must be the same!"),
        ("Beta(A, v)", "Beta: The type of the parameters must be the same!"),
        ("BetaIncomplete(A, A, w)", "BetaIncomplete: The type of the parameters must be the same!"),
        ("IGamma(c, x)", "Unsupported value types: igamma ( complex )"),
        ("JGamma(x, v)", "Unsupported value types: jgamma ( vector )"),
        ("GammaFrac(v, A)", "GammaFrac: The length of the params must be the same!"),
        ("DirichletBeta(x)", "Unsupported value types: dirichletbeta ( double )"),
        ("RiemannZeta(x, 3)", "Unsupported value types: riemannzeta ( double )"),
        ("DirichletLambda(c, A)", "DirichletLambda: second parameter must be integer!"),
        ("(m1, m2, m3, m4) = ZipfStat(1.5, v)", "ZipfStat: parameter 2 must be real"),
        ("(m1, m2, m3, m4) = CauchyStat(c, 1)", "CauchyStat: parameter 1 must be real"),
        ("(m1, m2, m3, m4) = JohnsonUBStat(1, 2, 3, A)", "JohnsonUBStat: parameter 4 must be real"),
        ("(m1, m2, m3, m4) = FStat(2, w)", "FStat: parameter 2 must be real"),
        ("(m1, m2, m3, m4) = HypGeometricStat(c, 1, 1)", "HypGeometricStat: parameter 1 must be integer"),
        # Argument counts no overload takes (the moment built-ins count their four results).
        ("Beta(x)", 'No "beta" overload accepts 1 arguments!  '),
        ("Harmonic(x, 2)", 'No "harmonic" overload accepts 2 arguments!  '),
        ("RiemannZeta(c, 1, 2)", 'No "riemannzeta" overload accepts 3 arguments!  '),
        ("Lerch(0.5, 1, 2, 3)", 'No "lerch" overload accepts 4 arguments!  '),
        ("ZipfStat(1.5, 3)", 'No "zipfstat" overload accepts 2 arguments!  '),
        ("(m1, m2, m3) = ZipfStat(1.5, 3)", 'No "zipfstat" overload accepts 5 arguments!  '),
        ("iffttoreal()", "Empty brackets ()"),
    ]
    rows = [Row("e", 0, 0, [v3, u3, m23, "x 2", c], text, out_error(message), True) for text, message in cases]
    return rows


def regression_rows():
    """Points that were wrong.

    The real inverse transforms of a matrix left the room after each row's signal (and, in
    two dimensions, the two rows after the signal block) as the destination held it before:
    a variable that held other values, or the result of the text's evaluation before, showed
    through. The power sums of more than 4096 terms took an order of NaN or INF into their
    tail formula. Lerch ran for ever at huge orders, far negative shifts and orders far below 0."""
    rows = []
    spec = np.array([[1, 2 + 1j, 3], [1, 2 + 1j, 3]])
    signal = np.array([[2.0, -1.0, 0.0, 0.0, 0.0, 0.0]] * 2)
    rows.append(Row("x", 0, 0, [mat_in("A", spec)], "t = ones(2, 6) * 7; t = iffttoreal(A)", out_mat(signal), True))
    one = np.array([[4 + 0j], [5 - 1j]])
    rows.append(Row("x", 0, 0, [mat_in("A", one)], "t = ones(2, 2) * 7; t = iffttoreal(A)", out_mat(np.zeros((2, 2))),
                    True))
    rows.append(Row("x", 0, 0, [mat_in("A", np.zeros((4, 3), dtype=complex))], "t = ones(4, 6) * 7; t = ifft2dtoreal(A)",
                    out_mat(np.zeros((4, 6))), True))
    # GenHarmonic with an order at the ends of the range, for counts beyond those summed
    # term by term: NaN for +INF and -INF, and a NaN order cast to an int that ran the
    # terms for seconds. The largest count is the largest int a float holds, 2^31 - 128, so
    # that the single build reads the same count (2^31 - 1 reads as 2^31 there, beyond the
    # int range).
    for order, want in ((INF, 1.0), (-INF, INF), (NAN, NAN)):
        for count in (4000, 5000, INT_MAX - 127):
            rows.append(Row("x", 0, 0, ["x " + num(order)], "GenHarmonic(%d, x)" % count, ("d", num(want)), True))
    rows.append(Row("a", 64, 0, ["x nan"], "(m1, m2, m3, m4) = ZipfStat(x, 8124); colconcat(m1, m2, m3, m4)",
                    out_vec(np.array([NAN] * 4)), True))
    # Lerch with an order or a shift at the ends: the sums settle at their first terms (or
    # overflow there), but ran on for ever: a step of the quadrature that no longer moved,
    # a count up to a shift that a + k never passes.
    for z, order, a, want in ((0.5, INF, 1.0, 1.0), (0.5, -INF, 1.0, INF), (0.5, 1e30, 1.5, 0.0),
                              (0.5, 1e30, 0.5, INF), (1.0, 1e30, 3.0, 0.0), (0.5, 0.0, -1e30, 2.0)):
        rows.append(Row("x", 0, 0, ["x " + num(order)] if not math.isfinite(order) else [],
                        "Lerch(%s, %s, %s)" % (literal(z), "x" if not math.isfinite(order) else literal(order),
                                               literal(a)), ("d", num(want)), True))
    rows.append(Row("x", 0, 0, [], "Lerch(0.5, 1e308, 1)", ("d", "1.0"), False))
    rows.append(Row("x", 0, 0, [], "Lerch(0.5, 0, (-1e308))", ("d", "2.0"), False))
    # Orders far below 0: the values lie beyond the range, with the sign of the alternating
    # sums from the poles of their integrand.
    for z, order, a in ((0.5, -1e308, 1.0), (-0.5, -1e6, 1.5), (-0.5, -1e6, 0.25)):
        want = special.real(special.lerch_oracle(z, order, a)[0])
        rows.append(Row("x", 0, 0, [], "Lerch(%s, (%s), %s)" % (literal(z), num(order), literal(a)),
                        ("d", num(want)), False))
    return rows


class Unsettled(Exception):
    pass


def out_of_time(*_):
    raise Unsettled()


def settled(maker):
    """A maker whose draw is drawn again where an oracle does not settle (a pole, a series
    that does not converge, or half a minute without a value: the larger sweeps meet a few
    such points; the committed table none)."""
    def make(rng, single, long_ok=False):
        previous = signal.signal(signal.SIGALRM, out_of_time)
        signal.alarm(30)
        try:
            return maker(rng, single, long_ok)
        except (ValueError, ZeroDivisionError, OverflowError, mp.libmp.NoConvergence, Unsettled):
            raise Skip()
        finally:
            signal.alarm(0)
            signal.signal(signal.SIGALRM, previous)
    return make


MAKERS = [(settled(special_scalar_case), 6), (settled(special_array_case), 5),
          (settled(incomplete_gamma_mixed_case), 1), (settled(incomplete_gamma_complex_case), 2),
          (settled(zeta_case), 5), (settled(stat_case), 8), (settled(iffttoreal_case), 2)]


def table_rows(rng, count, table):
    return draw_rows(rng, count, not table, MAKERS) + refusal_rows() + regression_rows()


def main():
    sweep_main(SCRIPT, "special_builtins_sweep.txt", 400, table_rows)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reference table for the special functions and distributions over their whole range:
tails, tiny and huge probabilities, shapes from 1e-3 to 1e8 and more.

Writes tests/data/numeric/distributions/distributions_extremes.txt: one case per line,
    <Function> <arguments...> <expected>
all in double precision (the test calls the double forms, which both builds share).
Oracle: mpmath at 36 digits. The regularised incomplete gamma and beta functions are
summed as hypergeometric series (P(a, x) = x^a e^-x/Gamma(a+1) 1F1(1; a+1; x),
I_x(a, b) = x^a (1-x)^b/(a B(a, b)) 2F1(a+b, 1; a+1; x)), the other tail as 1 minus
it at 36 digits; quantiles are the roots of those, found by mpmath.findroot from
scipy's value. Run with /usr/bin/python3 from the repository root.
"""
import os
import sys
import mpmath as mp
from scipy import special, stats

mp.mp.dps = 36
rows = []


def emit(name, args, value):
    rows.append(" ".join([name] + [repr(float(a)) if not isinstance(a, int) else str(a) for a in args] +
                         [repr(float(value))]))


def gamma_p(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    return mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * mp.hyp1f1(1, a + 1, x, maxterms=10 ** 7)


def beta_i(a, b, x):
    """I_x(a, b), summed on the side where the series converges well."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    if x > (a + 1) / (a + b + 2):
        return 1 - beta_i(b, a, 1 - x)
    return mp.exp(a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - mp.log(mp.beta(a, b))) * \
        mp.hyp2f1(a + b, 1, a + 1, x, maxterms=10 ** 7)


def solve(tail, density, target, x0, top=None):
    """The x with tail(x) = target, by Newton steps on ln tail against ln x from x0;
    density is d tail/dx (negative for an upper tail)."""
    u, target = mp.log(mp.mpf(x0)), mp.mpf(target)
    for _ in range(200):
        x = mp.exp(u)
        t = tail(x)
        if t == 0:  # beyond the 50 digits: step towards the mass
            u += 1 if density(x) > 0 else -1
            continue
        if not (mp.im(t) == 0 and t > 0):
            raise RuntimeError("tail %r at %r (start %r, target %r)" % (t, x, x0, target))
        step = (mp.log(t) - mp.log(target)) * t / (x * density(x))
        step = max(-5, min(5, step))  # a far start approaches in bounded strides
        u -= step
        if top is not None and u > mp.log(top):
            u = (mp.log(x) + mp.log(top)) / 2  # stay inside the support
        if abs(step) < mp.mpf(10) ** -22:
            x = mp.exp(u)
            if abs(tail(x) / target - 1) > mp.mpf(10) ** -18:
                raise RuntimeError("settled off the root from %r" % x0)
            return x
    raise RuntimeError("no convergence from %r" % x0)


def gamma_quantile(p, a):
    p, a = mp.mpf(p), mp.mpf(a)
    dens = lambda x: mp.exp((a - 1) * mp.log(x) - x - mp.loggamma(a))
    if p < 0.5:
        x0 = special.gammaincinv(float(a), float(p))
        if not (x0 > 1e-300):  # the quantile underflows: no row
            return mp.mpf(0)
        return solve(lambda x: gamma_p(a, x), dens, p, x0)
    return solve(lambda x: 1 - gamma_p(a, x), lambda x: -dens(x), 1 - p, special.gammainccinv(float(a), float(1 - p)))


def beta_quantile(p, a, b):
    """x with I_x(a, b) = p, and 1 - x, each from the side of the nearer end."""
    p, a, b = mp.mpf(p), mp.mpf(a), mp.mpf(b)
    x0 = special.betaincinv(float(a), float(b), float(p))
    flipped = not (0 < x0 <= 0.5)
    if not flipped:
        sa, sb, g = a, b, p
    else:
        sa, sb, g = b, a, 1 - p
        x0 = special.betaincinv(float(b), float(a), float(1 - p))
    if not (x0 > 1e-300):  # the quantile underflows on its side: no row
        return (mp.mpf(1), mp.mpf(0)) if flipped else (mp.mpf(0), mp.mpf(1))
    x0 = min(x0, 0.5)
    dens = lambda v: mp.exp((sa - 1) * mp.log(v) + (sb - 1) * mp.log1p(-v) - lbeta(sa, sb))
    if g < 0.5:
        v = solve(lambda v: beta_i(sa, sb, v), dens, g, x0, top=1)
    else:
        v = solve(lambda v: 1 - beta_i(sa, sb, v), lambda v: -dens(v), 1 - g, x0, top=1)
    return (1 - v, v) if flipped else (v, 1 - v)


def lbeta(a, b):
    return mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)


TINY = 1e-300  # rows whose quantile underflows below this are left out

# Incomplete gamma functions: large a near x (the uniform expansion), tails, small a.
for a, x in [(25188896394.720516, 25188896394.720512), (1e8, 1e8 - 1e4), (5e4, 4.9e4),
             (287713.625, 288444.3862532393), (30, 25), (30, 80), (250, 200), (1e-3, 0.5), (1e-3, 30), (0.5, 1e-8),
             (3, 700), (1e3, 1.2e3), (1e3, 1.35e3)]:
    p = gamma_p(a, x)
    q = 1 - p if x < a or a > 1e7 else mp.gammainc(a, x, mp.inf, regularized=True)
    emit("IGamma", [a, x], p)
    emit("JGamma", [a, x], q)

# Binomial coefficients up to the edge of the double range.
for n, k in [(1028, 514), (1000, 500), (60, 30), (1029, 3), (5000, 101)]:
    emit("Binomial", [n, k], mp.binomial(n, k))

# Normal distribution function and its inverse in both tails.
for x in [-38.5, -38.4, -38, -37.5, -37, -33.3, -30, -26.1, -20, -12, -7.7, -5, -2.5, -1.3, -1e-10, 0.3, 1.7, 5, 8.2, 37]:
    emit("NormalCDF", [x], mp.ncdf(x))
for p in [1e-310, 1e-300, 1e-100, 1e-20, 0.02425, 0.3, 0.5 + 1e-10, 0.975, 1 - 1e-12]:
    # x = -v with Phi(-v) = min(p, 1 - p), v > 0 found on ln v; the upper half by symmetry.
    g = min(mp.mpf(p), 1 - mp.mpf(p))
    v = solve(lambda v: mp.ncdf(-v), lambda v: -mp.npdf(v), g, -float(stats.norm.ppf(float(g))) if g > 1e-300 else 37.5)
    emit("NormalCDFInv", [p], -v if p < 0.5 else v)

# Gamma quantiles (scale 1 and 2: the chi-square and Erlang forms go through it).
for a in [1e-3, 0.02, 0.5, 3, 150]:
    for p in [1e-100, 1e-12, 1e-3, 0.3, 0.9133758544921875, 1 - 1e-6, 1 - 1e-12]:
        x = gamma_quantile(p, a)
        if x > TINY:
            emit("GammaCDFInv", [p, a, 1.0], x)
emit("GammaCDFInv", [0.02, 500000.0, 2.0], 2 * gamma_quantile(0.02, 500000))
emit("GammaCDFInv", [0.9133758544921875, 287713.625, 1.0], gamma_quantile(0.9133758544921875, 287713.625))
sys.stderr.write("gamma quantiles done\n")

# Beta quantiles: tiny and huge shapes, both ends.
for a, b in [(0.01, 0.02), (0.5, 0.5), (1e-3, 1e-3), (2, 3), (1e3, 0.5)]:
    for p in [1e-12, 0.1, 0.9, 1 - 1e-12]:
        try:
            x, y = beta_quantile(p, a, b)
        except RuntimeError:  # scipy's start lies off a root that underflows: no row
            continue
        if x > TINY and y > TINY:
            emit("BetaCDFInv", [p, a, b], x)
sys.stderr.write("beta quantiles done\n")

# Student and F quantiles, which need the complement 1 - x of a beta quantile.
for nu in [2, 7, 1000]:
    for p in [1e-12, 0.25, 0.4999, 1 - 1e-10]:
        g = 2 * min(p, 1 - p)
        x, y = beta_quantile(g, nu / 2, 0.5)
        t = mp.sqrt(nu * y / x)
        emit("StudentCDFInv", [p, nu], -t if p < 0.5 else t)
x, y = beta_quantile(0.5, 50000000, 0.5)
emit("StudentCDFInv", [0.25, 100000000], -mp.sqrt(100000000 * y / x))
sys.stderr.write("student quantiles done\n")
for n1, n2 in [(1, 100000), (845, 126), (3, 7), (1, 1)]:
    for p in [1e-10, 0.02, 0.98]:
        w, wc = beta_quantile(1 - mp.mpf(p), n2 / 2, n1 / 2)
        emit("FCDFInv", [p, n1, n2], n2 * wc / (n1 * w))


# Densities with large parameters, where the separate powers overflow or cancel.
for x, n1, n2 in [(0.9, 845, 126), (0.5, 100000, 3), (1.02, 100000, 100000), (3.5, 7, 2000000), (1e-5, 1, 5)]:
    x, a, b = mp.mpf(x), mp.mpf(n1) / 2, mp.mpf(n2) / 2
    r = mp.mpf(n1) / n2
    emit("FPDF", [float(x), n1, n2], mp.exp(a * mp.log(r) + (a - 1) * mp.log(x) - (a + b) * mp.log1p(r * x) - lbeta(a, b)))
for x, a, b in [(1000500.0, 1e6, 1.0), (2.5e-7, 1e-3, 4.0), (600.0, 300.5, 0.5)]:
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    emit("GammaPDF", [x, a, b], mp.exp((a - 1) * mp.log(x) - x / b - mp.loggamma(a) - a * mp.log(b)))
for x, a, b in [(0.3334, 1e6, 2e6), (0.999999, 0.5, 3e5), (1e-200, 0.01, 2)]:
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    emit("BetaPDF", [x, a, b], mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log1p(-x) - lbeta(a, b)))
for x, nu in [(0.3, 100000000), (-2.5, 3000000), (40.0, 5), (0.5, 2147483647)]:
    x, nu = mp.mpf(x), mp.mpf(nu)
    emit("StudentPDF", [x, int(nu)], mp.exp(mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2) - mp.log(nu * mp.pi) / 2 -
                                            mp.log1p(x * x / nu) * (nu + 1) / 2))
for x, k, lam in [(400.0, 500, 1.25), (1e-3, 200, 3.0)]:
    x, lam = mp.mpf(x), mp.mpf(lam)
    emit("ErlangPDF", [x, k, lam], mp.exp(mp.log(lam) + (k - 1) * mp.log(lam * x) - lam * x - mp.loggamma(k)))
for x, nu in [(0.0005, 2000), (3.0, 400)]:
    x, h = mp.mpf(x), mp.mpf(nu) / 2
    emit("InverseChiSquarePDF", [x, nu], mp.exp(-h * mp.log(2) - (h + 1) * mp.log(x) - 1 / (2 * x) - mp.loggamma(h)))
# Distribution functions with one huge shape and a moderate one, near the mean: the beta
# continued fraction in double cancelled to eps times the huge shape (1e-9 relative).
for x, a, b in [(1.4611937064507155e-07, 13.41023753995442, 98987817.61208083),
                (0.999999923520706, 74832319.47749056, 3.8800355809485376),
                (5.7716860790589386e-08, 0.14248537241893813, 25134810.03216261)]:
    emit("BetaCDF", [x, a, b], beta_i(a, b, x))
for k, n, p in [(16, 86498953, 3.1887536972649385e-07), (4, 88193283, 2.539682040874573e-07),
                (0, 98814262, 1.112113319407282e-08), (0, 48676419, 2.8531143675193505e-07)]:
    # P(X <= k) = I_(1-p)(n - k, k + 1); at k = 0 the power of the rounded 1 - p lost n*eps.
    emit("BinomCDF", [k, n, p], (1 - mp.mpf(p)) ** n if k == 0 else beta_i(n - k, k + 1, 1 - mp.mpf(p)))
# Student's t: one degree of freedom far out in the lower tail (atan(x)/pi + 1/2 kept only
# the absolute digits), and a huge Nu near the centre (the fraction above).
for x, nu in [(-203483581305.0169, 1), (-3749039947.2424345, 1), (-1.8190880091178705, 27767494)]:
    x, nu = mp.mpf(x), mp.mpf(nu)
    emit("StudentCDF", [x, int(nu)], beta_i(nu / 2, mp.mpf(1) / 2, nu / (nu + x * x)) / 2)
for p in [1.5643025552349205e-12, 1 - 5.087597010344781e-12]:
    emit("StudentCDFInv", [p, 1], mp.tan((mp.mpf(p) - mp.mpf(1) / 2) * mp.pi))
# Log-normal with mu cancelling most of ln x and a small sigma: the rounding of ln x
# (eps*|ln x|) divided by sigma cost 3e-11.
for x, mu, s in [(1.0153849304061565e+29, 66.78165665066128, 0.0013256730183127203),
                 (6.783888787627615e-38, -85.5796733643494, 0.0010317419482735897),
                 (3.010774822142312e+40, 93.21317619526312, 0.0014668126565145884)]:
    z = (mp.log(mp.mpf(x)) - mu) / s
    emit("LogNormalPDF", [x, mu, s], mp.npdf(z) / (s * mp.mpf(x)))
    emit("LogNormalCDF", [x, mu, s], mp.ncdf(z))
emit("WeibullPDF", [1e110, 1.0, 3.0], 0.0)
emit("WeibullPDF", [0.7, 2.0, 3.0], 2 * 3 * mp.mpf(0.7) ** 2 * mp.exp(-2 * mp.mpf(0.7) ** 3))
# Logarithmic with p near 1: the terms p^i/i fall so slowly that the sums and the walk of
# the quantile ran for minutes and hours. The sum to x is 1 minus the tail
# p^(x+1) Phi(p, 1, x+1)/(-ln(1 - p)) (Lerch's Phi); the quantile is the first count whose
# sum reaches y - eps (points where a neighbouring count's sum is within 1e-12 of it are
# left out: there the last digits of the sum decide).


def logarithmic_cdf(x, p):
    p = mp.mpf(p)
    return 1 - p ** (x + 1) * mp.lerchphi(p, 1, x + 1) / (-mp.log1p(-p))


def logarithmic_quantile(y, p):
    target = mp.mpf(y) - mp.mpf(2) ** -52
    lo, hi = 0, 1
    while logarithmic_cdf(hi, p) < target:
        lo, hi = hi, 2 * hi
    while hi - lo > 1:
        mid = (lo + hi) // 2
        lo, hi = (lo, mid) if logarithmic_cdf(mid, p) >= target else (mid, hi)
    margin = min(abs(logarithmic_cdf(hi, p) - target), abs(logarithmic_cdf(hi - 1, p) - target))
    return hi if margin > 1e-12 else None


for x, p in [(65535, 1 - 1e-4), (65536, 1 - 1e-6), (65537, 1 - 1e-6), (100000, 1 - 1e-10),
             (3000000, 1 - 1e-7), (2000000000, 1 - 1e-10), (2147483647, 1 - 1e-12), (2147483647, 1 - 1e-9),
             (123456789, 0.99999999)]:
    emit("LogarithmicCDF", [x, p], logarithmic_cdf(x, p))
for y, p in [(0.5, 1 - 1e-9), (0.9, 1 - 1e-7), (0.999999, 0.99999999), (0.25, 1 - 1e-12), (0.99, 1 - 1e-6),
             (0.999, 1 - 1e-5)]:
    k = logarithmic_quantile(y, p)
    if k is not None:
        emit("LogarithmicCDFInv", [y, p], k)

path = os.path.join("tests", "data", "numeric", "distributions", "distributions_extremes.txt")
with open(path, "w") as f:
    f.write("# Made by tools/numeric/distributions/distributions_extremes_reference.py; do not edit.\n")
    f.write("\n".join(rows) + "\n")
print("wrote", len(rows), "rows to", path)

#!/usr/bin/python3
"""Coefficients of the standard normal distribution function Phi
(numeric/distributions/detail/normal_cdf_coefficients.h).

Near the centre, |z| < 0.7:   Phi(z) = 1/2 + z*S(z^2), S a polynomial of degree 8.
Elsewhere, with w = |z|:      Phi(-w) = exp(-w^2/2) * A/(w + K(w)),  A = 1/sqrt(2 pi)
rounded to double, K = P/Q a rational function of type (10, 11) in w on [0.7, 40]. K is
the tail of the continued fraction 1/R(w) = w + K(w) of the Mills ratio R, a small part of
the denominator from w = 1 on, so its rounding errors hardly reach Phi; it is fitted
against A as rounded, so A's own rounding is absorbed. All coefficients of P and Q are
positive.

Both are fitted for relative error at 40 digits: S by least squares on Chebyshev nodes,
K by linearised least squares iterated on the denominator with Lawson's weights towards
the minimax fit. The script prints the largest relative error of each fit (with the
coefficients rounded to double) and the header. Run with /usr/bin/python3 from the
repository root:

    /usr/bin/python3 tools/numeric/normal_cdf_coefficients.py > numeric/distributions/detail/normal_cdf_coefficients.h
"""
import sys
import mpmath as mp

mp.mp.dps = 40
A = float(1 / mp.sqrt(2 * mp.pi))


def mills_scaled(w):
    """exp(w^2/2) * Phi(-w)."""
    w = mp.mpf(w)
    return mp.erfc(w / mp.sqrt(2)) * mp.exp(w * w / 2) / 2


def horner(c, x):
    r = mp.mpf(0)
    for v in reversed(c):
        r = r * x + v
    return r


def fit_polynomial(f, lo, hi, degree):
    n = 4 * (degree + 1)
    xs = [lo + (hi - lo) * (1 + mp.cos(mp.pi * (k + mp.mpf(1) / 2) / n)) / 2 for k in range(n)]
    a, b = mp.matrix(n, degree + 1), mp.matrix(n, 1)
    for i, x in enumerate(xs):
        fx = f(x)
        for j in range(degree + 1):
            a[i, j] = x ** j / fx
        b[i] = 1
    c, _ = mp.qr_solve(a, b)
    return [float(c[j]) for j in range(degree + 1)]


def fit_rational(f, lo, hi, m, n, rounds=12, lawson=30):
    count = 6 * (m + n + 2)
    samples = [lo + (hi - lo) * (1 + mp.cos(mp.pi * (k + mp.mpf(1) / 2) / count)) / 2 for k in range(count)]
    samples = [(x, f(x)) for x in samples]
    q = [mp.mpf(1)] + [mp.mpf(0)] * n
    weights = [mp.mpf(1)] * count
    best = None
    for step in range(rounds + lawson):
        a, b = mp.matrix(count, m + 1 + n), mp.matrix(count, 1)
        for i, (x, fx) in enumerate(samples):
            s = mp.sqrt(weights[i]) / (horner(q, x) * fx)
            for j in range(m + 1):
                a[i, j] = x ** j * s
            for j in range(n):
                a[i, m + 1 + j] = -fx * x ** (j + 1) * s
            b[i] = fx * s
        sol, _ = mp.qr_solve(a, b)
        p = [sol[j] for j in range(m + 1)]
        q = [mp.mpf(1)] + [sol[m + 1 + j] for j in range(n)]
        errors = [abs(horner(p, x) / horner(q, x) / fx - 1) for x, fx in samples]
        if best is None or max(errors) < best[0]:
            best = (max(errors), p, q)
        if step >= rounds:
            weights = [w * e for w, e in zip(weights, errors)]
            total = sum(weights)
            weights = [w / total * count for w in weights]
    return [float(v) for v in best[1]], [float(v) for v in best[2]]


def worst(f, approx, lo, hi, points=2000):
    return max(abs(approx(x) / f(x) - 1) for x in (lo + (hi - lo) * mp.mpf(k) / points for k in range(points + 1)))


def centre(y):
    y = mp.mpf(y)
    if y == 0:
        return 1 / mp.sqrt(2 * mp.pi)
    w = mp.sqrt(y)
    return (mp.ncdf(w) - mp.mpf(1) / 2) / w


def tail(w):
    w = mp.mpf(w)
    return mp.mpf(A) / mills_scaled(w) - w


s = fit_polynomial(centre, mp.mpf(0), mp.mpf("0.49"), 8)
p, q = fit_rational(tail, mp.mpf("0.7"), mp.mpf(40), 10, 11)
print("S: %.3g" % worst(centre, lambda y: horner(s, y), mp.mpf(0), mp.mpf("0.49")), file=sys.stderr)
print("K: %.3g" % worst(tail, lambda w: horner(p, w) / horner(q, w), mp.mpf("0.7"), mp.mpf(40)), file=sys.stderr)


def row(name, c):
    body = ",\n".join("    %r" % v for v in c)
    return "inline constexpr double %s[%d] = {\n%s};\n" % (name, len(c), body)


print("// Made by tools/numeric/normal_cdf_coefficients.py; the forms are described there.")
print("#pragma once\n")
print("namespace distributions::detail {\n")
print("// 1/sqrt(2 pi) rounded to double, as the tail fit assumes.")
print("inline constexpr double NormalTailScale = %r;\n" % A)
print("// Phi(z) = 1/2 + z*S(z^2) for |z| < 0.7, S's coefficients from the constant up.")
print(row("NormalCentre", s))
print("// Phi(-w) = exp(-w^2/2)*NormalTailScale/(w + P(w)/Q(w)) for 0.7 <= w <= 40.")
print(row("NormalTailP", p))
print(row("NormalTailQ", q))
print("}  // namespace distributions::detail")

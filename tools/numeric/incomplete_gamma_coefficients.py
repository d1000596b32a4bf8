#!/usr/bin/python3
"""Coefficients of the uniform asymptotic expansion of the incomplete gamma functions
for large a (numeric/math/detail/incomplete_gamma_coefficients.h).

With lambda = x/a, eta = sign(lambda - 1)*sqrt(2*(lambda - 1 - ln lambda)):

    Q(a, x) = erfc(eta*sqrt(a/2))/2 + R,   P(a, x) = erfc(-eta*sqrt(a/2))/2 - R,
    R ~ exp(-a*eta^2/2)/sqrt(2*pi*a) * sum_k C_k(eta) a^-k,   C_k(eta) = sum_n d[k][n] eta^n.

C_0 = 1/(lambda - 1) - 1/eta; C_k = C'_(k-1)/eta + (-1)^k g_k/(lambda - 1), where g_k are
the coefficients of Stirling's series Gamma(a)/(sqrt(2*pi/a)*(a/e)^a) = sum_k g_k a^-k.
The power series are formed at 100 digits with mpmath: lambda - 1 as a series in eta by
reverting eta(lambda), then the recurrence on the coefficients. The script checks the
expansion against mpmath.gammainc at points of the range where the library uses it and
prints the header. Run with /usr/bin/python3 from the repository root:

    /usr/bin/python3 tools/numeric/incomplete_gamma_coefficients.py > numeric/math/detail/incomplete_gamma_coefficients.h
"""
import sys
import mpmath as mp

mp.mp.dps = 100
K, N = 25, 25
M = N + 2 * K + 2  # terms the recurrence consumes


def mul(a, b):
    r = [mp.mpf(0)] * M
    for i, ai in enumerate(a[:M]):
        if ai == 0:
            continue
        for j, bj in enumerate(b[:M - i]):
            r[i + j] += ai * bj
    return r


def inverse(a):  # 1/a for a[0] != 0
    r = [mp.mpf(0)] * M
    r[0] = 1 / a[0]
    for n in range(1, M):
        r[n] = -sum(a[k] * r[n - k] for k in range(1, n + 1) if k < len(a)) / a[0]
    return r


def sqrt_series(a):  # a[0] = 1
    r = [mp.mpf(0)] * M
    r[0] = mp.mpf(1)
    for n in range(1, M):
        r[n] = (a[n] - sum(r[k] * r[n - k] for k in range(1, n))) / 2
    return r


def compose(a, b):  # a(b(eta)), b[0] = 0
    r = [mp.mpf(0)] * M
    power = [mp.mpf(1)] + [mp.mpf(0)] * (M - 1)
    for coefficient in a[:M]:
        r = [ri + coefficient * pi for ri, pi in zip(r, power)]
        power = mul(power, b)
    return r


# eta = mu*h(mu), h = sqrt(2*(mu - ln(1 + mu))/mu^2) = sqrt(sum_k 2*(-1)^k mu^(k-2)/k).
h = sqrt_series([mp.mpf(2) * (-1) ** (k + 2) / (k + 2) for k in range(M)])
# Revert: mu = eta/h(mu), iterated on truncated series.
mu = [mp.mpf(0), mp.mpf(1)] + [mp.mpf(0)] * (M - 2)
for _ in range(M + 2):
    mu = [mp.mpf(0)] + inverse(compose(h, mu))[:M - 1]
# C_0 = 1/mu - 1/eta = (R - 1)/eta with R = eta/mu.
R = inverse(mu[1:] + [mp.mpf(0)])
d = [[R[n + 1] for n in range(M - 1)]]

# Stirling coefficients g_k: exp of sum_m B_2m/(2m(2m-1)) a^-(2m-1).
log_series = [mp.mpf(0)] * M
for m in range(1, M // 2 + 1):
    if 2 * m - 1 < M:
        log_series[2 * m - 1] = mp.bernoulli(2 * m) / (2 * m * (2 * m - 1))
g = [mp.mpf(0)] * M
g[0] = mp.mpf(1)
term = [mp.mpf(1)] + [mp.mpf(0)] * (M - 1)
for j in range(1, M):
    term = [t / j for t in mul(term, log_series)]
    g = [gi + ti for gi, ti in zip(g, term)]

for k in range(1, K):
    prev = d[-1]
    # The 1/eta terms of the two parts cancel.
    assert abs(prev[1] + (-1) ** k * g[k]) < mp.mpf(10) ** -60 * max(1, abs(g[k])), k
    d.append([(n + 2) * prev[n + 2] + (-1) ** k * g[k] * d[0][n] for n in range(len(prev) - 2)])


def expansion(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    lam = x / a
    eta = mp.sign(lam - 1) * mp.sqrt(2 * (lam - 1 - mp.log(lam)))
    total = mp.mpf(0)
    for k in range(K):
        total += sum(d[k][n] * eta ** n for n in range(N)) / a ** k
    r = mp.exp(-a * eta ** 2 / 2) / mp.sqrt(2 * mp.pi * a) * total
    return mp.erfc(eta * mp.sqrt(a / 2)) / 2 + r, mp.erfc(-eta * mp.sqrt(a / 2)) / 2 - r


worst = 0
for a in [20.5, 35, 100, 1e3, 1e5]:
    for rel in [-0.3, -0.2, -0.05, -1e-3, 0, 1e-3, 0.05, 0.2, 0.3]:
        x = a * (1 + rel)
        q, p = expansion(a, x)
        # Only the smaller tail is checked: the other is 1 minus it.
        if x < a:
            err = abs(p / mp.gammainc(a, 0, x, regularized=True) - 1)
        else:
            err = abs(q / mp.gammainc(a, x, mp.inf, regularized=True) - 1)
        worst = max(worst, err)
sys.stderr.write("largest relative error of the expansion over the test points: %s\n" % mp.nstr(worst, 3))

print("// Coefficients d[k][n] of the uniform asymptotic expansion of the incomplete gamma")
print("// functions for large a: C_k(eta) = sum_n d[k][n]*eta^n. Made by")
print("// tools/numeric/incomplete_gamma_coefficients.py; do not edit.")
print("#pragma once")
print()
print("namespace special::detail {")
print()
print("inline constexpr int TemmeTermsA = %d;" % K)
print("inline constexpr int TemmeTermsEta = %d;" % N)
print("inline constexpr double TemmeCoefficients[TemmeTermsA][TemmeTermsEta] = {")
for k in range(K):
    print("    {" + ", ".join(mp.nstr(d[k][n], 17, min_fixed=1, max_fixed=0) for n in range(N)) + "},")
print("};")
print()
print("}  // namespace special::detail")

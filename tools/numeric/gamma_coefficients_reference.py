#!/usr/bin/python3
"""Fits the approximations inside Gamma and LnGamma (numeric/math/scalar_math.cpp).

Run with /usr/bin/python3 (needs mpmath). Prints the coefficient tables as C++
initialisers, lowest power first, together with the largest relative error of
each fit measured on a dense grid at 50 digits.

  R(u)   ~ Gamma(2 + u)            on [0, 1]:  numerator degree 7, denominator degree 8,
                                               both with constant term 1
  Q-(x)  ~ 1 / Gamma(1 + x)        on [-1/32, 0]  (constant 1, linear term Euler's constant)
  Q+(x)  ~ 1 / Gamma(1 + x)        on [0, 1/32]
  s(w)   ~ Stirling correction of Gamma(X), w = 1/X, X in [13, 1024], constant term 1/12
  N/D(u) ~ ln Gamma(2 + u)         on [0, 1]:  both degree 7, N(0) = 0, D(0) = 1
"""
import mpmath as mp

mp.mp.dps = 60


def cheb_nodes(a, b, n):
    return [mp.mpf(a) + (mp.mpf(b) - a) * (1 - mp.cos(mp.pi * (k + mp.mpf(0.5)) / n)) / 2 for k in range(n)]


def poly(c, x):
    r = mp.mpf(0)
    for v in reversed(c):
        r = r * x + v
    return r


def lstsq(rows, rhs):
    A = mp.matrix(rows)
    b = mp.matrix(rhs)
    return mp.lu_solve(A.T * A, A.T * b)


def fit_rational(f, a, b, num_deg, den_deg, num_c0, scale_num_by_u=False, iters=6, n=160):
    """N(u)/D(u) ~ f(u), relative, D(0) = 1. N has constant num_c0 (or is u * N1 when
    scale_num_by_u, with N1 of degree num_deg - 1 and free constant term)."""
    xs = cheb_nodes(a, b, n)
    fs = [f(x) for x in xs]
    dprev = [mp.mpf(1)] * n
    for _ in range(iters):
        rows, rhs = [], []
        for x, fx, dp in zip(xs, fs, dprev):
            w = 1 / (abs(fx) * dp) if fx != 0 else 1 / dp
            if scale_num_by_u:
                # u * N1(u) - f * (D(u) - 1) = f
                row = [w * x ** (k + 1) for k in range(num_deg)]
                target = fx
            else:
                row = [w * x ** k for k in range(1, num_deg + 1)]
                target = fx - num_c0
            row += [-w * fx * x ** k for k in range(1, den_deg + 1)]
            rows.append(row)
            rhs.append(w * target)
        sol = lstsq(rows, rhs)
        if scale_num_by_u:
            num = [mp.mpf(0)] + [sol[k] for k in range(num_deg)]
        else:
            num = [mp.mpf(num_c0)] + [sol[k] for k in range(num_deg)]
        den = [mp.mpf(1)] + [sol[num_deg + k] for k in range(den_deg)]
        dprev = [poly(den, x) for x in xs]
    return num, den


def fit_poly(f, a, b, fixed, deg, n=120, relative=True):
    """Polynomial of degree deg whose first len(fixed) coefficients are given."""
    xs = cheb_nodes(a, b, n)
    rows, rhs = [], []
    for x in xs:
        fx = f(x)
        w = 1 / abs(fx) if relative else 1
        rows.append([w * x ** k for k in range(len(fixed), deg + 1)])
        rhs.append(w * (fx - poly(fixed, x)))
    sol = lstsq(rows, rhs)
    return list(map(mp.mpf, fixed)) + [sol[k] for k in range(deg + 1 - len(fixed))]


def max_rel_err(approx, exact, a, b, n=2000):
    worst = mp.mpf(0)
    for k in range(n + 1):
        x = mp.mpf(a) + (mp.mpf(b) - a) * k / n
        e = exact(x)
        if e == 0:
            continue
        worst = max(worst, abs(approx(x) / e - 1))
    return worst


def emit(name, coeffs):
    body = ",\n    ".join(mp.nstr(c, 21, min_fixed=0, max_fixed=0) + "L" for c in coeffs)
    print(f"// {name}\n{{\n    {body}}}")


def main():
    gamma2 = lambda u: mp.gamma(2 + u)
    rn, rd = fit_rational(gamma2, 0, 1, 7, 8, 1)
    err = max_rel_err(lambda u: poly(rn, u) / poly(rd, u), gamma2, 0, 1)
    print(f"// R: max rel err {mp.nstr(err, 3)}; min D on [0,1] "
          f"{mp.nstr(min(poly(rd, mp.mpf(k) / 200) for k in range(201)), 5)}")
    emit("R numerator", rn)
    emit("R denominator", rd)

    rgam = lambda x: 1 / mp.gamma(1 + x)
    for label, a, b in (("Q negative", -mp.mpf(1) / 32, 0), ("Q positive", 0, mp.mpf(1) / 32)):
        q = fit_poly(rgam, a, b, [1, mp.euler], 10)
        print(f"// {label}: max rel err {mp.nstr(max_rel_err(lambda x: poly(q, x), rgam, a, b), 3)}")
        emit(label, q)

    def stirling_s(w):
        x = 1 / w
        s = mp.gamma(x) / (mp.exp((x - mp.mpf(0.5)) * mp.log(x) - x) * mp.sqrt(2 * mp.pi))
        return (s - 1) / w

    s = fit_poly(stirling_s, mp.mpf(1) / 1024, mp.mpf(1) / 13, [mp.mpf(1) / 12], 9)
    err = max_rel_err(lambda w: 1 + w * poly(s, w), lambda w: 1 + w * stirling_s(w), mp.mpf(1) / 1024, mp.mpf(1) / 13)
    print(f"// s: max rel err of 1 + w s(w) {mp.nstr(err, 3)}")
    emit("Stirling s, X <= 1024", s)

    lgam2 = lambda u: mp.loggamma(2 + u)
    ln, ld = fit_rational(lgam2, 0, 1, 7, 7, 0, scale_num_by_u=True)
    err = max_rel_err(lambda u: poly(ln, u) / poly(ld, u), lgam2, mp.mpf(1) / 2000, 1)
    print(f"// N/D: max rel err {mp.nstr(err, 3)}; min D on [0,1] "
          f"{mp.nstr(min(poly(ld, mp.mpf(k) / 200) for k in range(201)), 5)}")
    emit("lnGamma numerator", ln)
    emit("lnGamma denominator", ld)


if __name__ == "__main__":
    main()

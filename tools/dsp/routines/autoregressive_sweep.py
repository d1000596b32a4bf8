#!/usr/bin/python3
"""Random sweep of the AR estimators: Levinson, Burg, covariance, modified covariance.
Rows: kind complex order vec(X) vec(A) Err tol_double tol_single. X holds the data (for
levinson the autocorrelation R). Expected values from numpy/scipy transcriptions:
Levinson by scipy.linalg.solve_toeplitz, Burg by its direct recursion, the covariance
method by numpy least squares, the modified covariance by its forward-backward normal
equations. Each row's tolerances come from a perturbation run: the input disturbed by a
few units of roundoff of each precision, times a safety factor. Data: white noise, AR(2)
and AR(4) processes, noisy sines; 1 .. 1000 samples; scales 1e-150 .. 1e150."""
import os
import sys

import numpy as np
import scipy.linalg

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from autoregressive_reference import burg as reference_burg  # noqa: E402
from reference_rows import header, num, vec  # noqa: E402

rng = np.random.default_rng(int(sys.argv[1]) if len(sys.argv) > 1 else 7101)
OUT = sys.argv[2] if len(sys.argv) > 2 else "tests/data/dsp/routines/autoregressive_sweep.txt"
COUNT = int(sys.argv[3]) if len(sys.argv) > 3 else 160


def levinson(r):
    q = len(r) - 1
    c = r[:q]
    row = np.conj(r[:q])
    a = scipy.linalg.solve_toeplitz((c, row), -r[1:q + 1])
    return np.concatenate([[1], a]), np.nan


def burg(x, order):
    a, _, e = reference_burg(x, order)
    return a, e


def cov(x, p):
    n = len(x)
    d = x[p:]
    if p == 0:
        return np.array([1.0]), float(np.real(np.vdot(d, d))) / n
    m = np.array([[x[p + r - c - 1] for c in range(p)] for r in range(n - p)])
    sol = np.linalg.lstsq(m, d, rcond=None)[0]
    res = d - m @ sol
    return np.concatenate([[1], -sol]), float(np.real(np.vdot(res, res))) / (n - p)


def mcov(x, p):
    n = len(x)
    d = np.array([[x[p + r - c] for c in range(p + 1)] for r in range(n - p)])
    g = np.conj(d.T) @ d
    err = np.real(g[0, 0] + g[p, p])
    a = np.zeros(0)
    if p > 0:
        R = np.array([[g[i, j] + g[p - i, p - j] for j in range(1, p + 1)] for i in range(1, p + 1)])
        rhs = np.array([-(g[i, 0] + g[p - i, p]) for i in range(1, p + 1)])
        a = np.linalg.solve(R, rhs)
        for k in range(1, p + 1):
            err += np.real(a[k - 1] * (g[0, k] + g[p, p - k]))
    return np.concatenate([[1], a]), err / (2 * (n - p))


def run(kind, x, p):
    if kind == "levinson":
        return levinson(x)
    return {"burg": burg, "cov": cov, "mcov": mcov}[kind](x, p)


def autocorr(x, lags):
    n = len(x)
    return np.array([np.sum(np.conj(x[:n - k]) * x[k:]) / n for k in range(lags)])


def signal(n, complex_data):
    kind = rng.integers(4)
    w = rng.normal(size=n) + (1j * rng.normal(size=n) if complex_data else 0)
    if kind == 0:
        return w
    if kind == 3:
        t = np.arange(n)
        f = rng.uniform(0.02, 0.45)
        s = np.exp(2j * np.pi * f * t) if complex_data else np.cos(2 * np.pi * f * t + rng.uniform(0, 6))
        return s + 10 ** rng.uniform(-2, 0) * w
    poles = [rng.uniform(0.3, 0.97) * np.exp(1j * rng.uniform(0.1, 3)) for _ in range(kind)]
    a = np.real(np.poly(poles + [np.conj(q) for q in poles]))
    y = np.zeros(n, dtype=w.dtype)
    for i in range(n):
        y[i] = w[i] - sum(a[k] * y[i - k] for k in range(1, len(a)) if i - k >= 0)
    return y


def relchange(a0, e0, a1, e1):
    da = np.max(np.abs(a1 - a0)) / max(np.max(np.abs(a0)), 1e-300)
    de = 0.0 if np.isnan(e0) else abs(e1 - e0) / max(abs(e0), 1e-300)
    return max(da, de)


def tolerance(kind, x, p, a, e, eps):
    worst = 0.0
    for _ in range(3):
        u = rng.uniform(-1, 1, len(x)) + (1j * rng.uniform(-1, 1, len(x)) if np.iscomplexobj(x) else 0)
        try:
            a1, e1 = run(kind, x * (1 + 4 * eps * u), p)
        except np.linalg.LinAlgError:
            return np.inf
        worst = max(worst, relchange(a, e, a1, e1))
    floor = 50 * eps * (p + 1)
    if not np.isnan(e):
        # Err is the mean power less what the model explains: roundoff of the mean power.
        floor *= max(1.0, np.mean(np.abs(x) ** 2) / max(e, 1e-300))
    if kind == "mcov" and p > 0:
        # The normal matrix is formed in the working precision, so its own conditioning
        # scales the roundoff, and Err is a difference of sums of squares of size e0.
        n = len(x)
        d = np.array([[x[p + r - c] for c in range(p + 1)] for r in range(n - p)])
        g = d.T @ d
        R = np.array([[g[i, j] + g[p - i, p - j] for j in range(1, p + 1)] for i in range(1, p + 1)])
        e0 = (g[0, 0] + g[p, p]) / (2 * (n - p))
        floor = max(floor, 30 * eps * np.linalg.cond(R) * max(1.0, e0 / max(e, 1e-300)))
    return max(30 * worst, floor)


def row(kind, x, p):
    a, e = run(kind, x, p)
    cplx = np.iscomplexobj(x)
    td = tolerance(kind, x, p, a, e, 2.0 ** -53)
    ts = tolerance(kind, x, p, a, e, 2.0 ** -24)
    return " ".join([kind, str(int(cplx)), str(p), vec(x, cplx), vec(a, cplx), num(e), num(td), num(ts)])


lines = header(__doc__)
fixed = [("burg", 1, 0, False), ("burg", 2, 1, False), ("burg", 3, 1, True), ("cov", 2, 1, False),
         ("cov", 1, 0, False), ("mcov", 2, 1, False), ("mcov", 6, 4, False), ("mcov", 8, 5, False),
         ("levinson", 2, 1, False), ("levinson", 3, 2, True)]
draws = []
for kind, n, p, c in fixed:
    draws.append((kind, n, p, c, 1.0))
kinds = ["levinson", "burg", "cov", "mcov"]
while len(draws) < COUNT + len(fixed):
    kind = kinds[rng.integers(4)]
    n = int(np.round(10 ** rng.uniform(0, 3))) if kind != "cov" and kind != "mcov" else int(
        np.round(10 ** rng.uniform(0, 2.7)))
    n = max(n, 1)
    limit = {"levinson": n - 1, "burg": n // 2, "cov": n // 2, "mcov": min((2 * n) // 3, n - 1)}[kind]
    if limit < 0 or (kind == "levinson" and n < 2):
        continue
    p = int(rng.integers(0, min(limit, 60) + 1)) if rng.uniform() < 0.8 else limit
    p = max(min(p, 200), 1 if kind == "levinson" else 0)
    scale = 10 ** rng.uniform(-150, 150) if rng.uniform() < 0.3 else 10 ** rng.uniform(-3, 3)
    # Complex data reach the complex least-squares and LU routines of the matrix layer,
    # which raise their missing-core error on this platform: data methods run real only.
    draws.append((kind, n, p, kind in ("levinson", "burg") and bool(rng.integers(2)), scale))

for kind, n, p, c, scale in draws:
    x = signal(n, c) * scale
    if kind == "levinson":
        x = autocorr(x, p + 1)
        if not c:
            x = np.real(x)
    with np.errstate(all="ignore"):
        try:
            lines.append(row(kind, x, p))
        except np.linalg.LinAlgError:
            continue
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote", len(lines), "lines to", OUT)

"""Reference table of the Toeplitz solvers and AR estimators: tests/data/dsp/routines/dsp_ar.txt.

Levinson against scipy.linalg.solve_toeplitz of the Yule-Walker system, the general
Toeplitz solve against solve_toeplitz((c, r), b), Burg against the textbook recursion
written out below, the covariance method against numpy.linalg.lstsq on the forward data
matrix and the modified covariance method against lstsq on the forward and conjugated
backward matrices stacked. Inputs are the formulas of dsp_signals.py.

Run: /usr/bin/python3 tools/dsp/routines/autoregressive_reference.py
"""
import os
import sys

import numpy as np
from scipy import linalg

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from dsp_signals import interleaved, test_signal, test_signal_cplx  # noqa: E402
from reference_common import table_row  # noqa: E402


def autocorrelation(x, lags):
    n = len(x)
    return np.array([np.sum(np.conj(x[: n - k]) * x[k:]) / n for k in range(lags)])


def levinson(r):
    q = len(r) - 1
    a = linalg.solve_toeplitz((r[:q], np.conj(r[:q])), -r[1: q + 1])
    return np.concatenate([[1.0], a])


def burg(x, order):
    """Burg's method (Kay, Modern Spectral Estimation, 7.3): reflection coefficients from
    the forward and backward prediction errors, the polynomial by Levinson's update."""
    x = np.asarray(x)
    f, b = x.copy(), x.copy()
    a = np.zeros(order + 1, dtype=x.dtype)
    a[0] = 1
    e = np.real(np.sum(x * np.conj(x))) / len(x)
    ks = []
    for i in range(order):
        ef, eb = f[1:], b[:-1]
        k = -2 * np.sum(ef * np.conj(eb)) / (np.sum(np.abs(ef) ** 2) + np.sum(np.abs(eb) ** 2))
        f, b = ef + k * eb, eb + np.conj(k) * ef
        old = a.copy()
        for j in range(1, i + 2):
            a[j] = old[j] + k * np.conj(old[i + 1 - j])
        e *= 1 - abs(k) ** 2
        ks.append(k)
    return a, np.array(ks), e


def covariance(x, p):
    n = len(x)
    m = np.array([[x[p + r - c - 1] for c in range(p)] for r in range(n - p)])
    d = x[p:]
    a, *_ = np.linalg.lstsq(m, -d, rcond=None)
    err = np.sum(np.abs(d + m @ a) ** 2) / (n - p)
    return np.concatenate([[1.0], a]), err


def modified_covariance(x, p):
    n = len(x)
    fwd = np.array([[x[t - k] for k in range(1, p + 1)] for t in range(p, n)])
    bwd = np.array([[np.conj(x[t - p + k]) for k in range(1, p + 1)] for t in range(p, n)])
    rhs = np.concatenate([-x[p:], -np.conj(x[: n - p])])
    m = np.vstack([fwd, bwd])
    a, *_ = np.linalg.lstsq(m, rhs, rcond=None)
    err = np.sum(np.abs(rhs - m @ a) ** 2) / (2 * (n - p))
    return np.concatenate([[1.0], a]), err


def main():
    lines = ["# kind parameters | values (complex: re, im pairs)"]
    x = test_signal(64)
    xc = test_signal_cplx(64)
    table_row(lines, ["levinson_real"], levinson(autocorrelation(x, 6)))
    table_row(lines, ["levinson_cplx"], interleaved(levinson(autocorrelation(xc, 6))))
    # A non-symmetric Toeplitz system: first column c, first row r.
    c = np.array([4.0, 1.0, -0.5, 0.25, 0.1])
    r = np.array([4.0, 2.0, 0.7, -0.3, 0.05])
    b = np.array([1.0, -2.0, 3.0, 0.5, -1.0])
    table_row(lines, ["toeplitz_real"], linalg.solve_toeplitz((c, r), b))
    cc = c + 1j * np.array([0, 0.3, -0.2, 0.1, 0.05])
    rc = r + 1j * np.array([0, -0.4, 0.1, 0.2, -0.1])
    bc = b + 1j * np.array([0.5, 0.5, -1, 2, 0])
    table_row(lines, ["toeplitz_cplx"], interleaved(linalg.solve_toeplitz((cc, rc), bc)))
    for order in (0, 1, 4, 9):
        a, k, e = burg(x, order)
        table_row(lines, ["burg_real"], order, e, a, k)
    a, k, e = burg(xc, 5)
    table_row(lines, ["burg_cplx"], 5, e, interleaved(a), interleaved(k))
    for order in (1, 4, 7):
        a, e = covariance(x, order)
        table_row(lines, ["covariance"], order, e, a)
        a, e = modified_covariance(x, order)
        table_row(lines, ["modcovariance"], order, e, a)
    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "routines", "dsp_ar.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

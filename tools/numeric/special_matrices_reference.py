#!/usr/bin/python3
"""Reference values for the special matrices, the elliptic integrals and functions and
the minimisers (tests/numeric/matrix/test_rix_special.cpp, test_elliptic.cpp,
test_optimization.cpp). Writes tests/data/numeric/special_matrices_reference.txt.
    /usr/bin/python3 tools/numeric/special_matrices_reference.py

Every input is exact in single precision (small integers, halves and quarters, or
dyadic fractions), so both builds read the same arguments.

Row layouts (the leading words name the case; numbers follow):
  toeplitz real|complex     n_row row... n_col col...  rows cols result...
  toeplitz_sym real|complex n row...                   rows cols result...
  hankel real|complex       n col...                   rows cols result...
  kron real|complex real|complex  n1 v1... n2 v2...     rows cols result...
  pascal                    order                      rows cols result...
  ellipk                    m K E
  ellipj                    u m sn cn dn
  fminbound <function>      a b xopt
  simplex <function>        n start... xopt... fopt
Complex values are written as real part, imaginary part.
"""
import os

import numpy as np
import scipy.linalg as sl
import scipy.optimize as so
import scipy.special as sp

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "numeric", "special_matrices_reference.txt")


def flat(values):
    out = []
    for v in np.ravel(values):
        if np.iscomplexobj(values):
            out += [v.real, v.imag]
        else:
            out.append(v)
    return out


def vec_words(v):
    return [len(v)] + flat(np.asarray(v))


def mat_words(m):
    m = np.atleast_2d(m)
    return [m.shape[0], m.shape[1]] + flat(m)


def row(words, numbers):
    return " ".join(words + [repr(float(x)) if not isinstance(x, int) else str(x) for x in numbers])


def kind(v):
    return "complex" if np.iscomplexobj(v) else "real"


def special_matrices(lines):
    r3 = np.array([1.0, 2.0, 3.0])
    c2 = np.array([4.0, 5.0])
    cases = [
        (r3, c2),
        (np.array([0.5, -1.25, 2.0, 7.0]), np.array([-3.0])),
        (np.array([2.0]), np.array([1.0, -1.0, 0.25])),
        (np.array([1 + 2j, -0.5j, 3.0]), np.array([2 - 1j, 0.25 + 0.5j])),
    ]
    for first_row, first_col in cases:
        # The first column below (0, 0) comes from FirstCol; (0, 0) from FirstRow.
        t = sl.toeplitz(np.concatenate(([first_row[0]], first_col)), first_row)
        lines.append(row(["toeplitz", kind(first_row)], vec_words(first_row) + vec_words(first_col) + mat_words(t)))
    for first_row in (np.array([1.0, 2.0, 3.0, 4.0]), np.array([-2.5]), np.array([1 + 1j, 2 - 0.5j, -1j])):
        # Symmetric, not Hermitian: the row is given as the column too.
        t = sl.toeplitz(first_row, first_row)
        lines.append(row(["toeplitz_sym", kind(first_row)], vec_words(first_row) + mat_words(t)))
    for first_col in (np.array([1.0, 2.0, 3.0]), np.array([0.5, -1.0, 2.0, 4.0, -8.0]), np.array([1j, 2.0, 3 - 1j])):
        lines.append(row(["hankel", kind(first_col)], vec_words(first_col) + mat_words(sl.hankel(first_col))))
    kron_cases = [
        (np.array([1.0, 2.0]), np.array([1j])),
        (np.array([1.0, -2.0, 0.5]), np.array([3.0, 0.25])),
        (np.array([1 + 1j, -2j]), np.array([0.5, -1.0, 2.0])),
        (np.array([1 - 0.5j, 2.0]), np.array([0.25 + 1j, -1.0 + 0.5j])),
    ]
    for v1, v2 in kron_cases:
        lines.append(row(["kron", kind(v1), kind(v2)], vec_words(v1) + vec_words(v2) + mat_words(np.outer(v1, v2))))
        # The outer product of two vectors is their Kronecker product as a column times a row.
        assert np.array_equal(np.outer(v1, v2), np.kron(v1.reshape(-1, 1), v2.reshape(1, -1)))
    for order in (1, 2, 4, 7):
        lines.append(row(["pascal"], [order] + mat_words(sl.pascal(order, kind="symmetric", exact=False))))


def elliptic(lines):
    ms = [0.0, 2.0**-20, 0.0625, 0.25, 0.5, 0.75, 0.9375, 1 - 2.0**-10, 1 - 2.0**-20]
    for m in ms:
        lines.append(row(["ellipk"], [m, sp.ellipk(m), sp.ellipe(m)]))
    us = [0.0, 0.375, 1.75, -2.5, 10.25]
    for m in ms:
        for u in us:
            sn, cn, dn, _ = sp.ellipj(u, m)
            lines.append(row(["ellipj"], [u, m, sn, cn, dn]))


# The objectives; the tests define the same ones by name.
def f_parabola(x):
    return (x - 2.0) ** 2


def f_quartic(x):
    return x**4 - 3 * x**3 + 2


def f_cosh(x):
    return np.cosh(x - 0.75) + 0.5 * x


BRENT = [("parabola", f_parabola, 5.0, 0.0), ("quartic", f_quartic, 0.0, 5.0), ("cosh", f_cosh, -3.0, 4.0)]


def f_bowl(p):
    return (p[0] - 1.0) ** 2 + 2.0 * (p[1] + 0.5) ** 2


def f_rosenbrock(p):
    return 100.0 * (p[1] - p[0] ** 2) ** 2 + (1.0 - p[0]) ** 2


def f_three(p):
    return (p[0] - 0.5) ** 2 + (p[1] + 1.5) ** 2 * 3.0 + (p[2] - 2.0) ** 2 + 0.25 * p[0] * p[1]


SIMPLEX = [("bowl", f_bowl, [0.0, 0.0]), ("rosenbrock", f_rosenbrock, [-1.2, 1.0]), ("three", f_three, [1.0, 1.0, 1.0])]


def start_simplex(pars):
    n = len(pars)
    s = np.tile(np.array(pars, dtype=float), (n + 1, 1))
    for i in range(n):
        s[i, i] = s[i, i] * 1.05 if s[i, i] != 0 else 0.0025
    return s


def optimisers(lines):
    for name, f, a, b in BRENT:
        x = so.fminbound(f, min(a, b), max(a, b), xtol=1e-12, maxfun=1000)
        lines.append(row(["fminbound", name], [a, b, x]))
    for name, f, start in SIMPLEX:
        res = so.minimize(f, start, method="Nelder-Mead",
                          options={"initial_simplex": start_simplex(start), "xatol": 1e-12, "fatol": 1e-14,
                                   "maxiter": 100000, "maxfev": 100000})
        assert res.success, res.message
        lines.append(row(["simplex", name], [len(start)] + list(start) + list(res.x) + [res.fun]))


def main():
    lines = ["# Generated by tools/numeric/special_matrices_reference.py (numpy, scipy.linalg, scipy.special, scipy.optimize); "
             "do not edit."]
    special_matrices(lines)
    elliptic(lines)
    optimisers(lines)
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

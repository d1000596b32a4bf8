#!/usr/bin/python3
"""Reference values for the eigenproblems, the Schur form, the matrix functions, the
Sylvester equation and the polynomials (tests/numeric/matrix/test_rix_eigen.cpp,
test_rix_matrix_functions.cpp, test_polynomials.cpp). Writes
tests/data/numeric/eigen_reference.txt.
    /usr/bin/python3 tools/numeric/eigen_reference.py

Every input is exact in single precision (small integers and quarters), so both builds
read the same arguments. Matrices are written row by row; complex values as real part,
imaginary part.

Row layouts (the leading words name the case; numbers follow):
  eigh sym|spd n A... D... V...     scipy.linalg.eigh; spd: descending, columns reversed
  eig n A... D...                   scipy.linalg.eig eigenvalues (complex), any order
  schur n A... T... Z...            scipy.linalg.schur(A^T): A^T = Z T Z^T
  matpow n k A... R...              numpy.linalg.matrix_power(A, k)
  sqrtm n A... R...                 scipy.linalg.sqrtm (complex result)
  fracpow n p A... R...             scipy.linalg.fractional_matrix_power (complex result)
  trsyl trana tranb isgn m n A... B... C... scale X...   scipy.linalg.lapack.dtrsyl
  roots n coeff... m roots...       numpy.roots (complex), any order
  poly real|complex m roots... coeff...    numpy.poly (complex result written complex)
  deconv real|complex nb b... na a... nq q... nr r...  scipy.signal.deconvolve
  polyval real|complex n coeff... m x... y...          numpy.polyval
"""
import os

import numpy as np
import scipy.linalg as sl
import scipy.signal as ss

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "numeric", "eigen_reference.txt")


def flat(values, complex_out=False):
    out = []
    values = np.asarray(values)
    for v in np.ravel(values):
        if complex_out or np.iscomplexobj(values):
            v = complex(v)
            out += [v.real, v.imag]
        else:
            out.append(v)
    return out


def row(words, numbers):
    return " ".join(words + [str(x) if isinstance(x, int) else repr(float(x)) for x in numbers])


def formula(n, seed, sym=False):
    a = np.array([[((r * 7 + c * 3 + seed * 5) % 11 - 5) / 4.0 for c in range(n)] for r in range(n)])
    return (a + a.T) / 2 if sym else a


def spd(n, seed):
    b = formula(n, seed)
    return b @ b.T / 4 + n * np.eye(n)


def eigen_cases(lines):
    for kind, a in [("sym", np.array([[3.0, 0, 0], [0, 1, 0], [0, 0, 2]])), ("sym", formula(4, 1, True)),
                    ("sym", formula(6, 2, True)), ("spd", spd(3, 3)), ("spd", spd(5, 4)),
                    ("sym", np.array([[2.5]]))]:
        d, v = sl.eigh(a)
        if kind == "spd":
            d, v = d[::-1], v[:, ::-1]
        n = a.shape[0]
        lines.append(row(["eigh", kind], [n] + flat(a) + flat(d) + flat(v)))
    for a in [formula(3, 1), formula(5, 2), formula(7, 3), np.array([[0.0, -1], [1, 0]]),
              np.array([[4.0, 1, 2], [0, 9, 3], [0, 0, 16]]), np.array([[1.0, 2.0], [0.25, 1.0]])]:
        lines.append(row(["eig"], [a.shape[0]] + flat(a) + flat(sl.eig(a, right=False), True)))
    # Schur forms: distinct eigenvalues; one complex pair; one matrix that balancing
    # would scale (entries 2^12 apart).
    scaled = np.array([[1.0, 4096.0, 0.0, 0.5], [0.25, 2.0, 4096.0, 0.0], [0.0, 0.25, 3.0, 4096.0],
                       [0.0, 0.0, 0.0009765625, 4.0]])
    for a in [formula(4, 1), formula(5, 3), np.array([[0.0, -1], [1, 0]]), scaled]:
        t, z = sl.schur(a.T, output="real")
        lines.append(row(["schur"], [a.shape[0]] + flat(a) + flat(t) + flat(z)))


def function_cases(lines):
    for a, k in [(formula(3, 1), 5), (formula(3, 1), 7), (formula(4, 2), 3), (formula(3, 2), -2),
                 (formula(2, 4), 1), (formula(2, 4), 4)]:
        lines.append(row(["matpow"], [a.shape[0], k] + flat(a) + flat(np.linalg.matrix_power(a, k))))
    tri = np.array([[4.0, 1, 2], [0, 9, 3], [0, 0, 16]])
    lower = np.array([[1.0, 0, 0], [2.0, 4.0, 0], [-1.0, 0.5, 2.25]])
    general = np.array([[5.0, 1.0, 0.5], [0.25, 4.0, 1.0], [1.0, -0.5, 3.0]])
    for a in [np.diag([4.0, 9.0]), np.diag([-4.0, 9.0]), spd(4, 1), formula(4, 1, True), tri, lower, general]:
        lines.append(row(["sqrtm"], [a.shape[0]] + flat(a) + flat(sl.sqrtm(a), True)))
    for a, p in [(spd(3, 2), 0.3), (spd(4, 5), -0.5), (formula(3, 3, True), 1.5), (tri, 0.25), (general, -1.25)]:
        lines.append(row(["fracpow"], [a.shape[0], p] + flat(a) + flat(sl.fractional_matrix_power(a, p), True)))
    # Sylvester: A and B in real Schur form (upper quasi-triangular).
    ta, _ = sl.schur(formula(3, 1))
    tb, _ = sl.schur(formula(4, 2) + 6 * np.eye(4))
    ta1 = np.array([[1.0]])
    tb1 = np.array([[2.0]])
    cases = [(ta1, tb1, np.array([[6.0]]), "N", "N", 1), (ta, tb, formula(4, 3)[:3, :], "N", "N", 1),
             (ta, tb, formula(4, 4)[:3, :], "T", "N", -1), (ta, tb, formula(4, 5)[:3, :], "N", "T", 1),
             (np.array([[1.0, 2.0], [0.0, 3.0]]), np.array([[1.0, 1.0, 0.0], [0.0, 2.0, 1.0], [0.0, 0.0, 4.0]]),
              np.array([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]), "N", "N", 1)]
    for a, b, c, trana, tranb, isgn in cases:
        # The Schur factors are not exact in single precision: round them to quarters.
        a = np.round(a * 4) / 4
        b = np.round(b * 4) / 4
        x, scale, info = sl.lapack.dtrsyl(a, b, c, trana=trana, tranb=tranb, isgn=isgn)
        assert info == 0
        m, n = c.shape
        lines.append(row(["trsyl", trana, tranb], [isgn, m, n] + flat(a) + flat(b) + flat(c) + [scale] + flat(x)))


def polynomial_cases(lines):
    for coeff in [[1.0, -3, 2], [2.0, 4, 0], [5.0, 0, 0], [3.0], [1.0, 0, -1, 0, 0], [0.0, 0, 2, -8],
                  [1.0, 2, 3, 4, 5, 6], [0.5, -1.25, 0, 2, 0.75], [1.0, 0, 1], [2.0, -3]]:
        r = np.roots(coeff)
        lines.append(row(["roots"], [len(coeff)] + flat(coeff) + [len(r)] + flat(r, True)))
    for roots in [[], [1.0, 2.0], [-0.5, 3.0, 0.25, 2.0], [0.0, 1.5]]:
        lines.append(row(["poly", "real"], [len(roots)] + flat(roots) + flat(np.poly(roots) if roots else [1.0])))
    for roots in [[1 + 1j, 1 - 1j], [0.5j, 2.0, -1 + 0.25j]]:
        lines.append(row(["poly", "complex"], [len(roots)] + flat(roots, True) + flat(np.poly(roots), True)))
    for b, a in [([1.0, 3, 2], [1.0, 1]), ([2.0, -1, 0.5, 4, -3], [0.5, 1, -2]),
                 ([1.0, 0, 0, 0, 1], [2.0]), ([4.0, 8, 4], [1.0, 1])]:
        q, r = ss.deconvolve(b, a)
        lines.append(row(["deconv", "real"], [len(b)] + b + [len(a)] + a + [len(q)] + flat(q) + [len(r)] + flat(r)))
    b = np.array([1 + 1j, 2.0, -1j, 0.5])
    a = np.array([1.0 - 0.5j, 0.25j])
    q, r = ss.deconvolve(b, a)
    lines.append(row(["deconv", "complex"], [len(b)] + flat(b) + [len(a)] + flat(a) + [len(q)] + flat(q, True) +
                     [len(r)] + flat(r, True)))
    x = np.array([-2.0, -0.5, 0.0, 0.75, 1.5, 3.0])
    for coeff in [np.array([1.0, -3, 2]), np.array([0.5, -1.25, 0, 2, 0.75]), np.array([4.0])]:
        lines.append(row(["polyval", "real"], [len(coeff)] + flat(coeff) + [len(x)] + flat(x) +
                         flat(np.polyval(coeff, x))))
    xc = np.array([1 + 1j, -0.5j, 2.0])
    coeff = np.array([1.0 - 1j, 0.5, 2j])
    lines.append(row(["polyval", "complex"], [len(coeff)] + flat(coeff) + [len(xc)] + flat(xc) +
                     flat(np.polyval(coeff, xc))))


def main():
    lines = ["# Generated by tools/numeric/eigen_reference.py (numpy, scipy.linalg, scipy.signal); do not edit."]
    eigen_cases(lines)
    function_cases(lines)
    polynomial_cases(lines)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

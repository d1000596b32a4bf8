#!/usr/bin/python3
"""The matrix built-ins of the expression language against numpy and scipy.linalg.

Writes tests/data/expression/builtins/matrix_builtins.txt for
tests/expression/builtins/test_matrix_builtins.cpp. Run with Debian's interpreter:
    /usr/bin/python3 tools/expression/builtins/matrix_builtins_reference.py

Operands (defined by the test): A a general real 3 x 3 matrix, S a symmetric positive
definite 3 x 3 matrix, N a real 4 x 3 matrix, Z the complex 2 x 3 matrix of
elementwise_functions_reference.py, c a real vector of 4, b a real vector of 4, w a real
vector of 3. Eigenvalues are sorted by (real, imaginary) part on both sides.

Line format (tab separated): ours  numpy  shape  kind  values
"""

import os
import sys

import numpy as np
import scipy.linalg as la
import scipy.stats as st

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vector_builtins_reference import write_rows  # noqa: E402

A = np.array([[4.0, -2.0, 1.0], [3.0, 6.0, -4.0], [2.0, 1.0, 8.0]])
S = np.array([[4.0, 2.0, 0.5], [2.0, 5.0, 1.0], [0.5, 1.0, 3.0]])
N = np.array([[1.0, 2.0, 0.5], [-1.5, 3.0, 2.0], [0.25, -1.0, 4.0], [2.0, 0.5, -3.0]])
Z = np.array([[2 + 1j, -1 + 0.5j, 0.25 - 0.75j], [1j, 3 - 1j, -0.5 + 2j]])
c = np.array([1.0, 2.5, -1.0, 3.0])
b = np.array([0.5, -2.0, 1.5, 4.0])
w = np.array([1.5, 2.5, 4.0])


def sorted_complex(values):
    return np.array(sorted(np.asarray(values, dtype=complex), key=lambda z: (round(z.real, 9), round(z.imag, 9))))


ROWS = [
    ("hankel(c)", "scipy.linalg.hankel(c)", la.hankel(c)),
    ("toeplitz(c)", "scipy.linalg.toeplitz(c)", la.toeplitz(c)),
    ("kron(c, w)", "np.outer(c, w)", np.outer(c, w)),
    ("vandermonde(3, w)", "np.vander(w, 3)", np.vander(w, 3)),
    ("eye(2, 3)", "np.eye(2, 3)", np.eye(2, 3)),
    ("determinant(A)", "np.linalg.det(A)", np.linalg.det(A)),
    ("determinant(S)", "np.linalg.det(S)", np.linalg.det(S)),
    ("eig(A)", "np.linalg.eigvals(A), sorted", sorted_complex(np.linalg.eigvals(A))),
    ("svd(N)", "np.linalg.svd(N, compute_uv=False)", np.linalg.svd(N, compute_uv=False)),
    ("rotate90(N)", "np.rot90(N, -1)", np.rot90(N, -1)),
    ("flipver(N)", "np.flipud(N)", np.flipud(N)),
    ("fliphor(N)", "np.fliplr(N)", np.fliplr(N)),
    ("trace(A)", "np.trace(A)", np.trace(A)),
    ("trace(Z)", "np.trace(Z)", np.trace(Z)),
    ("zscore(N)", "scipy.stats.zscore(N, ddof=1)", st.zscore(N, ddof=1)),
    ("uppertriangle(A)", "np.triu(A)", np.triu(A)),
    ("uppertriangle(A, 'nodiag')", "np.triu(A, 1)", np.triu(A, 1)),
    ("lowertriangle(A, 'DIAG')", "np.tril(A)", np.tril(A)),
    ("diag(N, 1)", "np.diag(N, 1)", np.diag(N, 1)),
    ("diag(N, -1)", "np.diag(N, -1)", np.diag(N, -1)),
    ("rixIntPower(A, 3)", "np.linalg.matrix_power(A, 3)", np.linalg.matrix_power(A, 3)),
    ("rixIntPower(A, 0)", "np.linalg.matrix_power(A, 0)", np.linalg.matrix_power(A, 0)),
    ("rixPower(S, 1.5)", "scipy.linalg.fractional_matrix_power(S, 1.5)", la.fractional_matrix_power(S, 1.5)),
    ("meanrows(N)", "N.mean(axis=1)", N.mean(axis=1)),
    ("meancols(N)", "N.mean(axis=0)", N.mean(axis=0)),
    ("sumrows(N)", "N.sum(axis=1)", N.sum(axis=1)),
    ("sumcols(N)", "N.sum(axis=0)", N.sum(axis=0)),
    ("stddevcols(N)", "N.std(axis=0, ddof=1)", N.std(axis=0, ddof=1)),
    ("stddevrows(N)", "N.std(axis=1, ddof=1)", N.std(axis=1, ddof=1)),
    ("norm1(N)", "np.linalg.norm(N, 1)", np.linalg.norm(N, 1)),
    ("normfro(N)", "np.linalg.norm(N, 'fro')", np.linalg.norm(N, "fro")),
    ("norminf(N)", "np.linalg.norm(N, np.inf)", np.linalg.norm(N, np.inf)),
    ("svdsolve(N, b, s)", "np.linalg.lstsq(N, b)[0]", np.linalg.lstsq(N, b, rcond=None)[0]),
]


def main():
    write_rows("matrix_builtins.txt", "builtins/matrix_builtins_reference.py", ROWS)


if __name__ == "__main__":
    main()

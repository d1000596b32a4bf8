#!/usr/bin/python3
"""The arithmetic operators of the expression language over fixed operands, against numpy.

Writes tests/data/expression/builtins/expression_arith_operators.txt for
tests/expression/builtins/test_arithmetic.cpp. Run with Debian's interpreter:
    /usr/bin/python3 tools/expression/builtins/arith_operators_reference.py

Operands: x, y real scalars; c, d complex scalars (i the imaginary unit); v, w real and
u complex vectors of 3; q a real vector of 2, p of 6; A, B real and Z complex 3 x 3
matrices; R a real 2 x 3, T a real 3 x 2 and K a real 3 x 1 matrix.

What the operators mean in numpy terms: + - * / and the dotted forms element by element
(broadcasting only for a scalar with an array; the dotted forms of two arrays over their
storage, shaped like the matrix operand, the first of two); v*M is v @ M; M*v with one
column is np.outer(M[:, 0], v); M*N is M @ N; M\\v is lstsq(M, v); v/M is lstsq(M.T, v);
M/N is lstsq(N.T, M.T)[0].T (least squares or minimum norm alike). The solves are real
only: the numeric core has no complex least-squares driver and raises its missing-core
error for complex operands (the test checks that); M\M hands the solver one matrix as
system and right-hand side, which it refuses (checked there too).

Line format (tab separated):
    ours  numpy  shape  kind  values
shape is "s", "v <n>" or "m <rows> <cols>"; kind "r" (real values) or "c" (re,im pairs);
values in row order.
"""

import os

import numpy as np

x = 1.75
y = -0.4
c = 0.5 - 1.5j
d = -2 + 0.75j
i = 1j
v = np.array([0.5, -1.25, 2.0])
w = np.array([3.5, 0.75, -2.5])
u = np.array([1 + 2j, -0.5 + 0.25j, 2 - 1j])
q = np.array([1.5, -0.5])
p = np.array([0.25, 1.0, -3.0, 2.5, 0.5, -1.0])
A = np.array([[4.0, -1.0, 0.5], [2.0, 3.0, -1.5], [0.25, 1.0, 5.0]])
B = np.array([[1.0, 2.0, -0.5], [0.75, -3.0, 1.25], [2.5, 0.5, 1.0]])
Z = np.array([[2 + 1j, -1 + 0.5j, 0.25], [1j, 3 - 1j, -0.5 + 2j], [1.5, 0.5 - 0.5j, 4 + 0.25j]])
R = np.array([[1.0, -2.0, 0.5], [3.0, 0.25, -1.0]])
T = np.array([[2.0, -1.0], [0.5, 3.0], [-1.5, 0.75]])
K = np.array([[1.5], [-2.0], [0.25]])


def lstsq(M, b):
    return np.linalg.lstsq(M, b, rcond=None)[0]


def dotted(a, b, op):
    """Element by element over the storage, shaped like the matrix operand (the first)."""
    shape = a.shape if np.ndim(a) == 2 or np.ndim(b) != 2 else b.shape
    return op(np.ravel(a), np.ravel(b)).reshape(shape)


ROWS = [
    # scalars
    ("x + y", "x + y"), ("x - y", "x - y"), ("x * y", "x * y"), ("x / y", "x / y"),
    ("x + c", "x + c"), ("c - x", "c - x"), ("x - c", "x - c"), ("c * y", "c * y"), ("x / c", "x / c"),
    ("c / y", "c / y"), ("c + d", "c + d"), ("c - d", "c - d"), ("c * d", "c * d"), ("c / d", "c / d"),
    ("1 / i", "1 / i"),
    # a scalar with a vector or matrix
    ("x + v", "x + v"), ("v - x", "v - x"), ("x - v", "x - v"), ("y * w", "y * w"), ("x / v", "x / v"),
    ("v / y", "v / y"), ("c + v", "c + v"), ("v - c", "v - c"), ("c - u", "c - u"), ("u * d", "u * d"),
    ("c / v", "c / v"), ("u / d", "u / d"), ("v / c", "v / c"), ("x * A", "x * A"), ("A - y", "A - y"),
    ("y - A", "y - A"), ("A / x", "A / x"), ("x / A", "x / A"), ("c + A", "c + A"), ("Z * d", "Z * d"),
    ("Z / d", "Z / d"), ("d / Z", "d / Z"), ("x +. v", "x + v"), ("v /. y", "v / y"), ("c *. Z", "c * Z"),
    # two vectors
    ("v + w", "v + w"), ("v - w", "v - w"), ("v * w", "v * w"), ("v / w", "v / w"), ("v + u", "v + u"),
    ("u - w", "u - w"), ("u * v", "u * v"), ("v / u", "v / u"), ("u *. u", "u * u"), ("w /. u", "w / u"),
    # two matrices, element by element
    ("A + B", "A + B"), ("A - B", "A - B"), ("A + Z", "A + Z"), ("Z - B", "Z - B"), ("A *. B", "A * B"),
    ("A /. B", "A / B"), ("Z *. A", "Z * A"), ("A -. Z", "A - Z"), ("R +. T", "dotted(R, T, np.add)"),
    ("R *. T", "dotted(R, T, np.multiply)"), ("T /. R", "dotted(T, R, np.divide)"),
    # a vector with a matrix, element by element
    ("p +. R", "dotted(p, R, np.add)"), ("R -. p", "dotted(R, p, np.subtract)"),
    ("p *. T", "dotted(p, T, np.multiply)"), ("R /. p", "dotted(R, p, np.divide)"),
    # products
    ("q * R", "q @ R"), ("v * A", "v @ A"), ("u * A", "u @ A"), ("v * Z", "v @ Z"),
    ("K * v", "np.outer(K[:, 0], v)"), ("K * u", "np.outer(K[:, 0], u)"), ("K * q", "np.outer(K[:, 0], q)"),
    ("A * B", "A @ B"), ("R * T", "R @ T"), ("T * R", "T @ R"), ("Z * A", "Z @ A"), ("Z * Z", "Z @ Z"),
    # right division
    ("v / A", "lstsq(A.T, v)"), ("v / R", "lstsq(R.T, v)"), ("q / T", "lstsq(T.T, q)"),
    ("A / B", "lstsq(B.T, A.T).T"), ("R / B", "lstsq(B.T, R.T).T"),
    ("A / R", "lstsq(R.T, A.T).T"), ("T / T", "lstsq(T.T, T.T).T"),
    # left division
    ("A \\ v", "lstsq(A, v)"), ("T \\ v", "lstsq(T, v)"), ("R \\ q", "lstsq(R, q)"),
    ("A \\ B", "lstsq(A, B)"), ("T \\ A", "lstsq(T, A)"), ("B \\ A", "lstsq(B, A)"), ("T \\ B", "lstsq(T, B)"),
]


def shape_of(value):
    value = np.asarray(value)
    if value.ndim == 0:
        return "s"
    if value.ndim == 1:
        return "v %d" % value.shape[0]
    return "m %d %d" % value.shape


def values_of(value):
    value = np.ravel(np.asarray(value))
    if np.iscomplexobj(value):
        return "c", " ".join("%r,%r" % (float(z.real), float(z.imag)) for z in value)
    return "r", " ".join(repr(float(t)) for t in value)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "..", "tests", "data", "expression", "builtins", "expression_arith_operators.txt")
    with open(out, "w") as f:
        f.write("# Generated by tools/expression/builtins/arith_operators_reference.py; do not edit.\n")
        f.write("# ours\tnumpy\tshape\tkind\tvalues\n")
        for ours, numpy_text in ROWS:
            value = eval(numpy_text)
            kind, values = values_of(value)
            f.write("%s\t%s\t%s\t%s\t%s\n" % (ours, numpy_text, shape_of(value), kind, values))


if __name__ == "__main__":
    main()

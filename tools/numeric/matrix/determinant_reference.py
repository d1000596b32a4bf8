#!/usr/bin/python3
"""The determinant's running product (tests/numeric/matrix/test_rix_svd.cpp). Writes
tests/data/numeric/matrix/determinant_reference.txt.
    /usr/bin/python3 tools/numeric/matrix/determinant_reference.py

Determinant multiplies the pivots of the matrix's own LU factorisation (LAPACK dgetrf,
through scipy.linalg.lu_factor) into a mantissa m, negating it at every row interchange, and keeps m in [1, 10)
by factors of 10, counting them in the exponent e; the result is 10^e · m. The matrices
are permuted diagonal and triangular ones whose pivots are exact (their own entries, or
multiples of them by powers of two), and whose entries are exact in single precision.

Rows:
  steps n A... value       the running product carried out step by step in IEEE double
                           arithmetic here; the result must equal it exactly
  range n A... exact       products that leave the range of a double on the way (the step
                           above overflows into an endless loop, or underflows and loses
                           digits); exact = the determinant by mpmath, to be met to the
                           rounding of the decimal scaling (one rounding a step)
A row kind ending in "@d" holds entries that a single-precision sample cannot, or a result
that the single build, whose factors are singles, does not give; "@s" rows hold that
result of the single build (the pivots rounded to single precision, the result too).
"""
import math
import os

import mpmath as mp
import numpy as np
import scipy.linalg as sl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                   "tests", "data", "numeric", "matrix", "determinant_reference.txt")


def pivots(a):
    lu, piv = sl.lu_factor(np.array(a, float))
    return [float(lu[i, i]) for i in range(len(a))], [int(p) + 1 for p in piv]


def as_single(d):
    """A pivot as a single-precision matrix holds it (where that stays a normal single)."""
    s = float(np.float32(d))
    return s if d == 0 or (math.isfinite(s) and abs(s) >= 1.1754943508222875e-38) else d


def running_product(a, single=False):
    d, piv = pivots(a)
    if single:
        d = [as_single(v) for v in d]
    m, e = 1.0, 0
    for i in range(len(a)):
        if piv[i] != i + 1:
            m = -m
        m = m * d[i]
        if m == 0:
            break
        while abs(m) < 1:
            m = m * 10
            e -= 1
        while abs(m) >= 10:
            m = m / 10
            e += 1
    r = math.pow(10.0, e) * m
    return float(np.float32(r)) if single else r


def exact(a):
    """The determinant of a diagonal matrix: the product of its diagonal, exactly."""
    assert all(a[i][j] == 0 for i in range(len(a)) for j in range(len(a)) if i != j)
    mp.mp.prec = 4000
    return mp.fprod(mp.mpf(a[i][i]) for i in range(len(a)))


def diag(values):
    n = len(values)
    return [[values[i] if i == j else 0.0 for j in range(n)] for i in range(n)]


def permuted(values, perm):
    n = len(values)
    return [[values[i] if perm[i] == j else 0.0 for j in range(n)] for i in range(n)]


def single_exact(a):
    return all(v == 0 or (1.2e-38 <= abs(v) <= 3.4e38 and float(np.float32(v)) == v) for row in a for v in row)


def fmt(v):
    return repr(float(v))


def main():
    np.seterr(over="ignore")  # the single result of 1e200 is INF; those rows stay "steps"
    stepped = [
        diag([3.0] * 20),
        diag([0.75, 1.25, 2.875, 11.125, 0.03125, 7.75]),
        diag([10.0] * 200),
        diag([1e300, 1e300, 1e-300]),
        diag([7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0]),
        permuted([3.0, 0.375, 13.0, 6.5], [2, 0, 3, 1]),
        permuted([0.1875, 9.0, 2.5], [2, 1, 0]),
        [[0.0, 1.0], [1.0, 0.0]],
        [[2.0, 1.5, -3.0], [0.0, 0.625, 7.0], [0.0, 0.0, 3.5]],
        [[1.0, 2.0], [2.0, 4.0]],
        # The interchange puts 16 first: its decimal scaling rounds (3.0000000000000004),
        # where the transpose's pivots 1 and 3 would give 3 exactly.
        [[1.0, 0.0], [16.0, 3.0]],
        # A pivot that is no single value (1 + x - y/4): the single build multiplies it as
        # its matrix of singles holds it, which the last factor's rounding shows.
        [[4.0, 6.3337683968711644e-06, 0.0], [1.0, 1.4759291410446167, 0.0], [0.0, 0.0, 3.0]],
        [[4.0, 8.412134775426239e-06, 0.0], [1.0, 1.062023401260376, 0.0], [0.0, 0.0, 3.0]],
    ]
    ranges = [
        diag([5.0, 1e308, 1e-10]),
        diag([9.0, 1.5e308, 3e-300]),
        diag([3.0, 1e-310, 1e10]),
        diag([0.5, 3e-320, 7e5]),
        diag([1e300, 1e300, 1e300, 1e-300, 1e-300, 1e-300, 2.0]),
    ]
    lines = ["# Determinant: the running decimal product (tools/numeric/matrix/determinant_reference.py)"]
    for a in stepped:
        rounded = single_exact(a) and running_product(a, True) != float(np.float32(running_product(a)))
        kind = "steps" if single_exact(a) and not rounded else "steps@d"
        nums = [len(a)] + [v for row in a for v in row] + [running_product(a)]
        lines.append(kind + " " + " ".join(fmt(v) if i else str(v) for i, v in enumerate(nums)))
        if rounded:
            nums[-1] = running_product(a, True)
            lines.append("steps@s " + " ".join(fmt(v) if i else str(v) for i, v in enumerate(nums)))
    for a in ranges:
        kind = "range" if single_exact(a) else "range@d"
        nums = [len(a)] + [v for row in a for v in row] + [float(exact(a))]
        lines.append(kind + " " + " ".join(fmt(v) if i else str(v) for i, v in enumerate(nums)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

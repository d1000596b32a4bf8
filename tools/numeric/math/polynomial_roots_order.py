#!/usr/bin/python3
"""The order in which PolyRoots returns the roots of a real polynomial
(tests/numeric/math/test_polynomials.cpp). Writes
tests/data/numeric/math/polynomial_roots_order.txt.
    /usr/bin/python3 tools/numeric/math/polynomial_roots_order.py

PolyRoots normalises W to a leading -1 and takes the eigenvalues of the companion matrix
C (first row W[1 ..], ones on the first subdiagonal) with the general eigenvalue routine.
That routine hands LAPACK the matrix's row-major storage as it is, so LAPACK works on C^T:
the order of the roots is the order of numpy.linalg.eigvals(C.T) (the same balancing,
Hessenberg reduction and QR iteration). The polynomials are chosen so that C and C^T give
the roots in different orders; their coefficients are small integers, exact in both
precisions.

Row layout:  order n coeff... m re im ...   (the m roots in that order)
"""
import os

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                   "tests", "data", "numeric", "math", "polynomial_roots_order.txt")


def companion(coeff):
    w = np.array(coeff, float) * (-1.0 / coeff[0])
    m = len(w)
    c = np.zeros((m - 1, m - 1))
    c[0, :] = w[1:]
    for j in range(m - 2):
        c[j + 1, j] = 1
    return c


def order_differs(a, b):
    return any(abs(x - y) > 1e-6 * (1 + abs(x)) for x, y in zip(a, b))


def main():
    rng = np.random.default_rng(20261217)
    lines = ["# PolyRoots: roots in the order of numpy.linalg.eigvals(C^T), C the companion matrix",
             "# (tools/numeric/math/polynomial_roots_order.py)"]
    rows = 0
    while rows < 12:
        n = int(rng.integers(4, 9))
        coeff = [float(v) for v in rng.integers(-9, 10, size=n)]
        if coeff[0] == 0 or coeff[-1] == 0:
            continue
        c = companion(coeff)
        seen = np.linalg.eigvals(c.T)
        other = np.linalg.eigvals(c)
        if not order_differs(seen, other):
            continue
        # Roots far apart, so that a tolerance at the roots' accuracy tells them apart.
        gaps = [abs(x - y) for i, x in enumerate(seen) for y in seen[i + 1:]]
        if min(gaps) < 1e-2:
            continue
        nums = [n] + coeff + [len(seen)]
        for r in seen:
            nums += [r.real, r.imag]
        lines.append("order " + " ".join(repr(float(v)) if not float(v).is_integer() or abs(v) > 1e15
                                        else str(int(v)) for v in nums))
        rows += 1
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

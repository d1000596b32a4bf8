#!/usr/bin/python3
"""Random sweep of the Kronecker products (TVec.Kron, TRix.Kron), the diagonals (TVec.Diag
of a matrix, TRix.Diag writing a vector into a matrix) and TRix.Eye against numpy.

Writes tests/data/numeric/matrix/kron_diag_eye_sweep.txt, one case per line (c: 0 real, 1 complex;
complex data as re, im pairs):
    kron c1 c2 n1 <v1> n2 <v2> <n1*n2 expected>
    diagof c rows cols k <matrix> <expected diagonal>        (none: "TVec.Diag: k out of range")
    diagto c cv rows cols k <matrix> n <v> <expected matrix>  (-1 as the first expected value: refused)
    eye c rows cols <expected matrix>

Shapes: 0, 1, 1xN, Nx1, odd, prime and even sizes up to 37 (products up to 120 elements), offsets k over and beyond the
matrix. Values: random over many decades with both signs, -0, and (where the arithmetic of the
product is plain real scaling) INF and NaN; complex products stay within the single range. The oracle:
  - real Vec1 with real or complex Vec2: the real factor scales both parts of Vec2
    (numpy.kron over the real and the imaginary parts);
  - complex Vec1: the complex product (numpy.kron with Vec2 made complex);
  - diagonals: numpy.diagonal, and numpy index assignment for the written diagonal;
  - numpy.eye.

    /usr/bin/python3 tools/numeric/matrix/kron_diag_eye_sweep.py > tests/data/numeric/matrix/kron_diag_eye_sweep.txt
Run from the repository root.
"""
import os
import sys
import math
import random

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import fmt_any as fmt  # noqa: E402

np.seterr(invalid="ignore")  # 0*INF in the oracle's products is meant

random.seed(20261214)

SIZES = [0, 1, 2, 3, 4, 5, 7, 8, 11, 13, 16, 17, 31, 37]


def value(specials, span=30):
    r = random.random()
    if specials and r < 0.06:
        return random.choice([math.inf, -math.inf, math.nan])
    if r < 0.1:
        return random.choice([0.0, -0.0, 1.0, -1.0])
    # single-precision sample values stay finite: up to 1e30; six digits keep the table small
    return float("%.6g" % (random.choice([-1, 1]) * 10 ** random.uniform(-span, span)))


def array(n, complex_, specials=False, span=30):
    if complex_:
        return np.array([complex(value(specials, span), value(specials, span)) for _ in range(n)])
    return np.array([value(specials, span) for _ in range(n)])


def flat(a, complex_):
    out = []
    for v in np.ravel(a):
        out += [fmt(v.real), fmt(v.imag)] if complex_ else [fmt(v.real)]
    return out


def kron_rows(count):
    rows = []
    for _ in range(count):
        c1, c2 = random.random() < 0.5, random.random() < 0.5
        n1, n2 = random.choice(SIZES), random.choice(SIZES)
        while n1 * n2 > 120:
            n1, n2 = random.choice(SIZES), random.choice(SIZES)
        # INF and NaN only where a real factor scales (no complex product to mix them)
        # and complex products within the single range (beyond it INF - INF is NaN)
        span = 18 if c1 else 30
        v1, v2 = array(n1, c1, not c1, span), array(n2, c2, not c1, span)
        if not c1 and not c2:
            e = np.kron(v1, v2)
        elif not c1:  # both parts scaled (assembled from the parts: no 0*INF of a complex product)
            e = np.array([complex(a, b) for a, b in zip(np.kron(v1, v2.real), np.kron(v1, v2.imag))])
        else:
            e = np.kron(v1, v2.astype(complex))
        rows.append(" ".join(["kron", str(int(c1)), str(int(c2)), str(n1)] + flat(v1, c1) + [str(n2)] + flat(v2, c2)
                             + flat(e, c1 or c2)))
    return rows


def shape():
    r = random.random()
    if r < 0.15:
        return 1, random.choice(SIZES[1:12])
    if r < 0.3:
        return random.choice(SIZES[1:12]), 1
    return random.choice(SIZES[:9]), random.choice(SIZES[:9])


def diagof_rows(count):
    rows = []
    for _ in range(count):
        c = random.random() < 0.5
        r, k_cols = shape()
        m = array(r * k_cols, c, True).reshape(r, k_cols) if r * k_cols else np.zeros((r, k_cols))
        k = random.randint(-r - 2, k_cols + 2)
        d = np.diagonal(m, k) if m.size else np.zeros(0)
        head = ["diagof", str(int(c)), str(r), str(k_cols), str(k)] + flat(m, c)
        if m.size and d.size == 0:
            rows.append(" ".join(head + ["none"]))
        else:
            rows.append(" ".join(head + flat(d, c)))
    return rows


def diagto_rows(count):
    rows = []
    for _ in range(count):
        c = random.random() < 0.5
        cv = c if random.random() < 0.9 else not c
        r, k_cols = shape()
        m = array(r * k_cols, c).reshape(r, k_cols)
        k = random.randint(-r - 1, k_cols + 1)
        longest = len(np.diagonal(m, k)) if r and k_cols else 0
        n = random.choice([longest, longest, max(longest - 1, 1), longest + 1, 1])
        v = array(n, cv, True)
        fits = n > 0 and ((k >= 0 and n + k <= k_cols and n <= r) or (k < 0 and n - k <= r and n <= k_cols))
        head = ["diagto", str(int(c)), str(int(cv)), str(r), str(k_cols), str(k)] + flat(m, c) + [str(n)] + flat(v, cv)
        if not fits or cv != c:
            rows.append(" ".join(head + ["-1"]))
            continue
        out = m.copy()
        r0, c0 = (-k, 0) if k < 0 else (0, k)
        out[np.arange(n) + r0, np.arange(n) + c0] = v
        rows.append(" ".join(head + flat(out, c)))
    return rows


def eye_rows():
    rows = []
    for r in (0, 1, 2, 3, 5, 8):
        for cols in (0, 1, 3, 4, 8, 13):
            c = (r + cols) % 2 == 1
            rows.append(" ".join(["eye", str(int(c)), str(r), str(cols)] + flat(np.eye(r, cols) + (0j if c else 0), c)))
    return rows


if __name__ == "__main__":
    print("# kind flags sizes data expected (generated by tools/numeric/matrix/kron_diag_eye_sweep.py)")
    for row in kron_rows(50) + diagof_rows(40) + diagto_rows(40) + eye_rows():
        print(row)

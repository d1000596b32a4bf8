#!/usr/bin/python3
"""Reference table of the two-dimensional matrix filter (scipy.signal.convolve2d) and of
the row sums, row means and column cumulative sums of matrices (numpy).

Inputs come from the formula of tests/support/rix_reference.h (FormulaRe, FormulaIm).
The filter writes dst(y, x) = sum k(kh-1-i, kw-1-j) src(top + y + i - ay, left + x + j - ax),
which is element (top + y - ay + kh - 1, left + x - ax + kw - 1) of the full convolution.

Writes tests/data/numeric/matrix/rix_filter_rows_reference.txt:
  filter NAME srcRows srcCols srcSeed kRows kCols kSeed left top right bottom ax ay v...
      (the filtered region, row by row; left = -1 names the interior form)
  rows NAME rows cols seed complex  then  sumrows/meanrows/cumsum NAME v... (complex: re im pairs)
Run: /usr/bin/python3 tools/numeric/matrix/rix_filter_rows_reference.py
"""
import os

import numpy as np
from scipy.signal import convolve2d


def formula(rows, cols, seed, complex_=False):
    r = np.arange(rows)[:, None]
    c = np.arange(cols)[None, :]
    re = ((r * 7 + c * 3 + seed * 5) % 11 - 5) / 4.0
    if not complex_:
        return re
    im = ((r * 5 + c * 2 + seed * 3) % 9 - 4) / 8.0
    return re + 1j * im


def fmt_values(a):
    a = np.asarray(a).ravel()
    if np.iscomplexobj(a):
        a = np.column_stack((a.real, a.imag)).ravel()
    return " ".join(repr(float(v)) for v in a)


FILTER_CASES = [
    # name, src (rows, cols, seed), kernel (rows, cols, seed), rect or None, anchor or None
    ("interior3x3", (10, 12, 1), (3, 3, 2), None, None),
    ("interior3x5", (10, 12, 3), (3, 5, 4), None, None),
    ("interior4x2", (9, 8, 5), (4, 2, 6), None, None),
    ("region", (11, 13, 7), (3, 4, 8), (4, 2, 9, 7), (2, 1)),
    ("corner", (8, 9, 9), (2, 3, 10), (0, 0, 5, 4), (0, 0)),
    ("farcorner", (8, 9, 11), (3, 2, 12), (3, 4, 8, 7), (1, 2)),
]

ROW_CASES = [
    ("real", 5, 7, 1, False),
    ("complex", 4, 6, 2, True),
    ("column", 6, 1, 3, False),
]


def main():
    out = ["# Matrix filter (scipy.signal.convolve2d) and row reductions (numpy): tools/numeric/matrix/rix_filter_rows_reference.py"]
    for name, (sr, sc, ss), (kr, kc, ks), rect, anchor in FILTER_CASES:
        src = formula(sr, sc, ss)
        k = formula(kr, kc, ks)
        if rect is None:
            ax, ay = kc // 2, kr // 2
            left, top, right, bottom = ax + 1, ay + 1, sc - (ax + 1), sr - (ay + 1)
            tag = (-1, -1, -1, -1, -1, -1)
        else:
            left, top, right, bottom = rect
            ax, ay = anchor
            tag = rect + anchor
        full = convolve2d(src, k, mode="full")
        h, w = bottom - top, right - left
        y = np.arange(h)[:, None] + top - ay + kr - 1
        x = np.arange(w)[None, :] + left - ax + kc - 1
        res = full[y, x]
        out.append("filter %s %d %d %d %d %d %d %s %s" % (name, sr, sc, ss, kr, kc, ks,
                                                         " ".join(str(t) for t in tag), fmt_values(res)))
    for name, rows, cols, seed, cplx in ROW_CASES:
        a = formula(rows, cols, seed, cplx)
        out.append("rows %s %d %d %d %d" % (name, rows, cols, seed, int(cplx)))
        out.append("sumrows %s %s" % (name, fmt_values(a.sum(axis=1))))
        out.append("meanrows %s %s" % (name, fmt_values(a.mean(axis=1))))
        out.append("cumsum %s %s" % (name, fmt_values(np.cumsum(a, axis=0))))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "matrix", "rix_filter_rows_reference.txt")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

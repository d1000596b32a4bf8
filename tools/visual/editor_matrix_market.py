#!/usr/bin/python3
"""Reads the Matrix Market file the vector and matrix editor wrote with scipy.

tests/data/visual/editors/complex_3x2.mtx was saved by the editor ("Save", the Matrix Market
filter) from the 3 x 2 complex matrix of the editor tests. scipy.io.mmread reads it here as an
independent reader of the format, and the values it finds are written to
tests/data/visual/editors/complex_3x2_mmread.txt, one line per element in row order:
    <row> <col> <re> <im>
The editor test checks that table against the matrix it saved, so a file the editor writes
is one scipy reads as the same matrix.
"""
import pathlib

import numpy as np
import scipy.io

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "tests" / "data" / "visual" / "editors"


def main():
    m = scipy.io.mmread(DATA / "complex_3x2.mtx")
    m = np.asarray(m.todense() if hasattr(m, "todense") else m)
    assert m.shape == (3, 2) and np.iscomplexobj(m), (m.shape, m.dtype)
    lines = ["# scipy.io.mmread of complex_3x2.mtx (tools/visual/editor_matrix_market.py): row col re im"]
    for r in range(m.shape[0]):
        for c in range(m.shape[1]):
            lines.append(f"{r} {c} {m[r, c].real!r} {m[r, c].imag!r}")
    (DATA / "complex_3x2_mmread.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

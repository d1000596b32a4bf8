#!/usr/bin/python3
"""Reference table of the position maps of PixelResample: trunc(i * (dst / n)) for the
n source rows or columns of a zoom rectangle, i = 0 .. n - 1, computed as ramps of
samples scaled by the factor and truncated, in double and in single precision (numpy
float64 and float32). The cases are sizes where the two precisions put an element into
different pixels.

Writes tests/data/numeric/matrix/rix_pixel_map_reference.txt:
  map PRECISION n dst pos_0 .. pos_{n-1}
Run: /usr/bin/python3 tools/numeric/matrix/rix_pixel_map_reference.py
"""
import os

import numpy as np

CASES = [(44, 26), (22, 26), (46, 14), (33, 39)]


def positions(n, dst, dtype):
    scale = dtype(np.float64(dst) / np.float64(n))
    return np.trunc(np.arange(n).astype(dtype) * scale).astype(np.int64)


def main():
    out = ["# Position maps of PixelResample (tools/numeric/matrix/rix_pixel_map_reference.py)."]
    for n, dst in CASES:
        double = positions(n, dst, np.float64)
        single = positions(n, dst, np.float32)
        assert np.any(double != single)
        for name, pos in (("double", double), ("single", single)):
            out.append("map %s %d %d %s" % (name, n, dst, " ".join(str(int(p)) for p in pos)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric",
                        "matrix", "rix_pixel_map_reference.txt")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

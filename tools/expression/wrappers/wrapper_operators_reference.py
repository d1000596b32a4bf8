#!/usr/bin/python3
"""Reference results of the wrapper operators (element-wise arithmetic of vectors with
vectors and scalars), computed with numpy in double precision.

Writes tests/data/expression/wrappers/wrapper_operators_reference.txt: one row per expression, the
expression's name followed by the result's values (complex results as re, im pairs).
The operands are the ones tests/expression/wrappers/test_operators.cpp uses."""
import os

import numpy as np

a = np.array([1.5, -2.0, 0.25, 3.0, 0.0])
b = np.array([0.5, 4.0, -1.0, 2.0, -8.0])
c = np.array([1 + 2j, -0.5 + 1j, 3 - 4j, 0.25 - 0.75j, -2 + 0j])
d = np.array([2 - 1j, 1 + 1j, -1 + 0.5j, 4 + 2j, 0.5 + 3j])
x = 2.5
z = 0.5 - 1.5j

rows = {
    "a+b": a + b, "a-b": a - b, "a*b": a * b, "a/b": a / b,
    "a+x": a + x, "x-a": x - a, "a*x": a * x, "a/x": a / x, "x/a": np.divide(x, a, where=a != 0, out=np.full(5, np.inf)),
    "a-z": a - z, "neg_a": -a,
    "c+d": c + d, "c-d": c - d, "c*d": c * d, "c/d": c / d,
    "c+z": c + z, "z-c": z - c, "c*z": c * z, "c/z": c / z, "z/c": z / c, "c-x": c - x, "neg_c": -c,
    "c+a": c + a, "a/c": a / c,
}


def values(v):
    if np.iscomplexobj(v):
        return [p for e in v for p in (e.real, e.imag)]
    return list(v)


here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "..", "tests", "data", "expression", "wrappers", "wrapper_operators_reference.txt")
with open(out, "w") as f:
    f.write("# name, then the values (complex: re im pairs); tools/expression/wrappers/wrapper_operators_reference.py\n")
    for name, v in rows.items():
        f.write(name + " " + " ".join(repr(float(e)) for e in values(v)) + "\n")

#!/usr/bin/python3
"""Writes tests/data/numeric/vector/arith_reference.txt, the reference table of
tests/numeric/vector/test_arith.cpp and tests/numeric/vector/test_elementwise_math.cpp.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/arith_reference.py

Rows: a name and a kind, then the element count n, then n real values or n (re, im)
pairs. "input <name>" rows hold the operands; every other row holds numpy's result for
the operation and operand kinds it names (r real, c complex; for the vector operations
the kinds of the first and the second operand, for the value operations the kinds of
the data and of the value).

Operands are multiples of 1/64 of moderate size (exact in single precision), so that sums
and products are exact in both precisions and the single-precision build can be checked
against these double-precision results.

The complex element-wise functions are the library's compositions written with numpy's
real functions (ln|z| + i*atan2(y, x), e^x*cos y + i*e^x*sin y, exp(ln(z)/3), ...). Where
numpy has the complex function itself, the script checks that the two agree on every
finite operand off the overflow range, so the table also stands for numpy's complex
functions (branch cuts included: ln(-1 - 0i) = -i*pi, sqrt(-4 - 0i) = -2i).
"""
import numpy as np

OUT = "tests/data/numeric/vector/arith_reference.txt"

ra = np.array([1.5, -2.25, 0.0, 3.0, -0.5, 7.75, 0.015625, -40.0])
rb = np.array([0.75, 4.0, -1.25, 0.0, -0.5, 2.0, 64.0, 0.125])
ca = np.array([1.5 + 0.5j, -2.25 + 1.0j, 0.0 + 0.0j, 3.0 - 4.0j, -0.5 - 0.25j, 7.75 + 0.0j,
               0.015625 + 2.0j, -40.0 + 8.0j])
cb = np.array([0.75 - 1.0j, 4.0 + 0.5j, -1.25 + 0.0j, 0.0 + 0.0j, -0.5 + 0.5j, 0.0 + 2.0j,
               64.0 - 32.0j, 0.125 + 0.0j])
value_r = 0.75
value_c = -1.25 + 0.5j

# Element-wise functions: a general real set, a set for the exponentials (inside the
# single-precision range), and a complex set with the branch-cut points.
math_r = np.array([4.0, 0.25, 2.0, 0.0, -1.0, 0.0009765625, 9765625.0, -8.0, 1.0, 3.5,
                   np.inf, -np.inf, np.nan])
math_e = np.array([0.0, 1.0, -1.0, 2.5, -20.0, 30.0, 0.0009765625, -0.5, np.inf, -np.inf, np.nan])
math_c = np.array([complex(1, 0), complex(-1, 0), complex(-1, -0.0), complex(0, 1), complex(0, -1),
                   complex(3, 4), complex(-4, 0), complex(-4, -0.0), complex(0.5, -0.25), complex(-2, 3),
                   complex(0, 0), complex(-0.125, 6)])

LN2 = 0.6931471805599453
LN10 = 2.302585092994046
LOG2E = 1.4426950408889634
THIRD = 0.3333333333333333

rows = []


def emit(name, kind, values):
    values = np.asarray(values)
    if np.iscomplexobj(values):
        nums = []
        for z in values:
            nums += [z.real, z.imag]
    else:
        nums = list(values)
    rows.append(f"{name} {kind} {len(values)} " + " ".join(repr(float(x)) for x in nums))


def cplx(re, im):
    """Complex numbers from their parts, without arithmetic (which would turn an infinite
    part into NaN)."""
    out = np.empty(np.broadcast(re, im).shape, dtype=complex)
    out.real = re
    out.imag = im
    return out


def c_ln(z):
    return cplx(np.log(np.hypot(z.real, z.imag)), np.arctan2(z.imag, z.real))


def c_exp(z):
    e = np.exp(z.real)
    return cplx(e * np.cos(z.imag), e * np.sin(z.imag))


def c_scale(z, f):
    return cplx(z.real * f, z.imag * f)


def c_inv(z):
    return (1.0 + 0.0j) / z


def close(a, b):
    a = np.asarray(a)
    b = np.asarray(b)
    return np.allclose(a, b, rtol=1e-14, atol=1e-300, equal_nan=True)


with np.errstate(all="ignore"):
    for name, v in [("ra", ra), ("rb", rb), ("ca", ca), ("cb", cb), ("math_r", math_r), ("math_e", math_e),
                    ("math_c", math_c)]:
        emit("input", name, v)
    emit("input", "value_r", [value_r])
    emit("input", "value_c", np.array([value_c]))

    # ---- vector with vector: first op second ----
    operands = {"r": (ra, rb), "c": (ca, cb)}
    ops = {"Add": np.add, "Sub": np.subtract, "Mul": np.multiply, "Div": np.divide}
    for name, f in ops.items():
        for ka in "rc":
            for kb in "rc":
                a = operands[ka][0]
                b = operands[kb][1]
                emit(name, ka + kb, f(a.astype(complex) if kb == "c" else a, b))

    # ---- vector with value ----
    values = {"r": value_r, "c": value_c}
    vops = {"AddValue": lambda x, v: x + v, "MulValue": lambda x, v: x * v,
            "SubFromValue": lambda x, v: v - x, "DivideByValue": lambda x, v: v / x}
    for name, f in vops.items():
        for kd, data in [("r", ra), ("c", ca)]:
            for kv in "rc":
                v = values[kv]
                x = data.astype(complex) if (kv == "c" or kd == "c") else data
                emit(name, kd + kv, f(x, v))

    # ---- element-wise, real data ----
    emit("Sqr", "r", math_r * math_r)
    emit("Sqrt", "r", np.sqrt(math_r))
    emit("Cbrt", "r", np.cbrt(math_r))
    emit("Ln", "r", np.log(math_r))
    emit("Log10", "r", np.log10(math_r))
    emit("Log2", "r", np.log(math_r) * LOG2E)
    emit("Inv", "r", 1.0 / math_r)
    emit("InvSqrt", "r", 1.0 / np.sqrt(math_r))
    emit("InvCbrt", "r", 1.0 / np.cbrt(math_r))
    emit("Abs", "r", np.abs(math_r))
    emit("Exp", "e", np.exp(math_e))
    emit("Exp2", "e", np.exp(math_e * LN2))
    emit("Exp10", "e", np.exp(math_e * LN10))

    # ---- element-wise, complex data: the compositions ----
    z = math_c
    ln = c_ln(z)
    results = {
        "Sqr": z * z,
        "Sqrt": np.sqrt(z),
        "Cbrt": c_exp(c_scale(ln, THIRD)),
        "Ln": ln,
        "Log10": c_scale(ln, 1.0 / LN10),
        "Log2": c_scale(ln, LOG2E),
        "Exp": c_exp(z),
        "Exp2": c_exp(c_scale(z, LN2)),
        "Exp10": c_exp(c_scale(z, LN10)),
        "Inv": c_inv(z),
        "InvSqrt": c_inv(np.sqrt(z)),
        "InvCbrt": c_exp(c_scale(ln, -THIRD)),
    }
    for name, r in results.items():
        emit(name, "c", r)
    emit("Abs", "c", np.abs(z))

    # The compositions agree with numpy's complex functions away from zero.
    nz = z != 0
    assert close(ln[nz], np.log(z[nz]))
    assert close(results["Log10"][nz], np.log10(z[nz]))
    assert close(results["Log2"][nz], np.log2(z[nz]))
    assert close(results["Exp"], np.exp(z))
    assert close(results["Exp2"], np.exp2(z))
    assert close(results["Exp10"], np.power(10.0, z))
    assert close(results["Inv"][nz], 1.0 / z[nz])
    assert close(results["Cbrt"][nz], np.exp(np.log(z[nz]) / 3))
    assert close(np.exp(np.log(-4 - 0j) / 2), np.sqrt(-4 - 0j)) and np.sqrt(complex(-4, -0.0)) == -2j

with open(OUT, "w") as f:
    f.write(f"# numpy {np.__version__}; written by tools/numeric/vector/arith_reference.py\n")
    f.write("\n".join(rows) + "\n")
print(f"wrote {len(rows)} rows to {OUT}")

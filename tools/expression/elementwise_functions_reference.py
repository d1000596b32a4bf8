#!/usr/bin/python3
"""The element-wise built-ins and the mathematical functions of one argument of the
expression language over fixed operands, against numpy and scipy.

Writes tests/data/expression_elementwise.txt, expression_math_functions.txt and
expression_powers.txt for tests/expression/builtins/test_elementwise.cpp,
test_math_functions.cpp and test_powers.cpp. Run with
Debian's interpreter:
    /usr/bin/python3 tools/expression/elementwise_functions_reference.py

Operands: x, y, s real scalars (x inside [-1, 1], y negative, s above 1); c, d complex
scalars; v a real vector inside (-1, 1), w a real vector above 1, u a complex vector of 3;
R a real and Z a complex 2 x 3 matrix; P a complex 2 x 3 matrix of (magnitude, angle)
pairs. Real data stay real: outside a function's real domain numpy's NaN is the answer.

The complex scalar arccosh and arcsech follow the library's branch rule, i*arccos(z) and
-i*arccos(1/z): below the real axis that is the negative of numpy's principal value (the
vector routines give numpy's). Other deliberate differences from numpy are not in the tables (the tests state them): cbrt of a
negative double, the factorial of non-integers, the complex sign.

Line format (tab separated), the same as expression_arith_operators.txt:
    ours  numpy  shape  kind  values
shape is "s", "v <n>" or "m <rows> <cols>"; kind "r" (real values) or "c" (re,im pairs);
values in row order.
"""

import math
import os
import warnings

import numpy as np
import scipy.special as sp

from arith_operators_reference import shape_of, values_of

warnings.simplefilter("ignore")

x = 0.6
y = -2.5
s = 1.75
c = 0.5 - 1.5j
d = -2 + 0.75j
v = np.array([0.5, -0.25, 0.75])
w = np.array([1.5, 2.5, 4.0])
u = np.array([1 + 2j, -0.5 + 0.25j, 2 - 1j])
R = np.array([[1.0, -2.25, 0.5], [3.5, 0.25, -1.0]])
Z = np.array([[2 + 1j, -1 + 0.5j, 0.25 - 0.75j], [1j, 3 - 1j, -0.5 + 2j]])
P = np.array([[2 + 0.5j, 1.5 - 1j, 0.5 + 3j], [1 - 2.5j, 3 + 0.25j, 0.75 + 1j]])

frac = lambda t: t - np.trunc(t)
real_or = lambda real, cplx: (lambda t: cplx(t) if np.iscomplexobj(t) else real(t))
lngamma = real_or(sp.gammaln, sp.loggamma)
arccot = real_or(lambda t: np.arctan2(1, t), lambda t: np.arctan(1 / t))


def polar(t):
    return np.abs(t) + 1j * np.angle(t)


def cart(t):
    return t.real * np.cos(t.imag) + 1j * t.real * np.sin(t.imag)


def thresh_bottom(t, level):
    m = np.abs(t)
    return np.where(m >= level, t, np.where(m == 0, level, t * level / np.where(m == 0, 1, m)))


def thresh_top(t, level):
    m = np.abs(t)
    return np.where(m > level, t * level / np.where(m == 0, 1, m), t)


ELEMENTWISE = [
    # classification, complex parts
    ("isnan(nan)", "1.0"), ("isnan(x)", "0.0"), ("isinf(-inf)", "1.0"), ("isinf(nan)", "0.0"),
    ("isinfnan(nan)", "1.0"), ("isnaninf(inf)", "1.0"),
    ("isnan(cplx(1, nan))", "1.0"),
    ("real(c)", "c.real"), ("imag(c)", "c.imag"), ("imag(y)", "0.0"), ("real(u)", "u.real"),
    ("imag(u)", "u.imag"), ("imag(R)", "np.zeros_like(R)"), ("real(Z)", "Z.real"),
    ("conj(c)", "np.conj(c)"), ("conj(Z)", "np.conj(Z)"), ("conj(v)", "v"),
    ("flip(3)", "3j"), ("flip(c)", "c.imag + 1j * c.real"), ("flip(v)", "1j * v"),
    ("flip(u)", "u.imag + 1j * u.real"), ("norm(3 + 4*i)", "25.0"), ("norm(u)", "np.abs(u) ** 2"),
    ("norm(Z)", "np.abs(Z) ** 2"), ("abs(3 + 4*i)", "5.0"), ("abs(y)", "abs(y)"), ("abs(u)", "np.abs(u)"),
    ("abs(R)", "np.abs(R)"), ("cplx(1, 2)", "1 + 2j"), ("cplx(v, w)", "v + 1j * w"),
    ("cplx(v, 0)", "v + 0j"), ("cplx(2, v)", "2 + 1j * v"), ("cplx(R, 0.5)", "R + 0.5j"),
    ("cplx(R, R)", "R + 1j * R"),
    # exponentials and trigonometry
    ("exp(x)", "np.exp(x)"), ("exp(c)", "np.exp(c)"), ("exp(v)", "np.exp(v)"), ("exp(Z)", "np.exp(Z)"),
    ("exp2(y)", "np.exp2(y)"), ("exp2(d)", "2 ** d"), ("exp2(u)", "2 ** u"), ("exp2(R)", "np.exp2(R)"),
    ("exp10(x)", "10 ** x"), ("exp10(c)", "10 ** c"), ("exp10(v)", "10 ** v"), ("exp10(Z)", "10 ** Z"),
    ("sin(y)", "np.sin(y)"), ("sin(c)", "np.sin(c)"), ("sin(u)", "np.sin(u)"), ("sin(R)", "np.sin(R)"),
    ("cos(x)", "np.cos(x)"), ("cos(d)", "np.cos(d)"), ("cos(v)", "np.cos(v)"), ("cos(Z)", "np.cos(Z)"),
    ("tan(s)", "np.tan(s)"), ("tan(c)", "np.tan(c)"), ("tan(u)", "np.tan(u)"), ("tan(R)", "np.tan(R)"),
    # special functions, roots, rounding
    ("erf(x)", "sp.erf(x)"), ("erf(R)", "sp.erf(R)"), ("erfc(y)", "sp.erfc(y)"), ("erfc(v)", "sp.erfc(v)"),
    ("erfInv(x)", "sp.erfinv(x)"), ("erfInv(v)", "sp.erfinv(v)"),
    ("cbrt(8)", "2.0"), ("cbrt(s)", "np.cbrt(s)"), ("cbrt(c)", "c ** (1 / 3)"), ("cbrt(R)", "np.cbrt(R)"),
    ("sqrt(-4)", "np.sqrt(-4.0)"), ("sqrt(cplx(-4, 0))", "np.sqrt(-4 + 0j)"), ("sqrt(d)", "np.sqrt(d)"),
    ("sqrt(w)", "np.sqrt(w)"), ("sqrt(u)", "np.sqrt(u)"), ("sqrt(Z)", "np.sqrt(Z)"),
    ("sqr(y)", "y * y"), ("sqr(c)", "c * c"), ("sqr(u)", "u * u"), ("sqr(R)", "R * R"),
    ("round(2.5)", "np.rint(2.5)"), ("round(-3.5)", "np.rint(-3.5)"), ("round(R)", "np.rint(R)"),
    ("round(cplx(2.5, -1.5))", "np.rint(2.5) + 1j * np.rint(-1.5)"),
    ("trunc(y)", "np.trunc(y)"), ("trunc(R)", "np.trunc(R)"), ("trunc(d)", "np.trunc(d.real) + 1j * np.trunc(d.imag)"),
    ("frac(y)", "frac(y)"), ("frac(R)", "frac(R)"), ("frac(d)", "frac(d.real) + 1j * frac(d.imag)"),
    ("fixAngle(7)", "7 - 2 * np.pi"), ("fixAngle(-7)", "-7 + 2 * np.pi"), ("fixAngle(w)", "w"),
    # clamps
    ("threshBottom(0*i, 2)", "2 + 0j"), ("threshBottom(3 + 4*i, 2)", "3 + 4j"), ("threshTop(3 + 4*i, 1)", "0.6 + 0.8j"),
    ("threshBottom(5, 5)", "5.0"), ("threshTop(5, 5)", "5.0"), ("threshBottom(R, 0.3)", "np.maximum(R, 0.3)"),
    ("threshTop(R, 0.3)", "np.minimum(R, 0.3)"), ("threshBottom(u, 1.5)", "thresh_bottom(u, 1.5)"),
    ("threshTop(u, 1.5)", "thresh_top(u, 1.5)"),
    # operators
    ("-Z", "-Z"), ("-v", "-v"), ("-c", "-c"), ("+u", "u"), ("50%", "0.5"), ("c%", "c * 0.01"), ("R%", "R * 0.01"),
    ("3!", "6.0"), ("0!", "1.0"), ("20!", "float(math.factorial(20))"), ("40!", "float(math.factorial(40))"),
    ("170!", "float(math.factorial(170))"), ("w!", "sp.gamma(np.rint(w) + 1)"),
]

MATH = [
    ("ln(x)", "np.log(x)"), ("ln(c)", "np.log(c)"), ("ln(cplx(-1, 0))", "np.log(-1 + 0j)"), ("ln(w)", "np.log(w)"),
    ("ln(Z)", "np.log(Z)"), ("ln(-1)", "np.log(-1.0)"), ("ln(0)", "np.log(0.0)"),
    ("log10(s)", "np.log10(s)"), ("log10(d)", "np.log10(d)"), ("log10(u)", "np.log10(u)"),
    ("log2(x)", "np.log2(x)"), ("log2(c)", "np.log2(c)"), ("log2(R)", "np.log2(R)"),
    ("sec(y)", "1 / np.cos(y)"), ("sec(c)", "1 / np.cos(c)"), ("sec(v)", "1 / np.cos(v)"), ("sec(Z)", "1 / np.cos(Z)"),
    ("csc(x)", "1 / np.sin(x)"), ("csc(d)", "1 / np.sin(d)"), ("csc(u)", "1 / np.sin(u)"), ("csc(R)", "1 / np.sin(R)"),
    ("cot(s)", "1 / np.tan(s)"), ("cot(c)", "1 / np.tan(c)"), ("cot(u)", "1 / np.tan(u)"), ("cot(R)", "1 / np.tan(R)"),
    ("cot(cplx(0.5, 400))", "1 / np.tan(0.5 + 400j)"), ("cot(cplx(0.5, -800))", "1 / np.tan(0.5 - 800j)"),
    ("sech(y)", "1 / np.cosh(y)"), ("sech(c)", "1 / np.cosh(c)"), ("sech(u)", "1 / np.cosh(u)"),
    ("csch(x)", "1 / np.sinh(x)"), ("csch(d)", "1 / np.sinh(d)"), ("csch(R)", "1 / np.sinh(R)"),
    ("coth(s)", "1 / np.tanh(s)"), ("coth(c)", "1 / np.tanh(c)"), ("coth(u)", "1 / np.tanh(u)"),
    ("coth(Z)", "1 / np.tanh(Z)"), ("coth(cplx(400, 1))", "1 / np.tanh(400 + 1j)"),
    ("coth(cplx(-800, 0.5))", "1 / np.tanh(-800 + 0.5j)"),
    ("arcsec(s)", "np.arccos(1 / s)"), ("arcsec(c)", "np.arccos(1 / c)"), ("arcsec(w)", "np.arccos(1 / w)"),
    ("arccsc(s)", "np.arcsin(1 / s)"), ("arccsc(d)", "np.arcsin(1 / d)"), ("arccsc(w)", "np.arcsin(1 / w)"),
    ("arccot(x)", "arccot(x)"), ("arccot(y)", "arccot(y)"), ("arccot(c)", "arccot(c)"), ("arccot(w)", "arccot(w)"),
    ("arcsech(x)", "np.arccosh(1 / x)"), ("arcsech(c)", "-1j * np.arccos(1 / c)"), ("arcsech(v * v)", "np.arccosh(1 / (v * v))"),
    ("arccsch(y)", "np.arcsinh(1 / y)"), ("arccsch(d)", "np.arcsinh(1 / d)"), ("arccsch(R)", "np.arcsinh(1 / R)"),
    ("arccoth(s)", "np.arctanh(1 / s)"), ("arccoth(c)", "np.arctanh(1 / c)"), ("arccoth(w)", "np.arctanh(1 / w)"),
    ("arcsin(x)", "np.arcsin(x)"), ("arcsin(2)", "np.arcsin(2.0)"), ("arcsin(c)", "np.arcsin(c)"),
    ("arcsin(v)", "np.arcsin(v)"), ("arcsin(Z)", "np.arcsin(Z)"),
    ("arccos(x)", "np.arccos(x)"), ("arccos(d)", "np.arccos(d)"), ("arccos(v)", "np.arccos(v)"), ("arccos(u)", "np.arccos(u)"),
    ("arcsinh(y)", "np.arcsinh(y)"), ("arcsinh(c)", "np.arcsinh(c)"), ("arcsinh(R)", "np.arcsinh(R)"),
    ("arccosh(s)", "np.arccosh(s)"), ("arccosh(c)", "1j * np.arccos(c)"), ("arccosh(w)", "np.arccosh(w)"),
    ("arctanh(x)", "np.arctanh(x)"), ("arctanh(d)", "np.arctanh(d)"), ("arctanh(v)", "np.arctanh(v)"),
    ("arctanh(u)", "np.arctanh(u)"),
    ("sinh(y)", "np.sinh(y)"), ("sinh(c)", "np.sinh(c)"), ("sinh(u)", "np.sinh(u)"), ("sinh(Z)", "np.sinh(Z)"),
    ("sinh(cplx(20, -20))", "np.sinh(20 - 20j)"),
    ("cosh(x)", "np.cosh(x)"), ("cosh(d)", "np.cosh(d)"), ("cosh(v)", "np.cosh(v)"), ("cosh(Z)", "np.cosh(Z)"),
    ("cosh(cplx(-20, 20))", "np.cosh(-20 + 20j)"),
    ("tanh(s)", "np.tanh(s)"), ("tanh(c)", "np.tanh(c)"), ("tanh(u)", "np.tanh(u)"), ("tanh(R)", "np.tanh(R)"),
    ("tanh(cplx(20, 3))", "np.tanh(20 + 3j)"), ("tanh(cplx(800, 1))", "np.tanh(800 + 1j)"),
    ("tanh(cplx(-400, 2))", "np.tanh(-400 + 2j)"),
    ("ceil(-1.5)", "np.ceil(-1.5)"), ("floor(-1.5)", "np.floor(-1.5)"), ("ceil(cplx(1.2, -1.2))", "2 - 1j"),
    ("floor(d)", "np.floor(d.real) + 1j * np.floor(d.imag)"), ("ceil(R)", "np.ceil(R)"), ("floor(R)", "np.floor(R)"),
    ("gamma(5)", "24.0"), ("gamma(y)", "sp.gamma(y)"), ("gamma(c)", "sp.gamma(c)"), ("gamma(w)", "sp.gamma(w)"),
    ("gamma(u)", "sp.gamma(u)"), ("gamma(Z)", "sp.gamma(Z)"),
    ("lngamma(s)", "lngamma(s)"), ("lngamma(c)", "lngamma(c)"), ("lngamma(w)", "lngamma(w)"), ("lngamma(u)", "lngamma(u)"),
    ("degtorad(180)", "np.pi"), ("degtorad(R)", "np.deg2rad(R)"), ("radtodeg(y)", "np.rad2deg(y)"),
    ("radtodeg(v)", "np.rad2deg(v)"),
    ("arg(i)", "np.pi / 2"), ("arg(d)", "np.angle(d)"), ("arg(u)", "np.angle(u)"), ("arg(Z)", "np.angle(Z)"),
    ("sgn(y)", "np.sign(y)"), ("sgn(0)", "0.0"), ("sgn(cplx(0, -3))", "-1.0"), ("sgn(cplx(2, -3))", "1.0"),
    ("sgn(0*i)", "0.0"), ("sgn(R)", "np.sign(R)"),
    ("expj(0)", "1 + 0j"), ("expj(y)", "np.exp(1j * y)"), ("expj(v)", "np.exp(1j * v)"), ("expj(R)", "np.exp(1j * R)"),
    ("carttopolar(3 + 4*i)", "polar(3 + 4j)"), ("carttopolar(u)", "polar(u)"), ("carttopolar(Z)", "polar(Z)"),
    ("polartocart(cplx(2, 1.5707963267948966))", "cart(2 + 1.5707963267948966j)"), ("polartocart(u)", "cart(u)"),
    ("polartocart(P)", "cart(P)"),
]


def root(t, k, n):
    return np.abs(t) ** (1 / n) * np.exp(1j * (np.angle(t) + 2 * np.pi * k) / n)


# The exponent of "^@" and intpower is rounded, halves to even; beyond 32 bits the general
# power applies (numpy's power of a positive base).
POWERS = [
    ("power(s, x)", "np.power(s, x)"), ("s ^ 2.5", "s ** 2.5"), ("power(2, 0)", "1.0"), ("pow(c, d)", "c ** d"),
    ("power(s, c)", "s ** c"), ("power(c, y)", "c ** y"), ("power(2, v)", "2.0 ** v"), ("power(c, v)", "c ** v"),
    ("power(w, x)", "w ** x"), ("power(w, d)", "w ** d"), ("power(u, 2.5)", "u ** 2.5"), ("power(w, v)", "w ** v"),
    ("power(abs(r), r)", "np.abs(R) ** R"), ("power(2, r)", "2.0 ** R"), ("c ^ z", "c ** Z"),
    ("(-2) ^ 2", "4.0"), ("2 ^ 10", "1024.0"), ("y ^ 3", "y ** 3"),
    ("intpower(2, 2.5)", "4.0"), ("intpow(y, 3)", "y ** 3"), ("intpower(c, -2)", "c ** -2"),
    ("intpower(u, 3)", "u ** 3"), ("intpower(r, -3)", "R ** -3.0"), ("intpower(z, 2)", "Z ** 2"),
    ("intpower(2, 4294967297)", "np.power(2.0, 4294967297.0)"), ("intpower(0.5, 4294967297)", "np.power(0.5, 4294967297.0)"),
    ("intpower(1, -2147483648)", "1.0"), ("intpower(w, 4294967296)", "w ** 4294967296.0"),
    ("arctan2(1, 0)", "np.pi / 2"), ("arctan2(0, -1)", "np.pi"), ("arctan2(y, s)", "np.arctan2(y, s)"),
    ("arctan2(x, v)", "np.arctan2(x, v)"), ("arctan2(w, y)", "np.arctan2(w, y)"), ("arctan2(v, w)", "np.arctan2(v, w)"),
    ("arctan2(r, r)", "np.arctan2(R, R)"), ("arctan2(y, r)", "np.arctan2(y, R)"),
    ("pythag(3, 4)", "5.0"), ("pythag(3e30, -4e30)", "np.hypot(3e30, -4e30)"), ("pythag(y, s)", "np.hypot(y, s)"),
    ("pythag(c, d)", "np.sqrt(c * c + d * d)"), ("pythag(s, c)", "np.sqrt(s * s + c * c)"),
    ("pythag(s, v)", "np.hypot(s, v)"), ("pythag(w, y)", "np.hypot(w, y)"), ("pythag(r, x)", "np.hypot(R, x)"),
    ("pythag(v, w)", "np.hypot(v, w)"), ("pythag(r, r)", "np.hypot(R, R)"), ("pythag(u, 2)", "np.sqrt(u * u + 4)"),
    ("pythag(c, v)", "np.sqrt(v * v + c * c)"),
    ("logN(2, 8)", "3.0"), ("logN(10, 1000)", "3.0"), ("logN(8, 2)", "1 / 3"), ("logN(s, x)", "np.log(x) / np.log(s)"),
    ("logN(s, c)", "np.log(c) / np.log(s)"), ("logN(c, s)", "np.log(s) / np.log(c)"), ("logN(c, d)", "np.log(d) / np.log(c)"),
    ("logN(s, w)", "np.log(w) / np.log(s)"), ("logN(x, r)", "np.log(R) / np.log(x)"), ("logN(c, w)", "np.log(w) / np.log(c)"),
    ("logN(w, s)", "np.log(s) / np.log(w)"), ("logN(w, d)", "np.log(d) / np.log(w)"), ("logN(u, s)", "np.log(s) / np.log(u)"),
    ("logN(w, v)", "np.log(v) / np.log(w)"), ("logN(w, u)", "np.log(u) / np.log(w)"), ("logN(abs(r), z)", "np.log(Z) / np.log(np.abs(R))"),
    ("root(-8, 0, 3)", "root(-8, 0, 3)"), ("root(16, 1, 4)", "root(16, 1, 4)"), ("root(c, 2, 3)", "root(c, 2, 3)"),
    ("root(v, 1, 2)", "root(v + 0j, 1, 2)"), ("root(u, 0, 3)", "root(u, 0, 3)"), ("root(r, 2.5, 5)", "root(R + 0j, 2, 5)"),
]


def write(name, rows):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "tests", "data", name)
    with open(out, "w") as f:
        f.write("# Generated by tools/expression/elementwise_functions_reference.py; do not edit.\n")
        f.write("# ours\tnumpy\tshape\tkind\tvalues\n")
        for ours, numpy_text in rows:
            value = eval(numpy_text)
            kind, values = values_of(value)
            f.write("%s\t%s\t%s\t%s\t%s\n" % (ours, numpy_text, shape_of(value), kind, values))


def main():
    write("expression_elementwise.txt", ELEMENTWISE)
    write("expression_math_functions.txt", MATH)
    write("expression_powers.txt", POWERS)


if __name__ == "__main__":
    main()

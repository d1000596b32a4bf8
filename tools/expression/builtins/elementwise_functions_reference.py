#!/usr/bin/python3
"""The element-wise built-ins and the mathematical functions of one argument of the
expression language over fixed operands, against numpy and scipy.

Writes tests/data/expression/builtins/expression_elementwise.txt, expression_math_functions.txt,
expression_closed_forms.txt, expression_powers.txt, expression_integer_division.txt,
expression_logic.txt and expression_reductions.txt for
tests/expression/builtins/test_elementwise.cpp, test_math_functions.cpp, test_powers.cpp,
test_integer_division.cpp, test_logic.cpp and test_reductions.cpp. Run with Debian's interpreter:
    /usr/bin/python3 tools/expression/builtins/elementwise_functions_reference.py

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

import sys
import math
import os
import warnings

import numpy as np
import scipy.special as sp
import scipy.stats as st

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from arith_operators_reference import shape_of, values_of  # noqa: E402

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


# div, mod, gcd and lcm round their operands first (halves to even, np.rint). div is the
# truncating quotient (np.trunc, not //), mod and rem np.fmod (the sign of the dividend),
# gcd math.gcd and lcm math.lcm with the sign of a*b (numpy's lcm is never negative).
# k is a real vector of 6 that pairs with the 2 x 3 matrices, t (T3) a real 3 x 2 matrix.
k = np.array([7.0, -7.0, 12.0, -9.5, 100.0, 2.5])
T3 = np.array([[2.0, -1.5], [0.75, 3.0], [-2.5, 1.25]])


def idiv(a, b):
    return np.trunc(np.rint(a) / np.rint(b))


def imod(a, b):
    return np.fmod(np.rint(a), np.rint(b))


def each(f):
    return lambda a, b: np.vectorize(lambda p, q: float(f(int(np.rint(p)), int(np.rint(q)))))(a, b)


igcd = each(math.gcd)
ilcm = each(lambda p, q: math.lcm(p, q) * (-1 if p * q < 0 else 1))


def crem(a, b):
    t = a / b
    return a - b * (np.trunc(t.real) + 1j * np.trunc(t.imag))


INTEGER_DIVISION = [
    ("7 div 2", "idiv(7, 2)"), ("-7 div 2", "idiv(-7, 2)"), ("7 mod -2", "imod(7, -2)"), ("-7 mod 2", "imod(-7, 2)"),
    ("2.5 div 1", "idiv(2.5, 1)"), ("3.5 div 1", "idiv(3.5, 1)"), ("y div s", "idiv(y, s)"), ("y mod s", "imod(y, s)"),
    ("k div 3", "idiv(k, 3)"), ("k mod 3", "imod(k, 3)"), ("100 div k", "idiv(100, k)"), ("100 mod k", "imod(100, k)"),
    ("w div w", "idiv(w, w)"), ("(w*5) mod w", "imod(w * 5, w)"), ("k div (r*0+3)", "idiv(k.reshape(2, 3), 3.0)"),
    ("(r*10) mod k", "imod(R * 10, k.reshape(2, 3))"), ("(r*10) div (r*0-3)", "idiv(R * 10, np.full((2, 3), -3.0))"),
    ("(r*10) div 4", "idiv(R * 10, 4)"),
    ("gcd(-4, 6)", "igcd(-4, 6)"), ("lcm(-4, 6)", "ilcm(-4, 6)"), ("gcd(0, 5)", "igcd(0, 5)"), ("gcd(0, 0)", "0.0"),
    ("lcm(0, 5)", "0.0"), ("gcd(4.4, 6)", "igcd(4.4, 6)"), ("lcm(-4, -6)", "ilcm(-4, -6)"),
    ("gcd(k, 12)", "igcd(k, 12)"), ("lcm(k, 4)", "ilcm(k, 4)"), ("gcd(36, k)", "igcd(36, k)"),
    ("lcm(w, w*3)", "ilcm(w, w * 3)"), ("gcd(k, r*4)", "igcd(k, R.ravel() * 4).reshape(2, 3)"),
    ("lcm(r*4, k)", "ilcm(R * 4, k.reshape(2, 3))"), ("gcd(r*8, r*12)", "igcd(R * 8, R * 12)"),
    ("gcd(2^32 + 6, 6)", "igcd(2 ** 32 + 6, 6)"), ("lcm(2^32 + 6, 4)", "ilcm(2 ** 32 + 6, 4)"),
    ("gcd(-2147483648, 6)", "igcd(-2147483648, 6)"), ("lcm(-2147483648, 3)", "ilcm(-2147483648, 3)"),
    ("gcd(nan, 6)", "np.nan"), ("lcm(6, inf)", "np.nan"), ("(1e19) div 2", "np.nan"), ("nan mod 2", "np.nan"),
    ("gcd(k, nan)", "np.full(6, np.nan)"),
    ("rem(7.5, 2)", "np.fmod(7.5, 2)"), ("rem(-7.5, 2)", "np.fmod(-7.5, 2)"), ("rem(y, s)", "np.fmod(y, s)"),
    ("rem(1, 0)", "np.nan"), ("rem(c, d)", "crem(c, d)"), ("rem(s, d)", "crem(s + 0j, d)"),
    ("rem(c, x)", "crem(c, x + 0j)"), ("rem(w, x)", "np.fmod(w, x)"), ("rem(s, v)", "np.fmod(s, v)"),
    ("rem(r, x)", "np.fmod(R, x)"), ("rem(s, r)", "np.fmod(s, R)"), ("rem(w, v)", "np.fmod(w, v)"),
    ("rem(u, x)", "crem(u, x + 0j)"), ("rem(c, w)", "crem(c, w + 0j)"), ("rem(z, s)", "crem(Z, s + 0j)"),
    ("rem(w, u)", "crem(w + 0j, u)"), ("rem(z, p)", "crem(Z, P)"), ("rem(k, r)", "np.fmod(k, R.ravel()).reshape(2, 3)"),
    ("rem(r, k)", "np.fmod(R.ravel(), k).reshape(2, 3)"), ("rem(k, p)", "crem(k, P.ravel()).reshape(2, 3)"),
    ("rem(r, t)", "np.fmod(R.ravel(), T3.ravel()).reshape(2, 3)"),
]


# The logical operators read truth as "greater than zero or NaN" and answer 1.0 or 0.0; a
# vector and a matrix pair over the storage, shaped like the matrix. "not" of a matrix has
# its own test: 1 where the element is a NaN or not greater than 0.0001.
def truth(t):
    t = np.asarray(t, dtype=float)
    return (t > 0) | np.isnan(t)


def logic(op):
    return lambda a, b: op(truth(a), truth(b)).astype(float)


land, lor, lxor = logic(np.logical_and), logic(np.logical_or), logic(np.logical_xor)
lnot = lambda a: (~truth(a)).astype(float)
lnot_matrix = lambda m: (np.isnan(m) | ~(np.asarray(m, dtype=float) - 0.0001 > 0)).astype(float)
g = np.array([1.0, 0.0, -2.0, np.nan, 0.00005, -0.0])

LOGIC = [
    ("2 and -1", "land(2, -1)"), ("2 or -1", "lor(2, -1)"), ("2 xor 3", "lxor(2, 3)"), ("0 xor 5", "lxor(0, 5)"),
    ("nan and 1", "land(np.nan, 1)"), ("nan xor nan", "lxor(np.nan, np.nan)"), ("0 or -0.5", "lor(0, -0.5)"),
    ("not 0", "lnot(0.0)"), ("not 5", "lnot(5.0)"), ("not (-3)", "lnot(-3.0)"), ("not nan", "lnot(np.nan)"),
    ("g and 1", "land(g, 1)"), ("g or 0", "lor(g, 0)"), ("-1 xor g", "lxor(-1, g)"), ("not g", "lnot(g)"),
    ("g and k", "land(g, k)"), ("k xor g", "lxor(k, g)"), ("g or r", "lor(g, R.ravel()).reshape(2, 3)"),
    ("r and g", "land(R.ravel(), g).reshape(2, 3)"), ("r xor (r*0 + 1)", "lxor(R, 1)"), ("not r", "lnot_matrix(R)"),
    ("r and 0.5", "land(R, 0.5)"), ("0 or r", "lor(0, R)"), ("not (k*0 + 0.00005)", "lnot(k * 0 + 0.00005)"),
    ("not (r*0.0001 + 0.00002)", "lnot_matrix(R * 0.0001 + 0.00002)"),
    ("if(1, 2, 3)", "2.0"), ("if(0, 2, 3)", "3.0"), ("if(-1, 2, 3)", "3.0"), ("if(nan, 2, 3)", "2.0"),
    ("if(1, c, d)", "c"), ("if(0, c, d)", "d"), ("if(x, v, w)", "v"), ("if(y, v, w)", "w"), ("if(y, r, z)", "Z"),
    ("if(s, u, v)", "u"),
]


# Reductions: std with ddof=1, scipy's skew and kurtosis with bias=False; the complex
# extremes are the elements of largest and smallest magnitude; max(a, b) and min(a, b)
# reduce each argument to one scalar first (not np.maximum). Transpose conjugates,
# reverse flips every row, rotate is np.roll, ramp offset + step*arange(n).

by_magnitude = lambda a, pick: np.ravel(a)[pick(np.abs(np.ravel(a)))]
roll = lambda a, n: np.roll(a, int(n) % len(a))

REDUCTIONS = [
    ("sum(v)", "np.sum(v)"), ("sum(u)", "np.sum(u)"), ("sum(5)", "5.0"), ("sum(1 + 2*i)", "1 + 2j"), ("sum(r)", "np.sum(R)"),
    ("sum(z)", "np.sum(Z)"), ("product(w)", "np.prod(w)"), ("product(u)", "np.prod(u)"), ("product(r)", "np.prod(R)"),
    ("product(z)", "np.prod(Z)"), ("product(c)", "c"), ("mean(v)", "np.mean(v)"), ("mean(u)", "np.mean(u)"),
    ("mean(r)", "np.mean(R)"), ("mean(z)", "np.mean(Z)"), ("mean(y)", "y"),
    ("min(v)", "np.min(v)"), ("max(w)", "np.max(w)"), ("max(r)", "np.max(R)"), ("min(r)", "np.min(R)"),
    ("max(z)", "by_magnitude(Z, np.argmax)"), ("min(z)", "by_magnitude(Z, np.argmin)"), ("min(u)", "by_magnitude(u, np.argmin)"),
    ("max(c)", "c"), ("min(x)", "x"),
    ("stddev(v)", "np.std(v, ddof=1)"), ("stddev(k)", "np.std(k, ddof=1)"), ("stddev(r)", "np.std(R, ddof=1)"),
    ("rms(v)", "np.sqrt(np.mean(v * v))"), ("rms(r)", "np.sqrt(np.mean(R * R))"),
    ("skewness(k)", "st.skew(k, bias=False)"), ("skewness(r)", "st.skew(R.ravel(), bias=False)"),
    ("kurtosis(k)", "st.kurtosis(k, bias=False)"), ("kurtosis(r)", "st.kurtosis(R.ravel(), bias=False)"),
    ("kurtosis(k, mean(k), stddev(k))", "st.kurtosis(k, bias=False)"),
    ("skewness(r, mean(r), stddev(r))", "st.skew(R.ravel(), bias=False)"),
    ("length(v)", "3.0"), ("length(z)", "6.0"), ("rows(v)", "1.0"), ("cols(v)", "3.0"), ("rows(r)", "2.0"),
    ("cols(r)", "3.0"), ("rows(2.5)", "1.0"), ("cols(c)", "1.0"), ("iscomplex(1 + 0*i)", "1.0"), ("iscomplex(y)", "0.0"),
    ("iscomplex(w)", "0.0"), ("iscomplex(z)", "1.0"),
    ("max(3, 7)", "7.0"), ("max(k, 50)", "100.0"), ("max(v, w)", "max(np.max(v), np.max(w))"), ("max(2, 3*i)", "3j"),
    ("min(4, 4)", "4.0"), ("min(v, w)", "min(np.min(v), np.min(w))"), ("max(c, d)", "d"), ("min(c, w)", "1.5 + 0j"),
    ("max(z, r)", "3.5 + 0j"), ("max(z, r*0)", "by_magnitude(Z, np.argmax)"), ("min(r, -10)", "-10.0"),
    ("v'", "v.reshape(3, 1)"), ("u'", "np.conj(u).reshape(3, 1)"), ("r'", "R.T"), ("z'", "np.conj(Z).T"),
    ("reverse(v)", "v[::-1]"), ("reverse(u)", "u[::-1]"), ("reverse(r)", "R[:, ::-1]"), ("reverse(z)", "Z[:, ::-1]"),
    ("reverse(c)", "c"), ("rotate(w, 1)", "np.roll(w, 1)"), ("rotate(w, -1)", "np.roll(w, -1)"),
    ("rotate(k, 5)", "np.roll(k, 5)"), ("rotate(k, 13)", "np.roll(k, 13)"), ("rotate(u, -4)", "np.roll(u, -4)"),
    ("rotate(k, 1099511627776)", "roll(k, 1099511627776)"), ("rotate(k, -1099511889920)", "roll(k, -1099511889920)"),
    ("rotate(4, 1)", "4.0"), ("rotate(k, -2)", "np.roll(k, -2)"),
    ("ramp(5, 0, 2)", "0 + 2 * np.arange(5.0)"), ("ramp(3, 1 + 1*i, 1)", "(1 + 1j) + np.arange(3)"),
    ("ramp(2.5, 0, 1)", "np.arange(2.0)"), ("ramp(3.5, y, s)", "y + s * np.arange(4)"), ("ramp(4, x, c)", "x + c * np.arange(4)"),
    ("ramp(3, c, d)", "c + d * np.arange(3)"),
]


# The closed forms of the complex tanh, coth and cot where the exponential e^(2t) and its
# reciprocal stay finite (|t| up to about 354.9), evaluated in double precision in the
# order the forms are written, with the C library's exp, sin and cos (Python's math module
# calls them): the values to the last bit. Beyond that point the rows of
# expression_math_functions.txt hold the limits.
def tanh_closed(a, b):
    e = math.exp(2 * a)
    k = 1.0 / ((e + 1.0 / e) / 2 + math.cos(2 * b))
    return complex((e - 1.0 / e) / 2 * k, math.sin(2 * b) * k)


def coth_closed(a, b):
    e = math.exp(2 * a)
    d = math.cos(2 * b) - (e + 1.0 / e) / 2
    return complex((1.0 / e - e) / 2 / d, math.sin(2 * b) / d)


def cot_closed(a, b):
    e = math.exp(2 * b)
    d = (e + 1.0 / e) / 2 - math.cos(2 * a)
    return complex(math.sin(2 * a) / d, (1.0 / e - e) / 2 / d)


CLOSED_POINTS = [(22.25, 1.0), (-25.5, 0.3), (30.0, -0.75), (45.5, 2.5), (200.25, 0.3), (-300.0, 1.0),
                 (354.75, -0.7), (3.0, 0.5), (-0.75, 2.0)]
CLOSED_FORMS = [("%s(cplx(%r, %r))" % (name, a, b), "%s_closed(%r, %r)" % (name, a, b))
                for name in ("tanh", "coth") for a, b in CLOSED_POINTS] + \
               [("cot(cplx(%r, %r))" % (b, a), "cot_closed(%r, %r)" % (b, a)) for a, b in CLOSED_POINTS]


def write(name, rows):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "..", "tests", "data", "expression", "builtins", name)
    with open(out, "w") as f:
        f.write("# Generated by tools/expression/builtins/elementwise_functions_reference.py; do not edit.\n")
        f.write("# ours\tnumpy\tshape\tkind\tvalues\n")
        for ours, numpy_text in rows:
            value = eval(numpy_text)
            kind, values = values_of(value)
            f.write("%s\t%s\t%s\t%s\t%s\n" % (ours, numpy_text, shape_of(value), kind, values))


def main():
    write("expression_elementwise.txt", ELEMENTWISE)
    write("expression_math_functions.txt", MATH)
    write("expression_closed_forms.txt", CLOSED_FORMS)
    write("expression_powers.txt", POWERS)
    write("expression_integer_division.txt", INTEGER_DIVISION)
    write("expression_logic.txt", LOGIC)
    write("expression_reductions.txt", REDUCTIONS)


if __name__ == "__main__":
    main()

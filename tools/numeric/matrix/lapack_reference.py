#!/usr/bin/python3
"""Reference values for the LAPACK entry tests (tests/numeric/matrix/test_lapack_entries.cpp).

Runs tiny problems through scipy.linalg.lapack and numpy and writes the inputs and the
results, column-major, to tests/data/numeric/matrix/lapack_reference.inc. Run with Debian's python:
    /usr/bin/python3 tools/numeric/matrix/lapack_reference.py
"""
import os

import numpy as np
from scipy.linalg import lapack

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "matrix", "lapack_reference.inc")
lines = []


def emit(name, values, note):
    flat = np.asarray(values, dtype=float).flatten(order="F")
    body = ", ".join(repr(float(v)) for v in flat)
    lines.append(f"// {note}")
    lines.append(f"constexpr double {name}[] = {{{body}}};")


def emit_int(name, values, note):
    body = ", ".join(str(int(v)) for v in np.asarray(values).flatten(order="F"))
    lines.append(f"// {note}")
    lines.append(f"constexpr int {name}[] = {{{body}}};")


# Symmetric positive definite: Cholesky (lower), solve, reciprocal condition (1-norm).
spd = np.array([[4.0, 1.0, 2.0], [1.0, 5.0, 3.0], [2.0, 3.0, 6.0]])
spd_b = np.array([1.0, -2.0, 3.0])
chol, info = lapack.dpotrf(spd, lower=1, clean=0)
assert info == 0
spd_x, info = lapack.dpotrs(chol, spd_b, lower=1)
assert info == 0
spd_rcond, info = lapack.dpocon(chol, np.linalg.norm(spd, 1), uplo="L")
emit("SpdA", spd, "3 x 3 symmetric positive definite A")
emit("SpdB", spd_b, "right-hand side")
emit("SpdCholLower", chol, "dpotrf 'L': the factor in the lower triangle, the upper one untouched")
emit("SpdX", spd_x, "dpotrs solution")
emit("SpdRcond", [spd_rcond], "dpocon with the 1-norm of A")

# General: LU, solve, reciprocal condition (1-norm).
gen = np.array([[2.0, -1.0, 0.5], [4.0, 3.0, -2.0], [-1.0, 0.25, 5.0]])
gen_b = np.array([1.0, 2.0, 3.0])
lu, piv, info = lapack.dgetrf(gen)
assert info == 0
gen_x, info = lapack.dgetrs(lu, piv, gen_b)
assert info == 0
gen_rcond, info = lapack.dgecon(lu, np.linalg.norm(gen, 1), norm="1")
emit("GenA", gen, "3 x 3 general A")
emit("GenB", gen_b, "right-hand side")
emit("GenLU", lu, "dgetrf factors")
emit_int("GenPivots", piv + 1, "dgetrf pivots, counted from 1")
emit("GenX", gen_x, "dgetrs 'N' solution")
emit("GenRcond", [gen_rcond], "dgecon '1' with the 1-norm of A")

# Least squares, overdetermined.
ls_a = np.array([[1.0, 1.0, 0.0], [1.0, 2.0, 1.0], [1.0, 3.0, 0.0], [1.0, 4.0, 2.0]])
ls_b = np.array([[6.0], [5.0], [7.0], [10.0]])
_, ls_x, info = lapack.dgels(ls_a, ls_b)
assert info == 0
emit("LsA", ls_a, "4 x 3 A")
emit("LsB", ls_b, "right-hand side")
emit("LsX", ls_x[:3, 0], "dgels 'N' least-squares solution")

# Singular values.
sv_a = np.array([[3.0, 2.0, 2.0, 1.0], [2.0, 3.0, -2.0, 0.5], [1.0, 0.0, 4.0, -1.0]])
_, sv_s, _, info = lapack.dgesdd(sv_a, compute_uv=0)
assert info == 0
emit("SvA", sv_a, "3 x 4 A")
emit("SvS", sv_s, "dgesdd singular values, descending")

# Symmetric eigenvalues (tridiagonal reduction, then root-free QR).
sym = np.array([[2.0, -1.0, 0.0, 0.5], [-1.0, 2.0, -1.0, 0.0], [0.0, -1.0, 2.0, -1.0], [0.5, 0.0, -1.0, 3.0]])
emit("SymA", sym, "4 x 4 symmetric A")
emit("SymEigenvalues", np.linalg.eigvalsh(sym), "eigenvalues, ascending")

# Sylvester equation A X + X B = scale C with upper triangular A and B.
syl_a = np.array([[1.0, 2.0], [0.0, 3.0]])
syl_b = np.array([[2.0, 1.0, -1.0], [0.0, 4.0, 0.5], [0.0, 0.0, 5.0]])
syl_c = np.array([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]])
syl_x, syl_scale, info = lapack.dtrsyl(syl_a, syl_b, syl_c, isgn=1)
assert info == 0
emit("SylA", syl_a, "2 x 2 upper triangular A")
emit("SylB", syl_b, "3 x 3 upper triangular B")
emit("SylC", syl_c, "2 x 3 C")
emit("SylX", syl_x, "dtrsyl 'N','N', isgn 1: X")
emit("SylScale", [syl_scale], "dtrsyl scale")

# General eigenvalues with a complex pair.
ev_a = np.array([[0.0, -2.0, 1.0], [2.0, 0.0, 0.5], [0.0, 0.0, 3.0]])
ev_wr, ev_wi, _, _, info = lapack.dgeev(ev_a, compute_vl=0, compute_vr=0)
assert info == 0
emit("EvA", ev_a, "3 x 3 A with a complex pair")
emit("EvWr", ev_wr, "dgeev real parts, LAPACK's order")
emit("EvWi", ev_wi, "dgeev imaginary parts")

# Band general, one sub- and one superdiagonal: exact reciprocal condition in the 1-norm
# and the solution of a system.
band = np.array([[4.0, -1.0, 0.0, 0.0], [2.0, 5.0, 1.0, 0.0], [0.0, -3.0, 6.0, 2.0], [0.0, 0.0, 1.0, 3.0]])
band_b = np.array([1.0, 0.0, -1.0, 2.0])
band_rcond = 1.0 / (np.linalg.norm(band, 1) * np.linalg.norm(np.linalg.inv(band), 1))
emit("BandA", band, "4 x 4 tridiagonal general A")
emit("BandB", band_b, "right-hand side")
emit("BandX", np.linalg.solve(band, band_b), "solution")
emit("BandRcond", [band_rcond], "exact 1 / (|A|_1 |inv(A)|_1)")

# BLAS: C := alpha A B + beta C, and the conjugated complex dot product.
mm_a = np.array([[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]])
mm_b = np.array([[7.0, 8.0], [9.0, 10.0], [11.0, 12.0]])
mm_c = np.array([[1.0, -1.0], [0.5, 2.0]])
emit("MmA", mm_a, "2 x 3 A")
emit("MmB", mm_b, "3 x 2 B")
emit("MmC", mm_c, "2 x 2 C")
emit("MmResult", 1.5 * mm_a @ mm_b - 2.0 * mm_c, "1.5 A B - 2 C")
dot_x = np.array([1 + 2j, -3 + 0.5j, 2 - 1j])
dot_y = np.array([0.5 - 1j, 4 + 2j, -1 + 3j])
dot = np.vdot(dot_x, dot_y)
emit("DotX", np.column_stack([dot_x.real, dot_x.imag]).T, "complex x, interleaved")
emit("DotY", np.column_stack([dot_y.real, dot_y.imag]).T, "complex y, interleaved")
emit("DotConjXY", [dot.real, dot.imag], "sum of conj(x) y")

with open(OUT, "w") as f:
    f.write("// Generated by tools/numeric/matrix/lapack_reference.py (scipy.linalg.lapack, numpy); do not edit.\n")
    f.write("// Matrices column-major.\n")
    f.write("namespace lapack_reference {\n")
    f.write("\n".join(lines))
    f.write("\n}  // namespace lapack_reference\n")
print("wrote", os.path.normpath(OUT))

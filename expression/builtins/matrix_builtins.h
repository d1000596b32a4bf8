// The matrix built-ins: the constructors eye, hankel, toeplitz, kac, pascl, vandermonde
// and kron; cholesky, determinant, eig, svd, svdsolve and LQR; row and column
// statistics; the matrix norms; rotate90, flipver, fliphor, zscore, uppertriangle,
// lowertriangle and diag; trace; and the matrix functions rixIntPower, rixsqrt and
// rixPower.
//
// Each body checks its argument kinds itself and calls the numeric library. Routines
// that work in place run on a pooled copy, so an argument is never changed; the output
// arguments of eig, svd, svdsolve and LQR are declared as written (only variables may
// stand there). Sizes from the text are rounded and checked before allocating.
#pragma once

#include <vector>

#include "expression/builtins/distribution_builtins.h"

class TRixExpression;

void RegisterMatrixBuiltIns(TRixExpression& Engine);
std::vector<TBuiltInName> MatrixBuiltInNames();

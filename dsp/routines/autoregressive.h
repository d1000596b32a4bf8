// Toeplitz solvers, the Levinson solution of the Yule-Walker equations and the
// autoregressive estimators of the parametric spectra (Burg, covariance, modified
// covariance). Every estimator answers the AR polynomial A with A[0] = 1, so that the
// model spectrum is Err/|A(e^iω)|²; A and K take the complexity of the data.
#pragma once

#include "numeric/vector/vec.h"

// Solves T·X = B for the general Toeplitz matrix T of order M with first row A1[0..M-1]
// (A1[0] on the diagonal) and first column below the diagonal A2[0..M-2]; C1 and C2
// are work arrays of M elements, left as the recursion leaves them (C2[0..M-2] then
// holds the leading part of the column v with T·v ∥ the last unit vector and v[M-1] = 1;
// C1[0], C1[M-1] and C2[M-1] are not written; M = 1 writes neither). O(M²), no pivoting: a zero leading minor gives
// infinities or NaN.
void ToeplitzSolve(const TSample* A1, const TSample* A2, const TSample* B, TSample* X, TSample* C1, TSample* C2,
                   int M);
void ToeplitzSolveCplx(const TCplx* A1, const TCplx* A2, const TCplx* B, TCplx* X, TCplx* C1, TCplx* C2, int M);

// A (sized like R) := the AR polynomial of order R.Length - 1 from the autocorrelation
// R[0 ..]: Σ_k A[k]·R[i-k] = -R[i], i = 1 .. q, R[-m] = conj(R[m]). Nothing for fewer
// than two values. "Levinson: R[0] must be real".
void Levinson(const TVec& R, TVec& A);
// Burg's method: A := Order + 1 values, K := the Order reflection coefficients, Err :=
// the prediction-error power. "Burg: Order*2 > c.Length" (Exception).
void Burg(const TVec& X, int Order, TVec& A, TVec& K, double& Err);
// The covariance (forward least-squares) method. "x.Length < 2*Order" (Exception).
void ArCovariance(const TVec& X, int Order, TVec& A, double& Err);
// The modified covariance (forward-backward least-squares) method. "Order*3/2 >
// x.Length" (Exception).
void ArModifiedCovariance(const TVec& X, int Order, TVec& A, double& Err);

// Complete elliptic integrals of the first and second kind and the Jacobi elliptic
// functions, both by the arithmetic-geometric mean (AGM). The parameter m is the
// squared modulus, 0 <= m <= 1. Arguments and results are samples; the work is done in
// double precision in both builds.
#pragma once

#include "numeric/core/types.h"

// The tolerance of EllipComplete(m): the spacing of doubles at 1.
inline constexpr double EllipDefaultTolerance = 2.220446049250313e-16;

// Returns K(m) and stores E(m) in E; the AGM runs until its correction term 2^n·c² is
// at most Tol (or has settled at the rounding level). m = 1 gives K = INF, E = 1.
// Raises Exception "EllipComplete: (m < 0) or (1 < m)" and, for a negative or NaN Tol,
// "EllipComplete: Tol <= 0"; E is not changed then. Tol = 0 runs until the AGM settles.
TSample EllipComplete(TSample m, TSample Tol, TSample& E);
// K(m) with Tol = EllipDefaultTolerance.
TSample EllipComplete(TSample m);

// sn(u|m), cn(u|m) and dn(u|m); the descending AGM runs until |c| <= Tol (or has settled
// at the rounding level). m = 1 gives tanh u, sech u and sech u, a NaN m three NaNs.
// Raises Exception "EllipJacoby: (m < 0) or (1 < m)" and, for a negative or NaN Tol,
// "EllipJacoby: Tol <= 0"; nothing is changed then. Tol = 0 runs until the AGM settles.
void EllipJacoby(TSample u, TSample m, TSample Tol, TSample& sn, TSample& cn, TSample& dn);

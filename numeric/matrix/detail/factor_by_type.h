// The factorisation of a dense matrix by its type, shared by the factor step of the
// solvers, LU and the inversion: Cholesky for the positive definite types, Bunch-Kaufman
// for the symmetric ones (and the Hermitian one of a complex matrix), LU with partial
// pivoting for the general type. The array is LAPACK's column-major view of Rows x Cols
// elements with leading dimension Rows; all types but mtGeneral need Rows = Cols. The
// callers deal with mtTriangle and the band types themselves.
#pragma once

#include <string>

#include "numeric/core/types.h"

namespace factor_by_type {

// The uplo character of the symmetric routines for the triangle Form names.
inline char UploOf(TTriangleForm Form) { return Form == tfUpper ? 'U' : 'L'; }

// The symmetric and Hermitian types, positive definite or not.
inline bool IsSymmetricType(TRixType Type) { return Type <= mtHermitian; }

// Factorises A in place; returns LAPACK's info. Pivots has room for Rows pivots (the
// Cholesky types write none). A real Hermitian matrix is symmetric and factorised so.
int Factor(TRixType Type, char Uplo, int Rows, int Cols, double* A, int* Pivots);
int Factor(TRixType Type, char Uplo, int Rows, int Cols, TCplx* A, int* Pivots);

// The text of a factorisation of the type (band types included) that stopped at step
// Info > 0: the minor that is not positive definite or the zero pivot.
std::string Failure(TRixType Type, int Info);

}  // namespace factor_by_type

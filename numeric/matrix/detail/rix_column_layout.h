// Moving matrices between the row layout of TRix and the column layout of LAPACK: a
// row-major matrix read by columns is its transpose, so handing LAPACK a matrix means
// transposing it, and reading a result back means transposing again.
#pragma once

#include "numeric/matrix/rix.h"

namespace rix_layout {

// Dst := transpose of Src, sized Src.Cols x Src.Rows with Src's kind. Dst must not be Src.
void TransposeInto(const TRix& Src, TRix& Dst);
// M := transpose of M; a rectangular M goes through a pooled copy.
void TransposeInPlace(TRix& M);

// The general LU factorisation of A's transpose, as LAPACK reads A's row-major values.
// F holds the values of the real matrix A (Rows x Cols) as they are (LoadLapackValues);
// DGETRF factorises Aᵀ in F, with min(Rows, Cols) pivots, and det(Aᵀ) = det(A). Returns
// DGETRF's info; when it reports a zero pivot, the info is the position at which A's own
// factorisation (in the row layout that LU returns) finds one, so that every failure
// names the same pivot.
int FactorTransposed(const TRix& A, double* F, int* Pivots);

// Room for n pivots that the calling thread keeps from call to call, so that a factorisation
// in scratch takes no allocation. Valid until the next call on the same thread.
int* ThreadPivots(int n);

}  // namespace rix_layout

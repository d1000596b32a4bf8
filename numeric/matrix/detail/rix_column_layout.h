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

// Room for n pivots that the calling thread keeps from call to call, so that a factorisation
// in scratch takes no allocation. Valid until the next call on the same thread.
int* ThreadPivots(int n);

}  // namespace rix_layout

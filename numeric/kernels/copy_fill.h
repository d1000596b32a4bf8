// Element kernels of the resampling copies.
//
// Conventions: counts are element counts; a count <= 0 does nothing; source and
// destination do not overlap unless a kernel says so.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// Down-sampling by taking every factor-th element: dst[i] := src[phase + i·factor] for
// i < n. The source must hold phase + (n − 1)·factor + 1 elements. factor < 1 gives
// StsBadArgErr, a phase outside 0 .. factor − 1 StsRangeErr; nothing is written then.
// dst may be src itself or lie before it in the same storage (the loop runs forward).
template <Element T>
Status SampleDown(const T* src, T* dst, int n, int factor, int phase);

}  // namespace kernels

// Reversal of sample runs.
//
// Conventions: lengths are element counts; a negative length gives StsSizeErr, a null
// pointer (with a length above 0) StsNullPtrErr; a length of 0 does nothing.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// dst[i] := src[len − 1 − i]; the two runs must not overlap.
template <Element T>
Status Flip(const T* src, T* dst, int len);

// Reverses the run in place.
template <Element T>
Status Flip(T* srcDst, int len);

// dst[i] := (src[len − 1 − i], 0): real values reversed into complex elements.
Status Flip(const TSample* src, TCplx* dst, int len);

}  // namespace kernels

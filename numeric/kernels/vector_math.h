// Element-wise mathematical functions over arrays, in the style of the other element
// kernels: a negative length is refused with StsSizeErr, a null pointer with
// StsNullPtrErr, and a length of 0 does nothing. src and dst may be the same array.
#pragma once

#include "numeric/kernels/status.h"

namespace kernels {

// dst[i] := e^src[i], within one unit in the last place of the correctly rounded value
// over the whole range (NaN stays NaN, overflow gives +INF, underflow 0 through the
// subnormal numbers). The loop runs on the widest vector unit the processor offers.
Status Exp(const double* src, double* dst, int len);

}  // namespace kernels

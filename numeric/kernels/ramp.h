// Arithmetic progressions: dst[k] := offset + k·step for k < len. Each value is
// formed from k directly (no running sum), in double precision, and rounded once to
// the element type, so long ramps do not drift. Complex ramps progress in the real
// and the imaginary part independently. A negative length gives StsSizeErr, a null
// pointer StsNullPtrErr; a length of 0 does nothing.
#pragma once

#include <type_traits>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <Element T>
Status Ramp(T* dst, int len, std::type_identity_t<T> offset, std::type_identity_t<T> step);

}  // namespace kernels

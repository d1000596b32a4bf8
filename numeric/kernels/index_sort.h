// Orders of index arrays by keys, for sorting the rows of a matrix by one column.
//
// The entries of index[0 .. len-1] are positions into the key array; the sorts reorder
// them so that the keys they point at ascend or descend. They are stable: entries with
// equal keys keep their order. A NaN key has no place among numbers: ascending puts such
// entries after all others, descending before all others.
//
// A negative length is refused with StsSizeErr, a null pointer with StsNullPtrErr; a
// length of 0 or 1 does nothing.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <RealElement T>
Status SortIndexByKeys(const T* keys, int32_t* index, int len, bool descending);

// Real keys of complex values: equal keys are ordered by the phase of their values, rising
// from -pi (falling when descending), decided exactly by quadrant and real part with -0
// counted as 0 (so -1 - 0i has the phase pi, not -pi); values equal in these keep their order.
Status SortIndexByKeys(const TSample* keys, const TCplx* values, int32_t* index, int len, bool descending);

}  // namespace kernels

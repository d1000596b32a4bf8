// Sorting of real elements in place.
//
// The order is the IEEE order of the values with every NaN placed after all numbers
// (ascending) or before all numbers (descending): the descending result is the exact
// reverse of the ascending one, -0 included (ascending puts -0 before +0). Only the
// values are sorted, so stability does not arise.
//
// A negative length is refused with StsSizeErr, a null pointer with StsNullPtrErr; a
// length of 0 or 1 does nothing.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <RealElement T>
Status SortAscend(T* srcDst, int len);

template <RealElement T>
Status SortDescend(T* srcDst, int len);

// Moves the NaNs of srcDst to its end (toEnd) or to its front, keeping the numbers'
// order and swapping the entries of index (when not null) along; returns the number
// of numbers (not NaN). Used before the comparison sorts, which must not see a NaN.
template <RealElement T>
int PartitionNaN(T* srcDst, int32_t* index, int len, bool toEnd);

}  // namespace kernels

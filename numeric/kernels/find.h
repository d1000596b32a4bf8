// Searches of real data by a comparison with a value or, element by element, with a
// second array: a 0/1 mask, the list of positions, the split into the elements where
// the comparison holds and the others, and the gathering of the first kind.
//
// The comparisons, x the element and b the value (or b[i]):
//   Less          x < b, and also when x or b is NaN
//   LessEqual     x <= b, and also when x or b is NaN
//   GreaterEqual  x >= b (never with a NaN)
//   Greater       x > b (never with a NaN)
//   Equal         b NaN: x is NaN; b infinite: x is infinite of either sign;
//                 otherwise x == b, and also when x is NaN
//   NotEqual      not Equal
//
// Counts are element counts; a negative count gives StsSizeErr, a null pointer
// StsNullPtrErr. Every output must have room for len entries (see find_loops.h).
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

enum class Compare : int { Less, LessEqual, GreaterEqual, Greater, Equal, NotEqual };

// mask[i] := 1 where a[i] op b holds, else 0.
template <RealElement T>
Status FindMask(const T* a, T b, Compare op, int32_t* mask, int len);
template <RealElement T>
Status FindMask(const T* a, const T* b, Compare op, int32_t* mask, int len);

// indexes := the positions where a[i] op b holds, ascending; *count := their number.
template <RealElement T>
Status FindIndexes(const T* a, T b, Compare op, int32_t* indexes, int len, int* count);
template <RealElement T>
Status FindIndexes(const T* a, const T* b, Compare op, int32_t* indexes, int len, int* count);

// mask as FindMask; selected := the a[i] where it holds, others := the rest, both in
// order; *selectedCount := the number selected.
template <RealElement T>
Status FindAndSplit(const T* a, T b, Compare op, int32_t* mask, T* selected, T* others, int len,
                    int* selectedCount);
template <RealElement T>
Status FindAndSplit(const T* a, const T* b, Compare op, int32_t* mask, T* selected, T* others, int len,
                    int* selectedCount);

// dst := the a[i] where a[i] op b holds, indexes (may be null) := their positions;
// *count := their number.
template <RealElement T>
Status FindAndGather(const T* a, T b, Compare op, T* dst, int32_t* indexes, int len, int* count);
template <RealElement T>
Status FindAndGather(const T* a, const T* b, Compare op, T* dst, int32_t* indexes, int len, int* count);

}  // namespace kernels

// Moving elements between positions: gathering by step, index list and mask, the
// scattering counterparts, and the tests of index lists and masks that the callers
// run before any of them.
//
// Conventions: counts are element counts (complex elements for TCplx); a negative
// count gives StsSizeErr, a null pointer StsNullPtrErr, a count of 0 does nothing.
// Sources and destinations do not overlap unless a kernel says so. A mask entry
// selects its position when it is greater than 0. Nothing here tests an index against
// the arrays: run IndexesInRange first.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// dst[i] := src[i·srcStep], i < len (srcStep >= 1, else StsStepErr). dst may be src
// itself or lie before it in the same storage (the loop runs forward).
template <Element T>
Status CopyFromStrided(const T* src, int srcStep, T* dst, int len);

// dst[i] := src[indexes[i]], i < len.
template <Element T>
Status GatherByIndex(const T* src, const int32_t* indexes, T* dst, int len);

// dst[indexes[i]] := src[i], i < len (a repeated index keeps the last value).
template <Element T>
Status ScatterByIndex(const T* src, const int32_t* indexes, T* dst, int len);

// The src[i] with mask[i] > 0, i < len, packed into dst in order; *count receives
// their number. dst must have room for len elements (a position may be written
// before it is known to be kept); dst may be src itself.
template <Element T>
Status PackByMask(const T* src, const int32_t* mask, T* dst, int len, int* count);

// For j < len with mask[j] > 0: dst[j] := the next element of src, from src[0].
// Positions not selected keep their values. src must hold CountSelected(mask, len)
// elements.
template <Element T>
Status UnpackByMask(const T* src, const int32_t* mask, T* dst, int len);

// dst[j] := the next element of selected where mask[j] > 0, else the next element of
// others, j < len. The two sources must hold the selected and the other counts.
template <Element T>
Status MergeByMask(const T* selected, const T* others, const int32_t* mask, T* dst, int len);

// The number of entries greater than 0 (0 for len <= 0).
int CountSelected(const int32_t* mask, int len);

// The position of the first entry outside 0 .. limit - 1, or -1 when there is none.
int FirstIndexOutside(const int32_t* indexes, int len, int limit);

}  // namespace kernels

// Reductions, sorting, ramps and the median filter of integer elements (32-bit signed,
// 16-bit signed, 8-bit unsigned).
//
// Conventions: as in numeric/kernels/int_arith.h. The reductions refuse a length of 0
// (StsSizeErr): an empty range has no extreme; callers decide what it gives.
#pragma once

#include <cstdint>

#include "numeric/kernels/int_arith.h"
#include "numeric/kernels/status.h"

namespace kernels {

// ---- Extremes --------------------------------------------------------------------
// Positions are those of the FIRST element holding the extreme, counted from src.

template <IntElement T>
Status Max(const T* src, int len, T* max);
template <IntElement T>
Status Min(const T* src, int len, T* min);
template <IntElement T>
Status MaxIndx(const T* src, int len, T* max, int* index);
template <IntElement T>
Status MinIndx(const T* src, int len, T* min, int* index);
template <IntElement T>
Status MinMax(const T* src, int len, T* min, T* max);
template <IntElement T>
Status MinMaxIndx(const T* src, int len, T* min, int* minIndex, T* max, int* maxIndex);

// ---- Sums --------------------------------------------------------------------------
// The exact sum multiplied by 2^-scale, rounded to nearest (halves to even) and
// saturated to 32 bits.
Status Sum(const int32_t* src, int len, int32_t* sum, int scale);
Status Sum(const int16_t* src, int len, int32_t* sum, int scale);
// The bytes added in 32 bits, modulo 2^32; no scaling.
Status Sum(const uint8_t* src, int len, int32_t* sum);

// ---- Sorting -----------------------------------------------------------------------
// In place. The index forms also write into index[k] the position (counted from
// srcDst) that the element now at k had before; equal elements keep their order.

template <IntElement T>
Status SortAscend(T* srcDst, int len);
template <IntElement T>
Status SortDescend(T* srcDst, int len);
template <IntElement T>
Status SortIndexAscend(T* srcDst, int32_t* index, int len);
template <IntElement T>
Status SortIndexDescend(T* srcDst, int32_t* index, int len);

// ---- Ramp --------------------------------------------------------------------------
// dst[i] := offset + i · slope, computed in double precision, rounded to nearest
// (halves to even) and saturated to the element type.
template <IntElement T>
Status VectorSlope(T* dst, int len, double offset, double slope);

// ---- Median filter -----------------------------------------------------------------
// dst[n] := the median of the maskSize samples centred on src[n], src[n - h] ..
// src[n + h] with h = maskSize div 2; samples before the first and after the last are
// taken as copies of the first and the last sample. maskSize < 1 gives StsMaskSizeErr
// and writes nothing; an even maskSize is reduced by one and gives the warning
// StsEvenMedianMaskSize. src == dst is allowed.
template <IntElement T>
Status FilterMedianCentred(const T* src, T* dst, int len, int maskSize);

}  // namespace kernels

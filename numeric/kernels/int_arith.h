// Element kernels of integer vectors: arithmetic with a scale factor, absolute value,
// bitwise operations, shifts, bit packing and thresholds, for 32-bit signed, 16-bit
// signed and 8-bit unsigned elements.
//
// Conventions (those of the whole kernel layer): lengths are element counts; a negative
// length gives StsSizeErr, a null pointer StsNullPtrErr; a length of 0 does nothing. The
// destination may be the very same array as a source (in-place use) but must not
// overlap a source in any other way.
//
// Scaled arithmetic. The exact result r of the operation (computed without overflow) is
// multiplied by 2^-scale and rounded to the nearest integer, halves to even; the rounded
// value is then saturated to the element type (0..255 for 8-bit elements). A negative
// scale multiplies by 2^|scale|. So with scale 1, 3 + 4 gives 4 (3.5 -> 4) and 1 + 4
// gives 2 (2.5 -> 2).
//
// Operand order: the FIRST source is subtracted from, or divides, the SECOND:
// Sub(a, b, dst) gives b - a and Div(a, b, dst) gives b / a.
//
// Integer division here never traps. The scaled quotients of Div and DivC are exact
// rationals rounded as above. A zero divisor in Div saturates (positive dividend: the
// type's largest value, negative: its lowest, zero: 0) and gives the warning
// StsDivByZero; DivC with a zero value writes nothing and gives StsDivByZeroErr. The
// truncating quotients of DivCTrunc and DivCRevTrunc raise the platform's EDivByZero on a
// zero divisor and EIntOverflow on the lowest 32-bit value divided by -1
// (platform/float_int.h); the elements before the failing one are already written.
#pragma once

#include <concepts>
#include <cstdint>

#include "numeric/kernels/status.h"

namespace kernels {

// The three storage types of integer vectors.
template <class T>
concept IntElement = std::same_as<T, int32_t> || std::same_as<T, int16_t> || std::same_as<T, uint8_t>;

// ---- Scaled arithmetic ---------------------------------------------------------------

// dst[i] := a[i] + b[i]
template <IntElement T>
Status Add(const T* a, const T* b, T* dst, int len, int scale);
// dst[i] := b[i] - a[i]
template <IntElement T>
Status Sub(const T* a, const T* b, T* dst, int len, int scale);
// dst[i] := a[i] * b[i]
template <IntElement T>
Status Mul(const T* a, const T* b, T* dst, int len, int scale);
// dst[i] := b[i] / a[i]; see above for zero divisors.
template <IntElement T>
Status Div(const T* a, const T* b, T* dst, int len, int scale);

// dst[i] := src[i] + value
template <IntElement T>
Status AddC(const T* src, T value, T* dst, int len, int scale);
// dst[i] := src[i] - value
template <IntElement T>
Status SubC(const T* src, T value, T* dst, int len, int scale);
// dst[i] := value - src[i]
template <IntElement T>
Status SubCRev(const T* src, T value, T* dst, int len, int scale);
// dst[i] := src[i] * value
template <IntElement T>
Status MulC(const T* src, T value, T* dst, int len, int scale);
// dst[i] := src[i] / value; value 0: StsDivByZeroErr, nothing written.
template <IntElement T>
Status DivC(const T* src, T value, T* dst, int len, int scale);

// ---- Truncating division, unscaled -------------------------------------------------

// dst[i] := src[i] div value (toward zero). Raises at once when value is 0.
template <IntElement T>
Status DivCTrunc(const T* src, T value, T* dst, int len);
// dst[i] := value div src[i] (toward zero), raising at the first zero element. The
// quotient is computed in 32 bits and stored as its low bits, so for 16-bit elements
// -32768 div -1 gives -32768; for 32-bit elements it raises EIntOverflow.
template <IntElement T>
Status DivCRevTrunc(const T* src, T value, T* dst, int len);

// ---- Absolute value ------------------------------------------------------------------

// dst[i] := |src[i]|, saturated: the lowest value gives the largest (|-32768| = 32767).
// 8-bit elements are never negative and are copied.
template <IntElement T>
Status Abs(const T* src, T* dst, int len);

// ---- Bitwise operations --------------------------------------------------------------

template <IntElement T>
Status And(const T* a, const T* b, T* dst, int len);
template <IntElement T>
Status Or(const T* a, const T* b, T* dst, int len);
template <IntElement T>
Status Xor(const T* a, const T* b, T* dst, int len);
template <IntElement T>
Status AndC(const T* src, T value, T* dst, int len);
template <IntElement T>
Status OrC(const T* src, T value, T* dst, int len);
template <IntElement T>
Status XorC(const T* src, T value, T* dst, int len);
template <IntElement T>
Status Not(const T* src, T* dst, int len);

// ---- Shifts --------------------------------------------------------------------------
// bits < 0 gives StsBadArgErr. Bits shifted out are lost (no saturation).

// dst[i] := src[i] << bits, kept to the element's width; bits >= the width gives 0.
template <IntElement T>
Status LShiftC(const T* src, int bits, T* dst, int len);
// dst[i] := src[i] >> bits: arithmetic (sign-filling) for the signed types, logical for
// 8-bit elements; bits >= the width gives -1 or 0 (signed) and 0 (8-bit).
template <IntElement T>
Status RShiftC(const T* src, int bits, T* dst, int len);

// ---- Bit packing ---------------------------------------------------------------------
// Bit k of a packed string is bit k mod 32 of word k div 32, counted from the least
// significant bit.

// Packs len elements into the words dst[0 .. words-1], one bit per element: a non-zero
// element gives 1. Bits after the last element are 0. words must be at least
// ceil(len / 32) (StsSizeErr otherwise).
template <IntElement T>
Status BitPack(const T* src, int len, uint32_t* dst, int words);
// Writes the first len bits of the words src[0 .. words-1] as elements 0 and 1. words
// must be at least ceil(len / 32) (StsSizeErr otherwise).
template <IntElement T>
Status BitUnpack(const uint32_t* src, int words, T* dst, int len);

// ---- Thresholds ----------------------------------------------------------------------
// Each element x is compared, as a 32-bit value, with levels given as 32-bit values; a
// replaced element receives the low bits of the new value (for 8-bit elements the low
// 8 bits, for 16-bit the low 16).

// x < level gives level.
template <IntElement T>
Status ThresholdLT(const T* src, T* dst, int len, int32_t level);
// x > level gives level.
template <IntElement T>
Status ThresholdGT(const T* src, T* dst, int len, int32_t level);
// |x| > level gives level (x >= 0) or -level (x < 0).
template <IntElement T>
Status ThresholdGTAbs(const T* src, T* dst, int len, int32_t level);
// |x| < level gives level (x > 0) or -level (x <= 0).
template <IntElement T>
Status ThresholdLTAbs(const T* src, T* dst, int len, int32_t level);
// x < ltLevel gives ltValue; otherwise x > gtLevel gives gtValue.
template <IntElement T>
Status ThresholdLTValGTVal(const T* src, T* dst, int len, int32_t ltLevel, int32_t ltValue, int32_t gtLevel,
                           int32_t gtValue);

}  // namespace kernels

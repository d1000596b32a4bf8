// Element-wise vector steps. Every length is an element count; a negative length is
// refused with StsSizeErr, a null pointer with StsNullPtrErr, and a length of 0 does
// nothing (Sum and DotProd then give 0). Complex elements are TCplx; where a step
// mixes real and complex operands the real operand is TSample.
#pragma once

#include <type_traits>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// srcDst[i] := srcDst[i] + src[i]
template <Element T>
Status Add(const T* src, T* srcDst, int len);

// srcDst[i] := srcDst[i] · src[i]
template <Element T>
Status Mul(const T* src, T* srcDst, int len);

// srcDst[i] := srcDst[i] · value
template <Element T>
Status MulC(std::type_identity_t<T> value, T* srcDst, int len);

// dst[i] := value
template <Element T>
Status Set(std::type_identity_t<T> value, T* dst, int len);

// dst[i] := 0
template <Element T>
Status Zero(T* dst, int len);

// Copies len elements; the two ranges may overlap.
template <Element T>
Status Move(const T* src, T* dst, int len);

// Copies len elements; the two ranges must not overlap.
template <Element T>
Status Copy(const T* src, T* dst, int len);

// *sum := Σ src[i]
template <Element T>
Status Sum(const T* src, int len, T* sum);

// *max := the largest element; NaN when any element is NaN. len must be at least 1.
template <RealElement T>
Status Max(const T* src, int len, T* max);

// *dp := Σ a[i]·b[i]
template <RealElement T>
Status DotProd(const T* a, const T* b, int len, T* dp);
// Real by complex, no conjugation.
Status DotProd(const TSample* a, const TCplx* b, int len, TCplx* dp);

// srcDst[i] := conjugate of srcDst[i]
Status Conj(TCplx* srcDst, int len);

// dst[i] := conjugate of src[len - 1 - i] (reversed conjugates); the two ranges must
// not overlap.
Status ConjFlip(const TCplx* src, TCplx* dst, int len);

// dst[i] := (re[i], im[i]); a null re or im gives zero parts.
Status RealToCplx(const TSample* re, const TSample* im, TCplx* dst, int len);

// Up-sampling by inserting zeros: dst[k·factor + *phase] := src[k], every other
// element of the srcLen·factor destination elements 0. *dstLen receives
// srcLen·factor; *phase (0 .. factor − 1) is left as it is, since a whole number of
// input samples ends where the next block starts. factor < 1 gives StsBadArgErr, a
// phase outside 0 .. factor − 1 StsRangeErr.
template <Element T>
Status SampleUp(const T* src, int srcLen, T* dst, int* dstLen, int factor, int* phase);

// dst[i] := a[i] ^ b[i] with the rules of the C library's pow (vectorised where the
// vector math library is available, within an ulp).
template <RealElement T>
Status Pow(const T* a, const T* b, T* dst, int len);

}  // namespace kernels

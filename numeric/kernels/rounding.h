// Rounding, splitting into integer and fractional parts, remainders and the error
// functions of real vectors (complex data are handed over as twice as many reals).
//
// Conventions as in vmath.h: lengths count elements, a negative length gives StsSizeErr,
// a null pointer StsNullPtrErr, 0 does nothing; a destination may be the very same array
// as a source but must not overlap it otherwise.
#pragma once

#include "numeric/kernels/status.h"

namespace kernels {

// dst[i] := src[i] rounded to the nearest integer (halves to even), toward zero, upward
// or downward. NaN and infinities are kept.
Status Round(const double* src, double* dst, int len);
Status Round(const float* src, float* dst, int len);
Status Trunc(const double* src, double* dst, int len);
Status Trunc(const float* src, float* dst, int len);
Status Ceil(const double* src, double* dst, int len);
Status Ceil(const float* src, float* dst, int len);
Status Floor(const double* src, double* dst, int len);
Status Floor(const float* src, float* dst, int len);

// intPart[i] := src[i] truncated toward zero, fracPart[i] := src[i] − intPart[i] with the
// sign of src[i] (the C library's modf: ±INF splits into ±INF and ±0). Either
// destination may be the source itself; the two destinations must differ.
Status Modf(const double* src, double* intPart, double* fracPart, int len);
Status Modf(const float* src, float* intPart, float* fracPart, int len);

// dst[i] := x[i] − y[i]·trunc(x[i] / y[i]), exactly (the C library's fmod): the sign of
// x[i], |result| < |y[i]|; a zero divisor or an infinite x gives NaN, an infinite divisor
// keeps x.
Status Rem(const double* x, const double* y, double* dst, int len);
Status Rem(const float* x, const float* y, float* dst, int len);
// The same with one divisor for every element.
Status Rem(const double* x, double y, double* dst, int len);
Status Rem(const float* x, float y, float* dst, int len);

// dst[i] := src[i] − 2π·trunc(src[i] / 2π), exactly, with 2π = 6.283185307179586 held in
// double precision in both builds (the fmod of the double value, then rounded).
Status FixAngle(const double* src, double* dst, int len);
Status FixAngle(const float* src, float* dst, int len);

// dst[i] := erf src[i], erfc src[i] = 1 − erf src[i] (without its cancellation).
Status Erf(const double* src, double* dst, int len);
Status Erf(const float* src, float* dst, int len);
Status Erfc(const double* src, double* dst, int len);
Status Erfc(const float* src, float* dst, int len);

}  // namespace kernels

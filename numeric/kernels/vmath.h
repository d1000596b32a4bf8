// Element-wise mathematical functions of real and complex vectors.
//
// Conventions as in arith.h: lengths count elements, a negative length gives
// StsSizeErr, a null pointer StsNullPtrErr, 0 does nothing, and the destination may be
// the very same array as the source but must not overlap it otherwise.
//
// Values outside a function's domain give NaN, poles give infinities, overflow gives
// infinities; nothing raises and no status reports them. Real functions are those of the
// C library (or vectorised equivalents of the same accuracy class, a few units in the
// last place). The complex functions are written out as the formulas below, element by
// element, in the order of operations given, which fixes their values on branch cuts and
// at overflow (z = x + i·y):
//   Exp(z)   = e^x·cos y + i·e^x·sin y   (so an overflowing e^x gives INF·sin 0 = NaN)
//   Ln(z)    = ln |z| + i·atan2(y, x)   (so ln(−1 + 0i) = iπ and ln(−1 − 0i) = −iπ); next
//              to the unit circle ln |z| = log1p(x² + y² − 1)/2 from the exact squares
//   Sqrt(z)  = the principal root of the C library: sign of a zero imaginary part kept,
//              sqrt(−4 + 0i) = 2i, sqrt(−4 − 0i) = −2i
//   Sqr(z)   = ((x − y)·(x + y), x·y + y·x): the real part keeps its digits where |x| and
//              |y| are close and stays finite where both squares overflow
//   |z|      = sqrt(x² + y²), without overflow or underflow for large and tiny parts
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// dst[i] := src[i]²
Status Sqr(const double* src, double* dst, int len);
Status Sqr(const float* src, float* dst, int len);
Status Sqr(const TCplx* src, TCplx* dst, int len);

// dst[i] := √src[i]
Status Sqrt(const double* src, double* dst, int len);
Status Sqrt(const float* src, float* dst, int len);
Status Sqrt(const TCplx* src, TCplx* dst, int len);

// dst[i] := ∛src[i] (real; negative values give negative roots)
Status Cbrt(const double* src, double* dst, int len);
Status Cbrt(const float* src, float* dst, int len);

// dst[i] := ln src[i]
Status Ln(const double* src, double* dst, int len);
Status Ln(const float* src, float* dst, int len);
Status Ln(const TCplx* src, TCplx* dst, int len);

// dst[i] := log10 src[i] (real)
Status Log10(const double* src, double* dst, int len);
Status Log10(const float* src, float* dst, int len);

// dst[i] := e^src[i] (the double form lives in vector_math.cpp)
Status Exp(const double* src, double* dst, int len);
Status Exp(const float* src, float* dst, int len);
Status Exp(const TCplx* src, TCplx* dst, int len);

// dst[i] := 1 / src[i] (real; 1/±0 = ±INF)
Status Inv(const double* src, double* dst, int len);
Status Inv(const float* src, float* dst, int len);

// dst[i] := 1 / √src[i] (real)
Status InvSqrt(const double* src, double* dst, int len);
Status InvSqrt(const float* src, float* dst, int len);

// dst[i] := 1 / ∛src[i] (real)
Status InvCbrt(const double* src, double* dst, int len);
Status InvCbrt(const float* src, float* dst, int len);

// dst[i] := |src[i]| (real)
Status Abs(const double* src, double* dst, int len);
Status Abs(const float* src, float* dst, int len);

// dst[i] := |src[i]|, the magnitude of complex elements (a real result).
Status Magnitude(const TCplx* src, TSample* dst, int len);

// dst[i] := (|src[i]|, atan2(Im, Re)): magnitude and phase of each element.
Status CartToPolar(const TCplx* src, TSample* magnitude, TSample* phase, int len);

// dst[i] := amplitude[i]·(cos phase[i] + i·sin phase[i])
Status PolarToCart(const TSample* amplitude, const TSample* phase, TCplx* dst, int len);

}  // namespace kernels

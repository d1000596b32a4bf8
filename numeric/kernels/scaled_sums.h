// Scaled sums (the axpy step), accumulated element-wise products and normalization.
//
// Lengths are element counts (a complex element counts once); a negative length gives
// StsSizeErr, a null pointer StsNullPtrErr, a length of 0 does nothing. The destination
// may be the very same array as a source, never a partly overlapping one.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// y[i] := alpha·x[i] + y[i]. A zero alpha (complex: |Re alpha| + |Im alpha| = 0) leaves
// y untouched, also where x holds NaN or infinities. The double-precision forms run the
// BLAS routines DAXPY and ZAXPY.
Status Axpy(double alpha, const double* x, double* y, int len);
Status Axpy(float alpha, const float* x, float* y, int len);
Status Axpy(const TCplx& alpha, const TCplx* x, TCplx* y, int len);
// Complex x scaled by a real alpha: both parts of y change.
Status Axpy(TSample alpha, const TCplx* x, TCplx* y, int len);
// Real x scaled by a real alpha into the real parts of y; the imaginary parts stay.
Status Axpy(TSample alpha, const TSample* x, TCplx* y, int len);
// Real x taken as (x, 0), scaled by a complex alpha.
Status Axpy(const TCplx& alpha, const TSample* x, TCplx* y, int len);

// srcDst[i] := srcDst[i] + a[i]·b[i]
template <Element T>
Status AddProduct(const T* a, const T* b, T* srcDst, int len);

// dst[i] := (src[i] − sub) / div. A real src is taken as (x, 0) where sub is complex;
// complex quotients use Smith's scaling (see arith.h).
template <RealElement T>
Status Normalize(const T* src, T sub, T div, T* dst, int len);
Status Normalize(const TCplx* src, TCplx sub, TSample div, TCplx* dst, int len);
Status Normalize(const TCplx* src, TCplx sub, TCplx div, TCplx* dst, int len);
Status Normalize(const TSample* src, TCplx sub, TSample div, TCplx* dst, int len);
Status Normalize(const TSample* src, TCplx sub, TCplx div, TCplx* dst, int len);

}  // namespace kernels

// Linear convolution and correlation of sample runs by their direct sums, the rule
// that decides when a transform is the cheaper way, and the normalisations of the
// correlations.
//
// Conventions: lengths are element counts; a negative length gives StsSizeErr, a null
// pointer (with a length above 0) StsNullPtrErr. The destination never overlaps a
// source. A real operand mixed with a complex one stands for (x, 0).
//
// Correlation. For operands a (aLen values) and b (bLen values) the correlation at lag
// m is
//     c(m) = Σ_i conj(a[i]) · b[i + m],
// the sum running over the i with 0 ≤ i < aLen and 0 ≤ i + m < bLen (the terms of
// that overlap; no terms give 0). The autocorrelation of x is the correlation of x
// with itself: c(k) = Σ_i conj(x[i]) · x[i + k]. The normalisations divide c(m) by
//     CorrNorm::None      1
//     CorrNorm::Biased    aLen
//     CorrNorm::Unbiased  the number of terms at lag m (a lag without terms stays 0)
// so that the autocorrelation of N values at lag k is divided by N or by N − k.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// dst[k] := Σ_i x[i]·h[k − i] for k < xLen + hLen − 1 (the whole linear convolution;
// nothing is written when either length is 0). The complex forms add x[i]·h into
// dst[i ..] for each i in turn, skipping a zero x[i].
Status Convolve(const double* x, int xLen, const double* h, int hLen, double* dst);
Status Convolve(const float* x, int xLen, const float* h, int hLen, float* dst);
Status Convolve(const TCplx* x, int xLen, const TCplx* h, int hLen, TCplx* dst);
Status Convolve(const TSample* x, int xLen, const TCplx* h, int hLen, TCplx* dst);
Status Convolve(const TCplx* x, int xLen, const TSample* h, int hLen, TCplx* dst);

// True when a result of length L that the direct sums would reach with `products`
// multiply-adds is better computed through transforms: products ≥ 5·L·log2(L).
bool PreferTransformConvolution(double products, int64_t L);

// Length of the transforms that hold a linear convolution of L values without wrap:
// the smallest power of two at or above L, at least 2. 0 when L is beyond 2^30.
int ConvolutionTransformLength(int64_t L);

enum class CorrNorm : int { None = 0, Biased = 256, Unbiased = 512 };

// The number of terms of the correlation sum at lag m (see above).
int64_t CorrelationTerms(int aLen, int bLen, int64_t m);

// Multiply-adds that the direct sums of the lags lowLag .. lowLag + count − 1 take.
double CorrelationProducts(int aLen, int bLen, int64_t lowLag, int64_t count);

// dst[n] := the normalised correlation of a and b at lag lowLag + n, n < dstLen.
template <Element T>
Status CrossCorr(const T* a, int aLen, const T* b, int bLen, T* dst, int dstLen, int64_t lowLag, CorrNorm norm);

// dst[k] := the normalised autocorrelation of src at lag k, k < dstLen.
template <Element T>
Status AutoCorr(const T* src, int len, T* dst, int dstLen, CorrNorm norm);

// Applies a normalisation to correlation values that were summed unnormalised:
// dst[n] (lag lowLag + n, n < dstLen) is divided as above.
template <Element T>
Status CorrNormalize(T* dst, int dstLen, int aLen, int bLen, int64_t lowLag, CorrNorm norm);

}  // namespace kernels

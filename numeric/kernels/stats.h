// Reductions of one or two arrays: products, means, extremes with their positions,
// norms, norms of differences, running sums, standard deviations, searches and dot
// products.
//
// Conventions:
// - Every length is an element count (a complex element counts once). A negative length
//   gives StsSizeErr, a null pointer StsNullPtrErr. Kernels whose result is undefined for
//   an empty array (means, extremes, norms, standard deviations) refuse a length below
//   their minimum with StsSizeErr and leave the outputs alone; the others give their
//   empty value (product 1, dot product 0).
// - Sums, means, norms, standard deviations and dot products accumulate in double
//   precision in several interleaved lanes, combined pairwise, in blocks whose partial
//   results are added up; the single-precision kernels round only the final result.
// - NaN: an extreme or infinity norm of data with a NaN is NaN, and its position is that
//   of the first NaN. Of equal extremes the first is reported.
// - Norms of complex data use the magnitudes |z|; in the double-precision kernels a result
//   that the squares could have overflowed or underflowed is recomputed with scaling.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// *prod := Π src[i]; 1 (or (1, 0)) for len 0.
template <Element T>
Status Product(const T* src, int len, T* prod);

// *mean := Σ src[i] / len; len >= 1.
template <Element T>
Status Mean(const T* src, int len, T* mean);

// Largest and smallest values (len >= 1), with the position of the first one.
template <RealElement T>
Status Min(const T* src, int len, T* min);
template <RealElement T>
Status MaxIndx(const T* src, int len, T* max, int* index);
template <RealElement T>
Status MinIndx(const T* src, int len, T* min, int* index);
template <RealElement T>
Status MinMax(const T* src, int len, T* min, T* max);
template <RealElement T>
Status MinMaxIndx(const T* src, int len, T* min, int* minIndex, T* max, int* maxIndex);

// Norms (len >= 1): the largest magnitude, the sum of magnitudes, the Euclidean norm.
template <Element T>
Status NormInf(const T* src, int len, RealOf<T>* norm);
template <Element T>
Status NormL1(const T* src, int len, RealOf<T>* norm);
template <Element T>
Status NormL2(const T* src, int len, RealOf<T>* norm);
// √(Σ |src[i]|² / len) with the values scaled by a power of two, so that neither the
// squares nor the norm overflow or underflow on the way (len >= 1).
template <Element T>
Status RootMeanSquare(const T* src, int len, RealOf<T>* rms);

// The same norms of a[i] − b[i] (len >= 1).
template <Element T>
Status NormDiffInf(const T* a, const T* b, int len, RealOf<T>* norm);
template <Element T>
Status NormDiffL1(const T* a, const T* b, int len, RealOf<T>* norm);
template <Element T>
Status NormDiffL2(const T* a, const T* b, int len, RealOf<T>* norm);

// dst[k] := Σ src[0 .. k]; dst may be src itself.
template <Element T>
Status CumSum(const T* src, T* dst, int len);

// Sample standard deviation (divisor len − 1, len >= 2) about the mean of the data,
// computed in two passes (mean, then the squared deviations with their rounding
// correction).
template <RealElement T>
Status StdDev(const T* src, int len, T* stdDev);
// Sample standard deviation about a given mean: √(Σ (src[i] − mean)² / (len − 1)),
// len >= 2. Never negative, so never NaN for finite data.
template <RealElement T>
Status StdDevAbout(const T* src, int len, T mean, T* stdDev);

// Column means and sample standard deviations of a row-major rows × cols array whose
// rows lie ld elements apart: mean[j] and stdDev[j] of column j (stdDev NaN for fewer
// than two rows). rows >= 1.
template <RealElement T>
Status MeanStdDevColumns(const T* src, int rows, int cols, int ld, T* mean, T* stdDev);

// *index := the position of the first element equal to value, −1 when none. A NaN value
// finds the first NaN, an infinite value the first infinite element of either sign, a
// finite value only an equal finite element. For complex data the rules apply to the
// element as a whole: a value with a NaN part finds the first element with a NaN part,
// else a value with an infinite part the first element with an infinite part, else both
// parts must be equal.
template <Element T>
Status FindFirst(const T* src, int len, T value, int* index);

// *dp := Σ a[i]·b[i] of complex arrays, no conjugation; 0 for len 0.
Status DotProd(const TCplx* a, const TCplx* b, int len, TCplx* dp);
// *dp := Σ conj(conjugated[i])·b[i]; 0 for len 0. The double-precision build runs the
// BLAS routine ZDOTC.
Status DotProdConj(const TCplx* conjugated, const TCplx* b, int len, TCplx* dp);

}  // namespace kernels

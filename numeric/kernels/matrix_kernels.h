// Kernels over row-major matrices. A matrix is a pointer to its first element and a
// row stride in elements (stride ≥ columns). rows × cols names the block worked on.
// Negative sizes give StsSizeErr, a stride smaller than the block's width
// StsStepErr, null pointers StsNullPtrErr; empty blocks do nothing. Source and
// destination of the out-of-place kernels must not overlap.
#pragma once

#include <type_traits>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// dst(c, r) := src(r, c) for the rows × cols block of src.
template <Element T>
Status TransposeMatrix(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols);

// Transposes the n × n matrix in place.
template <Element T>
Status TransposeSquareMatrix(T* a, int stride, int n);

// dst(c, r) := conjugate of src(r, c).
Status AdjungateMatrix(const TCplx* src, int srcStride, TCplx* dst, int dstStride, int rows, int cols);

// Conjugate-transposes the n × n matrix in place.
Status AdjungateSquareMatrix(TCplx* a, int stride, int n);

// Swaps rows i and j (cols elements each).
template <Element T>
Status RowExchange(T* a, int stride, int cols, int i, int j);

// Swaps columns i and j (rows elements each).
template <Element T>
Status ColExchange(T* a, int stride, int rows, int i, int j);

// Copies the elements of the rows × cols block below the main diagonal (c < r), with
// the diagonal when withDiagonal; the other elements of dst are not touched.
template <Element T>
Status LowerTriangle(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols, bool withDiagonal);

// The same above the main diagonal (c > r).
template <Element T>
Status UpperTriangle(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols, bool withDiagonal);

// Zeroes the elements of the rows × cols block below the main diagonal, and the
// diagonal too when zeroDiagonal.
template <Element T>
Status ZeroLowerTriangle(T* a, int stride, int rows, int cols, bool zeroDiagonal);

// Zeroes the elements above the main diagonal, and the diagonal too when zeroDiagonal.
template <Element T>
Status ZeroUpperTriangle(T* a, int stride, int rows, int cols, bool zeroDiagonal);

// Fills the dstRows × dstCols matrix dst from the srcRows × srcCols matrix src: the
// overlapping top-left block is copied and every other element of dst is set to 0.
template <Element T>
Status ResizeMatrix(const T* src, int srcRows, int srcCols, int srcStride, T* dst, int dstRows, int dstCols,
                    int dstStride);

// Strided running sums: dst[i] := src[i] for i < step, dst[i] := dst[i − step] +
// src[i] after. Over a row-major matrix with step = the row stride this gives the
// cumulative sums down every column. src == dst is allowed.
template <Element T>
Status CumSumDelta(const T* src, T* dst, int len, int step);

// dst[i] := src[i] · value; src == dst is allowed.
template <Element T>
Status ScaleByValue(const T* src, T* dst, int len, std::type_identity_t<T> value);

// Scatters len contiguous elements with a step: dst[i·dstStep] := src[i]
// (dstStep ≥ 1).
template <Element T>
Status CopyToStrided(const T* src, T* dst, int len, int dstStep);

}  // namespace kernels

/*
 * Dense matrix helpers on row-major storage, where element (r, c) lies at r * stride + c and
 * strides count elements, not bytes. The public functions check their arguments first and report a
 * Status, so a rejected call has written nothing. The transposes then hand over to two tiled loops
 * that take an element map, which is how plain and conjugate transposes share code; the triangle
 * functions share one row-span walker. There is no shared state, and the caller owns all storage.
 * The templates are instantiated at the end for double, float and TCplx.
 */
#include "numeric/kernels/matrix_kernels.h"

#include <algorithm>
#include <utility>

namespace kernels {
namespace {

// Tiles of 8 x 8: with power-of-two row strides the destination lines of a larger tile
// fall into the same cache sets and evict each other (a 512 x 512 double transpose ran
// 2.5 to 3.5 times slower with 32 x 32 tiles).
constexpr int Tile = 8;

// Passed as the element map, this turns a transpose into a conjugate transpose.
inline TCplx Conjugate(const TCplx& z) { return TCplx(z.Re, -z.Im); }

// Returns by value, like Conjugate, so the tile loops can treat both maps alike.
template <class T>
inline T Identity(const T& x) {
    return x;
}

// Blocked out-of-place transpose with an element map (identity or conjugation).
template <Element T, class Map>
void TransposeTiles(const T* src, long long srcStride, T* dst, long long dstStride, int rows, int cols, Map map) {
    // Each tile covers [r0, r1) by [c0, c1), cut off at the matrix edge: 10 rows give the row
    // ranges 0 to 7 and 8 to 9. The long long strides make the index products 64-bit. Source and
    // destination must not overlap, since elements are written while others are still to be read.
    for (int r0 = 0; r0 < rows; r0 += Tile) {
        const int r1 = std::min(rows, r0 + Tile);
        for (int c0 = 0; c0 < cols; c0 += Tile) {
            const int c1 = std::min(cols, c0 + Tile);
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c) dst[c * dstStride + r] = map(src[r * srcStride + c]);
        }
    }
}

// Blocked in-place transpose of a square matrix; the map is applied to every element
// once (the diagonal included).
template <Element T, class Map>
void TransposeSquareTiles(T* a, long long stride, int n, Map map) {
    for (int r0 = 0; r0 < n; r0 += Tile) {
        const int r1 = std::min(n, r0 + Tile);
        // Starting at r0 visits only tiles on or above the diagonal, because each step also writes
        // the mirrored element. For n = 10 these are the tiles (0, 0), (0, 8) and (8, 8); visiting
        // (8, 0) too would swap its pairs back.
        for (int c0 = r0; c0 < n; c0 += Tile) {
            const int c1 = std::min(n, c0 + Tile);
            for (int r = r0; r < r1; ++r) {
                // Inside a diagonal tile only columns right of the diagonal are taken, so each
                // pair is exchanged once. Tiles further right lie wholly above the diagonal and
                // start at their own first column.
                const int cStart = c0 == r0 ? r + 1 : c0;
                for (int c = cStart; c < c1; ++c) {
                    // The upper element has to be saved, as the next assignment overwrites it
                    // before its mirror position receives it.
                    const T upper = a[r * stride + c];
                    a[r * stride + c] = map(a[c * stride + r]);
                    a[c * stride + r] = map(upper);
                }
            }
        }
    }
    // Diagonal elements stay in place but still need the map. The loop above leaves them out; had
    // it included them, a conjugation would be applied twice and cancel itself.
    for (int i = 0; i < n; ++i) a[i * stride + i] = map(a[i * stride + i]);
}

// Zero passes here; callers treat an empty matrix as success in a separate step.
Status CheckBlock(int rows, int cols) { return rows < 0 || cols < 0 ? StsSizeErr : StsNoErr; }

// A row must fit into its stride, or neighbouring rows would overlap. Callers pass the column
// count of the matrix the stride belongs to, and do so only after the empty cases have returned.
Status CheckStride(int stride, int cols) { return stride < cols || stride < 1 ? StsStepErr : StsNoErr; }

// Copies or zeroes the part of each row that lies on one side of the diagonal:
// columns [first(r), last(r)) of row r.
template <Element T, class Begin, class End>
void ForRowSpans(int rows, int cols, Begin first, End last, auto&& action) {
    // Clamping lets the same bounds serve matrices that are not square. With 5 rows and 3 columns,
    // row 4 of a lower triangle asks for [0, 5) and gets [0, 3), while in an upper triangle it
    // asks for [4, 3), which becomes [3, 3) and is skipped.
    for (int r = 0; r < rows; ++r) {
        const int c0 = std::clamp(first(r), 0, cols);
        const int c1 = std::clamp(last(r), 0, cols);
        if (c0 < c1) action(r, c0, c1);
    }
}

}  // namespace

// Checks run in a fixed order: null pointers, negative sizes, empty matrix, strides. A null
// pointer is therefore an error even for an empty matrix, whereas a bad stride is then ignored.
// The destination stride is held against rows, because the result has cols rows of rows elements:
// a 2 x 3 source needs dstStride of at least 2.
template <Element T>
Status TransposeMatrix(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(srcStride, cols) != StsNoErr || CheckStride(dstStride, rows) != StsNoErr) return StsStepErr;
    TransposeTiles(src, srcStride, dst, dstStride, rows, cols, Identity<T>);
    return StsNoErr;
}

// Works in place with no extra storage, which is possible because a square matrix keeps its shape
// and stride when transposed.
template <Element T>
Status TransposeSquareMatrix(T* a, int stride, int n) {
    if (a == nullptr) return StsNullPtrErr;
    if (n < 0) return StsSizeErr;
    if (n == 0) return StsNoErr;
    if (CheckStride(stride, n) != StsNoErr) return StsStepErr;
    TransposeSquareTiles(a, stride, n, Identity<T>);
    return StsNoErr;
}

// Conjugate transpose into separate storage, with the checks and stride rules of TransposeMatrix.
Status AdjungateMatrix(const TCplx* src, int srcStride, TCplx* dst, int dstStride, int rows, int cols) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(srcStride, cols) != StsNoErr || CheckStride(dstStride, rows) != StsNoErr) return StsStepErr;
    TransposeTiles(src, srcStride, dst, dstStride, rows, cols, Conjugate);
    return StsNoErr;
}

// In-place form; the diagonal is conjugated too, so a diagonal element 2 + 3i becomes 2 - 3i.
Status AdjungateSquareMatrix(TCplx* a, int stride, int n) {
    if (a == nullptr) return StsNullPtrErr;
    if (n < 0) return StsSizeErr;
    if (n == 0) return StsNoErr;
    if (CheckStride(stride, n) != StsNoErr) return StsStepErr;
    TransposeSquareTiles(a, stride, n, Conjugate);
    return StsNoErr;
}

template <Element T>
Status RowExchange(T* a, int stride, int cols, int i, int j) {
    if (a == nullptr) return StsNullPtrErr;
    if (cols < 0) return StsSizeErr;
    // The row count is not passed, so only negative indices can be refused; the caller must keep i
    // and j below it.
    if (i < 0 || j < 0) return StsRangeErr;
    // Equal indices must return here, since swap_ranges requires ranges that do not overlap.
    // Different rows are disjoint once the stride is at least cols.
    if (cols == 0 || i == j) return StsNoErr;
    if (CheckStride(stride, cols) != StsNoErr) return StsStepErr;
    std::swap_ranges(a + static_cast<long long>(i) * stride, a + static_cast<long long>(i) * stride + cols,
                     a + static_cast<long long>(j) * stride);
    return StsNoErr;
}

template <Element T>
Status ColExchange(T* a, int stride, int rows, int i, int j) {
    if (a == nullptr) return StsNullPtrErr;
    if (rows < 0) return StsSizeErr;
    if (i < 0 || j < 0) return StsRangeErr;
    if (rows == 0 || i == j) return StsNoErr;
    // With several rows, a column index at or beyond the stride would reach into the next row. A
    // single row has no successor, so there the index may exceed the stride.
    if (stride < 1 || (rows > 1 && (i >= stride || j >= stride))) return StsStepErr;
    for (long long r = 0; r < rows; ++r) std::swap(a[r * stride + i], a[r * stride + j]);
    return StsNoErr;
}

template <Element T>
Status LowerTriangle(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols, bool withDiagonal) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(srcStride, cols) != StsNoErr || CheckStride(dstStride, cols) != StsNoErr) return StsStepErr;
    // The end of a span is exclusive, so 1 includes the diagonal: row 2 copies columns 0 to 2 with
    // it and 0 to 1 without it. Destination elements outside the spans keep their values.
    const int extra = withDiagonal ? 1 : 0;
    ForRowSpans<T>(rows, cols, [](int) { return 0; }, [extra](int r) { return r + extra; },
                   [&](int r, int c0, int c1) {
                       std::copy(src + static_cast<long long>(r) * srcStride + c0,
                                 src + static_cast<long long>(r) * srcStride + c1,
                                 dst + static_cast<long long>(r) * dstStride + c0);
                   });
    return StsNoErr;
}

template <Element T>
Status UpperTriangle(const T* src, int srcStride, T* dst, int dstStride, int rows, int cols, bool withDiagonal) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(srcStride, cols) != StsNoErr || CheckStride(dstStride, cols) != StsNoErr) return StsStepErr;
    // Here the start of the span moves: row 1 of a matrix with 4 columns copies columns 1 to 3
    // with the diagonal and 2 to 3 without it.
    const int skip = withDiagonal ? 0 : 1;
    ForRowSpans<T>(rows, cols, [skip](int r) { return r + skip; }, [cols](int) { return cols; },
                   [&](int r, int c0, int c1) {
                       std::copy(src + static_cast<long long>(r) * srcStride + c0,
                                 src + static_cast<long long>(r) * srcStride + c1,
                                 dst + static_cast<long long>(r) * dstStride + c0);
                   });
    return StsNoErr;
}

template <Element T>
Status ZeroLowerTriangle(T* a, int stride, int rows, int cols, bool zeroDiagonal) {
    if (a == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(stride, cols) != StsNoErr) return StsStepErr;
    // Passing false keeps the diagonal, so together with UpperTriangle including the diagonal this
    // covers each element exactly once.
    const int extra = zeroDiagonal ? 1 : 0;
    ForRowSpans<T>(rows, cols, [](int) { return 0; }, [extra](int r) { return r + extra; },
                   [&](int r, int c0, int c1) {
                       std::fill(a + static_cast<long long>(r) * stride + c0, a + static_cast<long long>(r) * stride + c1,
                                 detail::ZeroOf<T>());
                   });
    return StsNoErr;
}

template <Element T>
Status ZeroUpperTriangle(T* a, int stride, int rows, int cols, bool zeroDiagonal) {
    if (a == nullptr) return StsNullPtrErr;
    if (const Status s = CheckBlock(rows, cols); s != StsNoErr) return s;
    if (rows == 0 || cols == 0) return StsNoErr;
    if (CheckStride(stride, cols) != StsNoErr) return StsStepErr;
    // The flag works the other way round from the lower case: not zeroing the diagonal means
    // starting one column later.
    const int skip = zeroDiagonal ? 0 : 1;
    ForRowSpans<T>(rows, cols, [skip](int r) { return r + skip; }, [cols](int) { return cols; },
                   [&](int r, int c0, int c1) {
                       std::fill(a + static_cast<long long>(r) * stride + c0, a + static_cast<long long>(r) * stride + c1,
                                 detail::ZeroOf<T>());
                   });
    return StsNoErr;
}

template <Element T>
Status ResizeMatrix(const T* src, int srcRows, int srcCols, int srcStride, T* dst, int dstRows, int dstCols,
                    int dstStride) {
    if (dst == nullptr) return StsNullPtrErr;
    if (srcRows < 0 || srcCols < 0 || dstRows < 0 || dstCols < 0) return StsSizeErr;
    if (dstRows == 0 || dstCols == 0) return StsNoErr;
    if (CheckStride(dstStride, dstCols) != StsNoErr) return StsStepErr;
    const int rows = std::min(srcRows, dstRows), cols = std::min(srcCols, dstCols);
    // The source is examined only if something is to be copied, so a null src is accepted when it
    // has no rows or no columns; the destination is then filled with zeros. Its stride is held
    // against the full srcCols, not the copied width.
    if (rows > 0 && cols > 0) {
        if (src == nullptr) return StsNullPtrErr;
        if (CheckStride(srcStride, srcCols) != StsNoErr) return StsStepErr;
    }
    for (int r = 0; r < dstRows; ++r) {
        T* d = dst + static_cast<long long>(r) * dstStride;
        int c = 0;
        // Testing cols as well avoids forming an address from a src that may be null. For a 2 x 3
        // source and a 3 x 2 destination, rows 0 and 1 copy two elements each and row 2 is all
        // zeros.
        if (r < rows && cols > 0) {
            std::copy(src + static_cast<long long>(r) * srcStride, src + static_cast<long long>(r) * srcStride + cols, d);
            c = cols;
        }
        std::fill(d + c, d + dstCols, detail::ZeroOf<T>());
    }
    return StsNoErr;
}

// Running sum over elements step apart: dst[i] = src[i] + dst[i - step]. With step 2, the input 1,
// 2, 3, 4, 5 gives 1, 2, 4, 6, 9. Using src as dst works, because each element is read before its
// own position is written.
template <Element T>
Status CumSumDelta(const T* src, T* dst, int len, int step) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (step < 1) return StsStepErr;
    if (len == 0) return StsNoErr;
    // The first step elements have no predecessor and are copied as they are. If step is at least
    // len, that is the whole result and the loop below does not run.
    const int head = std::min(step, len);
    if (src != dst) std::copy(src, src + head, dst);
    // Row by row: the inner loop runs over one stride of independent elements.
    for (int start = step; start < len; start += step) {
        // The last block may be shorter. No block exceeds step elements, so prev[k] always belongs
        // to the finished block before it.
        const int count = std::min(step, len - start);
        const T* s = src + start;
        const T* prev = dst + start - step;
        T* d = dst + start;
        for (int k = 0; k < count; ++k) d[k] = detail::Plus(prev[k], s[k]);
    }
    return StsNoErr;
}

// type_identity_t keeps value out of template deduction, so T comes from the pointers and a double
// factor converts to float for float data. Scaling in place is possible.
template <Element T>
Status ScaleByValue(const T* src, T* dst, int len, std::type_identity_t<T> value) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = detail::Times(src[i], value);
    return StsNoErr;
}

template <Element T>
Status CopyToStrided(const T* src, T* dst, int len, int dstStep) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (dstStep < 1) return StsStepErr;
    // The 64-bit index keeps i * dstStep from overflowing: 100000 elements at step 50000 reach
    // almost 5000000000. Elements between the written positions are left alone.
    for (long long i = 0; i < len; ++i) dst[i * dstStep] = src[i];
    return StsNoErr;
}

// The template bodies are in this source file, so other files can link only against the
// instantiations listed here. A new template needs a line in this macro; the Adjungate functions
// need none, as they are ordinary functions for TCplx.
#define WAVEMIRE_MATRIX(T)                                                                     \
    template Status TransposeMatrix<T>(const T*, int, T*, int, int, int);                      \
    template Status TransposeSquareMatrix<T>(T*, int, int);                                    \
    template Status RowExchange<T>(T*, int, int, int, int);                                    \
    template Status ColExchange<T>(T*, int, int, int, int);                                    \
    template Status LowerTriangle<T>(const T*, int, T*, int, int, int, bool);                  \
    template Status UpperTriangle<T>(const T*, int, T*, int, int, int, bool);                  \
    template Status ZeroLowerTriangle<T>(T*, int, int, int, bool);                             \
    template Status ZeroUpperTriangle<T>(T*, int, int, int, bool);                             \
    template Status ResizeMatrix<T>(const T*, int, int, int, T*, int, int, int);               \
    template Status CumSumDelta<T>(const T*, T*, int, int);                                    \
    template Status ScaleByValue<T>(const T*, T*, int, T);                                     \
    template Status CopyToStrided<T>(const T*, T*, int, int);
WAVEMIRE_MATRIX(double)
WAVEMIRE_MATRIX(float)
WAVEMIRE_MATRIX(TCplx)
#undef WAVEMIRE_MATRIX

}  // namespace kernels

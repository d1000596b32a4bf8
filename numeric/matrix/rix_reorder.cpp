// Flips, rotation, transposition and row sorts of matrices: operations that move
// elements without changing their values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/index_sort.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"

namespace {

// Copies row srcRow of Src into row dstRow of Dst (same column count and kind).
void CopyRow(const TRix& Src, int srcRow, TRix& Dst, int dstRow) {
    // Cols() serves as the row stride on both sides, so the rows must lie without gaps. The row
    // number is widened to 64 bits before the multiplication, which keeps the offset from
    // overflowing int.
    if (Dst.Complex())
        kernels::Copy(Src.CValues1D() + int64_t(srcRow) * Src.Cols(), Dst.CValues1D() + int64_t(dstRow) * Dst.Cols(),
                      Dst.Cols());
    else
        kernels::Copy(Src.Values1D() + int64_t(srcRow) * Src.Cols(), Dst.Values1D() + int64_t(dstRow) * Dst.Cols(),
                      Dst.Cols());
}

// src and dst must not overlap, since std::reverse_copy would read values it has already
// overwritten. With 3 columns a row 1 2 3 arrives as 3 2 1.
template <class T>
void ReverseRows(const T* src, T* dst, int rows, int cols) {
    for (int r = 0; r < rows; ++r) {
        const T* s = src + int64_t(r) * cols;
        std::reverse_copy(s, s + cols, dst + int64_t(r) * cols);
    }
}

// Each row is swapped from both ends towards its middle, so an odd column count leaves the middle
// column where it is.
template <class T>
void ReverseRowsInPlace(T* a, int rows, int cols) {
    for (int r = 0; r < rows; ++r) std::reverse(a + int64_t(r) * cols, a + int64_t(r + 1) * cols);
}

// Self(r, c) := Src(n - 1 - c, r): row n - 1 - c of Src becomes column c.
template <class T>
void RotateClockwise(const T* src, T* dst, int n) {
    // For n = 2 and rows (1 2), (3 4), c = 0 spreads 3 4 down column 0 and c = 1 spreads 1 2 down
    // column 1, giving (3 1), (4 2).
    for (int c = 0; c < n; ++c) kernels::CopyToStrided(src + int64_t(n - 1 - c) * n, dst + c, n, n);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Flips and rotation

TRix& TRix::FlipVer(const TRix& SrcRix) {
    // Self is resized and then filled from the top while the source is read from the bottom, so a
    // shared matrix would lose rows before they are read.
    if (&SrcRix == this) RaiseKorvaneError("Self = SrcRix");
    Size(SrcRix);
    for (int r = 0; r < FRows && FCols > 0; ++r) CopyRow(SrcRix, FRows - 1 - r, *this, r);
    return *this;
}

TRix& TRix::FlipVer() {
    if (FLength == 0) return *this;
    // Stopping at half the rows matters, as going on would swap every pair back. With 5 rows, 0
    // and 4 then 1 and 3 are exchanged and row 2 stays.
    for (int r = 0; r < FRows / 2; ++r) {
        if (FComplex)
            kernels::RowExchange(CValues1D(), FCols, FCols, r, FRows - 1 - r);
        else
            kernels::RowExchange(Values1D(), FCols, FCols, r, FRows - 1 - r);
    }
    return *this;
}

TRix& TRix::FlipHor(const TRix& SrcRix) {
    if (&SrcRix == this) RaiseKorvaneError("Self = SrcRix");
    Size(SrcRix);
    if (FLength == 0) return *this;
    if (FComplex)
        ReverseRows(SrcRix.CValues1D(), CValues1D(), FRows, FCols);
    else
        ReverseRows(SrcRix.Values1D(), Values1D(), FRows, FCols);
    return *this;
}

TRix& TRix::FlipHor() {
    if (FLength == 0) return *this;
    if (FComplex)
        ReverseRowsInPlace(CValues1D(), FRows, FCols);
    else
        ReverseRowsInPlace(Values1D(), FRows, FCols);
    return *this;
}

TRix& TRix::Rotate90(const TRix& Rix) {
    // Writing a column touches every row, including those still to be read, so the source has to
    // be another matrix.
    if (&Rix == this) RaiseKorvaneError("Rix = Self");
    // The columns of Self receive the rows of Rix: only a square Rix fits.
    if (Rix.Rows() != Rix.Cols()) RaiseKorvaneError("Rix.Rows <> Rix.Cols");
    Size(Rix);
    if (FLength == 0) return *this;
    if (FComplex)
        RotateClockwise(Rix.CValues1D(), CValues1D(), FRows);
    else
        RotateClockwise(Rix.Values1D(), Values1D(), FRows);
    return *this;
}

// ---------------------------------------------------------------------------------
// Transposition

TRix& TRix::TransposeSelf(bool Conjugate) {
    if (FLength == 0) return *this;
    // Real data has no imaginary part to negate, so its adjoint takes the plain transposition
    // paths.
    const bool conjugate = Conjugate && FComplex;
    if (FRows == FCols) {
        if (conjugate)
            kernels::AdjungateSquareMatrix(CValues1D(), FCols, FRows);
        else if (FComplex)
            kernels::TransposeSquareMatrix(CValues1D(), FCols, FRows);
        else
            kernels::TransposeSquareMatrix(Values1D(), FCols, FRows);
        return *this;
    }
    if (FRows == 1 || FCols == 1) {
        // The storage of a row or column vector already is its transpose.
        std::swap(FRows, FCols);
        // The stride has to follow the new width: a 1 x 5 row becomes 5 x 1 with stride 1, and a
        // stale 5 would address row 1 five elements on.
        FLeadingCols = FCols;
        FQuadratic = FRows == FCols;
        if (conjugate) kernels::Conj(CValues1D(), FLength);
        DoSetSize();
        return *this;
    }
    // Other shapes go through a temporary, because the two-matrix forms resize Self before reading
    // their source. The guard releases it on return.
    TRix* copy = nullptr;
    CreateIt(copy);
    TFreeItGuard guard(copy);
    copy->Copy(*this);
    return Conjugate ? Adjung(*copy) : Transp(*copy);
}

TRix& TRix::Transp() { return TransposeSelf(false); }
TRix& TRix::Adjung() { return TransposeSelf(true); }

TRix& TRix::Adjung(const TRix& X) {
    if (&X == this) RaiseKorvaneError("X = Self");
    Size(X.Cols(), X.Rows(), X.Complex());
    // Swapping the dimensions does not alter whether they are equal, so the flag carries over from
    // X.
    FQuadratic = X.Quadratic();
    if (FLength == 0) return *this;
    if (FComplex)
        kernels::AdjungateMatrix(X.CValues1D(), X.Cols(), CValues1D(), FCols, X.Rows(), X.Cols());
    else
        kernels::TransposeMatrix(X.Values1D(), X.Cols(), Values1D(), FCols, X.Rows(), X.Cols());
    return *this;
}

// ---------------------------------------------------------------------------------
// Row sorts

namespace {

// Sorts row numbers by the keys of column Col, then gathers whole rows in that order. An empty
// matrix returns before Col is checked.
void SortRowsByColumn(TRix& Self, int Col, bool Descending) {
    if (Self.Length() == 0) return;
    if (Col < 0 || Col >= Self.Cols())
        throw EKorvaneRangeError(std::string(Descending ? "TRix.SortDescend" : "TRix.SortAscend") +
                                 ": Col out of range");
    const int rows = Self.Rows();
    std::vector<int32_t> index(rows);
    // Starts as the identity; after the sort index[r] names the old row that belongs at r.
    // Ascending keys 3, 1, 2 give 1, 2, 0.
    for (int r = 0; r < rows; ++r) index[r] = r;
    std::vector<TSample> keys(rows);
    if (Self.Complex()) {
        std::vector<TCplx> column(rows);
        for (int r = 0; r < rows; ++r) {
            column[r] = Self.CValues(r, Col);
            // Complex values are ranked by the sum of the absolute parts, not the modulus: 3+4i
            // has key 7 and 5+0i key 5.
            keys[r] = std::fabs(column[r].Re) + std::fabs(column[r].Im);
        }
        kernels::SortIndexByKeys(keys.data(), column.data(), index.data(), rows, Descending);
    } else {
        for (int r = 0; r < rows; ++r) keys[r] = Self.Values(r, Col);
        kernels::SortIndexByKeys(keys.data(), index.data(), rows, Descending);
    }
    // Rows are gathered from a copy, since writing row r of Self may destroy a row that a later
    // position still needs.
    TRix* copy = nullptr;
    CreateIt(copy);
    TFreeItGuard guard(copy);
    copy->Copy(Self);
    for (int r = 0; r < rows; ++r) CopyRow(*copy, index[r], Self, r);
}

}  // namespace

TRix& TRix::SortAscend(int Col) {
    SortRowsByColumn(*this, Col, false);
    return *this;
}

TRix& TRix::SortDescend(int Col) {
    SortRowsByColumn(*this, Col, true);
    return *this;
}

// Building matrices from pieces and taking them apart: concatenation, block matrices,
// splitting, resizing, vector and two-dimensional array copies, pooled creation and the
// region check.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

// Copies the rows x cols block of Src at (srcRow, srcCol) to (dstRow, dstCol) of Dst;
// both of Dst's kind, the block inside both.
void CopyBlock(const TRix& Src, int srcRow, int srcCol, TRix& Dst, int dstRow, int dstCol, int rows, int cols) {
    // An empty block has nothing to move, so matrices without rows or columns pass through the
    // callers' loops without special handling.
    if (rows <= 0 || cols <= 0) return;
    for (int r = 0; r < rows; ++r) {
        // Elements lie row by row, so the offset is row * Cols + col. It is widened before the
        // multiplication because the product can pass the int range: row 50000 with 50000 columns
        // gives 2500000000.
        const int64_t s = int64_t(srcRow + r) * Src.Cols() + srcCol;
        const int64_t d = int64_t(dstRow + r) * Dst.Cols() + dstCol;
        // Only Dst's kind selects the branch, so callers must have matched the kinds of both
        // matrices beforehand.
        if (Dst.Complex())
            kernels::Move(Src.CValues1D() + s, Dst.CValues1D() + d, cols);
        else
            kernels::Move(Src.Values1D() + s, Dst.Values1D() + d, cols);
    }
}

// When Self is one of Src: Src with Self replaced by a pooled copy of Self (returned in
// Copy; the caller gives it back), so that Self can be written while it is read.
TRix::TRixList ReadableSources(const TRix& Self, TRix::TRixList Src, TRix*& Copy,
                               std::vector<const TRix*>& Storage) {
    // Without Self among the sources nothing is copied: Copy stays null, Storage stays empty and
    // the list comes back as it was.
    if (std::find(Src.begin(), Src.end(), &Self) == Src.end()) return Src;
    CreateIt(Copy);
    Copy->Copy(Self);
    Storage.assign(Src.begin(), Src.end());
    // Every occurrence is replaced, so {A, Self, Self} becomes {A, Copy, Copy} with a single copy.
    // The cast gives the old and new value the same pointer type, which std::replace needs to
    // deduce its template argument.
    std::replace(Storage.begin(), Storage.end(), &Self, static_cast<const TRix*>(Copy));
    // The list is built on Storage's memory, so the caller has to keep Storage alive and unchanged
    // while it walks the list.
    return TRix::TRixList(Storage.data(), Storage.size());
}

// A message longer than 159 characters is cut, since snprintf keeps the last place for the
// terminator.
std::string Format(const char* Pattern, int A, int B) {
    char text[160];
    std::snprintf(text, sizeof text, Pattern, A, B);
    return text;
}

std::string Format(const char* Pattern, int A, int B, int C) {
    char text[160];
    std::snprintf(text, sizeof text, Pattern, A, B, C);
    return text;
}

// Narrows a 64-bit sum of rows or columns to the int that Size takes, throwing where the cast
// would lose the value.
int CheckedCount(int64_t Count) {
    if (Count > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(Count);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Concatenation

TRix& TRix::ConcatVert(TRixList Src) {
    // No source means no kind to take over, so the result is an empty real matrix.
    if (Src.empty()) return Size(0, 0, false);
    // Summed in 64 bits so that many tall sources cannot wrap the total before CheckedCount sees
    // it.
    int64_t rows = 0;
    for (size_t i = 0; i < Src.size(); ++i) {
        if (Src[0]->Complex() != Src[i]->Complex()) RaiseKorvaneError("Src[0].Complex <> Src[i].Complex");
        if (Src[0]->Cols() != Src[i]->Cols()) RaiseKorvaneError("Src[0].Cols <> Src[i].Cols");
        rows += Src[i]->Rows();
    }
    TRix* copy = nullptr;
    // Set up while copy is still null, so that a copy made by ReadableSources is given back on
    // every exit, including an exception from Size.
    TFreeItGuard guard(copy);
    std::vector<const TRix*> storage;
    // Has to come before Size, which gives Self its new shape while Self may still be needed as a
    // source.
    const TRixList src = ReadableSources(*this, Src, copy, storage);
    Size(CheckedCount(rows), src[0]->Cols(), src[0]->Complex());
    int at = 0;
    for (const TRix* m : src) {
        // Sources of 2x3 and 4x3 give a 6x3 result: the first lands at row 0, the second at row 2.
        CopyBlock(*m, 0, 0, *this, at, 0, m->Rows(), m->Cols());
        at += m->Rows();
    }
    return *this;
}

TRix& TRix::ConcatHorz(TRixList Src) {
    if (Src.empty()) return Size(0, 0, false);
    int64_t cols = 0;
    // Each source is compared with the first, so equal kinds and heights hold across the whole
    // list before Self is touched.
    for (size_t i = 0; i < Src.size(); ++i) {
        if (Src[0]->Complex() != Src[i]->Complex()) RaiseKorvaneError("Src[0].Complex <> Src[i].Complex");
        if (Src[0]->Rows() != Src[i]->Rows()) RaiseKorvaneError("Src[0].Rows <> Src[i].Rows");
        cols += Src[i]->Cols();
    }
    TRix* copy = nullptr;
    TFreeItGuard guard(copy);
    std::vector<const TRix*> storage;
    const TRixList src = ReadableSources(*this, Src, copy, storage);
    // The height comes from the first source and the width from the sum: 2x3 beside 2x4 gives 2x7,
    // with the second block starting at column 3.
    Size(src[0]->Rows(), CheckedCount(cols), src[0]->Complex());
    int at = 0;
    for (const TRix* m : src) {
        CopyBlock(*m, 0, 0, *this, 0, at, m->Rows(), m->Cols());
        at += m->Cols();
    }
    return *this;
}

// Stacks the sources into the existing matrix at (DestRow, DestCol) without resizing it; elements
// outside the blocks keep their values. All checks come before the first copy, so a refused call
// leaves Self unchanged.
TRix& TRix::ConcatVert(int DestRow, int DestCol, TRixList Src) {
    if (DestRow < 0 || DestCol < 0) RaiseKorvaneError("(DestRow < 0) or (DestCol < 0)");
    int64_t rows = 0;
    for (const TRix* m : Src) {
        if (FComplex != m->Complex()) RaiseKorvaneError("Complex <> Src[i].Complex");
        // Widened before adding, as DestCol plus a width could overflow an int and slip under the
        // limit.
        if (int64_t(DestCol) + m->Cols() > FCols) RaiseKorvaneError("DestCol + Src[i].Cols > Cols");
        rows += m->Rows();
    }
    // The blocks may end exactly at the last row: in a matrix of 6 rows, DestRow 2 leaves space
    // for 4 rows in total.
    if (DestRow + rows > FRows) RaiseKorvaneError("Too many rows!");
    TRix* copy = nullptr;
    TFreeItGuard guard(copy);
    std::vector<const TRix*> storage;
    int at = DestRow;
    // Self may be a source here too; reading from the copy keeps blocks already written from
    // changing what later blocks read.
    for (const TRix* m : ReadableSources(*this, Src, copy, storage)) {
        CopyBlock(*m, 0, 0, *this, at, DestCol, m->Rows(), m->Cols());
        at += m->Rows();
    }
    return *this;
}

// Side-by-side counterpart that also writes into the existing matrix: every source starts at
// DestRow, and the column advances by the width of each one. Heights may differ, since each is
// checked against Self separately.
TRix& TRix::ConcatHorz(int DestRow, int DestCol, TRixList Src) {
    if (DestRow < 0 || DestCol < 0) RaiseKorvaneError("(DestRow < 0) or (DestCol < 0)");
    int64_t cols = 0;
    for (const TRix* m : Src) {
        if (FComplex != m->Complex()) RaiseKorvaneError("Complex <> Src[i].Complex");
        if (int64_t(DestRow) + m->Rows() > FRows) RaiseKorvaneError("DestRow + Src[i].Rows > Rows");
        cols += m->Cols();
    }
    // With no sources this still checks the destination, so a DestCol beyond Cols is refused even
    // when nothing would be copied.
    if (DestCol + cols > FCols) RaiseKorvaneError("Too many columns!");
    TRix* copy = nullptr;
    TFreeItGuard guard(copy);
    std::vector<const TRix*> storage;
    int at = DestCol;
    for (const TRix* m : ReadableSources(*this, Src, copy, storage)) {
        CopyBlock(*m, 0, 0, *this, DestRow, at, m->Rows(), m->Cols());
        at += m->Cols();
    }
    return *this;
}

// Builds a block matrix from ARows * ACols sources listed block row by block row. With heights 2
// and 4 and widths 3 and 1 the result is 6x4, and the last block starts at (2,3).
TRix& TRix::Concat(int ARows, int ACols, TRixList Src) {
    if (ARows == 0 && ACols == 0 && Src.empty()) {
        Clear();
        return *this;
    }
    // Every test runs whatever ConditionCheck: an inconsistent list would be read or
    // copied past its end.
    if (ARows <= 0 || ACols <= 0)
        throw EKorvaneInvalidArgument(Format("TRix.Concat: Invalid ARows,ACols values: %d,%d", ARows, ACols));
    // The product is taken in 64 bits, so large counts cannot wrap round to the list's length.
    // Passing this test also makes Src[0] valid below.
    if (int64_t(ARows) * ACols != int64_t(Src.size()))
        throw EKorvaneInvalidArgument(Format("TRix.Concat: (ARows*ACols)<>Length(Src): (%d*%d) <> %d", ARows, ACols,
                                             static_cast<int>(std::min<size_t>(Src.size(), INT32_MAX))));
    for (const TRix* m : Src)
        if (m->Complex() != Src[0]->Complex())
            throw EKorvaneInvalidArgument("TRix.Concat: Source matrixes have mixed real/complex type");
    // A block takes the height of its block row (the block to its left) and the width of
    // its block column (the block above it): first the inner blocks, then the first block
    // row and column, whose mismatches would otherwise be copied past the end of Self.
    const auto checkBlock = [&](int r, int c) {
        // With ACols = 3, block (1,2) is Src[5]; it is compared with Src[2] above it and Src[4] to
        // its left.
        const int i = r * ACols + c;
        const TRix& m = *Src[i];
        if ((r > 0 && m.Cols() != Src[i - ACols]->Cols()) || (c > 0 && m.Rows() != Src[i - 1]->Rows()))
            throw EKorvaneInvalidArgument(
                Format("TRix.Concat: Invalid source matrix dimension: %d (%d,%d)", i, m.Rows(), m.Cols()));
    };
    // When several blocks mismatch, this order decides which one the message names.
    for (int r = 1; r < ARows; ++r)
        for (int c = 1; c < ACols; ++c) checkBlock(r, c);
    for (int c = 1; c < ACols; ++c) checkBlock(0, c);
    for (int r = 1; r < ARows; ++r) checkBlock(r, 0);
    int64_t sumRows = 0, sumCols = 0;
    // The first block column gives all heights and the first block row all widths, which is enough
    // once checkBlock has accepted the grid.
    for (int r = 0; r < ARows; ++r) sumRows += Src[r * ACols]->Rows();
    for (int c = 0; c < ACols; ++c) sumCols += Src[c]->Cols();
    const bool complex = Src[0]->Complex();
    if (sumRows == 0 && sumCols == 0) return Size(0, 0, complex);
    // One sum being zero alone, as with blocks of 0x5, is refused, whereas blocks that are all 0x0
    // give an empty matrix above.
    if (sumRows == 0 || sumCols == 0)
        throw EKorvaneInvalidArgument(Format("TRix.Concat: Invalid SumRows,SumCols values: %d,%d",
                                             CheckedCount(sumRows), CheckedCount(sumCols)));
    TRix* copy = nullptr;
    TFreeItGuard guard(copy);
    std::vector<const TRix*> storage;
    const TRixList src = ReadableSources(*this, Src, copy, storage);
    Size(CheckedCount(sumRows), CheckedCount(sumCols), complex);
    int row = 0;
    for (int r = 0; r < ARows; ++r) {
        int col = 0;
        for (int c = 0; c < ACols; ++c) {
            const TRix& m = *src[r * ACols + c];
            CopyBlock(m, 0, 0, *this, row, col, m.Rows(), m.Cols());
            col += m.Cols();
        }
        // Any block of the row would do here, as checkBlock has made their heights equal.
        row += src[r * ACols]->Rows();
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// Splitting

void TRix::Split(int ARows, int ACols, TRixTargets Dst) const {
    // The targets' present sizes decide where Self is cut, so the caller must size them
    // beforehand. A 5x4 matrix split 2 by 1 into targets of 2x4 and 3x4 is read from rows 0 and 2.
    if (int64_t(ARows) * ACols != int64_t(Dst.size())) RaiseKorvaneError("(ARows*ACols) <> (High(Dst)+1)");
    if (std::find(Dst.begin(), Dst.end(), this) != Dst.end()) {
        // Split from a copy, so that Self may be one of the blocks.
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(*this);
        // The new copy is not among the targets, so this second call goes straight to the
        // splitting loop.
        copy->Split(ARows, ACols, Dst);
        return;
    }
    int rowOffset = 0;
    for (int r = 0; r < ARows; ++r) {
        int colOffset = 0;
        for (int c = 0; c < ACols; ++c) {
            TRix& a = *Dst[r * ACols + c];
            // Tested block by block while copying, so targets before the failing one have already
            // been filled when this raises.
            if (int64_t(a.Rows()) + rowOffset > FRows) RaiseKorvaneError("Size mismatch: a.Rows+RowOffset > fRows");
            if (int64_t(a.Cols()) + colOffset > FCols) RaiseKorvaneError("Size mismatch: a.Cols+ColOffset > fCols");
            // Keeps the target's shape but gives it Self's kind, which CopyBlock relies on.
            a.Size(a.Rows(), a.Cols(), FComplex);
            CopyBlock(*this, rowOffset, colOffset, a, 0, 0, a.Rows(), a.Cols());
            colOffset += a.Cols();
        }
        // The last block of the row sets the step to the next one. Targets that cover less than
        // Self are accepted, and the remainder is left out.
        rowOffset += Dst[r * ACols + ACols - 1]->Rows();
    }
}

// ---------------------------------------------------------------------------------
// Resizing

namespace {

// Dst (already sized) := the top-left overlap of Src, every other element 0.
void ResizeInto(const TRix& Src, TRix& Dst) {
    if (Dst.Length() == 0) return;
    if (Dst.Complex())
        kernels::ResizeMatrix(Src.CValues1D(), Src.Rows(), Src.Cols(), Src.Cols(), Dst.CValues1D(), Dst.Rows(),
                              Dst.Cols(), Dst.Cols());
    else
        kernels::ResizeMatrix(Src.Values1D(), Src.Rows(), Src.Cols(), Src.Cols(), Dst.Values1D(), Dst.Rows(),
                              Dst.Cols(), Dst.Cols());
}

}  // namespace

// Keeps the top-left overlap and zeroes the rest: 4x3 resized to 2x5 keeps rows 0 and 1 and gets
// zeros in columns 3 and 4.
TRix& TRix::Resize(int NewRows, int NewCols) {
    if (NewRows == FRows && NewCols == FCols) return *this;
    if (NewRows == 0 && NewCols == 0) return Size(0, 0, FComplex);
    if (FConditionCheck) {
        if (NewRows <= 0) throw EKorvaneRangeError("Rix.Resize: Row <= 0");
        if (NewCols <= 0) throw EKorvaneRangeError("Rix.Resize: Col <= 0");
    }
    // Runs whatever ConditionCheck says, so negative sizes are refused even when the tests above
    // are switched off.
    if (NewRows < 0 || NewCols < 0) RaiseKorvaneError("SetActualSize: Value < 0");
    TRix* copy = nullptr;
    CreateIt(copy);
    TFreeItGuard guard(copy);
    // The old values are needed after Size because a new width moves them: going from 3 to 5
    // columns, element (1,0) moves from index 3 to index 5.
    copy->Copy(*this);
    Size(NewRows, NewCols, FComplex);
    ResizeInto(*copy, *this);
    return *this;
}

TRix& TRix::Resize(const TRix& Src, int NewRows, int NewCols) {
    if (NewRows == 0 && NewCols == 0) return Size(0, 0, Src.Complex());
    if (FConditionCheck) {
        if (&Src == this) throw EKorvaneInvalidArgument("TRix.Resize: Src = Self");
        if (NewRows <= 0) throw EKorvaneRangeError("TRix.Resize: NewRows <= 0");
        if (NewCols <= 0) throw EKorvaneRangeError("TRix.Resize: NewCols <= 0");
    }
    // Reached with Src = Self only when ConditionCheck is off; the in-place overload then makes
    // the copy that is needed.
    if (&Src == this) return Resize(NewRows, NewCols);
    if (NewRows == Src.Rows() && NewCols == Src.Cols()) {
        Copy(Src);
        return *this;
    }
    Size(NewRows, NewCols, Src.Complex());
    ResizeInto(Src, *this);
    return *this;
}

// NewRows and NewCols describe Src's shape before transposing, so Self becomes NewCols x NewRows.
// A 2x3 Src with NewRows 4 and NewCols 2 gives a 2x4 result whose columns 2 and 3 are zero.
TRix& TRix::ResizeAndTranspose(const TRix& Src, int NewRows, int NewCols) {
    if (NewRows == 0 && NewCols == 0) return Size(0, 0, Src.Complex());
    if (FConditionCheck) {
        if (&Src == this) throw EKorvaneInvalidArgument("TRix.ResizeAndTranspose: Src = Self");
        if (NewRows <= 0) throw EKorvaneRangeError("TRix.ResizeAndTranspose: NewRows <= 0");
        if (NewCols <= 0) throw EKorvaneRangeError("TRix.ResizeAndTranspose: NewCols <= 0");
    }
    if (&Src == this) {
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(Src);
        // The inner call returns Self, not the copy, so the reference stays valid after the guard
        // gives the copy back.
        return ResizeAndTranspose(*copy, NewRows, NewCols);
    }
    Size(NewCols, NewRows, Src.Complex());
    // The transposition below writes only the overlap, so the elements beyond it have to be
    // cleared first.
    SetZero();
    const int rows = std::min(NewRows, Src.Rows());
    const int cols = std::min(NewCols, Src.Cols());
    if (rows <= 0 || cols <= 0) return *this;
    if (FComplex)
        kernels::TransposeMatrix(Src.CValues1D(), Src.Cols(), CValues1D(), FCols, rows, cols);
    else
        kernels::TransposeMatrix(Src.Values1D(), Src.Cols(), Values1D(), FCols, rows, cols);
    return *this;
}

// ---------------------------------------------------------------------------------
// Vectors into matrices

TRix& TRix::CopyVec(const TVec& Vec, int VecIndex, int Len, int Row, int Col) {
    // The target is a run in row order, not confined to one row: in a 3x4 matrix, Row 1 and Col 2
    // start at index 6, and 6 elements fill the matrix to its end.
    const int64_t startPos = int64_t(Row) * FCols + Col;
    if (FConditionCheck && Vec.Length() == 0) RaiseKorvaneError("Vec.Length = 0");
    // The remaining tests run whatever ConditionCheck: each guards the copy's bounds.
    if (Vec.Complex() != FComplex) RaiseKorvaneError("Vec.Complex <> Complex");
    if (VecIndex < 0 || Len < 0 || int64_t(VecIndex) + Len > Vec.Length())
        RaiseXRangeError(VecIndex, Len, Vec.Length());
    // The position is clamped to the int range because the error call takes an int.
    if (startPos < 0)
        RaiseSelfRangeError(static_cast<int>(std::max<int64_t>(startPos, INT32_MIN)), Len, FLength);
    if (startPos + Len > int64_t(FRows) * FCols) RaiseKorvaneError("(StartPos +VecIndex + Len) > Rix.Cols*Rix.Rows");
    // Placed after the range tests, so a zero length with a bad index is still refused.
    if (Len == 0) return *this;
    if (FComplex)
        kernels::Move(Vec.CValues1D() + VecIndex, CValues1D() + startPos, Len);
    else
        kernels::Move(Vec.Values1D() + VecIndex, Values1D() + startPos, Len);
    return *this;
}

// Cuts the vector into NrRows rows of equal length: 12 elements with NrRows 3 give 3x4.
TRix& TRix::CopyVec(const TVec& Vec, int NrRows) {
    if (NrRows <= 0) RaiseKorvaneError("NrRows <= 0");
    // Without the check a length that NrRows does not divide fills NrRows whole rows from
    // the leading elements.
    if (FConditionCheck && Vec.Length() % NrRows != 0) RaiseKorvaneError("Vec.Length mod NrRows <> 0");
    // An empty vector gives 0x0 of its own kind instead of NrRows rows without columns.
    if (Vec.Length() == 0) return Size(0, 0, Vec.Complex());
    // Integer division drops the remainder: 7 elements in 2 rows give 2x3, and the last element is
    // not copied.
    Size(NrRows, Vec.Length() / NrRows, Vec.Complex());
    if (FComplex)
        kernels::Move(Vec.CValues1D(), CValues1D(), FLength);
    else
        kernels::Move(Vec.Values1D(), Values1D(), FLength);
    return *this;
}

// ---------------------------------------------------------------------------------
// Two-dimensional arrays

void TRix::SizeToArray(T2DSampleArray& Dst) const {
    // A complex element takes two samples, so a complex matrix with 3 columns needs rows of 6.
    Dst.resize(FRows);
    for (TSampleArray& row : Dst) row.resize(FComplex ? 2 * size_t(FCols) : size_t(FCols));
}

void TRix::SizeToArray(T2DCplxArray& Dst) const {
    Dst.resize(FRows);
    for (TCplxArray& row : Dst) row.resize(FCols);
}

void TRix::CopyToArray(T2DSampleArray& Dst) const {
    SizeToArray(Dst);
    // Counts samples, not elements, and thus serves as both the row length and the step between
    // rows in Values1D.
    const size_t count = FComplex ? 2 * size_t(FCols) : size_t(FCols);
    for (int r = 0; r < FRows; ++r)
        if (count > 0) kernels::Copy(Values1D() + r * count, Dst[r].data(), static_cast<int>(count));
}

void TRix::CopyToArray(T2DCplxArray& Dst) const {
    // Dst is sized first; the first row copy then refuses real data.
    SizeToArray(Dst);
    // A real matrix without rows passes, as there is no row to copy.
    if (!FComplex && FRows > 0) throw EKorvaneInvalidArgument("ValidateCplxArrayIndexes: Self must be Complex");
    for (int r = 0; r < FRows; ++r)
        if (FCols > 0) kernels::Copy(CValues1D() + int64_t(r) * FCols, Dst[r].data(), FCols);
}

namespace {

template <class Array>
void ArraySize(const Array& Src, int& Rows, int& Cols) {
    // The first row alone supplies the width, and an array without rows counts as 0x0. Callers
    // that copy must check the other rows with CheckRowLengths.
    const size_t cols = Src.empty() ? 0 : Src[0].size();
    if (Src.size() > INT32_MAX || cols > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    Rows = static_cast<int>(Src.size());
    Cols = static_cast<int>(cols);
}

// Refuses rows whose length differs from the first row's.
template <class Array>
void CheckRowLengths(const Array& Src) {
    // An empty array never enters the loop, so Src[0] is not read when it does not exist.
    for (const auto& row : Src)
        if (row.size() != Src[0].size()) RaiseKorvaneError("Length(Src[0]) <> Length(Src[i])");
}

}  // namespace

// The result is real, so a sample array filled from a complex matrix does not restore it: 2x3
// complex comes back as 2x6 real.
void TRix::SizeFromArray(const T2DSampleArray& Src) {
    int rows = 0, cols = 0;
    ArraySize(Src, rows, cols);
    Size(rows, cols, false);
}

void TRix::SizeFromArray(const T2DCplxArray& Src) {
    int rows = 0, cols = 0;
    ArraySize(Src, rows, cols);
    Size(rows, cols, true);
}

void TRix::CopyFromArray(const T2DSampleArray& Src) {
    // Done before Self is resized, so uneven rows leave it unchanged; the copy below reads FCols
    // elements from every row.
    CheckRowLengths(Src);
    SizeFromArray(Src);
    for (int r = 0; r < FRows; ++r)
        if (FCols > 0) kernels::Copy(Src[r].data(), Values1D() + int64_t(r) * FCols, FCols);
}

void TRix::CopyFromArray(const T2DCplxArray& Src) {
    CheckRowLengths(Src);
    SizeFromArray(Src);
    for (int r = 0; r < FRows; ++r)
        if (FCols > 0) kernels::Copy(Src[r].data(), CValues1D() + int64_t(r) * FCols, FCols);
}

// ---------------------------------------------------------------------------------
// Pools and regions

TRix* TRix::CreateFromCache() {
    // Handed out without a guard, so giving the matrix back to the pool is up to the caller.
    TRix* m = nullptr;
    CreateIt(m);
    return m;
}

// Both corners are inclusive: a 4x5 matrix accepts (0,0) to (3,4), and a single element has equal
// corners. Row and Col need no upper test of their own, since they cannot exceed ToRow and ToCol.
// An empty matrix refuses every region.
void TRix::CheckRegion(int Row, int Col, int ToRow, int ToCol) const {
    if (Row < 0 || Col < 0) throw EKorvaneRangeError("(Row < 0) or (Col < 0)");
    if (ToRow < Row) throw EKorvaneRangeError("Row > ToRow");
    if (ToCol < Col) throw EKorvaneRangeError("Col > ToCol");
    if (ToRow >= FRows) throw EKorvaneRangeError("ToRows >= Rows");
    if (ToCol >= FCols) throw EKorvaneRangeError("ToCols >= Cols");
}

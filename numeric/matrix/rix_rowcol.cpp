// Rows and columns of a matrix: set from vectors, summed and averaged down the columns,
// sorted row by row, and the Vandermonde matrix built column by column.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/sort.h"
#include "numeric/kernels/stats.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/vector/quick_sort.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

// Len values of Vec from VecIndex into Self from (Row, Col), Step elements apart
// (1: along the row, the row stride: down the column). Both have Self's kind.
void WriteStrided(TRix& Self, const TDenseKorvane& Vec, int VecIndex, int Row, int Col, int Len, int Step) {
    if (Len <= 0) return;
    if (Self.Complex())
        kernels::CopyToStrided(Vec.PCValues1D(VecIndex), Self.PCValues(Row, Col), Len, Step);
    else
        kernels::CopyToStrided(Vec.PValues1D(VecIndex), Self.PValues(Row, Col), Len, Step);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Columns and rows from vectors

TRix& TRix::SetCol(const TDenseKorvane* Vec, int VecIndex, int Row, int Col, int Len) {
    if (Len == 0 || FLength == 0) return *this;
    if (FConditionCheck) {
        if (!Vec) RaiseKorvaneError("Vec = nil");
        if (FComplex != Vec->Complex()) RaiseKorvaneError("Complex <> Vec.Complex");
        // A negative start would write in front of the matrix or read in front of Vec.
        if (VecIndex < 0 || Row < 0 || Col < 0) RaiseKorvaneError("(VecIndex < 0) or (Row < 0) or (Col < 0)");
        if (int64_t(Row) + Len > FRows) RaiseKorvaneError("(Row+Len) > Rows");
        if (Col > FCols - 1) RaiseKorvaneError("Col > (Cols-1)");
        if (int64_t(VecIndex) + Len > Vec->Length()) RaiseKorvaneError("VecIndex+ Len > Vec.Length");
    }
    WriteStrided(*this, *Vec, VecIndex, Row, Col, Len, LeadingCols());
    return *this;
}

TRix& TRix::SetCol(const TDenseKorvane& Vec, int Col) {
    if (FLength == 0) return *this;
    if (FConditionCheck) {
        // Different kinds would read past Vec or leave half the column unwritten.
        if (FComplex != Vec.Complex()) RaiseKorvaneError("Complex <> Vec.Complex");
        if (Vec.Length() != FRows) RaiseKorvaneError("Vec.Length <> Vec.Rows");
        if (Col < 0) RaiseKorvaneError("Col < 0");
        if (Col > FCols - 1) RaiseKorvaneError("Col >= Cols");
    }
    WriteStrided(*this, Vec, 0, 0, Col, Vec.Length(), LeadingCols());
    return *this;
}

TRix& TRix::SetRow(const TDenseKorvane* Vec, int VecIndex, int Row, int Col, int Len) {
    if (Len == 0 || FLength == 0) return *this;
    if (FConditionCheck) {
        if (!Vec) RaiseKorvaneError("Vec = nil");
        if (FComplex != Vec->Complex()) RaiseKorvaneError("Complex <> Vec.Complex");
        if (VecIndex < 0 || Row < 0 || Col < 0) RaiseKorvaneError("(VecIndex < 0) or (Row < 0) or (Col < 0)");
        if (Row > FRows - 1) RaiseKorvaneError("Row > Rows-1");
        if (int64_t(Col) + Len > FCols) RaiseKorvaneError("(Col + Len) > Cols");
        if (int64_t(VecIndex) + Len > Vec->Length()) RaiseKorvaneError("VecIndex + Len > Vec.Length");
    }
    if (Len < 0) return *this;
    if (FComplex)
        kernels::Move(Vec->PCValues1D(VecIndex), PCValues(Row, Col), Len);
    else
        kernels::Move(Vec->PValues1D(VecIndex), PValues(Row, Col), Len);
    return *this;
}

TRix& TRix::SetRow(const TDenseKorvane& Vec, int Row) {
    if (FConditionCheck) {
        if (FComplex != Vec.Complex()) RaiseKorvaneError("Complex <> Vec.Complex");
        if (Row < 0) RaiseKorvaneError("Row < 0");
        if (Row > FRows - 1) RaiseKorvaneError("Row > Rows-1");
        if (Vec.Length() != FCols) RaiseKorvaneError("Vec.Length <> Cols");
    }
    if (FLength == 0 || Vec.Length() == 0) return *this;
    if (FComplex)
        kernels::Move(Vec.PCValues1D(0), PCValues(Row, 0), Vec.Length());
    else
        kernels::Move(Vec.PValues1D(0), PValues(Row, 0), Vec.Length());
    return *this;
}

// ---------------------------------------------------------------------------------
// Column sums and means

void TRix::SumCols(TVec& Dst) const {
    Dst.Size(FCols, FComplex);
    Dst.SetZero();
    if (FCols == 0) return;
    // A complex row as its real and imaginary parts in turn.
    const int parts = FComplex ? 2 * FCols : FCols;
    const auto row = [&](int r) {
        return FComplex ? reinterpret_cast<const TSample*>(PCValues(r, 0)) : PValues(r, 0);
    };
    TSample* d = FComplex ? reinterpret_cast<TSample*>(Dst.CValues()) : Dst.Values();
    if constexpr (sizeof(TSample) < sizeof(double)) {
        // Single samples accumulated in double, as the sums of vectors are, and rounded
        // once: a running single sum down many rows loses the digits of every row.
        std::vector<double> acc(static_cast<size_t>(parts), 0.0);
        for (int r = 0; r < FRows; ++r) {
            const TSample* s = row(r);
            for (int c = 0; c < parts; ++c) acc[c] += s[c];
        }
        for (int c = 0; c < parts; ++c) d[c] = static_cast<TSample>(acc[c]);
        return;
    }
    // Every row added into Dst in turn.
    for (int r = 0; r < FRows; ++r) kernels::Add(row(r), d, parts);
}

void TRix::MeanCols(TVec& Result) const {
    SumCols(Result);
    // No rows: 0 · (1/0) gives NaN in every column.
    Result.Mul(TSample(1) / static_cast<TSample>(FRows));
    if (FComplex || FRows == 0) return;
    // Real columns whose sum overflowed while their mean need not: the means of the
    // column statistics, which take such a column again over scaled values.
    TSample* m = Result.Values();
    bool lost = false;
    for (int c = 0; c < FCols; ++c) lost |= !std::isfinite(m[c]);
    if (!lost) return;
    std::vector<TSample> means(static_cast<size_t>(FCols)), deviations(means);
    kernels::MeanStdDevColumns(PValues(0, 0), FRows, FCols, LeadingCols(), means.data(), deviations.data());
    for (int c = 0; c < FCols; ++c)
        if (!std::isfinite(m[c])) m[c] = means[c];
}

// ---------------------------------------------------------------------------------
// Row sorts

static TRix& SortRows(TRix& Self, bool Descending) {
    const int rows = Self.Rows(), cols = Self.Cols();
    if (cols == 0 || rows == 0) return Self;
    if (!Self.Complex()) {
        for (int r = 0; r < rows; ++r) {
            if (Descending)
                kernels::SortDescend(Self.PValues(r, 0), cols);
            else
                kernels::SortAscend(Self.PValues(r, 0), cols);
        }
        return Self;
    }
    // The squared magnitudes of all elements first, then every row with its keys.
    TVec* keys = nullptr;
    CreateIt(keys);
    TFreeItGuard guard(keys);
    keys->Size(Self.Length());
    TCplx* a = Self.CValues1D();
    TSample* k = keys->Values();
    SquaredMagnitudes(a, k, Self.Length());
    for (int r = 0; r < rows; ++r) {
        const int64_t start = int64_t(r) * Self.LeadingCols();
        SortCplxByKeys(a + start, k + start, nullptr, cols, Descending);
    }
    return Self;
}

TRix& TRix::SortAscend() { return SortRows(*this, false); }
TRix& TRix::SortDescend() { return SortRows(*this, true); }

// ---------------------------------------------------------------------------------
// Vandermonde matrix

TRix& TRix::VanderMonde(int ACols, const TVec& Vec) {
    const int n = Vec.Length();
    Size(n, ACols, Vec.Complex());
    if (FLength == 0) return *this;
    // p runs through Vec^0, Vec^1, ... and fills the columns from the last one leftwards.
    TVec* p = nullptr;
    CreateIt(p);
    TFreeItGuard guard(p);
    p->Size(n, Vec.Complex());
    p->SetVal(TSample(1));
    for (int k = 0; k < ACols; ++k) {
        WriteStrided(*this, *p, 0, 0, ACols - 1 - k, n, LeadingCols());
        if (k == ACols - 1) break;
        if (FComplex)
            kernels::Mul(Vec.CValues(), p->CValues(), n);
        else
            kernels::Mul(Vec.Values(), p->Values(), n);
    }
    return *this;
}

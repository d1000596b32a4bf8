// Matrix forms of the element-wise reciprocal, square and root, the sums and means of
// the rows, and the cumulative sums down the columns.
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

// ---------------------------------------------------------------------------------
// Element-wise forms (the element-wise members of TKorvane; the matrix inverse Inv()
// of this class is another operation)

TRix& TRix::InvElem() {
    TKorvane::Inv();
    return *this;
}

TRix& TRix::InvElem(TSample Threshold) {
    TKorvane::Inv(Threshold);
    return *this;
}

TRix& TRix::InvElem(const TRix& SrcRix, TSample Threshold) {
    TKorvane::Inv(SrcRix, Threshold);
    return *this;
}

TRix& TRix::SqrElem() {
    TKorvane::Sqr();
    return *this;
}

TRix& TRix::SqrElem(const TRix& Rix) {
    TKorvane::Sqr(Rix);
    return *this;
}

TRix& TRix::SqrtElem() {
    TKorvane::Sqrt();
    return *this;
}

TRix& TRix::SqrtElem(const TRix& Rix) {
    TKorvane::Sqrt(Rix);
    return *this;
}

// ---------------------------------------------------------------------------------
// Row sums and means

void TRix::SumRows(TVec& Dst) const {
    Dst.Size(FRows, FComplex);
    Dst.SetZero();
    if (FLength == 0) return;
    for (int r = 0; r < FRows; ++r) {
        if (FComplex)
            kernels::Sum(PCValues(r, 0), FCols, Dst.CValues() + r);
        else
            kernels::Sum(PValues(r, 0), FCols, Dst.Values() + r);
    }
}

void TRix::MeanRows(TVec& Result) const {
    SumRows(Result);
    // No columns: 0 · (1/0) gives NaN in every row.
    Result.Mul(TSample(1) / static_cast<TSample>(FCols));
}

// ---------------------------------------------------------------------------------
// Cumulative sums down the columns

// Runs the strided running sums of the kernel over all Rows · Cols elements of Src
// into Dst (same shape and kind), the row stride as the step.
static void ColumnRunningSums(const TRix& Src, TRix& Dst) {
    const int n = Src.Rows() * Src.Cols();
    if (Src.Complex())
        kernels::CumSumDelta(Src.PCValues(0, 0), Dst.PCValues(0, 0), n, Src.LeadingCols());
    else
        kernels::CumSumDelta(Src.PValues(0, 0), Dst.PValues(0, 0), n, Src.LeadingCols());
}

TRix& TRix::CumSum() {
    if (FLength < 2) return *this;
    ColumnRunningSums(*this, *this);
    return *this;
}

TRix& TRix::CumSum(const TRix& Rix) {
    if (&Rix == this) throw EKorvaneInvalidArgument("Rix = Self");
    Size(Rix.Rows(), Rix.Cols(), Rix.Complex());
    if (FLength == 0) return *this;
    ColumnRunningSums(Rix, *this);
    return *this;
}

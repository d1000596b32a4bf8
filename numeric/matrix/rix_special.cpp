// Matrices of a known pattern: identity, a vector on a diagonal, Kac, the outer
// product, Toeplitz, Hankel and Pascal.
#include <cstdint>
#include <cstdlib>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

// Self(r, c) := Element(r, c) over the whole matrix, for Self's kind of data.
template <class Real, class Cplx>
void FillByElement(TRix& Self, Real real, Cplx cplx) {
    const int rows = Self.Rows();
    const int cols = Self.Cols();
    for (int r = 0; r < rows; ++r) {
        if (Self.Complex()) {
            TCplx* row = Self.PCValues(r, 0);
            for (int c = 0; c < cols; ++c) row[c] = cplx(r, c);
        } else {
            TSample* row = Self.PValues(r, 0);
            for (int c = 0; c < cols; ++c) row[c] = real(r, c);
        }
    }
}

}  // namespace

TRix& TRix::Eye(int ARows, int ACols, bool AComplex) {
    Size(ARows, ACols, AComplex);
    SetZero();
    const int n = FRows < FCols ? FRows : FCols;
    for (int i = 0; i < n; ++i) {
        if (FComplex)
            CValues(i, i) = COne;
        else
            Values(i, i) = 1;
    }
    return *this;
}

TRix& TRix::Diag(const TVec& Vec, int k) {
    const int n = Vec.Length();
    if (FConditionCheck && n == 0) RaiseKorvaneError("Vec.Length = 0");
    if (n <= 0) return *this;
    // The diagonal must fit: checked always, as it guards the memory written.
    if (k >= 0 && (int64_t(n) + k > FCols || n > FRows)) RaiseKorvaneError("(((n + k) > fCols) or (n > fRows))");
    if (k < 0 && (int64_t(n) - k > FRows || n > FCols)) RaiseKorvaneError("(((n - k) > fRows) or (n > fCols))");
    if (FConditionCheck && Vec.Complex() != FComplex) RaiseKorvaneError("Vec.Complex <> Complex");
    const int row = k < 0 ? -k : 0;
    const int col = k > 0 ? k : 0;
    const int step = FLeadingCols + 1;
    if (FComplex) {
        TCplx* dst = PCValues(row, col);
        if (Vec.Complex())
            kernels::CopyToStrided(Vec.CValues(), dst, n, step);
        else
            for (int64_t i = 0; i < n; ++i) dst[i * step] = TCplx(Vec.Values()[i], 0);
    } else {
        TSample* dst = PValues(row, col);
        if (!Vec.Complex())
            kernels::CopyToStrided(Vec.Values(), dst, n, step);
        else
            for (int64_t i = 0; i < n; ++i) dst[i * step] = Vec.CValues()[i].Re;
    }
    return *this;
}

TRix& TRix::Kac(int n) {
    // n + 1 rows: the largest n has no order that fits (and such a matrix no memory).
    if (n == INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    Size(n + 1, n + 1, false);
    SetZero();
    // 1 .. n below the diagonal, n .. 1 above it, both written by Diag (so its checks
    // apply: with ConditionCheck an order of 0 has no diagonal to write).
    TVec* ramp = nullptr;
    CreateIt(ramp);
    TFreeItGuard guard(ramp);
    ramp->Size(n);
    ramp->Ramp(1, 1);
    Diag(*ramp, -1);
    ramp->Reverse();
    Diag(*ramp, 1);
    return *this;
}

TRix& TRix::Kron(const TVec& Vec1, const TVec& Vec2) {
    const bool complex = Vec1.Complex() || Vec2.Complex();
    Size(Vec1.Length(), Vec2.Length(), complex);
    if (Length() == 0) return *this;
    // The rows as the vector's Kronecker product lays them out: a real factor scales both
    // parts of a complex Vec2 (as a complex product, 0·INF would make NaN parts).
    KronRows(Vec1, Vec2, complex ? nullptr : PValues(0, 0), complex ? PCValues(0, 0) : nullptr);
    return *this;
}

TRix& TRix::Toeplitz(const TVec& FirstRow, const TVec& FirstCol) {
    if (FirstRow.Complex() != FirstCol.Complex()) RaiseKorvaneError("FirstRow.Complex <> FirstCol.Complex");
    Size(FirstCol.Length() + 1, FirstRow.Length(), FirstRow.Complex());
    FillByElement(
        *this,
        [&](int r, int c) { return c >= r ? FirstRow.Values()[c - r] : FirstCol.Values()[r - c - 1]; },
        [&](int r, int c) { return c >= r ? FirstRow.CValues()[c - r] : FirstCol.CValues()[r - c - 1]; });
    return *this;
}

TRix& TRix::Toeplitz(const TVec& FirstRow) {
    const int n = FirstRow.Length();
    Size(n, n, FirstRow.Complex());
    FillByElement(
        *this, [&](int r, int c) { return FirstRow.Values()[std::abs(r - c)]; },
        [&](int r, int c) { return FirstRow.CValues()[std::abs(r - c)]; });
    return *this;
}

TRix& TRix::Hankel(const TVec& FirstColumn) {
    const int n = FirstColumn.Length();
    Size(n, n, FirstColumn.Complex());
    FillByElement(
        *this, [&](int r, int c) { return r + c < n ? FirstColumn.Values()[r + c] : TSample(0); },
        [&](int r, int c) { return r + c < n ? FirstColumn.CValues()[r + c] : CZero; });
    return *this;
}

TRix& TRix::Pascl(int Order) {
    Size(Order, Order, false);
    for (int i = 0; i < FRows; ++i) {
        TSample* row = PValues(i, 0);
        const TSample* above = i > 0 ? PValues(i - 1, 0) : nullptr;
        for (int j = 0; j < FCols; ++j) row[j] = i == 0 || j == 0 ? TSample(1) : row[j - 1] + above[j];
    }
    return *this;
}

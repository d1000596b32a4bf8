// Element rectangles, row and column exchanges and permutations, the in-place
// rotation, and storage lent to a matrix by its caller.
#include <cstdint>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"
#include "numeric/intvec/vecint.h"

namespace {

// The rectangle check: always for a rectangle that would write elements, as it guards
// the memory written; with ConditionCheck also for an empty one.
void CheckRectangle(const TRix& Self, int Row, int Col, int ToRow, int ToCol) {
    if (Self.ConditionCheck() || (ToRow >= Row && ToCol >= Col)) Self.CheckRegion(Row, Col, ToRow, ToCol);
}

// Calls Fill(first element of the row's span, span length) for every row of the
// rectangle; element (r, c) sits at r * Cols + c of the current range.
template <class T, class F>
void ForEachRowSpan(T* Data, int Cols, int Row, int Col, int ToRow, int ToCol, F Fill) {
    const int len = ToCol - Col + 1;
    if (len <= 0) return;
    for (int r = Row; r <= ToRow; ++r) Fill(Data + int64_t(r) * Cols + Col, len);
}

// A matrix that the permutations read from: Src itself, or a pooled copy of it when
// Src is the matrix being written.
class TPermuteSource {
public:
    TPermuteSource(const TRix& Src, const TRix& Self) : FSrc(&Src) {
        if (&Src != &Self) return;
        CreateIt(FCopy);
        try {
            FCopy->TKorvane::Copy(Src);
        } catch (...) {
            FreeIt(FCopy);
            throw;
        }
        FSrc = FCopy;
    }
    ~TPermuteSource() {
        if (FCopy) TFreeItGuard guard(FCopy);
    }
    TPermuteSource(const TPermuteSource&) = delete;
    TPermuteSource& operator=(const TPermuteSource&) = delete;
    const TRix& operator*() const { return *FSrc; }

private:
    const TRix* FSrc;
    TRix* FCopy = nullptr;
};

// Copies n elements from src (step srcStep) to dst (step dstStep).
template <class T>
void CopyStrided(const T* src, int srcStep, T* dst, int dstStep, int n) {
    for (int64_t i = 0; i < n; ++i) dst[i * dstStep] = src[i * srcStep];
}

}  // namespace

// ---------------------------------------------------------------------------------
// Rectangles

TRix& TRix::SetZero(int Row, int Col, int ToRow, int ToCol) {
    CheckRectangle(*this, Row, Col, ToRow, ToCol);
    if (FComplex)
        ForEachRowSpan(CValues(), FCols, Row, Col, ToRow, ToCol, [](TCplx* p, int n) { kernels::Zero(p, n); });
    else
        ForEachRowSpan(Values(), FCols, Row, Col, ToRow, ToCol, [](TSample* p, int n) { kernels::Zero(p, n); });
    return *this;
}

TRix& TRix::SetVal(TSample Value, int Row, int Col, int ToRow, int ToCol) {
    CheckRectangle(*this, Row, Col, ToRow, ToCol);
    if (FComplex)
        ForEachRowSpan(CValues(), FCols, Row, Col, ToRow, ToCol,
                       [&](TCplx* p, int n) { kernels::Set(TCplx(Value, 0), p, n); });
    else
        ForEachRowSpan(Values(), FCols, Row, Col, ToRow, ToCol, [&](TSample* p, int n) { kernels::Set(Value, p, n); });
    return *this;
}

TRix& TRix::SetVal(const TCplx& Value, int Row, int Col, int ToRow, int ToCol) {
    CheckRectangle(*this, Row, Col, ToRow, ToCol);
    if (!FComplex) ExtendToComplex(true);
    if (ToCol == Col - 1 || ToRow < Row) return *this;
    ForEachRowSpan(CValues(), FCols, Row, Col, ToRow, ToCol, [&](TCplx* p, int n) { kernels::Set(Value, p, n); });
    return *this;
}

// ---------------------------------------------------------------------------------
// Exchanges

TRix& TRix::RowExchange(int i, int j) {
    // The upper bounds first; a negative index is refused after them.
    if (i >= FRows) throw EKorvaneRangeError("i >= FRows");
    if (j >= FRows) throw EKorvaneRangeError("j >= FRows");
    if (i < 0) throw EKorvaneRangeError("i < 0");
    if (j < 0) throw EKorvaneRangeError("j < 0");
    if (FLength == 0 || i == j) return *this;
    if (FComplex)
        kernels::RowExchange(CValues(), FLeadingCols, FCols, i, j);
    else
        kernels::RowExchange(Values(), FLeadingCols, FCols, i, j);
    return *this;
}

TRix& TRix::ColExchange(int i, int j) {
    if (i >= FCols) throw EKorvaneRangeError("i >= fCols");
    if (j >= FCols) throw EKorvaneRangeError("j >= fCols");
    if (i < 0) throw EKorvaneRangeError("i < 0");
    if (j < 0) throw EKorvaneRangeError("j < 0");
    if (FLength == 0 || i == j) return *this;
    if (FComplex)
        kernels::ColExchange(CValues(), FLeadingCols, FRows, i, j);
    else
        kernels::ColExchange(Values(), FLeadingCols, FRows, i, j);
    return *this;
}

// ---------------------------------------------------------------------------------
// Permutations

TRix& TRix::RowPermute(const TRix& Src, const TVecInt& PermuteIdx) {
    const TPermuteSource source(Src, *this);
    const TRix& src = *source;
    Size(src.Rows(), src.Cols(), src.Complex());
    if (FLength == 0) return *this;
    if (PermuteIdx.Length() != src.Rows()) throw EKorvaneRangeError("PermuteIdx.Length <> Src.Rows");
    for (int k = 0; k < FRows; ++k) {
        const int r = PermuteIdx.DefaultArray(k);
        if (r >= FRows) throw EKorvaneRangeError("rowIdx >= Src.Rows");
        if (r < 0) throw EKorvaneRangeError("rowIdx < 0");
        if (FComplex)
            kernels::Copy(src.PCValues(k, 0), PCValues(r, 0), FCols);
        else
            kernels::Copy(src.PValues(k, 0), PValues(r, 0), FCols);
    }
    return *this;
}

TRix& TRix::ColPermute(const TRix& Src, const TVecInt& PermuteIdx) {
    const TPermuteSource source(Src, *this);
    const TRix& src = *source;
    Size(src.Rows(), src.Cols(), src.Complex());
    if (FLength == 0) return *this;
    if (PermuteIdx.Length() != src.Cols()) throw EKorvaneRangeError("PermuteIdx.Length <> Src.Cols");
    for (int k = 0; k < FCols; ++k) {
        const int c = PermuteIdx.DefaultArray(k);
        if (c >= FCols) throw EKorvaneRangeError("colIdx >= Src.Cols");
        if (c < 0) throw EKorvaneRangeError("colIdx < 0");
        if (FComplex)
            CopyStrided(src.PCValues(0, k), src.LeadingCols(), PCValues(0, c), FLeadingCols, FRows);
        else
            CopyStrided(src.PValues(0, k), src.LeadingCols(), PValues(0, c), FLeadingCols, FRows);
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// Rotation

TRix& TRix::Rotate90() {
    TRix* rotated = nullptr;
    CreateIt(rotated);
    TFreeItGuard guard(rotated);
    const int rows = FRows;
    const int cols = FCols;
    rotated->Size(cols, rows, FComplex);
    // Column c of the result is row Rows - 1 - c of Self.
    for (int c = 0; c < rows; ++c) {
        if (FComplex)
            CopyStrided(PCValues(rows - 1 - c, 0), 1, rotated->PCValues(0, c), rows, cols);
        else
            CopyStrided(PValues(rows - 1 - c, 0), 1, rotated->PValues(0, c), rows, cols);
    }
    TKorvane::Copy(*rotated);
    return *this;
}

// ---------------------------------------------------------------------------------
// Adopted storage

void TRix::Adopt(void* AArray, int ARows, int ACols, bool IsComplex) {
    if (ARows < 0 || ACols < 0) throw EKorvaneInvalidArgument("TRix.Adopt: (ARows < 0) or (ACols < 0)");
    const int64_t length = int64_t(ARows) * ACols;
    // No storage holds more samples than a length can count, as Size refuses them.
    if ((IsComplex ? 2 * length : length) > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    if (length > 0 && AArray == nullptr) throw EKorvaneInvalidArgument("TRix.Adopt: AArray = nil");
    AdoptStorage(AArray, static_cast<int>(length), IsComplex);
    FRows = ARows;
    FCols = ACols;
    FLeadingCols = ACols;
    FQuadratic = ARows == ACols;
    // No saved shape either: a return to full range gives an empty matrix.
    SRows = 0;
    SCols = 0;
}

void TRix::Disown() {
    DisownStorage();
    FRows = 0;
    FCols = 0;
    FLeadingCols = 0;
    FQuadratic = true;
}

void TRix::Disown(void*& AArray, int& ARows, int& ACols, bool& IsComplex) {
    // Adopted storage is a window whose saved full state is empty (see Adopt).
    const bool adopted = FIsSubRange && FSValuesPointer == nullptr && FSActualSize == 0 && FSLength == 0;
    if (!adopted) RaiseKorvaneError("TRix.Disown: no adopted storage");
    IsComplex = FComplex;
    ARows = FRows;
    ACols = FCols;
    AArray = FValuesPointer;
    Disown();
}

/*
 * Keeps a matrix's shape, element kind and storage capacity in step while it is sized, windowed,
 * assigned or reset. Size checks the new dimensions, sets the shape fields, has SetActualSize
 * provide the storage unless a pooled block can stay, and then announces the change through
 * DoSetSize. SetSubRange saves the full shape before turning the matrix into a one-row window, and
 * SetFullRange restores it; while a window is open the capacity must stay as it is. Assign relies
 * on Size before copying values, and Reset closes a window before it empties the matrix.
 */
#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"

// ---------------------------------------------------------------------------------
// Construction and pools

TRix::TRix() {
    FKorvaneType = mvTRix;
    // The default is read here and again in Reset, so changing it does not reach a matrix already
    // in use.
    FConditionCheck = RixConditionCheckDefault.load(std::memory_order_relaxed);
}

TRix::~TRix() {
    // A window returns to full range, which fires OnSetSize as every return does.
    TRix::SetFullRange();
}

int TRix::PoolElementCount() const {
    return CacheIndex() >= 0 && PoolCache() ? PoolCache()->CacheElements() : 0;
}

// The three block accessors check neither the cache pointer nor its type: they may be called only
// while the matrix has a TRixCache.
TSample* TRix::PoolRealBlock() const { return static_cast<const TRixCache*>(PoolCache())->RealBlock(FMemIndex); }

TCplx* TRix::PoolComplexBlock() const {
    return static_cast<const TRixCache*>(PoolCache())->ComplexBlock(FMemIndex);
}

int32_t* TRix::PoolIntegerBlock() const {
    return static_cast<const TRixCache*>(PoolCache())->IntegerBlock(FMemIndex);
}

// ---------------------------------------------------------------------------------
// Shape

TRix& TRix::Size(int ARows, int ACols, bool AComplex) {
    // An unchanged shape returns before DoSetSize, and FLeadingCols stays as it is.
    if (ARows == FRows && ACols == FCols && AComplex == FComplex) return *this;
    // Negative dimensions are refused before anything changes.
    if (ARows < 0 || ACols < 0) RaiseKorvaneError("SetActualSize: Value < 0");
    const int64_t length = int64_t(ARows) * ACols;
    // Capacity is counted in samples, two for each complex element: 3 x 5 complex needs 30. The
    // 64-bit arithmetic lets 50000 x 50000 reach the limit test below instead of wrapping.
    const int64_t need = AComplex ? 2 * length : length;
    if (need > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    // A pooled matrix still holding its full block keeps it when the new shape fits, which avoids
    // a reallocation.
    const bool keep = CacheIndex() >= 0 && FActualSize == PoolElementCount() && need <= FActualSize;
    // Inside a window only a shape of the same capacity passes. The need is rounded up to even
    // first, so 3 x 5 real values (15) match a capacity of 16.
    if (!keep && FIsSubRange && need + (need & 1) != FActualSize) RaiseKorvaneError("IsSubRange = True!");
    FComplex = AComplex;
    FLength = static_cast<int>(length);
    FRows = ARows;
    FCols = ACols;
    FLeadingCols = ACols;
    if (!keep) {
        try {
            SetActualSize(static_cast<int>(need));
        } catch (...) {
            // The allocation failed: the matrix is empty.
            FLength = FRows = FCols = FLeadingCols = 0;
            FQuadratic = true;
            throw;
        }
    }
    WriteStorageHeader();
    FQuadratic = FRows == FCols;
    DoSetSize();
    return *this;
}

TRix& TRix::Size(const TKorvaneBase& Src, bool AComplex) {
    if (Src.KorvaneType() == mvTRix) {
        const auto& src = static_cast<const TRix&>(Src);
        return Size(src.FRows, src.FCols, AComplex);
    }
    // A source that is not a matrix has no rows and columns to take over, so the current shape
    // stays and only the element kind can change.
    if (Src.Length() != FLength)
        throw EKorvaneInvalidArgument("TKorvane.Size: Initializing matrix with vector having different length!");
    return Size(FRows, FCols, AComplex);
}

const TClassInfo& TRix::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRix>(
        "TRix", &TKorvaneBase::StaticClassInfo(), [](TPropertyBuilder<TRix>& p) {
            p.Boolean("AutoRixType", &TRix::AutoRixType, &TRix::SetAutoRixType);
            p.Enumeration("Balance", &TRix::Balance, &TRix::SetBalance, {"btNone", "btScale", "btPerm", "btFull"});
            p.Integer("Cols", &TRix::Cols, &TRix::SetCols);
            p.Enumeration("ConditionNumber", &TRix::ConditionNumber, &TRix::SetConditionNumber,
                          {"cnNone", "cnNorm1", "cnNormInf"});
            p.Boolean("RefineSolution", &TRix::RefineSolution, &TRix::SetRefineSolution);
            p.Integer("Rows", &TRix::Rows, &TRix::SetRows);
            p.Integer("LeadingCols", &TRix::LeadingCols, &TRix::SetLeadingCols);
            p.Integer("SuperDiag", &TRix::SuperDiag, &TRix::SetSuperDiag);
            p.Integer("SubDiag", &TRix::SubDiag, &TRix::SetSubDiag);
            p.Enumeration("TriangleForm", &TRix::TriangleForm, &TRix::SetTriangleForm, {"tfLower", "tfUpper"});
            p.Boolean("TriangleUnit", &TRix::TriangleUnit, &TRix::SetTriangleUnit);
        });
    return info;
}

void TRix::SetLength(int Value) {
    // A length alone does not fix a shape (12 could be 3 x 4 or 2 x 6), so only the current value
    // is accepted.
    if (Value != FLength) throw EKorvaneInvalidArgument("TRix: Length can not be set. Use Size!");
}

void TRix::SetActualSize(int Value) {
    // Rounded up to even in 64 bits, because adding 1 to the largest int would overflow.
    const int64_t even = int64_t(Value) + (Value & 1);
    if (FIsSubRange && even != FActualSize) RaiseKorvaneError("IsSubRange = True!");
    TDenseKorvane::SetActualSize(Value);
}

// The same samples are regrouped along the rows: 2 x 6 real becomes 2 x 3 complex, and the way
// back doubles the columns again.
void TRix::ComplexChanged() {
    TDenseKorvane::ComplexChanged();
    if (FComplex)
        FCols /= 2;
    else
        FCols *= 2;
    FLeadingCols = FCols;
    FLength = FRows * FCols;
    FQuadratic = FRows == FCols;
    WriteStorageHeader();
    DoSetSize();
}

// Any call clears both error figures, even when the value does not change.
void TRix::SetRefineSolution(bool Value) {
    FRefineSolution = Value;
    FBackError = 0;
    FForwError = 0;
}

// ---------------------------------------------------------------------------------
// Windows

void TRix::SetSubRange(int Index, int Len) {
    if (!FAllowSubrange) RaiseKorvaneError("Subrange is blocked!");
    // -1 means up to the end: with 12 elements, Index 4 gives Len 8.
    if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    // Only the first window saves the shape. Saving again when a window is moved would replace the
    // full shape with 1 x Len.
    const bool first = !FIsSubRange;
    const int rows = FRows;
    const int cols = FCols;
    WindowOnOwnStorage(Index, Len);
    if (first) {
        SRows = rows;
        SCols = cols;
    }
    FRows = 1;
    FCols = Len;
    DoSetSize();
}

void TRix::SetFullRange() {
    // Without this return, a matrix that has no window would take its shape from SRows and SCols,
    // which only SetSubRange fills.
    if (!FIsSubRange) return;
    TDenseKorvane::SetFullRange();
    FRows = SRows;
    FCols = SCols;
    FComplex = FSComplex;
    FLeadingCols = FCols;
    FQuadratic = FRows == FCols;
}

// ---------------------------------------------------------------------------------
// Assignment and housekeeping

void TRix::Assign(const TPersistent& Src) {
    if (&Src == this) RaiseKorvaneError("TRix.Assign: Src = Self");
    TDenseKorvane::Assign(Src);
    const auto* src = dynamic_cast<const TRix*>(&Src);
    // A source of another class ends here, with whatever the base class assigned.
    if (!src) return;
    Size(src->FRows, src->FCols, src->FComplex);
    // The copy has to follow Size, which makes both matrices equal in shape and element kind.
    if (FLength > 0) std::memmove(Values(), src->Values(), StoredValueCount() * sizeof(TSample));
    // Set after Size, which derives this flag from the shape, so that the source's own flag wins.
    FQuadratic = src->FQuadratic;
    FAutoRixType = src->FAutoRixType;
    FBalance = src->FBalance;
    FConditionNumber = src->FConditionNumber;
    FConditionNr = src->FConditionNr;
    FRefineSolution = src->FRefineSolution;
    FTriangleForm = src->FTriangleForm;
    FTriangleUnit = src->FTriangleUnit;
    FSuperDiag = src->FSuperDiag;
    FSubDiag = src->FSubDiag;
}

void TRix::Reset() {
    // A matrix goes back to full range first, so that no later sizing can change the
    // capacity under a saved window state.
    if (FIsSubRange) SetFullRange();
    FTriangleForm = tfUpper;
    FConditionNumber = cnNone;
    FBalance = btFull;
    FConditionCheck = RixConditionCheckDefault.load(std::memory_order_relaxed);
    FAutoRixType = false;
    FRixError.clear();
    FRefineSolution = false;
    FTriangleUnit = false;
    FComplex = false;
    FLength = FRows = FCols = FLeadingCols = 0;
    // All matrix caches hold blocks of one size; a pooled matrix asks its own.
    const int poolElements = PoolCache() ? PoolCache()->CacheElements() : Controller().RixCacheElements();
    // Storage larger than a pool block is cut back to block size; smaller storage is left alone.
    // The shape is already 0 x 0 at this point.
    if (FActualSize > poolElements) SetActualSize(poolElements);
    FQuadratic = true;
    DoSetSize();
    TDenseKorvane::Reset();
}

void TRix::FreeToCache() { Controller().ReleaseItx(this); }

/*
 * Turns a vector into a window, either on its own storage or on that of another vector or matrix,
 * and back to its full range.
 */
#include "numeric/vector/vec.h"

void TVec::SetSubRange(int Index, int Len) {
    if (!FAllowSubrange) RaiseKorvaneError("TVec.SetSubRange: Subrange is blocked!");
    // -1 means up to the end: length 10 with Index 3 gives 7.
    if (!FIsSubRange && Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
    WindowOnOwnStorage(Index, Len);
    DoSetSize();
}

void TVec::SetSubRange(TKorvaneBase& Src, int Index, int Len) {
    auto* src = dynamic_cast<TKorvane*>(&Src);
    if (!src) throw EKorvaneInvalidArgument("TVec.SetSubRange: Src must be a vector or a matrix");
    if (Len == -1) Len = static_cast<int>(int64_t(Src.Length()) - Index);
    if (Src.ConditionCheck() && (Index < 0 || Len < 0 || int64_t(Index) + Len > Src.Length()))
        RaiseSelfRangeError(Index, Len, Src.Length());
    // Saved only on entering the window state, so moving a window keeps the first full state.
    if (!FIsSubRange) SaveFullState();
    FComplex = src->Complex();
    FSData = src->SampleBase();
    FCData = src->ComplexBase();
    if (FComplex) {
        FCDataOffset = src->CDataOffset() + Index;
        // A complex value takes two reals: complex offset 3 is real offset 6.
        FDataOffset = 2 * FCDataOffset;
        FValuesPointer = FCData ? static_cast<void*>(FCData + FCDataOffset) : nullptr;
    } else {
        FDataOffset = src->DataOffset() + Index;
        FCDataOffset = FDataOffset / 2;
        FValuesPointer = FSData ? static_cast<void*>(FSData + FDataOffset) : nullptr;
    }
    UpdateValuePointers();
    FActualSize = Len;
    FLength = Len;
    FIsSubRange = true;
    DoSetSize();
}

void TVec::SetFullRange() {
    if (!FIsSubRange) return;
    TDenseKorvane::SetFullRange();
    // The window may have taken over Src's complexity.
    FComplex = FSComplex;
}

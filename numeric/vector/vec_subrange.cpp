#include "numeric/vector/vec.h"

void TVec::SetSubRange(int Index, int Len) {
    if (!fAllowSubrange) RaiseKorvaneError("TVec.SetSubRange: Subrange is blocked!");
    if (!fIsSubRange && Len == -1) Len = static_cast<int>(int64_t(fLength) - Index);
    WindowOnOwnStorage(Index, Len);
    DoSetSize();
}

void TVec::SetSubRange(TKorvaneBase& Src, int Index, int Len) {
    auto* src = dynamic_cast<TKorvane*>(&Src);
    if (!src) throw EKorvaneInvalidArgument("TVec.SetSubRange: Src must be a vector or a matrix");
    if (Len == -1) Len = static_cast<int>(int64_t(Src.Length()) - Index);
    if (Src.ConditionCheck() && (Index < 0 || Len < 0 || int64_t(Index) + Len > Src.Length()))
        RaiseSelfRangeError(Index, Len, Src.Length());
    if (!fIsSubRange) SaveFullState();
    FComplex = src->Complex();
    SData = src->SampleBase();
    CData = src->ComplexBase();
    if (FComplex) {
        FCDataOffset = src->CDataOffset() + Index;
        FDataOffset = 2 * FCDataOffset;
        ValuesPointer = CData ? static_cast<void*>(CData + FCDataOffset) : nullptr;
    } else {
        FDataOffset = src->DataOffset() + Index;
        FCDataOffset = FDataOffset / 2;
        ValuesPointer = SData ? static_cast<void*>(SData + FDataOffset) : nullptr;
    }
    UpdateValuePointers();
    fActualSize = Len;
    fLength = Len;
    fIsSubRange = true;
    DoSetSize();
}

void TVec::SetFullRange() {
    if (!fIsSubRange) return;
    TDenseKorvane::SetFullRange();
    FComplex = SComplex;
}

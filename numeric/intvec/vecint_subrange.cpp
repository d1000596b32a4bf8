// TVecInt windows (sub-ranges) and adoption of foreign memory.
#include <cstdio>
#include <string>

#include "numeric/intvec/vecint.h"

namespace {

std::string FormatRange(const char* Format, int Index, int Len, int Length) {
    char text[128];
    std::snprintf(text, sizeof text, Format, Index, Len, Length);
    return text;
}

void* Advance(void* P, int64_t Elements, int ElementBytes) {
    return P ? static_cast<void*>(static_cast<char*>(P) + Elements * ElementBytes) : nullptr;
}

}  // namespace

void TVecInt::SaveFullState() {
    SActualSize = fActualSize;
    SLength = fLength;
    SIntPrecision = FIntPrecision;
    SIDataOffset = FIDataOffset;
    SSDataOffset = FSDataOffset;
    SBDataOffset = FBDataOffset;
    SValuesPointer = ValuesPointer;
}

void TVecInt::SetSubRange(int Index, int Len) {
    if (!fAllowSubrange) RaiseKorvaneError("TVecInt.SetSubRange: Subrange is blocked!");
    if (!fIsSubRange) {
        if (Len == -1) Len = static_cast<int>(int64_t(fLength) - Index);
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > fLength)
            throw EKorvaneRangeError(
                FormatRange("Self params out of range: Index: %d, Len: %d, Length: %d", Index, Len, fLength));
        SaveFullState();
    } else if (Index < 0 || Len < 0 || int64_t(Index) + Len > SLength) {
        throw EKorvaneRangeError(
            FormatRange("Self params out of range: Index: %d, Len: %d, SavedLength: %d", Index, Len, SLength));
    }
    // Counted from the whole vector, also when the window replaces one on another
    // vector's storage: the whole vector's block and width come back first.
    FIntPrecision = SIntPrecision;
    const int es = IntPrecisionBytes(FIntPrecision);
    const int savedOffset = FIntPrecision == prInt16 ? SSDataOffset : FIntPrecision == prInt8 ? SBDataOffset : SIDataOffset;
    SetDataViews(Advance(SValuesPointer, -int64_t(savedOffset), es));
    FIDataOffset = SIDataOffset + Index;
    FSDataOffset = SSDataOffset + Index;
    FBDataOffset = SBDataOffset + Index;
    ValuesPointer = Advance(SValuesPointer, Index, es);
    UpdateValuePointers();
    fActualSize = Len;
    fLength = Len;
    fIsSubRange = true;
    DoSetSize();
}

void TVecInt::SetSubRange(TKorvaneBase& Src, int Index, int Len) {
    auto* src = dynamic_cast<TVecInt*>(&Src);
    if (Src.KorvaneType() != mvTVecInt || !src)
        RaiseKorvaneError("TVecInt.SetSubRange: Only Src of TVecInt type allowed!");
    if (Len == -1) Len = static_cast<int>(int64_t(Src.Length()) - Index);
    if (Src.ConditionCheck() && (Index < 0 || Len < 0 || int64_t(Index) + Len > Src.Length()))
        RaiseSelfRangeError(Index, Len, Src.Length());
    // Src may be Self: read its state before anything changes.
    void* data = src->FData;
    const TIntPrecision precision = src->FIntPrecision;
    const int io = src->FIDataOffset + Index;
    const int so = src->FSDataOffset + Index;
    const int bo = src->FBDataOffset + Index;
    void* values = Advance(src->ValuesPointer, Index, IntPrecisionBytes(precision));
    if (!fIsSubRange) SaveFullState();
    SetDataViews(data);
    FIntPrecision = precision;
    FIDataOffset = io;
    FSDataOffset = so;
    FBDataOffset = bo;
    ValuesPointer = values;
    UpdateValuePointers();
    fActualSize = Len;
    fLength = Len;
    fIsSubRange = true;
    DoSetSize();
}

void TVecInt::SetFullRange() {
    TKorvaneBase::SetFullRange();
    if (fIsSubRange) {
        fActualSize = SActualSize;
        fLength = SLength;
        FIntPrecision = SIntPrecision;
        FIDataOffset = SIDataOffset;
        FSDataOffset = SSDataOffset;
        FBDataOffset = SBDataOffset;
        ValuesPointer = SValuesPointer;
        SetDataViews(ValuesPointer);
        UpdateValuePointers();
        fIsSubRange = false;
        DoSetSize();
    }
    fAllowSubrange = true;
}

void TVecInt::Adopt(void* AArray, int ALength, TIntPrecision Precision) {
    if (ALength < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    if (Precision != prInt32 && Precision != prInt16 && Precision != prInt8)
        throw EKorvaneInvalidArgument("TVecInt: IntPrecision " + std::to_string(static_cast<int>(Precision)) +
                                      " is not a storage width");
    SetFullRange();
    SetActualSize(0);
    fLength = ALength;
    FIntPrecision = Precision;
    FBitCount = int64_t(ALength) * BitsPerElement();
    ValuesPointer = AArray;
    SetDataViews(AArray);
    UpdateValuePointers();
    FIDataOffset = FSDataOffset = FBDataOffset = 0;
    // The whole state behind the adopted memory is empty: a return to full range, a
    // reset or the destructor leaves Self empty and never touches the memory or the
    // storage released above.
    SActualSize = 0;
    SLength = 0;
    SIntPrecision = prInt32;
    SIDataOffset = SSDataOffset = SBDataOffset = 0;
    SValuesPointer = nullptr;
    fIsSubRange = true;
}

void TVecInt::Disown(void*& AArray, int& ALength) {
    ALength = fLength;
    AArray = ValuesPointer;
    Disown();
}

void TVecInt::Disown() {
    fLength = 0;
    fActualSize = 0;
    ValuesPointer = nullptr;
    SetDataViews(nullptr);
    FIDataOffset = FSDataOffset = FBDataOffset = 0;
    UpdateValuePointers();
    fIsSubRange = false;
}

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
    FSActualSize = FActualSize;
    FSLength = FLength;
    SIntPrecision = FIntPrecision;
    SIDataOffset = FIDataOffset;
    SSDataOffset = FSDataOffset;
    SBDataOffset = FBDataOffset;
    FSValuesPointer = FValuesPointer;
}

void TVecInt::SetSubRange(int Index, int Len) {
    if (!FAllowSubrange) RaiseKorvaneError("TVecInt.SetSubRange: Subrange is blocked!");
    if (!FIsSubRange) {
        if (Len == -1) Len = static_cast<int>(int64_t(FLength) - Index);
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength)
            throw EKorvaneRangeError(
                FormatRange("Self params out of range: Index: %d, Len: %d, Length: %d", Index, Len, FLength));
        SaveFullState();
    } else if (Index < 0 || Len < 0 || int64_t(Index) + Len > FSLength) {
        throw EKorvaneRangeError(
            FormatRange("Self params out of range: Index: %d, Len: %d, SavedLength: %d", Index, Len, FSLength));
    }
    // Counted from the whole vector, also when the window replaces one on another
    // vector's storage: the whole vector's block comes back first. The window keeps the
    // width it has, unless that is wider than the whole vector's: Index and Len count
    // elements of the whole vector, and wider ones would reach past its block.
    const int savedOffset = SIntPrecision == prInt16 ? SSDataOffset : SIntPrecision == prInt8 ? SBDataOffset : SIDataOffset;
    SetDataViews(Advance(FSValuesPointer, -int64_t(savedOffset), IntPrecisionBytes(SIntPrecision)));
    if (IntPrecisionBytes(FIntPrecision) > IntPrecisionBytes(SIntPrecision)) FIntPrecision = SIntPrecision;
    const int es = IntPrecisionBytes(FIntPrecision);
    FIDataOffset = SIDataOffset + Index;
    FSDataOffset = SSDataOffset + Index;
    FBDataOffset = SBDataOffset + Index;
    FValuesPointer = Advance(FSValuesPointer, Index, es);
    UpdateValuePointers();
    FActualSize = Len;
    FLength = Len;
    FIsSubRange = true;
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
    void* values = Advance(src->FValuesPointer, Index, IntPrecisionBytes(precision));
    if (!FIsSubRange) SaveFullState();
    SetDataViews(data);
    FIntPrecision = precision;
    FIDataOffset = io;
    FSDataOffset = so;
    FBDataOffset = bo;
    FValuesPointer = values;
    UpdateValuePointers();
    FActualSize = Len;
    FLength = Len;
    FIsSubRange = true;
    DoSetSize();
}

void TVecInt::SetFullRange() {
    TKorvaneBase::SetFullRange();
    if (FIsSubRange) {
        FActualSize = FSActualSize;
        FLength = FSLength;
        FIntPrecision = SIntPrecision;
        FIDataOffset = SIDataOffset;
        FSDataOffset = SSDataOffset;
        FBDataOffset = SBDataOffset;
        FValuesPointer = FSValuesPointer;
        SetDataViews(FValuesPointer);
        UpdateValuePointers();
        FIsSubRange = false;
        DoSetSize();
    }
    FAllowSubrange = true;
}

void TVecInt::Adopt(void* AArray, int ALength, TIntPrecision Precision) {
    if (ALength < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    if (Precision != prInt32 && Precision != prInt16 && Precision != prInt8)
        throw EKorvaneInvalidArgument("TVecInt: IntPrecision " + std::to_string(static_cast<int>(Precision)) +
                                      " is not a storage width");
    SetFullRange();
    SetActualSize(0);
    FLength = ALength;
    FIntPrecision = Precision;
    // BitCount keeps its value: the bit reads test it against Length themselves.
    FValuesPointer = AArray;
    SetDataViews(AArray);
    UpdateValuePointers();
    FIDataOffset = FSDataOffset = FBDataOffset = 0;
    // The whole state behind the adopted memory is empty: a return to full range, a
    // reset or the destructor leaves Self empty and never touches the memory or the
    // storage released above.
    FSActualSize = 0;
    FSLength = 0;
    SIntPrecision = prInt32;
    SIDataOffset = SSDataOffset = SBDataOffset = 0;
    FSValuesPointer = nullptr;
    FIsSubRange = true;
}

void TVecInt::Disown(void*& AArray, int& ALength) {
    ALength = FLength;
    AArray = FValuesPointer;
    Disown();
}

// Forgets the storage; the offsets stay as they are (nothing addresses them until the
// next sizing or window sets them again). The capacity goes to 0 with the storage, so
// that the next Size allocates instead of finding its capacity already there.
void TVecInt::Disown() {
    FLength = 0;
    FActualSize = 0;
    FValuesPointer = nullptr;
    SetDataViews(nullptr);
    UpdateValuePointers();
    FIsSubRange = false;
}

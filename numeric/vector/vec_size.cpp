/*
 * Sets how many elements a vector holds, whether they are real or complex, and how much storage
 * stands behind them. FLength counts elements while FActualSize counts reals, so a complex element
 * takes two. SetLength, SizeFromArray and SizeVectors all end in Size, which changes storage
 * through SetActualSize, then writes the storage header and calls DoSetSize. A sub-range vector,
 * which views another vector's storage, cannot change shape through Size.
 */
#include <cstdint>

#include "numeric/vector/vec.h"

namespace {

constexpr const char* SubRangeResizeMessage =
    "TVec.IsSubRange = True! Destination would need to be resized, but is already subranged from "
    "another TVec object. Both Complex and Length of source and destination would need to match.";

int CheckedLength(size_t n) {
    if (n > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    return static_cast<int>(n);
}

}  // namespace

TVec& TVec::Size(int ALength, bool AComplex) {
    if (ALength < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    // This test comes before the sub-range one, so a sub-range vector whose shape already fits can
    // still serve as a destination.
    if (ALength == FLength && AComplex == FComplex) return *this;
    if (FIsSubRange)
        RaiseKorvaneError(SubRangeResizeMessage);
    const int64_t need = AComplex ? 2 * int64_t(ALength) : int64_t(ALength);
    if (need > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    // Set before SetActualSize, which reads FComplex to work out how many elements fit.
    FComplex = AComplex;
    // A pooled vector keeps its pool block while the need fits in it.
    const bool keep = CacheIndex() >= 0 && FActualSize == PoolElementCount() && need <= FActualSize;
    if (!keep) SetActualSize(static_cast<int>(need));
    FLength = ALength;
    WriteStorageHeader();
    DoSetSize();
    return *this;
}

TVec& TVec::Size(const TKorvaneBase& Src, bool AComplex) { return Size(Src.Length(), AComplex); }

void TVec::SetLength(int Value) { Size(Value, FComplex); }

void TVec::CheckStreamShape(int ALength, bool AComplex) const {
    if (!FIsSubRange) return;
    // The current length counted in the requested kind: 10 reals pass as 5 complex, 5 complex as
    // 10 reals.
    const int converted = AComplex == FComplex ? FLength : AComplex ? FLength / 2 : FLength * 2;
    if (ALength != converted) RaiseKorvaneError(SubRangeResizeMessage);
}

void TVec::SetActualSize(int Value) {
    if (FIsSubRange) RaiseKorvaneError("IsSubRange = True!");
    TDenseKorvane::SetActualSize(Value);
    const int fit = FComplex ? FActualSize / 2 : FActualSize;
    if (FLength > fit) {
        FLength = fit;
        WriteStorageHeader();
    }
}

void TVec::ComplexChanged() {
    TDenseKorvane::ComplexChanged();
    // FComplex is taken as the new kind here, and the count is converted to match: 8 reals become
    // 4 complex. An odd count rounds down, so 7 reals become 3 complex, and turning back then
    // gives 6.
    if (FComplex) {
        FLength /= 2;
        --PowerOfTwo;
    } else {
        FLength *= 2;
        ++PowerOfTwo;
    }
    WriteStorageHeader();
    DoSetSize();
}

TVec& TVec::SizeFromArray(const TCplxArray& Src) { return Size(CheckedLength(Src.size()), true); }
TVec& TVec::SizeFromArray(const TDoubleArray& Src) { return Size(CheckedLength(Src.size()), false); }
TVec& TVec::SizeFromArray(const TSingleArray& Src) { return Size(CheckedLength(Src.size()), false); }
TVec& TVec::SizeFromArray(const TIntegerArray& Src) { return Size(CheckedLength(Src.size()), false); }
TVec& TVec::SizeFromArray(const TSmallintArray& Src) { return Size(CheckedLength(Src.size()), false); }
TVec& TVec::SizeFromArray(const TByteArray& Src) { return Size(CheckedLength(Src.size()), false); }

TVec& TVec::Resize(int Len, bool ZeroIt) {
    ResizeCore(Len, ZeroIt);
    DoSetSize();
    return *this;
}

void TVec::Adopt(void* AArray, int ALength, bool IsComplex) {
    if (ALength < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    AdoptStorage(AArray, ALength, IsComplex);
}

void TVec::Disown(void*& AArray, int& ALength, bool& IsComplex) {
    AArray = FValuesPointer;
    ALength = FLength;
    IsComplex = FComplex;
    Disown();
}

void SizeVectors(int ALength, bool AComplex, std::initializer_list<TVec*> Vectors) {
    // The vectors are sized in order, so an error leaves the earlier ones already changed.
    for (TVec* v : Vectors) v->Size(ALength, AComplex);
}

#include "numeric/core/korvane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"

std::atomic<bool> VecConditionCheckDefault{true};
std::atomic<bool> RixConditionCheckDefault{true};

// ---------------------------------------------------------------------------------
// Construction

TKorvane::TKorvane()
    : fZeroTolerance(std::numeric_limits<TSample>::epsilon()),
      fPrecision(TPrecisionTraits::SamplePrecision) {}

TKorvane::~TKorvane() {
    TKorvane::ReleaseBlock();
    fActualSize = 0;
    ValuesPointer = nullptr;
    ipoint = nullptr;
}

void TKorvane::SetComplex(bool Value) {
    if (Value == FComplex) return;
    FComplex = Value;
    ComplexChanged();
}

// ---------------------------------------------------------------------------------
// Storage protocol

void TKorvane::AllocateBlock() {
    const size_t bytes = (static_cast<size_t>(fActualSize) + 2) * sizeof(TSample) + 12 + MemoryAlignment;
    aPoint = std::malloc(bytes);
    if (!aPoint) {
        AllocSize = 0;
        fActualSize = 0;
        fLength = 0;
        throw EOutOfMemory("Korvane: Out of memory!");
    }
    AllocSize = bytes;
    // The first multiple of 128 strictly above the block's start.
    const uintptr_t start = reinterpret_cast<uintptr_t>(aPoint);
    ValuesPointer = reinterpret_cast<void*>((start + MemoryAlignment) / MemoryAlignment * MemoryAlignment);
    SData = static_cast<TSample*>(ValuesPointer);
    CData = static_cast<TCplx*>(ValuesPointer);
    FDataOffset = 0;
    FCDataOffset = 0;
}

void TKorvane::AssignPoolBlock() {
    if (FComplex) {
        CData = PoolComplexBlock();
        FCDataOffset = PoolComplexOffset();
        SData = PoolRealBlock();
        FDataOffset = 2 * FCDataOffset;
    } else {
        SData = PoolRealBlock();
        FDataOffset = PoolRealOffset();
        CData = PoolComplexBlock();
        FCDataOffset = FDataOffset / 2;
    }
    ValuesPointer = PoolRealBlock();
    AllocSize = 0;
    fActualSize = PoolElementCount();
}

void TKorvane::UpdateValuePointers() {
    ipoint = ValuesPointer ? static_cast<int32_t*>(ValuesPointer) - 2 : nullptr;
}

void TKorvane::ReleaseBlock() {
    TKorvaneSample::ReleaseBlock();
    SData = nullptr;
    CData = nullptr;
}

void TKorvane::WriteStorageHeader() {
    if (fActualSize > 0 && ipoint && !fIsSubRange) {
        ipoint[0] = 1;
        ipoint[1] = fLength;
    }
}

// ---------------------------------------------------------------------------------
// Adopted storage

void TKorvane::AdoptStorage(void* Memory, int Length, bool IsComplex) {
    SetFullRange();
    SetActualSize(0);
    FComplex = IsComplex;
    fLength = Length;
    ValuesPointer = Memory;
    SData = static_cast<TSample*>(Memory);
    CData = static_cast<TCplx*>(Memory);
    FDataOffset = 0;
    FCDataOffset = 0;
    UpdateValuePointers();
    SActualSize = 0;
    SLength = 0;
    SComplex = false;
    SOffset = 0;
    COffset = 0;
    SValuesPointer = nullptr;
    fIsSubRange = true;
}

void TKorvane::DisownStorage() {
    ValuesPointer = nullptr;
    SData = nullptr;
    CData = nullptr;
    fActualSize = 0;
    FDataOffset = 0;
    FCDataOffset = 0;
    FComplex = false;
    fLength = 0;
    UpdateValuePointers();
    fIsSubRange = false;
}

// ---------------------------------------------------------------------------------
// Windows

void TKorvane::SaveFullState() {
    SActualSize = fActualSize;
    SLength = fLength;
    SComplex = FComplex;
    SOffset = FDataOffset;
    COffset = FCDataOffset;
    SValuesPointer = ValuesPointer;
}

void TKorvane::WindowOnOwnStorage(int Index, int Len) {
    if (!fIsSubRange) {
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > fLength)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", Len: " + std::to_string(Len) + ", Length: " + std::to_string(fLength));
        SaveFullState();
    } else if (SComplex == FComplex || (SComplex && !FComplex)) {
        const int64_t limit = SComplex == FComplex ? int64_t(SLength) : 2 * int64_t(SLength);
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > limit)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", Len: " + std::to_string(Len) + ", SavedLength: " + std::to_string(SLength));
    } else {
        if (Index < 0 || Len < 0 || 2 * (int64_t(Index) + Len) > SLength)
            throw EKorvaneRangeError("Self params out of range: 2*Index: " + std::to_string(2 * int64_t(Index)) +
                                     ", 2*Len: " + std::to_string(2 * int64_t(Len)) +
                                     ", SavedLength: " + std::to_string(SLength));
    }
    // The window counts from the saved full storage, also when Self was a window on
    // another object until now.
    SData = static_cast<TSample*>(SValuesPointer);
    CData = static_cast<TCplx*>(SValuesPointer);
    if (FComplex) {
        FCDataOffset = COffset + Index;
        FDataOffset = 2 * FCDataOffset;
        ValuesPointer = CData ? static_cast<void*>(CData + FCDataOffset) : nullptr;
    } else {
        FDataOffset = SOffset + Index;
        FCDataOffset = FDataOffset / 2;
        ValuesPointer = SData ? static_cast<void*>(SData + FDataOffset) : nullptr;
    }
    UpdateValuePointers();
    fActualSize = Len;
    fLength = Len;
    fIsSubRange = true;
}

void TKorvane::SetFullRange() {
    TKorvaneSample::SetFullRange();
    fActualSize = SActualSize;
    fLength = SLength;
    FDataOffset = SOffset;
    FCDataOffset = COffset;
    ValuesPointer = SValuesPointer;
    SData = static_cast<TSample*>(SValuesPointer);
    CData = static_cast<TCplx*>(SValuesPointer);
    UpdateValuePointers();
    fIsSubRange = false;
    DoSetSize();
    fAllowSubrange = true;
}

// ---------------------------------------------------------------------------------
// Resize keeping the values

void TKorvane::ResizeCore(int Len, bool ZeroIt) {
    if (Len == fLength) return;
    const int perElement = FComplex ? 2 : 1;
    const int capacity = PoolElementCount() / perElement;
    const int oldLength = fLength;
    if (capacity >= Len && capacity >= oldLength) {
        SetLength(Len);
        if (ZeroIt && oldLength < Len)
            std::fill(Values() + size_t(oldLength) * perElement, Values() + size_t(Len) * perElement, TSample(0));
        return;
    }
    const int kept = std::min(oldLength, Len);
    TVec* saved = nullptr;
    CreateIt(saved);
    TFreeItGuard guard(saved);
    saved->Size(kept, FComplex);
    if (kept > 0) std::memcpy(saved->Values(), Values(), size_t(kept) * perElement * sizeof(TSample));
    SetLength(Len);
    if (ZeroIt && oldLength < Len)
        std::fill(Values() + size_t(oldLength) * perElement, Values() + size_t(Len) * perElement, TSample(0));
    if (kept > 0) std::memcpy(Values(), saved->Values(), size_t(kept) * perElement * sizeof(TSample));
}

// ---------------------------------------------------------------------------------
// Assignment and reset

void TKorvane::Assign(const TPersistent& Src) {
    const auto* src = dynamic_cast<const TKorvane*>(&Src);
    if (!src) RaiseKorvaneError("TKorvane.Assign: Src Type is not the same as Dst Type!");
    TKorvaneSample::Assign(Src);
    fPrecision = src->fPrecision;
    fRounding = src->fRounding;
    FDirty = src->FDirty;
    fZeroTolerance = src->fZeroTolerance;
    Beta = src->Beta;
    Alfa = src->Alfa;
}

void TDenseKorvane::Assign(const TPersistent& Src) {
    TKorvane::Assign(Src);
    if (const auto* src = dynamic_cast<const TDenseKorvane*>(&Src)) {
        fFFTStorageFormat = src->fFFTStorageFormat;
        fFFTScrambledOrder = src->fFFTScrambledOrder;
        fFFTOddLength = src->fFFTOddLength;
    }
}


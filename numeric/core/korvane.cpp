/*
 * Manages where a container's values live and how much of them it shows. A block comes from the
 * heap, the object's pool or foreign memory, and a window narrows the view to a stretch of the
 * saved full storage. FValuesPointer is the first visible value, while FSData and FCData point at
 * the block's base with offsets counted in samples and in complex elements. Whenever
 * FValuesPointer changes, UpdateValuePointers must follow so that the header pointer moves along.
 * Resizing with kept values and assignment of settings build on this.
 */
#include "numeric/core/korvane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "numeric/core/block_memory.h"
#include "numeric/core/controller.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"

std::atomic<bool> VecConditionCheckDefault{true};
std::atomic<bool> RixConditionCheckDefault{true};

// ---------------------------------------------------------------------------------
// Construction

TKorvane::TKorvane()
    : FZeroTolerance(TPrecisionTraits::ZeroTolerance),
      FPrecision(TPrecisionTraits::SamplePrecision) {}

TKorvane::~TKorvane() {
    TKorvane::ReleaseBlock();
    FActualSize = 0;
    FValuesPointer = nullptr;
    FIPoint = nullptr;
}

// The flag is stored before the hook runs, so ComplexChanged sees the new kind; setting the same
// value does not call it.
void TKorvane::SetComplex(bool Value) {
    if (Value == FComplex) return;
    FComplex = Value;
    ComplexChanged();
}

// ---------------------------------------------------------------------------------
// Storage protocol

void TKorvane::AllocateBlock() {
    // Widened before the addition so that large counts cannot overflow int. With 8-byte samples,
    // 100 values and an alignment of 128 this gives 102 * 8 + 12 + 128 = 956 bytes; the values
    // start at most 128 bytes in and end by byte 928.
    const size_t bytes = (static_cast<size_t>(FActualSize) + 2) * sizeof(TSample) + 12 + MemoryAlignment;
    FAPoint = AllocateStorageBlock(bytes);
    if (!FAPoint) {
        // The counts are cleared before the throw, so a failed allocation does not leave a length
        // without storage.
        FAllocSize = 0;
        FActualSize = 0;
        FLength = 0;
        throw EOutOfMemory("Korvane: Out of memory!");
    }
    FAllocSize = bytes;
    // The first multiple of 128 strictly above the block's start.
    const uintptr_t start = reinterpret_cast<uintptr_t>(FAPoint);
    // A start of 1000 gives 1128 / 128 = 8, so 1024; an aligned start of 1024 moves on to 1152.
    // That gap in front is where the header words go.
    FValuesPointer = reinterpret_cast<void*>((start + MemoryAlignment) / MemoryAlignment * MemoryAlignment);
    FSData = static_cast<TSample*>(FValuesPointer);
    FCData = static_cast<TCplx*>(FValuesPointer);
    FDataOffset = 0;
    FCDataOffset = 0;
}

void TKorvane::AssignPoolBlock() {
    if (FComplex) {
        FCData = PoolComplexBlock();
        FCDataOffset = PoolComplexOffset();
        FSData = PoolRealBlock();
        // One complex element is two samples: complex offset 3 is sample offset 6.
        FDataOffset = 2 * FCDataOffset;
    } else {
        FSData = PoolRealBlock();
        FDataOffset = PoolRealOffset();
        FCData = PoolComplexBlock();
        FCDataOffset = FDataOffset / 2;
    }
    FValuesPointer = PoolRealBlock();
    // Zero because the pool owns this block; AllocatedBytes then reports no block of the object's
    // own.
    FAllocSize = 0;
    FActualSize = PoolElementCount();
}

void TKorvane::UpdateValuePointers() {
    // Two 32-bit words back from the first value; without storage it stays null, which
    // WriteStorageHeader tests.
    FIPoint = FValuesPointer ? static_cast<int32_t*>(FValuesPointer) - 2 : nullptr;
}

void TKorvane::ReleaseBlock() {
    TKorvaneSample::ReleaseBlock();
    FSData = nullptr;
    FCData = nullptr;
}

void TKorvane::WriteStorageHeader() {
    // In a window the words in front belong to neighbouring values. Adopted memory is covered too,
    // since AdoptStorage sets FIsSubRange.
    if (FActualSize > 0 && FIPoint && !FIsSubRange) {
        FIPoint[0] = 1;
        FIPoint[1] = FLength;
    }
}

// ---------------------------------------------------------------------------------
// Adopted storage

void TKorvane::AdoptStorage(void* Memory, int Length, bool IsComplex) {
    // Any window is left first, so that the size change applies to the object's full storage and
    // not to the window.
    SetFullRange();
    SetActualSize(0);
    FComplex = IsComplex;
    FLength = Length;
    FValuesPointer = Memory;
    FSData = static_cast<TSample*>(Memory);
    FCData = static_cast<TCplx*>(Memory);
    FDataOffset = 0;
    FCDataOffset = 0;
    UpdateValuePointers();
    // With a saved length of 0, WindowOnOwnStorage refuses every non-empty range while the object
    // views adopted memory.
    FSActualSize = 0;
    FSLength = 0;
    FSComplex = false;
    FSOffset = 0;
    FCOffset = 0;
    FSValuesPointer = nullptr;
    FIsSubRange = true;
}

void TKorvane::DisownStorage() {
    FValuesPointer = nullptr;
    FSData = nullptr;
    FCData = nullptr;
    FActualSize = 0;
    FDataOffset = 0;
    FCDataOffset = 0;
    FComplex = false;
    FLength = 0;
    UpdateValuePointers();
    FIsSubRange = false;
}

// ---------------------------------------------------------------------------------
// Windows

void TKorvane::SaveFullState() {
    FSActualSize = FActualSize;
    FSLength = FLength;
    FSComplex = FComplex;
    FSOffset = FDataOffset;
    FCOffset = FCDataOffset;
    FSValuesPointer = FValuesPointer;
}

void TKorvane::WindowOnOwnStorage(int Index, int Len) {
    if (!FIsSubRange) {
        // The sum is taken in 64 bits, as Index 2147483647 with Len 1 would overflow int and could
        // pass the test.
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > FLength)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", Len: " + std::to_string(Len) + ", Length: " + std::to_string(FLength));
        // Saved only when leaving full range. A window set on a window keeps the first save, so
        // SetFullRange returns to the whole storage and not to the previous window.
        SaveFullState();
    } else if (FSComplex == FComplex || (FSComplex && !FComplex)) {
        // The limit counts elements of the present kind: 10 saved complex elements seen as real
        // give 20.
        const int64_t limit = FSComplex == FComplex ? int64_t(FSLength) : 2 * int64_t(FSLength);
        if (Index < 0 || Len < 0 || int64_t(Index) + Len > limit)
            throw EKorvaneRangeError("Self params out of range: Index: " + std::to_string(Index) +
                                     ", Len: " + std::to_string(Len) + ", SavedLength: " + std::to_string(FSLength));
    } else {
        // Complex elements over real storage count double: with 10 saved samples, Index 2 and Len
        // 3 need 2 * 5 = 10 and fit, Len 4 needs 12 and is refused.
        if (Index < 0 || Len < 0 || 2 * (int64_t(Index) + Len) > FSLength)
            throw EKorvaneRangeError("Self params out of range: 2*Index: " + std::to_string(2 * int64_t(Index)) +
                                     ", 2*Len: " + std::to_string(2 * int64_t(Len)) +
                                     ", SavedLength: " + std::to_string(FSLength));
    }
    // The window counts from the saved full storage, also when Self was a window on
    // another object until now.
    FSData = static_cast<TSample*>(FSValuesPointer);
    FCData = static_cast<TCplx*>(FSValuesPointer);
    if (FComplex) {
        FCDataOffset = FCOffset + Index;
        FDataOffset = 2 * FCDataOffset;
        FValuesPointer = FCData ? static_cast<void*>(FCData + FCDataOffset) : nullptr;
    } else {
        FDataOffset = FSOffset + Index;
        FCDataOffset = FDataOffset / 2;
        FValuesPointer = FSData ? static_cast<void*>(FSData + FDataOffset) : nullptr;
    }
    UpdateValuePointers();
    FActualSize = Len;
    FLength = Len;
    FIsSubRange = true;
}

void TKorvane::SetFullRange() {
    TKorvaneSample::SetFullRange();
    // The saved fields describe the storage only while Self is a window; run at another time, this
    // would put stale sizes and pointers over the live ones.
    FActualSize = FSActualSize;
    FLength = FSLength;
    FDataOffset = FSOffset;
    FCDataOffset = FCOffset;
    FValuesPointer = FSValuesPointer;
    FSData = static_cast<TSample*>(FSValuesPointer);
    FCData = static_cast<TCplx*>(FSValuesPointer);
    UpdateValuePointers();
    FIsSubRange = false;
    // Runs after the pointers, sizes and window flag are restored, so it works on the full object.
    DoSetSize();
    FAllowSubrange = true;
}

// ---------------------------------------------------------------------------------
// Resize keeping the values

void TKorvane::ResizeCore(int Len, bool ZeroIt) {
    if (Len == FLength) return;
    const int perElement = FComplex ? 2 : 1;
    // Pool capacity in elements of the present kind: 4196 samples hold 2098 complex elements. An
    // object without pool elements gets 0 and always takes the copying path.
    const int capacity = PoolElementCount() / perElement;
    const int oldLength = FLength;
    // Both lengths must fit. Going from 5000 to 100 real values with a pool of 4196 still copies,
    // because the old values did not fit in the pool block.
    if (capacity >= Len && capacity >= oldLength) {
        SetLength(Len);
        if (ZeroIt && oldLength < Len)
            std::fill(Values() + size_t(oldLength) * perElement, Values() + size_t(Len) * perElement, TSample(0));
        return;
    }
    const int kept = std::min(oldLength, Len);
    TVec* saved = nullptr;
    CreateIt(saved);
    // Gives the temporary back even when the resize below raises.
    TFreeItGuard guard(saved);
    saved->Size(kept, FComplex);
    if (kept > 0) std::memcpy(saved->Values(), Values(), size_t(kept) * perElement * sizeof(TSample));
    SetLength(Len);
    if (ZeroIt && oldLength < Len)
        std::fill(Values() + size_t(oldLength) * perElement, Values() + size_t(Len) * perElement, TSample(0));
    // Copied back only after SetLength, which may have replaced the block; Values() is read anew
    // here.
    if (kept > 0) std::memcpy(Values(), saved->Values(), size_t(kept) * perElement * sizeof(TSample));
}

// ---------------------------------------------------------------------------------
// Assignment and reset

void TKorvane::Assign(const TPersistent& Src) {
    // The container fields come first: another kind of container passes them on before
    // it is refused here.
    TKorvaneSample::Assign(Src);
    const auto* src = dynamic_cast<const TKorvane*>(&Src);
    if (!src) RaiseKorvaneError("TKorvane.Assign: Src Type is not the same as Dst Type!");
    FPrecision = src->FPrecision;
    FRounding = src->FRounding;
    FDirty = src->FDirty;
    FZeroTolerance = src->FZeroTolerance;
    Beta = src->Beta;
    Alfa = src->Alfa;
}

void TDenseKorvane::Assign(const TPersistent& Src) {
    TKorvane::Assign(Src);
    // A plain TKorvane source is accepted and leaves the FFT layout flags as they were.
    if (const auto* src = dynamic_cast<const TDenseKorvane*>(&Src)) {
        FFFTStorageFormat = src->FFFTStorageFormat;
        FFFTScrambledOrder = src->FFFTScrambledOrder;
        FFFTOddLength = src->FFFTOddLength;
    }
}


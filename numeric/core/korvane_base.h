// The abstract base of every numeric container (floating vectors and matrices, integer
// vectors): length and capacity, the storage protocol (own aligned block or a block
// preallocated by a pool), windows (sub-ranges), block iteration, the argument and
// range checks every operation shares, copying into plain arrays, file and component
// streaming entry points and the reference count of the value wrappers.
//
// Ownership rules of this layer:
// - An object is created with `new` (or on the stack) and belongs to no pool, or it is
//   created by a pool (numeric/core/pools.h) and handed out by CreateIt. A pooled object
//   keeps one reference for its pool and is destroyed only by its pool.
// - `delete` of an object whose reference count is not 0 is refused: the object stays
//   alive and the fault is reported through the release-error handler below. A pooled
//   object therefore cannot be deleted behind its pool's back.
// - Nothing throws out of a destructor or a release path (a return to a pool, the last
//   reference release, a delete). Faults found there go to the release-error handler.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "numeric/core/errors.h"
#include "numeric/core/types.h"
#include "platform/persistent.h"
#include "platform/published.h"

class TStream;
class TAbstractKorvaneCache;
class TKorvaneController;

// ---------------------------------------------------------------------------------
// Release-path faults. The handler is called on the thread that found the fault; the
// default one writes the message to standard error. SetReleaseErrorHandler returns the
// previous handler; null restores the default.
using TReleaseErrorHandler = void (*)(const std::exception& E);
TReleaseErrorHandler SetReleaseErrorHandler(TReleaseErrorHandler Handler);
void ReportReleaseError(const std::exception& E) noexcept;
void ReportReleaseError(const std::exception_ptr& E) noexcept;

// ---------------------------------------------------------------------------------
class TKorvaneBase : public TPersistent {
    // Published: Length, ConditionCheck, Caption, Tag (none declares a default, so the
    // component streams write Length, ConditionCheck and Tag always, Caption when not empty),
    // followed in a stream by the binary property "DataValues".
    WAVEMIRE_PUBLISHED(TKorvaneBase)

    TKorvaneBase();
    ~TKorvaneBase() override;

    // Refuses (and reports) the delete of an object that is still referenced; see above.
    void operator delete(TKorvaneBase* P, std::destroying_delete_t);
    // Allocation, and the release of the memory when a constructor raises.
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    std::string ClassName() const override { return "TKorvaneBase"; }

    // ===== Properties =====
    int Length() const { return FLength; }
    virtual void SetLength(int Value);
    // The Length a component stream gives: the Length setter, unless the class takes its
    // shape from what the stream holds after it (the matrix).
    virtual void LoadStreamedLength(int Value) { SetLength(Value); }
    // Capacity in stored values (a complex element takes two).
    int ActualSize() const { return FActualSize; }
    // The capacity protocol: rounds Value up to even, releases the storage and obtains
    // new storage (own block or the pool block); the old values are lost.
    virtual void SetActualSize(int Value);
    bool ConditionCheck() const { return FConditionCheck; }
    void SetConditionCheck(bool Value) { FConditionCheck = Value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // Marks an object that belongs to a vector list (numeric/vector/vec_list.h).
    bool Owned() const { return FOwned; }
    void SetOwned(bool Value) { FOwned = Value; }
    const TNotifyEvent& OnSetSize() const { return FOnSetSize; }
    void SetOnSetSize(TNotifyEvent Value) { FOnSetSize = std::move(Value); }
    bool IsSubRange() const { return FIsSubRange; }
    // Slot in the owning pool; -1 for an object that belongs to no pool.
    int CacheIndex() const { return FCacheIndex.load(std::memory_order_relaxed); }
    void SetCacheIndex(int Value) { FCacheIndex.store(Value, std::memory_order_relaxed); }
    TKorvaneType KorvaneType() const { return FKorvaneType; }
    // Index of the pool group the object belongs to (pooled objects only).
    int PoolGroup() const { return FPoolIndex; }
    int RefCount() const;

    // ===== Kind and storage facts (virtual) =====
    virtual int PoolElementCount() const { return 0; }
    virtual int ElementSize() const { return 0; }
    virtual bool IsComplex() const { return false; }

    // ===== Windows (sub-ranges) =====
    virtual void SetSubRange(int Index, int Len) { (void)Index, (void)Len; }
    virtual void SetSubRange(TKorvaneBase& Src, int Index, int Len);
    virtual void SetFullRange() { FBlockSrc = nullptr; }
    void SetSubRange() { SetFullRange(); }
    void Select(int Index, int Len) { SetSubRange(Index, Len); }
    void Select() { SetFullRange(); }
    void SelectAll() { SetFullRange(); }
    void SetSubIndex(int BeginIndex, int EndIndex) { SetSubRange(BeginIndex, EndIndex - BeginIndex + 1); }
    void DisableSubrange() { FAllowSubrange = false; }
    void EnableSubrange() { FAllowSubrange = true; }
    void DisableSelect() { FAllowSubrange = true; }
    void EnableSelect() { FAllowSubrange = false; }

    // ===== Argument checks =====
    void CondDisable() { FCondEnabled = FConditionCheck; FConditionCheck = false; }
    void CondEnable() { FConditionCheck = FCondEnabled; }
    // One-object check: Len = -1 becomes Length - Index; with ConditionCheck on, a
    // range outside Self raises the Self range error.
    void ValidateParams(int Index, int& Len) const;
    // The same, then Len doubled for complex data, then (always) the array range tests.
    void ValidateRealArrayIndexes(int SrcIndex, int SrcLen, int Index, int& Len) const;
    // The same without doubling; Self must be complex.
    void ValidateCplxArrayIndexes(int SrcIndex, int SrcLen, int Index, int& Len) const;

    // ===== Block iteration =====
    // Loop: BlockInit; while (!BlockEnd()) { work on Self; BlockNext(); }
    void BlockInit();
    void BlockInit(int ABlockSize);
    void BlockInit(TKorvaneBase& Src);
    void BlockInit(TKorvaneBase& Src, int ABlockSize);
    void BlockNext();
    bool BlockEnd() const { return FBlockLevel <= 0 ? true : FBlockEnd; }

    // ===== Plain arrays =====
    void SizeToArray(TDoubleArray& Dst) const { Dst.resize(StoredValueCount()); }
    void SizeToArray(TSingleArray& Dst) const { Dst.resize(StoredValueCount()); }
    void SizeToArray(TWordArray& Dst) const { Dst.resize(StoredValueCount()); }
    void SizeToArray(TIntegerArray& Dst) const { Dst.resize(StoredValueCount()); }
    void SizeToArray(TSmallintArray& Dst) const { Dst.resize(StoredValueCount()); }
    void SizeToArray(TByteArray& Dst) const { Dst.resize(StoredValueCount()); }
    TKorvaneBase& CopyToArray(TDoubleArray& Dst);
    TKorvaneBase& CopyToArray(TDoubleArray& Dst, int DstIndex, int Index, int Len);
    virtual TKorvaneBase& CopyToArray(TSingleArray& Dst);
    virtual TKorvaneBase& CopyToArray(TSingleArray& Dst, int DstIndex, int Index, int Len);

    // Per-type copies between Self and plain arrays. Count counts stored values; Index
    // is an element position of the current range (a complex element is two values).
    // No checks: callers validate first.
    virtual void CopyFromIntegerArray(const TIntegerArray& Src, int Count, int Index, int SrcIndex) = 0;
    virtual void CopyFromSmallintArray(const TSmallintArray& Src, int Count, int Index, int SrcIndex) = 0;
    virtual void CopyFromByteArray(const TByteArray& Src, int Count, int Index, int SrcIndex) = 0;
    virtual void CopyToDoubleArray(TDoubleArray& Dst, int Count, int Index, int DstIndex) const = 0;
    virtual void CopyToSingleArray(TSingleArray& Dst, int Count, int Index, int DstIndex) const = 0;

    // ===== Streams and files =====
    virtual void ReadHeaderHook(TStream& Stream) { (void)Stream; }
    virtual void WriteHeaderHook(TStream& Stream) { (void)Stream; }
    virtual int LoadFromStream(TStream& SrcStream) { (void)SrcStream; return 0; }
    virtual void SaveToStream(TStream& DstStream) { (void)DstStream; }
    // Creates (replaces) the file, or with Append opens it and moves to its end.
    void SaveToFile(const std::string& FileName, bool Append = false);
    void LoadFromFile(const std::string& FileName);
    // Declares the binary property "DataValues" (SaveToStream / LoadFromStream).
    void DefineProperties(TFiler& Filer) override;

    // ===== Copies and assignment =====
    // Copies ConditionCheck, Caption and Tag; the descendants copy the rest.
    void Assign(const TPersistent& Src) override;

    // ===== Reference counting (value wrappers) =====
    // _Release runs FreeToCache when the last user lets go: at count 1 for a pooled
    // object (the pool keeps one), at 0 for any other.
    int _AddRef();
    int _Release();

    // ===== Housekeeping =====
    virtual void Reset() { FTag = 0; }
    virtual void Clear() {}
    virtual void FreeToCache() {}

protected:
    // ===== Storage protocol (called by SetActualSize) =====
    virtual void AllocateBlock() {}
    virtual void AssignPoolBlock() {}
    virtual void UpdateValuePointers() {}
    virtual void ReleaseBlock();

    // Length doubled for complex data: the number of stored values of the range.
    size_t StoredValueCount() const;
    // Ends a block iteration that was left running (used when a pool takes an object back).
    void EndBlockIteration() {
        FBlockI = 0;
        FBlockLevel = 0;
        FBlockSrc = nullptr;
        FBlockEnd = true;
    }
    void DoSetSize() {
        if (FOnSetSize) FOnSetSize(this);
    }

    // ---- fields, in the order of the data model ----
    bool FCondEnabled = false;
    TNotifyEvent FOnSetSize;
    std::string FCaption;
    bool FBlockEnd = true;
    int32_t* FIPoint = nullptr;       // the two header words in front of the first value
    void* FAPoint = nullptr;          // own allocated block, null when none
    void* FValuesPointer = nullptr;   // first element of the current range
    size_t FAllocSize = 0;            // bytes of the own block; 0 when the storage is not own
    bool FOwned = false;             // belongs to a vector list
    int FBlockSize = 0;
    int FBlockI = 0;
    int FBlockLevel = 0;
    TKorvaneBase* FBlockSrc = nullptr;
    int FTag = 0;
    bool FComplex = false;
    int FLength = 0;
    bool FIsSubRange = false;
    int FActualSize = 0;
    bool FConditionCheck = false;
    int FSubrangeRefsCount = 0;
    int FUsageRefsCount = 1;
    int FFFTDescriptorIndex = 0;
    std::atomic<int32_t> FCacheIndex{-1};
    bool FAllowSubrange = true;
    int FSActualSize = 0;
    int FSLength = 0;
    int FSOffset = 0;
    void* FSValuesPointer = nullptr;
    TKorvaneType FKorvaneType = mvTVec;
    int FPoolIndex = 0;
    int FMemIndex = -1;
    int32_t FRefCount = 0;
    uint32_t FThreadID = 0;

private:
    friend class TAbstractKorvaneCache;
    friend class TKorvaneController;
    // The pool that created the object (pooled objects only).
    TAbstractKorvaneCache* FPoolCache = nullptr;
    // Set while a pool has handed the object out; guards against returning it twice
    // (the holder's own thread reads and clears it, so no read-modify-write is needed).
    std::atomic<bool> FHandedOut{false};
    // Link of a pool's list of objects returned from another thread.
    TKorvaneBase* FNextReturned = nullptr;

public:
    // The pool that created the object, null for an object outside the pools.
    TAbstractKorvaneCache* PoolCache() const { return FPoolCache; }
};

// ---------------------------------------------------------------------------------
// The sample-typed views of the storage that every floating container uses. FSData and
// FCData point at the storage base (not at the current range); element i of the range
// is FSData[FDataOffset + i] (real) or FCData[FCDataOffset + i] (complex).
class TKorvaneSample : public TKorvaneBase {
public:
    TKorvaneSample() = default;
    std::string ClassName() const override { return "TKorvaneSample"; }

    int SDataIndex(int Index) const { return FDataOffset + Index; }
    int CDataIndex(int Index) const { return FCDataOffset + Index; }
    const TSample* PValues1D(int Index) const { return FSData + SDataIndex(Index); }
    TSample* PValues1D(int Index) { return FSData + SDataIndex(Index); }
    const TCplx* PCValues1D(int Index) const { return FCData + CDataIndex(Index); }
    TCplx* PCValues1D(int Index) { return FCData + CDataIndex(Index); }
    // Storage base and range offsets, for code that addresses the storage itself.
    const TSample* SampleBase() const { return FSData; }
    TSample* SampleBase() { return FSData; }
    const TCplx* ComplexBase() const { return FCData; }
    TCplx* ComplexBase() { return FCData; }
    int DataOffset() const { return FDataOffset; }
    int CDataOffset() const { return FCDataOffset; }

    using TKorvaneBase::ValidateParams;
    // Two-object check, in this order: Len = -1 resolved; with ConditionCheck on:
    // X = Self, X range, Self range.
    void ValidateParams(const TKorvaneBase& X, int xIndex, int Index, int& Len) const;
    // Three-object check: X1 or X2 = Self, X1 range, X2 range, Self range.
    void ValidateParams(const TKorvaneBase& X1, const TKorvaneBase& X2, int xIndex1, int xIndex2, int Index,
                        int& Len) const;

protected:
    int FDataOffset = 0;
    int FCDataOffset = 0;
    TSample* FSData = nullptr;
    TCplx* FCData = nullptr;
};

// Object pools: ready objects whose storage is allocated once and reused.
//
// TAbstractKorvaneCache holds the slots and does the take/return bookkeeping for any
// container class; a derived cache adds how objects are created (NewItem) and how their
// preallocated blocks are laid out (AllocateItemStorage / ReleaseItemStorage).
// TSampleObjectCache<T> lays out sample blocks for the floating containers (TVecCache,
// TRixCache). An integer-vector cache derives from TAbstractKorvaneCache with its own
// block layout and plugs into TKorvanePoolItem (controller.h).
//
// Locking. Each cache has a byte spin lock that spins briefly and then yields the
// processor, so that a waiter cannot starve the holder on a machine with few cores.
// Group 0 (the main thread and every unmarked thread) takes under the lock; a group
// owned by a marked worker thread is used by that thread alone, without the lock.
//
// Returns from a thread that does not own the group. The object is reset on the
// returning thread and put on the cache's list of returned objects; the owner takes
// the list back into its slots on its next take (or when the cache is resized). The
// controller reports the fault; the pool stays consistent.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "numeric/core/korvane_base.h"

class TVec;
class TRix;

// Byte spin lock: 0 free, 1 held.
class TSpinLock {
public:
    void Enter() noexcept;
    bool TryEnter() noexcept;
    void Leave() noexcept { FLock.store(0, std::memory_order_release); }
    bool IsFree() const noexcept { return FLock.load(std::memory_order_relaxed) == 0; }

private:
    std::atomic<uint8_t> FLock{0};
};

// Scoped hold of a spin lock.
class TSpinLockHold {
public:
    explicit TSpinLockHold(TSpinLock& Lock) : FLock(Lock) { FLock.Enter(); }
    ~TSpinLockHold() { FLock.Leave(); }
    TSpinLockHold(const TSpinLockHold&) = delete;
    TSpinLockHold& operator=(const TSpinLockHold&) = delete;

private:
    TSpinLock& FLock;
};

// One pool slot.
struct TPoolItemRecord {
    TKorvaneBase* Item = nullptr;
    bool Used = false;
};
using TCacheItem = std::vector<TPoolItemRecord>;

class TAbstractKorvaneCache : public TPersistent {
public:
    TAbstractKorvaneCache() = default;
    ~TAbstractKorvaneCache() override;
    std::string ClassName() const override { return "TAbstractKorvaneCache"; }

    // Rebuilds the pool with ItemCount objects of Elements values each. Raises
    // "Cache[i] = Used" (first slot in use) and leaves the pool as it was.
    void SetCacheSize(int ItemCount, int Elements);

    // Hands out an object: the lowest free slot, compacting the slots when only holes
    // below the top are free; when every slot is used, a new object outside the pool.
    TKorvaneBase* CreateItx();
    // The same, under the spin lock when the cache belongs to pool group 0.
    TKorvaneBase* LockedCreateItx();
    // Takes an object back: its Reset runs, then its slot is freed. The object goes
    // back ready for its next user: no block iteration running, sub-ranges allowed, no
    // size handler. A Reset that raises (a vector inside a block iteration) is
    // completed, the slot is freed all the same, and the exception is raised
    // afterwards. An object that is not out of this cache raises EInvalidPointer and
    // nothing changes.
    void FreeItx(TKorvaneBase* a);
    // The same with the slot update under the spin lock (Reset runs outside it).
    void LockedFreeItx(TKorvaneBase* a);
    // A return from a thread that does not own the group: see the header comment.
    // Returns the fault of the object's Reset, if any.
    std::exception_ptr ReturnFromOtherThread(TKorvaneBase* a) noexcept;

    void Enter() noexcept { csLock.Enter(); }
    bool TryEnter() noexcept { return csLock.TryEnter(); }
    void Leave() noexcept { csLock.Leave(); }
    bool LockIsFree() const noexcept { return csLock.IsFree(); }

    // One line for every slot whose object's reference count is not 1 and for every
    // slot in use; the application shows them.
    std::vector<std::string> DebugReport() const;

    bool ConditionCheck() const { return fConditionCheck; }
    // Stores the value and sets ConditionCheck of every pooled object.
    void SetConditionCheck(bool Value);
    int MaxCount() const { return FMaxCount; }
    void ResetMaxCount() { FMaxCount = 0; }
    bool CacheWasFull() const { return FCacheWasFull; }
    int CacheUsed() const { return fCacheUsed; }
    int CacheSize() const { return FCacheSize; }
    int CacheElements() const { return fCacheElements; }
    bool CacheFull() const { return fCacheUsed == FCacheSize; }
    // The first slot in use (returns from other threads taken back first); -1 for none.
    int FirstUsedSlot();
    // Lowest slot that may be free, and the first slot above which all are free.
    int LowestFree() const { return LowCount; }
    int TopCount() const { return Count; }
    int PoolIndex() const { return FPoolIndex; }
    void SetPoolIndex(int Value) { FPoolIndex = Value; }
    uint32_t ThreadId() const { return FThreadId.load(std::memory_order_relaxed); }
    void SetThreadId(uint32_t Value) { FThreadId.store(Value, std::memory_order_relaxed); }
    // Objects returned from other threads wait here until the owner takes them back.
    bool HasReturnedObjects() const { return FReturned.load(std::memory_order_relaxed) != nullptr; }
    void TakeBackReturnedObjects() {
        if (FReturned.load(std::memory_order_relaxed)) TakeBackReturnedList();
    }

protected:
    virtual void ReleaseItemStorage() {}
    virtual TKorvaneBase* NewItem() { return nullptr; }
    virtual void AllocateItemStorage(int Objects, int Elements) { (void)Objects, (void)Elements; }
    // Frees every pooled object (derived destructors call it before they release
    // the storage). An object still in use is reported and leaves the pool with its
    // block; the result tells whether that happened (the block must then stay).
    bool FreeAllItems() noexcept;

private:
    // Reset before reuse; completes a Reset that raised. Returns its fault.
    static std::exception_ptr ResetForReuse(TKorvaneBase* a) noexcept;
    // Checks that a is out of this cache (without changing anything).
    bool IsHandedOut(const TKorvaneBase* a) const;
    void ReleaseSlot(TKorvaneBase* a);
    void Compact();
    void TakeBackReturnedList();

    TCacheItem Cache;
    TCacheItem Cache1;
    int FMaxCount = 0;
    bool FCacheWasFull = false;
    int Count = 0;
    int fCacheUsed = 0;
    int LowCount = 0;
    bool fConditionCheck = true;
    int FCacheSize = 0;
    int fCacheElements = 0;
    TSpinLock csLock;
    int FPoolIndex = 0;
    std::atomic<uint32_t> FThreadId{0};
    std::atomic<TKorvaneBase*> FReturned{nullptr};
};

// The pool of a floating container class: one block holds every object's values, each
// object's part starting on a 128-byte boundary with the two header words in front.
template <class T>
class TSampleObjectCache : public TAbstractKorvaneCache {
public:
    TSampleObjectCache() = default;
    ~TSampleObjectCache() override;
    std::string ClassName() const override;

    // Object MemIndex's block as sample values / complex elements / 32-bit integers.
    TSample* RealBlock(int MemIndex) const { return DoubleCachePointers[MemIndex]; }
    TCplx* ComplexBlock(int MemIndex) const { return CplxCachePointers[MemIndex]; }
    int32_t* IntegerBlock(int MemIndex) const { return IntCachePointers[MemIndex]; }
    // Bytes of the one block of all objects (0 when the pool holds no values).
    size_t StorageBytes() const { return FStorageBytes; }

protected:
    void ReleaseItemStorage() override;
    TKorvaneBase* NewItem() override;
    void AllocateItemStorage(int Objects, int Elements) override;

private:
    TIntegerArray DoubleCacheOffset;
    TSample* DoubleCache = nullptr;  // start of the block (see StorageBytes)
    std::vector<TSample*> DoubleCachePointers;
    TIntegerArray CplxCacheOffset;
    std::vector<TCplx*> CplxCachePointers;
    TIntegerArray IntCacheOffset;
    std::vector<int32_t*> IntCachePointers;
    size_t FStorageBytes = 0;
};

using TVecCache = TSampleObjectCache<TVec>;
using TRixCache = TSampleObjectCache<TRix>;

extern template class TSampleObjectCache<TVec>;
extern template class TSampleObjectCache<TRix>;

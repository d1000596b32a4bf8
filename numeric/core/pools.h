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
// A group owned by a marked worker thread is used by that thread alone, without the
// lock. Group 0 (the main thread and every unmarked thread) is shared: its takes run
// the slot steps under the lock, its returns reset the object outside the lock and free
// its slot under it. A returned object is back in its slot at once, so the next take
// of any thread finds it there.
//
// A marked worker's own group. Its takes and returns are the slot steps above, done by
// the controller inline through the thread's lane (controller.cpp): the lowest free
// slot below the top handed out, a returned object reset and its slot freed. Everything
// else (returns from other threads waiting, the top reached, every slot in use) goes
// through CreateItx and FreeItx.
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
class TAbstractKorvaneCache;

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
    std::string ClassName() const override { return "TAbstractKorvaneCache"; }

    // Rebuilds the pool with ItemCount objects of Elements values each. Raises
    // "Cache[i] = Used" (first slot in use) and leaves the pool as it was.
    void SetCacheSize(int ItemCount, int Elements);
    // The same, except that the objects and their block are made by the first take
    // (CreateItx) rather than now. Until then the pool reports the size it will have;
    // its block accessors and StorageBytes show no storage yet. The library sizes its
    // pools so at start-up: most groups serve worker threads that a program may never
    // start, and building them all would cost every start many megabytes of page faults.
    void SetCacheSizeOnFirstUse(int ItemCount, int Elements);
    // The objects of the last SetCacheSizeOnFirstUse are not made yet.
    bool SizePending() const { return PendingItems() > 0; }

    // Hands out an object: the lowest free slot, compacting the slots when only holes
    // below the top are free; when every slot is used, a new object outside the pool.
    TKorvaneBase* CreateItx();
    // The same under the spin lock for a cache of pool group 0; for any other group,
    // CreateItx.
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

    void Enter() noexcept { FLock.Enter(); }
    bool TryEnter() noexcept { return FLock.TryEnter(); }
    void Leave() noexcept { FLock.Leave(); }
    bool LockIsFree() const noexcept { return FLock.IsFree(); }

    // One line for every slot whose object's reference count is not 1 and for every
    // slot in use.
    std::vector<std::string> DebugLines() const;
    // Shows each of those lines in a message box of the installed user prompts.
    void DebugReport() const;

    bool ConditionCheck() const { return FConditionCheck; }
    // Stores the value and sets ConditionCheck of every pooled object.
    void SetConditionCheck(bool Value);
    int MaxCount() const { return FMaxCount; }
    void ResetMaxCount() { FMaxCount = 0; }
    bool CacheWasFull() const { return FCacheWasFull; }
    // Objects in users' hands (read under the lock for group 0).
    int CacheUsed() const;
    int CacheSize() const { return SizePending() ? PendingItems() : FCacheSize; }
    int CacheElements() const { return FCacheElements; }
    bool CacheFull() const { return CacheUsed() == CacheSize(); }
    // The first slot whose object is in a user's hands (returns from other threads
    // taken back first); -1 for none.
    int FirstUsedSlot();
    // Lowest slot that may be free, and the first slot above which all are free.
    int LowestFree() const { return FLowCount; }
    int TopCount() const { return FCount; }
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
    // Reset before reuse; completes a Reset that raised and raises its fault.
    // T: the object's class when the caller knows it exactly (its Reset called
    // directly); TKorvaneBase: through the virtual Reset.
    template <class T = TKorvaneBase>
    static void ResetForReuseOrRaise(TKorvaneBase* a);
    // The same, handing the fault back.
    static std::exception_ptr ResetForReuse(TKorvaneBase* a) noexcept;
    // Completes a Reset that raised.
    static void CompleteFailedReset(TKorvaneBase* a) noexcept;
    // The first steps of a return: refused (EInvalidPointer) unless the object is out,
    // marked back and reset; a reset that raises runs Filing (the object goes back all
    // the same) and raises.
    template <class T, class Filing>
    static void TakeBackAndReset(TKorvaneBase* a, Filing File);
    // The takes and returns of a marked worker's own group and the returns of an
    // unmarked thread to group 0 (pool_slots.h).
    friend struct TOwnedGroupLane;
    // Slot i is handed out.
    TKorvaneBase* TakeSlot(int i) noexcept;
    // The first free slot from FLowCount up, handed out; the top is not reached.
    TKorvaneBase* TakeBelowTop() noexcept;
    // A take of a group owned by the calling thread is plain when no returns from other
    // threads wait, the top is not reached and slot FLowCount is free; TakeOwned then
    // hands out what TakeBelowTop would.
    bool OwnedTakeIsPlain() const noexcept;
    TKorvaneBase* TakeOwned() noexcept;
    // FreeItx of an object of this cache (T as for ResetForReuseOrRaise).
    template <class T = TKorvaneBase>
    void ReturnToSlot(TKorvaneBase* a);
    // LockedFreeItx of an object of this cache, the same way.
    template <class T = TKorvaneBase>
    void LockedReturnToSlot(TKorvaneBase* a);
    // Checks that a is out of this cache (without changing anything).
    bool IsHandedOut(const TKorvaneBase* a) const;
    void ReleaseSlot(TKorvaneBase* a);
    void Compact();
    void TakeBackReturnedList();
    // Empties the pool for a new size (SetCacheSize steps 1 and 2).
    void ClearForResize(int ItemCount, int Elements);
    // Makes the ItemCount objects of FCacheElements values each of an empty pool.
    void BuildSlots(int ItemCount);
    // The first take of a pool sized by SetCacheSizeOnFirstUse builds it.
    void BuildPendingSlots();
    int PendingItems() const noexcept { return FPendingItems.load(std::memory_order_relaxed); }

    TCacheItem FCache;
    TCacheItem FCache1;
    int FMaxCount = 0;
    bool FCacheWasFull = false;
    int FCount = 0;
    int FCacheUsed = 0;
    int FLowCount = 0;
    bool FConditionCheck = true;
    int FCacheSize = 0;       // slots built
    int FCacheElements = 0;
    // Slots SetCacheSizeOnFirstUse asked for, not built yet. Written by the pool's user
    // (the first take builds them), read by any thread that asks for the size.
    std::atomic<int> FPendingItems{0};
    // SetConditionCheck ran while the slots were pending: the built objects get the value.
    bool FPendingConditionCheck = false;
    mutable TSpinLock FLock;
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
    TSample* RealBlock(int MemIndex) const { return FDoubleCachePointers[MemIndex]; }
    TCplx* ComplexBlock(int MemIndex) const { return FCplxCachePointers[MemIndex]; }
    int32_t* IntegerBlock(int MemIndex) const { return FIntCachePointers[MemIndex]; }
    // Bytes of the one block of all objects (0 when the pool holds no values).
    size_t StorageBytes() const { return FStorageBytes; }

protected:
    void ReleaseItemStorage() override;
    TKorvaneBase* NewItem() override;
    void AllocateItemStorage(int Objects, int Elements) override;

private:
    TIntegerArray FDoubleCacheOffset;
    TSample* FDoubleCache = nullptr;  // start of the block (see StorageBytes)
    std::vector<TSample*> FDoubleCachePointers;
    TIntegerArray FCplxCacheOffset;
    std::vector<TCplx*> FCplxCachePointers;
    TIntegerArray FIntCacheOffset;
    std::vector<int32_t*> FIntCachePointers;
    size_t FStorageBytes = 0;
};

using TVecCache = TSampleObjectCache<TVec>;
using TRixCache = TSampleObjectCache<TRix>;

extern template class TSampleObjectCache<TVec>;
extern template class TSampleObjectCache<TRix>;

/*
 * Implements the slot bookkeeping behind reusable objects: a resize empties the pool and builds
 * objects over one block, a take hands out a free slot, and a return resets the object and frees
 * its slot. An owner works on its slots directly, group 0 does so under the spin lock, and other
 * threads push returned objects onto an atomic list that the owner drains. Takes rest on FCount,
 * the top below which free slots are searched, and FCacheUsed, the number of slots in use. A size
 * can also stay pending until the first take builds it.
 */
#include "numeric/core/pools.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <type_traits>

#include "numeric/core/detail/pool_slots.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"
#include "platform/user_prompts.h"

// ---------------------------------------------------------------------------------
// Spin lock

namespace {

inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins before the waiter starts yielding the processor to the holder.
constexpr int SpinsBeforeYield = 8;

}  // namespace

// The inner loop only reads, so waiters do not keep writing to the lock's cache line while it is
// held. The exchange is tried again once the byte reads 0; a waiter that loses that race starts
// its spin count afresh. The acquire order pairs with the release in Leave, which makes the
// previous holder's slot changes visible. The lock is not recursive: a thread that enters twice
// waits forever.
void TSpinLock::Enter() noexcept {
    for (;;) {
        uint8_t expected = 0;
        if (FLock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
        for (int spins = 0; FLock.load(std::memory_order_relaxed) != 0; ++spins) {
            if (spins < SpinsBeforeYield)
                CpuRelax();
            else
                std::this_thread::yield();
        }
    }
}

// Uses the strong exchange because there is no retry here: the weak form may fail even on a free
// lock.
bool TSpinLock::TryEnter() noexcept {
    uint8_t expected = 0;
    return FLock.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------
// Returned objects

void TAbstractKorvaneCache::CompleteFailedReset(TKorvaneBase* a) noexcept {
    // The vector reset refuses a block iteration only after it emptied the vector; the
    // iteration is ended and the reset run again to its end.
    a->EndBlockIteration();
    a->FOnSetSize = nullptr;
    // A second fault is dropped, since this function must not throw and the first fault is the one
    // handed to the caller.
    try {
        a->Reset();
    } catch (...) {
    }
    a->FAllowSubrange = true;
}

// An empty pointer means the reset went through.
std::exception_ptr TAbstractKorvaneCache::ResetForReuse(TKorvaneBase* a) noexcept {
    try {
        ResetForReuseOrRaise(a);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// ---------------------------------------------------------------------------------
// Slots

void TAbstractKorvaneCache::SetCacheSize(int ItemCount, int Elements) {
    ClearForResize(ItemCount, Elements);
    BuildSlots(ItemCount);
}

void TAbstractKorvaneCache::SetCacheSizeOnFirstUse(int ItemCount, int Elements) {
    ClearForResize(ItemCount, Elements);
    // Stored after the clearing, which sets the pending count to 0.
    FPendingItems.store(ItemCount, std::memory_order_relaxed);
}

void TAbstractKorvaneCache::ClearForResize(int ItemCount, int Elements) {
    if (ItemCount < 0 || Elements < 0)
        throw EKorvaneInvalidArgument("SetCacheSize: ItemCount and Elements must not be negative");
    // All refusals come before the first change, so a failed resize leaves objects, block and
    // sizes in place.
    const int used = FirstUsedSlot();
    if (used >= 0) RaiseKorvaneError("Cache[" + std::to_string(used) + "] = Used");
    FreeAllItems();
    ReleaseItemStorage();
    FCache.clear();
    FCache1.clear();
    FCacheSize = 0;
    FPendingItems.store(0, std::memory_order_relaxed);
    FPendingConditionCheck = false;
    FCount = FCacheUsed = FMaxCount = FLowCount = 0;
    FCacheElements = Elements;
}

// FCacheSize grows with each object, before SetActualSize can raise, so a cleanup after a failure
// finds every object made so far. The block is laid out first because FMemIndex refers to a part
// of it.
void TAbstractKorvaneCache::BuildSlots(int ItemCount) {
    AllocateItemStorage(ItemCount, FCacheElements);
    FCache.reserve(ItemCount);
    FCache1.resize(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        TKorvaneBase* item = NewItem();
        // With no object to be had the pool simply ends up smaller, down to no slots at all for a
        // class whose NewItem returns null.
        if (!item) break;
        item->SetCacheIndex(i);
        item->FMemIndex = i;
        item->FRefCount = 1;  // the pool's reference
        item->FPoolIndex = FPoolIndex;
        item->FPoolCache = this;
        FCache.push_back({item, false});
        FCacheSize = i + 1;
        item->SetActualSize(FCacheElements);
    }
}

void TAbstractKorvaneCache::BuildPendingSlots() {
    // The pool is empty (no object was ever handed out of it), so it is built without
    // the checks of a resize.
    const int items = PendingItems();
    try {
        BuildSlots(items);
    } catch (...) {
        // Out of memory: the pool stays unbuilt and the next take tries again.
        for (int i = 0; i < FCacheSize; ++i) {
            LockedDec(FCache[i].Item->FRefCount);
            delete FCache[i].Item;
        }
        FCache.clear();
        FCache1.clear();
        FCacheSize = 0;
        ReleaseItemStorage();
        throw;
    }
    // Cleared only after a complete build; until then CacheSize keeps reporting the requested
    // size.
    FPendingItems.store(0, std::memory_order_relaxed);
    if (FPendingConditionCheck)
        for (int i = 0; i < FCacheSize; ++i) FCache[i].Item->SetConditionCheck(FConditionCheck);
    FPendingConditionCheck = false;
}

int TAbstractKorvaneCache::FirstUsedSlot() {
    TakeBackReturnedObjects();
    TSpinLockHold hold(FLock);
    // Both flags are needed: a returned object is marked as not handed out before its slot is
    // freed, so Used alone would also report objects already on their way back.
    for (int i = 0; i < FCacheSize; ++i)
        if (FCache[i].Used && FCache[i].Item->FHandedOut.load(std::memory_order_relaxed)) return i;
    return -1;
}

int TAbstractKorvaneCache::CacheUsed() const {
    if (FPoolIndex != 0) return FCacheUsed;
    TSpinLockHold hold(FLock);
    return FCacheUsed;
}

// Pending slots must be built first, because FCacheSize is still 0 and the take would otherwise
// create an object outside the pool. Returned objects are taken back next, so their slots count as
// free. A pool of size 0 fails both slot tests and creates a new object on each take.
TKorvaneBase* TAbstractKorvaneCache::CreateItx() {
    if (PendingItems() > 0) [[unlikely]]
        BuildPendingSlots();
    TakeBackReturnedObjects();
    if (FCount < FCacheSize) [[likely]]
        return TakeBelowTop();
    if (FCacheUsed < FCacheSize) {
        // Compacted, the free slots lie above the top again.
        Compact();
        TKorvaneBase* item = TakeBelowTop();
        item->FThreadID = ThreadId();
        return item;
    }
    TKorvaneBase* item = NewItem();
    FCacheWasFull = true;
    FMaxCount = std::max(FMaxCount, FCacheUsed);
    return item;
}

TKorvaneBase* TAbstractKorvaneCache::LockedCreateItx() {
    if (FPoolIndex != 0) return CreateItx();
    TSpinLockHold hold(FLock);
    return CreateItx();
}

// Packs the used slots to the front in their order and the free ones behind them in reverse. For
// example, A used, B free, C used, D free, E used becomes A, C, E, D, B, and with three in use the
// top and the lowest free slot are both 3.
void TAbstractKorvaneCache::Compact() {
    int k = 0;
    for (int i = 0; i < FCacheSize; ++i)
        if (FCache[i].Used) FCache1[k++] = FCache[i];
    for (int i = FCacheSize - 1; i >= 0; --i)
        if (!FCache[i].Used) FCache1[k++] = FCache[i];
    for (int i = 0; i < FCacheSize; ++i) {
        FCache[i] = FCache1[i];
        // Only the slot index follows the move. FMemIndex keeps its value from BuildSlots, so each
        // object stays with its own part of the block.
        FCache[i].Item->SetCacheIndex(i);
    }
    FCount = FCacheUsed;
    FLowCount = FCount;
}

void TAbstractKorvaneCache::FreeItx(TKorvaneBase* a) {
    if (!a || a->FPoolCache != this) throw EInvalidPointer(platform_messages::InvalidPointer);
    ReturnToSlot(a);
}

void TAbstractKorvaneCache::LockedFreeItx(TKorvaneBase* a) {
    if (!a || a->FPoolCache != this) throw EInvalidPointer(platform_messages::InvalidPointer);
    LockedReturnToSlot(a);
}

// Touches no slot or counter, as those belong to the owner: the slot stays Used until the list is
// drained. The reset must come before the push, because the owner may hand the object out again as
// soon as it is on the list.
std::exception_ptr TAbstractKorvaneCache::ReturnFromOtherThread(TKorvaneBase* a) noexcept {
    if (!IsHandedOut(a)) return std::make_exception_ptr(EInvalidPointer(platform_messages::InvalidPointer));
    a->FHandedOut.store(false, std::memory_order_relaxed);
    std::exception_ptr fault = ResetForReuse(a);
    a->FNextReturned = FReturned.load(std::memory_order_relaxed);
    // A failed exchange writes the current head into FNextReturned, so the body has nothing to do.
    // The release order publishes the finished reset to the owner.
    while (!FReturned.compare_exchange_weak(a->FNextReturned, a, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
    return fault;
}

void TAbstractKorvaneCache::TakeBackReturnedList() {
    // Detaches the whole list in one step; returns arriving meanwhile start a new list for the
    // next call.
    TKorvaneBase* p = FReturned.exchange(nullptr, std::memory_order_acquire);
    while (p) {
        // Read before ReleaseSlot, after which the object counts as free.
        TKorvaneBase* next = p->FNextReturned;
        p->FNextReturned = nullptr;
        ReleaseSlot(p);
        p = next;
    }
}

std::vector<std::string> TAbstractKorvaneCache::DebugLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < FCacheSize; ++i) {
        // A count of 1 is the pool's own reference, so any other value means a reference was added
        // or lost. One slot can yield two lines.
        const int refs = FCache[i].Item->RefCount();
        if (refs != 1)
            lines.push_back("Cache item at index " + std::to_string(i) + " has a FRefCount = " + std::to_string(refs));
        if (FCache[i].Used && FCache[i].Item->FHandedOut.load(std::memory_order_relaxed))
            lines.push_back("Cache item at index " + std::to_string(i) + " has Used = True");
    }
    return lines;
}

void TAbstractKorvaneCache::DebugReport() const {
    for (const std::string& line : DebugLines()) UserPrompts().ShowMessage(line);
}

void TAbstractKorvaneCache::SetConditionCheck(bool Value) {
    FConditionCheck = Value;
    // While the size is pending there are no objects for the loop below, so the flag makes
    // BuildPendingSlots apply the value later.
    if (SizePending()) FPendingConditionCheck = true;
    for (int i = 0; i < FCacheSize; ++i) FCache[i].Item->SetConditionCheck(Value);
}

// Leaves FCacheSize and the emptied records to the caller; a repeated call skips the null items.
bool TAbstractKorvaneCache::FreeAllItems() noexcept {
    bool orphans = false;
    for (int i = 0; i < FCacheSize; ++i) {
        TKorvaneBase* item = FCache[i].Item;
        if (!item) continue;
        FCache[i].Item = nullptr;
        LockedDec(item->FRefCount);  // the pool's reference
        if (item->FHandedOut.load(std::memory_order_relaxed)) {
            // Still held by a user: the object leaves the pool and keeps its block; a
            // later FreeIt frees it as an object outside the pools.
            ReportReleaseError(EKorvaneException("Cache[" + std::to_string(i) + "] = Used"));
            item->SetCacheIndex(-1);
            item->FPoolCache = nullptr;
            item->FHandedOut.store(false, std::memory_order_relaxed);
            orphans = true;
            continue;
        }
        delete item;
    }
    return orphans;
}

// ---------------------------------------------------------------------------------
// Sample blocks of the floating containers

template <class T>
TSampleObjectCache<T>::~TSampleObjectCache() {
    // This happens here and not in a base destructor, where the call to ReleaseItemStorage would
    // no longer reach this class's override.
    TakeBackReturnedObjects();
    if (FreeAllItems())
        FDoubleCache = nullptr;  // objects still held by users keep their blocks
    else
        ReleaseItemStorage();
}

template <class T>
std::string TSampleObjectCache<T>::ClassName() const {
    if constexpr (std::is_same_v<T, TVec>)
        return "TVecCache";
    else
        return "TRixCache";
}

template <class T>
TKorvaneBase* TSampleObjectCache<T>::NewItem() {
    return new T;
}

template <class T>
void TSampleObjectCache<T>::AllocateItemStorage(int Objects, int Elements) {
    FDoubleCacheOffset.assign(Objects, 0);
    FCplxCacheOffset.assign(Objects, 0);
    FIntCacheOffset.assign(Objects, 0);
    FDoubleCachePointers.assign(Objects, nullptr);
    FCplxCachePointers.assign(Objects, nullptr);
    FIntCachePointers.assign(Objects, nullptr);
    // The pointer tables are already sized, so the block accessors return null for valid indexes
    // instead of reading past the end.
    if (Objects == 0 || Elements == 0) return;
    // Four spare values per object; blocks 32 values apart rounded up, so each starts
    // on a 128-byte boundary when the first does.
    const int64_t spare = int64_t(Elements) + 4;
    // 4196 elements give spare = 4200 and stride = 4232 / 32 * 32 = 4224, which leaves 24 values
    // between neighbouring objects.
    const int64_t stride = (spare + 32) / 32 * 32;
    // The last object needs no gap behind it: 60 objects of 4196 elements take 59 * 4224 + 4200 =
    // 253416 values. The 32 bytes keep the first object's header words inside the block, and
    // MemoryAlignment covers the shift to the boundary.
    const size_t bytes = 32 + MemoryAlignment + static_cast<size_t>((Objects - 1) * stride + spare) * sizeof(TSample);
    void* block = std::malloc(bytes);
    if (!block) throw EOutOfMemory("Korvane: Out of memory!");
    FDoubleCache = static_cast<TSample*>(block);
    FStorageBytes = bytes;
    auto* first = reinterpret_cast<TSample*>(AlignSize(static_cast<char*>(block) + 32));
    for (int i = 0; i < Objects; ++i) {
        TSample* p = first + i * stride;
        FDoubleCachePointers[i] = p;
        FCplxCachePointers[i] = reinterpret_cast<TCplx*>(p);
        FIntCachePointers[i] = reinterpret_cast<int32_t*>(p);
        reinterpret_cast<int32_t*>(p)[-2] = 1;
        reinterpret_cast<int32_t*>(p)[-1] = static_cast<int32_t>(spare);
    }
}

template <class T>
void TSampleObjectCache<T>::ReleaseItemStorage() {
    std::fill(FDoubleCachePointers.begin(), FDoubleCachePointers.end(), nullptr);
    std::fill(FCplxCachePointers.begin(), FCplxCachePointers.end(), nullptr);
    std::fill(FIntCachePointers.begin(), FIntCachePointers.end(), nullptr);
    // Must get the address malloc returned, not the aligned first object. A pool without a block
    // passes null, which free accepts.
    std::free(FDoubleCache);
    FDoubleCache = nullptr;
    FStorageBytes = 0;
}

// The header declares both instantiations extern, so the member definitions above are compiled
// here for the whole program.
template class TSampleObjectCache<TVec>;
template class TSampleObjectCache<TRix>;

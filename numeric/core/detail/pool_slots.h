// The slot steps of a take and a return, inline: the pools use them in CreateItx and
// FreeItx, the controller on the lane of a marked worker's own group, so that both
// hand out and take back the very same way.
#pragma once

#include <algorithm>
#include <type_traits>

#include "numeric/core/pools.h"
#include "platform/exceptions.h"

// An object goes back ready for its next user: no block iteration left running,
// sub-ranges allowed, and no size handler of its last user. A reset that raised is
// completed and its fault raised.
template <class T>
[[gnu::always_inline]] inline void TAbstractKorvaneCache::ResetForReuseOrRaise(TKorvaneBase* a) {
    try {
        if constexpr (std::is_same_v<T, TKorvaneBase>)
            a->Reset();
        else
            static_cast<T*>(a)->T::Reset();
    } catch (...) {
        CompleteFailedReset(a);
        throw;
    }
    a->EndBlockIteration();
    if (a->FOnSetSize) a->FOnSetSize = nullptr;
    a->fAllowSubrange = true;
}

[[gnu::always_inline]] inline void TAbstractKorvaneCache::ReleaseSlot(TKorvaneBase* a) {
    int ci = a->CacheIndex();
    if (ci < 0 || ci >= FCacheSize || Cache[ci].Item != a) [[unlikely]] {
        ci = -1;
        for (int i = 0; i < FCacheSize; ++i)
            if (Cache[i].Item == a) ci = i;
        if (ci < 0) return;
        a->SetCacheIndex(ci);
    }
    Cache[ci].Used = false;
    if (ci == Count - 1) --Count;
    LowCount = std::min(LowCount, ci);
    --fCacheUsed;
}

[[gnu::always_inline]] inline bool TAbstractKorvaneCache::IsHandedOut(const TKorvaneBase* a) const {
    return a && a->FPoolCache == this && a->FHandedOut.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeSlot(int i) noexcept {
    Cache[i].Used = true;
    if (i == Count) ++Count;
    ++fCacheUsed;
    LowCount = i + 1;
    TKorvaneBase* item = Cache[i].Item;
    item->FHandedOut.store(true, std::memory_order_relaxed);
    return item;
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeBelowTop() noexcept {
    int i = LowCount;
    while (i < Count && Cache[i].Used) ++i;
    TKorvaneBase* item = TakeSlot(i);
    // Objects waiting in stashes are free (there are none outside group 0).
    const int used = FStashes.empty() ? fCacheUsed : fCacheUsed - StashedCount();
    FMaxCount = std::max(FMaxCount, used);
    return item;
}

[[gnu::always_inline]] inline bool TAbstractKorvaneCache::OwnedTakeIsPlain() const noexcept {
    // No slot below LowCount is free: when slot LowCount is, it is the one TakeBelowTop finds.
    return Count < FCacheSize && !Cache[LowCount].Used && !FReturned.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeOwned() noexcept {
    TKorvaneBase* item = TakeSlot(LowCount);
    FMaxCount = std::max(FMaxCount, fCacheUsed);  // an owned group has no stashes
    return item;
}

template <class T>
[[gnu::always_inline]] inline void TAbstractKorvaneCache::ReturnToSlot(TKorvaneBase* a) {
    if (!a->FHandedOut.load(std::memory_order_relaxed)) [[unlikely]]
        throw EInvalidPointer(platform_messages::InvalidPointer);
    a->FHandedOut.store(false, std::memory_order_relaxed);
    try {
        ResetForReuseOrRaise<T>(a);
    } catch (...) {
        TakeBackReturnedObjects();
        ReleaseSlot(a);
        throw;
    }
    TakeBackReturnedObjects();
    ReleaseSlot(a);
}

// The slot steps of a take and a return, inline: the pools use them in CreateItx,
// FreeItx and LockedFreeItx, the controller on a thread's lane, so that both hand out
// and take back the very same way.
#pragma once

#include <algorithm>
#include <type_traits>

#include "numeric/core/pools.h"
#include "platform/exceptions.h"

// The refusal of a return of an object that is not out, kept off the returns' way.
[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseNotHandedOut() {
    throw EInvalidPointer(platform_messages::InvalidPointer);
}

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
    const bool handler = static_cast<bool>(a->FOnSetSize);  // read before the writes
    a->EndBlockIteration();
    if (handler) a->FOnSetSize = nullptr;
    a->FAllowSubrange = true;
}

[[gnu::always_inline]] inline void TAbstractKorvaneCache::ReleaseSlot(TKorvaneBase* a) {
    int ci = a->CacheIndex();
    if (ci < 0 || ci >= FCacheSize || FCache[ci].Item != a) [[unlikely]] {
        ci = -1;
        for (int i = 0; i < FCacheSize; ++i)
            if (FCache[i].Item == a) ci = i;
        if (ci < 0) return;
        a->SetCacheIndex(ci);
    }
    // Every field read before any is written.
    const int count = FCount, low = FLowCount, used = FCacheUsed;
    FCache[ci].Used = false;
    FCount = ci == count - 1 ? ci : count;
    FLowCount = std::min(low, ci);
    FCacheUsed = used - 1;
}

[[gnu::always_inline]] inline bool TAbstractKorvaneCache::IsHandedOut(const TKorvaneBase* a) const {
    return a && a->FPoolCache == this && a->FHandedOut.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeSlot(int i) noexcept {
    // Every field read before any is written.
    TPoolItemRecord& slot = FCache[i];
    TKorvaneBase* item = slot.Item;
    const int count = FCount, used = FCacheUsed + 1;
    slot.Used = true;
    FCount = i == count ? count + 1 : count;
    FCacheUsed = used;
    FLowCount = i + 1;
    item->FHandedOut.store(true, std::memory_order_relaxed);
    return item;
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeBelowTop() noexcept {
    int i = FLowCount;
    while (i < FCount && FCache[i].Used) ++i;
    TKorvaneBase* item = TakeSlot(i);
    FMaxCount = std::max(FMaxCount, FCacheUsed);
    return item;
}

[[gnu::always_inline]] inline bool TAbstractKorvaneCache::OwnedTakeIsPlain() const noexcept {
    // No slot below FLowCount is free: when slot FLowCount is, it is the one TakeBelowTop finds.
    return FCount < FCacheSize && !FCache[FLowCount].Used && !FReturned.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline TKorvaneBase* TAbstractKorvaneCache::TakeOwned() noexcept {
    const int maxCount = FMaxCount, used = FCacheUsed + 1;
    TKorvaneBase* item = TakeSlot(FLowCount);
    FMaxCount = std::max(maxCount, used);
    return item;
}

template <class T, class Filing>
[[gnu::always_inline]] inline void TAbstractKorvaneCache::TakeBackAndReset(TKorvaneBase* a, Filing File) {
    if (!a->FHandedOut.load(std::memory_order_relaxed)) [[unlikely]]
        RaiseNotHandedOut();
    a->FHandedOut.store(false, std::memory_order_relaxed);
    try {
        ResetForReuseOrRaise<T>(a);
    } catch (...) {
        File();
        throw;
    }
}

template <class T>
[[gnu::always_inline]] inline void TAbstractKorvaneCache::ReturnToSlot(TKorvaneBase* a) {
    const auto file = [&] {
        TakeBackReturnedObjects();
        ReleaseSlot(a);
    };
    TakeBackAndReset<T>(a, file);
    file();
}

template <class T>
[[gnu::always_inline]] inline void TAbstractKorvaneCache::LockedReturnToSlot(TKorvaneBase* a) {
    const auto file = [&] {
        TSpinLockHold hold(FLock);
        TakeBackReturnedObjects();
        ReleaseSlot(a);
    };
    TakeBackAndReset<T>(a, file);
    file();
}

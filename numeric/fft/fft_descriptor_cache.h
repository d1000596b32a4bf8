// The process-wide cache of committed FFT descriptors, keyed by sizes and kind.
//
// A transform asks for a descriptor with GetDesc, passing the slot its object used
// last (the object's FFFTDescriptorIndex), runs one compute call on the returned
// descriptor and hands it back with ReleaseDscr and the same index. A descriptor is
// held by one caller at a time; a concurrent request of the same kind gets a
// descriptor of its own in another slot.
//
// Locked mode (the default) runs the whole look-up (the remembered slot, the scan, the
// eviction of every idle descriptor at once when no slot is empty, the building) under
// the cache's lock. Fast mode matches and claims without the lock and takes it only to
// build a new descriptor; it never evicts. In both modes a slot is claimed
// by an atomic compare-and-swap of its usage count from 0 to 1, so two threads never
// claim the same descriptor, and handed back by its holder with a store of 0: a hit
// and its release cost one locked instruction; a new slot is published with
// release/acquire ordering. The number of descriptors held is the sum of the slots'
// usage counts. The remembered slot index is only a hint: when it no longer names a
// slot (the cache was made smaller), the look-up scans instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "numeric/kernels/fft/fft.h"

// What kind of descriptor is wanted.
enum TCacheEntryFlag : int32_t {
    cefReal,            // real forward domain; absent: complex
    cefInplace,         // in place; absent: out of place
    cefUseScale,        // the backward transform is scaled by 1/N
    cefUse1D,           // a batch of Size1 transforms of length Size2 instead of one 2-D transform
    cefDoubleDistance,  // out-of-place real CCS batch: output rows 2*Size2 values apart
    cefBackward,        // serves the backward direction (kept only where it changes the configuration)
    cefScrambled,       // backward-scrambled order
    cefPack,            // real spectrum in pack storage
    cefPerm,            // real spectrum in perm storage; neither: CCS
};

// A set of TCacheEntryFlag (nine members in 16 bits).
class TCacheEntryFlags {
public:
    constexpr TCacheEntryFlags() = default;
    constexpr TCacheEntryFlags(std::initializer_list<TCacheEntryFlag> Flags) {
        for (TCacheEntryFlag f : Flags) FBits = static_cast<uint16_t>(FBits | Bit(f));
    }
    static constexpr TCacheEntryFlags FromBits(uint16_t Bits) {
        TCacheEntryFlags r;
        r.FBits = static_cast<uint16_t>(Bits & 0x1FF);
        return r;
    }
    constexpr uint16_t Bits() const { return FBits; }
    constexpr bool Contains(TCacheEntryFlag Flag) const { return (FBits & Bit(Flag)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }

    constexpr TCacheEntryFlags& operator+=(TCacheEntryFlag Flag) {
        FBits = static_cast<uint16_t>(FBits | Bit(Flag));
        return *this;
    }
    constexpr TCacheEntryFlags& operator-=(TCacheEntryFlag Flag) {
        FBits = static_cast<uint16_t>(FBits & ~Bit(Flag));
        return *this;
    }
    friend constexpr TCacheEntryFlags operator+(TCacheEntryFlags a, TCacheEntryFlag Flag) { return a += Flag; }
    friend constexpr TCacheEntryFlags operator-(TCacheEntryFlags a, TCacheEntryFlag Flag) { return a -= Flag; }
    friend constexpr TCacheEntryFlags operator+(TCacheEntryFlags a, TCacheEntryFlags b) {
        return FromBits(static_cast<uint16_t>(a.FBits | b.FBits));
    }
    // Intersection.
    friend constexpr TCacheEntryFlags operator*(TCacheEntryFlags a, TCacheEntryFlags b) {
        return FromBits(static_cast<uint16_t>(a.FBits & b.FBits));
    }
    friend constexpr bool operator==(TCacheEntryFlags a, TCacheEntryFlags b) { return a.FBits == b.FBits; }

private:
    static constexpr uint16_t Bit(TCacheEntryFlag Flag) { return static_cast<uint16_t>(1u << Flag); }
    uint16_t FBits = 0;
};

// One slot of the cache.
struct TCacheEntry {
    kernels::FftDescriptor* Desc = nullptr;  // committed descriptor; null marks an empty slot
    int32_t Size1 = 0;                       // length of a 1-D descriptor; rows of a 2-D or batch one
    int32_t Size2 = 0;                       // 0 for 1-D; columns (row length) of a 2-D or batch one
    TCacheEntryFlags Flags;                  // the kind, normalised
    int32_t UsageCount = 0;                  // callers holding the descriptor now
};

class TDFTIDescriptorCache {
public:
    TDFTIDescriptorCache();  // 64 empty slots, locked mode
    ~TDFTIDescriptorCache();
    TDFTIDescriptorCache(const TDFTIDescriptorCache&) = delete;
    TDFTIDescriptorCache& operator=(const TDFTIDescriptorCache&) = delete;

    // A committed 1-D descriptor of length len, claimed for the caller; DescIndex
    // holds its slot afterwards.
    kernels::FftDescriptor* GetDesc(int len, TCacheEntryFlags flags, int& DescIndex) {
        return Lookup(len, 0, flags, DescIndex);
    }
    // A 2-D descriptor of rows x cols, or with cefUse1D a batch of rows transforms
    // of length cols.
    kernels::FftDescriptor* GetDesc(int rows, int cols, TCacheEntryFlags flags, int& DescIndex) {
        return Lookup(rows, cols, flags, DescIndex);
    }
    // Hands the descriptor of slot DescIndex back. Takes no lock and never raises.
    void ReleaseDscr(int DescIndex);

    int MaxCacheSize() const { return FMaxCacheSize.load(std::memory_order_acquire); }
    // Empties the cache and gives it Value slots (at least 8).
    void SetMaxCacheSize(int Value);
    bool FastCache() const { return FFastCache.load(std::memory_order_acquire); }
    void SetFastCache(bool Value);

    // Inspection: the number of slots, the number of descriptors held by callers,
    // and a copy of one slot (an empty entry for an index out of range).
    int CacheLength() const;
    int32_t HeldCount() const;
    TCacheEntry Entry(int Index) const;
    // Holds the critical section until the returned lock is released: the locked
    // look-ups, the building of descriptors and the setters wait meanwhile.
    std::unique_lock<std::mutex> HoldLock() { return std::unique_lock<std::mutex>(cs); }

private:
    struct TSlotTable {
        explicit TSlotTable(int Length);
        std::unique_ptr<TCacheEntry[]> Slots;
        int Length;
    };

    // The request: the fast mode's hit at the remembered slot is inline, everything else
    // (a refused index, the locked look-up, the fast look-up after a miss) is out of line.
    kernels::FftDescriptor* Lookup(int Size1, int Size2, TCacheEntryFlags flags, int& DescIndex);
    kernels::FftDescriptor* Miss(int Size1, int Size2, TCacheEntryFlags flags, int& DescIndex);
    [[noreturn]] static void RaiseIndexError(int DescIndex);
    // The look-ups of the two modes after a miss at the remembered slot; flags normalised.
    kernels::FftDescriptor* FindOrCreateDscr(int Size1, int Size2, TCacheEntryFlags flags, int& DescIndex);
    kernels::FftDescriptor* FastFindOrCreateDscr(int Size1, int Size2, TCacheEntryFlags flags, int& DescIndex);
    static kernels::FftDescriptor* TryClaim(TSlotTable& Table, int Index, int Size1, int Size2,
                                            TCacheEntryFlags flags);
    kernels::FftDescriptor* ScanAndClaim(TSlotTable& Table, int Size1, int Size2, TCacheEntryFlags flags,
                                         int& DescIndex);
    void BuildDescriptor(bool Locked);
    kernels::FftDescriptor* InstallAndClaim(TSlotTable& Table, int Slot, int& DescIndex);
    void ClearCache();

    std::mutex cs;                  // guards the locked look-up, building, eviction and the setters
    TCacheEntry FLRU;               // working entry: a new descriptor is built here
    std::atomic<int> FMaxCacheSize{0};
    std::atomic<TSlotTable*> Cache{nullptr};
    std::vector<std::unique_ptr<TSlotTable>> FRetiredTables;  // kept until destruction for lock-free readers
    std::vector<int32_t> FIntVec;   // lengths and strides passed to the descriptor
    std::atomic<bool> FFastCache{false};
};

// The text of a status of the FFT descriptors.
std::string DftiStatusToStr(int Status);

namespace fft_cache_detail {
extern std::atomic<TDFTIDescriptorCache*> TheCache;
TDFTIDescriptorCache& CreateCache();

// Slot states, by UsageCount: -1 empty (Desc null), 0 idle, 1 held.
constexpr int32_t EmptyCount = -1;

template <typename T>
std::atomic_ref<T> Atomic(T& Value) {
    return std::atomic_ref<T>(Value);
}
inline kernels::FftDescriptor* LoadDesc(TCacheEntry& e) { return Atomic(e.Desc).load(std::memory_order_acquire); }

// cefBackward stays in the key only where it changes the configuration: scrambled
// descriptors, and out-of-place real CCS descriptors with two sizes.
inline TCacheEntryFlags Normalise(int Size2, TCacheEntryFlags flags) {
    const TCacheEntryFlags layout = flags * TCacheEntryFlags{cefReal, cefInplace, cefPack, cefPerm};
    if (!flags.Contains(cefScrambled) && (Size2 == 0 || !(layout == TCacheEntryFlags{cefReal})))
        flags -= cefBackward;
    return flags;
}
}  // namespace fft_cache_detail

// The process-wide cache, created on first use.
inline TDFTIDescriptorCache& FFTDescriptorCache() {
    if (TDFTIDescriptorCache* cache = fft_cache_detail::TheCache.load(std::memory_order_acquire)) return *cache;
    return fft_cache_detail::CreateCache();
}
// Frees that cache when it exists and forgets it. Never raises.
void ReleaseFFTDescriptorCache();

// Locked mode runs the whole look-up, the remembered slot included, inside the critical
// section. In fast mode a hit at the remembered slot needs no lock, since the claim is
// one compare-and-swap and eviction and clearing (under the lock) never free a held
// slot. The remembered slot is a hint; an index beyond a cache made smaller just
// misses. A miss goes on with the mode's look-up.
[[gnu::always_inline]] inline kernels::FftDescriptor* TDFTIDescriptorCache::Lookup(int Size1, int Size2,
                                                                                 TCacheEntryFlags flags,
                                                                                 int& DescIndex) {
    flags = fft_cache_detail::Normalise(Size2, flags);
    if (DescIndex < 0) RaiseIndexError(DescIndex);
    if (!FastCache()) return FindOrCreateDscr(Size1, Size2, flags, DescIndex);
    TSlotTable& table = *Cache.load(std::memory_order_acquire);
    if (DescIndex < table.Length)
        if (kernels::FftDescriptor* desc = TryClaim(table, DescIndex, Size1, Size2, flags)) return desc;
    return Miss(Size1, Size2, flags, DescIndex);
}

// Claims slot Index when it holds an idle descriptor of the requested key.
[[gnu::always_inline]] inline kernels::FftDescriptor* TDFTIDescriptorCache::TryClaim(TSlotTable& Table, int Index,
                                                                                   int Size1, int Size2,
                                                                                   TCacheEntryFlags flags) {
    using fft_cache_detail::Atomic;
    using fft_cache_detail::LoadDesc;
    TCacheEntry& e = Table.Slots[Index];
    auto matches = [&] {
        return Atomic(e.Size1).load(std::memory_order_relaxed) == Size1 &&
               Atomic(e.Size2).load(std::memory_order_relaxed) == Size2 &&
               Atomic(e.Flags).load(std::memory_order_relaxed) == flags;
    };
    if (!LoadDesc(e) || !matches()) return nullptr;
    auto count = Atomic(e.UsageCount);
    int32_t idle = 0;
    if (count.load(std::memory_order_relaxed) != 0 ||
        !count.compare_exchange_strong(idle, 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        return nullptr;
    // Held now, the slot cannot change; check that it still is what was matched
    // (it may have been evicted and refilled in between).
    kernels::FftDescriptor* desc = LoadDesc(e);
    if (!desc || !matches()) {
        count.fetch_sub(1, std::memory_order_release);
        return nullptr;
    }
    return desc;
}

inline void TDFTIDescriptorCache::ReleaseDscr(int DescIndex) {
    TSlotTable* table = Cache.load(std::memory_order_acquire);
    if (DescIndex < 0 || DescIndex >= table->Length) return;
    auto count = fft_cache_detail::Atomic(table->Slots[DescIndex].UsageCount);
    // A held slot has exactly one holder, and no one else changes its count until it
    // is handed back: a plain store (release order, so the holder's use of the
    // descriptor comes before the next claim) does it without a locked instruction.
    // Only a held slot is handed back: a second release must not make an idle or
    // empty slot look otherwise.
    if (count.load(std::memory_order_relaxed) == 1) count.store(0, std::memory_order_release);
}

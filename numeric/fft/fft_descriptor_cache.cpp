/*
 * Lends out ready-built FFT descriptors, each to one holder at a time, so that a repeated
 * transform with the same two sizes and flags need not be built again. Miss sends a request to the
 * normal or the fast search; when neither finds an idle match, the key goes into the working entry
 * FLRU, BuildDescriptor builds it there and InstallAndClaim moves it into an empty slot, already
 * held. FLRU and FIntVec are shared scratch, so building runs only under the lock cs. Resizing and
 * leaving fast mode first empty the table, and fail while a descriptor is held. CreateCache and
 * ReleaseFFTDescriptorCache manage one shared instance.
 */
#include "numeric/fft/fft_descriptor_cache.h"

#include <algorithm>
#include <cstdio>

#include "numeric/core/errors.h"
#include "numeric/core/types.h"
#include "numeric/core/precision_traits.h"

// Slot states, by UsageCount: -1 empty (Desc null), 0 idle, 1 held. Claiming is a
// compare-and-swap 0 -> 1, so an empty slot, or one that eviction or clearing has
// taken (0 -> -1 before freeing), can never be claimed, and a held slot changes
// only when its holder hands it back (1 -> 0). Only code holding the
// lock frees descriptors or fills empty slots; a new slot's fields are written
// before its Desc is stored with release order, and readers load Desc with acquire
// order, so a fast-mode reader that sees a descriptor sees its key too.

using namespace fft_cache_detail;

namespace {

constexpr int DefaultCacheSize = 64;

// Raised in normal mode when eviction freed nothing, which means that every slot is held.
const char* const CacheFullMessage =
    "FFT Descriptor cache is full and all descriptors are currently in use. This can happen only if thread count "
    "is greater than descriptor cache size. Please adjust the FFT descriptor cache size!";
// Raised in fast mode as soon as no slot is empty, even if idle descriptors are present, since
// that mode does not evict.
const char* const FastCacheFullMessage = "Running fast FFT cache: FFT Descritpor cache is full!";
const char* const CommitOutOfMemoryMessage =
    "Descriptor cache is too large for the FFT types computed and caused out of memory condition! You can adjust "
    "descriptor cache size via Controller.FFTDescriptorCacheSize property! If you see this message, the FFT usage "
    "pattern in your application may be inefficient and large performance gains (possibly up to 10x) could be "
    "achieved, by always using power of two FFTs and reducing number of different FFT sizes computed to less than "
    "descriptor cache size. You may have also simply ran out of memory.";

[[noreturn]] void RaiseKernelError(const char* Step, int Status) {
    throw Exception(std::string("TDFTIDescriptorCache.FindOrCreateDscr: ") + Step + ": " + DftiStatusToStr(Status));
}

}  // namespace

std::string DftiStatusToStr(int Status) { return kernels::FftStatusString(Status); }

// The counts are set with plain writes because no other thread can reach the table before its
// pointer is stored in Cache.
TDFTIDescriptorCache::TSlotTable::TSlotTable(int ALength) : Slots(new TCacheEntry[size_t(ALength)]), Length(ALength) {
    for (int i = 0; i < Length; ++i) Slots[i].UsageCount = EmptyCount;
}

// FIntVec has three elements because the longest list passed to the kernel is the three strides of
// a 2D transform. FRetiredTables owns the current table too, from the start; Cache is only a raw
// pointer to it.
TDFTIDescriptorCache::TDFTIDescriptorCache() : FIntVec(3, 0) {
    auto table = std::make_unique<TSlotTable>(DefaultCacheSize);
    Cache.store(table.get(), std::memory_order_release);
    FRetiredTables.push_back(std::move(table));
    FMaxCacheSize.store(DefaultCacheSize, std::memory_order_release);
}

// ClearCache throws when a descriptor is held, and an exception leaving a destructor would end the
// program, so it is caught here.
TDFTIDescriptorCache::~TDFTIDescriptorCache() {
    std::lock_guard<std::mutex> lock(cs);
    try {
        ClearCache();
    } catch (...) {
        // Descriptors still held by callers are left to them rather than freed under their feet.
    }
    if (FLRU.Desc) kernels::FftFreeDescriptor(FLRU.Desc);
}

int TDFTIDescriptorCache::CacheLength() const { return Cache.load(std::memory_order_acquire)->Length; }

// The claims of the current table; a retired table has no held slot (it was cleared).
int32_t TDFTIDescriptorCache::HeldCount() const {
    // Empty slots count as -1 and are raised to 0 before adding: counts of -1, 0, 1, 1 give 2. The
    // slots are read one after another without stopping claims, so in fast mode the sum may be out
    // of date on return.
    TSlotTable* table = Cache.load(std::memory_order_acquire);
    int32_t held = 0;
    for (int i = 0; i < table->Length; ++i)
        held += std::max<int32_t>(0, Atomic(table->Slots[i].UsageCount).load(std::memory_order_acquire));
    return held;
}

// Returns a snapshot without claiming the slot, so the descriptor in it may be evicted later. An
// index out of range gives a default entry, and an empty slot reports a usage of 0, not -1. The
// fields are loaded one by one and may mix two states if the slot changes meanwhile.
TCacheEntry TDFTIDescriptorCache::Entry(int Index) const {
    TCacheEntry copy;
    TSlotTable* table = Cache.load(std::memory_order_acquire);
    if (Index < 0 || Index >= table->Length) return copy;
    TCacheEntry& e = table->Slots[Index];
    copy.Desc = LoadDesc(e);
    copy.Size1 = Atomic(e.Size1).load(std::memory_order_relaxed);
    copy.Size2 = Atomic(e.Size2).load(std::memory_order_relaxed);
    copy.Flags = Atomic(e.Flags).load(std::memory_order_relaxed);
    copy.UsageCount = std::max<int32_t>(0, Atomic(e.UsageCount).load(std::memory_order_acquire));
    return copy;
}

void TDFTIDescriptorCache::RaiseIndexError(int DescIndex) {
    throw Exception("DescIndex out of range = " + std::to_string(DescIndex));
}

kernels::FftDescriptor* TDFTIDescriptorCache::Miss(int Size1, int Size2, TCacheEntryFlags flags, int& DescIndex) {
    return FastCache() ? FastFindOrCreateDscr(Size1, Size2, flags, DescIndex)
                       : FindOrCreateDscr(Size1, Size2, flags, DescIndex);
}

// Works on the table it was given throughout, even if Cache is switched to another one during the
// scan. A held slot with the right key is passed over, so the same key may occupy several slots
// when several threads use it at once. DescIndex is left alone when nothing is found.
kernels::FftDescriptor* TDFTIDescriptorCache::ScanAndClaim(TSlotTable& Table, int Size1, int Size2,
                                                           TCacheEntryFlags flags, int& DescIndex) {
    for (int i = 0; i < Table.Length; ++i) {
        if (kernels::FftDescriptor* desc = TryClaim(Table, i, Size1, Size2, flags)) {
            DescIndex = i;
            return desc;
        }
    }
    return nullptr;
}

kernels::FftDescriptor* TDFTIDescriptorCache::FindOrCreateDscr(int Size1, int Size2, TCacheEntryFlags flags,
                                                               int& DescIndex) {
    std::lock_guard<std::mutex> lock(cs);
    TSlotTable& table = *Cache.load(std::memory_order_acquire);
    // The remembered slot first.
    if (DescIndex < table.Length)
        if (kernels::FftDescriptor* desc = TryClaim(table, DescIndex, Size1, Size2, flags)) return desc;

    // An empty slot does not end the scan, because a matching descriptor may still follow. The
    // last empty slot seen is the one filled.
    int freeSlot = -1;
    for (int i = 0; i < table.Length; ++i) {
        if (!LoadDesc(table.Slots[i])) {
            freeSlot = i;
            continue;
        }
        if (kernels::FftDescriptor* desc = TryClaim(table, i, Size1, Size2, flags)) {
            DescIndex = i;
            return desc;
        }
    }
    if (freeSlot < 0) {
        // No empty slot: evict every idle descriptor at once.
        for (int i = 0; i < table.Length; ++i) {
            TCacheEntry& e = table.Slots[i];
            if (!LoadDesc(e)) continue;
            // The exchange fails for a held slot, which is then skipped. With 64 full slots of
            // which 3 are held, 61 descriptors are freed and the highest of their slots takes the
            // new one.
            int32_t idle = 0;
            if (!Atomic(e.UsageCount).compare_exchange_strong(idle, EmptyCount, std::memory_order_acq_rel))
                continue;
            // A plain read is enough here: the count is now -1, so no one can claim the slot, and
            // only the lock holder changes Desc.
            kernels::FftDescriptor* desc = e.Desc;
            // The slot is emptied before the kernel call, so if freeing fails and raises, the
            // table holds no pointer to that descriptor.
            Atomic(e.Desc).store(nullptr, std::memory_order_release);
            freeSlot = i;
            const int status = kernels::FftFreeDescriptor(desc);
            if (status != 0) RaiseKernelError("dfti_Free_descriptor_external failed", status);
        }
    }
    if (freeSlot < 0) throw Exception(CacheFullMessage);

    FLRU.Size1 = Size1;
    FLRU.Size2 = Size2;
    FLRU.Flags = flags;
    FLRU.UsageCount = 0;
    BuildDescriptor(true);
    return InstallAndClaim(table, freeSlot, DescIndex);
}

kernels::FftDescriptor* TDFTIDescriptorCache::FastFindOrCreateDscr(int Size1, int Size2, TCacheEntryFlags flags,
                                                                   int& DescIndex) {
    // Hits are served without the lock; only a miss goes on to take it.
    if (kernels::FftDescriptor* desc = ScanAndClaim(*Cache.load(std::memory_order_acquire), Size1, Size2, flags,
                                                    DescIndex))
        return desc;

    std::lock_guard<std::mutex> lock(cs);
    TSlotTable& table = *Cache.load(std::memory_order_acquire);
    // The key is not searched for again under the lock, so two threads missing the same key
    // together each build a descriptor and fill a slot. Slots become empty again only through
    // ClearCache, so the table must have room for all keys in use plus such duplicates.
    int freeSlot = -1;
    for (int i = 0; i < table.Length && freeSlot < 0; ++i)
        if (!LoadDesc(table.Slots[i])) freeSlot = i;
    if (freeSlot < 0) throw Exception(FastCacheFullMessage);

    FLRU.Size1 = Size1;
    FLRU.Size2 = Size2;
    FLRU.Flags = flags;
    FLRU.UsageCount = 0;
    BuildDescriptor(false);
    return InstallAndClaim(table, freeSlot, DescIndex);
}

// Copies the working entry into the empty slot Slot, held by the caller. Runs under the lock.
kernels::FftDescriptor* TDFTIDescriptorCache::InstallAndClaim(TSlotTable& Table, int Slot, int& DescIndex) {
    TCacheEntry& e = Table.Slots[Slot];
    kernels::FftDescriptor* desc = FLRU.Desc;
    // Ownership passes to the slot; without this the destructor would free the descriptor a second
    // time through FLRU.
    FLRU.Desc = nullptr;
    Atomic(e.Size1).store(FLRU.Size1, std::memory_order_relaxed);
    Atomic(e.Size2).store(FLRU.Size2, std::memory_order_relaxed);
    Atomic(e.Flags).store(FLRU.Flags, std::memory_order_relaxed);
    Atomic(e.UsageCount).store(1, std::memory_order_relaxed);  // empty slots are never claimed, so no one races this
    Atomic(e.Desc).store(desc, std::memory_order_release);
    DescIndex = Slot;
    return desc;
}

// Creates, configures and commits the descriptor of FLRU's key into FLRU.Desc.
// On failure the half-built descriptor is freed and the error raised.
void TDFTIDescriptorCache::BuildDescriptor(bool Locked) {
    using namespace kernels;
    const int Size1 = FLRU.Size1;
    const int Size2 = FLRU.Size2;
    const TCacheEntryFlags f = FLRU.Flags;
    // For example, Size2 = 8 gives h = 2 and 10 values, that is 5 complex numbers; Size2 = 7 gives
    // h = 1 and 8 values, that is 4.
    const int h = Size2 % 2 != 0 ? 1 : 2;  // Size2 + h values hold one CCS row of Size2 points
    const bool real = f.Contains(cefReal);
    const bool packed = f.Contains(cefPack) || f.Contains(cefPerm);
    const bool inplace = f.Contains(cefInplace);
    const bool backward = f.Contains(cefBackward);
    const bool use1D = f.Contains(cefUse1D);

    // Does not return, since RaiseKernelError throws; code after a check therefore runs only if
    // the kernel call succeeded.
    auto fail = [this](const char* step, int status) {
        FftFreeDescriptor(FLRU.Desc);
        RaiseKernelError(step, status);
    };
    auto check = [&](int status, const char* step) {
        if (status != FftNoError) fail(step, status);
    };

    const FftDomain domain = real ? FftDomain::Real : FftDomain::Complex;
    // Pack wins if both packed flags are set. The CCS value is not sent to the kernel, because the
    // format is set only for packed transforms.
    const FftPackedFormat format = f.Contains(cefPack)   ? FftPackedFormat::Pack
                                   : f.Contains(cefPerm) ? FftPackedFormat::Perm
                                                         : FftPackedFormat::CCS;
    // Three shapes: Size2 = 0 is one transform of length Size1; cefUse1D is Size1 separate
    // transforms of length Size2; otherwise it is one 2D transform. The 2D lengths start with
    // Size2, the dimension whose elements are adjacent, and the strides set below follow the same
    // order.
    int dimension = 1;
    if (Size2 == 0) {
        FIntVec[0] = Size1;
    } else if (use1D) {
        FIntVec[0] = Size2;
    } else {
        dimension = 2;
        FIntVec[0] = Size2;
        FIntVec[1] = Size1;
    }
    const FftPrecision precision = TPrecisionTraits::Single ? FftPrecision::Single : FftPrecision::Double;
    check(FftCreateDescriptor(FLRU.Desc, precision, domain, dimension, FIntVec.data()), "Can't create descriptor");

    if (packed) check(FftSetPackedFormat(FLRU.Desc, format), "Can't update descriptor: pack format param");

    if (use1D) {
        // Complex and packed rows take Size2 elements, but an unpacked real spectrum needs Size2 +
        // h. For a forward transform out of place with Size2 = 8, rows are read 8 apart and
        // written 10 apart, or 16 apart with cefDoubleDistance. In place both distances must be
        // 10, as input and output share the rows.
        int inDistance = Size2, outDistance = Size2;
        if (real && !packed) {
            if (inplace) {
                inDistance = outDistance = Size2 + h;
            } else {
                inDistance = backward ? Size2 + h : Size2;
                outDistance = f.Contains(cefDoubleDistance) ? 2 * Size2 : Size2 + h;
            }
        }
        check(FftSetNumberOfTransforms(FLRU.Desc, Size1), "Can't update descriptor: number of transformations");
        check(FftSetInputDistance(FLRU.Desc, inDistance), "Can't update descriptor: input distance param");
        check(FftSetOutputDistance(FLRU.Desc, outDistance), "Can't update descriptor: output distance param");
    }

    check(FftSetPlacement(FLRU.Desc, inplace ? FftPlacement::InPlace : FftPlacement::NotInPlace),
          "Can't update descriptor: placement param");

    if (f.Contains(cefUseScale)) {
        // The scale divides by the points of one transform, not of the batch: Size1 = 4 and Size2
        // = 8 give 1/8 with cefUse1D and 1/32 in 2D. The product is taken in double so that large
        // sizes cannot overflow int.
        const double n = Size2 == 0 ? double(Size1) : use1D ? double(Size2) : double(Size1) * double(Size2);
        check(FftSetBackwardScale(FLRU.Desc, static_cast<TSample>(1.0 / n)),
              "Can't update descriptor: backward scale param");
    }

    if (Size2 != 0 && real && !use1D && !packed) {
        // The strides are an offset of 0, a step of 1 within a row and the step between rows. With
        // Size2 = 8, a forward transform out of place reads rows 8 apart and writes them 10 apart;
        // in place, the input strides alone are set, at 10.
        FIntVec[0] = 0;
        FIntVec[1] = 1;
        FIntVec[2] = inplace || backward ? Size2 + h : Size2;
        check(FftSetInputStrides(FLRU.Desc, FIntVec.data()), "Can't update descriptor: input strides param");
        if (!inplace) {
            FIntVec[2] = Size2 + h;
            check(FftSetOutputStrides(FLRU.Desc, FIntVec.data()), "Can't update descriptor: output strides param");
        }
    }

    if (f.Contains(cefScrambled))
        check(FftSetOrdering(FLRU.Desc, FftOrdering::BackwardScrambled),
              "Can't update descriptor: scrambled order param");

    const int status = FftCommitDescriptor(FLRU.Desc);
    if (status != FftNoError) {
        // Locked does not tell whether the mutex is held, as both callers hold it; it only selects
        // the longer advice on memory failure for the normal mode.
        if (Locked && status == FftMemoryError) {
            FftFreeDescriptor(FLRU.Desc);
            throw Exception(CommitOutOfMemoryMessage);
        }
        fail("Can't commit descriptor", status);
    }
}

// Frees every descriptor; the caller holds the lock.
void TDFTIDescriptorCache::ClearCache() {
    // Checked before anything is freed, so a refusal here leaves the table whole. In fast mode a
    // thread can still claim a slot after this check, which the exchange below detects; by then
    // the slots before it may already be empty.
    if (HeldCount() > 0) throw EKorvaneException("FFT Descriptor cache cannot be reset while FFTs are being executed!");
    TSlotTable& table = *Cache.load(std::memory_order_acquire);
    for (int i = 0; i < table.Length; ++i) {
        TCacheEntry& e = table.Slots[i];
        if (!LoadDesc(e)) continue;
        int32_t idle = 0;
        if (!Atomic(e.UsageCount).compare_exchange_strong(idle, EmptyCount, std::memory_order_acq_rel))
            throw Exception(
                "FFT descriptor cache cannot be reset while it is still in use. Make sure all threads have finished "
                "executing FFTs first!");
        kernels::FftDescriptor* desc = e.Desc;
        Atomic(e.Desc).store(nullptr, std::memory_order_release);
        const int status = kernels::FftFreeDescriptor(desc);
        if (status != 0) RaiseKernelError("dfti_Free_descriptor_external failed", status);
    }
}

// Both size checks come before the lock, so a refused value changes nothing; 1 to 7 are refused as
// well. The new table starts empty, so descriptors are rebuilt on demand after each call, even one
// with the same size.
void TDFTIDescriptorCache::SetMaxCacheSize(int Value) {
    if (Value <= 0) {
        char text[128];
        std::snprintf(text, sizeof text, "TDFTIDescriptorCache.SetMaxCacheSize: Invalid cache size: %d (expected >= 0)",
                      Value);
        throw Exception(text);
    }
    if (Value < 8) throw Exception("TDFTIDescriptorCache.SetMaxCacheSize: Minimum cache size allowed = 8");
    std::lock_guard<std::mutex> lock(cs);
    ClearCache();
    // Readers in fast mode may still look at the old table: it stays allocated (all
    // slots empty) until the cache is destroyed.
    auto table = std::make_unique<TSlotTable>(Value);
    Cache.store(table.get(), std::memory_order_release);
    FRetiredTables.push_back(std::move(table));
    FMaxCacheSize.store(Value, std::memory_order_release);
}

void TDFTIDescriptorCache::SetFastCache(bool Value) {
    if (Value == FastCache()) return;
    std::lock_guard<std::mutex> lock(cs);
    // Clearing comes before the switch: if a descriptor is still held it throws, and the cache
    // stays in fast mode. Turning fast mode on keeps the descriptors already built.
    if (!Value) ClearCache();
    FFastCache.store(Value, std::memory_order_release);
}

namespace {
std::mutex& AccessorLock() {
    static std::mutex* const lock = new std::mutex;  // never destroyed, like the cache it guards
    return *lock;
}
}  // namespace

namespace fft_cache_detail {

std::atomic<TDFTIDescriptorCache*> TheCache{nullptr};

// The pointer is tested under the lock, so threads arriving together get the same instance. The
// release store lets a thread that loads the pointer with acquire order see a fully constructed
// cache.
TDFTIDescriptorCache& CreateCache() {
    std::lock_guard<std::mutex> lock(AccessorLock());
    TDFTIDescriptorCache* cache = TheCache.load(std::memory_order_relaxed);
    if (!cache) {
        cache = new TDFTIDescriptorCache;
        TheCache.store(cache, std::memory_order_release);
    }
    return *cache;
}

}  // namespace fft_cache_detail

// The pointer is cleared before the cache is deleted, and a later CreateCache builds a new one.
// References obtained earlier become invalid, so callers must have finished with the cache. A call
// with no cache present does nothing.
void ReleaseFFTDescriptorCache() {
    using fft_cache_detail::TheCache;
    std::lock_guard<std::mutex> lock(AccessorLock());
    delete TheCache.exchange(nullptr, std::memory_order_acq_rel);
}

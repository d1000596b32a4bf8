#include "numeric/matrix/lapack_data.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/convert.h"
#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"

namespace lapack_data_detail {

namespace {

// The thread's store of scratch blocks beyond the pool's. A block is kept for the next
// request up to KeptDoubles doubles (32 MB); a larger one is freed when it comes back.
constexpr size_t KeptDoubles = size_t(1) << 22;

// Blocks start on the library's value alignment, as pooled and allocated values do, so
// that LAPACK sees the same alignment whichever storage an array comes from.
struct TAlignedDelete {
    void operator()(double* p) const { ::operator delete[](p, std::align_val_t(MemoryAlignment)); }
};

struct TStoreBlock {
    std::unique_ptr<double[], TAlignedDelete> Data;
    size_t Doubles = 0;
    bool Used = false;
};
thread_local std::vector<TStoreBlock> Store;

// The smallest free block that holds Doubles values; otherwise a free block (or a new
// one) gets new storage of that size. Returns the block's index.
int TakeStoreBlock(size_t Doubles) {
    int best = -1, free = -1;
    for (int i = 0; i < int(Store.size()); ++i) {
        const TStoreBlock& b = Store[size_t(i)];
        if (b.Used) continue;
        if (free < 0) free = i;
        if (b.Doubles >= Doubles && (best < 0 || b.Doubles < Store[size_t(best)].Doubles)) best = i;
    }
    if (best < 0) {
        if (free < 0) {
            Store.emplace_back();
            free = int(Store.size()) - 1;
        }
        TStoreBlock& b = Store[size_t(free)];
        b.Data.reset();
        b.Doubles = 0;
        try {
            b.Data.reset(static_cast<double*>(
                ::operator new[](Doubles * sizeof(double), std::align_val_t(MemoryAlignment))));
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory("Korvane: Out of memory!");
        }
        b.Doubles = Doubles;
        best = free;
    }
    Store[size_t(best)].Used = true;
    return best;
}

}  // namespace

void* TakeScratch(TScratch& Holder, size_t Count, size_t ElementBytes) {
    if (Count == 0) return nullptr;
    const size_t values = (Count * ElementBytes + sizeof(TSample) - 1) / sizeof(TSample);
    if (values > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    // No pool blocks that size (none at all in the single build): straight to the store.
    if (values <= static_cast<size_t>(Controller().VecCacheElements())) CreateIt(Holder.Pooled);
    if (Holder.Pooled != nullptr && values <= static_cast<size_t>(Holder.Pooled->ActualSize())) {
        try {
            Holder.Pooled->Size(static_cast<int>(values));
        } catch (...) {
            ReleaseScratch(Holder);
            throw;
        }
        return Holder.Pooled->Values();
    }
    // Beyond the pool's blocks (or a full pool): the thread's store.
    if (Holder.Pooled != nullptr) Controller().ReleaseItx(Holder.Pooled);
    Holder.Pooled = nullptr;
    const size_t doubles = (Count * ElementBytes + sizeof(double) - 1) / sizeof(double);
    Holder.Block = TakeStoreBlock(doubles);
    return Store[size_t(Holder.Block)].Data.get();
}

void ReleaseScratch(TScratch& Holder) noexcept {
    if (Holder.Pooled != nullptr) {
        Controller().ReleaseItx(Holder.Pooled);
        Holder.Pooled = nullptr;
    }
    if (Holder.Block >= 0) {
        TStoreBlock& b = Store[size_t(Holder.Block)];
        b.Used = false;
        if (b.Doubles > KeptDoubles) {
            b.Data.reset();
            b.Doubles = 0;
        }
        Holder.Block = -1;
    }
}

}  // namespace lapack_data_detail

namespace {

// Samples to the doubles LAPACK works on and back: a copy in the double build.
[[maybe_unused]] inline void Widen(const float* Src, double* Dst, int n) { kernels::Convert(Src, Dst, n); }
[[maybe_unused]] inline void Widen(const double* Src, double* Dst, int n) { std::memcpy(Dst, Src, size_t(n) * sizeof(double)); }
[[maybe_unused]] inline void Narrow(const double* Src, float* Dst, int n) { kernels::Convert(Src, Dst, n); }
[[maybe_unused]] inline void Narrow(const double* Src, double* Dst, int n) { std::memcpy(Dst, Src, size_t(n) * sizeof(double)); }

}  // namespace

template <LapackElement E>
void LoadLapackValues(const TKorvane& X, E* Dst) {
    constexpr bool complexElement = std::same_as<E, std::complex<double>>;
    const int n = X.Length();
    if (n == 0) return;
    auto* values = reinterpret_cast<double*>(Dst);
    if (X.Complex()) {
        if constexpr (!complexElement) RaiseKorvaneError("LoadLapackValues: complex values as a real array");
        Widen(X.Values(), values, 2 * n);
    } else if constexpr (complexElement) {
        const TSample* src = X.Values();
        for (int i = 0; i < n; ++i) Dst[i] = E(src[i], 0.0);
    } else {
        Widen(X.Values(), values, n);
    }
}

template <LapackElement E>
TLapackArray<E>::TLapackArray(const TKorvane& X, bool Load, TAnyObject) : FCount(X.Length()) {
    const bool complexData = X.Complex();
    if constexpr (!ComplexElement) {
        if (complexData) RaiseKorvaneError("TLapackArray: complex values as a real array");
    }
    // The double build works on the object's own values where the kinds agree.
    if constexpr (!TPrecisionTraits::Single) {
        if (complexData == ComplexElement) {
            // Written only through an array made from a mutable X (see the header).
            FData = reinterpret_cast<E*>(const_cast<TSample*>(X.Values()));
            return;
        }
    }
    FData = static_cast<E*>(lapack_data_detail::TakeScratch(FHolder, size_t(FCount), sizeof(E)));
    if (Load) LoadLapackValues(X, FData);
}

template <LapackElement E>
void TLapackArray<E>::Store(TKorvane& X) const {
    if (!Copied()) return;
    if (X.Complex() != ComplexElement || X.Length() != FCount)
        RaiseKorvaneError("TLapackArray.Store: the object changed its kind or length");
    Narrow(reinterpret_cast<const double*>(FData), X.Values(), ComplexElement ? 2 * FCount : FCount);
}

template void LoadLapackValues(const TKorvane& X, double* Dst);
template void LoadLapackValues(const TKorvane& X, std::complex<double>* Dst);
template class TLapackArray<double>;
template class TLapackArray<std::complex<double>>;

#include "numeric/matrix/lapack_data.h"

#include <cstdint>
#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/kernels/convert.h"
#include "numeric/vector/vec.h"
#include "numeric/core/precision_traits.h"

namespace lapack_data_detail {

void* TakeScratch(TVec*& Holder, size_t Count, size_t ElementBytes) {
    if (Count == 0) return nullptr;
    const size_t values = (Count * ElementBytes + sizeof(TSample) - 1) / sizeof(TSample);
    if (values > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory("Korvane: Out of memory!");
    CreateIt(Holder);
    try {
        Holder->Size(static_cast<int>(values));
    } catch (...) {
        ReleaseScratch(Holder);
        throw;
    }
    return Holder->Values();
}

void ReleaseScratch(TVec*& Holder) noexcept {
    if (Holder == nullptr) return;
    Controller().ReleaseItx(Holder);
    Holder = nullptr;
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
TLapackArray<E>::TLapackArray(const TKorvane& X, bool Load) : FCount(X.Length()) {
    const bool complexData = X.Complex();
    if constexpr (!ComplexElement) {
        if (complexData) RaiseKorvaneError("TLapackArray: complex values as a real array");
    }
    // The double build works on the object's own values where the kinds agree.
    if constexpr (!TPrecisionTraits::Single) {
        if (complexData == ComplexElement) {
            FData = reinterpret_cast<E*>(X.Values());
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

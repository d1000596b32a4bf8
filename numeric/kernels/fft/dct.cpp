#include "numeric/kernels/fft/dct.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

#include "numeric/kernels/fft/fft.h"
#include "numeric/kernels/fft/detail/fftw_traits.h"
#include "numeric/kernels/status.h"

namespace kernels {

// FFTW's REDFT10 computes Y[k] = 2 sum x[n] cos(pi (2n + 1) k / (2N)) and REDFT01
// computes x[n] = X[0] + 2 sum_{k>0} X[k] cos(pi (2n + 1) k / (2N)). The orthonormal
// forward scales Y[0] by 1/(2 sqrt N) and the other bins by 1/sqrt(2N); the
// orthonormal inverse scales X[0] by 1/sqrt N and the others by 1/sqrt(2N) before
// REDFT01, into the destination, and transforms that in place.
//
// The transforms create a spec for each call, so a spec makes only the plan a call
// needs, on first need: by placement (out of place, in place), one for arrays with
// the alignment of FFTW's own allocations and an FFTW_UNALIGNED one for any other.
template <typename T>
class DctSpec {
    using A = fftw::Api<T>;
    using Plan = typename A::Plan;

public:
    DctSpec(int Length, DctDirection Direction) : FLength(Length), FDirection(Direction) {
        const double n = Length;
        FScaleFirst = static_cast<T>(Direction == DctDirection::Forward ? 1.0 / (2.0 * std::sqrt(n)) : 1.0 / std::sqrt(n));
        FScaleRest = static_cast<T>(1.0 / std::sqrt(2.0 * n));
        T* probe = static_cast<T*>(A::Malloc(sizeof(T)));
        FAlignedClass = probe ? A::AlignmentOf(probe) : 0;
        A::Free(probe);
    }
    ~DctSpec() {
        std::lock_guard<std::mutex> lock(FftPlannerLock());
        for (auto& byAlignment : FPlans)
            for (auto& p : byAlignment)
                if (Plan plan = p.load(std::memory_order_acquire)) A::Destroy(plan);
    }
    DctSpec(const DctSpec&) = delete;
    DctSpec& operator=(const DctSpec&) = delete;

    int Run(DctDirection Direction, const T* Src, T* Dst) const {
        if (!Src || !Dst) return StsNullPtrErr;
        if (Direction != FDirection) return StsContextMatchErr;
        if (FDirection == DctDirection::Forward) {
            const int placement = Src == Dst ? InPlace : OutOfPlace;
            const Plan p = PlanFor(placement, Src, Dst);
            if (!p) return StsMemAllocErr;
            A::ExecR2R(p, const_cast<T*>(Src), Dst);
            Scale(Dst, Dst);
        } else {
            const Plan p = PlanFor(InPlace, Dst, Dst);
            if (!p) return StsMemAllocErr;
            Scale(Src, Dst);
            A::ExecR2R(p, Dst, Dst);
        }
        return StsNoErr;
    }

private:
    static constexpr int OutOfPlace = 0, InPlace = 1;

    Plan PlanFor(int placement, const T* in, const T* out) const {
        const int unaligned = A::AlignmentOf(in) == FAlignedClass && A::AlignmentOf(out) == FAlignedClass ? 0 : 1;
        std::atomic<Plan>& slot = FPlans[placement][unaligned];
        Plan p = slot.load(std::memory_order_acquire);
        if (p) return p;
        std::lock_guard<std::mutex> once(FMakeLock);
        p = slot.load(std::memory_order_relaxed);
        if (p) return p;
        // FFTW_ESTIMATE leaves the planning arrays untouched; only their alignment
        // and whether they coincide matter.
        T* a = static_cast<T*>(A::Malloc(sizeof(T) * size_t(FLength)));
        T* b = placement == InPlace ? a : static_cast<T*>(A::Malloc(sizeof(T) * size_t(FLength)));
        if (a && b) {
            const auto kind = FDirection == DctDirection::Forward ? FFTW_REDFT10 : FFTW_REDFT01;
            std::lock_guard<std::mutex> lock(FftPlannerLock());
            p = A::R2R(FLength, a, b, kind, FFTW_ESTIMATE | (unaligned ? FFTW_UNALIGNED : 0u));
        }
        if (b != a) A::Free(b);
        A::Free(a);
        if (p) slot.store(p, std::memory_order_release);
        return p;
    }

    void Scale(const T* src, T* dst) const {
        dst[0] = src[0] * FScaleFirst;
        for (int i = 1; i < FLength; ++i) dst[i] = src[i] * FScaleRest;
    }

    int FLength;
    DctDirection FDirection;
    T FScaleFirst, FScaleRest;
    int FAlignedClass = 0;                            // FFTW's alignment class of its own allocations
    mutable std::atomic<Plan> FPlans[2][2] = {};      // [out of place, in place][aligned, unaligned]
    mutable std::mutex FMakeLock;
};

namespace {

template <typename T>
int Create(DctSpec<T>*& Spec, int Length, DctDirection Direction) {
    Spec = nullptr;
    if (Length < 1) return StsSizeErr;
    if (Direction != DctDirection::Forward && Direction != DctDirection::Inverse) return StsBadArgErr;
    Spec = new (std::nothrow) DctSpec<T>(Length, Direction);
    return Spec ? StsNoErr : StsMemAllocErr;
}

template <typename T>
int Run(const DctSpec<T>* Spec, DctDirection Direction, const T* Src, T* Dst) {
    if (!Spec) return StsNullPtrErr;
    return Spec->Run(Direction, Src, Dst);
}

}  // namespace

int DctCreate(DctSpec<double>*& Spec, int Length, DctDirection Direction) { return Create(Spec, Length, Direction); }
int DctCreate(DctSpec<float>*& Spec, int Length, DctDirection Direction) { return Create(Spec, Length, Direction); }

int DctFree(DctSpec<double>*& Spec) {
    delete Spec;
    Spec = nullptr;
    return StsNoErr;
}
int DctFree(DctSpec<float>*& Spec) {
    delete Spec;
    Spec = nullptr;
    return StsNoErr;
}

int DctForward(const DctSpec<double>* Spec, const double* Src, double* Dst) {
    return Run(Spec, DctDirection::Forward, Src, Dst);
}
int DctForward(const DctSpec<float>* Spec, const float* Src, float* Dst) {
    return Run(Spec, DctDirection::Forward, Src, Dst);
}
int DctForward(const DctSpec<double>* Spec, double* SrcDst) { return Run(Spec, DctDirection::Forward, SrcDst, SrcDst); }
int DctForward(const DctSpec<float>* Spec, float* SrcDst) { return Run(Spec, DctDirection::Forward, SrcDst, SrcDst); }
int DctInverse(const DctSpec<double>* Spec, const double* Src, double* Dst) {
    return Run(Spec, DctDirection::Inverse, Src, Dst);
}
int DctInverse(const DctSpec<float>* Spec, const float* Src, float* Dst) {
    return Run(Spec, DctDirection::Inverse, Src, Dst);
}
int DctInverse(const DctSpec<double>* Spec, double* SrcDst) { return Run(Spec, DctDirection::Inverse, SrcDst, SrcDst); }
int DctInverse(const DctSpec<float>* Spec, float* SrcDst) { return Run(Spec, DctDirection::Inverse, SrcDst, SrcDst); }

}  // namespace kernels

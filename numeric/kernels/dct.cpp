/*
 * Computes orthonormal cosine transforms with FFTW plans that are built once per length and
 * direction and then reused. DctCreate fills a spec with scale factors and plans, the forward and
 * inverse calls only read it, and DctFree releases it. Each run picks a plan by placement and
 * address alignment, scaling after the transform when going forward and before it when going back.
 * Making and destroying plans happens under the shared planner lock; running them does not take
 * it.
 */
#include "numeric/kernels/dct.h"

#include <cmath>
#include <mutex>
#include <new>

#include "numeric/kernels/fft.h"
#include "numeric/kernels/fftw_traits.h"
#include "numeric/kernels/status.h"

namespace kernels {

// FFTW's REDFT10 computes Y[k] = 2 sum x[n] cos(pi (2n + 1) k / (2N)) and REDFT01
// computes x[n] = X[0] + 2 sum_{k>0} X[k] cos(pi (2n + 1) k / (2N)). The orthonormal
// forward scales Y[0] by 1/(2 sqrt N) and the other bins by 1/sqrt(2N); the
// orthonormal inverse scales X[0] by 1/sqrt N and the others by 1/sqrt(2N) before
// REDFT01. The forward needs plans in and out of place, the inverse scales into the
// destination and transforms it in place. Each placement has a plan for the
// alignment it was made with and an FFTW_UNALIGNED one for any other address.
template <typename T>
class DctSpec {
    using A = fftw::Api<T>;
    using Plan = typename A::Plan;

public:
    DctSpec(int Length, DctDirection Direction) : FLength(Length), FDirection(Direction) {
        const double n = Length;
        // For N = 4 the forward factors are 0.25 and about 0.354: four ones give Y[0] = 8, scaled
        // to 2.
        FScaleFirst = static_cast<T>(Direction == DctDirection::Forward ? 1.0 / (2.0 * std::sqrt(n)) : 1.0 / std::sqrt(n));
        FScaleRest = static_cast<T>(1.0 / std::sqrt(2.0 * n));
    }
    ~DctSpec() {
        // FFTW's planner and plan destruction are not thread-safe, so both hold this lock.
        std::lock_guard<std::mutex> lock(FftPlannerLock());
        for (auto& byAlignment : FPlans)
            for (Plan& p : byAlignment)
                if (p) A::Destroy(p);
    }
    DctSpec(const DctSpec&) = delete;
    DctSpec& operator=(const DctSpec&) = delete;

    int Create() {
        // These arrays serve only for planning; Run passes the caller's arrays to the finished
        // plans.
        T* a = static_cast<T*>(A::Malloc(sizeof(T) * size_t(FLength)));
        T* b = static_cast<T*>(A::Malloc(sizeof(T) * size_t(FLength)));
        int status = a && b ? StsNoErr : StsMemAllocErr;
        if (status == StsNoErr) {
            const auto kind = FDirection == DctDirection::Forward ? FFTW_REDFT10 : FFTW_REDFT01;
            std::lock_guard<std::mutex> lock(FftPlannerLock());
            for (int placement = 0; placement < 2 && status == StsNoErr; ++placement) {
                // The inverse always runs in place, so its out of place slots stay null.
                if (placement == OutOfPlace && FDirection == DctDirection::Inverse) continue;
                T* out = placement == InPlace ? a : b;
                for (int unaligned = 0; unaligned < 2; ++unaligned) {
                    Plan p = A::R2R(FLength, a, out, kind, FFTW_ESTIMATE | (unaligned ? FFTW_UNALIGNED : 0u));
                    if (!p) {
                        // Plans already stored are left for the destructor, which runs when the
                        // caller deletes the failed spec.
                        status = StsMemAllocErr;
                        break;
                    }
                    FPlans[placement][unaligned] = p;
                }
                // FFTW lets a plan run on other arrays only if their alignment matches, unless it
                // was made with FFTW_UNALIGNED, so PlanFor compares against these.
                FAlignment[placement][0] = A::AlignmentOf(a);
                FAlignment[placement][1] = A::AlignmentOf(out);
            }
        }
        A::Free(a);
        A::Free(b);
        return status;
    }

    int Run(DctDirection Direction, const T* Src, T* Dst) const {
        if (!Src || !Dst) return StsNullPtrErr;
        // The plans and factors fit one direction only, so a spec cannot serve the other.
        if (Direction != FDirection) return StsContextMatchErr;
        if (FDirection == DctDirection::Forward) {
            const int placement = Src == Dst ? InPlace : OutOfPlace;
            A::ExecR2R(PlanFor(placement, Src, Dst), const_cast<T*>(Src), Dst);
            Scale(Dst, Dst);
        } else {
            // Scaling into Dst first leaves a separate Src untouched; with Src equal to Dst it
            // works element by element.
            Scale(Src, Dst);
            A::ExecR2R(PlanFor(InPlace, Dst, Dst), Dst, Dst);
        }
        return StsNoErr;
    }

private:
    static constexpr int OutOfPlace = 0, InPlace = 1;

    Plan PlanFor(int placement, const T* in, const T* out) const {
        const bool aligned =
            A::AlignmentOf(in) == FAlignment[placement][0] && A::AlignmentOf(out) == FAlignment[placement][1];
        return FPlans[placement][aligned ? 0 : 1];
    }

    void Scale(const T* src, T* dst) const {
        // Relies on a length of at least 1, which the Create function below enforces.
        dst[0] = src[0] * FScaleFirst;
        for (int i = 1; i < FLength; ++i) dst[i] = src[i] * FScaleRest;
    }

    int FLength;
    DctDirection FDirection;
    T FScaleFirst, FScaleRest;
    Plan FPlans[2][2] = {};      // [out of place, in place][aligned, unaligned]
    int FAlignment[2][2] = {};  // alignment classes the aligned plans were made for
};

namespace {

template <typename T>
int Create(DctSpec<T>*& Spec, int Length, DctDirection Direction) {
    // Cleared first, so each failure leaves the caller with a null spec.
    Spec = nullptr;
    if (Length < 1) return StsSizeErr;
    if (Direction != DctDirection::Forward && Direction != DctDirection::Inverse) return StsBadArgErr;
    auto* s = new (std::nothrow) DctSpec<T>(Length, Direction);
    if (!s) return StsMemAllocErr;
    const int status = s->Create();
    if (status != StsNoErr) {
        delete s;
        return status;
    }
    Spec = s;
    return StsNoErr;
}

template <typename T>
int Run(const DctSpec<T>* Spec, DctDirection Direction, const T* Src, T* Dst) {
    if (!Spec) return StsNullPtrErr;
    return Spec->Run(Direction, Src, Dst);
}

}  // namespace

int DctCreate(DctSpec<double>*& Spec, int Length, DctDirection Direction) { return Create(Spec, Length, Direction); }
int DctCreate(DctSpec<float>*& Spec, int Length, DctDirection Direction) { return Create(Spec, Length, Direction); }

// Nulling the pointer makes a second call harmless, as deleting null does nothing.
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
// Passing the same pointer twice is what makes Run choose the in place plan.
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

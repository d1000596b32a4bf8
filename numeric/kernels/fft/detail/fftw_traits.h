// One face over FFTW's double (fftw_) and single (fftwf_) interfaces, for the
// kernel layer's own use. Planner calls and plan destruction must run under
// kernels::FftPlannerLock().
#pragma once

#include <fftw3.h>

#include <cstddef>
#include <cstdint>

namespace kernels::fftw {

using IoDim = fftw_iodim64;  // the same structure in both precisions

template <typename T>
struct Api;

template <>
struct Api<double> {
    using Plan = fftw_plan;
    static Plan SplitDft(int rank, const IoDim* dims, int hrank, const IoDim* hdims, double* ri, double* ii,
                         double* ro, double* io, unsigned flags) {
        return fftw_plan_guru64_split_dft(rank, dims, hrank, hdims, ri, ii, ro, io, flags);
    }
    static Plan SplitR2C(int rank, const IoDim* dims, int hrank, const IoDim* hdims, double* in, double* ro,
                         double* io, unsigned flags) {
        return fftw_plan_guru64_split_dft_r2c(rank, dims, hrank, hdims, in, ro, io, flags);
    }
    static Plan SplitC2R(int rank, const IoDim* dims, int hrank, const IoDim* hdims, double* ri, double* ii,
                         double* out, unsigned flags) {
        return fftw_plan_guru64_split_dft_c2r(rank, dims, hrank, hdims, ri, ii, out, flags);
    }
    static Plan R2R(int n, double* in, double* out, fftw_r2r_kind kind, unsigned flags) {
        return fftw_plan_r2r_1d(n, in, out, kind, flags);
    }
    static void ExecDft(Plan p, double* ri, double* ii, double* ro, double* io) {
        fftw_execute_split_dft(p, ri, ii, ro, io);
    }
    static void ExecR2C(Plan p, double* in, double* ro, double* io) { fftw_execute_split_dft_r2c(p, in, ro, io); }
    static void ExecC2R(Plan p, double* ri, double* ii, double* out) { fftw_execute_split_dft_c2r(p, ri, ii, out); }
    static void ExecR2R(Plan p, double* in, double* out) { fftw_execute_r2r(p, in, out); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
    static void* Malloc(size_t bytes) { return fftw_malloc(bytes); }
    static void Free(void* p) { fftw_free(p); }
    static int AlignmentOf(const double* p) { return fftw_alignment_of(const_cast<double*>(p)); }
};

template <>
struct Api<float> {
    using Plan = fftwf_plan;
    static Plan SplitDft(int rank, const IoDim* dims, int hrank, const IoDim* hdims, float* ri, float* ii,
                         float* ro, float* io, unsigned flags) {
        return fftwf_plan_guru64_split_dft(rank, dims, hrank, hdims, ri, ii, ro, io, flags);
    }
    static Plan SplitR2C(int rank, const IoDim* dims, int hrank, const IoDim* hdims, float* in, float* ro,
                         float* io, unsigned flags) {
        return fftwf_plan_guru64_split_dft_r2c(rank, dims, hrank, hdims, in, ro, io, flags);
    }
    static Plan SplitC2R(int rank, const IoDim* dims, int hrank, const IoDim* hdims, float* ri, float* ii,
                         float* out, unsigned flags) {
        return fftwf_plan_guru64_split_dft_c2r(rank, dims, hrank, hdims, ri, ii, out, flags);
    }
    static Plan R2R(int n, float* in, float* out, fftwf_r2r_kind kind, unsigned flags) {
        return fftwf_plan_r2r_1d(n, in, out, kind, flags);
    }
    static void ExecDft(Plan p, float* ri, float* ii, float* ro, float* io) {
        fftwf_execute_split_dft(p, ri, ii, ro, io);
    }
    static void ExecR2C(Plan p, float* in, float* ro, float* io) { fftwf_execute_split_dft_r2c(p, in, ro, io); }
    static void ExecC2R(Plan p, float* ri, float* ii, float* out) { fftwf_execute_split_dft_c2r(p, ri, ii, out); }
    static void ExecR2R(Plan p, float* in, float* out) { fftwf_execute_r2r(p, in, out); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
    static void* Malloc(size_t bytes) { return fftwf_malloc(bytes); }
    static void Free(void* p) { fftwf_free(p); }
    static int AlignmentOf(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)); }
};

// FFTW's alignment class of an address (fftw_alignment_of) without a call into FFTW:
// FFTW takes the address modulo its SIMD alignment, so the low bits give the same
// answer. The modulus is found once per precision by comparing FFTW's answers on the
// values of one of its own allocations with each power-of-two candidate; should none
// agree on every address, Of asks FFTW itself.
template <typename T>
class AlignmentClass {
public:
    static int Of(const T* p) {
        const uintptr_t mask = Mask();
        return mask != NoMask ? static_cast<int>(reinterpret_cast<uintptr_t>(p) & mask) : Api<T>::AlignmentOf(p);
    }
    // Whether a and b are of the classes ClassA and ClassB.
    static bool BothOf(const T* a, const T* b, int ClassA, int ClassB) {
        const uintptr_t mask = Mask();
        if (mask == NoMask) return Api<T>::AlignmentOf(a) == ClassA && Api<T>::AlignmentOf(b) == ClassB;
        return static_cast<int>(reinterpret_cast<uintptr_t>(a) & mask) == ClassA &&
               static_cast<int>(reinterpret_cast<uintptr_t>(b) & mask) == ClassB;
    }
    // The modulus in bytes, 0 when FFTW is asked on every call.
    static size_t Modulus() { return Mask() != NoMask ? size_t(Mask()) + 1 : 0; }

private:
    static constexpr uintptr_t NoMask = ~uintptr_t(0);

    static uintptr_t Mask() {
        static const uintptr_t mask = Probe();
        return mask;
    }

    static uintptr_t Probe() {
        constexpr size_t Span = 256;  // values probed
        T* block = static_cast<T*>(Api<T>::Malloc(Span * sizeof(T)));
        if (!block) return NoMask;
        uintptr_t found = NoMask;
        for (size_t modulus = sizeof(T); modulus <= Span * sizeof(T) / 4 && found == NoMask; modulus *= 2) {
            bool agrees = true;
            for (size_t k = 0; k < Span && agrees; ++k)
                agrees = Api<T>::AlignmentOf(block + k) ==
                         static_cast<int>(reinterpret_cast<uintptr_t>(block + k) % modulus);
            if (agrees) found = modulus - 1;
        }
        Api<T>::Free(block);
        return found;
    }
};

// A growable work buffer of the calling thread, allocated with FFTW's alignment.
template <typename T>
class ThreadScratch {
public:
    ~ThreadScratch() { Api<T>::Free(FData); }
    // At least Count values, or null when memory ran out. The contents are not kept.
    T* Get(size_t Count) {
        if (Count > FCount) {
            Api<T>::Free(FData);
            FData = static_cast<T*>(Api<T>::Malloc(Count * sizeof(T)));
            FCount = FData ? Count : 0;
        }
        return FData;
    }

private:
    T* FData = nullptr;
    size_t FCount = 0;
};

template <typename T>
T* ScratchOfThisThread(int Which, size_t Count) {
    thread_local ThreadScratch<T> buffers[2];
    return buffers[Which].Get(Count);
}

}  // namespace kernels::fftw

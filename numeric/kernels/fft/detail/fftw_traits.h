// One face over FFTW's double (fftw_) and single (fftwf_) interfaces, for the
// kernel layer's own use. Planner calls and plan destruction must run under
// kernels::FftPlannerLock().
#pragma once

#include <fftw3.h>

#include <cstddef>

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

// The library routines the benchmarks measure our operations against, at the build's
// own precision: one overload per element type (float: the S routines of BLAS and
// LAPACK and FFTW's fftwf_ interface; double: the D routines and fftw_), so that a
// benchmark hands its TSample data to the baseline of the same precision.
//
// The Fortran routines of both precisions are declared by the numeric library.
#pragma once

#include <fftw3.h>

#include <cstddef>
#include <mutex>

#include "numeric/core/types.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/kernels/lapack/blas.h"
#include "numeric/kernels/lapack/lapack.h"

namespace bench {

// ---- BLAS products (column-major, as BLAS states them) ------------------------------------------

inline void Gemm(char ta, char tb, int m, int n, int k, float alpha, const float* a, int lda, const float* b,
                 int ldb, float beta, float* c, int ldc) {
    sgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Gemm(char ta, char tb, int m, int n, int k, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc) {
    dgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Symm(char side, char uplo, int m, int n, float alpha, const float* a, int lda, const float* b, int ldb,
                 float beta, float* c, int ldc) {
    ssymm_(&side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Symm(char side, char uplo, int m, int n, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc) {
    dsymm_(&side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Trmm(char side, char uplo, char ta, char diag, int m, int n, float alpha, const float* a, int lda,
                 float* b, int ldb) {
    strmm_(&side, &uplo, &ta, &diag, &m, &n, &alpha, a, &lda, b, &ldb);
}
inline void Trmm(char side, char uplo, char ta, char diag, int m, int n, double alpha, const double* a, int lda,
                 double* b, int ldb) {
    dtrmm_(&side, &uplo, &ta, &diag, &m, &n, &alpha, a, &lda, b, &ldb);
}

// ---- LAPACK solvers ------------------------------------------------------------------------------

inline void Getrf(int m, int n, float* a, int lda, int* ipiv, int& info) { sgetrf_(&m, &n, a, &lda, ipiv, &info); }
inline void Getrf(int m, int n, double* a, int lda, int* ipiv, int& info) { dgetrf_(&m, &n, a, &lda, ipiv, &info); }
inline void Getrs(char trans, int n, int nrhs, const float* a, int lda, const int* ipiv, float* b, int ldb,
                  int& info) {
    sgetrs_(&trans, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
}
inline void Getrs(char trans, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b, int ldb,
                  int& info) {
    dgetrs_(&trans, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
}
// lwork = -1 asks for the optimal workspace, written to work[0].
inline void Gels(char trans, int m, int n, int nrhs, float* a, int lda, float* b, int ldb, float* work, int lwork,
                 int& info) {
    sgels_(&trans, &m, &n, &nrhs, a, &lda, b, &ldb, work, &lwork, &info);
}
inline void Gels(char trans, int m, int n, int nrhs, double* a, int lda, double* b, int ldb, double* work,
                 int lwork, int& info) {
    dgels_(&trans, &m, &n, &nrhs, a, &lda, b, &ldb, work, &lwork, &info);
}

// ---- FFTW ----------------------------------------------------------------------------------------

// FFTW's interface of one precision: its plan and complex types, aligned arrays, and the
// one-dimensional plans the benchmarks compare with.
template <class T>
struct TFftw;

template <>
struct TFftw<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static float* AllocReal(size_t n) { return fftwf_alloc_real(n); }
    static Complex* AllocComplex(size_t n) { return fftwf_alloc_complex(n); }
    static void Free(void* p) { fftwf_free(p); }
    static Plan Dft(int n, Complex* in, Complex* out, int sign, unsigned flags) {
        return fftwf_plan_dft_1d(n, in, out, sign, flags);
    }
    static Plan R2C(int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, in, out, flags); }
    static Plan C2R(int n, Complex* in, float* out, unsigned flags) { return fftwf_plan_dft_c2r_1d(n, in, out, flags); }
    static void Execute(Plan p) { fftwf_execute(p); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};

template <>
struct TFftw<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static double* AllocReal(size_t n) { return fftw_alloc_real(n); }
    static Complex* AllocComplex(size_t n) { return fftw_alloc_complex(n); }
    static void Free(void* p) { fftw_free(p); }
    static Plan Dft(int n, Complex* in, Complex* out, int sign, unsigned flags) {
        return fftw_plan_dft_1d(n, in, out, sign, flags);
    }
    static Plan R2C(int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d(n, in, out, flags); }
    static Plan C2R(int n, Complex* in, double* out, unsigned flags) { return fftw_plan_dft_c2r_1d(n, in, out, flags); }
    static void Execute(Plan p) { fftw_execute(p); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

// FFTW at the build's precision.
using Fftw = TFftw<TSample>;

// A bare plan of the build's precision, made by make() and destroyed under the planner
// lock that the library's own plans are made under (FFTW's planner is not thread-safe).
class TBarePlan {
public:
    template <class Make>
    explicit TBarePlan(Make make) {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        FPlan = make();
    }
    ~TBarePlan() {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        Fftw::Destroy(FPlan);
    }
    TBarePlan(const TBarePlan&) = delete;
    TBarePlan& operator=(const TBarePlan&) = delete;
    void Execute() const { Fftw::Execute(FPlan); }

private:
    Fftw::Plan FPlan;
};

}  // namespace bench

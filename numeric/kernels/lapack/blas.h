// Our own bindings of the Fortran BLAS routines the library calls directly
// (products, copies and the axpy and dot steps of the vectors), declared once for both
// precisions: the D and Z routines, which the library calls in both builds, and the S and
// C routines, which only the benchmarks' baselines of the single build call.
//
// Fortran calling convention: every argument by reference, 32-bit INTEGER,
// DOUBLE PRECISION as double, REAL as float, COMPLEX*16 as std::complex<double> and
// COMPLEX as std::complex<float> (two values, real part first), and one hidden
// string length per CHARACTER argument, passed by value after all the others.
// The hidden lengths default to 1 (every option here is one character).
//
// An illegal argument ends in our xerbla_ (numeric/kernels/lapack/xerbla.cpp), which
// raises EKorvaneException; these declarations therefore must not be noexcept.
#pragma once

#include <complex>
#include <cstddef>

extern "C" {

// The real routines of one precision (R: double for the D routines, float for the S ones).
#define WAVEMIRE_BLAS_REAL(R, P) \
void P##gemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, \
            const R* alpha, const R* a, const int* lda, const R* b, const int* ldb, \
            const R* beta, R* c, const int* ldc, size_t transa_len = 1, size_t transb_len = 1); \
void P##symm_(const char* side, const char* uplo, const int* m, const int* n, const R* alpha, \
            const R* a, const int* lda, const R* b, const int* ldb, const R* beta, R* c, \
            const int* ldc, size_t side_len = 1, size_t uplo_len = 1); \
void P##trmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, \
            const int* n, const R* alpha, const R* a, const int* lda, R* b, const int* ldb, \
            size_t side_len = 1, size_t uplo_len = 1, size_t transa_len = 1, size_t diag_len = 1); \
void P##gemv_(const char* trans, const int* m, const int* n, const R* alpha, const R* a, \
            const int* lda, const R* x, const int* incx, const R* beta, R* y, const int* incy, \
            size_t trans_len = 1); \
void P##symv_(const char* uplo, const int* n, const R* alpha, const R* a, const int* lda, \
            const R* x, const int* incx, const R* beta, R* y, const int* incy, \
            size_t uplo_len = 1); \
void P##trmv_(const char* uplo, const char* trans, const char* diag, const int* n, const R* a, \
            const int* lda, R* x, const int* incx, size_t uplo_len = 1, size_t trans_len = 1, \
            size_t diag_len = 1); \
void P##ger_(const int* m, const int* n, const R* alpha, const R* x, const int* incx, const R* y, \
           const int* incy, R* a, const int* lda); \
void P##copy_(const int* n, const R* x, const int* incx, R* y, const int* incy); \
void P##axpy_(const int* n, const R* alpha, const R* x, const int* incx, R* y, const int* incy);
// The complex routines of one precision (C: std::complex<double> for the Z routines,
// std::complex<float> for the C ones)
#define WAVEMIRE_BLAS_COMPLEX(C, P) \
void P##gemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, \
            const C* alpha, const C* a, const int* lda, \
            const C* b, const int* ldb, const C* beta, \
            C* c, const int* ldc, size_t transa_len = 1, size_t transb_len = 1); \
void P##hemm_(const char* side, const char* uplo, const int* m, const int* n, const C* alpha, \
            const C* a, const int* lda, const C* b, const int* ldb, \
            const C* beta, C* c, const int* ldc, size_t side_len = 1, \
            size_t uplo_len = 1); \
void P##trmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, \
            const int* n, const C* alpha, const C* a, const int* lda, \
            C* b, const int* ldb, size_t side_len = 1, size_t uplo_len = 1, \
            size_t transa_len = 1, size_t diag_len = 1); \
void P##gemv_(const char* trans, const int* m, const int* n, const C* alpha, \
            const C* a, const int* lda, const C* x, const int* incx, \
            const C* beta, C* y, const int* incy, size_t trans_len = 1); \
void P##hemv_(const char* uplo, const int* n, const C* alpha, const C* a, \
            const int* lda, const C* x, const int* incx, const C* beta, \
            C* y, const int* incy, size_t uplo_len = 1); \
void P##trmv_(const char* uplo, const char* trans, const char* diag, const int* n, const C* a, \
            const int* lda, C* x, const int* incx, size_t uplo_len = 1, size_t trans_len = 1, \
            size_t diag_len = 1); \
void P##geru_(const int* m, const int* n, const C* alpha, const C* x, \
            const int* incx, const C* y, const int* incy, C* a, \
            const int* lda); \
void P##gerc_(const int* m, const int* n, const C* alpha, const C* x, \
            const int* incx, const C* y, const int* incy, C* a, \
            const int* lda); \
void P##copy_(const int* n, const C* x, const int* incx, C* y, \
            const int* incy); \
void P##axpy_(const int* n, const C* alpha, const C* x, const int* incx, \
            C* y, const int* incy);

WAVEMIRE_BLAS_REAL(double, d)
WAVEMIRE_BLAS_REAL(float, s)
WAVEMIRE_BLAS_COMPLEX(std::complex<double>, z)
WAVEMIRE_BLAS_COMPLEX(std::complex<float>, c)
#undef WAVEMIRE_BLAS_REAL
#undef WAVEMIRE_BLAS_COMPLEX

// The sum of the absolute values of n elements (the row sums of the infinity norm).
double dasum_(const int* n, const double* x, const int* incx);

// The conjugated dot product sum conj(x[i])·y[i] written into *dotc. The Fortran
// function returns a COMPLEX*16 value, which C++ can receive only where the platform's
// calling convention happens to agree; this form of the same routine, part of the C
// interface that the BLAS libraries export beside the Fortran one, returns nothing.
void cblas_zdotc_sub(int n, const void* x, int incx, const void* y, int incy, void* dotc);

}  // extern "C"

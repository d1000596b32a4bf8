// Our own bindings of the Fortran BLAS routines the library calls directly
// (products, copies, sums and the axpy and dot steps of the vectors).
//
// Fortran calling convention: every argument by reference, 32-bit INTEGER,
// DOUBLE PRECISION as double, COMPLEX*16 as std::complex<double> (two doubles,
// real part first, the layout of the double-precision TCplx), and one hidden
// string length per CHARACTER argument, passed by value after all the others.
// The hidden lengths default to 1 (every option here is one character).
//
// An illegal argument ends in our xerbla_ (numeric/kernels/lapack/xerbla.cpp), which
// raises EKorvaneException; these declarations therefore must not be noexcept.
#pragma once

#include <complex>
#include <cstddef>

extern "C" {

// ---- level 3 -----------------------------------------------------------------------------------
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, size_t transa_len = 1, size_t transb_len = 1);
void dsymm_(const char* side, const char* uplo, const int* m, const int* n, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, size_t side_len = 1, size_t uplo_len = 1);
void dtrmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b, const int* ldb,
            size_t side_len = 1, size_t uplo_len = 1, size_t transa_len = 1, size_t diag_len = 1);
void zgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const std::complex<double>* alpha, const std::complex<double>* a, const int* lda,
            const std::complex<double>* b, const int* ldb, const std::complex<double>* beta,
            std::complex<double>* c, const int* ldc, size_t transa_len = 1, size_t transb_len = 1);
void zhemm_(const char* side, const char* uplo, const int* m, const int* n, const std::complex<double>* alpha,
            const std::complex<double>* a, const int* lda, const std::complex<double>* b, const int* ldb,
            const std::complex<double>* beta, std::complex<double>* c, const int* ldc, size_t side_len = 1,
            size_t uplo_len = 1);
void ztrmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const std::complex<double>* alpha, const std::complex<double>* a, const int* lda,
            std::complex<double>* b, const int* ldb, size_t side_len = 1, size_t uplo_len = 1,
            size_t transa_len = 1, size_t diag_len = 1);

// ---- level 2 -----------------------------------------------------------------------------------
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y, const int* incy,
            size_t trans_len = 1);
void dsymv_(const char* uplo, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy,
            size_t uplo_len = 1);
void dtrmv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx, size_t uplo_len = 1, size_t trans_len = 1,
            size_t diag_len = 1);
void dger_(const int* m, const int* n, const double* alpha, const double* x, const int* incx, const double* y,
           const int* incy, double* a, const int* lda);
void zgemv_(const char* trans, const int* m, const int* n, const std::complex<double>* alpha,
            const std::complex<double>* a, const int* lda, const std::complex<double>* x, const int* incx,
            const std::complex<double>* beta, std::complex<double>* y, const int* incy, size_t trans_len = 1);
void zhemv_(const char* uplo, const int* n, const std::complex<double>* alpha, const std::complex<double>* a,
            const int* lda, const std::complex<double>* x, const int* incx, const std::complex<double>* beta,
            std::complex<double>* y, const int* incy, size_t uplo_len = 1);
void ztrmv_(const char* uplo, const char* trans, const char* diag, const int* n, const std::complex<double>* a,
            const int* lda, std::complex<double>* x, const int* incx, size_t uplo_len = 1, size_t trans_len = 1,
            size_t diag_len = 1);
void zgeru_(const int* m, const int* n, const std::complex<double>* alpha, const std::complex<double>* x,
            const int* incx, const std::complex<double>* y, const int* incy, std::complex<double>* a,
            const int* lda);
void zgerc_(const int* m, const int* n, const std::complex<double>* alpha, const std::complex<double>* x,
            const int* incx, const std::complex<double>* y, const int* incy, std::complex<double>* a,
            const int* lda);

// ---- level 1 -----------------------------------------------------------------------------------
double dasum_(const int* n, const double* x, const int* incx);
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
void zcopy_(const int* n, const std::complex<double>* x, const int* incx, std::complex<double>* y,
            const int* incy);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
void zaxpy_(const int* n, const std::complex<double>* alpha, const std::complex<double>* x, const int* incx,
            std::complex<double>* y, const int* incy);
// The conjugated dot product sum conj(x[i])·y[i] written into *dotc. The Fortran
// function returns a COMPLEX*16 value, which C++ can receive only where the platform's
// calling convention happens to agree; this form of the same routine, part of the C
// interface that the BLAS libraries export beside the Fortran one, returns nothing.
void cblas_zdotc_sub(int n, const void* x, int incx, const void* y, int incy, void* dotc);

}  // extern "C"

// The BLAS calls of the matrix and vector products, one overload per element type
// (double: the D routines, std::complex<double>: the Z routines), and how the products
// map the row-major matrices onto them.
//
// BLAS reads a row-major r x c matrix as the column-major c x r matrix M^T with leading
// dimension c. A product stated on the matrices is therefore handed to BLAS transposed:
// (A·B)^T = B^T·A^T. Under that reading an operation keeps its BLAS flag (op(M)^T =
// op(M^T) for opNone, opTran and opHerm), and the stored lower triangle is BLAS's upper.
#pragma once

#include <complex>
#include <type_traits>

#include "numeric/kernels/lapack/blas.h"
#include "numeric/core/types.h"

namespace rix_blas {

using Z = std::complex<double>;

// The BLAS flag of an operation; for real data 'C' transposes.
inline char OpFlag(TRixOperation Op) { return Op == opNone ? 'N' : Op == opTran ? 'T' : 'C'; }
// The BLAS triangle that holds the stored triangle Form names.
inline char StoredTriangle(TTriangleForm Form) { return Form == tfLower ? 'U' : 'L'; }
inline char DiagFlag(bool Unit) { return Unit ? 'U' : 'N'; }

// Real scale factors use the real part only.
template <class E>
E Scalar(const TCplx& z) {
    if constexpr (std::is_same_v<E, double>)
        return z.Re;
    else
        return Z(z.Re, z.Im);
}

inline double Conj(double x) { return x; }
inline Z Conj(const Z& z) { return std::conj(z); }

inline void Gemm(char ta, char tb, int m, int n, int k, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc) {
    dgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Gemm(char ta, char tb, int m, int n, int k, Z alpha, const Z* a, int lda, const Z* b, int ldb, Z beta,
                 Z* c, int ldc) {
    zgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
// Real: the symmetric product; complex: the Hermitian one.
inline void Symm(char side, char uplo, int m, int n, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc) {
    dsymm_(&side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Symm(char side, char uplo, int m, int n, Z alpha, const Z* a, int lda, const Z* b, int ldb, Z beta,
                 Z* c, int ldc) {
    zhemm_(&side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}
inline void Trmm(char side, char uplo, char ta, char diag, int m, int n, double alpha, const double* a, int lda,
                 double* b, int ldb) {
    dtrmm_(&side, &uplo, &ta, &diag, &m, &n, &alpha, a, &lda, b, &ldb);
}
inline void Trmm(char side, char uplo, char ta, char diag, int m, int n, Z alpha, const Z* a, int lda, Z* b,
                 int ldb) {
    ztrmm_(&side, &uplo, &ta, &diag, &m, &n, &alpha, a, &lda, b, &ldb);
}
inline void Gemv(char trans, int m, int n, double alpha, const double* a, int lda, const double* x, double beta,
                 double* y) {
    const int one = 1;
    dgemv_(&trans, &m, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
inline void Gemv(char trans, int m, int n, Z alpha, const Z* a, int lda, const Z* x, Z beta, Z* y) {
    const int one = 1;
    zgemv_(&trans, &m, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
// Real: the symmetric product; complex: the Hermitian one.
inline void Symv(char uplo, int n, double alpha, const double* a, int lda, const double* x, double beta,
                 double* y) {
    const int one = 1;
    dsymv_(&uplo, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
inline void Symv(char uplo, int n, Z alpha, const Z* a, int lda, const Z* x, Z beta, Z* y) {
    const int one = 1;
    zhemv_(&uplo, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
inline void Trmv(char uplo, char trans, char diag, int n, const double* a, int lda, double* x) {
    const int one = 1;
    dtrmv_(&uplo, &trans, &diag, &n, a, &lda, x, &one);
}
inline void Trmv(char uplo, char trans, char diag, int n, const Z* a, int lda, Z* x) {
    const int one = 1;
    ztrmv_(&uplo, &trans, &diag, &n, a, &lda, x, &one);
}

}  // namespace rix_blas

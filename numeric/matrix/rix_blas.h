// The BLAS calls of the matrix and vector products, for every element type (double: the
// D routines, float: the S routines, std::complex<double>: the Z routines,
// std::complex<float>: the C routines), and how the products map the row-major matrices
// onto them.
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

// The element types the routines take: both real types and both complex ones.
template <class E>
concept BlasElement = std::is_same_v<E, double> || std::is_same_v<E, float> || std::is_same_v<E, std::complex<double>> ||
                      std::is_same_v<E, std::complex<float>>;
// A scalar argument of the arrays' element type (not deduced from it).
template <class E>
using Same = std::type_identity_t<E>;

// The BLAS flag of an operation; for real data 'C' transposes.
inline char OpFlag(TRixOperation Op) { return Op == opNone ? 'N' : Op == opTran ? 'T' : 'C'; }
// The BLAS triangle that holds the stored triangle Form names.
inline char StoredTriangle(TTriangleForm Form) { return Form == tfLower ? 'U' : 'L'; }
inline char DiagFlag(bool Unit) { return Unit ? 'U' : 'N'; }

// Real scale factors use the real part only.
template <class E>
E Scalar(const TCplx& z) {
    if constexpr (std::is_floating_point_v<E>)
        return E(z.Re);
    else
        return E(z.Re, z.Im);
}

template <class E>
E Conj(const E& x) {
    if constexpr (std::is_floating_point_v<E>)
        return x;
    else
        return std::conj(x);
}

// The routine of E's precision and kind: D (double), S (float), Z (std::complex<double>)
// or C (std::complex<float>), called with the arguments that follow.
#define WAVEMIRE_RIX_BLAS(E, D, S, Z_, C_, ...)                       \
    do {                                                              \
        if constexpr (std::is_same_v<E, double>)                      \
            D(__VA_ARGS__);                                           \
        else if constexpr (std::is_same_v<E, float>)                  \
            S(__VA_ARGS__);                                           \
        else if constexpr (std::is_same_v<E, std::complex<double>>)   \
            Z_(__VA_ARGS__);                                          \
        else                                                          \
            C_(__VA_ARGS__);                                          \
    } while (false)

template <BlasElement E>
void Gemm(char ta, char tb, int m, int n, int k, Same<E> alpha, const E* a, int lda, const E* b, int ldb,
          Same<E> beta, E* c, int ldc) {
    WAVEMIRE_RIX_BLAS(E, dgemm_, sgemm_, zgemm_, cgemm_, &ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c,
                      &ldc);
}
// Real: the symmetric product; complex: the Hermitian one.
template <BlasElement E>
void Symm(char side, char uplo, int m, int n, Same<E> alpha, const E* a, int lda, const E* b, int ldb,
          Same<E> beta, E* c, int ldc) {
    WAVEMIRE_RIX_BLAS(E, dsymm_, ssymm_, zhemm_, chemm_, &side, &uplo, &m, &n, &alpha, a, &lda, b, &ldb, &beta, c,
                      &ldc);
}
template <BlasElement E>
void Trmm(char side, char uplo, char ta, char diag, int m, int n, Same<E> alpha, const E* a, int lda, E* b,
          int ldb) {
    WAVEMIRE_RIX_BLAS(E, dtrmm_, strmm_, ztrmm_, ctrmm_, &side, &uplo, &ta, &diag, &m, &n, &alpha, a, &lda, b, &ldb);
}
template <BlasElement E>
void Gemv(char trans, int m, int n, Same<E> alpha, const E* a, int lda, const E* x, Same<E> beta, E* y) {
    const int one = 1;
    WAVEMIRE_RIX_BLAS(E, dgemv_, sgemv_, zgemv_, cgemv_, &trans, &m, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
// Real: the symmetric product; complex: the Hermitian one.
template <BlasElement E>
void Symv(char uplo, int n, Same<E> alpha, const E* a, int lda, const E* x, Same<E> beta, E* y) {
    const int one = 1;
    WAVEMIRE_RIX_BLAS(E, dsymv_, ssymv_, zhemv_, chemv_, &uplo, &n, &alpha, a, &lda, x, &one, &beta, y, &one);
}
template <BlasElement E>
void Trmv(char uplo, char trans, char diag, int n, const E* a, int lda, E* x) {
    const int one = 1;
    WAVEMIRE_RIX_BLAS(E, dtrmv_, strmv_, ztrmv_, ctrmv_, &uplo, &trans, &diag, &n, a, &lda, x, &one);
}
// y := alpha·x + y
template <BlasElement E>
void Axpy(int n, Same<E> alpha, const E* x, E* y) {
    const int one = 1;
    WAVEMIRE_RIX_BLAS(E, daxpy_, saxpy_, zaxpy_, caxpy_, &n, &alpha, x, &one, y, &one);
}
// The rank-one update A := alpha·x·yᵀ + A; complex data with Conjugate:
// A := alpha·conj(x)·yᵀ + A.
template <BlasElement E>
void Ger(int m, int n, Same<E> alpha, const E* x, const E* y, E* a, int lda, bool Conjugate) {
    const int one = 1;
    if constexpr (std::is_floating_point_v<E>)
        WAVEMIRE_RIX_BLAS(E, dger_, sger_, dger_, sger_, &m, &n, &alpha, x, &one, y, &one, a, &lda);
    else if (Conjugate)
        WAVEMIRE_RIX_BLAS(E, zgerc_, cgerc_, zgerc_, cgerc_, &m, &n, &alpha, x, &one, y, &one, a, &lda);
    else
        WAVEMIRE_RIX_BLAS(E, zgeru_, cgeru_, zgeru_, cgeru_, &m, &n, &alpha, x, &one, y, &one, a, &lda);
}
#undef WAVEMIRE_RIX_BLAS

}  // namespace rix_blas

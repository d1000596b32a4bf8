// Our own bindings of the Fortran LAPACK routines, declared once for both precisions:
// the D routines on double, which the library calls in both builds, and the S routines
// on float, which only the benchmarks' baselines of the single build call.
//
// Fortran calling convention: every argument by reference, 32-bit INTEGER, DOUBLE
// PRECISION as double, REAL as float, and one hidden string length per CHARACTER
// argument, passed by value after all the others (they default to 1: every option is
// one character).
//
// Most routines are reached through the entry points of numeric/kernels/lapack/lapack.h; the
// matrix class calls dgetrf_, dgeev_ and dgelsy_ directly. An illegal argument ends in
// our xerbla_, which raises EKorvaneException; these declarations must not be noexcept.
#pragma once

#include <cstddef>

extern "C" {

// LAPACK's error handler; ours replaces the library's (numeric/kernels/lapack/xerbla.cpp).
void xerbla_(const char* srname, const int* info, size_t srname_len);

// R is the element type and P the prefix letter pasted before each name, so one list serves both
// precisions and they cannot drift apart. Notes inside the body must use the block form, because
// the backslashes join all its lines into one and a line comment would swallow the rest. C linkage
// carries no argument types: a wrong order, a missing pointer or a missing hidden length still
// links and fails only at run time. A new routine therefore needs one trailing length per
// CHARACTER argument, in the order of those arguments. The const marks bind only the C++ side;
// Fortran does not check them.
#define WAVEMIRE_LAPACK_ROUTINES(R, P) \
    /* ---- called directly by the matrix class */ \
    void P##getrf_(const int* m, const int* n, R* a, const int* lda, int* ipiv, int* info); \
    void P##geev_(const char* jobvl, const char* jobvr, const int* n, R* a, const int* lda, R* wr, \
                R* wi, R* vl, const int* ldvl, R* vr, const int* ldvr, R* work, \
                const int* lwork, int* info, size_t jobvl_len = 1, size_t jobvr_len = 1); \
    void P##gelsy_(const int* m, const int* n, const int* nrhs, R* a, const int* lda, R* b, \
                 const int* ldb, int* jpvt, const R* rcond, int* rank, R* work, const int* lwork, \
                 int* info); \
    /* ---- least squares and SVD */ \
    void P##gelsd_(const int* m, const int* n, const int* nrhs, R* a, const int* lda, R* b, \
                 const int* ldb, R* s, const R* rcond, int* rank, R* work, const int* lwork, \
                 int* iwork, int* info); \
    void P##gesdd_(const char* jobz, const int* m, const int* n, R* a, const int* lda, R* s, R* u, \
                 const int* ldu, R* vt, const int* ldvt, R* work, const int* lwork, int* iwork, \
                 int* info, size_t jobz_len = 1); \
    void P##gels_(const char* trans, const int* m, const int* n, const int* nrhs, R* a, const int* lda, \
                R* b, const int* ldb, R* work, const int* lwork, int* info, size_t trans_len = 1); \
    /* ---- symmetric positive definite */ \
    void P##potrf_(const char* uplo, const int* n, R* a, const int* lda, int* info, size_t uplo_len = 1); \
    void P##potrs_(const char* uplo, const int* n, const int* nrhs, const R* a, const int* lda, R* b, \
                 const int* ldb, int* info, size_t uplo_len = 1); \
    void P##pocon_(const char* uplo, const int* n, const R* a, const int* lda, const R* anorm, \
                 R* rcond, R* work, int* iwork, int* info, size_t uplo_len = 1); \
    void P##porfs_(const char* uplo, const int* n, const int* nrhs, const R* a, const int* lda, \
                 const R* af, const int* ldaf, const R* b, const int* ldb, R* x, const int* ldx, \
                 R* ferr, R* berr, R* work, int* iwork, int* info, size_t uplo_len = 1); \
    void P##potri_(const char* uplo, const int* n, R* a, const int* lda, int* info, size_t uplo_len = 1); \
    /* ---- symmetric indefinite */ \
    void P##sytrf_(const char* uplo, const int* n, R* a, const int* lda, int* ipiv, R* work, \
                 const int* lwork, int* info, size_t uplo_len = 1); \
    void P##sytrs_(const char* uplo, const int* n, const int* nrhs, const R* a, const int* lda, \
                 const int* ipiv, R* b, const int* ldb, int* info, size_t uplo_len = 1); \
    void P##sycon_(const char* uplo, const int* n, const R* a, const int* lda, const int* ipiv, \
                 const R* anorm, R* rcond, R* work, int* iwork, int* info, size_t uplo_len = 1); \
    void P##syrfs_(const char* uplo, const int* n, const int* nrhs, const R* a, const int* lda, \
                 const R* af, const int* ldaf, const int* ipiv, const R* b, const int* ldb, R* x, \
                 const int* ldx, R* ferr, R* berr, R* work, int* iwork, int* info, \
                 size_t uplo_len = 1); \
    void P##sytri_(const char* uplo, const int* n, R* a, const int* lda, const int* ipiv, R* work, \
                 int* info, size_t uplo_len = 1); \
    /* ---- orthogonal factorisations */ \
    void P##geqrf_(const int* m, const int* n, R* a, const int* lda, R* tau, R* work, \
                 const int* lwork, int* info); \
    void P##orgqr_(const int* m, const int* n, const int* k, R* a, const int* lda, const R* tau, \
                 R* work, const int* lwork, int* info); \
    void P##gelqf_(const int* m, const int* n, R* a, const int* lda, R* tau, R* work, \
                 const int* lwork, int* info); \
    void P##orglq_(const int* m, const int* n, const int* k, R* a, const int* lda, const R* tau, \
                 R* work, const int* lwork, int* info); \
    void P##geqp3_(const int* m, const int* n, R* a, const int* lda, int* jpvt, R* tau, R* work, \
                 const int* lwork, int* info); \
    /* ---- eigenproblems */ \
    void P##sytrd_(const char* uplo, const int* n, R* a, const int* lda, R* d, R* e, R* tau, \
                 R* work, const int* lwork, int* info, size_t uplo_len = 1); \
    void P##orgtr_(const char* uplo, const int* n, R* a, const int* lda, const R* tau, R* work, \
                 const int* lwork, int* info, size_t uplo_len = 1); \
    void P##steqr_(const char* compz, const int* n, R* d, R* e, R* z, const int* ldz, R* work, \
                 int* info, size_t compz_len = 1); \
    void P##pteqr_(const char* compz, const int* n, R* d, R* e, R* z, const int* ldz, R* work, \
                 int* info, size_t compz_len = 1); \
    void P##sterf_(const int* n, R* d, R* e, int* info); \
    void P##gehrd_(const int* n, const int* ilo, const int* ihi, R* a, const int* lda, R* tau, \
                 R* work, const int* lwork, int* info); \
    void P##orghr_(const int* n, const int* ilo, const int* ihi, R* a, const int* lda, const R* tau, \
                 R* work, const int* lwork, int* info); \
    void P##gebal_(const char* job, const int* n, R* a, const int* lda, int* ilo, int* ihi, R* scale, \
                 int* info, size_t job_len = 1); \
    void P##gebak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi, \
                 const R* scale, const int* m, R* v, const int* ldv, int* info, size_t job_len = 1, \
                 size_t side_len = 1); \
    void P##hseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi, R* h, \
                 const int* ldh, R* wr, R* wi, R* z, const int* ldz, R* work, const int* lwork, \
                 int* info, size_t job_len = 1, size_t compz_len = 1); \
    void P##trsyl_(const char* trana, const char* tranb, const int* isgn, const int* m, const int* n, \
                 const R* a, const int* lda, const R* b, const int* ldb, R* c, const int* ldc, \
                 R* scale, int* info, size_t trana_len = 1, size_t tranb_len = 1); \
    /* ---- triangular */ \
    void P##trtrs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs, \
                 const R* a, const int* lda, R* b, const int* ldb, int* info, size_t uplo_len = 1, \
                 size_t trans_len = 1, size_t diag_len = 1); \
    void P##trcon_(const char* norm, const char* uplo, const char* diag, const int* n, const R* a, \
                 const int* lda, R* rcond, R* work, int* iwork, int* info, size_t norm_len = 1, \
                 size_t uplo_len = 1, size_t diag_len = 1); \
    void P##trrfs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs, \
                 const R* a, const int* lda, const R* b, const int* ldb, const R* x, \
                 const int* ldx, R* ferr, R* berr, R* work, int* iwork, int* info, \
                 size_t uplo_len = 1, size_t trans_len = 1, size_t diag_len = 1); \
    void P##trtri_(const char* uplo, const char* diag, const int* n, R* a, const int* lda, int* info, \
                 size_t uplo_len = 1, size_t diag_len = 1); \
    /* ---- general */ \
    void P##getrs_(const char* trans, const int* n, const int* nrhs, const R* a, const int* lda, \
                 const int* ipiv, R* b, const int* ldb, int* info, size_t trans_len = 1); \
    void P##gecon_(const char* norm, const int* n, const R* a, const int* lda, const R* anorm, \
                 R* rcond, R* work, int* iwork, int* info, size_t norm_len = 1); \
    void P##gerfs_(const char* trans, const int* n, const int* nrhs, const R* a, const int* lda, \
                 const R* af, const int* ldaf, const int* ipiv, const R* b, const int* ldb, R* x, \
                 const int* ldx, R* ferr, R* berr, R* work, int* iwork, int* info, \
                 size_t trans_len = 1); \
    void P##getri_(const int* n, R* a, const int* lda, const int* ipiv, R* work, const int* lwork, \
                 int* info); \
    /* ---- band symmetric positive definite */ \
    void P##pbtrf_(const char* uplo, const int* n, const int* kd, R* ab, const int* ldab, int* info, \
                 size_t uplo_len = 1); \
    void P##pbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const R* ab, \
                 const int* ldab, R* b, const int* ldb, int* info, size_t uplo_len = 1); \
    void P##pbcon_(const char* uplo, const int* n, const int* kd, const R* ab, const int* ldab, \
                 const R* anorm, R* rcond, R* work, int* iwork, int* info, size_t uplo_len = 1); \
    void P##pbrfs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const R* ab, \
                 const int* ldab, const R* afb, const int* ldafb, const R* b, const int* ldb, R* x, \
                 const int* ldx, R* ferr, R* berr, R* work, int* iwork, int* info, \
                 size_t uplo_len = 1); \
    /* ---- band general */ \
    void P##gbtrf_(const int* m, const int* n, const int* kl, const int* ku, R* ab, const int* ldab, int* ipiv, \
                 int* info); \
    void P##gbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const R* ab, \
                 const int* ldab, const int* ipiv, R* b, const int* ldb, int* info, size_t trans_len = 1); \
    void P##gbrfs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const R* ab, \
                 const int* ldab, const R* afb, const int* ldafb, const int* ipiv, const R* b, \
                 const int* ldb, R* x, const int* ldx, R* ferr, R* berr, R* work, int* iwork, \
                 int* info, size_t trans_len = 1); \
    void P##gbcon_(const char* norm, const int* n, const int* kl, const int* ku, const R* ab, const int* ldab, \
                 const int* ipiv, const R* anorm, R* rcond, R* work, int* iwork, int* info, \
                 size_t norm_len = 1);

// With R = double and P = d, P##potrf_ becomes dpotrf_ on double*; the next expansion gives
// spotrf_ on float*. Both stand inside the extern "C" block, which keeps the names unmangled so
// that they match the Fortran symbols, trailing underscore included. These are declarations only,
// so an S routine that nobody calls asks nothing of the linker. The macro is undefined straight
// afterwards to keep it out of the files that include this header.
WAVEMIRE_LAPACK_ROUTINES(double, d)
WAVEMIRE_LAPACK_ROUTINES(float, s)
#undef WAVEMIRE_LAPACK_ROUTINES

}  // extern "C"

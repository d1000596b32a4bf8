// Our own bindings of the Fortran LAPACK routines the library uses (double precision).
//
// Fortran calling convention: every argument by reference, 32-bit INTEGER, DOUBLE
// PRECISION as double, and one hidden string length per CHARACTER argument, passed by
// value after all the others (they default to 1: every option is one character).
//
// Most routines are reached through the entry points of numeric/kernels/lapack/lapack.h; the
// matrix class calls dgetrf_, dgeev_ and dgelsy_ directly. An illegal argument ends in
// our xerbla_, which raises EKorvaneException; these declarations must not be noexcept.
#pragma once

#include <cstddef>

extern "C" {

// LAPACK's error handler; ours replaces the library's (numeric/kernels/lapack/xerbla.cpp).
void xerbla_(const char* srname, const int* info, size_t srname_len);

// ---- called directly by the matrix class -----------------------------------------------------
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr,
            double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
            const int* lwork, int* info, size_t jobvl_len = 1, size_t jobvr_len = 1);
void dgelsy_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
             const int* ldb, int* jpvt, const double* rcond, int* rank, double* work, const int* lwork,
             int* info);

// ---- least squares and SVD ---------------------------------------------------------------------
void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
             const int* ldb, double* s, const double* rcond, int* rank, double* work, const int* lwork,
             int* iwork, int* info);
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* iwork,
             int* info, size_t jobz_len = 1);
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a, const int* lda,
            double* b, const int* ldb, double* work, const int* lwork, int* info, size_t trans_len = 1);

// ---- symmetric positive definite ---------------------------------------------------------------
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, size_t uplo_len = 1);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info, size_t uplo_len = 1);
void dpocon_(const char* uplo, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, size_t uplo_len = 1);
void dporfs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             const double* af, const int* ldaf, const double* b, const int* ldb, double* x, const int* ldx,
             double* ferr, double* berr, double* work, int* iwork, int* info, size_t uplo_len = 1);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info, size_t uplo_len = 1);

// ---- symmetric indefinite ----------------------------------------------------------------------
void dsytrf_(const char* uplo, const int* n, double* a, const int* lda, int* ipiv, double* work,
             const int* lwork, int* info, size_t uplo_len = 1);
void dsytrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, size_t uplo_len = 1);
void dsycon_(const char* uplo, const int* n, const double* a, const int* lda, const int* ipiv,
             const double* anorm, double* rcond, double* work, int* iwork, int* info, size_t uplo_len = 1);
void dsyrfs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             const double* af, const int* ldaf, const int* ipiv, const double* b, const int* ldb, double* x,
             const int* ldx, double* ferr, double* berr, double* work, int* iwork, int* info,
             size_t uplo_len = 1);
void dsytri_(const char* uplo, const int* n, double* a, const int* lda, const int* ipiv, double* work,
             int* info, size_t uplo_len = 1);

// ---- orthogonal factorisations -----------------------------------------------------------------
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau,
             double* work, const int* lwork, int* info);
void dgelqf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dorglq_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau,
             double* work, const int* lwork, int* info);
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
             const int* lwork, int* info);

// ---- eigenproblems -----------------------------------------------------------------------------
void dsytrd_(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau,
             double* work, const int* lwork, int* info, size_t uplo_len = 1);
void dorgtr_(const char* uplo, const int* n, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info, size_t uplo_len = 1);
void dsteqr_(const char* compz, const int* n, double* d, double* e, double* z, const int* ldz, double* work,
             int* info, size_t compz_len = 1);
void dpteqr_(const char* compz, const int* n, double* d, double* e, double* z, const int* ldz, double* work,
             int* info, size_t compz_len = 1);
void dsterf_(const int* n, double* d, double* e, int* info);
void dgehrd_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda, double* tau,
             double* work, const int* lwork, int* info);
void dorghr_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda, const double* tau,
             double* work, const int* lwork, int* info);
void dgebal_(const char* job, const int* n, double* a, const int* lda, int* ilo, int* ihi, double* scale,
             int* info, size_t job_len = 1);
void dgebak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* scale, const int* m, double* v, const int* ldv, int* info, size_t job_len = 1,
             size_t side_len = 1);
void dhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi, double* h,
             const int* ldh, double* wr, double* wi, double* z, const int* ldz, double* work, const int* lwork,
             int* info, size_t job_len = 1, size_t compz_len = 1);
void dtrsyl_(const char* trana, const char* tranb, const int* isgn, const int* m, const int* n,
             const double* a, const int* lda, const double* b, const int* ldb, double* c, const int* ldc,
             double* scale, int* info, size_t trana_len = 1, size_t tranb_len = 1);

// ---- triangular --------------------------------------------------------------------------------
void dtrtrs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs,
             const double* a, const int* lda, double* b, const int* ldb, int* info, size_t uplo_len = 1,
             size_t trans_len = 1, size_t diag_len = 1);
void dtrcon_(const char* norm, const char* uplo, const char* diag, const int* n, const double* a,
             const int* lda, double* rcond, double* work, int* iwork, int* info, size_t norm_len = 1,
             size_t uplo_len = 1, size_t diag_len = 1);
void dtrrfs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs,
             const double* a, const int* lda, const double* b, const int* ldb, const double* x,
             const int* ldx, double* ferr, double* berr, double* work, int* iwork, int* info,
             size_t uplo_len = 1, size_t trans_len = 1, size_t diag_len = 1);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info,
             size_t uplo_len = 1, size_t diag_len = 1);

// ---- general -----------------------------------------------------------------------------------
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, size_t trans_len = 1);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, size_t norm_len = 1);
void dgerfs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const double* af, const int* ldaf, const int* ipiv, const double* b, const int* ldb, double* x,
             const int* ldx, double* ferr, double* berr, double* work, int* iwork, int* info,
             size_t trans_len = 1);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork,
             int* info);

// ---- band symmetric positive definite ----------------------------------------------------------
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info,
             size_t uplo_len = 1);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
             const int* ldab, double* b, const int* ldb, int* info, size_t uplo_len = 1);
void dpbcon_(const char* uplo, const int* n, const int* kd, const double* ab, const int* ldab,
             const double* anorm, double* rcond, double* work, int* iwork, int* info, size_t uplo_len = 1);
void dpbrfs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
             const int* ldab, const double* afb, const int* ldafb, const double* b, const int* ldb, double* x,
             const int* ldx, double* ferr, double* berr, double* work, int* iwork, int* info,
             size_t uplo_len = 1);

// ---- band general ------------------------------------------------------------------------------
void dgbtrf_(const int* m, const int* n, const int* kl, const int* ku, double* ab, const int* ldab, int* ipiv,
             int* info);
void dgbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const double* ab,
             const int* ldab, const int* ipiv, double* b, const int* ldb, int* info, size_t trans_len = 1);
void dgbrfs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const double* ab,
             const int* ldab, const double* afb, const int* ldafb, const int* ipiv, const double* b,
             const int* ldb, double* x, const int* ldx, double* ferr, double* berr, double* work, int* iwork,
             int* info, size_t trans_len = 1);
void dgbcon_(const char* norm, const int* n, const int* kl, const int* ku, const double* ab, const int* ldab,
             const int* ipiv, const double* anorm, double* rcond, double* work, int* iwork, int* info,
             size_t norm_len = 1);

}  // extern "C"

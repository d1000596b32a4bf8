// The LAPACK entry points of the matrix class: one per routine, named like the routine
// in lower case, taking the routine's arguments in the routine's own order.
//
// Passing, the same for every entry point:
// - character options (job, jobz, uplo, trans, norm, diag, compz, side, trana, tranb):
//   one 8-bit character;
// - integers (dimensions, leading dimensions, band widths, lwork, ilo, ihi, isgn, k):
//   32-bit, by value when LAPACK only reads them; those LAPACK writes (info, rank, and
//   ilo/ihi of dgebal) come back through a reference;
// - real scalars: double, by value when read (anorm, the rcond of dgelsd), through a
//   reference when written (rcond of the estimators, scale of dtrsyl);
// - arrays: a pointer to the argument's first element. A caller whose matrix lies at an
//   offset inside a larger storage block passes the storage plus that offset; the whole
//   argument then starts there, in column-major order with its leading dimension:
//   element (i, j), counted from 1, is p[(i - 1) + (j - 1) * ld].
//
// The layer works in double precision in both builds: the single-precision build
// promotes its data around the calls. It keeps no state, checks nothing and handles no
// exception. An illegal argument is reported by LAPACK to our error handler, which
// raises EKorvaneException "On entry to NAME   parameter number K had an illegal
// value." (see IllegalValueMessage); numerical failures only come back as a positive
// info. The complex entry points (names beginning with z) are not served on this
// platform: each raises the missing-core EKorvaneException at once and touches none of
// its arguments.
#pragma once

#include <cstddef>
#include <string>

#include "numeric/kernels/lapack/detail/lapack_fortran.h"
#include "numeric/core/types.h"

namespace kernels {

// ---- error texts -------------------------------------------------------------------------------

// The text our LAPACK error handler raises with: "On entry to " + name + " parameter
// number " + info + " had an illegal value.". The name is the routine's name as handed
// to the handler (srname_len characters, ending early at a NUL), without trailing blanks
// and padded with blanks to six characters, so "DGELS" is followed by two blanks.
std::string IllegalValueMessage(const char* srname, size_t srname_len, int info);

// The missing-core texts: the generic one, and the one that names the function.
std::string MissingCoreMessage();
std::string MissingCoreMessage(const std::string& name);
// Raise EKorvaneException with those texts through RaiseKorvaneError.
[[noreturn]] void RaiseMissingCoreError();
[[noreturn]] void RaiseMissingCoreError(const std::string& name);

// ---- real entry points -------------------------------------------------------------------------

void dgelsd(int m, int n, int nrhs, double* a, int lda, double* b, int ldb, double* s, double rcond, int& rank,
            double* work, int lwork, int* iwork, int& info);
void dgesdd(char jobz, int m, int n, double* a, int lda, double* s, double* u, int ldu, double* vt, int ldvt,
            double* work, int lwork, int* iwork, int& info);
void dpotrf(char uplo, int n, double* a, int lda, int& info);
void dsytrf(char uplo, int n, double* a, int lda, int* ipiv, double* work, int lwork, int& info);
void dpotrs(char uplo, int n, int nrhs, const double* a, int lda, double* b, int ldb, int& info);
void dsytrs(char uplo, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b, int ldb,
            int& info);
void dpocon(char uplo, int n, const double* a, int lda, double anorm, double& rcond, double* work, int* iwork,
            int& info);
void dsycon(char uplo, int n, const double* a, int lda, const int* ipiv, double anorm, double& rcond,
            double* work, int* iwork, int& info);
void dporfs(char uplo, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const double* b,
            int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork, int& info);
void dsyrfs(char uplo, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const int* ipiv,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info);
void dpotri(char uplo, int n, double* a, int lda, int& info);
void dsytri(char uplo, int n, double* a, int lda, const int* ipiv, double* work, int& info);
void dgeqrf(int m, int n, double* a, int lda, double* tau, double* work, int lwork, int& info);
void dorgqr(int m, int n, int k, double* a, int lda, const double* tau, double* work, int lwork, int& info);
void dgelqf(int m, int n, double* a, int lda, double* tau, double* work, int lwork, int& info);
void dorglq(int m, int n, int k, double* a, int lda, const double* tau, double* work, int lwork, int& info);
void dgeqp3(int m, int n, double* a, int lda, int* jpvt, double* tau, double* work, int lwork, int& info);
void dgels(char trans, int m, int n, int nrhs, double* a, int lda, double* b, int ldb, double* work, int lwork,
           int& info);
void dsytrd(char uplo, int n, double* a, int lda, double* d, double* e, double* tau, double* work, int lwork,
            int& info);
void dorgtr(char uplo, int n, double* a, int lda, const double* tau, double* work, int lwork, int& info);
void dsteqr(char compz, int n, double* d, double* e, double* z, int ldz, double* work, int& info);
void dpteqr(char compz, int n, double* d, double* e, double* z, int ldz, double* work, int& info);
void dsterf(int n, double* d, double* e, int& info);
void dgehrd(int n, int ilo, int ihi, double* a, int lda, double* tau, double* work, int lwork, int& info);
void dorghr(int n, int ilo, int ihi, double* a, int lda, const double* tau, double* work, int lwork, int& info);
void dgebal(char job, int n, double* a, int lda, int& ilo, int& ihi, double* scale, int& info);
void dgebak(char job, char side, int n, int ilo, int ihi, const double* scale, int m, double* v, int ldv,
            int& info);
void dhseqr(char job, char compz, int n, int ilo, int ihi, double* h, int ldh, double* wr, double* wi, double* z,
            int ldz, double* work, int lwork, int& info);
void dtrsyl(char trana, char tranb, int isgn, int m, int n, const double* a, int lda, const double* b, int ldb,
            double* c, int ldc, double& scale, int& info);
void dtrtrs(char uplo, char trans, char diag, int n, int nrhs, const double* a, int lda, double* b, int ldb,
            int& info);
void dtrcon(char norm, char uplo, char diag, int n, const double* a, int lda, double& rcond, double* work,
            int* iwork, int& info);
void dtrrfs(char uplo, char trans, char diag, int n, int nrhs, const double* a, int lda, const double* b, int ldb,
            const double* x, int ldx, double* ferr, double* berr, double* work, int* iwork, int& info);
void dtrtri(char uplo, char diag, int n, double* a, int lda, int& info);
void dgetrs(char trans, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b, int ldb,
            int& info);
void dgecon(char norm, int n, const double* a, int lda, double anorm, double& rcond, double* work, int* iwork,
            int& info);
void dgerfs(char trans, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const int* ipiv,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info);
void dgetri(int n, double* a, int lda, const int* ipiv, double* work, int lwork, int& info);
void dpbtrf(char uplo, int n, int kd, double* ab, int ldab, int& info);
void dpbtrs(char uplo, int n, int kd, int nrhs, const double* ab, int ldab, double* b, int ldb, int& info);
void dpbcon(char uplo, int n, int kd, const double* ab, int ldab, double anorm, double& rcond, double* work,
            int* iwork, int& info);
void dpbrfs(char uplo, int n, int kd, int nrhs, const double* ab, int ldab, const double* afb, int ldafb,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info);
void dgbtrf(int m, int n, int kl, int ku, double* ab, int ldab, int* ipiv, int& info);
void dgbtrs(char trans, int n, int kl, int ku, int nrhs, const double* ab, int ldab, const int* ipiv, double* b,
            int ldb, int& info);
void dgbrfs(char trans, int n, int kl, int ku, int nrhs, const double* ab, int ldab, const double* afb,
            int ldafb, const int* ipiv, const double* b, int ldb, double* x, int ldx, double* ferr, double* berr,
            double* work, int* iwork, int& info);
// The band-general condition estimate (LAPACK DGBCON) on the factors of dgbtrf.
void dgbcon(char norm, int n, int kl, int ku, const double* ab, int ldab, const int* ipiv, double anorm,
            double& rcond, double* work, int* iwork, int& info);

// ---- complex entry points: all raise the missing-core error ------------------------------------
// The argument lists are those of the complex LAPACK routines; complex arrays are TCplx,
// real arrays (singular values, rwork, the tridiagonal d and e, scale, ferr, berr) double.
// Those whose message names them are marked "named"; zgesdd names itself "zgessd".

void zgelsd(int m, int n, int nrhs, TCplx* a, int lda, TCplx* b, int ldb, double* s, double rcond, int& rank,
            TCplx* work, int lwork, double* rwork, int* iwork, int& info);  // named
void zgesdd(char jobz, int m, int n, TCplx* a, int lda, double* s, TCplx* u, int ldu, TCplx* vt, int ldvt,
            TCplx* work, int lwork, double* rwork, int* iwork, int& info);  // named ("zgessd")
void zpotrf(char uplo, int n, TCplx* a, int lda, int& info);  // named
void zsytrf(char uplo, int n, TCplx* a, int lda, int* ipiv, TCplx* work, int lwork, int& info);  // named
void zhetrf(char uplo, int n, TCplx* a, int lda, int* ipiv, TCplx* work, int lwork, int& info);
void zpotrs(char uplo, int n, int nrhs, const TCplx* a, int lda, TCplx* b, int ldb, int& info);  // named
void zsytrs(char uplo, int n, int nrhs, const TCplx* a, int lda, const int* ipiv, TCplx* b, int ldb,
            int& info);  // named
void zhetrs(char uplo, int n, int nrhs, const TCplx* a, int lda, const int* ipiv, TCplx* b, int ldb, int& info);
void zpocon(char uplo, int n, const TCplx* a, int lda, double anorm, double& rcond, TCplx* work, double* rwork,
            int& info);  // named
void zsycon(char uplo, int n, const TCplx* a, int lda, const int* ipiv, double anorm, double& rcond, TCplx* work,
            int& info);  // named
void zhecon(char uplo, int n, const TCplx* a, int lda, const int* ipiv, double anorm, double& rcond, TCplx* work,
            int& info);  // named
void zporfs(char uplo, int n, int nrhs, const TCplx* a, int lda, const TCplx* af, int ldaf, const TCplx* b,
            int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork,
            int& info);  // named
void zsyrfs(char uplo, int n, int nrhs, const TCplx* a, int lda, const TCplx* af, int ldaf, const int* ipiv,
            const TCplx* b, int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork,
            int& info);  // named
void zherfs(char uplo, int n, int nrhs, const TCplx* a, int lda, const TCplx* af, int ldaf, const int* ipiv,
            const TCplx* b, int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork,
            int& info);  // named
void zpotri(char uplo, int n, TCplx* a, int lda, int& info);  // named
void zsytri(char uplo, int n, TCplx* a, int lda, const int* ipiv, TCplx* work, int& info);  // named
void zgeqrf(int m, int n, TCplx* a, int lda, TCplx* tau, TCplx* work, int lwork, int& info);
void zungqr(int m, int n, int k, TCplx* a, int lda, const TCplx* tau, TCplx* work, int lwork, int& info);
void zgelqf(int m, int n, TCplx* a, int lda, TCplx* tau, TCplx* work, int lwork, int& info);
void zunglq(int m, int n, int k, TCplx* a, int lda, const TCplx* tau, TCplx* work, int lwork, int& info);
void zgels(char trans, int m, int n, int nrhs, TCplx* a, int lda, TCplx* b, int ldb, TCplx* work, int lwork,
           int& info);
void zhetrd(char uplo, int n, TCplx* a, int lda, double* d, double* e, TCplx* tau, TCplx* work, int lwork,
            int& info);
void zungtr(char uplo, int n, TCplx* a, int lda, const TCplx* tau, TCplx* work, int lwork, int& info);
void zsteqr(char compz, int n, double* d, double* e, TCplx* z, int ldz, double* work, int& info);
void zpteqr(char compz, int n, double* d, double* e, TCplx* z, int ldz, double* work, int& info);
void zgehrd(int n, int ilo, int ihi, TCplx* a, int lda, TCplx* tau, TCplx* work, int lwork, int& info);
void zunghr(int n, int ilo, int ihi, TCplx* a, int lda, const TCplx* tau, TCplx* work, int lwork, int& info);
void zgebal(char job, int n, TCplx* a, int lda, int& ilo, int& ihi, double* scale, int& info);
void zgebak(char job, char side, int n, int ilo, int ihi, const double* scale, int m, TCplx* v, int ldv,
            int& info);
void zhseqr(char job, char compz, int n, int ilo, int ihi, TCplx* h, int ldh, TCplx* w, TCplx* z, int ldz,
            TCplx* work, int lwork, int& info);
void ztrsyl(char trana, char tranb, int isgn, int m, int n, const TCplx* a, int lda, const TCplx* b, int ldb,
            TCplx* c, int ldc, double& scale, int& info);
void ztrtrs(char uplo, char trans, char diag, int n, int nrhs, const TCplx* a, int lda, TCplx* b, int ldb,
            int& info);
void ztrcon(char norm, char uplo, char diag, int n, const TCplx* a, int lda, double& rcond, TCplx* work,
            double* rwork, int& info);
void ztrrfs(char uplo, char trans, char diag, int n, int nrhs, const TCplx* a, int lda, const TCplx* b, int ldb,
            const TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork, int& info);
void ztrtri(char uplo, char diag, int n, TCplx* a, int lda, int& info);
void zgetrf(int m, int n, TCplx* a, int lda, int* ipiv, int& info);  // named
void zgetrs(char trans, int n, int nrhs, const TCplx* a, int lda, const int* ipiv, TCplx* b, int ldb, int& info);
void zgecon(char norm, int n, const TCplx* a, int lda, double anorm, double& rcond, TCplx* work, double* rwork,
            int& info);  // named
void zgerfs(char trans, int n, int nrhs, const TCplx* a, int lda, const TCplx* af, int ldaf, const int* ipiv,
            const TCplx* b, int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork,
            int& info);  // named
void zgetri(int n, TCplx* a, int lda, const int* ipiv, TCplx* work, int lwork, int& info);  // named
void zpbtrf(char uplo, int n, int kd, TCplx* ab, int ldab, int& info);
void zpbtrs(char uplo, int n, int kd, int nrhs, const TCplx* ab, int ldab, TCplx* b, int ldb, int& info);
void zpbcon(char uplo, int n, int kd, const TCplx* ab, int ldab, double anorm, double& rcond, TCplx* work,
            double* rwork, int& info);
void zpbrfs(char uplo, int n, int kd, int nrhs, const TCplx* ab, int ldab, const TCplx* afb, int ldafb,
            const TCplx* b, int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work, double* rwork,
            int& info);
void zgbtrf(int m, int n, int kl, int ku, TCplx* ab, int ldab, int* ipiv, int& info);
void zgbtrs(char trans, int n, int kl, int ku, int nrhs, const TCplx* ab, int ldab, const int* ipiv, TCplx* b,
            int ldb, int& info);
void zgbrfs(char trans, int n, int kl, int ku, int nrhs, const TCplx* ab, int ldab, const TCplx* afb, int ldafb,
            const int* ipiv, const TCplx* b, int ldb, TCplx* x, int ldx, double* ferr, double* berr, TCplx* work,
            double* rwork, int& info);
void zgbcon(char norm, int n, int kl, int ku, const TCplx* ab, int ldab, const int* ipiv, double anorm,
            double& rcond, TCplx* work, double* rwork, int& info);
void zgeev(char jobvl, char jobvr, int n, TCplx* a, int lda, TCplx* w, TCplx* vl, int ldvl, TCplx* vr, int ldvr,
           TCplx* work, int lwork, double* rwork, int& info);

}  // namespace kernels

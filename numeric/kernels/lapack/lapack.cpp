// The real LAPACK entry points: each hands its arguments, in order, to the routine of the
// same name (the D routine for double arrays, the S routine for float ones; one
// definition below serves both). Nothing is checked here; LAPACK reports illegal
// arguments to our xerbla_.
#include "numeric/kernels/lapack/lapack.h"

namespace kernels {

#define WAVEMIRE_REAL_ENTRY_POINTS(R, P) \
void dgelsd(int m, int n, int nrhs, R* a, int lda, R* b, int ldb, R* s, R rcond, int& rank, \
            R* work, int lwork, int* iwork, int& info) { \
    P##gelsd_(&m, &n, &nrhs, a, &lda, b, &ldb, s, &rcond, &rank, work, &lwork, iwork, &info); \
} \
void dgesdd(char jobz, int m, int n, R* a, int lda, R* s, R* u, int ldu, R* vt, int ldvt, \
            R* work, int lwork, int* iwork, int& info) { \
    P##gesdd_(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, iwork, &info); \
} \
void dpotrf(char uplo, int n, R* a, int lda, int& info) { P##potrf_(&uplo, &n, a, &lda, &info); } \
void dsytrf(char uplo, int n, R* a, int lda, int* ipiv, R* work, int lwork, int& info) { \
    P##sytrf_(&uplo, &n, a, &lda, ipiv, work, &lwork, &info); \
} \
void dpotrs(char uplo, int n, int nrhs, const R* a, int lda, R* b, int ldb, int& info) { \
    P##potrs_(&uplo, &n, &nrhs, a, &lda, b, &ldb, &info); \
} \
void dsytrs(char uplo, int n, int nrhs, const R* a, int lda, const int* ipiv, R* b, int ldb, \
            int& info) { \
    P##sytrs_(&uplo, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info); \
} \
void dpocon(char uplo, int n, const R* a, int lda, R anorm, R& rcond, R* work, int* iwork, \
            int& info) { \
    P##pocon_(&uplo, &n, a, &lda, &anorm, &rcond, work, iwork, &info); \
} \
void dsycon(char uplo, int n, const R* a, int lda, const int* ipiv, R anorm, R& rcond, \
            R* work, int* iwork, int& info) { \
    P##sycon_(&uplo, &n, a, &lda, ipiv, &anorm, &rcond, work, iwork, &info); \
} \
void dporfs(char uplo, int n, int nrhs, const R* a, int lda, const R* af, int ldaf, const R* b, \
            int ldb, R* x, int ldx, R* ferr, R* berr, R* work, int* iwork, int& info) { \
    P##porfs_(&uplo, &n, &nrhs, a, &lda, af, &ldaf, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info); \
} \
void dsyrfs(char uplo, int n, int nrhs, const R* a, int lda, const R* af, int ldaf, const int* ipiv, \
            const R* b, int ldb, R* x, int ldx, R* ferr, R* berr, R* work, int* iwork, \
            int& info) { \
    P##syrfs_(&uplo, &n, &nrhs, a, &lda, af, &ldaf, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info); \
} \
void dpotri(char uplo, int n, R* a, int lda, int& info) { P##potri_(&uplo, &n, a, &lda, &info); } \
void dsytri(char uplo, int n, R* a, int lda, const int* ipiv, R* work, int& info) { \
    P##sytri_(&uplo, &n, a, &lda, ipiv, work, &info); \
} \
void dgeqrf(int m, int n, R* a, int lda, R* tau, R* work, int lwork, int& info) { \
    P##geqrf_(&m, &n, a, &lda, tau, work, &lwork, &info); \
} \
void dorgqr(int m, int n, int k, R* a, int lda, const R* tau, R* work, int lwork, int& info) { \
    P##orgqr_(&m, &n, &k, a, &lda, tau, work, &lwork, &info); \
} \
void dgelqf(int m, int n, R* a, int lda, R* tau, R* work, int lwork, int& info) { \
    P##gelqf_(&m, &n, a, &lda, tau, work, &lwork, &info); \
} \
void dorglq(int m, int n, int k, R* a, int lda, const R* tau, R* work, int lwork, int& info) { \
    P##orglq_(&m, &n, &k, a, &lda, tau, work, &lwork, &info); \
} \
void dgeqp3(int m, int n, R* a, int lda, int* jpvt, R* tau, R* work, int lwork, int& info) { \
    P##geqp3_(&m, &n, a, &lda, jpvt, tau, work, &lwork, &info); \
} \
void dgels(char trans, int m, int n, int nrhs, R* a, int lda, R* b, int ldb, R* work, int lwork, \
           int& info) { \
    P##gels_(&trans, &m, &n, &nrhs, a, &lda, b, &ldb, work, &lwork, &info); \
} \
void dsytrd(char uplo, int n, R* a, int lda, R* d, R* e, R* tau, R* work, int lwork, \
            int& info) { \
    P##sytrd_(&uplo, &n, a, &lda, d, e, tau, work, &lwork, &info); \
} \
void dorgtr(char uplo, int n, R* a, int lda, const R* tau, R* work, int lwork, int& info) { \
    P##orgtr_(&uplo, &n, a, &lda, tau, work, &lwork, &info); \
} \
void dsteqr(char compz, int n, R* d, R* e, R* z, int ldz, R* work, int& info) { \
    P##steqr_(&compz, &n, d, e, z, &ldz, work, &info); \
} \
void dpteqr(char compz, int n, R* d, R* e, R* z, int ldz, R* work, int& info) { \
    P##pteqr_(&compz, &n, d, e, z, &ldz, work, &info); \
} \
void dsterf(int n, R* d, R* e, int& info) { P##sterf_(&n, d, e, &info); } \
void dgehrd(int n, int ilo, int ihi, R* a, int lda, R* tau, R* work, int lwork, int& info) { \
    P##gehrd_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, &info); \
} \
void dorghr(int n, int ilo, int ihi, R* a, int lda, const R* tau, R* work, int lwork, int& info) { \
    P##orghr_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, &info); \
} \
void dgebal(char job, int n, R* a, int lda, int& ilo, int& ihi, R* scale, int& info) { \
    P##gebal_(&job, &n, a, &lda, &ilo, &ihi, scale, &info); \
} \
void dgebak(char job, char side, int n, int ilo, int ihi, const R* scale, int m, R* v, int ldv, \
            int& info) { \
    P##gebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &ldv, &info); \
} \
void dhseqr(char job, char compz, int n, int ilo, int ihi, R* h, int ldh, R* wr, R* wi, R* z, \
            int ldz, R* work, int lwork, int& info) { \
    P##hseqr_(&job, &compz, &n, &ilo, &ihi, h, &ldh, wr, wi, z, &ldz, work, &lwork, &info); \
} \
void dtrsyl(char trana, char tranb, int isgn, int m, int n, const R* a, int lda, const R* b, int ldb, \
            R* c, int ldc, R& scale, int& info) { \
    P##trsyl_(&trana, &tranb, &isgn, &m, &n, a, &lda, b, &ldb, c, &ldc, &scale, &info); \
} \
void dtrtrs(char uplo, char trans, char diag, int n, int nrhs, const R* a, int lda, R* b, int ldb, \
            int& info) { \
    P##trtrs_(&uplo, &trans, &diag, &n, &nrhs, a, &lda, b, &ldb, &info); \
} \
void dtrcon(char norm, char uplo, char diag, int n, const R* a, int lda, R& rcond, R* work, \
            int* iwork, int& info) { \
    P##trcon_(&norm, &uplo, &diag, &n, a, &lda, &rcond, work, iwork, &info); \
} \
void dtrrfs(char uplo, char trans, char diag, int n, int nrhs, const R* a, int lda, const R* b, int ldb, \
            const R* x, int ldx, R* ferr, R* berr, R* work, int* iwork, int& info) { \
    P##trrfs_(&uplo, &trans, &diag, &n, &nrhs, a, &lda, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info); \
} \
void dtrtri(char uplo, char diag, int n, R* a, int lda, int& info) { \
    P##trtri_(&uplo, &diag, &n, a, &lda, &info); \
} \
void dgetrs(char trans, int n, int nrhs, const R* a, int lda, const int* ipiv, R* b, int ldb, \
            int& info) { \
    P##getrs_(&trans, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info); \
} \
void dgecon(char norm, int n, const R* a, int lda, R anorm, R& rcond, R* work, int* iwork, \
            int& info) { \
    P##gecon_(&norm, &n, a, &lda, &anorm, &rcond, work, iwork, &info); \
} \
void dgerfs(char trans, int n, int nrhs, const R* a, int lda, const R* af, int ldaf, const int* ipiv, \
            const R* b, int ldb, R* x, int ldx, R* ferr, R* berr, R* work, int* iwork, \
            int& info) { \
    P##gerfs_(&trans, &n, &nrhs, a, &lda, af, &ldaf, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info); \
} \
void dgetri(int n, R* a, int lda, const int* ipiv, R* work, int lwork, int& info) { \
    P##getri_(&n, a, &lda, ipiv, work, &lwork, &info); \
} \
void dpbtrf(char uplo, int n, int kd, R* ab, int ldab, int& info) { \
    P##pbtrf_(&uplo, &n, &kd, ab, &ldab, &info); \
} \
void dpbtrs(char uplo, int n, int kd, int nrhs, const R* ab, int ldab, R* b, int ldb, int& info) { \
    P##pbtrs_(&uplo, &n, &kd, &nrhs, ab, &ldab, b, &ldb, &info); \
} \
void dpbcon(char uplo, int n, int kd, const R* ab, int ldab, R anorm, R& rcond, R* work, \
            int* iwork, int& info) { \
    P##pbcon_(&uplo, &n, &kd, ab, &ldab, &anorm, &rcond, work, iwork, &info); \
} \
void dpbrfs(char uplo, int n, int kd, int nrhs, const R* ab, int ldab, const R* afb, int ldafb, \
            const R* b, int ldb, R* x, int ldx, R* ferr, R* berr, R* work, int* iwork, \
            int& info) { \
    P##pbrfs_(&uplo, &n, &kd, &nrhs, ab, &ldab, afb, &ldafb, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info); \
} \
void dgbtrf(int m, int n, int kl, int ku, R* ab, int ldab, int* ipiv, int& info) { \
    P##gbtrf_(&m, &n, &kl, &ku, ab, &ldab, ipiv, &info); \
} \
void dgbtrs(char trans, int n, int kl, int ku, int nrhs, const R* ab, int ldab, const int* ipiv, R* b, \
            int ldb, int& info) { \
    P##gbtrs_(&trans, &n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &ldb, &info); \
} \
void dgbrfs(char trans, int n, int kl, int ku, int nrhs, const R* ab, int ldab, const R* afb, \
            int ldafb, const int* ipiv, const R* b, int ldb, R* x, int ldx, R* ferr, R* berr, \
            R* work, int* iwork, int& info) { \
    P##gbrfs_(&trans, &n, &kl, &ku, &nrhs, ab, &ldab, afb, &ldafb, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork, \
            &info); \
} \
void dgbcon(char norm, int n, int kl, int ku, const R* ab, int ldab, const int* ipiv, R anorm, \
            R& rcond, R* work, int* iwork, int& info) { \
    P##gbcon_(&norm, &n, &kl, &ku, ab, &ldab, ipiv, &anorm, &rcond, work, iwork, &info); \
}

WAVEMIRE_REAL_ENTRY_POINTS(double, d)
WAVEMIRE_REAL_ENTRY_POINTS(float, s)
#undef WAVEMIRE_REAL_ENTRY_POINTS

}  // namespace kernels

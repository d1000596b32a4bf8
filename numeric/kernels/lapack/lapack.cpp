// The real LAPACK entry points: each hands its arguments, in order, to the routine of the
// same name. Nothing is checked here; LAPACK reports illegal arguments to our xerbla_.
#include "numeric/kernels/lapack/lapack.h"

namespace kernels {

// Scalars arrive by value, so the addresses passed on are those of local copies; rank and info are
// references, so LAPACK writes straight into the caller's variables. The same pattern holds for
// the functions below. An lwork of -1 passes through as a size query, answered in work[0]. b
// enters with m rows and leaves with n, so ldb must cover the larger: for m = 3 and n = 5, at
// least 5.
void dgelsd(int m, int n, int nrhs, double* a, int lda, double* b, int ldb, double* s, double rcond, int& rank,
            double* work, int lwork, int* iwork, int& info) {
    dgelsd_(&m, &n, &nrhs, a, &lda, b, &ldb, s, &rcond, &rank, work, &lwork, iwork, &info);
}

// The contents of a are lost. iwork has no length argument and must hold 8·min(m, n) integers. A
// positive info means that the iteration did not converge.
void dgesdd(char jobz, int m, int n, double* a, int lda, double* s, double* u, int ldu, double* vt, int ldvt,
            double* work, int lwork, int* iwork, int& info) {
    dgesdd_(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, iwork, &info);
}

// Only the triangle named by uplo is read and replaced by the factor. A positive info is the order
// of the first leading minor that is not positive: for the rows (1, 2) and (2, 1) the second pivot
// is 1 - 4 = -3, so info is 2 and the factor is incomplete.
void dpotrf(char uplo, int n, double* a, int lda, int& info) { dpotrf_(&uplo, &n, a, &lda, &info); }

// ipiv records the interchanges and, by negative entries, the 2×2 pivot blocks. It belongs to the
// factor: dsytrs, dsycon, dsyrfs and dsytri need both, with the same uplo.
void dsytrf(char uplo, int n, double* a, int lda, int* ipiv, double* work, int lwork, int& info) {
    dsytrf_(&uplo, &n, a, &lda, ipiv, work, &lwork, &info);
}

// a is the factor left by dpotrf, not the matrix itself, and uplo must be the one used there. b is
// overwritten by the solution.
void dpotrs(char uplo, int n, int nrhs, const double* a, int lda, double* b, int ldb, int& info) {
    dpotrs_(&uplo, &n, &nrhs, a, &lda, b, &ldb, &info);
}

void dsytrs(char uplo, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b, int ldb,
            int& info) {
    dsytrs_(&uplo, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
}

// anorm is the 1-norm of the matrix before factoring, so it must be taken before dpotrf overwrites
// a. work needs 3n doubles and iwork n integers.
void dpocon(char uplo, int n, const double* a, int lda, double anorm, double& rcond, double* work, int* iwork,
            int& info) {
    dpocon_(&uplo, &n, a, &lda, &anorm, &rcond, work, iwork, &info);
}

// As for dpocon, anorm comes from the unfactored matrix; here work needs 2n doubles.
void dsycon(char uplo, int n, const double* a, int lda, const int* ipiv, double anorm, double& rcond,
            double* work, int* iwork, int& info) {
    dsycon_(&uplo, &n, a, &lda, ipiv, &anorm, &rcond, work, iwork, &info);
}

// Needs the original matrix in a and its factor in af, so a copy must be made before dpotrf. x
// enters holding the solution from dpotrs and is improved in place; ferr and berr take one value
// per right-hand side.
void dporfs(char uplo, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const double* b,
            int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork, int& info) {
    dporfs_(&uplo, &n, &nrhs, a, &lda, af, &ldaf, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info);
}

void dsyrfs(char uplo, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const int* ipiv,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info) {
    dsyrfs_(&uplo, &n, &nrhs, a, &lda, af, &ldaf, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info);
}

// Turns the factor from dpotrf into the inverse, in the uplo triangle only; a caller who wants the
// full matrix must mirror it.
void dpotri(char uplo, int n, double* a, int lda, int& info) { dpotri_(&uplo, &n, a, &lda, &info); }

// There is no lwork and so no size query: work must hold n doubles.
void dsytri(char uplo, int n, double* a, int lda, const int* ipiv, double* work, int& info) {
    dsytri_(&uplo, &n, a, &lda, ipiv, work, &info);
}

// R lands on and above the diagonal, and the reflectors that make up Q below it, completed by tau.
void dgeqrf(int m, int n, double* a, int lda, double* tau, double* work, int lwork, int& info) {
    dgeqrf_(&m, &n, a, &lda, tau, work, &lwork, &info);
}

// Builds Q over the reflectors in a, which also wipes out R; copy R first if it is needed.
// Requires m >= n >= k.
void dorgqr(int m, int n, int k, double* a, int lda, const double* tau, double* work, int lwork, int& info) {
    dorgqr_(&m, &n, &k, a, &lda, tau, work, &lwork, &info);
}

// The row-wise counterpart of dgeqrf: L on and below the diagonal, reflectors above it.
void dgelqf(int m, int n, double* a, int lda, double* tau, double* work, int lwork, int& info) {
    dgelqf_(&m, &n, a, &lda, tau, work, &lwork, &info);
}

// Overwrites L just as dorgqr overwrites R, and requires n >= m >= k.
void dorglq(int m, int n, int k, double* a, int lda, const double* tau, double* work, int lwork, int& info) {
    dorglq_(&m, &n, &k, a, &lda, tau, work, &lwork, &info);
}

// jpvt is read as well as written: a nonzero entry fixes that column at the front, so clear it for
// free pivoting. On return it counts from 1: jpvt[0] = 3 means that the column at index 2 came
// first.
void dgeqp3(int m, int n, double* a, int lda, int* jpvt, double* tau, double* work, int lwork, int& info) {
    dgeqp3_(&m, &n, a, &lda, jpvt, tau, work, &lwork, &info);
}

// Assumes full rank, unlike dgelsd, which determines the rank. As there, b needs max(m, n) rows.
void dgels(char trans, int m, int n, int nrhs, double* a, int lda, double* b, int ldb, double* work, int lwork,
           int& info) {
    dgels_(&trans, &m, &n, &nrhs, a, &lda, b, &ldb, work, &lwork, &info);
}

// First step of the symmetric eigenproblem: d receives n diagonal values, e and tau n - 1 each.
// The reflectors stay in a for dorgtr.
void dsytrd(char uplo, int n, double* a, int lda, double* d, double* e, double* tau, double* work, int lwork,
            int& info) {
    dsytrd_(&uplo, &n, a, &lda, d, e, tau, work, &lwork, &info);
}

void dorgtr(char uplo, int n, double* a, int lda, const double* tau, double* work, int lwork, int& info) {
    dorgtr_(&uplo, &n, a, &lda, tau, work, &lwork, &info);
}

// With compz 'V', z must enter holding the Q from dorgtr; with 'I' it is started here as the
// identity. e is destroyed.
void dsteqr(char compz, int n, double* d, double* e, double* z, int ldz, double* work, int& info) {
    dsteqr_(&compz, &n, d, e, z, &ldz, work, &info);
}

// For positive definite tridiagonal matrices only; the eigenvalues come out in descending order,
// where dsteqr gives them ascending.
void dpteqr(char compz, int n, double* d, double* e, double* z, int ldz, double* work, int& info) {
    dpteqr_(&compz, &n, d, e, z, &ldz, work, &info);
}

void dsterf(int n, double* d, double* e, int& info) { dsterf_(&n, d, e, &info); }

// ilo and ihi count from 1 and come from dgebal; without balancing they are 1 and n. dorghr must
// get the same pair.
void dgehrd(int n, int ilo, int ihi, double* a, int lda, double* tau, double* work, int lwork, int& info) {
    dgehrd_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, &info);
}

void dorghr(int n, int ilo, int ihi, double* a, int lda, const double* tau, double* work, int lwork, int& info) {
    dorghr_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, &info);
}

void dgebal(char job, int n, double* a, int lda, int& ilo, int& ihi, double* scale, int& info) {
    dgebal_(&job, &n, a, &lda, &ilo, &ihi, scale, &info);
}

// Applies the scaling and permutation recorded by dgebal to the m eigenvectors in v, so job, ilo,
// ihi and scale must be those of that call.
void dgebak(char job, char side, int n, int ilo, int ihi, const double* scale, int m, double* v, int ldv,
            int& info) {
    dgebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &ldv, &info);
}

// A complex pair takes two neighbouring places with equal wr, the positive wi first.
void dhseqr(char job, char compz, int n, int ilo, int ihi, double* h, int ldh, double* wr, double* wi, double* z,
            int ldz, double* work, int lwork, int& info) {
    dhseqr_(&job, &compz, &n, &ilo, &ihi, h, &ldh, wr, wi, z, &ldz, work, &lwork, &info);
}

// The result in c is the solution times scale, which LAPACK lowers below 1 to avoid overflow. With
// scale = 0.5, an element 3 in c stands for 6.
void dtrsyl(char trana, char tranb, int isgn, int m, int n, const double* a, int lda, const double* b, int ldb,
            double* c, int ldc, double& scale, int& info) {
    dtrsyl_(&trana, &tranb, &isgn, &m, &n, a, &lda, b, &ldb, c, &ldc, &scale, &info);
}

// A positive info names a zero diagonal element, and b is then left unsolved.
void dtrtrs(char uplo, char trans, char diag, int n, int nrhs, const double* a, int lda, double* b, int ldb,
            int& info) {
    dtrtrs_(&uplo, &trans, &diag, &n, &nrhs, a, &lda, b, &ldb, &info);
}

// Takes no anorm, because a triangular matrix is not overwritten by a factor and LAPACK computes
// its norm here.
void dtrcon(char norm, char uplo, char diag, int n, const double* a, int lda, double& rcond, double* work,
            int* iwork, int& info) {
    dtrcon_(&norm, &uplo, &diag, &n, a, &lda, &rcond, work, iwork, &info);
}

// x is const, unlike in the other refinement routines: only the error bounds are computed.
void dtrrfs(char uplo, char trans, char diag, int n, int nrhs, const double* a, int lda, const double* b, int ldb,
            const double* x, int ldx, double* ferr, double* berr, double* work, int* iwork, int& info) {
    dtrrfs_(&uplo, &trans, &diag, &n, &nrhs, a, &lda, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info);
}

void dtrtri(char uplo, char diag, int n, double* a, int lda, int& info) {
    dtrtri_(&uplo, &diag, &n, a, &lda, &info);
}

// a and ipiv are the factors from dgetrf_, which has no entry point here; ipiv counts rows from 1.
void dgetrs(char trans, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b, int ldb,
            int& info) {
    dgetrs_(&trans, &n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
}

// anorm must be the norm that the norm argument names, taken before the factorisation.
void dgecon(char norm, int n, const double* a, int lda, double anorm, double& rcond, double* work, int* iwork,
            int& info) {
    dgecon_(&norm, &n, a, &lda, &anorm, &rcond, work, iwork, &info);
}

void dgerfs(char trans, int n, int nrhs, const double* a, int lda, const double* af, int ldaf, const int* ipiv,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info) {
    dgerfs_(&trans, &n, &nrhs, a, &lda, af, &ldaf, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info);
}

void dgetri(int n, double* a, int lda, const int* ipiv, double* work, int lwork, int& info) {
    dgetri_(&n, a, &lda, ipiv, work, &lwork, &info);
}

// ab holds one diagonal per row, so ldab is at least kd + 1. With uplo 'U', kd = 1 and ldab = 2,
// the element in row 0, column 1 sits at ab[2].
void dpbtrf(char uplo, int n, int kd, double* ab, int ldab, int& info) {
    dpbtrf_(&uplo, &n, &kd, ab, &ldab, &info);
}

void dpbtrs(char uplo, int n, int kd, int nrhs, const double* ab, int ldab, double* b, int ldb, int& info) {
    dpbtrs_(&uplo, &n, &kd, &nrhs, ab, &ldab, b, &ldb, &info);
}

void dpbcon(char uplo, int n, int kd, const double* ab, int ldab, double anorm, double& rcond, double* work,
            int* iwork, int& info) {
    dpbcon_(&uplo, &n, &kd, ab, &ldab, &anorm, &rcond, work, iwork, &info);
}

void dpbrfs(char uplo, int n, int kd, int nrhs, const double* ab, int ldab, const double* afb, int ldafb,
            const double* b, int ldb, double* x, int ldx, double* ferr, double* berr, double* work, int* iwork,
            int& info) {
    dpbrfs_(&uplo, &n, &kd, &nrhs, ab, &ldab, afb, &ldafb, b, &ldb, x, &ldx, ferr, berr, work, iwork, &info);
}

// Pivoting creates up to kl further diagonals, so ldab is at least 2·kl + ku + 1 and the matrix
// starts at row kl. With kl = ku = 1 that makes 4 rows, the main diagonal in row 2.
void dgbtrf(int m, int n, int kl, int ku, double* ab, int ldab, int* ipiv, int& info) {
    dgbtrf_(&m, &n, &kl, &ku, ab, &ldab, ipiv, &info);
}

void dgbtrs(char trans, int n, int kl, int ku, int nrhs, const double* ab, int ldab, const int* ipiv, double* b,
            int ldb, int& info) {
    dgbtrs_(&trans, &n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &ldb, &info);
}

// ab is the original band without the fill-in rows, kl + ku + 1 of them, while afb keeps the
// larger layout of dgbtrf.
void dgbrfs(char trans, int n, int kl, int ku, int nrhs, const double* ab, int ldab, const double* afb,
            int ldafb, const int* ipiv, const double* b, int ldb, double* x, int ldx, double* ferr, double* berr,
            double* work, int* iwork, int& info) {
    dgbrfs_(&trans, &n, &kl, &ku, &nrhs, ab, &ldab, afb, &ldafb, ipiv, b, &ldb, x, &ldx, ferr, berr, work, iwork,
            &info);
}

// ab here is the factored band from dgbtrf, while anorm belongs to the matrix before it.
void dgbcon(char norm, int n, int kl, int ku, const double* ab, int ldab, const int* ipiv, double anorm,
            double& rcond, double* work, int* iwork, int& info) {
    dgbcon_(&norm, &n, &kl, &ku, ab, &ldab, ipiv, &anorm, &rcond, work, iwork, &info);
}

}  // namespace kernels

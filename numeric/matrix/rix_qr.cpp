// QR and LQ decompositions and least-squares solving, on LAPACK.
//
// Every method first puts Self into the column layout LAPACK reads (its transpose in
// the row layout), so that LAPACK works on Self itself; results are transposed back.
// The work arrays: 32 · max(m, n) values for the decompositions, a workspace query
// for the least-squares drivers.
#include <algorithm>
#include <cmath>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

namespace {

using rix_layout::TransposeInPlace;

constexpr int WorkPerRow = 32;

char TransOf(TRixOperation Op) { return Op == opNone ? 'N' : Op == opTran ? 'T' : 'C'; }

// Dst := Src in the column layout: Columns columns (at least Src.Cols) of LeadingRows
// values (at least Src.Rows), i.e. Dst is Columns x LeadingRows in the row layout with
// Dst(c, r) = Src(r, c), and 0 beyond Src. Dst is not Src.
void ToColumnLayout(const TRix& Src, TRix& Dst, int LeadingRows, int Columns) {
    Dst.Size(Columns, LeadingRows, Src.Complex());
    if (LeadingRows > Src.Rows() || Columns > Src.Cols()) Dst.SetZero();
    if (Src.Complex())
        kernels::TransposeMatrix(Src.CValues(), Src.Cols(), Dst.CValues(), LeadingRows, Src.Rows(), Src.Cols());
    else
        kernels::TransposeMatrix(Src.Values(), Src.Cols(), Dst.Values(), LeadingRows, Src.Rows(), Src.Cols());
}

// The same with Src = Dst allowed.
void ToColumnLayoutAny(const TRix& Src, TRix& Dst, int LeadingRows) {
    if (&Src != &Dst) return ToColumnLayout(Src, Dst, LeadingRows, Src.Cols());
    TRix* t = nullptr;
    CreateIt(t);
    TFreeItGuard guard(t);
    ToColumnLayout(Src, *t, LeadingRows, Src.Cols());
    Dst.Copy(*t);
}

// M (k x ld in the row layout: k columns of ld values) := the first KeepRows values of
// every column, in the row layout: KeepRows x k.
void FromColumnLayout(TRix& M, int KeepRows) {
    const int k = M.Rows(), ld = M.Cols();
    TRix* t = nullptr;
    CreateIt(t);
    TFreeItGuard guard(t);
    t->Size(KeepRows, k, M.Complex());
    if (M.Complex())
        kernels::TransposeMatrix(M.CValues(), ld, t->CValues(), k, k, KeepRows);
    else
        kernels::TransposeMatrix(M.Values(), ld, t->Values(), k, k, KeepRows);
    M.Copy(*t);
}

// Dst := the Rows x Cols triangle (trapezoid) of the factorised matrix F, which is held
// in the column layout with leading dimension ld: the upper part (i <= j) or the lower
// part (j <= i); zeros elsewhere.
void TakeTriangle(const double* F, int ld, TRix& Dst, int Rows, int Cols, bool Upper) {
    Dst.Size(Rows, Cols, false);
    Dst.SetZero();
    for (int i = 0; i < Rows; ++i)
        for (int j = Upper ? i : 0; j < (Upper ? Cols : std::min(i + 1, Cols)); ++j)
            Dst.Values(i, j) = static_cast<TSample>(F[i + size_t(j) * ld]);
}

// The decomposition shared by LQR and LMinQR; returns LAPACK's info. ClearOther: the
// factor the case does not produce is emptied (otherwise left untouched).
int Decompose(const TRix& A, TRix* L, TRix* Q, TRix* R, TVecInt* P, bool Minimized, bool ClearOther) {
    const int m = A.Rows(), n = A.Cols();
    const int k = std::min(m, n);
    const int lwork = WorkPerRow * std::max(m, n);
    TRix* pooled = nullptr;
    if (Q == nullptr) CreateIt(pooled);
    TFreeItGuard guard(pooled);
    TRix& q = Q != nullptr ? *Q : *pooled;
    const bool formQ = Q != nullptr;
    int info = 0;

    if (m < n) {
        // LQ: Self in the column layout with n (full) or m (economy) leading rows.
        const int ld = Minimized ? m : n;
        ToColumnLayout(A, q, ld, n);
        if (A.Complex()) kernels::zgelqf(m, n, q.CValues(), ld, nullptr, nullptr, lwork, info);
        TLapackArray<double> a(q);
        TLapackWork<double> work(size_t(lwork) + size_t(k));
        double* tau = work.Data() + lwork;
        kernels::dgelqf(m, n, a.Data(), ld, tau, work.Data(), lwork, info);
        if (L != nullptr) TakeTriangle(a.Data(), ld, *L, m, Minimized ? m : n, false);
        if (formQ && info == 0) kernels::dorglq(Minimized ? m : n, n, m, a.Data(), ld, tau, work.Data(), lwork, info);
        a.Store(q);
        if (formQ) TransposeInPlace(q);
        if (R != nullptr && ClearOther) R->Size(0, 0);
        return info;
    }

    // QR: Self in the column layout with m leading rows, n (economy) or m (full) columns.
    const int cols = Minimized ? n : m;
    ToColumnLayout(A, q, m, cols);
    if (A.Complex()) kernels::zgeqrf(m, n, q.CValues(), m, nullptr, nullptr, lwork, info);
    TLapackArray<double> a(q);
    TLapackWork<double> work(size_t(lwork) + size_t(k));
    double* tau = work.Data() + lwork;
    if (P != nullptr) {
        // Entries on entry steer the pivoting; new entries are free (0).
        if (P->IntPrecision() != prInt32) P->Size(0, prInt32);
        P->Resize(n, true);
        kernels::dgeqp3(m, n, a.Data(), m, P->IValues(), tau, work.Data(), lwork, info);
        for (int j = 0; j < n; ++j) P->IValues()[j] -= 1;
    } else {
        kernels::dgeqrf(m, n, a.Data(), m, tau, work.Data(), lwork, info);
    }
    if (R != nullptr) TakeTriangle(a.Data(), m, *R, Minimized ? n : m, n, true);
    if (formQ && info == 0) kernels::dorgqr(m, cols, n, a.Data(), m, tau, work.Data(), lwork, info);
    a.Store(q);
    if (formQ) TransposeInPlace(q);
    if (L != nullptr && ClearOther) L->Size(0, 0);
    return info;
}

}  // namespace

// ---- decompositions ----------------------------------------------------------------------

TRix& TRix::LQR(TRix* L, TRix* Q, TRix* R, bool Minimized) { return LQR(L, Q, R, nullptr, Minimized); }

TRix& TRix::LQR(TRix* L, TRix* Q, TRix* R, TVecInt* P, bool Minimized) {
    if (L == this) RaiseKorvaneError("L=Self");
    if (Q == this) RaiseKorvaneError("Q=Self");
    if (R == this) RaiseKorvaneError("R=Self");
    if (int64_t(FRows) * FCols == 0) return *this;
    finfo = Decompose(*this, L, Q, R, P, Minimized, true);
    return *this;
}

TRix& TRix::LMinQR(TRix* L, TRix* Q, TRix* R) {
    if (L == this) RaiseKorvaneError("L = Self");
    if (Q == this) RaiseKorvaneError("Q = Self");
    if (R == this) RaiseKorvaneError("R = Self");
    if (int64_t(FRows) * FCols == 0) return *this;
    finfo = Decompose(*this, L, Q, R, nullptr, true, false);
    return *this;
}

// ---- least squares -------------------------------------------------------------------------

namespace {

// Checks of the vector forms; TransposedText is the message for a transposed operation.
void CheckVectorSolve(const TRix& A, const TVec& B, TRixOperation Op, const char* TransposedText) {
    if (Op == opNone) {
        if (B.Length() != A.Rows()) RaiseKorvaneError("TRix.LQRSolve: A.Rows <> B.Length");
    } else if (B.Length() != A.Cols()) {
        RaiseKorvaneError(TransposedText);
    }
}

void CheckMatrixSolve(const TRix& A, const TRix& B, const TRix& X, TRixOperation Op) {
    if (&B == &A || &X == &A) RaiseKorvaneError("TRix.LQRSolve: B = Self or X = Self");
    if (Op == opNone) {
        if (B.Rows() != A.Rows()) RaiseKorvaneError("TRix.LQRSolve: A.Rows <> B.Rows");
    } else if (B.Rows() != A.Cols()) {
        RaiseKorvaneError("TRix.LQRSolve: A.Cols <> B.Rows, A**T requested");
    }
    if (A.Complex() != B.Complex()) RaiseKorvaneError("TRix.LQRSolve: A.Complex <> B.Complex");
}

// X := B's values followed by zeros up to Length elements (X may be B).
void PadVector(const TVec& B, TVec& X, int Length) {
    if (&X == &B) {
        X.Resize(Length, true);
        return;
    }
    X.Size(Length, B.Complex());
    X.Copy(B, 0, 0, B.Length());
    X.SetZero(B.Length(), Length - B.Length());
}

// The workspace length LAPACK answered to a query, rounded to the nearest integer.
int QueriedLength(double Answer) { return std::max(1, static_cast<int>(std::lround(Answer))); }

// DGELS on the transposed copy of A. X holds nrhs right-hand sides of ldb values each
// (column layout). Returns info.
int RunGels(const TRix& A, TKorvane& X, int nrhs, int ldb, TRix* R, TRixOperation Op) {
    const int m = A.Rows(), n = A.Cols();
    const char trans = TransOf(Op);
    TRix* at = nullptr;
    CreateIt(at);
    TFreeItGuard guard(at);
    rix_layout::TransposeInto(A, *at);
    int info = 0;
    if (A.Complex()) kernels::zgels(trans, m, n, nrhs, at->CValues(), m, X.CValues(), ldb, nullptr, -1, info);
    TLapackArray<double> a(*at);
    TLapackArray<double> x(X);
    double answer = 0;
    kernels::dgels(trans, m, n, nrhs, a.Data(), m, x.Data(), ldb, &answer, -1, info);
    const int lwork = QueriedLength(answer);
    TLapackWork<double> work{size_t(lwork)};
    std::fill(work.Data(), work.Data() + lwork, 0.0);
    kernels::dgels(trans, m, n, nrhs, a.Data(), m, x.Data(), ldb, work.Data(), lwork, info);
    x.Store(X);
    if (R != nullptr) {
        if (m < n)
            TakeTriangle(a.Data(), m, *R, m, m, false);
        else
            TakeTriangle(a.Data(), m, *R, n, n, true);
    }
    return info;
}

// DGELSY on Self (opNone) or its transpose. Returns the effective rank; info into Info.
int RunGelsy(const TRix& A, TKorvane& X, int nrhs, int ldb, double rcond, TRix* R, TRixOperation Op, int& Info) {
    const bool transposed = Op != opNone;
    const int M = transposed ? A.Cols() : A.Rows();
    const int N = transposed ? A.Rows() : A.Cols();
    TRix* a = nullptr;
    TVecInt* jpvt = nullptr;
    CreateIt(a, jpvt);
    TFreeItGuard guard(a, jpvt);
    // The row layout of A read by columns is A^T: a plain copy hands LAPACK the transpose
    // (complex data, whose opHerm would take the conjugate, stop below).
    if (transposed) {
        a->Copy(A);
    } else {
        rix_layout::TransposeInto(A, *a);
    }
    jpvt->Size(std::max(N, 1), prInt32);
    std::fill(jpvt->IValues(), jpvt->IValues() + jpvt->Length(), 0);
    if (A.Complex()) kernels::RaiseMissingCoreError();

    TLapackArray<double> ad(*a);
    TLapackArray<double> x(X);
    int rank = 0;
    int info = 0;
    double answer = 0;
    int lwork = -1;
    dgelsy_(&M, &N, &nrhs, ad.Data(), &M, x.Data(), &ldb, jpvt->IValues(), &rcond, &rank, &answer, &lwork, &info);
    lwork = QueriedLength(answer);
    TLapackWork<double> work{size_t(lwork)};
    std::fill(work.Data(), work.Data() + lwork, 0.0);
    dgelsy_(&M, &N, &nrhs, ad.Data(), &M, x.Data(), &ldb, jpvt->IValues(), &rcond, &rank, work.Data(), &lwork,
            &info);
    x.Store(X);
    // The triangular factor of the complete orthogonal factorisation: the upper triangle.
    if (R != nullptr) {
        const int k = std::min(M, N);
        TakeTriangle(ad.Data(), M, *R, k, k, true);
    }
    Info = info;
    return rank;
}

}  // namespace

TRix& TRix::LQRSolve(const TVec& B, TVec& X, TRix* R, TRixOperation Op) {
    if (int64_t(FRows) * FCols == 0) return *this;
    CheckVectorSolve(*this, B, Op, "TRix.LQRSolve: A.Cols <> B.Length, A**T requested");
    PadVector(B, X, std::max(FRows, FCols));
    if (FComplex != B.Complex()) RaiseKorvaneError("TRix.LQRSolve: A.Complex <> B.Complex");
    finfo = RunGels(*this, X, 1, X.Length(), R, Op);
    X.Resize(Op == opNone ? FCols : FRows);
    return *this;
}

TRix& TRix::LQRSolve(const TRix& B, TRix& X, TRix* R, TRixOperation Op) {
    if (int64_t(FRows) * FCols == 0) return *this;
    CheckMatrixSolve(*this, B, X, Op);
    const int ldb = std::max(FRows, FCols);
    ToColumnLayoutAny(B, X, ldb);
    finfo = RunGels(*this, X, X.Rows(), ldb, R, Op);
    FromColumnLayout(X, Op == opNone ? FCols : FRows);
    return *this;
}

int TRix::LQRSolve(const TVec& B, TVec& X, double rcond, TRix* R, TRixOperation Op) {
    if (int64_t(FRows) * FCols == 0) return 0;
    CheckVectorSolve(*this, B, Op, "TRix.LQRSolve: A.Cols <> B.Length");
    PadVector(B, X, std::max(FRows, FCols));
    if (FComplex != B.Complex()) RaiseKorvaneError("TRix.LQRSolve: A.Complex <> B.Complex");
    const int rank = RunGelsy(*this, X, 1, X.Length(), rcond, R, Op, finfo);
    X.Resize(Op == opNone ? FCols : FRows);
    return rank;
}

int TRix::LQRSolve(const TRix& B, TRix& X, double rcond, TRix* R, TRixOperation Op) {
    if (int64_t(FRows) * FCols == 0) return 0;
    CheckMatrixSolve(*this, B, X, Op);
    const int ldb = std::max(FRows, FCols);
    ToColumnLayoutAny(B, X, ldb);
    const int rank = RunGelsy(*this, X, X.Rows(), ldb, rcond, R, Op, finfo);
    FromColumnLayout(X, Op == opNone ? FCols : FRows);
    return rank;
}

// Singular value decomposition (LAPACK DGESDD) and least squares by the singular value
// decomposition (DGELSD).
//
// LAPACK reads by columns, so it is handed the transpose of Self (in which it sees Self).
// Its U comes back by columns and is transposed into the row layout; its V^T written by
// columns is V read by rows and needs nothing. The right-hand sides of the solve are
// kept in the column layout (one row of X per right-hand side) while LAPACK works.
#include <algorithm>
#include <cmath>
#include <optional>

#include "numeric/core/controller.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

namespace {

// The workspace length LAPACK answered to a query, rounded to the nearest integer.
int QueriedLength(double Answer) { return std::max(1, static_cast<int>(std::lround(Answer))); }

bool AllFinite(const TRix& A) {
    const TSample* p = A.Values1D();
    return std::all_of(p, p + A.Length(), [](TSample x) { return std::isfinite(x); });
}

// A zeroed 32-bit integer work array of Count entries.
int* IntegerWork(TVecInt& Holder, int Count) {
    Holder.Size(std::max(Count, 1), prInt32);
    std::fill(Holder.IValues(), Holder.IValues() + Holder.Length(), 0);
    return Holder.IValues();
}

}  // namespace

// ---- decomposition ---------------------------------------------------------------------------

TRix& TRix::SVD(TVec& S) { return SVD(nullptr, S, nullptr, true); }

TRix& TRix::SVD(TRix* U, TVec& S, TRix* V, bool MinSize) {
    if (U == this) RaiseKorvaneError("U = Self");
    if (V == this) RaiseKorvaneError("V = Self");
    if (int64_t(FRows) * FCols == 0) return *this;
    const int m = FRows, n = FCols, k = std::min(m, n);
    S.Size(k, false);
    S.SetZero();

    // Given either factor, both are computed (the missing one into scratch), so a lone
    // U or V is filled too. In LAPACK's layout U is uCols columns of m values and V^T
    // n columns of vRows values.
    const bool vectors = U != nullptr || V != nullptr;
    const char jobz = !vectors ? 'N' : MinSize ? 'S' : 'A';
    const int uCols = MinSize ? k : m;
    const int vRows = MinSize ? k : n;
    if (U != nullptr) U->Size(uCols, m, FComplex);
    if (V != nullptr) V->Size(n, vRows, FComplex);

    TRix* a = nullptr;
    TVecInt* iwork = nullptr;
    CreateIt(a, iwork);
    TFreeItGuard guard(a, iwork);
    rix_layout::TransposeInto(*this, *a);
    if (FComplex)
        kernels::zgesdd(jobz, m, n, a->CValues(), m, nullptr, nullptr, uCols, nullptr, vRows, nullptr, -1, nullptr,
                        nullptr, finfo);

    // LAPACK refuses a NaN (info -4, the matrix argument) and may not return from an
    // infinity: neither is handed to it.
    if (!AllFinite(*this)) {
        finfo = -4;
        S.SetVal(NaN);
        if (U != nullptr) U->Size(m, uCols, false).SetVal(NaN);
        if (V != nullptr) V->SetVal(NaN);
        return *this;
    }

    const size_t uSize = vectors ? size_t(m) * uCols : 1;
    const size_t vSize = vectors ? size_t(vRows) * n : 1;
    const int ldu = vectors ? m : 1;
    const int ldvt = vectors ? vRows : 1;
    std::optional<TLapackArray<double>> uArray, vArray;
    std::optional<TLapackWork<double>> uSpare, vSpare;
    double* u = nullptr;
    double* vt = nullptr;
    if (U != nullptr)
        u = uArray.emplace(*U, false).Data();
    else
        u = uSpare.emplace(uSize).Data();
    if (V != nullptr)
        vt = vArray.emplace(*V, false).Data();
    else
        vt = vSpare.emplace(vSize).Data();

    TLapackArray<double> ad(*a);
    TLapackArray<double> s(S, false);
    int info = 0;
    double answer = 0;
    int iquery[2] = {0, 0};
    kernels::dgesdd(jobz, m, n, ad.Data(), m, s.Data(), u, ldu, vt, ldvt, &answer, -1, iquery, info);
    const int lwork = QueriedLength(answer);
    TLapackWork<double> work{size_t(lwork)};
    kernels::dgesdd(jobz, m, n, ad.Data(), m, s.Data(), u, ldu, vt, ldvt, work.Data(), lwork,
                    IntegerWork(*iwork, 8 * k), info);
    s.Store(S);
    if (uArray) uArray->Store(*U);
    if (vArray) vArray->Store(*V);
    // A positive info (no convergence) stays in Info alone.
    finfo = info;
    if (U != nullptr) rix_layout::TransposeInPlace(*U);
    return *this;
}

// ---- least squares ---------------------------------------------------------------------------

namespace {

// DGELSD on A for nrhs right-hand sides held in X's storage in the column layout with
// leading dimension ldb; they are overwritten by the solutions. S receives the singular
// values. Returns the effective rank; LAPACK's info goes to Info.
int SolveBySVD(const TRix& A, TKorvane& X, int nrhs, int ldb, TVec& S, double Threshold, int& Info) {
    const int m = A.Rows(), n = A.Cols(), minmn = std::min(m, n);
    S.Size(minmn, false);
    TRix* at = nullptr;
    TVecInt* iwork = nullptr;
    CreateIt(at, iwork);
    TFreeItGuard guard(at, iwork);
    rix_layout::TransposeInto(A, *at);
    const int lda = std::max(1, m);
    ldb = std::max(1, ldb);
    // The integer workspace of the divide and conquer: 3·minmn·NLVL + 11·minmn entries
    // with NLVL the depth of the subproblem tree.
    const int levels = minmn > 0 ? static_cast<int>(std::lround(std::log2(minmn * 0.25) + 1)) : 0;
    const int integerCount = 3 * minmn * levels + 11 * minmn;
    int rank = 0;
    int info = 0;
    if (A.Complex())
        kernels::zgelsd(m, n, nrhs, at->CValues(), lda, X.CValues(), ldb, nullptr, Threshold, rank, nullptr, -1,
                        nullptr, nullptr, info);

    TLapackArray<double> a(*at);
    TLapackArray<double> x(X);
    TLapackArray<double> s(S, false);
    double answer = 0;
    int iquery = 0;
    kernels::dgelsd(m, n, nrhs, a.Data(), lda, x.Data(), ldb, s.Data(), Threshold, rank, &answer, -1, &iquery, info);
    const int lwork = QueriedLength(answer);
    TLapackWork<double> work{size_t(lwork)};
    std::fill(work.Data(), work.Data() + lwork, 0.0);
    int* iw = IntegerWork(*iwork, std::max(2 * integerCount, iquery));
    kernels::dgelsd(m, n, nrhs, a.Data(), lda, x.Data(), ldb, s.Data(), Threshold, rank, work.Data(), lwork, iw,
                    info);
    x.Store(X);
    s.Store(S);
    Info = info;
    if (info > 0) RaiseKorvaneError("TRix.SVDSolve: Failed to converge!");
    return rank;
}

}  // namespace

int TRix::SVDSolve(const TVec& B, TVec& X, TVec& S, TSample Threshold) {
    if (B.Length() != FRows) RaiseKorvaneError("B.Lenght <> Rows");
    // A real solve cannot take complex right-hand sides; a complex Self always ends in
    // the missing complex driver.
    if (B.Complex() && !FComplex) RaiseKorvaneError("B.Complex <> Complex");
    // X holds B with room for a solution of Cols elements.
    const int ld = std::max(FRows, FCols);
    if (&X == &B)
        X.Resize(ld, true);
    else
        X.Resize(B, ld, true);
    const int rank = SolveBySVD(*this, X, 1, ld, S, Threshold, finfo);
    X.Resize(FCols);
    return rank;
}

int TRix::SVDSolve(const TRix& B, TRix& X, TVec& S, TSample Threshold) {
    if (B.Rows() != FRows) RaiseKorvaneError("B.Rows <> Rows");
    if (&B == this || &X == this) RaiseKorvaneError("(B = Self) or (X = Self)");
    if (B.Complex() && !FComplex) RaiseKorvaneError("B.Complex <> Complex");
    const int ld = std::max(FRows, FCols);
    const int nrhs = B.Cols();
    TRix* t = nullptr;
    CreateIt(t);
    TFreeItGuard guard(t);
    // X: one row of ld values per right-hand side (a B without columns meets the
    // transposition's own checks). X = B is refused by the transposition when X's
    // ConditionCheck is on; without it X is transposed from a pooled copy of B.
    if (&X == &B && X.ConditionCheck()) X.ResizeAndTranspose(B, ld, nrhs);
    if (ld == 0) {
        X.Size(nrhs, ld, FComplex);
    } else if (&X == &B) {
        t->Copy(B);
        X.ResizeAndTranspose(*t, ld, nrhs);
    } else {
        X.ResizeAndTranspose(B, ld, nrhs);
    }
    const int rank = SolveBySVD(*this, X, nrhs, ld, S, Threshold, finfo);
    // The first Cols values of every row are the solution: back to Cols x nrhs.
    if (FCols == 0) {
        X.Size(FCols, nrhs, FComplex);
    } else {
        t->ResizeAndTranspose(X, nrhs, FCols);
        X.Copy(*t);
    }
    return rank;
}

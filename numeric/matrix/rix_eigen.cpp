// Eigenvalues, eigenvectors and real Schur forms by matrix type, on LAPACK.
//
// Layout. LAPACK reads the row-major storage by columns and so sees the transpose of
// Self. Eigenvalues do not change under transposition, and a symmetric matrix is its own
// transpose, so those paths hand LAPACK a plain copy. DGEEV is given the transpose, so
// that it works on Self itself; its eigenvector j (column j of its column-major output)
// is row j of a row-major matrix. The Schur path works on the plain copy, that is on
// Self^T, and leaves its results unmoved (see rix.h).
//
// Real-pair encoding and expansion. LAPACK writes a real eigenvalue's vector in one row
// and a complex-conjugate pair's in two (real part, imaginary part). The expansion takes
// an eigenvalue whose imaginary part is below 2^-52 in magnitude as real: its row becomes
// a real column; any other starts a pair. Where the largest eigenvalue is below 1 in
// magnitude, the limit shrinks with it: a matrix of tiny elements (1e-300) has pairs whose
// imaginary parts are far below 2^-52 and still far from zero at its own scale, and
// taking those as real would give columns that are not eigenvectors.
//
// The floating point of this platform has no extended precision: there is no control
// word to switch around the LAPACK calls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/vector/vec.h"

namespace {

using factor_by_type::UploOf;
using factor_by_type::IsSymmetricType;

using rix_layout::TransposeInPlace;
using rix_layout::TransposeInto;

constexpr int WorkPerRow = 32;
const char* const EigenFailure = "Failed to find eigenvalues!";
// Below this magnitude (2^-52) an eigenvalue's imaginary part counts as zero when the
// eigenvectors are expanded, for a matrix whose eigenvalues reach 1 in magnitude.
constexpr double RealEigenvalueLimit = 2.220446049250313e-16;

char BalanceJob(TBalanceType Balance) {
    switch (Balance) {
        case btNone:
            return 'N';
        case btScale:
            return 'S';
        case btPerm:
            return 'P';
        default:
            return 'B';
    }
}

// Scaling makes the back-transformed Schur vectors non-orthogonal (and T no longer an
// orthogonal similarity of Self): the Schur form keeps the permutation only.
char SchurBalanceJob(TBalanceType Balance) { return Balance == btPerm || Balance == btFull ? 'P' : 'N'; }

bool IsPosDefType(TRixType Type) { return Type == mtSymmPosDef || Type == mtHermPosDef; }

// Double-precision scratch of the eigen routines, in one block: tau, the balancing
// scales, WR, WI (or the diagonal d), the off-diagonal e, a dummy Z, the 32·n workspace,
// then room for Matrices n x n matrices.
struct TEigenScratch {
    explicit TEigenScratch(int n, int Matrices = 0)
        : Block(size_t(5) * n + 1 + size_t(WorkPerRow) * n + size_t(Matrices) * n * n), N(n) {}
    double* Tau() const { return Block.Data(); }
    double* Scale() const { return Block.Data() + N; }
    double* Wr() const { return Block.Data() + 2 * size_t(N); }
    double* Wi() const { return Block.Data() + 3 * size_t(N); }
    double* Diagonal() const { return Wr(); }
    double* E() const { return Block.Data() + 4 * size_t(N); }
    double* Dummy() const { return Block.Data() + 5 * size_t(N); }
    double* Work() const { return Block.Data() + 5 * size_t(N) + 1; }
    int WorkLength() const { return WorkPerRow * N; }
    double* Matrix(int k) const { return Work() + WorkLength() + size_t(k) * N * N; }
    TLapackWork<double> Block;
    int N;
};

// The power of two k that brings the largest magnitude of a (n x n) into the range in
// which the Hessenberg QR iteration keeps its accuracy, as DGEEV scales its matrix
// (between sqrt(safe minimum)/precision and its reciprocal); 0 inside that range and for
// a matrix that is zero or not finite. The iteration treats entries below a threshold of
// about n/precision times the safe minimum as negligible, so a matrix whose entries all
// lie near 1e-295 lost its eigenvalues entirely without this. Scaling by a power of two
// is exact, and 2^k·A has the eigenvalues 2^k·λ and the same Schur vectors.
int IterationScaling(const double* a, int n) {
    double top = 0;
    for (size_t i = 0, count = size_t(n) * n; i < count; ++i) {
        const double m = std::fabs(a[i]);
        if (!(m <= std::numeric_limits<double>::max())) return 0;  // NaN or infinite
        top = std::max(top, m);
    }
    const double small = std::sqrt(std::numeric_limits<double>::min()) / std::numeric_limits<double>::epsilon();
    const double big = 1 / small;
    if (top == 0 || (top >= small && top <= big)) return 0;
    int e = 0, target = 0;
    std::frexp(top, &e);
    std::frexp(top < small ? small : big, &target);
    return target - e;
}

// True when the triangle that a symmetric routine reads (uplo, of LAPACK's column-major
// n x n a) holds a NaN. The tridiagonal iterations do not always carry a NaN through
// (a NaN on the diagonal of a 2 x 2 matrix gave two finite eigenvalues), so the symmetric
// paths answer such a matrix with NaN themselves.
bool TriangleHoldsNaN(const double* a, int n, char Uplo) {
    for (int j = 0; j < n; ++j) {
        const double* column = a + size_t(j) * n;
        const int first = Uplo == 'U' ? 0 : j, last = Uplo == 'U' ? j : n - 1;
        for (int i = first; i <= last; ++i)
            if (std::isnan(column[i])) return true;
    }
    return false;
}

void ScaleValues(double* a, size_t count, int k) {
    if (k != 0)
        for (size_t i = 0; i < count; ++i) a[i] = std::ldexp(a[i], k);
}

void StoreRealEigenvalues(const double* d, int n, TVec& D) {
    D.Size(n, false);
    std::copy(d, d + n, D.Values());
}

// D := WR + i·WI.
void StoreEigenvalues(const double* wr, const double* wi, int n, TVec& D) {
    D.Size(n, true);
    TCplx* dst = D.CValues();
    for (int j = 0; j < n; ++j) dst[j] = TCplx(static_cast<TSample>(wr[j]), static_cast<TSample>(wi[j]));
}

// M := the eigenvectors of LAPACK's column-major v (vector j in column j): by rows in the
// real-pair encoding, or expanded into the columns of a complex matrix.
void StoreEigenvectors(const double* v, const double* wr, const double* wi, int n, bool Expand, TRix& M) {
    if (!Expand) {
        M.Size(n, n, false);
        std::copy(v, v + size_t(n) * n, M.Values());
        return;
    }
    M.Size(n, n, true);
    double largest = 0;
    for (int j = 0; j < n; ++j) largest = std::max(largest, std::hypot(wr[j], wi[j]));
    const double limit = RealEigenvalueLimit * std::min(1.0, largest);
    for (int j = 0; j < n;) {
        const double* re = v + size_t(j) * n;
        if (wi[j] == 0 || std::fabs(wi[j]) < limit || j + 1 == n) {
            for (int i = 0; i < n; ++i) M.CValues(i, j) = TCplx(static_cast<TSample>(re[i]), 0);
            j += 1;
        } else {
            const double* im = re + n;
            for (int i = 0; i < n; ++i) {
                const TSample x = static_cast<TSample>(re[i]), y = static_cast<TSample>(im[i]);
                M.CValues(i, j) = TCplx(x, y);
                M.CValues(i, j + 1) = TCplx(x, -y);
            }
            j += 2;
        }
    }
}

// Complex data: no complex eigen routine is served on this platform.
[[noreturn]] void RaiseComplexEigen(TRixType Type, char Uplo) {
    if (Type == mtSymmetric) RaiseKorvaneError("Eig: Complex symmetric matrix type not supported. Use general!");
    int info = 0;
    if (IsSymmetricType(Type)) kernels::zhetrd(Uplo, 0, nullptr, 1, nullptr, nullptr, nullptr, nullptr, 0, info);
    kernels::zgebal('B', 0, nullptr, 1, info, info, nullptr, info);
    kernels::RaiseMissingCoreError();  // not reached: the entry points above raise
}

}  // namespace

// ---- eigenvalues only ------------------------------------------------------------------------

TRix& TRix::Eig(TVec& D, TRixType RixType) {
    FRixError.clear();
    if (int64_t(FRows) * FCols == 0) {
        D.Size(FRows, false);
        D.SetZero();
        return *this;
    }
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (FAutoRixType) RixType = DetectRixType(false);
    if (RixType > mtGeneral) RaiseKorvaneError("RixType not supported");
    const char uplo = UploOf(FTriangleForm);
    if (FComplex) RaiseComplexEigen(RixType, uplo);

    // A plain copy: transposition changes no eigenvalue, and a symmetric matrix is its
    // own transpose.
    const int n = FRows;
    TEigenScratch s(n, 1);
    double* a = s.Matrix(0);
    LoadLapackValues(*this, a);
    int info = 0;
    if (IsSymmetricType(RixType)) {
        double* d = s.Diagonal();
        const bool nan = TriangleHoldsNaN(a, n, uplo);
        kernels::dsytrd(uplo, n, a, n, d, s.E(), s.Tau(), s.Work(), s.WorkLength(), info);
        if (IsPosDefType(RixType))
            kernels::dpteqr('N', n, d, s.E(), s.Dummy(), 1, s.Work(), info);
        else
            kernels::dsterf(n, d, s.E(), info);
        finfo = info;
        StoreRealEigenvalues(d, n, D);
        if (nan) D.SetVal(NaN);
        return *this;
    }
    int ilo = 1, ihi = n;
    const int k = IterationScaling(a, n);
    ScaleValues(a, size_t(n) * n, k);
    kernels::dgebal(BalanceJob(FBalance), n, a, n, ilo, ihi, s.Scale(), info);
    kernels::dgehrd(n, ilo, ihi, a, n, s.Tau(), s.Work(), s.WorkLength(), info);
    kernels::dhseqr('E', 'N', n, ilo, ihi, a, n, s.Wr(), s.Wi(), s.Dummy(), 1, s.Work(), s.WorkLength(), info);
    ScaleValues(s.Wr(), size_t(n), -k);
    ScaleValues(s.Wi(), size_t(n), -k);
    finfo = info;
    if (info > 0) FRixError = EigenFailure;
    StoreEigenvalues(s.Wr(), s.Wi(), n, D);
    return *this;
}

// ---- the main form -----------------------------------------------------------------------------

TRix& TRix::Eig(TRix* VL, TVec& D, TRix* VR, TRixType RixType, TVectorForm VectorForm, bool Expand) {
    if (VL == this) RaiseKorvaneError("VL = Self");
    if (VR == this) RaiseKorvaneError("VR = Self");
    FRixError.clear();
    if (int64_t(FRows) * FCols == 0) return *this;
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (FAutoRixType) RixType = DetectRixType(false);
    if (RixType > mtGeneral) RaiseKorvaneError("RixType not supported");
    const int n = FRows;
    const char uplo = UploOf(FTriangleForm);
    int info = 0;

    if (IsSymmetricType(RixType)) {
        const bool posDef = IsPosDefType(RixType);
        if (VL == nullptr) RaiseKorvaneError(posDef ? "VL = nil" : "V = nil");
        if (FComplex) RaiseComplexEigen(RixType, uplo);
        VL->Copy(*this);
        TEigenScratch s(n);
        double* d = s.Diagonal();
        bool nan = false;
        {
            TLapackArray<double> a(*VL);
            nan = TriangleHoldsNaN(a.Data(), n, uplo);
            kernels::dsytrd(uplo, n, a.Data(), n, d, s.E(), s.Tau(), s.Work(), s.WorkLength(), info);
            kernels::dorgtr(uplo, n, a.Data(), n, s.Tau(), s.Work(), s.WorkLength(), info);
            if (posDef)
                kernels::dpteqr('V', n, d, s.E(), a.Data(), n, s.Work(), info);
            else
                kernels::dsteqr('V', n, d, s.E(), a.Data(), n, s.Work(), info);
            a.Store(*VL);
        }
        finfo = info;
        StoreRealEigenvalues(d, n, D);
        if (nan) {
            D.SetVal(NaN);
            VL->SetVal(NaN);
        }
        // LAPACK's eigenvector j is row j: transpose to put it in column j. VR may be VL.
        if (VR != nullptr && VR != VL) {
            TransposeInto(*VL, *VR);
            VL->Copy(*VR);
        } else {
            TransposeInPlace(*VL);
        }
        return *this;
    }

    if (VectorForm == vfSchur) {
        if (VL == nullptr) RaiseKorvaneError("V = nil");
        if (FComplex) RaiseComplexEigen(RixType, uplo);
        VL->Copy(*this);
        TEigenScratch s(n);
        const char job = SchurBalanceJob(FBalance);
        int ilo = 1, ihi = n;
        {
            TLapackArray<double> a(*VL);
            const int k = IterationScaling(a.Data(), n);
            ScaleValues(a.Data(), size_t(n) * n, k);
            kernels::dgebal(job, n, a.Data(), n, ilo, ihi, s.Scale(), info);
            kernels::dgehrd(n, ilo, ihi, a.Data(), n, s.Tau(), s.Work(), s.WorkLength(), info);
            if (VR != nullptr) {
                VR->Size(n, n, false);
                TLapackArray<double> z(*VR, false);
                std::memcpy(z.Data(), a.Data(), sizeof(double) * size_t(n) * n);
                kernels::dorghr(n, ilo, ihi, z.Data(), n, s.Tau(), s.Work(), s.WorkLength(), info);
                kernels::dhseqr('S', 'V', n, ilo, ihi, a.Data(), n, s.Wr(), s.Wi(), z.Data(), n, s.Work(),
                                s.WorkLength(), info);
                int backInfo = 0;
                kernels::dgebak(job, 'R', n, ilo, ihi, s.Scale(), n, z.Data(), n, backInfo);
                z.Store(*VR);
            } else {
                kernels::dhseqr('S', 'N', n, ilo, ihi, a.Data(), n, s.Wr(), s.Wi(), s.Dummy(), 1, s.Work(),
                                s.WorkLength(), info);
            }
            ScaleValues(a.Data(), size_t(n) * n, -k);
            ScaleValues(s.Wr(), size_t(n), -k);
            ScaleValues(s.Wi(), size_t(n), -k);
            a.Store(*VL);
        }
        finfo = info;
        if (info > 0) FRixError = EigenFailure;
        StoreEigenvalues(s.Wr(), s.Wi(), n, D);
        return *this;
    }

    // vfEig: DGEEV on Self (its transpose in the column layout).
    D.Size(n, true);
    if (VL == nullptr && VR == nullptr) RaiseKorvaneError("VL or VR must be <> nil!");
    if (FComplex) {
        // Each given matrix is sized like Self before the (missing) complex driver.
        if (VL != nullptr) VL->Size(n, n, true);
        if (VR != nullptr) VR->Size(n, n, true);
        kernels::zgeev(VL ? 'V' : 'N', VR ? 'V' : 'N', n, nullptr, n, nullptr, nullptr, n, nullptr, n, nullptr,
                       WorkPerRow * n, nullptr, info);
        kernels::RaiseMissingCoreError();  // not reached: zgeev raises
    }
    TEigenScratch s(n, 3);
    double* a = s.Matrix(0);
    double* vl = s.Matrix(1);
    double* vr = s.Matrix(2);
    LoadLapackValues(*this, a);
    kernels::TransposeSquareMatrix(a, n, n);
    const char jobvl = VL ? 'V' : 'N', jobvr = VR ? 'V' : 'N';
    const int lwork = s.WorkLength();
    dgeev_(&jobvl, &jobvr, &n, a, &n, s.Wr(), s.Wi(), vl, &n, vr, &n, s.Work(), &lwork, &info);
    finfo = info;
    StoreEigenvalues(s.Wr(), s.Wi(), n, D);
    if (VL != nullptr) StoreEigenvectors(vl, s.Wr(), s.Wi(), n, Expand, *VL);
    if (VR != nullptr) StoreEigenvectors(vr, s.Wr(), s.Wi(), n, Expand, *VR);
    if (info > 0) FRixError = EigenFailure;
    return *this;
}

// ---- direct DGEEV ------------------------------------------------------------------------------

void TRix::Eig(TVec& D, TRix* VL, TRix* VR) {
    FRixError.clear();
    const char jobvl = VL ? 'V' : 'N', jobvr = VR ? 'V' : 'N';
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (VL != nullptr) VL->Size(FRows, FCols, FComplex);
    if (VR != nullptr) VR->Size(FRows, FCols, FComplex);
    if (int64_t(FRows) * FCols == 0) return;
    const int n = FRows;
    int info = 0;
    D.Size(n, true);
    if (FComplex) {
        kernels::zgeev(jobvl, jobvr, n, nullptr, n, nullptr, nullptr, n, nullptr, n, nullptr, -1, nullptr, info);
        kernels::RaiseMissingCoreError();  // not reached: zgeev raises
    }
    TLapackWork<double> values(size_t(2) * n + size_t(3) * n * n);
    double* wr = values.Data();
    double* wi = wr + n;
    double* vl = wi + n;
    double* vr = vl + size_t(n) * n;
    double* a = vr + size_t(n) * n;
    LoadLapackValues(*this, a);
    kernels::TransposeSquareMatrix(a, n, n);
    double optimum = 0;
    int lwork = -1;
    dgeev_(&jobvl, &jobvr, &n, a, &n, wr, wi, vl, &n, vr, &n, &optimum, &lwork, &info);
    lwork = std::max(static_cast<int>(std::lround(optimum)), 4 * n);
    TLapackWork<double> work{size_t(lwork)};
    dgeev_(&jobvl, &jobvr, &n, a, &n, wr, wi, vl, &n, vr, &n, work.Data(), &lwork, &info);
    finfo = info;
    StoreEigenvalues(wr, wi, n, D);
    if (VR != nullptr) StoreEigenvectors(vr, wr, wi, n, true, *VR);
    if (VL != nullptr) StoreEigenvectors(vl, wr, wi, n, true, *VL);
    if (info > 0) RaiseKorvaneError("TRix.Eig: QR algorithm failed to compute all eigenvalues!");
}

// ---- symmetric solver of other platforms -------------------------------------------------------

TRix& TRix::EigSym(TVec&, TRix&, double, double, double) {
    RaiseKorvaneError("Korvane: TRix.EigSym not implemented for the targeted platform!");
}

TRix& TRix::EigSym(TVec&, TRix&, int, int, double) {
    RaiseKorvaneError("Korvane: TRix.EigSym not implemented for the targeted platform!");
}

TRix& TRix::EigSym(TVec& D, int LowRange, int HighRange, double Tolerance) {
    TRix* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    return EigSym(D, *v, LowRange, HighRange, Tolerance);
}

TRix& TRix::EigSym(TVec& D, TRix& V) { return EigSym(D, V, 0.0, 0.0, 0.0); }

TRix& TRix::EigSym(TVec& D, double Minimum, double Maximum, double Tolerance) {
    TRix* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    return EigSym(D, *v, Minimum, Maximum, Tolerance);
}

// Inversion by matrix type and the Cholesky factor, in place, on LAPACK.
//
// LAPACK reads the row-major storage by columns and so sees the transpose; its 'U'
// triangle is the stored lower one. The symmetric paths pass 'U' for tfUpper (the
// matrix equals its transpose, so either triangle serves) and mirror the inverse from
// the triangle LAPACK filled. The triangular path inverts the stored triangle that
// TriangleForm names, which LAPACK sees as the opposite one.
#include <algorithm>
#include <string>
#include <vector>

#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"

namespace {

using factor_by_type::UploOf;

// The uplo character under which LAPACK finds the stored triangle Form names.
char StoredTriangleUplo(TTriangleForm Form) { return Form == tfUpper ? 'L' : 'U'; }

// Completes a symmetric matrix from the stored triangle that holds the values: with
// tfLower the elements on and above the diagonal, with tfUpper those on and below it.
void MirrorTriangle(TSample* a, int n, TTriangleForm Form) {
    for (int r = 0; r < n; ++r)
        for (int c = r + 1; c < n; ++c) {
            TSample& upper = a[size_t(r) * n + c];
            TSample& lower = a[size_t(c) * n + r];
            if (Form == tfLower)
                lower = upper;
            else
                upper = lower;
        }
}

}  // namespace

TRix& TRix::Inv() { return Inv(mtGeneral); }

TRix& TRix::Inv(TRixType RixType) {
    FRixError.clear();
    const int lwork = 32 * FRows;
    if (int64_t(FRows) * FCols == 0) return *this;
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (FAutoRixType) RixType = DetectRixType(false);
    const int n = FRows;
    TLapackWork<double> work{size_t(lwork)};
    // Pivots of the factorisations (32-bit, as LAPACK takes them).
    std::vector<int> pivots(size_t(std::max(FRows, FCols)));
    if (RixType > mtGeneral) RaiseKorvaneError("RixType not supported");

    int info = 0;
    if (FComplex) {
        // No complex factorisation on this platform: each entry point raises.
        TCplx* a = CValues();
        if (RixType == mtTriangle)
            kernels::ztrtri(StoredTriangleUplo(FTriangleForm), FTriangleUnit ? 'U' : 'N', n, a, n, info);
        else
            info = factor_by_type::Factor(RixType, UploOf(FTriangleForm), n, n, a, pivots.data());
        finfo = info;
        return *this;
    }

    TLapackArray<double> a(*this);
    double* d = a.Data();
    const char uplo = UploOf(FTriangleForm);
    // A failed step leaves its text and Self holding the factors computed so far.
    const auto failed = [&](const std::string& Text) -> TRix& {
        FRixError = Text;
        a.Store(*this);
        return *this;
    };
    if (RixType == mtTriangle) {
        kernels::dtrtri(StoredTriangleUplo(FTriangleForm), FTriangleUnit ? 'U' : 'N', n, d, n, info);
        finfo = info;
        if (info != 0) return failed("Triangle: Erorr at inverse:" + std::to_string(info));
        a.Store(*this);
        return *this;
    }
    info = factor_by_type::Factor(RixType, uplo, n, n, d, pivots.data());
    finfo = info;
    if (info > 0) return failed(factor_by_type::Failure(RixType, info));
    switch (RixType) {
        case mtSymmPosDef:
        case mtHermPosDef:
            kernels::dpotri(uplo, n, d, n, info);
            finfo = info;
            if (info != 0) return failed("Erorr at inverse: " + std::to_string(info));
            a.Store(*this);
            MirrorTriangle(Values(), n, FTriangleForm);
            break;
        case mtHermitian:  // a real Hermitian matrix is symmetric
        case mtSymmetric:
            kernels::dsytri(uplo, n, d, n, pivots.data(), work.Data(), info);
            finfo = info;
            if (info != 0) return failed("Bunch-Kauffman: Erorr at inverse:" + std::to_string(info));
            a.Store(*this);
            MirrorTriangle(Values(), n, FTriangleForm);
            break;
        default:
            kernels::dgetri(n, d, n, pivots.data(), work.Data(), lwork, info);
            finfo = info;
            if (info != 0) return failed("LU factorization: Erorr at inverse: " + std::to_string(info));
            a.Store(*this);
            break;
    }
    return *this;
}

bool TRix::Cholesky() {
    if (!FQuadratic) RaiseKorvaneError("not Quadratic");
    const int n = FRows;
    int info = 0;
    if (FComplex) {
        kernels::zpotrf(UploOf(FTriangleForm), n, CValues(), n, info);
        finfo = info;
        return info == 0;
    }
    if (n > 0) {
        TLapackArray<double> a(*this);
        kernels::dpotrf(UploOf(FTriangleForm), n, a.Data(), n, info);
        a.Store(*this);
    }
    finfo = info;
    if (info > 0)
        FRixError = "Cholesky: leading minor of order " + std::to_string(info) + " is not positive definite";
    return info == 0;
}

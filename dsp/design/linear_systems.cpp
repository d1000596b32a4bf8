#include "dsp/design/linear_systems.h"

#include <cmath>
#include <numbers>

#include "dsp/design/detail/root_lists.h"
#include "dsp/design/state_space_zeros.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/polynomials.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

using namespace design_detail;

namespace {

TComplex ValueAt(const TVec& V, int i) {
    return V.Complex() ? TComplex(V.CValues()[i].Re, V.CValues()[i].Im) : TComplex(V.Values()[i], 0);
}

}  // namespace

TSample PairTol(const TVec& V) {
    constexpr double c = TPrecisionTraits::Single ? 100.0 : 1e6;
    double norm = 0;
    for (int i = 0; i < V.Length(); ++i) norm += std::norm(ValueAt(V, i));
    return static_cast<TSample>((c * V.Length() * std::sqrt(norm) + 1) * EPS);
}

TSample Prewarp(TSample F, TSample FS) {
    return static_cast<TSample>(2.0 * FS * std::tan(std::numbers::pi * F / 2));
}

TSample Unwarp(TSample W, TSample FS) {
    return static_cast<TSample>(2.0 / std::numbers::pi * std::atan(W / (2.0 * FS)));
}

void ZpkToTf(const TVec& Z, const TVec& P, TSample K, TVec& Num, TVec& Den) {
    if (P.Length() == 0) RaiseKorvaneError("p.Length = 0");
    if (Z.Length() > P.Length()) RaiseKorvaneError("z.Length > p.Length");
    const int np = P.Length(), nz = Z.Length();
    TVec *den = nullptr, *num = nullptr;
    CreateIt(den, num);
    TFreeItGuard guard(den, num);
    PolyCoeff(P, *den);
    if (nz > 0) PolyCoeff(Z, *num);
    Num.Size(np + 1);
    Num.SetZero();
    if (nz == 0) {
        Num.Values()[np] = K;
    } else {
        for (int i = 0; i <= nz; ++i) Num.Values()[np - nz + i] = static_cast<TSample>(K * ValueAt(*num, i).real());
    }
    Den.Size(np + 1);
    for (int i = 0; i <= np; ++i) Den.Values()[i] = static_cast<TSample>(ValueAt(*den, i).real());
}

void TfToZpk(const TVec& Num, const TVec& Den, TVec& Z, TVec& P, TSample& K) {
    if (Den.Length() < Num.Length()) throw Exception("num.Length > den.Length");
    if (Num.Length() == 0) throw Exception("num.Length = 0");
    if (std::fabs(ValueAt(Den, 0).real()) < EPS) throw Exception("abs(den[0]) < EPS");
    if (Num.Complex() != Den.Complex()) throw Exception("num.Complex <> den.Complex");
    const bool complex = Num.Complex();
    const int n = Den.Length();
    const TComplex lead = ValueAt(Den, 0);
    std::vector<TComplex> den(static_cast<size_t>(n)), num(static_cast<size_t>(n), TComplex(0, 0));
    for (int i = 0; i < n; ++i) den[i] = ValueAt(Den, i) / lead;
    for (int i = 0; i < Num.Length(); ++i) num[i] = ValueAt(Num, i) / lead;
    // Drop the leading zero coefficients of the numerator; the first one left is the gain.
    size_t first = 0;
    while (first < num.size() && num[first] == TComplex(0, 0)) ++first;
    num.erase(num.begin(), num.begin() + static_cast<std::ptrdiff_t>(first));
    const TRootList poles = PolynomialRoots(den);
    const TRootList zeros = PolynomialRoots(num);
    K = num.empty() ? TSample(0) : static_cast<TSample>(complex ? std::abs(num[0]) : num[0].real());
    WriteRoots(zeros, Z);
    WriteRoots(poles, P);
}

void TfToSs(const TVec& Num, const TVec& Den, TRix& A, TVec& B, TVec& C, TSample& D) {
    if (Num.Length() != Den.Length()) throw Exception("Num.Lenght <> Den.Length");
    if (Num.Length() == 0) {
        A.Size(0, 0);
        B.Size(0);
        C.Size(0);
        D = 0;
        return;
    }
    const double lead = ValueAt(Den, 0).real();
    if (std::fabs(lead) < EPS) throw Exception("abs(den[0]) < EPS");
    const int n = Num.Length() - 1;
    std::vector<double> num(static_cast<size_t>(n) + 1), a(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        num[i] = ValueAt(Num, i).real() / lead;
        a[i] = ValueAt(Den, i).real() / lead;
    }
    A.Size(n, n);
    A.SetZero();
    B.Size(n);
    B.SetZero();
    C.Size(n);
    for (int j = 0; j < n; ++j) {
        A(0, j) = static_cast<TSample>(-a[j + 1]);
        C.Values()[j] = static_cast<TSample>(num[j + 1] - num[0] * a[j + 1]);
    }
    for (int i = 1; i < n; ++i) A(i, i - 1) = 1;
    if (n > 0) B.Values()[0] = 1;
    D = static_cast<TSample>(num[0]);
}

void SsToZpk(const TRix& A, const TVec& B, const TVec& C, TSample D, TVec& Z, TVec& P, TSample& K) {
    if (A.Length() == 0) {
        K = D;
        return;
    }
    TRix* work = nullptr;
    TVec* poles = nullptr;
    CreateIt(work, poles);
    TFreeItGuard guard(work, poles);
    work->Copy(A);
    work->Eig(*poles, mtGeneral);
    SsZeros(Z, K, A, D, C, B);
    WriteRoots(ReadRoots(*poles), P);
}

TSample ZpkResponse(const TVec& Z, const TVec& P, const TCplx& V) {
    const TComplex v(V.Re, V.Im);
    return static_cast<TSample>((ProductOfDifferences(v, ReadRoots(Z)) / ProductOfDifferences(v, ReadRoots(P))).real());
}

TSample ZpkResponse(const TVec& Z, const TVec& P, TSample V) { return ZpkResponse(Z, P, TCplx(V, 0)); }

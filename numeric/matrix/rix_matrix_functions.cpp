// Scalar functions lifted to square matrices through the eigen-decomposition, integer
// powers by repeated products, and the Sylvester equation on LAPACK's DTRSYL.
//
// A symmetric matrix has orthonormal eigenvectors V, so f(A) = V·f(Λ)·V^H. Any other
// diagonalisable matrix needs the inverse of its eigenvector matrix: f(A) = V·f(Λ)·V⁻¹,
// with V inverted in place by Inv. The expanded eigenvectors of a general or triangular
// matrix are complex, and no complex LAPACK routine is served on this platform: Inv ends
// in the missing-core error there.
#include <algorithm>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/vector/vec.h"

namespace {

using factor_by_type::IsSymmetricType;

using rix_layout::TransposeInPlace;
using rix_layout::TransposeInto;

// Column j of M times D[j]: every row multiplied element by element by D.
void ScaleColumns(TRix& M, const TVec& D) {
    const int n = M.Cols();
    for (int r = 0; r < M.Rows(); ++r) M.Mul(D, 0, r * n, n);
}

void PowerFunction(TVec& D, std::span<const TCplx> Params) {
    if (Params.size() != 1) RaiseKorvaneError("Power: Length(Params) <> 1");
    if (Params[0].Im != 0)
        D.Power(Params[0]);
    else
        D.Power(Params[0].Re);
}

}  // namespace

// ---- functions of a matrix ---------------------------------------------------------------------

TRix& TRix::RixFunction(TRix& Src, std::span<const TCplx> Params, TRixFunction Func, TRixType SourceType) {
    if (int64_t(Src.Rows()) * Src.Cols() == 0) return *this;
    if (!Src.Quadratic()) RaiseKorvaneError("not Src.Quadratic");
    if (Func == nullptr) RaiseKorvaneError("not Assigned(Func)");
    // The type the decomposition works by (the detected one with AutoRixType).
    const TRixType type = Src.AutoRixType() ? Src.DetectRixType(false) : SourceType;

    TRix *vl = nullptr, *vr = nullptr;
    TVec* d = nullptr;
    CreateIt(vl, vr, d);
    TFreeItGuard guard(vl, vr, d);
    Src.Eig(vl, *d, vr, type, vfEig, true);

    const bool vectorsComplex = vl->Complex() || vr->Complex();
    bool promote = d->Complex() && vectorsComplex;
    if (!d->Complex()) {
        TSample smallest = 0;
        for (int i = 0; i < d->Length(); ++i) smallest = std::min(smallest, d->Values()[i]);
        promote = smallest < 0 || vectorsComplex;
    }
    if (promote) {
        d->ExtendToComplex(true);
        vl->ExtendToComplex(true);
        vr->ExtendToComplex(true);
    }
    Func(*d, Params);
    // A function may turn real eigenvalues complex (a complex exponent).
    if (d->Complex()) {
        vl->ExtendToComplex(true);
        vr->ExtendToComplex(true);
    }

    // SourceType chooses the rule. V·f(Λ)·V^H is f(A) only for the orthonormal
    // eigenvectors of a symmetric decomposition: the general rule serves the triangular
    // type, and a symmetric SourceType whose matrix was decomposed as another type.
    if (IsSymmetricType(SourceType) && IsSymmetricType(type)) {
        ScaleColumns(*vl, *d);
        Mul(*vl, *vr, opNone, opHerm);
        return *this;
    }
    vl->Copy(*vr);
    ScaleColumns(*vl, *d);
    vr->Inv();
    Mul(*vl, *vr);
    finfo = vr->Info();
    FRixError = vr->RixError();
    return *this;
}

TRix& TRix::RixPower(TRix& Src, double Exponent, TRixType SourceType) {
    return RixPower(Src, TCplx(static_cast<TSample>(Exponent), 0), SourceType);
}

TRix& TRix::RixPower(TRix& Src, const TCplx& Exponent, TRixType SourceType) {
    const TCplx params[] = {Exponent};
    return RixFunction(Src, params, PowerFunction, SourceType);
}

// ---- integer powers ----------------------------------------------------------------------------

TRix& TRix::RixIntPower(const TRix& Src, int Exponent) {
    if (Exponent == 0) return Eye(Src.Rows(), Src.Cols(), Src.Complex());
    TRix *p = nullptr, *t = nullptr;
    CreateIt(p, t);
    TFreeItGuard guard(p, t);
    long long n = Exponent < 0 ? -static_cast<long long>(Exponent) : Exponent;
    switch (n) {
        case 1:
            Copy(Src);
            break;
        case 2:
            Mul(Src, Src);
            break;
        case 3:
            t->Mul(Src, Src);
            Mul(*t, Src);
            break;
        case 4:
            p->Mul(Src, Src);
            Mul(*p, *p);
            break;
        default: {
            // Binary exponentiation: Self collects the odd factors, P runs through the
            // squares. The first step takes Src itself (P := Src·Src and Self := I when n
            // is even, Self := Src and P := Src when it is odd), so Src may be Self.
            bool started = false;
            while (n > 0) {
                while (n % 2 == 0) {
                    n /= 2;
                    if (!started) {
                        p->Mul(Src, Src);
                        Eye(Src.Rows(), Src.Cols(), Src.Complex());
                        started = true;
                    } else {
                        t->Mul(*p, *p);
                        std::swap(p, t);
                    }
                }
                if (!started) {
                    p->Copy(Src);
                    if (&Src != this) Copy(Src);
                    started = true;
                } else {
                    t->Mul(*this, *p);
                    Copy(*t);
                }
                n -= 1;
            }
            break;
        }
    }
    if (Exponent < 0) Inv(mtGeneral);
    return *this;
}

// ---- the Sylvester equation ----------------------------------------------------------------------

double TRix::Sylvester(const TRix& A, const TRix& B, const TRix& C, TSign ASign, TRixOperation AOp,
                       TRixOperation BOp) {
    if (ConditionCheck()) {
        if (A.Complex() != B.Complex() || A.Complex() != C.Complex()) RaiseKorvaneError("A.Complex <> B.Complex");
    }
    // The shapes are always checked: LAPACK reads A, B and C by the orders of A and B.
    if (!A.Quadratic() || !B.Quadratic()) RaiseKorvaneError("not A.Quadratic");
    if (C.Rows() != A.Rows()) RaiseKorvaneError("C.Rows <> A.Rows");
    if (C.Cols() != B.Cols()) RaiseKorvaneError("C.Cols <> A.Cols");

    const int m = A.Rows(), n = B.Rows();
    const auto transOf = [](TRixOperation Op) { return Op == opNone ? 'N' : Op == opTran ? 'T' : 'C'; };
    const char trana = transOf(AOp), tranb = transOf(BOp);
    const int isgn = ASign == siPlus ? 1 : -1;
    double scale = 1;
    int info = 0;
    // Self is sized like C and receives its transpose (and A and B theirs), so that
    // LAPACK sees A, B and C; complex data then end in the missing-core error.
    TRix *at = nullptr, *bt = nullptr;
    CreateIt(at, bt);
    TFreeItGuard guard(at, bt);
    TransposeInto(A, *at);
    TransposeInto(B, *bt);
    if (&C == this)
        TransposeInPlace(*this);
    else
        TransposeInto(C, *this);
    if (A.Complex() || B.Complex() || C.Complex()) {
        kernels::ztrsyl(trana, tranb, isgn, m, n, nullptr, m, nullptr, n, nullptr, m, scale, info);
        kernels::RaiseMissingCoreError();  // not reached: ztrsyl raises
    }
    if (m > 0 && n > 0) {
        TLapackArray<double> a(*at), b(*bt), x(*this);
        kernels::dtrsyl(trana, tranb, isgn, m, n, a.Data(), m, b.Data(), n, x.Data(), m, scale, info);
        x.Store(*this);
    }
    TransposeInPlace(*this);
    finfo = info;
    return scale;
}

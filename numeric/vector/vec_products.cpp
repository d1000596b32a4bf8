// Vector times matrix (BLAS level 2). All three methods run one step: the row vector
// Vec times op(Rix), Self^T := Alfa · Vec^T · op(Rix) + Beta · Self^T. Under the
// row-major reading of numeric/matrix/rix_blas.h that is y := Alfa · op(M) · x + Beta · y on the
// stored matrix M, with the operation's own flag.
#include <complex>
#include <string>

#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/rix_blas.h"
#include "numeric/matrix/rix_type_detection.h"
#include "numeric/vector/vec.h"

using namespace rix_blas;

namespace {

enum class TVectorPath { General, Symmetric, Triangle };

void CheckRowVectorArguments(const TVec& Self, const TVec& Vec, const TRix& Rix, TRixOperation Operation) {
    if (Operation == opNone) {
        if (Vec.Length() != Rix.Rows()) throw EKorvaneInvalidArgument("Length <> Rix.Rows");
    } else if (Vec.Length() != Rix.Cols()) {
        throw EKorvaneInvalidArgument("Length <> Rix.Cols");
    }
    if (&Vec == &Self) RaiseKorvaneError("Vec = Self");
}

template <LapackElement E>
void ConjugateInPlace(E* x, int n) {
    for (int i = 0; i < n; ++i) x[i] = Conj(x[i]);
}

template <LapackElement E>
// Self is sized already.
void RunRowVector(TVec& Self, const TVec& Vec, const TRix& Rix, TVectorPath Path, TRixOperation Operation,
                  TTriangleForm Form) {
    const E alpha = Scalar<E>(Self.Alfa);
    const E beta = Scalar<E>(Self.Beta);
    const bool useBeta = beta != E(0);
    const TLapackInput<E> a(Rix), x(Vec);
    switch (Path) {
        case TVectorPath::General: {
            TLapackArray<E> y(Self, useBeta);
            Gemv(OpFlag(Operation), Rix.Cols(), Rix.Rows(), alpha, a.Data(), Rix.Cols(), x.Data(), beta, y.Data());
            y.Store(Self);
            break;
        }
        case TVectorPath::Symmetric: {
            const int n = Rix.Rows();
            const char uplo = StoredTriangle(Form);
            TLapackArray<E> y(Self, useBeta);
            if (std::is_same_v<E, Z> && Operation == opTran) {
                // Vec^T · H^T = (H · Vec)^T, while the Hermitian routine forms conj(H) · v:
                // the step runs on the conjugates.
                TLapackWork<E> xc{size_t(n)};
                for (int i = 0; i < n; ++i) xc.Data()[i] = Conj(x.Data()[i]);
                if (useBeta) ConjugateInPlace(y.Data(), n);
                Symv(uplo, n, Conj(alpha), a.Data(), n, xc.Data(), Conj(beta), y.Data());
                ConjugateInPlace(y.Data(), n);
            } else {
                // Real: the operation changes nothing on a symmetric matrix; complex:
                // Vec^T · H and Vec^T · H^H are both conj(H) · Vec.
                Symv(uplo, n, alpha, a.Data(), n, x.Data(), beta, y.Data());
            }
            y.Store(Self);
            break;
        }
        case TVectorPath::Triangle: {
            // The routine multiplies in place: Self receives Vec and is overwritten; Alfa
            // and Beta are not used.
            const int n = Rix.Rows();
            TLapackArray<E> y(Self, false);
            LoadLapackValues(Vec, y.Data());
            Trmv(StoredTriangle(Form), OpFlag(Operation), DiagFlag(Rix.TriangleUnit()), n, a.Data(), n, y.Data());
            y.Store(Self);
            break;
        }
    }
}

void RowVectorStep(TVec& Self, const TVec& Vec, const TRix& Rix, TRixType RixType, TRixOperation Operation) {
    const bool complex = Vec.Complex() || Rix.Complex();
    if (Vec.Length() == 0 || Rix.Length() == 0) {
        Self.Size(0, complex);
        return;
    }
    Self.Size(Operation == opNone ? Rix.Cols() : Rix.Rows(), complex);
    // Detection replaces the type and sets Rix's TriangleForm.
    if (Rix.AutoRixType()) RixType = DetectOperandType(Rix);
    const TTriangleForm form = Rix.TriangleForm();
    TVectorPath path = TVectorPath::General;
    const char* structure = "";
    switch (RixType) {
        case mtSymmPosDef:
        case mtSymmetric:
            path = complex ? TVectorPath::General : TVectorPath::Symmetric;
            structure = "Rix.Symmetric and not Rix.Quadratic";
            break;
        case mtHermPosDef:
        case mtHermitian:
            if (!complex) throw EKorvaneInvalidArgument("RixType not supported");
            path = TVectorPath::Symmetric;
            structure = "Rix.Hermitian and not Rix.Quadratic";
            break;
        case mtTriangle:
            path = TVectorPath::Triangle;
            structure = "Rix.Triangle and not Rix.Quadratic";
            break;
        case mtGeneral:
            break;
        default:
            throw EKorvaneInvalidArgument("RixType not supported");
    }
    // The structured routines read a whole square matrix.
    if (path != TVectorPath::General && !Rix.Quadratic()) throw EKorvaneInvalidArgument(structure);
    if (complex)
        RunRowVector<Z>(Self, Vec, Rix, path, Operation, form);
    else
        RunRowVector<double>(Self, Vec, Rix, path, Operation, form);
    Self.Alfa = COne;
    Self.Beta = CZero;
}

}  // namespace

TVec& TVec::TensorProd(const TVec& Vec, const TRix& Rix, TRixType RixType, TRixOperation Operation) {
    CheckRowVectorArguments(*this, Vec, Rix, Operation);
    RowVectorStep(*this, Vec, Rix, RixType, Operation);
    return *this;
}

TVec& TVec::TensorProd(const TRix& Rix, const TVec& Vec, TRixType RixType, TRixOperation Operation) {
    if (Operation == opHerm) RaiseKorvaneError("TensorProd: opHerm not supported");
    if (Operation == opNone) {
        if (Vec.Length() != Rix.Cols()) RaiseKorvaneError("Length <> Rix.Cols");
    } else if (Vec.Length() != Rix.Rows()) {
        RaiseKorvaneError("Length <> Rix.Rows");
    }
    if (&Vec == this) RaiseKorvaneError("Vec = Self");
    // op(Rix) · Vec is the row vector Vec times op(Rix)^T.
    RowVectorStep(*this, Vec, Rix, RixType, Operation == opNone ? opTran : opNone);
    return *this;
}

TVec& TVec::AddTensorProd(const TRix& Rix, const TVec& Vec, TRixType RixType, TRixOperation Operation) {
    CheckRowVectorArguments(*this, Vec, Rix, Operation);
    const TCplx previousBeta = Beta;
    Beta = COne;
    try {
        RowVectorStep(*this, Vec, Rix, RixType, Operation);
    } catch (...) {
        Beta = previousBeta;
        throw;
    }
    Beta = CZero;
    return *this;
}

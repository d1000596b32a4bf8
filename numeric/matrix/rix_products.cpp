// Matrix products by operand type and operation (BLAS level 3), the outer product and
// rank-one update (level 2), and the element-wise product and power.
//
// Every operand is handed to BLAS in place (numeric/matrix/rix_blas.h tells how the row-major
// storage maps onto the routines). Copies are made only where a routine needs them:
// a real operand that meets a complex one, the other operand copied into Self on the
// triangular paths (the routines multiply in place), and in the single build the widened
// double-precision copies of numeric/matrix/lapack_data.h.
#include <complex>
#include <cstring>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/math/cplx_math.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/core/korvane_family.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/rix_blas.h"
#include "numeric/matrix/rix_type_detection.h"
#include "numeric/vector/vec.h"

using namespace rix_blas;

namespace {

// Which routine a product runs and which operand is the structured one.
enum class TProductPath { General, Symmetric1, Symmetric2, Triangle1, Triangle2 };

// Symmetric types for real data, Hermitian ones for complex data.
bool IsSymmetricType(TRixType Type, bool Complex) {
    return Complex ? Type == mtHermPosDef || Type == mtHermitian : Type == mtSymmPosDef || Type == mtSymmetric;
}

TProductPath SelectPath(TRixType Type1, TRixType Type2, bool Complex) {
    if (IsSymmetricType(Type1, Complex)) return TProductPath::Symmetric1;
    if (IsSymmetricType(Type2, Complex)) return TProductPath::Symmetric2;
    if (Type1 == mtTriangle) return TProductPath::Triangle1;
    if (Type2 == mtTriangle) return TProductPath::Triangle2;
    return TProductPath::General;
}

// True when the path would leave a requested operation unapplied. The symmetric and
// Hermitian paths apply none: an operation on the structured operand itself changes
// nothing, except a plain transposition of a Hermitian one. The triangular paths apply
// the triangle's operation only.
bool LeavesOperation(TProductPath Path, TRixOperation Operation1, TRixOperation Operation2, bool Complex) {
    const auto harmless = [Complex](TRixOperation Op) { return Op == opNone || !Complex || Op == opHerm; };
    switch (Path) {
        case TProductPath::Symmetric1:
            return Operation2 != opNone || !harmless(Operation1);
        case TProductPath::Symmetric2:
            return Operation1 != opNone || !harmless(Operation2);
        case TProductPath::Triangle1:
            return Operation2 != opNone;
        case TProductPath::Triangle2:
            return Operation1 != opNone;
        default:
            return false;
    }
}

// The BLAS triangle of a symmetric or Hermitian operand: the symmetric products (and
// every matrix-vector product) read the stored lower triangle for tfLower, the
// Hermitian matrix product reads the stored upper one.
char StructuredTriangle(TTriangleForm Form, bool Complex) {
    return Complex ? (Form == tfLower ? 'L' : 'U') : StoredTriangle(Form);
}

struct TProduct {
    const TRix& Rix1;
    const TRix& Rix2;
    TProductPath Path;
    TRixOperation Operation1;
    TRixOperation Operation2;
    TTriangleForm Form1;
    TTriangleForm Form2;
    bool Complex;
};

// Raises the dimension and shape errors of the path.
void CheckShapes(const TProduct& p) {
    const TRix& a = p.Rix1;
    const TRix& b = p.Rix2;
    const bool t1 = p.Operation1 != opNone;
    const bool t2 = p.Operation2 != opNone;
    switch (p.Path) {
        case TProductPath::General: {
            const int k1 = t1 ? a.Rows() : a.Cols();
            const int k2 = t2 ? b.Cols() : b.Rows();
            if (k1 != k2)
                RaiseKorvaneError(std::string(t1 ? "Rix1.Rows" : "Rix1.Cols") + " <> " +
                                  (t2 ? "Rix2.Cols" : "Rix2.Rows"));
            break;
        }
        case TProductPath::Symmetric1:
        case TProductPath::Symmetric2: {
            const bool first = p.Path == TProductPath::Symmetric1;
            if (!(first ? a : b).Quadratic())
                RaiseKorvaneError(std::string(first ? "Rix1" : "Rix2") + (p.Complex ? ".Hermitian" : ".Symmetric") +
                                  " and not " + (first ? "Rix1" : "Rix2") + ".Quadratic");
            if (a.Cols() != b.Rows()) RaiseKorvaneError("Rix1.Cols <> Rix2.Rows");
            break;
        }
        case TProductPath::Triangle1:
            if (!t1 && a.Cols() != b.Rows()) RaiseKorvaneError("Rix1.Cols <> Rix2.Rows");
            if (t1 && a.Rows() != b.Rows())
                RaiseKorvaneError(p.Complex ? "Rix1.Rows <> Rix2.Rows" : "Rix1.Cols <> Rix2.Rows");
            // The routine needs the whole square triangle.
            if (!a.Quadratic()) RaiseKorvaneError("Rix1.Triangle and not Rix1.Quadratic");
            break;
        case TProductPath::Triangle2:
            if (!t2 && a.Cols() != b.Rows()) RaiseKorvaneError("Rix1.Cols <> Rix2.Rows");
            if (t2 && a.Cols() != b.Cols()) RaiseKorvaneError("Rix1.Cols <> Rix2.Cols");
            if (!b.Quadratic()) RaiseKorvaneError("Rix2.Triangle and not Rix2.Quadratic");
            break;
    }
}

// Self := Alfa · P + Beta · Self on elements E (double for the real path,
// std::complex<double> for the complex one).
template <LapackElement E>
void RunProduct(TRix& Self, const TProduct& p) {
    const E alpha = Scalar<E>(Self.Alfa);
    const E beta = Scalar<E>(Self.Beta);
    const bool useBeta = beta != E(0);
    const TRix& a = p.Rix1;
    const TRix& b = p.Rix2;
    switch (p.Path) {
        case TProductPath::General: {
            const bool t1 = p.Operation1 != opNone;
            const bool t2 = p.Operation2 != opNone;
            const int m = t1 ? a.Cols() : a.Rows();
            const int k = t1 ? a.Rows() : a.Cols();
            const int n = t2 ? b.Rows() : b.Cols();
            const TLapackInput<E> x(a), y(b);
            Self.Size(m, n, p.Complex);
            TLapackArray<E> c(Self, useBeta);
            Gemm(OpFlag(p.Operation2), OpFlag(p.Operation1), n, m, k, alpha, y.Data(), b.Cols(), x.Data(), a.Cols(),
                 beta, c.Data(), n);
            c.Store(Self);
            break;
        }
        case TProductPath::Symmetric1: {
            // Self^T := B^T · S^T, S on the right.
            const int m = a.Rows();
            const int n = b.Cols();
            const TLapackInput<E> s(a), y(b);
            Self.Size(m, n, p.Complex);
            TLapackArray<E> c(Self, useBeta);
            Symm('R', StructuredTriangle(p.Form1, p.Complex), n, m, alpha, s.Data(), m, y.Data(), n, beta, c.Data(),
                 n);
            c.Store(Self);
            break;
        }
        case TProductPath::Symmetric2: {
            // Self^T := S^T · A^T, S on the left.
            const int m = a.Rows();
            const int k = b.Rows();
            const TLapackInput<E> x(a), s(b);
            Self.Size(m, k, p.Complex);
            TLapackArray<E> c(Self, useBeta);
            Symm('L', StructuredTriangle(p.Form2, p.Complex), k, m, alpha, s.Data(), k, x.Data(), k, beta, c.Data(),
                 k);
            c.Store(Self);
            break;
        }
        case TProductPath::Triangle1:
        case TProductPath::Triangle2: {
            // Self receives a copy of the other operand and is multiplied in place by the
            // triangle: on the right of Self^T for Rix1, on the left for Rix2. Beta is not
            // used: Self's previous values are overwritten.
            const bool first = p.Path == TProductPath::Triangle1;
            const TRix& t = first ? a : b;
            const TRix& other = first ? b : a;
            const int rows = other.Rows();
            const int cols = other.Cols();
            const int order = t.Rows();
            const TLapackInput<E> tri(t);
            Self.Size(rows, cols, p.Complex);
            TLapackArray<E> c(Self, false);
            LoadLapackValues(other, c.Data());
            if (first)
                Trmm('R', StoredTriangle(p.Form1), OpFlag(p.Operation1), DiagFlag(t.TriangleUnit()), cols, rows,
                     alpha, tri.Data(), order, c.Data(), cols);
            else
                Trmm('L', StoredTriangle(p.Form2), OpFlag(p.Operation2), DiagFlag(t.TriangleUnit()), cols, rows,
                     alpha, tri.Data(), order, c.Data(), cols);
            c.Store(Self);
            break;
        }
    }
}

// Copies the values (and shape) of Src into Self.
void TakeResult(TRix& Self, const TRix& Src) {
    Self.Size(Src.Rows(), Src.Cols(), Src.Complex());
    const size_t values = size_t(Src.Length()) * (Src.Complex() ? 2 : 1);
    if (values > 0) std::memcpy(Self.Values(), Src.Values(), values * sizeof(TSample));
}

// A real Self becomes complex with its values as real parts.

inline TCplx ElementAsComplex(const TKorvane& X, int i) {
    return X.Complex() ? X.CValues()[i] : TCplx(X.Values()[i], 0);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Matrix times matrix

TRix& TRix::Mul(const TRix& Rix1, const TRix& Rix2) { return Mul(Rix1, Rix2, mtGeneral, mtGeneral, opNone, opNone); }

TRix& TRix::Mul(const TRix& Rix1, const TRix& Rix2, TRixOperation Operation1, TRixOperation Operation2) {
    return Mul(Rix1, Rix2, mtGeneral, mtGeneral, Operation1, Operation2);
}

TRix& TRix::Mul(const TRix& Rix1, const TRix& Rix2, TRixType Rix1Type, TRixType Rix2Type,
                TRixOperation Operation1, TRixOperation Operation2) {
    if (&Rix1 == this || &Rix2 == this) {
        if (FConditionCheck) RaiseKorvaneError("(Self = Rix1) or (Self = Rix2)");
        // Without the check Self may be an operand: the product is formed aside.
        TRix* result = nullptr;
        CreateIt(result);
        TFreeItGuard guard(result);
        result->Alfa = Alfa;
        result->Beta = Beta;
        if (Beta != CZero) TakeResult(*result, *this);
        result->Mul(Rix1, Rix2, Rix1Type, Rix2Type, Operation1, Operation2);
        TakeResult(*this, *result);
        Alfa = result->Alfa;
        Beta = result->Beta;
        return *this;
    }
    const bool complex = Rix1.Complex() || Rix2.Complex();
    if (Rix1.Rows() == 0 || Rix1.Cols() == 0 || Rix2.Rows() == 0 || Rix2.Cols() == 0) {
        Size(0, 0, complex);
        return *this;
    }
    const TTriangleForm declaredForm1 = Rix1.TriangleForm(), declaredForm2 = Rix2.TriangleForm();
    TRixType type1 = Rix1Type;
    TRixType type2 = Rix2Type;
    // Detection replaces the type and sets the operand's TriangleForm.
    if (Rix1.AutoRixType()) type1 = DetectOperandType(Rix1);
    if (Rix2.AutoRixType()) type2 = DetectOperandType(Rix2);
    TProduct p{Rix1, Rix2, SelectPath(type1, type2, complex), Operation1, Operation2, Rix1.TriangleForm(),
               Rix2.TriangleForm(), complex};
    // A detected structure must not cost a requested operation: then the declared types
    // decide, as without detection.
    const TProductPath declared = SelectPath(Rix1Type, Rix2Type, complex);
    if (p.Path != declared && LeavesOperation(p.Path, Operation1, Operation2, complex)) {
        p.Path = declared;
        p.Form1 = declaredForm1;
        p.Form2 = declaredForm2;
    }
    CheckShapes(p);
    if (complex)
        RunProduct<std::complex<double>>(*this, p);
    else
        RunProduct<double>(*this, p);
    Alfa = COne;
    Beta = CZero;
    return *this;
}

// ---------------------------------------------------------------------------------
// Outer product and rank-one update

TRix& TRix::TensorProd(const TVec& Vec1, const TVec& Vec2) {
    const bool complex = Vec1.Complex() || Vec2.Complex();
    Size(Vec1.Length(), Vec2.Length(), complex);
    const int rows = FRows;
    const int cols = FCols;
    if (FLength == 0) return *this;
    for (int i = 0; i < rows; ++i) {
        if (!complex) {
            kernels::ScaleByValue(Vec2.Values(), PValues(i, 0), cols, Vec1.Values()[i]);
        } else if (Vec2.Complex() && Vec1.Complex()) {
            kernels::ScaleByValue(Vec2.CValues(), PCValues(i, 0), cols, Vec1.CValues()[i]);
        } else if (Vec2.Complex()) {
            // A real factor multiplies both parts.
            const TSample v1 = Vec1.Values()[i];
            TCplx* row = PCValues(i, 0);
            const TCplx* v2 = Vec2.CValues();
            for (int j = 0; j < cols; ++j) row[j] = v2[j] * v1;
        } else {
            const TCplx v1 = Vec1.CValues()[i];
            TCplx* row = PCValues(i, 0);
            const TSample* v2 = Vec2.Values();
            for (int j = 0; j < cols; ++j) row[j] = v1 * v2[j];
        }
    }
    return *this;
}

TRix& TRix::AddTensorProd(const TVec& Vec1, const TVec& Vec2, bool ConjVec2) {
    if (FConditionCheck && Vec1.Complex() != Vec2.Complex()) RaiseKorvaneError("Vec1.Complex <> Vec2.Complex");
    // The lengths guard the memory the routine reads: checked always.
    if (Vec1.Length() != FRows) RaiseKorvaneError("Vec1.Length <> FRows");
    if (Vec2.Length() != FCols) RaiseKorvaneError("Vec2.Length <> FCols");
    if (!FComplex && (Vec1.Complex() || Vec2.Complex())) korvane_family::MakeComplex(*this);
    if (FLength > 0) {
        // Self^T(j, i) += Alfa · Vec2[j] · Vec1[i]: x is Vec2, y is Vec1.
        const int m = FCols;
        const int n = FRows;
        const int one = 1;
        if (!FComplex) {
            const double alpha = Alfa.Re;
            const TLapackInput<double> x(Vec2), y(Vec1);
            TLapackArray<double> a(*this);
            dger_(&m, &n, &alpha, x.Data(), &one, y.Data(), &one, a.Data(), &m);
            a.Store(*this);
        } else {
            const Z alpha(Alfa.Re, Alfa.Im);
            const TLapackInput<Z> x(Vec2), y(Vec1);
            TLapackArray<Z> a(*this);
            if (ConjVec2)
                zgerc_(&m, &n, &alpha, x.Data(), &one, y.Data(), &one, a.Data(), &m);
            else
                zgeru_(&m, &n, &alpha, x.Data(), &one, y.Data(), &one, a.Data(), &m);
            a.Store(*this);
        }
    }
    Alfa = COne;
    Beta = CZero;
    return *this;
}

// ---------------------------------------------------------------------------------
// Element-wise product and power

TRix& TRix::MulElem(const TRix& Rix1, const TRix& Rix2) {
    TKorvane::Mul(Rix1, Rix2);
    return *this;
}

TRix& TRix::PowerRix(const TRix& Base, const TRix& Exponent) {
    if (int64_t(Base.Rows()) * Base.Cols() != int64_t(Exponent.Rows()) * Exponent.Cols())
        RaiseKorvaneError("Base.Length <> Exponent.Length");
    if (&Base == this || &Exponent == this) {
        // Self is an operand: the power is formed aside.
        TRix* result = nullptr;
        CreateIt(result);
        TFreeItGuard guard(result);
        result->PowerRix(Base, Exponent);
        TakeResult(*this, *result);
        return *this;
    }
    const bool complex = Base.Complex() || Exponent.Complex();
    Size(Base.Rows(), Base.Cols(), complex);
    const int n = FLength;
    if (n == 0) return *this;
    if (!complex) {
        kernels::Pow(Base.Values(), Exponent.Values(), Values(), n);
        return *this;
    }
    TCplx* dst = CValues();
    for (int i = 0; i < n; ++i) {
        const TCplx ln = ::Ln(ElementAsComplex(Base, i));
        // exp(e · ln(b)), a real exponent multiplying both parts of the logarithm; a zero
        // exponent gives exactly 1, also for a zero base.
        if (Exponent.Complex()) {
            const TCplx e = Exponent.CValues()[i];
            dst[i] = e == CZero ? COne : ::Exp(e * ln);
        } else {
            const TSample e = Exponent.Values()[i];
            dst[i] = e == 0 ? COne : ::Exp(ln * e);
        }
    }
    return *this;
}

#include "expression/builtins/arithmetic.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/kernels/arith.h"
#include "numeric/math/cplx_math.h"

using namespace builtins_detail;

namespace {

enum class TOp { Add, Sub, Mul, Div };

constexpr const char* Sign(TOp Op, bool Dotted) {
    switch (Op) {
        case TOp::Add: return Dotted ? "+." : "+";
        case TOp::Sub: return Dotted ? "-." : "-";
        case TOp::Mul: return Dotted ? "*." : "*";
        case TOp::Div: return Dotted ? "/." : "/";
    }
    return "";
}


// ===== Scalars ==============================================================================

// a·(Re d, -Im d) / |d|², the quotient a/d of a real a: k = a / |d|² with |d|² in extended
// precision, rounded to a double once, then both parts scaled by k. Where k leaves the
// normal range of doubles while the quotient itself is a number, the quotient is taken by
// the kernels' division of operands scaled by powers of two.
TCplx ScaledConjugate(double a, const TCplx& d) {
    const double re = d.Re, im = d.Im;
    const long double norm = static_cast<long double>(re) * re + static_cast<long double>(im) * im;
    const double k = static_cast<double>(a / norm);
    const double largest = std::max(std::fabs(re), std::fabs(im));
    const bool plain = std::isnormal(k) || a == 0 || !std::isfinite(a);
    if (plain || largest == 0 || !std::isfinite(largest)) return TCplx(TSample(re * k), TSample(-im * k));
    double qr = 0, qi = 0;
    kernels::detail::CplxDivideScaled(a, 0.0, re, im, qr, qi);
    return TCplx(TSample(qr), TSample(qi));
}

template <TOp Op>
void DoubleDouble(TExprRec& E) {
    const double x = E.Args[0]->DoubleValue(), y = E.Args[1]->DoubleValue();
    double r = 0;
    switch (Op) {
        case TOp::Add: r = x + y; break;
        case TOp::Sub: r = x - y; break;
        case TOp::Mul: r = x * y; break;
        case TOp::Div: r = x / y; break;
    }
    E.Res.SetDoubleValue(r);
}

// Pairs with a complex operand; a double operand keeps its own part rules.
template <TOp Op>
void WithComplex(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    const bool aReal = a.ValueType() == vtDoubleValue, bReal = b.ValueType() == vtDoubleValue;
    const TCplx c = ComplexOf(a), d = ComplexOf(b);
    TCplx r;
    switch (Op) {
        case TOp::Add:
            r = aReal ? TSample(a.DoubleValue()) + d : bReal ? c + TSample(b.DoubleValue()) : c + d;
            break;
        case TOp::Sub:
            r = aReal ? TSample(a.DoubleValue()) - d : bReal ? c - TSample(b.DoubleValue()) : c - d;
            break;
        case TOp::Mul:
            r = aReal ? d * TSample(a.DoubleValue()) : bReal ? c * TSample(b.DoubleValue()) : c * d;
            break;
        case TOp::Div:
            if (aReal) {
                // x / d: one division by |d|², then the conjugate scaled.
                r = ScaledConjugate(a.DoubleValue(), d);
            } else if (bReal) {
                const double k = 1.0 / b.DoubleValue();
                r = TCplx(TSample(c.Re * k), TSample(c.Im * k));
            } else {
                CplxDiv(c, d, r);
            }
            break;
    }
    E.Res.SetComplexValue(r);
}

template <TOp Op>
[[noreturn]] void ScalarsRefused(TExprRec&) {
    throw ERixParseError(std::string("Operator \"") + Sign(Op, true) + "\" is not applicable on double/complex values");
}

// ===== A scalar with a vector or matrix =====================================================

// The reciprocal of a complex divisor, (Re d, -Im d) / |d|², by the library's Inv (in
// extended precision, so that |d|² neither overflows nor underflows).
TCplx Reciprocal(const TCplx& d) { return Inv(d); }

// The operation of a real value in place on Res, which holds the array operand.
template <TOp Op>
void InPlaceWithValue(TKorvane& Res, TSample Value, bool ValueFirst) {
    switch (Op) {
        case TOp::Add: Res.Add(Value); break;
        case TOp::Sub:
            if (ValueFirst)
                Res.SubFrom(Value);
            else
                Res.Add(TSample(-Value));
            break;
        case TOp::Mul: Res.Mul(Value); break;
        case TOp::Div:
            if (ValueFirst)
                Res.DivideBy(Value);
            else
                Res.Mul(Value);
            break;
    }
}

template <TOp Op>
void ScalarArray(TExprRec& E) {
    TValueRec& s = *E.Args[0];
    if (!E.WriteIntoTarget() && s.ValueType() == vtDoubleValue && E.TakeOverArg(1)) {
        InPlaceWithValue<Op>(Data(E.Res), TSample(s.DoubleValue()), true);
        return;
    }
    TKorvane& a = Data(*E.Args[1]);
    TKorvane& out = Data(E.Res);
    auto apply = [&](auto x) {
        switch (Op) {
            case TOp::Add: out.Add(a, x); break;
            case TOp::Sub: out.SubFrom(x, a); break;
            case TOp::Mul: out.Mul(a, x); break;
            case TOp::Div: out.DivideBy(x, a); break;
        }
    };
    if (s.ValueType() == vtComplexValue)
        apply(s.ComplexValue());
    else
        apply(TSample(s.DoubleValue()));
}

template <TOp Op>
void ArrayScalar(TExprRec& E) {
    TValueRec& s = *E.Args[1];
    if (!E.WriteIntoTarget() && s.ValueType() == vtDoubleValue && E.TakeOverArg(0)) {
        const double y = s.DoubleValue();
        InPlaceWithValue<Op>(Data(E.Res), TSample(Op == TOp::Div ? 1.0 / y : y), false);
        return;
    }
    TKorvane& a = Data(*E.Args[0]);
    TKorvane& out = Data(E.Res);
    if (s.ValueType() == vtComplexValue) {
        const TCplx d = s.ComplexValue();
        switch (Op) {
            case TOp::Add: out.Add(a, d); break;
            case TOp::Sub: out.Sub(a, d); break;
            case TOp::Mul: out.Mul(a, d); break;
            case TOp::Div: out.Mul(a, Reciprocal(d)); break;
        }
    } else {
        const double y = s.DoubleValue();
        switch (Op) {
            case TOp::Add: out.Add(a, TSample(y)); break;
            case TOp::Sub: out.Sub(a, TSample(y)); break;
            case TOp::Mul: out.Mul(a, TSample(y)); break;
            case TOp::Div: out.Mul(a, TSample(1.0 / y)); break;
        }
    }
}

// ===== Two vectors or matrices ==============================================================

// Element by element over the storage of both; the core checks the element counts.
template <TOp Op>
void ElementWise(TExprRec& E) {
    TKorvane& a = Data(*E.Args[0]);
    TKorvane& b = Data(*E.Args[1]);
    // Two vectors of one length: the sum, difference or product in place on a first
    // operand taken over (not real beside complex data, which would need a temporary),
    // unless Res is the assignment's variable (the pair form then writes it).
    if (!E.WriteIntoTarget() && Op != TOp::Div && E.Args[0]->ValueType() == vtVectorValue &&
        E.Args[1]->ValueType() == vtVectorValue && a.Length() == b.Length() && (a.Complex() || !b.Complex()) &&
        E.TakeOverArg(0)) {
        switch (Op) {
            case TOp::Add: Data(E.Res).Add(b); break;
            case TOp::Sub: Data(E.Res).Sub(b); break;
            default: Data(E.Res).Mul(b); break;
        }
        return;
    }
    switch (Op) {
        case TOp::Add: Data(E.Res).Add(a, b); break;
        case TOp::Sub: Data(E.Res).Sub(a, b); break;
        case TOp::Mul:
            if (E.Args[0]->ValueType() == vtMatrixValue && E.Args[1]->ValueType() == vtMatrixValue)
                E.Res.MatrixValue()->MulElem(*E.Args[0]->MatrixValue(), *E.Args[1]->MatrixValue());
            else
                Data(E.Res).Mul(a, b);
            break;
        case TOp::Div: Data(E.Res).Divide(a, b); break;
    }
}

template <TOp Op>
[[noreturn]] void VectorMatrixRefused(TExprRec&) {
    throw ERixParseError(std::string("Operator \"") + Sign(Op, false) + "\" is not applicable on vector vs matrix");
}

// "+" and "-" of two matrices need equal shapes.
template <TOp Op>
void MatrixSum(TExprRec& E) {
    const TRix& m = *E.Args[0]->MatrixValue();
    const TRix& n = *E.Args[1]->MatrixValue();
    if (m.Rows() != n.Rows() || m.Cols() != n.Cols())
        throw ERixParseError(std::string("Operator \"") + Sign(Op, false) +
                             "\" is not applicable on matrices having differ sizes");
    ElementWise<Op>(E);
}

// v*M: the row vector times the matrix.
void VectorTimesMatrix(TExprRec& E) {
    E.Res.DefineVector();
    E.Res.VectorValue()->TensorProd(*E.Args[0]->VectorValue(), *E.Args[1]->MatrixValue(), mtGeneral, opNone);
}

// M*v: M's single column times the row v, an outer product.
void MatrixTimesVector(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    if (m.Cols() != 1) RaiseKorvaneError("Matrix dimensions dont match!");
    TPooled<TVec> column;
    column->SetSubRange(m, 0, m.Rows());
    E.Res.MatrixValue()->TensorProd(*column, *E.Args[1]->VectorValue());
}

void MatrixTimesMatrix(TExprRec& E) { E.Res.MatrixValue()->Mul(*E.Args[0]->MatrixValue(), *E.Args[1]->MatrixValue()); }

// The solver returns at once for a matrix without elements and leaves X as it was (the
// result of an earlier evaluation): X is then the zero solution of its size, as the
// minimum-norm solution of a system without equations is.
bool SolvedWithoutElements(const TRix& M, const TKorvane& Rhs, TVec& X, int Length) {
    if (M.Rows() != 0 && M.Cols() != 0) return false;
    X.Size(Length, M.Complex() || Rhs.Complex());
    X.SetZero();
    return true;
}
bool SolvedWithoutElements(const TRix& M, const TKorvane& Rhs, TRix& X, int Rows, int Cols) {
    if (M.Rows() != 0 && M.Cols() != 0) return false;
    X.Size(Rows, Cols, M.Complex() || Rhs.Complex());
    X.SetZero();
    return true;
}

// v/M: the X with X·M = v, solved as Mᵀ·X = v.
void VectorOverMatrix(TExprRec& E) {
    E.Res.DefineVector();
    TRix& m = *E.Args[1]->MatrixValue();
    const TVec& v = *E.Args[0]->VectorValue();
    if (SolvedWithoutElements(m, v, *E.Res.VectorValue(), m.Rows())) return;
    m.LQRSolve(v, *E.Res.VectorValue(), nullptr, opTran);
}

[[noreturn]] void MatrixOverVectorRefused(TExprRec&) {
    throw ERixParseError("Operator \"/\" is not applicable for matrix/vector");
}

// M/N: the X with X·N = M, solved as Nᵀ·Y = Mᵀ and X = Yᵀ.
void MatrixOverMatrix(TExprRec& E) {
    const TRix& m = *E.Args[0]->MatrixValue();
    TRix& n = *E.Args[1]->MatrixValue();
    TRix& out = *E.Res.MatrixValue();
    if (SolvedWithoutElements(n, m, out, m.Rows(), n.Rows())) return;
    TPooled<TRix> mt;
    mt->Transp(m);
    n.LQRSolve(*mt, out, nullptr, opTran);
    out.Transp();
}

// M\v and M\N: the X with M·X = v (or N).
void MatrixUnderVector(TExprRec& E) {
    E.Res.DefineVector();
    TRix& m = *E.Args[0]->MatrixValue();
    const TVec& v = *E.Args[1]->VectorValue();
    if (SolvedWithoutElements(m, v, *E.Res.VectorValue(), m.Cols())) return;
    m.LQRSolve(v, *E.Res.VectorValue(), nullptr, opNone);
}
void MatrixUnderMatrix(TExprRec& E) {
    TRix& m = *E.Args[0]->MatrixValue();
    TRix& n = *E.Args[1]->MatrixValue();
    if (SolvedWithoutElements(m, n, *E.Res.MatrixValue(), m.Cols(), n.Cols())) return;
    m.LQRSolve(n, *E.Res.MatrixValue(), nullptr, opNone);
}

[[noreturn]] void BackDivisionRefused(TExprRec&) {
    throw ERixParseError(
        "Operator \"\\\" is not applicable for double/complex/vectors values.\r\n"
        "Only matrix\\matrix and matrix\\vector operations are available");
}

// ===== Tables ===============================================================================


// The twelve pairs every operator shares: scalars with scalars (Plain) and scalars with
// vectors and matrices.
template <TOp Op>
constexpr TDispatchTable81 Table(TExprFunc ScalarPairs, TExprFunc ComplexPairs, TExprFunc VV, TExprFunc VM,
                                 TExprFunc MV, TExprFunc MM) {
    return BinaryTable({
        {D, D, ScalarPairs},       {D, C, ComplexPairs},      {C, D, ComplexPairs},      {C, C, ComplexPairs},
        {D, V, ScalarArray<Op>},   {D, M, ScalarArray<Op>},   {C, V, ScalarArray<Op>},   {C, M, ScalarArray<Op>},
        {V, D, ArrayScalar<Op>},   {M, D, ArrayScalar<Op>},   {V, C, ArrayScalar<Op>},   {M, C, ArrayScalar<Op>},
        {V, V, VV},                {V, M, VM},                {M, V, MV},                {M, M, MM},
    });
}

template <TOp Op>
constexpr TDispatchTable81 DottedTable = Table<Op>(ScalarsRefused<Op>, ScalarsRefused<Op>, ElementWise<Op>,
                                                   ElementWise<Op>, ElementWise<Op>, ElementWise<Op>);

constexpr TDispatchTable81 AddTable = Table<TOp::Add>(DoubleDouble<TOp::Add>, WithComplex<TOp::Add>,
                                                      ElementWise<TOp::Add>, VectorMatrixRefused<TOp::Add>,
                                                      VectorMatrixRefused<TOp::Add>, MatrixSum<TOp::Add>);
constexpr TDispatchTable81 SubTable = Table<TOp::Sub>(DoubleDouble<TOp::Sub>, WithComplex<TOp::Sub>,
                                                      ElementWise<TOp::Sub>, VectorMatrixRefused<TOp::Sub>,
                                                      VectorMatrixRefused<TOp::Sub>, MatrixSum<TOp::Sub>);
constexpr TDispatchTable81 MulTable = Table<TOp::Mul>(DoubleDouble<TOp::Mul>, WithComplex<TOp::Mul>,
                                                      ElementWise<TOp::Mul>, VectorTimesMatrix, MatrixTimesVector,
                                                      MatrixTimesMatrix);
constexpr TDispatchTable81 DivTable = Table<TOp::Div>(DoubleDouble<TOp::Div>, WithComplex<TOp::Div>,
                                                      ElementWise<TOp::Div>, VectorOverMatrix,
                                                      MatrixOverVectorRefused, MatrixOverMatrix);

constexpr TDispatchTable81 BackDivisionTable = [] {
    TDispatchTable81 t{};
    for (TValueType a : {D, C, V, M})
        for (TValueType b : {D, C, V, M}) t[size_t(KindCell(a, b))] = BackDivisionRefused;
    t[size_t(KindCell(M, V))] = MatrixUnderVector;
    t[size_t(KindCell(M, M))] = MatrixUnderMatrix;
    return t;
}();

// ===== "=" ==================================================================================

void AssignDouble(TExprRec& E) {
    E.Args[0]->SetDoubleValue(E.Args[1]->DoubleValue());
    E.Res.SetDoubleValue(E.Args[1]->DoubleValue());
}

void AssignComplex(TExprRec& E) {
    E.Args[0]->SetComplexValue(E.Args[1]->ComplexValue());
    E.Res.SetComplexValue(E.Args[1]->ComplexValue());
}

// Dst := a copy of Src. One object on both sides reaches the library's copy, which refuses
// it. A window is copied aside first: it may lie on Dst's storage, which sizing Dst frees
// before the values are read.
template <class T>
void CopyObject(T& Dst, T& Src) {
    if (&Dst == &Src || !Src.IsSubRange()) {
        Dst.Copy(Src);
        return;
    }
    TPooled<T> copy;
    copy->Copy(Src);
    Dst.Copy(*copy);
}

void AssignVector(TExprRec& E) {
    TVec& dst = *E.Args[0]->VectorValue();
    TVec& src = *E.Args[1]->VectorValue();
    // Where the value's routine wrote the variable itself there is nothing left to copy.
    const bool written = E.ValueNode && E.ValueNode->WroteTarget && &src == &dst;
    if (!written) CopyObject(dst, src);
    E.Res.DefineVector(dst);
}

void AssignMatrix(TExprRec& E) {
    TRix& dst = *E.Args[0]->MatrixValue();
    CopyObject(dst, *E.Args[1]->MatrixValue());
    E.Res.DefineMatrix(dst);
}

// The body of "=".
void Assignment(TExprRec& E) {
    if (E.ArgCount < 2) throw ERixParseError("Syntax error: function or operand has too few arguments");
    TValueRec& dst = *E.Args[0];
    TValueRec& src = *E.Args[1];
    src.PromoteRangeToVector();
    TExprFunc variant = nullptr;
    switch (src.ValueType()) {
        case vtDoubleValue: variant = AssignDouble; break;
        case vtComplexValue: variant = AssignComplex; break;
        case vtVectorValue: variant = AssignVector; break;
        case vtMatrixValue: variant = AssignMatrix; break;
        default: RaiseUnsupportedTypes(E, {0, 1});
    }
    dst.SetValueType(src.ValueType());
    if (src.ValueType() == vtDoubleValue || src.ValueType() == vtComplexValue) PrepareResult(E.Res, src.ValueType());
    E.BindVariant(variant);
    variant(E);
}

}  // namespace

void RegisterArithmeticOperators(TRixExpression& Engine) {
    Engine.DefineOperator("*", DispatchBinary<MulTable>, 2, 30, "x*y: multiplication operator");
    Engine.DefineOperator("*.", DispatchBinary<DottedTable<TOp::Mul>>, 2, 30,
                          "x*.y or x.*y: multiplication by element operator");
    Engine.DefineOperator("/", DispatchBinary<DivTable>, 2, 30, "x/y: division operator");
    Engine.DefineOperator("\\", DispatchBinary<BackDivisionTable>, 2, 30, "x\\y: back division operator");
    Engine.DefineOperator("/.", DispatchBinary<DottedTable<TOp::Div>>, 2, 30,
                          "x/.y or x./y: division by element operator");
    Engine.DefineOperator("+", DispatchBinary<AddTable>, 2, 40, "x+y: addition operator");
    Engine.DefineOperator("+.", DispatchBinary<DottedTable<TOp::Add>>, 2, 40,
                          "x+.y or x.+y: addition by element operator");
    Engine.DefineOperator("-", DispatchBinary<SubTable>, 2, 40, "x-y: subtraction operator");
    Engine.DefineOperator("-.", DispatchBinary<DottedTable<TOp::Sub>>, 2, 40, "x-.y or x.-y: subtraction operator");
    Engine.DefineOperator("=", Assignment, 2, 200, "x = y: assignment operator");
    // Every pair of real vectors of one length and of a real vector with a double works
    // element by element.
    auto markPairs = [&Engine](const char* Sign, const char* Dotted, auto Op) {
        constexpr TOp op = decltype(Op)::value;
        for (const char* name : {Sign, Dotted})
            MarkElementWise(Engine, name, {ElementWise<op>, ArrayScalar<op>, ScalarArray<op>});
    };
    markPairs("*", "*.", std::integral_constant<TOp, TOp::Mul>{});
    markPairs("/", "/.", std::integral_constant<TOp, TOp::Div>{});
    markPairs("+", "+.", std::integral_constant<TOp, TOp::Add>{});
    markPairs("-", "-.", std::integral_constant<TOp, TOp::Sub>{});
    TExprWordList& words = Engine.WordList();
    int index = 0;
    if (words.Find("=", index)) {
        words[index]->SetWrittenArgs(2, 0x1);
        words[index]->SetNodeKind(nkAssignment);
    }
}

/*
 * Compares two values with one of six operators and answers 1 or 0, as a number or per element.
 * Registration binds each operator to its own compile-time table, whose cell for the two operand
 * kinds leads to Scalars or Arrays. Both open the operands through nested readers and pass each
 * pair to Compare, which picks the real or the complex rule from the element types. Arrays first
 * has SizeResult check the shapes and size the result, so the loop can rely on one length.
 */
#include "expression/builtins/comparisons.h"

#include <cmath>
#include <type_traits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/cplx_math.h"

using namespace builtins_detail;

namespace {

enum class TCmp { Gt, Lt, Ge, Le, Eq, Ne };

// The word PairShape puts before its message, so that a failed ">" on vectors of 2 and 3 elements
// reads "gt: Arguments have differ length".
constexpr const char* Prefix(TCmp Op) {
    switch (Op) {
        case TCmp::Gt: return "gt";
        case TCmp::Lt: return "lt";
        case TCmp::Ge: return "ge";
        case TCmp::Le: return "le";
        case TCmp::Eq: return "eq";
        case TCmp::Ne: return "ne";
    }
    return "";
}

// Real pairs compare as IEEE numbers: with a NaN only "<>" holds.
template <TCmp Op>
bool CompareReal(double a, double b) {
    switch (Op) {
        case TCmp::Gt: return a > b;
        case TCmp::Lt: return a < b;
        case TCmp::Ge: return a >= b;
        case TCmp::Le: return a <= b;
        case TCmp::Eq: return a == b;
        case TCmp::Ne: return a != b;
    }
    return false;
}

bool HasNan(double x) { return std::isnan(x); }
bool HasNan(const TCplx& z) { return IsNan(z); }

// Pairs with a complex side: magnitude, then phase. Equality is the library's exact one,
// in which a NaN part equals a NaN part. A NaN part makes every ordering false, so that
// ">=" and "<=" fail with a NaN as ">" and "<" do.
template <TCmp Op, class A, class B>
bool CompareComplex(const A& a, const B& b) {
    // Both equality cases must leave before the NaN test below, whose false would be the wrong
    // answer for Ne when just one side has a NaN.
    if (Op == TCmp::Eq) return IsEqual(a, b);
    if (Op == TCmp::Ne) return !IsEqual(a, b);
    if (HasNan(a) || HasNan(b)) return false;
    switch (Op) {
        case TCmp::Gt: return IsGreater(a, b);
        case TCmp::Lt: return IsLess(a, b);
        case TCmp::Ge: return !IsLess(a, b);
        case TCmp::Le: return !IsGreater(a, b);
        default: return false;
    }
}

template <TCmp Op, class A, class B>
bool Compare(const A& a, const B& b) {
    // Readers widen real samples to double, so real pairs match here whatever the sample type; one
    // complex side is enough for the other branch.
    if constexpr (std::is_same_v<A, double> && std::is_same_v<B, double>)
        return CompareReal<Op>(a, b);
    else
        return CompareComplex<Op>(a, b);
}

template <TCmp Op>
void Scalars(TExprRec& E) {
    WithReader(*E.Args[0], [&](auto a) {
        WithReader(*E.Args[1], [&](auto b) { E.Res.SetDoubleValue(Compare<Op>(a(0), b(0)) ? 1.0 : 0.0); });
    });
}

// Res sized (real) for the pair: like the matrix operand (the first of two), else like
// the vector; the element counts checked first.
template <TCmp Op>
int SizeResult(TExprRec& E) {
    // Res must already be a vector or matrix here: its kind is read, not set. A matrix Res relies
    // on the shape operand being a matrix too.
    TValueRec& shape = PairShape(*E.Args[0], *E.Args[1], Prefix(Op));
    if (E.Res.ValueType() == vtMatrixValue) {
        const TRix& m = *shape.MatrixValue();
        E.Res.MatrixValue()->Size(m.Rows(), m.Cols(), false);
    } else {
        E.Res.VectorValue()->Size(Data(shape).Length(), false);
    }
    return Data(E.Res).Length();
}

template <TCmp Op>
void Arrays(TExprRec& E) {
    const int n = SizeResult<Op>(E);
    TSample* out = Data(E.Res).Values();
    WithReader(*E.Args[0], [&](auto a) {
        WithReader(*E.Args[1], [&](auto b) {
            // A scalar's reader ignores the index, so a scalar pairs with every element: 2 > {1,
            // 2, 3} gives {1, 0, 0}.
            for (int i = 0; i < n; ++i) out[i] = Compare<Op>(a(i), b(i)) ? TSample(1) : TSample(0);
        });
    });
}

template <TCmp Op>
constexpr TDispatchTable81 ComparisonTable = [] {
    constexpr TValueType kinds[] = {vtDoubleValue, vtComplexValue, vtVectorValue, vtMatrixValue};
    TDispatchTable81 t{};
    for (TValueType a : kinds)
        for (TValueType b : kinds) {
            // Relies on the double and complex kinds being ordered before vector and matrix. Of
            // the 16 pairs, 4 go to Scalars and 12 to Arrays; other cells stay empty.
            const bool scalars = a <= vtComplexValue && b <= vtComplexValue;
            t[size_t(KindCell(a, b))] = scalars ? Scalars<Op> : Arrays<Op>;
        }
    return t;
}();

}  // namespace

void RegisterComparisonOperators(TRixExpression& Engine) {
    Engine.DefineOperator(">", DispatchBinaryReal<ComparisonTable<TCmp::Gt>>, 2, 50, "x>y: greater than operator");
    Engine.DefineOperator(">=", DispatchBinaryReal<ComparisonTable<TCmp::Ge>>, 2, 50,
                          "x>=y: greater than or equal to operator");
    Engine.DefineOperator("<=", DispatchBinaryReal<ComparisonTable<TCmp::Le>>, 2, 50,
                          "x<=y: less than or equal to operator");
    Engine.DefineOperator("<", DispatchBinaryReal<ComparisonTable<TCmp::Lt>>, 2, 50, "x<y: less than operator");
    Engine.DefineOperator("<>", DispatchBinaryReal<ComparisonTable<TCmp::Ne>>, 2, 50, "x<>y: not equal to opeartor");
    Engine.DefineOperator("==", DispatchBinaryReal<ComparisonTable<TCmp::Eq>>, 2, 50, "x == y: equal to opeartor");
}

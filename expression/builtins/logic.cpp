#include "expression/builtins/logic.h"

#include <string>
#include <type_traits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"

using namespace builtins_detail;

namespace {

// Greater than zero, or unordered (NaN).
inline bool IsTrue(double x) { return !(x <= 0); }

// ===== if ===================================================================================
// All three arguments are computed before; the result is a copy of b or of c.

void IfScalar(TExprRec& E) {
    TValueRec& chosen = *E.Args[IsTrue(E.Args[0]->DoubleValue()) ? 1 : 2];
    if (chosen.ValueType() == vtComplexValue)
        E.Res.SetComplexValue(chosen.ComplexValue());
    else
        E.Res.SetDoubleValue(chosen.DoubleValue());
}

void IfArray(TExprRec& E) { Data(E.Res).Copy(Data(*E.Args[IsTrue(E.Args[0]->DoubleValue()) ? 1 : 2])); }

constexpr TDispatchTable9 IfTable = UnaryTable(IfScalar, IfScalar, IfArray, IfArray);

void IfEntry(TExprRec& E) {
    if (E.ArgCount < 3) throw ERixParseError("Syntax error: function or operand has too few arguments");
    if (E.Args[1]->ValueType() != E.Args[2]->ValueType())
        throw ERixParseError("If: The second and the third argument have differ value types");
    if (E.Args[0]->ValueType() != vtDoubleValue) throw ERixParseError("If: The first argument can not be vector or matrix");
    DispatchOnSecond(E, IfTable);
}

// ===== and, or, xor =========================================================================

struct TLogicalOperation {
    bool (*Apply)(bool, bool);
    const char* Name;
};

constexpr TLogicalOperation AndOperation{[](bool a, bool b) { return a && b; }, "And"};
constexpr TLogicalOperation OrOperation{[](bool a, bool b) { return a || b; }, "Or"};
constexpr TLogicalOperation XorOperation{[](bool a, bool b) { return a != b; }, "Xor"};

// Every pair of kinds: sizes first, then complex data; the result is real and shaped like
// the matrix operand (the first of two), else the vector (the first of two).
template <const TLogicalOperation& Op>
void Logical(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    const TValueType ka = a.ValueType(), kb = b.ValueType();
    if (ka == vtMatrixValue && kb == vtMatrixValue) {
        if (a.MatrixValue()->Rows() != b.MatrixValue()->Rows() || a.MatrixValue()->Cols() != b.MatrixValue()->Cols())
            throw ERixParseError(std::string(Op.Name) + ": Arguments have differ dimensions");
    } else if (ka >= vtVectorValue && kb >= vtVectorValue && Data(a).Length() != Data(b).Length()) {
        throw ERixParseError(std::string(Op.Name) + ": Arguments have differ length");
    }
    if (HoldsComplex(a) || HoldsComplex(b))
        throw ERixParseError(std::string(Op.Name) + ": The function does not accept complex values");
    if (ka == vtDoubleValue && kb == vtDoubleValue) {
        E.Res.SetDoubleValue(Op.Apply(IsTrue(a.DoubleValue()), IsTrue(b.DoubleValue())) ? 1 : 0);
        return;
    }
    TValueRec& shape = ka == vtMatrixValue ? a : kb == vtMatrixValue ? b : ka == vtVectorValue ? a : b;
    const int n = SizeLike(E.Res, shape, false);
    TSample* out = Data(E.Res).Values();
    // Each reader's kind is tested in its own lambda: a test of both in the inner one
    // leaves a branch no complex reader can compile once the outer lambda is made.
    WithReader(a, [&](auto x) {
        if constexpr (std::is_same_v<decltype(x(0)), double>)
            WithReader(b, [&](auto y) {
                if constexpr (std::is_same_v<decltype(y(0)), double>)
                    for (int i = 0; i < n; ++i) out[i] = Op.Apply(IsTrue(x(i)), IsTrue(y(i))) ? 1 : 0;
            });
    });
}

template <const TLogicalOperation& Op>
constexpr TDispatchTable81 LogicalTable = [] {
    constexpr TValueType kinds[] = {vtDoubleValue, vtComplexValue, vtVectorValue, vtMatrixValue};
    TDispatchTable81 t{};
    for (TValueType a : kinds)
        for (TValueType b : kinds) t[size_t(KindCell(a, b))] = Logical<Op>;
    return t;
}();

// ===== not ==================================================================================
// Doubles and vectors by the truth rule; a matrix by a test of its own.

constexpr char NotMessage[] = "Not: The function does not accept complex values";

void NotDouble(TExprRec& E) { E.Res.SetDoubleValue(IsTrue(E.Args[0]->DoubleValue()) ? 0 : 1); }

[[noreturn]] void NotComplex(TExprRec&) { throw ERixParseError(NotMessage); }

void NotVector(TExprRec& E) {
    RequireReal(*E.Args[0], NotMessage);
    EachElement(E.Res, *E.Args[0], [](double x) { return IsTrue(x) ? 0.0 : 1.0; });
}

// 1 where the element is a NaN or is not greater than 0.0001.
void NotMatrix(TExprRec& E) {
    RequireReal(*E.Args[0], NotMessage);
    EachElement(E.Res, *E.Args[0], [](double x) { return x - 0.0001 > 0 ? 0.0 : 1.0; });
}

constexpr TDispatchTable9 NotTable = UnaryTable(NotDouble, NotComplex, NotVector, NotMatrix);

}  // namespace

void RegisterLogicalBuiltIns(TRixExpression& Engine) {
    Engine.DefineFunction("if", IfEntry, 3, "if(a,b,c): returns 'b', if 'a' is TRUE (not zero), otherwise returns 'c'");
    Engine.DefineOperator("not", DispatchUnaryReal<NotTable>, 1, 60, "not x: logical 'not' operator");
    Engine.DefineOperator("and", DispatchBinaryReal<LogicalTable<AndOperation>>, 2, 70, "x and y: logical 'and' operator");
    Engine.DefineOperator("or", DispatchBinaryReal<LogicalTable<OrOperation>>, 2, 80, "x or y: logical 'or' operator");
    Engine.DefineOperator("xor", DispatchBinaryReal<LogicalTable<XorOperation>>, 2, 80, "x xor y: logical 'xor' operator");
}

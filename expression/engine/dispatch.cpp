/*
 * Picks the routine that evaluates a node from the kinds of its arguments. The public entry points
 * pair a table with a result rule and pass both to one of two shared routines, for one dispatching
 * argument or for two. Those look up the variant, work out the result kind, prepare the node's
 * result, bind the variant and call it, in that order. Where the result kind depends on the data
 * inside a vector or matrix, the node also records which arguments held complex data, so that a
 * later change can be noticed.
 */
#include "expression/engine/dispatch.h"

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

enum class TUnaryRule { Same, Real, Complex, Matrix };
enum class TBinaryRule { Promote, Real, Complex, Scalar };

void DispatchOne(TExprRec& Expr, const TDispatchTable9& Table, int ArgIndex, TUnaryRule Rule) {
    if (Expr.ArgCount <= ArgIndex) throw ERixParseError("Syntax error: function or operand has too few arguments");
    const TValueType kind = Expr.Args[size_t(ArgIndex)]->ValueType();
    // The kind is tested before the index is formed, because a kind that takes no part may have no
    // cell. An empty cell gives the same null, so both cases end in one error.
    const TExprFunc variant = IsArithmetic(kind) ? Table[size_t(KindCell(kind))] : nullptr;
    if (!variant) RaiseUnsupportedTypes(Expr, {ArgIndex});
    TValueType result = kind;
    switch (Rule) {
        case TUnaryRule::Same: break;
        case TUnaryRule::Real: result = IsScalar(kind) ? vtDoubleValue : kind; break;
        case TUnaryRule::Complex: result = IsScalar(kind) ? vtComplexValue : kind; break;
        case TUnaryRule::Matrix: result = vtMatrixValue; break;
    }
    BindAndCall(Expr, result, variant);
}

void DispatchTwo(TExprRec& Expr, const TDispatchTable81& Table, TBinaryRule Rule) {
    if (Expr.ArgCount < 2) throw ERixParseError("Syntax error: function or operand has too few arguments");
    const TValueType a = Expr.Args[0]->ValueType();
    const TValueType b = Expr.Args[1]->ValueType();
    // The first kind selects a row of nine: kinds numbered 2 and 4 would give cell (2 - 1) * 9 +
    // (4 - 1) = 12.
    const TExprFunc variant = IsArithmetic(a) && IsArithmetic(b) ? Table[size_t(KindCell(a, b))] : nullptr;
    if (!variant) RaiseUnsupportedTypes(Expr, {0, 1});
    TValueType result;
    // Tested from widest to narrowest, so the first match decides: a vector with a complex gives a
    // vector.
    if (a == vtMatrixValue || b == vtMatrixValue)
        result = vtMatrixValue;
    else if (a == vtVectorValue || b == vtVectorValue)
        result = vtVectorValue;
    else if (a == vtComplexValue || b == vtComplexValue)
        result = vtComplexValue;
    else
        result = vtDoubleValue;
    switch (Rule) {
        case TBinaryRule::Promote: break;
        case TBinaryRule::Real:
            if (IsScalar(a) && IsScalar(b)) result = vtDoubleValue;
            break;
        case TBinaryRule::Complex:
            if (IsScalar(a) && IsScalar(b)) result = vtComplexValue;
            break;
        case TBinaryRule::Scalar:
            // The kinds alone don't settle this result: a vector stays a vector when its data
            // turns complex, yet the result must change from double to complex. Mask 0x3 therefore
            // watches arguments 0 and 1, and the flags are taken before the variant runs.
            result = HoldsComplex(*Expr.Args[0]) || HoldsComplex(*Expr.Args[1]) ? vtComplexValue : vtDoubleValue;
            PrepareResult(Expr.Res, result);
            Expr.BindVariant(variant);
            Expr.WatchComplex(0x3);
            variant(Expr);
            return;
    }
    BindAndCall(Expr, result, variant);
}

}  // namespace

// Bit i stands for argument i; bits at or beyond ArgCount are ignored. With mask 0x3 and only the
// second argument complex, ComplexSeen becomes 0x2.
void TExprRec::WatchComplex(uint16_t Mask) {
    ComplexWatch = Mask;
    ComplexSeen = 0;
    for (int i = 0; i < ArgCount; ++i)
        if ((Mask & (1u << i)) && HoldsComplex(*Args[size_t(i)])) ComplexSeen = uint16_t(ComplexSeen | (1u << i));
}

// Rebuilds the flags under the stored mask and compares them with the snapshot; a mask of 0
// watches nothing.
bool TExprRec::ComplexFlagsUnchanged() const {
    uint16_t seen = 0;
    for (int i = 0; i < ArgCount; ++i)
        if ((ComplexWatch & (1u << i)) && HoldsComplex(*Args[size_t(i)])) seen = uint16_t(seen | (1u << i));
    return seen == ComplexSeen;
}

bool HoldsComplex(TValueRec& Value) {
    switch (Value.ValueType()) {
        case vtComplexValue: return true;
        case vtVectorValue: return Value.VectorValue()->Complex();
        case vtMatrixValue: return Value.MatrixValue()->Complex();
        default: return false;
    }
}

void PrepareResult(TValueRec& Res, TValueType Kind) {
    switch (Kind) {
        case vtDoubleValue:
            if (Res.ValueType() != vtDoubleValue) Res.DefineDouble();
            break;
        case vtComplexValue:
            if (Res.ValueType() != vtComplexValue) Res.DefineComplex();
            break;
        case vtVectorValue: Res.DefineVector(); break;
        case vtMatrixValue: Res.DefineMatrix(); break;
        default: Res.SetValueType(Kind); break;
    }
}

void BindAndCall(TExprRec& Expr, TValueType ResultKind, TExprFunc Variant) {
    PrepareResult(Expr.Res, ResultKind);
    Expr.BindVariant(Variant);
    Variant(Expr);
}

// Undefined arguments are looked for first, since their message takes precedence over the list of
// kinds. An index past ArgCount is skipped there and printed as "undefined" below.
void RaiseUnsupportedTypes(const TExprRec& Expr, std::initializer_list<int> ArgIndexes) {
    for (int i : ArgIndexes)
        if (i < Expr.ArgCount && Expr.Args[size_t(i)]->ValueType() == vtUndefined)
            throw ERixParseError("Unrecognized function or undefined variable!");
    std::string text = "Unsupported value types: " + (Expr.ExprWord ? Expr.ExprWord->Name() : std::string()) + " ( ";
    bool first = true;
    for (int i : ArgIndexes) {
        if (!first) text += ", ";
        first = false;
        text += i < Expr.ArgCount ? TypeNames[Expr.Args[size_t(i)]->ValueType()] : "undefined";
    }
    throw ERixParseError(text + " )");
}

void DispatchUnary(TExprRec& Expr, const TDispatchTable9& Table) { DispatchOne(Expr, Table, 0, TUnaryRule::Same); }
void DispatchUnaryReal(TExprRec& Expr, const TDispatchTable9& Table) { DispatchOne(Expr, Table, 0, TUnaryRule::Real); }
void DispatchUnaryComplex(TExprRec& Expr, const TDispatchTable9& Table) {
    DispatchOne(Expr, Table, 0, TUnaryRule::Complex);
}
// Needs at least two arguments; the first one's kind is not examined here.
void DispatchOnSecond(TExprRec& Expr, const TDispatchTable9& Table) { DispatchOne(Expr, Table, 1, TUnaryRule::Same); }
void DispatchUnaryToMatrix(TExprRec& Expr, const TDispatchTable9& Table) {
    DispatchOne(Expr, Table, 0, TUnaryRule::Matrix);
}
void DispatchBinary(TExprRec& Expr, const TDispatchTable81& Table) { DispatchTwo(Expr, Table, TBinaryRule::Promote); }
void DispatchBinaryReal(TExprRec& Expr, const TDispatchTable81& Table) { DispatchTwo(Expr, Table, TBinaryRule::Real); }
void DispatchBinaryComplex(TExprRec& Expr, const TDispatchTable81& Table) {
    DispatchTwo(Expr, Table, TBinaryRule::Complex);
}
void DispatchBinaryScalar(TExprRec& Expr, const TDispatchTable81& Table) {
    DispatchTwo(Expr, Table, TBinaryRule::Scalar);
}

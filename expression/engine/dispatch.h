// Type dispatch of the built-in bodies. A body hands its node and a table of variants to
// a dispatch routine: 9 cells indexed by the kind of the dispatching argument minus 1, or
// 81 cells (first argument's kind selects the row, second's the column). The routine
// checks the kinds, prepares the result's kind, stores the variant in the node and calls
// it; later evaluations call the variant directly until an argument's kind changes.
//
// A body is usually registered as the template form, which needs no code of its own:
//
//     constexpr TDispatchTable9 SinTable = UnaryTable(SinDouble, SinComplex, SinVector, SinMatrix);
//     Engine.DefineFunction("sin", DispatchUnary<SinTable>, 1, help);
//
// Result kinds:
//   DispatchUnary          double -> double, complex -> complex, vector -> vector, matrix -> matrix
//   DispatchUnaryReal      double and complex -> double; vector -> vector; matrix -> matrix
//   DispatchUnaryComplex   double and complex -> complex; vector -> vector; matrix -> matrix
//   DispatchOnSecond       as DispatchUnary, on the second argument
//   DispatchUnaryToMatrix  every kind -> matrix
//   DispatchBinary         the wider of the two: double < complex < vector < matrix
//   DispatchBinaryReal     two scalars -> double; otherwise as DispatchBinary
//   DispatchBinaryComplex  two scalars -> complex; otherwise as DispatchBinary
//   DispatchBinaryScalar   complex when either argument is complex or holds complex data, else double
// Only the double, complex, vector and matrix kinds take part; an undefined argument
// raises "Unrecognized function or undefined variable!", another kind or an empty cell
// "Unsupported value types: <name> ( <kind> )" / "( <kind>, <kind> )".
#pragma once

#include <array>
#include <initializer_list>

#include "expression/engine/expr_rec.h"

using TDispatchTable9 = std::array<TExprFunc, 9>;
using TDispatchTable81 = std::array<TExprFunc, 81>;

// The cell of a kind in a 9-cell table, of a kind pair in an 81-cell table.
constexpr int KindCell(TValueType Kind) { return int(Kind) - 1; }
constexpr int KindCell(TValueType First, TValueType Second) { return KindCell(First) * 9 + KindCell(Second); }

// A 9-cell table with the four arithmetic kinds filled (null leaves a kind unsupported).
constexpr TDispatchTable9 UnaryTable(TExprFunc OnDouble, TExprFunc OnComplex, TExprFunc OnVector,
                                     TExprFunc OnMatrix) {
    TDispatchTable9 t{};
    t[KindCell(vtDoubleValue)] = OnDouble;
    t[KindCell(vtComplexValue)] = OnComplex;
    t[KindCell(vtVectorValue)] = OnVector;
    t[KindCell(vtMatrixValue)] = OnMatrix;
    return t;
}

struct TBinaryCell {
    TValueType First;
    TValueType Second;
    TExprFunc Variant;
};
// An 81-cell table from the cells given.
constexpr TDispatchTable81 BinaryTable(std::initializer_list<TBinaryCell> Cells) {
    TDispatchTable81 t{};
    for (const TBinaryCell& c : Cells) t[KindCell(c.First, c.Second)] = c.Variant;
    return t;
}

void DispatchUnary(TExprRec& Expr, const TDispatchTable9& Table);
void DispatchUnaryReal(TExprRec& Expr, const TDispatchTable9& Table);
void DispatchUnaryComplex(TExprRec& Expr, const TDispatchTable9& Table);
void DispatchOnSecond(TExprRec& Expr, const TDispatchTable9& Table);
void DispatchUnaryToMatrix(TExprRec& Expr, const TDispatchTable9& Table);
void DispatchBinary(TExprRec& Expr, const TDispatchTable81& Table);
void DispatchBinaryReal(TExprRec& Expr, const TDispatchTable81& Table);
void DispatchBinaryComplex(TExprRec& Expr, const TDispatchTable81& Table);
void DispatchBinaryScalar(TExprRec& Expr, const TDispatchTable81& Table);

// The same as bodies of their own, for a table known at compile time.
template <const TDispatchTable9& Table>
void DispatchUnary(TExprRec& Expr) { DispatchUnary(Expr, Table); }
template <const TDispatchTable9& Table>
void DispatchUnaryReal(TExprRec& Expr) { DispatchUnaryReal(Expr, Table); }
template <const TDispatchTable9& Table>
void DispatchUnaryComplex(TExprRec& Expr) { DispatchUnaryComplex(Expr, Table); }
template <const TDispatchTable9& Table>
void DispatchOnSecond(TExprRec& Expr) { DispatchOnSecond(Expr, Table); }
template <const TDispatchTable9& Table>
void DispatchUnaryToMatrix(TExprRec& Expr) { DispatchUnaryToMatrix(Expr, Table); }
template <const TDispatchTable81& Table>
void DispatchBinary(TExprRec& Expr) { DispatchBinary(Expr, Table); }
template <const TDispatchTable81& Table>
void DispatchBinaryReal(TExprRec& Expr) { DispatchBinaryReal(Expr, Table); }
template <const TDispatchTable81& Table>
void DispatchBinaryComplex(TExprRec& Expr) { DispatchBinaryComplex(Expr, Table); }
template <const TDispatchTable81& Table>
void DispatchBinaryScalar(TExprRec& Expr) { DispatchBinaryScalar(Expr, Table); }

// ---- Pieces for the specialised dispatches of the built-in families ----
// Res prepared as double, complex, vector or matrix (an owned object of the right kind kept).
void PrepareResult(TValueRec& Res, TValueType Kind);
// Res prepared, Variant stored in the node (with the argument kinds) and called.
void BindAndCall(TExprRec& Expr, TValueType ResultKind, TExprFunc Variant);
// "Unrecognized function or undefined variable!" when an argument is undefined, else
// "Unsupported value types: <name> ( <kind>, ... )" with the kinds of the arguments given.
[[noreturn]] void RaiseUnsupportedTypes(const TExprRec& Expr, std::initializer_list<int> ArgIndexes);
// Whether a value is complex or holds complex data.
bool HoldsComplex(TValueRec& Value);

// The lazy result of an arithmetic operator on Vector and Matrix wrappers.
//
// An operator does not compute: it returns the operation and its operands. The result
// is computed when it reaches a wrapper:
// - assigned to a wrapper variable (v = a + b), it is computed into that variable's
//   object (an empty variable binds a pooled one), so v = v + b runs in place and takes
//   no object;
// - used as an operand of a further operation, or turned into a wrapper, it is computed
//   into a fresh pooled object, which the enclosing result keeps for its own life.
//
// The destination rule. R is the destination's object, compared as an object identity
// with the left and then with the right operand's object:
//   R is the left operand's        R op= Right (the in-place library form)
//   R is the right operand's       + and *: R op= Left; -: R := -R, then R += Left;
//                                  /: R := 1/R, then R *= Left
//   neither                        the two-operand library form writes Left op Right
//                                  into R, sized to fit
//   R is both operands' object     the in-place form with R as its own operand, which
//                                  the library refuses while its condition checks are on
//                                  ("TKorvane.Add: Self = Vec" and the like)
// With a scalar operand only the first test is made. A TCplx whose imaginary part is
// exactly 0 acts as the real scalar Re, so real data stay real. Division by a scalar
// multiplies by its reciprocal, computed once. Unary minus makes no test: it writes -X
// with the two-operand form, which the library refuses when R is X's object
// ("TDenseKorvane.Mul: Vec = Self").
#pragma once

#include <cstdint>

#include "expression/wrappers/wrapper_core.h"
#include "numeric/core/korvane.h"

enum class TFloatOp : uint8_t { Add, Sub, Mul, Div, Neg };

// One operand: a library object (kept alive when it is a wrapper's), or a scalar.
struct TFloatOperand {
    enum TKind : uint8_t { Object, Real, Complex };
    TKind Kind = Real;
    // The object of an Object operand.
    const TKorvane* Obj = nullptr;
    // The share held on a wrapper's object or on a computed intermediate result; empty
    // for a library object passed directly, which stays its owner's.
    TObjectRef<TKorvane> Share;
    // The scalar of a Real (Value.Re) or Complex operand.
    TCplx Value{0, 0};
    // The Double of a Real operand as it was given (Value.Re is it in the sample type).
    double RealValue = 0;

    static TFloatOperand Borrowed(const TKorvane& Obj);
    // Takes a share of the object of a wrapper or of an intermediate result.
    static TFloatOperand Shared(TKorvane& Obj);
    static TFloatOperand Scalar(double X);
    // Im exactly 0 gives the Real operand Re.
    static TFloatOperand Scalar(const TCplx& Z);
};

// R := Left op Right by the destination rule above. Neg reads Left only.
void EvaluateFloat(TKorvane& R, TFloatOp Op, const TFloatOperand& Left, const TFloatOperand& Right);

// The lazy result; W is the wrapper type it yields (Vector or Matrix).
template <class W>
class TFloatExpr {
public:
    TFloatExpr(TFloatOp Op, TFloatOperand Left, TFloatOperand Right)
        : FOp(Op), FLeft(std::move(Left)), FRight(std::move(Right)) {}
    // Computes the result into R.
    void EvaluateInto(TKorvane& R) const { EvaluateFloat(R, FOp, FLeft, FRight); }

private:
    TFloatOp FOp;
    TFloatOperand FLeft;
    TFloatOperand FRight;
};

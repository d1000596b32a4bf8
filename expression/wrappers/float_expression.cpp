#include "expression/wrappers/float_expression.h"

#include "numeric/vector/vec.h"

TFloatOperand TFloatOperand::Borrowed(const TKorvane& Obj) {
    TFloatOperand result;
    result.Kind = Object;
    result.Obj = &Obj;
    return result;
}

TFloatOperand TFloatOperand::Shared(TKorvane& Obj) {
    TFloatOperand result = Borrowed(Obj);
    result.Share.Reset(&Obj);
    return result;
}

TFloatOperand TFloatOperand::Scalar(double X) {
    TFloatOperand result;
    result.Kind = Real;
    result.Value = TCplx(static_cast<TSample>(X), 0);
    result.RealValue = X;
    return result;
}

TFloatOperand TFloatOperand::Scalar(const TCplx& Z) {
    if (Z.Im == 0) return Scalar(static_cast<double>(Z.Re));
    TFloatOperand result;
    result.Kind = Complex;
    result.Value = Z;
    return result;
}

namespace {

// R op= B.
void InPlace(TKorvane& R, TFloatOp Op, const TKorvane& B) {
    switch (Op) {
        case TFloatOp::Add: R.Add(B); break;
        case TFloatOp::Sub: R.Sub(B); break;
        case TFloatOp::Mul: R.Mul(B); break;
        case TFloatOp::Div: R.Divide(B); break;
        case TFloatOp::Neg: break;
    }
}

// R := 1/R on real R, then R := R * A with a complex A, which turns R complex. Where R
// cannot turn complex (a window on real data) the library refuses, and R gets its values
// back before the refusal goes on.
void RealReciprocalTimesComplex(TKorvane& R, const TKorvane& A) {
    TVec* saved = nullptr;
    CreateIt(saved);
    TFreeItGuard guard(saved);
    saved->Copy(R);
    R.Inv();
    try {
        R.Mul(A);
    } catch (...) {
        R.Copy(*saved, 0, 0, saved->Length());
        throw;
    }
}

void BothObjects(TKorvane& R, TFloatOp Op, const TKorvane& A, const TKorvane& B) {
    if (&R == &A) {
        // Also when R is B too (x = x op x): the in-place form then gets R as its own
        // operand, which the library refuses while its condition checks are on.
        InPlace(R, Op, B);
    } else if (&R == &B) {
        // The rewritten forms of - and / change R before their second step (R += Left,
        // R *= Left) checks its operands. What that step would refuse is settled first, so
        // that a refusal leaves R as it was: unequal lengths raise that step's own error;
        // a complex Left turns R complex, which a window on real data refuses: for - R is
        // made complex beforehand (the negated (r, 0) plus Left gives the real-plus-complex
        // sum exactly), for / R gets its values back (the reciprocal stays a real one).
        if (Op == TFloatOp::Sub || Op == TFloatOp::Div) {
            if (R.ConditionCheck() && R.Length() != A.Length()) Op == TFloatOp::Sub ? R.Add(A) : R.Mul(A);
            if (Op == TFloatOp::Sub && A.Complex() && R.Length() > 0) R.ExtendToComplex(true);
        }
        switch (Op) {
            case TFloatOp::Add: R.Add(A); break;
            case TFloatOp::Mul: R.Mul(A); break;
            case TFloatOp::Sub:
                R.Sign();
                R.Add(A);
                break;
            case TFloatOp::Div:
                if (A.Complex() && !R.Complex() && R.Length() > 0)
                    RealReciprocalTimesComplex(R, A);
                else {
                    R.Inv();
                    R.Mul(A);
                }
                break;
            case TFloatOp::Neg: break;
        }
    } else {
        switch (Op) {
            case TFloatOp::Add: R.Add(A, B); break;
            case TFloatOp::Sub: R.Sub(A, B); break;
            case TFloatOp::Mul: R.Mul(A, B); break;
            case TFloatOp::Div: R.Divide(A, B); break;
            case TFloatOp::Neg: break;
        }
    }
}

// The reciprocal of a scalar operand: of a real one computed from its Double, of a
// complex one (Re·c, -Im·c), c = 1/(Re² + Im²).
TSample Reciprocal(const TFloatOperand& S, TSample) { return static_cast<TSample>(1.0 / S.RealValue); }
TCplx Reciprocal(const TFloatOperand& S, const TCplx&) { return TSample(1) / S.Value; }

// The scalar forms for a real x (T = TSample) or a complex z (T = TCplx) of the scalar
// operand S.
template <class T>
void ObjectThenScalar(TKorvane& R, TFloatOp Op, const TKorvane& A, const T& x, const TFloatOperand& S) {
    const bool inPlace = &R == &A;
    switch (Op) {
        case TFloatOp::Add: inPlace ? R.Add(x) : R.Add(A, x); break;
        case TFloatOp::Sub: inPlace ? R.Sub(x) : R.Sub(A, x); break;
        case TFloatOp::Mul: inPlace ? R.Scale(x) : R.Mul(A, x); break;
        case TFloatOp::Div: {
            // One reciprocal, then one multiplication pass.
            const T reciprocal = Reciprocal(S, x);
            inPlace ? R.Mul(reciprocal) : R.Mul(A, reciprocal);
            break;
        }
        case TFloatOp::Neg: break;
    }
}

template <class T>
void ScalarThenObject(TKorvane& R, TFloatOp Op, const T& x, const TKorvane& A) {
    const bool inPlace = &R == &A;
    switch (Op) {
        case TFloatOp::Add: inPlace ? R.Add(x) : R.Add(A, x); break;
        case TFloatOp::Sub: inPlace ? R.SubFrom(x) : R.SubFrom(x, A); break;
        case TFloatOp::Mul: inPlace ? R.Scale(x) : R.Mul(A, x); break;
        case TFloatOp::Div: inPlace ? R.DivideBy(x) : R.DivideBy(x, A); break;
        case TFloatOp::Neg: break;
    }
}

}  // namespace

void EvaluateFloat(TKorvane& R, TFloatOp Op, const TFloatOperand& Left, const TFloatOperand& Right) {
    if (Op == TFloatOp::Neg) {
        // Always the two-operand form, which the library refuses when R is X's object.
        R.Sign(*Left.Obj);
        return;
    }
    if (Left.Kind == TFloatOperand::Object && Right.Kind == TFloatOperand::Object) {
        BothObjects(R, Op, *Left.Obj, *Right.Obj);
    } else if (Left.Kind == TFloatOperand::Object) {
        if (Right.Kind == TFloatOperand::Real)
            ObjectThenScalar(R, Op, *Left.Obj, Right.Value.Re, Right);
        else
            ObjectThenScalar(R, Op, *Left.Obj, Right.Value, Right);
    } else {
        if (Left.Kind == TFloatOperand::Real)
            ScalarThenObject(R, Op, Left.Value.Re, *Right.Obj);
        else
            ScalarThenObject(R, Op, Left.Value, *Right.Obj);
    }
}

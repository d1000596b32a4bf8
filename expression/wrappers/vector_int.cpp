/*
 * Evaluates the deferred integer-vector operations and implements the wrapper's construction,
 * conversions and mask searches. An expression holds an operation and two operands, each an object
 * pointer or, where that pointer is null, a scalar. EvaluateInt compares the operands' addresses
 * with the destination's to choose between the in-place and the two-operand library calls.
 * Operands taken from wrappers keep a share of their object, and a nested expression is computed
 * at once into an object of its own. The conversions and mask members reach the wrapped object
 * through Data() and pass the work to the library.
 */
#include "expression/wrappers/vector_int.h"

#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"
#include "numeric/vector/vec_masks.h"

// ---------------------------------------------------------------------------------
// Evaluation

namespace {

// Neg and Not are handled by EvaluateInt before this point, and the shift operators build a scalar
// right operand, so none of the four arrives here; the default would leave R untouched.
void TwoOperands(TVecInt& R, TIntOp Op, const TVecInt& A, const TVecInt& B) {
    switch (Op) {
        case TIntOp::Add: R.Add(A, B); break;
        case TIntOp::Sub: R.Subtract(A, B); break;
        case TIntOp::Mul: R.Multiply(A, B); break;
        case TIntOp::Div: R.Divide(A, B); break;
        case TIntOp::And: R.BinaryAnd(A, B); break;
        case TIntOp::Or: R.BinaryOr(A, B); break;
        case TIntOp::Xor: R.BinaryXor(A, B); break;
        default: break;
    }
}

// R op= B (the four arithmetic operations).
void InPlace(TVecInt& R, TIntOp Op, const TVecInt& B) {
    switch (Op) {
        case TIntOp::Add: R.Add(B); break;
        case TIntOp::Sub: R.Subtract(B); break;
        case TIntOp::Mul: R.Multiply(B); break;
        case TIntOp::Div: R.Divide(B); break;
        default: break;
    }
}

// Only the same object counts as in place, so the test is on addresses and not on contents. The
// one-argument calls then read and write R itself.
void VectorThenScalar(TVecInt& R, TIntOp Op, const TVecInt& A, int32_t x) {
    const bool inPlace = &R == &A;
    switch (Op) {
        case TIntOp::Add: inPlace ? R.Add(x) : R.Add(A, x); break;
        case TIntOp::Sub: inPlace ? R.Subtract(x) : R.Subtract(A, x); break;
        case TIntOp::Mul: inPlace ? R.Multiply(x) : R.Multiply(A, x); break;
        case TIntOp::Div: inPlace ? R.Divide(x) : R.Divide(A, x); break;
        // The shifts have no in-place form.
        case TIntOp::Shl: R.BitShiftLeft(A, x); break;
        case TIntOp::Shr: R.BitShiftRight(A, x); break;
        default: break;
    }
}

// Addition and multiplication commute and reuse the vector-first calls. Subtraction and division
// need the reversed ones: with prInt32 and a scale factor of 1, 10 - A turns an element 3 into 7,
// where Subtract would give -7.
void ScalarThenVector(TVecInt& R, TIntOp Op, int32_t x, const TVecInt& A) {
    const bool inPlace = &R == &A;
    switch (Op) {
        case TIntOp::Add: inPlace ? R.Add(x) : R.Add(A, x); break;
        case TIntOp::Sub: inPlace ? R.SubtractFrom(x) : R.SubtractFrom(x, A); break;
        case TIntOp::Mul: inPlace ? R.Multiply(x) : R.Multiply(A, x); break;
        case TIntOp::Div: inPlace ? R.DivideBy(x) : R.DivideBy(x, A); break;
        default: break;
    }
}

}  // namespace

// The unary cases must come first: their Right is a default operand with a null Obj, which the
// later test would take for the scalar 0. VectorThenScalar has no case for Neg or Not, so R would
// silently keep its old values.
void EvaluateInt(TVecInt& R, TIntOp Op, const TIntOperand& Left, const TIntOperand& Right) {
    // Unary minus and not have no in-place form either.
    if (Op == TIntOp::Neg) {
        R.Multiply(*Left.Obj, -1);
        return;
    }
    if (Op == TIntOp::Not) {
        R.BinaryNot(*Left.Obj);
        return;
    }
    // A null Obj marks a scalar. The operator templates require at least one vector operand, so
    // when Left is a scalar, Right.Obj can be dereferenced.
    if (!Left.Obj) {
        ScalarThenVector(R, Op, Left.Value, *Right.Obj);
        return;
    }
    if (!Right.Obj) {
        VectorThenScalar(R, Op, *Left.Obj, Right.Value);
        return;
    }
    // Wrappers sharing one object yield the same address here. After w.AssignWithoutCopy(v), the
    // statement v = w + x therefore takes the in-place path, just as v = v + x does.
    const TVecInt& a = *Left.Obj;
    const TVecInt& b = *Right.Obj;
    const bool arithmetic = Op == TIntOp::Add || Op == TIntOp::Sub || Op == TIntOp::Mul || Op == TIntOp::Div;
    if (arithmetic && &R == &a) {
        InPlace(R, Op, b);
    } else if ((Op == TIntOp::Add || Op == TIntOp::Mul) && &R == &b) {
        // Swapping the operands is allowed because a + R equals R + a. Division is left out since
        // its order matters: 12 / 3 is 4, but 3 / 12 is 0 in integer division.
        InPlace(R, Op, a);
    } else if (Op == TIntOp::Sub && &R == &b) {
        // a - R: negating R in its storage width first would saturate (every 8-bit value
        // but 0 would become 0), so the difference goes through a pooled temporary with
        // R's scale factor and is copied into R. What R + a (the step after the negation)
        // refuses, unequal lengths or widths, it refuses first with its own text.
        if (R.ConditionCheck() && (R.Length() != a.Length() || R.IntPrecision() != a.IntPrecision())) R.Add(a);
        TVecInt* temporary = nullptr;
        CreateIt(temporary);
        TFreeItGuard guard(temporary);
        // This has to precede the subtraction, which is scaled by the destination's factor;
        // setting it afterwards would leave the differences computed with the temporary's own
        // factor.
        temporary->SetScaleFactor(R.ScaleFactor());
        TwoOperands(*temporary, Op, a, b);
        R.Copy(*temporary);
    } else {
        // Also a / R and the bitwise operators on R: the two-operand form, which the
        // library refuses while its condition checks are on.
        TwoOperands(R, Op, a, b);
    }
}

namespace int_operands {

// Object() binds an object if the wrapper is empty, so Obj is set in either case. The share lets a
// stored expression outlive the wrapper it was built from.
TIntOperand Of(const VectorInt& W) {
    TIntOperand result;
    result.Obj = &W.Object();
    result.Share.Reset(&W.Object());
    return result;
}

// The inner expression is computed here, not when the outer one is assigned: in (a + b) * c the
// sum is ready once operator* returns, and only the product is deferred. The VectorInt is a
// temporary, but the share taken from it keeps the sum alive.
TIntOperand Of(const TIntExpr& E) { return Of(VectorInt(E)); }

// No share is taken of a library vector, so the caller must keep V alive until the expression has
// been evaluated.
TIntOperand Of(const TVecInt& V) {
    TIntOperand result;
    result.Obj = &V;
    return result;
}

TIntOperand Of(int32_t X) {
    TIntOperand result;
    result.Value = X;
    return result;
}

}  // namespace int_operands

// The address test comes first, so an object compared with itself is equal without its elements
// being read.
bool IntEqual(const TVecInt& Left, const TVecInt& Right) { return &Left == &Right || Left.IsEqual(Right); }

// ---------------------------------------------------------------------------------
// Construction and ownership

VectorInt::VectorInt(const TIntExpr& E) { E.EvaluateInto(Data()); }

VectorInt& VectorInt::operator=(const TIntExpr& E) {
    E.EvaluateInto(Data());
    return *this;
}

VectorInt& VectorInt::Create(bool FromObjectCache) {
    CreateFromCache(FromObjectCache);
    return *this;
}

// The new object is sized before it replaces the held one. If Size raises, the wrapper keeps its
// former object, and other wrappers sharing that object are unaffected either way.
VectorInt& VectorInt::Create(int aLength) {
    TObjectRef<TVecInt> fresh(new TVecInt());
    fresh.Get()->Size(aLength, prInt32);
    FRef = std::move(fresh);
    return *this;
}

VectorInt& VectorInt::Create(int aLength, TIntPrecision aPrecision) {
    CreateFromCache(false);
    Data().Size(aLength, aPrecision);
    return *this;
}

VectorInt& VectorInt::Create(TVecInt* Src) {
    HoldObject(Src);
    return *this;
}


// Data() binds an object for either side that is empty. The address test also catches two
// different wrappers that share one object, where copying would make the object its own source.
void VectorInt::Assign(const VectorInt& Src) {
    TVecInt& src = Src.Data();
    TVecInt& dst = Data();
    if (&src == &dst) return;
    // TVecInt.Assign copies the settings of the container base only (condition checks,
    // caption, tag); the length, precision, bit count, values and scale factor follow.
    dst.Assign(src);
    dst.Copy(src);
    dst.SetScaleFactor(src.ScaleFactor());
}

// ---------------------------------------------------------------------------------
// Conversions

namespace {
// T must be the storage type of Expected, since the length is counted in elements of T. Values is
// obtained by the caller before the precision test runs, but it is used only once the test has
// passed.
template <class T>
std::span<T> StorageView(TVecInt& V, TIntPrecision Expected, T* Values) {
    if (V.IntPrecision() != Expected)
        RaiseKorvaneError("Implicit conversion is not supported when IntPrecision is not a match!");
    return std::span<T>(Values, static_cast<size_t>(V.Length()));
}

// The array type A selects the CopyToArray overload, so one template serves all five array
// conversions below.
template <class A>
A CopyOut(TVecInt& V) {
    A result;
    V.CopyToArray(result);
    return result;
}
}  // namespace

VectorInt::operator std::span<int32_t>() const { return StorageView(Data(), prInt32, Data().IValues()); }
VectorInt::operator std::span<int16_t>() const { return StorageView(Data(), prInt16, Data().SValues()); }
VectorInt::operator std::span<uint8_t>() const { return StorageView(Data(), prInt8, Data().BValues()); }

VectorInt::operator TIntegerArray() const { return CopyOut<TIntegerArray>(Data()); }
VectorInt::operator TSmallintArray() const { return CopyOut<TSmallintArray>(Data()); }
VectorInt::operator TByteArray() const { return CopyOut<TByteArray>(Data()); }
VectorInt::operator TDoubleArray() const { return CopyOut<TDoubleArray>(Data()); }
VectorInt::operator TSingleArray() const { return CopyOut<TSingleArray>(Data()); }

VectorInt::VectorInt(const TIntegerArray& Src) { Data().CopyFromArray(Src); }
VectorInt::VectorInt(const TDoubleArray& Src) { Data().CopyFromArray(Src, rnRound); }
VectorInt::VectorInt(const TSingleArray& Src) { Data().CopyFromArray(Src, rnRound); }
VectorInt::VectorInt(const TCplxArray& Src) { Data().CopyFromArray(Src, rnRound); }

// The values pass through a double array, so rounding happens once, on the way into the integers.
// A complex element (1.2, 3.7) fills two places, 1 and 4.
VectorInt::VectorInt(const TKorvane& Src) {
    TDoubleArray values;
    // Copying out does not change the source.
    const_cast<TKorvane&>(Src).CopyToArray(values);
    Data().CopyFromArray(values, rnRound);
}

// ---------------------------------------------------------------------------------
// Members that add something to the forward

void VectorInt::ValuesToText(std::string& AText) const {
    // Clearing comes before the library call, so the earlier text is already lost if that call
    // raises.
    AText.clear();
    Data().ValuesToText(AText);
}

void VectorInt::ValuesToText(std::string& AText, int Index, int Len) const {
    AText.clear();
    Data().ValuesToText(AText, Index, Len);
}

// The leading :: selects the library's free function; without it the name would resolve to this
// class's own members. The bound is converted to TSample first, so where that type is narrower
// than double the comparison uses the rounded bound.
TVecInt& VectorInt::FindMask(const TKorvane& a, const std::string& op, double b) const {
    return ::FindMask(Data(), a, op, static_cast<TSample>(b));
}

TVecInt& VectorInt::FindMask(const TKorvane& a, const std::string& op, const TCplx& b) const {
    return ::FindMask(Data(), a, op, b);
}

TVecInt& VectorInt::FindMask(const TKorvane& a, const std::string& op, const TKorvane& b) const {
    // The library builds the element-against-element mask as part of its split; the
    // two parts go to pooled temporaries.
    TVec* mask = nullptr;
    TVec* notMask = nullptr;
    CreateIt(mask, notMask);
    // The guard covers both temporaries until the function returns. The returned reference is to
    // this wrapper's object, so it stays valid after they are released.
    TFreeItGuard guard(mask, notMask);
    return ::FindAndSplit(Data(), a, op, b, *mask, *notMask);
}

TVecInt& VectorInt::FindIndexes(const TKorvane& a, const std::string& op, double b) const {
    return ::FindIndexes(Data(), a, op, static_cast<TSample>(b));
}

TVecInt& VectorInt::FindIndexes(const TKorvane& a, const std::string& op, const TCplx& b) const {
    return ::FindIndexes(Data(), a, op, b);
}

TVecInt& VectorInt::FindIndexes(const TKorvane& a, const std::string& op, const TKorvane& b) const {
    return ::FindIndexes(Data(), a, op, b);
}

TVecInt& VectorInt::FindAndSplit(const TKorvane& a, const std::string& op, double b, TVec& MaskVec,
                                 TVec& NotMaskVec) const {
    return ::FindAndSplit(Data(), a, op, static_cast<TSample>(b), MaskVec, NotMaskVec);
}

TVecInt& VectorInt::FindAndSplit(const TKorvane& a, const std::string& op, const TCplx& b, TVec& MaskVec,
                                 TVec& NotMaskVec) const {
    return ::FindAndSplit(Data(), a, op, b, MaskVec, NotMaskVec);
}

// Here the two parts go to the caller's vectors, while the vector-operand FindMask makes the same
// library call and discards them.
TVecInt& VectorInt::FindAndSplit(const TKorvane& a, const std::string& op, const TKorvane& b, TVec& MaskVec,
                                 TVec& NotMaskVec) const {
    return ::FindAndSplit(Data(), a, op, b, MaskVec, NotMaskVec);
}

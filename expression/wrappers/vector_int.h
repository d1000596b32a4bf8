// VectorInt: the value wrapper over the integer vector TVecInt (see wrapper_core.h for
// ownership), with integer, bitwise and shift operators, integer comparisons, array
// conversions and one forwarding method per TVecInt method.
//
// Operators return a lazy result (TIntExpr) computed into the wrapper it is assigned to,
// or into a fresh pooled object when it feeds a further operation. The destination
// rule, R the destination's object, A and B the operands' objects (A tested first):
//   + - * /, R is A         the in-place library form (Add(Src), Subtract(Src), ...,
//                           Add(Value), ...); R as B too gives the library R as its own
//                           operand, which it refuses
//   + and *, R is B         the in-place form with A
//   -, R is B               A - R into a pooled temporary with R's scale factor, copied
//                           into R (negating R first would saturate)
//   otherwise               the two-operand library form into R: / with R as B, and the
//                           bitwise, shift, not and unary minus operators, which have
//                           no in-place forms, then meet the library's aliasing error
// Arithmetic is the library's: element-wise in the storage width, saturating, scaled by
// the scale factor; / is integer division. The shifts move by the absolute value of Bits.
//
// C++ spells the bitwise operators &, |, ^, ~, << and >>.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "expression/wrappers/forward_lists.h"
#include "expression/wrappers/relations.h"
#include "expression/wrappers/wrapper_core.h"
#include "numeric/intvec/vecint.h"

class TKorvane;

enum class TIntOp : uint8_t { Add, Sub, Mul, Div, Neg, And, Or, Xor, Not, Shl, Shr };

// One operand of an integer operation: an integer vector (kept alive when it is a
// wrapper's or an intermediate result's) or an integer scalar.
struct TIntOperand {
    const TVecInt* Obj = nullptr;
    TObjectRef<TVecInt> Share;
    int32_t Value = 0;
};

// R := Left op Right by the destination rule above (Neg and Not read Left only).
void EvaluateInt(TVecInt& R, TIntOp Op, const TIntOperand& Left, const TIntOperand& Right);

class TIntExpr {
public:
    TIntExpr(TIntOp Op, TIntOperand Left, TIntOperand Right)
        : FOp(Op), FLeft(std::move(Left)), FRight(std::move(Right)) {}
    void EvaluateInto(TVecInt& R) const { EvaluateInt(R, FOp, FLeft, FRight); }

private:
    TIntOp FOp;
    TIntOperand FLeft;
    TIntOperand FRight;
};

class VectorInt : public TWrapperCore<TVecInt> {
public:
    VectorInt() = default;
    // A fresh pooled object receives the result.
    VectorInt(const TIntExpr& E);
    // The result is computed into this wrapper's object (bound when empty).
    VectorInt& operator=(const TIntExpr& E);

    // ===== Construction and ownership =====
    VectorInt& Create(bool FromObjectCache);
    // Always a new object outside the pools, aLength prInt32 elements; the object held
    // before loses this wrapper's share.
    VectorInt& Create(int aLength);
    // CreateFromCache(False), then Size(aLength, aPrecision): a held object is kept and
    // resized, and every wrapper sharing it sees the change.
    VectorInt& Create(int aLength, TIntPrecision aPrecision);
    // Takes a share of Src (null: the wrapper becomes empty).
    VectorInt& Create(TVecInt* Src);
    void Adopt(TVecInt* Src) { Create(Src); }
    // Values, precision and settings of Src's object; assigning an object to itself
    // changes nothing.
    void Assign(const VectorInt& Src);
    void AssignWithoutCopy(const VectorInt& Src) { ShareWith(Src); }

    // ===== Properties =====
    int64_t BitCount() const { return Data().BitCount(); }
    void SetBitCount(int64_t Value) const { Data().SetBitCount(Value); }

    // ===== Conversions =====
    // The object, lent (no share is taken); valid while a wrapper holds it.
    operator TVecInt&() const { return Data(); }
    // The object's own storage (Length elements of the current range) when its
    // precision is prInt32, prInt16 or prInt8 respectively; another precision raises
    // "Implicit conversion is not supported when IntPrecision is not a match!".
    operator std::span<int32_t>() const;
    operator std::span<int16_t>() const;
    operator std::span<uint8_t>() const;
    // Converting copies.
    explicit operator TIntegerArray() const;
    explicit operator TSmallintArray() const;
    explicit operator TByteArray() const;
    explicit operator TDoubleArray() const;
    explicit operator TSingleArray() const;
    // Copies into this wrapper's object: integers as they are, floating values rounded
    // to nearest.
    VectorInt(const TIntegerArray& Src);
    explicit VectorInt(const TDoubleArray& Src);
    explicit VectorInt(const TSingleArray& Src);
    explicit VectorInt(const TCplxArray& Src);
    // The values of a vector or matrix (two per complex element) rounded to nearest.
    explicit VectorInt(const TKorvane& Src);

    // ===== Forwarding methods =====
    WAVEMIRE_VECTOR_INT_NAMES(WAVEMIRE_FORWARD_TO_DATA)

    // Size(aLength) sets the precision prInt32 too; the other forms forward.
    template <class... A>
    decltype(auto) Size(A&&... a) const {
        if constexpr (sizeof...(A) == 1 && (std::is_integral_v<std::remove_cvref_t<A>> && ...))
            return Data().Size(std::forward<A>(a)..., prInt32);
        else
            return Data().Size(std::forward<A>(a)...);
    }
    // () and (Src): the library's default block size.
    template <class... A>
    void BlockInit(A&&... a) const {
        if constexpr (sizeof...(A) == 0 ||
                      (sizeof...(A) == 1 && (!std::is_integral_v<std::remove_cvref_t<A>> && ...)))
            Data().BlockInit(std::forward<A>(a)..., DefaultBlockSize);
        else
            Data().BlockInit(std::forward<A>(a)...);
    }
    // The stream methods in little-endian byte order.
    template <class... A>
    void WriteHeader(A&&... a) const { Data().WriteHeader(std::forward<A>(a)..., boLittleEndian); }
    template <class... A>
    void WriteValues(A&&... a) const { Data().WriteValues(std::forward<A>(a)..., boLittleEndian); }
    TPrecision ReadHeader(TStream& SrcStream) const { return Data().ReadHeader(SrcStream, boLittleEndian); }
    int ReadValues(TStream& SrcStream, TPrecision aPrecision) const {
        return Data().ReadValues(SrcStream, aPrecision, boLittleEndian);
    }
    // AText is emptied first.
    void ValuesToText(std::string& AText) const;
    void ValuesToText(std::string& AText, int Index, int Len) const;
    // The masks of the relation a op b (32-bit 0/1 or positions) into the object.
    TVecInt& FindMask(const TKorvane& a, const std::string& op, double b) const;
    TVecInt& FindMask(const TKorvane& a, const std::string& op, const TCplx& b) const;
    TVecInt& FindMask(const TKorvane& a, const std::string& op, const TKorvane& b) const;
    TVecInt& FindIndexes(const TKorvane& a, const std::string& op, double b) const;
    TVecInt& FindIndexes(const TKorvane& a, const std::string& op, const TCplx& b) const;
    TVecInt& FindIndexes(const TKorvane& a, const std::string& op, const TKorvane& b) const;
    TVecInt& FindAndSplit(const TKorvane& a, const std::string& op, double b, TVec& MaskVec,
                          TVec& NotMaskVec) const;
    TVecInt& FindAndSplit(const TKorvane& a, const std::string& op, const TCplx& b, TVec& MaskVec,
                          TVec& NotMaskVec) const;
    TVecInt& FindAndSplit(const TKorvane& a, const std::string& op, const TKorvane& b, TVec& MaskVec,
                          TVec& NotMaskVec) const;

    // The object of this wrapper (bound on first use), for the operators.
    TVecInt& Object() const { return Data(); }

private:
    TIntPrecision IntPrecision() const { return Data().IntPrecision(); }
};

// ---------------------------------------------------------------------------------
// Operators. Operand kinds: VectorInt (or a lazy result), TVecInt, integer scalar.

template <class T>
concept IntWrapperOperand = std::same_as<std::remove_cvref_t<T>, VectorInt> || std::same_as<std::remove_cvref_t<T>, TIntExpr>;
template <class T>
concept IntLibraryOperand = std::derived_from<std::remove_cvref_t<T>, TVecInt>;
template <class T>
concept IntScalarOperand = std::integral<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>;
template <class L, class R>
concept IntObjectPair = (IntWrapperOperand<L> && (IntWrapperOperand<R> || IntLibraryOperand<R>)) ||
                        (IntLibraryOperand<L> && IntWrapperOperand<R>);
template <class L, class R>
concept IntArithmeticPair = IntObjectPair<L, R> || (IntWrapperOperand<L> && IntScalarOperand<R>) ||
                            (IntScalarOperand<L> && IntWrapperOperand<R>);
template <class L, class R>
concept IntOrderingPair = (IntWrapperOperand<L> && IntWrapperOperand<R>) ||
                          (IntWrapperOperand<L> && IntScalarOperand<R>) ||
                          (IntScalarOperand<L> && IntWrapperOperand<R>);

namespace int_operands {
TIntOperand Of(const VectorInt& W);
TIntOperand Of(const TIntExpr& E);
TIntOperand Of(const TVecInt& V);
TIntOperand Of(int32_t X);
}  // namespace int_operands

#define WAVEMIRE_INT_BINARY(Sym, Op, Pair)                                                              \
    template <class L, class R>                                                                         \
        requires Pair<L, R>                                                                             \
    TIntExpr operator Sym(const L& Left, const R& Right) {                                              \
        return TIntExpr(TIntOp::Op, int_operands::Of(Left), int_operands::Of(Right));                   \
    }
WAVEMIRE_INT_BINARY(+, Add, IntArithmeticPair)
WAVEMIRE_INT_BINARY(-, Sub, IntArithmeticPair)
WAVEMIRE_INT_BINARY(*, Mul, IntArithmeticPair)
WAVEMIRE_INT_BINARY(/, Div, IntArithmeticPair)
WAVEMIRE_INT_BINARY(&, And, IntObjectPair)
WAVEMIRE_INT_BINARY(|, Or, IntObjectPair)
WAVEMIRE_INT_BINARY(^, Xor, IntObjectPair)
#undef WAVEMIRE_INT_BINARY

template <IntWrapperOperand X>
TIntExpr operator-(const X& Operand) {
    return TIntExpr(TIntOp::Neg, int_operands::Of(Operand), TIntOperand{});
}
template <IntWrapperOperand X>
TIntExpr operator~(const X& Operand) {
    return TIntExpr(TIntOp::Not, int_operands::Of(Operand), TIntOperand{});
}
template <IntWrapperOperand X, IntScalarOperand B>
TIntExpr operator<<(const X& Operand, B Bits) {
    return TIntExpr(TIntOp::Shl, int_operands::Of(Operand), int_operands::Of(static_cast<int32_t>(Bits)));
}
template <IntWrapperOperand X, IntScalarOperand B>
TIntExpr operator>>(const X& Operand, B Bits) {
    return TIntExpr(TIntOp::Shr, int_operands::Of(Operand), int_operands::Of(static_cast<int32_t>(Bits)));
}

// Compound assignments: the in-place forms.
#define WAVEMIRE_INT_COMPOUND(Sym, Plain)                                        \
    template <class R>                                                           \
        requires requires(const VectorInt& w, const R& r) { w Plain r; }         \
    VectorInt& operator Sym(VectorInt& Left, const R& Right) {                   \
        return Left = (Left Plain Right);                                        \
    }
WAVEMIRE_INT_COMPOUND(+=, +)
WAVEMIRE_INT_COMPOUND(-=, -)
WAVEMIRE_INT_COMPOUND(*=, *)
WAVEMIRE_INT_COMPOUND(/=, /)
WAVEMIRE_INT_COMPOUND(&=, &)
WAVEMIRE_INT_COMPOUND(|=, |)
WAVEMIRE_INT_COMPOUND(^=, ^)
WAVEMIRE_INT_COMPOUND(<<=, <<)
WAVEMIRE_INT_COMPOUND(>>=, >>)
#undef WAVEMIRE_INT_COMPOUND

// Equality: same length, precision and elements (an object equals itself); against an
// integer, every element equal to it.
bool IntEqual(const TVecInt& Left, const TVecInt& Right);

namespace int_operands {
// A side of a comparison: an integer as it is, a library vector by reference, a wrapper
// or lazy result as a wrapper (the lazy result computed).
template <class T>
decltype(auto) Side(const T& X) {
    if constexpr (IntScalarOperand<T>)
        return static_cast<int>(X);
    else if constexpr (IntLibraryOperand<T>)
        return static_cast<const TVecInt&>(X);
    else
        return VectorInt(X);
}
inline const TVecInt& ObjectOfSide(const VectorInt& W) { return W.Object(); }
inline const TVecInt& ObjectOfSide(const TVecInt& V) { return V; }
inline int ObjectOfSide(int X) { return X; }
}  // namespace int_operands

template <class L, class R>
    requires IntArithmeticPair<L, R>
bool operator==(const L& Left, const R& Right) {
    using namespace int_operands;
    auto&& left = Side(Left);
    auto&& right = Side(Right);
    if constexpr (IntScalarOperand<R>)
        return ObjectOfSide(left).IsEqual(right);
    else if constexpr (IntScalarOperand<L>)
        return ObjectOfSide(right).IsEqual(left);
    else
        return IntEqual(ObjectOfSide(left), ObjectOfSide(right));
}
template <class L, class R>
    requires IntArithmeticPair<L, R>
bool operator!=(const L& Left, const R& Right) {
    return !(Left == Right);
}

// Ordering: the integer relation tests of relations.h, operands in the order written.
#define WAVEMIRE_INT_ORDERING(Sym, Test)                                                       \
    template <class L, class R>                                                                \
        requires IntOrderingPair<L, R>                                                         \
    bool operator Sym(const L& Left, const R& Right) {                                         \
        auto&& left = int_operands::Side(Left);                                                \
        auto&& right = int_operands::Side(Right);                                              \
        return Test(int_operands::ObjectOfSide(left), int_operands::ObjectOfSide(right));      \
    }
WAVEMIRE_INT_ORDERING(>, AllGreater)
WAVEMIRE_INT_ORDERING(>=, AllGreaterOrEqual)
WAVEMIRE_INT_ORDERING(<, AllLess)
WAVEMIRE_INT_ORDERING(<=, AllLessOrEqual)
#undef WAVEMIRE_INT_ORDERING

// The operators and comparisons of Vector and Matrix.
//
// Operand kinds: a wrapper (or the lazy result of an operator, computed into a fresh
// pooled object first), a library vector or matrix passed directly (TKorvane: neither
// owned nor copied), a real scalar, a TCplx. Arithmetic is element-wise throughout; the
// result is a lazy TFloatExpr computed by the destination rule of float_expression.h.
//   Vector op Vector, Vector op TKorvane, TKorvane op Vector, Vector op scalar,
//   scalar op Vector                                   -> Vector   (+ - * /)
//   the same with Matrix                               -> Matrix   (+ - * /)
//   Matrix * Vector, Vector * Matrix                   -> Matrix   (shaped like the matrix)
// Equality is exact (tolerance 0, absolute); against a scalar every element must equal
// it. Two sides that are one object reach the library's comparison as such, which refuses
// an object compared with itself ("Invalid params: X is equal to Self"). TKorvane == Vector is the one tolerant form: the left
// object's IsEqual with the library's default tolerance. A Matrix compares with a
// matrix by TRix.Equal (rows, columns, complex flag and values), with anything else by
// element count, complex flag and values. The orderings (Vector with Vector or scalar,
// Matrix with Matrix, Vector or scalar, in either order) are the relation tests of
// relations.h with the operands in the order written; a TCplx with Im exactly 0 enters
// them as the real scalar Re.
#pragma once

#include <concepts>
#include <type_traits>

#include "expression/wrappers/float_expression.h"
#include "expression/wrappers/matrix.h"
#include "expression/wrappers/relations.h"
#include "expression/wrappers/vector.h"

template <class T>
concept VectorOperand = std::same_as<std::remove_cvref_t<T>, Vector> || std::same_as<std::remove_cvref_t<T>, TFloatExpr<Vector>>;
template <class T>
concept MatrixOperand = std::same_as<std::remove_cvref_t<T>, Matrix> || std::same_as<std::remove_cvref_t<T>, TFloatExpr<Matrix>>;
template <class T>
concept FloatLibraryOperand = std::derived_from<std::remove_cvref_t<T>, TKorvane>;
template <class T>
concept FloatScalarOperand = (std::is_arithmetic_v<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>) ||
                             std::same_as<std::remove_cvref_t<T>, TCplx>;

template <class L, class R>
concept VectorArithmeticPair = (VectorOperand<L> && (VectorOperand<R> || FloatLibraryOperand<R> || FloatScalarOperand<R>)) ||
                               ((FloatLibraryOperand<L> || FloatScalarOperand<L>) && VectorOperand<R>);
template <class L, class R>
concept MatrixArithmeticPair = (MatrixOperand<L> && (MatrixOperand<R> || FloatLibraryOperand<R> || FloatScalarOperand<R>)) ||
                               ((FloatLibraryOperand<L> || FloatScalarOperand<L>) && MatrixOperand<R>);
template <class L, class R>
concept MixedProductPair = (MatrixOperand<L> && VectorOperand<R>) || (VectorOperand<L> && MatrixOperand<R>);
template <class L, class R>
concept FloatOrderingPair = (VectorOperand<L> && (VectorOperand<R> || FloatScalarOperand<R>)) ||
                            (FloatScalarOperand<L> && VectorOperand<R>) ||
                            (MatrixOperand<L> && (MatrixOperand<R> || VectorOperand<R> || FloatScalarOperand<R>)) ||
                            ((VectorOperand<L> || FloatScalarOperand<L>) && MatrixOperand<R>);

// The wrapper a result of L op R yields.
template <class L, class R>
using FloatResult = std::conditional_t<MatrixOperand<L> || MatrixOperand<R>, Matrix, Vector>;

namespace float_operands {
inline TFloatOperand Of(const Vector& W) { return TFloatOperand::Shared(W.Object()); }
inline TFloatOperand Of(const Matrix& W) { return TFloatOperand::Shared(W.Object()); }
inline TFloatOperand Of(const TFloatExpr<Vector>& E) { return Of(Vector(E)); }
inline TFloatOperand Of(const TFloatExpr<Matrix>& E) { return Of(Matrix(E)); }
inline TFloatOperand Of(const TKorvane& K) { return TFloatOperand::Borrowed(K); }
inline TFloatOperand Of(const TCplx& Z) { return TFloatOperand::Scalar(Z); }
template <class T>
    requires std::is_arithmetic_v<T>
TFloatOperand Of(T X) {
    return TFloatOperand::Scalar(static_cast<double>(X));
}

// A side of a comparison: a scalar (double or TCplx), a library object by reference,
// a wrapper (a lazy result computed into one).
template <class T>
decltype(auto) Side(const T& X) {
    if constexpr (std::same_as<T, TCplx> || FloatLibraryOperand<T>)
        return static_cast<const T&>(X);
    else if constexpr (FloatScalarOperand<T>)
        return static_cast<double>(X);
    else if constexpr (VectorOperand<T>)
        return Vector(X);
    else
        return Matrix(X);
}
inline const TKorvane& Value(const Vector& W) { return W.Object(); }
inline const TKorvane& Value(const Matrix& W) { return W.Object(); }
inline const TKorvane& Value(const TKorvane& K) { return K; }
inline const TCplx& Value(const TCplx& Z) { return Z; }
inline double Value(double X) { return X; }

// An ordering test of two sides; a TCplx side whose imaginary part is exactly 0 is the
// real scalar Re, so the pair compares as numbers, not in the complex order.
template <class TTest, class A, class B>
bool Ordered(TTest Test, const A& Left, const B& Right) {
    if constexpr (std::same_as<A, TCplx>) {
        if (Left.Im == 0) return Test(static_cast<double>(Left.Re), Right);
    } else if constexpr (std::same_as<B, TCplx>) {
        if (Right.Im == 0) return Test(Left, static_cast<double>(Right.Re));
    }
    return Test(Left, Right);
}
}  // namespace float_operands

// Exact equality (tolerance 0): TRix.Equal for two matrices, else IsEqual of the left
// object.
bool ExactEqual(const TKorvane& Left, const TKorvane& Right);
// The left object's IsEqual with the library's default tolerance.
bool TolerantEqual(const TKorvane& Left, const TKorvane& Right);
// Every element equals the scalar exactly.
bool EqualsScalar(const TKorvane& Left, double Right);
bool EqualsScalar(const TKorvane& Left, const TCplx& Right);

#define WAVEMIRE_FLOAT_BINARY(Sym, Op, ...)                                                             \
    template <class L, class R>                                                                           \
        requires VectorArithmeticPair<L, R> || MatrixArithmeticPair<L, R> __VA_ARGS__                     \
    TFloatExpr<FloatResult<L, R>> operator Sym(const L& Left, const R& Right) {                           \
        return TFloatExpr<FloatResult<L, R>>(TFloatOp::Op, float_operands::Of(Left), float_operands::Of(Right)); \
    }
WAVEMIRE_FLOAT_BINARY(+, Add, )
WAVEMIRE_FLOAT_BINARY(-, Sub, )
WAVEMIRE_FLOAT_BINARY(*, Mul, || MixedProductPair<L, R>)
WAVEMIRE_FLOAT_BINARY(/, Div, )
#undef WAVEMIRE_FLOAT_BINARY

template <class X>
    requires VectorOperand<X> || MatrixOperand<X>
TFloatExpr<FloatResult<X, X>> operator-(const X& Operand) {
    return TFloatExpr<FloatResult<X, X>>(TFloatOp::Neg, float_operands::Of(Operand), TFloatOperand{});
}

// Compound assignments: the in-place forms.
#define WAVEMIRE_FLOAT_COMPOUND(Sym, Plain)                                                   \
    template <class W, class R>                                                               \
        requires(std::same_as<W, Vector> || std::same_as<W, Matrix>) &&                       \
                requires(const W& w, const R& r) {                                            \
                    { w Plain r } -> std::same_as<TFloatExpr<W>>;                             \
                }                                                                             \
    W& operator Sym(W& Left, const R& Right) {                                                \
        return Left = (Left Plain Right);                                                     \
    }
WAVEMIRE_FLOAT_COMPOUND(+=, +)
WAVEMIRE_FLOAT_COMPOUND(-=, -)
WAVEMIRE_FLOAT_COMPOUND(*=, *)
WAVEMIRE_FLOAT_COMPOUND(/=, /)
#undef WAVEMIRE_FLOAT_COMPOUND

template <class L, class R>
    requires VectorArithmeticPair<L, R> || MatrixArithmeticPair<L, R>
bool operator==(const L& Left, const R& Right) {
    using namespace float_operands;
    auto&& left = Side(Left);
    auto&& right = Side(Right);
    if constexpr (FloatScalarOperand<R>)
        return EqualsScalar(Value(left), Value(right));
    else if constexpr (FloatScalarOperand<L>)
        return EqualsScalar(Value(right), Value(left));
    else if constexpr (FloatLibraryOperand<L> && VectorOperand<R>)
        return TolerantEqual(Value(left), Value(right));
    else
        return ExactEqual(Value(left), Value(right));
}
template <class L, class R>
    requires VectorArithmeticPair<L, R> || MatrixArithmeticPair<L, R>
bool operator!=(const L& Left, const R& Right) {
    return !(Left == Right);
}

#define WAVEMIRE_FLOAT_ORDERING(Sym, Test)                                                     \
    template <class L, class R>                                                                \
        requires FloatOrderingPair<L, R>                                                       \
    bool operator Sym(const L& Left, const R& Right) {                                         \
        auto&& left = float_operands::Side(Left);                                              \
        auto&& right = float_operands::Side(Right);                                            \
        return float_operands::Ordered([](const auto& a, const auto& b) { return Test(a, b); }, \
                                       float_operands::Value(left), float_operands::Value(right)); \
    }
WAVEMIRE_FLOAT_ORDERING(>, AllGreater)
WAVEMIRE_FLOAT_ORDERING(>=, AllGreaterOrEqual)
WAVEMIRE_FLOAT_ORDERING(<, AllLess)
WAVEMIRE_FLOAT_ORDERING(<=, AllLessOrEqual)
#undef WAVEMIRE_FLOAT_ORDERING

// Matrix: the value wrapper over TRix, the matrix twin of Vector (ownership:
// wrapper_core.h; operators and comparisons: float_operators.h; the destination rule:
// float_expression.h). Its * is the element-wise product; the matrix product is the
// method Mul(Rix1, Rix2).
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "expression/wrappers/float_expression.h"
#include "expression/wrappers/float_wrapper.h"
#include "expression/wrappers/vector.h"
#include "expression/wrappers/vector_int.h"
#include "numeric/matrix/rix.h"

class Matrix : public TFloatWrapper<TRix> {
public:
    Matrix() = default;
    // A fresh pooled object receives the result.
    Matrix(const TFloatExpr<Matrix>& E) { E.EvaluateInto(Data()); }
    // The result is computed into this wrapper's object (bound when empty).
    Matrix& operator=(const TFloatExpr<Matrix>& E) {
        E.EvaluateInto(Data());
        return *this;
    }

    // ===== Construction and ownership =====
    Matrix& Create(bool FromObjectCache);
    // CreateFromCache(False), then Size(aRows, aCols[, aIsComplex]) (the two-argument
    // form keeps the complex flag): a held object is kept and resized.
    Matrix& Create(int aRows, int aCols);
    Matrix& Create(int aRows, int aCols, bool aIsComplex);
    // Takes a share of Src (null: the wrapper becomes empty).
    Matrix& Create(TRix* Src);
    void Adopt(TRix* Src) { Create(Src); }
    // Size, complex flag, values and matrix settings of Src's object; the library refuses
    // an object assigned to itself ("TRix.Assign: Src = Self").
    void Assign(const Matrix& Src) { AssignFrom(Src); }
    void AssignWithoutCopy(const Matrix& Src) { ShareWith(Src); }

    // ===== Properties =====
    int Rows() const { return Data().Rows(); }
    int Cols() const { return Data().Cols(); }

    // ===== Conversions =====
    // The object, lent (no share is taken); binds to TDenseKorvane and TKorvane too.
    operator TRix&() const { return Data(); }
    // The object's own values of the current range (both parts of complex data), and
    // its complex elements, which a real matrix refuses with "Matrix to TCplxArray:
    // Complex = false".
    operator std::span<TSample>() const { return ValueView(); }
    operator std::span<TCplx>() const { return ComplexView("Matrix to TCplxArray: Complex = false"); }
    // Copies: all values, or one inner array per row (and the rounded copy of
    // TFloatWrapper).
    explicit operator TDoubleArray() const { return CopyOfValues<TDoubleArray>(); }
    explicit operator TSingleArray() const { return CopyOfValues<TSingleArray>(); }
    explicit operator T2DSampleArray() const { return CopyOfValues<T2DSampleArray>(); }
    explicit operator T2DCplxArray() const { return CopyOfValues<T2DCplxArray>(); }
    // The object sized to the array's rows and row length and filled from it.
    Matrix(const T2DSampleArray& Src);
    explicit Matrix(const T2DCplxArray& Src);

    // ===== Forwarding methods (beside those of TFloatWrapper) =====
    WAVEMIRE_MATRIX_NAMES(WAVEMIRE_FORWARD_TO_DATA)

    // ===== Members that add something to the forward (beside those of TFloatWrapper) =====
    // MulElem(Rix) and MulElem(Rix1, Rix2) forward; with a vector argument the
    // two-operand element-wise Mul(first, second) of the object.
    template <class A>
    TRix& MulElem(const A& Rix) const {
        return Data().MulElem(Rix);
    }
    template <class A, class B>
    TRix& MulElem(const A& First, const B& Second) const {
        if constexpr (IsMatrixArgument<A> && IsMatrixArgument<B>)
            return Data().MulElem(First, Second);
        else
            return static_cast<TRix&>(static_cast<TKorvane&>(Data()).Mul(ToKorvane(First), ToKorvane(Second)));
    }
    // The complex-result determinant.
    TCplx Determinantc(TRixType RixType) const;
    // The text the matrix's ValuesToText fills.
    std::string ValuesToText(const std::string& Delimiter, const std::string& ReFormat,
                             const std::string& ImFormat) const;
    // The whole forms (output only) empty Dst before the call; the range forms and the
    // two-dimensional ones forward.
    template <class D, class... A>
    decltype(auto) CopyToArray(D& Dst, A&&... a) const {
        if constexpr (IsOutputOnly<D, A...>) Dst.clear();
        return Data().CopyToArray(Dst, std::forward<A>(a)...);
    }
    template <class D>
    void SizeToArray(D& Dst) const {
        if constexpr (IsOutputOnly<D>) Dst.clear();
        Data().SizeToArray(Dst);
    }

private:
    template <class A>
    static constexpr bool IsMatrixArgument = std::is_convertible_v<const A&, const TRix&>;
    static const TKorvane& ToKorvane(const TKorvane& X) { return X; }
    // A one-dimensional array passed without index arguments (the Rounding of the
    // integer forms aside).
    template <class D, class... A>
    static constexpr bool IsOutputOnly = !std::is_same_v<D, T2DSampleArray> && !std::is_same_v<D, T2DCplxArray> &&
                                         (sizeof...(A) == 0 ||
                                          (sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, TRounding> && ...)));
};

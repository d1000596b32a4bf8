// Vector: the value wrapper over TVec (ownership: wrapper_core.h; operators and
// comparisons: float_operators.h; the destination rule of the operators:
// float_expression.h), with conversions to and from library objects and arrays, and one
// forwarding method for nearly every method of TVec.
#pragma once

#include <span>

#include "expression/wrappers/float_expression.h"
#include "expression/wrappers/float_wrapper.h"
#include "expression/wrappers/vector_int.h"
#include "numeric/vector/vec.h"

class Vector : public TFloatWrapper<TVec> {
public:
    Vector() = default;
    // A fresh pooled object receives the result.
    Vector(const TFloatExpr<Vector>& E) { E.EvaluateInto(Data()); }
    // The result is computed into this wrapper's object (bound when empty).
    Vector& operator=(const TFloatExpr<Vector>& E) {
        E.EvaluateInto(Data());
        return *this;
    }

    // ===== Construction and ownership =====
    Vector& Create(bool FromObjectCache);
    // CreateFromCache(False), then Size(aLength[, IsComplex]): a held object (also a
    // shared or pooled one) is kept and resized.
    Vector& Create(int aLength);
    Vector& Create(int aLength, bool IsComplex);
    // Takes a share of Src (null: the wrapper becomes empty). The wrappers then own Src:
    // the last one returns a pooled Src to its pool and destroys any other.
    Vector& Create(TVec* Src);
    void Adopt(TVec* Src) { Create(Src); }
    // Copies Src's object (settings and values) into this wrapper's object; the library
    // refuses an object assigned to itself ("TVec.Assign: Src = Self").
    void Assign(const Vector& Src) { AssignFrom(Src); }
    // Shares Src's object, as a copy of the wrapper does.
    void AssignWithoutCopy(const Vector& Src) { ShareWith(Src); }

    // ===== Conversions =====
    // The object, lent (no share is taken); valid while a wrapper holds it. It binds to
    // TDenseKorvane and TKorvane parameters as well.
    operator TVec&() const { return Data(); }
    // The object's own values of the current range: Length values of real data, the
    // 2·Length parts of complex data; and its complex elements, which real data refuse
    // with "Vector to TCplxArray: Complex = false!".
    operator std::span<TSample>() const;
    operator std::span<TCplx>() const;
    // Copies (and the rounded copy of TFloatWrapper).
    explicit operator TDoubleArray() const { return CopyOfValues<TDoubleArray>(); }
    explicit operator TSingleArray() const { return CopyOfValues<TSingleArray>(); }
    // Copies into this wrapper's object (bound from the pool).
    explicit Vector(const TVec& Src);
    Vector(const TDoubleArray& Src);
    explicit Vector(const TSingleArray& Src);
    explicit Vector(const TCplxArray& Src);
    explicit Vector(const TVecInt& Src);
    explicit Vector(const VectorInt& Src) : Vector(static_cast<TVecInt&>(Src)) {}

    // ===== Forwarding methods (beside those of TFloatWrapper) =====
    WAVEMIRE_VECTOR_NAMES(WAVEMIRE_FORWARD_TO_DATA)

    // ===== Members that add something to the forward (beside those of TFloatWrapper) =====
    // The normalisation cnDefault and no work buffer.
    TVec& CrossCorr(const TVec& Vec1, const TVec& Vec2, int HiLag, int LoLag) const {
        return Data().CrossCorr(Vec1, Vec2, HiLag, LoLag, cnDefault, nullptr);
    }
    // No work buffer.
    TVec& AutoCorrBiased(const TVec& Vec, int Lags) const { return Data().AutoCorrBiased(Vec, Lags, nullptr); }
    TVec& AutoCorrNormal(const TVec& Vec, int Lags) const { return Data().AutoCorrNormal(Vec, Lags, nullptr); }
    TVec& AutoCorrUnBiased(const TVec& Vec, int Lags) const {
        return Data().AutoCorrUnBiased(Vec, Lags, nullptr);
    }
    TVec& Convolve(const TVec& X, const TVec& H) const { return Data().Convolve(X, H, nullptr); }
};

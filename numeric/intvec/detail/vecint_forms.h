// The overload forms that the element-wise integer-vector families share (arithmetic,
// bitwise operations, shifts, thresholds): argument checks, sizing and the dispatch to
// the kernel of Self's width. Private to the vecint_*.cpp files.
//
// An operation is a generic callable that receives the element type as a tag:
//     Binary(Tag, const T* a, const T* b, T* dst, int n)   dst := a op b
//     Scalar(Tag, const T* src, T* dst, int n)              dst := src op (its value)
//     Unary (Tag, const T* src, T* dst, int n)
// where Tag is std::type_identity<T>. Every form calls it only with n > 0.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numeric/core/errors.h"
#include "numeric/intvec/vecint.h"

namespace vecint_forms {

template <class T>
using Tag = std::type_identity<T>;

// Calls F(Tag<T>{}) for the element type of the width.
template <class F>
decltype(auto) WithWidth(TIntPrecision Width, F&& f) {
    switch (Width) {
        case prInt16:
            return f(Tag<int16_t>{});
        case prInt8:
            return f(Tag<uint8_t>{});
        default:
            return f(Tag<int32_t>{});
    }
}

// Element Index of V in the element type T (which must be V's width).
template <class T>
inline T* At(const TVecInt& V, int Index) {
    return static_cast<T*>(V.PValues(Index));
}

// The low bits of a 32-bit value as an element of type T.
template <class T>
inline T LowBits(int32_t Value) {
    return static_cast<T>(Value);
}

// Messages of a family's whole-vector forms; a null Src12Precision skips that test.
struct TMessages {
    const char* SelfIsSrc;       // Op(Src)
    const char* SrcLength;
    const char* SrcPrecision;
    const char* Src12Length;     // Op(Src1, Src2)
    const char* SelfIsSrc12;
    const char* Src12Precision;
    const char* SrcIsSelf;       // Op(Src, Value)
};

[[noreturn]] inline void Refuse(const char* Message) { throw EKorvaneInvalidArgument(Message); }

// Op(Src) checks in order: Self is Src, lengths, widths.
inline void CheckWhole(const TVecInt& Self, const TVecInt& Src, const TMessages& M) {
    if (!Self.ConditionCheck()) return;
    if (&Src == &Self) Refuse(M.SelfIsSrc);
    if (Src.Length() != Self.Length()) Refuse(M.SrcLength);
    if (Src.IntPrecision() != Self.IntPrecision()) Refuse(M.SrcPrecision);
}

// Op(Src1, Src2) checks in order: lengths, Self is a source, widths.
inline void CheckWhole(const TVecInt& Self, const TVecInt& Src1, const TVecInt& Src2, const TMessages& M) {
    if (!Self.ConditionCheck()) return;
    if (Src1.Length() != Src2.Length()) Refuse(M.Src12Length);
    if (&Src1 == &Self || &Src2 == &Self) Refuse(M.SelfIsSrc12);
    if (M.Src12Precision && Src1.IntPrecision() != Src2.IntPrecision()) Refuse(M.Src12Precision);
}

// ---- The eight forms of a binary family ------------------------------------------

// Self[Index+k] := Self[Index+k] op Value (the whole vector when Len is the length).
template <class Scalar>
void InPlaceValue(TVecInt& Self, int Index, int Len, const Scalar& op) {
    if (Len <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Self, Index), At<T>(Self, Index), Len);
    });
}

template <class Scalar>
void ValueForm(TVecInt& Self, const Scalar& op) {
    InPlaceValue(Self, 0, Self.Length(), op);
}

template <class Scalar>
void ValueForm(TVecInt& Self, int Index, int Len, const Scalar& op) {
    Self.ValidateParams(Index, Len);
    InPlaceValue(Self, Index, Len, op);
}

template <class Binary>
void SrcForm(TVecInt& Self, const TVecInt& Src, const TMessages& M, const Binary& op) {
    CheckWhole(Self, Src, M);
    Self.Size(Src);
    const int n = Self.Length();
    if (n <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Self, 0), At<T>(Src, 0), At<T>(Self, 0), n);
    });
}

template <class Binary>
void SrcForm(TVecInt& Self, const TVecInt& Src, int SrcIndex, int Index, int Len, const Binary& op) {
    Self.ValidateParams(Src, SrcIndex, Index, Len);
    if (Len <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Self, Index), At<T>(Src, SrcIndex), At<T>(Self, Index), Len);
    });
}

// Op(Src, Value) and the unary Op(Src): Self := op Src, sized like Src after the check.
template <class Scalar>
void SrcValueForm(TVecInt& Self, const TVecInt& Src, const char* SrcIsSelf, const Scalar& op) {
    if (Self.ConditionCheck() && &Src == &Self) Refuse(SrcIsSelf);
    Self.Size(Src);
    const int n = Self.Length();
    if (n <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Src, 0), At<T>(Self, 0), n);
    });
}

template <class Scalar>
void SrcValueForm(TVecInt& Self, const TVecInt& Src, int SrcIndex, int Index, int Len, const Scalar& op) {
    Self.ValidateParams(Src, SrcIndex, Index, Len);
    if (Len <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Src, SrcIndex), At<T>(Self, Index), Len);
    });
}

template <class Binary>
void TwoSrcForm(TVecInt& Self, const TVecInt& Src1, const TVecInt& Src2, const TMessages& M, const Binary& op) {
    CheckWhole(Self, Src1, Src2, M);
    Self.Size(Src1);
    const int n = Self.Length();
    if (n <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Src1, 0), At<T>(Src2, 0), At<T>(Self, 0), n);
    });
}

template <class Binary>
void TwoSrcForm(TVecInt& Self, const TVecInt& Src1, const TVecInt& Src2, int SrcIndex1, int SrcIndex2, int Index,
                int Len, const Binary& op) {
    Self.ValidateParams(Src1, Src2, SrcIndex1, SrcIndex2, Index, Len);
    if (Len <= 0) return;
    WithWidth(Self.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        op(tag, At<T>(Src1, SrcIndex1), At<T>(Src2, SrcIndex2), At<T>(Self, Index), Len);
    });
}

}  // namespace vecint_forms

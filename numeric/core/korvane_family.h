// The shared calling pattern of the element-wise members of TKorvane, and the few
// helpers that the arithmetic and the element-wise families use on objects.
//
// An element-wise member Fn comes in four forms (declared in the class with
// WAVEMIRE_ELEMENTWISE_FORMS(Fn), numeric/core/korvane.h):
//
//   Fn()                       nothing for an empty Self; else the step on all of Self
//   Fn(Index, Len)             Len = -1 resolved; (ConditionCheck) the Self range check;
//                              Len = 0 ends; else the step in place on the range
//   Fn(X)                      (ConditionCheck) X = Self raises the member's message;
//                              Self is sized like X (Size(X): length, Complex, and X's
//                              shape when both are matrices); the step from X over the
//                              whole new length, unless it is 0
//   Fn(X, XIndex, Index, Len)  Len = -1 becomes Self.Length - Index; (ConditionCheck) the
//                              two-object checks (X = Self, X range, Self range), then the
//                              member's Complex mismatch message; Self is not resized;
//                              Len = 0 ends; else the step from X's range into Self's
//
// A step is any callable
//     void(const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len)
// that writes fn(Src[SrcIndex + k]) into Dst[DstIndex + k] for k < Len. It is called
// only with Len >= 1, with Src and Dst of the same Complex flag, and with Src = Dst (and
// equal indexes) for the in-place forms. Most steps are one kernel call per kind of
// data; TypedStep builds such a step from one generic callable:
//
//     const auto SqrtStep = korvane_family::TypedStep(
//         [](const auto* src, auto* dst, int n) { kernels::Sqrt(src, dst, n); });
//
// (the callable is invoked with (const TSample*, TSample*, int) for real data and with
// (const TCplx*, TCplx*, int) for complex data). A member with the standard messages
// "Fn: X = Self" and "Fn: Self.Complex <> X.Complex" is then defined in its .cpp file by
//
//     WAVEMIRE_DEFINE_ELEMENTWISE(Sqrt, SqrtStep)
//
// and a member whose messages or test rules differ passes its own TFamilyChecks to
// WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Fn, Checks, Step), or calls the four form
// templates below directly. Members that depart further from the pattern (Abs, Mag)
// use the templates for the parts they share.
//
// Steps that need temporaries take them as TTempVec (pooled, returned on every path);
// a range form that must write complex results into a real Self turns it complex first
// with MakeComplex. Note that inside member functions of TKorvane and its descendants
// the member names (Sqrt, Exp, Ln, Abs, Inv, ...) hide the scalar functions of
// numeric/math/scalar_math.h and numeric/math/cplx_math.h: call those as ::Sqrt(x) there.
#pragma once

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"

namespace korvane_family {

// How a member reports the faults of its forms that read another object.
struct TFamilyChecks {
    // Fn(X) with X = Self (EKorvaneInvalidArgument).
    const char* XIsSelf = nullptr;
    // Fn(X, XIndex, Index, Len) with X.Complex <> Self.Complex (EKorvaneInvalidArgument);
    // null: the flags are not compared.
    const char* ComplexMismatch = nullptr;
    // Whether these two tests run also with ConditionCheck off.
    bool XIsSelfAlways = false;
    bool ComplexMismatchAlways = false;
};

// ---- The four forms ------------------------------------------------------------------

template <class Step>
TKorvane& InPlace(TKorvane& Self, const Step& step) {
    if (Self.Length() > 0) step(Self, 0, Self, 0, Self.Length());
    return Self;
}

template <class Step>
TKorvane& InPlace(TKorvane& Self, int Index, int Len, const Step& step) {
    Self.ValidateParams(Index, Len);
    if (Len > 0) step(Self, Index, Self, Index, Len);
    return Self;
}

template <class Step>
TKorvane& FromX(TKorvane& Self, const TKorvane& X, const TFamilyChecks& Checks, const Step& step) {
    if ((Self.ConditionCheck() || Checks.XIsSelfAlways) && &X == &Self) throw EKorvaneInvalidArgument(Checks.XIsSelf);
    Self.Size(X);
    if (Self.Length() > 0) step(X, 0, Self, 0, Self.Length());
    return Self;
}

template <class Step>
TKorvane& FromX(TKorvane& Self, const TKorvane& X, int XIndex, int Index, int Len, const TFamilyChecks& Checks,
                const Step& step) {
    Self.ValidateParams(X, XIndex, Index, Len);
    if (Checks.ComplexMismatch && (Self.ConditionCheck() || Checks.ComplexMismatchAlways) &&
        X.Complex() != Self.Complex())
        throw EKorvaneInvalidArgument(Checks.ComplexMismatch);
    if (Len > 0) step(X, XIndex, Self, Index, Len);
    return Self;
}

// A step from a generic callable f(const T* src, T* dst, int len), T = TSample or TCplx,
// chosen by the destination's Complex flag.
template <class F>
auto TypedStep(F f) {
    return [f](const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
        if (Dst.Complex())
            f(static_cast<const TCplx*>(Src.PCValues1D(SrcIndex)), Dst.PCValues1D(DstIndex), Len);
        else
            f(static_cast<const TSample*>(Src.PValues1D(SrcIndex)), Dst.PValues1D(DstIndex), Len);
    };
}

// ---- Helpers on objects ---------------------------------------------------------------

// A pooled temporary vector of Length elements (complex when Complex), taken from the
// calling thread's pool and returned when the scope ends, also on an exception.
class TTempVec {
public:
    TTempVec(int Length, bool Complex);
    ~TTempVec();
    TTempVec(const TTempVec&) = delete;
    TTempVec& operator=(const TTempVec&) = delete;
    TVec& operator*() const { return *FVec; }
    TVec* operator->() const { return FVec; }
    TSample* Reals() const { return FVec->Values(); }
    TCplx* Cplx() const { return FVec->CValues(); }

private:
    TVec* FVec = nullptr;
};

// Turns a real Self complex as a whole: every element x becomes (x, 0), the length (and
// a matrix's shape) stays. Complex data are left alone.
void MakeComplex(TKorvane& Self);

}  // namespace korvane_family

// Defines the four forms of TKorvane::Name with the standard messages "Name: X = Self"
// and "Name: Self.Complex <> X.Complex", both tested only with ConditionCheck on.
#define WAVEMIRE_DEFINE_ELEMENTWISE(Name, Step)                                                         \
    WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Name,                                                          \
                                        (korvane_family::TFamilyChecks{#Name ": X = Self",             \
                                                                       #Name ": Self.Complex <> X.Complex"}), \
                                        Step)

// The same with the member's own checks (a korvane_family::TFamilyChecks expression).
#define WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Name, Checks, Step)                                         \
    TKorvane& TKorvane::Name() { return korvane_family::InPlace(*this, Step); }                        \
    TKorvane& TKorvane::Name(int Index, int Len) { return korvane_family::InPlace(*this, Index, Len, Step); } \
    TKorvane& TKorvane::Name(const TKorvane& X) { return korvane_family::FromX(*this, X, Checks, Step); } \
    TKorvane& TKorvane::Name(const TKorvane& X, int XIndex, int Index, int Len) {                      \
        return korvane_family::FromX(*this, X, XIndex, Index, Len, Checks, Step);                      \
    }

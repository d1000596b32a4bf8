// Element-wise mathematics of TKorvane: squares and roots, logarithms, exponentials,
// reciprocals, magnitudes and the polar-to-Cartesian join. The members use the shared
// four forms of numeric/core/korvane_family.h; complex data run the compositions below.
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/vmath.h"
#include "numeric/core/korvane_family.h"

namespace {

using korvane_family::TypedStep;

// The constants of the compositions, as the sample type holds them.
constexpr TSample OneThird = static_cast<TSample>(0.3333333333333333);
// Multiplying x by ln 2 before exp gives 2^x: for x = 3, 3 · 0.6931 = 2.0794 and e^2.0794 = 8.
// Ln10Factor does the same for 10^x.
constexpr TSample Ln2Factor = static_cast<TSample>(0.6931471805599453);
constexpr TSample Ln10Factor = static_cast<TSample>(2.302585092994046);
// This one and the next are applied after ln instead: ln 8 = 2.0794, times 1.4427, gives log2 8 =
// 3.
constexpr TSample Log2EFactor = static_cast<TSample>(1.4426950408889634);
// The quotient is formed in double and rounded once by the cast, whatever the width of TSample.
constexpr TSample Log10EFactor = static_cast<TSample>(1.0 / 2.302585092994046);

// Scales n elements in place, both parts of complex elements.
void ScaleInPlace(TSample* x, int n, TSample factor) { kernels::MulC(x, factor, x, n); }
// A real factor acts on Re and Im alike, so n complex elements are scaled as 2n consecutive reals;
// this relies on TCplx being exactly two adjacent TSample values.
void ScaleInPlace(TCplx* x, int n, TSample factor) {
    kernels::MulC(reinterpret_cast<TSample*>(x), factor, reinterpret_cast<TSample*>(x), 2 * n);
}

// ln, then a factor: log10 and log2 of complex data, log2 of real data.
template <class T>
void LnScaled(const T* src, T* dst, int n, TSample factor) {
    // The source is read only here; the scaling that follows works on the destination alone, so no
    // temporary is needed.
    kernels::Ln(src, dst, n);
    ScaleInPlace(dst, n, factor);
}

// e^(c·x): x·c into the destination, then exp in place.
template <class T>
void ExpScaled(const T* src, T* dst, int n, TSample c) {
    // c is real, so complex input can be multiplied as 2n reals. The exponential below still sees
    // dst as T* and therefore picks the complex overload.
    if constexpr (std::is_same_v<T, TCplx>)
        kernels::MulC(reinterpret_cast<const TSample*>(src), c, reinterpret_cast<TSample*>(dst), 2 * n);
    else
        kernels::MulC(src, c, dst, n);
    kernels::Exp(dst, dst, n);
}

// exp(f·ln z) of complex data: the complex cube root and its reciprocal.
void ExpOfScaledLn(const TCplx* src, TCplx* dst, int n, TSample f) {
    // With the principal logarithm and f = 1/3, z = -8 becomes 2.0794 + 3.1416i, then 0.6931 +
    // 1.0472i, and finally 1 + 1.732i: the principal cube root, not the real root -2.
    kernels::Ln(src, dst, n);
    ScaleInPlace(dst, n, f);
    kernels::Exp(dst, dst, n);
}

// The generic lambdas accept real and complex pointers, so one step covers both kinds through the
// overloads it calls. Where the two kinds need different routes, a struct with two overloads takes
// the lambda's place.
const auto SqrStep = TypedStep([](const auto* s, auto* d, int n) { kernels::Sqr(s, d, n); });
const auto SqrtStep = TypedStep([](const auto* s, auto* d, int n) { kernels::Sqrt(s, d, n); });
const auto LnStep = TypedStep([](const auto* s, auto* d, int n) { kernels::Ln(s, d, n); });
const auto ExpStep = TypedStep([](const auto* s, auto* d, int n) { kernels::Exp(s, d, n); });
const auto Log2Step = TypedStep([](const auto* s, auto* d, int n) { LnScaled(s, d, n, Log2EFactor); });
const auto Exp2Step = TypedStep([](const auto* s, auto* d, int n) { ExpScaled(s, d, n, Ln2Factor); });
const auto Exp10Step = TypedStep([](const auto* s, auto* d, int n) { ExpScaled(s, d, n, Ln10Factor); });

struct TCbrt {
    void operator()(const TSample* s, TSample* d, int n) const { kernels::Cbrt(s, d, n); }
    void operator()(const TCplx* s, TCplx* d, int n) const { ExpOfScaledLn(s, d, n, OneThird); }
};
struct TInvCbrt {
    void operator()(const TSample* s, TSample* d, int n) const { kernels::InvCbrt(s, d, n); }
    // The negated factor yields the reciprocal without a division: z = 8 gives 2.0794, then
    // -0.6931, then 0.5.
    void operator()(const TCplx* s, TCplx* d, int n) const { ExpOfScaledLn(s, d, n, -OneThird); }
};
struct TLog10 {
    void operator()(const TSample* s, TSample* d, int n) const { kernels::Log10(s, d, n); }
    void operator()(const TCplx* s, TCplx* d, int n) const { LnScaled(s, d, n, Log10EFactor); }
};
struct TInv {
    void operator()(const TSample* s, TSample* d, int n) const { kernels::Inv(s, d, n); }
    // No magnitude is below 0, so a floor of 0 leaves every element to the plain complex
    // reciprocal.
    void operator()(const TCplx* s, TCplx* d, int n) const { kernels::ThresholdLTInv(s, d, n, TSample(0)); }
};
struct TInvSqrt {
    void operator()(const TSample* s, TSample* d, int n) const { kernels::InvSqrt(s, d, n); }
    void operator()(const TCplx* s, TCplx* d, int n) const {
        // The root goes to the destination first and is then inverted there in place: 4 becomes 2,
        // then 0.5.
        kernels::Sqrt(s, d, n);
        kernels::ThresholdLTInv(d, d, n, TSample(0));
    }
};
// 1/x with a floor on the magnitude.
struct TInvThreshold {
    // The floor arrives with the call, so this step is built anew inside each Inv overload that
    // takes a Threshold, unlike the shared constants below. With a floor of 0.5, an element of 0.1
    // is inverted as 0.5 and gives 2.
    TSample Threshold;
    void operator()(const TSample* s, TSample* d, int n) const { kernels::ThresholdLTInv(s, d, n, Threshold); }
    void operator()(const TCplx* s, TCplx* d, int n) const { kernels::ThresholdLTInv(s, d, n, Threshold); }
};

const auto CbrtStep = TypedStep(TCbrt{});
const auto InvCbrtStep = TypedStep(TInvCbrt{});
const auto Log10Step = TypedStep(TLog10{});
const auto InvStep = TypedStep(TInv{});
const auto InvSqrtStep = TypedStep(TInvSqrt{});

}  // namespace

// These functions need no argument beyond the vectors and ranges, so a fixed step is enough; the
// Inv overloads with a Threshold are written out separately.
WAVEMIRE_DEFINE_ELEMENTWISE(Sqr, SqrStep)
WAVEMIRE_DEFINE_ELEMENTWISE(Sqrt, SqrtStep)
WAVEMIRE_DEFINE_ELEMENTWISE(Cbrt, CbrtStep)
WAVEMIRE_DEFINE_ELEMENTWISE(Ln, LnStep)
WAVEMIRE_DEFINE_ELEMENTWISE(Log10, Log10Step)
WAVEMIRE_DEFINE_ELEMENTWISE(Log2, Log2Step)
WAVEMIRE_DEFINE_ELEMENTWISE(Exp, ExpStep)
WAVEMIRE_DEFINE_ELEMENTWISE(Exp2, Exp2Step)
WAVEMIRE_DEFINE_ELEMENTWISE(Exp10, Exp10Step)
WAVEMIRE_DEFINE_ELEMENTWISE(Inv, InvStep)
WAVEMIRE_DEFINE_ELEMENTWISE(InvSqrt, InvSqrtStep)
WAVEMIRE_DEFINE_ELEMENTWISE(InvCbrt, InvCbrtStep)

// ---- Inv with a Threshold ----

namespace {
// Message texts for a source that is Self and for a source of the other kind, shared by both FromX
// calls below.
const korvane_family::TFamilyChecks InvChecks{"Inv: X = Self", "Inv: Self.Complex <> X.Complex"};
}

TKorvane& TKorvane::Inv(TSample Threshold) {
    return korvane_family::InPlace(*this, TypedStep(TInvThreshold{Threshold}));
}
TKorvane& TKorvane::Inv(TSample Threshold, int Index, int Len) {
    return korvane_family::InPlace(*this, Index, Len, TypedStep(TInvThreshold{Threshold}));
}
TKorvane& TKorvane::Inv(const TKorvane& X, TSample Threshold) {
    return korvane_family::FromX(*this, X, InvChecks, TypedStep(TInvThreshold{Threshold}));
}
TKorvane& TKorvane::Inv(const TKorvane& X, TSample Threshold, int XIndex, int Index, int Len) {
    return korvane_family::FromX(*this, X, XIndex, Index, Len, InvChecks, TypedStep(TInvThreshold{Threshold}));
}

// ---- Abs and Mag ----

namespace {

// A vector is real or complex as a whole, so a part of a complex one cannot turn into real
// magnitudes while the rest stays complex.
constexpr const char* ComplexSubrange = "Abs (Mag) function is not allowed on complex subrange";

// |X[XIndex..]| (magnitudes of complex data) into the real Dst[Index..].
void Magnitudes(const TKorvane& X, int XIndex, TKorvane& Dst, int Index, int Len) {
    // Only the kind of X is tested. Dst must already be real, which the callers ensure by sizing
    // it as real or by throwing.
    if (X.Complex())
        kernels::Magnitude(X.PCValues1D(XIndex), Dst.PValues1D(Index), Len);
    else
        kernels::Abs(X.PValues1D(XIndex), Dst.PValues1D(Index), Len);
}

TKorvane& AbsInPlace(TKorvane& Self) {
    const int n = Self.Length();
    if (n == 0) {
        // An empty complex vector turns real too, so the kind of the result does not depend on the
        // length.
        Self.SetComplex(false);
        return Self;
    }
    if (!Self.Complex()) {
        kernels::Abs(Self.Values(), Self.Values(), n);
        return Self;
    }
    // The magnitudes go from a temporary into Self made real, same length.
    korvane_family::TTempVec saved(n, true);
    // The copy has to come before Size, which makes Self real and so ends the use of its elements
    // as complex values. Afterwards 3 + 4i is read from the temporary and 5 is written to Self.
    kernels::Copy(Self.CValues(), saved.Cplx(), n);
    Self.Size(Self, false);
    kernels::Magnitude(saved.Cplx(), Self.Values(), n);
    return Self;
}

TKorvane& AbsRange(TKorvane& Self, int Index, int Len) {
    Self.ValidateParams(Index, Len);
    // The kind is tested before the length, so a complex Self throws even for an empty range.
    if (Self.Complex()) throw EKorvaneInvalidArgument(ComplexSubrange);
    if (Len > 0) kernels::Abs(Self.PValues1D(Index), Self.PValues1D(Index), Len);
    return Self;
}

// X must be another object: Self is resized as real before X is read, which would spoil a complex
// source that is Self. XIsSelf is the message text, so that Abs and Mag each report their own
// name.
TKorvane& AbsFrom(TKorvane& Self, const TKorvane& X, const char* XIsSelf) {
    if (Self.ConditionCheck() && &X == &Self) throw EKorvaneInvalidArgument(XIsSelf);
    Self.Size(X, false);
    if (Self.Length() > 0) Magnitudes(X, 0, Self, 0, Self.Length());
    return Self;
}

TKorvane& AbsFromRange(TKorvane& Self, const TKorvane& X, int XIndex, int Index, int Len) {
    Self.ValidateParams(X, XIndex, Index, Len);
    // Only Self has to be real here. X may be complex, since its magnitudes are real numbers that
    // fit the destination range.
    if (Self.Complex()) throw EKorvaneInvalidArgument(ComplexSubrange);
    if (Len > 0) Magnitudes(X, XIndex, Self, Index, Len);
    return Self;
}

}  // namespace

// Abs and Mag run the same helpers and differ only in the message for Self = X.
TKorvane& TKorvane::Abs() { return AbsInPlace(*this); }
TKorvane& TKorvane::Abs(int Index, int Len) { return AbsRange(*this, Index, Len); }
TKorvane& TKorvane::Abs(const TKorvane& X) { return AbsFrom(*this, X, "TKorvane.Abs: Self = X"); }
TKorvane& TKorvane::Abs(const TKorvane& X, int XIndex, int Index, int Len) {
    return AbsFromRange(*this, X, XIndex, Index, Len);
}
TKorvane& TKorvane::Mag() { return AbsInPlace(*this); }
TKorvane& TKorvane::Mag(int Index, int Len) { return AbsRange(*this, Index, Len); }
TKorvane& TKorvane::Mag(const TKorvane& X) { return AbsFrom(*this, X, "TKorvane.Mag: Self = X"); }
TKorvane& TKorvane::Mag(const TKorvane& X, int XIndex, int Index, int Len) {
    return AbsFromRange(*this, X, XIndex, Index, Len);
}

// ---- PolarToCart ----

TKorvane& TKorvane::PolarToCart(const TKorvane& AmpltVec, const TKorvane& PhaseVec) {
    // The tests come before Size, so a rejected call leaves Self as it was.
    if (ConditionCheck()) {
        if (AmpltVec.Complex()) throw EKorvaneInvalidArgument("AmpltVec.Complex = True");
        if (PhaseVec.Complex()) throw EKorvaneInvalidArgument("PhaseVec.Complex = True");
        if (AmpltVec.Length() != PhaseVec.Length()) throw EKorvaneInvalidArgument("AmpltVec.Length <> PhaseVec.Length");
        // Size makes Self complex before the operands are read, so neither operand may be Self.
        if (this == &AmpltVec || this == &PhaseVec)
            throw EKorvaneInvalidArgument("(Self = AmpltVec) or (Self = PhaseVec)");
    }
    // The result takes its dimensions from AmpltVec; PhaseVec must supply as many elements,
    // because the kernel reads Length() values from each. Amplitude 2 with phase π/2 gives about 0
    // + 2i.
    Size(AmpltVec, true);
    if (Length() > 0) kernels::PolarToCart(AmpltVec.Values(), PhaseVec.Values(), CValues(), Length());
    return *this;
}

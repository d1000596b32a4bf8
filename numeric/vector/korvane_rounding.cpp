// Rounding, splitting into integer and fractional parts, the error functions, angle
// reduction and remainders of TKorvane. Rounding and splitting treat complex data as
// twice as many reals; the error functions, FixAngle and Rem are real only.
#include <cmath>
#include <limits>
#include <string>

#include "numeric/kernels/convert.h"
#include "numeric/kernels/rounding.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane_family.h"
#include "numeric/math/special_functions.h"

using korvane_family::TFamilyChecks;
using korvane_family::TTempVec;

namespace {

// The real values of Len elements from Index: twice as many for complex data.
int RealIndex(const TKorvane& Obj, int Index) { return Obj.Complex() ? 2 * Index : Index; }
// Works together with RealIndex: in complex data, elements 3 and 4 are the reals 6 to 9, so Index
// 3 becomes 6 and Len 2 becomes 4.
int RealCount(const TKorvane& Obj, int Len) { return Obj.Complex() ? 2 * Len : Len; }

// A step over the parts: kernel(src, dst, n) on the 2·Len reals of complex data.
template <class Kernel>
auto PartsStep(Kernel kernel) {
    // Both indices and the count are scaled by the kind of Dst alone, so Src must be of the same
    // kind; with a real Src and a complex Dst the doubled index would point to the wrong values.
    return [kernel](const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
        kernel(Src.PValues1D(RealIndex(Dst, SrcIndex)), Dst.PValues1D(RealIndex(Dst, DstIndex)), RealCount(Dst, Len));
    };
}

const auto RoundStep = PartsStep([](const TSample* s, TSample* d, int n) { kernels::Round(s, d, n); });
const auto TruncStep = PartsStep([](const TSample* s, TSample* d, int n) { kernels::Trunc(s, d, n); });
const auto CeilStep = PartsStep([](const TSample* s, TSample* d, int n) { kernels::Ceil(s, d, n); });
const auto FloorStep = PartsStep([](const TSample* s, TSample* d, int n) { kernels::Floor(s, d, n); });

// The fractional parts; the integer parts go to a pooled temporary.
void FracStep(const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
    // Modf delivers both parts, but Dst takes only the fractions, so the integers need a place of
    // their own. Made with Len elements of Dst's kind, the temporary holds exactly the RealCount
    // reals the kernel writes.
    TTempVec integers(Len, Dst.Complex());
    kernels::Modf(Src.PValues1D(RealIndex(Dst, SrcIndex)), integers.Reals(), Dst.PValues1D(RealIndex(Dst, DstIndex)),
                  RealCount(Dst, Len));
}

const TFamilyChecks RoundChecks{"TKorvane.Round: Self = Src", "TKorvane.Round: Complex <> Src.Complex", true, true};
const TFamilyChecks TruncChecks{"TKorvane.Trunc: Self = Src", "TKorvane.Trunc: Complex <> Src.Complex", true, true};
// The last two fields are left out here, so Ceil and Floor take the defaults of the type, while
// Round, Trunc and Frac set both to true.
const TFamilyChecks CeilChecks{"TKorvane.Ceil: Src = Self", "TKorvane.Ceil: Src.Complex <> Self.Complex"};
const TFamilyChecks FloorChecks{"TKorvane.Floor: Src = Self", "TKorvane.Floor: Src.Complex <> Self.Complex"};
const TFamilyChecks FracChecks{"TKorvane.Frac: X = Self", "TKorvane.Frac: Complex <> Src.Complex", true, true};

// Every stored value (re, im in turn) into 32-bit integers, saturating.
void ToIntegers(const TKorvane& Self, TIntegerArray& Dst, TIntRounding Mode) {
    // Three complex elements give six integers: re0, im0, re1, im1, re2, im2. An empty Self still
    // resizes Dst, which then ends up empty instead of keeping old results.
    const int n = RealCount(Self, Self.Length());
    Dst.resize(n);
    if (n > 0) kernels::Convert(static_cast<const TSample*>(Self.Values()), Dst.data(), n, Mode);
}

}  // namespace

// Each use ties a method name to its check messages and its step; the Frac methods below hand
// their own pair to the family helpers directly.
WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Round, RoundChecks, RoundStep)
WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Trunc, TruncChecks, TruncStep)
WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Ceil, CeilChecks, CeilStep)
WAVEMIRE_DEFINE_ELEMENTWISE_CHECKED(Floor, FloorChecks, FloorStep)

TKorvane& TKorvane::Round(TIntegerArray& Dst) {
    // Self is only read; it is returned for chaining, not as the result.
    ToIntegers(*this, Dst, TIntRounding::Round);
    return *this;
}

TKorvane& TKorvane::Trunc(TIntegerArray& Dst) {
    ToIntegers(*this, Dst, TIntRounding::Trunc);
    return *this;
}

// ---------------------------------------------------------------------------------
// Splitting

TKorvane& TKorvane::Frac() { return korvane_family::InPlace(*this, 0, Length(), FracStep); }
TKorvane& TKorvane::Frac(int Index, int Len) { return korvane_family::InPlace(*this, Index, Len, FracStep); }
// Only the forms with a separate source need FracChecks: in place, source and destination are one
// object and cannot differ in kind.
TKorvane& TKorvane::Frac(const TKorvane& X) { return korvane_family::FromX(*this, X, FracChecks, FracStep); }
TKorvane& TKorvane::Frac(const TKorvane& X, int XIndex, int Index, int Len) {
    return korvane_family::FromX(*this, X, XIndex, Index, Len, FracChecks, FracStep);
}

void TKorvane::TruncAndFrac(TKorvane& TruncDst, TDenseKorvane& FracDst) {
    // These tests come before the Size calls because sizing a destination that is Self would touch
    // the values still to be split.
    if (ConditionCheck()) {
        if (&TruncDst == this) throw EKorvaneInvalidArgument("TKorvane.TruncAndFrac, TruncDst: X = Self");
        if (static_cast<TKorvane*>(&FracDst) == this)
            throw EKorvaneInvalidArgument("TKorvane.TruncAndFrac, FracDst: X = Self");
    }
    // Both destinations take the size and kind of Self, so one count of reals fits all three
    // buffers of the single Modf pass.
    TruncDst.Size(*this, Complex());
    FracDst.Size(*this, Complex());
    const int n = RealCount(*this, Length());
    if (n > 0) kernels::Modf(static_cast<const TSample*>(Values()), TruncDst.Values(), FracDst.Values(), n);
}

void TKorvane::TruncAndFrac(TKorvane& TruncDst, TDenseKorvane& FracDst, int TruncIdx, int FracIdx, int Index,
                            int Len) {
    // The range form never resizes. All three start indices are scaled by Self's kind, which is
    // why both destinations must share it: for complex data with Index 2, TruncIdx 0, FracIdx 5
    // and Len 3, reals 4 to 9 are split into reals 0 to 5 of TruncDst and 10 to 15 of FracDst.
    ValidateParams(TruncDst, TruncIdx, Index, Len);
    ValidateParams(FracDst, FracIdx, Index, Len);
    if (ConditionCheck()) {
        if (Complex() != TruncDst.Complex())
            throw EKorvaneInvalidArgument("TKorvane.TruncAndFrac, Self.Complex <> TruncDst.Complex");
        if (Complex() != FracDst.Complex())
            throw EKorvaneInvalidArgument("TKorvane.TruncAndFrac, Self.Complex <> FracDst.Complex");
    }
    // Tested after the checks, so with checking on a difference in kind raises even for an empty
    // range.
    if (Len <= 0) return;
    kernels::Modf(static_cast<const TSample*>(PValues1D(RealIndex(*this, Index))),
                  TruncDst.PValues1D(RealIndex(*this, TruncIdx)), FracDst.PValues1D(RealIndex(*this, FracIdx)),
                  RealCount(*this, Len));
}

// ---------------------------------------------------------------------------------
// Error functions

namespace {

using TRealKernel = void (*)(const TSample*, TSample*, int);

// The inverse error function of the vectors: ±1 gives ±INF, values beyond ±1 NaN.
void ErfInvKernel(const TSample* src, TSample* dst, int n) {
    // Each value is read before its own slot is written, so src and dst may be the same buffer, as
    // they are in the in-place forms.
    for (int i = 0; i < n; ++i) {
        const double y = src[i];
        double x;
        // The end points and everything outside them are settled here, so special::ErfInv is
        // called only for -1 < y < 1.
        if (std::isnan(y) || std::fabs(y) > 1)
            x = std::numeric_limits<double>::quiet_NaN();
        else if (std::fabs(y) == 1)
            x = std::copysign(std::numeric_limits<double>::infinity(), y);
        else
            x = special::ErfInv(y);
        dst[i] = static_cast<TSample>(x);
    }
}

// One error function as data: its kernel and the messages for the ways a call can be refused. The
// four helpers below are written once against this type and serve Erf, Erfc and ErfInv alike. The
// kernel must accept src equal to dst.
struct TErrorFunction {
    TRealKernel Kernel;
    const char* SelfComplex;
    const char* SelfIsSrc;
    const char* SrcComplex;
};

const TErrorFunction ErfFunction{[](const TSample* s, TSample* d, int n) { kernels::Erf(s, d, n); },
                                 "TKorvane.Erf: Self.Complex = True", "TKorvane.Erf: Self = Src",
                                 "TKorvane.Erf: Src.Complex = True"};
const TErrorFunction ErfcFunction{[](const TSample* s, TSample* d, int n) { kernels::Erfc(s, d, n); },
                                  "TKorvane.Erfc: Self.Complex = True", "TKorvane.Erfc: Self = Src",
                                  "TKorvane.Erfc: Src.Complex = True"};
const TErrorFunction ErfInvFunction{ErfInvKernel, "TKorvane.ErfInv: Self.Complex = True",
                                    "TKorvane.ErfInv: Self = Src", "TKorvane.ErfInv: Src.Complex = True"};

TKorvane& ErrorInPlace(TKorvane& Self, const TErrorFunction& F) {
    // Because this comes first, an empty complex object is returned as it is and raises nothing.
    if (Self.Length() == 0) return Self;
    if (Self.Complex()) throw EKorvaneInvalidArgument(F.SelfComplex);
    F.Kernel(Self.Values(), Self.Values(), Self.Length());
    return Self;
}

TKorvane& ErrorRange(TKorvane& Self, const TErrorFunction& F, int Index, int Len) {
    // The range is validated before the kind is looked at, and an empty range returns without a
    // kind check.
    Self.ValidateParams(Index, Len);
    if (Len <= 0) return Self;
    if (Self.Complex()) throw EKorvaneInvalidArgument(F.SelfComplex);
    F.Kernel(Self.PValues1D(Index), Self.PValues1D(Index), Len);
    return Self;
}

TKorvane& ErrorFrom(TKorvane& Self, const TErrorFunction& F, const TKorvane& Src) {
    // These two tests do not depend on ConditionCheck. They must precede Size, which makes Self
    // real with the size of Src, whatever it held before.
    if (&Src == &Self) throw EKorvaneInvalidArgument(F.SelfIsSrc);
    if (Src.Complex()) throw EKorvaneInvalidArgument(F.SrcComplex);
    Self.Size(Src, false);
    if (Self.Length() > 0) F.Kernel(Src.Values(), Self.Values(), Self.Length());
    return Self;
}

// A complex Self receives (f(x), 0) in its range.
TKorvane& ErrorFromRange(TKorvane& Self, const TErrorFunction& F, const TKorvane& Src, int SrcIndex, int Index,
                         int Len) {
    Self.ValidateParams(Src, SrcIndex, Index, Len);
    if (Len <= 0) return Self;
    if (Src.Complex()) throw EKorvaneInvalidArgument(F.SrcComplex);
    if (Self.Complex()) {
        // The kernel writes its results side by side, while a complex Self stores re and im in
        // turn. The results a, b therefore go to a real temporary first and are then spread out as
        // a, 0, b, 0.
        TTempVec values(Len, false);
        F.Kernel(Src.PValues1D(SrcIndex), values.Reals(), Len);
        kernels::RealToCplx(values.Reals(), nullptr, Self.PCValues1D(Index), Len);
    } else {
        F.Kernel(Src.PValues1D(SrcIndex), Self.PValues1D(Index), Len);
    }
    return Self;
}

}  // namespace

// Defines the four overloads of one error function, each a plain forward to its helper, so a
// change in behaviour belongs in the helper and then holds for all the functions.
#define WAVEMIRE_DEFINE_ERROR_FUNCTION(Name, F)                                                          \
    TKorvane& TKorvane::Name() { return ErrorInPlace(*this, F); }                                         \
    TKorvane& TKorvane::Name(int Index, int Len) { return ErrorRange(*this, F, Index, Len); }             \
    TKorvane& TKorvane::Name(const TKorvane& Src) { return ErrorFrom(*this, F, Src); }                     \
    TKorvane& TKorvane::Name(const TKorvane& Src, int SrcIndex, int Index, int Len) {                     \
        return ErrorFromRange(*this, F, Src, SrcIndex, Index, Len);                                       \
    }
// A further error function needs its TErrorFunction entry, one line here and the declarations in
// the class.
WAVEMIRE_DEFINE_ERROR_FUNCTION(Erf, ErfFunction)
WAVEMIRE_DEFINE_ERROR_FUNCTION(Erfc, ErfcFunction)
WAVEMIRE_DEFINE_ERROR_FUNCTION(ErfInv, ErfInvFunction)
#undef WAVEMIRE_DEFINE_ERROR_FUNCTION

// ---------------------------------------------------------------------------------
// FixAngle

namespace {
constexpr const char* FixAngleSelfComplex = "TKorvane.FixAngle: Self is Complex";
constexpr const char* FixAngleSrcComplex = "TKorvane.FixAngle: Src is Complex";
}  // namespace

TKorvane& TKorvane::FixAngle() {
    // Tested before the length and regardless of ConditionCheck, so even an empty complex object
    // raises, unlike in ErrorInPlace.
    if (Complex()) throw EKorvaneInvalidArgument(FixAngleSelfComplex);
    if (Length() > 0) kernels::FixAngle(Values(), Values(), Length());
    return *this;
}

TKorvane& TKorvane::FixAngle(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Complex()) throw EKorvaneInvalidArgument(FixAngleSelfComplex);
    if (Len > 0) kernels::FixAngle(PValues1D(Index), PValues1D(Index), Len);
    return *this;
}

// With the checks off a complex Src has both parts of every element reduced.
TKorvane& TKorvane::FixAngle(const TKorvane& Src) {
    if (ConditionCheck()) {
        if (&Src == this) throw EKorvaneInvalidArgument("TKorvane.FixAngle: Src = Self ");
        if (Src.Complex()) throw EKorvaneInvalidArgument(FixAngleSrcComplex);
    }
    Size(Src);
    // Read after Size, so it counts the values Self has now and not those it had before the call.
    const int n = RealCount(*this, Length());
    if (n > 0) kernels::FixAngle(static_cast<const TSample*>(Src.Values()), Values(), n);
    return *this;
}

TKorvane& TKorvane::FixAngle(const TKorvane& Src, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (ConditionCheck()) {
        if (Complex()) throw EKorvaneInvalidArgument(FixAngleSelfComplex);
        if (Src.Complex()) throw EKorvaneInvalidArgument(FixAngleSrcComplex);
    }
    // With the checks off, operands of different kinds leave Self unchanged, and two complex ones
    // are reduced part by part over doubled indices and count.
    if (Len > 0 && Complex() == Src.Complex())
        kernels::FixAngle(static_cast<const TSample*>(Src.PValues1D(RealIndex(Src, SrcIndex))),
                          PValues1D(RealIndex(*this, Index)), RealCount(*this, Len));
    return *this;
}

// ---------------------------------------------------------------------------------
// Rem

TKorvane& TKorvane::Rem(const TKorvane& X, const TKorvane& Y) {
    if (ConditionCheck()) {
        if (&X == this) throw EKorvaneInvalidArgument("TKorvane.Rem: X = Self");
        if (X.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: X is Complex");
        if (&Y == this) throw EKorvaneInvalidArgument("TKorvane.Rem: Y = Self");
        if (Y.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: Y is Complex");
        // The kernel runs over one length for both operands, so the shorter one would be read past
        // its end if they differed.
        if (X.Length() != Y.Length()) throw EKorvaneInvalidArgument("TKorvane.Rem: X.Length <> Y.Length");
    }
    // A matrix operand decides the layout of the result: X when X is a matrix, otherwise Y. A
    // vector X of 6 elements with a 2x3 matrix Y thus sizes Self from the matrix. In both cases
    // Self becomes real.
    if (X.KorvaneType() == mvTRix)
        Size(X, false);
    else
        Size(Y, false);
    if (Length() > 0) kernels::Rem(X.Values(), Y.Values(), Values(), Length());
    return *this;
}

TKorvane& TKorvane::Rem(const TKorvane& X, const TKorvane& Y, int XIndex, int YIndex, int Index, int Len) {
    ValidateParams(X, XIndex, Index, Len);
    if (ConditionCheck()) {
        // ValidateParams has covered only X and Self, so Y's range is tested here. The sum is
        // taken in 64 bits: YIndex 2147483000 plus Len 1000 would overflow an int and could pass
        // as a small or negative number.
        if (YIndex < 0 || int64_t(YIndex) + Len > Y.Length())
            throw EKorvaneRangeError("Y params out of range: YIndex: " + std::to_string(YIndex) +
                                     ", Len: " + std::to_string(Len) + ", Y.Length: " + std::to_string(Y.Length()));
        if (X.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: X is Complex");
        if (&Y == this) throw EKorvaneInvalidArgument("TKorvane.Rem: Y = Self");
        if (Y.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: Y is Complex");
        // A range form keeps the kind of Self, so Self has to be real already; the whole-object
        // form makes it real through Size.
        if (Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: Self is Complex");
    }
    if (Len > 0) kernels::Rem(X.PValues1D(XIndex), Y.PValues1D(YIndex), PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Rem(const TKorvane& X, TSample Y) {
    if (ConditionCheck()) {
        if (&X == this) throw EKorvaneInvalidArgument("TKorvane.Rem: X = Self");
        if (X.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: X is Complex");
    }
    // The single divisor applies to every element, so X alone gives the size, and there is no
    // length to match.
    Size(X, false);
    if (Length() > 0) kernels::Rem(X.Values(), Y, Values(), Length());
    return *this;
}

TKorvane& TKorvane::Rem(const TKorvane& X, TSample Y, int XIndex, int Index, int Len) {
    // Called whatever ConditionCheck says; only the kind tests below depend on it. Elements of
    // Self outside the range keep their values.
    ValidateParams(X, XIndex, Index, Len);
    if (ConditionCheck()) {
        if (X.Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: X is Complex");
        if (Complex()) throw EKorvaneInvalidArgument("TKorvane.Rem: Self is Complex");
    }
    if (Len > 0) kernels::Rem(X.PValues1D(XIndex), Y, PValues1D(Index), Len);
    return *this;
}

// Powers, logarithms to a base, signs, replacement and clipping of TKorvane. The powers
// hand the whole vector to one kernel of numeric/kernels/powers.h, whose element rules
// carry the library's convention for zero exponents, zero bases and negative real bases.
#include <cmath>
#include <limits>

#include "numeric/kernels/powers.h"
#include "numeric/kernels/signs_clip.h"
#include "numeric/kernels/ulps.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/vmath.h"
#include "numeric/core/korvane_family.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"

using korvane_family::MakeComplex;
using korvane_family::TTempVec;

namespace {

bool IsZero(const TCplx& z) { return z.Re == 0 && z.Im == 0; }

// A negative real base b with a complex exponent e other than 0 takes the complex scalar
// power of (b, 0): exp(e·ln b) with the real logarithm would be NaN there.
void NegativeBase(TSample b, const TCplx& e, TCplx& d) {
    if (b < 0 && !IsZero(e)) d = ::Power(TCplx(b, 0), e);
}

// A zero base raised to the Exponent (not 0): (NaN, NaN) for an imaginary part or a NaN.
TCplx ZeroBaseValue(const TCplx& Exponent) {
    const TSample nan = std::numeric_limits<TSample>::quiet_NaN();
    if (Exponent.Im != 0 || std::isnan(Exponent.Re)) return TCplx(nan, nan);
    return Exponent.Re < 0 ? TCplx(std::numeric_limits<TSample>::infinity(), 0) : TCplx(0, 0);
}
TCplx ZeroBaseValue(TSample Exponent) { return ZeroBaseValue(TCplx(Exponent, 0)); }

// Element i of a real or complex exponent vector.
TCplx ExponentAt(const TKorvane& Exponent, int i) {
    return Exponent.Complex() ? Exponent.CValues()[i] : TCplx(Exponent.Values()[i], 0);
}

// Self's n complex elements := e^t of the products T of the steps, by the kernel behind
// Exp; e^t in halves where e^Re t overflows or is below the normal numbers
// (kernels::ExpFar).
void ExpOfProducts(TKorvane& Self, const TCplx* T, int n) {
    kernels::Exp(T, Self.CValues(), n);
    kernels::ExpFar(T, Self.CValues(), n);
}

// Self's complex elements, the products of the steps, := their exponentials.
void ExpOfProductsInPlace(TKorvane& Self) {
    const int n = Self.Length();
    TTempVec t(n, true);
    kernels::Copy(Self.CValues(), t.Cplx(), n);
    ExpOfProducts(Self, t.Cplx(), n);
}

// Self's n complex elements := the complex power by Steps (Ln, Mul and Exp). In the
// single-precision build ln and the product rounded to single precision lose up to
// |Re t| units in the last place: there Guard first forms every element in double,
// rounded once, and an element of the steps more than 4 units in the last place from it
// (in either part) takes that value instead.
template <class Guard, class Steps>
void StepsWithinGuard(TKorvane& Self, int n, Guard guard, Steps steps) {
    if constexpr (TPrecisionTraits::Single) {
        TTempVec g(n, true);
        guard(g.Cplx());
        steps();
        TCplx* d = Self.CValues();
        for (int i = 0; i < n; ++i)
            if (!kernels::WithinFourUlps(d[i].Re, g.Cplx()[i].Re) || !kernels::WithinFourUlps(d[i].Im, g.Cplx()[i].Im)) d[i] = g.Cplx()[i];
    } else {
        steps();
    }
}

// Self := exp(Exponent · ln Self) for complex data by the steps Ln, Mul and Exp, e^t
// applied in halves where e^Re t leaves the normal numbers (kernels::ExpFar); the
// elements of Zeros that are 0 take the zero-base value.
void ComplexPowerSteps(TKorvane& Self, TSample Exponent, const TCplx* Zeros) {
    const int n = Self.Length();
    StepsWithinGuard(
        Self, n, [&](TCplx* g) { kernels::Pow(Zeros, Exponent, g, n); },
        [&] {
            Self.Ln();
            Self.Mul(Exponent);
            TTempVec t(n, true);
            kernels::Copy(Self.CValues(), t.Cplx(), n);
            Self.Exp();
            kernels::ExpFar(t.Cplx(), Self.CValues(), n);
        });
    for (int i = 0; i < n; ++i)
        if (IsZero(Zeros[i])) Self.CValues()[i] = ZeroBaseValue(Exponent);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Powers

TKorvane& TKorvane::Power(TSample Exponent) {
    const int n = Length();
    if (n == 0) return *this;
    if (Exponent == 0) return SetVal(TSample(1));
    if (Complex()) {
        // The input waits in a temporary: the steps run in place.
        TTempVec input(n, true);
        kernels::Copy(CValues(), input.Cplx(), n);
        ComplexPowerSteps(*this, Exponent, input.Cplx());
    } else {
        kernels::Pow(Values(), Exponent, Values(), n);
    }
    return *this;
}

TKorvane& TKorvane::Power(const TCplx& Exponent) {
    const int n = Length();
    if (n == 0) {
        MakeComplex(*this);
        return *this;
    }
    if (IsZero(Exponent)) return SetVal(TCplx(1, 0));
    if (Exponent.Im == 0) {
        Power(Exponent.Re);
        MakeComplex(*this);
        return *this;
    }
    if (Complex()) {
        kernels::Pow(CValues(), Exponent, CValues(), n);
    } else {
        // The real values wait in a temporary: the steps run in place (and Self turns complex).
        TTempVec saved(n, false);
        kernels::Copy(Values(), saved.Reals(), n);
        // The real logarithm, the product with Exponent, exp; a zero input has no power.
        StepsWithinGuard(
            *this, n, [&](TCplx* g) { kernels::PowRealLog(saved.Reals(), Exponent, g, n); },
            [&] {
                Ln();
                Mul(Exponent);
                TTempVec t(n, true);
                kernels::Copy(CValues(), t.Cplx(), n);
                Exp();
                kernels::ExpFar(t.Cplx(), CValues(), n);
            });
        const TSample nan = std::numeric_limits<TSample>::quiet_NaN();
        for (int i = 0; i < n; ++i)
            if (saved.Reals()[i] == 0) CValues()[i] = TCplx(nan, nan);
    }
    return *this;
}

TKorvane& TKorvane::Power(const TKorvane& Base, TSample Exponent) {
    if (&Base == this) throw EKorvaneInvalidArgument("Self = Base");
    Size(Base, Base.Complex());
    if (Exponent == 0) return SetVal(TSample(1));
    const int n = Length();
    if (n == 0) return *this;
    if (Complex()) {
        Copy(Base);  // the steps run in place
        ComplexPowerSteps(*this, Exponent, Base.CValues());
    } else {
        kernels::Pow(Base.Values(), Exponent, Values(), n);
    }
    return *this;
}

TKorvane& TKorvane::Power(const TKorvane& Base, const TCplx& Exponent) {
    if (&Base == this) throw EKorvaneInvalidArgument("Self = Base");
    Size(Base, true);
    if (IsZero(Exponent)) return SetVal(TCplx(1, 0));
    const int n = Length();
    if (n == 0) return *this;
    if (Base.Complex()) {
        kernels::Pow(Base.CValues(), Exponent, CValues(), n);
        return *this;
    }
    // A := ln Base (real), B := A · Exponent, Self := e^B.
    StepsWithinGuard(
        *this, n, [&](TCplx* g) { kernels::Pow(Base.Values(), Exponent, g, n); },
        [&] {
            TTempVec a(n, false);
            kernels::Ln(Base.Values(), a.Reals(), n);
            TTempVec b(n, true);
            b->Mul(*a, Exponent);
            ExpOfProducts(*this, b.Cplx(), n);
        });
    for (int i = 0; i < n; ++i) {
        const TSample x = Base.Values()[i];
        if (x == 0)
            CValues()[i] = ZeroBaseValue(Exponent);
        else
            NegativeBase(x, Exponent, CValues()[i]);
    }
    return *this;
}

TKorvane& TKorvane::Power(TSample Base, const TKorvane& Exponent) {
    if (&Exponent == this) throw EKorvaneInvalidArgument("Self = Exponent");
    Size(Exponent, Exponent.Complex());
    const int n = Length();
    if (n == 0) return *this;
    if (Exponent.Complex()) {
        // Self := Exponent · ln Base (the real logarithm), then e^Self.
        StepsWithinGuard(
            *this, n, [&](TCplx* g) { kernels::PowRealBase(Base, Exponent.CValues(), g, n); },
            [&] {
                Mul(Exponent, ::Ln(Base));
                ExpOfProductsInPlace(*this);
            });
        for (int i = 0; i < n; ++i) {
            const TCplx& e = Exponent.CValues()[i];
            if (IsZero(e))
                CValues()[i] = TCplx(1, 0);
            else if (Base == 0)
                CValues()[i] = ZeroBaseValue(e);
            else
                NegativeBase(Base, e, CValues()[i]);
        }
    } else {
        SetVal(Base);
        kernels::Pow(Values(), Exponent.Values(), Values(), n);
    }
    return *this;
}

TKorvane& TKorvane::Power(const TCplx& Base, const TKorvane& Exponent) {
    if (&Exponent == this) throw EKorvaneInvalidArgument("Self = Exponent");
    Size(Exponent, true);
    const int n = Length();
    if (n == 0) return *this;
    // Self := Exponent · ln Base (the complex logarithm of the scalar), then e^Self.
    StepsWithinGuard(
        *this, n,
        [&](TCplx* g) {
            if (Exponent.Complex())
                kernels::Pow(Base, Exponent.CValues(), g, n);
            else
                kernels::Pow(Base, Exponent.Values(), g, n);
        },
        [&] {
            Mul(Exponent, ::Ln(Base));
            ExpOfProductsInPlace(*this);
        });
    for (int i = 0; i < n; ++i) {
        const TCplx e = ExponentAt(Exponent, i);
        if (IsZero(e))
            CValues()[i] = TCplx(1, 0);
        else if (IsZero(Base))
            CValues()[i] = ZeroBaseValue(e);
    }
    return *this;
}

TKorvane& TKorvane::PowerVec(const TKorvane& Base, const TKorvane& Exponent) {
    if (&Base == this) throw EKorvaneInvalidArgument("Self = Base");
    if (&Exponent == this) throw EKorvaneInvalidArgument("Self = Exponent");
    if (Base.Length() != Exponent.Length()) throw EKorvaneInvalidArgument("Base.Length <> Exponent.Length");
    const bool complex = Base.Complex() || Exponent.Complex();
    if (Base.KorvaneType() == mvTRix)
        Size(Base, complex);
    else
        Size(Exponent, complex);
    const int n = Length();
    if (n == 0) return *this;
    if (!complex)
        kernels::Pow(Base.Values(), Exponent.Values(), Values(), n);
    else if (Base.Complex() && Exponent.Complex())
        kernels::Pow(Base.CValues(), Exponent.CValues(), CValues(), n);
    else {
        // One complex operand: a temporary := ln Base, times Exponent, Self := its exponential.
        StepsWithinGuard(
            *this, n,
            [&](TCplx* g) {
                if (Base.Complex())
                    kernels::Pow(Base.CValues(), Exponent.Values(), g, n);
                else
                    kernels::Pow(Base.Values(), Exponent.CValues(), g, n);
            },
            [&] {
                TTempVec t(n, Base.Complex());
                if (Base.Complex())
                    kernels::Ln(Base.CValues(), t.Cplx(), n);
                else
                    kernels::Ln(Base.Values(), t.Reals(), n);
                t->Mul(Exponent);
                ExpOfProducts(*this, t.Cplx(), n);
            });
        for (int i = 0; i < n; ++i) {
            const TCplx e = ExponentAt(Exponent, i);
            TCplx& d = CValues()[i];
            if (Base.Complex()) {
                if (IsZero(Base.CValues()[i]))
                    d = IsZero(e) ? TCplx(1, 0) : ZeroBaseValue(e);
                else if (IsZero(e))
                    d = TCplx(1, 0);
            } else if (IsZero(e)) {
                d = TCplx(1, 0);
            } else if (Base.Values()[i] == 0) {
                d = ZeroBaseValue(e);
            } else {
                NegativeBase(Base.Values()[i], e, d);
            }
        }
    }
    return *this;
}

namespace {

// The route of an integer power: complex data with |n| >= 5 go the polar way.
bool PolarRoute(int Exponent) { return Exponent <= -5 || Exponent >= 5; }

}  // namespace

TKorvane& TKorvane::IntPower(int Exponent) {
    if (Exponent == 0) return SetVal(TSample(1));
    const int n = Length();
    if (n == 0) return *this;
    if (!Complex())
        kernels::IntPower(Values(), Values(), n, Exponent);
    else if (PolarRoute(Exponent))
        kernels::IntPowerPolar(CValues(), CValues(), n, Exponent);
    else
        kernels::IntPower(CValues(), CValues(), n, Exponent);
    return *this;
}

TKorvane& TKorvane::IntPower(const TKorvane& Base, int Exponent) {
    if (&Base == this) throw EKorvaneInvalidArgument("Self = Base");
    Size(Base, Base.Complex());
    if (Exponent == 0) return SetVal(TSample(1));
    const int n = Length();
    if (n == 0) return *this;
    if (Complex())
        kernels::IntPowerPolar(Base.CValues(), CValues(), n, Exponent);
    else
        kernels::IntPower(Base.Values(), Values(), n, Exponent);
    return *this;
}

// ---------------------------------------------------------------------------------
// Logarithms to a base

namespace {

// 1 / ln N, the real logarithm: N = 1 gives INF, a negative N NaN.
TSample LogFactor(TSample N) { return static_cast<TSample>(1.0 / std::log(double(N))); }

}  // namespace

TKorvane& TKorvane::LogN(TSample N) {
    if (N == 0) throw EKorvaneInvalidArgument("N = 0");
    Ln();
    return Mul(LogFactor(N));
}

TKorvane& TKorvane::LogN(TSample N, int Index, int Len) {
    if (N == 0) throw EKorvaneInvalidArgument("N = 0");
    Ln(Index, Len);
    return Mul(LogFactor(N), Index, Len);
}

TKorvane& TKorvane::LogN(TSample N, const TKorvane& X) {
    if (&X == this) throw EKorvaneInvalidArgument("TVec.LogN: X = Self");
    if (N == 0) throw EKorvaneInvalidArgument("TVec.LogN: N = 0");
    Ln(X);
    return Mul(LogFactor(N));
}

TKorvane& TKorvane::LogN(TSample N, const TKorvane& X, int XIndex, int Index, int Len) {
    ValidateParams(X, XIndex, Index, Len);
    if (ConditionCheck()) {
        if (X.Complex() != Complex()) throw EKorvaneInvalidArgument("TKorvane.LogN: X.Complex <> Self.Complex");
        if (N == 0) throw EKorvaneInvalidArgument("TKorvane.LogN: N = 0");
    }
    if (Len <= 0) return *this;
    const TSample factor = LogFactor(N);
    if (Complex()) {
        TCplx* d = PCValues1D(Index);
        kernels::Ln(static_cast<const TCplx*>(X.PCValues1D(XIndex)), d, Len);
        kernels::MulC<TSample>(factor, reinterpret_cast<TSample*>(d), 2 * Len);
    } else {
        TSample* d = PValues1D(Index);
        kernels::Ln(static_cast<const TSample*>(X.PValues1D(XIndex)), d, Len);
        kernels::MulC<TSample>(factor, d, Len);
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// Signs

namespace {

// Signs of Len elements of Src from SrcIndex into Dst from DstIndex, by their kinds.
void Signs(const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
    if (Src.Complex() && Dst.Complex())
        kernels::Signum(static_cast<const TCplx*>(Src.PCValues1D(SrcIndex)), Dst.PCValues1D(DstIndex), Len);
    else if (Src.Complex())
        kernels::Signum(static_cast<const TCplx*>(Src.PCValues1D(SrcIndex)), Dst.PValues1D(DstIndex), Len);
    else if (Dst.Complex())
        kernels::Signum(static_cast<const TSample*>(Src.PValues1D(SrcIndex)), Dst.PCValues1D(DstIndex), Len);
    else
        kernels::Signum(static_cast<const TSample*>(Src.PValues1D(SrcIndex)), Dst.PValues1D(DstIndex), Len);
}

}  // namespace

TKorvane& TKorvane::Sgn() {
    if (Length() > 0) Signs(*this, 0, *this, 0, Length());
    return *this;
}

TKorvane& TKorvane::Sgn(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len > 0) Signs(*this, Index, *this, Index, Len);
    return *this;
}

TKorvane& TKorvane::Sgn(const TKorvane& Src) {
    if (ConditionCheck() && &Src == this) throw EKorvaneInvalidArgument("TKorvane.Sgn: Self = Src");
    Size(Src, false);
    if (Length() > 0) Signs(Src, 0, *this, 0, Length());
    return *this;
}

TKorvane& TKorvane::Sgn(const TKorvane& Src, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Len > 0) Signs(Src, SrcIndex, *this, Index, Len);
    return *this;
}

TKorvane& TKorvane::SgnMul(const TKorvane& Src) {
    if (ConditionCheck()) {
        if (&Src == this) throw EKorvaneInvalidArgument("TKorvane.SgnMul: Self = Src");
        if (Length() != Src.Length()) throw EKorvaneInvalidArgument("TKorvane.SgnMul: Self.Length <> Src.Length");
    }
    const int n = Length();
    if (n == 0) return *this;
    if (Src.Complex() && Complex())
        kernels::MulBySignum(static_cast<const TCplx*>(Src.CValues()), CValues(), n);
    else if (Src.Complex())
        kernels::MulBySignum(static_cast<const TCplx*>(Src.CValues()), Values(), n);
    else if (Complex())
        kernels::MulBySignum(static_cast<const TSample*>(Src.Values()), CValues(), n);
    else
        kernels::MulBySignum(static_cast<const TSample*>(Src.Values()), Values(), n);
    return *this;
}

// ---------------------------------------------------------------------------------
// Replacement

TKorvane& TKorvane::Replace(TSample SearchValue, TSample ReplaceValue, TSample Tol) {
    return Replace(SearchValue, ReplaceValue, 0, Length(), Tol);
}

TKorvane& TKorvane::Replace(TSample SearchValue, TSample ReplaceValue, int Index, int Len, TSample Tol) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    if (Complex()) {
        TCplx* d = PCValues1D(Index);
        const TCplx value(ReplaceValue, 0);
        if (std::isnan(SearchValue))
            kernels::ReplaceNaN(d, Len, value);
        else if (std::isinf(SearchValue))
            kernels::ReplaceInf(d, Len, value);
        else
            kernels::ReplaceNear(d, Len, SearchValue, Tol, value);
    } else {
        TSample* d = PValues1D(Index);
        if (std::isnan(SearchValue))
            kernels::ReplaceNaN(d, Len, ReplaceValue);
        else if (std::isinf(SearchValue))
            kernels::ReplaceInf(d, Len, ReplaceValue);
        else
            kernels::ReplaceNear(d, Len, SearchValue, Tol, ReplaceValue);
    }
    return *this;
}

TKorvane& TKorvane::Replace(const TCplx& SearchValue, const TCplx& ReplaceValue, TSample Tol) {
    if (!Complex()) throw EKorvaneInvalidArgument("Not complex.");
    return Replace(SearchValue, ReplaceValue, 0, Length(), Tol);
}

TKorvane& TKorvane::Replace(const TCplx& SearchValue, const TCplx& ReplaceValue, int Index, int Len, TSample Tol) {
    ValidateParams(Index, Len);
    if (!Complex()) throw EKorvaneInvalidArgument("Not complex.");
    if (Len <= 0) return *this;
    TCplx* d = PCValues1D(Index);
    if (std::isnan(SearchValue.Re) || std::isnan(SearchValue.Im))
        kernels::ReplaceNaN(d, Len, ReplaceValue);
    else if (std::isinf(SearchValue.Re) || std::isinf(SearchValue.Im))
        kernels::ReplaceInf(d, Len, ReplaceValue);
    else
        kernels::ReplaceNear(d, Len, SearchValue, Tol, ReplaceValue);
    return *this;
}

// ---------------------------------------------------------------------------------
// Clipping

namespace {

// A clipping family: its name in messages, its kernels, and whether it has a complex form.
struct TClip {
    const char* Name;
    kernels::Status (*Real)(const TSample*, TSample*, int, TSample);
    kernels::Status (*Cplx)(const TCplx*, TCplx*, int, TSample);  // null: real only
};

const TClip ClipBottom{"TKorvane.ThreshBottom", kernels::ClipBelow, kernels::ClipBelow};
const TClip ClipTop{"TKorvane.ThreshTop", kernels::ClipAbove, kernels::ClipAbove};
const TClip ClipAbsGT{"TKorvane.ThreshAbsGT", kernels::ClipAbsAbove, nullptr};
const TClip ClipAbsLT{"TKorvane.ThreshAbsLT", kernels::ClipAbsBelow, nullptr};

[[noreturn]] void RaiseClip(const TClip& Clip, const char* What) {
    throw EKorvaneInvalidArgument(std::string(Clip.Name) + ": " + What);
}

// The validity test of the in-place forms (Self's data) and of the Src form.
void TestClip(const TClip& Clip, bool Complex, TSample Value, bool FromSrc) {
    if (Clip.Cplx) {
        if (Complex && Value < 0)
            RaiseClip(Clip, FromSrc ? "Src.Complex and (Value < 0)" : "Complex and (Value < 0)");
    } else if (Complex || Value < 0) {
        RaiseClip(Clip, FromSrc ? "Src.Complex or (Value < 0)" : "Complex or (Value < 0)");
    }
}

// Len elements of Src from SrcIndex, clipped, into Dst from DstIndex (both of one kind).
void RunClip(const TClip& Clip, const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len,
             TSample Value) {
    if (Src.Complex() != Dst.Complex()) return;  // only reachable with the checks off
    if (!Dst.Complex())
        Clip.Real(Src.PValues1D(SrcIndex), Dst.PValues1D(DstIndex), Len, Value);
    else if (Clip.Cplx)
        Clip.Cplx(Src.PCValues1D(SrcIndex), Dst.PCValues1D(DstIndex), Len, Value);
}

TKorvane& ClipInPlace(TKorvane& Self, const TClip& Clip, TSample Value) {
    TestClip(Clip, Self.Complex(), Value, false);
    if (Self.Length() > 0) RunClip(Clip, Self, 0, Self, 0, Self.Length(), Value);
    return Self;
}

TKorvane& ClipRange(TKorvane& Self, const TClip& Clip, TSample Value, int Index, int Len) {
    Self.ValidateParams(Index, Len);
    TestClip(Clip, Self.Complex(), Value, false);
    if (Len > 0) RunClip(Clip, Self, Index, Self, Index, Len, Value);
    return Self;
}

TKorvane& ClipFrom(TKorvane& Self, const TClip& Clip, const TKorvane& Src, TSample Value) {
    if (&Src == &Self) RaiseClip(Clip, "Src = Self");
    TestClip(Clip, Src.Complex(), Value, true);
    Self.Size(Src, Src.Complex());
    if (Self.Length() > 0) RunClip(Clip, Src, 0, Self, 0, Self.Length(), Value);
    return Self;
}

TKorvane& ClipFromRange(TKorvane& Self, const TClip& Clip, const TKorvane& Vec, TSample Value, int VecIndex,
                        int Index, int Len) {
    Self.ValidateParams(Vec, VecIndex, Index, Len);
    if (Self.ConditionCheck()) {
        if (Clip.Cplx) {
            if (Self.Complex() != Vec.Complex()) RaiseClip(Clip, "Complex <> Vec.Complex");
            if (Vec.Complex() && Value < 0) RaiseClip(Clip, "Src.Complex and (Value < 0)");
        } else {
            if (Self.Complex() || Vec.Complex()) RaiseClip(Clip, "Complex or Vec.Complex");
            if (Value < 0) RaiseClip(Clip, "(Value < 0)");
        }
    }
    if (Len > 0) RunClip(Clip, Vec, VecIndex, Self, Index, Len, Value);
    return Self;
}

}  // namespace

#define WAVEMIRE_DEFINE_CLIP(Name, Clip)                                                             \
    TKorvane& TKorvane::Name(TSample Value) { return ClipInPlace(*this, Clip, Value); }               \
    TKorvane& TKorvane::Name(TSample Value, int Index, int Len) {                                     \
        return ClipRange(*this, Clip, Value, Index, Len);                                             \
    }                                                                                                 \
    TKorvane& TKorvane::Name(const TKorvane& Src, TSample Value) { return ClipFrom(*this, Clip, Src, Value); } \
    TKorvane& TKorvane::Name(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len) {  \
        return ClipFromRange(*this, Clip, Vec, Value, VecIndex, Index, Len);                         \
    }
WAVEMIRE_DEFINE_CLIP(ThreshBottom, ClipBottom)
WAVEMIRE_DEFINE_CLIP(ThreshTop, ClipTop)
WAVEMIRE_DEFINE_CLIP(ThreshAbsGT, ClipAbsGT)
WAVEMIRE_DEFINE_CLIP(ThreshAbsLT, ClipAbsLT)
#undef WAVEMIRE_DEFINE_CLIP

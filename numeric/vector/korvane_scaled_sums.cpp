// Scaled sums (Self + scale · Vec), accumulated element-wise products and normalization.
#include "numeric/core/errors.h"
#include "numeric/kernels/scaled_sums.h"
#include "numeric/core/korvane_family.h"

using korvane_family::MakeComplex;

namespace {

// Guards the whole-object forms of AddScaled; the range forms call ValidateParams instead. The
// lengths must agree because the sum runs over Self's length and reads as many elements from Vec.
// With ConditionCheck off nothing is tested, and the caller answers for both rules.
void AddScaledChecks(const TKorvane& Self, const TKorvane& Vec) {
    if (!Self.ConditionCheck()) return;
    if (&Vec == &Self) throw EKorvaneInvalidArgument("TKorvane.Add: Self = Vec");
    if (Vec.Length() != Self.Length()) throw EKorvaneInvalidArgument("TKorvane.Add: Vec.Length <> Length");
}

// Self[Index + k] += a · Vec[VecIndex + k], k < n, by the kinds of the operands; a real
// Self is turned complex first when Vec is complex.
void AddScaledByReal(TKorvane& Self, const TKorvane& Vec, TSample a, int VecIndex, int Index, int n) {
    // Must come before any pointer into Self is taken, since the conversion changes how its values
    // are stored. It also rules out a real Self with a complex Vec, so three cases remain below.
    // With a real Vec only the real parts change: (1, 2) plus 3 times 4 gives (13, 2).
    if (Vec.Complex()) MakeComplex(Self);
    if (!Self.Complex())
        kernels::Axpy(a, Vec.PValues1D(VecIndex), Self.PValues1D(Index), n);
    else if (Vec.Complex())
        kernels::Axpy(a, static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), Self.PCValues1D(Index), n);
    else
        kernels::Axpy(a, static_cast<const TSample*>(Vec.PValues1D(VecIndex)), Self.PCValues1D(Index), n);
}

// The same with a complex scale; Self is turned complex, a real Vec counts as (x, 0).
void AddScaledByCplx(TKorvane& Self, const TKorvane& Vec, const TCplx& a, int VecIndex, int Index, int n) {
    // A complex scale gives even a real Vec an imaginary share: x = 2 with a = (3, 4) adds (6, 8),
    // which a real Self could not hold.
    MakeComplex(Self);
    if (Vec.Complex())
        kernels::Axpy(a, static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), Self.PCValues1D(Index), n);
    else
        kernels::Axpy(a, static_cast<const TSample*>(Vec.PValues1D(VecIndex)), Self.PCValues1D(Index), n);
}

// Compares exactly, so the shortcut through Add is taken only where the multiplication would
// change nothing; a scale merely close to 1 is still multiplied.
bool IsOne(const TCplx& z) { return z.Re == 1 && z.Im == 0; }

}  // namespace

// ---------------------------------------------------------------------------------
// AddScaled

TDenseKorvane& TDenseKorvane::AddScaled(const TKorvane& Vec, TSample AScale) {
    AddScaledChecks(*this, Vec);
    // An empty Self still turns complex for a complex Vec, so the kind after the call does not
    // depend on the length.
    if (Length() == 0) {
        if (Vec.Complex()) MakeComplex(*this);
        return *this;
    }
    // A scale of 1 needs no multiplication and is left to the plain sum.
    if (AScale == 1) {
        Add(Vec);
        return *this;
    }
    AddScaledByReal(*this, Vec, AScale, 0, 0, Length());
    return *this;
}

TDenseKorvane& TDenseKorvane::AddScaled(const TKorvane& Vec, TSample RScale, TSample IScale) {
    AddScaledChecks(*this, Vec);
    if (Length() == 0) {
        if (Vec.Complex()) MakeComplex(*this);
        return *this;
    }
    if (RScale == 1 && IScale == 0) {
        Add(Vec);
        return *this;
    }
    // With two real operands IScale is ignored and Self stays real: RScale 2, IScale 3 and x = 4
    // add 8. As soon as either operand is complex, the full scale (RScale, IScale) applies and
    // Self ends up complex. The TCplx overload differs here, as it makes Self complex in every
    // case.
    if (!Complex() && !Vec.Complex())
        AddScaledByReal(*this, Vec, RScale, 0, 0, Length());
    else
        AddScaledByCplx(*this, Vec, TCplx(RScale, IScale), 0, 0, Length());
    return *this;
}

TDenseKorvane& TDenseKorvane::AddScaled(const TKorvane& Vec, const TCplx& AScale) {
    AddScaledChecks(*this, Vec);
    // Done ahead of both early returns, so Self is complex afterwards even when it is empty, or
    // when a real Vec is added with scale 1.
    MakeComplex(*this);
    if (Length() == 0) return *this;
    if (IsOne(AScale)) {
        Add(Vec);
        return *this;
    }
    AddScaledByCplx(*this, Vec, AScale, 0, 0, Length());
    return *this;
}

TDenseKorvane& TDenseKorvane::AddScaled(const TKorvane& Vec, TSample AScale, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    // An empty range adds nothing but still changes the kind of Self, as a filled one would.
    if (Len <= 0) {
        if (Vec.Complex()) MakeComplex(*this);
        return *this;
    }
    if (AScale == 1) {
        Add(Vec, VecIndex, Index, Len);
        return *this;
    }
    // Only Len elements are summed, but a complex Vec turns the whole of Self complex, including
    // the elements outside the range.
    AddScaledByReal(*this, Vec, AScale, VecIndex, Index, Len);
    return *this;
}

TDenseKorvane& TDenseKorvane::AddScaled(const TKorvane& Vec, const TCplx& AScale, int VecIndex, int Index,
                                        int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    // The scale is complex by type, so every path through this form leaves Self complex, whatever
    // its value or the kind of Vec.
    if (Len <= 0) {
        MakeComplex(*this);
        return *this;
    }
    if (IsOne(AScale)) {
        // A complex Vec turns Self complex before the sum, a real one after it.
        Add(Vec, VecIndex, Index, Len);
        MakeComplex(*this);
        return *this;
    }
    AddScaledByCplx(*this, Vec, AScale, VecIndex, Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// AddProduct

namespace {

// Adds Vec1 times Vec2, element by element, to what Self already holds: 10 with factors 2 and 3
// becomes 16. The kind is chosen by Self alone, so callers must ensure that both factors share it;
// a real factor read through PCValues1D would be misread.
void AddProductStep(TKorvane& Self, const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index,
                    int Index, int Len) {
    if (Len <= 0) return;
    if (Self.Complex())
        kernels::AddProduct(static_cast<const TCplx*>(Vec1.PCValues1D(Vec1Index)),
                            static_cast<const TCplx*>(Vec2.PCValues1D(Vec2Index)), Self.PCValues1D(Index), Len);
    else
        kernels::AddProduct(static_cast<const TSample*>(Vec1.PValues1D(Vec1Index)),
                            static_cast<const TSample*>(Vec2.PValues1D(Vec2Index)), Self.PValues1D(Index), Len);
}

}  // namespace

TDenseKorvane& TDenseKorvane::AddProduct(const TKorvane& Vec1, const TKorvane& Vec2) {
    // The two length tests together make all three lengths equal, and the two kind tests do the
    // same for the kinds. All of them, and the tests against Self as a factor, apply only while
    // ConditionCheck is on.
    if (ConditionCheck()) {
        if (Vec1.Length() != Vec2.Length()) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1.Length <> Vec2.Length");
        if (Vec1.Length() != Length()) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1.Length <> Length");
        if (Vec1.Complex() != Vec2.Complex())
            throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1.Complex <> Vec2.Complex");
        if (Vec1.Complex() != Complex()) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1.Complex <> fComplex");
        if (&Vec1 == this) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1 = Self");
        if (&Vec2 == this) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec2 = Self");
    }
    if (Vec1.Length() == 0) return *this;
    AddProductStep(*this, Vec1, Vec2, 0, 0, 0, Length());
    return *this;
}

TDenseKorvane& TDenseKorvane::AddProduct(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index,
                                         int Index, int Len) {
    ValidateParams(Vec1, Vec2, Vec1Index, Vec2Index, Index, Len);
    // From here on the tests do not depend on ConditionCheck, and they also raise for an empty
    // range, which AddProductStep drops only later. Self is refused as a factor even if the ranges
    // would not overlap.
    if (Vec1.Complex() != Vec2.Complex()) throw EKorvaneInvalidArgument("Vec1.Complex <> Vec2.Complex");
    if (Vec1.Complex() != Complex()) throw EKorvaneInvalidArgument("Vec1.Complex <> fComplex");
    if (&Vec1 == this) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec1 = Self");
    if (&Vec2 == this) throw EKorvaneInvalidArgument("TVec.AddProduct: Vec2 = Self");
    AddProductStep(*this, Vec1, Vec2, Vec1Index, Vec2Index, Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Normalize, in place

TKorvane& TKorvane::Normalize(TSample SubOffset, TSample DivFactor) {
    // The in-place forms never change the kind of Self: real offset and divisor go with real data,
    // and the overloads with a complex offset demand complex data. The test precedes the length
    // test, so an empty object of the wrong kind raises too.
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    if (Length() > 0) kernels::Normalize(Values(), SubOffset, DivFactor, Values(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(TSample SubOffset, TSample DivFactor, int Index, int Len) {
    // A bad range is reported before a wrong kind.
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    if (Len > 0) kernels::Normalize(PValues1D(Index), SubOffset, DivFactor, PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Normalize(const TCplx& SubOffset, const TCplx& DivFactor) {
    if (!FComplex) throw EKorvaneInvalidArgument("not Complex");
    if (Length() > 0) kernels::Normalize(CValues(), SubOffset, DivFactor, CValues(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(const TCplx& SubOffset, const TCplx& DivFactor, int Index, int Len) {
    ValidateParams(Index, Len);
    if (!FComplex) throw EKorvaneInvalidArgument("not Complex");
    // PCValues1D addresses complex elements, so Index and Len count elements here and are not
    // doubled as they are for reals.
    if (Len > 0) kernels::Normalize(PCValues1D(Index), SubOffset, DivFactor, PCValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Normalize(const TCplx& SubOffset, TSample DivFactor) {
    if (!FComplex) throw EKorvaneInvalidArgument("Self.Complex = false");
    // The divisor stays a real number all the way to the kernel and is not widened to a complex
    // one first.
    if (Length() > 0) kernels::Normalize(CValues(), SubOffset, DivFactor, CValues(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(const TCplx& SubOffset, TSample DivFactor, int Index, int Len) {
    ValidateParams(Index, Len);
    if (!FComplex) throw EKorvaneInvalidArgument("not Complex");
    if (Len > 0) kernels::Normalize(PCValues1D(Index), SubOffset, DivFactor, PCValues1D(Index), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Normalize, from Vec

TKorvane& TKorvane::Normalize(const TKorvane& Vec, TSample SubOffset, TSample DivFactor) {
    // For a complex Vec, Copy brings over size, kind and values, and the kernel then works in
    // place on Self. For a real Vec, Self is only sized and the kernel reads straight from Vec,
    // which saves a pass over the data.
    if (Vec.Complex()) {
        // The real offset acts on the real parts, the divisor on both.
        Copy(Vec);
        if (Length() > 0) kernels::Normalize(CValues(), TCplx(SubOffset, 0), DivFactor, CValues(), Length());
        return *this;
    }
    Size(Vec);
    if (Length() > 0) kernels::Normalize(Vec.Values(), SubOffset, DivFactor, Values(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(const TKorvane& Vec, TSample SubOffset, TSample DivFactor, int VecIndex, int Index,
                              int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    // A range form cannot change the kind of Self without touching the elements outside the range,
    // so the kinds must already agree. This is tested even when Len is zero.
    if (Vec.Complex() != FComplex) throw EKorvaneInvalidArgument("Vec.Complex <> Complex");
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::Normalize(static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), TCplx(SubOffset, 0), DivFactor,
                           PCValues1D(Index), Len);
    else
        kernels::Normalize(static_cast<const TSample*>(Vec.PValues1D(VecIndex)), SubOffset, DivFactor,
                           PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Normalize(const TKorvane& Vec, const TCplx& SubOffset, const TCplx& DivFactor) {
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    // Vec is not read again after this call, so Self has to hold all its values as complex
    // elements before the kernel runs in place. That is also why Vec may be real here.
    ExtendToComplex(Vec, true);
    if (Length() > 0) kernels::Normalize(CValues(), SubOffset, DivFactor, CValues(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(const TKorvane& Vec, const TCplx& SubOffset, const TCplx& DivFactor, int VecIndex,
                              int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    // Self must be complex beforehand, as the offset and divisor give complex results even from
    // real values.
    if (!FComplex) throw EKorvaneInvalidArgument("not Complex");
    if (Len <= 0) return *this;
    // Vec may be of either kind: a real one is read as reals and written as complex elements, with
    // no temporary between.
    if (Vec.Complex())
        kernels::Normalize(static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), SubOffset, DivFactor,
                           PCValues1D(Index), Len);
    else
        kernels::Normalize(static_cast<const TSample*>(Vec.PValues1D(VecIndex)), SubOffset, DivFactor,
                           PCValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Normalize(const TKorvane& Vec, const TCplx& SubOffset, TSample DivFactor) {
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    // Self becomes complex whatever the kind of Vec, because the offset is complex. Vec has to be
    // another object, since this sizing would otherwise change the source before it is read.
    Size(Vec, true);
    if (Length() == 0) return *this;
    if (Vec.Complex())
        kernels::Normalize(static_cast<const TCplx*>(Vec.CValues()), SubOffset, DivFactor, CValues(), Length());
    else
        kernels::Normalize(static_cast<const TSample*>(Vec.Values()), SubOffset, DivFactor, CValues(), Length());
    return *this;
}

TKorvane& TKorvane::Normalize(const TKorvane& Vec, const TCplx& SubOffset, TSample DivFactor, int VecIndex,
                              int Index, int Len) {
    // Range, kind and length are tested in this order, so a real Self raises even when Len is
    // zero, and nothing is written unless all three pass.
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!FComplex) throw EKorvaneInvalidArgument("not Complex");
    if (Len <= 0) return *this;
    if (Vec.Complex())
        kernels::Normalize(static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), SubOffset, DivFactor,
                           PCValues1D(Index), Len);
    else
        kernels::Normalize(static_cast<const TSample*>(Vec.PValues1D(VecIndex)), SubOffset, DivFactor,
                           PCValues1D(Index), Len);
    return *this;
}

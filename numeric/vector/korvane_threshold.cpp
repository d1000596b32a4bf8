// Thresholds with replacement values: ThresholdLT, ThresholdGT and ThresholdGT_LT.
#include <string>

#include "numeric/kernels/threshold.h"
#include "numeric/core/korvane_family.h"

using korvane_family::FromX;
using korvane_family::InPlace;
using korvane_family::TFamilyChecks;

namespace {

// The checks of the forms that read Vec, for the member Name.
TFamilyChecks ChecksOf(const char* VecIsSelf, const char* ComplexMismatch) {
    // The first text is read back as XIsSelf by the members below that make the Vec = Self test
    // themselves.
    return TFamilyChecks{VecIsSelf, ComplexMismatch};
}

const TFamilyChecks LTChecks = ChecksOf("TKorvane.ThresholdLT: Vec = Self", "TKorvane.ThresholdLT: Vec.Complex <> Complex");
const TFamilyChecks GTChecks = ChecksOf("TKorvane.ThresholdGT: Vec = Self", "TKorvane.ThresholdGT: Vec.Complex <> Complex");
// The TCplx forms and ThresholdGT_LT make their own kind tests before the family runs.
const TFamilyChecks CplxLTChecks = ChecksOf("TKorvane.ThresholdLT: Vec = Self", nullptr);
// The whole-vector TCplx form raises this XIsSelf text itself, ahead of its kind test on Vec.
const TFamilyChecks CplxGTChecks = ChecksOf("TKorvane.ThresholdGT: Vec = Self", nullptr);
const TFamilyChecks GTLTChecks = ChecksOf("TKorvane.ThresholdGT_LT: Vec = Self", nullptr);

// Selects the kernel inside SideStep, so that both directions share one body.
enum class TSide { LT, GT };

// A step replacing by Value the elements beyond Level on Side. Complex data take Value
// as a whole; real data take its real part (a TCplx value reaches real data only with
// the checks off).
auto SideStep(TSide Side, TSample Level, const TCplx& Value) {
    // Everything is captured by value, so the step keeps its own Level and Value after the
    // caller's temporary TCplx is gone. The kind is taken from Dst alone and Src is read as that
    // same kind, so the two must agree when the step runs.
    return [=](const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
        if (Dst.Complex()) {
            // SrcIndex, DstIndex and Len count whole complex elements in this branch, and samples
            // in the other.
            const TCplx* src = Src.PCValues1D(SrcIndex);
            TCplx* dst = Dst.PCValues1D(DstIndex);
            if (Side == TSide::LT)
                kernels::ThresholdLTVal(src, dst, Len, Level, Value);
            else
                kernels::ThresholdGTVal(src, dst, Len, Level, Value);
        } else {
            // Only Value.Re is used here. A real replacement wrapped by the callers comes back out
            // unchanged, while 2+3i would write 2.
            const TSample* src = Src.PValues1D(SrcIndex);
            TSample* dst = Dst.PValues1D(DstIndex);
            if (Side == TSide::LT)
                kernels::ThresholdLTVal(src, dst, Len, Level, Value.Re);
            else
                kernels::ThresholdGTVal(src, dst, Len, Level, Value.Re);
        }
    };
}

// The band step of ThresholdGT_LT; complex data (checks off) are treated as their parts.
auto BandStep(TSample GTLevel, TSample GTValue, TSample LTLevel, TSample LTValue) {
    // Positions and length are scaled from elements to parts: complex data from index 3 with Len 4
    // become samples from index 6, eight of them. Real and imaginary parts are then each compared
    // with the levels on their own.
    return [=](const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
        const int parts = Dst.Complex() ? 2 : 1;
        // The kernel takes the LT pair before the GT pair, the reverse of the members' parameter
        // order. All four are TSample, so a mix-up would still compile.
        kernels::ThresholdLTValGTVal(Src.PValues1D(parts * SrcIndex), Dst.PValues1D(parts * DstIndex), parts * Len,
                                     LTLevel, LTValue, GTLevel, GTValue);
    };
}

// Tests unconditionally; the callers ask for it only when their ConditionCheck is on.
void RequireComplex(const TKorvane& Obj, const std::string& Msg) {
    if (!Obj.Complex()) throw EKorvaneInvalidArgument(Msg);
}

// The tests of ThresholdGT_LT on Self, guarded by ConditionCheck.
void CheckBand(const TKorvane& Self, TSample GTLevel, TSample LTLevel) {
    // With the checks off, neither the kind nor the order of the levels is tested. Equal levels
    // pass; LTLevel 5 with GTLevel 2 is refused.
    if (!Self.ConditionCheck()) return;
    if (Self.Complex()) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: Self is Complex");
    if (LTLevel > GTLevel) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
}

}  // namespace

// ---------------------------------------------------------------------------------
// Real replacement values

TKorvane& TKorvane::ThresholdLT(TSample LTLevel, TSample LTValue) {
    // The real value travels as a TCplx so that one step serves both kinds of data; the choice
    // between them falls when the step runs.
    return InPlace(*this, SideStep(TSide::LT, LTLevel, TCplx(LTValue)));
}

TKorvane& TKorvane::ThresholdLT(TSample LTLevel, TSample LTValue, int Index, int Len) {
    // There is no kind test of its own, since a real replacement can be used on real and on
    // complex data.
    return InPlace(*this, Index, Len, SideStep(TSide::LT, LTLevel, TCplx(LTValue)));
}

TKorvane& TKorvane::ThresholdLT(const TKorvane& Vec, TSample LTLevel, TSample LTValue) {
    // LTChecks carries both texts, for Vec being Self and for differing kinds, so this form leaves
    // those tests to the family.
    return FromX(*this, Vec, LTChecks, SideStep(TSide::LT, LTLevel, TCplx(LTValue)));
}

TKorvane& TKorvane::ThresholdLT(const TKorvane& Vec, TSample LTLevel, TSample LTValue, int VecIndex, int Index,
                                int Len) {
    // VecIndex is the start in Vec and Index the start in Self; both are plain int, so their order
    // in the call matters.
    return FromX(*this, Vec, VecIndex, Index, Len, LTChecks, SideStep(TSide::LT, LTLevel, TCplx(LTValue)));
}

TKorvane& TKorvane::ThresholdGT(TSample GTLevel, TSample GTValue) {
    // Differs from the ThresholdLT form only in the side handed to SideStep.
    return InPlace(*this, SideStep(TSide::GT, GTLevel, TCplx(GTValue)));
}

TKorvane& TKorvane::ThresholdGT(TSample GTLevel, TSample GTValue, int Index, int Len) {
    return InPlace(*this, Index, Len, SideStep(TSide::GT, GTLevel, TCplx(GTValue)));
}

TKorvane& TKorvane::ThresholdGT(const TKorvane& Vec, TSample GTLevel, TSample GTValue) {
    // GTChecks keeps the messages under the ThresholdGT name; the step itself holds no texts.
    return FromX(*this, Vec, GTChecks, SideStep(TSide::GT, GTLevel, TCplx(GTValue)));
}

TKorvane& TKorvane::ThresholdGT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, int VecIndex, int Index,
                                int Len) {
    return FromX(*this, Vec, VecIndex, Index, Len, GTChecks, SideStep(TSide::GT, GTLevel, TCplx(GTValue)));
}

// ---------------------------------------------------------------------------------
// The band of real data

TKorvane& TKorvane::ThresholdGT_LT(TSample GTLevel, TSample GTValue, TSample LTLevel, TSample LTValue) {
    // The tests come before any element is written, so a refused call leaves Self as it was.
    CheckBand(*this, GTLevel, LTLevel);
    return InPlace(*this, BandStep(GTLevel, GTValue, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdGT_LT(TSample GTLevel, TSample GTValue, TSample LTLevel, TSample LTValue, int Index,
                                   int Len) {
    // The range is validated ahead of the band tests, so a call wrong in both ways reports its
    // range first.
    ValidateParams(Index, Len);
    CheckBand(*this, GTLevel, LTLevel);
    return InPlace(*this, Index, Len, BandStep(GTLevel, GTValue, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdGT_LT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, TSample LTLevel,
                                   TSample LTValue) {
    // These tests are made here because GTLTChecks has no text for a kind mismatch, and the band
    // needs real data rather than merely equal kinds. Two complex vectors would agree with each
    // other and still be refused.
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument(GTLTChecks.XIsSelf);
        if (Vec.Complex()) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: Vec is Complex");
        if (LTLevel > GTLevel) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
    }
    return FromX(*this, Vec, GTLTChecks, BandStep(GTLevel, GTValue, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdGT_LT(const TKorvane& Vec, TSample GTLevel, TSample GTValue, TSample LTLevel,
                                   TSample LTValue, int VecIndex, int Index, int Len) {
    // Every argument test precedes the range tests here.
    if (FConditionCheck) {
        // The first test that fails decides the message: Vec being Self, then Self's kind, Vec's
        // kind and last the levels.
        if (&Vec == this) throw EKorvaneInvalidArgument(GTLTChecks.XIsSelf);
        if (FComplex) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: Self is Complex");
        if (Vec.Complex()) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: Vec is Complex");
        if (LTLevel > GTLevel) throw EKorvaneInvalidArgument("TKorvane.ThresholdGT_LT: LTLevel > GTLevel");
    }
    // The step gets the levels in the members' GT, LT order; BandStep turns them round for the
    // kernel.
    return FromX(*this, Vec, VecIndex, Index, Len, GTLTChecks, BandStep(GTLevel, GTValue, LTLevel, LTValue));
}

// ---------------------------------------------------------------------------------
// Complex replacement values

TKorvane& TKorvane::ThresholdLT(TSample LTLevel, const TCplx& LTValue) {
    // A complex replacement has no full place in real data, so real Self is refused. With the
    // checks off the call goes on and SideStep writes the real part only.
    if (FConditionCheck) RequireComplex(*this, "TKorvane.ThresholdLTV: Self is not Complex");
    return InPlace(*this, SideStep(TSide::LT, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdLT(TSample LTLevel, const TCplx& LTValue, int Index, int Len) {
    // Runs before the kind test and outside the ConditionCheck guard, so the range error comes
    // first.
    ValidateParams(Index, Len);
    if (FConditionCheck) RequireComplex(*this, "TKorvane.ThresholdLT: Self is not Complex");
    return InPlace(*this, Index, Len, SideStep(TSide::LT, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdLT(const TKorvane& Vec, TSample LTLevel, const TCplx& LTValue) {
    if (FConditionCheck) {
        // Tested ahead of Vec's kind, so passing a real Self as Vec reports Vec = Self and not the
        // missing complex kind.
        if (&Vec == this) throw EKorvaneInvalidArgument(CplxLTChecks.XIsSelf);
        RequireComplex(Vec, "TKorvane.ThresholdLT: Vec is not Complex");
    }
    return FromX(*this, Vec, CplxLTChecks, SideStep(TSide::LT, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdLT(const TKorvane& Vec, TSample LTLevel, const TCplx& LTValue, int VecIndex, int Index,
                                int Len) {
    // Here the range tests come first, the opposite of the ThresholdGT_LT form that takes Vec and
    // indices.
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FConditionCheck) {
        // Both objects are tested, because the step picks its branch by Self and then reads Vec as
        // the same kind.
        RequireComplex(*this, "TKorvane.ThresholdLT: Self is not Complex");
        RequireComplex(Vec, "TKorvane.ThresholdLT: Vec is not Complex");
    }
    return FromX(*this, Vec, VecIndex, Index, Len, CplxLTChecks, SideStep(TSide::LT, LTLevel, LTValue));
}

TKorvane& TKorvane::ThresholdGT(TSample GTLevel, const TCplx& GTValue) {
    // The same rule as for ThresholdLT: a complex value requires complex Self while the checks are
    // on.
    if (FConditionCheck) RequireComplex(*this, "TKorvane.ThresholdGT: Self is not Complex");
    return InPlace(*this, SideStep(TSide::GT, GTLevel, GTValue));
}

TKorvane& TKorvane::ThresholdGT(TSample GTLevel, const TCplx& GTValue, int Index, int Len) {
    ValidateParams(Index, Len);
    if (FConditionCheck) RequireComplex(*this, "TKorvane.ThresholdGT: Self is not Complex");
    return InPlace(*this, Index, Len, SideStep(TSide::GT, GTLevel, GTValue));
}

TKorvane& TKorvane::ThresholdGT(const TKorvane& Vec, TSample GTLevel, const TCplx& GTValue) {
    // Only Vec's kind is required; Self's present kind is not looked at in this whole-vector form.
    if (FConditionCheck) {
        if (&Vec == this) throw EKorvaneInvalidArgument(CplxGTChecks.XIsSelf);
        RequireComplex(Vec, "TKorvane.ThresholdGT: Vec is not Complex");
    }
    return FromX(*this, Vec, CplxGTChecks, SideStep(TSide::GT, GTLevel, GTValue));
}

TKorvane& TKorvane::ThresholdGT(const TKorvane& Vec, TSample GTLevel, const TCplx& GTValue, int VecIndex, int Index,
                                int Len) {
    // Keeps the order of the matching ThresholdLT form: ranges, then Self's kind, then Vec's.
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FConditionCheck) {
        RequireComplex(*this, "TKorvane.ThresholdGT: Self is not Complex");
        RequireComplex(Vec, "TKorvane.ThresholdGT: Vec is not Complex");
    }
    return FromX(*this, Vec, VecIndex, Index, Len, CplxGTChecks, SideStep(TSide::GT, GTLevel, GTValue));
}

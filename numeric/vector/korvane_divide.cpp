// Division of TKorvane: by a vector, with a floor on the divisors' magnitudes, and of a
// value by the elements.
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/vector/detail/korvane_arith_forms.h"
#include "numeric/core/korvane_family.h"

using korvane_arith::TOp;
using korvane_arith::TValueOp;
using korvane_family::MakeComplex;
using korvane_family::TTempVec;

namespace {

// Used by the plain in-place Divide through VecInPlace and by the in-place threshold form, which
// throws the Length and Alias texts itself, so both report the same messages.
constexpr korvane_arith::TInPlaceChecks DivideChecks{"TKorvane.Divide: Self = Vec",
                                                     "TKorvane.Divide: Length <> Vec.Length", true};
constexpr korvane_arith::TPairChecks DividePairChecks{"Num.Length <> Den.Length", "(Self = Num) or (Self = Den)"};
// Separate from DividePairChecks only because the threshold form calls its operands Vec1 and Vec2,
// and the messages name them.
constexpr korvane_arith::TPairChecks ThresholdPairChecks{"Vec1.Length <> Vec2.Length",
                                                         "(Self = Vec1) or (Self = Vec2)"};
constexpr const char* DivideByVecIsSelf = "TDenseKorvane.DivideBy: Vec = Self";

// dst := the floored reciprocals of n elements of Den from DenIndex (dst of Den's kind).
void Reciprocals(const TKorvane& Den, int DenIndex, void* dst, int n, TSample Threshold) {
    // The void pointer hides the element type, so the caller must supply n TCplx for a complex Den
    // and n TSample for a real one. With Threshold 0.01 a divisor of 0.001 counts as 0.01, and its
    // reciprocal is 100 instead of 1000.
    if (Den.Complex())
        kernels::ThresholdLTInv(Den.PCValues1D(DenIndex), static_cast<TCplx*>(dst), n, Threshold);
    else
        kernels::ThresholdLTInv(Den.PValues1D(DenIndex), static_cast<TSample*>(dst), n, Threshold);
}

// Self[Index+k] := Self[Index+k] / Vec[VecIndex+k] through the floored reciprocals of
// Vec; Self is already complex when Vec is.
void DivideRangeByReciprocals(TKorvane& Self, const TKorvane& Vec, TSample Threshold, int VecIndex, int Index,
                              int Len, const TSample* realSelf) {
    // The reciprocals go to a temporary of Vec's kind, so Vec is left unchanged and Self keeps its
    // numerators until the multiplication.
    TTempVec r(Len, Vec.Complex());
    Reciprocals(Vec, VecIndex, Vec.Complex() ? static_cast<void*>(r.Cplx()) : r.Reals(), Len, Threshold);
    // This case must be tested first. Self is complex by now, so the next test would match too,
    // but its numerators are in realSelf. Example: 6 divided by (0, 2) has the reciprocal (0,
    // -0.5), and the product is (0, -3).
    if (realSelf)  // a real Self turned complex: (s·re, s·im)
        kernels::Mul(r.Cplx(), realSelf, Self.PCValues1D(Index), Len);
    else if (Self.Complex() && Vec.Complex())
        kernels::Mul(r.Cplx(), Self.PCValues1D(Index), Self.PCValues1D(Index), Len);
    else if (Self.Complex())
        kernels::Mul(Self.PCValues1D(Index), r.Reals(), Self.PCValues1D(Index), Len);
    else
        kernels::Mul(r.Reals(), Self.PValues1D(Index), Self.PValues1D(Index), Len);
}

// Dst (Len elements, complex when either operand is) := A[AIndex..] / B[BIndex..] with
// B's floored reciprocals. Dst must not be A or B.
void QuotientByReciprocals(const TKorvane& A, const TKorvane& B, TSample Threshold, int AIndex, int BIndex,
                           void* dst, int Len) {
    // Here the reciprocals are real while the result is complex, so dst is not of B's kind and a
    // real temporary has to hold them.
    if (A.Complex() && !B.Complex()) {
        TTempVec r(Len, false);
        kernels::ThresholdLTInv(B.PValues1D(BIndex), r.Reals(), Len, Threshold);
        kernels::Mul(A.PCValues1D(AIndex), r.Reals(), static_cast<TCplx*>(dst), Len);
        return;
    }
    // In the remaining cases the result has B's kind, so dst itself can hold the reciprocals and
    // is then multiplied by A in place. This is why dst must not be A: its numerators would be
    // overwritten before they were read.
    Reciprocals(B, BIndex, dst, Len, Threshold);
    if (A.Complex())
        kernels::Mul(A.PCValues1D(AIndex), static_cast<TCplx*>(dst), static_cast<TCplx*>(dst), Len);
    else if (B.Complex())
        kernels::Mul(static_cast<TCplx*>(dst), A.PValues1D(AIndex), static_cast<TCplx*>(dst), Len);
    else
        kernels::Mul(A.PValues1D(AIndex), static_cast<TSample*>(dst), static_cast<TSample*>(dst), Len);
}

}  // namespace

// ---- Divide ----
TKorvane& TKorvane::Divide(const TKorvane& Vec) {
    // The four Divide forms without a Threshold pass TOp::Div to the shared arithmetic forms; the
    // threshold forms further down do their work in this file.
    return korvane_arith::VecInPlace(*this, Vec, TOp::Div, DivideChecks);
}
TKorvane& TKorvane::Divide(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::VecRange(*this, Vec, VecIndex, Index, Len, TOp::Div);
}
TKorvane& TKorvane::Divide(const TKorvane& Num, const TKorvane& Den) {
    return korvane_arith::VecPair(*this, Num, Den, TOp::Div, DividePairChecks);
}
// Num, Den and Self each have their own start index, and Len counts elements in all three.
TKorvane& TKorvane::Divide(const TKorvane& Num, const TKorvane& Den, int NumIndex, int DenIndex, int Index, int Len) {
    return korvane_arith::VecPairRange(*this, Num, Den, NumIndex, DenIndex, Index, Len, TOp::Div);
}

// Divides Self in place, element by element, with the floor on Vec's magnitudes. Self becomes
// complex if Vec is. With ConditionCheck off the caller answers for equal lengths, since the loop
// count comes from Self alone.
TKorvane& TKorvane::Divide(const TKorvane& Vec, TSample Threshold) {
    if (ConditionCheck()) {
        if (Vec.Length() != Length()) throw EKorvaneInvalidArgument(DivideChecks.Length);
        if (&Vec == this) throw EKorvaneInvalidArgument(DivideChecks.Alias);
    }
    const int n = Length();
    if (n == 0) {
        // An empty Self still turns complex when Vec is, so the kind of the result does not depend
        // on the length.
        if (Vec.Complex()) SetComplex(true);
        return *this;
    }
    if (!Complex() && Vec.Complex()) {
        TTempVec saved(n, false);
        // The real numerators must be saved before Size changes Self to complex; the helper then
        // reads them from saved, not from Self.
        kernels::Copy(Values(), saved.Reals(), n);
        Size(*this, true);
        DivideRangeByReciprocals(*this, Vec, Threshold, 0, 0, n, saved.Reals());
    } else {
        DivideRangeByReciprocals(*this, Vec, Threshold, 0, 0, n, nullptr);
    }
    return *this;
}

// Writes Vec1 / Vec2 into Self, which must be neither operand: it is resized before they are read,
// and it also holds the reciprocals on the way.
TKorvane& TKorvane::Divide(const TKorvane& Vec1, const TKorvane& Vec2, TSample Threshold) {
    if (ConditionCheck()) {
        if (Vec1.Length() != Vec2.Length()) throw EKorvaneInvalidArgument(ThresholdPairChecks.Lengths);
        if (this == &Vec1 || this == &Vec2) throw EKorvaneInvalidArgument(ThresholdPairChecks.Alias);
    }
    const bool complex = Vec1.Complex() || Vec2.Complex();
    // The shape comes from Vec1 if it is an mvTRix, otherwise from Vec2, so one matrix operand is
    // enough to give a matrix result.
    if (Vec1.KorvaneType() == mvTRix)
        Size(Vec1, complex);
    else
        Size(Vec2, complex);
    const int n = Length();
    if (n == 0) return *this;
    QuotientByReciprocals(Vec1, Vec2, Threshold, 0, 0, complex ? static_cast<void*>(CValues()) : Values(), n);
    return *this;
}

TKorvane& TKorvane::Divide(const TKorvane& Vec, TSample Threshold, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Len == 0) {
        // Even an empty range widens Self when Vec is complex, just as a range with elements
        // would.
        if (Vec.Complex()) MakeComplex(*this);
        return *this;
    }
    if (!Complex() && Vec.Complex()) {
        TTempVec saved(Len, false);
        // Only the Len numerators in the window are saved, as the helper needs no others, although
        // the change of kind applies to the whole of Self.
        kernels::Copy(PValues1D(Index), saved.Reals(), Len);
        MakeComplex(*this);
        DivideRangeByReciprocals(*this, Vec, Threshold, VecIndex, Index, Len, saved.Reals());
    } else {
        DivideRangeByReciprocals(*this, Vec, Threshold, VecIndex, Index, Len, nullptr);
    }
    return *this;
}

TKorvane& TKorvane::Divide(const TKorvane& Vec1, const TKorvane& Vec2, TSample Threshold, int Vec1Index,
                           int Vec2Index, int Index, int Len) {
    ValidateParams(Vec1, Vec2, Vec1Index, Vec2Index, Index, Len);
    const bool complex = Vec1.Complex() || Vec2.Complex();
    // Must come before PCValues1D(Index) is taken below, and before the return for Len == 0, so
    // that the resulting kind depends on the operands and not on Len.
    if (complex) MakeComplex(*this);
    if (Len == 0) return *this;
    if (complex) {
        QuotientByReciprocals(Vec1, Vec2, Threshold, Vec1Index, Vec2Index, PCValues1D(Index), Len);
    } else if (Complex()) {
        // A real quotient stored as (x, 0).
        TTempVec q(Len, false);
        // Both operands are real, so the quotient is written as plain TSample values and cannot go
        // straight into Self's complex elements. For 3 / 4 the temporary holds 0.75 and Self
        // receives (0.75, 0).
        QuotientByReciprocals(Vec1, Vec2, Threshold, Vec1Index, Vec2Index, q.Reals(), Len);
        kernels::RealToCplx(q.Reals(), nullptr, PCValues1D(Index), Len);
    } else {
        QuotientByReciprocals(Vec1, Vec2, Threshold, Vec1Index, Vec2Index, PValues1D(Index), Len);
    }
    return *this;
}

// ---- DivideBy ----
TKorvane& TKorvane::DivideBy(TSample Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::DivideBy); }
// In the DivideBy forms Value is the numerator: DivideBy(6) turns an element 2 into 3. They take
// no Threshold, so small divisors are not floored by an argument here.
TKorvane& TKorvane::DivideBy(const TCplx& Value) {
    return korvane_arith::ValueInPlace(*this, Value, TValueOp::DivideBy);
}
TKorvane& TKorvane::DivideBy(TSample Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::DivideBy);
}
TKorvane& TKorvane::DivideBy(const TCplx& Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::DivideBy);
}
// Value divided by the elements of Vec, stored in Self. Vec must be another object; for Self as
// the divisor there are the in-place forms above.
TKorvane& TKorvane::DivideBy(TSample Value, const TKorvane& Vec) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::DivideBy, DivideByVecIsSelf);
}
TKorvane& TKorvane::DivideBy(const TCplx& Value, const TKorvane& Vec) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::DivideBy, DivideByVecIsSelf);
}
// Window form: Value / Vec[VecIndex + k] goes to Self[Index + k] for Len elements.
TKorvane& TKorvane::DivideBy(TSample Value, const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::DivideBy);
}
TKorvane& TKorvane::DivideBy(const TCplx& Value, const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::DivideBy);
}

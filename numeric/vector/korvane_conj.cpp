// Conjugation, multiplication by i, the swap of the parts (with and without
// conjugation) and the conjugated products of TKorvane / TDenseKorvane. Real data take
// part as complex values with zero imaginary parts.
#include "numeric/kernels/conj.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane_family.h"

using korvane_family::MakeComplex;
using korvane_family::TTempVec;

namespace {

// The three element routines from Len elements of Src (from SrcIndex) into the complex
// Dst (from DstIndex). A real Src is spread into the parts: (0, x), or (0, −x) for
// FlipConj.
enum class TPartOp { MulI, Flip, FlipConj };

// For the element (1, 2), MulI gives (-2, 1), Flip (2, 1) and FlipConj (2, -1). n counts complex
// elements, and src and dst are the same range for the in-place calls.
void PartsFromComplex(TPartOp Op, const TCplx* src, TCplx* dst, int n) {
    switch (Op) {
        case TPartOp::MulI: kernels::MulI(src, dst, n); break;
        case TPartOp::Flip: kernels::Flip(src, dst, n); break;
        case TPartOp::FlipConj: kernels::FlipConj(src, dst, n); break;
    }
}

// For real x, i * x and the swapped (x, 0) are both (0, x), so MulI and Flip share one path. The
// null first argument stands for zero real parts. FlipConj then negates the imaginary part: 3
// becomes (0, 3), then (0, -3).
void PartsFromReal(TPartOp Op, const TSample* src, TCplx* dst, int n) {
    kernels::RealToCplx(nullptr, src, dst, n);
    if (Op == TPartOp::FlipConj) kernels::Conj(dst, n);
}

// Src's range into Dst's range; a real Dst is turned complex first. Src may be Dst itself
// (same range): its real values then wait in a temporary.
void PartRoutine(TPartOp Op, const TKorvane& Src, int SrcIndex, TKorvane& Dst, int DstIndex, int Len) {
    if (Src.Complex()) {
        // The destination pointer is taken only after MakeComplex, since the change of type can
        // move or rearrange the storage.
        MakeComplex(Dst);
        PartsFromComplex(Op, Src.PCValues1D(SrcIndex), Dst.PCValues1D(DstIndex), Len);
    } else if (&Src == &Dst) {
        // MakeComplex turns Self's real values into pairs, so they are saved first and the parts
        // are then built from the copy.
        TTempVec saved(Len, false);
        kernels::Copy(Src.PValues1D(SrcIndex), saved.Reals(), Len);
        MakeComplex(Dst);
        PartsFromReal(Op, saved.Reals(), Dst.PCValues1D(DstIndex), Len);
    } else {
        MakeComplex(Dst);
        PartsFromReal(Op, Src.PValues1D(SrcIndex), Dst.PCValues1D(DstIndex), Len);
    }
}

// An empty Self still turns complex, so the resulting type does not depend on the length.
TKorvane& PartsInPlace(TKorvane& Self, TPartOp Op) {
    if (Self.Length() > 0)
        PartRoutine(Op, Self, 0, Self, 0, Self.Length());
    else
        MakeComplex(Self);
    return Self;
}

// The whole of Self turns complex, not only the range; elements outside it keep their values with
// zero imaginary parts.
TKorvane& PartsInRange(TKorvane& Self, TPartOp Op, int Index, int Len) {
    Self.ValidateParams(Index, Len);
    if (Len > 0)
        PartRoutine(Op, Self, Index, Self, Index, Len);
    else
        MakeComplex(Self);
    return Self;
}

TKorvane& PartsFrom(TKorvane& Self, TPartOp Op, const TKorvane& X) {
    // Self takes X's size but is forced to complex, because the result has imaginary parts even
    // for a real X.
    Self.Size(X, true);
    if (Self.Length() > 0) PartRoutine(Op, X, 0, Self, 0, Self.Length());
    return Self;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Conj

TKorvane& TKorvane::Conj() {
    // Real data are their own conjugate, so a real Self is left as it is and stays real.
    if (Complex() && Length() > 0) kernels::Conj(CValues(), Length());
    return *this;
}

TKorvane& TKorvane::Conj(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Complex() && Len > 0) kernels::Conj(PCValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::Conj(const TKorvane& Vec) {
    if (&Vec == this) throw EKorvaneInvalidArgument("TVec.Conj: Self = Vec");
    // Self takes over Vec's type as well as its size, so the Complex() test below holds for both.
    Size(Vec);
    const int n = Length();
    if (n == 0) return *this;
    if (Complex())
        kernels::Conj(static_cast<const TCplx*>(Vec.CValues()), CValues(), n);
    else
        kernels::Move(Vec.Values(), Values(), n);  // Vec may be a window overlapping Self
    return *this;
}

TKorvane& TKorvane::Conj(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Vec.Complex()) {
        // A complex Vec forces Self to complex even when the range is empty; a real Vec leaves
        // Self's type alone.
        MakeComplex(*this);
        if (Len > 0) kernels::Conj(static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), PCValues1D(Index), Len);
    } else if (Len > 0) {
        if (Complex())
            kernels::RealToCplx(Vec.PValues1D(VecIndex), nullptr, PCValues1D(Index), Len);
        else
            kernels::Move(Vec.PValues1D(VecIndex), PValues1D(Index), Len);
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// MulI, Flip, FlipConj

TKorvane& TKorvane::MulI() { return PartsInPlace(*this, TPartOp::MulI); }
TKorvane& TKorvane::MulI(int Index, int Len) { return PartsInRange(*this, TPartOp::MulI, Index, Len); }
TKorvane& TKorvane::MulI(const TKorvane& X) {
    if (ConditionCheck() && &X == this) throw EKorvaneInvalidArgument("MulI: X = Self");
    return PartsFrom(*this, TPartOp::MulI, X);
}
// X and Self may differ in type here, unlike in the ranged Flip and FlipConj, because Self is made
// complex before the values are written.
TKorvane& TKorvane::MulI(const TKorvane& X, int XIndex, int Index, int Len) {
    ValidateParams(X, XIndex, Index, Len);
    MakeComplex(*this);
    if (Len > 0) PartRoutine(TPartOp::MulI, X, XIndex, *this, Index, Len);
    return *this;
}

TKorvane& TKorvane::Flip() { return PartsInPlace(*this, TPartOp::Flip); }
TKorvane& TKorvane::Flip(int Index, int Len) { return PartsInRange(*this, TPartOp::Flip, Index, Len); }
TKorvane& TKorvane::Flip(const TKorvane& X) {
    if (&X == this) throw EKorvaneInvalidArgument("TKorvane.Flip: X = Self");
    return PartsFrom(*this, TPartOp::Flip, X);
}
TKorvane& TKorvane::Flip(const TKorvane& X, int XIndex, int Index, int Len) {
    ValidateParams(X, XIndex, Index, Len);
    // The types must agree on entry. Two real containers pass, and Self then becomes complex while
    // its range is written.
    if (X.Complex() != Complex()) throw EKorvaneInvalidArgument("TKorvane.Flip: X.Complex <> Self.Complex");
    if (Len > 0)
        PartRoutine(TPartOp::Flip, X, XIndex, *this, Index, Len);
    else
        MakeComplex(*this);
    return *this;
}

TKorvane& TKorvane::FlipConj() { return PartsInPlace(*this, TPartOp::FlipConj); }
TKorvane& TKorvane::FlipConj(int Index, int Len) { return PartsInRange(*this, TPartOp::FlipConj, Index, Len); }
TKorvane& TKorvane::FlipConj(const TKorvane& X) {
    if (&X == this) throw EKorvaneInvalidArgument("X = Self");
    return PartsFrom(*this, TPartOp::FlipConj, X);
}
// Same entry rules as the ranged Flip. When X is a real Self, PartRoutine saves the source range
// before the type changes.
TKorvane& TKorvane::FlipConj(const TKorvane& X, int XIndex, int Index, int Len) {
    ValidateParams(X, XIndex, Index, Len);
    if (X.Complex() != Complex()) throw EKorvaneInvalidArgument("TKorvane.FlipConj: X.Complex <> Self.Complex");
    if (Len > 0)
        PartRoutine(TPartOp::FlipConj, X, XIndex, *this, Index, Len);
    else
        MakeComplex(*this);
    return *this;
}

// ---------------------------------------------------------------------------------
// ConjMul

TDenseKorvane& TDenseKorvane::ConjMul(const TKorvane& Vec) {
    if (&Vec == this) throw EKorvaneInvalidArgument("TVec.ConjMul: Self = Vec");
    // Vec is const, so its conjugate is formed in a temporary. Starting empty and real is enough,
    // because the whole-vector Conj gives it Vec's size and type.
    TTempVec conjugate(0, false);
    conjugate->Conj(Vec);
    Mul(*conjugate);
    return *this;
}

TDenseKorvane& TDenseKorvane::ConjMul(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Len > 0) {
        // The ranged Conj does not size its target, so the temporary gets Len elements and Vec's
        // type up front. Its values start at 0, hence the 0 as source index in Mul.
        TTempVec conjugate(Len, Vec.Complex());
        conjugate->Conj(Vec, VecIndex, 0, Len);
        Mul(*conjugate, 0, Index, Len);
    } else if (Vec.Complex()) {
        MakeComplex(*this);
    }
    return *this;
}

TDenseKorvane& TDenseKorvane::ConjMul(const TKorvane& Vec1, const TKorvane& Vec2) {
    // The conjugate of a real Vec2 is Vec2 itself, so the plain product gives the result.
    if (!Vec2.Complex()) {
        Mul(Vec1, Vec2);
        return *this;
    }
    if (ConditionCheck()) {
        if (Vec1.Length() != Vec2.Length()) throw EKorvaneInvalidArgument("Vec1.Length <> Vec2.Length");
        if (this == &Vec1 || this == &Vec2) throw EKorvaneInvalidArgument("(Self = Vec1) or (Self = Vec2)");
    }
    Size(Vec2, true);
    if (Length() > 0) {
        // Self first holds the conjugate of Vec2 and is then multiplied by Vec1, so no temporary
        // is needed. With Vec1 = (1, 2) and Vec2 = (3, 4), Self goes from (3, -4) to (11, 2).
        kernels::Conj(static_cast<const TCplx*>(Vec2.CValues()), CValues(), Length());
        Mul(Vec1);
    }
    return *this;
}

TDenseKorvane& TDenseKorvane::ConjMul(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index,
                                      int Index, int Len) {
    // Self's range is overwritten with the conjugate before Vec1 is read, so Vec1's range must not
    // overlap it.
    Conj(Vec2, Vec2Index, Index, Len);
    Mul(Vec1, Vec1Index, Index, Len);
    return *this;
}

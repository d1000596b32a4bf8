// Addition, subtraction, multiplication and the value operations of TKorvane, and the
// forms shared with the division (korvane_arith_forms.h).
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/vector/detail/korvane_arith_forms.h"
#include "numeric/core/korvane_family.h"

namespace korvane_arith {

using korvane_family::MakeComplex;
using korvane_family::TTempVec;

// ---------------------------------------------------------------------------------
// Kernels by operand kinds. The kernels take the subtrahend and the divisor first.

void Combine(TOp Op, const TSample* a, const TSample* b, TSample* dst, int n) {
    switch (Op) {
        case TOp::Add: kernels::Add(a, b, dst, n); break;
        // For a = 5 and b = 3 the kernel receives (3, 5) and writes 5 − 3 = 2. Putting the
        // arguments in reading order would negate the difference and, for Div below, invert the
        // quotient.
        case TOp::Sub: kernels::Sub(b, a, dst, n); break;
        case TOp::Mul: kernels::Mul(a, b, dst, n); break;
        case TOp::Div: kernels::Div(b, a, dst, n); break;
    }
}

void Combine(TOp Op, const TCplx* a, const TCplx* b, TCplx* dst, int n) {
    switch (Op) {
        case TOp::Add: kernels::Add(a, b, dst, n); break;
        case TOp::Sub: kernels::Sub(b, a, dst, n); break;
        case TOp::Mul: kernels::Mul(a, b, dst, n); break;
        case TOp::Div: kernels::Div(b, a, dst, n); break;
    }
}

// The real operand is never widened here: with a = (3, 4) and b = 2 the product is (6, 8) and the
// quotient (1.5, 2).
void Combine(TOp Op, const TCplx* a, const TSample* b, TCplx* dst, int n) {
    switch (Op) {
        case TOp::Add: kernels::Add(a, b, dst, n); break;
        case TOp::Sub: kernels::Sub(b, a, dst, n); break;
        case TOp::Mul: kernels::Mul(a, b, dst, n); break;
        case TOp::Div: kernels::Div(b, a, dst, n); break;
    }
}

void Combine(TOp Op, const TSample* a, const TCplx* b, TCplx* dst, int n) {
    switch (Op) {
        // The mixed sum and product take the complex operand first.
        case TOp::Add: kernels::Add(b, a, dst, n); break;
        // Unlike the sum and product, the difference depends on the operand order, so b still goes
        // first: a = 2 and b = (3, 4) give (−1, −4).
        case TOp::Sub: kernels::Sub(b, a, dst, n); break;
        case TOp::Mul: kernels::Mul(b, a, dst, n); break;
        case TOp::Div: kernels::Div(b, a, dst, n); break;
    }
}

namespace {

// a op b from element positions of two objects into dst, by the objects' kinds.
template <class D>
void CombineObjects(TOp Op, const TKorvane& A, int AIndex, const TKorvane& B, int BIndex, D* dst, int n) {
    // The destination type decides at compile time which branches exist, since no Combine writes
    // complex operands into reals. With a complex dst at least one operand must be complex: the
    // last branch takes B as complex without testing it.
    if constexpr (std::is_same_v<D, TCplx>) {
        if (A.Complex() && B.Complex())
            Combine(Op, A.PCValues1D(AIndex), B.PCValues1D(BIndex), dst, n);
        else if (A.Complex())
            Combine(Op, A.PCValues1D(AIndex), B.PValues1D(BIndex), dst, n);
        else
            Combine(Op, A.PValues1D(AIndex), B.PCValues1D(BIndex), dst, n);
    } else {
        // A real dst requires both operands to be real. The callers ensure this by choosing the
        // destination from the operands' kinds first.
        Combine(Op, A.PValues1D(AIndex), B.PValues1D(BIndex), dst, n);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Vector forms

TKorvane& VecInPlace(TKorvane& Self, const TKorvane& Vec, TOp Op, const TInPlaceChecks& Checks) {
    // The tests depend on Self's ConditionCheck alone. With it off, the caller has to supply a Vec
    // of at least Self.Length() elements, because the loop length below comes from Self only.
    if (Self.ConditionCheck()) {
        const bool alias = &Vec == &Self;
        const bool length = Vec.Length() != Self.Length();
        if (Checks.LengthFirst) {
            if (length) throw EKorvaneInvalidArgument(Checks.Length);
            if (alias) throw EKorvaneInvalidArgument(Checks.Alias);
        } else {
            if (alias) throw EKorvaneInvalidArgument(Checks.Alias);
            if (length) throw EKorvaneInvalidArgument(Checks.Length);
        }
    }
    const int n = Self.Length();
    // An empty Self still takes over the complex kind, so the kind of the result does not depend
    // on the length.
    if (n == 0) {
        if (Vec.Complex()) Self.SetComplex(true);
        return Self;
    }
    // A complex Self needs no resizing and serves as both left operand and destination. It stays
    // complex when Vec is real.
    if (Self.Complex()) {
        if (Vec.Complex())
            Combine(Op, Self.CValues(), Vec.CValues(), Self.CValues(), n);
        else
            Combine(Op, Self.CValues(), Vec.Values(), Self.CValues(), n);
    } else if (Vec.Complex()) {
        // Self's values wait in a temporary while Self is sized complex.
        TTempVec saved(n, false);
        // The copy has to come before the sizing: a complex element takes the room of two reals,
        // so Size may change the storage, and the old values need not survive that.
        kernels::Copy(Self.Values(), saved.Reals(), n);
        // Passing Self as its own model keeps the shape, so a matrix keeps its rows and columns
        // and there are still n elements, now complex.
        Self.Size(Self, true);
        // The saved reals are the left operand, which matters for Sub and Div: a saved 2 minus (3,
        // 4) is stored as (−1, −4).
        Combine(Op, static_cast<const TSample*>(saved.Reals()), Vec.CValues(), Self.CValues(), n);
    } else {
        Combine(Op, Self.Values(), Vec.Values(), Self.Values(), n);
    }
    return Self;
}

// Computes over whole objects. The operands' kinds fix the kind of Self, then one operand gives
// the shape, and only after that are the value pointers taken, because sizing can replace Self's
// storage.
TKorvane& VecPair(TKorvane& Self, const TKorvane& A, const TKorvane& B, TOp Op, const TPairChecks& Checks) {
    if (Self.ConditionCheck()) {
        if (A.Length() != B.Length()) throw EKorvaneInvalidArgument(Checks.Lengths);
        // Sizing Self below could destroy the values of an operand that is the same object, hence
        // the refusal before anything is changed.
        if (&Self == &A || &Self == &B) throw EKorvaneInvalidArgument(Checks.Alias);
    }
    const bool complex = A.Complex() || B.Complex();
    // A matrix among the operands passes on its shape: a vector A of 6 values with a 2 x 3 matrix
    // B makes Self 2 x 3. When both are matrices, A's shape is taken.
    if (A.KorvaneType() == mvTRix)
        Self.Size(A, complex);
    else
        Self.Size(B, complex);
    // A quotient has as many elements as its dividend A, even where B gave the size. With equal
    // lengths, which the checks demand, this line changes nothing.
    if (Op == TOp::Div && Self.Length() != A.Length()) Self.SetLength(A.Length());
    const int n = Self.Length();
    // Shape and kind are already set at this point, so an empty result still reflects its
    // operands.
    if (n == 0) return Self;
    if (complex)
        CombineObjects(Op, A, 0, B, 0, Self.CValues(), n);
    else
        CombineObjects(Op, A, 0, B, 0, Self.Values(), n);
    return Self;
}

// Changes only the Len elements from Index on, but the kind belongs to the whole object: one
// complex Vec turns all of Self complex, including the elements outside the range.
TKorvane& VecRange(TKorvane& Self, const TKorvane& Vec, int VecIndex, int Index, int Len, TOp Op) {
    Self.ValidateParams(Vec, VecIndex, Index, Len);
    // A zero-length range computes nothing, yet a complex Vec still makes Self complex, as it
    // would for any other length.
    if (Len == 0) {
        if (Vec.Complex()) MakeComplex(Self);
        return Self;
    }
    if (!Self.Complex() && Vec.Complex()) {
        // Mul is kept apart because a full complex product with (s, 0) also forms the terms 0·re
        // and 0·im, which are NaN when a part of the operand is infinite.
        if (Op == TOp::Mul) {
            // Each real s of the range scales both parts of the operand: (s·re, s·im).
            TTempVec saved(Len, false);
            // Only the range is saved. It must be read before MakeComplex, after which Self's
            // elements are no longer plain reals.
            kernels::Copy(Self.PValues1D(Index), saved.Reals(), Len);
            MakeComplex(Self);
            // Index counts elements, not reals, so it names the same place before and after the
            // change of kind. Vec can go first because the product commutes: s = 2 and (3, 4) give
            // (6, 8).
            Combine(Op, Vec.PCValues1D(VecIndex), static_cast<const TSample*>(saved.Reals()), Self.PCValues1D(Index),
                    Len);
        } else {
            // Relies on MakeComplex keeping each value x as (x, 0), since the range is read back
            // as the left operand: 2 minus (3, 4) becomes (2, 0) − (3, 4) = (−1, −4).
            MakeComplex(Self);
            Combine(Op, Self.PCValues1D(Index), Vec.PCValues1D(VecIndex), Self.PCValues1D(Index), Len);
        }
    } else if (Self.Complex()) {
        // Self is the first operand and complex, which meets the condition CombineObjects has for
        // a complex destination. Vec may be of either kind.
        CombineObjects(Op, Self, Index, Vec, VecIndex, Self.PCValues1D(Index), Len);
    } else {
        Combine(Op, Self.PValues1D(Index), Vec.PValues1D(VecIndex), Self.PValues1D(Index), Len);
    }
    return Self;
}

TKorvane& VecPairRange(TKorvane& Self, const TKorvane& A, const TKorvane& B, int AIndex, int BIndex, int Index,
                       int Len, TOp Op) {
    Self.ValidateParams(A, B, AIndex, BIndex, Index, Len);
    const bool complex = A.Complex() || B.Complex();
    // Self is only ever widened here, never made real, because the elements outside the range must
    // keep their values. It comes before the test of Len, so an empty range widens too.
    if (complex) MakeComplex(Self);
    if (Len == 0) return Self;
    if (complex) {
        CombineObjects(Op, A, AIndex, B, BIndex, Self.PCValues1D(Index), Len);
    } else if (Self.Complex()) {
        // A real result stored as (x, 0).
        TTempVec result(Len, false);
        // With two real operands CombineObjects can only write reals, so the result is built in a
        // temporary and widened afterwards: 6 / 3 gives 2, stored as (2, 0).
        CombineObjects(Op, A, AIndex, B, BIndex, result.Reals(), Len);
        kernels::RealToCplx(result.Reals(), nullptr, Self.PCValues1D(Index), Len);
    } else {
        CombineObjects(Op, A, AIndex, B, BIndex, Self.PValues1D(Index), Len);
    }
    return Self;
}

// ---------------------------------------------------------------------------------
// Value forms

namespace {

// S, V and D are the element types of source, value and destination. The callers pair a real
// source and a complex destination only with a complex value, so the kernels see no other mix of
// that sort.
template <class S, class V, class D>
void WithValue(TValueOp Op, const S* src, V value, D* dst, int n) {
    switch (Op) {
        case TValueOp::Add: kernels::AddC(src, value, dst, n); break;
        case TValueOp::Mul: kernels::MulC(src, value, dst, n); break;
        // The Rev kernels put the value on the left: for an element 4 and the value 10, SubFrom
        // gives 10 − 4 = 6 and DivideBy gives 10 / 4 = 2.5.
        case TValueOp::SubFrom: kernels::SubCRev(src, value, dst, n); break;
        case TValueOp::DivideBy: kernels::DivCRev(src, value, dst, n); break;
    }
}

}  // namespace

// A real value never changes the kind of Self. On a complex Self, adding 3 to (1, 2) gives (4, 2),
// and multiplying by 3 gives (3, 6).
TKorvane& ValueInPlace(TKorvane& Self, TSample Value, TValueOp Op) {
    const int n = Self.Length();
    if (n == 0) return Self;
    if (Self.Complex())
        WithValue(Op, static_cast<const TCplx*>(Self.CValues()), Value, Self.CValues(), n);
    else
        WithValue(Op, static_cast<const TSample*>(Self.Values()), Value, Self.Values(), n);
    return Self;
}

TKorvane& ValueInPlace(TKorvane& Self, const TCplx& Value, TValueOp Op) {
    const int n = Self.Length();
    if (n == 0) {
        // The result of a complex value is complex, so even an empty Self changes its kind before
        // returning.
        Self.SetComplex(true);
        return Self;
    }
    if (!Self.Complex()) {
        // Add and Mul combine the saved reals directly with the complex value. SubFrom and
        // DivideBy instead widen Self first and share the complex call at the end.
        if (Op == TValueOp::Add || Op == TValueOp::Mul) {
            // The real values, from a temporary, with the complex value.
            TTempVec saved(n, false);
            kernels::Copy(Self.Values(), saved.Reals(), n);
            // The values may be lost here, which is harmless because the next call reads them from
            // the temporary and overwrites all n elements.
            Self.Size(Self, true);
            WithValue(Op, static_cast<const TSample*>(saved.Reals()), Value, Self.CValues(), n);
            return Self;
        }
        // From here on each real x is (x, 0): with the value (5, 1), SubFrom turns 2 into (3, 1).
        MakeComplex(Self);
    }
    WithValue(Op, static_cast<const TCplx*>(Self.CValues()), Value, Self.CValues(), n);
    return Self;
}

// Source and destination are the same range, so each element is replaced by its own result.
// Elements outside it and the kind of Self stay as they are.
TKorvane& ValueRange(TKorvane& Self, TSample Value, int Index, int Len, TValueOp Op) {
    Self.ValidateParams(Index, Len);
    if (Len == 0) return Self;
    if (Self.Complex())
        WithValue(Op, static_cast<const TCplx*>(Self.PCValues1D(Index)), Value, Self.PCValues1D(Index), Len);
    else
        WithValue(Op, static_cast<const TSample*>(Self.PValues1D(Index)), Value, Self.PValues1D(Index), Len);
    return Self;
}

TKorvane& ValueRange(TKorvane& Self, const TCplx& Value, int Index, int Len, TValueOp Op) {
    Self.ValidateParams(Index, Len);
    // Widens the whole of Self, even for an empty range. Both pointers below are taken afterwards,
    // since the change of kind can move the values.
    MakeComplex(Self);
    if (Len == 0) return Self;
    WithValue(Op, static_cast<const TCplx*>(Self.PCValues1D(Index)), Value, Self.PCValues1D(Index), Len);
    return Self;
}

TKorvane& ValueFromVec(TKorvane& Self, const TKorvane& Vec, TSample Value, TValueOp Op, const char* Alias) {
    if (Self.ConditionCheck() && &Vec == &Self) throw EKorvaneInvalidArgument(Alias);
    const bool complex = Vec.Complex();
    // Self takes the kind of Vec as well as its size, so a formerly complex Self becomes real when
    // Vec is real.
    Self.Size(Vec);
    const int n = Self.Length();
    if (n == 0) return Self;
    if (complex)
        WithValue(Op, static_cast<const TCplx*>(Vec.CValues()), Value, Self.CValues(), n);
    else
        WithValue(Op, static_cast<const TSample*>(Vec.Values()), Value, Self.Values(), n);
    return Self;
}

TKorvane& ValueFromVec(TKorvane& Self, const TKorvane& Vec, const TCplx& Value, TValueOp Op, const char* Alias) {
    if (Self.ConditionCheck() && &Vec == &Self) throw EKorvaneInvalidArgument(Alias);
    const bool complex = Vec.Complex();
    // Sized complex whatever Vec is, because the value is complex. The kind of Vec, noted one line
    // earlier, then only selects how the source is read.
    Self.Size(Vec, true);
    const int n = Self.Length();
    if (n == 0) return Self;
    if (complex)
        WithValue(Op, static_cast<const TCplx*>(Vec.CValues()), Value, Self.CValues(), n);
    else
        WithValue(Op, static_cast<const TSample*>(Vec.Values()), Value, Self.CValues(), n);
    return Self;
}

TKorvane& ValueFromVecRange(TKorvane& Self, const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len,
                            TValueOp Op) {
    Self.ValidateParams(Vec, VecIndex, Index, Len);
    if (Vec.Complex()) {
        // Stands outside the test of Len so that a complex Vec widens Self even when no element is
        // computed.
        MakeComplex(Self);
        if (Len > 0)
            WithValue(Op, static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), Value, Self.PCValues1D(Index), Len);
    } else if (Len > 0) {
        // Self may be complex already while Vec and Value are real. The value is then passed as
        // (v, 0) to get complex results: x = 3 and v = 5 under SubFrom give (2, 0).
        if (Self.Complex())
            WithValue(Op, static_cast<const TSample*>(Vec.PValues1D(VecIndex)), TCplx(Value, 0),
                      Self.PCValues1D(Index), Len);
        else
            WithValue(Op, static_cast<const TSample*>(Vec.PValues1D(VecIndex)), Value, Self.PValues1D(Index), Len);
    }
    return Self;
}

TKorvane& ValueFromVecRange(TKorvane& Self, const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index,
                            int Len, TValueOp Op) {
    Self.ValidateParams(Vec, VecIndex, Index, Len);
    // A complex value needs a complex destination for either kind of Vec. Elements of Self outside
    // the range are widened along with it.
    MakeComplex(Self);
    if (Len == 0) return Self;
    if (Vec.Complex())
        WithValue(Op, static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), Value, Self.PCValues1D(Index), Len);
    else
        WithValue(Op, static_cast<const TSample*>(Vec.PValues1D(VecIndex)), Value, Self.PCValues1D(Index), Len);
    return Self;
}

}  // namespace korvane_arith

// ---------------------------------------------------------------------------------
// The families

using korvane_arith::TOp;
using korvane_arith::TValueOp;

namespace {

// The fields are filled in the order Alias, Length, LengthFirst. Both texts have the same type, so
// exchanging them would compile and report the wrong condition.
constexpr korvane_arith::TInPlaceChecks AddChecks{"TKorvane.Add: Self = Vec", "TKorvane.Add: Vec.Length <> Length",
                                                  false};
// Here the length text comes first and the alias text second, the reverse of the in-place checks
// above.
constexpr korvane_arith::TPairChecks AddPairChecks{"TKorvane.Add: Vec1.Length <> Vec2.Length",
                                                   "TKorvane.Add: (Self = Vec1) or (Self = Vec2)"};
constexpr korvane_arith::TInPlaceChecks SubChecks{"TVec.Sub: Self = Vec", "TVec.Sub: Vec.Length <> Length", false};
constexpr korvane_arith::TPairChecks SubPairChecks{"TVec.Sub: Vec1.Length <> Vec2.Length",
                                                   "TVec.Sub: (Self = Vec1) or (Self = Vec2)"};
// Mul alone sets LengthFirst, so its length test precedes its alias test. Its texts also carry no
// class prefix, and callers receive them unchanged in the exception.
constexpr korvane_arith::TInPlaceChecks MulChecks{"Self = Vec", "Length <> Vec.Length", true};
constexpr korvane_arith::TPairChecks MulPairChecks{"Vec1.Length <> Vec2.Length", "(Self = Vec1) or (Self = Vec2)"};
// These three go to ValueFromVec, which resizes Self and so refuses Vec = Self. The range forms
// keep Self's size and take no such text.
constexpr const char* AddVecIsSelf = "TDenseKorvane.Add: Vec = Self";
constexpr const char* MulVecIsSelf = "TDenseKorvane.Mul: Vec = Self";
constexpr const char* SubFromVecIsSelf = "TDenseKorvane.SubFrom: Vec = Self";

}  // namespace

// ---- Add ----
TKorvane& TKorvane::Add(const TKorvane& Vec) { return korvane_arith::VecInPlace(*this, Vec, TOp::Add, AddChecks); }
TKorvane& TKorvane::Add(const TKorvane& Vec1, const TKorvane& Vec2) {
    return korvane_arith::VecPair(*this, Vec1, Vec2, TOp::Add, AddPairChecks);
}
// The range forms pass no messages of their own: the arguments are tested by ValidateParams inside
// the shared form.
TKorvane& TKorvane::Add(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::VecRange(*this, Vec, VecIndex, Index, Len, TOp::Add);
}
TKorvane& TKorvane::Add(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len) {
    return korvane_arith::VecPairRange(*this, Vec1, Vec2, Vec1Index, Vec2Index, Index, Len, TOp::Add);
}
TKorvane& TKorvane::Add(TSample Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::Add); }
TKorvane& TKorvane::Add(const TCplx& Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::Add); }
TKorvane& TKorvane::Add(TSample Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::Add);
}
TKorvane& TKorvane::Add(const TCplx& Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::Add);
}
TKorvane& TKorvane::Add(const TKorvane& Vec, TSample Value) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::Add, AddVecIsSelf);
}
TKorvane& TKorvane::Add(const TKorvane& Vec, const TCplx& Value) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::Add, AddVecIsSelf);
}
TKorvane& TKorvane::Add(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::Add);
}
TKorvane& TKorvane::Add(const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::Add);
}

// ---- Sub ----
TKorvane& TKorvane::Sub(const TKorvane& Vec) { return korvane_arith::VecInPlace(*this, Vec, TOp::Sub, SubChecks); }
// Vec1 is the minuend: 7 in Vec1 and 2 in Vec2 store 5.
TKorvane& TKorvane::Sub(const TKorvane& Vec1, const TKorvane& Vec2) {
    return korvane_arith::VecPair(*this, Vec1, Vec2, TOp::Sub, SubPairChecks);
}
TKorvane& TKorvane::Sub(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::VecRange(*this, Vec, VecIndex, Index, Len, TOp::Sub);
}
TKorvane& TKorvane::Sub(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len) {
    return korvane_arith::VecPairRange(*this, Vec1, Vec2, Vec1Index, Vec2Index, Index, Len, TOp::Sub);
}

// ---- SubFrom ----
TKorvane& TKorvane::SubFrom(TSample Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::SubFrom); }
TKorvane& TKorvane::SubFrom(const TCplx& Value) {
    return korvane_arith::ValueInPlace(*this, Value, TValueOp::SubFrom);
}
TKorvane& TKorvane::SubFrom(TSample Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::SubFrom);
}
TKorvane& TKorvane::SubFrom(const TCplx& Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::SubFrom);
}
// Value stands first in the signature because it is the left operand, while the shared form takes
// Vec first. The direction is carried by TValueOp::SubFrom, not by the argument order.
TKorvane& TKorvane::SubFrom(TSample Value, const TKorvane& Vec) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::SubFrom, SubFromVecIsSelf);
}
TKorvane& TKorvane::SubFrom(const TCplx& Value, const TKorvane& Vec) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::SubFrom, SubFromVecIsSelf);
}
TKorvane& TKorvane::SubFrom(TSample Value, const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::SubFrom);
}
TKorvane& TKorvane::SubFrom(const TCplx& Value, const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::SubFrom);
}

// ---- Mul ----
TKorvane& TKorvane::Mul(const TKorvane& Vec) { return korvane_arith::VecInPlace(*this, Vec, TOp::Mul, MulChecks); }
// Multiplies element by element. For a TRix called with two TRix operands, overload resolution
// prefers TRix::Mul, the matrix product, and MulElem is the element-wise form there.
TKorvane& TKorvane::Mul(const TKorvane& Vec1, const TKorvane& Vec2) {
    return korvane_arith::VecPair(*this, Vec1, Vec2, TOp::Mul, MulPairChecks);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    return korvane_arith::VecRange(*this, Vec, VecIndex, Index, Len, TOp::Mul);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec1, const TKorvane& Vec2, int Vec1Index, int Vec2Index, int Index, int Len) {
    return korvane_arith::VecPairRange(*this, Vec1, Vec2, Vec1Index, Vec2Index, Index, Len, TOp::Mul);
}
TKorvane& TKorvane::Mul(TSample Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::Mul); }
TKorvane& TKorvane::Mul(const TCplx& Value) { return korvane_arith::ValueInPlace(*this, Value, TValueOp::Mul); }
TKorvane& TKorvane::Mul(TSample Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::Mul);
}
TKorvane& TKorvane::Mul(const TCplx& Value, int Index, int Len) {
    return korvane_arith::ValueRange(*this, Value, Index, Len, TValueOp::Mul);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec, TSample Value) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::Mul, MulVecIsSelf);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec, const TCplx& Value) {
    return korvane_arith::ValueFromVec(*this, Vec, Value, TValueOp::Mul, MulVecIsSelf);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec, TSample Value, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::Mul);
}
TKorvane& TKorvane::Mul(const TKorvane& Vec, const TCplx& Value, int VecIndex, int Index, int Len) {
    return korvane_arith::ValueFromVecRange(*this, Vec, Value, VecIndex, Index, Len, TValueOp::Mul);
}

// ---- Sign ----
TKorvane& TKorvane::Sign(const TKorvane& X, int XIndex, int Index, int Len) {
    // Tested whatever ConditionCheck says. Without it the Mul below would accept mixed kinds,
    // turning a real Self complex for a complex X or storing (−x, 0) in a complex Self.
    if (X.Complex() != Complex()) throw EKorvaneInvalidArgument("Sign: Self.Complex <> X.Complex");
    // Negates rather than extracting a sign: X values 3 and −2 are stored as −3 and 2, and a
    // complex element has both parts negated.
    return Mul(X, TSample(-1), XIndex, Index, Len);
}

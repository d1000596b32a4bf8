/*
 * Ordering tests that hold only if every element pair satisfies the relation. Each public overload
 * wraps its operands as sides, and AllHold walks them by index, stopping at the first pair that
 * fails. A scalar side answers with the same value at each index, so one loop serves containers
 * and scalars alike. Floating sides compare as reals unless one is complex; integer vectors have
 * their own side type but share the real comparison.
 */
#include "expression/wrappers/relations.h"

#include <cstdint>

#include "numeric/intvec/vecint.h"
#include "numeric/math/cplx_math.h"

namespace {

enum class TRelation { Greater, GreaterOrEqual, Less, LessOrEqual };

// An unordered pair (a NaN on either side) counts as below: it satisfies < and <= and
// fails > and >=.
template <class T>
bool RealHolds(TRelation Rel, T a, T b) {
    switch (Rel) {
        case TRelation::Greater: return a > b;
        case TRelation::GreaterOrEqual: return a >= b;
        // Written as a negation to let NaN through: NaN >= 1 is false, so Less holds. For integers
        // it is plain a < b.
        case TRelation::Less: return !(a >= b);
        case TRelation::LessOrEqual: return !(a > b);
    }
    return false;
}

bool ComplexHolds(TRelation Rel, const TCplx& a, const TCplx& b) {
    switch (Rel) {
        case TRelation::Greater: return IsGreater(a, b);
        case TRelation::GreaterOrEqual: return IsGreaterOrEqual(a, b);
        case TRelation::Less: return IsLess(a, b);
        case TRelation::LessOrEqual: return IsLessOrEqual(a, b);
    }
    return false;
}

// One side of a floating relation: a container, or a scalar (real or complex). A real
// pair compares as Doubles, so a Double scalar meets every element as it was given; in a
// complex pair it counts as the library's complex (x, 0).
struct TSide {
    // Borrowed, and null for a scalar side; the operand must outlive the test.
    const TKorvane* Obj = nullptr;
    TCplx Scalar{0, 0};
    bool ScalarComplex = false;
    double RealScalar = 0;

    bool IsComplex() const { return Obj ? Obj->Complex() : ScalarComplex; }
    double Real(int i) const { return Obj ? static_cast<double>(Obj->Values()[i]) : RealScalar; }
    // A real element is widened to (x, 0), so a real container can meet a complex one.
    TCplx Cplx(int i) const {
        if (!Obj) return Scalar;
        return Obj->Complex() ? Obj->CValues()[i] : TCplx(Obj->Values()[i], 0);
    }
};

TSide Side(const TKorvane& Obj) { return TSide{&Obj, {0, 0}, false, 0}; }
TSide Side(double X) { return TSide{nullptr, TCplx(static_cast<TSample>(X), 0), false, X}; }
// Counts as complex even when Im is 0, so (2, 0) selects the complex order; a caller wanting the
// real order passes a double. RealScalar is then not read.
TSide Side(const TCplx& Z) { return TSide{nullptr, Z, true, 0}; }

// The relations are not opposites over whole containers: {1, 3} against {2, 2} fails both Less and
// GreaterOrEqual. With no elements the loop never runs and every relation holds.
bool AllHold(TRelation Rel, const TSide& L, const TSide& R) {
    if (L.Obj && R.Obj && L.Obj->Length() != R.Obj->Length()) RaiseKorvaneError("ALeft.Length <> ARight.Length");
    // At least one side must be a container, since a scalar on the left makes the right one supply
    // the length.
    const int n = L.Obj ? L.Obj->Length() : R.Obj->Length();
    // One complex side moves the whole comparison to the complex order. Real(i) would not do
    // there, because Values() holds two entries per complex element.
    if (L.IsComplex() || R.IsComplex()) {
        for (int i = 0; i < n; ++i)
            if (!ComplexHolds(Rel, L.Cplx(i), R.Cplx(i))) return false;
    } else {
        for (int i = 0; i < n; ++i)
            if (!RealHolds(Rel, L.Real(i), R.Real(i))) return false;
    }
    return true;
}

// Integer vectors: an element read as a 32-bit value, or the scalar.
struct TIntSide {
    const TVecInt* Obj = nullptr;
    int32_t Scalar = 0;
    int32_t At(int i) const { return Obj ? Obj->DefaultArray(i) : Scalar; }
};

// The integer counterpart of the test above, with the same result for empty vectors. Two vectors
// must also agree in precision, checked after length; a scalar is compared as a 32-bit value
// whatever the vector's precision.
bool AllHold(TRelation Rel, const TIntSide& L, const TIntSide& R) {
    if (L.Obj && R.Obj) {
        if (L.Obj->Length() != R.Obj->Length()) RaiseKorvaneError("ALeft.Length <> ARight.Length");
        if (L.Obj->IntPrecision() != R.Obj->IntPrecision()) RaiseKorvaneError("a.IntPrecision <> b.IntPrecsion");
    }
    const int n = L.Obj ? L.Obj->Length() : R.Obj->Length();
    for (int i = 0; i < n; ++i)
        if (!RealHolds(Rel, L.At(i), R.At(i))) return false;
    return true;
}

TIntSide IntSide(const TVecInt& Obj) { return TIntSide{&Obj, 0}; }
TIntSide IntSide(int X) { return TIntSide{nullptr, X}; }

}  // namespace

// Each use defines eight overloads, five floating and three integer. None takes two scalars, which
// is what lets AllHold rely on a container being present.
#define WAVEMIRE_RELATION_BODIES(Name, Rel)                                                                       \
    bool Name(const TKorvane& ALeft, const TKorvane& ARight) { return AllHold(Rel, Side(ALeft), Side(ARight)); } \
    bool Name(const TKorvane& ALeft, double ARight) { return AllHold(Rel, Side(ALeft), Side(ARight)); }          \
    bool Name(double ALeft, const TKorvane& ARight) { return AllHold(Rel, Side(ALeft), Side(ARight)); }          \
    bool Name(const TKorvane& ALeft, const TCplx& ARight) { return AllHold(Rel, Side(ALeft), Side(ARight)); }    \
    bool Name(const TCplx& ALeft, const TKorvane& ARight) { return AllHold(Rel, Side(ALeft), Side(ARight)); }    \
    bool Name(const TVecInt& ALeft, const TVecInt& ARight) {                                                     \
        return AllHold(Rel, IntSide(ALeft), IntSide(ARight));                                                    \
    }                                                                                                             \
    bool Name(const TVecInt& ALeft, int ARight) { return AllHold(Rel, IntSide(ALeft), IntSide(ARight)); }        \
    bool Name(int ALeft, const TVecInt& ARight) { return AllHold(Rel, IntSide(ALeft), IntSide(ARight)); }

WAVEMIRE_RELATION_BODIES(AllGreater, TRelation::Greater)
WAVEMIRE_RELATION_BODIES(AllGreaterOrEqual, TRelation::GreaterOrEqual)
WAVEMIRE_RELATION_BODIES(AllLess, TRelation::Less)
WAVEMIRE_RELATION_BODIES(AllLessOrEqual, TRelation::LessOrEqual)
#undef WAVEMIRE_RELATION_BODIES

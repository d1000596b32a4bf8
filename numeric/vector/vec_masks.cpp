// Searches by a comparison operator given as text, the gathering search of TVec and
// the merge that undoes a split. Real data against real values run in the kernels
// (numeric/kernels/find.h); every search with a complex side runs the same loop shapes
// here with the complex order.
#include "numeric/vector/vec_masks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "numeric/math/cplx_math.h"
#include "numeric/kernels/find_loops.h"
#include "numeric/kernels/gather.h"
#include "numeric/core/source_copy.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

using kernels::Compare;
namespace loops = kernels::find_loops;

// The match is exact, so a text with spaces around the operator raises. The callers here size
// their outputs first and parse the operator before they return early for empty input, so an
// unknown operator raises even when there is nothing to compare.
kernels::Compare CompareOperator(const std::string& op) {
    if (op == "<") return Compare::Less;
    if (op == "<=" || op == "=<") return Compare::LessEqual;
    if (op == ">=" || op == "=>") return Compare::GreaterEqual;
    if (op == ">") return Compare::Greater;
    if (op == "=" || op == "==") return Compare::Equal;
    if (op == "<>") return Compare::NotEqual;
    throw EKorvaneInvalidArgument("Parameter: " + op + " not recognized!");
}

namespace {

// These overloads give real and complex values the same test names, so that the templates below
// can be written once for both element types.
inline bool ElemNaN(TSample x) { return std::isnan(x); }
inline bool ElemNaN(const TCplx& z) { return IsNan(z); }
inline bool ElemInf(TSample x) { return std::isinf(x); }
inline bool ElemInf(const TCplx& z) { return IsInfinite(z); }

// Calls f with the predicate x -> (x op b) for an element type X and a value type B,
// at least one of them complex. The operator and the special cases of b are decided
// once, here.
template <class X, class B, class F>
void WithComplexPredicate(Compare op, const B& b, F&& f) {
    // Each case hands f a different lambda type, so the loop inside f is compiled separately for
    // each comparison and does not branch on the operator per element.
    switch (op) {
        case Compare::Less:
            f([b](const X& x) { return IsLess(x, b); });
            return;
        case Compare::LessEqual:
            f([b](const X& x) { return IsLessOrEqual(x, b); });
            return;
        case Compare::GreaterEqual:
            f([b](const X& x) { return IsGreaterOrEqual(x, b); });
            return;
        case Compare::Greater:
            f([b](const X& x) { return IsGreater(x, b); });
            return;
        case Compare::Equal:
        case Compare::NotEqual: {
            // Comparing a result with negate flips it for "<>" and leaves it alone for "=". With
            // negate true, an element that matches gives true != true, which is false.
            const bool negate = op == Compare::NotEqual;
            // NaN is tested before infinity, so a complex b with one NaN part and one infinite
            // part counts as NaN and matches the elements that have a NaN part.
            if (ElemNaN(b))
                f([negate](const X& x) { return ElemNaN(x) != negate; });
            else if (ElemInf(b))
                f([negate](const X& x) { return ElemInf(x) != negate; });
            else
                f([b, negate](const X& x) { return IsEqual(x, b) != negate; });
            return;
        }
    }
}

// "=" of two complex elements with the special cases of b decided per element.
inline bool EqualPair(const TCplx& x, const TCplx& b) {
    return IsNan(b) ? IsNan(x) : IsInfinite(b) ? IsInfinite(x) : IsEqual(x, b);
}

// Here b changes with every element, so only the operator can be decided ahead of the loop; the
// NaN and infinity cases move into EqualPair. "<>" is the plain negation of EqualPair, which keeps
// the two operators exact opposites.
template <class F>
void WithComplexPairPredicate(Compare op, F&& f) {
    switch (op) {
        case Compare::Less:
            f([](const TCplx& x, const TCplx& b) { return IsLess(x, b); });
            return;
        case Compare::LessEqual:
            f([](const TCplx& x, const TCplx& b) { return IsLessOrEqual(x, b); });
            return;
        case Compare::GreaterEqual:
            f([](const TCplx& x, const TCplx& b) { return IsGreaterOrEqual(x, b); });
            return;
        case Compare::Greater:
            f([](const TCplx& x, const TCplx& b) { return IsGreater(x, b); });
            return;
        case Compare::Equal:
            f([](const TCplx& x, const TCplx& b) { return EqualPair(x, b); });
            return;
        case Compare::NotEqual:
            f([](const TCplx& x, const TCplx& b) { return !EqualPair(x, b); });
            return;
    }
}

// body(holds, x) with holds(i) = a[i] op b and x the elements of a, for an a or a b
// that is complex.
template <class B, class Body>
void ForComplexScalar(const TKorvane& a, Compare op, const B& b, Body&& body) {
    // A complex a is handled for a real or a complex b, a real a only for a complex b. With both
    // real, body is never called and the caller's result would stay unset, so callers must send
    // that case to the kernels first.
    if (a.Complex()) {
        const TCplx* x = a.CValues();
        WithComplexPredicate<TCplx>(op, b, [&](auto p) { body([x, p](int i) { return p(x[i]); }, x); });
    } else if constexpr (std::is_same_v<B, TCplx>) {
        const TSample* x = a.Values();
        WithComplexPredicate<TSample>(op, b, [&](auto p) { body([x, p](int i) { return p(x[i]); }, x); });
    }
}

// Reads both objects as complex, so the caller must have made sure that their kinds agree and that
// the index range fits the shorter one.
template <class Body>
void ForComplexPairs(const TKorvane& a, const TKorvane& b, Compare op, Body&& body) {
    const TCplx* x = a.CValues();
    const TCplx* y = b.CValues();
    WithComplexPairPredicate(op, [&](auto p) { body([x, y, p](int i) { return p(x[i], y[i]); }, x); });
}

// Picks the storage that matches the element type of the running loop. V must already have been
// sized to that kind.
template <class T>
T* DataOf(TVec& V) {
    if constexpr (std::is_same_v<T, TCplx>)
        return V.CValues();
    else
        return V.Values();
}

void CheckSameKind(const TKorvane& a, const TKorvane& b) {
    if (a.Complex() != b.Complex()) throw EKorvaneInvalidArgument("a.Complex <> b.Complex");
}

// ---- the four forms, each over a real value, a complex value or a second object ----

template <class B>
TVecInt& MaskOf(TVecInt& Dst, const TKorvane& a, const std::string& op, const B& b) {
    const int n = a.Length();
    Dst.Size(n, prInt32);
    const Compare c = CompareOperator(op);
    if (n == 0) return Dst;
    int32_t* mask = Dst.IValues();
    // The type of b is known at compile time but the kind of a only at run time, hence two nested
    // tests. A real b against a complex a falls through to the complex loop below.
    if constexpr (std::is_same_v<B, TSample>) {
        if (!a.Complex()) {
            kernels::FindMask(a.Values(), b, c, mask, n);
            return Dst;
        }
    }
    ForComplexScalar(a, c, b, [&](auto holds, auto*) { loops::Mask(holds, mask, n); });
    return Dst;
}

// Positions into Dst; B is TSample, TCplx or TKorvane.
template <class B>
TVecInt& IndexesOf(TVecInt& Dst, const TKorvane& a, const std::string& op, const B& b) {
    int n = a.Length();
    if constexpr (std::is_same_v<B, TKorvane>) {
        CheckSameKind(a, b);
        n = std::min(n, b.Length());
    }
    // Sized for the worst case, in which every position matches, and cut to the real count at the
    // end. For a = {1, 5, 3, 7}, ">" and b = 3, four entries are reserved, positions 1 and 3 are
    // written, and the length becomes 2.
    Dst.Size(n, prInt32);
    const Compare c = CompareOperator(op);
    if (n == 0) return Dst;
    int32_t* indexes = Dst.IValues();
    int count = 0;
    if constexpr (std::is_same_v<B, TKorvane>) {
        if (a.Complex())
            ForComplexPairs(a, b, c, [&](auto holds, auto*) { count = loops::Indexes(holds, indexes, n); });
        else
            kernels::FindIndexes(a.Values(), b.Values(), c, indexes, n, &count);
    } else if (std::is_same_v<B, TSample> && !a.Complex()) {
        // The enclosing condition also contains a run-time test, so this branch is compiled for a
        // complex b too. The inner if constexpr removes the kernel call there, as it takes a real
        // b.
        if constexpr (std::is_same_v<B, TSample>) kernels::FindIndexes(a.Values(), b, c, indexes, n, &count);
    } else {
        ForComplexScalar(a, c, b, [&](auto holds, auto*) { count = loops::Indexes(holds, indexes, n); });
    }
    Dst.Resize(count);
    return Dst;
}

template <class B>
TVecInt& SplitOf(TVecInt& Dst, const TKorvane& a, const std::string& op, const B& b, TVec& MaskVec,
                 TVec& NotMaskVec) {
    int n = a.Length();
    if constexpr (std::is_same_v<B, TKorvane>) {
        CheckSameKind(a, b);
        n = std::min(n, b.Length());
    }
    // Either output may receive all n elements, so both start at full length. With {1, 5, 3, 7},
    // ">" and 3, the mask is {0, 1, 0, 1}, MaskVec ends as {5, 7} and NotMaskVec as {1, 3}.
    MaskVec.Size(n, a.Complex());
    NotMaskVec.Size(n, a.Complex());
    Dst.Size(n, prInt32);
    const Compare c = CompareOperator(op);
    if (n == 0) return Dst;
    int32_t* mask = Dst.IValues();
    int selected = 0;
    // Used for the complex comparisons. The element type is taken from the pointer x, so the same
    // lambda writes real outputs for a real a against a complex b, and complex outputs for a
    // complex a.
    auto split = [&](auto holds, auto* x) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(x)>>;
        selected = loops::Split(holds, x, mask, DataOf<T>(MaskVec), DataOf<T>(NotMaskVec), n);
    };
    if constexpr (std::is_same_v<B, TKorvane>) {
        if (a.Complex())
            ForComplexPairs(a, b, c, split);
        else
            kernels::FindAndSplit(a.Values(), b.Values(), c, mask, MaskVec.Values(), NotMaskVec.Values(), n,
                                  &selected);
    } else if (std::is_same_v<B, TSample> && !a.Complex()) {
        if constexpr (std::is_same_v<B, TSample>)
            kernels::FindAndSplit(a.Values(), b, c, mask, MaskVec.Values(), NotMaskVec.Values(), n, &selected);
    } else {
        ForComplexScalar(a, c, b, split);
    }
    // The two lengths always add up to n, which is what GatherSplit relies on to merge the parts
    // again.
    MaskVec.Resize(selected);
    NotMaskVec.Resize(n - selected);
    return Dst;
}

// Self := the elements where the comparison holds, Indexes (may be null) := their
// positions. a and b are distinct from Self here.
template <class B>
void GatherOf(TVec& Self, const TKorvane& a, const std::string& op, const B& b, TVecInt* Indexes) {
    // Kinds are not compared here; FindAndGather does that before calling with a second object.
    // Self is resized before any element of a or b is read, which is why neither may be Self.
    int n = a.Length();
    if constexpr (std::is_same_v<B, TKorvane>) n = std::min(n, b.Length());
    Self.Size(n, a.Complex());
    if (Indexes) Indexes->Size(n, prInt32);
    const Compare c = CompareOperator(op);
    if (n == 0) return;
    // Without Indexes the loops and kernels receive a null position pointer, and only the elements
    // are gathered.
    int32_t* indexes = Indexes ? Indexes->IValues() : nullptr;
    int count = 0;
    auto gather = [&](auto holds, auto* x) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(x)>>;
        count = loops::Gather(holds, x, DataOf<T>(Self), indexes, n);
    };
    if constexpr (std::is_same_v<B, TKorvane>) {
        if (a.Complex())
            ForComplexPairs(a, b, c, gather);
        else
            kernels::FindAndGather(a.Values(), b.Values(), c, Self.Values(), indexes, n, &count);
    } else if (std::is_same_v<B, TSample> && !a.Complex()) {
        if constexpr (std::is_same_v<B, TSample>)
            kernels::FindAndGather(a.Values(), b, c, Self.Values(), indexes, n, &count);
    } else {
        ForComplexScalar(a, c, b, gather);
    }
    // Self and Indexes are cut to the same count, so entry k of Indexes is the position in a of
    // element k of Self.
    Self.Resize(count);
    if (Indexes) Indexes->Resize(count);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Unit-level searches

TVecInt& FindMask(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b) {
    return MaskOf(Dst, a, op, b);
}
TVecInt& FindMask(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b) {
    return MaskOf(Dst, a, op, b);
}

TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b) {
    return IndexesOf(Dst, a, op, b);
}
TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b) {
    return IndexesOf(Dst, a, op, b);
}
// Since b is declared as a TKorvane reference, the template deduces exactly TKorvane even when a
// derived object is passed, and the std::is_same_v tests in IndexesOf choose the pairwise branch.
TVecInt& FindIndexes(TVecInt& Dst, const TKorvane& a, const std::string& op, const TKorvane& b) {
    return IndexesOf(Dst, a, op, b);
}

TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, TSample b, TVec& MaskVec,
                      TVec& NotMaskVec) {
    return SplitOf(Dst, a, op, b, MaskVec, NotMaskVec);
}
TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, const TCplx& b, TVec& MaskVec,
                      TVec& NotMaskVec) {
    return SplitOf(Dst, a, op, b, MaskVec, NotMaskVec);
}
TVecInt& FindAndSplit(TVecInt& Dst, const TKorvane& a, const std::string& op, const TKorvane& b, TVec& MaskVec,
                      TVec& NotMaskVec) {
    return SplitOf(Dst, a, op, b, MaskVec, NotMaskVec);
}

// ---------------------------------------------------------------------------------
// TVec

TVec& TVec::FindAndGather(const TKorvane& a, const std::string& op, const TKorvane& b, TVecInt* Indexes) {
    if (FConditionCheck) {
        if (&a == this) throw EKorvaneInvalidArgument("a = Self");
        if (&b == this) throw EKorvaneInvalidArgument("b = Self");
    }
    // Tested before Self is resized, so a mismatch of kinds leaves Self as it was.
    CheckSameKind(a, b);
    // With ConditionCheck off, a or b may still be Self at this point. The gather therefore reads
    // its sources through these objects, set up before GatherOf resizes Self.
    TSourceCopy sa(a, *this);
    TSourceCopy sb(b, *this);
    GatherOf(*this, *sa, op, *sb, Indexes);
    return *this;
}

TVec& TVec::FindAndGather(const TKorvane& a, const std::string& op, TSample b, TVecInt* Indexes) {
    // Refused whatever ConditionCheck says: no source copy is made in this form, and GatherOf
    // would resize Self before reading a.
    if (&a == this) throw EKorvaneInvalidArgument("a = Self");
    GatherOf(*this, a, op, b, Indexes);
    return *this;
}

TVec& TVec::FindAndGather(const TKorvane& a, const std::string& op, const TCplx& b, TVecInt* Indexes) {
    if (&a == this) throw EKorvaneInvalidArgument("a = Self");
    GatherOf(*this, a, op, b, Indexes);
    return *this;
}

// Rebuilds a vector from the results of FindAndSplit: where the mask selects, the next element
// comes from MaskVec, elsewhere from NotMaskVec. Mask {0, 1, 0, 1} with {5, 7} and {1, 3} gives
// {1, 5, 3, 7}.
TVec& TVec::GatherSplit(const TKorvane& MaskVec, const TKorvane& NotMaskVec, const TVecInt& Mask) {
    const int n = Mask.Length();
    if (FConditionCheck) {
        if (&MaskVec == this) throw EKorvaneInvalidArgument("Self = MaskVec");
        if (&NotMaskVec == this) throw EKorvaneInvalidArgument("Self = NotMaskVec");
    }
    // The kinds and the mask's counts decide what is read: tested always.
    if (MaskVec.Complex() != NotMaskVec.Complex())
        throw EKorvaneInvalidArgument("MaskVec.Complex <> NotMaskVec.Complex");
    // Added in 64 bits, because the sum of two int lengths can exceed the int range.
    if (FConditionCheck && int64_t(n) != int64_t(MaskVec.Length()) + NotMaskVec.Length())
        throw EKorvaneInvalidArgument("Mask.Length <> (MaskVec.Length + NotMaskVec.Length)");
    if (Mask.IntPrecision() != prInt32) RaiseKorvaneError("TVec.GatherSplit: Mask.IntPrecision <> prInt32");
    // Counted even with ConditionCheck off. The total length alone is not enough: a mask selecting
    // 3 of 4 positions with two parts of 2 elements has the right sum, but would take a third
    // element from MaskVec.
    const int selected = kernels::CountSelected(Mask.IValues(), n);
    if (selected != MaskVec.Length() || n - selected != NotMaskVec.Length())
        throw EKorvaneRangeError("TVec.GatherSplit: Mask selects " + std::to_string(selected) + " of " +
                                 std::to_string(n) + " positions (MaskVec.Length: " +
                                 std::to_string(MaskVec.Length()) +
                                 ", NotMaskVec.Length: " + std::to_string(NotMaskVec.Length()) + ")");
    // Both sources are secured before Size changes Self, which may be one of them when
    // ConditionCheck is off.
    TSourceCopy selectedValues(MaskVec, *this);
    TSourceCopy otherValues(NotMaskVec, *this);
    Size(n, selectedValues->Complex());
    if (n == 0) return *this;
    // FComplex was just set by Size from the kind of the sources, so it selects the matching
    // storage for all three vectors.
    if (FComplex)
        kernels::MergeByMask(selectedValues->CValues(), otherValues->CValues(), Mask.IValues(), CValues(), n);
    else
        kernels::MergeByMask(selectedValues->Values(), otherValues->Values(), Mask.IValues(), Values(), n);
    return *this;
}

// Equality of floating containers, with each other and with a scalar. The rule for a
// pair of values is the comparison kernel's (numeric/kernels/compare.h).
#include "numeric/core/controller.h"
#include "numeric/kernels/compare.h"
#include "numeric/core/korvane.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"

bool TKorvane::IsEqual(const TKorvane& Vec, int VecIndex, int Index, int Len, double Precision,
                       TCompare Compare) const {
    ValidateParams(Vec, VecIndex, Index, Len);
    // A real and a complex container are never equal, even when the imaginary parts are all zero.
    // The test precedes the one for an empty range, so two empty containers of different type also
    // differ.
    if (Vec.Complex() != FComplex) return false;
    if (FLength == 0 || Len <= 0) return true;
    const int scale = FComplex ? 2 : 1;
    // Index 3 and Len 2 in complex data compare 4 samples from sample 6. The zero tolerance is
    // Self's; Vec's is not consulted.
    return kernels::AllEqual(Values1D() + scale * Index, Vec.Values1D() + scale * VecIndex, scale * Len, Precision,
                             Compare == cmpRelative, FZeroTolerance);
}

bool TKorvane::IsEqual(const TKorvane& Vec, int VecIndex, int Index, int Len) const {
    return IsEqual(Vec, VecIndex, Index, Len, TPrecisionTraits::CompareTolerance, cmpAbsolute);
}

bool TKorvane::IsEqual(const TKorvane& Vec, double Precision, TCompare Compare) const {
    // Different lengths give false here, before the ranged form could treat them as invalid
    // indexes.
    if (Vec.Length() != FLength) return false;
    return IsEqual(Vec, 0, 0, FLength, Precision, Compare);
}

bool TKorvane::IsEqual(const TKorvane& Vec) const {
    return IsEqual(Vec, TPrecisionTraits::CompareTolerance, cmpAbsolute);
}

// The scalar forms compare with a pooled vector of Self's length filled with the value.
bool TKorvane::IsEqual(const TCplx& Value, double Tolerance, TCompare Compare) const {
    TVec* filled;
    CreateIt(filled);
    // Gives the pooled vector back on every way out, including an exception from the calls below.
    TFreeItGuard guard(filled);
    // A real Self with a nonzero Value.Im gets a complex vector, so the type test in the
    // comparison returns false. With Im = 0 the vector stays real and the values decide.
    const bool complexValue = FComplex || Value.Im != 0;
    filled->Size(FLength, complexValue);
    if (complexValue)
        filled->SetVal(Value);
    else
        filled->SetVal(Value.Re);
    return IsEqual(*filled, Tolerance, Compare);
}

bool TKorvane::IsEqual(const TCplx& Value) const {
    return IsEqual(Value, TPrecisionTraits::CompareTolerance, cmpAbsolute);
}

bool TKorvane::IsEqual(double Value, double Tolerance, TCompare Compare) const {
    // Value is narrowed to the sample type first, so with single samples 0.1 is compared as its
    // nearest single value.
    return IsEqual(TCplx(static_cast<TSample>(Value), 0), Tolerance, Compare);
}

bool TKorvane::IsEqual(double Value) const { return IsEqual(Value, TPrecisionTraits::CompareTolerance, cmpAbsolute); }

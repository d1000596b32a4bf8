// Scattering a vector's values into a vector or matrix: by increment, index list and mask.
#include <string>

#include "numeric/kernels/gather.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/source_copy.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

// Spreads the values of Src into Self in one of three ways picked by IndexType. The methods behind
// the switch share one order: check data form, counts and positions, take the source through
// TSourceCopy, then hand raw pointers to a kernel chosen by FComplex. Increment and Offset matter
// only to the increment mode; the other two need Indexes, read as target positions or as a mask,
// and refuse null before dereferencing it. The mask mode entered from here may resize Self, while
// the other two write into storage that must already be long enough.
TKorvane& TKorvane::Scatter(const TKorvane& Src, const TVecInt* Indexes, TIndexType IndexType, int Increment,
                            int Offset) {
    switch (IndexType) {
        case indIncrement:
            return ScatterByIncr(Src, Increment, Offset);
        case indVector:
            if (!Indexes) throw EKorvaneInvalidArgument("TKorvane.Scatter: Indexes is not assigned");
            return ScatterByIndexes(Src, *Indexes);
        case indMask:
            if (!Indexes) throw EKorvaneInvalidArgument("TKorvane.Scatter: Indexes is not assigned");
            return ScatterByMask(Src, *Indexes, true);
    }
    throw EKorvaneInvalidArgument("TVec.Scatter: Unexpected IndexType value: " + std::to_string(int(IndexType)));
}

// The checks below that decide where values are read or written run whatever
// ConditionCheck says; only the aliasing test follows it (a source that is Self is then
// read from a copy).

TKorvane& TKorvane::ScatterByIncr(const TKorvane& Src, int Increment, int Offset) {
    const int n = Src.Length();
    if (FConditionCheck && &Src == this) RaiseKorvaneError("TKorvane.ScatterByIncr: X = Self");
    if (Src.Complex() != FComplex) RaiseKorvaneError("TKorvane.ScatterByIncr: Src.Complex <> Complex");
    if (Offset < 0) RaiseKorvaneError("TKorvane.ScatterByIncr: Offset < 0");
    if (Increment < 1) RaiseKorvaneError("TKorvane.ScatterByIncr: Increment < 0");
    // The last write lands at Offset + (n-1)*Increment: with n = 4, Offset = 1 and Increment = 3
    // that is position 10, so Length must be at least 11. The 64-bit arithmetic keeps a large
    // Increment from wrapping round to a value that would pass.
    if (n > 0 && FLength <= int64_t(Offset) + int64_t(n - 1) * Increment)
        RaiseKorvaneError("(n > 0) and (Length <= Offset + (n-1)*Increment)");
    if (n == 0) return *this;
    TSourceCopy src(Src, *this);
    if (FComplex)
        kernels::CopyToStrided(src->CValues(), CValues() + Offset, n, Increment);
    else
        kernels::CopyToStrided(src->Values(), Values() + Offset, n, Increment);
    return *this;
}

TKorvane& TKorvane::ScatterByIndexes(const TKorvane& Src, const TVecInt& Indexes) {
    // The index list sets the count, so Src may be longer and its surplus is left unread. Indexes
    // {4, 0} send Src[0] to position 4 and Src[1] to position 0.
    const int n = Indexes.Length();
    if (FConditionCheck && &Src == this) RaiseKorvaneError("TKorvane.ScatterByIndexes: X = Self");
    if (Src.Complex() != FComplex) RaiseKorvaneError("TKorvane.ScatterByIndexes: Src.Complex <> Complex");
    if (Src.Length() < n) RaiseKorvaneError("TKorvane.Scatter: Indexes.Length > Src.Length");
    if (Indexes.IntPrecision() != prInt32) RaiseKorvaneError("TKorvane.ScatterByIndexes: Indexes.IntPrecision <> prInt32");
    // The whole list is tested before the first write, so one bad index leaves Self unchanged. The
    // precision test comes first because the indexes are read here as 32-bit integers.
    const int bad = kernels::FirstIndexOutside(Indexes.IValues(), n, FLength);
    if (bad >= 0)
        throw EKorvaneRangeError("TKorvane.ScatterByIndexes: Indexes[" + std::to_string(bad) +
                                 "] = " + std::to_string(Indexes.IValues()[bad]) +
                                 " is out of range (Length: " + std::to_string(FLength) + ")");
    if (n == 0) return *this;
    // Written in place in ascending order, Indexes {1, 0} on (a, b) would store a at 1 and then
    // read that a back for position 0; reading from a copy gives (b, a).
    TSourceCopy src(Src, *this);
    if (FComplex)
        kernels::ScatterByIndex(src->CValues(), Indexes.IValues(), CValues(), n);
    else
        kernels::ScatterByIndex(src->Values(), Indexes.IValues(), Values(), n);
    return *this;
}

TKorvane& TKorvane::ScatterByMask(const TKorvane& Src, const TVecInt& Mask, bool allow_resizing) {
    const int n = Mask.Length();
    if (FConditionCheck && &Src == this) RaiseKorvaneError("TKorvane.ScatterByMask: X = Self");
    // Only a TVec can take its length from the mask; for another kind of object a different length
    // is refused even when resizing is allowed.
    const bool vector = dynamic_cast<TVec*>(this) != nullptr;
    if (!allow_resizing) {
        // A shorter Self would be written past its end: refused always.
        if (FLength != n && (FConditionCheck || FLength < n))
            RaiseKorvaneError("Mask.ScatterByMask: Self.Length <> Mask.Length");
        if (FComplex != Src.Complex()) RaiseKorvaneError("Mask.ScatterByMask: Self.Complex <> Src.Complex");
    } else if (!vector && FLength != n) {
        RaiseKorvaneError("Mask.ScatterByMask: Self.Length <> Mask.Length");
    }
    if (Mask.IntPrecision() != prInt32) RaiseKorvaneError("TKorvane.ScatterByMask: Mask.IntPrecision <> prInt32");
    // Src is packed: its values go in order to the selected positions. A mask selecting positions
    // 1 and 2 of 3 turns (5, 7) into (0, 5, 7) in new storage, and Src needs at least those two
    // values.
    const int selected = kernels::CountSelected(Mask.IValues(), n);
    if (selected > Src.Length())
        throw EKorvaneRangeError("TKorvane.ScatterByMask: Mask selects " + std::to_string(selected) +
                                 " values, Src.Length: " + std::to_string(Src.Length()));
    // This has to precede Size: when Src is Self, resizing would take away the values still to be
    // read.
    TSourceCopy src(Src, *this);
    if (allow_resizing && (FLength != n || FComplex != src->Complex())) {
        // The storage is new: the positions the mask leaves out read 0.
        Size(Mask, src->Complex());
        // Zero counts real values, so a complex Self of length 3 clears 6. FLength and FComplex
        // already describe the new storage here.
        kernels::Zero(Values(), FComplex ? 2 * FLength : FLength);
    }
    if (n == 0) return *this;
    if (FComplex)
        kernels::UnpackByMask(src->CValues(), Mask.IValues(), CValues(), n);
    else
        kernels::UnpackByMask(src->Values(), Mask.IValues(), Values(), n);
    return *this;
}

// TVecInt ordering: sorting, rotation, displacement, reversal and the median filter;
// and the fills: constant, zero, ramps and a random permutation.
#include <algorithm>
#include <cstring>

#include "numeric/kernels/int_stats.h"
#include "numeric/core/utils.h"
#include "numeric/intvec/vecint.h"
#include "numeric/intvec/detail/vecint_forms.h"
#include "platform/random.h"

using namespace vecint_forms;

namespace {

// Moves Count elements of the width from Src to Dst; the two may overlap.
void MoveElements(const TVecInt& V, void* Dst, const void* Src, int64_t Count) {
    // V supplies only the element width, so Src has to hold elements of that same width. Count is
    // converted to size_t before the multiplication, so the byte count is not formed in int. A
    // zero or negative Count leaves Dst untouched, and callers rely on that when one part of a
    // split range is empty.
    if (Count > 0) std::memmove(Dst, Src, size_t(Count) * V.ElementSize());
}

// Shared by the three filter overloads of Median. It tests only the lower bound, so an even mask,
// or one longer than the range, reaches the kernel as given.
void CheckMaskSize(int MaskSize) {
    if (MaskSize < 1) Refuse("TVecInt.Median: MaskSize < 1");
}

}  // namespace

// ---- Sorting -----------------------------------------------------------------------

TVecInt& TVecInt::SortAscend() { return SortAscend(0, FLength); }

TVecInt& TVecInt::SortAscend(int Index, int Len) {
    ValidateParams(Index, Len);
    // An empty range never forms an element pointer. For the rest, WithWidth calls the lambda with
    // a tag whose type is the element type, so one body serves every integer width.
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            kernels::SortAscend(At<T>(*this, Index), Len);
        });
    return *this;
}

TVecInt& TVecInt::SortDescend() { return SortDescend(0, FLength); }

TVecInt& TVecInt::SortDescend(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            kernels::SortDescend(At<T>(*this, Index), Len);
        });
    return *this;
}

// Sizing DstSortIdx would destroy Self when the two are one, so that is tested first.
TVecInt& TVecInt::SortAscend(TVecInt& DstSortIdx) {
    if (FConditionCheck && &DstSortIdx == this) RaiseInvalidX();
    // The index list is made 32-bit here whatever the width of Self, because the overload called
    // next refuses any other precision.
    DstSortIdx.Size(FLength, prInt32);
    return SortAscend(DstSortIdx, 0, 0, FLength);
}

// Unlike the whole-vector form, this one does not size DstSortIdx, so the caller must prepare it
// as a 32-bit vector with room for Len entries from SortIdxIndex on.
TVecInt& TVecInt::SortAscend(TVecInt& DstSortIdx, int SortIdxIndex, int Index, int Len) {
    ValidateParams2(DstSortIdx, SortIdxIndex, Index, Len);
    if (DstSortIdx.IntPrecision() != prInt32) Refuse("Invalid params: DstSortIdx.IntPrecision <> prInt32");
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The kernel is given the start of the range and not Index itself, so nothing here
            // adds Index to the positions it writes.
            kernels::SortIndexAscend(At<T>(*this, Index), DstSortIdx.PIValues(SortIdxIndex), Len);
        });
    return *this;
}

TVecInt& TVecInt::SortDescend(TVecInt& DstSortIdx) {
    if (FConditionCheck && &DstSortIdx == this) RaiseInvalidX();
    DstSortIdx.Size(FLength, prInt32);
    return SortDescend(DstSortIdx, 0, 0, FLength);
}

TVecInt& TVecInt::SortDescend(TVecInt& DstSortIdx, int SortIdxIndex, int Index, int Len) {
    ValidateParams2(DstSortIdx, SortIdxIndex, Index, Len);
    // PIValues hands the kernel 32-bit slots, so a list of narrower elements has to be turned away
    // before the sort starts.
    if (DstSortIdx.IntPrecision() != prInt32) RaiseKorvaneError("DstSortIdx.IntPrecision <> prInt32");
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            kernels::SortIndexDescend(At<T>(*this, Index), DstSortIdx.PIValues(SortIdxIndex), Len);
        });
    return *this;
}

// ---- Rotation ----------------------------------------------------------------------

TVecInt& TVecInt::Rotate(int Offset) { return Rotate(Offset, 0, FLength); }

TVecInt& TVecInt::Rotate(int Offset, int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    const int r = RotationOf(Offset, Len);
    if (r == 0) return *this;
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T* first = At<T>(*this, Index);
        // std::rotate makes the element at Len - r the new first one, so a positive r moves
        // elements towards higher indexes. With Len 5 and r 2, the values 1 2 3 4 5 become 4 5 1 2
        // 3.
        std::rotate(first, first + (Len - r), first + Len);
    });
    return *this;
}

TVecInt& TVecInt::Rotate(const TVecInt& Src, int Offset) {
    // Unchecked, a source that is Self is rotated in place.
    if (!FConditionCheck && &Src == this) return Rotate(Offset);
    Size(Src);
    return Rotate(Src, Offset, 0, 0, Src.Length());
}

// Copies in two pieces instead of rotating in place. The first move writes r elements before the
// second reads its source, so source and destination must not share storage; that is why the
// overload above sends Self to the in-place form.
TVecInt& TVecInt::Rotate(const TVecInt& Src, int Offset, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Len <= 0) return *this;
    const int r = RotationOf(Offset, Len);
    // The last r elements of the source range first, then the first Len - r.
    MoveElements(*this, PValues(Index), Src.PValues(SrcIndex + Len - r), r);
    // With Len 5 and r 2, source elements 3 and 4 have gone to positions 0 and 1, and elements 0
    // to 2 now go to positions 2 to 4. When r is 0 the first move does nothing and this one copies
    // the whole range.
    MoveElements(*this, PValues(Index + r), Src.PValues(SrcIndex), Len - r);
    return *this;
}

// ---- Displacement ------------------------------------------------------------------

TVecInt& TVecInt::Shift(int Offset) { return Shift(Offset, 0, FLength); }

// Elements pushed past the end of the range are dropped, and the vacated places keep their old
// values; nothing wraps or is zeroed. Shifting 1 2 3 4 5 by 2 gives 1 2 1 2 3, and by -2 gives 3 4
// 5 4 5.
TVecInt& TVecInt::Shift(int Offset, int Index, int Len) {
    ValidateParams(Index, Len);
    // An Offset as large as the range or larger moves nothing. The length test also runs before
    // any offset address is formed, so Index + Offset and Index - Offset stay inside the range.
    if (Offset > 0 && int64_t(Len) - Offset > 0)
        MoveElements(*this, PValues(Index + Offset), PValues(Index), int64_t(Len) - Offset);
    else if (Offset < 0 && int64_t(Len) + Offset > 0)
        MoveElements(*this, PValues(Index), PValues(Index - Offset), int64_t(Len) + Offset);
    return *this;
}

// Src may be Self: the copy then moves within the vector.
TVecInt& TVecInt::Shift(const TVecInt& Src, int Offset) {
    Size(Src);
    // A zero Offset takes this branch and copies all of Src, whereas the in-place form treats zero
    // as nothing to do.
    if (Offset >= 0) {
        if (int64_t(FLength) - Offset > 0)
            MoveElements(*this, PValues(Offset), Src.PValues(0), int64_t(FLength) - Offset);
    } else if (int64_t(FLength) + Offset > 0) {
        // With length 5 and Offset -2, source elements 2 to 4 land at positions 0 to 2. This
        // method writes nothing to the last two positions.
        MoveElements(*this, PValues(0), Src.PValues(-Offset), int64_t(FLength) + Offset);
    }
    return *this;
}

// Places in the destination range that receive no source element keep what they held. With Offset
// -2, Len 5, SrcIndex 10 and Index 0, source elements 12 to 14 land at 0 to 2, while 3 and 4 are
// not written.
TVecInt& TVecInt::Shift(const TVecInt& Src, int Offset, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    if (Offset >= 0) {
        if (int64_t(Len) - Offset > 0)
            MoveElements(*this, PValues(Index + Offset), Src.PValues(SrcIndex), int64_t(Len) - Offset);
    } else if (int64_t(Len) + Offset > 0) {
        MoveElements(*this, PValues(Index), Src.PValues(SrcIndex - Offset), int64_t(Len) + Offset);
    }
    return *this;
}

// ---- Reversal ----------------------------------------------------------------------

TVecInt& TVecInt::Reverse() { return Reverse(0, FLength); }

TVecInt& TVecInt::Reverse(int Index, int Len) {
    ValidateParams(Index, Len);
    // A single element is its own reversal, so ranges shorter than two skip the work.
    if (Len > 1)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            std::reverse(At<T>(*this, Index), At<T>(*this, Index) + Len);
        });
    return *this;
}

TVecInt& TVecInt::Reverse(const TVecInt& Vec) {
    // This test does not depend on FConditionCheck, and it comes before Size. The copy below reads
    // Vec while writing Self, so it cannot work on one vector; the overloads without Vec reverse
    // in place.
    if (&Vec == this) Refuse("Self = Vec");
    Size(Vec);
    return Reverse(Vec, 0, 0, FLength);
}

TVecInt& TVecInt::Reverse(const TVecInt& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            const T* src = At<T>(Vec, VecIndex);
            // std::reverse_copy requires ranges that do not overlap. Vec is read with the element
            // type of Self, so both must have the same precision.
            std::reverse_copy(src, src + Len, At<T>(*this, Index));
        });
    return *this;
}

// ---- Median filter -----------------------------------------------------------------

TVecInt& TVecInt::Median(int MaskSize) { return Median(MaskSize, 0, FLength); }

TVecInt& TVecInt::Median(int MaskSize, int Index, int Len) {
    ValidateParams(Index, Len);
    CheckMaskSize(MaskSize);
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // Source and destination are the same address, so the kernel must accept filtering in
            // place. Any replacement has to keep the original neighbours available until each mask
            // has been evaluated.
            kernels::FilterMedianCentred(At<T>(*this, Index), At<T>(*this, Index), Len, MaskSize);
        });
    return *this;
}

TVecInt& TVecInt::Median(const TVecInt& Src, int MaskSize) {
    // The mask is tested before Size, so a refusal comes while Self still has its old length and
    // contents.
    CheckMaskSize(MaskSize);
    Size(Src);
    if (FLength > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            kernels::FilterMedianCentred(At<T>(Src, 0), At<T>(*this, 0), FLength, MaskSize);
        });
    return *this;
}

TVecInt& TVecInt::Median(const TVecInt& Src, int MaskSize, int SrcIndex, int Index, int Len) {
    ValidateParams(Src, SrcIndex, Index, Len);
    CheckMaskSize(MaskSize);
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            kernels::FilterMedianCentred(At<T>(Src, SrcIndex), At<T>(*this, Index), Len, MaskSize);
        });
    return *this;
}

// ---- Fills -------------------------------------------------------------------------

TVecInt& TVecInt::SetVal(int Value) { return SetVal(Value, 0, FLength); }

TVecInt& TVecInt::SetVal(int Value, int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len > 0)
        WithWidth(FIntPrecision, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // Value goes through LowBits once, before the fill, so a Value wider than the element
            // is narrowed there and not by an implicit conversion inside std::fill_n.
            std::fill_n(At<T>(*this, Index), Len, LowBits<T>(Value));
        });
    return *this;
}

TVecInt& TVecInt::SetZero() { return SetVal(0, 0, FLength); }

TVecInt& TVecInt::SetZero(int Index, int Len) { return SetVal(0, Index, Len); }

TVecInt& TVecInt::Ramp() { return Ramp(0, 1, 0, FLength); }

TVecInt& TVecInt::Ramp(double Offset, double Step) { return Ramp(Offset, Step, 0, FLength); }

TVecInt& TVecInt::Ramp(double Offset, double Step, int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The narrower widths take the offset and step in single precision.
        const double offset = std::is_same_v<T, int32_t> ? Offset : double(float(Offset));
        // A float has a 24-bit significand, so for the narrower widths 16777217 would become
        // 16777216 and 0.1 would become about 0.1000000015. The 32-bit width keeps the double,
        // since its elements can hold integers that a float cannot.
        const double step = std::is_same_v<T, int32_t> ? Step : double(float(Step));
        kernels::VectorSlope(At<T>(*this, Index), Len, offset, step);
    });
    return *this;
}

// Starts from the ramp 0, 1, 2 and so on, then only swaps elements, so the result holds the same
// values as the ramp in another order.
TVecInt& TVecInt::RandomRamp() {
    Ramp();
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T* p = At<T>(*this, 0);
        // Shuffles from the end: with length 4, positions 3, 2 and 1 are swapped with positions
        // drawn by Random(4), Random(3) and Random(2). The argument is i + 1 so that an element
        // may also stay where it is; passing i would rule out some orders. Lengths 0 and 1 skip
        // the loop.
        for (int i = FLength - 1; i >= 1; --i) std::swap(p[i], p[Random(i + 1)]);
    });
    return *this;
}

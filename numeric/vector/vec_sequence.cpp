// Whole-vector sequence operations: shifts, lagged differences, repeated integration by
// running sums, and removal of the non-finite samples.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "numeric/core/controller.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/vector/vec.h"

namespace {

// Dst[i] := Src[i + Lag] - Src[i], i < n; Dst of Src's kind and distinct from it.
void SubtractLagged(const TKorvane& Src, int Lag, TKorvane& Dst, int n) {
    if (Dst.Complex())
        kernels::Sub(Src.PCValues1D(0), Src.PCValues1D(Lag), Dst.PCValues1D(0), n);
    else
        kernels::Sub(Src.PValues1D(0), Src.PValues1D(Lag), Dst.PValues1D(0), n);
}

// Copies the finite values (elements with every part finite) of src[0 .. len-1] to dst in
// order and gives their count.
template <class T>
int KeepFinite(const T* src, T* dst, int len) {
    int kept = 0;
    for (int i = 0; i < len; ++i) {
        bool finite;
        if constexpr (std::is_same_v<T, TCplx>)
            finite = std::isfinite(src[i].Re) && std::isfinite(src[i].Im);
        else
            finite = std::isfinite(src[i]);
        if (finite) dst[kept++] = src[i];
    }
    return kept;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Shifts

TVec& TVec::Shift(int Offset) {
    TDenseKorvane::Shift(Offset, 0, FLength);
    return *this;
}

TVec& TVec::Shift(const TKorvane& Src, int Offset) {
    Size(Src);
    if (FConditionCheck && &Src == this) throw EKorvaneInvalidArgument("TVec.Shift: Src = Self");
    const int n = FLength;
    if (n == 0) return *this;
    const int64_t distance = std::llabs(int64_t(Offset));
    // The element copies below are overlap-safe, so that a Src that is Self (with the
    // checks off) gives the in-place shift.
    if (Offset == 0 || distance >= n) {
        Copy(Src, 0, 0, n);
        return *this;
    }
    // The positions that nothing moves into keep the source's values there.
    const int kept = static_cast<int>(distance);
    const int at = Offset > 0 ? 0 : n - kept;
    Copy(Src, at, at, kept);
    TDenseKorvane::Shift(Src, Offset, 0, 0, n);
    return *this;
}

// ---------------------------------------------------------------------------------
// Differences

TVec& TVec::Difference(int Lag) {
    if (Lag < 0) throw EKorvaneInvalidArgument("Lag < 0");
    const int64_t n = int64_t(FLength) - Lag;
    if (n <= 0) {
        Size(0, FComplex);
        return *this;
    }
    TVec* copy;
    CreateIt(copy);
    TFreeItGuard guard(copy);
    copy->Copy(*this);
    Resize(static_cast<int>(n));
    SubtractLagged(*copy, Lag, *this, static_cast<int>(n));
    return *this;
}

TVec& TVec::Difference(const TKorvane& Vec, int Lag) {
    if (&Vec == this) throw EKorvaneInvalidArgument("TVec.Difference: Self = Vec");
    if (Lag < 0) throw EKorvaneInvalidArgument("Lag < 0");
    const int64_t n = int64_t(Vec.Length()) - Lag;
    Size(n > 0 ? static_cast<int>(n) : 0, Vec.Complex());
    if (n > 0) SubtractLagged(Vec, Lag, *this, static_cast<int>(n));
    return *this;
}

// ---------------------------------------------------------------------------------
// Integration

TVec& TVec::Integrate(const TVec& Init) { return Integrate(*this, Init); }

TVec& TVec::Integrate(const TVec& Vec, const TVec& Init) {
    if (Vec.Complex() || Vec.Length() < 2)
        throw EKorvaneInvalidArgument("TVec.Integrate: (Vec.Complex) or (Vec.Length<2)");
    if (Init.Complex() || Init.Length() == 0)
        throw EKorvaneInvalidArgument("TVec.Integrate: (Init.Complex) or (Init.Length = 0)");
    const int k = Init.Length();
    const int n = Vec.Length();
    TVec* work;
    CreateIt(work);
    TFreeItGuard guard(work);
    work->Concat({&Init, &Vec});
    // Integration a runs over the values from Init[k - a] on: its first running sum
    // starts from that initial value.
    for (int a = 1; a <= k; ++a) work->CumSum(k - a, n + a);
    Size(Vec);
    Copy(*work, k, 0, n);
    return *this;
}

// ---------------------------------------------------------------------------------
// Removal of non-finite samples

TVec& TVec::StripNanAndInf(const TKorvane& Src) { return StripNanAndInf(Src, 0, -1); }

TVec& TVec::StripNanAndInf(const TKorvane& Src, int SrcIndex, int Len) {
    Src.ValidateParams(SrcIndex, Len);
    if (&Src == this) throw EKorvaneInvalidArgument("TVec.StripNanAndInf: Src = Self");
    if (Src.Length() == 0) return *this;
    // The scan goes into a pooled vector first: Self is sized once, to the number kept,
    // and a Self that is a window on Src's storage is not written while Src is read.
    TVec* scan;
    CreateIt(scan);
    TFreeItGuard guard(scan);
    scan->Size(Len, Src.Complex());
    const int kept = Src.Complex() ? KeepFinite(Src.PCValues1D(SrcIndex), scan->CValues(), Len)
                                   : KeepFinite(Src.PValues1D(SrcIndex), scan->Values(), Len);
    Size(kept, Src.Complex());
    Copy(*scan, 0, 0, kept);
    return *this;
}

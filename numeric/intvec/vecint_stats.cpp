// TVecInt reductions (extremes, sum, median), comparison and search.
#include <cmath>
#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/kernels/int_stats.h"
#include "numeric/core/types.h"
#include "numeric/intvec/vecint.h"
#include "numeric/intvec/detail/vecint_forms.h"

using namespace vecint_forms;

// ---- Extremes --------------------------------------------------------------------

namespace {

// The extreme `find` (kernels::Max... or kernels::Min...) picks in V[Index..Index+Len),
// with its position in V in aIndex when `find` reports one.
template <class Find>
int Extreme(const TVecInt& V, int Index, int Len, int& aIndex, const Find& find) {
    // Each instantiation returns int, so the widths share one result type although the kernels
    // work on T.
    return WithWidth(V.IntPrecision(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        T m{};
        // Stays 0 when the callable ignores its position argument; the callers without an index
        // output then discard aIndex.
        int at = 0;
        find(At<T>(V, Index), Len, &m, &at);
        // The kernel counts from the start of the range, while callers expect a position in the
        // vector: a hit at 3 in a range starting at 10 is reported as 13.
        aIndex = Index + at;
        return int(m);
    });
}

}  // namespace

int TVecInt::Max() const { return Max(0, FLength); }

int TVecInt::Max(int Index, int Len) const {
    ValidateParams(Index, Len);
    // An empty range yields 0, which looks the same as a real maximum of 0. The overload with
    // aIndex tells them apart, because it leaves -1 there.
    if (Len <= 0) return 0;
    int unused = 0;
    return Extreme(*this, Index, Len, unused, [](auto p, int n, auto* m, int*) { kernels::Max(p, n, m); });
}

int TVecInt::Max(int& aIndex) const { return Max(aIndex, 0, FLength); }

int TVecInt::Max(int& aIndex, int Index, int Len) const {
    ValidateParams(Index, Len);
    // Set before the length test, so an empty range returns with -1 and no stale position from the
    // caller.
    aIndex = -1;
    if (Len <= 0) return 0;
    return Extreme(*this, Index, Len, aIndex, [](auto p, int n, auto* m, int* at) { kernels::MaxIndx(p, n, m, at); });
}

int TVecInt::Min() const { return Min(0, FLength); }

int TVecInt::Min(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (Len <= 0) return 0;
    int unused = 0;
    return Extreme(*this, Index, Len, unused, [](auto p, int n, auto* m, int*) { kernels::Min(p, n, m); });
}

int TVecInt::Min(int& aIndex) const { return Min(aIndex, 0, FLength); }

int TVecInt::Min(int& aIndex, int Index, int Len) const {
    ValidateParams(Index, Len);
    // As in Max, -1 marks an empty range, for which the returned 0 is not an element.
    aIndex = -1;
    if (Len <= 0) return 0;
    return Extreme(*this, Index, Len, aIndex, [](auto p, int n, auto* m, int* at) { kernels::MinIndx(p, n, m, at); });
}

void TVecInt::MaxMin(int& aMax, int& aMin) const { MaxMin(aMax, aMin, 0, FLength); }

void TVecInt::MaxMin(int& aMax, int& aMin, int Index, int Len) const {
    ValidateParams(Index, Len);
    aMax = aMin = 0;
    if (Len <= 0) return;
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T lo{}, hi{};
        // The kernel takes the minimum first and the maximum second, the opposite of this method's
        // parameter order, so the two must not be swapped by position.
        kernels::MinMax(At<T>(*this, Index), Len, &lo, &hi);
        aMax = hi;
        aMin = lo;
    });
}

void TVecInt::MaxMinIdx(int& aMax, int& aMaxIdx, int& aMin, int& aMinIdx) const {
    MaxMinIdx(aMax, aMaxIdx, aMin, aMinIdx, 0, FLength);
}

void TVecInt::MaxMinIdx(int& aMax, int& aMaxIdx, int& aMin, int& aMinIdx, int Index, int Len) const {
    ValidateParams(Index, Len);
    aMax = aMin = 0;
    // These defaults are what the caller sees for an empty range: both values 0 and both positions
    // -1.
    aMaxIdx = aMinIdx = -1;
    if (Len <= 0) return;
    WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T lo{}, hi{};
        int loAt = 0, hiAt = 0;
        kernels::MinMaxIndx(At<T>(*this, Index), Len, &lo, &loAt, &hi, &hiAt);
        aMax = hi;
        aMin = lo;
        // Both positions are moved from range-relative to vector positions by adding Index.
        aMaxIdx = Index + hiAt;
        aMinIdx = Index + loAt;
    });
}

// ---- Sum and median --------------------------------------------------------------

int TVecInt::Sum() const { return Sum(0, FLength); }

int TVecInt::Sum(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (Len <= 0) return 0;
    int32_t s = 0;
    // Written as a switch and not through WithWidth because the kernels differ in their arguments:
    // the 16-bit and 32-bit sums take FScaleFactor, the 8-bit one does not. The total is a 32-bit
    // integer for every width.
    switch (FIntPrecision) {
        case prInt16:
            kernels::Sum(PSValues(Index), Len, &s, FScaleFactor);
            break;
        case prInt8:
            kernels::Sum(PBValues(Index), Len, &s);
            break;
        default:
            kernels::Sum(PIValues(Index), Len, &s, FScaleFactor);
            break;
    }
    return s;
}

double TVecInt::Median() const { return Median(0, FLength); }

// Sorts a temporary copy, so the vector itself keeps its order and the method can stay const. An
// empty range gives NaN, unlike the extremes and the sum, which give 0.
double TVecInt::Median(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (Len <= 0) return NaN;
    TVecInt* sorted = nullptr;
    CreateIt(sorted);
    // Placed directly after CreateIt so that the temporary is released on every way out, including
    // an exception from sizing, copying or sorting.
    TFreeItGuard guard(sorted);
    sorted->Size(Len, FIntPrecision);
    sorted->Copy(*this, Index, 0, Len);
    sorted->SortAscend();
    const int m = Len / 2;
    if (Len % 2 != 0) return sorted->DefaultArray(m);
    // Both middle elements become double before the addition, so two large 32-bit values cannot
    // overflow. For sorted values 1 2 3 4, m is 2 and the result is (2 + 3) * 0.5 = 2.5; with five
    // values the element at 2 is returned directly.
    return (double(sorted->DefaultArray(m - 1)) + double(sorted->DefaultArray(m))) * 0.5;
}

// ---- Comparison and search -------------------------------------------------------

bool TVecInt::IsEqual(int Value) const { return IsEqual(Value, 0, FLength); }

bool TVecInt::IsEqual(int Value, int Index, int Len) const {
    ValidateParams(Index, Len);
    // An empty range counts as equal to every Value.
    if (Len <= 0) return true;
    return WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T* p = At<T>(*this, Index);
        bool equal = true;
        // Elements are widened to 32 bits and Value is not narrowed, so 300 never matches an 8-bit
        // element. The loop has no early exit and reads the whole range even after a mismatch.
        for (int i = 0; i < Len; ++i) equal &= int32_t(p[i]) == Value;
        return equal;
    });
}

bool TVecInt::IsEqual(const TVecInt& Vec) const {
    // Vectors of different precision are unequal even when they hold the same numbers; the byte
    // comparison below needs elements of one size.
    if (Vec.Length() != FLength || Vec.IntPrecision() != FIntPrecision) return false;
    if (&Vec == this || FLength == 0) return true;
    return std::memcmp(PValues(0), Vec.PValues(0), size_t(FLength) * ElementSize()) == 0;
}

bool TVecInt::IsEqual(const TVecInt& Vec, int VecIndex, int Index, int Len) const {
    ValidateParams(Vec, VecIndex, Index, Len);
    // Comes before the length test, so even empty ranges are unequal when the precisions differ.
    if (Vec.IntPrecision() != FIntPrecision) return false;
    if (Len <= 0) return true;
    return std::memcmp(PValues(Index), Vec.PValues(VecIndex), size_t(Len) * ElementSize()) == 0;
}

int TVecInt::Find(int X) const { return Find(X, 0, FLength); }

// Scans forward and returns the first match as a position in the vector, not in the range. It
// needs no ordering; an empty range skips the loop and gives -1.
int TVecInt::Find(int X, int Index, int Len) const {
    ValidateParams(Index, Len);
    return WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T* p = At<T>(*this, Index);
        for (int k = 0; k < Len; ++k)
            if (int32_t(p[k]) == X) return Index + k;
        return -1;
    });
}

int TVecInt::BinarySearch(int X) const { return BinarySearch(X, 0, FLength); }

// The range must already be in ascending order, as SortAscend leaves it; otherwise an element that
// is present can be missed.
int TVecInt::BinarySearch(int X, int Index, int Len) const {
    ValidateParams(Index, Len);
    return WithWidth(FIntPrecision, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The base is element 0 and not Index, because lo, hi and mid are positions in the whole
        // vector and mid is returned unchanged.
        const T* p = At<T>(*this, 0);
        // 64-bit bounds keep Index + Len - 1 and lo + hi from overflowing. With Index 2 and Len 5
        // the search starts at 2 to 6 and probes 4 first; with Len 0, hi lies below lo and the
        // result is -1.
        int64_t lo = Index, hi = int64_t(Index) + Len - 1;
        while (lo <= hi) {
            const int64_t mid = (lo + hi) / 2;
            const int32_t v = p[mid];
            // Stops at the first probe that matches, which among duplicates need not be the lowest
            // position: searching 7 7 7 for 7 returns 1, where Find returns 0.
            if (v > X)
                hi = mid - 1;
            else if (v == X)
                return int(mid);
            else
                lo = mid + 1;
        }
        return -1;
    });
}

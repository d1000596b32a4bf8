#include "numeric/vector/quick_sort.h"

#include <cmath>
#include <limits>
#include <utility>

#include "numeric/math/cplx_math.h"

namespace {

// Policy: Pivot(m) copies what the comparisons need of element m; Before(i, p) and
// After(j, p) are the sort order against it; Swap(i, j) moves every array along.
template <class Policy>
void QuickSort(Policy& P, int Lo, int Hi) {
    while (Lo < Hi) {
        int i = Lo, j = Hi;
        const auto pivot = P.Pivot(Lo + (Hi - Lo) / 2);
        do {
            while (P.Before(i, pivot)) ++i;
            while (P.After(j, pivot)) --j;
            if (i <= j) {
                P.Swap(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - Lo < Hi - i) {
            if (Lo < j) QuickSort(P, Lo, j);
            Lo = i;
        } else {
            if (i < Hi) QuickSort(P, i, Hi);
            Hi = j;
        }
    }
}

template <bool Descending>
struct RealPolicy {
    TSample* A;
    int32_t* Idx;
    TSample Pivot(int m) const { return A[m]; }
    bool Before(int i, TSample p) const { return Descending ? A[i] > p : A[i] < p; }
    bool After(int j, TSample p) const { return Descending ? A[j] < p : A[j] > p; }
    void Swap(int i, int j) const {
        std::swap(A[i], A[j]);
        if (Idx) std::swap(Idx[i], Idx[j]);
    }
};

struct CplxPivot {
    TCplx Value;
    TSample Key;
};

template <bool Descending>
struct CplxPolicy {
    TCplx* A;
    TSample* Keys;
    int32_t* Idx;
    CplxPivot Pivot(int m) const { return {A[m], Keys[m]}; }
    // Keys that both overflowed or both underflowed: the scaled magnitudes decide first.
    int OutOfRange(int i, const CplxPivot& p) const {
        return CompareRoundedAwayMagnitudes(A[i], p.Value, Keys[i], p.Key, std::numeric_limits<TSample>::min());
    }
    bool Ascending(int i, const CplxPivot& p) const {
        if (const int c = OutOfRange(i, p)) return c < 0;
        return Keys[i] < p.Key || (Keys[i] == p.Key && IsBeforeInPhase(A[i], p.Value));
    }
    bool Descend(int i, const CplxPivot& p) const {
        if (const int c = OutOfRange(i, p)) return c > 0;
        return Keys[i] > p.Key || (Keys[i] == p.Key && IsAfterInPhase(A[i], p.Value));
    }
    bool Before(int i, const CplxPivot& p) const { return Descending ? Descend(i, p) : Ascending(i, p); }
    bool After(int j, const CplxPivot& p) const { return Descending ? Ascending(j, p) : Descend(j, p); }
    void Swap(int i, int j) const {
        std::swap(A[i], A[j]);
        std::swap(Keys[i], Keys[j]);
        if (Idx) std::swap(Idx[i], Idx[j]);
    }
};

template <class Policy>
void Run(Policy P, int Lo, int Hi) {
    QuickSort(P, Lo, Hi);
}

}  // namespace

void QuickSortAscend(TSample* A, int32_t* Idx, int Lo, int Hi) { Run(RealPolicy<false>{A, Idx}, Lo, Hi); }
void QuickSortDescend(TSample* A, int32_t* Idx, int Lo, int Hi) { Run(RealPolicy<true>{A, Idx}, Lo, Hi); }

void QuickSortAscendCplx(TCplx* A, TSample* Keys, int Lo, int Hi) {
    Run(CplxPolicy<false>{A, Keys, nullptr}, Lo, Hi);
}
void QuickSortAscendCplx(TCplx* A, TSample* Keys, int32_t* Idx, int Lo, int Hi) {
    Run(CplxPolicy<false>{A, Keys, Idx}, Lo, Hi);
}
void QuickSortDescendCplx(TCplx* A, TSample* Keys, int Lo, int Hi) {
    Run(CplxPolicy<true>{A, Keys, nullptr}, Lo, Hi);
}
void QuickSortDescendCplx(TCplx* A, TSample* Keys, int32_t* Idx, int Lo, int Hi) {
    Run(CplxPolicy<true>{A, Keys, Idx}, Lo, Hi);
}

void SquaredMagnitudes(const TCplx* A, TSample* Keys, int Len) {
    for (int i = 0; i < Len; ++i) {
        const TSample re = A[i].Re, im = A[i].Im;
        const TSample rr = re * re;
        const TSample ii = im * im;
        Keys[i] = rr + ii;
    }
}

int PartitionNaNKeys(TCplx* A, TSample* Keys, int32_t* Idx, int Len, bool ToEnd) {
    auto move = [&](int w, int i) {
        std::swap(A[w], A[i]);
        std::swap(Keys[w], Keys[i]);
        if (Idx) std::swap(Idx[w], Idx[i]);
    };
    if (ToEnd) {
        int w = 0;
        for (int i = 0; i < Len; ++i) {
            if (std::isnan(Keys[i])) continue;
            if (w != i) move(w, i);
            ++w;
        }
        return w;
    }
    int w = Len - 1;
    for (int i = Len - 1; i >= 0; --i) {
        if (std::isnan(Keys[i])) continue;
        if (w != i) move(w, i);
        --w;
    }
    return Len - 1 - w;
}

void SortCplxByKeys(TCplx* A, TSample* Keys, int32_t* Idx, int Len, bool Descending) {
    const int numbers = PartitionNaNKeys(A, Keys, Idx, Len, !Descending);
    if (numbers < 2) return;
    if (Descending) {
        const int first = Len - numbers;
        if (Idx)
            QuickSortDescendCplx(A, Keys, Idx, first, Len - 1);
        else
            QuickSortDescendCplx(A, Keys, first, Len - 1);
    } else {
        if (Idx)
            QuickSortAscendCplx(A, Keys, Idx, 0, numbers - 1);
        else
            QuickSortAscendCplx(A, Keys, 0, numbers - 1);
    }
}

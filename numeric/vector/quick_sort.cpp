#include "numeric/vector/quick_sort.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "numeric/math/cplx_math.h"

namespace {

// Policy: Pivot(m) copies what the comparisons need of element m; Before(i, p) and
// After(j, p) are the sort order against it; Swap(i, j) moves every array along.

// Heapsort of Lo .. Hi by the same order (a max-heap of "comes later").
template <class Policy>
void HeapSort(Policy& P, int Lo, int Hi) {
    const int n = Hi - Lo + 1;
    auto before = [&](int i, int j) { return P.Before(Lo + i, P.Pivot(Lo + j)); };
    auto siftDown = [&](int root, int end) {
        for (int child = 2 * root + 1; child < end; child = 2 * root + 1) {
            if (child + 1 < end && before(child, child + 1)) ++child;
            if (!before(root, child)) return;
            P.Swap(Lo + root, Lo + child);
            root = child;
        }
    };
    for (int root = n / 2 - 1; root >= 0; --root) siftDown(root, n);
    for (int end = n - 1; end > 0; --end) {
        P.Swap(Lo, Lo + end);
        siftDown(0, end);
    }
}

// Partitions around the middle element as long as the parts shrink. The order of equal
// elements (visible through the positions in Idx) is the one these partitions give, so
// the limit lies well beyond the paths of ordinary data (about 3 log2(length) partitions
// at most): only a stretch still unsorted after 4 log2(length) + 64 partitions on one
// path (inputs such as a triangle or organ pipes, on which the middle element keeps being
// an extreme, would take quadratic time) is finished by heapsort.
template <class Policy>
void QuickSort(Policy& P, int Lo, int Hi, int Depth) {
    while (Lo < Hi) {
        if (Depth-- == 0) {
            HeapSort(P, Lo, Hi);
            return;
        }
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
            if (Lo < j) QuickSort(P, Lo, j, Depth);
            Lo = i;
        } else {
            if (i < Hi) QuickSort(P, i, Hi, Depth);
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
    // -1, 0, 1 by the keys (2 for a NaN key); keys that both left the sample range by the
    // magnitudes themselves.
    int MagnitudeOrder(int i, const CplxPivot& p) const { return OrderByKeys(Keys[i], p.Key, A[i], p.Value); }
    bool Ascending(int i, const CplxPivot& p) const {
        const int order = MagnitudeOrder(i, p);
        return order < 0 || (order == 0 && IsBeforeInPhase(A[i], p.Value));
    }
    bool Descend(int i, const CplxPivot& p) const {
        const int order = MagnitudeOrder(i, p);
        return order > 0 || (order == 0 && IsAfterInPhase(A[i], p.Value));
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
    int depth = 64;
    for (int64_t n = int64_t(Hi) - Lo + 1; n > 1; n >>= 1) depth += 4;
    QuickSort(P, Lo, Hi, depth);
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

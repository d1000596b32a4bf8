// Sorting of vectors, in place, with and without the positions the values came from.
#include "numeric/core/controller.h"
#include "numeric/kernels/sort.h"
#include "numeric/vector/quick_sort.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

namespace {

// The complex stretch A[0 .. Len-1] by squared magnitude and phase; Idx may be null.
// Elements with a NaN part go after the others (ascending) or before them.
void SortComplex(TCplx* A, int32_t* Idx, int Len, bool Descending) {
    TVec* keys = nullptr;
    CreateIt(keys);
    TFreeItGuard guard(keys);
    keys->Size(Len);
    TSample* k = keys->Values();
    // Squares order the same as magnitudes, as neither is negative, and need no root: 3+4i gets 25
    // and 5+i gets 26.
    SquaredMagnitudes(A, k, Len);
    SortCplxByKeys(A, k, Idx, Len, Descending);
}

void SortRealWithIndexes(TSample* A, int32_t* Idx, int Len, bool Descending) {
    // NaN compares false with every number, which would upset the quick sort, so NaNs are first
    // moved to the back (ascending) or the front (descending). With Len = 6 and two NaNs, numbers
    // is 4: ascending sorts 0 .. 3 and descending 2 .. 5, both ends included.
    const int numbers = kernels::PartitionNaN(A, Idx, Len, !Descending);
    if (numbers < 2) return;
    if (Descending)
        QuickSortDescend(A, Idx, Len - numbers, Len - 1);
    else
        QuickSortAscend(A, Idx, 0, numbers - 1);
}

}  // namespace

static TVec& SortRange(TVec& V, int Index, int Len, bool Descending) {
    V.ValidateParams(Index, Len);
    if (Len <= 1) return V;
    if (V.Complex())
        SortComplex(V.CValues() + Index, nullptr, Len, Descending);
    else if (Descending)
        kernels::SortDescend(V.Values() + Index, Len);
    else
        kernels::SortAscend(V.Values() + Index, Len);
    return V;
}

static TVec& SortRange(TVec& V, int Index, int Len, TVecInt* IndexVec, bool Descending) {
    V.ValidateParams(Index, Len);
    if (!IndexVec) throw EKorvaneInvalidArgument("IndexVec = nil");
    IndexVec->Size(Len, prInt32);
    int32_t* idx = IndexVec->IValues();
    // Positions count from the start of V, not of the range. For 9 5 2 7 with Index = 1 and Len =
    // 3, idx starts as 1 2 3, and the ascending sort leaves 9 2 5 7 with idx 2 1 3.
    for (int k = 0; k < Len; ++k) idx[k] = Index + k;
    // Comes after the fill, so a single element still gets its position reported.
    if (Len <= 1) return V;
    if (V.Complex())
        SortComplex(V.CValues() + Index, idx, Len, Descending);
    else
        SortRealWithIndexes(V.Values() + Index, idx, Len, Descending);
    return V;
}

TVec& TVec::SortAscend() { return SortRange(*this, 0, FLength, false); }
TVec& TVec::SortDescend() { return SortRange(*this, 0, FLength, true); }
TVec& TVec::SortAscend(int Index, int Len) { return SortRange(*this, Index, Len, false); }
TVec& TVec::SortDescend(int Index, int Len) { return SortRange(*this, Index, Len, true); }
// A null IndexVec raises an error here; it does not mean sorting without positions.
TVec& TVec::SortAscend(TVecInt* IndexVec) { return SortRange(*this, 0, FLength, IndexVec, false); }
TVec& TVec::SortDescend(TVecInt* IndexVec) { return SortRange(*this, 0, FLength, IndexVec, true); }
TVec& TVec::SortAscend(int Index, int Len, TVecInt* IndexVec) {
    return SortRange(*this, Index, Len, IndexVec, false);
}
TVec& TVec::SortDescend(int Index, int Len, TVecInt* IndexVec) {
    return SortRange(*this, Index, Len, IndexVec, true);
}

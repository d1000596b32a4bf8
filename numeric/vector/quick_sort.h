// The quicksort routines shared by the index-returning sorts of vectors and the row
// sorts of matrices. Each sorts the stretch Lo .. Hi (both included) of an array in
// place and swaps the entries of the arrays that travel with it.
//
// The partition is Hoare's around a copy of the middle element (position
// (Lo + Hi) div 2): i runs up while its element comes before the pivot, j runs down
// while its element comes after it, the two are swapped when i <= j. The sort is not
// stable: equal elements end in the order these partitions leave them (which the
// positions in Idx show). The smaller part is sorted by recursion and the larger one by
// the loop, so the depth stays below log2 of the length. A stretch not sorted after
// 4 log2(length) + 64 partitions on one path is finished by heapsort, so that inputs on
// which the middle element keeps being an extreme (a triangle, organ pipes) take
// n log n time rather than n²; ordinary data stay far below that limit, so their
// order of equal elements is the partitions' own.
//
// Complex order: by the squared magnitudes in Keys first; equal keys by phase, from
// -pi upward (IsBeforeInPhase, numeric/math/cplx_math.h). Equal keys that left the sample
// range (infinite, zero or subnormal: magnitudes beyond about 1e154 or below 1e-154 in
// double, 1e19 and 1e-19 in single) are first told apart by the magnitudes themselves
// (CompareMagnitudesScaled). Descending order is the exact reverse.
//
// A NaN (a NaN key) has no place in these orders: the routines stay within Lo .. Hi
// with NaNs present, but leave them and their neighbours in no useful order. Move them
// aside first with PartitionNaN (kernels/sort.h) or PartitionNaNKeys below.
#pragma once

#include <cstdint>

#include "numeric/core/types.h"

void QuickSortAscend(TSample* A, int32_t* Idx, int Lo, int Hi);
void QuickSortDescend(TSample* A, int32_t* Idx, int Lo, int Hi);

void QuickSortAscendCplx(TCplx* A, TSample* Keys, int Lo, int Hi);
void QuickSortAscendCplx(TCplx* A, TSample* Keys, int32_t* Idx, int Lo, int Hi);
void QuickSortDescendCplx(TCplx* A, TSample* Keys, int Lo, int Hi);
void QuickSortDescendCplx(TCplx* A, TSample* Keys, int32_t* Idx, int Lo, int Hi);

// Keys[i] := Re² + Im² of A[i], i < Len, in sample precision.
void SquaredMagnitudes(const TCplx* A, TSample* Keys, int Len);

// Moves the elements whose key is NaN (a NaN part) to the end (ToEnd) or to the front
// of A[0 .. Len-1], swapping Keys and Idx (when not null) along and keeping the order
// of the others; returns the number of the others.
int PartitionNaNKeys(TCplx* A, TSample* Keys, int32_t* Idx, int Len, bool ToEnd);

// Sorts the complex stretch A[0 .. Len-1] whose squared magnitudes are in Keys (see
// SquaredMagnitudes), ascending or descending; the elements with a NaN part go after
// the others (ascending) or before them (descending). Keys and Idx (when not null)
// travel along.
void SortCplxByKeys(TCplx* A, TSample* Keys, int32_t* Idx, int Len, bool Descending);

// The run-length step of the matrix pixel resampling: how many consecutive source
// elements fall on each destination element.
#pragma once

#include "numeric/types.h"

// Positions holds the non-decreasing destination index of n consecutive source
// elements, the first of which is source element Offset. Counts and Starts are sized
// by the caller to the destination length.
// - Several source elements per destination element (Positions[n-1] < n): one entry per
//   run of equal positions, Starts = Offset + the run's first element, Counts = its
//   length.
// - Otherwise every entry gets Counts = 1 and Starts = Offset + the source element that
//   covers it (the last one for the entries after the last position).
// n = 0 does nothing. Entries beyond the arrays raise EKorvaneRangeError
// "ResampleRuns: Counts or Starts too short".
void ResampleRuns(const TIntegerArray& Positions, int Offset, TIntegerArray& Counts, TIntegerArray& Starts);

// Hands a real matrix to a grid series, which keeps its own copy and draws it anew.
#pragma once

class TRix;
class TRixGridSeries;

// A complex A raises "A.Complex" and leaves the series as it was.
void DrawMatrix(const TRix& A, TRixGridSeries& Series);

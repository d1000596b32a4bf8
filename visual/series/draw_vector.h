// Writing vectors into chart series. Every chart of the programs is filled through these:
// the values go straight into the series' value lists (reallocated only when the length
// changes), values that cannot be drawn are left out, and the series repaints. The lists
// are addressed as values and positions (the mandatory list and the other one), so a
// horizontal series works as well as a vertical one.
//
// Decimation for the screen, when asked for, happens only for a series on a chart whose
// width W is below a third of the point count: the data are reduced with
// TVec::PixelDownSample to 3·W buckets (each bucket's maximum then minimum).
#pragma once

#include <initializer_list>
#include <span>

#include "numeric/core/types.h"

class TChartSeries;
class TVec;

// Point i at position Offset + i·Step with value Y[i]. A complex Y raises "Y.Complex".
void DrawVector(const TVec& Y, TChartSeries& Series, TSample Offset, TSample Step, bool PixelDownSample);

// Point i at position X[i] with value Y[i]. A complex X or Y raises "X.Complex <> Y.Complex",
// unequal lengths "X.Length <> Y.Length".
void DrawVectorXY(const TVec& X, const TVec& Y, TChartSeries& Series, bool PixelDownSample);

// Fills every value list of a multi-list series (a high-low series: X, highs, lows): the
// first gets Offset + i·Step, list k the values of Vectors[k - 1], all of the first vector's
// length; further vectors are ignored. Nothing is filtered or decimated (such series
// reduce when they draw). Raises before anything changes: "Length(Vectors) = 0", and for
// fewer vectors than lists after the first, a missing, complex or shorter vector.
void DrawVectorList(std::span<const TVec* const> Vectors, TChartSeries& Series, TSample Offset, TSample Step);
void DrawVectorList(std::initializer_list<const TVec*> Vectors, TChartSeries& Series, TSample Offset, TSample Step);

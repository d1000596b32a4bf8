// Small signal measures shared by the stages, analyzers, reports and filter design:
// crest factor and peak value, the logarithmic amplitude scale with its floor, mean
// removal, the root sort that groups conjugate pairs, and the nearest element.
#pragma once

#include "numeric/vector/vec.h"

// Peak/StdDev, or 0 when StdDev = 0.
double CrestFactor(double StdDev, double Peak);
// The larger of |Mean - Min| and |Max - Mean| (the first when equal); the complex form
// answers the larger magnitude of Max - Mean and Mean - Min.
double PeakFromMinMax(double Max, double Min, double Mean);
double PeakFromMinMax(const TCplx& Max, const TCplx& Min, const TCplx& Mean);
// A mean formed by a rounded sum can fall just outside the samples' range; held inside it
// (each part inside the range of its parts for complex Data), the mean of constant data is
// that constant, whose deviation is exactly 0 rather than a rounding residue. NaN passes.
double MeanInsideRange(double Mean, double Lowest, double Highest);
TCplx MeanInsideRange(const TVec& Data, TCplx Mean);

// Converts Vec in place to a logarithmic scale in which Base = 10 gives decibels of
// amplitude and Base = 100 decibels of power: Vec := log_b(Vec/AMax), b = Base^0.05,
// floored at -Span (AMax taken as 1 unless Normalized); complex data are floored by
// magnitude, their phase kept, and take the complex logarithm. NaN samples stay NaN.
// AMax <= 0 fills Vec with -Span. Answers -Span.
double AmpltToLog(TVec& Vec, bool Normalized, double Base, double Span, double AMax);

// Subtracts the mean (complex mean of complex data) from the vector or from the range
// (Len = -1: to the end); the samples outside the range are unchanged.
TVec& RemoveMean(TVec& Vec);
TVec& RemoveMean(TVec& Vec, int Index, int Len);

// Real data: ascending sort of the range. Complex data: the elements with
// |Im| > Tolerance first, ordered by real part (parts within Tolerance equal), then the
// larger |Im|, then the smaller Im, so that a conjugate pair stands together with its
// negative imaginary part first; then the others ascending by real part, with their
// imaginary parts set to exactly 0.
TVec& SortRoots(TVec& Vec, double Tolerance);
TVec& SortRoots(TVec& Vec, int Index, int Len, double Tolerance);

// Index of the first element nearest to Value (complex data by magnitude of the
// difference); elements whose distance is NaN only when every one is (then 0); -1 for an
// empty vector.
int IndexOfNearest(const TVec& Src, double Value);

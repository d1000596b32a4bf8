// The two designs of the simple filter display, apart from its charts: a band given in
// bar units (152 units are half the sampling frequency) designed by the Kaiser method of
// estimated length (method 1), and a sum of 49 equal bands switched on or off, all under
// one Kaiser window (method 2). Frequencies are normalised: the sampling frequency is 2.
#pragma once

#include <vector>

#include "dsp/design/filter_types.h"
#include "numeric/vector/vec.h"

namespace simple_filter {

constexpr int BarUnits = 152;  // half the sampling frequency
constexpr int BandCount = 49;
constexpr double TransitionHalfWidth = 0.0125;

// The kind and edges method 1 designs for the selection From .. To (bar units) of a
// band-pass (Stop false) or band-stop filter.
struct TBandDesign {
    TFilterType Kind = ftyBandpass;
    std::vector<double> Edges;
};
TBandDesign BandEdges(int From, int To, bool Stop);

// Method 1: Taps of the Kaiser design for that band with the ripple Ripple.
void DesignBandFilter(TVec& Taps, int From, int To, bool Stop, double Ripple);
// Method 2: Taps of the band sum with the 49 Gains (0 or 1; inverted for a band-stop).
void DesignGainBands(TVec& Taps, const std::vector<double>& Gains, bool Stop, double Ripple);

// The length of the impulse the filter response is analysed with: 1024, or the smallest
// power of two that holds the taps when there are more, so that the response centred in
// it is never cut.
int ImpulseAnalysisLength(int TapCount);
// Signal := that many zeros with L/2 at index L/2 (the response keeps the scale of the
// 1024-sample impulse), filtered in place by Taps with the group delay removed.
void FilterImpulseResponse(TVec& Signal, const TVec& Taps);

// The ripple of the attenuation box's entries "80dB" .. "180dB" (index 0 .. 5).
double RippleOfAttenuation(int Index);

}  // namespace simple_filter

class TSpectrumAnalyzer;

namespace simple_filter {

// How the display's analyser looks at the filtered impulse: zero padding 16, the
// rectangular window, no DC removal.
void SetImpulseAnalysis(TSpectrumAnalyzer& Analyzer);
// And at filtered real data: zero padding 4, the Kaiser window with the side-lobe
// attenuation of Ripple (-20 log10 Ripple dB), DC removal on.
void SetDataAnalysis(TSpectrumAnalyzer& Analyzer, double Ripple);

}  // namespace simple_filter

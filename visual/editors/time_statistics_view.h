// What the time-signal analyser's editor shows on its "Info" page: the statistics of the
// analyser's output that the user ticked, each computed only when a ticked box needs it,
// and the captions of the boxes and labels. Kept apart from the form so the rules can be
// checked without windows.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>

class TVec;
class TBrevant;

namespace time_statistics_view {

// The boxes of the "Statistics" group, in the order they are shown.
enum TTimeStatItem { tsRMS, tsPeak, tsCrest, tsStdDev, tsMean, tsKurtosis, tsSkewness, tsMin, tsMax, tsCount };
using TTimeStatSet = std::bitset<tsCount>;

// The box captions: "RMS", "Peak", ...
extern const std::array<const char*, tsCount> TimeStatNames;

// Every value a ticked box needed; the others stay empty. Complex data give no values at
// all (the mean of complex data is not defined here), and the captions show bare names.
struct TTimeStatistics {
    std::array<std::optional<double>, tsCount> Values;
    bool Complex = false;
};

// The mean always; the standard deviation about it for "CREST", "StdDev", "Skewness" or
// "Kurtosis"; the extremes for "Peak", "CREST", "Min" or "Max"; the peak (largest distance
// of an extreme from the mean) for "Peak" or "CREST"; the RMS only for its own box. CREST is
// peak / std, 0 when std is 0.
TTimeStatistics ComputeTimeStatistics(const TVec& Data, const TTimeStatSet& Ticked);

// A ticked box: its name, " = " and the value in the general form with 7 digits; an
// unticked box (or one without a value): its bare name.
std::string TimeStatCaption(TTimeStatItem Item, const TTimeStatistics& Stats, bool Ticked);

// The four labels of the second "Statistics" group.
struct TTimeSignalLabels {
    std::string SamplingFrequency, Bandwidth, SamplesAnalyzed, SignalLength;
};
TTimeSignalLabels TimeSignalLabels(double SamplingFrequency, int Length, double SamplingTime);

// A real number on the page: general form, 7 significant digits.
std::string General7(double X);

}  // namespace time_statistics_view

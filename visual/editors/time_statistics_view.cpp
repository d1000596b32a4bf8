/*
 * Computes selected statistics of a data vector and turns them into captions, without touching any
 * control. ComputeTimeStatistics fills only the values that the ticked items need, including
 * intermediate ones, and TimeStatCaption decides which of them are shown. The signal labels are
 * formatted separately from plain numbers.
 */
#include "visual/editors/time_statistics_view.h"

#include <algorithm>
#include <cmath>

#include "numeric/math/number_text.h"
#include "numeric/vector/vec.h"

namespace time_statistics_view {

// Indexed by TTimeStatItem, so the order must follow that enum.
const std::array<const char*, tsCount> TimeStatNames = {"RMS",  "Peak",     "CREST", "StdDev", "Mean",
                                                        "Kurtosis", "Skewness", "Min",   "Max"};

// The value is converted to TSample before formatting, so the text carries no more precision than
// a sample has.
std::string General7(double X) { return SampleToStr(static_cast<TSample>(X), 0, 7); }

// Complex data returns early with only the flag set, which leaves the captions as bare names. The
// mean is computed whatever is ticked, because the later steps build on it.
TTimeStatistics ComputeTimeStatistics(const TVec& Data, const TTimeStatSet& Ticked) {
    TTimeStatistics s;
    if (Data.Complex()) {
        s.Complex = true;
        return s;
    }
    auto any = [&](std::initializer_list<TTimeStatItem> Items) {
        return std::any_of(Items.begin(), Items.end(), [&](TTimeStatItem i) { return Ticked[i]; });
    };
    // With no samples, the mean, deviation, minimum, maximum and RMS are given as 0 without asking
    // the vector.
    const bool empty = Data.Length() == 0;
    const double mean = empty ? 0.0 : Data.Mean();
    s.Values[tsMean] = mean;
    double std = 0;
    // Crest, skewness and kurtosis use the deviation too, so it is computed for them even when
    // StdDev is unticked.
    if (any({tsCrest, tsStdDev, tsSkewness, tsKurtosis})) {
        std = empty ? 0.0 : Data.StdDev(static_cast<TSample>(mean));
        s.Values[tsStdDev] = std;
    }
    double mn = 0, mx = 0;
    if (any({tsPeak, tsCrest, tsMin})) s.Values[tsMin] = mn = empty ? 0.0 : Data.Min();
    if (any({tsPeak, tsCrest, tsMax})) s.Values[tsMax] = mx = empty ? 0.0 : Data.Max();
    if (any({tsPeak, tsCrest})) {
        // Peak is the largest distance from the mean, not from zero: with mean 1, minimum -2 and
        // maximum 5 it is max(3, 4) = 4.
        const double peak = std::max(std::abs(mean - mn), std::abs(mx - mean));
        s.Values[tsPeak] = peak;
        // With peak 4 and deviation 2 the crest is 2. A constant signal has deviation 0 and gets 0
        // instead of a division by zero.
        if (Ticked[tsCrest]) s.Values[tsCrest] = std == 0 ? 0.0 : peak / std;
    }
    if (Ticked[tsRMS]) s.Values[tsRMS] = empty ? 0.0 : Data.RMS();
    if (Ticked[tsSkewness]) s.Values[tsSkewness] = Data.Skewness(static_cast<TSample>(mean), static_cast<TSample>(std));
    if (Ticked[tsKurtosis]) s.Values[tsKurtosis] = Data.Kurtosis(static_cast<TSample>(mean), static_cast<TSample>(std));
    return s;
}

std::string TimeStatCaption(TTimeStatItem Item, const TTimeStatistics& Stats, bool Ticked) {
    const std::string name = TimeStatNames[Item];
    // Ticked is tested as well as the value, because a value may be present only as an
    // intermediate for another item.
    if (!Ticked || !Stats.Values[Item]) return name;
    return name + " = " + General7(*Stats.Values[Item]);
}

TTimeSignalLabels TimeSignalLabels(double SamplingFrequency, int Length, double SamplingTime) {
    // Bandwidth is half the sampling frequency, so 1000 Hz gives 500 Hz.
    return {"Sampling frequency: " + General7(SamplingFrequency) + " [Hz]",
            "Bandwidth: " + General7(SamplingFrequency / 2) + " [Hz]", "Samples analyzed: " + std::to_string(Length),
            "Signal length: " + General7(SamplingTime) + " [s]"};
}

}  // namespace time_statistics_view

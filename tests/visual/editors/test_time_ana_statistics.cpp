/*
 * Checks the statistics behind the info page without opening a form. ComputeTimeStatistics takes
 * samples and the set of ticked items and fills an optional value per item; TimeStatCaption turns
 * one of these into the text of its box. The tests cover which values get computed, their numbers,
 * the captions, complex data and the signal labels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "visual/editors/time_statistics_view.h"

namespace {
namespace test_time_ana_statistics {

using namespace time_statistics_view;

// The vector is returned by pointer; used as a temporary, as in *Values(...), it lives until the
// end of the full expression.
std::unique_ptr<TVec> Values(std::initializer_list<double> V) {
    auto v = std::make_unique<TVec>();
    v->Size(static_cast<int>(V.size()));
    int i = 0;
    for (double x : V) (*v)[i++] = static_cast<TSample>(x);
    return v;
}

// An empty list gives a set with nothing ticked.
TTimeStatSet Ticks(std::initializer_list<TTimeStatItem> Items) {
    TTimeStatSet s;
    for (TTimeStatItem i : Items) s.set(i);
    return s;
}

// Which values a set of ticked boxes makes the display compute.
struct TComputedCase {
    const char* Name;
    TTimeStatSet Ticked;
    // Includes intermediate results: crest needs the peak and the deviation, and the peak needs
    // the minimum and maximum. The mean is there even when nothing is ticked.
    TTimeStatSet Computed;
};

TEST(TimeAnaStatistics, ComputesOnlyWhatTickedBoxesNeed) {
    const TComputedCase cases[] = {
        {"none", {}, Ticks({tsMean})},
        {"crest", Ticks({tsCrest}), Ticks({tsMean, tsStdDev, tsMin, tsMax, tsPeak, tsCrest})},
        {"peak", Ticks({tsPeak}), Ticks({tsMean, tsMin, tsMax, tsPeak})},
        {"min", Ticks({tsMin}), Ticks({tsMean, tsMin})},
        {"max", Ticks({tsMax}), Ticks({tsMean, tsMax})},
        {"rms", Ticks({tsRMS}), Ticks({tsMean, tsRMS})},
        {"skewness", Ticks({tsSkewness}), Ticks({tsMean, tsStdDev, tsSkewness})},
        {"kurtosis", Ticks({tsKurtosis}), Ticks({tsMean, tsStdDev, tsKurtosis})},
    };
    const std::unique_ptr<TVec> data = Values({1, 4, 2, 8, 5, 7, -3, 0.5});
    for (const TComputedCase& c : cases) {
        const TTimeStatistics s = ComputeTimeStatistics(*data, c.Ticked);
        // Compares every item, so a value computed needlessly fails just like a missing one.
        for (int i = 0; i < tsCount; ++i)
            EXPECT_EQ(s.Values[i].has_value(), c.Computed[i]) << c.Name << ": " << TimeStatNames[i];
    }
}

// The samples sum to 24.5, so the mean is 24.5 / 8 = 3.0625. Peak is the largest distance from the
// mean, here |-3 - 3.0625| = 6.0625, and crest is 6.0625 / 3.6492 = 1.6613. The deviation divides
// by n - 1; skewness and excess kurtosis are the bias-corrected forms.
TEST(TimeAnaStatistics, ValuesMatchScipy) {
    // tools/visual/time_statistics_reference.py
    const struct {
        TTimeStatItem Item;
        double Value;
    } reference[] = {
        {tsRMS, 4.585984081961035},       {tsPeak, 6.0625},
        {tsCrest, 1.6613040893339426},    {tsStdDev, 3.6492416041849416},
        {tsMean, 3.0625},                 {tsKurtosis, -0.5250927678343551},
        {tsSkewness, -0.23558456474506853}, {tsMin, -3.0},
        {tsMax, 8.0},
    };
    const TTimeStatistics s = ComputeTimeStatistics(*Values({1, 4, 2, 8, 5, 7, -3, 0.5}), TTimeStatSet().set());
    for (const auto& r : reference) {
        ASSERT_TRUE(s.Values[r.Item].has_value()) << TimeStatNames[r.Item];
        // The margin grows with the value: 90 tolerances for the maximum of 8, about 12 for the
        // skewness.
        EXPECT_NEAR(*s.Values[r.Item], r.Value, 10 * TPrecisionTraits::Tolerance * (1 + std::abs(r.Value)))
            << TimeStatNames[r.Item];
    }
}

// Peak of {-1, 3} is 2 because the mean is 1. Constant data gives crest 0 instead of 0 / 0, and an
// empty vector gives 0.
TEST(TimeAnaStatistics, Captions) {
    const struct {
        const char* Name;
        std::unique_ptr<TVec> Data;
        TTimeStatSet Ticked;
        TTimeStatItem Item;
        std::string Caption;
    } cases[] = {
        {"constant crest", Values({2, 2, 2, 2}), Ticks({tsCrest}), tsCrest, "CREST = 0"},
        {"unticked mean", Values({2, 2, 2, 2}), {}, tsMean, "Mean"},
        {"ticked mean", Values({1, 2}), Ticks({tsMean}), tsMean, "Mean = 1.5"},
        {"seven digits", Values({1, 0, 0}), Ticks({tsMean}), tsMean, "Mean = 0.3333333"},
        {"peak", Values({-1, 3}), Ticks({tsPeak}), tsPeak, "Peak = 2"},
        {"empty data", Values({}), Ticks({tsMax}), tsMax, "Max = 0"},
    };
    // Taken by reference, since a case owns its vector through a unique_ptr and can't be copied.
    for (const auto& c : cases)
        EXPECT_EQ(TimeStatCaption(c.Item, ComputeTimeStatistics(*c.Data, c.Ticked), c.Ticked[c.Item]), c.Caption)
            << c.Name;
}

TEST(TimeAnaStatistics, ComplexOutputShowsBareNames) {
    const std::unique_ptr<TVec> data = Values({1, 2, 3});
    data->SetComplex(true);
    const TTimeStatSet all = TTimeStatSet().set();
    TTimeStatistics s;
    // Assigned inside the macro but declared outside it, so the captions can be checked
    // afterwards.
    ASSERT_NO_THROW(s = ComputeTimeStatistics(*data, all));
    for (int i = 0; i < tsCount; ++i)
        EXPECT_EQ(TimeStatCaption(static_cast<TTimeStatItem>(i), s, true), TimeStatNames[i]);
}

TEST(TimeAnaStatistics, SignalLabels) {
    // The length is passed in seconds; 1024.0 keeps the division from being an integer one, which
    // would give 0. The bandwidth is half the sampling frequency.
    const TTimeSignalLabels l = TimeSignalLabels(44100, 1024, 1024.0 / 44100);
    EXPECT_EQ(l.SamplingFrequency, "Sampling frequency: 44100 [Hz]");
    EXPECT_EQ(l.Bandwidth, "Bandwidth: 22050 [Hz]");
    EXPECT_EQ(l.SamplesAnalyzed, "Samples analyzed: 1024");
    EXPECT_EQ(l.SignalLength, "Signal length: 0.02321995 [s]");
}

}  // namespace test_time_ana_statistics
}  // namespace

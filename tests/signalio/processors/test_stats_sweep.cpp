#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "signalio/processors/file_stats_jobs.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_stats_sweep {

using namespace processor_test;

constexpr bool Single = sizeof(TSample) == sizeof(float);

// One row of stats_sweep.txt (tools/signalio/processors/stats_sweep.py): a statistics or
// normalising job, its source file as bytes, its settings, and numpy's results (in
// extended precision) for each build, or the message that refuses the run.
struct TCase : TJobRow {
    std::string Expected;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (const auto& f : TableRows("stats_sweep.txt", 11)) {
        TCase c;
        ReadJobFields(c, f);
        c.Start = std::stoll(f[6]);
        c.Stop = std::stoll(f[7]);
        c.Channel = std::stoi(f[8]);
        c.Expected = f[Single ? 10 : 9];
        cases.push_back(c);
    }
    return cases;
}

bool Same(double Got, double Want, double Tolerance) {
    return Got == Want || (std::isnan(Got) && std::isnan(Want)) || std::fabs(Got - Want) <= Tolerance;
}

// The largest finite magnitude: the scale of the rounding in a sum of the samples.
double Largest(const std::vector<double>& Max, const std::vector<double>& Min) {
    double top = 0;
    for (const auto* v : {&Max, &Min})
        for (double x : *v)
            if (std::isfinite(x)) top = std::max(top, std::fabs(x));
    return top;
}

// Sources of every sample format with values over the whole range, full scale, tiny
// (subnormal), constant, all zero, a large offset with a small spread, NaN and INF, and
// values near the end of the double range, through both jobs with selections and Channel
// picks. Max and Min are exact; Mean within 1e-12 of the largest magnitude, RMS within
// 1e-12 relative, StdDev within 1e-11 relative plus 1e-13 of the largest magnitude (no
// square overflows or vanishes, a constant channel has none). A channel holding NaN
// reports NaN, one holding INF reports it as numpy does. The normalising scale follows
// the spread; the written samples are within one code of numpy's (the writer truncates,
// so a peak mapped to exactly full scale may land one below), one step for the companding
// codes. Empty selections, absent channels and sources holding NaN or INF are refused with
// their message, and nothing is written.
TEST(StatsSweep, StatisticsAndNormalisedFilesAgreeWithNumpy) {
    RunRows(Cases(), [](const TCase& c, TFileProcessor& job, const std::string&, const std::string& dst) {
        const auto f = SplitFields(c.Expected, ';');
        const auto& stats = dynamic_cast<const TFileStats&>(job);
        EXPECT_EQ(stats.SampleCount(), std::stoll(f[0]));
        const std::vector<double> max = Numbers(f[1]), min = Numbers(f[2]), mean = Numbers(f[3]),
                                  rms = Numbers(f[4]), std = Numbers(f[5]);
        ASSERT_EQ(stats.Mean().size(), mean.size());
        const double top = Largest(max, min);
        for (size_t i = 0; i < mean.size(); ++i) {
            EXPECT_TRUE(Same(stats.Max()[i], max[i], 0)) << "max " << i << " " << stats.Max()[i];
            EXPECT_TRUE(Same(stats.Min()[i], min[i], 0)) << "min " << i << " " << stats.Min()[i];
            EXPECT_TRUE(Same(stats.Mean()[i], mean[i], 1e-12 * top)) << "mean " << i << " " << stats.Mean()[i];
            EXPECT_TRUE(Same(stats.RMS()[i], rms[i], 1e-12 * std::fabs(rms[i]))) << "rms " << i << " " << stats.RMS()[i];
            EXPECT_TRUE(Same(stats.StdDev()[i], std[i], 1e-11 * std::fabs(std[i]) + 1e-13 * top))
                << "std " << i << " " << stats.StdDev()[i];
        }
        if (c.Job == "TFileStats") {
            EXPECT_FALSE(std::filesystem::exists(dst));
            return;
        }
        const auto& normalize = dynamic_cast<const TFileNormalize&>(job);
        const std::vector<double> scale = Numbers(f[6]), want = Numbers(f[7]);
        // The scale is the top code over the spread: it carries the mean's error relative to
        // the spread.
        long double spread = 0;
        for (size_t i = 0; i < mean.size(); ++i)
            spread = std::max({spread, std::fabs(max[i] - static_cast<long double>(mean[i])),
                               std::fabs(mean[i] - static_cast<long double>(min[i]))});
        const double relative = 1e-12 + (spread > 0 ? static_cast<double>(2e-12 * top / spread) : 0);
        EXPECT_TRUE(Same(normalize.NormalizedScale(), scale[0], relative * scale[0])) << normalize.NormalizedScale();
        EXPECT_EQ(normalize.NormalizedMean(), scale[1]);
        const TFileValues out = ReadAll(dst);
        ASSERT_EQ(out.Values.size(), want.size());
        const bool companding = out.Precision == prMuLaw || out.Precision == prALaw;
        const bool integer = out.Precision != prDouble && out.Precision != prSingle;
        const double stored = Single || out.Precision == prSingle ? 1.2e-7 : 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const double tolerance = companding ? 1 + std::fabs(want[i]) / 16
                                     : integer ? 1 : stored * std::fabs(want[i]) + 1e-12 * top;
            EXPECT_TRUE(Same(out.Values[i], want[i], tolerance)) << "value " << i << ": " << out.Values[i]
                                                                 << " expected " << want[i];
        }
    });
}

}  // namespace test_stats_sweep
}  // namespace

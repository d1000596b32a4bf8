#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "signalio/processors/file_processor.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_stats {

using namespace processor_test;

// The samples are float32 in the file, so both builds hold them exactly and sum them in
// double: the results equal numpy's to rounding.
void ExpectNear(const std::vector<double>& Got, const std::vector<double>& Want, const std::string& What) {
    ASSERT_EQ(Got.size(), Want.size()) << What;
    for (size_t i = 0; i < Want.size(); ++i)
        EXPECT_NEAR(Got[i], Want[i], 1e-9 * std::max(1.0, std::fabs(Want[i]))) << What << " channel " << i;
}

TEST(FileStats, WholeFileEqualsNumpy) {
    TTempDir dir;
    TFileStats stats;
    RunJob(stats, Fixture("stats_f32.wav"), dir("unused.txt"));
    EXPECT_EQ(stats.SampleCount(), 5000);
    EXPECT_EQ(stats.Max(), Expected("stats_max"));  // the negative channel's true maximum
    EXPECT_EQ(stats.Min(), Expected("stats_min"));
    ExpectNear(stats.Mean(), Expected("stats_mean"), "mean");
    ExpectNear(stats.RMS(), Expected("stats_rms"), "rms");
    // 1e4 + 1e-3 noise: a one-pass sum of squares would cancel to nothing or below zero.
    ExpectNear(stats.StdDev(), Expected("stats_std"), "std");
    EXPECT_FALSE(std::filesystem::exists(dir("unused.txt")));
}

TEST(FileStats, SelectionAndChannelCountOnlyTheSamplesSummed) {
    TTempDir dir;
    TFileStats stats;
    stats.SetSelectionStart(1000);
    stats.SetSelectionStop(3000);
    RunJob(stats, Fixture("stats_f32.wav"), dir("unused.txt"));
    EXPECT_EQ(stats.SampleCount(), 2000);
    ExpectNear(stats.Mean(), Expected("stats_cut_mean"), "mean");
    ExpectNear(stats.StdDev(), Expected("stats_cut_std"), "std");

    // The same object on the next run starts from nothing; Channel picks one channel.
    stats.SetSelectionStart(0);
    stats.SetSelectionStop(-1);
    stats.SetChannel(2);
    RunJob(stats, Fixture("stats_f32.wav"), dir("unused.txt"));
    ASSERT_EQ(stats.Mean().size(), 1u);
    EXPECT_NEAR(stats.Mean()[0], Expected("stats_mean")[2], 1e-9 * 1e4);
    EXPECT_NEAR(stats.StdDev()[0], Expected("stats_std")[2], 1e-9 * 1e4);
    EXPECT_EQ(stats.Max()[0], Expected("stats_max")[2]);
}

}  // namespace test_stats
}  // namespace

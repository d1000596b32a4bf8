#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "signalio/processors/file_stats_jobs.h"
#include "signalio/writer/signal_write.h"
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

namespace {
namespace test_stats_normalize {

using namespace processor_test;

TEST(FileNormalize, MeanAndExtremesMapToTheIntegerRange) {
    TTempDir dir;
    // 40 samples: 0, 1, then 0.5 (mean 0.5, extremes 0 and 1); and a constant channel.
    TVec v, flat;
    v.Size(40);
    flat.Size(40);
    for (int i = 0; i < 40; ++i) {
        v.Values()[i] = static_cast<TSample>(i == 0 ? 0 : i == 1 ? 1 : 0.5);
        flat.Values()[i] = 3;
    }
    SaveSignalFile({&v}, dir("half.dat"), prDouble, 100);
    SaveSignalFile({&flat}, dir("flat.dat"), prDouble, 100);
    // Long constants whose summed mean rounds a step beside the value: no spread to scale up.
    for (const double value : {0.1, 1e-300}) {
        TVec c;
        c.Size(50000);
        for (int i = 0; i < 50000; ++i) c.Values()[i] = static_cast<TSample>(value);
        SaveSignalFile({&c}, dir(value == 0.1 ? "tenth.dat" : "tiny.dat"), prDouble, 100);
    }
    auto expand = [](double a, double b, double mid) {
        std::vector<double> r(40, mid);
        r[0] = a;
        r[1] = b;
        return r;
    };
    struct TCase {
        const char* Src;
        TPrecision Precision;
        std::vector<double> Want;
    };
    const TCase cases[] = {
        {"half.dat", prSmallInt, expand(-32767, 32767, 0)},
        {"half.dat", prWord, expand(0, 65534, 32767)},
        {"half.dat", prInt24, expand(-8388608, 8388607, 0)},  // the peak saturates, never wraps
        {"flat.dat", prSmallInt, std::vector<double>(40, 0)},  // constant: scale 1, the mean mapped
        {"tenth.dat", prSmallInt, std::vector<double>(50000, 0)},
        {"tiny.dat", prWord, std::vector<double>(50000, 32767)},
    };
    TFileNormalize job;  // one object, run after run
    int i = 0;
    for (const TCase& c : cases) {
        job.SetSourcePrecision(false);
        job.SetPrecision(c.Precision);
        const std::string dst = dir("n" + std::to_string(i++) + ".dat");
        RunJob(job, dir(c.Src), dst);
        EXPECT_EQ(ReadAll(dst).Values, c.Want) << c.Src << " " << c.Precision;
    }
}

// Records the length of every block the second pass reads.
class TRecordingNormalize : public TFileNormalize {
public:
    std::vector<int> SecondPass;

protected:
    void SourceBlockRead(TSignal& Block) override {
        if (Stage() == 1) SecondPass.push_back(Block.Length());
        TFileNormalize::SourceBlockRead(Block);
    }
};

// The second pass's block length is worked out where the first pass ended (100000 of
// 100000 read: blocks of 16), before the source goes back to its start.
TEST(FileNormalize, SecondPassBlocksFollowWhereTheFirstEnded) {
    TTempDir dir;
    TVec ramp;
    ramp.Size(100000);
    for (int i = 0; i < 100000; ++i) ramp.Values()[i] = static_cast<TSample>(i);
    SaveSignalFile({&ramp}, dir("ramp.dat"), prDouble, 1000);
    TRecordingNormalize job;
    RunJob(job, dir("ramp.dat"), dir("out.dat"));
    ASSERT_FALSE(job.SecondPass.empty());
    EXPECT_EQ(job.SecondPass.front(), 16);
    EXPECT_EQ(job.SecondPass.size(), 100000u / 16);
    const TFileValues out = ReadAll(dir("out.dat"));
    ASSERT_EQ(out.Values.size(), 100000u);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(out.Values[size_t(i)], i - 49999.5) << i;
}

}  // namespace test_stats_normalize
}  // namespace

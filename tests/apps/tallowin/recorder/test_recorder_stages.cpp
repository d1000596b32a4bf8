// The recorder's own stages: the statistics buffer (against numpy and scipy), the clipping
// monitor's limits and flags, and the overview buffer's levels (against numpy).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/recorder_startup.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recorder/stats_buffer.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/apps/tallowin/recorder/recorder_stage_support.h"
#include "tests/support/oracle_table.h"
#include "tests/support/stream_field_round_trip.h"

namespace {
namespace test_recorder_stages {

// The table serves two tests: rows of kind "stat" give a statistic's name and its expected value,
// rows of kind "overview" give the settings of a browse buffer followed by its expected length and
// two sums.
constexpr const char* StatsTable = "apps/tallowin/recorder_stats.txt";

// The frame behind the "stat" rows, so its length and coefficients are tied to the table: changing
// one here needs new expected values there. The slow cosine and the ramp lift the mean to roughly
// 0.6, so a statistic that forgets to take the mean off gives a visibly different result.
std::vector<double> StatsFrame() {
    std::vector<double> x(64);
    for (int i = 0; i < 64; ++i) x[i] = std::sin(0.37 * i) + 0.5 * std::cos(0.011 * i) + 0.25 * i / 64;
    return x;
}

// Samples held in single precision cannot meet the double-precision bound, so the limit follows
// the precision of the build.
double Tolerance() { return TPrecisionTraits::Single ? 2e-5 : 1e-12; }

TEST(SignalStatsBuffer, EachStatisticOfAFrameMatchesNumpy) {
    const std::map<std::string, TSignalStatistics> kinds = {
        {"ssRMS", ssRMS},   {"ssPeak", ssPeak},         {"ssStdDev", ssStdDev},
        {"ssCrest", ssCrest}, {"ssMean", ssMean},       {"ssKurtosis", ssKurtosis},
        {"ssSkewness", ssSkewness}, {"ssMax", ssMax},   {"ssMin", ssMin}};
    for (const OracleRow& row : OracleRowsOfKind(StatsTable, "stat")) {
        SCOPED_TRACE(row.words.at(1));
        TSetSource src(48000);
        TSignalStatsBuffer buf(nullptr);
        // A name in the table that the map lacks makes at() throw, so a new "stat" row needs its
        // entry in kinds as well.
        buf.SetStatistics(kinds.at(row.words.at(1)));
        // The stride equals the 64 samples of the frame, so one pull completes one value. With
        // room for three values the cycle is not full yet, which is why the pull answers
        // pipeStream and not pipeOK.
        buf.SetStrideLength(64);
        buf.SetLength(3);
        buf.SetInput(&src);
        EXPECT_EQ(PullBlock(buf, src, StatsFrame()), pipeStream);
        // Relative above 1 and absolute below it: an expected 2.5 may be off by 5e-5 in single
        // precision, an expected 0.1 by 2e-5.
        EXPECT_NEAR(buf.Values(0), row.values.at(0), Tolerance() * std::max(1.0, std::abs(row.values[0])));
        // The buffer's rate is that of its values, one per stride: 48000 / 64 = 750 Hz.
        EXPECT_DOUBLE_EQ(buf.SamplingFrequency(), 48000.0 / 64);
    }
}

TEST(SignalStatsBuffer, CycleReportsOnceItIsFullAndTellsItsHandler) {
    TSetSource src(1000);
    TSignalStatsBuffer buf(nullptr);
    // No statistic is chosen here, so the default RMS applies: for a, -a, a, -a it is exactly a,
    // and the k-th pull must store k.
    buf.SetStrideLength(4);
    buf.SetLength(20);
    buf.SetInput(&src);
    int filled = 0;
    buf.SetOnBufferFilled([&](TObject* Sender) {
        EXPECT_EQ(Sender, &buf);
        ++filled;
    });
    for (int k = 1; k <= 20; ++k) {
        const double a = k;
        // Pulls 1 to 19 answer pipeStream; the 20th fills the cycle, answers pipeOK and calls the
        // handler once.
        ASSERT_EQ(PullBlock(buf, src, {a, -a, a, -a}), k < 20 ? pipeStream : pipeOK) << k;
        EXPECT_EQ(filled, k < 20 ? 0 : 1);
    }
    // Filling the cycle moves the write position back to 0 but leaves the stored values readable
    // until the next cycle overwrites them.
    EXPECT_EQ(buf.CurrentCount(), 0);
    for (int k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(buf.Values(k), k + 1);
    // Shortened in mid-cycle by its owner: the cycle starts again inside the new length.
    for (int k = 0; k < 7; ++k) PullBlock(buf, src, {1, 1, 1, 1});
    // Seven values are in, so the write position lies outside the new length of 5. The next pull
    // has to store at index 0 and leave a count of 1.
    buf.SetLength(5);
    EXPECT_EQ(PullBlock(buf, src, {2, 2, 2, 2}), pipeStream);
    EXPECT_EQ(buf.CurrentCount(), 1);
    EXPECT_FLOAT_EQ(buf.NewestValue(), 2);
    // Another statistic starts a new cycle; setting the same one keeps it.
    buf.SetStatistics(ssRMS);
    EXPECT_EQ(buf.CurrentCount(), 1);
    buf.SetStatistics(ssMax);
    EXPECT_EQ(buf.CurrentCount(), 0);
    // A count of 0 also occurs just after a full cycle, when the old values still hold. HasValues
    // must be false here because nothing of the new statistic has been computed.
    EXPECT_FALSE(buf.HasValues());
}

// The lower side decides here: -3 lies 3 below the mean while the other samples lie only 1 above
// it. The result is that distance as a positive number; looking at the maximum alone would give 1.
TEST(SignalStatsBuffer, PeakTakesTheLargerSideAroundTheMean) {
    TSetSource src(1000);
    TSignalStatsBuffer buf(nullptr);
    buf.SetStatistics(ssPeak);
    buf.SetStrideLength(4);
    buf.SetLength(2);
    buf.SetInput(&src);
    PullBlock(buf, src, {-3, 1, 1, 1});  // mean 0
    EXPECT_FLOAT_EQ(buf.Values(0), 3);
}

TEST(SignalStatsBuffer, ReusesTheNewestMeanAlsoJustAfterItWrapped) {
    // The mean buffer is pulled first and wraps on the second frame; the deviation buffer,
    // reading it, must take the mean's last value then, not a value before its data.
    TSetSource src(1000);
    TSignalStatsBuffer mean(nullptr), dev(nullptr);
    mean.SetStatistics(ssMean);
    mean.SetStrideLength(4);
    mean.SetLength(2);
    mean.SetInput(&src);
    dev.SetStatistics(ssStdDev);
    dev.SetStrideLength(4);
    dev.SetLength(2);
    dev.SetMean(&mean);
    dev.SetInput(&src);
    const std::vector<std::vector<double>> frames = {{1, 2, 3, 4}, {10, 10, 14, 14}};
    for (const auto& f : frames) {
        // The block is set once and read by both buffers. The mean must be pulled before the
        // deviation, which takes the value the mean buffer has just stored for the same frame.
        src.SetBlock(f);
        mean.Pull();
        dev.Pull();
    }
    // Two frames fill the length of 2, so the count is back at 0 and the newest mean, (10 + 10 +
    // 14 + 14) / 4 = 12, sits at the last index instead of at count - 1.
    ASSERT_EQ(mean.CurrentCount(), 0);
    EXPECT_FLOAT_EQ(mean.Values(1), 12);
    // Around 12 the second frame deviates by 2 in every sample: sqrt(4 * 4 / 3).
    EXPECT_NEAR(dev.Values(1), std::sqrt(16.0 / 3), 1e-5);
    // Removing the mean buffer clears the reference.
    {
        // The reference does not own the buffer: deleting it elsewhere has to set the reference
        // back to null, or the next pull would read freed memory.
        TSignalStatsBuffer* gone = new TSignalStatsBuffer(nullptr);
        dev.SetStdDev(gone);
        delete gone;
        EXPECT_EQ(dev.StdDev(), nullptr);
    }
}

TEST(SignalStatsBuffer, RefusesAnUnsetStrideAndCustomWithoutHandlerKeepsTheValue) {
    TSetSource src(1000);
    TSignalStatsBuffer buf(nullptr);
    buf.SetName("Energy");
    buf.SetLength(2);
    buf.SetInput(&src);
    try {
        // The stride was never set and is still 0. The pull must throw, and the test looks only
        // for the part of the message that names the property.
        PullBlock(buf, src, {1, 2});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("TSignalStatsBuffer.StrideLength = 0!"), std::string::npos) << e.what();
    }
    // The setter raises values below 1 to 1, so the 0 refused above exists only in a buffer whose
    // stride was never set.
    buf.SetStrideLength(-5);
    EXPECT_EQ(buf.StrideLength(), 1);
    buf.SetStatistics(ssSignalCustom);
    buf.Values(0) = 7;
    // Without a handler the slot keeps its 7 but still counts as filled. The next pull therefore
    // writes index 1 and, with a length of 2, completes the cycle with pipeOK.
    EXPECT_EQ(PullBlock(buf, src, {1, 2}), pipeStream);
    EXPECT_FLOAT_EQ(buf.Values(0), 7);
    buf.SetOnComputeStats([](TObject*, TSample& Value) { Value = 42; });
    EXPECT_EQ(PullBlock(buf, src, {1, 2}), pipeOK);
    EXPECT_FLOAT_EQ(buf.Values(1), 42);
}

// ----- clipping monitor -----

TEST(SignalSaturationWarning, LimitsByFormat) {
    struct Case {
        int Bits;
        bool Signed;
        float Upper, Lower;
    };
    // For signed formats with bits the upper limit is 0.99 of half the range and the lower one is
    // 1 minus it: 16 bits give 0.99 * 32768 = 32440.32 and -32439.32. Zero bits give plain -0.99
    // to 0.99, without the shift by one.
    const Case cases[] = {
        {16, true, 32440.32f, -32439.32f},
        {0, true, 0.99f, -0.99f},
        {8, true, 126.72f, -125.72f},
        {24, true, 0.99f * 8388608.0f, 1 - 0.99f * 8388608.0f},
        {16, false, 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bits);
        TSignalSaturationWarning w(nullptr);
        w.SetPrecisionBits(c.Bits);
        w.SetSigned(c.Signed);
        EXPECT_FLOAT_EQ(w.UpperLimit(), c.Upper);
        EXPECT_FLOAT_EQ(w.LowerLimit(), c.Lower);
    }
}

TEST(SignalSaturationWarning, BlocksAtTheLimitsClip) {
    struct Case {
        int Bits;
        double Max, Min;
        bool Clipped;
    };
    // The limits are single-precision values: the blocks use exactly those.
    const double up16 = 32440.32f, low16 = 1 - up16;
    // Reaching a limit already clips, while 32440 and -32439.3 lie just inside. The last case is a
    // NaN sample, which must count as clipped although it compares false with both limits.
    const Case cases[] = {
        {16, up16, 0, true},         {16, 0, low16, true},      {16, 32440, -32439.3, false},
        {0, 0.99f, 0, true},         {0, 0, -0.99f, true},      {0, 0.98, -0.98, false},
        {16, 0, std::nan(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " " << c.Max << " " << c.Min);
        TSetSource src(1000);
        TSignalSaturationWarning w(nullptr);
        w.SetPrecisionBits(c.Bits);
        w.SetInput(&src);
        EXPECT_EQ(PullBlock(w, src, {c.Max, c.Min, 0}), pipeOK);
        EXPECT_EQ(w.ClippedCurrent(), c.Clipped);
        EXPECT_EQ(w.Clipped(), c.Clipped);
        // The monitor only sets flags; it hands no samples on.
        EXPECT_EQ(w.Data().Length(), 0);
    }
}

TEST(SignalSaturationWarning, ShortTermFlagOutlastsTheWindowThenFollowsTheBlocks) {
    TSetSource src(10);  // blocks of 10 samples: one second each
    TSignalSaturationWarning w(nullptr);
    // Zero bits put the limits at -0.99 and 0.99, so the blocks of 1.0 clip and those of 0.1 do
    // not.
    w.SetPrecisionBits(0);
    w.SetInput(&src);
    const std::vector<double> clipped(10, 1.0), clean(10, 0.1);
    PullBlock(w, src, clipped);
    EXPECT_TRUE(w.ClippedShort());
    for (int k = 1; k <= 6; ++k) {
        PullBlock(w, src, clean);
        // The timer must exceed 5 s: the sixth clean block clears the flag.
        EXPECT_EQ(w.ClippedShort(), k < 6) << k;
        // The three flags differ in memory: ClippedCurrent follows the latest block, ClippedShort
        // lasts for the window, and Clipped stays set until Reset.
        EXPECT_FALSE(w.ClippedCurrent());
        EXPECT_TRUE(w.Clipped());
    }
    w.Reset();
    EXPECT_FALSE(w.Clipped());
    EXPECT_FALSE(w.ClippedShort());
    EXPECT_EQ(w.Timer(), 0);
}

// ----- overview buffer -----

TEST(SignalBrowseBuffer, LevelsSwitchAtTheSpanLimits) {
    TSetSource src(48000);
    TSignalBrowseBuffer b(nullptr);
    b.SetInput(&src);
    const std::vector<double> block(32768, 0.25);
    // 32768 does not exceed 32786: raw samples.
    EXPECT_EQ(PullBlock(b, src, block), pipeOK);
    EXPECT_EQ(b.OverviewLevel(), 0);
    EXPECT_FALSE(b.IsOverview());
    EXPECT_EQ(b.Data().Length(), 32768);
    EXPECT_DOUBLE_EQ(b.SamplingFrequency(), 48000);
    // The second block: 65536 raw samples, then level 1.
    EXPECT_EQ(PullBlock(b, src, block), pipeOK);
    // The pull that passes the limit still delivers raw samples; the level it reports takes effect
    // with the next pull.
    EXPECT_EQ(b.Data().Length(), 65536);
    EXPECT_EQ(b.OverviewLevel(), 1);
    EXPECT_TRUE(b.IsOverview());
    // Level 1: all level-1 pairs so far, one pair per 40 samples.
    EXPECT_EQ(PullBlock(b, src, block), pipeOK);
    // 98304 samples make 2457 whole pairs, so 4914 values. The division comes before the doubling
    // because an unfinished pair is not delivered.
    EXPECT_EQ(b.Data().Length(), 3 * 32768 / 40 * 2);
    // The rate counts pairs, not single values: 48000 / 40 = 1200 Hz.
    EXPECT_DOUBLE_EQ(b.SamplingFrequency(), 48000.0 / 40);
    // 2 x 32786 level-1 values take 40 blocks of 32768 samples; level 2 follows.
    int pulls = 3;
    // The bound of 60 pulls ends the loop if level 2 is never reached, and the check after it then
    // fails.
    while (b.OverviewLevel() < 2 && pulls < 60) {
        PullBlock(b, src, block);
        ++pulls;
    }
    EXPECT_EQ(b.OverviewLevel(), 2);
    PullBlock(b, src, block);
    ++pulls;
    EXPECT_EQ(b.Data().Length(), b.Level2ValueCount());
    // A level-2 pair covers 20 level-1 pairs, 800 samples, counted from the first block on.
    // Remainders must carry over between blocks: after 42 blocks, say, there are 1720 pairs, where
    // dropping the rest of each block would leave 1680.
    EXPECT_EQ(b.Data().Length(), pulls * 32768 / 800 * 2);
    EXPECT_DOUBLE_EQ(b.SamplingFrequency(), 48000.0 / 800);
    b.Reset();
    EXPECT_EQ(b.OverviewLevel(), 0);
    EXPECT_FALSE(b.IsOverview());
    EXPECT_EQ(b.Data().Length(), 0);
    EXPECT_EQ(b.Level2ValueCount(), 0);
}

TEST(SignalBrowseBuffer, RawStoreReachingTheLimitExactlySwitchesToPairs) {
    // Blocks that divide the limit: the store reaches it exactly and must not be emptied
    // (and the overview started again) at the next block.
    TSetSource src(1000);
    TSignalBrowseBuffer b(nullptr);
    b.SetSpanLimit(100);
    b.SetIncrement(10);
    b.SetInput(&src);
    EXPECT_EQ(PullBlock(b, src, std::vector<double>(50, 1)), pipeOK);
    EXPECT_EQ(b.OverviewLevel(), 0);
    EXPECT_EQ(PullBlock(b, src, std::vector<double>(50, 1)), pipeOK);
    EXPECT_EQ(b.Data().Length(), 100);
    EXPECT_EQ(b.OverviewLevel(), 1);
    EXPECT_EQ(PullBlock(b, src, std::vector<double>(50, 1)), pipeOK);
    // All 150 samples are covered by 15 pairs, including the 100 that were delivered raw before
    // the switch.
    EXPECT_EQ(b.Data().Length(), 150 / 10 * 2);
}

TEST(SignalBrowseBuffer, LevelTwoPairsMatchNumpy) {
    for (const OracleRow& row : OracleRowsOfKind(StatsTable, "overview")) {
        const std::string trace = OracleRowTrace(StatsTable, row);
        // Columns 0 to 3 are the span limit, the increment, the block size and the number of
        // blocks; 4 is the expected number of values, 5 the plain sum and 6 the weighted sum.
        const int span = static_cast<int>(row.values[0]), increment = static_cast<int>(row.values[1]);
        const int block = static_cast<int>(row.values[2]), blocks = static_cast<int>(row.values[3]);
        TSetSource src(48000);
        TSignalBrowseBuffer b(nullptr);
        b.SetSpanLimit(span);
        b.SetIncrement(increment);
        b.SetInput(&src);
        std::vector<double> x(block);
        // The sample counter runs on across blocks, so the signal has no jumps at block edges.
        long long fed = 0;
        for (int k = 0; k < blocks; ++k) {
            for (int i = 0; i < block; ++i, ++fed) x[i] = std::sin(0.37 * fed) + 0.5 * std::cos(0.011 * fed);
            PullBlock(b, src, x);
        }
        ASSERT_EQ(b.OverviewLevel(), 2) << trace;
        ASSERT_EQ(b.Data().Length(), static_cast<int>(row.values[4])) << trace;
        // The plain sum does not notice values in the wrong order, such as a swapped high and low;
        // the cosine weights depend on the position and do.
        double sum = 0, weighted = 0;
        for (int j = 0; j < b.Data().Length(); ++j) {
            sum += b.Values(j);
            weighted += b.Values(j) * std::cos(0.1 * j);
        }
        EXPECT_NEAR(sum, row.values[5], 1e-5 * b.Data().Length()) << trace;
        EXPECT_NEAR(weighted, row.values[6], 1e-5 * b.Data().Length()) << trace;
        // The pair store grows geometrically: never more than half again what it holds (or 20).
        EXPECT_LE(b.Level2Capacity(), std::max(22, b.Level2ValueCount() * 3 / 2 + 2)) << trace;
    }
}

TEST(RecorderStageLists, RegisteredComponentsStreamTheirSettings) {
    // Registration has to come first, since the lookups below find classes by name.
    RecorderStartup();
    for (const char* name : {"TRecorderAppState", "TSignalStatsBuffer", "TSignalBrowseBuffer", "TSignalSaturationWarning",
                             "TSignalStatsBufferList", "TSignalBrowseBufferList", "TSignalSaturationWarningList"})
        EXPECT_NE(GetRegisteredClass(name), nullptr) << name;
    TSignalStatsBuffer source(nullptr), target(nullptr);
    source.SetStatistics(ssCrest);
    source.SetStrideLength(2048);
    TSignalSaturationWarning warning(nullptr), warningCopy(nullptr);
    warning.SetPrecisionBits(24);
    warning.SetShortTermWindow(2.5f);
    TMemoryStream s;
    source.SaveToStream(s);
    warning.SaveToStream(s);
    // Both components share one stream, so after rewinding they must be loaded in the order they
    // were saved.
    s.SetPosition(0);
    target.LoadFromStream(s);
    warningCopy.LoadFromStream(s);
    EXPECT_EQ(target.Statistics(), ssCrest);
    EXPECT_EQ(target.StrideLength(), 2048);
    EXPECT_EQ(warningCopy.PrecisionBits(), 24);
    // The limit has to follow the loaded 24 bits, not the 16 a new monitor starts with.
    EXPECT_FLOAT_EQ(warningCopy.UpperLimit(), 0.99f * 8388608.0f);
    EXPECT_FLOAT_EQ(warningCopy.ShortTermWindow(), 2.5f);
}

TEST(RecorderStageLists, AStreamedStrideLoadsThroughItsSetter) {
    // A stream's StrideLength is the setter's: below 1 it becomes 1, also the 0 of a buffer
    // that was never set up; what loaded saves and loads again unchanged.
    RecorderStartup();
    const stream_fields::TClassUnderTest buffer{GetRegisteredClass("TSignalStatsBuffer"), true};
    ASSERT_NE(buffer.Class, nullptr);
    const struct {
        int64_t Streamed;
        int Loaded;
    } cases[] = {{2048, 2048}, {1, 1}, {0, 1}, {-7, 1}, {std::numeric_limits<int32_t>::min(), 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Streamed);
        const auto fresh = buffer.Make();
        // The number is put into the stream directly, because SetStrideLength would turn -7 into 1
        // before it could be saved.
        const stream_fields::TBytes stream =
            stream_fields::StreamHolding(buffer, *fresh, "StrideLength", TPropKind::pkInteger, {0, k.Streamed, ""});
        const auto target = buffer.Make();
        buffer.Load(*target, stream);
        EXPECT_EQ(dynamic_cast<TSignalStatsBuffer&>(*target).StrideLength(), k.Loaded);
        const stream_fields::TBytes saved = buffer.Save(*target);
        const auto again = buffer.Make();
        buffer.Load(*again, saved);
        // Comparing whole streams shows that the corrected value is stable: a streamed 0 loads as
        // 1, is saved as 1 and stays 1.
        EXPECT_EQ(buffer.Save(*again), saved);
    }
}

TEST(RecorderStageLists, CreateTheirItemsAndRefuseAssignment) {
    TSignalStatsBufferList stats(nullptr);
    TSignalBrowseBufferList browse(nullptr);
    TSignalSaturationWarningList warnings(nullptr);
    stats.SetCount(3);
    browse.SetCount(2);
    warnings.SetCount(2);
    EXPECT_EQ(stats.Items(2)->ClassName(), "TSignalStatsBuffer");
    EXPECT_EQ(browse.Items(1)->SpanLimit(), 32786);
    EXPECT_EQ(browse.Items(1)->Increment(), 40);
    EXPECT_TRUE(warnings.Items(0)->Signed());
    EXPECT_EQ(warnings.Items(0)->PrecisionBits(), 16);
    // Index 0 exists in all three lists, so the exception comes from the assignment itself and not
    // from a bad index.
    EXPECT_THROW(stats.SetItems(0, nullptr), ENoOperation);
    EXPECT_THROW(browse.SetItems(0, nullptr), ENoOperation);
    EXPECT_THROW(warnings.SetItems(0, nullptr), ENoOperation);
}

}  // namespace test_recorder_stages
}  // namespace

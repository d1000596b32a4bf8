#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/utils.h"
#include "platform/exceptions.h"
#include "tests/support/test_data.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_handling.h"
#include "visual/series/analysis_chart.h"

namespace {
namespace test_chart_handling {

std::vector<uint8_t> Golden() {
    std::ifstream f(TestDataPath("visual/common/chart_handling_block.bin"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Save(const TChartHandling& H) {
    TMemoryStream s;
    H.SaveToStream(s);
    return s.Bytes();
}

void Load(TChartHandling& H, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    H.LoadFromStream(s);
}

std::vector<std::vector<bool>> Flags(const TChartHandling& H) {
    std::vector<std::vector<bool>> rows(H.ChartCount());
    for (int c = 0; c < H.ChartCount(); ++c)
        for (int s = 0; s < H.SlotCount(); ++s) rows[c].push_back(H.GetVisible(c, s));
    return rows;
}

// The golden block (written by tools/make_chart_handling_block.py) holds two chart places,
// three slots and the chart-stream tests' small chart in both places.
TEST(ChartHandling, GoldenBlockLoadsIntoItsPlacesAndSavesAgainByteForByte) {
    const std::vector<uint8_t> golden = Golden();
    ASSERT_FALSE(golden.empty());
    TChart upper(nullptr), lower(nullptr);
    upper.SetName("Upper");
    lower.SetName("Lower");
    upper.Title().SetText("Left over");
    TChartHandling handling(2);
    handling.SetChart(0, &upper);
    handling.SetChart(1, &lower);
    Load(handling, golden);

    EXPECT_EQ(handling.SlotCount(), 3);
    EXPECT_EQ(Flags(handling), (std::vector<std::vector<bool>>{{true, false, true}, {false, true, true}}));
    for (TChart* chart : {&upper, &lower}) {
        EXPECT_EQ(chart->Title().Text(), "Demo");
        ASSERT_EQ(chart->SeriesCount(), 1);
        EXPECT_EQ(chart->Series(0)->Name(), "Series1");
    }
    EXPECT_EQ(upper.Name(), "Upper");
    EXPECT_EQ(Save(handling), golden);
}

TEST(ChartHandling, OtherChartCountsReleasedChartsAndEmptyLines) {
    const std::vector<uint8_t> golden = Golden();
    // One place reads the first row and chart of a two-place block and no more.
    TChart only(nullptr);
    TChartHandling one(1);
    one.SetChart(0, &only);
    Load(one, golden);
    EXPECT_EQ(one.ChartCount(), 1);
    EXPECT_EQ(Flags(one), (std::vector<std::vector<bool>>{{true, false, true}}));
    EXPECT_EQ(only.Title().Text(), "Demo");

    // Three places: the third keeps its chart as it was, title included.
    TChart a(nullptr), b(nullptr), c(nullptr);
    c.Title().SetText("Mine");
    TChartHandling three(3);
    three.SetChart(0, &a);
    three.SetChart(1, &b);
    three.SetChart(2, &c);
    three.SetSlotCount(3);
    three.SetVisible(2, 1, false);
    Load(three, golden);
    EXPECT_EQ(Flags(three)[1], (std::vector<bool>{false, true, true}));
    EXPECT_EQ(c.Title().Text(), "Mine");
    EXPECT_EQ(c.SeriesCount(), 0);

    // A released chart leaves its place; the place writes an empty line, which loads into
    // nothing.
    auto* gone = new TChart(nullptr);
    gone->Title().SetText("Gone");
    TChartHandling held(2);
    held.SetChart(0, &a);
    held.SetChart(1, gone);
    delete gone;
    EXPECT_EQ(held.GetChart(1), nullptr);
    const std::vector<uint8_t> bytes = Save(held);
    TChart kept(nullptr);
    kept.Title().SetText("Kept");
    TChartHandling reader(2);
    reader.SetChart(1, &kept);
    Load(reader, bytes);
    EXPECT_EQ(kept.Title().Text(), "Kept");
}

TEST(ChartHandling, SlotCountResetsTheFlagsOnlyWhenItChanges) {
    TChartHandling handling(6);
    handling.SetSlotCount(32);
    for (int c = 0; c < 6; ++c)
        for (int s = 0; s < 32; ++s) ASSERT_TRUE(handling.GetVisible(c, s));
    handling.SetVisible(4, 31, false);
    handling.SetSlotCount(32);
    EXPECT_FALSE(handling.GetVisible(4, 31));
    handling.SetSlotCount(3);
    EXPECT_TRUE(handling.GetVisible(4, 2));

    // Six empty places and 32 slots: 8 + 6 x 32 bytes, then the list of six unnamed lines.
    handling.SetSlotCount(32);
    handling.SetVisible(5, 0, false);
    const std::vector<uint8_t> bytes = Save(handling);
    TMemoryStream s(bytes);
    EXPECT_EQ(ReadInteger(s), 6);
    EXPECT_EQ(ReadInteger(s), 32);
    EXPECT_EQ(bytes[8 + 5 * 32], 0);
    EXPECT_EQ(bytes[8 + 5 * 32 + 1], 1);
    s.SetPosition(8 + 6 * 32);
    EXPECT_EQ(ReadInteger(s), 6 * 2);  // six empty names, each with its CR LF
}

TEST(ChartHandling, DamagedBlocksRaiseReadError) {
    TChart chart(nullptr);
    TChartHandling source(1);
    source.SetChart(0, &chart);
    source.SetSlotCount(4);
    const std::vector<uint8_t> bytes = Save(source);

    // Cut within the counts, the rows and the list; counts beyond the bytes left.
    std::vector<std::vector<uint8_t>> damaged = {{bytes.begin(), bytes.begin() + 6},
                                                 {bytes.begin(), bytes.begin() + 10},
                                                 {bytes.begin(), bytes.end() - 1}};
    for (int32_t counts : {-1, 1 << 30}) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + 4, &counts, 4);
        damaged.push_back(b);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        TChart target(nullptr);
        TChartHandling handling(1);
        handling.SetChart(0, &target);
        EXPECT_THROW(Load(handling, damaged[i]), EReadError) << i;
        EXPECT_EQ(handling.ChartCount(), 1) << i;
    }
    // Counts that cannot fit change nothing.
    TChartHandling kept(1);
    kept.SetSlotCount(2);
    kept.SetVisible(0, 1, false);
    EXPECT_THROW(Load(kept, damaged[4]), EReadError);
    EXPECT_EQ(kept.SlotCount(), 2);
    EXPECT_FALSE(kept.GetVisible(0, 1));
}

// A block that ends early raises EReadError; the flags read so far stay (the rows not
// reached are those SlotCount set).
TEST(ChartHandling, ABlockEndingEarlyKeepsTheFlagsReadSoFar) {
    TChartHandling source(3);
    source.SetSlotCount(4);
    source.SetVisible(0, 1, false);
    source.SetVisible(1, 3, false);
    source.SetVisible(2, 0, false);
    const std::vector<uint8_t> bytes = Save(source);
    const std::vector<bool> saved[3] = {{true, false, true, true}, {true, true, true, false}, {false, true, true, true}};
    const std::vector<bool> fresh(4, true);
    std::vector<uint8_t> counted = bytes;
    const int32_t places = 1 << 30;
    std::memcpy(counted.data(), &places, 4);
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        std::vector<std::vector<bool>> Flags;
    } cases[] = {
        {"cut in the second row", {bytes.begin(), bytes.begin() + 8 + 4 + 2}, {saved[0], fresh, fresh}},
        {"cut after the third row", {bytes.begin(), bytes.begin() + 8 + 12}, {saved[0], saved[1], saved[2]}},
        {"cut in the chart list", {bytes.begin(), bytes.end() - 3}, {saved[0], saved[1], saved[2]}},
        {"more places counted than the bytes hold", counted, {saved[0], saved[1], saved[2]}},
    };
    for (const auto& c : cases) {
        TChartHandling handling(3);
        handling.SetSlotCount(2);
        handling.SetVisible(1, 0, false);
        EXPECT_THROW(Load(handling, c.Bytes), EReadError) << c.What;
        EXPECT_EQ(handling.SlotCount(), 4) << c.What;
        EXPECT_EQ(Flags(handling), c.Flags) << c.What;
    }
}

TEST(ChartHandling, SpectrumChartComesBackBoundToItsNewSeriesWithoutMarks) {
    TSpectrumAnalyzer analyser(nullptr);
    TSpectrumChart chart(nullptr);
    chart.SetName("SpectrumChart");
    auto* series = new TLineSeries(&chart);
    series->SetName("SpectrumSeries");
    series->SetParentChart(&chart);
    series->SetSeriesColor(clRed);
    TSpectrumTeeItem* item = chart.Spectrums().Add();
    item->SetInput(&analyser);
    item->SetSeries(series);
    // A marking tool that records what saving asks of it.
    struct TTool : TTeeCustomTool, TMarkingTool {
        TTool() : TTeeCustomTool(nullptr) {}
        void SetCursorActive(bool Value) override { Active = Value; }
        void ClearMarks() override { ++Cleared; }
        bool Active = true;
        int Cleared = 0;
    } tool;
    tool.SetParentChart(&chart);

    TMemoryStream withTool;
    SaveSingleChart(chart, withTool);
    EXPECT_FALSE(tool.Active);
    EXPECT_EQ(tool.Cleared, 1);
    tool.SetParentChart(nullptr);
    // The test's own tool class is no class a program registers: its block is refused and
    // the chart keeps what it holds.
    withTool.SetPosition(0);
    EXPECT_THROW(LoadSingleChart(chart, withTool), EReadError);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0), series);
    TMemoryStream s;
    SaveSingleChart(chart, s);

    // Loading replaces the series and the items (the components are the display's to bind
    // again); the item finds the new series by name.
    chart.Title().SetText("Stale");
    s.SetPosition(0);
    LoadSingleChart(chart, s);
    EXPECT_EQ(chart.Title().Text(), "");
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Name(), "SpectrumSeries");
    EXPECT_EQ(chart.Series(0)->SeriesColor(), clRed);
    ASSERT_EQ(chart.Spectrums().Count(), 1);
    EXPECT_EQ(chart.Spectrums().Items(0)->Series(), chart.Series(0));

    // Saved, loaded and saved again: the same block.
    TMemoryStream first, again;
    SaveSingleChart(chart, first);
    first.SetPosition(0);
    LoadSingleChart(chart, first);
    SaveSingleChart(chart, again);
    EXPECT_EQ(again.Bytes(), first.Bytes());
}

}  // namespace test_chart_handling
}  // namespace

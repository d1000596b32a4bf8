#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <memory>

#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/exceptions.h"
#include "tests/support/test_data.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_stream.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/chart_stream_list.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/series/signal_series.h"

namespace {
namespace test_chart_stream_list {

// A chart holding one series of each class of the series folder, each with a setting of
// its own away from its default (tools/visual/series/chart_stream_list_reference.py
// writes the same chart's block).
void BuildChart(TCustomChart& C) {
    C.Title().SetText("Streams");
    auto add = [&C](TChartSeries* S, const char* Name, TColor Colour) {
        S->SetName(Name);
        S->SetParentChart(&C);
        S->SetSeriesColor(Colour);
    };
    auto* line = new TRixFastLineSeries(&C);
    add(line, "Series1", clRed);
    line->SetPixelDownSample(false);
    auto* grid = new TRixGridSeries(&C);
    add(grid, "Series2", clBlue);
    grid->SetXStep(0.5);
    auto* highLow = new TSignalHighLowSeries(&C);
    add(highLow, "Series3", clGreen);
    highLow->SetSeriesMode(ssmLine);
    auto* discrete = new TSignalDiscreteSeries(&C);
    add(discrete, "Series4", clNavy);
    discrete->SetUseYOrigin(true);
    discrete->SetYOrigin(2);
    auto* polar = new TSignalPolarSeries(&C);
    add(polar, "Series5", clRed);
    polar->SetCircled(true);
}

std::vector<uint8_t> Golden() {
    std::ifstream f(TestDataPath("visual/series/chart_stream_list_block.bin"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The chart's block saved into a line matches the golden bytes; loaded into a chart that
// holds other series and a tool, only the block's series remain, and saved again it
// repeats its bytes. The stream is left at its start both ways.
TEST(ChartStreamList, SavedChartRepeatsItsBytesThroughAFreshChart) {
    TChart source(nullptr);
    BuildChart(source);
    TChartStreamList list;
    list.Add("Chart1");
    list.SaveChart(0, source);
    EXPECT_EQ(list.Streams(0).Position(), 0);
    const std::vector<uint8_t> saved = list.Streams(0).Bytes();
    EXPECT_EQ(saved, Golden());

    TChart target(nullptr);
    auto* extra = new TLineSeries(&target);
    extra->SetName("Extra");
    extra->SetParentChart(&target);
    auto* tool = new TColorLineTool(&target);
    tool->SetParentChart(&target);
    list.LoadChart(0, target);
    EXPECT_EQ(list.Streams(0).Position(), 0);
    ASSERT_EQ(target.SeriesCount(), 5);
    EXPECT_EQ(target.ToolCount(), 0);
    EXPECT_EQ(target.Title().Text(), "Streams");
    const char* classes[] = {"TRixFastLineSeries", "TRixGridSeries", "TSignalHighLowSeries", "TSignalDiscreteSeries",
                             "TSignalPolarSeries"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target.Series(i)->ClassName(), classes[i]);
    EXPECT_FALSE(dynamic_cast<TRixFastLineSeries*>(target.Series(0))->PixelDownSample());

    TChartStreamList again;
    again.Add("Chart1");
    again.SaveChart(0, target);
    EXPECT_EQ(again.Streams(0).Bytes(), saved);
}

// A shorter block is written over the start of the stream and leaves the rest; loading
// reads the new block only, and the title the chart had is cleared.
TEST(ChartStreamList, ShorterSaveLeavesTheTailAndLoadReadsTheNewBlock) {
    TChart full(nullptr);
    BuildChart(full);
    TChartStreamList list;
    list.Add("Chart1");
    list.SaveChart(0, full);
    const std::vector<uint8_t> before = list.Streams(0).Bytes();

    TChart small(nullptr);
    auto* line = new TRixFastLineSeries(&small);
    line->SetName("Only");
    line->SetParentChart(&small);
    TMemoryStream block;
    ChartToStream(small, block, 0);
    list.SaveChart(0, small);
    const std::vector<uint8_t> after = list.Streams(0).Bytes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(block.Bytes().begin(), block.Bytes().end(), after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(block.Size()), before.end(),
                           after.begin() + static_cast<std::ptrdiff_t>(block.Size())));

    TChart target(nullptr);
    target.Title().SetText("Old title");
    list.LoadChart(0, target);
    ASSERT_EQ(target.SeriesCount(), 1);
    EXPECT_EQ(target.Series(0)->Name(), "Only");
    EXPECT_EQ(target.Title().Text(), "");
}

// Lines outside the list raise before anything is written or read; a damaged block
// raises and leaves the chart's series, and the stream at its start.
TEST(ChartStreamList, RefusesMissingLinesAndDamagedBlocks) {
    TChart chart(nullptr);
    BuildChart(chart);
    TChartStreamList list;
    EXPECT_THROW(list.SaveChart(0, chart), EListError);
    EXPECT_THROW(list.LoadChart(-1, chart), EListError);
    EXPECT_EQ(chart.Title().Text(), "Streams");
    list.Add("Damaged");
    const uint8_t damaged[] = {0, 'T', 'P', 'F', '0', 6, 'T', 'C', 'h'};
    list.Streams(0).WriteBuffer(damaged, sizeof damaged);
    EXPECT_THROW(list.LoadChart(0, chart), EReadError);
    EXPECT_EQ(chart.SeriesCount(), 5);
    EXPECT_EQ(list.Streams(0).Position(), 0);
}

// Assign gives each series of the folder every setting its stream holds: a copy made by
// class name and assigned writes the same bytes as its source.
TEST(ChartStreamList, AssignCopiesEverySettingTheStreamHolds) {
    TChart chart(nullptr);
    BuildChart(chart);
    auto bytes = [](TComponent& C) {
        TMemoryStream s;
        TWriter w(s);
        w.WriteRootComponent(C);
        return s.Bytes();
    };
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        TChartSeries& source = *chart.Series(i);
        SCOPED_TRACE(source.ClassName());
        source.SetTitle("Copied");
        source.Marks().SetVisible(true);
        source.SetActive(false);
        const TRegisteredClass* cls = GetRegisteredClass(source.ClassName());
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<TComponent> copy(cls->Create(nullptr));
        copy->SetName(source.Name());
        copy->Assign(source);
        EXPECT_EQ(bytes(*copy), bytes(source));
    }
}

}  // namespace test_chart_stream_list
}  // namespace

#include <gtest/gtest.h>

#include <QComboBox>

#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "tests/visual/series/analysis_chart_test_support.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/common/spectrum_chart_settings.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"

namespace {
namespace test_chart_tool_settings {

// A spectrum chart of one analysed signal: its line series, a point series holding two
// marks, two spectrum mark tools and an axis-scale tool holding its peaks.
struct TSpectrumFixture {
    TSpectrumFixture() {
        analysis_chart_test::Fill(in, {1, 2, 0, -1, 3, 1, 0, 2}, 8);
        analyser.SetInput(&in);
        line = new TLineSeries(&chart);
        line->SetParentChart(&chart);
        points = new TPointSeries(&chart);
        points->SetParentChart(&chart);
        points->AddXY(1, 1);
        points->AddXY(2, 2);
        chart.Spectrums().Add()->SetInput(&analyser);
        chart.Spectrums().Items(0)->SetSeries(line);
        first = new TSpectrumMarkTool(&chart);
        first->SetParentChart(&chart);
        second = new TSpectrumMarkTool(&chart);
        second->SetParentChart(&chart);
        scale = new TAxisScaleTool(&chart);
        scale->SetParentChart(&chart);
        scale->SetAxis(&chart.LeftAxis());
        scale->SetAxisScaleMode(amPeakHold);
        scale->SetDataIsSpectrum(true);
    }
    TSignal in{nullptr};
    TSpectrumAnalyzer analyser{nullptr};
    TSpectrumChart chart{nullptr};
    TLineSeries* line;
    TPointSeries* points;
    TSpectrumMarkTool *first, *second;
    TAxisScaleTool* scale;
};

TEST(ChartToolSettings, TheFirstToolOfItsClassActs) {
    TSpectrumFixture f;
    EXPECT_EQ(FindSpectrumMarkTool(f.chart), f.first);
    SetChartMarkMode(f.chart, mmHarmonic);
    SetChartMarkType(f.chart, mtPhase);
    EXPECT_EQ(f.first->MarkMode(), mmHarmonic);
    EXPECT_EQ(f.second->MarkMode(), mmSingle);
    QComboBox box;
    box.addItems({"a", "b", "c", "d", "e"});
    ChartMarkModeToBox(f.chart, box);
    EXPECT_EQ(box.currentIndex(), mmHarmonic);
    ChartMarkTypeToBox(f.chart, box);
    EXPECT_EQ(box.currentIndex(), mtPhase);

    // The point series marks for the first cursor tool without marks series.
    AttachPointSeriesToCursor(f.chart);
    EXPECT_EQ(f.first->MarkSeries(), f.points);
    EXPECT_EQ(f.second->MarkSeries(), nullptr);
    AttachPointSeriesToCursor(f.chart);
    EXPECT_EQ(f.second->MarkSeries(), f.points);

    // A new quantity empties the marks and starts the held axis range over as phase.
    SetChartPhaseMode(f.chart, 0);
    EXPECT_EQ(f.points->Count(), 0);
    EXPECT_FALSE(f.scale->DataIsSpectrum());
    SetChartSpectrumType(f.chart, spPower);
    EXPECT_TRUE(f.scale->DataIsSpectrum());

    // Colour lines by axis; no band tool.
    auto* line = new TColorLineTool(&f.chart);
    line->SetParentChart(&f.chart);
    line->SetAxis(&f.chart.BottomAxis());
    EXPECT_EQ(FindColorLineTool(f.chart, &f.chart.BottomAxis()), line);
    EXPECT_EQ(FindColorLineTool(f.chart, &f.chart.LeftAxis()), nullptr);
    EXPECT_EQ(FindColorBandTool(f.chart), nullptr);
}

TEST(ChartToolSettings, BindingFollowsTheItemsSeries) {
    // {item index, series active, tool's series then, cursor then}
    const struct {
        int Index;
        bool Active;
        bool Bound, Cursor;
    } cases[] = {{0, true, true, true}, {0, false, true, false}, {3, true, false, false}, {-1, true, false, true}};
    for (const auto& c : cases) {
        TSpectrumFixture f;
        f.line->SetActive(c.Active);
        f.first->SetCursorActive(true);
        BindSpectrumMarkTool(f.chart, c.Index);
        EXPECT_EQ(f.first->Series(), c.Bound ? f.line : nullptr) << c.Index << c.Active;
        EXPECT_EQ(f.first->CursorActive(), c.Cursor) << c.Index << c.Active;
    }
    // A signal chart without a mark tool is left alone.
    TSignalChart signalChart(nullptr);
    BindSignalMarkTool(signalChart, 0);
    EXPECT_EQ(FindSignalMarkTool(signalChart), nullptr);
}

}  // namespace test_chart_tool_settings
}  // namespace

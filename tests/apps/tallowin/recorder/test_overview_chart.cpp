// The navigation chart: lane heights by capture precision, the lanes and their lines, and
// the level-2 lanes drawn by appending (the same points as drawing everything at once,
// never more than one pair per pixel). The pictures go to the scratch folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>
#include <memory>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/overview_chart.h"
#include "numeric/core/errors.h"
#include "tests/apps/tallowin/recorder/recorder_stage_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/signal_series.h"

namespace {
namespace test_overview_chart {

QString PictureFolder() {
    const QString dir = QDir::tempPath() + "/wavemire_pictures/tallowin";
    QDir().mkpath(dir);
    return dir;
}

// A browse buffer fed Blocks blocks of Size samples of a sine of Amplitude.
struct TFedOverview {
    TSetSource Source{48000};
    TSignalBrowseBuffer Buffer{nullptr};
    long long Fed = 0;
    explicit TFedOverview(int SpanLimit = 32786) {
        Buffer.SetSpanLimit(SpanLimit);
        Buffer.SetInput(&Source);
    }
    void Feed(int Size, double Amplitude, double Hz) {
        std::vector<double> x(static_cast<size_t>(Size));
        for (auto& v : x) v = Amplitude * std::sin(2 * M_PI * Hz * static_cast<double>(Fed++) / 48000);
        PullBlock(Buffer, Source, x);
    }
};

TEST(OverviewChart, LaneHeightByPrecision) {
    const std::pair<TPrecision, double> cases[] = {{prSingle, 2.2},          {prDouble, 2.2},
                                                   {prSmallInt, 72089.6},    {prShortInt, 281.6},
                                                   {prInt24, 18454937.6},    {prInteger, 4724464025.6}};
    for (const auto& [precision, height] : cases) EXPECT_FLOAT_EQ(OverviewLaneHeight(precision), height) << precision;
    try {
        OverviewLaneHeight(prALaw);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Precision not supported for the Overview chart: ") + PrecisionName(prALaw));
    }
}

TEST(OverviewChart, TwoLanesDrawnWhileTheAxisSpansEveryBuffer) {
    TChart chart(nullptr);
    chart.SetBounds(600, 150);
    SetupOverviewChart(chart);
    ASSERT_EQ(chart.SeriesCount(), 2);
    std::vector<std::unique_ptr<TFedOverview>> lanes;
    for (int i = 0; i < 3; ++i) {
        lanes.push_back(std::make_unique<TFedOverview>());
        lanes.back()->Feed(16384, 0.5 / (i + 1), 5);
    }
    TOverviewDrawing drawing;
    drawing.Draw(chart, {&lanes[0]->Buffer, &lanes[1]->Buffer, &lanes[2]->Buffer}, prSingle);
    const double h = 2.2f;
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 3 * h);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), 0);
    // Two grey lines per drawn lane, 5 % of the lane inside its edges.
    ASSERT_EQ(chart.ToolCount(), 4);
    const double lines[] = {0.05 * h, 0.95 * h, 1.05 * h, 1.95 * h};
    for (int k = 0; k < 4; ++k) {
        auto* line = dynamic_cast<TColorLineTool*>(chart.Tools(k));
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->Value(), lines[k], 1e-6);
        EXPECT_FALSE(line->AllowDrag());
        EXPECT_EQ(line->Axis(), &chart.LeftAxis());
    }
    // Raw samples: one point per sample, centred in the lane, one sample spacing apart.
    auto* s1 = dynamic_cast<TSignalHighLowSeries*>(chart.Series(1));
    ASSERT_EQ(s1->Count(), 16384);
    EXPECT_EQ(s1->SeriesDataType(), ssdLine);
    EXPECT_NEAR(s1->XValues()[1], 1.0 / 48000, 1e-12);
    EXPECT_NEAR(s1->HighValues().MaxValue(), 1.5 * h + 0.25, 1e-4);
    // A tool of another kind at a lane line's place is left alone.
    auto* band = new TColorBandTool(&chart);
    chart.RemoveTool(chart.Tools(3));
    band->SetParentChart(&chart);
    drawing.Draw(chart, {&lanes[0]->Buffer, &lanes[1]->Buffer}, prSingle);
    EXPECT_EQ(chart.Tools(3), band);
    chart.TeeCreateImage(600, 150).save(PictureFolder() + "/overview_raw.png");
}

TEST(OverviewChart, LevelTwoLanesAppendAndKeepAPairPerPixel) {
    TChart chart(nullptr);
    chart.SetBounds(400, 120);
    SetupOverviewChart(chart);
    TFedOverview lane;
    TOverviewDrawing drawing;
    // 600 blocks of 8192 samples (102 s): level 2 after about 27 s; the amplitude grows,
    // so every part of the lane differs.
    for (int k = 0; k < 600; ++k) {
        lane.Feed(8192, 0.1 + 0.8 * k / 600, 3);
        drawing.Draw(chart, {&lane.Buffer}, prSingle);
    }
    ASSERT_EQ(lane.Buffer.OverviewLevel(), 2);
    auto* appended = dynamic_cast<TSignalHighLowSeries*>(chart.Series(0));
    EXPECT_EQ(appended->SeriesDataType(), ssdHighLow);
    EXPECT_LE(appended->Count(), 400);
    EXPECT_GT(appended->Count(), 100);

    // The same buffer drawn at once on a fresh chart gives the same points.
    TChart fresh(nullptr);
    fresh.SetBounds(400, 120);
    SetupOverviewChart(fresh);
    TOverviewDrawing once;
    once.Draw(fresh, {&lane.Buffer}, prSingle);
    auto* whole = dynamic_cast<TSignalHighLowSeries*>(fresh.Series(0));
    ASSERT_EQ(whole->Count(), appended->Count());
    for (int j = 0; j < whole->Count(); ++j) {
        ASSERT_DOUBLE_EQ(whole->XValues()[j], appended->XValues()[j]) << j;
        ASSERT_DOUBLE_EQ(whole->HighValues()[j], appended->HighValues()[j]) << j;
        ASSERT_DOUBLE_EQ(whole->LowValues()[j], appended->LowValues()[j]) << j;
    }
    // The envelope reaches the last block's amplitude around the lane's centre, and the
    // lane spans the whole recording.
    EXPECT_NEAR(appended->HighValues().MaxValue(), 1.1 + 0.9, 0.01);
    EXPECT_NEAR(appended->LowValues().MinValue(), 1.1 - 0.9, 0.01);
    EXPECT_NEAR(appended->XValues()[appended->Count() - 1], 600 * 8192 / 48000.0, 1.0);

    // After Reset of the buffer the lane starts again from its raw samples.
    lane.Buffer.Reset();
    lane.Feed(8192, 0.5, 3);
    drawing.Draw(chart, {&lane.Buffer}, prSingle);
    EXPECT_EQ(appended->SeriesDataType(), ssdLine);
    EXPECT_EQ(appended->Count(), 8192);
    chart.TeeCreateImage(400, 120).save(PictureFolder() + "/overview_restart.png");
    fresh.TeeCreateImage(400, 120).save(PictureFolder() + "/overview_level2.png");
}

}  // namespace test_overview_chart
}  // namespace

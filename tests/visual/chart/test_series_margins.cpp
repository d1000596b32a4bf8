/*
 * Checks how far the ends of a chart's axes move in from the plot's edges to leave room for its
 * series. One test uses a line series with margins set by hand, the other a point series whose
 * pointer size decides them. Both fix the axes to 0..10 and draw after each change before reading
 * positions, so the expected pixels are the plot's edge plus or minus a margin.
 */
#include <gtest/gtest.h>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace {
namespace test_series_margins {

// A line asking for pen-width margins as the displays' thick-pen series do.
class TMarginLine : public TLineSeries {
public:
    using TLineSeries::TLineSeries;
    int Horiz = 0, Vert = 0;
    // The two sides differ on purpose, so a mix-up of left and right shows in the positions.
    void CalcHorizMargins(int& L, int& R) const override { L = Horiz, R = Horiz + 2; }
    void CalcVerticalMargins(int& T, int& B) const override { T = Vert, B = Vert + 1; }
};

TEST(SeriesMargins, AxisEndsMoveInByTheLargestMarginOfTheirSeries) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    chart.BottomAxis().SetMinMax(0, 10);
    chart.LeftAxis().SetMinMax(0, 10);
    TMarginLine a(nullptr), b(nullptr);
    a.SetParentChart(&chart), b.SetParentChart(&chart);
    a.AddXY(0, 0), b.AddXY(10, 10);
    // Each side takes its own maximum: left max(3, 1) = 3, right max(5, 3) = 5, top max(0, 4) = 4,
    // bottom max(1, 5) = 5.
    a.Horiz = 3, b.Horiz = 1, a.Vert = 0, b.Vert = 4;
    chart.TeeCreateImage(400, 300);
    const QRect plot = chart.ChartRect();
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(0), plot.left() + 3);
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(10), plot.right() - 5);
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(10), plot.top() + 4);
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(0), plot.bottom() - 5);
    // An inactive series asks for nothing; margins wider than the axis are dropped.
    b.SetActive(false);
    a.Horiz = 0;
    chart.TeeCreateImage(400, 300);
    // Only a is left, with Vert still 0, so the bottom margin is 0 + 1.
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(0), plot.bottom() - 1);
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(0), plot.left());
    // Margins of 10000 and 10002 cannot fit in a 400-pixel image; applied, they would turn the
    // axis length negative.
    a.Horiz = 10000;
    chart.TeeCreateImage(400, 300);
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(0), chart.ChartRect().left());
    EXPECT_GT(chart.BottomAxis().IAxisSize(), 0);
}

TEST(SeriesMargins, PointSeriesKeepRoomForTheirPointers) {
    using chart_test_support::At;
    using chart_test_support::Rgb;
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    chart.SetAntialiasing(false);  // exact pixel colours
    chart.BottomAxis().SetMinMax(0, 10);
    chart.LeftAxis().SetMinMax(0, 10);
    TPointSeries s(nullptr);
    s.SetParentChart(&chart);
    s.SetSeriesColor(clBlue);
    s.Pointer().SetHorizSize(6);
    s.Pointer().SetVertSize(3);
    s.AddXY(0, 0), s.AddXY(10, 10);
    const QImage image = chart.TeeCreateImage(400, 300);
    const QRect plot = chart.ChartRect();
    // The room is one pixel more than the pointer's size: 6 + 1 across and 3 + 1 up and down.
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(0), plot.left() + 7);
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(10), plot.right() - 7);
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(10), plot.top() + 4);
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(0), plot.bottom() - 4);
    // The pointers at the range's corners show whole: their far fill pixels are inside.
    EXPECT_EQ(At(image, s.CalcXPos(0) - 5, s.CalcYPos(0) + 2), Rgb(clBlue));
    EXPECT_EQ(At(image, s.CalcXPos(1) + 5, s.CalcYPos(1) - 2), Rgb(clBlue));
    // A hidden pointer asks for nothing.
    s.Pointer().SetVisible(false);
    chart.TeeCreateImage(400, 300);
    EXPECT_EQ(chart.BottomAxis().CalcPosValue(0), plot.left());
    EXPECT_EQ(chart.LeftAxis().CalcPosValue(0), plot.bottom());
    s.SetParentChart(nullptr);
}

}  // namespace test_series_margins
}  // namespace

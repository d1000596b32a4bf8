/*
 * Feeds a line chart degenerate axis ranges, values and picture sizes and checks that it still
 * draws and that its axes report usable numbers. In the table-driven test each Setup changes a
 * fresh chart, one TeeCreateImage call draws it, and the same checks then read the axes. The
 * second test pins down the outcome for a reversed and a zero range.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <limits>

#include "visual/chart/chart.h"

namespace {
namespace test_chart_robustness {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Big = std::numeric_limits<double>::max();

// Each case sets the chart up oddly; drawing must end, every shown axis must have a
// finite, ordered, non-empty range and a bounded number of labels.
TEST(ChartRobustness, OddRangesAndSizesDrawAndKeepAxesSound) {
    struct TCase {
        const char* Name;
        std::function<void(TCustomChart&, TChartSeries&)> Setup;
        int Width = 400, Height = 300;
    };
    // Zero ranges at Big and 5e-324 defeat simple widening: Big + 1 is Big again, and half of
    // 5e-324 rounds to 0. For -Big .. Big the span itself overflows to infinity.
    const TCase cases[] = {
        {"zero range", [](TCustomChart& c, TChartSeries&) { c.BottomAxis().SetMinMax(5, 5); }},
        {"zero range at 0", [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetMinMax(0, 0); }},
        {"zero range at the largest double", [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetMinMax(Big, Big); }},
        {"zero range of a denormal", [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetMinMax(5e-324, 5e-324); }},
        {"reversed pair", [](TCustomChart& c, TChartSeries&) { c.BottomAxis().SetMinMax(8, 2); }},
        {"NaN ends", [](TCustomChart& c, TChartSeries&) { c.BottomAxis().SetMinMax(NaN, NaN); }},
        {"infinite ends", [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetMinMax(-Inf, Inf); }},
        {"whole double range", [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetMinMax(-Big, Big); }},
        {"log axis over values <= 0",
         [](TCustomChart& c, TChartSeries& s) {
             c.LeftAxis().SetLogarithmic(true);
             s.Clear();
             // Only 3 and 300 have a logarithm; -5 and 0 must not pull the axis minimum to 0 or
             // below.
             s.AddXY(0, -5), s.AddXY(1, 0), s.AddXY(2, 3), s.AddXY(3, 300);
         }},
        {"log axis, no positive value",
         [](TCustomChart& c, TChartSeries& s) {
             c.LeftAxis().SetLogarithmic(true);
             s.Clear();
             // With no positive value the data offers no usable range, so the axis must supply its
             // own.
             s.AddXY(0, -5), s.AddXY(1, 0);
         }},
        {"log axis set to 0 .. 0", [](TCustomChart& c, TChartSeries&) { c.BottomAxis().SetLogarithmic(true), c.BottomAxis().SetMinMax(0, 0); }},
        {"increment 1e-300", [](TCustomChart& c, TChartSeries&) { c.BottomAxis().SetIncrement(1e-300), c.LeftAxis().SetIncrement(1e-300); }},
        {"increment 1e-300 on a huge range",
         [](TCustomChart& c, TChartSeries&) { c.LeftAxis().SetIncrement(1e-300), c.LeftAxis().SetMinMax(-1e300, 1e300); }},
        {"empty series", [](TCustomChart&, TChartSeries& s) { s.Clear(); }},
        {"non-finite points",
         [](TCustomChart&, TChartSeries& s) {
             s.Clear();
             // Only (2, 1) is finite in both coordinates.
             s.AddXY(0, NaN), s.AddXY(1, Inf), s.AddXY(2, 1), s.AddXY(NaN, 2), s.AddXY(4, -Inf);
         }},
        {"0 x 0 chart", [](TCustomChart&, TChartSeries&) {}, 0, 0},
        {"1 x 1 chart", [](TCustomChart&, TChartSeries&) {}, 1, 1},
        {"3-D in a tiny chart", [](TCustomChart& c, TChartSeries&) { c.SetView3D(true); }, 5, 5},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TChart chart(nullptr);
        TLineSeries s(nullptr);
        s.SetParentChart(&chart);
        for (int i = 0; i < 20; ++i) s.AddXY(i, i * i);
        // Runs after the 20 points are added, so a case can clear and replace them.
        k.Setup(chart, s);
        const QImage image = chart.TeeCreateImage(k.Width, k.Height);
        // A 0 x 0 QImage is null, so even that case must return at least one pixel.
        EXPECT_FALSE(image.isNull());
        for (TChartAxis* a : {&chart.LeftAxis(), &chart.BottomAxis()}) {
            EXPECT_TRUE(std::isfinite(a->Minimum()));
            EXPECT_TRUE(std::isfinite(a->Maximum()));
            EXPECT_LT(a->Minimum(), a->Maximum()) << "no axis reports a zero span";
            if (a->Logarithmic()) {
                EXPECT_GT(a->Minimum(), 0);
            }
            // Stepping 1e-300 through 0 .. 19 would take about 1.9e301 labels, so the axis must
            // limit the count itself.
            EXPECT_LE(a->LabelValues().size(), 1001u);
            EXPECT_GE(a->IAxisSize(), 0);
            // Values far off the axis, and NaN, must still give a bounded position: converting a
            // double outside the int range is undefined behaviour in C++.
            for (double v : {a->Minimum(), a->Maximum(), NaN, Inf, -Inf, -Big, Big}) {
                const int p = a->CalcPosValue(v);
                EXPECT_LE(std::abs(p), 1000000);
            }
            EXPECT_TRUE(std::isfinite(a->CalcPosPoint(a->IStartPos)) || a->Logarithmic());
        }
        // The series is destroyed before the chart, so it is detached while both exist.
        s.SetParentChart(nullptr);
    }
}

TEST(ChartRobustness, ReversedPairIsDrawnOrderedAndZeroSpanWidenedAroundItsValue) {
    TChart chart(nullptr);
    chart.BottomAxis().SetMinMax(8, 2);
    chart.LeftAxis().SetMinMax(5, 5);
    chart.TeeCreateImage(300, 200);
    EXPECT_EQ(chart.BottomAxis().Minimum(), 2);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 8);
    EXPECT_LT(chart.LeftAxis().Minimum(), 5);
    EXPECT_GT(chart.LeftAxis().Maximum(), 5);
    // The widening is the same on both sides, so the requested value 5 stays in the middle.
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum() - 5, 5 - chart.LeftAxis().Minimum());
}

}  // namespace test_chart_robustness
}  // namespace

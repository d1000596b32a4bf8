#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/spectrum/spectrum_analyzer.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"

namespace {
namespace test_axis_scale {

// A spectrum chart whose left axis an axis-scale tool scales, over one line series that
// the test fills, and an item whose analyser tells the amplitude units.
struct TScaledChart {
    TSpectrumChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TSpectrumAnalyzer Analyser{nullptr};
    TAxisScaleTool* Tool;
    explicit TScaledChart(TAxisScaleMode Mode, bool Spectrum = true, int Upper = 20, int Lower = 5)
        : Tool(new TAxisScaleTool(&Chart)) {
        Chart.SetAntialiasing(false);
        Line.SetParentChart(&Chart);
        Chart.Spectrums().Add()->SetInput(&Analyser);
        Chart.LeftAxis().SetAutomatic(false);
        Tool->SetParentChart(&Chart);
        Tool->SetAxis(&Chart.LeftAxis());
        Tool->SetAxisScaleMode(Mode);
        Tool->SetDataIsSpectrum(Spectrum);
        Tool->SetUpperMargin(Upper);
        Tool->SetLowerMargin(Lower);
    }
    ~TScaledChart() { Line.SetParentChart(nullptr); }
    // New data from Lo to Hi (and a value between), then one draw.
    void Show(double Lo, double Hi) {
        Line.Clear();
        Line.AddXY(0, Lo);
        Line.AddXY(1, (Lo + Hi) / 2);
        Line.AddXY(2, Hi);
        Draw();
    }
    void Draw() { (void)Chart.TeeCreateImage(400, 300); }
    double Min() { return Chart.LeftAxis().Minimum(); }
    double Max() { return Chart.LeftAxis().Maximum(); }
};

// The worked case: a linear amplitude from 1e-3 to 2 with margins 20 and 5 starts at 0
// minus 5 % of the range and ends 20 % above the maximum, in either scaling mode.
TEST(AxisScaleTool, LinearSpectrumStartsAtZeroWithMargins) {
    for (TAxisScaleMode mode : {amAuto, amPeakHold}) {
        TScaledChart c(mode);
        c.Show(1e-3, 2);
        EXPECT_NEAR(c.Min(), -0.09995, 1e-12) << mode;
        EXPECT_NEAR(c.Max(), 2.3998, 1e-12) << mode;
    }
}

// After that spectrum a quieter one (maximum 1): the peak hold keeps the range, the free
// scaling follows the data, and a plain signal keeps its own minimum.
TEST(AxisScaleTool, PeakHoldOnlyGrows) {
    struct TCase {
        TAxisScaleMode Mode;
        bool Spectrum;
        double Min, Max;
    };
    const TCase cases[] = {
        {amPeakHold, true, -0.09995, 2.3998},
        {amAuto, true, -0.05 * (1 - 0.5), 1 + 0.2 * 0.5},
        {amAuto, false, 0.5 - 0.05 * 0.5, 1 + 0.2 * 0.5},
    };
    for (const TCase& t : cases) {
        TScaledChart c(t.Mode, t.Spectrum);
        c.Show(1e-3, 2);
        c.Show(0.5, 1);
        EXPECT_NEAR(c.Min(), t.Min, 1e-12) << t.Mode << t.Spectrum;
        EXPECT_NEAR(c.Max(), t.Max, 1e-12) << t.Mode << t.Spectrum;
    }
}

// Switching the analyser to dB starts the held range over once, at the next draw: from
// then on the dB data only widen it again.
TEST(AxisScaleTool, SwitchToDecibelsResetsTheHeldRangeOnce) {
    TScaledChart c(amPeakHold);
    c.Show(1e-3, 2);
    c.Analyser.SetLogarithmic(true);
    // The switch alone changes nothing until the chart draws.
    EXPECT_NEAR(c.Tool->HeldMaximum(), 2.3998, 1e-12);
    c.Show(-60, -20);  // r = 40: -62 .. -12, the minimum no longer pinned to 0
    EXPECT_NEAR(c.Min(), -62, 1e-12);
    EXPECT_NEAR(c.Max(), -12, 1e-12);
    c.Show(-50, -30);
    EXPECT_NEAR(c.Min(), -62, 1e-12);
    EXPECT_NEAR(c.Max(), -12, 1e-12);
    c.Show(-80, -40);
    EXPECT_NEAR(c.Min(), -82, 1e-12);
    EXPECT_NEAR(c.Max(), -12, 1e-12);
}

// The user's zoom wins while it lasts; undoing it resumes the scaling.
TEST(AxisScaleTool, ZoomedChartKeepsTheZoom) {
    TScaledChart c(amAuto);
    c.Show(1e-3, 2);
    c.Chart.ZoomRect(QRect(c.Chart.ChartRect().center(), c.Chart.ChartRect().bottomRight()));
    ASSERT_TRUE(c.Chart.Zoomed());
    const double zMin = c.Min(), zMax = c.Max();
    c.Show(5, 10);
    EXPECT_EQ(c.Min(), zMin);
    EXPECT_EQ(c.Max(), zMax);
    c.Chart.UndoZoom();
    c.Draw();
    EXPECT_NEAR(c.Min(), -0.25, 1e-12);
    EXPECT_NEAR(c.Max(), 11, 1e-12);
}

// Constant data have no range: the margins are taken of a range of 1.
TEST(AxisScaleTool, ConstantDataUseUnitRange) {
    TScaledChart c(amAuto, false);
    c.Show(3, 3);
    EXPECT_NEAR(c.Min(), 2.95, 1e-12);
    EXPECT_NEAR(c.Max(), 3.2, 1e-12);
}

// Where the tool has nothing to do, the axis keeps every setting: amNone, an axis that
// scales itself, and data whose range overflows (then the held range stays too).
TEST(AxisScaleTool, LeavesTheAxisAloneWithoutAUsableRange) {
    const double huge = std::numeric_limits<double>::max() * 0.9;
    {
        TScaledChart c(amNone);
        c.Chart.LeftAxis().SetMinMax(5, 7);
        c.Show(1e-3, 2);
        EXPECT_EQ(c.Min(), 5);
        EXPECT_EQ(c.Max(), 7);
        EXPECT_FALSE(c.Chart.LeftAxis().Automatic());
    }
    {
        TScaledChart c(amAuto);
        c.Chart.LeftAxis().SetAutomatic(true);
        c.Show(1, 2);
        EXPECT_EQ(c.Min(), 1);
        EXPECT_EQ(c.Max(), 2);
        EXPECT_TRUE(c.Chart.LeftAxis().AutomaticMinimum());
        EXPECT_TRUE(c.Chart.LeftAxis().AutomaticMaximum());
    }
    for (TAxisScaleMode mode : {amAuto, amPeakHold}) {
        TScaledChart c(mode);
        c.Show(1e-3, 2);
        c.Show(-huge, huge);
        EXPECT_NEAR(c.Min(), -0.09995, 1e-12) << mode;
        EXPECT_NEAR(c.Max(), 2.3998, 1e-12) << mode;
        EXPECT_TRUE(std::isfinite(c.Tool->HeldMaximum()));
    }
}

// One automatic end keeps following the series; the other is scaled.
TEST(AxisScaleTool, AutomaticEndFollowsTheSeries) {
    TScaledChart c(amPeakHold, false);
    c.Chart.LeftAxis().SetAutomaticMinimum(true);
    c.Show(1, 2);
    EXPECT_EQ(c.Min(), 1);
    EXPECT_NEAR(c.Max(), 2.2, 1e-12);
    EXPECT_TRUE(c.Chart.LeftAxis().AutomaticMinimum());
    EXPECT_FALSE(c.Chart.LeftAxis().AutomaticMaximum());
}

}  // namespace test_axis_scale
}  // namespace

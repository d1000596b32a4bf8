/*
 * Checks what a chart draws by comparing rendered pixels with the positions its axes and series
 * report. A typical test builds a plot, attaches series or tools, renders an image or calculates
 * the layout, and then asks for pixel positions, which depend on the plot's size and on the axis
 * ranges found in that step. The tests cover the mapping between values and pixels, automatic
 * ranges, tools that run during a draw, depth offsets, and the line and high-low series. Several
 * write straight into a series' value lists and must call RefreshSeries before the next draw.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/chart/high_low_series.h"

namespace {
namespace test_chart_drawing {

constexpr int W = 400, H = 300;

using chart_test_support::At;
using chart_test_support::Rgb;

// A chart without legend or title, so the plot is as large as it gets; drawn without
// antialiasing, so every pixel checked is exactly a series' or the background's colour.
struct TPlot {
    TChart Chart{nullptr};
    TPlot() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
    }
};

TEST(ChartDrawing, PointsLandOnTheAxesPixelsInTheirColour) {
    struct TCase {
        const char* Name;
        std::function<void(TCustomChart&)> Setup;
    };
    // The same four points suit each setup: the y values are powers of ten, which a logarithmic
    // axis spaces evenly, and the set ranges of -2 to 12 and 0.5 to 2000 contain them all.
    const TCase cases[] = {
        {"plain", [](TCustomChart&) {}},
        {"inverted bottom", [](TCustomChart& c) { c.BottomAxis().SetInverted(true); }},
        {"inverted left", [](TCustomChart& c) { c.LeftAxis().SetInverted(true); }},
        {"log left", [](TCustomChart& c) { c.LeftAxis().SetLogarithmic(true); }},
        {"crossing left at 50 %", [](TCustomChart& c) { c.LeftAxis().SetPositionPercent(50); }},
        {"set ranges", [](TCustomChart& c) { c.BottomAxis().SetMinMax(-2, 12), c.LeftAxis().SetMinMax(0.5, 2000); }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TPlot p;
        TPointSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clBlue);
        const double xs[] = {1, 4, 7, 10}, ys[] = {1, 10, 100, 1000};
        for (int i = 0; i < 4; ++i) s.AddXY(xs[i], ys[i]);
        k.Setup(p.Chart);
        const QImage image = p.Chart.TeeCreateImage(W, H);
        TChartAxis& bottom = p.Chart.BottomAxis();
        TChartAxis& left = p.Chart.LeftAxis();
        for (int i = 0; i < 4; ++i) {
            const int x = s.CalcXPos(i), y = s.CalcYPos(i);
            EXPECT_EQ(x, bottom.CalcPosValue(xs[i]));
            EXPECT_EQ(y, left.CalcPosValue(ys[i]));
            // Stops before a pixel outside the image would be read.
            ASSERT_TRUE(image.rect().contains(x, y));
            EXPECT_EQ(At(image, x, y), Rgb(clBlue)) << "point " << i;
        }
        // Direction: larger values to the right and up unless inverted.
        const bool bInv = bottom.Inverted(), lInv = left.Inverted();
        // Pixel rows count downwards, so on an upright left axis the largest value has the
        // smallest y. Comparing the two truth values covers the normal and the inverted direction
        // in one check.
        EXPECT_EQ(s.CalcXPos(3) > s.CalcXPos(0), !bInv);
        EXPECT_EQ(s.CalcYPos(3) < s.CalcYPos(0), !lInv);
        if (left.Logarithmic()) {
            // Equal decades take equal pixels (within the rounding of each end).
            const int d1 = s.CalcYPos(0) - s.CalcYPos(1), d2 = s.CalcYPos(1) - s.CalcYPos(2),
                      d3 = s.CalcYPos(2) - s.CalcYPos(3);
            EXPECT_NEAR(d1, d2, 1);
            EXPECT_NEAR(d2, d3, 1);
            // Without this, points collapsed onto one row would pass, as their differences of 0, 0
            // and 0 are equal too.
            EXPECT_GT(d1, 10);
        }
        if (left.PositionPercent() == 50) {
            const QRect r = p.Chart.ChartRect();
            EXPECT_NEAR(left.PosAxis, (r.left() + r.right()) / 2, 1);
            // The axis line is drawn there, not at the plot's edge.
            const int y = (r.top() + r.bottom()) / 2;
            EXPECT_EQ(At(image, left.PosAxis, y), Rgb(clBlack));
            // Ten pixels inside the edge, so that the plot's frame cannot be mistaken for the axis
            // line.
            EXPECT_NE(At(image, r.left() + 10, y), Rgb(clBlack));
        }
    }
}

TEST(ChartDrawing, PixelToValueInvertsValueToPixel) {
    struct TCase {
        const char* Name;
        bool Inverted, Log;
        double Min, Max;
    };
    // The logarithmic ranges stay above zero, where a logarithm exists. In the last case Max - Min
    // is 2e308, beyond the largest double of about 1.8e308, so a mapping that forms this
    // difference directly would get infinity.
    const TCase cases[] = {
        {"linear", false, false, -3, 7},
        {"inverted", true, false, -3, 7},
        {"log", false, true, 0.01, 1e4},
        {"log inverted", true, true, 1, 1e9},
        {"tiny span", false, false, 1, 1 + 1e-9},
        {"whole range", false, false, -1e308, 1e308},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TPlot p;
        for (TChartAxis* a : {&p.Chart.BottomAxis(), &p.Chart.LeftAxis()}) {
            a->SetLogarithmic(k.Log);
            a->SetInverted(k.Inverted);
            a->SetMinMax(k.Min, k.Max);
        }
        // The layout alone gives the axes their start and end pixels; no image is needed here.
        p.Chart.CalcLayout(W, H);
        for (TChartAxis* a : {&p.Chart.BottomAxis(), &p.Chart.LeftAxis()}) {
            // A collapsed axis would leave the pixel loop below with almost nothing to check.
            ASSERT_GT(a->IAxisSize(), 100);
            // Going from pixel to value and back must be exact for each pixel of the axis, both
            // ends included.
            for (int px = a->IStartPos; px <= a->IEndPos; ++px) EXPECT_EQ(a->CalcPosValue(a->CalcPosPoint(px)), px);
            // A value comes back within one pixel's worth of value.
            for (int i = 0; i <= 20; ++i) {
                // Takes 21 values evenly spread over the axis. The logarithmic form multiplies by
                // equal ratios: from 0.01 to 1e4, i = 10 gives 0.01 * sqrt(1e6) = 10. The linear
                // form weights the two ends separately instead of using their difference, which
                // would overflow for the whole range; there i = 10 gives -5e307 + 5e307 = 0.
                const double v = k.Log ? k.Min * std::pow(k.Max / k.Min, i / 20.0) : k.Min * (1 - i / 20.0) + k.Max * (i / 20.0);
                const int px = a->CalcPosValue(v);
                const double back = a->CalcPosPoint(px);
                const double step = std::fabs(a->CalcPosPoint(px + 1) - a->CalcPosPoint(px));
                // On a logarithmic axis neighbouring pixels cover different amounts of value, so
                // the step to one side may be smaller than the rounding error on the other. The
                // allowance therefore spans both neighbours.
                const double slack = k.Log ? std::fabs(a->CalcPosPoint(px + 1) - a->CalcPosPoint(px - 1)) : step;
                EXPECT_LE(std::fabs(back - v), slack) << v;
            }
        }
    }
}

TEST(ChartDrawing, AutomaticAxesFrameTheDataAndFollowItsChanges) {
    TPlot p;
    TLineSeries s(nullptr);
    s.SetParentChart(&p.Chart);
    for (int i = 0; i < 10; ++i) s.AddXY(i, std::sin(i) * 5 + 2);
    p.Chart.TeeCreateImage(W, H);
    // The x values run from 0 to 9 and the axis must match them exactly: an automatic range adds
    // no margin.
    EXPECT_EQ(p.Chart.BottomAxis().Minimum(), 0);
    EXPECT_EQ(p.Chart.BottomAxis().Maximum(), 9);
    EXPECT_EQ(p.Chart.LeftAxis().Minimum(), s.YValues().MinValue());
    EXPECT_EQ(p.Chart.LeftAxis().Maximum(), s.YValues().MaxValue());
    // Values written in place count once the list is marked modified.
    s.YValues().Data()[3] = 100;
    p.Chart.TeeCreateImage(W, H);
    EXPECT_LT(p.Chart.LeftAxis().Maximum(), 100) << "extremes are cached until the list is marked modified";
    s.RefreshSeries();
    p.Chart.TeeCreateImage(W, H);
    EXPECT_EQ(p.Chart.LeftAxis().Maximum(), 100);
    // An inactive series does not count.
    TLineSeries other(nullptr);
    other.SetParentChart(&p.Chart);
    // If this point counted, the bottom axis would start at -50 instead of 0.
    other.AddXY(-50, -50);
    other.SetActive(false);
    p.Chart.TeeCreateImage(W, H);
    EXPECT_EQ(p.Chart.BottomAxis().Minimum(), 0);
}

// A series whose values are all NaN or infinite has no range: the automatic axes frame the
// other series, and with no other one the axis finds no range at all.
TEST(ChartDrawing, SeriesWithoutFiniteValuesHasNoRange) {
    const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
    // The middle value is NaN, -Inf and Inf in turn, so printing values[1] in the trace tells the
    // three kinds apart.
    const std::vector<double> kinds[] = {{NaN, NaN, NaN}, {Inf, -Inf, Inf}, {NaN, Inf, -Inf}};
    for (const std::vector<double>& values : kinds) {
        for (bool withData : {true, false}) {
            SCOPED_TRACE(testing::Message() << values[1] << (withData ? " beside data" : " alone"));
            TPlot p;
            TLineSeries data(nullptr), empty(nullptr);
            if (withData) {
                data.SetParentChart(&p.Chart);
                data.AddXY(1, 5);
                data.AddXY(2, 8);
            }
            empty.SetParentChart(&p.Chart);
            // The x values are finite, so it is the y values alone that leave the left axis
            // without a range.
            for (int i = 0; i < static_cast<int>(values.size()); ++i) empty.AddXY(i + 10, values[i]);
            double lo = 0, hi = 0;
            // The return value says whether a range was found; lo and hi are examined only when it
            // is true.
            EXPECT_EQ(p.Chart.LeftAxis().CalcMinMax(lo, hi), withData);
            if (withData) {
                EXPECT_EQ(lo, 5);
                EXPECT_EQ(hi, 8);
                p.Chart.TeeCreateImage(W, H);
                EXPECT_EQ(p.Chart.LeftAxis().Minimum(), 5);
                EXPECT_EQ(p.Chart.LeftAxis().Maximum(), 8);
            }
        }
    }
    // A high-low series with a finite high and a low without any finite value takes the high's.
    TPlot p;
    THighLowSeries band(nullptr);
    band.SetParentChart(&p.Chart);
    band.AddHighLow(0, 3, NaN);
    band.AddHighLow(1, 4, Inf);
    double lo = 0, hi = 0;
    ASSERT_TRUE(p.Chart.LeftAxis().CalcMinMax(lo, hi));
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 4);
}

// The steps an axis-scaling tool takes before each draw: remember the automatic flags,
// compute the data range, add margins, hold the peak, set the range, restore the flags.
class TTestScaleTool : public TTeeCustomToolAxis {
public:
    explicit TTestScaleTool(TComponent* AOwner) : TTeeCustomToolAxis(AOwner) {}
    bool PeakHold = true;
    double Upper = 20, Lower = 5;
    // The held limits start crossed over, at the largest and the lowest double, so the first
    // finite bottom and top replace them. A limit whose side is automatic is not updated and keeps
    // its starting value.
    double HeldMin = 1.797693134862315e308, HeldMax = -1.797693134862315e308;
    // Acts just before the draw, so the range it sets is the one the chart is drawn with. An axis
    // that is automatic at both ends is left to itself.
    void ChartEvent(TChartToolEvent Event) override {
        if (Event != cteBeforeDraw || !Axis()) return;
        TChartAxis& a = *Axis();
        const bool autoMin = a.AutomaticMinimum(), autoMax = a.AutomaticMaximum();
        if (autoMin && autoMax) return;
        double lo = 0, hi = 0;
        // Both ends are made automatic for the calculation, whatever the caller chose, and the
        // caller's flags are put back right after it.
        a.SetAutomatic(true);
        a.CalcMinMax(lo, hi);
        a.SetAutomaticMinimum(autoMin);
        a.SetAutomaticMaximum(autoMax);
        double r = hi - lo;
        // Flat data would otherwise get no margins. With each value at 3, r becomes 1 and the
        // range is -0.05 to 3.2.
        if (r <= 0) r = 1;
        const double top = hi + Upper * 0.01 * r;
        const double bottom = 0 - Lower * 0.01 * r;  // a linear spectrum starts at 0
        if (PeakHold) {
            // Holding can only widen the range: the lower limit moves down and the upper one up,
            // and smaller data later leaves both where they are.
            if (bottom < HeldMin && !autoMin) HeldMin = bottom;
            if (top > HeldMax && !autoMax) HeldMax = top;
            a.SetMinMax(HeldMin, HeldMax);
        } else {
            a.SetMinMax(bottom, top);
        }
        // Written back once more after SetMinMax, so the axis leaves here with the flags it came
        // with. The next draw reads them again to decide which ends to hold.
        a.SetAutomaticMinimum(autoMin);
        a.SetAutomaticMaximum(autoMax);
    }
};

TEST(ChartDrawing, ScalingToolGetsTheSpectrumExampleAndHoldsItsPeak) {
    TPlot p;
    TFastLineSeries s(nullptr);
    s.SetParentChart(&p.Chart);
    // Replaces the data with a ramp of 50 points from 0.001 to Top, so the lowest and highest
    // values are known.
    auto fill = [&](double Top) {
        s.Clear();
        for (int i = 0; i < 50; ++i) s.AddXY(i, 1e-3 + (Top - 1e-3) * i / 49.0);
    };
    fill(2);
    auto* tool = new TTestScaleTool(nullptr);
    // The tool is created without an owning component, so this pointer owns it, while the raw one
    // serves for the calls.
    std::unique_ptr<TTestScaleTool> owner(tool);
    tool->SetParentChart(&p.Chart);
    tool->SetAxis(&p.Chart.LeftAxis());
    // With both ends automatic the tool would return early; with both fixed it holds the two
    // limits.
    p.Chart.LeftAxis().SetAutomatic(false);
    p.Chart.TeeCreateImage(W, H);
    // Data from 0.001 to 2 gives r = 1.999. The bottom is -0.05 * 1.999 = -0.09995 and the top 2 +
    // 0.2 * 1.999 = 2.3998.
    EXPECT_NEAR(p.Chart.LeftAxis().Minimum(), -0.09995, 1e-12);
    EXPECT_NEAR(p.Chart.LeftAxis().Maximum(), 2.3998, 1e-12);
    // Without holding, this smaller ramp would give about -0.04995 to 1.1998.
    fill(1);
    p.Chart.TeeCreateImage(W, H);
    EXPECT_NEAR(p.Chart.LeftAxis().Minimum(), -0.09995, 1e-12) << "peak hold keeps the range";
    EXPECT_NEAR(p.Chart.LeftAxis().Maximum(), 2.3998, 1e-12);
    EXPECT_FALSE(p.Chart.LeftAxis().AutomaticMinimum());
    // With an automatic minimum only the maximum is held; the minimum follows the data.
    TTestScaleTool* fresh = new TTestScaleTool(nullptr);
    // Destroys the first tool before the new one is attached, so the held limits start afresh.
    owner.reset(fresh);
    fresh->SetParentChart(&p.Chart);
    fresh->SetAxis(&p.Chart.LeftAxis());
    fill(2);
    p.Chart.LeftAxis().SetAutomaticMinimum(true);
    p.Chart.TeeCreateImage(W, H);
    // Exactly the first point of the ramp: the minimum comes from the data, without the tool's
    // margin and without its held value.
    EXPECT_EQ(p.Chart.LeftAxis().Minimum(), 1e-3);
    EXPECT_NEAR(p.Chart.LeftAxis().Maximum(), 2.3998, 1e-12);
    EXPECT_TRUE(p.Chart.LeftAxis().AutomaticMinimum());
    EXPECT_FALSE(p.Chart.LeftAxis().AutomaticMaximum());
}

TEST(ChartDrawing, ColourBandFillsExactlyItsColumns) {
    struct TCase {
        double Start, End;
        int Transparency;
        bool Visible;
    };
    // The second case swaps the ends and must paint the same columns as the first. The last two
    // lie wholly to the right and to the left of the axis range and must paint nothing.
    const TCase cases[] = {{2, 4, 0, true}, {4, 2, 0, true}, {2, 4, 50, true}, {20, 30, 0, false}, {-9, -1, 0, false}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Start << ".." << k.End << " at " << k.Transparency);
        TPlot p;
        // Fixed ranges are needed because the chart has no series to take a range from. The grids
        // are hidden so that columns outside the band are plain white.
        p.Chart.BottomAxis().SetMinMax(0, 10);
        p.Chart.LeftAxis().SetMinMax(0, 10);
        p.Chart.BottomAxis().Grid().SetVisible(false);
        p.Chart.LeftAxis().Grid().SetVisible(false);
        TColorBandTool band(nullptr);
        band.SetParentChart(&p.Chart);
        band.SetAxis(&p.Chart.BottomAxis());
        band.SetStartValue(k.Start);
        band.SetEndValue(k.End);
        band.SetColor(clBlue);
        band.SetTransparency(k.Transparency);
        const QImage image = p.Chart.TeeCreateImage(W, H);
        const QRect r = p.Chart.ChartRect();
        const int y = (r.top() + r.bottom()) / 2;
        const int a = p.Chart.BottomAxis().CalcPosValue(std::min(k.Start, k.End));
        const int b = p.Chart.BottomAxis().CalcPosValue(std::max(k.Start, k.End));
        EXPECT_EQ(band.BoundsRect().isEmpty(), !k.Visible);
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = At(image, x, y);
            // Both end columns belong to the band.
            const bool inside = k.Visible && x >= a && x <= b;
            if (!inside) {
                EXPECT_EQ(c, Rgb(clWhite)) << "column " << x;
            } else if (k.Transparency == 0) {
                EXPECT_EQ(c, Rgb(clBlue)) << "column " << x;
            } else {
                // Half the band over the white wall.
                EXPECT_NEAR(qRed(c), 127.5, 1) << x;
                // Blue over white at half strength gives 255 / 2 = 127.5 in red and green, so the
                // tolerance accepts 127 as well as 128. Blue is 255 in both colours and stays
                // exact.
                EXPECT_NEAR(qGreen(c), 127.5, 1) << x;
                EXPECT_EQ(qBlue(c), 255) << x;
            }
        }
    }
}

TEST(ChartDrawing, DepthSlotsSitStepsBackIn3D) {
    TPlot p;
    p.Chart.SetView3D(true);
    p.Chart.SetChart3DPercent(60);
    const TColor colours[] = {clRed, clGreen, clBlue};
    std::vector<std::unique_ptr<TPointSeries>> series;
    for (TColor c : colours) {
        series.push_back(std::make_unique<TPointSeries>(nullptr));
        series.back()->SetParentChart(&p.Chart);
        series.back()->SetSeriesColor(c);
        // Small markers keep neighbouring slots from covering one another's centre, given the step
        // of at least 8 pixels required below.
        series.back()->Pointer().SetHorizSize(2), series.back()->Pointer().SetVertSize(2);
        series.back()->AddXY(0, 0), series.back()->AddXY(5, 5), series.back()->AddXY(10, 10);
    }
    const QImage image = p.Chart.TeeCreateImage(W, H);
    const int step = p.Chart.SeriesDepthStep();
    ASSERT_GE(step, 8);
    for (int k = 0; k < 3; ++k) {
        TPointSeries& s = *series[static_cast<size_t>(k)];
        const int x0 = p.Chart.BottomAxis().CalcPosValue(5), y0 = p.Chart.LeftAxis().CalcPosValue(5);
        // The axis gives the position without depth. Slot k lies k steps to the right and k steps
        // up, so with a step of 8 the third series is moved by 16 pixels both ways and the first
        // not at all.
        EXPECT_EQ(s.CalcXPos(1), x0 + k * step);
        EXPECT_EQ(s.CalcYPos(1), y0 - k * step);
        EXPECT_EQ(At(image, s.CalcXPos(1), s.CalcYPos(1)), Rgb(colours[k])) << "slot " << k;
        // And the pixel inverse takes the depth back off.
        EXPECT_NEAR(s.XScreenToValue(s.CalcXPos(1)), 5, 0.1);
    }
}

TEST(ChartDrawing, FastLineDrawsTheSameColumnsAsAFullLine) {
    // Dense, noisy data: each column's extremes must come out as the plain line draws them.
    std::vector<double> y(200000);
    // A fixed seed and wrapping unsigned arithmetic give the same noise on each run.
    uint32_t seed = 12345;
    for (size_t i = 0; i < y.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which the factor scales to between 0 and just under 1, so the
        // noise stays below 0.3 on top of a slow sine. With 200000 points on fewer than 400
        // columns, each column gathers more than 500 values.
        y[i] = std::sin(i * 1e-4) + (seed >> 8) * (1.0 / (1 << 24)) * 0.3;
    }
    QImage images[2];
    for (int kind = 0; kind < 2; ++kind) {
        TPlot p;
        p.Chart.BottomAxis().Grid().SetVisible(false);
        p.Chart.LeftAxis().Grid().SetVisible(false);
        std::unique_ptr<TCustomLineSeries> s;
        if (kind == 0)
            s = std::make_unique<TLineSeries>(nullptr);
        else
            s = std::make_unique<TFastLineSeries>(nullptr);
        s->SetParentChart(&p.Chart);
        s->SetSeriesColor(clRed);
        s->XValues().SetCount(static_cast<int>(y.size()));
        s->YValues().SetCount(static_cast<int>(y.size()));
        // Both lists are sized first and then filled in place, which is why RefreshSeries has to
        // follow before the draw.
        for (size_t i = 0; i < y.size(); ++i) s->XValues().Data()[i] = static_cast<double>(i), s->YValues().Data()[i] = y[i];
        s->RefreshSeries();
        images[kind] = p.Chart.TeeCreateImage(W, H);
    }
    int columns = 0;
    for (int x = 0; x < W; ++x) {
        // The starting values mark a column without red: hi stays at -1. If one image has red in a
        // column and the other has none, the comparison of -1 with a real row fails, as it should.
        int lo[2] = {H, H}, hi[2] = {-1, -1};
        for (int k = 0; k < 2; ++k)
            for (int yy = 0; yy < H; ++yy)
                if (At(images[k], x, yy) == Rgb(clRed)) lo[k] = std::min(lo[k], yy), hi[k] = std::max(hi[k], yy);
        if (hi[0] < 0 && hi[1] < 0) continue;
        ++columns;
        EXPECT_NEAR(lo[0], lo[1], 1) << x;
        EXPECT_NEAR(hi[0], hi[1], 1) << x;
    }
    // Two blank images would agree in each column, so a minimum number of compared columns is
    // required.
    EXPECT_GT(columns, 200);
}

TEST(ChartDrawing, FastLineLeavesAGapWhereValuesAreMissing) {
    TPlot p;
    p.Chart.BottomAxis().Grid().SetVisible(false);
    p.Chart.LeftAxis().Grid().SetVisible(false);
    TFastLineSeries s(nullptr);
    s.SetParentChart(&p.Chart);
    s.SetSeriesColor(clRed);
    const int n = 100000;
    s.XValues().SetCount(n);
    s.YValues().SetCount(n);
    for (int i = 0; i < n; ++i) {
        s.XValues().Data()[i] = i;
        // A missing stretch of a fifth of the data, and lone missing values elsewhere.
        const bool missing = (i >= 40000 && i < 60000) || i % 977 == 0;
        // The x value stays finite and only y is missing. Lone gaps fall at 0, 977, 1954 and so
        // on; with at least 250 points to a column, one of them must not blank its column.
        s.YValues().Data()[i] = missing ? std::numeric_limits<double>::quiet_NaN() : std::sin(i * 1e-3);
    }
    s.RefreshSeries();
    const QImage image = p.Chart.TeeCreateImage(W, H);
    auto red = [&](int x) {
        for (int y = 0; y < H; ++y)
            if (At(image, x, y) == Rgb(clRed)) return true;
        return false;
    };
    const int gapStart = p.Chart.BottomAxis().CalcPosValue(40000), gapEnd = p.Chart.BottomAxis().CalcPosValue(59999);
    // Two columns at each side are left out, where the line's last and first drawn pixels may
    // reach into the gap.
    for (int x = gapStart + 2; x <= gapEnd - 2; ++x) EXPECT_FALSE(red(x)) << x;
    EXPECT_TRUE(red(p.Chart.BottomAxis().CalcPosValue(20000)));
    EXPECT_TRUE(red(p.Chart.BottomAxis().CalcPosValue(80000)));
    s.SetParentChart(nullptr);
}

TEST(ChartDrawing, HighLowBarsSpanTheirValuesAndFrameTheAxis) {
    TPlot p;
    THighLowSeries s(nullptr);
    s.SetParentChart(&p.Chart);
    s.SetSeriesColor(clBlue);
    const double highs[] = {3, 8, 5}, lows[] = {-1, 2, 4};
    for (int i = 0; i < 3; ++i) s.AddHighLow(i * 10, highs[i], lows[i]);
    const QImage image = p.Chart.TeeCreateImage(W, H);
    // The axis must take its minimum from the lows and its maximum from the highs; the highs alone
    // would start it at 3.
    EXPECT_EQ(p.Chart.LeftAxis().Minimum(), -1);
    EXPECT_EQ(p.Chart.LeftAxis().Maximum(), 8);
    for (int i = 0; i < 3; ++i) {
        const int x = s.CalcXPos(i), top = s.CalcYPosValue(highs[i]), bottom = s.CalcYPosValue(lows[i]);
        // The bar's ends may lie under the lines through the highs and the lows.
        for (int y = top + 1; y < bottom; ++y) EXPECT_EQ(At(image, x, y), Rgb(clBlue)) << i << " at " << y;
        // Two pixels beyond either end the column must not be blue, so the bar stops at its
        // values.
        EXPECT_NE(At(image, x, top - 2), Rgb(clBlue));
        EXPECT_NE(At(image, x, bottom + 2), Rgb(clBlue));
    }
    // Those lines, black, halfway between the first two bars.
    const int x = (s.CalcXPos(0) + s.CalcXPos(1)) / 2;
    // Straight lines between the first two bars pass through the averages: (3 + 8) / 2 = 5.5 for
    // the highs and (-1 + 2) / 2 = 0.5 for the lows.
    EXPECT_EQ(At(image, x, s.CalcYPosValue((highs[0] + highs[1]) / 2)), Rgb(clBlack));
    EXPECT_EQ(At(image, x, s.CalcYPosValue((lows[0] + lows[1]) / 2)), Rgb(clBlack));
    s.SetParentChart(nullptr);
}

}  // namespace test_chart_drawing
}  // namespace

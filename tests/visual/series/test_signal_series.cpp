#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "numeric/core/errors.h"
#include "tests/support/korvane_test_support.h"
#include "tests/visual/series/series_test_support.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_registry.h"
#include "visual/series/series_startup.h"
#include "visual/series/signal_series.h"

namespace {
namespace test_signal_series {

using chart_test_support::At;
using chart_test_support::Rgb;
using chart_test_support::SavePicture;
using series_test_support::Fill;
using series_test_support::PooledVectorsInUse;
using series_test_support::SamePoints;
using series_test_support::TCountingChart;
using series_test_support::TRecordingDevice;
using series_test_support::Values;

// Counts the pixels of colour C strictly inside the chart's plot rectangle (clear of the
// axis lines).
int CountInside(const QImage& Image, const TCustomChart& Chart, TColor C) {
    const QRect r = Chart.ChartRect().adjusted(2, 2, -2, -2);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += At(Image, x, y) == Rgb(C);
    return n;
}

// A chart without axis labels, so the plot's size does not depend on the values, sized
// so that the bottom axis is PlotWidth pixels long.
struct TPlot {
    TCountingChart Chart;
    explicit TPlot(int PlotWidth, int Height = 300) {
        for (TChartAxis* a : {&Chart.BottomAxis(), &Chart.LeftAxis()}) a->SetLabelsVisible(false);
        Chart.CalcLayout(PlotWidth + 100, Height);
        const int width = PlotWidth + 100 + PlotWidth - std::abs(Chart.BottomAxis().IAxisSize());
        Chart.SetBounds(width, Height);
    }
    QImage Draw() { return Chart.TeeCreateImage(Chart.Width(), Chart.Height()); }
};

// Gives the series the highs (a line) or the (high, low) pairs, Offset 0 and Step 1.
void AddValues(TSignalHighLowSeries& S, TSignalSeriesDataType Type, const std::vector<double>& High,
               const std::vector<double>& Low, TVec& Src) {
    if (Type == ssdHighLow) {
        Src.Size(2 * static_cast<int>(High.size()));
        for (size_t i = 0; i < High.size(); ++i)
            Src.Values()[2 * i] = static_cast<TSample>(High[i]), Src.Values()[2 * i + 1] = static_cast<TSample>(Low[i]);
        S.AddHighLowValues(Src, 0, 1);
    } else {
        Fill(Src, High);
        S.AddLineValues(Src, 0, 1);
    }
}

// Lays the chart out with the bottom axis from First to Last over pixels 50 .. 150 and the
// left axis from -2 to 2 over pixels 50 .. 250, and draws the series onto Device.
void DrawOnFixedAxes(TCountingChart& Chart, TSignalHighLowSeries& S, double First, double Last,
                     TRecordingDevice& Device) {
    Chart.BottomAxis().SetMinMax(First, Last);
    Chart.LeftAxis().SetMinMax(-2, 2);
    Chart.CalcLayout(400, 300);
    Chart.BottomAxis().IStartPos = 50, Chart.BottomAxis().IEndPos = 150;
    Chart.LeftAxis().IStartPos = 50, Chart.LeftAxis().IEndPos = 250;
    QPainter p(&Device);
    S.DrawSeries(p);
}

TEST(SignalSeries, FillsHighsAndLowsFromVectors) {
    TVec samples, cplx;
    Fill(samples, {10, 1, 20, 2, 30, 3, 40});
    cplx.Size(2, true);
    cplx.CValues()[0] = TCplx(3, 4);
    cplx.CValues()[1] = TCplx(-6, 8);
    struct TCase {
        const char* Name;
        std::function<void(TSignalHighLowSeries&)> Act;
        TSignalSeriesDataType Type;
        std::vector<double> X, High, Low;
    };
    const TCase cases[] = {
        {"seven samples use the first six", [&](TSignalHighLowSeries& s) { DrawHighLowValues(samples, s, 5, 2); },
         ssdHighLow, {5, 7, 9}, {10, 20, 30}, {1, 2, 3}},
        {"a band up from a constant", [&](TSignalHighLowSeries& s) { DrawHighValues(samples, s, -1, 0, 1); },
         ssdHighLow, {0, 1, 2, 3, 4, 5, 6}, {10, 1, 20, 2, 30, 3, 40}, {-1, -1, -1, -1, -1, -1, -1}},
        {"complex pair by magnitude",
         [&](TSignalHighLowSeries& s) {
             s.SetComplexSignalPart(cspMagnitude);
             s.AddHighLowValues(cplx, 0, 1);
         },
         ssdHighLow, {0}, {5}, {10}},
        {"complex line by imaginary part",
         [&](TSignalHighLowSeries& s) {
             s.SetComplexSignalPart(cspImaginary);
             s.AddLineValues(cplx, 1, 0.5);
         },
         ssdLine, {1, 1.5}, {4, 8}, {}},
        {"complex band by real part",
         [&](TSignalHighLowSeries& s) {
             s.SetComplexSignalPart(cspReal);
             s.AddHighValues(cplx, 0, 0, 1);
         },
         ssdHighLow, {0, 1}, {3, -6}, {0, 0}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TCountingChart chart;
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&chart);
        s.SetSeriesMode(ssmLine);
        s.SetSeriesDataType(k.Type == ssdLine ? ssdHighLow : ssdLine);
        const int pooled = PooledVectorsInUse();
        k.Act(s);
        EXPECT_EQ(s.SeriesDataType(), k.Type);
        EXPECT_EQ(s.SeriesMode(), ssmAuto);
        EXPECT_EQ(Values(s.XValues()), k.X);
        EXPECT_EQ(Values(s.HighValues()), k.High);
        if (k.Type == ssdHighLow) {
            EXPECT_EQ(Values(s.LowValues()), k.Low);
        }
        EXPECT_EQ(PooledVectorsInUse(), pooled);
        s.SetParentChart(nullptr);
    }
}

TEST(SignalSeries, FreeOperationsRefuseOtherSeries) {
    TVec v;
    Fill(v, {1, 2});
    THighLowSeries plain(nullptr);
    ExpectRaises<EKorvaneException>([&] { DrawHighValues(v, plain, 0, 0, 1); },
                                    "DrawHighValues: not (Series is TSignalHighLowSeries)");
    ExpectRaises<EKorvaneException>([&] { DrawHighLowValues(v, plain, 0, 1); },
                                    "DrawHighLowValues: not (Series is TSignalHighLowSeries)");
    EXPECT_EQ(plain.Count(), 0);
}

// Alternating samples (+a, -a) are a line while there are at most four per pixel and an
// envelope beyond: the line in the pen's black, the envelope filled in the series' blue
// (its high and low edges drawn in black).
TEST(SignalSeries, LineBecomesEnvelopeBeyondFourSamplesAPixel) {
    struct TCase {
        int N;
        bool Envelope;
    };
    for (const TCase k : {TCase{4000, false}, TCase{4001, true}}) {
        SCOPED_TRACE(k.N);
        TPlot p(1000);
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clBlue);
        TVec y;
        y.Size(k.N);
        for (int i = 0; i < k.N; ++i) y.Values()[i] = i % 2 ? -1 : 1;
        s.AddLineValues(y, 0, 1);
        p.Chart.BottomAxis().SetMinMax(0, k.N - 1);
        p.Chart.LeftAxis().SetMinMax(-2, 2);
        const QImage image = p.Draw();
        SavePicture(image, QString("signal_series_line_or_envelope_%1").arg(k.N));
        EXPECT_EQ(CountInside(image, p.Chart, clBlue) > 0, k.Envelope);
        if (!k.Envelope) {
            EXPECT_GT(CountInside(image, p.Chart, clBlack), 0);
        }
        // Either way the drawing spans the signal's range.
        const int x = p.Chart.BottomAxis().CalcPosValue(k.N / 2.0);
        const int top = p.Chart.LeftAxis().CalcPosValue(1), bottom = p.Chart.LeftAxis().CalcPosValue(-1);
        const QRgb ink = Rgb(k.Envelope ? clBlue : clBlack);
        EXPECT_EQ(At(image, x, (top + bottom) / 2), ink);
        EXPECT_NE(At(image, x, top - 3), ink);
        EXPECT_NE(At(image, x, bottom + 3), ink);
        s.SetParentChart(nullptr);
    }
}

// A long signal whose amplitude steps from 1 to 3 halfway: each pixel column of the
// envelope spans the extremes of its own samples, whether the data are a line or pairs.
TEST(SignalSeries, EnvelopeSpansEachColumnsExtremes) {
    const int n = 200000;
    for (const bool pairs : {false, true}) {
        SCOPED_TRACE(pairs ? "high-low pairs" : "dense line");
        TPlot p(400);
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clBlue);
        TVec y;
        y.Size(n);
        for (int i = 0; i < n; ++i) y.Values()[i] = (i % 2 ? -1 : 1) * (i < n / 2 ? 1 : 3);
        if (pairs)
            s.AddHighLowValues(y, 0, 2);
        else
            s.AddLineValues(y, 0, 1);
        p.Chart.BottomAxis().SetMinMax(0, n - 1);
        p.Chart.LeftAxis().SetMinMax(-4, 4);
        const int pooled = PooledVectorsInUse();
        const QImage image = p.Draw();
        EXPECT_EQ(PooledVectorsInUse(), pooled);
        SavePicture(image, pairs ? "signal_series_envelope_pairs" : "signal_series_envelope_line");
        const TChartAxis& left = p.Chart.LeftAxis();
        for (const double at : {0.25, 0.75}) {
            const int x = p.Chart.BottomAxis().CalcPosValue(at * n);
            const double a = at < 0.5 ? 1 : 3;
            // Blue from +a down to -a (pairs hold +a highs and -a lows), none beyond.
            EXPECT_EQ(At(image, x, left.CalcPosValue(a) + 1), Rgb(clBlue)) << at;
            EXPECT_EQ(At(image, x, left.CalcPosValue(-a) - 1), Rgb(clBlue)) << at;
            EXPECT_NE(At(image, x, left.CalcPosValue(a + 0.3)), Rgb(clBlue)) << at;
            EXPECT_NE(At(image, x, left.CalcPosValue(-a - 0.3)), Rgb(clBlue)) << at;
        }
        s.SetParentChart(nullptr);
    }
}

// A quiet signal, whose highs and lows fall in one pixel row, still shows a pixel in every
// column of its envelope (as a line would), on each of its two levels and across the step:
// the band has no area there, and its high and low edges show it.
TEST(SignalSeries, QuietEnvelopeShowsEveryColumn) {
    const int n = 200000;
    for (const bool pairs : {false, true}) {
        SCOPED_TRACE(pairs ? "high-low pairs" : "dense line");
        TPlot p(400);
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clBlue);
        TVec y;
        y.Size(n);
        for (int i = 0; i < n; ++i) y.Values()[i] = (i % 2 ? -1e-6 : 1e-6) + (i < n / 2 ? 0 : 2);
        if (pairs)
            s.AddHighLowValues(y, 0, 2);
        else
            s.AddLineValues(y, 0, 1);
        p.Chart.BottomAxis().SetMinMax(0, n - 1);
        p.Chart.LeftAxis().SetMinMax(-4, 4);
        const QImage image = p.Draw();
        SavePicture(image, pairs ? "signal_series_quiet_envelope_pairs" : "signal_series_quiet_envelope_line");
        const QRect r = p.Chart.ChartRect().adjusted(2, 2, -2, -2);
        const TChartAxis& bottom = p.Chart.BottomAxis();
        int empty = 0;
        // The columns between the band's two end edges.
        for (int x = bottom.CalcPosValue(0) + 1; x < bottom.CalcPosValue(n - 1) - 1; ++x) {
            bool shown = false;
            for (int yy = r.top(); yy <= r.bottom() && !shown; ++yy)
                shown = At(image, x, yy) == Rgb(clBlue) || At(image, x, yy) == Rgb(clBlack);
            empty += !shown;
        }
        EXPECT_EQ(empty, 0);
        s.SetParentChart(nullptr);
    }
}

// The visible values First .. Last, and nothing before them, are reduced to W buckets whose
// positions ramp from the first visible X; W is the 100 pixels they span here. A line is
// reduced by TVec::PixelDownSample and drawn as one polyline; an envelope is filled one
// quadrilateral per pair of neighbouring columns (high i, high i + 1, low i + 1, low i),
// then its highs and its lows are drawn as polylines, whether the band has an area or not.
TEST(SignalSeries, ReducesExactlyTheVisibleValuesIntoTheirPixels) {
    struct TCase {
        const char* Name;
        TSignalSeriesDataType Type;
        int First, Visible;
    };
    const TCase cases[] = {
        {"line, 3 values a bucket", ssdLine, 208, 300},
        {"dense line as an envelope", ssdLine, 207, 1000},
        {"high-low pairs", ssdHighLow, 207, 1000},
    };
    const int n = 3000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> high(n), low(n);
        uint32_t r = 7;
        for (int i = 0; i < n; ++i) {
            r = r * 1664525u + 1013904223u;
            high[i] = std::sin(i * 0.01) + (r >> 8) * (1.0 / (1 << 24));
            low[i] = high[i] - 0.5;
            // A quiet stretch, whose highs and lows fall in one pixel row.
            if (i >= 600 && i < 800) high[i] = low[i] = 0.25;
        }
        // Just before the first visible value: a peak no column may take in.
        high[c.First - 1] = 1.9, low[c.First - 1] = -1.9;
        TCountingChart chart(400, 300);
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&chart);
        TVec src;
        AddValues(s, c.Type, high, low, src);
        const int first = c.First, last = c.First + c.Visible - 1;
        TRecordingDevice device;
        DrawOnFixedAxes(chart, s, first, last, device);
        auto pixel = [&](double X, double V) {
            return QPoint(chart.BottomAxis().CalcPosValue(X), chart.LeftAxis().CalcPosValue(V));
        };
        // The oracle: the kernels over exactly the visible values.
        TVec x, hi, lo, nx, reducedHigh, reducedLow, unused;
        x.Size(c.Visible), hi.Size(c.Visible), lo.Size(c.Visible);
        for (int i = 0; i < c.Visible; ++i) {
            x.Values()[i] = static_cast<TSample>(first + i);
            hi.Values()[i] = static_cast<TSample>(high[first + i]);
            lo.Values()[i] = static_cast<TSample>(low[first + i]);
        }
        std::vector<QPoint> highs, lows;
        if (c.Type == ssdHighLow) {
            reducedHigh.PixelDownSampleHigh(100, hi, &x, &nx);
            reducedLow.PixelDownSampleLow(100, lo, &x, &unused);
            for (int k = 0; k < reducedHigh.Length(); ++k) {
                highs.push_back(pixel(nx.Values()[k], reducedHigh.Values()[k]));
                lows.push_back(pixel(nx.Values()[k], reducedLow.Values()[k]));
            }
        } else {
            reducedHigh.PixelDownSample(100, hi, &x, &nx, eqsXEquidistant);
            for (int k = 0; k < reducedHigh.Length(); ++k) highs.push_back(pixel(nx.Values()[k], reducedHigh.Values()[k]));
        }
        s.SetParentChart(nullptr);
        if (c.Visible == 300) {
            // A line of (maximum, minimum) pairs, the series' pen.
            ASSERT_EQ(device.Lines().size(), 1u);
            EXPECT_TRUE(SamePoints(device.Lines()[0], highs));
            EXPECT_TRUE(device.Polygons().empty());
            continue;
        }
        if (c.Type == ssdLine) {
            // A line's (maximum, minimum) pairs: the maxima are the highs, the minima the lows.
            std::vector<QPoint> pairs = highs;
            highs.clear();
            for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
                highs.push_back(pairs[k]);
                lows.push_back(QPoint(pairs[k].x(), pairs[k + 1].y()));
            }
        }
        ASSERT_EQ(device.Lines().size(), 2u);
        EXPECT_TRUE(SamePoints(device.Lines()[0], highs));
        EXPECT_TRUE(SamePoints(device.Lines()[1], lows));
        ASSERT_EQ(device.Polygons().size(), highs.size() - 1);
        int flat = 0;
        for (size_t i = 0; i + 1 < highs.size(); ++i) {
            const std::vector<QPoint>& quad = device.Polygons()[i];
            const std::vector<QPoint> edges = {device.Lines()[0][i], device.Lines()[0][i + 1], device.Lines()[1][i + 1],
                                               device.Lines()[1][i]};
            EXPECT_EQ(quad, edges) << i;
            flat += edges[0].y() == edges[3].y();
        }
        EXPECT_GT(flat, 10) << "the quiet stretch";
    }
}

// Visible data that span less than half a pixel (W = 0) are not reduced: the kernels copy at
// a width of 0, so every high-low pair is drawn, and a line's samples become (high, low)
// pairs, even samples the highs and odd ones the lows, on a ramp from the first X with the
// span over the pair count as its step.
TEST(SignalSeries, DataInsideHalfAPixelAreDrawnUnreduced) {
    const std::vector<double> high = {1.0, 1.2, 1.4, 1.1, 1.6, 1.3, 1.8, 1.5};
    const std::vector<double> low = {-1.0, -1.3, -1.1, -1.5, -1.2, -1.7, -1.4, -1.9};
    for (const TSignalSeriesDataType type : {ssdHighLow, ssdLine}) {
        SCOPED_TRACE(type == ssdHighLow ? "high-low pairs" : "line");
        TCountingChart chart(400, 300);
        TSignalHighLowSeries s(nullptr);
        s.SetParentChart(&chart);
        TVec src;
        AddValues(s, type, high, low, src);
        // Eight samples 0 .. 7 on an axis of 100000 over 100 pixels: 0.007 pixels.
        TRecordingDevice device;
        DrawOnFixedAxes(chart, s, 0, 100000, device);
        auto pixel = [&](double X, double V) {
            return QPoint(chart.BottomAxis().CalcPosValue(X), chart.LeftAxis().CalcPosValue(V));
        };
        s.SetParentChart(nullptr);
        std::vector<QPoint> highs, lows;
        if (type == ssdHighLow) {
            for (size_t i = 0; i < high.size(); ++i) {
                highs.push_back(pixel(static_cast<double>(i), high[i]));
                lows.push_back(pixel(static_cast<double>(i), low[i]));
            }
        } else {
            const double step = 7.0 / 4;
            for (size_t k = 0; k < 4; ++k) {
                highs.push_back(pixel(k * step, high[2 * k]));
                lows.push_back(pixel(k * step, high[2 * k + 1]));
            }
        }
        ASSERT_EQ(device.Lines().size(), 2u);
        EXPECT_TRUE(SamePoints(device.Lines()[0], highs));
        EXPECT_TRUE(SamePoints(device.Lines()[1], lows));
        EXPECT_EQ(device.Polygons().size(), highs.size() - 1);
    }
}

// A line drawn without decimation joins the visible samples and stops at the first and the
// last of them.
TEST(SignalSeries, AnUndecimatedLineJoinsTheVisibleSamplesOnly) {
    std::vector<double> values(100);
    for (int i = 0; i < 100; ++i) values[static_cast<size_t>(i)] = i % 7;
    TCountingChart chart(400, 300);
    TSignalHighLowSeries s(nullptr);
    s.SetParentChart(&chart);
    TVec src;
    Fill(src, values);
    s.AddLineValues(src, 0, 1);
    chart.BottomAxis().SetMinMax(20.5, 40.5);
    chart.LeftAxis().SetMinMax(-1, 10);
    chart.CalcLayout(400, 300);
    TRecordingDevice device;
    {
        QPainter p(&device);
        s.DrawSeries(p);
    }
    s.SetParentChart(nullptr);
    std::vector<QPoint> visible;
    for (int i = 21; i <= 40; ++i)
        visible.emplace_back(chart.BottomAxis().CalcPosValue(i), chart.LeftAxis().CalcPosValue(values[size_t(i)]));
    ASSERT_EQ(device.Lines().size(), 1u);
    EXPECT_EQ(device.Lines()[0], visible);
}

// Assign copies the inherited series settings and, from a series of the same class, the
// high-low series' SeriesMode and the discrete series' UseYOrigin and YOrigin: nothing else
// of theirs.
TEST(SignalSeries, AssignCopiesTheSeriesModeAndTheOriginOnly) {
    TSignalHighLowSeries source(nullptr), copy(nullptr);
    source.SetSeriesMode(ssmHighLow);
    source.SetSeriesDataType(ssdHighLow);
    source.SetComplexSignalPart(cspMagnitude);
    source.SetPixelDownSample(false);
    source.SetEquidistantXSample(eqsXNotEquidistant);
    source.SetZMiddleDepth(true);
    source.Pen().SetColor(clRed);
    source.SetSeriesColor(clGreen);
    copy.Assign(source);
    EXPECT_EQ(copy.SeriesMode(), ssmHighLow);
    EXPECT_EQ(copy.SeriesColor(), clGreen);  // inherited
    EXPECT_EQ(copy.SeriesDataType(), ssdLine);
    EXPECT_EQ(copy.ComplexSignalPart(), cspReal);
    EXPECT_TRUE(copy.PixelDownSample());
    EXPECT_EQ(copy.EquidistantXSample(), eqsXEquidistant);
    EXPECT_FALSE(copy.ZMiddleDepth());
    EXPECT_EQ(copy.Pen().Color(), clBlack);

    TSignalDiscreteSeries points(nullptr), pointsCopy(nullptr);
    points.SetUseYOrigin(true);
    points.SetYOrigin(2.5);
    points.TargetZOrder = 3;
    points.LinePen().SetColor(clRed);
    pointsCopy.Assign(points);
    EXPECT_TRUE(pointsCopy.UseYOrigin());
    EXPECT_EQ(pointsCopy.YOrigin(), 2.5);
    EXPECT_EQ(pointsCopy.TargetZOrder, -1);
    EXPECT_EQ(pointsCopy.LinePen().Color(), clBlack);
}

TEST(SignalSeries, StemsRunFromEachSampleToTheOrigin) {
    struct TCase {
        const char* Name;
        bool UseOrigin;
        bool LineVisible;
    };
    const TCase cases[] = {{"bottom of the plot", false, true}, {"origin at 1", true, true}, {"pointers only", true, false}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TPlot p(300);
        TSignalDiscreteSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clRed);
        s.Pointer().SetStyle(psCircle);
        s.Pointer().Pen().SetColor(clRed);
        s.LinePen().SetVisible(k.LineVisible);
        s.SetUseYOrigin(k.UseOrigin);
        s.SetYOrigin(1);
        const double ys[] = {4, -2, 3};
        for (int i = 0; i < 3; ++i) s.AddXY(i, ys[i]);
        p.Chart.BottomAxis().SetMinMax(-1, 3);
        p.Chart.LeftAxis().SetMinMax(-3, 5);
        const QImage image = p.Draw();
        SavePicture(image, QString("signal_series_stems_%1").arg(k.Name).replace(' ', '_'));
        const int bottom = p.Chart.LeftAxis().IEndPos - 1;
        for (int i = 0; i < 3; ++i) {
            const int x = s.CalcXPos(i), y = s.CalcYPos(i), origin = s.GetOriginPos(i);
            EXPECT_EQ(origin, k.UseOrigin ? p.Chart.LeftAxis().CalcPosValue(1) : bottom);
            EXPECT_EQ(At(image, x, y), Rgb(clRed)) << i;  // the pointer
            // The pen's flat cap may leave the origin's own pixel out.
            for (int py = std::min(y, origin); py <= std::max(y, origin); ++py) {
                if (std::abs(py - y) <= s.Pointer().VertSize() + 1 || py == origin) continue;
                ASSERT_EQ(At(image, x, py) == Rgb(clRed), k.LineVisible) << i << " at " << py;
            }
            if (k.LineVisible) {
                // The stem stops at the origin.
                const int beyond = y < origin ? origin + 2 : origin - 2;
                EXPECT_NE(At(image, x, beyond), Rgb(clRed)) << i;
            }
        }
        // The origin is part of the value range only while it is used.
        EXPECT_EQ(s.MinYValue(), -2);
        s.SetYOrigin(-10);
        EXPECT_EQ(s.MinYValue(), k.UseOrigin ? -10 : -2);
        s.SetParentChart(nullptr);
    }
}

TEST(SignalSeries, PolarPointsScaleFromTheCentre) {
    TPlot p(300);
    TSignalPolarSeries s(nullptr);
    s.SetParentChart(&p.Chart);
    s.AddXY(2, 2);
    s.AddXY(6, 10);
    s.AddXY(-2, -6);
    p.Draw();
    EXPECT_EQ(s.XValues().Order(), loNone);
    const int cx = s.CircleXCenter(), cy = s.CircleYCenter();
    p.Chart.BottomAxis().SetMinMax(2, 6);
    p.Chart.LeftAxis().SetMinMax(2, 10);
    p.Draw();
    EXPECT_EQ(s.CalcXPos(0), cx);
    EXPECT_EQ(s.CalcYPos(0), cy);
    EXPECT_EQ(s.CalcXPos(1), cx + s.XRadius());
    EXPECT_EQ(s.CalcYPos(1), cy - s.YRadius());
    // Below the minimum: left of and below the centre.
    EXPECT_LT(s.CalcXPos(2), cx);
    EXPECT_GT(s.CalcYPos(2), cy);
    // A range too small to scale puts every point at the centre.
    p.Chart.BottomAxis().SetMinMax(0, 1e-306);
    p.Chart.LeftAxis().SetMinMax(0, 1e-306);
    p.Draw();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QPoint(s.CalcXPos(i), s.CalcYPos(i)), QPoint(cx, cy)) << i;
    s.SetParentChart(nullptr);
}

// The folder's start-up (run by this program's main) puts the grid, the fast line and the
// signal series into the gallery's group; shut-down takes all of them out again.
TEST(SignalSeries, GalleryHoldsTheSeriesFromStartUpToShutDown) {
    const auto group = [] {
        std::vector<std::string> names;
        for (const TTeeSeriesClass& k : TeeSeriesClasses())
            if (k.Group == "Ostrel Research") names.push_back(k.GalleryName + "=" + k.ClassName);
        return names;
    };
    EXPECT_EQ(group(), (std::vector<std::string>{"Rix Grid=TRixGridSeries", "Rix Fast Line=TRixFastLineSeries",
                                                 "Signal Point=TSignalDiscreteSeries",
                                                 "Signal High-Low=TSignalHighLowSeries",
                                                 "Signal Polar=TSignalPolarSeries"}));
    SeriesShutdown();
    EXPECT_TRUE(group().empty());
    SeriesStartup();
    EXPECT_EQ(group().size(), 5u);
}

// The chart editor hosts the discrete series' form as a page; shown, the form puts the
// pointer's page beside itself, and its controls write into the series at once.
TEST(SignalSeries, DiscreteEditorWritesOriginAndColoursAndAddsThePointerPage) {
    TChart chart(nullptr);
    auto* s = new TSignalDiscreteSeries(nullptr);
    s->SetTitle("Marks");
    s->SetParentChart(&chart);
    {
        TChartEditorDialog editor(chart, "Editing");
        QTabWidget* pages = editor.Pages();
        int formIndex = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == "Marks") formIndex = i;
        ASSERT_GE(formIndex, 0);
        QWidget* form = pages->widget(formIndex);
        const auto pointerPages = [pages] {
            int n = 0;
            for (int i = 0; i < pages->count(); ++i) n += pages->tabText(i) == "Point";
            return n;
        };
        EXPECT_EQ(pointerPages(), 0);
        editor.show();
        pages->setCurrentIndex(formIndex);
        EXPECT_EQ(pointerPages(), 1);
        pages->setCurrentIndex(0);
        pages->setCurrentIndex(formIndex);
        EXPECT_EQ(pointerPages(), 1);  // once, however often the form shows

        auto* useOrigin = chart_test_support::Find<QCheckBox>(*form, "UseOrigin");
        auto* origin = chart_test_support::Find<QSpinBox>(*form, "OriginEdit");
        auto* each = chart_test_support::Find<QCheckBox>(*form, "ColorEach");
        auto* colour = chart_test_support::Find<QPushButton>(*form, "ColorButton");
        ASSERT_TRUE(useOrigin && origin && each && colour);
        EXPECT_FALSE(origin->isEnabled());
        useOrigin->setChecked(true);
        EXPECT_TRUE(s->UseYOrigin());
        EXPECT_TRUE(origin->isEnabled());
        origin->setValue(7);
        EXPECT_EQ(s->YOrigin(), 7);
        EXPECT_TRUE(colour->isEnabled());
        each->setChecked(true);
        EXPECT_TRUE(s->ColorEachPoint());
        EXPECT_FALSE(colour->isEnabled());
        SavePicture(editor.grab().toImage(), "signal_series_discrete_editor");

        // The series goes while the form is open: the controls then change nothing.
        delete s;
        origin->setValue(9);
        useOrigin->setChecked(false);
    }
}

}  // namespace test_signal_series
}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include "tests/visual/series/series_test_support.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/series/detail/column_reduction.h"
#include "visual/series/fast_line_series.h"

namespace {
namespace test_fast_line_series {

using chart_test_support::At;
using chart_test_support::Rgb;
using chart_test_support::SavePicture;
using series_test_support::PooledVectorsInUse;
using series_test_support::SamePoints;
using series_test_support::TCountingChart;
using series_test_support::TRecordingDevice;

// A chart whose bottom axis is exactly 100 pixels long (from x = 50) and left axis 200
// (from y = 50), holding a fast line of Count points at X = 0, 1, 2, ... with noisy values.
struct TFastLinePlot {
    TCountingChart Chart{400, 300};
    TRixFastLineSeries Series{nullptr};
    std::vector<double> Y;
    explicit TFastLinePlot(int Count) {
        Series.SetParentChart(&Chart);
        uint32_t r = 99;
        for (int i = 0; i < Count; ++i) {
            r = r * 1664525u + 1013904223u;
            Y.push_back(std::sin(i * 0.05) + (r >> 8) * (1.0 / (1 << 24)));
            Series.AddXY(i, Y.back());
        }
        Chart.LeftAxis().SetMinMax(-1, 2);
    }
    ~TFastLinePlot() { Series.SetParentChart(nullptr); }
    void Show(double First, double Last) {
        Chart.BottomAxis().SetMinMax(First, Last);
        Chart.CalcLayout(400, 300);
        Chart.BottomAxis().IStartPos = 50, Chart.BottomAxis().IEndPos = 150;
        Chart.LeftAxis().IStartPos = 50, Chart.LeftAxis().IEndPos = 250;
    }
    // The points the series' draw step hands the painter.
    std::vector<QPoint> Drawn() {
        TRecordingDevice device;
        {
            QPainter p(&device);
            Series.DrawSeries(p);
        }
        std::vector<QPoint> all;
        for (const auto& l : device.Lines()) all.insert(all.end(), l.begin(), l.end());
        return all;
    }
    QPoint Pixel(double X, double Value) {
        return QPoint(Chart.BottomAxis().CalcPosValue(X), Chart.LeftAxis().CalcPosValue(Value));
    }
    // The points of Start .. Start + Length - 1 as TVec::PixelDownSample reduces them to
    // Width buckets (or as they are, when Width is 0).
    std::vector<QPoint> Expected(int Start, int Length, int Width, TEquidistantSample Mode = eqsXEquidistant) {
        TVec y, x, ny, nx;
        y.Size(Length), x.Size(Length);
        for (int i = 0; i < Length; ++i)
            y.Values()[i] = static_cast<TSample>(Y[Start + i]), x.Values()[i] = static_cast<TSample>(Start + i);
        if (Width > 0) {
            ny.PixelDownSample(Width, y, &x, &nx, Mode);
        } else {
            ny.Copy(y), nx.Copy(x);
        }
        std::vector<QPoint> out;
        for (int i = 0; i < ny.Length(); ++i) out.push_back(Pixel(nx.Values()[i], ny.Values()[i]));
        return out;
    }
};

// On a 100-pixel axis with points beyond both ends of the visible range 200 .. 200 + N - 1:
// up to L = 300 the points are drawn as they are, from one before the first visible one;
// above, they are reduced to 100 buckets of L div 100 points; from N = 301 on the start is
// also aligned to the bucket size N div 100. The columns follow EquidistantXSample.
TEST(FastLineSeries, DecimatesFromTheBucketAlignedStart) {
    struct TCase {
        int Visible, Start, Length;
        bool Reduced;
        TEquidistantSample Mode;
    };
    const TCase cases[] = {
        {297, 199, 300, false, eqsXEquidistant}, {298, 199, 301, true, eqsXEquidistant},
        {299, 199, 302, true, eqsXEquidistant},  {300, 199, 303, true, eqsXEquidistant},
        {301, 198, 304, true, eqsXEquidistant},  {1000, 200, 1003, true, eqsXEquidistant},
        {1000, 200, 1003, true, eqsXNotEquidistant}, {1000, 200, 1003, true, eqsXDownsampled},
    };
    TFastLinePlot plot(2000);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Visible) + " mode " + std::to_string(c.Mode));
        plot.Series.SetEquidistantXSample(c.Mode);
        plot.Show(200, 200 + c.Visible - 1);
        const int inUse = PooledVectorsInUse();
        EXPECT_TRUE(SamePoints(plot.Drawn(), plot.Expected(c.Start, c.Length, c.Reduced ? 100 : 0, c.Mode)));
        EXPECT_EQ(PooledVectorsInUse(), inUse);
    }
}

// Scrolling by fewer points than a bucket holds keeps every bucket's points: the values
// drawn stay the same, only the positions move.
TEST(FastLineSeries, ScrollingWithinABucketKeepsTheBuckets) {
    TFastLinePlot plot(3000);
    plot.Show(200, 1199);  // buckets of 10 points from 200
    const std::vector<QPoint> before = plot.Drawn();
    plot.Show(207, 1206);
    const std::vector<QPoint> after = plot.Drawn();
    ASSERT_GT(before.size(), 190u);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < 190; ++i) EXPECT_EQ(before[i].y(), after[i].y()) << i;
    // A whole bucket further the same heights come one bucket (two points) earlier.
    plot.Show(210, 1209);
    const std::vector<QPoint> next = plot.Drawn();
    for (size_t i = 0; i < 188; ++i) EXPECT_EQ(before[i + 2].y(), next[i].y()) << i;
}

// Every visible point (one before and two after them) is drawn whenever decimation would not
// follow the pixels: on a logarithmic axis and with PixelDownSample off. Points with a
// non-finite value or position are left out.
TEST(FastLineSeries, DrawsEveryPointOnALogAxisOrWithoutDownSampling) {
    TFastLinePlot plot(2000);
    plot.Series.YValues().SetValue(600, std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < 2000; ++i) plot.Series.XValues().SetValue(i, i + 1.0);
    plot.Series.RefreshSeries();
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        plot.Chart.BottomAxis().SetLogarithmic(mode == 0);
        plot.Series.SetPixelDownSample(mode == 0);
        plot.Show(100, 1099);  // indexes 99 .. 1098 visible
        std::vector<QPoint> expected;
        for (int i = 98; i <= 1100; ++i)
            if (i != 600) expected.push_back(plot.Pixel(i + 1.0, plot.Y[i]));
        EXPECT_TRUE(SamePoints(plot.Drawn(), expected));
    }
}

// The axis the series is drawn on decides: on a logarithmic top axis, equal index buckets
// would be unequal pixel widths, so every point is drawn though the bottom axis is linear.
TEST(FastLineSeries, DrawsEveryPointOnItsOwnLogAxis) {
    TFastLinePlot plot(2000);
    for (int i = 0; i < 2000; ++i) plot.Series.XValues().SetValue(i, i + 1.0);
    plot.Series.RefreshSeries();
    TChartAxis& top = plot.Chart.TopAxis();
    plot.Series.SetCustomHorizAxis(&top);
    top.SetLogarithmic(true);
    top.SetMinMax(100, 1099);
    plot.Show(100, 1099);
    top.IStartPos = 50, top.IEndPos = 150;
    std::vector<QPoint> expected;
    for (int i = 98; i <= 1100; ++i)
        expected.push_back(QPoint(top.CalcPosValue(i + 1.0), plot.Chart.LeftAxis().CalcPosValue(plot.Y[i])));
    EXPECT_TRUE(SamePoints(plot.Drawn(), expected));
    plot.Series.SetCustomHorizAxis(nullptr);
}

// Nothing is drawn off a chart, without points or with a clear pen.
// The draw-time reduction of the lists' doubles gives what the library's kernel gives
// for the same points held in vectors: the remainder column and the columns' positions
// too, in the program's sample type.
TEST(FastLineSeries, DrawTimeReductionIsTheKernelsOnTheSampleType) {
    const int n = 1003;  // 100 columns of 10 and a remainder of 3
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) x[size_t(i)] = 0.1 + 0.013 * i, y[size_t(i)] = 1.0 / 3 + 0.1 * std::sin(0.37 * i);
    y[n - 2] = 0.7;  // the remainder's maximum
    std::vector<double> values, positions;
    ASSERT_TRUE(column_reduction::Reduce(y.data(), n, 10, column_reduction::rdMaxMin, values));
    column_reduction::ColumnPositions(x[0], x[n - 1], static_cast<int>(values.size() / 2), 2, positions);
    TVec Y, X, D, NX;
    Y.Size(n), X.Size(n);
    for (int i = 0; i < n; ++i) Y[i] = TSample(y[size_t(i)]), X[i] = TSample(x[size_t(i)]);
    D.PixelDownSample(100, Y, &X, &NX, eqsXEquidistant);
    ASSERT_EQ(values.size(), size_t(D.Length()));
    ASSERT_EQ(positions.size(), size_t(NX.Length()));
    for (int i = 0; i < D.Length(); ++i) {
        EXPECT_EQ(values[size_t(i)], double(D[i])) << i;
        EXPECT_EQ(positions[size_t(i)], double(NX[i])) << i;
    }
}

TEST(FastLineSeries, DrawsNothingWithoutChartPointsOrPen) {
    TFastLinePlot empty(0);
    empty.Show(0, 400);
    EXPECT_TRUE(empty.Drawn().empty());
    TFastLinePlot plot(500);
    plot.Show(0, 400);
    plot.Series.LinePen().SetVisible(false);
    EXPECT_TRUE(plot.Drawn().empty());
    plot.Series.LinePen().SetVisible(true);
    EXPECT_FALSE(plot.Drawn().empty());
    plot.Series.SetParentChart(nullptr);
    EXPECT_TRUE(plot.Drawn().empty());
}

// A wide pen keeps w - (w - 2) div 2 pixels free on each side of both axes.
TEST(FastLineSeries, WidePenGrowsTheMargins) {
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {8, 5}};
    TRixFastLineSeries s(nullptr);
    for (const auto& c : cases) {
        s.LinePen().SetWidth(c[0]);
        int l = -1, r = -1, t = -1, b = -1;
        s.CalcHorizMargins(l, r);
        s.CalcVerticalMargins(t, b);
        EXPECT_EQ(std::vector<int>({l, r, t, b}), std::vector<int>(4, c[1])) << "width " << c[0];
    }
}

// The pen and the series share one colour; other changes of the pen leave a series that
// the chart has still to colour alone. A drawn line shows in the series' colour.
TEST(FastLineSeries, PenAndSeriesShareTheirColour) {
    TRixFastLineSeries s(nullptr);
    s.LinePen().SetWidth(2);
    EXPECT_EQ(s.SeriesColor(), clTeeColor);
    s.LinePen().SetColor(clBlue);
    EXPECT_EQ(s.SeriesColor(), clBlue);
    s.SetSeriesColor(clRed);
    EXPECT_EQ(s.LinePen().Color(), clRed);

    TCountingChart chart(300, 200);
    auto* line = new TRixFastLineSeries(&chart);
    line->SetParentChart(&chart);
    for (int i = 0; i < 5000; ++i) line->AddXY(i, (i / 50) % 2);
    line->LinePen().SetColor(clGreen);
    const QImage image = chart.TeeCreateImage(300, 200);
    SavePicture(image, "fast_line_square_wave");
    const QRect r = chart.ChartRect();
    int green = 0;
    for (int x = r.left() + 2; x < r.right() - 2; ++x) green += At(image, x, r.center().y()) == Rgb(clGreen);
    // The square wave's edges cross the middle about a hundred times.
    EXPECT_GT(green, 50);
    EXPECT_EQ(line->SeriesColor(), clGreen);
}

// Assign copies PixelDownSample after the settings every line series has.
TEST(FastLineSeries, AssignCopiesItsOwnAndInheritedSettings) {
    TRixFastLineSeries a(nullptr), b(nullptr);
    b.SetPixelDownSample(false);
    b.SetTitle("Copied");
    b.LinePen().SetWidth(3);
    b.SetSeriesColor(clRed);
    a.Assign(b);
    EXPECT_FALSE(a.PixelDownSample());
    EXPECT_EQ(a.Title(), "Copied");
    EXPECT_EQ(a.LinePen().Width(), 3);
    EXPECT_EQ(a.SeriesColor(), clRed);
    TLineSeries plain(nullptr);
    a.Assign(plain);  // a plain line: the inherited settings only
    EXPECT_FALSE(a.PixelDownSample());
    EXPECT_EQ(a.LinePen().Width(), 1);
}

// The chart editor hosts the pen dialog for the series: its own OK and Cancel, the colour
// label and swatch hidden; "&Color..." and a click on the swatch colour the series.
TEST(FastLineSeries, EditorPageEditsThePenAndColoursTheSeries) {
    TChart chart(nullptr);
    auto* s = new TRixFastLineSeries(&chart);
    s->SetTitle("Fast");
    s->SetParentChart(&chart);
    s->SetSeriesColor(clRed);
    TColor asked = clNone;
    SetAskColor([&asked](const QColor& Current, QWidget*) {
        asked = static_cast<TColor>(Current.rgba());
        return QColor(Qt::blue);
    });
    {
        TChartEditorDialog editor(chart, "Editing");
        QTabWidget* pages = editor.Pages();
        QWidget* form = nullptr;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == "Fast") form = pages->widget(i);
        ASSERT_NE(form, nullptr);
        editor.show();
        pages->setCurrentWidget(form);
        EXPECT_EQ(form->windowTitle(), "Editor");
        for (const char* name : {"OKButton", "CancelButton", "ColorLabel", "ColorSwatch"})
            EXPECT_TRUE(form->findChild<QWidget*>(name)->isHidden()) << name;
        form->findChild<QPushButton*>("ColorButton")->click();
        EXPECT_EQ(asked, clRed);
        EXPECT_EQ(s->SeriesColor(), static_cast<TColor>(QColor(Qt::blue).rgba()));
        EXPECT_EQ(s->LinePen().Color(), s->SeriesColor());
        s->SetSeriesColor(clGreen);
        QWidget* swatch = form->findChild<QWidget*>("ColorSwatch");
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(swatch, &click);
        EXPECT_EQ(asked, clGreen);
        EXPECT_EQ(s->SeriesColor(), static_cast<TColor>(QColor(Qt::blue).rgba()));
        // The series deleted under the open page leaves its controls disabled.
        delete s;
        EXPECT_FALSE(form->isEnabled());
    }
    SetAskColor(nullptr);
}

}  // namespace test_fast_line_series
}  // namespace

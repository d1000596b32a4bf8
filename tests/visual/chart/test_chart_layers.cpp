// What lies over what in a chart's picture: later series over earlier ones, the grid over
// a colour band behind the series, the data seen through the zoom band, and series marks
// whole inside the plot.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <memory>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_chart_layers {

using chart_test_support::At;
using chart_test_support::MarkFillBounds;
using chart_test_support::Rgb;
using chart_test_support::SavePicture;

constexpr int W = 200, H = 150;

struct TPlot {
    TChart Chart{nullptr};
    TPlot() {
        Chart.Legend().SetVisible(false);
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.LeftAxis().SetMinMax(0, 10);
    }
};

// Two series on the same points: the one later in the list shows, in 2-D as after a move.
TEST(ChartLayers, LaterSeriesShowOverEarlierOnes) {
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TChartSeries>()> Make;
    };
    const TCase cases[] = {
        {"points",
         [] {
             auto s = std::make_unique<TPointSeries>(nullptr);
             s->Pointer().SetHorizSize(5), s->Pointer().SetVertSize(5);
             s->Pointer().Pen().SetVisible(false);
             return std::unique_ptr<TChartSeries>(std::move(s));
         }},
        {"thick lines",
         [] {
             auto s = std::make_unique<TLineSeries>(nullptr);
             s->LinePen().SetWidth(5);
             return std::unique_ptr<TChartSeries>(std::move(s));
         }},
        {"thick fast lines",
         [] {
             auto s = std::make_unique<TFastLineSeries>(nullptr);
             s->LinePen().SetWidth(5);
             return std::unique_ptr<TChartSeries>(std::move(s));
         }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TPlot p;
        std::unique_ptr<TChartSeries> measured = k.Make(), model = k.Make();
        for (auto* s : {measured.get(), model.get()}) {
            s->SetParentChart(&p.Chart);
            s->AddXY(2, 3), s->AddXY(5, 5), s->AddXY(8, 7);
        }
        measured->SetSeriesColor(clBlue);
        model->SetSeriesColor(clRed);
        const QImage image = p.Chart.TeeCreateImage(W, H);
        SavePicture(image, QString("layers_order_") + QString(k.Name).replace(' ', '_'));
        const QPoint middle(measured->CalcXPos(1), measured->CalcYPos(1));
        EXPECT_EQ(At(image, middle.x(), middle.y()), Rgb(clRed)) << "the later series is on top";
        p.Chart.MoveSeries(1, 0);
        EXPECT_EQ(At(p.Chart.TeeCreateImage(W, H), middle.x(), middle.y()), Rgb(clBlue)) << "after the move";
    }
}

// A colour band behind the series lets the grid through; one drawn over the chart covers it.
TEST(ChartLayers, GridShowsOverAColourBandBehindTheSeries) {
    for (bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "behind" : "in front");
        TPlot p;
        p.Chart.BottomAxis().Grid().SetVisible(false);
        TColorBandTool band(nullptr);
        band.SetParentChart(&p.Chart);
        band.SetAxis(&p.Chart.BottomAxis());
        band.SetStartValue(2), band.SetEndValue(8);
        band.SetColor(clBlue);
        band.SetDrawBehind(behind);
        const QImage image = p.Chart.TeeCreateImage(W, H);
        SavePicture(image, QString("layers_band_") + (behind ? "behind" : "front"));
        // A horizontal grid line inside the plot, across the band's columns.
        const std::vector<double>& ticks = p.Chart.LeftAxis().LabelLayout().Ticks;
        ASSERT_GE(ticks.size(), 3u);
        const int y = p.Chart.LeftAxis().CalcPosValue(ticks[ticks.size() / 2]);
        const int a = p.Chart.BottomAxis().CalcPosValue(2), b = p.Chart.BottomAxis().CalcPosValue(8);
        int blue = 0, grid = 0;
        for (int x = a + 1; x < b; ++x) {
            const QRgb c = At(image, x, y);
            blue += c == Rgb(clBlue);
            grid += c != Rgb(clBlue);
        }
        EXPECT_GT(blue, 0);
        if (behind) {
            // A dotted line: about every other pixel.
            EXPECT_GT(grid, (b - a) / 4);
        } else {
            EXPECT_EQ(grid, 0);
        }
        // Beside the grid lines the band is filled throughout.
        EXPECT_EQ(At(image, (a + b) / 2, p.Chart.LeftAxis().CalcPosValue(5.5)), Rgb(clBlue));
    }
}

// The rubber band of a zoom drag: its outline in the zoom pen, the line under it still in
// its own colour, whatever the zoom brush.
TEST(ChartLayers, ZoomBandLeavesTheDataVisible) {
    const TColor brushes[] = {clWhite, clBlue, clBlack};
    for (TColor brush : brushes) {
        const QString name = brush == clWhite ? "white" : brush == clBlue ? "blue" : "black";
        SCOPED_TRACE(name.toStdString());
        TPlot p;
        p.Chart.BottomAxis().Grid().SetVisible(false);
        p.Chart.LeftAxis().Grid().SetVisible(false);
        TLineSeries line(nullptr);
        line.SetParentChart(&p.Chart);
        line.LinePen().SetWidth(3);
        line.SetSeriesColor(clRed);
        line.AddXY(0, 5), line.AddXY(10, 5);
        p.Chart.Zoom().Brush().SetColor(brush);
        p.Chart.SetBounds(W, H);
        p.Chart.TeeCreateImage(W, H);
        const int y = line.CalcYPos(0);
        const int x0 = p.Chart.BottomAxis().CalcPosValue(3), x1 = p.Chart.BottomAxis().CalcPosValue(7);
        p.Chart.MouseDown(mbLeft, ssLeft, x0, y - 30);
        p.Chart.MouseMove(ssLeft, x1, y + 30);
        const QRect band = p.Chart.ZoomBand();
        ASSERT_FALSE(band.isEmpty());
        const QImage image = p.Chart.TeeCreateImage(W, H);
        SavePicture(image, "layers_zoom_" + name);
        EXPECT_EQ(At(image, band.left(), band.center().y() + 10), Rgb(clBlack)) << "outline";
        EXPECT_EQ(At(image, band.center().x(), band.bottom()), Rgb(clBlack)) << "outline";
        const QRgb c = At(image, band.center().x(), y);
        EXPECT_GT(qRed(c), 150) << "the line shows through";
        EXPECT_GT(qRed(c), qGreen(c) + 100);
        EXPECT_GT(qRed(c), qBlue(c) + 100);
        // The band is still told from the plain background beside it.
        if (brush != clWhite) {
            EXPECT_NE(At(image, band.center().x(), y - 20), Rgb(clWhite));
        }
        p.Chart.MouseUp(mbLeft, ssLeft, x1, y + 30);
        EXPECT_TRUE(p.Chart.ZoomBand().isEmpty());
    }
}

bool Dark(QRgb C) { return qGray(C) < 160; }

// A point's mark stands whole inside the plot, wherever the point lies; a point off the
// plot has none.
TEST(ChartLayers, MarksStayWholeInsideThePlot) {
    struct TCase {
        const char* Name;
        double X, Y;
        const char* Text;
        bool Shown;
    };
    const TCase cases[] = {
        {"middle", 5, 5, "1.234", true},
        {"top left corner", 0, 10, "left corner", true},
        {"top right corner", 10, 10, "right corner", true},
        {"bottom right, two lines", 10, 0, "A=12.5\nP=-3.25", true},
        {"under the top, three lines", 5, 9.5, "\nline two\nline three", true},
        {"above the axis' range", 5, 12, "none", false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TPlot p;
        p.Chart.BottomAxis().Grid().SetVisible(false);
        p.Chart.LeftAxis().Grid().SetVisible(false);
        TPointSeries s(nullptr);
        s.SetParentChart(&p.Chart);
        s.SetSeriesColor(clRed);
        s.Marks().SetVisible(true);
        const std::string text = k.Text;
        s.OnGetMarkText = [text](TChartSeries*, int, std::string& Text) { Text = text; };
        s.AddXY(k.X, k.Y);
        const QImage image = p.Chart.TeeCreateImage(W, H);
        SavePicture(image, QString("layers_mark_") + QString(k.Name).replace(' ', '_').remove(',').remove('\''));
        const QRect plot = p.Chart.ChartRect();
        const QRect fill = MarkFillBounds(image);
        if (!k.Shown) {
            EXPECT_TRUE(fill.isEmpty());
            continue;
        }
        ASSERT_FALSE(fill.isEmpty());
        // The outline all round the fill, and all of it inside the plot.
        const QRect outline = fill.adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(plot.contains(outline)) << "plot " << plot.left() << "," << plot.top() << " " << plot.width() << "x"
                                            << plot.height() << " outline " << outline.left() << "," << outline.top()
                                            << " " << outline.width() << "x" << outline.height();
        const QPoint c = fill.center();
        EXPECT_TRUE(Dark(At(image, outline.left(), c.y())));
        EXPECT_TRUE(Dark(At(image, outline.right(), c.y())));
        EXPECT_TRUE(Dark(At(image, c.x(), outline.top())));
        EXPECT_TRUE(Dark(At(image, c.x(), outline.bottom())));
        // Tall enough for its lines, and it leaves the point itself uncovered.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        EXPECT_GE(fill.height(), lines * QFontMetrics(QFont()).height() - 2);
        EXPECT_FALSE(fill.contains(s.CalcXPos(0), s.CalcYPos(0)));
    }
}

// A display-like chart at the sizes a user meets: a measurement, a model drawn after it, a
// colour band behind both, a zoom drag in progress and marks on the highest and the last
// values (one in the top right corner). The model shows where the two meet, and every mark
// stays inside the plot.
TEST(ChartLayers, ADisplayHoldsTogetherAtEverySize) {
    const QSize sizes[] = {{320, 200}, {800, 500}, {1600, 1000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        TChart chart(nullptr);
        chart.Title().SetText("Frequency spectrum");
        chart.SetBounds(size.width(), size.height());
        TLineSeries measured(nullptr), model(nullptr);
        TPointSeries marks(nullptr);
        measured.SetTitle("Measured response of the left loudspeaker, third-octave smoothed");
        model.SetTitle("Model");
        marks.SetTitle("Marks");
        marks.SetShowInLegend(false);
        marks.Marks().SetVisible(true);
        for (int i = 0; i <= 100; ++i) {
            const double x = 20 * std::pow(1000.0, i / 100.0), fit = 80 - 20 * std::pow(i / 100.0 - 0.5, 2);
            model.AddXY(x, fit);
            measured.AddXY(x, i % 10 == 0 ? fit : fit + 2 * std::sin(i * 1.3));
        }
        measured.LinePen().SetWidth(3), model.LinePen().SetWidth(3);
        marks.AddXY(measured.XValues()[50], measured.YValues()[50]);
        marks.AddXY(measured.XValues()[100], chart.LeftAxis().Maximum());
        for (TChartSeries* s : {static_cast<TChartSeries*>(&measured), static_cast<TChartSeries*>(&model),
                                static_cast<TChartSeries*>(&marks)})
            s->SetParentChart(&chart);
        chart.BottomAxis().SetLogarithmic(true);
        TColorBandTool band(nullptr);
        band.SetParentChart(&chart);
        band.SetAxis(&chart.BottomAxis());
        band.SetStartValue(200), band.SetEndValue(2000);
        band.SetColor(static_cast<TColor>(0xFFFFE0C0u));
        chart.TeeCreateImage(size.width(), size.height());
        marks.YValues().SetValue(1, chart.LeftAxis().Maximum());
        const QRect plot = chart.ChartRect();
        chart.MouseDown(mbLeft, ssLeft, plot.left() + plot.width() / 8, plot.top() + plot.height() / 3);
        chart.MouseMove(ssLeft, plot.left() + plot.width() / 3, plot.bottom() - plot.height() / 4);
        const QImage image = chart.TeeCreateImage(size.width(), size.height());
        SavePicture(image, QString("layers_display_%1x%2").arg(size.width()).arg(size.height()));
        const QRect fill = MarkFillBounds(image);
        ASSERT_FALSE(fill.isEmpty());
        EXPECT_TRUE(chart.ChartRect().contains(fill.adjusted(-1, -1, 1, 1)));
        EXPECT_EQ(At(image, model.CalcXPos(70), model.CalcYPos(70)), Rgb(model.SeriesColor()));
        chart.MouseUp(mbLeft, ssLeft, plot.left(), plot.top());
        for (TChartSeries* s : {static_cast<TChartSeries*>(&measured), static_cast<TChartSeries*>(&model),
                                static_cast<TChartSeries*>(&marks)})
            s->SetParentChart(nullptr);
    }
}

}  // namespace test_chart_layers
}  // namespace

// The plot context a chart hands its parts: a series and a tool written against the
// context alone draw, clip and take the mouse like the chart's own parts, and parts join
// and leave charts from either side with the chart's lists and their own owner agreeing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_plot_context {

constexpr int W = 400, H = 300;

using chart_test_support::At;
using chart_test_support::Rgb;

// Bars from each point down past the plot's bottom, clipped to the plot's left half:
// everything but the base class comes from the context.
class TLeftHalfBarSeries : public TChartSeries {
public:
    explicit TLeftHalfBarSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
    QRect SeenPlot;
    bool SawCanvas = false;

protected:
    void DrawValues(QPainter& P) override {
        TPlotContext& chart = *Context();
        SeenPlot = chart.ChartRect();
        SawCanvas = chart.Canvas() == &P;
        chart.ClipRectangle(QRect(SeenPlot.left(), SeenPlot.top(), SeenPlot.width() / 2, SeenPlot.height()));
        for (int i = FirstValueIndex(); i <= LastValueIndex(); ++i)
            P.fillRect(QRect(QPoint(CalcXPos(i) - 2, CalcYPos(i)), QPoint(CalcXPos(i) + 2, H)), ToQColor(SeriesColor()));
        chart.UnClipRectangle();
    }
};

// Marks the plot's centre after the draw; a left press inside the plot is its own: the
// chart does not handle it and the cursor becomes a hand.
class TCentreMarkTool : public TTeeCustomTool {
public:
    explicit TCentreMarkTool(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
    void ChartEvent(TChartToolEvent Event) override {
        if (Event != cteAfterDraw || !Context()->Canvas()) return;
        const QRect r = Context()->ChartRect();
        Context()->FillTransparent(*Context()->Canvas(), QRect(r.center() - QPoint(3, 3), QSize(7, 7)),
                                   QBrush(ToQColor(clBlue)), 0);
    }
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState, int X, int Y) override {
        if (Kind != cmeDown || Button != mbLeft || !Context()->ChartRect().contains(X, Y)) return;
        Context()->CancelMouseEvent();
        Context()->SetCursor(crHandPoint);
    }
};

TEST(PlotContext, PartsWrittenAgainstTheContextDrawClipAndTakeTheMouse) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    TLeftHalfBarSeries bars(nullptr);
    bars.SetSeriesColor(clRed);
    bars.SetParentChart(&chart);
    for (int x = 0; x <= 10; ++x) bars.AddXY(x, 5);
    TCentreMarkTool mark(nullptr);
    mark.SetParentChart(&chart);

    const QImage image = chart.TeeCreateImage(W, H);
    const QRect plot = chart.ChartRect();
    EXPECT_EQ(bars.SeenPlot, plot);
    EXPECT_TRUE(bars.SawCanvas);
    EXPECT_EQ(chart.Canvas(), nullptr);
    // Each bar stands where the chart's axes put its point, inside the clip only.
    const int y = chart.LeftAxis().CalcPosValue(5), middle = plot.left() + plot.width() / 2;
    int shown = 0, clipped = 0;
    for (int x = 0; x <= 10; ++x) {
        const int px = chart.BottomAxis().CalcPosValue(x);
        const bool red = At(image, px, y + 3) == Rgb(clRed);
        if (px < middle - 2) {
            EXPECT_TRUE(red) << x;
            ++shown;
        } else if (px > middle + 2) {
            EXPECT_FALSE(red) << x;
            ++clipped;
        }
    }
    EXPECT_GE(shown, 4);
    EXPECT_GE(clipped, 4);
    EXPECT_EQ(At(image, plot.center().x(), plot.center().y()), Rgb(clBlue));

    // The tool's press stops the zoom the chart would start, and sets the cursor.
    const QPoint inside = plot.center();
    chart.MouseDown(mbLeft, ssLeft, inside.x(), inside.y());
    EXPECT_FALSE(chart.Zooming());
    EXPECT_EQ(chart.Cursor(), crHandPoint);
    mark.SetActive(false);
    chart.MouseDown(mbLeft, ssLeft, inside.x(), inside.y());
    EXPECT_TRUE(chart.Zooming());
    chart.MouseUp(mbLeft, ssLeft, inside.x(), inside.y());
}

// A series moved between charts by its own SetParentChart or by the charts' AddSeries
// and RemoveSeries: either way it is on exactly one list, its chart names it, the depth
// slots follow the order and the tools of the chart it left let it go.
TEST(PlotContext, SeriesMoveBetweenChartsFromEitherSide) {
    struct TWay {
        const char* Name;
        void (*Join)(TCustomChart& C, TChartSeries& S);
        void (*Leave)(TCustomChart& C, TChartSeries& S);
    };
    const TWay ways[] = {
        {"by the series", [](TCustomChart& C, TChartSeries& S) { S.SetParentChart(&C); },
         [](TCustomChart&, TChartSeries& S) { S.SetParentChart(nullptr); }},
        {"by the chart", [](TCustomChart& C, TChartSeries& S) { C.AddSeries(&S); },
         [](TCustomChart& C, TChartSeries& S) { C.RemoveSeries(&S); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        TCustomChart a(nullptr), b(nullptr);
        TLineSeries first(nullptr), moved(nullptr), last(nullptr);
        for (TChartSeries* s : {&first, &moved, &last}) way.Join(a, *s);
        TCursorTool cursor(nullptr);
        cursor.SetParentChart(&a);
        cursor.SetSeries(&moved);
        ASSERT_EQ(a.SeriesCount(), 3);
        EXPECT_EQ(moved.ZOrder, 1);

        way.Join(b, moved);  // straight from a to b
        EXPECT_EQ(moved.ParentChart(), &b);
        ASSERT_EQ(a.SeriesCount(), 2);
        EXPECT_EQ(a.Series(0), &first);
        EXPECT_EQ(a.Series(1), &last);
        EXPECT_EQ(last.ZOrder, 1);
        EXPECT_EQ(cursor.Series(), nullptr);
        ASSERT_EQ(b.SeriesCount(), 1);
        EXPECT_EQ(b.Series(0), &moved);
        EXPECT_EQ(moved.ZOrder, 0);
        EXPECT_EQ(moved.GetHorizAxis(), &b.BottomAxis());
        EXPECT_EQ(moved.GetVertAxis(), &b.LeftAxis());

        way.Join(b, moved);  // once on a list is enough
        EXPECT_EQ(b.SeriesCount(), 1);
        way.Leave(b, moved);
        EXPECT_EQ(moved.ParentChart(), nullptr);
        EXPECT_EQ(b.SeriesCount(), 0);
        EXPECT_EQ(moved.GetHorizAxis(), nullptr);
        EXPECT_EQ(a.SeriesCount(), 2);
    }
}

TEST(PlotContext, ToolsMoveBetweenChartsFromEitherSide) {
    TCustomChart a(nullptr), b(nullptr);
    TColorLineTool line(nullptr);
    line.SetParentChart(&a);
    b.AddTool(&line);
    EXPECT_EQ(line.ParentChart(), &b);
    EXPECT_EQ(a.ToolCount(), 0);
    ASSERT_EQ(b.ToolCount(), 1);
    EXPECT_EQ(b.Tools(0), &line);
    line.SetAxisID(akBottom);
    EXPECT_EQ(line.Axis(), &b.BottomAxis());
    b.RemoveTool(&line);
    EXPECT_EQ(line.ParentChart(), nullptr);
    EXPECT_EQ(b.ToolCount(), 0);
}

// A band's edge lines draw on the band's chart without being among its tools, and every
// part outlives its chart detached from it.
TEST(PlotContext, PartsOutliveTheirChartDetached) {
    TLineSeries series(nullptr);
    TColorBandTool band(nullptr);
    {
        auto chart = std::make_unique<TChart>(nullptr);
        series.SetParentChart(chart.get());
        band.SetParentChart(chart.get());
        band.SetAxis(&chart->BottomAxis());
        band.SetStartValue(1);
        EXPECT_EQ(band.StartLine().ParentChart(), chart.get());
        EXPECT_EQ(band.StartLine().Axis(), &chart->BottomAxis());
        EXPECT_EQ(chart->ToolCount(), 1);
        EXPECT_EQ(chart->SeriesCount(), 1);
    }
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(band.ParentChart(), nullptr);
    EXPECT_EQ(band.StartLine().ParentChart(), nullptr);
    // Changes that would repaint the chart now reach nothing.
    series.AddXY(1, 2);
    band.SetStartValue(3);
    EXPECT_EQ(series.GetHorizAxis(), nullptr);
}

}  // namespace test_plot_context
}  // namespace

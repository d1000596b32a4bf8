/*
 * Sends synthetic Qt mouse events to a real chart widget and checks what each gesture leaves
 * behind: axis ranges and flags, tool values, series state and event counts. Every test builds its
 * own TMouseChart, whose constructor paints the widget once, so that plot positions and
 * pixel-to-value conversions rest on a finished layout. A test that then changes an axis, tool or
 * legend paints again before it aims at pixels. Expected ranges are computed before the drag,
 * because a zoom or pan changes the very conversion they come from.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_chart_mouse {

// A shown chart widget over a line from (0, 0) to (100, 50), laid out by one paint.
struct TMouseChart {
    TChart Chart{nullptr};
    TLineSeries Line{nullptr};
    int Zooms = 0, Undos = 0, Scrolls = 0, Clicks = 0;
    TMouseChart() {
        Chart.Legend().SetVisible(false);
        Line.SetParentChart(&Chart);
        for (int i = 0; i <= 100; ++i) Line.AddXY(i, i / 2.0);
        // The handlers capture this, so the object must stay where it was built; a copy's events
        // would be counted in the original.
        Chart.OnZoom = [this](TObject*) { ++Zooms; };
        Chart.OnUndoZoom = [this](TObject*) { ++Undos; };
        Chart.OnScroll = [this](TObject*) { ++Scrolls; };
        Chart.OnClick = [this](TCustomChart*, TMouseButton, TShiftState, int, int) { ++Clicks; };
        QWidget* w = Chart.Widget();
        w->resize(400, 300);
        w->show();
        (void)w->grab();
    }
    // Detaches the line while both objects are alive; the members are destroyed only after this
    // body, Line before Chart.
    ~TMouseChart() { Line.SetParentChart(nullptr); }
    QWidget* W() { return Chart.Widget(); }
    // Sends exactly two moves, one halfway and one at To, before the release; the colour line test
    // counts on two drag events.
    void Drag(Qt::MouseButton Button, QPoint From, QPoint To) {
        QTest::mousePress(W(), Button, Qt::NoModifier, From);
        QTest::mouseMove(W(), (From + To) / 2);
        QTest::mouseMove(W(), To);
        QTest::mouseRelease(W(), Button, Qt::NoModifier, To);
    }
    // Takes fractions of the plot, with FY growing downwards: in a plot 300 pixels wide starting
    // at x = 50, FX 0.2 gives 50 + 60 = 110.
    QPoint Inside(double FX, double FY) {
        const QRect r = Chart.ChartRect();
        return QPoint(r.left() + static_cast<int>(FX * r.width()), r.top() + static_cast<int>(FY * r.height()));
    }
};

struct TAxisState {
    bool Automatic, AutoMin, AutoMax;
    double Min, Max;
    explicit TAxisState(const TChartAxis& A)
        : Automatic(A.Automatic()), AutoMin(A.AutomaticMinimum()), AutoMax(A.AutomaticMaximum()), Min(A.Minimum()),
          Max(A.Maximum()) {}
    bool operator==(const TAxisState&) const = default;
};

TEST(ChartMouse, ZoomDragTakesTheRangesUnderItsCorners) {
    TMouseChart m;
    const QPoint a = m.Inside(0.2, 0.25), b = m.Inside(0.6, 0.75);
    const double x0 = m.Chart.BottomAxis().CalcPosPoint(a.x()), x1 = m.Chart.BottomAxis().CalcPosPoint(b.x());
    const double yTop = m.Chart.LeftAxis().CalcPosPoint(a.y()), yBottom = m.Chart.LeftAxis().CalcPosPoint(b.y());
    m.Drag(Qt::LeftButton, a, b);
    EXPECT_EQ(m.Zooms, 1);
    EXPECT_TRUE(m.Chart.Zoomed());
    EXPECT_EQ(m.Chart.BottomAxis().Minimum(), x0);
    EXPECT_EQ(m.Chart.BottomAxis().Maximum(), x1);
    // Pixel y grows downwards while the axis grows upwards, so the drag's lower corner supplies
    // the minimum.
    EXPECT_EQ(m.Chart.LeftAxis().Minimum(), yBottom);
    EXPECT_EQ(m.Chart.LeftAxis().Maximum(), yTop);
    // An axis left automatic would return to the data's range at the next paint.
    EXPECT_FALSE(m.Chart.BottomAxis().Automatic());
    // The zoomed ranges survive the next draw.
    (void)m.W()->grab();
    EXPECT_EQ(m.Chart.BottomAxis().Minimum(), x0);
}

TEST(ChartMouse, HorizontalZoomKeepsTheLeftAxis) {
    TMouseChart m;
    m.Chart.Zoom().SetDirection(tzdHorizontal);
    const TAxisState left(m.Chart.LeftAxis());
    // The height is about 2% of the plot's, at most 6 pixels in a widget 300 high, so only the
    // width can qualify this drag as a zoom.
    const QPoint a = m.Inside(0.3, 0.5), b = m.Inside(0.5, 0.52);  // hardly any height
    const double x0 = m.Chart.BottomAxis().CalcPosPoint(a.x());
    m.Drag(Qt::LeftButton, a, b);
    EXPECT_EQ(m.Zooms, 1);
    EXPECT_EQ(m.Chart.BottomAxis().Minimum(), x0);
    EXPECT_TRUE(TAxisState(m.Chart.LeftAxis()) == left);
}

TEST(ChartMouse, ReverseDragOrUndoZoomRestoresRangesAndFlags) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "reverse drag" : "UndoZoom");
        TMouseChart m;
        // The fixed minimum -1 must survive the zooms, while 80 gives way to the data's maximum 50
        // once that end is automatic.
        m.Chart.LeftAxis().SetMinMax(-1, 80);
        m.Chart.LeftAxis().SetAutomaticMaximum(true);  // one automatic end
        (void)m.W()->grab();
        const TAxisState bottom(m.Chart.BottomAxis()), left(m.Chart.LeftAxis());
        m.Drag(Qt::LeftButton, m.Inside(0.1, 0.1), m.Inside(0.5, 0.5));
        // A second zoom on top of the first shows that one undo goes back to the state before
        // both, not just to the previous step.
        m.Drag(Qt::LeftButton, m.Inside(0.6, 0.6), m.Inside(0.9, 0.9));
        ASSERT_EQ(m.Zooms, 2);
        if (way == 0)
            m.Drag(Qt::LeftButton, m.Inside(0.7, 0.7), m.Inside(0.2, 0.2));
        else
            m.Chart.UndoZoom();
        EXPECT_EQ(m.Undos, 1);
        EXPECT_FALSE(m.Chart.Zoomed());
        EXPECT_TRUE(TAxisState(m.Chart.BottomAxis()) == bottom);
        const TAxisState l(m.Chart.LeftAxis());
        EXPECT_EQ(l.Min, left.Min);
        EXPECT_EQ(l.Automatic, left.Automatic);
        EXPECT_EQ(l.AutoMin, left.AutoMin);
        EXPECT_EQ(l.AutoMax, left.AutoMax);
        (void)m.W()->grab();
        EXPECT_EQ(m.Chart.LeftAxis().Maximum(), 50) << "the automatic end follows the data again";
        EXPECT_EQ(m.Chart.BottomAxis().Maximum(), 100);
    }
}

TEST(ChartMouse, ADragUnderTheMinimumIsAClick) {
    TMouseChart m;
    const TAxisState bottom(m.Chart.BottomAxis());
    const QPoint a = m.Inside(0.5, 0.5);
    // The drag is 30 pixels tall but only 5 wide: falling short in one direction is enough to make
    // it a click.
    m.Drag(Qt::LeftButton, a, a + QPoint(5, 30));
    EXPECT_EQ(m.Zooms, 0);
    EXPECT_EQ(m.Clicks, 1);
    EXPECT_FALSE(m.Chart.Zoomed());
    EXPECT_TRUE(TAxisState(m.Chart.BottomAxis()) == bottom);
}

TEST(ChartMouse, RightDragPansAndFiresTheScrollEvent) {
    TMouseChart m;
    const double min0 = m.Chart.BottomAxis().Minimum(), max0 = m.Chart.BottomAxis().Maximum();
    const QPoint a = m.Inside(0.5, 0.5), b = a + QPoint(40, 0);
    // Dragging right shifts the range down, so this is negative: if 40 pixels span 12.5 units, 0
    // .. 100 becomes -12.5 .. 87.5.
    const double shift = m.Chart.BottomAxis().CalcPosPoint(a.x()) - m.Chart.BottomAxis().CalcPosPoint(b.x());
    m.Drag(Qt::RightButton, a, b);
    EXPECT_GE(m.Scrolls, 1);
    EXPECT_EQ(m.Zooms, 0);
    EXPECT_NEAR(m.Chart.BottomAxis().Minimum(), min0 + shift, 1e-9);
    EXPECT_NEAR(m.Chart.BottomAxis().Maximum(), max0 + shift, 1e-9);
    EXPECT_NEAR(m.Chart.LeftAxis().Minimum(), 0, 1e-9) << "a horizontal pan leaves the left axis";
    // Undo takes back a pan as well as a zoom.
    m.Chart.UndoZoom();
    EXPECT_EQ(m.Chart.BottomAxis().Minimum(), min0);
}

TEST(ChartMouse, DraggingAColourLineFollowsThePointerAndStartsNoZoom) {
    TMouseChart m;
    TColorLineTool line(nullptr);
    line.SetParentChart(&m.Chart);
    line.SetAxis(&m.Chart.BottomAxis());
    line.SetValue(30);
    int drags = 0, ends = 0;
    line.OnDragLine = [&](TColorLineTool*) { ++drags; };
    line.OnEndDragLine = [&](TColorLineTool*) { ++ends; };
    (void)m.W()->grab();
    const int y = m.Inside(0, 0.5).y();
    // Pressing one pixel beside the line still picks it up, and the value must end at the
    // pointer's own pixel rather than keep that offset; the 20 pixels down have no effect on it.
    const QPoint from(line.LinePixel() + 1, y), to(m.Chart.BottomAxis().CalcPosValue(70), y + 20);
    m.Drag(Qt::LeftButton, from, to);
    EXPECT_EQ(line.Value(), m.Chart.BottomAxis().CalcPosPoint(to.x()));
    EXPECT_NEAR(line.Value(), 70, 0.5);
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m.Zooms, 0);
    EXPECT_EQ(m.Clicks, 0);
    EXPECT_FALSE(m.Chart.Zoomed());
    // Limited to the axis unless told otherwise.
    m.Drag(Qt::LeftButton, QPoint(line.LinePixel(), y), QPoint(m.Chart.ChartRect().right() + 30, y));
    EXPECT_EQ(line.Value(), m.Chart.BottomAxis().Maximum());
    // A press away from the line zooms as usual.
    m.Drag(Qt::LeftButton, m.Inside(0.05, 0.1), m.Inside(0.3, 0.6));
    EXPECT_EQ(m.Zooms, 1);
    // The tool was declared after the chart and is destroyed first, so it is detached while both
    // still exist.
    line.SetParentChart(nullptr);
}

TEST(ChartMouse, BandEdgeLinesResizeTheBand) {
    TMouseChart m;
    TColorBandTool band(nullptr);
    band.SetParentChart(&m.Chart);
    band.SetAxis(&m.Chart.BottomAxis());
    band.SetStartValue(20);
    band.SetEndValue(40);
    band.SetResizeEnd(true);
    (void)m.W()->grab();
    const int y = m.Inside(0, 0.5).y();
    const int x40 = m.Chart.BottomAxis().CalcPosValue(40), x60 = m.Chart.BottomAxis().CalcPosValue(60);
    m.Drag(Qt::LeftButton, QPoint(x40, y), QPoint(x60, y));
    EXPECT_NEAR(band.EndValue(), 60, 0.5);
    EXPECT_EQ(band.StartValue(), 20);
    EXPECT_EQ(m.Zooms, 0);
    // The start edge is not resizable: a press there zooms.
    const int x20 = m.Chart.BottomAxis().CalcPosValue(20);
    m.Drag(Qt::LeftButton, QPoint(x20, y - 40), QPoint(x20 + 60, y + 40));
    EXPECT_EQ(m.Zooms, 1);
    EXPECT_EQ(band.StartValue(), 20);
    band.SetParentChart(nullptr);
}

TEST(ChartMouse, LegendCheckBoxesSwitchSeries) {
    TMouseChart m;
    m.Chart.Legend().SetVisible(true);
    m.Chart.Legend().SetCheckBoxes(true);
    m.Line.SetTitle("Signal");
    (void)m.W()->grab();
    int clicked = -1;
    m.Chart.OnClickLegend = [&clicked](TChartSeries*, int Index) { clicked = Index; };
    // Find the legend item by probing the right-hand side of the chart.
    QPoint item(-1, -1);
    for (int x = m.W()->width() - 1; x > m.Chart.ChartRect().right() && item.x() < 0; --x)
        for (int y = 0; y < m.W()->height() && item.x() < 0; ++y)
            if (m.Chart.LegendItemAt(x, y) == 0) item = QPoint(x, y);
    ASSERT_GE(item.x(), 0);
    QTest::mouseClick(m.W(), Qt::LeftButton, Qt::NoModifier, item);
    EXPECT_EQ(clicked, 0);
    EXPECT_FALSE(m.Line.Active());
    EXPECT_EQ(m.Zooms, 0);
    // The same pixel is clicked again, so the item must stay in place while its series is off.
    QTest::mouseClick(m.W(), Qt::LeftButton, Qt::NoModifier, item);
    EXPECT_TRUE(m.Line.Active());
}

}  // namespace test_chart_mouse
}  // namespace

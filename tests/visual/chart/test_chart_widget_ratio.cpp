// The chart widget on a screen of device pixel ratio 2: CTest runs these cases a second
// time as test_visual_chart_ratio2 on such a screen; on a screen of ratio 1 they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace {
namespace test_chart_widget_ratio {

using chart_test_support::SavePicture;

constexpr int W = 320, H = 200;

// Axes on fixed ranges with their dotted grids, a title, no series and no legend.
struct TGridChart {
    TChart Chart{nullptr};
    TGridChart() {
        Chart.Legend().SetVisible(false);
        Chart.Title().SetText("Sharp");
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.LeftAxis().SetMinMax(0, 10);
        Chart.Widget()->resize(W, H);
    }
    // The widget's own picture, as the screen shows it.
    QImage Grab() { return Chart.Widget()->grab().toImage(); }
};

// The widest run of ink across the rows (Rows) or down the columns of Area: the width of
// the lines crossing that direction. A row or column that lies along a (dotted) line, inked
// over a tenth of its length or more, is left out. Zero when no line crosses.
int CrossingLineWidth(const QImage& Image, const QRect& Area, bool Rows) {
    int widest = 0;
    const int lines = Rows ? Area.height() : Area.width(), length = Rows ? Area.width() : Area.height();
    for (int i = 0; i < lines; ++i) {
        std::vector<bool> ink(static_cast<size_t>(length));
        for (int j = 0; j < length; ++j)
            ink[static_cast<size_t>(j)] = (Rows ? Image.pixel(Area.left() + j, Area.top() + i)
                                                : Image.pixel(Area.left() + i, Area.top() + j)) != 0xFFFFFFFFu;
        if (std::count(ink.begin(), ink.end(), true) * 10 >= length) continue;
        int run = 0;
        for (int j = 0; j <= length; ++j) {
            if (j < length && ink[static_cast<size_t>(j)]) {
                ++run;
            } else {
                widest = std::max(widest, run);
                run = 0;
            }
        }
    }
    return widest;
}

TEST(ChartWidgetRatio, WidgetPaintsAtTheScreensPixelRatio) {
    TGridChart c;
    const qreal ratio = c.Chart.Widget()->devicePixelRatioF();
    if (ratio < 2) GTEST_SKIP() << "needs a screen of pixel ratio 2 (test_visual_chart_ratio2)";
    const QImage grab = c.Grab().convertToFormat(QImage::Format_RGB32);
    SavePicture(grab, "widget_ratio2_320x200");
    EXPECT_EQ(grab.size(), QSize(W, H) * ratio);
    // The same layout as a picture at that ratio, pixel for pixel: not a 1x picture enlarged.
    EXPECT_EQ(grab, c.Chart.TeeCreateImage(W, H, ratio).convertToFormat(QImage::Format_RGB32));
    const QImage once = c.Chart.TeeCreateImage(W, H).convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(grab, once.scaled(grab.size()));
}

TEST(ChartWidgetRatio, GridLinesStayOneDevicePixelWide) {
    TGridChart c;
    const qreal ratio = c.Chart.Widget()->devicePixelRatioF();
    if (ratio < 2) GTEST_SKIP() << "needs a screen of pixel ratio 2 (test_visual_chart_ratio2)";
    const QImage grab = c.Grab().convertToFormat(QImage::Format_RGB32);
    // The plot's inside in device pixels, clear of the frame and the axes.
    const QRect plot = c.Chart.ChartRect();
    const QRect inside(QPoint(static_cast<int>((plot.left() + 3) * ratio), static_cast<int>((plot.top() + 3) * ratio)),
                       QPoint(static_cast<int>((plot.right() - 3) * ratio), static_cast<int>((plot.bottom() - 3) * ratio)));
    EXPECT_EQ(CrossingLineWidth(grab, inside, true), 1) << "vertical grid lines";
    EXPECT_EQ(CrossingLineWidth(grab, inside, false), 1) << "horizontal grid lines";
}

}  // namespace test_chart_widget_ratio
}  // namespace

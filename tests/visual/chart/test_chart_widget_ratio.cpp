// The chart widget on a screen of device pixel ratio 2: CTest runs these cases a second
// time as test_visual_chart_ratio2 on such a screen; on a screen of ratio 1 they skip.
#include <gtest/gtest.h>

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

}  // namespace test_chart_widget_ratio
}  // namespace

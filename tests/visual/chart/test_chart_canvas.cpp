#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace {
namespace test_chart_canvas {

constexpr int W = 400, H = 300;

using chart_test_support::At;
using chart_test_support::Rgb;

TEST(ChartCanvas, RectangleAndEllipseClipsNarrowDrawingUntilUnclipped) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    const QRect box(50, 50, 100, 80), round(120, 100, 60, 60);  // the ellipse centred on a corner
    chart.OnAfterDraw = [&](TObject*) {
        QPainter& p = *chart.Canvas();
        chart.ClipRectangle(box);
        p.fillRect(QRect(0, 0, W, H), ToQColor(clRed));
        chart.ClipEllipse(round);  // within the rectangle's clip
        p.fillRect(QRect(0, 0, W, H), ToQColor(clBlue));
        chart.UnClipRectangle();
        chart.UnClipRectangle();
        chart.UnClipRectangle();  // one too many: ignored
        p.fillRect(QRect(300, 10, 5, 5), ToQColor(clGreen));
    };
    const QImage image = chart.TeeCreateImage(W, H);
    EXPECT_EQ(At(image, 55, 55), Rgb(clRed));
    EXPECT_EQ(At(image, 149, 51), Rgb(clRed));
    EXPECT_EQ(At(image, 61, 61), Rgb(clRed));  // inside the rectangle, outside the ellipse
    for (const QPoint q : {QPoint(49, 55), QPoint(150, 55), QPoint(55, 130), QPoint(55, 49)})
        EXPECT_NE(At(image, q.x(), q.y()), Rgb(clRed)) << q.x() << ", " << q.y();
    EXPECT_EQ(At(image, 140, 120), Rgb(clBlue));
    EXPECT_NE(At(image, 160, 140), Rgb(clBlue));  // in the ellipse, beyond the rectangle
    EXPECT_EQ(At(image, 302, 12), Rgb(clGreen));
    // Outside a draw the clips do nothing (and do not fail).
    chart.ClipRectangle(box);
    chart.UnClipRectangle();
    EXPECT_EQ(chart.Canvas(), nullptr);
}

TEST(ChartCanvas, AClipADrawStepLeavesOpenEndsWithIt) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    TLineSeries s(nullptr);
    s.SetParentChart(&chart);
    s.AddXY(0, 0), s.AddXY(1, 1);
    s.OnDrawValues = [](TChartSeries& S, QPainter&) { S.ParentChart()->ClipRectangle(QRect(0, 0, 10, 10)); };
    chart.OnAfterDraw = [&](TObject*) {
        // Tools and the after-draw event see the whole canvas again; their own clip ends with the draw.
        chart.Canvas()->fillRect(QRect(300, 10, 5, 5), ToQColor(clGreen));
        chart.ClipRectangle(QRect(0, 0, 1, 1));
    };
    for (int k = 0; k < 2; ++k) {
        const QImage image = chart.TeeCreateImage(W, H);
        EXPECT_EQ(At(image, 302, 12), Rgb(clGreen)) << k;
    }
    s.SetParentChart(nullptr);
}

TEST(ChartCanvas, ZoomBandIsHatchedWithTheZoomBrush) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    chart.SetAntialiasing(false);  // exact pixel colours
    chart.SetColor(clWhite);
    chart.BackWall().Brush().SetColor(clWhite);
    chart.BottomAxis().Grid().SetVisible(false);
    chart.LeftAxis().Grid().SetVisible(false);
    chart.SetBounds(W, H);
    chart.TeeCreateImage(W, H);
    // The quick chart's zoom rectangle: a diagonal-hatch silver brush and a black pen.
    chart.Zoom().Brush().SetStyle(bsFDiagonal);
    chart.Zoom().Brush().SetColor(clSilver);
    chart.Zoom().Pen().SetColor(clBlack);
    const QRect plot = chart.ChartRect();
    const QPoint a = plot.topLeft() + QPoint(40, 30), b = a + QPoint(120, 90);
    chart.MouseDown(mbLeft, ssLeft, a.x(), a.y());
    chart.MouseMove(ssLeft, b.x(), b.y());
    const QRect band = chart.ZoomBand();
    ASSERT_FALSE(band.isEmpty());
    const QImage image = chart.TeeCreateImage(W, H);
    EXPECT_EQ(At(image, band.left(), band.center().y()), Rgb(clBlack));
    EXPECT_EQ(At(image, band.center().x(), band.top()), Rgb(clBlack));
    int silver = 0, white = 0;
    for (int y = band.top() + 2; y < band.bottom() - 1; ++y)
        for (int x = band.left() + 2; x < band.right() - 1; ++x) {
            const QRgb c = At(image, x, y);
            silver += c == Rgb(clSilver), white += c == Rgb(clWhite);
        }
    // Lines over the background, not a solid fill: both show, the background more.
    EXPECT_GT(silver, 0);
    EXPECT_GT(white, silver);
    chart.MouseUp(mbLeft, ssLeft, b.x(), b.y());
}

// Stored colours are 0x00BBGGRR: the slot table's colours, "none" and a system colour.
TEST(ChartColours, StoredFormConvertsBothWays) {
    struct Case {
        TColor Colour;
        int32_t Stored;
    };
    const Case cases[] = {{clBlue, 0x00FF0000}, {clRed, 0x000000FF},     {clGreen, 0x00008000},
                          {clCream, 0x00F0FBFF}, {clNavy, 0x00800000},   {clMedGray, 0x00A4A0A0},
                          {clBlack, 0x00000000}, {clNone, clNoneRef}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToColorRef(c.Colour), c.Stored) << std::hex << c.Colour;
        EXPECT_EQ(FromColorRef(c.Stored), c.Colour) << std::hex << c.Stored;
    }
    EXPECT_EQ(FromColorRef(static_cast<int32_t>(0x80000005u)), clBlack);  // a system colour
    EXPECT_EQ(ToColorRef(static_cast<TColor>(0x80123456u)), 0x00563412);  // alpha dropped
}

}  // namespace test_chart_canvas
}  // namespace

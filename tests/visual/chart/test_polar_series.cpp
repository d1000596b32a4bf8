#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_stream.h"
#include "visual/chart/polar_series.h"

namespace {
namespace test_polar_series {

constexpr int W = 400, H = 300;

using chart_test_support::At;
using chart_test_support::Rgb;

// A polar chart on fixed ranges 0..10 with one series, no legend, no grid, drawn without
// antialiasing so the pixels checked hold exact colours.
struct TPolarPlot {
    TChart Chart{nullptr};
    TPolarSeries* Series;
    TPolarPlot() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.LeftAxis().SetMinMax(0, 10);
        Chart.BottomAxis().Grid().SetVisible(false);
        Chart.LeftAxis().Grid().SetVisible(false);
        Series = new TPolarSeries(&Chart);
        Series->SetParentChart(&Chart);
        Series->SetSeriesColor(clBlue);
        Series->CirclePen().SetVisible(false);
    }
    QImage Draw() { return Chart.TeeCreateImage(W, H); }
};

TEST(PolarSeries, MinimumAtTheCentreMaximumOnTheCircleYUpwards) {
    for (const bool circled : {false, true}) {
        SCOPED_TRACE(circled ? "circled" : "ellipse");
        TPolarPlot p;
        p.Series->SetCircled(circled);
        p.Series->Pointer().SetStyle(psSmallDot);
        const double xs[] = {0, 10, 0, 5, 2.5}, ys[] = {0, 0, 10, 5, 7.5};
        for (int i = 0; i < 5; ++i) p.Series->AddXY(xs[i], ys[i]);
        p.Series->LinePen().SetVisible(false);
        const QImage image = p.Draw();
        const QRect plot = p.Chart.ChartRect();
        const QRect circle = p.Series->CircleRect();
        if (circled) {
            EXPECT_EQ(circle.width(), circle.height());
            EXPECT_EQ(circle.height(), std::min(plot.width(), plot.height()));
        } else {
            EXPECT_EQ(circle, plot);
        }
        const int cx = p.Series->CircleXCenter(), cy = p.Series->CircleYCenter();
        EXPECT_EQ(QPoint(p.Series->CalcXPos(0), p.Series->CalcYPos(0)), QPoint(cx, cy));
        EXPECT_EQ(QPoint(p.Series->CalcXPos(1), p.Series->CalcYPos(1)), QPoint(cx + p.Series->XRadius(), cy));
        EXPECT_EQ(QPoint(p.Series->CalcXPos(2), p.Series->CalcYPos(2)), QPoint(cx, cy - p.Series->YRadius()));
        for (int i = 3; i < 5; ++i) {
            EXPECT_NEAR(p.Series->CalcXPos(i), cx + p.Series->XRadius() * xs[i] / 10, 0.5);
            EXPECT_NEAR(p.Series->CalcYPos(i), cy - p.Series->YRadius() * ys[i] / 10, 0.5);
        }
        // Points inside the circle are drawn in the series' colour.
        for (const int i : {0, 3, 4}) EXPECT_EQ(At(image, p.Series->CalcXPos(i), p.Series->CalcYPos(i)), Rgb(clBlue)) << i;
        // Inverted: the maximum at the centre, the minimum on the edge.
        p.Chart.BottomAxis().SetInverted(true);
        EXPECT_EQ(p.Series->CalcXPos(1), cx);
        EXPECT_EQ(p.Series->CalcXPos(0), cx + p.Series->XRadius());
    }
}

// The labels along the axes, which cross at the centre, read the coordinates drawn there:
// each label's value, placed as a point on its axis, is drawn under the label's middle, on
// both sides of the centre, whatever the ranges, the circle's shape or the axes' direction.
TEST(PolarSeries, AxisLabelsReadTheCoordinatesDrawnUnderThem) {
    struct TCase {
        const char* Name;
        double Lo, Hi;
        bool Circled, Inverted;
    };
    const TCase cases[] = {{"0..10 circled", 0, 10, true, false},
                           {"0..10 ellipse", 0, 10, false, false},
                           {"-2..8 circled", -2, 8, true, false},
                           {"0..10 inverted", 0, 10, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPolarPlot p;
        p.Series->SetCircled(c.Circled);
        p.Series->LinePen().SetVisible(false);
        TChartAxis& bottom = p.Chart.BottomAxis();
        TChartAxis& left = p.Chart.LeftAxis();
        for (TChartAxis* a : {&bottom, &left}) {
            a->SetMinMax(c.Lo, c.Hi);
            a->SetInverted(c.Inverted);
            a->SetPositionPercent(50);
        }
        p.Series->AddXY(c.Lo, c.Lo);
        p.Draw();
        const std::vector<TAxisLabel> across = bottom.LabelLayout().Labels, up = left.LabelLayout().Labels;
        // One point on the horizontal line through the centre for each bottom label, one on
        // the vertical line for each left label.
        p.Series->Clear();
        const double centreValue = c.Inverted ? c.Hi : c.Lo;
        for (const TAxisLabel& l : across) p.Series->AddXY(l.Value, centreValue);
        for (const TAxisLabel& l : up) p.Series->AddXY(centreValue, l.Value);
        p.Draw();
        const int cx = p.Series->CircleXCenter(), cy = p.Series->CircleYCenter();
        int leftOfCentre = 0, rightOfCentre = 0, belowCentre = 0, aboveCentre = 0;
        for (size_t i = 0; i < across.size(); ++i) {
            const int x = p.Series->CalcXPos(static_cast<int>(i));
            EXPECT_NEAR(x, across[i].Rect.center().x(), 1) << across[i].Text.toStdString();
            EXPECT_EQ(x, bottom.CalcPosValue(across[i].Value)) << across[i].Text.toStdString();
            leftOfCentre += x < cx, rightOfCentre += x > cx;
        }
        for (size_t i = 0; i < up.size(); ++i) {
            const int y = p.Series->CalcYPos(static_cast<int>(across.size() + i));
            EXPECT_NEAR(y, up[i].Rect.center().y(), 1) << up[i].Text.toStdString();
            EXPECT_EQ(y, left.CalcPosValue(up[i].Value)) << up[i].Text.toStdString();
            belowCentre += y > cy, aboveCentre += y < cy;
        }
        EXPECT_GE(std::min({leftOfCentre, rightOfCentre, belowCentre, aboveCentre}), 2);
        EXPECT_TRUE(bottom.Radial());
        EXPECT_TRUE(left.Radial());
        // The axes end on the circle's edge: the range and its mirror past the centre.
        EXPECT_EQ(bottom.IStartPos, cx - p.Series->XRadius());
        EXPECT_EQ(bottom.IEndPos, cx + p.Series->XRadius());
        EXPECT_EQ(left.IStartPos, cy - p.Series->YRadius());
        EXPECT_EQ(left.IEndPos, cy + p.Series->YRadius());
    }
}

TEST(PolarSeries, ScreenToValueGivesTheDistanceFromTheCentre) {
    TPolarPlot p;
    const double xs[] = {3, -3, 0, 0}, ys[] = {0, 0, 2, -2};
    for (int i = 0; i < 4; ++i) p.Series->AddXY(xs[i], ys[i]);
    p.Draw();
    const double xstep = 10.0 / p.Series->XRadius(), ystep = 10.0 / p.Series->YRadius();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.Series->XScreenToValue(p.Series->CalcXPos(i)), std::abs(xs[i]), xstep) << i;
        EXPECT_NEAR(p.Series->YScreenToValue(p.Series->CalcYPos(i)), std::abs(ys[i]), ystep) << i;
        EXPECT_EQ(p.Series->CalcYPosValue(ys[i]), p.Series->CalcYPos(i)) << i;
    }
    // Without a polar series the axes take the whole plot again.
    p.Series->SetActive(false);
    p.Draw();
    EXPECT_FALSE(p.Chart.BottomAxis().Radial());
    EXPECT_EQ(p.Chart.BottomAxis().IStartPos, p.Chart.ChartRect().left());
    EXPECT_EQ(p.Chart.BottomAxis().CalcPosValue(0), p.Chart.ChartRect().left());
}

TEST(PolarSeries, CloseCircleJoinsTheLastPointToTheFirst) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "open");
        TPolarPlot p;
        p.Series->Pointer().SetVisible(false);
        p.Series->SetCloseCircle(close);
        // A path (2,2) -> (8,2) -> (8,8): the closing side runs diagonally back to (2,2).
        p.Series->AddXY(2, 2), p.Series->AddXY(8, 2), p.Series->AddXY(8, 8);
        const QImage image = p.Draw();
        const int x0 = p.Series->CalcXPos(0), y0 = p.Series->CalcYPos(0);
        const int x2 = p.Series->CalcXPos(2), y2 = p.Series->CalcYPos(2);
        const int x1 = p.Series->CalcXPos(1);
        // The open sides are drawn either way.
        EXPECT_EQ(At(image, (x0 + x1) / 2, y0), Rgb(clBlue));
        EXPECT_EQ(At(image, x1, (y0 + y2) / 2), Rgb(clBlue));
        // The closing side passes its middle within two pixels.
        const int mx = (x0 + x2) / 2, my = (y0 + y2) / 2;
        bool found = false;
        for (int y = my - 2; y <= my + 2; ++y) found = found || At(image, mx, y) == Rgb(clBlue);
        EXPECT_EQ(found, close);
    }
}

TEST(PolarSeries, ClipsToItsCircleWhenTheChartClipsPoints) {
    for (const bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "clipped" : "not clipped");
        TPolarPlot p;
        p.Series->SetCircled(true);
        p.Series->Pointer().SetVisible(false);
        p.Series->SetCloseCircle(false);
        p.Chart.SetClipPoints(clip);
        // From the centre right to twice the radius: beyond the circle when not clipped.
        p.Series->AddXY(0, 0), p.Series->AddXY(20, 0);
        const QImage image = p.Draw();
        const int cx = p.Series->CircleXCenter(), cy = p.Series->CircleYCenter();
        const int outside = cx + p.Series->XRadius() + 5;
        ASSERT_LT(outside, p.Chart.ChartRect().right());
        EXPECT_EQ(At(image, cx + p.Series->XRadius() / 2, cy), Rgb(clBlue));
        EXPECT_EQ(At(image, outside, cy) == Rgb(clBlue), !clip);
    }
}

TEST(PolarSeries, NullsBreakOrAreSkippedAndRingsStayBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TTreatNulls treat : {tnDontPaint, tnSkip}) {
        TPolarPlot p;
        p.Series->Pointer().SetVisible(false);
        p.Series->SetCloseCircle(false);
        p.Series->AddXY(2, 5), p.Series->AddXY(nan, nan), p.Series->AddXY(8, 5);
        p.Series->SetTreatNulls(treat);
        const QImage image = p.Draw();
        const int mid = (p.Series->CalcXPos(0) + p.Series->CalcXPos(2)) / 2;
        EXPECT_EQ(At(image, mid, p.Series->CalcYPos(0)) == Rgb(clBlue), treat == tnSkip);
    }
    // Rings every 1e-300 over a range of 10 are not drawn (bounded); a 0 x 0 chart draws.
    TPolarPlot p;
    p.Series->CirclePen().SetVisible(true);
    p.Series->SetCircleLabels(true);
    p.Series->SetRadiusIncrement(1e-300);
    p.Series->AddXY(1, 1);
    EXPECT_FALSE(p.Draw().isNull());
    p.Chart.TeeCreateImage(0, 0);
    p.Series->SetRadiusIncrement(2);
    const QImage rings = p.Draw();
    // The ring of radius 2 crosses the horizontal through the centre at 2/10 of the radius.
    const int cx = p.Series->CircleXCenter(), cy = p.Series->CircleYCenter();
    const int rx = p.Series->XRadius() * 2 / 10;
    bool ring = false;
    for (int x = cx + rx - 1; x <= cx + rx + 1; ++x) ring = ring || At(rings, x, cy) == Rgb(clGray);
    EXPECT_TRUE(ring);
}

TEST(PolarSeries, SettingsStreamAndTheClassIsInTheGallery) {
    TChart chart(nullptr);
    auto* s = new TPolarSeries(&chart);
    s->SetName("Orbit");
    s->SetParentChart(&chart);
    s->SetCloseCircle(false);
    s->SetCircled(true);
    s->SetRadiusIncrement(0.5);
    s->Pointer().SetVisible(false);
    TMemoryStream out;
    ChartToStream(chart, out, 0);
    TChart fresh(nullptr);
    TMemoryStream in(out.Bytes());
    ChartFromStream(fresh, in);
    auto* loaded = dynamic_cast<TPolarSeries*>(fresh.FindSeries("Orbit"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->CloseCircle());
    EXPECT_TRUE(loaded->Circled());
    EXPECT_EQ(loaded->RadiusIncrement(), 0.5);
    EXPECT_FALSE(loaded->Pointer().Visible());
    EXPECT_EQ(loaded->XValues().Order(), loNone);
}

TEST(PolarSeries, RingLabelsSitRightOfTheirRingsOnTheCentreLine) {
    TPolarPlot p;
    p.Chart.BottomAxis().SetMinMax(-2, 8);
    p.Series->SetCircled(true);
    p.Series->CirclePen().SetVisible(true);
    p.Series->CirclePen().SetColor(clRed);
    p.Series->SetRadiusIncrement(2.5);
    p.Series->SetValueFormat("0.0");
    p.Series->AddXY(0, 0);
    p.Series->LinePen().SetVisible(false);
    p.Series->Pointer().SetVisible(false);
    const QImage plain = p.Draw();
    p.Series->SetCircleLabels(true);
    const QImage labelled = p.Draw();
    const int cx = p.Series->CircleXCenter(), cy = p.Series->CircleYCenter();
    const int r = p.Series->XRadius();
    // Rings every 2.5 from the axis minimum -2 (at the centre) up to, not on, the edge at 8.
    const auto rings = p.Series->Rings();
    ASSERT_EQ(rings.size(), 3u);
    const char* texts[] = {"0.5", "3.0", "5.5"};
    for (size_t k = 0; k < rings.size(); ++k) {
        // Radii round like every pixel of the chart: halves to even.
        const int rx = static_cast<int>(std::nearbyint(r * 2.5 * (k + 1) / 10));
        EXPECT_DOUBLE_EQ(rings[k].Value, -2 + 2.5 * (k + 1));
        EXPECT_EQ(rings[k].XRadius, rx);
        EXPECT_EQ(rings[k].YRadius, rx);
        EXPECT_EQ(rings[k].LabelAt, QPoint(cx + rx + 2, cy - 2));
        EXPECT_EQ(rings[k].Label, texts[k]);
        // The ring itself passes through its rightmost point in the circle pen.
        EXPECT_EQ(At(labelled, cx + rx, cy), Rgb(clRed)) << k;
    }
    // Whatever the font, the labels add ink only inside their text boxes, and each box gets some.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    const QFontMetrics fm = painter.fontMetrics();
    std::vector<QRect> boxes;
    for (const auto& ring : rings) {
        const QString t = QString::fromStdString(ring.Label);
        boxes.emplace_back(ring.LabelAt.x() - 1, ring.LabelAt.y() - fm.ascent() - 1, fm.horizontalAdvance(t) + 3,
                           fm.ascent() + fm.descent() + 3);
    }
    std::vector<int> ink(boxes.size(), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (At(plain, x, y) == At(labelled, x, y)) continue;
            bool inside = false;
            for (size_t k = 0; k < boxes.size(); ++k)
                if (boxes[k].contains(x, y)) inside = true, ++ink[k];
            EXPECT_TRUE(inside) << x << ", " << y;
        }
    for (size_t k = 0; k < boxes.size(); ++k) EXPECT_GT(ink[k], 0) << texts[k];
    // Without labels the rings carry no text.
    p.Series->SetCircleLabels(false);
    p.Draw();
    for (const auto& ring : p.Series->Rings()) EXPECT_TRUE(ring.Label.empty());
}

}  // namespace test_polar_series
}  // namespace

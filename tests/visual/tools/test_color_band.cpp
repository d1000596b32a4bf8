#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "visual/chart/chart.h"
#include "visual/tools/color_band_tool.h"

namespace {
namespace test_color_band {

QRgb At(const QImage& I, QPoint P) { return I.pixel(P) | 0xFF000000u; }

// Keeps a picture for a person to look at, in the folder WAVEMIRE_SAVE_PICTURES names.
void SavePicture(const QImage& Image, const QString& Name) {
    const QString dir = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (dir.isEmpty()) return;
    EXPECT_TRUE(Image.save(dir + "/" + Name + ".png", "PNG")) << Name.toStdString();
}
constexpr QRgb Red = 0xFFFF0000u;

// A shown 400 x 300 chart with both axes from 0 to 10 and a red box on it, without outline.
struct TBandChart {
    TChart Chart{nullptr};
    TSignalColorBandTool* Band = new TSignalColorBandTool(nullptr);
    TBandChart(double L, double R, double B, double T) {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.LeftAxis().SetMinMax(0, 10);
        Band->SetParentChart(&Chart);
        Band->SetColor(clRed);
        Band->Pen().SetVisible(false);
        Band->SetLeftValue(L);
        Band->SetRightValue(R);
        Band->SetBottomValue(B);
        Band->SetTopValue(T);
        QWidget* w = Chart.Widget();
        w->resize(400, 300);
        w->show();
        (void)w->grab();
    }
    ~TBandChart() { delete Band; }
    QImage Picture() { return Chart.TeeCreateImage(400, 300); }
    QPoint Pixel(double X, double Y) {
        return QPoint(Chart.BottomAxis().CalcXPosValue(X), Chart.LeftAxis().CalcYPosValue(Y));
    }
    // The mouse as the widget gets it, modifiers held through the whole gesture.
    void Send(QEvent::Type Type, QPoint At, Qt::KeyboardModifiers Keys, Qt::MouseButtons Held) {
        QMouseEvent e(Type, QPointF(At), Chart.Widget()->mapToGlobal(QPointF(At)),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Keys);
        QApplication::sendEvent(Chart.Widget(), &e);
    }
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Keys) {
        Send(QEvent::MouseButtonPress, From, Keys, Qt::LeftButton);
        Send(QEvent::MouseMove, (From + To) / 2, Keys, Qt::LeftButton);
        Send(QEvent::MouseMove, To, Keys, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, To, Keys, Qt::NoButton);
    }
};

// With an outline the box covers the pixels of its value rectangle, corners included; without
// one its right edge stays a pixel short and its bottom reaches a pixel further. The
// neighbours outside stay clear; on an inverted axis too.
TEST(ColorBandTool, FillsItsValueRectangle) {
    for (bool outline : {false, true})
        for (bool inverted : {false, true}) {
            TBandChart c(2, 4, 3, 6);
            c.Chart.BottomAxis().SetInverted(inverted);
            c.Band->Pen().SetVisible(outline);
            c.Band->Pen().SetColor(clBlue);
            const QImage img = c.Picture();
            SavePicture(img, QString("color_band_%1%2").arg(outline ? "outline" : "fill", inverted ? "_inverted" : ""));
            QPoint a = c.Pixel(2, 6), b = c.Pixel(4, 3);
            if (a.x() > b.x()) std::swap(a.rx(), b.rx());
            if (!outline) b += QPoint(-1, 1);
            EXPECT_EQ(c.Band->BoundsRect(), QRect(a, b));
            const QRgb edge = outline ? 0xFF0000FFu : Red;
            for (QPoint p : {a, b, QPoint(a.x(), b.y()), QPoint(b.x(), a.y())})
                EXPECT_EQ(At(img, p), edge) << outline << inverted << p.x() << "," << p.y();
            EXPECT_EQ(At(img, (a + b) / 2), Red);
            const QPoint mid = (a + b) / 2;
            for (QPoint p : {QPoint(a.x() - 1, mid.y()), QPoint(b.x() + 1, mid.y()), QPoint(mid.x(), a.y() - 1),
                             QPoint(mid.x(), b.y() + 1)})
                EXPECT_NE(At(img, p), Red) << outline << inverted << p.x() << "," << p.y();
        }
}

TEST(ColorBandTool, TransparencyMixesWithTheBackground) {
    TBandChart c(2, 4, 3, 6);
    c.Band->SetLeftResize(true);
    c.Band->SetTopResize(true);
    const QPoint inside = c.Pixel(3, 4.5);
    c.Band->SetActive(false);
    const QRgb under = At(c.Picture(), inside);
    c.Band->SetActive(true);
    c.Band->SetTransparency(50);
    const QImage picture = c.Picture();
    SavePicture(picture, "color_band_transparent");
    const QRgb mixed = At(picture, inside);
    EXPECT_LE(std::abs(qRed(mixed) - (qRed(under) + 255) / 2), 1);
    EXPECT_LE(std::abs(qGreen(mixed) - qGreen(under) / 2), 1);
    EXPECT_LE(std::abs(qBlue(mixed) - qBlue(under) / 2), 1);
}

// Off the bottom axis' range the box neither draws nor takes a click.
TEST(ColorBandTool, OffTheRangeNothingIsDrawnOrClicked) {
    TBandChart c(20, 30, 3, 6);
    int clicks = 0;
    c.Band->OnClick = [&](TSignalColorBandTool*, TMouseButton, TShiftState, int, int) { ++clicks; };
    EXPECT_TRUE(c.Band->BoundsRect().isNull());
    const QImage with = c.Picture();
    c.Band->SetActive(false);
    EXPECT_EQ(with, c.Picture());
    c.Band->SetActive(true);
    const QPoint right = c.Pixel(9.5, 4.5);
    EXPECT_FALSE(c.Band->Clicked(right.x(), right.y()));
    QTest::mouseClick(c.Chart.Widget(), Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(clicks, 0);
    // Brought into range, the same point is inside it.
    c.Band->SetLeftValue(8);
    EXPECT_TRUE(c.Band->Clicked(right.x(), right.y()));
    QTest::mouseClick(c.Chart.Widget(), Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(clicks, 1);
}

// In a 3-D view a box drawn behind the series stands at the back wall, the chart's 3-D
// width deep, and is clicked there; one drawn over the series stands in front.
TEST(ColorBandTool, BoxStandsAtItsDepthInA3DView) {
    for (bool behind : {true, false}) {
        TBandChart c(2, 4, 3, 6);
        c.Chart.SetView3D(true);
        c.Band->SetDrawBehind(behind);
        (void)c.Picture();  // lays the axes out in 3-D
        const int depth = c.Chart.Width3D();
        ASSERT_GT(depth, 10);
        EXPECT_EQ(c.Band->BoxDepth(), behind ? depth : 0);
        const QPoint shift(depth, -depth);
        // Just inside the front box's lower left corner, and just inside the back box's
        // upper right corner: each lies outside the other box.
        const QPoint front = c.Pixel(2, 3) + QPoint(4, -4);
        const QPoint back = c.Pixel(4, 6) + shift + QPoint(-4, 4);
        const QImage img = c.Picture();
        SavePicture(img, behind ? "color_band_3d_behind" : "color_band_3d_front");
        EXPECT_EQ(At(img, back) == Red, behind) << behind;
        EXPECT_EQ(At(img, front) == Red, !behind) << behind;
        EXPECT_EQ(c.Band->Clicked(back.x(), back.y()), behind) << behind;
        EXPECT_EQ(c.Band->Clicked(front.x(), front.y()), !behind) << behind;
    }
}

// A Ctrl-drag inside moves all four values by the pointer's travel on the axes; the chart
// does not zoom meanwhile, and the cursor is back to default afterwards.
TEST(ColorBandTool, CtrlDragMovesTheBox) {
    TBandChart c(2, 4, 3, 6);
    int drags = 0;
    c.Band->OnDragBox = [&](TObject* Sender) {
        EXPECT_EQ(Sender, c.Band);
        ++drags;
    };
    const QPoint from = c.Pixel(3, 4.5), to = from + QPoint(60, -30);
    const double dx = c.Chart.BottomAxis().CalcPosPoint(to.x()) - c.Chart.BottomAxis().CalcPosPoint(from.x());
    const double dy = c.Chart.LeftAxis().CalcPosPoint(to.y()) - c.Chart.LeftAxis().CalcPosPoint(from.y());
    c.Drag(from, to, Qt::ControlModifier);
    EXPECT_EQ(drags, 2);
    EXPECT_DOUBLE_EQ(c.Band->LeftValue(), 2 + dx);
    EXPECT_DOUBLE_EQ(c.Band->RightValue(), 4 + dx);
    EXPECT_DOUBLE_EQ(c.Band->BottomValue(), 3 + dy);
    EXPECT_DOUBLE_EQ(c.Band->TopValue(), 6 + dy);
    EXPECT_EQ(c.Band->Cursor(), crDefault);
    EXPECT_FALSE(c.Chart.Zoomed());
    // Without Ctrl the same gesture is the chart's.
    c.Drag(c.Pixel(3 + dx, 4.5 + dy), c.Pixel(3 + dx, 4.5 + dy) + QPoint(60, 60), Qt::NoModifier);
    EXPECT_EQ(drags, 2);
    EXPECT_TRUE(c.Chart.Zoomed());
}

// A tool after the box that counts the moves it is given.
struct TMoveCounter : TTeeCustomTool {
    using TTeeCustomTool::TTeeCustomTool;
    int Moves = 0;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton, TShiftState, int, int) override {
        if (Kind == cmeMove) ++Moves;
    }
};

// A move that finds the pointer outside the box as it stood is not kept from the chart and its
// other tools, also while the box is dragged; one inside it is.
TEST(ColorBandTool, DragMovesOutsideTheBoxReachTheOtherTools) {
    TBandChart c(2, 4, 3, 6);
    auto* counter = new TMoveCounter(nullptr);
    counter->SetParentChart(&c.Chart);
    const QPoint from = c.Pixel(3, 4.5);
    c.Send(QEvent::MouseButtonPress, from, Qt::ControlModifier, Qt::LeftButton);
    c.Send(QEvent::MouseMove, from + QPoint(2, 2), Qt::ControlModifier, Qt::LeftButton);
    EXPECT_EQ(counter->Moves, 0);
    // Far past the box it was moved to: the box follows, the move goes on to the others.
    c.Send(QEvent::MouseMove, c.Pixel(9, 9), Qt::ControlModifier, Qt::LeftButton);
    EXPECT_EQ(counter->Moves, 1);
    c.Send(QEvent::MouseButtonRelease, c.Pixel(9, 9), Qt::ControlModifier, Qt::NoButton);
    EXPECT_GT(c.Band->LeftValue(), 7);
    counter->SetParentChart(nullptr);
    delete counter;
}

// Dragging an edge line moves that edge and names it in both events; with Ctrl held the
// opposite edge mirrors it about the centre the box had at the press.
TEST(ColorBandTool, EdgeDrags) {
    struct TCase {
        TLineBorder Border;
        double From, To;  // the dragged edge's value
        Qt::KeyboardModifiers Keys;
    };
    const TCase cases[] = {
        {lbLeft, 4, 2, Qt::NoModifier},  {lbLeft, 4, 2, Qt::ControlModifier},
        {lbRight, 6, 9, Qt::NoModifier}, {lbTop, 7, 8, Qt::ControlModifier},
        {lbBottom, 3, 1, Qt::NoModifier},
    };
    for (const TCase& t : cases) {
        TBandChart c(4, 6, 3, 7);
        std::vector<TLineBorder> dragged, ended;
        c.Band->OnDragLine = [&](TColorLineTool* L, TLineBorder B) {
            EXPECT_EQ(L, &c.Band->Line(B));
            dragged.push_back(B);
        };
        c.Band->OnEndDragLine = [&](TColorLineTool*, TLineBorder B) { ended.push_back(B); };
        c.Band->SetLeftResize(true);
        c.Band->SetRightResize(true);
        c.Band->SetTopResize(true);
        c.Band->SetBottomResize(true);
        const bool h = t.Border == lbLeft || t.Border == lbRight;
        const QPoint from = h ? c.Pixel(t.From, 5) : c.Pixel(5, t.From);
        const QPoint to = h ? c.Pixel(t.To, 5) : c.Pixel(5, t.To);
        c.Drag(from, to, t.Keys);
        const TChartAxis& axis = h ? c.Chart.BottomAxis() : c.Chart.LeftAxis();
        const double reached = axis.CalcPosPoint(h ? to.x() : to.y());
        const double values[] = {c.Band->TopValue(), c.Band->BottomValue(), c.Band->LeftValue(), c.Band->RightValue()};
        const double before[] = {7, 3, 4, 6};
        EXPECT_DOUBLE_EQ(values[t.Border], reached) << t.Border;
        const int other = t.Border ^ 1;  // top <-> bottom, left <-> right
        const double centre = (before[t.Border] + before[other]) / 2;
        EXPECT_DOUBLE_EQ(values[other], t.Keys ? 2 * centre - reached : before[other]) << t.Border;
        EXPECT_EQ(dragged, std::vector<TLineBorder>(2, t.Border));
        EXPECT_EQ(ended, std::vector<TLineBorder>(1, t.Border));
        EXPECT_FALSE(c.Chart.Zoomed());
    }
}

// The worked case: Ctrl-dragging the left edge 2 units left moves the right edge 2 right.
TEST(ColorBandTool, SymmetricResizeByTwoUnits) {
    TBandChart c(4, 6, 3, 7);
    c.Band->SetLeftResize(true);
    const QPoint from = c.Pixel(4, 5);
    const QPoint to = from + QPoint(c.Pixel(2, 5).x() - from.x(), 0);
    c.Drag(from, to, Qt::ControlModifier);
    const double moved = 4 - c.Band->LeftValue();
    EXPECT_NEAR(moved, 2, 10.0 / c.Chart.BottomAxis().IAxisSize());
    EXPECT_DOUBLE_EQ(c.Band->RightValue() - 6, moved);
}

// The box and its chart may go in either order; the edge lines go with the box.
TEST(ColorBandTool, ChartAndBandReleasedInEitherOrder) {
    for (bool chartFirst : {true, false}) {
        auto* chart = new TChart(nullptr);
        auto* band = new TSignalColorBandTool(nullptr);
        band->SetParentChart(chart);
        band->SetLeftResize(true);
        band->SetRightValue(1);
        band->SetTopValue(1);
        (void)chart->TeeCreateImage(200, 150);
        if (chartFirst) {
            delete chart;
            EXPECT_EQ(band->ParentChart(), nullptr);
            EXPECT_TRUE(band->BoundsRect().isNull());
            band->SetLeftValue(0.5);  // touches the lines, which no longer see a chart
            delete band;
        } else {
            delete band;
            EXPECT_EQ(chart->ToolCount(), 0);
            (void)chart->TeeCreateImage(200, 150);
            delete chart;
        }
    }
}

}  // namespace test_color_band
}  // namespace

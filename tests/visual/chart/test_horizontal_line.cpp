#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace {
namespace test_horizontal_line {

using chart_test_support::At;
using chart_test_support::Rgb;

TEST(HorizontalLine, PositionsRunUpTheVerticalAxisAndAreSearchedThere) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    chart.SetAntialiasing(false);  // exact pixel colours
    auto* s = new THorizLineSeries(&chart);
    s->SetParentChart(&chart);
    s->SetSeriesColor(clRed);
    EXPECT_FALSE(s->YMandatory());
    EXPECT_EQ(&s->MandatoryValueList(), &s->XValues());
    EXPECT_EQ(&s->NotMandatoryValueList(), &s->YValues());
    // A spectrum standing up: frequency (position) up, amplitude (value) across.
    for (int i = 0; i < 10; ++i) s->AddXY(i % 2 ? 8 : 2, i);
    EXPECT_EQ(s->YValues().Order(), loAscending);
    chart.LeftAxis().SetMinMax(2.5, 5.5);
    const QImage image = chart.TeeCreateImage(400, 300);
    EXPECT_EQ(s->FirstValueIndex(), 3);
    EXPECT_EQ(s->LastValueIndex(), 5);
    EXPECT_TRUE(chart.BottomAxis().Automatic());
    EXPECT_LE(chart.BottomAxis().Minimum(), 2);
    EXPECT_GE(chart.BottomAxis().Maximum(), 8);
    // The segment from point 3 (8, 3) to point 4 (2, 4) is drawn through its middle.
    const QPoint a(s->CalcXPos(3), s->CalcYPos(3)), b(s->CalcXPos(4), s->CalcYPos(4));
    EXPECT_EQ(a, QPoint(chart.BottomAxis().CalcPosValue(8), chart.LeftAxis().CalcPosValue(3)));
    const QPoint mid = (a + b) / 2;
    bool found = false;
    for (int y = mid.y() - 1; y <= mid.y() + 1; ++y) found = found || At(image, mid.x(), y) == Rgb(clRed);
    EXPECT_TRUE(found);
    // A position below the last one drops the order (no search); Clear brings it back.
    s->AddXY(5, 1);
    EXPECT_EQ(s->YValues().Order(), loNone);
    chart.TeeCreateImage(400, 300);
    EXPECT_EQ(s->FirstValueIndex(), 0);
    EXPECT_EQ(s->LastValueIndex(), 10);
    s->Clear();
    EXPECT_EQ(s->YValues().Order(), loAscending);
    EXPECT_EQ(s->XValues().Order(), loNone);
}

TEST(HorizontalLine, VerticalSeriesKeepTheirPositionsOnX) {
    TLineSeries s(nullptr);
    EXPECT_TRUE(s.YMandatory());
    EXPECT_EQ(&s.MandatoryValueList(), &s.YValues());
    s.AddXY(2, 0), s.AddXY(1, 0);
    EXPECT_EQ(s.XValues().Order(), loNone);
    s.Clear();
    EXPECT_EQ(s.XValues().Order(), loAscending);
}

TEST(HorizontalLine, FastLineKeepsTheExtremesOfEachPixelRow) {
    // Dense noisy data standing up, part of it on show, on a normal and on an inverted
    // vertical axis. On every pixel row the fast line must reach the leftmost and rightmost
    // pixel of that row's points, and draw nothing beyond the points of its own and its
    // neighbouring rows (the strokes joining rows run between them).
    const int n = 150000, w = 400, h = 300;
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        TChart chart(nullptr);
        chart.Legend().SetVisible(false);
        chart.SetAntialiasing(false);  // exact pixel colours
        chart.LeftAxis().SetInverted(inverted);
        chart.BottomAxis().Grid().SetVisible(false);
        chart.LeftAxis().Grid().SetVisible(false);
        THorizFastLineSeries s(nullptr);
        s.SetParentChart(&chart);
        s.SetSeriesColor(clRed);
        s.XValues().SetCount(n);
        s.YValues().SetCount(n);
        uint32_t seed = 777;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            s.YValues().Data()[i] = 2.0 * i;
            s.XValues().Data()[i] = std::cos(i * 7e-5) + (seed >> 8) * (1.0 / (1 << 24)) * 0.4;
        }
        s.RefreshSeries();
        chart.LeftAxis().SetMinMax(30000, 250000);
        const QImage image = chart.TeeCreateImage(w, h);
        // The visible range is searched on the vertical axis.
        EXPECT_EQ(s.FirstValueIndex(), 15000);
        EXPECT_EQ(s.LastValueIndex(), 125000);
        std::vector<int> plo(h, w), phi(h, -1);
        for (int i = s.FirstValueIndex() - 1; i <= s.LastValueIndex() + 1; ++i) {
            const int x = s.CalcXPos(i), y = s.CalcYPos(i);
            if (y >= 0 && y < h) plo[y] = std::min(plo[y], x), phi[y] = std::max(phi[y], x);
        }
        int rows = 0;
        for (int y = 1; y + 1 < h; ++y) {
            int lo = w, hi = -1;
            for (int x = 0; x < w; ++x)
                if (At(image, x, y) == Rgb(clRed)) lo = std::min(lo, x), hi = std::max(hi, x);
            if (phi[y] < 0) continue;
            ++rows;
            EXPECT_LE(lo, plo[y]) << "row " << y;
            EXPECT_GE(hi, phi[y]) << "row " << y;
            EXPECT_GE(lo, std::min({plo[y - 1], plo[y], plo[y + 1]})) << "row " << y;
            EXPECT_LE(hi, std::max({phi[y - 1], phi[y], phi[y + 1]})) << "row " << y;
        }
        EXPECT_GT(rows, 200);
        s.SetParentChart(nullptr);
    }
}

}  // namespace test_horizontal_line
}  // namespace

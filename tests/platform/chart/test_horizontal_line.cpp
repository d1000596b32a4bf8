/*
 * Draws a horizontal line series off screen and checks that its points are ordered and searched
 * along the vertical axis, while its values scale the horizontal one. A second test holds an
 * ordinary line series against it, where X carries the order. Adding points updates the order
 * flag, and drawing the chart settles the index range that the first test then reads.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/chart/chart.h"
#include "tests/platform/chart/chart_test_support.h"

namespace {
namespace test_horizontal_line {

using chart_test_support::At;
using chart_test_support::Rgb;

TEST(HorizontalLine, PositionsRunUpTheVerticalAxisAndAreSearchedThere) {
    TChart chart(nullptr);
    chart.Legend().SetVisible(false);
    auto* s = new THorizLineSeries(&chart);
    s->SetParentChart(&chart);
    s->SetSeriesColor(clRed);
    EXPECT_FALSE(s->YMandatory());
    EXPECT_EQ(&s->MandatoryValueList(), &s->XValues());
    EXPECT_EQ(&s->NotMandatoryValueList(), &s->YValues());
    // A spectrum standing up: frequency (position) up, amplitude (value) across.
    for (int i = 0; i < 10; ++i) s->AddXY(i % 2 ? 8 : 2, i);
    EXPECT_EQ(s->YValues().Order(), loAscending);
    // Positions run from 0 to 9 and equal their indices, so the limits 2.5 and 5.5 leave points 3,
    // 4 and 5 in view.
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
    // The midpoint is rounded to whole pixels, so the rows just above and below it count as well.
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
    // X going from 2 to 1 breaks the ascending order.
    s.AddXY(2, 0), s.AddXY(1, 0);
    EXPECT_EQ(s.XValues().Order(), loNone);
    s.Clear();
    EXPECT_EQ(s.XValues().Order(), loAscending);
}

}  // namespace test_horizontal_line
}  // namespace

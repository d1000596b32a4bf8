// Texts of series points on an automatic axis, line breaks in axis labels and titles, and
// the minor ticks' visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_test_support.h"
#include "visual/chart/chart.h"

namespace {
namespace test_point_labels {

// Reads what the last layout left on the axis, so a caller must run CalcLayout or TeeCreateImage
// after a change before comparing.
std::vector<std::string> Texts(const TChartAxis& Axis) {
    std::vector<std::string> t;
    for (const TAxisLabel& l : Axis.LabelLayout().Labels) t.push_back(l.Text.toStdString());
    return t;
}

// A line from 0 to 100 and a point series labelled at some of its positions.
struct TLabelledChart {
    // Declared ahead of the two series, which have no owner, so they are destroyed first, while
    // the chart they sit on still exists.
    TChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPointSeries Points{nullptr};
    TLabelledChart() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Line.SetParentChart(&Chart);
        Points.SetParentChart(&Chart);
        // These points carry no text, so the texts a test finds on the axis can come only from
        // Points.
        Line.AddXY(0, 0);
        Line.AddXY(100, 1);
    }
};

TEST(PointLabels, AnAutomaticAxisShowsTheTextsAtTheirPositions) {
    struct TCase {
        const char* What;
        TAxisLabelStyle Style;
        // The gap asked for between neighbouring labels; 0 lets them overlap.
        int Separation;
        std::vector<std::pair<double, std::string>> Points;
        std::vector<std::string> Expected;
    } cases[] = {
        {"in ascending order, the unlabelled left out", talAuto, 10, {{70, "seventy"}, {20, "twenty"}, {50, ""}},
         {"twenty", "seventy"}},
        {"crowded, without separation all show", talAuto, 0, {{20, "aaaa"}, {21, "bbbb"}, {22, "cccc"}},
         {"aaaa", "bbbb", "cccc"}},
        {"crowded, with separation the later go", talAuto, 10, {{20, "aaaa"}, {21, "bbbb"}, {22, "cccc"}}, {"aaaa"}},
        {"a text led by a line break stands in its own row", talAuto, 10, {{20, "aaaa"}, {21, "\rbbbb"}, {22, "cccc"}},
         {"aaaa", "\rbbbb"}},
        {"outside the range", talAuto, 10, {{-5, "below"}, {40, "inside"}, {105, "above"}}, {"inside"}},
    };
    // The crowded cases put texts at 20, 21 and 22. The 600 pixel picture spans 100 units, so
    // neighbours stand under 6 pixels apart, less than a four-letter text needs. With separation
    // 10 only "aaaa" at 20 stays; "\rbbbb" survives because its letters sit one row lower, while
    // "cccc" still collides with "aaaa".
    for (const TCase& c : cases) {
        TLabelledChart f;
        // A fixed range keeps the points at -5 and 105 outside the axis, so their texts must not
        // appear.
        f.Chart.BottomAxis().SetMinMax(0, 100);
        f.Chart.BottomAxis().SetLabelStyle(c.Style);
        f.Chart.BottomAxis().SetLabelsSeparation(c.Separation);
        for (const auto& [x, text] : c.Points) f.Points.AddXY(x, 0.5, text);
        f.Chart.CalcLayout(600, 400);
        // The order is compared too: 70 is added before 20, yet "twenty" has to come first.
        EXPECT_EQ(Texts(f.Chart.BottomAxis()), c.Expected) << c.What;
        for (const TAxisLabel& l : f.Chart.BottomAxis().LabelLayout().Labels)
            EXPECT_NEAR(l.Rect.center().x(), f.Chart.BottomAxis().CalcPosValue(l.Value), 1) << c.What;
    }
}

TEST(PointLabels, OtherStylesAndClearedSeriesShowNumbers) {
    TLabelledChart f;
    f.Chart.BottomAxis().SetMinMax(0, 100);
    f.Points.AddXY(50, 0.5, "fifty");
    f.Chart.BottomAxis().SetLabelStyle(talValue);
    f.Chart.CalcLayout(600, 400);
    // Kept as the reference for the end of the test, where the automatic style without texts must
    // give the same list.
    const std::vector<std::string> numbers = Texts(f.Chart.BottomAxis());
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), "0");
    f.Chart.BottomAxis().SetLabelStyle(talAuto);
    f.Chart.CalcLayout(600, 400);
    EXPECT_EQ(Texts(f.Chart.BottomAxis()), std::vector<std::string>{"fifty"});
    // Ticks follow the texts as well: one labelled point at 50 leaves a single tick there.
    EXPECT_EQ(f.Chart.BottomAxis().LabelLayout().Ticks, std::vector<double>{50});
    // Clearing drops the texts along with the points, so the axis returns to numbers although its
    // style is still talAuto.
    f.Points.Clear();
    EXPECT_FALSE(f.Points.HasLabels());
    f.Chart.CalcLayout(600, 400);
    EXPECT_EQ(Texts(f.Chart.BottomAxis()), numbers);
}

TEST(PointLabels, LineBreaksTakeRowsForLabelsAndTitles) {
    TLabelledChart f;
    f.Chart.BottomAxis().SetMinMax(0, 100);
    f.Points.AddXY(50, 0.5, "one");
    f.Chart.CalcLayout(600, 400);
    const int oneRow = f.Chart.ChartRect().bottom();
    // The height of one text row, the unit for all the shifts below.
    const int h = f.Chart.BottomAxis().LabelLayout().Labels.at(0).Rect.height();
    // A second row of labels, then a title of two lines, each take one row of the plot.
    f.Points.AddXY(60, 0.5, "\rtwo");
    f.Chart.CalcLayout(600, 400);
    EXPECT_EQ(f.Chart.BottomAxis().LabelLayout().Labels.at(1).Rect.height(), 2 * h);
    EXPECT_EQ(f.Chart.ChartRect().bottom(), oneRow - h);
    f.Chart.BottomAxis().Title().SetText("Frequency");
    f.Chart.CalcLayout(600, 400);
    // Measured with a one-line title in place, so the next checks see only what the second line
    // adds.
    const int titled = f.Chart.ChartRect().bottom();
    // A trailing break counts as a row even with nothing after it.
    f.Chart.BottomAxis().Title().SetText("Frequency\r");
    f.Chart.CalcLayout(600, 400);
    EXPECT_EQ(f.Chart.ChartRect().bottom(), titled - h);
    // Counted as two breaks, this would push the plot's bottom up to titled - 2 * h.
    f.Chart.BottomAxis().Title().SetText("Frequency\r\n[Hz]");
    f.Chart.CalcLayout(600, 400);
    EXPECT_EQ(f.Chart.ChartRect().bottom(), titled - h) << "CR LF is one break";
    f.Points.Marks().SetVisible(true);
    f.Points.OnGetMarkText = [](TChartSeries*, int, std::string& Text) { Text = "A=1\rP=2"; };
    chart_test_support::SavePicture(f.Chart.TeeCreateImage(600, 400), "point_labels_rows");
}

TEST(PointLabels, MinorTicksHideWithoutTheirGrid) {
    TChart chart(nullptr);
    chart.SetAntialiasing(false);
    chart.Legend().SetVisible(false);
    chart.BottomAxis().SetMinMax(0, 10);
    chart.LeftAxis().SetMinMax(0, 1);
    chart.BottomAxis().SetMinorTickCount(1);
    // Samples one pixel below the axis line, where black can come from the tick but not from the
    // line itself. The position comes from the current layout, so call it right after drawing the
    // image.
    auto tickPixel = [&](const QImage& I) {
        const TChartAxis& a = chart.BottomAxis();
        return chart_test_support::At(I, a.CalcPosValue(a.LabelLayout().MinorTicks.at(0)), a.PosAxis + 1);
    };
    const QImage shown = chart.TeeCreateImage(400, 300);
    EXPECT_EQ(tickPixel(shown), chart_test_support::Rgb(clBlack));
    // Only the drawing stops: the tick positions stay in the layout, and tickPixel needs them,
    // since at(0) throws on an empty list.
    chart.BottomAxis().SetMinorTicksVisible(false);
    const QImage hidden = chart.TeeCreateImage(400, 300);
    EXPECT_EQ(tickPixel(hidden), chart_test_support::Rgb(clWhite));
    EXPECT_FALSE(chart.BottomAxis().LabelLayout().MinorTicks.empty()) << "the minor grid may still use them";
}

}  // namespace test_point_labels
}  // namespace

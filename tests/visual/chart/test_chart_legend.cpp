// The legend: at most a quarter of the chart wide, long titles cut with "...", no entry for
// a series without a title or a name.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <memory>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_pictures.h"

namespace {
namespace test_chart_legend {

using chart_test_support::SavePicture;

const QString LongTitle = "Measured response of the left loudspeaker at one metre, third-octave smoothed";

// The texts a chart draws, in order, read from its SVG drawing.
QStringList DrawnTexts(TCustomChart& Chart, int Width, int Height) {
    const QString svg = QString::fromUtf8(ChartToSVG(Chart, Width, Height));
    QStringList texts;
    const QRegularExpression text("<text[^>]*>([^<]*)</text>");
    for (auto it = text.globalMatch(svg); it.hasNext();) texts << it.next().captured(1).trimmed();
    return texts;
}

// The pixel span (left, right) of each series' legend item, found by asking the chart.
std::map<int, std::pair<int, int>> ItemSpans(const TCustomChart& Chart, int Width, int Height) {
    std::map<int, std::pair<int, int>> spans;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int i = Chart.LegendItemAt(x, y);
            if (i < 0) continue;
            auto [it, added] = spans.try_emplace(i, x, x);
            it->second.first = std::min(it->second.first, x), it->second.second = std::max(it->second.second, x);
        }
    return spans;
}

struct TLegendChart {
    TChart Chart{nullptr};
    std::vector<std::unique_ptr<TLineSeries>> Series;
    explicit TLegendChart(const std::vector<QString>& Titles) {
        for (const QString& t : Titles) {
            Series.push_back(std::make_unique<TLineSeries>(nullptr));
            Series.back()->SetParentChart(&Chart);
            Series.back()->SetTitle(t.toStdString());
            for (int i = 0; i < 20; ++i) Series.back()->AddXY(i, (i * (Series.size() + 2)) % 7);
        }
    }
};

TEST(ChartLegend, WidthIsCappedAndLongTitlesEndInDots) {
    const QSize sizes[] = {{320, 200}, {800, 500}, {1600, 1000}};
    for (const QSize size : sizes) {
        const int w = size.width(), h = size.height();
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        // The middle series has neither title nor name.
        TLegendChart c({LongTitle, "", "Model"});
        const QImage image = c.Chart.TeeCreateImage(w, h);
        SavePicture(image, QString("legend_%1x%2").arg(w).arg(h));
        const auto spans = ItemSpans(c.Chart, w, h);
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans.count(1), 0u) << "no entry for the untitled series";
        const int cap = std::max(w / 4, 100);
        for (const auto& [index, span] : spans) {
            EXPECT_LE(span.second - span.first + 1, cap) << index;
            EXPECT_LT(span.second, w);
        }
        // Beside the legend the plot leaves room only for the end label of its bottom axis.
        EXPECT_GE(c.Chart.ChartRect().right(), w - cap - 24) << "the plot keeps the rest";
        const QStringList texts = DrawnTexts(c.Chart, w, h);
        EXPECT_TRUE(texts.contains("Model"));
        EXPECT_FALSE(texts.contains(LongTitle));
        int cut = 0;
        for (const QString& t : texts)
            if (t.endsWith("...")) {
                ++cut;
                EXPECT_GE(t.size(), 4) << "a few letters stay";
                EXPECT_TRUE(LongTitle.startsWith(t.chopped(3).trimmed())) << t.toStdString();
            }
        EXPECT_EQ(cut, 1);
    }
}

TEST(ChartLegend, ShortTitlesShowWholeAndUntitledSeriesNone) {
    constexpr int W = 400, H = 250;
    {
        TLegendChart c({"Signal", "Fit"});
        c.Chart.TeeCreateImage(W, H);
        const QStringList texts = DrawnTexts(c.Chart, W, H);
        EXPECT_TRUE(texts.contains("Signal"));
        EXPECT_TRUE(texts.contains("Fit"));
        for (const QString& t : texts) EXPECT_FALSE(t.endsWith("...")) << t.toStdString();
        // Both items as wide as the longer title needs, far below the cap.
        const auto spans = ItemSpans(c.Chart, W, H);
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_LT(spans.at(0).second - spans.at(0).first, W / 4);
    }
    // Without any title the legend takes no room at all.
    TLegendChart untitled({"", ""});
    untitled.Chart.TeeCreateImage(W, H);
    const int right = untitled.Chart.ChartRect().right();
    EXPECT_TRUE(ItemSpans(untitled.Chart, W, H).empty());
    untitled.Chart.Legend().SetVisible(false);
    untitled.Chart.TeeCreateImage(W, H);
    EXPECT_EQ(untitled.Chart.ChartRect().right(), right);
}

// A click on a legend check box: the check style switches that series alone, the radio
// style leaves it the only active series the legend lists (series outside the legend keep
// their state).
TEST(ChartLegend, CheckBoxStylesSwitchSeriesOnClick) {
    struct TCase {
        TCheckBoxesStyle Style;
        std::vector<bool> AfterFirst, AfterSecond;  // A, B, C, hidden
    } cases[] = {{cbsCheck, {true, false, true, true}, {true, true, true, true}},
                 {cbsRadio, {false, true, false, true}, {false, true, false, true}}};
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Style);
        TLegendChart c({"A", "B", "C", "Hidden"});
        c.Series[3]->SetShowInLegend(false);
        c.Chart.Legend().SetCheckBoxes(true);
        c.Chart.Legend().SetCheckBoxesStyle(t.Style);
        c.Chart.TeeCreateImage(400, 300);
        const auto spans = ItemSpans(c.Chart, 400, 300);
        ASSERT_EQ(spans.count(1), 1u);
        int y = 0;
        while (c.Chart.LegendItemAt(spans.at(1).first, y) != 1) ++y;
        auto active = [&c] {
            std::vector<bool> a;
            for (const auto& s : c.Series) a.push_back(s->Active());
            return a;
        };
        c.Chart.MouseDown(mbLeft, ssLeft, spans.at(1).first, y);
        EXPECT_EQ(active(), t.AfterFirst);
        c.Chart.MouseDown(mbLeft, ssLeft, spans.at(1).first, y);
        EXPECT_EQ(active(), t.AfterSecond);
    }
}

}  // namespace test_chart_legend
}  // namespace

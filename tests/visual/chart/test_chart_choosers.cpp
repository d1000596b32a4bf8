/*
 * Operates the chart's chooser lists, colour button, editor and dialogs as a user would, and
 * checks that each tested choice reaches the object behind it. The list tests fill a widget from a
 * chart or from the cursor names, then read the selection back as a series or a shape. The editor
 * and dialog tests look up child widgets by name, click or change them, and read the result from
 * the series, brush or gradient. Colour choices pass through a replaceable ask function, so a
 * scoped helper has to be alive whenever a colour button is clicked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <string>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/polar_series.h"

namespace {
namespace test_chart_choosers {

using chart_test_support::Find;

TEST(ChartChoosers, SeriesListsStartWithNoneAndAreDisabledWithoutSeries) {
    TChart chart(nullptr);
    QComboBox list;
    FillSeriesList(list, &chart, nullptr);
    EXPECT_FALSE(list.isEnabled());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemText(0), "none");
    EXPECT_EQ(SeriesOfList(list, &chart), nullptr);
    TLineSeries a(nullptr), b(nullptr);
    a.SetTitle("Left"), b.SetTitle("Right");
    a.SetParentChart(&chart), b.SetParentChart(&chart);
    FillSeriesList(list, &chart, &b);
    EXPECT_TRUE(list.isEnabled());
    // Entry 0 stays "none", so a series sits one entry after its index in the chart: two series
    // make three entries, with "Left" at 1 and "Right" at 2.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(1), "Left");
    EXPECT_EQ(SeriesOfList(list, &chart), &b);
    list.setCurrentIndex(0);
    EXPECT_EQ(SeriesOfList(list, &chart), nullptr);
    // A series of another chart selects "none".
    TLineSeries other(nullptr);
    FillSeriesList(list, &chart, &other);
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST(ChartChoosers, SeriesListBoxSwitchesSeriesAndNamesTheSelected) {
    TChart chart(nullptr);
    TLineSeries a(nullptr), b(nullptr);
    a.SetTitle("One"), b.SetTitle("Two");
    a.SetParentChart(&chart), b.SetParentChart(&chart);
    // Set before the box gets its chart, so the unchecked item below shows that filling reads the
    // active state.
    b.SetActive(false);
    TChartSeriesListBox box;
    box.SetChart(&chart);
    // Unlike the combo box there is no "none" entry here, so rows match series indices directly.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.item(1)->text(), "Two");
    EXPECT_EQ(box.item(1)->checkState(), Qt::Unchecked);
    box.item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(a.Active());
    // Ticking an item changes its series but does not select the row; until a current row is set
    // there is no selected series.
    EXPECT_EQ(box.SelectedSeries(), nullptr);
    box.setCurrentRow(1);
    EXPECT_EQ(box.SelectedSeries(), &b);
}

TEST(ChartChoosers, CursorNamesMapToShapes) {
    QComboBox list;
    FillCursorList(list, crHSplit);
    EXPECT_EQ(list.currentText(), "crHSplit");
    TCursor c = crDefault;
    EXPECT_TRUE(CursorFromName("crDrag", c));
    EXPECT_EQ(c, crDrag);
    // An unknown name reports false and leaves the output argument alone, so c still holds crDrag
    // from the lookup before.
    EXPECT_FALSE(CursorFromName("crNothingLikeThis", c));
    EXPECT_EQ(c, crDrag);
    // Every name is listed, and selecting a shape selects its name.
    EXPECT_EQ(list.count(), static_cast<int>(CursorNames().size()));
    // The round trip from shape back to name works out only while no two names share a shape; a
    // duplicate would select the first of them or the other and fail here.
    for (const auto& [name, shape] : CursorNames()) {
        FillCursorList(list, shape);
        EXPECT_EQ(list.currentText().toStdString(), name);
    }
}

TEST(ChartChoosers, EditorAddsSeriesByGalleryNameWithPointerAndMarksPages) {
    TChart chart(nullptr);
    TChartEditorDialog dialog(chart, "Editing Chart");
    // The gallery text decides which class the Add button creates, which the cast below confirms.
    Find<QComboBox>(dialog, "SeriesGallery")->setCurrentText("Polar");
    QTest::mouseClick(Find<QPushButton>(dialog, "SeriesAdd"), Qt::LeftButton);
    ASSERT_EQ(chart.SeriesCount(), 1);
    auto* polar = dynamic_cast<TPolarSeries*>(chart.Series(0));
    ASSERT_NE(polar, nullptr);
    auto* pages = Find<QTabWidget>(dialog, "SeriesPages");
    // The pages follow the series just added: two for the polar one, whose second is the pointer
    // page, and one for the line added later.
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), "Point");
    // No confirmation is pressed in these steps: the editor writes a change to the series as soon
    // as the widget changes.
    Find<QCheckBox>(dialog, "PointerVisible")->setChecked(false);
    EXPECT_FALSE(polar->Pointer().Visible());
    Find<QSpinBox>(dialog, "PointerWidth")->setValue(7);
    EXPECT_EQ(polar->Pointer().HorizSize(), 7);
    Find<QCheckBox>(dialog, "MarksVisible")->setChecked(true);
    EXPECT_TRUE(polar->Marks().Visible());
    Find<QSpinBox>(dialog, "MarksArrowLength")->setValue(12);
    EXPECT_EQ(polar->Marks().ArrowLength(), 12);
    // A line has marks but no pointer page.
    Find<QComboBox>(dialog, "SeriesGallery")->setCurrentText("Line");
    QTest::mouseClick(Find<QPushButton>(dialog, "SeriesAdd"), Qt::LeftButton);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_NE(dynamic_cast<TLineSeries*>(chart.Series(1)), nullptr);
    EXPECT_EQ(pages->count(), 1);
    // Delete takes the series added last, which the editor is showing, so the polar series stays
    // at index 0 and its pointer remains usable.
    QTest::mouseClick(Find<QPushButton>(dialog, "SeriesDelete"), Qt::LeftButton);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0), polar);
}

// Answers the colour dialog with a fixed colour (invalid: the user cancels).
struct TAnswerColour {
    // The answer is captured by value, because the installed function outlives this constructor's
    // parameter.
    explicit TAnswerColour(QColor Answer) {
        SetAskColor([Answer](const QColor&, QWidget*) { return Answer; });
    }
    // Resets to null rather than to an earlier function, so these helpers must not be nested: the
    // inner one's end would also remove the outer one's answer.
    ~TAnswerColour() { SetAskColor(nullptr); }
};

TEST(ChartChoosers, ColourButtonWritesTheChosenColourAndKeepsItOnCancel) {
    TColor colour = clRed;
    // The button gets at the colour through these two callbacks, which capture the local by
    // reference, so the variable has to outlive the button.
    TButtonColor button("&Color...", [&] { return colour; }, [&](TColor C) { colour = C; });
    {
        TAnswerColour answer{QColor(Qt::blue)};
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(colour, clBlue);
    // Pixel (8, 6) is the middle of the 16 by 12 icon; the alpha bits are forced on so that just
    // the colour is compared.
    EXPECT_EQ(button.icon().pixmap(16, 12).toImage().pixel(8, 6) | 0xFF000000u, static_cast<QRgb>(clBlue));
    {
        // A default-constructed QColor is invalid, which stands for a cancelled dialog.
        TAnswerColour cancel{QColor()};
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(colour, clBlue);
}

TEST(ChartChoosers, BrushAndGradientDialogsWriteAtOnceAndCancelRestores) {
    // Lives to the end of the test, since both brush dialogs and the gradient dialog ask for a
    // colour.
    TAnswerColour answer{QColor(Qt::yellow)};
    TChartBrush brush(clSilver);
    for (const char* end : {"OKButton", "CancelButton"}) {
        SCOPED_TRACE(end);
        // The OK pass leaves the brush changed, so the starting state is set anew before each
        // dialog opens; it is what Cancel has to bring back.
        brush.SetStyle(bsSolid), brush.SetColor(clSilver);
        TBrushDialog dialog(brush);
        // The enum value serves as the list index, so the entries must stand in the enum's order.
        Find<QComboBox>(dialog, "BrushStyle")->setCurrentIndex(bsDiagCross);
        QTest::mouseClick(Find<QPushButton>(dialog, "BrushColor"), Qt::LeftButton);
        EXPECT_EQ(brush.Style(), bsDiagCross);
        EXPECT_EQ(brush.Color(), clYellow);
        QTest::mouseClick(Find<QPushButton>(dialog, end), Qt::LeftButton);
        const bool kept = std::string(end) == "OKButton";
        EXPECT_EQ(brush.Style(), kept ? bsDiagCross : bsSolid);
        EXPECT_EQ(brush.Color(), kept ? clYellow : clSilver);
    }
    TChartGradient gradient;
    // Recorded rather than assumed, whereas the invisible state and gdTopBottom are expected below
    // as the gradient's defaults.
    const TColor start = gradient.StartColor();
    TGradientDialog dialog(gradient);
    Find<QCheckBox>(dialog, "GradientVisible")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>(dialog, "GradientStart"), Qt::LeftButton);
    Find<QComboBox>(dialog, "GradientDirection")->setCurrentIndex(gdLeftRight);
    EXPECT_TRUE(gradient.Visible());
    EXPECT_EQ(gradient.StartColor(), clYellow);
    EXPECT_EQ(gradient.Direction(), gdLeftRight);
    QTest::mouseClick(Find<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(gradient.Visible());
    EXPECT_EQ(gradient.StartColor(), start);
    EXPECT_EQ(gradient.Direction(), gdTopBottom);
}

}  // namespace test_chart_choosers
}  // namespace

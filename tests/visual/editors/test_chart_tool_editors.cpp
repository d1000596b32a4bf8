// The chart-tool pages as the chart editor makes them by name: what showing reads from the
// tool (and must not write back), what each control writes, and the texts half typed into
// the number edits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "../chart/chart_test_support.h"
#include "../controls/recording_prompts.h"
#include "../tools/mark_tool_test_support.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/editors/chart_tool_editors.h"
#include "visual/editors/editors_startup.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace test_chart_tool_editors {

using chart_test_support::Find;

// The page the chart editor would make for Tool, shown.
std::unique_ptr<QWidget> ShowPage(TTeeCustomTool& Tool) {
    // Runs before every page is made here. The page is found by the name string the tool returns,
    // so there is no compile-time tie between a tool and its editor class.
    EditorsStartup();
    std::unique_ptr<QWidget> page(CreateChartEditorForm(Tool.EditorClassName(), nullptr, &Tool));
    // EXPECT_NE records a failure and carries on, which is why show() still needs its own null
    // test.
    EXPECT_NE(page, nullptr) << Tool.EditorClassName();
    if (page) page->show();
    return page;
}

// Takes the texts in list order, so comparing the result with a QStringList checks order and
// number of entries as well as wording.
QStringList Entries(const QComboBox& List) {
    QStringList items;
    for (int i = 0; i < List.count(); ++i) items << List.itemText(i);
    return items;
}

// Both charts are left bare, so the entry for "none" is the only one a list can offer, and a list
// with no real choice must be disabled.
TEST(MarkToolEditors, AChartWithoutSeriesGivesDisabledListsOfNone) {
    TSpectrumChart spectrumChart{nullptr};
    TSpectrumMarkTool spectrumTool{nullptr};
    spectrumTool.SetParentChart(&spectrumChart);
    TSignalChart signalChart{nullptr};
    TSignalMarkTool signalTool{nullptr};
    signalTool.SetParentChart(&signalChart);
    for (TTeeCustomTool* tool : std::initializer_list<TTeeCustomTool*>{&spectrumTool, &signalTool}) {
        SCOPED_TRACE(tool->EditorClassName());
        auto page = ShowPage(*tool);
        std::vector<const char*> names = {"SeriesList", "MarkSeriesList"};
        // The address tells which tool this turn of the loop is on: the two limit lists are looked
        // up on the spectrum page only, the first two names on both pages.
        if (tool == &spectrumTool) names.insert(names.end(), {"UpperLimitList", "LowerLimitList"});
        for (const char* name : names) {
            auto* list = Find<QComboBox>(*page, name);
            EXPECT_EQ(Entries(*list), QStringList{NoSeriesText}) << name;
            EXPECT_FALSE(list->isEnabled()) << name;
        }
    }
    // The pages were local to the loop body and are already gone; charts and tools are all still
    // alive when the tools leave their charts.
    spectrumTool.SetParentChart(nullptr);
    signalTool.SetParentChart(nullptr);
}

// Showing fills the lists from the tool without writing them back (refilling a list passes
// through its "none" entry); choosing "none" unbinds.
template <class TChartKind, class TTool>
void CheckSeriesLists() {
    // The fixture comes with Line bound as the tool's series and Marks as its mark series. The
    // checks before the first change rely on that.
    mark_tool_test::TMarkChart<TChartKind, TTool> f;
    auto page = ShowPage(f.Tool);
    auto* series = Find<QComboBox>(*page, "SeriesList");
    auto* marks = Find<QComboBox>(*page, "MarkSeriesList");
    // The "none" entry is at index 0, then the series in chart order. That is why
    // setCurrentIndex(0) below means unbinding.
    EXPECT_EQ(Entries(*series), (QStringList{NoSeriesText, "Line", "Marks"}));
    EXPECT_EQ(series->currentText(), "Line");
    EXPECT_EQ(marks->currentText(), "Marks");
    EXPECT_EQ(f.Tool.Series(), &f.Line);
    EXPECT_EQ(f.Tool.MarkSeries(), &f.Marks);
    // The two lists are independent: clearing the mark series must leave the marked series bound.
    marks->setCurrentIndex(0);
    EXPECT_EQ(f.Tool.MarkSeries(), nullptr);
    EXPECT_EQ(f.Tool.Series(), &f.Line);
    series->setCurrentIndex(0);
    EXPECT_EQ(f.Tool.Series(), nullptr);
    // Done while the tool has no series, so a mark series can be chosen without one.
    marks->setCurrentText("Marks");
    EXPECT_EQ(f.Tool.MarkSeries(), &f.Marks);
    // Ends the page while the tool and chart it edits still exist.
    page.reset();
}

// One body serves both tool kinds because both pages use the same object names for these two
// lists.
TEST(MarkToolEditors, SeriesListsShowTheToolsSeriesAndNoneUnbinds) {
    CheckSeriesLists<TSpectrumChart, TSpectrumMarkTool>();
    CheckSeriesLists<TSignalChart, TSignalMarkTool>();
}

// The limit-series lists follow the same rule: on a chart with series they are enabled,
// show the tool's limit series and set them.
TEST(MarkToolEditors, LimitSeriesListsChooseTheLimitSeries) {
    mark_tool_test::TMarkChart<TSpectrumChart, TSpectrumMarkTool> f;
    // Only the upper limit is set, so one opening of the page shows both states: a bound series by
    // its title and an unset one as index 0.
    f.Tool.SetUpperLimitSeries(&f.Marks);
    auto page = ShowPage(f.Tool);
    auto* upper = Find<QComboBox>(*page, "UpperLimitList");
    auto* lower = Find<QComboBox>(*page, "LowerLimitList");
    EXPECT_TRUE(upper->isEnabled());
    EXPECT_TRUE(lower->isEnabled());
    EXPECT_EQ(upper->currentText(), "Marks");
    EXPECT_EQ(lower->currentIndex(), 0);
    // On a list that is not editable, setCurrentText selects the matching entry and does nothing
    // when none matches, so the titles must agree exactly with the list.
    lower->setCurrentText("Line");
    EXPECT_EQ(f.Tool.LowerLimitSeries(), &f.Line);
    upper->setCurrentIndex(0);
    EXPECT_EQ(f.Tool.UpperLimitSeries(), nullptr);
    page.reset();
}

TEST(MarkToolEditors, SpectrumControlsWriteTheTool) {
    mark_tool_test::TMarkChart<TSpectrumChart, TSpectrumMarkTool> f;
    f.Tool.SetAmpltFormat("0.0000");
    // Off beforehand, so that checking the box later is a real change: QCheckBox emits toggled
    // only when its state changes.
    f.Tool.SetLabelHeaders(false);
    f.Tool.SetMarkMode(mmModes);
    auto page = ShowPage(f.Tool);
    // Shown as the tool has them, and left so.
    EXPECT_EQ(Find<QLineEdit>(*page, "AmpltFormatEdit")->text(), "0.0000");
    EXPECT_FALSE(Find<QCheckBox>(*page, "LabelHeadersCheck")->isChecked());
    EXPECT_EQ(Find<QComboBox>(*page, "MarkModeList")->currentText(), "Modulation modes");
    // Read again after showing, because filling a list moves its current entry and could have
    // written another mode to the tool.
    EXPECT_EQ(f.Tool.MarkMode(), mmModes);

    // The changes run one after another and the tool is read only after the last. A control that
    // disturbed another's property would therefore show: the mark mode, written first, has to
    // survive the nine changes that follow.
    const std::function<void()> changes[] = {
        [&] { Find<QComboBox>(*page, "MarkModeList")->setCurrentText("Harmonic series"); },
        [&] { Find<QComboBox>(*page, "DisplayList")->setCurrentText("Amplitude and Phase"); },
        [&] { Find<QComboBox>(*page, "ConfLabelsList")->setCurrentText("Percent"); },
        [&] { Find<QLineEdit>(*page, "PhaseFormatEdit")->setText("0.0"); },
        [&] { Find<QLineEdit>(*page, "FreqFormatEdit")->setText("0 Hz"); },
        [&] { Find<QCheckBox>(*page, "LabelHeadersCheck")->setChecked(true); },
        [&] { Find<QCheckBox>(*page, "CursorActiveCheck")->setChecked(false); },
        [&] { Find<QCheckBox>(*page, "DoubleClickClearCheck")->setChecked(false); },
        [&] { Find<QCheckBox>(*page, "PeakZoomBandCheck")->setChecked(true); },
        [&] { Find<QCheckBox>(*page, "ConfMarksOnlyCheck")->setChecked(true); },
    };
    for (const auto& change : changes) change();
    EXPECT_EQ(f.Tool.MarkMode(), mmHarmonic);
    EXPECT_EQ(f.Tool.MarkType(), mtAmpltPhase);
    EXPECT_EQ(f.Tool.ConfLabels(), cnfPercent);
    EXPECT_EQ(f.Tool.PhaseFormat(), "0.0");
    EXPECT_EQ(f.Tool.FreqFormat(), "0 Hz");
    EXPECT_TRUE(f.Tool.LabelHeaders());
    EXPECT_FALSE(f.Tool.CursorActive());
    EXPECT_FALSE(f.Tool.DoubleClickClear());
    EXPECT_TRUE(f.Tool.PeakZoomBand());
    EXPECT_TRUE(f.Tool.ConfMarksOnly());
}

TEST(MarkToolEditors, SignalControlsWriteTheTool) {
    mark_tool_test::TMarkChart<TSignalChart, TSignalMarkTool> f;
    f.Tool.SetTimeFormat("0.000 s");
    auto page = ShowPage(f.Tool);
    // This format is never edited on the page. It is read once more at the end, to show that
    // writing the other controls leaves it alone.
    EXPECT_EQ(Find<QLineEdit>(*page, "TimeFormatEdit")->text(), "0.000 s");
    Find<QComboBox>(*page, "MarkModeList")->setCurrentText("Zero crossing");
    Find<QLineEdit>(*page, "AmpltFormatEdit")->setText("0.0 V");
    EXPECT_EQ(f.Tool.MarkMode(), tmZeroCrossing);
    EXPECT_EQ(f.Tool.AmpltFormat(), "0.0 V");
    EXPECT_EQ(f.Tool.TimeFormat(), "0.000 s");
}

// The confidence edit reaches an analyser's statistics only; for an analyser a text that is
// no number raises the conversion error and the interval keeps its value.
TEST(MarkToolEditors, ConfidenceEditWritesOnlyAnAnalysersStatistics) {
    TPromptsScope prompts;
    // Analyser selects which object feeds the chart, CalcStdDev is set on the analyser in either
    // case, and WarningShown is the expected visibility of the label. The warning goes away only
    // for an analyser that calculates the deviation.
    struct TCase {
        const char* What;
        bool Analyser;
        bool CalcStdDev;
        bool WarningShown;
    } cases[] = {
        {"plain spectrum", false, false, true},
        {"analyser without standard deviation", true, false, true},
        {"analyser with standard deviation", true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        mark_tool_test::TMarkChart<TSpectrumChart, TSpectrumMarkTool> f;
        // Both objects exist in every case but only one becomes the input. In the plain case the
        // analyser is a bystander whose interval must stay at 100/3.
        TSpectrum plain{nullptr};
        TSpectrumAnalyzer analyser{nullptr};
        analyser.Stats().SetCalcStdDev(c.CalcStdDev);
        // A third of a hundred has no short decimal form, so the text shown reveals how many
        // digits the edit writes.
        analyser.Stats().SetConfidenceInterval(100.0 / 3);
        TSpectrum& spectrum = c.Analyser ? analyser : plain;
        // Ties the spectrum to Line, the series the tool marks; this item is the link between the
        // tool's series and the statistics.
        TSpectrumTeeItem* item = f.Chart.Spectrums().Add();
        item->SetInput(&spectrum);
        item->SetSeries(&f.Line);
        auto page = ShowPage(f.Tool);
        // isHidden() reports the label's own state. isVisible() would also be false whenever a
        // parent, such as a tab page not in front, is not showing.
        EXPECT_EQ(!Find<QLabel>(*page, "StdDevLabel")->isHidden(), c.WarningShown);
        auto* edit = Find<QLineEdit>(*page, "ConfidenceEdit");
        if (c.Analyser) {
            EXPECT_EQ(edit->text(), "33.3333333333333");  // the double's 15 digits, in both builds
        }
        // Drops whatever was recorded while the page opened, so that the count below covers the
        // typed texts alone.
        prompts->Messages.clear();
        const std::vector<std::string> notNumbers = {"95e", "-", "abc"};
        // Each setText stands for one keystroke's worth of typing. "9" and "95" are both numbers
        // and raise nothing; then "95e", "-" and "abc" each raise one message, and the interval
        // stays at 95.
        for (const char* text : {"9", "95"}) edit->setText(text);
        for (const std::string& text : notNumbers) edit->setText(QString::fromStdString(text));
        EXPECT_DOUBLE_EQ(analyser.Stats().ConfidenceInterval(), c.Analyser ? 95 : 100.0 / 3);
        // Has to stop the test on a mismatch, since the loop uses the message index on notNumbers
        // as well. The messages are expected in typing order, each quoting its text.
        ASSERT_EQ(prompts->Messages.size(), c.Analyser ? notNumbers.size() : 0u);
        for (size_t i = 0; i < prompts->Messages.size(); ++i)
            EXPECT_NE(prompts->Messages[i].find("'" + notNumbers[i] + "'"), std::string::npos) << prompts->Messages[i];
        // The spectra are declared after the fixture and so are destroyed before its chart.
        // Clearing the items keeps the chart from listing an input that is gone, and the page goes
        // before either.
        page.reset();
        f.Chart.Spectrums().Clear();
    }
}

// A chart with a custom axis; the tool scales the left axis, whose minimum is fixed.
struct TAxisFixture {
    TSpectrumChart Chart{nullptr};
    TAxisScaleTool Tool{nullptr};
    // Points at an axis obtained from the chart by reference; the fixture does not delete it.
    TChartAxis* Custom;
    TAxisFixture() {
        Custom = &Chart.AddCustomAxis(false);
        // The custom axis gets a fixed maximum and the left axis a fixed minimum. The opposite
        // settings let a test tell the two boxes apart.
        Custom->SetAutomaticMaximum(false);
        Chart.LeftAxis().SetAutomaticMinimum(false);
        Tool.SetParentChart(&Chart);
    }
    ~TAxisFixture() { Tool.SetParentChart(nullptr); }
};

TEST(AxisScaleToolEditor, ANewAxisRefreshesBothAutomaticBoxes) {
    TAxisFixture f;
    // The fixture leaves the tool without an axis, so a test that needs one sets it before making
    // the page.
    f.Tool.SetAxis(&f.Chart.LeftAxis());
    f.Tool.SetUpperMargin(20);
    auto page = ShowPage(f.Tool);
    auto* axes = Find<QComboBox>(*page, "AxisList");
    auto* autoMin = Find<QCheckBox>(*page, "AutoMinCheck");
    auto* autoMax = Find<QCheckBox>(*page, "AutoMaxCheck");
    EXPECT_EQ(Entries(*axes), (QStringList{"Left", "Right", "Top", "Bottom", "Custom 0"}));
    EXPECT_EQ(axes->currentText(), "Left");
    EXPECT_EQ(Find<QSpinBox>(*page, "UpperMarginSpin")->value(), 20);
    // The order makes every step move a box. From Left (minimum off, maximum on), "Custom 0" flips
    // both, "Bottom" flips only the maximum, and "Left" flips only the minimum back.
    struct TCase {
        const char* Entry;
        TChartAxis* Axis;
        bool Min, Max;
    } cases[] = {
        {"Custom 0", f.Custom, true, false},
        {"Bottom", &f.Chart.BottomAxis(), true, true},
        {"Left", &f.Chart.LeftAxis(), false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entry);
        axes->setCurrentText(c.Entry);
        EXPECT_EQ(f.Tool.Axis(), c.Axis);
        EXPECT_EQ(autoMin->isChecked(), c.Min);
        EXPECT_EQ(autoMax->isChecked(), c.Max);
    }
    // The boxes write the axis the tool has now.
    autoMin->setChecked(true);
    EXPECT_TRUE(f.Chart.LeftAxis().AutomaticMinimum());
    Find<QComboBox>(*page, "ScaleModeList")->setCurrentText("Peak hold");
    Find<QSpinBox>(*page, "LowerMarginSpin")->setValue(7);
    Find<QCheckBox>(*page, "DataIsSpectrumCheck")->setChecked(true);
    EXPECT_EQ(f.Tool.AxisScaleMode(), amPeakHold);
    EXPECT_EQ(f.Tool.LowerMargin(), 7);
    EXPECT_EQ(f.Tool.UpperMargin(), 20);
    EXPECT_TRUE(f.Tool.DataIsSpectrum());
}

// The chart editor makes the page for a tool on its chart; the page outlives a tool the
// editor removes and then writes nothing.
TEST(AxisScaleToolEditor, TheChartEditorHostsThePageAndOutlivesTheTool) {
    EditorsStartup();
    TAxisFixture f;
    // On the heap because the test deletes it while the page lives on.
    auto* tool = new TAxisScaleTool(nullptr);
    tool->SetParentChart(&f.Chart);
    tool->SetAxis(&f.Chart.LeftAxis());
    TChartEditorDialog dialog(f.Chart, "Editing Chart");
    TAxisScaleToolEditor* page = nullptr;
    // The fixture's own tool sits on the same chart, so the page's type is not enough: it is
    // picked by the tool it edits. The dialog keeps ownership.
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (auto* p = dynamic_cast<TAxisScaleToolEditor*>(w); p && p->AxisTool() == tool) page = p;
    ASSERT_NE(page, nullptr);
    page->show();
    Find<QSpinBox>(*page, "UpperMarginSpin")->setValue(12);
    EXPECT_EQ(tool->UpperMargin(), 12);
    delete tool;
    EXPECT_EQ(page->AxisTool(), nullptr);
    // Showing reads from the tool, so hiding and showing again sends the page through that path
    // with no tool. The control changes that follow have no value to compare; getting through them
    // is the check.
    page->hide();
    page->show();
    Find<QSpinBox>(*page, "UpperMarginSpin")->setValue(40);
    Find<QComboBox>(*page, "AxisList")->setCurrentIndex(1);
    page->resize(360, 280);
    chart_test_support::SavePicture(page->grab().toImage(), "axis_scale_tool_page");
}

TEST(AxisScaleToolEditor, WithoutAnAxisTheControlsWriteNothing) {
    TAxisFixture f;
    auto page = ShowPage(f.Tool);
    // Index -1 is Qt's "nothing selected": the tool has no axis, though the list has entries.
    EXPECT_EQ(Find<QComboBox>(*page, "AxisList")->currentIndex(), -1);
    Find<QComboBox>(*page, "ScaleModeList")->setCurrentText("Auto");
    Find<QSpinBox>(*page, "UpperMarginSpin")->setValue(30);
    Find<QPushButton>(*page, "ResetButton")->click();
    EXPECT_EQ(f.Tool.AxisScaleMode(), amNone);
    EXPECT_EQ(f.Tool.UpperMargin(), 0);
}

struct TBandFixture {
    // The edges are 1, 4, 2 and 8.123456789, all different, so an edit tied to the wrong edge
    // shows another number. The long top value also shows that the text is not rounded.
    TChart Chart{nullptr};
    TSignalColorBandTool Band{nullptr};
    TBandFixture() {
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.LeftAxis().SetMinMax(0, 10);
        Band.SetParentChart(&Chart);
        Band.SetLeftValue(1);
        Band.SetRightValue(4);
        Band.SetBottomValue(2);
        Band.SetTopValue(8.123456789);
    }
    ~TBandFixture() { Band.SetParentChart(nullptr); }
};

TEST(ColorBandToolEditor, ValueEditsKeepTheOldValueForTextThatIsNoNumber) {
    TPromptsScope prompts;
    TBandFixture f;
    auto page = ShowPage(f.Band);
    auto* left = Find<QLineEdit>(*page, "LeftValueEdit");
    EXPECT_EQ(left->text(), "1");
    EXPECT_EQ(Find<QLineEdit>(*page, "TopValueEdit")->text(), "8.123456789");  // the double, in both builds
    // Expected is a running value: "abc" leaves the initial 1, "2.5" is taken, "-" and "3e" keep
    // 2.5, "3e-1" gives 0.3 and the empty text keeps it. "3e" is what typing "3e-1" passes
    // through.
    struct TCase {
        const char* Text;
        double Expected;
    } cases[] = {{"abc", 1}, {"2.5", 2.5}, {"-", 2.5}, {"3e", 2.5}, {"3e-1", 0.3}, {"", 0.3}};
    for (const TCase& c : cases) {
        left->setText(c.Text);
        EXPECT_DOUBLE_EQ(f.Band.LeftValue(), c.Expected) << c.Text;
    }
    EXPECT_DOUBLE_EQ(f.Band.RightValue(), 4);
    // Unlike the confidence edit, these edits drop a text that is no number without a message.
    EXPECT_TRUE(prompts->Messages.empty());
}

TEST(ColorBandToolEditor, OptionsWriteTheTool) {
    TBandFixture f;
    f.Band.SetTransparency(30);
    // No control changes this one; it is checked at the end to show that opening the page and
    // writing the other resize boxes leave it on.
    f.Band.SetRightResize(true);
    auto page = ShowPage(f.Band);
    EXPECT_EQ(Find<QSpinBox>(*page, "TransparencySpin")->value(), 30);
    Find<QCheckBox>(*page, "LeftResizeCheck")->setChecked(false);
    // Off and then on, so the second call is a change whatever the box showed at first, and the
    // final true was really written.
    Find<QCheckBox>(*page, "TopResizeCheck")->setChecked(false);
    Find<QCheckBox>(*page, "TopResizeCheck")->setChecked(true);
    Find<QSpinBox>(*page, "TransparencySpin")->setValue(60);
    Find<QCheckBox>(*page, "DrawBehindCheck")->setChecked(!f.Band.DrawBehind());
    Find<QCheckBox>(*page, "DrawBehindAxesCheck")->setChecked(true);
    Find<QComboBox>(*page, "CursorList")->setCurrentText("crCross");
    // Stands in for the colour dialog, which would otherwise wait for a user. It must be set
    // before the click and is taken out afterwards, so that later tests do not inherit it.
    SetAskColor([](const QColor&, QWidget*) { return QColor(0, 128, 0); });
    Find<QPushButton>(*page, "ColorButton")->click();
    SetAskColor(nullptr);
    EXPECT_FALSE(f.Band.LeftResize());
    EXPECT_TRUE(f.Band.TopResize());
    EXPECT_TRUE(f.Band.RightResize());
    EXPECT_EQ(f.Band.Transparency(), 60);
    EXPECT_FALSE(f.Band.DrawBehind());
    EXPECT_TRUE(f.Band.DrawBehindAxes());
    TCursor cross{};
    // If the name were unknown, the comparison below would run against a value that was never
    // looked up, so the test stops here.
    ASSERT_TRUE(CursorFromName("crCross", cross));
    EXPECT_EQ(f.Band.Cursor(), cross);
    // QColor(0, 128, 0) is opaque, giving FF in the top byte; green 128 is hex 80, and red and
    // blue are zero.
    EXPECT_EQ(f.Band.Color(), static_cast<TColor>(0xFF008000u));
}

}  // namespace test_chart_tool_editors
}  // namespace

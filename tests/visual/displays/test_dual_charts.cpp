/*
 * Exercises the form that shows signals and spectra on pairs of charts: what is drawn for each
 * display, and how bars, actions, the series chooser and the visibility matrix change it. A rig
 * supplies inputs, analysers, a slot list and the handler that answers the form's requests for
 * data, and it logs those requests. The six charts form three pairs, 0/1 for signals, 2/3 for
 * spectra and 4/5 for a spectrum above a signal, and SwitchDisplay() moves the matching panel into
 * the host. Two helpers compare a slot's series with its source data or expect it cleared.
 * Settings made straight on analysers or tools reach the controls through UpdateTools() or the
 * idle pass, which the tests call themselves.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "dsp/spectrum/spectrum_stats.h"
#include "visual/chart/action_updates.h"
#include "platform/float_format.h"
#include "platform/streams.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "tests/visual/displays/test_dual_charts_support.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/series/analysis_chart.h"
#include "visual/slots/slots_to_chart_form.h"
#include "visual/tools/chart_actions.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace test_dual_charts {

using namespace dual_charts_test;
using TDualRig = TSlotRig<TDualChChartsForm>;

// The data a chart's slot series should hold: the signal over time or the analyser's
// amplitude (or phase) over frequency.
void ExpectSlotDrawn(const TDualRig& Rig, const TAnalysisChart& Chart, int Slot) {
    // Picks the source by the chart's type: a spectrum chart is held against the analyser's phase
    // or amplitude, another chart against the slot's input. Both cases then share one comparison,
    // with x running from x0 in steps of dx.
    SCOPED_TRACE(Chart.Name() + " slot " + std::to_string(Slot));
    const TChartSeries* series = SlotSeries(Chart, Slot);
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->Active());
    EXPECT_EQ(series->SeriesColor(), Rig.slotList.Items(Slot)->Color());
    EXPECT_EQ(series->Title(), "Slot " + std::to_string(Slot));
    const TVec* values = nullptr;
    double x0 = 0, dx = 0;
    if (auto* spectrumChart = dynamic_cast<const TSpectrumChart*>(&Chart)) {
        const TSpectrumAnalyzer& a = *Rig.analyzers[Slot];
        // Follows the part the chart shows now, so the same helper still fits after a test has
        // switched the chart to phase.
        values = spectrumChart->SpectrumPart() == sppPhase ? &a.Phase() : &a.Amplt();
        x0 = a.BandWidthL();
        dx = a.HzRes();
    } else {
        values = &Rig.inputs[Slot]->Data();
        dx = 1 / Fs;
    }
    // An empty vector would match an empty series, and its last index would be -1.
    ASSERT_GT(values->Length(), 0);
    ASSERT_EQ(series->Count(), values->Length());
    // Samples both ends, the second point (which shows a wrong step) and the middle: for 257
    // values the indexes are 0, 1, 128 and 256.
    for (int i : {0, 1, values->Length() / 2, values->Length() - 1}) {
        EXPECT_EQ(series->YValues()[i], values->Values()[i]) << i;
        // The tolerance grows with x, since rounding does too: at x = 999 it is 1e-9 * 1000 =
        // 1e-6.
        EXPECT_NEAR(series->XValues()[i], x0 + i * dx, 1e-9 * (1 + x0 + i * dx)) << i;
    }
}

// A series that does not exist counts as cleared, because a chart that was never drawn may have
// none for the slot yet.
void ExpectSlotCleared(const TAnalysisChart& Chart, int Slot) {
    if (const TChartSeries* series = SlotSeries(Chart, Slot)) {
        EXPECT_EQ(series->Count(), 0) << series->Name();
        EXPECT_FALSE(series->Active()) << series->Name();
    }
}

// Index is the chart's row in the visibility matrix as well: an even index is the upper chart of a
// pair and the next odd one the lower.
TAnalysisChart& ChartAt(const TDualChChartsForm& Form, int Index) { return *Form.Bar(Index).Chart; }

// One rig goes through the four displays in turn, so a case also shows that the display before it
// was cleared and that its panel left the host.
TEST(DualChartsForm, EachDisplayShowsItsPanelAndDrawsEverySlotOnItsTwoCharts) {
    struct TCase {
        TDataDisplay Display;
        int Upper, Panel;
        TSignalDataType UpperType, LowerType;
        bool Filters;
    } cases[] = {{rdSpectrum, 2, 1, sdtSpectrum, sdtSpectrum, true},
                 {rdSignal, 0, 0, sdtSignal, sdtSignal, false},
                 {rdSignalSpectrum, 4, 2, sdtSpectrum, sdtSignal, false},
                 {rdAveragedSpectrum, 2, 1, sdtSpectrum, sdtSpectrum, false}};
    TDualRig rig(3);
    // Lives across the cases: it remembers which series object each name had when first met.
    std::map<std::string, const TChartSeries*> made;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Display);
        // Keeps the request order checked below to this one switch.
        rig.asked.clear();
        rig.form.SwitchDisplay(c.Display, &rig.host);
        EXPECT_EQ(rig.form.Charts().SlotCount(), 3);
        // The collections take the slot count on all six charts, including those the display does
        // not show.
        for (int chart = 0; chart < 6; ++chart) EXPECT_EQ(ChartAt(rig.form, chart).DspCollection()->Count(), 3);
        TAnalysisChart& upper = ChartAt(rig.form, c.Upper);
        TAnalysisChart& lower = ChartAt(rig.form, c.Upper + 1);
        EXPECT_EQ(rig.form.UpperChart(), &upper);
        EXPECT_EQ(rig.form.LowerChart(), &lower);
        // Being a child of the host must hold for the case's panel and fail for the other two.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(rig.form.Panel(p)->parentWidget() == &rig.host, p == c.Panel) << p;
        // Slot by slot, the upper chart before the lower one.
        const std::vector<std::pair<int, TSignalDataType>> order = {
            {0, c.UpperType}, {0, c.LowerType}, {1, c.UpperType}, {1, c.LowerType}, {2, c.UpperType}, {2, c.LowerType}};
        EXPECT_EQ(rig.asked, order);
        for (int chart = 0; chart < 6; ++chart)
            for (int slot = 0; slot < 3; ++slot) {
                // For rdSignalSpectrum, Upper is 4, so charts 4 and 5 must hold data and charts 0
                // to 3 must be cleared.
                if (chart == c.Upper || chart == c.Upper + 1)
                    ExpectSlotDrawn(rig, ChartAt(rig.form, chart), slot);
                else
                    ExpectSlotCleared(ChartAt(rig.form, chart), slot);
            }
        // Switching back and forth draws into the series made the first time.
        for (TAnalysisChart* chart : {&upper, &lower})
            for (int slot = 0; slot < 3; ++slot) {
                const TChartSeries* series = SlotSeries(*chart, slot);
                // emplace() leaves a known name's entry alone and returns fresh as false, so the
                // pointer stored earlier is there to compare. The averaged spectrum, drawn on
                // charts 2 and 3 again, is the case that meets known names.
                auto [at, fresh] = made.emplace(series->Name(), series);
                if (!fresh) {
                    EXPECT_EQ(at->second, series) << series->Name();
                }
            }
        EXPECT_EQ(rig.form.UpperActions().Copy->Chart(), &upper);
        EXPECT_EQ(rig.form.UpperActions().Edit->Chart(), &upper);
        EXPECT_EQ(rig.form.LowerActions().PeakScaleReset->Chart(), &lower);
        EXPECT_EQ(rig.form.LowerActions().Save->Chart(), &lower);
        // The filter action depends on the display and not on the chart: rdAveragedSpectrum uses
        // charts 2 and 3 as well, yet hides it.
        for (int chart : {2, 3}) EXPECT_EQ(rig.form.Bar(chart).FilterModeAction->isVisible(), c.Filters);
    }
    EXPECT_EQ(SlotSeries(ChartAt(rig.form, 2), 2)->Name(), "LeftSpectrumChart_Slot2");
    // Four switches, one change reported for each.
    EXPECT_EQ(rig.visibilityChanges, 4);
    // Three series on each chart of the three panels; the averaged spectrum draws into the
    // spectrum display's.
    EXPECT_EQ(made.size(), 18u);
}

// Covers three kinds of missing data: a slot without valid data, an owner that declines to answer
// and an owner with no handler at all.
TEST(DualChartsForm, MissingDataLeavesSeriesEmptyOrAsTheyWereWithoutAMessage) {
    auto prompts = std::make_unique<TRecordingPrompts>();
    // Taken before the pointer is moved away, since the recorder belongs to the prompts afterwards
    // and can be read only through this reference.
    TRecordingPrompts& shown = *prompts;
    auto previous = SetUserPrompts(std::move(prompts));
    {
        // The rig has a scope of its own, so a message shown while the form is being destroyed
        // would be recorded too.
        TDualRig rig(2);
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        TAnalysisChart& chart = ChartAt(rig.form, 2);
        const int lines = SlotSeries(chart, 1)->Count();
        ASSERT_GT(lines, 0);
        // Without valid data a draw leaves the series as it is; a switch empties it first.
        rig.slotList.Items(1)->SetHasValidData(false);
        // A direct draw, without the emptying that a display switch does first, so the old points
        // must survive.
        rig.form.DrawChartSeries(1, 2);
        EXPECT_EQ(SlotSeries(chart, 1)->Count(), lines);
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        EXPECT_EQ(SlotSeries(chart, 1)->Count(), 0);
        EXPECT_EQ(SlotSeries(ChartAt(rig.form, 3), 1)->Count(), 0);
        // No answer from the owner empties the series at once.
        rig.answer[0] = false;
        rig.form.DrawChartSeries(0, 2);
        EXPECT_EQ(SlotSeries(chart, 0)->Count(), 0);
        EXPECT_FALSE(SlotSeries(chart, 0)->Active());
        // The declined request must also detach the chart's analysis item from its input, not just
        // empty the series.
        EXPECT_EQ(chart.DspCollection()->Items(0)->Input(), nullptr);
        // An owner without a handler answers nothing too.
        rig.form.OnGetData = nullptr;
        rig.form.SwitchDisplay(rdSignal, &rig.host);
        // Chart 0 has never been drawn on this rig, and without an answer its series is not even
        // created.
        EXPECT_EQ(SlotSeries(ChartAt(rig.form, 0), 0), nullptr);
    }
    // Read before the earlier prompts are put back, as the recorder need not outlive that
    // exchange.
    EXPECT_TRUE(shown.Messages.empty());
    SetUserPrompts(std::move(previous));
}

TEST(DualChartsForm, ChooserSwitchesTicksOnItsChartOnlyAndPairsColours) {
    TDualRig rig(3);
    // The chooser lists the selected slots in this order: slot 2 comes first, slot 0 second, and
    // slot 1 is left out, which the colour check at the end relies on.
    rig.slotList.SetSelectedSlots({2, 0});
    rig.form.SwitchDisplay(rdSpectrum, &rig.host);
    TAnalysisChart& upper = ChartAt(rig.form, 2);
    TAnalysisChart& lower = ChartAt(rig.form, 3);
    // Queued before the action is triggered: the chooser's own event loop then runs the lambda
    // while the form is open, and the click on OK lets trigger() return.
    QTimer::singleShot(0, [&rig] {
        TSlotsToChartForm& chooser = rig.form.SeriesChooser();
        EXPECT_TRUE(chooser.PairedColorsBox->isVisible());
        ASSERT_EQ(chooser.ListView->topLevelItemCount(), 2);
        EXPECT_EQ(chooser.ListView->topLevelItem(0)->text(0), "2");
        EXPECT_EQ(chooser.ListView->topLevelItem(0)->text(1), "Slot 2");
        EXPECT_EQ(chooser.ListView->topLevelItem(0)->text(2), "slot2.wav");
        // Item 0 stands for slot 2, so this unticks slot 2 on chart 2, the chart whose action
        // opened the chooser.
        chooser.ListView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        chooser.LegendBox->setChecked(true);
        chooser.OkButton->click();
    });
    rig.form.UpperActions().SeriesSelection->trigger();
    EXPECT_FALSE(rig.form.Charts().GetVisible(2, 2));
    ExpectSlotCleared(upper, 2);
    EXPECT_TRUE(upper.Legend().Visible());
    // The other charts keep slot 2.
    ExpectSlotDrawn(rig, lower, 2);
    // Chart 2 is left out of the list because it alone has lost the slot.
    for (int chart : {0, 1, 3, 4, 5}) EXPECT_TRUE(rig.form.Charts().GetVisible(chart, 2)) << chart;
    ExpectSlotDrawn(rig, upper, 0);

    // Paired colours: the lower chart's listed series take the upper chart's colours.
    SlotSeries(upper, 0)->SetSeriesColor(clFuchsia);
    // Slot 1 gets a colour of its own too, so that a pairing which ignored the chooser's list
    // would show on the lower chart.
    SlotSeries(upper, 1)->SetSeriesColor(clTeal);
    QTimer::singleShot(0, [&rig] {
        rig.form.SeriesChooser().PairedColorsBox->setChecked(true);
        rig.form.SeriesChooser().OkButton->click();
    });
    rig.form.LowerActions().SeriesSelection->trigger();
    EXPECT_EQ(SlotSeries(lower, 0)->SeriesColor(), clFuchsia);
    EXPECT_NE(SlotSeries(lower, 1)->SeriesColor(), clTeal);  // not listed
    // The legend was ticked for the upper chart; accepting the chooser for the lower one must not
    // carry it over.
    EXPECT_FALSE(lower.Legend().Visible());
}

// A chart handling handed to the form replaces the one it works with; the form's own
// block stays as it was and the one handed in stays its owner's.
TEST(DualChartsForm, ChartsSetterReplacesTheBlockItWorksWith) {
    TDualRig rig(3);
    rig.form.SwitchDisplay(rdSpectrum, &rig.host);
    TChartHandling& own = rig.form.Charts();
    // Made for six charts, as many as the form has, and given its slots before a flag is set,
    // because the matrix does not check indexes.
    auto other = std::make_unique<TChartHandling>(6);
    other->SetSlotCount(3);
    other->SetVisible(2, 1, false);
    rig.form.SetCharts(*other);
    EXPECT_EQ(&rig.form.Charts(), other.get());
    // SetCharts() changes which block is consulted; this switch draws by it, so slot 1, hidden
    // there on chart 2, is cleared.
    rig.form.SwitchDisplay(rdSpectrum, &rig.host);
    ExpectSlotCleared(ChartAt(rig.form, 2), 1);
    ExpectSlotDrawn(rig, ChartAt(rig.form, 2), 0);
    // The argument order differs: here the slot comes first and then the chart, while
    // GetVisible(2, 0) takes the chart first.
    rig.form.SwitchSeriesVisible(0, 2, false);
    EXPECT_FALSE(other->GetVisible(2, 0));
    EXPECT_EQ(own.SlotCount(), 3);
    EXPECT_TRUE(own.GetVisible(2, 0));
    EXPECT_TRUE(own.GetVisible(2, 1));
    // The form works with the block it was handed, and `other` is destroyed before the rig, being
    // declared after it. Giving the form its own block back keeps it from referring to a destroyed
    // one.
    rig.form.SetCharts(own);
    EXPECT_EQ(&rig.form.Charts(), &own);
}

// A slot or chart index outside the visibility matrix changes nothing (the matrix takes its
// indexes unchecked).
TEST(DualChartsForm, IndexesOutsideTheMatrixAreIgnored) {
    TDualRig rig(3);
    rig.form.SwitchDisplay(rdSpectrum, &rig.host);
    // With three slots and six charts the valid indexes are 0 to 2 and 0 to 5; the calls try the
    // first value past either end and a negative slot.
    rig.form.SwitchSeriesVisible(3, 2, false);
    rig.form.SwitchSeriesVisible(0, 6, false);
    rig.form.SwitchSeriesVisible(-1, 2, false);
    rig.form.ActivateSlotOnAllCharts(3);
    rig.form.DrawChartSeries(3, 2);
    rig.form.ClearChartSeries(3, 2);
    const TChartHandling& charts = rig.form.Charts();
    EXPECT_EQ(charts.SlotCount(), 3);
    for (int chart = 0; chart < 6; ++chart)
        for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(charts.GetVisible(chart, slot)) << chart << ", " << slot;
    // ClearChartSeries(3, 2) must not have emptied a neighbouring slot's series on chart 2.
    for (int slot = 0; slot < 3; ++slot) ExpectSlotDrawn(rig, ChartAt(rig.form, 2), slot);
}

// Items 7 and 8 turn the chart to phase, set a delay mode and raise a zero padding of 4 to 16,
// leaving 32 alone. Item 2 sets the power type and touches neither padding nor phase mode.
TEST(DualChartsForm, SpectrumTypeBoxSetsTypeOrPhaseModeAndRedraws) {
    struct TCase {
        int Item, PaddingBefore, PaddingAfter;
        TSpectrumPart Part;
        TPhaseMode Phase;
        TSpectrumType Type;
    } cases[] = {{8, 4, 16, sppPhase, pmGroupDelay, spAmplt},
                 {8, 32, 32, sppPhase, pmGroupDelay, spAmplt},
                 {7, 4, 16, sppPhase, pmPhaseDelay, spAmplt},
                 {2, 4, 4, sppAmplt, pm360, spPower}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        TDualRig rig(2);
        for (auto& a : rig.analyzers) {
            a->SetZeroPadding(c.PaddingBefore);
            // Recomputes with the new padding before the form draws, so that the starting data
            // match the settings.
            a->Update();
        }
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        QComboBox& box = *rig.form.Bar(2).SpectrumTypeBox;
        box.setCurrentIndex(c.Item);
        // setCurrentIndex() alone does not emit activated(), which is what stands for the user's
        // choice.
        emit box.activated(c.Item);
        auto& chart = static_cast<TSpectrumChart&>(ChartAt(rig.form, 2));
        EXPECT_EQ(chart.SpectrumPart(), c.Part);
        // The lower chart draws from the same analysers, but which part it shows is its own
        // setting.
        EXPECT_EQ(static_cast<TSpectrumChart&>(ChartAt(rig.form, 3)).SpectrumPart(), sppAmplt);
        for (auto& a : rig.analyzers) {
            EXPECT_EQ(a->ZeroPadding(), c.PaddingAfter);
            EXPECT_EQ(a->PhaseMode(), c.Phase);
            EXPECT_EQ(a->SpectrumType(), c.Type);
        }
        for (int slot = 0; slot < 2; ++slot) ExpectSlotDrawn(rig, chart, slot);
        // The form's own refresh shows the setting without choosing it again.
        box.setCurrentIndex(0);
        // The index 0 set above reached no handler, so the refresh has to bring the box back to
        // the item that matches the chart and its analysers.
        rig.form.UpdateTools();
        EXPECT_EQ(box.currentIndex(), c.Item);
    }
    // The box of the signal/spectrum chart spells two items its own way.
    TDualRig rig(1);
    const QComboBox& four = *rig.form.Bar(4).SpectrumTypeBox;
    const QComboBox& two = *rig.form.Bar(2).SpectrumTypeBox;
    EXPECT_EQ(four.itemText(3), "Peak to Peak");
    EXPECT_EQ(four.itemText(6), "Unwrapp phase");
    EXPECT_EQ(two.itemText(3), "Peak to peak");
    EXPECT_EQ(two.itemText(6), "Unwrapped phase");
    EXPECT_EQ(four.objectName(), "SpectrumTypeSSBox");
    // Finding the box by object name and getting the bar's own pointer ties the name to chart 3.
    EXPECT_EQ(rig.form.Pages().findChild<QComboBox*>("LogRangeFSBBox"), rig.form.Bar(3).LogRangeBox);
}

// Texts are compared letter for letter, so a caption or hint changed in the form has to be changed
// in this table as well.
TEST(DualChartsForm, ActionsCarryTheirCaptionsAndHints) {
    struct TCase {
        const char* Name;
        const char* Caption;
        const char* Hint;
    } cases[] = {
        {"ConfidenceActionFSU", "Confidence inervals", "Display confidence intervals around the active slot series"},
        {"MeasureAmpltActionFSB", "MeasureAmpltAction", "First peak marked will have amplitude set to 1"},
        {"MeasureFreqAction", "Measure frequency", "First peak marked will have frequency normalized to 1"},
        {"LogarithmicYAxisAction", "Log", "Show amplitude in [dB]"},
        {"ActiveSpectrumMarkingActionFSB", "Mark values", "Enables value marking cursor"},
        {"ActiveSignalMarkingSSAction", "Mark values", "Enables value marking cursor."},
        {"FilterMarkedPeaksActionFSU", "Filter peaks", "Filter all marked peaks."},
        {"SeriesSelectionActionB", "Series selection", "Select series to draw on the chart"},
        {"ChartActionCopyWMF", "Copy", "Copy chart to clipboard"},
        {"PrintBottomSSChart", "&Print...", "Print preview Chart"},
        {"UpperChartSSActionEditor", "&Edit...", "Edit Chart"},
        {"PeakScaleResetSSBottomAction", "Reset peak scale", "Reset left axis, if auto peak scaled."}};
    TDualRig rig(1);
    for (const TCase& c : cases) {
        // No display has been switched on, yet the search succeeds: the actions already exist
        // under the form's pages after construction.
        const QAction* action = rig.form.Pages().findChild<QAction*>(c.Name);
        ASSERT_NE(action, nullptr) << c.Name;
        EXPECT_EQ(action->text(), c.Caption) << c.Name;
        EXPECT_EQ(action->toolTip(), c.Hint) << c.Name;
    }
    EXPECT_EQ(rig.form.ChartEditor().Title(), "Editing chart...");
    // The edit action opens the form's own editor, the one whose title is checked above.
    EXPECT_EQ(rig.form.LowerActions().Edit->ChartEditor(), &rig.form.ChartEditor());
}

// The four combinations show that the two settings act apart: the mark cursor governs the mark
// boxes and filter actions, the logarithmic scale just the range box.
TEST(DualChartsForm, MarkingAndLogActionsEnableTheControlsTheyGovern) {
    struct TCase {
        bool Cursor, Logarithmic;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Cursor) + std::to_string(c.Logarithmic));
        TDualRig rig(1);
        rig.analyzers[0]->SetLogarithmic(c.Logarithmic);
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        FindSpectrumMarkTool(ChartAt(rig.form, 3))->SetCursorActive(c.Cursor);
        // The enabled states are worked out in the idle pass, run by hand here after the cursor
        // was set on the tool directly.
        UpdateIdleActions();
        const TChartBar& bar = rig.form.Bar(3);
        EXPECT_EQ(bar.SpectrumMarkAction->isChecked(), c.Cursor);
        EXPECT_EQ(bar.PeakMarkModeBox->isEnabled(), c.Cursor);
        EXPECT_EQ(bar.MarksDisplayBox->isEnabled(), c.Cursor);
        EXPECT_EQ(bar.FilterModeAction->isEnabled(), c.Cursor);
        EXPECT_EQ(bar.FilterMarkedPeaksAction->isEnabled(), c.Cursor);
        EXPECT_EQ(bar.LogRangeBox->isEnabled(), c.Logarithmic);
    }
}

TEST(DualChartsForm, ComplexPartBoxShowsForComplexDataAndChoosesThePartDrawn) {
    TDualRig rig(2);
    TVec z;
    z.Size(N, true);
    // Value n is n - 2n*i. At n = 3 that is 3 - 6i, with magnitude sqrt(9 + 36) = 3 * sqrt(5),
    // about 6.708, and imaginary part -6, the two numbers expected below.
    for (int n = 0; n < N; ++n) z.CValues()[n] = TCplx{TSample(n), TSample(-2 * n)};
    rig.inputs[1]->SetData(&z);
    auto& lower = static_cast<TSignalChart&>(ChartAt(rig.form, 1));
    // Set on the chart before the display is shown, so the box has to take its index from the
    // chart.
    lower.SetComplexSignalPart(cspMagnitude);
    rig.form.SwitchDisplay(rdSignal, &rig.host);
    EXPECT_EQ(rig.form.Bar(1).ComplexPartBox->currentIndex(), cspMagnitude);
    EXPECT_TRUE(rig.form.Bar(1).ComplexPartPlace->isVisible());
    EXPECT_NEAR(SlotSeries(lower, 1)->YValues()[3], 3 * std::sqrt(5.0), 1e-5);
    QComboBox& box = *rig.form.Bar(1).ComplexPartBox;
    box.setCurrentIndex(cspImaginary);
    emit box.activated(cspImaginary);
    EXPECT_EQ(lower.ComplexSignalPart(), cspImaginary);
    EXPECT_EQ(SlotSeries(lower, 1)->YValues()[3], -6);
    // The upper chart's data are real: its box hides.
    rig.form.SwitchSeriesVisible(1, 0, false);
    // Slot 1 is the complex one; with it hidden on chart 0, the real slot 0 remains there.
    EXPECT_FALSE(rig.form.Bar(0).ComplexPartPlace->isVisible());
    // The report memo of a spectrum chart shows while its hidden action is ticked.
    const TChartBar& spectrum = rig.form.Bar(3);
    // isHidden() gives the memo's own state. isVisible() would also be false because its panel is
    // not on show while the signal display is up.
    EXPECT_TRUE(spectrum.ReportMemo->isHidden());
    spectrum.ReportAction->setChecked(true);
    EXPECT_FALSE(spectrum.ReportMemo->isHidden());
    spectrum.ReportAction->setChecked(false);
    EXPECT_TRUE(spectrum.ReportMemo->isHidden());
}

// The current slot's analyser on the left spectrum chart holds these many limit vectors.
void SetLimits(TSpectrumAnalyzer& A, int Lower, int Upper) {
    // Sets how many vectors the lists hold and nothing else, as the tests using it look at the
    // counts and not at the limits.
    A.Stats().LowerLimit().SetCount(Lower);
    A.Stats().UpperLimit().SetCount(Upper);
}

// Both lists must hold exactly two vectors: 2/1 fails on one side, and 3/3 shows that more than
// two does not count either.
TEST(DualChartsForm, ConfidenceActionShowsWhileBothLimitListsHoldTwoVectors) {
    struct TCase {
        int Lower, Upper;
        bool Shown;
    } cases[] = {{2, 2, true}, {2, 1, false}, {1, 2, false}, {0, 0, false}, {3, 3, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Lower) + "/" + std::to_string(c.Upper));
        TDualRig rig(2);
        // The limits go to slot 1, which is made current, because the action follows the current
        // slot's analyser.
        rig.slotList.SetCurrentSlotIndex(1);
        SetLimits(*rig.analyzers[1], c.Lower, c.Upper);
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        QAction& action = *rig.form.Bar(2).ConfidenceAction;
        auto& chart = static_cast<TSpectrumChart&>(ChartAt(rig.form, 2));
        EXPECT_EQ(action.isVisible(), c.Shown);
        action.setChecked(true);
        // The tick was set by force; the refresh keeps it where the limits allow the action and
        // removes it elsewhere, and the chart's flag follows.
        rig.form.UpdateTools();
        EXPECT_EQ(action.isChecked(), c.Shown);
        EXPECT_EQ(chart.ConfidenceIntervalVisible, c.Shown);
        // The index is that of the current slot, and it is kept up to date even when no interval
        // is shown.
        EXPECT_EQ(chart.ConfidenceIntervalIndex, 1);
        if (c.Shown) {
            // trigger() flips the tick as a click would, and the chart's flag must drop at once,
            // without another UpdateTools().
            action.trigger();  // unticked by the user
            EXPECT_FALSE(chart.ConfidenceIntervalVisible);
        }
    }
}

// With no current slot (-1) both settings stay. Slot 1 has no limits, so the confidence action
// goes but the cursor stays. Slot 2 is hidden on the chart, so the cursor is switched off while
// the confidence action is left as it was.
TEST(DualChartsForm, WithoutACurrentSlotUpdateToolsLeavesCursorsAndConfidenceAlone) {
    // Slot 0 holds confidence limits, slot 1 none, slot 2 is not shown on the left chart.
    struct TCase {
        int Slot;
        bool CursorAfter, ConfidenceAfter;
    } cases[] = {{-1, true, true}, {0, true, true}, {1, true, false}, {2, false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Slot);
        TDualRig rig(3);
        SetLimits(*rig.analyzers[0], 2, 2);
        rig.form.SwitchDisplay(rdSpectrum, &rig.host);
        rig.form.SwitchSeriesVisible(2, 2, false);
        TSpectrumMarkTool* tool = FindSpectrumMarkTool(ChartAt(rig.form, 2));
        ASSERT_NE(tool, nullptr);
        tool->SetCursorActive(true);
        QAction& action = *rig.form.Bar(2).ConfidenceAction;
        // Shown and ticked by hand, so that whatever is missing after UpdateTools() was taken away
        // by it.
        action.setVisible(true);
        action.setChecked(true);
        // Changed after the display and the controls are prepared, so the refresh meets the new
        // current slot with the old settings still in place.
        rig.slotList.SetCurrentSlotIndex(c.Slot);
        rig.form.UpdateTools();
        EXPECT_EQ(tool->CursorActive(), c.CursorAfter);
        EXPECT_EQ(action.isVisible(), c.ConfidenceAfter);
        EXPECT_EQ(action.isChecked(), c.ConfidenceAfter);
    }
}

TEST(DualChartsForm, LowerPartTakesHalfThePanelRoundedDown) {
    struct TCase {
        int Height, Lower;
    } cases[] = {{401, 200}, {400, 200}, {1, 0}, {0, 0}};
    TDualRig rig(1);
    // Margins would take rows from the panel, and its height would no longer equal the host's.
    rig.host.layout()->setContentsMargins(0, 0, 0, 0);
    rig.form.SwitchDisplay(rdSignalSpectrum, &rig.host);
    rig.host.show();
    for (const TCase& c : cases) {
        rig.host.resize(640, c.Height);
        const TChartPairPanel& panel = rig.form.SignalSpectrumPanel();
        // Stops here if a minimum size kept the panel from the height asked for; the expected
        // rectangles would then mean nothing.
        ASSERT_EQ(panel.height(), c.Height);
        // The upper part gets the odd row: at 401 the lower one is 401 / 2 = 200 high and starts
        // at y = 201. At height 1 the upper part keeps the single row.
        EXPECT_EQ(panel.LowerPart()->geometry(), QRect(0, c.Height - c.Lower, 640, c.Lower)) << c.Height;
        EXPECT_EQ(panel.UpperPart()->geometry(), QRect(0, 0, 640, c.Height - c.Lower)) << c.Height;
    }
}

TEST(DualChartsForm, ChartsBlockSavesLoadsAndSavesAgainByteForByte) {
    // Uses chart 2, the upper spectrum chart, of the form's six.
    ExpectChartsBlockRoundTrip<TDualChChartsForm>(rdSpectrum, 2, 6);
}

// A click with "Mark values" on marks the peak, and the mark is labelled with the marked
// amplitude (as the mark tool formats it), drawn transparent (no box behind the text) at
// the mark.
TEST(DualChartsForm, AMarkedPeakIsLabelledWithItsAmplitude) {
    TDualRig rig(1);
    rig.host.layout()->setContentsMargins(0, 0, 0, 0);
    rig.host.resize(900, 640);
    rig.host.show();
    rig.form.SwitchDisplay(rdSpectrum, &rig.host);
    TAnalysisChart& chart = ChartAt(rig.form, 2);
    // Two grabbed pictures are compared pixel by pixel further down, so the drawing is kept to
    // plain, unblended pixels.
    chart.SetAntialiasing(false);
    rig.form.Bar(2).SpectrumMarkAction->trigger();
    TSpectrumMarkTool* tool = FindSpectrumMarkTool(chart);
    // The action must have switched the cursor on and given the tool a series for its marks, or
    // the click below would have nothing to act on.
    ASSERT_TRUE(tool && tool->CursorActive() && tool->MarkSeries());
    (void)chart.Widget()->grab();
    // Slot 0's sine lies on line 8.
    const TVec& amplt = rig.analyzers[0]->Amplt();
    // Line k lies at BandWidthL + k * HzRes, the same rule by which the series gets its x values.
    const double line = 8 * rig.analyzers[0]->HzRes() + rig.analyzers[0]->BandWidthL();
    // Read after the grab above, because painting lays out the plot and the axis from which the
    // click position is computed.
    const QRect plot = chart.ChartRect();
    const QPoint at(chart.BottomAxis().CalcPosValue(line), plot.top() + plot.height() / 2);
    // Comes from one pixel beside the target, so that the second call is a real move onto it and
    // the tool can follow the pointer before the click.
    QTest::mouseMove(chart.Widget(), at + QPoint(1, 0));
    QTest::mouseMove(chart.Widget(), at);
    QTest::mouseClick(chart.Widget(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(rig.analyzers[0]->Marks().Count(), 1);
    TChartSeries& marks = *tool->MarkSeries();
    ASSERT_EQ(marks.Count(), 1);
    // At the peak the tool places (its approximation lies within the line's bin).
    EXPECT_NEAR(marks.XValues()[0], line, rig.analyzers[0]->HzRes() / 2);
    // A loose tolerance, since the mark sits at an approximated peak and not necessarily on the
    // line's own value.
    EXPECT_NEAR(marks.YValues()[0], amplt.Values()[8], 1e-2);
    EXPECT_TRUE(marks.Marks().Visible());
    // The format keeps two decimals and adds a third when it is not zero: 1.5 reads "1.50" and
    // 1.234 reads "1.234".
    EXPECT_EQ(marks.MarkText(0), FormatFloat("0.00#", marks.YValues()[0]));

    EXPECT_TRUE(marks.Marks().Transparent());
    const QImage picture = chart.Widget()->grab().toImage();
    chart_test_support::SavePicture(picture, "dual_charts_marked_peak");
    EXPECT_TRUE(chart_test_support::MarkFillBounds(picture).isEmpty()) << "a box behind the label";
    // The label: what the picture holds beyond the same chart without it.
    marks.Marks().SetVisible(false);
    const QImage unlabelled = chart.Widget()->grab().toImage();
    marks.Marks().SetVisible(true);
    // Grows to the smallest rectangle around the pixels that differ between the two pictures; as
    // the label alone was switched off, that is where its text was drawn.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != unlabelled.pixel(x, y)) box = box.united(QRect(x, y, 1, 1));
    // An empty rectangle would turn the position checks below into comparisons of meaningless
    // edges.
    ASSERT_FALSE(box.isEmpty()) << "no label drawn";
    const QPoint mark(marks.CalcXPos(0), marks.CalcYPos(0));
    const int textWidth = QFontMetrics(TCustomChart::TextFont()).horizontalAdvance(QString::fromStdString(marks.MarkText(0)));
    EXPECT_GE(box.width(), textWidth - 2);  // the text's ink, within its side bearings
    EXPECT_TRUE(box.left() <= mark.x() && mark.x() <= box.right()) << "the label stands off the mark";
    // The label may stand above or below its mark, so the nearer of its two horizontal edges is
    // measured; two pixels are allowed beyond the arrow's length.
    EXPECT_LE(std::min(std::abs(box.bottom() - mark.y()), std::abs(box.top() - mark.y())),
              marks.Marks().ArrowLength() + 2);
}

TEST(DualChartsForm, PicturesOfTheThreePanels) {
    TDualRig rig(3);
    rig.host.layout()->setContentsMargins(0, 0, 0, 0);
    rig.host.resize(900, 640);
    // Done on all six charts before the first display is shown, as the colour count below needs
    // line pixels in the exact slot colour.
    for (int c = 0; c < 6; ++c) ChartAt(rig.form, c).SetAntialiasing(false);
    struct TCase {
        TDataDisplay Display;
        const char* Name;
    } cases[] = {{rdSignal, "dual_charts_signal"}, {rdSpectrum, "dual_charts_spectrum"},
                 {rdSignalSpectrum, "dual_charts_signal_spectrum"}};
    rig.host.show();
    for (const TCase& c : cases) {
        rig.form.SwitchDisplay(c.Display, &rig.host);
        const QImage picture = rig.host.grab().toImage();
        // Saved ahead of the checks, so the picture is there to look at when a colour is not
        // found.
        chart_test_support::SavePicture(picture, c.Name);
        // Every slot's colour is on the picture.
        for (int slot = 0; slot < 3; ++slot) {
            const QRgb colour = chart_test_support::Rgb(rig.slotList.Items(slot)->Color());
            int found = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) found += chart_test_support::At(picture, x, y) == colour;
            // Counts over the whole panel, so it shows that a slot was drawn somewhere, not that
            // it is on both charts.
            EXPECT_GT(found, 0) << c.Name << " slot " << slot;
        }
    }
}

}  // namespace test_dual_charts
}  // namespace

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/series/grid_series.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/chart_actions.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace test_chart_actions {

// A signal of a few samples and its spectrum.
struct TSpectrumData {
    TSignal Signal{nullptr};
    TSpectrumAnalyzer Analyser{nullptr};
    TSpectrumData() {
        TVec v;
        v.SetLength(16);
        for (int i = 0; i < 16; ++i) v.Values()[i] = static_cast<TSample>(i % 4 == 0 ? 1 : 0);
        Signal.SetData(&v);
        Signal.SetSamplingFrequency(16);
        Analyser.SetInput(&Signal);
        Analyser.Update();
    }
};

// A spectrum chart whose item shows the analyser in Line, with a mark tool on Line that
// shows its marks in Marks.
struct TSpectrumFixture {
    TSpectrumData Data;
    TSpectrumChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPointSeries Marks{nullptr};
    TSpectrumMarkTool* Tool = new TSpectrumMarkTool(&Chart);
    TSpectrumFixture() {
        Chart.SetName("SpectrumChart");
        Line.SetParentChart(&Chart);
        Marks.SetParentChart(&Chart);
        TSpectrumTeeItem* item = Chart.Spectrums().Add();
        item->SetInput(&Data.Analyser);
        item->SetSeries(&Line);
        Tool->SetParentChart(&Chart);
        Tool->SetSeries(&Line);
        Tool->SetMarkSeries(&Marks);
    }
    ~TSpectrumFixture() {
        Line.SetParentChart(nullptr);
        Marks.SetParentChart(nullptr);
    }
};

struct TSignalFixture {
    TSignalChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPointSeries Marks{nullptr};
    TSignalMarkTool* Tool = new TSignalMarkTool(&Chart);
    TSignalFixture() {
        Line.SetParentChart(&Chart);
        Marks.SetParentChart(&Chart);
        Tool->SetParentChart(&Chart);
        Tool->SetSeries(&Line);
        Tool->SetMarkSeries(&Marks);
    }
    ~TSignalFixture() {
        Line.SetParentChart(nullptr);
        Marks.SetParentChart(nullptr);
    }
};

// Every action with the caption and hint it is made with.
TEST(ChartActions, CaptionsAndHints) {
    struct TCase {
        std::unique_ptr<QAction> Action;
        const char* Caption;
        const char* Hint;
    };
    TCase cases[] = {
        {std::make_unique<TSpectrumChartAction>(), "", ""},
        {std::make_unique<TMarkPeakAction>(), "Single peak", "Marks a single peak when clicking on it with the marker."},
        {std::make_unique<TActiveSpectrumMarkingAction>(), "Mark values", "Enables value marking cursor"},
        {std::make_unique<TFilterMarkedPeaksAction>(), "Filter peaks", "Filter all marked peaks."},
        {std::make_unique<TFilterModeAction>(), "Filter peak", "Filters the selected peak from the time signal."},
        {std::make_unique<TLogarithmicYAxisAction>(), "Log amplitude", "Show amplitude in [dB]"},
        {std::make_unique<TSignalChartAction>(), "", ""},
        {std::make_unique<TSignalMarkAction>(), "", ""},
        {std::make_unique<TActiveSignalMarkingAction>(), "Mark values", "Enables value marking cursor"},
        {std::make_unique<TPeakScaleResetAction>(), "Reset peak scale", "Reset left axis, if auto peak scaled."},
        {std::make_unique<TChartActionCopyWMF>(), "Copy", "Copy chart to clipboard"},
        {std::make_unique<TSpectrogramPeakScaleAction>(), "Reset peak scale", "Reset peak-scale, if auto peak scaled."},
        {std::make_unique<TSharpContrastAction>(), "Sharp contrast",
         "Enables sharp color transitions for three color model."},
        {std::make_unique<TSwapColorsAction>(), "Swap colors", "Swaps top and bottom colors."},
        {std::make_unique<TChartActionEditor>(), "&Edit...", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Action->text().toStdString(), c.Caption);
        EXPECT_EQ(c.Action->statusTip().toStdString(), c.Hint) << c.Caption;
    }
}

// "Mark values" turns the cursor on and off only for a tool with both series; without one
// it turns the cursor off, and the update disables the action. Both chart kinds alike.
template <class TFixture, class TAction>
void CheckMarkValues() {
    struct TCase {
        bool Series, MarkSeries, StartActive;
        bool ActiveAfter, Enabled;
    };
    const TCase cases[] = {
        {true, true, false, true, true},    {true, true, true, false, true},   {false, true, true, false, false},
        {true, false, true, false, false},  {false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        TFixture f;
        TAction action;
        action.SetChart(&f.Chart);
        f.Tool->SetCursorActive(c.StartActive);
        if (!c.Series) f.Tool->SetSeries(nullptr);
        if (!c.MarkSeries) f.Tool->SetMarkSeries(nullptr);
        action.trigger();
        EXPECT_EQ(f.Tool->CursorActive(), c.ActiveAfter) << c.Series << c.MarkSeries << c.StartActive;
        UpdateIdleActions();
        EXPECT_EQ(action.isChecked(), c.ActiveAfter);
        EXPECT_EQ(action.isEnabled(), c.Enabled) << c.Series << c.MarkSeries << c.StartActive;
    }
    // A hidden series disables it too; without a tool the update leaves it alone.
    TFixture f;
    TAction action;
    action.SetChart(&f.Chart);
    f.Line.SetActive(false);
    UpdateIdleActions();
    EXPECT_FALSE(action.isEnabled());
    f.Chart.ClearTools();
    action.setEnabled(true);
    UpdateIdleActions();
    EXPECT_TRUE(action.isEnabled());
}

TEST(ChartActions, MarkValues) {
    CheckMarkValues<TSpectrumFixture, TActiveSpectrumMarkingAction>();
    CheckMarkValues<TSignalFixture, TActiveSignalMarkingAction>();
}

// Of two mark tools only the first in the tool list is used.
TEST(ChartActions, FirstMarkToolActs) {
    TSpectrumFixture f;
    auto* second = new TSpectrumMarkTool(&f.Chart);
    second->SetParentChart(&f.Chart);
    second->SetSeries(&f.Line);
    second->SetMarkSeries(&f.Marks);
    for (TSpectrumMarkTool* t : {f.Tool, second}) {
        t->SetMarkMode(mmHarmonic);
        t->SetActive(false);
    }
    TMarkPeakAction peak;
    peak.SetChart(&f.Chart);
    peak.trigger();
    EXPECT_TRUE(f.Tool->Active());
    EXPECT_EQ(f.Tool->MarkMode(), mmSingle);
    EXPECT_FALSE(second->Active());
    EXPECT_EQ(second->MarkMode(), mmHarmonic);
    TFilterModeAction filter;
    filter.SetChart(&f.Chart);
    filter.trigger();
    EXPECT_TRUE(f.Tool->PeakFilterMode());
    EXPECT_FALSE(second->PeakFilterMode());
}

// The filter mode flips the tool's switch and sets the spectrum's peak interpolation to
// numeric, switching off as well as on; the update shows the switch.
TEST(ChartActions, FilterModeSetsNumericInterpolationBothWays) {
    TSpectrumFixture f;
    TFilterModeAction action;
    action.SetChart(&f.Chart);
    for (bool expected : {true, false}) {
        f.Data.Analyser.Peaks().Interpolation().SetMethod(imQuadratic);
        action.trigger();
        EXPECT_EQ(f.Tool->PeakFilterMode(), expected);
        EXPECT_EQ(f.Data.Analyser.Peaks().Interpolation().Method(), imNumeric) << expected;
        UpdateIdleActions();
        EXPECT_EQ(action.isChecked(), expected);
    }
}

// The log action switches every item's analyser and starts the peak-hold ranges over. An
// item whose list index lies outside its list raises the list's index error, and nothing
// after it is switched; the update passes over such an item to the first analyser.
TEST(ChartActions, LogarithmicAmplitude) {
    TPromptsScope prompts;
    TSpectrumFixture f;
    TSpectrumList list(nullptr);
    list.SetCount(1);
    auto* stray = static_cast<TSpectrumTeeItem*>(f.Chart.Spectrums().Insert(0));
    stray->SetInputs(&list);
    stray->SetInputsItemIndex(3);
    ASSERT_EQ(stray->InputsItemIndex(), 3);
    auto* hold = new TAxisScaleTool(&f.Chart);
    hold->SetParentChart(&f.Chart);
    hold->SetAxis(&f.Chart.LeftAxis());
    hold->SetAxisScaleMode(amPeakHold);
    f.Chart.LeftAxis().SetAutomatic(false);
    f.Line.AddXY(0, 2);
    (void)f.Chart.TeeCreateImage(300, 200);
    ASSERT_GT(f.Tool->Active() ? hold->HeldMaximum() : 0, 0);

    TLogarithmicYAxisAction action;
    action.SetChart(&f.Chart);
    action.trigger();
    EXPECT_EQ(prompts->Messages, (std::vector<std::string>{"List index out of bounds (3)"}));
    EXPECT_FALSE(f.Data.Analyser.Logarithmic());
    EXPECT_FALSE(action.isChecked());
    EXPECT_GT(hold->HeldMaximum(), 0);
    // The update reads the first analyser.
    f.Data.Analyser.SetLogarithmic(true);
    UpdateIdleActions();
    EXPECT_TRUE(action.isChecked());
    f.Data.Analyser.SetLogarithmic(false);
    UpdateIdleActions();
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(prompts->Messages.size(), 1u);

    // Inside its list the item's member (no analyser) is passed over.
    stray->SetInputsItemIndex(0);
    action.trigger();
    EXPECT_TRUE(f.Data.Analyser.Logarithmic());
    EXPECT_TRUE(action.isChecked());
    EXPECT_LT(hold->HeldMaximum(), -1e308);
    action.trigger();
    EXPECT_FALSE(f.Data.Analyser.Logarithmic());
    EXPECT_EQ(prompts->Messages.size(), 1u);
}

TEST(ChartActions, LogarithmicWithoutItemsOnlyFlips) {
    TSpectrumChart chart(nullptr);
    auto* hold = new TAxisScaleTool(&chart);
    hold->SetParentChart(&chart);
    hold->SetAxis(&chart.LeftAxis());
    hold->SetAxisScaleMode(amPeakHold);
    TLineSeries line(nullptr);
    line.SetParentChart(&chart);
    line.AddXY(0, 1);
    chart.LeftAxis().SetAutomatic(false);
    (void)chart.TeeCreateImage(300, 200);
    ASSERT_GT(hold->HeldMaximum(), 0);
    TLogarithmicYAxisAction action;
    action.SetChart(&chart);
    action.trigger();
    EXPECT_TRUE(action.isChecked());
    EXPECT_LT(hold->HeldMaximum(), -1e308);
    UpdateIdleActions();
    EXPECT_TRUE(action.isChecked());
    line.SetParentChart(nullptr);
}

// The peak-scale reset: a zoomed chart is unzoomed and its bottom axis keeps its own
// Automatic; an unzoomed one gets an automatic bottom axis. Only peak-hold tools reset.
TEST(ChartActions, PeakScaleReset) {
    for (bool zoomed : {true, false}) {
        TSpectrumFixture f;
        f.Line.AddXY(0, 1);
        f.Line.AddXY(10, 3);
        auto* hold = new TAxisScaleTool(&f.Chart);
        auto* automatic = new TAxisScaleTool(&f.Chart);
        for (TAxisScaleTool* t : {hold, automatic}) {
            t->SetParentChart(&f.Chart);
            t->SetAxis(&f.Chart.LeftAxis());
        }
        hold->SetAxisScaleMode(amPeakHold);
        automatic->SetAxisScaleMode(amNone);
        f.Chart.LeftAxis().SetAutomatic(false);
        f.Chart.BottomAxis().SetMinMax(2, 8);
        (void)f.Chart.TeeCreateImage(300, 200);
        const double held = hold->HeldMaximum();
        if (zoomed) f.Chart.ZoomRect(f.Chart.ChartRect().adjusted(20, 20, -20, -20));
        TPeakScaleResetAction action;
        action.SetChart(&f.Chart);
        action.trigger();
        EXPECT_LT(hold->HeldMaximum(), held);
        EXPECT_FALSE(f.Chart.Zoomed());
        EXPECT_EQ(f.Chart.BottomAxis().Automatic(), !zoomed);
        if (zoomed) {
            EXPECT_EQ(f.Chart.BottomAxis().Minimum(), 2);
        }
    }
}

// Failures of the engine-based actions end in a message, never in the event loop.
TEST(ChartActions, FailuresAreShown) {
    TPromptsScope prompts;
    TSpectrumChart chart(nullptr);
    chart.SetName("Spectra");
    TPeakScaleResetAction reset;
    reset.SetChart(&chart);
    reset.trigger();
    // Unbound actions raise on the chart given to them.
    TPeakScaleResetAction unboundReset;
    TSpectrogramPeakScaleAction spectrogram;
    TSharpContrastAction sharp;
    TSwapColorsAction swap;
    TChartActionCopyWMF copy;
    const std::pair<TChartToolAction*, const char*> unbound[] = {
        {&unboundReset, "TAxisScaleTool.Chart = nil"}, {&spectrogram, "TChartAction.Chart = nil"},
        {&sharp, "TChartAction.Chart = nil"},          {&swap, "TChartAction.Chart = nil"},
    };
    for (const auto& [action, message] : unbound) {
        try {
            action->ExecuteTarget(&chart);
            ADD_FAILURE() << message;
        } catch (const EKorvaneException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    try {
        copy.ExecuteTarget(nullptr);
        ADD_FAILURE() << "copy";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "TCursorMarkTool.Chart = nil");
    }
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"TAxisScaleTool not found in Spectra.Tools"});
}

// The copy never shows the mark cursor, and the cursor comes back as it was, also when the
// copy fails.
TEST(ChartActions, CopyHidesTheCursor) {
    TPromptsScope prompts;
    for (bool active : {true, false})
        for (bool fails : {false, true}) {
            TSpectrumFixture f;
            f.Chart.SetBounds(300, 200);
            f.Tool->SetCursorActive(active);
            bool seenActive = true;
            f.Chart.OnAfterDraw = [&](TObject*) {
                seenActive = f.Tool->CursorActive();
                if (fails) throw Exception("no room");
            };
            QApplication::clipboard()->clear();
            TChartActionCopyWMF copy;
            copy.SetChart(&f.Chart);
            copy.trigger();
            EXPECT_FALSE(seenActive);
            EXPECT_EQ(f.Tool->CursorActive(), active) << fails;
            const QMimeData* copied = QApplication::clipboard()->mimeData();
            EXPECT_EQ(copied && copied->hasImage(), !fails);
        }
    EXPECT_EQ(prompts->Messages, std::vector<std::string>(2, "no room"));
    QApplication::clipboard()->clear();
}

// The palette actions work on the chart's first grid series; sharp contrast flips Checked
// also without one.
TEST(ChartActions, PaletteActions) {
    TChart chart(nullptr);
    TSharpContrastAction sharp;
    sharp.SetChart(&chart);
    sharp.trigger();
    EXPECT_TRUE(sharp.isChecked());
    TRixGridSeries grid(nullptr);
    grid.SetParentChart(&chart);
    sharp.trigger();
    EXPECT_FALSE(sharp.isChecked());
    EXPECT_FALSE(grid.ColorPalette().SharpContrast());
    sharp.trigger();
    EXPECT_TRUE(grid.ColorPalette().SharpContrast());
    const TColor top = grid.ColorPalette().TopColor(), bottom = grid.ColorPalette().BottomColor();
    TSwapColorsAction swap;
    swap.SetChart(&chart);
    swap.trigger();
    EXPECT_EQ(grid.ColorPalette().TopColor(), bottom);
    EXPECT_EQ(grid.ColorPalette().BottomColor(), top);
    grid.SetParentChart(nullptr);
}

// An action whose chart was released forgets it and does nothing.
TEST(ChartActions, OutlivingTheChart) {
    TPromptsScope prompts;
    auto* spectrum = new TSpectrumChart(nullptr);
    auto* plain = new TSpectrumChart(nullptr);
    TActiveSpectrumMarkingAction marking;
    TLogarithmicYAxisAction log;
    TPeakScaleResetAction reset;
    TChartActionEditor editor;
    marking.SetChart(spectrum);
    log.SetChart(spectrum);
    reset.SetChart(plain);
    editor.SetChart(plain);
    delete spectrum;
    delete plain;
    EXPECT_EQ(marking.Chart(), nullptr);
    EXPECT_EQ(reset.Chart(), nullptr);
    for (QAction* a : std::initializer_list<QAction*>{&marking, &log, &reset, &editor}) a->trigger();
    UpdateIdleActions();
    EXPECT_FALSE(log.isChecked());
    EXPECT_TRUE(prompts->Messages.empty());
}

// The update pass runs once when the event loop falls idle, however often it was asked
// for; a form's OnUpdate takes the place of the action's own step.
TEST(ChartActions, IdleUpdateIsCoalesced) {
    TSpectrumFixture f;
    TFilterModeAction action;
    action.SetChart(&f.Chart);
    int updates = 0;
    action.OnUpdate = [&](TIdleAction* Sender) {
        EXPECT_EQ(Sender, &action);
        ++updates;
    };
    f.Tool->SetPeakFilterMode(true);
    for (int i = 0; i < 5; ++i) RequestIdleActionUpdate();
    // The first moment the loop would wait: the pass has run by then, once.
    QEventLoop loop;
    int seen = -1;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (seen < 0) seen = updates;
        loop.quit();
    });
    QTimer::singleShot(1000, &loop, [&] { loop.quit(); });
    loop.exec();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(action.isChecked());  // the handler replaced the own step
    action.OnUpdate = nullptr;
    UpdateIdleActions();
    EXPECT_TRUE(action.isChecked());
}

}  // namespace test_chart_actions
}  // namespace

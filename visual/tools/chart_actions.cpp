/*
 * Implements the chart's menu and button actions by looking up the tool, analyser or grid series
 * they work on at each call, so no pointer to one is kept between calls. ExecuteTarget changes the
 * object found, and UpdateTarget copies its state back into the action's check mark or enabled
 * state. Mark actions do nothing when their tool is absent, while the grid and peak-scale actions
 * raise EKorvaneException when no chart is set. The spectrum and signal marking actions share the
 * cursor templates in chart_actions.
 */
#include "visual/tools/chart_actions.h"

#include <algorithm>

#include "dsp/pipeline/lists.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "visual/chart/chart_pictures.h"
#include "visual/series/grid_series.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"
#include "visual/tools/tool_lookups.h"

namespace chart_actions {

// The analyser an item of a spectrum chart shows, when it has one whose amplitude can be
// switched to dB. With Strict, an item whose list index lies outside its list raises the
// list's index error; without, it resolves to none (the idle update, which would raise
// again at every pass).
TCustomSpectrumAnalyzer* ItemAnalyser(TSpectrumTeeItem& Item, bool Strict) {
    // Only an item without a direct Input takes this path; the list's own Items call is what
    // raises for a bad index.
    if (Strict && !Item.Input() && Item.Inputs())
        return dynamic_cast<TCustomSpectrumAnalyzer*>(Item.Inputs()->Items(Item.InputsItemIndex()));
    return dynamic_cast<TCustomSpectrumAnalyzer*>(Item.Resolve());
}

// What both marking actions do: the cursor goes on only for a tool that can show marks.
template <class TTool>
void ToggleCursor(TTool* Tool) {
    if (!Tool) return;
    // Without both a series and a mark series the cursor is forced off, even if it was on;
    // otherwise each call flips it.
    Tool->SetCursorActive(Tool->Series() && Tool->MarkSeries() ? !Tool->CursorActive() : false);
}

template <class TTool>
void ShowCursorState(QAction& Action, TTool* Tool) {
    // Without a tool the action keeps the check mark and enabled state it last had.
    if (!Tool) return;
    Action.setChecked(Tool->CursorActive());
    // Stricter than ToggleCursor: the source series must also be active for the action to be
    // enabled.
    Action.setEnabled(Tool->Series() && Tool->Series()->Active() && Tool->MarkSeries());
}

TRixGridSeries* GridSeries(TChart* Chart) {
    // A missing chart is an error, but a chart without a grid series is not: callers test the
    // result for null.
    if (!Chart) throw EKorvaneException("TChartAction.Chart = nil");
    return tool_lookups::FirstSeries<TRixGridSeries>(*Chart);
}

}  // namespace chart_actions

// ---------------------------------------------------------------------------------
// Spectrum chart actions.

TSpectrumMarkTool* TSpectrumChartAction::MarkTool() const {
    return Chart() ? tool_lookups::FirstTool<TSpectrumMarkTool>(*Chart()) : nullptr;
}

void TMarkPeakAction::ExecuteTarget(TSpectrumChart&) {
    if (TSpectrumMarkTool* tool = MarkTool()) {
        // Sets a fixed state and toggles nothing, so repeating the action leaves the tool active
        // in single mode.
        tool->SetActive(true);
        tool->SetMarkMode(mmSingle);
    }
}

TActiveSpectrumMarkingAction::TActiveSpectrumMarkingAction(QObject* Parent)
    : TMarkPeakAction("Mark values", "Enables value marking cursor", Parent) {
    setCheckable(true);
}

void TActiveSpectrumMarkingAction::ExecuteTarget(TSpectrumChart&) { chart_actions::ToggleCursor(MarkTool()); }

void TActiveSpectrumMarkingAction::UpdateTarget() { chart_actions::ShowCursorState(*this, MarkTool()); }

void TFilterMarkedPeaksAction::ExecuteTarget(TSpectrumChart&) {
    if (TSpectrumMarkTool* tool = MarkTool()) tool->FilterPeaks();
}

TFilterModeAction::TFilterModeAction(QObject* Parent)
    : TMarkPeakAction("Filter peak", "Filters the selected peak from the time signal.", Parent) {
    setCheckable(true);
}

void TFilterModeAction::ExecuteTarget(TSpectrumChart&) {
    TSpectrumMarkTool* tool = MarkTool();
    if (!tool) return;
    tool->SetPeakFilterMode(!tool->PeakFilterMode());
    // Runs whether the filter mode was just switched on or off, and only when the marked spectrum
    // is a TStaticSpectrumAnalyzer.
    if (auto* spectrum = dynamic_cast<TStaticSpectrumAnalyzer*>(tool->GetSpectrum()))
        spectrum->Peaks().Interpolation().SetMethod(imNumeric);
}

void TFilterModeAction::UpdateTarget() {
    if (TSpectrumMarkTool* tool = MarkTool()) setChecked(tool->PeakFilterMode());
}

TLogarithmicYAxisAction::TLogarithmicYAxisAction(QObject* Parent)
    : TSpectrumChartAction("Log amplitude", "Show amplitude in [dB]", Parent) {
    setCheckable(true);
}

void TLogarithmicYAxisAction::ExecuteTarget(TSpectrumChart& Target) {
    // One new state is worked out from the check mark and given to every analyser found, so items
    // that differed before end up in the same unit.
    const bool logarithmic = !isChecked();
    TSpectrumTeeCollection& items = Target.Spectrums();
    for (int i = 0; i < items.Count(); ++i) {
        TCustomSpectrumAnalyzer* analyser = chart_actions::ItemAnalyser(*items.Items(i), true);
        if (!analyser) continue;
        analyser->SetLogarithmic(logarithmic);
        // Needed only for the TSpectrumAnalyzer type, and called after SetLogarithmic so that it
        // sees the new setting.
        if (auto* full = dynamic_cast<TSpectrumAnalyzer*>(analyser)) full->UpdateLogarithmic();
    }
    // The held ranges start over in the new unit.
    for (TAxisScaleTool* tool : tool_lookups::ToolsOf<TAxisScaleTool>(Target))
        if (tool->AxisScaleMode() == amPeakHold) tool->Reset();
    // Set last, so an index error raised in the loop leaves the check mark as it was.
    setChecked(logarithmic);
}

void TLogarithmicYAxisAction::UpdateTarget() {
    TSpectrumChart* chart = Chart();
    if (!chart) return;
    TSpectrumTeeCollection& items = chart->Spectrums();
    // The first item that has an analyser decides the check mark. With none, the mark stays
    // unchanged.
    for (int i = 0; i < items.Count(); ++i)
        if (TCustomSpectrumAnalyzer* analyser = chart_actions::ItemAnalyser(*items.Items(i), false)) {
            setChecked(analyser->Logarithmic());
            return;
        }
}

// ---------------------------------------------------------------------------------
// Signal chart actions.

TSignalMarkTool* TSignalMarkAction::MarkTool() const {
    return Chart() ? tool_lookups::FirstTool<TSignalMarkTool>(*Chart()) : nullptr;
}

TActiveSignalMarkingAction::TActiveSignalMarkingAction(QObject* Parent)
    : TSignalMarkAction("Mark values", "Enables value marking cursor", Parent) {
    setCheckable(true);
}

void TActiveSignalMarkingAction::ExecuteTarget(TSignalChart&) { chart_actions::ToggleCursor(MarkTool()); }

void TActiveSignalMarkingAction::UpdateTarget() { chart_actions::ShowCursorState(*this, MarkTool()); }

// ---------------------------------------------------------------------------------
// The engine's chart actions.

TChartToolAction::TChartToolAction(const QString& Caption, const QString& Hint, QObject* Parent)
    : TChartAction(Caption, Parent) {
    setStatusTip(Hint);
    setToolTip(Hint);
}

void TPeakScaleResetAction::ExecuteTarget(TChart*) {
    TChart* chart = Chart();
    if (!chart) throw EKorvaneException("TAxisScaleTool.Chart = nil");
    // One tool of any mode is enough to avoid the error below, but only those in amPeakHold are
    // reset.
    const std::vector<TAxisScaleTool*> tools = tool_lookups::ToolsOf<TAxisScaleTool>(*chart);
    if (tools.empty()) throw EKorvaneException("TAxisScaleTool not found in " + chart->Name() + ".Tools");
    for (TAxisScaleTool* tool : tools)
        if (tool->AxisScaleMode() == amPeakHold) tool->Reset();
    // A zoomed chart only loses its zoom here. The bottom axis is made automatic when the action
    // runs on a chart that is not zoomed.
    if (chart->Zoomed())
        chart->UndoZoom();
    else
        chart->BottomAxis().SetAutomatic(true);
}

void TChartActionCopyWMF::ExecuteTarget(TChart* Target) {
    if (!Target) throw EKorvaneException("TCursorMarkTool.Chart = nil");
    // The picture never shows the mark cursor; the tool gets its cursor back whatever the
    // copy does.
    TCursorMarkTool* tool = tool_lookups::FirstTool<TCursorMarkTool>(*Target);
    // Read before the cursor is switched off, since both the normal and the failing path restore
    // this value.
    const bool active = tool && tool->CursorActive();
    if (tool) tool->SetCursorActive(false);
    try {
        // The lower limit of 1 keeps the picture size positive: a chart of width 0 and height 200
        // is copied as 1 by 200.
        CopyChartToClipboard(*Target, std::max(1, Target->Width()), std::max(1, Target->Height()));
    } catch (...) {
        if (tool) tool->SetCursorActive(active);
        throw;
    }
    if (tool) tool->SetCursorActive(active);
}

void TSpectrogramPeakScaleAction::ExecuteTarget(TChart*) {
    // A chart without a grid series is left alone; a missing chart raises in GridSeries.
    if (TRixGridSeries* grid = chart_actions::GridSeries(Chart())) grid->ColorPalette().ResetPeakScale();
}

TSharpContrastAction::TSharpContrastAction(QObject* Parent)
    : TChartToolAction("Sharp contrast", "Enables sharp color transitions for three color model.", Parent) {
    setCheckable(true);
}

void TSharpContrastAction::ExecuteTarget(TChart*) {
    // Looked up before the check mark flips, so the error for a missing chart leaves the mark
    // unchanged.
    TRixGridSeries* grid = chart_actions::GridSeries(Chart());
    setChecked(!isChecked());
    // isChecked already returns the flipped value here, so the palette and the check mark agree.
    if (grid) grid->ColorPalette().SetSharpContrast(isChecked());
}

void TSwapColorsAction::ExecuteTarget(TChart*) {
    if (TRixGridSeries* grid = chart_actions::GridSeries(Chart())) grid->ColorPalette().SwapTopBottomColors();
}

void TChartActionEditor::Run(TChart&) {
    TChartEditor* editor = ChartEditor();
    if (!editor) return;
    // The editor is given the action's chart on each run, before it opens. The chart passed as the
    // argument is not used.
    editor->SetChart(Chart());
    editor->Execute();
}

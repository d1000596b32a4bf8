// The main window's displays: switching, the data the display forms ask for, series
// visibility, analysis, Compute, the analyser editors, the status bar and the overview
// progress.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <cmath>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/detail/form_helpers.h"
#include "apps/brevant/detail/percent_text.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "apps/brevant/simple_digital_filter_form.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/buffers/channel_stages.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/float_format.h"
#include "platform/user_prompts.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/common/chart_handling.h"
#include "visual/controls/position_panel.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/panel_tool_bars.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/series/analysis_chart.h"
#include "visual/slots/slot_list.h"

namespace {

// Numbers of the status bar: general format, 7 significant digits.
std::string Num(double Value) { return FormatFloatGeneral(Value, 7, 0); }

// The test rests on the order in which TDataDisplay declares its values: everything from
// rdWaterfall to rdSpectrogramSurface, both included, takes the spectrogram branch of Compute and
// FinishExecute.
bool IsSpectrogramDisplay(TDataDisplay D) { return D >= rdWaterfall && D <= rdSpectrogramSurface; }

// The caption suffix of a display; null for the displays that keep the caption.
const char* CaptionSuffix(TDataDisplay D) {
    switch (D) {
        case rdSignal: return " - Time signal analysis";
        case rdSpectrum: return " - Frequency analysis";
        case rdSignalSpectrum: return " - Frequency and Time signal analysis";
        case rdAveragedSpectrum: return " - Averaged frequency analysis";
        case rdWaterfall: return " - Waterfall";
        case rdSpectrogram: return " - Spectrogram";
        case rdSpectrogram2: return " - Spectrogram analysis";
        case rdSpectrogramSurface: return " - Spectrogram surface analysis";
        case rdOrbital: return " - Orbital X-Y chart analysis";
        case rdCrossSpectral: return " - Cross spectral analysis";
        case rdBasicDigitalFilter: return " - Basic digital filter designer";
        default: return nullptr;
    }
}

// The display actions and their displays; the ones that are never checked come last.
struct TDisplayAction {
    // The key under which Action() finds the menu or tool bar action.
    const char* Name;
    TDataDisplay Display;
    // False for an action that only triggers its display: CheckDisplayAction then leaves it
    // unchecked even while that display is active.
    bool Checks;
};
// A display without a row, such as rdWaterfall, has no action to check, and DisplayActionChecks
// answers false for it.
constexpr TDisplayAction DisplayActions[] = {
    {"DisplaySignalAction", rdSignal, true},
    {"DisplaySpectrumAction", rdSpectrum, true},
    {"DisplaySignalAndFrequencyAction", rdSignalSpectrum, true},
    {"SpectrogramAction", rdSpectrogram, true},
    {"SpectrogramAnalysisAction", rdSpectrogram2, true},
    {"SpectrogramSurfaceAction", rdSpectrogramSurface, true},
    {"OrbitalAnalysisAction", rdOrbital, true},
    {"CrossSpectralAction", rdCrossSpectral, true},
    {"PlainAndSimpleDFAction", rdBasicDigitalFilter, true},
    {"AveragedSpectrumAction", rdAveragedSpectrum, false},
    {"SignalGeneratorAnaAction", rdSignalGenerator, false},
};

using brevant_detail::Channels;

// Length() counts the samples of all channels together, so it is divided by the channel count
// first: 8192 samples of 2 channels at 48000 Hz give 4096 / 48000, about 0.085 s. A sampling
// frequency that is not positive gives 0 instead of a division by zero.
double FrameSeconds(const TSignalRead& R) {
    return R.SamplingFrequency() > 0 ? double(R.Length() / Channels(R)) / R.SamplingFrequency() : 0;
}

}  // namespace

void TBrevantForm::SetActiveDisplay(TDataDisplay Value) {
    // Setting the display that is already active does nothing; ApplyConfiguration therefore calls
    // ShowDisplay itself when the same display has to be set up again.
    if (Value == FActiveDisplay) return;
    // This must come before the assignment below, because StopPlayback stops the generator only
    // while FActiveDisplay still names it.
    if (FActiveDisplay == rdSignalGenerator && FGenerator->Playing()) StopPlayback();
    // Assigned before ShowDisplay, whose helpers (UpdateSlotAnalysis, CheckDisplayAction,
    // NavSlotsMoved) read the field and not the parameter.
    FActiveDisplay = Value;
    ShowDisplay(Value);
}

// Gives the numbers of the upper and lower chart inside FDual. The pair {-1, -1} marks a display
// that FDual does not show, and callers test just the first number for it.
std::pair<int, int> TBrevantForm::DualChartPair(TDataDisplay Display) {
    switch (Display) {
        case rdSignal: return {0, 1};
        case rdSpectrum:
        case rdAveragedSpectrum: return {2, 3};
        case rdSignalSpectrum: return {4, 5};
        default: return {-1, -1};
    }
}

// Sets a display up from scratch: all panels are hidden, the case for the display sets the
// navigation mode, shows its form and records its charts in FTopChart and FBottomChart, and the
// common tail then brings caption, actions and status bar into line.
void TBrevantForm::ShowDisplay(TDataDisplay Display) {
    QAction* compute = Action("NavAverageSpectrumAction");
    QAction* top = Action("TopChartSeriesAction");
    QAction* bottom = Action("BottomChartSeriesAction");
    // Hidden for every display at first; pairCharts shows it again for the two-chart displays.
    FDisplayMenu->menuAction()->setVisible(false);
    display_panels::HideDisplayPanels(*FDisplayArea);
    TSlotList& slotList = FState.Slots();
    // Refreshes the slots that hold valid data. What is refreshed for a slot depends on
    // FActiveDisplay, which therefore has to match Display by now.
    const auto analyseAll = [&] {
        for (int i = 0; i < slotList.Count(); ++i)
            if (slotList.Items(i)->HasValidData()) UpdateSlotAnalysis(i);
    };
    // The two-chart displays: their charts, the hub's progress and both series actions.
    const auto pairCharts = [&](TSlotChartPairs& Form) {
        Form.Slots = &slotList;
        FTopChart = Form.UpperChart();
        FBottomChart = Form.LowerChart();
        FProcessing->SetProgressPanel(FProgressPanel);
        FDisplayMenu->menuAction()->setVisible(true);
        // Both actions start unchecked whatever the previous display left behind, and become
        // visible again after a display that hid them.
        for (QAction* a : {top, bottom}) {
            a->setChecked(false);
            a->setVisible(true);
        }
    };
    // Analyse is false for the averaged spectrum, whose results come from Compute;
    // UpdateSlotAnalysis has no work for that display either. Where it is true, the analysers are
    // brought up to date before the form switches to them.
    const auto dualCharts = [&](bool Analyse) {
        if (Analyse) analyseAll();
        FDual->Slots = &slotList;
        FDual->SwitchDisplay(Display, FDisplayArea);
        pairCharts(*FDual);
    };
    switch (Display) {
        case rdSignal:
        case rdSpectrum:
        case rdSignalSpectrum:
            FNavigation->SetNavigationMode(nmZoomScroll);
            compute->setEnabled(false);
            dualCharts(true);
            break;
        case rdAveragedSpectrum:
            FNavigation->SetNavigationMode(nmAverageSelection);
            compute->setEnabled(true);
            dualCharts(false);
            break;
        case rdWaterfall:
        case rdSpectrogram:
        case rdSpectrogram2:
        case rdSpectrogramSurface:
        case rdSpectrogramDual:
        case rdSpectrogramSignal:
            // These displays work on a selected stretch of the signal and calculate on request,
            // hence the selection mode together with an enabled Compute action.
            FNavigation->SetNavigationMode(nmAverageSelection);
            compute->setEnabled(true);
            FSpectrogramWorker->SetProgressPanel(FProgressPanel);
            top->setVisible(false);
            bottom->setVisible(false);
            FSpectrogram->SetSlots(&slotList);
            FSpectrogram->SwitchDisplay(Display, FDisplayArea);
            FTopChart = FSpectrogram->CurrentSpcChart();
            // The spectrogram form offers one chart here, so there is no lower chart, and a
            // pointer left from a two-chart display must not survive.
            FBottomChart = nullptr;
            break;
        case rdOrbital:
            FNavigation->SetNavigationMode(nmZoomScroll);
            FOrbital->SwitchDisplay(Display, FDisplayArea);
            FTopChart = FOrbital->UpperChart();
            FBottomChart = nullptr;
            // Runs after the switch, unlike in dualCharts: for this display UpdateSlotAnalysis
            // calls Recompute on the orbital form itself.
            analyseAll();
            break;
        case rdCrossSpectral:
            FNavigation->SetNavigationMode(nmAverageSelection);
            compute->setEnabled(true);
            FCross->Slots = &slotList;
            FCross->SwitchDisplay(Display, FDisplayArea);
            pairCharts(*FCross);
            break;
        case rdBasicDigitalFilter:
            FNavigation->SetNavigationMode(nmZoomScroll);
            FFilter->SwitchDisplay(FDisplayArea, &slotList);
            FTopChart = FBottomChart = nullptr;
            break;
        case rdSignalGenerator:
            FNavigation->SetNavigationMode(nmZoomScroll);
            // The generator is the one display that allows Compute in zoom and scroll mode;
            // NavModeChanged makes the same exception.
            compute->setEnabled(true);
            // A running file playback stops at once.
            Action("StartAction")->setChecked(false);
            Action("PauseAction")->setChecked(false);
            // FActiveDisplay can already name the generator here. The hook set in CreatePlayback
            // raises FileOnly for the duration of the stop, so that the file playback is the one
            // that ends.
            if (OnStopFilePlayback) OnStopFilePlayback();
            FGenerator->SwitchDisplay(FDisplayArea, &slotList);
            FTopChart = FBottomChart = nullptr;
            break;
        default:
            break;
    }
    // Without a suffix the title stays as the previous display left it.
    if (const char* suffix = CaptionSuffix(Display)) setWindowTitle(QString(Title) + " (64)" + suffix);
    CheckDisplayAction();
    // The filter form gets its data from NavSlotsMoved, which otherwise runs when the slots move;
    // this call feeds it the current slot as soon as it is shown.
    if (Display == rdBasicDigitalFilter) NavSlotsMoved();
    UpdateProcessingActions();
    UpdateStatusBar();
}

// Answers false both for a display whose action is never checked and for one that is missing from
// the table.
bool TBrevantForm::DisplayActionChecks(TDataDisplay Display) {
    for (const TDisplayAction& d : DisplayActions)
        if (d.Display == Display) return d.Checks;
    return false;
}

// Goes over the whole table, so the action of the display just left is unchecked in the same pass.
// While rdAveragedSpectrum is active, every action in the table ends unchecked.
void TBrevantForm::CheckDisplayAction() {
    for (const TDisplayAction& d : DisplayActions)
        if (QAction* a = Action(d.Name)) a->setChecked(d.Checks && d.Display == FActiveDisplay);
}

void TBrevantForm::OnGetData(int SlotIndex, TAnalysis*& Dst, TSignalDataType DataType) {
    // The forms read whatever Dst holds: every path leaves it set.
    Dst = nullptr;
    // The demultiplexer count stands in for the length of every list read below, so those lists
    // must hold an item for each slot the demultiplexer list has.
    if (SlotIndex < 0 || SlotIndex >= FProcessing->SignalDemuxList().Count()) return;
    switch (FActiveDisplay) {
        case rdSignal:
        case rdSpectrum:
        case rdSignalSpectrum:
            if (DataType == sdtSpectrum)
                Dst = FProcessing->SpectrumAnalyzerList().Items(SlotIndex);
            else
                Dst = FProcessing->SignalDemuxList().Items(SlotIndex);
            break;
        case rdAveragedSpectrum:
            // Any other data type leaves Dst null, as this display has only averaged spectra to
            // offer; the cross spectral display below works the same way.
            if (DataType == sdtSpectrum) Dst = FProcessing->AveragedSpectrumList().Items(SlotIndex);
            break;
        case rdCrossSpectral:
            if (DataType == sdtSpectrum) Dst = FProcessing->CrossSpectrumList().Items(SlotIndex);
            break;
        default:
            break;
    }
}

// Refreshes just what the active display shows of one slot. Averaged, cross spectral and
// spectrogram displays fall to the default, because their results are calculated through Compute.
void TBrevantForm::UpdateSlotAnalysis(int SlotIndex) {
    if (SlotIndex < 0 || SlotIndex >= FProcessing->SignalDemuxList().Count()) return;
    switch (FActiveDisplay) {
        case rdSignal:
        case rdBasicDigitalFilter:
            FProcessing->SignalDemuxList().Items(SlotIndex)->Update();
            break;
        case rdSpectrum:
        case rdSignalSpectrum:
            // Both analysers are needed here, since OnGetData hands out the demultiplexer for time
            // data and the spectrum analyser for sdtSpectrum.
            FProcessing->SignalDemuxList().Items(SlotIndex)->Update();
            FProcessing->SpectrumAnalyzerList().Items(SlotIndex)->Update();
            break;
        case rdOrbital:
            FOrbital->Recompute(SlotIndex);
            break;
        default:
            break;
    }
}

void TBrevantForm::ApplyConfiguration() {
    FNavigation->ConnectEvents();
    ReconnectSlots();
    RebuildSlotList();
    TSlotList& slotList = FState.Slots();
    // In selection mode the results wait for Compute, so there is nothing to refresh in advance.
    if (FNavigation->NavigationMode() != nmAverageSelection)
        for (int i = 0; i < slotList.Count(); ++i)
            if (slotList.Items(i)->HasValidData()) UpdateSlotAnalysis(i);
    const int row = FState.SlotSelectionIndex();
    if (FSlotList->topLevelItemCount() > 0) {
        // The flag is down while the row is selected by code; SlotSelectionChanged is then called
        // once below, which also covers an empty list.
        FSelectionActionEnabled = false;
        // A stored row that no longer fits falls back to the first one: index 5 in a list of 3
        // rows selects row 0.
        SelectRow(row >= 0 && row < FSlotList->topLevelItemCount() ? row : 0);
        FSelectionActionEnabled = true;
    }
    SlotSelectionChanged();
    // SetActiveDisplay would return at once here, as the display has not changed.
    ShowDisplay(FActiveDisplay);
    PlaceProgressPanel();
    // Passes the configured rate on to the playback's timer through the hook that CreatePlayback
    // fills.
    if (OnFramesPerSecond) OnFramesPerSecond(FState.FramesPerSecond());
}

// ---------------------------------------------------------------------------------
// Series visibility

void TBrevantForm::ToggleSeries(bool Upper, bool Flip) {
    QAction* a = Action(Upper ? "TopChartSeriesAction" : "BottomChartSeriesAction");
    // Flip is for callers whose action has not changed its own check mark yet; without it the
    // present mark is taken as the wanted state.
    if (Flip) a->setChecked(!a->isChecked());
    // One state is applied to all selected slots, so a mixture of shown and hidden series ends up
    // uniform instead of each being inverted.
    const bool visible = a->isChecked();
    const std::vector<int> selected = NavSelectedSlots();
    const auto [upper, lower] = DualChartPair(FActiveDisplay);
    for (int s : selected) {
        // A valid pair means that FDual is on show. With rdSignalSpectrum, for example, the bottom
        // action reaches chart 5.
        if (upper >= 0) {
            FDual->SwitchSeriesVisible(s, Upper ? upper : lower, visible);
        } else if (FActiveDisplay == rdCrossSpectral) {
            FCross->SwitchSeriesVisible(s, Upper ? 0 : 1, visible);
        } else if (FActiveDisplay == rdOrbital && Upper) {
            // The orbital display has a single chart, so the bottom action has no effect on it.
            FOrbital->SwitchSeriesVisible(s, visible);
        }
    }
}

// The reverse of ToggleSeries: reads from the charts whether the current slot's series are visible
// and sets the check marks to match. Both actions are shown first, and the branches for displays
// without such series hide them again.
void TBrevantForm::SeriesVisibilityChanged() {
    QAction* top = Action("TopChartSeriesAction");
    QAction* bottom = Action("BottomChartSeriesAction");
    top->setVisible(true);
    bottom->setVisible(true);
    const int slot = FState.Slots().CurrentSlotIndex();
    const auto show = [&](const TChartHandling& Charts, int Upper, int Lower) {
        // With no current slot, or one the charts do not know yet, the check marks stay as they
        // are.
        if (slot < 0 || slot >= Charts.SlotCount()) return;
        top->setChecked(Charts.GetVisible(Upper, slot));
        bottom->setChecked(Charts.GetVisible(Lower, slot));
    };
    const auto [upper, lower] = DualChartPair(FActiveDisplay);
    if (upper >= 0) {
        show(FDual->Charts(), upper, lower);
    } else if (FActiveDisplay == rdCrossSpectral) {
        show(FCross->Charts(), 0, 1);
    } else if ((FActiveDisplay >= rdWaterfall && FActiveDisplay <= rdSpectrogram2) ||
               FActiveDisplay == rdCipSpectrogram) {
        top->setVisible(false);
        bottom->setVisible(false);
    } else if (FActiveDisplay == rdOrbital) {
        if (slot >= 0 && slot < FOrbital->Charts().SlotCount()) top->setChecked(FOrbital->Charts().GetVisible(0, slot));
        bottom->setVisible(false);
    }
}

// ---------------------------------------------------------------------------------
// Compute, results and the analyser editors

void TBrevantForm::SelectedSignalTime(double& Seconds) const {
    // Stays 0 when there is no current slot or no usable sampling frequency.
    Seconds = 0;
    const int index = FState.Slots().CurrentSlotIndex();
    if (index < 0) return;
    const TSignalRead& r = *FProcessing->SignalReadList().Items(index);
    const double fs = r.SamplingFrequency();
    if (fs <= 0) return;
    Seconds = double(r.SelectionStop() - r.SelectionStart()) / fs;
    // A negative stop position means "up to the end of the record". With 1000 Hz, start 2000, stop
    // -1 and a record of 10000, the first result is -2.001, so the time is taken again as (10000 -
    // 2000) / 1000 = 8 s.
    if (Seconds < 0) Seconds = double(r.RecordLength() - r.SelectionStart()) / fs;
}

// Starts the calculation that belongs to the active display. The filter and generator jobs are
// handed to their hooks before the slot is tested, so they run without a current slot too; the
// other branches need one.
void TBrevantForm::Compute() {
    TSlotList& slotList = FState.Slots();
    const int index = slotList.CurrentSlotIndex();
    TSlotItem* slot = slotList.CurrentSlot();
    if (FActiveDisplay == rdBasicDigitalFilter) {
        if (OnDigitalFilterJob) OnDigitalFilterJob();
        return;
    }
    if (FActiveDisplay == rdSignalGenerator) {
        if (OnSignalGeneratorJob) OnSignalGeneratorJob();
        return;
    }
    if (!slot) return;
    double seconds = 0;
    SelectedSignalTime(seconds);
    TSpectrogramOptionsForm options(this);
    if (FActiveDisplay == rdAveragedSpectrum) {
        // A false result from the options dialog ends the method before anything is calculated.
        if (!options.Execute(*slot, *FProcessing->AveragedSpectrumList().Items(index), seconds)) return;
        // This does more than refresh text: in selection mode UpdateStatusBar also copies the
        // slot's parameters and frame length into the averaged reader, so that reader is up to
        // date when the average starts.
        UpdateStatusBar();
        FProcessing->ExecuteAverage(index);
    } else if (IsSpectrogramDisplay(FActiveDisplay)) {
        // Lets the spectrogram form ask for a new calculation by itself. That call does not come
        // through Compute, so it gets its own ShowErrors.
        FSpectrogram->OnRecomputeSpectrogram = [this](void*) { ShowErrors([this] { RecomputeSpectrogram(); }); };
        FSpectrogramWorker->UpdateConnections(&slotList);
        // Only a calculation started through Compute clears the trace-only flag; one requested by
        // the form leaves it alone. The list may still be shorter than the slot list, hence the
        // test.
        if (index < FSpectrogramWorker->SpectrogramList().Count())
            FSpectrogramWorker->SpectrogramList().Items(index)->SetTraceOnly(false);
        RecomputeSpectrogram();
    } else if (FActiveDisplay == rdCrossSpectral) {
        if (!options.Execute(*slot, *FProcessing->CrossSpectrumList().Items(index), seconds)) return;
        FProcessing->ExecuteCrossSpectrum(index);
    }
}

void TBrevantForm::RecomputeSpectrogram() {
    TSlotList& slotList = FState.Slots();
    TSlotItem* slot = slotList.CurrentSlot();
    if (!slot) return;
    const int index = slotList.CurrentSlotIndex();
    // Repeated here although Compute has just done it, because the spectrogram form's own request
    // enters at this method.
    FSpectrogramWorker->UpdateConnections(&slotList);
    double seconds = 0;
    SelectedSignalTime(seconds);
    TSpectrogramOptionsForm options(this);
    if (options.Execute(*slot, *FSpectrogramWorker->SpectrumAnalyzerList().Items(index), seconds))
        FSpectrogramWorker->Execute(index);
}

// Brings the form up to date with finished results: the averaged display refreshes its tools, and
// the spectrogram displays are handed the worker's list again.
void TBrevantForm::FinishExecute() {
    if (FActiveDisplay == rdAveragedSpectrum) {
        FDual->UpdateTools();
    } else if (IsSpectrogramDisplay(FActiveDisplay)) {
        FSpectrogram->UpdateDisplay(&FSpectrogramWorker->SpectrogramList(), FActiveDisplay);
    }
}

void TBrevantForm::EditSpectrum() {
    TSlotList& slotList = FState.Slots();
    const int index = slotList.CurrentSlotIndex();
    // The generator has an analyser dialog of its own and needs no slot, so it is dealt with
    // before the index is tested.
    if (FActiveDisplay == rdSignalGenerator) {
        FGenerator->AnalyzerDialog().ExecuteModal();
        return;
    }
    if (index < 0) return;
    // A reference into the dialog: the assignments below set its tabs directly, and each case sets
    // all four, since the dialog keeps the values of its previous use.
    TSpectrumAnalyzerDialogTabs& tabs = FSpectrumDialog->TabsVisible();
    switch (FActiveDisplay) {
        case rdSignal:
        case rdWaterfall:
        case rdSpectrogram:
        case rdSpectrogram2:
        case rdSpectrogramSurface:
        case rdCipSpectrogram:
        case rdCipDxRotation:
            // The time signal display edits the same analysers as the spectrogram displays, those
            // of the spectrogram worker.
            FSpectrumDialog->SetSourceList(&FSpectrogramWorker->SpectrumAnalyzerList());
            tabs.Averaging = tabs.Measurement = true;
            tabs.Phase = tabs.Bands = false;
            break;
        case rdSpectrum:
        case rdSignalSpectrum:
            FSpectrumDialog->SetSourceList(&FProcessing->SpectrumAnalyzerList());
            tabs.Averaging = tabs.Measurement = tabs.Phase = tabs.Bands = true;
            break;
        case rdAveragedSpectrum:
            FSpectrumDialog->SetSourceList(&FProcessing->AveragedSpectrumList());
            // Averaging and measurement are left out here, as Compute asks for the averaging
            // options in its own dialog.
            tabs.Averaging = tabs.Measurement = false;
            tabs.Phase = tabs.Bands = true;
            break;
        // Cross spectra have a separate dialog, so this case runs it and returns instead of going
        // on to the common end.
        case rdCrossSpectral:
            FCrossDialog->SetSourceList(&FProcessing->CrossSpectrumList());
            FCrossDialog->TabsVisible().Averaging = FCrossDialog->TabsVisible().Measurement = false;
            FCrossDialog->SetSourceListIndex(index);
            FCrossDialog->ExecuteModal();
            return;
        default:
            break;
    }
    if (!FSpectrumDialog->SourceList()) return;
    FSpectrumDialog->SetSourceListIndex(index);
    FSpectrumDialog->ExecuteModal();
}

// Ends whichever playback is running, the generator's or the file's, and clears both check marks
// afterwards so that the actions match the stopped state.
void TBrevantForm::StopPlayback() {
    if (FActiveDisplay == rdSignalGenerator && FGenerator->Playing()) FGenerator->StopPlayback();
    if (OnStopFilePlayback) OnStopFilePlayback();
    Action("StartAction")->setChecked(false);
    Action("PauseAction")->setChecked(false);
}

// ---------------------------------------------------------------------------------
// The navigation chart's reports

void TBrevantForm::NavSlotsMoved() {
    // Only the filter designer is recalculated from here when the slots move; it works on the
    // demultiplexed signal of the current slot.
    if (FActiveDisplay != rdBasicDigitalFilter) return;
    const int index = FState.Slots().CurrentSlotIndex();
    if (index >= 0 && index < FProcessing->SignalDemuxList().Count())
        FFilter->Recompute(FProcessing->SignalDemuxList().Items(index));
}

// Decides from the navigation mode and the active display together whether Compute is available.
// In zoom and scroll mode only the generator keeps it.
void TBrevantForm::NavModeChanged(TNavigationMode Mode) {
    UpdateProcessingActions();
    QAction* compute = Action("NavAverageSpectrumAction");
    if (!compute) return;
    if (Mode == nmZoomScroll) {
        compute->setEnabled(FActiveDisplay == rdSignalGenerator);
        return;
    }
    switch (FActiveDisplay) {
        case rdSignal:
        case rdSpectrum:
        case rdSignalSpectrum:
        case rdOrbital:
            // These displays are refreshed through UpdateSlotAnalysis, so Compute has nothing to
            // do for them even in selection mode.
            compute->setEnabled(false);
            break;
        case rdSpectrogramDual:
        case rdSpectrogramSignal:
            break;
        default:
            // Relies on the enumeration order: only displays declared before rdSignalGenerator get
            // the action enabled, and later ones keep its present state.
            if (FActiveDisplay < rdSignalGenerator) compute->setEnabled(true);
            break;
    }
}

// ---------------------------------------------------------------------------------
// Status bar and overview progress

void TBrevantForm::UpdateStatusBar() {
    TSlotList& slotList = FState.Slots();
    const int index = slotList.CurrentSlotIndex();
    TSlotItem* slot = slotList.CurrentSlot();
    // The reader list can be shorter than the slot list, so the index is checked before it is
    // used; both texts are then cleared.
    if (!slot || index >= FProcessing->SignalReadList().Count()) {
        SetStatusText(0, std::string());
        SetStatusText(1, std::string());
        return;
    }
    if (FNavigation->NavigationMode() == nmZoomScroll) {
        // Zoom and scroll mode reports the live reader, that is, the position and the window
        // currently on view.
        const TSignalRead& r = *FProcessing->SignalReadList().Items(index);
        SetStatusText(0, r.FormatDescription());
        SetStatusText(1, "Position = " + Num(r.RecordTimePosition()) + "[s], " + Num(double(r.RecordPosition())) +
                             "[sample], " + "Window = " + Num(FrameSeconds(r)) + "[s], " +
                             Num(double(r.Length() / Channels(r))) + "[samples]");
        return;
    }
    // Selection mode reports the averaged reader, and the lines below first write the slot's
    // settings into it. Calling this method therefore changes that reader.
    TSignalRead& r = *FProcessing->AveragedReadList().Items(index);
    if (!slot->FileName().empty()) slot->AssignParamsTo(r);
    // A negative stop stands for the end of the record and is replaced by the real length, so that
    // the selected time below does not come out negative.
    if (r.SelectionStop() < 0) r.SetSelectionStop(r.RecordLength());
    // The reader's length covers all channels: 4096 samples per frame with 2 channels make 8192.
    // The product is formed in 64 bits so that it cannot overflow before the range test.
    const int64_t length = int64_t(slot->SamplesToAnalyzePerFrame()) * Channels(r);
    // A length of zero or one beyond the int range is not passed on, and the reader keeps the
    // length it had.
    if (length > 0 && length <= INT32_MAX) r.SetLength(static_cast<int>(length));
    const double fs = r.SamplingFrequency();
    const double selected = fs > 0 ? double(r.SelectionStop() - r.SelectionStart()) / fs : 0;
    SetStatusText(0, r.FormatDescription());
    // Frame count and overlap are read only now, after the selection and the length have been set.
    SetStatusText(1, "Selected = " + Num(selected) + "[s], " + "Frames = " + Num(double(r.MaxFrames())) + ", " +
                         "Overlapp = " + Num(r.OverlappingPercent()) + "[%], " + "Window = " + Num(FrameSeconds(r)) +
                         "[s], " + Num(double(r.Length() / Channels(r))) + "[samples]");
}

// Follows one build of a peak file on the progress panel: peInit resets and shows it, each peCycle
// moves it on, and peCleanUp hides it and loads the result.
void TBrevantForm::OverviewProgress(TObject* Sender, TRixProgressEvent Event) {
    switch (Event) {
        case peInit:
            FProgressPanel->SetProgressRange(0, 100);
            FProgressPanel->SetSliderPosition(0);
            FProgressPanel->SetProgressSpan(0);
            FProgressPanel->SetProgressText("Creating peak file 0%");
            FProgressPanel->SetProgressVisible(true);
            FProgressPanel->SetBusyCursor(true);
            // Placed once the text is set and the panel is visible.
            PlaceProgressPanel();
            break;
        case peCycle: {
            // The builder's reader belongs to its build while it runs: the build reports.
            auto* builder = dynamic_cast<TSignalBrowse*>(Sender);
            // A sender of another type has no percentage to ask for, so its event is ignored.
            if (!builder) break;
            const double span = builder->BuildPercent();
            FProgressPanel->SetProgressSpan(span);
            FProgressPanel->SetProgressText(brevant_detail::PercentText("Creating peak file ", span));
            break;
        }
        case peCleanUp:
            FProgressPanel->SetProgressVisible(false);
            // The navigation chart is reloaded now that the build has ended; the busy cursor stays
            // until that is done.
            FNavigation->Reload();
            FProgressPanel->SetBusyCursor(false);
            break;
    }
}

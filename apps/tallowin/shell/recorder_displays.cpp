/*
 * Connects the recorder's analysis to its five display forms and owns the actions and the channel
 * box that steer them. Two values decide what is shown: the active display and the active stream
 * (raw, envelope or energy); a change of either ends in SwitchDisplay. Data then takes two ways:
 * UpdateDisplays pushes it to the spectrogram, orbital and bicoherence forms, while the dual,
 * cross-spectrum and orbital forms fetch it through GetChartData. Analysers come from the current
 * run for the channels it has and from the settings lists kept here for the others. Prepare gives
 * the forms their slots and callbacks, so it has to precede their use.
 */
#include "apps/tallowin/shell/recorder_displays.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_timer.h"
#include "visual/chart/chart_editor.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/panel_tool_bars.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/series/analysis_chart.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {

// The three range tests depend on the order of TDataDisplay's values: a new value placed between
// two ends is taken for a display of that kind.
bool IsDualDisplay(TDataDisplay D) { return D >= rdSignal && D <= rdSignalSpectrum; }
bool IsSpectrogramDisplay(TDataDisplay D) { return D >= rdWaterfall && D <= rdSpectrogramSurface; }
bool IsBicoherenceDisplay(TDataDisplay D) { return D >= rdBicoherence && D <= rdBicoherenceSurface; }

// Empties List without freeing its items: they belong to the run's analyses.
void ReturnLent(TSpectrogramList& List) {
    while (List.Count() > 0) List.Extract(List.Count() - 1);
}

struct TDisplayActionRow {
    TDataDisplay Display;
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// A display that a menu or the tool bar asks for needs a row here, since DisplayAction finds
// nothing for one without. The order of the rows does not set the menu order; AddAnalysisMenu has
// its own.
const TDisplayActionRow DisplayActionRows[] = {
    {rdSignal, "DisplaySignalAction", "Time signals", "Display time signal"},
    {rdSpectrum, "DisplaySpectrumAction", "Frequency spectrums", "Display frequency spectrum"},
    {rdSignalSpectrum, "DisplaySignalAndFrequencyAction", "Time signal and frequency spectrum",
     "Display frequency spectrum and time signal"},
    {rdSpectrogram, "SpectrogramAction", "Spectrogram", ""},
    {rdSpectrogram2, "SpectrogramAction2", "Spectrogram analyzer", ""},
    {rdSpectrogramSurface, "SurfaceAction", "Spetrogram surface", ""},
    {rdOrbital, "OrbitalAnalysisAction", "Orbital analysis", ""},
    {rdCrossSpectral, "CrossSpectrumAction", "Cross-spectrum analysis", ""},
    {rdBicoherence, "BicoherenceAction", "Bicoherence", ""},
    {rdBicoherence2, "Bicoherence2Action", "Bicoherence analysis", ""},
    {rdBicoherenceSurface, "BicoherenceSurfaceAction", "Bicoherence surface", ""},
};

// Owner becomes the Qt parent and deletes the action. With an empty Hint the tool tip is left
// alone, and Qt then shows the caption instead.
QAction* NewAction(QObject* Owner, const char* Name, const QString& Caption, const QString& Hint = {}) {
    auto* a = new QAction(Caption, Owner);
    a->setObjectName(Name);
    if (!Hint.isEmpty()) {
        a->setToolTip(Hint);
        a->setStatusTip(Hint);
    }
    return a;
}

}  // namespace

TRecorderDisplays::TRecorderDisplays(TContext Context)
    : QObject(nullptr),
      FContext(std::move(Context)),
      FCharts(std::make_unique<TDualChChartsForm>()),
      FSpectroCharts(std::make_unique<TSpectrogramChartsForm>()),
      FCrossCharts(std::make_unique<TCrossSpectrumChartsForm>()),
      FOrbitalCharts(std::make_unique<TOrbitalAnalysisForm>()),
      FBicoherenceCharts(std::make_unique<TBicoherenceChartsForm>()),
      FShownSpectrograms(std::make_unique<TSpectrogramList>(nullptr)),
      FRawSpcList(std::make_unique<TSpectrumAnalyzerList>(nullptr)),
      FEnvelopeSpcList(std::make_unique<TSpectrumAnalyzerList>(nullptr)),
      FEnergySpcList(std::make_unique<TSpectrumAnalyzerList>(nullptr)) {
    // The analyser dialogs open through this hook, so replacing it lets the settings code run
    // without a modal window.
    RunDialog = [](TRixDialog& Dialog) { Dialog.ExecuteModal(); };
    MakeActions();
}

// The list still holds spectrograms lent by the last UpdateDisplays. They are taken out before the
// list is destroyed, so that they stay with the run.
TRecorderDisplays::~TRecorderDisplays() { ReturnLent(*FShownSpectrograms); }

void TRecorderDisplays::MakeActions() {
    FDisplayGroup = new QActionGroup(this);
    FDisplayGroup->setExclusive(true);
    for (const TDisplayActionRow& row : DisplayActionRows) {
        QAction* a = NewAction(this, row.Name, row.Caption, row.Hint);
        a->setCheckable(true);
        a->setActionGroup(FDisplayGroup);
        const TDataDisplay display = row.Display;
        // Qt emits triggered for a user's click or a call of trigger(), not for setChecked, so
        // check marks can be set from code without switching the display.
        connect(a, &QAction::triggered, this, [this, display] { ShowErrors([&] { SetActiveDisplay(display); }); });
        FDisplayActions.emplace_back(display, a);
    }
    // Sets the mark and nothing more: no display is switched during construction.
    DisplayAction(rdSignal)->setChecked(true);

    FStreamGroup = new QActionGroup(this);
    FRawSignalAction = NewAction(this, "RawSignalAction", "Raw signal", "Display raw signal");
    FSignalEnvelopeAction = NewAction(this, "SignalEnvelopeAction", "Envelope", "Display envelope of the signal");
    FSignalEnergyAction = NewAction(this, "SignalEnergyAction", "Energy", "Display energy (RMS) of the signal");
    const std::pair<QAction*, TActiveSignalAnalysis> streams[] = {
        {FRawSignalAction, ssRaw}, {FSignalEnvelopeAction, ssEnvelope}, {FSignalEnergyAction, ssEnergy}};
    for (const auto& [action, stream] : streams) {
        action->setCheckable(true);
        action->setActionGroup(FStreamGroup);
        const TActiveSignalAnalysis s = stream;
        connect(action, &QAction::triggered, this, [this, s] { ShowErrors([&] { SetActiveSignalAnalysis(s); }); });
    }
    FRawSignalAction->setChecked(true);
    // These two streams stay unavailable until EnableStreams is called.
    FSignalEnvelopeAction->setEnabled(false);
    FSignalEnergyAction->setEnabled(false);

    FSpectrumAnalyzerEditAction =
        NewAction(this, "SpectrumAnalyzerEditAction", "Spectrum analyzer settings...");
    connect(FSpectrumAnalyzerEditAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { SpectrumAnalyzerEditActionExecute(); }); });
    FResetAveragingAction = NewAction(this, "ResetAveragingAction", "Reset averaging", "Reset averaging");
    connect(FResetAveragingAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { ResetAveragingActionExecute(); }); });
    // Its shortcut is Load settings' too; the menu entry shows it, the window's own action
    // keeps the key.
    FLinkChannelsAction = NewAction(this, "LinkChannelsAction", "Link channel settings");
    FLinkChannelsAction->setCheckable(true);
    FLinkChannelsAction->setChecked(true);
    FLinkChannelsAction->setShortcut(QKeySequence("Ctrl+L"));
    FLinkChannelsAction->setShortcutContext(Qt::WidgetShortcut);
    FEditTopChartAction = NewAction(this, "EditTopChartAction", "Edit  top chart...");
    FEditBottomChartAction = NewAction(this, "EditBottomChartAction", "Edit bottom chart...");
    for (QAction* a : {FEditTopChartAction, FEditBottomChartAction}) {
        const bool top = a == FEditTopChartAction;
        // The chart pointer is read when the action runs, not when it is connected, because each
        // switch of the display replaces FTopChart and FBottomChart. A display without a lower
        // chart leaves the bottom pointer null, and the action then does nothing.
        connect(a, &QAction::triggered, this, [this, top] {
            TCustomChart* chart = top ? FTopChart : FBottomChart;
            if (!chart) return;
            TChartEditor editor(nullptr);
            editor.SetChart(chart);
            editor.Execute();
        });
    }
    FSlotSelectionAction = NewAction(this, "SlotSelectionAction", "");
    connect(FSlotSelectionAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { SlotSelectionActionExecute(); }); });
    FTopChartSeriesAction = NewAction(this, "TopChartSeriesAction", "");
    FBottomChartSeriesAction = NewAction(this, "BottomChartSeriesAction", "");
    for (QAction* a : {FTopChartSeriesAction, FBottomChartSeriesAction}) a->setCheckable(true);

    // Peak marking only keeps its check mark.
    FMarkGroup = new QActionGroup(this);
    const std::pair<const char*, const char*> marks[] = {
        {"MarkMainAction", "Peak marking"}, {"MarkSinglePeakAction", "Peak"},
        {"MarkHarmonicSeriesAction", "Harmonic series"}, {"MarkSidebandsAction", "Sidebands"},
        {"MarkModesAction", "Modes"}, {"MarkFreeStyleAction", "Free style"}, {"MarkNoneAction", "None"}};
    for (const auto& [name, caption] : marks) {
        QAction* a = NewAction(this, name, caption);
        a->setCheckable(true);
        a->setActionGroup(FMarkGroup);
    }

    // Made without a parent: the tool bar it is added to in AddToolBar takes ownership, and the
    // pointer must not be used once that bar is gone.
    FSlotSelectionBox = new QComboBox();
    FSlotSelectionBox->setObjectName("SlotSelectionBox");
    FSlotSelectionBox->setToolTip("Select channel to which the commands apply especially on charts");
    connect(FSlotSelectionBox, &QComboBox::currentIndexChanged, this, [this] {
        // The enabled state doubles as a lock: UpdateSlotSelectionBox disables the action while it
        // refills the box, because clearing and adding items also change the current index.
        if (FSlotSelectionAction->isEnabled()) FSlotSelectionAction->trigger();
    });
}

// A linear search over the few actions; null for a display that has no row in DisplayActionRows.
QAction* TRecorderDisplays::DisplayAction(TDataDisplay Display) const {
    for (const auto& [d, a] : FDisplayActions)
        if (d == Display) return a;
    return nullptr;
}

void TRecorderDisplays::AddAnalysisMenu(QMenu& Menu, QAction* DisplayConfiguration) {
    // Every entry but the separators must have an action, since the result of DisplayAction goes
    // to the menu without a null check.
    const TDataDisplay order[] = {rdSignal, rdSpectrum, rdSignalSpectrum, rdBasicDigitalFilter, rdSpectrogram,
                                  rdSpectrogram2, rdSpectrogramSurface, rdBasicDigitalFilter, rdCrossSpectral,
                                  rdOrbital, rdBasicDigitalFilter, rdBicoherence, rdBicoherence2,
                                  rdBicoherenceSurface};
    // rdBasicDigitalFilter stands for a separator: the recorder has no such display.
    for (TDataDisplay d : order) {
        if (d == rdBasicDigitalFilter)
            Menu.addSeparator();
        else
            Menu.addAction(DisplayAction(d));
    }
    Menu.addSeparator();
    Menu.addAction(FSpectrumAnalyzerEditAction);
    Menu.addAction(FLinkChannelsAction);
    Menu.addAction(FResetAveragingAction);
    Menu.addSeparator();
    Menu.addAction(DisplayConfiguration);
}

void TRecorderDisplays::AddStreamMenu(QMenu& Menu, QAction* ClearBuffers) {
    Menu.addAction(FRawSignalAction);
    Menu.addAction(FSignalEnergyAction);
    Menu.addAction(FSignalEnvelopeAction);
    Menu.addSeparator();
    Menu.addAction(ClearBuffers);
}

void TRecorderDisplays::AddToolBar(QToolBar& Bar) {
    Bar.addSeparator();
    for (TDataDisplay d : {rdSignal, rdSpectrum, rdSignalSpectrum}) Bar.addAction(DisplayAction(d));
    Bar.addSeparator();
    for (QAction* a : {FRawSignalAction, FSignalEnvelopeAction, FSignalEnergyAction}) Bar.addAction(a);
    Bar.addSeparator();
    Bar.addWidget(FSlotSelectionBox);
    Bar.addAction(FResetAveragingAction);
}

// Start becomes exclusive with the display actions: when it is checked, the checked display action
// loses its mark, and the other way round.
void TRecorderDisplays::JoinDisplayGroup(QAction* Start) { Start->setActionGroup(FDisplayGroup); }

void TRecorderDisplays::EnableStreams() {
    FSignalEnvelopeAction->setEnabled(true);
    FSignalEnergyAction->setEnabled(true);
}

// The box has to be filled before SelectCurrentSlot at the end, which takes the current slot from
// the box's entry. The analyser lists are sized from the slot list, so the slots must have their
// final count when this is called; after a change of that count it has to run again.
void TRecorderDisplays::Prepare() {
    TSlotList& slotList = FContext.State->Slots();
    FCharts->Slots = &slotList;
    FSpectroCharts->SetSlots(&slotList);
    FCrossCharts->Slots = &slotList;
    FOrbitalCharts->Slots = &slotList;
    FBicoherenceCharts->SetSlots(&slotList);
    UpdateSlotSelectionBox();
    // The callbacks hold this without owning it, which works because the forms are members and do
    // not outlive the object.
    auto getData = [this](int I, TAnalysis*& Dst, TSignalDataType T) { GetChartData(I, Dst, T); };
    auto visibility = [this](TObject*) { SeriesVisibilityChanged(); };
    FCharts->OnGetData = getData;
    FCharts->OnSeriesVisibilityChanged = visibility;
    FCrossCharts->OnGetData = getData;
    FCrossCharts->OnSeriesVisibilityChanged = visibility;
    FOrbitalCharts->OnGetData = getData;
    FOrbitalCharts->OnSeriesVisibilityChanged = visibility;
    FSpectroCharts->SetIsTallowin(true);
    // One analyser per slot, every one starting as the first.
    TBiSpectrumAnalyzerList& bi = FContext.Analysis->BiSpectrumAnalyzerList();
    for (TSpectrumAnalyzerList* list : {FRawSpcList.get(), FEnvelopeSpcList.get(), FEnergySpcList.get()})
        list->SetCount(slotList.Count());
    // The bispectrum list is grown but not cut: with 4 analysers and 2 slots it keeps 4. The three
    // spectrum lists above are set to the exact count.
    if (bi.Count() < slotList.Count()) bi.SetCount(slotList.Count());
    if (bi.Count() > 1) bi.Propagate(0);
    if (FRawSpcList->Count() > 1) FRawSpcList->Propagate(0);
    SelectCurrentSlot();
}

TSlotItem* TRecorderDisplays::CurrentSlot() const { return FContext.State->Slots().CurrentSlot(); }

// The settings list of the active stream, with raw as the fallback. Its items stand in for the
// run's analysers on channels the run does not have.
TSpectrumAnalyzerList& TRecorderDisplays::KeptList() const {
    switch (FActiveSignalAnalysis) {
        case ssEnvelope: return *FEnvelopeSpcList;
        case ssEnergy: return *FEnergySpcList;
        default: return *FRawSpcList;
    }
}

// Looks in the run first and in the kept settings second. With a run of 2 channels and kept lists
// of 4, index 1 gives the run's analyser, index 3 a kept one, and index 4 or -1 gives null.
// Callers that need a measured spectrum must therefore compare the index with ChannelCount
// themselves.
TSpectrumAnalyzer* TRecorderDisplays::CurrentAnalyzer(int I) {
    TRecordingAnalysis& a = *FContext.Analysis;
    if (I < 0) return nullptr;
    if (I < a.ChannelCount()) {
        switch (FActiveSignalAnalysis) {
            case ssEnvelope: return &a.EnvelopeSpectrum(I);
            case ssEnergy: return &a.EnergySpectrum(I);
            default: return &a.RawSpectrum(I);
        }
    }
    TSpectrumAnalyzerList& kept = KeptList();
    return I < kept.Count() ? kept.Items(I) : nullptr;
}

TSignal* TRecorderDisplays::CurrentSignal(int I) {
    TRecordingAnalysis& a = *FContext.Analysis;
    // Unlike CurrentAnalyzer there is no fallback: a channel outside the run has no signal, and
    // callers must expect null.
    if (I < 0 || I >= a.ChannelCount()) return nullptr;
    // The display forms only read the histories.
    switch (FActiveSignalAnalysis) {
        case ssEnvelope: return const_cast<TSignalStoreBuffer*>(&a.EnvelopeBuffer(I));
        case ssEnergy: return const_cast<TSignalStoreBuffer*>(&a.EnergyBuffer(I));
        // Raw: the fetched samples, their zoomed band or the extended-resolution window.
        default: return &a.RawDisplaySignal(I);
    }
}

// Null outside the run's channels. The pointer refers to an object of the run, so a list that
// takes it may only borrow it.
TSpectrogram* TRecorderDisplays::StreamSpectrogram(int C) const {
    TRecordingAnalysis& a = *FContext.Analysis;
    if (C < 0 || C >= a.ChannelCount()) return nullptr;
    switch (FActiveSignalAnalysis) {
        case ssEnvelope: return &a.EnvelopeSpectrogram(C);
        case ssEnergy: return &a.EnergySpectrogram(C);
        default: return &a.RawSpectrogram(C);
    }
}

// Decides whether analyser settings and resets of averaging apply to the current channel alone or
// to the others as well.
bool TRecorderDisplays::Linked() const { return FLinkChannelsAction->isChecked(); }

// Choosing the display already shown does nothing, so its panel is not rebuilt. The check mark of
// the matching action is left as it is.
void TRecorderDisplays::SetActiveDisplay(TDataDisplay Value) {
    if (Value == FActiveDisplay) return;
    FActiveDisplay = Value;
    SwitchDisplay(Value);
}

void TRecorderDisplays::SetActiveSignalAnalysis(TActiveSignalAnalysis Value) {
    if (Value == FActiveSignalAnalysis) return;
    FActiveSignalAnalysis = Value;
    // The display timer feeds the raw displays only.
    FContext.DisplayTimer->SetEnabled(Value == ssRaw && FContext.Capturing());
    // Calls SwitchDisplay directly, because SetActiveDisplay would return at once for the
    // unchanged display and the form would not be set up again for the new stream.
    SwitchDisplay(FActiveDisplay);
}

// Restarts the raw spectrogram of each channel in the run; the envelope and energy spectrograms
// keep their contents. Without channels nothing happens.
void TRecorderDisplays::ResetRawSpectrogram() {
    TRecordingAnalysis& a = *FContext.Analysis;
    for (int c = 0; c < a.ChannelCount(); ++c) a.RawSpectrogram(c).Reset();
}

// Clears the active stream alone: signals and spectra of the other two streams keep their
// contents.
void TRecorderDisplays::ClearDisplayedData() {
    for (int i = 0; i < FContext.State->Slots().Count(); ++i) {
        if (TSignal* signal = CurrentSignal(i)) {
            // The length is taken before the reset, so that the shift covers as many samples as
            // the signal held.
            const int n = signal->Data().Length();
            // A history publishes its store: the store is zeroed.
            if (auto* history = dynamic_cast<TSignalStoreBuffer*>(signal)) {
                history->Reset();
                history->Shift(n);
            } else {
                signal->Data().SetZero();
            }
        }
        // Only the run's own analysers: the kept settings hold no spectrum.
        if (i >= FContext.Analysis->ChannelCount()) continue;
        // Needs no null check: the index is below ChannelCount here, so CurrentAnalyzer answers
        // from the run.
        TSpectrumAnalyzer* analyzer = CurrentAnalyzer(i);
        analyzer->Amplt().SetZero();
        analyzer->ResetAveraging();
    }
}

// Hides the old panels, lets the form of the new display set itself up in the area, notes its
// charts for the edit actions and reports which feeds are needed. It does not compare with the
// active display, so it can also be called to set up the same one again.
void TRecorderDisplays::SwitchDisplay(TDataDisplay Display) {
    QWidget* area = FContext.DisplayArea;
    const bool shown = IsDualDisplay(Display) || IsSpectrogramDisplay(Display) || Display == rdOrbital ||
                       Display == rdCrossSpectral || IsBicoherenceDisplay(Display);
    // Done just for displays handled below; for another value the visible panel stays, since
    // nothing would replace it.
    if (shown && area) display_panels::HideDisplayPanels(*area);
    if (IsDualDisplay(Display)) {
        // The dual, orbital and cross-spectrum branches restart the raw spectrograms, so a later
        // spectrogram display does not continue from old lines.
        ResetRawSpectrogram();
        FCharts->SwitchDisplay(Display, area);
        // Taken after the switch, so that the edit actions get the charts of the display now
        // shown.
        FTopChart = FCharts->UpperChart();
        FBottomChart = FCharts->LowerChart();
    } else if (IsSpectrogramDisplay(Display)) {
        const TPrecision precision = FContext.Precision();
        TSpectrogramScaling& scaling = FSpectroCharts->Scaling();
        // A precision outside the four cases leaves both the amplitude scaling and the range as
        // they were.
        bool known = true;
        switch (precision) {
            case prDouble:
            case prSingle: scaling.SetAmplitudeScaling(ssZeroToOne); break;
            case prSmallInt: scaling.SetAmplitudeScaling(ss16BitAudio); break;
            case prInt24: scaling.SetAmplitudeScaling(ss24BitAudio); break;
            default: known = false;
        }
        if (known) {
            // Floating point takes the range of double precision; the range follows the current
            // channel's raw spectrogram, whichever stream is shown (none before a run).
            const TPrecision range = precision == prSingle ? prDouble : precision;
            // The current slot may lie beyond the run: slot 3 in a run of 2 channels passes null
            // instead of a spectrogram.
            const int slot = FContext.State->Slots().CurrentSlotIndex();
            TRecordingAnalysis& a = *FContext.Analysis;
            FSpectroCharts->SetMinMax(slot >= 0 && slot < a.ChannelCount() ? &a.RawSpectrogram(slot) : nullptr, range);
        }
        FSpectroCharts->SwitchDisplay(Display, area);
        FTopChart = FSpectroCharts->CurrentSpcChart();
        // No lower chart here, so the stale pointer of an earlier display has to be cleared or the
        // edit action would open that chart.
        FBottomChart = nullptr;
    } else if (Display == rdOrbital) {
        ResetRawSpectrogram();
        // The recorder hands live signals: the window size applies, interpolation does not,
        // and the two-channel action only keeps its check mark for the next drawing.
        FOrbitalCharts->WindowSizeBarAction()->setVisible(true);
        FOrbitalCharts->DetachTwoChannelAction();
        FOrbitalCharts->InterpolationAction()->setVisible(false);
        FOrbitalCharts->SwitchDisplay(Display, area);
        FTopChart = FOrbitalCharts->UpperChart();
        FBottomChart = nullptr;
    } else if (Display == rdCrossSpectral) {
        ResetRawSpectrogram();
        FCrossCharts->SwitchDisplay(Display, area);
        FTopChart = FCrossCharts->UpperChart();
        FBottomChart = FCrossCharts->LowerChart();
    } else if (IsBicoherenceDisplay(Display)) {
        FBicoherenceCharts->SetMinMax();
        FBicoherenceCharts->SwitchDisplay(Display, area);
        FTopChart = FBicoherenceCharts->CurrentSpcChart();
        FBottomChart = nullptr;
    } else {
        // An unhandled display ends here, so the owner is not told of any change of feeds and the
        // chart pointers keep their values.
        return;
    }
    // The callback is optional. Its flags are, in order, spectrogram, cross-spectrum, bicoherence
    // and orbital; the dual displays set none of them.
    if (FContext.FeedsShown)
        FContext.FeedsShown(IsSpectrogramDisplay(Display), Display == rdCrossSpectral,
                            IsBicoherenceDisplay(Display), Display == rdOrbital);
}

// Pushes new data to the forms that do not fetch it themselves. For the dual and cross-spectrum
// displays it does nothing.
void TRecorderDisplays::UpdateDisplays() {
    if (IsSpectrogramDisplay(FActiveDisplay)) {
        // The list is rebuilt on each update because the stream and the channel count may have
        // changed. Without emptying it first, the spectrograms of the last update would be in it
        // twice.
        ReturnLent(*FShownSpectrograms);
        for (int c = 0; c < FContext.Analysis->ChannelCount(); ++c) FShownSpectrograms->AddItem(StreamSpectrogram(c));
        FSpectroCharts->UpdateDisplay(FShownSpectrograms.get(), FActiveDisplay);
    } else if (FActiveDisplay == rdOrbital) {
        // The raw stream's orbits are redrawn by the display timer.
        if (FActiveSignalAnalysis != ssRaw) FOrbitalCharts->UpdateSeries();
    } else if (IsBicoherenceDisplay(FActiveDisplay)) {
        // The bispectra are fed from the raw signal only.
        FBicoherenceCharts->UpdateDisplay(
            FActiveSignalAnalysis == ssRaw ? &FContext.Analysis->BiSpectrumAnalyzerList() : nullptr, FActiveDisplay);
    }
}

// Called by the forms to get the object a series draws. Dst is set to null for a negative slot or
// a channel without data, but a display or data type that no branch covers leaves Dst as the
// caller passed it.
void TRecorderDisplays::GetChartData(int SlotIndex, TAnalysis*& Dst, TSignalDataType DataType) {
    if (SlotIndex < 0) {
        Dst = nullptr;
        return;
    }
    if (IsDualDisplay(FActiveDisplay)) {
        if (DataType == sdtSignal) Dst = CurrentSignal(SlotIndex);
        if (DataType == sdtSpectrum) Dst = CurrentAnalyzer(SlotIndex);
    } else if (FActiveDisplay == rdOrbital) {
        Dst = CurrentSignal(SlotIndex);
    } else if (FActiveDisplay == rdCrossSpectral && DataType == sdtSpectrum) {
        // The same object for every slot, as the run has one cross-spectrum.
        Dst = &FContext.Analysis->CrossSpectrum();
    }
}

void TRecorderDisplays::SeriesVisibilityChanged() {
    // Both actions are shown again first, because a branch below may have hidden them for the
    // previous display.
    FTopChartSeriesAction->setVisible(true);
    FBottomChartSeriesAction->setVisible(true);
    const int slot = FContext.State->Slots().CurrentSlotIndex();
    // Without a current slot there is no series to ask about, so the check marks keep their last
    // state.
    if (!CurrentSlot()) return;
    // A chart or slot beyond what the handling holds counts as hidden; the bounds are tested
    // before GetVisible is called.
    auto visible = [slot](const TChartHandling& H, int Chart) {
        return Chart < H.ChartCount() && slot < H.SlotCount() && H.GetVisible(Chart, slot);
    };
    if (IsDualDisplay(FActiveDisplay)) {
        // Each dual display has two neighbouring charts, numbered from the display's own value:
        // value 1 uses charts 2 and 3. This holds as long as the dual displays come first in
        // TDataDisplay.
        const int top = 2 * int(FActiveDisplay);
        FTopChartSeriesAction->setChecked(visible(FCharts->Charts(), top));
        FBottomChartSeriesAction->setChecked(visible(FCharts->Charts(), top + 1));
    } else if (IsSpectrogramDisplay(FActiveDisplay) || FActiveDisplay == rdCipSpectrogram) {
        FTopChartSeriesAction->setVisible(false);
        FBottomChartSeriesAction->setVisible(false);
    } else if (FActiveDisplay == rdOrbital) {
        FTopChartSeriesAction->setChecked(visible(FOrbitalCharts->Charts(), 0));
        FBottomChartSeriesAction->setVisible(false);
    } else if (FActiveDisplay == rdCrossSpectral) {
        FTopChartSeriesAction->setChecked(visible(FCrossCharts->Charts(), 0));
        FBottomChartSeriesAction->setChecked(visible(FCrossCharts->Charts(), 1));
    }
}

// Refills the box with one entry per slot and renames the slots on the way. It does not set the
// current slot: the action is locked during the refill, so the caller has to follow with
// SelectCurrentSlot, as Prepare does.
void TRecorderDisplays::UpdateSlotSelectionBox() {
    FSlotSelectionAction->setEnabled(false);
    // Names are made from the index, so the remembered text finds its channel again while that
    // index exists. With "Input channel 3" remembered and 2 slots left, the search fails and the
    // first entry is chosen.
    const QString remembered = FSlotSelectionBox->currentText();
    FSlotSelectionBox->clear();
    TSlotList& slotList = FContext.State->Slots();
    for (int i = 0; i < slotList.Count(); ++i) {
        slotList.Items(i)->SetName("Input channel " + std::to_string(i));
        FSlotSelectionBox->addItem(QString::fromStdString(slotList.Items(i)->Name()), i);
    }
    const int match = FSlotSelectionBox->findText(remembered);
    if (match >= 0)
        FSlotSelectionBox->setCurrentIndex(match);
    else if (slotList.Count() > 0)
        FSlotSelectionBox->setCurrentIndex(0);
    // With no slots the action stays disabled and changes of the box have no effect.
    if (slotList.Count() > 0) FSlotSelectionAction->setEnabled(true);
    // The entries carry slot indexes as their data, so the selection passed on holds every slot in
    // order.
    std::vector<int32_t> selected;
    for (int i = 0; i < FSlotSelectionBox->count(); ++i) selected.push_back(FSlotSelectionBox->itemData(i).toInt());
    slotList.SetSelectedSlots(std::move(selected));
}

// The index is set to -1 first, so an empty box, no chosen entry or entry data of 100 or more
// leaves no current slot.
void TRecorderDisplays::SelectCurrentSlot() {
    TSlotList& slotList = FContext.State->Slots();
    slotList.SetCurrentSlotIndex(-1);
    if (FSlotSelectionBox->count() == 0 || FSlotSelectionBox->currentIndex() < 0) return;
    const int number = FSlotSelectionBox->currentData().toInt();
    if (number < 100) slotList.SetCurrentSlotIndex(number);
}

// Brings the shown form in line with the new slot. Spectrograms go through a full update, the
// dual, orbital and cross-spectrum forms refresh their tools, and the bicoherence displays are not
// touched.
void TRecorderDisplays::SlotSelectionActionExecute() {
    SelectCurrentSlot();
    if (IsDualDisplay(FActiveDisplay))
        FCharts->UpdateTools();
    else if (IsSpectrogramDisplay(FActiveDisplay))
        UpdateDisplays();
    else if (FActiveDisplay == rdOrbital)
        FOrbitalCharts->UpdateTools();
    else if (FActiveDisplay == rdCrossSpectral)
        FCrossCharts->UpdateTools();
}

// Copies the kept settings into the run's analysers, stream by stream. Each list has its own
// bound, so a channel beyond a list keeps the settings it has. The settings dialog copies in the
// opposite direction.
void TRecorderDisplays::ApplyAnalyzerSettings() {
    TRecordingAnalysis& a = *FContext.Analysis;
    for (int c = 0; c < a.ChannelCount(); ++c) {
        if (c < FRawSpcList->Count()) a.RawSpectrum(c).AssignTemplate(*FRawSpcList->Items(c));
        if (c < FEnvelopeSpcList->Count()) a.EnvelopeSpectrum(c).AssignTemplate(*FEnvelopeSpcList->Items(c));
        if (c < FEnergySpcList->Count()) a.EnergySpectrum(c).AssignTemplate(*FEnergySpcList->Items(c));
    }
}

void TRecorderDisplays::SpectrumAnalyzerEditActionExecute() {
    const int slot = FContext.State->Slots().CurrentSlotIndex();
    TRecordingAnalysis& a = *FContext.Analysis;
    if (IsDualDisplay(FActiveDisplay)) {
        // Null when no slot is current or the slot lies beyond both the run and the kept list;
        // there is then nothing to edit.
        TSpectrumAnalyzer* current = CurrentAnalyzer(slot);
        if (!current) return;
        TSpectrumAnalyzerList& kept = KeptList();
        const bool live = slot < a.ChannelCount();
        // Every channel's analyser: the run's while it has them, else the kept settings.
        auto each = [&](const std::function<void(int, TSpectrumAnalyzer&)>& F) {
            // The loop is bounded by the kept list, which lets the last step of this branch use
            // the same index for kept.Items.
            for (int c = 0; c < kept.Count(); ++c)
                if (TSpectrumAnalyzer* s = CurrentAnalyzer(c)) F(c, *s);
        };
        auto copyToOthers = [&] {
            if (!Linked()) return;
            each([&](int c, TSpectrumAnalyzer& s) {
                // The edited analyser is the source and is skipped, so it is not assigned to
                // itself.
                if (c != slot) s.AssignTemplate(*current);
            });
        };
        TSpectrumAnalyzerDialog dialog(nullptr);
        dialog.SetShowLive(true);
        dialog.SetSource(current);
        // Linked channels follow while the dialog is still open. The callback refers to locals of
        // this method, so RunDialog must not return before the dialog is finished.
        dialog.SetOnParameterUpdate([&](TObject*) { copyToOthers(); });
        RunDialog(dialog);
        // The envelope and energy spectrograms restart, so that lines made with the old settings
        // do not mix with new ones. Unlinked, that is the current channel's alone; the raw ones
        // are not reset here.
        if (FActiveSignalAnalysis != ssRaw) {
            for (int c = 0; c < a.ChannelCount(); ++c)
                if (Linked() || c == slot) StreamSpectrogram(c)->Reset();
        }
        // Repeated after the dialog, so that the linked channels end with the settings the dialog
        // left in the edited analyser.
        copyToOthers();
        // The kept settings follow the run's analysers.
        if (live) each([&](int c, TSpectrumAnalyzer& s) { kept.Items(c)->AssignTemplate(s); });
    } else if (IsSpectrogramDisplay(FActiveDisplay)) {
        UserPrompts().ShowMessage("Live spectrum analyzer settings not available for the spectrogram!");
    } else if (FActiveDisplay == rdCrossSpectral) {
        TCrossSpectrumAnalyzerDialog dialog(nullptr);
        dialog.SetSource(&a.CrossSpectrum());
        RunDialog(dialog);
    } else if (IsBicoherenceDisplay(FActiveDisplay)) {
        TBiSpectrumAnalyzerList& bi = a.BiSpectrumAnalyzerList();
        // The list may be shorter than the slot index, and -1 means that no slot is current; both
        // end without a dialog.
        if (slot < 0 || slot >= bi.Count()) return;
        TBiSpectrumAnalyzerDialog dialog(nullptr);
        dialog.SetSource(bi.Items(slot));
        RunDialog(dialog);
        // Linked bispectrum analysers are levelled once, after the dialog, and not during editing
        // as the spectrum analysers are.
        if (Linked()) bi.Propagate(slot);
    }
}

void TRecorderDisplays::ResetAveragingActionExecute() {
    TRecordingAnalysis& a = *FContext.Analysis;
    TBiSpectrumAnalyzerList& bi = a.BiSpectrumAnalyzerList();
    const int slot = FContext.State->Slots().CurrentSlotIndex();
    if (Linked()) {
        // Runs over the slots, so it may also reach kept analysers when the run has fewer
        // channels; the null check covers indexes beyond both.
        for (int c = 0; c < FContext.State->Slots().Count(); ++c)
            if (TSpectrumAnalyzer* s = CurrentAnalyzer(c)) s->ResetAveraging();
        // Uses the list's own count, which can exceed the slot count because Prepare does not
        // shrink it.
        for (int c = 0; c < bi.Count(); ++c) bi.Items(c)->Reset();
    } else if (slot >= 0) {
        if (TSpectrumAnalyzer* s = CurrentAnalyzer(slot)) s->ResetAveraging();
        if (slot < bi.Count()) bi.Items(slot)->Reset();
    }
    // The cross-spectrum belongs to no single channel, so it restarts whether or not the channels
    // are linked, and even with no slot chosen.
    a.CrossSpectrum().ResetAveraging();
}

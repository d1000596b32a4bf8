// The recorder's displays: which display the main window shows below its navigation chart
// (one radio group of actions, Start among them), which stream feeds it (raw, envelope or
// energy: a second group), the channel box the commands apply to, and the actions that edit
// and reset the analysers.
//
// The display forms are made here once and never shown as windows: a switch moves the
// chosen form's panel into the display area the owner hands over. The forms ask for their
// data through GetChartData, which answers from the recording's live analyses.
//
// The analysers' settings outlive a run: the three spectrum analyser lists here hold them
// (one item per slot) and travel in the configuration file; every configuration of the
// run copies them into its analysers, and edits of a live analyser come back here.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "dsp/pipeline/lists.h"
#include "visual/common/chart_handling.h"
#include "numeric/core/types.h"
#include "visual/common/data_display.h"

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QToolBar;
class QWidget;
class TAnalysisChart;
class TCrossSpectrumChartsForm;
class TDualChChartsForm;
class TOrbitalAnalysisForm;
class TRecorderAppState;
class TRecordingAnalysis;
class TRixDialog;
class TSignal;
class TSignalTimer;
class TSpectrogram;
class TBicoherenceChartsForm;
class TCustomChart;
class TSpectrogramChartsForm;
class TSpectrogramList;
class TSpectrumAnalyzer;
class TSpectrumAnalyzerList;
class TSlotList;
class TSlotItem;

enum TActiveSignalAnalysis { ssRaw, ssEnvelope, ssEnergy };

class TRecorderDisplays : public QObject {
public:
    struct TContext {
        TRecorderAppState* State = nullptr;
        TRecordingAnalysis* Analysis = nullptr;
        TSignalTimer* DisplayTimer = nullptr;
        // Whether the capture runs, and its sample precision.
        std::function<bool()> Capturing;
        std::function<TPrecision()> Precision;
        // Tells the run which feeds the shown display needs.
        std::function<void(bool RawSpectrogram, bool CrossSpectrum, bool Bicoherence, bool Orbital)> FeedsShown;
        // Where the display panels go, and the windows the dialogs open over.
        QWidget* DisplayArea = nullptr;
        QWidget* Owner = nullptr;
    };

    explicit TRecorderDisplays(TContext Context);
    ~TRecorderDisplays() override;

    // The menus and the tool bar's display, stream and channel part, in their order.
    void AddAnalysisMenu(QMenu& Menu, QAction* DisplayConfiguration);
    void AddStreamMenu(QMenu& Menu, QAction* ClearBuffers);
    void AddToolBar(QToolBar& Bar);
    // Start joins the display group: checking it clears the display action's mark.
    void JoinDisplayGroup(QAction* Start);
    // Envelope and Energy wait for the first Start.
    void EnableStreams();

    // The start-up's steps on the forms: slots handed over, the channel box filled, the
    // events bound, the analyser lists matched to the slots.
    void Prepare();

    TDataDisplay ActiveDisplay() const { return FActiveDisplay; }
    void SetActiveDisplay(TDataDisplay Value);
    TActiveSignalAnalysis ActiveSignalAnalysis() const { return FActiveSignalAnalysis; }
    void SetActiveSignalAnalysis(TActiveSignalAnalysis Value);
    void SwitchDisplay(TDataDisplay Display);
    // After every block while Monitor is on.
    void UpdateDisplays();

    void GetChartData(int SlotIndex, TAnalysis*& Dst, TSignalDataType DataType);
    void SeriesVisibilityChanged();
    void UpdateSlotSelectionBox();
    void SelectCurrentSlot();
    void SlotSelectionActionExecute();
    void SpectrumAnalyzerEditActionExecute();
    void ResetAveragingActionExecute();
    // Empties the raw spectrograms of every channel.
    void ResetRawSpectrogram();
    // Start's clearing: for every slot the signal shown in the active stream is zeroed
    // (its length kept), its spectrum analyser's amplitude zeroed and its averaging reset.
    void ClearDisplayedData();
    // Copies the kept analyser settings into the run's analysers (after each configuration).
    void ApplyAnalyzerSettings();

    // The analyser currently answering for slot I of the active stream: the run's own while
    // it has that channel, else the kept settings.
    TSpectrumAnalyzer* CurrentAnalyzer(int I);
    TSignal* CurrentSignal(int I);
    TSlotItem* CurrentSlot() const;

    // How a modal dialog runs (tests answer it themselves).
    std::function<void(TRixDialog& Dialog)> RunDialog;

    TDualChChartsForm& Charts() const { return *FCharts; }
    TSpectrogramChartsForm& SpectroCharts() const { return *FSpectroCharts; }
    TCrossSpectrumChartsForm& CrossCharts() const { return *FCrossCharts; }
    TOrbitalAnalysisForm& OrbitalCharts() const { return *FOrbitalCharts; }
    TBicoherenceChartsForm& BicoherenceCharts() const { return *FBicoherenceCharts; }
    TSpectrumAnalyzerList& RawSpcList() const { return *FRawSpcList; }
    TSpectrumAnalyzerList& EnvelopeSpcList() const { return *FEnvelopeSpcList; }
    TSpectrumAnalyzerList& EnergySpcList() const { return *FEnergySpcList; }
    TCustomChart* TopChart() const { return FTopChart; }
    TCustomChart* BottomChart() const { return FBottomChart; }
    QComboBox& SlotSelectionBox() const { return *FSlotSelectionBox; }
    QAction* DisplayAction(TDataDisplay Display) const;
    QAction* RawSignalAction() const { return FRawSignalAction; }
    QAction* SignalEnvelopeAction() const { return FSignalEnvelopeAction; }
    QAction* SignalEnergyAction() const { return FSignalEnergyAction; }
    QAction* LinkChannelsAction() const { return FLinkChannelsAction; }
    QAction* TopChartSeriesAction() const { return FTopChartSeriesAction; }
    QAction* BottomChartSeriesAction() const { return FBottomChartSeriesAction; }
    QAction* ResetAveragingAction() const { return FResetAveragingAction; }
    QAction* SpectrumAnalyzerEditAction() const { return FSpectrumAnalyzerEditAction; }

private:
    TSpectrumAnalyzerList& KeptList() const;
    // The run's spectrogram of channel C in the active stream (null before the run has it).
    TSpectrogram* StreamSpectrogram(int C) const;
    bool Linked() const;
    void MakeActions();

    TContext FContext;
    std::unique_ptr<TDualChChartsForm> FCharts;
    std::unique_ptr<TSpectrogramChartsForm> FSpectroCharts;
    std::unique_ptr<TCrossSpectrumChartsForm> FCrossCharts;
    std::unique_ptr<TOrbitalAnalysisForm> FOrbitalCharts;
    std::unique_ptr<TBicoherenceChartsForm> FBicoherenceCharts;
    // The run's spectrograms of the shown stream, lent to the spectrogram form (never owned).
    std::unique_ptr<TSpectrogramList> FShownSpectrograms;
    std::unique_ptr<TSpectrumAnalyzerList> FRawSpcList, FEnvelopeSpcList, FEnergySpcList;
    TDataDisplay FActiveDisplay = rdSignal;
    TActiveSignalAnalysis FActiveSignalAnalysis = ssRaw;
    TCustomChart* FTopChart = nullptr;
    TCustomChart* FBottomChart = nullptr;
    QActionGroup* FDisplayGroup = nullptr;
    QActionGroup* FStreamGroup = nullptr;
    QActionGroup* FMarkGroup = nullptr;
    std::vector<std::pair<TDataDisplay, QAction*>> FDisplayActions;
    QAction *FRawSignalAction = nullptr, *FSignalEnvelopeAction = nullptr, *FSignalEnergyAction = nullptr;
    QAction *FSpectrumAnalyzerEditAction = nullptr, *FResetAveragingAction = nullptr, *FLinkChannelsAction = nullptr;
    QAction *FEditTopChartAction = nullptr, *FEditBottomChartAction = nullptr, *FSlotSelectionAction = nullptr;
    QAction *FTopChartSeriesAction = nullptr, *FBottomChartSeriesAction = nullptr;
    QComboBox* FSlotSelectionBox = nullptr;
};

// The signal generator display: a bank of 1 .. 16 test-signal channels, each a signal
// generator with a spectrum analyser of its own, drawn on a spectrum chart above a
// time-signal chart; one or two checked channels play through the sound card's "default"
// device, rate-converted from the generators' sampling frequency to the program's playback
// frequency.
//
// The form is never shown itself: SwitchDisplay moves its panel into the main window. The
// program's state is handed in at creation (playback frequency and frame rate are read
// from it when they are needed); the display never reaches further into its owner.
//
// Playing: converter i reads generator PlayChList[i] without pulling it; whenever the first
// converter is about to update, every played generator computes its next block, so the
// channels stay in step. While playing, "Samples:" and "Channels:" are locked (a lower
// channel count would free generators the converters read).
//
// Threads: everything runs on the GUI thread; the timer's ticks and the output's buffer
// notices arrive there.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "apps/brevant/display_chart_bar.h"

class QAction;
class QComboBox;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TComponent;
class TLedrovaAppState;
class TSignalBufferList;
class TSignalChart;
class TSignalGeneratorDialog;
class TSignalGeneratorList;
class TSignalList;
class TSignalMux;
class TSignalOut;
class TSignalRateConverterList;
class TSignalTimer;
class TSlotList;
class TSpectrumAnalyzerDialog;
class TSpectrumAnalyzerList;
class TSpectrumChart;
class TStream;

class TSignalGeneratorUnitForm {
public:
    static constexpr int MaxChannels = 16;
    // The longest block a generator is given (from the box or a stored block): larger ones
    // would take gigabytes per channel.
    static constexpr int MaxSamples = 1 << 24;

    explicit TSignalGeneratorUnitForm(const TLedrovaAppState& State);
    ~TSignalGeneratorUnitForm();
    TSignalGeneratorUnitForm(const TSignalGeneratorUnitForm&) = delete;
    TSignalGeneratorUnitForm& operator=(const TSignalGeneratorUnitForm&) = delete;

    // Moves the panel into aParent, keeps aSlots (not owned), builds the channels when the
    // channel list is empty, then re-synchronises every generator and pulls the analysers.
    void SwitchDisplay(QWidget* aParent, TSlotList* aSlots);
    // The main form's Start and Stop while this display is active.
    void StartPlayback();
    void StopPlayback();
    bool Playing() const { return FPlaying; }

    // The configuration block: Int32 channel count, Double sampling frequency and Int32
    // length of generator 0, then the generators' and the analysers' template streams.
    void SaveToStream(TStream& Dst);
    // A count outside 1 .. 16, or a frequency or length that is not a positive finite
    // number (or a length above MaxSamples), raises EReadError before anything changes;
    // so does a damaged template stream.
    void LoadFromStream(TStream& Src);

    // Sets the channel count (as the "Channels:" box does): rows, series, generators and
    // analysers follow, and their observers are told.
    void SetChannelCount(int Count);
    int ChannelCount() const;

    TSignalGeneratorList& SignalGenerators() const { return *FGenerators; }
    TSpectrumAnalyzerList& SpectrumAnalyzerList() const { return *FAnalyzers; }
    TSignalRateConverterList& SignalRateConverterList() const { return *FConverters; }
    TSignalBufferList& SignalBufferList() const { return *FBuffers; }
    TSignalMux& SignalMux() const { return *FMux; }
    TSignalOut& SignalOut() const { return *FSignalOut; }
    TSignalList& MonitorList() const { return *FMonitors; }
    TSignalTimer& SignalTimer() const { return *FTimer; }
    TSpectrumChart& SpectrumChart() const { return *FSpectrumChart; }
    TSignalChart& SignalChart() const { return *FSignalChart; }
    TSignalGeneratorDialog& GeneratorDialog() const { return *FGeneratorDialog; }
    TSpectrumAnalyzerDialog& AnalyzerDialog() const { return *FAnalyzerDialog; }
    const std::vector<int>& PlayChList() const { return FPlayChList; }
    const std::vector<int>& SelChList() const { return FSelChList; }
    TSlotList* Slots() const { return FSlots; }

    QWidget* Panel() const { return FPanel; }
    QSpinBox* ChannelsEdit() const { return FChannelsEdit; }
    QComboBox* FsBox() const { return FFsBox; }
    QComboBox* SamplesBox() const { return FSamplesBox; }
    QTreeWidget* ChannelList() const { return FChannelList; }
    QAction* GeneratorEditorAction() const { return FGeneratorEditorAction; }
    const TDisplayChartBar& SpectrumBar() const { return FSpectrumBar; }
    const TDisplayChartBar& SignalBar() const { return FSignalBar; }

private:
    void RebuildChannels(int Count);
    void FsChanged();
    void SamplesChanged();
    void ResyncAndPull();
    void ChannelChecked(QTreeWidgetItem* Row);
    void SelectionChanged();
    void ParameterUpdated(bool FromAnalyzer);
    void OpenGeneratorEditor();
    void TimerTick();
    void ResizePanel();
    // The "FS:" and "Samples:" values, or 0 when the text is no usable number.
    double FsOfBox() const;
    int SamplesOfBox() const;

    const TLedrovaAppState& FState;
    TSlotList* FSlots = nullptr;
    std::unique_ptr<TComponent> FOwner;  // owns the components, charts and dialogs
    TSignalGeneratorList* FGenerators;
    TSpectrumAnalyzerList* FAnalyzers;
    TSignalRateConverterList* FConverters;
    TSignalBufferList* FBuffers;
    TSignalMux* FMux;
    TSignalOut* FSignalOut;
    TSignalList* FMonitors;
    TSignalTimer* FTimer;
    TSpectrumChart* FSpectrumChart;
    TSignalChart* FSignalChart;
    TSignalGeneratorDialog* FGeneratorDialog;
    TSpectrumAnalyzerDialog* FAnalyzerDialog;
    std::vector<int> FPlayChList;
    std::vector<int> FSelChList;
    bool FPlaying = false;
    bool FBuilding = false;  // box and row signals raised by the form itself are not user changes

    QPointer<QWidget> FPanel;
    QWidget* FChartArea;
    QWidget* FLowerHalf;
    QSpinBox* FChannelsEdit;
    QComboBox* FFsBox;
    QComboBox* FSamplesBox;
    QTreeWidget* FChannelList;
    QAction* FGeneratorEditorAction;
    TDisplayChartBar FSpectrumBar;
    TDisplayChartBar FSignalBar;
};

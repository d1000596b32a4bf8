// The clipping warning: a small stay-on-top window telling that an input channel clips,
// with three indicators (clipped once, within the last seconds, in the current block) and
// the choice to stop the recording, ignore this clipping or stop checking the channel.
//
// CheckSaturation runs after every block: it shows the window for the first active monitor
// whose channel has clipped and checks no further channel in that block.
#pragma once

#include <QDialog>

#include "dsp/components/rix_component.h"

class QLabel;
class QPushButton;
class TSignalSaturationWarning;
class TRecordingNetwork;

class TSaturationWarningDialogForm : public QDialog {
public:
    explicit TSaturationWarningDialogForm(QWidget* Parent = nullptr);

    // Remembers Monitor, names Channel in the caption, sets the indicators from its flags and
    // shows the window when the monitor has clipped (otherwise the window is not touched).
    void Execute(TSignalSaturationWarning& Monitor, int Channel);
    void SetOnStopRecording(TNotifyEvent Value) { FOnStopRecording = std::move(Value); }

    // The buttons, for the tests and the main form.
    QPushButton* StopButton() const { return FStop; }
    QPushButton* IgnoreOnceButton() const { return FIgnoreOnce; }
    QPushButton* IgnoreAllButton() const { return FIgnoreAll; }
    // Whether indicator Index (0..2) shows red.
    bool IndicatorRed(int Index) const;

private:
    void SetIndicator(int Index, bool On);

    TSignalSaturationWarning* FMonitor = nullptr;
    TNotifyEvent FOnStopRecording;
    QLabel* FShapes[3] = {};
    QLabel* FLabels[3] = {};
    bool FRed[3] = {};
    QPushButton *FStop = nullptr, *FIgnoreOnce = nullptr, *FIgnoreAll = nullptr;
};

// The per-block check of every active monitor of Network (see the header comment).
void CheckSaturation(TRecordingNetwork& Network, TSaturationWarningDialogForm& Dialog);

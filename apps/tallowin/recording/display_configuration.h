// The display configuration window: how often the live displays refresh (0.2 to 20 Hz).
// Every change is written to the application state at once and announced through
// OnDisplayUpdateFreq, so a running display timer follows it.
#pragma once

#include <QDialog>

#include "dsp/components/rix_component.h"

class TRecorderAppState;
class TRixFloatEdit;

class TDisplayConfigurationForm : public QDialog {
public:
    explicit TDisplayConfigurationForm(TRecorderAppState& State, QWidget* Parent = nullptr);

    // Shows the state's DisplayUpdateFreq and the window (non-modal).
    void Execute();
    void SetOnDisplayUpdateFreq(TNotifyEvent Value) { FOnDisplayUpdateFreq = std::move(Value); }
    TRixFloatEdit& DisplayUpdateFreqEdit() { return *FEdit; }

private:
    TRecorderAppState& FState;
    TRixFloatEdit* FEdit = nullptr;
    TNotifyEvent FOnDisplayUpdateFreq;
    bool FLoading = false;
};

// The editor forms of the sound-card components: "Audio recording" for TSignalIn (device
// format, double buffering, source, triggering) and "Audio playback" for TSignalOut (format,
// buffering, scale factor). Both start and stop their component and show its monitor
// statistics. The buffer length is shown in seconds and stored as BufferSize in bytes.
#pragma once

#include "signalio/audio/os_mixer.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"
#include "visual/editors/bound_editor_dialog.h"
#include "visual/editors/editor_form_skeleton.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TRixFloatEdit;

namespace signal_io_dialog_forms {

// Bytes of a buffer of Seconds: Trunc(channels × seconds × rate × (bits div 8)); false for a
// rate or length that is not a positive finite number, or a size beyond 32 bits.
bool BufferBytes(double Seconds, int Channels, int Bits, double SamplingFrequency, int& Bytes);
// Seconds of a buffer of Bytes; 0 for a format without samples.
double BufferSeconds(int Bytes, int Channels, int Bits, double SamplingFrequency);

}  // namespace signal_io_dialog_forms

class TSignalInDialogForm : public TComponentEditorForm<TSignalIn> {
public:
    explicit TSignalInDialogForm(QWidget* Parent = nullptr);
    ~TSignalInDialogForm() override;

    TRixFloatEdit* SamplingFrequencyEdit() const { return FSamplingFrequency; }
    QComboBox* DynamicsBox() const { return FDynamics; }
    QComboBox* SourceBox() const { return FSource; }
    TRixFloatEdit* BuffersEdit() const { return FBuffers; }
    TRixFloatEdit* BufferLengthEdit() const { return FBufferLength; }
    QCheckBox* StereoBox() const { return FStereo; }
    QComboBox* TriggerBox() const { return FTrigger; }
    QLabel* CatchUpsLabel() const { return FCatchUps; }
    QLabel* TriggerCountLabel() const { return FTriggerCount; }
    QAction* RecordItem() const { return FRecord; }
    QAction* StopItem() const { return FStop; }
    TSignalOSMixer* Mixer() const { return FMixer.get(); }
    int SelectedSource() const { return FSelectedSource; }

protected:
    void FillControls() override;
    void ApplyDependencies() override;
    void DisplayUpdate() override;

private:
    // A format or buffering change: ignored while recording.
    void FormatChange(const std::function<void()>& Action);
    void ShowBufferLength();

    std::unique_ptr<TSignal> FWork;
    std::unique_ptr<TSignalOSMixer> FMixer;
    int FSelectedSource = 0;
    TRixFloatEdit* FSamplingFrequency = nullptr;
    QComboBox* FDynamics = nullptr;
    QComboBox* FSource = nullptr;
    TRixFloatEdit* FBuffers = nullptr;
    TRixFloatEdit* FBufferLength = nullptr;
    QCheckBox* FStereo = nullptr;
    QLabel* FMonitorFreq = nullptr;
    QLabel* FOverlapping = nullptr;
    TRixFloatEdit* FLag = nullptr;
    QComboBox* FTrigger = nullptr;
    QComboBox* FTriggerMode = nullptr;
    QComboBox* FTriggerPosition = nullptr;
    QComboBox* FTriggerChannel = nullptr;
    TRixFloatEdit* FAbove = nullptr;
    TRixFloatEdit* FBelow = nullptr;
    TRixFloatEdit* FDelay = nullptr;
    QLabel* FCatchUps = nullptr;
    QLabel* FTriggerCount = nullptr;
    QAction* FRecord = nullptr;
    QAction* FStop = nullptr;
};

class TSignalOutDialogForm : public TComponentEditorForm<TSignalOut> {
public:
    explicit TSignalOutDialogForm(QWidget* Parent = nullptr);

    // Playback reports every change at once: there is no Live to tick.
    void ToggleLive(bool Value) override;

    QComboBox* DynamicsBox() const { return FDynamics; }
    TRixFloatEdit* BuffersEdit() const { return FBuffers; }
    TRixFloatEdit* BufferLengthEdit() const { return FBufferLength; }
    TRixFloatEdit* ScaleFactorEdit() const { return FScaleFactor; }
    QLabel* SamplingFrequencyLabel() const { return FSamplingFrequency; }
    QLabel* StereoLabel() const { return FStereo; }
    QAction* PlayItem() const { return FPlay; }
    QAction* StopItem() const { return FStop; }
    QAction* PauseItem() const { return FPause; }

protected:
    void FillControls() override;
    void ApplyDependencies() override;
    void DisplayUpdate() override;

private:
    void FormatChange(const std::function<void()>& Action);

    QComboBox* FDynamics = nullptr;
    TRixFloatEdit* FBuffers = nullptr;
    TRixFloatEdit* FBufferLength = nullptr;
    TRixFloatEdit* FScaleFactor = nullptr;
    QLabel* FMonitorFreq = nullptr;
    QLabel* FOverlapping = nullptr;
    QLabel* FSamplingFrequency = nullptr;
    QLabel* FStereo = nullptr;
    QAction* FPlay = nullptr;
    QAction* FStop = nullptr;
    QAction* FPause = nullptr;
};

class TSignalInDialog : public TBoundEditorDialog<TSignalIn> {
    WAVEMIRE_PUBLISHED(TSignalInDialog)

    explicit TSignalInDialog(TComponent* AOwner) : TBoundEditorDialog(AOwner) {}
};

class TSignalOutDialog : public TBoundEditorDialog<TSignalOut> {
    WAVEMIRE_PUBLISHED(TSignalOutDialog)

    explicit TSignalOutDialog(TComponent* AOwner) : TBoundEditorDialog(AOwner) {}
};

// Registers both forms by the names the components answer, and their dialog classes.
void RegisterSignalIODialogForms();

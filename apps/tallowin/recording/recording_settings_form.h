// The recorder's "Recording settings" dialog. It edits the application state in place,
// control by control: each change is written at once and there is no Cancel. While it is
// open it also drives the capture component, so that the devices, hardware rates and
// hardware formats it offers are the ones the chosen endpoint accepts.
//
// With IsLive set (the capture runs) every control that would change the stream is
// disabled and the device lists are not read again; the component's stream settings are
// never touched while it is active.
//
// Bad input ends in a message through UserPrompts(): a processing rate that is not a number
// (or not a rate the recorder can run with) is not stored and keeps the dialog open on OK.
// A stored device beyond the current device list opens the dialog on the default device,
// as the network does when it is configured; beyond the list that Exclusive or Loopback
// makes, it raises the capture's range message while the dialog stays open.
//
// The rate and format lists are refreshed at once whenever the device, Exclusive or
// Loopback changes. The capture asks each device once (opening some devices takes a good
// part of a second) and keeps the answer; opening the dialog asks every listed device
// ahead, so that choosing one mostly answers from what is kept. A device not yet answered
// is asked then, waiting a bounded time: one that does not answer in that time is told to
// the user and shows empty lists until its answer comes.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class TRecorderAppState;
class TRixFloatEdit;
class TSignalCoreAudioIn;
class TSlotList;

// Makes sure Slots holds at least Count input slots ("Input channel i").
void EnsureInputSlots(TSlotList& Slots, int Count);

class TRecordingSettingsForm : public QDialog {
public:
    explicit TRecordingSettingsForm(TRecorderAppState& State, QWidget* Parent = nullptr);
    ~TRecordingSettingsForm() override;

    bool IsLive() const { return FIsLive; }
    void SetIsLive(bool Value) { FIsLive = Value; }

    // Loads every control from the state and the capture component (Load), then shows the
    // dialog modally; returns when it closes.
    void Execute(TSignalCoreAudioIn& SignalIn);
    // The steps of Execute before the dialog is shown.
    void Load(TSignalCoreAudioIn& SignalIn);
    // The OK button: stores the typed processing rate and closes; false (told) when the
    // text is not a usable rate, the dialog then stays open.
    bool OkClick();

    // ----- page "Audio"
    QComboBox* DeviceBox = nullptr;
    QCheckBox* DefaultDeviceBox = nullptr;
    TRixFloatEdit* ChannelEdit = nullptr;
    QComboBox* FSBox = nullptr;
    QComboBox* DynamicsHWBox = nullptr;
    QComboBox* RFSBox = nullptr;
    QComboBox* DynamicsBox = nullptr;
    QComboBox* FilterDBBox = nullptr;
    QCheckBox* ExclusiveBox = nullptr;
    QCheckBox* LoopbackBox = nullptr;
    QPushButton* AutoGainButton = nullptr;
    // ----- page "Storage"
    QCheckBox* RawSignalHDbox = nullptr;
    QCheckBox* EnvelopeHDBox = nullptr;
    QCheckBox* StoreEnergybox = nullptr;
    QTimeEdit* StartTimeEdit = nullptr;
    QTimeEdit* StopTimeEdit = nullptr;
    QCheckBox* ActiveBox = nullptr;
    QLineEdit* TempDirEdit = nullptr;
    QLineEdit* StorageDirEdit = nullptr;
    QPushButton* TempDirButton = nullptr;
    QPushButton* StorageDirButton = nullptr;
    // ----- page "Spectrum and signal"
    TRixFloatEdit* RawBufferEdit = nullptr;
    TRixFloatEdit* EnvelopeBufferEdit = nullptr;
    TRixFloatEdit* EnergyBufferEdit = nullptr;
    QLabel *RawResolutionLabel = nullptr, *RawTimeLabel = nullptr;
    QLabel *EnvelopeResolutionLabel = nullptr, *EnvelopeTimeLabel = nullptr;
    QLabel *EnergyResolutionLabel = nullptr, *EnergyTimeLabel = nullptr;
    // ----- hidden page "Spectrograms" (waterfall and spectrogram analysis)
    TRixFloatEdit* WaterfallSliceFrequencyEdit = nullptr;
    TRixFloatEdit* WaterfallSliceCountEdit = nullptr;
    TRixFloatEdit* SpectrogramSliceFreqEdit = nullptr;
    TRixFloatEdit* SpectrogramSliceCountEdit = nullptr;
    TRixFloatEdit* SpectrogramScreenUpdateFreqEdit = nullptr;
    // ----- page "Calibration"
    TRixFloatEdit* Channel0ScaleEdit = nullptr;
    TRixFloatEdit* Channel1ScaleEdit = nullptr;
    TRixFloatEdit* Channel0OffsetEdit = nullptr;
    TRixFloatEdit* Channel1OffsetEdit = nullptr;
    // ----- page "Zoom-Spectrum"
    QCheckBox* ZoomSpectrumBox = nullptr;
    TRixFloatEdit* StartFreqEdit = nullptr;
    TRixFloatEdit* StopFreqEdit = nullptr;
    TRixFloatEdit* ResolutionEdit = nullptr;
    QComboBox* AttenuationBox = nullptr;
    QCheckBox* ZoomSpectrumExtendedBox = nullptr;
    // ----- page "Spectrograms"
    TRixFloatEdit* RawSpectrogramEdit = nullptr;
    TRixFloatEdit* EnvelopeSpectrogramEdit = nullptr;
    TRixFloatEdit* EnergySpectrogramEdit = nullptr;
    TRixFloatEdit* RawSpectrogramStepEdit = nullptr;
    TRixFloatEdit* EnvelopeSpectrogramStepEdit = nullptr;
    TRixFloatEdit* EnergySpectrogramStepEdit = nullptr;
    QLabel *RawTotalLabel = nullptr, *EnvelopeTotalLabel = nullptr, *EnergyTotalLabel = nullptr;
    QComboBox* WindowLengthBox = nullptr;
    QComboBox* WindowBox = nullptr;
    QTabWidget* Pages = nullptr;

private:
    void BuildAudioPage(QWidget* Page);
    void BuildStoragePage(QWidget* Page);
    void BuildSignalPage(QWidget* Page);
    void BuildWaterfallPage(QWidget* Page);
    void BuildCalibrationPage(QWidget* Page);
    void BuildZoomPage(QWidget* Page);
    void BuildSpectrogramPage(QWidget* Page);
    void Connect();

    void FillDeviceBox();
    // The capture's device := RecordingDevice; when the device list does not hold it, the
    // rate and format lists are emptied and the range message raised.
    void SelectStoredDevice();
    // The state's device, or -1 (stored) when the current list does not hold it.
    int UsableDevice();
    void RefreshRatesAndFormats();
    // RefreshRatesAndFormats, telling the user when the device did not answer in time.
    void ShowDeviceFormats();
    void DeviceFormatsReady();
    void RefreshDisplayLabels();
    void RefreshSpectrogramTotals();
    void ApplyZoomEnabling();
    // The raw buffer from the zoom band and resolution, its handler detached.
    void RawBufferFromZoom();
    void DeviceBoxChange();
    void DefaultDeviceBoxClick();
    void FSBoxChange();
    void RFSBoxChange();
    void ExclusiveBoxClick();
    void LoopbackBoxClick();
    void RawBufferEditChange();
    void ChooseFolder(QLineEdit* Edit);
    void SetResolutionMinimum();
    // Stores the processing rate of Text; raises EConvertError for a text that is not a
    // number and refuses a rate the recorder cannot run with.
    void StoreProcessingRate(const std::string& Text);

    TRecorderAppState& FState;
    TSignalCoreAudioIn* FSignalIn = nullptr;
    bool FIsLive = false;
    // Set while controls are loaded or set by another control's handler.
    bool FLoading = false;
    bool FRawBufferDetached = false;
    // The shown device did not answer in time: its rates and formats wait for its answer.
    bool FFormatsPending = false;
};

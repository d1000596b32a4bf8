// The editor form of the signal file reader: the read position (in samples or seconds), the
// selection, the record, the block size, overlapping, framing, the last block, looping and a
// scale factor ("Control"), and what the file holds ("Info"). "Process all" runs the whole
// file through the reader's owner; "Open file..." chooses the file.
//
// Positions are sample indexes of up to 2^63: they are read from the fields as 64-bit
// integers, so that a recording longer than 2^31 samples keeps its place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "signalio/reader/signal_read.h"
#include "visual/editors/bound_editor_dialog.h"
#include "visual/editors/editor_form_skeleton.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TRixFloatEdit;

namespace file_read_dialog_form {

// "File control - Progress " + the read position in whole percent of the record + "%"; a
// record of no samples shows 0 %.
std::string ProgressCaption(int64_t RecordPosition, int64_t RecordLength);
// A position typed in seconds as a sample index: Trunc(Seconds × SamplingFrequency); false
// when that is no 64-bit integer or the rate is not a positive finite number.
bool SecondsToSample(double Seconds, double SamplingFrequency, int64_t& Sample);

}  // namespace file_read_dialog_form

class TFileReadDialogForm : public TComponentEditorForm<TSignalRead> {
public:
    explicit TFileReadDialogForm(QWidget* Parent = nullptr);

    // ----- controls, for the program and the tests -----
    TRixFloatEdit* PositionEdit() const { return FPosition; }
    QLabel* PositionUnit() const { return FPositionUnit; }
    QCheckBox* SamplesBox() const { return FSamples; }
    TRixFloatEdit* StartEdit() const { return FStart; }
    TRixFloatEdit* StopEdit() const { return FStop; }
    TRixFloatEdit* RecordNumberEdit() const { return FRecordNumber; }
    TRixFloatEdit* ScaleFactorEdit() const { return FScaleFactor; }
    TRixFloatEdit* OverlapPercentEdit() const { return FOverlapPercent; }
    TRixFloatEdit* OverlapSamplesEdit() const { return FOverlapSamples; }
    QComboBox* FramingBox() const { return FFraming; }
    QComboBox* BlockSizeBox() const { return FBlockSize; }
    QComboBox* LastBlockBox() const { return FLastBlock; }
    QCheckBox* LoopBox() const { return FLoop; }
    // The "Info" labels in their order on the page, then the format and description labels.
    const std::array<QLabel*, 13>& InfoLabels() const { return FInfo; }
    QAction* ProcessAllItem() const { return FProcessAll; }
    QAction* OpenFileItem() const { return FOpenFile; }

protected:
    void FillControls() override;
    void ApplyDependencies() override;
    void DisplayUpdate() override;
    bool LoadSettings() override;
    // The Continuous item keeps its mark: it is not taken from the reader.
    bool BindsContinuousMark() const override { return false; }
    // The close sequence reports with the reader's Continuous off (after Cancel's restore).
    void CloseReports(const std::function<void()>& Reports) override;

private:
    void BuildControl();
    void BuildInfo();
    // Runs Action as a change of the reader, then the component update.
    void Change(const std::function<void()>& Action);
    // With Live ticked reports the change; then shows the read position.
    void ComponentUpdate(bool ShowPosition = true);
    // The read position in the position edit, in the unit the switch selects.
    void ShowPosition();
    // The unit label and the position, stop and start edits.
    void ShowPositions();
    void ShowCaption();
    void ProcessAll();
    void OpenFile();
    // A sample index from a position field in the unit the switch selects.
    bool ReadPosition(const TRixFloatEdit* Edit, int64_t& Sample) const;

    bool FSuspendDisplay = false;
    TRixFloatEdit* FPosition = nullptr;
    QLabel* FPositionUnit = nullptr;
    QCheckBox* FSamples = nullptr;
    TRixFloatEdit* FStart = nullptr;
    TRixFloatEdit* FStop = nullptr;
    TRixFloatEdit* FRecordNumber = nullptr;
    TRixFloatEdit* FScaleFactor = nullptr;
    TRixFloatEdit* FOverlapPercent = nullptr;
    TRixFloatEdit* FOverlapSamples = nullptr;
    QComboBox* FFraming = nullptr;
    QComboBox* FBlockSize = nullptr;
    QComboBox* FLastBlock = nullptr;
    QCheckBox* FLoop = nullptr;
    std::array<QLabel*, 13> FInfo{};
    QAction* FProcessAll = nullptr;
    QAction* FOpenFile = nullptr;
};

// Opens the form of a TSignalRead and binds it.
class TFileReadDialog : public TBoundEditorDialog<TSignalRead> {
    WAVEMIRE_PUBLISHED(TFileReadDialog)

    explicit TFileReadDialog(TComponent* AOwner) : TBoundEditorDialog(AOwner) {}
};

// Registers the form under "TFileReadDialogForm" and the dialog class for streaming.
void RegisterFileReadDialogForm();

// The "File selection" dialog: binds one slot to a signal file, shows what the file
// holds and lets the user pick the record, channel, scale factor, start of the band,
// slot name and colour and, for files without a header, how to read them.
//
// The slot is edited in place while the dialog is open. "OK" keeps the edits and hands
// the slot what the reader learned of the file (precision, complex flag, sampling
// frequency, channel count, band start); a raw file then gets its ".header" side file.
// "Cancel" puts the slot back exactly as it was and writes nothing.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "visual/slots/slot_item.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TRixFloatEdit;
class TSignalRead;

class TOpenSignalForm : public QDialog {
public:
    static constexpr const char* Caption = "File selection";
    static constexpr const char* MissingCaption = "File selection - File specified does not exist!";

    explicit TOpenSignalForm(QWidget* Parent = nullptr);
    ~TOpenSignalForm() override;

    // Edits aItem modally; true when the user pressed "OK". A null item answers false.
    bool Execute(TSlotItem* aItem);
    // Asks for a file first (into a free slot); a cancelled file choice answers false.
    // A cancelled dialog leaves the slot as it was before the file was put in it.
    bool ExecuteWithOpenFile(TSlotItem* aItem);

    const std::string& LastPath() const { return FLastPath; }
    void SetLastPath(const std::string& Value) { FLastPath = Value; }
    bool IsOK() const { return FIsOK; }
    const TSignalRead& SignalRead() const { return *FSignalRead; }

    QLineEdit* FileEdit() const { return FFileEdit; }
    QPushButton* BrowseButton() const { return FBrowse; }
    QLabel* FormatLabel() const { return FFormatLabel; }
    QLabel* FileSizeLabel() const { return FFileSizeLabel; }
    QLabel* RecordsLabel() const { return FRecordsLabel; }
    QSpinBox* RecordEdit() const { return FRecordEdit; }
    QSpinBox* ChannelEdit() const { return FChannelEdit; }
    // "Scale factor:": a number edit that takes scientific notation; what it holds is kept
    // within 1E-300 .. 1E300 (a text that is no number yet changes nothing).
    TRixFloatEdit* ScaleEdit() const { return FScaleEdit; }
    QDoubleSpinBox* BwStartEdit() const { return FBwStartEdit; }
    QLineEdit* NameEdit() const { return FNameEdit; }
    QCheckBox* UseFileNameBox() const { return FUseFileName; }
    QPushButton* ColorSwatch() const { return FSwatch; }
    QGroupBox* RawPanel() const { return FRawPanel; }
    QComboBox* PrecisionBox() const { return FPrecisionBox; }
    QComboBox* FrequencyBox() const { return FFrequencyBox; }
    QSpinBox* ChannelCountEdit() const { return FChannelCountEdit; }
    QCheckBox* ComplexBox() const { return FComplexBox; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

private:
    // Shows what the reader knows of the open file; the raw-format handlers stay quiet.
    void RefreshFields();
    // The file choice over the signal files, starting in LastPath.
    bool ChooseSignalFile(std::string& FileName) const;
    void ShowSwatch(TColor Color);
    void UpdateCaption(bool FileExists);
    void BrowseClicked();
    void RecordChanged(int Value);
    void UseFileNameToggled();
    void SwatchClicked();
    void PrecisionChanged(int Index);
    void FrequencyEntered();
    void ChannelCountChanged(int Value);
    // Opens FileName in the reader, a headerless one with FormatFrom's format unless its
    // side file holds one.
    void OpenReader(const std::string& FileName, const TSlotItem& FormatFrom);
    // Opens the reader's file again so that sizes follow a changed precision or channel count.
    void ReopenReader();
    void CancelClicked();

    TSlotItem* FSlot = nullptr;
    TSlotItem FBackup;
    std::unique_ptr<TSignalRead> FSignalRead;
    std::string FLastPath;
    bool FIsOK = false;
    bool FIsEditing = false;

    QLineEdit* FFileEdit = nullptr;
    QPushButton* FBrowse = nullptr;
    QLabel* FFormatLabel = nullptr;
    QLabel* FFileSizeLabel = nullptr;
    QLabel* FRecordsLabel = nullptr;
    QSpinBox* FRecordEdit = nullptr;
    QSpinBox* FChannelEdit = nullptr;
    TRixFloatEdit* FScaleEdit = nullptr;
    QDoubleSpinBox* FBwStartEdit = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QCheckBox* FUseFileName = nullptr;
    QPushButton* FSwatch = nullptr;
    QGroupBox* FRawPanel = nullptr;
    QComboBox* FPrecisionBox = nullptr;
    QComboBox* FFrequencyBox = nullptr;
    QSpinBox* FChannelCountEdit = nullptr;
    QCheckBox* FComplexBox = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
};

/*
 * Edits one slot's file, record, channel, scale, name, colour and raw format in a modal dialog,
 * reading the file through a single reader kept for the form's lifetime. Execute backs up the
 * slot, opens the reader, fills the fields and runs the dialog. Name, colour, record, channel and
 * scale go into the slot as they are edited, while the raw format and bandwidth start stay in the
 * reader and reach the slot after OK. A null FSlot keeps handlers off the slot, and FIsEditing
 * marks fields being filled by code, so the format handlers do not react to their own refresh.
 */
#include "apps/brevant/open_signal_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "apps/brevant/detail/form_helpers.h"
#include "platform/exceptions.h"
#include "platform/user_prompts.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/header_file.h"
#include "signalio/reader/signal_read.h"
#include "visual/chart/chart_types.h"
#include "visual/controls/float_edit.h"

namespace {

namespace fs = std::filesystem;

// The precision box's items in order and the reader precisions they stand for.
constexpr TPrecision BoxPrecisions[] = {prDouble, prSingle, prInteger, prInt24, prSmallInt, prShortInt};

// "All known file extensions" in the signal file filter.
constexpr int AllKnownFilterIndex = 8;

using brevant_detail::FileExists;

// Only the last extension goes: "data/run.1.wav" gives "run.1".
std::string NameWithoutExtension(const std::string& FileName) { return fs::path(FileName).stem().string(); }

// The scale factor's bounds.
constexpr double MinScaleFactor = 1E-300;
constexpr double MaxScaleFactor = 1E300;

// The number edit with an exponent: the letter e is typed too.
class TScientificEdit : public TRixFloatEdit {
public:
    using TRixFloatEdit::TRixFloatEdit;
    bool IsValidChar(QChar Key) const override {
        return Key == QLatin1Char('e') || Key == QLatin1Char('E') || TRixFloatEdit::IsValidChar(Key);
    }
};

// The limits repeat MinScaleFactor and MaxScaleFactor as text, so both pairs must change together.
// The edit is returned without a parent; the form layout it is added to gives it one.
TRixFloatEdit* ScaleFactorEdit() {
    auto* edit = new TScientificEdit(static_cast<QWidget*>(nullptr));
    edit->SetScientific(true);
    edit->SetMinValue("1E-300");
    edit->SetMaxValue("1E300");
    edit->SetIncrement("0.1");
    edit->SetPosition(1);
    return edit;
}

// Values are rounded to Decimals places: with 3, 0.0004 becomes 0.
QDoubleSpinBox* RealEdit(double Min, double Max, int Decimals) {
    auto* edit = new QDoubleSpinBox;
    edit->setRange(Min, Max);
    edit->setDecimals(Decimals);
    return edit;
}

}  // namespace

TOpenSignalForm::TOpenSignalForm(QWidget* Parent) : QDialog(Parent), FSignalRead(std::make_unique<TSignalRead>(nullptr)) {
    setWindowTitle(Caption);

    auto* fileGroup = new QGroupBox("File name");
    FFileEdit = new QLineEdit;
    FFileEdit->setReadOnly(true);
    FBrowse = new QPushButton("...");
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(new QLabel("File:"));
    fileRow->addWidget(FFileEdit, 1);
    fileRow->addWidget(FBrowse);

    auto* infoGroup = new QGroupBox("File information");
    FFormatLabel = new QLabel("Format: ");
    FFileSizeLabel = new QLabel("File size: ");
    FRecordsLabel = new QLabel("Total records: ");
    auto* info = new QVBoxLayout(infoGroup);
    info->addWidget(FFormatLabel);
    info->addWidget(FFileSizeLabel);
    info->addWidget(FRecordsLabel);

    auto* selectGroup = new QGroupBox("Record/Channel selection");
    FRecordEdit = new QSpinBox;
    FChannelEdit = new QSpinBox;
    FScaleEdit = ScaleFactorEdit();
    FBwStartEdit = RealEdit(0, 1E300, 3);
    FBwStartEdit->setToolTip("The frequency in Hz at which frequency content starts");
    auto* select = new QFormLayout(selectGroup);
    select->addRow("Record number:", FRecordEdit);
    select->addRow("Channel number:", FChannelEdit);
    select->addRow("Scale factor:", FScaleEdit);
    select->addRow("BW start [Hz]", FBwStartEdit);

    auto* nameGroup =
        new QGroupBox("Name of the slot also used as the title of associated series in the charts and series color");
    FNameEdit = new QLineEdit;
    FUseFileName = new QCheckBox("Use file name");
    FSwatch = new QPushButton;
    FSwatch->setToolTip("Click to edit");
    FSwatch->setFixedSize(40, 20);
    auto* name = new QFormLayout(nameGroup);
    name->addRow("Slot name: ", FNameEdit);
    name->addRow(FUseFileName);
    name->addRow("Color:", FSwatch);

    FRawPanel = new QGroupBox("Raw signal format");
    FPrecisionBox = new QComboBox;
    // The order must match BoxPrecisions, because the item index is used directly as the index
    // into that array.
    FPrecisionBox->addItems({"Double (64bit floating point)", "Single (32bit floating point)", "32bit signed integer",
                             "24bit signed integer", "16bit signed integer", "8bit signed integer"});
    FFrequencyBox = new QComboBox;
    FFrequencyBox->setEditable(true);
    FFrequencyBox->setInsertPolicy(QComboBox::NoInsert);  // a typed rate is taken, not listed
    FFrequencyBox->addItems({"11025", "22050", "44100", "88200", "96000", "176400", "192000"});
    FFrequencyBox->setCurrentText("44100");
    FChannelCountEdit = new QSpinBox;
    FChannelCountEdit->setRange(1, 256);
    FComplexBox = new QCheckBox("Analytical signal (complex)");
    auto* raw = new QFormLayout(FRawPanel);
    raw->addRow("Precision:", FPrecisionBox);
    raw->addRow("Sampling frequency:", FFrequencyBox);
    raw->addRow("Channel count:", FChannelCountEdit);
    raw->addRow(FComplexBox);

    FOk = new QPushButton("OK");
    FOk->setDefault(true);
    FCancel = new QPushButton("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the form grows and shrinks with the raw panel
    layout->addWidget(fileGroup);
    layout->addWidget(infoGroup);
    layout->addWidget(selectGroup);
    layout->addWidget(nameGroup);
    layout->addWidget(FRawPanel);
    layout->addLayout(buttons);

    // The signals are connected only after the widgets have their first values. Otherwise adding
    // the precision items, which moves the box's index from -1 to 0, would already run
    // PrecisionChanged.
    connect(FBrowse, &QPushButton::clicked, this, [this] { ShowErrors([this] { BrowseClicked(); }); });
    connect(FRecordEdit, &QSpinBox::valueChanged, this, &TOpenSignalForm::RecordChanged);
    connect(FChannelEdit, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FSlot) FSlot->SetChannel(Value);
    });
    // Runs at every keystroke, so half-typed text is normal here and must leave the slot
    // unchanged. FSlot is null while Execute puts in the slot's own factor, which is why Execute
    // hands that factor to the reader itself.
    connect(FScaleEdit, &QLineEdit::textChanged, this, [this] {
        if (!FSlot || FScaleEdit->text().trimmed().isEmpty()) return;
        double value = 0;
        try {
            value = FScaleEdit->Position();
        } catch (const EConvertError&) {
            return;  // not a number (yet): the slot keeps its factor
        }
        // NaN has to be caught before the clamp, since std::clamp compares false on both sides and
        // would return it as it is.
        if (std::isnan(value)) return;
        // Zero and negative entries end at the lower bound: -2 becomes 1E-300. The slot and the
        // reader then get the same bounded value.
        value = std::clamp(value, MinScaleFactor, MaxScaleFactor);
        FSlot->SetScaleFactor(static_cast<TSample>(value));
        FSignalRead->SetScaleFactor(value);
    });
    // Only the reader is told; Execute copies the value to the slot after OK.
    connect(FBwStartEdit, &QDoubleSpinBox::valueChanged, this, [this](double Value) {
        FSignalRead->SetBandWidthL(Value);
    });
    connect(FNameEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (FSlot) FSlot->SetName(Text.toStdString());
    });
    connect(FUseFileName, &QCheckBox::toggled, this, [this] { UseFileNameToggled(); });
    connect(FSwatch, &QPushButton::clicked, this, [this] { SwatchClicked(); });
    connect(FPrecisionBox, &QComboBox::currentIndexChanged, this,
            [this](int Index) { ShowErrors([this, Index] { PrecisionChanged(Index); }); });
    // Taken when an item is picked or the typed text is confirmed, not at every keystroke.
    connect(FFrequencyBox, &QComboBox::textActivated, this, [this] { FrequencyEntered(); });
    connect(FFrequencyBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { FrequencyEntered(); });
    connect(FChannelCountEdit, &QSpinBox::valueChanged, this,
            [this](int Value) { ShowErrors([this, Value] { ChannelCountChanged(Value); }); });
    connect(FComplexBox, &QCheckBox::toggled, this, [this](bool Value) {
        if (!FIsEditing) FSignalRead->SetComplex(Value);
    });
    // Execute judges the outcome by FIsOK, not by the result of exec(), so the flag is set before
    // accept() ends the dialog.
    connect(FOk, &QPushButton::clicked, this, [this] {
        FIsOK = true;
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

TOpenSignalForm::~TOpenSignalForm() = default;

// Edits aItem in place and returns true only after OK. The caller keeps ownership, and FSlot
// points at the item only until this call ends.
bool TOpenSignalForm::Execute(TSlotItem* aItem) {
    if (!aItem) return false;
    FIsOK = false;
    FSlot = nullptr;  // the handlers leave the slot alone while the fields are filled
    // Taken before any handler can write to the slot, because Cancel restores exactly this copy.
    FBackup.Assign(*aItem);
    const std::string fileName = aItem->FileName();
    const TSample scale = aItem->ScaleFactor();
    const std::string slotName = aItem->Name();
    FScaleEdit->SetPosition(scale);
    FFileEdit->setText(QString::fromStdString(fileName));
    FNameEdit->setText(QString::fromStdString(slotName));
    FSlot = aItem;

    // Holds back the format and "Use file name" handlers during the fill. FSlot is already set, so
    // the name, record and channel handlers do write to the slot from here on.
    FIsEditing = true;
    const bool exists = FileExists(fileName);
    if (exists) {
        OpenReader(fileName, *aItem);
        FSignalRead->SetScaleFactor(scale);
        // Both are copied before RefreshFields, whose range changes can clamp a box left at an old
        // value and so overwrite the slot's record and channel through the handlers.
        const int record = aItem->RecordNumber(), channel = aItem->Channel();
        // The box follows the slot's own name before the fields are filled: a box left
        // checked by the dialog's last use would otherwise put the file name over it.
        FUseFileName->setChecked(slotName == NameWithoutExtension(fileName));
        RefreshFields();
        // The record comes first: a change of it runs RecordChanged, which puts the channel back
        // to 0.
        FRecordEdit->setValue(record);
        FChannelEdit->setValue(channel);
        // Written back explicitly because a box signals only when its value changes, and it may
        // have clamped the stored number. A slot with record 7 in a file of 3 records gets 2, the
        // top of the range 0 to 2.
        FSlot->SetRecordNumber(FRecordEdit->value());
        FSlot->SetChannel(FChannelEdit->value());
        FLastPath = fs::path(fileName).parent_path().string();
    } else {
        FRecordEdit->setEnabled(false);
        FChannelEdit->setEnabled(false);
        // With FIsEditing set, checking the box does not replace the slot's name, so a slot whose
        // file is missing keeps the name it had.
        FUseFileName->setChecked(true);
        FNameEdit->setEnabled(false);
        FRawPanel->hide();
    }
    ShowSwatch(aItem->Color());
    UpdateCaption(exists);
    FIsEditing = false;

    exec();

    // A cancelled dialog has put the slot back already and leaves the file untouched. A
    // side file that cannot be written ends the dialog with its error, the file closed.
    try {
        // Without an open reader there is no format to take over, so a slot whose file is missing
        // keeps its own. For raw formats the accepted values also go into the side file, which the
        // next opening reads.
        if (FIsOK && FSignalRead->FileIsOpen()) {
            FSlot->SetPrecision(FSignalRead->Precision());
            FSlot->SetComplex(FSignalRead->Complex());
            FSlot->SetSamplingFrequency(static_cast<TSample>(FSignalRead->SamplingFrequency()));
            FSlot->SetChannelCount(FSignalRead->GetChannelCount());
            FSlot->SetBwStart(static_cast<TSample>(FSignalRead->BandWidthL()));
            if (FSignalRead->RawFileFormat()) FSignalRead->SaveHeaderFile();
        }
    } catch (...) {
        FSignalRead->CloseFile();
        FSlot = nullptr;
        throw;
    }
    FSignalRead->CloseFile();
    FSlot = nullptr;
    return FIsOK;
}

// Needs its own backup: the one made by Execute already holds the new file name and slot name.
// When the dialog is cancelled, Execute's copy is restored first and then this older one, which
// brings back the previous file.
bool TOpenSignalForm::ExecuteWithOpenFile(TSlotItem* aItem) {
    if (!aItem) return false;
    std::string fileName;
    if (!ChooseSignalFile(fileName)) return false;
    TSlotItem before;
    before.Assign(*aItem);
    aItem->SetFileName(fileName);
    aItem->SetName(NameWithoutExtension(fileName));
    if (Execute(aItem)) return true;
    aItem->Assign(before);
    return false;
}

bool TOpenSignalForm::ChooseSignalFile(std::string& FileName) const {
    TFileChoice choice;
    choice.Filter = SignalFileFilter;
    choice.FilterIndex = AllKnownFilterIndex;
    // The trailing slash makes the path a folder with no file name in it. FLastPath comes from the
    // last slot Execute opened with an existing file.
    choice.FileName = FLastPath.empty() ? std::string() : FLastPath + "/";
    if (!UserPrompts().ChooseOpenFile(choice)) return false;
    FileName = choice.FileName;
    return true;
}

// Copies the reader's state into the fields, so it must run after each opening or format change.
// The previous FIsEditing is restored rather than cleared, because Execute calls this while its
// own fill is still going on. Without the flag, setting the precision would call PrecisionChanged,
// which reopens the file and refreshes again.
void TOpenSignalForm::RefreshFields() {
    const bool wasEditing = FIsEditing;
    FIsEditing = true;
    TSignalRead& reader = *FSignalRead;
    const TFileFormat format = reader.FileFormat();
    FRawPanel->setVisible(reader.RawFileFormat());
    FPrecisionBox->setEnabled(format == ffRaw || format == ffPCM);

    FFormatLabel->setText(QString::fromStdString("Format: " + reader.FormatDescription()));
    const int records = reader.NumberOfRecords();
    const int channels = reader.GetChannelCount();
    // Numbers count from 0: 5 records give 0 to 4. An empty file gives 0 to 0 instead of a
    // negative maximum.
    FRecordEdit->setRange(0, std::max(0, records - 1));
    FChannelEdit->setRange(0, std::max(0, channels - 1));
    if (channels <= 1) {
        FChannelEdit->setEnabled(false);
        // Set directly, since a box already at 0 sends no signal that would update the slot.
        if (FSlot) FSlot->SetChannel(0);
    } else {
        FChannelEdit->setEnabled(true);
    }
    FChannelCountEdit->setValue(channels);
    // A size of 1572864 shows as 1.500MB.
    FFileSizeLabel->setText(QString("File size: %1MB").arg(double(reader.FileSize()) / 1048576.0, 0, 'f', 3));
    FRecordsLabel->setText(QString("Total records: %1").arg(records));
    FRecordEdit->setEnabled(records > 1);

    // A precision that is not in the list shows as the first item, Double.
    int precisionIndex = 0;
    for (int i = 0; i < int(std::size(BoxPrecisions)); ++i)
        if (BoxPrecisions[i] == reader.Precision()) precisionIndex = i;
    FPrecisionBox->setCurrentIndex(precisionIndex);
    FBwStartEdit->setValue(reader.BandWidthL());
    FComplexBox->setChecked(reader.Complex());
    // Fifteen digits keep the rate exact when FrequencyEntered parses the text again; the default
    // six would turn 1234567 into 1.23457e+06.
    FFrequencyBox->setCurrentText(QString::number(reader.SamplingFrequency(), 'g', 15));

    if (FUseFileName->isChecked()) {
        // The text change reaches the slot through the name handler, so browsing to another file
        // also renames the slot while the box is checked.
        FNameEdit->setText(QString::fromStdString(NameWithoutExtension(reader.FileName())));
        FNameEdit->setEnabled(false);
    } else {
        FNameEdit->setEnabled(true);
    }
    FIsEditing = wasEditing;
}

void TOpenSignalForm::ShowSwatch(TColor Color) {
    FSwatch->setStyleSheet(QString("background-color: %1").arg(ToQColor(Color).name()));
    // Going through uint32_t keeps the stored number non-negative even when the colour's top bit
    // is set.
    FSwatch->setProperty("swatchColor", static_cast<qint64>(static_cast<uint32_t>(Color)));
}

void TOpenSignalForm::UpdateCaption(bool FileExists) { setWindowTitle(FileExists ? Caption : MissingCaption); }

void TOpenSignalForm::BrowseClicked() {
    std::string fileName;
    if (ChooseSignalFile(fileName)) {
        FFileEdit->setText(QString::fromStdString(fileName));
        if (FSlot) FSlot->SetFileName(fileName);
        // The slot still holds the format it had for the previous file, and a raw file is opened
        // with it unless a side file says otherwise.
        OpenReader(fileName, FSlot ? *FSlot : FBackup);
        RefreshFields();
        FRecordEdit->setValue(0);
        FChannelEdit->setValue(0);
    } else {
        FRecordEdit->setEnabled(false);
        FChannelEdit->setEnabled(false);
    }
    UpdateCaption(FileExists(FFileEdit->text().toStdString()));
}

// Each new record starts at channel 0, so code that sets both boxes must set the record first.
void TOpenSignalForm::RecordChanged(int Value) {
    if (!FSlot) return;
    FSlot->SetRecordNumber(Value);
    FChannelEdit->setValue(0);
    FChannelEdit->setMaximum(std::max(0, FSignalRead->GetChannelCount() - 1));
}

// Checking the box puts the file's name into the edit, and from there into the slot. Unchecking
// leaves that text as a starting point and only unlocks the edit.
void TOpenSignalForm::UseFileNameToggled() {
    if (FIsEditing || !FSlot) return;
    if (FUseFileName->isChecked())
        FNameEdit->setText(QString::fromStdString(NameWithoutExtension(FSlot->FileName())));
    FNameEdit->setEnabled(!FUseFileName->isChecked());
}

void TOpenSignalForm::SwatchClicked() {
    if (!FSlot) return;
    // The colour prompt works on a colour reference and changes it in place, hence the conversion
    // on the way in and out.
    uint32_t stored = static_cast<uint32_t>(ToColorRef(FSlot->Color()));
    if (!UserPrompts().ChooseColor(stored)) return;
    const TColor color = FromColorRef(static_cast<int32_t>(stored));
    FSlot->SetColor(color);
    ShowSwatch(color);
}

void TOpenSignalForm::OpenReader(const std::string& FileName, const TSlotItem& FormatFrom) {
    // The form keeps one reader: a headerless file must not read with the format of the
    // file opened before it, so the slot's own format comes first and a ".header" side
    // file, read while opening, overrides it.
    TSignalRead& reader = *FSignalRead;
    reader.CloseFile();
    reader.SetFileName(FileName);
    // Asked before the file is opened, so the file name has to be set first.
    if (reader.RawFileFormat()) {
        reader.SetPrecision(FormatFrom.Precision());
        // A slot without a rate (0) leaves the reader's rate as it is.
        if (FormatFrom.SamplingFrequency() > 0) reader.SetSamplingFrequency(FormatFrom.SamplingFrequency());
        reader.SetChannelCount(FormatFrom.ChannelCount());
        reader.SetComplex(FormatFrom.Complex());
    }
    reader.OpenFile();
    // Only a raw file with a side file keeps the bandwidth start found while opening; every other
    // file takes the slot's.
    if (!reader.RawFileFormat() || !FileExists(HeaderFileName(FileName))) reader.SetBandWidthL(FormatFrom.BwStart());
}

void TOpenSignalForm::ReopenReader() {
    // The reader learns a raw file's length from its precision and channel count when it
    // opens the file; the chosen values are carried over the reopening.
    TSignalRead& reader = *FSignalRead;
    // With no file open there is no length to work out again, and the new setting is already in
    // the reader.
    if (!reader.FileIsOpen()) return;
    const TPrecision precision = reader.Precision();
    const double fs = reader.SamplingFrequency();
    const int channels = reader.GetChannelCount();
    const bool complex = reader.Complex();
    const double bwStart = reader.BandWidthL();
    reader.CloseFile();
    reader.OpenFile();
    // Set again after opening, because a side file read by OpenFile would bring back the stored
    // format in place of the one just chosen.
    reader.SetPrecision(precision);
    reader.SetSamplingFrequency(fs);
    reader.SetChannelCount(channels);
    reader.SetComplex(complex);
    reader.SetBandWidthL(bwStart);
}

// Index 4, for example, selects prSmallInt. The box reports -1 when it has no current item, which
// must not reach the array.
void TOpenSignalForm::PrecisionChanged(int Index) {
    if (FIsEditing || Index < 0) return;
    FSignalRead->SetPrecision(BoxPrecisions[Index]);
    ReopenReader();
    RefreshFields();
}

void TOpenSignalForm::FrequencyEntered() {
    if (FIsEditing) return;
    bool ok = false;
    const double fs = FFrequencyBox->currentText().toDouble(&ok);
    // A frequency that is no positive number would divide by zero later: the previous
    // value stays, and the box shows it again.
    if (ok && fs > 0 && std::isfinite(fs)) FSignalRead->SetSamplingFrequency(fs);
    // Runs after a rejected entry too, which is how the box gets the previous rate back. The file
    // is not reopened, as the rate plays no part in its length.
    RefreshFields();
}

// The channel count changes how many samples a raw file holds per channel, so the file is reopened
// before the fields show the new record and channel ranges.
void TOpenSignalForm::ChannelCountChanged(int Value) {
    if (FIsEditing) return;
    FSignalRead->SetChannelCount(Value);
    ReopenReader();
    RefreshFields();
}

// Undoes everything the handlers wrote to the slot since Execute began. With FIsOK false, Execute
// then skips both the format copy and the side file.
void TOpenSignalForm::CancelClicked() {
    if (FSlot) FSlot->Assign(FBackup);
    FIsOK = false;
    reject();
}

/*
 * Builds the editor form of a signal reader: a Control page whose fields write settings into SG,
 * and an Info page of labels that show what SG reports. An edit passes the Filling guard, is
 * parsed and is then written inside ShowErrors. Change reports the edit and redisplays the
 * dependent controls; the position and the framing have paths of their own. That redisplay runs in
 * Fill, so that the signals it sets off write nothing back. ProcessAll shares the flag
 * FSuspendDisplay with DisplayUpdate, which shows the progress in the title while the flag is set.
 */
#include "visual/editors/file_read_dialog_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "numeric/core/types.h"
#include "platform/class_registry.h"
#include "platform/exceptions.h"
#include "platform/integer_text.h"
#include "platform/user_prompts.h"
#include "signalio/formats/file_formats.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/editor_number_text.h"
#include "visual/editors/time_statistics_view.h"

namespace file_read_dialog_form {

// The percentage is rounded to a whole number: position 333 of 1000 gives 33.3 and shows as 33%. A
// record length of zero or less shows 0% instead of dividing by it.
std::string ProgressCaption(int64_t RecordPosition, int64_t RecordLength) {
    const double percent =
        RecordLength > 0 ? std::nearbyint(static_cast<double>(RecordPosition) / static_cast<double>(RecordLength) * 100)
                         : 0.0;
    return "File control - Progress " + std::to_string(static_cast<int64_t>(percent)) + "%";
}

// Cuts towards zero, so a time inside a sample gives that sample: 0.0019 s at 1000 Hz is 1.9 and
// gives 1. Answers false, with Sample untouched, when the frequency is not positive and finite or
// the product does not fit 64 bits.
bool SecondsToSample(double Seconds, double SamplingFrequency, int64_t& Sample) {
    if (!(SamplingFrequency > 0) || !std::isfinite(SamplingFrequency)) return false;
    const double x = std::trunc(Seconds * SamplingFrequency);
    // The largest double below 2^63 still converts.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return false;
    Sample = static_cast<int64_t>(x);
    return true;
}

TRixFloatEdit* Number(QWidget* Parent, const char* Name, const char* Increment, const char* Format) {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetIncrement(Increment);
    edit->SetReFormat(Format);
    return edit;
}

std::string General7(double X) { return time_statistics_view::General7(X); }

// Restores the reader's Continuous and Loop, its notifications and the cursor on every way out.
class TProcessAllScope {
public:
    // Continuous and Loop are saved in the initialiser list, before the body overwrites them.
    TProcessAllScope(TSignalRead& Reader, bool& SuspendDisplay)
        : FReader(Reader), FSuspendDisplay(SuspendDisplay), FContinuous(Reader.Continuous()), FLoop(Reader.Loop()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FReader.SetContinuous(true);
        FReader.SetLoop(false);
        FReader.SetSuspendNotifyUpdate(true);
        // From here on DisplayUpdate writes the progress into the window title and leaves the Info
        // labels alone.
        FSuspendDisplay = true;
    }
    // Loop and Continuous are put back while the notifications are still suspended. The two
    // suspend flags are cleared, not put back to an earlier value, so one scope must not be opened
    // inside another.
    ~TProcessAllScope() {
        FReader.SetLoop(FLoop);
        FReader.SetContinuous(FContinuous);
        FReader.SetSuspendNotifyUpdate(false);
        FSuspendDisplay = false;
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the reader and take back the override cursor a second time.
    TProcessAllScope(const TProcessAllScope&) = delete;
    TProcessAllScope& operator=(const TProcessAllScope&) = delete;

private:
    // The reader and the flag are held by reference and must outlive the scope.
    TSignalRead& FReader;
    bool& FSuspendDisplay;
    bool FContinuous, FLoop;
};

// Runs Action with the reader's Continuous off, restored on every way out.
template <class F>
void WithoutContinuous(TSignalRead& Reader, F&& Action) {
    const bool continuous = Reader.Continuous();
    Reader.SetContinuous(false);
    try {
        Action();
    } catch (...) {
        Reader.SetContinuous(continuous);
        // Passed on, so that the caller's error handling still sees the failure once Continuous is
        // back.
        throw;
    }
    Reader.SetContinuous(continuous);
}

}  // namespace file_read_dialog_form

TFileReadDialogForm::TFileReadDialogForm(QWidget* Parent) : TComponentEditorForm<TSignalRead>(Parent) {
    setWindowTitle("File control");
    BuildControl();
    BuildInfo();
    ContinuousItem()->setChecked(true);
    DockItem()->setChecked(true);
    OptionsMenu()->addSeparator();
    FProcessAll = OptionsMenu()->addAction("Process all");
    FOpenFile = OptionsMenu()->addAction("Open file...");
    connect(FProcessAll, &QAction::triggered, this, [this] {
        // SG is null until a component is bound, and the menu items can be chosen before that.
        if (SG) ShowErrors([this] { ProcessAll(); });
    });
    connect(FOpenFile, &QAction::triggered, this, [this] {
        if (SG) ShowErrors([this] { OpenFile(); });
    });
    // After the skeleton's own handler, which runs the component's update.
    connect(UpdateButton(), &QAbstractButton::clicked, this, [this] {
        // Fill keeps the new position text from running the position handler, which would set the
        // record position again.
        if (SG) ShowErrors([this] { Fill([this] { ShowPosition(); }); });
    });
}

void TFileReadDialogForm::BuildControl() {
    using namespace file_read_dialog_form;
    // Made without a parent; addTab at the end hands the page, with the controls on it, to the tab
    // widget.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* position = new QGridLayout;
    FPosition = Number(page, "PositionEdit", "1", "0.######");
    FPositionUnit = new QLabel("[samples]", page);
    FSamples = new QCheckBox("Samples <-> Seconds", page);
    FSamples->setToolTip("Display position in samples or seconds.");
    FSamples->setChecked(true);
    position->addWidget(new QLabel("Current position:", page), 0, 0);
    position->addWidget(FPosition, 0, 1);
    position->addWidget(FPositionUnit, 0, 2);
    position->addWidget(FSamples, 1, 1);
    column->addLayout(position);

    auto* selection = new QGroupBox("Selection", page);
    auto* sg = new QGridLayout(selection);
    FStart = Number(selection, "StartEdit", "1", "0.######");
    FStop = Number(selection, "StopEdit", "1", "0.######");
    sg->addWidget(new QLabel("Start:", selection), 0, 0);
    sg->addWidget(FStart, 0, 1);
    sg->addWidget(new QLabel("Stop:", selection), 0, 2);
    sg->addWidget(FStop, 0, 3);
    column->addWidget(selection);

    auto* parameters = new QGroupBox("Parameters", page);
    auto* pg = new QGridLayout(parameters);
    FRecordNumber = Number(parameters, "RecordNumberEdit", "1", "0");
    FRecordNumber->setToolTip("Some files can hold multiple records.");
    FScaleFactor = Number(parameters, "ScaleFactorEdit", "0.1", "0.00#");
    FScaleFactor->setToolTip("Scale the read data by a scale factor.");
    FOverlapPercent = Number(parameters, "OverlapPercentEdit", "0.1", "0.0#");
    FOverlapSamples = Number(parameters, "OverlapSamplesEdit", "1", "0");
    FFraming = new QComboBox(parameters);
    // The items stand in the order of TFraming's values, because handler and filling use the index
    // as the value.
    FFraming->addItems({"Single record", "Across records"});
    FFraming->setToolTip("Stream down the record or across all records.");
    FBlockSize = new QComboBox(parameters);
    FBlockSize->setEditable(true);
    // The powers of two from 16 (1 << 4) to 524288 (1 << 19). The box is editable, so other sizes
    // can be typed.
    for (int p = 4; p <= 19; ++p) FBlockSize->addItem(QString::number(1 << p));
    FBlockSize->setCurrentText("512");
    FLastBlock = new QComboBox(parameters);
    // The index is cast to TLastFrameCheck, so the order of the items must follow that type.
    FLastBlock->addItems({"Zero padded", "Last full block", "Block size adjust"});
    FLoop = new QCheckBox("Loop", parameters);
    FLoop->setToolTip("When reaching the end of the record continue from the beginning.");
    const std::pair<const char*, QWidget*> rows[] = {
        {"Record number:", FRecordNumber}, {"Scale factor:", FScaleFactor}, {"Framing:", FFraming},
        {"Block size:", FBlockSize},       {"Last block:", FLastBlock}};
    // r is the next free grid row: the table takes rows 0 to 4, the two overlap fields 5 and 6,
    // the loop box 7.
    int r = 0;
    for (const auto& [caption, control] : rows) {
        pg->addWidget(new QLabel(caption, parameters), r, 0);
        pg->addWidget(control, r++, 1);
    }
    pg->addWidget(new QLabel("Overlapping:", parameters), r, 0);
    pg->addWidget(FOverlapPercent, r, 1);
    pg->addWidget(new QLabel("[%]", parameters), r++, 2);
    pg->addWidget(new QLabel("Overlapping:", parameters), r, 0);
    pg->addWidget(FOverlapSamples, r, 1);
    pg->addWidget(new QLabel("[samples]", parameters), r++, 2);
    pg->addWidget(FLoop, r, 1);
    column->addWidget(parameters);
    column->addStretch(1);
    Pages()->addTab(page, "Control");

    // The signals are connected after the controls have received their starting values, so those
    // values set off no handler. Switching the unit only redisplays the positions and writes
    // nothing into SG.
    connect(FSamples, &QCheckBox::toggled, this, [this] {
        if (SG && !Filling()) ShowErrors([this] { Fill([this] { ShowPositions(); }); });
    });
    // Does not go through Change, whose redisplay would reformat the field under the user's
    // cursor. The guards come first because ReadPosition uses SG in seconds mode. Text that does
    // not read as a position leaves the reader where it is.
    connect(FPosition, &QLineEdit::textChanged, this, [this] {
        int64_t sample = 0;
        if (Filling() || !SG || !ReadPosition(FPosition, sample)) return;
        ShowErrors([&] {
            SG->SetRecordPosition(sample);
            // The field keeps the text being typed into it.
            file_read_dialog_form::WithoutContinuous(*SG, [this] { ComponentUpdate(false); });
        });
    });
    connect(FStart, &QLineEdit::textChanged, this, [this] {
        int64_t sample = 0;
        if (!Filling() && SG && ReadPosition(FStart, sample)) Change([&] { SG->SetSelectionStart(sample); });
    });
    connect(FStop, &QLineEdit::textChanged, this, [this] {
        int64_t sample = 0;
        if (!Filling() && SG && ReadPosition(FStop, sample)) Change([&] { SG->SetSelectionStop(sample); });
    });
    connect(FRecordNumber, &QLineEdit::textChanged, this, [this] {
        int n = 0;
        if (!Filling() && SG && editor_number_text::ReadInt(FRecordNumber, n)) Change([&] { SG->SetRecordNumber(n); });
    });
    connect(FScaleFactor, &QLineEdit::textChanged, this, [this] {
        double x = 0;
        if (!Filling() && SG && editor_number_text::ReadReal(FScaleFactor, x)) Change([&] { SG->SetScaleFactor(x); });
    });
    // Percent and samples are two views of one setting. Writing one shows SG's resulting value in
    // the other, and Fill stops that second field from writing its rounded display back.
    connect(FOverlapPercent, &QLineEdit::textChanged, this, [this] {
        double x = 0;
        if (Filling() || !SG || !editor_number_text::ReadReal(FOverlapPercent, x)) return;
        Change([&] {
            SG->SetOverlappingPercent(x);
            Fill([this] { FOverlapSamples->SetIntPosition(SG->OverlappingSamples()); });
        });
    });
    connect(FOverlapSamples, &QLineEdit::textChanged, this, [this] {
        int n = 0;
        if (Filling() || !SG || !editor_number_text::ReadInt(FOverlapSamples, n)) return;
        Change([&] {
            SG->SetOverlappingSamples(n);
            Fill([this] { FOverlapPercent->SetPosition(SG->OverlappingPercent()); });
        });
    });
    // The framing takes effect with the next frame: no component update.
    connect(FFraming, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 means that no item is selected, and it must not be cast to a framing.
        if (!Filling() && SG && i >= 0) ShowErrors([&] { SG->SetFraming(static_cast<TFraming>(i)); });
    });
    // A text that is no whole number raises the conversion error, and the reader keeps its
    // block size.
    connect(FBlockSize, &QComboBox::currentTextChanged, this, [this](const QString& Text) {
        if (Filling() || !SG) return;
        Change([&] {
            SG->SetLength(StrToInt(Text.toStdString()));
            // Setting the framing to its present value comes after the length, so that the setter
            // runs with the new block size in place.
            SG->SetFraming(SG->Framing());
        });
    });
    connect(FLastBlock, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!Filling() && SG && i >= 0) Change([&] { SG->SetLastFrameCheck(static_cast<TLastFrameCheck>(i)); });
    });
    connect(FLoop, &QCheckBox::toggled, this, [this](bool On) {
        if (!Filling() && SG) Change([&] { SG->SetLoop(On); });
    });
}

void TFileReadDialogForm::BuildInfo() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The FInfo index is the place of the label's text in DisplayUpdate, not its place on the
    // page: 11 and 12 stand at the top, 0 to 4 under General and 5 to 10 under Data/Framing.
    for (int i = 11; i < 13; ++i) column->addWidget(FInfo[i] = new QLabel(page));
    auto* general = new QGroupBox("General", page);
    auto* gl = new QVBoxLayout(general);
    for (int i = 0; i < 5; ++i) gl->addWidget(FInfo[i] = new QLabel(general));
    column->addWidget(general);
    auto* framing = new QGroupBox("Data/Framing", page);
    auto* fl = new QVBoxLayout(framing);
    for (int i = 5; i < 11; ++i) fl->addWidget(FInfo[i] = new QLabel(framing));
    column->addWidget(framing);
    column->addStretch(1);
    Pages()->addTab(page, "Info");
}

// ----- changes

bool TFileReadDialogForm::ReadPosition(const TRixFloatEdit* Edit, int64_t& Sample) const {
    // In samples mode the bounds are half the 64-bit range. The upper one becomes 2^62 as a
    // double, which still converts back, whereas the full maximum would round up to 2^63 and not
    // fit.
    if (FSamples->isChecked())
        return editor_number_text::ReadWhole(Edit, std::numeric_limits<int64_t>::min() / 2,
                                             std::numeric_limits<int64_t>::max() / 2, Sample);
    double seconds = 0;
    // Without a positive sampling frequency the conversion fails, so a position typed in seconds
    // mode writes nothing.
    return editor_number_text::ReadReal(Edit, seconds) &&
           file_read_dialog_form::SecondsToSample(seconds, SG->SamplingFrequency(), Sample);
}

// The common path of a setting: write, report, redisplay. If Action throws, ComponentUpdate is
// skipped and the change is not reported. Calls made while the form fills its controls are
// dropped.
void TFileReadDialogForm::Change(const std::function<void()>& Action) {
    if (Filling() || !SG) return;
    ShowErrors([&] {
        Action();
        ComponentUpdate();
    });
}

void TFileReadDialogForm::ComponentUpdate(bool ShowPosition) {
    // Reported before the redisplay and outside Fill, so the controls show SG as it stands after
    // the listeners have run.
    ReportChange();
    Fill([&] {
        ApplyDependencies();
        // The parameter hides the method of the same name, hence this->.
        if (ShowPosition) this->ShowPosition();
    });
}

// Call it within Fill, since setting the text fires the position handler. In seconds mode sample
// 500 at 1000 Hz shows as 0.5.
void TFileReadDialogForm::ShowPosition() {
    // Seconds need a sampling frequency: without one the position shows in samples.
    const double fs = SG->SamplingFrequency();
    const double position = static_cast<double>(SG->RecordPosition());
    FPosition->SetPosition(FSamples->isChecked() || !(fs > 0) ? position : position / fs);
}

void TFileReadDialogForm::ShowPositions() {
    const bool samples = FSamples->isChecked();
    FPositionUnit->setText(samples ? "[samples]" : "[seconds]");
    // One factor serves all three fields: 1 for samples or when there is no sampling frequency,
    // else the length of a sample in seconds, such as 0.001 at 1000 Hz.
    const double scale = samples || !(SG->SamplingFrequency() > 0) ? 1.0 : 1.0 / SG->SamplingFrequency();
    FPosition->SetPosition(static_cast<double>(SG->RecordPosition()) * scale);
    FStop->SetPosition(static_cast<double>(SG->SelectionStop()) * scale);
    FStart->SetPosition(static_cast<double>(SG->SelectionStart()) * scale);
}

void TFileReadDialogForm::ShowCaption() {
    setWindowTitle(SG->FileName().empty() ? QString("File control")
                                          : QString::fromStdString("File control - " + SG->FileName()));
}

void TFileReadDialogForm::ProcessAll() {
    {
        // The inner block ends the scope before the title is set below, so the file name replaces
        // the last progress caption and later display updates fill the labels again.
        file_read_dialog_form::TProcessAllScope scope(*SG, FSuspendDisplay);
        if (SG->OnProcessAll()) SG->OnProcessAll()(nullptr);
    }
    setWindowTitle(QString::fromStdString("File control - " + SG->FileName()));
}

void TFileReadDialogForm::OpenFile() {
    TFileChoice choice;
    choice.Filter = std::string("All know formats|*.dat;*.bin;*.dbn;*.sfs;*.asc;*.sgl;*.wav|") + SignalFileFilter;
    if (UserPrompts().ChooseOpenFile(choice)) SG->SetFileName(choice.FileName);
    ShowCaption();
    SG->OpenFile();
    // With Live ticked the change is reported and the position shown anew; otherwise only the Info
    // labels and the dependent controls are refreshed.
    if (Live())
        ComponentUpdate();
    else
        DisplayUpdate();
}

void TFileReadDialogForm::CloseReports(const std::function<void()>& Reports) {
    // The reports of the close sequence run with Continuous off, and SG has its own setting back
    // afterwards even when a report throws.
    file_read_dialog_form::WithoutContinuous(*SG, Reports);
}

bool TFileReadDialogForm::LoadSettings() { return LoadComponentTemplate(*SG); }

// ----- binding

void TFileReadDialogForm::FillControls() {
    ShowCaption();
    FFraming->setCurrentIndex(SG->Framing());
    FRecordNumber->SetIntPosition(SG->RecordNumber());
    FOverlapSamples->SetIntPosition(SG->OverlappingSamples());
    FOverlapPercent->SetPosition(SG->OverlappingPercent());
    FScaleFactor->SetPosition(SG->ScaleFactor());
    // A length that is not in the list, such as 1000, still shows, because the box is editable.
    FBlockSize->setCurrentText(QString::number(SG->Length()));
    FLoop->setChecked(SG->Loop());
    FLastBlock->setCurrentIndex(SG->LastFrameCheck());
    // Each filling goes back to samples. It must come before ShowPositions, which takes the unit
    // from this box; the box's own handler does nothing during filling.
    FSamples->setChecked(true);
    ShowPositions();
}

void TFileReadDialogForm::ApplyDependencies() {
    // Choosing a record or a framing across records needs at least two records. With exactly one,
    // the controls are also put to record 0 and the first framing; with none, they are disabled
    // but keep what they show.
    const bool records = SG->NumberOfRecords() > 1;
    FRecordNumber->setEnabled(records);
    FFraming->setEnabled(records);
    if (SG->NumberOfRecords() == 1) {
        FRecordNumber->SetIntPosition(0);
        FFraming->setCurrentIndex(0);
    }
}

void TFileReadDialogForm::DisplayUpdate() {
    using file_read_dialog_form::General7;
    // Set while ProcessAll runs: the title alone follows the reader, and the labels keep their
    // last texts.
    if (FSuspendDisplay) {
        setWindowTitle(
            QString::fromStdString(file_read_dialog_form::ProgressCaption(SG->RecordPosition(), SG->RecordLength())));
        return;
    }
    // The order is that of the FInfo indices given out in BuildInfo, so a new entry needs a change
    // in both places and in the loop's count. The file size is divided by 1024 and rounded: 1536
    // gives 1.5 and shows as 2.
    const std::string texts[13] = {
        "Records count: " + std::to_string(SG->NumberOfRecords()),
        "Record length: " + std::to_string(SG->RecordLength()) + " [samples]",
        "Channel count: " + std::to_string(SG->GetChannelCount()),
        "Record length: " + General7(SG->RecordTime()) + " [s]",
        "Sampling freqency: " + General7(SG->SamplingFrequency()) + " [Hz]",
        "Frames count: " + std::to_string(SG->MaxFrames()),
        "Frame number: " + std::to_string(SG->FrameNumber()),
        "Frames/second: " + General7(SG->FramesPerSecond()),
        std::string("Precision: ") + PrecisionName(SG->Precision()),
        std::string("Complex: ") + (SG->Complex() ? "True" : "False"),
        "File size: " + std::to_string(static_cast<int64_t>(std::nearbyint(static_cast<double>(SG->FileSize()) / 1024))) +
            " [kB]",
        SG->FormatTagDescription(),
        SG->FormatDescription(),
    };
    for (int i = 0; i < 13; ++i) FInfo[i]->setText(QString::fromStdString(texts[i]));
    // The number of records may have changed since the last refresh, for example after another
    // file was opened.
    ApplyDependencies();
}

const TClassInfo& TFileReadDialog::StaticClassInfo() {
    // Built at the first call and shared by later ones. The class links to its parent's
    // information and its empty function adds nothing of its own.
    static const TClassInfo info =
        TClassInfo::Make<TFileReadDialog>("TFileReadDialog", &TCustomSignalDialog::StaticClassInfo(), [](auto&) {});
    return info;
}

// Two separate registrations: the form's factory under its name, and the dialog class with the
// class registry.
void RegisterFileReadDialogForm() {
    RegisterEditorForm("TFileReadDialogForm", [] { return new TFileReadDialogForm; });
    RegisterClass<TFileReadDialog>();
}

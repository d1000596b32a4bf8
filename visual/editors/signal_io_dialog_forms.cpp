/*
 * Builds the editor dialogs for audio recording and playback and links their controls to the
 * component SG. The constructors create pages and connections; afterwards a user's change passes a
 * guard (filling, no component and, for some settings, a running one) and goes through Handle to a
 * setter. In the other direction FillControls loads the stored settings, ApplyDependencies enables
 * fields by whether the component is active, and DisplayUpdate refreshes the statistics.
 * Components hold the buffer length in bytes while the forms show seconds, so the two conversion
 * helpers must stay each other's inverse.
 */
#include "visual/editors/signal_io_dialog_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/class_registry.h"
#include "platform/float_format.h"
#include "platform/string_list.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/editor_number_text.h"

namespace signal_io_dialog_forms {

// Returns false and leaves Bytes untouched when no valid size results. The tests are written as
// !(x > 0) so that NaN fails them too. Example: 0.5 s of 16-bit stereo at 44100 Hz gives 2 * 0.5 *
// 44100 * 2 = 88200 bytes.
bool BufferBytes(double Seconds, int Channels, int Bits, double SamplingFrequency, int& Bytes) {
    if (!(SamplingFrequency > 0) || !std::isfinite(SamplingFrequency) || !(Seconds > 0) || !std::isfinite(Seconds))
        return false;
    // Bits / 8 is an integer division, giving 1, 2 or 3 for the dynamics the lists offer. Parts of
    // a byte are cut off: 0.05 s of 8-bit mono at 11025 Hz is 551.25, stored as 551.
    const double bytes = std::trunc(Channels * Seconds * SamplingFrequency * (Bits / 8));
    // The range is tested on the double, before the cast, because converting a value beyond the
    // int range is undefined in C++.
    if (!(bytes >= 0 && bytes <= 2147483647.0)) return false;
    Bytes = static_cast<int>(bytes);
    return true;
}

double BufferSeconds(int Bytes, int Channels, int Bits, double SamplingFrequency) {
    const double perSecond = Channels * (Bits / 8) * SamplingFrequency;
    return perSecond > 0 ? Bytes / perSecond : 0.0;
}

// The order of the items carries meaning: the forms turn a list's index into a setting by
// arithmetic or a cast, so sorting or inserting items means changing those places too.
QComboBox* List(QWidget* Parent, std::initializer_list<const char*> Items, const char* Hint) {
    auto* box = new QComboBox(Parent);
    for (const char* item : Items) box->addItem(item);
    box->setToolTip(Hint);
    return box;
}

// A null Min or Max sets no limit on that side, as for the sampling frequency and the trigger
// levels.
TRixFloatEdit* Number(QWidget* Parent, const char* Name, const char* Min, const char* Max, const char* Format,
                      const char* Increment, const char* Hint = nullptr) {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetReFormat(Format);
    edit->SetIncrement(Increment);
    if (Min) edit->SetMinValue(Min);
    if (Max) edit->SetMaxValue(Max);
    if (Hint) edit->setToolTip(Hint);
    return edit;
}

// The labels start without a parent; the widget that owns the grid layout adopts and later deletes
// them.
void AddRow(QGridLayout* Grid, int Row, const char* Caption, QWidget* Control, const char* Unit = nullptr) {
    Grid->addWidget(new QLabel(Caption), Row, 0);
    Grid->addWidget(Control, Row, 1);
    if (Unit) Grid->addWidget(new QLabel(Unit), Row, 2);
}

// The buffer length of a component in seconds, as the field shows it.
double ShownSeconds(const TAudioSignal& C) {
    return BufferSeconds(C.BufferSize(), C.GetChannelCount(), C.Quantization(), C.SamplingFrequency());
}

// Stores Seconds as the component's buffer size in bytes.
void StoreSeconds(TAudioSignal& C, double Seconds) {
    int bytes = 0;
    // A length that gives no valid size is dropped, and the component keeps its present one.
    if (BufferBytes(Seconds, C.GetChannelCount(), C.Quantization(), C.SamplingFrequency(), bytes)) C.SetBufferSize(bytes);
}

// "Buffers:" and "Buffer length:" write the component's buffer count and size through Change
// (which passes them over while the component runs); unreadable numbers are passed over.
void ConnectBufferFields(QObject* Context, TRixFloatEdit* Buffers, TRixFloatEdit* Length,
                         std::function<TAudioSignal*()> Component, std::function<void(const std::function<void()>&)> Change) {
    // The lambdas copy both functions, since the connection outlives this call. Component is
    // called only inside the action given to Change, so the form can reject the change before the
    // pointer is used, and a component exchanged later is picked up.
    QObject::connect(Buffers, &QLineEdit::textChanged, Context, [=] {
        int n = 0;
        if (editor_number_text::ReadInt(Buffers, n)) Change([&] { Component()->SetNumBuffers(n); });
    });
    QObject::connect(Length, &QLineEdit::textChanged, Context, [=] {
        double seconds = 0;
        if (editor_number_text::ReadReal(Length, seconds)) Change([&] { StoreSeconds(*Component(), seconds); });
    });
}

QString Statistic(const char* Caption, double Value, const char* Format, const char* Unit) {
    return QString::fromStdString(Caption + FormatFloat(Format, Value) + Unit);
}

// The items by action: a form without Continuous (or Live) hides those items, so the others
// keep their own actions whatever their position.
void HideItems(std::initializer_list<QAction*> Items) {
    for (QAction* item : Items) item->setVisible(false);
}

}  // namespace signal_io_dialog_forms

// ----- recording

TSignalInDialogForm::TSignalInDialogForm(QWidget* Parent)
    : TComponentEditorForm<TSignalIn>(Parent),
      FWork(std::make_unique<TSignal>(nullptr)),
      FMixer(std::make_unique<TSignalOSMixer>(nullptr)) {
    using namespace signal_io_dialog_forms;
    setWindowTitle("Audio recording");
    auto* basic = new QWidget;
    auto* column = new QVBoxLayout(basic);
    auto* recording = new QGroupBox("Recording", basic);
    auto* rg = new QGridLayout(recording);
    FSamplingFrequency = Number(recording, "SamplingFrequencyEdit", nullptr, nullptr, "0", "1",
                                "Sampling frequency of the recording.");
    FSamplingFrequency->SetIntegerIncrement(true);
    FDynamics = List(recording, {"8", "16", "24"}, "Dynamics of the recorded signal.");
    FSource = new QComboBox(recording);
    FSource->setToolTip("Recording source");
    TStringList devices;
    GetWaveInDeviceList(devices);
    // A device's position in this list is the number later passed to SetWaveDevice, so the names
    // are added in the order received, without sorting or skipping.
    for (int i = 0; i < devices.Count(); ++i) FSource->addItem(QString::fromStdString(devices.Strings(i)));
    FSource->setCurrentIndex(FSource->count() > 0 ? 0 : -1);
    FBuffers = Number(recording, "BuffersEdit", "2", "8", "0", "1", "Number of buffers for double buffering.");
    FBufferLength = Number(recording, "BufferLengthEdit", "0.05", "10", "0.00##", "0.01",
                           "Length of each buffer in seconds. Total buffer length in seconds is Length*Buffers");
    FStereo = new QCheckBox("Stereo", recording);
    AddRow(rg, 0, "Sampling freq:", FSamplingFrequency, "[Hz]");
    AddRow(rg, 1, "Dynamics: ", FDynamics, "[bit]");
    AddRow(rg, 2, "Source:", FSource);
    AddRow(rg, 3, "Buffers:", FBuffers);
    AddRow(rg, 4, "Buffer length:", FBufferLength, "[s]");
    rg->addWidget(FStereo, 5, 1);
    column->addWidget(recording);
    auto* stats = new QGroupBox("Statistics", basic);
    auto* sl = new QVBoxLayout(stats);
    sl->addWidget(FMonitorFreq = new QLabel("Monitor frequency: ", stats));
    sl->addWidget(FOverlapping = new QLabel("Overlapping: ", stats));
    column->addWidget(stats);
    column->addStretch(1);
    Pages()->addTab(basic, "Basic");

    auto* trigger = new QWidget;
    auto* tc = new QVBoxLayout(trigger);
    auto* config = new QGroupBox("Configuration", trigger);
    auto* cg = new QGridLayout(config);
    FLag = Number(config, "LagEdit", "-500", "500", "0", "1", "Unsafe overwritten samples in the double buffer");
    // The items must follow the order of TTrigger, and those of the next three lists TTriggerMode,
    // TTriggerPosition and TChannel: the handlers cast the index to the enum, and FillControls
    // uses the enum value as the index.
    FTrigger = List(config, {"None", "Single", "Auto"}, "Trigger search");
    FTriggerMode = List(config, {"Crossing", "Above/Below", "Peak"}, "Specifies trigger condition to search for");
    FTriggerPosition =
        List(config, {"After", "Before", "Center", "User"}, "Which data to capture once the trigger is found.");
    FTriggerChannel =
        List(config, {"Left", "Right"}, "Channel number on which to to search for trigger condition");
    FAbove = Number(config, "AboveEdit", nullptr, nullptr, "0.00#", "0.1",
                    "The upper limit for the trigger. Function depends upon Trigger mode.");
    FBelow = Number(config, "BelowEdit", nullptr, nullptr, "0.00#", "0.1",
                    "The lower limit for the trigger. Function depends upon Trigger mode.");
    FDelay = Number(config, "DelayEdit", "-1000000", "1000000", "0", "1",
                    "The delay after or before the trigger in samples when trigger position is User.");
    AddRow(cg, 0, "Auto trigger lag:", FLag);
    AddRow(cg, 1, "Trigger:", FTrigger);
    AddRow(cg, 2, "Trigger mode", FTriggerMode);
    AddRow(cg, 3, "Trigger position:", FTriggerPosition);
    AddRow(cg, 4, "Trigger channel:", FTriggerChannel);
    AddRow(cg, 5, "Trigger if above:", FAbove);
    AddRow(cg, 6, "Trigger if below:", FBelow);
    AddRow(cg, 7, "Trigger delay:", FDelay);
    tc->addWidget(config);
    auto* reset = new QGroupBox("Trigger reset", trigger);
    auto* rl = new QGridLayout(reset);
    FCatchUps = new QLabel("Catch-ups: ", reset);
    FCatchUps->setToolTip("Number of times a full buffer has been skipped.");
    FTriggerCount = new QLabel("Trigger count: ", reset);
    FTriggerCount->setToolTip("Total number of trigger conditions found so far.");
    auto* resetCounters = new QPushButton("Reset counters", reset);
    auto* resetTrigger = new QPushButton("Reset trigger", reset);
    rl->addWidget(FCatchUps, 0, 0);
    rl->addWidget(FTriggerCount, 1, 0);
    rl->addWidget(resetCounters, 0, 1);
    rl->addWidget(resetTrigger, 1, 1);
    tc->addWidget(reset);
    tc->addStretch(1);
    Pages()->addTab(trigger, "Triggering/Monitor");
    Pages()->addTab(new QWidget, "Gain control");
    Pages()->setTabVisible(2, false);

    HideItems({ContinuousItem()});
    OptionsMenu()->addSeparator();
    FRecord = OptionsMenu()->addAction("Record");
    FStop = OptionsMenu()->addAction("Stop");
    DockItem()->setChecked(true);

    connect(FRecord, &QAction::triggered, this, [this] { Handle([this] { SG->Start(); }); });
    connect(FStop, &QAction::triggered, this, [this] { Handle([this] { SG->StopAtOnce(); }); });
    connect(resetCounters, &QPushButton::clicked, this, [this] {
        Handle([this] {
            SG->ResetCatchUps();
            SG->ResetTriggerCount();
        });
    });
    connect(resetTrigger, &QPushButton::clicked, this, [this] { Handle([this] { SG->ResetTriggers(); }); });
    connect(FSamplingFrequency, &QLineEdit::textChanged, this, [this] {
        double fs = 0;
        // A rate of 0 or INF would divide the buffer size and the shown seconds by nothing.
        if (!editor_number_text::ReadReal(FSamplingFrequency, fs) || !(fs > 0)) return;
        FormatChange([&] { SG->SetSamplingFrequency(fs); });
    });
    // Ignored while recording, as the rate and the buffers are: no write, no report.
    connect(FDynamics, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Entry 2 becomes (2 + 1) * 8 = 24 bits, and FillControls goes back by 24 / 8 - 1 = 2. A
        // list without a selection (-1) would give 0 bits and is passed over.
        if (i >= 0) FormatChange([&] { SG->SetQuantization((i + 1) * 8); });
    });
    ConnectCombo(FSource, [this](int i) {
        // The component is stopped before it gets the new device number.
        SG->StopAtOnce();
        SG->SetWaveDevice(i);
        FSelectedSource = i;
    });
    ConnectBufferFields(this, FBuffers, FBufferLength, [this] { return static_cast<TAudioSignal*>(SG); },
                        [this](const std::function<void()>& Write) { FormatChange(Write); });
    ConnectCheck(FStereo, [this](bool On) {
        if (!SG->Active()) SG->SetChannelCount(On ? 2 : 1);
    });
    ConnectCombo(FTrigger, [this](int i) { SG->SetTriggering(static_cast<TTrigger>(i)); });
    ConnectCombo(FTriggerMode, [this](int i) { SG->SetTriggerMode(static_cast<TTriggerMode>(i)); });
    ConnectCombo(FTriggerPosition, [this](int i) { SG->SetTriggerPosition(static_cast<TTriggerPosition>(i)); });
    ConnectCombo(FTriggerChannel, [this](int i) { SG->SetTriggerChannel(static_cast<TChannel>(i)); });
    // Serves the fields that may change during recording: unlike FormatChange it does not test for
    // an active component. Edit and Write are copied into the connection, because it outlives the
    // constructor.
    auto number = [this](TRixFloatEdit* Edit, std::function<void(double)> Write) {
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Write] {
            double x = 0;
            if (!Filling() && SG && editor_number_text::ReadReal(Edit, x)) Handle([&] { Write(x); });
        });
    };
    // Clamping comes before the cast, as a typed number may lie beyond the int range. 700 is
    // stored as 500, and a fraction is cut off, so 2.7 becomes 2. The limits are those given to
    // the edit above; change both together.
    number(FLag, [this](double x) { SG->SetMonitorAggressiveness(static_cast<int>(std::clamp(x, -500.0, 500.0))); });
    number(FAbove, [this](double x) { SG->SetTriggerAbove(x); });
    number(FBelow, [this](double x) { SG->SetTriggerBelow(x); });
    number(FDelay, [this](double x) { SG->SetTriggerDelay(static_cast<int>(std::clamp(x, -1e6, 1e6))); });
}

// Destroying FWork and FMixer needs the complete types of TSignal and TSignalOSMixer, which are
// known here, where the constructor creates both objects.
TSignalInDialogForm::~TSignalInDialogForm() = default;

// Guards the settings that stay fixed while recording: during filling, without a component or with
// an active one, Action is dropped without a message. ApplyDependencies disables the matching
// controls as well.
void TSignalInDialogForm::FormatChange(const std::function<void()>& Action) {
    if (Filling() || !SG || SG->Active()) return;
    Handle(Action);
}

// Works from the component's bytes and format, not from the typed text, so the field shows the
// length really stored. Needs a component.
void TSignalInDialogForm::ShowBufferLength() {
    FBufferLength->SetPosition(signal_io_dialog_forms::ShownSeconds(*SG));
}

// Setting these controls sends the same change signals as a user's input, so it counts on
// Filling() holding meanwhile; otherwise the handlers would write the values back.
void TSignalInDialogForm::FillControls() {
    FDynamics->setCurrentIndex(SG->Quantization() / 8 - 1);
    FBuffers->SetIntPosition(SG->NumBuffers());
    FSamplingFrequency->SetPosition(SG->SamplingFrequency());
    FStereo->setChecked(SG->Stereo());
    FTrigger->setCurrentIndex(SG->Triggering());
    FTriggerMode->setCurrentIndex(SG->TriggerMode());
    FTriggerPosition->setCurrentIndex(SG->TriggerPosition());
    // The list has just Left and Right, so a channel beyond chRight is shown as no selection.
    FTriggerChannel->setCurrentIndex(SG->TriggerChannel() <= chRight ? SG->TriggerChannel() : -1);
    FAbove->SetPosition(SG->TriggerAbove());
    FBelow->SetPosition(SG->TriggerBelow());
    FDelay->SetIntPosition(SG->TriggerDelay());
    FLag->SetIntPosition(SG->MonitorAggressiveness());
    ShowBufferLength();
}

void TSignalInDialogForm::ApplyDependencies() {
    const bool idle = !SG->Active();
    // The trigger fields are not in this list and stay usable while recording.
    for (QWidget* w : std::initializer_list<QWidget*>{FSource, FSamplingFrequency, FDynamics, FBuffers, FBufferLength,
                                                      FStereo})
        w->setEnabled(idle);
    // A field the component limited (buffer size rounded to whole frames) shows what is stored.
    if (!FBufferLength->hasFocus()) ShowBufferLength();
}

void TSignalInDialogForm::DisplayUpdate() {
    using signal_io_dialog_forms::Statistic;
    FMonitorFreq->setText(Statistic("Monitor frequency: ", SG->MonitorFreq(), "0.0", " [Hz]"));
    FOverlapping->setText(Statistic("Overlapping: ", SG->Overlapping(), "0", " [%]"));
    FCatchUps->setText(QString("Catch-ups: %1, %2").arg(SG->TriggerCatchUpsOf(chLeft)).arg(SG->TriggerCatchUpsOf(chRight)));
    FTriggerCount->setText(
        QString("Trigger count: %1, %2").arg(SG->TriggerCountOf(chLeft)).arg(SG->TriggerCountOf(chRight)));
}

// ----- playback

TSignalOutDialogForm::TSignalOutDialogForm(QWidget* Parent) : TComponentEditorForm<TSignalOut>(Parent) {
    using namespace signal_io_dialog_forms;
    setWindowTitle("Audio playback");
    auto* basic = new QWidget;
    auto* column = new QVBoxLayout(basic);
    auto* playback = new QGroupBox("Playback", basic);
    auto* pg = new QGridLayout(playback);
    FDynamics = List(playback, {"8", "16", "24"}, "Dynamics of the output. Should match the dynamic range of data.");
    FBuffers = Number(playback, "BuffersEdit", "2", "8", "0", "1");
    FBufferLength = Number(playback, "BufferLengthEdit", "0.05", "10", "0.00##", "0.01");
    FScaleFactor = Number(playback, "ScaleFactorEdit", "0", "1E38", "0.00##", "0.1");
    AddRow(pg, 0, "Dynamics: ", FDynamics, "[bit]");
    AddRow(pg, 1, "Buffers:", FBuffers);
    AddRow(pg, 2, "Buffer length:", FBufferLength, "[seconds]");
    AddRow(pg, 3, "Scale factor:", FScaleFactor);
    column->addWidget(playback);
    auto* stats = new QGroupBox("Statistics", basic);
    auto* sl = new QVBoxLayout(stats);
    // The labels start empty and get their texts in DisplayUpdate. The loop goes over the
    // addresses of the members, so that it can store each new label in its member.
    for (QLabel** label : {&FMonitorFreq, &FOverlapping, &FSamplingFrequency, &FStereo})
        sl->addWidget(*label = new QLabel(stats));
    column->addWidget(stats);
    column->addStretch(1);
    Pages()->addTab(basic, "Basic");

    // Every change is reported at once: Live stays ticked and, with Continuous and
    // "Update", out of sight.
    TComponentEditorForm<TSignalOut>::ToggleLive(true);
    HideItems({LiveItem(), ContinuousItem()});
    UpdateButton()->setVisible(false);
    OptionsMenu()->addSeparator();
    FPlay = OptionsMenu()->addAction("Play");
    FStop = OptionsMenu()->addAction("Stop");
    FPause = OptionsMenu()->addAction("Pause");
    DockItem()->setChecked(true);

    connect(FPlay, &QAction::triggered, this, [this] { Handle([this] { SG->Start(); }); });
    connect(FStop, &QAction::triggered, this, [this] { Handle([this] { SG->StopAtOnce(); }); });
    // One action both pauses and resumes, by setting the opposite of the present state.
    connect(FPause, &QAction::triggered, this, [this] { Handle([this] { SG->SetPaused(!SG->Paused()); }); });
    ConnectCombo(FDynamics, [this](int i) {
        // While playing the choice is not stored; otherwise the index becomes bits as in the
        // recording form, entry 1 giving 16.
        if (!SG->Active()) SG->SetQuantization((i + 1) * 8);
    });
    ConnectBufferFields(this, FBuffers, FBufferLength, [this] { return static_cast<TAudioSignal*>(SG); },
                        [this](const std::function<void()>& Write) { FormatChange(Write); });
    connect(FScaleFactor, &QLineEdit::textChanged, this, [this] {
        double x = 0;
        // The factor may change while playing, so only filling and a missing component are tested.
        // An unreadable text is passed over and the last factor stays.
        if (!Filling() && SG && editor_number_text::ReadReal(FScaleFactor, x)) Handle([&] { SG->SetScaleFactor(x); });
    });
}

// The requested value is ignored and Live is switched on again, since this form shows no "Update"
// button with which held-back changes could be reported. The button is hidden after the base call,
// so that the hiding has the last word.
void TSignalOutDialogForm::ToggleLive(bool Value) {
    (void)Value;
    TComponentEditorForm<TSignalOut>::ToggleLive(true);
    UpdateButton()->setVisible(false);
}

// Unlike the recording form's method of this name, it does not test Active(); during playback the
// buffer fields are held back only by being disabled in ApplyDependencies.
void TSignalOutDialogForm::FormatChange(const std::function<void()>& Action) {
    // Every change reports at once; while playing the player keeps its buffers itself.
    if (Filling() || !SG) return;
    Handle(Action);
}

void TSignalOutDialogForm::FillControls() {
    FDynamics->setCurrentIndex(SG->Quantization() / 8 - 1);
    FBuffers->SetIntPosition(SG->NumBuffers());
    FBufferLength->SetPosition(signal_io_dialog_forms::ShownSeconds(*SG));
    FScaleFactor->SetPosition(SG->ScaleFactor());
}

void TSignalOutDialogForm::ApplyDependencies() {
    const bool idle = !SG->Active();
    // The scale factor is left out, because it stays adjustable during playback.
    for (QWidget* w : std::initializer_list<QWidget*>{FDynamics, FBuffers, FBufferLength}) w->setEnabled(idle);
    // Shows the stored length again, converted from bytes, unless the user is typing in the field.
    if (!FBufferLength->hasFocus()) FBufferLength->SetPosition(signal_io_dialog_forms::ShownSeconds(*SG));
}

void TSignalOutDialogForm::DisplayUpdate() {
    using signal_io_dialog_forms::Statistic;
    FMonitorFreq->setText(Statistic("Monitor frequency: ", SG->MonitorFreq(), "0.0", " [Hz]"));
    FOverlapping->setText(Statistic("Overlapping: ", SG->Overlapping(), "0", " [%]"));
    // Sampling frequency and stereo are only displayed in this form; it has no controls that set
    // them.
    FSamplingFrequency->setText(Statistic("Sampling frequency: ", SG->SamplingFrequency(), "0", " [Hz]"));
    FStereo->setText(SG->Stereo() ? "Stereo: True" : "Stereo: False");
}

// The static is built on the first call and shared by later ones, so the returned reference stays
// valid. TCustomSignalDialog is given as the parent class, and the empty callback adds nothing to
// the description.
const TClassInfo& TSignalInDialog::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalInDialog>("TSignalInDialog", &TCustomSignalDialog::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TSignalOutDialog::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalOutDialog>("TSignalOutDialog", &TCustomSignalDialog::StaticClassInfo(), [](auto&) {});
    return info;
}

// Registers both forms by name, each with a factory that makes a form without a parent, and then
// the two dialog classes. It has to run before any of them is looked up.
void RegisterSignalIODialogForms() {
    RegisterEditorForm("TSignalInDialogForm", [] { return new TSignalInDialogForm; });
    RegisterEditorForm("TSignalOutDialogForm", [] { return new TSignalOutDialogForm; });
    RegisterClass<TSignalInDialog>();
    RegisterClass<TSignalOutDialog>();
}

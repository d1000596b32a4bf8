/*
 * Runs a recording from the main window. Capture blocks arrive in SignalCoreInInputBufferReady,
 * which sends them through the network that writes the files and then to the live analyses, the
 * navigation chart and the status bar, while a timer fetches the newest samples for the raw
 * displays. Start picks and locks a file name, configures the network, opens the files and only
 * then starts the capture; Stop halts the capture first and closes the files after it. FRunning
 * decides whether a block is still accepted, and FWasSaved whether the next Start must ask before
 * overwriting. Copies pump the event loop while they wait, so a counter holds back a requested
 * close until the last one has ended.
 */
#include "apps/tallowin/recording/recording_form.h"

#include <fcntl.h>
#include <algorithm>
#include <cmath>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/overview_chart.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recording/display_configuration.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/recording/recording_settings_form.h"
#include "apps/tallowin/recording/saturation_dialog.h"
#include "apps/tallowin/sections/section_saving.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "apps/tallowin/shell/recorder_forms.h"
#include "apps/tallowin/shell/recorder_sections.h"
#include "dsp/routines/signal_texts.h"
#include "numeric/core/errors.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/processors/file_copy_jobs.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/common/app_paths.h"
#include "visual/controls/position_panel.h"
#include "visual/controls/status_panel.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {

// The flag is kept in the program settings, so a recording left unsaved in one session still makes
// Start ask in the next one.
const char* const kSavedKey = "RecordingSaved";

// A dot counts as the start of an extension only after the last slash: "/a.b/take.wav" gives
// "/a.b/take", while "/a.b/take" comes back whole because its only dot belongs to the folder.
std::string WithoutExtension(const std::string& Name) {
    const size_t dot = Name.find_last_of('.');
    const size_t slash = Name.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? Name : Name.substr(0, dot);
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& line : Lines) text += line + "\n";
    return text;
}

}  // namespace

TSignalRecordingForm::TSignalRecordingForm(TRecorderAppState& State, QWidget* Parent)
    : QMainWindow(Parent),
      FState(State),
      FSignalCoreIn(std::make_unique<TSignalCoreAudioIn>(nullptr)),
      FRawSignalTimer(std::make_unique<TSignalTimer>(nullptr)),
      FSaturationDialog(std::make_unique<TSaturationWarningDialogForm>(this)),
      FDisplayConfiguration(std::make_unique<TDisplayConfigurationForm>(State, this)),
      FRecordingSettings(std::make_unique<TRecordingSettingsForm>(State, this)),
      FOverviewChart(std::make_unique<TChart>(nullptr)),
      FOverviewDrawing(std::make_unique<TOverviewDrawing>()),
      FAnalysis(std::make_unique<TRecordingAnalysis>()) {
    SetupOverviewChart(*FOverviewChart);
    FOverviewChart->Widget()->setMinimumHeight(80);
    // The navigation chart over the display the shell moves in, one part of the height to
    // the display's six: in a small window the display keeps the most of it.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FOverviewChart->Widget(), 1);
    FDisplayArea = new QWidget(central);
    FDisplayArea->setObjectName("DisplayPanel");
    auto* displayLayout = new QVBoxLayout(FDisplayArea);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FDisplayArea, 6);
    setCentralWidget(central);
    // Starting values for the capture. ConfigureNetwork replaces the channel count, rates,
    // precisions and ripple from the state before a recording; the transition bandwidth is set
    // only here.
    FSignalCoreIn->SetChannelCount(2);
    FSignalCoreIn->SetSamplingFrequency(48000);
    FSignalCoreIn->SetSamplingFrequencyHW(48000);
    FSignalCoreIn->SetPrecision(prSingle);
    FSignalCoreIn->SetPrecisionHw(asp32f);
    FSignalCoreIn->SetRipple(1e-6);
    FSignalCoreIn->SetTransBW(0.1);
    FSignalCoreIn->SetOnInputBufferReady([this](TObject*) { SignalCoreInInputBufferReady(); });
    // The display timer feeds the raw stream's displays only.
    FSignalCoreIn->SetOnStart([this](TObject*) {
        FRawSignalTimer->SetEnabled(!FDisplays || FDisplays->ActiveSignalAnalysis() == ssRaw);
    });
    // Holds until ConfigureNetwork or the display configuration sets the rate from the state.
    FRawSignalTimer->SetFrequency(10);
    FRawSignalTimer->SetOnTimer([this](TObject*) { RawSignalTimerTimer(); });
    FSaturationDialog->SetOnStopRecording([this](TObject*) { StopActionExecute(); });

    auto* bar = addToolBar("Recording");
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto action = [this](const char* Name, const char* Caption, const char* Hint = "") {
        auto* a = new QAction(Caption, this);
        a->setObjectName(Name);
        if (*Hint) {
            a->setToolTip(Hint);
            a->setStatusTip(Hint);
        }
        return a;
    };
    FStartAction = action("StartAction", "Start", "Start recording");
    FStartAction->setCheckable(true);
    FPauseAction = action("PauseAction", "Pause", "Pause recording");
    FPauseAction->setCheckable(true);
    FStopAction = action("StopAction", "Stop", "Stop recording");
    FMonitorAction = action("MonitorAction", "Monitor",
                            "Enables monitoring of the signal on the screens, or stops them from updating. The "
                            "recording is not interrupted.");
    FMonitorAction->setCheckable(true);
    FMonitorAction->setChecked(true);
    FWriteToFileAction = action("WriteToFileAction", "Writing to file", "Enables writing to file(s)");
    FWriteToFileAction->setCheckable(true);
    FWriteToFileAction->setChecked(true);
    bar->addActions({FStartAction, FPauseAction, FStopAction});
    bar->addSeparator();
    bar->addActions({FMonitorAction, FWriteToFileAction});
    // "Save As..." has something to copy once the navigation chart shows a recording.
    auto* saveAs = new TIdleAction("Save As...", this);
    saveAs->setObjectName("SaveAsAction");
    // The enabled state is worked out from the chart at each update of the action, so no other
    // code has to switch it when points appear.
    saveAs->OnUpdate = [this](TIdleAction* Sender) { Sender->setEnabled(OverviewHoldsPoints(*FOverviewChart)); };
    FSaveAsAction = saveAs;
    FClearBuffersAction = action("ClearBuffersAction", "Clear buffers",
                                 "Reinitializes the buffering and preserves recording stream.");
    FClearBuffersAction->setEnabled(false);
    connect(FClearBuffersAction, &QAction::triggered, this, [this] { FAnalysis->ClearBuffers(); });
    FSettingsAction = action("RecordingSettingsAction", "Settings...");
    connect(FSettingsAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { RecordingSettingsActionExecute(); }); });
    FDisplayConfigAction = action("DisplayConfigAction", "Display configuration...");
    connect(FDisplayConfigAction, &QAction::triggered, this, [this] { DisplayConfigActionExecute(); });
    connect(FStartAction, &QAction::triggered, this, [this] { ShowErrors([this] { StartActionExecute(); }); });
    connect(FStopAction, &QAction::triggered, this, [this] { ShowErrors([this] { StopActionExecute(); }); });
    connect(FPauseAction, &QAction::triggered, this, [this] { PauseActionExecute(); });
    connect(FSaveAsAction, &QAction::triggered, this, [this] { ShowErrors([this] { SaveAsActionExecute(); }); });
    // Listens to toggled, not triggered, so that a setChecked from code reaches the writers as
    // well. It is connected after the initial setChecked(true), which therefore does not touch the
    // network during construction.
    connect(FWriteToFileAction, &QAction::toggled, this, [this](bool On) { SwitchWriters(On); });
    BuildMenus();
    // The status panels are 200, 400 and 100 pixels wide; a text longer than its panel ends
    // in "..." and shows whole in the panel's tool tip.
    FStreamPanel = new TStatusPanel(200, this);
    FStatusPanel = new TStatusPanel(400, this);
    FStatusPanel->setObjectName("StatusPanel");
    FConfigPanel = new TStatusPanel(100, this);
    for (QLabel* panel : {FStreamPanel, FStatusPanel, FConfigPanel}) statusBar()->addWidget(panel);
    FWasSaved = LastRecordingSaved();
}

// The timer is switched off first so that no display tick falls into the teardown. FRunning stays
// true through Stop, so blocks the capture still hands over are written before Close. Exceptions
// are swallowed because one leaving a destructor would end the program, and the file lock is
// released in either case.
TSignalRecordingForm::~TSignalRecordingForm() {
    FRawSignalTimer->SetEnabled(false);
    try {
        if (FRunning) {
            FSignalCoreIn->Stop();
            FNetwork.Close();
        }
    } catch (...) {
    }
    ReleaseRecordingFile();
}

// A missing key reads as saved, so the first start of the program does not ask about a recording
// that never existed.
bool TSignalRecordingForm::LastRecordingSaved() { return OpenProgramSettings()->value(kSavedKey, true).toBool(); }

// With the start-up's object open, sync writes the value out at once; otherwise the temporary
// settings object writes it when it is destroyed at the end of the branch.
void TSignalRecordingForm::SetWasSaved(bool Value) {
    FWasSaved = Value;
    // Beside "LastFileName" and "FirstRun"; the start-up's settings object while it is open.
    if (FRegini) {
        FRegini->setValue(kSavedKey, Value);
        FRegini->sync();
    } else {
        std::unique_ptr<QSettings> settings = OpenProgramSettings();
        settings->setValue(kSavedKey, Value);
    }
}

bool TSignalRecordingForm::Recording() const { return FRunning; }

QString TSignalRecordingForm::StatusText() const { return FStatusPanel->text(); }
QString TSignalRecordingForm::StreamText() const { return FStreamPanel->text(); }

// Tries to take Name for this recorder by an exclusive, non-blocking flock on it. A missing file
// is created empty. fuUnusable means it could not be opened, fuHeld that the lock was refused; on
// fuUsable the open descriptor stays in FLockFd and carries the lock. A flock belongs to the open
// descriptor, so a second open of the same name is refused even within this process while the
// first one lasts.
TSignalRecordingForm::TFileUse TSignalRecordingForm::CanUseRecordingFile(const std::string& Name) {
    // Opening neither truncates nor creates anything another recorder could lose.
    const int fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fuUnusable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return fuHeld;
    }
    // The former lock is given up only once the new one is held, so a refused name leaves FLockFd
    // as it was.
    ReleaseRecordingFile();
    FLockFd = fd;
    return fuUsable;
}

// Closing the descriptor is what drops the flock. The reset to -1 lets this be called again
// without closing a number that may meanwhile belong to another file.
void TSignalRecordingForm::ReleaseRecordingFile() {
    if (FLockFd >= 0) ::close(FLockFd);
    FLockFd = -1;
}

// Sets the three file names of the next recording and takes the lock on the first. An existing
// file that nobody holds counts as usable, so the previous recording is normally overwritten; that
// is why StartActionExecute asks first.
bool TSignalRecordingForm::ChooseRecordingFiles() {
    std::string dir = FState.TemporaryDir();
    // Without a folder the recording goes to the default work folder (made when missing),
    // not to the file system's root.
    if (dir.empty()) {
        dir = GetDefaultWorkPath();
        QDir().mkpath(QString::fromStdString(dir));
    }
    if (dir.back() != '/') dir += "/";
    FState.SetTemporaryDir(dir);
    std::string name = dir + "Default.wav";
    bool found = false;
    // Each pass tests the name the previous pass made: pass 0 tests Default.wav, pass 1
    // Default_0.wav, pass 20 Default_19.wav. If all 21 fail, the loop ends with Default_20.wav not
    // yet tried.
    for (int i = 0; i <= 20 && !found; ++i) {
        found = CanUseRecordingFile(name) == fuUsable;
        if (!found) name = dir + "Default_" + std::to_string(i) + ".wav";
    }
    // The last name is taken without a further test, unless another recorder writes it.
    if (!found && CanUseRecordingFile(name) == fuHeld) {
        UserPrompts().ShowMessage("Every recording file name in " + dir + " is in use by another recording!");
        return false;
    }
    FRawName = name;
    // Both side files take the stem of the raw file: Default_3.wav goes with
    // Default_3-envelope.dat and Default_3-energy.dat. Only the raw name is locked, so its lock
    // stands for all three.
    FEnvelopeName = WithoutExtension(name) + "-envelope.dat";
    FEnergyName = WithoutExtension(name) + "-energy.dat";
    return true;
}

// Brings the capture, the network and the analyses in line with the state. With the capture idle
// everything is set up anew; with it active only the live analyses change, because the open files
// depend on the format they were started with. Both ways end by resetting the clipping monitors,
// the writers and the timer rate.
void TSignalRecordingForm::ConfigureNetwork() {
    CheckRecorderSettings(FState);
    const TCaptureSettings settings = CaptureSettingsOf(FState);
    if (!FSignalCoreIn->Active()) {
        FSignalCoreIn->RefreshDevices();
        if (FSignalCoreIn->DeviceCount() == 0) RaiseKorvaneError("Audio input device could not be found!");
        // A device the list no longer holds falls back to the default one, as loading does.
        const int device = FState.RecordingDevice() < FSignalCoreIn->DeviceCount() ? FState.RecordingDevice() : -1;
        FSignalCoreIn->SetLoopbackOutputDevices(FState.LoopbackHW());
        FSignalCoreIn->SetExclusive(FState.ExclusiveHW());
        FSignalCoreIn->SetDeviceIndex(device);
        // The attenuation in dB becomes an amplitude ratio: 120 dB gives 10^(-6), the same 1e-6
        // the constructor starts with.
        FSignalCoreIn->SetRipple(std::pow(10.0, -FState.FilterAtt() / 20.0));
        FSignalCoreIn->SetPrecisionHw(FState.DynamicsHW());
        FSignalCoreIn->SetPrecision(settings.Precision);
        FSignalCoreIn->SetSamplingFrequency(settings.SamplingFrequency);
        FSignalCoreIn->SetSamplingFrequencyHW(FState.SamplingFrequencyHW());
        FSignalCoreIn->SetChannelCount(settings.ChannelCount);
        FSignalCoreIn->SetInputDataLength(settings.InputDataLength);
        FNetwork.Configure(settings);
        // The order matters: the analyses size their channels from the configured network, and
        // RawLength, which the capture's history length below is derived from, is known only after
        // this call.
        FAnalysis->Configure(FState, FNetwork);
        // Its history holds what the display ticks fetch (a narrow zoom band needs seconds).
        FSignalCoreIn->SetExtendedBufferTime(
            RecorderExtendedBufferTime(FAnalysis->RawLength(), settings.SamplingFrequency));
        if (FDisplays) FDisplays->ApplyAnalyzerSettings();
        // One slot per input channel.
        EnsureInputSlots(FState.Slots(), settings.ChannelCount);
    } else {
        // The stream and the files' road keep the settings they run with; the live analyses
        // take the new ones.
        FAnalysis->ApplySettings(FState, FNetwork,
                                 RecorderMonitorFetch(FSignalCoreIn->ExtendedBufferTime(),
                                                      FNetwork.Settings().SamplingFrequency));
    }
    // The clipping monitors are checked again, also those "Ignore all" switched off.
    for (int i = 0; i < FNetwork.ChannelCount(); ++i) FNetwork.Monitor(i).SetActive(true);
    // The writers follow the Store flags again, whatever "Writing to file" was left at.
    FWriteToFileAction->setChecked(true);
    // The toggled signal fires only on a change. When the action was checked already, the line
    // above does nothing, and this direct call is what makes the writers follow new Store flags.
    SwitchWriters(true);
    FRawSignalTimer->SetFrequency(FState.DisplayUpdateFreq());
}

// A writer runs only when both the switch and its own Store flag are on. Switching off leaves the
// Store flags alone, so the status text and Save As still go by them.
void TSignalRecordingForm::SwitchWriters(bool On) {
    FNetwork.SetWriters(On && FState.StoreRawSignal(), On && FState.StoreEnvelope(), On && FState.StoreEnergy());
}

void TSignalRecordingForm::StartActionExecute() {
    FClearBuffersAction->setEnabled(true);
    if (FDisplays) FDisplays->EnableStreams();
    // No other configuration while a recording runs; Stop allows it again.
    if (FLoadSettingsAction) FLoadSettingsAction->setEnabled(false);
    // While a recording runs, Start does no more than the steps above: it neither asks, nor picks
    // new names, nor touches the files.
    if (FRunning || FSignalCoreIn->Active()) return;
    // The click has already ticked the action. It is cleared here so that a declined question, a
    // lack of free names or an exception leaves it unticked, and ticked again once the files are
    // open.
    FStartAction->setChecked(false);
    if (!FWasSaved && !UserPrompts().AskYesNo(
                          "The current recording was not yet saved. Are you sure you want to overwrite?"))
        return;
    if (!ChooseRecordingFiles()) return;
    setWindowTitle(QString::fromStdString(FAppTitle + " - " + FRawName));
    TSlotList& slotList = FState.Slots();
    const auto markSlots = [&](int From) {
        for (int i = From; i < slotList.Count(); ++i) {
            slotList.Items(i)->SetFileName(FRawName);
            slotList.Items(i)->SetHasValidData(true);
        }
    };
    markSlots(0);
    // ConfigureNetwork can add slots for further input channels, so the count is noted now and
    // only the slots from there on are marked after it.
    const int marked = slotList.Count();
    try {
        // The very first recording asks for the settings, starting from the default device.
        if (FFirstRun) {
            FState.SetRecordingDevice(-1);
            FFirstRun = false;
            FRecordingSettings->SetIsLive(FSignalCoreIn->Active());
            FRecordingSettings->Execute(*FSignalCoreIn);
        }
        ConfigureNetwork();
        // Start checks the files can be made before the capture runs.
        FNetwork.Open(FRawName, FEnvelopeName, FEnergyName, FState.StoreRawSignal(), FState.StoreEnvelope(),
                      FState.StoreEnergy());
    } catch (...) {
        // The lock was taken in ChooseRecordingFiles; kept after a failed start, it would make
        // this name look held to every recorder.
        ReleaseRecordingFile();
        throw;
    }
    // The slots of channels beyond the first two, made by the configuration.
    markSlots(marked);
    // Must be set before the capture starts, because SignalCoreInInputBufferReady discards blocks
    // while it is false and the beginning of the recording would be lost.
    FRunning = true;
    FOverviewDrawing->Reset();
    FStartAction->setChecked(true);
    try {
        FSignalCoreIn->Start();
    } catch (...) {
        // Undoes the half-made start through the ordinary stop: the files are closed, the lock is
        // released and the slots and actions are reset before the error goes on to the caller.
        StopActionExecute();
        throw;
    }
    const TCaptureSettings& s = FNetwork.Settings();
    FStreamPanel->setText(QString::fromStdString(FormatSignalDescription(s.SamplingFrequency, s.Precision, s.ChannelCount, 0)));
    if (FDisplays) {
        FDisplays->ClearDisplayedData();
        FDisplays->SwitchDisplay(FDisplays->ActiveDisplay());
    }
    // The flag goes to the settings as soon as the capture runs, so the question before
    // overwriting comes even if the program ends without a Save As.
    SetWasSaved(false);
}

// Takes one captured block through the whole chain. The network comes first, since the analyses,
// the overview lanes and the saturation check all read its results of this same block.
void TSignalRecordingForm::SignalCoreInInputBufferReady() {
    // A block of a run already stopped reaches no writer.
    if (!FRunning) return;
    // Cleared before the processing, so a block that fails leaves an empty memo rather than the
    // lines of the block before.
    FDebugMemo.clear();
    const TSlotList& slotList = FState.Slots();
    // A channel without a slot gets scale 1 and offset 0. Both lists always have one entry per
    // network channel, whatever the length of the slot list.
    std::vector<TSample> scales, offsets;
    for (int i = 0; i < FNetwork.ChannelCount(); ++i) {
        scales.push_back(i < slotList.Count() ? slotList.Items(i)->ScaleFactor() : TSample(1));
        offsets.push_back(i < slotList.Count() ? slotList.Items(i)->OffsetValue() : TSample(0));
    }
    try {
        FNetwork.ProcessBlock(*FSignalCoreIn, scales, offsets);
    } catch (const std::exception&) {
        // The files are closed already: the run ends as Stop ends it, once, after the capture
        // has returned from this handler; the error reaches the event loop's handler.
        FRunning = false;
        // The stop is queued because stopping the capture from inside its own callback would
        // re-enter it. With the files closed and FRunning false, StopActionExecute finds nothing
        // running: it tidies up through FinishRun but shows neither the lost-samples nor the level
        // message.
        QMetaObject::invokeMethod(this, [this] { ShowErrors([this] { StopActionExecute(); }); }, Qt::QueuedConnection);
        throw;
    }
    const auto now = std::chrono::steady_clock::now();
    const double deltaMs = std::chrono::duration<double, std::milli>(now - FLastBlock).count();
    FLastBlock = now;
    // Must come before ProcessBlock: it advances the block count, so the channels see that this
    // block does not follow the last one they read and restart their framing and demodulation with
    // it.
    if (FSignalCoreIn->BlockAfterDrop()) FAnalysis->StreamGap();
    FAnalysis->ProcessBlock(FNetwork, FMonitorAction->isChecked(), FRawSpectrogramShown, FBicoherenceShown,
                            FCrossSpectrumShown, FOrbitalShown);
    FDebugMemo = FAnalysis->DebugLines(deltaMs, FSignalCoreIn->ExtendedBufferTime(), FNetwork.Settings().InputDataLength,
                                       FMonitorAction->isChecked());
    // The navigation chart is drawn whether or not Monitor is on; the switch stops only the
    // displays below it.
    std::vector<const TSignalBrowseBuffer*> lanes;
    for (int i = 0; i < FNetwork.ChannelCount(); ++i) lanes.push_back(&FNetwork.Overview(i));
    FOverviewDrawing->Draw(*FOverviewChart, lanes, FNetwork.Settings().Precision);
    if (FMonitorAction->isChecked() && UpdateDisplays) UpdateDisplays();
    if (FDebugForm) FDebugForm->Memo1().setPlainText(QString::fromStdString(JoinLines(FDebugMemo)));
    CheckSaturation(FNetwork, *FSaturationDialog);
    UpdateStatusText();
}

// Feeds the raw displays between blocks. It does nothing while the capture is paused or while the
// blocks themselves feed those displays at the extended zoom resolution.
void TSignalRecordingForm::RawSignalTimerTimer() {
    if (!FSignalCoreIn->Active() || FSignalCoreIn->Paused() || FAnalysis->BlocksFeedRawDisplays()) return;
    const auto start = TTickThrottle::TClock::now();
    // A tick that comes too early returns before Worked is called, so only ticks that did their
    // work are reported to the throttle, with their start and end.
    if (!FTickThrottle.Due(start, FRawSignalTimer->Interval())) return;
    // The time-signal, spectrum, combined, orbital and cross-spectrum displays of the raw
    // stream fetch the newest samples they show, calibrated as the files are; the others
    // show nothing of them.
    const TDataDisplay display = FDisplays ? FDisplays->ActiveDisplay() : rdSignal;
    const bool raw = !FDisplays || FDisplays->ActiveSignalAnalysis() == ssRaw;
    const bool fed = display == rdSignal || display == rdSpectrum || display == rdSignalSpectrum ||
                     display == rdOrbital || display == rdCrossSpectral;
    // MonitorInput stands last so that samples are fetched only when a display will show them.
    // When it fails, the charts and spectra keep what they had from the tick before.
    if (raw && fed && FMonitorAction->isChecked() && FRunning &&
        FSignalCoreIn->MonitorInput(FAnalysis->RawSignals(), FAnalysis->RawLength())) {
        const TSlotList& slotList = FState.Slots();
        TSignalList& fetched = FAnalysis->RawSignals();
        // The fetched samples are scaled in place, once per fetch and before any chart or spectrum
        // reads them. The loop stops at the shorter of the two lists, so a channel without a slot
        // stays as captured.
        for (int i = 0; i < fetched.Count() && i < slotList.Count(); ++i)
            Calibrate(fetched.Items(i)->Data().Values(), fetched.Items(i)->Data().Length(),
                      slotList.Items(i)->ScaleFactor(), slotList.Items(i)->OffsetValue());
        // The time-signal charts and the orbits redraw from the fresh samples.
        for (int i = 0; i < fetched.Count(); ++i) fetched.Items(i)->UpdateNotify();
        // Only the analysis that the current display needs is computed: the orbits need just the
        // zoomed band, and the signal, spectrum and combined displays share the raw spectra.
        if (display == rdCrossSpectral)
            FAnalysis->UpdateCrossSpectrum();
        else if (display == rdOrbital)
            FAnalysis->UpdateZoomBands();
        else
            FAnalysis->UpdateRawSpectra();
    }
    // Runs even when nothing was fetched, so the status text keeps up with the recording while
    // Monitor is off.
    UpdateStatusText();
    FTickThrottle.Worked(start, TTickThrottle::TClock::now());
}

void TSignalRecordingForm::UpdateStatusText() {
    std::string text = FNetwork.StatusText(FState.StoreRawSignal(), FState.StoreEnvelope(), FState.StoreEnergy());
    const int64_t dropped = FSignalCoreIn->SamplesDropped();
    if (dropped > 0) text += ", Dropped = " + std::to_string(dropped);
    FStatusPanel->setText(QString::fromStdString(text));
}

// The click has already flipped the check mark, so its new state is the wanted one. With no
// capture active there is nothing to pause and the mark is taken back.
void TSignalRecordingForm::PauseActionExecute() {
    if (FSignalCoreIn->Active()) {
        FSignalCoreIn->SetPaused(FPauseAction->isChecked());
    } else {
        FPauseAction->setChecked(false);
    }
}

// Ends a run, or just resets the actions when none is going. FRunning must stay true until the
// capture has stopped, or the block handler would throw away the last blocks that Stop delivers.
void TSignalRecordingForm::StopActionExecute() {
    // The capture delivers what it still holds while the files are open.
    if (FSignalCoreIn->Active()) FSignalCoreIn->Stop();
    // Read after Stop, so that losses up to the very last block are counted.
    const int64_t dropped = FSignalCoreIn->SamplesDropped();
    // Noted before FinishRun, which clears both conditions. It keeps a Stop pressed with nothing
    // running from showing messages about an earlier recording.
    const bool wasRunning = FNetwork.IsOpen() || FRunning;
    // The sizes of the finished files stay in the status bar.
    if (wasRunning) UpdateStatusText();
    // Comes before the messages, so the files are closed and the lock is free while a message box
    // waits for the user.
    FinishRun();
    if (!wasRunning) return;
    if (dropped > 0)
        UserPrompts().ShowMessage("The recording lost " + std::to_string(dropped) +
                                  " samples per channel that the computer could not take in time.");
    CheckRecordingLevel();
}

// Brings the form back to idle; it may also run when nothing was recording. The lock is released
// after Close, so no other recorder can take the name while the files are still being finished.
void TSignalRecordingForm::FinishRun() {
    FRunning = false;
    if (FLoadSettingsAction) FLoadSettingsAction->setEnabled(true);
    FStartAction->setChecked(false);
    FPauseAction->setChecked(false);
    FRawSignalTimer->SetEnabled(false);
    FNetwork.Close();
    ReleaseRecordingFile();
    TSlotList& slotList = FState.Slots();
    for (int i = 0; i < slotList.Count(); ++i) slotList.Items(i)->SetHasValidData(false);
}

// Runs after the network has been closed, so QuietChannel has to answer from levels that survive
// Close. A negative result means no channel was too quiet. The factor 32 in the text is 2^5: at
// least five bits of the converter's range went unused.
void TSignalRecordingForm::CheckRecordingLevel() {
    const int channel = FNetwork.QuietChannel();
    if (channel < 0) return;
    UserPrompts().ShowMessageBox("The maximum detected peak value of the signal recorded on channel " +
                                     std::to_string(channel) + " is more than 32x smaller than available " +
                                     "dynamic range of the A/D. The recording volume was too low and " +
                                     "this results in greater than otherwise " +
                                     "noise and hiss. Consider adjusting the recording volume for the next recording!",
                                 TMessageKind::mkWarning);
}

// Copies the samples First to Last of one file and returns only when the job is over; Save As
// passes 0 and -1 for the whole file. Failures to start and failures during the copy end in the
// same message and a false result.
bool TSignalRecordingForm::CopyRecordingFile(const std::string& Source, const std::string& Destination, int64_t First,
                                             int64_t Last) {
    const std::shared_ptr<void> copying = CopyingScope();
    TFileConvert job;
    job.SetSourcePrecision(true);
    if (FProgressPanel) job.SetProgressPanel(FProgressPanel);
    job.SetSelectionStart(First);
    job.SetSelectionStop(Last);
    std::string error;
    try {
        job.Process(Source, Destination);
        // Polls every 50 ms and lets events through, so the window keeps painting and the timers
        // keep running. User actions can therefore arrive in the middle of a copy, which is why
        // the callers disable Start first.
        while (!job.Finished()) {
            QThread::msleep(50);
            QCoreApplication::processEvents();
        }
        error = job.TerminatingException();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty()) return true;
    UserPrompts().ShowMessage(error);
    return false;
}

// Copies the files of the recording to a chosen name. A cancelled dialog changes nothing: the
// remembered name, the folder and the saved flag all stay.
void TSignalRecordingForm::SaveAsActionExecute() {
    TFileChoice choice;
    choice.Filter = "PCM Audio|*.wav";
    choice.DefaultExt = "wav";
    choice.ConfirmOverwrite = false;
    // The dialog starts where it was last confirmed.
    choice.FileName = FSaveAsFileName;
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    FSaveAsFileName = choice.FileName;
    FState.SetLastRecordingLocation(QFileInfo(QString::fromStdString(choice.FileName)).absolutePath().toStdString() + "/");
    // The chosen extension is replaced: "/m/take.flac" saves "/m/take.wav", with
    // "/m/take-envelope.dat" and "/m/take-energy.dat" beside it.
    const std::string base = WithoutExtension(choice.FileName);
    const std::string target = base + ".wav";
    // Held across all three copies, so a close requested during the first waits for the last and
    // does not slip in between two files.
    const std::shared_ptr<void> copying = CopyingScope();
    // A copy made while recording holds what was written so far: the rest of the recording
    // is still to be saved.
    const bool whole = !FRunning;
    // Start stays off during the copies because a new recording could overwrite the very files
    // being read.
    FStartAction->setEnabled(false);
    bool ok = true;
    // The first copy that fails skips the others, and the recording then still counts as unsaved.
    if (ok && FState.StoreRawSignal()) ok = CopyRecordingFile(FRawName, target, 0, -1);
    if (ok && FState.StoreEnvelope()) ok = CopyRecordingFile(FEnvelopeName, base + "-envelope.dat", 0, -1);
    if (ok && FState.StoreEnergy()) ok = CopyRecordingFile(FEnergyName, base + "-energy.dat", 0, -1);
    FStartAction->setEnabled(true);
    if (ok && whole) SetWasSaved(true);
}

// The settings are applied once the dialog returns. During a recording ConfigureNetwork takes its
// live branch, so the running stream and files keep their format.
void TSignalRecordingForm::RecordingSettingsActionExecute() {
    FRecordingSettings->SetIsLive(FSignalCoreIn->Active());
    FRecordingSettings->Execute(*FSignalCoreIn);
    ConfigureNetwork();
}

// The dialog reports a new update rate through the callback, which sets the timer directly without
// configuring the network again.
void TSignalRecordingForm::DisplayConfigActionExecute() {
    FDisplayConfiguration->SetOnDisplayUpdateFreq([this](TObject*) { ApplyDisplayUpdateFreq(); });
    FDisplayConfiguration->Execute();
}

void TSignalRecordingForm::ApplyDisplayUpdateFreq() { FRawSignalTimer->SetFrequency(FState.DisplayUpdateFreq()); }

// Counts one copy operation for as long as the returned pointer lives. Scopes nest: Save As holds
// the count at 1 and each file raises it to 2 and back, so 0 is reached only when the whole
// operation is over.
std::shared_ptr<void> TSignalRecordingForm::CopyingScope() {
    ++FCopying;
    // A shared_ptr runs its deleter even for a null pointer, unlike a unique_ptr, and this is what
    // ends the count. The close is queued so that the function holding the scope can finish, saved
    // flag included, before the window goes.
    return std::shared_ptr<void>(nullptr, [this](void*) {
        // A close that came during the copies runs once the last has ended.
        if (--FCopying == 0 && FCloseWaiting) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    });
}

// Gathers the names, Store flags and rates of the last recording for the section savers.
TRecordingFiles TSignalRecordingForm::CurrentFiles() const {
    TRecordingFiles files;
    files.StoreRawSignal = FState.StoreRawSignal();
    files.StoreEnvelope = FState.StoreEnvelope();
    files.StoreEnergy = FState.StoreEnergy();
    files.Raw = FRawName;
    files.Envelope = FEnvelopeName;
    files.Energy = FEnergyName;
    const TCaptureSettings& s = FNetwork.Settings();
    files.RawFs = s.SamplingFrequency;
    // The side files hold fewer values per second than the raw one, so each gets its own rate. At
    // 48000 Hz a decimation factor of 24 gives 2000 envelope values per second, and an energy
    // frame of 4800 samples gives 10 energy values.
    files.EnvelopeFs = s.SamplingFrequency / FNetwork.DecimationFactor();
    files.EnergyFs = s.SamplingFrequency / FNetwork.EnergyFrame();
    return files;
}

bool TSignalRecordingForm::CopySection(const std::string& Source, const std::string& Target, int64_t First, int64_t Last) {
    return CopyRecordingFile(Source, Target, First, Last);
}

// Saves the section at the clicked time, and unlike Save As refuses while a recording runs. The
// scope and the disabled Start cover everything SaveSectionAt copies through the callback, so
// neither a close nor a new recording can cut in.
void TSignalRecordingForm::SaveSelectionAt(const TSectionList& Sections, double ClickSeconds) {
    if (FRunning) {
        UserPrompts().ShowMessage("Cannot save files while recording!");
        return;
    }
    const std::shared_ptr<void> copying = CopyingScope();
    FStartAction->setEnabled(false);
    const bool saved = SaveSectionAt(Sections, ClickSeconds, CurrentFiles(),
                                     [this](const std::string& S, const std::string& T, int64_t A, int64_t B) {
                                         return CopySection(S, T, A, B);
                                     });
    FStartAction->setEnabled(true);
    // One saved section is enough to count the recording as saved: the next Start will then
    // overwrite it without asking.
    if (saved) SetWasSaved(true);
}

// Works as SaveSelectionAt does, but for the whole list. The outer scope keeps the copy count
// above 0 between two sections, so a waiting close runs only after the last of them.
void TSignalRecordingForm::SaveAllSelections(const TSectionList& Sections) {
    if (FRunning) {
        UserPrompts().ShowMessage("Cannot save files while recording!");
        return;
    }
    const std::shared_ptr<void> copying = CopyingScope();
    FStartAction->setEnabled(false);
    const bool saved = SaveAllSections(Sections, CurrentFiles(),
                                       [this](const std::string& S, const std::string& T, int64_t A, int64_t B) {
                                           return CopySection(S, T, A, B);
                                       });
    FStartAction->setEnabled(true);
    if (saved) SetWasSaved(true);
}

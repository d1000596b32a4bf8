// The main form's life cycle: start-up, the configuration file, the settings actions of the
// File menu and closing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/shell/recorder_configuration.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "apps/tallowin/shell/recorder_forms.h"
#include "apps/tallowin/shell/recorder_sections.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "numeric/core/controller.h"
#include "platform/file_replace.h"
#include "platform/settings_path.h"
#include "platform/streams.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_timer.h"
#include "visual/common/about_form.h"
#include "visual/common/app_paths.h"
#include "visual/common/customize_form.h"
#include "visual/common/window_placement.h"
#include "visual/controls/application_title.h"
#include "visual/controls/position_panel.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {

// Brings the recording window up, keeps the settings file and registry values in step with the
// program's state, and takes the window down again. FormCreate opens the registry store, builds
// the displays and then reads the last used settings file, turning to the defaults file when that
// one is missing or damaged. Loads run through ReadConfiguration, which fills the live objects
// gathered by ConfigurationParts and hands the state to the capture; saves run through
// SaveConfiguration, which writes those same objects. FConfigFileName ties the steps together:
// loading and saving set it, and closing writes to it and remembers it in the registry.
const char* const kRegistryRoot = "\\Software\\Ostrel Research\\";

std::string FileNameOnly(const std::string& Path) {
    return QFileInfo(QString::fromStdString(Path)).fileName().toStdString();
}

// The smallest power of two, at least 2, not below N.
int NextPow2AtLeast2(int64_t N) {
    // Doubling starts at 2, so zero, negative and small N give 2, while 15435 gives 16384. The
    // loop counts in 64 bits but the result is narrowed to int, so N must not exceed 2^30.
    int64_t p = 2;
    while (p < N) p *= 2;
    return int(p);
}

}  // namespace

// The title is part of the key, so changing it makes the program start with a fresh LastFileName
// and FirstRun.
std::unique_ptr<QSettings> TSignalRecordingForm::OpenProgramSettings() {
    return OpenSettings(ParseRegistryKey(kRegistryRoot + ApplicationTitle().toStdString()), "Settings");
}

// The overview chart and the recording actions must exist before this runs, because their pointers
// are handed on here. FSaveAsAction is put in both the File and the Recording menu as one object,
// so enabling or disabling it acts on both entries.
void TSignalRecordingForm::BuildMenus() {
    auto action = [this](const char* Name, const char* Caption, const char* Shortcut) {
        auto* a = new QAction(Caption, this);
        a->setObjectName(Name);
        // An empty shortcut string means the action gets none.
        if (*Shortcut) a->setShortcut(QKeySequence(Shortcut));
        return a;
    };
    FSaveSettingsAction = action("SaveSettingsAction", "Save settings...", "Ctrl+S");
    FSaveSettingsAsAction = action("SaveSettingsAsAction", "Save settings As...", "");
    FLoadSettingsAction = action("LoadSettingsAction", "Load settings...", "Ctrl+L");
    QAction* exitAction = action("ExitAction", "E&xit", "");
    connect(FSaveSettingsAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { SaveSettingsActionExecute(); }); });
    connect(FSaveSettingsAsAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { SaveSettingsAsActionExecute(); }); });
    connect(FLoadSettingsAction, &QAction::triggered, this,
            [this] { ShowErrors([this] { LoadSettingsActionExecute(); }); });
    // Exit closes the window instead of quitting the application directly, so closeEvent still
    // waits for a running copy and saves the settings.
    connect(exitAction, &QAction::triggered, this, [this] { close(); });
    TRecorderSections::TContext sections;
    sections.OverviewChart = FOverviewChart.get();
    // Without a folder the section files go to the one a new state has, not to wherever the
    // program was started.
    sections.StorageDir = [this] {
        // Read at each call, so a folder that arrives with a later configuration is used without
        // building the menus again.
        return FState.StorageDir().empty() ? TRecorderAppState::DefaultStorageDir() : FState.StorageDir();
    };
    sections.Capturing = [this] { return FSignalCoreIn->Active(); };
    sections.SaveSelectionAt = [this](const TSectionList& S, double ClickSeconds) { SaveSelectionAt(S, ClickSeconds); };
    sections.SaveAllSelections = [this](const TSectionList& S) { SaveAllSelections(S); };
    FSectionActions = std::make_unique<TRecorderSections>(sections);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(FSaveAsAction);
    file->addSeparator();
    FSectionActions->AddFileMenuEntries(*file);
    file->addSeparator();
    file->addActions({FSaveSettingsAction, FSaveSettingsAsAction, FLoadSettingsAction});
    file->addSeparator();
    file->addAction(exitAction);
    QMenu* recording = menuBar()->addMenu("&Recording");
    recording->addActions({FStartAction, FPauseAction, FStopAction, FSaveAsAction});
    recording->addSeparator();
    recording->addAction(FSettingsAction);
}

// The body runs once. FormCreate calls it at start-up and ConfigurationParts before each load or
// save; the early return keeps those later calls from adding the Analysis and Stream menus a
// second time.
void TSignalRecordingForm::CreateDisplays() {
    if (FDisplays) return;
    TRecorderDisplays::TContext context;
    context.State = &FState;
    context.Analysis = FAnalysis.get();
    context.DisplayTimer = FRawSignalTimer.get();
    context.Capturing = [this] { return FSignalCoreIn->Active(); };
    // While the network stream is open its own precision counts, not the one in the recorder's
    // state.
    context.Precision = [this] { return FNetwork.IsOpen() ? FNetwork.Settings().Precision : FState.Dynamics(); };
    // The displays report which feeds are on view, and the form switches each of the four on or
    // off to match.
    context.FeedsShown = [this](bool RawSpectrogram, bool Cross, bool Bicoherence, bool Orbital) {
        SetRawSpectrogramShown(RawSpectrogram);
        SetCrossSpectrumShown(Cross);
        SetBicoherenceShown(Bicoherence);
        SetOrbitalShown(Orbital);
    };
    context.DisplayArea = FDisplayArea;
    context.Owner = this;
    FDisplays = std::make_unique<TRecorderDisplays>(context);
    FDisplays->JoinDisplayGroup(FStartAction);
    FDisplays->AddAnalysisMenu(*menuBar()->addMenu("&Analysis"), FDisplayConfigAction);
    FDisplays->AddStreamMenu(*menuBar()->addMenu("&Stream"), FClearBuffersAction);
    // The tool bar is looked up by object name. If it is renamed, the lookup gives null and its
    // buttons are left out without a message.
    if (auto* bar = findChild<QToolBar*>("ToolBar1")) FDisplays->AddToolBar(*bar);
    UpdateDisplays = [this] { FDisplays->UpdateDisplays(); };

    // Two slotList, one per input channel, holding no data until a recording runs.
    TSlotList& slotList = FState.Slots();
    slotList.SetCount(2);
    for (int i = 0; i < slotList.Count(); ++i) slotList.Items(i)->SetHasValidData(false);
    FDisplays->Prepare();
    FDisplays->SetActiveSignalAnalysis(ssRaw);
    // The first switch sizes the dual-chart form's visibility to the slotList: every slot on
    // every chart until a configuration says otherwise.
    FDisplays->SwitchDisplay(rdSignal);
}

// The order of the steps matters. FDefaultsPath must be set before any load, since
// ReadConfiguration compares with it; the registry store must be open before the last file name is
// read; the displays must exist before SwitchDisplay. Debug and Customize may be null, as the code
// that uses them checks first.
void TSignalRecordingForm::FormCreate(const std::string& DefaultsPath, TDebugForm* Debug, TCustomizeForm* Customize) {
    FDefaultsPath = DefaultsPath;
    FDebugForm = Debug;
    FCustomizeForm = Customize;
    // Hints stay 3500 ms.
    QApplication::instance()->installEventFilter(new THintDuration(3500, this));
    Controller().SetThreadCount(1);
    const std::string title = ApplicationTitle().toStdString();
    FRegini = OpenProgramSettings();
    FAboutForm = new TAboutForm(this);
    // The suffix names the build the program was made as.
    FAppTitle = title + " - single precision math" + (sizeof(void*) == 8 ? " - 64bit app" : " - 32bit app");
    setWindowTitle(QString::fromStdString(FAppTitle));
    FSplashForm = std::make_unique<TSplashForm>();
    FSplashForm->show();
    // Asks for painting at once, because the event loop gets no turn until the rest of the
    // start-up work returns.
    FSplashForm->repaint();
    CreateDisplays();

    // F12 reaches the debug window whatever has the focus.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::ApplicationShortcut);
    connect(f12, &QShortcut::activated, this, [this] { ShowDebugForm(); });
    QMenu* help = menuBar()->addMenu("&Help");
    QAction* about = help->addAction("About...");
    about->setObjectName("AboutAction");
    connect(about, &QAction::triggered, this, [this] { FAboutForm->exec(); });
    QAction* customize = help->addAction("Customization...");
    customize->setObjectName("CustomizeAction");
    connect(customize, &QAction::triggered, this, [this] {
        if (FCustomizeForm) FCustomizeForm->exec();
    });

    const QString defaultConfig = QString::fromStdString(GetDefaultConfigFileName());
    // On the first start neither value is stored, so the default file name and true are used.
    // closeEvent writes both.
    FConfigFileName = FRegini->value("LastFileName", defaultConfig).toString().toStdString();
    SetFirstRun(FRegini->value("FirstRun", true).toBool());
    // A damaged file goes the way of a missing one (it was moved aside and the user told).
    const TConfigLoadResult read = QFileInfo::exists(QString::fromStdString(FConfigFileName))
                                       ? LoadConfiguration(FConfigFileName)
                                       : TConfigLoadResult::NotFound;
    // An incompatible file does not lead here: LoadConfiguration has then only reset the recording
    // device, and the state stays otherwise as it is.
    if (read == TConfigLoadResult::NotFound || read == TConfigLoadResult::Damaged) LoadDefaultConfiguration();

    FDisplays->SwitchDisplay(rdSignal);
    FSplashTimer = new QTimer(this);
    FSplashTimer->setSingleShot(true);
    connect(FSplashTimer, &QTimer::timeout, this, [this] { SplashTimerTimer(); });
    // The three seconds count from here, after the settings have been read, so a slow load does
    // not shorten them.
    FSplashTimer->start(3000);
    FProgressPanel = new TRixPositionPanel(static_cast<QWidget*>(statusBar()));
    FProgressPanel->setObjectName("ProgressPanel");
    PlaceProgressPanel();
    FProgressPanel->hide();
    // Every start centres the window on its screen at a size that shows it whole.
    const QRect placed = FirstStartPlacementOn(*this, FirstStartLeastSize());
    resize(placed.size());
    move(placed.topLeft());
}

// Only the width follows the layout's hint; the least height is a constant.
QSize TSignalRecordingForm::FirstStartLeastSize() const {
    return QSize(std::max(sizeHint().width(), kFirstStartLeastWidth), kFirstStartLeastHeight);
}

// Qt can send a resize before FormCreate has made the panel, hence the null check.
void TSignalRecordingForm::PlaceProgressPanel() {
    if (!FProgressPanel) return;
    // Over the last status panel: right of the others, to the form's right edge.
    int left = 3;
    for (QLabel* panel : {FStreamPanel, FStatusPanel}) left += panel->width();
    // With panels 200 and 300 wide, left is 3 + 200 + 300 = 503, and a form 1000 wide leaves 1000
    // - 503 - 8 = 489. In a narrow form the difference turns negative, and the limit of 0 keeps
    // the geometry valid.
    FProgressPanel->setGeometry(left, 3, std::max(0, width() - left - 8), std::max(0, statusBar()->height() - 4));
}

void TSignalRecordingForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    PlaceProgressPanel();
}

void TSignalRecordingForm::SplashTimerTimer() {
    FSplashTimer->stop();
    if (FSplashForm) FSplashForm->close();
    // The splash form is freed here instead of living as long as the main form.
    FSplashForm.reset();
}

void TSignalRecordingForm::ShowDebugForm() {
    if (!FDebugForm) return;
    FDebugForm->show();
    FDebugForm->raise();
}

QString TSignalRecordingForm::ConfigText() const { return FConfigPanel->text(); }

// Copies the recorder's state into the capture object. ReadConfiguration runs it after each
// successful load, inside ShowErrors, so that an error here does not undo the load.
void TSignalRecordingForm::ApplyStateToCapture() {
    TSignalCoreAudioIn& in = *FSignalCoreIn;
    in.SetLoopbackOutputDevices(FState.LoopbackHW());
    in.SetExclusive(FState.ExclusiveHW());
    in.SetPrecisionHw(FState.DynamicsHW());
    in.SetPrecision(FState.Dynamics());
    in.SetSamplingFrequency(FState.SamplingFrequency());
    in.SetSamplingFrequencyHW(FState.SamplingFrequencyHW());
    // The attenuation is a positive number of decibels and becomes a linear amplitude ratio: 40 dB
    // gives 10^-2 = 0.01, and 80 dB gives 0.0001.
    in.SetRipple(std::pow(10.0, -FState.FilterAtt() / 20.0));
    in.SetChannelCount(FState.ChannelCount());
    // The list is refreshed before the stored index is compared with its count. With three devices
    // the accepted indices run from -1 to 2.
    in.RefreshDevices();
    // A device the list does not hold falls back to the default one.
    if (FState.RecordingDevice() > in.DeviceCount() - 1 || FState.RecordingDevice() < -1)
        FState.SetRecordingDevice(-1);
    else
        in.SetDeviceIndex(FState.RecordingDevice());
    in.SetExtendedBufferTime(1000);
    // The block must last at least about 0.35 s and be a power of two. At 44100 Hz, 15435 samples
    // become 16384, or 0.37 s; at 48000 Hz, 16800 become 32768, or 0.68 s.
    in.SetInputDataLength(NextPow2AtLeast2(int64_t(std::trunc(float(FState.SamplingFrequency()) * 0.35f))));
}

// The pointers lead to the live state, displays and analysers, so reading a file through them
// changes the program directly. They hold only as long as FDisplays and FAnalysis do, so gather
// them afresh for each load or save. A setting added to the file needs its object here for both
// directions.
TRecorderConfigurationParts TSignalRecordingForm::ConfigurationParts() {
    CreateDisplays();
    TRecorderDisplays& d = *FDisplays;
    TRecorderConfigurationParts parts;
    parts.State = &FState;
    parts.DualCharts = &d.Charts().Charts();
    parts.CrossCharts = &d.CrossCharts().Charts();
    parts.SpectroCharts = &d.SpectroCharts().Charts();
    parts.BicoherenceCharts = &d.BicoherenceCharts().Charts();
    parts.OrbitalCharts = &d.OrbitalCharts().Charts();
    parts.RawSpcList = &d.RawSpcList();
    parts.EnvelopeSpcList = &d.EnvelopeSpcList();
    parts.EnergySpcList = &d.EnergySpcList();
    parts.CrossSpectrumAnalyzer = &FAnalysis->CrossSpectrum();
    parts.BiSpectrumAnalyzerList = &FAnalysis->BiSpectrumAnalyzerList();
    return parts;
}

// Shows no message about an unread file; the caller decides from the outcome what to tell the
// user. The capture, the analysers and FConfigFileName are touched only after a successful read.
TConfigLoadOutcome TSignalRecordingForm::ReadConfiguration(const std::string& FileName) {
    const TConfigLoadOutcome outcome = ReadRecorderConfigurationFile(FileName, ConfigurationParts());
    if (outcome.Loaded()) {
        // The file is in: a setting the capture refuses is shown and leaves it as it was.
        ShowErrors([this] { ApplyStateToCapture(); });
        // The defaults file never becomes the file saved on close.
        if (QString::fromStdString(FileNameOnly(FileName))
                .compare(QString::fromStdString(FileNameOnly(FDefaultsPath)), Qt::CaseInsensitive) != 0)
            FConfigFileName = FileName;
        // The analysers of a finished run show the loaded settings too.
        FDisplays->ApplyAnalyzerSettings();
    }
    // After the defaults file the panel still shows the earlier name, because FConfigFileName was
    // not moved. The comparison above uses the bare name and ignores case, so a file of that name
    // in another folder also counts as the defaults file.
    FConfigPanel->setText(QString::fromStdString(FileNameOnly(FConfigFileName)));
    return outcome;
}

// Loaded and NotFound return early, as there is no unread file to keep. The other two results
// break out of the switch to the last step, which keeps the file only if it is the one
// FConfigFileName names, the one the next save on close would replace.
void TSignalRecordingForm::ReportUnreadConfiguration(const TConfigLoadOutcome& Outcome, const std::string& FileName) {
    switch (Outcome.Result) {
        case TConfigLoadResult::Loaded:
            return;
        case TConfigLoadResult::NotFound:
            UserPrompts().ShowMessage("Settings file not found!");
            return;
        case TConfigLoadResult::Incompatible:
            UserPrompts().ShowMessage("Settings file \"" + FileName + "\" is not compatible with this program.");
            break;
        case TConfigLoadResult::Damaged:
            UserPrompts().ShowMessage("Settings file \"" + FileName + "\" could not be loaded: " + Outcome.Error);
            break;
    }
    // A close would write over it.
    if (FileName == FConfigFileName) KeepUnreadFile(FileName);
}

// The loader for start-up and for the defaults file. It hands the result back so that FormCreate
// can decide whether the defaults are needed.
TConfigLoadResult TSignalRecordingForm::LoadConfiguration(const std::string& FileName) {
    const TConfigLoadOutcome outcome = ReadConfiguration(FileName);
    // Another program's file, or an older one, quietly keeps the state but for the device.
    if (outcome.Result == TConfigLoadResult::Incompatible)
        FState.SetRecordingDevice(-1);
    else
        ReportUnreadConfiguration(outcome, FileName);
    return outcome.Result;
}

// The last resort of start-up: the result of the load is dropped, so a defaults file that fails is
// reported but not tried again, and the program goes on with the state it has.
void TSignalRecordingForm::LoadDefaultConfiguration() {
    if (QFileInfo::exists(QString::fromStdString(FDefaultsPath)))
        LoadConfiguration(FDefaultsPath);
    else
        UserPrompts().ShowMessageBox("Default settings file \"" + FDefaultsPath + "\"  not found!",
                                     TMessageKind::mkConfirmation);
}

void TSignalRecordingForm::SaveConfiguration(const std::string& FileName) {
    const TRecorderConfigurationParts parts = ConfigurationParts();
    // The old file stays whole until the new one is complete.
    SaveFileReplacing(FileName, [&](TStream& Stream) { WriteRecorderConfiguration(Stream, parts); });
    // Reached only when the write did not throw, so a failed save leaves the panel text as it was.
    FConfigFileName = FileName;
    FConfigPanel->setText(QString::fromStdString(FileNameOnly(FConfigFileName)));
}

void TSignalRecordingForm::SaveSettingsActionExecute() { SaveConfiguration(FConfigFileName); }

void TSignalRecordingForm::SaveSettingsAsActionExecute() {
    TFileChoice choice;
    choice.Title = "Save settings";
    choice.Filter = "Settings file|*.sav";
    choice.DefaultExt = "sav";
    choice.FileName = FConfigFileName;
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    const QFileInfo chosen(QString::fromStdString(choice.FileName));
    // The last suffix is replaced whatever it was: take1.txt becomes take1.sav, and take.2.sav
    // stays take.2.sav because completeBaseName cuts only at the final dot.
    FConfigFileName = (chosen.path() + "/" + chosen.completeBaseName() + ".sav").toStdString();
    SaveConfiguration(FConfigFileName);
}

// Calls ReadConfiguration directly, not LoadConfiguration, so an incompatible file chosen by hand
// is reported to the user and the recording device stays as it was.
void TSignalRecordingForm::LoadSettingsActionExecute() {
    TFileChoice choice;
    choice.Title = "Load settings";
    choice.Filter = "Settings file|*.sav";
    choice.FileName = FConfigFileName;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    if (!QFileInfo::exists(QString::fromStdString(choice.FileName))) {
        UserPrompts().ShowMessage("Settings file not found!");
        return;
    }
    // A file that does not load changes nothing, and the user is told why.
    const TConfigLoadOutcome outcome = ReadConfiguration(choice.FileName);
    if (!outcome.Loaded()) {
        ReportUnreadConfiguration(outcome, choice.FileName);
        return;
    }
    FConfigFileName = choice.FileName;
    FConfigPanel->setText(QString::fromStdString(FileNameOnly(FConfigFileName)));
}

void TSignalRecordingForm::closeEvent(QCloseEvent* Event) {
    // A copy still running ends first; the close comes back when it has.
    if (FCopying > 0) {
        // Remembers that a close was asked for, since ignoring the event leaves the window open
        // and Qt will not repeat it.
        FCloseWaiting = true;
        Event->ignore();
        return;
    }
    FCloseWaiting = false;
    // A null store means the closing work is already done or FormCreate never opened it, so a
    // further close event is accepted without saving again.
    if (!FRegini) {
        Event->accept();
        return;
    }
    // The registry is written and released even when the file cannot be.
    ShowErrors([this] { SaveConfiguration(FConfigFileName); });
    // Written after the save, so it records the name the save ended with. FirstRun turns false
    // only here, so a first session that ends without a normal close is followed by another first
    // run.
    FRegini->setValue("LastFileName", QString::fromStdString(FConfigFileName));
    FRegini->setValue("FirstRun", false);
    // Pushes the values out before the store is released; the reset also marks the closing work as
    // done.
    FRegini->sync();
    FRegini.reset();
    Event->accept();
}

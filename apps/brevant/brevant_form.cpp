#include "apps/brevant/brevant_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "apps/brevant/analyzer_settings_form.h"
#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_configuration.h"
#include "apps/brevant/brevant_app.h"
#include "apps/brevant/ffmpeg_form.h"
#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "apps/brevant/simple_digital_filter_form.h"
#include "numeric/core/controller.h"
#include "platform/settings_path.h"
#include "platform/text.h"
#include "platform/user_prompts.h"
#include "signalio/reader/signal_read.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/about_form.h"
#include "visual/common/app_paths.h"
#include "visual/common/customize_form.h"
#include "visual/common/window_placement.h"
#include "visual/controls/position_panel.h"
#include "visual/controls/status_panel.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/controls/float_edit.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/slots/slot_list.h"

namespace fs = std::filesystem;

namespace {

constexpr int SplashMilliseconds = 3000;

std::string FolderOf(const std::string& FileName) {
    const std::string folder = fs::path(FileName).parent_path().string();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string NameOf(const std::string& FileName) { return fs::path(FileName).filename().string(); }

std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return Text;
}

// The splash window: the program's title in a box centred on the screen. It stays above the
// main window, which is shown after it, until its time is up; a modal window that comes up
// meanwhile (a configuration message) is not hidden by it: the splash steps aside until the
// modal window is answered.
class TSplashWindow : public QLabel {
public:
    explicit TSplashWindow(const QString& Title)
        : QLabel(Title, nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName("SplashForm");
        setAttribute(Qt::WA_DeleteOnClose);
        setAlignment(Qt::AlignCenter);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        setFont(big);
        resize(std::max(360, sizeHint().width() + 80), 160);
        if (const QScreen* shown = QGuiApplication::primaryScreen())
            move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }

protected:
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::WindowBlocked) hide();
        if (Event->type() == QEvent::WindowUnblocked) show();
        return QLabel::event(Event);
    }
};

}  // namespace

TBrevantForm::TBrevantForm(TBrevantApp& App, QWidget* Parent) : QMainWindow(Parent), FApp(App), FState(App.State()) {
    setObjectName("BrevantForm");
    // 1-2: one thread for the numeric library until the configuration says otherwise;
    // the per-user folder of the configuration files.
    Controller().SetThreadCount(1);
    FExePath = FolderOf(GetDefaultConfigFileName());
    // 3: the settings key of this program, group "Config".
    FRegIni = OpenSettings(ParseRegistryKey(std::string("\\Software\\Ostrel Research\\") + Title), "Config");
    // 4: the about form, the batch wizard and the file selection dialog.
    FAbout = new TAboutForm(this);
    FCustomize = new TCustomizeForm(this);
    FWizard = std::make_unique<TFileProcessOptionsForm>(FState);
    FOpenSignal = std::make_unique<TOpenSignalForm>();
    FAnalyzerSettings = std::make_unique<TAnalyzerSettingsForm>(FState.Slots(), *FOpenSignal, this);
    // The media extraction dialog and its log window, kept for the window's life.
    FFFMPEGForm = new TFFMPEGForm(FState, this);
    // 5: the splash window, painted at once.
    auto* splash = new TSplashWindow(Title);
    splash->show();
    splash->repaint();
    FSplash = splash;
    // 6: the hub and the spectrogram worker.
    FProcessing = std::make_unique<TProcessing>(FState);
    FProcessing->SetOnFinishExecute([this](TObject*) { FinishExecute(); });
    // A close that came during the hub's wait for an overview is made once that wait is
    // over (and no wait of the window's own runs).
    FProcessing->SetOnWaitEnd([this] { WaitEnded(); });
    // The overviews go to the state's repository (a loaded configuration sets it again).
    FProcessing->SetRepositoryPath(FState.RepositoryPath());
    FSpectrogramWorker = std::make_unique<TSpectrogramProcessing>();
    FSpectrogramWorker->OnFinishExecute = [this](TObject*) { FinishExecute(); };
    // 7: the display forms and the two option windows.
    TSlotList* slotList = &FState.Slots();
    FDual = std::make_unique<TDualChChartsForm>();
    FDual->Slots = slotList;
    FDual->OnSeriesVisibilityChanged = [this](TObject*) { SeriesVisibilityChanged(); };
    FDual->OnGetData = [this](int Slot, TAnalysis*& Dst, TSignalDataType Type) { OnGetData(Slot, Dst, Type); };
    FSpectrogram = std::make_unique<TSpectrogramChartsForm>();
    FSpectrogram->SetSlots(slotList);
    FGenerator = std::make_unique<TSignalGeneratorUnitForm>(FState);
    FOrbital = std::make_unique<TOrbitalAnalysisForm>();
    FOrbital->OnSeriesVisibilityChanged = [this](TObject*) { SeriesVisibilityChanged(); };
    FOrbital->Slots = slotList;
    FCross = std::make_unique<TCrossSpectrumChartsForm>();
    FCross->Slots = slotList;
    FCross->OnSeriesVisibilityChanged = [this](TObject*) { SeriesVisibilityChanged(); };
    FCross->OnGetData = [this](int Slot, TAnalysis*& Dst, TSignalDataType Type) { OnGetData(Slot, Dst, Type); };
    FFilter = std::make_unique<TSimpleDigitalFilterForm>();
    FDialogOwner = std::make_unique<TComponent>(nullptr);
    FSpectrumDialog = new TSpectrumAnalyzerDialog(FDialogOwner.get());
    FCrossDialog = new TCrossSpectrumAnalyzerDialog(FDialogOwner.get());
    FNavigationDialog = new TFileNavigationForm(this);
    FNavigationDialog->setWindowFlag(Qt::Tool);

    CreateLayout();
    CreateActions();
    CreateMenus();
    FNavigation->SetNavigationDialog(FNavigationDialog);
    FNavigationDialog->SetOnUpdate([this](QObject* Sender) {
        ShowErrors([&] { FNavigation->NavigationDialogUpdate(Sender); });
    });
    FProcessing->SetProgressPanel(FProgressPanel);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { ShowErrors([this] { CancelWorkers(); }); });
    // 8: the playback cursor is off and reports nothing.
    FNavigation->CursorTool().SetActive(false);
    FNavigation->CursorTool().OnChange = nullptr;

    // The hub's chains are sized to the slots before a configuration fills in their
    // settings: a chain made only afterwards would start from the initial settings.
    ReconnectSlots();
    // 9: the configuration.
    FConfigFileName = FRegIni->value("ConfigFileName").toString().toStdString();
    if (FConfigFileName.empty()) FConfigFileName = GetDefaultConfigFileName();
    if (fs::exists(FConfigFileName)) {
        if (!LoadConfiguration(FConfigFileName)) LoadDefaults();
    } else {
        LoadDefaults();
    }
    // 10: position and size; a first start centres a window of a useful size on the screen.
    RestoreWindowPlacement(*this, *FRegIni, FirstStartSize);
    // 11-12: the last folder, and the displays this build does not offer.
    FOpenSignal->SetLastPath(FState.LastPath());
    // 13: the splash closes after three seconds.
    FSplashTimer = new QTimer(this);
    FSplashTimer->setObjectName("SplashTimer");
    FSplashTimer->setSingleShot(true);
    // A coarse timer may fire up to a twentieth early.
    FSplashTimer->setTimerType(Qt::PreciseTimer);
    connect(FSplashTimer, &QTimer::timeout, this, [this] {
        FSplashTimer->stop();
        if (FSplash) FSplash->close();
    });
    FSplashTimer->start(SplashMilliseconds);
}

TBrevantForm::~TBrevantForm() {
    if (FSplash) delete FSplash.data();
    // The workers end before the forms they report to go (a window never closed, as in
    // a test, has not stopped them yet).
    if (FProcessing && FSpectrogramWorker) StopComputations();
    // The display forms' panels live in this window's display area while shown: they go
    // back to their forms before the window's widgets are freed.
    if (FDisplayArea) {
        FDual->SwitchDisplay(rdSignalGenerator, nullptr);
        FCross->SwitchDisplay(rdSignalGenerator, nullptr);
    }
    FProcessing.reset();
    FSpectrogramWorker.reset();
}

TSlotSelectionItem& TBrevantForm::CurrentSlotSelection() {
    TSlotSelectionList& selects = FState.SlotSelects();
    if (selects.Count() == 0) selects.Add();
    return *selects.Selections(0);
}

TSlotList& TBrevantForm::NavSlots() { return FState.Slots(); }

// ---------------------------------------------------------------------------------
// Configuration

TBrevantConfigParts TBrevantForm::ConfigParts() {
    return BrevantConfigParts(FState, *FDual, *FProcessing, *FSpectrogramWorker, *FSpectrogram, FNavigation->Chart(),
                              *FWizard, *FGenerator, *FOrbital);
}

bool TBrevantForm::LoadConfiguration(const std::string& FileName) {
    TBrevantLoadHooks hooks;
    hooks.AfterCrossSpectrum = [this] {
        FProcessing->SetRepositoryPath(FState.RepositoryPath());
        FApp.ApplyThreading();
    };
    hooks.AfterNavigationChart = [this] {
        FNavigation->ChartLoaded();
        FNavigation->Chart().BottomAxis().SetAutomatic(true);
    };
    hooks.AfterGeneratorDisplay = [this] { FOrbital->RadiusEdit()->SetPosition(0); };
    // The workers read the analysers and slots the file replaces.
    StopWorkers();
    const TBrevantConfigOutcome outcome = LoadBrevantConfigurationFile(FileName, ConfigParts(), hooks);
    if (outcome.Loaded()) {
        ReplaceFaultingLoadedValues();
        if (Lower(NameOf(FileName)) != Lower(FApp.DefaultsFileName())) FConfigFileName = FileName;
        SetStatusText(2, NameOf(FConfigFileName));
    } else {
        UserPrompts().ShowMessage(outcome.Message(FileName));
        // A damaged file (or one of another version) that a close would overwrite is moved
        // aside first, so that the user keeps what could still be recovered from it.
        if (outcome.Result != TBrevantConfigResult::NotFound && FileName == FConfigFileName) KeepUnreadFile(FileName);
    }
    ShowErrors([this] { ApplyConfiguration(); });
    return outcome.Loaded();
}

void TBrevantForm::ReplaceFaultingLoadedValues() {
    // A loaded value is kept as it stands unless the program cannot work with it: a rate
    // or frame that is no number or not above 0 takes the initial value, as does a speed
    // that is no number or below 0 (a speed of 0 plays at 1), a channel the slot's file
    // does not have the nearest one it has.
    const auto positive = [](double Value, double Initial) { return std::isfinite(Value) && Value > 0 ? Value : Initial; };
    FState.SetFramesPerSecond(positive(FState.FramesPerSecond(), TLedrovaAppState::InitialFramesPerSecond));
    const double speed = FState.PlaybackSpeed();
    if (!(std::isfinite(speed) && speed >= 0)) FState.SetPlaybackSpeed(TLedrovaAppState::InitialPlaybackSpeed);
    if (FState.PlaybackFrequency() <= 0) FState.SetPlaybackFrequency(TLedrovaAppState::InitialPlaybackFrequency);
    const TSlotItem initial;
    TSlotList& slotList = FState.Slots();
    for (int i = 0; i < slotList.Count(); ++i) {
        TSlotItem& slot = *slotList.Items(i);
        if (slot.SamplesToAnalyze() <= 0) slot.SetSamplesToAnalyze(initial.SamplesToAnalyze());
        int channels = slot.ChannelCount();
        if (!slot.FileName().empty() && fs::exists(slot.FileName())) {
            ShowErrors([&] {
                TSignalRead reader(nullptr);
                reader.SetFileName(slot.FileName());
                reader.OpenFile();
                channels = reader.GetChannelCount();
                reader.CloseFile();
            });
        }
        slot.SetChannel(std::clamp(slot.Channel(), 0, std::max(channels - 1, 0)));
    }
}

void TBrevantForm::LoadDefaults() {
    std::string folder = QCoreApplication::applicationDirPath().toStdString();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    LoadConfiguration(folder + FApp.DefaultsFileName());
}

void TBrevantForm::SaveConfiguration(const std::string& FileName) {
    FState.SetSlotSelectionIndex(SelectedRow());
    // Written to a temporary file first: a failed save keeps the old file.
    SaveBrevantConfigurationFile(FileName, ConfigParts());
    SetStatusText(2, NameOf(FileName));
}

void TBrevantForm::SaveSettingsAs() {
    TFileChoice choice;
    choice.Title = "Save settings";
    choice.Filter = "Configuration files (*.sav)|*.sav";
    choice.FileName = FConfigFileName;
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    std::string name = fs::path(choice.FileName).replace_extension(".sav").string();
    if (NameOf(name) == FApp.DefaultsFileName()) {
        UserPrompts().ShowMessage(
            "Default configuration file can not be overwritten. Please select a different file name.");
        SaveConfiguration(FConfigFileName);
        return;
    }
    SaveConfiguration(name);
    FConfigFileName = name;
    FRegIni->setValue("ConfigFileName", QString::fromStdString(name));
}

void TBrevantForm::LoadSettings() {
    TFileChoice choice;
    choice.Filter = "Configuration files (*.sav)|*.sav";
    choice.FileName = FConfigFileName;
    if (UserPrompts().ChooseOpenFile(choice)) LoadConfiguration(choice.FileName);
}

// ---------------------------------------------------------------------------------
// Closing, resizing, keys

bool TBrevantForm::Waiting() const { return FWaits > 0 || FProcessing->Waiting(); }

void TBrevantForm::WaitEnded() {
    // The close is made once the code that waited has returned to the event loop.
    if (!FClosePending || Waiting()) return;
    QTimer::singleShot(0, this, [this] {
        if (FClosePending) close();
    });
}

void TBrevantForm::closeEvent(QCloseEvent* Event) {
    // Until the close is made nothing new starts: no averaging, cross-spectrum run or
    // overview build.
    FProcessing->Suspend();
    // A close that arrives while the window waits for an overview build or inside one of
    // its own waits (both run the event loop) ends the build and waits for the last wait's
    // end: the code that waited goes on after the wait, so the window neither saves nor
    // shuts down under it.
    if (Waiting()) {
        FClosePending = true;
        Event->ignore();
        return;
    }
    FClosePending = false;
    // Every worker has ended before its objects are saved or freed; nothing is freed
    // before the window itself goes.
    StopWorkers();
    if (FRegIni) {
        FState.SetLastPath(FOpenSignal->LastPath());
        // A failed save is shown; the window still closes and keeps its settings.
        ShowErrors([this] { SaveConfiguration(FConfigFileName); });
        FRegIni->setValue("ConfigFileName", QString::fromStdString(FConfigFileName));
        SaveWindowPlacement(*this, *FRegIni);
        FRegIni->sync();
        FRegIni.reset();
    }
    // A window shown again after its close works as before.
    FProcessing->Resume();
    Event->accept();
}

void TBrevantForm::StopWorkers() {
    if (OnStopFilePlayback) ShowErrors([this] { OnStopFilePlayback(); });
    if (FGenerator->Playing()) ShowErrors([this] { FGenerator->StopPlayback(); });
    StopComputations();
}

void TBrevantForm::StopComputations() {
    // The hub's runs and overview builds end and are waited for (a run ended so shows no
    // result); Cancel then ends a batch job at once.
    FProcessing->StopAll();
    FProcessing->Cancel();
    FSpectrogramWorker->Cancel();
}

void TBrevantForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    PlaceProgressPanel();
}

void TBrevantForm::CancelWorkers() {
    FProcessing->Cancel();
    FSpectrogramWorker->Cancel();
}

void TBrevantForm::PlaceProgressPanel() {
    if (!FProgressPanel || !statusBar()) return;
    const QRect bar = statusBar()->geometry();
    // The panels' widths as the status bar gives them: narrower than set in a narrow window.
    const int left = 3 + FStatusPanels[0]->width() + FStatusPanels[1]->width();
    const int right = width() - 8;
    FProgressPanel->setGeometry(left, bar.top() + 3, std::max(right - left, 1), std::max(bar.height() - 4, 1));
    FProgressPanel->raise();
}

void TBrevantForm::SetStatusText(int Panel, const std::string& Text) {
    FStatusPanels[Panel]->setText(QString::fromStdString(Text));
}

// ---------------------------------------------------------------------------------
// Layout

void TBrevantForm::CreateLayout() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FNavigation = new TNavigationChart(*this, central);
    // Room for the tool bar, a few lines of the overview and its time labels: in a small
    // window the displays below keep the rest.
    FNavigation->setMinimumHeight(100);
    FSplitter = new QSplitter(Qt::Vertical, central);
    FSplitter->setObjectName("NavigationSplitter");
    FSplitter->addWidget(FNavigation);
    auto* lower = new QSplitter(Qt::Horizontal, FSplitter);
    lower->setObjectName("DisplaySplitter");
    FDisplayArea = new QWidget(lower);
    FDisplayArea->setObjectName("DisplayPanel");
    auto* displayLayout = new QVBoxLayout(FDisplayArea);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    FSlotList = new QTreeWidget(lower);
    FSlotList->setObjectName("SlotSelectionList");
    FSlotList->setColumnCount(3);
    FSlotList->setHeaderLabels({"#", "Slot /Title", "Filename"});
    FSlotList->setRootIsDecorated(false);
    FSlotList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FSlotList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FSlotList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSlotList->header()->setStretchLastSection(true);
    FSlotList->setColumnWidth(0, 40);
    FSlotList->setColumnWidth(1, 160);
    lower->addWidget(FDisplayArea);
    lower->addWidget(FSlotList);
    lower->setStretchFactor(0, 4);
    lower->setStretchFactor(1, 1);
    FDisplayArea->setMinimumWidth(400);
    FSlotList->setMinimumWidth(160);
    lower->setSizes({780, 320});
    FSplitter->addWidget(lower);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 4);
    FSplitter->setSizes({170, 560});
    column->addWidget(FSplitter);
    setCentralWidget(central);
    connect(FSlotList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (FSelectionActionEnabled) ShowErrors([this] { SlotSelectionChanged(); });
    });
    connect(FSlotList, &QTreeWidget::itemDoubleClicked, this, [this] {
        ShowErrors([this] {
            ToggleSeries(true, true);
            ToggleSeries(false, true);
        });
    });

    for (int i = 0; i < 3; ++i) {
        FStatusPanels[i] = new TStatusPanel(StatusPanelWidths[i], this);
        FStatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        statusBar()->addWidget(FStatusPanels[i]);
    }
    FProgressPanel = new TRixPositionPanel(static_cast<QWidget*>(this));
    FProgressPanel->setObjectName("ProgressPanel");
    FProgressPanel->setVisible(false);
}

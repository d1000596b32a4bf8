// The main window's actions, its menu and its tool bar.
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include "apps/brevant/brevant_form.h"
#include "apps/brevant/playback_options_form.h"
#include "apps/brevant/processing_settings_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "numeric/core/controller.h"
#include "platform/user_prompts.h"
#include "visual/common/about_form.h"
#include "visual/common/customize_form.h"

namespace {

// The user's manual beside the executable.
constexpr const char* UsersManualFile = "Wavemire v5 - Brevant.pdf";

}  // namespace

QAction* TBrevantForm::NewAction(const char* Name, const QString& Caption, const QString& Hint) {
    auto* a = new QAction(Caption, this);
    a->setObjectName(Name);
    if (!Hint.isEmpty()) {
        a->setToolTip(Hint);
        a->setStatusTip(Hint);
    }
    FActions[Name] = a;
    return a;
}

QAction* TBrevantForm::Action(const std::string& Name) const {
    const auto it = FActions.find(Name);
    return it == FActions.end() ? nullptr : it->second;
}

void TBrevantForm::ConnectDisplayAction(const char* Name, TDataDisplay Display) {
    QAction* a = Action(Name);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, Display] { ShowErrors([&] { SetActiveDisplay(Display); }); });
}

void TBrevantForm::CreateActions() {
    const auto on = [this](QAction* A, void (TBrevantForm::*Handler)()) {
        connect(A, &QAction::triggered, this, [this, Handler] { ShowErrors([&] { (this->*Handler)(); }); });
    };
    // File.
    on(NewAction("OpenFileAction", "Open uncompressed file..."), &TBrevantForm::OpenFile);
    on(NewAction("ConvertAndOpenAction", "Decom&press and open file..."), &TBrevantForm::ConvertAndOpen);
    on(NewAction("ReconfigureFileAction", "Reconfigure..."), &TBrevantForm::ReconfigureFile);
    on(NewAction("FileDeleteAction", "Delete file..."), &TBrevantForm::DeleteFiles);
    on(NewAction("FileMoveAction", "Move file..."), &TBrevantForm::MoveFiles);
    on(NewAction("FileCloseAction", "Close file"), &TBrevantForm::CloseFile);
    connect(NewAction("SaveSettingsAction", "&Save settings"), &QAction::triggered, this,
            [this] { ShowErrors([this] { SaveConfiguration(FConfigFileName); }); });
    on(NewAction("SaveSettingsAsAction", "Save settings as..."), &TBrevantForm::SaveSettingsAs);
    on(NewAction("LoadSettingsAction", "&Load settings..."), &TBrevantForm::LoadSettings);
    on(NewAction("LoadDefaultsAction", "Load default settings"), &TBrevantForm::LoadDefaults);
    on(NewAction("FileNavigationAction", "Navigation..."), &TBrevantForm::FileNavigation);
    on(NewAction("FileSettingsAction", "Connfiguration..."), &TBrevantForm::FileSettings);
    connect(NewAction("FileExit", "Exit"), &QAction::triggered, this, [this] { close(); });

    // Display.
    QAction* top = NewAction("TopChartSeriesAction", "Slot in upper chart");
    QAction* bottom = NewAction("BottomChartSeriesAction", "Slot in bottom chart");
    for (QAction* a : {top, bottom}) a->setCheckable(true);
    connect(top, &QAction::triggered, this, [this] { ShowErrors([this] { ToggleSeries(true, false); }); });
    connect(bottom, &QAction::triggered, this, [this] { ShowErrors([this] { ToggleSeries(false, false); }); });

    // Playback: the playback itself drives these; Stop also stops the generator display.
    NewAction("BackToStartAction", "Rewind", "Return to the start of the playback section");
    NewAction("StartAction", "Start")->setCheckable(true);
    NewAction("PauseAction", "Pause")->setCheckable(true);
    on(NewAction("StopAction", "Stop"), &TBrevantForm::StopPlayback);
    QAction* loop = NewAction("LoopAction", "Loop the playback", "When checked, the playback will loop");
    loop->setCheckable(true);
    loop->setChecked(true);
    NewAction("PlaySelectionAction", "Play only the zoomed-in selection",
              "When checked, only the zoomed-in region will be played back")
        ->setCheckable(true);
    connect(NewAction("PLaybackSettingsAction", "Settings..."), &QAction::triggered, this, [this] {
        FPlaybackOptions->show();
        FPlaybackOptions->raise();
    });

    // Analysis.
    NewAction("DisplaySignalAndFrequencyAction", "Time signal and frequency spectrum...");
    NewAction("DisplaySignalAction", "Time signals...");
    NewAction("DisplaySpectrumAction", "Frequency spectrums...");
    NewAction("AveragedSpectrumAction", "Averaged spectrums...");
    NewAction("SignalGeneratorAnaAction", "Signal generator...");
    NewAction("PlainAndSimpleDFAction", "Simple filter...");
    NewAction("SpectrogramAction", "Spectrogram...");
    NewAction("SpectrogramAnalysisAction", "Spectrogram analysis...");
    NewAction("SpectrogramSurfaceAction", "Spectrogram surface");
    NewAction("CrossSpectralAction", "Cross spectral analysis...");
    NewAction("OrbitalAnalysisAction", "Orbital X-Y chart...");
    ConnectDisplayAction("DisplaySignalAndFrequencyAction", rdSignalSpectrum);
    ConnectDisplayAction("DisplaySignalAction", rdSignal);
    ConnectDisplayAction("DisplaySpectrumAction", rdSpectrum);
    ConnectDisplayAction("AveragedSpectrumAction", rdAveragedSpectrum);
    ConnectDisplayAction("SignalGeneratorAnaAction", rdSignalGenerator);
    ConnectDisplayAction("PlainAndSimpleDFAction", rdBasicDigitalFilter);
    ConnectDisplayAction("SpectrogramAction", rdSpectrogram);
    ConnectDisplayAction("SpectrogramAnalysisAction", rdSpectrogram2);
    ConnectDisplayAction("SpectrogramSurfaceAction", rdSpectrogramSurface);
    ConnectDisplayAction("CrossSpectralAction", rdCrossSpectral);
    ConnectDisplayAction("OrbitalAnalysisAction", rdOrbital);
    QAction* compute = NewAction("NavAverageSpectrumAction", "Compute...");
    compute->setEnabled(false);
    on(compute, &TBrevantForm::Compute);
    // Displays this build does not offer: their actions stay hidden.
    for (const char* name : {"CipSpectrogramAction", "CipDxRotationAction", "CipHardwareAction", "ExploreCipAction",
                             "EditCipCheckAction", "CipSprayFrequencyAction"})
        NewAction(name, QString())->setVisible(false);

    // Options and help.
    on(NewAction("EditSpectrumAction", "Spectrum analyzer..."), &TBrevantForm::EditSpectrum);
    connect(NewAction("SettingsAction", "Settings..."), &QAction::triggered, this, [this] {
        ShowErrors([this] {
            TProcessingSettingsForm form(FState, Controller(), this);
            form.Execute();
        });
    });
    connect(NewAction("AboutAction", "About..."), &QAction::triggered, this, [this] { FAbout->exec(); });
    connect(NewAction("UsersManualAction", "Users manual..."), &QAction::triggered, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/" + UsersManualFile));
    });
    connect(NewAction("CustomizeAction", "Customize..."), &QAction::triggered, this, [this] { FCustomize->exec(); });
}

void TBrevantForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    const auto add = [this](QMenu* Menu, std::initializer_list<const char*> Names) {
        for (const char* name : Names) {
            if (!*name)
                Menu->addSeparator();
            else
                Menu->addAction(Action(name));
        }
    };
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    add(file, {"OpenFileAction", "ConvertAndOpenAction", "ReconfigureFileAction", "FileDeleteAction",
               "FileMoveAction", "FileCloseAction", "", "SaveSettingsAction", "SaveSettingsAsAction",
               "LoadSettingsAction", "LoadDefaultsAction", "", "FileNavigationAction", "FileSettingsAction", "",
               "FileExit"});
    FDisplayMenu = bar->addMenu("&Display");
    FDisplayMenu->setObjectName("DisplayMenu");
    add(FDisplayMenu, {"TopChartSeriesAction", "BottomChartSeriesAction"});
    QMenu* playback = bar->addMenu("&Playback");
    playback->setObjectName("PlaybackMenu");
    add(playback, {"BackToStartAction", "StartAction", "PauseAction", "StopAction", "LoopAction",
                   "PlaySelectionAction", "", "PLaybackSettingsAction"});
    QMenu* analysis = bar->addMenu("&Analysis");
    analysis->setObjectName("AnalysisMenu");
    add(analysis, {"DisplaySignalAndFrequencyAction", "DisplaySignalAction", "DisplaySpectrumAction",
                   "AveragedSpectrumAction", "SignalGeneratorAnaAction"});
    QMenu* filter = analysis->addMenu("Digital &filter");
    add(filter, {"PlainAndSimpleDFAction"});
    add(analysis, {"SpectrogramAction", "SpectrogramAnalysisAction", "SpectrogramSurfaceAction",
                   "CrossSpectralAction", "OrbitalAnalysisAction", "", "NavAverageSpectrumAction"});
    QMenu* options = bar->addMenu("&Options");
    options->setObjectName("OptionsMenu");
    add(options, {"EditSpectrumAction", "SettingsAction"});
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("HelpMenu");
    add(help, {"AboutAction", "UsersManualAction", "CustomizeAction"});

    FMainToolBar = addToolBar("Main");
    FMainToolBar->setObjectName("MainToolBar");
    for (const char* name : {"OpenFileAction", "FileCloseAction", "ReconfigureFileAction", "FileDeleteAction",
                             "FileMoveAction", "", "BackToStartAction", "StartAction", "PauseAction", "StopAction",
                             "LoopAction", "PlaySelectionAction", "", "TopChartSeriesAction",
                             "BottomChartSeriesAction", "EditSpectrumAction"}) {
        if (!*name)
            FMainToolBar->addSeparator();
        else
            FMainToolBar->addAction(Action(name));
    }
    FNavigation->AddComputeAction(Action("NavAverageSpectrumAction"));
}

// The main window's actions, its menu and its tool bar.
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QUrl>

#include "apps/brevant/app_state.h"
#include "apps/brevant/batch_pool.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/simple_digital_filter_form.h"
#include "apps/brevant/processing_settings_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/controller.h"
#include "platform/user_prompts.h"
#include "visual/common/about_form.h"
#include "visual/common/customize_form.h"
#include "visual/controls/flow_tool_bar.h"

namespace {

// The user's manual beside the executable.
constexpr const char* UsersManualFile = "Wavemire v5 - Brevant.pdf";

// The file jobs: processor class and caption, with the File menu's action (batch mode)
// and the Processing menu's (IDE mode), in the order both menus list them.
struct TJobAction {
    // StartJob compares this text with FilterJob and GeneratorJob, and FileProcess passes it on to
    // the batch pool to name the processor.
    const char* ClassName;
    const char* Caption;
    const char* FileAction;  // null: the File menu has no such job
    const char* IdeAction;   // null: the Processing menu has no such job
};
// This table drives CreateBatchActions, CreateMenus and UpdateProcessingActions, so a new row gets
// its actions, menu items and enabling rule without further code. Action names must differ from
// each other and from the rest of the window's actions, because they become keys of FActions. A
// null name skips that menu: the frequency flip row creates BandFlipAction and no File menu
// action.
constexpr TJobAction JobActions[] = {
    {"TFileDemodulator", "Demodulator...", "FileDemodulatorAction", "DemodulatorAction"},
    {"TFileRateConverter", "Rate converter...", "FileRateConvertAction", "RateConvertAction"},
    {"TFileDemultiplex", "Demultiplexer...", "FileDemultiplexAction", nullptr},
    {"TFileMultiplex", "Multiplexer...", "FileMultiplexAction", nullptr},
    {"TFileConvert", "Convert file format...", "FileConvertFileAction", nullptr},
    {"TFileDigitalFilter", "Digital filter...", "FileDigitalFilterAction", "DigitalFilterAction"},
    {"TFileModulator", "Modulator...", "FileModulatorAction", "ModulatorAction"},
    {"TFileFunction", "Function...", "FileFunctionAction", "FunctionAction"},
    {"TFileNarrowBandpass", "Narrow bandpass...", "FileNarrowBandpassAction", "NarrowBandpassAction"},
    {"TFileBandFlipper", "Frequency spectrum flip...", nullptr, "BandFlipAction"},
    {"TFileSignalGenerator", "Signal generator...", "FileSignalGeneratorAction", "SignalGeneratorAction"},
    {"TFileSignalCut", "Copy selection...", "FileCopyAction", "CopyAction"},
    {"TFileCrossCorrelation", "Cross correlation...", "FileCrossCorrAction", "CrossCorrAction"},
    {"TFileIntDiff", "Integrate or differentiate...", "FileIntDiffAction", "IntDiffAction"},
    {"TFileNormalize", "Normalize...", "FileNormalizeAction", "NormalizeAction"},
};

// Both names must match the ClassName text of their rows in JobActions. With a different spelling,
// StartJob would take its general branch and the display's design would not reach the job.
constexpr const char* FilterJob = "TFileDigitalFilter";
constexpr const char* GeneratorJob = "TFileSignalGenerator";

}  // namespace

// The window is the action's parent and deletes it; FActions holds a plain pointer for lookup by
// name. A second call with the same name would redirect the map entry to the new action, while the
// first one lives on without being reachable through Action.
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
    // The lookup uses find because operator[] would insert a null entry for an unknown name.
    const auto it = FActions.find(Name);
    return it == FActions.end() ? nullptr : it->second;
}

// The action must already exist under Name, since the pointer from the lookup is used without a
// null test. That is why CreateActions makes the display actions first and connects them
// afterwards.
void TBrevantForm::ConnectDisplayAction(const char* Name, TDataDisplay Display) {
    QAction* a = Action(Name);
    a->setCheckable(DisplayActionChecks(Display));
    connect(a, &QAction::triggered, this, [this, Display] {
        ShowErrors([&] { SetActiveDisplay(Display); });
        // A click on the shown display's item toggled its check: the check follows the
        // display, not the click.
        CheckDisplayAction();
    });
}

// Has to run before CreateMenus, which fetches the actions by name to fill the menus and the tool
// bar. The order of creation here has no effect on the menus, whose order comes from the name
// lists there.
void TBrevantForm::CreateActions() {
    // Wraps a parameterless member function so that its work runs inside ShowErrors. The handler
    // pointer is captured by value because the lambda outlives this call. Actions that need an
    // argument or a different target are connected by hand below.
    const auto on = [this](QAction* A, void (TBrevantForm::*Handler)()) {
        connect(A, &QAction::triggered, this, [this, Handler] { ShowErrors([&] { (this->*Handler)(); }); });
    };
    // File.
    on(NewAction("OpenFileAction", "Open uncompressed file..."), &TBrevantForm::OpenFile);
    // The ampersand fixes P as this item's accelerator. AddAccelerators keeps such letters and
    // gives the remaining captions of the menu other ones.
    on(NewAction("ConvertAndOpenAction", "Decom&press and open file..."), &TBrevantForm::ConvertAndOpen);
    on(NewAction("ReconfigureFileAction", "Reconfigure..."), &TBrevantForm::ReconfigureFile);
    on(NewAction("FileDeleteAction", "Delete file..."), &TBrevantForm::DeleteFiles);
    on(NewAction("FileMoveAction", "Move file..."), &TBrevantForm::MoveFiles);
    on(NewAction("FileCloseAction", "Close file"), &TBrevantForm::CloseFile);
    // FConfigFileName is read at the click, not when the action is made, so the save goes to
    // whichever configuration name the window holds at that moment.
    connect(NewAction("SaveSettingsAction", "&Save settings"), &QAction::triggered, this,
            [this] { ShowErrors([this] { SaveConfiguration(FConfigFileName); }); });
    on(NewAction("SaveSettingsAsAction", "Save settings as..."), &TBrevantForm::SaveSettingsAs);
    on(NewAction("LoadSettingsAction", "&Load settings..."), &TBrevantForm::LoadSettings);
    on(NewAction("LoadDefaultsAction", "Load default settings"), &TBrevantForm::LoadDefaults);
    on(NewAction("FileNavigationAction", "Navigation..."), &TBrevantForm::FileNavigation);
    on(NewAction("FileSettingsAction", "Connfiguration..."), &TBrevantForm::FileSettings);
    // Going through close() sends the exit through closeEvent, the same path as the window's own
    // close button.
    connect(NewAction("FileExit", "Exit"), &QAction::triggered, this, [this] { close(); });

    // Display.
    QAction* top = NewAction("TopChartSeriesAction", "Slot in upper chart");
    QAction* bottom = NewAction("BottomChartSeriesAction", "Slot in bottom chart");
    for (QAction* a : {top, bottom}) a->setCheckable(true);
    connect(top, &QAction::triggered, this, [this] { ShowErrors([this] { ToggleSeries(true, false); }); });
    connect(bottom, &QAction::triggered, this, [this] { ShowErrors([this] { ToggleSeries(false, false); }); });

    // Playback: the playback's own actions; on the generator display they drive that display.
    CreatePlayback();

    CreateBatchActions();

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
    // Starts disabled. UpdateProcessingActions does not touch this action, since it walks the job
    // table and Compute is not in it.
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
            // The form is built anew for each click and destroyed when Execute returns, unlike the
            // about and customize forms, which the window keeps as members.
            TProcessingSettingsForm form(FState, Controller(), this);
            form.Execute();
        });
    });
    // FAbout is read when the action is triggered, so the form has to exist by the first click but
    // not yet while the actions are created. The same holds for FCustomize below.
    connect(NewAction("AboutAction", "About..."), &QAction::triggered, this, [this] { FAbout->exec(); });
    connect(NewAction("UsersManualAction", "Users manual..."), &QAction::triggered, this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/" + UsersManualFile));
    });
    connect(NewAction("CustomizeAction", "Customize..."), &QAction::triggered, this, [this] { FCustomize->exec(); });
}

namespace {

// The accelerator letter of a caption (lower case), or a null character when it has none.
QChar AcceleratorOf(const QString& Caption) {
    // The bound keeps Caption[i + 1] valid, so a lone ampersand at the end counts as no
    // accelerator. "Decom&press" yields p; in "A && B" the pair is stepped over and the result is
    // null.
    for (int i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != QLatin1Char('&')) continue;
        if (Caption[i + 1] != QLatin1Char('&')) return Caption[i + 1].toLower();
        ++i;  // "&&" is an ampersand
    }
    return QChar();
}

}  // namespace

// Two passes are needed: with one, an early caption could take a letter that a later caption
// already carries. In the File menu the first pass collects p, s, l and b. "Save settings as..."
// then finds s taken and becomes "S&ave settings as...", and "Exit", whose e went to "Load
// d&efault settings", becomes "E&xit". A caption with no free letter stays as it is.
void TBrevantForm::AddAccelerators(QMenu& Menu) {
    // The letters the captions carry already are kept; every other caption takes its first
    // letter or digit that no item of the menu holds yet.
    QString used;
    for (QAction* a : Menu.actions())
        if (const QChar c = AcceleratorOf(a->text()); !c.isNull()) used += c;
    for (QAction* a : Menu.actions()) {
        if (a->isSeparator()) continue;
        const QString caption = a->text();
        // The second test leaves alone a caption whose ampersands are all doubled: it has no
        // accelerator, but it does not get one inserted either.
        if (AcceleratorOf(caption).isNull() && !caption.contains(QLatin1Char('&'))) {
            for (int i = 0; i < caption.size(); ++i) {
                const QChar c = caption[i];
                // The letters in used are lower case, so the candidate is lowered before the
                // search; otherwise "Open" and "o" would count as different letters.
                if (!c.isLetterOrNumber() || used.contains(c.toLower())) continue;
                used += c.toLower();
                a->setText(caption.left(i) + QLatin1Char('&') + caption.mid(i));
                break;
            }
        }
        // The submenu starts with its own empty set of letters, so it may reuse letters of its
        // parent menu. The submenu's title was handled above as an item of this menu.
        if (QMenu* sub = a->menu()) AddAccelerators(*sub);
    }
}

// Needs the actions, the central widget with its vertical layout, and FNavigation to exist
// already. Each name must match an action's object name exactly, because Action returns null for
// an unknown one.
void TBrevantForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    const auto add = [this](QMenu* Menu, std::initializer_list<const char*> Names) {
        for (const char* name : Names) {
            // A name without characters stands for a separator; the tool bar's list below follows
            // the same convention.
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
               "LoadSettingsAction", "LoadDefaultsAction", "", "FileNavigationAction", "FileSettingsAction", ""});
    QMenu* batch = file->addMenu("&Batch processing");
    batch->setObjectName("BatchProcessingMenu");
    for (const TJobAction& j : JobActions)
        if (j.FileAction) batch->addAction(Action(j.FileAction));
    add(file, {"", "FileExit"});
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
    // The submenu takes its place by the order of calls: it follows the items added so far, and
    // the next add puts the spectrogram items after it.
    QMenu* filter = analysis->addMenu("Digital &filter");
    add(filter, {"PlainAndSimpleDFAction"});
    add(analysis, {"SpectrogramAction", "SpectrogramAnalysisAction", "SpectrogramSurfaceAction",
                   "CrossSpectralAction", "OrbitalAnalysisAction", "", "NavAverageSpectrumAction"});
    // The accelerator is R because Playback holds P. AddAccelerators works inside the menus and
    // not on the bar itself, so the letters of the bar's titles have to be kept distinct by hand.
    QMenu* processing = bar->addMenu("P&rocessing");
    processing->setObjectName("ProcessingMenu");
    for (const TJobAction& j : JobActions)
        if (j.IdeAction) processing->addAction(Action(j.IdeAction));
    QMenu* options = bar->addMenu("&Options");
    options->setObjectName("OptionsMenu");
    add(options, {"EditSpectrumAction", "SettingsAction"});
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("HelpMenu");
    add(help, {"AboutAction", "UsersManualAction", "CustomizeAction"});
    // Runs after every menu is filled, since an item added later would get no letter and could not
    // be counted among the used ones.
    for (QAction* menu : bar->actions())
        if (menu->menu()) AddAccelerators(*menu->menu());

    // The tool bar stands above the navigation chart in the window's own column (a main
    // window's tool bar area gives a bar one row), so its buttons take a second row in a
    // narrow window instead of hiding.
    FMainToolBar = new TFlowToolBar(centralWidget());
    FMainToolBar->setObjectName("MainToolBar");
    FMainToolBar->setWindowTitle("Main");
    // Over the whole window a tenth of its height is room enough for the tool bar's rows:
    // two from the first start's least size on, one in a smaller window.
    FMainToolBar->SetParentShare(10);
    // The cast is unchecked, so the central widget's layout must really be a QVBoxLayout. Index 0
    // puts the bar above everything already in the column.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, FMainToolBar);
    // The buttons share their QAction objects with the menus, so enabling, disabling or checking
    // an action shows in both places.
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

// ---------------------------------------------------------------------------------
// Batch jobs

void TBrevantForm::CreateBatchActions() {
    for (const TJobAction& j : JobActions) {
        const std::string className = j.ClassName;
        // Makes up to two actions per job, with the same caption and class name but different
        // modes. The init capture of mode copies the value into the lambda; a structured binding
        // cannot be captured by its plain name in C++17.
        for (const auto& [name, mode] : {std::pair{j.FileAction, fpBatch}, std::pair{j.IdeAction, fpIDE}}) {
            if (!name) continue;
            connect(NewAction(name, j.Caption), &QAction::triggered, this, [this, className, mode = mode] {
                ShowErrors([&] { StartJob(className, mode); });
            });
        }
    }
    OnDigitalFilterJob = [this] { DigitalFilterJob(); };
    OnSignalGeneratorJob = [this] { SignalGeneratorJob(); };
    // Results of the Processing menu's jobs go into slots; the slot list follows once the
    // pool's clean-up has returned.
    FProcessing->Pool().SetOnResultFile([this](int Tag, const std::string& FileName) {
        // The refresh is queued only when LoadResultIntoSlot reports success. Passing the window
        // as the timer's context drops the queued call if the window is destroyed before the event
        // loop reaches it.
        if (LoadResultIntoSlot(FState.Slots(), FState.FileProcessing(), Tag, FileName))
            QTimer::singleShot(0, this, [this] { ShowErrors([this] { RefreshSlots(); }); });
    });
}

// Each branch that starts a job ends in FileProcess; the branches differ in how the wizard is
// prepared first. In IDE mode the filter and generator jobs go through the same functions that
// OnDigitalFilterJob and OnSignalGeneratorJob call.
void TBrevantForm::StartJob(const std::string& ClassName, TProcessMode ProcessMode) {
    // The Processing menu's filter and generator jobs may take their display's design; the
    // File menu's start from the wizard's own filter and generator.
    const bool ide = ProcessMode == fpIDE;
    if (ide && ClassName == FilterJob) {
        DigitalFilterJob();
    } else if (ide && ClassName == GeneratorJob) {
        SignalGeneratorJob();
    } else {
        // The wizard is kept between jobs, so its flags outlast a run. After a filter job started
        // on the simple filter display, the flag is still true and would carry over into a File
        // menu job unless it is cleared here.
        if (ClassName == FilterJob) FWizard->SetPredefinedFilter(false);
        if (ClassName == GeneratorJob) FWizard->SetPredefinedSignalGenerator(false);
        FileProcess(ClassName, ProcessMode);
    }
}

// Sets the state from the active display and the averaging check at the time of the call, so it
// has to run again whenever either changes. With the generator display active and averaging off,
// SignalGeneratorAction is the one job enabled. The File menu's actions are not touched.
void TBrevantForm::UpdateProcessingActions() {
    // The generator job runs only on the generator display; the others follow the
    // navigation chart's "Average selection".
    const bool averaging = FNavigation->AverageSelectionAction()->isChecked();
    for (const TJobAction& j : JobActions) {
        if (!j.IdeAction) continue;
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address. The null test lets the call pass over actions not yet created.
        if (QAction* a = Action(j.IdeAction))
            a->setEnabled(j.ClassName == std::string(GeneratorJob) ? FActiveDisplay == rdSignalGenerator : averaging);
    }
}

// The wizard goes along by reference, so whatever a caller wants predefined in it must be set
// before this call.
void TBrevantForm::FileProcess(const std::string& ClassName, TProcessMode ProcessMode) {
    FProcessing->Pool().FileProcess(ClassName, ProcessMode, *FWizard);
}

// Runs on any display, unlike SignalGeneratorJob: away from the simple filter display it starts
// the job without a predefined filter.
void TBrevantForm::DigitalFilterJob() {
    const bool predefined = FActiveDisplay == rdBasicDigitalFilter;
    if (predefined) {
        // The impulse response designed on the display becomes the job's FIR taps.
        TSignalFilter& filter = FWizard->SignalFilter();
        filter.SetTaps(&FFilter->Taps());
        filter.SetResponse(rstFIR);
        filter.SetExternalTaps(true);
    }
    // Set in both cases, so that a true left by an earlier run does not apply on another display.
    FWizard->SetPredefinedFilter(predefined);
    FileProcess(FilterJob, fpIDE);
}

void TBrevantForm::SignalGeneratorJob() {
    // The menu action is disabled on other displays, but OnSignalGeneratorJob can reach this
    // function without it, so the display is tested again.
    if (FActiveDisplay != rdSignalGenerator) return;
    TSignalGeneratorList& generators = FGenerator->SignalGenerators();
    FWizard->SignalGenerators().AssignTemplate(generators);
    FWizard->SetPredefinedSignalGenerator(true);
    // An empty list has no first generator to read, and the sampling frequency then stays as it
    // was. Otherwise the first generator's rate is set for the whole job, whatever the others
    // hold.
    if (generators.Count() > 0)
        FState.FileProcessing().SetGeneratorSamplingFrequency(generators.Items(0)->SamplingFrequency());
    FileProcess(GeneratorJob, fpIDE);
}

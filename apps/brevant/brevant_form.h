// The analyser program's main window: the slot list, the navigation chart, the display
// area into which the active display form moves its panel, the status bar with its
// progress panel, and every menu and tool bar action. It keeps the processing hub's
// per-slot chains connected to the slots and hands the display forms their data.
//
// The implementation is split by topic: creation, closing and the configuration
// (brevant_form.cpp), the menus and actions (brevant_form_actions.cpp), the slot list and
// the file actions (brevant_form_slots.cpp), the displays, analysis and status bar
// (brevant_form_displays.cpp).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/brevant/navigation_chart.h"
#include "dsp/progress/progress_dialog.h"
#include "visual/common/data_display.h"

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;
class TAboutForm;
class TAnalyzerSettingsForm;
class TAnalysis;
class TBrevantApp;
struct TBrevantConfigParts;
class TCrossSpectrumChartsForm;
class TCustomizeForm;
class TDualChChartsForm;
class TFFMPEGForm;
class TFileNavigationForm;
class TFileProcessOptionsForm;
class TFlowToolBar;
class TLedrovaAppState;
class TOpenSignalForm;
class TOrbitalAnalysisForm;
class TPlaybackOptionsForm;
class TProcessing;
class TRixPositionPanel;
class TSignalGeneratorUnitForm;
class TSimpleDigitalFilterForm;
class TSlotPlayback;
class TSlotSelectionItem;
class TSpectrogramChartsForm;
class TSpectrumAnalyzerDialog;
class TCrossSpectrumAnalyzerDialog;
class TComponent;
class TSpectrogramProcessing;
class TCustomChart;
enum TProcessMode : int32_t;

class TBrevantForm : public QMainWindow, private TNavigationContext {
public:
    static constexpr const char* Title = "Wavemire - Brevant";
    static constexpr int StatusPanelWidths[3] = {230, 550, 200};
    // The least size of a first start, where the screen holds it.
    static constexpr QSize FirstStartSize{1000, 700};

    // Creates the window in its start-up order and loads the configuration named in the
    // settings (or the per-user default).
    explicit TBrevantForm(TBrevantApp& App, QWidget* Parent = nullptr);
    ~TBrevantForm() override;

    // ----- state -----
    TDataDisplay ActiveDisplay() const { return FActiveDisplay; }
    void SetActiveDisplay(TDataDisplay Value);
    TNavigationMode NavigationMode() const { return FNavigation->NavigationMode(); }
    TNavChartMode NavChartMode() const { return FNavigation->NavChartMode(); }
    TSlotSelectionItem& CurrentSlotSelection();
    TCustomChart* TopChart() const { return FTopChart; }
    TCustomChart* BottomChart() const { return FBottomChart; }
    const std::string& ConfigFileName() const { return FConfigFileName; }
    const std::string& ExePath() const { return FExePath; }
    TLedrovaAppState& State() const { return FState; }

    // ----- parts -----
    TProcessing& Processing() const { return *FProcessing; }
    TSpectrogramProcessing& SpectrogramProcessing() const { return *FSpectrogramWorker; }
    TDualChChartsForm& DualChartsForm() const { return *FDual; }
    TSpectrogramChartsForm& SpectrogramChartsForm() const { return *FSpectrogram; }
    TOrbitalAnalysisForm& OrbitalForm() const { return *FOrbital; }
    TCrossSpectrumChartsForm& CrossSpectrumForm() const { return *FCross; }
    TSignalGeneratorUnitForm& SignalGeneratorForm() const { return *FGenerator; }
    TSimpleDigitalFilterForm& SimpleFilterForm() const { return *FFilter; }
    TFileNavigationForm& FileNavigationForm() const { return *FNavigationDialog; }
    TPlaybackOptionsForm& PlaybackOptionsForm() const;
    TOpenSignalForm& OpenSignalForm() const { return *FOpenSignal; }
    TAnalyzerSettingsForm& AnalyzerSettingsForm() const { return *FAnalyzerSettings; }
    // The media extraction dialog (with its log window): made with the window and kept,
    // so its choices stay from one extraction to the next.
    TFFMPEGForm& FFMPEGForm() const { return *FFFMPEGForm; }
    TNavigationChart& Navigation() const { return *FNavigation; }
    QTreeWidget& SlotSelectionList() const { return *FSlotList; }
    TRixPositionPanel& ProgressPanel() const { return *FProgressPanel; }
    QLabel& StatusPanel(int Index) const { return *FStatusPanels[Index]; }
    QWidget& DisplayArea() const { return *FDisplayArea; }
    // An action by its object name (null when there is none).
    QAction* Action(const std::string& Name) const;

    // ----- slots -----
    void ReconnectSlots();
    void RebuildSlotList();
    void RefreshSlots();
    // What a click in the slot list runs.
    void SlotSelectionChanged();
    int FirstFreeSlot() const;
    void UpdateSlotAnalysis(int SlotIndex);

    // ----- configuration -----
    void ApplyConfiguration();
    bool LoadConfiguration(const std::string& FileName);
    void LoadDefaults();
    void SaveConfiguration(const std::string& FileName);
    // Cancels every worker (averaging, cross spectrum, overview builds, batch job,
    // spectrogram worker, playback) and waits until each has ended.
    void StopWorkers();

    // ----- displays -----
    void ShowDisplay(TDataDisplay Display);
    // What the dual-chart and cross-spectrum forms ask for (TGetAnalysisEvent).
    void OnGetData(int SlotIndex, TAnalysis*& Dst, TSignalDataType DataType);
    void SeriesVisibilityChanged();
    void UpdateStatusBar();
    // The overview builders' progress.
    void OverviewProgress(TObject* Sender, TRixProgressEvent Event);
    void PlaceProgressPanel();

    // ----- actions -----
    void OpenFile();
    void ConvertAndOpen();
    void ReconfigureFile();
    void CloseFile();
    void DeleteFiles();
    void MoveFiles();
    void FileSettings();
    void FileNavigation();
    void Compute();
    void EditSpectrum();
    // Applies the check mark of "Slot in upper (bottom) chart" to the selected slots, after
    // flipping it when Flip (a triggered action has flipped its mark already).
    void ToggleSeries(bool Upper, bool Flip);
    void SaveSettingsAs();
    void LoadSettings();
    void StopPlayback();
    void RecomputeSpectrogram();
    // Esc: the hub's workers, its batch job and the spectrogram worker stop.
    void CancelWorkers();

    // What other parts of the program connect: the file playback's stop, the playback
    // timer's frame rate (set when a configuration is applied) and the batch jobs that
    // Compute runs on the filter and generator displays.
    std::function<void()> OnStopFilePlayback;
    // Whether the file playback runs, and moving its cursor (a click in the navigation chart).
    std::function<bool()> IsFilePlaying;
    std::function<void(double Time)> OnMovePlaybackCursor;
    std::function<void(double FramesPerSecond)> OnFramesPerSecond;
    std::function<void()> OnDigitalFilterJob;
    std::function<void()> OnSignalGeneratorJob;

    // ----- file playback and batch jobs (brevant_form_playback.cpp, brevant_form_actions.cpp) -----
    // The playback of the current slot; its actions are the window's playback actions.
    TSlotPlayback& Playback() const { return *FPlayback; }
    TFileProcessOptionsForm& Wizard() const { return *FWizard; }
    // The job a File menu (batch mode) or Processing menu (IDE mode) action starts.
    void StartJob(const std::string& ClassName, TProcessMode ProcessMode);
    // Starts a batch job of processors of ClassName in ProcessMode (the wizard first).
    void FileProcess(const std::string& ClassName, TProcessMode ProcessMode);
    // The filter (generator) job of the Processing menu: on the simple filter (generator)
    // display the job takes that display's design.
    void DigitalFilterJob();
    void SignalGeneratorJob();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // ----- the navigation chart's view of the window -----
    TSlotList& NavSlots() override;
    TProcessing& NavProcessing() override { return *FProcessing; }
    std::vector<int> NavSelectedSlots() override;
    std::vector<int> NavRowSlots(TNavChartMode Mode) override;
    void NavUpdateSlotAnalysis(int SlotIndex) override { UpdateSlotAnalysis(SlotIndex); }
    void NavUpdateStatusBar() override { UpdateStatusBar(); }
    void NavSlotsMoved() override;
    void NavModeChanged(TNavigationMode Mode) override;
    bool NavPlaying() override { return IsFilePlaying && IsFilePlaying(); }
    void NavMovePlaybackCursor(double Time) override {
        if (OnMovePlaybackCursor) OnMovePlaybackCursor(Time);
    }

    void CreateActions();
    // The playback, its link to the window and its actions (made while the actions are).
    class TPlaybackLink;
    void CreatePlayback();
    void CreateBatchActions();
    // The Processing menu's jobs: the generator's on the generator display, the others while
    // the navigation chart selects sections to average.
    void UpdateProcessingActions();
    TPlaybackLink* FPlaybackLink = nullptr;  // child objects of the window
    TSlotPlayback* FPlayback = nullptr;
    void CreateMenus();
    void CreateLayout();
    QAction* NewAction(const char* Name, const QString& Caption, const QString& Hint = QString());
    void ConnectDisplayAction(const char* Name, TDataDisplay Display);
    // Checks the active display's action and no other (the averaged spectrum's and the
    // generator's actions carry no check).
    void CheckDisplayAction();
    // Whether the display's action carries a check.
    static bool DisplayActionChecks(TDataDisplay Display);
    // Gives every item of Menu (and of its submenus) an accelerator letter of its own in
    // that menu, where its caption has none.
    static void AddAccelerators(QMenu& Menu);
    void ParameterUpdate(bool Cross);
    int SelectedRow() const;
    void SelectRow(int Row);
    std::vector<int> RowsSlots(bool SelectedOnly, bool CheckedOnly) const;
    // The slot's file is gone: its reader and overview are closed.
    void DropSlotFile(int SlotIndex);
    // The dual-chart chart indexes of a display's upper and lower chart (-1: none).
    static std::pair<int, int> DualChartPair(TDataDisplay Display);
    void SelectedSignalTime(double& Seconds) const;
    void FinishExecute();
    void SetStatusText(int Panel, const std::string& Text);
    // ----- configuration -----
    TBrevantConfigParts ConfigParts();
    // Replaces the loaded values the program cannot work with (rates, speeds and frames
    // that are no number or not above 0, channels a slot's file lacks); keeps the rest.
    void ReplaceFaultingLoadedValues();
    // The workers of StopWorkers but the playbacks.
    void StopComputations();

    TBrevantApp& FApp;
    TLedrovaAppState& FState;
    std::string FExePath;
    std::string FConfigFileName;
    std::unique_ptr<QSettings> FRegIni;
    TDataDisplay FActiveDisplay = rdSignal;
    TCustomChart* FTopChart = nullptr;
    TCustomChart* FBottomChart = nullptr;
    bool FSelectionActionEnabled = true;
    // Whether the hub waits for an overview build or the window runs one of its own waits
    // (code that runs the event loop and goes on afterwards).
    bool Waiting() const;
    // Makes a pending close once nothing waits any more.
    void WaitEnded();
    // One of the window's own waits for the life of the object.
    struct TOwnWait {
        TBrevantForm& Form;
        explicit TOwnWait(TBrevantForm& Owner) : Form(Owner) { ++Form.FWaits; }
        ~TOwnWait() {
            --Form.FWaits;
            Form.WaitEnded();
        }
        TOwnWait(const TOwnWait&) = delete;
        TOwnWait& operator=(const TOwnWait&) = delete;
    };
    int FWaits = 0;
    // A close came during a wait: made when the last wait ends.
    bool FClosePending = false;

    std::unique_ptr<TProcessing> FProcessing;
    std::unique_ptr<TSpectrogramProcessing> FSpectrogramWorker;
    std::unique_ptr<TDualChChartsForm> FDual;
    std::unique_ptr<TSpectrogramChartsForm> FSpectrogram;
    std::unique_ptr<TSignalGeneratorUnitForm> FGenerator;
    std::unique_ptr<TOrbitalAnalysisForm> FOrbital;
    std::unique_ptr<TCrossSpectrumChartsForm> FCross;
    std::unique_ptr<TSimpleDigitalFilterForm> FFilter;
    TAboutForm* FAbout = nullptr;
    TCustomizeForm* FCustomize = nullptr;
    std::unique_ptr<TFileProcessOptionsForm> FWizard;
    std::unique_ptr<TComponent> FDialogOwner;  // the analyser dialogs
    TSpectrumAnalyzerDialog* FSpectrumDialog = nullptr;
    TCrossSpectrumAnalyzerDialog* FCrossDialog = nullptr;
    std::unique_ptr<TOpenSignalForm> FOpenSignal;
    // Edits slots with FOpenSignal: goes before it.
    std::unique_ptr<TAnalyzerSettingsForm> FAnalyzerSettings;
    TFFMPEGForm* FFFMPEGForm = nullptr;
    TFileNavigationForm* FNavigationDialog = nullptr;
    QPointer<QWidget> FSplash;
    QTimer* FSplashTimer = nullptr;

    std::map<std::string, QAction*> FActions;
    TFlowToolBar* FMainToolBar = nullptr;
    QMenu* FDisplayMenu = nullptr;
    TNavigationChart* FNavigation = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FDisplayArea = nullptr;
    QTreeWidget* FSlotList = nullptr;
    QLabel* FStatusPanels[3] = {};
    TRixPositionPanel* FProgressPanel = nullptr;
};

// The recorder's main window: the capture component, the file road (TRecordingNetwork) and
// the actions Start, Pause, Stop, Monitor, "Writing to file" and "Save As...". Blocks arrive as the capture's posted events on the GUI thread; the display
// timer is a TSignalTimer. The displays themselves belong to the program's shell, which
// fills the UpdateDisplays hook.
//
// A run's files are held under an exclusive lock while they are written, so a second
// recorder skips them when it looks for a free name; a name is tested without emptying the
// file. When "Default.wav" and "Default_0.wav" .. "Default_19.wav" are all refused,
// "Default_20.wav" is taken without a further test, unless another recorder holds it (Start
// is then refused). "Save As..." is enabled while the navigation chart shows a recording; a
// copy made while recording does not count as saving it. Whether the last recording was
// saved is kept in the program's "Settings" section beside "LastFileName" and "FirstRun",
// so Start asks before it overwrites a recording a previous run left unsaved.
//
// The program's start-up (FormCreate, after construction) opens the registry section
// "Settings", makes the displays (TRecorderDisplays), restores the last configuration
// file and centres the window on the screen at a size that shows it whole; closing the
// window writes the configuration file and the registry values ("LastFileName" and
// "FirstRun"). A close asked for while a recording file is being copied waits for the copy
// to end.
// Stop has the capture deliver everything it holds, writes it, then closes the files; a
// block that arrives later reaches no writer.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/tallowin/recording/recording_network.h"
#include "apps/tallowin/recording/tick_throttle.h"

class QCloseEvent;
class QSettings;
class QTimer;
class QWidget;
class QResizeEvent;
class TAboutForm;
class TRixPositionPanel;
class TCustomizeForm;
class TDebugForm;
class TRecorderDisplays;
class TRecorderSections;
enum class TConfigLoadResult;
struct TConfigLoadOutcome;
struct TRecorderConfigurationParts;
class TSplashForm;

class QAction;
class QLabel;
class TRecorderAppState;
class TSectionList;
class TChart;
class TOverviewDrawing;
struct TRecordingFiles;
class TSignalCoreAudioIn;
class TSignalTimer;
class TSaturationWarningDialogForm;
class TDisplayConfigurationForm;
class TRecordingSettingsForm;
class TRecordingAnalysis;

class TSignalRecordingForm : public QMainWindow {
public:
    // State is the program's application state; it outlives the form.
    explicit TSignalRecordingForm(TRecorderAppState& State, QWidget* Parent = nullptr);
    ~TSignalRecordingForm() override;

    void StartActionExecute();
    void StopActionExecute();
    void PauseActionExecute();
    void SaveAsActionExecute();
    // Copies Source (or samples First .. Last of it; 0 and -1: all) to Destination with the
    // file converter, processing events in 50 ms steps meanwhile; false (the user was told
    // why) when it failed.
    bool CopyRecordingFile(const std::string& Source, const std::string& Destination, int64_t First, int64_t Last);
    // "Save selection..." (the section at ClickSeconds) and "Save all selections": refused
    // while recording; the recording counts as saved unless a copy failed.
    void SaveSelectionAt(const TSectionList& Sections, double ClickSeconds);
    void SaveAllSelections(const TSectionList& Sections);
    // Applies the state to the capture and the network; refuses settings it cannot run.
    void ConfigureNetwork();

    // The hook the shell fills: called after a block while Monitor is checked.
    std::function<void()> UpdateDisplays;

    bool WasSaved() const { return FWasSaved; }
    bool Recording() const;
    const std::string& RawFileName() const { return FRawName; }
    const std::string& EnvelopeFileName() const { return FEnvelopeName; }
    const std::string& EnergyFileName() const { return FEnergyName; }
    const std::string& AppTitle() const { return FAppTitle; }
    void SetAppTitle(const std::string& Value) { FAppTitle = Value; }
    TSignalCoreAudioIn& SignalCoreIn() { return *FSignalCoreIn; }
    TRecordingNetwork& Network() { return FNetwork; }
    // The live analyses the displays show: envelope and energy histories, spectra and
    // spectrograms per block, raw spectra per display tick.
    TRecordingAnalysis& Analysis() { return *FAnalysis; }
    // Set by the shell while a raw spectrogram display is up: blocks then feed its frames.
    void SetRawSpectrogramShown(bool Value) { FRawSpectrogramShown = Value; }
    // While the cross-spectrum display is up, the timer's samples feed the cross spectrum
    // instead of the raw spectra.
    void SetCrossSpectrumShown(bool Value) { FCrossSpectrumShown = Value; }
    // Set by the shell while a bicoherence display is up: blocks then feed the bispectra.
    void SetBicoherenceShown(bool Value) { FBicoherenceShown = Value; }
    // Set by the shell while the orbital display is up: blocks then feed the zoomed band
    // alone.
    void SetOrbitalShown(bool Value) { FOrbitalShown = Value; }
    QAction* ClearBuffersAction() const { return FClearBuffersAction; }
    // The debug memo: emptied and refilled by every block.
    const std::vector<std::string>& DebugMemo() const { return FDebugMemo; }
    TSaturationWarningDialogForm& SaturationDialog() { return *FSaturationDialog; }
    // The navigation chart: the overview of every channel, redrawn after each block.
    TChart& OverviewChart() { return *FOverviewChart; }
    TSignalTimer& RawSignalTimer() { return *FRawSignalTimer; }
    TDisplayConfigurationForm& DisplayConfiguration() { return *FDisplayConfiguration; }
    // "Settings...": the recording settings dialog on the capture (told whether it runs),
    // then ConfigureNetwork.
    void RecordingSettingsActionExecute();
    TRecordingSettingsForm& RecordingSettings() { return *FRecordingSettings; }
    // Set by the start-up on the program's first run: the next Start opens the settings
    // dialog first, on the default device.
    bool FirstRun() const { return FFirstRun; }
    void SetFirstRun(bool Value) { FFirstRun = Value; }
    // "Display configuration...": the window, whose changes reach the display timer at once.
    void DisplayConfigActionExecute();
    void ApplyDisplayUpdateFreq();
    QAction* StartAction() const { return FStartAction; }
    QAction* MonitorAction() const { return FMonitorAction; }
    QAction* WriteToFileAction() const { return FWriteToFileAction; }
    QAction* SaveAsAction() const { return FSaveAsAction; }
    QString StatusText() const;
    QString StreamText() const;

    // Whether the previous recording was saved, as the program's settings remember it.
    static bool LastRecordingSaved();
    // The program's settings section ("Settings" under the registry key of the program's
    // title): "LastFileName", "FirstRun" and whether the last recording was saved.
    static std::unique_ptr<QSettings> OpenProgramSettings();

    // Start-up: DefaultsPath is the defaults file beside the executable; Debug and Customize
    // are the program's windows (F12 shows Debug).
    void FormCreate(const std::string& DefaultsPath, TDebugForm* Debug, TCustomizeForm* Customize);
    // The displays and their analyser settings, ready to be saved (FormCreate's part without
    // the registry, the splash window and a configuration file).
    void CreateDisplays();
    // Reads the file into the state, the charts and the analysers, all or nothing. A file of
    // another version (or shorter than its version word) only resets RecordingDevice, quietly;
    // a damaged one changes nothing, its error is shown, and when it is the file a close would
    // write it is moved aside first.
    TConfigLoadResult LoadConfiguration(const std::string& FileName);
    void LoadDefaultConfiguration();
    void SaveConfiguration(const std::string& FileName);
    void SaveSettingsActionExecute();
    void SaveSettingsAsActionExecute();
    void LoadSettingsActionExecute();
    const std::string& ConfigFileName() const { return FConfigFileName; }
    TRecorderDisplays& Displays() const { return *FDisplays; }
    // The section actions of the File menu and the navigation chart.
    TRecorderSections& SectionActions() const { return *FSectionActions; }
    QAction* LoadSettingsAction() const { return FLoadSettingsAction; }
    QTimer* SplashTimer() const { return FSplashTimer; }
    TSplashForm* SplashForm() const { return FSplashForm.get(); }
    TAboutForm* AboutForm() const { return FAboutForm; }
    // The third status panel: the configuration file's name.
    QString ConfigText() const;
    // The file copies' progress bar, over the status bar's third panel; hidden between copies.
    TRixPositionPanel* ProgressPanel() const { return FProgressPanel; }
    void PlaceProgressPanel();
    // The least size the window starts at (the screen permitting): every tool bar button,
    // and the display below the navigation chart with room for its charts.
    QSize FirstStartLeastSize() const;
    static constexpr int kFirstStartLeastWidth = 1000, kFirstStartLeastHeight = 700;

protected:
    // FormClose: the configuration file, then "LastFileName" and "FirstRun" (False).
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ApplyStateToCapture();
    // Each writer on when On and its Store flag are set.
    void SwitchWriters(bool On);
    // LoadConfiguration's reading and applying, without the reports.
    TConfigLoadOutcome ReadConfiguration(const std::string& FileName);
    // Tells the user why FileName did not load; a file a close would write is moved aside.
    void ReportUnreadConfiguration(const TConfigLoadOutcome& Outcome, const std::string& FileName);
    // What the configuration file holds (the displays made first when they are not yet).
    TRecorderConfigurationParts ConfigurationParts();
    // Held while a recording file is copied: a close waits for the last one.
    std::shared_ptr<void> CopyingScope();
    void BuildMenus();
    void ShowDebugForm();
    void SplashTimerTimer();

    void SignalCoreInInputBufferReady();
    void RawSignalTimerTimer();
    void UpdateStatusText();
    void CheckRecordingLevel();
    // Finds a free raw file name and holds its lock; false (told) when every name is taken.
    bool ChooseRecordingFiles();
    // Locks Name for this run without emptying it: usable, held by another recorder, or not
    // to be opened at all (its folder missing, no rights).
    enum TFileUse { fuUsable, fuHeld, fuUnusable };
    TFileUse CanUseRecordingFile(const std::string& Name);
    void ReleaseRecordingFile();
    void SetWasSaved(bool Value);
    TRecordingFiles CurrentFiles() const;
    // The copier the section saves use.
    bool CopySection(const std::string& Source, const std::string& Target, int64_t First, int64_t Last);
    // Closes the files once and resets the actions (Stop's steps after the capture stopped).
    void FinishRun();

    TRecorderAppState& FState;
    std::unique_ptr<TSignalCoreAudioIn> FSignalCoreIn;
    TRecordingNetwork FNetwork;
    std::unique_ptr<TSignalTimer> FRawSignalTimer;
    std::unique_ptr<TSaturationWarningDialogForm> FSaturationDialog;
    std::unique_ptr<TDisplayConfigurationForm> FDisplayConfiguration;
    std::unique_ptr<TRecordingSettingsForm> FRecordingSettings;
    std::unique_ptr<TChart> FOverviewChart;
    std::unique_ptr<TOverviewDrawing> FOverviewDrawing;
    std::unique_ptr<TRecordingAnalysis> FAnalysis;
    bool FRawSpectrogramShown = false;
    bool FCrossSpectrumShown = false;
    bool FBicoherenceShown = false;
    bool FOrbitalShown = false;
    std::vector<std::string> FDebugMemo;
    // Restarted by every block: the memo's time since the previous one.
    std::chrono::steady_clock::time_point FLastBlock = std::chrono::steady_clock::now();
    // Display ticks that waited behind a busy thread do no work.
    TTickThrottle FTickThrottle;
    QAction *FStartAction = nullptr, *FPauseAction = nullptr, *FStopAction = nullptr, *FMonitorAction = nullptr;
    QAction *FWriteToFileAction = nullptr, *FSaveAsAction = nullptr, *FClearBuffersAction = nullptr;
    QLabel *FStreamPanel = nullptr, *FStatusPanel = nullptr;
    bool FWasSaved = true;
    bool FRunning = false;
    bool FFirstRun = false;
    std::string FAppTitle = "Recorder";
    std::string FRawName, FEnvelopeName, FEnergyName;
    // The name "Save As..." was last confirmed with: its dialog starts there.
    std::string FSaveAsFileName;
    int FLockFd = -1;

    // The program's shell.
    std::unique_ptr<QSettings> FRegini;
    std::unique_ptr<TRecorderDisplays> FDisplays;
    // After the navigation chart: its actions watch the chart and go first.
    std::unique_ptr<TRecorderSections> FSectionActions;
    std::string FConfigFileName, FDefaultsPath;
    QWidget* FDisplayArea = nullptr;
    QLabel* FConfigPanel = nullptr;
    QAction *FSaveSettingsAction = nullptr, *FSaveSettingsAsAction = nullptr, *FLoadSettingsAction = nullptr;
    QAction *FSettingsAction = nullptr, *FDisplayConfigAction = nullptr;
    QTimer* FSplashTimer = nullptr;
    TRixPositionPanel* FProgressPanel = nullptr;
    // A window without parent: freed by the splash timer, or with the form when that comes
    // first.
    std::unique_ptr<TSplashForm> FSplashForm;
    TAboutForm* FAboutForm = nullptr;
    TDebugForm* FDebugForm = nullptr;
    TCustomizeForm* FCustomizeForm = nullptr;
    // Copies in progress, and a close that waits for them.
    int FCopying = 0;
    bool FCloseWaiting = false;
};

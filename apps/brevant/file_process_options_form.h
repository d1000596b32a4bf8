// The batch processing wizard: one modal dialog of stacked pages in which the user sets up
// a whole-file job (its sources, the job's own parameters, the output format and where the
// output goes) before the batch pool runs it. Every job is one run of the same form with
// its own sequence of pages; the form edits the program's processing settings in place
// (each change at once, not undone on cancel) and keeps its own filter and generator
// templates, which the program stores in its configuration file.
//
// In batch mode the sources are files listed on the "Source" page and every result is a
// new file; in IDE mode the sources are the files of the selected slots and each result
// opens again in a slot.
//
// Controls carry object names (the page captions for the pages) so that tests can find
// them.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "apps/brevant/batch_job.h"
#include "apps/brevant/tab_list.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TLedrovaAppState;
class TFileProcessingSettings;
class TSignalFilterDialog;
class TSignalGeneratorDialog;

// The jobs, in the order of the batch pool's wizard pages.
enum TProcessingJob : int {
    pmDemodulator,
    pmRateConverter,
    pmDemultiplex,
    pmMultiplex,
    pmEnvelopeDetector,
    pmFileConverter,
    pmDigitalFilter,
    pmModulator,
    pmFunction,
    pmNarrowBandpass,
    pmBandflip,
    pmSignalGenerator,
    pmSignalCut,
    pmScale,
    pmCrossCorrelation,
    pmIntDiff,
    pmNormalize
};

// A factor of the rate converter the job can run: raises the converter's own message for
// a factor outside 2^-20 .. 2^20, and for one that is not a finite number.
void CheckRateConversionFactor(double Factor);

class TFileProcessOptionsForm : public QDialog, public TBatchJob {
public:
    // The template filter: 75 taps by Parks-McClellan, with the band templates "Lowpass",
    // "Highpass", "Bandstop" and "Bandpass" (selected).
    static void SetFilterDefaults(TSignalFilter& Filter);

    // State: the settings it edits, the slots and selections IDE mode reads, the work folder.
    explicit TFileProcessOptionsForm(TLedrovaAppState& State, QWidget* Parent = nullptr);
    ~TFileProcessOptionsForm() override;

    // Runs the wizard for one job in the settings' ProcessMode; true when the user
    // finished it (the settings, the file list, the templates and the thread count then
    // hold the job).
    bool Execute(TProcessingJob Job);

    // ----- the batch pool's view -----
    bool Execute(int Page) override { return Execute(static_cast<TProcessingJob>(Page)); }
    int FileCount() const override;
    std::string FileName(int Index) const override;
    int FileTag(int Index) const override;
    int ThreadCount() const override;
    TSignalFilter& SignalFilter() override { return *FSignalFilter; }
    TSignalGeneratorList& SignalGenerators() override { return *FSignalGenerators; }

    // The owner has put the taps into SignalFilter: no filter page.
    bool PredefinedFilter() const { return FPredefinedFilter; }
    void SetPredefinedFilter(bool Value) { FPredefinedFilter = Value; }
    // The owner has put the generators into SignalGenerators; false also cuts the list to
    // one generator.
    bool PredefinedSignalGenerator() const { return FPredefinedSignalGenerator; }
    void SetPredefinedSignalGenerator(bool Value);
    bool IsOK() const { return FIsOK; }

    // The pages of the running (or last) job.
    TTabList& PageList() { return FPageList; }
    std::vector<std::string> PageCaptions() const;
    std::string CurrentPageCaption() const;

    // Escape: the wizard ends unfinished.
    void reject() override;
    // Delete in the file list removes the selected files.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TPages;
    // Building (file_process_pages.cpp).
    void BuildPages();
    QWidget* AddPage(const char* Caption);
    void BuildSourcePage();
    void BuildJobPages();
    void BuildCorrelationPage();
    void BuildOutputPages();
    // Handlers of the pages.
    void ChooseSourceFile();
    void AddFromFilter();
    void AddFiles();
    void AppendFile(const std::string& Name);
    void MoveSelected(int Step);
    void RemoveSelected();
    void ChooseDestinationDir();
    void ChooseKernelFile();
    void KernelSourceClicked(int Kernel);
    void RateChanged(QObject* Sender);
    void ModulatorChanged(bool Centre);
    void FormatChanged();
    void PrecisionChanged();
    void MatchChanged();
    void ViewKernel();
    void DesignFilter();
    void LoadFilter();
    void EditGenerators();

    // The run (file_process_options_form.cpp).
    void SetJobPages(TProcessingJob Job);
    void SettingsToControls();
    void ControlsToSettings();
    void RefillSlotBox();
    void SelectQuality();
    void NextClicked();
    void PreviousClicked();
    void ShowCurrentPage();
    void ArriveAtRatePage();
    void VerifyPage(QWidget* Page);
    void LoadKernel();
    QWidget* Page(const char* Caption) const;

    TLedrovaAppState& FState;
    TFileProcessingSettings& FSettings;
    std::unique_ptr<TSignalFilter> FSignalFilter;
    std::unique_ptr<TSignalGeneratorList> FSignalGenerators;
    std::unique_ptr<TSignalFilterDialog> FFilterDialog;
    std::unique_ptr<TSignalGeneratorDialog> FGeneratorDialog;
    std::unique_ptr<TPages> P;
    TTabList FPageList;
    TProcessingJob FJob = pmDemodulator;
    bool FPredefinedFilter = false;
    bool FPredefinedSignalGenerator = false;
    bool FIsOK = false;
    // The rate conversion's factor and target as computed; the boxes show them to their
    // decimals.
    double FRateFactor = 1, FRateTarget = 1;
    // Set while controls are filled from the settings: their handlers then write nothing.
    bool FLoading = false;
};

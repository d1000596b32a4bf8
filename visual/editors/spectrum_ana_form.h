// The editor form of the spectrum analyser ("Spectral analysis"): the pages "Basic",
// "Averaging", "Peaks", "Bands", "Measurement", "Phase", "Info" and "Report". Every
// control writes one setting of the analyser as it changes; one table of dependencies
// enables the controls that matter for the chosen method, window, averaging and peak
// trace, at binding and after every change. The cross-spectrum and bispectrum editors are
// built on it: their kind leaves out the controls their analysers lack and maps their
// shorter lists.
#pragma once

#include <memory>

#include "dsp/spectrum/spectrum_analyzer.h"
#include "visual/editors/band_pages.h"
#include "visual/editors/editor_form_skeleton.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

class TSpectrumAnaForm : public TEditorFormSkeleton, public TBandPagesContext {
public:
    explicit TSpectrumAnaForm(QWidget* Parent = nullptr);
    ~TSpectrumAnaForm() override;

    // ----- the controls the tests and the dependency table use -----
    QComboBox* MethodList = nullptr;
    QComboBox* SpectrumTypeList = nullptr;
    QComboBox* IntegrationList = nullptr;
    QComboBox* ZeroPaddingList = nullptr;
    QCheckBox* RemoveDCBox = nullptr;
    QCheckBox* LogarithmicBox = nullptr;
    TRixFloatEdit* AROrderEdit = nullptr;
    TRixFloatEdit* CZTStartEdit = nullptr;
    TRixFloatEdit* CZTStopEdit = nullptr;
    TRixFloatEdit* CZTStepEdit = nullptr;
    QComboBox* LogSpanList = nullptr;
    QComboBox* LogTypeList = nullptr;
    QComboBox* WindowList = nullptr;
    TRixFloatEdit* SidelobeEdit = nullptr;
    QComboBox* AveragingList = nullptr;
    TRixFloatEdit* AveragesEdit = nullptr;
    TRixFloatEdit* ExpDecayEdit = nullptr;
    QCheckBox* StdDevBox = nullptr;
    QLabel* AveragesMadeLabel = nullptr;
    QPushButton* ResetButton = nullptr;
    QComboBox* TraceList = nullptr;
    TRixFloatEdit* LargestEdit = nullptr;
    TRixFloatEdit* HarmonicsEdit = nullptr;
    QComboBox* InterpolationList = nullptr;
    QComboBox* PrecisionList = nullptr;
    TRixFloatEdit* BandLowEdit = nullptr;
    TRixFloatEdit* BandHighEdit = nullptr;
    QCheckBox* FullBandwidthBox = nullptr;
    TRixFloatEdit* TraceIntervalEdit = nullptr;
    QComboBox* FreqTracingList = nullptr;
    QComboBox* AmpltTracingList = nullptr;
    QComboBox* PhaseModeList = nullptr;
    QComboBox* PhaseUnitsList = nullptr;
    QComboBox* PhaseRangeList = nullptr;
    QCheckBox* UnwrapBox = nullptr;
    QComboBox* RunningList = nullptr;

    TBandPages& BandPages() { return *FBandPages; }
    // The pattern of the band RMS column.
    const std::string& FormatFloatRMS() const { return FBandPages->FormatFloatRMS; }
    void SetFormatFloatRMS(const std::string& Value) { FBandPages->FormatFloatRMS = Value; }

    void UpdateEditor(TRixComponent* AComponent, bool DoBackup) override;

protected:
    // Backup of the editor's analyser class, and its kind of band pages.
    TSpectrumAnaForm(QWidget* Parent, std::unique_ptr<TSpectrumAnalyzer> ABackup, TBandPagesKind Kind);

    TAnalysis* Bind(TRixComponent* AComponent) override;
    void TakeBackup() override { Backup->Assign(*SG); }
    void RestoreBackup() override { SG->Assign(*Backup); }
    void FillControls() override;
    void ApplyDependencies() override;
    void BindingWritesBack() override;
    void DisplayUpdate() override;
    TRixGridView* GridView() const override;
    TStreamTemplates* TemplateStore() const override;
    bool LoadSettings() override;
    void StayOnTopChanged(bool Value) override;

    // TBandPagesContext
    TSpectrumAnalyzer* BandsAnalyzer() const override { return SG; }
    bool LiveOn() const override { return Live(); }
    void ReportBandChange() override { ReportChange(); }
    void RefreshDisplay() override;

    bool ComponentReportsFirst() const override { return FKind == bpBiSpectrum; }

    TSpectrumAnalyzer* SG = nullptr;
    std::unique_ptr<TSpectrumAnalyzer> Backup;
    // The Basic page and its first group, where the derived editors add their controls.
    QWidget* BasicPage = nullptr;
    QGridLayout* BasicGroup = nullptr;

private:
    void Build(TBandPagesKind Kind);

    std::unique_ptr<TBandPages> FBandPages;
    TBandPagesKind FKind = bpSpectrum;
};

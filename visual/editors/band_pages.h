// The "Bands", "Info" and "Report" pages that the spectrum, cross-spectrum and bispectrum
// editors share, and the part of their display routine that refreshes them.
//
// Bands: a template grid view over the analyser's band templates with the edits of the
// selected band. The four frequency edits keep StartTransHz <= StartHz <= EndHz <=
// EndTransHz: the edge typed is taken as it is and the others move to keep the order.
// Texts holding "NAN" or "INF" are numbers; any other text that is no number raises the
// conversion error and leaves the band as it was: the reference, "Adjust for spectrum
// type", the row's check and the peak number are stored after the edge. With Live
// ticked a band control's change is applied as it is made, otherwise when the control loses
// the focus or Enter is pressed in it.
//
// Info: facts of the analysed signal and spectrum, and (not in the bispectrum editor) the
// seven distortion and noise measures the user ticks one by one, with a message line that
// says why a measure may not mean much. Report: the report's sections and number formats,
// and a copy of the report to the clipboard.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;
class TRixFloatEdit;
class TRixGridView;
class TSpectrumAnalyzer;
class TSpectrumReport;

enum TBandPagesKind { bpSpectrum, bpCrossSpectrum, bpBiSpectrum };

// What the pages need of the editor form that holds them.
class TBandPagesContext {
public:
    // The bound analyser; null while unbound.
    virtual TSpectrumAnalyzer* BandsAnalyzer() const = 0;
    virtual bool LiveOn() const = 0;
    // Reports a parameter change as the form does for its own controls.
    virtual void ReportBandChange() = 0;
    // Reruns the form's display routine.
    virtual void RefreshDisplay() = 0;

protected:
    ~TBandPagesContext() = default;
};

class TBandPages : public QObject {
public:
    TBandPages(TBandPagesKind Kind, TBandPagesContext& Context);
    ~TBandPages() override;

    // The three pages, for the form to place among its own (it owns them then).
    QWidget* BandsPage() const { return FBandsPage; }
    QWidget* InfoPage() const { return FInfoPage; }
    QWidget* ReportPage() const { return FReportPage; }

    // Fills the template list, the band rows and the report controls from the analyser.
    void Bind();
    // The pages' part of the display routine; Updating: the form is repainting.
    void Display(bool Updating);
    // Disables the band edits until a band row is selected.
    void DisableBandControls();
    // Load settings with the band templates merged; answers whether a file was loaded.
    bool LoadSettings();

    // The pattern of the RMS column.
    std::string FormatFloatRMS = "0.000";

    // ----- controls -----
    TRixGridView* Grid() const { return FGrid; }
    QComboBox* TemplateList() const { return FTemplateList; }
    QPushButton* NewButton() const { return FNew; }
    QPushButton* AddBandButton() const { return FAddBand; }
    QPushButton* DeleteBandButton() const { return FDeleteBand; }
    TRixFloatEdit* StartTransEdit() const { return FStartTrans; }
    TRixFloatEdit* StartEdit() const { return FStart; }
    TRixFloatEdit* EndEdit() const { return FEnd; }
    TRixFloatEdit* EndTransEdit() const { return FEndTrans; }
    QComboBox* ReferenceList() const { return FReference; }
    TRixFloatEdit* PeakNumberEdit() const { return FPeakNumber; }
    QCheckBox* AdjustBox() const { return FAdjust; }
    // The seven statistics boxes in the order THD, NF, SFDR, SNR, RMS, SINAD, THDN (null
    // in the bispectrum editor).
    QCheckBox* StatBox(int Index) const { return FStats[Index]; }
    QLabel* MessageLine() const { return FMessage; }
    QLabel* InfoLabel(int Index) const { return FInfo[Index]; }
    QCheckBox* ReportBox(const std::string& Caption) const;
    QLineEdit* FrequencyFormatEdit() const { return FFrequencyFormat; }
    QPushButton* CopyButton() const { return FCopy; }

private:
    enum TEdge { edNone, edStartTrans, edStart, edEnd, edEndTrans };

    void BuildBands();
    void BuildInfo();
    void BuildReport();
    TSpectrumReport* Report() const;
    void ShowBand(int Line, QTreeWidgetItem* Item);
    void StoreBand(int Line, QTreeWidgetItem* Item, TEdge From);
    void ApplyBandEdit(TEdge From);
    void AddBand();
    void ConnectEdge(TRixFloatEdit* Edit, TEdge Edge);
    void ChangeRMSFormat();
    void CopyReport();

    TBandPagesKind FKind;
    TBandPagesContext& FContext;
    bool FUpdating = false;
    bool FBinding = false;

    QPointer<QWidget> FBandsPage, FInfoPage, FReportPage;
    TRixGridView* FGrid = nullptr;
    QComboBox* FTemplateList = nullptr;
    QPushButton *FNew = nullptr, *FDeleteTemplate = nullptr, *FSaveAs = nullptr, *FAddBand = nullptr,
                *FDeleteBand = nullptr;
    TRixFloatEdit *FStart = nullptr, *FEnd = nullptr, *FStartTrans = nullptr, *FEndTrans = nullptr,
                  *FPeakNumber = nullptr;
    QComboBox* FReference = nullptr;
    QCheckBox* FAdjust = nullptr;
    QWidget* FBandControls = nullptr;
    QCheckBox* FStats[7] = {};
    QLabel* FInfo[8] = {};
    QLabel* FMessage = nullptr;
    std::vector<std::pair<std::string, QCheckBox*>> FReportBoxes;
    QLineEdit *FFrequencyFormat = nullptr, *FAmplitudeFormat = nullptr, *FPhaseFormat = nullptr;
    QPushButton* FCopy = nullptr;
};

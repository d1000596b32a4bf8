// The editor form of the signal filter: the response type and its design method and
// parameters ("Parameters"), the frequency bands of the design in named band templates
// ("Designer"), and multirate resampling and a scale factor ("Processing"). With Live ticked
// every change redesigns the filter, once the bands pass their check; the check's message
// shows for 3000 ms.
#pragma once

#include <QPointer>
#include <string>

#include "dsp/filters/signal_filter.h"
#include "visual/editors/editor_form_skeleton.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
class TRixFloatEdit;
class TTemplateBar;

namespace fir_design_form {

// What the band check shows for Error at the 0-based band K.
std::string BandCheckMessage(TFilterError Error, int K);

// The band types of the list, and the type a band's gain stands for.
enum TBandKind { bkPass, bkStop, bkPassGain };
TBandKind BandKindOfGain(double Gain);

// The linear factor of an attenuation or ripple in dB and back: 10^(-dB/20) for a stop band,
// (1 - 10^(-dB/20)) / 2 for a band with gain.
double FactorFromDb(double Db, bool Stop);
double DbFromFactor(double Factor, bool Stop);
// The pass-band factor of the 6 dB ripple limit (about 0.2494): a larger factor, up to the
// edit's 0.5, stands for that ripple.
double PassFactorLimit();

// The limits of the band's edits by band type.
struct TBandLimits {
    bool GainEnabled;
    double FixedGain;  // the gain a pass or stop band shows (pass band gain: none)
    double DbMin, DbMax, FactorMin, FactorMax;
};
TBandLimits BandLimits(TBandKind Kind);

// Which controls of the form are shown and enabled. Each handler of a setting that decides
// about other controls moves this state by its own step (ApplyFirMethod after a new design
// method, ...), so what shows depends on the order of the user's choices as well as on the
// filter's settings.
struct TFilterControls {
    bool DesignerPage = false, ProcessingPage = false;
    bool FirMethodEnabled = false, IirMethodEnabled = false, TransformEnabled = false;
    bool WindowEnabled = false, BetaEnabled = false, IgnoreAttEnabled = false, NormalizedFsEnabled = false;
    bool GridShown = false;
    bool LengthShown = false, LengthEnabled = false, AutoLengthShown = false;
    bool OrderShown = false, OrderEnabled = false, AutoOrderShown = false;
    bool WaveletEnabled = false, WaveletParsShown = false;
    bool Par1Enabled = false, Par2Enabled = false;
    int Par1Max = 1, Par2Max = 1;
    int LengthStep = 1;
    int OrderMax = 50;
};
// The response's step, which binding also runs: everything off, then what the response
// uses, with the steps of its design method and of "Auto length" or "Auto order".
void ApplyResponse(TFilterControls& C, const TSignalFilter& Filter);
// "Fir method:": the window method with the window's step, or Parks-McClellan.
void ApplyFirMethod(TFilterControls& C, const TSignalFilter& Filter);
// "Window:": "Auto length" for Kaiser or Parks-McClellan; "Length:", "Beta:" and "Ignore
// att." by the window for the window method.
void ApplyWindow(TFilterControls& C, const TSignalFilter& Filter);
// "Auto length": "Length:" while manual; "Beta:" and "Ignore att." only for Kaiser.
void ApplyAutoLength(TFilterControls& C, const TSignalFilter& Filter);
void ApplyAutoOrder(TFilterControls& C, const TSignalFilter& Filter);
void ApplyIirMethod(TFilterControls& C, const TSignalFilter& Filter);
void ApplyWavelet(TFilterControls& C, const TSignalFilter& Filter);
// "Length:": the largest Savitzky-Golay order.
void ApplyLength(TFilterControls& C, const TSignalFilter& Filter);
// The state right after binding or a change of the response.
TFilterControls FilterControls(const TSignalFilter& Filter);

}  // namespace fir_design_form

class TFIRDesignForm : public TComponentEditorForm<TSignalFilter> {
public:
    explicit TFIRDesignForm(QWidget* Parent = nullptr);

    bool LoadSettings() override;

    // ----- controls, for the program and the tests -----
    QComboBox* ResponseBox() const { return FResponse; }
    QComboBox* FirMethodBox() const { return FFirMethod; }
    QComboBox* IirMethodBox() const { return FIirMethod; }
    QComboBox* WindowBox() const { return FWindow; }
    QComboBox* WaveletBox() const { return FWavelet; }
    TRixFloatEdit* LengthEdit() const { return FLength; }
    QCheckBox* AutoLengthBox() const { return FAutoLength; }
    TRixFloatEdit* BetaEdit() const { return FBeta; }
    QCheckBox* IgnoreAttBox() const { return FIgnoreAtt; }
    TRixFloatEdit* GridDensityEdit() const { return FGridDensity; }
    TRixFloatEdit* OrderEdit() const { return FOrder; }
    TRixFloatEdit* Par1Edit() const { return FPar1; }
    TRixFloatEdit* Par2Edit() const { return FPar2; }
    TRixFloatEdit* DownFactorEdit() const { return FDownFactor; }
    TRixFloatEdit* DownDelayEdit() const { return FDownDelay; }
    QComboBox* TemplateBox() const;
    TRixGridView* Bands() const { return FGrid; }
    QPushButton* AddBandButton() const { return FAddBand; }
    QPushButton* VerifyButton() const { return FVerify; }
    TRixFloatEdit* StartEdit() const { return FStart; }
    TRixFloatEdit* EndEdit() const { return FEnd; }
    QComboBox* BandTypeBox() const { return FBandType; }
    TRixFloatEdit* DbEdit() const { return FDb; }
    TRixFloatEdit* GainEdit() const { return FGain; }
    TRixFloatEdit* FactorEdit() const { return FFactor; }
    QLabel* MessageLabel() const { return FMessage; }
    QTimer* MessageTimer() const { return FMessageTimer; }
    QAction* ViewFilterItem() const { return FViewFilter; }
    // The vector editor "View filter" opened last, while it is open.
    QWidget* TapsView() const { return FTapsView; }

protected:
    void FillControls() override;
    void ApplyDependencies() override;
    void DisplayUpdate() override;
    TRixGridView* GridView() const override { return FGrid; }
    TStreamTemplates* TemplateStore() const override { return SG ? &SG->Filters() : nullptr; }

private:
    void BuildParameters();
    void BuildDesigner();
    void BuildProcessing();
    using TControlsStep = void (*)(fir_design_form::TFilterControls&, const TSignalFilter&);
    // Runs Action as a change of a setting, then the control step (if any) and the live
    // update.
    void Change(const std::function<void()>& Action, TControlsStep Step = nullptr);
    void ConnectList(QComboBox* Box, std::function<void(int)> Write, TControlsStep Step = nullptr);
    void ConnectNumber(TRixFloatEdit* Edit, std::function<void(double)> Write, TControlsStep Step = nullptr);
    // A field read as integer text; a text that is no integer is ignored.
    void ConnectInteger(TRixFloatEdit* Edit, std::function<void(int)> Write, TControlsStep Step = nullptr);
    // A field read as its number rounded to an integer (as the field's integer position); a
    // text that is no finite number within the integers is ignored.
    void ConnectRounded(TRixFloatEdit* Edit, std::function<void(int)> Write);
    // Shows and enables the controls as FControls says.
    void ShowControls();
    // The form's way of reporting a change: the band check where the response needs bands,
    // then, with Live ticked, the report and a new design.
    void LiveUpdate();
    // The band check's message, shown for 3000 ms; answers whether the bands are good.
    bool CheckBands();
    void ShowMessage(const std::string& Text);
    void RefreshLengthAndOrder();
    void SetResponse(int Index);

    // ----- bands
    void WriteBand(int Index, QTreeWidgetItem* Row, QObject* Sender);
    void ShowBand(int Index, QTreeWidgetItem* Row);
    void CommitBand(QObject* Sender, bool ShowAgain = true);
    void ApplyBandKind(fir_design_form::TBandKind Kind);
    void DbChanged();
    void FactorChanged();
    void AddBand();
    void Verify();
    void AskFrequencyFormat();
    bool StopBandShown() const;

    std::string FFormatFloatHz = "0.000##";
    fir_design_form::TFilterControls FControls;
    QComboBox* FResponse = nullptr;
    QComboBox* FFirMethod = nullptr;
    TRixFloatEdit* FGridDensity = nullptr;
    TRixFloatEdit* FNormalizedFs = nullptr;
    QCheckBox* FNormalizedSpecs = nullptr;
    TRixFloatEdit* FLength = nullptr;
    QCheckBox* FAutoLength = nullptr;
    TRixFloatEdit* FOrder = nullptr;
    QCheckBox* FAutoOrder = nullptr;
    QComboBox* FIirMethod = nullptr;
    QComboBox* FIirTransform = nullptr;
    QComboBox* FWindow = nullptr;
    TRixFloatEdit* FBeta = nullptr;
    QCheckBox* FIgnoreAtt = nullptr;
    QComboBox* FWavelet = nullptr;
    QComboBox* FDecompositions = nullptr;
    TRixFloatEdit* FPar1 = nullptr;
    TRixFloatEdit* FPar2 = nullptr;
    TTemplateBar* FTemplateBar = nullptr;
    QPushButton* FAddBand = nullptr;
    QPushButton* FDeleteBand = nullptr;
    QPushButton* FVerify = nullptr;
    TRixGridView* FGrid = nullptr;
    TRixFloatEdit* FStart = nullptr;
    TRixFloatEdit* FEnd = nullptr;
    QComboBox* FBandType = nullptr;
    TRixFloatEdit* FDb = nullptr;
    TRixFloatEdit* FGain = nullptr;
    TRixFloatEdit* FFactor = nullptr;
    QLabel* FMessage = nullptr;
    QTimer* FMessageTimer = nullptr;
    TRixFloatEdit* FDownFactor = nullptr;
    TRixFloatEdit* FDownDelay = nullptr;
    TRixFloatEdit* FUpFactor = nullptr;
    TRixFloatEdit* FUpDelay = nullptr;
    TRixFloatEdit* FScaleFactor = nullptr;
    QAction* FViewFilter = nullptr;
    QPointer<QWidget> FTapsView;
    // Each control's caption label, which follows the control's visibility.
    std::vector<std::pair<QWidget*, QLabel*>> FCaptions;
};

// Registers the form under "TFIRDesignForm".
void RegisterFIRDesignForm();

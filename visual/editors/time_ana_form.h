// The editor form of the time-signal analyser (TBrevant): its transform, integration,
// scaling, window and correlation settings on "Parameters", the statistics of its output on
// "Info", and its text report on "Report". Built on the shared editor-form skeleton; the
// form has no template grid, so every change is reported while Live is ticked.
//
// The analyser has no typed dialog: TTimeAnaDialog opens the form and binds it as the typed
// dialogs bind theirs.
#pragma once

#include <array>

#include "dsp/analysers/time_signal.h"
#include "visual/editors/bound_editor_dialog.h"
#include "visual/editors/editor_form_skeleton.h"
#include "visual/editors/time_statistics_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRixFloatEdit;
class TSignalReport;

class TTimeAnaForm : public TComponentEditorForm<TBrevant> {
public:
    explicit TTimeAnaForm(QWidget* Parent = nullptr);

    // ----- controls, for the program and the tests -----
    QComboBox* IntegrationBox() const { return FIntegration; }
    QComboBox* TransformBox() const { return FTransform; }
    QCheckBox* RemoveDCBox() const { return FRemoveDC; }
    TRixFloatEdit* ScaleFactorEdit() const { return FScaleFactor; }
    TRixFloatEdit* RotationEdit() const { return FRotation; }
    QComboBox* WindowBox() const { return FWindow; }
    TRixFloatEdit* SidelobeAttEdit() const { return FSidelobeAtt; }
    TRixFloatEdit* CorrTaps1Edit() const { return FCorrTaps1; }
    TRixFloatEdit* CorrTaps2Edit() const { return FCorrTaps2; }
    QComboBox* AutoCorrTypeBox() const { return FAutoCorrType; }
    // The nine "Statistics" boxes, in the order of time_statistics_view::TTimeStatItem.
    QCheckBox* StatBox(time_statistics_view::TTimeStatItem Item) const { return FStatBoxes[Item]; }
    const std::array<QLabel*, 4>& SignalLabels() const { return FSignalLabels; }
    // The twelve report switches in their order on the page ("Marked values" ... "Max, Min").
    QCheckBox* ReportBox(int Index) const { return FReportBoxes[Index]; }
    QLineEdit* TimeFormatEdit() const { return FTimeFormat; }
    QLineEdit* AmplitudeFormatEdit() const { return FAmplitudeFormat; }
    QPushButton* CopyButton() const { return FCopy; }

protected:
    void FillControls() override;
    void DisplayUpdate() override;
    // The Continuous item keeps its mark: it is not taken from the analyser.
    bool BindsContinuousMark() const override { return false; }

private:
    void BuildParameters();
    void BuildInfo();
    void BuildReport();
    TSignalReport* Report() const;
    // The statistics of the output, captions only: the boxes' clicks run this alone.
    void ShowStatistics();

    QComboBox* FIntegration = nullptr;
    QComboBox* FTransform = nullptr;
    QCheckBox* FRemoveDC = nullptr;
    TRixFloatEdit* FScaleFactor = nullptr;
    TRixFloatEdit* FRotation = nullptr;
    QComboBox* FWindow = nullptr;
    TRixFloatEdit* FSidelobeAtt = nullptr;
    TRixFloatEdit* FCorrTaps1 = nullptr;
    TRixFloatEdit* FCorrTaps2 = nullptr;
    QComboBox* FAutoCorrType = nullptr;
    std::array<QCheckBox*, time_statistics_view::tsCount> FStatBoxes{};
    std::array<QLabel*, 4> FSignalLabels{};
    std::array<QCheckBox*, 12> FReportBoxes{};
    QLineEdit* FTimeFormat = nullptr;
    QLineEdit* FAmplitudeFormat = nullptr;
    QPushButton* FCopy = nullptr;
};

// Opens the form of a TBrevant and binds it.
class TTimeAnaDialog : public TBoundEditorDialog<TBrevant> {
    WAVEMIRE_PUBLISHED(TTimeAnaDialog)

    explicit TTimeAnaDialog(TComponent* AOwner) : TBoundEditorDialog(AOwner) {}
};

// Registers the form under "TTimeAnaForm" and the dialog class for streaming.
void RegisterTimeAnaForm();

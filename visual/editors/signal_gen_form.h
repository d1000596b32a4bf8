// The editor form of the signal generator: the lines of the current sound template in a
// template grid view, and the selected line in the "Signal source" group: its signal type or
// operator, up to seven parameters whose labels follow the type, "Cplx" and "Continuous".
// Built on the shared editor-form skeleton; changes are reported while Live is ticked and the
// grid view is not being filled by program.
#pragma once

#include <array>
#include <vector>

#include "dsp/generator/signal_generator.h"
#include "visual/editors/editor_form_skeleton.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TRixFloatEdit;
class TTemplateBar;

namespace signal_gen_form {

// The parameter fields a line shows: their labels, in the order of P1 .. P7, and what
// happens to "Cplx".
enum TCplxShown { csShown, csHidden, csUnchanged };
struct TLineFields {
    std::vector<const char*> Labels;
    TCplxShown Cplx;
};
TLineFields FunctionFields(TFuncSignalType Func);
TLineFields OperatorFields(TOperSignalType Oper);

}  // namespace signal_gen_form

class TSignalGenForm : public TComponentEditorForm<TSignalGenerator> {
public:
    explicit TSignalGenForm(QWidget* Parent = nullptr);

    bool LoadSettings() override;
    // OK first writes the edit in progress into the selected line.
    void done(int Result) override;

    // ----- controls, for the program and the tests -----
    QComboBox* TemplateBox() const;
    TRixGridView* Lines() const { return FGrid; }
    QPushButton* AddSignalButton() const { return FAddSignal; }
    QPushButton* AddOpButton() const { return FAddOp; }
    QPushButton* DeleteLineButton() const { return FDeleteLine; }
    QComboBox* TypeBox() const { return FType; }
    QComboBox* OperatorBox() const { return FOperator; }
    TRixFloatEdit* Edit(int Index) const { return FEdits[Index]; }
    QLabel* EditLabel(int Index) const { return FLabels[Index]; }
    QCheckBox* CplxBox() const { return FCplx; }
    QCheckBox* ContinuousBox() const { return FContinuous; }
    QPushButton* ResyncButton() const { return FResync; }
    QPushButton* ResyncAllButton() const { return FResyncAll; }
    QLabel* MessageLine() const { return FMessage; }

protected:
    void FillControls() override;
    void DisplayUpdate() override;
    TRixGridView* GridView() const override { return FGrid; }
    TStreamTemplates* TemplateStore() const override { return SG ? &SG->Sounds() : nullptr; }

private:
    void BuildControls();
    // The labels and fields of the line kind the lists show.
    void Relabel();
    void ApplyFields(const signal_gen_form::TLineFields& Fields);
    // Controls into line Index (the grid view's line definition and the commit).
    void WriteLine(int Index, QTreeWidgetItem* Row, bool FromRow);
    void ShowLine(int Index, QTreeWidgetItem* Row);
    void RowTexts(int Index, QTreeWidgetItem* Row);
    // Writes the controls into the selected line, refreshes its working copy, reports.
    void CommitLine();
    void AddLine(TOpType Kind);
    bool LineKindIsOperator() const;

    TTemplateBar* FTemplateBar = nullptr;
    QPushButton* FAddSignal = nullptr;
    QPushButton* FAddOp = nullptr;
    QPushButton* FDeleteLine = nullptr;
    TRixGridView* FGrid = nullptr;
    QComboBox* FType = nullptr;
    QComboBox* FOperator = nullptr;
    std::array<TRixFloatEdit*, 7> FEdits{};
    std::array<QLabel*, 7> FLabels{};
    QCheckBox* FCplx = nullptr;
    QCheckBox* FContinuous = nullptr;
    QPushButton* FResync = nullptr;
    QPushButton* FResyncAll = nullptr;
    QLabel* FMessage = nullptr;
    // While the grid view shows a rebuilt template's lines in turn, and the line shown last,
    // which goes into the controls when the showing ends (-1: none).
    bool FShowingRows = false;
    int FPendingLine = -1;
};

// Registers the form under "TSignalGenForm".
void RegisterSignalGenForm();

/*
 * Edits the lines of a signal generator's current template: a grid view lists them, and one set of
 * controls shows the selected line. ShowLine puts a line into the controls; WriteLine takes them
 * back, either when the grid view asks for a line's definition or when CommitLine runs after an
 * edit. While the grid view rebuilds, lines only get their row texts, and the last one reaches the
 * controls at the end. Handlers stay quiet while Filling() holds, and CommitLine also needs the
 * grid view's AutoUpdate on, so that showing a line does not write it back.
 */
#include "visual/editors/signal_gen_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "numeric/math/number_text.h"
#include "dsp/components/string_stream_list.h"
#include "platform/exceptions.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/rix_grid_view.h"
#include "visual/editors/template_bar.h"
#include "visual/editors/template_settings_load.h"

namespace signal_gen_form {

// The position of a label decides which parameter its edit writes: for funChirp the fifth label,
// "Freq2:", belongs to P5. At most seven fit, as the form has seven edits.
TLineFields FunctionFields(TFuncSignalType Func) {
    switch (Func) {
        case funSine: return {{"Freq:", "Phase:", "Amplt:"}, csShown};
        case funUnitImpulse: return {{}, csHidden};
        case funImpulse: return {{"High:", "Low:", "Raise:", "Fall:", "Amplt:"}, csHidden};
        case funTriangle: return {{"Freq:", "Phase:", "Amplt:", "Asym:"}, csShown};
        case funSquare: return {{"Freq:", "Phase:", "Amplt:", "DC:"}, csHidden};
        case funRandGauss: return {{"Mean:", "StdDev:"}, csShown};
        case funRandUniform: return {{"Low:", "Hi:"}, csShown};
        case funChirp: return {{"Freq:", "Phase:", "Amplt:", "DC:", "Freq2:", "Amplt2:", "Duty:"}, csHidden};
        case funConstant: return {{"Re:", "Im:"}, csShown};
        default: return {{}, csUnchanged};  // the inputs
    }
}

// Only opLimit has parameters, and it has two. WriteLine relies on this when it reads just the
// first two edits for an operator line.
TLineFields OperatorFields(TOperSignalType Oper) {
    if (Oper == opLimit) return {{"Upper:", "Lower:"}, csHidden};
    return {{}, csHidden};
}

QPushButton* Button(QWidget* Parent, const char* Caption, const char* Hint) {
    auto* b = new QPushButton(Caption, Parent);
    b->setToolTip(Hint);
    return b;
}

// P1 .. P7 of a line by index.
double TFuncSignalRecord::*const Parameters[7] = {&TFuncSignalRecord::P1, &TFuncSignalRecord::P2,
                                                  &TFuncSignalRecord::P3, &TFuncSignalRecord::P4,
                                                  &TFuncSignalRecord::P5, &TFuncSignalRecord::P6,
                                                  &TFuncSignalRecord::P7};

// The first Count edits' numbers into the line's parameters, up to the first text that does
// not read as a number, which ends the transfer without a message. A field that still shows
// the line's own number is left alone: its text may hold fewer digits than the line, and
// reading it back would round a number nobody changed.
void ReadParameters(const std::array<TRixFloatEdit*, 7>& Edits, int Count, TFuncSignalRecord& Line) {
    // Values already transferred are not taken back: if the third text is unreadable, P1 and P2
    // are stored, while P3 to P7 keep their old numbers.
    for (int i = 0; i < Count; ++i) {
        if (Edits[i]->text() == Edits[i]->PositionText(Line.*Parameters[i])) continue;
        double x = 0;
        try {
            x = StrToDouble(Edits[i]->text().toStdString());
        } catch (const Exception&) {
            return;
        }
        Line.*Parameters[i] = x;
    }
}

// Runs Action when Enter is pressed in the control it watches; the key goes on as before.
class TEnterCommits : public QObject {
public:
    // The control becomes the filter's parent and deletes it with itself, so callers need not keep
    // the pointer.
    TEnterCommits(QWidget* Control, std::function<void()> Action) : QObject(Control), FAction(std::move(Action)) {
        Control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) FAction();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAction;
};

}  // namespace signal_gen_form

TSignalGenForm::TSignalGenForm(QWidget* Parent) : TComponentEditorForm<TSignalGenerator>(Parent) {
    setWindowTitle("Signal Generator/Mixer/Modulator");
    ContinuousItem()->setChecked(true);
    BuildControls();
    FType->setCurrentIndex(0);
    FOperator->setCurrentIndex(0);
    // Relabel takes the enabled state of the operator list as the kind of line shown, so it is set
    // first. The form starts with the fields of a function line.
    FOperator->setEnabled(false);
    Relabel();
}

void TSignalGenForm::BuildControls() {
    using namespace signal_gen_form;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    FGrid = new TRixGridView(page);
    FTemplateBar = new TTemplateBar(page, FGrid, "Select the template");
    column->addWidget(FTemplateBar);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* lineButtons = new QHBoxLayout;
    FAddSignal = Button(page, "&Add signal", "Add new signal definition");
    FAddOp = Button(page, "Add &op", "Add new operator definition");
    FDeleteLine = Button(page, "D&elete", "Delete selected definition");
    for (QPushButton* b : {FAddSignal, FAddOp, FDeleteLine}) lineButtons->addWidget(b);
    left->addLayout(lineButtons);
    FGrid->setColumnCount(2);
    FGrid->setHeaderLabels({"", "Signal type"});
    left->addWidget(FGrid, 1);
    middle->addLayout(left, 1);

    auto* source = new QGroupBox("Signal source", page);
    auto* grid = new QGridLayout(source);
    FType = new QComboBox(source);
    FType->setToolTip("Signal type");
    // Items go in by enum value, because WriteLine and ShowLine exchange list indexes and enum
    // values directly. That needs funSine to be 0 and the values up to funInput7 to have no gaps;
    // the same holds for opAdd to opLimit.
    for (int f = funSine; f <= funInput7; ++f)
        FType->addItem(QString::fromStdString(FuncSignalTypeName(static_cast<TFuncSignalType>(f))));
    FOperator = new QComboBox(source);
    FOperator->setToolTip("Operator type");
    for (int o = opAdd; o <= opLimit; ++o)
        FOperator->addItem(QString::fromStdString(OperSignalTypeName(static_cast<TOperSignalType>(o))));
    grid->addWidget(new QLabel("Type:", source), 0, 0);
    grid->addWidget(FType, 0, 1);
    grid->addWidget(new QLabel("Op:", source), 1, 0);
    grid->addWidget(FOperator, 1, 1);
    for (int i = 0; i < 7; ++i) {
        FLabels[i] = new QLabel(source);
        FEdits[i] = new TRixFloatEdit(source);
        FEdits[i]->SetName("Edit" + std::to_string(i) + "x");
        FEdits[i]->SetReFormat("0.00############");
        FEdits[i]->SetImFormat("+0.00############i;-0.00############i");
        FEdits[i]->SetIncrement("1");
        grid->addWidget(FLabels[i], 2 + i, 0);
        grid->addWidget(FEdits[i], 2 + i, 1);
    }
    FCplx = new QCheckBox("Cplx", source);
    FCplx->setToolTip("Signal is complex");
    FContinuous = new QCheckBox("Continuous", source);
    FContinuous->setToolTip("If checked, the signal will be streamed.");
    FContinuous->setChecked(true);
    grid->addWidget(FCplx, 9, 0);
    grid->addWidget(FContinuous, 9, 1);
    FResync = Button(source, "&Resync", "Reset time to zero");
    FResyncAll = Button(source, "&Resync all", "Reset time to zero for all signals");
    grid->addWidget(FResync, 10, 0);
    grid->addWidget(FResyncAll, 10, 1);
    FMessage = new QLabel(source);
    FMessage->setWordWrap(true);
    grid->addWidget(FMessage, 11, 0, 1, 2);
    grid->setRowStretch(12, 1);
    middle->addWidget(source);
    column->addLayout(middle, 1);
    Pages()->addTab(page, "Signals");

    // ----- template and line operations
    auto guarded = [this](QPushButton* B, std::function<void()> Action) {
        // Without a component a button does nothing. The action runs inside ShowErrors, which is
        // where the exception thrown by AddLine arrives.
        connect(B, &QPushButton::clicked, this, [this, Action = std::move(Action)] {
            if (SG) ShowErrors(Action);
        });
    };
    guarded(FAddSignal, [this] { AddLine(optFunction); });
    guarded(FAddOp, [this] { AddLine(optOperator); });
    guarded(FDeleteLine, [this] { FGrid->RixDeleteLine(); });
    guarded(FResync, [this] {
        // Without a selected row there is no line to restart.
        if (const int row = FGrid->SelectedIndex(); row >= 0) SG->ResyncFunction(row);
    });
    guarded(FResyncAll, [this] { SG->ResyncAll(); });

    // Here the row's own check mark is taken into the line as well; CommitLine passes false and
    // leaves the stored mark alone.
    FGrid->OnRixLineDefinition = [this](TRixGridView*, int Index, QTreeWidgetItem* Row) {
        WriteLine(Index, Row, true);
    };
    FGrid->OnRixUpdateEdits = [this](TRixGridView*, int Index, QTreeWidgetItem* Row) { ShowLine(Index, Row); };
    // A rebuild passes every line of a template by: only the last one shown reaches the
    // controls, once the showing ends.
    FGrid->OnRixShowRows = [this](TRixGridView*, bool Begin) {
        // The flag must drop before ShowLine is called, or ShowLine would only mark the line
        // pending again. If no line was shown, the pending index is -1, for which topLevelItem
        // returns null and nothing is shown.
        FShowingRows = Begin;
        const int last = std::exchange(FPendingLine, -1);
        if (QTreeWidgetItem* row = Begin ? nullptr : FGrid->topLevelItem(last)) ShowLine(last, row);
    };
    // A new template (also the one binding shows): its lines are prepared at the next
    // update, and the change reported. The inputs' pending blocks stay as they are.
    FGrid->OnRixDataIsDirty = [this](TRixGridView*) {
        if (!SG) return;
        SG->SetPrepared(false);
        ReportChange();
    };

    // ----- the line's controls
    connect(FType, &QComboBox::currentIndexChanged, this, [this] {
        if (Filling()) return;
        Relabel();
        CommitLine();
    });
    connect(FOperator, &QComboBox::currentIndexChanged, this, [this] {
        if (Filling()) return;
        Relabel();
        if (Live()) CommitLine();
    });
    for (TRixFloatEdit* edit : FEdits) {
        // Two signals serve each edit: textChanged commits every change of the text while Live is
        // on, and editingFinished commits on Enter or on leaving the field whatever Live says.
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (!Filling()) CommitLine();
        });
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!Filling() && Live()) CommitLine();
        });
    }
    connect(FCplx, &QCheckBox::toggled, this, [this] {
        if (!Filling() && Live()) CommitLine();
    });
    // Unlike toggled, clicked is not sent by setChecked, so this handler hears the user and not
    // ShowLine.
    connect(FContinuous, &QCheckBox::clicked, this, [this] {
        if (!Filling()) CommitLine();
    });
    // Enter in a list or check box commits the line as leaving an edit does.
    for (QWidget* control : {static_cast<QWidget*>(FType), static_cast<QWidget*>(FOperator),
                             static_cast<QWidget*>(FCplx), static_cast<QWidget*>(FContinuous)})
        new signal_gen_form::TEnterCommits(control, [this] {
            if (!Filling()) CommitLine();
        });
    // Before the skeleton's own handler (clicked) runs the component's update.
    connect(UpdateButton(), &QToolButton::pressed, this, [this] {
        if (!Filling()) CommitLine();
    });
}

QComboBox* TSignalGenForm::TemplateBox() const { return FTemplateBar->List(); }

// ShowLine enables exactly one of the two lists, and this reads the line kind back from that.
// Enabling them for another reason would also change the fields Relabel picks.
bool TSignalGenForm::LineKindIsOperator() const { return FOperator->isEnabled(); }

void TSignalGenForm::Relabel() {
    using namespace signal_gen_form;
    if (LineKindIsOperator()) {
        // A list without a selection has index -1, which counts as its first entry here.
        ApplyFields(OperatorFields(static_cast<TOperSignalType>(std::max(0, FOperator->currentIndex()))));
        FCplx->setVisible(false);
        FContinuous->setVisible(false);
    } else {
        ApplyFields(FunctionFields(static_cast<TFuncSignalType>(std::max(0, FType->currentIndex()))));
        FContinuous->setVisible(true);
    }
}

void TSignalGenForm::ApplyFields(const signal_gen_form::TLineFields& Fields) {
    const int shown = static_cast<int>(Fields.Labels.size());
    // Edits without a label are hidden but keep their texts. For opLimit with its two labels,
    // edits 0 and 1 are visible and 2 to 6 are not.
    for (int i = 0; i < 7; ++i) {
        FLabels[i]->setText(i < shown ? Fields.Labels[static_cast<size_t>(i)] : "");
        FEdits[i]->setVisible(i < shown);
    }
    if (Fields.Cplx != signal_gen_form::csUnchanged) FCplx->setVisible(Fields.Cplx == signal_gen_form::csShown);
}

void TSignalGenForm::WriteLine(int Index, QTreeWidgetItem* Row, bool FromRow) {
    // A line left before it reached the controls has nothing of the controls to take.
    if (!SG || Index == FPendingLine) return;
    // The line's own kind decides: a new operator line is defined from the fields as shown.
    TFuncSignalRecord& line = SG->Sounds().Items(Index);
    if (line.OpType == optFunction) {
        line.Func = static_cast<TFuncSignalType>(std::max(0, FType->currentIndex()));
        line.Cplx = FCplx->isChecked();
        line.Continuous = FContinuous->isChecked();
        // All seven edits are read, hidden ones too; an untouched one still matches its parameter
        // and is passed over.
        signal_gen_form::ReadParameters(FEdits, 7, line);
    } else {
        signal_gen_form::ReadParameters(FEdits, 2, line);
        line.Oper = static_cast<TOperSignalType>(std::max(0, FOperator->currentIndex()));
    }
    if (FromRow && Row) line.Checked = Row->checkState(0) == Qt::Checked;
}

void TSignalGenForm::ShowLine(int Index, QTreeWidgetItem* Row) {
    if (!SG) return;
    if (FShowingRows) {
        // A rebuild shows the lines one after another, each left again at once: every row
        // gets its texts now, and only the line shown last goes into the controls, when the
        // showing ends.
        FPendingLine = Index;
        RowTexts(Index, Row);
        return;
    }
    const TFuncSignalRecord& line = SG->Sounds().Items(Index);
    // With AutoUpdate off CommitLine returns at once, so a half-filled set of controls cannot be
    // written back. The earlier value is restored rather than true, because FillControls may have
    // switched it off for longer.
    const bool autoUpdate = FGrid->AutoUpdate;
    FGrid->AutoUpdate = false;
    Fill([&] {
        Row->setCheckState(0, line.Checked ? Qt::Checked : Qt::Unchecked);
        if (line.OpType == optFunction) {
            // A value beyond the last list entry is shown as no selection (-1).
            FType->setCurrentIndex(line.Func <= funInput7 ? line.Func : -1);
            FType->setEnabled(true);
            FOperator->setEnabled(false);
            Relabel();
            FCplx->setChecked(line.Cplx);
            FContinuous->setChecked(line.Continuous);
        } else {
            FType->setEnabled(false);
            FOperator->setEnabled(true);
            FOperator->setCurrentIndex(line.Oper <= opLimit ? line.Oper : -1);
            Relabel();
        }
        // Hidden edits are set as well; otherwise they would hold the previous line's numbers, and
        // the next WriteLine would store those in this line.
        for (int i = 0; i < 7; ++i) FEdits[i]->SetPosition(line.*signal_gen_form::Parameters[i]);
    });
    FGrid->AutoUpdate = autoUpdate;
    RowTexts(Index, Row);
}

// Uses the component without testing for it; both callers, ShowLine and CommitLine, have done so.
void TSignalGenForm::RowTexts(int Index, QTreeWidgetItem* Row) {
    const TFuncSignalRecord& line = SG->Sounds().Items(Index);
    const std::string text =
        line.OpType == optFunction ? FuncSignalTypeName(line.Func) : OperSignalTypeName(line.Oper);
    FGrid->RixLineHeader(Row, line.Checked, {text});
}

// Does nothing without a component, with AutoUpdate off or with no row selected. The line is
// written before PartialUpdate, so that the refresh finds the new values, and the row text comes
// last, made from what was stored.
void TSignalGenForm::CommitLine() {
    if (!SG || !FGrid->AutoUpdate) return;
    const int row = FGrid->SelectedIndex();
    if (row < 0) return;
    ShowErrors([&] {
        QTreeWidgetItem* item = FGrid->topLevelItem(row);
        WriteLine(row, item, false);
        Relabel();
        SG->PartialUpdate(row);
        ReportChange();
        RowTexts(row, item);
    });
}

void TSignalGenForm::AddLine(TOpType Kind) {
    // The qualified call reaches the base class's Template(), whose result can be tested for null;
    // the unqualified call below yields the template itself.
    if (SG->Sounds().TemplateIndex() < 0 || !SG->Sounds().TStreamTemplates::Template())
        throw Exception("Define template name first.");
    auto line = std::make_unique<TFuncSignalRecord>();
    line->OpType = Kind;
    // The selector of the other kind gets its "none" value, so that a function line names no
    // operator and an operator line no function.
    if (Kind == optFunction)
        line->Oper = opNon;
    else
        line->Func = funNone;
    // The template takes over the record before the grid view adds a row, because the line
    // callbacks fetch the record by its index.
    SG->Sounds().Template().AddPointer(std::move(line));
    FGrid->RixAddNewLine();
}

void TSignalGenForm::FillControls() {
    // Filling the grid view runs the line callbacks, so commits are held off meanwhile. AutoUpdate
    // then goes on whatever it was before, since CommitLine does nothing without it.
    FGrid->AutoUpdate = false;
    FTemplateBar->Show(SG->Sounds());
    FTemplateBar->List()->setFocus();
    FGrid->AutoUpdate = true;
}

void TSignalGenForm::DisplayUpdate() { FMessage->setText(QString::fromStdString(SG->ComputeMessage())); }

void TSignalGenForm::done(int Result) {
    // This comes before the base class ends the dialog, as edits still waiting for a commit, such
    // as "Cplx" with Live off, would not reach the line otherwise.
    if (Result == Accepted && !CancelChanges() && isVisible()) CommitLine();
    TComponentEditorForm<TSignalGenerator>::done(Result);
}

bool TSignalGenForm::LoadSettings() {
    // When nothing was loaded the form stays as it is; after a load the controls are shown afresh
    // from the component.
    if (!LoadTemplateSettings(*SG, SG->Sounds(), "Append existing signal templates?")) return false;
    UpdateEditor(SG, false);
    return true;
}

void RegisterSignalGenForm() { RegisterEditorForm("TSignalGenForm", [] { return new TSignalGenForm; }); }

/*
 * Edits a number field live: the widgets' signals call the field's setters directly, and there is
 * no separate apply step. The caller sets the field with SetSG and then calls UpdateEditor, which
 * takes the snapshot that Cancel writes back. OK therefore only closes. The ways of closing lead
 * to Finish, which releases the field once. The field is held by a QPointer, so each use checks
 * that it still exists.
 */
#include "visual/controls/step_edit_form.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <functional>

#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"

namespace {

QLineEdit* MakeEdit(QWidget* Parent, const char* Text, const char* Hint) {
    auto* e = new QLineEdit(QString::fromUtf8(Text), Parent);
    e->setToolTip(QString::fromUtf8(Hint));
    return e;
}

}  // namespace

TRixStepEditForm::TRixStepEditForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Edit number properties"));
    // Closing deletes the form, so it must be created with new, and callers must not use their
    // pointer after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    GroupBox1 = new QGroupBox(QStringLiteral("Number formating"), this);
    Label1 = new QLabel(QStringLiteral("Real part:"), GroupBox1);
    RealPartEdit = MakeEdit(GroupBox1, "+0.00#i;-0.00#i", "Formatting of the real part of the complex number");
    Label2 = new QLabel(QStringLiteral("Imaginary part:"), GroupBox1);
    ImagPartEdit = MakeEdit(GroupBox1, "+0.00#i;-0.00#i", "Formatting of the imaginary part of the complex number");
    ScientificBox = new QCheckBox(QStringLiteral("Scientific"), GroupBox1);
    ScientificBox->setToolTip(QStringLiteral("Use full precision"));
    AutoSelectBox = new QCheckBox(QStringLiteral("Auto select"), GroupBox1);
    AutoSelectBox->setToolTip(QStringLiteral("Auto selects text when the control gets focus"));
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(Label1, 0, 0);
    g1->addWidget(RealPartEdit, 0, 1);
    g1->addWidget(Label2, 1, 0);
    g1->addWidget(ImagPartEdit, 1, 1);
    g1->addWidget(ScientificBox, 2, 0);
    g1->addWidget(AutoSelectBox, 2, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("Up/Down step size"), this);
    Label3 = new QLabel(QStringLiteral("Increment:"), GroupBox2);
    IncrementEdit = MakeEdit(GroupBox2, "1.00", "Complex/real increment");
    auto* g2 = new QHBoxLayout(GroupBox2);
    g2->addWidget(Label3);
    g2->addWidget(IncrementEdit);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Without this, Enter pressed in one of the format edits would click a button and close the
    // form.
    OkButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2);
    main->addLayout(buttons);

    // clicked comes only from the user, not from setChecked, so UpdateEditor has to call
    // ScientificBoxClick itself.
    connect(ScientificBox, &QCheckBox::clicked, this, [this] { ScientificBoxClick(); });
    // A field whose text is no number takes the pattern and reports the text.
    connect(RealPartEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        // textChanged comes with each keystroke and also from setText, so the field follows
        // half-typed patterns at once.
        if (FSG) ShowErrors([&] { FSG->SetReFormat(t.toStdString()); });
    });
    connect(ImagPartEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (FSG) ShowErrors([&] { FSG->SetImFormat(t.toStdString()); });
    });
    connect(AutoSelectBox, &QCheckBox::clicked, this, [this] {
        if (FSG) FSG->SetAutoSelect(AutoSelectBox->isChecked());
    });
    connect(IncrementEdit, &QLineEdit::editingFinished, this, [this] { ApplyIncrement(); });
    IncrementEdit->installEventFilter(this);
    connect(OkButton, &QPushButton::clicked, this, [this] { close(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
    // Escape ends a dialog through reject, which emits finished; this connection makes that path
    // release the field too.
    connect(this, &QDialog::finished, this, [this] { Finish(); });
}

TRixStepEditForm::~TRixStepEditForm() { Finish(); }

// Without a field the snapshot stays as it was. SetSG alone does not fill it, so Cancel would
// write back stale or default values if this call were left out.
void TRixStepEditForm::UpdateEditor() {
    if (!FSG) return;
    // All five values are read before any widget changes, because ScientificBoxClick and the
    // setText calls below already write to the field through the live handlers.
    FScientific = FSG->Scientific();
    FReFormat = FSG->ReFormat();
    FImFormat = FSG->ImFormat();
    FAutoSelect = FSG->AutoSelect();
    FIncrement = FSG->Increment();
    ScientificBox->setChecked(FScientific);
    ScientificBoxClick();
    RealPartEdit->setText(QString::fromStdString(FReFormat));
    ImagPartEdit->setText(QString::fromStdString(FImFormat));
    AutoSelectBox->setChecked(FAutoSelect);
    IncrementEdit->setText(QString::fromStdString(FIncrement));
}

// The two format edits can be used only while Scientific is off; their texts are kept, so
// switching back shows the same patterns.
void TRixStepEditForm::ScientificBoxClick() {
    const bool on = ScientificBox->isChecked();
    RealPartEdit->setEnabled(!on);
    ImagPartEdit->setEnabled(!on);
    if (FSG) FSG->SetScientific(on);
}

// The field takes the increment; when it stores another text (rounded, or 1 for 0)
// the edit shows the field's. A text that is not a number is reported.
void TRixStepEditForm::ApplyIncrement() {
    if (!FSG) return;
    ShowErrors([this] {
        FSG->SetIncrement(IncrementEdit->text().toStdString());
        const QString stored = QString::fromStdString(FSG->Increment());
        // setText does not emit editingFinished, so showing the stored text does not start
        // ApplyIncrement again.
        if (stored != IncrementEdit->text()) IncrementEdit->setText(stored);
    });
}

bool TRixStepEditForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Enter applies the increment and moves the focus to OK without closing the form. Returning
    // true keeps the key from the edit and from the dialog.
    if (Watched == IncrementEdit && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyIncrement();
            OkButton->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Undoes whatever the live handlers have set, including an increment applied when its edit lost
// the focus. Each text is restored under its own ShowErrors, so an error reported for one does not
// keep the next from being restored.
void TRixStepEditForm::CancelClick() {
    if (FSG) {
        FSG->SetAutoSelect(FAutoSelect);
        FSG->SetScientific(FScientific);
        ShowErrors([this] { FSG->SetReFormat(FReFormat); });
        ShowErrors([this] { FSG->SetImFormat(FImFormat); });
        ShowErrors([this] { FSG->SetIncrement(FIncrement); });
    }
    close();
}

// One close can come here from closeEvent, from finished and from the destructor. The deletion
// happens later than the close, and by then the field may already have another form open; the flag
// keeps the late call from clearing EditorActive under it.
void TRixStepEditForm::Finish() {
    if (FFinished) return;
    FFinished = true;
    if (FSG) FSG->SetEditorActive(false);
}

void TRixStepEditForm::closeEvent(QCloseEvent* Event) {
    Finish();
    QDialog::closeEvent(Event);
}

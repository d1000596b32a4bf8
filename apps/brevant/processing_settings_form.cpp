/*
 * Builds a modal dialog of two pages and carries values between its widgets, the application state
 * and the numeric controller. Execute fills the widgets from the state and runs the dialog;
 * Confirm writes them back and accepts, while Cancel just closes. Two paths bypass Confirm: a
 * click on the threading box and a confirmed Clear write to the state at once, so Cancel does not
 * take them back.
 */
#include "apps/brevant/processing_settings_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "apps/brevant/app_state.h"
#include "apps/brevant/detail/form_helpers.h"
#include "numeric/core/controller.h"
#include "platform/user_prompts.h"

TProcessingSettingsForm::TProcessingSettingsForm(TLedrovaAppState& State, TKorvaneController& Controller,
                                                 QWidget* Parent)
    : QDialog(Parent), FState(State), FController(Controller) {
    setWindowTitle("Settings");
    FPages = new QTabWidget(this);

    // Both pages are made without a parent; addTab gives them to the tab widget, which deletes
    // them with the dialog.
    auto* cores = new QWidget;
    auto* group = new QGroupBox("Multi-core support");
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QString("CPU core count = %1").arg(Controller.CpuCores())), 0, 0, 1, 2);
    // Integer division drops the part below a whole KB: 1536 bytes show as 1.
    grid->addWidget(new QLabel(QString("CPU cache size = %1 [KB]").arg(Controller.CpuCacheSizeInBytes() / 1024)), 1, 0,
                    1, 2);
    grid->addWidget(new QLabel("Maximum cores used:"), 2, 0);
    FCores = new QSpinBox;
    // The upper bound is at least 1, so a reported count of 0 leaves the range 1 to 1. Execute
    // reads this maximum back to clamp the state's count.
    FCores->setRange(1, std::max(1, Controller.CpuCores()));
    grid->addWidget(FCores, 2, 1);
    FAggressive = new QCheckBox("Aggressive multi-threading");
    FAggressive->setToolTip("Speeds up application, but uses disproportionally more CPU.");
    grid->addWidget(FAggressive, 3, 0, 1, 2);
    (new QVBoxLayout(cores))->addWidget(group);
    cores->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    FPages->addTab(cores, "Multicore support");

    auto* folders = new QWidget;
    auto* column = new QVBoxLayout(folders);
    column->addWidget(FolderGroup("Directory where peak files are stored", "Clear all files", FRepositoryEdit, true));
    column->addWidget(FolderGroup("Directory where work files are stored", "Clear al files", FWorkEdit, false));
    column->addStretch();
    FPages->addTab(folders, "Working directory");

    FOk = new QPushButton("OK");
    FOk->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addLayout(buttons);

    // The flag is the state's at once, whether the dialog is confirmed or not.
    connect(FAggressive, &QCheckBox::clicked, this, [this](bool Checked) { FState.SetAggressiveThreading(Checked); });
    connect(FOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Edit is a reference to the form's own pointer, so the line edit made here becomes the member
// that Execute, Confirm and Clear use later.
QWidget* TProcessingSettingsForm::FolderGroup(const QString& Caption, const QString& ClearCaption, QLineEdit*& Edit,
                                              bool Repository) {
    auto* group = new QGroupBox(Caption);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Path:"), 0, 0);
    Edit = new QLineEdit;
    Edit->setMinimumWidth(320);
    grid->addWidget(Edit, 0, 1);
    auto* browse = new QPushButton("...");
    browse->setFixedWidth(32);
    grid->addWidget(browse, 0, 2);
    auto* clear = new QPushButton(ClearCaption);
    grid->addWidget(clear, 1, 1, 1, 2, Qt::AlignRight);
    // The lambda outlives the reference parameter, so it keeps a copy of the pointer.
    QLineEdit* edit = Edit;
    connect(browse, &QPushButton::clicked, this, [this, edit] { Browse(*edit); });
    connect(clear, &QPushButton::clicked, this, [this, Repository] { Clear(Repository); });
    return group;
}

bool TProcessingSettingsForm::Execute() {
    FPages->setCurrentIndex(0);
    FRepositoryEdit->setText(QString::fromStdString(FState.RepositoryPath()));
    FWorkEdit->setText(QString::fromStdString(FState.WorkPath()));
    // The controller reads back a thread count of 1 whatever it was given: the state's
    // count, within the cores there are, is what is in force.
    FCores->setValue(std::clamp(FState.CpuCoreCount(), 1, FCores->maximum()));
    // setChecked does not emit clicked, so filling the box here does not run the handler that
    // writes the flag to the state.
    FAggressive->setChecked(FState.AggressiveThreading());
    return exec() == QDialog::Accepted;
}

// The core count goes to the state as well as the controller, because Execute can show only the
// state's copy next time.
void TProcessingSettingsForm::Confirm() {
    FState.SetRepositoryPath(FRepositoryEdit->text().toStdString());
    FState.SetWorkPath(FWorkEdit->text().toStdString());
    FController.SetThreadCount(FCores->value());
    FState.SetCpuCoreCount(FCores->value());
    FState.SetAggressiveThreading(FAggressive->isChecked());
    FController.SetThreadWaitBeforeSleep(FAggressive->isChecked() ? 1 : 0);
    accept();
}

// Picks a folder by way of a file: the chosen file's name is dropped and its folder kept. Choosing
// /data/work/a.bin puts /data/work/ in the box.
void TProcessingSettingsForm::Browse(QLineEdit& Edit) {
    TFileChoice choice;
    std::string folder = Edit.text().toStdString();
    // The slash marks the last part as a folder, not a file name. An empty text stays empty, so it
    // does not turn into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    choice.FileName = folder;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    Edit.setText(QFileInfo(QString::fromStdString(choice.FileName)).absolutePath() + "/");
}

// Stores the edited path in the state before deleting, so the files removed are those of the
// folder in the box, not of the one stored earlier.
void TProcessingSettingsForm::Clear(bool Repository) {
    QLineEdit& edit = Repository ? *FRepositoryEdit : *FWorkEdit;
    const std::string question = std::string("Are you sure you want to delete all files in the \"") +
                                 (Repository ? "peaks" : "work") + "\" dir?";
    if (!UserPrompts().Ask(question, TMessageKind::mkConfirmation, TQuestionButtons::qbOkCancel)) return;
    // Made after the question is answered, so it covers the deletion and not the wait for the
    // user.
    brevant_detail::TWaitCursor wait;
    if (Repository) {
        FState.SetRepositoryPath(edit.text().toStdString());
        FState.ClearRepository();
    } else {
        FState.SetWorkPath(edit.text().toStdString());
        FState.ClearWork();
    }
}

/*
 * Builds a modal dialog that lists the signal slots in a table and lets the user edit or clear the
 * selected one. The form keeps references to the slot list and to the file selection dialog, so
 * both must outlive it. Execute refills the grid before showing it. An edit or clear maps the
 * current grid row to a slot index, acts on that slot and refills the grid, so the table is just a
 * copy of the slots and is never read back.
 */
#include "apps/brevant/analyzer_settings_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "apps/brevant/open_signal_form.h"
#include "platform/user_prompts.h"
#include "visual/slots/slot_list.h"

namespace {

// The number of slot rows is fixed: slots past it are not listed, and rows past the end of the
// slot list show their number alone.
constexpr int GridSlots = 32;

}  // namespace

TAnalyzerSettingsForm::TAnalyzerSettingsForm(TSlotList& Slots, TOpenSignalForm& OpenSignal, QWidget* Parent)
    : QDialog(Parent), FSlots(Slots), FOpenSignal(OpenSignal) {
    setWindowTitle("Slot configuration");
    FGrid = new QTableWidget(GridSlots + 1, 5);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row 0 of the grid is its header, as in the other grids of the program.
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    const int widths[] = {20, 400, 50, 30};
    // Four widths are enough, as the fifth column stretches over the space that is left.
    for (int c = 0; c < 4; ++c) FGrid->setColumnWidth(c, widths[c]);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    const char* headers[] = {"", "File name", "Record#", "Ch#", "Slot name"};
    for (int c = 0; c < 5; ++c) FGrid->setItem(0, c, new QTableWidgetItem(headers[c]));
    FGrid->setMinimumSize(640, 400);
    // The first slot's row is current at first; later uses start where the last one ended.
    FGrid->setCurrentCell(1, 0);

    FEdit = new QPushButton("Edit..");
    FClear = new QPushButton("Clear");
    FClose = new QPushButton("Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FEdit);
    buttons->addWidget(FClear);
    buttons->addStretch();
    buttons->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrid);
    layout->addLayout(buttons);

    connect(FEdit, &QPushButton::clicked, this, [this] { EditCurrent(); });
    connect(FClear, &QPushButton::clicked, this, [this] { ClearCurrent(); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] { EditCurrent(); });
}

void TAnalyzerSettingsForm::Execute() {
    FillGrid();
    exec();
}

void TAnalyzerSettingsForm::FillGrid() {
    for (int r = 1; r <= GridSlots; ++r) {
        const int index = r - 1;
        const TSlotItem* slot = index < FSlots.Count() ? FSlots.Items(index) : nullptr;
        const QString texts[] = {
            QString::number(index),
            slot ? QString::fromStdString(slot->FileName()) : QString(),
            slot ? QString::number(slot->RecordNumber()) : QString(),
            slot ? QString::number(slot->Channel()) : QString(),
            slot ? QString::fromStdString(slot->Name()) : QString(),
        };
        // The table owns its items and deletes the one that setItem replaces, so refilling does
        // not pile them up.
        for (int c = 0; c < 5; ++c) FGrid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

void TAnalyzerSettingsForm::keyPressEvent(QKeyEvent* Event) {
    // Enter edits the current row; handed on to QDialog it would press the default button instead.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        EditCurrent();
        return;
    }
    QDialog::keyPressEvent(Event);
}

int TAnalyzerSettingsForm::CurrentSlotIndex() const {
    // Grid row 1 is slot 0. Without a current cell currentRow is -1, which gives -2 here and ends
    // as -1, like the header.
    const int index = FGrid->currentRow() - 1;
    return index >= 0 && index < FSlots.Count() ? index : -1;
}

void TAnalyzerSettingsForm::EditCurrent() {
    const int index = CurrentSlotIndex();
    if (index < 0) return;
    // A reader's error ends the edit with its message; the grid shows what the slot holds.
    ShowErrors([&] { FOpenSignal.Execute(FSlots.Items(index)); });
    FillGrid();
}

void TAnalyzerSettingsForm::ClearCurrent() {
    const int index = CurrentSlotIndex();
    if (index < 0) return;
    FSlots.Items(index)->Reset();
    FillGrid();
}

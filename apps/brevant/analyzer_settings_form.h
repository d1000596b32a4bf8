// The "Slot configuration" dialog: a grid of every slot (its file, record, channel and
// name; row 0 is the header) from which a slot is edited with the file selection dialog
// or cleared.
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TOpenSignalForm;
class TSlotList;

class TAnalyzerSettingsForm : public QDialog {
public:
    TAnalyzerSettingsForm(TSlotList& Slots, TOpenSignalForm& OpenSignal, QWidget* Parent = nullptr);

    // Fills the grid and shows the dialog modally.
    void Execute();
    // Writes the slots into the grid.
    void FillGrid();

    QTableWidget* Grid() const { return FGrid; }
    QPushButton* EditButton() const { return FEdit; }
    QPushButton* ClearButton() const { return FClear; }
    QPushButton* CloseButton() const { return FClose; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // The slot of the grid's current row, or -1 on the header.
    int CurrentSlotIndex() const;
    void EditCurrent();
    void ClearCurrent();

    TSlotList& FSlots;
    TOpenSignalForm& FOpenSignal;
    QTableWidget* FGrid = nullptr;
    QPushButton* FEdit = nullptr;
    QPushButton* FClear = nullptr;
    QPushButton* FClose = nullptr;
};

// "Select slots to display in the chart": the small modal dialog in which the user ticks the
// slots a chart shows. It only holds the choices: the calling display form fills the list
// and the two boxes before Execute and reads them back, row by row in its own order, after.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

class TSlotsToChartForm : public QDialog {
public:
    explicit TSlotsToChartForm(QWidget* Parent = nullptr);

    // Clears IsOK and the paired-colours box, shows the form modally and returns IsOK.
    bool Execute();
    bool IsOK() const { return FIsOK; }

    // Appends a row: the slot index in the first column, its title and file name after it,
    // ticked when Checked.
    void AddSlotRow(int SlotIndex, const std::string& Title, const std::string& FileName, bool Checked);
    // Whether row Row (in the order the rows were added) is ticked.
    bool RowChecked(int Row) const;

    // Report view with check boxes: "Slot", "Title", "FileName".
    QTreeWidget* ListView;
    QCheckBox* LegendBox;
    // Shown only where the calling chart has a paired chart.
    QCheckBox* PairedColorsBox;
    QPushButton* OkButton;
    QPushButton* CloseButton;

private:
    bool FIsOK = false;
};

/*
 * Builds the slot dialog and carries the user's choices back to the caller. Rows are appended with
 * AddSlotRow, Execute runs the dialog modally, and RowChecked then reads the ticks, which stay in
 * the tree widget itself. FIsOK separates OK from other ways of closing.
 */
#include "visual/slots/slots_to_chart_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "visual/controls/grid_line_delegate.h"

TSlotsToChartForm::TSlotsToChartForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Select slots to display in the chart");
    ListView = new QTreeWidget(this);
    ListView->setColumnCount(3);
    ListView->setHeaderLabels({"Slot", "Title", "FileName"});
    ListView->setRootIsDecorated(false);
    ListView->setAllColumnsShowFocus(true);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setUniformRowHeights(true);
    // Double-clicking a row changes nothing: no editing, no expanding.
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setExpandsOnDoubleClick(false);
    ListView->setItemDelegate(new TGridLineDelegate(ListView));
    LegendBox = new QCheckBox("Legend is visible", this);
    PairedColorsBox = new QCheckBox("Get series colors from paired chart", this);
    OkButton = new QPushButton("OK", this);
    CloseButton = new QPushButton("Close", this);
    OkButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView, 1);
    layout->addWidget(LegendBox);
    layout->addWidget(PairedColorsBox);
    layout->addLayout(buttons);
    resize(480, 320);

    // The only place that sets FIsOK. It is set before accept ends the modal loop, so Execute
    // returns the new value.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        FIsOK = true;
        accept();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
}

bool TSlotsToChartForm::Execute() {
    // Cleared for each run, so an OK from an earlier run cannot be returned after a Close.
    FIsOK = false;
    PairedColorsBox->setChecked(false);
    exec();
    return FIsOK;
}

void TSlotsToChartForm::AddSlotRow(int SlotIndex, const std::string& Title, const std::string& FileName, bool Checked) {
    // Passing ListView as the parent appends the row and gives the tree ownership of it.
    auto* row = new QTreeWidgetItem(ListView, {QString::number(SlotIndex), QString::fromStdString(Title),
                                               QString::fromStdString(FileName)});
    // These flags replace the defaults; without Qt::ItemIsUserCheckable the user could not change
    // the tick.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    row->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

bool TSlotsToChartForm::RowChecked(int Row) const {
    // topLevelItem returns null for a row outside the list, which then counts as not ticked.
    const QTreeWidgetItem* row = ListView->topLevelItem(Row);
    return row && row->checkState(0) == Qt::Checked;
}

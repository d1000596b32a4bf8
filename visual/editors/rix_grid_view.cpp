/*
 * Keeps numbered, checkable lines in step with the template chosen in a combo box, and tells an
 * editor through handlers which line is left and which is entered. Selection changes go to
 * DoOnSelectItem, which calls OnRixLineDefinition for the line left and OnRixUpdateEdits for the
 * one entered. AutoUpdate is the shared switch: while it is false, selection changes are not
 * reported, so code that alters rows turns it off for a scope. Choosing, copying or deleting a
 * template and dragging a line end in DoComboChange, which rebuilds the rows.
 */
#include "visual/editors/rix_grid_view.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <algorithm>

#include "dsp/components/stream_templates.h"
#include "platform/class_registry.h"
#include "platform/exceptions.h"
#include "platform/user_prompts.h"
#include "visual/controls/grid_line_delegate.h"

namespace {

// AutoUpdate off for a scope, back to its previous value at the end, also on errors.
class TUpdatesOff {
public:
    // With Value true the flag is forced on instead. The old value is saved before the change, so
    // scopes can be nested and each puts back what it found.
    explicit TUpdatesOff(bool& Flag, bool Value = false) : FFlag(Flag), FSaved(Flag) { Flag = Value; }
    ~TUpdatesOff() { FFlag = FSaved; }
    TUpdatesOff(const TUpdatesOff&) = delete;
    TUpdatesOff& operator=(const TUpdatesOff&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// Tells the editor that the lines of a rebuild are shown one after another, and that they
// have been, also on errors.
class TShowingRows {
public:
    explicit TShowingRows(TRixGridView& View) : FView(View) {
        if (FView.OnRixShowRows) FView.OnRixShowRows(&FView, true);
    }
    ~TShowingRows() {
        if (FView.OnRixShowRows) FView.OnRixShowRows(&FView, false);
    }
    TShowingRows(const TShowingRows&) = delete;
    TShowingRows& operator=(const TShowingRows&) = delete;

private:
    TRixGridView& FView;
};

}  // namespace

const TClassInfo& TRixGridView::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TRixGridView>("TRixGridView", &TComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

TRixGridView::TRixGridView(QWidget* AOwner) : QTreeWidget(AOwner), TComponent(nullptr) { Init(); }

TRixGridView::TRixGridView(TComponent* AOwner) : QTreeWidget(nullptr), TComponent(AOwner) { Init(); }

void TRixGridView::SetName(const std::string& Value) {
    TComponent::SetName(Value);
    setObjectName(QString::fromStdString(Value));
}

void TRixGridView::Init() {
    setItemDelegate(new TGridLineDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // A selected row brings an index for each column; taking only column 0 reports the row once.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& Selected, const QItemSelection& Deselected) {
                // The row left first, then the row entered.
                for (const QModelIndex& i : Deselected.indexes())
                    if (i.column() == 0) ShowErrors([&] { DoOnSelectItem(itemFromIndex(i), false); });
                for (const QModelIndex& i : Selected.indexes())
                    if (i.column() == 0) ShowErrors([&] { DoOnSelectItem(itemFromIndex(i), true); });
            });
}

TRixGridView::~TRixGridView() {
    // From here on DoOnSelectItem returns before it calls a handler. The combo box is not owned
    // and only loses its connection.
    FDestroying = true;
    if (FComboBox) disconnect(FComboConnection);
}

void TRixGridView::SetComboBox(QComboBox* Value) {
    if (FComboBox) disconnect(FComboConnection);
    FComboBox = Value;
    // Only the user's choice: the view sets the index itself while it works.
    if (Value)
        FComboConnection = connect(Value, &QComboBox::activated, this, [this] { ShowErrors([this] { DoComboChange(); }); });
}

int TRixGridView::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void TRixGridView::SelectRow(int Index) {
    QTreeWidgetItem* item = topLevelItem(Index);
    if (!item) return;
    setCurrentItem(item);
    item->setSelected(true);
    setFocus();
}

void TRixGridView::ClearRows() {
    // Clearing deselects the selected row, which must not be reported as a line being left.
    TUpdatesOff off(AutoUpdate);
    clear();
}

QTreeWidgetItem* TRixGridView::NewRow(int Number) {
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setText(0, QString::number(Number));
    item->setCheckState(0, Qt::Checked);
    return item;
}

// Raises unless the combo box has at least one name. The line is defined before it is selected,
// because selecting it hands it to OnRixUpdateEdits when AutoUpdate is on.
QTreeWidgetItem* TRixGridView::AppendRow(bool Define) {
    if (!FComboBox || FComboBox->count() == 0) throw Exception("Define template name first.");
    QTreeWidgetItem* item = NewRow(topLevelItemCount() + 1);
    addTopLevelItem(item);
    {
        TUpdatesOff off(AutoUpdate);
        if (Define && OnRixLineDefinition) OnRixLineDefinition(this, indexOfTopLevelItem(item), item);
    }
    SelectRow(indexOfTopLevelItem(item));
    return item;
}

void TRixGridView::RixAddNewLine() { AppendRow(true); }

void TRixGridView::AppendRows(int Count) {
    if (Count <= 0) return;
    // The rows go in at once: selecting each as it comes would lay the whole list out anew
    // for every row. The editor still sees what that selecting shows it: every line once,
    // in order, each left (and so defined from the controls) as the next one is entered.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(Count);
    // The new rows are not in the view yet, so its count stays put during the loop: with 3 rows
    // present, two new ones get 3 + 0 + 1 = 4 and 3 + 1 + 1 = 5.
    for (int i = 0; i < Count; ++i) rows.append(NewRow(topLevelItemCount() + i + 1));
    addTopLevelItems(rows);
    {
        TShowingRows showing(*this);
        for (int i = 0; i < Count; ++i) {
            if (i > 0) ShowErrors([&] { DoOnSelectItem(rows[i - 1], false); });
            ShowErrors([&] { DoOnSelectItem(rows[i], true); });
        }
    }
    // The last row ends selected, as after appending it alone; the editor has seen it.
    TUpdatesOff off(AutoUpdate);
    SelectRow(indexOfTopLevelItem(rows.back()));
}

void TRixGridView::DoOnSelectItem(QTreeWidgetItem* Item, bool Selected) {
    if (!AutoUpdate || FDestroying || !Item) return;
    // Off while the handler runs, so a selection change made by the handler does not come back
    // here.
    TUpdatesOff off(AutoUpdate);
    const int index = indexOfTopLevelItem(Item);
    if (Selected) {
        if (OnRixUpdateEdits) OnRixUpdateEdits(this, index, Item);
    } else {
        if (OnRixLineDefinition) OnRixLineDefinition(this, index, Item);
    }
}

void TRixGridView::DoComboChange() {
    if (!FComboBox || FComboBox->count() == 0) return;
    ClearRows();
    // Forced on even if the caller had it off, because AppendRows reports through DoOnSelectItem.
    // A template of 3 lines gives: 1 entered, 1 left, 2 entered, 2 left, 3 entered. SelectRow(0)
    // below then adds 3 left and 1 entered.
    TUpdatesOff on(AutoUpdate, true);
    if (ST) {
        ST->SetTemplateIndex(FComboBox->currentIndex());
        AppendRows(ST->Template() ? ST->Template()->Count() : 0);
    }
    if (topLevelItemCount() > 0) SelectRow(0);
    if (OnRixDataIsDirty) OnRixDataIsDirty(this);
}

void TRixGridView::RixNewTemplate() {
    if (!FComboBox || !ST) return;
    std::string name = "Template 1";
    if (!UserPrompts().InputQuery("New template:", "Save this template as:", name)) return;
    // MatchFixedString ignores case, so "template 1" is taken once "Template 1" exists. The check
    // comes before anything is added, so an error leaves both ST and the combo box unchanged.
    if (FComboBox->findText(QString::fromStdString(name), Qt::MatchFixedString) >= 0)
        throw Exception("Name already exists!");
    ST->AddTemplate(name);
    FComboBox->addItem(QString::fromStdString(name));
    // An index set in code does not emit activated, so DoComboChange does not run and the list is
    // only emptied.
    FComboBox->setCurrentIndex(FComboBox->count() - 1);
    ClearRows();
}

void TRixGridView::RixSaveAsTemplate() {
    if (!FComboBox || !ST) return;
    const std::string current = FComboBox->currentText().toStdString();
    const std::string name = InputBox("New template:", "Name:", current);
    // An unchanged name ends the call without a copy.
    if (name == current) return;
    if (FComboBox->findText(QString::fromStdString(name), Qt::MatchFixedString) >= 0)
        throw Exception("Name already exists!");
    ST->AddCopyTemplate(name);
    FComboBox->addItem(QString::fromStdString(name));
    FComboBox->setCurrentIndex(FComboBox->count() - 1);
    DoComboChange();
}

void TRixGridView::RixDeleteTemplate() {
    if (!FComboBox || !ST) return;
    {
        TUpdatesOff off(AutoUpdate);
        const int names = FComboBox->count();
        if (names >= 2) {
            const int k = FComboBox->currentIndex();
            // The combo box moves off the entry before it is removed. With 3 names and both
            // indices at 0 it goes to 1; once entry 0 is gone the same name stands at 0, and that
            // index is passed to ST.
            FComboBox->setCurrentIndex(ST->TemplateIndex() == 0 ? 1 : 0);
            ST->Delete(k);
            FComboBox->removeItem(k);
            ST->SetTemplateIndex(FComboBox->currentIndex());
        } else if (names == 1) {
            ST->Delete(0);
            FComboBox->clear();
            ClearRows();
        }
    }
    // When the only name was deleted the combo box is empty, and this returns at once.
    DoComboChange();
    AutoUpdate = true;
}

void TRixGridView::RixDeleteLine() {
    // Without a selection the last line is the one deleted.
    if (SelectedIndex() < 0) {
        if (topLevelItemCount() == 0) throw Exception("Nothing to Delete");
        SelectRow(topLevelItemCount() - 1);
    }
    const int k = SelectedIndex();
    {
        TUpdatesOff off(AutoUpdate);
        // The row and the template's line share the index k, so both are removed before anything
        // is selected again.
        if (ST && ST->Template()) ST->Template()->Delete(k);
        // Taking an item out passes its ownership to the caller, which has to delete it.
        delete takeTopLevelItem(k);
        // The view may have moved the selection on by itself: the editor is to see the row
        // selected below.
        selectionModel()->clear();
        RixRenumber();
    }
    // On again before SelectRow, so that the row is reported as entered. After deleting the last
    // of 4 lines, k is 3 and min(3, 2) = 2 selects the new last one.
    AutoUpdate = true;
    if (topLevelItemCount() > 0) SelectRow(std::min(k, topLevelItemCount() - 1));
}

void TRixGridView::RixRenumber() {
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setText(0, QString::number(i + 1));
}

void TRixGridView::RixDisableUpdate(bool& Temp) {
    // Temp receives the previous value, for the caller to put back.
    Temp = AutoUpdate;
    AutoUpdate = false;
}

void TRixGridView::RixEnableUpdate(bool& Temp) {
    Temp = AutoUpdate;
    AutoUpdate = true;
}

void TRixGridView::RixLineHeader(QTreeWidgetItem* Item, bool Checked, const std::vector<std::string>& Headers) {
    if (!Item) return;
    TUpdatesOff off(AutoUpdate);
    Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
    Item->setText(0, QString::number(indexOfTopLevelItem(Item) + 1));
    // Column 0 holds the number and the check box, so Headers[0] goes into column 1.
    for (size_t i = 0; i < Headers.size(); ++i)
        Item->setText(static_cast<int>(i) + 1, QString::fromStdString(Headers[i]));
}

void TRixGridView::UpdateDisplay() {
    if (!OnRixUpdateEdits) return;
    const int selected = SelectedIndex();
    // The selected line comes last, so controls filled by the handler end up showing it. The
    // handler is called directly, whatever the value of AutoUpdate.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (i != selected) OnRixUpdateEdits(this, i, topLevelItem(i));
    if (selected >= 0) OnRixUpdateEdits(this, selected, topLevelItem(selected));
}

void TRixGridView::DragDrop(QTreeWidgetItem* Target) {
    const int s = SelectedIndex();
    const int t = Target ? indexOfTopLevelItem(Target) : -1;
    if (s < 0 || t < 0 || !ST || !ST->Template()) return;
    // Both indices are taken before this point, because clearing deletes the items, Target among
    // them. DoComboChange then builds the rows anew from the moved template lines.
    ClearRows();
    ST->Template()->Move(s, t);
    DoComboChange();
    SelectRow(t);
}

void RegisterRixGridView() { RegisterClass<TRixGridView>(); }

void TRixGridView::dragEnterEvent(QDragEnterEvent* Event) {
    // Only drags that began in this view are accepted, as the drop moves the selected line of this
    // view.
    if (Event->source() == this) Event->acceptProposedAction();
    else Event->ignore();
}

void TRixGridView::dragMoveEvent(QDragMoveEvent* Event) {
    if (Event->source() == this) Event->acceptProposedAction();
    else Event->ignore();
}

void TRixGridView::dropEvent(QDropEvent* Event) {
    if (Event->source() != this) return Event->ignore();
    QTreeWidgetItem* target = itemAt(Event->position().toPoint());
    ShowErrors([&] { DragDrop(target); });
    // The view moved the line itself: the drag must not remove the dragged row.
    Event->setDropAction(Qt::IgnoreAction);
    Event->ignore();
}

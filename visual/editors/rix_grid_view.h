// The list of one template's lines in a component's template store, beside a combo box of
// the template names. Row i shows line i of the store's working template: its number as
// caption, a check box for whether the line takes part, and the text columns that the
// embedding editor declares and fills. The view owns no line data: it keeps its rows and the
// store's current template in step and hands every change of a line to the editor through
// two events, so the editor decides how a line reads from and writes to its edit controls.
//
// AutoUpdate is its only state: while it is off, selection changes reach no editor event.
// The three refusals ("Define template name first.", "Name already exists!", "Nothing to
// Delete") are raised before anything changes.
#pragma once

#include <QPointer>
#include <QTreeWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

class QComboBox;
class TStreamTemplates;
class TRixGridView;

// (Sender, LineIndex, Item): the line and its row.
using TOnLineDefinition = std::function<void(TRixGridView* Sender, int LineIndex, QTreeWidgetItem* Item)>;
using TOnUpdateEdits = std::function<void(TRixGridView* Sender, int LineIndex, QTreeWidgetItem* Item)>;

// A component as well, so that forms can declare it by its class name; it streams nothing of
// its own (the lines and templates live in the store).
class TRixGridView : public QTreeWidget, public TComponent {
    WAVEMIRE_PUBLISHED(TRixGridView)

    explicit TRixGridView(QWidget* AOwner = nullptr);
    // As the class registry makes it: owned by AOwner, without a parent widget.
    explicit TRixGridView(TComponent* AOwner);
    ~TRixGridView() override;

    // Released as a widget and as a component alike.
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    // The component's name, also Qt's object name.
    void SetName(const std::string& Value) override;

    // The template store of the edited component; not owned.
    TStreamTemplates* ST = nullptr;
    // While False, selection changes are not passed to the editor.
    bool AutoUpdate = true;

    // The combo box listing the template names; not owned (forgotten when it goes). Its
    // user's choice rebuilds the rows.
    QComboBox* ComboBox() const { return FComboBox.data(); }
    void SetComboBox(QComboBox* Value);
    // Asks the editor to write its edit controls into line LineIndex.
    TOnLineDefinition OnRixLineDefinition;
    // Asks the editor to show line LineIndex in its edit controls and the row's texts.
    TOnUpdateEdits OnRixUpdateEdits;
    // After the rows were rebuilt from a template.
    std::function<void(TRixGridView* Sender)> OnRixDataIsDirty;
    // Around a rebuild's showing of every line in turn (Begin True before the first, False
    // after the last): the editor may hold its window's layouts meanwhile.
    std::function<void(TRixGridView* Sender, bool Begin)> OnRixShowRows;

    // A new empty template under a name the user types ("Template 1" offered).
    void RixNewTemplate();
    // The current template copied under a new name.
    void RixSaveAsTemplate();
    void RixDeleteTemplate();
    // Appends a row for the line the editor has just appended and asks it to define it.
    void RixAddNewLine();
    // Deletes the selected line, or the last one without a selection.
    void RixDeleteLine();
    void RixRenumber();
    // The combo box's selection becomes the current template; the rows are rebuilt.
    void DoComboChange();
    void DoOnSelectItem(QTreeWidgetItem* Item, bool Selected);
    void RixDisableUpdate(bool& Temp);
    void RixEnableUpdate(bool& Temp);
    void RixRestoreUpdate(bool Temp) { AutoUpdate = Temp; }
    // Fills a row: check state, caption, and the texts of the columns after the caption.
    void RixLineHeader(QTreeWidgetItem* Item, bool Checked, const std::vector<std::string>& Headers);
    // Asks the editor to show every line once, the selected one last.
    void UpdateDisplay();
    // Moves the selected line onto the row at Target; nothing without a selected row or a
    // target row.
    void DragDrop(QTreeWidgetItem* Target);

    // The selected row's index, or -1.
    int SelectedIndex() const;

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // A row numbered Number, ticked, not yet in the list.
    static QTreeWidgetItem* NewRow(int Number);
    QTreeWidgetItem* AppendRow(bool Define);
    // Count rows after the last, for lines already in the template, shown to the editor in
    // turn.
    void AppendRows(int Count);
    void ClearRows();
    void SelectRow(int Index);

    void Init();

    QPointer<QComboBox> FComboBox;
    QMetaObject::Connection FComboConnection;
    bool FDestroying = false;
};

// Registers TRixGridView with the class registry (once, at start-up).
void RegisterRixGridView();

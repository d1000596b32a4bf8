// The "Templates:" row of the editors whose component keeps named templates (the signal
// generator's sounds, the filter's band templates): the list of template names that a
// template grid view reads, and "&New..", "&Delete" and "&Save As.." acting through the view.
#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
class TRixGridView;
class TStreamTemplates;

class TTemplateBar : public QWidget {
public:
    // Grid is given the list as its combo box; the buttons act only while the grid has a store.
    TTemplateBar(QWidget* Parent, TRixGridView* Grid, const char* ListHint = nullptr);

    QComboBox* List() const { return FList; }
    QPushButton* NewButton() const { return FNew; }
    QPushButton* DeleteButton() const { return FDelete; }
    QPushButton* SaveAsButton() const { return FSaveAs; }
    // The names of Store's templates, its current one selected; the grid's rows are rebuilt
    // from it (emptied when there is none).
    void Show(TStreamTemplates& Store);

private:
    TRixGridView* FGrid;
    QComboBox* FList;
    QPushButton* FNew;
    QPushButton* FDelete;
    QPushButton* FSaveAs;
};

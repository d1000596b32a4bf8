/*
 * Fills and serves a row with a template list and three buttons that act through a template grid
 * view. The constructor hands the list to the grid and ties each button to one grid action. Show
 * then loads a store's template names and makes that store the grid's ST. Until ST is set, clicks
 * do nothing, so Show has to run before the buttons have an effect.
 */
#include "visual/editors/template_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "dsp/components/stream_templates.h"
#include "dsp/components/string_stream_list.h"
#include "platform/user_prompts.h"
#include "visual/editors/rix_grid_view.h"

TTemplateBar::TTemplateBar(QWidget* Parent, TRixGridView* Grid, const char* ListHint) : QWidget(Parent), FGrid(Grid) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Templates:", this));
    FList = new QComboBox(this);
    FList->setMinimumWidth(140);
    if (ListHint) FList->setToolTip(ListHint);
    row->addWidget(FList, 1);
    FNew = new QPushButton("&New..", this);
    FNew->setToolTip("Create a new template...");
    FDelete = new QPushButton("&Delete", this);
    FDelete->setToolTip("Delete the selected template");
    FSaveAs = new QPushButton("&Save As..", this);
    FSaveAs->setToolTip("Save template under a new name");
    for (QPushButton* b : {FNew, FDelete, FSaveAs}) row->addWidget(b);
    FGrid->SetComboBox(FList);
    // Pairs each button with the grid method it runs, so one loop connects all three.
    const std::pair<QPushButton*, void (TRixGridView::*)()> actions[] = {
        {FNew, &TRixGridView::RixNewTemplate},
        {FDelete, &TRixGridView::RixDeleteTemplate},
        {FSaveAs, &TRixGridView::RixSaveAsTemplate}};
    // The grid outlives the bar (both belong to the form): the handlers hold the grid alone.
    for (const auto& [button, action] : actions)
        connect(button, &QPushButton::clicked, this, [grid = FGrid, action = action] {
            // ST is tested at click time, so the buttons follow whichever store Show set last.
            if (grid->ST) ShowErrors([grid, action] { (grid->*action)(); });
        });
}

void TTemplateBar::Show(TStreamTemplates& Store) {
    FList->clear();
    TStringStreamList& names = Store.Templates();
    for (int i = 0; i < names.Count(); ++i) FList->addItem(QString::fromStdString(names.Strings(i)));
    FList->setCurrentIndex(Store.TemplateIndex());
    // Set before DoComboChange, so that the grid's rows are rebuilt from this store and not from
    // the one shown earlier.
    FGrid->ST = &Store;
    if (FList->count() > 0)
        FGrid->DoComboChange();
    else
        FGrid->clear();
}

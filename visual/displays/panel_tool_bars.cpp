#include "visual/displays/panel_tool_bars.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "visual/chart/chart.h"
#include "visual/series/grid_series.h"

namespace display_panels {

QToolBar* NewBar(QWidget* Parent, const char* Name) {
    auto* bar = new QToolBar(Parent);
    bar->setObjectName(Name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QWidget* NewPanel(QWidget* Home, const char* Name, QToolBar*& Bar, const char* BarName) {
    auto* panel = new QWidget(Home);
    panel->setObjectName(Name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bar = NewBar(panel, BarName);
    layout->addWidget(Bar);
    return panel;
}

void AddMenuButton(QToolBar& Bar, QMenu* Menu) {
    auto* button = new QToolButton(&Bar);
    button->setText(Menu->title());
    button->setMenu(Menu);
    button->setPopupMode(QToolButton::InstantPopup);
    Bar.addWidget(button);
}

TRixGridSeries* GridSeriesOf(TChart* Chart) {
    for (int i = 0; Chart && i < Chart->SeriesCount(); ++i)
        if (auto* grid = dynamic_cast<TRixGridSeries*>(Chart->Series(i))) return grid;
    return nullptr;
}

}  // namespace display_panels

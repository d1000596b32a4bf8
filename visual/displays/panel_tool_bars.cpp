/*
 * Builds the widgets that make up a display panel: a column with a tool bar on top and, for map
 * displays, a map row and a trace row below it. NewPanel has to run before LayOutTracePanel, which
 * adds its rows to the layout it finds on the panel and counts on the bar being the first item
 * there. New widgets are created under the parent handed in, so Qt's parent ownership deletes them
 * and callers hold plain pointers.
 */
#include "visual/displays/panel_tool_bars.h"

#include <QMenu>
#include <QToolBar>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "visual/chart/chart.h"
#include "visual/series/grid_series.h"
#include "visual/controls/flow_tool_bar.h"

namespace display_panels {

TFlowToolBar* NewBar(QWidget* Parent, const char* Name) {
    auto* bar = new TFlowToolBar(Parent);
    bar->setObjectName(Name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

void HideDisplayPanels(QWidget& Area) {
    // Only the direct children are hidden; nothing is deleted, and the widgets inside a panel keep
    // their own state for its next showing.
    for (QObject* child : Area.children())
        if (auto* w = qobject_cast<QWidget*>(child)) w->hide();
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
    // The null test sits in the loop condition, so a null chart runs no round and gives null.
    for (int i = 0; Chart && i < Chart->SeriesCount(); ++i)
        if (auto* grid = dynamic_cast<TRixGridSeries*>(Chart->Series(i))) return grid;
    return nullptr;
}

TTracePanel LayOutTracePanel(QWidget& Panel, QWidget* Map, QWidget* Side, QWidget* Below, const char* HolderName,
                             QWidget* TraceList) {
    auto* top = new QWidget(&Panel);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(Map, 3);
    topLayout->addWidget(Side, 1);
    auto* bottom = new QWidget(&Panel);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    TTracePanel parts{new QWidget(bottom), nullptr};
    parts.Holder->setObjectName(HolderName);
    auto* holderLayout = new QVBoxLayout(parts.Holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(Below);
    bottomLayout->addWidget(parts.Holder);
    auto* traces = new QWidget(bottom);
    auto* tracesLayout = new QVBoxLayout(traces);
    tracesLayout->setContentsMargins(0, 0, 0, 0);
    parts.TraceBar = NewBar(traces, "TraceToolBar");
    tracesLayout->addWidget(parts.TraceBar);
    TraceList->setParent(traces);
    tracesLayout->addWidget(TraceList);
    bottomLayout->addWidget(traces, 1);
    // The cast holds for a panel from NewPanel, whose layout is a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(Panel.layout());
    layout->addWidget(top);
    layout->addWidget(bottom);
    // Item 0 is the tool bar and gets no stretch. The two rows share the rest 3 to 2: 500 pixels
    // become 300 and 200, size limits aside.
    layout->setStretch(1, 3);
    layout->setStretch(2, 2);
    return parts;
}

}  // namespace display_panels

// Small builders the map displays (spectrogram, bicoherence) share for their panels: a panel
// is a tool bar over whatever the display puts below it. Also what a main window does with
// its display area before another display form moves its panel in.
#pragma once

#include "visual/controls/flow_tool_bar.h"

class QMenu;
class QToolBar;
class QWidget;
class TChart;
class TRixGridSeries;

namespace display_panels {

// A tool bar of text-only buttons, which takes more rows where one is too narrow.
TFlowToolBar* NewBar(QWidget* Parent, const char* Name);
// A panel under Home holding a new tool bar (returned in Bar) at its top.
QWidget* NewPanel(QWidget* Home, const char* Name, QToolBar*& Bar, const char* BarName);
// A menu opened from a tool-bar button captioned with the menu's title.
void AddMenuButton(QToolBar& Bar, QMenu* Menu);
// The panel of the display shown so far leaves the main window's display area: every panel
// in Area is hidden (the form switched to next shows its own again).
void HideDisplayPanels(QWidget& Area);
// The first grid series of a chart, or null.
TRixGridSeries* GridSeriesOf(TChart* Chart);

// A map panel with traces, under Panel's tool bar: Map with Side to its right; below, Below
// in a holder named HolderName (the panel keeps it as wide as the map), beside TraceList
// under its tool bar "TraceToolBar".
struct TTracePanel {
    QWidget* Holder;
    TFlowToolBar* TraceBar;
};
TTracePanel LayOutTracePanel(QWidget& Panel, QWidget* Map, QWidget* Side, QWidget* Below, const char* HolderName,
                             QWidget* TraceList);

}  // namespace display_panels

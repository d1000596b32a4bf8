// The editor form of the fast-line series: the chart engine's pen dialog on the series'
// line pen, hosted by the chart editor with the series in its Tag.
#pragma once

#include <QWidget>

class TComponent;

// Creates the form for Tag (null when Tag is no fast-line series).
QWidget* CreateFastLineSeriesEditor(QWidget* Parent, TComponent* Tag);

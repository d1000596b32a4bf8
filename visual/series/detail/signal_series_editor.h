// The editor form of the discrete signal series, hosted by the chart editor with the
// series in its Tag.
#pragma once

#include <QWidget>

class TSignalDiscreteSeries;
class TComponent;

// Creates the form for Tag (null when Tag is no discrete signal series).
QWidget* CreateSignalDiscreteSeriesEditor(QWidget* Parent, TComponent* Tag);

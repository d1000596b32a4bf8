// The marking and scaling tools of the display forms' charts: found, bound to a chart
// item's series, set from a tool bar's combo box and shown in it. Each works on the first
// tool of its class in the chart's tool list (a descendant counts) and does nothing when
// the chart has none.
#pragma once

#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

class QComboBox;
class TAnalysisChart;
class TChartAxis;
class TColorLineTool;
class TCustomChart;
class TSignalChart;
class TSignalColorBandTool;
class TSpectrumChart;

TColorLineTool* FindColorLineTool(const TCustomChart& Chart, const TChartAxis* Axis);
TSignalColorBandTool* FindColorBandTool(const TCustomChart& Chart);
TSpectrumMarkTool* FindSpectrumMarkTool(const TCustomChart& Chart);
TSignalMarkTool* FindSignalMarkTool(const TSignalChart& Chart);

void SetChartMarkType(TSpectrumChart& Chart, TSpectrumMarkType Value);
void SetChartMarkMode(TSpectrumChart& Chart, TSpectrumMarkMode Value);
void SetSignalChartMarkMode(TSignalChart& Chart, TSignalMarkMode Value);
void ChartMarkModeToBox(const TSpectrumChart& Chart, QComboBox& Box);
void ChartMarkTypeToBox(const TSpectrumChart& Chart, QComboBox& Box);
void SignalChartMarkModeToBox(const TSignalChart& Chart, QComboBox& Box);

// The mark tool marks the series of item ItemIndex (nothing for a negative index); its
// cursor goes off when that series is missing or inactive.
void BindSpectrumMarkTool(TSpectrumChart& Chart, int ItemIndex);
void BindSignalMarkTool(TSignalChart& Chart, int ItemIndex);
// The chart's first point series becomes the marks series of its first cursor mark tool
// that has none.
void AttachPointSeriesToCursor(TAnalysisChart& Chart);

// After the shown quantity changed: the first spectrum mark tool with a marks series has
// it emptied, and every axis-scale tool learns whether it scales a spectrum's amplitude
// (DataIsSpectrum), starting a held range over in peak-hold mode.
void ClearSpectrumMarks(TCustomChart& Chart);
void SetAxisScaleData(TCustomChart& Chart, bool DataIsSpectrum);

/*
 * Looks up a chart's tools by class and passes settings between them, the tool bar's boxes and the
 * chart's series. The setters, box fillers and binders start from a Find function, and a null
 * result ends them quietly. Nothing is kept here: each change lands in a tool, a box or a marks
 * series.
 */
#include "visual/common/chart_tool_settings.h"

#include <QComboBox>

#include "visual/chart/chart_tools.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/tool_lookups.h"

using tool_lookups::FirstSeries;
using tool_lookups::FirstTool;
using tool_lookups::ToolsOf;

namespace chart_tool_settings {

// Binds Tool to the series of item ItemIndex of Items.
void Bind(TCursorMarkTool* Tool, const TDSPTeeCollectionBase& Items, int ItemIndex) {
    // A negative index keeps the earlier binding, while one past the end removes it: with 3 items,
    // -1 returns here, but 3 binds a null series and switches the cursor off.
    if (Tool == nullptr || ItemIndex < 0) return;
    TChartSeries* series = ItemIndex < Items.Count() ? Items.Items(ItemIndex)->Series() : nullptr;
    Tool->SetSeries(series);
    // The cursor is only ever switched off here; binding an active series does not switch it on.
    if (series == nullptr || !series->Active()) Tool->SetCursorActive(false);
}

}  // namespace chart_tool_settings

TColorLineTool* FindColorLineTool(const TCustomChart& Chart, const TChartAxis* Axis) {
    // Axes are compared by address, so Axis has to be the very object the tool refers to, not an
    // equal copy.
    for (TColorLineTool* tool : ToolsOf<TColorLineTool>(Chart))
        if (tool->Axis() == Axis) return tool;
    return nullptr;
}

TSignalColorBandTool* FindColorBandTool(const TCustomChart& Chart) { return FirstTool<TSignalColorBandTool>(Chart); }

TSpectrumMarkTool* FindSpectrumMarkTool(const TCustomChart& Chart) { return FirstTool<TSpectrumMarkTool>(Chart); }

TSignalMarkTool* FindSignalMarkTool(const TSignalChart& Chart) { return FirstTool<TSignalMarkTool>(Chart); }

void SetChartMarkType(TSpectrumChart& Chart, TSpectrumMarkType Value) {
    if (TSpectrumMarkTool* tool = FindSpectrumMarkTool(Chart)) tool->SetMarkType(Value);
}

void SetChartMarkMode(TSpectrumChart& Chart, TSpectrumMarkMode Value) {
    if (TSpectrumMarkTool* tool = FindSpectrumMarkTool(Chart)) tool->SetMarkMode(Value);
}

void SetSignalChartMarkMode(TSignalChart& Chart, TSignalMarkMode Value) {
    if (TSignalMarkTool* tool = FindSignalMarkTool(Chart)) tool->SetMarkMode(Value);
}

void ChartMarkModeToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    // The mode's numeric value serves as the box index, so the box's entries must stand in the
    // order of the enum's values.
    if (TSpectrumMarkTool* tool = FindSpectrumMarkTool(Chart)) Box.setCurrentIndex(tool->MarkMode());
}

void ChartMarkTypeToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    if (TSpectrumMarkTool* tool = FindSpectrumMarkTool(Chart)) Box.setCurrentIndex(tool->MarkType());
}

void SignalChartMarkModeToBox(const TSignalChart& Chart, QComboBox& Box) {
    if (TSignalMarkTool* tool = FindSignalMarkTool(Chart)) Box.setCurrentIndex(tool->MarkMode());
}

void BindSpectrumMarkTool(TSpectrumChart& Chart, int ItemIndex) {
    chart_tool_settings::Bind(FindSpectrumMarkTool(Chart), Chart.Spectrums(), ItemIndex);
}

void BindSignalMarkTool(TSignalChart& Chart, int ItemIndex) {
    chart_tool_settings::Bind(FindSignalMarkTool(Chart), Chart.Signals(), ItemIndex);
}

void AttachPointSeriesToCursor(TAnalysisChart& Chart) {
    TPointSeries* points = FirstSeries<TPointSeries>(Chart);
    if (points == nullptr) return;
    for (TCursorMarkTool* tool : ToolsOf<TCursorMarkTool>(Chart)) {
        // Tools that have a marks series are passed over, so a repeated call moves on: with two
        // free tools, the second call serves the second one.
        if (tool->MarkSeries() == nullptr) {
            tool->SetMarkSeries(points);
            return;
        }
    }
}

void ClearSpectrumMarks(TCustomChart& Chart) {
    for (TSpectrumMarkTool* tool : ToolsOf<TSpectrumMarkTool>(Chart)) {
        // The search ends at the first tool with a marks series, even if that series is already
        // empty.
        if (tool->MarkSeries() != nullptr) {
            tool->MarkSeries()->Clear();
            return;
        }
    }
}

void SetAxisScaleData(TCustomChart& Chart, bool DataIsSpectrum) {
    for (TAxisScaleTool* tool : ToolsOf<TAxisScaleTool>(Chart)) {
        tool->SetDataIsSpectrum(DataIsSpectrum);
        // The flag is set first, so the range starts over under the new quantity. It is not
        // compared with the old flag: a call with the same value also drops a held range.
        if (tool->AxisScaleMode() == amPeakHold) tool->Reset();
    }
}

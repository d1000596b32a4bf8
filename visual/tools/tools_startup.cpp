/*
 * Registers the chart classes and four tool types by template argument, and later withdraws the
 * tools by class-name string.
 */
#include "visual/tools/tools_startup.h"

#include "visual/chart/chart_registry.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

void ToolsStartup() {
    RegisterAnalysisCharts();
    RegisterTeeTool<TSpectrumMarkTool>("Spectrum mark cursor");
    RegisterTeeTool<TSignalMarkTool>("Signal mark cursor");
    RegisterTeeTool<TAxisScaleTool>("Axis scale");
    RegisterTeeTool<TSignalColorBandTool>("Color box");
}

void ToolsShutdown() {
    // These strings repeat the classes registered in ToolsStartup, so a tool added there needs its
    // name here too.
    for (const char* name : {"TSpectrumMarkTool", "TSignalMarkTool", "TAxisScaleTool", "TSignalColorBandTool"})
        UnRegisterTeeTool(name);
}

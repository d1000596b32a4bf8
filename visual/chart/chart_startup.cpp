/*
 * Startup registers the chart, seven series kinds and three tools by type; shutdown removes the
 * series and tools by class name, so the two lists must change together.
 */
#include "visual/chart/chart_startup.h"

#include "visual/chart/chart.h"
#include "visual/chart/chart_registry.h"
#include "visual/chart/chart_tools.h"
#include "visual/chart/high_low_series.h"
#include "visual/chart/polar_series.h"

void ChartStartup() {
    // Loading a chart from a stream looks up its class by name and falls back to a plain
    // TCustomChart when that finds nothing.
    RegisterClass<TChart>();
    RegisterTeeSeries<TLineSeries>("Line", "Standard");
    RegisterTeeSeries<THorizLineSeries>("Horizontal Line", "Standard");
    RegisterTeeSeries<TFastLineSeries>("Fast Line", "Standard");
    RegisterTeeSeries<THorizFastLineSeries>("Horizontal Fast Line", "Standard");
    RegisterTeeSeries<TPointSeries>("Point", "Standard");
    RegisterTeeSeries<THighLowSeries>("High-Low", "Financial");
    RegisterTeeSeries<TPolarSeries>("Polar", "Extended");
    RegisterTeeTool<TColorLineTool>("Color Line");
    RegisterTeeTool<TColorBandTool>("Color Band");
    RegisterTeeTool<TCursorTool>("Cursor");
}

void ChartShutdown() {
    for (const char* name : {"TLineSeries", "THorizLineSeries", "TFastLineSeries", "THorizFastLineSeries", "TPointSeries",
                             "THighLowSeries", "TPolarSeries"})
        UnRegisterTeeSeries(name);
    // Tools go by class name here, not by the description given at registration, such as "Cursor".
    for (const char* name : {"TColorLineTool", "TColorBandTool", "TCursorTool"}) UnRegisterTeeTool(name);
}

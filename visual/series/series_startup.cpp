/*
 * Forwards start-up and shut-down to the folder's units; at shut-down the quick chart goes first,
 * so its window and any series in it are gone before their classes are unregistered.
 */
#include "visual/series/series_startup.h"

#include "visual/series/analysis_chart.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/series/quick_chart.h"
#include "visual/series/signal_series.h"

void SeriesStartup() {
    GridSeriesStartup();
    RegisterFastLineSeries();
    RegisterSignalSeries();
    RegisterAnalysisCharts();
    RegisterQuickChartCommands();
}

void SeriesShutdown() {
    QuickChartShutdown();
    UnRegisterQuickChartCommands();
    UnRegisterSignalSeries();
    UnRegisterFastLineSeries();
    GridSeriesShutdown();
}

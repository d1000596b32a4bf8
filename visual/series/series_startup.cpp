#include "visual/series/series_startup.h"

#include "visual/series/analysis_chart.h"
#include "visual/series/grid_series.h"
#include "visual/series/signal_series.h"

void SeriesStartup() {
    GridSeriesStartup();
    RegisterSignalSeries();
    RegisterAnalysisCharts();
}

void SeriesShutdown() {
    UnRegisterSignalSeries();
    GridSeriesShutdown();
}

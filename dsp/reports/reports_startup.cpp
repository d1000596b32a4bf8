/*
 * Connects each analyzer type to the report class made for it, once per process. AnalysersStartup
 * runs before the makers are installed. If a step throws, call_once leaves the flag unset and the
 * next call runs the whole sequence again.
 */
#include "dsp/reports/reports_startup.h"

#include <mutex>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/time_signal.h"
#include "dsp/reports/signal_report.h"
#include "dsp/reports/spectrum_report.h"
#include "dsp/spectrum/static_analyzer.h"

void ReportsStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        AnalysersStartup();
        TReportMaker<TStaticSpectrumAnalyzer>::Install(
            [](TStaticSpectrumAnalyzer& Owner) -> std::unique_ptr<TAnalysisReport> {
                return std::make_unique<TSpectrumReport>(&Owner);
            });
        TReportMaker<TBrevant>::Install([](TBrevant& Owner) -> std::unique_ptr<TAnalysisReport> {
            return std::make_unique<TSignalReport>(&Owner);
        });
    });
}

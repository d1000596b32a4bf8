// The text report an analyzer owns, as the analyzer sees it. The reports stand above the
// analyzers (dsp/reports/): an analyzer holds its report through this interface and has
// it made by the maker the reports install for the analyzer's class at start-up
// (ReportsStartup). The report's settings stream with the analyzer as a sub-object, so
// the interface is a persistent object.
#pragma once

#include <atomic>
#include <memory>

#include "platform/exceptions.h"
#include "platform/published.h"

class TStringList;

class TAnalysisReport : public TPersistent {
public:
    // Appends the selected sections to Strings.
    virtual void CreateReport(TStringList& Strings) = 0;
};

// The maker of the reports of analyzer class TAnalyzer. One is installed per class before
// analyzers ask for their reports; until then an analyzer has no report.
template <class TAnalyzer>
class TReportMaker {
public:
    using TMake = std::unique_ptr<TAnalysisReport> (*)(TAnalyzer& Owner);

    // Replaces the maker (null: none).
    static void Install(TMake Make) { Slot().store(Make); }
    // A new report owned by Owner, or null while no maker is installed.
    static std::unique_ptr<TAnalysisReport> Make(TAnalyzer& Owner) {
        const TMake make = Slot().load();
        return make ? make(Owner) : nullptr;
    }

private:
    static std::atomic<TMake>& Slot() {
        static std::atomic<TMake> slot{nullptr};
        return slot;
    }
};

// Report, which an analyzer makes on first use; raises while no maker is installed.
inline TAnalysisReport& RequiredReport(TAnalysisReport* Report) {
    if (!Report) throw Exception("No report: the analysis reports are not started (ReportsStartup)");
    return *Report;
}

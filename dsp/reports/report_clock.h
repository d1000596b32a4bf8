// The clock the reports read their date and time from. The default clock formats the
// local time; tests install a fixed one.
#pragma once

#include <memory>
#include <string>

class TReportClock {
public:
    virtual ~TReportClock() = default;
    // The current date and time as the report prints it.
    virtual std::string Now() const = 0;
};

// The clock every report uses (the local-time clock unless replaced). Not thread-safe:
// install a clock before reports are made.
const TReportClock& ReportClock();
// Replaces the clock; null restores the local-time clock.
void SetReportClock(std::shared_ptr<const TReportClock> Clock);

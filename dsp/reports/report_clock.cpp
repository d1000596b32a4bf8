/*
 * Keeps one replaceable clock for the whole program and supplies the default, which prints local
 * time as day.month.year and a 24-hour time.
 */
#include "dsp/reports/report_clock.h"

#include <ctime>

namespace {

class TLocalClock : public TReportClock {
public:
    std::string Now() const override {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        const size_t n = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
        return std::string(text, n);
    }
};

// Built on first use, and non-null from then on because SetReportClock swaps null for a new local
// clock; ReportClock relies on this when it dereferences.
std::shared_ptr<const TReportClock>& Installed() {
    static std::shared_ptr<const TReportClock> clock = std::make_shared<TLocalClock>();
    return clock;
}

}  // namespace

const TReportClock& ReportClock() { return *Installed(); }

void SetReportClock(std::shared_ptr<const TReportClock> Clock) {
    Installed() = Clock ? std::move(Clock) : std::make_shared<TLocalClock>();
}

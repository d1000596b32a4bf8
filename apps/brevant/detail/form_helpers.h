// Small helpers several of the program's windows share.
#pragma once

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "signalio/reader/signal_read.h"
#include "visual/chart/chart.h"
#include "visual/series/fast_line_series.h"

namespace brevant_detail {

// Whether Name is an existing file (not a folder); an empty name is none.
inline bool FileExists(const std::string& Name) {
    std::error_code ec;
    return !Name.empty() && std::filesystem::is_regular_file(Name, ec);
}

// The reader's channels, at least one (the divisor of its interleaved lengths).
inline int Channels(const TSignalRead& Reader) { return std::max(Reader.GetChannelCount(), 1); }

// Shows the wait cursor for the life of the object.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A line series Owner owns, named and titled, drawn in Chart.
inline TRixFastLineSeries* MakeSeries(TComponent* Owner, TChart& Chart, const std::string& Name,
                                      const std::string& Title) {
    auto* s = new TRixFastLineSeries(Owner);
    s->SetName(Name);
    s->SetTitle(Title);
    s->SetParentChart(&Chart);
    return s;
}

}  // namespace brevant_detail

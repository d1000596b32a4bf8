// Reading back what a recording wrote, for the recording tests.
#pragma once

#include <string>
#include <vector>

#include "signalio/reader/signal_read.h"

// Every value of a signal file, interleaved, and its channel count.
inline std::vector<double> ReadAllValues(const std::string& Name, int& Channels) {
    TSignalRead r(nullptr);
    r.SetFileName(Name);
    r.OpenFile();
    Channels = r.GetChannelCount();
    const int64_t frames = r.RecordLength();
    std::vector<double> out;
    if (frames == 0) return out;
    r.SetLength(int(frames) * Channels);
    r.SetRecordPosition(0);
    r.Update();
    for (int i = 0; i < r.Data().Length(); ++i) out.push_back(r.Data().Values()[i]);
    r.CloseFile();
    return out;
}

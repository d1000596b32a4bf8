// Reading back what a recording wrote, for the recording tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dsp/pipeline/spectrum.h"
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

// The bytes of a WAV file's "data" chunk (empty when it has none).
inline std::vector<uint8_t> WavDataBytes(const std::string& Name) {
    std::ifstream f(Name, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &b[at + 4], 4);
        const size_t end = std::min(b.size(), at + 8 + size_t(size));
        if (std::memcmp(&b[at], "data", 4) == 0) return std::vector<uint8_t>(b.begin() + long(at + 8), b.begin() + long(end));
        at += 8 + size_t(size) + (size & 1);
    }
    return {};
}

// The frequency of a spectrum's largest line (0 for an empty spectrum).
inline double PeakFrequency(const TSpectrum& S) {
    const TVec& a = S.Amplt();
    int peak = 0;
    for (int i = 0; i < a.Length(); ++i)
        if (a.Values()[i] > a.Values()[peak]) peak = i;
    return a.Length() == 0 ? 0 : peak * S.SamplingFrequency() / (2.0 * S.Length());
}

// What the writer tests share: their fixture folder, the reader tests' scratch folder, a
// fixed WAV creation date, and a writer whose own block is filled from a list of values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "signalio/writer/signal_write.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace writer_test {

using reader_test::MessageOf;
using reader_test::ReadBytes;
using reader_test::TScratch;

// The writer's golden files (tests/data/signalio/writer/) and the sources it shares with
// other signal-file tests (tests/data/signalio/).
inline std::string Fixture(const std::string& Name) { return FolderDataPath("signalio/writer", Name); }

inline const char* const FixedDate = "14/12/2026";

// Installs the fixed date for the lifetime of the object.
class TFixedDate {
public:
    TFixedDate() { SetWaveDateSource([] { return std::string(FixedDate); }); }
    ~TFixedDate() { SetWaveDateSource(nullptr); }
};

// Block of Values (interleaved over Channels) at Fs as the signal's own data.
inline void SetBlock(TSignal& S, const std::vector<double>& Values, int Channels, double Fs) {
    S.SetComplex(false);
    S.SetChannelCount(Channels);
    S.SetLength(static_cast<int>(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) S.Data().Values()[i] = static_cast<TSample>(Values[i]);
    S.SetSamplingFrequency(Fs);
}

inline std::unique_ptr<TSignalWrite> MakeWriter(const std::string& File, TPrecision Precision = prDouble) {
    auto w = std::unique_ptr<TSignalWrite>(new TSignalWrite(nullptr));
    w->SetFileName(File);
    w->SetPrecision(Precision);
    return w;
}

// A ramp block: value i of block k is ((i * 7 + k * 13) mod 200) - 100.
inline std::vector<double> RampBlock(int K, int N) {
    std::vector<double> v(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) v[static_cast<size_t>(i)] = ((i * 7 + K * 13) % 200) - 100;
    return v;
}

}  // namespace writer_test

// The compressed-WAV fixtures and what sox says they decode to, as
// tools/signalio/formats/codec_fixtures.py wrote them (tests/data/signalio/formats/): the
// hash of sox's decoded values, its error against the source, and the source itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "signalio/formats/wave_format.h"
#include "tests/support/compressed_wav_files.h"
#include "tests/support/test_data.h"

namespace codec_test {

struct TOracle {
    int Channels = 1;
    int64_t SourceFrames = 0;  // 0: no source kept
    int64_t DecodedFrames = 0;
    uint64_t Hash = 0;  // FNV-1a 64 of the decoded values as 16-bit little-endian bytes
    double Rms = 0;     // sox's decode against the source, over the source's frames
    double Peak = 0;
};

// A format record of the plain fields (no codec bytes).
inline TACMWaveFormat PlainFormat(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits, uint16_t BlockAlign) {
    TACMWaveFormat f;
    f.SetFormatTag(Tag);
    f.SetChannels(Channels);
    f.SetSamplesPerSec(Rate);
    f.SetAvgBytesPerSec(Rate * BlockAlign);
    f.SetBitsPerSample(Bits);
    f.SetBlockAlign(BlockAlign);
    return f;
}

// The short fixtures live with the reader's, the longer ones here.
inline std::string CodecFixture(const std::string& Name) {
    const std::string own = TestDataPath("signalio/formats/" + Name);
    return std::filesystem::exists(own) ? own : TestDataPath("signalio/reader/" + Name);
}

inline const TOracle& Oracle(const std::string& Name) {
    static const std::map<std::string, TOracle> table = [] {
        std::map<std::string, TOracle> t;
        std::ifstream in(TestDataPath("signalio/formats/codec_oracle.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string name, hash;
            TOracle o;
            s >> name >> o.Channels >> o.SourceFrames >> o.DecodedFrames >> hash >> o.Rms >> o.Peak;
            o.Hash = std::stoull(hash, nullptr, 16);
            t[name] = o;
        }
        return t;
    }();
    const auto it = table.find(Name);
    if (it == table.end()) throw std::runtime_error("no oracle row " + Name);
    return it->second;
}

using compressed_wav::Fnv1a64;

// The source sox encoded, for a fixture of Channels channels that has one.
inline std::vector<int16_t> Source(int Channels) {
    const char* name = Channels == 1 ? "signalio/formats/speech_mono.s16" : "signalio/formats/speech_stereo.s16";
    std::ifstream in(TestDataPath(name), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> v(bytes.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return v;
}

// The rms and largest error of Decoded against Source over the source's values.
struct TError {
    double Rms = 0;
    double Peak = 0;
};

inline TError ErrorAgainst(const std::vector<int16_t>& Source, const std::vector<int16_t>& Decoded) {
    TError e;
    if (Decoded.size() < Source.size() || Source.empty()) return {INFINITY, INFINITY};
    double sum = 0;
    for (size_t i = 0; i < Source.size(); ++i) {
        const double d = double(Decoded[i]) - double(Source[i]);
        sum += d * d;
        e.Peak = std::max(e.Peak, std::fabs(d));
    }
    e.Rms = std::sqrt(sum / double(Source.size()));
    return e;
}

}  // namespace codec_test

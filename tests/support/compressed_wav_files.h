// The compressed WAV files of every kind the reader decodes (mu-law, A-law, IMA and
// Microsoft ADPCM, GSM 6.10; plain and extensible formats; as sox, ffmpeg and libsndfile
// write them) and what sox and libsndfile decode them to, as tools/compressed_wav_fixtures.py
// wrote them to tests/data/compressed_wav/.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_data.h"

namespace compressed_wav {

struct TFile {
    std::string Name;
    int Channels = 1;
    int64_t Frames = 0;  // decoded frames
    uint64_t Hash = 0;   // FNV-1a 64 of the decoded values as 16-bit little-endian bytes
    double Tone = 0;     // the tone of channel 0, Hz
    std::string Path() const { return TestDataPath("compressed_wav/" + Name); }
    // "ima_sox_1.wav": "ima"
    std::string Codec() const { return Name.substr(0, Name.find('_')); }
    // Whether the codec decodes whole blocks of many frames (ADPCM, GSM 6.10).
    bool BlockCodec() const { return Codec() != "ulaw" && Codec() != "alaw"; }
};

inline const std::vector<TFile>& Files() {
    static const std::vector<TFile> files = [] {
        std::vector<TFile> v;
        std::ifstream in(TestDataPath("compressed_wav/decoded.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            TFile f;
            std::string hash;
            s >> f.Name >> f.Channels >> f.Frames >> hash >> f.Tone;
            f.Hash = std::stoull(hash, nullptr, 16);
            v.push_back(f);
        }
        return v;
    }();
    return files;
}

inline uint64_t Fnv1a64(const std::vector<int16_t>& Values) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int16_t v : Values) {
        const auto u = static_cast<uint16_t>(v);
        for (uint8_t b : {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)}) {
            h ^= b;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace compressed_wav

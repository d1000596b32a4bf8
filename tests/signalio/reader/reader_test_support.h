// What the reader tests share: the fixture folder, the values table that
// tools/signalio/reader/reader_fixtures.py wrote beside the fixtures, a scratch folder for damaged
// copies, and readers made without owner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "numeric/core/types.h"
#include "platform/exceptions.h"
#include "signalio/reader/signal_read.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace reader_test {

inline std::string Fixture(const std::string& Name) { return TestDataPath("signalio/reader/" + Name); }

struct TExpected {
    int Channels = 1;
    double Fs = 0;
    int Precision = 0;
    bool Complex = false;
    std::vector<double> Values;  // complex as (re, im) pairs
};

// Rows by "<file>" or "<file>#<record>".
inline const std::map<std::string, TExpected>& Table() {
    static const std::map<std::string, TExpected> table = [] {
        std::map<std::string, TExpected> t;
        std::ifstream in(Fixture("expected.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string name, fs;
            TExpected e;
            int complex = 0;
            s >> name >> e.Channels >> fs >> e.Precision >> complex;
            e.Fs = std::stod(fs);
            e.Complex = complex != 0;
            std::string v;
            while (s >> v) e.Values.push_back(std::stod(v));
            t[name] = e;
        }
        return t;
    }();
    return table;
}

inline const TExpected& Expected(const std::string& Key) {
    const auto it = Table().find(Key);
    if (it == Table().end()) throw std::runtime_error("no expected row " + Key);
    return it->second;
}

// A sample holds a stored value as the sample type converts it (NaN for NaN).
inline bool Holds(TSample Got, double Stored) {
    if (std::isnan(Stored)) return std::isnan(Got);
    return Got == static_cast<TSample>(Stored);
}

inline std::unique_ptr<TSignalRead> MakeReader(const std::string& File = std::string()) {
    auto r = std::unique_ptr<TSignalRead>(new TSignalRead(nullptr));
    if (!File.empty()) r->SetFileName(File);
    return r;
}

inline std::vector<uint8_t> ReadBytes(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own, removed with the object, with files written into it.
class TScratch : public TTempDir {
public:
    TScratch() : TTempDir("wavemire_signalio") {}
    std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) const {
        const std::string p = (*this)(Name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return p;
    }
    std::string Write(const std::string& Name, const std::string& Text) const {
        return Write(Name, std::vector<uint8_t>(Text.begin(), Text.end()));
    }
};

inline std::string MessageOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// Reads Frames positions from Position in one block.
inline void ReadBlock(TSignalRead& R, int64_t Position, int Frames) {
    R.SetLength(Frames * R.GetChannelCount());
    R.SetRecordPosition(-1);
    R.SetRecordPosition(Position);
}

}  // namespace reader_test

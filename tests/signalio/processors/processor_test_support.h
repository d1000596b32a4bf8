// What the file-processor tests share: the fixtures and numpy's expected values, a
// scratch folder per test, running a job to its end on the event loop, and reading a
// whole file back.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "signalio/processors/processors_startup.h"
#include "signalio/reader/signal_read.h"
#include "tests/signalio/reader/reader_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace processor_test {

inline std::string Fixture(const std::string& Name) { return TestDataPath("signalio/processors/" + Name); }

// Rows of a table written by the fixture scripts (expected.txt by default), by name.
inline const std::vector<double>& Expected(const std::string& Name, const std::string& Table = "expected.txt") {
    static std::map<std::string, std::map<std::string, std::vector<double>>> tables;
    auto& t = tables[Table];
    if (t.empty()) {
        std::ifstream in(Fixture(Table));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string name, v;
            s >> name;
            auto& row = t[name];
            while (s >> v) row.push_back(std::stod(v));
        }
    }
    const auto it = t.find(Name);
    if (it == t.end()) throw std::runtime_error("no expected row " + Name + " in " + Table);
    return it->second;
}

using ::TTempDir;

// Text split at every Delimiter (empty fields kept).
inline std::vector<std::string> SplitFields(const std::string& Text, char Delimiter) {
    std::vector<std::string> f(1);
    for (char c : Text) {
        if (c == Delimiter)
            f.emplace_back();
        else
            f.back() += c;
    }
    return f;
}

// Writes the bytes given as hexadecimal digits to File.
inline void WriteBytes(const std::string& File, const std::string& Hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) bytes += static_cast<char>(std::stoi(Hex.substr(i, 2), nullptr, 16));
    std::ofstream(File, std::ios::binary) << bytes;
}

// The numbers of a space-separated text ("nan", "inf" and subnormal values included).
inline std::vector<double> Numbers(const std::string& Text) {
    std::vector<double> v;
    std::istringstream s(Text);
    std::string t;
    // strtod: subnormal values are values here, not range errors.
    while (s >> t) v.push_back(std::strtod(t.c_str(), nullptr));
    return v;
}

// Runs the main thread's event loop until every job has finished (false after 30 s).
inline bool WaitAll(const std::vector<TFileProcessor*>& Jobs) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        bool all = true;
        for (auto* j : Jobs) all = all && j->Finished();
        if (all) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Process, then wait; fails the test when the run does not end or ends with an error.
inline void RunJob(TFileProcessor& Job, const std::string& Src, const std::string& Dst) {
    Job.Process(Src, Dst);
    ASSERT_TRUE(WaitAll({&Job}));
    ASSERT_EQ(Job.TerminatingException(), "");
}

// What a row of a job sweep table gives: the job's class, its source file as bytes, the
// destination's extension and the settings of the run.
struct TJobRow {
    std::string Job, SrcExt, SrcBytes, DstExt, Expression;
    int Precision = 0, Channel = -1;
    bool SourcePrecision = false;
    double Scale = 1;
    int64_t Start = 0, Stop = -1;
};

// The tab-separated rows of a sweep table (comment lines skipped), each of Fields fields.
inline std::vector<std::vector<std::string>> TableRows(const std::string& Table, size_t Fields) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(Fixture(Table));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        rows.push_back(SplitFields(line, '\t'));
        if (rows.back().size() != Fields) throw std::runtime_error("bad row: " + line.substr(0, 60));
    }
    return rows;
}

// Reads the first six fields of a row: job, source extension, source bytes, destination
// extension, precision, source precision.
inline void ReadJobFields(TJobRow& Row, const std::vector<std::string>& F) {
    Row.Job = F[0];
    Row.SrcExt = F[1];
    Row.SrcBytes = F[2];
    Row.DstExt = F[3];
    Row.Precision = std::stoi(F[4]);
    Row.SourcePrecision = F[5] == "1";
}

// Writes the row's source as Src and creates its job with the row's settings.
inline std::unique_ptr<TFileProcessor> MakeRowJob(const TJobRow& Row, const std::string& Src) {
    WriteBytes(Src, Row.SrcBytes);
    std::unique_ptr<TFileProcessor> job = CreateFileProcessor(Row.Job);
    job->SetScaleFactor(Row.Scale);
    job->SetExpression(Row.Expression);
    job->SetSelectionStart(Row.Start);
    job->SetSelectionStop(Row.Stop);
    job->SetChannel(Row.Channel);
    job->SetSourcePrecision(Row.SourcePrecision);
    job->SetPrecision(static_cast<TPrecision>(Row.Precision));
    return job;
}

// Runs Job to its end; the message that refused or ended the run, empty after a normal end.
inline std::string RunForMessage(TFileProcessor& Job, const std::string& Src, const std::string& Dst) {
    try {
        Job.Process(Src, Dst);
        if (!WaitAll({&Job})) return "the run did not end";
        return Job.TerminatingException();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A refusal of a sweep table ("!" and the message, SRC standing for the source's name):
// the run ended with that message and left no destination behind.
inline void ExpectRefusal(const std::string& Expected, const std::string& Message, const std::string& Src,
                          const std::string& Dst) {
    std::string want = Expected.substr(1);
    const auto at = want.find("SRC");
    if (at != std::string::npos) want.replace(at, 3, Src);
    EXPECT_NE(Message.find(want), std::string::npos) << Message;
    EXPECT_FALSE(std::filesystem::exists(Dst));
}

// Runs the job of every row (a TJobRow with Expected, the row's expectation for this
// build) in a scratch folder. A refusal ("!message") is checked here; after a normal end
// Check(row, job, source, destination) checks the rest.
template <class TRow, class TCheck>
void RunRows(const std::vector<TRow>& Rows, TCheck Check) {
    ASSERT_FALSE(Rows.empty());
    TTempDir dir;
    for (size_t k = 0; k < Rows.size(); ++k) {
        const TRow& c = Rows[k];
        const std::string name = "case" + std::to_string(k);
        SCOPED_TRACE(name + " " + c.Job + " " + c.SrcExt + " -> " + c.DstExt + " precision " +
                     std::to_string(c.Precision) + " expression '" + c.Expression + "'");
        const std::string src = dir(name + c.SrcExt), dst = dir(name + "/out" + c.DstExt);
        const std::unique_ptr<TFileProcessor> job = MakeRowJob(c, src);
        const std::string message = RunForMessage(*job, src, dst);
        if (c.Expected.rfind('!', 0) == 0) {
            ExpectRefusal(c.Expected, message, src, dst);
            continue;
        }
        ASSERT_EQ(message, "");
        Check(c, *job, src, dst);
    }
}

struct TFileValues {
    int Channels = 0;
    double Fs = 0;
    TPrecision Precision = prDouble;
    std::vector<double> Values;  // interleaved
};

// The whole first record of File, read in one block.
inline TFileValues ReadAll(const std::string& File) {
    TSignalRead r(nullptr);
    r.SetFileName(File);
    r.OpenFile();
    TFileValues v;
    v.Channels = r.GetChannelCount();
    v.Fs = r.SamplingFrequency();
    v.Precision = r.Precision();
    const int64_t frames = r.RecordLength();
    if (frames > 0) {
        r.SetLength(static_cast<int>(frames) * v.Channels);
        r.SetRecordPosition(0);
        for (int i = 0; i < r.Data().Length(); ++i) v.Values.push_back(r.Data().Values()[i]);
    }
    r.CloseFile();
    return v;
}

using reader_test::MessageOf;

}  // namespace processor_test

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_convert_sweep {

using namespace processor_test;

constexpr bool Single = sizeof(TSample) == sizeof(float);

// One row of convert_sweep.txt (tools/signalio/sweep_convert_jobs.py): a copying job, its
// source file as bytes, its settings, and numpy's values of the destination for each
// build, or the message that refuses the run.
struct TCase {
    std::string Job, SrcExt, SrcBytes, DstExt, Expression, Expected;
    int Precision = 0, Channel = -1, OutChannels = 0;
    bool SourcePrecision = false;
    double Scale = 1;
    int64_t Start = 0, Stop = -1;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    std::ifstream in(Fixture("convert_sweep.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitFields(line, '\t');
        if (f.size() != 14) throw std::runtime_error("bad row: " + line.substr(0, 60));
        TCase c;
        c.Job = f[0];
        c.SrcExt = f[1];
        c.SrcBytes = f[2];
        c.DstExt = f[3];
        c.Precision = std::stoi(f[4]);
        c.SourcePrecision = f[5] == "1";
        c.Scale = std::stod(f[6]);
        c.Expression = f[7];
        c.Start = std::stoll(f[8]);
        c.Stop = std::stoll(f[9]);
        c.Channel = std::stoi(f[10]);
        c.OutChannels = std::stoi(f[11]);
        c.Expected = f[Single ? 13 : 12];
        cases.push_back(c);
    }
    return cases;
}

// The values of a text destination as written (a one-line .asc has no rate to read back).
std::vector<double> TextValues(const std::string& File, const std::string& Ext) {
    std::ifstream in(File, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<double> v;
    for (size_t i = Ext == ".sfs" ? 3 : 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        auto f = SplitFields(lines[i], '\t');
        if (Ext == ".asc") f.erase(f.begin());
        for (const auto& t : f) v.push_back(std::strtod(t.c_str(), nullptr));
    }
    return v;
}

void Replace(std::string& Text, const std::string& From, const std::string& To) {
    const auto at = Text.find(From);
    if (at != std::string::npos) Text.replace(at, From.size(), To);
}

// Small sources of every sample format (WAV, .dat of every precision, .bin, .dbn) with full
// scale, beyond full scale, NaN, INF, tiny and just-below-integer values, copied by the
// four copying jobs into every destination format and precision, with ScaleFactor (0 and
// NaN read as 1), an expression, a selection and a channel: every written value is the
// one numpy's transcription of the truncating, saturating sample conversion gives (exact
// for the binary formats; 15 significant digits, 7 in single precision, for text). Empty
// selections, absent channels and a precision WAV cannot hold are refused with their
// message, and nothing is left behind.
TEST(ConvertSweep, WrittenValuesAgreeWithNumpy) {
    const std::vector<TCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    TTempDir dir;
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        const std::string name = "case" + std::to_string(k);
        SCOPED_TRACE(name + " " + c.Job + " " + c.SrcExt + " -> " + c.DstExt + " precision " +
                     std::to_string(c.Precision) + " expression '" + c.Expression + "'");
        const std::string src = dir(name + c.SrcExt), dst = dir(name + "/out" + c.DstExt);
        WriteBytes(src, c.SrcBytes);
        const std::unique_ptr<TFileProcessor> job = CreateFileProcessor(c.Job);
        job->SetScaleFactor(c.Scale);
        job->SetExpression(c.Expression);
        job->SetSelectionStart(c.Start);
        job->SetSelectionStop(c.Stop);
        job->SetChannel(c.Channel);
        job->SetSourcePrecision(c.SourcePrecision);
        job->SetPrecision(static_cast<TPrecision>(c.Precision));

        std::string message;
        try {
            job->Process(src, dst);
            ASSERT_TRUE(WaitAll({job.get()}));
            message = job->TerminatingException();
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (c.Expected.rfind('!', 0) == 0) {
            std::string want = c.Expected.substr(1);
            Replace(want, "SRC", src);
            EXPECT_NE(message.find(want), std::string::npos) << message;
            EXPECT_FALSE(std::filesystem::exists(dst));
            continue;
        }
        ASSERT_EQ(message, "");
        if (c.DstExt == ".raw" || c.DstExt == ".pcm")
            std::ofstream(dir(name + "/out.header")) << "Sampling frequency = 1\r\nNumber of channels = "
                                                     << c.OutChannels << "\r\nPrecision = " << c.Precision
                                                     << "\r\nComplex = false\r\n";
        const bool text = c.DstExt == ".asc" || c.DstExt == ".sfs" || c.DstExt == ".txt";
        std::vector<double> got;
        if (text) {
            got = TextValues(dst, c.DstExt);
        } else {
            const TFileValues out = ReadAll(dst);
            if (c.DstExt == ".wav" || c.DstExt == ".dat") {
                EXPECT_EQ(out.Channels, c.OutChannels);
            }
            got = out.Values;
        }
        const std::vector<double> want = Numbers(c.Expected);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const double w = static_cast<TSample>(want[i]), g = got[i];
            if (std::isnan(w)) {
                EXPECT_TRUE(std::isnan(g)) << "value " << i;
            } else if (text && std::isfinite(w)) {
                EXPECT_NEAR(g, w, std::fabs(w) * (Single ? 6e-7 : 1e-14)) << "value " << i;
            } else {
                EXPECT_EQ(g, w) << "value " << i;
            }
        }
    }
}

}  // namespace test_convert_sweep
}  // namespace

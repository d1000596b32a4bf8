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

// One row of convert_sweep.txt (tools/signalio/processors/convert_sweep.py): a copying job, its
// source file as bytes, its settings, and numpy's values of the destination for each
// build, or the message that refuses the run.
struct TCase : TJobRow {
    std::string Expected;
    int OutChannels = 0;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (const auto& f : TableRows("convert_sweep.txt", 14)) {
        TCase c;
        ReadJobFields(c, f);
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

// Small sources of every sample format (WAV, .dat of every precision, .bin, .dbn) with full
// scale, beyond full scale, NaN, INF, tiny and just-below-integer values, copied by the
// four copying jobs into every destination format and precision, with ScaleFactor (0 and
// NaN read as 1), an expression, a selection and a channel: every written value is the
// one numpy's transcription of the truncating, saturating sample conversion gives (exact
// for the binary formats; 15 significant digits, 7 in single precision, for text). Empty
// selections, absent channels and a precision WAV cannot hold are refused with their
// message, and nothing is left behind.
TEST(ConvertSweep, WrittenValuesAgreeWithNumpy) {
    RunRows(Cases(), [](const TCase& c, TFileProcessor&, const std::string&, const std::string& dst) {
        if (c.DstExt == ".raw" || c.DstExt == ".pcm")
            std::ofstream(std::filesystem::path(dst).replace_extension(".header"))
                << "Sampling frequency = 1\r\nNumber of channels = " << c.OutChannels << "\r\nPrecision = " << c.Precision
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
    });
}

}  // namespace test_convert_sweep
}  // namespace

// WAV files drawn over the range such files hold (every sample kind, plain and extensible
// tags, 1 to 70 channels, 1 Hz to 384 kHz, 0, 1 and odd frame counts, odd chunks with pad
// bytes around "data", sizes larger than the file, 0 and 0xFFFFFFFF, frames cut short),
// with the files that showed faults: an empty "data" chunk followed by another chunk, and
// extensible files whose subformat is A-law or mu-law. The table holds each file as hex
// and the values numpy, scipy or sox decoded from it (tools/signalio/reader/wav_sweep.py);
// every value must come back exactly, in one block and in blocks of three frames.
// A second table (tools/signalio/wav_fields_sweep.py) holds header fields that table keeps
// right: odd byte rates, block aligns short of wBitsPerSample (read by the bits, as sox,
// libsndfile and the wave module read them), bits below the container, chunks before
// "fmt " and a second "data" chunk, bytes after the RIFF chunk, odd RIFF sizes, long
// "fmt " chunks, data sizes of 2^31 and more describing bytes the file lacks; and the
// files that must be refused with a message: float data in 1 to 3 bytes, block aligns
// that split no whole samples.
#include <gtest/gtest.h>

#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_wav_sweep {

using namespace reader_test;

namespace {

struct TRow {
    std::string Label;
    int Channels = 0;
    double Rate = 0;
    int Precision = 0;
    std::vector<uint8_t> Bytes;
    std::vector<double> Values;
    // A file that must be refused: the end of the message it raises.
    std::string Error;
};

// Rows "label channels rate precision hex values" or "label ERR hex message".
std::vector<TRow> Rows(const std::string& Table) {
    std::vector<TRow> rows;
    std::ifstream in(Fixture(Table));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        TRow r;
        std::string hex, v, channels;
        s >> r.Label >> channels;
        if (channels == "ERR") {
            s >> hex >> std::ws;
            std::getline(s, r.Error);
        } else {
            r.Channels = std::stoi(channels);
            s >> r.Rate >> r.Precision >> hex;
            while (s >> v) r.Values.push_back(std::stod(v));
        }
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            r.Bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        rows.push_back(std::move(r));
    }
    return rows;
}

void CheckRows(const std::vector<TRow>& rows) {
    TScratch scratch;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Label);
        if (!row.Error.empty()) {
            auto r = MakeReader(scratch.Write("sweep.wav", row.Bytes));
            const std::string m = MessageOf([&] { r->OpenFile(); });
            EXPECT_TRUE(m.size() >= row.Error.size() && m.compare(m.size() - row.Error.size(), row.Error.size(),
                                                                  row.Error) == 0)
                << m;
            EXPECT_FALSE(r->FileIsOpen());
            continue;
        }
        auto r = MakeReader(scratch.Write("sweep.wav", row.Bytes));
        r->OpenFile();
        ASSERT_EQ(r->GetChannelCount(), row.Channels);
        EXPECT_EQ(r->SamplingFrequency(), row.Rate);
        EXPECT_EQ(r->Precision(), row.Precision);
        const int64_t frames = int64_t(row.Values.size()) / row.Channels;
        ASSERT_EQ(r->RecordLength(), frames);
        EXPECT_DOUBLE_EQ(r->RecordTime(), double(frames) / row.Rate);
        for (int block : {int(std::max<int64_t>(frames, 1)), 3}) {
            for (int64_t p = 0; p < std::max<int64_t>(frames, 1); p += block) {
                ReadBlock(*r, p, block);
                for (int i = 0; i < block * row.Channels; ++i) {
                    const size_t k = size_t(p * row.Channels + i);
                    const double want = k < row.Values.size() ? row.Values[k] : 0.0;
                    ASSERT_TRUE(Holds(r->Data().Values()[i], want))
                        << "value " << k << " in blocks of " << block << ": " << r->Data().Values()[i] << " != " << want;
                }
            }
        }
    }
}

TEST(WavSweep, EveryFileReadsAsTheIndependentDecode) {
    const std::vector<TRow> rows = Rows("wav_sweep.txt");
    ASSERT_GE(rows.size(), 100u);
    CheckRows(rows);
}

TEST(WavSweep, HeaderFieldsReadAsOtherReadersTakeThemOrAreRefused) {
    const std::vector<TRow> rows = Rows("wav_fields.txt");
    ASSERT_GE(rows.size(), 30u);
    CheckRows(rows);
}

}  // namespace

}  // namespace test_wav_sweep
}  // namespace

// Signal files other than WAV drawn over the range such files hold: .txt matrices in many
// number formats, decimal commas, CR LF / LF / CR line ends, trailing blanks and tabs,
// empty and prose lines, complex columns; .asc with tab, blank and fixed-width columns;
// .sfs and .sgl with counts above and below the values present; .raw, .pcm and .dbl in
// every sample code with their side file; .dat, .bin and .dbn records. The table holds each
// file (and its side file) as hex with the values an independent decode gave: Python's own
// number parser for the text, numpy for the binary values, sox for mu-law and A-law
// (tools/signalio/reader/text_sweep.py). Every value must come back exactly (as the sample
// type holds it), in one block and in blocks of three frames; the rate to the last digits
// its own arithmetic leaves (count / duration, 1 / |t2 - t1|).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_text_sweep {

using namespace reader_test;

namespace {

struct TRow {
    std::string Label, Ext;
    int Channels = 0;
    double Rate = 0;
    int Precision = 0;
    bool Complex = false;
    int Records = 0, Record = 0;
    std::vector<uint8_t> Bytes, Side;
    std::vector<double> Values;  // complex as (re, im) pairs
};

std::vector<uint8_t> FromHex(const std::string& Hex) {
    std::vector<uint8_t> b;
    if (Hex == "-") return b;
    for (size_t i = 0; i + 1 < Hex.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return b;
}

std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    std::ifstream in(Fixture("text_sweep.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        TRow r;
        std::string rate, hex, side, v;
        int complex = 0;
        s >> r.Label >> r.Ext >> r.Channels >> rate >> r.Precision >> complex >> r.Records >> r.Record >> hex >> side;
        r.Rate = std::strtod(rate.c_str(), nullptr);
        r.Complex = complex != 0;
        r.Bytes = FromHex(hex);
        r.Side = FromHex(side);
        // strtod, not stod: subnormal values are values, not range errors.
        while (s >> v) r.Values.push_back(std::strtod(v.c_str(), nullptr));
        rows.push_back(std::move(r));
    }
    return rows;
}

// One file: its parameters, and its values in one block and in blocks of three frames.
void CheckRow(const TRow& row) {
    TScratch scratch;
    if (!row.Side.empty()) scratch.Write("sweep.header", row.Side);
    auto r = MakeReader(scratch.Write("sweep" + row.Ext, row.Bytes));
    r->OpenFile();
    r->SetRecordNumber(row.Record);
    EXPECT_EQ(r->NumberOfRecords(), row.Records);
    ASSERT_EQ(r->GetChannelCount(), row.Channels);
    EXPECT_NEAR(r->SamplingFrequency(), row.Rate, 1e-12 * row.Rate);
    EXPECT_EQ(r->Precision(), row.Precision);
    ASSERT_EQ(r->Complex(), row.Complex);
    const int per = row.Complex ? 2 : 1;
    const int64_t frames = int64_t(row.Values.size()) / per / row.Channels;
    ASSERT_EQ(r->RecordLength(), frames);
    for (int block : {int(std::max<int64_t>(frames, 1)), 3}) {
        for (int64_t p = 0; p < std::max<int64_t>(frames, 1); p += block) {
            ReadBlock(*r, p, block);
            const TSample* got =
                row.Complex ? reinterpret_cast<const TSample*>(r->Data().CValues()) : r->Data().Values();
            for (int i = 0; i < block * row.Channels * per; ++i) {
                const size_t k = size_t(p * row.Channels * per + i);
                const double want = k < row.Values.size() ? row.Values[k] : 0.0;
                ASSERT_TRUE(Holds(got[i], want))
                    << "value " << k << " in blocks of " << block << ": " << got[i] << " != " << want;
            }
        }
    }
}

TEST(TextSweep, EveryFileReadsAsTheIndependentDecode) {
    const std::vector<TRow> rows = Rows();
    ASSERT_GE(rows.size(), 100u);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Label);
        try {
            CheckRow(row);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace

}  // namespace test_text_sweep
}  // namespace

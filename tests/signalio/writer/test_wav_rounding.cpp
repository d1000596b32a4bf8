// Values at and around full scale written to WAV in every precision with rnTrunc and
// rnRound: the ends of the range, +-1/2 LSB and one step of double and single precision
// either side, ties, values beyond the range, NaN, INF and -0, and random fractions. The
// table (tools/signalio/wav_fields_sweep.py) holds what each build must store, from a numpy
// transcription of the sample conversion; the files are read back by libsndfile, whose
// unnormalised values are the stored codes (8-bit less 128).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/signalio/writer/writer_test_support.h"

namespace {
namespace test_wav_rounding {

using namespace writer_test;

struct TRow {
    TPrecision Precision = prDouble;
    TRounding Rounding = rnTrunc;
    int Channels = 1;
    std::vector<double> Values, StoredDouble, StoredSingle;
};

std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    std::ifstream in(Fixture("wav_rounding.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        TRow r;
        int precision = 0, frames = 0;
        std::string rounding, word;
        s >> precision >> rounding >> r.Channels >> frames >> word;
        r.Precision = static_cast<TPrecision>(precision);
        r.Rounding = rounding == "round" ? rnRound : rnTrunc;
        std::vector<double>* column[] = {&r.Values, &r.StoredDouble, &r.StoredSingle};
        int k = 0;
        while (s >> word) {
            if (word == "|")
                ++k;
            else
                column[k]->push_back(std::strtod(word.c_str(), nullptr));  // (stod refuses subnormals)
        }
        EXPECT_EQ(r.Values.size(), size_t(frames) * size_t(r.Channels)) << line.substr(0, 40);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool SameValue(double Got, double Want) { return Got == Want || (std::isnan(Got) && std::isnan(Want)); }

TEST(WaveRounding, FullScaleValuesAreStoredAsTheConversionRulesSay) {
    const std::vector<TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 12u);
    const bool single = sizeof(TSample) == sizeof(float);
    TScratch scratch;
    TFixedDate date;
    for (const TRow& row : rows) {
        SCOPED_TRACE("precision " + std::to_string(row.Precision) + (row.Rounding == rnRound ? " round" : " trunc"));
        const std::string file = scratch("full_scale.wav");
        auto w = MakeWriter(file, row.Precision);
        w->SetRounding(row.Rounding);
        SetBlock(*w, row.Values, row.Channels, 8000);
        w->SaveDataToFile(file);

        SF_INFO info{};
        SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        const std::vector<double>& want = single ? row.StoredSingle : row.StoredDouble;
        ASSERT_EQ(info.channels, row.Channels);
        ASSERT_EQ(info.frames * info.channels, sf_count_t(want.size()));
        sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        std::vector<double> got(want.size());
        EXPECT_EQ(sf_readf_double(f, got.data(), info.frames), info.frames);
        sf_close(f);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(SameValue(got[i], want[i])) << "value " << i << " " << row.Values[i] << ": " << got[i]
                                                    << " != " << want[i];
    }
}

}  // namespace test_wav_rounding
}  // namespace

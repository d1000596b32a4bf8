// Compressed WAV decoded through libsndfile, against sox's own decoder (independent of
// libsndfile): whole files, and blocks read at any position (inside a codec block,
// across blocks, going back), including GSM, whose decoder reads forward only.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_compressed_wav {

using namespace reader_test;

namespace {

struct TCodec {
    const char* File;
    int Channels;
    const char* Tag;
};

const TCodec Codecs[] = {
    {"ima_mono.wav", 1, "IMA ADPCM"}, {"ima_stereo.wav", 2, "IMA ADPCM"}, {"ms_mono.wav", 1, "Microsoft ADPCM"},
    {"ms_stereo.wav", 2, "Microsoft ADPCM"}, {"ulaw_mono.wav", 1, "U-Law"}, {"ulaw_stereo.wav", 2, "U-Law"},
    {"alaw_mono.wav", 1, "A-Law"},   {"alaw_stereo.wav", 2, "A-Law"},   {"gsm_mono.wav", 1, "GSM 6.10"},
};

std::vector<int16_t> SoxDecode(const std::string& File) {
    const std::vector<uint8_t> bytes = ReadBytes(Fixture(File + ".s16"));
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

class CompressedWav : public ::testing::TestWithParam<TCodec> {};

TEST_P(CompressedWav, WholeFileEqualsSox) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    r->OpenFile();
    EXPECT_EQ(r->GetChannelCount(), c.Channels);
    EXPECT_EQ(r->SamplingFrequency(), 8000);
    EXPECT_EQ(r->Precision(), prSmallInt);
    EXPECT_EQ(r->FormatTagDescription(), c.Tag);
    const int64_t soxFrames = int64_t(sox.size()) / c.Channels;
    EXPECT_GE(r->RecordLength(), 2100);
    const int64_t frames = std::min(r->RecordLength(), soxFrames);
    ReadBlock(*r, 0, static_cast<int>(frames));
    for (int64_t i = 0; i < frames * c.Channels; ++i)
        ASSERT_EQ(r->Data().Values()[i], TSample(sox[size_t(i)])) << c.File << " value " << i;
}

TEST_P(CompressedWav, BlocksAtAnyPosition) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    r->OpenFile();
    const int64_t frames = std::min(r->RecordLength(), int64_t(sox.size()) / c.Channels);
    // Inside the first codec block, across blocks, far ahead, back to the start, back a
    // little, and the end of the record (zeros beyond it).
    const int64_t positions[] = {0, 17, 250, 480, 1500, 3, 1499, 700, frames - 40};
    for (int64_t p : positions) {
        ReadBlock(*r, p, 333);
        ASSERT_EQ(r->Length(), 333 * c.Channels);
        for (int i = 0; i < r->Length(); ++i) {
            const int64_t k = p * c.Channels + i;
            const TSample want = k < frames * c.Channels ? TSample(sox[size_t(k)]) : TSample(0);
            if (k >= frames * c.Channels && k < r->RecordLength() * c.Channels) continue;  // beyond sox's length
            ASSERT_EQ(r->Data().Values()[i], want) << c.File << " at " << p << " value " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CompressedWav, ::testing::ValuesIn(Codecs));

TEST(CompressedWav, DescriptionsAndForceLength) {
    auto r = MakeReader(Fixture("ima_stereo.wav"));
    r->OpenFile();
    EXPECT_EQ(r->FormatDescription(), "8000Hz, 4bit, 2ch ");
    // The block length is kept for any Length, with or without ForceLength.
    for (bool force : {true, false}) {
        r->SetForceLength(force);
        for (int frames : {1, 7, 505, 1000}) {
            ReadBlock(*r, 11, frames);
            EXPECT_EQ(r->Length(), frames * 2);
        }
    }
    auto g = MakeReader(Fixture("gsm_mono.wav"));
    g->OpenFile();
    EXPECT_EQ(g->FormatDescription(), "8000Hz, 0bit, 1ch ");
}

}  // namespace

}  // namespace test_compressed_wav
}  // namespace

// Compressed WAV read through the converter, against sox's own decoder (independent of
// libsndfile): whole files block after block, blocks at any position (inside a codec
// block, across buffers, going back), including GSM, whose blocks need those before
// them; how ForceLength decides the block length; and a format the codec refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "signalio/formats/acm_converter.h"
#include "tests/signalio/formats/codec_fixtures.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_compressed_wav {

using namespace reader_test;

namespace {

struct TCodec {
    const char* File;
    int Channels;
    const char* Tag;
    // The block length without ForceLength, in values: the converter's buffer.
    int BufferValues;
    // Whether ForceLength keeps any block length.
    bool KeepsLength;
};

// IMA ADPCM: 256-byte blocks of 505 frames (mono), 512-byte blocks of 505 frames (stereo),
// 4096-byte buffers; Microsoft ADPCM: blocks of 500 frames; GSM 6.10: 65-byte blocks of
// 320 frames, 4160-byte buffers; mu-law and A-law: 1024 samples.
const TCodec Codecs[] = {
    {"ima_mono.wav", 1, "IMA ADPCM", 16 * 505, false},
    {"ima_stereo.wav", 2, "IMA ADPCM", 8 * 505 * 2, false},
    {"ms_mono.wav", 1, "Microsoft ADPCM", 16 * 500, false},
    {"ms_stereo.wav", 2, "Microsoft ADPCM", 8 * 500 * 2, false},
    {"ulaw_mono.wav", 1, "U-Law", 1024, true},
    {"ulaw_stereo.wav", 2, "U-Law", 1024, true},
    {"alaw_mono.wav", 1, "A-Law", 1024, true},
    {"alaw_stereo.wav", 2, "A-Law", 1024, true},
    {"gsm_mono.wav", 1, "GSM 6.10", 64 * 320, false},
};

std::vector<int16_t> SoxDecode(const std::string& File) {
    const std::vector<uint8_t> bytes = ReadBytes(Fixture(File + ".s16"));
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

// The whole record read block after block as the reader's pull does it.
std::vector<int16_t> ReadAll(TSignalRead& R) {
    std::vector<int16_t> all;
    R.SetRecordPosition(-1);
    while (!R.IsEndOfFile()) {
        R.NextFrame();
        const int64_t left = (R.RecordLength() - R.RecordPosition()) * R.GetChannelCount();
        const int n = static_cast<int>(std::min<int64_t>(R.Length(), left));
        for (int i = 0; i < n; ++i) all.push_back(static_cast<int16_t>(R.Data().Values()[i]));
    }
    return all;
}

const std::string SuggestedLength =
    "Error reading audio file: The suggested Length of the data block can not be used with the current audio format!";

class CompressedWav : public ::testing::TestWithParam<TCodec> {};

TEST_P(CompressedWav, WholeFileEqualsSox) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    r->SetForceLength(false);
    r->OpenFile();
    EXPECT_EQ(r->GetChannelCount(), c.Channels);
    EXPECT_EQ(r->SamplingFrequency(), 8000);
    EXPECT_EQ(r->Precision(), prSmallInt);
    EXPECT_EQ(r->FormatTagDescription(), c.Tag);
    EXPECT_EQ(r->RecordLength() * c.Channels, int64_t(sox.size()));
    EXPECT_EQ(ReadAll(*r), sox);
}

TEST_P(CompressedWav, BlocksAtAnyPosition) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    r->SetForceLength(false);
    r->OpenFile();
    const int64_t frames = r->RecordLength();
    // Inside the first codec block, across blocks, far ahead, back to the start, back a
    // little, near the end (a shorter block), and past it (a block of zeros).
    const int64_t positions[] = {0, 17, 250, 480, 1500, 3, 1499, 700, frames - 40, frames + 5};
    for (int64_t p : positions) {
        ReadBlock(*r, p, 333);
        const int64_t left = std::max<int64_t>(frames - p, 0) * c.Channels;
        ASSERT_EQ(r->Length(), left > 0 ? std::min<int64_t>(c.BufferValues, left) : c.BufferValues) << p;
        for (int i = 0; i < r->Length(); ++i) {
            const int64_t k = p * c.Channels + i;
            const TSample want = k < int64_t(sox.size()) ? TSample(sox[size_t(k)]) : TSample(0);
            ASSERT_EQ(r->Data().Values()[i], want) << c.File << " at " << p << " value " << i;
        }
    }
}

TEST_P(CompressedWav, ForceLengthKeepsTheBlockOrRefusesTheFormat) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    ASSERT_TRUE(r->ForceLength());
    r->OpenFile();
    if (!c.KeepsLength) {
        // Whole codec blocks never give exactly the block: the read is refused and the
        // file closed; without ForceLength the same reader reads on.
        // (the reader's name, empty here, stands before a failure while it updates)
        EXPECT_EQ(MessageOf([&] { ReadBlock(*r, 11, 505); }), ": " + SuggestedLength);
        EXPECT_FALSE(r->FileIsOpen());
        EXPECT_FALSE(r->Acm().StreamOpen());
        r->SetForceLength(false);
        ReadBlock(*r, 11, 505);
        EXPECT_EQ(r->Length(), std::min<int64_t>(c.BufferValues, (r->RecordLength() - 11) * c.Channels));
        EXPECT_EQ(r->Data().Values()[0], TSample(sox[size_t(11 * c.Channels)]));
        return;
    }
    for (int frames : {1, 7, 505, 1000, 3000}) {
        for (int64_t p : {int64_t(0), int64_t(11), int64_t(2090)}) {
            ReadBlock(*r, p, frames);
            ASSERT_EQ(r->Length(), frames * c.Channels);
            for (int i = 0; i < r->Length(); ++i) {
                const int64_t k = p * c.Channels + i;
                const TSample want = k < int64_t(sox.size()) ? TSample(sox[size_t(k)]) : TSample(0);
                ASSERT_EQ(r->Data().Values()[i], want) << frames << " frames at " << p << " value " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CompressedWav, ::testing::ValuesIn(Codecs));

TEST(CompressedWav, LongFilesAcrossBuffersAndBack) {
    // Longer than one buffer of the converter: read on block after block (GSM keeps the
    // decoder's state from buffer to buffer), then at positions that go back and forth.
    for (const char* file : {"ima_long.wav", "gsm_long.wav"}) {
        SCOPED_TRACE(file);
        const codec_test::TOracle& o = codec_test::Oracle(file);
        auto r = MakeReader(codec_test::CodecFixture(file));
        r->SetForceLength(false);
        r->OpenFile();
        EXPECT_EQ(r->RecordLength(), o.DecodedFrames);
        const std::vector<int16_t> all = ReadAll(*r);
        ASSERT_EQ(int64_t(all.size()), o.DecodedFrames * o.Channels);
        EXPECT_EQ(codec_test::Fnv1a64(all), o.Hash) << "differs from sox's decode";
        const int64_t frames = r->RecordLength();
        const int64_t positions[] = {frames / 2, 5, frames - 3000, 20480 - 7, 20480 + 1, 1017, 0, frames / 3};
        for (int64_t p : positions) {
            ReadBlock(*r, p, 100);
            for (int i = 0; i < r->Length() && p * o.Channels + i < int64_t(all.size()); ++i)
                ASSERT_EQ(r->Data().Values()[i], TSample(all[size_t(p * o.Channels + i)])) << p << " value " << i;
        }
    }
}

TEST(CompressedWav, Descriptions) {
    auto r = MakeReader(Fixture("ima_stereo.wav"));
    r->OpenFile();
    EXPECT_EQ(r->FormatDescription(), "8000Hz, 4bit, 2ch ");
    auto g = MakeReader(Fixture("gsm_mono.wav"));
    g->OpenFile();
    EXPECT_EQ(g->FormatDescription(), "8000Hz, 0bit, 1ch ");
}

TEST(CompressedWav, AFormatTheCodecRefusesLeavesTheReaderClosed) {
    // IMA ADPCM with three channels: sox writes it, libsndfile does not decode it.
    auto r = MakeReader(codec_test::CodecFixture("ima_three.wav"));
    EXPECT_EQ(MessageOf([&] { r->OpenFile(); }),
              "Error when loading file ima_three.wav: Error reading audio file: Error calling acmFormatSuggest!");
    EXPECT_FALSE(r->FileIsOpen());
    EXPECT_FALSE(r->Acm().StreamOpen());
    EXPECT_EQ(MessageOf([&] { r->OpenFile(); }),
              "Error when loading file ima_three.wav: Error reading audio file: Error calling acmFormatSuggest!");
    // The same reader opens and reads a file it can decode.
    r->SetFileName(Fixture("ima_mono.wav"));
    r->SetForceLength(false);
    r->OpenFile();
    ReadBlock(*r, 0, 10);
    EXPECT_EQ(r->Data().Values()[5], TSample(SoxDecode("ima_mono.wav")[5]));
}

}  // namespace

}  // namespace test_compressed_wav
}  // namespace

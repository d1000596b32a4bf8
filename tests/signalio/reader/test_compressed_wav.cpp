// Compressed WAV read through the converter, against sox's own decoder (independent of
// libsndfile): whole files block after block, blocks at any position (inside a codec
// block, across codec blocks and the converter's buffers, going back, at the end of the
// data), including GSM, whose blocks need those before them; streaming; what ForceLength
// refuses, and the length a read gives a block without it; and a format the codec
// refuses. The files of every kind (the writers, channel counts and extensible formats)
// are tests/data/compressed_wav/.
//
// Without ForceLength the converter's buffers hold 1024 samples when the codec decodes
// that many source bytes to exactly 1024 samples, else the block align doubled up to at
// least 4096 source bytes; a read makes the block what one buffer decodes to. Worked out
// by hand from the files' "fmt " chunks (channels, block align, frames per block):
//   mu-law and A-law, 1, 2 or 4 channels: 1024 bytes decode to 1024 samples: 1024;
//   3 channels: 1024 bytes hold 341 frames, 1023 samples: 6144 bytes, 6144 samples;
//   5: 5120; 6: 6144; 7: 7168 (the align 5, 6, 7 doubled to 5120, 6144, 7168 bytes);
//   IMA ADPCM, align 256 (mono) or 512 (stereo), 505 frames a block: 512 bytes decode to
//   1010 samples; 4096 bytes, 16 or 8 blocks: 8080; align 1024 and 1017 frames (stereo):
//   4 blocks, 8136;
//   Microsoft ADPCM, 500 frames a block: 8000; align 1024 and 2036 frames (mono): 8144;
//   GSM 6.10, 0 bits a sample, align 65, 320 frames: 4160 bytes, 64 blocks: 20480.
#include <gtest/gtest.h>

#include <cstring>

#include "signalio/formats/acm_converter.h"
#include "tests/signalio/formats/codec_fixtures.h"
#include "tests/signalio/reader/reader_test_support.h"
#include "tests/support/compressed_wav_files.h"

namespace {
namespace test_compressed_wav {

using namespace reader_test;

namespace {

struct TCodec {
    const char* File;
    int Channels;
    const char* Tag;
    bool BlockCoded;  // whole codec blocks of many frames (ADPCM, GSM 6.10)
    int Buffer;       // the values one buffer decodes to without ForceLength
};

const TCodec Codecs[] = {
    {"ima_mono.wav", 1, "IMA ADPCM", true, 8080},      {"ima_stereo.wav", 2, "IMA ADPCM", true, 8080},
    {"ms_mono.wav", 1, "Microsoft ADPCM", true, 8000}, {"ms_stereo.wav", 2, "Microsoft ADPCM", true, 8000},
    {"ulaw_mono.wav", 1, "U-Law", false, 1024},        {"ulaw_stereo.wav", 2, "U-Law", false, 1024},
    {"alaw_mono.wav", 1, "A-Law", false, 1024},        {"alaw_stereo.wav", 2, "A-Law", false, 1024},
    {"gsm_mono.wav", 1, "GSM 6.10", true, 20480},
};

// The length a read at Position gives the block without ForceLength: one buffer's
// values, fewer where the data ends first; past the data the block keeps Kept values.
int64_t LengthWithoutForce(int64_t Buffer, int64_t Frames, int Channels, int64_t Position, int64_t Kept) {
    const int64_t left = (Frames - Position) * Channels;
    return left > 0 ? std::min(Buffer, left) : Kept;
}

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
    // little, near the end (a shorter block), and past it (a block of zeros that keeps
    // its length).
    const int64_t positions[] = {0, 17, 250, 480, 1500, 3, 1499, 700, frames - 40, frames + 5};
    for (int64_t p : positions) {
        ReadBlock(*r, p, 333);
        ASSERT_EQ(r->Length(), LengthWithoutForce(c.Buffer, frames, c.Channels, p, 333 * c.Channels)) << p;
        for (int i = 0; i < r->Length(); ++i) {
            const int64_t k = p * c.Channels + i;
            const TSample want = k < int64_t(sox.size()) ? TSample(sox[size_t(k)]) : TSample(0);
            ASSERT_EQ(r->Data().Values()[i], want) << c.File << " at " << p << " value " << i;
        }
    }
}

// With ForceLength the converter's buffers are sized for the block: a length whose source
// bytes the codec does not decode to exactly the block is refused, and the file closed.
// mu-law and A-law decode every whole number of frames exactly; the block codecs no
// length at all (a codec block holds a header beside its frames). Without ForceLength the
// same reader reads from where it was refused, one buffer's values.
TEST_P(CompressedWav, ForceLengthReadsOnlyLengthsTheCodecDecodesExactly) {
    const TCodec& c = GetParam();
    const std::vector<int16_t> sox = SoxDecode(c.File);
    auto r = MakeReader(Fixture(c.File));
    ASSERT_TRUE(r->ForceLength());
    r->OpenFile();
    // (the reader's name, empty here, stands before a failure while it updates)
    for (int frames : {1, 7, 505, 1000, 3000}) {
        for (int64_t p : {int64_t(0), int64_t(11), int64_t(2090)}) {
            if (c.BlockCoded) {
                ASSERT_EQ(MessageOf([&] { ReadBlock(*r, p, frames); }), ": " + SuggestedLength) << frames;
                ASSERT_FALSE(r->FileIsOpen());
                ASSERT_FALSE(r->Acm().StreamOpen());
                continue;
            }
            ReadBlock(*r, p, frames);
            ASSERT_EQ(r->Length(), frames * c.Channels);
            for (int i = 0; i < r->Length(); ++i) {
                const int64_t k = p * c.Channels + i;
                const TSample want = k < int64_t(sox.size()) ? TSample(sox[size_t(k)]) : TSample(0);
                ASSERT_EQ(r->Data().Values()[i], want) << frames << " frames at " << p << " value " << i;
            }
        }
    }
    auto partOfAFrame = [&] {
        r->SetLength(505 * c.Channels + 1);
        r->SetRecordPosition(-1);
        r->SetRecordPosition(11);
    };
    if (c.Channels > 1) {
        EXPECT_EQ(MessageOf(partOfAFrame), ": " + SuggestedLength);
        EXPECT_FALSE(r->FileIsOpen());
        EXPECT_FALSE(r->Acm().StreamOpen());
    }
    r->SetForceLength(false);
    partOfAFrame();
    ASSERT_EQ(r->Length(), LengthWithoutForce(c.Buffer, r->RecordLength(), c.Channels, 11, 0));
    for (int i = 0; i < r->Length(); ++i)
        ASSERT_EQ(r->Data().Values()[i], TSample(sox[size_t(11 * c.Channels + i)])) << i;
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
              "Error when loading file ima_three.wav: Error calling acmFormatSuggest!");
    EXPECT_FALSE(r->FileIsOpen());
    EXPECT_FALSE(r->Acm().StreamOpen());
    EXPECT_EQ(MessageOf([&] { r->OpenFile(); }),
              "Error when loading file ima_three.wav: Error calling acmFormatSuggest!");
    // The same reader opens and reads a file it can decode.
    r->SetFileName(Fixture("ima_mono.wav"));
    r->SetForceLength(false);
    r->OpenFile();
    ReadBlock(*r, 0, 10);
    EXPECT_EQ(r->Data().Values()[5], TSample(SoxDecode("ima_mono.wav")[5]));
}

// ---------------------------------------------------------------------------------
// Every kind, as sox, ffmpeg and libsndfile write it (tests/data/compressed_wav/)

using compressed_wav::TFile;

// A reader of the file, open, without ForceLength.
std::unique_ptr<TSignalRead> OpenWithoutForceLength(const TFile& F) {
    auto r = MakeReader(F.Path());
    r->SetForceLength(false);
    r->OpenFile();
    return r;
}

// The values of the whole record read block after block (without ForceLength), checked
// against sox's decoding.
std::vector<int16_t> WholeRecord(const TFile& F) {
    auto r = OpenWithoutForceLength(F);
    EXPECT_EQ(r->RecordLength(), F.Frames);
    const std::vector<int16_t> v = ReadAll(*r);
    EXPECT_EQ(compressed_wav::Fnv1a64(v), F.Hash) << "differs from sox's and libsndfile's decoding";
    return v;
}

// The values one buffer of the file decodes to without ForceLength (worked out above).
int64_t BufferValues(const TFile& F) {
    const std::string codec = F.Codec();
    if (codec == "gsm") return 20480;
    if (codec == "ima") return F.Name == "ima_ffmpeg_2.wav" ? 8136 : 8080;
    if (codec == "ms") return F.Name == "ms_ffmpeg_1.wav" ? 8144 : 8000;
    switch (F.Channels) {
        case 3: return 6144;
        case 5: return 5120;
        case 6: return 6144;
        case 7: return 7168;
        default: return 1024;
    }
}

// The block holds Values values from frame Position on: the decoded ones, zeros past them.
void ExpectBlock(const TSignalRead& R, const std::vector<int16_t>& All, int64_t Position, int64_t Values) {
    ASSERT_EQ(R.Length(), Values) << "the block's length";
    ASSERT_EQ(R.RecordPosition(), Position);
    for (int i = 0; i < Values; ++i) {
        const int64_t k = Position * R.GetChannelCount() + i;
        const TSample want = k < int64_t(All.size()) ? TSample(All[size_t(k)]) : TSample(0);
        ASSERT_EQ(R.Data().Values()[i], want) << "frame " << Position << ", value " << i;
    }
}

class CompressedWavKinds : public ::testing::TestWithParam<TFile> {};

TEST_P(CompressedWavKinds, TheWholeRecordBlockAfterBlock) {
    const TFile& f = GetParam();
    EXPECT_EQ(int64_t(WholeRecord(f).size()), f.Frames * f.Channels);
}

// Without ForceLength every read makes the block one buffer's values from its position,
// whatever length it had: fewer at the end of the data, and past the end the length it
// had, as zeros.
TEST_P(CompressedWavKinds, EveryReadTakesOneBufferFromItsPosition) {
    const TFile& f = GetParam();
    const std::vector<int16_t> all = WholeRecord(f);
    auto r = OpenWithoutForceLength(f);
    const int ch = f.Channels;
    const int64_t frames = r->RecordLength();
    const int64_t block = r->Acm().BlockFrames();
    const int64_t values = BufferValues(f);
    const int64_t buffer = values / ch;
    struct TCase {
        const char* What;
        int64_t Position;
        int Values;
    };
    const TCase cases[] = {
        {"the first frame", 0, 37 * ch},
        {"frame 1", 1, 37 * ch},
        {"across frame 1024", 1000, 37 * ch},
        {"across the second codec block", std::max<int64_t>(2 * block - 5, 7), 37 * ch},
        {"across the converter's buffer", buffer - 3, 37 * ch},
        {"a frame and a value", 5, ch + 1},
        {"the last partial block", frames - 10, 37 * ch},
        {"past the end", frames + 5, 37 * ch},
        {"back near the start", 3, 2048 * ch},
        {"the whole record from frame 1", 1, static_cast<int>(frames * ch)},
        {"one value", frames / 2, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        r->SetLength(c.Values);
        r->SetRecordPosition(-1);
        r->SetRecordPosition(c.Position);
        ExpectBlock(*r, all, c.Position, LengthWithoutForce(values, frames, ch, c.Position, c.Values));
    }
    // Frames are counted in blocks of the length the last read gave.
    r->SetLength(37 * ch);
    r->SetFrameNumber(0);
    const int64_t first = std::min(values, frames * ch);
    ExpectBlock(*r, all, 0, first);
    r->SetFrameNumber(1);
    ExpectBlock(*r, all, first / ch, LengthWithoutForce(values, frames, ch, first / ch, first));
}

// Streaming hands on one buffer's values a block, the last block what is left.
TEST_P(CompressedWavKinds, StreamsOneBufferABlockToTheEnd) {
    const TFile& f = GetParam();
    const std::vector<int16_t> all = WholeRecord(f);
    auto r = OpenWithoutForceLength(f);
    const int64_t values = BufferValues(f);
    r->SetLength(37 * f.Channels);
    r->SetContinuous(true);
    std::vector<int16_t> streamed;
    int64_t blocks = 0;
    while (r->Pull() != pipeEnd) {
        const int64_t at = values / f.Channels * blocks;
        ExpectBlock(*r, all, at, LengthWithoutForce(values, f.Frames, f.Channels, at, 0));
        for (int i = 0; i < r->Length(); ++i) streamed.push_back(static_cast<int16_t>(r->Data().Values()[i]));
        ASSERT_LT(++blocks, 1000);
    }
    EXPECT_EQ(blocks, (f.Frames * f.Channels + values - 1) / values);
    EXPECT_EQ(streamed.size(), all.size());
    EXPECT_TRUE(streamed == all);
}

// With ForceLength (how the programs read) mu-law and A-law files of every kind read at
// the analyser's frame lengths, and only a length that is not whole frames is refused;
// the block codecs refuse every length.
TEST_P(CompressedWavKinds, ForceLengthReadsWholeFramesOfMuLawAndALaw) {
    const TFile& f = GetParam();
    const std::vector<int16_t> all = WholeRecord(f);
    auto r = MakeReader(f.Path());
    ASSERT_TRUE(r->ForceLength());
    r->OpenFile();
    for (int frames : {2048, 1024, 37}) {
        for (int64_t p : {int64_t(0), int64_t(1), int64_t(1000), f.Frames - 100}) {
            if (f.BlockCodec()) {
                ASSERT_EQ(MessageOf([&] { ReadBlock(*r, p, frames); }), ": " + SuggestedLength) << frames;
                ASSERT_FALSE(r->FileIsOpen());
                continue;
            }
            ReadBlock(*r, p, frames);
            ExpectBlock(*r, all, p, frames * f.Channels);
        }
    }
    if (f.Channels == 1) return;
    r->SetLength(2048 * f.Channels - 1);
    r->SetRecordPosition(-1);
    EXPECT_EQ(MessageOf([&] { r->SetRecordPosition(0); }), ": " + SuggestedLength);
    EXPECT_FALSE(r->FileIsOpen());
}

INSTANTIATE_TEST_SUITE_P(Files, CompressedWavKinds, ::testing::ValuesIn(compressed_wav::Files()),
                         [](const ::testing::TestParamInfo<TFile>& Info) {
                             std::string name = Info.param.Name.substr(0, Info.param.Name.find('.'));
                             return name;
                         });

}  // namespace

}  // namespace test_compressed_wav
}  // namespace

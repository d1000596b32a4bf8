// The converter of compressed WAV data on its own: buffer sizes against the files' block
// layout, whole files converted buffer by buffer against sox's decoders (independent of
// libsndfile) and the source sox encoded, the stream's state and life cycle, its
// messages, and a format the codec refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/wave_format.h"
#include "tests/signalio/formats/codec_fixtures.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_acm_converter {

using namespace codec_test;
using reader_test::MessageOf;

namespace {

// A fixture's format and data bytes, read with our RIFF walker.
struct TWaveFile {
    TACMWaveFormat Format;
    std::vector<uint8_t> Data;
};

TWaveFile LoadWave(const std::string& Name) {
    TFileStream s(CodecFixture(Name), fmOpenRead | fmShareDenyNone);
    const TWaveChunks w = ParseWaveFile(s);
    TWaveFile f;
    f.Format = w.Format;
    f.Data.resize(size_t(w.DataSize));
    s.SetPosition(w.DataOffset);
    s.ReadBuffer(f.Data.data(), w.DataSize);
    return f;
}

// The converter on a fixture, delivery format suggested.
void Prepare(TACMConverter& Acm, const TWaveFile& F) {
    Acm.SrcFormat = F.Format;
    Acm.SuggestPCMFormat();
}

// Converts Data[From, From + Bytes) in buffers of the converter's size; the values it gives.
std::vector<int16_t> ConvertRange(TACMConverter& Acm, const std::vector<uint8_t>& Data, size_t From, size_t Bytes) {
    std::vector<int16_t> out;
    const size_t block = size_t(Acm.BlockSize());
    size_t at = From;
    const size_t end = std::min(Data.size(), From + Bytes);
    while (at + block <= end) {
        const size_t n = std::min(size_t(Acm.SrcByteCount()), end - at) / block * block;
        std::memcpy(Acm.SrcData(), Data.data() + at, n);
        Acm.SetInitialByteCount(static_cast<int32_t>(n));
        Acm.Convert();
        const uint8_t* pcm = Acm.DstData();
        for (uint32_t i = 0; i + 1 < Acm.FinalByteCount(); i += 2)
            out.push_back(static_cast<int16_t>(uint16_t(pcm[i] | pcm[i + 1] << 8)));
        at += n;
    }
    return out;
}

const char* const Decodable[] = {"ima_mono.wav",   "ima_stereo.wav",  "ms_mono.wav",  "ms_stereo.wav",
                                 "ulaw_mono.wav",  "ulaw_stereo.wav", "alaw_mono.wav", "alaw_stereo.wav",
                                 "gsm_mono.wav",   "ima_long.wav",    "gsm_long.wav"};

}  // namespace

// ---- buffer sizes -------------------------------------------------------------------

TEST(AcmConverter, SampleCountsFollowTheFilesBlocks) {
    struct TCase {
        const char* File;
        int32_t Count;
        bool Exact;
    };
    // mu-law and A-law give a sample for each byte, so any whole number of frames is exact;
    // a block codec never gives Count samples from Count x bits / 8 bytes.
    const TCase cases[] = {
        {"ulaw_mono.wav", -1, true},  {"ulaw_stereo.wav", 666, true}, {"alaw_stereo.wav", 3, false},
        {"alaw_mono.wav", 1, true},   {"ima_mono.wav", -1, false},    {"ima_stereo.wav", 1024, false},
        {"ms_mono.wav", -1, false},   {"ms_stereo.wav", 1010, false}, {"gsm_mono.wav", -1, false},
        {"gsm_long.wav", 320, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const TWaveFile f = LoadWave(c.File);
        const TOracle& o = Oracle(c.File);
        TACMConverter acm;
        Prepare(acm, f);
        EXPECT_EQ(acm.DstFormat.FormatTag(), WAVE_FORMAT_PCM);
        EXPECT_EQ(acm.DstFormat.BitsPerSample(), 16);
        EXPECT_EQ(acm.DstFormat.Channels(), o.Channels);
        EXPECT_EQ(acm.DstFormat.SamplesPerSec(), f.Format.SamplesPerSec());

        EXPECT_EQ(acm.SuggestSampleCount(c.Count), c.Exact);
        // The block layout of the file: its block align, and the frames sox decodes a block to.
        const int block = f.Format.BlockAlign();
        EXPECT_EQ(acm.BlockSize(), block);
        const int64_t blocks = int64_t(f.Data.size()) / block;
        const int64_t framesPerBlock = o.DecodedFrames / blocks;
        ASSERT_EQ(framesPerBlock * blocks, o.DecodedFrames);
        const int count = c.Count < 0 ? 1024 : c.Count;
        int64_t src = int64_t(count) * f.Format.BitsPerSample() / 8;
        if (!c.Exact) {
            src = block;
            while (src < 4096) src *= 2;
        }
        EXPECT_EQ(acm.SrcByteCount(), src);
        EXPECT_EQ(int64_t(acm.DstByteCount()), src / block * framesPerBlock * o.Channels * 2);
        if (c.Exact) {
            EXPECT_EQ(acm.DstByteCount(), uint32_t(count * 2));
        }
    }
}

// ---- conversion -----------------------------------------------------------------------

TEST(AcmConverter, WholeFilesConvertLikeSoxWithinTheCodecsError) {
    for (const char* file : Decodable) {
        SCOPED_TRACE(file);
        const TWaveFile f = LoadWave(file);
        const TOracle& o = Oracle(file);
        TACMConverter acm;
        Prepare(acm, f);
        acm.SuggestSampleCount(-1);
        const std::vector<int16_t> pcm = ConvertRange(acm, f.Data, 0, f.Data.size());
        EXPECT_EQ(int64_t(pcm.size()), o.DecodedFrames * o.Channels);
        EXPECT_EQ(Fnv1a64(pcm), o.Hash) << "differs from sox's decode";
        if (o.SourceFrames == 2100) {
            // Against the source sox encoded: no worse than sox's own decode, and a small
            // part of the signal.
            const std::vector<int16_t> source = Source(o.Channels);
            const TError e = ErrorAgainst(source, pcm);
            EXPECT_LE(e.Rms, o.Rms * (1 + 1e-12));
            EXPECT_LE(e.Peak, o.Peak);
            const TError level = ErrorAgainst(source, std::vector<int16_t>(source.size(), 0));
            EXPECT_LT(e.Rms, 0.3 * level.Rms);
        }
    }
}

TEST(AcmConverter, TheStreamCarriesStateFromOneBufferToTheNext) {
    // GSM 6.10 decodes a block with what the blocks before it left: converting a file in
    // buffers of one block gives what one conversion of all gives, and only so.
    const TWaveFile f = LoadWave("gsm_long.wav");
    TACMConverter acm;
    Prepare(acm, f);
    acm.SuggestSampleCount(-1);
    const std::vector<int16_t> whole = ConvertRange(acm, f.Data, 0, 20 * 65);
    acm.StreamClose();
    acm.SuggestSampleCount(320);  // a buffer of the block align doubled up to 4096 bytes
    acm.SetSrcByteCount(65);      // a new size closes the header; the stream goes on
    acm.SetDstByteCount(640);
    std::vector<int16_t> parts;
    for (int b = 0; b < 20; ++b) {
        const std::vector<int16_t> one = ConvertRange(acm, f.Data, size_t(b) * 65, 65);
        ASSERT_EQ(one.size(), 320u);
        parts.insert(parts.end(), one.begin(), one.end());
    }
    EXPECT_EQ(parts, whole);
    // A closed stream starts afresh: block 10 alone is not what it was after blocks 0 to 9.
    acm.StreamClose();
    EXPECT_FALSE(acm.StreamOpen());
    const std::vector<int16_t> alone = ConvertRange(acm, f.Data, 10 * 65, 65);
    EXPECT_TRUE(acm.StreamOpen());
    ASSERT_EQ(alone.size(), 320u);
    EXPECT_FALSE(std::equal(alone.begin(), alone.end(), whole.begin() + 10 * 320));

    // IMA ADPCM blocks stand alone: a block converts the same after a close.
    const TWaveFile ima = LoadWave("ima_long.wav");
    TACMConverter a2;
    Prepare(a2, ima);
    a2.SuggestSampleCount(-1);
    EXPECT_TRUE(a2.BlocksStandAlone());
    EXPECT_FALSE(acm.BlocksStandAlone());
    const std::vector<int16_t> all = ConvertRange(a2, ima.Data, 0, ima.Data.size());
    a2.StreamClose();
    const std::vector<int16_t> third = ConvertRange(a2, ima.Data, 3 * 512, 512);
    ASSERT_EQ(third.size(), 1010u);
    EXPECT_TRUE(std::equal(third.begin(), third.end(), all.begin() + 3 * 1010));
}

// ---- messages and life cycle ----------------------------------------------------------------

TEST(AcmConverter, MessagesAndLifeCycle) {
    const TWaveFile f = LoadWave("ima_mono.wav");
    TACMConverter acm;
    Prepare(acm, f);
    acm.SuggestSampleCount(-1);
    acm.SetInitialByteCount(acm.SrcByteCount() + 1);
    EXPECT_EQ(MessageOf([&] { acm.Convert(); }), "FinitialByteCount > FSrcByteCount");
    // Buffers of no bytes cannot be prepared.
    acm.SetSrcByteCount(0);
    acm.SetInitialByteCount(0);
    EXPECT_EQ(MessageOf([&] { acm.Convert(); }), "Error preparing acm header!");
    // Closing twice, and converting after a close, are fine.
    acm.Close();
    acm.Close();
    EXPECT_FALSE(acm.StreamOpen());
    acm.SuggestSampleCount(-1);
    EXPECT_EQ(ConvertRange(acm, f.Data, 0, f.Data.size()).size(), size_t(Oracle("ima_mono.wav").DecodedFrames));

    // A delivery format the codec cannot give.
    TACMConverter bad;
    bad.SrcFormat = f.Format;
    bad.SuggestPCMFormat();
    bad.DstFormat.SetBitsPerSample(8);
    EXPECT_EQ(MessageOf([&] { bad.InitializeStream(); }), "Error opening acm stream!");
    EXPECT_FALSE(bad.StreamOpen());

    // Suggestions: the flags keep what they name.
    TACMConverter s;
    s.SrcFormat = f.Format;
    s.DstFormat = f.Format;
    s.DstFormat.SetFormatTag(WAVE_FORMAT_PCM);
    s.DstFormat.SetBitsPerSample(16);
    EXPECT_TRUE(s.SuggestFormat(true, true, true, true));
    EXPECT_EQ(s.DstFormat.BitsPerSample(), 16);
    EXPECT_EQ(s.DstFormat.BlockAlign(), 2);
    EXPECT_EQ(s.DstFormat.AvgBytesPerSec(), 16000u);
    s.DstFormat.SetBitsPerSample(8);
    EXPECT_FALSE(s.SuggestFormat(false, false, true, false));
    EXPECT_FALSE(s.ErrorStr().empty());
    EXPECT_TRUE(s.SuggestFormat(false, false, false, false));
    s.SrcFormat.SetChannels(0);
    EXPECT_FALSE(s.SuggestFormat(true, true, false, true));
    EXPECT_EQ(s.ErrorStr(), "At least one parameter is invalid.");
    EXPECT_EQ(MessageOf([&] { s.SuggestPCMFormat(); }), "Error calling acmFormatSuggest!");
}

TEST(AcmConverter, AFormatTheCodecRefusesLeavesNothingOpen) {
    // IMA ADPCM with three channels: sox writes it, libsndfile does not decode it.
    const TWaveFile f = LoadWave("ima_three.wav");
    TACMConverter acm;
    acm.SrcFormat = f.Format;
    EXPECT_EQ(MessageOf([&] { acm.SuggestPCMFormat(); }), "Error calling acmFormatSuggest!");
    EXPECT_NE(acm.ErrorStr().find("channels"), std::string::npos) << acm.ErrorStr();
    EXPECT_FALSE(acm.StreamOpen());
    // The same converter then takes a format it can decode.
    const TWaveFile good = LoadWave("ima_stereo.wav");
    Prepare(acm, good);
    acm.SuggestSampleCount(-1);
    EXPECT_EQ(Fnv1a64(ConvertRange(acm, good.Data, 0, good.Data.size())), Oracle("ima_stereo.wav").Hash);
}

// The G.711 expansions, as the recommendation's reference code writes them.
int16_t MuLawValue(uint8_t Code) {
    const int u = ~Code & 0xFF;
    const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

int16_t ALawValue(uint8_t Code) {
    const int a = Code ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else if (seg == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (seg - 1);
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}

TEST(AcmConverter, G711CodesAndBuffersLargerThanTheDecoderTakesAtOnce) {
    struct TCase {
        uint16_t Tag;
        int16_t (*Value)(uint8_t);
        int32_t Count;
    };
    // Every code of each law; the mu-law buffer of 3 MiB and a little goes to libsndfile in
    // portions of 1 MiB.
    for (const TCase& c : {TCase{7, MuLawValue, (3 << 20) + 5}, TCase{6, ALawValue, 256}}) {
        SCOPED_TRACE(c.Tag);
        TACMConverter acm;
        acm.SrcFormat = PlainFormat(c.Tag, 1, 8000, 8, 1);
        acm.SuggestPCMFormat();
        ASSERT_TRUE(acm.SuggestSampleCount(c.Count));
        ASSERT_EQ(acm.SrcByteCount(), c.Count);
        for (int32_t i = 0; i < c.Count; ++i) acm.SrcData()[i] = static_cast<uint8_t>(i * 7 + i / 256);
        acm.SetInitialByteCount(c.Count);
        acm.Convert();
        ASSERT_EQ(acm.FinalByteCount(), uint32_t(2 * c.Count));
        int16_t table[256];
        for (int code = 0; code < 256; ++code) table[code] = c.Value(static_cast<uint8_t>(code));
        const uint8_t* pcm = acm.DstData();
        const uint8_t* codes = acm.SrcData();
        int64_t wrong = 0, first = -1;
        for (int32_t i = 0; i < c.Count; ++i) {
            const auto got = static_cast<int16_t>(uint16_t(pcm[2 * i] | pcm[2 * i + 1] << 8));
            if (got != table[codes[i]] && wrong++ == 0) first = i;
        }
        EXPECT_EQ(wrong, 0) << "first at value " << first;
    }
}

TEST(AcmConverter, ExtensiblePcmPassesAsACopy) {
    TACMConverter acm;
    acm.SrcFormat = PlainFormat(WAVE_FORMAT_EXTENSIBLE, 2, 8000, 16, 4);
    acm.SrcFormat.SetCbSize(22);
    // Subformat PCM: 00000001-0000-0010-8000-00aa00389b71.
    const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
    std::memcpy(acm.SrcFormat.Bytes + 24, guid, 16);
    acm.SuggestPCMFormat();
    EXPECT_TRUE(acm.DstFormat == acm.SrcFormat);
    EXPECT_TRUE(acm.SuggestSampleCount(1));  // at least one block of source
    EXPECT_EQ(acm.SrcByteCount(), 4);
    EXPECT_TRUE(acm.SuggestSampleCount(10));
    EXPECT_EQ(acm.SrcByteCount(), 20);
    EXPECT_EQ(acm.DstByteCount(), 20u);
    for (int i = 0; i < 20; ++i) acm.SrcData()[i] = static_cast<uint8_t>(3 * i + 1);
    acm.SetInitialByteCount(12);
    acm.Convert();
    EXPECT_EQ(acm.FinalByteCount(), 12u);
    EXPECT_EQ(std::memcmp(acm.DstData(), acm.SrcData(), 20), 0);
    EXPECT_FALSE(acm.StreamOpen());
}

}  // namespace test_acm_converter
}  // namespace

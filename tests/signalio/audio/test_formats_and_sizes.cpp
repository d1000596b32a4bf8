// Device lists, the sample formats both ways (captured codes to values, played blocks to
// the golden bytes of tools/signalio/audio/playback_reference.py) and the buffer sizing rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "numeric/core/types.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_formats_and_sizes {

using namespace audio_test;

// Has to be declared ahead of the include below it, whose golden table is walked row by row in
// PlayedBlocksGiveGoldenBytes. Each row pairs one setting of the player with the bytes that
// setting must produce.
struct PlaybackGolden {
    int Bits;
    double Scale;
    TRounding Rounding;
    // Two hex digits per output byte, in the order the bytes are played; FromHex turns them back
    // into bytes.
    const char* Hex;
};
#include "tests/data/signalio/audio/playback_golden.inc"

// Reads the digits in pairs, so "ff7f" gives 255, 127. An empty string gives no bytes, an odd last
// digit is dropped, and a pair such as "zz" makes std::stoi throw, which fails the test.
std::vector<uint8_t> FromHex(const std::string& Hex) {
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return b;
}

TEST(AudioDevices, ListsHoldTheTestDevicesInOrder) {
    TStringList in, out;
    // An entry left from before must be gone after the call: a list that was only appended to
    // would count 5.
    in.Add("stale");
    GetWaveInDeviceList(in);
    GetWaveOutDeviceList(out);
    // The position in this list is the number SetWaveDevice takes in the tests below: 0 records
    // from "cap", 1 plays through "play".
    const std::vector<std::string> expected = {"cap", "play", "default", "paced"};
    for (TStringList* list : {&in, &out}) {
        // Asserted, not just expected, so that the loop after it does not index past the end of a
        // shorter list.
        ASSERT_EQ(list->Count(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->Strings(i), expected[static_cast<size_t>(i)]);
    }
}

// One buffer of known codes per format, recorded from "cap", decodes to these values.
TEST(AudioFormats, CapturedCodesDecodeToGoldenValues) {
    struct Case {
        int Bits;
        std::vector<uint8_t> Bytes;
        std::vector<double> Values;
    };
    // Codes are little-endian and signed, except at 8 bits, where they are unsigned around 128:
    // byte 0 gives 0 - 128 = -128 and 255 gives 127. At 24 bits FF FF 7F is 0x7FFFFF = 8388607,
    // and 00 00 80 has its top bit set, giving -8388608.
    const std::vector<Case> cases = {
        {8, {128, 0, 255, 1}, {0, -128, 127, -127}},
        {16, {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00}, {-32768, 32767, -1, 1}},
        {24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, {8388607, -8388608, 1, -1}},
        {32, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00},
         {1073741824.0, -2147483648.0, -1, 65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bits);
        // The pattern is repeated whole until it passes 64 KiB, more than the one buffer that is
        // looked at, so value i of the recording is always value i % 4 of the case.
        std::vector<uint8_t> fixture;
        while (fixture.size() < 64 * 1024) fixture.insert(fixture.end(), c.Bytes.begin(), c.Bytes.end());
        WriteBytes(CaptureFixture(), fixture);
        TSignalIn rec(nullptr);
        rec.SetWaveDevice(0);
        rec.SetQuantization(c.Bits);
        std::vector<double> first;
        int stops = 0;
        // Answering false ends the run after this buffer, so first holds the values of exactly one
        // buffer.
        rec.SetOnBufferFilled([&](TObject*) {
            for (int i = 0; i < rec.Length(); ++i) first.push_back(static_cast<double>(rec.Values(i)));
            return false;
        });
        rec.SetOnStop([&](TObject*) { ++stops; });
        ASSERT_TRUE(rec.Start());
        ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
        // Mono, so a value takes Bits / 8 bytes: a buffer of 8192 bytes at 16 bits holds 4096
        // values.
        ASSERT_EQ(static_cast<int>(first.size()), rec.BufferSize() / (c.Bits / 8));
        for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], c.Values[i % c.Values.size()]) << i;
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(rec.Active());
    }
}

// The block of the golden table played once through "play" gives exactly its bytes;
// the input keeps its values.
TEST(AudioFormats, PlayedBlocksGiveGoldenBytes) {
    const std::vector<double> block(std::begin(kPlaybackBlock), std::end(kPlaybackBlock));
    for (const PlaybackGolden& g : kPlaybackGolden) {
        SCOPED_TRACE(std::to_string(g.Bits) + " bits, scale " + std::to_string(g.Scale) + ", rounding " +
                     std::to_string(g.Rounding));
        // The block length is that of the whole table, so a single pull hands over all of it.
        BlockSource source(block, static_cast<int>(block.size()), 1, 8000);
        TSignalOut player(nullptr);
        player.SetWaveDevice(1);
        player.SetQuantization(g.Bits);
        player.SetScaleFactor(g.Scale);
        player.SetRounding(g.Rounding);
        player.SetInput(&source);
        int stops = 0;
        player.SetOnStop([&](TObject*) { ++stops; });
        ASSERT_TRUE(player.Start());
        ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
        // Compared whole, so silence or a repeated block after the data fails as well as a wrong
        // byte.
        EXPECT_EQ(ReadBytes(PlaybackOutput()), FromHex(g.Hex));
        // The expected value passes through TSample too, so one that TSample cannot hold exactly
        // still compares equal.
        for (size_t i = 0; i < block.size(); ++i)
            EXPECT_EQ(static_cast<double>(source.Values(static_cast<int>(i))), static_cast<double>(static_cast<TSample>(block[i])));
        EXPECT_EQ(stops, 1);
    }
}

// A rate the device does not run at is refused with an error when the device opens, both
// ways, instead of recording or playing at a rate the device grants: 0.4 Hz asks the
// device for 0 frames a second, where the test devices' lowest rate is 1.
TEST(AudioFormats, ARateTheDeviceDoesNotGiveIsRefused) {
    // Gives the text of the library exception F raises, or a marker that matches no error text, so
    // a call that wrongly succeeds shows up as a readable mismatch.
    const auto MessageOf = [](const std::function<void()>& F) {
        try {
            F();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("(nothing raised)");
    };
    const std::string invalid = WaveInErrorText(-EINVAL);
    WriteBytes(CaptureFixture(), std::vector<uint8_t>(64 * 1024, 0));
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    rec.SetSamplingFrequency(0.4);
    EXPECT_EQ(MessageOf([&] { rec.Start(); }), invalid);
    EXPECT_FALSE(rec.Active());
    const std::vector<double> block(256, 0.0);
    // The player is given no rate of its own: the 0.4 Hz reaches it from the source when it
    // starts.
    BlockSource source(block, static_cast<int>(block.size()), 1, 0.4);
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    player.SetInput(&source);
    EXPECT_EQ(MessageOf([&] { player.Start(); }), WaveOutErrorText(-EINVAL));
    EXPECT_FALSE(player.Active());
    // The same components run at a rate the device has.
    rec.SetSamplingFrequency(8000);
    int stops = 0;
    rec.SetOnBufferFilled([](TObject*) { return false; });
    rec.SetOnStop([&](TObject*) { ++stops; });
    ASSERT_TRUE(rec.Start());
    EXPECT_TRUE(WaitUntil([&] { return stops > 0; }));
}

TEST(AudioSizes, BufferSizeNumBuffersAndQuantizationFollowTheirRules) {
    TSignalIn rec(nullptr);
    EXPECT_EQ(rec.BufferSize(), 8192);
    EXPECT_EQ(rec.NumBuffers(), 4);
    EXPECT_EQ(rec.Quantization(), 16);
    EXPECT_EQ(rec.WaveDevice(), -1);
    EXPECT_EQ(rec.SamplingFrequency(), 22050);
    EXPECT_EQ(rec.WaveFormat().nBlockAlign, 2);
    // Below the minimum, so the size is raised to 512 bytes.
    rec.SetBufferSize(100);
    EXPECT_EQ(rec.BufferSize(), 512);
    rec.SetBufferSize(8192);
    rec.SetQuantization(24);
    rec.SetChannelCount(2);
    rec.SetBufferSize(8193);
    rec.SetBufferSize(8192);
    // A frame is now 2 channels of 3 bytes, and a buffer holds whole frames only: 8192 / 6 leaves
    // 1365 frames, or 8190 bytes.
    EXPECT_EQ(rec.BufferSize(), 8190);
    EXPECT_EQ(rec.WaveFormat().wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    // One bit per speaker: front left (1) and front right (2).
    EXPECT_EQ(rec.WaveFormat().dwChannelMask, 3u);
    EXPECT_EQ(rec.WaveFormat().cbSize, 22);
    // A width that is not supported falls back to 16 bits; the 24 set before is not kept.
    rec.SetQuantization(20);
    EXPECT_EQ(rec.Quantization(), 16);
    EXPECT_EQ(rec.WaveFormat().wFormatTag, WAVE_FORMAT_PCM);
    rec.SetChannelCount(3);
    rec.SetSamplingFrequency(44100);
    // The third channel alone calls for the extensible format here, as the samples are back at 16
    // bits.
    EXPECT_EQ(rec.WaveFormat().wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    // The number of buffers is held between 2 and 24, so 1 is raised and 30 is lowered.
    rec.SetNumBuffers(1);
    EXPECT_EQ(rec.NumBuffers(), 2);
    rec.SetNumBuffers(30);
    EXPECT_EQ(rec.NumBuffers(), 24);
}

TEST(AudioSizes, FirstPullSizesThePlayerAndSizesAreFixedWhileActive) {
    // 1000 stereo frames at 16 bits: 4000 bytes per buffer.
    BlockSource source(std::vector<double>(2000 * 3, 1.0), 2000, 2, 8000);
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    // Set before Start, so that the sizes can be checked while the player is active but has played
    // nothing.
    player.SetPaused(true);
    player.SetInput(&source);
    int stops = 0;
    player.SetOnStop([&](TObject*) { ++stops; });
    ASSERT_TRUE(player.Start());
    EXPECT_EQ(player.BufferSize(), 4000);
    EXPECT_EQ(player.GetChannelCount(), 2);
    EXPECT_TRUE(player.Active());
    EXPECT_TRUE(player.Start());  // already active: nothing changes
    // These three setters are ignored while the player is active: the buffers in use were sized
    // for the old values, which the checks below find unchanged.
    player.SetNumBuffers(8);
    player.SetBufferSize(1024);
    player.SetQuantization(8);
    EXPECT_EQ(player.NumBuffers(), 4);
    EXPECT_EQ(player.BufferSize(), 4000);
    EXPECT_EQ(player.Quantization(), 16);
    // Paused before the start: nothing reaches the output until resumed.
    Spin(50);
    EXPECT_TRUE(ReadBytes(PlaybackOutput()).empty());
    player.SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
    // Three pulls of 2000 values at 2 bytes each: all 12000 bytes come out, with nothing lost to
    // the pause and no padding after them.
    EXPECT_EQ(ReadBytes(PlaybackOutput()).size(), 6000u * 2);
    EXPECT_EQ(stops, 1);
}

}  // namespace test_formats_and_sizes
}  // namespace

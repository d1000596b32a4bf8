// The sample formats: the conversion of device packets of the eight hardware kinds from
// bytes, the scale onto the delivered precision, the closest match a device proposes, and
// the texts of a stream that could not be opened.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/tallowin/audio/core_audio_test_support.h"

namespace {
namespace test_core_audio_formats {

using namespace core_audio_test;

struct TGolden {
    TCoreAudioPrecision Kind;
    std::vector<uint8_t> Bytes;
    std::vector<double> Values;
};

// Little-endian packets with the edges of each kind (full scale, the lowest code, one code,
// a small negative one) and the values an independent reader (numpy) takes from them.
const std::vector<TGolden> kGolden = {
#include "tests/data/apps/tallowin/audio/core_audio_packets.inc"
};

TEST(CoreAudioFormats, GoldenPacketsBothWays) {
    for (const TGolden& g : kGolden) {
        SCOPED_TRACE(CoreAudioPrecisionToText(g.Kind));
        const int n = static_cast<int>(g.Values.size());
        ASSERT_EQ(g.Bytes.size(), static_cast<size_t>(n * CoreAudioPrecisionInfo(g.Kind).ContainerBits / 8));
        std::vector<TSample> values(static_cast<size_t>(n));
        PacketToSamples(g.Bytes.data(), g.Kind, values.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(static_cast<double>(values[size_t(i)]), static_cast<double>(TSample(g.Values[size_t(i)]))) << i;
        std::vector<uint8_t> back(g.Bytes.size());
        SamplesToPacket(values.data(), g.Kind, back.data(), n);
        EXPECT_EQ(back, g.Bytes);
        // Full scale maps onto the largest value of the delivered precision.
        const double full = CoreAudioPrecisionInfo(g.Kind).FullScale;
        EXPECT_DOUBLE_EQ(full * CaptureScaleFactor(prSingle, g.Kind), 1.0);
        EXPECT_NEAR(full * CaptureScaleFactor(prSmallInt, g.Kind), 32767.0, 1e-9);
    }
    EXPECT_EQ(TextToCoreAudioPrecision("24bit/32"), asp32_24);
    EXPECT_EQ(TextToCoreAudioPrecision("no such kind"), asp16);
}

TEST(CoreAudioFormats, PacketsSplitPerChannelAndBack) {
    // Channel counts with and without their own loop, frames across the conversion blocks.
    for (int channels : {1, 2, 3, 8}) {
        SCOPED_TRACE(channels);
        const int frames = 3000;
        std::vector<int16_t> codes(size_t(channels * frames));
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = int16_t(i * 7919 % 65536 - 32768);
        std::vector<std::vector<TSample>> split(static_cast<size_t>(channels), std::vector<TSample>(static_cast<size_t>(frames)));
        std::vector<TSample*> dst;
        for (auto& s : split) dst.push_back(s.data());
        std::vector<TSample> scratch(2048);
        PacketToChannels(codes.data(), asp16, channels, frames, TSample(2), dst.data(), scratch.data());
        int wrong = 0;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                if (split[size_t(c)][size_t(i)] != TSample(2 * codes[size_t(i * channels + c)])) ++wrong;
        EXPECT_EQ(wrong, 0);
        std::vector<TSample> mux(codes.size()), expected(codes.size());
        std::vector<const TSample*> src(dst.begin(), dst.end());
        InterleaveScaled(src.data(), channels, frames, TSample(0.5), mux.data());
        for (size_t i = 0; i < codes.size(); ++i) expected[i] = codes[i];
        EXPECT_EQ(mux, expected);
    }
}

TEST(CoreAudioFormats, IntegerOnlyDeviceRefusesFloatWithClosestMatch) {
    TSignalCoreAudioIn in(nullptr);
    const int index = DeviceIndexOf(in, "linear16");
    ASSERT_GE(index, 0);
    in.SetDeviceIndex(index);
    in.SetSamplingFrequency(48000);
    in.SetSamplingFrequencyHW(48000);
    in.SetPrecisionHw(asp32f);
    const std::string expected =
        "pAudioClient.IsFormatSupported: Desired format not supported! Exclusive = False. Closest match: Channels = 2, "
        "SamplesPerSec = 48000, BitsPerSample = 32, ValidBitsPerSample = 32, Number type: PCM (Integer)";
    EXPECT_FALSE(in.IsFormatSupported());
    EXPECT_EQ(in.ErrorMessage(), expected);
    try {
        in.Start();
        ADD_FAILURE() << "started";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_FALSE(in.Active());
    TStringList kinds;
    in.GetSupportedPrecisionHWs(kinds);
    EXPECT_EQ(in.PrecisionHw(), asp32f);
    std::vector<std::string> listed;
    for (int i = 0; i < kinds.Count(); ++i) listed.push_back(kinds.Strings(i));
    EXPECT_EQ(listed, (std::vector<std::string>{"16bit", "24bit", "32bit", "16bit/32", "18bit/32", "20bit/32", "24bit/32"}));
}

// The texts of a stream that could not be opened, by the device's answer.
TEST(CoreAudioFormats, StreamOpeningFailureTexts) {
    const std::string unplugged =
        "The audio endpoint device has been unplugged, or the audio hardware or associated hardware resources have "
        "been reconfigured, disabled, removed, or otherwise made unavailable for use";
    const std::vector<std::pair<int, std::string>> cases = {
        {-ENOMEM, "IAudioClient.Initialize: Out of memory!"},
        {-EBUSY,
         "IAudioClient.Initialize: The endpoint device is already in use. Either the device is being used in exclusive "
         "mode, or the device is being used in shared mode and the caller asked to use the device in exclusive mode."},
        {-ECONNREFUSED, "IAudioClient.Initialize: The Windows audio service is not running."},
        {-ENODEV, "IAudioClient.Initialize:" + unplugged + "."},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(InitializeErrorText(code), text) << code;
}

}  // namespace test_core_audio_formats
}  // namespace

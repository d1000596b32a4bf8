// Rendering into the paced test device: the played file equals the source after the
// first pass's fade-in, a mono source feeds every channel, the hardware format fixed for a
// run, the refusals of the source, a graceful stop, and a failing device.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_out.h"
#include "numeric/vector/vec_list.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"

namespace {
namespace test_core_audio_render {

using namespace core_audio_test;
using audio_test::BlockSource;
using audio_test::WaitUntil;

std::vector<double> Codes(int Frames, int Channel) {
    std::vector<double> v;
    for (int i = 0; i < Frames; ++i) v.push_back((i * 7919 + Channel * 104729) % 65536 - 32768);
    return v;
}

std::vector<int16_t> PlayedCodes() {
    const std::vector<uint8_t> bytes = audio_test::ReadBytes(audio_test::PlaybackOutput());
    std::vector<int16_t> codes(bytes.size() / 2);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return codes;
}

struct TRender {
    TSignalList Source{nullptr};
    TSignalCoreAudioOut Out{nullptr};
    int Stops = 0;

    TRender(const std::vector<std::vector<double>>& Channels, int OutChannels) {
        for (const auto& c : Channels) Source.AddItem(new BlockSource(c, 1000, 1, 48000));
        Out.SetDeviceIndex(DeviceIndexOf(Out, "paced"));
        Out.SetChannelCount(OutChannels);
        Out.SetSamplingFrequency(48000);
        Out.SetInputs(&Source);
        Out.SetOnStop([this](TObject*) { ++Stops; });
    }
};

// The played codes equal Expected (interleaved) but for a fade-in at the start, which
// only scales the source down, and silence after it.
void ExpectPlayed(const std::vector<int16_t>& Played, const std::vector<double>& Expected, int Channels) {
    ASSERT_GE(Played.size(), Expected.size());
    // The fade-in spans the first pass, within the device's buffer.
    const size_t limit = std::min(Expected.size(), size_t(48000 / 5 * Channels));
    size_t faded = 0;
    for (size_t i = 0; i < limit; ++i)
        if (Played[i] != Expected[i]) faded = i + 1;
    EXPECT_GT(faded, 0u);
    for (size_t i = 0; i < faded; ++i) ASSERT_LE(std::abs(double(Played[i])), std::abs(Expected[i]) + 1) << i;
    for (size_t i = faded; i < Expected.size(); ++i) ASSERT_EQ(Played[i], Expected[i]) << i << " of " << Played.size();
    for (size_t i = Expected.size(); i < Played.size(); ++i) ASSERT_EQ(Played[i], 0) << i;
}

TEST(CoreAudioRender, PlaysTheSourceToItsEnd) {
    const int frames = 12000;
    struct TCase {
        int SourceSignals, OutChannels;
    };
    for (const TCase& k : {TCase{2, 2}, TCase{1, 2}}) {
        SCOPED_TRACE(k.SourceSignals);
        std::vector<std::vector<double>> channels;
        for (int c = 0; c < k.SourceSignals; ++c) channels.push_back(Codes(frames, c));
        TRender r(channels, k.OutChannels);
        const auto started = std::chrono::steady_clock::now();
        r.Out.Start();
        ASSERT_TRUE(WaitUntil([&] { return r.Stops > 0; }, kPatience));
        // The stop waits until the device has played what it holds.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(frames * 1000 / 48000));
        EXPECT_FALSE(r.Out.Active());
        EXPECT_EQ(r.Out.OutputBufferSkipped(), 0);
        std::vector<double> expected;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < k.OutChannels; ++c) expected.push_back(channels[size_t(k.SourceSignals == 1 ? 0 : c)][size_t(i)]);
        ExpectPlayed(PlayedCodes(), expected, k.OutChannels);
        // The output vectors of the last pass, one per channel.
        TVecList outputs;
        r.Out.OutputBuffers(outputs);
        ASSERT_EQ(outputs.Count(), k.OutChannels);
        for (int c = 0; c < k.OutChannels; ++c)
            EXPECT_EQ(outputs.Items(c)->Length(), std::lround(r.Out.ActualLatency() * 48000 / 1000)) << c;
    }
}

// The hardware format is the stream's for the whole run: a PrecisionHw set while it plays
// takes effect at the next Start.
TEST(CoreAudioRender, TheHardwareFormatHoldsForTheRun) {
    const int frames = 12000;
    const std::vector<std::vector<double>> channels = {Codes(frames, 0), Codes(frames, 1)};
    TRender r(channels, 2);
    r.Out.Start();
    r.Out.SetPrecisionHw(asp32f);
    ASSERT_TRUE(WaitUntil([&] { return r.Stops > 0; }, kPatience));
    std::vector<double> expected;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) expected.push_back(channels[size_t(c)][size_t(i)]);
    ExpectPlayed(PlayedCodes(), expected, 2);
}

// Start pulls the source until the first buffer holds ExtendedBufferTime's worth of
// samples, a fraction included (55 ms at 44100 Hz: 2425.5, so 5 blocks of 485 are not
// enough); a source at another rate runs through converters whose delay is reported.
TEST(CoreAudioRender, StartFillsTheExtendedBufferTimeAndReportsTheConvertersDelay) {
    struct TCase {
        double SourceRate, DeviceRate;
        int Ms, Block, Pulls;
    };
    for (const TCase& k : {TCase{44100, 44100, 55, 485, 6}, TCase{48000, 48000, 55, 480, 6},
                           TCase{44100, 48000, 500, 4096, 0}}) {
        SCOPED_TRACE(k.Ms);
        TSignalList source(nullptr);
        auto* block = new BlockSource(Codes(48000, 0), k.Block, 1, k.SourceRate);
        source.AddItem(block);
        source.AddItem(new BlockSource(Codes(48000, 1), k.Block, 1, k.SourceRate));
        TSignalCoreAudioOut out(nullptr);
        out.SetDeviceIndex(DeviceIndexOf(out, "paced"));
        out.SetSamplingFrequency(k.DeviceRate);
        out.SetExtendedBufferTime(k.Ms);
        out.SetInputs(&source);
        out.Start();
        if (k.Pulls > 0) {
            EXPECT_EQ(block->Pulls, k.Pulls);
        }
        EXPECT_EQ(out.RateConversion(), k.SourceRate != k.DeviceRate);
        if (k.SourceRate != k.DeviceRate) {
            EXPECT_GT(out.RateConverterFilterDelay(), 0);
        } else {
            EXPECT_EQ(out.RateConverterFilterDelay(), 0);
        }
        out.Stop();
        EXPECT_EQ(out.RateConverterFilterDelay(), 0);
    }
}

// A device whose sound service has gone stops the run and raises the GetBuffer text.
TEST(CoreAudioRender, TheServiceGoneIsRaised) {
    TRender r({Codes(48000 * 5, 0), Codes(48000 * 5, 1)}, 2);
    TRaisedFromEventLoop raised;
    r.Out.Start();
    r.Out.FailNextTransfer(-ECONNREFUSED);
    ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, kPatience));
    EXPECT_EQ(raised.Message, "pRenderClient.GetBuffer: The Windows audio service is not running.!");
    EXPECT_FALSE(r.Out.Active());
}

TEST(CoreAudioRender, SourceRefusals) {
    {
        TRender r({{}}, 2);
        EXPECT_THROW(
            try { r.Out.Start(); } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "TSignalCoreAudioOut.Start: Nothing to play. End of signal detected (pipeEnd)!");
                throw;
            },
            Exception);
        EXPECT_FALSE(r.Out.Active());
    }
    {
        TRender r({Codes(100, 0)}, 1);
        EXPECT_THROW(
            try { r.Out.Start(); } catch (const Exception& e) {
                EXPECT_EQ(e.Message(),
                          "TSignalCoreAudioOut.ChannelCount must be at least 2, if source signal is mono (one channel).");
                throw;
            },
            Exception);
    }
    {
        TRender r({Codes(100, 0), Codes(100, 1), Codes(100, 2)}, 2);
        EXPECT_THROW(
            try { r.Out.Start(); } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "ChannelCount <> Inputs.Count");
                throw;
            },
            Exception);
    }
}

TEST(CoreAudioRender, GracefulStopFadesOutThenStops) {
    const size_t frames = 48000 * 5;
    TRender r({Codes(frames, 0), Codes(frames, 1)}, 2);
    // The whole source is buffered at the start, so that an owner kept from its refills by
    // a busy machine leaves no gap.
    r.Out.SetExtendedBufferTime(5000);
    r.Out.Start();
    audio_test::Spin(150);
    r.Out.StopGracefully();
    ASSERT_TRUE(WaitUntil([&] { return r.Stops > 0; }, kPatience));
    EXPECT_FALSE(r.Out.Active());
    // The played file ends in silence after a fade, before the source's end.
    const std::vector<int16_t> played = PlayedCodes();
    ASSERT_GT(played.size(), 48000u / 10 * 2);
    EXPECT_LT(played.size(), frames * 2);
    EXPECT_EQ(played.back(), 0);
    EXPECT_EQ(r.Out.OutputBufferSkipped(), 0);
}

// Pausing fades the played stream out and plays silence without consuming the source;
// resuming fades in and goes on where the fade-out ended: apart from the two fades and the
// silence between them, the played file is the whole source, in order, nothing lost or
// played twice.
TEST(CoreAudioRender, PauseAndResume) {
    const int frames = 48000;
    TRender r({Codes(frames, 0), Codes(frames, 1)}, 2);
    // The whole source is buffered at the start (see GracefulStopFadesOutThenStops).
    r.Out.SetExtendedBufferTime(2000);
    r.Out.Start();
    audio_test::Spin(250);
    r.Out.SetPaused(true);
    // The pause lasts until the device has been given 0.6 s more (a fade-out pass of at
    // most the buffer's 0.2 s, then silence), however long that takes here.
    const int64_t atPause = r.Out.ElapsedSamples();
    ASSERT_TRUE(WaitUntil([&] { return r.Out.ElapsedSamples() - atPause > 48000 * 6 / 10; }, kPatience));
    int buffered = 0, capacity = 0;
    r.Out.BufferStats(capacity, buffered);
    const int heldWhilePaused = buffered;
    audio_test::Spin(100);
    r.Out.BufferStats(capacity, buffered);
    EXPECT_EQ(buffered, heldWhilePaused);  // nothing consumed while paused
    r.Out.SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return r.Stops > 0; }, kPatience));
    EXPECT_EQ(r.Out.OutputBufferSkipped(), 0);

    const std::vector<int16_t> played = PlayedCodes();
    const size_t playedFrames = played.size() / 2;
    ASSERT_GT(playedFrames, size_t(frames) + 48000 / 4);
    // The longest run of silent frames after the start is the pause.
    size_t runStart = 0, runLength = 0;
    for (size_t i = 48000 / 10, start = i, length = 0; i < playedFrames; ++i) {
        if (played[2 * i] == 0 && played[2 * i + 1] == 0) {
            if (length++ == 0) start = i;
            if (length > runLength) runLength = length, runStart = start;
        } else {
            length = 0;
        }
    }
    ASSERT_GT(runLength, size_t(48000 / 10));
    // The source goes on right after the silence: a fade-in, then the source unchanged.
    const size_t before = runStart;  // frames of the source played before the pause (faded at its end)
    // The silence after the end (the device's last period) is not the pause's.
    size_t trailing = 0;
    while (trailing < playedFrames && played[2 * (playedFrames - 1 - trailing)] == 0 &&
           played[2 * (playedFrames - 1 - trailing) + 1] == 0)
        ++trailing;
    const size_t silent = playedFrames - trailing - size_t(frames);
    ASSERT_GE(runLength, silent);
    const size_t fade = 48000 / 5;
    const std::vector<std::vector<double>> source = {Codes(frames, 0), Codes(frames, 1)};
    for (size_t i = 0; i < size_t(frames); ++i) {
        const size_t at = i < before ? i : i + silent;
        for (int c = 0; c < 2; ++c) {
            const double expected = source[size_t(c)][i];
            const double got = played[2 * at + size_t(c)];
            const bool faded = i < fade || (i + fade > before && i < before + fade);
            if (faded)
                ASSERT_LE(std::abs(got), std::abs(expected) + 1) << i;
            else
                ASSERT_EQ(got, expected) << i << " channel " << c;
        }
    }
}

}  // namespace test_core_audio_render
}  // namespace

// The monitor reads: their published results, which reads update the display, the refusal
// of a channel the device does not have, and what a player's read gives: the frames being
// played, read on the paced device while its played position stands still.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_monitor_reads {

using namespace audio_test;

std::string MessageOf(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// A component stream of ClassName holding Overlapping and MonitorFreq.
std::vector<uint8_t> StreamWithMonitorResults(const std::string& ClassName) {
    std::vector<uint8_t> b = {'T', 'P', 'F', '0'};
    auto shortString = [&](const std::string& s) {
        b.push_back(static_cast<uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    auto doubleValue = [&](double v) {
        b.push_back(vaDouble);
        uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        b.insert(b.end(), bytes, bytes + 8);
    };
    shortString(ClassName);
    shortString("");
    shortString("Overlapping");
    doubleValue(50);
    shortString("MonitorFreq");
    doubleValue(10);
    b.push_back(0);
    b.push_back(0);
    return b;
}

TEST(AudioMonitor, OverlappingAndMonitorFreqArePublishedAndTheirWritesIgnored) {
    TSignalIn rec(nullptr);
    TSignalOut player(nullptr);
    for (TAudioSignal* c : {static_cast<TAudioSignal*>(&rec), static_cast<TAudioSignal*>(&player)}) {
        SCOPED_TRACE(c->ClassInfo()->Name());
        TMemoryStream stream(StreamWithMonitorResults(c->ClassInfo()->Name()));
        TReader reader(stream);
        EXPECT_EQ(MessageOf([&] { reader.ReadRootComponent(*c); }), "(nothing raised)");
        EXPECT_EQ(c->Overlapping(), 0);
        EXPECT_EQ(c->MonitorFreq(), 0);
    }
}

// MonitorData and the multiplexed read update the display; ExtractChannel (a part of the
// trigger's work) does not.
TEST(AudioMonitor, ExtractChannelLeavesTheDisplayAlone) {
    TSignalIn rec(nullptr);
    rec.SetChannelCount(2);
    rec.SetEditorActive(true);
    int updates = 0;
    rec.SetOnDisplayUpdate([&](TObject*) { ++updates; });
    TSignal left(nullptr), mux(nullptr);
    left.SetLength(16);
    mux.SetLength(32);
    rec.MonitorData(&left, nullptr);
    EXPECT_EQ(updates, 1);
    rec.ExtractChannel(left, chRight);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(left.SamplingFrequency(), rec.SamplingFrequency());
    rec.MonitorData(mux);
    EXPECT_EQ(updates, 2);
}

// A channel a one-channel device does not have: the down-sampling's own refusal.
TEST(AudioMonitor, AChannelTheDeviceDoesNotHaveIsRefusedByTheDownSampling) {
    TSignalIn rec(nullptr);
    ASSERT_EQ(rec.GetChannelCount(), 1);
    TSignal left(nullptr), right(nullptr);
    left.SetLength(8);
    right.SetLength(8);
    EXPECT_EQ(MessageOf([&] { rec.MonitorData(&left, &right); }), "Phase >= Factor");
    EXPECT_EQ(MessageOf([&] { rec.ExtractChannel(right, chRight); }), "Phase >= Factor");
    EXPECT_EQ(MessageOf([&] { rec.MonitorData(&left, nullptr); }), "(nothing raised)");
}

// A player of frames numbered 0, 1, 2, ... in buffers of 1024 frames, its played position
// held at 3.5 buffers: the buffers played through have come back, and a read gives the
// frames from the played position on, whatever was refilled meanwhile. A second read with
// no frame played since overlaps the first wholly; the rate stays.
TEST(AudioMonitor, APlayersReadGivesTheFramesBeingPlayed) {
    constexpr int kF = 1024;
    constexpr int kAt = 3 * kF + kF / 2;
    std::vector<double> frames(16 * kF);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<double>(i);
    BlockSource source(frames, kF, 1, 8000);
    TPlayLimit limit(kAt);
    TSignalOut player(nullptr);
    player.SetWaveDevice(kPacedPlayback);
    player.SetMonitorAggressiveness(0);
    player.SetInput(&source);
    ASSERT_TRUE(player.Start());
    ASSERT_EQ(player.BufferSize(), 2 * kF);
    ASSERT_TRUE(WaitUntil([&] { return player.ElapsedSamples() == kAt && player.ProcessedBuffersCount() >= 3; }));
    // Nothing more comes back while the position stands.
    Spin(100);
    EXPECT_EQ(player.ProcessedBuffersCount(), 3);
    TSignal read(nullptr);
    read.SetLength(kF);
    player.MonitorData(read);
    for (int i = 0; i < kF; ++i) ASSERT_EQ(read.Values(i), kAt + i) << i;
    EXPECT_EQ(player.Overlapping(), float((1.0 - double(kAt) / kF) * 100));
    EXPECT_EQ(player.MonitorFreq(), float(8000.0 / kAt));
    player.MonitorData(read);
    EXPECT_EQ(read.Values(0), kAt);
    EXPECT_EQ(player.Overlapping(), 100);
    EXPECT_EQ(player.MonitorFreq(), float(8000.0 / kAt));
    // A read of no frames has no overlap and no rate to tell: both figures stay.
    TSignal none(nullptr);
    player.MonitorData(none);
    EXPECT_EQ(player.Overlapping(), 100);
    EXPECT_EQ(player.MonitorFreq(), float(8000.0 / kAt));
    // A rate of 0 gives no time, not an infinite one.
    player.SetSamplingFrequency(0);
    EXPECT_EQ(player.ElapsedTime(), 0);
    player.StopAtOnce();
}

}  // namespace test_monitor_reads
}  // namespace

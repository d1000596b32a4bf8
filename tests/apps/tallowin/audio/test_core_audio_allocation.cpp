// Once a capture runs, its passes allocate nothing: the packet's conversion, the hand-off
// to the channels' buffers and the rate converters (48 kHz delivered at 44.1 kHz) work in
// what Start set up. Counted on the buffer thread, packet by packet, between block
// messages; and the messages themselves, and the driver host's switches, allocate nothing
// either. operator new is replaced in this program for the count. And the render buffers'
// growth.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/tallowin/audio/render_feed.h"
#include "apps/tallowin/audio/signal_asio.h"
#include "platform/audio/owner_notifier.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/apps/tallowin/audio/test_asio_driver.h"
#include "tests/support/allocation_count.h"

namespace {
namespace test_core_audio_allocation {

using namespace core_audio_test;
using audio_test::WaitUntil;

TEST(CoreAudioAllocation, PassesAllocateNothingOnceStarted) {
    // A second of a tone, two channels, and no frame beyond it.
    std::vector<int16_t> tone;
    for (int i = 0; i < 48000; ++i)
        for (int c = 0; c < 2; ++c)
            tone.push_back(int16_t(std::lround(12000 * std::sin(2 * M_PI * (440.0 + 110 * c) * i / 48000))));
    audio_test::WriteBytes(audio_test::CaptureFixture(), audio_test::Int16Bytes(tone));
    TCaptureLimit limit(48000);
    // The packets counted: from the tenth (the converters have taken their first blocks)
    // to the eightieth (38400 frames, well short of a block).
    constexpr int kFrom = 10, kTo = 80;
    for (double rate : {48000.0, 44100.0}) {
        SCOPED_TRACE(rate);
        TSignalCoreAudioIn in(nullptr);
        in.SetDeviceIndex(DeviceIndexOf(in, "paced"));
        in.SetChannelCount(2);
        in.SetSamplingFrequencyHW(48000);
        in.SetSamplingFrequency(rate);
        in.SetPrecisionHw(asp16);
        in.SetPrecision(prSmallInt);
        in.SetInputDataLength(65536);
        // The hand-off runs only for a capture with a handler.
        in.SetOnInputBufferReady([](TObject*) {});
        std::array<long, kTo + 1> counts{};
        std::atomic<int> packets{0};
        in.SetOnProcessRealTime([&](TObject*) {
            const int k = packets.load();
            if (k > kTo) return;
            counts[size_t(k)] = ThreadAllocationCount();
            packets.store(k + 1);
        });
        in.Start();
        EXPECT_EQ(in.RateConversion(), rate != 48000);
        ASSERT_TRUE(WaitUntil([&] { return packets.load() > kTo; }, kPatience));
        in.Stop();
        EXPECT_EQ(counts[kTo] - counts[kFrom], 0);
    }
}

// The render buffers grow at least twofold: a source that fills them past their room again
// and again makes them grow a few times, not at every fill. With the room made before the
// lock, appending allocates nothing at all.
TEST(CoreAudioAllocation, RenderBuffersGrowSeldom) {
    const std::vector<TSample> block(1000, TSample(1));
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared);
        TRenderFeed feed({[] {}, [] {}});
        feed.Reset(2, 256, 1000);
        long appending = 0;
        for (int k = 0; k < 100; ++k) {
            if (prepared && feed.Tight(1000)) feed.PrepareRoom(1000);
            const long before = ThreadAllocationCount();
            for (int c = 0; c < 2; ++c) feed.Append(c, block.data(), 1000);
            appending += ThreadAllocationCount() - before;
            if (prepared) feed.ReleaseRetired();
        }
        EXPECT_EQ(feed.Ring(1).Count(), 100000);
        if (prepared)
            EXPECT_EQ(appending, 0);
        else
            EXPECT_LE(appending, 2 * 8);
    }
}

// The notices that the switches post to the owning thread take no allocation: a notifier's
// Post, and the driver host's switches with every message they post (blocks announced,
// refills asked for, the run over), processed on the driver's thread (this one) while the
// owning thread does not look.
TEST(CoreAudioAllocation, NoticesAndTheHostsSwitchesAllocateNothing) {
    {
        TOwnerNotifier notifier([](const TOwnerNotice&) {});
        const long before = ThreadAllocationCount();
        for (int k = 0; k < 1000; ++k) notifier.Post({1, k, 0});
        EXPECT_EQ(ThreadAllocationCount() - before, 0);
    }
    asio_test::TTestDriverSetup setup;
    const std::string name = "Allocation test";
    asio_test::TTestAsioDriver* driver = nullptr;
    RegisterAsioDriver(name, [&](const TAsioDriverDesc&) {
        auto d = std::make_unique<asio_test::TTestAsioDriver>(setup);
        driver = d.get();
        return d;
    });
    {
        TSignalAsio host(nullptr);
        host.SetDriverName(name);
        ASSERT_EQ(host.DriverName(), name);
        host.SetInputsSelected(0, true);
        host.SetOutputsSelected(0, true);
        host.SetExtendedBufferTime(50);
        host.SetInputDataLength(1024);
        host.SetOnInputBufferReady([](TObject*) {});
        TSignalList list(nullptr);
        list.AddItem(new audio_test::BlockSource(std::vector<double>(48000, 100), 1000, 1, 48000));
        host.SetInputs(&list);
        host.Start();
        for (int k = 0; k < 4; ++k) driver->Switch(k % 2);
        const long before = ThreadAllocationCount();
        for (int k = 0; k < 200; ++k) driver->Switch(k % 2);
        EXPECT_EQ(ThreadAllocationCount() - before, 0);
        host.Stop();
    }
    UnregisterAsioDriver(name);
}

}  // namespace test_core_audio_allocation
}  // namespace

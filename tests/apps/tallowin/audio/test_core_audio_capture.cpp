// Capture from the paced test device: blocks equal to the fixture, whole blocks with a
// shorter final one at Stop (also for a Stop from the handler, and with what the rate
// converters hold), the hardware format fixed for a run, pausing, a blocked owner thread,
// the pass time's tick check, and a pass that fails under a running capture or while a Stop
// waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "numeric/vector/vec_list.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/apps/tallowin/audio/pass_clock_cases.h"
#include "tests/support/poll_until.h"

namespace {
namespace test_core_audio_capture {

using namespace core_audio_test;
using audio_test::Spin;
using audio_test::WaitUntil;

// Frame i, channel c of the fixture: integer codes for the 16-bit device, binary fractions
// (exact in a float) for the float device.
double FixtureValue(TCoreAudioPrecision Kind, int i, int c) {
    const int code = (i * 7919 + c * 104729) % 65536 - 32768;
    return Kind == asp16 ? code : code / 32768.0;
}

std::vector<uint8_t> FixtureBytes(TCoreAudioPrecision Kind, int Channels, int Frames) {
    std::vector<TSample> values;
    for (int i = 0; i < Frames; ++i)
        for (int c = 0; c < Channels; ++c) values.push_back(TSample(FixtureValue(Kind, i, c)));
    std::vector<uint8_t> bytes(values.size() * size_t(CoreAudioPrecisionInfo(Kind).ContainerBits / 8));
    SamplesToPacket(values.data(), Kind, bytes.data(), int(values.size()));
    return bytes;
}

void Configure(TSignalCoreAudioIn& In, TCoreAudioPrecision Kind, int Channels, double Rate, int Block) {
    In.SetDeviceIndex(DeviceIndexOf(In, "paced"));
    In.SetChannelCount(Channels);
    In.SetSamplingFrequency(Rate);
    In.SetSamplingFrequencyHW(Rate);
    In.SetPrecisionHw(Kind);
    In.SetPrecision(Kind == asp16 ? prSmallInt : prSingle);
    In.SetInputDataLength(Block);
}

TEST(CoreAudioCapture, BlocksEqualTheFixtureFrameForFrame) {
    struct TCase {
        TCoreAudioPrecision Kind;
        int Channels;
        double Rate;
    };
    const int block = 4096;
    for (const TCase& k : {TCase{asp16, 1, 44100}, TCase{asp16, 2, 48000}, TCase{asp32f, 8, 192000},
                           TCase{asp32f, 2, 48000}}) {
        SCOPED_TRACE(std::to_string(k.Channels) + " channels at " + std::to_string(int(k.Rate)));
        const int frames = int(k.Rate * 0.3);
        audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(k.Kind, k.Channels, frames));
        // The device gives the fixture and three blocks of silence, and then waits: far less
        // than the capture holds before it drops, so that a machine too slow to take the
        // blocks in real time takes them later, all of them.
        TCaptureLimit limit(frames + 3 * block);
        TSignalCoreAudioIn in(nullptr);
        Configure(in, k.Kind, k.Channels, k.Rate, block);
        TCollector got;
        got.Attach(in);
        int stops = 0;
        in.SetOnStop([&](TObject*) { ++stops; });
        in.Start();
        EXPECT_FALSE(in.RealTimeThread() && in.Exclusive());
        ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= size_t(frames + block); }, kPatience));
        in.Stop();
        const size_t delivered = got.Frames();
        EXPECT_EQ(stops, 1);
        // Whole blocks; only the last call of the run may be shorter, and is marked.
        for (size_t b = 0; b + 1 < got.BlockLengths.size(); ++b) EXPECT_EQ(got.BlockLengths[b], block) << b;
        EXPECT_EQ(got.LastBlocks, got.BlockLengths.back() == block ? 0 : 1);
        // The first block comes once more than a block has been captured.
        EXPECT_GT(got.ElapsedAtFirst, block);
        for (int c = 0; c < k.Channels; ++c) {
            const auto& ch = got.Channels[size_t(c)];
            int wrong = 0;
            for (int i = 0; i < frames; ++i)
                if (ch[size_t(i)] != double(TSample(FixtureValue(k.Kind, i, c)))) ++wrong;
            EXPECT_EQ(wrong, 0) << "channel " << c;
            // Then silence.
            for (size_t i = size_t(frames); i < ch.size(); ++i) ASSERT_EQ(ch[i], 0.0) << i;
        }
        EXPECT_EQ(in.InputBufferSkipped(), 0);
        EXPECT_EQ(in.SamplesDropped(), 0);
        EXPECT_EQ(in.Xruns(), 0);
        // A finished run's messages deliver nothing.
        Spin(60);
        EXPECT_EQ(got.Frames(), delivered);
    }
}

TEST(CoreAudioCapture, EachBlockReachesTheOwnerAsItCompletes) {
    // 4096-sample blocks from 10 ms packets: a block ends within a packet, 8.53 packets after
    // the last. Timed from the last message, the messages would come every 9 packets and each
    // block would wait 4.7 ms longer than the one before, up to a whole block (85 ms).
    // The device gives one frame beyond each block and no more until the owner has the
    // block (its clock runs on meanwhile): a capture that holds a completed block back for
    // more frames, or for time since its last message, never hands it on. The owner's own
    // delays (a busy machine) only slow the run down.
    const int block = 4096;
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 1, 4800));
    TCaptureLimit limit(block + 1);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 1, 48000, block);
    // For each block: how many samples the capture had read beyond it when the owner got it.
    std::vector<int64_t> waited;
    int64_t delivered = 0;
    in.SetOnInputBufferReady([&](TObject*) {
        delivered += in.Items(0)->Data().Length();
        waited.push_back(in.ElapsedSamples() - delivered);
        limit.Set(delivered + block + 1);
    });
    in.Start();
    EXPECT_TRUE(WaitUntil([&] { return waited.size() >= 24; }, kPatience)) << waited.size() << " blocks arrived";
    // (The stop delivers the rest as a shorter block of its own.)
    const std::vector<int64_t> running = waited;
    EXPECT_EQ(delivered, int64_t(running.size()) * block);
    in.Stop();
    for (size_t b = 0; b < running.size(); ++b) EXPECT_EQ(running[b], 1) << b;
    EXPECT_EQ(in.SamplesDropped(), 0);
}

TEST(CoreAudioCapture, ConvertersRunOnlyForUnequalRates) {
    // A 1 kHz tone at 48 kHz delivered at 44.1 kHz is the same tone, delayed by the
    // converter; at equal rates no converter runs.
    const int frames = 48000 / 2;
    // The tone and a little silence, then the device waits: nothing piles up on a slow run.
    TCaptureLimit limit(frames + 4096);
    std::vector<int16_t> tone;
    for (int i = 0; i < frames; ++i) tone.push_back(int16_t(std::lround(16000 * std::sin(2 * M_PI * 1000.0 * i / 48000))));
    for (double rate : {48000.0, 44100.0}) {
        SCOPED_TRACE(rate);
        audio_test::WriteBytes(audio_test::CaptureFixture(), audio_test::Int16Bytes(tone));
        TSignalCoreAudioIn in(nullptr);
        Configure(in, asp16, 1, 48000, 2048);
        in.SetSamplingFrequency(rate);
        TCollector got;
        got.Attach(in);
        in.Start();
        EXPECT_EQ(in.RateConversion(), rate != 48000);
        EXPECT_EQ(in.Items(0)->SamplingFrequency(), rate);
        const double delay = in.RateConverterFilterDelay();
        if (rate == 48000) {
            EXPECT_EQ(delay, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= size_t(rate * 0.4); }, kPatience))
            << in.ErrorMessage() << in.Active() << " " << got.Frames();
        in.Stop();
        // A stopped capture converts nothing.
        EXPECT_FALSE(in.RateConversion());
        EXPECT_EQ(in.RateConverterFilterDelay(), 0);
        const auto& y = got.Channels[0];
        double worst = 0;
        for (size_t k = size_t(delay) + 200; k < size_t(rate * 0.4); ++k)
            worst = std::max(worst, std::abs(y[k] - 16000 * std::sin(2 * M_PI * 1000.0 * (double(k) - delay) / rate)));
        EXPECT_LT(worst, 16000 * 2e-3);
    }
}

TEST(CoreAudioCapture, PausedDeliversNothingWhileTheClockRuns) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, 48000));
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 2, 48000, 1024);
    TCollector got;
    got.Attach(in);
    in.Start();
    in.SetPaused(true);
    // The device may have captured a little between the start and the pause (much, on a
    // loaded machine): at most that reaches the owner, and only what it had captured by
    // the time the pause began (the clock counts every frame read).
    const int64_t atPause = in.ElapsedSamples();
    Spin(50);
    const size_t beforeWindow = got.Frames();
    // Then the clock runs for a fifth of a second, however long that takes here, and no
    // frame is delivered meanwhile, nor at the stop beyond what came before the pause.
    ASSERT_TRUE(WaitUntil([&] { return in.ElapsedSamples() - atPause > 48000 * 0.2; }, kPatience));
    Spin(50);
    EXPECT_EQ(got.Frames(), beforeWindow);
    in.Stop();
    EXPECT_LE(int64_t(got.Frames()), atPause);
}

TEST(CoreAudioCapture, MonitorAndGracefulStop) {
    const int frames = 24000;
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, frames));
    TCaptureLimit limit(2 * frames);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 2, 48000, 4096);
    TSignalList monitor(nullptr);
    EXPECT_FALSE(in.MonitorInput(monitor, 256));  // not active
    TCollector got;
    got.Attach(in);
    int stops = 0;
    in.SetOnStop([&](TObject*) { ++stops; });
    in.Start();
    ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= 8192; }, kPatience));
    // The newest samples, those handed on as blocks included; more than the buffers hold
    // gives false.
    int capacity = 0, buffered = 0;
    in.BufferStats(capacity, buffered);
    EXPECT_FALSE(in.MonitorInput(monitor, capacity + 1));
    EXPECT_TRUE(in.MonitorInput(monitor, 8192));
    EXPECT_EQ(monitor.Items(0)->Data().Length(), 8192);
    ASSERT_TRUE(WaitUntil([&] { return in.MonitorInput(monitor, 256); }, kPatience));
    EXPECT_EQ(monitor.Count(), 2);
    EXPECT_EQ(monitor.Items(1)->Data().Length(), 256);
    TVec last;
    in.MonitorInputBuffer(last, 1);
    EXPECT_GT(last.Length(), 0);
    EXPECT_THROW(in.MonitorInputBuffer(last, 2), Exception);
    // A graceful stop delivers the rest, then stops from the event loop.
    in.StopGracefully();
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }, kPatience));
    EXPECT_FALSE(in.Active());
    EXPECT_EQ(got.Frames() % 4096 == 0, got.LastBlocks == 0);
    for (int i = 0; i < std::min<int>(frames, int(got.Frames())); ++i)
        ASSERT_EQ(got.Channels[1][size_t(i)], FixtureValue(asp16, i, 1)) << i;
    // The last packets, one per channel: the end of what was delivered.
    TVecList packets;
    in.InputBuffers(packets);
    ASSERT_EQ(packets.Count(), 2);
    for (int c = 0; c < 2; ++c) {
        const TVec& p = *packets.Items(c);
        ASSERT_GT(p.Length(), 0);
        ASSERT_LE(size_t(p.Length()), got.Frames());
        EXPECT_EQ(p.Length(), std::lround(in.ActualLatency() * 48000 / 1000));
        const size_t at = got.Frames() - size_t(p.Length());
        for (int i = 0; i < p.Length(); ++i) ASSERT_EQ(p.Values()[i], got.Channels[size_t(c)][at + size_t(i)]) << c << " " << i;
    }
}


// Polls Done, without running the event loop (the owner is blocked), for up to Ms; answers
// the check that ended the wait, as WaitUntil does.
bool BlockedUntil(const std::function<bool()>& Done, int Ms) {
    return test_support::PollUntil(Done, Ms, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
}

// Whether the capture In holds Frames samples that its owner has not taken.
bool Holds(TSignalCoreAudioIn& In, int Frames) {
    int capacity = 0, buffered = 0;
    In.BufferStats(capacity, buffered);
    return buffered >= Frames;
}

// With the converters on, the device's frames are converted in blocks; Stop converts what
// the last block left: the run delivers as many samples as its frames last at the
// delivered rate.
TEST(CoreAudioCapture, StopDeliversWhatTheConvertersHold) {
    const int frames = 24000;  // 23 converter blocks and 448 frames
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 1, frames));
    TCaptureLimit limit(frames);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 1, 48000, 4096);
    in.SetSamplingFrequency(44100);
    TCollector got;
    got.Attach(in);
    in.Start();
    ASSERT_TRUE(in.RateConversion());
    ASSERT_TRUE(WaitUntil([&] { return in.ElapsedSamples() >= frames; }, kPatience));
    in.Stop();
    EXPECT_EQ(got.Frames(), size_t(frames * 44100 / 48000));
    EXPECT_EQ(got.LastBlocks, 1);
}

// A Stop from OnInputBufferReady takes place once the handler has returned: the blocks still
// buffered come whole, one handler call at a time, then the shorter rest, and the run stops
// once.
TEST(CoreAudioCapture, AStopFromTheHandlerWaitsUntilItHasReturned) {
    const int block = 1024, frames = 5 * block + 300;
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, frames));
    TCaptureLimit limit(frames);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 2, 48000, block);
    // The collector's handler, called from one that stops the run at the second block.
    TCollector got;
    const TNotifyEvent collect = got.Handler(in);
    int depth = 0, deepest = 0, calls = 0;
    bool activeAfterStop = false;
    in.SetOnInputBufferReady([&](TObject* Sender) {
        deepest = std::max(deepest, ++depth);
        collect(Sender);
        if (++calls == 2) {
            in.Stop();
            activeAfterStop = in.Active();
        }
        --depth;
    });
    int stops = 0;
    in.SetOnStop([&](TObject*) { ++stops; });
    in.Start();
    // Everything is buffered before the owner takes the first block.
    ASSERT_TRUE(BlockedUntil([&] { return Holds(in, frames); }, kPatience));
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }, kPatience));
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(activeAfterStop);
    EXPECT_FALSE(in.Active());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(got.BlockLengths, (std::vector<int>{block, block, block, block, block, 300}));
    EXPECT_EQ(got.LastBlocks, 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ(got.Channels[size_t(c)][size_t(i)], FixtureValue(asp16, i, c)) << i;
}

// The hardware format is the stream's for the whole run: a PrecisionHw set while it runs
// (as a format list does while it asks) takes effect at the next Start.
TEST(CoreAudioCapture, TheHardwareFormatHoldsForTheRun) {
    const int frames = 4 * 2048;
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, frames));
    TCaptureLimit limit(frames + 2048);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 2, 48000, 2048);
    TCollector got;
    got.Attach(in);
    in.Start();
    in.SetPrecisionHw(asp32f);
    TStringList kinds;
    in.GetSupportedPrecisionHWs(kinds);
    EXPECT_EQ(in.PrecisionHw(), asp32f);
    ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= size_t(frames); }, kPatience));
    in.Stop();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i) ASSERT_EQ(got.Channels[size_t(c)][size_t(i)], FixtureValue(asp16, i, c)) << i;
}

TEST(CoreAudioCapture, OwnerBlockedPastFiveBufferTimesDropsOnceCounted) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 1, 48000));
    // The owner stays blocked while the device gives 18000 samples: one backlog past the
    // limit, dropped, and less than another one after it, however the packets fall.
    TCaptureLimit limit(18000);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 1, 48000, 1024);
    in.SetExtendedBufferTime(50);  // drops above 250 ms = 12000 samples
    TCollector got;
    got.Attach(in);
    in.Start();
    ASSERT_TRUE(BlockedUntil([&] { return in.ElapsedSamples() >= 18000 && in.InputBufferSkipped() > 0; }, kPatience));
    EXPECT_EQ(in.InputBufferSkipped(), 1);
    EXPECT_GT(in.SamplesDropped(), 12000);
    // Then the owner takes the blocks again; what the device gives now stays under the
    // limit even if none of it were taken, and the capture goes on delivering.
    limit.Set(18000 + 6000);
    const size_t before = got.Frames();
    EXPECT_TRUE(WaitUntil([&] { return got.Frames() > before; }, kPatience));
    EXPECT_EQ(in.InputBufferSkipped(), 1);
    in.Stop();
    // The first block taken after the drop says so, to whatever joins the blocks; no other.
    ASSERT_FALSE(got.AfterDrop.empty());
    EXPECT_TRUE(got.AfterDrop.front());
    EXPECT_EQ(std::count(got.AfterDrop.begin(), got.AfterDrop.end(), true), 1);
}

TEST(CoreAudioCapture, LongBlockAtLowRateStillArrives) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 1, 8000));
    // No more than the fixture: less than the capture holds for a long block, however
    // slowly the owner takes it.
    TCaptureLimit limit(8000);
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 1, 8000, 4096);
    in.SetExtendedBufferTime(50);  // five buffer times are 2000 samples, under one block
    TCollector got;
    got.Attach(in);
    in.Start();
    ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= 4096; }, kPatience));
    EXPECT_EQ(in.InputBufferSkipped(), 0);
    in.Stop();
}

// The paced device makes frames ready one at a time, so a pass whose packets each take
// longer than a frame lasts always finds more: it still ends, and Stop returns.
TEST(CoreAudioCapture, StopsWhenEveryPacketTakesLongerThanAFrame) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp32f, 2, 19200));
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp32f, 2, 192000, 4096);
    int packets = 0;
    in.SetOnProcessRealTime([&](TObject*) {
        ++packets;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    TCollector got;
    got.Attach(in);
    int stops = 0;
    in.SetOnStop([&](TObject*) { ++stops; });
    in.Start();
    ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= 4096; }, kPatience));
    in.Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_GT(packets, 0);
}

// Every pass takes the same time by the stepping clocks: the worst since Start, checked
// against the ticks, is what the check leaves of that time.
TEST(CoreAudioCapture, PassTimesAreCheckedAgainstTheTickCount) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 1, 4800));
    for (const TTickCase& k : kTickCases) {
        SCOPED_TRACE(std::to_string(k.Counter) + " ms in " + std::to_string(k.Ticks) + " ticks");
        TSignalCoreAudioIn in(nullptr);
        Configure(in, asp16, 1, 48000, 256);
        in.SetPassClock(SteppingClock(k.Counter, k.Ticks));
        TCollector got;
        got.Attach(in);
        in.Start();
        ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= 512; }));
        // Once stopped no pass runs; the time stays until the next Start.
        in.Stop();
        EXPECT_EQ(in.ProcessingTime(), k.Expected);
    }
}

// Whatever ends a pass (the device gone, the sound service gone, a handler that raises an
// Exception, a standard exception or anything else) stops the capture and reaches the owning
// thread as its message.
TEST(CoreAudioCapture, AFailedPassStopsAndRaisesItsMessageOnTheOwningThread) {
    struct TCase {
        const char* Name;
        std::function<void()> Fail;  // on the buffer thread, in a pass
        int Code;                    // without Fail: what the device's next transfer answers
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {"the device gone", nullptr, -ENODEV, kGetBufferUnplugged},
        {"the service gone", nullptr, -ECONNREFUSED,
         "IAudioCaptureClient::GetBuffer: The Windows audio service is not running.!"},
        {"an Exception", [] { throw Exception("the handler failed"); }, 0, "the handler failed"},
        {"a standard exception", [] { throw std::runtime_error("out of range"); }, 0, "out of range"},
        {"anything else", [] { throw 42; }, 0, kUnknownPassFailure},
    };
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, 4800));
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TSignalCoreAudioIn in(nullptr);
        Configure(in, asp16, 2, 48000, 1024);
        TCollector got;
        got.Attach(in);
        std::atomic<bool> fail{false};
        in.SetOnProcessRealTime([&](TObject*) {
            if (fail.exchange(false)) k.Fail();
        });
        TRaisedFromEventLoop raised;
        in.Start();
        ASSERT_TRUE(WaitUntil([&] { return got.Frames() > 0; }, kPatience));
        if (k.Fail)
            fail = true;
        else
            in.FailNextTransfer(k.Code);
        EXPECT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, kPatience));
        EXPECT_EQ(raised.Message, k.Message);
        EXPECT_FALSE(in.Active());
        EXPECT_EQ(in.ErrorMessage(), raised.Message);
    }
}

// A pass that fails while a Stop waits for it: the Stop goes on, the failure's text is
// ErrorMessage once the Stop has returned, and it is still raised on the owning thread,
// with no second stop.
TEST(CoreAudioCapture, APassThatFailsWhileStoppingIsStillRaised) {
    audio_test::WriteBytes(audio_test::CaptureFixture(), FixtureBytes(asp16, 2, 4800));
    TSignalCoreAudioIn in(nullptr);
    Configure(in, asp16, 2, 48000, 1024);
    TCollector got;
    got.Attach(in);
    std::atomic<bool> arm{false}, inPass{false}, stopping{false};
    in.SetOnProcessRealTime([&](TObject*) {
        if (!arm.exchange(false)) return;
        inPass = true;
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw Exception("the pass failed while stopping");
    });
    int stops = 0;
    in.SetOnStop([&](TObject*) { ++stops; });
    TRaisedFromEventLoop raised;
    in.Start();
    arm = true;
    // The pass waits in its handler, without the event loop running meanwhile.
    ASSERT_TRUE(BlockedUntil([&] { return inPass.load(); }, kPatience));
    stopping = true;
    in.Stop();
    EXPECT_FALSE(in.Active());
    EXPECT_EQ(in.ErrorMessage(), "the pass failed while stopping");
    EXPECT_TRUE(raised.Message.empty());
    EXPECT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, kPatience));
    EXPECT_EQ(raised.Message, "the pass failed while stopping");
    EXPECT_EQ(stops, 1);
}

}  // namespace test_core_audio_capture
}  // namespace

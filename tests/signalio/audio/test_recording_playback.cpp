// Runs of the recorder and the player over the test devices: recording into a WAV writer
// frame for frame, drains, pauses, stops at once with a quick restart, device errors, the
// playback tail, a bounded close, a first pull that has no data, and the overrun seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/audio/owner_notifier.h"
#include "platform/audio/pcm_device.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/audio/audio_test_support.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_recording_playback {

using namespace audio_test;

// Stereo 16-bit codes that never repeat within the fixture's first 2^15 frames.
std::vector<int16_t> StereoRamp(int Frames) {
    std::vector<int16_t> codes;
    for (int f = 0; f < Frames; ++f) {
        codes.push_back(static_cast<int16_t>(f - 16384));
        codes.push_back(static_cast<int16_t>(16384 - f));
    }
    return codes;
}

// Recording through Input into a WAV writer over about 120 buffers: the file read back
// holds the infile frame for frame, at the recorder's rate and channel count.
TEST(AudioRecording, WaveWriterGetsTheInfileFrameForFrame) {
    const int frames = 30000;
    const std::vector<int16_t> codes = StereoRamp(frames + 8192);
    WriteBytes(CaptureFixture(), Int16Bytes(codes));
    reader_test::TScratch scratch;
    const std::string file = scratch.Write("recording.wav", std::string());
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    rec.SetChannelCount(2);
    rec.SetSamplingFrequency(48000);
    rec.SetBufferSize(1024);  // 256 frames: over a hundred buffers
    TSignalWrite writer(nullptr);
    writer.SetFileName(file);
    writer.SetPrecision(prSmallInt);
    writer.SetInputSignal(&rec);
    rec.SetInput(&writer);
    // The writer never ends a run by itself: end it once the wanted frames are in the file.
    rec.SetOnBufferFilled([&](TObject*) { return writer.TotalRecordLength() < static_cast<int64_t>(frames) * 2; });
    RunToStop(rec);
    const int64_t written = writer.TotalRecordLength() / 2;
    writer.CloseFile();
    EXPECT_EQ(rec.Xruns(), 0);
    ASSERT_GE(written, frames);
    ASSERT_EQ(written % 256, 0);

    auto back = reader_test::MakeReader(file);
    back->OpenFile();
    EXPECT_EQ(back->GetChannelCount(), 2);
    EXPECT_EQ(back->SamplingFrequency(), 48000);
    ASSERT_EQ(back->RecordLength(), written);
    reader_test::ReadBlock(*back, 0, static_cast<int>(written));
    for (int64_t i = 0; i < written * 2; ++i)
        ASSERT_EQ(back->Data().Values()[static_cast<size_t>(i)], codes[static_cast<size_t>(i)]) << i;
    // The data chunk holds exactly the infile's bytes.
    const std::vector<uint8_t> wave = reader_test::ReadBytes(file);
    const std::vector<uint8_t> infile = ReadBytes(CaptureFixture());
    const auto data = std::search(wave.begin(), wave.end(), infile.begin(), infile.begin() + 64);
    ASSERT_NE(data, wave.end());
    ASSERT_GE(static_cast<int64_t>(wave.end() - data), written * 4);
    EXPECT_TRUE(std::equal(data, data + written * 4, infile.begin()));
}

TEST(AudioRecording, GracefulStopDrainsAndPauseStopsDecoding) {
    WriteBytes(CaptureFixture(), Int16Bytes(StereoRamp(40000)));
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(-1);
    rec.SetBufferSize(512);
    int filled = 0, stops = 0;
    rec.SetOnBufferFilled([&](TObject*) {
        ++filled;
        return true;
    });
    rec.SetOnStop([&](TObject*) { ++stops; });
    rec.SetPaused(true);
    ASSERT_TRUE(rec.Start());
    // Paused: the buffers cycle but nothing is decoded and the handler does not run.
    ASSERT_TRUE(WaitUntil([&] { return rec.ProcessedBuffersCount() > 20; }));
    EXPECT_EQ(filled, 0);
    rec.SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return filled > 5; }));
    rec.StopGracefully();
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
    const int afterStop = filled;
    Spin(30);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(filled, afterStop);
    EXPECT_FALSE(rec.Active());
    EXPECT_EQ(rec.QueuedBuffersCount(), 0);
}

// A handler that answers false ends the run: the buffers still at the device come back
// undecoded, the handler is not asked again, and OnStop fires once.
TEST(AudioRecording, AFalseAnswerEndsProcessing) {
    WriteBytes(CaptureFixture(), Int16Bytes(StereoRamp(40000)));
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    rec.SetBufferSize(512);
    int calls = 0;
    rec.SetOnBufferFilled([&](TObject*) { return ++calls < 3; });
    RunToStop(rec);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rec.FilledBuffersCount(), 2);
    EXPECT_EQ(rec.ProcessedBuffersCount(), 3 + rec.NumBuffers() - 1);
}

// Stopped at once with buffers on their way back, then started again at once: nothing of
// the first run reaches the second (its buffers begin again at the fixture's start, one
// hand-over per buffer of its own), and each run stops once.
TEST(AudioRecording, QuickRestartKeepsRunsApart) {
    const std::vector<int16_t> codes = StereoRamp(60000);
    WriteBytes(CaptureFixture(), Int16Bytes(codes));
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    rec.SetChannelCount(2);
    rec.SetBufferSize(512);  // 128 frames
    std::vector<double> firstValues;
    int stops = 0;
    rec.SetOnBufferFilled([&](TObject*) {
        firstValues.push_back(static_cast<double>(rec.Values(0)));
        return true;
    });
    rec.SetOnStop([&](TObject*) { ++stops; });
    ASSERT_TRUE(rec.Start());
    ASSERT_TRUE(WaitUntil([&] { return firstValues.size() >= 2; }));
    rec.StopAtOnce();
    EXPECT_FALSE(rec.Active());
    firstValues.clear();
    ASSERT_TRUE(rec.Start());
    ASSERT_TRUE(WaitUntil([&] { return stops == 1 && firstValues.size() >= 12; }));
    rec.StopAtOnce();
    rec.StopAtOnce();  // closing twice is harmless
    const size_t handled = firstValues.size();
    ASSERT_TRUE(WaitUntil([&] { return stops == 2; }));
    Spin(30);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(firstValues.size(), handled);
    // A loaded machine may let the run go past the fixture's end before the stop lands; the
    // capture then repeats stale data, so only the buffers the fixture holds are compared.
    const size_t held = std::min(firstValues.size(), codes.size() / (128 * 2));
    ASSERT_GE(held, 12u);
    for (size_t j = 0; j < held; ++j) ASSERT_EQ(firstValues[j], codes[j * 128 * 2]) << j;
}

// A transfer error that cannot be recovered ends the run: the device closes, OnStop fires
// once and the error's text reaches the event loop as the library's exception.
TEST(AudioRecording, UnrecoverableDeviceErrorStopsTheRun) {
    WriteBytes(CaptureFixture(), Int16Bytes(StereoRamp(20000)));
    std::exception_ptr caught;
    const TNotifierExceptionHandler previous = SetNotifierExceptionHandler([&](std::exception_ptr e) { caught = e; });
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    int stops = 0;
    rec.SetOnStop([&](TObject*) { ++stops; });
    rec.SetOnBufferFilled([](TObject*) { return true; });
    rec.FailNextTransfer(-EIO);
    ASSERT_TRUE(rec.Start());
    ASSERT_TRUE(WaitUntil([&] { return caught != nullptr; }));
    Spin(30);
    SetNotifierExceptionHandler(previous);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(rec.Active());
    try {
        std::rethrow_exception(caught);
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Input/output error");
    } catch (...) {
        FAIL() << "another class";
    }
}

// The same error met by a run that a stop ended before the error's notice came: the stop
// stands (OnStop fired once, for it), and the error's text still reaches the event loop.
TEST(AudioRecording, DeviceErrorOfARunAStopEndedStillReachesTheEventLoop) {
    struct TProbe : TSignalIn {
        using TSignalIn::TSignalIn;
        size_t Undelivered() const { return FNotifier->Pending(); }
    };
    WriteBytes(CaptureFixture(), Int16Bytes(StereoRamp(20000)));
    std::exception_ptr caught;
    const TNotifierExceptionHandler previous = SetNotifierExceptionHandler([&](std::exception_ptr e) { caught = e; });
    TProbe rec(nullptr);
    rec.SetWaveDevice(0);
    int stops = 0;
    rec.SetOnStop([&](TObject*) { ++stops; });
    rec.SetOnBufferFilled([](TObject*) { return true; });
    rec.FailNextTransfer(-EIO);
    ASSERT_TRUE(rec.Start());
    // The device thread's first transfer fails and posts the error; the event loop has not
    // run since, and the run is stopped before it does.
    ASSERT_TRUE(test_support::PollUntil([&] { return rec.Undelivered() > 0; }, kPatience,
                                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }));
    rec.StopAtOnce();
    ASSERT_TRUE(WaitUntil([&] { return caught != nullptr; }));
    Spin(30);
    SetNotifierExceptionHandler(previous);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(rec.Active());
    try {
        std::rethrow_exception(caught);
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Input/output error");
    } catch (...) {
        FAIL() << "another class";
    }
}

// Playback closed with what it wrote still to play, on a device that stopped playing (its
// played position stands at one frame): the close waits at most the stream's length and
// the margin, then drops the rest.
TEST(AudioPlayback, ACloseThatPlaysOutIsBoundedOnADeviceThatStopped) {
    TPlayLimit limit(1);
    // Held on the heap: should the close never return, the thread keeps them.
    auto notifier = std::make_shared<TOwnerNotifier>([](const TOwnerNotice&) {});
    auto device = std::make_shared<TPcmDevice>(TPcmStream::Playback, *notifier);
    TPcmFormat format;
    format.Bits = 16;
    format.Channels = 1;
    format.Rate = 8000;
    format.PeriodFrames = 1024;
    format.Periods = 4;
    ASSERT_EQ(device->Open("paced", format), 0);
    std::vector<int16_t> samples(4 * 1024, 1000);
    device->Begin(1);
    for (int b = 0; b < 4; ++b) device->Queue(b, samples.data() + b * 1024, 1024);
    // The stream has taken frames and stands at one played.
    ASSERT_TRUE(WaitUntil([&] { return device->Position() == 1; }));
    auto closed = std::make_shared<std::atomic<bool>>(false);
    std::thread closing([device, notifier, closed] {
        device->Close(true);
        closed->store(true);
    });
    // Far beyond the bound (0.5 s of stream and the margin): a close still waiting then
    // waits for ever.
    const bool returned = test_support::PollUntil([&] { return closed->load(); }, 60000, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    if (!returned) {
        closing.detach();
        FAIL() << "the close waits for a device that does not play";
    }
    closing.join();
    EXPECT_FALSE(device->IsOpen());
}

// Plays Codes (interleaved frames of Channels) from a source of Block values a pull through
// "play": exactly those bytes reach the output, then only silence.
void ExpectPlayedOnce(const std::vector<int16_t>& Codes, int Block, int Channels) {
    const std::vector<double> values(Codes.begin(), Codes.end());
    BlockSource source(values, Block, Channels, 44100);
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    player.SetInput(&source);
    RunToStop(player);
    const std::vector<uint8_t> out = ReadBytes(PlaybackOutput());
    const std::vector<uint8_t> expected = Int16Bytes(Codes);
    ASSERT_GE(out.size(), expected.size());
    const auto differs = std::mismatch(expected.begin(), expected.end(), out.begin());
    EXPECT_TRUE(differs.first == expected.end()) << "first differing byte " << (differs.first - expected.begin());
    for (size_t i = expected.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "only silence after the data";
}

TEST(AudioPlayback, TailPlaysOutExactlyOnce) {
    // 10 000 frames in blocks of 4096: exactly those frames reach the output.
    std::vector<int16_t> codes;
    for (int i = 0; i < 10000; ++i) codes.push_back(static_cast<int16_t>((i * 7) % 20001 - 10000));
    ExpectPlayedOnce(codes, 4096, 1);
}

// Three 16-bit channels (6-byte frames): each frame of a ramp reaches the output once and
// in order, with blocks of a few sizes (two of them ending in a short one).
TEST(AudioPlayback, ThreeChannelsPlayEveryFrameOnce) {
    std::vector<int16_t> codes;
    for (int i = 0; i < 3 * 10000; ++i) codes.push_back(static_cast<int16_t>(i % 30000 - 15000));
    for (const int block : {3 * 1000, 3 * 1365, 3 * 4096}) {
        SCOPED_TRACE(block);
        ExpectPlayedOnce(codes, block, 3);
    }
}

// An OnBufferFill handler that claims more frames than a buffer holds plays the buffer
// once, whole, and nothing from beyond it.
TEST(AudioPlayback, FillHandlerLengthIsHeldToTheBuffer) {
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    player.SetBufferSize(512);  // 256 frames of mono 16 bits
    std::vector<int16_t> played;
    player.SetOnBufferFill([&](TObject* Sender, int& Length) {
        if (played.size() >= 6 * 256) return false;
        EXPECT_EQ(Length, 256);
        auto* at = static_cast<TSignalOut*>(Sender)->HandOverPointer();
        for (int i = 0; i < 256; ++i) {
            const auto code = static_cast<int16_t>(played.size() + 1);
            std::memcpy(at + 2 * i, &code, 2);
            played.push_back(code);
        }
        Length = 10 * 256;
        return true;
    });
    RunToStop(player);
    const std::vector<uint8_t> out = ReadBytes(PlaybackOutput());
    const std::vector<uint8_t> expected = Int16Bytes(played);
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    for (size_t i = expected.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "only silence after the data";
}

TEST(AudioPlayback, FirstPullWithoutDataRaisesAndStaysClosed) {
    BlockSource source({}, 16, 1, 8000);
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    player.SetInput(&source);
    try {
        player.Start();
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Unable to obtain playback data!");
    }
    EXPECT_FALSE(player.Active());
}

TEST(AudioPlayback, ScaleFactorZeroMonitorsZerosAndInputIsKept) {
    std::vector<double> values(4096 * 8, 1000.0);
    BlockSource source(values, 4096, 1, 8000);
    TSignalOut player(nullptr);
    player.SetWaveDevice(1);
    player.SetScaleFactor(0);
    player.SetPaused(true);
    player.SetInput(&source);
    ASSERT_TRUE(player.Start());
    TSignal monitor(nullptr);
    monitor.SetLength(100);
    monitor.Data().SetVal(5);
    player.MonitorData(monitor);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(monitor.Values(i), 0) << i;
    EXPECT_EQ(source.Values(0), 1000);
    player.StopAtOnce();
}

// An overrun reported by one transfer is recovered and counted; the data stays in order.
TEST(AudioRecording, XrunIsRecoveredAndRecordingGoesOnInOrder) {
    const std::vector<int16_t> codes = StereoRamp(30000);
    WriteBytes(CaptureFixture(), Int16Bytes(codes));
    TSignalIn rec(nullptr);
    rec.SetWaveDevice(0);
    rec.SetChannelCount(2);
    rec.SetBufferSize(1024);
    CollectingSink sink(4000 * 2);
    sink.SetInput(&rec);
    rec.SetInput(&sink);
    int stops = 0;
    rec.SetOnStop([&](TObject*) { ++stops; });
    rec.SetPaused(false);
    rec.FailNextTransfer(-EPIPE);
    ASSERT_TRUE(rec.Start());
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
    EXPECT_EQ(rec.Xruns(), 1);
    ASSERT_GE(sink.Collected.size(), 8000u);
    for (size_t i = 0; i < sink.Collected.size(); ++i) ASSERT_EQ(sink.Collected[i], codes[i]) << i;
}

}  // namespace test_recording_playback
}  // namespace

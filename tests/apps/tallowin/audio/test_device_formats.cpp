// The kept answers about what the devices take: a device whose opening hangs holds no
// caller beyond the wait and its answer is kept and told when it comes; a device that could
// not be opened is asked again; a halt and the end of the object wait a bounded time, and a
// halt tells whether the device is still being asked; a Ready that raises stays on the
// probing thread. The cases assert the order of events: a device that hangs cannot answer
// before the test lets it, whatever the wait, and a device that answers is waited for as
// long as the tests' patience.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "apps/tallowin/audio/device_formats.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_device_formats {

using audio_test::WaitUntil;

// The wait the tests give an object whose device hangs until the test releases it: the
// wait always runs out first, however short it is or however slow the machine.
constexpr int kHangWaitMs = 200;
// The wait for a device that answers: an answer always comes first.
constexpr int kAnswerWaitMs = audio_test::kPatience;

// A capture device of alsa-lib's file plugin over the null device, which opens Input for
// reading when it is opened: a FIFO without a writer holds that opening until one comes.
TDeviceKey FileDevice(const std::string& Input) {
    TDeviceKey key;
    key.Id = "probe";
    key.Config = "pcm.probe { type file slave { pcm { type null } } file \"/dev/null\" infile \"" + Input + "\" }";
    key.Stream = TPcmStream::Capture;
    key.Channels = 2;
    return key;
}

// A FIFO in a folder of its own. Release lets a reader that hangs in its opening go on: it
// opens the writing end (possible only while a reader waits) and keeps it open until Done
// holds (without Done, until it has opened it).
struct TFifo {
    QTemporaryDir Dir;
    std::string Path = Dir.path().toStdString() + "/input.fifo";
    TFifo() { EXPECT_EQ(mkfifo(Path.c_str(), 0600), 0); }
    bool Release(const std::function<bool()>& Done = nullptr) {
        int writer = -1;
        const bool done = WaitUntil([&] {
            if (writer < 0) writer = open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return Done ? Done() : writer >= 0;
        });
        if (writer >= 0) close(writer);
        return done;
    }
};

// Whether a probe has begun to open a device since Openings.
bool Opening(int64_t Openings) {
    return WaitUntil([&] { return TPcmPassStream::Openings() > Openings; });
}

// Get on a thread of the test's, waited for at most the tests' patience (the answer, or
// nothing when Get did not return).
std::future<bool> GetAside(TDeviceFormats& Formats, const TDeviceKey& Key, TPcmCapabilities& Dst) {
    return std::async(std::launch::async, [&Formats, Key, &Dst] { return Formats.Get(Key, Dst); });
}

bool Returns(std::future<bool>& Call) {
    return Call.wait_for(std::chrono::milliseconds(audio_test::kPatience)) == std::future_status::ready;
}

TEST(DeviceFormats, ADeviceThatDoesNotAnswerHoldsNoCallerBeyondTheWait) {
    TFifo fifo;
    const TDeviceKey key = FileDevice(fifo.Path);
    std::atomic<int> told{0};
    TDeviceFormats formats([&] { told.fetch_add(1); }, kHangWaitMs);
    TPcmCapabilities first, second;
    const int64_t before = TPcmPassStream::Openings();
    auto call = GetAside(formats, key, first);
    ASSERT_TRUE(Returns(call)) << "Get still waits for the device";
    EXPECT_FALSE(call.get());
    // Asked again while its opening still hangs: no second wait, no second probe.
    ASSERT_TRUE(Opening(before));
    const int64_t openings = TPcmPassStream::Openings();
    auto again = GetAside(formats, key, second);
    ASSERT_TRUE(Returns(again));
    EXPECT_FALSE(again.get());
    EXPECT_EQ(TPcmPassStream::Openings(), openings);
    EXPECT_FALSE(formats.Known(key));
    EXPECT_EQ(told.load(), 0);
    // The device answers: the answer is kept and told, once.
    ASSERT_TRUE(fifo.Release([&] { return formats.Known(key); }));
    EXPECT_TRUE(WaitUntil([&] { return told.load() == 1; }));
    TPcmCapabilities kept;
    ASSERT_TRUE(formats.Get(key, kept));
    EXPECT_EQ(kept.Error, 0);
    EXPECT_TRUE(kept.Takes(TPcmSampleKind::Int16, 48000));
    EXPECT_EQ(TPcmPassStream::Openings(), openings);
}

TEST(DeviceFormats, ADeviceThatCouldNotBeOpenedIsAskedAgain) {
    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/input.raw";
    const TDeviceKey key = FileDevice(input);
    TDeviceFormats formats(nullptr, kAnswerWaitMs);
    const int64_t openings = TPcmPassStream::Openings();
    TPcmCapabilities failed;
    ASSERT_TRUE(formats.Get(key, failed));
    EXPECT_NE(failed.Error, 0);
    EXPECT_TRUE(failed.Taken.empty());
    EXPECT_FALSE(formats.Known(key));
    // The input is there now: the device is asked again and answers.
    std::ofstream(input).put('\0');
    TPcmCapabilities answered;
    ASSERT_TRUE(formats.Get(key, answered));
    EXPECT_EQ(answered.Error, 0);
    EXPECT_TRUE(answered.Takes(TPcmSampleKind::Int16, 44100));
    EXPECT_TRUE(formats.Known(key));
    EXPECT_EQ(TPcmPassStream::Openings() - openings, 2);
}

// A device asked ahead that hangs: a halt waits for it no longer than the wait and says
// that the device is still being asked; so does the end of the object; the probe then ends
// on its own when the device answers.
TEST(DeviceFormats, HaltAndTheEndWaitABoundedTime) {
    TFifo fifo;
    const TDeviceKey key = FileDevice(fifo.Path);
    auto formats = std::make_unique<TDeviceFormats>(nullptr, kHangWaitMs);
    const int64_t before = TPcmPassStream::Openings();
    formats->ProbeInBackground({key});
    ASSERT_TRUE(Opening(before));
    auto halt = std::async(std::launch::async, [&] { return formats->Halt(key); });
    ASSERT_TRUE(halt.wait_for(std::chrono::milliseconds(audio_test::kPatience)) == std::future_status::ready);
    EXPECT_FALSE(halt.get());
    auto end = std::async(std::launch::async, [&] { formats.reset(); });
    ASSERT_TRUE(end.wait_for(std::chrono::milliseconds(audio_test::kPatience)) == std::future_status::ready);
    EXPECT_TRUE(fifo.Release());
}

// A probe that a Get gave up on still holds its device in its opening: a halt for that
// device (at any channel count) says so until the probe has ended; a halt for another
// device does not wait for it.
TEST(DeviceFormats, AHaltSaysWhetherTheDeviceIsStillBeingAsked) {
    TFifo fifo;
    const TDeviceKey key = FileDevice(fifo.Path);
    TDeviceFormats formats(nullptr, kHangWaitMs);
    TPcmCapabilities none;
    EXPECT_FALSE(formats.Get(key, none));
    TDeviceKey wider = key, other = key;
    wider.Channels = 1;
    other.Id = "other";
    EXPECT_FALSE(formats.Halt(key));
    EXPECT_FALSE(formats.Halt(wider));
    EXPECT_TRUE(formats.Halt(other));
    // The device answers: the probe ends, and the device is free.
    ASSERT_TRUE(fifo.Release([&] { return formats.Known(key); }));
    EXPECT_TRUE(formats.Halt(key));
}

// A Ready that raises on the probing thread loses its notice only: the answer is kept, and
// the next one is told again.
TEST(DeviceFormats, AReadyThatRaisesStaysOnTheProbingThread) {
    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/input.raw";
    std::ofstream(input).put('\0');
    TDeviceKey first = FileDevice(input), second = first;
    second.Channels = 1;
    std::atomic<int> told{0};
    TDeviceFormats formats(
        [&] {
            told.fetch_add(1);
            throw std::runtime_error("no room for the notice");
        },
        kAnswerWaitMs);
    formats.ProbeInBackground({first, second});
    ASSERT_TRUE(WaitUntil([&] { return told.load() == 2; }));
    EXPECT_TRUE(formats.Known(first));
    EXPECT_TRUE(formats.Known(second));
}

}  // namespace test_device_formats
}  // namespace

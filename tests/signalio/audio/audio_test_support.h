// Shared pieces of the sound-card tests: the files of the test devices (capture reads
// CaptureFixture, "play" writes PlaybackOutput, "default" writes DefaultOutput; the paced
// device's capture stops at the limit a TCaptureLimit sets), waits that run the event loop,
// a block source and a collecting consumer.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/pipeline/signal.h"
#include "signalio/audio/audio_signal.h"
#include "tests/support/poll_until.h"

namespace audio_test {

// A file of the test devices' folder (appended, not built by operator+: gcc 12 warns about
// its inlined copy at some optimisation levels).
inline std::string AlsaDirFile(const char* Name) {
    std::string path = WAVEMIRE_ALSA_DIR;
    path.append("/").append(Name);
    return path;
}
inline std::string CaptureFixture() { return AlsaDirFile("capture.raw"); }
inline std::string PlaybackOutput() { return AlsaDirFile("playback.raw"); }
inline std::string DefaultOutput() { return AlsaDirFile("default.raw"); }

// How long a stream may take to get where a test waits for it (ms): a sanitizer build on
// a busy machine runs many times slower than real time, and each wait returns as soon as
// its condition holds.
inline constexpr int kPatience = 120000;

// While this object lives, the paced test device's capture clock stops at Frames (frames
// since the start; tests/signalio/audio/paced/paced_pcm.c): a test that compares frames
// bounds what the device makes available, so that no backlog can grow beyond what the
// capture holds however slowly this machine takes the blocks, or lets the device run on as
// its consumer takes them.
class TCaptureLimit {
public:
    explicit TCaptureLimit(int64_t Frames) { Set(Frames); }
    ~TCaptureLimit() { Remove(); }
    TCaptureLimit(const TCaptureLimit&) = delete;
    TCaptureLimit& operator=(const TCaptureLimit&) = delete;

    // Written whole: the device reads the file at any moment.
    void Set(int64_t Frames) {
        const std::string next = Path() + ".next";
        std::ofstream(next, std::ios::trunc) << Frames;
        std::rename(next.c_str(), Path().c_str());
    }
    static void Remove() { std::remove(Path().c_str()); }
    static std::string Path() { return AlsaDirFile("capture.limit"); }
};

// While this object lives, the paced playback device's played position stands at Frames
// (frames since the start; tests/signalio/audio/paced/paced_pcm.c): a test looks at a
// stream whose position holds still.
class TPlayLimit {
public:
    explicit TPlayLimit(int64_t Frames) {
        const std::string next = Path() + ".next";
        std::ofstream(next, std::ios::trunc) << Frames;
        std::rename(next.c_str(), Path().c_str());
    }
    ~TPlayLimit() { std::remove(Path().c_str()); }
    TPlayLimit(const TPlayLimit&) = delete;
    TPlayLimit& operator=(const TPlayLimit&) = delete;
    static std::string Path() { return AlsaDirFile("play.limit"); }
};

// The output list's index of the paced playback device.
inline constexpr int kPacedPlayback = 3;

inline void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream f(Path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Int16Bytes(const std::vector<int16_t>& Codes) {
    std::vector<uint8_t> b;
    for (int16_t c : Codes) {
        const auto u = static_cast<uint16_t>(c);
        b.push_back(static_cast<uint8_t>(u & 0xFF));
        b.push_back(static_cast<uint8_t>(u >> 8));
    }
    return b;
}

// Runs the event loop until Done answers true or TimeoutMs have passed; answers the check
// that ended the wait (a capture that had read a packet but not yet handed it on holds it
// the moment after: see test_support::PollUntil).
inline bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = kPatience) {
    return test_support::PollUntil(Done, TimeoutMs, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

// Runs the event loop for about Ms milliseconds.
inline void Spin(int Ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Starts Component (a second Start while active answers true), runs the event loop until
// it stops, and checks that OnStart and OnStop fired once and that it is closed.
inline void RunToStop(TAudioSignal& Component) {
    int starts = 0, stops = 0;
    Component.SetOnStart([&](TObject*) { ++starts; });
    Component.SetOnStop([&](TObject*) { ++stops; });
    ASSERT_TRUE(Component.Start());
    EXPECT_TRUE(Component.Start());
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
    Spin(20);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(Component.Active());
}

// Delivers the given values in blocks of Block samples, the last one shorter, then ends.
class BlockSource : public TSignal {
public:
    BlockSource(std::vector<double> Values, int Block, int Channels, double Fs)
        : TSignal(nullptr), FValues(std::move(Values)), FBlock(Block) {
        SetChannelCount(Channels);
        SetSamplingFrequency(Fs);
    }
    int Pulls = 0;

protected:
    TPipeState ComputeStage() override {
        ++Pulls;
        if (FAt >= FValues.size()) return pipeEnd;
        const size_t n = std::min(FValues.size() - FAt, static_cast<size_t>(FBlock));
        SetLength(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) Values(static_cast<int>(i)) = static_cast<TSample>(FValues[FAt + i]);
        FAt += n;
        return pipeOK;
    }

private:
    std::vector<double> FValues;
    int FBlock;
    size_t FAt = 0;
};

// Collects every block of its input; ends the run once Limit values have come.
class CollectingSink : public TSignal {
public:
    explicit CollectingSink(size_t Limit) : TSignal(nullptr), FLimit(Limit) { SetUsesInputs(true); }
    std::vector<double> Collected;

protected:
    TPipeState ComputeStage() override {
        const TSignal* in = Input();
        for (int i = 0; i < in->Length(); ++i) Collected.push_back(static_cast<double>(in->Values(i)));
        return Collected.size() >= FLimit ? pipeEnd : pipeOK;
    }

private:
    size_t FLimit;
};

}  // namespace audio_test

// The ASIO-style host over the test driver: driver selection and its limits, the buffer
// size, the sample types, the refusals and failures with their texts, the hand-off of
// input blocks with its drop rule, switches left to the host's buffer thread, the driver's
// messages, the processing time's tick check, a failing buffer switch, and stops while
// the switches run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "apps/tallowin/audio/signal_asio.h"
#include "platform/string_list.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/apps/tallowin/audio/pass_clock_cases.h"
#include "tests/apps/tallowin/audio/test_asio_driver.h"

namespace {
namespace test_asio_host {

using asio_test::TTestAsioDriver;
using asio_test::TTestDriverSetup;
using audio_test::BlockSource;
using audio_test::Spin;
using audio_test::WaitUntil;

// Registers the test driver under Name for the fixture's life; Last is the one made last.
struct TRegisteredDriver {
    std::string Name;
    TTestDriverSetup Setup;
    TTestAsioDriver* Last = nullptr;

    explicit TRegisteredDriver(std::string AName, TTestDriverSetup ASetup = {}) : Name(std::move(AName)), Setup(ASetup) {
        RegisterAsioDriver(Name, [this](const TAsioDriverDesc&) {
            auto d = std::make_unique<TTestAsioDriver>(Setup);
            Last = d.get();
            return d;
        });
    }
    ~TRegisteredDriver() { UnregisterAsioDriver(Name); }
};

// The test driver, deferring its switches or not, opened in a host.
struct THostOnDriver {
    TRegisteredDriver Test;
    TSignalAsio Host{nullptr};

    explicit THostOnDriver(bool Deferred) : Test("Test", Setup(Deferred)) { Host.SetDriverName("Test"); }
    static TTestDriverSetup Setup(bool Deferred) {
        TTestDriverSetup s;
        s.Deferred = Deferred;
        return s;
    }
    TTestAsioDriver& Driver() { return *Test.Last; }
};

int IndexOf(const TSignalAsio& Host, const std::string& Name) {
    TStringList names;
    Host.GetDriverList(names);
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) == Name) return i;
    return -1;
}

// The lines of a list, each ended by a line feed.
std::string Joined(const TStringList& Lines) {
    std::string s;
    for (int i = 0; i < Lines.Count(); ++i) s += Lines.Strings(i) + "\n";
    return s;
}

std::string MessageOf(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

TEST(AsioHost, DriverSelectionAndItsLimits) {
    TRegisteredDriver test("Test");
    std::vector<std::unique_ptr<TRegisteredDriver>> more;
    for (int i = 0; i < 17; ++i) more.push_back(std::make_unique<TRegisteredDriver>("More " + std::to_string(i)));
    TSignalAsio a(nullptr), b(nullptr);
    EXPECT_EQ(a.DriverIndex(), -1);
    EXPECT_EQ(MessageOf([&] { a.SetDriverIndex(-2); }), "Selected ASIO driver index does not exist!");
    EXPECT_EQ(MessageOf([&] { a.GetClockSources(*std::make_unique<TStringList>()); }), "ASIO driver not loaded.");
    const int index = IndexOf(a, "Test");
    a.SetDriverIndex(index);
    EXPECT_EQ(a.DriverIndex(), index);
    EXPECT_EQ(a.DriverName(), "Test");
    EXPECT_EQ(a.DriverVersion(), 7);
    // Each host lists the drivers as it finds them when it is made: the JACK server of the
    // test program is listed ahead of the process's drivers only when it answered then.
    const int indexB = IndexOf(b, "Test");
    EXPECT_EQ(MessageOf([&] { b.SetDriverIndex(indexB); }),
              "TSignalAsio.TryOpenDriver: Only one active driver instance (Index: " + std::to_string(indexB) +
                  ") is allowed per process!");
    EXPECT_EQ(b.DriverIndex(), -1);
    a.SetDriverIndex(-1);
    b.SetDriverName("Test");
    EXPECT_EQ(b.DriverIndex(), indexB);
    EXPECT_EQ(MessageOf([&] { a.SetDriverIndex(IndexOf(a, "More 16")); }),
              "TSignalAsio.TryOpenDriver: Driver index exceeds maximum driver index allowed (15)!");
    EXPECT_EQ(a.DriverIndex(), -1);
}

TEST(AsioHost, ChannelsClocksRatesAndBufferSize) {
    TTestDriverSetup s;
    s.Clocks = 40;
    TRegisteredDriver test("Test", s);
    TSignalAsio a(nullptr);
    a.SetDriverName("Test");
    ASSERT_EQ(a.DriverName(), "Test");
    EXPECT_EQ(a.TotalInputCh(), 2);
    TStringList lines;
    a.GetInputChannels(lines);
    EXPECT_EQ(Joined(lines), "In 0\nIn 1\n");
    // The driver claims 40 clock sources and fills the 32 it was given room for.
    EXPECT_EQ(a.ClockSourceCount(), 32);
    a.GetClockSources(lines);
    EXPECT_EQ(lines.Count(), 32);
    EXPECT_EQ(lines.Strings(31), "Clock 31");
    EXPECT_EQ(a.CurrentClockSource(), 0);
    a.SetCurrentClockSource(5);
    EXPECT_EQ(a.CurrentClockSource(), 5);
    EXPECT_EQ(MessageOf([&] { a.SetCurrentClockSource(32); }),
              "CurrentClockSource desired is not within allowed range: 0 <= Value < ClockSourceCount");
    // Asking for the current source reads the sources again: the count, the names and the
    // setter's range follow the driver.
    test.Last->S.Clocks = 3;
    EXPECT_EQ(a.CurrentClockSource(), -1);
    EXPECT_EQ(a.ClockSourceCount(), 3);
    a.GetClockSources(lines);
    EXPECT_EQ(Joined(lines), "Clock 0\nClock 1\nClock 2\n");
    EXPECT_EQ(MessageOf([&] { a.SetCurrentClockSource(3); }),
              "CurrentClockSource desired is not within allowed range: 0 <= Value < ClockSourceCount");
    EXPECT_EQ(MessageOf([&] { a.SetInputsSelected(2, true); }), "InputsSelected[i]: range check error!");
    EXPECT_EQ(MessageOf([&] { a.OutputsSelected(-1); }), "OutputsSelected[i]: range check error!");
    EXPECT_FALSE(a.DisabledOrDisconnected());
    a.GetSupportedSamplingFrequencies(lines);
    EXPECT_EQ(Joined(lines), "44100\n48000\n");
    // A rate change re-reads the channels: every selection is cleared.
    a.SetInputsSelected(1, true);
    a.SetOutputsSelected(0, true);
    EXPECT_EQ(a.InputChannelCount(), 1);
    a.SetSamplingFrequency(44100);
    EXPECT_EQ(a.SamplingFrequency(), 44100);
    EXPECT_FALSE(a.InputsSelected(1));
    EXPECT_FALSE(a.OutputsSelected(0));
    EXPECT_EQ(a.InputChannelCount(), 0);
    // The rate it has already is no change: the driver is not asked, the selection stays.
    a.SetInputsSelected(1, true);
    a.SetSamplingFrequency(44100);
    EXPECT_TRUE(a.InputsSelected(1));
    EXPECT_EQ(a.InputChannelCount(), 1);
    // Closing the driver keeps the counts and the selection it had.
    a.SetDriverIndex(-1);
    EXPECT_EQ(a.TotalInputCh(), 2);
    EXPECT_EQ(a.InputChannelCount(), 1);
    EXPECT_TRUE(a.InputsSelected(1));
    // Start then meets the missing driver, after the channel checks.
    EXPECT_EQ(MessageOf([&] { a.Start(); }), "ASIO driver not loaded.");
    a.SetInputsSelected(1, false);
    EXPECT_EQ(MessageOf([&] { a.Start(); }), "TSignalAsio: (InputChannelCount = 0) and (OutputChannelCount = 0)!");
    a.SetDriverName("Test");
    // 10 ms at 48 kHz on a driver of 64..2048 samples in steps of 32.
    a.SetSamplingFrequency(48000);
    EXPECT_EQ(a.GetBufferSize(), 256);
    a.SetDesiredLatencyFromDriver(false);
    a.SetDesiredLatency(10);
    EXPECT_EQ(a.GetBufferSize(), 480);
    a.SetDesiredLatency(1);
    EXPECT_EQ(a.GetBufferSize(), 64);
    a.SetDesiredLatency(1000);
    EXPECT_EQ(a.GetBufferSize(), 2048);
}

TEST(AsioHost, SampleTypesConvertFromTheirBytes) {
    struct TCase {
        int32_t Type;
        std::vector<uint8_t> Bytes;
        double Expected;
    };
    const std::vector<TCase> cases = {
        {ASIOSTInt16LSB, {0x01, 0x80}, -32767},
        {ASIOSTInt24LSB, {0xFF, 0xFF, 0x7F}, 8388607},
        {ASIOSTInt32LSB, {0x00, 0x00, 0x00, 0x80}, -2147483648.0},
        {ASIOSTFloat32LSB, {0x00, 0x00, 0x40, 0xBF}, -0.75},
        {ASIOSTFloat64LSB, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, 0.5},
        // The low bits carry the value, sign-extended; the upper bits are ignored.
        {ASIOSTInt32LSB16, {0xFF, 0xFF, 0x00, 0x00}, -1},
        {ASIOSTInt32LSB16, {0x01, 0x00, 0xCD, 0xAB}, 1},
        {ASIOSTInt32LSB18, {0xFF, 0xFF, 0x01, 0x00}, 131071},
        {ASIOSTInt32LSB18, {0x00, 0x00, 0x02, 0x00}, -131072},
        {ASIOSTInt32LSB20, {0x00, 0x00, 0x08, 0xFF}, -524288},
        {ASIOSTInt32LSB24, {0xFF, 0xFF, 0xFF, 0x00}, -1},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Type);
        TSample v = 0;
        AsioToSamples(k.Bytes.data(), k.Type, &v, 1, 1);
        EXPECT_EQ(double(v), k.Expected);
        if (k.Type == ASIOSTFloat64LSB && sizeof(TSample) == 4) continue;
        // And back to the same bytes where the upper bits were clear (or the sign's).
        std::vector<uint8_t> back(k.Bytes.size());
        TSample scratch = 0;
        SamplesToAsio(&v, k.Type, back.data(), 1, 1, &scratch);
        if (k.Type == ASIOSTInt32LSB16 && k.Bytes[3] == 0xAB) continue;
        if (k.Type >= ASIOSTInt32LSB16) {
            int32_t w;
            std::memcpy(&w, back.data(), 4);
            EXPECT_EQ(double(w), k.Expected);
            continue;
        }
        EXPECT_EQ(back, k.Bytes);
    }
    EXPECT_EQ(MessageOf([] { AsioPrecisionOf(21); }), "ASIO sample type not recognized: [21]. Driver not supported!");
    EXPECT_EQ(AsioPrecisionOf(ASIOSTInt32LSB16), asio::asp32_16);
    EXPECT_EQ(AsioFullScale(ASIOSTInt32LSB18), 131071);
}

// The error texts of the driver's answers and of the host's own refusals.
TEST(AsioHost, FailuresAndRefusalsRaiseTheirTexts) {
    struct TCase {
        std::function<void(TTestDriverSetup&)> Setup;
        std::function<void(TSignalAsio&)> Call;
        std::string Message;
    };
    auto selectIn = [](TSignalAsio& a) { a.SetInputsSelected(0, true); };
    const std::vector<TCase> cases = {
        {[](auto& s) { s.GetRateResult = ASE_NotPresent; }, [](auto& a) { a.GetSampleRate(); },
         "ASIO driver not loaded."},
        {{}, [](auto& a) { a.Start(); }, "TSignalAsio: (InputChannelCount = 0) and (OutputChannelCount = 0)!"},
        {[](auto& s) { s.SetRateResult = ASE_NotPresent; }, [](auto& a) { a.SetSampleRate(44100); },
         "ASIO SetSampleRate reported no input and/or output."},
        {[](auto& s) { s.SetRateResult = ASE_NoClock; }, [](auto& a) { a.SetSampleRate(44100); },
         "ASIO SetSampleRate reported unsupported sampling frequency."},
        {[](auto& s) { s.SetRateResult = -5; }, [](auto& a) { a.SetSampleRate(44100); },
         "ASIO SetSampleRate returned error number -5"},
        {[](auto& s) { s.CreateResult = ASE_InvalidMode; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO CreateBuffers reported invalid buffer size or settings."},
        {[](auto& s) { s.CreateResult = ASE_NoMemory; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO CreateBuffers reported out of memory error while creating buffers. Possibly exclusive driver access "
         "conflict."},
        {[](auto& s) { s.CreateResult = -7; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO CreateBuffers reported error number -7"},
        {[](auto& s) { s.StartResult = ASE_NotPresent; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO: Either input or output hardware connection is not present."},
        {[](auto& s) { s.StartResult = ASE_HWMalfunction; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO: Hardware failed to start."},
        {[](auto& s) { s.StartResult = -3; }, [&](auto& a) { selectIn(a), a.Start(); },
         "ASIO: Unable to start due to unknown configuration error -3"},
        {[](auto& s) { s.StopResult = ASE_NotPresent; }, [&](auto& a) { selectIn(a), a.Start(), a.Stop(); },
         "ASIO: Either input or output hardware connection is not present."},
        {[](auto& s) { s.StopResult = -4; }, [&](auto& a) { selectIn(a), a.Start(), a.Stop(); },
         "ASIO: Unable to stop due to unknown error."},
        {{}, [&](auto& a) { selectIn(a), a.Start(), a.SetSampleRate(48000); },
         "Sampling frequency cannot be changed while recording/playback is in progress!"},
        // A driver of an unknown sample type fails its opening.
        {[](auto& s) { s.InputType = 21; }, [&](auto& a) { a.GetSampleRate(); }, "ASIO driver not loaded."},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TTestDriverSetup s;
        if (cases[i].Setup) cases[i].Setup(s);
        TRegisteredDriver test("Test", s);
        TSignalAsio a(nullptr);
        // A driver whose rate cannot be read is not opened at all.
        a.SetDriverName("Test");
        EXPECT_EQ(MessageOf([&] { cases[i].Call(a); }), cases[i].Message);
    }
}

TEST(AsioHost, SourceRefusals) {
    TRegisteredDriver test("Test");
    TSignalAsio a(nullptr);
    a.SetDriverName("Test");
    a.SetOutputsSelected(0, true);
    a.SetOutputsSelected(1, true);
    TSignalList source(nullptr);
    source.AddItem(new BlockSource(std::vector<double>(1000, 0.5), 256, 1, 48000));
    a.SetInputs(&source);
    EXPECT_EQ(MessageOf([&] { a.MatchInputs(); }), "fOutputChannelCount <> Inputs.Count");
    source.AddItem(new BlockSource(std::vector<double>(1000, 0.5), 256, 1, 44100));
    source.Items(0)->SetSamplingFrequency(44100);
    EXPECT_EQ(MessageOf([&] { a.Start(); }), "SamplingFrequency <> Inputs[0].SamplingFrequency");
}

// Start fills the output buffers until the first holds ExtendedBufferTime's worth of
// samples, a fraction included (55 ms at 44100 Hz: 2425.5, so 5 blocks of 485 are not
// enough); the buffers start with room for four extended-buffer times (at least a switch).
TEST(AsioHost, StartFillsTheOutputsToTheExtendedBufferTime) {
    struct TCase {
        double Rate;
        int Ms, Latency, Block, Pulls, Capacity;
    };
    // Latency 0: the driver's preferred buffer size (256); 150 ms at 8000 Hz: 1184.
    for (const TCase& k : {TCase{44100, 55, 0, 485, 6, 9702}, TCase{8000, 50, 150, 100, 4, 1600}}) {
        SCOPED_TRACE(k.Rate);
        TRegisteredDriver test("Test");
        TSignalAsio a(nullptr);
        a.SetDriverName("Test");
        a.SetSamplingFrequency(k.Rate);
        a.SetExtendedBufferTime(k.Ms);
        if (k.Latency > 0) {
            a.SetDesiredLatencyFromDriver(false);
            a.SetDesiredLatency(k.Latency);
        }
        a.SetOutputsSelected(0, true);
        a.SetOutputsSelected(1, true);
        TSignalList source(nullptr);
        auto* first = new BlockSource(std::vector<double>(20000, 0.25), k.Block, 1, k.Rate);
        source.AddItem(first);
        source.AddItem(new BlockSource(std::vector<double>(20000, 0.25), k.Block, 1, k.Rate));
        a.SetInputs(&source);
        a.Start();
        EXPECT_EQ(first->Pulls, k.Pulls);
        int capacity = 0, buffered = 0;
        a.OutputBufferStats(capacity, buffered);
        EXPECT_EQ(capacity, k.Capacity);
        a.Stop();
    }
}

// Switches of 256 samples at 8000 Hz, an extended-buffer time of 50 ms (400 samples):
// blocks are announced once more than 400 samples wait, whatever the block length, and each
// announcement delivers every whole block. Then, with blocks of 4096, a blocked owner loses
// the backlog once it exceeds the larger of five extended-buffer times (2000 samples) and
// three blocks.
TEST(AsioHost, InputBlocksAndTheDropRule) {
    struct TCase {
        int Block;
        int Switches;  // fed after half an extended-buffer time has passed
        std::vector<int> Delivered;
    };
    const std::vector<TCase> cases = {
        // Exactly one block waits, more than 400 samples: it is delivered.
        {4096, 16, {4096}},
        // Two blocks wait, not more than 400 samples: nothing yet; one switch more, four.
        {128, 1, {}},
        {128, 2, {128, 128, 128, 128}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(std::to_string(k.Block) + " after " + std::to_string(k.Switches));
        TTestDriverSetup s;
        s.Rate = 8000;
        s.InputType = ASIOSTInt32LSB16;
        TRegisteredDriver test("Test", s);
        TSignalAsio a(nullptr);
        a.SetDriverName("Test");
        a.SetInputsSelected(0, true);
        a.SetExtendedBufferTime(50);
        a.SetInputDataLength(k.Block);
        std::vector<double> joined;
        std::vector<int> lengths;
        a.SetOnInputBufferReady([&](TObject*) {
            lengths.push_back(a.Items(0)->Data().Length());
            for (int i = 0; i < a.Items(0)->Data().Length(); ++i) joined.push_back(a.Items(0)->Data().Values()[i]);
        });
        a.Start();
        TTestAsioDriver& d = *test.Last;
        int next = 0;
        auto feed = [&](int Switches) {
            for (int j = 0; j < Switches; ++j) {
                const int half = int(d.Switches % 2);
                auto* words = reinterpret_cast<int32_t*>(d.Buffers[0][size_t(half)].data());
                // The upper half of each word is noise the host ignores.
                for (int i = 0; i < 256; ++i, ++next) words[i] = int32_t(0x5A5A0000u | uint16_t(next % 30000 - 15000));
                d.Switch(half);
            }
        };
        Spin(30);  // an announcement waits half an extended-buffer time after the start
        feed(k.Switches);
        // The switches ran on this thread: what they announced is in the event queue.
        if (k.Delivered.empty())
            Spin(20);
        else
            ASSERT_TRUE(WaitUntil([&] { return !lengths.empty(); }, core_audio_test::kPatience));
        EXPECT_EQ(lengths, k.Delivered);
        for (size_t i = 0; i < joined.size(); ++i) ASSERT_EQ(joined[i], double(int(i) % 30000 - 15000)) << i;
        EXPECT_EQ(a.InputBufferSkipped(), 0);
        if (k.Block != 4096) continue;
        // The owner blocked: 48 x 256 = 12288 samples wait (three blocks), kept; one more
        // switch drops them.
        feed(48);
        EXPECT_EQ(a.InputBufferSkipped(), 0);
        feed(1);
        EXPECT_EQ(a.InputBufferSkipped(), 1);
        EXPECT_EQ(a.SamplesDropped(), 12544);
        a.Stop();
    }
}

// The same switches processed at once on the driver's thread and left to the host's
// buffer thread: the same input blocks and the same output halves.
TEST(AsioHost, DeferredSwitchesGiveWhatDirectOnesGive) {
    std::vector<double> source;
    for (int i = 0; i < 48000; ++i) source.push_back(double((i * 7919) % 30000 - 15000));
    auto code = [](int i) { return double((i * 7) % 60000 - 30000); };
    std::vector<int16_t> played[2];
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        THostOnDriver h(deferred);
        TSignalAsio& a = h.Host;
        a.SetInputsSelected(1, true);
        a.SetOutputsSelected(0, true);
        // 5280 samples: the first fill (6000) lasts the run, and its last switch takes the
        // input past it.
        a.SetExtendedBufferTime(110);
        a.SetInputDataLength(1024);
        TSignalList list(nullptr);
        list.AddItem(new BlockSource(source, 1000, 1, 48000));
        a.SetInputs(&list);
        std::vector<double> joined;
        a.SetOnInputBufferReady([&](TObject*) {
            const TVec& d = a.Items(0)->Data();
            joined.insert(joined.end(), d.Values(), d.Values() + d.Length());
        });
        std::thread::id processedOn;
        a.SetOnProcessRealTime([&](TObject*) { processedOn = std::this_thread::get_id(); });
        a.Start();
        TTestAsioDriver& d = h.Driver();
        // 21 switches of 256 samples: five blocks. The last comes after half an
        // extended-buffer time, so that it announces the blocks.
        for (int k = 0; k < 21; ++k) {
            if (k == 20) Spin(150);
            const int half = k % 2;
            auto* in = reinterpret_cast<int16_t*>(d.Buffers[0][size_t(half)].data());
            for (int i = 0; i < 256; ++i) in[i] = int16_t(code(k * 256 + i));
            d.Switch(half);
            const auto* out = reinterpret_cast<const int16_t*>(d.Buffers[1][size_t(half)].data());
            played[deferred].insert(played[deferred].end(), out, out + 256);
        }
        ASSERT_TRUE(WaitUntil([&] { return joined.size() >= 5 * 1024; }));
        a.Stop();
        EXPECT_EQ(joined.size(), 5u * 1024);
        for (size_t i = 0; i < joined.size(); ++i) ASSERT_EQ(joined[i], code(int(i))) << i;
        EXPECT_EQ(a.OutputBufferSkipped(), 0);
        // Deferred switches are processed on the buffer thread, direct ones on the driver's.
        EXPECT_NE(processedOn, std::thread::id());
        EXPECT_EQ(processedOn == std::this_thread::get_id(), !deferred);
    }
    EXPECT_EQ(played[0], played[1]);
    // After the first switch's fade-in, the source as it is.
    for (size_t i = 256; i < played[0].size(); ++i) ASSERT_EQ(played[0][i], source[i]) << i;
}

// A driver switching on a thread of its own, half of its switches left to the host's
// buffer thread and half processed at once on the driver's: started and stopped many
// times while the switches run, no two switches are processed at the same time, none of a
// run is processed once its Stop has returned, and the driver never hears of a processed
// half while it stands stopped. (Run under the thread checker too.)
TEST(AsioHost, StopWhileSwitchesRunEndsTheRunAndSwitchesNeverOverlap) {
    TTestDriverSetup s;
    s.SwitchesItself = true;
    s.Preferred = 64;
    TRegisteredDriver test("Test", s);
    TSignalAsio a(nullptr);
    a.SetDriverName("Test");
    a.SetInputsSelected(0, true);
    a.SetOutputsSelected(0, true);
    a.SetOnInputBufferReady([](TObject*) {});
    std::atomic<int> inside{0}, overlaps{0}, late{0};
    std::atomic<bool> stopped{false};
    a.SetOnProcessRealTime([&](TObject*) {
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        if (stopped.load()) late.fetch_add(1);
        // A while inside, so that a second switch would meet this one.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) {
        }
        inside.fetch_sub(1);
    });
    TTestAsioDriver& d = *test.Last;
    for (int run = 0; run < 150; ++run) {
        stopped = false;
        a.Start();
        const long before = d.Processed.load();
        ASSERT_TRUE(WaitUntil([&] { return d.Processed.load() > before + 2; }, core_audio_test::kPatience)) << run;
        a.Stop();
        stopped = true;
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(d.ReadyWhileStopped.load(), 0);
    EXPECT_FALSE(a.Active());
}

// What the driver posts to the host's handle reaches the owning thread: a reset request
// (0), a real-time tick (1 or 2), changed latencies (3, read from the driver), a new rate
// (4, in lParam); anything else is ignored.
TEST(AsioHost, DriverEventsReachTheOwningThread) {
    THostOnDriver h(false);
    TSignalAsio& a = h.Host;
    std::string seen;
    const std::thread::id owner = std::this_thread::get_id();
    auto note = [&](const std::string& What) {
        seen += (std::this_thread::get_id() == owner ? "" : "elsewhere: ") + What + "\n";
    };
    a.SetOnAsioReset([&](TObject*) { note("reset"); });
    a.SetOnProcessRealTime([&](TObject*) { note("real time"); });
    a.SetOnLatencyChanged(
        [&](TObject*, int In, int Out) { note("latencies " + std::to_string(In) + " " + std::to_string(Out)); });
    a.SetOnSampleRateChanged([&](TObject*, double Rate) { note("rate " + std::to_string(int(Rate))); });
    ASSERT_NE(h.Driver().Host, nullptr);
    for (int64_t w : {0, 1, 2, 3, 4, 5}) h.Driver().Host->Post({WM_ASIO_DRIVER_EVENT, w, 44100});
    const std::string expected = "reset\nreal time\nreal time\nlatencies 256 256\nrate 44100\n";
    ASSERT_TRUE(WaitUntil([&] { return seen.size() >= expected.size(); })) << seen;
    Spin(20);
    EXPECT_EQ(seen, expected);
}

TEST(AsioHost, ProcessingTimeIsCheckedAgainstTheTickCount) {
    for (const core_audio_test::TTickCase& k : core_audio_test::kTickCases) {
        SCOPED_TRACE(std::to_string(k.Counter) + " ms in " + std::to_string(k.Ticks) + " ticks");
        THostOnDriver h(false);
        TSignalAsio& a = h.Host;
        a.SetInputsSelected(0, true);
        a.SetPassClock(core_audio_test::SteppingClock(k.Counter, k.Ticks));
        a.Start();
        h.Driver().Switch(0);
        EXPECT_EQ(a.ProcessingTime(), k.Expected);
        EXPECT_EQ(a.MaxProcessingTime(), k.Expected);
        a.Stop();
    }
}

// A buffer switch that raises reaches the driver as a normal return: the host stops its
// switches and raises the message on the owning thread.
TEST(AsioHost, AFailingSwitchStopsAndRaisesOnTheOwningThread) {
    TRegisteredDriver test("Test");
    TSignalAsio a(nullptr);
    a.SetDriverName("Test");
    a.SetInputsSelected(0, true);
    int calls = 0;
    a.SetOnInputBufferReady([](TObject*) {});
    a.SetOnProcessRealTime([&](TObject*) {
        ++calls;
        throw Exception("the handler failed");
    });
    a.SetOutputsSelected(0, true);
    int stops = 0;
    a.SetOnStop([&](TObject*) { ++stops; });
    a.Start();
    core_audio_test::TRaisedFromEventLoop raised;
    test.Last->Switch(0);
    test.Last->Switch(1);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, core_audio_test::kPatience));
    EXPECT_EQ(raised.Message, "the handler failed");
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(stops, 1);
}

// A switch that fails on the host's buffer thread ends as one on the driver's thread does:
// the host stops its switches and raises the message on the owning thread.
TEST(AsioHost, AFailingDeferredSwitchStopsAndRaisesOnTheOwningThread) {
    THostOnDriver h(true);
    h.Host.SetOutputsSelected(0, true);
    h.Host.SetOnProcessRealTime([](TObject*) { throw Exception("the handler failed"); });
    h.Host.Start();
    core_audio_test::TRaisedFromEventLoop raised;
    // The failed half is never processed to its end: the driver does not wait for it.
    h.Driver().Switch(0, false);
    ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }));
    EXPECT_EQ(raised.Message, "the handler failed");
    EXPECT_FALSE(h.Host.Active());
}

// A switch of a run that Stop ends (here the driver's last ones, between the host's stop
// and the driver's), whether processed at once or left to the host, writes silence into
// its outputs' half: the driver plays nothing stale after the host stopped.
TEST(AsioHost, SwitchesOfAStoppedRunPlaySilence) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        THostOnDriver h(deferred);
        TSignalAsio& a = h.Host;
        a.SetOutputsSelected(0, true);
        a.SetOutputsSelected(1, true);
        TSignalList list(nullptr);
        for (int c = 0; c < 2; ++c) list.AddItem(new BlockSource(std::vector<double>(48000, 12000), 1000, 1, 48000));
        a.SetInputs(&list);
        a.Start();
        TTestAsioDriver& d = h.Driver();
        auto silent = [&](int Half) {
            for (int entry = 0; entry < 2; ++entry)
                for (uint8_t byte : d.Buffers[size_t(entry)][size_t(Half)])
                    if (byte != 0) return false;
            return true;
        };
        for (int k = 0; k < 4; ++k) d.Switch(k % 2);
        ASSERT_FALSE(silent(0));
        ASSERT_FALSE(silent(1));
        d.BeforeStop = [&] {
            d.Switch(0, false);
            d.Switch(1, false);
        };
        a.Stop();
        EXPECT_TRUE(silent(0));
        EXPECT_TRUE(silent(1));
    }
}

// A failed switch's message reaches the owning thread also when a Stop ended its run
// before the message came: the run is not stopped again.
TEST(AsioHost, AFailureOfARunAStopEndedStillRaisesOnTheOwningThread) {
    THostOnDriver h(false);
    TSignalAsio& a = h.Host;
    a.SetInputsSelected(0, true);
    a.SetOnProcessRealTime([](TObject*) { throw Exception("the handler failed"); });
    int stops = 0;
    a.SetOnStop([&](TObject*) { ++stops; });
    a.Start();
    core_audio_test::TRaisedFromEventLoop raised;
    h.Driver().Switch(0);
    a.Stop();
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }));
    EXPECT_EQ(raised.Message, "the handler failed");
    Spin(20);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(a.Active());
}

// The driver's messages and rate changes while the host runs: answered, posted, the rate
// kept before OnSampleRateChanged; once it stopped (the driver keeps its callbacks until
// the buffers go) nothing happens and every message answers 0.
TEST(AsioHost, DriverCallbacksDoNothingWhileTheHostIsStopped) {
    THostOnDriver h(false);
    TSignalAsio& a = h.Host;
    a.SetInputsSelected(0, true);
    std::string seen;
    a.SetOnAsioReset([&](TObject*) { seen += "reset\n"; });
    a.SetOnLatencyChanged([&](TObject*, int, int) { seen += "latencies\n"; });
    a.SetOnSampleRateChanged([&](TObject*, double Rate) {
        seen += "rate " + std::to_string(int(Rate)) + " kept " + std::to_string(int(a.SamplingFrequency())) + "\n";
    });
    a.Start();
    const TASIOCallbacks c = h.Driver().Callbacks;
    EXPECT_EQ(c.asioMessage(kAsioSelectorSupported, kAsioResetRequest, nullptr, nullptr), 1);
    EXPECT_EQ(c.asioMessage(kAsioSelectorSupported, 7, nullptr, nullptr), 0);
    EXPECT_EQ(c.asioMessage(kAsioEngineVersion, 0, nullptr, nullptr), 2);
    EXPECT_EQ(c.asioMessage(kAsioResetRequest, 0, nullptr, nullptr), 1);
    EXPECT_EQ(c.asioMessage(kAsioLatenciesChanged, 0, nullptr, nullptr), 1);
    // The message carries the rate rounded; the host keeps it as told.
    c.sampleRateDidChange(44100.25);
    const std::string expected = "reset\nlatencies\nrate 44100 kept 44100\n";
    ASSERT_TRUE(WaitUntil([&] { return seen.size() >= expected.size(); })) << seen;
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(a.SamplingFrequency(), 44100.25);
    a.Stop();
    seen.clear();
    for (int32_t selector : {kAsioSelectorSupported, kAsioEngineVersion, kAsioResetRequest, kAsioBufferSizeChange,
                             kAsioLatenciesChanged})
        EXPECT_EQ(c.asioMessage(selector, kAsioResetRequest, nullptr, nullptr), 0) << selector;
    c.sampleRateDidChange(32000);
    Spin(30);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(a.SamplingFrequency(), 44100.25);
}

// OnProcessRealTime fires on every switch, also without outputs; Start clears the last
// processing time, not the worst one.
TEST(AsioHost, EverySwitchFiresProcessRealTimeAndStartKeepsTheWorstTime) {
    THostOnDriver h(false);
    TSignalAsio& a = h.Host;
    a.SetInputsSelected(0, true);
    int fired = 0;
    a.SetOnProcessRealTime([&](TObject*) { ++fired; });
    a.SetPassClock(core_audio_test::SteppingClock(40, 10));
    a.Start();
    for (int k = 0; k < 5; ++k) h.Driver().Switch(k % 2);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(a.ProcessingTime(), 40);
    a.Stop();
    a.SetPassClock(core_audio_test::SteppingClock(20, 10));
    a.Start();
    EXPECT_EQ(a.ProcessingTime(), 0);
    EXPECT_EQ(a.MaxProcessingTime(), 40);
    h.Driver().Switch(0);
    EXPECT_EQ(a.ProcessingTime(), 20);
    EXPECT_EQ(a.MaxProcessingTime(), 40);
    a.Stop();
}

// A driver's Init fails with a negative answer only.
TEST(AsioHost, InitFailsOnANegativeAnswerOnly) {
    for (int32_t answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        TTestDriverSetup s;
        s.InitResult = answer;
        TRegisteredDriver test("Test", s);
        TSignalAsio a(nullptr);
        a.SetDriverName("Test");
        EXPECT_EQ(a.DriverName(), answer >= 0 ? "Test" : "");
    }
}

// The monitor reads over a run of two inputs and two outputs: the last switch's vectors,
// the newest input samples and the next output samples, and the channel refusals.
TEST(AsioHost, MonitorReadsAndTheSwitchesVectors) {
    THostOnDriver h(false);
    TSignalAsio& a = h.Host;
    for (int c = 0; c < 2; ++c) {
        a.SetInputsSelected(c, true);
        a.SetOutputsSelected(c, true);
    }
    std::vector<double> ramp;
    for (int i = 0; i < 48000; ++i) ramp.push_back(double(i % 30000));
    TSignalList list(nullptr);
    for (int c = 0; c < 2; ++c) list.AddItem(new BlockSource(ramp, 1000, 1, 48000));
    a.SetInputs(&list);
    TSignalList dst(nullptr);
    EXPECT_FALSE(a.MonitorInput(dst, 16));
    EXPECT_FALSE(a.MonitorOutput(dst, 16));
    a.Start();
    // The first read installs a handler: the switches fill the extended buffers from now.
    EXPECT_FALSE(a.MonitorInput(dst, 16));
    TTestAsioDriver& d = h.Driver();
    auto code = [](int Channel, int i) { return int16_t(Channel * 1000 + i % 997); };
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 2; ++c) {
            auto* in = reinterpret_cast<int16_t*>(d.Buffers[size_t(c)][size_t(k % 2)].data());
            for (int i = 0; i < 256; ++i) in[i] = code(c, k * 256 + i);
        }
        d.Switch(k % 2);
    }
    ASSERT_EQ(a.InputBuffers().size(), 2u);
    ASSERT_EQ(a.OutputBuffers().size(), 2u);
    TVec v;
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        a.MonitorInputBuffer(v, c);
        ASSERT_EQ(v.Length(), 256);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(v.Values()[i], code(c, 512 + i)) << i;
        for (int i = 0; i < 256; ++i) ASSERT_EQ(a.InputBuffers()[size_t(c)][size_t(i)], v.Values()[i]);
        a.MonitorOutputBuffer(v, c);
        ASSERT_EQ(v.Length(), 256);
        // The third switch played samples 512 .. 767 of the source.
        for (int i = 0; i < 256; ++i) ASSERT_EQ(v.Values()[i], 512 + i) << i;
    }
    ASSERT_TRUE(a.MonitorInput(dst, 300));
    ASSERT_EQ(dst.Count(), 2);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i) ASSERT_EQ(dst.Items(c)->Values(i), code(c, 468 + i)) << c << " " << i;
    // Beyond what was appended since the first read: none.
    EXPECT_FALSE(a.MonitorInput(dst, 769));
    ASSERT_TRUE(a.MonitorOutput(dst, 100));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100; ++i) ASSERT_EQ(dst.Items(c)->Values(i), 768 + i) << c << " " << i;
    EXPECT_EQ(dst.Items(0)->SamplingFrequency(), 48000);
    EXPECT_FALSE(a.MonitorOutput(dst, 100000));
    EXPECT_EQ(MessageOf([&] { a.MonitorInputBuffer(v, 2); }), "0 < Channel < (InputChannelCount-1)");
    EXPECT_EQ(MessageOf([&] { a.MonitorInputBuffer(v, -1); }), "0 < Channel < (InputChannelCount-1)");
    EXPECT_EQ(MessageOf([&] { a.MonitorOutputBuffer(v, 2); }), "0 < Channel < (OutputChannelCount-1)");
    a.Stop();
    EXPECT_FALSE(a.MonitorInput(dst, 16));
    EXPECT_FALSE(a.MonitorOutput(dst, 16));
}

// A 64-bit float output: the single-precision build's sample writer refuses it, at the first
// switch; the double-precision build writes it.
TEST(AsioHost, DoubleOutputFollowsTheSampleWriter) {
    TTestDriverSetup s;
    s.OutputType = ASIOSTFloat64LSB;
    TRegisteredDriver test("Test", s);
    TSignalAsio a(nullptr);
    a.SetDriverName("Test");
    a.SetOutputsSelected(0, true);
    a.SetOutputPrecision(prSingle);
    TSignalList source(nullptr);
    source.AddItem(new BlockSource(std::vector<double>(48000, 0.25), 4800, 1, 48000));
    a.SetInputs(&source);
    a.Start();
    core_audio_test::TRaisedFromEventLoop raised;
    test.Last->Switch(0);
    if (sizeof(TSample) == 4) {
        ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, core_audio_test::kPatience));
        EXPECT_EQ(raised.Message, "Korvane is in single precision!");
        EXPECT_FALSE(a.Active());
        return;
    }
    // The first switch fades in over its 256 samples.
    double v = 0;
    std::memcpy(&v, test.Last->Buffers[0][0].data() + 8 * 100, 8);
    EXPECT_EQ(v, 0.25 * 100 / 256);
    Spin(20);
    EXPECT_TRUE(raised.Message.empty());
    EXPECT_TRUE(a.Active());
    a.Stop();
}

}  // namespace test_asio_host
}  // namespace

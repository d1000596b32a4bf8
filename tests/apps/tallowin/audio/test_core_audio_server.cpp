// The stream components over a sound server of the test's own (a null sink, a null
// source): the endpoint lists, a played fixture returning from the sink's monitor bit for
// bit, the render stream returning equal on the monitor, the streams' volumes (also on a
// stream the server made anew), and a server that goes away under a running capture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_out.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/signalio/audio/private_sound_server.h"

namespace {
namespace test_core_audio_server {

using namespace core_audio_test;
using audio_test::WaitUntil;

const char* const kServerScript =
    "load-module module-null-sink sink_name=testsink rate=48000 format=s16le channels=2 "
    "sink_properties=device.description=TestSink\n"
    "load-module module-null-source source_name=testsource rate=48000 format=s16le channels=2 "
    "description=TestSource\n"
    "set-default-sink testsink\nset-default-source testsource\n";

// The server for one test, named to the clients through PULSE_SERVER while it lives, set
// before the test starts any thread: the address is a link to the server's socket, which
// Cut takes away (new connections find no server; those made stay) and Mend puts back.
struct TServerScope {
    wavemire_test::TPrivateSoundServer Server{kServerScript};
    QTemporaryDir Links;
    std::string Link = Links.path().toStdString() + "/native";
    TServerScope() {
        std::filesystem::create_symlink(Server.Socket(), Link);
        setenv("PULSE_SERVER", ("unix:" + Link).c_str(), 1);
    }
    ~TServerScope() { unsetenv("PULSE_SERVER"); }
    void Cut() { std::filesystem::rename(Link, Link + ".cut"); }
    void Mend() { std::filesystem::rename(Link + ".cut", Link); }
};

// Frames of a stereo 16-bit pattern with no zero code, so that silence never matches it.
std::vector<int16_t> Pattern(int Frames) {
    std::vector<int16_t> v;
    for (int i = 0; i < Frames; ++i)
        for (int c = 0; c < 2; ++c) v.push_back(int16_t(((i * 7919 + c * 104729) % 32768) * 2 - 32767));
    return v;
}

// The first collected frame that is not silence (the count of frames when there is none).
size_t FirstSound(const TCollector& Got) {
    const auto& left = Got.Channels[0];
    size_t at = 0;
    while (at < left.size() && left[at] == 0 && Got.Channels[1][at] == 0) ++at;
    return at;
}

// Expected (interleaved stereo) found in the collected channels from the first frame
// that is not silence on.
void ExpectFound(const TCollector& Got, const std::vector<int16_t>& Expected) {
    const auto& left = Got.Channels[0];
    const size_t at = FirstSound(Got);
    ASSERT_GE(left.size(), at + Expected.size() / 2) << "first sound at " << at;
    for (size_t i = 0; i < Expected.size() / 2; ++i)
        for (size_t c = 0; c < 2; ++c)
            ASSERT_EQ(Got.Channels[c][at + i], Expected[2 * i + c]) << "frame " << i << " channel " << c;
}

void ConfigureLoopback(TSignalCoreAudioIn& In, const std::string& Monitor) {
    // The server's clock runs in real time: the longest backlog the capture holds before it
    // drops (25 s) is out of reach of these short runs however slowly the blocks are taken.
    In.SetExtendedBufferTime(5000);
    In.SetLoopbackOutputDevices(true);
    In.SetDeviceIndex(DeviceIndexOf(In, Monitor));
    In.SetChannelCount(2);
    In.SetSamplingFrequency(48000);
    In.SetSamplingFrequencyHW(48000);
    In.SetPrecisionHw(asp16);
    In.SetPrecision(prSmallInt);
    In.SetInputDataLength(2048);
}

TEST(CoreAudioServer, EndpointsByMode) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    TSignalCoreAudioIn in(nullptr);
    TStringList names;
    in.GetDeviceList(names);
    // The server's source first (the devices it does not reach follow).
    ASSERT_GE(names.Count(), 1);
    EXPECT_EQ(names.Strings(0), "TestSource");
    EXPECT_EQ(in.DeviceIndex(), -1);
    TPcmStreamFormat mix;
    ASSERT_TRUE(in.GetMixFormat(mix));
    in.SetMixFormat();
    EXPECT_EQ(in.ChannelCount(), 2);
    EXPECT_EQ(in.SamplingFrequencyHW(), mix.Rate);
    // Loopback: the sinks' monitors first.
    in.SetLoopbackOutputDevices(true);
    in.GetDeviceList(names);
    ASSERT_GE(names.Count(), 2);
    EXPECT_EQ(names.Strings(0), "Monitor of TestSink (Loopback)");
    EXPECT_EQ(names.Strings(1), "TestSource");
    // Exclusive use lists the devices as they are, not the server's.
    in.SetExclusive(true);
    in.GetDeviceList(names);
    for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(names.Strings(i).find("Test"), std::string::npos);
    TSignalCoreAudioOut out(nullptr);
    out.GetDeviceList(names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Strings(0), "TestSink");
}

TEST(CoreAudioServer, PlayedFixtureReturnsFromTheMonitorBitForBit) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    // The player runs first: an idle sink's monitor gives its first frame late.
    const std::vector<int16_t> fixture = Pattern(9600);
    std::atomic<bool> play{false}, stop{false};
    std::string error;
    std::thread player([&] {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 2};
        // Two seconds ahead (the client library's default is a quarter of a second), so that
        // a player a busy machine keeps waiting leaves no gap of silence inside the fixture.
        pa_buffer_attr attr;
        attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(2 * PA_USEC_PER_SEC, &spec));
        int err = 0;
        pa_simple* s = pa_simple_new(scope.Server.Address().c_str(), "fixture", PA_STREAM_PLAYBACK, "testsink",
                                     "fixture", &spec, nullptr, &attr, &err);
        if (!s) {
            error = pa_strerror(err);
            return;
        }
        const std::vector<int16_t> silence(960, 0);
        bool played = false;
        while (!stop) {
            if (play && !played) {
                pa_simple_write(s, fixture.data(), fixture.size() * 2, nullptr);
                played = true;
            }
            pa_simple_write(s, silence.data(), silence.size() * 2, nullptr);
        }
        pa_simple_free(s);
    });
    TSignalCoreAudioIn in(nullptr);
    ConfigureLoopback(in, "Monitor of TestSink (Loopback)");
    TCollector got;
    got.Attach(in);
    in.Start();
    const bool started = WaitUntil([&] { return got.Frames() > 0; }, kPatience);
    play = true;
    // Until the fixture has come whole, however late the player's sound begins here.
    const bool enough = started && WaitUntil([&] {
        const size_t at = FirstSound(got);
        return at < got.Frames() && got.Frames() >= at + fixture.size() / 2;
    }, kPatience);
    in.Stop();
    stop = true;
    player.join();
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(enough) << got.Frames();
    EXPECT_EQ(in.SamplesDropped(), 0);
    ExpectFound(got, fixture);
}

TEST(CoreAudioServer, RenderReturnsEqualOnTheMonitor) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    // Silence first, longer than a pass, so that the first pass's fade-in changes nothing.
    std::vector<int16_t> sound = Pattern(9600);
    std::vector<std::vector<double>> channels(2);
    for (int c = 0; c < 2; ++c) {
        channels[size_t(c)].assign(48000 / 2, 0.0);
        for (size_t i = 0; i < sound.size() / 2; ++i) channels[size_t(c)].push_back(sound[2 * i + size_t(c)]);
        channels[size_t(c)].resize(channels[size_t(c)].size() + 48000 / 2, 0.0);
    }
    TSignalList source(nullptr);
    for (const auto& c : channels) source.AddItem(new audio_test::BlockSource(c, 1000, 1, 48000));
    TSignalCoreAudioOut out(nullptr);
    out.SetDeviceIndex(DeviceIndexOf(out, "TestSink"));
    out.SetChannelCount(2);
    out.SetSamplingFrequency(48000);
    // The whole source is buffered at the start: an owner kept from its refills leaves no gap.
    out.SetExtendedBufferTime(5000);
    out.SetInputs(&source);
    int stops = 0;
    out.SetOnStop([&](TObject*) { ++stops; });
    TSignalCoreAudioIn in(nullptr);
    ConfigureLoopback(in, "Monitor of TestSink (Loopback)");
    TCollector got;
    got.Attach(in);
    // The capture first: however long its start takes here, it misses none of the sound.
    in.Start();
    out.Start();
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }, kPatience));
    audio_test::Spin(300);
    in.Stop();
    EXPECT_EQ(in.SamplesDropped(), 0);
    ExpectFound(got, sound);
}

// The render component playing one signal per channel (or one for both) into the test
// sink, and a capture of the sink's monitor that collects what it delivers.
struct TSinkLoop {
    TSignalList Source{nullptr};
    // Before the capture: it delivers its last blocks when it goes.
    TCollector Got;
    TSignalCoreAudioOut Out{nullptr};
    TSignalCoreAudioIn In{nullptr};

    explicit TSinkLoop(const std::vector<std::vector<double>>& Channels) {
        for (const auto& c : Channels) Source.AddItem(new audio_test::BlockSource(c, 1000, 1, 48000));
        Out.SetDeviceIndex(DeviceIndexOf(Out, "TestSink"));
        Out.SetChannelCount(2);
        Out.SetSamplingFrequency(48000);
        // Seconds of the source buffered ahead: an owner kept from its refills leaves no gap.
        Out.SetExtendedBufferTime(5000);
        Out.SetInputs(&Source);
        ConfigureLoopback(In, "Monitor of TestSink (Loopback)");
        Got.Attach(In);
    }
};

// Whether the last three windows of 4800 frames of every channel lie within 0.05 dB of
// Level dB below Reference (an RMS value); frames the capture lost shift no level.
bool SteadyAt(const TCollector& Got, double Reference, double Level) {
    const size_t window = 4800;
    for (const auto& channel : Got.Channels) {
        if (channel.size() < 3 * window) return false;
        for (size_t w = 1; w <= 3; ++w) {
            double sum = 0;
            for (size_t i = channel.size() - w * window; i < channel.size() - (w - 1) * window; ++i)
                sum += channel[i] * channel[i];
            if (std::abs(20 * std::log10(std::sqrt(sum / double(window)) / Reference) - Level) > 0.05) return false;
        }
    }
    return true;
}

// Whether the stream volume of A reads Gain, within the server's volume steps. (An xrun
// may have made A's server stream anew just now: its volume follows from the owning
// thread.)
bool VolumeReads(TSignalCoreAudio& A, double Gain) {
    return WaitUntil([&] { return std::abs(A.Volume() - Gain) < 1e-4; });
}

// A sine that the render component plays into the sink returns from the monitor at its
// level; with the sink input's volume (the render stream's) set to 0.5 on the server,
// 6.02 dB below it; with the source output's (the capture's) set to 0.5 too, 12.04 dB.
// A stall of the render stream's buffer thread, longer than the stream's buffer, makes the
// server's stream anew: the volume set holds on it.
TEST(CoreAudioServer, StreamVolumeIsTheServersStreamVolume) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    const double amplitude = 16000;
    std::vector<double> sine;
    for (int i = 0; i < 48000 * 30; ++i) sine.push_back(std::round(amplitude * std::sin(2 * M_PI * 997.0 * i / 48000)));
    // Before the components: their threads may read it until they go.
    std::atomic<bool> stall{false};
    TSinkLoop loop({sine});
    TSignalCoreAudioOut& out = loop.Out;
    TSignalCoreAudioIn& in = loop.In;
    const TCollector& got = loop.Got;
    out.SetOnProcessRealTime([&](TObject*) {
        if (stall.exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    });
    out.Start();
    in.Start();
    EXPECT_TRUE(VolumeReads(out, 1.0));
    EXPECT_TRUE(VolumeReads(in, 1.0));
    const double reference = amplitude / std::sqrt(2.0), half = 20 * std::log10(0.5);
    EXPECT_TRUE(WaitUntil([&] { return SteadyAt(got, reference, 0); }, 15000));
    out.SetVolume(0.5f);
    EXPECT_TRUE(VolumeReads(out, 0.5));
    EXPECT_TRUE(VolumeReads(in, 1.0));
    EXPECT_TRUE(WaitUntil([&] { return SteadyAt(got, reference, half); }, 15000));
    in.SetVolume(0.5f);
    EXPECT_TRUE(VolumeReads(in, 0.5));
    EXPECT_TRUE(WaitUntil([&] { return SteadyAt(got, reference, 2 * half); }, 15000));
    const int64_t xruns = out.Xruns();
    stall = true;
    ASSERT_TRUE(WaitUntil([&] { return out.Xruns() > xruns; }));
    // A second past the stall (what the pipeline still held then has passed), the volumes set.
    const size_t from = got.Frames();
    EXPECT_TRUE(WaitUntil([&] { return got.Frames() > from + 48000 && SteadyAt(got, reference, 2 * half); }, 15000));
    EXPECT_TRUE(VolumeReads(out, 0.5));
    in.Stop();
    out.Stop();
    EXPECT_EQ(in.Volume(), 0.5f);
}

// A render stream made anew after a stall, whose volume cannot be set again (the server
// that the volume calls reach has gone; the stream's own connection stays): the failure is
// raised on the owning thread, and the run goes on.
TEST(CoreAudioServer, AVolumeThatCannotBeSetAgainIsReported) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    std::vector<double> sine;
    for (int i = 0; i < 48000 * 30; ++i) sine.push_back(std::round(8000 * std::sin(2 * M_PI * 997.0 * i / 48000)));
    std::atomic<bool> stall{false};
    TSinkLoop loop({sine});
    TSignalCoreAudioOut& out = loop.Out;
    out.SetOnProcessRealTime([&](TObject*) {
        if (stall.exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    });
    TRaisedFromEventLoop raised;
    out.Start();
    out.SetVolume(0.5f);
    EXPECT_TRUE(VolumeReads(out, 0.5));
    scope.Cut();
    const int64_t xruns = out.Xruns();
    stall = true;
    ASSERT_TRUE(WaitUntil([&] { return out.Xruns() > xruns; }));
    EXPECT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, kPatience));
    EXPECT_EQ(raised.Message,
              "ISimpleAudioVolume.SetMasterVolume: The stream volume could not be set on the sound server.");
    EXPECT_TRUE(out.Active());
    scope.Mend();
    out.Stop();
}

TEST(CoreAudioServer, ServerGoneUnderACaptureGivesTheUnpluggedText) {
    TServerScope scope;
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    TSignalCoreAudioIn in(nullptr);
    in.SetChannelCount(2);
    in.SetSamplingFrequency(48000);
    in.SetSamplingFrequencyHW(48000);
    in.SetInputDataLength(1024);
    TCollector got;
    got.Attach(in);
    TRaisedFromEventLoop raised;
    in.Start();
    ASSERT_TRUE(WaitUntil([&] { return got.Frames() > 0; }, kPatience));
    scope.Server.Stop();
    EXPECT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, kPatience));
    EXPECT_EQ(raised.Message, kGetBufferUnplugged);
    EXPECT_FALSE(in.Active());
}

}  // namespace test_core_audio_server
}  // namespace

// The endpoint volume over the paced device's control device (the mixer tests' control
// held in memory: Master 0..100 and Capture 0..31, stereo, with switches; as "paceddb"
// telling -50 dB at the lowest step and 0.5 dB a step): levels, steps and mute in both
// directions, the change reports with their event context (decibel writes included, and a
// write's context not lent to a later change of another program's), a report handler that
// raises, a control device that goes away, and an endpoint without a control device. And
// the stream volume on the paced device: a gain on the packets of the open stream.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/audio/signal_core_audio_out.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"

namespace {
namespace test_core_audio_volume {

using core_audio_test::DeviceIndexOf;
using audio_test::WaitUntil;

TEST(CoreAudioVolume, LevelsStepsAndMuteOfTheEndpoint) {
    struct TCase {
        bool Render;
        unsigned Steps;
    };
    for (const TCase& k : {TCase{true, 101}, TCase{false, 32}}) {
        SCOPED_TRACE(k.Render);
        TSignalCoreAudioOut out(nullptr);
        TSignalCoreAudioIn in(nullptr);
        TSignalCoreAudio& a = k.Render ? static_cast<TSignalCoreAudio&>(out) : in;
        a.SetDeviceIndex(DeviceIndexOf(a, "paced"));
        TVolumeControl& v = a.VolumeControl();
        ASSERT_TRUE(v.HardwareSupport());
        EXPECT_EQ(v.ChannelCount(), 2);
        EXPECT_EQ(v.VolumeStepCount(), k.Steps);
        v.SetMasterLevel(0.0f);
        EXPECT_EQ(v.MasterLevel(), 0.0f);
        EXPECT_EQ(v.VolumeStep(), 0u);
        v.StepDown();  // held at the bottom
        EXPECT_EQ(v.VolumeStep(), 0u);
        v.StepUp();
        v.StepUp();
        EXPECT_EQ(v.VolumeStep(), 2u);
        EXPECT_FLOAT_EQ(v.GetChannelLevel(1), 2.0f / float(k.Steps - 1));
        v.SetMasterLevel(1.0f);
        v.SetChannelLevel(1, 0.0f);
        EXPECT_EQ(v.GetChannelLevel(0), 1.0f);
        EXPECT_EQ(v.GetChannelLevel(1), 0.0f);
        EXPECT_EQ(v.GetChannelLevel(2), 0.0f);  // no such channel
        v.SetMute(true);
        EXPECT_TRUE(v.Mute());
        v.SetMute(false);
        EXPECT_FALSE(v.Mute());
        // The control tells no decibels.
        float lo = 1, hi = 1, step = 1;
        v.GetVolumeRange(lo, hi, step);
        EXPECT_EQ(lo + hi + step, 0.0f);
    }
}

TEST(CoreAudioVolume, ChangesAreReportedWithTheirContext) {
    TSignalCoreAudioOut out(nullptr);
    out.SetDeviceIndex(DeviceIndexOf(out, "paced"));
    TVolumeControl& v = out.VolumeControl();
    v.SetMasterLevel(0.2f);
    std::mutex lock;
    struct TReport {
        float Master;
        bool Muted;
        TGUID Context;
        std::vector<float> Channels;
    };
    std::vector<TReport> reports;
    std::string rangeMessage;
    out.SetOnVolumeChanged([&](TAudioVolumeCallback& s) {
        std::lock_guard<std::mutex> guard(lock);
        TReport r{s.MasterVolume(), s.Muted(), s.EventContext(), {}};
        for (int c = 0; c < s.ChannelCount(); ++c) r.Channels.push_back(s.GetChannelVolumes(c));
        try {
            s.GetChannelVolumes(s.ChannelCount());
        } catch (const Exception& e) {
            rangeMessage = e.Message();
        }
        reports.push_back(r);
    });
    // Until a report shows both channels at Level (a write reaches the device one channel
    // at a time, each a report of its own).
    auto last = [&](float Level) {
        return WaitUntil([&] {
            std::lock_guard<std::mutex> guard(lock);
            return !reports.empty() && reports.back().Channels == std::vector<float>{Level, Level};
        }, core_audio_test::kPatience);
    };
    // A change of this control's own carries its event context.
    v.SetMasterLevel(0.5f);
    ASSERT_TRUE(last(0.5f));
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const TReport& r : reports) EXPECT_EQ(r.Context, v.EventContext());
        EXPECT_EQ(reports.back().Master, 0.5f);
        EXPECT_FALSE(reports.back().Muted);
        EXPECT_EQ(rangeMessage, "TAudioVolumeCallback.GetChannelVolumes: not CheckRange(0, chIndex, fChannelCount-1)!");
    }
    // Another program's change (another handle on the same control) carries none.
    TMixerDevice other;
    ASSERT_GE(other.Open("paced"), 0);
    const int master = other.IndexOf("Master");
    ASSERT_GE(other.SetVolume(master, TMixerDirection::Playback, 0, 10), 0);
    ASSERT_GE(other.SetVolume(master, TMixerDirection::Playback, 1, 10), 0);
    ASSERT_TRUE(last(0.1f));
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(reports.back().Context, TGUID{});
    }
    // Muting is reported too, as this control's.
    v.SetMute(true);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return reports.back().Muted;
    }, core_audio_test::kPatience));
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(reports.back().Context, v.EventContext());
    }
    v.SetMute(false);
    EXPECT_FLOAT_EQ(v.MasterLevel(), 0.1f);
    // The handler's state goes before the component: no report may reach it after this.
    out.SetOnVolumeChanged({});
}

// The reports of a control's change, as the handler saw them.
struct TReports {
    struct TReport {
        TGUID Context;
        std::vector<float> Channels;
    };
    std::mutex Lock;
    std::vector<TReport> Seen;
    TAudioVolumeCallback::THandler Handler() {
        return [this](TAudioVolumeCallback& s) {
            TReport r{s.EventContext(), {}};
            for (int c = 0; c < s.ChannelCount(); ++c) r.Channels.push_back(s.GetChannelVolumes(c));
            std::lock_guard<std::mutex> guard(Lock);
            Seen.push_back(r);
        };
    }
    // Until a report shows Channels; then its context.
    bool Shows(const std::vector<float>& Channels, TGUID& Context) {
        return WaitUntil([&] {
            std::lock_guard<std::mutex> guard(Lock);
            if (Seen.empty() || Seen.back().Channels != Channels) return false;
            Context = Seen.back().Context;
            return true;
        }, core_audio_test::kPatience);
    }
};

// A write's context stays with the write: once a report has shown where it left the
// control, a change of another program's (here one channel back where it was before) is
// reported with none. Decibel writes carry the control's context like every write.
TEST(CoreAudioVolume, AWritesContextEndsWithItsReport) {
    TVolumeControl v;
    v.Bind("paceddb", TMixerDirection::Playback);
    ASSERT_TRUE(v.Held());
    float lo = 0, hi = 0, step = 0;
    v.GetVolumeRange(lo, hi, step);
    EXPECT_EQ(std::vector<float>({lo, hi, step}), std::vector<float>({-50.0f, 0.0f, 0.5f}));
    v.SetMasterLevel(0.2f);
    TReports reports;
    TAudioVolumeCallback watch(v, reports.Handler());
    TMixerDevice other;
    ASSERT_GE(other.Open("paced"), 0);
    const int master = other.IndexOf("Master");
    TGUID context{};
    // (what the write sets, what the other program then sets on channel 0, the levels shown)
    struct TCase {
        const char* Name;
        std::function<void()> Write;
        std::vector<float> Written;
        long OtherRaw;
        std::vector<float> AfterOther;
    };
    const std::vector<TCase> cases = {
        {"a level", [&] { v.SetMasterLevel(0.5f); }, {0.5f, 0.5f}, 20, {0.2f, 0.5f}},
        {"decibels", [&] { v.SetMasterLeveldB(-20.0f); }, {0.6f, 0.6f}, 20, {0.2f, 0.6f}},
        {"a channel's decibels", [&] { v.SetChannelLevelDB(1, -30.0f); }, {0.2f, 0.4f}, 30, {0.3f, 0.4f}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        k.Write();
        ASSERT_TRUE(reports.Shows(k.Written, context));
        EXPECT_EQ(context, v.EventContext());
        other.Update();  // the other program's handle knows the values it changes from
        ASSERT_GE(other.SetVolume(master, TMixerDirection::Playback, 0, k.OtherRaw), 0);
        ASSERT_TRUE(reports.Shows(k.AfterOther, context));
        EXPECT_EQ(context, TGUID{});
    }
}

// What the report handler raises is raised on the owning thread, and the watch goes on.
TEST(CoreAudioVolume, AHandlerThatRaisesIsRaisedOnTheOwningThread) {
    TSignalCoreAudioOut out(nullptr);
    out.SetDeviceIndex(DeviceIndexOf(out, "paced"));
    TVolumeControl& v = out.VolumeControl();
    std::atomic<int> reports{0};
    out.SetOnVolumeChanged([&](TAudioVolumeCallback& s) {
        reports.fetch_add(1);
        s.GetChannelVolumes(s.ChannelCount());
    });
    core_audio_test::TRaisedFromEventLoop raised;
    v.SetMasterLevel(v.MasterLevel() == 0.3f ? 0.6f : 0.3f);
    ASSERT_TRUE(WaitUntil([&] { return !raised.Message.empty(); }, core_audio_test::kPatience));
    EXPECT_EQ(raised.Message, "TAudioVolumeCallback.GetChannelVolumes: not CheckRange(0, chIndex, fChannelCount-1)!");
    const int before = reports.load();
    v.SetMasterLevel(v.MasterLevel() == 0.3f ? 0.6f : 0.3f);
    EXPECT_TRUE(WaitUntil([&] { return reports.load() > before; }, core_audio_test::kPatience));
    out.SetOnVolumeChanged({});
}

// A control device that goes away (as a card's does when it is unplugged: its descriptor
// reports an error at once, ever after) ends the watch.
TEST(CoreAudioVolume, AControlDeviceThatGoesAwayEndsTheWatch) {
    TVolumeControl v;
    v.Bind("paced", TMixerDirection::Playback);
    ASSERT_TRUE(v.Held());
    TAudioVolumeCallback watch(v, [](TAudioVolumeCallback&) {});
    ASSERT_TRUE(watch.Watching());
    void* plugin = dlopen(WAVEMIRE_MIXER_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto unplug = reinterpret_cast<void (*)()>(dlsym(plugin, "wm_test_mixer_unplug"));
    ASSERT_NE(unplug, nullptr);
    unplug();
    dlclose(plugin);
    EXPECT_TRUE(WaitUntil([&] { return !watch.Watching(); }, core_audio_test::kPatience));
}

TEST(CoreAudioVolume, AnEndpointWithoutAControlDeviceHasNoVolume) {
    TSignalCoreAudioOut out(nullptr);
    out.SetDeviceIndex(DeviceIndexOf(out, "linear16"));
    ASSERT_GE(out.DeviceIndex(), 0);
    TVolumeControl& v = out.VolumeControl();
    EXPECT_FALSE(v.HardwareSupport());
    v.SetMasterLevel(0.7f);
    v.SetMute(true);
    v.StepUp();
    EXPECT_EQ(v.MasterLevel(), 0.0f);
    EXPECT_EQ(v.ChannelCount(), 0);
    EXPECT_FALSE(v.Mute());
    EXPECT_EQ(v.VolumeStepCount(), 0u);
}

// A signal of one magnitude with a changing sign: every sample shows the gain it went
// through, wherever it lies in the run (frames the device may drop shift nothing).
const double kFull = 20000;
double OneMagnitude(int Frame, int Channel) { return (Frame * 7919 + Channel * 104729) % 3 == 0 ? -kFull : kFull; }

// Values, silence aside, at full magnitude and then at half of it: one switch, never back,
// more than MinHalf at half. Answers the level of the half part below the full part (or
// below kFull when the switch came first), in dB.
double LevelAfterTheSwitch(const std::vector<double>& Values, size_t MinHalf) {
    size_t full = 0, half = 0, fullAfterHalf = 0, other = 0;
    double fullSum = 0, halfSum = 0;
    for (double v : Values) {
        const double m = std::abs(v);
        if (m == kFull) {
            fullAfterHalf += half > 0;
            ++full;
            fullSum += v * v;
        } else if (m == kFull / 2) {
            ++half;
            halfSum += v * v;
        } else {
            other += m != 0;
        }
    }
    EXPECT_EQ(fullAfterHalf, 0u);
    EXPECT_EQ(other, 0u);
    EXPECT_GT(half, MinHalf);
    const double fullLevel = full > 0 ? std::sqrt(fullSum / double(full)) : kFull;
    return half > 0 ? 20 * std::log10(std::sqrt(halfSum / double(half)) / fullLevel) : 0.0;
}

// Volume on the open stream of each direction: 1 from the start, 0.5 once set (6.02 dB
// below); while closed the value last set; a later stream of the component keeps the gain.
TEST(CoreAudioVolume, StreamVolumeIsAGainOnThePackets) {
    const int frames = 48000;
    for (bool render : {false, true}) {
        SCOPED_TRACE(render ? "render" : "capture");
        TSignalCoreAudioIn in(nullptr);
        TSignalCoreAudioOut out(nullptr);
        TSignalCoreAudio& a = render ? static_cast<TSignalCoreAudio&>(out) : in;
        a.SetDeviceIndex(DeviceIndexOf(a, "paced"));
        a.SetChannelCount(2);
        a.SetSamplingFrequency(48000);
        in.SetSamplingFrequencyHW(48000);
        in.SetInputDataLength(1024);
        // The render source: silence longer than the first pass (which fades in), then the
        // signal. The capture fixture: the signal.
        TSignalList source(nullptr);
        std::vector<int16_t> fixture;
        for (int c = 0; c < 2; ++c) {
            std::vector<double> v(12000, 0.0);
            for (int i = 0; i < frames; ++i) v.push_back(OneMagnitude(i, c));
            source.AddItem(new audio_test::BlockSource(v, 1000, 1, 48000));
        }
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) fixture.push_back(int16_t(OneMagnitude(i, c)));
        audio_test::WriteBytes(audio_test::CaptureFixture(), audio_test::Int16Bytes(fixture));
        out.SetInputs(&source);
        core_audio_test::TCollector got;
        got.Attach(in);
        int stops = 0;
        a.SetOnStop([&](TObject*) { ++stops; });
        a.SetVolume(0.25f);
        EXPECT_EQ(a.Volume(), 0.25f);
        a.Start();
        EXPECT_EQ(a.Volume(), 1.0f);
        a.SetVolume(1.5f);
        EXPECT_EQ(a.Volume(), 1.0f);
        a.SetVolume(0.5f);
        EXPECT_EQ(a.Volume(), 0.5f);
        std::vector<std::vector<double>> played(2);
        if (render) {
            ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
            const std::vector<uint8_t> bytes = audio_test::ReadBytes(audio_test::PlaybackOutput());
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                played[i / 2 % 2].push_back(int16_t(bytes[i] | (bytes[i + 1] << 8)));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return got.Frames() >= size_t(frames); }));
            a.Stop();
            played = got.Channels;
        }
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(LevelAfterTheSwitch(played[size_t(c)], size_t(frames / 2)), 20 * std::log10(0.5), 1e-9) << c;
        EXPECT_EQ(a.Volume(), 0.5f);
        a.SetVolume(0.75f);
        EXPECT_EQ(a.Volume(), 0.75f);
        // The gain the stream had is the next stream's.
        out.SetInputs(nullptr);
        a.Start();
        EXPECT_EQ(a.Volume(), 0.5f);
        a.Stop();
    }
}

}  // namespace test_core_audio_volume
}  // namespace

// The endpoint volume over the paced device's control device (the mixer tests' control
// held in memory: Master 0..100 and Capture 0..31, stereo, with switches): levels, steps
// and mute in both directions, the change reports with their event context, and an
// endpoint without a control device.
#include <gtest/gtest.h>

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

}  // namespace test_core_audio_volume
}  // namespace

// The system mixer without any control device: no mixer opens and every line operation
// answers false.
#include <gtest/gtest.h>

#include "signalio/audio/os_mixer.h"

namespace {
namespace test_mixer_without_devices {

TEST(MixerWithoutDevices, NothingOpensAndEveryCallAnswersFalse) {
    TSignalOSMixer mixer(nullptr);
    EXPECT_EQ(mixer.MixerCount(), 0);
    EXPECT_EQ(mixer.MixerId(), -1);
    EXPECT_EQ(mixer.MixerHandle(), 0);
    EXPECT_EQ(mixer.NumberOfLine(), 0);
    // A fatal check, because the next line dereferences the list: it must exist even when it holds
    // nothing.
    ASSERT_NE(mixer.Destinations(), nullptr);
    EXPECT_EQ(mixer.Destinations()->Count(), 0);
    // With a count of 0 even the first index is out of range, so the selection has to stay at -1.
    mixer.SetMixerId(0);
    EXPECT_EQ(mixer.MixerId(), -1);
    // Connection -1 addresses the destination line itself, 0 its first source.
    for (int conn : {-1, 0}) {
        // The start values differ from the expected ones, so the checks below show that a failing
        // GetVolume still overwrites its outputs.
        int l = 9, r = 9, m = 9;
        bool st = true, vd = false, md = false, sel = true;
        EXPECT_FALSE(mixer.GetVolume(0, conn, l, r, m, st, vd, md, sel));
        EXPECT_EQ(l, -1);
        EXPECT_EQ(m, -1);
        EXPECT_FALSE(st);
        EXPECT_FALSE(mixer.SetVolume(0, conn, 1, 1, 1));
        bool mute = true;
        EXPECT_FALSE(mixer.GetMute(0, conn, mute));
        EXPECT_FALSE(mute);
        EXPECT_FALSE(mixer.SetMute(0, conn, true));
        EXPECT_FALSE(mixer.GetPeak(0, conn, l, r));
    }
}

}  // namespace test_mixer_without_devices
}  // namespace

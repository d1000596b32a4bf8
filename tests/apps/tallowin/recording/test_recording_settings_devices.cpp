// The recording settings dialog's device lists: a JACK server (floats at its own rate
// only) offers its rate, each device is opened once however often it is chosen, and
// unticking "Use default" shows the lists of the device then shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_settings_form.h"
#include "platform/string_list.h"
#include "tests/signalio/audio/audio_test_support.h"
#include "tests/visual/controls/recording_prompts.h"

namespace {
namespace test_recording_settings_devices {

using audio_test::WaitUntil;

struct TRig {
    QTemporaryDir Dir;
    TRecorderAppState State{nullptr};
    TPromptsScope Prompts;
    TSignalCoreAudioIn In{nullptr};
    TRecordingSettingsForm Form{State};

    TRig() { State.SetTemporaryDir(Dir.path().toStdString() + "/"); }
    int IndexOf(const std::string& Name) const {
        TStringList names;
        In.GetDeviceList(names);
        return names.IndexOf(Name);
    }
};

std::vector<std::string> Items(const QComboBox* Box) {
    std::vector<std::string> items;
    for (int i = 0; i < Box->count(); ++i) items.push_back(Box->itemText(i).toStdString());
    return items;
}

void Choose(QComboBox* Box, int Index) {
    Box->setCurrentIndex(Index);
    emit Box->activated(Index);
}

const std::vector<std::string> kEveryRate{"44100", "48000", "96000", "192000"};

TEST(RecordingSettingsDevices, JackOffersItsRateAndFloats) {
    TRig rig;
    rig.State.SetRecordingDevice(0);
    rig.State.SetSamplingFrequencyHW(44100);
    rig.State.SetDynamicsHW(asp16);
    rig.Form.Load(rig.In);
    const int jack = rig.IndexOf("jack");
    ASSERT_GE(jack, 0);
    Choose(rig.Form.DeviceBox, jack);
    ASSERT_TRUE(WaitUntil([&] { return rig.Form.FSBox->count() > 0; }));
    EXPECT_EQ(Items(rig.Form.FSBox), std::vector<std::string>{"48000"});
    EXPECT_EQ(Items(rig.Form.DynamicsHWBox), std::vector<std::string>{"32bit float"});
    // One rate and one format: both taken unasked.
    EXPECT_FLOAT_EQ(rig.State.SamplingFrequencyHW(), 48000);
    EXPECT_EQ(rig.State.DynamicsHW(), asp32f);
    EXPECT_DOUBLE_EQ(rig.In.SamplingFrequencyHW(), 48000);
    EXPECT_EQ(rig.In.PrecisionHw(), asp32f);
}

TEST(RecordingSettingsDevices, EachDeviceIsOpenedOnceHoweverOftenChosen) {
    TRig rig;
    rig.State.SetRecordingDevice(0);
    const int64_t before = TPcmPassStream::Openings();
    rig.Form.Load(rig.In);
    const int devices = rig.Form.DeviceBox->count();
    ASSERT_GE(devices, 4);
    for (int round = 0; round < 2; ++round)
        for (int d = 0; d < devices; ++d) {
            SCOPED_TRACE(rig.Form.DeviceBox->itemText(d).toStdString());
            Choose(rig.Form.DeviceBox, d);
            ASSERT_TRUE(WaitUntil([&] { return rig.Form.FSBox->count() > 0; }));
            EXPECT_EQ(rig.In.DeviceIndex(), d);
        }
    EXPECT_EQ(TPcmPassStream::Openings() - before, devices);
}

TEST(RecordingSettingsDevices, UntickingUseDefaultShowsTheListsOfTheDeviceShown) {
    TRig rig;
    rig.State.SetRecordingDevice(rig.IndexOf("jack"));
    ASSERT_GE(rig.State.RecordingDevice(), 0);
    rig.Form.Load(rig.In);
    ASSERT_EQ(Items(rig.Form.FSBox), std::vector<std::string>{"48000"});
    rig.Form.DefaultDeviceBox->click();
    EXPECT_EQ(rig.State.RecordingDevice(), -1);
    rig.Form.DefaultDeviceBox->click();
    EXPECT_EQ(rig.State.RecordingDevice(), 0);
    EXPECT_EQ(rig.In.DeviceIndex(), 0);
    ASSERT_TRUE(WaitUntil([&] { return rig.Form.FSBox->count() > 1; }));
    EXPECT_EQ(Items(rig.Form.FSBox), kEveryRate);
    EXPECT_GT(rig.Form.DynamicsHWBox->count(), 1);
}

}  // namespace test_recording_settings_devices
}  // namespace

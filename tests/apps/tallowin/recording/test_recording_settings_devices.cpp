// The recording settings dialog's device lists: a JACK server (floats at its own rate
// only) offers its rate, at once after a device, Exclusive or Loopback change; each device
// is opened once however often it is chosen; unticking "Use default" shows the lists of
// the device then shown; a stored device that Exclusive or Loopback leaves out of the list
// is refused with the capture's message while the dialog stays open, its lists emptied.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <functional>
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

// The JACK device's index among the capture's devices with Exclusive and Loopback so.
int JackIndex(bool Exclusive, bool Loopback) {
    TSignalCoreAudioIn in(nullptr);
    in.SetExclusive(Exclusive);
    in.SetLoopbackOutputDevices(Loopback);
    TStringList names;
    in.GetDeviceList(names);
    return names.IndexOf("jack");
}

// The change that shows the JACK device reaches the lists at once: its one rate and format
// are selected and stored before anything else happens, and OK keeps them.
TEST(RecordingSettingsDevices, ListsAreRefreshedAtOnceAfterEachChange) {
    struct TList {
        bool Exclusive, Loopback;
    };
    struct TCase {
        const char* Name;
        TList Before, After;
        std::function<void(TRig&)> Change;
    };
    const std::vector<TCase> cases = {
        {"the device chosen", {false, false}, {false, false},
         [](TRig& r) { Choose(r.Form.DeviceBox, r.IndexOf("jack")); }},
        {"Exclusive ticked", {false, false}, {true, false}, [](TRig& r) { r.Form.ExclusiveBox->click(); }},
        {"Loopback unticked", {false, true}, {false, false}, [](TRig& r) { r.Form.LoopbackBox->click(); }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TRig rig;
        rig.State.SetExclusiveHW(k.Before.Exclusive);
        rig.State.SetLoopbackHW(k.Before.Loopback);
        rig.State.SetSamplingFrequencyHW(44100);
        rig.State.SetDynamicsHW(asp16);
        // The device stored: the first, which the device box then changes, or the JACK
        // device of the list after the change (an index the list before holds too).
        const bool chosen = k.Before.Exclusive == k.After.Exclusive && k.Before.Loopback == k.After.Loopback;
        const int jack = JackIndex(k.After.Exclusive, k.After.Loopback);
        ASSERT_GE(jack, 0);
        rig.State.SetRecordingDevice(chosen ? 0 : jack);
        rig.Form.Load(rig.In);
        k.Change(rig);
        ASSERT_EQ(rig.In.DeviceIndex(), jack);
        EXPECT_EQ(Items(rig.Form.FSBox), std::vector<std::string>{"48000"});
        EXPECT_EQ(Items(rig.Form.DynamicsHWBox), std::vector<std::string>{"32bit float"});
        ASSERT_TRUE(rig.Form.OkClick());
        EXPECT_FLOAT_EQ(rig.State.SamplingFrequencyHW(), 48000);
        EXPECT_EQ(rig.State.DynamicsHW(), asp32f);
        EXPECT_TRUE(rig.Prompts->Messages.empty());
    }
}

// A stored device beyond the list that ticking Exclusive (or unticking Loopback) makes
// raises the capture's range message; the dialog stays open on the new list, where another
// device can be chosen, and shows no rate or format of the device chosen before.
TEST(RecordingSettingsDevices, AStoredDeviceTheNewListLeavesOutIsRefused) {
    struct TCase {
        const char* Name;
        bool Loopback;  // before the click; Exclusive is its opposite after it
    };
    for (const TCase& k : {TCase{"Exclusive ticked", false}, TCase{"Loopback unticked", true}}) {
        SCOPED_TRACE(k.Name);
        TRig rig;
        TStringList before, after;
        {
            TSignalCoreAudioIn in(nullptr);
            in.SetLoopbackOutputDevices(k.Loopback);
            in.GetDeviceList(before);
            in.SetLoopbackOutputDevices(false);
            in.SetExclusive(!k.Loopback);
            in.GetDeviceList(after);
        }
        ASSERT_GT(before.Count(), after.Count());
        const int beyond = before.Count() - 1;
        rig.State.SetLoopbackHW(k.Loopback);
        rig.State.SetRecordingDevice(beyond);
        rig.Form.Load(rig.In);
        ASSERT_EQ(rig.In.DeviceIndex(), beyond);
        ASSERT_TRUE(WaitUntil([&] { return rig.Form.FSBox->count() > 0 && rig.Form.DynamicsHWBox->count() > 0; }));
        (k.Loopback ? rig.Form.LoopbackBox : rig.Form.ExclusiveBox)->click();
        ASSERT_EQ(rig.Prompts->Messages.size(), 1u);
        EXPECT_EQ(rig.Prompts->Messages[0], "TSignalCoreAudio.SetDeviceIndex: Value " + std::to_string(beyond) +
                                                " does not fall within the range from -1 to " +
                                                std::to_string(after.Count() - 1));
        EXPECT_EQ(rig.State.ExclusiveHW(), !k.Loopback);
        EXPECT_FALSE(rig.State.LoopbackHW());
        EXPECT_EQ(rig.State.RecordingDevice(), beyond);
        EXPECT_EQ(rig.Form.DeviceBox->count(), after.Count());
        EXPECT_EQ(rig.In.DeviceIndex(), -1);
        EXPECT_EQ(rig.Form.FSBox->count(), 0);
        EXPECT_EQ(rig.Form.DynamicsHWBox->count(), 0);
        Choose(rig.Form.DeviceBox, 0);
        EXPECT_EQ(rig.State.RecordingDevice(), 0);
        EXPECT_EQ(rig.In.DeviceIndex(), 0);
        EXPECT_TRUE(WaitUntil([&] { return rig.Form.FSBox->count() > 0; }));
        EXPECT_EQ(rig.Prompts->Messages.size(), 1u);
    }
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

// The capture's devices: every device listed once while a sound server answers (the
// server's own and the ones it does not reach, a JACK server among them, also in exclusive
// use), the default of a server whose only source is a sink's monitor, what the JACK
// server takes, and the formats of each device asked with one opening of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/signalio/audio/private_sound_server.h"

namespace {
namespace test_core_audio_devices {

using namespace core_audio_test;
using audio_test::WaitUntil;

const char* const kSinkAndSource =
    "load-module module-null-sink sink_name=testsink rate=48000 format=s16le channels=2 "
    "sink_properties=device.description=TestSink\n"
    "load-module module-null-source source_name=testsource rate=48000 format=s16le channels=2 "
    "description=TestSource\n"
    "set-default-sink testsink\nset-default-source testsource\n";
// A server whose only source is its sink's monitor.
const char* const kSinkOnly =
    "load-module module-null-sink sink_name=testsink rate=48000 format=s16le channels=2 "
    "sink_properties=device.description=TestSink\n"
    "set-default-sink testsink\n";

// A server of the test's own, named to the clients through PULSE_SERVER while it lives.
struct TServerScope {
    wavemire_test::TPrivateSoundServer Server;
    explicit TServerScope(const char* Script) : Server(Script) { setenv("PULSE_SERVER", Server.Address().c_str(), 1); }
    ~TServerScope() { unsetenv("PULSE_SERVER"); }
};

std::vector<std::string> Names(const TSignalCoreAudio& Audio) {
    TStringList list;
    Audio.GetDeviceList(list);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    return names;
}

std::vector<std::string> Lines(const TStringList& List) {
    std::vector<std::string> lines;
    for (int i = 0; i < List.Count(); ++i) lines.push_back(List.Strings(i));
    return lines;
}

bool Listed(const std::vector<std::string>& Names, const std::string& Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

TEST(CoreAudioDevices, EveryCaptureDeviceIsListedOnceWhileTheServerAnswers) {
    TServerScope scope(kSinkAndSource);
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    TSignalCoreAudioIn in(nullptr);
    // The server's source, then the devices it does not reach: the test configuration's
    // and the JACK server's.
    const std::vector<std::string> shared = Names(in);
    EXPECT_EQ(shared, (std::vector<std::string>{"TestSource", "paced", "default", "linear16", "jack"}));
    EXPECT_EQ(std::set<std::string>(shared.begin(), shared.end()).size(), shared.size());
    in.SetDeviceIndex(DeviceIndexOf(in, "paced"));
    EXPECT_EQ(in.DeviceId(), "paced");
    // Loopback: the monitors first, each device once.
    in.SetLoopbackOutputDevices(true);
    const std::vector<std::string> loopback = Names(in);
    ASSERT_FALSE(loopback.empty());
    EXPECT_EQ(loopback.front(), "Monitor of TestSink (Loopback)");
    EXPECT_EQ(std::set<std::string>(loopback.begin(), loopback.end()).size(), loopback.size());
    EXPECT_TRUE(Listed(loopback, "jack"));
    // Exclusive use keeps JACK, which takes what it takes as it is.
    in.SetExclusive(true);
    const std::vector<std::string> exclusive = Names(in);
    EXPECT_TRUE(Listed(exclusive, "jack"));
    EXPECT_TRUE(Listed(exclusive, "paced"));
    EXPECT_FALSE(Listed(exclusive, "default"));
    EXPECT_FALSE(Listed(exclusive, "TestSource"));
}

TEST(CoreAudioDevices, TheDefaultOfAMonitorOnlyServerIsTheMonitor) {
    TServerScope scope(kSinkOnly);
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    TSignalCoreAudioIn in(nullptr);
    // Listed once, as a source of its own without loopback and among the monitors with it,
    // so that a list of the default's devices is never empty.
    in.SetLoopbackOutputDevices(true);
    EXPECT_TRUE(Listed(Names(in), "Monitor of TestSink (Loopback)"));
    EXPECT_FALSE(Listed(Names(in), "Monitor of TestSink"));
    in.SetLoopbackOutputDevices(false);
    EXPECT_TRUE(Listed(Names(in), "Monitor of TestSink"));
    EXPECT_FALSE(Listed(Names(in), "Monitor of TestSink (Loopback)"));
    EXPECT_EQ(in.DeviceIndex(), -1);
    ASSERT_FALSE(in.DeviceId().empty());
    TPcmStreamFormat mix;
    EXPECT_TRUE(in.GetMixFormat(mix));
    in.SetChannelCount(2);
    in.SetSamplingFrequency(48000);
    in.SetSamplingFrequencyHW(48000);
    in.SetPrecisionHw(asp16);
    in.SetPrecision(prSmallInt);
    in.SetInputDataLength(1024);
    TCollector got;
    got.Attach(in);
    in.Start();
    const bool delivered = WaitUntil([&] { return got.Frames() >= 2048; }, 8000);
    in.Stop();
    EXPECT_TRUE(delivered) << got.Frames();
}

// A device that cannot be opened (its server has gone) is opened once for the list of its
// formats, not once for every format the list asks about.
TEST(CoreAudioDevices, AFailingDeviceIsOpenedOncePerList) {
    TServerScope scope(kSinkAndSource);
    ASSERT_TRUE(scope.Server.Running()) << scope.Server.Error();
    TSignalCoreAudioIn in(nullptr);
    in.SetDeviceIndex(DeviceIndexOf(in, "TestSource"));
    ASSERT_GE(in.DeviceIndex(), 0);
    scope.Server.Stop();
    const int64_t openings = TPcmPassStream::Openings();
    TStringList kinds;
    in.GetSupportedPrecisionHWs(kinds);
    EXPECT_EQ(TPcmPassStream::Openings() - openings, 1);
    EXPECT_EQ(kinds.Count(), 0);
    EXPECT_FALSE(in.FormatsUnanswered());
    EXPECT_EQ(in.ErrorMessage().rfind("pAudioClient.IsFormatSupported: ", 0), 0u) << in.ErrorMessage();
}

TEST(CoreAudioDevices, JackTakesFloatsAtItsOwnRate) {
    TSignalCoreAudioIn in(nullptr);
    const int index = DeviceIndexOf(in, "jack");
    ASSERT_GE(index, 0);
    in.SetDeviceIndex(index);
    in.SetChannelCount(2);
    TStringList list;
    in.GetSupportedPrecisionHWs(list);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"32bit float"});
    in.SetPrecisionHw(asp32f);
    in.GetSupportedSamplingFrequencies(list);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"48000"});
    in.SetPrecisionHw(asp16);
    in.GetSupportedSamplingFrequencies(list);
    EXPECT_EQ(list.Count(), 0);
}

TEST(CoreAudioDevices, EachDeviceIsOpenedOnceForItsFormats) {
    TSignalCoreAudioIn in(nullptr);
    const int paced = DeviceIndexOf(in, "paced"), narrow = DeviceIndexOf(in, "linear16");
    ASSERT_GE(paced, 0);
    ASSERT_GE(narrow, 0);
    TStringList list;
    const auto ask = [&](int Device) {
        in.SetDeviceIndex(Device);
        for (TCoreAudioPrecision kind : {asp16, asp32f}) {
            in.SetPrecisionHw(kind);
            in.GetSupportedSamplingFrequencies(list);
        }
        in.GetSupportedPrecisionHWs(list);
    };
    const int64_t before = TPcmPassStream::Openings();
    ask(paced);
    ask(paced);
    ask(narrow);
    ask(paced);
    EXPECT_EQ(TPcmPassStream::Openings() - before, 2);
    // The answers are those of a device asked format by format.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"16bit", "24bit", "32bit", "32bit float", "16bit/32", "18bit/32",
                                                     "20bit/32", "24bit/32"}));
    // Listed again: asked again, once.
    in.RefreshDevices();
    const int64_t listed = TPcmPassStream::Openings();
    ask(paced);
    ask(paced);
    EXPECT_EQ(TPcmPassStream::Openings() - listed, 1);

    // Asked ahead on the worker: choosing a device then opens nothing here.
    in.RefreshDevices();
    int ready = 0;
    in.SetOnDeviceFormatsReady([&](TObject*) { ++ready; });
    in.PrepareDeviceFormats();
    ASSERT_TRUE(WaitUntil([&] { return ready >= in.DeviceCount(); }, 20000)) << ready;
    const int64_t prepared = TPcmPassStream::Openings();
    for (int d = 0; d < in.DeviceCount(); ++d) {
        in.SetDeviceIndex(d);
        EXPECT_TRUE(in.DeviceFormatsKnown()) << d;
        ask(d);
    }
    EXPECT_EQ(TPcmPassStream::Openings(), prepared);
}

}  // namespace test_core_audio_devices
}  // namespace

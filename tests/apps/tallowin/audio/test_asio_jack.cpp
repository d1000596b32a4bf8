// The ASIO-style host over the test program's JACK server (the dummy backend: 48 kHz,
// 1024-frame periods, 8 ports each way): what the driver reports, the single-open rule, a
// client feeding the host's inputs, and the host's outputs reaching a recording client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "apps/tallowin/audio/jack_asio_driver.h"
#include "apps/tallowin/audio/signal_asio.h"
#include "platform/settings_path.h"
#include "platform/string_list.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/apps/tallowin/audio/jack_test_clients.h"

namespace {
namespace test_asio_jack {

using audio_test::BlockSource;
using audio_test::WaitUntil;

const char* const kDriver = "JACK test";

class AsioJack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(jack_test::ServerName().empty()) << "run by CTest, which starts the server";
        OpenSettings(ParseRegistryKey(kAsioSettingsKey), "ASIO")->setValue(kDriver, QString::fromStdString(jack_test::ServerName()));
    }
    static void TearDownTestSuite() { OpenSettings(ParseRegistryKey(kAsioSettingsKey), "ASIO")->remove(kDriver); }

    // Opens the server's driver in Host.
    static TJackAsioDriver& Open(TSignalAsio& Host) {
        Host.SetDriverName(kDriver);
        EXPECT_EQ(Host.DriverName(), kDriver);
        auto* d = dynamic_cast<TJackAsioDriver*>(Host.Driver());
        EXPECT_NE(d, nullptr);
        return *d;
    }
};

TEST_F(AsioJack, TheDriverReportsTheServer) {
    TSignalAsio host(nullptr);
    Open(host);
    EXPECT_EQ(host.TotalInputCh(), 8);
    EXPECT_EQ(host.TotalOutputCh(), 8);
    EXPECT_EQ(host.InAsioSampleType(), ASIOSTFloat32LSB);
    EXPECT_EQ(host.OutPrecisionHw(), asio::asp32f);
    EXPECT_EQ(host.SamplingFrequency(), 48000);
    EXPECT_EQ(host.GetBufferSize(), 1024);
    EXPECT_EQ(host.ClockSourceCount(), 1);
    EXPECT_EQ(host.CurrentClockSource(), 0);
    TStringList lines;
    host.GetSupportedSamplingFrequencies(lines);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Strings(0), "48000");
    host.GetInputChannels(lines);
    ASSERT_EQ(lines.Count(), 8);
    EXPECT_EQ(lines.Strings(0), "capture_1");
    // Setting the rate (the server's own: the only one it runs) re-reads the channels.
    host.SetInputsSelected(3, true);
    EXPECT_TRUE(host.SetSampleRate(48000));
    EXPECT_FALSE(host.InputsSelected(3));
    EXPECT_THROW(host.SetSampleRate(44100), Exception);

    TSignalAsio second(nullptr);
    try {
        second.SetDriverName(kDriver);
        ADD_FAILURE() << "a second open succeeded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TSignalAsio.TryOpenDriver: Only one active driver instance (Index: " +
                                   std::to_string(host.DriverIndex()) + ") is allowed per process!");
    }
}

float FixtureValue(size_t Frame, int Channel) {
    return float(int((Frame * 7919 + size_t(Channel) * 4099) % 65536) - 32768) / 32768.0f;
}

// The frames the driver has handed the host since it started.
int64_t Played(TJackAsioDriver& Driver) {
    TASIOInt64 position, stamp;
    Driver.GetSamplePosition(position, stamp);
    return int64_t((uint64_t(position.hi) << 32) | position.lo);
}

// The feeder plays a fixture of 65536 distinct values per channel from its first period on;
// the host's blocks join to the same run of frames, beginning at the first frame of a period.
TEST_F(AsioJack, InputsEqualWhatAClientFeeds) {
    std::vector<std::vector<float>> fixture(2, std::vector<float>(65536));
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k < 65536; ++k) fixture[size_t(c)][k] = FixtureValue(k, c);
    TSignalAsio host(nullptr);
    TJackAsioDriver& driver = Open(host);
    host.SetInputsSelected(0, true);
    host.SetInputsSelected(1, true);
    host.SetInputPrecision(prSingle);
    // The host hands blocks on once it holds two seconds and drops a backlog of ten; the
    // feeder holds the server while the host holds five, so however long this thread takes
    // to take the blocks, the host never drops.
    host.SetExtendedBufferTime(2000);
    std::atomic<int64_t> taken{0};
    jack_test::TFeeder feeder(fixture, [&] { return Played(driver) - taken.load() >= 5 * 48000; });
    // Late periods on any machine: the frames must still join.
    feeder.SetLate(8, 50);
    ASSERT_TRUE(feeder.Ok() && feeder.Activate());
    for (int c = 0; c < 2; ++c) ASSERT_TRUE(feeder.Connect(feeder.PortName(c), driver.InputPortName(c)));
    std::vector<std::vector<double>> joined(2);
    std::vector<int> lengths;
    host.SetOnInputBufferReady([&](TObject*) {
        lengths.push_back(host.Items(0)->Data().Length());
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < host.Items(c)->Data().Length(); ++i)
                joined[size_t(c)].push_back(host.Items(c)->Data().Values()[i]);
        taken += lengths.back();
    });
    host.Start();
    ASSERT_TRUE(WaitUntil([&] { return lengths.size() >= 3; }, core_audio_test::kPatience));
    host.Stop();
    for (int l : lengths) EXPECT_EQ(l, 4096);
    EXPECT_EQ(host.InputBufferSkipped(), 0);
    // Where in the fixture the first frame lies (its value tells).
    const float first = float(joined[0][0]);
    size_t k0 = 0;
    while (k0 < 65536 && fixture[0][k0] != first) ++k0;
    ASSERT_LT(k0, 65536u);
    EXPECT_EQ(k0 % 1024, 0u);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < joined[size_t(c)].size(); ++i)
            ASSERT_EQ(joined[size_t(c)][i], fixture[size_t(c)][(k0 + i) % 65536]) << c << " " << i;
}

// The recording client counts frames, not time, from the host's first period: before its
// start the driver plays silence, and the source is positive throughout, so the first
// period that carries sound is the host's first, which fades in (a faded value lies below
// its source value).
TEST_F(AsioJack, OutputsReachARecordingClient) {
    const size_t frames = 24000;
    std::vector<std::vector<double>> source(2);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < frames; ++i) source[size_t(c)].push_back((FixtureValue(i, c) + 1.5f) / 4.0f);
    // Everything the host plays, and a period of silence after it.
    jack_test::TRecorder recorder(2, frames + 1024);
    ASSERT_TRUE(recorder.Ok() && recorder.Activate());
    int passes = 0;  // the host's, on the server's thread
    TSignalAsio host(nullptr);
    TJackAsioDriver& driver = Open(host);
    for (int c = 0; c < 2; ++c) ASSERT_TRUE(recorder.Connect(driver.OutputPortName(c), recorder.PortName(c)));
    host.SetOutputsSelected(0, true);
    host.SetOutputsSelected(1, true);
    host.SetOutputPrecision(prSingle);
    // The whole source is buffered at the start: an owner kept from its refills leaves no gap.
    host.SetExtendedBufferTime(2000);
    TSignalList list(nullptr);
    for (int c = 0; c < 2; ++c) list.AddItem(new BlockSource(source[size_t(c)], 3000, 1, 48000));
    host.SetInputs(&list);
    int stops = 0;
    host.SetOnStop([&](TObject*) { ++stops; });
    // Late periods on any machine: the host's passes are the ones the recorder waits for.
    host.SetOnProcessRealTime([&](TObject*) {
        if (++passes % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    host.Start();
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }, core_audio_test::kPatience));
    EXPECT_EQ(host.OutputBufferSkipped(), 0);
    ASSERT_TRUE(WaitUntil([&] { return recorder.Recorded() == frames + 1024; }, core_audio_test::kPatience));
    for (int c = 0; c < 2; ++c) {
        const auto& got = recorder.Frames[size_t(c)];
        for (size_t i = 0; i < 1024; ++i) ASSERT_LE(double(got[i]), source[size_t(c)][i]) << c << " " << i;
        for (size_t i = 1024; i < frames; ++i) ASSERT_EQ(double(got[i]), source[size_t(c)][i]) << c << " " << i;
        for (size_t i = frames; i < frames + 1024; ++i) ASSERT_EQ(got[i], 0.0f) << c << " " << i;
    }
}

}  // namespace test_asio_jack
}  // namespace

// The recorder's state: its initial values and derived rates, and the configuration
// file's first three blocks byte for byte (golden bytes from tools/).
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include <filesystem>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "platform/streams.h"
#include "tests/apps/tallowin/recorder_test_support.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_recorder_app_state {

// The configuration file's blocks 1 to 3 of State.
std::vector<uint8_t> ConfigurationBytes(TRecorderAppState& State) {
    TMemoryStream s;
    const int32_t version = RecorderConfigVersion;
    s.WriteBuffer(&version, 4);
    State.SaveToStream(s);
    return s.Bytes();
}

void UseGoldenFolders(TRecorderAppState& State) {
    State.SetTemporaryDir(GoldenTemporaryDir);
    State.SetStorageDir(GoldenStorageDir);
}

TEST(RecorderAppState, NewStateMakesItsWorkFolderAndNamesTheDocumentsFolder) {
    TRecorderAppState state(nullptr);
    ASSERT_FALSE(state.TemporaryDir().empty());
    EXPECT_EQ(state.TemporaryDir().back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(state.TemporaryDir()));
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    EXPECT_EQ(state.StorageDir(), documents + "/");
    EXPECT_EQ(state.Slots().Count(), 0);
    EXPECT_EQ(&RecorderAppState(), &RecorderAppState());
}

TEST(RecorderAppState, DerivedRatesAndTimes) {
    struct Case {
        float Fs;
        bool Zoom;
        float EnvFs, EnergyFs, RawTime;
    };
    // 48000 Hz: both rates 48000 / 2048; the default zoom band (0-4000 Hz) spans 4000 / 8000 s.
    // 44100 Hz: 44100 / 30 = 1470 and 44100 / 40 = 1102 both round up to 2048. 8000 Hz: 266
    // and 200 round up to different powers, 512 and 256.
    const Case cases[] = {
        {48000, true, 23.4375f, 23.4375f, 0.5f},
        {44100, true, 44100.0f / 2048, 44100.0f / 2048, 0.5f},
        {48000, false, 23.4375f, 23.4375f, 4000.0f / 48000},
        {8000, false, 8000.0f / 512, 8000.0f / 256, 4000.0f / 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fs);
        TRecorderAppState state(nullptr);
        state.SetSamplingFrequency(c.Fs);
        state.SetZoomSpectrumEnabled(c.Zoom);
        EXPECT_FLOAT_EQ(state.EnvBufferFS(), c.EnvFs);
        EXPECT_FLOAT_EQ(state.EnergyBufferFS(), c.EnergyFs);
        EXPECT_FLOAT_EQ(state.EnvBufferTime(), 2000 / c.EnvFs);
        EXPECT_FLOAT_EQ(state.EnergyBufferTime(), 2000 / c.EnergyFs);
        EXPECT_FLOAT_EQ(state.RawBufferTime(), c.RawTime);
    }
    TRecorderAppState state(nullptr);
    EXPECT_NEAR(state.EnvBufferTime(), 85.33, 0.01);
    // A rate a file held as nonsense leaves the rates defined (the network refuses it later).
    state.SetSamplingFrequency(-1);
    EXPECT_FLOAT_EQ(state.EnvBufferFS(), -0.5f);
}

TEST(RecorderAppState, DefaultBlocksMatchTheGoldenBytes) {
    TRecorderAppState state(nullptr);
    UseGoldenFolders(state);
    const std::vector<uint8_t> bytes = ConfigurationBytes(state);
    std::vector<uint8_t> golden = RecorderGoldenBytes("sav_version");
    const std::vector<uint8_t> blocks = RecorderGoldenBytes("sav_default_blocks");
    golden.insert(golden.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(bytes, golden);
}

TEST(RecorderAppState, LoadingRestoresLeftOutDefaultsAndTheSlots) {
    TRecorderAppState source(nullptr);
    UseGoldenFolders(source);
    source.Slots().SetCount(2);
    source.Slots().Items(1)->SetName("Input channel 1");
    source.SetSamplingFrequency(44100);
    source.SetDynamics(prSmallInt);
    source.SetLastRecordingLocation("/rec/");
    TMemoryStream saved;
    source.SaveToStream(saved);

    // ChannelCount and FilterAtt hold their declared defaults: the stream leaves them out,
    // and loading brings them back also over changed values.
    TRecorderAppState target(nullptr);
    target.SetChannelCount(6);
    target.SetFilterAtt(80);
    target.SetRecordingDevice(3);
    target.SetZoomSpectrumStart(100);
    saved.SetPosition(0);
    target.LoadFromStream(saved);
    EXPECT_EQ(saved.Position(), saved.Size());
    EXPECT_EQ(target.ChannelCount(), 2);
    EXPECT_EQ(target.FilterAtt(), 120);
    EXPECT_EQ(target.RecordingDevice(), -1);
    EXPECT_EQ(target.ZoomSpectrumStart(), 0);
    EXPECT_EQ(target.SamplingFrequency(), 44100);
    EXPECT_EQ(target.Dynamics(), prSmallInt);
    EXPECT_EQ(target.LastRecordingLocation(), "/rec/");
    EXPECT_EQ(target.StorageDir(), GoldenStorageDir);
    ASSERT_EQ(target.Slots().Count(), 2);
    EXPECT_EQ(target.Slots().Items(1)->Name(), "Input channel 1");
    TMemoryStream again;
    target.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), saved.Bytes());
}

TEST(RecorderAppState, ShortFilesRaiseReadErrors) {
    TRecorderAppState source(nullptr);
    UseGoldenFolders(source);
    const std::vector<uint8_t> whole = ConfigurationBytes(source);
    // Only the version word: the slot block cannot be read.
    {
        TRecorderAppState state(nullptr);
        state.Slots().SetCount(2);
        TMemoryStream s(RecorderGoldenBytes("sav_version"));
        int32_t version = 0;
        s.ReadBuffer(&version, 4);
        EXPECT_EQ(version, RecorderConfigVersion);
        EXPECT_THROW(state.LoadFromStream(s), EReadError);
        EXPECT_EQ(state.Slots().Count(), 2);
    }
    // Cut inside the properties: the slots read before stay, the properties are kept.
    {
        TRecorderAppState state(nullptr);
        state.SetSamplingFrequency(8000);
        std::vector<uint8_t> cut(whole.begin() + 4, whole.end() - 40);
        TMemoryStream s(cut);
        EXPECT_THROW(state.LoadFromStream(s), EReadError);
        EXPECT_EQ(state.SamplingFrequency(), 8000);
    }
}

}  // namespace test_recorder_app_state
}  // namespace

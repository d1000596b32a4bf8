// The recorder program as the shell tests run it: started from a clean user (no registry
// section, no configuration file in the application-data folder), with its defaults file
// in a scratch folder, boxes answered by the test prompts and the paced test device
// capturing two channels of floats (unless a test gives its own: 1 kHz at 0.5 and 440 Hz
// at 0.25 of full scale).
#pragma once

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/shell/recorder_program.h"
#include "platform/settings_path.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/signalio/audio/audio_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/common/app_paths.h"

inline constexpr const char* RecorderRegistryKey = "\\Software\\Ostrel Research\\Wavemire - Tallowin";

// The fixture's value of frame I on channel C.
inline float ShellFixture(int64_t I, int C) {
    return float(C == 0 ? 0.5 * std::sin(2 * M_PI * 1000 * double(I) / 48000)
                        : 0.25 * std::sin(2 * M_PI * 440 * double(I) / 48000));
}

struct TShellRig {
    QTemporaryDir Dir;
    TRecordingPrompts* Prompts = nullptr;
    std::unique_ptr<TRecorderProgram> Program;
    std::vector<uint8_t> Captured;
    std::unique_ptr<audio_test::TCaptureLimit> Limit;

    // Source gives what the device captures: frame I of channel C at 48 kHz.
    explicit TShellRig(const std::function<float(int64_t, int)>& Source = ShellFixture) {
        auto prompts = std::make_unique<TRecordingPrompts>();
        Prompts = prompts.get();
        SetUserPrompts(std::move(prompts));
        QFile::remove(SettingsFileName(ParseRegistryKey(RecorderRegistryKey)));
        QFile::remove(QString::fromStdString(GetDefaultConfigFileName()));
        const int64_t frames = 48000 * 20;
        Captured.resize(size_t(frames) * 2 * sizeof(float));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                const float x = Source(i, c);
                std::memcpy(&Captured[size_t(i * 2 + c) * sizeof x], &x, sizeof x);
            }
        audio_test::WriteBytes(audio_test::CaptureFixture(), Captured);
    }
    ~TShellRig() {
        Program.reset();
        Limit.reset();
        SetUserPrompts(nullptr);
    }
    std::string Path(const std::string& Name) const { return Dir.path().toStdString() + "/" + Name; }
    std::string DefaultsPath() const { return Path("TallowinDefaults.sav"); }
    // A start of the program; the recordings go to the scratch folder.
    void Launch() {
        Program = std::make_unique<TRecorderProgram>(DefaultsPath());
        Program->CreateForms();
        State().SetTemporaryDir(Path(""));
        Form().show();
    }
    // Closing the window, then the program's end.
    void Close() {
        Form().close();
        QApplication::processEvents();
        Program.reset();
    }
    TSignalRecordingForm& Form() { return Program->MainForm(); }
    // Starts a recording and lets the device give it Ms of frames at 48 kHz, a block at a
    // time as the recorder takes them (core_audio_test::FeedFrames): however long that takes
    // here, the recording then holds them all, and the device gives no more while the rig
    // lives.
    void RecordFor(int Ms) {
        const int64_t frames = int64_t(Ms) * 48;
        Limit = std::make_unique<audio_test::TCaptureLimit>(0);
        Form().SetFirstRun(false);
        Form().StartActionExecute();
        ASSERT_TRUE(Form().Recording());
        core_audio_test::FeedFrames(Form().SignalCoreIn(), *Limit, frames);
    }
    TRecorderAppState& State() { return Program->State(); }
    QVariant Registry(const char* Name) const {
        return OpenSettings(ParseRegistryKey(RecorderRegistryKey), "Settings")->value(Name);
    }
};

inline std::vector<uint8_t> FileBytes(const std::string& Name) { return audio_test::ReadBytes(Name); }

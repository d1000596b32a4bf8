// A recording from the paced test device through the main window: Start, three and a half
// seconds of frames (however long they take to come here), Stop; the raw file holds every frame captured (16-bit codes as floats give their codes
// back; 16-bit integers and floats recorded as captured are the captured bytes), the
// envelope and energy files every whole frame of 2048 with the values the journey table
// holds; Save As copies the three files and the next Start asks nothing. Start asks
// before it overwrites an unsaved recording and skips names another recorder holds; Save As
// while recording copies what was written so far and leaves the recording unsaved. Settings
// applied during a run reach the live analyses and leave the files whole.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/recording/recording_settings_form.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/settings_path.h"
#include "visual/controls/application_title.h"
#include "apps/tallowin/sections/time_sections.h"
#include "tests/apps/tallowin/audio/core_audio_test_support.h"
#include "tests/apps/tallowin/recording/recording_file_support.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_series.h"
#include "tests/signalio/audio/audio_test_support.h"
#include "tests/support/oracle_table.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_recording_run {

// The fixture: channel 0 1 kHz at 0.5, channel 1 440 Hz at 0.25 of full scale.
double Fixture(int64_t I, int C) {
    return C == 0 ? 0.5 * std::sin(2 * M_PI * 1000 * double(I) / 48000) : 0.25 * std::sin(2 * M_PI * 440 * double(I) / 48000);
}
// Its 16-bit codes.
int16_t Code(int64_t I, int C) { return int16_t(std::lround(Fixture(I, C) * 32767)); }

constexpr int64_t kFixtureFrames = 48000 * 20;

// The journey table's rows of one kind for one fixture ("s16" or "f32").
std::vector<OracleRow> JourneyRows(const std::string& Kind, const std::string& Fixture) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : OracleRowsOfKind("apps/tallowin/recorder_journey.txt", Kind))
        if (row.words.size() > 1 && row.words[1] == Fixture) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << Kind << " " << Fixture;
    return rows;
}

// The bytes the paced device captures: 20 s of stereo frames in the hardware's format.
std::vector<uint8_t> FixtureBytes(TCoreAudioPrecision Hardware) {
    if (Hardware == asp16) {
        std::vector<int16_t> codes;
        for (int64_t i = 0; i < kFixtureFrames; ++i)
            for (int c = 0; c < 2; ++c) codes.push_back(Code(i, c));
        return audio_test::Int16Bytes(codes);
    }
    std::vector<uint8_t> bytes(size_t(kFixtureFrames) * 2 * sizeof(float));
    for (int64_t i = 0; i < kFixtureFrames; ++i)
        for (int c = 0; c < 2; ++c) {
            const float x = float(Fixture(i, c));
            std::memcpy(&bytes[size_t(i * 2 + c) * sizeof x], &x, sizeof x);
        }
    return bytes;
}

struct TRig {
    QTemporaryDir Dir;
    TRecorderAppState State{nullptr};
    TRecordingPrompts* Prompts = nullptr;
    std::unique_ptr<TSignalRecordingForm> Form;
    std::vector<uint8_t> Captured;

    explicit TRig(TCoreAudioPrecision Hardware = asp16, TPrecision Dynamics = prSingle) {
        Captured = FixtureBytes(Hardware);
        audio_test::WriteBytes(audio_test::CaptureFixture(), Captured);
        auto prompts = std::make_unique<TRecordingPrompts>();
        Prompts = prompts.get();
        SetUserPrompts(std::move(prompts));
        State.SetTemporaryDir(Dir.path().toStdString());
        State.SetDynamicsHW(Hardware);
        State.SetDynamics(Dynamics);
        State.SetRecordingDevice(-1);
        // Each case starts as after a saved recording.
        TSignalRecordingForm::OpenProgramSettings()->remove("RecordingSaved");
        Form = std::make_unique<TSignalRecordingForm>(State);
    }
    ~TRig() {
        Form.reset();
        SetUserPrompts(nullptr);
    }
    std::string Path(const std::string& Name) const { return Dir.path().toStdString() + "/" + Name; }
    // Records Ms of the device's frames at 48 kHz, given a block at a time as the recorder
    // takes them (core_audio_test::FeedFrames): a slow machine records them all, later.
    void Record(int Ms) {
        const int64_t frames = int64_t(Ms) * 48;
        audio_test::TCaptureLimit limit(0);
        Form->StartActionExecute();
        ASSERT_TRUE(Form->Recording());
        core_audio_test::FeedFrames(Form->SignalCoreIn(), limit, frames);
        Form->StopActionExecute();
    }
};

TEST(RecordingRun, StartStopWritesEveryFrameAndSaveAsCopiesTheFiles) {
    enum TRawCheck { rcCodes, rcBytes };
    struct TCase {
        const char* Name;
        TCoreAudioPrecision Hardware;
        TPrecision Dynamics;
        const char* Fixture;  // its rows in the journey table
        double Scale;         // full scale in the recorded values
        TRawCheck Raw;
    };
    const TCase cases[] = {
        // Floats from 16-bit codes: each value gives its code back.
        {"16-bit codes recorded as floats", asp16, prSingle, "s16", 1, rcCodes},
        // Integers from integers, floats from floats: the data chunk is the captured bytes.
        {"16-bit codes recorded as 16-bit integers", asp16, prSmallInt, "s16", 32767, rcBytes},
        {"floats recorded as floats", asp32f, prSingle, "f32", 1, rcBytes},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TRig rig(k.Hardware, k.Dynamics);
        rig.Record(3500);
        EXPECT_FALSE(rig.Form->Recording());
        EXPECT_EQ(rig.Form->RawFileName(), rig.Path("Default.wav"));
        int channels = 0;
        const std::vector<double> raw = ReadAllValues(rig.Path("Default.wav"), channels);
        ASSERT_EQ(channels, 2);
        const int64_t m = int64_t(raw.size() / 2);
        // Everything captured, the shorter final block included.
        EXPECT_GT(m, 48000 * 3) << (rig.Prompts->Messages.empty() ? std::string() : rig.Prompts->Messages.front());
        EXPECT_NE(m % 32768, 0);
        if (k.Raw == rcCodes) {
            int wrong = 0;
            for (int64_t i = 0; i < m; ++i)
                for (int c = 0; c < 2; ++c)
                    if (std::lround(raw[size_t(2 * i + c)] * 32767) != Code(i, c)) ++wrong;
            EXPECT_EQ(wrong, 0);
        } else {
            const std::vector<uint8_t> data = WavDataBytes(rig.Path("Default.wav"));
            ASSERT_EQ(data.size(), size_t(m) * rig.Captured.size() / size_t(kFixtureFrames));
            EXPECT_TRUE(std::equal(data.begin(), data.end(), rig.Captured.begin()));
        }
        // The envelope settles to the mean absolute value once its filters have: the
        // decimator's anti-alias stages delay it by about 1.5 s, it is settled from 2.4 s
        // (value 56) on.
        const std::vector<double> env = ReadAllValues(rig.Path("Default-envelope.dat"), channels);
        ASSERT_EQ(int64_t(env.size() / 2), m / 2048);
        const OracleRow level = JourneyRows("envelope", k.Fixture)[0];
        ASSERT_GT(m / 2048, 66);
        for (int64_t j = 56; j < m / 2048; ++j)
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(env[size_t(2 * j + c)], level.values[size_t(c)] * k.Scale, 1e-3 * k.Scale) << j << " " << c;
        // The energy value k is the RMS of frames 2048 k .. 2048 k + 2047.
        const std::vector<double> energy = ReadAllValues(rig.Path("Default-energy.dat"), channels);
        ASSERT_EQ(int64_t(energy.size() / 2), m / 2048);
        const std::vector<OracleRow> rms = JourneyRows("energy", k.Fixture);
        ASSERT_GE(int64_t(rms.size()), m / 2048);
        for (int64_t j = 0; j < m / 2048; ++j)
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(energy[size_t(2 * j + c)], rms[size_t(j)].values[size_t(1 + c)] * k.Scale, 2e-6 * k.Scale)
                    << j << " " << c;
        EXPECT_FALSE(rig.Form->WasSaved());
        EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
        EXPECT_NE(rig.Form->StatusText().toStdString().find("Raw: 00:00:03, Size = "), std::string::npos)
            << rig.Form->StatusText().toStdString();
        // The live analyses ran beside the files: the display timer's raw spectra show each
        // channel's tone, the envelope history holds the newest values.
        TRecordingAnalysis& live = rig.Form->Analysis();
        for (int c = 0; c < 2; ++c) {
            const TSpectrumAnalyzer& s = live.RawSpectrum(c);
            ASSERT_GT(s.Length(), 0) << c;
            EXPECT_NEAR(PeakFrequency(s), c == 0 ? 1000 : 440, s.SamplingFrequency() / (2.0 * s.Length())) << c;
            EXPECT_EQ(live.EnvelopeBuffer(c).Data().Length(), std::min<int64_t>(m / 2048, rig.State.EnvelopeBufferLength()));
        }
        // The debug memo describes the last block: the capture's buffering as configured, a
        // time since the block before it.
        const std::vector<std::string>& memo = rig.Form->DebugMemo();
        ASSERT_GE(memo.size(), 6u);
        EXPECT_EQ(memo[0].rfind("Time delta = ", 0), 0u) << memo[0];
        EXPECT_EQ(memo[0].substr(memo[0].size() - 2), "ms") << memo[0];
        EXPECT_EQ(memo[4], "SignalCoreIn.ExtendedBufferTime = 1000ms");
        EXPECT_EQ(memo[5], "SignalCoreIn.InputDataLength = " + std::to_string(rig.Form->Network().Settings().InputDataLength));
        // The navigation chart shows both lanes.
        EXPECT_GT(rig.Form->OverviewChart().Series(0)->Count(), 0);
        EXPECT_GT(rig.Form->OverviewChart().Series(1)->Count(), 0);
        rig.Form->resize(900, 300);
        const QString pictures = QDir::tempPath() + "/recrun_pictures";
        QDir().mkpath(pictures);
        rig.Form->grab().save(pictures + "/recording_after_stop_" + QString::fromStdString(k.Fixture) + "_" +
                              QString::number(int(k.Dynamics)) + ".png");

        rig.Prompts->Confirm = true;
        rig.Prompts->Answer = rig.Path("rec");
        rig.Form->SaveAsActionExecute();
        EXPECT_TRUE(rig.Form->WasSaved());
        for (const auto& [from, to] : {std::pair{"Default.wav", "rec.wav"}, std::pair{"Default-envelope.dat", "rec-envelope.dat"},
                                       std::pair{"Default-energy.dat", "rec-energy.dat"}}) {
            int a = 0, b = 0;
            EXPECT_EQ(ReadAllValues(rig.Path(from), a), ReadAllValues(rig.Path(to), b)) << to;
        }
        rig.Form->StartActionExecute();
        EXPECT_TRUE(rig.Prompts->Questions.empty());
        rig.Form->StopActionExecute();
    }
}

TEST(RecordingRun, SaveAsStartsWhereItWasLastConfirmedAndReplacesUnasked) {
    // The folder of the last target is kept in the state, but the dialog does not start
    // there: it starts empty, then at the name it was last confirmed with.
    TRig rig;
    rig.State.SetLastRecordingLocation(rig.Path("elsewhere/"));
    rig.Record(300);
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Path("first.wav");
    for (const std::string& started : {std::string(), rig.Path("first.wav")}) {
        rig.Form->SaveAsActionExecute();
        const TFileChoice& asked = rig.Prompts->LastRequest;
        EXPECT_EQ(asked.FileName, started);
        EXPECT_EQ(asked.Filter, "PCM Audio|*.wav");
        EXPECT_EQ(asked.DefaultExt, "wav");
        EXPECT_FALSE(asked.ConfirmOverwrite);
        EXPECT_EQ(rig.State.LastRecordingLocation(), rig.Path(""));
        EXPECT_TRUE(rig.Form->WasSaved());
    }
    EXPECT_TRUE(rig.Prompts->Questions.empty());
}

TEST(RecordingRun, ATooQuietRecordingIsWarnedOfAtStop) {
    // Channel 1 scaled to a thousandth peaks at 0.00025, far below 1/32 of its monitor's
    // upper limit: a warning box names it.
    TRig rig;
    EnsureInputSlots(rig.State.Slots(), 2);
    rig.State.Slots().Items(1)->SetScaleFactor(0.001);
    rig.Record(800);
    ASSERT_EQ(rig.Prompts->Messages.size(), 1u);
    EXPECT_EQ(rig.Prompts->Messages[0],
              "The maximum detected peak value of the signal recorded on channel 1 is more than 32x smaller than "
              "available dynamic range of the A/D. The recording volume was too low and this results in greater than "
              "otherwise noise and hiss. Consider adjusting the recording volume for the next recording!");
    EXPECT_EQ(rig.Prompts->MessageKinds[0], TMessageKind::mkWarning);
}

TEST(RecordingRun, ANarrowZoomGetsTheHistoryItsSpectraNeed) {
    // The band 980 .. 1020 Hz comes at 80 Hz; 400 of its samples need 262144 captured ones
    // (5.5 s, with the filters' delay), more than the capture keeps at its usual 1000 ms
    // (five of them). The capture keeps them here, and once that much is recorded the
    // display ticks' raw spectra show channel 0's 1 kHz tone at 20 Hz of the band.
    TRig rig;
    rig.State.SetZoomSpectrumEnabled(true);
    rig.State.SetZoomSpectrumExtResolution(false);
    rig.State.SetZoomSpectrumStart(980);
    rig.State.SetZoomSpectrumStop(1020);
    rig.State.SetRawBufferLength(400);
    rig.Record(6800);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    TRecordingAnalysis& live = rig.Form->Analysis();
    EXPECT_EQ(live.RawLength(), 262144);
    EXPECT_EQ(rig.Form->SignalCoreIn().ExtendedBufferTime(), 1093);
    EXPECT_EQ(rig.Form->DebugMemo().at(4), "SignalCoreIn.ExtendedBufferTime = 1093ms");
    const TSpectrumAnalyzer& s = live.RawSpectrum(0);
    ASSERT_GT(s.Length(), 0);
    EXPECT_DOUBLE_EQ(s.SamplingFrequency(), 80);
    EXPECT_NEAR(PeakFrequency(s), 20, 80 / (2.0 * s.Length()));
}

TEST(RecordingRun, SelectionSavesCutTheirRangeAndMarkSavedUnlessACopyFails) {
    TRig rig;
    rig.Record(2500);
    TSectionList sections;
    TSectionDescriptor& s = sections.Add();
    s.Start = 1000, s.Stop = 2000, s.Filename = rig.Path("part.wav");
    // A folder where the file should go: the copy fails.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s.Filename)));
    rig.Form->SaveAllSelections(sections);
    EXPECT_FALSE(rig.Form->WasSaved());
    ASSERT_EQ(rig.Prompts->Messages.size(), 1u);
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(s.Filename)));
    rig.Form->SaveAllSelections(sections);
    EXPECT_TRUE(rig.Form->WasSaved());
    int c = 0;
    const std::vector<double> raw = ReadAllValues(rig.Path("Default.wav"), c);
    const std::vector<double> part = ReadAllValues(rig.Path("part.wav"), c);
    ASSERT_EQ(c, 2);
    const std::vector<double> expected(raw.begin() + 2 * 48000, raw.begin() + 2 * 96000);
    EXPECT_EQ(std::vector<double>(part.begin(), part.begin() + std::min(part.size(), expected.size())), expected);
    for (const char* kind : {"envelope", "energy"}) {
        const std::vector<double> all = ReadAllValues(rig.Path(std::string("Default-") + kind + ".dat"), c);
        const std::vector<double> cut = ReadAllValues(rig.Path(std::string("part-") + kind + ".dat"), c);
        ASSERT_GE(cut.size(), size_t(2 * 24)) << kind;
        EXPECT_EQ(std::vector<double>(cut.begin(), cut.begin() + 48), std::vector<double>(all.begin() + 46, all.begin() + 94))
            << kind;
    }
    // A save that finds nothing to copy counts too: a click beside every section, a list
    // without sections.
    rig.Record(300);
    EXPECT_FALSE(rig.Form->WasSaved());
    rig.Form->SaveSelectionAt(sections, 3.5);
    EXPECT_TRUE(rig.Form->WasSaved());
    rig.Record(300);
    EXPECT_FALSE(rig.Form->WasSaved());
    rig.Form->SaveAllSelections(TSectionList());
    EXPECT_TRUE(rig.Form->WasSaved());
    EXPECT_TRUE(rig.Prompts->Questions.empty());
    EXPECT_EQ(rig.Prompts->Messages.size(), 1u);
}

TEST(RecordingRun, AnUnsavedRecordingIsNotOverwrittenUnasked) {
    TRig rig;
    rig.Record(800);
    // The mark is kept where the program keeps "LastFileName" and "FirstRun".
    const auto program =
        OpenSettings(ParseRegistryKey("\\Software\\Ostrel Research\\" + ApplicationTitle().toStdString()), "Settings");
    EXPECT_FALSE(program->value("RecordingSaved", true).toBool());
    // Another window (the next program run) reads the mark from there.
    rig.Form = std::make_unique<TSignalRecordingForm>(rig.State);
    EXPECT_FALSE(rig.Form->WasSaved());
    const auto before = QFile(QString::fromStdString(rig.Path("Default.wav"))).size();
    rig.Form->StartActionExecute();  // answered No
    ASSERT_EQ(rig.Prompts->Questions.size(), 1u);
    EXPECT_EQ(rig.Prompts->Questions[0], "The current recording was not yet saved. Are you sure you want to overwrite?");
    EXPECT_FALSE(rig.Form->Recording());
    EXPECT_FALSE(rig.Form->StartAction()->isChecked());
    EXPECT_EQ(QFile(QString::fromStdString(rig.Path("Default.wav"))).size(), before);
    // Saving while recording copies what was written so far and does not count: the rest of
    // the recording is still to be saved.
    rig.Prompts->Confirms.push_back(true);
    rig.Form->StartActionExecute();
    ASSERT_TRUE(rig.Form->Recording());
    // Some seconds in, so that every file holds values.
    ASSERT_TRUE(audio_test::WaitUntil([&] { return rig.Form->Network().EnergyBytesWritten() > 0; }));
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Path("early");
    const size_t messages = rig.Prompts->Messages.size();
    rig.Form->SaveAsActionExecute();
    EXPECT_EQ(rig.Prompts->Messages.size(), messages) << rig.Prompts->Messages.back();
    EXPECT_TRUE(rig.Form->Recording());
    EXPECT_FALSE(rig.Form->WasSaved());
    // Every file grows past what was copied before the recording stops.
    TRecordingNetwork& net = rig.Form->Network();
    const int64_t raw = net.RawBytesWritten(), envelope = net.EnvelopeBytesWritten(), energy = net.EnergyBytesWritten();
    ASSERT_TRUE(audio_test::WaitUntil([&] {
        return net.RawBytesWritten() > raw && net.EnvelopeBytesWritten() > envelope && net.EnergyBytesWritten() > energy;
    }));
    rig.Form->StopActionExecute();
    EXPECT_FALSE(rig.Form->WasSaved());
    for (const auto& [from, to] : {std::pair{"Default.wav", "early.wav"}, std::pair{"Default-envelope.dat", "early-envelope.dat"},
                                   std::pair{"Default-energy.dat", "early-energy.dat"}}) {
        int a = 0, b = 0;
        const std::vector<double> all = ReadAllValues(rig.Path(from), a);
        const std::vector<double> early = ReadAllValues(rig.Path(to), b);
        EXPECT_EQ(b, 2) << to;
        EXPECT_GT(early.size(), 0u) << to;
        EXPECT_LT(early.size(), all.size()) << to;
        EXPECT_EQ(early, std::vector<double>(all.begin(), all.begin() + std::min(early.size(), all.size()))) << to;
    }
}

TEST(RecordingRun, NamesHeldByAnotherRecorderAreSkipped) {
    struct TCase {
        int Held;  // Default.wav and Default_0 .. Default_(Held - 2)
        const char* Expected;
    };
    // With "Default.wav" and the indexes 0 to 19 held, index 20 is taken untested; unless it is
    // held too.
    for (const TCase& k : {TCase{1, "Default_0.wav"}, TCase{3, "Default_2.wav"}, TCase{21, "Default_20.wav"}, TCase{22, ""}}) {
        TRig rig;
        std::vector<int> fds;
        for (int i = 0; i < k.Held; ++i) {
            const std::string name = i == 0 ? rig.Path("Default.wav") : rig.Path("Default_" + std::to_string(i - 1) + ".wav");
            const int fd = ::open(name.c_str(), O_RDWR | O_CREAT, 0644);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            fds.push_back(fd);
        }
        rig.Form->StartActionExecute();
        if (*k.Expected) {
            EXPECT_EQ(rig.Form->RawFileName(), rig.Path(k.Expected));
            EXPECT_TRUE(rig.Form->Recording());
        } else {
            // Every name taken: Start is refused instead of writing into a file in use.
            EXPECT_FALSE(rig.Form->Recording());
            ASSERT_FALSE(rig.Prompts->Messages.empty());
        }
        rig.Form->StopActionExecute();
        for (int fd : fds) ::close(fd);
    }
}

TEST(RecordingRun, AFolderThatTakesNoFileLeavesTheLastNameToTheWriters) {
    // No name can even be opened: the last one is used, and the writer tells why it fails.
    TRig rig;
    rig.State.SetTemporaryDir(rig.Path("missing"));
    try {
        rig.Form->StartActionExecute();
        ADD_FAILURE() << "started";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Error occured while saving audio file. Possibly unable to overwrite!");
    }
    EXPECT_EQ(rig.Form->RawFileName(), rig.Path("missing/Default_20.wav"));
    EXPECT_FALSE(rig.Form->Recording());
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
}

TEST(RecordingRun, SaveAsIsEnabledOnceTheNavigationChartShowsARecording) {
    TRig rig;
    UpdateIdleActions();
    EXPECT_FALSE(rig.Form->SaveAsAction()->isEnabled());
    rig.Form->StartActionExecute();
    ASSERT_TRUE(rig.Form->Recording());
    ASSERT_TRUE(audio_test::WaitUntil([&] { return rig.Form->OverviewChart().Series(0)->Count() > 0; }));
    UpdateIdleActions();
    EXPECT_TRUE(rig.Form->SaveAsAction()->isEnabled());
    rig.Form->StopActionExecute();
    UpdateIdleActions();
    EXPECT_TRUE(rig.Form->SaveAsAction()->isEnabled());
}

TEST(RecordingRun, TheSettingsDialogDuringARunSwitchesTheWritersAndMonitorsBackOn) {
    TRig rig;
    rig.Form->StartActionExecute();
    ASSERT_TRUE(rig.Form->Recording());
    TRecordingNetwork& net = rig.Form->Network();
    ASSERT_TRUE(audio_test::WaitUntil([&] { return net.RawBytesWritten() > 0; }));
    // "Ignore all" on channel 0, and "Writing to file" off.
    net.Monitor(0).SetActive(false);
    rig.Form->WriteToFileAction()->setChecked(false);
    const int64_t stopped = net.RawBytesWritten();
    audio_test::Spin(1500);
    EXPECT_EQ(net.RawBytesWritten(), stopped);
    QTimer::singleShot(0, rig.Form.get(), [&] { rig.Form->RecordingSettings().OkClick(); });
    rig.Form->RecordingSettingsActionExecute();
    EXPECT_TRUE(net.Monitor(0).Active());
    EXPECT_TRUE(rig.Form->WriteToFileAction()->isChecked());
    EXPECT_TRUE(audio_test::WaitUntil([&] { return net.RawBytesWritten() > stopped; }));
    rig.Form->StopActionExecute();
}

TEST(RecordingRun, SettingsAppliedDuringARunReachTheLiveAnalysesAndTheFilesMissNothing) {
    TRig rig;
    rig.State.SetZoomSpectrumEnabled(false);
    audio_test::TCaptureLimit limit(0);
    rig.Form->StartActionExecute();
    ASSERT_TRUE(rig.Form->Recording());
    const int block = rig.Form->SignalCoreIn().InputDataLength();
    ASSERT_TRUE(core_audio_test::FeedFrames(rig.Form->SignalCoreIn(), limit, 4 * int64_t(block)));
    TRecordingAnalysis& live = rig.Form->Analysis();
    const int envelopeHeld = live.EnvelopeBuffer(0).Data().Length();
    ASSERT_GT(envelopeHeld, 3);
    const int envelopeFrames = live.EnvelopeSpectrogram(0).MaxSpectrumCount();
    // What the settings dialog leaves open while recording.
    rig.State.SetRawBufferLength(2500);
    rig.State.SetEnvelopeBufferLength(3);
    rig.State.SetRawSpectrogramCount(300);
    rig.State.SetSpectrogramWindowLength(512);
    rig.State.SetEnvelopeSpectrogramCount(envelopeFrames + 100);
    rig.Form->ConfigureNetwork();
    ASSERT_TRUE(rig.Form->Recording());
    EXPECT_EQ(live.RawLength(), 2500);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(live.RawSpectrogram(c).MaxSpectrumCount(), 300) << c;
        // The envelope history goes on, to be cut at the next block; its spectrogram keeps
        // its length until the next Start.
        EXPECT_EQ(live.EnvelopeBuffer(c).Data().Length(), envelopeHeld) << c;
        EXPECT_EQ(live.EnvelopeSpectrogram(c).MaxSpectrumCount(), envelopeFrames) << c;
    }
    EXPECT_EQ(live.SpectrogramWindow().Length(), 512);
    ASSERT_TRUE(core_audio_test::FeedFrames(rig.Form->SignalCoreIn(), limit, 8 * int64_t(block)));
    EXPECT_EQ(live.EnvelopeBuffer(0).Data().Length(), 3);
    // The display ticks fetch the new length.
    ASSERT_TRUE(audio_test::WaitUntil([&] { return live.RawSignals().Items(0)->Data().Length() == 2500; }));
    rig.Form->StopActionExecute();
    // Every frame reached the raw file, across the change.
    int channels = 0;
    const std::vector<double> raw = ReadAllValues(rig.Path("Default.wav"), channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(int64_t(raw.size() / 2), 8 * int64_t(block));
    int wrong = 0;
    for (int64_t i = 0; i < 8 * int64_t(block); ++i)
        for (int c = 0; c < 2; ++c)
            if (std::lround(raw[size_t(2 * i + c)] * 32767) != Code(i, c)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
}

}  // namespace test_recording_run
}  // namespace

// Playback of the current slot: what Start sets up for a file (sample width, level, rate,
// block sizes, start position), a whole play through the test "default" device against a
// band-limited resample of the slot's channel, the end of a non-looping file, Stop, Pause,
// Rewind, the cursor's time, the options window and the generator display's commands.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/brevant/app_state.h"
#include "apps/brevant/playback.h"
#include "apps/brevant/playback_options_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/buffers/channel_stages.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/multirate/rate_converter.h"
#include "platform/exceptions.h"
#include "signalio/audio/signal_out.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read.h"
#include "signalio/writer/signal_write.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/apps/brevant/playback_resample_reference.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/slots/slot_item.h"

namespace {
namespace test_playback {

// The window as the playback sees it: a slot with its live reader, demultiplexer and
// overview, and a record of what the playback asked of the window.
class TWindowRig : public TPlaybackContext {
public:
    TPromptsScope Prompts;
    QTemporaryDir Dir;
    TLedrovaAppState State;
    TSlotItem Slot;
    TSignalRead Live{nullptr};
    TSignalDemux LiveDemux{nullptr};
    std::unique_ptr<TSignalBrowse> Overview;
    bool HasSlot = true;
    TSignalGeneratorUnitForm* Generator = nullptr;
    double AxisMin = 0, AxisMax = 1;
    bool ZoomScroll = true;
    // What the window was asked.
    std::vector<double> Cursor, Moves, ShownTimes;
    std::vector<int64_t> ShownPositions;
    bool CursorActive = false, BandActive = true;
    int StatusUpdates = 0;
    std::unique_ptr<TSlotPlayback> Playback;

    TWindowRig() {
        LiveDemux.SetInput(&Live);
        Playback = std::make_unique<TSlotPlayback>(State, *this);
    }
    ~TWindowRig() override { Playback.reset(); }
    TSlotPlayback& P() { return *Playback; }
    std::string Path(const std::string& Name) const { return Dir.filePath(QString::fromStdString(Name)).toStdString(); }

    // Makes File the current slot's, on Channel, with the live reader at Position, and
    // builds its overview.
    void Open(const std::string& File, int Channel = 0, int64_t Position = 0) {
        Slot.SetFileName(File);
        Slot.SetChannel(Channel);
        Slot.SetRecordPosition(Position);
        Slot.AssignParamsTo(Live);
        LiveDemux.SetChannel(Channel);
        Overview = std::make_unique<TSignalBrowse>(nullptr);
        Overview->SetThreaded(false);
        Overview->SetOverviewRepositoryPath(Path("overviews"));
        Overview->OpenBrowseFile(File);
    }

    // Plays File from Position at 10 ticks a second with the cursor timer off (the ticks
    // are made by hand), the navigation axis from 0 to AxisMaximum; answers whether it plays.
    bool PlayForHandTicks(const std::string& File, int64_t Position, double AxisMaximum) {
        State.SetFramesPerSecond(10);
        Open(File, 0, Position);
        AxisMin = 0;
        AxisMax = AxisMaximum;
        P().StartAction()->trigger();
        P().RawSignalTimer().SetEnabled(false);
        return P().Playing();
    }

    TSlotItem* CurrentSlot() override { return HasSlot ? &Slot : nullptr; }
    TSignalRead* CurrentLiveReader() override { return HasSlot ? &Live : nullptr; }
    TSignalDemux* CurrentLiveDemux() override { return HasSlot ? &LiveDemux : nullptr; }
    const TSignalBrowse* CurrentOverview() override { return HasSlot ? Overview.get() : nullptr; }
    double NavigationAxisMinimum() override { return AxisMin; }
    double NavigationAxisMaximum() override { return AxisMax; }
    void SetNavigationCursor(double Time) override { Cursor.push_back(Time); }
    void SetNavigationCursorActive(bool Value) override { CursorActive = Value; }
    void SetNavigationBandActive(bool Value) override { BandActive = Value; }
    bool ZoomScrollMode() override { return ZoomScroll; }
    void MoveToTime(double Time) override { Moves.push_back(Time); }
    void ShowNavigationPosition(double Time, int64_t Position) override {
        ShownTimes.push_back(Time);
        ShownPositions.push_back(Position);
    }
    void UpdateStatusBar() override { ++StatusUpdates; }
    TSignalGeneratorUnitForm* ActiveGeneratorDisplay() override { return Generator; }
};

// A file of one sine per channel (channel c at (c + 1) x 50 Hz, peak Peak exactly: the
// 50 Hz sine at 8000 Hz meets its crest on a sample).
std::string ToneFile(TWindowRig& Rig, const std::string& Name, TPrecision Precision, double Fs, double Peak,
                     int Samples = 8000, int Channels = 1) {
    const std::string file = Rig.Path(Name);
    WriteToneFile(file, Samples, Channels, Fs, Precision, Peak);
    return file;
}

// ---- what Start sets up -----------------------------------------------------------------

TEST(SlotPlayback, StartSetsUpTheChainForTheFile) {
    struct TRow {
        const char* Name;
        // The file and the settings.
        const char* Ext;
        TPrecision Precision;
        double Fs, Peak;
        bool Allow24, Amplify;
        double Speed;
        int PlaybackFs;
        bool PlaySelection;
        double AxisMin, AxisMax;
        int64_t LivePosition;
        // What Start makes of them.
        int Quantization;
        double Scale, F;
        int BufferLength, ReadLength;
        int64_t StartPosition;
    };
    // Read blocks: the power of two at or above round(fs x 0.5 / F), one channel; buffer:
    // half the power of two at or above the playback frequency.
    const TRow rows[] = {
        // 16 bits play as 16 bits even with 24 allowed; 2^15 / 16384 = 2.
        {"16-bit wav", ".wav", prSmallInt, 8000, 16384, true, true, 1, 44100, false, 0, 1, 0,
         16, 2, 5.5125, 32768, 1024, 0},
        // Float samples: 24 bits when allowed (2^23 / 0.5), else 16 (2^15 / 0.5).
        {"float, 24 allowed", ".wav", prSingle, 8000, 0.5, true, true, 1, 44100, false, 0, 1, 0,
         24, 16777216, 5.5125, 32768, 1024, 0},
        {"float, 24 not allowed", ".wav", prSingle, 8000, 0.5, false, true, 1, 44100, false, 0, 1, 0,
         16, 65536, 5.5125, 32768, 1024, 0},
        {"double, peak 0.5 at 16 bits", ".dat", prDouble, 8000, 0.5, false, true, 1, 44100, false, 0, 1, 0,
         16, 65536, 5.5125, 32768, 1024, 0},
        // 8000 Hz at 44100 Hz twice as fast: 44100 / 8000 / 2; 4000 x 0.5 / 2.75625 = 1451.
        {"speed 2", ".wav", prSmallInt, 8000, 1000, false, false, 2, 44100, false, 0, 1, 0,
         16, 1, 2.75625, 32768, 2048, 0},
        // A speed of 0 plays as 1.
        {"speed 0", ".wav", prSmallInt, 8000, 1000, false, false, 0, 44100, false, 0, 1, 0,
         16, 1, 5.5125, 32768, 1024, 0},
        // 96000 Hz: the power of two at or above is 131072; F = 12, 4000 / 12 = 333.
        {"96000 Hz output", ".wav", prSmallInt, 8000, 1000, false, false, 1, 96000, false, 0, 1, 0,
         16, 1, 12, 65536, 512, 0},
        // The whole file plays from the live position.
        {"whole file", ".wav", prSmallInt, 8000, 1000, false, false, 1, 44100, false, 0.25, 0.75, 1234,
         16, 1, 5.5125, 32768, 1024, 1234},
        // The zoomed range is samples 2000 .. 6000: a live position before it starts at
        // its first sample, one after it at its last.
        {"selection, before", ".wav", prSmallInt, 8000, 1000, false, false, 1, 44100, true, 0.25, 0.75, 500,
         16, 1, 5.5125, 32768, 1024, 2000},
        {"selection, after", ".wav", prSmallInt, 8000, 1000, false, false, 1, 44100, true, 0.25, 0.75, 7000,
         16, 1, 5.5125, 32768, 1024, 6000},
        {"selection, inside", ".wav", prSmallInt, 8000, 1000, false, false, 1, 44100, true, 0.25, 0.75, 3000,
         16, 1, 5.5125, 32768, 1024, 3000},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TWindowRig rig;
        rig.State.SetAllow24bitPlayback(row.Allow24);
        rig.State.SetAmplifyToDynamicRange(row.Amplify);
        rig.State.SetPlaybackSpeed(row.Speed);
        rig.State.SetPlaybackFrequency(row.PlaybackFs);
        rig.AxisMin = row.AxisMin;
        rig.AxisMax = row.AxisMax;
        rig.P().PlaySelectionAction()->setChecked(row.PlaySelection);
        rig.Open(ToneFile(rig, std::string("tone") + row.Ext, row.Precision, row.Fs, row.Peak), 0, row.LivePosition);
        ASSERT_EQ(rig.Overview->ChannelMax().Values()[0], row.Peak);

        rig.P().StartAction()->trigger();
        EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
        ASSERT_TRUE(rig.P().Playing());
        EXPECT_TRUE(rig.P().StartAction()->isChecked());
        EXPECT_EQ(rig.P().SignalOut().Quantization(), row.Quantization);
        EXPECT_EQ(rig.P().SignalRead().ScaleFactor(), row.Scale);
        EXPECT_DOUBLE_EQ(rig.P().RateFactor(), row.F);
        EXPECT_DOUBLE_EQ(rig.P().SignalRateConverter().Factor(), row.F);
        EXPECT_EQ(rig.P().SignalBuffer().Length(), row.BufferLength);
        EXPECT_EQ(rig.P().SignalRead().Length(), row.ReadLength);
        EXPECT_EQ(rig.P().SignalRead().OverlappingPercent(), 0);
        EXPECT_EQ(rig.State.PlaybackSpeed(), row.Speed == 0 ? 1 : row.Speed);
        EXPECT_DOUBLE_EQ(rig.P().StartTimePosition(), row.StartPosition / row.Fs);
        EXPECT_EQ(rig.Live.RecordPosition(), row.StartPosition);
        // The output runs at the playback rate on two channels; the band is off while it
        // plays in zoom-and-scroll mode, the cursor on.
        EXPECT_EQ(rig.P().SignalOut().GetChannelCount(), 2);
        EXPECT_EQ(rig.P().SignalOut().SamplingFrequency(), row.PlaybackFs);
        EXPECT_FALSE(rig.BandActive);
        EXPECT_TRUE(rig.CursorActive);
        EXPECT_TRUE(rig.P().RawSignalTimer().Enabled());

        rig.P().StopAction()->trigger();
        EXPECT_FALSE(rig.P().Playing());
        EXPECT_FALSE(rig.P().SignalRead().FileIsOpen());
        EXPECT_FALSE(rig.P().RawSignalTimer().Enabled());
        EXPECT_FALSE(rig.P().StartAction()->isChecked());
        EXPECT_TRUE(rig.BandActive);
    }
}

TEST(SlotPlayback, StartRefusesAMissingFileAndNeedsASlot) {
    TWindowRig rig;
    rig.Open(ToneFile(rig, "gone.wav", prSmallInt, 8000, 1000));
    std::filesystem::remove(rig.Slot.FileName());
    try {
        rig.P().Start();
        ADD_FAILURE() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "File does not exist!");
    }
    // Through the action the message is shown and Start stays unchecked.
    rig.P().StartAction()->trigger();
    ASSERT_EQ(rig.Prompts->Messages, std::vector<std::string>{"File does not exist!"});
    EXPECT_EQ(rig.Prompts->MessageKinds, std::vector<TMessageKind>{TMessageKind::mkError});
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    EXPECT_FALSE(rig.P().Playing());
    EXPECT_TRUE(rig.BandActive);

    rig.HasSlot = false;
    rig.P().StartAction()->trigger();
    EXPECT_FALSE(rig.P().Playing());
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    EXPECT_EQ(rig.Prompts->Messages.size(), size_t(1));
}

// ---- a whole play --------------------------------------------------------------------------

// The fixture of the resample reference: channel 0 a 200 Hz tone, channel 1 three tones.
std::string ResampleFixture(TWindowRig& Rig) {
    using namespace playback_reference;
    TVec c0, c1;
    c0.Size(Samples);
    c1.Size(Samples);
    for (int i = 0; i < Samples; ++i) {
        c0.Values()[i] = std::nearbyint(3000 * std::sin(2 * M_PI * 200 * i / Fs));
        double v = 0;
        for (const TTone& t : Tones) v += t.Amplitude * std::sin(2 * M_PI * t.Frequency * i / Fs + t.Phase);
        c1.Values()[i] = std::nearbyint(v);
    }
    const std::string file = Rig.Path("tones.wav");
    SaveSignalFile({&c0, &c1}, file, prSmallInt, Fs);
    return file;
}

TEST(SlotPlayback, PlaysTheSlotsChannelResampledOnBothChannelsToTheEnd) {
    using namespace playback_reference;
    TWindowRig rig;
    rig.State.SetFramesPerSecond(20);
    rig.P().LoopAction()->trigger();
    ASSERT_FALSE(rig.P().LoopAction()->isChecked());
    ASSERT_FALSE(rig.P().SignalRead().Loop());
    rig.Open(ResampleFixture(rig), 1, StartSample);
    ASSERT_EQ(std::max(-rig.Overview->ChannelMin().Values()[1], rig.Overview->ChannelMax().Values()[1]), Peak);
    rig.AxisMin = -1;  // the cursor is not held up by the axis here

    std::filesystem::remove(DefaultOutput());
    rig.P().StartAction()->trigger();
    ASSERT_TRUE(rig.P().Playing());
    EXPECT_EQ(rig.P().SignalDemux().Channel(), 1);
    EXPECT_EQ(rig.P().SignalRead().ScaleFactor(), 32768 / Peak);
    EXPECT_DOUBLE_EQ(rig.P().SignalRateConverter().FilterDelay(), Delay);
    // The end of the file ends the output by itself.
    ASSERT_TRUE(WaitFor([&] { return !rig.P().Playing(); }));
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    EXPECT_FALSE(rig.P().PauseAction()->isChecked());
    EXPECT_FALSE(rig.P().RawSignalTimer().Enabled());
    EXPECT_FALSE(rig.CursorActive);
    EXPECT_FALSE(rig.P().SignalRead().FileIsOpen());
    EXPECT_TRUE(rig.Prompts->Messages.empty());
    // The cursor went forward through the file while it played.
    ASSERT_GE(rig.Moves.size(), size_t(3));
    EXPECT_LT(rig.Moves.front(), rig.Moves.back());
    EXPECT_EQ(rig.Moves.size(), rig.ShownTimes.size());
    EXPECT_GT(rig.StatusUpdates, 0);

    // Both channels hold the slot's channel, converted to the playback rate and brought to
    // full scale from the first block on.
    const auto played = PlayedFrames();
    ASSERT_EQ(played[0], played[1]);
    ASSERT_GE(played[0].size(), size_t(PlayedAtLeast));
    for (const TReferenceSample& r : Reference) {
        ASSERT_LT(size_t(r.Index), played[0].size());
        EXPECT_NEAR(played[0][size_t(r.Index)], r.Value, Tolerance) << "output sample " << r.Index;
    }
}

// At the file's rate and speed 1 nothing is converted: the device gets every sample of the
// section on both channels, from the live position to the end of the file, then only
// silence, and the run ends once by itself. Without amplification the samples play as
// stored. Amplified, a 16-bit file whose peak is 16384 plays twice as loud: its peak lands
// on 32768, one code above the output's range, and saturates there (+16384 plays as 32767,
// -16384 as -32768); nothing wraps to the other sign.
TEST(SlotPlayback, PlaysEverySampleOfTheSectionThenSilence) {
    constexpr int fs = 44100, samples = 40000, live = 3000;
    struct TRow {
        const char* Name;
        bool Amplify;
        int Peak;  // the file holds every integer from -Peak to Peak
        double Scale;
    };
    for (const TRow& row : {TRow{"as stored", false, 10000, 1}, TRow{"amplified to full scale", true, 16384, 2}}) {
        SCOPED_TRACE(row.Name);
        TWindowRig rig;
        rig.State.SetPlaybackFrequency(fs);
        rig.State.SetPlaybackSpeed(1);
        rig.State.SetAmplifyToDynamicRange(row.Amplify);
        rig.P().LoopAction()->trigger();
        ASSERT_FALSE(rig.P().SignalRead().Loop());
        // Distinct integers of either sign, stored exactly in 16 bits: from the live
        // position on, 7919 steps through every residue, so both peaks are played.
        const int span = 2 * row.Peak + 1;
        ASSERT_LE(span, samples - live);
        TVec source;
        source.Size(samples);
        for (int i = 0; i < samples; ++i) source.Values()[i] = TSample(int64_t(i) * 7919 % span - row.Peak);
        const std::string file = rig.Path("section.wav");
        SaveSignalFile({&source}, file, prSmallInt, fs);
        rig.Open(file, 0, live);
        rig.AxisMin = -1;
        int stops = 0;
        const TNotifyEvent stopped = rig.P().SignalOut().OnStop();
        rig.P().SignalOut().SetOnStop([&](TObject* Sender) {
            ++stops;
            stopped(Sender);
        });

        std::filesystem::remove(DefaultOutput());
        rig.P().StartAction()->trigger();
        ASSERT_TRUE(rig.P().Playing());
        EXPECT_EQ(rig.P().RateFactor(), 1);
        EXPECT_EQ(rig.P().SignalOut().Quantization(), 16);
        EXPECT_EQ(rig.P().SignalRead().ScaleFactor(), row.Scale);
        ASSERT_TRUE(WaitFor([&] { return !rig.P().Playing(); }));
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(rig.P().StartAction()->isChecked());
        EXPECT_FALSE(rig.P().PauseAction()->isChecked());
        EXPECT_TRUE(rig.Prompts->Messages.empty());

        const auto played = PlayedFrames();
        ASSERT_EQ(played[0], played[1]);
        const size_t section = size_t(samples - live);
        ASSERT_GE(played[0].size(), section);
        int peaks = 0;
        for (size_t i = 0; i < played[0].size(); ++i) {
            const int stored = i < section ? int(source.Values()[live + i]) : 0;
            const int want = std::clamp(int(stored * row.Scale), -32768, 32767);
            ASSERT_EQ(played[0][i], want) << "output frame " << i << ", stored " << stored;
            if (std::abs(stored) == row.Peak) ++peaks;
        }
        EXPECT_GE(peaks, 2);
    }
}

// ---- pause, rewind and the cursor ---------------------------------------------------------

TEST(SlotPlayback, PauseHoldsTheOutputOnlyWhilePlayingAndStopEndsTheRun) {
    TWindowRig rig;
    rig.Open(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000));
    // Nothing plays: Pause stays unchecked.
    rig.P().PauseAction()->trigger();
    EXPECT_FALSE(rig.P().PauseAction()->isChecked());

    rig.P().StartAction()->trigger();
    ASSERT_TRUE(rig.P().Playing());
    rig.P().PauseAction()->trigger();
    EXPECT_TRUE(rig.P().PauseAction()->isChecked());
    EXPECT_TRUE(rig.P().SignalOut().Paused());
    EXPECT_FALSE(rig.P().RawSignalTimer().Enabled());
    rig.P().PauseAction()->trigger();
    EXPECT_FALSE(rig.P().PauseAction()->isChecked());
    EXPECT_FALSE(rig.P().SignalOut().Paused());
    EXPECT_TRUE(rig.P().RawSignalTimer().Enabled());
    // Stopped while paused: both unchecked, and the next start is not paused.
    rig.P().PauseAction()->trigger();
    rig.P().StopAction()->trigger();
    EXPECT_FALSE(rig.P().PauseAction()->isChecked());
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    rig.P().StartAction()->trigger();
    ASSERT_TRUE(rig.P().Playing());
    EXPECT_FALSE(rig.P().SignalOut().Paused());
    // The stopped run's end, which the event loop delivers later, leaves the new run be.
    QTest::qWait(50);
    EXPECT_TRUE(rig.P().Playing());
    EXPECT_TRUE(rig.P().SignalRead().FileIsOpen());
    EXPECT_TRUE(rig.P().StartAction()->isChecked());
    EXPECT_TRUE(rig.P().RawSignalTimer().Enabled());
    EXPECT_TRUE(rig.CursorActive);
    rig.P().StopAction()->trigger();
}

TEST(SlotPlayback, RewindGoesBackToTheSectionsStart) {
    TWindowRig rig;
    rig.Open(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000), 0, 5000);
    rig.AxisMin = 0.25;
    rig.AxisMax = 0.75;
    rig.P().PlaySelectionAction()->trigger();  // prepares the section: the position is lowered to 6000
    EXPECT_EQ(rig.Live.RecordPosition(), 5000);
    EXPECT_EQ(rig.P().SignalRead().SelectionStart(), 2000);
    EXPECT_EQ(rig.P().SignalRead().SelectionStop(), 6000);
    rig.P().BackToStartAction()->trigger();
    EXPECT_EQ(rig.Live.RecordPosition(), 2000);
    EXPECT_EQ(rig.P().SignalRead().RecordPosition(), 2000);
    // Without the selection the whole file plays, and Rewind goes to its start.
    rig.P().PlaySelectionAction()->trigger();
    EXPECT_EQ(rig.P().SignalRead().SelectionStart(), 0);
    EXPECT_EQ(rig.P().SignalRead().SelectionStop(), -1);
    rig.P().BackToStartAction()->trigger();
    EXPECT_EQ(rig.Live.RecordPosition(), 0);
    EXPECT_EQ(rig.Cursor.back(), 0);
}

// A zoom wholly before the file's start leaves the selection no samples: Start plays
// nothing, and a section that becomes empty while playing ends the playback.
TEST(SlotPlayback, AnEmptySectionPlaysNothing) {
    TWindowRig rig;
    rig.Open(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000), 0, 0);
    rig.AxisMin = -0.75;
    rig.AxisMax = -0.25;
    rig.P().PlaySelectionAction()->trigger();
    rig.P().StartAction()->trigger();
    EXPECT_FALSE(rig.P().Playing());
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    EXPECT_FALSE(rig.P().SignalRead().FileIsOpen());

    rig.AxisMin = 0.25;
    rig.AxisMax = 0.75;
    rig.P().StartAction()->trigger();
    ASSERT_TRUE(rig.P().Playing());
    rig.AxisMin = -0.75;
    rig.AxisMax = -0.25;
    rig.P().PreparePlaybackSection();
    EXPECT_FALSE(rig.P().Playing());
    EXPECT_FALSE(rig.P().StartAction()->isChecked());
    EXPECT_FALSE(rig.P().SignalRead().FileIsOpen());
}

TEST(SlotPlayback, CursorTimeFollowsTheTickCounter) {
    struct TRow {
        int Counter;
        double TimerFrequency, BufferDuration, F, FileFs, PlaybackFs, ReadTime;
        double Time;
    };
    // Worked by hand, the first row: a 32768-sample buffer at 44100 Hz lasts 0.743039 s;
    // at 10 ticks a second d = round(7.43) = 7; at speed 1 (F = 5.5125 for 8000 Hz) e is
    // the buffer's duration, so 3 ticks after a read at 2 s: 3/7 x 0.743039 + 2 - 1.486077.
    const double b = 32768.0 / 44100;
    const TRow rows[] = {
        {3, 10, b, 5.5125, 8000, 44100, 2, 3.0 / 7 * b + 2 - 2 * b},
        // At speed 2 (F = 2.75625) a buffer holds twice the file time.
        {3, 10, b, 2.75625, 8000, 44100, 2, 3.0 / 7 * 2 * b + 2 - 4 * b},
        // Right after a read the cursor lies two buffers behind the reader: before the
        // file's start when the reader is near it.
        {0, 10, b, 5.5125, 8000, 44100, 0.5, 0.5 - 2 * b},
        // A timer slower than one tick per buffer still counts one tick per buffer.
        {1, 0.5, b, 5.5125, 8000, 44100, 3, b + 3 - 2 * b},
    };
    for (const TRow& r : rows)
        EXPECT_NEAR(TSlotPlayback::CursorTime(r.Counter, r.TimerFrequency, r.BufferDuration, r.F, r.FileFs,
                                              r.PlaybackFs, r.ReadTime),
                    r.Time, 1e-12)
            << r.Counter << " ticks, F " << r.F << ", timer " << r.TimerFrequency;
}

TEST(SlotPlayback, CursorTickPlacesTheCursorAndMovesTheSlots) {
    TWindowRig rig;
    ASSERT_TRUE(rig.PlayForHandTicks(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000, 8 * 8000), 3 * 8000, 8));
    rig.Moves.clear();
    rig.ShownTimes.clear();
    const int counter = rig.P().TickCounter();
    const double readTime = rig.P().SignalRead().RecordTimePosition();
    rig.P().CursorTick();
    const double t = TSlotPlayback::CursorTime(counter + 1, 10, 32768.0 / 44100, 5.5125, 8000, 44100, readTime);
    ASSERT_EQ(rig.Moves.size(), size_t(1));
    EXPECT_DOUBLE_EQ(rig.Moves[0], t);
    EXPECT_DOUBLE_EQ(rig.Cursor.back(), t);
    EXPECT_DOUBLE_EQ(rig.ShownTimes.back(), t);
    EXPECT_EQ(rig.ShownPositions.back(), std::llround(t * 8000));
    // The axis holds the cursor up; in average-selection mode the slots stay.
    rig.AxisMin = 7;
    rig.ZoomScroll = false;
    rig.P().CursorTick();
    EXPECT_EQ(rig.Moves.size(), size_t(1));
    EXPECT_EQ(rig.Cursor.back(), 7);
    EXPECT_EQ(rig.ShownTimes.back(), 7);
    rig.P().StopAction()->trigger();
    // Nothing plays: a tick does nothing.
    const size_t shown = rig.ShownTimes.size();
    rig.P().CursorTick();
    EXPECT_EQ(rig.ShownTimes.size(), shown);
}

// Right after the start the reader may run only one buffer ahead (the output asks for the
// next one from the event loop): the cursor and the slots stay at the run's start until the
// reckoning reaches it, never jumping back towards the file's start; a rewind lets them go
// back.
TEST(SlotPlayback, TheCursorHoldsAtTheRunsStartUntilTheReckoningReachesIt) {
    TWindowRig rig;
    ASSERT_TRUE(rig.PlayForHandTicks(ToneFile(rig, "tone.wav", prSmallInt, 44100, 1000, 6 * 44100), 2 * 44100, 6));
    const double start = rig.P().StartTimePosition();
    ASSERT_DOUBLE_EQ(start, 2);
    const double buffer = 32768.0 / 44100;
    const auto reckoning = [&] {
        return TSlotPlayback::CursorTime(rig.P().TickCounter() + 1, 10, buffer, 1, 44100, 44100,
                                         rig.P().SignalRead().RecordTimePosition());
    };
    rig.Moves.clear();
    ASSERT_LT(reckoning(), start) << "the reader already runs two buffers ahead";
    rig.P().CursorTick();
    ASSERT_EQ(rig.Moves.size(), size_t(1));
    EXPECT_DOUBLE_EQ(rig.Moves.back(), start);
    EXPECT_DOUBLE_EQ(rig.Cursor.back(), start);
    EXPECT_DOUBLE_EQ(rig.ShownTimes.back(), start);
    // Once the output has taken its next buffer the cursor follows the reckoning.
    ASSERT_TRUE(WaitFor([&] { return reckoning() > start; }));
    const double t = reckoning();
    rig.P().CursorTick();
    EXPECT_DOUBLE_EQ(rig.Moves.back(), t);
    // Back to the section's start: the cursor goes back with the reader.
    rig.P().BackToStartAction()->trigger();
    const double back = std::max(reckoning(), 0.0);
    ASSERT_LT(back, start);
    rig.P().CursorTick();
    EXPECT_DOUBLE_EQ(rig.Moves.back(), back);
    rig.P().StopAction()->trigger();
}

// ---- the options window ------------------------------------------------------------------

TEST(SlotPlayback, OptionsWindowAppliesOneControlAtATime) {
    TWindowRig rig;
    rig.State.SetPlaybackSpeed(0.5);
    rig.State.SetPlaybackFrequency(96000);
    rig.State.SetFramesPerSecond(4);
    rig.State.SetAllow24bitPlayback(true);
    rig.State.SetAmplifyToDynamicRange(false);
    rig.P().PLaybackSettingsAction()->trigger();
    TPlaybackOptionsForm& form = rig.P().OptionsForm();
    // Filled from the state, changing nothing.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.SpeedEdit()->value(), 0.5);
    EXPECT_EQ(form.FrequencyBox()->currentText(), "96000");
    EXPECT_EQ(form.FpsEdit()->value(), 4);
    EXPECT_TRUE(form.Allow24bitBox()->isChecked());
    EXPECT_FALSE(form.AmplifyBox()->isChecked());
    EXPECT_EQ(rig.State.PlaybackSpeed(), 0.5);

    rig.Open(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000));
    rig.P().StartAction()->trigger();
    ASSERT_TRUE(rig.P().Playing());
    // 96000 / 8000 / 0.5 = 24.
    EXPECT_DOUBLE_EQ(rig.P().RateFactor(), 24);

    // Speed: F and the read block follow at once (96000 / 8000 / 2 = 6; 4000 / 6 = 667).
    form.SpeedEdit()->setValue(2);
    EXPECT_EQ(rig.State.PlaybackSpeed(), 2);
    EXPECT_DOUBLE_EQ(rig.P().SignalRateConverter().Factor(), 6);
    EXPECT_EQ(rig.P().SignalRead().Length(), 1024);
    // The frequency is stored for the next start only.
    form.FrequencyBox()->setCurrentText("44100");
    EXPECT_EQ(rig.State.PlaybackFrequency(), 44100);
    EXPECT_DOUBLE_EQ(rig.P().SignalRateConverter().Factor(), 6);
    form.FpsEdit()->setValue(12.5);
    EXPECT_EQ(rig.State.FramesPerSecond(), 12.5);
    EXPECT_EQ(rig.P().RawSignalTimer().Frequency(), 12.5);
    form.Allow24bitBox()->setChecked(false);
    EXPECT_FALSE(rig.State.Allow24bitPlayback());
    form.AmplifyBox()->setChecked(true);
    EXPECT_TRUE(rig.State.AmplifyToDynamicRange());
    EXPECT_EQ(rig.State.PlaybackSpeed(), 2);
    rig.P().StopAction()->trigger();

    // A frequency the list does not hold (a loaded configuration's) selects no entry, and
    // picking "44100" then stores it.
    rig.State.SetPlaybackFrequency(48000);
    rig.P().PLaybackSettingsAction()->trigger();
    EXPECT_EQ(form.FrequencyBox()->currentIndex(), -1);
    EXPECT_EQ(form.FrequencyBox()->currentText(), "");
    EXPECT_EQ(rig.State.PlaybackFrequency(), 48000);
    form.FrequencyBox()->setCurrentIndex(form.FrequencyBox()->findText("44100"));
    EXPECT_EQ(rig.State.PlaybackFrequency(), 44100);
}

// ---- the generator display -------------------------------------------------------------------

TEST(SlotPlayback, GeneratorDisplayTakesStartPauseAndStop) {
    TWindowRig rig;
    TSignalGeneratorUnitForm generator(rig.State);
    generator.SwitchDisplay(nullptr, &rig.State.Slots());
    rig.Generator = &generator;
    rig.Open(ToneFile(rig, "tone.wav", prSmallInt, 8000, 1000));
    for (bool allow24 : {true, false}) {
        SCOPED_TRACE(allow24);
        rig.State.SetAllow24bitPlayback(allow24);
        rig.P().StartAction()->trigger();
        ASSERT_TRUE(generator.Playing());
        EXPECT_FALSE(rig.P().Playing());
        EXPECT_TRUE(rig.P().StartAction()->isChecked());
        EXPECT_EQ(generator.SignalOut().Quantization(), allow24 ? 24 : 16);
        rig.P().PauseAction()->trigger();
        EXPECT_TRUE(generator.SignalOut().Paused());
        EXPECT_FALSE(generator.SignalTimer().Enabled());
        rig.P().PauseAction()->trigger();
        EXPECT_FALSE(generator.SignalOut().Paused());
        EXPECT_TRUE(generator.SignalTimer().Enabled());
        rig.P().StopAction()->trigger();
        EXPECT_FALSE(generator.Playing());
        EXPECT_FALSE(rig.P().StartAction()->isChecked());
    }
    rig.P().PauseAction()->trigger();
    EXPECT_FALSE(rig.P().PauseAction()->isChecked());
}

}  // namespace test_playback
}  // namespace

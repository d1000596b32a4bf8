// The main window's playback: the window's playback actions play the current slot from its
// live position through the test "default" device while the slots follow the cursor, and
// the generator display takes Start and Stop for its own output.
#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/playback.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "signalio/audio/signal_out.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_brevant_form_playback {

namespace fs = std::filesystem;

// A 16-bit mono file of seeded noise at 44.1 kHz (no two stretches alike, so an offset
// shows); answers its samples.
std::vector<int16_t> WriteNoise(const std::string& File, int Samples) {
    std::mt19937 random(68);
    std::uniform_int_distribution<int> value(-20000, 20000);
    std::vector<int16_t> samples(static_cast<size_t>(Samples));
    TVec v;
    v.Size(Samples);
    for (int i = 0; i < Samples; ++i) v.Values()[i] = samples[static_cast<size_t>(i)] = int16_t(value(random));
    SaveSignalFile({&v}, File, prSmallInt, 44100);
    return samples;
}

TEST(BrevantFormPlayback, PlaysTheCurrentSlotFromItsLivePositionWhileTheSlotsFollow) {
    constexpr int Samples = 100000;
    constexpr int64_t Start = 10007;
    TBrevantFormRig rig;
    TLedrovaAppState& state = rig.App->State();
    state.SetPlaybackFrequency(44100);
    state.SetPlaybackSpeed(1);
    state.SetAmplifyToDynamicRange(false);
    state.SetFramesPerSecond(20);
    const std::vector<int16_t> source = WriteNoise(rig.Dir("noise.wav"), Samples);
    rig.Open(rig.Dir("noise.wav"));
    ASSERT_EQ(rig.F().NavigationMode(), nmZoomScroll);
    rig.F().Action("LoopAction")->trigger();
    ASSERT_FALSE(rig.F().Action("LoopAction")->isChecked());
    rig.F().Navigation().MoveToSample(Start, 0, true);
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
    ASSERT_EQ(live.RecordPosition(), Start);

    TSlotPlayback& playback = rig.F().Playback();
    int stops = 0;
    const TNotifyEvent stopped = playback.SignalOut().OnStop();
    playback.SignalOut().SetOnStop([&](TObject* Sender) {
        ++stops;
        stopped(Sender);
    });
    // The navigation dialog shows the playback's position without moving the slots.
    int dialogMoves = 0;
    rig.F().FileNavigationForm().SetOnUpdate([&](QObject*) { ++dialogMoves; });

    fs::remove(DefaultOutput());
    rig.F().Action("StartAction")->trigger();
    ASSERT_TRUE(playback.Playing());
    EXPECT_TRUE(rig.F().Action("StartAction")->isChecked());
    EXPECT_TRUE(rig.F().Navigation().CursorTool().Active());
    EXPECT_FALSE(rig.F().Navigation().NavigationBand().Active());
    // The slots follow the cursor forward while it plays.
    std::vector<int64_t> positions;
    ASSERT_TRUE(WaitFor([&] {
        if (positions.empty() || positions.back() != live.RecordPosition()) positions.push_back(live.RecordPosition());
        return !playback.Playing();
    }));
    QTest::qWait(50);
    ASSERT_GE(positions.size(), size_t(3));
    for (size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]) << i;
    EXPECT_GT(positions.back(), Start + Samples / 4);
    EXPECT_EQ(rig.Slots().Items(0)->RecordPosition(), live.RecordPosition());
    EXPECT_EQ(dialogMoves, 0);
    EXPECT_GT(rig.F().FileNavigationForm().TimeEdit()->value(), double(Start) / 44100);

    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(rig.F().Action("StartAction")->isChecked());
    EXPECT_FALSE(rig.F().Action("PauseAction")->isChecked());
    EXPECT_FALSE(rig.F().Navigation().CursorTool().Active());
    EXPECT_TRUE(rig.Prompts->Messages.empty());

    // Each source sample from the live position on both channels, then silence.
    const auto played = PlayedFrames();
    ASSERT_EQ(played[0], played[1]);
    const size_t count = size_t(Samples - Start);
    ASSERT_GE(played[0].size(), count);
    size_t wrong = 0, first = count;
    for (size_t k = 0; k < count; ++k)
        if (played[0][k] != source[size_t(Start) + k] && wrong++ == 0) first = k;
    EXPECT_EQ(wrong, 0u) << "first differing output sample " << first;
    for (size_t k = count; k < played[0].size(); ++k) ASSERT_EQ(played[0][k], 0) << "output sample " << k;
}

// On the generator display Start and Stop drive its own output; a file playing when the
// generator display is chosen stops at once.
TEST(BrevantFormPlayback, GeneratorDisplayTakesStartAndStopAndStopsAFilePlaying) {
    TBrevantFormRig rig;
    rig.App->State().SetFramesPerSecond(20);
    WriteNoise(rig.Dir("long.wav"), 441000);
    rig.Open(rig.Dir("long.wav"));
    TSlotPlayback& playback = rig.F().Playback();
    rig.F().Action("StartAction")->trigger();
    ASSERT_TRUE(playback.Playing());

    rig.F().SetActiveDisplay(rdSignalGenerator);
    EXPECT_FALSE(playback.Playing());
    EXPECT_FALSE(playback.SignalRead().FileIsOpen());
    EXPECT_TRUE(rig.F().Navigation().NavigationBand().Active());
    EXPECT_FALSE(rig.F().Action("StartAction")->isChecked());

    TSignalGeneratorUnitForm& generator = rig.F().SignalGeneratorForm();
    rig.F().Action("StartAction")->trigger();
    EXPECT_TRUE(generator.Playing());
    EXPECT_FALSE(playback.Playing());
    EXPECT_TRUE(rig.F().Action("StartAction")->isChecked());
    rig.F().Action("StopAction")->trigger();
    EXPECT_FALSE(generator.Playing());
    EXPECT_FALSE(rig.F().Action("StartAction")->isChecked());
    EXPECT_TRUE(rig.Prompts->Messages.empty());
}

}  // namespace test_brevant_form_playback
}  // namespace

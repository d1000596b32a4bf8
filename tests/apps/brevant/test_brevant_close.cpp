// Closing the main window while something runs: averaging, a batch job, a playback, the
// wait for an overview build, or the media extraction's dialogue. Each close ends what runs before the configuration is saved,
// leaves no worker behind and no output after it, and writes a configuration file that
// reads back. The thread checker's pass runs these cases (label "threads"); there the
// window is not shown, since its painting converts images on Qt's own thread pool, whose
// locks the checker cannot see in the uninstrumented Qt library.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/brevant/batch_pool.h"
#include "apps/brevant/ffmpeg_form.h"
#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/playback.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "apps/brevant/tour/journey.h"
#include "signalio/audio/signal_timer.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "tests/apps/brevant/configuration_rig.h"
#include "visual/displays/spectrogram_processing.h"

namespace {
namespace test_brevant_close {

namespace fs = std::filesystem;

#ifdef __SANITIZE_THREAD__
constexpr bool ShowWindow = false;
#else
constexpr bool ShowWindow = true;
#endif

// The main window's rig, its window hidden under the thread checker.
struct TCloseRig : TBrevantFormRig {
    TCloseRig() {
        if (!ShowWindow) F().hide();
    }
};

// The closed window runs nothing any more, and its configuration file reads back with the
// slots' files (in slot order) and the window's place in the stored values.
void ExpectClosedCleanly(TBrevantFormRig& Rig, const std::vector<std::string>& SlotFiles) {
    TBrevantForm& f = Rig.F();
    TProcessing& hub = f.Processing();
    EXPECT_FALSE(hub.AverageRunning());
    EXPECT_FALSE(hub.CrossSpectrumRunning());
    EXPECT_EQ(hub.ComputeAverageThread().LoopThread(), nullptr);
    EXPECT_EQ(hub.CrossSpectrumThread().LoopThread(), nullptr);
    EXPECT_FALSE(hub.Pool().Running());
    EXPECT_EQ(hub.Pool().Processor(0), nullptr);
    for (int i = 0; i < hub.SignalBrowseList().Count(); ++i) {
        TSignalBrowse& builder = *hub.SignalBrowseList().Items(i);
        EXPECT_FALSE(builder.UpdateInProgress()) << "slot " << i;
        EXPECT_EQ(builder.ProgressThread().LoopThread(), nullptr) << "slot " << i;
    }
    EXPECT_FALSE(f.SpectrogramProcessing().Running());
    EXPECT_FALSE(f.Playback().Playing());
    EXPECT_FALSE(f.Playback().RawSignalTimer().Running());
    EXPECT_FALSE(f.SignalGeneratorForm().Playing());

    EXPECT_EQ(BrevantConfig()->value("ConfigFileName").toString().toStdString(), f.ConfigFileName());
    brevant_configuration_rig::Startup();
    brevant_configuration_rig::TRig back;
    const TBrevantConfigOutcome outcome = LoadBrevantConfigurationFile(f.ConfigFileName(), back.Parts());
    ASSERT_TRUE(outcome.Loaded()) << outcome.Message(f.ConfigFileName());
    for (size_t i = 0; i < SlotFiles.size(); ++i)
        EXPECT_EQ(back.State.Slots().Items(int(i))->FileName(), SlotFiles[i]) << "slot " << i;
}

std::vector<std::string> FolderNames(const std::string& Folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Moved here from the settings tests so that the thread checker sees it.
TEST(BrevantClose, DuringAveragingTheRunEndsBeforeTheSave) {
    TClearConfig clear;
    TCloseRig rig;
    WriteSine(rig.Dir("long.wav"), 1000000);
    rig.Open(rig.Dir("long.wav"));
    rig.F().Action("AveragedSpectrumAction")->trigger();
    brevant_journey::ConfirmNextDialog();
    rig.F().Action("NavAverageSpectrumAction")->trigger();
    ASSERT_TRUE(rig.F().Processing().AverageRunning());
    EXPECT_TRUE(rig.F().close());
    ExpectClosedCleanly(rig, {rig.Dir("long.wav")});
}

// The cancelled job's file is reported as such, and its partial output is deleted.
TEST(BrevantClose, DuringABatchJobTheJobIsCancelledAndItsPartialOutputRemoved) {
    TClearConfig clear;
    TScriptedJob job;  // outlives the window, whose pool refers to it while the job runs
    TCloseRig rig;
    WriteToneFile(rig.Dir("short.wav"), 2000);
    rig.Open(rig.Dir("short.wav"));
    job.Threads = 1;
    job.Files = {rig.Dir("long.wav")};
    WriteToneFile(job.Files[0], 3000000);
    rig.App->State().FileProcessing().SetDestinationFile("_c");
    TBatchPool& pool = rig.F().Processing().Pool();
    ASSERT_TRUE(pool.FileProcess("TFileConvert", fpBatch, job));
    const std::string output = rig.Dir("long_c.wav");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(output); }));
    ASSERT_TRUE(pool.Running());
    EXPECT_TRUE(rig.F().close());
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(fs::exists(job.Files[0]));
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"Processing has finished.\n" + job.Files[0] + ": cancelled"});
    ExpectClosedCleanly(rig, {rig.Dir("short.wav")});
}

// The file's playback and the generator display's: the output ends with the close and
// the device gets nothing after it.
TEST(BrevantClose, DuringPlaybackTheOutputEnds) {
    for (const bool generator : {false, true}) {
        SCOPED_TRACE(generator ? "generator display" : "file playback");
        TClearConfig clear;
        TCloseRig rig;
        TLedrovaAppState& state = rig.App->State();
        state.SetPlaybackFrequency(44100);
        state.SetPlaybackSpeed(1);
        state.SetFramesPerSecond(20);
        WriteToneFile(rig.Dir("tone.wav"), 441000, 1, 44100);  // ten seconds
        rig.Open(rig.Dir("tone.wav"));
        if (generator) rig.F().SetActiveDisplay(rdSignalGenerator);
        fs::remove(DefaultOutput());
        rig.F().Action("StartAction")->trigger();
        ASSERT_TRUE(generator ? rig.F().SignalGeneratorForm().Playing() : rig.F().Playback().Playing());
        std::error_code error;
        ASSERT_TRUE(WaitFor([&] { return fs::file_size(DefaultOutput(), error) > 0 && !error; }));
        EXPECT_TRUE(rig.F().close());
        const auto written = fs::file_size(DefaultOutput());
        QTest::qWait(150);
        EXPECT_EQ(fs::file_size(DefaultOutput()), written);
        ExpectClosedCleanly(rig, {rig.Dir("tone.wav")});
    }
}

// Opening the overviews of two slots waits for each build in turn while the event loop
// runs. A close that arrives inside the wait for the first ends that build and is made
// once the wait is over: the second build never starts, the window saves only after the
// wait, and no overview file of either is left.
TEST(BrevantClose, InsideTheWaitForAnOverviewTheBuildEndsAndTheCloseFollowsTheWait) {
    TClearConfig clear;
    TCloseRig rig;
    const std::vector<std::string> files = {rig.Dir("first.wav"), rig.Dir("long.wav"), rig.Dir("other.wav")};
    WriteToneFile(files[0], 2000);
    WriteToneFile(files[1], 2000000);
    WriteToneFile(files[2], 2000);
    for (int i = 0; i < 3; ++i) rig.Slots().Items(i)->SetFileName(files[size_t(i)]);
    // Only the selected first row's overview is built here.
    rig.F().RefreshSlots();
    ASSERT_EQ(rig.Rows(), 3);
    const std::vector<std::string> overviews = FolderNames(rig.Repository());
    ASSERT_EQ(overviews.size(), 2u);

    TProcessing& hub = rig.F().Processing();
    bool waiting = false, building = false, closed = true;
    QTimer::singleShot(0, &rig.F(), [&] {
        waiting = hub.Waiting();
        building = hub.SignalBrowseList().Items(1)->UpdateInProgress();
        closed = rig.F().close();
    });
    rig.SelectRows({1, 2});
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(building);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(hub.Waiting());
    EXPECT_FALSE(fs::exists(rig.F().ConfigFileName()));

    ASSERT_TRUE(WaitFor([&] { return fs::exists(rig.F().ConfigFileName()); }));
    EXPECT_FALSE(rig.F().isVisible());
    EXPECT_EQ(FolderNames(rig.Repository()), overviews);
    ExpectClosedCleanly(rig, files);
}

// "Decompress and open file..." shows the extraction form, extracts (running the event
// loop) and opens the result, all on its own stack. A close that arrives inside the form
// is put off: nothing is saved under the dialogue, which extracts and opens the stream as
// asked, and the window closes and saves only after that has returned.
TEST(BrevantClose, InsideTheMediaExtractionTheCloseFollowsItsEnd) {
    TClearConfig clear;
    TCloseRig rig;
    // A stand-in for the program: stream 1 of a source is the source itself, no other
    // stream exists.
    fs::create_directories(rig.Dir("bin"));
    std::ofstream(rig.Dir("bin/ffmpeg")) << "#!/bin/sh\n[ \"$9\" = 0:1 ] && cp \"$4\" \"${12}\"\n";
    fs::permissions(rig.Dir("bin/ffmpeg"), fs::perms::owner_all);
    rig.App->State().SetFFMPEGPath(rig.Dir("bin/"));
    WriteToneFile(rig.Dir("clip.wav"), 2000);
    const std::string extracted = rig.Dir("clip_1.wav");
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Dir("clip.wav");

    bool closed = true, visible = false, saved = true;
    int forms = 0;
    QTimer answer;  // answers each modal dialog as it shows
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* form = dynamic_cast<TFFMPEGForm*>(modal)) {
            ++forms;
            closed = rig.F().close();
            visible = rig.F().isVisible();
            saved = fs::exists(rig.F().ConfigFileName());
            form->FromEdit()->setValue(1);
            form->ToEdit()->setValue(1);
            rig.Prompts->Answer = extracted;  // the file the opening then chooses
            form->accept();
        } else if (modal == &rig.F().OpenSignalForm()) {
            rig.F().OpenSignalForm().OkButton()->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->accept();  // the extraction's log
        }
    });
    answer.start(5);
    rig.F().Action("ConvertAndOpenAction")->trigger();
    answer.stop();
    ASSERT_EQ(forms, 1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(saved);
    // The extraction and the opening went on under the put-off close.
    EXPECT_EQ(FileBytes(extracted), FileBytes(rig.Dir("clip.wav")));
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), extracted);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    EXPECT_TRUE(rig.F().isVisible());
    EXPECT_FALSE(fs::exists(rig.F().ConfigFileName()));

    ASSERT_TRUE(WaitFor([&] { return fs::exists(rig.F().ConfigFileName()); }));
    EXPECT_FALSE(rig.F().isVisible());
    ExpectClosedCleanly(rig, {extracted});
}

}  // namespace test_brevant_close
}  // namespace

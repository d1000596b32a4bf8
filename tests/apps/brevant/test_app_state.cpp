/*
 * Checks how the application state is stored, reset, cleared and applied. The streaming tests save
 * a state into a memory stream, rewind it and load it into a second state that differs, so a value
 * that matches afterwards came from the stream. Folder settings take effect when the folder
 * exists, which is why the tests create folders before setting them. The clearing test works on
 * real files in a scratch folder, and the threading test changes the controller reached through
 * Controller() and sets it back at its end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_app.h"
#include "numeric/core/controller.h"
#include "platform/streams.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "visual/common/app_paths.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_app_state {

namespace fs = std::filesystem;

// The folders the golden stream names (tools/apps/brevant/app_state_stream.py).
const std::string GoldenRepository = "/tmp/wavemire_brevant_golden/peak/";
const std::string GoldenWork = "/tmp/wavemire_brevant_golden/work/";

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check for
// emptiness before comparing.
std::vector<uint8_t> ReadBytes(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the file is on disk with its
// one byte before the next call looks at the folder.
void Touch(const std::string& Name) { std::ofstream(Name) << "x"; }

TEST(AppState, FreshStateStreamsAsTheGoldenBytesAndLoadsBack) {
    // Both folders must exist before they are set: a missing one is ignored, the state would keep
    // its default path, and the saved bytes would differ from the golden ones.
    fs::create_directories(GoldenRepository);
    fs::create_directories(GoldenWork);
    TBrevantApp app;
    TLedrovaAppState& state = app.State();
    state.SetRepositoryPath(GoldenRepository);
    state.SetWorkPath(GoldenWork);
    TMemoryStream stream;
    state.SaveToStream(stream);
    const std::vector<uint8_t> golden = ReadBytes(TestDataPath("apps/brevant/app_state_fresh.bin"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(stream.Bytes(), golden);

    // Into a changed state: every part comes back, the slot list to 32 and no selections.
    TLedrovaAppState other;
    // Each value is moved away from what the stream holds, so the checks below cannot pass on
    // leftovers: 96000 must return to 44100, inTwice to inOnce, 3 slots to 32 and one selection to
    // none.
    other.SetPlaybackFrequency(96000);
    other.FileProcessing().SetIntegration(inTwice);
    other.Slots().SetCount(3);
    other.SlotSelects().Add();
    // Saving left the position at the end of the stream; without the rewind the load would find
    // nothing to read.
    stream.SetPosition(0);
    other.LoadFromStream(stream);
    EXPECT_EQ(other.PlaybackFrequency(), 44100);
    EXPECT_EQ(other.FileProcessing().Integration(), inOnce);
    EXPECT_EQ(other.Slots().Count(), 32);
    EXPECT_EQ(other.SlotSelects().Count(), 0);
    EXPECT_EQ(other.RepositoryPath(), GoldenRepository);
    // Saving the loaded state again compares every streamed value at once, including those without
    // a check of their own above.
    TMemoryStream again;
    other.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), golden);
}

TEST(AppState, ChangedValuesRoundTripAndMissingFoldersKeepTheDefaults) {
    TTempDir dir("brevant_state");
    TLedrovaAppState state;
    state.SetFramesPerSecond(12.5);
    state.SetAmplifyToDynamicRange(false);
    state.SetCpuCoreCount(3);
    state.SetFFMPEGPath("/opt/ffmpeg");
    state.FileProcessing().SetFileFormat(ffWav);
    state.FileProcessing().SetDestinationFile("_f");
    state.FileProcessing().SetProcessMode(fpIDE);
    state.Slots().Items(4)->SetName("left");
    state.SlotSelects().Add();
    state.SlotSelects().Selections(0)->SetName("pair");
    // A folder that does not exist is ignored at once, and in a stored configuration.
    const std::string defaultRepository = state.RepositoryPath();
    EXPECT_EQ(defaultRepository, GetDefaultRepositoryPath());
    EXPECT_TRUE(fs::is_directory(defaultRepository));
    state.SetRepositoryPath(dir("gone/"));
    EXPECT_EQ(state.RepositoryPath(), defaultRepository);
    state.SetLastPath(dir.Path().string());
    EXPECT_EQ(state.LastPath(), dir.Path().string());

    // The folder exists while it is set and saved, so its path gets into the stream; it is removed
    // before the load, which then meets a stored path that leads nowhere.
    fs::create_directories(dir("kept"));
    state.SetWorkPath(dir("kept"));
    TMemoryStream stream;
    state.SaveToStream(stream);
    fs::remove(dir("kept"));

    TLedrovaAppState loaded;
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    EXPECT_DOUBLE_EQ(loaded.FramesPerSecond(), 12.5);
    EXPECT_FALSE(loaded.AmplifyToDynamicRange());
    EXPECT_EQ(loaded.CpuCoreCount(), 3);
    EXPECT_EQ(loaded.FFMPEGPath(), "/opt/ffmpeg");
    EXPECT_EQ(loaded.FileProcessing().FileFormat(), ffWav);
    EXPECT_EQ(loaded.FileProcessing().DestinationFile(), "_f");
    EXPECT_EQ(loaded.FileProcessing().ProcessMode(), fpIDE);
    EXPECT_EQ(loaded.Slots().Items(4)->Name(), "left");
    ASSERT_EQ(loaded.SlotSelects().Count(), 1);
    EXPECT_EQ(loaded.SlotSelects().Selections(0)->Name(), "pair");
    EXPECT_EQ(loaded.LastPath(), dir.Path().string());
    // The work folder was removed since: the default stays.
    EXPECT_EQ(loaded.WorkPath(), GetDefaultWorkPath());
}

TEST(AppState, ResetToHighQualityWritesDoubleDatFiles) {
    TFileProcessingSettings settings;
    // The values set here differ from those expected after the reset, for example a scale factor
    // of 3 against 1.0 and a selection stop of 100 against -1.
    settings.SetSourceFileFormat(true);
    settings.SetFileFormat(ffWav);
    settings.SetFilePrecision(prSmallInt);
    settings.SetScaleFactor(3);
    settings.SetSelectionStop(100);
    settings.SetMathExpression("x*2");
    settings.SetRateConversionDstFSCustom(true);
    settings.ResetFileSettingsToHQ();
    EXPECT_FALSE(settings.SourceFileFormat());
    EXPECT_FALSE(settings.SourceFilePrecision());
    EXPECT_EQ(settings.FileFormat(), ffDat);
    EXPECT_EQ(settings.FilePrecision(), prDouble);
    EXPECT_EQ(settings.ScaleFactor(), 1.0);
    EXPECT_EQ(settings.SelectionStop(), -1);
    EXPECT_EQ(settings.MathExpression(), "");
    EXPECT_FALSE(settings.RateConversionDstFSCustom());
}

TEST(AppState, ClearingDeletesOnlyItsOwnFilesDirectlyInside) {
    TTempDir dir("brevant_clear");
    TLedrovaAppState state;
    fs::create_directories(dir("peak/sub"));
    fs::create_directories(dir("work/sub"));
    fs::create_directories(dir("outside"));
    state.SetRepositoryPath(dir("peak/"));
    state.SetWorkPath(dir("work/"));

    // An empty repository: nothing happens.
    state.ClearRepository();
    EXPECT_TRUE(fs::is_directory(dir("peak/sub")));

    // The repository's own files are told by name: a.peak, a.peakk and b.peak.part go, while
    // keep.wav stays. In the work folder the name does not matter, so even noext goes. The files
    // under sub show that neither clearing descends into folders.
    for (const char* name : {"peak/a.peak", "peak/a.peakk", "peak/b.peak.part", "peak/keep.wav", "peak/sub/c.peak",
                             "work/x.wav", "work/noext", "work/sub/inner.wav", "outside/target.wav"})
        Touch(dir(name));
    fs::create_symlink(dir("outside/target.wav"), dir("work/link.wav"));
    fs::create_symlink(dir("outside"), dir("work/linked_folder"));

    state.ClearRepository();
    EXPECT_FALSE(fs::exists(dir("peak/a.peak")));
    EXPECT_FALSE(fs::exists(dir("peak/a.peakk")));
    EXPECT_FALSE(fs::exists(dir("peak/b.peak.part")));
    EXPECT_TRUE(fs::exists(dir("peak/keep.wav")));
    EXPECT_TRUE(fs::exists(dir("peak/sub/c.peak")));

    state.ClearWork();
    EXPECT_FALSE(fs::exists(dir("work/x.wav")));
    EXPECT_FALSE(fs::exists(dir("work/noext")));
    EXPECT_TRUE(fs::exists(dir("work/sub/inner.wav")));
    // A link to a file is a file of the folder: the link goes, what it leads to stays; a
    // link to a folder is a folder and stays.
    EXPECT_FALSE(fs::is_symlink(dir("work/link.wav")));
    // exists follows a link while is_symlink looks at the entry itself, so the target is checked
    // under its own path and the links with is_symlink.
    EXPECT_TRUE(fs::exists(dir("outside/target.wav")));
    EXPECT_TRUE(fs::is_symlink(dir("work/linked_folder")));

    // The home folder is never emptied.
    const std::string home = qEnvironmentVariable("HOME").toStdString();
    // With an empty HOME the probe's path would start at the root folder, so the test stops here.
    ASSERT_FALSE(home.empty());
    const std::string probe = home + "/brevant_clear_probe.txt";
    Touch(probe);
    state.SetWorkPath(home);
    // Had the home folder been refused, ClearWork would empty the scratch work folder instead and
    // the probe would survive without proving anything.
    ASSERT_EQ(state.WorkPath(), home);
    state.ClearWork();
    EXPECT_TRUE(fs::exists(probe));
    fs::remove(probe);
}

TEST(AppState, ApplicationObjectIsDroppedAndMadeAgain) {
    const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    auto app = std::make_unique<TBrevantApp>();
    EXPECT_EQ(app->DefaultsFileName(), program + "Defaults.sav");
    app->State().SetPlaybackSpeed(2.0);
    // Dropped explicitly first: assigning the new object directly would construct it while the old
    // one still existed.
    app.reset();
    app = std::make_unique<TBrevantApp>();
    EXPECT_EQ(app->State().PlaybackSpeed(), 1.0);
    EXPECT_EQ(app->State().Slots().Count(), 32);
}

TEST(AppState, ThreadingIsAppliedWithinTheCoresThereAre) {
    TBrevantApp app;
    TKorvaneController& controller = Controller();
    const int cores = controller.CpuCores();
    // The wait before sleeping becomes 1 with aggressive threading; without it the
    // library's wait stays as it was.
    struct TCase {
        // Stored is the core count put into the state, Applied the thread count the controller
        // must then report.
        int Stored, Applied;
        bool Aggressive;
        int WaitBefore, WaitAfter;
    };
    // The expected counts follow the machine: with 2 cores, a stored 3 gives min(3, 2) = 2 and a
    // stored 7 (cores + 5) gives 2, while a stored 0 is raised to 1. The starting wait of 7
    // appears with and without aggressive threading, ending as 1 and 7.
    const TCase cases[] = {{0, 1, false, 0, 0},
                           {1, 1, true, 0, 1},
                           {2, std::min(2, cores), false, 1, 1},
                           {cores + 5, cores, false, 7, 7},
                           {3, std::min(3, cores), true, 7, 1}};
    for (const TCase& c : cases) {
        app.State().SetCpuCoreCount(c.Stored);
        app.State().SetAggressiveThreading(c.Aggressive);
        // Set anew for each case, since the wait left by the case before would otherwise be the
        // starting value.
        controller.SetThreadWaitBeforeSleep(c.WaitBefore);
        app.ApplyThreading();
        EXPECT_EQ(controller.IppThreadCount(), c.Applied) << c.Stored;
        EXPECT_EQ(controller.ThreadWaitBeforeSleep(), c.WaitAfter) << c.Stored;
    }
    // The controller does not belong to app, so its settings would outlast this test and reach the
    // ones run after it in the same process.
    controller.SetThreadCount(1);
    controller.SetThreadWaitBeforeSleep(0);
}

}  // namespace test_app_state
}  // namespace

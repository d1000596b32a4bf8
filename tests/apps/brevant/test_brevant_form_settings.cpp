#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QScreen>
#include <QSettings>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/processing_lists/processing_lists.h"
#include "platform/settings_path.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/common/app_paths.h"
#include "visual/common/window_placement.h"
#include "tests/apps/brevant/brevant_form_rig.h"

namespace {
namespace test_brevant_form_settings {

namespace fs = std::filesystem;

// The first little-endian word of a file's bytes replaced (0: the lead word, 1: the version).
std::string WithWord(std::string Bytes, int Index, int32_t Value) {
    for (int b = 0; b < 4; ++b) Bytes[size_t(Index * 4 + b)] = char((uint32_t(Value) >> (8 * b)) & 0xff);
    return Bytes;
}

// The stored position is the frame's (where the window manager puts the title bar), the
// size the window's own: both come back exactly.
TEST(BrevantFormSettings, ClosingStoresTheWindowAndTheNextStartTakesItBack) {
    TClearConfig clear;
    {
        TBrevantFormRig rig;
        rig.F().move(40, 50);
        rig.F().resize(900, 640);
        ASSERT_NE(rig.F().geometry().topLeft(), QPoint(40, 50)) << "the platform draws no frame";
        const std::string config = rig.F().ConfigFileName();
        EXPECT_FALSE(config.empty());
        rig.F().close();
        auto settings = BrevantConfig();
        EXPECT_EQ(settings->value("ConfigFileName").toString().toStdString(), config);
        EXPECT_EQ(settings->value("Left").toInt(), 40);
        EXPECT_EQ(settings->value("Top").toInt(), 50);
        EXPECT_EQ(settings->value("Width").toInt(), 900);
        EXPECT_EQ(settings->value("Height").toInt(), 640);
    }
    TPromptsScope prompts;
    TBrevantApp app;
    TBrevantForm again(app);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(again.size(), QSize(900, 640));
}

// Without stored values the window is centred on the screen's free area, at four fifths of
// it and no smaller than the size whose tool bars show every button (as far as the screen
// holds that with the window's frame).
TEST(BrevantFormSettings, AFirstStartCentresAWindowOfAUsefulSize) {
    struct TCase {
        QRect Area;
        QSize Size;
    } cases[] = {
        {{0, 0, 1280, 1024}, {1024, 819}},
        {{0, 0, 1920, 1080}, {1536, 864}},
        {{0, 30, 1920, 1050}, {1536, 840}},    // a panel along the top
        {{1920, 0, 1280, 1024}, {1024, 819}},  // a second screen
        {{0, 0, 1024, 768}, {1000, 700}},
        {{0, 0, 800, 600}, QSize(800, 600) - TypicalWindowFrame},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Area.width() << "x" << c.Area.height() << "+" << c.Area.left() << "+"
                                        << c.Area.top());
        const QRect g = FirstStartPlacement(c.Area, TBrevantForm::FirstStartSize);
        EXPECT_EQ(g.size(), c.Size);
        const QRect frame(g.topLeft(), g.size() + TypicalWindowFrame);
        EXPECT_TRUE(c.Area.contains(frame));
        EXPECT_LE(std::abs((frame.left() - c.Area.left()) - (c.Area.right() - frame.right())), 1);
        EXPECT_LE(std::abs((frame.top() - c.Area.top()) - (c.Area.bottom() - frame.bottom())), 1);
    }
    TClearConfig clear;
    TPromptsScope prompts;
    TBrevantApp app;
    TBrevantForm form(app);
    form.show();
    const QRect expected = FirstStartPlacement(form.screen()->availableGeometry(), TBrevantForm::FirstStartSize);
    EXPECT_EQ(form.pos(), expected.topLeft());
    EXPECT_EQ(form.size(), expected.size());
}

TEST(BrevantFormSettings, SaveSettingsAsRefusesTheDefaultsFileName) {
    TClearConfig clear;
    struct TCase {
        std::string Typed;      // without extension, in the scratch folder
        bool Defaults;
    };
    TBrevantFormRig rig;
    const std::string defaults = fs::path(rig.App->DefaultsFileName()).stem().string();
    const TCase cases[] = {{defaults, true}, {"mine", false}};
    for (const TCase& c : cases) {
        const std::string before = rig.F().ConfigFileName();
        rig.Prompts->Messages.clear();
        rig.Prompts->Confirm = true;
        rig.Prompts->Answer = rig.Dir(c.Typed);
        rig.F().Action("SaveSettingsAsAction")->trigger();
        EXPECT_EQ(rig.Prompts->LastRequest.Title, "Save settings");
        EXPECT_EQ(rig.Prompts->LastRequest.Filter, "Configuration files (*.sav)|*.sav");
        if (c.Defaults) {
            EXPECT_EQ(rig.Prompts->Messages,
                      std::vector<std::string>{"Default configuration file can not be overwritten. Please select a "
                                               "different file name."});
            EXPECT_EQ(rig.F().ConfigFileName(), before);
            EXPECT_NE(BrevantConfig()->value("ConfigFileName").toString().toStdString(), rig.Dir(c.Typed + ".sav"));
        } else {
            EXPECT_TRUE(rig.Prompts->Messages.empty());
            EXPECT_EQ(rig.F().ConfigFileName(), rig.Dir("mine.sav"));
            EXPECT_EQ(BrevantConfig()->value("ConfigFileName").toString().toStdString(), rig.Dir("mine.sav"));
        }
    }
    rig.Prompts->Messages.clear();
    rig.Prompts->Answer = rig.Dir("missing.sav");
    rig.F().Action("LoadSettingsAction")->trigger();
    EXPECT_EQ(rig.Prompts->Messages,
              std::vector<std::string>{"Configuration file " + rig.Dir("missing.sav") + " was not found!"});
}

// A first start (no stored values, no per-user file) loads the defaults file the build
// wrote, keeps the per-user name, and the first close creates the per-user file. The
// signal generator display comes up as it was made: two channels, "FS:" 44100 and
// "Samples:" 4096 in its boxes and its generators.
TEST(BrevantFormSettings, AFirstStartLoadsTheBuildsDefaultsAndTheCloseWritesThePerUserFile) {
    TClearConfig clear;
    TPromptsScope prompts;
    TBrevantApp app;
    const TBuildDefaults build(app.DefaultsFileName());
    const std::string& defaults = build.Name;
    const std::string perUser = GetDefaultConfigFileName();
    {
        TBrevantForm form(app);
        EXPECT_TRUE(prompts->Messages.empty()) << prompts->Messages.front();
        EXPECT_EQ(form.ConfigFileName(), perUser);
        EXPECT_FALSE(fs::exists(perUser));
        TSignalGeneratorUnitForm& generator = form.SignalGeneratorForm();
        EXPECT_EQ(generator.FsBox()->currentText().toStdString(), "44100");
        EXPECT_EQ(generator.SamplesBox()->currentText().toStdString(), "4096");
        ASSERT_EQ(generator.ChannelCount(), 2);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(generator.SignalGenerators().Items(n)->SamplingFrequency(), 44100) << n;
            EXPECT_EQ(generator.SignalGenerators().Items(n)->Length(), 4096) << n;
        }
        form.close();
    }
    ASSERT_TRUE(fs::exists(perUser));
    EXPECT_EQ(FileBytes(perUser).substr(0, 8), std::string("\x04\x00\x00\x00\x2B\x02\x00\x00", 8));
    EXPECT_EQ(BrevantConfig()->value("ConfigFileName").toString().toStdString(), perUser);
    EXPECT_EQ(FileBytes(defaults), FileBytes(WAVEMIRE_BREVANT_DEFAULTS)) << "the defaults file is never written";
}

// Loading on request: what loads, what is refused with which message, and when the loaded
// file becomes the one a close writes.
TEST(BrevantFormSettings, LoadingAConfigurationFile) {
    TClearConfig clear;
    TBrevantFormRig rig;
    const std::string saved = rig.Dir("saved.sav");
    rig.F().SaveConfiguration(saved);
    const std::string good = FileBytes(saved);
    struct TCase {
        std::string File;     // in the scratch folder
        std::string Content;
        bool Loads;
        bool BecomesCurrent;
        std::string Message;  // what follows "Configuration file " + the file's name
    };
    const std::string defaults = rig.App->DefaultsFileName();
    std::string upper = defaults;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    const TCase cases[] = {
        {"lead7.sav", WithWord(good, 0, 7), true, true, ""},
        {"v556.sav", WithWord(good, 1, 556), false, false, " is not compatible with this version."},
        {"short.sav", good.substr(0, good.size() / 2), false, false, " could not be loaded: "},
        {defaults, good, true, false, ""},
        {upper, good, true, false, ""},
    };
    for (const TCase& c : cases) {
        const std::string file = rig.Dir(c.File);
        WriteBytes(file, c.Content);
        const std::string before = rig.F().ConfigFileName();
        rig.Prompts->Messages.clear();
        EXPECT_EQ(rig.F().LoadConfiguration(file), c.Loads) << c.File;
        EXPECT_EQ(rig.F().ConfigFileName(), c.BecomesCurrent ? file : before) << c.File;
        if (c.Message.empty()) {
            EXPECT_TRUE(rig.Prompts->Messages.empty()) << c.File;
        } else {
            ASSERT_EQ(rig.Prompts->Messages.size(), 1u) << c.File;
            EXPECT_EQ(rig.Prompts->Messages[0].rfind("Configuration file " + file + c.Message, 0), 0u)
                << rig.Prompts->Messages[0];
        }
        EXPECT_EQ(FileBytes(file), c.Content) << c.File << ": a file loaded on request is left as it is";
    }
}

// At start-up a configuration that cannot be read is reported, the defaults load, and the
// file is kept under a new name before the close writes a fresh one.
TEST(BrevantFormSettings, AnUnreadableConfigurationAtStartUpIsKeptAside) {
    TClearConfig clear;
    TTempDir dir("brevant_unreadable");
    std::string good;
    {
        TBrevantFormRig rig;
        rig.F().SaveConfiguration((dir.Path() / "good.sav").string());
        good = FileBytes((dir.Path() / "good.sav").string());
    }
    struct TCase {
        const char* Name;
        std::string Content;
        std::string Message;
    };
    const TCase cases[] = {
        {"v556.sav", WithWord(good, 1, 556), " is not compatible with this version."},
        {"short.sav", good.substr(0, good.size() / 2), " could not be loaded: "},
    };
    for (const TCase& c : cases) {
        const std::string file = (dir.Path() / c.Name).string();
        WriteBytes(file, c.Content);
        BrevantConfig()->setValue("ConfigFileName", QString::fromStdString(file));
        TPromptsScope prompts;
        TBrevantApp app;
        {
            TBrevantForm form(app);
            ASSERT_GE(prompts->Messages.size(), 2u) << c.Name;
            EXPECT_EQ(prompts->Messages[0].rfind("Configuration file " + file + c.Message, 0), 0u)
                << prompts->Messages[0];
            EXPECT_EQ(prompts->Messages[1], "The file was kept as " + file + ".damaged.");
            EXPECT_EQ(form.ConfigFileName(), file);
            form.close();
        }
        EXPECT_EQ(FileBytes(file + ".damaged"), c.Content) << c.Name;
        EXPECT_EQ(FileBytes(file).substr(0, 8), good.substr(0, 8)) << c.Name << ": the close wrote a fresh file";
    }
}

// A loaded value is kept as the file holds it, also where no dialog would produce it
// (frames the band's end line or the "Samples:" box make, rates and speeds beyond the
// dialogs' lists and ranges); only what the program cannot work with is replaced: a rate,
// speed or frame that is no number or not above 0 takes the initial value (a speed of 0 is
// kept), a channel the file does not have the nearest one it has.
TEST(BrevantFormSettings, LoadedValuesAreKeptUnlessTheProgramCannotUseThem) {
    TClearConfig clear;
    TBrevantFormRig rig;
    WriteSine(rig.Dir("mono.wav"), 4000);
    const int slot = rig.Open(rig.Dir("mono.wav"));
    struct TCase {
        double FramesPerSecond, Speed;
        int Frequency, Samples, Channel;
        double ExpectedFps, ExpectedSpeed;
        int ExpectedFrequency, ExpectedSamples;
    };
    const double nan = std::nan("");
    const double fps = TLedrovaAppState::InitialFramesPerSecond, speed = TLedrovaAppState::InitialPlaybackSpeed;
    const TCase cases[] = {
        {0, -1, 0, 0, 5, fps, speed, 44100, 2048},
        {-1, 0, 96000, 16, 0, fps, 0, 96000, 16},  // a speed of 0 is kept: the playback plays it at 1
        {nan, INFINITY, -44100, -8, -3, fps, speed, 44100, 2048},
        {-INFINITY, nan, 44100, 8, 0, fps, speed, 44100, 8},
        {100, 1000, 1 << 30, 1 << 20, 0, 100, 1000, 1 << 30, 1 << 20},
        {2.5, 0.01, 90000, 1000, 0, 2.5, 0.01, 90000, 1000},
    };
    const std::string file = rig.Dir("ranges.sav");
    for (const TCase& c : cases) {
        TLedrovaAppState& state = rig.App->State();
        state.SetFramesPerSecond(c.FramesPerSecond);
        state.SetPlaybackSpeed(c.Speed);
        state.SetPlaybackFrequency(c.Frequency);
        rig.Slots().Items(slot)->SetSamplesToAnalyze(c.Samples);
        rig.Slots().Items(slot)->SetChannel(c.Channel);
        rig.F().SaveConfiguration(file);
        ASSERT_TRUE(rig.F().LoadConfiguration(file));
        EXPECT_DOUBLE_EQ(state.FramesPerSecond(), c.ExpectedFps) << c.FramesPerSecond;
        EXPECT_DOUBLE_EQ(state.PlaybackSpeed(), c.ExpectedSpeed) << c.Speed;
        EXPECT_EQ(state.PlaybackFrequency(), c.ExpectedFrequency) << c.Frequency;
        EXPECT_EQ(rig.Slots().Items(slot)->SamplesToAnalyze(), c.ExpectedSamples) << c.Samples;
        EXPECT_EQ(rig.Slots().Items(slot)->Channel(), 0) << c.Channel << ": the file has one channel";
    }
}

// A save that fails at close is reported; the window still closes and the registry values
// are written.
TEST(BrevantFormSettings, AFailedSaveAtCloseIsReportedAndTheWindowCloses) {
    TClearConfig clear;
    TBrevantFormRig rig;
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Dir("mine");
    rig.F().Action("SaveSettingsAsAction")->trigger();
    ASSERT_EQ(rig.F().ConfigFileName(), rig.Dir("mine.sav"));
    // A folder of that name takes the file's place: the save at close cannot replace it.
    fs::remove(rig.Dir("mine.sav"));
    fs::create_directories(rig.Dir("mine.sav"));
    rig.Prompts->Messages.clear();
    rig.F().resize(800, 600);
    EXPECT_TRUE(rig.F().close());
    EXPECT_FALSE(rig.F().isVisible());
    ASSERT_EQ(rig.Prompts->Messages.size(), 1u);
    EXPECT_EQ(BrevantConfig()->value("Width").toInt(), 800);
    EXPECT_EQ(BrevantConfig()->value("ConfigFileName").toString().toStdString(), rig.Dir("mine.sav"));
    EXPECT_TRUE(fs::is_directory(rig.Dir("mine.sav")));
}

TEST(BrevantFormFiles, MoveFilePutsTheSelectedSlotsFilesIntoTheChosenFolder) {
    TBrevantFormRig rig;
    for (const char* f : {"m0.wav", "m1.wav", "m2.wav"}) {
        WriteSine(rig.Dir(f), 2000);
        rig.Open(rig.Dir(f));
    }
    fs::create_directories(rig.Dir("target"));
    rig.SelectRows({0, 2});
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Dir("target/JustSomeName");
    rig.F().Action("FileMoveAction")->trigger();
    EXPECT_EQ(rig.Prompts->LastRequest.Title, "Move files");
    EXPECT_EQ(rig.Prompts->LastRequest.Filter, "All (*.*)|*.*");
    EXPECT_EQ(rig.Prompts->LastRequest.FileName, "JustSomeName");
    const std::string expected[] = {rig.Dir("target/m0.wav"), rig.Dir("m1.wav"), rig.Dir("target/m2.wav")};
    ASSERT_EQ(rig.Rows(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.Slots().Items(i)->FileName(), expected[i]) << i;
        EXPECT_TRUE(fs::exists(expected[i])) << i;
        EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(i)->text(2).toStdString(), expected[i]) << i;
    }
    EXPECT_FALSE(fs::exists(rig.Dir("m0.wav")));
    EXPECT_FALSE(fs::exists(rig.Dir("m2.wav")));
}

TEST(BrevantFormFiles, CloseFileEmptiesTheCurrentSlotOnly) {
    TBrevantFormRig rig;
    for (const char* f : {"c0.wav", "c1.wav"}) {
        WriteSine(rig.Dir(f), 2000);
        rig.Open(rig.Dir(f));
    }
    rig.SelectRows({1});
    ASSERT_EQ(rig.Slots().CurrentSlotIndex(), 1);
    rig.F().Action("FileCloseAction")->trigger();
    EXPECT_TRUE(rig.Slots().Items(1)->FileName().empty());
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("c0.wav"));
    EXPECT_TRUE(fs::exists(rig.Dir("c1.wav"))) << "closing keeps the file";
    // The slot's live reader lets the file go.
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(1);
    EXPECT_EQ(live.FileName(), "");
    EXPECT_FALSE(live.FileIsOpen());
    EXPECT_EQ(rig.F().Processing().SignalReadList().Items(0)->FileName(), rig.Dir("c0.wav"));
    ASSERT_EQ(rig.Rows(), 1);
    EXPECT_EQ(rig.Slots().CurrentSlotIndex(), 0);
    EXPECT_EQ(rig.F().FirstFreeSlot(), 1);
}

}  // namespace test_brevant_form_settings
}  // namespace

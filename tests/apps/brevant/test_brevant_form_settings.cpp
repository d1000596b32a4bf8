#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/brevant/open_signal_form.h"
#include "platform/settings_path.h"
#include "tests/apps/brevant/brevant_form_rig.h"

namespace {
namespace test_brevant_form_settings {

namespace fs = std::filesystem;

std::unique_ptr<QSettings> Config() {
    return OpenSettings(ParseRegistryKey("\\Software\\Ostrel Research\\Wavemire - Brevant"), "Config");
}

// Other tests start from no stored values.
struct TClearConfig {
    ~TClearConfig() { Config()->remove(""); }
};

TEST(BrevantFormSettings, ClosingStoresTheWindowAndTheNextStartTakesItBack) {
    TClearConfig clear;
    {
        TBrevantFormRig rig;
        rig.F().setGeometry(40, 50, 900, 640);
        const std::string config = rig.F().ConfigFileName();
        EXPECT_FALSE(config.empty());
        rig.F().close();
        auto settings = Config();
        EXPECT_EQ(settings->value("ConfigFileName").toString().toStdString(), config);
        EXPECT_EQ(settings->value("Left").toInt(), 40);
        EXPECT_EQ(settings->value("Top").toInt(), 50);
        EXPECT_EQ(settings->value("Width").toInt(), 900);
        EXPECT_EQ(settings->value("Height").toInt(), 640);
    }
    TPromptsScope prompts;
    TBrevantApp app;
    TBrevantForm again(app);
    EXPECT_EQ(again.geometry(), QRect(40, 50, 900, 640));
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
            EXPECT_NE(Config()->value("ConfigFileName").toString().toStdString(), rig.Dir(c.Typed + ".sav"));
        } else {
            EXPECT_TRUE(rig.Prompts->Messages.empty());
            EXPECT_EQ(rig.F().ConfigFileName(), rig.Dir("mine.sav"));
            EXPECT_EQ(Config()->value("ConfigFileName").toString().toStdString(), rig.Dir("mine.sav"));
        }
    }
    rig.Prompts->Messages.clear();
    rig.Prompts->Answer = rig.Dir("missing.sav");
    rig.F().Action("LoadSettingsAction")->trigger();
    EXPECT_EQ(rig.Prompts->Messages,
              std::vector<std::string>{"Configuration file " + rig.Dir("missing.sav") + " was not found!"});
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
    ASSERT_EQ(rig.Rows(), 1);
    EXPECT_EQ(rig.Slots().CurrentSlotIndex(), 0);
    EXPECT_EQ(rig.F().FirstFreeSlot(), 1);
}

}  // namespace test_brevant_form_settings
}  // namespace

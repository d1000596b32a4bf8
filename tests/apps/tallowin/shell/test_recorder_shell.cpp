// The recorder's life cycle: a clean start (its window centred at a useful size, as at
// every start), the configuration file and the two registry values closing writes, what
// the next start restores, the defaults file, damaged and foreign
// configuration files, the settings actions, Start's first steps and its clearing, and
// closing during a recording or a copy.
#include <gtest/gtest.h>

#include <QHelpEvent>

#include <algorithm>

#include <sndfile.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/sections/section_selection_form.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "apps/tallowin/shell/recorder_forms.h"
#include "apps/tallowin/shell/recorder_sections.h"
#include "visual/controls/position_panel.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "visual/common/window_placement.h"
#include "visual/controls/status_panel.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_recorder_shell {

bool Exists(const std::string& Name) { return QFileInfo::exists(QString::fromStdString(Name)); }

TEST(RecorderShell, CleanStartThenCloseAndRestartRestoresEverything) {
    TShellRig rig;
    rig.Launch();
    ASSERT_EQ(rig.Prompts->Messages.size(), 1u);
    EXPECT_EQ(rig.Prompts->Messages[0], "Default settings file \"" + rig.DefaultsPath() + "\"  not found!");
    // A confirmation box with only an OK button.
    EXPECT_EQ(rig.Prompts->MessageKinds[0], TMessageKind::mkConfirmation);
    // The last suffix names the build the program was made as.
    EXPECT_EQ(rig.Form().windowTitle().toStdString(), std::string("Wavemire - Tallowin - single precision math - ") +
                                                          (sizeof(void*) == 8 ? "64bit app" : "32bit app"));
    // Nothing makes the platform append the program's name to the titles again.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(rig.State().RawBufferLength(), 4000);
    EXPECT_EQ(rig.State().RecordingDevice(), -1);
    EXPECT_TRUE(rig.Form().FirstRun());
    EXPECT_EQ(rig.Form().ConfigFileName(), GetDefaultConfigFileName());
    // The splash window closes once, 3000 ms after the start-up.
    ASSERT_NE(rig.Form().SplashForm(), nullptr);
    EXPECT_TRUE(rig.Form().SplashTimer()->isActive());
    EXPECT_TRUE(rig.Form().SplashTimer()->isSingleShot());
    EXPECT_EQ(rig.Form().SplashTimer()->interval(), 3000);
    // A first start centres a window of a useful size on the screen's free area: the display
    // below the navigation chart has room for its charts.
    const QRect first = FirstStartPlacement(rig.Form().screen()->availableGeometry(), rig.Form().FirstStartLeastSize());
    EXPECT_EQ(rig.Form().pos(), first.topLeft());
    EXPECT_EQ(rig.Form().size(), first.size());
    EXPECT_GE(rig.Form().findChild<QWidget*>("DisplayPanel")->height(), 400);
    // The copies' progress bar lies over the third status panel, hidden: right of the stream
    // panel (200 pixels) and the recording's text (400).
    rig.Form().resize(1000, 700);
    EXPECT_EQ(rig.Form().findChild<TStatusPanel*>("StatusPanel")->PanelWidth(), 400);
    const QRect bar = rig.Form().ProgressPanel()->geometry();
    EXPECT_EQ(bar.left(), 3 + 200 + 400);
    EXPECT_EQ(bar.width(), 1000 - (3 + 200 + 400) - 8);
    EXPECT_FALSE(rig.Form().ProgressPanel()->isVisible());
    // F12 shows the debug window whatever has the focus.
    QComboBox& box = rig.Form().Displays().SlotSelectionBox();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_F12);
    EXPECT_TRUE(rig.Program->DebugForm().isVisible());
    rig.Program->DebugForm().hide();
    QTest::keyClick(rig.Form().menuBar(), Qt::Key_F12);
    EXPECT_TRUE(rig.Program->DebugForm().isVisible());
    // Hints stay 3500 ms, unless a widget keeps its own time.
    QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&box, &hint);
    EXPECT_EQ(box.toolTipDuration(), 3500);
    QWidget own;
    own.setToolTipDuration(800);
    QCoreApplication::sendEvent(&own, &hint);
    EXPECT_EQ(own.toolTipDuration(), 800);
    // Every slot on every chart until a configuration says otherwise.
    TChartHandling& dual = rig.Form().Displays().Charts().Charts();
    ASSERT_EQ(dual.SlotCount(), 2);
    for (int chart = 0; chart < dual.ChartCount(); ++chart)
        for (int slot = 0; slot < 2; ++slot) EXPECT_TRUE(dual.GetVisible(chart, slot)) << chart << " " << slot;

    // What the user changed: a setting, a chart's series, an analyser of each kind.
    rig.State().SetRawBufferLength(3000);
    dual.SetVisible(3, 1, false);
    rig.Form().Displays().RawSpcList().Items(1)->SetSidelobeAtt(77);
    rig.Form().Analysis().CrossSpectrum().SetSidelobeAtt(55);
    // Where the user left the window is not kept.
    rig.Form().move(123, 45);
    rig.Form().resize(1111, 777);
    rig.Close();
    EXPECT_TRUE(Exists(GetDefaultConfigFileName()));
    EXPECT_EQ(rig.Registry("LastFileName").toString().toStdString(), GetDefaultConfigFileName());
    EXPECT_EQ(rig.Registry("FirstRun").toBool(), false);
    QStringList kept = OpenSettings(ParseRegistryKey(RecorderRegistryKey), "Settings")->childKeys();
    kept.sort();
    EXPECT_EQ(kept.join("|").toStdString(), "FirstRun|LastFileName");

    rig.Prompts->Messages.clear();
    rig.Launch();
    EXPECT_TRUE(rig.Prompts->Messages.empty());
    // Every start centres the window at the useful size.
    EXPECT_EQ(rig.Form().pos(), first.topLeft());
    EXPECT_EQ(rig.Form().size(), first.size());
    // The next Start opens no settings dialog.
    EXPECT_FALSE(rig.Form().FirstRun());
    EXPECT_EQ(rig.State().RawBufferLength(), 3000);
    EXPECT_FALSE(rig.Form().Displays().Charts().Charts().GetVisible(3, 1));
    EXPECT_TRUE(rig.Form().Displays().Charts().Charts().GetVisible(3, 0));
    EXPECT_EQ(rig.Form().Displays().RawSpcList().Items(1)->SidelobeAtt(), 77);
    EXPECT_EQ(rig.Form().Analysis().CrossSpectrum().SidelobeAtt(), 55);
    EXPECT_EQ(rig.Form().ConfigText(), QFileInfo(QString::fromStdString(GetDefaultConfigFileName())).fileName());

    // Saving twice gives the same bytes, also after a reload.
    rig.Form().SaveConfiguration(rig.Path("a.sav"));
    rig.Form().LoadConfiguration(rig.Path("a.sav"));
    rig.Form().SaveConfiguration(rig.Path("b.sav"));
    const std::vector<uint8_t> a = FileBytes(rig.Path("a.sav"));
    ASSERT_GT(a.size(), 4u);
    EXPECT_EQ(a, FileBytes(rig.Path("b.sav")));
    EXPECT_EQ(rig.Form().ConfigFileName(), rig.Path("b.sav"));
}

TEST(RecorderShell, TheDefaultsFileIsLoadedButClosingWritesTheUsersFile) {
    TShellRig rig;
    rig.Launch();
    rig.State().SetEnvelopeBufferLength(1234);
    rig.Form().SaveConfiguration(rig.DefaultsPath());
    rig.Program.reset();
    QFile::remove(SettingsFileName(ParseRegistryKey(RecorderRegistryKey)));
    const std::vector<uint8_t> defaults = FileBytes(rig.DefaultsPath());

    rig.Prompts->Messages.clear();
    rig.Launch();
    EXPECT_TRUE(rig.Prompts->Messages.empty());
    EXPECT_EQ(rig.State().EnvelopeBufferLength(), 1234);
    EXPECT_EQ(rig.Form().ConfigFileName(), GetDefaultConfigFileName());
    rig.Close();
    EXPECT_TRUE(Exists(GetDefaultConfigFileName()));
    EXPECT_EQ(FileBytes(rig.DefaultsPath()), defaults);
}

TEST(RecorderShell, EmptyFoldersOfAFileLoadAsANewStatesAndEmptyOnesWriteIntoTheDefaultFolders) {
    TShellRig rig;
    rig.Launch();
    const std::string work = rig.State().TemporaryDir(), storage = rig.State().StorageDir();
    rig.State().SetTemporaryDir("");
    rig.State().SetStorageDir("");
    rig.Form().SaveConfiguration(rig.Path("nofolders.sav"));
    // An empty text is not written: loading gives the state the folders a new state has,
    // whatever it held, as a new state keeps them.
    rig.State().SetTemporaryDir(work);
    rig.State().SetStorageDir(storage);
    ASSERT_NE(work, GetDefaultWorkPath());
    rig.Form().LoadConfiguration(rig.Path("nofolders.sav"));
    EXPECT_EQ(rig.State().TemporaryDir(), GetDefaultWorkPath());
    EXPECT_EQ(rig.State().StorageDir(), TRecorderAppState::DefaultStorageDir());
    rig.State().SetTemporaryDir("");
    rig.State().SetStorageDir("");
    // The section window names its files in the documents folder a new state has.
    TSectionSelectionForm& sections = *rig.Form().SectionActions().SectionForm();
    std::string workPath = "not opened";
    QTimer::singleShot(0, &sections, [&] {
        workPath = sections.WorkPath();
        sections.reject();
    });
    rig.Form().SectionActions().SectionsActionExecute();
    EXPECT_EQ(workPath, TRecorderAppState::DefaultStorageDir());
    EXPECT_FALSE(workPath.empty());
    // A recording without a work folder is written into the default one, which the state
    // then keeps.
    rig.Limit = std::make_unique<audio_test::TCaptureLimit>(0);
    rig.Form().SetFirstRun(false);
    rig.Form().StartActionExecute();
    ASSERT_TRUE(rig.Form().Recording());
    EXPECT_EQ(rig.State().TemporaryDir(), GetDefaultWorkPath());
    EXPECT_EQ(QFileInfo(QString::fromStdString(rig.Form().RawFileName())).absolutePath().toStdString() + "/",
              GetDefaultWorkPath());
    EXPECT_TRUE(Exists(rig.Form().RawFileName()));
    rig.Form().StopActionExecute();
}

TEST(RecorderShell, ForeignFilesAndMissingDevicesFallBackToTheDefaultDevice) {
    TShellRig rig;
    rig.Launch();
    TSignalRecordingForm& form = rig.Form();
    const int devices = form.SignalCoreIn().DeviceCount();
    struct TCase {
        const char* Name;
        int32_t Version;
        int SavedDevice;
    };
    const TCase cases[] = {
        {"another version word", 555, 0},
        {"a device the machine does not have", RecorderConfigVersion, devices + 1},
        {"a device below the default one", RecorderConfigVersion, -7},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        rig.State().SetRecordingDevice(k.SavedDevice);
        rig.State().SetRawBufferLength(3000);
        form.SaveConfiguration(rig.Path("device.sav"));
        std::vector<uint8_t> bytes = FileBytes(rig.Path("device.sav"));
        std::memcpy(bytes.data(), &k.Version, 4);
        audio_test::WriteBytes(rig.Path("device.sav"), bytes);
        rig.State().SetRawBufferLength(4000);
        rig.State().SetRecordingDevice(0);
        const int componentDevice = form.SignalCoreIn().DeviceIndex();
        form.LoadConfiguration(rig.Path("device.sav"));
        EXPECT_EQ(rig.State().RecordingDevice(), -1);
        EXPECT_EQ(form.SignalCoreIn().DeviceIndex(), componentDevice);
        // A foreign file changes nothing else.
        EXPECT_EQ(rig.State().RawBufferLength(), k.Version == RecorderConfigVersion ? 3000 : 4000);
    }
    // A file shorter than its version word is foreign too.
    audio_test::WriteBytes(rig.Path("short.sav"), {0x2c, 0x02});
    rig.State().SetRecordingDevice(0);
    form.LoadConfiguration(rig.Path("short.sav"));
    EXPECT_EQ(rig.State().RecordingDevice(), -1);
}

TEST(RecorderShell, SettingsActionsSaveUnderSavAndRefuseVanishedFiles) {
    TShellRig rig;
    rig.Launch();
    rig.Prompts->Messages.clear();
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Path("x.cfg");
    rig.Form().SaveSettingsAsActionExecute();
    EXPECT_EQ(rig.Prompts->LastRequest.Title, "Save settings");
    EXPECT_EQ(rig.Prompts->LastRequest.Filter, "Settings file|*.sav");
    EXPECT_TRUE(Exists(rig.Path("x.sav")));
    EXPECT_FALSE(Exists(rig.Path("x.cfg")));
    EXPECT_EQ(rig.Form().ConfigFileName(), rig.Path("x.sav"));
    EXPECT_EQ(rig.Form().ConfigText().toStdString(), "x.sav");

    rig.State().SetRawBufferLength(2500);
    rig.Prompts->Answer = rig.Path("x.sav");
    rig.Form().LoadSettingsActionExecute();
    EXPECT_EQ(rig.State().RawBufferLength(), 4000);

    rig.Prompts->Answer = rig.Path("gone.sav");
    rig.Form().LoadSettingsActionExecute();
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"Settings file not found!"});
    EXPECT_EQ(rig.Form().ConfigFileName(), rig.Path("x.sav"));
}

// A start with a configuration file at the registry's place. A good file loads. A damaged one
// (cut short, or a signature flipped, both in its last block) is refused whole: the user is
// told why, the file is kept aside as name + ".damaged" and the start goes on as without a
// file. One of another version is passed over quietly but for the device. Each close writes a
// good file in its place: the loaded state, or the built-in one.
TEST(RecorderShell, StartUpLoadsAGoodFileWholeAndSetsADamagedOneAside) {
    TShellRig rig;
    rig.Launch();
    rig.Form().SaveConfiguration(rig.Path("initial.sav"));
    const std::vector<uint8_t> initial = FileBytes(rig.Path("initial.sav"));
    // Changes in the first block, a middle one and a late one.
    TRecorderDisplays& d = rig.Form().Displays();
    rig.State().SetRawBufferLength(3000);
    d.Charts().Charts().SetVisible(3, 1, false);
    d.RawSpcList().Items(1)->SetSidelobeAtt(77);
    rig.Form().SaveConfiguration(rig.Path("good.sav"));
    const std::vector<uint8_t> good = FileBytes(rig.Path("good.sav"));
    rig.Program.reset();

    std::vector<uint8_t> flipped = good;
    const std::string signature = "TPF0";
    const auto last = std::find_end(flipped.begin(), flipped.end(), signature.begin(), signature.end());
    ASSERT_NE(last, flipped.end());
    *last ^= 0xff;
    std::vector<uint8_t> otherVersion = good;
    const int32_t analyserVersion = 555;
    std::memcpy(otherVersion.data(), &analyserVersion, 4);
    enum TKind { Good, Damaged, Foreign };
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TKind Kind;
    } cases[] = {
        {"good", good, Good},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 10), Damaged},
        {"flipped", flipped, Damaged},
        {"another version", otherVersion, Foreign},
    };
    const std::string file = GetDefaultConfigFileName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(SettingsFileName(ParseRegistryKey(RecorderRegistryKey)));
        QFile::remove(QString::fromStdString(file + ".damaged"));
        audio_test::WriteBytes(file, c.Bytes);
        rig.Prompts->Messages.clear();
        rig.Launch();
        TRecorderDisplays& shown = rig.Form().Displays();
        if (c.Kind == Damaged) {
            ASSERT_EQ(rig.Prompts->Messages.size(), 3u);
            const std::string why = "Settings file \"" + file + "\" could not be loaded: ";
            EXPECT_EQ(rig.Prompts->Messages[0].substr(0, why.size()), why);
            EXPECT_GT(rig.Prompts->Messages[0].size(), why.size());
            EXPECT_EQ(rig.Prompts->Messages[1], "The file was kept as " + file + ".damaged.");
            EXPECT_EQ(rig.Prompts->Messages[2], "Default settings file \"" + rig.DefaultsPath() + "\"  not found!");
            EXPECT_EQ(FileBytes(file + ".damaged"), c.Bytes);
            EXPECT_FALSE(Exists(file));
        } else {
            EXPECT_TRUE(rig.Prompts->Messages.empty());
            EXPECT_FALSE(Exists(file + ".damaged"));
        }
        // All of the good file, none of the others.
        const bool loaded = c.Kind == Good;
        EXPECT_EQ(rig.State().RawBufferLength(), loaded ? 3000 : 4000);
        EXPECT_EQ(shown.Charts().Charts().GetVisible(3, 1), !loaded);
        EXPECT_EQ(shown.RawSpcList().Items(1)->SidelobeAtt(), loaded ? 77 : shown.RawSpcList().Items(0)->SidelobeAtt());
        EXPECT_EQ(rig.State().RecordingDevice(), -1);
        EXPECT_EQ(rig.Form().ConfigFileName(), file);
        rig.Close();
        // A file that loaded is written again as it was read: its charts keep their series
        // and tools.
        EXPECT_EQ(FileBytes(file), loaded ? good : initial);
        // The next start reads the file the close wrote, quietly.
        rig.Prompts->Messages.clear();
        rig.Launch();
        EXPECT_TRUE(rig.Prompts->Messages.empty());
        EXPECT_EQ(rig.State().RawBufferLength(), loaded ? 3000 : 4000);
        TRecorderDisplays& next = rig.Form().Displays();
        EXPECT_EQ(next.Charts().Charts().GetVisible(3, 1), !loaded);
        EXPECT_EQ(next.RawSpcList().Items(1)->SidelobeAtt(), loaded ? 77 : next.RawSpcList().Items(0)->SidelobeAtt());
        rig.Program.reset();
    }
}

// "Load settings..." of a file that does not load changes nothing and says why: the
// configuration closing writes stays the current one, and the file chosen is left as it is,
// unless it is the current one, which a close would overwrite: that one is kept aside.
TEST(RecorderShell, LoadSettingsRefusesForeignAndDamagedFilesChangingNothing) {
    TShellRig rig;
    rig.Launch();
    const std::string current = rig.Path("current.sav");
    rig.Form().SaveConfiguration(current);
    const std::vector<uint8_t> good = FileBytes(current);
    // The file analyser's layout: 4, then its version 555, then its blocks.
    std::vector<uint8_t> analyser = {4, 0, 0, 0, 0x2b, 0x02, 0, 0};
    analyser.insert(analyser.end(), good.begin() + 4, good.end());
    const std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    const struct {
        const char* Name;
        std::string File;
        std::vector<uint8_t> Bytes;
        std::string Why;
    } cases[] = {
        {"the file analyser's", rig.Path("analyser.sav"), analyser, "is not compatible with this program."},
        {"damaged", rig.Path("cut.sav"), cut, "could not be loaded: "},
        {"the current one, damaged", current, cut, "could not be loaded: "},
    };
    rig.State().SetRawBufferLength(2500);
    rig.State().SetRecordingDevice(0);
    rig.Prompts->Confirm = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        audio_test::WriteBytes(c.File, c.Bytes);
        rig.Prompts->Messages.clear();
        rig.Prompts->Answer = c.File;
        rig.Form().LoadSettingsActionExecute();
        const bool isCurrent = c.File == current;
        ASSERT_EQ(rig.Prompts->Messages.size(), isCurrent ? 2u : 1u);
        const std::string why = "Settings file \"" + c.File + "\" " + c.Why;
        EXPECT_EQ(rig.Prompts->Messages[0].substr(0, why.size()), why);
        if (isCurrent) {
            EXPECT_EQ(rig.Prompts->Messages[1], "The file was kept as " + current + ".damaged.");
            EXPECT_EQ(FileBytes(current + ".damaged"), c.Bytes);
        } else {
            EXPECT_EQ(FileBytes(c.File), c.Bytes);
        }
        EXPECT_EQ(rig.State().RawBufferLength(), 2500);
        EXPECT_EQ(rig.State().RecordingDevice(), 0);
        EXPECT_EQ(rig.Form().ConfigFileName(), current);
        EXPECT_EQ(rig.Form().ConfigText().toStdString(), "current.sav");
    }
    rig.Close();
    EXPECT_EQ(FileBytes(rig.Path("analyser.sav")), analyser);
    // The close wrote the current file whole: the next start loads it.
    rig.Prompts->Messages.clear();
    rig.Launch();
    EXPECT_TRUE(rig.Prompts->Messages.empty());
    EXPECT_EQ(rig.State().RawBufferLength(), 2500);
    EXPECT_EQ(rig.Form().ConfigFileName(), current);
}

// The start-up sets every channel's analysers as the first channel's, before a configuration
// file may set them otherwise.
TEST(RecorderShell, EveryChannelsAnalysersStartAsTheFirst) {
    TShellRig rig;
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    auto templateBytes = [](TRixComponent& C) {
        TMemoryStream s;
        C.SaveTemplateToStream(s);
        return s.Bytes();
    };
    const std::pair<const char*, TRixComponentList*> lists[] = {
        {"raw", &d.RawSpcList()},
        {"envelope", &d.EnvelopeSpcList()},
        {"energy", &d.EnergySpcList()},
        {"bispectrum", &rig.Form().Analysis().BiSpectrumAnalyzerList()},
    };
    for (const auto& [name, list] : lists) {
        ASSERT_EQ(list->Count(), 2) << name;
        EXPECT_EQ(templateBytes(*list->Items(1)), templateBytes(*list->Items(0))) << name;
    }
}

// libsndfile's view of a WAV file: its frames, and whether its log holds a warning.
struct TSndInfo {
    int64_t Frames = -1;
    int Channels = 0;
    bool Warning = true;
    std::vector<float> Values;
};

TSndInfo ReadWithSndfile(const std::string& Name) {
    TSndInfo info;
    SF_INFO format{};
    SNDFILE* f = sf_open(Name.c_str(), SFM_READ, &format);
    if (!f) return info;
    char log[4096] = {};
    sf_command(f, SFC_GET_LOG_INFO, log, sizeof log);
    info.Warning = std::string(log).find("arning") != std::string::npos;
    info.Frames = format.frames;
    info.Channels = format.channels;
    info.Values.resize(size_t(format.frames * format.channels));
    sf_readf_float(f, info.Values.data(), format.frames);
    sf_close(f);
    return info;
}

TEST(RecorderShell, ClosingDuringARecordingCompletesItsFiles) {
    TShellRig rig;
    rig.Launch();
    rig.RecordFor(2000);
    ASSERT_TRUE(rig.Form().Recording());
    const std::string raw = rig.Form().RawFileName();
    rig.Close();
    EXPECT_TRUE(Exists(GetDefaultConfigFileName()));
    const TSndInfo wav = ReadWithSndfile(raw);
    ASSERT_EQ(wav.Channels, 2);
    EXPECT_FALSE(wav.Warning);
    EXPECT_GT(wav.Frames, 48000);
    // Every captured frame, in order.
    int wrong = 0;
    for (int64_t i = 0; i < wav.Frames; ++i)
        for (int c = 0; c < 2; ++c)
            if (wav.Values[size_t(2 * i + c)] != ShellFixture(i, c)) ++wrong;
    EXPECT_EQ(wrong, 0);
    for (const char* side : {"-envelope.dat", "-energy.dat"}) {
        const std::string name = raw.substr(0, raw.size() - 4) + side;
        EXPECT_GT(QFileInfo(QString::fromStdString(name)).size(), 0) << side;
    }

    rig.Launch();
    rig.Form().StartActionExecute();
    EXPECT_EQ(rig.Prompts->Questions,
              std::vector<std::string>{"The current recording was not yet saved. Are you sure you want to overwrite?"});
    EXPECT_FALSE(rig.Form().Recording());
}

TEST(RecorderShell, StartSetsItsActionsFirstAndNamesTheRunBeforeTheNetwork) {
    TShellRig rig;
    rig.Launch();
    rig.RecordFor(300);
    rig.Form().StopActionExecute();
    rig.Close();
    // The next run of the program: the recording left is not yet saved.
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    EXPECT_FALSE(d.SignalEnvelopeAction()->isEnabled());
    EXPECT_TRUE(rig.Form().LoadSettingsAction()->isEnabled());
    const std::string title = rig.Form().windowTitle().toStdString();
    rig.Form().StartActionExecute();  // answered No
    ASSERT_EQ(rig.Prompts->Questions.size(), 1u);
    EXPECT_FALSE(rig.Form().Recording());
    EXPECT_FALSE(rig.Form().StartAction()->isChecked());
    EXPECT_TRUE(rig.Form().ClearBuffersAction()->isEnabled());
    EXPECT_TRUE(d.SignalEnvelopeAction()->isEnabled());
    EXPECT_TRUE(d.SignalEnergyAction()->isEnabled());
    EXPECT_FALSE(rig.Form().LoadSettingsAction()->isEnabled());
    EXPECT_EQ(rig.Form().windowTitle().toStdString(), title);
    // A start whose settings the network refuses has named its run and its slots already.
    rig.Prompts->Confirms.push_back(true);
    rig.State().SetChannelCount(0);
    EXPECT_THROW(rig.Form().StartActionExecute(), Exception);
    EXPECT_FALSE(rig.Form().Recording());
    EXPECT_EQ(rig.Form().RawFileName(), rig.Path("Default.wav"));
    EXPECT_EQ(rig.Form().windowTitle().toStdString(), rig.Form().AppTitle() + " - " + rig.Path("Default.wav"));
    TSlotList& slotList = rig.State().Slots();
    ASSERT_EQ(slotList.Count(), 2);
    for (int i = 0; i < slotList.Count(); ++i) {
        EXPECT_EQ(slotList.Items(i)->FileName(), rig.Path("Default.wav")) << i;
        EXPECT_TRUE(slotList.Items(i)->HasValidData()) << i;
    }
}

TEST(RecorderShell, StartClearsTheShownStreamAndConfiguringKeepsTheHistories) {
    TShellRig rig;
    rig.Launch();
    rig.RecordFor(2500);
    rig.Form().StopActionExecute();
    TRecordingAnalysis& live = rig.Form().Analysis();
    std::vector<double> envelope[2], energy[2];
    const auto values = [](const TSignal& S) {
        return std::vector<double>(S.Data().Values(), S.Data().Values() + S.Data().Length());
    };
    for (int c = 0; c < 2; ++c) {
        envelope[c] = values(live.EnvelopeBuffer(c));
        energy[c] = values(live.EnergyBuffer(c));
        ASSERT_GT(envelope[c].size(), 1u) << c;
        ASSERT_GT(energy[c].size(), 1u) << c;
    }
    // The settings applied between runs keep both histories.
    rig.Form().ConfigureNetwork();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(values(live.EnvelopeBuffer(c)), envelope[c]) << c;
        EXPECT_EQ(values(live.EnergyBuffer(c)), energy[c]) << c;
    }
    // Start with the envelope shown zeroes that history (its length kept) and its
    // spectrum; the energy history stays as it was. The device gives nothing more.
    TRecorderDisplays& d = rig.Form().Displays();
    d.SignalEnvelopeAction()->trigger();
    rig.Prompts->Confirms.push_back(true);
    rig.Form().StartActionExecute();
    ASSERT_TRUE(rig.Form().Recording());
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(values(live.EnvelopeBuffer(c)), std::vector<double>(envelope[c].size(), 0.0)) << c;
        const TVec& amplitude = live.EnvelopeSpectrum(c).Amplt();
        ASSERT_GT(amplitude.Length(), 0) << c;
        EXPECT_EQ(amplitude.Max(), 0) << c;
        EXPECT_EQ(amplitude.Min(), 0) << c;
        EXPECT_EQ(values(live.EnergyBuffer(c)), energy[c]) << c;
    }
    rig.Form().StopActionExecute();
}

TEST(RecorderShell, ClosingDuringSaveAsEndsTheCopyFirst) {
    TShellRig rig;
    rig.Launch();
    rig.Form().SetFirstRun(false);
    rig.Form().StartActionExecute();
    audio_test::Spin(1500);
    rig.Form().StopActionExecute();
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Path("kept");
    // The close arrives while the first file is being copied.
    QTimer::singleShot(0, &rig.Form(), [&] { rig.Form().close(); });
    rig.Form().SaveAsActionExecute();
    EXPECT_TRUE(rig.Form().isVisible());
    EXPECT_TRUE(rig.Form().WasSaved());
    const TSndInfo source = ReadWithSndfile(rig.Form().RawFileName());
    const TSndInfo copy = ReadWithSndfile(rig.Path("kept.wav"));
    EXPECT_GT(copy.Frames, 0);
    EXPECT_EQ(copy.Values, source.Values);
    for (const char* side : {"-envelope.dat", "-energy.dat"}) EXPECT_TRUE(Exists(rig.Path(std::string("kept") + side)));
    // Then the window closes as asked.
    audio_test::WaitUntil([&] { return !rig.Form().isVisible(); });
    EXPECT_FALSE(rig.Form().isVisible());
    EXPECT_EQ(rig.Registry("FirstRun").toBool(), false);
}

}  // namespace test_recorder_shell
}  // namespace

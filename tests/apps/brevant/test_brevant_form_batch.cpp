// The main window's batch jobs: each menu action opens the wizard on its job in its mode;
// the Processing menu's jobs run only while sections are selected for averaging (the
// generator's only on its display), its filter and generator jobs take the design of their
// display; a File-menu job runs through the pool and writes its file, a Processing-menu
// job loads its results into slots.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <numeric>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/file_processing_settings.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "apps/brevant/simple_digital_filter_form.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/processing_lists/processing_lists.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "tests/apps/brevant/wizard_test_support.h"

namespace {
namespace test_brevant_form_batch {

namespace fs = std::filesystem;

// What the wizard shows when an action opens it.
struct TShown {
    std::string Title;
    std::vector<std::string> Pages;
    TProcessMode Mode = fpBatch;
    bool PredefinedFilter = false, PredefinedGenerator = false;
    bool Opened = false;
};

TShown ShownBy(TBrevantFormRig& Rig, const std::function<void()>& Open) {
    TFileProcessOptionsForm& wizard = Rig.F().Wizard();
    TShown shown;
    WhenShown(wizard, [&] {
        shown.Opened = true;
        shown.Title = wizard.windowTitle().toStdString();
        shown.Pages = wizard.PageCaptions();
        shown.Mode = Rig.App->State().FileProcessing().ProcessMode();
        shown.PredefinedFilter = wizard.PredefinedFilter();
        shown.PredefinedGenerator = wizard.PredefinedSignalGenerator();
    });
    Open();
    return shown;
}

TEST(BrevantFormBatch, EachActionOpensTheWizardOnItsJob) {
    struct TCase {
        const char* Action;
        TDataDisplay Display;
        TProcessingJob Job;
        TProcessMode Mode;
        bool Predefined;  // the job takes its display's filter or generators
    };
    const TCase cases[] = {
        {"FileDemodulatorAction", rdSignal, pmDemodulator, fpBatch, false},
        {"FileRateConvertAction", rdSignal, pmRateConverter, fpBatch, false},
        {"FileDemultiplexAction", rdSignal, pmDemultiplex, fpBatch, false},
        {"FileMultiplexAction", rdSignal, pmMultiplex, fpBatch, false},
        {"FileConvertFileAction", rdSignal, pmFileConverter, fpBatch, false},
        {"FileDigitalFilterAction", rdBasicDigitalFilter, pmDigitalFilter, fpBatch, false},
        {"FileModulatorAction", rdSignal, pmModulator, fpBatch, false},
        {"FileFunctionAction", rdSignal, pmFunction, fpBatch, false},
        {"FileNarrowBandpassAction", rdSignal, pmNarrowBandpass, fpBatch, false},
        {"FileSignalGeneratorAction", rdSignalGenerator, pmSignalGenerator, fpBatch, false},
        {"FileCopyAction", rdSignal, pmSignalCut, fpBatch, false},
        {"FileCrossCorrAction", rdSignal, pmCrossCorrelation, fpBatch, false},
        {"FileIntDiffAction", rdSignal, pmIntDiff, fpBatch, false},
        {"FileNormalizeAction", rdSignal, pmNormalize, fpBatch, false},
        {"DemodulatorAction", rdAveragedSpectrum, pmDemodulator, fpIDE, false},
        {"RateConvertAction", rdAveragedSpectrum, pmRateConverter, fpIDE, false},
        {"DigitalFilterAction", rdAveragedSpectrum, pmDigitalFilter, fpIDE, false},
        {"DigitalFilterAction", rdBasicDigitalFilter, pmDigitalFilter, fpIDE, true},
        {"ModulatorAction", rdAveragedSpectrum, pmModulator, fpIDE, false},
        {"FunctionAction", rdAveragedSpectrum, pmFunction, fpIDE, false},
        {"NarrowBandpassAction", rdAveragedSpectrum, pmNarrowBandpass, fpIDE, false},
        {"BandFlipAction", rdAveragedSpectrum, pmBandflip, fpIDE, false},
        {"SignalGeneratorAction", rdSignalGenerator, pmSignalGenerator, fpIDE, true},
        {"CopyAction", rdAveragedSpectrum, pmSignalCut, fpIDE, false},
        {"CrossCorrAction", rdAveragedSpectrum, pmCrossCorrelation, fpIDE, false},
        {"IntDiffAction", rdAveragedSpectrum, pmIntDiff, fpIDE, false},
        {"NormalizeAction", rdAveragedSpectrum, pmNormalize, fpIDE, false},
    };
    TBrevantFormRig rig;
    WriteSine(rig.Dir("b.wav"), 4000);
    rig.Open(rig.Dir("b.wav"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Action) + " on display " + std::to_string(int(c.Display)));
        rig.F().SetActiveDisplay(c.Display);
        // What the wizard shows for the job when started by hand in the same mode.
        rig.App->State().FileProcessing().SetProcessMode(c.Mode);
        const bool generator = c.Job == pmSignalGenerator;
        if (generator)
            rig.F().Wizard().SetPredefinedSignalGenerator(c.Predefined);
        else
            rig.F().Wizard().SetPredefinedFilter(c.Predefined);
        const TShown expected = ShownBy(rig, [&] { rig.F().Wizard().Execute(c.Job); });
        QAction* action = rig.F().Action(c.Action);
        ASSERT_TRUE(action);
        // The Processing menu's jobs run only where they have something to take.
        ASSERT_TRUE(action->isEnabled() || std::string(c.Action).rfind("File", 0) != 0);
        // Where the Processing menu's filter job is off (zoom-and-scroll), Compute runs it on
        // the filter display; Compute is on there when that display follows the generator's.
        if (!action->isEnabled()) {
            ASSERT_EQ(c.Display, rdBasicDigitalFilter);
            rig.F().SetActiveDisplay(rdSignalGenerator);
            rig.F().SetActiveDisplay(c.Display);
            action = rig.F().Action("NavAverageSpectrumAction");
            ASSERT_TRUE(action->isEnabled());
        }
        const TShown shown = ShownBy(rig, [&] { action->trigger(); });
        ASSERT_TRUE(shown.Opened);
        EXPECT_EQ(shown.Title, expected.Title);
        EXPECT_EQ(shown.Pages, expected.Pages);
        EXPECT_EQ(shown.Mode, c.Mode);
        if (generator || c.Job == pmDigitalFilter) {
            EXPECT_EQ(generator ? shown.PredefinedGenerator : shown.PredefinedFilter, c.Predefined);
        }
        EXPECT_FALSE(rig.F().Processing().Pool().Running()) << "a cancelled wizard starts no job";
    }
    EXPECT_TRUE(rig.Prompts->Messages.empty());
}

// The Processing menu in its order; every job but the generator's follows the navigation
// chart's "Average selection", whichever display set it.
TEST(BrevantFormBatch, ProcessingMenuFollowsTheNavigationMode) {
    struct TItem {
        const char* Action;
        const char* Caption;
    };
    const TItem items[] = {
        {"DemodulatorAction", "Demodulator..."},
        {"RateConvertAction", "Rate converter..."},
        {"DigitalFilterAction", "Digital filter..."},
        {"ModulatorAction", "Modulator..."},
        {"FunctionAction", "Function..."},
        {"NarrowBandpassAction", "Narrow bandpass..."},
        {"BandFlipAction", "Frequency spectrum flip..."},
        {"SignalGeneratorAction", "Signal generator..."},
        {"CopyAction", "Copy selection..."},
        {"CrossCorrAction", "Cross correlation..."},
        {"IntDiffAction", "Integrate or differentiate..."},
        {"NormalizeAction", "Normalize..."},
    };
    TBrevantFormRig rig;
    WriteSine(rig.Dir("m.wav"), 4000);
    rig.Open(rig.Dir("m.wav"));
    auto* menu = rig.F().findChild<QMenu*>("ProcessingMenu");
    ASSERT_TRUE(menu);
    std::vector<std::string> listed, expected;
    for (QAction* a : menu->actions()) listed.push_back(a->objectName().toStdString());
    for (const TItem& item : items) expected.push_back(item.Action);
    EXPECT_EQ(listed, expected);
    for (const TItem& item : items) {
        QAction* a = rig.F().Action(item.Action);
        ASSERT_TRUE(a) << item.Action;
        EXPECT_EQ(a->text().remove(QLatin1Char('&')).toStdString(), item.Caption) << item.Action;
    }

    TNavigationChart& nav = rig.F().Navigation();
    struct TState {
        const char* What;
        std::function<void()> Enter;
        bool Averaging, Generator;  // the jobs enabled
    };
    const TState states[] = {
        {"time signals", [&] { rig.F().SetActiveDisplay(rdSignal); }, false, false},
        {"averaged spectrums", [&] { rig.F().SetActiveDisplay(rdAveragedSpectrum); }, true, false},
        {"zoom and scroll chosen there", [&] { nav.ZoomScrollAction()->trigger(); }, false, false},
        {"average selection chosen again", [&] { nav.AverageSelectionAction()->trigger(); }, true, false},
        {"spectrogram", [&] { rig.F().SetActiveDisplay(rdSpectrogram); }, true, false},
        {"signal generator", [&] { rig.F().SetActiveDisplay(rdSignalGenerator); }, false, true},
        {"average selection on the generator display", [&] { nav.AverageSelectionAction()->trigger(); }, true, true},
    };
    for (const TState& state : states) {
        SCOPED_TRACE(state.What);
        state.Enter();
        ASSERT_EQ(nav.AverageSelectionAction()->isChecked(), state.Averaging);
        for (const TItem& item : items) {
            const bool generator = std::string(item.Action) == "SignalGeneratorAction";
            EXPECT_EQ(rig.F().Action(item.Action)->isEnabled(), generator ? state.Generator : state.Averaging)
                << item.Action;
        }
    }
    EXPECT_TRUE(rig.Prompts->Messages.empty());
}

TEST(BrevantFormBatch, ProcessingJobsTakeTheDesignOfTheirDisplay) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("d.wav"), 4000);
    rig.Open(rig.Dir("d.wav"));
    TFileProcessOptionsForm& wizard = rig.F().Wizard();

    rig.F().SetActiveDisplay(rdBasicDigitalFilter);
    const TVec& designed = rig.F().SimpleFilterForm().Taps();
    ASSERT_GT(designed.Length(), 1);
    WhenShown(wizard, [] {});
    rig.F().DigitalFilterJob();
    const TSignalFilter& filter = wizard.SignalFilter();
    EXPECT_TRUE(filter.ExternalTaps());
    EXPECT_EQ(filter.Response(), rstFIR);
    ASSERT_EQ(filter.Taps().Length(), designed.Length());
    for (int i = 0; i < designed.Length(); ++i) EXPECT_EQ(filter.Taps().Values()[i], designed.Values()[i]) << i;

    rig.F().SetActiveDisplay(rdSignalGenerator);
    TSignalGeneratorList& own = rig.F().SignalGeneratorForm().SignalGenerators();
    own.SetCount(2);
    own.Items(0)->SetSamplingFrequency(12345);
    WhenShown(wizard, [] {});
    rig.F().SignalGeneratorJob();
    EXPECT_EQ(wizard.SignalGenerators().Count(), 2);
    EXPECT_EQ(rig.App->State().FileProcessing().GeneratorSamplingFrequency(), 12345);
}

// A File-menu job through the pool: the wizard finished by the user, the file written
// beside its source, the pool's closing message, and no slot changed.
TEST(BrevantFormBatch, AFileMenuJobWritesItsFileAndLeavesTheSlots) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("n.wav"), 4000);
    rig.Open(rig.Dir("n.wav"));
    TFileProcessOptionsForm& wizard = rig.F().Wizard();
    WhenShown(wizard, [&] {
        Control<QLineEdit>(wizard, "SourceFilterEdit").setText(QString::fromStdString(rig.Dir("n.*")));
        Click(wizard, "Add from filter");
        for (int i = 0; i < 12 && wizard.isVisible(); ++i) NextPage(wizard);
    });
    rig.F().Action("FileNormalizeAction")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !rig.F().Processing().Pool().Running(); }));
    EXPECT_TRUE(fs::exists(rig.Dir("n_NL.wav")));
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"Processing has finished."});
    EXPECT_EQ(rig.Rows(), 1);
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("n.wav"));
}

// A Processing-menu job in IDE mode: the simple filter display's design filters the current
// slot's file, and the result goes into the first free slot and the slot list.
TEST(BrevantFormBatch, AnIdeJobLoadsItsResultIntoANewSlot) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("s.wav"), 4000);
    rig.Open(rig.Dir("s.wav"));
    rig.F().SetActiveDisplay(rdSignalGenerator);
    rig.F().SetActiveDisplay(rdBasicDigitalFilter);
    rig.App->State().FileProcessing().SetDestinationSlot(1);
    TFileProcessOptionsForm& wizard = rig.F().Wizard();
    WhenShown(wizard, [&] {
        for (int i = 0; i < 12 && wizard.isVisible(); ++i) NextPage(wizard);
    });
    rig.F().Action("NavAverageSpectrumAction")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !rig.F().Processing().Pool().Running(); }));
    ASSERT_TRUE(WaitFor([&] { return rig.Rows() == 2; }));
    const std::string result = rig.Slots().Items(1)->FileName();
    EXPECT_TRUE(fs::is_regular_file(result)) << result;
    EXPECT_EQ(rig.Slots().Items(1)->Name(), fs::path(result).stem().string());
    EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(1)->text(2).toStdString(), result);
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("s.wav"));
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"Processing has finished."});
    fs::remove(result);
}

// Runs a Processing-menu job to its end: the wizard answered on its opening page (where
// the result goes), the pool finished and its results loaded.
void RunIdeJob(TBrevantFormRig& Rig, const char* Action, const char* OpenIn) {
    TFileProcessOptionsForm& wizard = Rig.F().Wizard();
    WhenShown(wizard, [&] {
        for (int i = 0; i < 12 && wizard.isVisible(); ++i) {
            if (wizard.CurrentPageCaption() == "NewOpenTab") Click(wizard, OpenIn);
            NextPage(wizard);
        }
    });
    QAction* action = Rig.F().Action(Action);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(WaitFor([&] { return !Rig.F().Processing().Pool().Running(); }));
    EXPECT_EQ(Rig.Prompts->Messages, std::vector<std::string>{"Processing has finished."});
}

// A copy of the current slot's selection over two selected slots, each result replacing
// the file of the slot it came from.
TEST(BrevantFormBatch, AnIdeCopyReplacesEachSelectedSlotsFile) {
    TBrevantFormRig rig;
    rig.App->State().SetWorkPath(rig.Dir(""));
    const std::string sources[] = {rig.Dir("a.wav"), rig.Dir("b.wav")};
    WriteSine(sources[0], 4000, 8000, 0.5);
    WriteSine(sources[1], 4000, 8000, 0.25);
    for (const std::string& s : sources) rig.Open(s);
    rig.F().SetActiveDisplay(rdAveragedSpectrum);
    rig.SelectRows({0, 1});
    ASSERT_EQ(rig.Slots().CurrentSlotIndex(), 0);
    rig.Slots().Items(0)->SetSelectionStart(1000);
    rig.Slots().Items(0)->SetSelectionStop(2500);
    RunIdeJob(rig, "CopyAction", "In the same slot replacing source file");
    ASSERT_TRUE(WaitFor([&] { return rig.Slots().Items(1)->FileName() != sources[1]; }));
    // The slot list is rebuilt once the job has ended, after the slots took their files.
    ASSERT_TRUE(WaitFor([&] { return !rig.F().Processing().Pool().Running(); }));
    ASSERT_TRUE(WaitFor([&] {
        for (int slot = 0; slot < 2; ++slot) {
            const QTreeWidgetItem* row = rig.F().SlotSelectionList().topLevelItem(slot);
            if (!row || row->text(2).toStdString() != rig.Slots().Items(slot)->FileName()) return false;
        }
        return true;
    }));
    ASSERT_EQ(rig.Rows(), 2);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const std::string result = rig.Slots().Items(slot)->FileName();
        const std::string stem = fs::path(sources[slot]).stem().string() + "_SC";
        EXPECT_EQ(fs::path(result).stem().string(), stem);
        EXPECT_EQ(rig.Slots().Items(slot)->Name(), stem);
        EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(slot)->text(2).toStdString(), result);
        const TSignalContent source = ReadSignal(sources[slot]);
        const TSignalContent copy = ReadSignal(result);
        ASSERT_EQ(copy.Channels.size(), 1u);
        ASSERT_EQ(copy.Channels[0].size(), 1500u);
        EXPECT_EQ(copy.Fs, 8000);
        for (size_t i = 0; i < 1500; ++i) ASSERT_EQ(copy.Channels[0][i], source.Channels[0][1000 + i]) << i;
    }
}

// A normalization of one slot, its result opened in the first free slot.
TEST(BrevantFormBatch, AnIdeNormalizeOpensItsResultInANewSlot) {
    TBrevantFormRig rig;
    rig.App->State().SetWorkPath(rig.Dir(""));
    std::vector<double> x(3000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.3 + 0.2 * std::sin(2 * M_PI * 7 * double(i) / 8000);
    WriteWav(rig.Dir("n.wav"), {x}, 8000);
    rig.Open(rig.Dir("n.wav"));
    rig.F().SetActiveDisplay(rdAveragedSpectrum);
    RunIdeJob(rig, "NormalizeAction", "In the new empty slot");
    ASSERT_TRUE(WaitFor([&] { return rig.Rows() == 2; }));
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("n.wav"));
    const TSlotItem& added = *rig.Slots().Items(1);
    EXPECT_EQ(added.Name(), "n_NL");
    EXPECT_EQ(fs::path(added.FileName()).parent_path(), rig.Dir.Path());
    // Floating-point output: every value keeps its spread and the mean moves to 0.
    const TSignalContent source = ReadSignal(rig.Dir("n.wav"));
    const TSignalContent result = ReadSignal(added.FileName());
    ASSERT_EQ(result.Channels.size(), 1u);
    ASSERT_EQ(result.Channels[0].size(), x.size());
    const std::vector<double>& in = source.Channels[0];
    const double mean = std::accumulate(in.begin(), in.end(), 0.0) / double(in.size());
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(result.Channels[0][i], in[i] - mean, 1e-6) << i;
}

}  // namespace test_brevant_form_batch
}  // namespace

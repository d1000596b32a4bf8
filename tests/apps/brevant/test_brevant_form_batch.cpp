// The main window's batch jobs: each menu action opens the wizard on its job in its mode;
// the Processing menu's filter and generator jobs take the design of their display; a
// File-menu job runs through the pool and writes its file.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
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
        {"DigitalFilterAction", rdAveragedSpectrum, pmDigitalFilter, fpIDE, false},
        {"DigitalFilterAction", rdBasicDigitalFilter, pmDigitalFilter, fpIDE, true},
        {"SignalGeneratorAction", rdSignalGenerator, pmSignalGenerator, fpIDE, true},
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
    ASSERT_TRUE(WaitFor([&] { return rig.Rows() == 2; }, 5000));
    const std::string result = rig.Slots().Items(1)->FileName();
    EXPECT_TRUE(fs::is_regular_file(result)) << result;
    EXPECT_EQ(rig.Slots().Items(1)->Name(), fs::path(result).stem().string());
    EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(1)->text(2).toStdString(), result);
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("s.wav"));
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"Processing has finished."});
    fs::remove(result);
}

}  // namespace test_brevant_form_batch
}  // namespace

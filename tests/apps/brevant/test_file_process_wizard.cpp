// The batch wizard: the page sequence of every job in both modes, the page list, the
// kernel sources of the correlation job and the pages' edge cases, driven as a user would
// inside the modal loop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/correlation_kernel.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/tab_list.h"
#include "dsp/filters/signal_filter.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/apps/brevant/wizard_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"

namespace {
namespace test_file_process_wizard {

namespace fs = std::filesystem;

// Runs the action and returns the text of the std::exception it throws, or an empty string when it
// returns normally. The tables can therefore use "" as the expected message of a case that must
// succeed. Anything not derived from std::exception passes through and fails the test.
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

// The order of the members matters: Form is built on State, so State has to be constructed first
// and destroyed later, and Prompts stands before both so that it covers their whole lifetime.
// Settings is a reference into State, which lets a test read what the form stored without asking
// the form.
struct TWizardFixture {
    TPromptsScope Prompts;
    TLedrovaAppState State;
    TFileProcessOptionsForm Form{State};
    TFileProcessingSettings& Settings = State.FileProcessing();
};

// One form runs all the rows in turn, so a row also proves that Execute rebuilds the title, suffix
// and page list and leaves nothing behind from the job before it.
TEST(FileProcessWizard, JobPagesTable) {
    // Predefined goes to both the filter and the generator setter, whichever job the row runs.
    // Pages is the full sequence in order, and its first entry is also the page expected on
    // opening.
    struct TCase {
        TProcessingJob Job;
        TProcessMode Mode;
        bool Predefined;
        std::string Title, Suffix, SuffixLabel;
        std::vector<std::string> Pages;
    };
    const std::string own = "Source file name + suffix:";
    // Rows that repeat a job show what the mode and the flag change. The digital filter drops its
    // own page in the predefined IDE row, the signal cut drops "Signal cut" in IDE mode, and the
    // signal generator keeps the same three pages in both of its rows.
    const std::vector<TCase> cases = {
        {pmDemodulator, fpBatch, false, "Demodulator options", "_DEM", own,
         {"Source", "Expression", "Demodulator", "Quality", "Conversion", "Destination"}},
        {pmRateConverter, fpIDE, false, "Rate converter options", "_RC", own,
         {"Expression", "Rate conversion", "Quality", "NewOpenTab"}},
        {pmDemultiplex, fpBatch, false, "Demultiplex options", "_DX", own, {"Source", "Expression", "Conversion", "Destination"}},
        {pmMultiplex, fpBatch, false, "Multiplex options", "aFileName", "File name:",
         {"Source", "Expression", "Conversion", "Destination"}},
        {pmEnvelopeDetector, fpBatch, false, "Envelope detector options", "_ED", own,
         {"Source", "Expression", "Envelope detector", "Quality", "Conversion", "Destination"}},
        {pmFileConverter, fpIDE, false, "File converter options", "_CNV", own, {"Expression", "NewOpenTab"}},
        {pmDigitalFilter, fpBatch, false, "Digital filter options", "_DF", own,
         {"Source", "Expression", "Digital filter", "Conversion", "Destination"}},
        {pmDigitalFilter, fpIDE, true, "Digital filter options", "_DF", own, {"Expression", "NewOpenTab"}},
        {pmModulator, fpBatch, false, "Signal modulator options", "_MOD", own,
         {"Source", "Expression", "ModulatorTab", "Quality", "Conversion", "Destination"}},
        {pmFunction, fpBatch, false, "Signal expression options", "_EXPR", own, {"Source", "Expression", "Conversion", "Destination"}},
        {pmNarrowBandpass, fpBatch, false, "Bandpass filter options", "_BP", own,
         {"Source", "Demodulator", "Quality", "Expression", "Conversion", "Destination"}},
        {pmBandflip, fpIDE, false, "Frequency spectrum flip", "_BF", own, {"Expression", "NewOpenTab"}},
        {pmSignalGenerator, fpBatch, false, "Signal generator options", "aFileName", "File name:",
         {"Signal Generator", "Conversion", "Destination"}},
        {pmSignalGenerator, fpIDE, true, "Signal generator options", "aFileName", "File name:",
         {"Signal Generator", "Conversion", "Destination"}},
        {pmSignalCut, fpBatch, false, "Signal cut options", "_SC", own,
         {"Source", "Signal cut", "Expression", "Conversion", "Destination"}},
        {pmSignalCut, fpIDE, false, "Signal cut options", "_SC", own, {"Expression", "NewOpenTab"}},
        {pmScale, fpBatch, false, "Signal scaling options", "_SCL", own, {"Source", "Expression", "Conversion", "Destination"}},
        {pmCrossCorrelation, fpBatch, false, "Cross correlation options", "_CORR", own,
         {"Source", "Expression", "Signal cut", "Cross-correlation", "Conversion", "Destination"}},
        {pmCrossCorrelation, fpIDE, false, "Cross correlation options", "_CORR", own, {"Cross-correlation", "NewOpenTab"}},
        {pmIntDiff, fpIDE, false, "Signal integration/differentiation", "_ID", own, {"IntDiffTab", "NewOpenTab"}},
        {pmNormalize, fpBatch, false, "Signal normalization", "_NL", own, {"Source", "NormalizeTab", "Conversion", "Destination"}},
    };
    TWizardFixture f;
    for (const TCase& c : cases) {
        // The title still belongs to the previous row here, so a failure names the transition
        // between two jobs and not just the job that failed.
        SCOPED_TRACE(f.Form.windowTitle().toStdString() + " -> " + c.Title);
        f.Settings.SetProcessMode(c.Mode);
        f.Form.SetPredefinedFilter(c.Predefined);
        f.Form.SetPredefinedSignalGenerator(c.Predefined);
        // Both variables start with values the checks below refuse (true and an empty caption), so
        // a callback that never ran cannot pass for a good result.
        bool previousEnabled = true;
        std::string shown;
        // The callback has to be registered before Execute, which does not return until the modal
        // loop ends. It only reads the form and finishes no page, hence the false expected from
        // Execute.
        WhenShown(f.Form, [&] {
            previousEnabled = Control<QAbstractButton>(f.Form, "PreviousButton").isEnabled();
            shown = f.Form.CurrentPageCaption();
        });
        EXPECT_FALSE(f.Form.Execute(c.Job));
        EXPECT_EQ(f.Form.windowTitle().toStdString(), c.Title);
        EXPECT_EQ(Control<QLineEdit>(f.Form, "SuffixEdit").text().toStdString(), c.Suffix);
        // The default name reaches the settings even though the wizard was not finished.
        EXPECT_EQ(f.Settings.DestinationFile(), c.Suffix);
        EXPECT_EQ(Control<QLabel>(f.Form, "SuffixLabel").text().toStdString(), c.SuffixLabel);
        EXPECT_EQ(f.Form.PageCaptions(), c.Pages);
        EXPECT_EQ(shown, c.Pages.front());
        EXPECT_FALSE(previousEnabled);
        // These are the two jobs whose rows carry "File name:" in place of a suffix. They have no
        // single source file to copy from, so matching the source's format is neither offered nor
        // left switched on in the settings.
        const bool single = c.Job == pmMultiplex || c.Job == pmSignalGenerator;
        // The check uses isHidden() because the form is closed by now: isVisible() would be false
        // for every child of a closed window, while isHidden() still tells whether the box itself
        // was hidden.
        EXPECT_EQ(!Control<QCheckBox>(f.Form, "Match source format").isHidden(), !single);
        if (single) {
            EXPECT_FALSE(f.Settings.SourceFileFormat());
            EXPECT_FALSE(f.Settings.SourceFilePrecision());
        }
        if (c.Job == pmSignalGenerator) {
            EXPECT_EQ(f.Settings.DestinationSlot(), 1);
            // A predefined generator is set up by the owner, so the button that opens its editor
            // is shown only in the row without the flag.
            EXPECT_EQ(!Control<QAbstractButton>(f.Form, "Signal generator...").isHidden(), !c.Predefined);
        }
        // IDE mode writes high-quality results into the work folder.
        if (c.Mode == fpIDE) {
            EXPECT_EQ(f.Settings.DestinationDir(), f.State.WorkPath());
            EXPECT_FALSE(f.Settings.SourceFileFormat());
        }
    }
    // A generator list the owner did not fill is cut back to one generator.
    f.Form.SignalGenerators().SetCount(3);
    f.Form.SetPredefinedSignalGenerator(false);
    EXPECT_EQ(f.Form.SignalGenerators().Count(), 1);
}

// Walks a list of two pages to pin down three rules: the verify hook runs before the index moves,
// an exception from it keeps the page, and the index may stand one past the last page.
TEST(FileProcessWizard, PageListSteps) {
    QWidget a, b;
    TTabList list;
    std::vector<QWidget*> verified;
    std::optional<std::string> refuse;
    // The sender is recorded before the refusal is raised, so a refused step is logged as well.
    // That is why b appears twice in the final list: once for the refused step and once for the
    // step past the end.
    list.SetOnVerify([&](QWidget* Sender) {
        verified.push_back(Sender);
        if (refuse) RaiseKorvaneError(*refuse);
    });
    // An empty list has no current page, and asking for one raises an error instead of returning
    // null.
    EXPECT_EQ(MessageOf([&] { list.Current(); }), "PageList out of range!");
    list.Add(&a);
    list.Add(&b);
    EXPECT_TRUE(list.IsFirst());
    EXPECT_FALSE(list.IsLast());
    list.Next();
    EXPECT_EQ(list.Current(), &b);
    EXPECT_TRUE(list.IsLast());
    refuse = "bad page";
    EXPECT_EQ(MessageOf([&] { list.Next(); }), "bad page");
    // The refused step left the index on b, so the user stays on the page that has to be
    // corrected.
    EXPECT_EQ(list.CurrentIndex(), 1);
    refuse.reset();
    // With the hook quiet again, Next moves from index 1 to 2, past the two pages. Current then
    // raises, and the first of the two Previous calls below leads back to b, the second to a.
    list.Next();
    EXPECT_EQ(MessageOf([&] { list.Current(); }), "PageList out of range!");
    list.Previous();
    list.Previous();
    EXPECT_EQ(list.Current(), &a);
    // Only the steps forward verified, each the page being left.
    EXPECT_EQ(verified, (std::vector<QWidget*>{&a, &b, &b}));
    // Moves off the first page before clearing; from index 0 the check below could not tell
    // whether Clear resets the index.
    list.Next();
    list.Clear();
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(MessageOf([&] { list.Current(); }), "PageList out of range!");
}

// Follows a kernel through its stages: samples read from a file range, numbers read from text, and
// the scaling of real and complex taps.
TEST(FileProcessWizard, KernelSourcesTable) {
    TTempDir dir("wizard_kernel");
    const std::string file = dir("k.dat");
    TVec ramp;
    ramp.Size(200);
    // Each sample equals its own index, so the value of a tap tells which sample it was read from.
    for (int i = 0; i < 200; ++i) ramp.Values()[i] = i;
    SaveSignalFile({&ramp}, file, prDouble, 1000);
    // Length taps: the ramp from First on, zeros where the read passes the file's end.
    struct TCase {
        // WholeFrom is the Stop value that asks for the whole record length in these rows: 0 for a
        // file, -1 for a slot. This is why a stop of 0 means everything in the first row but an
        // empty selection in the last. First and Length count only where Message is empty.
        const char* What;
        int Start, Stop, WholeFrom;
        int First, Length;
        std::string Message;
    };
    const std::string outside = "Kernel selection window exceeds the size of the file!";
    // Stop is exclusive: 10 to 20 gives the ten taps 10 to 19, and 150 to 200 is still inside the
    // file because its last sample is 199. A selection of the whole length keeps all 200 taps even
    // when it starts at 5.
    const std::vector<TCase> cases = {
        {"file, stop 0: the whole file", 0, 0, 0, 0, 200, ""},
        {"file, stop 0 from 5: the record length from 5", 5, 0, 0, 5, 200, ""},
        {"a range", 10, 20, 0, 10, 10, ""},
        {"up to the last sample", 150, 200, 0, 150, 50, ""},
        {"stop before start", 100, 50, 0, 0, 0, "End of kernel selection can not occure before start!"},
        {"past the end", 150, 250, 0, 0, 0, outside},
        {"start past the end", 250, 260, 0, 0, 0, outside},
        {"negative start", -5, 20, 0, 0, 0, outside},
        {"negative start, whole file", -5, 0, 0, 0, 0, outside},
        {"file, from n to n", 30, 30, 0, 0, 0, "Specified kernel sample count equals 0!"},
        {"slot, stop -1 from 5: the record length from 5", 5, -1, -1, 5, 200, ""},
        {"slot, from 0 to 0", 0, 0, -1, 0, 0, "Specified kernel sample count equals 0!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TVec taps;
        EXPECT_EQ(MessageOf([&] { LoadFileKernel(taps, file, c.Start, c.Stop, c.WholeFrom); }), c.Message);
        // A refused row has no taps to compare.
        if (!c.Message.empty()) continue;
        ASSERT_EQ(taps.Length(), c.Length);
        // For the row that starts at 5, tap 194 holds 199, the last sample of the file, and taps
        // 195 to 199 are zero.
        for (int i = 0; i < c.Length; ++i)
            ASSERT_EQ(taps.Values()[i], c.First + i < 200 ? c.First + i : 0) << i;
    }
    // Both line endings are accepted, and the final line break ends the third line without opening
    // a fourth, so the count is 3.
    TVec taps;
    LoadTextKernel(taps, "1\r\n-2.5\n4\n");
    ASSERT_EQ(taps.Length(), 3);
    EXPECT_EQ(taps.Values()[1], -2.5);
    EXPECT_EQ(taps.Values()[2], 4);
    // Text without a single line fails on the count, while a lone line break below fails on
    // parsing, because it does form one blank line.
    EXPECT_EQ(MessageOf([&] { LoadTextKernel(taps, ""); }), "Specified kernel sample count equals 0!");
    // Every line is parsed: a blank one is a line without a number, and the kernel keeps
    // what it held.
    const std::pair<const char*, const char*> refused[] = {
        {"1\n\n4\n", "''"}, {"\n", "''"}, {" \r\n\n", "' '"}, {"1\nx\n", "'x'"}};
    // taps still holds the three values loaded above, so a length of 3 after each refusal shows
    // that parsing finishes before the kernel is replaced. The message quotes the first line that
    // fails.
    for (const auto& c : refused) {
        EXPECT_EQ(MessageOf([&] { LoadTextKernel(taps, c.first); }),
                  std::string(c.second) + " is not a valid floating point value")
            << c.first;
        EXPECT_EQ(taps.Length(), 3) << c.first;
    }

    // Real taps are divided by their largest signed value, not by the largest magnitude: {-4, 2}
    // is divided by 2 and gives {-2, 1}. When that maximum is 0 the division is left out, which
    // also leaves {-1, -3, 0} as it is.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> scaling = {
        {{1, 2, 4}, {0.25, 0.5, 1}},
        {{-4, 2}, {-2, 1}},
        {{0, 0, 0}, {0, 0, 0}},     // a maximum of 0: unscaled
        {{-1, -3, 0}, {-1, -3, 0}}, // likewise
    };
    for (const auto& [in, out] : scaling) {
        TVec v;
        v.Size(static_cast<int>(in.size()));
        for (size_t i = 0; i < in.size(); ++i) v.Values()[i] = in[i];
        ScaleKernel(v);
        // Exact comparison is sound here, since the divisors used are 4 and 2 and the quotients
        // have no rounding error.
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(v.Values()[i], out[i]) << in[0] << " at " << i;
    }
    // Complex taps are divided by the tap of the largest magnitude, which becomes 1.
    const std::vector<std::pair<std::vector<TCplx>, std::vector<TCplx>>> complexScaling = {
        {{TCplx(1, 1), TCplx(0, 2), TCplx(-1, 0)}, {TCplx(0.5, -0.5), TCplx(1, 0), TCplx(0, 0.5)}},
        {{TCplx(0, 0), TCplx(0, 0)}, {TCplx(0, 0), TCplx(0, 0)}},  // a maximum of 0: unscaled
    };
    // In the first case the magnitudes are about 1.41, 2 and 1, so 2i is the divisor: (1 + i) / 2i
    // = 0.5 - 0.5i, and -1 / 2i = 0.5i. Dividing by the complex tap turns the phase as well as the
    // size.
    for (const auto& [in, out] : complexScaling) {
        TVec v;
        // The second argument makes the vector complex, which the access through CValues() below
        // needs.
        v.Size(static_cast<int>(in.size()), true);
        for (size_t i = 0; i < in.size(); ++i) v.CValues()[i] = in[i];
        ScaleKernel(v);
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_DOUBLE_EQ(v.CValues()[i].Re, out[i].Re) << i;
            EXPECT_DOUBLE_EQ(v.CValues()[i].Im, out[i].Im) << i;
        }
    }
}

// Both limits are inclusive: 2^20 = 1048576 and 2^-20, about 9.5e-7, pass, and one power further
// fails. A negative factor gets its own message although it also lies below the lower limit, and
// NaN, which no ordinary comparison can place in the range, is reported like a value that is too
// large.
TEST(FileProcessWizard, RateFactorChecks) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1, ""},
        {std::ldexp(1.0, 20), ""},
        {std::ldexp(1.0, -20), ""},
        {0, "Rate conversion factor exceeds 2^-20 !"},
        {std::ldexp(1.0, -21), "Rate conversion factor exceeds 2^-20 !"},
        {std::ldexp(1.0, 21), "Rate conversion factor exceeds 2^20 !"},
        {INFINITY, "Rate conversion factor exceeds 2^20 !"},
        {NAN, "Rate conversion factor exceeds 2^20 !"},
        {-1, "Rate conversion factor can not be negative!"},
    };
    // The copy in the capture is needed because C++17 does not let a lambda capture a structured
    // binding by name.
    for (const auto& [factor, message] : cases)
        EXPECT_EQ(MessageOf([factor = factor] { CheckRateConversionFactor(factor); }), message) << factor;
}

// The callback takes a snapshot of the list after each operation, and the snapshots are compared
// together once the modal loop has ended.
TEST(FileProcessWizard, SourceListHandling) {
    TWizardFixture f;
    TTempDir dir("wizard_list");
    // The files hold no wave data; existing under these names is enough for the list operations
    // tried here.
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) std::ofstream(dir(name)) << "x";
    f.Settings.SetProcessMode(fpBatch);
    std::vector<std::vector<std::string>> lists;
    std::string filterText;
    std::vector<bool> multiSelect, mustExist;
    WhenShown(f.Form, [&] {
        auto& list = Control<QListWidget>(f.Form, "FileListBox");
        // Records bare file names, because the folder differs from run to run.
        auto look = [&] {
            std::vector<std::string> names;
            for (int i = 0; i < list.count(); ++i) names.push_back(fs::path(list.item(i)->text().toStdString()).filename());
            lists.push_back(names);
        };
        // Replaces the selection. A row without an item is skipped, since item() returns null for
        // it.
        auto select = [&](std::vector<int> Rows) {
            list.clearSelection();
            for (int r : Rows)
                if (QListWidgetItem* item = list.item(r)) item->setSelected(true);
        };
        // The brackets are a wildcard set, so this mask matches a.wav alone and shows that the
        // filter is expanded, not taken as a file name.
        Control<QLineEdit>(f.Form, "SourceFilterEdit").setText(QString::fromStdString(dir("[a].wav")));
        Click(f.Form, "Add from filter");
        // "...": several files chosen at once are all appended; the first chosen name goes
        // into the filter edit.
        f.Prompts->Confirm = true;
        // The answers must be in place before the click, because the prompt is answered while the
        // click is still being handled. Confirm stays set for "Add..." further down.
        f.Prompts->Answers = {dir("b.wav"), dir("c.wav")};
        Click(f.Form, "SourceBrowseButton");
        multiSelect.push_back(f.Prompts->LastRequest.MultiSelect);
        mustExist.push_back(f.Prompts->LastRequest.MustExist);
        filterText = Control<QLineEdit>(f.Form, "SourceFilterEdit").text().toStdString();
        // "Add...": every chosen file that exists is appended.
        f.Prompts->Answers = {dir("d.wav"), dir("missing.wav")};
        // missing.wav was never created, so only d.wav joins the list and the snapshot below has
        // four entries.
        Click(f.Form, "Add...");
        multiSelect.push_back(f.Prompts->LastRequest.MultiSelect);
        mustExist.push_back(f.Prompts->LastRequest.MustExist);
        look();  // a b c d
        // Rows 1 and 2 are b and c, which move above a as a block and stay selected, so the second
        // "Up" starts with the top row selected and has nowhere to go.
        select({1, 2});
        Click(f.Form, "Up");
        look();  // b c a d
        Click(f.Form, "Up");
        look();  // the first is selected: unchanged
        // In b c a d these rows are b and a. Each trades places with the entry below it, which
        // gives c b d a.
        select({0, 2});
        Click(f.Form, "Down");
        look();  // c b d a
        select({3});
        Click(f.Form, "Down");
        look();  // the last is selected: unchanged
        // In c b d a these rows are b and d, so the Delete key leaves c and a.
        select({1, 2});
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Delete);
        look();  // c a
        Click(f.Form, "Remove");  // nothing selected
        Click(f.Form, "Clear list");
        look();
    });
    EXPECT_FALSE(f.Form.Execute(pmFileConverter));
    EXPECT_EQ(filterText, dir("b.wav"));
    EXPECT_EQ(multiSelect, (std::vector<bool>{true, true}));
    // "..." takes a name that names nothing yet (a mask, say); "Add..." existing files only.
    EXPECT_EQ(mustExist, (std::vector<bool>{false, true}));
    // Seven snapshots in the order they were taken; the third repeats the second and the fifth
    // repeats the fourth, for the two moves that were blocked at an end of the list.
    const std::vector<std::vector<std::string>> expected = {
        {"a.wav", "b.wav", "c.wav", "d.wav"}, {"b.wav", "c.wav", "a.wav", "d.wav"}, {"b.wav", "c.wav", "a.wav", "d.wav"},
        {"c.wav", "b.wav", "d.wav", "a.wav"}, {"c.wav", "b.wav", "d.wav", "a.wav"}, {"c.wav", "a.wav"},
        {}};
    EXPECT_EQ(lists, expected);
}

// Checks how the source rate, target rate and factor follow one another (target = source *
// factor), which factors hold the page, and what remains stored when the wizard is left
// unfinished.
TEST(FileProcessWizard, RateConversionPage) {
    TWizardFixture f;
    TTempDir dir("wizard_rate");
    WriteToneFile(dir("one.wav"), 100, 1, 8000);
    WriteToneFile(dir("two.wav"), 100, 1, 8000);
    f.Settings.SetProcessMode(fpBatch);
    struct TStep {
        std::string Page;
        double Source, Target, Factor;
    };
    std::vector<TStep> seen;
    std::vector<std::string> refused;
    WhenShown(f.Form, [&] {
        auto& factor = Control<QDoubleSpinBox>(f.Form, "FactorEdit");
        auto& source = Control<QDoubleSpinBox>(f.Form, "SourceFSEdit");
        auto& target = Control<QDoubleSpinBox>(f.Form, "TargetFSEdit");
        auto look = [&] { seen.push_back({f.Form.CurrentPageCaption(), source.value(), target.value(), factor.value()}); };
        Control<QLineEdit>(f.Form, "SourceFilterEdit").setText(QString::fromStdString(dir("*.wav")));
        Click(f.Form, "Add from filter");
        // Two steps lead from "Source" over "Expression" to "Rate conversion".
        NextPage(f.Form);
        NextPage(f.Form);
        // Several files have no single rate to show, so the source reads 1 and the target then
        // equals the factor, 0.5 after the next edit.
        look();  // two files: source 1
        factor.setValue(0.5);
        look();  // target follows the factor
        // With a source of 0 the factor cannot be worked out as target / source, so typing a
        // target of 3 has to leave it at 0.5.
        source.setValue(0);
        target.setValue(3);
        look();  // no source frequency: the factor stays
        // 0 and 1e-7 lie below 2^-20 (about 9.5e-7) and 3e6 lies above 2^20 (1048576). Each
        // attempt must stay on the page and add one message.
        for (double bad : {0.0, 1e-7, 3e6}) {
            factor.setValue(bad);
            NextPage(f.Form);
            refused.push_back(f.Form.CurrentPageCaption());
        }
        // A valid factor lets the page go. The source is still 0, so the target that follows is 2
        // * 0 = 0, the value the settings are expected to hold at the end.
        factor.setValue(2);
        NextPage(f.Form);
        look();
        // Back to the first page and forward with one file: the file's own rate.
        Click(f.Form, "PreviousButton");
        // Three steps back are needed in all, from "Quality" over "Rate conversion" and
        // "Expression" to "Source".
        Click(f.Form, "PreviousButton");
        Click(f.Form, "PreviousButton");
        Control<QListWidget>(f.Form, "FileListBox").item(1)->setSelected(true);
        Click(f.Form, "Remove");
        NextPage(f.Form);
        NextPage(f.Form);
        // One file is left, so the source is its own 8000 Hz, and the factor of 2 kept from before
        // gives a target of 16000.
        look();
        // Ticking "Custom value" alone stores nothing either.
        Control<QCheckBox>(f.Form, "Custom value").setChecked(true);
    });
    EXPECT_FALSE(f.Form.Execute(pmRateConverter));
    // Stops the test here if a step is missing, since the lines below index all five entries.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].Page, "Rate conversion");
    EXPECT_EQ(seen[0].Source, 1);
    EXPECT_EQ(seen[1].Target, 0.5);
    EXPECT_EQ(seen[2].Factor, 0.5);
    EXPECT_EQ(seen[2].Target, 3);
    EXPECT_EQ(refused, std::vector<std::string>(3, "Rate conversion"));
    EXPECT_EQ(f.Prompts->Messages,
              (std::vector<std::string>{"Rate conversion factor exceeds 2^-20 !", "Rate conversion factor exceeds 2^-20 !",
                                        "Rate conversion factor exceeds 2^20 !"}));
    EXPECT_EQ(seen[3].Page, "Quality");
    EXPECT_EQ(seen[4].Page, "Rate conversion");
    EXPECT_EQ(seen[4].Source, 8000);
    EXPECT_EQ(seen[4].Target, 16000);
    // Escape kept what was edited: the last factor and the target it gave then (source
    // 0); arriving at the page with the file's own rate and the custom flag stored nothing.
    EXPECT_EQ(f.Settings.RateConversionFactor(), 2);
    EXPECT_EQ(f.Settings.RateConversionDstFS(), 0);
    EXPECT_FALSE(f.Settings.RateConversionDstFSCustom());
}

// A target typed for a file of 44100 Hz stores the exact ratio, not the factor box's nine
// decimals; the target that follows a factor is the exact product.
TEST(FileProcessWizard, RateConversionStoresTheExactRatio) {
    TWizardFixture f;
    TTempDir dir("wizard_ratio");
    WriteToneFile(dir("cd.wav"), 100, 1, 44100);
    f.Settings.SetProcessMode(fpBatch);
    double shownFactor = 0, storedAfterFactor = 0;
    WhenShown(f.Form, [&] {
        Control<QLineEdit>(f.Form, "SourceFilterEdit").setText(QString::fromStdString(dir("cd.wav")));
        Click(f.Form, "Add from filter");
        NextPage(f.Form);
        NextPage(f.Form);
        // 48000 / 44100 is 1.0884353741..., which the box can show only as 1.088435374. The
        // settings must keep the full quotient, or the output rate would miss 48000 slightly.
        Control<QDoubleSpinBox>(f.Form, "TargetFSEdit").setValue(48000);
        shownFactor = Control<QDoubleSpinBox>(f.Form, "FactorEdit").value();
        // Checked inside the callback because the next edit overwrites the stored factor.
        EXPECT_EQ(f.Settings.RateConversionFactor(), 48000.0 / 44100);
        // Now the target follows: 0.123456789 * 44100 = 5444.4443949, stored without the rounding
        // of the target box.
        Control<QDoubleSpinBox>(f.Form, "FactorEdit").setValue(0.123456789);
        storedAfterFactor = f.Settings.RateConversionDstFS();
    });
    f.Form.Execute(pmRateConverter);
    EXPECT_EQ(shownFactor, 1.088435374);
    EXPECT_EQ(storedAfterFactor, 0.123456789 * 44100);
}

// The boxes show the settings in other units: a ripple of 1e-9 is -20 * log10(1e-9) = 180 dB, and
// a transition band of 0.03 is 3 percent. Choosing an entry stores the converted value at once,
// before the wizard is finished.
TEST(FileProcessWizard, QualityAndConversionPages) {
    TWizardFixture f;
    f.Settings.SetProcessMode(fpBatch);
    f.Settings.SetFilterRipple(1e-9);
    f.Settings.SetFilterTransBW(0.03);
    std::string attenuation, transition;
    double ripple140 = 0;
    // The starting values differ from the expected ones, so an assignment that never happened
    // shows up as a failure.
    bool textPrecision = true, textReal = false, textImag = false;
    TPrecision wav8 = prDouble, dat8 = prDouble;
    WhenShown(f.Form, [&] {
        auto& att = Control<QComboBox>(f.Form, "AttenuationBox");
        attenuation = att.currentText().toStdString();
        transition = Control<QComboBox>(f.Form, "TransBWBox").currentText().toStdString();
        att.setCurrentText("140");
        ripple140 = f.Settings.FilterRipple();
        // Unticks both boxes so that the format and precision chosen next are the job's own and
        // not those of the source.
        Control<QCheckBox>(f.Form, "Match source format").setChecked(false);
        Control<QCheckBox>(f.Form, "Match source precision").setChecked(false);
        auto& format = Control<QComboBox>(f.Form, "FileFormatBox");
        auto& precision = Control<QComboBox>(f.Form, "PrecisionBox");
        // Text output has no sample precision; the two number formats, for real and imaginary
        // parts, apply instead.
        format.setCurrentText("Text (*.txt)");
        textPrecision = precision.isEnabled();
        textReal = Control<QLineEdit>(f.Form, "RealFormatEdit").isEnabled();
        textImag = Control<QLineEdit>(f.Form, "ImagFormatEdit").isEnabled();
        format.setCurrentText("Windows PCM (*.wav)");
        precision.setCurrentText("8bit integer");
        wav8 = f.Settings.FilePrecision();
        // The precision box is not touched again. The same "8bit integer" entry must be mapped
        // anew when the format changes, from prByte for wave files to prShortInt for binary ones.
        format.setCurrentText("Binary (*.dat)");
        dat8 = f.Settings.FilePrecision();
    });
    EXPECT_FALSE(f.Form.Execute(pmDemodulator));
    EXPECT_EQ(attenuation, "180");
    EXPECT_EQ(transition, "3");
    // 10^(-140 / 20) is 1e-7; the tiny tolerance allows for rounding in the power.
    EXPECT_NEAR(ripple140, 1e-7, 1e-20);
    EXPECT_FALSE(textPrecision);
    EXPECT_TRUE(textReal);
    EXPECT_TRUE(textImag);
    EXPECT_EQ(wav8, prByte);
    EXPECT_EQ(dat8, prShortInt);
    EXPECT_EQ(f.Settings.FileFormat(), ffDat);
    EXPECT_FALSE(f.Settings.SourceFileFormat());

    // Stored values the boxes do not offer fall back to the first entries.
    f.Settings.SetFilterRipple(0.5);
    // A ripple of 0.5 is about 6 dB and matches no attenuation entry, and 0 matches no transition
    // entry. The fallback is written back to the settings, 100 dB as 1e-5 and 10 percent as 0.1,
    // although the callback edits nothing.
    f.Settings.SetFilterTransBW(0);
    WhenShown(f.Form, [] {});
    f.Form.Execute(pmDemodulator);
    EXPECT_EQ(f.Settings.FilterRipple(), 1e-5);
    EXPECT_EQ(f.Settings.FilterTransBW(), 0.1);
}

// A stored value selects the entry of its rounded value, a half going to the even
// neighbour; a value that rounds to no entry falls back to the first entry.
TEST(FileProcessWizard, StoredQualityValuesSelectTheirRoundedEntries) {
    // The shown text and the kept value are separate on purpose: selecting an entry by rounding
    // must not replace the stored value by the rounded one. Only the fallback to the first entry
    // overwrites it.
    struct TCase {
        double TransBW, Ripple;
        const char *ShownTransBW, *ShownAttenuation;
        double KeptTransBW, KeptRipple;
    };
    // Ripples that convert back to 140.5 and 100.5 dB. Both halves lie next to an even number
    // below, so rounding halves upwards would look for 141 and 101 instead.
    const double r1405 = std::pow(10.0, -140.5 / 20), r1005 = std::pow(10.0, -100.5 / 20);
    const TCase cases[] = {
        {0.025, r1405, "2", "140", 0.025, r1405},  // 2.5 -> 2, 140.5 -> 140
        {0.105, r1005, "10", "100", 0.105, r1005}, // 10.5 -> 10, 100.5 -> 100
        {0.045, 1e-9, "10", "180", 0.1, 1e-9},     // 4.5 -> 4: no such entry
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.TransBW);
        // A new fixture for each row keeps the fallback value written in one row out of the next.
        TWizardFixture f;
        f.Settings.SetProcessMode(fpBatch);
        f.Settings.SetFilterTransBW(c.TransBW);
        f.Settings.SetFilterRipple(c.Ripple);
        std::string transition, attenuation;
        WhenShown(f.Form, [&] {
            transition = Control<QComboBox>(f.Form, "TransBWBox").currentText().toStdString();
            attenuation = Control<QComboBox>(f.Form, "AttenuationBox").currentText().toStdString();
        });
        f.Form.Execute(pmDemodulator);
        EXPECT_EQ(transition, c.ShownTransBW);
        EXPECT_EQ(attenuation, c.ShownAttenuation);
        EXPECT_EQ(f.Settings.FilterTransBW(), c.KeptTransBW);
        EXPECT_EQ(f.Settings.FilterRipple(), c.KeptRipple);
    }
}

// Takes a kernel from a file through the page: a reversed range is refused, the corrected one is
// accepted, and the finished wizard leaves the scaled taps in the form's filter.
TEST(FileProcessWizard, CorrelationKernelPage) {
    TWizardFixture f;
    TTempDir dir("wizard_corr");
    const std::string kernel = dir("kernel.dat");
    TVec v;
    v.Size(300);
    // The values repeat 0 to 6, so samples 100 to 109 are 2 3 4 5 6 0 1 2 3 4. They contain the
    // maximum 6, by which the taps are divided, and they differ from the first ten samples, which
    // would reveal a start that was ignored.
    for (int i = 0; i < 300; ++i) v.Values()[i] = i % 7;
    SaveSignalFile({&v}, kernel, prDouble, 1000);
    f.Settings.SetProcessMode(fpIDE);
    std::vector<std::string> pages;
    WhenShown(f.Form, [&] {
        Click(f.Form, "File");
        Control<QLineEdit>(f.Form, "KernelFileEdit").setText(QString::fromStdString(kernel));
        Control<QSpinBox>(f.Form, "KernelFromEdit").setValue(100);
        // The stop lies before the start, so the next step must report the error and stay on the
        // page.
        Control<QSpinBox>(f.Form, "KernelToEdit").setValue(50);
        NextPage(f.Form);
        pages.push_back(f.Form.CurrentPageCaption());
        Control<QSpinBox>(f.Form, "KernelToEdit").setValue(110);
        NextPage(f.Form);
        pages.push_back(f.Form.CurrentPageCaption());
        // Leaves the last page, which finishes the wizard and makes Execute return true.
        NextPage(f.Form);
    });
    ASSERT_TRUE(f.Form.Execute(pmCrossCorrelation));
    EXPECT_EQ(pages, (std::vector<std::string>{"Cross-correlation", "NewOpenTab"}));
    EXPECT_EQ(f.Prompts->Messages, std::vector<std::string>{"End of kernel selection can not occure before start!"});
    EXPECT_EQ(f.Settings.CrossCorrKernel(), 0);
    EXPECT_EQ(f.Settings.CrossCorrFile(), kernel);
    // Samples 100 .. 109, divided by their maximum 6.
    const TSignalFilter& filter = f.Form.SignalFilter();
    // The length must be right before the loop reads ten taps.
    ASSERT_EQ(filter.Taps().Length(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(filter.Taps().Values()[i], ((100 + i) % 7) / 6.0) << i;
    EXPECT_TRUE(filter.ExternalTaps());
    EXPECT_EQ(filter.Response(), rstFIR);
    // "Floating point" on the opening page: neither the source's format nor its precision.
    EXPECT_FALSE(f.Settings.SourceFileFormat());
    EXPECT_FALSE(f.Settings.SourceFilePrecision());
}

// Every run shows the settings as they are, an empty source filter too; a scale factor
// that is no number ends the finished wizard with the conversion error, so no job starts
// with a factor the user did not give.
TEST(FileProcessWizard, SettingsInAndOut) {
    TWizardFixture f;
    f.Settings.SetProcessMode(fpBatch);
    f.Settings.SetSourceFile("");
    // A marker that differs from the expected empty text, so the test can tell an empty edit from
    // one that was never read.
    std::string filter = "unread";
    WhenShown(f.Form, [&] {
        filter = Control<QLineEdit>(f.Form, "SourceFilterEdit").text().toStdString();
        Control<QLineEdit>(f.Form, "ScaleFactorEdit").setText("two");
        Control<QLineEdit>(f.Form, "SourceFilterEdit").setText("/tmp/x.*");
        // The function job has four pages in batch mode, so the fourth step finishes the wizard.
        // The bad factor does not hold any page; it surfaces only afterwards, when Execute
        // converts the text.
        for (int page = 0; page < 4; ++page) NextPage(f.Form);
    });
    EXPECT_ANY_THROW(f.Form.Execute(pmFunction));
    EXPECT_EQ(filter, "");
    // The wizard counts as finished although Execute threw, so a caller cannot rely on IsOK alone
    // and has to let the exception stop the job.
    EXPECT_TRUE(f.Form.IsOK());
    EXPECT_FALSE(f.Form.isVisible());
    EXPECT_EQ(f.Settings.ScaleFactor(), 1);  // as the run's reset left it, not a made-up one
    EXPECT_EQ(f.Settings.SourceFile(), "/tmp/x.*");
    // The conversion error travels to the caller as an exception and is not shown as a prompt by
    // the form.
    EXPECT_TRUE(f.Prompts->Messages.empty());
}

// Tells apart two kinds of field: the bandwidth and centre frequency are stored while they are
// edited and survive Escape, whereas the expression is lost.
TEST(FileProcessWizard, EscapeKeepsWhatWasEdited) {
    TWizardFixture f;
    f.Settings.SetProcessMode(fpBatch);
    WhenShown(f.Form, [&] {
        NextPage(f.Form);  // Demodulator
        Control<QDoubleSpinBox>(f.Form, "BandwidthEdit").setValue(0.4);
        Control<QDoubleSpinBox>(f.Form, "CenterFrequencyEdit").setValue(0.3);
        // The expression page comes later in this job and is not the one shown, but its edit
        // exists already and can be filled directly.
        Control<QLineEdit>(f.Form, "ExpressionEdit").setText("x*2");
        QTest::keyClick(&f.Form, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.Form.Execute(pmNarrowBandpass));
    EXPECT_FALSE(f.Form.IsOK());
    EXPECT_EQ(f.Settings.Bandwidth(), 0.4);
    EXPECT_EQ(f.Settings.CenterFrequency(), 0.3);
    // The expression is taken only from a finished wizard.
    EXPECT_EQ(f.Settings.MathExpression(), "");
}

}  // namespace test_file_process_wizard
}  // namespace

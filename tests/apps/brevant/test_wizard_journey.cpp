// Whole jobs through the wizard and the batch pool: a folder of mixed files filtered three
// times in batch mode (suffix, suffix again, no suffix into the source folder), and the
// simple filter's taps run over a slot's file in IDE mode against scipy's lfilter.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/batch_pool.h"
#include "apps/brevant/file_process_options_form.h"
#include "dsp/filters/signal_filter.h"
#include "numeric/vector/vec.h"
#include "signalio/writer/signal_write.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/apps/brevant/simple_filter_lfilter_reference.h"
#include "tests/apps/brevant/simple_filter_reference.h"
#include "tests/apps/brevant/wizard_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_wizard_journey {

namespace fs = std::filesystem;

std::string Bytes(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TJourney {
    TPromptsScope Prompts;
    TTempDir Dir{"wizard_journey"};
    TLedrovaAppState State;
    TFileProcessOptionsForm Form{State};
    TBatchPool Pool{State.FileProcessing()};

    // Runs the filter job with Script inside the wizard, then waits for the pool.
    bool Run(TProcessMode Mode, std::function<void()> Script) {
        WhenShown(Form, std::move(Script));
        if (!Pool.FileProcess("TFileDigitalFilter", Mode, Form)) return false;
        return WaitFor([this] { return !Pool.Running(); });
    }
    // ">>" until the wizard closes (a page that refuses stops the walk).
    void Finish() {
        for (int i = 0; i < 12 && Form.isVisible(); ++i) NextPage(Form);
    }
};

// The samples Content would hold once written in Precision into a file of that extension.
TSignalContent Written(const TSignalContent& Content, const std::string& File, TPrecision Precision) {
    std::vector<TVec> channels(Content.Channels.size());
    std::vector<const TVec*> pointers;
    for (size_t c = 0; c < channels.size(); ++c) {
        channels[c].Size(static_cast<int>(Content.Channels[c].size()));
        for (size_t i = 0; i < Content.Channels[c].size(); ++i)
            channels[c].Values()[i] = Content.Channels[c][i];
        pointers.push_back(&channels[c]);
    }
    SaveSignalFile(pointers, File, Precision, Content.Fs);
    return ReadSignal(File);
}

TEST(WizardJourney, FolderFilteredInBatchMode) {
    TJourney j;
    fs::create_directories(j.Dir("sub"));
    std::ofstream(j.Dir("sub/inner.wav")) << "x";
    // At 250 Hz the first channel's 50 Hz lies in the pass band, the second's 100 Hz in the
    // upper stop band.
    WriteToneFile(j.Dir("a.wav"), 3000, 2, 250, prSmallInt, 12000);
    WriteToneFile(j.Dir("b.wav"), 2500, 1, 250, prSingle);
    WriteToneFile(j.Dir("c.dat"), 2000, 1, 250, prDouble);
    const std::vector<std::string> sources = {j.Dir("a.wav"), j.Dir("b.wav"), j.Dir("c.dat")};
    std::map<std::string, std::string> original;
    for (const std::string& s : sources) original[s] = Bytes(s);

    std::vector<std::string> listed;
    std::string templateName;
    ASSERT_TRUE(j.Run(fpBatch, [&] {
        Control<QLineEdit>(j.Form, "SourceFilterEdit").setText(QString::fromStdString(j.Dir.Path().string() + "/*.*"));
        Click(j.Form, "Add from filter");
        const auto& list = Control<QListWidget>(j.Form, "FileListBox");
        for (int i = 0; i < list.count(); ++i) listed.push_back(list.item(i)->text().toStdString());
        templateName = j.Form.SignalFilter().Filters().TemplateName();
        Control<QSpinBox>(j.Form, "ThreadCountEdit").setValue(4);
        j.Finish();
    }));
    EXPECT_EQ(listed, sources);
    EXPECT_EQ(templateName, "Bandpass");
    EXPECT_EQ(j.Form.ThreadCount(), 4);
    EXPECT_EQ(j.Pool.WorkerThreadCount(), 4);
    EXPECT_EQ(j.Prompts->Messages, std::vector<std::string>{"Processing has finished."});

    // Each output: the template filter over the whole of each channel in one block, then
    // the writer's conversion into the source's own format and precision.
    TTempDir expectedDir("wizard_expected");
    const std::vector<std::string> outputs = {j.Dir("a_DF.wav"), j.Dir("b_DF.wav"), j.Dir("c_DF.dat")};
    for (size_t k = 0; k < sources.size(); ++k) {
        SCOPED_TRACE(outputs[k]);
        const TSignalContent source = ReadSignal(sources[k]);
        TSignalContent filtered = source;
        for (std::vector<double>& channel : filtered.Channels) {
            TSignalFilter filter(nullptr);
            filter.AssignTemplate(j.Form.SignalFilter());
            TVec x, y;
            x.Size(static_cast<int>(channel.size()));
            for (size_t i = 0; i < channel.size(); ++i) x.Values()[i] = channel[i];
            filter.Process(x, y);
            for (size_t i = 0; i < channel.size(); ++i) channel[i] = y.Values()[i];
        }
        const TSignalContent expected =
            Written(filtered, expectedDir("e" + fs::path(outputs[k]).extension().string()), source.Precision);
        const TSignalContent actual = ReadSignal(outputs[k]);
        EXPECT_EQ(actual.Precision, source.Precision);
        EXPECT_EQ(actual.Fs, source.Fs);
        ASSERT_EQ(actual.Channels.size(), expected.Channels.size());
        // One step of the stored precision (integer files store integer values): the
        // blocks add their products in another order.
        const double step = source.Precision == prSmallInt ? 1 : source.Precision == prSingle ? 1e-6 : 1e-12;
        for (size_t c = 0; c < expected.Channels.size(); ++c) {
            ASSERT_EQ(actual.Channels[c].size(), expected.Channels[c].size());
            double worst = 0, energy = 0;
            for (size_t i = 0; i < expected.Channels[c].size(); ++i) {
                worst = std::max(worst, std::fabs(actual.Channels[c][i] - expected.Channels[c][i]));
                energy += actual.Channels[c][i] * actual.Channels[c][i];
            }
            EXPECT_LE(worst, step) << "channel " << c;
            EXPECT_GT(energy, 0) << "channel " << c;
        }
    }

    // Again: the names are taken, so each gets a counter; the same values.
    j.Prompts->Messages.clear();
    ASSERT_TRUE(j.Run(fpBatch, [&] { j.Finish(); }));
    const std::vector<std::string> again = {j.Dir("a_DF0.wav"), j.Dir("b_DF0.wav"), j.Dir("c_DF0.dat")};
    for (size_t k = 0; k < again.size(); ++k) EXPECT_EQ(Bytes(again[k]), Bytes(outputs[k])) << again[k];

    // No suffix, into the sources' own folder: the sources' names with a counter.
    j.Prompts->Messages.clear();
    ASSERT_TRUE(j.Run(fpBatch, [&] {
        for (int i = 0; i < 12 && j.Form.CurrentPageCaption() != "Destination"; ++i) NextPage(j.Form);
        Control<QLineEdit>(j.Form, "SuffixEdit").clear();
        Control<QLineEdit>(j.Form, "DirEdit").setText(QString::fromStdString(j.Dir.Path().string()));
        j.Finish();
    }));
    EXPECT_EQ(j.Prompts->Messages, std::vector<std::string>{"Processing has finished."});
    const std::vector<std::string> counted = {j.Dir("a0.wav"), j.Dir("b0.wav"), j.Dir("c0.dat")};
    for (size_t k = 0; k < counted.size(); ++k) EXPECT_EQ(Bytes(counted[k]), Bytes(outputs[k])) << counted[k];
    for (const std::string& s : sources) EXPECT_EQ(Bytes(s), original[s]) << s;
}

TEST(WizardJourney, SimpleFilterTapsInIdeMode) {
    TJourney j;
    const int n = static_cast<int>(std::size(SimpleFilterLfilterOutput));
    TVec x;
    x.Size(n);
    for (int i = 0; i < n; ++i) x.Values()[i] = std::sin(0.3 * i) + 0.5 * std::cos(1.7 * i);
    const std::string source = j.Dir("x.dat");
    SaveSignalFile({&x}, source, prDouble, 1000);
    TSlotItem& slot = *j.State.Slots().Items(2);
    slot.SetName("x");
    slot.SetFileName(source);
    j.State.SlotSelects().Add();
    j.State.SlotSelects().Selections(0)->SlotList().Add(2);

    // What the simple filter display hands over: its impulse response as external taps.
    TVec taps;
    taps.Size(static_cast<int>(std::size(SimpleFilterDefaultTaps)));
    for (int i = 0; i < taps.Length(); ++i) taps.Values()[i] = SimpleFilterDefaultTaps[i];
    TSignalFilter& filter = j.Form.SignalFilter();
    filter.SetTaps(&taps);
    filter.SetResponse(rstFIR);
    filter.SetExternalTaps(true);
    j.Form.SetPredefinedFilter(true);

    std::vector<std::pair<int, std::string>> results;
    j.Pool.SetOnResultFile([&](int Tag, const std::string& File) { results.emplace_back(Tag, File); });
    std::vector<std::string> pages;
    ASSERT_TRUE(j.Run(fpIDE, [&] {
        pages = j.Form.PageCaptions();
        j.Finish();
    }));
    EXPECT_EQ(pages, (std::vector<std::string>{"Expression", "NewOpenTab"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 2);
    EXPECT_EQ(results[0].second, (fs::path(j.State.WorkPath()) / "x_DF.dat").string());
    const TSignalContent out = ReadSignal(results[0].second);
    fs::remove(results[0].second);
    EXPECT_EQ(out.Precision, prDouble);
    ASSERT_EQ(out.Channels.size(), 1u);
    ASSERT_EQ(static_cast<int>(out.Channels[0].size()), n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out.Channels[0][static_cast<size_t>(i)], SimpleFilterLfilterOutput[i], 1e-12) << i;
}

}  // namespace test_wizard_journey
}  // namespace

/*
 * Checks a batch pool from two sides: the destination names it forms, asked for directly with no
 * job running, and whole jobs run on small wave files in a temporary folder. The job tests share a
 * fixture that ties a pool to a recording panel and counts processor events. Each scripts a job,
 * starts it with FileProcess, then waits for Running() to turn false, ticks the pool by hand or
 * stops it. What is left is compared with the output files, the panel's texts and the messages
 * caught by the prompts scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/brevant/batch_pool.h"
#include "numeric/core/errors.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/processors/file_processor.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_batch_pool {

namespace fs = std::filesystem;

// Settings comes before Pool because members are built in that order and the pool takes Settings
// in its constructor. The progress callback holds this fixture's address, so a fixture must stay
// where it was built.
struct TPoolFixture {
    TTempDir Dir{"brevant_pool"};
    TFileProcessingSettings Settings;
    TBatchPool Pool{Settings};
    TRecordingPanel Panel;
    TScriptedJob Job;
    // Processors running at once, counted from their start and clean-up events.
    int Busy = 0, MaxBusy = 0, Runs = 0;

    TPoolFixture() {
        Pool.SetProgressPanel(&Panel);
        Pool.SetOnFileWorkerProgress([this](TObject*, TRixProgressEvent Event) {
            // Busy is raised before the maximum is taken: two starts and one clean-up give Busy 1,
            // 2, 1 and leave MaxBusy at 2. Runs counts starts only and is never lowered.
            if (Event == peInit) MaxBusy = std::max(MaxBusy, ++Busy), ++Runs;
            if (Event == peCleanUp) --Busy;
        });
        // The pool already exists here, and some tests change Settings again later. The expected
        // names therefore depend on the pool reading this object when it works, not a copy from
        // its construction.
        Settings.SetDestinationFile("_c");
    }
    // Numbering starts at s0.wav in each call, so call it once per fixture; a second call would
    // rewrite the same files and list them twice.
    void AddFiles(int Count, int Samples = 2000) {
        for (int i = 0; i < Count; ++i) {
            Job.Files.push_back(Dir("s" + std::to_string(i) + ".wav"));
            WriteToneFile(Job.Files.back(), Samples);
        }
    }
    bool Finish() { return WaitFor([this] { return !Pool.Running(); }); }
};

TEST(BatchPoolNames, DestinationRulesTable) {
    TTempDir dir("brevant_names");
    fs::create_directories(dir("one"));
    fs::create_directories(dir("two"));
    fs::create_directories(dir("out"));
    // Each temporary stream closes at the end of its statement, so the sources are on disk before
    // a pool looks for taken names.
    for (const char* name : {"a.wav", "x.wav", "one/x.wav", "two/x.wav"}) std::ofstream(dir(name)) << "x";
    struct TCase {
        const char* What;
        std::string Source, Suffix, Folder;
        bool KeepFormat;
        // Sources is the job's file list given to the pool; Existing holds names relative to the
        // folder, created for this row alone.
        std::vector<std::string> Sources, Existing;
        std::string Expected;
    };
    // The counter starts at 0 and goes before the extension: with a_f.wav and a_f0.wav taken,
    // a.wav gets a_f1.wav. A name is also taken when it belongs to a source, so one/x.wav sent to
    // the top folder becomes x0.wav. With neither suffix nor folder the result is empty.
    const std::vector<TCase> cases = {
        {"suffix beside the source", dir("a.wav"), "_f", "", true, {}, {}, dir("a_f.wav")},
        {"second run: counter", dir("a.wav"), "_f", "", true, {}, {"a_f.wav"}, dir("a_f0.wav")},
        {"counter goes on", dir("a.wav"), "_f", "", true, {}, {"a_f.wav", "a_f0.wav"}, dir("a_f1.wav")},
        {"the format's extension", dir("x.wav"), "_f", "", false, {}, {}, dir("x_f.dat")},
        {"suffix into a folder", dir("a.wav"), "_f", dir("out"), true, {}, {}, dir("out/a_f.wav")},
        {"no suffix, other folder", dir("a.wav"), "", dir("out"), true, {dir("a.wav")}, {}, dir("out/a.wav")},
        {"no suffix, the source's folder", dir("x.wav"), "", dir(""), true, {dir("x.wav")}, {}, dir("x0.wav")},
        {"no suffix names no other source", dir("one/x.wav"), "", dir(""), true,
         {dir("one/x.wav"), dir("x.wav")}, {}, dir("x0.wav")},
        {"neither", dir("a.wav"), "", "", true, {}, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TFileProcessingSettings settings;
        settings.SetDestinationFile(c.Suffix);
        settings.SetDestinationDir(c.Folder);
        settings.SetSourceFileFormat(c.KeepFormat);
        // Set for every row, so the rows that keep the source's format also show that this one is
        // then ignored.
        settings.SetFileFormat(ffDat);
        TBatchPool pool(settings);
        pool.SetSources(c.Sources);
        for (const std::string& e : c.Existing) std::ofstream(dir(e)) << "x";
        EXPECT_EQ(pool.DestinationName(c.Source), c.Expected);
        // The rows share one folder; a file left behind would shift the counter of a later row.
        for (const std::string& e : c.Existing) fs::remove(dir(e));
    }

    // The multiplexer's single name: relative to the current folder without a folder.
    TFileProcessingSettings settings;
    settings.SetDestinationFile("mux.txt");
    settings.SetFileFormat(ffWav);
    TBatchPool pool(settings);
    EXPECT_EQ(pool.SingleDestinationName(), "mux.wav");
    // Changed after the pool was built, and the same pool must follow it. The name mux.wav is
    // taken in that folder, hence mux0.wav.
    settings.SetDestinationDir(dir("out"));
    std::ofstream(dir("out/mux.wav")) << "x";
    EXPECT_EQ(pool.SingleDestinationName(), dir("out/mux0.wav"));
}

TEST(BatchPoolNames, EnvelopeFactorTable) {
    // The rows fit the smallest power of two not below 1/bandwidth, held between 2 and 2^20: 0.01
    // asks for 100 and gets 128, while 1e-9 would need 2^30 and gets 2^20.
    const std::pair<double, int> cases[] = {{1.0, 2}, {0.5, 2}, {0.3, 4}, {0.25, 4}, {0.01, 128}, {1e-9, 1 << 20}};
    for (const auto& [bandwidth, factor] : cases) EXPECT_EQ(EnvelopeFactor(bandwidth), factor) << bandwidth;
    // NaN compares false with everything, so a plain "<= 0" test would let it through; it has to
    // be refused like the others.
    for (double bad : {0.0, -0.5, std::nan("")}) {
        try {
            EnvelopeFactor(bad);
            ADD_FAILURE() << bad;
        } catch (const EKorvaneException& e) {
            EXPECT_STREQ(e.what(), "The envelope bandwidth must be above 0!");
        }
    }
}

TEST(BatchPool, ThreadCountsShareOutTheFiles) {
    // Both pairs have more files than threads, so the peak of busy processors can reach the thread
    // count and must not pass it.
    for (const auto& [threads, files] : {std::pair{1, 3}, std::pair{4, 10}}) {
        SCOPED_TRACE(threads);
        // Declared before the fixture and so destroyed after it: the scope is still there while
        // the pool goes away. A new one per pair keeps the messages of one job apart from the
        // next.
        TPromptsScope prompts;
        TPoolFixture f;
        f.AddFiles(files);
        f.Job.Threads = threads;
        ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
        EXPECT_EQ(f.Job.Pages, std::vector<int>{5});
        EXPECT_TRUE(f.Panel.Busy);
        ASSERT_TRUE(f.Finish());
        EXPECT_EQ(f.MaxBusy, threads);
        EXPECT_EQ(f.Runs, files);
        for (const std::string& s : f.Job.Files) EXPECT_TRUE(fs::exists(fs::path(s).replace_extension().string() + "_c.wav"));
        // Several files: the share handed out, whole percents, ending at 100.
        EXPECT_EQ(f.Panel.Texts.front(), "Progress 0%");
        EXPECT_EQ(f.Panel.Spans.back(), 100.0);
        EXPECT_EQ(f.Panel.Texts.back(), "Progress 100%");
        EXPECT_FALSE(f.Panel.Busy);
        EXPECT_FALSE(f.Panel.Visible);
        EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Processing has finished."});
        EXPECT_EQ(f.Pool.Processor(0), nullptr);
    }
}

// Files are handed out on the timer's ticks only: a processor that finished its file
// takes the next one at the next tick, not at its clean-up. The timer is stopped here and
// ticked by hand, so that no tick comes between.
TEST(BatchPool, FilesAreHandedOutOnTheTicksOnly) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(2);
    f.Job.Threads = 1;
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    f.Pool.Timer().SetEnabled(false);
    f.Pool.Tick();
    // The index is 1 only now, after the first tick; FileProcess itself handed nothing out.
    EXPECT_EQ(f.Pool.FileProcessingIndex(), 1);
    // Busy is 0 before the start as well, so the run count is needed to tell "finished" from "not
    // yet begun".
    ASSERT_TRUE(WaitFor([&] { return f.Runs >= 1 && f.Busy == 0; }));
    // Gives anything queued by the clean-up a chance to run; only then does an unchanged index
    // mean something.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(f.Pool.FileProcessingIndex(), 1);
    EXPECT_EQ(f.Runs, 1);
    f.Pool.Tick();
    EXPECT_EQ(f.Pool.FileProcessingIndex(), 2);
    ASSERT_TRUE(WaitFor([&] { return f.Runs == 2 && f.Busy == 0; }));
    // Both files are done, yet the job counts as running until a tick notices it. Two files on one
    // thread thus take three ticks.
    EXPECT_TRUE(f.Pool.Running());
    f.Pool.Tick();
    EXPECT_FALSE(f.Pool.Running());
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Processing has finished."});
}

// The share of files handed out is shown in whole percents, halves to the even one: one
// file of eight is 12.5 %, shown as 12 %.
TEST(BatchPool, TheShareHandedOutRoundsHalvesToEven) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(8);
    f.Job.Threads = 1;
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    f.Pool.Timer().SetEnabled(false);
    f.Pool.Tick();
    ASSERT_EQ(f.Pool.FileProcessingIndex(), 1);
    // The span keeps the exact 12.5 and only the text is rounded; rounding halves up would show
    // 13%.
    EXPECT_EQ(f.Panel.Spans.back(), 12.5);
    EXPECT_EQ(f.Panel.Texts.back(), "Progress 12%");
    f.Pool.Stop();
    EXPECT_FALSE(f.Pool.Running());
}

TEST(BatchPool, OneFileShowsTheProcessorsOwnProgress) {
    TPromptsScope prompts;
    TPoolFixture f;
    // Long enough for the processor to report more than once, as the count of texts below
    // requires.
    f.AddFiles(1, 400000);
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    ASSERT_TRUE(f.Finish());
    // The processor's own percentages; the share of files handed out is never shown.
    ASSERT_GE(f.Panel.Texts.size(), 2u);
    for (double span : f.Panel.Spans) EXPECT_TRUE(span >= 0 && span <= 100) << span;
    EXPECT_FALSE(f.Panel.Busy);
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Processing has finished."});
}

TEST(BatchPool, SecondJobIsRefusedAndTheFirstGoesOn) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(3);
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    TScriptedJob second;
    second.Files = {f.Job.Files[0]};
    try {
        f.Pool.FileProcess("TFileConvert", fpBatch, second);
        ADD_FAILURE() << "no refusal";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "Background file processing is already running!");
    }
    // The refusal comes before the second job is asked for anything, so its page list stays empty.
    EXPECT_TRUE(second.Pages.empty());
    ASSERT_TRUE(f.Finish());
    // Three runs, not four: the refused job's file was not added to the running one.
    EXPECT_EQ(f.Runs, 3);
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Processing has finished."});
}

TEST(BatchPool, FailuresAreListedAndTheJobGoesOn) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(2);
    // A file that cannot be read between two good ones; the job must not retry it.
    const std::string broken = f.Dir("broken.wav");
    std::ofstream(broken) << "not a wave file";
    f.Job.Files.insert(f.Job.Files.begin() + 1, broken);
    // One thread keeps the order s0, broken, s1, so s1's output proves that the job went on past
    // the failure.
    f.Job.Threads = 1;
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    ASSERT_TRUE(f.Finish());
    // The broken file fails before its processor reports a start, so it isn't among the runs.
    EXPECT_EQ(f.Runs, 2);
    ASSERT_EQ(prompts->Messages.size(), 1u);
    const std::string& box = prompts->Messages[0];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reason after the colon is left open.
    EXPECT_EQ(box.rfind("Processing has finished.\n" + broken + ": ", 0), 0u) << box;
    EXPECT_EQ(f.Pool.Failures().size(), 1u);
    EXPECT_FALSE(fs::exists(f.Dir("broken_c.wav")));
    EXPECT_TRUE(fs::exists(f.Dir("s1_c.wav")));
}

TEST(BatchPool, CancelFreesTheProcessorsAndDropsPartialOutputs) {
    TPromptsScope prompts;
    TPoolFixture f;
    // Long files, so that the first is still being processed when Stop is called.
    f.AddFiles(2, 3000000);
    f.Job.Threads = 1;
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    ASSERT_TRUE(WaitFor([&] { return f.Runs == 1; }));
    f.Pool.Stop();
    // No events are processed between Stop and these checks, so Stop must have finished the
    // clean-up before it returned.
    EXPECT_FALSE(f.Pool.Running());
    EXPECT_EQ(f.Pool.Processor(0), nullptr);
    EXPECT_EQ(f.Busy, 0);
    ASSERT_EQ(prompts->Messages.size(), 1u);
    // Only the file in work is listed as cancelled; the second, never handed out, isn't mentioned.
    EXPECT_EQ(prompts->Messages[0], "Processing has finished.\n" + f.Job.Files[0] + ": cancelled");
    EXPECT_FALSE(fs::exists(f.Dir("s0_c.wav")));
    EXPECT_TRUE(fs::exists(f.Job.Files[0]));
    EXPECT_FALSE(f.Panel.Busy);
    // A new job starts afterwards.
    f.Job.Files.resize(1);
    WriteToneFile(f.Job.Files[0], 1000);
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    ASSERT_TRUE(f.Finish());
    EXPECT_TRUE(fs::exists(f.Dir("s0_c.wav")));
}

TEST(BatchPool, SameNamesFromTwoFoldersGetTwoOutputs) {
    TPromptsScope prompts;
    TPoolFixture f;
    fs::create_directories(f.Dir("one"));
    fs::create_directories(f.Dir("two"));
    fs::create_directories(f.Dir("out"));
    f.Job.Files = {f.Dir("one/x.wav"), f.Dir("two/x.wav")};
    WriteToneFile(f.Job.Files[0], 1000, 1);
    WriteToneFile(f.Job.Files[1], 1000, 2);
    // Replaces the fixture's "_c": without a suffix both sources ask for out/x.wav.
    f.Settings.SetDestinationFile("");
    f.Settings.SetDestinationDir(f.Dir("out"));
    // With two at once, the second name must avoid the first even while that output may still be
    // in the making.
    f.Job.Threads = 2;
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpBatch, f.Job));
    ASSERT_TRUE(f.Finish());
    EXPECT_TRUE(fs::exists(f.Dir("out/x.wav")));
    EXPECT_TRUE(fs::exists(f.Dir("out/x0.wav")));
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"Processing has finished."});
}

TEST(BatchPool, CancelledWizardStartsNothing) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(1);
    f.Job.Confirm = false;
    EXPECT_FALSE(f.Pool.FileProcess("TFileNormalize", fpIDE, f.Job));
    EXPECT_EQ(f.Job.Pages, std::vector<int>{16});
    EXPECT_FALSE(f.Pool.Running());
    // The mode is stored although the wizard was cancelled and no job started.
    EXPECT_EQ(f.Settings.ProcessMode(), fpIDE);
}

TEST(BatchPoolSlots, ResultsGoIntoSlotsAsDestinationSlotSays) {
    TFileProcessingSettings settings;
    TSlotList slotList;
    slotList.SetCount(3);
    // Slot 1 gets no file and is the only free one. The names needn't exist on disk, since just
    // the slots' fields are checked.
    slotList.Items(0)->SetFileName("/data/a.wav");
    slotList.Items(2)->SetFileName("/data/c.wav");
    slotList.Items(1)->SetOverlappingPercent(50);

    // With 0 the result replaces the file in the slot it came from, here slot 2.
    settings.SetDestinationSlot(0);
    EXPECT_TRUE(LoadResultIntoSlot(slotList, settings, 2, "/out/c_f.wav"));
    EXPECT_EQ(slotList.Items(2)->Name(), "c_f");
    EXPECT_EQ(slotList.Items(2)->FileName(), "/out/c_f.wav");

    // With 1 the result goes to a free slot and the source's slot stays as it was. The 50 percent
    // set above must be back at 0, so nothing of the slot's old overlap remains.
    settings.SetDestinationSlot(1);
    EXPECT_TRUE(LoadResultIntoSlot(slotList, settings, 0, "/out/a_f.wav"));
    EXPECT_EQ(slotList.Items(1)->FileName(), "/out/a_f.wav");
    EXPECT_EQ(slotList.Items(1)->Name(), "a_f");
    EXPECT_EQ(slotList.Items(1)->OverlappingMethod(), omFromFrameCount);
    EXPECT_EQ(slotList.Items(1)->OverlappingPercent(), 0);
    EXPECT_EQ(slotList.Items(1)->SelectionStop(), -1);
    EXPECT_EQ(slotList.Items(0)->FileName(), "/data/a.wav");
    try {
        // All three slots now hold a file, so the same setting has to throw.
        LoadResultIntoSlot(slotList, settings, 0, "/out/b.wav");
        ADD_FAILURE() << "no refusal";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "No more free slots!");
    }
    // With 2 no slot is touched: the call returns false, and the full list raises no error.
    settings.SetDestinationSlot(2);
    EXPECT_FALSE(LoadResultIntoSlot(slotList, settings, 0, "/out/b.wav"));
}

TEST(BatchPool, IdeModeLoadsOnlyFinishedResults) {
    TPromptsScope prompts;
    TPoolFixture f;
    f.AddFiles(2);
    const std::string broken = f.Dir("broken.wav");
    std::ofstream(broken) << "not a wave file";
    f.Job.Files.push_back(broken);
    // Tags run parallel to Files: s0 has 3, s1 has 5 and the broken file 7. The callback gets the
    // tag back and uses it as the source slot, so the list needs at least eight slots.
    f.Job.Tags = {3, 5, 7};
    f.Job.Threads = 2;
    TSlotList slotList;
    slotList.SetCount(8);
    f.Settings.SetDestinationSlot(0);
    f.Pool.SetOnResultFile([&](int Tag, const std::string& Name) { LoadResultIntoSlot(slotList, f.Settings, Tag, Name); });
    ASSERT_TRUE(f.Pool.FileProcess("TFileConvert", fpIDE, f.Job));
    ASSERT_TRUE(f.Finish());
    EXPECT_EQ(slotList.Items(3)->FileName(), f.Dir("s0_c.wav"));
    EXPECT_EQ(slotList.Items(5)->FileName(), f.Dir("s1_c.wav"));
    // The failed file never reaches the callback, which leaves its slot empty.
    EXPECT_EQ(slotList.Items(7)->FileName(), "");
}

}  // namespace test_batch_pool
}  // namespace

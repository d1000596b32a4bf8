#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "numeric/core/errors.h"
#include "signalio/processors/file_copy_jobs.h"
#include "signalio/processors/file_generator_job.h"
#include "tests/signalio/processors/generator_test_support.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_progress_panel {

using namespace processor_test;
using namespace std::chrono_literals;

// Records every call in order; the spans separately.
class TRecordingPanel : public TProgressPanel {
public:
    std::vector<std::string> Calls;
    std::vector<double> Spans;

    void SetProgressRange(double Min, double Max) override {
        Calls.push_back("Range " + std::to_string(int(Min)) + ".." + std::to_string(int(Max)));
    }
    void SetProgressSpan(double Span) override {
        Spans.push_back(Span);
        Calls.push_back("Span");
    }
    void SetProgressText(const std::string& Text) override { Calls.push_back(Text); }
    void SetProgressVisible(bool Visible) override { Calls.push_back(Visible ? "Show" : "Hide"); }
    void SetBusyCursor(bool Busy) override { Calls.push_back(Busy ? "Busy" : "Idle"); }
};

// A job that takes its time over every block, so that the progress timer (50 ms) ticks
// several times during the run.
template <class TJob>
class TSlow : public TJob {
protected:
    void Step() override {
        std::this_thread::sleep_for(25ms);
        TJob::Step();
    }
};

// The calls of one run: the set-up, then a span and its text per tick (the span growing,
// the text its percentage rounded half away from zero), then hidden and the cursor back.
void ExpectRunCalls(const TRecordingPanel& Panel) {
    const std::vector<std::string>& c = Panel.Calls;
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 4),
              (std::vector<std::string>{"Range 0..100", "Progress 0%", "Show", "Busy"}));
    EXPECT_EQ(std::vector<std::string>(c.end() - 2, c.end()), (std::vector<std::string>{"Hide", "Idle"}));
    const size_t ticks = (c.size() - 6) / 2;
    ASSERT_EQ(c.size(), 6 + 2 * ticks);
    ASSERT_EQ(Panel.Spans.size(), ticks);
    EXPECT_GE(ticks, 1u) << "the run was too short to see the progress timer";
    for (size_t i = 0; i < ticks; ++i) {
        const double span = Panel.Spans[i];
        EXPECT_EQ(c[4 + 2 * i], "Span");
        EXPECT_EQ(c[5 + 2 * i], "Progress " + std::to_string(static_cast<int>(std::round(span))) + "%");
        EXPECT_GE(span, 0);
        EXPECT_LE(span, 100);
        if (i > 0) {
            EXPECT_GE(span, Panel.Spans[i - 1]);
        }
    }
}

TEST(FileProcessorProgressPanel, GeneratorShowsItsShareOfSamplesWritten) {
    TTempDir dir;
    TSlow<TFileSignalGenerator> job;
    EXPECT_EQ(job.ProgressPanel(), nullptr);
    job.SignalGenerators().SetCount(1);
    AddSine(*job.SignalGenerators().Items(0), 0.01, 0, 1);
    job.SetSampleCount(8 * TFileSignalGenerator::MaxBlock);
    TRecordingPanel panel;
    job.SetProgressPanel(&panel);
    RunJob(job, "", dir("tone.dat"));
    ExpectRunCalls(panel);
    // Eight blocks: every span is a multiple of 12.5 %, so the texts round halves up.
    for (double s : panel.Spans) EXPECT_EQ(std::fmod(s, 12.5), 0) << s;

    // Without a panel the next run shows nothing on the old one.
    job.SetProgressPanel(nullptr);
    panel.Calls.clear();
    RunJob(job, "", dir("tone2.dat"));
    EXPECT_TRUE(panel.Calls.empty());
}

TEST(FileProcessorProgressPanel, ConversionShowsTheSourcePosition) {
    TTempDir dir;
    TFileSignalGenerator source;
    source.SignalGenerators().SetCount(1);
    AddSine(*source.SignalGenerators().Items(0), 0.01, 0, 1);
    source.SetSampleCount(32768);  // read back in 16 blocks of 2048
    RunJob(source, "", dir("src.dat"));

    TSlow<TFileConvert> job;
    TRecordingPanel panel;
    job.SetProgressPanel(&panel);
    RunJob(job, dir("src.dat"), dir("out.dat"));
    ExpectRunCalls(panel);
}

// Fails on its fourth block.
class TFailingConvert : public TSlow<TFileConvert> {
protected:
    void Step() override {
        if (++FSteps == 4) RaiseKorvaneError("The disk is gone!");
        TSlow<TFileConvert>::Step();
    }

private:
    int FSteps = 0;
};

TEST(FileProcessorProgressPanel, RunEndedByAnErrorHidesThePanelAndFreesTheCursor) {
    TTempDir dir;
    TFileSignalGenerator source;
    source.SignalGenerators().SetCount(1);
    AddSine(*source.SignalGenerators().Items(0), 0.01, 0, 1);
    source.SetSampleCount(32768);
    RunJob(source, "", dir("src.dat"));
    TFailingConvert job;
    TRecordingPanel panel;
    job.SetProgressPanel(&panel);
    EXPECT_EQ(RunForMessage(job, dir("src.dat"), dir("out.dat")), "The disk is gone!");
    ASSERT_GE(panel.Calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(panel.Calls.begin(), panel.Calls.begin() + 4),
              (std::vector<std::string>{"Range 0..100", "Progress 0%", "Show", "Busy"}));
    EXPECT_EQ(std::vector<std::string>(panel.Calls.end() - 2, panel.Calls.end()),
              (std::vector<std::string>{"Hide", "Idle"}));
}

}  // namespace test_progress_panel
}  // namespace

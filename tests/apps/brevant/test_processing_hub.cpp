#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/detail/percent_text.h"
#include "apps/brevant/processing_hub.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read_list.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/controls/position_panel.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_processing_hub {

constexpr double Fs = 32000;

struct THubFixture {
    TTempDir Dir{"brevant_hub"};
    TLedrovaAppState State;
    TProcessing Hub{State};
    TSlotList SlotList;
    TRecordingPanel Panel;
    std::vector<TObject*> Finished;

    explicit THubFixture(int Slots = 4) {
        SlotList.SetCount(Slots);
        Hub.UpdateConnections(SlotList);
        Hub.SetProgressPanel(&Panel);
        Hub.SetOnFinishExecute([this](TObject* Sender) { Finished.push_back(Sender); });
    }
    TSlotItem& Slot(int Index, const std::string& File, int Channel) {
        TSlotItem& s = *SlotList.Items(Index);
        s.SetFileName(File);
        s.SetChannel(Channel);
        s.SetSamplesToAnalyzePerFrame(512);
        s.SetOverlappingPercent(50);
        return s;
    }
    bool Idle() {
        return WaitFor([this] { return !Hub.AverageRunning() && !Hub.CrossSpectrumRunning(); });
    }
};

void WriteChannels(const std::vector<TVec>& Channels, const std::string& Name) {
    std::vector<const TVec*> pointers;
    for (const TVec& c : Channels) pointers.push_back(&c);
    SaveSignalFile(pointers, Name, prDouble, Fs);
}

std::vector<TVec> MakeChannels(int Count, int Samples) {
    std::vector<TVec> channels(static_cast<size_t>(Count));
    for (TVec& c : channels) c.Size(Samples);
    return channels;
}

// The progress panels (averaging, overview build, batch share) show their span in whole
// percents, halves to the even neighbour.
TEST(ProgressTexts, SpansRoundToWholePercentsHalvesToEven) {
    const std::pair<double, const char*> cases[] = {{0, "0%"},     {0.4, "0%"},   {12.5, "12%"}, {13.5, "14%"},
                                                    {62.5, "62%"}, {66.7, "67%"}, {99.5, "100%"}, {100, "100%"}};
    for (const auto& [span, shown] : cases)
        for (const char* label : {"Averaging file ", "Creating peak file ", "Progress "})
            EXPECT_EQ(brevant_detail::PercentText(label, span), std::string(label) + shown) << span;
}

TEST(HubConnections, NewSlotsGetTheDefaultsAndOldOnesKeepTheirs) {
    THubFixture f(4);
    for (int i = 0; i < 4; ++i) {
        f.Hub.SignalReadList().Items(i)->SetLength(1024);
        f.Hub.SpectrumAnalyzerList().Items(i)->SetWindow(wtHamming);
        f.Hub.SpectrumAnalyzerList().Items(i)->SetZeroPadding(4);
        f.Hub.SpectrumAnalyzerList().Items(i)->Peaks().Interpolation().SetMethod(imQuadratic);
        f.Hub.AveragedSpectrumList().Items(i)->SetZeroPadding(8);
        f.Hub.CrossSpectrumList().Items(i)->SetWindow(wtBlackman);
    }
    f.SlotList.SetCount(6);
    f.Hub.UpdateConnections(f.SlotList);
    for (TAnalysisList* list : std::initializer_list<TAnalysisList*>{
             &f.Hub.SignalReadList(), &f.Hub.SignalDemuxList(), &f.Hub.SpectrumAnalyzerList(),
             &f.Hub.SignalBrowseList(), &f.Hub.AveragedReadList(), &f.Hub.AveragedDemuxList(),
             &f.Hub.AveragedSpectrumList(), &f.Hub.CrossReadList(), &f.Hub.CrossDemux0List(),
             &f.Hub.CrossDemux1List(), &f.Hub.CrossSpectrumList()})
        EXPECT_EQ(list->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool kept = i < 4;
        TSpectrumAnalyzer& live = *f.Hub.SpectrumAnalyzerList().Items(i);
        EXPECT_EQ(f.Hub.SignalReadList().Items(i)->Length(), kept ? 1024 : 2048);
        EXPECT_EQ(live.Window(), kept ? wtHamming : wtHanning);
        EXPECT_EQ(live.ZeroPadding(), kept ? 4 : 2);
        EXPECT_EQ(live.Peaks().Interpolation().Method(), kept ? imQuadratic : imNumeric);
        EXPECT_EQ(f.Hub.AveragedSpectrumList().Items(i)->ZeroPadding(), kept ? 8 : 2);
        EXPECT_EQ(f.Hub.AveragedSpectrumList().Items(i)->Window(), wtHanning);
        EXPECT_EQ(f.Hub.CrossSpectrumList().Items(i)->Window(), kept ? wtBlackman : wtHanning);
    }
}

void WriteAveragingFixture(const std::string& Name);

TEST(HubConnections, OpeningAFileBuildsItsOverviewInTheRepository) {
    THubFixture f(2);
    std::filesystem::create_directories(f.Dir("peak"));
    f.State.SetRepositoryPath(f.Dir("peak/"));
    f.Hub.SetRepositoryPath(f.Dir("peak/"));
    WriteAveragingFixture(f.Dir("stereo.dat"));
    f.Slot(1, f.Dir("stereo.dat"), 0);
    f.Hub.ExecuteOpenfile(1);
    // The build has ended when the call returns: both overview files are in place.
    int overviews = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.Dir("peak")))
        overviews += e.path().extension() == ".peak" || e.path().extension() == ".peakk";
    EXPECT_EQ(overviews, 2);
    EXPECT_FALSE(f.Hub.SignalBrowseList().Items(1)->UpdateInProgress());
    EXPECT_EQ(f.Hub.SignalBrowseList().Items(0)->OverviewRepositoryPath(), f.Dir("peak/"));
}

// The overview builders take the application state's overview folder whenever the
// connections are made, so a folder changed in the settings reaches them at the next
// UpdateConnections; the hub's own setter gives them the state's folder too.
TEST(HubConnections, OverviewBuildersTakeTheStatesFolder) {
    THubFixture f(2);
    for (const char* folder : {"first", "second", "third"}) std::filesystem::create_directories(f.Dir(folder));
    auto expectFolder = [&f](const std::string& Folder) {
        for (int i = 0; i < f.Hub.SignalBrowseList().Count(); ++i)
            EXPECT_EQ(f.Hub.SignalBrowseList().Items(i)->OverviewRepositoryPath(), Folder) << i;
    };
    f.State.SetRepositoryPath(f.Dir("first/"));
    f.Hub.SetRepositoryPath(f.Dir("first/"));
    expectFolder(f.Dir("first/"));
    f.State.SetRepositoryPath(f.Dir("second/"));
    f.SlotList.SetCount(3);
    f.Hub.UpdateConnections(f.SlotList);
    expectFolder(f.Dir("second/"));
    f.State.SetRepositoryPath(f.Dir("third/"));
    f.Hub.SetRepositoryPath(f.Dir("other/"));
    expectFolder(f.Dir("third/"));
    EXPECT_EQ(f.Hub.RepositoryPath(), f.Dir("other/"));
}

// The stereo fixture of tools/apps/brevant/averaging_reference.py.
void WriteAveragingFixture(const std::string& Name) {
    const int n = 8292;
    std::vector<TVec> ch = MakeChannels(2, n);
    for (int i = 0; i < n; ++i) {
        const double t = i / Fs;
        ch[0].Values()[i] = std::sin(2 * M_PI * 1000 * t);
        ch[1].Values()[i] = 0.7 * std::sin(2 * M_PI * 3000 * t) + 0.3 * std::sin(2 * M_PI * 5123.4 * t + 0.3) +
                            0.1 * std::sin(0.001 * double(i) * i);
    }
    WriteChannels(ch, Name);
}

TEST(HubWorker, AveragingMatchesTheReferenceFrameByFrame) {
    TPromptsScope prompts;
    THubFixture f;
    const std::string file = f.Dir("stereo.dat");
    WriteAveragingFixture(file);
    f.Slot(2, file, 1);
    ASSERT_TRUE(f.Hub.ExecuteAverage(2));
    EXPECT_TRUE(f.Panel.Busy);
    ASSERT_TRUE(f.Idle());
    ASSERT_EQ(f.Finished.size(), 1u);
    TSpectrumAnalyzer& A = *f.Hub.AveragedSpectrumList().Items(2);
    EXPECT_EQ(f.Finished[0], &A);
    EXPECT_TRUE(prompts->Messages.empty());

    std::ifstream in(TestDataPath("apps/brevant/averaging_reference.txt"));
    std::string header;
    std::getline(in, header);
    std::vector<double> mean, sd, lower, upper;
    for (double m, s, l, u; in >> m >> s >> l >> u;) mean.push_back(m), sd.push_back(s), lower.push_back(l), upper.push_back(u);
    ASSERT_EQ(mean.size(), 512u);
    EXPECT_EQ(header, "# frames " + std::to_string(A.Stats().Averaged()) + "; per line: mean std lower upper");
    const TSpectrumStats& stats = A.Stats();
    ASSERT_EQ(A.Amplt().Length(), 512);
    ASSERT_GE(stats.StdDev().Count(), 1);
    ASSERT_TRUE(stats.ConfidenceLimitsPresent());
    double peak = 0;
    for (double m : mean) peak = std::max(peak, m);
    const double tol = 1e-9 * peak;
    for (int k = 0; k < 512; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(A.Amplt().Values()[k], mean[k], tol);
        EXPECT_NEAR(stats.StdDev().Items(0)->Values()[k], sd[k], tol);
        EXPECT_NEAR(stats.LowerLimit().Items(0)->Values()[k], lower[k], tol);
        EXPECT_NEAR(stats.UpperLimit().Items(0)->Values()[k], upper[k], tol);
    }
    EXPECT_EQ(f.Panel.Texts.front(), "Averaging file 0%");
    EXPECT_FALSE(f.Panel.Busy);
    EXPECT_FALSE(f.Panel.Visible);
    EXPECT_FALSE(A.SuspendNotifyUpdate());
}

// x: a 1 kHz sine plus seeded noise; y: 0.5 x delayed by 3 samples.
void WriteDelayedFixture(const std::string& Name, int Samples) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.05);
    std::vector<double> x(static_cast<size_t>(Samples + 3));
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * M_PI * 1000 * (double(i) - 3) / Fs) + noise(random);
    std::vector<TVec> ch = MakeChannels(2, Samples);
    for (int i = 0; i < Samples; ++i) {
        ch[0].Values()[i] = x[size_t(i) + 3];
        ch[1].Values()[i] = 0.5 * x[size_t(i)];
    }
    WriteChannels(ch, Name);
}

// A long stereo file that keeps a run going while a test acts: cheap to make (no
// transcendental functions), 16-bit.
void WriteLongFixture(const std::string& Name) {
    const int n = 3000000;
    std::vector<TVec> ch = MakeChannels(2, n);
    for (int i = 0; i < n; ++i) {
        ch[0].Values()[i] = TSample((int64_t(i) * 7919 % 2000 - 1000) / 1500.0);
        ch[1].Values()[i] = TSample((int64_t(i) * 104729 % 2000 - 1000) / 1500.0);
    }
    SaveSignalFile({&ch[0], &ch[1]}, Name, prSmallInt, Fs);
}

// The averaged transfer function and coherence at Bin.
struct TCrossAt {
    std::complex<double> H;
    double Coherence;
};
TCrossAt CrossAt(const TCrossSpectrumAnalyzer& X, int Bin) {
    const TCrossAnalyzer& c = X.CrossAnalyzer();
    const TCplx s = c.CrossSpectrum().CValues()[Bin];
    const double px = c.InputSpectrum().Values()[Bin], py = c.OutputSpectrum().Values()[Bin];
    const std::complex<double> cs(s.Re, s.Im);
    return {cs / px, std::norm(cs) / (px * py)};
}

int PeakBin(const TVec& V) {
    int best = 0;
    for (int k = 1; k < V.Length(); ++k)
        if (V.Values()[k] > V.Values()[best]) best = k;
    return best;
}

TEST(HubWorker, CrossSpectrumOfADelayedCopy) {
    TPromptsScope prompts;
    THubFixture f;
    const std::string file = f.Dir("delayed.dat");
    WriteDelayedFixture(file, 16384);
    f.Slot(1, file, 0);
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(1));
    ASSERT_TRUE(f.Idle());
    ASSERT_EQ(f.Finished.size(), 1u);
    TCrossSpectrumAnalyzer& X = *f.Hub.CrossSpectrumList().Items(1);
    EXPECT_EQ(f.Finished[0], &X);
    // 512-sample frames padded to 1024 points at 32 kHz: 1 kHz is line 32.
    const TCrossAt at = CrossAt(X, 32);
    EXPECT_NEAR(std::abs(at.H), 0.5, 1e-3);
    EXPECT_NEAR(std::arg(at.H), -2 * M_PI * 1000 * 3 / Fs, 1e-3);
    EXPECT_GT(at.Coherence, 0.999);
    EXPECT_TRUE(prompts->Messages.empty());
}

TEST(HubWorker, CrossSpectrumPairsTheLastChannelWithTheOneBefore) {
    TPromptsScope prompts;
    THubFixture f;
    const int n = 4096;
    std::vector<TVec> ch = MakeChannels(4, n);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < n; ++i) ch[size_t(c)].Values()[i] = std::sin(2 * M_PI * 1000 * (c + 1) * i / Fs);
    WriteChannels(ch, f.Dir("four.dat"));
    f.Slot(0, f.Dir("four.dat"), 3);
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(0));
    ASSERT_TRUE(f.Idle());
    ASSERT_EQ(f.Finished.size(), 1u);
    const TCrossAnalyzer& c = f.Hub.CrossSpectrumList().Items(0)->CrossAnalyzer();
    EXPECT_EQ(PeakBin(c.InputSpectrum()), 4 * 32);   // channel 3: 4 kHz
    EXPECT_EQ(PeakBin(c.OutputSpectrum()), 3 * 32);  // channel 2: 3 kHz

    // A complex file: its real part against its imaginary part (here -0.25 times it).
    TSignalWrite w(nullptr);
    w.SetChannelCount(1);
    w.SetComplex(true);
    w.SetSamplingFrequency(Fs);
    w.SetPrecision(prDouble);
    w.SetFileName(f.Dir("complex.dat"));
    w.SaveFile();
    w.SetLength(n);
    for (int i = 0; i < n; ++i) {
        const double re = std::sin(2 * M_PI * 1000 * i / Fs) + 0.01 * std::sin(0.003 * double(i) * i);
        w.Data().CValues()[i] = TCplx(TSample(re), TSample(-0.25 * re));
    }
    w.SaveBlock();
    w.CloseFile();
    f.Slot(0, f.Dir("complex.dat"), 0);
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(0));
    ASSERT_TRUE(f.Idle());
    ASSERT_EQ(f.Finished.size(), 2u);
    const TCrossAt at = CrossAt(*f.Hub.CrossSpectrumList().Items(0), 32);
    EXPECT_NEAR(std::abs(at.H), 0.25, 1e-9);
    EXPECT_NEAR(std::abs(std::arg(at.H)), M_PI, 1e-9);
    EXPECT_TRUE(prompts->Messages.empty());
}

TEST(HubWorker, RefusedRunsEndWithoutAResult) {
    TPromptsScope prompts;
    THubFixture f;
    std::vector<TVec> mono = MakeChannels(1, 4096);
    for (int i = 0; i < 4096; ++i) mono[0].Values()[i] = std::sin(0.1 * i);
    WriteChannels(mono, f.Dir("mono.dat"));
    f.Slot(0, f.Dir("mono.dat"), 0);
    const int before = f.Hub.CrossSpectrumList().Items(0)->Amplt().Length();
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(0));
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(f.Finished.empty());
    EXPECT_EQ(prompts->Messages,
              std::vector<std::string>{"The input signal must be either complex or have at least 2 channels!"});
    EXPECT_EQ(f.Hub.CrossSpectrumList().Items(0)->Amplt().Length(), before);
    EXPECT_FALSE(f.Panel.Busy);

    // A channel the file does not have is never read, for either worker.
    WriteAveragingFixture(f.Dir("stereo.dat"));
    f.Slot(1, f.Dir("stereo.dat"), 2);
    prompts->Messages.clear();
    ASSERT_TRUE(f.Hub.ExecuteAverage(1));
    ASSERT_TRUE(f.Idle());
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(1));
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(f.Finished.empty());
    EXPECT_EQ(prompts->Messages, std::vector<std::string>(2, "The file has no channel 2!"));
}

// A slot the reader refuses while the run is being prepared (here a frame the reader's
// length cannot hold): the error is shown, the run ends with no result, and the next start
// runs.
TEST(HubWorker, APreparationErrorIsShownAndEndsTheRun) {
    TPromptsScope prompts;
    THubFixture f;
    WriteAveragingFixture(f.Dir("stereo.dat"));
    f.Slot(0, f.Dir("stereo.dat"), 1).SetSamplesToAnalyze(2000000000);
    ASSERT_TRUE(f.Hub.ExecuteAverage(0));
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(f.Finished.empty());
    EXPECT_EQ(prompts->Messages,
              std::vector<std::string>{"Frame length out of range: 2 channels x 2000000000 samples"});
    EXPECT_FALSE(f.Panel.Busy);
    f.Slot(0, f.Dir("stereo.dat"), 1).SetSamplesToAnalyze(512);
    ASSERT_TRUE(f.Hub.ExecuteAverage(0));
    ASSERT_TRUE(f.Idle());
    EXPECT_EQ(f.Finished.size(), 1u);
}

TEST(HubWorker, EachRunKeepsItsSlotAndCancelEndsIt) {
    TPromptsScope prompts;
    THubFixture f;
    WriteLongFixture(f.Dir("long.wav"));
    WriteDelayedFixture(f.Dir("short.dat"), 4096);
    f.Slot(0, f.Dir("long.wav"), 0);
    f.Slot(1, f.Dir("short.dat"), 0);
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(0));
    // A second start of the running worker is refused; the other worker runs its own slot.
    EXPECT_FALSE(f.Hub.ExecuteCrossSpectrum(1));
    ASSERT_TRUE(f.Hub.ExecuteAverage(1));
    ASSERT_TRUE(WaitFor([&] { return !f.Hub.AverageRunning(); }));
    ASSERT_EQ(f.Finished.size(), 1u);
    EXPECT_EQ(f.Finished[0], f.Hub.AveragedSpectrumList().Items(1));
    EXPECT_TRUE(f.Hub.CrossSpectrumRunning());
    // The cross worker has averaged a frame (on a busy machine it may not have yet): a run
    // cancelled before its first frame closes no statistics and reports nothing.
    const size_t shown = f.Panel.Spans.size();
    ASSERT_TRUE(WaitFor([&] { return f.Panel.Spans.size() > shown && f.Panel.Spans.back() > 0; }));
    EXPECT_TRUE(f.Hub.CrossSpectrumRunning());
    f.Hub.Cancel();
    ASSERT_TRUE(f.Idle());
    // The clean-up ran once, for the cross worker's own slot.
    ASSERT_EQ(f.Finished.size(), 2u);
    EXPECT_EQ(f.Finished[1], f.Hub.CrossSpectrumList().Items(0));
    EXPECT_FALSE(f.Panel.Busy);
}

TEST(HubWorker, NoFramesShowNoneAndResizingWaitsForTheWorker) {
    TPromptsScope prompts;
    THubFixture f;
    WriteAveragingFixture(f.Dir("stereo.dat"));
    // A selection shorter than one frame: the first step meets the end.
    TSlotItem& s = f.Slot(0, f.Dir("stereo.dat"), 0);
    s.SetSelectionStart(100);
    s.SetSelectionStop(300);
    ASSERT_TRUE(f.Hub.ExecuteAverage(0));
    ASSERT_TRUE(f.Idle());
    for (const std::string& t : f.Panel.Texts) EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    for (double span : f.Panel.Spans) EXPECT_FALSE(std::isnan(span));
    // Nothing was averaged: no statistics to show, and no error either.
    EXPECT_TRUE(prompts->Messages.empty());
    EXPECT_TRUE(f.Finished.empty());
    EXPECT_EQ(f.Hub.AveragedSpectrumList().Items(0)->Stats().Averaged(), 0u);
    EXPECT_FALSE(f.Panel.Busy);

    // Resizing while a run is on cancels and waits for it first.
    WriteLongFixture(f.Dir("long.wav"));
    f.Slot(1, f.Dir("long.wav"), 0);
    ASSERT_TRUE(f.Hub.ExecuteAverage(1));
    f.SlotList.SetCount(2);
    f.Hub.UpdateConnections(f.SlotList);
    EXPECT_FALSE(f.Hub.AverageRunning());
    EXPECT_EQ(f.Hub.AveragedSpectrumList().Count(), 2);
}

// Opening, closing or moving a file in any slot reconnects the chains at their size: the
// runs and overview builds on them go on.
TEST(HubWorker, RunsAndOverviewBuildsGoOnWhileTheChainsKeepTheirSize) {
    TPromptsScope prompts;
    THubFixture f;
    std::filesystem::create_directories(f.Dir("peak"));
    f.State.SetRepositoryPath(f.Dir("peak/"));
    f.Hub.SetRepositoryPath(f.Dir("peak/"));
    WriteLongFixture(f.Dir("long.wav"));
    f.Slot(0, f.Dir("long.wav"), 0);
    f.Slot(1, f.Dir("long.wav"), 1);
    ASSERT_TRUE(f.Hub.ExecuteAverage(0));
    ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(1));
    TSignalBrowse& builder = *f.Hub.SignalBrowseList().Items(2);
    builder.OpenBrowseFile(f.Dir("long.wav"));
    ASSERT_TRUE(builder.ProgressThread().LoopThread());
    // Another slot takes a file and one lets its file go.
    f.Slot(3, f.Dir("long.wav"), 0);
    f.SlotList.Items(1)->SetName("renamed");
    f.Hub.UpdateConnections(f.SlotList);
    f.SlotList.Items(3)->Reset();
    f.Hub.UpdateConnections(f.SlotList);
    EXPECT_TRUE(f.Hub.AverageRunning());
    EXPECT_TRUE(f.Hub.CrossSpectrumRunning());
    EXPECT_TRUE(builder.ProgressThread().LoopThread());
    EXPECT_TRUE(f.Finished.empty());
    f.Hub.StopAll();
    EXPECT_FALSE(builder.ProgressThread().LoopThread());
    EXPECT_TRUE(prompts->Messages.empty());
}

// A run the program ends before the end of its selection (the chains are resized, the
// program stops its work for a configuration load, the window closes) has averaged only
// part of the file: its clean-up shows nothing and reports no result.
TEST(HubWorker, RunsTheProgramEndsShowNoResult) {
    struct TCase {
        const char* What;
        std::function<void(THubFixture&)> End;
    };
    const TCase cases[] = {
        {"chains resized",
         [](THubFixture& F) {
             F.SlotList.SetCount(5);
             F.Hub.UpdateConnections(F.SlotList);
         }},
        {"every run stopped", [](THubFixture& F) { F.Hub.StopAll(); }},
        {"the window closes", [](THubFixture& F) { F.Hub.Suspend(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPromptsScope prompts;
        THubFixture f;
        WriteLongFixture(f.Dir("long.wav"));
        f.Slot(0, f.Dir("long.wav"), 0);
        f.Slot(1, f.Dir("long.wav"), 0);
        ASSERT_TRUE(f.Hub.ExecuteAverage(0));
        ASSERT_TRUE(f.Hub.ExecuteCrossSpectrum(1));
        // A worker has averaged frames (the panel shows the progress of both).
        ASSERT_TRUE(WaitFor([&] { return !f.Panel.Spans.empty() && f.Panel.Spans.back() > 0; }));
        c.End(f);
        ASSERT_TRUE(f.Idle());
        EXPECT_TRUE(f.Finished.empty());
        EXPECT_TRUE(prompts->Messages.empty());
        EXPECT_FALSE(f.Panel.Busy);
        EXPECT_FALSE(f.Panel.Visible);
    }
}

// A slot's overview closes only once its build has ended.
TEST(HubWorker, ClosingAnOverviewEndsItsBuildFirst) {
    TPromptsScope prompts;
    THubFixture f(2);
    std::filesystem::create_directories(f.Dir("peak"));
    f.State.SetRepositoryPath(f.Dir("peak/"));
    f.Hub.SetRepositoryPath(f.Dir("peak/"));
    WriteLongFixture(f.Dir("long.wav"));
    TSignalBrowse& builder = *f.Hub.SignalBrowseList().Items(1);
    builder.OpenBrowseFile(f.Dir("long.wav"));
    ASSERT_TRUE(builder.ProgressThread().LoopThread());
    f.Hub.CloseOverview(1);
    EXPECT_FALSE(builder.ProgressThread().LoopThread());
    EXPECT_FALSE(builder.UpdateInProgress());
}

// The program's progress panel starts every averaging run and every batch job at
// position 0, span 0: its range puts the position at the range's minimum. (A suite of its
// own: the thread checker's pass, which takes the hub's worker cases, leaves out running
// batch jobs.)
TEST(HubPanel, RunsAndJobsStartAtPositionZero) {
    TPromptsScope prompts;
    THubFixture f;
    TRixPositionPanel panel;
    f.Hub.SetProgressPanel(&panel);
    const auto moved = [&] {
        panel.SetProgressRange(0, 100);
        panel.SetSliderPosition(40);
        panel.SetProgressSpan(10);
        ASSERT_EQ(panel.SliderPosition(), 40);
    };
    WriteAveragingFixture(f.Dir("stereo.dat"));
    f.Slot(0, f.Dir("stereo.dat"), 0);
    moved();
    ASSERT_TRUE(f.Hub.ExecuteAverage(0));
    EXPECT_EQ(panel.SliderPosition(), 0);
    EXPECT_EQ(panel.SliderSpan(), 0);
    EXPECT_EQ(panel.Caption().toStdString(), "Averaging file 0%");
    ASSERT_TRUE(f.Idle());

    TScriptedJob job;
    job.Files = {f.Dir("stereo.dat")};
    f.State.FileProcessing().SetDestinationFile("_c");
    moved();
    ASSERT_TRUE(f.Hub.Pool().FileProcess("TFileConvert", fpBatch, job));
    EXPECT_EQ(panel.SliderPosition(), 0);
    EXPECT_EQ(panel.SliderSpan(), 0);
    ASSERT_TRUE(WaitFor([&] { return !f.Hub.Pool().Running(); }));
    f.Hub.SetProgressPanel(&f.Panel);
}

TEST(HubWorker, DestroyingTheHubWaitsForItsWorkers) {
    TPromptsScope prompts;
    TTempDir dir("brevant_hub_end");
    WriteLongFixture(dir("long.wav"));
    TSlotList slotList;
    slotList.SetCount(2);
    TRecordingPanel panel;
    {
        TLedrovaAppState state;
        TProcessing hub(state);
        hub.UpdateConnections(slotList);
        hub.SetProgressPanel(&panel);
        for (int s = 0; s < 2; ++s) {
            slotList.Items(s)->SetFileName(dir("long.wav"));
            slotList.Items(s)->SetSamplesToAnalyzePerFrame(512);
        }
        ASSERT_TRUE(hub.ExecuteAverage(0));
        ASSERT_TRUE(hub.ExecuteCrossSpectrum(1));
        EXPECT_TRUE(panel.Busy);
    }
    // Both runs were cancelled and their clean-ups ran before the chains went (the
    // sanitizer builds see any use of a freed chain).
    EXPECT_FALSE(panel.Busy);
    EXPECT_FALSE(panel.Visible);
}

}  // namespace test_processing_hub
}  // namespace

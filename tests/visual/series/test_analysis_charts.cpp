// The signal and spectrum charts: a file read, analysed and drawn update by update, the
// part of complex signals and of spectra drawn, confidence limits, the owner's redraw,
// updates from a worker thread, marking tools, the frame and the chart's stream.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QImage>

#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/vector/vec_list.h"
#include "platform/streams.h"
#include "signalio/reader/signal_read.h"
#include "signalio/writer/signal_write.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "tests/visual/series/analysis_chart_test_support.h"
#include "visual/chart/chart_stream.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_analysis_charts {

using namespace analysis_chart_test;

// Each point of Series sits at Offset + i·Step, both taken in the sample type, with value Values[i].
void ExpectDrawn(const TChartSeries& Series, const TVec& Values, double Offset, double Step) {
    // The cast comes first because the drawn positions are built from sample-type values: if that
    // type is narrower than double, a step such as 1/8000 is already rounded, and the expectation
    // has to carry the same rounding.
    const double offset = static_cast<TSample>(Offset), step = static_cast<TSample>(Step);
    // A length mismatch returns from this helper before the loop can index past the shorter side.
    // It doesn't stop the calling test, which goes on to its next statement.
    ASSERT_EQ(Series.Count(), Values.Length());
    for (int i = 0; i < Series.Count(); ++i) {
        // The tolerance grows with the position: about 1e-12 near zero, and relative to the size
        // of the value further out. The drawn values themselves are compared exactly on the next
        // line.
        EXPECT_NEAR(Series.XValues()[i], offset + i * step, 1e-12 * (1 + std::fabs(offset + i * step))) << i;
        EXPECT_EQ(Series.YValues()[i], static_cast<double>(Values.Values()[i])) << i;
    }
}

// One Pull on the analyser drives the whole chain: the reader delivers its next frame, which
// redraws the signal chart, and the analyser's own update redraws the spectrum chart. The test
// checks that a pull causes exactly one redraw per chart and that the points match the data held
// at that moment.
TEST(AnalysisCharts, ReaderToAnalyserToChartsOncePerUpdate) {
    TTempDir dir;
    const std::string file = (dir.Path() / "tone.wav").string();
    TVec tone;
    tone.SetLength(4096);
    // Rounding to whole numbers within ±10000 keeps the tone inside the range of a 16-bit sample.
    for (int i = 0; i < tone.Length(); ++i) tone.Values()[i] = static_cast<TSample>(std::round(10000 * std::sin(0.3 * i)));
    SaveSignalFile({&tone}, file, prSmallInt, 8000);

    TSignalRead reader(nullptr);
    reader.SetFileName(file);
    reader.OpenFile();
    // 4096 samples hold 16 frames of 256, so the three pulls below stay well inside the file. The
    // frame length also sets the line spacing checked at the end: 8000 / 256 = 31.25.
    reader.SetLength(256);
    TSpectrumAnalyzer analyser(nullptr);
    analyser.SetInput(&reader);
    TRecordingChart<TSignalChart> signalChart;
    TRecordingChart<TSpectrumChart> spectra;
    TFastLineSeries signalSeries(nullptr), spectrumSeries(nullptr);
    signalSeries.SetParentChart(&signalChart);
    spectrumSeries.SetParentChart(&spectra);
    TSignalTeeItem* signalItem = signalChart.Signals().Add();
    signalItem->SetInput(&reader);
    signalItem->SetSeries(&signalSeries);
    // This item is given no series, unlike the signal item above. A spectrum item without one
    // takes the chart's series at its own position, here spectrumSeries for item 0.
    spectra.Spectrums().Add()->SetInput(&analyser);

    std::vector<double> previous;
    for (int update = 1; update <= 3; ++update) {
        analyser.Pull();
        // Drawn holds the index of the item behind every redraw and isn't cleared between rounds,
        // so after the second pull it must be {0, 0}. A double redraw would make it too long.
        EXPECT_EQ(signalChart.Drawn, std::vector<int>(update, 0));
        EXPECT_EQ(spectra.Drawn, std::vector<int>(update, 0));
        ExpectDrawn(signalSeries, reader.Data(), reader.MinX(), reader.Dt());
        ExpectDrawn(spectrumSeries, analyser.Amplt(), analyser.BandWidthL(), analyser.HzRes());
        // The frames differ, so each update really redrew.
        std::vector<double> now(signalSeries.YValues().Data(), signalSeries.YValues().Data() + signalSeries.Count());
        // A frame advances the sine by 0.3 · 256 = 76.8 radians, about 12.22 turns, so the next
        // one starts at another phase. In the first round previous is still empty and the check
        // passes trivially.
        EXPECT_NE(now, previous);
        previous = now;
    }
    signalChart.SetAntialiasing(false);
    spectra.SetAntialiasing(false);
    chart_test_support::SavePicture(signalChart.TeeCreateImage(480, 240), "analysis_chart_signal");
    chart_test_support::SavePicture(spectra.TeeCreateImage(480, 240), "analysis_chart_spectrum");
    EXPECT_DOUBLE_EQ(reader.Dt(), 1.0 / 8000);
    EXPECT_DOUBLE_EQ(analyser.HzRes(), 8000.0 / 256);
}

TEST(AnalysisCharts, SignalTimesAndComplexParts) {
    TSignal signal(nullptr);
    TVec data;
    data.Size(3, true);
    // The first value is a 3-4-5 triangle and the others lie on an axis, so the magnitudes 5, 1
    // and 2 come out as whole numbers and can be compared exactly.
    const TCplx values[] = {{3, 4}, {-1, 0}, {0, -2}};
    for (int i = 0; i < 3; ++i) data.CValues()[i] = values[i];
    signal.SetData(&data);
    // A frequency of 4 gives a step of 0.25, so the times from 1.5 are 1.5, 1.75 and 2.0. They are
    // all exact in binary, which is why the points below need no tolerance.
    signal.SetSamplingFrequency(4);
    signal.SetMinX(1.5);
    TSignalChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    TSignalTeeItem* item = chart.Signals().Add();
    item->SetInput(&signal);
    item->SetSeries(&series);
    EXPECT_TRUE(chart.HasComplexData());

    const std::pair<TComplexSignalPart, std::vector<double>> cases[] = {
        {cspReal, {3, -1, 0}}, {cspImaginary, {4, 0, -2}}, {cspMagnitude, {5, 1, 2}}};
    for (const auto& [part, expected] : cases) {
        chart.SetComplexSignalPart(part);
        // The explicit update makes the series show the part just chosen, so the check doesn't
        // depend on whether the setter redraws by itself.
        signal.UpdateNotify();
        EXPECT_EQ(Points(series), (std::vector<std::pair<double, double>>{
                                      {1.5, expected[0]}, {1.75, expected[1]}, {2.0, expected[2]}}))
            << part;
    }
    // Only items with a series count for complex data.
    item->SetSeries(nullptr);
    EXPECT_FALSE(chart.HasComplexData());
}

TEST(AnalysisCharts, CaptionsAndTheOwnersRedraw) {
    TSignal signal(nullptr);
    Fill(signal, {1, 2}, 1);
    TRecordingChart<TSignalChart> chart;
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    TSignalTeeItem* item = chart.Signals().Add();
    item->SetInput(&signal);
    item->SetSeries(&series);
    item->SetCaption("Slot 1");
    series.SetTitle("Old");

    // With automatic updating off, a notification must leave both the record and the series
    // untouched. The points and the caption arrive together when the owner calls DrawAllValues.
    chart.SetAutoAnalysisUpdate(false);
    signal.UpdateNotify();
    EXPECT_TRUE(chart.Drawn.empty());
    EXPECT_EQ(series.Count(), 0);
    chart.DrawAllValues();
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(series.Title(), "Slot 1");

    // The caption is applied again at every draw.
    chart.SetAutoAnalysisUpdate(true);
    // Putting the old title back makes the next check meaningful: without it, "Slot 1" could be
    // left over from the earlier draw.
    series.SetTitle("Old");
    signal.UpdateNotify();
    EXPECT_EQ(series.Title(), "Slot 1");
}

TEST(AnalysisCharts, SpectrumPartSwitch) {
    TSignal in(nullptr);
    Fill(in, {1, 2, 0, -1, 3, 1, 0, 2}, 8);
    TSpectrumAnalyzer analyser(nullptr);
    analyser.SetInput(&in);
    // The analysis runs before the chart is linked, so the chart's record of redraws is still
    // empty when the cases start.
    analyser.Update();
    TRecordingChart<TSpectrumChart> chart;
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    chart.Spectrums().Add()->SetInput(&analyser);
    int modes = 0;
    chart.OnSpectrumMode = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &chart);
        ++modes;
    };

    // {value set, part then, redraws, mode events}, cumulative.
    const struct {
        int Value;
        TSpectrumPart Part;
        size_t Draws;
        int Modes;
    } cases[] = {{sppAmplt, sppAmplt, 0, 0}, {sppPhase, sppPhase, 1, 1}, {2, sppAmplt, 2, 2}, {7, sppAmplt, 2, 2}};
    // The cases build on one another. Setting the part already shown does nothing, while a real
    // change causes one redraw and one event. The value 2 falls back to sppAmplt, which is a
    // change after sppPhase; 7 falls back to it as well, but by then it is the current part and
    // the counts stay at 2.
    for (const auto& c : cases) {
        chart.SetSpectrumPart(static_cast<TSpectrumPart>(c.Value));
        EXPECT_EQ(chart.SpectrumPart(), c.Part) << c.Value;
        EXPECT_EQ(chart.Drawn.size(), c.Draws) << c.Value;
        EXPECT_EQ(modes, c.Modes) << c.Value;
        // Until the first redraw the series is empty, so there is nothing to compare it with.
        if (c.Draws > 0) ExpectDrawn(series, c.Part == sppPhase ? analyser.Phase() : analyser.Amplt(), 0, 1);
    }
}

// A mark tool that shows confidence limits and counts what the chart asks of it.
class TLimitsTool : public TTeeCustomTool, public TConfidenceLimitsTool, public TMarkingTool {
public:
    TLimitsTool() : TTeeCustomTool(nullptr) {}
    TChartSeries* UpperLimitSeries() const override { return FUpper; }
    TChartSeries* LowerLimitSeries() const override { return FLower; }
    void SetCursorActive(bool Value) override { CursorActive = Value; }
    void ClearMarks() override { ++Cleared; }
    TChartSeries* FUpper = nullptr;
    TChartSeries* FLower = nullptr;
    // Starts as true so that finding it false later proves the chart's call reached the tool.
    bool CursorActive = true;
    int Cleared = 0;
};

TEST(AnalysisCharts, ConfidenceLimitsOnlyWhenAllHold) {
    TSignal in(nullptr);
    Fill(in, {1, 2, 0, -1, 3, 1, 0, 2}, 8);
    TSpectrumAnalyzer analyser(nullptr);
    analyser.SetInput(&in);
    analyser.Update();
    const int lines = analyser.Amplt().Length();
    TSpectrumChart chart(nullptr);
    TLineSeries first(nullptr), second(nullptr), upper(nullptr), lower(nullptr);
    first.SetParentChart(&chart);
    second.SetParentChart(&chart);
    auto* tool = new TLimitsTool;
    tool->SetParentChart(&chart);
    // The tool holds plain pointers and doesn't own these series. They are given no parent chart,
    // so the spectrum items can't pick them up as their own.
    tool->FUpper = &upper;
    tool->FLower = &lower;
    chart.Spectrums().Add()->SetInput(&analyser);
    chart.Spectrums().Add()->SetInput(&analyser);

    const struct {
        bool StdDev;
        int Vectors;
        bool Visible;
        int Index;
        TSpectrumPart Part;
        double Upper;  // the value drawn into the upper series; 0: both emptied
    } cases[] = {
        {true, 2, true, 1, sppAmplt, 10},  {true, 2, true, 1, sppPhase, 20},  {false, 2, true, 1, sppAmplt, 0},
        {true, 1, true, 1, sppAmplt, 0},   {true, 3, true, 1, sppAmplt, 0},   {true, 2, false, 1, sppAmplt, 0},
        {true, 2, true, 0, sppAmplt, 0},   {true, 2, true, 5, sppAmplt, 0},
    };
    for (const auto& c : cases) {
        analyser.Stats().SetCalcStdDev(c.StdDev);
        for (TVecList* list : {&analyser.Stats().UpperLimit(), &analyser.Stats().LowerLimit()}) {
            list->SetCount(c.Vectors);
            for (int k = 0; k < c.Vectors; ++k) {
                list->Items(k)->SetLength(lines);
                // The fill tells the vectors apart: the upper ones hold 10 and 20, the lower ones
                // -1 and -2. Drawing the phase therefore has to show 20 and -2, the second vector
                // of each list, and the lower value equals -Upper / 10.
                list->Items(k)->SetVal(list == &analyser.Stats().UpperLimit() ? 10.0 * (k + 1) : -1.0 * (k + 1));
            }
        }
        chart.ConfidenceIntervalVisible = c.Visible;
        chart.ConfidenceIntervalIndex = c.Index;
        chart.SetSpectrumPart(c.Part);
        // A stale point tells emptied from untouched: a series the chart ignores would still count
        // 1. It is added after the part is set, because that setter can redraw and would remove it
        // too early.
        upper.AddXY(0, 99);
        lower.AddXY(0, 99);
        chart.DrawAllValues();
        const std::string what = std::to_string(c.StdDev) + " " + std::to_string(c.Vectors) + " " +
                                 std::to_string(c.Visible) + " " + std::to_string(c.Index) + " " + std::to_string(c.Part);
        if (c.Upper == 0) {
            EXPECT_EQ(upper.Count(), 0) << what;
            EXPECT_EQ(lower.Count(), 0) << what;
            continue;
        }
        ASSERT_EQ(upper.Count(), lines) << what;
        ASSERT_EQ(lower.Count(), lines) << what;
        EXPECT_EQ(upper.YValues()[lines - 1], c.Upper) << what;
        EXPECT_EQ(lower.YValues()[0], -c.Upper / 10) << what;
        EXPECT_DOUBLE_EQ(upper.XValues()[1], analyser.HzRes()) << what;
    }

    // The marking tools among the chart's tools, and no other.
    auto* line = new TColorLineTool(nullptr);
    // A tool that is not a marking tool stands beside the limits tool, so the two calls below have
    // to pick out the right one and leave the other in place.
    line->SetParentChart(&chart);
    chart.DeactivateMarkingTools();
    chart.ClearMarks();
    EXPECT_FALSE(tool->CursorActive);
    EXPECT_EQ(tool->Cleared, 1);
    EXPECT_EQ(chart.GetTool(1), line);
    delete line;
    delete tool;
}

// Updates sent from another thread only queue a redraw, which runs when the chart's thread handles
// its events. Several updates of one item before that point collapse into one redraw, while
// different items keep their own.
TEST(AnalysisCharts, WorkerUpdatesDrawOnceOnTheChartsThread) {
    TSignal signal(nullptr);
    Fill(signal, {1, 2, 3}, 1);
    TSignal other(nullptr);
    Fill(other, {4, 5}, 1);
    TRecordingChart<TSignalChart> chart;
    TLineSeries series(nullptr), otherSeries(nullptr);
    series.SetParentChart(&chart);
    otherSeries.SetParentChart(&chart);
    TSignalTeeItem* item = chart.Signals().Add();
    item->SetInput(&signal);
    item->SetSeries(&series);
    TSignalTeeItem* otherItem = chart.Signals().Add();
    otherItem->SetInput(&other);
    otherItem->SetSeries(&otherSeries);

    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) signal.UpdateNotify();
        other.UpdateNotify();
    });
    // Joining first means that all six notifications have been sent and that Drawn is read with no
    // other thread running. It must still be empty, since nothing has handled the events yet.
    worker.join();
    EXPECT_TRUE(chart.Drawn.empty());
    EXPECT_EQ(series.Count(), 0);
    QCoreApplication::processEvents();
    // Five updates of signal and one of other give two redraws, one per item.
    EXPECT_EQ(chart.Drawn, std::vector<int>({0, 1}));
    EXPECT_EQ(chart.Threads, std::vector<QThread*>(2, QThread::currentThread()));
    EXPECT_EQ(series.Count(), 3);
    EXPECT_EQ(otherSeries.Count(), 2);

    // A posted redraw that fails shows its message instead of raising into the event loop.
    TSpectrum spectrum(nullptr);
    // Complex amplitudes make the redraw fail with "Y.Complex", the message expected below.
    spectrum.Amplt().Size(2, true);
    TSpectrumChart spectra(nullptr);
    TLineSeries spectrumSeries(nullptr);
    spectrumSeries.SetParentChart(&spectra);
    spectra.Spectrums().Add()->SetInput(&spectrum);
    // The recorder has to be in place before the events are handled, because the message is shown
    // from inside the queued redraw.
    TPromptsScope prompts;
    std::thread failing([&] { spectrum.UpdateNotify(); });
    failing.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts->Messages, std::vector<std::string>({"Y.Complex"}));

    // A redraw posted for a chart that is gone by the time it would run does nothing.
    auto* gone = new TRecordingChart<TSignalChart>;
    gone->Signals().Add()->SetInput(&signal);
    std::thread late([&] { signal.UpdateNotify(); });
    late.join();
    // The order matters: the join guarantees that the update was sent, and the chart is deleted
    // before the events run. There is nothing to compare afterwards; the test passes if handling
    // the events completes normally.
    delete gone;
    QCoreApplication::processEvents();
}

TEST(AnalysisCharts, FrameAroundTheChart) {
    using chart_test_support::At;
    const QRgb shadow = qRgb(0xA0, 0xA0, 0xA0), white = qRgb(255, 255, 255);
    const struct {
        TPanelBevel Bevel;
        QRgb TopLeft, BottomRight;
    } cases[] = {{bvLowered, shadow, white}, {bvRaised, white, shadow}, {bvNone, white, white}};
    for (const auto& c : cases) {
        TSpectrumChart chart(nullptr);
        chart.SetAntialiasing(false);
        chart.SetBevelOuter(c.Bevel);
        const QImage image = chart.TeeCreateImage(120, 90);
        chart_test_support::SavePicture(image, QString("analysis_chart_bevel_%1").arg(c.Bevel));
        // In a 120 by 90 image the last column is 119 and the last row 89. The bottom-left corner
        // takes the colour of the left edge. On the right the upper probe sits at row 1, leaving
        // out the corner pixel where the top and right edges meet.
        EXPECT_EQ(At(image, 0, 0), c.TopLeft) << c.Bevel;
        EXPECT_EQ(At(image, 0, 89), c.TopLeft) << c.Bevel;
        EXPECT_EQ(At(image, 119, 89), c.BottomRight) << c.Bevel;
        EXPECT_EQ(At(image, 119, 1), c.BottomRight) << c.Bevel;
    }
}

std::vector<uint8_t> Saved(TCustomChart& Chart) {
    TMemoryStream s;
    ChartToStream(Chart, s, 1);
    return s.Bytes();
}

TEST(AnalysisCharts, ItemsTravelWithTheChartsStream) {
    TSpectrumChart chart(nullptr);
    auto* series = new TFastLineSeries(&chart);
    series->SetName("Spectra_Slot0");
    series->SetParentChart(&chart);
    TSpectrumTeeItem* item = chart.Spectrums().Add();
    item->SetSeries(series);
    item->SetCaption("Left");
    // No list is set, so the index is just a stored number here, which is enough to see it survive
    // the stream.
    item->SetInputsItemIndex(2);
    // The second item names no series and must still be unbound after loading and LocateSeries.
    chart.Spectrums().Add();
    const std::vector<uint8_t> plain = Saved(chart);
    // The published defaults stay out of the stream.
    const std::string text(plain.begin(), plain.end());
    // Property names stand in the stream as readable text, so a plain search finds any that were
    // written. This has to use the bytes saved before the setters below change these values.
    for (const char* name : {"BevelOuter", "PixelDownSample", "AutoAnalysisUpdate", "SpectrumPart", "View3D"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;

    chart.SetPixelDownSample(true);
    chart.SetAutoAnalysisUpdate(false);
    chart.SetBevelOuter(bvRaised);
    chart.SetSpectrumPart(sppPhase);
    const std::vector<uint8_t> bytes = Saved(chart);
    TSpectrumChart loaded(nullptr);
    TMemoryStream in(bytes);
    ChartFromStream(loaded, in);
    // Items refer to their series by name in the stream; this call binds them now that the loaded
    // chart holds its series.
    loaded.Spectrums().LocateSeries();
    ASSERT_EQ(loaded.Spectrums().Count(), 2);
    const TSpectrumTeeItem* back = loaded.Spectrums().Items(0);
    // Without this check the next comparison would also pass if the item were unbound and
    // FindSeries found nothing, as both sides would be null.
    ASSERT_NE(back->Series(), nullptr);
    EXPECT_EQ(back->Series(), loaded.FindSeries("Spectra_Slot0"));
    EXPECT_EQ(back->Caption(), "Left");
    EXPECT_EQ(back->InputsItemIndex(), 2);
    EXPECT_EQ(loaded.Spectrums().Items(1)->Series(), nullptr);
    EXPECT_TRUE(loaded.PixelDownSample());
    EXPECT_FALSE(loaded.AutoAnalysisUpdate());
    EXPECT_EQ(loaded.BevelOuter(), bvRaised);
    EXPECT_EQ(loaded.SpectrumPart(), sppPhase);
    // Saving the loaded chart again and comparing bytes also covers stored settings that the
    // checks above don't name.
    EXPECT_EQ(Saved(loaded), bytes);
}

}  // namespace test_analysis_charts
}  // namespace

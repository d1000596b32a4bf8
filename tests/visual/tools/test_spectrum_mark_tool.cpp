// The spectrum mark tool on a shown spectrum chart: the pointer snaps to peaks, clicks
// place and remove marks by mode, the marks stand on the axis in two rows with their texts,
// the cursor switches the axis settings, and a peak-filtering click removes the peak from
// the signal the spectrum is computed from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QCoreApplication>

#include "../../visual/chart/chart_test_support.h"
#include "../../visual/controls/recording_prompts.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "mark_tool_test_support.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec_list.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace test_spectrum_mark_tool {

using namespace mark_tool_test;

// A spectrum of Lines lines 10 Hz apart from 0 Hz, zero but for the peaks put in.
struct TSpectrumFixture : TMarkChart<TSpectrumChart, TSpectrumMarkTool> {
    TSpectrum Spectrum{nullptr};
    // Counts the chart's events for finished markings, so a test can tell a click that completes a
    // marking from one that only begins it.
    int AfterMarkPeak = 0;

    explicit TSpectrumFixture(int Lines = 1024) {
        Spectrum.SetLength(Lines);
        Spectrum.SetSamplingFrequency(20.0 * Lines);
        Spectrum.Amplt().SetZero();
        Spectrum.Phase().SetZero();
        TSpectrumTeeItem* item = Chart.Spectrums().Add();
        item->SetInput(&Spectrum);
        item->SetSeries(&Line);
        Chart.BottomAxis().Title().SetText("Frequency");
        // The event has to carry the tool as its sender, although the chart is what raises it.
        Chart.OnAfterMarkPeak = [this](TObject* Sender) {
            EXPECT_EQ(Sender, &Tool);
            ++AfterMarkPeak;
        };
    }
    // A peak of height A at Bin with flanks of A / 2.
    void Peak(int Bin, double A) {
        // Bin needs a line on both sides, since the flanks are written without a range check.
        // Equal flanks let the peak lean to neither side, so tests can compare the snapped
        // frequency exactly with Bin * 10. A later call overwrites what it meets, so peaks must
        // stand at least three lines apart to keep their shape.
        TSample* a = Spectrum.Amplt().Values();
        a[Bin] = static_cast<TSample>(A);
        a[Bin - 1] = a[Bin + 1] = static_cast<TSample>(A / 2);
    }
    // The amplitudes have to reach the line series before painting; the paint then rebuilds the
    // points and texts of the marks, which a test reads after AddMark.
    void Redraw() {
        Chart.DrawAllValues();
        Paint();
    }
    // Sorted, so that the comparisons do not depend on the order in which a mode adds its marks.
    std::vector<double> MarkFreqs() const {
        std::vector<double> f;
        for (int i = 0; i < Spectrum.Marks().Count(); ++i) f.push_back(Spectrum.Marks().Values(i).Freq);
        std::sort(f.begin(), f.end());
        return f;
    }
    // Goes straight to the spectrum's list and past the tool, so it raises no event and leaves
    // AfterMarkPeak as it was.
    void AddMark(double Freq, double Amplt, double Phase = 0) {
        TMarkRecord m;
        m.Freq = Freq, m.Amplt = Amplt, m.Phase = Phase;
        Spectrum.Marks().Add(m);
    }
};

TEST(SpectrumMarkTool, CursorSnapsToThePeakInItsWindow) {
    // 4096 lines over about 560 pixels: 7 lines a pixel, a window of about 10 lines each side.
    struct TCase {
        const char* What;
        int PointerBin;
        int Expected;  // -1: the pointer's own line (no snapping on flat ground)
    } cases[] = {
        {"flat ground beside a peak", 1003, 1000},
        {"a small local maximum near a larger peak", 1007, 1000},
        {"far from every peak", 1400, -1},
        {"down a long flank, beyond the window", 2030, 2000},
    };
    for (const TCase& c : cases) {
        TSpectrumFixture f(4096);
        f.Peak(1000, 10);
        f.Peak(1006, 1);
        TSample* a = f.Spectrum.Amplt().Values();
        for (int i = 0; i <= 60; ++i) a[2000 + i] = static_cast<TSample>(60 - i);
        f.Chart.DrawAllValues();
        f.Show();
        const QPoint p = f.At(c.PointerBin * 10.0);
        // One pixel covers several lines, so the pixel chosen for a line may map back to a
        // neighbouring one. The pointer's frequency is therefore read back from the pixel instead
        // of taken from PointerBin.
        const double step = 10.0, pointer = f.Chart.BottomAxis().CalcPosPoint(p.x());
        if (c.Expected >= 0) {
            EXPECT_EQ(f.Tool.ActiveMark().Freq, c.Expected * step) << c.What;
        } else {
            // Off the peaks the mark takes a line next to the pointer's exact frequency, which can
            // differ from it by up to one spacing.
            EXPECT_NEAR(f.Tool.ActiveMark().Freq, pointer, step) << c.What;
            // Guards against a snap to the peak at 10000 Hz: the pointer is about 4000 Hz away
            // from it, and a mark within 1000 Hz would mean it had been pulled over.
            EXPECT_GT(std::abs(f.Tool.ActiveMark().Freq - 10000), 100 * step) << c.What;
        }
        // The candidate shows as the one point of the mark series, at the snapped line.
        EXPECT_EQ(XValues(f.Marks), std::vector<double>{f.Tool.ActiveMark().Freq}) << c.What;
        // Hovering shows a candidate but must not store it.
        EXPECT_EQ(f.Spectrum.Marks().Count(), 0) << c.What;
    }
}

// A single-mode click on a marked peak removes the mark, while a harmonic click on a marked family
// leaves it as it is. The event follows all four clicks, including the one that removes and the
// one that adds nothing, hence the counts 2 and 4.
TEST(SpectrumMarkTool, SingleClickTogglesAndHarmonicOnlyAdds) {
    TSpectrumFixture f;
    f.Peak(100, 5);
    f.Spectrum.SetHarmonics(12);  // 11 and 12 kHz lie beyond the 10.24 kHz band
    f.Chart.DrawAllValues();
    f.Show();
    f.Click(f.At(1000));
    EXPECT_EQ(f.MarkFreqs(), std::vector<double>{1000});
    f.Click(f.At(1000));
    EXPECT_TRUE(f.MarkFreqs().empty());
    EXPECT_EQ(f.AfterMarkPeak, 2);

    f.Tool.SetMarkMode(mmHarmonic);
    f.Move(f.At(1000));
    std::vector<double> harmonics;
    // Of the twelve harmonics asked for, ten fit: 10 * 1000 Hz is below the end of the band at
    // 10240 Hz, 11 * 1000 Hz is above it.
    for (int n = 1; n <= 10; ++n) harmonics.push_back(n * 1000.0);
    EXPECT_EQ(XValues(f.Marks), harmonics);  // the candidates while hovering
    f.Click(f.At(1000));
    EXPECT_EQ(f.MarkFreqs(), harmonics);
    f.Click(f.At(1000));
    EXPECT_EQ(f.MarkFreqs(), harmonics);
    EXPECT_EQ(f.AfterMarkPeak, 4);
}

// A spectrum whose peak estimate lies Shift beside the line it is asked about.
struct TShiftedSpectrum : TSpectrum {
    using TSpectrum::TSpectrum;
    // In hertz, and changeable between two pointer moves, so the estimate can drift while the
    // amplitudes and the pointer's pixel stay the same.
    double Shift = 0;
    // The tool takes the candidate's frequency from this estimate, so the override moves the
    // candidate without touching the data.
    double PeakApproximate(double Freq) override { return Freq + Shift; }
};

// A candidate at the frequency of a shown mark is that mark and shows once; one that live
// data has moved a little off the mark is another frequency and shows beside it.
TEST(SpectrumMarkTool, ACandidateDuplicatesOnlyAShownPointAtItsFrequency) {
    TMarkChart<TSpectrumChart, TSpectrumMarkTool> f;
    TShiftedSpectrum s(nullptr);
    s.SetLength(1024);
    s.SetSamplingFrequency(20.0 * 1024);
    s.Amplt().SetZero();
    s.Phase().SetZero();
    // Two peaks, at 1000 Hz and 3000 Hz: the first gets the mark, the second gives the candidate
    // another place to go.
    for (int bin : {100, 300}) {
        TSample* a = s.Amplt().Values();
        a[bin] = 5;
        a[bin - 1] = a[bin + 1] = 2.5;
    }
    TSpectrumTeeItem* item = f.Chart.Spectrums().Add();
    item->SetInput(&s);
    item->SetSeries(&f.Line);
    f.Chart.DrawAllValues();
    f.Show();
    const QPoint p = f.At(1000);
    f.Click(p);
    ASSERT_EQ(s.Marks().Count(), 1);
    ASSERT_EQ(s.Marks().Values(0).Freq, 1000.0);
    // The pointer returns to the pixel it clicked, so candidate and mark now have the same
    // frequency and must give one point and one axis label, not two.
    f.Move(p);
    f.Paint();
    EXPECT_EQ(f.Tool.ActiveMark().Freq, 1000.0);
    EXPECT_EQ(XValues(f.Marks), std::vector<double>{1000});
    EXPECT_EQ(AxisLabels(f.Chart.BottomAxis()), std::vector<std::string>{"1000.00"});
    // Far less than the 10 Hz spacing, so the candidate still belongs to the marked line. It must
    // nevertheless count as new, which shows that frequencies are compared and not line numbers.
    s.Shift = 0.4;
    f.Move(p);
    f.Paint();
    EXPECT_EQ(f.Tool.ActiveMark().Freq, 1000.4);
    EXPECT_EQ(XValues(f.Marks), (std::vector<double>{1000, 1000.4}));
    // The candidate leaves 1000.4 Hz for the other peak and takes its point along, while the
    // placed mark at 1000 Hz stays.
    f.Move(f.At(3000));
    EXPECT_EQ(XValues(f.Marks), (std::vector<double>{1000, 3000.4}));
    // The spectrum is declared after the chart fixture and so is destroyed before it; the item has
    // to let go of it first.
    item->SetInput(nullptr);
}

TEST(SpectrumMarkTool, TwoClickModesPlaceTheirFamilies) {
    // With clicks at 1000 and 1100 Hz the spacing is 100 Hz. The side-band family is the spacing
    // itself, the carrier 1000 and its neighbours 1000 - 100 = 900 and 1000 + 100 = 1100. The
    // modes family is both clicked lines with their difference 100 and their sum 2100.
    struct TCase {
        TSpectrumMarkMode Mode;
        std::vector<double> Candidates;  // hovering at 1100 Hz after the first click
        std::vector<double> Expected;
    } cases[] = {
        {mmSideBand, {100, 900, 1000, 1100}, {100, 900, 1000, 1100}},
        {mmModes, {100, 1000, 1100, 2100}, {100, 1000, 1100, 2100}},
    };
    for (const TCase& c : cases) {
        TSpectrumFixture f;
        f.Peak(100, 5);
        f.Peak(110, 4);
        f.Tool.SetMarkMode(c.Mode);
        f.Chart.DrawAllValues();
        f.Show();
        f.Click(f.At(1000));
        EXPECT_EQ(f.MarkFreqs(), std::vector<double>{1000}) << c.Mode;
        // The first click already stores its own mark, but the family is complete only with the
        // second, and the event waits for that.
        EXPECT_EQ(f.AfterMarkPeak, 0) << "not after the first click";
        f.Move(f.At(1100));
        // Hovering already shows the whole family, with the mark of the first click as part of it,
        // before the second click stores the rest.
        EXPECT_EQ(XValues(f.Marks), c.Candidates) << c.Mode;
        f.Click(f.At(1100));
        EXPECT_EQ(f.MarkFreqs(), c.Expected) << c.Mode;
        EXPECT_EQ(f.AfterMarkPeak, 1) << c.Mode;
    }
}

TEST(SpectrumMarkTool, FreeStyleMarksThePointersLine) {
    TSpectrumFixture f;
    f.Peak(100, 5);
    f.Tool.SetMarkMode(mmFreeStyle);
    f.Chart.DrawAllValues();
    f.Show();
    const QPoint p = f.At(1300);
    f.Click(p);
    // Read back from the pixel, because a pixel is wider than one line here: a band of 10240 Hz
    // over roughly 560 pixels gives about 18 Hz each.
    const double pointer = f.Chart.BottomAxis().CalcPosPoint(p.x());
    ASSERT_EQ(f.Spectrum.Marks().Count(), 1);
    // The pointer's line is the one at or below it: a pointer at 1307 Hz gives trunc(130.7) * 10 =
    // 1300 Hz. The peak at 1000 Hz must not attract it.
    EXPECT_EQ(f.Spectrum.Marks().Values(0).Freq, std::trunc(pointer / 10) * 10);
}

// Outside the spectrum's band the pointer's line is no line of the spectrum: free-style
// marking shows and places nothing there.
TEST(SpectrumMarkTool, FreeStyleOutsideTheBandPlacesNothing) {
    TSpectrumFixture f(256);  // lines 0 ... 2550 Hz
    f.Peak(100, 5);
    f.Tool.SetMarkMode(mmFreeStyle);
    f.Chart.DrawAllValues();
    // Stretches the axis past the last line, so that there are pixels at 3500 Hz for the pointer
    // to stand on.
    f.Chart.BottomAxis().SetMinMax(0, 4000);
    f.Show();
    const QPoint p = f.At(3500);
    EXPECT_EQ(f.Marks.Count(), 0);
    f.Click(p);
    EXPECT_EQ(f.Spectrum.Marks().Count(), 0);
    // Within the band the pointer's line is marked.
    f.Click(f.At(1300));
    EXPECT_EQ(f.MarkFreqs().size(), 1u);
}

// The texts show the marks' numbers as the doubles they are: an empty format gives the
// general form with 15 digits, in both builds.
TEST(SpectrumMarkTool, MarkTextsFormatTheDoubles) {
    TSpectrumFixture f;
    // With the cursor off no candidate joins in, so the series and the axis hold the added mark
    // alone.
    f.Tool.SetCursorActive(false);
    f.Tool.SetAmpltFormat("");
    f.Tool.SetFreqFormat("");
    // A third tells the two precisions apart: kept as a double it prints as 0.333333333333333, but
    // after a detour through single precision it would print as 0.333333343267441.
    f.AddMark(1234.56789012345, 1.0 / 3);
    f.Redraw();
    ASSERT_EQ(f.Marks.Count(), 1);
    EXPECT_EQ(f.Marks.MarkText(0), "0.333333333333333");
    EXPECT_EQ(AxisLabels(f.Chart.BottomAxis()), std::vector<std::string>{"1234.56789012345"});
}

TEST(SpectrumMarkTool, MarksStandOnTheAxisInTwoRows) {
    TSpectrumFixture f;
    f.Tool.SetCursorActive(false);
    // Added out of order on purpose, because the labels have to come out by rising frequency.
    f.AddMark(2000, 1);
    f.AddMark(1000, 2);
    f.AddMark(1100, 3);
    f.Chart.DrawAllValues();
    f.Show();
    // The leading line break pushes the text of 1100 Hz into the second row, clear of its close
    // neighbour at 1000 Hz; 2000 Hz is back in the first row.
    EXPECT_EQ(AxisLabels(f.Chart.BottomAxis()), (std::vector<std::string>{"1000.00", "\r1100.00", "2000.00"}));
    // The break at the end of the title belongs to the two-row labels and has to vanish again with
    // the marks, as checked after ClearMarks.
    EXPECT_EQ(f.Chart.BottomAxis().Title().Text(), "Frequency\r");
    const auto& labels = f.Chart.BottomAxis().LabelLayout().Labels;
    ASSERT_EQ(labels.size(), 3u);
    // The empty first line counts towards the height, so the label is two lines high and starts at
    // the same top as the others.
    EXPECT_EQ(labels[1].Rect.height(), 2 * labels[0].Rect.height());
    EXPECT_EQ(labels[1].Rect.top(), labels[0].Rect.top());
    chart_test_support::SavePicture(f.Chart.TeeCreateImage(640, 400), "spectrum_marks_on_axis");
    f.Tool.ClearMarks();
    EXPECT_EQ(f.Chart.BottomAxis().Title().Text(), "Frequency");
    EXPECT_EQ(f.Marks.Count(), 0);
    EXPECT_EQ(f.Spectrum.Marks().Count(), 0);
}

TEST(SpectrumMarkTool, NaNAmplitudeStaysWithoutAPoint) {
    TSpectrumFixture f;
    f.Tool.SetCursorActive(false);
    // The mark without a number comes first in the list, so the mark at 2000 Hz is number 1 among
    // the marks but number 0 among the points. A text looked up by the mark's number would go to
    // the wrong point.
    f.AddMark(1000, std::nan(""));
    f.AddMark(2000, 3);
    f.Redraw();
    EXPECT_EQ(f.Spectrum.Marks().Count(), 2);
    EXPECT_EQ(XValues(f.Marks), std::vector<double>{2000});
    // The texts stay with their points.
    EXPECT_EQ(f.Marks.MarkText(0), "3.00");
}

// An analyser whose statistics hold confidence limits of Limit lines: amplitude 4 +/- 0.5
// and phase 0.5 +/- 0.1 at every line.
struct TConfidenceFixture : TMarkChart<TSpectrumChart, TSpectrumMarkTool> {
    TSpectrumAnalyzer Analyzer{nullptr};
    explicit TConfidenceFixture(int Limit) {
        // 64 lines at a rate of 1280 Hz are again 10 Hz apart, as the band of 640 Hz is shared by
        // 64 lines.
        Analyzer.SetLength(64);
        Analyzer.SetSamplingFrequency(1280);
        Analyzer.Amplt().SetVal(4);
        Analyzer.Phase().SetVal(0.5);
        TSpectrumStats& stats = Analyzer.Stats();
        // Entry 0 holds the amplitude limits and entry 1 the phase limits. The expected
        // half-widths are the upper limit less the value: 4.5 - 4 = 0.5 and 0.6 - 0.5 = 0.1.
        stats.UpperLimit().SetCount(2);
        stats.LowerLimit().SetCount(2);
        stats.UpperLimit()[0]->SetLength(Limit);
        stats.UpperLimit()[0]->SetVal(4.5);
        stats.UpperLimit()[1]->SetLength(Limit);
        stats.UpperLimit()[1]->SetVal(0.6);
        TSpectrumTeeItem* item = Chart.Spectrums().Add();
        item->SetInput(&Analyzer);
        item->SetSeries(&Line);
        Tool.SetCursorActive(false);
        TMarkRecord m;
        m.Freq = 100, m.Amplt = 4, m.Phase = 0.5;  // line 10
        Analyzer.Marks().Add(m);
        // Comes last, so that the first picture already has the spectrum bound and the mark in
        // place.
        Show();
    }
};

TEST(SpectrumMarkTool, MarkTextsByTypeAndConfidence) {
    struct TCase {
        TSpectrumMarkType Type;
        // In percent the half-width is relative to the value: 0.5 / 4 is 12.5 % for the amplitude,
        // 0.1 / 0.5 is 20 % for the phase.
        TConfidenceLabels Conf;
        bool Headers;
        int Limit;
        // When the chart draws the phase, an amplitude label shows the phase value instead, with
        // neither header nor confidence part.
        TSpectrumPart Part;
        const char* Expected;
    } cases[] = {
        {mtAmplt, cnfNone, true, 64, sppAmplt, "4.00"},
        {mtAmplt, cnfAbsolute, true, 64, sppAmplt, "4.00 +/-0.50"},
        {mtAmplt, cnfPercent, true, 64, sppAmplt, "4.00 +/-12.5%"},
        {mtPhase, cnfAbsolute, true, 64, sppAmplt, "P=0.50 +/-0.10"},
        {mtPhase, cnfPercent, true, 64, sppAmplt, "P=0.50 +/-20.00%"},
        {mtAmpltPhase, cnfNone, true, 64, sppAmplt, "A=4.00\rP=0.50"},
        {mtAmpltPhase, cnfAbsolute, false, 64, sppAmplt, "4.00 +/-0.50\r0.50 +/-0.10"},
        // Limits shorter than the spectrum: the mark's line lies outside them.
        {mtAmpltPhase, cnfAbsolute, true, 8, sppAmplt, "A=4.00\rP=0.50"},
        {mtAmplt, cnfAbsolute, true, 64, sppPhase, "0.50"},
    };
    for (const TCase& c : cases) {
        TConfidenceFixture f(c.Limit);
        f.Tool.SetMarkType(c.Type);
        f.Tool.SetConfLabels(c.Conf);
        f.Tool.SetLabelHeaders(c.Headers);
        f.Chart.SetSpectrumPart(c.Part);
        // The fixture has already painted once with the default settings; the texts have to follow
        // the new ones at the next paint.
        f.Paint();
        ASSERT_EQ(f.Marks.Count(), 1) << c.Expected;
        EXPECT_EQ(f.Marks.MarkText(0), c.Expected);
    }
}

TEST(SpectrumMarkTool, CursorSwitchesTheAxesUntilTheLastMarkGoes) {
    TSpectrumFixture f;
    TChartAxis& bottom = f.Chart.BottomAxis();
    TChartAxis& left = f.Chart.LeftAxis();
    auto state = [&] {
        // In this order: label separation, bottom grid, left grid, minor ticks of the bottom axis.
        return std::vector<int>{bottom.LabelsSeparation(), bottom.Grid().Visible(), left.Grid().Visible(),
                                bottom.MinorTicksVisible()};
    };
    // Off with nothing backed up: the defaults.
    bottom.SetLabelsSeparation(25);
    bottom.Grid().SetVisible(false);
    f.Tool.SetCursorActive(false);
    EXPECT_EQ(state(), (std::vector<int>{10, 1, 1, 1}));
    // Switching off has just overwritten both settings, so they are made again. These are the
    // values that switching on has to back up, together with the left grid and the minor ticks,
    // which are visible at this point.
    bottom.SetLabelsSeparation(25);
    bottom.Grid().SetVisible(false);
    f.Tool.SetCursorActive(true);
    EXPECT_EQ(state(), (std::vector<int>{0, 1, 0, 0}));
    f.AddMark(1000, 1);
    f.Tool.SetCursorActive(false);
    EXPECT_EQ(state(), (std::vector<int>{0, 1, 0, 0})) << "kept while a mark is left";
    f.Tool.ClearMarks();
    f.Tool.SetCursorActive(false);
    EXPECT_EQ(state(), (std::vector<int>{25, 0, 1, 1})) << "the backup comes back";
}

TEST(SpectrumMarkTool, DoubleClickClearsOnlyWhenAllowed) {
    for (bool clear : {true, false}) {
        TSpectrumFixture f;
        f.Peak(100, 5);
        f.Tool.SetDoubleClickClear(clear);
        f.Chart.DrawAllValues();
        f.Show();
        // Added past the tool, so it does not count as an event, yet a permitted double click has
        // to clear it as well.
        f.AddMark(3000, 1);
        f.DoubleClick(f.At(1000));
        // The double click's first click marks 1000 Hz; the double click then clears all.
        EXPECT_EQ(f.MarkFreqs(), clear ? std::vector<double>{} : (std::vector<double>{1000, 3000})) << clear;
        // One event for the first click and, where clearing is allowed, another for the clearing.
        EXPECT_EQ(f.AfterMarkPeak, clear ? 2 : 1) << clear;
    }
}

TEST(SpectrumMarkTool, TheMarkSeriesTextsFollowTheTool) {
    TPointSeries first(nullptr), second(nullptr);
    // On the heap, because the test has to destroy the tool while the series is still alive.
    auto* tool = new TSpectrumMarkTool(nullptr);
    tool->SetMarkSeries(&first);
    EXPECT_TRUE(first.OnGetMarkText);
    // Moving to another series has to take the text handler off the old one, or that series would
    // go on asking this tool for its texts.
    tool->SetMarkSeries(&second);
    EXPECT_FALSE(first.OnGetMarkText);
    EXPECT_TRUE(second.OnGetMarkText);
    {
        // Dies at the end of the block while still bound, which the tool has to notice to avoid
        // keeping a dangling pointer.
        TPointSeries gone(nullptr);
        tool->SetMarkSeries(&gone);
    }
    EXPECT_EQ(tool->MarkSeries(), nullptr) << "a freed mark series is forgotten";
    tool->SetMarkSeries(&second);
    // The series outlives the tool, so the tool must remove its handler on destruction; otherwise
    // the series would call into freed memory.
    delete tool;
    EXPECT_FALSE(second.OnGetMarkText);
}

TEST(SpectrumMarkTool, ToolsRefuseTheWrongChart) {
    TChart plain(nullptr);
    TSignalChart signalChart(nullptr);
    TSpectrumChart spectrumChart(nullptr);
    TSpectrumMarkTool spectrumTool(nullptr);
    TSignalMarkTool signalTool(nullptr);
    // The list type is spelled out because the two pointers have different types, from which no
    // common element type could be deduced.
    for (TCustomChart* chart : std::initializer_list<TCustomChart*>{&plain, &signalChart}) {
        try {
            spectrumTool.SetParentChart(chart);
            ADD_FAILURE() << "no exception";
        } catch (const EKorvaneException&) {
            ADD_FAILURE() << "a plain Exception is raised";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "TSpectrumChart type required!");
        }
    }
    // Unlike the spectrum tool, the signal tool has to raise EKorvaneException, so the two loops
    // expect different classes as well as different texts.
    for (TCustomChart* chart : std::initializer_list<TCustomChart*>{&plain, &spectrumChart}) {
        try {
            signalTool.SetParentChart(chart);
            ADD_FAILURE() << "no exception";
        } catch (const EKorvaneException& e) {
            EXPECT_STREQ(e.what(), "TSignalChart type required!");
        }
    }
    // A refused chart must leave no trace: the tool still has no parent and can then take a proper
    // one.
    EXPECT_EQ(spectrumTool.ParentChart(), nullptr);
    spectrumTool.SetParentChart(&spectrumChart);
    signalTool.SetParentChart(&signalChart);
    EXPECT_EQ(spectrumTool.ParentChart(), &spectrumChart);
    EXPECT_EQ(signalTool.ParentChart(), &signalChart);
    // Null means detaching and must not be refused as a chart of the wrong type.
    spectrumTool.SetParentChart(nullptr);
    signalTool.SetParentChart(nullptr);
}

TEST(SpectrumMarkTool, WithoutALineSpacingNoCandidateShows) {
    TSpectrumFixture f;
    // A spectrum without a rate whose duration was set while it had no lines keeps a
    // spacing of 0.
    f.Spectrum.SetSamplingFrequency(0);
    // The order matters: the duration has to be set while the length is 0, and only then do the
    // lines come back. The assertion on HzRes below confirms that this state was reached.
    f.Spectrum.SetLength(0);
    f.Spectrum.SetSamplingTime(1);
    f.Spectrum.SetLength(1024);
    f.Spectrum.Amplt().SetVal(1);
    ASSERT_EQ(f.Spectrum.HzRes(), 0);
    f.Chart.DrawAllValues();
    f.Show();
    // A line number is a frequency divided by the spacing, so with a spacing of 0 no pointer
    // position has one, whether at the edges or in the middle. The amplitudes are 1 everywhere, so
    // missing data is not what keeps the candidate away.
    for (int x : {0, f.Chart.ChartRect().center().x(), f.Chart.ChartRect().right()}) {
        f.Move(QPoint(x, f.Chart.ChartRect().center().y()));
        EXPECT_EQ(f.Marks.Count(), 0);
    }
}

TEST(SpectrumMarkTool, ClearingWithoutAComponentEmptiesWhatIsShown) {
    TSpectrumFixture f;
    f.Chart.Spectrums().Items(0)->SetInput(nullptr);  // an unbound item
    // Put in by hand, as there is no spectrum whose marks could supply a point; clearing has to
    // empty the series all the same.
    f.Marks.AddXY(1, 1);
    EXPECT_EQ(f.Tool.GetSpectrum(), nullptr);
    f.Chart.ClearMarks();
    EXPECT_EQ(f.Marks.Count(), 0);
    EXPECT_EQ(f.Tool.MarkedPeakCount(), 0);
}

// A sine at 1000 Hz and a smaller one at 1500 Hz, both on lines, through an analyser.
struct TFilterFixture : TMarkChart<TSpectrumChart, TSpectrumMarkTool> {
    TSignal Signal{nullptr};
    TSpectrumAnalyzer Analyzer{nullptr};
    TVec Frame;
    TFilterFixture() {
        const int n = 1024;
        const double fs = 8192;
        Frame.SetLength(n);
        // The tone at 1000 Hz makes 1000 * 1024 / 8192 = 125 whole periods in the frame, so it
        // does not leak into other lines.
        for (int i = 0; i < n; ++i)
            Frame.Values()[i] = static_cast<TSample>(std::sin(2 * std::numbers::pi * 1000 * i / fs) +
                                                     0.5 * std::sin(2 * std::numbers::pi * 1500 * i / fs));
        Signal.SetData(&Frame);
        Signal.SetSamplingFrequency(fs);
        Analyzer.SetInput(&Signal);
        Analyzer.Peaks().Interpolation().SetMethod(imNumeric);
        TSpectrumTeeItem* item = Chart.Spectrums().Add();
        item->SetInput(&Analyzer);
        item->SetSeries(&Line);
        // Computes the spectrum once the input and the peak settings are in place, as the tests
        // show the chart without another update.
        Analyzer.Update();
    }
    // Reads the analyser's current values, so the same call before and after filtering gives the
    // old and the new amplitude. The frequency must lie within the band; the division is cut down
    // to a line number.
    double AmpltAt(double Freq) const { return Analyzer.Amplt().Values()[static_cast<int>(Freq / Analyzer.HzRes())]; }
};

TEST(SpectrumMarkTool, PeakFilterModeTakesThePeakOutOfTheSignal) {
    TFilterFixture f;
    f.Tool.SetPeakFilterMode(true);
    f.Show();
    const double before = f.AmpltAt(1000), other = f.AmpltAt(1500);
    // Makes sure there is a peak to remove, as the ratio tested below would mean nothing
    // otherwise.
    ASSERT_GT(before, 0.4);
    f.Click(f.At(1000));
    EXPECT_EQ(f.Analyzer.Marks().Count(), 0);
    EXPECT_LT(f.AmpltAt(1000), before * 1e-3) << "the recomputed spectrum lost the peak";
    EXPECT_NEAR(f.AmpltAt(1500), other, other * 1e-3) << "the other tone stays";
    // The drawn series must hold the recomputed value without the test asking for a redraw.
    EXPECT_EQ(f.Line.YValues()[static_cast<int>(1000 / f.Analyzer.HzRes())], f.AmpltAt(1000)) << "and is drawn";
}

TEST(SpectrumMarkTool, FilterPeaksTakesEveryMarkOut) {
    TFilterFixture f;
    f.Show();
    const double other = f.AmpltAt(1500);
    TMarkRecord m;
    // The frequency is the one field set here, and it is enough for the filter to find the peak.
    m.Freq = 1000;
    f.Analyzer.Marks().Add(m);
    f.Tool.FilterPeaks();
    EXPECT_EQ(f.Analyzer.Marks().Count(), 0);
    EXPECT_LT(f.AmpltAt(1000), other * 1e-3);
    EXPECT_NEAR(f.AmpltAt(1500), other, other * 1e-3);
}

TEST(SpectrumMarkTool, ASpectrumThatCannotFilterShowsWhyAndKeepsTheMark) {
    auto prompts = std::make_unique<TRecordingPrompts>();
    // The recorder's ownership moves into SetUserPrompts, so this plain pointer is kept to read
    // the messages and is valid only until the previous prompts are put back.
    TRecordingPrompts* shown = prompts.get();
    std::unique_ptr<TUserPrompts> previous = SetUserPrompts(std::move(prompts));
    {
        TSpectrumFixture f;
        f.Peak(100, 5);
        f.Tool.SetPeakFilterMode(true);
        f.Chart.DrawAllValues();
        f.Show();
        f.Click(f.At(1000));
        // A plain spectrum has no signal behind it to filter, so the refusal reaches the user as a
        // message, and the clicked mark stays.
        EXPECT_EQ(shown->Messages, std::vector<std::string>{"Peak filter method not supported!"});
        EXPECT_EQ(f.MarkFreqs(), std::vector<double>{1000});
    }
    SetUserPrompts(std::move(previous));
}

TEST(SpectrumMarkTool, PeakZoomBandFollowsAZoomOnce) {
    TFilterFixture f;
    f.Tool.SetPeakZoomBand(true);
    int draws = 0;
    f.Chart.OnAfterDraw = [&](TObject*) { ++draws; };
    f.Show();
    // The zoomed axis range has to become the band in which peaks are searched, taken over at the
    // next paint.
    f.Chart.BottomAxis().SetMinMax(800, 1800);
    f.Paint();
    EXPECT_EQ(f.Analyzer.Peaks().BandwidthL(), 800);
    EXPECT_EQ(f.Analyzer.Peaks().BandwidthH(), 1800);
    // The repaint the zoom asked for runs; after it the loop falls quiet.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // Taking over the band asks for another repaint. If every draw set the band anew, each would
    // ask for the next and the count would go on rising through the event rounds below.
    const int settled = draws;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(draws, settled) << "no draw follows by itself";
}

}  // namespace test_spectrum_mark_tool
}  // namespace

/*
 * Checks the helpers that pass one setting of a spectrum chart to its analysers and show the
 * current setting in a combo box. Each test builds a fresh chart whose items are a plain analyser,
 * a cross-spectrum analyser and an item that leads to no analyser, then calls a helper and reads
 * the result from the analysers, the chart or the box. Values are set beforehand so that a helper
 * that did nothing, or reached only the first analyser, would be noticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>

#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "tests/visual/series/analysis_chart_test_support.h"
#include "visual/common/spectrum_chart_settings.h"
#include "visual/series/analysis_chart.h"

namespace {
namespace test_spectrum_chart_settings {

// Nine entries, so that every index the helpers are expected to select exists; the phase entries
// take 5 to 8.
QStringList BoxItems() {
    return {"Amplitude", "RMS", "Power", "Peak-peak", "Cepstrum", "Phase", "Unwrapped", "Phase delay", "Group delay"};
}

// A spectrum chart over an analyser and a cross-spectrum analyser of one input and output
// signal, and an item whose list index lies outside its list (skipped by every helper).
struct TFixture {
    // The order of the Add calls fixes the indexes the tests use: 0 is the plain analyser, 1 the
    // cross-spectrum analyser, 2 the stray item, whose index 3 points into an empty list.
    TFixture() {
        std::vector<double> samples(64);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.3 * static_cast<double>(i));
        analysis_chart_test::Fill(in, samples, 1000);
        analysis_chart_test::Fill(out, samples, 1000);
        first.SetInput(&in);
        cross.SetInput(&in);
        cross.SetOutput(&out);
        chart.Spectrums().Add()->SetInput(&first);
        chart.Spectrums().Add()->SetInput(&cross);
        TSpectrumTeeItem* stray = chart.Spectrums().Add();
        stray->SetInputs(&empty);
        stray->SetInputsItemIndex(3);
    }
    TSignal in{nullptr}, out{nullptr};
    TSpectrumAnalyzer first{nullptr};
    TCrossSpectrumAnalyzer cross{nullptr};
    TSpectrumAnalyzerList empty{nullptr};
    // Declared last and therefore destroyed first, while the signals and analysers its items refer
    // to still exist.
    TSpectrumChart chart{nullptr};
};

TEST(SpectrumChartSettings, TheAnalyserOfAnItem) {
    TFixture f;
    EXPECT_EQ(GetChartAnalyzer(f.chart, 0), &f.first);
    EXPECT_EQ(GetChartAnalyzer(f.chart, 1), &f.cross);
    // Index 2 is the stray item, 3 lies past the last item and -1 before the first.
    for (int index : {2, 3, -1}) EXPECT_EQ(GetChartAnalyzer(f.chart, index), nullptr) << index;
}

TEST(SpectrumChartSettings, PhaseModesAndTheBoxThatShowsThem) {
    // {mode, zero padding before, after, phase mode, unwrapped, box item}
    const struct {
        int Mode;
        int PaddingBefore, PaddingAfter;
        TPhaseMode Phase;
        bool Unwrap;
        int Item;
    } cases[] = {{0, 4, 4, pm360, false, 5},        {1, 4, 16, pm360, true, 6},
                 {2, 32, 32, pmPhaseDelay, false, 7}, {2, 4, 16, pmPhaseDelay, false, 7},
                 {3, 8, 16, pmGroupDelay, false, 8}};
    // Modes 1 to 3 raise the zero padding to 16 but never lower it: 4 and 8 become 16, while 32
    // stays. Mode 0 leaves 4 as it is.
    for (const auto& c : cases) {
        TFixture f;
        f.first.SetZeroPadding(c.PaddingBefore);
        f.cross.SetZeroPadding(c.PaddingBefore);
        f.chart.SetSpectrumPart(sppAmplt);
        SetChartPhaseMode(f.chart, c.Mode);
        EXPECT_EQ(f.chart.SpectrumPart(), sppPhase) << c.Mode;
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (TSpectrumAnalyzer* a : {static_cast<TSpectrumAnalyzer*>(&f.first), static_cast<TSpectrumAnalyzer*>(&f.cross)}) {
            EXPECT_EQ(a->ZeroPadding(), c.PaddingAfter) << c.Mode;
            EXPECT_EQ(a->PhaseMode(), c.Phase) << c.Mode;
            // Modes 0 and 1 share pm360 and differ only in this flag; for the other modes the
            // table's value is not compared.
            if (c.Mode < 2) {
                EXPECT_EQ(a->UnwrapPhase(), c.Unwrap) << c.Mode;
            }
        }
        // Unwrapping sets a constant running phase on the plain analyser only.
        if (c.Mode == 1) {
            EXPECT_EQ(f.first.RunningPhase(), rpConstPhase);
            EXPECT_EQ(f.cross.RunningPhase(), rpDefault);
        }
        QComboBox box;
        box.addItems(BoxItems());
        ChartPhaseModeToBox(f.chart, box);
        EXPECT_EQ(box.currentIndex(), c.Item) << c.Mode;
    }
    // A phase mode the box does not list leaves it.
    TFixture f;
    // Only the first analyser is changed, which is enough to decide what the box shows. Index 2 is
    // chosen beforehand so that an untouched box can be told from a reset one.
    f.first.SetPhaseMode(pmIgnore);
    QComboBox box;
    box.addItems(BoxItems());
    box.setCurrentIndex(2);
    ChartPhaseModeToBox(f.chart, box);
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST(SpectrumChartSettings, SpectrumTypeTransformAndSpanReachEveryAnalyser) {
    TFixture f;
    // Starting from the phase part shows that choosing a spectrum type also switches the chart
    // back to amplitude.
    f.chart.SetSpectrumPart(sppPhase);
    SetChartSpectrumType(f.chart, spPower);
    EXPECT_EQ(f.chart.SpectrumPart(), sppAmplt);
    EXPECT_EQ(f.first.SpectrumType(), spPower);
    EXPECT_EQ(f.cross.SpectrumType(), spPower);
    SetChartCrossTransform(f.chart, ctCoherence);
    EXPECT_EQ(f.cross.CrossAnalyzer().Transform(), ctCoherence);
    SetChartLogSpan(f.chart, ls60);
    EXPECT_EQ(f.first.LogSpan(), ls60);
    EXPECT_EQ(f.cross.LogSpan(), ls60);

    QComboBox box;
    box.addItems(BoxItems());
    ChartSpectrumTypeToBox(f.chart, box);
    EXPECT_EQ(box.currentIndex(), spPower);
    ChartLogSpanToBox(f.chart, box);
    EXPECT_EQ(box.currentIndex(), ls60);
    // The first analyser computes no cross spectrum: the box stays.
    ChartCrossTransformToBox(f.chart, box);
    // The index is still the one left by the log span above.
    EXPECT_EQ(box.currentIndex(), ls60);

    // A chart without analysers leaves the boxes alone.
    TSpectrumChart bare(nullptr);
    ChartSpectrumTypeToBox(bare, box);
    EXPECT_EQ(box.currentIndex(), ls60);
}

TEST(SpectrumChartSettings, NormalisationOfOneItemIsCopiedToTheOthers) {
    TFixture f;
    // Set on the first analyser only, so finding 50 on the other one proves it was copied.
    f.first.Peaks().NormalizedFreq().SetNormFrequency(50);
    f.first.Peaks().NormalizedAmplt().SetNormAmplitude(2);
    SetChartFreqNormalization(f.chart, 0, true);
    EXPECT_EQ(f.first.Peaks().NormalizedFreq().Tracing(), otFirstPeak);
    EXPECT_TRUE(f.first.Peaks().NormalizedFreq().Active());
    EXPECT_TRUE(f.cross.Peaks().NormalizedFreq().Active());
    EXPECT_EQ(f.cross.Peaks().NormalizedFreq().NormFrequency(), 50);
    // The tracing of the other analysers is their own.
    EXPECT_EQ(f.cross.Peaks().NormalizedFreq().Tracing(), otNone);

    // Switching off reaches the other analyser too, and clears the tracing of the source item.
    SetChartAmpltNormalization(f.chart, 0, false);
    EXPECT_FALSE(f.cross.Peaks().NormalizedAmplt().Active());
    EXPECT_EQ(f.first.Peaks().NormalizedAmplt().Tracing(), otNone);

    // Returns the analyser the values came from, or null for the stray item, which has none.
    EXPECT_EQ(ApplyChartNormalization(f.chart, 0), &f.first);
    // Compared with the source's present value, not with the 2 set above, so the check is about
    // the two agreeing.
    EXPECT_EQ(f.cross.Peaks().NormalizedAmplt().NormAmplitude(), f.first.Peaks().NormalizedAmplt().NormAmplitude());
    EXPECT_EQ(ApplyChartNormalization(f.chart, 2), nullptr);
    // A source item without an analyser makes the call do nothing: the normalisation switched on
    // earlier stays active.
    SetChartFreqNormalization(f.chart, 2, false);
    EXPECT_TRUE(f.first.Peaks().NormalizedFreq().Active());
}

}  // namespace test_spectrum_chart_settings
}  // namespace

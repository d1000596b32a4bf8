/*
 * Drives the two-chart cross-spectrum form through its combo boxes, actions and display switches,
 * and checks what arrives in the analysers, the chart series and a grabbed picture. A rig supplies
 * the form, a host widget, the slot list and one analyser per slot; bar 0 goes with the upper
 * (left) chart and bar 1 with the lower (right) one. A choice on a bar changes the analysers of
 * the slots shown on that chart, so a rig with disjoint slot sets tells the two charts' effects
 * apart. The scale tests paint a chart first, because a reset of the held range shows only against
 * a range that painting has filled.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTabWidget>

#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/displays/test_dual_charts_support.h"
#include "visual/chart/action_updates.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/chart_actions.h"

namespace {
namespace test_cross_spectrum_charts {

using namespace dual_charts_test;
using TCrossRig = TSlotRig<TCrossSpectrumChartsForm, TCrossSpectrumAnalyzer>;

// Three slots: slots 0 and 1 shown on the upper chart only, slot 2 on the lower only.
struct TSplitRig : TCrossRig {
    // The visibility matrix takes its indexes unchecked, so it gets its three slots before a flag
    // is written. Slots 0, 1, 2 become true, true, false on chart 0 and false, false, true on
    // chart 1: no slot is on both.
    TSplitRig() : TCrossRig(3) {
        form.Charts().SetSlotCount(3);
        for (int slot = 0; slot < 3; ++slot) {
            form.Charts().SetVisible(0, slot, slot < 2);
            form.Charts().SetVisible(1, slot, slot == 2);
        }
        // Switched last, so that the first draw already follows the split.
        form.SwitchDisplay(rdCrossSpectral, &host);
    }
    TSpectrumChart& Upper() const { return form.LeftSpectrumChart(); }
    TSpectrumChart& Lower() const { return form.RightSpectrumChart(); }
};

// Stands in for a user's choice: setCurrentIndex() does not emit activated(), so the signal is
// sent by hand, after the index is set so that a handler reading the box finds the new item.
void Choose(QComboBox& Box, int Item) {
    Box.setCurrentIndex(Item);
    emit Box.activated(Item);
}

// The analyser's amplitude at spectral line Line.
double LineValue(const TSpectrumAnalyzer& A, int Line) { return A.Amplt().Values()[Line]; }

// A new rig per case keeps one case's transform from reaching the next. The item is chosen on one
// bar, and the slots of the other chart must still have the transform they started with.
TEST(CrossSpectrumChartsForm, CrossAnalysisBoxChangesOnlyTheAnalysersOfItsChart) {
    struct TCase {
        bool Upper;
        int Item;
        TCrossTransform Transform;
    } cases[] = {{true, 4, ctTransferFunction}, {true, 3, ctCoherence}, {false, 1, ctOutputSpectrum},
                 {false, 2, ctCrossSpectrum}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        TSplitRig rig;
        const TCrossTransform before = rig.analyzers[0]->CrossAnalyzer().Transform();
        // If the case asked for the starting transform, changed and unchanged slots would look
        // alike.
        ASSERT_NE(before, c.Transform);
        Choose(*rig.form.Bar(c.Upper ? 0 : 1).CrossSpectrumBox, c.Item);
        for (int slot = 0; slot < 3; ++slot) {
            // For a lower-chart case (Upper false), slot 2 gives false == false, so it is on the
            // chart; slot 0 gives false == true, so it is not.
            const bool onChart = c.Upper == (slot < 2);
            EXPECT_EQ(rig.analyzers[slot]->CrossAnalyzer().Transform(), onChart ? c.Transform : before) << slot;
        }
    }
    // The output is twice the input: the transfer function is 2 on the sine's line, and the
    // upper chart's series shows it.
    TSplitRig rig;
    Choose(*rig.form.Bar(0).CrossSpectrumBox, 4);
    const int line = 8 * 2;  // slot 1's sine
    EXPECT_NEAR(LineValue(*rig.analyzers[1], line), 2, 1e-4);
    const TChartSeries* series = SlotSeries(rig.Upper(), 1);
    ASSERT_NE(series, nullptr);
    // The amplitude must equal the analyser's exactly; the frequency gets a tolerance because line
    // * Fs / N is worked out here on its own.
    EXPECT_EQ(series->YValues()[line], rig.analyzers[1]->Amplt().Values()[line]);
    EXPECT_NEAR(series->XValues()[line], line * Fs / N, 1e-9);
    // The form's refresh shows each chart's own choice.
    rig.form.Bar(1).CrossSpectrumBox->setCurrentIndex(2);
    // The index set just before came without activated(), so box 1 differs from its chart until
    // UpdateTools() writes the real choice back. Box 0 already agrees and keeps item 4.
    rig.form.UpdateTools();
    EXPECT_EQ(rig.form.Bar(0).CrossSpectrumBox->currentIndex(), 4);
    EXPECT_EQ(rig.form.Bar(1).CrossSpectrumBox->currentIndex(), ctInputSpectrum);
}

// Item 8 switches the upper chart to phase and its analysers, slots 0 and 1, to group delay. A
// zero padding of 4 is raised to 16 on them while 32 stays; slot 2, on the lower chart, keeps its
// padding and pm360.
TEST(CrossSpectrumChartsForm, DelayInSamplesSelectsGroupDelayOnEveryAnalyserOfThatChart) {
    struct TCase {
        int Padding, PaddingAfter;
    } cases[] = {{4, 16}, {32, 32}};
    for (const TCase& c : cases) {
        TSplitRig rig;
        for (auto& a : rig.analyzers) a->SetZeroPadding(c.Padding);
        // A power spectrum has no phase: the cross spectrum has.
        Choose(*rig.form.Bar(0).CrossSpectrumBox, 2);
        Choose(*rig.form.Bar(0).SpectrumTypeBox, 8);
        EXPECT_EQ(rig.Upper().SpectrumPart(), sppPhase);
        EXPECT_EQ(rig.Lower().SpectrumPart(), sppAmplt);
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(rig.analyzers[slot]->PhaseMode(), slot < 2 ? pmGroupDelay : pm360);
            EXPECT_EQ(rig.analyzers[slot]->ZeroPadding(), slot < 2 ? c.PaddingAfter : c.Padding);
        }
        // The series shows the delay the analyser computed.
        const TChartSeries& series = *SlotSeries(rig.Upper(), 0);
        // Guards the index 5 used below; the equal counts checked next extend the guard to the
        // series.
        ASSERT_GT(rig.analyzers[0]->Phase().Length(), 5);
        ASSERT_EQ(series.Count(), rig.analyzers[0]->Phase().Length());
        EXPECT_EQ(series.YValues()[5], rig.analyzers[0]->Phase().Values()[5]);
    }
}

// The held range of the chart's axis-scale tool has been started over.
bool HeldRangeReset(const TSpectrumChart& Chart) {
    // A held range that has been started over is inverted, its maximum below its minimum; a range
    // filled by painting is not. The first axis-scale tool found decides.
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (auto* tool = dynamic_cast<const TAxisScaleTool*>(Chart.Tools(i)))
            return tool->HeldMaximum() < tool->HeldMinimum();
    // Returning false alone would read as "not reset" and let the checks for an unchanged range
    // pass on a chart without the tool.
    ADD_FAILURE() << "no axis-scale tool on " << Chart.Name();
    return false;
}

// Switching a measure action on starts the scale over in three of the four cases; frequency on the
// upper chart is the one that leaves the held range as it is.
TEST(CrossSpectrumChartsForm, MeasureActionsResetThePeakScaleWhereTheyShould) {
    struct TCase {
        bool Upper, Frequency, Reset;
    } cases[] = {{true, true, false}, {false, true, true}, {true, false, true}, {false, false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Upper ? "upper " : "lower ") + (c.Frequency ? "frequency" : "amplitude"));
        TCrossRig rig(2);
        rig.slotList.SetCurrentSlotIndex(1);
        rig.form.SwitchDisplay(rdCrossSpectral, &rig.host);
        TSpectrumChart& chart = c.Upper ? rig.form.LeftSpectrumChart() : rig.form.RightSpectrumChart();
        // Painting gives the tool an ordered range, confirmed by the assertion. From an inverted
        // one, a reset could not be told from no reset.
        chart.TeeCreateImage(400, 300);
        ASSERT_FALSE(HeldRangeReset(chart));
        QAction& action = *(c.Frequency ? rig.form.Bar(c.Upper ? 0 : 1).MeasureFreqAction
                                        : rig.form.Bar(c.Upper ? 0 : 1).MeasureAmpltAction);
        action.trigger();
        // Slot 1 is current, so its peaks show the action's direct effect; slot 0 is checked below
        // as the one that follows.
        auto& peaks = rig.analyzers[1]->Peaks();
        EXPECT_TRUE(c.Frequency ? peaks.NormalizedFreq().Active() : peaks.NormalizedAmplt().Active());
        // Every analyser of the chart follows the current slot's.
        auto& other = rig.analyzers[0]->Peaks();
        EXPECT_TRUE(c.Frequency ? other.NormalizedFreq().Active() : other.NormalizedAmplt().Active());
        EXPECT_EQ(HeldRangeReset(chart), c.Reset);
        // Switched off, nothing is started over.
        chart.TeeCreateImage(400, 300);
        // The second trigger unticks the action. The chart was painted again just before, since
        // the inverted range left by the first trigger would otherwise count as a reset here.
        action.trigger();
        EXPECT_FALSE(HeldRangeReset(chart));
        EXPECT_FALSE(c.Frequency ? peaks.NormalizedFreq().Active() : peaks.NormalizedAmplt().Active());
        // The tick follows the current slot's analyser on the next idle pass.
        (c.Frequency ? peaks.NormalizedFreq().SetActive(true) : peaks.NormalizedAmplt().SetActive(true));
        // The flag was set on the analyser behind the action's back, so the tick is out of date
        // until the idle pass, run by hand here, reads it.
        UpdateIdleActions();
        EXPECT_TRUE(action.isChecked());
    }
}

// Without a log range the case imitates a marked peak, and the scale starts over only where
// amplitude is normalised. Choosing a log range starts it over on both charts, with normalisation
// off.
TEST(CrossSpectrumChartsForm, MarkedPeaksAndLogRangeStartTheScaleOverWhereTheyShould) {
    struct TCase {
        bool Upper, AmplitudeNormalised, LogRange, Reset;
    } cases[] = {{true, true, false, true},  {false, false, false, false}, {false, true, false, true},
                 {true, false, true, true}, {false, false, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Upper) + std::to_string(c.AmplitudeNormalised) + std::to_string(c.LogRange));
        TCrossRig rig(2);
        rig.slotList.SetCurrentSlotIndex(0);
        rig.analyzers[0]->Peaks().NormalizedAmplt().SetActive(c.AmplitudeNormalised);
        rig.form.SwitchDisplay(rdCrossSpectral, &rig.host);
        TSpectrumChart& chart = c.Upper ? rig.form.LeftSpectrumChart() : rig.form.RightSpectrumChart();
        chart.TeeCreateImage(400, 300);
        ASSERT_FALSE(HeldRangeReset(chart));
        if (c.LogRange) {
            // ls60 serves both as the item's index and as the span expected, so the box's items
            // must keep the order of the enumeration.
            Choose(*rig.form.Bar(c.Upper ? 0 : 1).LogRangeBox, ls60);
            EXPECT_EQ(rig.analyzers[0]->LogSpan(), ls60);
            EXPECT_EQ(rig.analyzers[1]->LogSpan(), ls60);
        } else {
            // Runs the after-mark handler directly, with no click and no peak marked; what differs
            // between these cases is the chart and the normalisation set above.
            chart.OnAfterMarkPeak(nullptr);
        }
        EXPECT_EQ(HeldRangeReset(chart), c.Reset);
    }
}

TEST(CrossSpectrumChartsForm, AnyOtherDisplayClearsEverySeriesAndKeepsThePanelOnItsPage) {
    const TDataDisplay others[] = {rdSpectrum, rdSignal, rdOrbital, rdSpectrogram, rdBicoherenceSurface};
    for (TDataDisplay display : others) {
        SCOPED_TRACE(display);
        TCrossRig rig(2);
        rig.form.SwitchDisplay(rdCrossSpectral, &rig.host);
        EXPECT_EQ(rig.form.SpectrumPanel().parentWidget(), &rig.host);
        // The series must hold points first, or the zero counts after the switch would prove
        // nothing.
        ASSERT_GT(SlotSeries(rig.form.LeftSpectrumChart(), 1)->Count(), 0);
        EXPECT_TRUE(rig.form.Bar(1).FilterMarkedPeaksAction->isVisible());
        // Forgets the requests of the first draw, so that the empty list checked below shows that
        // leaving the display asks for no data.
        rig.asked.clear();
        rig.form.SwitchDisplay(display, &rig.host);
        EXPECT_EQ(rig.form.SpectrumPanel().parentWidget(), rig.form.Pages().widget(0));
        EXPECT_EQ(rig.form.Pages().tabText(0), "Frequency spectrum");
        for (const TSpectrumChart* chart : {&rig.form.LeftSpectrumChart(), &rig.form.RightSpectrumChart()})
            for (int slot = 0; slot < 2; ++slot) {
                const TChartSeries* series = SlotSeries(*chart, slot);
                ASSERT_NE(series, nullptr);
                EXPECT_EQ(series->Count(), 0);
                EXPECT_FALSE(series->Active());
                // Emptying the series is not enough: the chart's spectrum item must also let go of
                // its input.
                EXPECT_EQ(chart->Spectrums().Items(slot)->Input(), nullptr);
            }
        EXPECT_TRUE(rig.asked.empty());
        EXPECT_EQ(rig.form.UpperChart(), nullptr);
        EXPECT_EQ(rig.form.LowerChart(), nullptr);
        EXPECT_EQ(rig.form.UpperActions().Copy->Chart(), nullptr);
        EXPECT_FALSE(rig.form.Bar(0).FilterModeAction->isVisible());
        // One change for each of the two SwitchDisplay() calls on this new rig.
        EXPECT_EQ(rig.visibilityChanges, 2);
    }
}

TEST(CrossSpectrumChartsForm, ChartsBlockSavesLoadsAndSavesAgainByteForByte) {
    // Run with 0 and with 1, the indexes of the form's upper and lower charts.
    ExpectChartsBlockRoundTrip<TCrossSpectrumChartsForm, TCrossSpectrumAnalyzer>(rdCrossSpectral, 0, 2);
    ExpectChartsBlockRoundTrip<TCrossSpectrumChartsForm, TCrossSpectrumAnalyzer>(rdCrossSpectral, 1, 2);
}

TEST(CrossSpectrumChartsForm, PictureOfTheCrossSpectralPanel) {
    TCrossRig rig(3);
    // Without margins the panel fills the host's 640 rows, so the picture's middle, row 320, can
    // serve as the border between the charts.
    rig.host.layout()->setContentsMargins(0, 0, 0, 0);
    rig.host.resize(900, 640);
    // Antialiasing would blend line pixels with the background, and the exact colour comparison
    // below could miss them.
    rig.form.LeftSpectrumChart().SetAntialiasing(false);
    rig.form.RightSpectrumChart().SetAntialiasing(false);
    rig.host.show();
    rig.form.SwitchDisplay(rdCrossSpectral, &rig.host);
    const QImage picture = rig.host.grab().toImage();
    chart_test_support::SavePicture(picture, "cross_spectrum_charts");
    // Each slot's colour is drawn in each half.
    for (int slot = 0; slot < 3; ++slot) {
        const QRgb colour = chart_test_support::Rgb(rig.slotList.Items(slot)->Color());
        int upper = 0, lower = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (chart_test_support::At(picture, x, y) == colour) ++(y < picture.height() / 2 ? upper : lower);
        // Rows 0 to 319 count as upper and 320 to 639 as lower, so a slot drawn on one chart alone
        // fails.
        EXPECT_GT(upper, 0) << slot;
        EXPECT_GT(lower, 0) << slot;
    }
}

}  // namespace test_cross_spectrum_charts
}  // namespace

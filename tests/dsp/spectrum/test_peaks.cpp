// Peak search, interpolation, harmonics, filtering and the measures read from the marks.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_test_support.h"

namespace {
namespace test_peaks {

namespace {

// Checks peak search on two kinds of spectrum: tones run through a full analyzer rig, where
// frequency, amplitude and phase of the marks are compared with the tone put in, and a small
// hand-filled static spectrum, where the expected marks can be counted by hand. Settings are made
// before the run or search that uses them, and results are read from the analyzer's marks.
// Interpolation tests often speak in fractional lines, frequency divided by line spacing, so one
// tolerance fits any sampling rate.
double Bins(double Hz, double HzRes) { return Hz / HzRes; }

TEST(Peaks, NumericInterpolationFindsAnOffLineTone) {
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->Peaks().SetTraceMethod(ptLargest);
    rig.A->Peaks().Interpolation().SetPrecision(ip6);
    rig.Run(Tones(4096, 48000, {{1, 1000.3, 0.7}}), 48000);
    ASSERT_EQ(rig.A->Marks().Count(), 1);
    const TMarkRecord& m = rig.A->Marks().Values(0);
    EXPECT_NEAR(m.Freq, 1000.3, TPrecisionTraits::Single ? 2e-2 : 1e-3);
    EXPECT_NEAR(m.Amplt, 1, TPrecisionTraits::Single ? 1e-3 : 1e-4);
    EXPECT_NEAR(m.Phase, 0.7 * 180 / std::numbers::pi, TPrecisionTraits::Single ? 1 : 0.05);
}

TEST(Peaks, ThreeLineMethodsEqualTheirTranscription) {
    const OracleRow row = SpectrumRow("threeline");
    const int n = static_cast<int>(row.values[0]);
    // The order matches the row, which holds the length first and then one expected frequency per
    // method; reordering this array would compare a method with another's value.
    const TInterpolationMethod methods[] = {imQuadratic, imBarycentric, imQuinnFirst, imQuinnSecond, imJain};
    for (int i = 0; i < 5; ++i) {
        TAnalyzerRig rig;
        rig.A->Peaks().SetTraceMethod(ptLargest);
        rig.A->Peaks().Interpolation().SetMethod(methods[i]);
        rig.Run(Tones(n, 1000, {{1, 1000 * 40.3 / n, 0.4}, {0.3, 1000 * 90.75 / n, 0}}), 1000);
        ASSERT_EQ(rig.A->Marks().Count(), 1);
        EXPECT_NEAR(rig.A->Marks().Values(0).Freq, row.values[1 + i], TPrecisionTraits::Single ? 1e-3 : 1e-9)
            << methods[i];
    }
}

TEST(Peaks, QuinnAndJainFindARealTone) {
    const double hz = 1000.0 / 1024;
    for (TInterpolationMethod m : {imQuinnFirst, imQuinnSecond, imJain}) {
        // The fractions cover a tone nearer the lower line (.37), nearer the upper one (.81) and
        // exactly midway (.5), where either neighbour may be the largest line.
        for (double bin : {100.37, 257.81, 83.5}) {
            TAnalyzerRig rig;
            rig.A->Peaks().SetTraceMethod(ptLargest);
            rig.A->Peaks().Interpolation().SetMethod(m);
            rig.Run(Tones(1024, 1000, {{1, bin * hz, 1.1}}), 1000);
            EXPECT_NEAR(Bins(rig.A->Marks().Values(0).Freq, hz), bin, 5e-3) << m << " " << bin;
        }
    }
}

// A chirp-z over the DFT's own lines (no padding, rectangular window) gives Quinn's
// estimators the same three lines as the FFT: both find the tone between them.
TEST(Peaks, QuinnRefinesChirpZLinesAsFFTLines) {
    const double hz = 1000.0 / 1024, bin = 100.37;
    for (TInterpolationMethod m : {imQuinnFirst, imQuinnSecond}) {
        double found[2];
        for (int czt = 0; czt < 2; ++czt) {
            TAnalyzerRig rig;
            if (czt) {
                rig.A->SetMethod(smCZT);
                // Start 0 and a step of one FFT line spacing put the chirp-z lines on the FFT's
                // frequencies; 500 Hz is half the sampling frequency, 512 steps up.
                rig.A->CZT().SetStartFrequency(0);
                rig.A->CZT().SetStopFrequency(500);
                rig.A->CZT().SetFrequencyStep(hz);
            }
            rig.A->Peaks().SetTraceMethod(ptLargest);
            rig.A->Peaks().Interpolation().SetMethod(m);
            rig.Run(Tones(1024, 1000, {{1, bin * hz, 1.1}}), 1000);
            ASSERT_EQ(rig.A->Marks().Count(), 1);
            found[czt] = Bins(rig.A->Marks().Values(0).Freq, hz);
        }
        // The first check bounds the error against the true tone, the second the difference
        // between the two transforms. The second is much tighter because the estimator's own bias
        // is common to both and cancels.
        EXPECT_NEAR(found[1], bin, 5e-3) << m;
        EXPECT_NEAR(found[1], found[0], TPrecisionTraits::Single ? 1e-3 : 1e-7) << m;
    }
}

TEST(Peaks, OnLineToneAndZeroPadding) {
    const double hz = 1000.0 / 256;
    for (TInterpolationMethod m : {imQuadratic, imBarycentric, imQuinnFirst, imQuinnSecond, imJain}) {
        TAnalyzerRig rig;
        rig.A->Peaks().SetTraceMethod(ptLargest);
        rig.A->Peaks().Interpolation().SetMethod(m);
        rig.Run(Tones(256, 1000, {{1, 30 * hz, 0.2}}), 1000);
        EXPECT_NEAR(rig.A->Marks().Values(0).Freq, 30 * hz, 1e-6) << m;
        // Padded spectra do not use the three-line formulas: the converged line.
        rig.A->SetZeroPadding(2);
        // Padding by two halves the spacing: 30.3 lines become 60.6 half lines, and the nearest is
        // 61. The expected answer is therefore 61 * hz / 2, about 119.14 Hz, not the tone's 118.36
        // Hz.
        rig.Run(Tones(256, 1000, {{1, 30.3 * hz, 0.2}}), 1000);
        EXPECT_NEAR(rig.A->Marks().Values(0).Freq, 61 * hz / 2, 1e-9) << m;
    }
}

TEST(Peaks, ThreeLineAtTheFirstLineAnswersTheLine) {
    TAnalyzerRig rig;
    rig.A->SetDCDump(false);
    rig.A->Peaks().SetTraceMethod(ptAmpltHarmonics);
    rig.A->Peaks().Interpolation().SetMethod(imJain);
    rig.A->SetHarmonics(1);
    rig.Run(std::vector<double>(64, 1.0), 1000);
    ASSERT_EQ(rig.A->Marks().Count(), 1);
    EXPECT_EQ(rig.A->Marks().Values(0).Freq, 0);
    // Approximate works on the spectrum already computed, so changing the method needs no new run.
    for (TInterpolationMethod m : {imQuadratic, imBarycentric, imQuinnFirst, imQuinnSecond}) {
        rig.A->Peaks().Interpolation().SetMethod(m);
        EXPECT_EQ(rig.A->Peaks().Approximate(0), 0) << m;
    }
    // Zero lines: no NaN.
    rig.Run(std::vector<double>(64, 0.0), 1000);
    // With every line zero, ratios of neighbouring lines have no defined value. Only a result
    // other than NaN is demanded, not a particular frequency.
    for (TInterpolationMethod m : {imQuadratic, imBarycentric, imQuinnFirst, imQuinnSecond, imJain}) {
        rig.A->Peaks().Interpolation().SetMethod(m);
        EXPECT_FALSE(std::isnan(rig.A->Peaks().Approximate(100))) << m;
    }
}

TEST(Peaks, HarmonicDistortionEndToEnd) {
    const double f0 = 48000.0 * 40 / 4096;
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->Peaks().SetTraceMethod(ptAmpltHarmonics);
    rig.Run(Tones(4096, 48000, {{1, f0, 0.1}, {0.1, 2 * f0, 0.5}, {0.01, 3 * f0, 1.5}}), 48000);
    EXPECT_EQ(rig.A->Marks().Count(), 10);
    EXPECT_NEAR(rig.A->Marks().Values(0).Freq, f0, 1e-3);
    // Distortion is a percentage of the fundamental: 100 * sqrt(0.1² + 0.01²) = 100 *
    // sqrt(0.0101), about 10.05.
    const double expected = 100 * std::sqrt(0.0101);
    EXPECT_NEAR(rig.A->THD(), expected, expected * (TPrecisionTraits::Single ? 1e-4 : 1e-6));
}

TEST(Peaks, HarmonicsStopBelowTheUpperFrequency) {
    TAnalyzerRig rig;
    rig.A->Peaks().SetTraceMethod(ptAmpltHarmonics);
    rig.A->Peaks().Interpolation().SetMethod(imNone);
    // Ten are requested, but the fundamental is 156.25 Hz and the fourth harmonic, 625 Hz, lies
    // beyond the 500 Hz limit.
    rig.A->SetHarmonics(10);
    const double hz = 1000.0 / 256;
    rig.Run(Tones(256, 1000, {{1, 40 * hz, 0}}), 1000);
    // 40, 80 and 120 lines lie inside 128 lines.
    EXPECT_EQ(rig.A->Marks().Count(), 3);
}

TEST(Peaks, FilterRemovesAFoundSine) {
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->Peaks().SetTraceMethod(ptLargest);
    std::vector<double> x = Tones(4096, 48000, {{0.8, 1234.567, 2.1}});
    rig.Run(x, 48000);
    // Filter works on the input samples themselves, using mark 0, so the remainder is read from
    // the rig's input without another run. Frequency and phase errors would both leave a residue;
    // the frequency error's share grows along the 4096 samples.
    rig.A->Peaks().Filter(0);
    double top = 0;
    for (int i = 0; i < 4096; ++i) top = std::max(top, std::fabs(double(rig.In->Data().Values()[i])));
    EXPECT_LT(top, TPrecisionTraits::Single ? 1e-3 : 1e-5);

    // An averaged spectrum or another interpolation is refused as the library refuses.
    for (bool averaged : {true, false}) {
        // Each pass breaks one condition only: averaging with numeric interpolation, then
        // quadratic interpolation without averaging. Both must give the same message.
        rig.A->Stats().SetAveraging(averaged ? avLinearInf : avNone);
        rig.A->Peaks().Interpolation().SetMethod(averaged ? imNumeric : imQuadratic);
        try {
            rig.A->Peaks().Filter(0);
            ADD_FAILURE() << averaged;
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(),
                      "Peak interpolation must be numeric and spectrum may not be averaged. Complex spectrum must be "
                      "available.");
        }
    }
    TStaticSpectrumAnalyzer s(nullptr);
    // The added mark makes index 0 exist, so the refusal concerns the owner's type and not a
    // missing peak.
    s.Marks().Add();
    try {
        s.Peaks().Filter(0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TSpectrumPeaksAnalyzer.Filter: TSpectrumAnalyzer is not the Owner!");
    }
}

// The main-lobe width the peaks set after each search follows the analyzer's window: the
// sidelobe attenuation steps of the Kaiser and Chebyshev windows, 6 lines for the others
// and for a spectrum filled from outside.
TEST(Peaks, MainlobeWidthFollowsTheWindow) {
    // Kaiser at 55 and 56 sits on either side of a step, from 6 to 8. The rectangular and Hanning
    // rows carry an attenuation of 300 and still expect 6, since it does not count for them.
    const struct {
        TSignalWindowType Window;
        double SidelobeAtt;
        int Width;
    } cases[] = {{wtRectangular, 300, 6}, {wtHanning, 300, 6},     {wtKaiser, 55, 6},      {wtKaiser, 56, 8},
                 {wtKaiser, 100, 9},      {wtChebyshev, 100.5, 10}, {wtChebyshev, 206, 21}, {wtKaiser, 300, 23}};
    const std::vector<double> x = Tones(256, 1000, {{1, 125, 0}});
    for (const auto& c : cases) {
        TAnalyzerRig rig;
        rig.A->SetWindow(c.Window);
        rig.A->SetSidelobeAtt(c.SidelobeAtt);
        rig.Run(x, 1000);
        EXPECT_EQ(rig.A->MainlobeWidth(), c.Width) << c.Window << " " << c.SidelobeAtt;
    }
    TStaticSpectrumAnalyzer s(nullptr);
    // Setting 8 first shows that the 6 is written by Update and is not just a value left from
    // construction.
    s.SetMainlobeWidth(8);
    s.Peaks().Update();
    EXPECT_EQ(s.MainlobeWidth(), 6);
}

// A static spectrum with five peaks of rising height.
std::unique_ptr<TStaticSpectrumAnalyzer> FivePeaks() {
    SpectrumStartup();
    auto s = std::make_unique<TStaticSpectrumAnalyzer>(nullptr);
    s->SetLength(40);
    s->SetSamplingFrequency(80);
    s->Amplt().SetZero();
    const double heights[] = {3, 1, 5, 2, 4};
    for (int i = 0; i < 5; ++i) s->Amplt().Values()[5 + 6 * i] = static_cast<TSample>(heights[i]);
    return s;
}

// A search with nothing to search leaves the frequency where it was: an inverted search band,
// a spectrum without lines. Without lines there is no fundamental and so no harmonic mark.
TEST(Peaks, EmptySearchesLeaveTheFrequency) {
    auto s = FivePeaks();
    TSpectrumPeaksAnalyzer& p = s->Peaks();
    p.NormalizedFreq().SetDefaultHzRes(s->HzRes());
    // The band limits count only with the full bandwidth switched off; the lower limit of 30 above
    // the upper of 10 then leaves no line to search.
    p.SetUseFullBandwidth(false);
    p.SetBandwidthL(30);
    p.SetBandwidthH(10);
    double f = 5;
    p.Find(f);
    EXPECT_EQ(f, 5);
    s->SetLength(0);
    // Find takes the frequency by reference as both start and result. It is tried with and without
    // a trace interval, and f is reset each time so one pass cannot hide a change made by the
    // other.
    for (double interval : {0.0, 10.0}) {
        p.SetTraceInterval(interval);
        f = 5;
        p.Find(f);
        EXPECT_EQ(f, 5) << interval;
    }
    p.SetHarmonicsCount(3);
    p.AmpltHarmonics();
    EXPECT_EQ(s->Marks().Count(), 0);
}

TEST(Peaks, LargestPeaksAndSettings) {
    auto s = FivePeaks();
    TSpectrumPeaksAnalyzer& p = s->Peaks();
    p.SetLargestCount(3);
    p.FindLargestPeaks();
    ASSERT_EQ(s->Marks().Count(), 3);
    EXPECT_EQ(s->Marks().Values(0).Amplt, 3);
    EXPECT_EQ(s->Marks().Values(1).Amplt, 4);
    EXPECT_EQ(s->Marks().Values(2).Amplt, 5);
    EXPECT_DOUBLE_EQ(s->Marks().Values(2).Freq, 17);

    // In a flat spectrum no line rises above its neighbours, so the search finds nothing and also
    // clears the three earlier marks.
    s->Amplt().SetVal(1);
    p.FindLargestPeaks();
    EXPECT_EQ(s->Marks().Count(), 0);

    // The trace interval is held to 0 .. 100 and the count of largest peaks to 0 or more; values
    // outside are moved to the nearest limit, not refused.
    p.SetTraceInterval(150);
    EXPECT_EQ(p.TraceInterval(), 100);
    p.SetTraceInterval(-5);
    EXPECT_EQ(p.TraceInterval(), 0);
    p.SetLargestCount(-3);
    EXPECT_EQ(p.LargestCount(), 0);
    // The flat search left no marks, so even index 0 is out of range.
    EXPECT_THROW(p.SetMarks(0, TMarkRecord()), Exception);

    // With OnPeaksUpdate the static update runs the event instead of the search.
    int events = 0;
    s->SetOnPeaksUpdate([&](TObject*) { ++events; });
    p.SetLargestCount(1);
    p.SetTraceMethod(ptLargest);
    s->Update();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(s->Marks().Count(), 0);
}

TEST(Peaks, TraceFollowsAMovedPeak) {
    auto s = FivePeaks();
    TSpectrumPeaksAnalyzer& p = s->Peaks();
    p.Interpolation().SetMethod(imNone);
    TMarkRecord m;
    m.Freq = 10.5;  // near the peak of line 11
    s->Marks().Add(m);
    // The interval is a percentage of the 40 Hz band: 10 gives a 4 Hz window, 8.5 .. 12.5 around
    // the mark. Only the peak at 11 lies in it, so the mark goes to the smallest peak and not to a
    // higher one elsewhere.
    p.SetTraceInterval(10);  // ±2 Hz
    p.Trace();
    EXPECT_DOUBLE_EQ(s->Marks().Values(0).Freq, 11);
    EXPECT_EQ(s->Marks().Values(0).Amplt, 1);
}

// The exact estimates exist for the FFT only: other methods answer from the lines.
TEST(Peaks, OtherMethodsUseTheLineEstimates) {
    for (TSpectrumMethod method : {smBurg, smYuleWalker, smCZT}) {
        TAnalyzerRig rig;
        rig.A->SetMethod(method);
        rig.A->SetAROrder(8);
        rig.A->CZT().SetStartFrequency(0);
        rig.A->CZT().SetStopFrequency(500);
        rig.A->CZT().SetFrequencyStep(2);
        rig.A->Peaks().SetTraceMethod(ptLargest);
        rig.Run(Tones(256, 1000, {{1, 123.4, 0}}), 1000);
        ASSERT_EQ(rig.A->Marks().Count(), 1) << method;
        EXPECT_GT(rig.A->Marks().Values(0).Amplt, 0) << method;
        // The complex estimate is zero for these methods, while the mark's amplitude above is
        // positive because it was read from the lines.
        EXPECT_EQ(rig.A->ComplexEst(123.4).Re, 0) << method;
    }
}

}  // namespace

namespace {

TEST(Peaks, FrequencyHarmonicsFollowTheLowestMark) {
    auto s = FivePeaks();
    TSpectrumPeaksAnalyzer& p = s->Peaks();
    TMarkRecord m;
    // The higher frequency is added first, so the fundamental must be chosen by value and not by
    // position in the list.
    m.Freq = 30;
    s->Marks().Add(m);
    m.Freq = 10.6;  // climbs to the peak of line 11
    s->Marks().Add(m);
    p.FreqHarmonics();
    ASSERT_EQ(s->Marks().Count(), 3);  // 11, 22, 33 below the upper frequency 40
    EXPECT_DOUBLE_EQ(s->Marks().Values(0).Freq, 11);
    EXPECT_DOUBLE_EQ(s->Marks().Values(2).Freq, 33);
    EXPECT_EQ(s->Marks().Values(0).Amplt, 1);

    p.SetLargestCount(1);
    p.FindAllPeaks();
    EXPECT_EQ(s->Marks().Count(), 5);
    EXPECT_EQ(s->Marks().Values(4).Amplt, 5);
}

}  // namespace

}  // namespace test_peaks
}  // namespace

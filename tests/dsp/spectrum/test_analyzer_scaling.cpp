// The analyzer's main road: line scaling of every spectrum type against the periodogram,
// Welch and cross-spectral densities of scipy, zero padding, the transfer function,
// the input left unchanged and the settings that restart the average.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_test_support.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_analyzer_scaling {

namespace {

// Feeds frames to an analyzer and compares the resulting lines with closed values or with rows of
// a reference table. A rig pairs an input with an analyzer: Run hands over a frame with its rate,
// and Update repeats the estimate on the same input after a setting has changed. The
// cross-spectral test passes its two vectors to ComputeSpectrum instead. Order matters wherever
// spectra are averaged, because a new spectrum type, zero padding or window sets the count of
// averaged spectra back to 0.
constexpr double Fs = 1000;

TEST(AnalyzerScaling, OnLineSineReadsItsAmplitudeInEveryType) {
    struct {
        TSpectrumType Type;
        double Expected;
    } cases[] = {{spAmplt, 1}, {spRMS, 0.7071067811865476}, {spPeakPeak, 2}, {spPower, 1}};
    const double tol = TPrecisionTraits::Single ? 1e-5 : 1e-12;
    for (const auto& c : cases) {
        TAnalyzerRig rig;
        rig.A->SetWindow(wtHanning);
        rig.A->SetSpectrumType(c.Type);
        rig.Run(Tones(4096, 48000, {{1, 48000.0 * 85 / 4096, 0.3}}), 48000);
        EXPECT_EQ(rig.A->Length(), 2048);
        EXPECT_NEAR(rig.A->Amplt().Values()[85], c.Expected, tol) << c.Type;
        EXPECT_NEAR(rig.A->HzRes(), 48000.0 / 4096, 1e-9);
        EXPECT_DOUBLE_EQ(rig.A->ActualZeroPadding(), 1);
    }
}

TEST(AnalyzerScaling, ShortFrameIsPaddedToAPowerOfTwo) {
    for (int zp : {1, 2, 4}) {
        TAnalyzerRig rig;
        rig.A->SetZeroPadding(zp);
        rig.Run(TestSignal(3000), Fs);
        // The actual padding is measured against the real frame, not the next power of two: for a
        // factor of 2 the 3000 samples become 8192, a ratio of about 2.73, and half of the padded
        // length, 4096, remains as lines.
        EXPECT_DOUBLE_EQ(rig.A->ActualZeroPadding(), 4096.0 * zp / 3000);
        EXPECT_EQ(rig.A->PaddedLength(), 4096 * zp);
        EXPECT_EQ(rig.A->Length(), 2048 * zp);
    }
}

// RMS² on lines 1 .. P/2-1 equals scipy's periodogram (scaling 'spectrum'); DCDump is
// detrend='constant'.
TEST(AnalyzerScaling, RmsSquaredIsThePeriodogram) {
    for (const OracleRow& row : OracleRowsOfKind(SpectrumTable, "periodogram")) {
        const int n = static_cast<int>(row.values[0]), p = static_cast<int>(row.values[1]);
        const std::vector<double> expected(row.values.begin() + 2, row.values.end());
        TAnalyzerRig rig;
        rig.A->SetWindow(wtHanning);
        rig.A->SetDCDump(row.words[1] == "dc");
        rig.A->SetSpectrumType(spRMS);
        // The setting is a factor on top of the next power of two, so the padded length has to be
        // divided by that: 100 samples padded to 256 need 256 / 128 = 2.
        rig.A->SetZeroPadding(p / CeilPowerOfTwoForTest(n));
        rig.Run(TestSignal(n), Fs);
        ASSERT_EQ(rig.A->PaddedLength(), p);
        TVec squared;
        squared.Sqr(rig.A->Amplt());
        ExpectLines(squared, 1, expected, 1, OracleRowTrace(SpectrumTable, row));
        // spPower is twice the periodogram.
        rig.A->SetSpectrumType(spPower);
        rig.A->Update();
        ExpectLines(rig.A->Amplt(), 1, expected, 2, OracleRowTrace(SpectrumTable, row));
    }
}

TEST(AnalyzerScaling, DCLineCarriesTheFactorTwoAndNyquistIsDropped) {
    TAnalyzerRig rig;
    rig.A->SetDCDump(false);
    rig.Run(std::vector<double>(64, 0.75), Fs);
    EXPECT_EQ(rig.A->Length(), 32);
    EXPECT_NEAR(rig.A->Amplt().Values()[0], 1.5, 1e-6);
    rig.A->SetSpectrumType(spPower);
    rig.A->Update();
    // Power is the square of the doubled amplitude: 1.5 * 1.5 = 2.25.
    EXPECT_NEAR(rig.A->Amplt().Values()[0], 4 * 0.75 * 0.75, 1e-5);
    rig.A->SetDCDump(true);
    rig.A->Update();
    EXPECT_NEAR(rig.A->Amplt().Values()[0], 0, 1e-6);
}

TEST(AnalyzerScaling, RecursiveLinearPowerIsTwiceWelch) {
    const OracleRow row = SpectrumRow("welch");
    const int n = static_cast<int>(row.values[0]), frames = static_cast<int>(row.values[1]);
    const std::vector<double> expected(row.values.begin() + 2, row.values.end());
    const std::vector<double> x = TestSignal(n * frames);
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->SetSpectrumType(spPower);
    rig.A->Stats().SetAveraging(avLinearInf);
    // The frames follow one another without overlap, and each Run folds one more spectrum into the
    // average. No setting may change inside this loop, or the count would start again.
    for (int f = 0; f < frames; ++f) rig.Run(Slice(x, f * n, n), Fs);
    EXPECT_EQ(rig.A->Stats().Averaged(), static_cast<uint32_t>(frames));
    ExpectLines(rig.A->Amplt(), 1, expected, 2, "welch");

    // A density: RMS² with ScaleFactor 1/sqrt(ENBW).
    const OracleRow density = SpectrumRow("welch_density");
    const std::vector<double> dens(density.values.begin() + 3, density.values.end());
    TAnalyzerRig d;
    d.A->SetWindow(wtHanning);
    d.A->SetSpectrumType(spRMS);
    // The scale factor acts on the amplitude, so its square divides the squared lines by the
    // bandwidth held in values[2].
    d.A->SetScaleFactor(1 / std::sqrt(density.values[2]));
    std::vector<double> sum(dens.size(), 0.0);
    for (int f = 0; f < frames; ++f) {
        d.Run(Slice(x, f * n, n), Fs);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += std::pow(d.A->Amplt().Values()[i + 1], 2) / frames;
    }
    TVec got;
    got.Size(static_cast<int>(sum.size()), false);
    for (size_t i = 0; i < sum.size(); ++i) got.Values()[i] = static_cast<TSample>(sum[i]);
    ExpectLines(got, 0, dens, 1, "welch density");
}

TEST(AnalyzerScaling, CrossSpectrumIsTwiceCsdWithItsPhase) {
    const OracleRow absRow = SpectrumRow("csd_abs"), phaseRow = SpectrumRow("csd_phase");
    const int n = static_cast<int>(absRow.values[0]);
    const std::vector<double> mag(absRow.values.begin() + 1, absRow.values.end());
    const std::vector<double> phase(phaseRow.values.begin() + 1, phaseRow.values.end());
    std::vector<double> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) y[k] = 0.6 * std::sin(0.37 * k + 0.9) + 0.2 * std::cos(0.8 * k) + 0.05;
    const std::vector<double> x = TestSignal(n);
    TVec vx, vy;
    vx.Size(n, false);
    vy.Size(n, false);
    for (int k = 0; k < n; ++k) vx.Values()[k] = static_cast<TSample>(x[k]), vy.Values()[k] = static_cast<TSample>(y[k]);

    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->SetCrossSpectral(true);
    rig.A->SetPhaseUnits(puRad);
    // The order of the two vectors fixes the sign of the phase: exchanging them conjugates the
    // cross spectrum and leaves its magnitude as it is.
    rig.A->ComputeSpectrum(&vy, &vx, Fs);
    ExpectLines(rig.A->Amplt(), 1, mag, 2, "csd magnitude");
    // The phase of a small line is as exact as its share of the largest.
    double top = 0;
    for (double m : mag) top = std::max(top, m);
    // The remainder brings the difference into -π .. π, so that phases of 3.14 and -3.14 differ by
    // about 0.003 and not by 6.28. A line with a thousandth of the largest magnitude is allowed a
    // thousand times the tolerance.
    for (size_t i = 0; i < phase.size(); ++i)
        EXPECT_NEAR(std::remainder(rig.A->Phase().Values()[i + 1] - phase[i], TwoPiD), 0,
                    (TPrecisionTraits::Single ? 1e-4 : 1e-12) * std::max(1.0, top / mag[i]))
            << "line " << i + 1;

    // Without CrossSpectral the transfer function Y/X; Y = X gives 1 wherever X is not zero.
    rig.A->SetCrossSpectral(false);
    rig.A->ComputeSpectrum(&vx, &vx, Fs);
    for (int i = 1; i < rig.A->Length(); ++i) ASSERT_NEAR(rig.A->Amplt().Values()[i], 1, 1e-4) << i;
    // Back to a single spectrum without the output.
    rig.A->ComputeSpectrum(&vx, nullptr, Fs);
    EXPECT_EQ(rig.A->Output(), nullptr);
    EXPECT_THROW(rig.A->ComputeSpectrum(nullptr, nullptr, Fs), EKorvaneException);
}

TEST(AnalyzerUpdate, RotationLeavesTheInputUnchanged) {
    TAnalyzerRig rig;
    const std::vector<double> x = TestSignal(100);
    rig.A->SetRotation(17);
    rig.Run(x, Fs);
    // Compared for equality, without a tolerance: turning the samples back must restore them
    // exactly, not recompute them.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rig.In->Data().Values()[i], static_cast<TSample>(x[i])) << i;
    // Also when the estimate fails between the two rotations.
    rig.A->SetMethod(smBurg);
    rig.A->SetAROrder(100);
    // The hook throws once the complex spectrum exists, so the exception leaves Update while the
    // samples are still rotated unless the unwinding turns them back.
    rig.A->SetOnAfterComplexSpectrum([](TObject*) { throw Exception("late failure"); });
    EXPECT_THROW(rig.A->Update(), Exception);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rig.In->Data().Values()[i], static_cast<TSample>(x[i])) << i;
}

TEST(AnalyzerUpdate, FiniteAverageStopsAtAverages) {
    TAnalyzerRig rig;
    rig.A->Stats().SetAveraging(avLinear);
    rig.A->Stats().SetAverages(10);
    const std::vector<double> x = TestSignal(64);
    for (int i = 0; i < 10; ++i) rig.Run(x, Fs);
    EXPECT_EQ(rig.A->Stats().Averaged(), 10u);
    rig.In->Data().Values()[3] += 5;
    const TSample before = rig.A->Amplt().Values()[5];
    rig.A->Update();
    EXPECT_EQ(rig.A->Stats().Averaged(), 10u);
    EXPECT_EQ(rig.A->Amplt().Values()[5], before);
}

TEST(AnalyzerSettings, ClampsAndRestarts) {
    TAnalyzerRig rig;
    rig.A->SetSidelobeAtt(5);
    EXPECT_EQ(rig.A->SidelobeAtt(), 13);
    rig.A->SetSidelobeAtt(1000);
    EXPECT_EQ(rig.A->SidelobeAtt(), 300);
    // Values below one unit in the last place above the smallest normal double (in the
    // single build 1.175495e-38) become that value; the smallest normal number itself too.
    const double floor = TPrecisionTraits::Single ? 1.175495e-38 : 2.225073858507202e-308;
    for (double v : {0.0, -1.0, static_cast<double>(std::numeric_limits<TSample>::min())}) {
        rig.A->SetExpWindow(v);
        EXPECT_EQ(rig.A->ExpWindow(), floor) << v;
    }
    // Twice the limit lies above it in both precisions and is kept as given.
    rig.A->SetExpWindow(floor * 2);
    EXPECT_EQ(rig.A->ExpWindow(), floor * 2);
    // A value that is no number is neither below nor above a limit: it is kept, and the
    // window built from it, and so every line, is no number.
    struct {
        TSignalWindowType Window;
        bool Attenuation;
    } unlimited[] = {{wtKaiser, true}, {wtChebyshev, true}, {wtExponent, false}};
    for (const auto& c : unlimited) {
        TAnalyzerRig nan;
        nan.A->SetWindow(c.Window);
        if (c.Attenuation)
            nan.A->SetSidelobeAtt(std::numeric_limits<double>::quiet_NaN());
        else
            nan.A->SetExpWindow(std::numeric_limits<double>::quiet_NaN());
        EXPECT_TRUE(std::isnan(c.Attenuation ? nan.A->SidelobeAtt() : nan.A->ExpWindow())) << c.Window;
        nan.Run(TestSignal(64), Fs);
        EXPECT_TRUE(std::isnan(nan.A->Amplt().Values()[3])) << c.Window;
    }
    EXPECT_EQ(rig.A->EditorFormClassName(), "TSpectrumAnaForm");

    // Without an input the window is only stored.
    TSpectrumAnalyzer lone(nullptr);
    // The window's samples need a frame length, which comes from the input, so their vector stays
    // empty here.
    lone.SetWindow(wtHanning);
    EXPECT_EQ(lone.Window(), wtHanning);
    EXPECT_EQ(lone.WindowData().Length(), 0);

    rig.A->Stats().SetAveraging(avLinearInf);
    rig.Run(TestSignal(64), Fs);
    // Folds the same input a second time: Run counted 1, this makes it 2.
    rig.A->Update();
    EXPECT_EQ(rig.A->Stats().Averaged(), 2u);
    rig.A->SetSpectrumType(spRMS);
    EXPECT_EQ(rig.A->Stats().Averaged(), 0u);
    // Brings the count above 0 again; without it the next check would hold even if the setter did
    // not restart the average.
    rig.A->Update();
    rig.A->SetZeroPadding(2);
    EXPECT_EQ(rig.A->Stats().Averaged(), 0u);
    rig.A->Update();
    rig.A->SetWindow(wtHamming);
    EXPECT_EQ(rig.A->Stats().Averaged(), 0u);
    // Setting the window rebuilds it at once, without Update. The norm is 1 / mean, and the mean
    // of a Hamming window is 0.54 when its cosine covers whole periods of the frame, giving about
    // 1.851852.
    EXPECT_NEAR(rig.A->WindowNorm(), 1 / 0.54, 1e-6);
    // A window over an empty frame has the mean 0.
    rig.In->SetLength(0);
    rig.A->SetWindow(wtHanning);
    EXPECT_EQ(rig.A->WindowData().Length(), 0);
    // The norm of the empty window is therefore 1 / 0, which is infinity and raises no error.
    EXPECT_EQ(rig.A->WindowNorm(), std::numeric_limits<double>::infinity());
}

TEST(AnalyzerUpdate, ErrorsCarryTheStageName) {
    TAnalyzerRig rig;
    rig.Feed(TestSignal(64), Fs);
    TVec dst;
    rig.A->Spectrum(dst);
    // A spectrum written to a caller's vector keeps the Nyquist line: 64 / 2 + 1 = 33.
    EXPECT_EQ(dst.Length(), 33);
    try {
        // A target of 10 is shorter than the 64 samples fed, and the estimate refuses to cut the
        // frame.
        rig.A->EstimateSpectrum(10, nullptr);
        ADD_FAILURE();
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "TargetLength < Input.Length");
    }
}

}  // namespace

}  // namespace test_analyzer_scaling
}  // namespace

// The chirp-z and autoregressive estimates and the exact estimates between the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/errors.h"
#include "spectrum_test_support.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_estimators {

namespace {

TEST(ChirpZEstimate, IsTheTransformOfTheWindowedFrame) {
    const OracleRow row = SpectrumRow("czt");
    const int n = static_cast<int>(row.values[0]);
    const int count = static_cast<int>(row.values[3]);
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->SetMethod(smCZT);
    rig.A->CZT().SetStartFrequency(row.values[1]);
    rig.A->CZT().SetStopFrequency(row.values[2]);
    rig.A->CZT().SetFrequencyStep(2);
    rig.Run(TestSignal(n), 1000);
    const TVec& z = rig.A->ComplexSpectrum();
    ASSERT_EQ(z.Length(), count);
    double top = 0;
    for (int k = 0; k < count; ++k) top = std::max(top, std::hypot(row.values[4 + 2 * k], row.values[5 + 2 * k]));
    const double tol = (TPrecisionTraits::Single ? 1e-5 : 1e-11) * top;
    for (int k = 0; k < count; ++k) {
        ASSERT_NEAR(z.CValues()[k].Re, row.values[4 + 2 * k], tol) << k;
        ASSERT_NEAR(z.CValues()[k].Im, row.values[5 + 2 * k], tol) << k;
    }
    EXPECT_DOUBLE_EQ(rig.A->ActualZeroPadding(), 2.0 * count / n);
    EXPECT_DOUBLE_EQ(rig.A->BandWidthL(), 50);
    EXPECT_NEAR(rig.A->HzRes(), 2, 1e-12);
}

TEST(ChirpZEstimate, SettersAndEmptyContours) {
    TAnalyzerRig rig;
    TSpectrumCZT& c = rig.A->CZT();
    c.SetFrequencyStep(-1);
    EXPECT_EQ(c.FrequencyStep(), 0);
    c.SetStartFrequency(10);
    c.SetStopFrequency(5);
    EXPECT_EQ(c.StartFrequency(), 5);
    EXPECT_EQ(c.StopFrequency(), 5);
    c.SetStartFrequency(10);
    EXPECT_EQ(c.StopFrequency(), 10);
    c.SetStartRadius(-2);
    EXPECT_EQ(c.StartRadius(), 0);
    c.SetStartRadius(1);

    // A step of 0 and start = stop give no points: no lines to scale, and the scale
    // (ActualZeroPadding 0 over 0 lines) is not a number.
    rig.A->SetMethod(smCZT);
    c.SetStopFrequency(200);
    c.SetFrequencyStep(0);
    rig.Run(TestSignal(64), 1000);
    EXPECT_EQ(rig.A->Length(), 0);
    EXPECT_EQ(rig.A->ActualZeroPadding(), 0);
    EXPECT_TRUE(std::isnan(rig.A->SpectrumScale()));
    c.SetFrequencyStep(1);
    c.SetStopFrequency(10);
    c.SetStartFrequency(10);
    rig.A->Update();
    EXPECT_EQ(rig.A->Length(), 0);
    EXPECT_TRUE(std::isnan(rig.A->SpectrumScale()));
    // On the dB scale the largest of no lines is not a number either.
    rig.A->SetLogarithmic(true);
    rig.A->Update();
    EXPECT_TRUE(std::isnan(rig.A->LogMaxAmplt()));
    // A contour of points scales as usual again.
    c.SetStopFrequency(20);
    rig.A->Update();
    EXPECT_EQ(rig.A->Length(), 10);
    EXPECT_TRUE(std::isfinite(rig.A->SpectrumScale()));
    EXPECT_TRUE(std::isfinite(rig.A->LogMaxAmplt()));
}

// An AR(2) process x[n] = 2r·cos θ·x[n-1] - r²·x[n-2] + e[n] with a deterministic e.
std::vector<double> Ar2(int N, double R, double Theta) {
    std::vector<double> x(static_cast<size_t>(N), 0.0);
    uint32_t seed = 12345;
    for (int n = 0; n < N; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const double e = seed / 4294967296.0 - 0.5;
        x[n] = e + (n > 0 ? 2 * R * std::cos(Theta) * x[n - 1] : 0) - (n > 1 ? R * R * x[n - 2] : 0);
    }
    return x;
}

TEST(AutoregressiveEstimate, PeakAtThePoleFrequency) {
    const double r = 0.98, theta = TwoPiD * 0.1;
    // Where 1/|A|² of the model peaks: cos ω = (1 + r²)/(2r)·cos θ.
    const double peak = 1000 * std::acos((1 + r * r) / (2 * r) * std::cos(theta)) / TwoPiD;
    for (TSpectrumMethod m : {smYuleWalker, smBurg, smCov, smMCov}) {
        TAnalyzerRig rig;
        rig.A->SetMethod(m);
        // Yule-Walker takes AROrder lags: order AROrder - 1.
        rig.A->SetAROrder(m == smYuleWalker ? 3 : 2);
        rig.A->SetZeroPadding(128);
        rig.A->Peaks().SetTraceMethod(ptLargest);
        rig.Run(Ar2(4096, r, theta), 1000);
        ASSERT_EQ(rig.A->Marks().Count(), 1) << m;
        EXPECT_NEAR(rig.A->Marks().Values(0).Freq, peak, 2.5) << m;
    }
}

TEST(AutoregressiveEstimate, OrderLimits) {
    struct {
        TSpectrumMethod Method;
        int Samples;
        int Coefficients;
    } cases[] = {{smYuleWalker, 1000, 100}, {smBurg, 1000, 101}, {smCov, 1000, 101}, {smMCov, 1000, 101},
                 {smBurg, 150, 76},         {smCov, 150, 76},    {smMCov, 150, 76}};
    for (const auto& c : cases) {
        TAnalyzerRig rig;
        rig.A->SetMethod(c.Method);
        rig.Run(TestSignal(c.Samples), 1000);
        const int p = CeilPowerOfTwoForTest(4 * c.Coefficients);
        EXPECT_EQ(rig.A->PaddedLength(), p) << c.Method;
        EXPECT_DOUBLE_EQ(rig.A->ActualZeroPadding(), double(p) / c.Coefficients) << c.Method << " " << c.Samples;
    }
}

TEST(ExactEstimates, LimitsAndLogScale) {
    TAnalyzerRig rig;
    const std::vector<double> x = TestSignal(256);
    rig.Run(x, 1000);
    // At the Nyquist frequency and at 0 the transform is taken just inside the range.
    auto dtft = [&](double f) {
        std::complex<double> s = 0;
        double mean = 0;
        for (double v : x) mean += v / x.size();
        for (size_t n = 0; n < x.size(); ++n) s += (x[n] - mean) * std::exp(std::complex<double>(0, -TwoPiD * f * n));
        return s;
    };
    const double tol = TPrecisionTraits::Single ? 1e-3 : 1e-9;
    const TCplx top = rig.A->ComplexEst(500);
    const std::complex<double> e = dtft(0.4999999999999998);
    EXPECT_NEAR(top.Re, e.real(), tol);
    EXPECT_NEAR(top.Im, e.imag(), tol);
    const TCplx bottom = rig.A->ComplexEst(0);
    EXPECT_NEAR(bottom.Re, dtft(2.220446049250313e-16).real(), tol);

    TVec f, z;
    f.SetIt({100, 250.5, 499.9});
    rig.A->ComplexEst(f, z);
    ASSERT_EQ(z.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        const TCplx one = rig.A->ComplexEst(f.Values()[i]);
        EXPECT_NEAR(z.CValues()[i].Re, one.Re, tol);
    }

    rig.A->SetLogarithmic(true);
    rig.A->SetLogSpan(ls60);
    rig.A->SetLogType(ltRelative);
    rig.A->Update();
    for (double fr : {0.0, 123.0, 400.0, 499.0}) {
        double a = rig.A->AmpltEst(fr) * 1e-6;
        rig.A->AmpltLogEst(a, fr);
        EXPECT_GE(a, -60) << fr;
    }
    double zero = 0;
    rig.A->AmpltLogEst(zero, 100);
    EXPECT_EQ(zero, -60);
    // The dB scale of the relative type ends at 0 dB.
    EXPECT_NEAR(rig.A->Amplt().Max(), 0, 1e-9);
}

// The vector form takes the magnitudes of the given values, one per frequency, and scales
// each like a line at that frequency; values for fewer frequencies than asked are refused.
TEST(ExactEstimates, AmplitudesOfGivenValues) {
    TAnalyzerRig rig;
    rig.Run(TestSignal(256), 1000);
    rig.A->SetSpectrumType(spRMS);
    rig.A->SetIntegration(inOnce);
    TVec f, src, dst;
    f.SetIt({50, 125.5, 400});
    src.Size(3, true);
    src.CValues()[0] = TCplx(3, 4);
    src.CValues()[1] = TCplx(-1, 0);
    src.CValues()[2] = TCplx(0, -2);
    rig.A->AmpltEst(f, src, dst);
    ASSERT_EQ(dst.Length(), 3);
    const double size[] = {5, 1, 2};
    for (int i = 0; i < 3; ++i) {
        const double want = size[i] * std::fabs(rig.A->SpectrumScale()) * 0.7071067811865476 /
                            (TwoPiD * f.Values()[i]);
        EXPECT_NEAR(dst.Values()[i], want, 4 * std::numeric_limits<TSample>::epsilon() * want) << i;
    }
    TVec four;
    four.SetIt({50, 125.5, 400, 450});
    EXPECT_THROW(rig.A->AmpltEst(four, src, dst), EKorvaneException);
}

// A flipped complex spectrum holds the negative frequencies: the exact estimate of a tone
// at -f is the transform one period up, at Fs - f, in both forms.
TEST(ExactEstimates, NegativeFrequenciesOfAComplexInput) {
    TAnalyzerRig rig;
    const int n = 256;
    const double fs = 1000, tone = -123.4;
    TVec v;
    v.Size(n, true);
    for (int k = 0; k < n; ++k) {
        const double w = TwoPiD * tone * k / fs;
        v.CValues()[k] = TCplx(TSample(std::cos(w)), TSample(std::sin(w)));
    }
    rig.In->SetData(&v);
    rig.In->SetSamplingFrequency(fs);
    rig.A->Update();
    ASSERT_TRUE(rig.A->ConjFlip());
    const TCplx below = rig.A->ComplexEst(tone), above = rig.A->ComplexEst(fs + tone);
    const double size = std::hypot(double(above.Re), double(above.Im));
    const double tol = (TPrecisionTraits::Single ? 1e-4 : 1e-9) * size;
    EXPECT_NEAR(below.Re, above.Re, tol);
    EXPECT_NEAR(below.Im, above.Im, tol);
    // The tone's own line stands far above the transform at 0 Hz and at +f.
    const TCplx mirror = rig.A->ComplexEst(-tone);
    EXPECT_GT(size, 20 * std::hypot(double(mirror.Re), double(mirror.Im)));
    TVec f, z;
    f.SetIt({tone, -400.0, 200.0});
    rig.A->ComplexEst(f, z);
    ASSERT_EQ(z.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        const double fi = f.Values()[i];
        const TCplx one = rig.A->ComplexEst(fi < 0 ? fs + fi : fi);
        EXPECT_NEAR(z.CValues()[i].Re, one.Re, tol) << fi;
        EXPECT_NEAR(z.CValues()[i].Im, one.Im, tol) << fi;
    }
}

}  // namespace

namespace {

// The real cepstrum of a signal with an echo after D samples peaks at the echo's line.
TEST(CepstrumType, EchoShowsAtItsQuefrency) {
    const int n = 512, d = 20;
    const std::vector<double> x = Ar2(n + d, 0, 0);  // white
    std::vector<double> echo(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) echo[k] = x[k + d] + 0.5 * x[k];
    TAnalyzerRig rig;
    rig.A->SetSpectrumType(spRealCepstrum);
    rig.A->SetConjExtend(true);  // ignored by the cepstrum
    rig.Run(echo, 1000);
    const TVec& a = rig.A->Amplt();
    ASSERT_EQ(rig.A->PaddedLength(), 256);
    EXPECT_DOUBLE_EQ(rig.A->ActualZeroPadding(), 1);
    EXPECT_EQ(a.Length(), 128);
    int best = 4;
    for (int i = 4; i < a.Length(); ++i) {
        ASSERT_TRUE(std::isfinite(a.Values()[i])) << i;
        if (a.Values()[i] > a.Values()[best]) best = i;
    }
    EXPECT_NEAR(best, 256 * d / n, 1);
}

}  // namespace

}  // namespace test_estimators
}  // namespace

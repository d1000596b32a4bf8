// Averaging types, confidence limits and block statistics.
#include <gtest/gtest.h>

#include <complex>

#include "dsp/reports/reports_startup.h"
#include "dsp/reports/spectrum_report.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_test_support.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_stats {

namespace {

// The analyzer's spectrum set to a constant per line, then folded in.
void Fold(TSpectrumAnalyzer& A, double Value, int Lines = 4) {
    A.Amplt().Size(Lines, false);
    A.Amplt().SetVal(static_cast<TSample>(Value));
    A.Phase().Size(Lines, false);
    A.Phase().SetVal(static_cast<TSample>(Value));
    A.Stats().Update();
}

TEST(SpectrumStats, RecursiveSequences) {
    struct {
        TAveraging Type;
        std::vector<double> In, Out;
    } cases[] = {
        {avLinearInf, {1, 2, 3}, {1, 1.5, 2}},
        {avExponentInf, {1, 2, 3}, {1, 1.2, 1.56}},
        {avPeakAndDecay, {1, 0, 0}, {1, 0.8, 0.64}},
        {avPeakHold, {1, 0, 0.5}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        TSpectrumAnalyzer a(nullptr);
        a.Stats().SetAveraging(c.Type);
        for (size_t i = 0; i < c.In.size(); ++i) {
            Fold(a, c.In[i]);
            EXPECT_NEAR(a.Stats().AveragedSpectrum().Amplt().Values()[2], c.Out[i], 1e-6) << c.Type << " " << i;
            EXPECT_NEAR(a.Stats().AveragedSpectrum().Phase().Values()[1], c.Out[i], 1e-6) << c.Type << " " << i;
        }
        EXPECT_EQ(a.Stats().Averaged(), c.In.size());
    }
}

// Without deviations every recursive type folds a frame as average × (k − 1) + new, then
// × 1/k, in the sample type; k is ExpDecay for the exponential type. The frames are chosen
// so that other roundings of the same mean (such as M + (x − M)/k) differ in the last bits.
TEST(SpectrumStats, RecursiveFoldScalesTheWeightedSumByOneOverK) {
    struct {
        TAveraging Type;
        int ExpDecay;
        std::vector<double> In;
    } cases[] = {
        {avExponentInf, 5, {0.1, 0.7, 0.3, 0.9, 0.123, 0.456, 0.789, 0.1}},
        {avExponentInf, 3, {0.3, 0.1, 0.7, 0.1, 0.2, 0.6, 0.35}},
        {avExponentInf, 7, {1e-3, 0.77, 3.1, 0.01, 2.5, 1.3}},
        {avLinearInf, 5, {0.1, 0.7, 0.3, 0.9, 0.123, 0.456, 0.789, 0.1}},
    };
    for (const auto& c : cases) {
        TSpectrumAnalyzer a(nullptr);
        a.Stats().SetAveraging(c.Type);
        a.Stats().SetExpDecay(c.ExpDecay);
        TSample expected = 0;
        for (size_t i = 0; i < c.In.size(); ++i) {
            Fold(a, c.In[i]);
            const TSample x = static_cast<TSample>(c.In[i]);
            if (i == 0) {
                expected = x;
            } else {
                const double k = c.Type == avExponentInf ? c.ExpDecay : double(i) + 1;
                expected = expected * static_cast<TSample>(k - 1);
                expected = expected + x;
                expected = expected * static_cast<TSample>(1 / k);
            }
            EXPECT_EQ(a.Stats().AveragedSpectrum().Amplt().Values()[2], expected) << c.Type << " frame " << i;
            EXPECT_EQ(a.Stats().AveragedSpectrum().Phase().Values()[1], expected) << c.Type << " frame " << i;
        }
    }
}

TEST(SpectrumStats, PeakHoldReleasesAfterAverages) {
    TSpectrumAnalyzer a(nullptr);
    a.Stats().SetAveraging(avPeakHoldInf);
    a.Stats().SetAverages(2);
    const double in[] = {1, 0.5, 0.5, 0.5, 0.5};
    const double held[] = {1, 1, 1, 1, 0.5};  // held for Averages + 1 frames
    for (int i = 0; i < 5; ++i) {
        Fold(a, in[i]);
        EXPECT_DOUBLE_EQ(a.Stats().AveragedSpectrum().Amplt().Values()[0], held[i]) << i;
    }
}

TEST(SpectrumStats, SettersAndConfidenceFactor) {
    TSpectrumAnalyzer a(nullptr);
    TSpectrumStats& s = a.Stats();
    const OracleRow row = SpectrumRow("normppf");
    const double tol = TPrecisionTraits::Single ? 1e-6 : 1e-12;
    EXPECT_NEAR(s.XLimitValue(), row.values[1], tol * 3);
    EXPECT_NEAR(s.XLimitValue(), 2.5758293035489, tol * 3);
    s.SetConfidenceInterval(100);
    EXPECT_DOUBLE_EQ(s.ConfidenceInterval(), 99.99999);
    EXPECT_NEAR(s.XLimitValue(), row.values[2], TPrecisionTraits::DistributionTolerance * row.values[2]);
    s.SetConfidenceInterval(0.5);
    EXPECT_DOUBLE_EQ(s.ConfidenceInterval(), 1);
    s.SetExpDecay(0);
    EXPECT_EQ(s.ExpDecay(), 1);

    s.SetAveraging(avLinearInf);
    Fold(a, 1);
    Fold(a, 2);
    s.SetAveraging(avLinearInf);
    EXPECT_EQ(s.Averaged(), 2u);  // same value: no restart
    s.SetCalcMinMax(true);
    EXPECT_EQ(s.Averaged(), 0u);
    s.SetCalcStdDev(true);
    EXPECT_FALSE(s.CalcMinMax());
}

TEST(SpectrumStats, BlockModeClosedByTheAnalyzer) {
    const OracleRow mean = SpectrumRow("frames_mean"), dev = SpectrumRow("frames_std");
    const int n = static_cast<int>(mean.values[0]), frames = static_cast<int>(mean.values[1]);
    const std::vector<double> m(mean.values.begin() + 2, mean.values.end());
    const std::vector<double> sd(dev.values.begin() + 2, dev.values.end());
    const std::vector<double> x = TestSignal(n * frames);
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    TSpectrumStats& s = rig.A->Stats();
    s.SetAveraging(avLinearInf);
    s.SetRecursive(false);
    s.SetCalcStdDev(true);
    s.SetCalcLimits(true);
    int peaksRun = 0;
    rig.A->Peaks().SetTraceMethod(ptLargest);
    for (int f = 0; f < frames; ++f) rig.Run(Slice(x, f * n, n), 1000);
    // The update left peaks to the closing.
    EXPECT_EQ(rig.A->Marks().Count(), 0);
    rig.A->SetOnPeaksUpdate([&](TObject*) { ++peaksRun; });
    rig.A->UpdateSpectrumStats();
    EXPECT_EQ(peaksRun, 1);
    // Deviations from sums of squares lose digits where the deviation is small beside the
    // mean: in single precision they hold to a part in a few thousand of the largest mean.
    double top = 0;
    for (double v : m) top = std::max(top, v);
    const double tol = TPrecisionTraits::Single ? 1e-4 : 1e-10;
    const double devTol = (TPrecisionTraits::Single ? 3e-4 : 1e-10) * top;
    ExpectLines(rig.A->Amplt(), 0, m, 1, "block mean", tol);
    ASSERT_EQ(s.StdDev().Items(0)->Length(), static_cast<int>(sd.size()));
    ASSERT_TRUE(s.ConfidenceLimitsPresent());
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_NEAR(s.StdDev().Items(0)->Values()[i], sd[i], devTol) << i;
        EXPECT_NEAR(s.UpperLimit().Items(0)->Values()[i], m[i] + 2.5758293035489 * sd[i], 3 * devTol) << i;
        EXPECT_NEAR(s.LowerLimit().Items(0)->Values()[i], m[i] - 2.5758293035489 * sd[i], 3 * devTol) << i;
    }
    EXPECT_EQ(rig.A->Descriptor().Averages, frames);

    s.SetRecursive(true);
    EXPECT_THROW(rig.A->UpdateSpectrumStats(), EKorvaneException);
    s.SetAveraging(avNone);
    EXPECT_THROW(rig.A->UpdateSpectrumStats(), EKorvaneException);
}

// Closing a block that holds no frame (a fresh analyser, or one asked right after a reset)
// has nothing to close: the statistics and the shown spectrum stay as they were, and the
// next block closes as usual.
TEST(SpectrumStats, ClosingAnEmptyBlockChangesNothing) {
    struct TCase {
        const char* Name;
        bool StdDev, MinMax, FramesBeforeReset;
    };
    const TCase cases[] = {{"deviation, fresh", true, false, false},
                           {"deviation, after a reset", true, false, true},
                           {"extremes, fresh", false, true, false},
                           {"extremes, after a reset", false, true, true},
                           {"no limits, after a reset", false, false, true}};
    // Two frames that differ, so that their deviation is well above the roundoff of its sums.
    const std::vector<std::vector<double>> frames = {Tones(256, 1000, {{2, 1000.0 * 20 / 256, 0}}),
                                                     Tones(256, 1000, {{6, 1000.0 * 20 / 256, 0}})};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnalyzerRig rig;
        TSpectrumStats& s = rig.A->Stats();
        s.SetAveraging(avLinearInf);
        s.SetRecursive(false);
        s.SetCalcStdDev(c.StdDev);
        s.SetCalcMinMax(c.MinMax);
        s.SetCalcLimits(true);
        if (c.FramesBeforeReset) {
            for (const std::vector<double>& x : frames) rig.Run(x, 1000);
            rig.A->UpdateSpectrumStats();
            rig.A->ResetAveraging();
        }
        const std::vector<TSample> shown(rig.A->Amplt().Values(), rig.A->Amplt().Values() + rig.A->Amplt().Length());
        const int limits = s.UpperLimit().Count(), deviations = s.StdDev().Count();
        const bool present = s.ConfidenceLimitsPresent();
        EXPECT_NO_THROW(rig.A->UpdateSpectrumStats());
        EXPECT_EQ(s.Averaged(), 0u);
        EXPECT_EQ(s.UpperLimit().Count(), limits);
        EXPECT_EQ(s.StdDev().Count(), deviations);
        EXPECT_EQ(s.ConfidenceLimitsPresent(), present);
        EXPECT_EQ(std::vector<TSample>(rig.A->Amplt().Values(), rig.A->Amplt().Values() + rig.A->Amplt().Length()),
                  shown);
        // Frames after it still average into a block that closes.
        for (const std::vector<double>& x : frames) rig.Run(x, 1000);
        ASSERT_NO_THROW(rig.A->UpdateSpectrumStats());
        EXPECT_EQ(s.Averaged(), 2u);
        EXPECT_NEAR(rig.A->Amplt().Values()[20], 4, 1e-3);
    }
}

TEST(SpectrumStats, BlockModeAveragesOnlyLinearTypes) {
    TSpectrumAnalyzer a(nullptr);
    a.Stats().SetRecursive(false);
    a.Stats().SetAveraging(avExponentInf);
    for (int i = 0; i < 3; ++i) Fold(a, i);
    EXPECT_EQ(a.Stats().Averaged(), 0u);
}

// Every update starts alike, in both modes and for every type that is not complex: the
// limits of a closed block (and its deviations, without CalcStdDev) go with the next frame
// of a type that block mode does not average.
TEST(SpectrumStats, UpdatesOfEveryTypeStartAlike) {
    for (TAveraging next : {avNone, avExponentInf, avPeakHold, avPeakAndDecay}) {
        for (bool recursive : {false, true}) {
            SCOPED_TRACE(std::to_string(next) + (recursive ? " recursive" : " block"));
            TAnalyzerRig rig;
            TSpectrumStats& s = rig.A->Stats();
            s.SetAveraging(avLinearInf);
            s.SetRecursive(false);
            s.SetCalcMinMax(true);
            s.SetCalcLimits(true);
            for (int i = 0; i < 2; ++i) rig.Run(TestSignal(64), 1000);
            rig.A->UpdateSpectrumStats();
            ASSERT_TRUE(s.ConfidenceLimitsPresent());
            s.SetAveraging(next);
            s.SetRecursive(recursive);
            // Recursive min/max tracking keeps its running limits in the lists.
            if (recursive) s.SetCalcMinMax(false);
            rig.Run(TestSignal(64), 1000);
            EXPECT_FALSE(s.ConfidenceLimitsPresent());
            EXPECT_EQ(s.UpperLimit().Count(), 0);
            EXPECT_EQ(s.StdDev().Count(), 0);
        }
    }
}

// A steady input under exponential averaging has deviation 0 (the weighted mean and
// the deviation weigh the frames alike).
TEST(SpectrumStats, ExponentialDeviationOfASteadyInputIsZero) {
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->Stats().SetAveraging(avExponentInf);
    rig.A->Stats().SetCalcStdDev(true);
    rig.A->Stats().SetCalcLimits(true);
    const std::vector<double> x = TestSignal(128);
    for (int i = 0; i < 6; ++i) ASSERT_NO_THROW(rig.Run(x, 1000)) << i;
    const TVec& sd = *rig.A->Stats().StdDev().Items(0);
    for (int i = 0; i < sd.Length(); ++i) ASSERT_EQ(sd.Values()[i], 0) << i;
    // A changing input has a positive deviation.
    rig.Run(Slice(TestSignal(300), 100, 128), 1000);
    EXPECT_GT(rig.A->Stats().StdDev().Items(0)->Max(), 0);
}

TEST(SpectrumStats, RecursiveMinMaxTracksTheLimits) {
    TSpectrumAnalyzer a(nullptr);
    a.Stats().SetAveraging(avLinearInf);
    a.Stats().SetCalcMinMax(true);
    for (double v : {2.0, 1.0, 3.0}) Fold(a, v);
    ASSERT_EQ(a.Stats().UpperLimit().Count(), 2);
    EXPECT_EQ(a.Stats().UpperLimit().Items(0)->Values()[0], 3);
    EXPECT_EQ(a.Stats().LowerLimit().Items(0)->Values()[0], 1);
    EXPECT_NEAR(a.Stats().AveragedSpectrum().Amplt().Values()[0], 2, 1e-6);
}

TEST(SpectrumStats, MinMaxUpdateChecks) {
    TVec s, mx, mn;
    s.Size(3, false);
    mx.Size(2, false);
    mn.Size(3, false);
    EXPECT_THROW(MinMaxUpdate(s, mx, mn), EKorvaneException);
    mx.Size(3, false);
    s.Size(3, true);
    EXPECT_THROW(MinMaxUpdate(s, mx, mn), EKorvaneException);
}

TEST(SpectrumStats, LimitsOnTheRelativeDbScale) {
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.A->SetLogarithmic(true);
    rig.A->SetLogType(ltRelative);
    rig.A->Peaks().Interpolation().SetMethod(imNone);
    TSpectrumStats& s = rig.A->Stats();
    s.SetAveraging(avLinearInf);
    s.SetRecursive(false);
    s.SetCalcMinMax(true);
    s.SetCalcLimits(true);
    const std::vector<double> x = Tones(256, 1000, {{2, 1000.0 * 20 / 256, 0}});
    for (int i = 0; i < 3; ++i) rig.Run(x, 1000);
    rig.A->UpdateSpectrumStats();
    // Relative: the peak line reads 0 dB, and so do its limits.
    EXPECT_NEAR(rig.A->Amplt().Values()[20], 0, 1e-4);
    EXPECT_NEAR(s.UpperLimit().Items(0)->Values()[20], 0, 1e-4);
    EXPECT_NEAR(s.LowerLimit().Items(0)->Values()[20], 0, 1e-4);
    rig.A->UpdateLogarithmic();
    EXPECT_NEAR(rig.A->Amplt().Values()[20], 0, 1e-4);
    EXPECT_NEAR(s.UpperLimit().Items(0)->Values()[20], 0, 1e-4);
}

}  // namespace

namespace {

// The complex types average the complex spectrum: the amplitude is that of the mean.
TEST(SpectrumStats, ComplexAveragingShowsTheMeanSpectrum) {
    const std::vector<double> x = TestSignal(256);
    const std::vector<double> a = Slice(x, 0, 128), b = Slice(x, 128, 128);
    TAnalyzerRig single;
    single.Run(a, 1000);
    TVec sum;
    sum.Copy(single.A->ComplexSpectrum());
    single.Run(b, 1000);
    sum.Add(single.A->ComplexSpectrum());
    const double scale = single.A->SpectrumScale() / 2;

    TAnalyzerRig rig;
    rig.A->Stats().SetAveraging(avCplxLinearInf);
    rig.Run(a, 1000);
    rig.Run(b, 1000);
    EXPECT_EQ(rig.A->Stats().Averaged(), 2u);
    ASSERT_EQ(rig.A->Length(), sum.Length());
    for (int i = 0; i < sum.Length(); ++i)
        ASSERT_NEAR(rig.A->Amplt().Values()[i], std::abs(std::complex<double>(sum.CValues()[i].Re, sum.CValues()[i].Im)) * scale,
                    TPrecisionTraits::Single ? 1e-5 : 1e-12)
            << i;
    // Every analyzer has its report.
    ReportsStartup();
    EXPECT_EQ(ReportOf(*rig.A).Owner(), rig.A.get());
}

// A complex average folds each frame in as (average·(k − 1) + frame) / k: k = n + 1 for the
// linear type, ExpDecay for the exponential one. Each frame's own spectrum comes from an
// analyzer that does not average; the sums are redone here step by step, to the last bit.
TEST(SpectrumStats, ComplexAverageFoldsEachFrameByItsWeight) {
    const std::vector<double> x = TestSignal(640);
    std::vector<std::vector<TCplx>> spectra;
    TAnalyzerRig single;
    for (int f = 0; f < 5; ++f) {
        single.Run(Slice(x, 128 * f, 128), 1000);
        const TVec& c = single.A->ComplexSpectrum();
        spectra.emplace_back(c.CValues(), c.CValues() + c.Length());
    }
    for (TAveraging type : {avCplxLinearInf, avCplxExponentInf}) {
        SCOPED_TRACE(type);
        TAnalyzerRig rig;
        rig.A->Stats().SetAveraging(type);
        rig.A->Stats().SetExpDecay(3);
        std::vector<TCplx> expected;
        for (int f = 0; f < 5; ++f) {
            rig.Run(Slice(x, 128 * f, 128), 1000);
            if (f == 0) {
                expected = spectra[0];
            } else {
                const double k = type == avCplxExponentInf ? 3 : f + 1;
                const auto fold = [&](TSample Average, TSample Frame) {
                    TSample sum = Average * static_cast<TSample>(k - 1);
                    sum = sum + Frame;
                    return static_cast<TSample>(sum / k);
                };
                for (size_t i = 0; i < expected.size(); ++i) {
                    expected[i].Re = fold(expected[i].Re, spectra[static_cast<size_t>(f)][i].Re);
                    expected[i].Im = fold(expected[i].Im, spectra[static_cast<size_t>(f)][i].Im);
                }
            }
            const TVec& got = rig.A->ComplexSpectrum();
            ASSERT_EQ(got.Length(), static_cast<int>(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(got.CValues()[i].Re, expected[i].Re) << "frame " << f << " line " << i;
                ASSERT_EQ(got.CValues()[i].Im, expected[i].Im) << "frame " << f << " line " << i;
            }
        }
    }
}

// Closing a complex block average and changing the display scale of a complex average
// show the complex mean, as the recursive update does; a block leaves the peaks to its
// closing, as the other types' blocks do. The statistics keep nothing for these types, so
// neither deviations nor limits are asked for.
TEST(SpectrumStats, ComplexAveragesCloseAndRescale) {
    const std::vector<double> x = TestSignal(256);
    const std::vector<std::vector<double>> frames = {Slice(x, 0, 128), Slice(x, 128, 128)};
    // The mean shown linearly and in dB by a recursive complex average.
    auto shown = [&](bool Log) {
        TAnalyzerRig rig;
        rig.A->SetLogarithmic(Log);
        rig.A->Stats().SetAveraging(avCplxLinearInf);
        for (const auto& f : frames) rig.Run(f, 1000);
        return std::vector<TSample>(rig.A->Amplt().Values(), rig.A->Amplt().Values() + rig.A->Amplt().Length());
    };
    const std::vector<TSample> linear = shown(false), db = shown(true);
    ASSERT_EQ(linear.size(), 64u);
    auto expectShown = [](const TVec& Got, const std::vector<TSample>& Expected, const char* Trace) {
        ASSERT_EQ(Got.Length(), static_cast<int>(Expected.size())) << Trace;
        for (size_t i = 0; i < Expected.size(); ++i)
            ASSERT_NEAR(Got.Values()[i], Expected[i], TPrecisionTraits::Single ? 1e-4 : 1e-10) << Trace << " " << i;
    };
    for (bool recursive : {true, false}) {
        for (bool limits : {false, true}) {
            SCOPED_TRACE(std::string(recursive ? "recursive" : "block") + (limits ? ", limits" : ""));
            TAnalyzerRig rig;
            TSpectrumStats& s = rig.A->Stats();
            s.SetAveraging(avCplxLinearInf);
            s.SetRecursive(recursive);
            s.SetCalcStdDev(limits);
            s.SetCalcLimits(limits);
            rig.A->Peaks().SetTraceMethod(ptLargest);
            for (const auto& f : frames) rig.Run(f, 1000);
            // A block leaves the peaks (and the dB scale) to its closing.
            EXPECT_EQ(rig.A->Marks().Count(), recursive ? 1 : 0);
            if (!recursive) {
                ASSERT_NO_THROW(rig.A->UpdateSpectrumStats());
                EXPECT_EQ(rig.A->Marks().Count(), 1);
                EXPECT_EQ(s.Averaged(), 2u);
                expectShown(rig.A->Amplt(), linear, "closed");
            }
            rig.A->SetLogarithmic(true);
            ASSERT_NO_THROW(rig.A->UpdateLogarithmic());
            expectShown(rig.A->Amplt(), db, "in dB");
            rig.A->SetLogarithmic(false);
            ASSERT_NO_THROW(rig.A->UpdateLogarithmic());
            expectShown(rig.A->Amplt(), linear, "linear again");
            EXPECT_EQ(s.Averaged(), 2u);
            EXPECT_FALSE(s.ConfidenceLimitsPresent());
        }
    }
}

}  // namespace

namespace {

// Peak hold takes the analyzer's scales with its first frame: showing the held spectrum
// keeps the zero padding and the count.
TEST(SpectrumStats, PeakHoldKeepsTheZeroPadding) {
    TAnalyzerRig rig;
    rig.A->SetZeroPadding(2);
    rig.A->Stats().SetAveraging(avPeakHoldInf);
    for (int i = 0; i < 3; ++i) rig.Run(TestSignal(64), 1000);
    EXPECT_EQ(rig.A->ZeroPadding(), 2);
    EXPECT_EQ(rig.A->Stats().Averaged(), 3u);
    EXPECT_EQ(rig.A->Length(), 64);
}

}  // namespace

}  // namespace test_stats
}  // namespace

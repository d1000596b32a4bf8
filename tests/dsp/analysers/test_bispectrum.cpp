// The bispectrum analyzer on a quadratic-phase-coupling signal: the bicoherence matrix
// against numpy, coupled and uncoupled pairs, the default and bispectrum formulas,
// single-line decoding, block mode and the line limits.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "analysers_test_support.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_bispectrum {

struct TQpc {
    int N = 0, F = 0;
    int F1 = 0, F2 = 0, F4 = 0;
    std::vector<double> Phases;
    int Rows = 0, Cols = 0;
    std::vector<double> Bicoherence;

    TQpc() {
        for (const OracleRow& row : ReadOracleTable(AnalysersTable)) {
            if (row.words[0] == "qpc_phases") {
                N = static_cast<int>(row.values[0]);
                F = static_cast<int>(row.values[1]);
                F1 = static_cast<int>(row.values[2]);
                F2 = static_cast<int>(row.values[3]);
                F4 = static_cast<int>(row.values[4]);
                Phases.assign(row.values.begin() + 5, row.values.end());
            }
            if (row.words[0] == "bicoherence") {
                Rows = static_cast<int>(row.values[0]);
                Cols = static_cast<int>(row.values[1]);
                Bicoherence.assign(row.values.begin() + 2, row.values.end());
            }
        }
    }
    std::vector<double> Frame(int f) const {
        const double* p = &Phases[3 * f];
        const double w = 2 * std::numbers::pi / N;
        std::vector<double> x(static_cast<size_t>(N));
        for (int k = 0; k < N; ++k) {
            const double noise = ((k * 7919 + f * 104729) % 1009) / 1009.0 - 0.5;
            x[k] = std::cos(w * F1 * k + p[0]) + std::cos(w * F2 * k + p[1]) +
                   std::cos(w * (F1 + F2) * k + p[0] + p[1]) + std::cos(w * F4 * k + p[2]) +
                   0.1 * std::sqrt(12.0) * noise * std::sqrt(0.5);
        }
        return x;
    }
};

struct TBiRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TBiSpectrumAnalyzer> A;
    TBiRig() {
        AnalysersStartup();
        A = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
        A->SetName("Bi");
        A->SetInput(In.get());
    }
    ~TBiRig() { A.reset(); }
    void Frame(const std::vector<double>& X, double Fs) {
        FillSignal(*In, X, Fs);
        A->Update();
    }
};

double At(const TRix& R, int Row, int Col) { return R.Values()[Row * R.Cols() + Col]; }

TEST(Bispectrum, BicoherenceMatrixEqualsNumpyAndShowsTheCoupling) {
    const TQpc q;
    ASSERT_EQ(q.Phases.size(), static_cast<size_t>(3 * q.F));
    TBiRig rig;
    for (int f = 0; f < q.F; ++f) rig.Frame(q.Frame(f), q.N);
    const TRix& B = rig.A->BiAnalyzer().Bispectrum();
    ASSERT_EQ(B.Rows(), q.Rows);
    ASSERT_EQ(B.Cols(), q.Cols);
    const double tol = TPrecisionTraits::Single ? 2e-3 : 1e-10;
    int compared = 0;
    for (int i = 0; i < q.Rows * q.Cols; ++i) {
        // Pairs with line 0 (rounding noise after the mean removal) are left out.
        if (q.Bicoherence[i] < 0) continue;
        ASSERT_NEAR(B.Values()[i], q.Bicoherence[i], tol) << "row " << i / q.Cols << " col " << i % q.Cols;
        ++compared;
    }
    EXPECT_GT(compared, q.Rows * q.Cols * 3 / 4);
    // The coupled pair (f2, f1), f1 < f2, lies in row f2, column f1 of the triangle.
    EXPECT_GE(At(B, q.F2, q.F1), 0.95);
    // Pairs with the uncoupled tone f4 > M: row f4 - M - 1, column f4 - M + f.
    const int M = q.Cols, row4 = q.F4 - M - 1;
    EXPECT_LE(At(B, row4, row4 + 1 + q.F1), 0.1);
    EXPECT_LE(At(B, row4, row4 + 1 + q.F2), 0.1);
    // The shown line at f1 reads the triangle back: its value at f2.
    rig.A->BiAnalyzer().SetFrequency(q.F1 * rig.A->HzRes());
    rig.A->UpdateSpectrum();
    EXPECT_NEAR(rig.A->Amplt().Values()[q.F2], At(B, q.F2, q.F1), 1e-6);
}

// bctDefault and hoBispectrum from their formulas; one frame gives 1 wherever B ≠ 0.
TEST(Bispectrum, DefaultAndBispectrumFormulas) {
    const TQpc q;
    std::vector<std::vector<std::complex<double>>> spectra;
    for (int f = 0; f < 3; ++f) {
        // The transform the analyzer makes: mean removed, rectangular window.
        auto x = q.Frame(f);
        double mean = 0;
        for (double v : x) mean += v / q.N;
        std::vector<std::complex<double>> X(static_cast<size_t>(q.N / 2));
        for (int k = 0; k < q.N / 2; ++k)
            for (int n = 0; n < q.N; ++n) X[k] += (x[n] - mean) * std::polar(1.0, -2 * std::numbers::pi * k * n / q.N);
        spectra.push_back(X);
    }
    auto mean = [&](auto F) {
        std::complex<double> s = 0;
        for (const auto& X : spectra) s += F(X);
        return s / double(spectra.size());
    };
    const int a = q.F2, m = q.F1;
    const auto b = mean([&](const auto& X) { return X[a] * X[m] * std::conj(X[a + m]); });
    const double p1 = mean([&](const auto& X) { return std::norm(X[a]); }).real();
    const double p2 = mean([&](const auto& X) { return std::norm(X[m]); }).real();
    const double p3 = mean([&](const auto& X) { return std::norm(X[a + m]); }).real();
    for (bool recursive : {true, false}) {
        TBiRig rig;
        rig.A->BiAnalyzer().SetRecursive(recursive);
        rig.A->BiAnalyzer().SetBicoherenceType(bctDefault);
        for (int f = 0; f < 3; ++f) rig.Frame(q.Frame(f), q.N);
        if (!recursive) rig.A->UpdateSpectrum();
        EXPECT_NEAR(At(rig.A->BiAnalyzer().Bispectrum(), a, m), std::norm(b) / (p1 * p2 * p3), 1e-4) << recursive;
    }
    for (bool recursive : {true, false}) {
        TBiRig rig;
        rig.A->BiAnalyzer().SetRecursive(recursive);
        rig.A->BiAnalyzer().SetTransform(hoBispectrum);
        for (int f = 0; f < 3; ++f) rig.Frame(q.Frame(f), q.N);
        if (!recursive) rig.A->UpdateSpectrum();
        EXPECT_NEAR(At(rig.A->BiAnalyzer().Bispectrum(), a, m), std::cbrt(std::abs(b)), 1e-4 * std::cbrt(std::abs(b)))
            << recursive;
    }
    for (TBicoherenceType t : {bctDefault, bctModified}) {
        TBiRig rig;
        rig.A->BiAnalyzer().SetBicoherenceType(t);
        rig.Frame(q.Frame(0), q.N);
        const TRix& B = rig.A->BiAnalyzer().Bispectrum();
        for (int r = 1; r < B.Rows(); ++r)
            for (int c = 1; c < B.Cols(); ++c)
                if (c != r + 1) { ASSERT_NEAR(At(B, r, c), 1, 1e-4) << t << " " << r << " " << c; }
    }
}

// Block mode computes its result when the block closes (the result of recursive mode),
// and frees its sums.
TEST(Bispectrum, BlockModeEqualsRecursiveMode) {
    const TQpc q;
    TBiRig recursive, block;
    block.A->BiAnalyzer().SetRecursive(false);
    int notified = 0;
    int shown = 0;
    block.A->SetOnNotifyUpdate([&](TObject*) { ++notified; });
    block.A->SetOnUpdateSpectrum([&](TObject*) { ++shown; });
    for (int f = 0; f < 10; ++f) {
        recursive.Frame(q.Frame(f), q.N);
        block.Frame(q.Frame(f), q.N);
    }
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(block.A->BiAnalyzer().Bispectrum().Rows(), 0);
    block.A->UpdateSpectrum();
    EXPECT_EQ(shown, 1);
    const TRix& r = recursive.A->BiAnalyzer().Bispectrum();
    const TRix& b = block.A->BiAnalyzer().Bispectrum();
    ASSERT_EQ(b.Rows(), r.Rows());
    ASSERT_EQ(b.Cols(), r.Cols());
    for (int i = 0; i < r.Rows() * r.Cols(); ++i) ASSERT_NEAR(b.Values()[i], r.Values()[i], 1e-4) << i;
    // A second close keeps the result.
    block.A->UpdateSpectrum();
    EXPECT_NEAR(At(block.A->BiAnalyzer().Bispectrum(), q.F1, q.F2), At(r, q.F1, q.F2), 1e-4);
}

// Single-line rows and the full decode give the same values as the triangle.
TEST(Bispectrum, SingleLinesAndFullSpectrumDecodeTheSameValues) {
    const TQpc q;
    TBiRig full, single;
    TVec lines;
    lines.Size(4, false);
    lines.Values()[0] = q.F1;
    lines.Values()[1] = 3;
    lines.Values()[2] = -4;  // a negative entry reads line 0
    lines.Values()[3] = 0;
    single.A->BiAnalyzer().SetSingleLinesOnly(true);
    single.A->BiAnalyzer().SetLines(&lines);
    for (int f = 0; f < 8; ++f) {
        full.Frame(q.Frame(f), q.N);
        single.Frame(q.Frame(f), q.N);
    }
    const int N = full.A->Length();
    ASSERT_EQ(N, q.N / 2);
    ASSERT_DOUBLE_EQ(full.A->HzRes(), 1);
    TRix A;
    full.A->BiAnalyzer().GetFullSpectrum(A, false);
    ASSERT_EQ(A.Rows(), N / 2);
    ASSERT_EQ(A.Cols(), N);
    TRix flipped;
    full.A->BiAnalyzer().GetFullSpectrum(flipped, true);
    for (double f : {static_cast<double>(q.F1), 3.0}) {
        const int k = static_cast<int>(f);
        full.A->BiAnalyzer().SetFrequency(f);
        single.A->BiAnalyzer().SetFrequency(f);
        full.A->UpdateSpectrum();
        single.A->UpdateSpectrum();
        const TVec& s = single.A->Amplt();
        const TVec& d = full.A->Amplt();
        ASSERT_EQ(s.Length(), N);
        for (int j = 0; j < N; ++j) {
            EXPECT_NEAR(A.Values()[k * N + j], d.Values()[j], 1e-12) << j;
            EXPECT_NEAR(flipped.Values()[(N / 2 - 1 - k) * N + j], d.Values()[j], 1e-12) << j;
            // The single line covers j = k .. N-k-1; the triangle decode agrees there up
            // to the half it holds.
            if (j >= k && j < N - k && j + k < N && j < N / 2 + 1) {
                EXPECT_NEAR(s.Values()[j], d.Values()[j], 1e-4) << "f " << f << " j " << j;
            }
            if (j < k || j >= N - k) { EXPECT_EQ(s.Values()[j], 0) << j; }
        }
    }
    EXPECT_DOUBLE_EQ(full.A->BiAnalyzer().Frequency(), 3.0);
    // A frequency more than a line away from every entry shows zeros.
    single.A->BiAnalyzer().SetFrequency(9);
    single.A->UpdateSpectrum();
    for (int j = 0; j < N; ++j) EXPECT_EQ(single.A->Amplt().Values()[j], 0);
    // The negative entry gave row 2 the line of index 0, not a read before the spectrum.
    const TRix& B = single.A->BiAnalyzer().Bispectrum();
    ASSERT_EQ(B.Rows(), 4);
    for (int j = 0; j < N; ++j) EXPECT_EQ(At(B, 2, j), At(B, 3, j)) << j;
}

TEST(Bispectrum, FrequencyLimitsAndOddLength) {
    TBiRig rig;
    FillSignal(*rig.In, TestSignal(30), 60);
    // The transform of 30 samples has 32 points: 17 values, the last one dropped.
    rig.A->Update();
    EXPECT_EQ(rig.A->Length(), 16);
    TBiAnalyzer& e = rig.A->BiAnalyzer();
    e.SetFrequency(5);
    e.SetFrequency(-1);
    EXPECT_EQ(e.Frequency(), 5);
    e.SetFrequency(1e6);
    EXPECT_EQ(e.Frequency(), rig.A->BandWidthH());
    EXPECT_EQ(rig.A->EditorFormClassName(), "TBispectrumAnaForm");
    EXPECT_EQ(rig.A->Stats().Averaging(), avLinearInf);
}

// Without an input or a supplier of spectra the analyzer refuses; the shown line carries a
// phase of its own length (zeros), which the peaks read at their marks, not a phase left
// from before.
TEST(Bispectrum, RefusesWithoutInputAndShowsALineWithItsPhase) {
    AnalysersStartup();
    {
        TBiSpectrumAnalyzer a(nullptr);
        try {
            a.Update();
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Input = nil"), std::string::npos) << e.what();
        }
    }
    TBiRig rig;
    rig.A->Peaks().SetTraceMethod(ptLargest);
    rig.A->Peaks().SetLargestCount(3);
    rig.A->BiAnalyzer().SetFrequency(10);
    FillSignal(*rig.In, TestSignal(64), 60);
    rig.A->Update();
    // Whatever phase the spectrum held before (here written over) is not shown with the line.
    rig.A->Phase().Size(rig.A->Amplt().Length() + 3, false);
    for (int i = 0; i < rig.A->Phase().Length(); ++i) rig.A->Phase().Values()[i] = 7;
    rig.A->Update();
    ASSERT_EQ(rig.A->Phase().Length(), rig.A->Amplt().Length());
    for (int i = 0; i < rig.A->Phase().Length(); ++i) EXPECT_EQ(rig.A->Phase().Values()[i], 0) << i;
    ASSERT_GT(rig.A->Marks().Count(), 0);
    for (int i = 0; i < rig.A->Marks().Count(); ++i) EXPECT_EQ(rig.A->Marks().Values(i).Phase, 0);
}

// The engine's settings travel in the analyzer's stream, the frequencies of the single-line
// mode included: a fresh analyzer loads them.
TEST(Bispectrum, StreamKeepsTheEngineSettingsAndLines) {
    TBiRig rig;
    TBiAnalyzer& e = rig.A->BiAnalyzer();
    e.SetSingleLinesOnly(true);
    e.SetBicoherenceType(bctDefault);
    TVec lines;
    lines.SetIt(false, {125, 250.5, 1000});
    e.SetLines(&lines);
    TMemoryStream stream;
    rig.A->SaveToStream(stream);
    stream.SetPosition(0);
    TBiSpectrumAnalyzer loaded(nullptr);
    loaded.LoadFromStream(stream);
    const TBiAnalyzer& l = loaded.BiAnalyzer();
    EXPECT_TRUE(l.SingleLinesOnly());
    EXPECT_EQ(l.BicoherenceType(), bctDefault);
    ASSERT_EQ(l.Lines().Length(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.Lines().Values()[i], lines.Values()[i]) << i;
}

}  // namespace test_bispectrum
}  // namespace

// The bispectrum analyzer's one-pass accumulation against the plain path: rows from the
// bispectrum line routines, the matrices averaged or summed whole in double precision and
// the result computed from the sums afterwards. Spectra are supplied through
// OnGetSpectrum (odd lengths, exact zeros, single lines with zeros around them, every
// averaging, recursive and block engines, both formulas).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "analysers_test_support.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/routines/spectral_measures.h"
#include "dsp/spectrum/spectrum_stats.h"

namespace {
namespace test_bispectrum_paths {

using TSpectra = std::vector<std::vector<std::complex<double>>>;

// Frames of L complex lines with a few exact zeros (a zero normalisation shows 0).
TSpectra RandomSpectra(int Frames, int L, uint64_t Seed) {
    TTestNoise noise(Seed);
    TSpectra s(static_cast<size_t>(Frames));
    for (auto& x : s) {
        for (int i = 0; i < L; ++i) x.emplace_back(noise.Next(), noise.Next());
        if (L > 3) x[3] = 0;
    }
    return s;
}

struct TCase {
    const char* Name;
    bool Single;
    TBicoherenceType Type;
    TBiAnalysis Transform;
    bool Recursive;
    TAveraging Averaging;
    int Length;  // lines supplied per frame (odd: the last one is dropped)
    int Frames;
};

// The plain path: each frame's rows from the line routines (samples), the matrices of
// the frames averaged (k := frames so far, or ExpDecay) or summed in double,
// then the result with the block factors where the engine closes a block.
std::vector<double> PlainResult(const TCase& c, const TSpectra& Spectra, const std::vector<int>& LineIndexes,
                                int ExpDecay, int& Rows, int& Cols) {
    const int N = c.Length & ~1;
    Rows = c.Single ? static_cast<int>(LineIndexes.size()) : N / 2 + 1;
    Cols = c.Single ? N : N / 2;
    const size_t cells = static_cast<size_t>(Rows) * Cols;
    std::vector<std::complex<double>> B(cells);
    std::vector<double> R(c.Type == bctModified ? cells : static_cast<size_t>(N));
    const bool averaging = c.Averaging == avLinearInf || c.Averaging == avLinear || c.Averaging == avExponentInf;
    int n = 0;
    TVec x, line;
    for (const auto& s : Spectra) {
        x.Size(N, true);
        for (int i = 0; i < N; ++i)
            x.CValues()[i] = TCplx(static_cast<TSample>(s[i].real()), static_cast<TSample>(s[i].imag()));
        std::vector<std::complex<double>> b(cells);
        for (int r = 0; r < Rows; ++r) {
            if (c.Single)
                BispectrumLine(line, x, LineIndexes[static_cast<size_t>(r)], true);
            else
                BispectrumTriangleLine(line, x, r, true);
            for (int j = 0; j < Cols; ++j)
                b[static_cast<size_t>(r) * Cols + j] = {line.CValues()[j].Re, line.CValues()[j].Im};
        }
        std::vector<double> p(R.size());
        for (size_t i = 0; i < p.size(); ++i) {
            const std::complex<double> v =
                c.Type == bctModified ? b[i] : std::complex<double>(x.CValues()[i].Re, x.CValues()[i].Im);
            p[i] = std::norm(v);
        }
        if (!averaging || n == 0) {
            B = b;
            R = p;
        } else if (c.Recursive) {
            const double k = c.Averaging == avExponentInf ? ExpDecay : n + 1;
            for (size_t i = 0; i < cells; ++i) B[i] = B[i] * ((k - 1) / k) + b[i] / k;
            for (size_t i = 0; i < R.size(); ++i) R[i] = R[i] * ((k - 1) / k) + p[i] / k;
        } else {
            for (size_t i = 0; i < cells; ++i) B[i] += b[i];
            for (size_t i = 0; i < R.size(); ++i) R[i] += p[i];
        }
        n = averaging ? n + 1 : 0;
    }
    const bool block = !c.Recursive && (c.Averaging == avLinearInf || c.Averaging == avLinear) && n > 0;
    const double k = block ? 1.0 / n : 1.0;
    // P(a)·P(b)·P(a + b) in the layout of the rows: the line routines on P.
    TVec power, norm;
    power.Size(N, true);
    const double scale = block ? std::pow(static_cast<double>(n), -2.0 / 3.0) : 1.0;
    if (c.Type == bctDefault)
        for (int l = 0; l < N; ++l) power.CValues()[l] = TCplx(static_cast<TSample>(R[l] * scale), 0);
    std::vector<double> result(cells);
    for (int r = 0; r < Rows; ++r) {
        if (c.Type == bctDefault && c.Single)
            BispectrumLine(norm, power, LineIndexes[static_cast<size_t>(r)], true);
        else if (c.Type == bctDefault)
            BispectrumTriangleLine(norm, power, r, true);
        for (int j = 0; j < Cols; ++j) {
            const size_t i = static_cast<size_t>(r) * Cols + j;
            const double d = c.Type == bctModified ? R[i] : norm.CValues()[j].Re;
            if (c.Transform == hoBispectrum)
                result[i] = std::cbrt(std::abs(B[i]) * k);
            else
                result[i] = d > 0 ? std::norm(B[i]) * k / d : 0;
        }
    }
    return result;
}

const TCase Cases[] = {
    {"full modified recursive", false, bctModified, hoBicoherence, true, avLinearInf, 64, 4},
    {"full default exponential odd", false, bctDefault, hoBicoherence, true, avExponentInf, 33, 5},
    {"full bispectrum block", false, bctModified, hoBispectrum, false, avLinear, 32, 3},
    {"full default block", false, bctDefault, hoBicoherence, false, avLinearInf, 40, 4},
    {"full modified no averaging", false, bctModified, hoBicoherence, true, avNone, 16, 3},
    {"full bispectrum recursive", false, bctDefault, hoBispectrum, true, avLinearInf, 16, 3},
    {"full shortest", false, bctModified, hoBicoherence, true, avLinearInf, 3, 2},
    {"single modified recursive", true, bctModified, hoBicoherence, true, avLinearInf, 48, 4},
    {"single default block", true, bctDefault, hoBicoherence, false, avLinearInf, 48, 3},
    {"single bispectrum no averaging", true, bctModified, hoBispectrum, true, avNone, 25, 2},
    {"single default recursive", true, bctDefault, hoBicoherence, true, avLinearInf, 32, 3},
};

TEST(BispectrumPaths, OnePassEqualsThePlainPath) {
    AnalysersStartup();
    uint64_t seed = 11;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const TSpectra spectra = RandomSpectra(c.Frames, c.Length, seed++);
        TSignal in(nullptr);
        FillSignal(in, std::vector<double>(static_cast<size_t>(2 * c.Length), 0.0), 2.0 * c.Length);
        auto a = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
        a->SetInput(&in);
        a->Stats().SetAveraging(c.Averaging);
        a->Stats().SetAverages(100);
        a->Stats().SetExpDecay(3);
        TBiAnalyzer& e = a->BiAnalyzer();
        e.SetRecursive(c.Recursive);
        e.SetBicoherenceType(c.Type);
        e.SetTransform(c.Transform);
        const int N = c.Length & ~1;
        // Lines in Hz: a middle one, the edges, one beyond the last row, a negative one.
        const std::vector<double> hz = {5, 0, N / 2.0 - 1, N + 3.0, -2};
        TVec lines;
        lines.Size(static_cast<int>(hz.size()), false);
        for (size_t i = 0; i < hz.size(); ++i) lines.Values()[i] = static_cast<TSample>(hz[i]);
        if (c.Single) {
            e.SetSingleLinesOnly(true);
            e.SetLines(&lines);
        }
        size_t frame = 0;
        a->SetOnGetSpectrum([&](TObject*, TVec& v) {
            const auto& s = spectra[frame++];
            v.Size(static_cast<int>(s.size()), true);
            for (size_t i = 0; i < s.size(); ++i)
                v.CValues()[i] = TCplx(static_cast<TSample>(s[i].real()), static_cast<TSample>(s[i].imag()));
        });
        for (int f = 0; f < c.Frames; ++f) a->Update();
        if (!c.Recursive) a->UpdateSpectrum();
        ASSERT_EQ(a->Length(), N);
        std::vector<int> indexes;
        if (c.Single) {
            ASSERT_GT(a->HzRes(), 0);
            for (int i = 0; i < lines.Length(); ++i)
                indexes.push_back(
                    std::clamp(static_cast<int>(std::lround(lines.Values()[i] / a->HzRes())), 0, N / 2 - 1));
        }
        int rows = 0, cols = 0;
        const std::vector<double> expected = PlainResult(c, spectra, indexes, 3, rows, cols);
        const TRix& got = e.Bispectrum();
        ASSERT_EQ(got.Rows(), rows);
        ASSERT_EQ(got.Cols(), cols);
        const double tol = TPrecisionTraits::Single ? 2e-5 : 1e-12;
        int shown = 0;
        for (int i = 0; i < rows * cols; ++i) {
            ASSERT_NEAR(got.Values()[i], expected[static_cast<size_t>(i)],
                        tol * std::max(1.0, std::abs(expected[static_cast<size_t>(i)])))
                << "row " << i / cols << " col " << i % cols;
            shown += expected[static_cast<size_t>(i)] != 0;
        }
        EXPECT_GT(shown, rows * cols / 4);
        a.reset();
    }
}

// A change of layout or formula between frames: the averaging restarts with the next
// frame, and a result asked for in between (the normalisation of the other formula)
// shows zeros instead of reading past it.
TEST(BispectrumPaths, ChangesBetweenFramesRestartTheAveraging) {
    AnalysersStartup();
    const TSpectra spectra = RandomSpectra(4, 32, 7);
    TSignal in(nullptr);
    FillSignal(in, std::vector<double>(64, 0.0), 64);
    auto a = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
    a->SetInput(&in);
    size_t frame = 0;
    a->SetOnGetSpectrum([&](TObject*, TVec& v) {
        const auto& s = spectra[frame++ % spectra.size()];
        v.Size(static_cast<int>(s.size()), true);
        for (size_t i = 0; i < s.size(); ++i)
            v.CValues()[i] = TCplx(static_cast<TSample>(s[i].real()), static_cast<TSample>(s[i].imag()));
    });
    TBiAnalyzer& e = a->BiAnalyzer();
    a->Update();
    a->Update();
    EXPECT_EQ(a->Stats().Averaged(), 2u);
    e.SetBicoherenceType(bctDefault);
    e.Update();
    for (int i = 0; i < e.Bispectrum().Rows() * e.Bispectrum().Cols(); ++i)
        ASSERT_EQ(e.Bispectrum().Values()[i], 0) << i;
    a->Update();
    EXPECT_EQ(a->Stats().Averaged(), 1u);
    // One frame of the default formula: |B|² / (P·P·P) = 1 wherever B ≠ 0.
    const TRix& r = e.Bispectrum();
    ASSERT_EQ(r.Rows(), 17);
    EXPECT_NEAR(r.Values()[5 * r.Cols() + 2], 1, 1e-4);
}

// A recursive engine folds every frame into each cell as (old·(k − 1) + new)/k, each step
// rounded in the sample type, with k the count of frames or ExpDecay. The cell of row 1,
// column 1 holds X[1]·X[1]·conj X[2]; the bispectrum magnitude shows its cube root.
TEST(BispectrumPaths, RecursiveAverageFoldsEachCellAsTheWeightedSumOverK) {
    AnalysersStartup();
    struct {
        TAveraging Type;
        int ExpDecay;
    } cases[] = {{avExponentInf, 3}, {avExponentInf, 7}, {avLinearInf, 5}};
    const std::vector<std::vector<std::complex<double>>> frames = {
        {{0.1, 0.2}, {0.7, -0.3}, {0.3, 0.9}, {0.2, 0.1}, {1, 0}, {0, 1}, {0.5, 0.5}, {0.1, 0}},
        {{0.4, 0.1}, {0.123, 0.456}, {-0.789, 0.1}, {0.3, 0.3}, {1, 0}, {0, 1}, {0.5, 0.5}, {0.1, 0}},
        {{0.2, 0.7}, {0.91, 0.37}, {0.11, -0.61}, {0.3, 0.3}, {1, 0}, {0, 1}, {0.5, 0.5}, {0.1, 0}},
        {{0.9, 0.3}, {-0.33, 0.77}, {0.58, 0.21}, {0.3, 0.3}, {1, 0}, {0, 1}, {0.5, 0.5}, {0.1, 0}},
        {{0.5, 0.5}, {0.17, 0.29}, {0.43, -0.97}, {0.3, 0.3}, {1, 0}, {0, 1}, {0.5, 0.5}, {0.1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " k " + std::to_string(c.ExpDecay));
        TSignal in(nullptr);
        FillSignal(in, std::vector<double>(16, 0.0), 16);
        auto a = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
        a->SetInput(&in);
        a->Stats().SetAveraging(c.Type);
        a->Stats().SetExpDecay(c.ExpDecay);
        TBiAnalyzer& e = a->BiAnalyzer();
        e.SetTransform(hoBispectrum);
        size_t frame = 0;
        a->SetOnGetSpectrum([&](TObject*, TVec& v) {
            const auto& s = frames[frame++];
            v.Size(static_cast<int>(s.size()), true);
            for (size_t i = 0; i < s.size(); ++i)
                v.CValues()[i] = TCplx(static_cast<TSample>(s[i].real()), static_cast<TSample>(s[i].imag()));
        });
        TSample re = 0, im = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            a->Update();
            // X[1]·X[1], rounded to samples, then times conj X[2], rounded to samples.
            const double xr = static_cast<TSample>(frames[f][1].real()), xi = static_cast<TSample>(frames[f][1].imag());
            const double cr = static_cast<TSample>(frames[f][2].real()), ci = static_cast<TSample>(frames[f][2].imag());
            const double qr = static_cast<TSample>(xr * xr - xi * xi), qi = static_cast<TSample>(2 * xr * xi);
            const TSample tr = static_cast<TSample>(qr * cr + qi * ci), ti = static_cast<TSample>(qi * cr - qr * ci);
            if (f == 0) {
                re = tr;
                im = ti;
            } else {
                const TSample k = static_cast<TSample>(c.Type == avExponentInf ? c.ExpDecay : int(f) + 1);
                re = re * (k - 1);
                re = re + tr;
                re = re / k;
                im = im * (k - 1);
                im = im + ti;
                im = im / k;
            }
            const TRix& r = e.Bispectrum();
            ASSERT_EQ(r.Cols(), 4);
            EXPECT_EQ(r.Values()[1 * 4 + 1], static_cast<TSample>(std::cbrt(std::hypot(double(re), double(im)))))
                << "frame " << f;
        }
    }
}

}  // namespace test_bispectrum_paths
}  // namespace

// The bispectrum analyzer's engine over the whole range of its settings: random complex
// spectra (one to 600 lines, odd lengths, lines of zeros, levels over many decades) given
// through OnGetSpectrum, every bicoherence type and the bispectrum magnitude, linear,
// exponential and no averaging, the full triangle and the single-line rows, against the triple products summed directly in numpy
// (tools/dsp/analysers/bispectrum_sweep.py writes tests/data/dsp/analysers/bispectrum_sweep.txt). Each value
// carries what rounding may move it by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "analysers_test_support.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/spectrum/spectrum_stats.h"

namespace {
namespace test_bispectrum_sweep {

constexpr const char* BiSweepTable = "dsp/analysers/bispectrum_sweep.txt";

enum TBiField { bfN, bfFrames, bfModified, bfBispectrum, bfAveraging, bfExpDecay, bfLevel, bfSeed, bfZeros,
                bfLines, bfRows, bfCols, bfCount, bfFieldCount };

double BiNoise(int64_t K, int64_t Seed) {
    return static_cast<double>((K * K * 7919 + K * 104729 + Seed * 31) % 65537) / 65537.0 - 0.5;
}

// The Lines of the single-line mode in units of the line spacing (as the script's LINE_SETS).
const std::vector<std::vector<double>> LineSets = {{}, {1.2}, {0.0, 3.0, 1e6}, {-4.0, 2.0, 5.4, 2.0}};

// Frame F's spectrum as the script builds it.
void TBiSweepSpectrum(const std::vector<double>& V, int F, TVec& X) {
    const int n = static_cast<int>(V[bfN]);
    const int64_t seed = static_cast<int64_t>(V[bfSeed]);
    X.Size(n, true);
    for (int k = 0; k < n; ++k) {
        const double re = BiNoise(k, seed + 2 * F), im = BiNoise(k, seed + 2 * F + 1);
        const bool zero = V[bfZeros] != 0 && re > 0.3;
        X.CValues()[k] = TCplx(static_cast<TSample>(zero ? 0 : V[bfLevel] * re),
                               static_cast<TSample>(zero ? 0 : V[bfLevel] * im));
    }
}

TEST(BispectrumSweep, EveryTypeAndAveragingAgainstTheDirectSums) {
    AnalysersStartup();
    int run = 0, rows = 0;
    CheckOracleRows(BiSweepTable, "bisweep", 100, bfFieldCount, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        ++rows;
        // The single build holds sixth powers of its levels.
        if (TPrecisionTraits::Single && (v[bfLevel] < 1e-4 || v[bfLevel] > 1e4) && v[bfLevel] != 0) return "";
        ++run;
        TSignal in(nullptr);
        FillSignal(in, std::vector<double>(8, 1.0), 1000);
        TBiSpectrumAnalyzer a(nullptr);
        a.SetInput(&in);
        TBiAnalyzer& e = a.BiAnalyzer();
        e.SetBicoherenceType(v[bfModified] != 0 ? bctModified : bctDefault);
        e.SetTransform(v[bfBispectrum] != 0 ? hoBispectrum : hoBicoherence);
        const int avg = static_cast<int>(v[bfAveraging]);
        a.Stats().SetAveraging(avg == 0 ? avLinearInf : avg == 1 ? avExponentInf : avNone);
        a.Stats().SetExpDecay(static_cast<int>(v[bfExpDecay]));
        int frame = 0;
        a.SetOnGetSpectrum([&](TObject*, TVec& X) { TBiSweepSpectrum(v, frame, X); });
        const std::vector<double>& lines = LineSets.at(static_cast<size_t>(v[bfLines]));
        if (!lines.empty()) {
            // A first frame gives the line spacing; the change of mode restarts the averaging.
            a.Update();
            TVec hz;
            hz.Size(static_cast<int>(lines.size()), false);
            for (size_t i = 0; i < lines.size(); ++i) hz.Values()[i] = static_cast<TSample>(lines[i] * a.HzRes());
            e.SetLines(&hz);
            e.SetSingleLinesOnly(true);
        }
        for (; frame < static_cast<int>(v[bfFrames]); ++frame) a.Update();
        const TRix& B = e.Bispectrum();
        std::ostringstream bad;
        if (B.Rows() != static_cast<int>(v[bfRows]) || B.Cols() != static_cast<int>(v[bfCols]))
            bad << " size " << B.Rows() << " x " << B.Cols();
        const size_t count = static_cast<size_t>(v[bfCount]);
        if (bad.str().empty() && v.size() != bfFieldCount + 4 * count) bad << " malformed row";
        for (size_t i = 0; bad.str().empty() && i < count; ++i) {
            const int r = static_cast<int>(v[bfFieldCount + 4 * i]), c = static_cast<int>(v[bfFieldCount + 4 * i + 1]);
            const double expected = v[bfFieldCount + 4 * i + 2];
            const double bound = v[bfFieldCount + 4 * i + 3] * TPrecisionTraits::Epsilon;
            const double got = B.Values()[static_cast<size_t>(r) * B.Cols() + c];
            if (!(std::abs(got - expected) <= bound + std::numeric_limits<TSample>::min()))
                bad << std::setprecision(17) << " cell " << r << "," << c << ": " << got << " <> " << expected
                    << " (off by " << std::abs(got - expected) / bound << " bounds)";
        }
        return bad.str();
    });
    EXPECT_GE(4 * run, 3 * rows);
}

}  // namespace test_bispectrum_sweep
}  // namespace

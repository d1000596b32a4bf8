// A random sweep of the Parks-McClellan designs against scipy.signal.remez
// (tools/dsp/design/remez_sweep.py): lengths 3 to 160, one to four bands with random edges, gains
// and weights, Hilbert transformers, sampling frequencies over several decades.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/design/optimal_fir.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_remez_sweep {

namespace {

const char* Table = "dsp/design/remez_sweep.txt";

// The largest weighted error of |H| over the bands, on 20000 points per band.
double WeightedError(const TVec& H, const std::vector<TSample>& Bands, const std::vector<TSample>& Gains,
                     const std::vector<TSample>& Weights, double Fs) {
    double worst = 0;
    const int n = H.Length();
    const double c = (n - 1) / 2.0;
    for (size_t b = 0; b < Gains.size(); ++b)
        for (int i = 0; i < 20000; ++i) {
            const double f = (Bands[2 * b] + (Bands[2 * b + 1] - Bands[2 * b]) * i / 19999.0) / Fs;
            TComplexD sum(0);
            for (int k = 0; k < n; ++k) sum += double(H.Values()[k]) * std::polar(1.0, -2 * std::numbers::pi * f * (k - c));
            worst = std::max(worst, Weights[b] * std::fabs(std::abs(sum) - Gains[b]));
        }
    return worst;
}

std::vector<TSample> Samples(const std::vector<double>& v) { return std::vector<TSample>(v.begin(), v.end()); }

}  // namespace

// Our design converges, its taps match scipy's within the distance of the two grids' optima,
// and its largest weighted error on a dense grid is within 1 % of scipy's.
TEST(RemezSweep, DesignsMatchScipyOverTheRange) {
    for (const OracleRow& row : DesignRows(Table, "remez")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const bool hilbert = row.words.at(1) == "hilbert";
        const int n = in.Count();
        const double fs = in.Next();
        const std::vector<TSample> bands = Samples(NextReals(in)), gains = Samples(NextReals(in)),
                                   weights = Samples(NextReals(in));
        std::vector<double> expected = NextReals(in);
        const double error = in.Next();
        TVec h;
        h.Size(n);
        TSample dev = 0;
        const int passes = Remez(h, bands, gains, weights, hilbert ? rmtHilbert : rmtMultiband, dev, TSample(fs), false, 64);
        EXPECT_LT(passes, 51);
        double largest = 0;
        for (double& x : expected) largest = std::max(largest, std::fabs(x *= hilbert ? -1 : 1));
        // The grids differ (scipy's steps from each band start, ours spaces each band
        // evenly): short lengths have coarse grids whose optima lie up to 5e-4 of the largest
        // tap apart. The weighted error shows the design is the optimum all the same.
        const double tol = 5e-4;
        for (int i = 0; i < n; ++i) EXPECT_NEAR(h.Values()[i], expected[size_t(i)], tol * largest) << "tap " << i;
        EXPECT_LE(WeightedError(h, bands, gains, weights, fs), error * (1 + 1e-2) + (TPrecisionTraits::Single ? 1e-5 : 1e-9)) << "weighted error";
    }
}

}  // namespace test_remez_sweep
}  // namespace

// The analyzer with an output signal: the transfer function Y/X and the cross spectrum
// Y conj(X) over random frames and settings against the transcribed analysis of both frames
// (tools/dsp/spectrum/transfer_sweep.py writes tests/data/dsp/spectrum/transfer_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "spectrum_test_support.h"

namespace {

constexpr const char* TransferTable = "dsp/spectrum/transfer_sweep.txt";
constexpr int OutputFields = 12;

TEST(TransferSweep, TransferFunctionAndCrossSpectrumAgainstTheTranscription) {
    SpectrumStartup();
    int rows = 0, checked = 0;
    CheckOracleRows(TransferTable, "transfer", 50, sfFieldCount + OutputFields + 3,
                    [&](const OracleRow& row) -> std::string {
        ++rows;
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        // The output frame: the input's settings with its own offset, noise and tones.
        std::vector<double> so = s;
        for (int k = 0; k < OutputFields; ++k) so[sfDCRe + k] = v[sfFieldCount + k];
        const size_t at = sfFieldCount + OutputFields;
        const bool cross = v[at] != 0;
        const int lines = static_cast<int>(v[at + 1]), picks = static_cast<int>(v[at + 2]);
        const size_t first = at + 3;
        if (v.size() != first + static_cast<size_t>(6 * picks)) return " malformed row";
        // Levels the single build cannot hold with normal squares, and exponent windows ending
        // below its smallest normal number (raised to it there), are left to the double build.
        if (SingleCannotHoldLevel(SweepLevel(s)) || SingleCannotHoldLevel(SweepLevel(so)) || SingleRaisesExpWindow(s))
            return {};
        ++checked;

        TSpectrumAnalyzer a(nullptr);
        Configure(a, s);
        a.SetCrossSpectral(cross);
        TVec x, y;
        SweepFrame(s, x);
        SweepFrame(so, y);
        a.ComputeSpectrum(&y, &x, s[sfFs]);

        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) return " length " + std::to_string(a.Length()) + " != " + std::to_string(lines);
        const double turn = s[sfDegrees] != 0 ? 360.0 : 2 * std::numbers::pi;
        for (int p = 0; p < picks; ++p) {
            const double* g = &v[first + 6 * p];
            const int i = static_cast<int>(g[0]);
            if (std::fabs(g[1]) > 0.1 * std::numeric_limits<TSample>::max()) continue;
            const double tol = g[TPrecisionTraits::Single ? 4 : 3];
            const double got = a.Amplt().Values()[i];
            if (!(std::fabs(got - g[1]) <= tol + std::numeric_limits<TSample>::min()))
                bad << " line " << i << " " << got << " != " << g[1];
            // The phase where the line stands clear of its rounding.
            const double share = (TPrecisionTraits::Single ? tol : g[3]) / std::max(std::fabs(g[1]), 1e-300);
            if (g[5] != 0 && share < 1e-3) {
                const double d = std::remainder(a.Phase().Values()[i] - g[2], turn);
                if (!(std::fabs(d) <= 4 * turn * share)) bad << " line " << i << " phase " << a.Phase().Values()[i] << " != " << g[2];
            }
        }
        return bad.str();
    });
    EXPECT_GT(checked, rows * 3 / 4);
}

}  // namespace

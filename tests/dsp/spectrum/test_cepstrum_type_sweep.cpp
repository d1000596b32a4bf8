// The analyzer's real cepstrum type over random frames and settings against the transcribed
// steps (tools/dsp/spectrum/cepstrum_type_sweep.py writes tests/data/dsp/spectrum/cepstrum_type_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "spectrum_test_support.h"

namespace {

// Runs the analyzer with the settings of a table row and compares selected cepstrum lines, with
// their phases, to the row's values. The lambda returns a text that is empty on agreement, and a
// counter guards against a run that skips nearly everything.
constexpr const char* CepstrumTable = "dsp/spectrum/cepstrum_type_sweep.txt";

TEST(CepstrumTypeSweep, LinesAgainstTheTranscribedSteps) {
    SpectrumStartup();
    int used = 0;
    CheckOracleRows(CepstrumTable, "cepstrum", 50, sfFieldCount + 4, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        const int lines = static_cast<int>(v[sfFieldCount]);
        const double hz = v[sfFieldCount + 1];
        const int picks = static_cast<int>(v[sfFieldCount + 3]);
        const size_t first = sfFieldCount + 4;
        // A pick takes five values: line, amplitude, phase, and a tolerance for the double and for
        // the single build.
        if (v.size() != first + static_cast<size_t>(5 * picks)) return " malformed row";
        // Rows whose logarithms the single build cannot hold to 1 % are left to the double build.
        if (TPrecisionTraits::Single && v[sfFieldCount + 2] == 0) return {};
        ++used;

        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        rig.Run();

        std::ostringstream bad;
        bad.precision(17);
        // Returns at once, because the picked line numbers are valid indexes only for the expected
        // length.
        if (a.Length() != lines) return " length " + std::to_string(a.Length()) + " != " + std::to_string(lines);
        // Written as a negated comparison so that a result that is not a number fails too.
        if (!(std::fabs(a.HzRes() - hz) <= 1e-12 * hz)) bad << " HzRes " << a.HzRes() << " != " << hz;
        const double turn = s[sfDegrees] != 0 ? 360.0 : 2 * std::numbers::pi;
        CheckPickedLines(a.Amplt(), v, first, picks, 5, bad);
        for (int p = 0; p < picks; ++p) {
            const double* g = &v[first + 5 * p];
            const int i = static_cast<int>(g[0]);
            const double tol = g[TPrecisionTraits::Single ? 4 : 3];
            // The phase of a tiny line is mostly rounding. Above this limit the allowed error
            // stays below a thousandth of a turn: amplitude 0.01 with tolerance 1e-6 allows 0.0001
            // turn, or 0.036 degrees.
            if (g[1] > 1e3 * tol) {
                const double d = std::remainder(a.Phase().Values()[i] - g[2], turn);
                if (!(std::fabs(d) <= turn * tol / g[1]))
                    bad << " line " << i << " phase " << a.Phase().Values()[i] << " != " << g[2];
            }
        }
        return bad.str();
    });
    EXPECT_GT(used, 20);
}

}  // namespace

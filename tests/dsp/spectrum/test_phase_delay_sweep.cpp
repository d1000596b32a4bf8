// The analyzer's phase displays after one update: the unwrapped phase, the phase delay (s)
// and the group delay (samples) over random frames and settings, against a transcription of
// the unwrapping and delay rules (tools/dsp/spectrum/phase_delay_sweep.py writes
// tests/data/dsp/spectrum/phase_delay_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "spectrum_test_support.h"

namespace {

constexpr const char* PhaseTable = "dsp/spectrum/phase_delay_sweep.txt";

TEST(PhaseDelaySweep, UnwrappedPhaseAndDelaysAgainstTheTranscription) {
    SpectrumStartup();
    int used = 0;
    CheckOracleRows(PhaseTable, "phase", 50, sfFieldCount + 6, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        const int mode = static_cast<int>(v[sfFieldCount]);
        const auto running = static_cast<TRunningPhase>(static_cast<int>(v[sfFieldCount + 1]));
        const int lines = static_cast<int>(v[sfFieldCount + 2]);
        const bool use = v[sfFieldCount + (TPrecisionTraits::Single ? 4 : 3)] != 0;
        const int picks = static_cast<int>(v[sfFieldCount + 5]);
        const size_t first = sfFieldCount + 6;
        if (v.size() != first + static_cast<size_t>(4 * picks)) return " malformed row";
        // Rows whose unwrapping rounding could decide in this build are left to the other one.
        if (!use) return {};
        ++used;

        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        a.SetPhaseMode(mode == 1 ? pm360 : (mode == 2 ? pmPhaseDelay : pmGroupDelay));
        a.SetUnwrapPhase(mode == 1);
        a.SetRunningPhase(running);
        rig.Run();

        std::ostringstream bad;
        bad.precision(17);
        if (a.Phase().Length() != lines) return " phase length " + std::to_string(a.Phase().Length());
        CheckPickedLines(a.Phase(), v, first, picks, 4, bad);
        return bad.str();
    });
    EXPECT_GT(used, 20);
}

}  // namespace

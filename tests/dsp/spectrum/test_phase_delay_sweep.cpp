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

// The span of the unwrapping is length x padding / (length - 1): infinite for a frame of one
// sample, so that the constant slope d / (2 span) it adds is 0 and every line keeps the
// phase it has without unwrapping (one sample padded to 8: four lines of phase 0).
TEST(PhaseUnwrap, AOneSampleFrameHasAnInfiniteSpan) {
    for (TRunningPhase method : {rpDefault, rpConstPhase, rpIntegerLag, rpPartial}) {
        std::vector<TSample> phase[2];
        for (bool unwrap : {false, true}) {
            TAnalyzerRig rig;
            rig.A->SetDCDump(false);
            rig.A->SetUnwrapPhase(unwrap);
            rig.A->SetRunningPhase(method);
            rig.A->SetZeroPadding(4);
            rig.Run({0.5}, 1000);
            const TVec& p = rig.A->Phase();
            phase[unwrap].assign(p.Values(), p.Values() + p.Length());
        }
        ASSERT_EQ(phase[1].size(), 4u) << method;
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(phase[1][i], phase[0][i]) << method << " line " << i;
    }
}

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

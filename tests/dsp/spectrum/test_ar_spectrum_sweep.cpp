// The analyzer's autoregressive spectra (Yule-Walker, Burg, covariance, modified covariance)
// over random frames, orders and settings against the transcribed models and scaling
// (tools/dsp/spectrum/ar_spectrum_sweep.py writes tests/data/dsp/spectrum/ar_spectrum_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "spectrum_test_support.h"

namespace {

constexpr const char* ArTable = "dsp/spectrum/ar_spectrum_sweep.txt";

TEST(ArSpectrumSweep, EveryMethodAgainstTheTranscribedModel) {
    SpectrumStartup();
    int rows = 0, checked = 0;
    CheckOracleRows(ArTable, "ar", 50, sfFieldCount + 4, [&](const OracleRow& row) -> std::string {
        ++rows;
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        const auto method = static_cast<TSpectrumMethod>(static_cast<int>(v[sfFieldCount]));
        const int order = static_cast<int>(v[sfFieldCount + 1]);
        const int lines = static_cast<int>(v[sfFieldCount + 2]);
        const int picks = static_cast<int>(v[sfFieldCount + 3]);
        const size_t first = sfFieldCount + 4;
        if (v.size() != first + static_cast<size_t>(4 * picks)) return " malformed row";
        // Levels the single build cannot hold with normal squares are left to the double build.
        if (SingleCannotHoldLevel(SweepLevel(s))) return {};
        ++checked;

        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        a.SetMethod(method);
        a.SetAROrder(order);
        rig.Run();

        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) return " length " + std::to_string(a.Length()) + " != " + std::to_string(lines);
        CheckPickedLines(a.Amplt(), v, first, picks, 4, bad, std::numeric_limits<TSample>::min());
        return bad.str();
    });
    EXPECT_GT(checked, rows * 3 / 4);
}

// One lag fits no predictor: the Yule-Walker model is the polynomial 1, a flat spectrum of
// AROrder/2 x AZP/lines = 1/2 x 4/2 = 1 on every line, also after a model of a higher order.
TEST(ArSpectrumSweep, YuleWalkerOfOneLagIsFlat) {
    TAnalyzerRig rig;
    rig.A->SetMethod(smYuleWalker);
    const std::vector<double> x = Tones(64, 1000, {{1, 125, 0.3}, {0.2, 300, 1}});
    for (int order : {8, 1}) {
        rig.A->SetAROrder(order);
        rig.Run(x, 1000);
    }
    ASSERT_EQ(rig.A->Length(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rig.A->Amplt().Values()[i], 1) << i;
    // A one-sample frame has one lag whatever the order: 100/2 x 4/2 = 100.
    rig.A->SetAROrder(100);
    rig.Run({0.5}, 1000);
    ASSERT_EQ(rig.A->Length(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rig.A->Amplt().Values()[i], 100) << i;
}

}  // namespace

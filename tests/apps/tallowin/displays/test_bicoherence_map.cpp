// The bicoherence map read the way the display reads it: a quadratic-phase-coupling
// signal (f1, f2 and f1 + f2 with coupled random phases, beside a tone of its own random
// phase) peaks at the row of f2 and the column of f1, counted from BandwidthL in HzRes
// steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "apps/tallowin/displays/bicoherence_layout.h"
#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/pipeline/signal.h"

namespace {
namespace test_bicoherence_map {

using namespace bicoherence_layout;

// 256 samples a frame at 6 kHz: 23.4375 Hz lines. f1 at line 20, f2 at line 12, the
// uncoupled tone at line 41.
constexpr int kN = 256;
constexpr double kFs = 6000;
constexpr int kF1 = 20, kF2 = 12, kF4 = 41;
// A band-limited signal: its lines start here, and so do the map's rows and columns.
constexpr double kBandStart = 1000;

// Uniform in [0, 1) from a 64-bit linear congruential generator.
struct TUniform {
    uint64_t State = 0x2545F4914F6CDD1Dull;
    double Next() {
        State = State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(State >> 11) / 9007199254740992.0;
    }
};

TEST(BicoherenceMap, CouplingPeaksAtTheRowOfF2AndTheColumnOfF1) {
    AnalysersStartup();
    auto in = std::make_unique<TSignal>(nullptr);
    auto a = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
    a->SetInput(in.get());
    TUniform u;
    const double w = 2 * std::numbers::pi / kN;
    TVec x;
    x.Size(kN, false);
    for (int f = 0; f < 48; ++f) {
        const double p1 = 2 * std::numbers::pi * u.Next(), p2 = 2 * std::numbers::pi * u.Next();
        const double p4 = 2 * std::numbers::pi * u.Next();
        for (int k = 0; k < kN; ++k)
            x.Values()[k] = static_cast<TSample>(std::cos(w * kF1 * k + p1) + std::cos(w * kF2 * k + p2) +
                                                 std::cos(w * (kF1 + kF2) * k + p1 + p2) +
                                                 std::cos(w * kF4 * k + p4) + 0.05 * (u.Next() - 0.5));
        in->SetData(&x);
        in->SetSamplingFrequency(kFs);
        in->SetBandWidthL(kBandStart);
        a->Update();
    }
    TRix map;
    a->BiAnalyzer().GetFullSpectrum(map, false);
    const TBicoherenceFrame frame{a->BandWidthL(), a->HzRes(), map.Rows(), map.Cols()};
    ASSERT_DOUBLE_EQ(frame.HzRes, 23.4375);
    ASSERT_DOUBLE_EQ(frame.BandwidthL, kBandStart);

    const int row = TraceRow(frame, frame.BandwidthL + kF2 * frame.HzRes);
    const int col = SliceColumn(frame, frame.BandwidthL + kF1 * frame.HzRes);
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    const auto at = [&](int r, int c) { return static_cast<double>(map.Values()[r * map.Cols() + c]); };
    double peak = 0;
    for (int r = 0; r < map.Rows(); ++r)
        for (int c = 0; c < map.Cols(); ++c) peak = std::max(peak, at(r, c));
    EXPECT_GT(at(row, col), 0.9);
    EXPECT_NEAR(at(row, col), peak, 1e-6);
    // The uncoupled tone with f2 shows no coupling.
    EXPECT_LT(at(row, SliceColumn(frame, frame.BandwidthL + kF4 * frame.HzRes)), 0.5);
    in.reset();
}

}  // namespace test_bicoherence_map
}  // namespace

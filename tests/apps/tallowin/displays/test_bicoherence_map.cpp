// The bicoherence map read the way the display reads it: a quadratic-phase-coupling
// signal (f1, f2 and f1 + f2 with coupled random phases, beside a tone of its own random
// phase) peaks at the row of f2 and the column of f1, counted from BandwidthL in HzRes
// steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/tallowin/displays/bicoherence_layout.h"
#include "tests/apps/tallowin/displays/bicoherence_fixture.h"

namespace {
namespace test_bicoherence_map {

using namespace bicoherence_layout;
using namespace bicoherence_fixture;

// A band-limited signal: its lines start here, and so do the map's rows and columns.
constexpr double kBandStart = 1000;

TEST(BicoherenceMap, CouplingPeaksAtTheRowOfF2AndTheColumnOfF1) {
    TCoupling fixture(kBandStart);
    TBiSpectrumAnalyzer* a = fixture.A;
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
    EXPECT_NEAR(at(row, col), peak, 1e-6);
    EXPECT_NEAR(at(row, col), kCoupled, kOracleTolerance);
    // The uncoupled tone with f2 shows next to no coupling.
    EXPECT_NEAR(at(row, SliceColumn(frame, frame.BandwidthL + kF4 * frame.HzRes)), kUncoupled, kOracleTolerance);
}

}  // namespace test_bicoherence_map
}  // namespace

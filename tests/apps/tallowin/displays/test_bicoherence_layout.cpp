// The bicoherence display's rows, columns and surface block counted from the band's lower
// edge and kept inside the fetched matrix, the reset box, and a click told from a drag.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/tallowin/displays/bicoherence_layout.h"

namespace {
namespace test_bicoherence_layout {

using namespace bicoherence_layout;

// 48 kHz over 1024 lines: 23.4375 Hz steps, 512 rows by 1024 columns.
constexpr TBicoherenceFrame kFull{0, 23.4375, 512, 1024};
// The same steps over a band starting at 500 Hz, a small matrix.
constexpr TBicoherenceFrame kBand{500, 23.4375, 40, 80};
constexpr TBicoherenceFrame kNothingYet{0, 0, 0, 0};

TEST(BicoherenceLayout, TraceRowsCountFromTheBandStartWithinTheMatrix) {
    struct {
        TBicoherenceFrame Frame;
        double Freq;
        int Row;
    } cases[] = {
        {kFull, 1000, 42},        // Trunc(42.67)
        {kFull, 1e6, 511},        // beyond the band: the last row of the matrix
        {kBand, 1000, 21},        // (1000 - 500) / 23.4375 = 21.33
        {kBand, 400, 0},          // below the band start
        {kBand, 500 + 45 * 23.4375, 39},  // past the matrix's rows though inside the spectrum
        {kNothingYet, 1000, -1},  // nothing computed: no row and no division
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceRow(c.Frame, c.Freq), c.Row) << c.Frame.BandwidthL << " Hz start, " << c.Freq << " Hz";
}

TEST(BicoherenceLayout, SliceColumnRoundsAndRefusesOutsideTheMatrix) {
    struct {
        TBicoherenceFrame Frame;
        double Value;
        int Col;
    } cases[] = {
        {kFull, 1000, 43},                 // Round(42.67)
        {kBand, 500 + 2.5 * 23.4375, 2},  // a half goes to even
        {kBand, 500 + 3.5 * 23.4375, 4},
        {kBand, 500 - 23.4375, -1},       // left of the band
        {kBand, 500 + 80 * 23.4375, -1},  // one past the last column
        {kNothingYet, 1000, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SliceColumn(c.Frame, c.Value), c.Col) << c.Value << " Hz";
}

TEST(BicoherenceLayout, SurfaceBlockStartsAtTheBoxAndStaysInsideTheMatrix) {
    const double h = kBand.HzRes;
    struct {
        const char* Name;
        TBicoherenceFrame Frame;
        TBicoherenceBox Box;
        TBicoherenceBlock Block;
    } cases[] = {
        {"inside", kBand, {500 + 10 * h, 500 + 30 * h, 500 + 4 * h, 500 + 12 * h}, {4, 10, 8, 20}},
        {"edges swapped", kBand, {500 + 30 * h, 500 + 10 * h, 500 + 4 * h, 500 + 12 * h}, {4, 30, 8, 20}},
        {"past the far corner", kBand, {500 + 70 * h, 500 + 200 * h, 500 + 35 * h, 500 + 100 * h}, {35, 70, 5, 10}},
        {"whole band", kBand, {0, 1e6, 0, 1e6}, {0, 0, 39, 79}},
        {"nothing computed", kNothingYet, {0, 1000, 0, 1000}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TBicoherenceBlock b = SurfaceBlock(c.Frame, c.Box);
        EXPECT_EQ(b.Row0, c.Block.Row0) << c.Name;
        EXPECT_EQ(b.Col0, c.Block.Col0) << c.Name;
        EXPECT_EQ(b.RowCount, c.Block.RowCount) << c.Name;
        EXPECT_EQ(b.ColCount, c.Block.ColCount) << c.Name;
        EXPECT_LE(b.Row0 + b.RowCount, std::max(c.Frame.Rows, 0)) << c.Name;
        EXPECT_LE(b.Col0 + b.ColCount, std::max(c.Frame.Cols, 0)) << c.Name;
    }
}

TEST(BicoherenceLayout, ResetBoxSpansTheBandAcrossAndItsLowerHalfUp) {
    struct {
        double L, H, Top;
    } cases[] = {
        {0, 4000, 2000},
        {3000, 4000, 3500},  // half its width (500) would put the box below the band
    };
    for (const auto& c : cases) {
        const TBicoherenceBox b = ResetBox(c.L, c.H);
        EXPECT_EQ(b.Left, c.L) << c.L;
        EXPECT_EQ(b.Right, c.H) << c.L;
        EXPECT_EQ(b.Bottom, c.L) << c.L;
        EXPECT_EQ(b.Top, c.Top) << c.L;
    }
}

TEST(BicoherenceLayout, ClickIsUnderFivePixelsAcrossAndFourUpOrDown) {
    struct {
        int Dx, Dy;
        bool Click;
    } cases[] = {
        {0, 0, true}, {4, 4, true}, {-4, -4, true}, {5, 0, false}, {-5, 0, false}, {0, 5, false}, {0, -5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsClick(100, 200, 100 + c.Dx, 200 + c.Dy), c.Click) << c.Dx << ", " << c.Dy;
}

}  // namespace test_bicoherence_layout
}  // namespace

// The columns of a live grid series and their picture resampled a pixel column at a time:
// built from the first serial it is TRix::PixelResample's picture; after the data scrolls
// or a column is filled anew, the few pixel columns recomputed give the picture a build
// from scratch gives, bit for bit; the grouping travels with the serials.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "visual/series/grid_columns.h"

namespace {
namespace test_grid_columns {

using TLayout = TGridColumnImage::TLayout;

const TPixelDownSample Modes[] = {pdsPattern, pdsAverage, pdsAverageMagnitude, pdsPeak, pdsPeakMagnitude};

// Column j of serial n holds values drawn from n (the same for the same serial, wherever
// it sits): noise in [-1, 1) with some zeros, so every mode has something to tell.
void FillColumn(TSample* Column, int Rows, int64_t Serial) {
    std::mt19937 gen(static_cast<unsigned>(Serial * 7919 + 11));
    std::uniform_real_distribution<double> u(-1, 1);
    for (int r = 0; r < Rows; ++r) {
        const double v = u(gen);
        Column[r] = static_cast<TSample>(std::fabs(v) < 0.1 ? 0.0 : v);
    }
}

TGridColumns Columns(int Rows, int Count, int64_t FirstSerial) {
    TGridColumns c;
    c.Reset(Rows, Count, FirstSerial);
    for (int j = 0; j < Count; ++j) FillColumn(c.Column(j), Rows, FirstSerial + j);
    return c;
}

// Scrolls by K and fills the new columns.
void Scroll(TGridColumns& C, int K) {
    C.Scroll(K);
    for (int j = std::max(0, C.Count() - K); j < C.Count(); ++j) FillColumn(C.Column(j), C.Rows(), C.FirstSerial() + j);
}

bool SameBits(const TGridColumnImage& A, const TGridColumnImage& B) {
    const TRix &a = A.Values(), &b = B.Values();
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols() || A.Start() != B.Start()) return false;
    double amax, amin, bmax, bmin;
    A.Extremes(amax, amin);
    B.Extremes(bmax, bmin);
    return std::memcmp(a.Values(), b.Values(), sizeof(TSample) * static_cast<size_t>(a.Length())) == 0 &&
           amax == bmax && amin == bmin;
}

TEST(GridColumns, RingKeepsColumnsAndTransposes) {
    TGridColumns c = Columns(5, 4, 10);
    Scroll(c, 3);
    EXPECT_EQ(c.FirstSerial(), 13);
    TRix m;
    c.Transposed(m);
    ASSERT_EQ(m.Rows(), 5);
    ASSERT_EQ(m.Cols(), 4);
    std::vector<TSample> expected(5);
    for (int j = 0; j < 4; ++j) {
        FillColumn(expected.data(), 5, 13 + j);
        for (int r = 0; r < 5; ++r) EXPECT_EQ(m(r, j), expected[static_cast<size_t>(r)]) << r << "," << j;
    }
}

// From serial 0 the picture is the resampled matrix's: the same groups of cells, the peaks
// and patterns exactly, the means within the rounding of another order of adding.
TEST(GridColumns, BuiltFromSerialZeroIsPixelResample) {
    struct TCase {
        const char* Name;
        int Rows, Cols;
        QRect Cells;
        int Width, Height;
        bool Flip;
    } cases[] = {
        {"shrinking both ways", 37, 50, QRect(0, 0, 50, 37), 13, 9, false},
        {"stretching both ways", 9, 7, QRect(0, 0, 7, 9), 20, 15, false},
        {"shrinking columns, stretching rows", 5, 40, QRect(0, 0, 40, 5), 15, 12, false},
        {"a zoomed window", 30, 60, QRect(QPoint(7, 4), QPoint(48, 25)), 17, 11, false},
        {"columns reversed", 20, 30, QRect(0, 0, 30, 20), 11, 7, true},
        {"one pixel", 6, 9, QRect(0, 0, 9, 6), 1, 1, false},
    };
    for (const TCase& k : cases)
        for (TPixelDownSample mode : Modes) {
            const std::string what = std::string(k.Name) + ", mode " + std::to_string(mode);
            const TGridColumns data = Columns(k.Rows, k.Cols, 0);
            TGridColumnImage image;
            image.Build(data, TLayout{k.Cells, k.Width, k.Height, mode, k.Flip});
            TRix m, expected;
            data.Transposed(m);
            expected.Size(k.Height, k.Width);
            m.PixelResample(expected, TRect{k.Cells.left(), k.Cells.top(), k.Cells.right(), k.Cells.bottom()}, mode);
            ASSERT_EQ(image.Start(), 0) << what;
            ASSERT_EQ(image.Values().Rows(), k.Height) << what;
            ASSERT_EQ(image.Values().Cols(), k.Width) << what;
            const bool exact = mode == pdsPattern || mode == pdsPeak || mode == pdsPeakMagnitude;
            double max = -INFINITY, min = INFINITY;
            for (int y = 0; y < k.Height; ++y)
                for (int x = 0; x < k.Width; ++x) {
                    const double got = image.Values()(y, k.Flip ? k.Width - 1 - x : x), want = expected(y, x);
                    max = std::max(max, want), min = std::min(min, want);
                    const double tolerance = exact ? 0 : 8 * TPrecisionTraits::CompareTolerance;
                    ASSERT_NEAR(got, want, tolerance) << what << " at " << y << "," << x;
                }
            double gotMax, gotMin;
            image.Extremes(gotMax, gotMin);
            EXPECT_NEAR(gotMax, max, exact ? 0 : 8 * TPrecisionTraits::CompareTolerance) << what;
            EXPECT_NEAR(gotMin, min, exact ? 0 : 8 * TPrecisionTraits::CompareTolerance) << what;
        }
}

// Four columns on three pixels (scale 3/4), one row each holding ten times its serial:
// pixel column X holds the serials n with Trunc(3n/4) = X, the newest at the right.
TEST(GridColumns, PixelColumnsFollowTheSerials) {
    struct TCase {
        int64_t First;
        int Start;
        std::vector<double> Pixels;  // left to right
    } cases[] = {
        {0, 0, {5, 20, 30}},   // serials 0,1 | 2 | 3
        {1, 1, {20, 30, 40}},  // 0 | 2 | 3 | 4: serial 1 starts a pixel left of the picture
        {2, 1, {20, 30, 45}},  // 2 | 3 | 4,5
        {3, 2, {30, 45, 60}},  // 3 | 4,5 | 6
        {4, 0, {45, 60, 70}},  // 4,5 | 6 | 7
    };
    for (const TCase& k : cases) {
        TGridColumns data;
        data.Reset(1, 4, k.First);
        for (int j = 0; j < 4; ++j) data.Column(j)[0] = static_cast<TSample>(10 * (k.First + j));
        TGridColumnImage image;
        image.Build(data, TLayout{QRect(0, 0, 4, 1), 3, 1, pdsAverage, false});
        EXPECT_EQ(image.Start(), k.Start) << k.First;
        for (int p = 0; p < 3; ++p)
            EXPECT_DOUBLE_EQ(image.Values()(0, (k.Start + p) % 3), k.Pixels[static_cast<size_t>(p)]) << k.First << ", " << p;
    }
}

// A live run: the data scrolls by a few columns (or none, its newest column filled anew),
// sometimes by more than the window; after each step the advanced picture is the built one.
TEST(GridColumns, AdvanceGivesTheBuiltPicture) {
    struct TCase {
        const char* Name;
        int Rows, Cols;
        QRect Cells;
        int Width, Height;
    } cases[] = {
        {"2000 into 1519 columns' ratio", 41, 80, QRect(0, 0, 80, 41), 61, 17},
        {"one data column a pixel", 12, 30, QRect(0, 0, 30, 12), 30, 30},
        {"many data columns a pixel", 7, 90, QRect(0, 0, 90, 7), 8, 5},
        {"one pixel column", 7, 10, QRect(0, 0, 10, 7), 1, 3},
        {"a zoomed window", 25, 70, QRect(QPoint(10, 3), QPoint(54, 19)), 20, 6},
    };
    const int steps[] = {1, 1, 2, 0, 1, 5, 1, 0, 3, 200, 1, 1, 7, 1};
    for (const TCase& k : cases)
        for (TPixelDownSample mode : Modes) {
            const std::string what = std::string(k.Name) + ", mode " + std::to_string(mode);
            const TLayout layout{k.Cells, k.Width, k.Height, mode, false};
            TGridColumns data = Columns(k.Rows, k.Cols, 3);
            TGridColumnImage live;
            live.Build(data, layout);
            for (size_t s = 0; s < std::size(steps); ++s) {
                const int step = steps[s];
                Scroll(data, step);
                // A step of none refills the newest column, as a run that grows it does.
                int64_t changed = data.FirstSerial() + data.Count() - std::max(step, 1);
                if (step == 0) {
                    TSample* newest = data.Column(data.Count() - 1);
                    for (int r = 0; r < k.Rows; ++r) newest[r] = static_cast<TSample>(2 * newest[r] + 0.5);
                }
                std::vector<int> recomputed;
                ASSERT_TRUE(live.Advance(data, layout, changed, recomputed)) << what << ", step " << s;
                TGridColumnImage built;
                built.Build(data, layout);
                ASSERT_TRUE(SameBits(live, built)) << what << ", step " << s;
                // The oldest pixel column and those the new columns fall on.
                const int pixelsMoved = static_cast<int>(std::ceil(std::max(step, 1) * double(k.Width) / k.Cells.width()));
                if (step < k.Cells.width()) {
                    EXPECT_LE(static_cast<int>(recomputed.size()), pixelsMoved + 2) << what << ", step " << s;
                }
            }
        }
}

TEST(GridColumns, AdvanceRefusesWhatOnlyABuildGives) {
    const TLayout layout{QRect(0, 0, 40, 10), 20, 5, pdsAverage, false};
    std::vector<int> recomputed;
    TGridColumnImage image;
    TGridColumns never = Columns(10, 40, 0);
    image.Build(never, layout);
    Scroll(never, 1);
    EXPECT_FALSE(image.Advance(never, layout, 0, recomputed)) << "built before the data scrolled";
    TGridColumns data = Columns(10, 40, 1);
    image.Clear();
    EXPECT_FALSE(image.Advance(data, layout, 0, recomputed)) << "nothing built";
    image.Build(data, layout);
    TLayout other = layout;
    other.Width = 21;
    EXPECT_FALSE(image.Advance(data, other, 0, recomputed)) << "another size";
    other = layout;
    other.Mode = pdsPeak;
    EXPECT_FALSE(image.Advance(data, other, 0, recomputed)) << "another mode";
    other = layout;
    other.Cells = QRect(1, 0, 39, 10);
    EXPECT_FALSE(image.Advance(data, other, 0, recomputed)) << "another window";
    TGridColumns back = Columns(10, 40, 1);
    Scroll(data, 3);
    ASSERT_TRUE(image.Advance(data, layout, data.FirstSerial() + 37, recomputed));
    EXPECT_FALSE(image.Advance(back, layout, 0, recomputed)) << "scrolled back";
    TGridColumnImage stretched;
    const TLayout wide{QRect(0, 0, 40, 10), 80, 5, pdsAverage, false};
    stretched.Build(data, wide);
    EXPECT_FALSE(stretched.Advance(data, wide, 0, recomputed)) << "stretched";
    TGridColumnImage reversed;
    const TLayout flipped{QRect(0, 0, 40, 10), 20, 5, pdsAverage, true};
    reversed.Build(data, flipped);
    EXPECT_FALSE(reversed.Advance(data, flipped, 0, recomputed)) << "reversed";
}

}  // namespace test_grid_columns
}  // namespace

// Display resampling of matrices against numpy block reductions
// (tools/numeric/matrix/rix_pixel_reference.py; among them a 2048 x 16384 matrix into 800 x 600 pixels in
// every mode), the small cases that show each rule, the refusals, and the run tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/korvane.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_rix_pixel {

namespace {

constexpr double Tol = TPrecisionTraits::Tolerance;
const char* const ModeNames[] = {"pdsPattern", "pdsAverage", "pdsAverageMagnitude", "pdsPeak", "pdsPeakMagnitude"};

// The source formula of tools/numeric/matrix/rix_pixel_reference.py.
TSample SourcePart(int64_t r, int64_t c, int salt) {
    const int64_t h = (r * 7919 + c * 104729 + salt * 7 + (r * c) % 9973) % 4001;
    if (h % 5 == 0 || ((r / 256) + (c / 2048) + 1) % 3 == 0) return 0;
    return TSample(double(h - 2000) / 16);
}

void MakeSource(TRix& m, int rows, int cols, bool complex) {
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (complex)
                m.CValues(r, c) = TCplx(SourcePart(r, c, 0), SourcePart(r, c, 1));
            else
                m.Values(r, c) = SourcePart(r, c, 0);
        }
}

double Weight(int r, int c) { return double((r * 31 + c * 17) % 13 - 6); }

// The table's rows by their first three words (kind, case name, mode).
std::map<std::string, OracleRow> Rows(const char* kind) {
    static const std::vector<OracleRow> table = ReadOracleTable("numeric/matrix/rix_pixel_reference.txt");
    std::map<std::string, OracleRow> rows;
    for (const OracleRow& row : table) {
        if (row.words[0] != kind) continue;
        std::string key = row.words[1];
        if (row.words.size() > 2) key.append(" ").append(row.words[2]);
        if (row.words[0] == "cell") key.append(" ").append(std::to_string(rows.size()));
        rows[key] = row;
    }
    return rows;
}

void ExpectPixels(const TRix& dst, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(size_t(dst.Length()), expected.size()) << what;
    for (int i = 0; i < dst.Length(); ++i)
        EXPECT_TRUE(OracleClose(dst.Values()[i], expected[i], Tol))
            << what << " pixel (" << i / dst.Cols() << ", " << i % dst.Cols() << "): " << dst.Values()[i]
            << ", expected " << expected[i];
}

// ---------------------------------------------------------------------------------
// Against the oracle

TEST(RixPixelResample, MatchesNumpyBlockReductions) {
    const auto pixels = Rows("pixels");
    const auto checksums = Rows("checksum");
    const auto cells = Rows("cell");
    int cases = 0;
    for (const auto& [name, def] : Rows("case")) {
        ++cases;
        const auto& v = def.values;
        TRix src, dst;
        MakeSource(src, int(v[0]), int(v[1]), v[2] != 0);
        const TRect zoom{int(v[3]), int(v[4]), int(v[5]), int(v[6])};
        for (int mode = pdsPattern; mode <= pdsPeakMagnitude; ++mode) {
            const std::string key = name + " " + ModeNames[mode];
            dst.Size(int(v[7]), int(v[8]), true);  // made real at the same size
            src.PixelResample(dst, zoom, TPixelDownSample(mode));
            ASSERT_FALSE(dst.Complex()) << key;
            ASSERT_EQ(dst.Rows(), int(v[7])) << key;
            ASSERT_EQ(dst.Cols(), int(v[8])) << key;
            if (pixels.count(key)) {
                ExpectPixels(dst, pixels.at(key).values, key);
                continue;
            }
            ASSERT_TRUE(checksums.count(key)) << key;
            long double sum = 0, weighted = 0, sumAbs = 0;
            for (int r = 0; r < dst.Rows(); ++r)
                for (int c = 0; c < dst.Cols(); ++c) {
                    sum += dst(r, c);
                    sumAbs += std::fabs(dst(r, c));
                    weighted += dst(r, c) * Weight(r, c);
                }
            const auto& cs = checksums.at(key).values;
            EXPECT_NEAR(double(sum), cs[0], Tol * double(sumAbs)) << key;
            EXPECT_NEAR(double(weighted), cs[1], 6 * Tol * double(sumAbs)) << key;
            int sampled = 0;
            for (const auto& [cellKey, cell] : cells) {
                if (cell.words[1] != name || cell.words[2] != ModeNames[mode]) continue;
                ++sampled;
                const int r = int(cell.values[0]), c = int(cell.values[1]);
                EXPECT_TRUE(OracleClose(dst(r, c), cell.values[2], Tol))
                    << key << " (" << r << ", " << c << "): " << dst(r, c) << ", expected " << cell.values[2];
            }
            EXPECT_EQ(sampled, 16) << key;
        }
    }
    EXPECT_EQ(cases, 6);
}

TEST(RixPixelDownSample, MatchesNumpyScatter) {
    const auto pixels = Rows("pixels");
    const auto shapes = Rows("downshape");
    int cases = 0;
    for (const auto& [name, def] : Rows("downcase")) {
        ++cases;
        const auto& v = def.values;
        TRix src, dst;
        MakeSource(src, int(v[0]), int(v[1]), v[2] != 0);
        for (int mode = pdsPattern; mode <= pdsPeakMagnitude; ++mode) {
            const std::string key = name + " " + ModeNames[mode];
            src.PixelDownSample(dst, int(v[3]), TPixelDownSample(mode));
            const auto& shape = shapes.at(key).values;
            ASSERT_EQ(dst.Rows(), int(shape[0])) << key;
            ASSERT_EQ(dst.Cols(), int(shape[1])) << key;
            ExpectPixels(dst, pixels.at(key).values, key);
        }
    }
    EXPECT_EQ(cases, 3);
}

// ---------------------------------------------------------------------------------
// The rules one by one

void SetMatrix(TRix& m, int rows, int cols, std::initializer_list<double> values) {
    m.SetIt(rows, cols, false, values);
}

TEST(RixPixelResample, SmallCases) {
    TRix four, dst, expected;
    SetMatrix(four, 4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    dst.Size(2, 2);
    four.PixelResample(dst, TRect{0, 0, 3, 3}, pdsAverage);
    SetMatrix(expected, 2, 2, {3.5, 5.5, 11.5, 13.5});
    EXPECT_TRUE(dst.Equal(expected, 0));

    // Enlarged, every element becomes a 2 x 2 block, in every mode.
    for (int mode = pdsPattern; mode <= pdsPeakMagnitude; ++mode) {
        dst.Size(8, 8);
        four.PixelResample(dst, TRect{0, 0, 3, 3}, TPixelDownSample(mode));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(dst(r, c), mode == pdsPattern ? 1 : four(r / 2, c / 2)) << ModeNames[mode];
    }

    // The peak of negative values is their maximum here, 0 in PixelDownSample.
    TRix negative;
    SetMatrix(negative, 2, 2, {-4, -2, -3, -5});
    dst.Size(1, 1);
    negative.PixelResample(dst, TRect{0, 0, 1, 1}, pdsPeak);
    EXPECT_EQ(dst(0, 0), -2);
    negative.PixelDownSample(dst, 1, pdsPeak);
    EXPECT_EQ(dst(0, 0), 0);

    // More than a hundred columns per pixel: the pattern tests each run's sum, so a
    // run that cancels shows 0; with fewer columns per pixel every element counts.
    for (const int cols : {300, 60}) {
        TRix line;
        line.Size(1, cols);
        for (int c = 0; c < cols; ++c) line(0, c) = c % 2 ? -1 : 1;
        dst.Size(1, 1);
        line.PixelResample(dst, TRect{0, 0, cols - 1, 0}, pdsPattern);
        EXPECT_EQ(dst(0, 0), cols == 300 ? 0 : 1) << cols;
    }

    // Between a hundred and one column per pixel each column is added into its pixel on
    // its own: a pixel holding 1 keeps it against half an epsilon at a time, where the
    // run's sum would have added a whole one.
    const TSample half = std::numeric_limits<TSample>::epsilon() / 2;
    TRix fine;
    SetMatrix(fine, 2, 4, {1, 0, 0, 0, half, half, 0, 0});
    dst.Size(1, 2);
    fine.PixelResample(dst, TRect{0, 0, 3, 1}, pdsAverage);
    EXPECT_EQ(dst(0, 0), TSample(0.25));
    EXPECT_EQ(dst(0, 1), 0);

    // NaN elements are passed over by the peak modes.
    TRix withNaN;
    SetMatrix(withNaN, 1, 4, {1, 3, 2, 0});
    withNaN(0, 1) = std::numeric_limits<TSample>::quiet_NaN();
    dst.Size(1, 2);
    withNaN.PixelResample(dst, TRect{0, 0, 3, 0}, pdsPeak);
    EXPECT_EQ(dst(0, 0), 1);
    EXPECT_EQ(dst(0, 1), 2);

    // Dst may be Self: columns 1 .. 3 of Self spread over Self's own 4 x 4 grid.
    TRix same;
    same.Copy(four);
    expected.Size(4, 4);
    four.PixelResample(expected, TRect{1, 0, 3, 3}, pdsAverage);
    same.PixelResample(same, TRect{1, 0, 3, 3}, pdsAverage);
    EXPECT_TRUE(same.Equal(expected, 0));
}

TEST(RixPixelResample, ZoomRectangleChecks) {
    TRix m, dst;
    SetMatrix(m, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    dst.Size(2, 2);
    const std::vector<std::pair<TRect, const char*>> cases = {
        {{4, 0, 3, 2}, "ZoomRect.Left out of range!"},  {{-1, 0, 3, 2}, "ZoomRect.Left out of range!"},
        {{0, 0, 4, 2}, "ZoomRect.Right out of range!"}, {{0, -1, 3, 2}, "ZoomRect.Top out of range!"},
        {{0, 3, 3, 2}, "ZoomRect.Top out of range!"},   {{0, 0, 3, 3}, "ZoomRect.Bottom out of range!"},
    };
    for (const auto& [rect, message] : cases)
        ExpectRaises<EKorvaneException>([&, rect = rect] { m.PixelResample(dst, rect, pdsAverage); }, message);
    // An empty Dst: nothing happens, not even the checks.
    TRix empty;
    m.PixelResample(empty, TRect{9, 9, 9, 9}, pdsAverage);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(RixPixelDownSample, SizesAndRefusals) {
    TRix m, dst;
    m.Size(100, 50);
    m.SetVal(TSample(3));
    m.PixelDownSample(dst, 10, pdsPattern);
    ASSERT_EQ(dst.Rows(), 10);
    ASSERT_EQ(dst.Cols(), 5);
    for (int i = 0; i < dst.Length(); ++i) EXPECT_NEAR(dst.Values()[i], 1, 100 * TPrecisionTraits::Epsilon);
    m.PixelDownSample(dst, 10, pdsAverage);
    EXPECT_NEAR(dst(9, 4), 300, 300 * Tol);

    // No pixels, or a 0 x 0 matrix: the scale factor would divide by zero. A negative
    // count gives a negative factor, and Dst's sizing refuses the negative size.
    dst.Size(2, 3);
    dst.SetVal(TSample(5));
    TRix empty;
    const std::vector<std::tuple<std::function<void()>, const char*, bool>> cases = {
        {[&] { m.PixelDownSample(dst, 0, pdsAverage); }, "TRix.PixelDownSample: Pixels = 0", true},
        {[&] { empty.PixelDownSample(dst, 10, pdsAverage); }, "TRix.PixelDownSample: Length = 0", true},
        {[&] { m.PixelDownSample(dst, -4, pdsPeak); }, "SetActualSize: Value < 0", false},
        {[&] { m.PixelDownSample(dst, -2147483647, pdsPattern); }, "SetActualSize: Value < 0", false},
    };
    for (const auto& [call, message, invalidArgument] : cases) {
        if (invalidArgument)
            ExpectRaises<EKorvaneInvalidArgument>(call, message);
        else
            ExpectRaises<EKorvaneException>(call, message);
        ASSERT_EQ(dst.Rows(), 2);
        for (int i = 0; i < dst.Length(); ++i) ASSERT_EQ(dst.Values()[i], 5);
    }

    // Rows without columns, or columns without rows: the larger side takes the pixels,
    // the other stays empty, and there is nothing to combine.
    for (const auto& [rows, cols] : {std::pair{0, 7}, std::pair{5, 0}}) {
        TRix side, pixels;
        side.Size(rows, cols);
        side.PixelDownSample(pixels, 14, pdsPattern);
        EXPECT_EQ(pixels.Rows(), rows == 0 ? 0 : 14);
        EXPECT_EQ(pixels.Cols(), cols == 0 ? 0 : 14);
    }

    // Dst may be Self.
    TRix expected;
    m(7, 3) = -2;
    m.PixelDownSample(expected, 10, pdsAverage);
    m.PixelDownSample(m, 10, pdsAverage);
    EXPECT_TRUE(m.Equal(expected, 0));
}

// The magnitude modes work on |Self|: a real matrix gives the pixels that the plain modes
// give for its absolute values, also where a run is reduced at once (more than a hundred
// columns per pixel) and its sum or maximum depends on how it is taken.
TEST(RixPixelResample, MagnitudeModesReadTheAbsoluteValues) {
    const int cols = 400;
    TRix line, absolute, byMagnitude, byValue;
    line.Size(2, cols);
    for (int c = 0; c < cols; ++c) {
        // Row 0: a large magnitude first and ones after it, their signs alternating, so
        // that how the sum groups its terms shows in its last bits; row 1: a NaN among them.
        line(0, c) = c == 0 ? -std::ldexp(TSample(1), std::numeric_limits<TSample>::digits) : (c % 2 ? 1 : -1);
        line(1, c) = c == 7 ? std::numeric_limits<TSample>::quiet_NaN() : TSample(c % 3) - 1;
    }
    absolute.Copy(line);
    absolute.Abs();
    for (const auto& [magnitude, plain] : {std::pair{pdsAverageMagnitude, pdsAverage},
                                           std::pair{pdsPeakMagnitude, pdsPeak}}) {
        for (const int pixels : {1, 2, 3}) {
            byMagnitude.Size(2, pixels);
            byValue.Size(2, pixels);
            line.PixelResample(byMagnitude, TRect{0, 0, cols - 1, 1}, magnitude);
            absolute.PixelResample(byValue, TRect{0, 0, cols - 1, 1}, plain);
            for (int i = 0; i < byValue.Length(); ++i) {
                const TSample got = byMagnitude.Values()[i], expected = byValue.Values()[i];
                EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
                    << ModeNames[magnitude] << " into " << pixels << " pixels, pixel " << i << ": " << got
                    << ", expected " << expected;
            }
        }
    }
    // A run holding a NaN has a NaN maximum, which no pixel takes: it stays at -INF.
    byMagnitude.Size(1, 1);
    line.PixelResample(byMagnitude, TRect{0, 1, cols - 1, 1}, pdsPeakMagnitude);
    EXPECT_EQ(byMagnitude(0, 0), -std::numeric_limits<TSample>::infinity());
}

// The row and column maps are ramps of samples scaled by the factor and truncated, in the
// build's precision (tools/numeric/matrix/rix_pixel_map_reference.py, numpy): sizes where
// the two precisions put a source element into different pixels.
TEST(RixPixelResample, PositionMapsInTheSamplePrecision) {
    const char* const precision = sizeof(TSample) == sizeof(double) ? "double" : "single";
    int cases = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/matrix/rix_pixel_map_reference.txt")) {
        if (row.words.size() != 2 || row.words[1] != precision) continue;
        ++cases;
        const int n = int(row.values[0]), pixels = int(row.values[1]);
        const std::vector<double> map(row.values.begin() + 2, row.values.end());
        ASSERT_EQ(map.size(), size_t(n));
        // Source element i holds i; in the peak mode pixel p shows the last element mapped
        // at or before it (pixels between mapped ones repeat their left neighbour).
        TRix across, down, dst;
        across.Size(1, n);
        down.Size(n, 1);
        for (int i = 0; i < n; ++i) across(0, i) = down(i, 0) = TSample(i);
        for (const bool columns : {true, false}) {
            dst.Size(columns ? 1 : pixels, columns ? pixels : 1);
            if (columns)
                across.PixelResample(dst, TRect{0, 0, n - 1, 0}, pdsPeak);
            else
                down.PixelResample(dst, TRect{0, 0, 0, n - 1}, pdsPeak);
            for (int p = 0; p < pixels; ++p) {
                int last = -1;
                for (int i = 0; i < n; ++i)
                    if (map[i] <= p) last = i;
                EXPECT_EQ(dst.Values()[p], TSample(last))
                    << precision << " " << n << " -> " << pixels << (columns ? " columns" : " rows") << ", pixel " << p;
            }
        }
    }
    EXPECT_EQ(cases, 4);
}

// ---------------------------------------------------------------------------------
// Run tables

TEST(KorvaneResampleRuns, RunsAndGaps) {
    struct Case {
        std::vector<int32_t> positions;
        int offset;
        size_t length;
        std::vector<int32_t> counts, starts;  // -1: left as it was
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 1, 1, 2}, 10, 3, {2, 3, 1}, {10, 12, 15}},
        // Fewer runs than entries: the rest keep their values.
        {{0, 1, 1, 2}, 0, 5, {1, 2, 1, -1, -1}, {0, 1, 3, -1, -1}},
        // Each source element covers one entry or more; trailing entries after the last.
        {{0, 2, 3}, 4, 6, {1, 1, 1, 1, 1, 1}, {0, 0, 2, 3, 3, 3}},
        {{}, 0, 2, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        TIntegerArray counts(c.length, -1), starts(c.length, -1);
        TKorvane::ResampleRuns(c.positions, c.offset, counts, starts);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(starts, c.starts);
    }
    // Arrays shorter than the entries are refused, never written past.
    for (const std::vector<int32_t>& positions : {std::vector<int32_t>{0, 1, 2, 2}, std::vector<int32_t>{0, 4, 9}}) {
        TIntegerArray counts(2), starts(2);
        try {
            TKorvane::ResampleRuns(positions, 0, counts, starts);
            ADD_FAILURE() << "no exception";
        } catch (const EKorvaneRangeError& e) {
            EXPECT_EQ(e.Message(), "ResampleRuns: Counts or Starts too short");
        }
    }
}

}  // namespace

}  // namespace test_rix_pixel
}  // namespace

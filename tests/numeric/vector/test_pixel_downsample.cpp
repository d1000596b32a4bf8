// Pixel down-sampling for charts: equal-count columns (max and min, max, min) against
// numpy column reductions (tools/numeric/vector/thresholds_differences_reference.py), the chart case of 1e7 samples in
// 3 x 1920 columns, the equal-width walk, the copy limits, the complex path and the
// argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_pixel_downsample {

namespace {

using Values = std::vector<double>;

// The table's hashed series: y[i] = ((i·2654435761 mod 2^32) >> 20 − 2048) / 16.
TSample Hashed(int64_t i) {
    const uint32_t h = static_cast<uint32_t>(static_cast<uint64_t>(i) * 2654435761u);
    return static_cast<TSample>((static_cast<int>(h >> 20) - 2048) / 16.0);
}

void FillHashed(TVec& y, int n, bool complex) {
    y.Size(n, complex);
    for (int i = 0; i < n; ++i) {
        if (complex)
            y.CValues()[i] = TCplx(Hashed(i), Hashed(i + 7919));
        else
            y.Values()[i] = Hashed(i);
    }
}

void ExpectSame(const Values& got, const Values& expected, double tolerance, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(OracleClose(got[i], expected[i], tolerance))
            << what << " at " << i << ": " << got[i] << " vs " << expected[i];
}

Values Slice(const std::vector<double>& v, size_t from, size_t count) {
    return Values(v.begin() + from, v.begin() + from + count);
}

Values Range(const Values& v, size_t from, size_t count) { return Slice(v, from, count); }

}  // namespace

TEST(PixelDownSample, EqualCountColumnsAgreeWithNumpy) {
    bool any = false;
    for (const OracleRow& row : ReadOracleTable("numeric/vector/thresholds_differences_reference.txt")) {
        if (row.words.empty() || row.words[0] != "count") continue;
        any = true;
        const std::vector<double>& r = row.values;
        const int keep = static_cast<int>(r[0]);
        const bool complex = r[1] != 0;
        const int width = static_cast<int>(r[2]), index = static_cast<int>(r[3]), len = static_cast<int>(r[4]);
        const bool hasX = r[5] != 0;
        const size_t nOut = static_cast<size_t>(r[6]);
        const Values expected = Slice(r, 7, nOut);
        const Values expectedNX = Slice(r, 7 + nOut, r.size() - 7 - nOut);
        const std::string what = "line " + std::to_string(row.line);
        TVec y, x, self, nx;
        FillHashed(y, 520, complex);
        x.Size(520);
        for (int i = 0; i < 520; ++i) x.Values()[i] = static_cast<TSample>(0.5 * i + 3);
        const TVec* px = hasX ? &x : nullptr;
        switch (keep) {
            case 0:
                self.PixelDownSample(width, y, index, len, px, &nx, eqsXEquidistant);
                break;
            case 1:
                self.PixelDownSampleHigh(width, y, index, len, px, &nx);
                break;
            default:
                self.PixelDownSampleLow(width, y, index, len, px, &nx);
                break;
        }
        EXPECT_EQ(self.Complex(), complex) << what;
        EXPECT_FALSE(nx.Complex()) << what;
        ExpectSame(StoredValues(self), expected, 0, what + " values");
        ExpectSame(StoredValues(nx), expectedNX, TPrecisionTraits::Tolerance, what + " X");
        // The whole form is the range form over all of Y.
        if (keep == 0 && !complex && index == 0) {
            TVec whole, part;
            FillHashed(whole, len, false);
            part.PixelDownSample(width, whole, nullptr, nullptr, eqsXEquidistant);
            ExpectSame(StoredValues(part), expected, 0, what + " whole form");
        }
    }
    EXPECT_TRUE(any) << "no down-sampling records in the table";
}

TEST(PixelDownSample, ChartOfTenMillionSamples) {
    // 1e7 samples into 1920 pixels of three columns each: c = 1736, and the last of the
    // 5761 columns holds the 640 samples left over.
    const std::vector<OracleRow> rows = ReadOracleTable("numeric/vector/thresholds_differences_reference.txt");
    const OracleRow* head = nullptr;
    for (const OracleRow& row : rows)
        if (!row.words.empty() && row.words[0] == "bigcount") head = &row;
    ASSERT_NE(head, nullptr);
    const int len = static_cast<int>(head->values[0]), width = static_cast<int>(head->values[1]);
    const int c = static_cast<int>(head->values[2]), nb = static_cast<int>(head->values[3]);
    TVec y, self, nx;
    FillHashed(y, len, false);
    self.PixelDownSample(width, y, nullptr, &nx, eqsXEquidistant);
    ASSERT_EQ(self.Length(), 2 * nb);
    ASSERT_EQ(nx.Length(), 2 * nb);
    int columns = 0;
    for (const OracleRow& row : rows) {
        if (row.words.empty() || row.words[0] != "col") continue;
        const int k = static_cast<int>(row.values[0]);
        EXPECT_EQ(self.Values()[2 * k], static_cast<TSample>(row.values[1])) << "max of column " << k;
        EXPECT_EQ(self.Values()[2 * k + 1], static_cast<TSample>(row.values[2])) << "min of column " << k;
        EXPECT_EQ(nx.Values()[2 * k], static_cast<TSample>(double(k) * c));
        EXPECT_EQ(nx.Values()[2 * k + 1], static_cast<TSample>(double(k) * c));
        ++columns;
    }
    EXPECT_GT(columns, 0);
    // The one-value reductions see the same columns.
    TVec high, low;
    high.PixelDownSampleHigh(width, y, nullptr, nullptr);
    low.PixelDownSampleLow(width, y, nullptr, nullptr);
    ASSERT_EQ(high.Length(), nb);
    ASSERT_EQ(low.Length(), nb);
    for (int k = 0; k < nb; k += 331) {
        EXPECT_EQ(high.Values()[k], self.Values()[2 * k]);
        EXPECT_EQ(low.Values()[k], self.Values()[2 * k + 1]);
    }
    // eqsXDownsampled reduces as well: its copy limit is 3.
    TVec down;
    down.PixelDownSample(width, y, nullptr, nullptr, eqsXDownsampled);
    EXPECT_EQ(StoredValues(down), StoredValues(self));
}

TEST(PixelDownSample, CopyLimits) {
    TVec y, x, self, nx;
    FillHashed(y, 1000, false);
    x.Size(1000);
    for (int i = 0; i < 1000; ++i) x.Values()[i] = static_cast<TSample>(i);
    const Values all = StoredValues(y);
    const Values xs = StoredValues(x);
    struct Case {
        int width, index, len;
        TEquidistantSample mode;
        int keep;  // 0 PixelDownSample, 1 High, 2 Low
        bool copied;
        int count;  // values of a reduced Self
    };
    const Case cases[] = {
        {2, 0, 5, eqsXEquidistant, 0, true, 0},        // c = 2
        {300, 0, 1000, eqsXEquidistant, 0, false, 668},  // c = 3: 333 columns of 3 and one of 1
        {300, 0, 1000, eqsXDownsampled, 0, true, 0},     // c = 3 is still copied
        {250, 0, 1000, eqsXDownsampled, 0, false, 500},  // c = 4
        {300, 0, 1000, eqsXNotEquidistant, 0, false, 668},
        {400, 0, 1000, eqsXNotEquidistant, 0, true, 0},  // c = 2
        {300, 0, 1000, eqsXEquidistant, 1, false, 334},
        {500, 0, 1000, eqsXEquidistant, 2, true, 0},     // c = 2
        {0, 3, 10, eqsXEquidistant, 0, true, 0},         // a width below 1 copies
        {0, 3, 10, eqsXNotEquidistant, 0, true, 0},
        {0, 3, 10, eqsXEquidistant, 1, true, 0},
        {-5, 3, 10, eqsXEquidistant, 2, true, 0},
        {0, 7, 0, eqsXEquidistant, 1, true, 0},          // Len = 0, width 0
        {4, 7, 0, eqsXEquidistant, 0, true, 0},
    };
    for (const Case& t : cases) {
        const std::string what = "width " + std::to_string(t.width) + ", len " + std::to_string(t.len) + ", mode " +
                                 std::to_string(t.mode) + ", keep " + std::to_string(t.keep);
        nx.Size(1);
        nx.Values()[0] = 77;
        if (t.keep == 0)
            self.PixelDownSample(t.width, y, t.index, t.len, &x, &nx, t.mode);
        else if (t.keep == 1)
            self.PixelDownSampleHigh(t.width, y, t.index, t.len, &x, &nx);
        else
            self.PixelDownSampleLow(t.width, y, t.index, t.len, &x, &nx);
        if (t.copied) {
            EXPECT_EQ(StoredValues(self), Range(all, t.index, t.len)) << what;
            EXPECT_EQ(StoredValues(nx), Range(xs, t.index, t.len)) << what;
        } else {
            EXPECT_EQ(self.Length(), t.count) << what;
            EXPECT_EQ(nx.Length(), t.count) << what;
        }
    }
    // Without X, a copy leaves NX alone.
    nx.Size(1);
    nx.Values()[0] = 77;
    self.PixelDownSample(2, y, 0, 5, nullptr, &nx, eqsXEquidistant);
    EXPECT_EQ(StoredValues(nx), (Values{77}));
}

TEST(PixelDownSample, SmallColumns) {
    // Len 10, Width 3: columns of 3, 3, 3 and 1; NX without X counts from Index.
    TVec y, self, nx;
    y.SetIt({4, 9, 1, 0, -2, 5, 3, 3, 3, 7});
    self.PixelDownSample(3, y, nullptr, &nx, eqsXEquidistant);
    EXPECT_EQ(StoredValues(self), (Values{9, 1, 5, -2, 3, 3, 7, 7}));
    EXPECT_EQ(StoredValues(nx), (Values{0, 0, 3, 3, 6, 6, 9, 9}));
    // X = 0 .. 999, Width 100: the X of column k is 9.99·k.
    TVec big, x;
    big.Size(1000);
    x.Size(1000);
    for (int i = 0; i < 1000; ++i) big.Values()[i] = x.Values()[i] = static_cast<TSample>(i);
    self.PixelDownSample(100, big, &x, &nx, eqsXEquidistant);
    ASSERT_EQ(nx.Length(), 200);
    for (int k = 0; k < 100; ++k)
        EXPECT_TRUE(OracleClose(nx.Values()[2 * k], 9.99 * k, TPrecisionTraits::Tolerance)) << k;
    // A NaN goes to the max/min kernel like any value.
    y.Values()[4] = NaN;
    self.PixelDownSample(3, y, nullptr, nullptr, eqsXEquidistant);
    EXPECT_TRUE(std::isnan(self.Values()[2]));
    EXPECT_EQ(self.Values()[0], 9);
}

TEST(PixelDownSample, ComplexY) {
    // Each part is reduced on its own: (max re + i·max im, min re + i·min im).
    TVec y, self, nx;
    y.SetCplx({TCplx(1, -5), TCplx(4, 2), TCplx(-3, 8), TCplx(0, 0), TCplx(2, 1), TCplx(6, -1), TCplx(9, 9)});
    self.PixelDownSample(2, y, nullptr, &nx, eqsXEquidistant);
    EXPECT_TRUE(self.Complex());
    EXPECT_FALSE(nx.Complex());
    EXPECT_EQ(StoredValues(self), (Values{4, 8, -3, -5, 6, 1, 0, -1, 9, 9, 9, 9}));
    EXPECT_EQ(StoredValues(nx), (Values{0, 0, 3, 3, 6, 6}));
    // Copies keep the complex values.
    self.PixelDownSampleHigh(5, y, 1, 3, nullptr, nullptr);
    EXPECT_EQ(StoredValues(self), (Values{4, 2, -3, 8, 0, 0}));
    // Equal-width columns need X for the imaginary part too: refused before anything
    // is written.
    TVec x;
    x.SetIt({0, 1, 2, 3, 4, 5, 6});
    nx.Size(1);
    ExpectRaises<EKorvaneException>([&] { self.PixelDownSample(2, y, &x, &nx, eqsXNotEquidistant); },
                                    "(X = nil) or (NX = nil)");
    EXPECT_EQ(nx.Length(), 1);
}

TEST(PixelDownSample, EqualWidthColumnsAgreeWithNumpy) {
    bool any = false;
    for (const OracleRow& row : ReadOracleTable("numeric/vector/thresholds_differences_reference.txt")) {
        if (row.words.empty() || row.words[0] != "width") continue;
        any = true;
        const std::vector<double>& r = row.values;
        const int width = static_cast<int>(r[0]);
        const size_t n = static_cast<size_t>(r[1]);
        TVec x, y, self, nx;
        x.SetDouble(false, Slice(r, 2, n));
        y.SetDouble(false, Slice(r, 2 + n, n));
        const size_t rest = r.size() - 2 - 2 * n;
        self.PixelDownSample(width, y, &x, &nx, eqsXNotEquidistant);
        ExpectSame(StoredValues(self), Slice(r, 2 + 2 * n, rest / 2), 0, "line " + std::to_string(row.line));
        ExpectSame(StoredValues(nx), Slice(r, 2 + 2 * n + rest / 2, rest / 2), 0, "line " + std::to_string(row.line));
    }
    EXPECT_TRUE(any) << "no equal-width records in the table";
}

TEST(PixelDownSample, EqualWidthWalk) {
    TVec x, y, self, nx;
    y.SetIt({5, 1, 7, 2, 8, 3, 9, 4, 6, 0});
    // Constant X: column 0 is empty and shows (Y[0], Y[0]); columns 1 .. nb-2 hold one
    // element each; the last takes the rest.
    x.SetIt({2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    self.PixelDownSample(3, y, &x, &nx, eqsXNotEquidistant);
    EXPECT_EQ(StoredValues(self), (Values{5, 5, 5, 5, 1, 1, 9, 0}));
    EXPECT_EQ(StoredValues(nx), (Values{2, 2, 2, 2, 2, 2, 2, 2}));
    // Width 1: one column with the whole range.
    x.Ramp();
    self.PixelDownSample(1, y, 2, 8, &x, &nx, eqsXNotEquidistant);
    EXPECT_EQ(StoredValues(self), (Values{9, 0}));
    EXPECT_EQ(StoredValues(nx), (Values{2, 2}));
}

TEST(PixelDownSample, Checks) {
    TVec y, x, self, nx, cx;
    y.SetIt({1, 2, 3, 4, 5, 6, 7, 8});
    x.Size(8);
    x.Ramp();
    using E = EKorvaneException;
    self.SetConditionCheck(false);
    // Always tested.
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, 4, 5, nullptr, nullptr, eqsXEquidistant); },
                    "Index+Len > Src.Length");
    ExpectRaises<E>([&] { self.PixelDownSampleHigh(2, y, 4, 5, nullptr, nullptr); }, "Index+Len > Src.Length");
    ExpectRaises<E>([&] { self.PixelDownSampleLow(2, y, -1, 3, nullptr, nullptr); }, "(Index < 0) or (Len < 0)");
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, 0, -2, nullptr, nullptr, eqsXEquidistant); },
                    "(Index < 0) or (Len < 0)");
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, &x, nullptr, eqsXNotEquidistant); }, "(X = nil) or (NX = nil)");
    // A given X must cover the range it is read over.
    TVec shortX;
    shortX.SetIt({0, 1, 2});
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, &shortX, &nx, eqsXEquidistant); }, "Index+Len > Src.Length");
    self.SetConditionCheck(true);
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, nullptr, &nx, eqsXNotEquidistant); }, "(X = nil) or (NX = nil)");
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, 0, 8, &shortX, &nx, eqsXNotEquidistant); },
                    "Index+Len > Src.Length");
    TVec longX;
    longX.Size(9);
    longX.Ramp();
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, 0, 8, &longX, &nx, eqsXNotEquidistant); },
                    "SrcX.Length <> SrcY.Length");
    cx.Size(8, true);
    ExpectRaises<E>([&] { self.PixelDownSample(2, y, &cx, &nx, eqsXNotEquidistant); }, "Src.Complex = True");
    EXPECT_EQ(self.Length(), 0);
}

// Equal-width mode with the checks on tests X and NX, X's range, the two lengths and X's
// kind in this order, before the range of Y; with the checks off the ranges of Y and X
// are still refused.
TEST(PixelDownSample, EqualWidthChecksInOrder) {
    TVec y, cy, x9, x8, cx9, cx8, self, nx;
    y.SetIt({1, 2, 3, 4, 5, 6, 7, 8});
    cy.Size(8, true);
    x9.Size(9);
    x9.Ramp();
    x8.Size(8);
    x8.Ramp();
    cx9.Size(9, true);
    cx8.Size(8, true);
    struct Case {
        bool checks;
        const TVec* y;
        const TVec* x;
        TVec* nx;
        int index, len;
        const char* message;
    };
    const Case cases[] = {
        {true, &y, nullptr, &nx, 4, 5, "(X = nil) or (NX = nil)"},
        {true, &y, &x8, nullptr, 4, 5, "(X = nil) or (NX = nil)"},
        {true, &y, &x9, &nx, 4, 5, "SrcX.Length <> SrcY.Length"},
        {true, &y, &cx9, &nx, 4, 5, "SrcX.Length <> SrcY.Length"},
        {true, &y, &x9, &nx, -1, 2, "SrcX.Length <> SrcY.Length"},
        {true, &y, &cx8, &nx, -1, 2, "Src.Complex = True"},
        {true, &cy, &cx8, &nx, 0, 8, "Src.Complex = True"},
        {true, &cy, &x8, &nx, 0, 8, "(X = nil) or (NX = nil)"},
        {true, &y, &x8, &nx, -1, 2, "(Index < 0) or (Len < 0)"},
        {false, &y, nullptr, &nx, 4, 5, "Index+Len > Src.Length"},
        {false, &y, nullptr, &nx, 0, 8, "(X = nil) or (NX = nil)"},
        {false, &cy, &x8, &nx, 0, 8, "(X = nil) or (NX = nil)"},
        {false, &y, &x9, &nx, 4, 5, "Index+Len > Src.Length"},
        {false, &y, &x8, &nx, 0, 9, "Index+Len > Src.Length"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        self.SetConditionCheck(c.checks);
        ExpectRaises<EKorvaneException>(
            [&] { self.PixelDownSample(2, *c.y, c.index, c.len, c.x, c.nx, eqsXNotEquidistant); }, c.message);
    }
    // X shorter than the range is refused with the checks off too (it would be read
    // past its end).
    TVec x3;
    x3.SetIt({0, 1, 2});
    self.SetConditionCheck(false);
    ExpectRaises<EKorvaneException>([&] { self.PixelDownSample(2, y, 0, 8, &x3, &nx, eqsXNotEquidistant); },
                                    "Index+Len > Src.Length");
    EXPECT_EQ(self.Length(), 0);
}

}  // namespace test_pixel_downsample
}  // namespace

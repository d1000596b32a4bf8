// The two-dimensional matrix filter against scipy.signal.convolve2d, the row sums and
// means and the column cumulative sums against numpy
// (tools/numeric/matrix/rix_filter_rows_reference.py), the element-wise matrix forms, and every refusal
// of the filter with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_filter_rows {

namespace {

// The tolerance for the values read from the reference table. The checks on hand-worked inputs
// further down compare exactly instead.
constexpr double Tol = TPrecisionTraits::Tolerance;

// A row of the reference table gives just a shape and a seed for an input, so the matrix is
// rebuilt here from FormulaRe and FormulaIm. The results agree only while the script that wrote
// the table computes the same formulas.
void Formula(TRix& m, int rows, int cols, int seed, bool complex) {
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (complex)
                m.CValues(r, c) = TCplx(TSample(FormulaRe(r, c, seed)), TSample(FormulaIm(r, c, seed)));
            else
                m.Values(r, c) = TSample(FormulaRe(r, c, seed));
        }
}

// The samples of a real or complex container against the oracle's values (complex: re, im).
void ExpectSamples(const TDenseKorvane& got, const std::vector<double>& expected, size_t first,
                   const std::string& what) {
    // A complex element counts as two reals: a complex container of length 3 needs 6 expected
    // values after first.
    const int n = got.Length() * (got.Complex() ? 2 : 1);
    // A fatal assertion leaves this helper but not the calling test, which goes on with its next
    // check. It has to precede the loop, which indexes expected without a bound of its own.
    ASSERT_EQ(expected.size() - first, size_t(n)) << what;
    // Reading complex data as a flat run of reals relies on TCplx holding Re and then Im with
    // nothing in between, the order in which the table lists them.
    const TSample* v = got.Complex() ? reinterpret_cast<const TSample*>(got.CValues1D()) : got.Values1D();
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(OracleClose(v[i], expected[first + i], Tol)) << what << " value " << i << ": " << v[i];
}

// The function-local static reads the file on the first call and lives until the program ends, so
// references into its rows stay valid in the tests that share it.
const std::vector<OracleRow>& Table() {
    static const std::vector<OracleRow> rows = ReadOracleTable("numeric/matrix/rix_filter_rows_reference.txt");
    return rows;
}

// ---------------------------------------------------------------------------------
// Filter

TEST(RixFilter2D, MatchesConvolutionOracle) {
    // Counts the rows that carry the filter tag. Without the check at the end, a table in which
    // the tag is missing would pass with nothing tested.
    int cases = 0;
    for (const OracleRow& row : Table()) {
        if (row.words[0] != "filter") continue;
        ++cases;
        const std::string name = row.words[1];
        // Layout of a filter row: 0 to 2 are rows, columns and seed of the source, 3 to 5 the same
        // for the kernel, 6 to 9 the region as left, top, right, bottom, 10 and 11 the anchor as
        // x, y. The expected samples start at 12.
        const auto& v = row.values;
        TRix src, kernel, dst;
        Formula(src, int(v[0]), int(v[1]), int(v[2]), false);
        Formula(kernel, int(v[3]), int(v[4]), int(v[5]), false);
        // A negative left edge marks a case for the form that takes neither region nor anchor. Its
        // result still starts at index 12, because the unused fields keep their places in the row.
        if (v[6] < 0) {
            dst.Filter2D(src, kernel);
            ExpectSamples(dst, v, 12, name);
            continue;
        }
        const TRect rect{int(v[6]), int(v[7]), int(v[8]), int(v[9])};
        const TPoint anchor{int(v[10]), int(v[11])};
        dst.Filter2D(src, kernel, rect, anchor);
        EXPECT_EQ(dst.Rows(), rect.Height()) << name;
        ExpectSamples(dst, v, 12, name);

        // The full form into a larger matrix: only the destination rectangle changes,
        // and a caller's buffer is taken.
        TRix big;
        // With the rectangle placed at column 3, row 2, the extra 3 rows and 4 columns leave a
        // border on all four sides: 2 rows above and 1 below, 3 columns to the left and 1 to the
        // right. A write past any edge would overwrite a 99.
        big.Size(int(rect.Height()) + 3, int(rect.Width()) + 4);
        big.SetVal(TSample(99));
        TVecInt buffer;
        const TRect dstRect{3, 2, 3 + int32_t(rect.Width()), 2 + int32_t(rect.Height())};
        big.Filter2D(src, kernel, rect, dstRect, anchor, &buffer);
        // The buffer was passed in empty, so a length above 0 shows that the filter sized and used
        // this one.
        EXPECT_GT(buffer.Length(), 0);
        for (int r = 0; r < big.Rows(); ++r)
            for (int c = 0; c < big.Cols(); ++c) {
                // Right and Bottom are exclusive, hence the strict comparisons.
                const bool inside = r >= dstRect.Top && r < dstRect.Bottom && c >= dstRect.Left && c < dstRect.Right;
                const TSample want = inside ? dst(r - dstRect.Top, c - dstRect.Left) : TSample(99);
                // Compared exactly: the same source, kernel, region and anchor went into dst, and
                // the place in the destination must not alter a value.
                EXPECT_EQ(big(r, c), want) << name << " (" << r << ", " << c << ")";
            }
    }
    EXPECT_EQ(cases, 6);
}

// Without a region the result has Src - Kernel - 1 rows and columns in these cases: 10 - 3 - 1 = 6
// by 12 - 3 - 1 = 8, and with the 3 x 5 kernel 12 - 5 - 1 = 6 columns. That is two less per
// dimension than the full area in which the kernel fits.
TEST(RixFilter2D, ShapesAndScaling) {
    TRix src, kernel, dst;
    Formula(src, 10, 12, 1, false);
    kernel.Size(3, 3);
    kernel.SetVal(TSample(1));
    dst.Filter2D(src, kernel);
    EXPECT_EQ(dst.Rows(), 6);
    EXPECT_EQ(dst.Cols(), 8);
    // The kernel is resized without being refilled, which is enough because just the shape of the
    // result is checked.
    kernel.Size(3, 5);
    dst.Filter2D(src, kernel);
    EXPECT_EQ(dst.Rows(), 6);
    EXPECT_EQ(dst.Cols(), 6);

    // A 1 x 1 kernel [[2]] with anchor (0, 0) doubles the region's values.
    kernel.SetIt(1, 1, false, {2});
    // The rectangle is left 4, top 5, right 6, bottom 7, so dst(0, 0) comes from src(5, 4).
    // Multiplying by 2 is exact in binary floating point, which allows the exact comparison.
    dst.Filter2D(src, kernel, TRect{4, 5, 6, 7}, TPoint{0, 0});
    ASSERT_EQ(dst.Rows(), 2);
    ASSERT_EQ(dst.Cols(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(dst(r, c), 2 * src(5 + r, 4 + c));
}

TEST(RixFilter2D, RefusesBadArgumentsBeforeWriting) {
    TRix src, kernel, cplx, dst;
    Formula(src, 10, 12, 1, false);
    Formula(kernel, 3, 3, 2, false);
    Formula(cplx, 10, 12, 1, true);
    const TRect ok{2, 2, 6, 5};  // 4 wide, 3 high
    const TPoint center{1, 1};
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // Messages stand without their common prefix, which the loop adds. A case must pass the checks
    // made before the one it names: the height of -1 is given to both rectangles so that they
    // still match. With a 3 x 3 kernel on 10 x 12, regions may be 9 wide and 7 high, so 10 and 8
    // are refused. For the reach, 12 + 3 - 1 - 1 = 13 exceeds 12 columns and 10 + 3 - 1 - 1 = 11
    // exceeds 10 rows.
    const std::vector<Case> cases = {
        {"Src.Complex = true", [&] { dst.Filter2D(cplx, kernel, ok, center); }},
        {"(SrcRect.Width <> DstRect.Width)", [&] { dst.Filter2D(src, kernel, ok, TRect{0, 0, 3, 3}, center); }},
        {"(SrcRect.Height <> DstRect.Height)", [&] { dst.Filter2D(src, kernel, ok, TRect{0, 0, 4, 4}, center); }},
        {"(SrcRect.Width <= 0)", [&] { dst.Filter2D(src, kernel, TRect{5, 2, 5, 5}, center); }},
        {"(SrcRect.Height <= 0)", [&] { dst.Filter2D(src, kernel, TRect{2, 5, 6, 4}, TRect{0, 0, 4, -1}, center); }},
        {"(SrcRect.Width > (Src.Cols - Kernel.Cols))", [&] { dst.Filter2D(src, kernel, TRect{1, 1, 11, 3}, center); }},
        {"(SrcRect.Height > (Src.Rows - Kernel.Rows))", [&] { dst.Filter2D(src, kernel, TRect{1, 1, 3, 9}, center); }},
        {"not (0 <= SrcRect.Top <= Src.Rows-1)", [&] { dst.Filter2D(src, kernel, TRect{2, -1, 4, 1}, center); }},
        {"not (0 <= SrcRect.Left <= Src.Cols-1)", [&] { dst.Filter2D(src, kernel, TRect{12, 2, 14, 4}, center); }},
        {"(Kernel.Length = 0)", [&] { dst.Filter2D(src, TRix(), ok, center); }},
        {"not (0 <= KernelAnchor.X <= Kernel.Cols-1)", [&] { dst.Filter2D(src, kernel, ok, TPoint{3, 0}); }},
        {"not (0 <= KernelAnchor.Y <= Kernel.Rows-1)", [&] { dst.Filter2D(src, kernel, ok, TPoint{0, -1}); }},
        // The rectangles against the matrices: the kernel's reach around the region
        // must stay inside Src, the destination rectangle inside Self.
        {"(SrcRect.Left < KernelAnchor.X)", [&] { dst.Filter2D(src, kernel, TRect{0, 2, 4, 5}, center); }},
        {"(SrcRect.Top < KernelAnchor.Y)", [&] { dst.Filter2D(src, kernel, TRect{2, 0, 6, 3}, center); }},
        {"(SrcRect.Right + Kernel.Cols - 1 - KernelAnchor.X > Src.Cols)",
         [&] { dst.Filter2D(src, kernel, TRect{8, 2, 12, 5}, center); }},
        {"(SrcRect.Bottom + Kernel.Rows - 1 - KernelAnchor.Y > Src.Rows)",
         [&] { dst.Filter2D(src, kernel, TRect{2, 7, 6, 10}, center); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectRaises<EKorvaneInvalidArgument>(c.call, std::string("TRix.Filter2D: ") + c.message);
    }

    // The sizing form sizes Self to the rectangle first: a rectangle wider than Src is
    // then refused by the checks, a negative height by the sizing itself.
    dst.Filter2D(src, kernel, ok, center);
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Filter2D(src, kernel, TRect{1, 1, 20, 3}, center); },
                                          "TRix.Filter2D: (SrcRect.Width > (Src.Cols - Kernel.Cols))");
    // The accepted call before left dst at 3 x 4, so 2 x 19 comes from the refused one: this form
    // leaves Self resized when it raises.
    EXPECT_EQ(dst.Rows(), 2);
    EXPECT_EQ(dst.Cols(), 19);
    ExpectRaises<EKorvaneException>([&] { dst.Filter2D(src, kernel, TRect{2, 5, 6, 4}, center); },
                                    "SetActualSize: Value < 0");

    // The full form into an existing Self: nothing is written when a check fails.
    TRix self;
    self.Size(5, 6);
    self.SetVal(TSample(7));
    // Self is 5 x 6, so a width of 7, a height of 6, a right edge of 7 and a bottom edge of 6 are
    // each one too many, while the source regions are acceptable. With Self as the source, the
    // region's width of 4 would also exceed 6 - 3 = 3; the expected message shows that identity is
    // checked before that.
    const std::vector<Case> full = {
        {"(DstRect.Width > Dst.Cols)",
         [&] { self.Filter2D(src, kernel, TRect{2, 2, 9, 3}, TRect{0, 0, 7, 1}, center); }},
        {"(DstRect.Height > Dst.Rows)",
         [&] { self.Filter2D(src, kernel, TRect{2, 1, 3, 7}, TRect{0, 0, 1, 6}, center); }},
        {"Kernel.Complex = true", [&] { self.Filter2D(src, TRix().Size(3, 3, true), ok, TRect{0, 0, 4, 3}, center); }},
        {"(DstRect.Left < 0) or (DstRect.Top < 0)",
         [&] { self.Filter2D(src, kernel, ok, TRect{-1, 0, 3, 3}, center); }},
        {"(DstRect.Right > Dst.Cols)", [&] { self.Filter2D(src, kernel, ok, TRect{3, 0, 7, 3}, center); }},
        {"(DstRect.Bottom > Dst.Rows)", [&] { self.Filter2D(src, kernel, ok, TRect{0, 3, 4, 6}, center); }},
        {"Src = Self", [&] { self.Filter2D(self, kernel, ok, TRect{0, 0, 4, 3}, center); }},
        {"Kernel = Self", [&] { self.Filter2D(src, self, ok, TRect{0, 0, 4, 3}, center); }},
    };
    for (const Case& c : full) {
        SCOPED_TRACE(c.message);
        ExpectRaises<EKorvaneInvalidArgument>(c.call, std::string("TRix.Filter2D: ") + c.message);
        // Looked at after each refusal, so that a write is reported under the case that made it.
        for (int i = 0; i < self.Length(); ++i) ASSERT_EQ(self.Values()[i], 7);
    }
    TRix cself;
    cself.Size(5, 6, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { cself.Filter2D(src, kernel, ok, TRect{0, 0, 4, 3}, center); },
                                          "TRix.Filter2D: Dst.Complex = true");

    // Without Src's ConditionCheck the rectangles are the caller's duty; the filter's own
    // refusal of an empty region still comes back as an exception.
    src.SetConditionCheck(false);
    // The flag stays off on src for the rest of the test, so a refusal case that relies on the
    // checks belongs above this point.
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Filter2D(src, kernel, TRect{2, 2, 2, 5}, center); },
                                          "TRix.Filter2D: ippiFilterGetBufSized_C1R: " + IppStatusToStr(-6));
}

// ---------------------------------------------------------------------------------
// Row reductions and cumulative sums

TEST(RixRowReductions, MatchNumpy) {
    // A rows entry gives rows, columns, seed and a complex flag, and the three entries after it
    // hold the expected SumRows, MeanRows and CumSum. The loop therefore runs by index, and the
    // order of the table matters.
    const auto& table = Table();
    int cases = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].words[0] != "rows") continue;
        ++cases;
        const auto& v = table[i].values;
        const std::string name = table[i].words[1];
        TRix a, sums;
        Formula(a, int(v[0]), int(v[1]), int(v[2]), v[3] != 0);
        TVec dst;
        a.SumRows(dst);
        // dst is reused for the next case, so it must take over the kind of a in each call.
        EXPECT_EQ(dst.Complex(), a.Complex());
        ExpectSamples(dst, table[i + 1].values, 0, name + " SumRows");
        a.MeanRows(dst);
        ExpectSamples(dst, table[i + 2].values, 0, name + " MeanRows");
        // The form with an argument has to run first, since it needs the original a, which the
        // in-place form then overwrites with its sums.
        sums.CumSum(a);
        EXPECT_EQ(sums.Rows(), a.Rows());
        ExpectSamples(sums, table[i + 3].values, 0, name + " CumSum(Rix)");
        a.CumSum();
        ExpectSamples(a, table[i + 3].values, 0, name + " CumSum");
    }
    EXPECT_EQ(cases, 3);
}

TEST(RixRowReductions, SmallAndEmptyShapes) {
    TRix a, b;
    TVec dst;
    a.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    a.SumRows(dst);
    ASSERT_EQ(dst.Length(), 2);
    EXPECT_EQ(dst[0], 6);
    EXPECT_EQ(dst[1], 15);
    a.MeanRows(dst);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], 5);

    a.Size(0, 0);
    a.SumRows(dst);
    EXPECT_EQ(dst.Length(), 0);
    // Two rows without columns still give two results, and the mean of no values is NaN. The 0 x 0
    // matrix above gives an empty vector instead.
    a.Size(2, 0);
    a.MeanRows(dst);
    ASSERT_EQ(dst.Length(), 2);
    EXPECT_TRUE(std::isnan(dst[0]) && std::isnan(dst[1]));

    a.SetIt(3, 2, false, {1, 2, 3, 4, 5, 6});
    // The sums run down the columns: 1, 3, 5 becomes 1, 4, 9 and 2, 4, 6 becomes 2, 6, 12, which
    // read by rows is 1, 2, 4, 6, 9, 12.
    a.CumSum();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.Values()[i], (std::vector<TSample>{1, 2, 4, 6, 9, 12}[i]));
    // The running sums are formed in the sample type: 1 absorbs half an epsilon at every
    // step.
    const TSample half = std::numeric_limits<TSample>::epsilon() / 2;
    // 1 plus half an epsilon lies midway between two neighbouring values and rounds to the even
    // one, 1. An accumulator of higher precision would reach 1 + epsilon in the third row and fail
    // here.
    a.SetIt(3, 1, false, {1, half, half});
    b.CumSum(a);
    a.CumSum();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(a(r, 0), 1) << r;
        EXPECT_EQ(b(r, 0), 1) << r;
    }
    a.SetIt(1, 1, false, {-3});
    a.CumSum();
    EXPECT_EQ(a(0, 0), -3);
    // The target starts with four values to show that an empty source empties it rather than
    // leaving old sums behind.
    b.SetIt(2, 2, false, {1, 2, 3, 4});
    a.Size(0, 0);
    b.CumSum(a);
    EXPECT_EQ(b.Length(), 0);
    // The identity is refused even though a is 0 x 0 at this point, so the early end for empty
    // input does not hide it.
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.CumSum(a); }, "Rix = Self");
}

TEST(RixElementwise, MatrixForms) {
    TRix a, b;
    // The entries are powers of two with a sign, so their reciprocals are exact and can be
    // compared without a tolerance.
    a.SetIt(2, 2, false, {2, -4, 0.5, 8});
    a.InvElem();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Values()[i], (std::vector<TSample>{0.5, -0.25, 2, 0.125}[i]));
    // Magnitudes below the threshold count as the threshold, the sign kept.
    a.SetIt(2, 2, false, {0.25, -0.125, 2, 4});
    // With the threshold 0.5, 0.25 becomes 1 / 0.5 = 2 and -0.125 becomes -2, while 2 and 4 lie
    // above it and give 0.5 and 0.25.
    b.InvElem(a, 0.5);
    EXPECT_EQ(b.Rows(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Values()[i], (std::vector<TSample>{2, -2, 0.5, 0.25}[i]));
    a.InvElem(0.5);
    EXPECT_TRUE(a.Equal(b, 0));

    a.SetIt(1, 3, false, {-3, 0.5, 4});
    b.SqrElem(a);
    EXPECT_EQ(b.Cols(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Values()[i], (std::vector<TSample>{9, 0.25, 16}[i]));
    // The root of the square is the magnitude, so -3 comes back as 3.
    a.SqrtElem(b);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.Values()[i], (std::vector<TSample>{3, 0.5, 4}[i]));
    // The chain works on a itself: if SqrElem returned a copy, a would be left holding 9, 0.25 and
    // 16.
    a.SqrElem().SqrtElem();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.Values()[i], (std::vector<TSample>{3, 0.5, 4}[i]));
}

}  // namespace

}  // namespace test_rix_filter_rows
}  // namespace

// Whole-vector sequence operations: Shift, Difference, Integrate and StripNanAndInf,
// with differences and integrals checked against numpy (tools/numeric/vector/thresholds_differences_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_vec_sequence {

namespace {

using Values = std::vector<double>;

// Returns a copy of count numbers starting at from. Nothing is checked, so from + count must not
// exceed the size of v.
Values Slice(const std::vector<double>& v, size_t from, size_t count) {
    return Values(v.begin() + from, v.begin() + from + count);
}

}  // namespace

// Elements move by the offset, and the places left free keep what they held. Both forms, in place
// and from a source, must give the same result.
TEST(VecShift, InPlaceAndFromSource) {
    struct Case {
        int offset;
        Values expected;
    };
    // Offset 1 turns 1 2 3 4 into 1 1 2 3: the first place is left free and keeps its 1. Offset -3
    // brings just the 4 to the front. At an offset as large as the length or larger, nothing
    // remains to move and the values stay as they are.
    const Case cases[] = {
        {1, {1, 1, 2, 3}}, {-1, {2, 3, 4, 4}}, {2, {1, 2, 1, 2}}, {-3, {4, 2, 3, 4}},
        {0, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}},  {-4, {1, 2, 3, 4}}, {1000, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TVec v, src, dst;
        v.SetIt({1, 2, 3, 4});
        v.Shift(c.offset);
        EXPECT_EQ(StoredValues(v), c.expected) << "in place by " << c.offset;
        src.SetIt({1, 2, 3, 4});
        // Starts with another length, so Shift has to size dst from src. The places left free then
        // show the source's values, not the old 9.
        dst.SetIt({9});
        dst.Shift(src, c.offset);
        EXPECT_EQ(StoredValues(dst), c.expected) << "from Src by " << c.offset;
    }
    // Complex elements move whole; an empty source gives an empty Self.
    TVec c, dst;
    c.SetCplx({TCplx(1, 2), TCplx(3, 4), TCplx(5, 6)});
    // The offset counts elements, so both parts travel together: (3, 4) and (5, 6) move forward
    // and the last place keeps (5, 6).
    dst.Shift(c, -1);
    EXPECT_TRUE(dst.Complex());
    EXPECT_EQ(StoredValues(dst), (Values{3, 4, 5, 6, 5, 6}));
    c.Shift(1);
    EXPECT_EQ(StoredValues(c), (Values{1, 2, 1, 2, 3, 4}));
    TVec empty;
    dst.Shift(empty, 1);
    EXPECT_EQ(dst.Length(), 0);
    // Src = Self: refused with the checks on (after the sizing, which changes nothing);
    // without them the result is the in-place shift.
    TVec v;
    v.SetIt({1, 2, 3, 4});
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Shift(v, 1); }, "TVec.Shift: Src = Self");
    // With the check off, the same call has to cope with source and destination being one storage.
    v.SetConditionCheck(false);
    v.Shift(v, 1);
    EXPECT_EQ(StoredValues(v), (Values{1, 1, 2, 3}));
}

TEST(VecDifference, AgreesWithNumpy) {
    // Without this flag the test would pass on a table that has no matching row.
    bool any = false;
    for (const OracleRow& row : ReadOracleTable("numeric/vector/thresholds_differences_reference.txt")) {
        if (row.words.empty() || row.words[0] != "diff") continue;
        any = true;
        const int lag = static_cast<int>(row.values[0]);
        const size_t n = static_cast<size_t>(row.values[1]);
        // A row holds the lag, n, the n inputs and then the n - lag differences. The subtraction
        // is unsigned, so the lag in the table must not exceed n.
        const Values x = Slice(row.values, 2, n), expected = Slice(row.values, 2 + n, n - lag);
        TVec v, d;
        v.SetDouble(false, x);
        d.Difference(v, lag);
        EXPECT_EQ(StoredValues(d), expected) << "line " << row.line;
        // Runs after the two-vector form because it overwrites v, the input of both.
        v.Difference(lag);
        EXPECT_EQ(StoredValues(v), expected) << "in place, line " << row.line;
    }
    EXPECT_TRUE(any);
}

TEST(VecDifference, EdgesAndChecks) {
    TVec v, d;
    // Each result is x[i + lag] - x[i]: lag 1 gives 4 - 1, 9 - 4, 16 - 9, and lag 2 gives 9 - 1,
    // 16 - 4. A lag equal to the length or beyond it gives an empty vector, not an error.
    for (const auto& [lag, expected] : {std::pair{1, Values{3, 5, 7}}, std::pair{2, Values{8, 12}},
                                        std::pair{4, Values{}}, std::pair{9, Values{}}}) {
        // Set again on each pass, since the in-place form shortens v.
        v.SetIt({1, 4, 9, 16});
        d.Difference(v, lag);
        EXPECT_EQ(StoredValues(d), expected) << lag;
        v.Difference(lag);
        EXPECT_EQ(StoredValues(v), expected) << lag;
    }
    // Complex data keep their kind.
    TVec c;
    c.SetCplx({TCplx(1, 1), TCplx(2, 4), TCplx(4, 9)});
    // Real and imaginary parts are subtracted separately: (2 - 1, 4 - 1) = (1, 3) and (4 - 2, 9 -
    // 4) = (2, 5).
    d.Difference(c, 1);
    EXPECT_TRUE(d.Complex());
    EXPECT_EQ(StoredValues(d), (Values{1, 3, 2, 5}));
    c.Difference(2);
    EXPECT_TRUE(c.Complex());
    EXPECT_EQ(StoredValues(c), (Values{3, 8}));
    // The two-vector form refuses its own vector as source; the form without a source is the one
    // for working in place.
    ExpectRaises<EKorvaneInvalidArgument>([&] { d.Difference(d, 1); }, "TVec.Difference: Self = Vec");
    // A negative lag would read before the data: refused.
    v.SetIt({1, 2, 3});
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Difference(-1); }, "Lag < 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { d.Difference(v, -1); }, "Lag < 0");
    EXPECT_EQ(StoredValues(v), (Values{1, 2, 3}));
}

TEST(VecIntegrate, AgreesWithNumpy) {
    bool any = false;
    for (const OracleRow& row : ReadOracleTable("numeric/vector/thresholds_differences_reference.txt")) {
        if (row.words.empty() || row.words[0] != "integ") continue;
        any = true;
        // A row holds k, n, the k start values, the n inputs and then the n expected results.
        const size_t k = static_cast<size_t>(row.values[0]), n = static_cast<size_t>(row.values[1]);
        TVec init, x, y;
        init.SetDouble(false, Slice(row.values, 2, k));
        x.SetDouble(false, Slice(row.values, 2 + k, n));
        const Values expected = Slice(row.values, 2 + k + n, n);
        y.Integrate(x, init);
        EXPECT_EQ(StoredValues(y), expected) << "line " << row.line;
        // Comes second because it overwrites x. init serves both calls, so the first one must
        // leave it unchanged.
        x.Integrate(init);
        EXPECT_EQ(StoredValues(x), expected) << "in place, line " << row.line;
    }
    EXPECT_TRUE(any);
}

TEST(VecIntegrate, SmallCasesAndChecks) {
    TVec x, init, y;
    x.SetIt({1, 1, 1});
    // The number of start values sets how many times x is summed. One value starts a running sum:
    // from 5 the ones give 6, 7, 8. Two zeros sum twice: 1, 2, 3 and from that 1, 3, 6.
    for (const auto& [in, expected] : {std::pair{Values{0}, Values{1, 2, 3}}, std::pair{Values{5}, Values{6, 7, 8}},
                                       std::pair{Values{0, 0}, Values{1, 3, 6}}}) {
        init.SetDouble(false, in);
        y.Integrate(x, init);
        EXPECT_EQ(StoredValues(y), expected);
    }
    using E = EKorvaneInvalidArgument;
    TVec one, cplx, empty;
    one.SetIt({1});
    cplx.SetCplx({TCplx(1, 0), TCplx(2, 0)});
    // init still holds the two zeros of the last pass, which are valid, so the refusal is due to
    // the data vector: one has a single element, cplx is complex.
    ExpectRaises<E>([&] { y.Integrate(one, init); }, "TVec.Integrate: (Vec.Complex) or (Vec.Length<2)");
    ExpectRaises<E>([&] { y.Integrate(cplx, init); }, "TVec.Integrate: (Vec.Complex) or (Vec.Length<2)");
    ExpectRaises<E>([&] { y.Integrate(x, empty); }, "TVec.Integrate: (Init.Complex) or (Init.Length = 0)");
    ExpectRaises<E>([&] { y.Integrate(x, cplx); }, "TVec.Integrate: (Init.Complex) or (Init.Length = 0)");
    // Still the result of the last pass, so the four refused calls left y alone.
    EXPECT_EQ(StoredValues(y), (Values{1, 3, 6}));
}

TEST(VecStripNanAndInf, KeepsFiniteElements) {
    TVec src, dst;
    src.SetIt({1, NaN, INF, -INF, 2});
    dst.StripNanAndInf(src);
    EXPECT_EQ(StoredValues(dst), (Values{1, 2}));
    // A range, with Len = -1 to the end.
    dst.StripNanAndInf(src, 2, -1);
    EXPECT_EQ(StoredValues(dst), (Values{2}));
    dst.StripNanAndInf(src, 0, 2);
    EXPECT_EQ(StoredValues(dst), (Values{1}));
    // Complex elements stay only when both parts are finite.
    TVec c;
    c.SetCplx({TCplx(1, NaN), TCplx(2, 3), TCplx(INF, 0), TCplx(-0.5, 4)});
    // (1, NaN) and (INF, 0) are dropped whole, although one part of each is finite.
    dst.StripNanAndInf(c);
    EXPECT_TRUE(dst.Complex());
    EXPECT_EQ(StoredValues(dst), (Values{2, 3, -0.5, 4}));
    // Nothing finite: empty. An empty source leaves Self as it was.
    src.SetIt({NaN, NaN});
    dst.StripNanAndInf(src);
    EXPECT_EQ(dst.Length(), 0);
    // dst was complex before; it takes the kind of the real source even when no element is kept.
    EXPECT_FALSE(dst.Complex());
    dst.SetIt({7});
    TVec empty;
    // Differs from Shift, where an empty source empties the destination.
    dst.StripNanAndInf(empty);
    EXPECT_EQ(StoredValues(dst), (Values{7}));
    // Checks.
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.StripNanAndInf(dst); }, "TVec.StripNanAndInf: Src = Self");
    src.SetIt({1, 2, 3});
    // 2 + 2 = 4 passes the source length of 3. The refusal comes before dst is sized, so its 7
    // survives.
    ExpectRaises<EKorvaneRangeError>([&] { dst.StripNanAndInf(src, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
    EXPECT_EQ(StoredValues(dst), (Values{7}));
}

TEST(VecStripNanAndInf, AWindowTakesTheFiniteElementsWhenTheirCountIsItsLength) {
    // Self is sized once, to the number kept: a window of that length takes them even
    // though the scanned stretch is longer, and a window of another length is refused
    // with nothing written.
    TVec base, window, src;
    base.SetIt({9, 9, 9, 9});
    window.SetSubRange(base, 1, 2);
    src.SetIt({1, NaN, 2});
    window.StripNanAndInf(src);
    // The window covers elements 1 and 2 of base. Three elements are scanned and two are finite,
    // which matches its length, so they land there and the outer nines stay.
    EXPECT_EQ(StoredValues(base), (Values{9, 1, 2, 9}));
    src.SetIt({3, NaN, INF});
    // One finite value doesn't match the window length of 2, and a window can't be resized, so the
    // call throws.
    EXPECT_THROW(window.StripNanAndInf(src), EKorvaneException);
    EXPECT_EQ(StoredValues(base), (Values{9, 1, 2, 9}));
}

}  // namespace test_vec_sequence
}  // namespace

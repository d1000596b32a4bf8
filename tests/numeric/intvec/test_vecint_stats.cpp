// Integer vector statistics, search, ordering and fills. Sums, medians, extremes,
// sorting, the median filter, ramps and rotation come from tests/data/numeric/intvec/vecint_stats.txt
// (tools/numeric/intvec/vecint_reference.py, numpy); each row runs through the whole form and the
// range form on a window between sentinels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/intvec/vecint.h"
#include "platform/random.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_vecint_stats {

namespace {


// Checks TVecInt's statistics, searches, orderings and fills in two ways. The first two tests
// share one table, each picking its operations and running them on a whole vector and on a range
// between sentinels, so that reading or writing past the range shows up. The remaining tests use
// small hand-made vectors for empty ranges, width limits, aliasing and raised errors. Most load a
// vector, call one method and compare its values with a literal list built here.
std::vector<int32_t> Ints(std::initializer_list<int32_t> V) { return V; }

TEST(VecIntStats, ReductionsMatchTable) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/intvec/vecint_stats.txt")) {
        const std::string& op = row.words.at(0);
        if (op != "sum" && op != "median" && op != "extremes") continue;
        ++rows;
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + op);
        const TIntPrecision width = WidthNamed(row.words.at(1));
        TRowReader r(row);
        // Only sum rows carry a scale, stored before the length, so it has to be read first. The
        // other operations run with scale factor 0.
        const int scale = op == "sum" ? r.Int() : 0;
        const int n = r.Int();
        const std::vector<int32_t> a = r.Ints(n);
        TVecInt v, range;
        Load(v, width, a);
        // Two sentinels before the data and one after, so the range forms below start at index 2.
        Load(range, width, Padded(a, 2, 1, RangeSentinel));
        v.SetScaleFactor(scale);
        range.SetScaleFactor(scale);
        if (op == "sum") {
            const int expected = r.Int();
            EXPECT_EQ(v.Sum(), expected);
            EXPECT_EQ(range.Sum(2, n), expected);
        } else if (op == "median") {
            const double expected = r.Real();
            EXPECT_EQ(v.Median(), expected);
            EXPECT_EQ(range.Median(2, n), expected);
            EXPECT_EQ(ValuesOf(v), a) << "the statistic leaves the vector alone";
        } else {
            const int max = r.Int(), maxAt = r.Int(), min = r.Int(), minAt = r.Int();
            // The start value -2 is neither an index nor the -1 given for an empty vector, so a
            // position that was never written is noticed.
            int at = -2, hi = 0, lo = 0, hiAt = 0, loAt = 0;
            EXPECT_EQ(v.Max(), max);
            EXPECT_EQ(v.Min(), min);
            EXPECT_EQ(v.Max(at), max);
            EXPECT_EQ(at, maxAt);
            EXPECT_EQ(range.Min(at, 2, n), min);
            // Positions of extremes count from the start of the vector, not of the range: a
            // minimum at 0 in the table is expected at 2 here.
            EXPECT_EQ(at, minAt + 2);
            EXPECT_EQ(range.Max(2, n), max);
            range.MaxMin(hi, lo, 2, n);
            EXPECT_EQ(hi, max);
            EXPECT_EQ(lo, min);
            range.MaxMinIdx(hi, hiAt, lo, loAt, 2, n);
            EXPECT_EQ(Ints({hi, hiAt, lo, loAt}), Ints({max, maxAt + 2, min, minAt + 2}));
        }
        // Fields left over would mean that the row was read with the wrong layout.
        EXPECT_TRUE(r.Done());
    }
    // Without this the test would pass when the table holds no row of these operations.
    EXPECT_GT(rows, 0);
}

TEST(VecIntStats, SortingMedianFilterRampAndRotationMatchTable) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/intvec/vecint_stats.txt")) {
        const std::string& op = row.words.at(0);
        if (op != "sort" && op != "medfilt" && op != "ramp" && op != "rotate") continue;
        ++rows;
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + op);
        const TIntPrecision width = WidthNamed(row.words.at(1));
        TRowReader r(row);
        if (op == "sort") {
            const int n = r.Int();
            // Five lists of n in stored order: the input, then the sorted values and their
            // original positions for ascending and for descending order.
            const std::vector<int32_t> a = r.Ints(n), asc = r.Ints(n), ascAt = r.Ints(n), desc = r.Ints(n),
                                       descAt = r.Ints(n);
            TVecInt v, idx, range;
            Load(v, width, a);
            v.SortAscend(idx);
            EXPECT_EQ(ValuesOf(v), asc);
            EXPECT_EQ(ValuesOf(idx), ascAt);
            // The ascending sort worked in place, so the unsorted data is loaded again.
            Load(v, width, a);
            v.SortDescend(idx);
            EXPECT_EQ(ValuesOf(v), desc);
            EXPECT_EQ(ValuesOf(idx), descAt);
            Load(v, width, a);
            v.SortDescend();
            EXPECT_EQ(ValuesOf(v), desc);
            // A range, with positions counted from its start written from index 1.
            Load(range, width, Padded(a, 1, 1, RangeSentinel));
            // The range form writes into an existing prInt32 vector. It has n + 1 elements, and
            // element 0 has to keep its -9 because writing starts at 1.
            Load(idx, prInt32, std::vector<int32_t>(n + 1, -9));
            range.SortAscend(idx, 1, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(asc, 1, 1, RangeSentinel));
            // Unlike the positions of extremes, these count from the start of the range, so the
            // table's values are used without a shift.
            EXPECT_EQ(ValuesOf(idx), Padded(ascAt, 1, 0, -9));
            Load(range, width, Padded(a, 1, 1, RangeSentinel));
            range.SortAscend(1, n);
            EXPECT_EQ(ValuesOf(range), Padded(asc, 1, 1, RangeSentinel));
        } else if (op == "medfilt") {
            const int mask = r.Int(), n = r.Int();
            const std::vector<int32_t> a = r.Ints(n), expected = r.Ints(n);
            TVecInt v, src, dst, range;
            Load(v, width, a);
            v.Median(mask);
            EXPECT_EQ(ValuesOf(v), expected) << "in place";
            Load(src, width, a);
            dst.Median(src, mask);
            EXPECT_EQ(ValuesOf(dst), expected) << "from a source";
            // The expected values are those of the unpadded data, so the window must repeat the
            // range's own end samples and not take in the sentinels beside it.
            Load(range, width, Padded(a, 1, 2, RangeSentinel));
            range.Median(mask, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 2, RangeSentinel)) << "range in place";
            Load(src, width, Padded(a, 3, 0, RangeSentinel));
            Load(range, width, std::vector<int32_t>(n + 2, RangeSentinel));
            // Source index 3 and destination index 1 differ on purpose, so exchanging them would
            // give a different result.
            range.Median(src, mask, 3, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel)) << "range from a source";
        } else if (op == "ramp") {
            const double offset = r.Real(), step = r.Real();
            const int n = r.Int();
            const std::vector<int32_t> expected = r.Ints(n);
            TVecInt v, range;
            // Ramp fills the length the vector already has, so the size and width are set first.
            v.Size(n, width);
            v.Ramp(offset, step);
            EXPECT_EQ(ValuesOf(v), expected);
            Load(range, width, std::vector<int32_t>(n + 2, RangeSentinel));
            range.Ramp(offset, step, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel));
        } else {
            const int offset = r.Int(), n = r.Int();
            const std::vector<int32_t> a = r.Ints(n), expected = r.Ints(n);
            TVecInt v, src, dst, range;
            Load(v, width, a);
            v.Rotate(offset);
            EXPECT_EQ(ValuesOf(v), expected);
            Load(src, width, a);
            dst.Rotate(src, offset);
            EXPECT_EQ(ValuesOf(dst), expected);
            Load(range, width, Padded(a, 1, 1, RangeSentinel));
            // Elements that leave one end of the range must come back at its other end, without
            // passing through the sentinels.
            range.Rotate(offset, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel));
            Load(src, width, Padded(a, 2, 0, RangeSentinel));
            Load(range, width, std::vector<int32_t>(n + 2, RangeSentinel));
            // Reads from index 2 of the source and writes from index 1 of the destination, leaving
            // one sentinel on each side.
            range.Rotate(src, offset, 2, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel));
        }
        EXPECT_TRUE(r.Done());
    }
    EXPECT_GT(rows, 0);
}

// ---- Behaviour that the tables do not show -------------------------------------------

TEST(VecIntStats, EmptyAndByteExtremes) {
    TVecInt v;
    // Everything starts at 5, so each output that should become 0 or -1 has to be written.
    int at = 5, hi = 5, lo = 5, hiAt = 5, loAt = 5;
    v.Size(0, prInt16);
    // An empty vector gives 0 as its extreme, and only the position -1 tells it from a real zero.
    EXPECT_EQ(v.Max(at), 0);
    EXPECT_EQ(at, -1);
    EXPECT_EQ(v.Min(), 0);
    EXPECT_EQ(v.Sum(), 0);
    EXPECT_TRUE(std::isnan(v.Median()));
    v.MaxMinIdx(hi, hiAt, lo, loAt);
    EXPECT_EQ(Ints({hi, hiAt, lo, loAt}), Ints({0, -1, 0, -1}));
    // Zero is the lowest byte, so a search for the maximum that waits for something greater than 0
    // would report no position here.
    Load(v, prInt8, {0, 0, 0});
    EXPECT_EQ(v.Max(at), 0);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(v.Min(at, 1, 2), 0);
    EXPECT_EQ(at, 1);
    // Of equal maxima the first counts: 9 stands at 1 and 2, and 1 is reported.
    Load(v, prInt8, {7, 9, 9});
    EXPECT_EQ(v.Max(at), 9);
    EXPECT_EQ(at, 1);
    // Read as a signed byte, 200 would be -56 and the maximum would come out as 5.
    Load(v, prInt8, {5, 200, 3});
    v.MaxMin(hi, lo);
    EXPECT_EQ(Ints({hi, lo}), Ints({200, 3}));
    // The sum, 3 * 255 = 765, does not fit in the element width and has to be formed in a wider
    // type.
    Load(v, prInt8, {255, 255, 255});
    EXPECT_EQ(v.Sum(), 765);
    Load(v, prInt16, {-5, 3});
    EXPECT_EQ(v.Min(), -5);
}

TEST(VecIntStats, MediansOfThePartsExamples) {
    TVecInt v;
    Load(v, prInt16, {3, 1, 2});
    EXPECT_EQ(v.Median(), 2.0);
    // With an even count the two middle values are averaged: 1 2 3 4 gives (2 + 3) / 2 = 2.5.
    Load(v, prInt8, {4, 1, 3, 2});
    EXPECT_EQ(v.Median(), 2.5);
    EXPECT_TRUE(std::isnan(v.Median(2, 0)));
}

TEST(VecIntStats, EqualityAndSearch) {
    TVecInt a, b, c;
    Load(a, prInt32, {1, 3, 5, 7});
    Load(b, prInt16, {1, 3, 5, 7});
    // Equal values in different widths do not make equal vectors.
    EXPECT_FALSE(a.IsEqual(b));
    Load(c, prInt32, {1, 3, 5, 7});
    EXPECT_TRUE(a.IsEqual(c));
    c.SetDefaultArray(3, 8);
    EXPECT_FALSE(a.IsEqual(c));
    // Only element 3 differs, so elements 0 to 2 match while the range 1 to 3 does not. A range of
    // length 0 is equal whatever it is compared with.
    EXPECT_TRUE(a.IsEqual(c, 0, 0, 3));
    EXPECT_FALSE(a.IsEqual(c, 1, 1, 3));
    EXPECT_TRUE(a.IsEqual(c, 2, 2, 0));
    TVecInt d;
    Load(d, prInt16, {-1, -1, 4});
    EXPECT_TRUE(d.IsEqual(-1, 0, 2));
    EXPECT_FALSE(d.IsEqual(-1));
    EXPECT_TRUE(d.IsEqual(9, 1, 0));
    EXPECT_EQ(d.Find(-1), 0);
    EXPECT_EQ(d.Find(-1, 1, 2), 1);
    EXPECT_EQ(d.Find(65535), -1);  // compared as a 32-bit value, not as its low bits

    EXPECT_EQ(a.BinarySearch(5), 2);
    EXPECT_EQ(a.BinarySearch(1), 0);
    // The result counts from the start of the vector: 7 is the third element of the range but
    // stands at index 3.
    EXPECT_EQ(a.BinarySearch(7, 1, 3), 3);
    // The value 1 exists at index 0, outside the range searched, and so must not be found.
    EXPECT_EQ(a.BinarySearch(1, 1, 3), -1);
    Load(a, prInt8, {1, 3, 7});
    EXPECT_EQ(a.BinarySearch(5), -1);
}

TEST(VecIntStats, SortWithPositions) {
    TVecInt v, idx;
    Load(v, prInt32, {30, 10, 20});
    v.SortAscend(idx);
    EXPECT_EQ(ValuesOf(v), Ints({10, 20, 30}));
    // Each entry tells where the sorted element stood before: 10 at 1, 20 at 2 and 30 at 0.
    EXPECT_EQ(ValuesOf(idx), Ints({1, 2, 0}));
    TVecInt idx16;
    // The range form does not convert the positions vector, so a 16-bit one is refused even though
    // it is long enough.
    Load(idx16, prInt16, {0, 0, 0});
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SortAscend(idx16, 0, 0, 3); },
                                          "Invalid params: DstSortIdx.IntPrecision <> prInt32");
    ExpectRaises<EKorvaneException>([&] { v.SortDescend(idx16, 0, 0, 3); }, "DstSortIdx.IntPrecision <> prInt32");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SortAscend(v); }, "Invalid params: X is equal to Self");
    // The refused calls must not have sorted anything: a descending sort done before the check
    // would have left 30 20 10.
    EXPECT_EQ(ValuesOf(v), Ints({10, 20, 30}));
}

TEST(VecIntStats, RotationShiftAndReversal) {
    struct Row {
        const char* What;
        std::function<void(TVecInt&)> Call;
        std::vector<int32_t> Expected;
    };
    // Rotation wraps around, and INT_MIN is a multiple of 4, so it moves nothing. A shift does not
    // wrap: vacated elements keep their old values, and an offset of at least the length changes
    // nothing. A length of -1 reaches to the end, so Shift(-2, 1, -1) works on 2 3 4, moves the 4
    // to index 1 and gives 1 4 3 4.
    const std::vector<Row> rows{
        {"Rotate(1)", [](TVecInt& v) { v.Rotate(1); }, {4, 1, 2, 3}},
        {"Rotate(-1)", [](TVecInt& v) { v.Rotate(-1); }, {2, 3, 4, 1}},
        {"Rotate(4)", [](TVecInt& v) { v.Rotate(4); }, {1, 2, 3, 4}},
        {"Rotate(INT_MIN)", [](TVecInt& v) { v.Rotate(INT_MIN); }, {1, 2, 3, 4}},
        {"Shift(1)", [](TVecInt& v) { v.Shift(1); }, {1, 1, 2, 3}},
        {"Shift(-1)", [](TVecInt& v) { v.Shift(-1); }, {2, 3, 4, 4}},
        {"Shift(4)", [](TVecInt& v) { v.Shift(4); }, {1, 2, 3, 4}},
        {"Shift(INT_MIN)", [](TVecInt& v) { v.Shift(INT_MIN); }, {1, 2, 3, 4}},
        {"Shift(INT_MAX)", [](TVecInt& v) { v.Shift(INT_MAX); }, {1, 2, 3, 4}},
        {"Shift(1, 1, 3)", [](TVecInt& v) { v.Shift(1, 1, 3); }, {1, 2, 2, 3}},
        {"Shift(-2, 1, -1)", [](TVecInt& v) { v.Shift(-2, 1, -1); }, {1, 4, 3, 4}},
        {"Reverse()", [](TVecInt& v) { v.Reverse(); }, {4, 3, 2, 1}},
        {"Reverse(1, 2)", [](TVecInt& v) { v.Reverse(1, 2); }, {1, 3, 2, 4}},
    };
    for (TIntPrecision w : {prInt32, prInt16, prInt8})
        for (const Row& r : rows) {
            SCOPED_TRACE(r.What);
            TVecInt v;
            Load(v, w, {1, 2, 3, 4});
            r.Call(v);
            EXPECT_EQ(ValuesOf(v), r.Expected);
        }

    TVecInt src, dst;
    Load(src, prInt16, {1, 2, 3, 4});
    dst.Shift(src, 2);
    EXPECT_EQ(dst.Length(), 4);
    // A shift by 2 writes nothing below index 2, so only the elements from there on are compared.
    EXPECT_EQ(ValuesOf(dst, 2), Ints({1, 2}));
    dst.Shift(src, -3);  // one element moves; the others keep their content
    EXPECT_EQ(dst.First(), 4);
    EXPECT_EQ(ValuesOf(dst, 2), Ints({1, 2}));
    Load(dst, prInt16, {0, 0, 0, 0, 0});
    // The arguments are offset, source index, destination index and length. Elements 2 3 4 would
    // land at 1 to 3, but the destination range ends at 2, so the 4 is dropped.
    dst.Shift(src, 1, 1, 0, 3);  // Src[1..] into Self[1..]
    EXPECT_EQ(ValuesOf(dst), Ints({0, 2, 3, 0, 0}));
    Load(dst, prInt16, {0, 0, 0, 0, 0});
    // Elements 1 2 3 are aimed at indices 1 to 3, and the 1 falls before the range that starts at
    // 2. Element 4 receives nothing and stays 0.
    dst.Shift(src, -1, 0, 2, 3);
    EXPECT_EQ(ValuesOf(dst), Ints({0, 0, 2, 3, 0}));
    // A source that is Self moves within the vector.
    src.Shift(src, 1);
    EXPECT_EQ(ValuesOf(src), Ints({1, 1, 2, 3}));

    Load(src, prInt8, {1, 2, 3});
    dst.Reverse(src);
    EXPECT_EQ(ValuesOf(dst), Ints({3, 2, 1}));
    Load(dst, prInt8, {9, 9, 9, 9});
    // Only source elements 1 and 2 are taken, reversed to 3 2, and the 9 on either side must
    // survive.
    dst.Reverse(src, 1, 1, 2);
    EXPECT_EQ(ValuesOf(dst), Ints({9, 3, 2, 9}));
    // Reversing a vector into itself is refused whether the condition check is on or off.
    for (bool check : {true, false}) {
        src.SetConditionCheck(check);
        ExpectRaises<EKorvaneInvalidArgument>([&] { src.Reverse(src); }, "Self = Vec");
    }
    src.SetConditionCheck(true);
    Load(src, prInt32, {1, 2, 3});
    // Index 2 plus length 2 ends at 4, beyond the three elements.
    ExpectRaises<EKorvaneRangeError>([&] { src.Rotate(1, 2, 2); }, "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<EKorvaneInvalidArgument>([&] { src.Rotate(src, 1); }, "Invalid params: X is equal to Self");
}

// The median filter centres its window and repeats the first and last samples beyond
// the ends: with zeros there instead, the ends of 9 1 1 1 9 would become 1.
TEST(VecIntStats, MedianFilterRepeatsTheEdges) {
    TVecInt v, dst;
    Load(v, prInt16, {9, 1, 1, 1, 9});
    v.Median(3);
    // At index 0 the window is 9 9 1 with median 9; at index 1 it is 9 1 1 with median 1.
    EXPECT_EQ(ValuesOf(v), Ints({9, 1, 1, 1, 9}));
    Load(v, prInt32, {5, -4, 8});
    v.Median(7);  // every window is 5 5 5 [5 -4 8] 8 8 8 shifted
    // The sorted windows are -4 5 5 5 5 8 8, then -4 5 5 5 8 8 8, then -4 5 5 8 8 8 8, whose
    // fourth values are 5, 5 and 8.
    EXPECT_EQ(ValuesOf(v), Ints({5, 5, 8}));
    Load(v, prInt8, {1, 2, 3});
    dst.Median(v, 3);  // into an empty Self
    EXPECT_EQ(dst.IntPrecision(), prInt8);
    EXPECT_EQ(ValuesOf(dst), Ints({1, 2, 3}));
    dst.Median(2);  // an even window is one shorter: 1 leaves everything as it is
    EXPECT_EQ(ValuesOf(dst), Ints({1, 2, 3}));
    for (int mask : {0, -3}) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Median(mask); }, "TVecInt.Median: MaskSize < 1");
        TVecInt empty;
        ExpectRaises<EKorvaneInvalidArgument>([&] { empty.Median(v, mask); }, "TVecInt.Median: MaskSize < 1");
        // The mask is rejected before the destination is sized, so a failed call leaves it empty.
        EXPECT_EQ(empty.Length(), 0);
    }
}

TEST(VecIntStats, FillsAndRandomPermutation) {
    TVecInt v;
    Load(v, prInt16, {1, 2, 3, 4});
    // Only the low 16 bits are stored: 65545 becomes 9.
    v.SetVal(65536 + 9, 1, 2);
    EXPECT_EQ(ValuesOf(v), Ints({1, 9, 9, 4}));
    // Length -1 means up to the last element.
    v.SetZero(2, -1);
    EXPECT_EQ(ValuesOf(v), Ints({1, 9, 0, 0}));
    v.SetVal(-1);
    EXPECT_TRUE(v.IsEqual(-1));
    v.SetZero();
    EXPECT_TRUE(v.IsEqual(0));
    v.Ramp();
    EXPECT_EQ(ValuesOf(v), Ints({0, 1, 2, 3}));

    SetRandSeed(12345);
    // More elements than 16 bits can number, so a shuffle limited to 16-bit indices or values
    // would not pass.
    v.Size(70000, prInt32);
    v.RandomRamp();
    std::vector<int> seen(70000, 0);
    for (int i = 0; i < 70000; ++i) {
        const int x = v.DefaultArray(i);
        // An assertion that ends the test, because x is used as an index into seen next.
        ASSERT_TRUE(x >= 0 && x < 70000);
        ++seen[x];
    }
    // Every value counted exactly once means that none is missing and none repeated.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 70000);
    // A plain ramp starts 0 1 2, and each call tests one of these elements, given as value, index
    // and length.
    EXPECT_FALSE(v.IsEqual(0, 0, 1) && v.IsEqual(1, 1, 1) && v.IsEqual(2, 2, 1)) << "not shuffled";
    // The same seed gives the same permutation.
    TVecInt again;
    again.Size(70000, prInt32);
    // The first shuffle advanced the generator, so the seed has to be set again for the same
    // sequence.
    SetRandSeed(12345);
    again.RandomRamp();
    EXPECT_TRUE(v.IsEqual(again));
    // Bytes: the ramp saturates at 255.
    v.Size(300, prInt8);
    v.RandomRamp();
    EXPECT_EQ(v.Max(), 255);
    // Values 0 to 255 add up to 32640 and the other 44 of the 300 elements are held at 255, adding
    // 11220, for 43860 in total. The sum does not depend on the shuffled order.
    EXPECT_EQ(v.Sum(), 255 * 256 / 2 + 255 * 44);
}

}  // namespace

}  // namespace test_vecint_stats
}  // namespace

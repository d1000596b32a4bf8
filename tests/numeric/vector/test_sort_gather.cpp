// Sorting of vectors (with and without positions), the quicksort routines, gathering
// by increment, index list and mask, matrix diagonals, rows, columns and blocks, the
// join of two vectors, and scattering. Sort orders are checked against numpy
// (tools/numeric/vector/sorting_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/math/cplx_math.h"
#include "numeric/vector/quick_sort.h"
#include "tests/support/sort_mask_support.h"
#include "tests/support/sorting_reference.h"

namespace {
namespace test_sort_gather {

namespace {

// Self[k] = the value the position IndexVec[k] held before, and IndexVec is a
// permutation of Index .. Index + Len - 1.
void ExpectPositionsFollowValues(const std::vector<TSample>& Before, const TVec& After, const TVecInt& IndexVec,
                                 int Index, int Len) {
    // The positions are read by index below, so a wrong length has to stop the helper here. ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_EQ(IndexVec.Length(), Len);
    std::vector<int> seen(Len, 0);
    for (int k = 0; k < Len; ++k) {
        const int p = IndexVec.IValues()[k];
        // Positions count from the start of the vector, not of the sorted range, so valid ones lie
        // in Index .. Index + Len - 1. The assertion must come before the counter is written, as a
        // stray position would write outside the array.
        ASSERT_TRUE(p >= Index && p < Index + Len) << p;
        ++seen[p - Index];
        EXPECT_TRUE(SameBits(After.Values()[Index + k], Before[p])) << k;
    }
    // Len positions that each occur once form a permutation. For Index 1 and Len 2 the positions
    // 1, 1 would give the counts 2, 0 and fail, even if the values behind them looked right.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), Len);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Sorting

TEST(VecSort, RealRangesAgreeWithNumpy) {
    for (const RealSortCase& c : RealSortCases) {
        SCOPED_TRACE(c.Name);
        for (bool descending : {false, true}) {
            const std::vector<double>& expected = descending ? c.Descend : c.Ascend;
            const std::vector<int>& expectedIdx = descending ? c.DescendIdx : c.AscendIdx;
            TVec v;
            SetReals(v, c.Data);
            // The originals are kept in the library's sample type, as read back from the vector,
            // so that they compare with the sorted values without a rounding difference.
            const std::vector<TSample> before = Reals(v);
            descending ? v.SortDescend(c.Index, c.Len) : v.SortAscend(c.Index, c.Len);
            for (int k = 0; k < static_cast<int>(c.Data.size()); ++k) {
                // Expected values are listed for the sorted range alone, hence k - c.Index.
                // Outside the range the input has to be untouched.
                const bool inRange = k >= c.Index && k < c.Index + c.Len;
                EXPECT_TRUE(SameSample(v.Values()[k], inRange ? expected[k - c.Index] : c.Data[k])) << k;
            }

            TVec w;
            SetReals(w, c.Data);
            TVecInt idx;
            // The form that returns positions is run on a fresh vector and has to give the same
            // values as the plain form.
            descending ? w.SortDescend(c.Index, c.Len, &idx) : w.SortAscend(c.Index, c.Len, &idx);
            for (int k = 0; k < c.Len; ++k) EXPECT_TRUE(SameSample(w.Values()[c.Index + k], expected[k])) << k;
            EXPECT_EQ(idx.IntPrecision(), prInt32);
            // A case may list no positions; the exact comparison is then skipped, and the check
            // below still proves that the returned ones match the moved values.
            if (!expectedIdx.empty()) {
                EXPECT_EQ(Ints(idx), expectedIdx);
            }
            ExpectPositionsFollowValues(before, w, idx, c.Index, c.Len);
        }
    }
}

TEST(VecSort, ComplexOrderAgreesWithMagnitudeThenAngle) {
    for (const CplxSortCase& c : CplxSortCases) {
        SCOPED_TRACE(c.Name);
        for (bool descending : {false, true}) {
            TVec v;
            SetCplxs(v, c.Data);
            descending ? v.SortDescend(c.Index, c.Len) : v.SortAscend(c.Index, c.Len);
            TVec w;
            SetCplxs(w, c.Data);
            TVecInt idx;
            descending ? w.SortDescend(c.Index, c.Len, &idx) : w.SortAscend(c.Index, c.Len, &idx);
            for (int k = 0; k < c.Len; ++k) {
                // One ascending reference serves both directions, because descending has to be the
                // exact reverse, ties included. With Len = 3, k = 0 compares against entry 2.
                const int e = descending ? c.Len - 1 - k : k;
                EXPECT_TRUE(SameCplx(v.CValues()[c.Index + k], c.Ascend[e])) << k;
                EXPECT_TRUE(SameCplx(w.CValues()[c.Index + k], c.Ascend[e])) << k;
                EXPECT_EQ(idx.IValues()[k], c.AscendIdx[e]) << k;
            }
            // Elements in front of the range must not have moved.
            for (int k = 0; k < c.Index; ++k) EXPECT_TRUE(SameCplx(v.CValues()[k], c.Data[k]));
        }
    }
}

TEST(VecSort, SmallCasesWithPositions) {
    // Sorted lists the whole vector, including what lies outside the range, while Positions covers
    // the range alone.
    struct Case {
        std::vector<double> Data;
        bool Descending;
        int Index, Len;
        std::vector<double> Sorted;
        std::vector<int> Positions;
    };
    // In the second case the range 9, 1, 7 sorts down to 9, 7, 1, and the positions 1, 3, 2 count
    // from the start of the vector. A length of -1 runs to the end, and a start equal to the
    // length is accepted with a length of 0. NaN ranks above the numbers: last when ascending,
    // first when descending.
    const Case cases[] = {
        {{3, 1, 2}, false, 0, -1, {1, 2, 3}, {1, 2, 0}},
        {{5, 9, 1, 7}, true, 1, 3, {5, 9, 7, 1}, {1, 3, 2}},
        {{4, 3}, false, 1, 1, {4, 3}, {1}},
        {{4, 3}, false, 2, 0, {4, 3}, {}},
        {{2, NaN, 1}, false, 0, -1, {1, 2, NaN}, {2, 0, 1}},
        {{2, NaN, 1}, true, 0, -1, {NaN, 2, 1}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        TVec v;
        SetReals(v, c.Data);
        TVecInt idx;
        c.Descending ? v.SortDescend(c.Index, c.Len, &idx) : v.SortAscend(c.Index, c.Len, &idx);
        for (size_t k = 0; k < c.Sorted.size(); ++k) EXPECT_TRUE(SameSample(v.Values()[k], c.Sorted[k])) << k;
        EXPECT_EQ(Ints(idx), c.Positions);
    }
    // The whole-vector forms.
    TVec v;
    SetReals(v, {3, 1, 2});
    TVecInt idx;
    // The position returned for each value refers to the order before this call: 3, 1, 2 becomes
    // 3, 2, 1 from places 0, 2, 1.
    v.SortDescend(&idx);
    EXPECT_EQ(Reals(v), Samples({3, 2, 1}));
    EXPECT_EQ(Ints(idx), (std::vector<int>{0, 2, 1}));
    // These calls continue on the vector as the previous one left it, so each starts from exactly
    // reversed data.
    v.SortAscend();
    EXPECT_EQ(Reals(v), Samples({1, 2, 3}));
    v.SortDescend();
    EXPECT_EQ(Reals(v), Samples({3, 2, 1}));
}

// Long enough for the counting sort: the result is the input's values in order, NaNs
// last, -0 before +0, and descending is the exact reverse.
TEST(VecSort, LongRealDataSortCompletely) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> uni(-1e3, 1e3);
    const int n = 20000;
    std::vector<TSample> data(n);
    // Half of the data are awkward values: both zeros, infinities of both signs, NaN, and
    // multiples from -3 to 3 of the smallest denormal. The other half are rounded to eighths
    // within ±1000, about 16000 possible values for 10000 draws, so duplicates occur as well.
    for (int i = 0; i < n; ++i) {
        const int kind = i % 10;
        data[i] = kind == 0   ? TSample(-0.0)
                  : kind == 1 ? TSample(0)
                  : kind == 2 ? (i % 20 == 2 ? INF : -INF)
                  : kind == 3 ? NaN
                  : kind == 4 ? std::numeric_limits<TSample>::denorm_min() * (i % 7 - 3)
                              : static_cast<TSample>(std::round(uni(gen) * 8) / 8);
    }
    auto before = [](TSample a, TSample b) {  // the total order the sort promises
        // NaN compares false with everything, which would break the strict weak ordering that
        // std::stable_sort needs. Testing for it first puts NaNs after the numbers and makes two
        // NaNs equivalent.
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
        return a < b || (a == b && std::signbit(a) && !std::signbit(b));
    };
    std::vector<TSample> expected = data;
    std::stable_sort(expected.begin(), expected.end(), before);

    TVec v;
    v.Size(n);
    std::copy(data.begin(), data.end(), v.Values());
    v.SortAscend();
    for (int i = 0; i < n; ++i) ASSERT_TRUE(SameBitsOrNaN(v.Values()[i], expected[i])) << i;

    // The unsorted data are loaded again, so that descending does not merely start from the
    // ascending result.
    std::copy(data.begin(), data.end(), v.Values());
    v.SortDescend();
    for (int i = 0; i < n; ++i) ASSERT_TRUE(SameBitsOrNaN(v.Values()[i], expected[n - 1 - i])) << i;

    // The index-returning sort on the same data.
    std::copy(data.begin(), data.end(), v.Values());
    TVecInt idx;
    v.SortAscend(0, -1, &idx);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(SameSample(v.Values()[i], expected[i])) << i;
    // Zeros, infinities and NaNs occur many times here, so the order of positions among equals is
    // left open; they only have to be a permutation that leads back to matching values.
    ExpectPositionsFollowValues(data, v, idx, 0, n);
}

// Many equal magnitudes and values with NaN or infinite parts: the order of the numbers
// holds between neighbours and the NaN elements end up at the end (at the front when
// descending).
TEST(VecSort, ComplexWithSpecialValues) {
    std::mt19937 gen(3);
    const int n = 3000;
    std::vector<TCplx> data(n);
    for (int i = 0; i < n; ++i) {
        // Both parts are whole numbers from -5 to 5, so 3000 elements share at most 121 finite
        // values and ties are frequent. The cast to int comes before the subtraction because the
        // generator's results are unsigned and would wrap below zero.
        const int re = int(gen() % 11) - 5, im = int(gen() % 11) - 5;
        // The NaN test comes first, so an index divisible by both 97 and 89, such as 0, becomes
        // NaN. The NaN count below relies on this.
        data[i] = i % 97 == 0 ? TCplx(NaN, 1) : i % 89 == 0 ? TCplx(INF, TSample(re)) : TCplx(TSample(re), TSample(im));
    }
    for (bool descending : {false, true}) {
        TVec v;
        SetCplxs(v, data);
        TVecInt idx;
        descending ? v.SortDescend(&idx) : v.SortAscend(&idx);
        // This rounds n / 97 up to count the multiples of 97 from 0: 3096 / 97 gives 31, for the
        // indexes 0, 97, .. 2910.
        const int nans = (n + 96) / 97;
        // In descending order the NaN elements fill the front, so the numbers begin after them.
        const int first = descending ? nans : 0;
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(SameCplx(v.CValues()[k], data[idx.IValues()[k]]));
            EXPECT_EQ(IsNan(v.CValues()[k]), descending ? k < nans : k >= n - nans) << k;
        }
        // The loop compares pairs of neighbours within the numbers only. Starting at first + 1
        // keeps the last leading NaN out of the comparison.
        for (int k = first + 1; k < first + n - nans; ++k) {
            const TCplx& a = v.CValues()[k - 1];
            const TCplx& b = v.CValues()[k];
            // Neighbours may be equal, so the test asks that the order is not reversed, instead of
            // asking for a strict step.
            EXPECT_TRUE(descending ? !IsLess(a, b) : !IsGreater(a, b)) << k;
        }
    }
}

TEST(VecSort, Refusals) {
    TVec v;
    SetReals(v, {4, 3, 2, 1});
    ExpectRaises<EKorvaneRangeError>([&] { v.SortAscend(2, 5); }, "Self params out of range: Index: 2, Len: 5,Length: 4");
    // Both the range and the null pointer are wrong here; the message shows that the range is
    // tested first.
    ExpectRaises<EKorvaneRangeError>([&] { v.SortDescend(-1, 2, nullptr); },
                                     "Self params out of range: Index: -1, Len: 2,Length: 4");
    // A null pointer does not mean that no positions are wanted. The forms without that parameter
    // are there for this.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SortAscend(0, 2, nullptr); }, "IndexVec = nil");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SortDescend(nullptr); }, "IndexVec = nil");
    // The refused calls must leave the data as they were.
    EXPECT_EQ(Reals(v), Samples({4, 3, 2, 1}));
}

TEST(QuickSortRoutines, SortTheStretchAndCarryTheArrays) {
    std::vector<TSample> a = Samples({9, 4, 7, 1, 8, 2, 6});
    std::vector<int32_t> idx = {0, 1, 2, 3, 4, 5, 6};
    // The bounds are the first and last index, both included: 1 to 5 sorts the five values 4, 7,
    // 1, 8, 2 and leaves the outer 9 and 6 in place.
    QuickSortAscend(a.data(), idx.data(), 1, 5);
    EXPECT_EQ(a, Samples({9, 1, 2, 4, 7, 8, 6}));
    EXPECT_EQ(idx, (std::vector<int32_t>{0, 3, 5, 1, 2, 4, 6}));
    // The index array goes in as the last sort left it, not renumbered, so afterwards it still
    // names places in the original data: 8 came from place 4.
    QuickSortDescend(a.data(), idx.data(), 0, 6);
    EXPECT_EQ(a, Samples({9, 8, 7, 6, 4, 2, 1}));
    EXPECT_EQ(idx, (std::vector<int32_t>{0, 4, 2, 6, 1, 5, 3}));

    // Complex: the keys travel with the values.
    std::vector<TCplx> z = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {2, 0}};
    std::vector<TSample> keys(z.size());
    // The complex sort takes its magnitudes from this array, so it has to be filled before the
    // call and have an entry for each element.
    SquaredMagnitudes(z.data(), keys.data(), 5);
    QuickSortAscendCplx(z.data(), keys.data(), 0, 4);
    // Four elements share magnitude 1 and are ordered by angle from -π/2 through 0 and π/2 to π,
    // which puts (-1,0) behind (0,1). The larger (2,0) follows although its angle is 0.
    const std::vector<TCplx> ascend = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {2, 0}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(SameCplx(z[k], ascend[k])) << k;
        // The keys must still belong to their elements, since the descending sort below uses them
        // without computing them again.
        EXPECT_EQ(keys[k], TSample(k == 4 ? 4 : 1));
    }
    // The numbering starts afresh on the sorted array, so a full reversal reads 4, 3, 2, 1, 0.
    std::vector<int32_t> zi = {0, 1, 2, 3, 4};
    QuickSortDescendCplx(z.data(), keys.data(), zi.data(), 0, 4);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(SameCplx(z[k], ascend[4 - k])) << k;
    EXPECT_EQ(zi, (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

// ---------------------------------------------------------------------------------
// Gathering

TEST(VecGather, ByIncrementIndexAndMask) {
    TVec x;
    x.Size(10);
    for (int i = 0; i < 10; ++i) x.Values()[i] = TSample(i);
    TVec v;
    // Increment 3 from offset 1 reads 1, 4, 7; the next index, 10, is past the end.
    v.GatherByIncr(x, 3, 1);
    EXPECT_EQ(Reals(v), Samples({1, 4, 7}));
    v.GatherByIncr(x, 1, 9);
    EXPECT_EQ(Reals(v), Samples({9}));
    // An offset equal to the length is accepted and gives an empty vector.
    v.GatherByIncr(x, 2, 10);
    EXPECT_EQ(v.Length(), 0);

    TVecInt idx;
    idx.SetIt({9, 0, 0, 4});
    // With an index list the last two arguments play no part; GatherByIncr itself would refuse an
    // increment of 0. An index may occur more than once, so element 0 is read twice.
    v.Gather(x, &idx, indVector, 0, 0);
    EXPECT_EQ(Reals(v), Samples({9, 0, 0, 4}));

    TVec y;
    SetReals(y, {5, 6, 7});
    TVecInt mask;
    mask.SetIt({1, 0, 1});
    v.Gather(y, &mask, indMask, 0, 0);
    EXPECT_EQ(Reals(v), Samples({5, 7}));
    mask.SetIt({0, 0, 0});
    // A mask that selects nothing is valid and empties the target.
    v.GatherByMask(y, &mask);
    EXPECT_EQ(v.Length(), 0);

    // Complex sources give complex results.
    TVec c;
    SetCplxs(c, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    // The increment form does not use the index list, so it may be null here. Steps count complex
    // elements: offset 1 and increment 2 give (3,4) and (7,8).
    v.Gather(c, nullptr, indIncrement, 2, 1);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({3, 4, 7, 8}));
    idx.SetIt({3, 0});
    v.GatherByIndex(c, idx);
    EXPECT_EQ(Reals(v), Samples({7, 8, 1, 2}));
    mask.SetIt({0, 1, 1, 0});
    v.GatherByMask(c, &mask);
    EXPECT_EQ(Reals(v), Samples({3, 4, 5, 6}));

    // A matrix is gathered over its values in row order.
    TRix m;
    m.Size(2, 3);
    for (int i = 0; i < 6; ++i) m.Values()[i] = TSample(10 + i);
    // The step runs on across the row boundary: 10 and 12 come from the first row, 14 from the
    // second.
    v.GatherByIncr(m, 2, 0);
    EXPECT_EQ(Reals(v), Samples({10, 12, 14}));
}

// Index lists and masks decide what is read: they are tested always, before Self
// changes. The aliasing test follows ConditionCheck; without it Self is read from a copy.
TEST(VecGather, IndexesAndMasksAreAlwaysChecked) {
    TVec x;
    SetReals(x, {1, 2, 3});
    // The refusals are run with the condition checks on and off and must be the same in both
    // passes.
    for (bool check : {true, false}) {
        SCOPED_TRACE(check);
        TVec v;
        // The single 42 is a marker that shows at the end of the pass whether a refused call has
        // altered the target.
        SetReals(v, {42});
        v.SetConditionCheck(check);
        TVecInt idx;
        // The first index is valid and the second is one past the end, so the message has to name
        // entry 1.
        idx.SetIt({0, 3});
        ExpectRaises<EKorvaneRangeError>([&] { v.GatherByIndex(x, idx); },
                                         "TVec.GatherByIndex: Indexes[1] = 3 is out of range (X.Length: 3)");
        idx.SetIt({-1});
        ExpectRaises<EKorvaneRangeError>([&] { v.GatherByIndex(x, idx); },
                                         "TVec.GatherByIndex: Indexes[0] = -1 is out of range (X.Length: 3)");
        TVecInt narrow;
        // The elements are not set, because the refusal depends on the width of the integers and
        // not on their values.
        narrow.Size(2, prInt16);
        ExpectRaises<EKorvaneException>([&] { v.GatherByIndex(x, narrow); }, "Indexes.IntPrecision <> prInt32");
        TVecInt mask;
        mask.SetIt({1, 1});
        ExpectRaises<EKorvaneRangeError>([&] { v.GatherByMask(x, &mask); },
                                         "TVec.GatherByMask: Mask.Length < X.Length (Mask.Length: 2, X.Length: 3)");
        ExpectRaises<EKorvaneException>([&] { v.GatherByMask(x, nullptr); }, "TVec.GatherMyMask: Mask = nil");
        ExpectRaises<EKorvaneException>([&] { v.GatherByMask(x, &narrow); },
                                        "TVec.GatherMyMask: Mask.IntPrecision <> prInt32");
        ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherByIncr(x, 0, 0); }, "TVec.GatherByIncr: Increment <= 0");
        ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherByIncr(x, 1, -1); }, "TVec.GatherByIncr: Offset < 0");
        // Neither the length nor the value may have changed after the whole series of refusals.
        EXPECT_EQ(Reals(v), Samples({42}));
    }

    TVec v;
    SetReals(v, {5, 6, 7, 8});
    TVecInt idx;
    idx.SetIt({3, 1});
    TVecInt mask;
    mask.SetIt({1, 0, 0, 1, 1});  // longer than X
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GatherByIncr(v, 1, 0); }, "TVec.GatherByIncr: X = Self");
    ExpectRaises<EKorvaneException>([&] { v.GatherByIndex(v, idx); }, "TVec.GatherByIndex: X = Self");
    // The mask is also longer than the vector here, and the aliasing is what gets reported.
    ExpectRaises<EKorvaneException>([&] { v.GatherByMask(v, &mask); }, "TVec.GatherMyMask: X = Self");
    ExpectRaises<EKorvaneException>([&] { v.GatherByMask(x, &mask); }, "X.Length < Mask.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Gather(x, nullptr, indVector, 1, 0); },
                                          "TVec.Gather: Indexes = nil");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Gather(x, nullptr, indMask, 1, 0); },
                                          "TVec.Gather: Indexes = nil");
    // The cast produces a selector outside the known kinds. The index list is valid, so the kind
    // is what is refused.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Gather(x, &idx, static_cast<TIndexType>(7), 1, 0); },
                                          "TVec.Gather: Unexpected IndexType value: 7");

    v.SetConditionCheck(false);
    // Self shrinks from four elements to two while being its own source; reading from a copy keeps
    // the 8 and the 6 available. The vector is refilled before the next call for the same reason.
    v.GatherByIndex(v, idx);
    EXPECT_EQ(Reals(v), Samples({8, 6}));
    SetReals(v, {5, 6, 7, 8});
    // Without the checks the surplus fifth mask entry is ignored, although it is set, and the four
    // that match the vector select 5 and 8.
    v.GatherByMask(v, &mask);
    EXPECT_EQ(Reals(v), Samples({5, 8}));
    SetReals(v, {5, 6, 7, 8});
    v.GatherByIncr(v, 2, 1);
    EXPECT_EQ(Reals(v), Samples({6, 8}));
}

TEST(VecGather, MatrixDiagonalsColumnsAndRows) {
    TRix m;
    m.Size(3, 4);
    for (int i = 0; i < 12; ++i) m.Values()[i] = TSample(i);  // row r: 4r .. 4r+3
    TVec v;
    // Positive k starts k columns to the right, negative k starts -k rows down. The length is cut
    // by whichever side ends first: k = -1 begins at row 1 and yields 4 and 9, and k = 3 reaches
    // only the corner value 3.
    const struct {
        int k;
        std::vector<double> Expected;
    } diagonals[] = {{0, {0, 5, 10}}, {1, {1, 6, 11}}, {3, {3}}, {-1, {4, 9}}, {-2, {8}}};
    for (const auto& d : diagonals) {
        v.Diag(&m, d.k);
        EXPECT_EQ(Reals(v), Samples(d.Expected)) << d.k;
    }
    // For three rows and four columns k may run from -2 to 3, so 4 and -3 are the first values
    // outside on each side.
    ExpectRaises<EKorvaneException>([&] { v.Diag(&m, 4); }, "TVec.Diag: k out of range");
    ExpectRaises<EKorvaneException>([&] { v.Diag(&m, -3); }, "TVec.Diag: k out of range");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Diag(nullptr, 0); }, "TVec.Diag: Rix = nil");
    TRix empty;
    empty.Size(0, 0, true);
    // A matrix without elements gives an empty vector, and k = 5 is not refused for it.
    v.Diag(&empty, 5);
    EXPECT_EQ(v.Length(), 0);

    // The arguments are row, column and length: column 2 from row 1 downwards gives 6 and 10.
    v.GetCol(m, 1, 2, 2);
    EXPECT_EQ(Reals(v), Samples({6, 10}));
    v.GetRow(m, 2, 1, 3);
    EXPECT_EQ(Reals(v), Samples({9, 10, 11}));
    SetReals(v, {-1, -1, -1, -1});
    // The form with five arguments takes a target index before the length and writes into the
    // existing vector without resizing it, so the -1 at both ends survive.
    v.GetRow(m, 1, 2, 1, 2);
    EXPECT_EQ(Reals(v), Samples({-1, 6, 7, -1}));

    TRix c;
    c.Size(2, 2, true);
    for (int i = 0; i < 8; ++i) c.Values()[i] = TSample(i);
    v.Diag(&c, 0);
    EXPECT_TRUE(v.Complex());
    // The diagonal takes whole complex elements: the first and the last of four, stored values 0,
    // 1 and 6, 7.
    EXPECT_EQ(Reals(v), Samples({0, 1, 6, 7}));
    v.GetCol(c, 0, 1, 2);
    EXPECT_EQ(Reals(v), Samples({2, 3, 6, 7}));

    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 0, 4, 1); }, "TVec.GetCol: Col out of range. (Col: 4, Cols: 4)");
    // Row 2 exists, but two elements from there would need a fourth row.
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 2, 0, 2); },
                                     "TVec.GetCol: Row out of range (Row: 2, Len: 2, Rows: 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 0, 0, -1); }, "TVec.GetCol: Invalid Length (Len: -1)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 3, 0, 1); }, "TVec.GetRow: Row out of range. (Row: 3, Rows: 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 0, 3, 2); },
                                     "TVec.GetRow: Col out of range (Col: 3, Len: 2, Cols: 4)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 0, 0, -2); }, "TVec.GetRow: Invalid Length (Len: -2)");
    SetReals(v, {0, 0, 0});
    // The source range is valid here; it is Self, with three elements, that cannot take two from
    // index 2.
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 0, 0, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, -1, 0, 0, 2); },
                                     "TVec.GetRow: Row out of range. (Row: -1, Rows: 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 0, 3, 0, 2); },
                                     "TVec.GetRow: Col/Len out of range (Col: 3, Len: 2, Cols: 4)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GetRow(c, 0, 0, 0, 1); }, "TVec.GetRow: Complex <> Rix.Complex");
    v.SetConditionCheck(false);  // the kinds are compared always
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GetRow(c, 0, 0, 0, 1); }, "TVec.GetRow: Complex <> Rix.Complex");
}

TEST(VecGather, CopyRixAndJoin) {
    TRix m;
    m.Size(2, 3);
    for (int i = 0; i < 6; ++i) m.Values()[i] = TSample(i + 1);
    TVec v;
    SetReals(v, {0, 0, 0, 0, 0});
    v.CopyRix(m, 1, 0, 2, 3);  // (0, 2), then row 1 from its start
    EXPECT_EQ(Reals(v), Samples({0, 3, 4, 5, 0}));
    // Row 1, column 2 is element 1 * 3 + 2 = 5 of the matrix, its last one, so a length of -1
    // copies just the 6.
    v.CopyRix(m, 4, 1, 2, -1);
    EXPECT_EQ(Reals(v), Samples({0, 3, 4, 5, 6}));

    // The start is turned into a position in row order, 1 * 3 + 1 = 4, and three elements from
    // there pass the matrix length 6.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyRix(m, 0, 1, 1, 3); },
                                     "X params out of range: xIndex: 4, Len: 3,X.Length: 6");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyRix(m, 3, 0, 0, 3); },
                                     "Self params out of range: Index: 3, Len: 3,Length: 5");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyRix(m, 0, 1, -1, 1); }, "(Col < 0) or (Row < 0)");
    // Column 3 is refused although a plain row-order position 3 would exist; row and column are
    // tested separately.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyRix(m, 0, 0, 3, 1); }, "(Row >= Rix.Rows) or (Col >= Rix.Cols)");

    // A complex matrix turns a real Self complex, also for Len = 0.
    TRix c;
    c.Size(1, 2, true);
    for (int i = 0; i < 4; ++i) c.Values()[i] = TSample(10 + i);
    SetReals(v, {1, 2, 3});
    v.CopyRix(c, 0, 0, 0, 0);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({1, 0, 2, 0, 3, 0}));
    SetReals(v, {1, 2, 3});
    v.CopyRix(c, 1, 0, 0, 2);
    // Self turns complex before the copy, so the untouched first element reads as 1 with a zero
    // imaginary part.
    EXPECT_EQ(Reals(v), Samples({1, 0, 10, 11, 12, 13}));
    // A real matrix into a complex Self gives zero imaginary parts.
    v.CopyRix(m, 0, 0, 0, 2);
    // The last element keeps its imaginary part, because a real source clears only the parts of
    // the elements it overwrites.
    EXPECT_EQ(Reals(v), Samples({1, 0, 2, 0, 12, 13}));

    TVec a, b;
    SetReals(a, {1, 2});
    SetCplxs(b, {{3, 4}});
    // One complex operand is enough to make the result complex, and the real one is widened with
    // zero imaginary parts.
    v.Copy(a, b);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({1, 0, 2, 0, 3, 4}));
    // Both operands may be the same vector. Self was complex from the call before and becomes real
    // again, so its old kind has no influence.
    v.Copy(a, a);
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({1, 2, 1, 2}));
    ExpectRaises<EKorvaneException>([&] { v.Copy(v, a); }, "TVec.Copy: Self = Vec1");
    ExpectRaises<EKorvaneException>([&] { v.Copy(a, v); }, "TVec.Copy: Self = Vec2");
    v.SetConditionCheck(false);
    // With checks off Self may be its own first operand: its four old values have to survive the
    // growth to six.
    v.Copy(v, a);
    EXPECT_EQ(Reals(v), Samples({1, 2, 1, 2, 1, 2}));
}

// ---------------------------------------------------------------------------------
// Scattering

TEST(KorvaneScatter, ByIncrementIndexAndMask) {
    TVec src;
    SetReals(src, {8, 9});
    TVec v;
    SetReals(v, {0, 0, 0});
    TVecInt mask;
    mask.SetIt({0, 1, 1});
    // The source values are handed out in order to the set positions. With the last argument false
    // the vector keeps its size, which must match the mask while the checks are on.
    v.ScatterByMask(src, mask, false);
    EXPECT_EQ(Reals(v), Samples({0, 8, 9}));

    SetReals(v, {0, 0, 0, 0, 0});
    v.Scatter(src, nullptr, indIncrement, 3, 1);
    EXPECT_EQ(Reals(v), Samples({0, 8, 0, 0, 9}));
    // Only the positions that receive a value are written, so the 8 at position 1 stays from the
    // call before and the old 9 is overwritten.
    v.ScatterByIncr(src, 1, 3);
    EXPECT_EQ(Reals(v), Samples({0, 8, 0, 8, 9}));

    TVecInt idx;
    idx.SetIt({4, 0});
    SetReals(v, {0, 0, 0, 0, 0});
    // Entry k of the list says where source value k goes: 8 to position 4 and 9 to position 0.
    v.Scatter(src, &idx, indVector, 0, 0);
    EXPECT_EQ(Reals(v), Samples({9, 0, 0, 0, 8}));

    // The mask form of Scatter sizes a vector to the mask; the left-out positions read 0.
    v.Scatter(src, &mask, indMask, 0, 0);
    EXPECT_EQ(Reals(v), Samples({0, 8, 9}));
    TVec cs;
    SetCplxs(cs, {{1, 2}});
    mask.SetIt({0, 0, 1, 0});
    // With the last argument true a vector takes the length of the mask and the kind of the
    // source: four complex elements, of which only the third receives a value.
    v.ScatterByMask(cs, mask, true);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(Reals(v), Samples({0, 0, 0, 0, 1, 2, 0, 0}));

    // A matrix keeps its shape and takes Src's kind; its length must match the mask.
    TRix m;
    m.Size(2, 2);
    for (int i = 0; i < 4; ++i) m.Values()[i] = TSample(i);
    mask.SetIt({1, 0, 0, 1});
    // The kind does not change here, so the left-out elements keep their 1 and 2.
    m.ScatterByMask(src, mask, true);
    EXPECT_EQ(Reals(m), Samples({8, 1, 2, 9}));
    TVec cs2;
    SetCplxs(cs2, {{1, 2}, {3, 4}});
    // The change from real to complex does not keep the old contents: the left-out elements now
    // read 0, unlike in the call above.
    m.ScatterByMask(cs2, mask, true);
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 2);
    EXPECT_EQ(Reals(m), Samples({1, 2, 0, 0, 0, 0, 3, 4}));
    mask.SetIt({1, 0, 1});
    ExpectRaises<EKorvaneException>([&] { m.ScatterByMask(src, mask, true); },
                                    "Mask.ScatterByMask: Self.Length <> Mask.Length");

    // Complex increments and indexes.
    SetCplxs(v, {{0, 0}, {0, 0}, {0, 0}});
    TVec c2;
    SetCplxs(c2, {{1, 1}, {2, 2}});
    v.ScatterByIncr(c2, 2, 0);
    EXPECT_EQ(Reals(v), Samples({1, 1, 0, 0, 2, 2}));
    idx.SetIt({1});
    // The index list may be shorter than the source; the surplus source values are not used.
    v.ScatterByIndexes(c2, idx);
    EXPECT_EQ(Reals(v), Samples({1, 1, 1, 1, 2, 2}));
}

TEST(KorvaneScatter, PositionsAndSelectionsAreAlwaysChecked) {
    TVec src;
    SetReals(src, {8, 9});
    for (bool check : {true, false}) {
        SCOPED_TRACE(check);
        TVec v;
        SetReals(v, {1, 2, 3});
        v.SetConditionCheck(check);
        TVecInt idx;
        // The first index is valid, and the unchanged vector at the end of the pass shows that the
        // list is tested before anything is written.
        idx.SetIt({0, 3});
        ExpectRaises<EKorvaneRangeError>([&] { v.ScatterByIndexes(src, idx); },
                                         "TKorvane.ScatterByIndexes: Indexes[1] = 3 is out of range (Length: 3)");
        idx.SetIt({0, 1, 2});
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIndexes(src, idx); },
                                        "TKorvane.Scatter: Indexes.Length > Src.Length");
        TVecInt mask;
        // The mask fits the vector, but it selects more positions than the source has values.
        mask.SetIt({1, 1, 1});
        ExpectRaises<EKorvaneRangeError>([&] { v.ScatterByMask(src, mask, false); },
                                         "TKorvane.ScatterByMask: Mask selects 3 values, Src.Length: 2");
        // A mask longer than Self is refused with or without checks, as it could select positions
        // that do not exist; a shorter one is refused only with checks on.
        mask.SetIt({1, 1, 0, 0});
        ExpectRaises<EKorvaneException>([&] { v.ScatterByMask(src, mask, false); },
                                        "Mask.ScatterByMask: Self.Length <> Mask.Length");
        // The last of two values would go to 1 + 1 * 2 = 3, one past the end of three elements.
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIncr(src, 2, 1); },
                                        "(n > 0) and (Length <= Offset + (n-1)*Increment)");
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIncr(src, 0, 0); }, "TKorvane.ScatterByIncr: Increment < 0");
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIncr(src, 1, -1); }, "TKorvane.ScatterByIncr: Offset < 0");
        TVec cs;
        SetCplxs(cs, {{1, 1}});
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIncr(cs, 1, 0); },
                                        "TKorvane.ScatterByIncr: Src.Complex <> Complex");
        // The list still holds three indexes against one source value, yet the differing kinds are
        // reported, so that test comes first.
        ExpectRaises<EKorvaneException>([&] { v.ScatterByIndexes(cs, idx); },
                                        "TKorvane.ScatterByIndexes: Src.Complex <> Complex");
        mask.SetIt({1, 0, 0});
        ExpectRaises<EKorvaneException>([&] { v.ScatterByMask(cs, mask, false); },
                                        "Mask.ScatterByMask: Self.Complex <> Src.Complex");
        // After the whole series, with checks on or off, the three values must be as they were
        // set.
        EXPECT_EQ(Reals(v), Samples({1, 2, 3}));
    }

    TVec v;
    SetReals(v, {1, 2, 3});
    TVecInt mask;
    mask.SetIt({1, 1});  // shorter than Self: refused only with checks on
    ExpectRaises<EKorvaneException>([&] { v.ScatterByMask(src, mask, false); },
                                    "Mask.ScatterByMask: Self.Length <> Mask.Length");
    ExpectRaises<EKorvaneException>([&] { v.ScatterByIncr(v, 1, 0); }, "TKorvane.ScatterByIncr: X = Self");
    TVecInt idx;
    idx.SetIt({2});
    ExpectRaises<EKorvaneException>([&] { v.ScatterByIndexes(v, idx); }, "TKorvane.ScatterByIndexes: X = Self");
    ExpectRaises<EKorvaneException>([&] { v.ScatterByMask(v, mask, true); }, "TKorvane.ScatterByMask: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Scatter(src, nullptr, indVector, 1, 0); },
                                          "TKorvane.Scatter: Indexes is not assigned");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Scatter(src, nullptr, indMask, 1, 0); },
                                          "TKorvane.Scatter: Indexes is not assigned");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Scatter(src, &idx, static_cast<TIndexType>(-1), 1, 0); },
                                          "TVec.Scatter: Unexpected IndexType value: -1");
    v.SetConditionCheck(false);
    // Without the checks a short mask covers only the front of the vector, so the 3 behind it
    // stays.
    v.ScatterByMask(src, mask, false);
    EXPECT_EQ(Reals(v), Samples({8, 9, 3}));
    v.ScatterByIndexes(v, idx);  // Self[2] := Self[0]
    EXPECT_EQ(Reals(v), Samples({8, 9, 8}));
}

}  // namespace test_sort_gather
}  // namespace

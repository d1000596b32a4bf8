// Floating containers exchanging values with typed arrays (conversions checked against
// the numpy table of tools/numeric/vector/array_copy_reference.py), the equality of containers with
// its tolerance rules, and the run-length step of the pixel resampling.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_array_copy_compare {

namespace {

// One input x with the six integers it must become: for each of the 32-, 16- and 8-bit targets the
// rounded value comes first, then the truncated one. The expected values are int64_t so that one
// type holds the results of the three widths.
struct TIntConversionRow {
    double x;
    int64_t round32, trunc32, round16, trunc16, round8, trunc8;
};

// The rows are textually included, so each initializer in the data file has to follow the field
// order above. Swapping two fields would still compile, since six of them share one type.
const TIntConversionRow IntConversions[] = {
#include "tests/data/numeric/vector/array_copy_reference.inc"
};

// Turns a braced list into a vector that EXPECT_EQ can compare with StoredValues; a bare braced
// list has no type for the macro's template to deduce. The parentheses of the call also keep the
// commas from splitting the macro's arguments.
std::vector<double> Doubles(std::initializer_list<double> values) { return values; }

}  // namespace

// ---------------------------------------------------------------------------------
// Copy out to integer arrays

TEST(KorvaneToIntegerArrays, RoundOrTruncateAndSaturateLikeNumpy) {
    // The inputs go into one vector in table order, so index k means the same number in xs, in the
    // converted arrays and in IntConversions.
    TVec v;
    std::vector<double> xs;
    for (const auto& row : IntConversions) xs.push_back(row.x);
    SetVector(v, xs);
    for (const TRounding rounding : {rnRound, rnTrunc}) {
        TIntegerArray i32;
        TSmallintArray i16;
        TByteArray u8;
        v.CopyToArray(i32, rounding);
        v.CopyToArray(i16, rounding);
        v.CopyToArray(u8, rounding);
        // The arrays start empty, so these checks also show that the whole form sizes Dst. They
        // are ASSERTs because the loop below indexes each array up to xs.size().
        ASSERT_EQ(i32.size(), xs.size());
        ASSERT_EQ(i16.size(), xs.size());
        ASSERT_EQ(u8.size(), xs.size());
        for (size_t k = 0; k < xs.size(); ++k) {
            const auto& row = IntConversions[k];
            const bool round = rounding == rnRound;
            EXPECT_EQ(i32[k], round ? row.round32 : row.trunc32) << row.x;
            EXPECT_EQ(i16[k], round ? row.round16 : row.trunc16) << row.x;
            EXPECT_EQ(u8[k], round ? row.round8 : row.trunc8) << row.x;
        }
    }
}

TEST(KorvaneToIntegerArrays, ComplexDataGiveInterleavedPartsAndRangesLandAtDstIndex) {
    TVec c;
    // One complex element, hence two integers: rounding turns 1.6 and 2.4 into 2 and 2, truncation
    // into 1 and 2.
    SetVector(c, {1.6, 2.4}, true);
    TIntegerArray a;
    c.CopyToArray(a, rnRound);
    EXPECT_EQ(a, (TIntegerArray{2, 2}));
    c.CopyToArray(a, rnTrunc);
    EXPECT_EQ(a, (TIntegerArray{1, 2}));

    // Two complex elements from element 1 fill four values from DstIndex 1; the rest
    // of Dst stays as it was.
    SetVector(c, {9, 9, 1.5, -2.5, 300, 7}, true);
    TSmallintArray s(6, -1);
    c.CopyToArray(s, rnRound, 1, 1, 2);
    // Elements 1 and 2 are (1.5, -2.5) and (300, 7). Halves go to the even neighbour, so 1.5
    // becomes 2 and -2.5 becomes -2; s[0] and s[5] keep their -1.
    EXPECT_EQ(s, (TSmallintArray{-1, 2, -2, 300, 7, -1}));
    TByteArray b(5, 9);
    c.CopyToArray(b, rnTrunc, 0, 1, -1);
    // Len = -1 again takes elements 1 and 2. Truncation gives 1, -2, 300 and 7, and the byte range
    // limits -2 to 0 and 300 to 255; b[4] keeps its 9.
    EXPECT_EQ(b, (TByteArray{1, 0, 255, 7, 9}));
}

TEST(KorvaneToIntegerArrays, RangeErrorsAreRaisedWhateverConditionCheckSays) {
    TVec v;
    SetVector(v, {1, 2, 3});
    for (const bool check : {true, false}) {
        v.SetConditionCheck(check);
        // Two slots each, one fewer than the values of v. Unlike the whole form, the range form
        // doesn't grow Dst: 1 + 2 and 0 + 3 both exceed 2, and so does Len = -1, which stands for
        // the three values of v.
        TIntegerArray i32(2);
        TSmallintArray i16(2);
        TByteArray u8(2);
        ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(u8, rnTrunc, -1, 0, 1); }, "DstIdx < 0");
        ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(i32, rnTrunc, 1, 0, 2); }, "DstIdx+Len > Length(Dst)");
        ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(i16, rnTrunc, 0, 0, 3); }, "DstIdx+Len > Length(Dst)");
        ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(u8, rnTrunc, 0, 0, -1); }, "DstIndex+Len > Length(Dst)");
    }
    // The Self range is tested with ConditionCheck on.
    v.SetConditionCheck(true);
    // Ten slots rule out a destination error, so what is left to fail is the range in v: index 2
    // plus 2 elements passes its length of 3.
    TIntegerArray big(10);
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(big, rnTrunc, 0, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
}

// ---------------------------------------------------------------------------------
// Complex arrays

TEST(KorvaneComplexArrays, RoundTripAndRefuseRealData) {
    const TCplxArray src{{1, 2}, {-3, 4}, {5, -6}};
    TVec v;
    v.CopyFromArray(src);
    EXPECT_TRUE(v.Complex());
    // A new vector turns complex through the copy itself. Its storage holds the real and the
    // imaginary part of each element side by side.
    EXPECT_EQ(StoredValues(v), Doubles({1, 2, -3, 4, 5, -6}));
    TCplxArray out;
    v.CopyToArray(out);
    EXPECT_EQ(out, src);

    // The arguments after the array are the position in the array, the position in the vector and
    // the count. Here elements 0 and 1 land in part[1] and part[2], and part[0] stays 0.
    TCplxArray part(3, TCplx(0, 0));
    v.CopyToArray(part, 1, 0, 2);
    EXPECT_EQ(part, (TCplxArray{{0, 0}, {1, 2}, {-3, 4}}));
    // In this direction too the array position comes first: src[2] overwrites element 0, while the
    // other two elements and the length stay.
    v.CopyFromArray(src, 2, 0, 1);
    EXPECT_EQ(StoredValues(v), Doubles({5, -6, -3, 4, 5, -6}));

    TVec r;
    // A real vector: neither sizing a complex array from it nor copying to one is allowed,
    // although its two values could be read as one pair.
    SetVector(r, {1, 2});
    TCplxArray dst;
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.SizeToArray(dst); }, "Self must be Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.CopyToArray(dst); }, "Self must be Complex");
    // The range forms validate always, ConditionCheck off included.
    r.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.CopyFromArray(src, 0, 0, 1); },
                                          "ValidateCplxArrayIndexes: Self must be Complex");
    v.SetConditionCheck(false);
    // Both directions share one validator, so on copying out its SrcIndex and SrcLen mean the
    // position in part, 2, and the length of part, 3.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(part, 2, 0, 2); },
                                     "ValidateCplxArrayIndexes: SrcIndex + Len > SrcLen (2 + 2 > 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(src, -1, 0, 1); },
                                     "ValidateCplxArrayIndexes: SrcIndex < 0 (-1)");
}

// ---------------------------------------------------------------------------------
// Copy in from real arrays

TEST(KorvaneFromRealArrays, WholeFormsMakeSelfRealWithTheArrayLength) {
    TVec v;
    // Puts v back to two complex elements before a copy, so the whole form has to change both the
    // complex flag and the length to pass.
    const auto fresh = [&v] { SetVector(v, {7, 7, 7, 7}, true); };
    fresh();
    v.CopyFromArray(TIntegerArray{1, -2, 3});
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(StoredValues(v), Doubles({1, -2, 3}));
    fresh();
    // The ends of the signed 16-bit range, and below it the bytes 255 and 128, would show a wrong
    // sign extension: read as signed, 255 would arrive as -1.
    v.CopyFromArray(TSmallintArray{-32768, 32767});
    EXPECT_EQ(StoredValues(v), Doubles({-32768, 32767}));
    fresh();
    v.CopyFromArray(TByteArray{0, 255, 128});
    EXPECT_EQ(StoredValues(v), Doubles({0, 255, 128}));
    fresh();
    v.CopyFromArray(TSingleArray{0.5f, -1.25f});
    EXPECT_EQ(StoredValues(v), Doubles({0.5, -1.25}));
    fresh();
    // An empty array is valid input: it leaves a real vector of length 0 instead of keeping the
    // old contents.
    v.CopyFromArray(TDoubleArray{});
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(v.Length(), 0);
    v.CopyFromArray(TDoubleArray{1.5, 2.5, 3.5, 4.5, 5.5});
    EXPECT_EQ(StoredValues(v), Doubles({1.5, 2.5, 3.5, 4.5, 5.5}));

    // A matrix keeps its shape and refuses another length.
    TRix m;
    // Four values fill the 2 by 2 matrix row by row, so m(1, 0) is the value at index 1·2 + 0 = 2,
    // which is 3. Three values would need another length, and a matrix takes that only through
    // Size.
    m.Size(2, 2);
    m.CopyFromArray(TIntegerArray{1, 2, 3, 4});
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m(1, 0), 3);
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.CopyFromArray(TDoubleArray{1, 2, 3}); },
                                          "TRix: Length can not be set. Use Size!");
}

TEST(KorvaneFromRealArrays, RangeFormsTakeInterleavedPairsIntoComplexData) {
    for (const bool check : {true, false}) {
        TVec v;
        // Eight stored values are four complex elements. The copy below puts four array values
        // into elements 1 and 2, which are the stored positions 2 to 5.
        SetVector(v, {0, 0, 0, 0, 0, 0, 0, 0}, true);
        v.SetConditionCheck(check);
        v.CopyFromArray(TDoubleArray{1, 2, 3, 4}, 0, 1, 2);
        EXPECT_EQ(StoredValues(v), Doubles({0, 0, 1, 2, 3, 4, 0, 0})) << check;
        // Len = -1: to the end of Self, two array values per element.
        v.CopyFromArray(TSmallintArray{9, 8, 7, 6, 5}, 1, 2, -1);
        // From element 2 two elements are left, so four values are taken from array index 1 on: 8,
        // 7, 6, 5. The 9 is passed over.
        EXPECT_EQ(StoredValues(v), Doubles({0, 0, 1, 2, 8, 7, 6, 5})) << check;
    }
    TVec r;
    SetVector(r, {0, 0, 0});
    // For a real vector one array value fills one element: 20 and 30 go to elements 0 and 1, then
    // -0.5 goes to element 2. Later, Len = -1 from element 1 takes two values.
    r.CopyFromArray(TByteArray{10, 20, 30}, 1, 0, 2);
    r.CopyFromArray(TSingleArray{-0.5f}, 0, 2, 1);
    EXPECT_EQ(StoredValues(r), Doubles({20, 30, -0.5}));
    r.CopyFromArray(TIntegerArray{4, 5}, 0, 1, -1);
    EXPECT_EQ(StoredValues(r), Doubles({20, 4, 5}));

    // With ConditionCheck on the array range is tested (complex Self: 2 values each).
    TVec c;
    SetVector(c, {0, 0, 0, 0}, true);
    ExpectRaises<EKorvaneRangeError>([&] { c.CopyFromArray(TDoubleArray{1, 2, 3}, 0, 0, 2); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + 4 > 3)");
    // Both ranges are too long here, the array having one value for two elements. The expected
    // message is the one about Self, so that range has to be tested first.
    ExpectRaises<EKorvaneRangeError>([&] { r.CopyFromArray(TIntegerArray{1}, 0, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
}

TEST(KorvaneFromRealArrays, DoubleAndSingleArraysRoundTripThroughTheBase) {
    TVec v;
    // Two complex elements give four array values. The numbers are exact in single precision, so
    // both round trips can be compared for equality.
    SetVector(v, {1.5, -2.25, 3, 0.5}, true);
    TDoubleArray d;
    TSingleArray s;
    v.CopyToArray(d);
    v.CopyToArray(s);
    EXPECT_EQ(d, (TDoubleArray{1.5, -2.25, 3, 0.5}));
    EXPECT_EQ(s, (TSingleArray{1.5f, -2.25f, 3, 0.5f}));
    TVec w;
    // A double array carries no complex flag, so w becomes real with four elements. The range copy
    // below then replaces elements 1 and 2 with s[0] and s[1].
    w.CopyFromArray(d);
    EXPECT_EQ(StoredValues(w), Doubles({1.5, -2.25, 3, 0.5}));
    w.CopyFromArray(s, 0, 1, 2);
    EXPECT_EQ(StoredValues(w), Doubles({1.5, 1.5, -2.25, 0.5}));
}

// ---------------------------------------------------------------------------------
// Equality

TEST(KorvaneIsEqual, PairRulesAbsoluteAndRelative) {
    const double eps = TPrecisionTraits::Epsilon;
    // One row per rule. Equality includes the bound itself, so 1 and 1.5 are equal at precision
    // 0.5. Relatively the bound is precision times S: near 1000000 it is about 1, which admits a
    // difference of 0.5 but not of 2. With both values below ZeroTolerance S is 1, and 1e-20 lies
    // well within 1e-6.
    const struct {
        double x, y, precision;
        TCompare compare;
        double zeroTolerance;
        bool equal;
        const char* what;
    } cases[] = {
        {NaN, NaN, 0, cmpAbsolute, 0, true, "NaN equals NaN"},
        {INF, -INF, 0, cmpAbsolute, 0, true, "an infinity equals one of the other sign"},
        {-INF, INF, 1e-6, cmpRelative, 0, true, "also relatively"},
        {NaN, INF, 1, cmpAbsolute, 0, false, "NaN is not infinite"},
        {INF, 1e30, 1e40, cmpAbsolute, 0, false, "an infinity never equals a finite value"},
        {NaN, 0, 1e40, cmpRelative, 0, false, "NaN never equals a finite value"},
        {1, 1 + eps, 0, cmpAbsolute, 0, false, "precision 0 is exact"},
        {1, 1 + eps, -1, cmpAbsolute, 0, false, "a negative precision is exact too"},
        {1, 1 + eps, TPrecisionTraits::CompareTolerance, cmpAbsolute, 0, true, "within the default"},
        {1, 1.5, 0.5, cmpAbsolute, 0, true, "|x - y| = precision"},
        {1, 1.5, 0.25, cmpAbsolute, 0, false, "|x - y| > precision"},
        {1000000, 1000000.5, 1e-6, cmpRelative, 0, true, "relative to the larger magnitude"},
        {1000000, 1000002, 1e-6, cmpRelative, 0, false, "beyond it"},
        {1e-20, 2e-20, 1e-6, cmpRelative, 3e-20, true, "both below ZeroTolerance: S = 1"},
        {1e-20, 2e-20, 1e-21, cmpRelative, 0, false, "without ZeroTolerance"},
        {0, 1e-7, 1e-6, cmpRelative, 0, false, "one zero: S is the other magnitude"},
        {0, 1e-7, 1e-6, cmpRelative, 1e-6, true, "unless both count as 0"},
    };
    for (const auto& c : cases) {
        TVec a, b;
        // The equal pair 2, 2 in front means the outcome depends on the second position, so a
        // comparison that stops after the first element fails the unequal rows.
        SetVector(a, {2, c.x});
        SetVector(b, {2, c.y});
        // The tolerance is set on a alone: the vector whose IsEqual is called supplies it, not the
        // argument.
        a.SetZeroTolerance(static_cast<TSample>(c.zeroTolerance));
        EXPECT_EQ(a.IsEqual(b, c.precision, c.compare), c.equal) << c.what;
        // The same pair as the real or the imaginary part of complex data.
        TVec ac, bc;
        SetVector(ac, {2, c.x, c.x, 3}, true);
        SetVector(bc, {2, c.y, c.y, 3}, true);
        ac.SetZeroTolerance(static_cast<TSample>(c.zeroTolerance));
        EXPECT_EQ(ac.IsEqual(bc, c.precision, c.compare), c.equal) << c.what << " (complex)";
    }
}

TEST(KorvaneIsEqual, WholeAndRangeForms) {
    TVec a, b, c;
    SetVector(a, {1, NaN, INF});
    SetVector(b, {1, NaN, -INF});
    SetVector(c, {1, 2});
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));  // different lengths
    SetVector(c, {1, NaN});
    TVec d;
    SetVector(d, {1, 2});
    EXPECT_FALSE(c.IsEqual(d));
    // Equal forwards to IsEqual with cmpAbsolute.
    SetVector(d, {1, 1.5});
    // The values differ by 0.25. Relatively the larger magnitude 1.5 scales the bound: 0.1 gives
    // 0.15, too small, and 0.2 gives 0.3, enough, although 0.2 taken absolutely isn't.
    SetVector(c, {1, 1.25});
    EXPECT_EQ(c.Equal(d, TSample(0.25)), c.IsEqual(d, 0.25, cmpAbsolute));
    EXPECT_TRUE(c.Equal(d, TSample(0.25)));
    EXPECT_FALSE(c.Equal(d, TSample(0.2)));
    EXPECT_FALSE(c.Equal(d, TSample(0.1), cmpRelative));
    EXPECT_TRUE(c.Equal(d, TSample(0.2), cmpRelative));

    // Ranges: Len = -1 is the rest of Self; complex ranges count elements.
    TVec e, f;
    SetVector(e, {5, 1, 2, 3});
    SetVector(f, {1, 2, 3});
    // The arguments are the index in X, the index in Self and the count, so e from element 1 is
    // compared with f from element 0. With both at 0 the pair 5 and 1 differs.
    EXPECT_TRUE(e.IsEqual(f, 0, 1, -1));
    EXPECT_FALSE(e.IsEqual(f, 0, 0, 2));
    SetVector(e, {0, 0, 1, 2, 3, 4}, true);
    SetVector(f, {1, 2, 3, 4}, true);
    EXPECT_TRUE(e.IsEqual(f, 0, 1, 2));
    EXPECT_FALSE(e.IsEqual(f, 0, 0, 2));

    // A differing complex flag is unequal, also for empty data; empty data of one kind
    // are equal.
    TVec empty1, empty2;
    EXPECT_TRUE(empty1.IsEqual(empty2));
    empty2.Size(0, true);
    EXPECT_FALSE(empty1.IsEqual(empty2));

    // A matrix and a vector of the same length compare by their values.
    TRix m;
    m.Size(2, 2);
    m.CopyFromArray(TDoubleArray{1, 2, 3, 4});
    TVec g;
    SetVector(g, {1, 2, 3, 4});
    EXPECT_TRUE(m.IsEqual(g));
}

TEST(KorvaneIsEqual, ChecksRunOnlyWithConditionCheck) {
    TVec a, b;
    SetVector(a, {1, 2, 3});
    SetVector(b, {1, 2});
    // Comparing a vector with itself is refused while ConditionCheck is on; with it off, the same
    // call simply returns true.
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)a.IsEqual(a); }, "Invalid params: X is equal to Self");
    ExpectRaises<EKorvaneRangeError>([&] { (void)a.IsEqual(b, 1, 0, 2); },
                                     "X params out of range: xIndex: 1, Len: 2,X.Length: 2");
    // Index 1 plus 2 elements passes the length 2 of b, while a has room for its two, so the error
    // has to name Self.
    ExpectRaises<EKorvaneRangeError>([&] { (void)b.IsEqual(a, 0, 1, 2); },
                                     "Self params out of range: Index: 1, Len: 2,Length: 2");
    a.SetConditionCheck(false);
    EXPECT_TRUE(a.IsEqual(a));
}

TEST(KorvaneIsEqual, ScalarForms) {
    TVec ones, cones;
    SetVector(ones, {1, 1, 1});
    SetVector(cones, {1, 0, 1, 0}, true);
    EXPECT_TRUE(ones.IsEqual(1.0));
    EXPECT_FALSE(ones.IsEqual(1.5));
    EXPECT_TRUE(ones.IsEqual(1.5, 0.5, cmpAbsolute));
    EXPECT_TRUE(ones.IsEqual(TCplx(1, 0)));
    EXPECT_FALSE(ones.IsEqual(TCplx(1, 1)));
    EXPECT_TRUE(cones.IsEqual(1.0));  // compared with 1 + 0i
    EXPECT_TRUE(cones.IsEqual(TCplx(1, 0)));
    // 0.125 is exact in binary. It lies outside the default tolerance, and the next call accepts
    // it because its precision equals the difference.
    EXPECT_FALSE(cones.IsEqual(TCplx(1, 0.125)));
    EXPECT_TRUE(cones.IsEqual(TCplx(1, 0.125), 0.125, cmpAbsolute));
    TVec nans;
    SetVector(nans, {NaN, NaN});
    // The cast makes the argument a double, so the call takes the real scalar form. NaN counts as
    // equal to NaN here, as it does between two vectors.
    EXPECT_TRUE(nans.IsEqual(double(NaN)));
    // A real Self never equals a value with an imaginary part, even when empty.
    TVec empty;
    // With no elements there is nothing to differ from a real value, so the answer is true.
    EXPECT_TRUE(empty.IsEqual(2.0));
    EXPECT_FALSE(empty.IsEqual(TCplx(2, 1)));
}

}  // namespace test_array_copy_compare
}  // namespace

// Overwriting elements from value lists (SetIt, SetDouble, SetInteger, SetSingle, SetCplx
// with an element index): storage order, pairs on complex data, conversions, the range
// checks and what ConditionCheck leaves to the caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_set_values {

namespace {
using Values = std::vector<double>;
}

TEST(SetValues, RealAndComplexStorage) {
    TVec v;
    SetVector(v, {9, 9, 9, 9});
    v.SetIt(1, {1.5, -2});
    EXPECT_EQ(StoredValues(v), (Values{9, 1.5, -2, 9}));
    EXPECT_EQ(v.Length(), 4);
    // Complex data take the values in (re, im) pairs; an odd count leaves the last
    // element's imaginary part alone.
    SetVector(v, {9, 8, 7, 6}, true);
    v.SetIt(0, {1, 2, 3});
    EXPECT_EQ(StoredValues(v), (Values{1, 2, 3, 6}));
    v.SetCplx(1, {TCplx(7, 8)});
    EXPECT_EQ(StoredValues(v), (Values{1, 2, 7, 8}));
    v.SetCplx(0, std::span<const TCplx>());
    EXPECT_EQ(StoredValues(v), (Values{1, 2, 7, 8}));
    // A matrix is written in storage order and keeps its shape.
    TRix m;
    m.Size(2, 2);
    SetStored(m, {0, 0, 0, 0});
    m.SetIt(1, {4, 5, 6});
    EXPECT_EQ(StoredValues(m), (Values{0, 4, 5, 6}));
    EXPECT_EQ(m.Rows(), 2);
}

TEST(SetValues, Conversions) {
    TVec v;
    SetVector(v, {7, 7, 7});
    v.SetInteger(0, {1, -2});
    EXPECT_EQ(StoredValues(v), (Values{1, -2, 7}));
    v.SetSingle(1, {0.25f, -8.5f});
    EXPECT_EQ(StoredValues(v), (Values{1, 0.25, -8.5}));
    v.SetDouble(2, {0.1});
    EXPECT_EQ(v.Values()[2], static_cast<TSample>(0.1));
    // Large integers convert to the nearest sample.
    v.SetInteger(0, {2147483647});
    EXPECT_EQ(v.Values()[0], static_cast<TSample>(2147483647.0));
    TVec c;
    SetVector(c, {0, 0, 0, 0}, true);
    c.SetInteger(1, {3, -4});
    EXPECT_EQ(StoredValues(c), (Values{0, 0, 3, -4}));
    c.SetSingle(0, {1.5f});
    EXPECT_EQ(StoredValues(c), (Values{1.5, 0, 3, -4}));
}

TEST(SetValues, RangeForm) {
    TVec v;
    SetVector(v, {0, 0});
    v.SetIt(0, 1, -1, {9, 8, 7});
    EXPECT_EQ(StoredValues(v), (Values{8, 7}));
    SetVector(v, {0, 0, 0});
    v.SetIt(1, 0, 1, {5, 6});
    EXPECT_EQ(StoredValues(v), (Values{0, 5, 0}));
    // Complex: Len counts elements, and the list gives their parts.
    TVec c;
    SetVector(c, {0, 0, 0, 0, 0, 0}, true);
    c.SetIt(1, 1, 2, {9, 1, 2, 3, 4});
    EXPECT_EQ(StoredValues(c), (Values{0, 0, 1, 2, 3, 4}));
    // The list's range is tested also with ConditionCheck off.
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { v.SetIt(0, 1, 2, {1, 2}); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (1 + 2 > 2)");
    ExpectRaises<EKorvaneRangeError>([&] { v.SetIt(0, -1, 1, {1, 2}); }, "ValidateRealArrayIndexes: SrcIndex < 0 (-1)");
    v.SetConditionCheck(true);
    ExpectRaises<EKorvaneRangeError>([&] { v.SetIt(2, 0, 2, {1, 2}); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<EKorvaneRangeError>([&] { c.SetIt(0, 0, 3, {1, 2, 3, 4}); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + 6 > 4)");
    EXPECT_EQ(StoredValues(v), (Values{0, 5, 0}));
}

TEST(SetValues, Checks) {
    TVec v;
    SetVector(v, {3});
    using R = EKorvaneRangeError;
    ExpectRaises<R>([&] { v.SetIt(1, {5}); }, "Index params out of range: Index: 1, RealSrcLen: 1, Self.Length: 1");
    ExpectRaises<R>([&] { v.SetIt(-1, {5}); }, "Index params out of range: Index: -1, RealSrcLen: 1, Self.Length: 1");
    ExpectRaises<R>([&] { v.SetDouble(0, {5, 6}); }, "Index params out of range: Index: 0, RealSrcLen: 2, Self.Length: 1");
    ExpectRaises<R>([&] { v.SetInteger(0, {5, 6}); }, "Index params out of range: Index: 0, RealSrcLen: 2, Self.Length: 1");
    ExpectRaises<R>([&] { v.SetSingle(0, {5, 6}); }, "Index params out of range: Index: 0, RealSrcLen: 2, Self.Length: 1");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetCplx(0, {TCplx(1, 2)}); }, "not Complex");
    TVec c;
    SetVector(c, {0, 0, 0, 0}, true);
    // Complex data count real values: element 1 holds two, so three do not fit.
    ExpectRaises<R>([&] { c.SetIt(1, {1, 2, 3}); }, "Index params out of range: Index: 1, RealSrcLen: 3, Self.Length: 2");
    ExpectRaises<R>([&] { c.SetCplx(1, {TCplx(1, 2), TCplx(3, 4)}); },
                    "Index params out of range: Index: 1, RealSrcLen: 4, Self.Length: 2");
    c.SetIt(1, {1, 2});
    EXPECT_EQ(StoredValues(c), (Values{0, 0, 1, 2}));
    EXPECT_EQ(StoredValues(v), (Values{3}));
    // With ConditionCheck off the fit is the caller's: values that fit are written.
    v.SetConditionCheck(false);
    v.SetIt(0, {4});
    EXPECT_EQ(StoredValues(v), (Values{4}));
}

TEST(SetValues, SizingFormsStayVisible) {
    // The TVec forms that size the vector sit beside the index forms.
    TVec v;
    v.SetIt(true, {1, 2, 3, 4});
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(v.Length(), 2);
    v.SetIt(0, {5, 6});
    EXPECT_EQ(StoredValues(v), (Values{5, 6, 3, 4}));
    TRix m;
    m.SetIt(1, 2, false, {1, 2});
    EXPECT_EQ(m.Cols(), 2);
    m.SetIt(0, {7});
    EXPECT_EQ(StoredValues(m), (Values{7, 2}));
}

}  // namespace test_set_values
}  // namespace

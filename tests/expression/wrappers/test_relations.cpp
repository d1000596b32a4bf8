// Orderings and equality of the wrappers: every element must satisfy the relation, an
// empty container satisfies all, a pair with a NaN counts as below; equality is exact except TKorvane ==
// Vector; a Vector or Matrix compared with or assigned to its own object meets the library's
// refusals.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/korvane_test_support.h"

namespace {
namespace test_relations {

namespace {

class Relations : public WrapperPools {};

struct TRelationCase {
    const char* Name;
    std::function<bool()> Test;
    bool Expected;
};

// The lambdas hold their operands by reference and run inside this call. A case that fails is
// reported under its name and the rest still run.
void RunCases(std::initializer_list<TRelationCase> Cases) {
    for (const TRelationCase& c : Cases) EXPECT_EQ(c.Test(), c.Expected) << c.Name;
}

TEST_F(Relations, FloatOrderings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vector empty, other;
    // A pair with the NaN counts as below, so withNaN < 3 holds: 1 < 3, the NaN, 2 < 3. The case 3
    // > withNaN fails on the NaN alone, since 3 > 1 and 3 > 2 hold.
    const Vector low = MakeVector({1, 2, 2.5}), withNaN = MakeVector({1, nan, 2});
    // The smallest elements, 2 and 3, tie with the scalars of the cases: >= holds and > fails on
    // that one element. The case atLeastTwo > low + 1 fails likewise, at 2 against 1 + 1.
    const Vector atLeastTwo = MakeVector({2, 5, 7}), atLeastThree = MakeVector({3, 4, 9});
    // In the real order -5 is below 1, yet the case against (1, 1) expects true, so these cases
    // show which order was taken. The vector [1] stands against 1.00000001 and 0.99999999, which
    // both round to 1 in single precision and would then reverse the outcomes.
    const Vector minusFive = MakeVector({-5}), one = MakeVector({1});
    // Each value of m32 is one more than the value at the same place of m23, so m23 < m32 holds by
    // element order alone and the different shapes do not matter.
    const Matrix emptyMatrix, m23 = MakeMatrix(2, 3, {1, 2, 3, 4, 5, 6}), m32 = MakeMatrix(3, 2, {2, 3, 4, 5, 6, 7});
    RunCases({
        {"empty > empty", [&] { return empty > other; }, true},
        {"empty < 3", [&] { return empty < 3.0; }, true},
        {"3 >= empty", [&] { return 3.0 >= empty; }, true},
        {"empty > (1, 1)", [&] { return empty > TCplx(1, 1); }, true},
        {"empty matrix > 0", [&] { return emptyMatrix > 0; }, true},
        {"low < 3", [&] { return low < 3.0; }, true},
        {"NaN vector > 3", [&] { return withNaN > 3.0; }, false},
        {"NaN vector < 3", [&] { return withNaN < 3.0; }, true},
        {"NaN vector <= 3", [&] { return withNaN <= 3.0; }, true},
        {"3 > NaN vector", [&] { return 3.0 > withNaN; }, false},
        {"0 < NaN vector", [&] { return 0.0 < withNaN; }, true},
        {"NaN vector >= NaN vector", [&] { return withNaN >= withNaN; }, false},
        {"NaN vector <= NaN vector", [&] { return withNaN <= withNaN; }, true},
        {"[3,4,9] >= 3", [&] { return atLeastThree >= 3.0; }, true},
        {"[3,4,9] > 3", [&] { return atLeastThree > 3.0; }, false},
        {"2 <= [2,5,7]", [&] { return 2.0 <= atLeastTwo; }, true},
        {"2 < [2,5,7]", [&] { return 2.0 < atLeastTwo; }, false},
        {"[2,5,7] >= 2 like 2 <= [2,5,7]", [&] { return (atLeastTwo >= 2.0) == (2.0 <= atLeastTwo); }, true},
        {"[1,2,2.5] < 2 like 2 > [1,2,2.5]", [&] { return (low < 2.0) == (2.0 > low); }, true},
        {"[2,5,7] > [1,2,2.5]", [&] { return atLeastTwo > low; }, true},
        {"[2,5,7] > lazy [1,2,2.5]+1", [&] { return atLeastTwo > low + 1.0; }, false},
        {"[-5] > 1 (real order)", [&] { return minusFive > 1.0; }, false},
        {"[-5] > (1, 1) (complex order)", [&] { return minusFive > TCplx(1, 1); }, true},
        // A TCplx with Im exactly 0 is the real scalar Re.
        {"[-5] > (1, 0) (real order)", [&] { return minusFive > TCplx(1, 0); }, false},
        {"[-5] <= (1, -0) (real order)", [&] { return minusFive <= TCplx(1, -0.0); }, true},
        {"(-6, 0) < [-5] (real order)", [&] { return TCplx(-6, 0) < minusFive; }, true},
        {"(-7, 0) < 2x3 (real order)", [&] { return TCplx(-7, 0) < m23; }, true},
        {"2x3 >= (-7, 0) (real order)", [&] { return m23 >= TCplx(-7, 0); }, true},
        {"2x3 < 3x2 element by element", [&] { return m23 < m32; }, true},
        {"2x3 <= vector of its six values", [&] { return m23 <= MakeVector({1, 2, 3, 4, 5, 6}); }, true},
        {"6 >= 2x3", [&] { return 6.0 >= m23; }, true},
        // The Double is compared as it is, not rounded to the sample type.
        {"[1] >= 1.00000001", [&] { return one >= 1.00000001; }, false},
        {"1.00000001 <= [1]", [&] { return 1.00000001 <= one; }, false},
        {"[1] > 0.99999999", [&] { return one > 0.99999999; }, true},
        {"0.99999999 < 1x1 [1]", [&] { return 0.99999999 < MakeMatrix(1, 1, {1}); }, true},
    });
    ExpectRaises<EKorvaneException>([&] { (void)(low > MakeVector({1, 2})); }, "ALeft.Length <> ARight.Length");
    // Length counts the elements of a matrix, 6 against 1 here; a vector of one element is not
    // treated as a scalar.
    ExpectRaises<EKorvaneException>([&] { (void)(m23 > MakeVector({1})); }, "ALeft.Length <> ARight.Length");
}

TEST_F(Relations, FloatEquality) {
    // TKorvane == Vector allows the library's default tolerance; Vector == TKorvane not.
    const double base = 0.25;
    // The step must survive rounding at 0.25 yet stay tiny. Neighbouring values there are about
    // 3e-8 apart in single precision and 5.6e-17 in double, so 1e-7 and 1e-16 move the value by a
    // few units at most. At 1.0 a double would lose 1e-16 altogether.
    const double step = TPrecisionTraits::Single ? 1e-7 : 1e-16;
    TVec library;
    SetVector(library, {base + step, 1});
    const Vector v = MakeVector({base, 1});
    // If the step were rounded away, the exact and the tolerant comparison would agree and the
    // first cases would prove nothing.
    ASSERT_NE(library.Values()[0], v[0]);
    Vector shared = v;
    // Both matrices hold the same six values in different shapes: they are unequal to each other,
    // though m equals six, a plain vector of these values.
    const Matrix m = MakeMatrix(2, 3, {1, 2, 3, 4, 5, 6}), mt = MakeMatrix(3, 2, {1, 2, 3, 4, 5, 6});
    TVec six;
    SetVector(six, {1, 2, 3, 4, 5, 6});
    Matrix a = MakeMatrix(2, 2, {1, 2, 3, 4});
    Matrix b = a;
    const Vector empty;
    const Matrix emptyA, emptyB;
    // An empty vector equals 5 and (5, 0) but not (5, 1): with an imaginary part other than zero
    // the scalar no longer counts as real, and the comparison fails without any element to differ.
    RunCases({
        {"TKorvane == Vector at a tiny difference", [&] { return library == v; }, true},
        {"Vector == TKorvane at a tiny difference", [&] { return v == library; }, false},
        {"Vector != TKorvane", [&] { return v != library; }, true},
        {"Vector == lazy copy", [&] { return v == v * 1.0; }, true},
        {"empty == 5", [&] { return empty == 5.0; }, true},
        {"empty == (5, 0)", [&] { return empty == TCplx(5, 0); }, true},
        {"empty == (5, 1)", [&] { return empty == TCplx(5, 1); }, false},
        {"[2,2] == 2", [&] { return MakeVector({2, 2}) == 2.0; }, true},
        {"2 == [2,3]", [&] { return 2.0 == MakeVector({2, 3}); }, false},
        {"complex (1,2) == (1,2)", [&] { return MakeVector({1, 2}, true) == TCplx(1, 2); }, true},
        {"2x3 == 3x2 of the same values", [&] { return m == mt; }, false},
        {"2x3 == TVec of its values", [&] { return m == six; }, true},
        {"TVec == 2x3", [&] { return six == m; }, true},
        {"two empty matrices", [&] { return emptyA == emptyB; }, true},
        {"matrix == 4", [&] { return MakeMatrix(1, 2, {4, 4}) == 4; }, true},
    });
    // One object on both sides reaches the library's comparison with itself as its
    // operand.
    const char* const self = "Invalid params: X is equal to Self";
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(v == shared); }, self);
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(v != shared); }, self);
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(a == b); }, self);
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(a != b); }, self);
    // The held object passed as a plain TRix is refused as well, on either side of the operator.
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(m == static_cast<const TRix&>(m.Object())); }, self);
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)(static_cast<const TRix&>(m.Object()) != m); }, self);
}

TEST_F(Relations, AssigningAnObjectToItself) {
    // Vector and Matrix: the library's Assign refuses its own object.
    Vector v = MakeVector({1, 2, 3});
    // The copy makes w and v hold one object, so w.Assign(v) has the same source and destination
    // although the wrappers differ.
    Vector w = v;
    ExpectRaises<EKorvaneException>([&] { w.Assign(v); }, "TVec.Assign: Src = Self");
    EXPECT_TRUE(SameValues(v, MakeVector({1, 2, 3})));
    Matrix m = MakeMatrix(1, 2, {5, 6});
    Matrix n = m;
    ExpectRaises<EKorvaneException>([&] { n.Assign(m); }, "TRix.Assign: Src = Self");
    ExpectRaises<EKorvaneException>([&] { m.Assign(m); }, "TRix.Assign: Src = Self");
    EXPECT_TRUE(SameValues(m, MakeMatrix(1, 2, {5, 6})));
    // VectorInt: nothing changes.
    VectorInt i;
    i.Size(2, prInt16);
    i.SetIt(0, std::initializer_list<int32_t>{7, 8});
    VectorInt j = i;
    j.Assign(i);
    EXPECT_EQ(i.Last(), 8);
    // A VectorInt copy takes length, precision, values and scale factor.
    i.Object().SetScaleFactor(2);
    VectorInt k;
    k.Assign(i);
    EXPECT_NE(&k.Object(), &i.Object());
    EXPECT_TRUE(k == i);
    EXPECT_EQ(k.Object().IntPrecision(), prInt16);
    EXPECT_EQ(k.Object().ScaleFactor(), 2);
    // A copy through Assign is a separate object.
    Vector copy;
    copy.Assign(v);
    copy.SetVal(0);
    EXPECT_TRUE(SameValues(v, MakeVector({1, 2, 3})));
}

TEST_F(Relations, IntegerOrderingsAndEquality) {
    VectorInt bytes, ints16, empty8, empty32, atLeast3, same;
    bytes.Size(1, prInt8);
    // The element must be read as unsigned: as a signed byte 200 would be -56 and fail > 100. The
    // scalar must not be cut to a byte either, since -1 would become 255 and 200 > -1 would fail.
    bytes.SetIt(0, std::initializer_list<int32_t>{200});
    ints16.Size(1, prInt16);
    empty8.Size(0, prInt8);
    empty32.Size(0, prInt32);
    atLeast3.Size(3, prInt32);
    atLeast3.SetIt(0, std::initializer_list<int32_t>{3, 7, 4});
    // This wrapper shares the object of atLeast3, while copy has its own. Equality holds for both:
    // VectorInt does not refuse its own object as Vector and Matrix do.
    same = atLeast3;
    VectorInt copy;
    copy.Assign(atLeast3);
    RunCases({
        {"8-bit 200 > 100", [&] { return bytes > 100; }, true},
        {"8-bit 200 > -1", [&] { return bytes > -1; }, true},
        {"3 <= [3,7,4]", [&] { return 3 <= atLeast3; }, true},
        {"3 < [3,7,4]", [&] { return 3 < atLeast3; }, false},
        {"[3,7,4] >= [3,7,4] copy", [&] { return atLeast3 >= copy; }, true},
        {"[3,7,4] > [3,7,4] copy", [&] { return atLeast3 > copy; }, false},
        {"empty 32-bit vectors", [&] { return empty32 > empty32; }, true},
        {"shared object equal", [&] { return atLeast3 == same; }, true},
        {"copy equal", [&] { return atLeast3 == copy; }, true},
        {"TVecInt == VectorInt", [&] { return static_cast<TVecInt&>(copy) == atLeast3; }, true},
        {"lazy equal", [&] { return atLeast3 + 0 == copy; }, true},
        {"[3,7,4] == 3", [&] { return atLeast3 == 3; }, false},
        {"[3,7,4] != 3", [&] { return atLeast3 != 3; }, true},
    });
    ExpectRaises<EKorvaneException>([&] { (void)(bytes > ints16); }, "a.IntPrecision <> b.IntPrecsion");
    // The precision is checked even when there is no element to compare.
    ExpectRaises<EKorvaneException>([&] { (void)(empty8 > empty32); }, "a.IntPrecision <> b.IntPrecsion");
    // These two differ in both length and precision, and the length message is the one expected,
    // so the length is checked first. The two pairs above have equal lengths, 1 and 0, and so
    // reach the precision check.
    ExpectRaises<EKorvaneException>([&] { (void)(bytes < atLeast3); }, "ALeft.Length <> ARight.Length");
}

}  // namespace

}  // namespace test_relations
}  // namespace

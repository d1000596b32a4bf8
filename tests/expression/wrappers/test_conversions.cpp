// Conversions of the wrappers to and from library objects and arrays (views share the
// object's storage, copies do not), and the scalar routines of the wrapper unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/korvane_test_support.h"

namespace {
namespace test_conversions {

namespace {

// Tells sharing from copying by writing on one side of a conversion and reading the other.
// Implicit spans alias the wrapper's storage, explicit casts copy into arrays, and construction
// takes data in from arrays or library objects. Asking for a span whose element type does not fit
// the object raises instead of reinterpreting the memory. The scalar routines are checked apart,
// with no fixture, since they are free functions.
class Conversions : public WrapperPools {};

TEST_F(Conversions, VectorViewsShareAndCopiesDoNot) {
    Vector v = MakeVector({1, 2, 3});
    std::span<TSample> view = v;
    ASSERT_EQ(view.size(), 3u);
    view[1] = 20;
    EXPECT_EQ(v[1], 20);
    // Taken between two writes: it must hold the 20 stored through the view but not the 10 stored
    // next.
    const TDoubleArray copy = static_cast<TDoubleArray>(v);
    v[0] = 10;
    EXPECT_EQ(copy, (TDoubleArray{1, 20, 3}));
    EXPECT_EQ(static_cast<TSingleArray>(v), (TSingleArray{10, 20, 3}));
    ExpectRaises<EKorvaneException>([&] { std::span<TCplx> c = v; (void)c; }, "Vector to TCplxArray: Complex = false!");
    // Four samples with the complex flag make two numbers, so cview[1] covers samples 2 and 3 and
    // its imaginary part 8 lands in complex[3].
    Vector complex = MakeVector({1, 2, 3, 4}, true);
    std::span<TCplx> cview = complex;
    ASSERT_EQ(cview.size(), 2u);
    cview[1] = TCplx(7, 8);
    EXPECT_EQ(complex[3], 8);
    EXPECT_EQ(static_cast<std::span<TSample>>(complex).size(), 4u);
    // A window: exactly the elements of the current range.
    Vector window;
    // v now holds {10, 20, 3}, so two elements from index 1 are 20 and 3.
    window.SetSubRange(static_cast<TKorvane&>(v), 1, 2);
    EXPECT_EQ(static_cast<std::span<TSample>>(window).size(), 2u);
    EXPECT_EQ(static_cast<std::span<TSample>>(window)[0], 20);
    window.SetFullRange();
}

TEST_F(Conversions, VectorFromLibraryObjectsAndArrays) {
    TVec library;
    SetVector(library, {1.5, -2.5});
    Vector copy(library);
    library.Values()[0] = 9;
    EXPECT_EQ(copy[0], 1.5) << "a copy, not the object";
    EXPECT_NE(&copy.Object(), &library);
    Vector fromDoubles = TDoubleArray{1, 2};
    EXPECT_EQ(fromDoubles.Length(), 2);
    EXPECT_EQ(Vector(TSingleArray{0.5f}).Length(), 1);
    EXPECT_TRUE(Vector(TCplxArray{TCplx(1, 2)}).Complex());
    VectorInt ints = TIntegerArray{4, -5};
    EXPECT_TRUE(SameValues(Vector(ints), MakeVector({4, -5})));
    // Ties go to the even neighbour: 2.5 becomes 2, while 2.7 and -2.7 become 3 and -3. Truncation
    // would give 2 and -2 for those.
    const VectorInt rounded = static_cast<VectorInt>(MakeVector({2.7, -2.7, 2.5}));
    EXPECT_EQ(static_cast<TIntegerArray>(rounded), (TIntegerArray{3, -3, 2}));
}

TEST_F(Conversions, MatrixConversions) {
    Matrix m = T2DSampleArray{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(static_cast<T2DSampleArray>(m), (T2DSampleArray{{1, 2, 3}, {4, 5, 6}}));
    const TDoubleArray copy = static_cast<TDoubleArray>(m);
    std::span<TSample> view = m;
    view[0] = 100;
    EXPECT_EQ(copy[0], 1) << "the explicit copy stays as it was";
    EXPECT_EQ(*m.PValues1D(0), 100) << "the implicit view follows the matrix";
    ExpectRaises<EKorvaneException>([&] { std::span<TCplx> c = m; (void)c; }, "Matrix to TCplxArray: Complex = false");
    const Matrix complex(T2DCplxArray{{TCplx(1, 1), TCplx(2, 0)}});
    EXPECT_TRUE(complex.Complex());
    EXPECT_EQ(static_cast<T2DCplxArray>(complex)[0][0].Im, 1);
    EXPECT_EQ(static_cast<TIntegerArray>(static_cast<VectorInt>(MakeMatrix(1, 2, {2.7, -2.7}))), (TIntegerArray{3, -3}));
}

TEST_F(Conversions, VectorIntViewsMatchThePrecision) {
    VectorInt v = TIntegerArray{1, 2, 3};
    std::span<int32_t> view = v;
    view[0] = 42;
    EXPECT_EQ(v.First(), 42);
    const std::string refused = "Implicit conversion is not supported when IntPrecision is not a match!";
    ExpectRaises<EKorvaneException>([&] { std::span<int16_t> s = v; (void)s; }, refused);
    ExpectRaises<EKorvaneException>([&] { std::span<uint8_t> s = v; (void)s; }, refused);
    VectorInt bytes;
    bytes.Size(2, prInt8);
    std::span<uint8_t> byteView = bytes;
    // 200 is above the signed 8-bit maximum of 127, so reading it back shows that prInt8 elements
    // are treated as unsigned.
    byteView[1] = 200;
    EXPECT_EQ(bytes.Last(), 200);
    // Unlike the spans refused above, a cast converts element by element, so the array type need
    // not match the precision.
    EXPECT_EQ(static_cast<TSmallintArray>(v), (TSmallintArray{42, 2, 3}));
    EXPECT_EQ(static_cast<TDoubleArray>(v), (TDoubleArray{42, 2, 3}));
    EXPECT_EQ(static_cast<TIntegerArray>(VectorInt(TDoubleArray{2.7, -2.7, 2.5})), (TIntegerArray{3, -3, 2}));
    // Two complex numbers give four integers, real and imaginary parts in turn.
    EXPECT_EQ(static_cast<TIntegerArray>(VectorInt(MakeVector({1.4, 2, 3.6, -1}, true))), (TIntegerArray{1, 2, 4, -1}));
}

TEST(ScalarRoutines, RoundTruncSqrtSqr) {
    // The value x86 conversion instructions return when the result does not fit; 1e19 exceeds the
    // int64_t maximum of about 9.22e18.
    const int64_t indefinite = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.4999), 2);
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e19}) {
        EXPECT_EQ(Round(x), indefinite) << x;
        EXPECT_EQ(Trunc(x), indefinite) << x;
    }
    EXPECT_TRUE(std::isnan(Sqrt(-1)));
    EXPECT_EQ(Sqrt(0), 0);
    EXPECT_EQ(Sqr(-3), 9);
    // Both factors are widened before multiplying, so the expected product keeps the precision of
    // long double.
    EXPECT_EQ(Sqr(0.1), static_cast<long double>(0.1) * static_cast<long double>(0.1)) << "not rounded to double";
    EXPECT_EQ(Sqrt(2), std::sqrt(2.0L));
}

}  // namespace

}  // namespace test_conversions
}  // namespace

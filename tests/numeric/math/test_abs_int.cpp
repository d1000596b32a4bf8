// Absolute value of an integer, including the one value without a positive counterpart.
#include <gtest/gtest.h>

#include <climits>

#include "numeric/math/scalar_math.h"

namespace {
namespace test_abs_int {

TEST(SmallIntegerFunctions, AbsInt) {
    const struct {
        int X, Expected;
    } cases[] = {{0, 0}, {7, 7}, {-7, 7}, {INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(AbsInt(c.X), c.Expected) << c.X;
}

}  // namespace test_abs_int
}  // namespace

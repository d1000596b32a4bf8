/*
 * Checks that vector arithmetic compiles and 1 * 2 + 1 gives 3.
 */
#include <gtest/gtest.h>
#include "expression/wrappers/rix_expr.h"
TEST(WrapperSmoke, Compiles) {
    Vector a, b;
    a.Size(3); b.Size(3);
    a.SetVal(1); b.SetVal(2);
    Vector c = a * b + a;
    EXPECT_TRUE(c == 3.0);
}

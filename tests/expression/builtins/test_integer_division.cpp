// div, mod, rem, gcd and lcm against numpy and math (tools/expression/builtins/elementwise_functions_reference.py),
// the integer faults (zero divisors, values beyond 32 and 64 bits) and the refusals.
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_integer_division {
namespace {

// Adds two operands to the shared ones: k has 6 elements, as many as the 2 x 3 matrix r, and t is
// 3 x 2, so r and t agree in element count but not in shape. The shape and refusal tests below
// depend on these sizes.
class IntegerDivision : public BuiltinTest {
protected:
    IntegerDivision() {
        DefineFunctionOperands(e);
        e.DefineVector("k")->VectorValue()->SetIt({7, -7, 12, -9.5, 100, 2.5});
        e.DefineMatrix("t")->MatrixValue()->SetIt(3, 2, false, {2, -1.5, 0.75, 3, -2.5, 1.25});
    }
};

TEST_F(IntegerDivision, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_integer_division.txt");
    // A table cut short fails here instead of passing on the few rows left.
    ASSERT_GE(rows.size(), 60u);
    const double tolerance = TPrecisionTraits::Single ? 10 * TPrecisionTraits::Tolerance : 1e-14;
    ExpectRowsAgree(rows, [&](const TExprOracleRow&) { return tolerance; });
}

TEST_F(IntegerDivision, ResultKindsAndShapes) {
    EXPECT_EQ(ShapeOf(Eval("gcd(k, r)")), "m 2 3") << "a vector of 6 with a 2 x 3 matrix";
    // The matrix gives the result its shape whichever side it stands on.
    EXPECT_EQ(ShapeOf(Eval("r div k")), "m 2 3");
    EXPECT_EQ(ShapeOf(Eval("rem(r, t)")), "m 2 3") << "rem checks element counts only";
    EXPECT_EQ(Eval("7 mod 2").ValueType(), vtDoubleValue);
    // One complex operand makes the result of rem complex, even when the other is real.
    EXPECT_EQ(Eval("rem(2, c)").ValueType(), vtComplexValue);
    EXPECT_FALSE(Eval("k div 2").VectorValue()->Complex());
    EXPECT_TRUE(Eval("rem(w, c)").VectorValue()->Complex());
}

TEST_F(IntegerDivision, ZeroDivisorRaisesAndKeepsTheElementsWritten) {
    EXPECT_THROW(Eval("7 div 0"), EDivByZero);
    EXPECT_THROW(Eval("7 mod 0.4"), EDivByZero) << "0.4 rounds to 0";
    // The quotient would be 2^63, one more than the largest Int64.
    EXPECT_THROW(Eval("(-2^63) div (-1)"), EIntOverflow);
    EXPECT_THROW(Eval("k mod 0"), EDivByZero);

    TVec num, den;
    num.SetIt({10, 20, 30, 40});
    den.SetIt({1, 1, 1, 1});
    // The engine reads these local vectors themselves, so the later SetIt calls change what the
    // same compiled expression divides.
    e.DefineVector("num", num);
    e.DefineVector("den", den);
    e.ClearExpressions();
    e.AddExpr("num div den");
    e.Evaluate();
    num.SetIt({7, 9, 11, 13});
    den.SetIt({2, 3, 0, 4});
    EXPECT_THROW(e.Evaluate(), EDivByZero);
    // The first run left 10, 20, 30, 40. The second writes 7 div 2 = 3 and 9 div 3 = 3, then
    // raises at the zero in third place, so 30 and 40 remain.
    EXPECT_EQ(Elements(*e.ExprResult(0).VectorValue()), Reals({3, 3, 30, 40}));
}

// 2^63 is already one past the largest Int64 and gives NaN, while -2^63 still divides.
TEST_F(IntegerDivision, ValuesBeyondTheIntegersGiveNaN) {
    // NaN, infinities and values beyond Int64 have no integer; a zero divisor with them
    // raises nothing.
    for (const char* text : {"nan div 0", "inf mod 0", "1e19 div 0", "gcd(-inf, 4)", "lcm(1e300, 2)", "2^63 mod 5"})
        EXPECT_TRUE(std::isnan(Eval(text).DoubleValue())) << text;
    // The lowest Int64 is inside.
    EXPECT_EQ(Eval("(-2^63) div 2").DoubleValue(), -4611686018427387904.0);
    // The magnitude 2^63 does not fit Int64 but is exact as a double, and the result is positive.
    EXPECT_EQ(Eval("gcd(-2^63, 0)").DoubleValue(), 9223372036854775808.0);
}

TEST_F(IntegerDivision, DivisorsInSixtyFourBits) {
    // The low 32 bits of 2^32 + 6 are 6: the divisor is 2, not 6.
    EXPECT_EQ(Eval("gcd(2^32 + 6, 6)").DoubleValue(), 2);
    EXPECT_EQ(Eval("gcd(-2147483648, -2147483648)").DoubleValue(), 2147483648.0);
    // The common divisor is 2^28, so the multiple is 12 * 5 * 2^28 = 15 * 2^30, negative because
    // one operand is.
    EXPECT_EQ(Eval("lcm(3*2^30, -5*2^28)").DoubleValue(), -15 * 1073741824.0);
    // Inside 32 bits nothing changes.
    EXPECT_EQ(Eval("lcm(-4, 6)").DoubleValue(), -12);
    // 4.4 rounds to 4, and gcd(4, 6) is 2.
    EXPECT_EQ(Eval("gcd(4.4, 6)").DoubleValue(), 2);
    // A zero operand gives 0 itself, not a zero signed by the other operand: -1/lcm is -INF.
    for (const char* text : {"lcm(-2, 0)", "lcm(0, -2)", "lcm(0, 0)"}) {
        EXPECT_EQ(Eval(text).DoubleValue(), 0) << text;
        // -0.0 compares equal to 0, so only the sign bit tells them apart.
        EXPECT_FALSE(std::signbit(Eval(text).DoubleValue())) << text;
    }
}

// Complex operands are refused before lengths are compared: v and z differ in length, as rem(z, v)
// shows, yet "v div z" reports the complex argument. rem accepts complex data, so it reports the
// length. An empty message expects no error, as for k with t, 6 elements each.
TEST_F(IntegerDivision, RefusalsRaiseTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"7 div c", "Div: Argument can not be complex"},
        {"c div 7", "Div: Argument can not be complex"},
        {"x mod c", "mod: Argument can not be complex"},
        {"gcd(u, 2)", "Gcd: Argument can not be complex"},
        {"lcm(2, z)", "Lcm: Argument can not be complex"},
        {"gcd(w, u)", "Gcd: Argument can not be complex"},
        {"v div z", "Div: Argument can not be complex"},
        {"v div w", ""},
        {"v div k", "_Div_VV: Source arguments have differ length"},
        {"w mod r", "_Mod_VM: Source arguments have differ length"},
        {"r mod w", "_Mod_MV: Source arguments have differ length"},
        {"gcd(r, t)", "_Gcd_MM: Source arguments have differ dimensions"},
        {"lcm(v, k)", "_Lcm_VV: Source arguments have differ length"},
        {"lcm(k, t)", ""},
        {"rem(v, k)", "Rem: Arguments have differ length"},
        {"rem(u, r)", "Rem: Arguments have differ length"},
        {"rem(z, v)", "Rem: Arguments have differ length"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

}  // namespace
}  // namespace test_integer_division
}  // namespace builtin_tests

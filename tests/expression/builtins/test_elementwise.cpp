// The element-wise built-ins against numpy and scipy
// (tools/expression/builtins/elementwise_functions_reference.py), their refusals with the exact
// messages, and the cases where they deliberately differ from numpy.
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_elementwise {
namespace {

// Googletest builds the fixture anew for each test, so the shared operands are defined afresh and
// variables added by one test do not reach the next.
class Elementwise : public BuiltinTest {
protected:
    Elementwise() { DefineFunctionOperands(e); }
};

TEST_F(Elementwise, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_elementwise.txt");
    // Guards against a missing or shortened table, with which the comparison would have little or
    // nothing to check.
    ASSERT_GE(rows.size(), 100u);
    // The double build is held to 1e-14, the single build to ten times its own tolerance. The
    // lambda below ignores its row, so one bound serves the whole table.
    const double tolerance = TPrecisionTraits::Single ? 10 * TPrecisionTraits::Tolerance : 1e-14;
    ExpectRowsAgree(rows, [&](const TExprOracleRow&) { return tolerance; });
}

TEST_F(Elementwise, DeliberateDifferencesFromNumpy) {
    // cbrt of a negative double goes through the logarithm (numpy: -2); the vector
    // routine keeps the real cube root.
    e.DefineVector("cubes")->VectorValue()->SetIt({-8.0, 27.0});
    EXPECT_TRUE(std::isnan(Eval("cbrt(-8)").DoubleValue()));
    const auto roots = Values("cbrt(cubes)");
    EXPECT_NEAR(roots[0].real(), -2, 1e-6);
    EXPECT_NEAR(roots[1].real(), 3, 1e-6);
    // "!" rounds first.
    EXPECT_EQ(Eval("2.6!").DoubleValue(), 6);
    // The factorial has no value at a negative integer, hence NaN, while overflow gives infinity:
    // 170! is about 7.3e306 and still finite, 171! is about 1.2e309 and beyond the largest double.
    EXPECT_TRUE(std::isnan(Eval("(-1)!").DoubleValue()));
    EXPECT_TRUE(std::isinf(Eval("171!").DoubleValue()));
}

TEST_F(Elementwise, SignsAndPercentOfDoublesStayDoubles) {
    // 80! is a double beyond the single build's floats: its sign, its percentage and its
    // magnitude stay finite in both builds, as "+" and "0 - x" do.
    const double f80 = Eval("80!").DoubleValue();
    // 80! is about 7.2e118, far above the float limit of about 3.4e38. Were it infinite, the
    // equalities below would compare infinities and prove nothing.
    ASSERT_TRUE(std::isfinite(f80));
    EXPECT_EQ(Eval("-(80!)").DoubleValue(), -f80);
    EXPECT_EQ(Eval("abs(-(80!))").DoubleValue(), f80);
    // The comparison is exact, so it fixes the operation as a product with 0.01; a division by 100
    // may differ in the last bit.
    EXPECT_EQ(Eval("(80!)%").DoubleValue(), f80 * 0.01);
    // The opposite end of the range: 1 / 80! is about 1.4e-119, which a float would turn into
    // zero.
    EXPECT_EQ(Eval("-(1 / (80!))").DoubleValue(), -1 / f80);
}

// 4294967299 is 2^32 + 3, so a conversion that wrapped at 32 bits would answer 3! = 6 instead of
// infinity.
TEST_F(Elementwise, FactorialOfHugeOrNegativeValues) {
    // Beyond 32 bits no wrap-around: 4294967299 is far above 170.
    EXPECT_EQ(Eval("4294967299!").DoubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Eval("(-4294967299)!").DoubleValue()));
    EXPECT_TRUE(std::isnan(Eval("nan!").DoubleValue()));
    EXPECT_EQ(Eval("inf!").DoubleValue(), std::numeric_limits<double>::infinity());
}

TEST_F(Elementwise, RoundingGoesThroughInt64) {
    // This is -2^63, the lowest 64-bit integer, which a double holds exactly.
    const double indefinite = -9223372036854775808.0;
    // Values beyond about 9.22e18 in magnitude do not fit, so even the positive 1e19 and infinity
    // come out as the negative indefinite.
    for (const char* text : {"round(nan)", "trunc(nan)", "round(1e19)", "trunc(-1e19)", "round(inf)"})
        EXPECT_EQ(Eval(text).DoubleValue(), indefinite) << text;
}

TEST_F(Elementwise, ResultKinds) {
    // The kind follows the routine and its operand, not the value: the root of a negative double
    // stays a double instead of turning complex.
    EXPECT_EQ(Eval("sqrt(-4)").ValueType(), vtDoubleValue);
    EXPECT_EQ(Eval("flip(3)").ValueType(), vtComplexValue);
    EXPECT_EQ(Eval("norm(3 + 4*i)").ValueType(), vtDoubleValue);
    EXPECT_EQ(Eval("abs(3 + 4*i)").ValueType(), vtDoubleValue);
    EXPECT_FALSE(Eval("isnan(u)").VectorValue()->Complex());
    EXPECT_FALSE(Eval("imag(w)").VectorValue()->Complex());
    // A zero imaginary part does not make the result real again.
    EXPECT_TRUE(Eval("cplx(v, 0)").VectorValue()->Complex());
    e.DefineVector("six")->VectorValue()->SetIt({1, 2, 3, 4, 5, 6});
    // The element counts agree, 6 = 2 * 3, and the matrix gives the result its shape on whichever
    // side it stands.
    EXPECT_EQ(ShapeOf(Eval("cplx(six, r)")), "m 2 3") << "a vector of 6 with a 2 x 3 matrix";
    EXPECT_EQ(ShapeOf(Eval("cplx(r, six)")), "m 2 3");
}

TEST_F(Elementwise, RefusalsRaiseTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"norm(3)", "Function Norm is not applicable for real values"},
        {"norm(v)", "Function Norm is not applicable for real values"},
        {"erf(c)", "Function Erf is not applicable for complex values"},
        {"erfc(c)", "Function Erfc is not applicable for complex values"},
        {"erfInv(c)", "Function ErfInv is not applicable for complex values"},
        {"fixAngle(c)", "Function FixAngle is not applicable for complex values"},
        {"threshBottom(1 + 1*i, 2 + 0*i)", "Function ThreshBottom second parameter (level) may not be complex "},
        {"threshBottom(v, w)", "Function ThreshBottom second parameter (level) may not be complex "},
        {"threshTop(5, c)", "Function ThreshTop second parameter (level) may not be complex "},
        {"threshTop(r, r)", "Function ThreshTop second parameter (level) may not be complex "},
        {"cplx(1 + 1*i, 2)", "Cplx: real arguments was expected"},
        {"cplx(u, 2)", "Cplx: real arguments was expected"},
        {"cplx(v, z)", "Cplx: real arguments was expected"},
        {"cplx(c, v)", "Cplx: real arguments was expected"},
        {"c!", "Factorial: Complex argument not supported!"},
        {"u!", "Factorial: Complex argument not supported!"},
        {"sin('text')", "Unsupported value types: sin ( string )"},
    };
    // The messages are compared in full, trailing blanks included, so a change of wording in a
    // built-in shows here.
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
    // The core's own checks pass on as they are.
    EXPECT_NE(Raised("erf(u)"), "");
    e.DefineVector("two")->VectorValue()->SetIt({1, 2});
    // Here too a refusal is required without fixing its text.
    EXPECT_NE(Raised("cplx(v, two)"), "");
}

}  // namespace
}  // namespace test_elementwise
}  // namespace builtin_tests

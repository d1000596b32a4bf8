// The mathematical functions of one argument against numpy and scipy
// (tools/expression/builtins/elementwise_functions_reference.py) and their refusals.
#include "numeric/core/precision_traits.h"
#include "numeric/math/scalar_math.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_math_functions {
namespace {

class MathFunctions : public BuiltinTest {
protected:
    MathFunctions() { DefineFunctionOperands(e); }
};

TEST_F(MathFunctions, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_math_functions.txt");
    ASSERT_GE(rows.size(), 120u);
    // The complex closed forms computed here (sinh, cosh, tanh, coth, cot) to 1e-12, the
    // core's routines to 1e-14, relative to the row's largest value.
    auto tolerance = [](const TExprOracleRow& row) {
        if (TPrecisionTraits::Single) return 10 * double(TPrecisionTraits::Tolerance);
        for (const char* closed : {"sinh(", "cosh(", "tanh(", "coth(", "cot("})
            if (row.Ours.rfind(closed, 0) == 0) return 1e-12;
        return 1e-14;
    };
    ExpectRowsAgree(rows, tolerance);
}

// The complex tanh, coth and cot by their closed forms wherever the exponential stays
// finite, to the last bit in the double build (within the single build's rounding of a
// double result).
TEST_F(MathFunctions, ComplexClosedFormsUpToTheOverflowOfTheExponential) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_closed_forms.txt");
    ASSERT_EQ(rows.size(), 27u);
    ExpectRowsAgree(rows, [](const TExprOracleRow&) { return TPrecisionTraits::Single ? 0x1p-24 : 0.0; });
}

// A double argument goes through the scalar routine: the product taken in extended
// precision and rounded once to the sample type. The arguments are ones where a plain
// double product rounds the other way.
TEST_F(MathFunctions, DegToRadAndRadToDegOfADoubleRoundTheExtendedProduct) {
    struct TCase {
        const char* Text;
        double X;
        TSample Factor;
    };
    for (const TCase& c : {TCase{"degtorad(734.875)", 734.875, PiDiv180}, TCase{"degtorad(1502.875)", 1502.875, PiDiv180},
                           TCase{"radtodeg(2551.875)", 2551.875, InvPiDiv180},
                           TCase{"radtodeg(2568.125)", 2568.125, InvPiDiv180}}) {
        const double expected = double(TSample(static_cast<long double>(TSample(c.X)) * c.Factor));
        EXPECT_EQ(Eval(c.Text).DoubleValue(), expected) << c.Text;
    }
}

TEST_F(MathFunctions, RealArgumentsStayReal) {
    EXPECT_EQ(Eval("arcsin(2)").ValueType(), vtDoubleValue);
    EXPECT_EQ(Eval("ln(-1)").ValueType(), vtDoubleValue);
    EXPECT_EQ(Eval("arg(u)").VectorValue()->Complex(), false);
    EXPECT_EQ(Eval("sgn(cplx(0, -3))").ValueType(), vtDoubleValue);
    EXPECT_EQ(Eval("expj(0)").ValueType(), vtComplexValue);
}

TEST_F(MathFunctions, CeilAndFloorBeyondInt64GiveTheIndefinite) {
    const double indefinite = -9223372036854775808.0;
    for (const char* text : {"ceil(nan)", "floor(nan)", "ceil(1e19)", "floor(-1e19)", "floor(inf)"})
        EXPECT_EQ(Eval(text).DoubleValue(), indefinite) << text;
}

TEST_F(MathFunctions, RefusalsRaiseTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"degtorad(c)", "DegToRad: Argument can not be complex"},
        {"degtorad(u)", "DegToRad: Argument can not be complex"},
        {"radtodeg(z)", "RadToDeg: Argument can not be complex"},
        {"arg(1)", "Function Arg is not applicable for real values"},
        {"arg(v)", "Function Arg is not applicable for real values"},
        {"expj(c)", "Expj: argument can not be complex"},
        {"expj(z)", "Expj: argument can not be complex"},
        {"carttopolar(x)", "CartToPolar: Argument must be complex"},
        {"carttopolar(r)", "CartToPolar: Argument must be complex"},
        {"polartocart(2)", "PolarToCart: Argument must be complex"},
        {"polartocart(w)", "PolarToCart: Argument must be complex"},
        {"ln('text')", "Unsupported value types: ln ( string )"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

}  // namespace
}  // namespace test_math_functions
}  // namespace builtin_tests

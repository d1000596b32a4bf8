// Powers, roots and arctan2 against numpy (tools/expression/builtins/elementwise_functions_reference.py),
// the real-base rule and the refusals.
#include <cstdio>

#include "numeric/core/precision_traits.h"
#include "numeric/math/scalar_math.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_powers {
namespace {

class Powers : public BuiltinTest {
protected:
    Powers() { DefineFunctionOperands(e); }
};

TEST_F(Powers, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_powers.txt");
    ASSERT_GE(rows.size(), 40u);
    const double tolerance = TPrecisionTraits::Single ? 10 * TPrecisionTraits::Tolerance : 1e-14;
    ExpectRowsAgree(rows, [&](const TExprOracleRow&) { return tolerance; });
}

TEST_F(Powers, RealBaseStaysReal) {
    // Unlike numpy, a negative double base has only the integer power ("^" before an
    // integer constant); the general power gives NaN.
    EXPECT_TRUE(std::isnan(Eval("(-2) ^ 2.0").DoubleValue()));
    EXPECT_TRUE(std::isnan(Eval("power(-8, 1/3)").DoubleValue()));
    EXPECT_EQ(Eval("(-2) ^ 3").DoubleValue(), -8);
}

TEST_F(Powers, HugeExponentsDoNotWrap) {
    // Beyond 32 bits the general power: 2^4294967297 is not 2^1.
    EXPECT_EQ(Eval("2 ^ 4294967297").DoubleValue(), std::numeric_limits<double>::infinity());
    // The lowest 32-bit exponent is an integer exponent like the others.
    EXPECT_EQ(Eval("intpower(1, -2147483648)").DoubleValue(), 1);
    EXPECT_EQ(Eval("intpower(2, -2147483648)").DoubleValue(), 0);
    EXPECT_EQ(Eval("intpower(2, -2147483647)").DoubleValue(), 0);
    // An integer exponent beyond 32 bits keeps the integer power's signs: a negative base
    // is no NaN there. Complex bases too: the units keep exact powers. (Odd exponents this
    // large are doubles only: a float holds even integers beyond 2^24.)
    EXPECT_EQ(Eval("intpower(-1, 4294967296)").DoubleValue(), 1);
    EXPECT_EQ(Eval("intpower(-2, 90e12)").DoubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Eval("intpower(-0.5, 4294967296)").DoubleValue(), 0);
    EXPECT_TRUE(std::isnan(Eval("intpower(-2, nan)").DoubleValue()));
    std::vector<std::pair<const char*, C>> complexCases = {
        {"intpower(i, 1e30)", C(1, 0)},
        {"intpower(-i, -4294967808)", C(1, 0)},
        {"intpower(cplx(0.5, 0.5), 4294967296)", C(0, 0)},
    };
    if constexpr (!TPrecisionTraits::Single) {
        EXPECT_EQ(Eval("intpower(-1, 4294967297)").DoubleValue(), -1);
        EXPECT_EQ(Eval("intpower(-2, -4294967297)").DoubleValue(), 0);
        complexCases.push_back({"intpower(i, 5e307)", C(1, 0)});
        complexCases.push_back({"intpower(i, 4294967297)", C(0, 1)});
        complexCases.push_back({"intpower(-i, -4294967299)", C(0, -1)});
        complexCases.push_back({"intpower(cplx(-1, 0), 8589934593)", C(-1, 0)});
    }
    for (const auto& [text, want] : complexCases) {
        const TCplx got = Eval(text).ComplexValue();
        EXPECT_EQ(C(got.Re, got.Im), want) << text;
    }
    // Complex vectors likewise, element by element.
    e.DefineVector("units")->VectorValue()->SetCplx({TCplx(0, 1), TCplx(-1, 0), TCplx(0, -1)});
    EXPECT_EQ(Values("intpower(units, 1e30)"), std::vector<C>({C(1, 0), C(1, 0), C(1, 0)}));
    if constexpr (!TPrecisionTraits::Single) {
        EXPECT_EQ(Values("intpower(units, -4294967298)"), std::vector<C>({C(-1, 0), C(1, 0), C(-1, 0)}));
    }
}

// Every exponent a 32-bit integer holds takes the integer power, the lowest one too: its
// repeated squaring gives other last digits than the general power for these bases.
TEST_F(Powers, LowestThirtyTwoBitExponentTakesTheIntegerPower) {
    for (const double x : {1.0000000000000568, 1.0000000000001137, 1.0000001})
        for (const double n : {-2147483648.0, 2147483520.0}) {
            char text[64];
            std::snprintf(text, sizeof text, "intpower(%.17g, %.0f)", x, n);
            // The base as the text gives it (a sample of this build).
            char base[32];
            std::snprintf(base, sizeof base, "%.17g", x);
            const double parsed = Eval(base).DoubleValue();
            EXPECT_EQ(Eval(text).DoubleValue(), IntPower(parsed, int(n))) << text;
        }
}

TEST_F(Powers, PythagScalesOnlyForDoubles) {
    if constexpr (!TPrecisionTraits::Single) {
        TVec& big = *e.DefineVector("big")->VectorValue();
        big.Size(1, false);
        big.Values()[0] = TSample(1e200);
        EXPECT_NEAR(Eval("pythag(1e200, 1e200)").DoubleValue() / 1e200, std::sqrt(2.0), 1e-14);
        EXPECT_TRUE(std::isinf(Values("pythag(big, big)")[0].real()));
    }
    e.DefineVector("six")->VectorValue()->SetIt({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ShapeOf(Eval("pythag(six, r)")), "m 2 3");
}

TEST_F(Powers, RefusalsRaiseTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"intpower(2, v)", "IntPower: Exponent can not be complex, vector or matrix"},
        {"intpower(2, c)", "IntPower: Exponent can not be complex, vector or matrix"},
        {"intpow(v, r)", "IntPower: Exponent can not be complex, vector or matrix"},
        {"arctan2(i, 1)", "ArcTan2: Argument can not be complex"},
        {"arctan2(1, u)", "ArcTan2: Argument can not be complex"},
        {"arctan2(z, r)", "ArcTan2: Argument can not be complex"},
        {"arctan2(v, c)", "ArcTan2: Argument can not be complex"},
        {"logN(v, r)", "logN: Arguments have differ length"},
        {"root(x, v, 3)", "Root: K,N is not double"},
        {"root(x, 1, c)", "Root: K,N is not double"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
    e.DefineMatrix("t")->MatrixValue()->SetIt(3, 2, false, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Raised("logN(r, t)"), "logN: Arguments have differ dimentions");
    // Unequal lengths are the core's to refuse.
    EXPECT_NE(Raised("power(v, r)"), "");
}

}  // namespace
}  // namespace test_powers
}  // namespace builtin_tests

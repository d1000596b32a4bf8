// "if" and the logical operators against numpy (tools/expression/builtins/elementwise_functions_reference.py):
// the truth rule (greater than zero or NaN) for doubles, vectors and matrices alike, the
// pairing of a vector with a matrix, and the refusals.
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_logic {
namespace {

class Logic : public BuiltinTest {
protected:
    Logic() {
        DefineFunctionOperands(e);
        e.DefineVector("k")->VectorValue()->SetIt({7, -7, 12, -9.5, 100, 2.5});
        e.DefineVector("g")->VectorValue()->SetIt({1, 0, -2, std::numeric_limits<TSample>::quiet_NaN(), 0.00005, -0.0});
    }
};

TEST_F(Logic, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_logic.txt");
    ASSERT_GE(rows.size(), 30u);
    ExpectRowsAgree(rows, [](const TExprOracleRow&) { return 0.0; });
}

TEST_F(Logic, NotOfAMatrixHasItsOwnTest) {
    // In a matrix an element up to 0.0001, or a NaN, gives 1; in a vector the truth rule
    // holds (a small positive element and a NaN are true).
    e.DefineMatrix("small")->MatrixValue()->SetIt(1, 3, false, {0.00005, 0.5, std::numeric_limits<TSample>::quiet_NaN()});
    e.DefineVector("smallv")->VectorValue()->SetIt({0.00005, 0.5, std::numeric_limits<TSample>::quiet_NaN()});
    EXPECT_EQ(Values("not small"), Reals({1, 0, 1}));
    EXPECT_EQ(Values("not smallv"), Reals({0, 0, 0}));
    EXPECT_EQ(ShapeOf(Eval("not small")), "m 1 3");
}

TEST_F(Logic, ResultKinds) {
    EXPECT_EQ(Eval("if(1, 1 + 2*i, 3 + 4*i)").ValueType(), vtComplexValue);
    EXPECT_EQ(Eval("2 and 3").ValueType(), vtDoubleValue);
    EXPECT_EQ(ShapeOf(Eval("k and r")), "m 2 3") << "a vector of 6 with a 2 x 3 matrix";
    EXPECT_EQ(ShapeOf(Eval("r or k")), "m 2 3");
    EXPECT_FALSE(Eval("not g").VectorValue()->Complex());
    // The result is a copy: changing the chosen operand later leaves it alone.
    TValueRec& chosen = Eval("if(1, av, av*2)");
    av.Values()[0] = 99;
    EXPECT_EQ(ValuesOf(chosen), Reals({0, 1, 2, 3}));
}

TEST_F(Logic, RefusalsRaiseTheirMessages) {
    e.DefineMatrix("t")->MatrixValue()->SetIt(3, 2, false, {1, 2, 3, 4, 5, 6});
    e.DefineVector("two")->VectorValue()->SetIt({1, 0});
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"if(1, v, 3)", "If: The second and the third argument have differ value types"},
        {"if(1, c, 3)", "If: The second and the third argument have differ value types"},
        {"if(v, 1, 2)", "If: The first argument can not be vector or matrix"},
        {"if(1 + 0*i, 1, 2)", "If: The first argument can not be vector or matrix"},
        {"if(r, z, r)", "If: The first argument can not be vector or matrix"},
        {"two and w", "And: Arguments have differ length"},
        {"r or t", "Or: Arguments have differ dimensions"},
        {"v xor r", "Xor: Arguments have differ length"},
        {"(1 + i) and 1", "And: The function does not accept complex values"},
        {"1 or u", "Or: The function does not accept complex values"},
        {"z xor r", "Xor: The function does not accept complex values"},
        {"u and two", "And: Arguments have differ length"},
        {"not c", "Not: The function does not accept complex values"},
        {"not z", "Not: The function does not accept complex values"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

}  // namespace
}  // namespace test_logic
}  // namespace builtin_tests

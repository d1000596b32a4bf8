// The arithmetic operators against numpy (tools/expression/builtins/arith_operators_reference.py),
// their refusals with the exact messages, and the assignment "=".
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_arithmetic {
namespace {

class Arithmetic : public BuiltinTest {
protected:
    Arithmetic() {
        e.DefineDouble("x")->SetDoubleValue(1.75);
        e.DefineDouble("y")->SetDoubleValue(-0.4);
        e.DefineComplex("c")->SetComplexValue(TCplx(0.5, -1.5));
        e.DefineComplex("d")->SetComplexValue(TCplx(-2, 0.75));
        e.DefineVector("v")->VectorValue()->SetIt({0.5, -1.25, 2.0});
        e.DefineVector("w")->VectorValue()->SetIt({3.5, 0.75, -2.5});
        e.DefineVector("u")->VectorValue()->SetCplx({TCplx(1, 2), TCplx(-0.5, 0.25), TCplx(2, -1)});
        e.DefineVector("q")->VectorValue()->SetIt({1.5, -0.5});
        e.DefineVector("p")->VectorValue()->SetIt({0.25, 1.0, -3.0, 2.5, 0.5, -1.0});
        e.DefineMatrix("a")->MatrixValue()->SetIt(3, 3, false, {4.0, -1.0, 0.5, 2.0, 3.0, -1.5, 0.25, 1.0, 5.0});
        e.DefineMatrix("b")->MatrixValue()->SetIt(3, 3, false, {1.0, 2.0, -0.5, 0.75, -3.0, 1.25, 2.5, 0.5, 1.0});
        e.DefineMatrix("z")->MatrixValue()->SetIt(
            3, 3, true, {2, 1, -1, 0.5, 0.25, 0, 0, 1, 3, -1, -0.5, 2, 1.5, 0, 0.5, -0.5, 4, 0.25});
        e.DefineMatrix("r")->MatrixValue()->SetIt(2, 3, false, {1.0, -2.0, 0.5, 3.0, 0.25, -1.0});
        e.DefineMatrix("t")->MatrixValue()->SetIt(3, 2, false, {2.0, -1.0, 0.5, 3.0, -1.5, 0.75});
        e.DefineMatrix("k")->MatrixValue()->SetIt(3, 1, false, {1.5, -2.0, 0.25});
    }
};

TEST_F(Arithmetic, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_arith_operators.txt");
    ASSERT_GE(rows.size(), 90u);
    // 1e-14 relative to the row's largest value in the double build.
    const double tolerance = TPrecisionTraits::Single ? 10 * TPrecisionTraits::Tolerance : 1e-14;
    ExpectRowsAgree(rows, [&](const TExprOracleRow&) { return tolerance; });
}

TEST_F(Arithmetic, RefusedPairsRaiseTheirMessages) {
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"v + a", "Operator \"+\" is not applicable on vector vs matrix"},
        {"a + v", "Operator \"+\" is not applicable on vector vs matrix"},
        {"v - a", "Operator \"-\" is not applicable on vector vs matrix"},
        {"r + t", "Operator \"+\" is not applicable on matrices having differ sizes"},
        {"r - t", "Operator \"-\" is not applicable on matrices having differ sizes"},
        {"2 +. 3", "Operator \"+.\" is not applicable on double/complex values"},
        {"x -. c", "Operator \"-.\" is not applicable on double/complex values"},
        {"c *. d", "Operator \"*.\" is not applicable on double/complex values"},
        {"x /. y", "Operator \"/.\" is not applicable on double/complex values"},
        {"t * v", "Matrix dimensions dont match!"},
        {"a / v", "Operator \"/\" is not applicable for matrix/vector"},
        {"v \\ a",
         "Operator \"\\\" is not applicable for double/complex/vectors values.\r\n"
         "Only matrix\\matrix and matrix\\vector operations are available"},
        {"x \\ y",
         "Operator \"\\\" is not applicable for double/complex/vectors values.\r\n"
         "Only matrix\\matrix and matrix\\vector operations are available"},
        {"x + 'text'", "Unsupported value types: + ( double, string )"},
        // The solver refuses a right-hand side that is the matrix itself.
        {"a \\ a", "TRix.LQRSolve: B = Self or X = Self"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
    // Sizes the core refuses pass on as they are.
    EXPECT_NE(Raised("v + q"), "");
    EXPECT_NE(Raised("v * r"), "");
    EXPECT_NE(Raised("q / r"), "");
    EXPECT_NE(Raised("p +. a"), "");
    EXPECT_NE(Raised("u / a"), "");
}

// The numeric core has no complex least-squares driver: complex solves raise its
// missing-core error, passed on as it is.
TEST_F(Arithmetic, ComplexSolvesRaiseTheCoresMissingDriverError) {
    for (const char* text : {"z \\ u", "u / z", "z / z", "z \\ z"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Eval(text), EKorvaneException);
    }
    EXPECT_EQ(Raised("a \\ u"), "TRix.LQRSolve: A.Complex <> B.Complex");
}

// A double over a complex divisor: k = x / |d|² with |d|² in extended precision, rounded to
// a double once; a vector or matrix over it: times the reciprocal (Re d, -Im d)·(1/|d|²)
// in extended precision. Divisors where double intermediates round the other way.
TEST_F(Arithmetic, ComplexDivisorsTakeTheExtendedNorm) {
    using LD = long double;
    e.DefineVector("one")->VectorValue()->SetIt({1.0});
    e.DefineMatrix("mone")->MatrixValue()->SetIt(1, 1, false, {1.0});
    for (const char* divisor : {"cplx(1.001, 0.5007)", "cplx(1.009, 0.5063)", "cplx(1.002, 0.5014)"}) {
        const TCplx d = Eval(divisor).ComplexValue();
        const LD norm = LD(d.Re) * d.Re + LD(d.Im) * d.Im;
        const double k = double(3 / norm);
        const std::string text = std::string("3 / ") + divisor;
        EXPECT_EQ(Values(text), std::vector<C>{C(TSample(d.Re * k), TSample(-d.Im * k))}) << text;
        const C reciprocal(TSample(d.Re * (1 / norm)), TSample(-d.Im * (1 / norm)));
        for (const char* array : {"one", "mone"}) {
            const std::string quotient = std::string(array) + " / " + divisor;
            EXPECT_EQ(Values(quotient), std::vector<C>{reciprocal}) << quotient;
        }
    }
}

TEST_F(Arithmetic, ShapesOfTheResults) {
    EXPECT_EQ(Eval("2 + 3").DoubleValue(), 5);
    EXPECT_EQ(ShapeOf(Eval("r +. t")), "m 2 3");
    EXPECT_EQ(ShapeOf(Eval("p +. r")), "m 2 3");
    EXPECT_EQ(ShapeOf(Eval("q * r")), "v 3");
    EXPECT_EQ(ShapeOf(Eval("k * p")), "m 3 6");
    EXPECT_EQ(Values("1 / i"), std::vector<C>{C(0, -1)});
    EXPECT_EQ(Values("v / 4"), Values("v * 0.25"));
    TValueRec& r = Eval("v + i");
    ASSERT_EQ(r.ValueType(), vtVectorValue);
    EXPECT_TRUE(r.VectorValue()->Complex());
    // Division by zero gives infinities, nothing is raised.
    EXPECT_TRUE(std::isinf(Eval("1 / 0").DoubleValue()));
}

TEST_F(Arithmetic, AssignmentChangesKindAndKeepsBoundObjects) {
    // a = 5 turns a vector variable into a double.
    e.DefineVector("g")->VectorValue()->SetIt({1, 2});
    EXPECT_EQ(Eval("g = 5").DoubleValue(), 5);
    EXPECT_EQ(e.GetVarByName("g")->ValueType(), vtDoubleValue);
    // a = v writes into the caller's bound vector.
    TVec& bound = av;
    Eval("av = v * 2");
    EXPECT_EQ(&bound, &av);
    EXPECT_EQ(Elements(av), Reals({1.0, -2.5, 4.0}));
    TValueRec& r = Eval("av = w");
    EXPECT_EQ(r.VectorValue(), &av);
    EXPECT_FALSE(r.Owned());
    // Complex and matrix values.
    EXPECT_EQ(Values("h = c"), std::vector<C>{C(0.5, -1.5)});
    EXPECT_EQ(Values("am = r"), Values("r"));
    EXPECT_EQ(am.Rows(), 2);
    // A range as data.
    EXPECT_EQ(Values("h = 3:1"), Reals({3, 2, 1}));
}

// One object on both sides of "=" reaches the library's copy, which refuses it and leaves
// the object as it was; a window on the variable's own elements is copied.
TEST_F(Arithmetic, AssignmentOfAnObjectToItselfIsRefused) {
    const std::string refused = "TKorvane.Copy: Vec = Self";
    EXPECT_EQ(Raised("av = av"), refused);
    // Two variables bound to one caller vector.
    e.DefineVector("same", av);
    EXPECT_EQ(Raised("same = av"), refused);
    // The inner assignment answers the variable's own vector.
    EXPECT_EQ(Raised("av = (av = w)"), refused);
    EXPECT_EQ(Elements(av), Reals({3.5, 0.75, -2.5}));
    EXPECT_EQ(Raised("am = am"), refused);
    EXPECT_EQ(am.Length(), 9);
    // From a window on its own elements.
    EXPECT_EQ(Values("av = av(1:2)"), Reals({0.75, -2.5}));
    // A value its routine wrote into the variable itself is no copy onto itself.
    EXPECT_EQ(Values("av = v + w"), Reals({4.0, -0.5, -0.5}));
}

TEST_F(Arithmetic, AssignmentOfTextIsRefused) {
    e.DefineDouble("g")->SetDoubleValue(1);
    EXPECT_EQ(Raised("g = 'text'"), "Unsupported value types: = ( double, string )");
    EXPECT_EQ(e.GetVarByName("g")->DoubleValue(), 1);
    EXPECT_EQ(Raised("g = nothing"), "Unrecognized function or undefined variable!");
    // A refused assignment leaves the variable's value and its binding as they were.
    EXPECT_EQ(e.GetVarByName("g")->DoubleValue(), 1);
    EXPECT_EQ(Raised("av = nothing"), "Unrecognized function or undefined variable!");
    EXPECT_EQ(e.GetVarByName("av")->VectorValue(), &av);
    EXPECT_EQ(Elements(av), Reals({0, 1, 2, 3}));
}

TEST_F(Arithmetic, RepeatedEvaluationReusesTheResult) {
    e.AddExpr("v + w");
    TVec* first = &e.EvaluateVector();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(&e.EvaluateVector(), first);
    // A kind change of an operand dispatches anew.
    e.ClearExpressions();
    e.DefineVariable("s");
    e.AddExpr("s = 2");
    e.Evaluate();
    e.AddExpr("v * s");
    EXPECT_EQ(ValuesOf(e.Evaluate(1)), Reals({1.0, -2.5, 4.0}));
    e.GetVarByName("s")->DefineComplex();
    e.GetVarByName("s")->SetComplexValue(TCplx(0, 1));
    EXPECT_EQ(ValuesOf(e.Evaluate(1)), (std::vector<C>{C(0, 0.5), C(0, -1.25), C(0, 2)}));
}

// A division by a matrix without elements, evaluated again after a solved system, gives
// the zero solution of its size, not the earlier solution.
TEST_F(Arithmetic, DivisionsByAnEmptyMatrixLeaveNoEarlierSolution) {
    TRix m, n;
    TVec s;
    e.DefineMatrix("m", m);
    e.DefineMatrix("n", n);
    e.DefineVector("s", s);
    struct {
        const char* Text;
        int MRows, MCols, NRows, NCols, SLength;
        const char* Shape;  // of the second result
    } cases[] = {
        {"m\\s", 0, 3, 0, 0, 0, "v 3"},  // no equations: the minimum-norm solution
        {"m\\s", 0, 0, 0, 0, 0, "v 0"},
        {"m\\s", 3, 0, 0, 0, 3, "v 0"},
        {"s/m", 2, 0, 0, 0, 0, "v 2"},
        {"m\\n", 0, 3, 0, 2, 0, "m 3 2"},
        {"n/m", 0, 2, 4, 2, 0, "m 4 0"},
        {"n/m", 3, 0, 4, 0, 0, "m 4 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        m.SetIt(2, 2, false, {2, 0, 0, 4});
        n.SetIt(2, 2, false, {1, 2, 3, 4});
        s.SetIt({6, 8});
        e.ClearExpressions();
        e.AddExpr(c.Text);
        ASSERT_EQ(ValuesOf(e.Evaluate()).size(), std::string(c.Text).find('s') != std::string::npos ? 2u : 4u);
        m.Size(c.MRows, c.MCols, false);
        n.Size(c.NRows, c.NCols, true);
        s.Size(c.SLength, false);
        TValueRec& r = e.Evaluate();
        EXPECT_EQ(ShapeOf(r), c.Shape);
        for (const C& x : ValuesOf(r)) EXPECT_EQ(x, C(0, 0));
    }
}

// A real or a vector over a complex divisor whose squared magnitude leaves the range of
// doubles (or whose quotient by it would) while the quotient itself is a number.
TEST_F(Arithmetic, QuotientsByComplexDivisorsNearTheEndsOfTheRange) {
    const bool single = TPrecisionTraits::Single;
    const double big = single ? 1e30 : 1e200, tiny = single ? 1e-30 : 1e-200;
    const struct {
        double A, Re, Im;
    } cases[] = {
        {1, big, big}, {-2, 3 * big, -big}, {6, tiny, -tiny}, {1, 0, tiny},
        {single ? 1e30 : 1e300, 1e-5, 1e-5}, {0.5, 2, -1},
    };
    for (const auto& c : cases) {
        char divisor[96];
        std::snprintf(divisor, sizeof divisor, "(%.17g + %.17g*i)", c.Re, c.Im);
        SCOPED_TRACE(divisor);
        const long double norm = (long double)c.Re * c.Re + (long double)c.Im * c.Im;
        const C expected(double(c.A * c.Re / norm), double(-(long double)c.A * c.Im / norm));
        const double size = std::abs(expected);
        const double tolerance = 4 * std::numeric_limits<TSample>::epsilon() * size;
        char text[160];
        std::snprintf(text, sizeof text, "%.17g / %s", c.A, divisor);
        const std::vector<C> scalar = Values(text);
        // v(0) is 0.5: the vector's first quotient is half the scalar one.
        std::snprintf(text, sizeof text, "(v * %.17g) / %s", c.A, divisor);
        const std::vector<C> vector = Values(text);
        ASSERT_EQ(scalar.size(), 1u);
        ASSERT_EQ(vector.size(), 3u);
        EXPECT_NEAR(scalar[0].real(), expected.real(), tolerance);
        EXPECT_NEAR(scalar[0].imag(), expected.imag(), tolerance);
        EXPECT_NEAR(vector[0].real(), expected.real() / 2, tolerance / 2);
        EXPECT_NEAR(vector[0].imag(), expected.imag() / 2, tolerance / 2);
    }
}

}  // namespace
}  // namespace test_arithmetic

}  // namespace builtin_tests

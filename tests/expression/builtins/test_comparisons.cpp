// The comparison operators: 0/1 results in the shape of the operands, the IEEE answers
// with NaN, the order of complex numbers (magnitude, then phase) and the size messages.
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_comparisons {
namespace {

class Comparisons : public BuiltinTest {
protected:
    Comparisons() {
        e.DefineVector("v")->VectorValue()->SetIt({1, 5, 3});
        e.DefineVector("six")->VectorValue()->SetIt({1, 2, 3, 4, 5, 6});
        e.DefineMatrix("m")->MatrixValue()->SetIt(2, 3, false, {6, 5, 4, 3, 2, 1});
        e.DefineMatrix("mt")->MatrixValue()->SetIt(3, 2, false, {6, 5, 4, 3, 2, 1});
    }
    double Scalar(const std::string& Text) {
        TValueRec& r = Eval(Text);
        EXPECT_EQ(r.ValueType(), vtDoubleValue) << Text;
        return r.DoubleValue();
    }
};

TEST_F(Comparisons, ScalarsGiveDoublesZeroOrOne) {
    EXPECT_EQ(Scalar("3 > 2"), 1);
    EXPECT_EQ(Scalar("2 > 3"), 0);
    EXPECT_EQ(Scalar("2 >= 2"), 1);
    EXPECT_EQ(Scalar("2 <= 1"), 0);
    EXPECT_EQ(Scalar("2 == 2"), 1);
    EXPECT_EQ(Scalar("2 <> 2"), 0);
    EXPECT_EQ(Scalar("(3 > 2) + 1"), 2);
}

TEST_F(Comparisons, ArraysCompareElementByElement) {
    EXPECT_EQ(Values("v > 2"), Reals({0, 1, 1}));
    EXPECT_EQ(Values("2 > v"), Reals({1, 0, 0}));
    EXPECT_EQ(Values("v == 3"), Reals({0, 0, 1}));
    EXPECT_EQ(Values("v <= v"), Reals({1, 1, 1}));
    TValueRec& r = Eval("six < m");
    ASSERT_EQ(r.ValueType(), vtMatrixValue);
    EXPECT_EQ(r.MatrixValue()->Rows(), 2);
    EXPECT_EQ(r.MatrixValue()->Cols(), 3);
    EXPECT_EQ(ValuesOf(r), Reals({1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Values("m >= six"), Reals({1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Values("m <> m"), Reals({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values("3 < m"), Reals({1, 1, 1, 0, 0, 0}));
}

TEST_F(Comparisons, SizeMessages) {
    e.DefineVector("four")->VectorValue()->SetIt({1, 2, 3, 4});
    const char* prefixes[] = {"gt", "lt", "ge", "le", "eq", "ne"};
    const char* signs[] = {">", "<", ">=", "<=", "==", "<>"};
    for (int k = 0; k < 6; ++k) {
        const std::string sign = signs[k], prefix = prefixes[k];
        EXPECT_EQ(Raised("v " + sign + " four"), prefix + ": Arguments have differ length");
        EXPECT_EQ(Raised("v " + sign + " m"), prefix + ": Arguments have differ length");
        EXPECT_EQ(Raised("m " + sign + " v"), prefix + ": Arguments have differ length");
        EXPECT_EQ(Raised("m " + sign + " mt"), prefix + ": Arguments have differ dimentions");
    }
    EXPECT_EQ(Raised("v > 'a'"), "Unsupported value types: > ( vector, string )");
}

// With a NaN on either side only "<>" holds, for real scalars and arrays and for complex
// values beside a side without NaN.
TEST_F(Comparisons, NaNIsUnordered) {
    const char* signs[] = {">", "<", ">=", "<=", "==", "<>"};
    for (const char* s : signs) {
        const double want = std::string(s) == "<>" ? 1 : 0;
        const std::string sign = s;
        EXPECT_EQ(Scalar("nan " + sign + " 5"), want) << s;
        EXPECT_EQ(Scalar("5 " + sign + " nan"), want) << s;
        EXPECT_EQ(Scalar("nan " + sign + " nan"), want) << s;
        EXPECT_EQ(Scalar("nan*i " + sign + " 5"), want) << s;
        EXPECT_EQ(Scalar("(1 + nan*i) " + sign + " (1 + i)"), want) << s;
        EXPECT_EQ(Values("(v*nan) " + sign + " v"), Reals({want, want, want})) << s;
    }
}

// Complex equality is the library's exact one, in which a NaN part equals a NaN part;
// every ordering of a complex pair with a NaN is false.
TEST_F(Comparisons, ComplexEqualityTakesNaNAsEqualToNaN) {
    struct {
        const char* Left;
        const char* Right;
        double Equal;
    } cases[] = {
        {"nan*i", "nan*i", 1},        {"nan*i", "nan", 1},         {"nan", "nan*i", 1},
        {"(1 + nan*i)", "(nan + 2*i)", 1}, {"(1 + nan*i)", "(1 + i)", 0}, {"nan*i", "5", 0},
    };
    for (const auto& c : cases) {
        const std::string pair = std::string(c.Left) + " ~ " + c.Right;
        EXPECT_EQ(Scalar(std::string(c.Left) + " == " + c.Right), c.Equal) << pair;
        EXPECT_EQ(Scalar(std::string(c.Left) + " <> " + c.Right), 1 - c.Equal) << pair;
        for (const char* order : {" > ", " < ", " >= ", " <= "})
            EXPECT_EQ(Scalar(c.Left + std::string(order) + c.Right), 0) << pair << order;
    }
    EXPECT_EQ(Values("(v*nan*i) == (v*nan*i)"), Reals({1, 1, 1}));
    EXPECT_EQ(Values("(v*nan*i) <> nan"), Reals({0, 0, 0}));
    EXPECT_EQ(Values("(v*nan*i) >= (v*nan*i)"), Reals({0, 0, 0}));
}

// Complex numbers: squared magnitude first, then the phase rising from -pi; equality
// exact. A double is the complex number with imaginary part 0.
TEST_F(Comparisons, ComplexOrderFromAHandMadeTable) {
    struct {
        const char* Text;
        double Want;
    } cases[] = {
        {"(3 + 4*i) > 4", 1},    // |z|² 25 > 16
        {"(3 + 4*i) < 6", 1},    // 25 < 36
        {"5*i > 5", 1},          // equal magnitude: phase pi/2 after phase 0
        {"5*i < -5", 1},         // phase pi/2 before phase pi
        {"-5*i < 5", 1},         // phase -pi/2 before 0
        {"-5*i >= 5*i", 0},
        {"5*i == 5", 0},         // same magnitude, other phase
        {"5*i <> 5", 1},
        {"(2 + 0*i) == 2", 1},
        {"(1 + i) == (1 + i)", 1},
        {"(1 + i) <= (1 + i)", 1},
        {"(1 + i) >= (1 - i)", 1},  // phase pi/4 after -pi/4
        {"(0.6 + 0.8*i) > 1", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Scalar(c.Text), c.Want) << c.Text;
    // A complex vector against a real vector gives a real 0/1 vector.
    TValueRec& r = Eval("(v + i) > v");
    ASSERT_EQ(r.ValueType(), vtVectorValue);
    EXPECT_FALSE(r.VectorValue()->Complex());
    EXPECT_EQ(ValuesOf(r), Reals({1, 1, 1}));
    EXPECT_EQ(Values("(v*i) == v"), Reals({0, 0, 0}));
    EXPECT_EQ(Values("v*i > 4"), Reals({0, 1, 0}));
}

}  // namespace
}  // namespace test_comparisons

}  // namespace builtin_tests

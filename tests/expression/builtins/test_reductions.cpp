// Reductions, shape queries, extrema of one and two arguments, the transpose, reverse,
// rotate and ramp against numpy and scipy (tools/expression/builtins/elementwise_functions_reference.py),
// with the refusals and the shift and length faults.
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_reductions {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so these definitions run again before
// every test body.
class Reductions : public BuiltinTest {
protected:
    Reductions() {
        DefineFunctionOperands(e);
        e.DefineVector("k")->VectorValue()->SetIt({7, -7, 12, -9.5, 100, 2.5});
    }
};

TEST_F(Reductions, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/expression_reductions.txt");
    // The lower bound keeps a truncated table from passing merely because few rows were compared.
    ASSERT_GE(rows.size(), 80u);
    // One bound serves every row: the lambda below ignores the row it is given.
    const double tolerance = TPrecisionTraits::Single ? 10 * TPrecisionTraits::Tolerance : 1e-14;
    ExpectRowsAgree(rows, [&](const TExprOracleRow&) { return tolerance; });
}

TEST_F(Reductions, ResultKinds) {
    EXPECT_EQ(Eval("sum(u)").ValueType(), vtComplexValue);
    EXPECT_EQ(Eval("sum(w)").ValueType(), vtDoubleValue);
    // The kind follows the kinds of the arguments, not their values: 0*i has no imaginary part,
    // yet its complex kind makes the result complex.
    EXPECT_EQ(Eval("max(2, 0*i)").ValueType(), vtComplexValue);
    EXPECT_EQ(Eval("max(v, w)").ValueType(), vtDoubleValue);
    EXPECT_EQ(ShapeOf(Eval("ramp(3, 0, 1)")), "v 3");
    // A complex step is enough to make the whole vector complex, though the start is real.
    EXPECT_TRUE(Eval("ramp(2, 0, i)").VectorValue()->Complex());
    EXPECT_FALSE(Eval("ramp(2, 0, 1)").VectorValue()->Complex());
    // A vector counts as a row here, so transposing the four elements of av gives 4 rows and 1
    // column.
    EXPECT_EQ(ShapeOf(Eval("av'")), "m 4 1");
}

TEST_F(Reductions, KindChangesBetweenEvaluations) {
    // The same node answers a complex sum once the bound vector holds complex data, and
    // stddev refuses it then.
    e.ClearExpressions();
    // av holds 0, 1, 2, 3 at this point, hence the sum of 6.
    e.AddExpr("sum(av)");
    EXPECT_EQ(e.Evaluate().DoubleValue(), 6);
    // The data changes in place and the expression is not added again, so the node compiled for
    // real data has to notice the new kind by itself.
    FillVector(4, true);
    av.CValues()[1] = TCplx(1, 2);
    TValueRec& r = e.Evaluate();
    ASSERT_EQ(r.ValueType(), vtComplexValue);
    EXPECT_EQ(r.ComplexValue().Im, 2);
    FillVector(4);
    e.ClearExpressions();
    e.AddExpr("stddev(av)");
    // This first evaluation must succeed on real data; it shows that the refusal below is decided
    // at evaluation and not when the text is compiled.
    e.Evaluate();
    FillVector(4, true);
    EXPECT_THROW(e.Evaluate(), ERixParseError);
}

// kurtosis(x) and skewness(x) take the moments about the data's Mean and the standard
// deviation about it, to the last bit; equal values are about the value itself (an
// infinite result, no rounding noise).
TEST_F(Reductions, MomentsAboutTheMean) {
    TVec& data = *e.DefineVector("data")->VectorValue();
    // n takes the 20 lengths 4, 7, ..., 61, and the same vector object is resized each time.
    for (int n = 4; n < 64; n += 3) {
        data.Size(n, false);
        // Values near 1000 with a spread of about 7 make the moments sensitive to the last bits of
        // the mean, so the exact comparison below fails if the built-in derives its mean or
        // deviation differently.
        for (int k = 0; k < n; ++k) data.Values()[k] = TSample(1000 + std::sin(1.3 * k + n) * 7 + (k % 5) * 0.01);
        const TSample mean = data.Mean(), deviation = data.StdDev(mean);
        EXPECT_EQ(Eval("kurtosis(data)").DoubleValue(), double(data.Kurtosis(mean, deviation))) << n;
        EXPECT_EQ(Eval("skewness(data)").DoubleValue(), double(data.Skewness(mean, deviation))) << n;
    }
    data.Size(9, false);
    data.SetVal(TSample(7.299519208882218e-112));
    EXPECT_EQ(Eval("kurtosis(data)").DoubleValue(), INFINITY);
    EXPECT_EQ(Eval("skewness(data)").DoubleValue(), INFINITY);
}

TEST_F(Reductions, RotateShiftMustBeWhole) {
    // A fractional part of either sign is refused, also when the offset changes after the
    // first evaluation.
    const char* shift = "The shift parameter to the rotate function must be an integer!";
    for (const char* text : {"rotate(w, 1.5)", "rotate(w, -1.5)", "rotate(w, nan)", "rotate(w, inf)", "rotate(3, 0.5)",
                             "rotate(w, c)", "rotate(w, v)"})
        EXPECT_EQ(Raised(text), shift) << text;
    // The pointer is kept so that the shift can change under the compiled expression without
    // adding it again.
    TDoubleValue* offset = e.DefineDouble("offset");
    offset->SetDoubleValue(1);
    e.ClearExpressions();
    e.AddExpr("rotate(av, offset)");
    // A shift of 1 moves each element one place up and wraps the last to the front: 0, 1, 2, 3
    // becomes 3, 0, 1, 2.
    EXPECT_EQ(ValuesOf(e.Evaluate()), Reals({3, 0, 1, 2}));
    offset->SetDoubleValue(-1.5);
    EXPECT_THROW(e.Evaluate(), EKorvaneException);
    EXPECT_EQ(Raised("rotate(r, 1)"), "Rotate function for matrix type is not supported!");
    // The offset is checked before x's kind.
    EXPECT_EQ(Raised("rotate(q, 1.5)"), shift);
    EXPECT_EQ(Raised("rotate('text', -0.5)"), shift);
    EXPECT_EQ(Raised("rotate(q, 1)"), "Unrecognized function or undefined variable!");
    EXPECT_EQ(Raised("rotate('text', 1)"), "Unsupported value types: rotate ( string )");
}

TEST_F(Reductions, RampLengthsAreCheckedBeforeAllocating) {
    EXPECT_THROW(Eval("ramp(1e12, 0, 1)"), ERixParseError);
    // 2^32 + 3 cut to 32 bits would be 3, a plausible length that would return a short vector
    // instead of an error.
    EXPECT_THROW(Eval("ramp(2^32 + 3, 0, 1)"), ERixParseError) << "no wrapped count";
    EXPECT_THROW(Eval("ramp(nan, 0, 1)"), ERixParseError);
    EXPECT_EQ(Raised("ramp(-1, 0, 1)"), "TVec.Length can not be smaller than zero!");
    // A length below the 32-bit range must still be reported as negative, with the same message as
    // -1.
    EXPECT_EQ(Raised("ramp(-1e12, 0, 1)"), "TVec.Length can not be smaller than zero!");
    EXPECT_EQ(ShapeOf(Eval("ramp(0, 0, 1)")), "v 0");
}

TEST_F(Reductions, EmptyData) {
    e.DefineVector("none");
    // NaN compares unequal even to itself, so isnan is needed in place of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Eval("max(none)").DoubleValue()));
    EXPECT_TRUE(std::isnan(Eval("min(none)").DoubleValue()));
    EXPECT_EQ(Eval("mean(none)").DoubleValue(), 0);
    EXPECT_EQ(Eval("sum(none)").DoubleValue(), 0);
    EXPECT_EQ(Eval("length(none)").DoubleValue(), 0);
    // The single column stays even without elements, in line with the 4 by 1 result for four.
    EXPECT_EQ(ShapeOf(Eval("none'")), "m 0 1");
}

TEST_F(Reductions, RefusalsRaiseTheirMessages) {
    // Messages are compared whole, including case and the order of the listed kinds; the kurtosis
    // and skewness texts name only the second and third argument.
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"stddev(3)", "Unsupported value types: stddev ( double )"},
        {"rms(c)", "Unsupported value types: rms ( complex )"},
        {"length(3)", "Unsupported value types: length ( double )"},
        {"stddev(u)", "stddev: Complex parameter not possible!"},
        {"rms(z)", "rms: Complex parameter not possible!"},
        {"kurtosis(u)", "kurtosis: Complex parameter not possible!"},
        {"skewness(z, 0, 1)", "skewness: Complex parameter not possible!"},
        {"kurtosis(v, 0, 1 + 1*i)", "Kurtosis: Second and Third parameter are not real scalar: double, complex"},
        {"skewness(v, w, 1)", "Skewness: Second and Third parameter are not real scalar: vector, double"},
        {"3'", "Transposition is not applicable on double/complex values"},
        {"c'", "Transposition is not applicable on double/complex values"},
        {"ramp(v, 0, 1)", "Unsupported value types: ramp ( vector, double, double )"},
        {"ramp(3, w, 1)", "Unsupported value types: ramp ( double, vector, double )"},
        {"ramp(c, 0, 1)", "Unsupported value types: ramp ( complex, double, double )"},
        {"sum(nosuchname)", "Unrecognized function or undefined variable!"},
        {"ramp(3, nosuchname, 1)", "Unrecognized function or undefined variable!"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
}

}  // namespace
}  // namespace test_reductions
}  // namespace builtin_tests

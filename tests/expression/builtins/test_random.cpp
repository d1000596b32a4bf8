// The random-number built-ins: range and moments of the draws, one draw per evaluation
// of a node, and randg's mean and deviation.
#include <cmath>

#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_random {
namespace {

using Random = BuiltinTest;

struct TMoments {
    double Mean = 0, Deviation = 0;
};

// Mean and deviation of N evaluations of the engine's expression.
TMoments Draw(TRixExpression& e, int N, double* Lowest = nullptr, double* Highest = nullptr) {
    double sum = 0, sum2 = 0;
    for (int k = 0; k < N; ++k) {
        const double x = e.EvaluateDouble();
        sum += x;
        sum2 += x * x;
        if (Lowest) *Lowest = std::min(*Lowest, x);
        if (Highest) *Highest = std::max(*Highest, x);
    }
    const double mean = sum / N;
    return {mean, std::sqrt((sum2 - N * mean * mean) / (N - 1))};
}

TEST_F(Random, UniformDrawsLieInMinusOneToOne) {
    e.AddExpr("random");
    const int n = 1000000;
    double lo = 2, hi = -2;
    const TMoments m = Draw(e, n, &lo, &hi);
    EXPECT_GE(lo, -1.0);
    EXPECT_LT(hi, 1.0);
    // Uniform on [-1, 1): mean 0, deviation 1/sqrt(3); the mean within 4 standard errors.
    EXPECT_LT(std::abs(m.Mean), 4 / std::sqrt(3.0 * n));
    EXPECT_NEAR(m.Deviation, 1 / std::sqrt(3.0), 0.01);
}

TEST_F(Random, NormalDrawsHaveMeanZeroAndDeviationOne) {
    e.AddExpr("randomg");
    const int n = 200000;
    const TMoments m = Draw(e, n);
    EXPECT_LT(std::abs(m.Mean), 4 / std::sqrt(double(n)));
    // The standard error of a normal sample's deviation is about 1/sqrt(2n).
    EXPECT_LT(std::abs(m.Deviation - 1), 4 / std::sqrt(2.0 * n));
}

TEST_F(Random, RandgTakesMeanAndDeviation) {
    e.AddExpr("randg(5, 10)");
    const int n = 200000;
    const TMoments m = Draw(e, n);
    EXPECT_LT(std::abs(m.Mean - 5), 4 * 10 / std::sqrt(double(n)));
    EXPECT_LT(std::abs(m.Deviation - 10), 4 * 10 / std::sqrt(2.0 * n));
    EXPECT_EQ(Raised("randg(1, av)"), "randg: mu and sigma must be real scalars");
    EXPECT_EQ(Raised("randg(i, 1)"), "randg: mu and sigma must be real scalars");
}

TEST_F(Random, OneDrawPerEvaluationOfTheNode) {
    FillVector(5);
    e.AddExpr("av + random");
    TVec& r = e.EvaluateVector();
    const double offset = r[0];
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[k] - offset, k, 1e-5);
    const double again = e.EvaluateVector()[0];
    EXPECT_NE(again, offset);
    // Never folded into a constant: two evaluations differ.
    e.ClearExpressions();
    e.AddExpr("random*0 + randomg");
    EXPECT_NE(e.EvaluateDouble(), e.EvaluateDouble());
}

}  // namespace
}  // namespace test_random

}  // namespace builtin_tests

// The random-number built-ins: range and moments of the draws, one draw per evaluation
// of a node, and randg drawing as randomg does.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/string_list.h"
#include "tests/expression/builtins/builtin_test_support.h"
#include "tests/support/oracle_table.h"

namespace builtin_tests {

namespace test_random {
namespace {

using Random = BuiltinTest;

struct TMoments {
    double Mean = 0, Deviation = 0;
};

// Mean and deviation of N evaluations of the engine's expression, from a fixed seed of the
// runtime generator (so the test draws the same values every run).
TMoments Draw(TRixExpression& e, int N, double* Lowest = nullptr, double* Highest = nullptr) {
    const uint32_t saved = RandSeed();
    SetRandSeed(20000417u);
    double sum = 0, sum2 = 0;
    for (int k = 0; k < N; ++k) {
        const double x = e.EvaluateDouble();
        sum += x;
        sum2 += x * x;
        if (Lowest) *Lowest = std::min(*Lowest, x);
        if (Highest) *Highest = std::max(*Highest, x);
    }
    SetRandSeed(saved);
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

// randg's arguments are evaluated and not read: randg(5, 10) draws standard normal values,
// whatever kind its arguments have; its help text says so.
TEST_F(Random, RandgDrawsStandardNormalValues) {
    e.AddExpr("randg(5, 10)");
    const int n = 200000;
    const TMoments m = Draw(e, n);
    EXPECT_LT(std::abs(m.Mean), 4 / std::sqrt(double(n)));
    EXPECT_LT(std::abs(m.Deviation - 1), 4 / std::sqrt(2.0 * n));
    FillVector(3);
    for (const char* text : {"randg(1, av)", "randg(i, 1)", "randg(q, 'text')"}) {
        e.ClearExpressions();
        e.AddExpr(text);
        EXPECT_TRUE(std::isfinite(e.EvaluateDouble())) << text;
    }
    TStringList names, help;
    e.GetFuncList(&names, &help, false);
    const int randg = names.IndexOf("randg");
    ASSERT_GE(randg, 0);
    EXPECT_EQ(help.Strings(randg),
              "randg(): random value with Gaussian distribution with standard params - Mean = 0, StdDev = 1");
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

// The draws of "random", "randomg" and "randg" over a grid of mean and deviation, from
// the runtime generator's seed set to the row's (tools/random_sweep.py, scipy.stats):
// finite, "random" in [-1, 1), and within the row's Kolmogorov-Smirnov bound of the stated
// distribution at its quantile points (a false alarm below 1e-9 per row).
TEST_F(Random, DrawsFollowTheirDistributionOverTheParameterGrid) {
    const uint32_t saved = RandSeed();
    TDoubleValue& mu = *e.DefineDouble("mu");
    TDoubleValue& sigma = *e.DefineDouble("sigma");
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"ExprRandom", "random"}, {"ExprRandomg", "randomg"}, {"ExprRandg", "randg(mu, sigma)"}};
    for (const auto& [kind, text] : kinds) {
        CheckOracleRows("random_sweep.txt", kind, 0, 5, [&, kind = kind, text = text](const OracleRow& row) -> std::string {
            const std::vector<double>& w = row.values;
            mu.SetDoubleValue(w.at(0));
            sigma.SetDoubleValue(w.at(1));
            e.ClearExpressions();
            e.AddExpr(text);
            SetRandSeed(static_cast<uint32_t>(w.at(2)));
            const int n = static_cast<int>(w.at(3));
            std::vector<double> draws(static_cast<size_t>(n));
            for (double& x : draws) {
                x = e.EvaluateDouble();
                if (!std::isfinite(x)) return " not finite";
                if (kind == "ExprRandom" && (x < -1 || x >= 1)) return " outside -1 .. 1: " + std::to_string(x);
            }
            std::sort(draws.begin(), draws.end());
            double distance = 0;
            for (size_t j = 5; j + 1 < w.size(); j += 2) {
                const auto below = std::upper_bound(draws.begin(), draws.end(), w[j]);
                distance = std::max(distance, std::fabs(double(below - draws.begin()) / n - w[j + 1]));
            }
            if (distance > w.at(4)) return " distance " + std::to_string(distance) + " above bound";
            return "";
        });
    }
    SetRandSeed(saved);
}

}  // namespace
}  // namespace test_random

}  // namespace builtin_tests

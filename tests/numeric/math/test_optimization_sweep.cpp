// The minimisers on random members of smooth, flat, steep, non-smooth and narrow-valley
// families (tools/numeric/math/optimization_sweep.py): MinBrent against scipy's fminbound
// (the same steps and stop rule), Simplex against the true minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "numeric/core/precision_traits.h"
#include "numeric/math/optimization.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_optimization_sweep {

namespace {

constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);
constexpr const char* Table = "numeric/math/optimization_sweep.txt";

double OneDimensional(const std::string& family, double c, double s, double x) {
    const double d = x - c;
    if (family == "parabola") return s * d * d;
    if (family == "quartic") return d * d * d * d;
    if (family == "vee") return s * std::fabs(d);
    if (family == "coshs") return std::cosh(s * d);
    if (family == "skew") return std::exp(s * d) - s * d;
    ADD_FAILURE() << "unknown family " << family;
    return NaN;
}

double SeveralDimensional(const std::string& family, double s, const TVec& p) {
    const int n = p.Length();
    const auto x = [&](int i) { return double(p.Values()[i]); };
    double f = 0;
    if (family == "bowl") {
        for (int i = 0; i < n; ++i) f += std::pow(s, i) * (x(i) - 1) * (x(i) - 1);
    } else if (family == "rosenbrock") {
        for (int i = 0; i + 1 < n; ++i)
            f += s * (x(i + 1) - x(i) * x(i)) * (x(i + 1) - x(i) * x(i)) + (1 - x(i)) * (1 - x(i));
    } else if (family == "valley") {
        f = (x(0) - x(1)) * (x(0) - x(1)) * s + (x(0) + x(1) - 2) * (x(0) + x(1) - 2);
    } else {
        ADD_FAILURE() << "unknown family " << family;
    }
    return f;
}

}  // namespace

TEST(OptimizationSweep, MinBrentAgreesWithFminbound) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "brent")) {
        const std::string& family = row.words.at(1);
        const double c = row.values.at(0), s = row.values.at(1);
        const TSample ax = TSample(row.values.at(2)), bx = TSample(row.values.at(3));
        const double tol = row.values.at(4), expected = row.values.at(5);
        const TObjectiveFunction f = [&](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
            return TSample(OneDimensional(family, c, s, Pars.Values()[0]));
        };
        TSample x = NaN;
        const int passes = MinBrent(ax, bx, f, {}, {}, x, 500, TSample(tol), nullptr);
        // Both stop once the point lies within 2 tol1 of the middle of a bracket that holds
        // the minimum. Where the objective's minimum value is 1 (coshs, skew) its rounded
        // values cannot tell points within sqrt(2 eps)/s of the minimum apart; and x itself
        // is resolved to the sample's precision only (the single build may run out of
        // passes, the last of MaxIter + 1, before the bracket is small enough).
        const double eps = TPrecisionTraits::Epsilon;
        const double scale = std::max({std::fabs(expected), std::fabs(double(ax)), std::fabs(double(bx))});
        const double tol1 = 1.4901161194e-8 * std::fabs(expected) + tol / 3;
        const double flat = family == "coshs" || family == "skew" ? std::sqrt(2 * eps) / s : 0;
        EXPECT_NEAR(double(x), expected, 6 * tol1 + 4 * flat + 64 * eps * scale) << OracleRowTrace(Table, row);
        EXPECT_GE(x, std::min(ax, bx)) << OracleRowTrace(Table, row);
        EXPECT_LE(x, std::max(ax, bx)) << OracleRowTrace(Table, row);
        EXPECT_LE(passes, 501) << OracleRowTrace(Table, row);
        if (DoubleBuild) {
            EXPECT_LT(passes, 501) << OracleRowTrace(Table, row);
        }
    }
}

TEST(OptimizationSweep, SimplexFindsTheMinimum) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "simplex")) {
        const std::string& family = row.words.at(1);
        const int n = int(row.values.at(0));
        const double s = row.values.at(1);
        TSampleArray pars(n);
        for (int i = 0; i < n; ++i) pars[i] = TSample(row.values.at(2 + i));
        const double tol = DoubleBuild ? row.values.at(2 + n) : 1e-5;  // the table's is below single resolution
        const TObjectiveFunction f = [&](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
            return TSample(SeveralDimensional(family, s, Pars));
        };
        TSample fmin = NaN;
        TOptStopReason reason = srNone;
        TVec start;
        start.Size(n);
        for (int i = 0; i < n; ++i) start.Values()[i] = pars[i];
        const TSample fstart = TSample(SeveralDimensional(family, s, start));
        const int passes = Simplex(f, pars, {}, {}, fmin, reason, 100000, TSample(tol), nullptr);
        EXPECT_EQ(reason, srSmallSimplex) << OracleRowTrace(Table, row);
        EXPECT_LT(passes, 100000) << OracleRowTrace(Table, row);
        EXPECT_LE(fmin, fstart) << OracleRowTrace(Table, row);
        // In single precision the rounded values of the narrow bowls and valleys can let the
        // simplex collapse short of the minimum: there only the descent is held.
        if (!DoubleBuild) continue;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(pars[i], row.values.at(3 + n + i), 1e-5) << OracleRowTrace(Table, row) << " " << i;
        EXPECT_NEAR(fmin, row.values.at(3 + 2 * n), 1e-9) << OracleRowTrace(Table, row);
    }
}

}  // namespace test_optimization_sweep
}  // namespace

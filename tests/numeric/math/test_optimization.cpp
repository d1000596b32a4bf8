// The minimisers against scipy.optimize (fminbound, Nelder-Mead from the same start
// simplex; tools/numeric/special_matrices_reference.py), their logs, limits and stop reasons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "numeric/math/number_text.h"
#include "numeric/math/optimization.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"
#include "tests/support/special_matrices_reference.h"

namespace {
namespace test_optimization {

namespace {

constexpr double Eps = TPrecisionTraits::Epsilon;
const double SqrtEps = std::sqrt(Eps);

using TScalarFn = std::function<double(double)>;
using TVectorFn = std::function<double(const std::vector<double>&)>;

// The objectives of the reference script, by name.
const std::map<std::string, TScalarFn>& ScalarObjectives() {
    static const std::map<std::string, TScalarFn> f = {
        {"parabola", [](double x) { return (x - 2) * (x - 2); }},
        {"quartic", [](double x) { return x * x * x * x - 3 * x * x * x + 2; }},
        {"cosh", [](double x) { return std::cosh(x - 0.75) + 0.5 * x; }},
    };
    return f;
}

const std::map<std::string, TVectorFn>& VectorObjectives() {
    static const std::map<std::string, TVectorFn> f = {
        {"bowl", [](const std::vector<double>& p) { return (p[0] - 1) * (p[0] - 1) + 2 * (p[1] + 0.5) * (p[1] + 0.5); }},
        {"rosenbrock",
         [](const std::vector<double>& p) {
             return 100 * (p[1] - p[0] * p[0]) * (p[1] - p[0] * p[0]) + (1 - p[0]) * (1 - p[0]);
         }},
        {"three",
         [](const std::vector<double>& p) {
             return (p[0] - 0.5) * (p[0] - 0.5) + 3 * (p[1] + 1.5) * (p[1] + 1.5) + (p[2] - 2) * (p[2] - 2) +
                    0.25 * p[0] * p[1];
         }},
    };
    return f;
}

std::vector<double> AsDoubles(const TVec& Pars) {
    std::vector<double> p(Pars.Length());
    for (int i = 0; i < Pars.Length(); ++i) p[i] = Pars.Values()[i];
    return p;
}

TObjectiveFunction Scalar(const TScalarFn& f) {
    return [f](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
        return TSample(f(Pars.Values()[0]));
    };
}

TObjectiveFunction Vector(const TVectorFn& f) {
    return [f](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
        return TSample(f(AsDoubles(Pars)));
    };
}

}  // namespace

// ---- MinBrent ---------------------------------------------------------------------------

TEST(MinBrent, FindsTheMinimaScipyFinds) {
    for (const OracleRow& row : SpecialRixRows("fminbound")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const TScalarFn& f = ScalarObjectives().at(row.words.at(1));
        TSample x = NaN;
        const int passes = MinBrent(TSample(row.values.at(0)), TSample(row.values.at(1)), Scalar(f), {}, {}, x, 50,
                                    TSample(100 * Eps), nullptr);
        const double expected = row.values.at(2);
        EXPECT_NEAR(x, expected, 4 * SqrtEps * std::max(1.0, std::fabs(expected)));
        EXPECT_GT(passes, 1);
        EXPECT_LE(passes, 51);
    }
}

TEST(MinBrent, PassesTheConstantsThroughAndStopsAtTheLimit) {
    const std::vector<TSample> consts = {TSample(0.5), TSample(3)};
    TStringList marker;
    TObject* const objects[] = {&marker};
    int calls = 0;
    const TObjectiveFunction f = [&](const TVec& Pars, std::span<const TSample> Consts,
                                     std::span<TObject* const> ObjConsts) {
        ++calls;
        EXPECT_EQ(Pars.Length(), 1);
        EXPECT_EQ(Consts.data(), consts.data());
        EXPECT_EQ(Consts.size(), 2u);
        EXPECT_EQ(ObjConsts.size(), 1u);
        EXPECT_EQ(ObjConsts[0], &marker);
        const TSample d = Pars.Values()[0] - Consts[0];
        return d * d + Consts[1];
    };
    TSample x = 0;
    MinBrent(-4, 4, f, consts, objects, x, 100, TSample(1e-5), nullptr);
    EXPECT_NEAR(x, 0.5, std::max(1e-4, 4 * SqrtEps));
    // MaxIter 0: one pass at most, so at most one step after the first point.
    calls = 0;
    EXPECT_EQ(MinBrent(-4, 4, f, consts, objects, x, 0, TSample(1e-5), nullptr), 1);
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_EQ(MinBrent(-4, 4, f, consts, objects, x, 3, TSample(1e-5), nullptr), 4);
    EXPECT_EQ(calls, 5);
}

TEST(MinBrent, LogsEveryStepWithTheToleranceDigits) {
    TStringList log;
    TSample x = 0;
    const TObjectiveFunction parabola = Scalar(ScalarObjectives().at("parabola"));
    MinBrent(0, 5, parabola, {}, {}, x, 20, TSample(2.220446049250313e-16), &log);
    ASSERT_GE(log.Count(), 3);
    EXPECT_EQ(log.Strings(0), "MinBrent");
    EXPECT_EQ(log.Strings(1), "Iteration x");
    EXPECT_EQ(log.Text().substr(0, 22), "MinBrent\r\nIteration x\r");
    // The first step line: pass 1 numbered 2, and the golden-section start point with 16
    // digits.
    const TSample start = TSample(0.5) * (3 - std::sqrt(TSample(5))) * 5;
    EXPECT_EQ(log.Strings(2), "0002\t" + SampleToStr(start, 16, 16));
    // Tol 1e-3 gives 3 digits.
    log.Clear();
    const int passes = MinBrent(0, 5, parabola, {}, {}, x, 200, TSample(1e-3), &log);
    EXPECT_EQ(log.Strings(2), "0002\t1.91");
    // One line per pass that took a step (all but the last, which found the interval
    // small enough); the last line is numbered like the pass count.
    EXPECT_LT(passes, 201);
    EXPECT_EQ(log.Count(), 2 + passes - 1);
    EXPECT_EQ(log.Strings(log.Count() - 1).substr(0, 5), SampleToStr(TSample(passes), "0000") + "\t");
}

TEST(MinBrent, WarnsWhenTheObjectiveIsNaN) {
    TStringList log;
    TSample x = 0;
    const TObjectiveFunction f = [](const TVec&, std::span<const TSample>, std::span<TObject* const>) {
        return NaN;
    };
    const int passes = MinBrent(0, 1, f, {}, {}, x, 2, TSample(1e-6), &log);
    EXPECT_EQ(passes, 3);
    ASSERT_EQ(log.Count(), 2 + 2 * 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.Strings(2 + 2 * i).substr(0, 5), SampleToStr(TSample(i + 2), "0000") + "\t");
        EXPECT_EQ(log.Strings(3 + 2 * i),
                  "The target function for minimization returned NAN (not-a-number). The minimization result is "
                  "not valid.");
    }
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 1);
}

// ---- Simplex ----------------------------------------------------------------------------

TEST(Simplex, FindsTheMinimaNelderMeadFinds) {
    for (const OracleRow& row : SpecialRixRows("simplex")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const TVectorFn& f = VectorObjectives().at(row.words.at(1));
        const int n = static_cast<int>(row.values.at(0));
        TSampleArray pars(n);
        for (int i = 0; i < n; ++i) pars[i] = TSample(row.values.at(1 + i));
        TSample fmin = NaN;
        TOptStopReason reason = srNone;
        const int passes = Simplex(Vector(f), pars, {}, {}, fmin, reason, 10000, TSample(100 * Eps), nullptr);
        EXPECT_EQ(reason, srSmallSimplex);
        EXPECT_GT(passes, 1);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(pars[i], row.values.at(1 + n + i), 10 * SqrtEps) << i;
        // The reported minimum is the objective at the reported point.
        std::vector<double> p(pars.begin(), pars.end());
        EXPECT_EQ(fmin, TSample(f(p)));
        EXPECT_NEAR(fmin, row.values.at(1 + 2 * n), 1e3 * Eps * std::max(1.0, std::fabs(row.values.at(1 + 2 * n))));
    }
}

TEST(Simplex, StartsFromThePointAndItsScaledNeighbours) {
    struct Case {
        TSampleArray Pars;
        std::vector<TSampleArray> Vertices;
    };
    const Case cases[] = {
        {{0, 0}, {{TSample(0.0025), 0}, {0, TSample(0.0025)}, {0, 0}}},
        {{2, -4}, {{TSample(2) * TSample(1.05), -4}, {2, TSample(-4) * TSample(1.05)}, {2, -4}}},
        {{3}, {{TSample(3) * TSample(1.05)}, {3}}},
    };
    for (const Case& c : cases) {
        std::vector<TSampleArray> calls;
        const TObjectiveFunction f = [&](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
            calls.emplace_back(Pars.Values(), Pars.Values() + Pars.Length());
            TSample s = 0;
            for (int i = 0; i < Pars.Length(); ++i) s += Pars.Values()[i] * Pars.Values()[i];
            return s;
        };
        TSampleArray pars = c.Pars;
        TSample fmin;
        TOptStopReason reason;
        Simplex(f, pars, {}, {}, fmin, reason, 0, TSample(1e-9), nullptr);
        ASSERT_GE(calls.size(), c.Vertices.size());
        for (size_t k = 0; k < c.Vertices.size(); ++k) EXPECT_EQ(calls[k], c.Vertices[k]) << k;
    }
}

TEST(Simplex, StopReasonsAndTheLog) {
    const TObjectiveFunction bowl = Vector(VectorObjectives().at("bowl"));
    TSampleArray pars = {0, 0};
    TSample fmin = 0;
    TOptStopReason reason = srNone;
    TStringList log;
    // MaxIter 0: one pass, then the limit.
    EXPECT_EQ(Simplex(bowl, pars, {}, {}, fmin, reason, 0, TSample(1e-6), &log), 1);
    EXPECT_EQ(reason, srMaxIterations);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Strings(0), "Simplex");
    EXPECT_EQ(log.Strings(1), "Iteration\tFun");
    // The best start value, 1.49500625, with 6 digits for Tol 1e-6.
    EXPECT_EQ(log.Strings(2), "0000\t1.49501");
    // ... unless the tolerance is met at once.
    pars = {0, 0};
    EXPECT_EQ(Simplex(bowl, pars, {}, {}, fmin, reason, 0, 1, nullptr), 1);
    EXPECT_EQ(reason, srSmallSimplex);
    // A full run logs one line per pass, counted from 0, with the best value so far.
    pars = {0, 0};
    log.Clear();
    const int passes = Simplex(bowl, pars, {}, {}, fmin, reason, 1000, TSample(1e-4), &log);
    EXPECT_EQ(reason, srSmallSimplex);
    ASSERT_EQ(log.Count(), 2 + passes);
    EXPECT_EQ(log.Strings(log.Count() - 1).substr(0, 5), SampleToStr(TSample(passes - 1), "0000") + "\t");
    // The best value starts at MaxValue, 1.797693134862315e308 (a hair below the largest
    // double): an objective that is infinite everywhere logs that.
    const TObjectiveFunction infinite = [](const TVec&, std::span<const TSample>, std::span<TObject* const>) {
        return TSample(INF);
    };
    pars = {0, 0};
    log.Clear();
    Simplex(infinite, pars, {}, {}, fmin, reason, 0, TSample(1e-16), &log);
    ASSERT_EQ(log.Count(), 3);
    const double maxValue = 1.797693134862315e308;  // beyond the single build's range
    EXPECT_EQ(log.Strings(2), "0000\t" + SampleToStr(TPrecisionTraits::Single ? INF : TSample(maxValue), 16, 16));
    // A NaN coordinate ends the run at once with no reason.
    pars = {NaN, 1};
    EXPECT_EQ(Simplex(bowl, pars, {}, {}, fmin, reason, 1000, TSample(1e-4), nullptr), 1);
    EXPECT_EQ(reason, srNone);
}

TEST(Simplex, ShrinkingEvaluatesTheMovedVertices) {
    // A non-convex objective on which the first pass neither reflects nor contracts:
    // f(1) = 0 is the best vertex, f(1.05) = 1 the worst, the reflection 0.95 gives 2
    // and the contraction 1.025 gives 3, so every vertex moves halfway to the best.
    std::vector<TSample> calls;
    const TObjectiveFunction f = [&](const TVec& Pars, std::span<const TSample>, std::span<TObject* const>) {
        const TSample x = Pars.Values()[0];
        calls.push_back(x);
        if (std::fabs(x - 1) < TSample(0.001)) return TSample(0);
        if (x < 1) return TSample(2);
        return x < TSample(1.04) ? TSample(3) : TSample(1);
    };
    TSampleArray pars = {1};
    TSample fmin = 0;
    TOptStopReason reason;
    EXPECT_EQ(Simplex(f, pars, {}, {}, fmin, reason, 1, TSample(1e-6), nullptr), 2);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_NEAR(calls[2], 0.95, 1e-6);
    EXPECT_NEAR(calls[3], 1.025, 1e-6);
    // The moved vertex is evaluated again; the best one keeps its value.
    EXPECT_EQ(calls[4], calls[3]);
    EXPECT_EQ(pars[0], 1);
    EXPECT_EQ(fmin, 0);
}

TEST(Simplex, ObjectiveExceptionsPassThrough) {
    const TObjectiveFunction f = [](const TVec&, std::span<const TSample>, std::span<TObject* const>) -> TSample {
        throw EConvertError("objective failed");
    };
    TSampleArray pars = {1, 2};
    TSample fmin = 0, x = 0;
    TOptStopReason reason;
    EXPECT_THROW(Simplex(f, pars, {}, {}, fmin, reason, 10, TSample(1e-6), nullptr), EConvertError);
    EXPECT_THROW(MinBrent(0, 1, f, {}, {}, x, 10, TSample(1e-6), nullptr), EConvertError);
    // The pooled temporaries went back: the next runs work as before.
    TSampleArray p2 = {0, 0};
    Simplex(Vector(VectorObjectives().at("bowl")), p2, {}, {}, fmin, reason, 1000, TSample(1e-4), nullptr);
    EXPECT_EQ(reason, srSmallSimplex);
}

}  // namespace test_optimization
}  // namespace

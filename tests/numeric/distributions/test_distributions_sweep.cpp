#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

// Every density, distribution function and inverse at random points over wide ranges of
// its arguments (tails down to 1e-300, shapes and scales from 1e-3 to 1e6, integer
// parameters up to 1e6), against scipy and mpmath (tools/numeric/distributions/distributions_sweep.py).
// The double forms are called, which both builds share.

namespace {
namespace test_distributions_sweep {

namespace {

namespace ds = distributions;
using Args = std::vector<double>;
using Function = std::function<double(const Args&)>;

template <class X, class... P, size_t... I>
double Call(double (*f)(X, P...), const Args& v, std::index_sequence<I...>) {
    return f(static_cast<X>(v[0]), static_cast<P>(v[I + 1])...);
}

template <class X, class... P>
void Add(std::map<std::string, Function>& m, const std::string& name, double (*f)(X, P...)) {
    m[name] = [f](const Args& v) { return Call(f, v, std::index_sequence_for<P...>{}); };
}

// f at a row's arguments; false, with a failure, when it raises.
bool Evaluate(const Function& f, const Args& args, const std::string& trace, double& got) {
    try {
        got = f(args);
        return true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << trace << ": raised " << e.what();
        return false;
    }
}

std::map<std::string, Function> Functions() {
    std::map<std::string, Function> m;
#define ADD3(Name) \
    Add(m, #Name "PDF", ds::Name##PDF), Add(m, #Name "CDF", ds::Name##CDF), Add(m, #Name "CDFInv", ds::Name##CDFInv)
    ADD3(Beta); ADD3(ChiSquare); ADD3(Erlang); ADD3(Exp); ADD3(FatigueLife); ADD3(F);
    ADD3(Gamma); ADD3(GenExtValue); ADD3(GenPareto); ADD3(Gumbel); ADD3(InverseChiSquare);
    ADD3(InverseGaussian); ADD3(JohnsonSB); ADD3(JohnsonUB); ADD3(Laplace); ADD3(Logistic);
    ADD3(LogNormal); ADD3(LogWeibull); ADD3(Maxwell); ADD3(Normal); ADD3(Pareto); ADD3(Power);
    ADD3(Rayleigh); ADD3(Student); ADD3(Triangular); ADD3(Weibull);
    // No Cauchy distribution function and no uniform inverse in the library; the round trip
    // of the Cauchy inverse checks against the closed form.
    Add(m, "CauchyPDF", ds::CauchyPDF), Add(m, "CauchyCDFInv", ds::CauchyCDFInv);
    m["CauchyCDF"] = [](const Args& v) {
        const double z = (v[0] - v[1]) / v[2];
        return z < 0 ? std::atan(-1 / z) / std::numbers::pi : 0.5 + std::atan(z) / std::numbers::pi;
    };
    Add(m, "UniformPDF", ds::UniformPDF), Add(m, "UniformCDF", ds::UniformCDF);
    ADD3(Bernoulli); ADD3(Binom); ADD3(Geometric); ADD3(HypGeometric); ADD3(Logarithmic);
    ADD3(NegBinom); ADD3(Poisson); ADD3(UniformD);
    Add(m, "ZipfPDF", static_cast<double (*)(int, double, int)>(ds::ZipfPDF));
    Add(m, "ZipfCDF", ds::ZipfCDF), Add(m, "ZipfCDFInv", ds::ZipfCDFInv);
#undef ADD3
    return m;
}

// Relative tolerance where the result is well conditioned. Relative changes of the
// arguments of eps move an exact result by eps·condition (the table's last column), so
// the tolerance grows with it.
double Tolerance(const std::string& name, double condition) {
    static const char* const discrete[] = {"Bernoulli", "Binom", "Geometric", "HypGeometric", "Logarithmic",
                                           "NegBinom", "Poisson", "UniformD", "Zipf"};
    double base = 1e-10;
    for (const char* d : discrete)
        if (name == std::string(d) + "CDFInv") base = 0;  // an exact count
    // The Zipf normaliser is a generalised harmonic number of the build's precision.
    if (name.starts_with("Zipf") && base > 0) base = std::max(base, double(TPrecisionTraits::DistributionTolerance));
    return std::max(base, 64 * 2.220446049250313e-16 * condition);
}

}  // namespace

TEST(DistributionSweep, AgreeWithScipyOverWideRanges) {
    const auto functions = Functions();
    const auto rows = ReadOracleTable("numeric/distributions/distributions_sweep.txt");
    ASSERT_GT(rows.size(), 200u);
    for (const auto& row : rows) {
        std::string trace = OracleRowTrace("numeric/distributions/distributions_sweep.txt", row);
        std::ostringstream values;
        values.precision(17);
        for (const double v : row.values) values << ' ' << v;
        trace += values.str();
        const std::string& name = row.words.at(0);
        const auto f = functions.find(name);
        if (f == functions.end()) {
            ADD_FAILURE() << trace << ": unknown function";
            continue;
        }
        ASSERT_GE(row.values.size(), 3u) << trace;
        const Args args(row.values.begin(), row.values.end() - 2);
        const double expected = row.values[row.values.size() - 2], condition = row.values.back();
        double got;
        if (!Evaluate(f->second, args, trace, got)) continue;
        EXPECT_NEAR(got, expected, Tolerance(name, condition) * std::fabs(expected)) << trace;
    }
}

// Every inverse inverts over the whole range: p log-uniform in [1e-12, 1 − 1e-12] on both
// tails, shapes and scales from 1e-3 to 1e8, integer parameters up to the largest count
// (tools/numeric/distributions/distributions_inverse_sweep.py, whose quantiles come from the tails of
// scipy and mpmath). A continuous quantile is right when its smaller tail is p (or 1 − p)
// to 1e-8: that allows 1e-8/condition relative in x, condition = x·f(x)/tail (the
// table's last column). A count, and a quantile beyond the doubles (0, 1 or INF,
// condition 0), must be exact. Below 1/2 the library's own distribution function must
// also give p back where x carries the digits for it.
TEST(DistributionSweep, InversesInvertOverTheWholeRange) {
    const auto functions = Functions();
    const auto rows = ReadOracleTable("numeric/distributions/distributions_inverse_sweep.txt");
    ASSERT_GT(rows.size(), 150u);
    for (const auto& row : rows) {
        const std::string trace = OracleRowTrace("numeric/distributions/distributions_inverse_sweep.txt", row);
        const std::string& name = row.words.at(0);
        const auto f = functions.find(name);
        ASSERT_NE(f, functions.end()) << trace;
        ASSERT_GE(row.values.size(), 3u) << trace;
        const Args args(row.values.begin(), row.values.end() - 2);
        const double expected = row.values[row.values.size() - 2], condition = row.values.back();
        double got;
        if (!Evaluate(f->second, args, trace, got)) continue;
        if (condition == 0) {
            EXPECT_EQ(got, expected) << trace;
            continue;
        }
        const double eps = 2.220446049250313e-16;
        EXPECT_NEAR(got, expected, std::max(1e-8 / condition, 16 * eps) * std::fabs(expected)) << trace;
        // Above a condition of 1e8 one rounding of x moves the tail by more than 1e-8.
        const double p = args[0];
        if (p > 0.5 || !std::isfinite(got) || condition > 1e8) continue;
        Args at = args;
        at[0] = got;
        const double back = functions.at(name.substr(0, name.size() - 3))(at);
        EXPECT_NEAR(back, p, std::max(1e-8, 16 * eps * condition) * p) << trace << " round trip";
    }
}

}  // namespace test_distributions_sweep
}  // namespace

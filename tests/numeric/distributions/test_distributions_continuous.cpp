#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <string>
#include <utility>

#include "numeric/distributions/distributions_continuous.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_distributions_continuous {

namespace {

using Args = std::vector<double>;
using Function = std::function<double(const Args&)>;

TSample S(double v) { return static_cast<TSample>(v); }

// Binds NamePDF/CDF/CDFInv of a distribution: the point, then the parameters in order.
template <class... P, size_t... I>
double Call(TSample (*f)(TSample, P...), const Args& v, std::index_sequence<I...>) {
    return f(S(v[0]), static_cast<P>(v[I + 1])...);
}

template <class... P>
void Add(std::map<std::string, Function>& m, const std::string& name, TSample (*f)(TSample, P...)) {
    m[name] = [f](const Args& v) { return Call(f, v, std::index_sequence_for<P...>{}); };
}

std::map<std::string, Function> Functions() {
    std::map<std::string, Function> m;
#define ADD3(Name) Add(m, #Name "PDF", Name##PDF), Add(m, #Name "CDF", Name##CDF), Add(m, #Name "CDFInv", Name##CDFInv)
    ADD3(Beta); ADD3(ChiSquare); ADD3(Erlang); ADD3(Exp); ADD3(FatigueLife); ADD3(F); ADD3(Gamma);
    ADD3(GenExtValue); ADD3(GenPareto); ADD3(InverseChiSquare); ADD3(InverseGaussian); ADD3(JohnsonSB);
    ADD3(JohnsonUB); ADD3(Laplace); ADD3(Logistic); ADD3(LogNormal); ADD3(LogWeibull); ADD3(Maxwell);
    ADD3(Normal); ADD3(Pareto); ADD3(Power); ADD3(Rayleigh); ADD3(Student); ADD3(Triangular); ADD3(Weibull);
#undef ADD3
    Add(m, "CauchyPDF", CauchyPDF);
    Add(m, "CauchyCDFInv", CauchyCDFInv);
    Add(m, "UniformPDF", UniformPDF);
    Add(m, "UniformCDF", UniformCDF);
    Add(m, "BoseEinsteinPDF", BoseEinsteinPDF);
    Add(m, "BoseEinsteinCDF", BoseEinsteinCDF);
    Add(m, "FermiDiracPDF", FermiDiracPDF);
    Add(m, "FermiDiracCDF", FermiDiracCDF);
    for (const bool minimum : {true, false}) {
        const std::string side = minimum ? "GumbelMin" : "GumbelMax";
        m[side + "PDF"] = [=](const Args& v) { return GumbelPDF(S(v[0]), S(v[1]), S(v[2]), minimum); };
        m[side + "CDF"] = [=](const Args& v) { return GumbelCDF(S(v[0]), S(v[1]), S(v[2]), minimum); };
        m[side + "CDFInv"] = [=](const Args& v) { return GumbelCDFInv(S(v[0]), S(v[1]), S(v[2]), minimum); };
    }
    return m;
}

// Tolerances of the iterative inverses: the Newton iterations on the beta function stop
// at a relative step of 2^-26, which the transforms of FCDFInv and StudentCDFInv can
// enlarge a few times; the one on the gamma function also stops at an absolute step of
// 1.49e-8; the inverse Gaussian's bisection stops at a bracket of 1.49e-8.
bool CloseEnough(const std::string& name, double got, double expected) {
    const double tol = TPrecisionTraits::DistributionTolerance;
    if (name == "BetaCDFInv" || name == "FCDFInv" || name == "StudentCDFInv")
        return OracleClose(got, expected, std::max(tol, 1e-7));
    if (name == "GammaCDFInv" || name == "ChiSquareCDFInv" || name == "ErlangCDFInv" || name == "MaxwellCDFInv")
        return OracleClose(got, expected, tol) || std::fabs(got - expected) <= 1.5e-8;
    if (name == "InverseGaussianCDFInv") return std::fabs(got - expected) <= 1.5e-8 + tol * std::fabs(expected);
    return OracleClose(got, expected, tol);
}

}  // namespace

TEST(ContinuousDistributions, AgreeWithOracleTable) {
    const auto functions = Functions();
    const auto rows = ReadOracleTable("numeric/distributions/distributions_continuous.txt");
    ASSERT_GT(rows.size(), 500u);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        const auto f = functions.find(name);
        if (f == functions.end()) {
            ADD_FAILURE() << "unknown function " << name << " in line " << row.line;
            continue;
        }
        const Args args(row.values.begin(), row.values.end() - 1);
        const double expected = row.values.back(), got = f->second(args);
        EXPECT_TRUE(CloseEnough(name, got, expected)) << name << " (table line " << row.line << "): got " << got << ", expected " << expected;
    }
}

namespace {

struct Fixed {
    const char* what;
    double got, expected;
};

bool Same(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return got == static_cast<TSample>(expected);
}

}  // namespace

// Guards, special points and the fixed values the functions name.
TEST(ContinuousDistributions, GuardsAndFixedValues) {
    const Fixed cases[] = {
        {"ExpPDF(0, 2)", ExpPDF(0, 2), 0.5},
        {"ExpPDF(1, 0)", ExpPDF(1, 0), 0},
        {"ExpCDF(1, -1)", ExpCDF(1, -1), 0},
        {"ExpCDFInv(1, 2)", ExpCDFInv(1, 2), INF},
        {"ExpCDFInv(0.5, 0)", ExpCDFInv(S(0.5), 0), NaN},
        {"GammaCDF(0, 2, 1)", GammaCDF(0, 2, 1), NaN},
        {"GammaPDF(0, 0.5, 1)", GammaPDF(0, S(0.5), 1), INF},
        {"GammaPDF(0, 1, 2)", GammaPDF(0, 1, 2), 0.5},
        {"GammaPDF(-1, 2, 1)", GammaPDF(-1, 2, 1), 0},
        {"GammaPDF(1, 2, 0)", GammaPDF(1, 2, 0), NaN},
        {"GammaCDFInv(1, 2, 3)", GammaCDFInv(1, 2, 3), INF},
        {"GammaCDFInv(0, 2, 3)", GammaCDFInv(0, 2, 3), 0},
        {"GammaCDFInv(0.5, -1, 3)", GammaCDFInv(S(0.5), -1, 3), NaN},
        {"ChiSquareCDFInv(0, 3)", ChiSquareCDFInv(0, 3), 0},
        {"ChiSquarePDF(1, 0)", ChiSquarePDF(1, 0), NaN},
        {"NormalCDFInv(0, 0, 1)", NormalCDFInv(0, 0, 1), -INF},
        {"NormalCDFInv(1, 0, 1)", NormalCDFInv(1, 0, 1), INF},
        {"NormalCDFInv(0.5, 3, 2)", NormalCDFInv(S(0.5), 3, 2), 3},
        {"NormalCDFInv(1.5, 0, 1)", NormalCDFInv(S(1.5), 0, 1), NaN},
        {"NormalPDF(0, 0, 0)", NormalPDF(0, 0, 0), NaN},
        {"LogisticCDFInv(0, 1, 2)", LogisticCDFInv(0, 1, 2), -INF},
        {"LogisticCDFInv(1, 1, 2)", LogisticCDFInv(1, 1, 2), INF},
        {"TriangularCDFInv(0.5, 0, 1, 0.5)", TriangularCDFInv(S(0.5), 0, 1, S(0.5)), 0.5},
        {"TriangularPDF(0.5, 1, 0, 0.5)", TriangularPDF(S(0.5), 1, 0, S(0.5)), NaN},
        {"FCDFInv(0, 2, 3)", FCDFInv(0, 2, 3), 0},
        {"FCDFInv(1, 2, 3)", FCDFInv(1, 2, 3), INF},
        {"BetaCDFInv(0, 2, 5)", BetaCDFInv(0, 2, 5), 0},
        {"BetaCDFInv(1, 2, 5)", BetaCDFInv(1, 2, 5), 1},
        {"BetaCDF(2, 2, 5)", BetaCDF(2, 2, 5), 1},
        {"BetaCDF(0.5, 0, 5)", BetaCDF(S(0.5), 0, 5), NaN},
        {"WeibullPDF(0, 1, 0.5)", WeibullPDF(0, 1, S(0.5)), INF},
        {"WeibullPDF(0, 3, 1)", WeibullPDF(0, 3, 1), 3},
        {"WeibullPDF(0, 3, 2)", WeibullPDF(0, 3, 2), 0},
        {"WeibullCDFInv(1, 3, 2)", WeibullCDFInv(1, 3, 2), INF},
        {"GenExtValueCDFInv(0, -0.5, 1, 2)", GenExtValueCDFInv(0, S(-0.5), 1, 2), -INF},
        {"GenExtValueCDFInv(1, -0.5, 1, 2)", GenExtValueCDFInv(1, S(-0.5), 1, 2), 5},
        {"GenExtValueCDFInv(0, 0.5, 1, 2)", GenExtValueCDFInv(0, S(0.5), 1, 2), -3},
        {"GenExtValueCDFInv(1, 0.5, 1, 2)", GenExtValueCDFInv(1, S(0.5), 1, 2), INF},
        {"GenExtValueCDFInv(1.5, 0.5, 1, 2)", GenExtValueCDFInv(S(1.5), S(0.5), 1, 2), NaN},
        {"GenExtValuePDF(0, 0.5, 1, 0)", GenExtValuePDF(0, S(0.5), 1, 0), NaN},
        {"GenParetoCDFInv(0, 0.5, 1, 2)", GenParetoCDFInv(0, S(0.5), 1, 2), 1},
        {"GenParetoCDFInv(1, -0.5, 1, 2)", GenParetoCDFInv(1, S(-0.5), 1, 2), 5},
        {"GenParetoCDFInv(1, 0.5, 1, 2)", GenParetoCDFInv(1, S(0.5), 1, 2), INF},
        {"GenParetoPDF(0, 0.5, 1, 2)", GenParetoPDF(0, S(0.5), 1, 2), 0},
        {"PowerCDFInv(0, -1, 1)", PowerCDFInv(0, -1, 1), 0},
        {"PowerCDFInv(0.5, -1, 1)", PowerCDFInv(S(0.5), -1, 1), NaN},
        {"ParetoCDFInv(1, 2, 3)", ParetoCDFInv(1, 2, 3), INF},
        {"ParetoPDF(1, 2, 3)", ParetoPDF(1, 2, 3), NaN},
        {"RayleighCDFInv(1, 2)", RayleighCDFInv(1, 2), INF},
        {"StudentCDFInv(0, 3)", StudentCDFInv(0, 3), -INF},
        {"StudentCDFInv(1, 3)", StudentCDFInv(1, 3), INF},
        {"StudentCDFInv(0.5, 3)", StudentCDFInv(S(0.5), 3), 0},
        {"StudentCDF(0, 3)", StudentCDF(0, 3), 0.5},
        {"LaplaceCDFInv(0.5, 2, 1)", LaplaceCDFInv(S(0.5), 2, 1), 2},
        {"LaplaceCDF(2, 2, 1)", LaplaceCDF(2, 2, 1), 0.5},
        {"CauchyPDF(0, 0, -1)", CauchyPDF(0, 0, -1), NaN},
        {"UniformPDF(5, 0, 1)", UniformPDF(5, 0, 1), 0},
        {"UniformCDF(0.5, 1, 1)", UniformCDF(S(0.5), 1, 1), NaN},
        {"LogNormalCDFInv(0, 1, 2)", LogNormalCDFInv(0, 1, 2), 0},
        {"LogNormalCDFInv(1, 1, 2)", LogNormalCDFInv(1, 1, 2), INF},
        {"InverseChiSquareCDFInv(1.5, 3)", InverseChiSquareCDFInv(S(1.5), 3), NaN},
        {"InverseGaussianCDFInv(0.5, 1, 0)", InverseGaussianCDFInv(S(0.5), 1, 0), NaN},
        {"JohnsonSBCDFInv(0, 0.5, 1.5, 2, -1)", JohnsonSBCDFInv(0, S(0.5), S(1.5), 2, -1), -1},
        {"JohnsonUBCDFInv(0, 0.5, 1.5, 2, -1)", JohnsonUBCDFInv(0, S(0.5), S(1.5), 2, -1), -INF},
        {"MaxwellCDFInv(0.5, 0)", MaxwellCDFInv(S(0.5), 0), NaN},
        {"ErlangCDFInv(0.5, 2, 0)", ErlangCDFInv(S(0.5), 2, 0), NaN},
        {"BoseEinsteinCDF(1, 0.5, 1)", BoseEinsteinCDF(1, S(0.5), 1), NaN},
        {"BoseEinsteinPDF(-1, -1, 1)", BoseEinsteinPDF(-1, -1, 1), 0},
        {"FermiDiracCDF(INF, -1, 1)", FermiDiracCDF(INF, -1, 1), 1},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    // The start a/(a + b) = 0.5 is the median of a symmetric law: the first step is 0.
    EXPECT_EQ(BetaCDFInv(S(0.5), 2, 2), S(0.5));
}

// Values the plain formulas get wrong as probabilities, and loops that never ended on
// infinite or NaN arguments.
TEST(ContinuousDistributions, MendedValuesAndTerminatingLoops) {
    const Fixed cases[] = {
        // A distribution function is never negative, a density never below 0.
        {"ExpCDF(-1, 1)", ExpCDF(-1, 1), 0},
        {"ExpPDF(-1, 1)", ExpPDF(-1, 1), 0},
        {"ErlangPDF(-1, 2, 1)", ErlangPDF(-1, 2, 1), 0},
        {"LogWeibullPDF(0, 0, -1)", LogWeibullPDF(0, 0, -1), NaN},
        {"LogWeibullCDF(0, 0, -1)", LogWeibullCDF(0, 0, -1), NaN},
        {"ParetoPDF(2, -1, 1)", ParetoPDF(2, -1, 1), NaN},
        // Out-of-range probabilities and NaN points give NaN.
        {"FCDFInv(1.5, 2, 3)", FCDFInv(S(1.5), 2, 3), NaN},
        {"FCDFInv(-0.5, 2, 3)", FCDFInv(S(-0.5), 2, 3), NaN},
        {"FCDFInv(NaN, 2, 3)", FCDFInv(NaN, 2, 3), NaN},
        {"BetaCDF(NaN, 2, 3)", BetaCDF(NaN, 2, 3), NaN},
        {"StudentCDF(NaN, 3)", StudentCDF(NaN, 3), NaN},
        {"UniformPDF(NaN, 0, 1)", UniformPDF(NaN, 0, 1), NaN},
        // Finite limits where 0·ln 0 or an end point made the formulas NaN.
        {"BetaPDF(0, 1, 2)", BetaPDF(0, 1, 2), 2},
        {"JohnsonSBPDF(-1, 0.5, 1.5, 2, -1)", JohnsonSBPDF(-1, S(0.5), S(1.5), 2, -1), 0},
        {"JohnsonSBCDFInv(1, 0.5, 1.5, 2, -1)", JohnsonSBCDFInv(1, S(0.5), S(1.5), 2, -1), 1},
        {"TriangularPDF(0, 0, 1, 0)", TriangularPDF(0, 0, 1, 0), 2},
        {"TriangularCDF(0, 0, 1, 0)", TriangularCDF(0, 0, 1, 0), 0},
        {"FatigueLifeCDFInv(0, 1, 0.5, 2)", FatigueLifeCDFInv(0, 1, S(0.5), 2), 1},
        // Infinite and NaN arguments.
        {"NormalCDF(INF, 0, 1)", NormalCDF(INF, 0, 1), 1},
        {"NormalCDF(-INF, 0, 1)", NormalCDF(-INF, 0, 1), 0},
        {"NormalCDF(NaN, 0, 1)", NormalCDF(NaN, 0, 1), NaN},
        {"GammaCDF(INF, 2, 1)", GammaCDF(INF, 2, 1), 1},
        {"ChiSquareCDF(INF, 3)", ChiSquareCDF(INF, 3), 1},
        {"LogNormalCDF(INF, 0, 1)", LogNormalCDF(INF, 0, 1), 1},
        {"BetaCDFInv(NaN, 2, 3)", BetaCDFInv(NaN, 2, 3), NaN},
        {"GammaCDFInv(NaN, 2, 3)", GammaCDFInv(NaN, 2, 3), NaN},
        {"NormalCDFInv(NaN, 0, 1)", NormalCDFInv(NaN, 0, 1), NaN},
        {"InverseGaussianCDFInv(NaN, 1, 1)", InverseGaussianCDFInv(NaN, 1, 1), NaN},
        // A NaN parameter passes the tests mu <= 0 and lambda <= 0: the bisection over a NaN
        // distribution function would end on its lower bound.
        {"InverseGaussianCDFInv(0.3, NaN, 2)", InverseGaussianCDFInv(S(0.3), NaN, 2), NaN},
        {"InverseGaussianCDFInv(0.3, 1, NaN)", InverseGaussianCDFInv(S(0.3), 1, NaN), NaN},
        {"StudentCDFInv(NaN, 3)", StudentCDFInv(NaN, 3), NaN},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    EXPECT_NEAR(BetaPDF(1, 3, 1), 3, 1e-14);
    // The energy distributions' functions depend on the point and reach 1.
    EXPECT_LT(BoseEinsteinCDF(1, -1, 1), BoseEinsteinCDF(2, -1, 1));
    EXPECT_LT(FermiDiracCDF(1, -1, 1), FermiDiracCDF(2, -1, 1));
    EXPECT_TRUE(OracleClose(BoseEinsteinCDF(200, -1, 1), 1, TPrecisionTraits::DistributionTolerance));
}

// The inverse answers from the rising edge for every p up to the mode's probability.
TEST(ContinuousDistributions, TriangularInverseRoundTrips) {
    const double shapes[][3] = {{0, 1, 0.3}, {-2, 3, 2}, {1, 2, 1}, {0, 4, 4}, {0, 10, 7.1}};
    for (const auto& s : shapes) {
        const TSample a = S(s[0]), b = S(s[1]), c = S(s[2]);
        for (int i = 0; i <= 40; ++i) {
            const TSample p = S(i / 40.0);
            const TSample x = TriangularCDFInv(p, a, b, c);
            const bool rising = p <= (c - a) / (b - a);
            EXPECT_TRUE(rising ? x <= c : x >= c) << p << " " << x;
            EXPECT_NEAR(TriangularCDF(x, a, b, c), p, 1e-5 * TPrecisionTraits::Single + 1e-13);
        }
    }
}

TEST(ContinuousDistributions, GammaInverseSettlesForHugeShapes) {
    // With a shape of 1e8 the gamma function's rounding noise exceeds a Newton step
    // tolerance relative to x; the inverse must still answer. Cornish-Fisher: a + z·√a +
    // (z² − 1)/3 + O(a^(−1/2)) with z = Φ⁻¹(0.3).
    const double z = -0.5244005127080407;
    EXPECT_NEAR(distributions::GammaCDFInv(0.3, 1e8, 1), 1e8 + z * 1e4 + (z * z - 1) / 3, 1e-2);
}

// The distance of v from the exact value in units of the exact value's last place.
double Ulps(double v, double exact) {
    const double m = std::fabs(exact);
    return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
}

// The quantile by halving [lo, hi] on p − CDF: at most Round(log2((hi − lo)/lo)) + 1
// halvings, fewer once the bracket is narrower than width.
template <class Cdf>
double ByHalving(double p, double lo, double hi, double width, Cdf cdf) {
    double d = p - cdf(hi);
    if (d * (p - cdf(lo)) > 0) return NAN;
    const int halvings = int(std::nearbyint((std::log(hi - lo) - std::log(lo)) / std::log(2.0))) + 1;
    for (int i = 0; i < halvings; ++i) {
        double mid = (lo + hi) / 2;
        const double e = p - cdf(mid);
        if (e == 0) {
            lo = mid;
        } else if (e * d <= 0) {
            lo = mid;
            mid = hi;
        } else {
            d = e;
        }
        hi = mid;
        if (hi - lo < width) break;
    }
    return (lo + hi) / 2;
}

// The inverse chi-square quantile by halving [eps, 1e6] to a width of eps.
double InverseChiSquareByHalving(double p, int nu) {
    const double eps = 2.220446049250313e-16;
    return ByHalving(p, eps, 1e6, eps, [&](double x) { return distributions::InverseChiSquareCDF(x, nu); });
}

// The inverse chi-square quantile is the point the halving of its bracket finds wherever that
// point holds its digits (mpmath quantiles; above x = 0.25 the bracket's width of eps is below
// a unit of the last place); in the tails and below x of about 0.1, where that width or the
// rounding of p − CDF costs digits, the quantile keeps more of its own.
TEST(ContinuousDistributions, InverseChiSquareInverseHalvesItsBracket) {
    int halved = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/inverse_chisquare_quantile.txt")) {
        const double p = row.values[0], exact = row.values[2];
        const int nu = int(row.values[1]);
        const double got = distributions::InverseChiSquareCDFInv(p, nu);
        const double halving = InverseChiSquareByHalving(p, nu);
        if (exact > 1e6) {
            EXPECT_TRUE(std::isnan(got)) << "p " << p << ", Nu " << nu << ": " << got;
        } else if (exact >= 0.25 && Ulps(halving, exact) <= 2) {
            EXPECT_EQ(got, halving) << "p " << p << ", Nu " << nu;
            ++halved;
        } else if (Ulps(halving, exact) > 6) {
            EXPECT_LE(Ulps(got, exact), Ulps(halving, exact)) << "p " << p << ", Nu " << nu << ": " << got;
        }
    }
    EXPECT_GE(halved, 12);
}

// The inverse Gaussian quantile by halving [1.4901161194e-8, 1e8] to a width of 1.4901161194e-8.
double InverseGaussianByHalving(double p, double mu, double lambda) {
    const double width = 1.4901161194e-8;
    return ByHalving(p, width, 1e8, width, [&](double x) { return distributions::InverseGaussianCDF(x, mu, lambda); });
}

// The inverse Gaussian quantile is the point the halving of its bracket finds wherever that
// point holds its digits (mpmath quantiles; for quantiles of about 1e7 and more the bracket
// runs down to a few units in the last place); where the bracket's width of 1.49e-8 leaves
// fewer digits (some 8 for quantiles of ordinary size) and in the tails the quantile is found
// to the digits its tail fixes. Quantiles beyond 1e8 lie outside the bracket.
TEST(ContinuousDistributions, InverseGaussianInverseHalvesItsBracket) {
    int halved = 0, finished = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/inverse_gaussian_quantile.txt")) {
        const double p = row.values[0], mu = row.values[1], lambda = row.values[2], exact = row.values[3];
        const double got = distributions::InverseGaussianCDFInv(p, mu, lambda);
        const double halving = InverseGaussianByHalving(p, mu, lambda);
        if (exact > 1e8) {
            EXPECT_TRUE(std::isnan(got)) << "line " << row.line << ": " << got;
        } else if (Ulps(halving, exact) <= 2) {
            EXPECT_EQ(got, halving) << "line " << row.line << ": exact " << exact;
            ++halved;
        } else if (Ulps(halving, exact) > 6) {
            // Never fewer digits than the halving's; where that leaves some 8 digits, those of
            // the tail: two units in the last place of the tail move the point by 2/s units,
            // s being x·density/tail.
            EXPECT_LE(Ulps(got, exact), Ulps(halving, exact)) << "line " << row.line << ": " << got << ", exact " << exact;
            if (Ulps(halving, exact) > 1e4) {
                const double tail = p <= 0.5 ? p : 1 - p;
                const double units = 2 + 2 * tail / (exact * distributions::InverseGaussianPDF(exact, mu, lambda));
                EXPECT_LE(Ulps(got, exact), units) << "line " << row.line << ": " << got << ", exact " << exact;
                ++finished;
            }
        }
    }
    EXPECT_GE(halved, 30);
    EXPECT_GE(finished, 5);
}

// Functions with their written forms, each giving (the library's value, the written form's
// value in double) for a row's arguments.
using WrittenForms = std::map<std::string, std::function<std::pair<double, double>(const std::vector<double>&)>>;

// Rows (name, arguments, exact value) of an mpmath table: where the written form holds its
// digits the function gives exactly its value; where the form loses them the function keeps
// at least as many. Each function needs MinRows rows of the first kind.
void ExpectWrittenForms(const char* Table, const WrittenForms& forms, int MinRows) {
    std::map<std::string, int> written;
    for (const auto& row : ReadOracleTable(Table)) {
        const std::string& name = row.words[0];
        const std::vector<double> args(row.values.begin(), row.values.end() - 1);
        const double exact = row.values.back();
        const auto [got, form] = forms.at(name)(args);
        if (Ulps(form, exact) <= 2) {
            EXPECT_EQ(got, form) << name << " line " << row.line;
            ++written[name];
        } else if (!(Ulps(form, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), std::max(2.0, Ulps(form, exact))) << name << " line " << row.line << ": " << got;
        }
    }
    for (const auto& [name, form] : forms) EXPECT_GE(written[name], MinRows) << name;
}

// The distribution functions and inverses written with 1 − e^(−t) and ln(1 − p) (and the
// Laplace CDF with 1 ± (1 − e^(−t))) take those forms wherever they hold their digits (mpmath
// values); where the written differences cancel, expm1, log1p and the tails keep them.
TEST(ContinuousDistributions, TailFormsAreTheirWrittenDifferences) {
    const WrittenForms forms = {
        {"ExpCDF", [](const auto& v) { return std::pair{distributions::ExpCDF(v[0], v[1]), 1 - std::exp(-v[0] / v[1])}; }},
        {"ExpCDFInv", [](const auto& v) { return std::pair{distributions::ExpCDFInv(v[0], v[1]), -v[1] * std::log(1 - v[0])}; }},
        {"WeibullCDF", [](const auto& v) { return std::pair{distributions::WeibullCDF(v[0], v[1], v[2]), 1 - std::exp(-v[1] * std::pow(v[0], v[2]))}; }},
        {"WeibullCDFInv", [](const auto& v) { return std::pair{distributions::WeibullCDFInv(v[0], v[1], v[2]), std::pow(-std::log(1 - v[0]) / v[1], 1 / v[2])}; }},
        {"RayleighCDF", [](const auto& v) { return std::pair{distributions::RayleighCDF(v[0], v[1]), 1 - std::exp(-(v[0] / v[1]) * (v[0] / v[1]) / 2)}; }},
        {"RayleighCDFInv", [](const auto& v) { return std::pair{distributions::RayleighCDFInv(v[0], v[1]), v[1] * std::sqrt(-2 * std::log(1 - v[0]))}; }},
        {"LaplaceCDF", [](const auto& v) {
             const double d = v[0] - v[1];
             return std::pair{distributions::LaplaceCDF(v[0], v[1], v[2]), (1 + (d > 0 ? 1 : d < 0 ? -1 : 0) * (1 - std::exp(-std::fabs(d) / v[2]))) / 2};
         }},
        {"GumbelCDFMin", [](const auto& v) { return std::pair{distributions::GumbelCDF(v[0], v[1], v[2], true), 1 - std::exp(-std::exp((v[0] - v[1]) / v[2]))}; }},
        {"GumbelCDFInvMin", [](const auto& v) { return std::pair{distributions::GumbelCDFInv(v[0], v[1], v[2], true), v[1] + v[2] * std::log(std::log(1 / (1 - v[0])))}; }},
        {"LogisticCDFInv", [](const auto& v) { return std::pair{distributions::LogisticCDFInv(v[0], v[1], v[2]), v[1] - v[2] * std::log(1 / v[0] - 1)}; }},
        {"ParetoCDFInv", [](const auto& v) { return std::pair{distributions::ParetoCDFInv(v[0], v[1], v[2]), v[2] * Power(1 - v[0], -1 / v[1])}; }},
        {"GenParetoCDF", [](const auto& v) {
             const double f = (v[0] - v[2]) / v[3];
             return std::pair{distributions::GenParetoCDF(v[0], v[1], v[2], v[3]), v[1] == 0 ? 1 - std::exp(-f) : 1 - Power(1 + v[1] * f, -1 / v[1])};
         }},
        {"GenParetoCDFInv", [](const auto& v) {
             const double w = v[1] == 0 ? v[2] - v[3] * std::log(1 - v[0]) : v[2] + v[3] * (Power(1 - v[0], -v[1]) - 1) / v[1];
             return std::pair{distributions::GenParetoCDFInv(v[0], v[1], v[2], v[3]), w};
         }},
        {"GenExtValueCDFInv", [](const auto& v) {
             return std::pair{distributions::GenExtValueCDFInv(v[0], v[1], v[2], v[3]), v[2] + v[3] * (Power(-std::log(v[0]), -v[1]) - 1) / v[1]};
         }}};
    ExpectWrittenForms("numeric/distributions/tail_forms.txt", forms, 1);
}

// The F, Student, Weibull, logistic, log-normal, generalised extreme value and generalised
// Pareto densities take their written forms wherever those hold their digits (mpmath
// densities): products of powers, and exponentials of short sums, on ln(1 + k·h) rather than
// its log1p.
TEST(ContinuousDistributions, DensitiesAreTheirWrittenForms) {
    const double pi = 3.141592653589793;
    const WrittenForms forms{
        {"FPDF", [](const auto& v) {
             const int n1 = int(v[1]), n2 = int(v[2]);
             const double r = double(n1) / n2;
             const double w = Power(r, n1 / 2.0) * Power(v[0], (n1 - 2) / 2.0) * Power(1 + r * v[0], -(double(n1) + n2) / 2) /
                              special::Beta(n1 / 2.0, n2 / 2.0);
             return std::pair{distributions::FPDF(v[0], n1, n2), w};
         }},
        {"StudentPDF", [pi](const auto& v) {
             const int nu = int(v[1]);
             const double w = std::exp(LnGamma((nu + 1.0) / 2) - LnGamma(nu / 2.0) - std::log(nu * pi) / 2 -
                                       std::log(v[0] * v[0] / nu + 1) * (nu + 1.0) / 2);
             return std::pair{distributions::StudentPDF(v[0], nu), w};
         }},
        {"WeibullPDF", [](const auto& v) {
             const double x = v[0], a = v[1], b = v[2];
             return std::pair{distributions::WeibullPDF(x, a, b), a * b * std::pow(x, b - 1) * std::exp(-a * std::pow(x, b))};
         }},
        {"LogisticPDF", [](const auto& v) {
             const double e = std::exp(-(v[0] - v[1]) / v[2]);
             return std::pair{distributions::LogisticPDF(v[0], v[1], v[2]), e / (v[2] * ((1 + e) * (1 + e)))};
         }},
        {"LogNormalPDF", [pi](const auto& v) {
             const double z = (std::log(v[0]) - v[1]) / v[2];
             return std::pair{distributions::LogNormalPDF(v[0], v[1], v[2]), std::exp(-z * z / 2) / (v[2] * v[0] * std::sqrt(2 * pi))};
         }},
        {"GenExtValuePDF", [](const auto& v) {
             const double k = v[1], sigma = v[3], lnl = std::log(1 + k * ((v[0] - v[2]) / sigma));
             const double t = std::exp(-lnl / k);
             return std::pair{distributions::GenExtValuePDF(v[0], k, v[2], sigma), std::exp(-t - lnl * (1 / k + 1)) / sigma};
         }},
        {"GenParetoPDF", [](const auto& v) {
             const double k = v[1], sigma = v[3], l = 1 + k * ((v[0] - v[2]) / sigma);
             return std::pair{distributions::GenParetoPDF(v[0], k, v[2], sigma), std::exp(std::log(l) * -(1 / k + 1)) / sigma};
         }}};
    ExpectWrittenForms("numeric/distributions/density_forms.txt", forms, 20);
}

// Student's CDF for one degree below 0, Maxwell's CDF below x = a, the normal CDF and its
// inverse, the maximum Gumbel inverse and the F and Student inverses through BetaCDFInv take
// their written forms wherever those hold their digits (mpmath values); where they cancel (the
// far tails, small c, p near 1/2 or 1) the forms that keep the digits serve.
TEST(ContinuousDistributions, ShortFormsAreAsWritten) {
    const double sqrt2 = std::sqrt(2.0), pi = std::acos(-1.0);
    const WrittenForms forms = {
        {"StudentCDF", [=](const auto& v) { return std::pair{distributions::StudentCDF(v[0], int(v[1])), std::atan(v[0]) / pi + 0.5}; }},
        {"MaxwellCDF", [=](const auto& v) {
             const double c = v[0] / v[1];
             return std::pair{distributions::MaxwellCDF(v[0], v[1]), special::Erf(c / sqrt2) - sqrt2 / std::sqrt(pi) * c * std::exp(-c * c / 2)};
         }},
        {"NormalCDF", [=](const auto& v) {
             const double z = (v[0] - v[1]) / v[2];
             return std::pair{distributions::NormalCDF(v[0], v[1], v[2]), std::min(1.0, (1 + special::Erf(z * sqrt2 / 2)) / 2)};
         }},
        {"NormalCDFInv", [=](const auto& v) {
             return std::pair{distributions::NormalCDFInv(v[0], v[1], v[2]), v[1] + v[2] * sqrt2 * special::ErfInv(2 * v[0] - 1)};
         }},
        {"GumbelCDFInvMax", [](const auto& v) {
             return std::pair{distributions::GumbelCDFInv(v[0], v[1], v[2], false), v[1] - v[2] * std::log(std::log(1 / v[0]))};
         }},
        {"FCDFInv", [](const auto& v) {
             const int n1 = int(v[1]), n2 = int(v[2]);
             return std::pair{distributions::FCDFInv(v[0], n1, n2), (n2 / distributions::BetaCDFInv(1 - v[0], n2 / 2.0, n1 / 2.0) - n2) / n1};
         }},
        {"StudentCDFInv", [](const auto& v) {
             const double p = v[0];
             const int nu = int(v[1]);
             if (nu == 1) return std::pair{distributions::StudentCDFInv(p, nu), std::tan((p - 0.5) * std::acos(-1.0))};
             const double g = p < 0.5 ? 2 * p : 2 * (1 - p);
             const double t = std::sqrt(nu / distributions::BetaCDFInv(g, nu / 2.0, 0.5) - nu);
             return std::pair{distributions::StudentCDFInv(p, nu), p < 0.5 ? -t : t};
         }}};
    ExpectWrittenForms("numeric/distributions/written_forms.txt", forms, 5);
}

// The distributions written on Φ, Φ⁻¹ (NormalCDF and NormalCDFInv with 0 and 1), ErfInv and Erf,
// the Johnson densities on ln(h + √(h² + 1)) and u(1 − u), the Cauchy inverse in its tails and
// the triangular density at its mode take their written forms wherever those hold their
// digits (mpmath values); where they lose them (lower tails, p near 0 or 1/2, h far below 0,
// the upper end of the Johnson SB support, an overflowing e^(2·lambda/mu)) the forms that
// keep the digits serve.
TEST(ContinuousDistributions, NormalBasedFormsAreAsWritten) {
    const double sqrt2 = std::sqrt(2.0), pi = std::acos(-1.0), sqrt2pi = std::sqrt(2 * pi);
    // Φ and Φ⁻¹ as the rows name them (their own written forms are checked above).
    const auto phi = [](double z) { return distributions::NormalCDF(z, 0, 1); };
    const auto phiInv = [](double p) { return distributions::NormalCDFInv(p, 0, 1); };
    const WrittenForms forms = {
        {"LogNormalCDFInv", [=](const auto& v) {
             return std::pair{distributions::LogNormalCDFInv(v[0], v[1], v[2]), std::exp(special::ErfInv(2 * v[0] - 1) * v[2] * sqrt2 + v[1])};
         }},
        {"JohnsonSBCDF", [=](const auto& v) {
             const double u = (v[0] - v[4]) / v[3];
             return std::pair{distributions::JohnsonSBCDF(v[0], v[1], v[2], v[3], v[4]), phi(v[1] + v[2] * std::log(u / (1 - u)))};
         }},
        {"JohnsonUBCDF", [=](const auto& v) {
             const double h = (v[0] - v[4]) / v[3];
             return std::pair{distributions::JohnsonUBCDF(v[0], v[1], v[2], v[3], v[4]), phi(v[1] + v[2] * std::log(h + std::sqrt(h * h + 1)))};
         }},
        {"FatigueLifeCDF", [=](const auto& v) {
             const double t = (v[0] - v[1]) / v[3];
             return std::pair{distributions::FatigueLifeCDF(v[0], v[1], v[2], v[3]), phi((std::sqrt(t) - std::sqrt(1 / t)) / v[2])};
         }},
        {"JohnsonSBCDFInv", [=](const auto& v) {
             const double g = std::exp((phiInv(v[0]) - v[1]) / v[2]);
             return std::pair{distributions::JohnsonSBCDFInv(v[0], v[1], v[2], v[3], v[4]), v[4] + v[3] * g / (1 + g)};
         }},
        {"JohnsonUBCDFInv", [=](const auto& v) {
             const double g = std::exp((phiInv(v[0]) - v[1]) / v[2]);
             return std::pair{distributions::JohnsonUBCDFInv(v[0], v[1], v[2], v[3], v[4]), v[4] + v[3] * (g / 2 - 0.5 / g)};
         }},
        {"FatigueLifeCDFInv", [=](const auto& v) {
             const double z = phiInv(v[0]), g = (v[2] * z) * (v[2] * z) + 2, d = std::sqrt(g * g - 4);
             return std::pair{distributions::FatigueLifeCDFInv(v[0], v[1], v[2], v[3]), v[1] + v[3] * (v[0] > 0.5 ? (g + d) / 2 : (g - d) / 2)};
         }},
        {"JohnsonUBPDF", [=](const auto& v) {
             const double h = (v[0] - v[4]) / v[3], r = std::sqrt(h * h + 1), w = v[1] + v[2] * std::log(h + r);
             return std::pair{distributions::JohnsonUBPDF(v[0], v[1], v[2], v[3], v[4]), v[2] * std::exp(-w * w / 2) / (sqrt2pi * v[3] * r)};
         }},
        {"JohnsonSBPDF", [=](const auto& v) {
             const double u = (v[0] - v[4]) / v[3], w = v[1] + v[2] * std::log(u / (1 - u));
             return std::pair{distributions::JohnsonSBPDF(v[0], v[1], v[2], v[3], v[4]), v[2] * std::exp(-w * w / 2) / (sqrt2pi * v[3] * u * (1 - u))};
         }},
        {"CauchyCDFInv", [=](const auto& v) {
             return std::pair{distributions::CauchyCDFInv(v[0], v[1], v[2]), v[1] + v[2] * std::tan((v[0] - 0.5) * pi)};
         }},
        {"InverseGaussianCDF", [=](const auto& v) {
             const double x = v[0], mu = v[1], lambda = v[2], q = std::sqrt(lambda / (2 * x));
             const double w = (1 + special::Erf(q * (x / mu - 1))) / 2 + std::exp(2 * lambda / mu) * (1 - special::Erf(q * (x / mu + 1))) / 2;
             return std::pair{distributions::InverseGaussianCDF(x, mu, lambda), w};
         }},
        {"TriangularPDF", [=](const auto& v) {
             const double x = v[0], a = v[1], b = v[2], c = v[3];
             return std::pair{distributions::TriangularPDF(x, a, b, c), 2 * (x - a) / ((b - a) * (c - a))};
         }}};
    ExpectWrittenForms("numeric/distributions/normal_based_forms.txt", forms, 10);
}

// The log-normal CDF is (1 + Erf((ln x − mu)/(sigma·√2)))/2 and Student's CDF from two degrees
// on is built on BetaIncomplete(Nu/(Nu + x²), Nu/2, 1/2) wherever those hold their digits
// (mpmath values). Where they do not (1 + Erf cancels in the lower tail, the rounding of w
// leaves 1 − w short), the log-normal CDF keeps at least as many digits as the written form,
// and Student's CDF as many as the better of the written form and the beta tail taken on
// 1 − w = x²/(Nu + x²) formed directly.
TEST(ContinuousDistributions, LogNormalAndStudentCDFsAreAsWritten) {
    const double sqrt2 = std::sqrt(2.0);
    const WrittenForms forms = {
        {"LogNormalCDF", [=](const auto& v) {
             const double form = std::min(1.0, (1 + special::Erf((std::log(v[0]) - v[1]) / (v[2] * sqrt2))) / 2);
             return std::pair{distributions::LogNormalCDF(v[0], v[1], v[2]), form};
         }}};
    std::vector<OracleRow> student;
    for (const auto& row : ReadOracleTable("numeric/distributions/student_cdf_forms.txt"))
        student.push_back(row);
    int written = 0;
    for (const auto& row : student) {
        const double x = row.values[0], exact = row.values[2];
        const int nu = int(row.values[1]);
        const double got = distributions::StudentCDF(x, nu);
        const double I = special::BetaIncomplete(nu / (nu + x * x), nu / 2.0, 0.5);
        const double form = x > 0 ? 1 - I / 2 : I / 2;
        if (Ulps(form, exact) <= 2) {
            EXPECT_EQ(got, form) << "StudentCDF line " << row.line;
            ++written;
        } else {
            // Never worse than the written form, and off by no more than the 4 units by which
            // the written form may stand and the tail's own rounding; where the written form
            // is far off, as near as the tail.
            EXPECT_LE(Ulps(got, exact), std::min(Ulps(form, exact), 5.0)) << "StudentCDF line " << row.line << ": " << got;
            if (Ulps(form, exact) > 6) EXPECT_LE(Ulps(got, exact), 1.5) << "StudentCDF line " << row.line << ": " << got;
        }
    }
    EXPECT_GE(written, 20);
    ExpectWrittenForms("numeric/distributions/lognormal_cdf_forms.txt", forms, 20);
}

// Both tails of the regularised incomplete beta function hold their digits (mpmath values at
// points with x + y = 1 exactly): shapes from 1/2 to 50 on both sides of the mean, and
// Student's points w = Nu/(Nu + t²) for 2 to 60 degrees and |t| up to 40, where the tail
// w^(Nu/2)·... must not take the prefactor's or the fraction's rounding many times over.
TEST(ContinuousDistributions, BetaTailsHoldTheirDigits) {
    const auto rows = OracleRowsOfKind("numeric/distributions/beta_tails.txt", "BetaTails");
    for (const auto& row : rows) {
        const double x = row.values[0], y = row.values[1], a = row.values[2], b = row.values[3];
        const special::Tails t = special::BetaTails(x, y, a, b);
        EXPECT_LE(Ulps(t.lower, row.values[4]), 1.5) << "lower tail, line " << row.line << ": " << t.lower;
        EXPECT_LE(Ulps(t.upper, row.values[5]), 1.5) << "upper tail, line " << row.line << ": " << t.upper;
        // The same point given in long double.
        const special::Tails w = special::BetaTailsWide(x, y, a, b);
        EXPECT_LE(Ulps(w.lower, row.values[4]), 1.5) << "lower tail (long double point), line " << row.line;
        EXPECT_LE(Ulps(w.upper, row.values[5]), 1.5) << "upper tail (long double point), line " << row.line;
    }
}

// The incomplete gamma tails keep their digits on both sides of x = a + 1, next to x = a for
// large shapes and far into the tails (mpmath, shapes 1/2 to 3000); IGamma and JGamma, written
// or these tails, stay within 4 units of them.
TEST(ContinuousDistributions, GammaTailsHoldTheirDigits) {
    const auto rows = OracleRowsOfKind("numeric/distributions/gamma_tails.txt", "GammaTails");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& row : rows) {
        const double a = row.values[0], x = row.values[1], lower = row.values[2], upper = row.values[3];
        const special::Tails t = special::GammaTails(a, x);
        EXPECT_LE(Ulps(t.lower, lower), 1.5) << "P(" << a << ", " << x << "), line " << row.line << ": " << t.lower;
        EXPECT_LE(Ulps(t.upper, upper), 1.5) << "Q(" << a << ", " << x << "), line " << row.line << ": " << t.upper;
        EXPECT_LE(Ulps(special::IGamma(a, x), lower), 5) << "IGamma(" << a << ", " << x << ")";
        EXPECT_LE(Ulps(special::JGamma(a, x), upper), 5) << "JGamma(" << a << ", " << x << ")";
    }
}

// The inverse chi-square density is 2^(−h)·x^(−h − 1)·e^(−1/(2x))/Gamma(h), h = Nu/2, as written
// wherever that product holds its digits (mpmath densities); where its factors leave the range
// on their own the density keeps its value.
TEST(ContinuousDistributions, InverseChiSquareDensityIsItsWrittenProduct) {
    int written = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/inverse_chisquare_density.txt")) {
        const double x = row.values[0], exact = row.values[2];
        const int nu = int(row.values[1]);
        const double h = nu / 2.0;
        const double got = distributions::InverseChiSquarePDF(x, nu);
        const double product = Power(2.0, -h) * Power(x, -h - 1) * std::exp(-1 / (2 * x)) / Gamma(h);
        if (Ulps(product, exact) <= 2) {
            EXPECT_EQ(got, product) << "x " << x << ", Nu " << nu;
            ++written;
        } else if (!(Ulps(product, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 4) << "x " << x << ", Nu " << nu << ": " << got;
        }
    }
    EXPECT_GE(written, 25);
}

// The beta density is exp((a − 1)·ln x + (b − 1)·ln(1 − x) + LnGamma(a + b) − LnGamma(a) −
// LnGamma(b)) as written wherever that form holds its digits (mpmath densities); for large
// shapes, where its terms cost digits, the density keeps more of its own.
TEST(ContinuousDistributions, BetaDensityIsItsWrittenExponential) {
    int written = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/beta_density.txt")) {
        const double x = row.values[0], a = row.values[1], b = row.values[2], exact = row.values[3];
        const double got = distributions::BetaPDF(x, a, b);
        const double form = std::exp((a - 1) * std::log(x) + (b - 1) * std::log(1 - x) + LnGamma(a + b) - LnGamma(a) - LnGamma(b));
        if (Ulps(form, exact) <= 2) {
            EXPECT_EQ(got, form) << "x " << x << ", a " << a << ", b " << b;
            ++written;
        } else if (!(Ulps(form, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 4) << "x " << x << ", a " << a << ", b " << b << ": " << got;
        }
    }
    EXPECT_GE(written, 15);
}

// The beta distribution function is BetaIncomplete(x, a, b) capped at 1, and F's is
// 1 − BetaIncomplete(Nu2/(Nu2 + Nu1·x), Nu2/2, Nu1/2), wherever those hold their digits (mpmath
// values); where 1 − I cancels in F's upper tail, the function keeps at least as many digits.
TEST(ContinuousDistributions, BetaAndFCDFsAreBuiltOnBetaIncomplete) {
    const WrittenForms forms = {
        {"BetaCDF", [](const auto& v) {
             return std::pair{distributions::BetaCDF(v[0], v[1], v[2]), std::min(special::BetaIncomplete(v[0], v[1], v[2]), 1.0)};
         }},
        {"FCDF", [](const auto& v) {
             const int n1 = int(v[1]), n2 = int(v[2]);
             const double form = 1 - special::BetaIncomplete(n2 / (n2 + n1 * v[0]), n2 / 2.0, n1 / 2.0);
             return std::pair{distributions::FCDF(v[0], n1, n2), form};
         }}};
    ExpectWrittenForms("numeric/distributions/beta_cdf_forms.txt", forms, 60);
}

// The gamma density is exp((a − 1)·ln x − x/b − LnGamma(a) − a·ln b) as written wherever that
// form holds its digits (mpmath densities); where its large terms cost digits the density
// keeps more of its own.
TEST(ContinuousDistributions, GammaDensityIsItsWrittenExponential) {
    int written = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/gamma_density.txt")) {
        const double x = row.values[0], a = row.values[1], b = row.values[2], exact = row.values[3];
        const double got = distributions::GammaPDF(x, a, b);
        const double form = std::exp((a - 1) * std::log(x) - x / b - LnGamma(a) - a * std::log(b));
        if (Ulps(form, exact) <= 2) {
            EXPECT_EQ(got, form) << "x " << x << ", a " << a << ", b " << b;
            ++written;
        } else if (!(Ulps(form, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 2) << "x " << x << ", a " << a << ", b " << b << ": " << got;
        }
    }
    EXPECT_GE(written, 50);
}

// The Erlang density is lambda·(lambda·x)^(k−1)·e^(−lambda·x)/(k − 1)! as written wherever
// that product holds its digits (mpmath densities); where the power, the factorial or the
// exponential leave the range on their own the density keeps its value.
TEST(ContinuousDistributions, ErlangDensityIsItsWrittenProduct) {
    int written = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/erlang_density.txt")) {
        const double x = row.values[0], lambda = row.values[2], exact = row.values[3];
        const int k = int(row.values[1]);
        const double got = distributions::ErlangPDF(x, k, lambda);
        const double product = lambda * IntPower(lambda * x, k - 1) * std::exp(-lambda * x) / Factorial(k - 1);
        if (Ulps(product, exact) <= 2) {
            EXPECT_EQ(got, product) << "x " << x << ", k " << k << ", lambda " << lambda;
            ++written;
        } else if (!(Ulps(product, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 4) << "x " << x << ", k " << k << ", lambda " << lambda << ": " << got;
        }
    }
    EXPECT_GE(written, 60);
}

// The beta quantile by Newton's iteration on BetaCDF − p from the mean; a step below 0 goes
// to a tenth of x, one above 1 a tenth of the way to 1; the iteration ends at a step below
// sqrt(eps)·x or sqrt(eps), NaN after 100 steps.
double BetaByNewton(double p, double a, double b) {
    const double sqrtEps = 1.4901161193847656e-08;
    double x = a / (a + b), r = 1;
    for (int steps = 0; steps < 100; ++steps) {
        if (std::fabs(r) <= sqrtEps * std::fabs(x) || std::fabs(r) <= sqrtEps) return x;
        r = (distributions::BetaCDF(x, a, b) - p) / distributions::BetaPDF(x, a, b);
        const double next = x - r;
        x = next < 0 ? x * 0.1 : next > 1 ? 1 - (1 - x) * 0.1 : next;
    }
    return NAN;
}

// The beta quantile is the point of Newton's iteration wherever that point holds its digits
// (mpmath quantiles); where its stops leave digits unsettled the quantile keeps more of its own.
// Rows (p, a, b, exact quantile) of an mpmath table: where the stepped point holds its
// digits the quantile is exactly that point; where the steps leave digits unsettled it
// keeps at least as many of its own. Returns the number of stepped rows.
using QuantileFn = double (*)(double, double, double);
int ExpectNewtonsPoints(const char* table, QuantileFn inverse, QuantileFn byNewton) {
    int newton = 0;
    for (const auto& row : ReadOracleTable(table)) {
        const double p = row.values[0], a = row.values[1], b = row.values[2], exact = row.values[3];
        const double got = inverse(p, a, b);
        const double stepped = byNewton(p, a, b);
        if (Ulps(stepped, exact) <= 2) {
            EXPECT_EQ(got, stepped) << table << ": p " << p << ", a " << a << ", b " << b;
            ++newton;
        } else if (!(Ulps(stepped, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), std::isnan(stepped) ? 8 : Ulps(stepped, exact))
                << table << ": p " << p << ", a " << a << ", b " << b << ": " << got;
        }
    }
    return newton;
}

TEST(ContinuousDistributions, BetaInverseIsNewtonsPoint) {
    const QuantileFn inverse = [](double p, double a, double b) { return distributions::BetaCDFInv(p, a, b); };
    EXPECT_GE(ExpectNewtonsPoints("numeric/distributions/beta_quantile.txt", inverse, BetaByNewton), 30);
}

// The gamma quantile by Newton's iteration on GammaCDF − p from the log-normal start of the
// same mean and variance (the variance passed as the spread); a step below 0 goes to a tenth
// of x; the iteration ends at a step below 2^−44·x or 1.4901161194e-8, NaN after 100 steps.
double GammaByNewton(double p, double a, double b) {
    const double m = a * b, v = a * b * b, l = std::log(m * m + v);
    double x = std::exp(distributions::NormalCDFInv(p, 2 * std::log(m) - l / 2, l - 2 * std::log(m)));
    double c = 1;
    for (int steps = 0; steps < 100; ++steps) {
        if (std::fabs(c) <= std::fabs(x) * 0x1p-44 || std::fabs(c) <= 1.4901161194e-8) return x;
        const double r = (distributions::GammaCDF(x, a, b) - p) / distributions::GammaPDF(x, a, b);
        if (x - r >= 0) {
            c = r;
            x -= r;
        } else {
            c = 0.9 * x;
            x *= 0.1;
        }
    }
    return NAN;
}

// The gamma quantile is the point of Newton's iteration wherever that point holds its digits
// (mpmath quantiles); below x of about 1, where its absolute stop leaves digits unsettled, in
// the far tails and where the steps run out, the quantile keeps more of its own.
TEST(ContinuousDistributions, GammaInverseIsNewtonsPoint) {
    const QuantileFn inverse = [](double p, double a, double b) { return distributions::GammaCDFInv(p, a, b); };
    EXPECT_GE(ExpectNewtonsPoints("numeric/distributions/gamma_quantile.txt", inverse, GammaByNewton), 30);
}

// Far in the lower tail the misses of a bisection on the distribution function are tiny
// and of one sign; their product underflows to 0 and reads as a change of sign (a
// bisection so written answers 0.00134 in place of 0.000728 for p = 1e-300, Nu = 1).
TEST(ContinuousDistributions, InverseChiSquareInverseHoldsFarInTheLowerTail) {
    for (int nu : {1, 2, 3}) {
        const double x = distributions::InverseChiSquareCDFInv(1e-300, nu);
        EXPECT_NEAR(distributions::InverseChiSquareCDF(x, nu) / 1e-300, 1, 1e-8) << "Nu " << nu << ": " << x;
    }
}

}  // namespace test_distributions_continuous
}  // namespace

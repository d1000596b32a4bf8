#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "numeric/distributions/distributions_discrete.h"
#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_distributions_discrete {

namespace {

using Args = std::vector<double>;
using Function = std::function<double(const Args&)>;

TSample S(double v) { return static_cast<TSample>(v); }

// Binds NamePDF/CDF/CDFInv of a distribution: the point, then the parameters in order,
// each converted to the type the function takes.
template <class X, class... P, size_t... I>
double Call(TSample (*f)(X, P...), const Args& v, std::index_sequence<I...>) {
    return f(static_cast<X>(v[0]), static_cast<P>(v[I + 1])...);
}

template <class X, class... P>
void Add(std::map<std::string, Function>& m, const std::string& name, TSample (*f)(X, P...)) {
    m[name] = [f](const Args& v) { return Call(f, v, std::index_sequence_for<P...>{}); };
}

std::map<std::string, Function> Functions() {
    std::map<std::string, Function> m;
#define ADD3(Name) Add(m, #Name "PDF", Name##PDF), Add(m, #Name "CDF", Name##CDF), Add(m, #Name "CDFInv", Name##CDFInv)
    ADD3(Bernoulli); ADD3(Binom); ADD3(Geometric); ADD3(HypGeometric); ADD3(Logarithmic);
    ADD3(NegBinom); ADD3(Poisson); ADD3(UniformD); ADD3(Zipf);
#undef ADD3
    return m;
}

struct Fixed {
    const char* what;
    double got, expected;
};

bool Same(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return got == static_cast<TSample>(expected);
}

}  // namespace

TEST(DiscreteDistributions, AgreeWithOracleTable) {
    const auto functions = Functions();
    const auto rows = ReadOracleTable("numeric/distributions/distributions_discrete.txt");
    ASSERT_GT(rows.size(), 400u);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        const auto f = functions.find(name);
        if (f == functions.end()) {
            ADD_FAILURE() << "unknown function " << name << " in line " << row.line;
            continue;
        }
        const Args args(row.values.begin(), row.values.end() - 1);
        const double expected = row.values.back(), got = f->second(args);
        EXPECT_TRUE(OracleClose(got, expected, TPrecisionTraits::DistributionTolerance))
            << name << " (table line " << row.line << "): got " << got << ", expected " << expected;
    }
}

// Guards and the fixed values of the functions.
TEST(DiscreteDistributions, GuardsAndFixedValues) {
    const Fixed cases[] = {
        {"GeometricCDF(3, 1)", GeometricCDF(3, 1), 1},
        {"GeometricCDF(-1, 0.5)", GeometricCDF(-1, S(0.5)), NaN},
        {"GeometricCDFInv(1, 0.3)", GeometricCDFInv(1, S(0.3)), INF},
        {"GeometricCDFInv(0, 0.3)", GeometricCDFInv(0, S(0.3)), 0},
        {"GeometricPDF(2, 0)", GeometricPDF(2, 0), NaN},
        {"PoissonCDFInv(0.8, 1)", PoissonCDFInv(S(0.8), 1), 2},
        {"PoissonCDFInv(0.3, 1)", PoissonCDFInv(S(0.3), 1), 0},
        {"PoissonCDFInv(1, 1)", PoissonCDFInv(1, 1), distributions::MaxValue},
        {"PoissonCDFInv(0, 3)", PoissonCDFInv(0, 3), 0},
        {"PoissonCDFInv(1.5, 1)", PoissonCDFInv(S(1.5), 1), NaN},
        {"PoissonPDF(2, 0)", PoissonPDF(2, 0), NaN},
        {"PoissonCDF(-0.5, 2)", PoissonCDF(S(-0.5), 2), 0},
        {"PoissonCDF(INF, 2)", PoissonCDF(INF, 2), 1},
        {"BinomCDFInv(1, 7, 0.3)", BinomCDFInv(1, 7, S(0.3)), 7},
        // The walk stops at n, also where the summed masses round to 1 long before.
        {"BinomCDFInv(1, 1000, 0.01)", BinomCDFInv(1, 1000, S(0.01)), 1000},
        {"BinomCDFInv(0.5, -1, 0.3)", BinomCDFInv(S(0.5), -1, S(0.3)), NaN},
        {"BinomPDF(3, 0, 0.3)", BinomPDF(3, 0, S(0.3)), NaN},
        {"BinomPDF(8, 7, 0.3)", BinomPDF(8, 7, S(0.3)), NaN},
        {"BinomPDF(0, 4, 1)", BinomPDF(0, 4, 1), 0},
        {"BinomPDF(4, 4, 1)", BinomPDF(4, 4, 1), 1},
        {"BinomCDF(7, 7, 0.3)", BinomCDF(7, 7, S(0.3)), 1},
        {"BernoulliCDFInv(0.5, 7)", BernoulliCDFInv(S(0.5), 7), 1},
        {"BernoulliCDFInv(-3, 0.2)", BernoulliCDFInv(-3, S(0.2)), 0},
        {"BernoulliPDF(2, 0.2)", BernoulliPDF(2, S(0.2)), NaN},
        {"BernoulliCDF(5, 0.2)", BernoulliCDF(5, S(0.2)), 1},
        {"BernoulliCDF(0, 1.2)", BernoulliCDF(0, S(1.2)), NaN},
        {"UniformDCDFInv(0, 4)", UniformDCDFInv(0, 4), NaN},
        {"UniformDCDFInv(0.5, 4)", UniformDCDFInv(S(0.5), 4), 2},
        {"UniformDPDF(1, 0)", UniformDPDF(1, 0), NaN},
        {"HypGeometricPDF(8, 20, 7, 12)", HypGeometricPDF(8, 20, 7, 12), NaN},
        {"HypGeometricPDF(0, 20, 15, 12)", HypGeometricPDF(0, 20, 15, 12), 0},
        {"HypGeometricCDF(-1, 20, 7, 12)", HypGeometricCDF(-1, 20, 7, 12), NaN},
        {"HypGeometricCDFInv(0.5, 10, 11, 3)", HypGeometricCDFInv(S(0.5), 10, 11, 3), NaN},
        {"HypGeometricCDFInv(0.5, 0, 0, 0)", HypGeometricCDFInv(S(0.5), 0, 0, 0), 0},
        {"LogarithmicPDF(1, 1)", LogarithmicPDF(1, 1), NaN},
        {"LogarithmicCDF(0, 0.5)", LogarithmicCDF(0, S(0.5)), 0},
        {"LogarithmicCDFInv(0, 0.5)", LogarithmicCDFInv(0, S(0.5)), 1},
        {"NegBinomPDF(-1, 2, 0.5)", NegBinomPDF(-1, 2, S(0.5)), 0},
        {"NegBinomPDF(1, 0, 0.5)", NegBinomPDF(1, 0, S(0.5)), NaN},
        {"NegBinomCDFInv(1, 2, 0.5)", NegBinomCDFInv(1, 2, S(0.5)), INF},
        {"NegBinomCDFInv(0.5, 0.5, 0.5)", NegBinomCDFInv(S(0.5), S(0.5), S(0.5)), NaN},
        {"ZipfPDF(11, 1, 10)", ZipfPDF(11, 1, 10), NaN},
        {"ZipfCDF(3, 0, 10)", ZipfCDF(3, 0, 10), NaN},
        {"ZipfCDFInv(0, 1, 10)", ZipfCDFInv(0, 1, 10), 0},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    EXPECT_NEAR(PoissonCDF(2, 3), PoissonPDF(0, 3) + PoissonPDF(1, 3) + PoissonPDF(2, 3), 1e-6 * TPrecisionTraits::Single + 1e-15);
}

// Between two counts the Poisson distribution function is the sum of the masses up to the
// lower one, added from 0; at a count it is Q(x + 1, lambda).
TEST(DiscreteDistributions, PoissonCDFBetweenCountsSumsTheMasses) {
    namespace ds = distributions;
    for (double lambda : {0.3, 1.0, 2.7, 3.0, 6.5, 11.0, 40.0}) {
        for (int top : {1, 2, 5, 13}) {
            double sum = 0;
            for (int i = 0; i <= top; ++i) sum += ds::PoissonPDF(i, lambda);
            EXPECT_EQ(ds::PoissonCDF(top + 0.5, lambda), std::min(sum, 1.0)) << lambda << " " << top;
            EXPECT_EQ(ds::PoissonCDF(top + 0.25, lambda), ds::PoissonCDF(top + 0.75, lambda));
            EXPECT_NEAR(ds::PoissonCDF(top + 0.5, lambda), ds::PoissonCDF(top, lambda), 1e-14);
        }
    }
    // Masses that underflow below the mode add nothing; the sum agrees with Q there too.
    EXPECT_NEAR(ds::PoissonCDF(1000.5, 1000), ds::PoissonCDF(1000, 1000), 1e-13);
    // Beyond the walk's reach the sum is Q(Trunc(x) + 1, lambda).
    EXPECT_EQ(ds::PoissonCDF(3e9 + 0.5, 3e9), ds::PoissonCDF(3e9, 3e9));
}

// The binomial mass is the written product where its coefficient is exact and 1 − p keeps
// its digits; the saddle-point form serves beyond.
TEST(DiscreteDistributions, BinomialMassesAsWrittenWhereExact) {
    namespace ds = distributions;
    for (double p : {0.5, 0.75, 0.625, 0.9375}) {
        const double q = 1 - p;
        for (int n : {1, 5, 12, 20}) {
            EXPECT_EQ(ds::BinomPDF(0, n, p), std::pow(q, n)) << p << " " << n;
            EXPECT_EQ(ds::BinomPDF(n, n, p), std::pow(p, n)) << p << " " << n;
            EXPECT_EQ(ds::BinomCDF(0, n, p), n == 0 ? 1 : std::pow(q, n)) << p << " " << n;
            for (int x = 1; x < n; ++x) {
                EXPECT_EQ(ds::BinomPDF(x, n, p), special::Binomial(n, x) * std::pow(p, x) * std::pow(q, n - x))
                    << p << " " << n << " " << x;
            }
        }
    }
    EXPECT_EQ(ds::BinomPDF(2, 5, 0.5), 0.3125);
    // 1 − p rounded, and coefficients past 2^53: still full digits.
    EXPECT_NEAR(ds::BinomPDF(0, 1000000, 1e-12), std::exp(-1e-6 - 5e-19), 1e-21);
    EXPECT_NEAR(ds::BinomPDF(500, 1000, 0.5) / 0.0252250181783608, 1, 1e-14);
}

// The negative binomial mass of a whole R is the written product, its rounded coefficient
// being the exact count; a fractional R keeps the coefficient unrounded.
TEST(DiscreteDistributions, NegativeBinomialMassesAsWrittenForWholeR) {
    namespace ds = distributions;
    for (double P : {0.5, 0.75, 0.625, 0.3125}) {
        const double Q = 1 - P;
        for (double R : {1.0, 2.0, 3.0, 5.0, 10.0}) {
            for (int x = 0; x <= 12; ++x) {
                const double c = special::Binomial(static_cast<int>(R) + x - 1, x);
                EXPECT_EQ(ds::NegBinomPDF(x, R, P), c * std::pow(P, R) * std::pow(Q, x)) << P << " " << R << " " << x;
            }
        }
    }
    // The distribution function sums the masses.
    for (double P : {0.5, 0.3125, 0.9}) {
        for (double R : {1.0, 3.0, 2.5, 7.0}) {
            double sum = 0;
            for (int x = 0; x <= 40; ++x) {
                sum += ds::NegBinomPDF(x, R, P);
                EXPECT_EQ(ds::NegBinomCDF(x, R, P), std::min(sum, 1.0)) << P << " " << R << " " << x;
            }
        }
    }
    EXPECT_EQ(ds::NegBinomPDF(2, 3, 0.5), 0.1875);
    // 1 − P rounded: the saddle-point form keeps the digits of the power.
    EXPECT_NEAR(ds::NegBinomPDF(1000000, 1, 1e-12) / (1e-12 * std::exp(-1e-6 - 5e-19)), 1, 1e-13);
}

using long_double_math::CoreExp;
using long_double_math::CoreLn;

// The first Poisson masses are e^(−lambda)·t with t built count by count.
TEST(DiscreteDistributions, FirstPoissonMassesAsWritten) {
    namespace ds = distributions;
    for (double lambda : {0.3, 1.0, 2.7, 3.0, 6.5, 11.0, 40.0, 700.0}) {
        const double e = CoreExp(-lambda);
        EXPECT_EQ(ds::PoissonPDF(0, lambda), e) << lambda;
        EXPECT_EQ(ds::PoissonCDF(0, lambda), e) << lambda;
        EXPECT_EQ(ds::PoissonPDF(1, lambda), e * lambda) << lambda;
        double t = lambda;
        for (int x = 2; x <= 4; ++x) {
            t = lambda * t / x;
            EXPECT_EQ(ds::PoissonPDF(x, lambda), e * t) << lambda << " " << x;
        }
    }
    // e^(−lambda) below the normal numbers: the saddle-point form.
    EXPECT_NEAR(ds::PoissonPDF(3, 720) / std::exp(-720 + 3 * std::log(720.0) - std::log(6.0)), 1, 1e-12);
}

// The distance of v from the exact value in units of the exact value's last place.
double Ulps(double v, double exact) {
    const double m = std::fabs(exact);
    return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
}

// A failure message of the parts given.
template <class... Parts>
std::string Describe(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

enum class FormCheck { Written, Apart, Neither };

// got is the written form wherever that keeps its digits (a normal number within 2 units in
// the last place of the exact value), and within 4 units of the exact value wherever the
// written form is more than 6 off; says which of the two held.
FormCheck ExpectWrittenWhereItKeepsItsDigits(double got, double form, double exact, const std::string& what) {
    if (form >= std::numeric_limits<double>::min() && Ulps(form, exact) <= 2) {
        EXPECT_EQ(got, form) << what;
        return FormCheck::Written;
    }
    if (!(Ulps(form, exact) <= 6)) {
        EXPECT_LE(Ulps(got, exact), 4) << what << ": " << got;
        return FormCheck::Apart;
    }
    return FormCheck::Neither;
}

// e^(−lambda)·t with t := lambda, then t := lambda·t/c for c = 2 .. x.
double PoissonWrittenMass(int x, double lambda) {
    double t = lambda;
    for (int c = 2; c <= x; ++c) t = lambda * t / c;
    return x == 0 ? CoreExp(-lambda) : CoreExp(-lambda) * t;
}

// The Poisson mass is the product built count by count at every count where that keeps its
// digits (mpmath masses), not only at the first ones; where it gathers roundings, overflows
// or leaves the normal numbers the mass keeps its digits. The distribution function between
// two counts sums those same masses.
TEST(DiscreteDistributions, PoissonMassesAreTheirWrittenProduct) {
    namespace ds = distributions;
    int written = 0, apart = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/poisson_mass.txt")) {
        const int x = int(row.values[0]);
        const double lambda = row.values[1], exact = row.values[2];
        const double got = ds::PoissonPDF(x, lambda);
        const double product = PoissonWrittenMass(x, lambda);
        if (std::isfinite(product) && product >= std::numeric_limits<double>::min() && Ulps(product, exact) <= 2) {
            EXPECT_EQ(got, product) << "x " << x << ", lambda " << lambda;
            ++written;
        } else if (!(Ulps(product, exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 4) << "x " << x << ", lambda " << lambda << ": " << got;
            ++apart;
        }
    }
    EXPECT_GE(written, 80);
    EXPECT_GE(apart, 10);
    for (double lambda : {2.7, 40.0, 123.4}) {
        double sum = 0;
        for (int x = 0; x <= 300; ++x) {
            sum += ds::PoissonPDF(x, lambda);
            EXPECT_EQ(ds::PoissonCDF(x + 0.5, lambda), std::min(sum, 1.0)) << lambda << " " << x;
        }
    }
}

// The logarithmic distribution divides by ln(1 − p) itself where 1 − p is exact, by
// log1p(−p) where 1 − p is rounded.
TEST(DiscreteDistributions, LogarithmicNormalisesByLnOneMinusP) {
    namespace ds = distributions;
    for (double p : {0.026123046875, 0.048583984375, 0.08203125, 0.5, 0.75}) {
        const double l = CoreLn(1 - p);
        EXPECT_EQ(ds::LogarithmicPDF(3, p), -(p * p * p) / (l * 3)) << p;
        EXPECT_EQ(ds::LogarithmicCDF(2, p), -(p + p * p / 2) / l) << p;
    }
    EXPECT_NEAR(ds::LogarithmicPDF(1, 1e-12) / (1 - 5e-13), 1, 1e-15);
}

// The geometric mass and distribution function take (1 − p)^x by IntPower where the
// rounding of 1 − p costs no digits, and by log1p where it would.
TEST(DiscreteDistributions, GeometricPowersKeepTheirDigits) {
    namespace ds = distributions;
    for (double p : {0.5, 0.75, 0.625, 0.9375}) {
        const double q = 1 - p;
        for (int x : {1, 3, 6, 7, 12, 30}) {
            EXPECT_EQ(ds::GeometricPDF(x, p), p * std::pow(q, x)) << p << " " << x;
            if (std::pow(q, x + 1) <= 0.5) {
                EXPECT_EQ(ds::GeometricCDF(x, p), 1 - std::pow(q, x + 1)) << p << " " << x;
            }
        }
    }
    EXPECT_EQ(ds::GeometricPDF(3, 0.5), 0.0625);
    // 1 − p rounded (p = 1e-10 keeps 7 digits in 1 − p): the powers from log1p.
    EXPECT_NEAR(ds::GeometricCDF(0, 1e-10), 1e-10, 1e-25);
    EXPECT_NEAR(ds::GeometricPDF(1000000, 1e-10), 1e-10 * std::exp(-1e-4 - 5e-15), 1e-25);
    // A power next to 1 cancels in 1 − v: from expm1, also where 1 − p is exact.
    EXPECT_NEAR(ds::GeometricCDF(1, 0x1p-20), 0x1p-19 - 0x1p-40, 1e-21);
}

// The mass and distribution function at (x, p), each (the library's value, the exact value),
// against their written forms: exactly the written double where that is normal and within 2
// units in the last place of the exact value, within 4 units of it where the written form is
// more than 6 units off. Counts the rows of each kind.
void ExpectMassAndDistributionForms(const std::pair<double, double> (&cases)[2], const double (&forms)[2], int x,
                                    double p, int& written, int& apart) {
    for (int i = 0; i < 2; ++i) {
        const auto [got, exact] = cases[i];
        if (forms[i] >= std::numeric_limits<double>::min() && Ulps(forms[i], exact) <= 2) {
            EXPECT_EQ(got, forms[i]) << (i ? "CDF" : "PDF") << " x " << x << ", p " << p;
            ++written;
        } else if (!(Ulps(forms[i], exact) <= 6)) {
            EXPECT_LE(Ulps(got, exact), 4) << (i ? "CDF" : "PDF") << " x " << x << ", p " << p << ": " << got;
            ++apart;
        }
    }
}

// The geometric mass p·IntPower(1 − p, x) and distribution function 1 − IntPower(1 − p, x + 1)
// are those products as written wherever they keep their digits (mpmath values), also where
// 1 − p is rounded; where the power gathers that rounding past a few units in the last
// place, or cancels next to 1, the values keep their digits.
TEST(DiscreteDistributions, GeometricFormsAreWrittenWhereTheyKeepTheirDigits) {
    namespace ds = distributions;
    int written = 0, apart = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/geometric_forms.txt")) {
        const int x = int(row.values[0]);
        const double p = row.values[1];
        const std::pair<double, double> cases[] = {
            {ds::GeometricPDF(x, p), row.values[2]}, {ds::GeometricCDF(x, p), row.values[3]}};
        const double forms[] = {p * IntPower(1 - p, x), 1 - IntPower(1 - p, x + 1)};
        ExpectMassAndDistributionForms(cases, forms, x, p, written, apart);
    }
    EXPECT_GE(written, 100);
    EXPECT_GE(apart, 40);
}

// The logarithmic mass −IntPower(p, x)/(ln(1 − p)·x) and distribution function
// −(Σ IntPower(p, i)/i)/ln(1 − p) are those quotients as written wherever they keep their
// digits (mpmath values), also where 1 − p is rounded; where that rounding costs the digits
// of ln(1 − p) (a small p) the values keep theirs.
TEST(DiscreteDistributions, LogarithmicFormsAreWrittenWhereTheyKeepTheirDigits) {
    namespace ds = distributions;
    int written = 0, apart = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/logarithmic_forms.txt")) {
        const int x = int(row.values[0]);
        const double p = row.values[1];
        double sum = 0;
        for (int i = 1; i <= x; ++i) sum += IntPower(p, i) / i;
        const std::pair<double, double> cases[] = {
            {ds::LogarithmicPDF(x, p), row.values[2]}, {ds::LogarithmicCDF(x, p), row.values[3]}};
        const double l = CoreLn(1 - p);
        const double forms[] = {-IntPower(p, x) / (l * x), -sum / l};
        ExpectMassAndDistributionForms(cases, forms, x, p, written, apart);
    }
    EXPECT_GE(written, 100);
    EXPECT_GE(apart, 20);
}

// The hypergeometric mass is exp(lnC(K, x) + lnC(M − K, N − x) − lnC(M, N)) as written, the
// exponential by the core's Exp, lnC(n, k) = LnGamma(n + 1) − LnGamma(k + 1) − LnGamma(n − k + 1),
// wherever that keeps its digits (exact masses); where the roundings of the logarithms cost it
// more, the mass keeps its digits.
TEST(DiscreteDistributions, HypergeometricMassIsWrittenWhereItKeepsItsDigits) {
    namespace ds = distributions;
    const auto lnC = [](double n, double k) { return LnGamma(n + 1) - LnGamma(k + 1) - LnGamma(n - k + 1); };
    int written = 0, apart = 0;
    for (const auto& row : ReadOracleTable("numeric/distributions/hypgeometric_mass.txt")) {
        const int x = int(row.values[0]), M = int(row.values[1]), K = int(row.values[2]), N = int(row.values[3]);
        const double exact = row.values[4];
        const double got = ds::HypGeometricPDF(x, M, K, N);
        const double form = CoreExp(lnC(K, x) + lnC(double(M) - K, double(N) - x) - lnC(M, N));
        const FormCheck check = ExpectWrittenWhereItKeepsItsDigits(got, form, exact, Describe("x ", x, ", M ", M, ", K ", K, ", N ", N));
        written += check == FormCheck::Written;
        apart += check == FormCheck::Apart;
    }
    EXPECT_GE(written, 20);
    EXPECT_GE(apart, 10);
}

// The binomial mass is Binomial(n, x)·IntPower(p, x)·IntPower(1 − p, n − x) as written
// ((1 − p)^n and p^n by Power at the ends) wherever that keeps its digits (mpmath masses),
// also for coefficients past 2^53 up to the end of the double range; where the rounding of
// 1 − p, gathered by its power, costs it more, the mass keeps its digits.
TEST(DiscreteDistributions, BinomialMassIsWrittenWhereItKeepsItsDigits) {
    namespace ds = distributions;
    for (const auto& row : ReadOracleTable("numeric/distributions/binomial_mass.txt")) {
        const int x = int(row.values[0]), n = int(row.values[1]);
        const double p = row.values[2], exact = row.values[3];
        const double got = ds::BinomPDF(x, n, p);
        const double form = x == 0   ? Power(1 - p, n)
                            : x == n ? Power(p, n)
                                     : special::Binomial(n, x) * IntPower(p, x) * IntPower(1 - p, n - x);
        ExpectWrittenWhereItKeepsItsDigits(got, form, exact, Describe("x ", x, ", n ", n, ", p ", p));
    }
}

// The binomial distribution function is IntPower(1 − p, n) at 0 and 1 − BetaIncomplete(p,
// x + 1, n − x) between the ends, as written, wherever that keeps its digits (mpmath sums of
// the masses); where the power gathers the rounding of 1 − p, or the difference cancels in
// the upper tail, it keeps its digits.
TEST(DiscreteDistributions, BinomialCDFIsWrittenWhereItKeepsItsDigits) {
    namespace ds = distributions;
    for (const auto& row : ReadOracleTable("numeric/distributions/binomial_cdf.txt")) {
        const int x = int(row.values[0]), n = int(row.values[1]);
        const double p = row.values[2], exact = row.values[3];
        const double got = ds::BinomCDF(x, n, p);
        const double form = x == 0 ? IntPower(1 - p, n) : 1 - special::BetaIncomplete(p, x + 1.0, double(n) - x);
        ExpectWrittenWhereItKeepsItsDigits(got, form, exact, Describe("x ", x, ", n ", n, ", p ", p));
    }
}

// The running-sum inverse of the binomial walks those masses: at a probability equal to a
// partial sum of them it stops at that count, just above it at the next.
TEST(DiscreteDistributions, BinomialInverseWalksTheMasses) {
    namespace ds = distributions;
    const std::pair<int, double> cases[] = {{60, 0.5}, {100, 0.37}, {333, 0.625}, {1000, 0.25}, {1028, 0.7}};
    for (const auto& [n, p] : cases) {
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            sum += ds::BinomPDF(k, n, p);
            if (sum > 0.5) break;
            if (sum < 1e-6) continue;
            EXPECT_EQ(ds::BinomCDFInv(sum, n, p), k) << n << " " << p << " " << k;
            EXPECT_EQ(ds::BinomCDFInv(std::nextafter(sum, 1.0), n, p), k + 1) << n << " " << p << " " << k;
        }
    }
}

// The hypergeometric distribution function sums the masses as written, and its inverse
// walks those same sums: at a probability whose slack eps leaves exactly a partial sum it
// stops at that count, just above it at the next.
TEST(DiscreteDistributions, HypergeometricDistributionSumsTheWrittenMasses) {
    namespace ds = distributions;
    const int populations[][3] = {{20, 8, 9}, {60, 25, 20}, {300, 120, 90}, {1000, 300, 200}, {2000, 70, 60}};
    for (const auto& [M, K, N] : populations) {
        double sum = 0;
        for (int x = 0; x <= std::min(K, N); ++x) {
            const double mass = ds::HypGeometricPDF(x, M, K, N);
            sum += mass;
            EXPECT_EQ(ds::HypGeometricCDF(x, M, K, N), std::min(sum, 1.0)) << M << " " << K << " " << N << " " << x;
            if (sum > 0.5 || sum < 1e-6 || x == std::min(K, N)) continue;
            // p − eps is exactly the sum where p is (sums below 1/2 have units finer than eps).
            const double p = sum + distributions::Eps;
            if (p - distributions::Eps != sum) continue;
            EXPECT_EQ(ds::HypGeometricCDFInv(p, M, K, N), x) << M << " " << K << " " << N << " " << x;
            const double above = std::nextafter(sum, 1.0) + distributions::Eps;
            if (above - distributions::Eps > sum) {
                EXPECT_EQ(ds::HypGeometricCDFInv(above, M, K, N), x + 1) << M << " " << K << " " << N << " " << x;
            }
        }
    }
}

// The negative binomial mass of a whole R is Round(exp(LnGamma(R + x) − LnGamma(x + 1) −
// LnGamma(R)))·P^R·IntPower(1 − P, x) as written, the exponential by the core's Exp, wherever
// that keeps its digits (mpmath masses), for every count whose coefficient is in the double
// range, past 2^53 too (there the core's Exp and the C library's exp give other counts); where
// the rounding of 1 − P, gathered by its power, or the logarithms of a large coefficient
// cost it more, the mass keeps its digits.
TEST(DiscreteDistributions, NegativeBinomialMassIsWrittenWhereItKeepsItsDigits) {
    namespace ds = distributions;
    for (const auto& row : ReadOracleTable("numeric/distributions/negbinom_mass.txt")) {
        const int x = int(row.values[0]);
        const double R = row.values[1], P = row.values[2], exact = row.values[3];
        const double got = ds::NegBinomPDF(x, R, P);
        const double c = std::nearbyint(CoreExp(LnGamma(R + x) - LnGamma(x + 1.0) - LnGamma(R)));
        const double form = c * Power(P, R) * IntPower(1 - P, x);
        ExpectWrittenWhereItKeepsItsDigits(got, form, exact, Describe("x ", x, ", R ", R, ", P ", P));
    }
}

// The negative binomial distribution function sums those masses, and its inverse walks
// them: at a probability equal to a partial sum it stops at that count, a little above it
// (past the walk's tolerance eps) at the next.
TEST(DiscreteDistributions, NegativeBinomialSumsAndWalksTheMasses) {
    namespace ds = distributions;
    const std::pair<double, double> cases[] = {{5, 0.3}, {45, 0.37}, {64, 0.7}, {200, 0.5}, {520, 0.9}};
    for (const auto& [R, P] : cases) {
        double sum = 0;
        for (int k = 0;; ++k) {
            sum += ds::NegBinomPDF(k, R, P);
            EXPECT_EQ(ds::NegBinomCDF(k, R, P), sum) << R << " " << P << " " << k;
            if (sum > 0.5) break;
            if (sum < 1e-6) continue;
            EXPECT_EQ(ds::NegBinomCDFInv(sum, R, P), k) << R << " " << P << " " << k;
            const double above = sum + 2 * std::numeric_limits<double>::epsilon();
            EXPECT_EQ(ds::NegBinomCDFInv(above, R, P), k + 1) << R << " " << P << " " << k;
        }
    }
}

// The slack of eps goes onto the sum, as the walks compare y > sum + eps: next to eps the
// sum + eps rounds, and a y just above eps can meet it where y − eps would still exceed the
// sum. PDF(0) = 3e-32 lies 0.61 units of eps's last place above 0, so sum + eps rounds to
// eps + 2^-104 = y, and the walk stops at 0.
TEST(DiscreteDistributions, InverseSlackGoesOntoTheSum) {
    namespace ds = distributions;
    const double y = 0x1p-52 + 0x1p-104;
    EXPECT_EQ(ds::NegBinomCDFInv(y, 1, 3e-32), 0);
    // A unit above that y the walk goes on: the sums 6e-32 and 9e-32 lie 1.22 and 1.83 units
    // above eps, so sum + eps reaches y at the count 2.
    EXPECT_EQ(ds::NegBinomCDFInv(0x1p-52 + 0x1p-103, 1, 3e-32), 2);
}

// Above 1/2 the binomial, negative binomial and hypergeometric inverses end on the count
// their walk over the masses reaches (the walk run here over the library's masses, as
// written: "y > sum", "y > sum + eps", the hypergeometric count growing while
// "y > sum + eps"), wherever its sums there and one count before hold to 4 units in the
// last place of the distribution function, also where the rounding of the sums leaves that
// count one from the first whose exact distribution function reaches y (fractions; the
// table's last column). The geometric inverse is Ceil(ln(1 − y)/ln(1 − p) − 1 − sqrt(eps))
// with the core's Ln, also where that quotient is a unit from the one over log1p and the
// two counts differ (the table's written and log1p columns).
TEST(DiscreteDistributions, RunningSumInversesEndWhereTheirWalksReachTheProbability) {
    namespace ds = distributions;
    const double eps = ds::Eps;
    for (const auto& row : ReadOracleTable("numeric/distributions/running_sum_inverse.txt")) {
        const std::string& name = row.words.at(0);
        const auto& v = row.values;
        const double y = v[0];
        if (name == "Geometric") {
            const double p = v[1];
            const double written = std::ceil(CoreLn(1 - y) / CoreLn(1 - p) - 1 - ds::SqrtEps);
            EXPECT_EQ(written, v[2]) << "line " << row.line;
            EXPECT_EQ(ds::GeometricCDFInv(y, p), v[2]) << "GeometricCDFInv(" << y << ", " << p << ")";
            continue;
        }
        double walked = -1, got = -1;
        if (name == "Binom") {
            const int n = int(v[1]);
            const double p = v[2];
            double sum = ds::BinomPDF(0, n, p);
            int k = 0;
            while (y > sum && k < n) sum += ds::BinomPDF(++k, n, p);
            walked = k;
            got = ds::BinomCDFInv(y, n, p);
        } else if (name == "NegBinom") {
            const double R = v[1], P = v[2];
            double sum = ds::NegBinomPDF(0, R, P);
            int k = 0;
            while (y > sum + eps) sum += ds::NegBinomPDF(++k, R, P);
            walked = k;
            got = ds::NegBinomCDFInv(y, R, P);
        } else {
            ASSERT_EQ(name, "HypGeometric") << "line " << row.line;
            const int M = int(v[1]), K = int(v[2]), N = int(v[3]);
            double sum = ds::HypGeometricPDF(0, M, K, N);
            int count = 0;
            for (int i = 0; y > sum && i < N && i < K;) {
                if (y > sum + eps) ++count;
                sum += ds::HypGeometricPDF(++i, M, K, N);
            }
            walked = count;
            got = ds::HypGeometricCDFInv(y, M, K, N);
        }
        const size_t at = v.size() - 2;
        EXPECT_EQ(walked, v[at]) << "line " << row.line << ": the walk over the library's masses";
        EXPECT_EQ(got, v[at]) << name << "CDFInv, line " << row.line << " (first exact count " << v[at + 1] << ")";
    }
}

// Values that were wrong as probabilities, and walks that never ended.
TEST(DiscreteDistributions, MendedValuesAndTerminatingWalks) {
    const double norm10 = 2.9289682539682538;  // H(10)
    const Fixed cases[] = {
        // No mass at negative counts, below the support or at 0 of a support from 1.
        {"PoissonPDF(-3, 2)", PoissonPDF(-3, 2), 0},
        {"GeometricPDF(-2, 0.5)", GeometricPDF(-2, S(0.5)), 0},
        {"LogarithmicPDF(-2, 0.5)", LogarithmicPDF(-2, S(0.5)), 0},
        {"LogarithmicPDF(0, 0.5)", LogarithmicPDF(0, S(0.5)), 0},
        {"ZipfPDF(0, 1, 10)", ZipfPDF(0, 1, 10), 0},
        {"BinomCDF(-1, 5, 0.5)", BinomCDF(-1, 5, S(0.5)), 0},
        // e^(−lambda) underflows beyond lambda ≈ 745; the masses do not.
        {"PoissonPDF(800, 800) > 0", double(PoissonPDF(800, 800) > 0), 1},
        // A tiny y is no reason for a count below 0.
        {"GeometricCDFInv(1e-10, 0.5)", GeometricCDFInv(S(1e-10), S(0.5)), 0},
        {"GeometricCDFInv(0.5, 1)", GeometricCDFInv(S(0.5), 1), 0},
        {"GeometricCDFInv(0.5, 0)", GeometricCDFInv(S(0.5), 0), INF},
        // The walk of the hypergeometric inverse starts at 0 also for p = 1.
        {"HypGeometricCDFInv(1, 20, 7, 12)", HypGeometricCDFInv(1, 20, 7, 12), 7},
        // Sums that cannot reach the probability: the unbounded supports answer without
        // end, the Zipf walk stops at N.
        {"LogarithmicCDFInv(1, 0.5)", LogarithmicCDFInv(1, S(0.5)), INF},
        {"LogarithmicCDFInv(1, 0.25)", LogarithmicCDFInv(1, S(0.25)), INF},
        {"NegBinomCDFInv(0.5, 2, 0)", NegBinomCDFInv(S(0.5), 2, 0), INF},
        {"ZipfCDFInv(1, 1, 10)", ZipfCDFInv(1, 1, 10), 10},
        {"ZipfCDFInv(0.5, 1, 10)", ZipfCDFInv(S(0.5), 1, 10), 2},
        {"ZipfPDF(1, 1, 10)", ZipfPDF(1, 1, 10), 1 / norm10},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    // The coefficient of a non-whole R is not rounded: Γ(4.5)/(2!·Γ(2.5)) = 4.375, not 4.
    EXPECT_TRUE(OracleClose(NegBinomPDF(2, S(2.5), S(0.5)), 4.375 * std::pow(0.5, 4.5), TPrecisionTraits::DistributionTolerance));

    // p just below 1 (in double precision the sums stall short of it): the walks end
    // beyond the bulk of the distribution, where the masses no longer count.
    const TSample nearOne = std::nextafter(TSample(1), TSample(0));
    for (const double lambda : {10.0, 30.0, 250.0, 1e4}) {
        const double k = PoissonCDFInv(nearOne, S(lambda));
        EXPECT_TRUE(k > lambda + 4 * std::sqrt(lambda) && k < lambda + 40 * std::sqrt(lambda) + 40) << lambda << " " << k;
    }
    for (const double p : {0.5, 0.9, 0.999}) {
        const double k = LogarithmicCDFInv(nearOne, S(p));
        EXPECT_TRUE(std::isfinite(k) && k > 1) << p << " " << k;
    }
    EXPECT_TRUE(std::isfinite(NegBinomCDFInv(nearOne, 3, S(0.2))));
}

}  // namespace test_distributions_discrete
}  // namespace

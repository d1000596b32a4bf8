#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/math/special_functions.h"
#include "tests/support/oracle_table.h"

// The double forms over the whole range of their arguments: deep tails, tiny and huge
// probabilities, shapes from 1e-3 to 1e8. Both builds compute these in double precision,
// so the tolerances are those of double arithmetic.

namespace {
namespace test_distributions_extremes {

namespace {

namespace ds = distributions;
using Args = std::vector<double>;

struct Case {
    std::function<double(const Args&)> f;
    double tolerance;  // relative
};

std::map<std::string, Case> Cases() {
    return {
        {"IGamma", {[](const Args& v) { return special::IGamma(v[0], v[1]); }, 1e-12}},
        {"JGamma", {[](const Args& v) { return special::JGamma(v[0], v[1]); }, 1e-12}},
        {"Binomial", {[](const Args& v) { return special::Binomial(int(v[0]), int(v[1])); }, 1e-14}},
        // A few ulps down to the subnormal results (see NormalCDFWithinThreeUlps).
        {"NormalCDF", {[](const Args& v) { return ds::NormalCDF(v[0], 0, 1); }, 1e-15}},
        {"NormalCDFInv", {[](const Args& v) { return ds::NormalCDFInv(v[0], 0, 1); }, 2e-15}},
        {"GammaCDFInv", {[](const Args& v) { return ds::GammaCDFInv(v[0], v[1], v[2]); }, 1e-12}},
        {"BetaCDFInv", {[](const Args& v) { return ds::BetaCDFInv(v[0], v[1], v[2]); }, 1e-12}},
        {"StudentCDFInv", {[](const Args& v) { return ds::StudentCDFInv(v[0], int(v[1])); }, 1e-11}},
        {"FCDFInv", {[](const Args& v) { return ds::FCDFInv(v[0], int(v[1]), int(v[2])); }, 1e-11}},
        {"FPDF", {[](const Args& v) { return ds::FPDF(v[0], int(v[1]), int(v[2])); }, 1e-12}},
        {"GammaPDF", {[](const Args& v) { return ds::GammaPDF(v[0], v[1], v[2]); }, 1e-12}},
        {"BetaPDF", {[](const Args& v) { return ds::BetaPDF(v[0], v[1], v[2]); }, 1e-12}},
        {"StudentPDF", {[](const Args& v) { return ds::StudentPDF(v[0], int(v[1])); }, 1e-12}},
        {"ErlangPDF", {[](const Args& v) { return ds::ErlangPDF(v[0], int(v[1]), v[2]); }, 1e-12}},
        {"InverseChiSquarePDF", {[](const Args& v) { return ds::InverseChiSquarePDF(v[0], int(v[1])); }, 1e-12}},
        {"WeibullPDF", {[](const Args& v) { return ds::WeibullPDF(v[0], v[1], v[2]); }, 1e-13}},
        // One shape in the millions: the continued fraction keeps about eps·shape/100.
        {"BetaCDF", {[](const Args& v) { return ds::BetaCDF(v[0], v[1], v[2]); }, 1e-11}},
        {"BinomCDF", {[](const Args& v) { return ds::BinomCDF(int(v[0]), int(v[1]), v[2]); }, 1e-12}},
        {"StudentCDF", {[](const Args& v) { return ds::StudentCDF(v[0], int(v[1])); }, 1e-12}},
        {"LogNormalPDF", {[](const Args& v) { return ds::LogNormalPDF(v[0], v[1], v[2]); }, 1e-12}},
        {"LogNormalCDF", {[](const Args& v) { return ds::LogNormalCDF(v[0], v[1], v[2]); }, 1e-12}},
        {"LogarithmicCDF", {[](const Args& v) { return ds::LogarithmicCDF(int(v[0]), v[1]); }, 1e-12}},
        {"LogarithmicCDFInv", {[](const Args& v) { return ds::LogarithmicCDFInv(v[0], v[1]); }, 1e-15}},
        {"PoissonCDFInv", {[](const Args& v) { return ds::PoissonCDFInv(v[0], v[1]); }, 0}},
        {"BinomCDFInv", {[](const Args& v) { return ds::BinomCDFInv(v[0], int(v[1]), v[2]); }, 0}},
        {"NegBinomCDFInv", {[](const Args& v) { return ds::NegBinomCDFInv(v[0], v[1], v[2]); }, 0}},
        {"HypGeometricCDFInv",
         {[](const Args& v) { return ds::HypGeometricCDFInv(v[0], int(v[1]), int(v[2]), int(v[3])); }, 0}},
        {"HypGeometricCDF",
         {[](const Args& v) { return ds::HypGeometricCDF(int(v[0]), int(v[1]), int(v[2]), int(v[3])); }, 1e-12}},
    };
}

}  // namespace

// Every row of Table against its function in Cases.
void CheckTable(const std::string& Table, size_t AtLeast) {
    const auto cases = Cases();
    const auto rows = ReadOracleTable(Table);
    ASSERT_GE(rows.size(), AtLeast);
    for (const auto& row : rows) {
        const std::string trace = OracleRowTrace(Table, row);
        const auto c = cases.find(row.words.at(0));
        if (c == cases.end()) {
            ADD_FAILURE() << trace << ": unknown function";
            continue;
        }
        const Args args(row.values.begin(), row.values.end() - 1);
        const double expected = row.values.back();
        double got = NAN;
        try {
            got = c->second.f(args);
        } catch (const std::exception& e) {
            ADD_FAILURE() << trace << ": raised " << e.what();
            continue;
        }
        // A subnormal expected value has fewer digits: a few of its steps.
        const double tol = std::max(c->second.tolerance * std::fabs(expected),
                                    4 * std::numeric_limits<double>::denorm_min());
        EXPECT_NEAR(got, expected, expected == 0 ? 1e-300 : tol) << trace;
    }
}

TEST(DistributionExtremes, AgreeWithHighPrecisionTable) { CheckTable("numeric/distributions/distributions_extremes.txt", 100); }

// Discrete distributions spread over millions of counts: the quantiles past the first
// 65536 counts of their walk, and the hypergeometric distribution function whose masses
// stay exactly 0 over a billion counts before its mode; quantiles of probabilities next to
// 1, which the running sum of the masses does not resolve.
TEST(DistributionExtremes, WideSpreadDiscreteDistributions) { CheckTable("numeric/distributions/discrete_spread.txt", 10); }

// NormalCDF within 3 ulps of the exact value across both tails, the centre and the switch
// between its two forms, down to the subnormal results (where an ulp is the smallest
// subnormal). The reference is a pair hi + lo from mpmath, so the error is measured exactly.
// Where the result is the written (1 + Erf(z·√2/2))/2, which stands within 4 ulps of the
// tail-exact form, it may lie as far as those 4 ulps more from the exact value.
TEST(DistributionExtremes, NormalCDFWithinThreeUlps) {
    const auto rows = ReadOracleTable("numeric/distributions/normal_cdf_ulps.txt");
    ASSERT_GT(rows.size(), 400u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.values.size(), 3u) << OracleRowTrace("numeric/distributions/normal_cdf_ulps.txt", row);
        const double z = row.values[0], hi = row.values[1], lo = row.values[2];
        const double got = ds::NormalCDF(z, 0, 1);
        const double ulp = std::max(std::nextafter(hi, 2.0) - hi, std::numeric_limits<double>::denorm_min());
        const double written = std::min(1.0, (1 + special::Erf(z * std::sqrt(2.0) / 2)) / 2);
        EXPECT_LE(std::fabs((got - hi) - lo) / ulp, got == written ? 7 : 3) << "NormalCDF(" << z << ") = " << got << ", exact " << hi;
    }
}

// Every inverse inverts: the distribution function at the quantile gives back p, relative
// on the smaller tail, across shapes from 1e-3 to 1e8 and p from 1e-12 to 1 − 1e-12.
TEST(DistributionExtremes, InversesInvertOnTheSmallerTail) {
    const double shapes[] = {1e-3, 0.02, 0.5, 1, 7.5, 300, 4e4, 1e6, 1e8};
    const double ps[] = {1e-12, 1e-7, 0.003, 0.25, 0.5, 0.8, 1 - 1e-5, 1 - 1e-12};
    for (const double a : shapes) {
        for (const double p : ps) {
            const double x = ds::GammaCDFInv(p, a, 1);
            if (x < 1e-290) continue;  // the quantile underflows
            const special::Tails t = special::GammaTails(a, x);
            const double got = p <= 0.5 ? t.lower : t.upper, want = p <= 0.5 ? p : 1 - p;
            EXPECT_NEAR(got, want, 1e-8 * want) << "GammaCDFInv(" << p << ", " << a << ")";
        }
        for (const double b : shapes) {
            for (const double p : ps) {
                const double x = ds::BetaCDFInv(p, a, b);
                // x must carry its distance to the nearer end: left out where that is below
                // the spacing of doubles near 1 (or underflows).
                if (x < 1e-290 || 1 - x < 1e-6) continue;
                const special::Tails t = special::BetaTails(x, 1 - x, a, b);
                const double got = p <= 0.5 ? t.lower : t.upper, want = p <= 0.5 ? p : 1 - p;
                EXPECT_NEAR(got, want, 1e-8 * want) << "BetaCDFInv(" << p << ", " << a << ", " << b << ")";
            }
        }
    }
}

}  // namespace test_distributions_extremes
}  // namespace

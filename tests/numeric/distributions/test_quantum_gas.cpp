#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "numeric/distributions/distributions_continuous.h"
#include "tests/support/oracle_table.h"

// The Bose-Einstein and Fermi-Dirac energy distributions over their whole range: mu from
// −1e3 to 1e3 (Fermi-Dirac on both sides of 0, Bose-Einstein down to −1e-300 next to 0),
// s from just above −1 to 1e4 (Fermi-Dirac mu out to ±3e4 at the larger s), points from
// 1e-300 into the far upper tail, against 40-digit
// mpmath integrals of both tails (tools/numeric/distributions/quantum_gas_sweep.py); further mu down to
// −1e8 with s up to 1e7 (and mu next to 0 with s from 50 up), against sums of incomplete
// gamma functions, and Fermi-Dirac mu from 1e3 to 1e8. The double forms are called, which
// both builds share.

namespace {
namespace test_quantum_gas {

namespace {

namespace ds = distributions;
constexpr double Eps = 2.220446049250313e-16;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

double Evaluate(const std::string& name, double x, double mu, double s) {
    if (name == "BoseEinsteinPDF") return ds::BoseEinsteinPDF(x, mu, s);
    if (name == "BoseEinsteinCDF") return ds::BoseEinsteinCDF(x, mu, s);
    if (name == "FermiDiracPDF") return ds::FermiDiracPDF(x, mu, s);
    if (name == "FermiDiracCDF") return ds::FermiDiracCDF(x, mu, s);
    ADD_FAILURE() << "unknown function " << name;
    return NaN;
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

// Relative accuracy of the value (the lower tail where the distribution function is small).
// The logarithm of the integrand, s·ln t − (t − mu), is formed in long double; where the
// build's long double is only a double its rounding would show, so the tolerance allows a
// few units of its size in the last place.
TEST(QuantumGas, AgreeWithHighPrecisionIntegralsOverTheWholeRange) {
    const auto rows = ReadOracleTable("numeric/distributions/quantum_gas_sweep.txt");
    ASSERT_GT(rows.size(), 150u);
    for (const auto& row : rows) {
        std::ostringstream trace;
        trace.precision(17);
        trace << OracleRowTrace("numeric/distributions/quantum_gas_sweep.txt", row);
        for (const double v : row.values) trace << ' ' << v;
        ASSERT_EQ(row.values.size(), 4u) << trace.str();
        const double x = row.values[0], mu = row.values[1], s = row.values[2], expected = row.values[3];
        const double size = std::fabs(s * std::log(x)) + x + std::fabs(mu);
        const double tolerance = std::max(2e-14, 4 * Eps * size);
        const double got = Evaluate(row.words.at(0), x, mu, s);
        EXPECT_NEAR(got, expected, tolerance * std::fabs(expected)) << trace.str();
    }
}

// Values at the ends of the support and outside the parameters' domain.
TEST(QuantumGas, EndsAndDomain) {
    const struct {
        const char* what;
        double got, expected;
    } cases[] = {
        // Bose-Einstein needs mu ≤ 0, and s > 0 at mu = 0 (else its mass is infinite).
        {"BoseEinsteinPDF(1, 1e-300, 1)", ds::BoseEinsteinPDF(1, 1e-300, 1), NaN},
        {"BoseEinsteinCDF(1, 0, 0)", ds::BoseEinsteinCDF(1, 0, 0), NaN},
        {"BoseEinsteinPDF(1, 0, -0.5)", ds::BoseEinsteinPDF(1, 0, -0.5), NaN},
        {"FermiDiracCDF(1, 2, -1)", ds::FermiDiracCDF(1, 2, -1), NaN},
        {"FermiDiracPDF(1, INF, 1)", ds::FermiDiracPDF(1, INF, 1), NaN},
        {"FermiDiracPDF(1, 2, NaN)", ds::FermiDiracPDF(1, 2, NaN), NaN},
        {"FermiDiracCDF(NaN, 2, 1)", ds::FermiDiracCDF(NaN, 2, 1), NaN},
        // No mass below 0 or at infinity.
        {"FermiDiracCDF(0, 30, 1)", ds::FermiDiracCDF(0, 30, 1), 0},
        {"FermiDiracCDF(-1, 30, 1)", ds::FermiDiracCDF(-1, 30, 1), 0},
        {"FermiDiracCDF(INF, 30, 1)", ds::FermiDiracCDF(INF, 30, 1), 1},
        {"FermiDiracPDF(INF, 30, 1)", ds::FermiDiracPDF(INF, 30, 1), 0},
        {"BoseEinsteinCDF(1e300, -1e-9, 2)", ds::BoseEinsteinCDF(1e300, -1e-9, 2), 1},
        // The density at 0 follows x^s (x^(s−1) for Bose-Einstein at mu = 0).
        {"FermiDiracPDF(0, 5, 0.5)", ds::FermiDiracPDF(0, 5, 0.5), 0},
        {"FermiDiracPDF(0, 5, -0.5)", ds::FermiDiracPDF(0, 5, -0.5), INF},
        {"BoseEinsteinPDF(0, 0, 0.5)", ds::BoseEinsteinPDF(0, 0, 0.5), INF},
        {"BoseEinsteinPDF(0, 0, 2)", ds::BoseEinsteinPDF(0, 0, 2), 0},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    // The finite limits at 0: g(0)/N with N = Gamma(s+1)·|Li_(s+1)(∓e^mu)|; for s = 0 that
    // is ln(1 + e^mu) (Fermi-Dirac), and 1/(Gamma(2)·zeta(2)) = 6/π² for Bose-Einstein at mu = 0.
    EXPECT_NEAR(ds::FermiDiracPDF(0, 2, 0), 1 / (1 + std::exp(-2.0)) / std::log1p(std::exp(2.0)), 1e-14);
    EXPECT_NEAR(ds::BoseEinsteinPDF(0, 0, 1), 6 / (M_PI * M_PI), 1e-14);
    // mu the smallest subnormal: the bend of the density at x ≈ −mu lies below the normal
    // doubles and carries the mass (N ≈ π·(−mu)^(−1/2)); mpmath, Gamma(1/2)·Li_(1/2)(e^mu) at
    // 400 digits.
    EXPECT_NEAR(ds::BoseEinsteinPDF(1, -5e-324, -0.5), 4.117637007179021e-163, 1e-14 * 4.117637007179021e-163);
}

}  // namespace test_quantum_gas
}  // namespace

// The harmonic sums and the Zipf distribution over the whole range of their arguments
// (tools/numeric/distributions/zipf_sweep.py, mpmath): exponents from -1e300 through 0 and next to 1 up to
// 1e300 and ±INF, NaN; counts 0, 1, 2, either side of where the sums change method, and up
// to 2^31 − 1. The sample forms are called, so that the single build checks its own.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

#include "numeric/core/precision_traits.h"
#include "numeric/distributions/distribution_moments.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/math/zeta.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_zipf_sweep {

const std::string Table = "numeric/distributions/zipf_sweep.txt";
constexpr bool Single = std::is_same_v<TSample, float>;
// The sums run in long double in both builds; the single build rounds the normaliser to a
// sample before it divides.
const double Tol = Single ? TPrecisionTraits::DistributionTolerance : 1e-13;

TSample S(double v) { return static_cast<TSample>(v); }

std::string Differ(double got, double expected) {
    std::ostringstream out;
    out.precision(17);
    out << ": got " << got << ", expected " << expected;
    return out.str();
}

std::string Miss(double got, double expected) { return OracleClose(got, expected, Tol) ? "" : Differ(got, expected); }

// Every row of a kind against the function it names (rows marked "@d" only in the double build).
template <class TCheck>
void CheckKind(const std::string& Kind, size_t Minimum, TCheck&& Check) {
    int rows = 0, failures = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        if (SweepRowKind(row) != Kind) continue;
        ++rows;
        const std::string bad = Check(row.values);
        if (bad.empty()) continue;
        ++failures;
        ADD_FAILURE() << OracleRowTrace(Table, row) << bad;
    }
    EXPECT_GT(rows, int(Minimum)) << Kind;
    EXPECT_EQ(failures, 0) << Kind;
}

TEST(ZipfSweep, HarmonicSums) {
    CheckKind("GenHarmonic", 150, [](const auto& v) { return Miss(GenHarmonic(int(v[0]), S(v[1])), v[2]); });
    CheckKind("Harmonic", 20, [](const auto& v) { return Miss(Harmonic(int(v[0])), v[1]); });
}

TEST(ZipfSweep, MassAndDistributionFunction) {
    CheckKind("ZipfPDF", 150, [](const auto& v) { return Miss(ZipfPDF(int(v[0]), S(v[1]), int(v[2])), v[3]); });
    CheckKind("ZipfCDF", 150, [](const auto& v) { return Miss(ZipfCDF(int(v[0]), S(v[1]), int(v[2])), v[3]); });
}

// The count is exact, save where the goal lies so near the distribution function at the
// count or the one below that the rounding of the sums may tip it by one: within 1e-11 of
// the smaller tail, or in the single build, whose normaliser carries 24 bits, within 1e-6.
TEST(ZipfSweep, InverseCounts) {
    CheckKind("ZipfCDFInv", 150, [](const auto& v) -> std::string {
        // (a count near 2^31 as the single build rounds it)
        const double got = ZipfCDFInv(S(v[0]), S(v[1]), int(v[2])), expected = v[3];
        if (std::isnan(expected) ? std::isnan(got) : got == S(expected)) return "";
        const bool tie = Single ? v[5] < 1e-6 : v[4] < 1e-11;
        if (tie && (got == S(expected - 1) || got == S(expected + 1))) return "";
        return Differ(got, expected);
    });
}

// ZipfStat computes the mean only, also where the two sums of its ratio leave the range;
// CauchyStat has no moments at all.
TEST(ZipfSweep, Moments) {
    CheckKind("ZipfStat", 100, [](const auto& v) -> std::string {
        TSample m = 7, var = 7, skew = 7, kurt = 7;
        ZipfStat(S(v[0]), int(v[1]), m, var, skew, kurt);
        if (!std::isnan(var) || !std::isnan(skew) || !std::isnan(kurt)) return ": a moment beyond the mean is set";
        return Miss(m, v[2]);
    });
    CheckKind("CauchyStat", 3, [](const auto& v) -> std::string {
        TSample m = 7, var = 7, skew = 7, kurt = 7;
        CauchyStat(S(v[0]), S(v[1]), m, var, skew, kurt);
        return std::isnan(m) && std::isnan(var) && std::isnan(skew) && std::isnan(kurt) ? "" : ": a moment is set";
    });
}

}  // namespace test_zipf_sweep
}  // namespace

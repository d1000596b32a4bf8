// The seeded random fills over the whole range of their parameters
// (tools/random_sweep.py, scipy.stats): every row fills 20000 values from a fixed
// seed, which must be finite, lie in the support, and follow the stated distribution within
// the table's bound on the Kolmogorov-Smirnov distance at its quantile points (a false
// alarm below 1e-9 per row). One-point rows (high = low, deviation 0) give that point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/kernels/random.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_kernels_random_sweep {

using R = TSample;
const char* const Table = "random_sweep.txt";

// The values of a row's fill: Uniform (low, high) or Gauss (mean, deviation).
std::vector<R> Fill(const std::string& kind, double a, double b, uint32_t seed, int n) {
    std::vector<R> v(static_cast<size_t>(n));
    const kernels::Status st = kind.starts_with("Uniform") ? kernels::RandUniform<R>(v.data(), n, a, b, &seed)
                                                           : kernels::RandGauss<R>(v.data(), n, a, b, &seed);
    EXPECT_EQ(st, kernels::StsNoErr) << kind;
    return v;
}

std::string CheckRow(const OracleRow& row) {
    const std::string kind = SweepRowKind(row);
    if (kind.empty()) return "";
    const std::vector<double>& w = row.values;
    const double a = w.at(0), b = w.at(1);
    const int n = static_cast<int>(w.at(3));
    const std::vector<R> v = Fill(kind, a, b, static_cast<uint32_t>(w.at(2)), n);
    for (const R x : v)
        if (!std::isfinite(x)) return " not finite: " + std::to_string(x);
    if (kind.ends_with("Point")) {
        for (const R x : v)
            if (x != static_cast<R>(a)) return " a value off the point: " + std::to_string(x);
        return "";
    }
    if (kind == "Uniform") {
        const R lo = static_cast<R>(a), hi = static_cast<R>(b);
        for (const R x : v)
            if (x < lo || x > hi) return " a value outside low .. high: " + std::to_string(x);
    }
    const double bound = w.at(4);
    std::vector<R> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    double distance = 0;
    for (size_t j = 5; j + 1 < w.size(); j += 2) {
        const double x = w[j], cdf = w[j + 1];
        const auto below = std::upper_bound(sorted.begin(), sorted.end(), x,
                                            [](double p, R s) { return p < static_cast<double>(s); });
        distance = std::max(distance, std::fabs(double(below - sorted.begin()) / n - cdf));
    }
    if (distance > bound) return " distance " + std::to_string(distance) + " above " + std::to_string(bound);
    return "";
}

TEST(KernelsRandomSweep, UniformFillsOverTheirRange) { CheckOracleRows(Table, "Uniform", 5, 3, CheckRow); }
TEST(KernelsRandomSweep, UniformFillsOfOnlyDoubleRange) { CheckOracleRows(Table, "Uniform@d", 3, 3, CheckRow); }
TEST(KernelsRandomSweep, GaussFillsOverTheirRange) { CheckOracleRows(Table, "Gauss", 4, 3, CheckRow); }
TEST(KernelsRandomSweep, GaussFillsOfOnlyDoubleRange) { CheckOracleRows(Table, "Gauss@d", 2, 3, CheckRow); }
TEST(KernelsRandomSweep, OnePointFillsGiveThePoint) {
    for (const char* kind : {"UniformPoint", "UniformPoint@d", "GaussPoint", "GaussPoint@d"})
        CheckOracleRows(Table, kind, 0, 3, CheckRow);
}

}  // namespace test_kernels_random_sweep
}  // namespace

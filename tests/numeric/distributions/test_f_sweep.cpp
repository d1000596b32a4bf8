#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "numeric/distributions/distributions_continuous.h"
#include "tests/support/oracle_table.h"

// The F distribution where its beta function has huge parameters: both degrees of freedom
// from 1e5 to 1e9 with x within some tens of widths of 1, one of them up to 2^31 − 1 with
// the other from 1 to 100, and x so large that n1·x leaves the doubles; against 60-digit
// mpmath sums of the incomplete beta function (tools/numeric/distributions/f_distribution_sweep.py). The
// double forms are called, which both builds share.

namespace {
namespace test_f_sweep {

namespace ds = distributions;
const std::string Table = "numeric/distributions/f_distribution_sweep.txt";

// Densities and distribution functions to 1e-10 relative (the distribution function
// relative to the smaller tail, where a value next to 1 keeps half a unit of 1 at least):
// with half the degrees of freedom up to 1e9 inside the logarithms, the deep tails keep
// some 1e-11; the inverse to 1e-13 relative in x, a few units in the last place.
TEST(FSweep, AgreeWithHighPrecisionBetaSums) {
    int counts[3] = {};
    for (const OracleRow& row : ReadOracleTable(Table)) {
        std::ostringstream trace;
        trace.precision(17);
        trace << OracleRowTrace(Table, row);
        ASSERT_GE(row.values.size(), 4u) << trace.str();
        const std::string& name = row.words.at(0);
        const double v = row.values[0], expected = row.values[3];
        const int n1 = int(row.values[1]), n2 = int(row.values[2]);
        if (name == "FPDF") {
            ++counts[0];
            EXPECT_NEAR(ds::FPDF(v, n1, n2), expected, 1e-10 * expected) << trace.str();
        } else if (name == "FCDF") {
            ++counts[1];
            ASSERT_EQ(row.values.size(), 5u) << trace.str();
            const double smaller = expected <= 0.5 ? std::max(expected, 1e-300) : std::max(row.values[4], 0x1p-53 / 1e-10);
            EXPECT_NEAR(ds::FCDF(v, n1, n2), expected, 1e-10 * smaller) << trace.str();
        } else if (name == "FCDFInv") {
            ++counts[2];
            EXPECT_NEAR(ds::FCDFInv(v, n1, n2), expected, 1e-13 * expected) << trace.str();
        } else {
            ADD_FAILURE() << "unknown function " << trace.str();
        }
    }
    for (const int c : counts) EXPECT_GT(c, 10);
}

}  // namespace test_f_sweep
}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "numeric/core/precision_traits.h"
#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_vector.h"
#include "numeric/vector/vec.h"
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

// The density as the denominator degrees of freedom grow towards the chi-square limit (n2 from
// 1e3 to 2^31 − 1, n1 from 1 to 1000, x over the body and both tails), in the sample forms:
// the scalar one and the vector one on a vector of all the points of one (n1, n2). Against
// 50-digit mpmath (tools/numeric/distributions/f_density_reference.py): the double build to
// 1e-14 per unit of |ln value| (the logarithm of a value far out in a tail carries its
// rounding), the single build to its own precision.
TEST(FSweep, DensityKeepsItsDigitsAsTheDenominatorDegreesGrow) {
    const std::string table = "numeric/distributions/f_density_reference.txt";
    const std::vector<OracleRow> rows = ReadOracleTable(table);
    ASSERT_GT(rows.size(), 200u);
    const auto tolerance = [](double expected) {
        return TPrecisionTraits::Single ? TPrecisionTraits::SpecialTolerance : 1e-14 * (1 + std::fabs(std::log(expected)));
    };
    for (size_t first = 0; first < rows.size();) {
        // The rows of one (n1, n2) in one vector.
        const int n1 = int(rows[first].values.at(1)), n2 = int(rows[first].values.at(2));
        size_t end = first;
        while (end < rows.size() && int(rows[end].values.at(1)) == n1 && int(rows[end].values.at(2)) == n2) ++end;
        TVec x, res;
        x.Size(int(end - first));
        for (size_t i = first; i < end; ++i) x.Values()[i - first] = static_cast<TSample>(rows[i].values[0]);
        FPDF(x, n1, n2, res);
        ASSERT_EQ(res.Length(), x.Length());
        for (size_t i = first; i < end; ++i) {
            const double expected = rows[i].values.at(3), tol = tolerance(expected);
            const std::string trace = OracleRowTrace(table, rows[i]);
            EXPECT_TRUE(OracleClose(FPDF(x.Values()[i - first], n1, n2), expected, tol)) << trace << " scalar";
            EXPECT_TRUE(OracleClose(res.Values()[i - first], expected, tol)) << trace << " vector";
        }
        first = end;
    }
}

}  // namespace test_f_sweep
}  // namespace

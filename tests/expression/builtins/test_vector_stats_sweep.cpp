// The vector and statistics built-ins on random arguments against exact rational
// arithmetic (tools/expression/builtins/vector_stats_sweep.py): sums, means, products, extremes,
// standard deviations, skewness and kurtosis (of the data's own moments and about given
// ones), medians, norms, sums of squares, running sums and differences, autocorrelations,
// sorting, rotation, the transforms and polynomial values, over lengths 0 to 4099, values
// from 1e-300 to 1e300 of both signs in one vector, large offsets over small spreads,
// ties, equal values, NaN and INF elements, complex data and matrices row by row, with the
// optional arguments at their ends (lags 0 and beyond the length, columns outside the
// matrix).
#include <gtest/gtest.h>

#include "tests/expression/builtins/sweep_row_check.h"

namespace {
namespace test_vector_stats_sweep {

using namespace matrix_sweep_rows;

TEST(VectorStatsSweep, RowsAgreeWithExactArithmetic) {
    // A larger table of the same script can be run in place of the committed one.
    ExpectSweepTableAgrees("WAVEMIRE_VECTOR_STATS_SWEEP_TABLE", "expression/builtins/vector_stats_sweep.txt");
}

}  // namespace test_vector_stats_sweep
}  // namespace

// The built-ins that generate vectors, work on polynomials and transform, on random arguments
// against exact and 60-digit arithmetic
// (tools/expression/builtins/generators_polynomials_transforms_sweep.py): integrate with one and
// several initial values, hilbert, polycoeff, polyroots with leading and trailing zeros, deconv,
// colconcat of scalars, vectors and matrices, zeros, ones, primes and ramp with their counts at
// the ends (halves, negative, huge, NaN), and the two-dimensional transforms, over lengths 0 to 31,
// values from 1e-300 to 1e300, NaN and INF elements and complex data, with the refusals'
// exact messages.
#include <gtest/gtest.h>

#include "tests/expression/builtins/sweep_row_check.h"

namespace {
namespace test_generators_polynomials_transforms_sweep {

using namespace matrix_sweep_rows;

TEST(GeneratorsPolynomialsTransformsSweep, RowsAgreeWithExactArithmetic) {
    // A larger table of the same script can be run in place of the committed one.
    ExpectSweepTableAgrees("WAVEMIRE_GENERATORS_POLYNOMIALS_TRANSFORMS_SWEEP_TABLE",
                           "expression/builtins/generators_polynomials_transforms_sweep.txt");
}

}  // namespace test_generators_polynomials_transforms_sweep
}  // namespace

// Matrix expressions on random matrices against numpy, scipy and mpmath
// (tools/expression/matrix_sweep.py): the operators on matrices (products, left and
// right division, element-wise forms, scalar and vector mixing, transposes), the matrix
// built-ins (determinant, trace, norms, SVD, eigenvalues, solves, factors checked by
// the products the language itself forms, powers, roots, constructors, reshaping) and
// the refusals with their exact messages, over shapes 0x0 to 40x40, values over many
// decades, singular and nearly singular matrices and NaN/INF elements. Rows of one text
// follow each other: the compiled expression is evaluated again on new inputs.
#include <gtest/gtest.h>

#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/sweep_row_check.h"

namespace {
namespace test_matrix_sweep {

using namespace matrix_sweep_rows;

TEST(MatrixSweep, RowsAgreeWithNumpy) {
    // A larger table of the same script can be run in place of the committed one.
    ExpectSweepTableAgrees("WAVEMIRE_MATRIX_SWEEP_TABLE", "expression/builtins/matrix_sweep.txt");
}

}  // namespace test_matrix_sweep
}  // namespace

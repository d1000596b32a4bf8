// The special-function built-ins, the moment built-ins of the distributions and iffttoreal
// on random arguments against mpmath (tools/expression/builtins/special_builtins_sweep.py): scalars,
// vectors and matrices of 0 to 31 elements, complex points, mixed vector and matrix operands,
// integer arguments as halves, negatives, huge numbers and NaN, the term counts of the zeta
// family at their ends, the moment parameters over their whole range and beyond their
// guards, spectra of every length, and the refusals' exact messages.
#include <gtest/gtest.h>

#include "tests/expression/builtins/sweep_row_check.h"

namespace {
namespace test_special_builtins_sweep {

using namespace matrix_sweep_rows;

TEST(SpecialBuiltinsSweep, RowsAgreeWithMpmath) {
    // A larger table of the same script can be run in place of the committed one.
    ExpectSweepTableAgrees("WAVEMIRE_SPECIAL_BUILTINS_SWEEP_TABLE", "expression/builtins/special_builtins_sweep.txt");
}

}  // namespace test_special_builtins_sweep
}  // namespace

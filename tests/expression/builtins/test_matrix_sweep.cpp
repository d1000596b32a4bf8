// Matrix expressions on random matrices against numpy, scipy and mpmath
// (tools/expression/matrix_sweep.py): the operators on matrices (products, left and
// right division, element-wise forms, scalar and vector mixing, transposes), the matrix
// built-ins (determinant, trace, norms, SVD, eigenvalues, solves, factors checked by
// the products the language itself forms, powers, roots, constructors, reshaping) and
// the refusals with their exact messages, over shapes 0x0 to 40x40, values over many
// decades, singular and nearly singular matrices and NaN/INF elements. Rows of one text
// follow each other: the compiled expression is evaluated again on new inputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"
#include "tests/expression/matrix_sweep_rows.h"

namespace {
namespace test_matrix_sweep {

using namespace matrix_sweep_rows;

// Previous: the text of the row before, whose compiled expressions a row of the same text
// evaluates again (with its own inputs), as a caller does who changes the variables.
std::string Check(TRixExpression& e, TSweepInputs& inputs, const TRow& row, std::string& Previous) {
    try {
        inputs.Set(row.Inputs);
        e.VarByName("x")->SetDoubleValue(inputs.x);
        e.VarByName("c")->SetComplexValue(inputs.c);
        // Statements separated by ";" run in order, the last gives the value.
        if (row.Text != Previous) e.SetExpressions(row.Text);
        Previous = row.Text;
        TValueRec& r = e.Evaluate();
        if (row.Kind == "e") return "gave a " + std::string(TypeNames[r.ValueType()]);
        if (row.Kind == "b") {
            if (r.ValueType() != vtLogicalValue) return std::string("kind ") + TypeNames[r.ValueType()];
            return r.LogicalValue() == (row.Values[0].real() != 0) ? "" : "logical " + std::to_string(r.LogicalValue());
        }
        if (r.ValueType() == vtVectorValue) return CompareArray(row, false, 1, r.VectorValue()->Length(), *r.VectorValue());
        if (r.ValueType() == vtMatrixValue)
            return CompareArray(row, true, r.MatrixValue()->Rows(), r.MatrixValue()->Cols(), *r.MatrixValue());
        const TValueType want = row.Kind == "d" ? vtDoubleValue : vtComplexValue;
        if (r.ValueType() != want || (row.Kind != "d" && row.Kind != "c")) return std::string("kind ") + TypeNames[r.ValueType()];
        return CompareValues(row, builtin_tests::ValuesOf(r));
    } catch (const Exception& err) {
        Previous.clear();
        if (row.Kind == "e" && err.Message() == row.Message) return "";
        return "raised \"" + err.Message() + "\"";
    } catch (const std::exception& err) {
        Previous.clear();
        return std::string("foreign exception ") + err.what();
    }
}

TEST(MatrixSweep, RowsAgreeWithNumpy) {
    TRixExpression e;
    builtin_tests::AddBorrowedWords(e);
    TSweepInputs inputs;
    e.DefineMatrix("A", inputs.A);
    e.DefineMatrix("B", inputs.B);
    e.DefineVector("v", inputs.v);
    e.DefineVector("w", inputs.w);
    e.DefineDouble("x");
    e.DefineComplex("c");
    // A larger table of the same script can be run in place of the committed one.
    const char* path = std::getenv("WAVEMIRE_MATRIX_SWEEP_TABLE");
    std::string previous;
    ExpectRowsAgree(ReadRows(path ? path : TestDataPath("expression/matrix_sweep.txt")),
                    [&](const TRow& row) { return Check(e, inputs, row, previous); });
}

}  // namespace test_matrix_sweep
}  // namespace

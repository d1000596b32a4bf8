// One row of the random sweeps of the built-ins (tools/expression/matrix_sweep.py and
// vector_stats_sweep.py) evaluated on an engine that holds the sweep's variables.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/expression/builtins/builtin_test_support.h"
#include "tests/expression/matrix_sweep_rows.h"

namespace matrix_sweep_rows {

// The engine defines A, B (matrices), v, w (vectors), x (double) and c (complex) bound to
// inputs. Previous: the text of the row before, whose compiled expressions a row of the
// same text evaluates again (with its own inputs), as a caller does who changes the
// variables. Answers what is wrong with the row (empty when it agrees).
inline std::string CheckSweepRow(TRixExpression& e, TSweepInputs& inputs, const TRow& row, std::string& Previous) {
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

// An engine with the sweep's variables bound to inputs.
inline void DefineSweepVariables(TRixExpression& e, TSweepInputs& inputs) {
    builtin_tests::AddBorrowedWords(e);
    e.DefineMatrix("A", inputs.A);
    e.DefineMatrix("B", inputs.B);
    e.DefineVector("v", inputs.v);
    e.DefineVector("w", inputs.w);
    e.DefineDouble("x");
    e.DefineComplex("c");
}

// Every row of a sweep table agrees: the committed table Table (under tests/data), or the
// larger one of the same script that the environment variable EnvName names.
inline void ExpectSweepTableAgrees(const char* EnvName, const std::string& Table) {
    TRixExpression e;
    TSweepInputs inputs;
    DefineSweepVariables(e, inputs);
    const char* path = std::getenv(EnvName);
    std::string previous;
    ExpectRowsAgree(ReadRows(path ? path : TestDataPath(Table)),
                    [&](const TRow& row) { return CheckSweepRow(e, inputs, row, previous); });
}

}  // namespace matrix_sweep_rows

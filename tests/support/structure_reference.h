// The table of tools/numeric/matrix/structure_reference.py (tests/data/numeric/matrix/structure_reference.txt) and the
// inputs of the structure tests: matrices from the formula of rix_reference.h (kind
// "full"), matrices given by value, and element access as complex numbers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/rix_reference.h"

// Rows of the structure table whose first word is Kind.
inline std::vector<OracleRow> StructureRows(const std::string& Kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : ReadOracleTable("numeric/matrix/structure_reference.txt"))
        if (!row.words.empty() && row.words[0] == Kind) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << Kind;
    return rows;
}

inline std::string StructureRowText(const OracleRow& Row) {
    std::ostringstream s;
    s << "numeric/matrix/structure_reference.txt line " << Row.line << ":";
    for (const std::string& w : Row.words) s << " " << w;
    return s.str();
}

// The formula matrix of the table (make(rows, cols, seed, cplx) in the script).
inline void MakeFormula(TRix& M, int Rows, int Cols, int Seed, bool Complex) {
    MakeMatrix(M, "full", Rows, Cols, Seed, Complex);
}

// A matrix stored in the table at Row.values[At]: rows, cols, complex flag, values.
// Returns the position after it.
inline size_t ReadMatrix(TRix& M, const std::vector<double>& Row, size_t At) {
    const int rows = static_cast<int>(Row.at(At));
    const int cols = static_cast<int>(Row.at(At + 1));
    const bool complex = Row.at(At + 2) != 0;
    M.Size(rows, cols, complex);
    size_t k = At + 3;
    for (int i = 0; i < rows * cols; ++i) {
        if (complex) {
            M.CValues1D()[i] = TCplx(static_cast<TSample>(Row.at(k)), static_cast<TSample>(Row.at(k + 1)));
            k += 2;
        } else {
            M.Values1D()[i] = static_cast<TSample>(Row.at(k++));
        }
    }
    return k;
}

// A real matrix given row by row.
inline void SetRows(TRix& M, std::initializer_list<std::initializer_list<double>> Rows) {
    const int rows = static_cast<int>(Rows.size());
    const int cols = rows ? static_cast<int>(Rows.begin()->size()) : 0;
    M.Size(rows, cols, false);
    int i = 0;
    for (const auto& r : Rows)
        for (double v : r) M.Values1D()[i++] = static_cast<TSample>(v);
}

// A complex matrix given row by row.
inline void SetCplxRows(TRix& M, std::initializer_list<std::initializer_list<TCplx>> Rows) {
    const int rows = static_cast<int>(Rows.size());
    const int cols = rows ? static_cast<int>(Rows.begin()->size()) : 0;
    M.Size(rows, cols, true);
    int i = 0;
    for (const auto& r : Rows)
        for (const TCplx& v : r) M.CValues1D()[i++] = v;
}

// Element (r, c) as complex.
inline TCplx At(const TRix& M, int r, int c) { return ElementOf(M, r * M.Cols() + c); }

// Shape, kind and every value equal (exactly: the structure operations only move values).
inline ::testing::AssertionResult SameMatrix(const TRix& Got, const TRix& Want) {
    if (Got.Rows() != Want.Rows() || Got.Cols() != Want.Cols() || Got.Complex() != Want.Complex())
        return ::testing::AssertionFailure() << "shape " << Got.Rows() << "x" << Got.Cols()
                                             << (Got.Complex() ? " complex" : " real") << ", expected " << Want.Rows()
                                             << "x" << Want.Cols() << (Want.Complex() ? " complex" : " real");
    for (int i = 0; i < Want.Length(); ++i)
        if (!(ElementOf(Got, i) == ElementOf(Want, i)))
            return ::testing::AssertionFailure() << "element " << i << ": (" << ElementOf(Got, i).Re << ", "
                                                 << ElementOf(Got, i).Im << "), expected (" << ElementOf(Want, i).Re
                                                 << ", " << ElementOf(Want, i).Im << ")";
    return ::testing::AssertionSuccess();
}

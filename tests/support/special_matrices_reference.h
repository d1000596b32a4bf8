// Rows of tests/data/numeric/special_matrices_reference.txt (tools/numeric/special_matrices_reference.py), shared by
// the special-matrix, elliptic and optimisation tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle_table.h"

// Rows whose first word is Kind (at least one is expected).
inline std::vector<OracleRow> SpecialRixRows(const std::string& Kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : ReadOracleTable("numeric/special_matrices_reference.txt"))
        if (!row.words.empty() && row.words[0] == Kind) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << Kind;
    return rows;
}

inline std::string SpecialRixRowText(const OracleRow& Row) {
    std::ostringstream s;
    s << "numeric/special_matrices_reference.txt line " << Row.line << ":";
    for (const std::string& w : Row.words) s << " " << w;
    return s.str();
}

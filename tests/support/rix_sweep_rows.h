// Rows of the random-sweep tables of matrices (tools/numeric/matrix/rix_sweep.py and its kin):
// a cursor over a row's numbers, matrices and vectors read from it (rounded to the
// sample type), and a loop over the rows of one kind that this build takes.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace rix_sweep_rows {

// The numbers of a row, read in order.
struct TCursor {
    const OracleRow& Row;
    size_t At = 0;
    double Next() { return Row.values.at(At++); }
    int NextInt() { return static_cast<int>(Next()); }
};

// rows cols complex, then the elements row by row (complex ones as re im).
inline void ReadRix(TCursor& c, TRix& A) {
    const int rows = c.NextInt(), cols = c.NextInt();
    const bool complex = c.NextInt() != 0;
    A.Size(rows, cols, complex);
    for (int i = 0; i < rows * cols; ++i) {
        if (complex) {
            const double re = c.Next();
            A.CValues1D()[i] = TCplx(static_cast<TSample>(re), static_cast<TSample>(c.Next()));
        } else {
            A.Values1D()[i] = static_cast<TSample>(c.Next());
        }
    }
}

// length complex, then the elements.
inline void ReadVec(TCursor& c, TVec& V) {
    const int n = c.NextInt();
    const bool complex = c.NextInt() != 0;
    V.Size(n, complex);
    for (int i = 0; i < n; ++i) {
        if (complex) {
            const double re = c.Next();
            V.CValues()[i] = TCplx(static_cast<TSample>(re), static_cast<TSample>(c.Next()));
        } else {
            V.Values()[i] = static_cast<TSample>(c.Next());
        }
    }
}

// f(row, cursor) for the rows of Table whose kind is Kind (a kind ending in "@d" is read
// by the double build only); f answers what is wrong, "" when nothing.
inline void ForSweepRows(const std::string& Table, const std::string& Kind,
                         const std::function<std::string(const OracleRow&, TCursor&)>& f) {
    constexpr bool doubleBuild = sizeof(TSample) == sizeof(double);
    int count = 0, failures = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        std::string name = row.words.at(0);
        const bool onlyDouble = name.size() > 2 && name.compare(name.size() - 2, 2, "@d") == 0;
        if (onlyDouble) name.resize(name.size() - 2);
        if (name != Kind) continue;
        ++count;
        if (onlyDouble && !doubleBuild) continue;
        TCursor cursor{row};
        std::string bad;
        try {
            bad = f(row, cursor);
        } catch (const std::exception& e) {
            bad = std::string("raised: ") + e.what();
        }
        if (bad.empty()) continue;
        ++failures;
        ADD_FAILURE() << OracleRowTrace(Table, row) << ": " << bad;
    }
    EXPECT_GT(count, 0) << "no rows of kind " << Kind;
    EXPECT_EQ(failures, 0);
}

}  // namespace rix_sweep_rows

// Row sorts by one column against the orders of tools/numeric/rix_reorder_sweep.py: ties,
// NaN and infinite keys, signed zeros, subnormal and huge values, complex keys with equal
// |Re| + |Im| on every quadrant boundary, and columns at and beyond the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/matrix/rix.h"
#include "tests/support/korvane_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_rix_reorder_sweep {

constexpr const char* Table = "numeric/rix_reorder_sweep.txt";

// The same sample, NaN matching NaN and -0 told from 0.
bool SameSample(TSample got, TSample want) {
    if (std::isnan(want)) return std::isnan(got);
    return got == want && std::signbit(got) == std::signbit(want);
}

void Sort(TRix& m, bool descending, int col) {
    if (descending)
        m.SortDescend(col);
    else
        m.SortAscend(col);
}

// Column Col holds the keys of the row; every other element (r, c) holds r * Cols + c (and
// -r in the imaginary part), so each row shows where it came from.
std::string CheckSort(const OracleRow& row, bool complex) {
    const auto& v = row.values;
    const int rows = int(v[0]), cols = int(v[1]), col = int(v[2]);
    const size_t per = complex ? 2 : 1;
    if (v.size() != 3 + per * size_t(rows) + size_t(rows)) return " row length does not fit";
    TRix m;
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const TSample marker = TSample(r * cols + c);
            if (complex)
                m.CValues(r, c) = c == col ? TCplx(TSample(v[3 + 2 * r]), TSample(v[4 + 2 * r])) : TCplx(marker, -r);
            else
                m.Values(r, c) = c == col ? TSample(v[3 + r]) : marker;
        }
    Sort(m, row.words[1] == "desc", col);
    if (m.Rows() != rows || m.Cols() != cols || m.Complex() != complex) return " shape changed";
    for (int r = 0; r < rows; ++r) {
        const int from = int(v[3 + per * size_t(rows) + size_t(r)]);
        for (int c = 0; c < cols; ++c) {
            bool same;
            if (c == col && complex)
                same = SameSample(m.CValues(r, c).Re, TSample(v[3 + 2 * from])) &&
                       SameSample(m.CValues(r, c).Im, TSample(v[4 + 2 * from]));
            else if (c == col)
                same = SameSample(m.Values(r, c), TSample(v[3 + from]));
            else if (complex)
                same = m.CValues(r, c).Re == TSample(from * cols + c) && m.CValues(r, c).Im == TSample(-from);
            else
                same = m.Values(r, c) == TSample(from * cols + c);
            if (!same) return " row " + std::to_string(r) + " col " + std::to_string(c) + ": not row " +
                              std::to_string(from) + " of the input";
        }
    }
    return "";
}

// Rows: sort[@d] asc|desc real|complex | rows cols col | keys | order.
TEST(RixReorderSweep, SortsRowsInTheStatedOrder) {
    int rows = 0, failures = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        if (SweepRowKind(row) != "sort") continue;
        ++rows;
        std::string bad;
        try {
            bad = CheckSort(row, row.words.at(2) == "complex");
        } catch (const std::exception& e) {
            bad = std::string(": ") + e.what();
        }
        if (bad.empty()) continue;
        if (++failures <= 25) ADD_FAILURE() << OracleRowTrace(Table, row) << bad;
    }
    EXPECT_GT(rows, 50);
    EXPECT_EQ(failures, 0) << "of " << rows << " rows";
}

// Rows: range asc|desc real|complex raise|keep | rows cols col. A refused sort leaves the
// matrix as it was; an empty matrix has no column to check.
TEST(RixReorderSweep, ColumnsAtAndBeyondTheEnds) {
    const auto rows = OracleRowsOfKind(Table, "range");
    ASSERT_GT(rows.size(), 20u);
    for (const OracleRow& row : rows) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        const bool desc = row.words.at(1) == "desc", complex = row.words.at(2) == "complex";
        const int nRows = int(row.values.at(0)), nCols = int(row.values.at(1)), col = int(row.values.at(2));
        TRix m;
        m.Size(nRows, nCols, complex);
        for (int i = 0; i < m.Length(); ++i)
            if (complex)
                m.CValues1D()[i] = TCplx(TSample(m.Length() - i), TSample(i));
            else
                m.Values1D()[i] = TSample(m.Length() - i);
        TRix before;
        before.Copy(m);
        if (row.words.at(3) == "raise")
            ExpectRaises<EKorvaneRangeError>([&] { Sort(m, desc, col); },
                                             desc ? "TRix.SortDescend: Col out of range"
                                                  : "TRix.SortAscend: Col out of range");
        else
            Sort(m, desc, col);
        ASSERT_EQ(m.Rows(), nRows);
        ASSERT_EQ(m.Cols(), nCols);
        for (int i = 0; i < m.Length(); ++i)
            if (complex)
                EXPECT_TRUE(m.CValues1D()[i].Re == before.CValues1D()[i].Re &&
                            m.CValues1D()[i].Im == before.CValues1D()[i].Im);
            else
                EXPECT_EQ(m.Values1D()[i], before.Values1D()[i]);
    }
}

}  // namespace test_rix_reorder_sweep
}  // namespace

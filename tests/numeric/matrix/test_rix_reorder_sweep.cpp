// Row sorts by one column against the orders of tools/numeric/matrix/rix_reorder_sweep.py: ties,
// NaN and infinite keys, signed zeros, subnormal and huge values, complex keys with equal
// |Re| + |Im| on every quadrant boundary, and columns at and beyond the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/matrix/rix.h"
#include "tests/support/korvane_test_support.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_rix_reorder_sweep {

constexpr const char* Table = "numeric/matrix/rix_reorder_sweep.txt";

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
std::string CheckSort(const OracleRow& row, TRowReader& in) {
    const bool complex = row.words.at(2) == "complex";
    const int rows = in.Int(), cols = in.Int(), col = in.Int();
    std::vector<TCplx> keys(size_t(rows), TCplx(0, 0));
    for (TCplx& k : keys) {
        k.Re = TSample(in.Real());
        if (complex) k.Im = TSample(in.Real());
    }
    const std::vector<int32_t> from = in.Ints(rows);
    TRix m;
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const TSample marker = TSample(r * cols + c);
            if (complex)
                m.CValues(r, c) = c == col ? keys[size_t(r)] : TCplx(marker, TSample(-r));
            else
                m.Values(r, c) = c == col ? keys[size_t(r)].Re : marker;
        }
    Sort(m, row.words.at(1) == "desc", col);
    if (m.Rows() != rows || m.Cols() != cols || m.Complex() != complex) return " shape changed";
    for (int r = 0; r < rows; ++r) {
        const int f = from[size_t(r)];
        for (int c = 0; c < cols; ++c) {
            const TCplx want = c == col ? keys[size_t(f)] : TCplx(TSample(f * cols + c), TSample(complex ? -f : 0));
            const TCplx got = complex ? m.CValues(r, c) : TCplx(m.Values(r, c), 0);
            if (!SameSample(got.Re, want.Re) || !SameSample(got.Im, want.Im))
                return " row " + std::to_string(r) + " col " + std::to_string(c) + ": not row " + std::to_string(f) +
                       " of the input";
        }
    }
    return "";
}

// Rows: sort asc|desc real|complex [double] | rows cols col | keys | order.
TEST(RixReorderSweep, SortsRowsInTheStatedOrder) {
    CheckRowsStartingWith<TRowReader>(Table, {"sort"}, CheckSort);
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

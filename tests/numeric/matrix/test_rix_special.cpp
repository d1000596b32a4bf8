// Special matrices against scipy.linalg / numpy (tools/numeric/special_matrices_reference.py), and the
// element rectangles, exchanges, permutations, rotation and adopted storage of a matrix
// as tables of cases, with every refusal's message and class.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/special_matrices_reference.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_rix_special {

namespace {

// Used for the results read from the reference table alone; the small written-out cases go through
// RixIs, which asks for exact equality.
constexpr double Tol = TPrecisionTraits::Tolerance;

using Rows = std::initializer_list<std::initializer_list<TSample>>;
using CRows = std::initializer_list<std::initializer_list<TCplx>>;

// The column count is taken from the first row, and the values then go in by one running index, so
// every row of the list must have that same length: a shorter one would shift all later elements,
// a longer one would write past the storage. An empty list gives a 0 x 0 matrix.
void SetRix(TRix& m, Rows rows) {
    const int r = static_cast<int>(rows.size());
    const int c = r ? static_cast<int>(rows.begin()->size()) : 0;
    m.Size(r, c, false);
    int i = 0;
    for (const auto& line : rows)
        for (const TSample v : line) m.Values()[i++] = v;
}

void SetRix(TRix& m, CRows rows) {
    const int r = static_cast<int>(rows.size());
    const int c = r ? static_cast<int>(rows.begin()->size()) : 0;
    m.Size(r, c, true);
    int i = 0;
    for (const auto& line : rows)
        for (const TCplx& v : line) m.CValues()[i++] = v;
}

::testing::AssertionResult RixIs(const TRix& m, Rows rows) {
    // The expected values go through the same SetRix, so both sides are laid out alike and one
    // flat index means the same row and column. That holds only once the shapes agree, which is
    // why shape and kind are compared first.
    TRix expected;
    SetRix(expected, rows);
    if (m.Complex() || m.Rows() != expected.Rows() || m.Cols() != expected.Cols())
        return ::testing::AssertionFailure() << "shape " << m.Rows() << "x" << m.Cols()
                                             << (m.Complex() ? " complex" : " real");
    for (int i = 0; i < m.Length(); ++i)
        if (m.Values()[i] != expected.Values()[i])
            return ::testing::AssertionFailure() << "element " << i << ": " << m.Values()[i] << ", expected "
                                                 << expected.Values()[i];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RixIs(const TRix& m, CRows rows) {
    TRix expected;
    SetRix(expected, rows);
    if (!m.Complex() || m.Rows() != expected.Rows() || m.Cols() != expected.Cols())
        return ::testing::AssertionFailure() << "shape " << m.Rows() << "x" << m.Cols()
                                             << (m.Complex() ? " complex" : " real");
    for (int i = 0; i < m.Length(); ++i)
        if (!(m.CValues()[i] == expected.CValues()[i]))
            return ::testing::AssertionFailure() << "element " << i << ": (" << m.CValues()[i].Re << ", "
                                                 << m.CValues()[i].Im << ")";
    return ::testing::AssertionSuccess();
}

// The element width is set by Size before any value goes in, so the values must fit it; the
// narrow-width cases use indexes 0 to 2.
void SetIndexes(TVecInt& v, std::initializer_list<int32_t> values, TIntPrecision precision = prInt32) {
    v.Size(static_cast<int>(values.size()), precision);
    int i = 0;
    for (const int32_t x : values) v.SetDefaultArray(i++, x);
}

// A table vector: its length, then its values (pairs for complex); At moves past it.
void ReadVector(TVec& v, const std::vector<double>& values, size_t& At, bool complex) {
    // At is a reference, so successive calls read successive vectors of one table row. With values
    // 2, 10, 20, 3, ... a real read takes n = 2 and leaves At at 3, on the next length; a complex
    // read of two elements takes five numbers. The at() calls throw on a row that is too short
    // instead of reading past it.
    const int n = static_cast<int>(values.at(At++));
    v.Size(n, complex);
    for (int i = 0; i < n; ++i) {
        if (complex) {
            // Both parts are read before At moves: two At++ in one argument list would have no
            // fixed order, and Re and Im could be swapped.
            v.CValues()[i] = TCplx(TSample(values.at(At)), TSample(values.at(At + 1)));
            At += 2;
        } else {
            v.Values()[i] = TSample(values.at(At++));
        }
    }
}

// The table's result from At: rows, cols, then the values (pairs for complex).
::testing::AssertionResult MatchesTable(const TRix& m, const std::vector<double>& values, size_t At, bool complex) {
    // At is a copy here, so the caller's position does not move. It must already stand past the
    // input vectors, on the row count of the result.
    const int rows = static_cast<int>(values.at(At));
    const int cols = static_cast<int>(values.at(At + 1));
    if (m.Rows() != rows || m.Cols() != cols || m.Complex() != complex)
        return ::testing::AssertionFailure() << "shape " << m.Rows() << "x" << m.Cols()
                                             << (m.Complex() ? " complex" : " real");
    size_t k = At + 2;
    // The shape check above makes rows * cols the matrix's own length, so the loop stays inside
    // both. k moves by one number per real element and by two per complex one.
    for (int i = 0; i < rows * cols; ++i) {
        const double re = values.at(k++);
        const double im = complex ? values.at(k++) : 0;
        // A real element is given a zero imaginary part, and im is 0 for it too, so one comparison
        // serves both kinds.
        const TCplx got = complex ? m.CValues()[i] : TCplx(m.Values()[i], 0);
        if (!OracleClose(got.Re, re, Tol) || !OracleClose(got.Im, im, Tol))
            return ::testing::AssertionFailure() << "element " << i << ": (" << got.Re << ", " << got.Im
                                                 << "), expected (" << re << ", " << im << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// ---- special matrices against scipy / numpy -----------------------------------------

TEST(RixSpecial, ToeplitzHankelKronAndPascalAgreeWithScipy) {
    for (const OracleRow& row : SpecialRixRows("toeplitz")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const bool complex = row.words.at(1) == "complex";
        TVec firstRow, firstCol;
        TRix m;
        // One position runs through the whole table row: the first row, then the first column,
        // then the expected matrix. The two reads must keep this order, and MatchesTable starts
        // where the second one stopped.
        size_t at = 0;
        ReadVector(firstRow, row.values, at, complex);
        ReadVector(firstCol, row.values, at, complex);
        m.Toeplitz(firstRow, firstCol);
        EXPECT_TRUE(MatchesTable(m, row.values, at, complex));
    }
    for (const OracleRow& row : SpecialRixRows("toeplitz_sym")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const bool complex = row.words.at(1) == "complex";
        TVec firstRow;
        TRix m;
        size_t at = 0;
        ReadVector(firstRow, row.values, at, complex);
        EXPECT_TRUE(MatchesTable(m.Toeplitz(firstRow), row.values, at, complex));
    }
    for (const OracleRow& row : SpecialRixRows("hankel")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const bool complex = row.words.at(1) == "complex";
        TVec firstColumn;
        TRix m;
        size_t at = 0;
        ReadVector(firstColumn, row.values, at, complex);
        EXPECT_TRUE(MatchesTable(m.Hankel(firstColumn), row.values, at, complex));
    }
    for (const OracleRow& row : SpecialRixRows("kron")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const bool complex1 = row.words.at(1) == "complex";
        const bool complex2 = row.words.at(2) == "complex";
        TVec v1, v2;
        TRix m;
        size_t at = 0;
        ReadVector(v1, row.values, at, complex1);
        ReadVector(v2, row.values, at, complex2);
        // The product is expected to be complex as soon as one factor is, while each factor is
        // read in its own kind.
        EXPECT_TRUE(MatchesTable(m.Kron(v1, v2), row.values, at, complex1 || complex2));
    }
    for (const OracleRow& row : SpecialRixRows("pascal")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        TRix m;
        // Value 0 of the row is the order, so the expected matrix starts at index 1.
        EXPECT_TRUE(MatchesTable(m.Pascl(static_cast<int>(row.values.at(0))), row.values, 1, false));
    }
}

// One matrix is reused for nearly all the cases, changing shape and kind between them, so elements
// left over from an earlier case would show up in a later comparison.
TEST(RixSpecial, PatternsOfTheSmallCases) {
    TRix m;
    EXPECT_TRUE(RixIs(m.Eye(2, 3, false), {{1, 0, 0}, {0, 1, 0}}));
    EXPECT_TRUE(RixIs(m.Eye(3, 2, true), CRows{{COne, CZero}, {CZero, COne}, {CZero, CZero}}));
    // Order 3 gives 4 x 4: the diagonal above the main one falls 3, 2, 1 and the one below it
    // rises 1, 2, 3.
    EXPECT_TRUE(RixIs(m.Kac(3), {{0, 3, 0, 0}, {1, 0, 2, 0}, {0, 2, 0, 1}, {0, 0, 3, 0}}));
    // Order 0 has no diagonal to write: Diag refuses the empty ramp under the checks, and
    // leaves the 1 x 1 zero matrix without them; order -1 meets the ramp's own sizing.
    ExpectRaises<EKorvaneException>([&] { m.Kac(0); }, "Vec.Length = 0");
    // The matrix is already sized and zeroed when Diag raises, so the refused call still leaves
    // the 1 x 1 zero behind.
    EXPECT_TRUE(RixIs(m, {{0}}));
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.Kac(-1); }, "TVec.Length can not be smaller than zero!");
    // Switched off for a single call and back on right after, because the same matrix serves the
    // rest of the test.
    m.SetConditionCheck(false);
    EXPECT_TRUE(RixIs(m.Kac(0), {{0}}));
    m.SetConditionCheck(true);
    // The largest order has no room for its n + 1 rows: refused, the matrix kept.
    m.Size(1, 1);
    // Gives the matrix a known content, so that the comparison after the refusal can tell that it
    // was kept. INT32_MAX + 1 rows would be 2147483648, which a 32-bit int cannot hold.
    m.SetZero();
    EXPECT_THROW(m.Kac(INT32_MAX), EOutOfMemory);
    EXPECT_TRUE(RixIs(m, {{0}}));
    TVec a, b;
    Set(a, {1, 2});
    Set(b, {TCplx(0, 1)});
    // Element (i, j) is a[i] * b[j], so two values by one give a 2 x 1 column, complex because b
    // is.
    EXPECT_TRUE(RixIs(m.Kron(a, b), CRows{{TCplx(0, 1)}, {TCplx(0, 2)}}));
    Set(a, {1, 2, 3});
    Set(b, {4, 5});
    // The corner comes from a, and b starts just below it, so two values in b make three rows.
    // Each later element repeats the one up and to the left: the 4 at (1, 0) comes back at (2, 1).
    EXPECT_TRUE(RixIs(m.Toeplitz(a, b), {{1, 2, 3}, {4, 1, 2}, {5, 4, 1}}));
    // Element (i, j) is a[i + j] while that index exists and zero after it: (1, 1) takes a[2] = 3,
    // and (1, 2) would need a[3], so it is 0.
    EXPECT_TRUE(RixIs(m.Hankel(a), {{1, 2, 3}, {2, 3, 0}, {3, 0, 0}}));
    m.Pascl(4);
    EXPECT_EQ(m.Values(3, 0), 1);
    // Element (i, j) is the binomial coefficient of i + j over i, here 6 over 3 = 20.
    EXPECT_EQ(m.Values(3, 3), 20);
    // Empty vectors give empty shapes.
    TVec empty;
    EXPECT_EQ(m.Toeplitz(empty).Length(), 0);
    EXPECT_EQ(m.Hankel(empty).Length(), 0);
    // The row count still follows the first vector when the second is empty, so the result is 3 x
    // 0 and not 0 x 0.
    EXPECT_EQ(m.Kron(a, empty).Rows(), 3);
    EXPECT_EQ(m.Kron(a, empty).Cols(), 0);
    EXPECT_EQ(m.Pascl(0).Length(), 0);
}

// The calls on the 3 x 3 matrix build on each other: each expected matrix still carries the
// diagonals written before it, which shows that Diag leaves the other elements alone.
TEST(RixSpecial, DiagWritesOneDiagonalAndNothingElse) {
    TRix m;
    TVec v;
    Set(v, {7, 8});
    SetRix(m, {{1, 2, 3}, {4, 5, 6}, {9, 10, 11}});
    // For a negative k, element i goes to row i - k and column i, so 7 lands at (1, 0) and 8 at
    // (2, 1). For a positive k it goes to row i and column i + k.
    EXPECT_TRUE(RixIs(m.Diag(v, -1), {{1, 2, 3}, {7, 5, 6}, {9, 8, 11}}));
    EXPECT_TRUE(RixIs(m.Diag(v, 1), {{1, 7, 3}, {7, 5, 8}, {9, 8, 11}}));
    Set(v, {-1, -2, -3});
    EXPECT_TRUE(RixIs(m.Diag(v, 0), {{-1, 7, 3}, {7, -2, 8}, {9, 8, -3}}));
    // A wide matrix takes a diagonal as long as its rows; a tall one as long as its columns.
    SetRix(m, {{0, 0, 0, 0}, {0, 0, 0, 0}});
    Set(v, {1, 2});
    // An exact fit: n + k = 2 + 2 reaches the 4 columns, and n = 2 the 2 rows. One value more
    // would be refused.
    EXPECT_TRUE(RixIs(m.Diag(v, 2), {{0, 0, 1, 0}, {0, 0, 0, 2}}));
    SetRix(m, CRows{{CZero, CZero}, {CZero, CZero}, {CZero, CZero}});
    Set(v, {TCplx(1, 2), TCplx(3, -4)});
    EXPECT_TRUE(RixIs(m.Diag(v, -1), CRows{{CZero, CZero}, {TCplx(1, 2), CZero}, {CZero, TCplx(3, -4)}}));
}

TEST(RixSpecial, RefusedArguments) {
    TRix m;
    TVec v, c, empty;
    m.Size(3, 3);
    Set(v, {1, 2});
    Set(c, {TCplx(1, 1)});
    // On the 3 x 3 matrix the two values of v do not fit at k = 2 or k = -2, since 2 + 2 = 4 is
    // more than 3. The complex c has one value and does fit, so its case gets as far as the kind
    // test. The lambdas hold references, so the matrix and vectors must outlive the list.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { m.Diag(empty, 0); }, "Vec.Length = 0"},
        {[&] { m.Diag(v, 2); }, "(((n + k) > fCols) or (n > fRows))"},
        {[&] { m.Diag(v, -2); }, "(((n - k) > fRows) or (n > fCols))"},
        {[&] { m.Diag(c, 0); }, "Vec.Complex <> Complex"},
        {[&] { m.Toeplitz(v, c); }, "FirstRow.Complex <> FirstCol.Complex"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(message);
        ExpectRaises<EKorvaneException>(call, message);
    }
    // The order of the checks: the length test comes before the kind test.
    TRix wide;
    // A complex 1 x 1 matrix and a real v of two values break both rules at once, so the message
    // tells which one is tested first.
    wide.Size(1, 1, true);
    ExpectRaises<EKorvaneException>([&] { wide.Diag(v, 0); }, "(((n + k) > fCols) or (n > fRows))");
    // Without ConditionCheck a diagonal that does not fit is still refused, an empty Vec
    // does nothing and a real Vec fills a complex matrix.
    wide.SetConditionCheck(false);
    ExpectRaises<EKorvaneException>([&] { wide.Diag(v, 0); }, "(((n + k) > fCols) or (n > fRows))");
    ExpectRaises<EKorvaneException>([&] { wide.Diag(v, -1); }, "(((n - k) > fRows) or (n > fCols))");
    // An empty Vec has to be let through before the fit test: with n = 0 and k = 5 the sum is
    // still more than the single column, and the call would be refused.
    wide.Diag(empty, 5);
    Set(v, {7});
    EXPECT_TRUE(RixIs(wide.Diag(v, 0), CRows{{TCplx(7, 0)}}));
}

// ---- rectangles -----------------------------------------------------------------------

TEST(RixElements, RectanglesOfZerosAndValues) {
    TRix m;
    SetRix(m, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The arguments are first row, first column, last row, last column, with both ends included:
    // 1, 0, 1, 2 is the whole of row 1.
    EXPECT_TRUE(RixIs(m.SetZero(1, 0, 1, 2), {{1, 2, 3}, {0, 0, 0}, {7, 8, 9}}));
    EXPECT_TRUE(RixIs(m.SetVal(TSample(-1), 0, 1, 2, 2), {{1, -1, -1}, {0, -1, -1}, {7, -1, -1}}));
    EXPECT_TRUE(RixIs(m.SetZero(2, 2, 2, 2), {{1, -1, -1}, {0, -1, -1}, {7, -1, 0}}));
    // A complex value makes a real matrix complex; the rest keeps zero imaginary parts.
    SetRix(m, {{1, 2}, {3, 4}});
    EXPECT_TRUE(RixIs(m.SetVal(TCplx(5, 6), 1, 1, 1, 1),
                      CRows{{TCplx(1, 0), TCplx(2, 0)}, {TCplx(3, 0), TCplx(5, 6)}}));
    // A real value on a complex matrix gives zero imaginary parts.
    EXPECT_TRUE(RixIs(m.SetVal(TSample(7), 0, 0, 0, 1), CRows{{TCplx(7, 0), TCplx(7, 0)}, {TCplx(3, 0), TCplx(5, 6)}}));
    // Zeroing clears both parts of the elements but does not turn the matrix back to real.
    EXPECT_TRUE(RixIs(m.SetZero(0, 1, 1, 1), CRows{{TCplx(7, 0), CZero}, {TCplx(3, 0), CZero}}));
}

TEST(RixElements, RectanglesOutsideTheMatrixAreRefused) {
    TRix m;
    SetRix(m, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    struct Case {
        int Row, Col, ToRow, ToCol;
        const char* Message;
    };
    // Each case breaks just one rule of the 3 x 3 matrix, so its message does not depend on the
    // order of the tests. Index 3 is the first one past the end.
    const Case cases[] = {
        {-1, 0, 1, 1, "(Row < 0) or (Col < 0)"}, {0, -1, 1, 1, "(Row < 0) or (Col < 0)"},
        {2, 0, 1, 1, "Row > ToRow"},             {0, 2, 1, 1, "Col > ToCol"},
        {0, 0, 3, 1, "ToRows >= Rows"},          {0, 0, 1, 3, "ToCols >= Cols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        ExpectRaises<EKorvaneRangeError>([&] { m.SetZero(c.Row, c.Col, c.ToRow, c.ToCol); }, c.Message);
        ExpectRaises<EKorvaneRangeError>([&] { m.SetVal(TSample(1), c.Row, c.Col, c.ToRow, c.ToCol); }, c.Message);
        ExpectRaises<EKorvaneRangeError>([&] { m.SetVal(TCplx(1, 1), c.Row, c.Col, c.ToRow, c.ToCol); }, c.Message);
    }
    // Nothing changed, and the complex value did not make the matrix complex.
    EXPECT_TRUE(RixIs(m, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    // Without ConditionCheck a rectangle that would write outside is still refused; an
    // empty one is not checked and writes nothing.
    m.SetConditionCheck(false);
    for (const Case& c : cases) {
        // Of the six cases only those with Row > ToRow or Col > ToCol are empty. The negative
        // starts and the ends at 3 still cover elements, so they stay refused with the checks off.
        const bool empty = c.ToRow < c.Row || c.ToCol < c.Col;
        SCOPED_TRACE(c.Message);
        if (empty) {
            m.SetZero(c.Row, c.Col, c.ToRow, c.ToCol);
            m.SetVal(TSample(1), c.Row, c.Col, c.ToRow, c.ToCol);
        } else {
            ExpectRaises<EKorvaneRangeError>([&] { m.SetZero(c.Row, c.Col, c.ToRow, c.ToCol); }, c.Message);
            ExpectRaises<EKorvaneRangeError>([&] { m.SetVal(TCplx(1, 1), c.Row, c.Col, c.ToRow, c.ToCol); },
                                             c.Message);
        }
    }
    EXPECT_TRUE(RixIs(m, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

// ---- exchanges --------------------------------------------------------------------------

TEST(RixElements, RowAndColumnExchanges) {
    TRix m;
    SetRix(m, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(RixIs(m.RowExchange(0, 1), {{4, 5, 6}, {1, 2, 3}}));
    // Exchanging a line with itself must change nothing. The calls here build on each other, so
    // the expected matrix is the one from the line before.
    EXPECT_TRUE(RixIs(m.RowExchange(1, 1), {{4, 5, 6}, {1, 2, 3}}));
    EXPECT_TRUE(RixIs(m.ColExchange(2, 0), {{6, 5, 4}, {3, 2, 1}}));
    EXPECT_TRUE(RixIs(m.ColExchange(1, 1), {{6, 5, 4}, {3, 2, 1}}));
    SetRix(m, CRows{{TCplx(1, 1), TCplx(2, 2)}, {TCplx(3, 3), TCplx(4, 4)}});
    EXPECT_TRUE(RixIs(m.RowExchange(1, 0), CRows{{TCplx(3, 3), TCplx(4, 4)}, {TCplx(1, 1), TCplx(2, 2)}}));
    EXPECT_TRUE(RixIs(m.ColExchange(0, 1), CRows{{TCplx(4, 4), TCplx(3, 3)}, {TCplx(2, 2), TCplx(1, 1)}}));
    // Empty matrices: rows without columns, columns without rows.
    m.Size(3, 0);
    // Rows 0 and 2 are valid indexes of a 3 x 0 matrix; there are just no elements to swap.
    EXPECT_NO_THROW(m.RowExchange(0, 2));
    m.Size(0, 3);
    EXPECT_NO_THROW(m.ColExchange(0, 2));
}

TEST(RixElements, ExchangeIndexesOutsideTheMatrixAreRefused) {
    TRix m;
    SetRix(m, {{1, 2, 3}, {4, 5, 6}});
    struct Case {
        bool Rows;
        int i, j;
        const char* Message;
    };
    // The matrix is 2 x 3, so 2 is the first bad row and 3 the first bad column. The cases with
    // two bad indexes fix the order of the tests: past the end for either index, then i < 0, then
    // j < 0.
    const Case cases[] = {
        {true, -1, 0, "i < 0"},       {true, 0, -1, "j < 0"},      {true, 2, 0, "i >= FRows"},
        {true, 0, 2, "j >= FRows"},   {true, -1, -1, "i < 0"},     {false, -1, 0, "i < 0"},
        {false, 0, -2, "j < 0"},      {false, 3, 0, "i >= fCols"}, {false, 0, 3, "j >= fCols"},
        // An index past the end is reported before a negative one.
        {true, 2, -1, "i >= FRows"},  {true, -1, 2, "j >= FRows"}, {false, 3, -1, "i >= fCols"},
        {false, -1, 3, "j >= fCols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        ExpectRaises<EKorvaneRangeError>([&] { c.Rows ? m.RowExchange(c.i, c.j) : m.ColExchange(c.i, c.j); },
                                         c.Message);
    }
    EXPECT_TRUE(RixIs(m, {{1, 2, 3}, {4, 5, 6}}));
    // The checks do not depend on ConditionCheck.
    m.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { m.RowExchange(0, -5); }, "j < 0");
}

// ---- permutations ------------------------------------------------------------------------

TEST(RixElements, PermutationsMoveRowsAndColumnsToTheirIndexes) {
    TRix src, m;
    TVecInt idx;
    SetRix(src, {{1, 2}, {3, 4}, {5, 6}});
    SetIndexes(idx, {1, 0});
    // Swapping two columns is its own inverse, so this case cannot tell whether an index names the
    // source or the target; the three-index cases below can.
    EXPECT_TRUE(RixIs(m.ColPermute(src, idx), {{2, 1}, {4, 3}, {6, 5}}));
    // Self[PermuteIdx[k], :] = Src[k, :]
    SetIndexes(idx, {2, 0, 1});
    // Row 0 goes to row 2, row 1 to row 0 and row 2 to row 1. Reading the indexes the other way
    // round would give 5 6, 1 2, 3 4 instead.
    EXPECT_TRUE(RixIs(m.RowPermute(src, idx), {{3, 4}, {5, 6}, {1, 2}}));
    // Narrow index widths are read as integers too.
    SetIndexes(idx, {1, 2, 0}, prInt16);
    EXPECT_TRUE(RixIs(m.RowPermute(src, idx), {{5, 6}, {1, 2}, {3, 4}}));
    SetIndexes(idx, {0, 1}, prInt8);
    EXPECT_TRUE(RixIs(m.ColPermute(src, idx), {{1, 2}, {3, 4}, {5, 6}}));
    // Complex data.
    SetRix(src, CRows{{TCplx(1, -1), TCplx(2, -2), TCplx(3, -3)}});
    SetIndexes(idx, {2, 0, 1});
    EXPECT_TRUE(RixIs(m.ColPermute(src, idx), CRows{{TCplx(2, -2), TCplx(3, -3), TCplx(1, -1)}}));
    // Src may be Self.
    SetRix(m, {{1, 2, 3}, {4, 5, 6}});
    SetIndexes(idx, {2, 0, 1});
    // Here the source must not be overwritten while it is still needed: moving column 0 straight
    // into column 2 would lose the 3 before it could go to column 1.
    EXPECT_TRUE(RixIs(m.ColPermute(m, idx), {{2, 3, 1}, {5, 6, 4}}));
    SetIndexes(idx, {1, 0});
    EXPECT_TRUE(RixIs(m.RowPermute(m, idx), {{5, 6, 4}, {2, 3, 1}}));
    // An empty source gives an empty Self before the index vector is looked at.
    src.Size(0, 0);
    // Five indexes do not match a source without rows, yet no length error may come, and the 2 x 3
    // content of m has to go.
    idx.Size(5, prInt32);
    EXPECT_EQ(m.RowPermute(src, idx).Length(), 0);
}

TEST(RixElements, BadPermutationIndexesAreRefused) {
    TRix src, m;
    TVecInt idx;
    SetRix(src, {{1, 2}, {3, 4}, {5, 6}});
    struct Case {
        bool Rows;
        std::initializer_list<int32_t> Indexes;
        const char* Message;
    };
    // The arrays behind the Indexes lists live as long as cases only because they are written
    // directly in its initializer; a list assigned to a Case later would be left pointing at a
    // dead array.
    const Case cases[] = {
        {true, {0, 1}, "PermuteIdx.Length <> Src.Rows"},
        {true, {0, 3, 1}, "rowIdx >= Src.Rows"},
        {true, {2, -1, 0}, "rowIdx < 0"},
        {false, {0, 1, 2}, "PermuteIdx.Length <> Src.Cols"},
        {false, {2, 0}, "colIdx >= Src.Cols"},
        {false, {1, -1}, "colIdx < 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        SetIndexes(idx, c.Indexes);
        ExpectRaises<EKorvaneRangeError>([&] { c.Rows ? m.RowPermute(src, idx) : m.ColPermute(src, idx); },
                                         c.Message);
    }
    // Entries before the bad one stay written.
    m.Size(3, 2);
    // The refused calls of the loop wrote rows into m as well, so it is cleared first; otherwise
    // their leftovers could pass for the result checked here.
    m.SetZero();
    // Row 0 of the source goes to row 2, then -1 stops the call, so the last index is not reached
    // and row 0 of m stays zero.
    SetIndexes(idx, {2, -1, 0});
    EXPECT_THROW(m.RowPermute(src, idx), EKorvaneRangeError);
    EXPECT_TRUE(RixIs(m, {{0, 0}, {0, 0}, {1, 2}}));
}

// ---- rotation ---------------------------------------------------------------------------

TEST(RixElements, Rotate90TurnsClockwise) {
    TRix m;
    SetRix(m, {{1, 2, 3}, {4, 5, 6}});
    // Element (r, c) moves to row c and column Rows - 1 - r: the 4 at (1, 0) goes to (0, 0), and
    // the 1 at (0, 0) to (0, 1).
    EXPECT_TRUE(RixIs(m.Rotate90(), {{4, 1}, {5, 2}, {6, 3}}));
    // Two quarter turns reverse the order of all the elements.
    EXPECT_TRUE(RixIs(m.Rotate90(), {{6, 5, 4}, {3, 2, 1}}));
    SetRix(m, {{1, 2, 3, 4}});
    EXPECT_TRUE(RixIs(m.Rotate90(), {{1}, {2}, {3}, {4}}));
    SetRix(m, CRows{{TCplx(1, 1), TCplx(2, 2)}, {TCplx(3, 3), TCplx(4, 4)}});
    EXPECT_TRUE(RixIs(m.Rotate90(), CRows{{TCplx(3, 3), TCplx(1, 1)}, {TCplx(4, 4), TCplx(2, 2)}}));
    m.Size(0, 0);
    EXPECT_EQ(m.Rotate90().Length(), 0);
}

// ---- adopted storage ----------------------------------------------------------------------

TEST(RixElements, AdoptedArrayIsUsedInPlaceAndHandedBack) {
    // A 2 x 3 matrix uses the first six samples; the 99 stands behind them to show that nothing is
    // written past the adopted part.
    std::vector<TSample> data = {1, 2, 3, 4, 5, 6, 99};
    TRix m;
    // The matrix has storage of its own before it adopts, so Adopt has to replace that and not
    // only fill an unused matrix.
    m.Size(5, 5);
    m.Adopt(data.data(), 2, 3, false);
    EXPECT_TRUE(m.IsSubRange());
    EXPECT_TRUE(RixIs(m, {{1, 2, 3}, {4, 5, 6}}));
    // Row 1, column 2 of three columns is sample 1 * 3 + 2 = 5 of the caller's array.
    m.Values(1, 2) = -6;
    EXPECT_EQ(data[5], -6);
    // Operations that keep the shape work on the array; a change of size is refused.
    m.RowExchange(0, 1);
    EXPECT_EQ(data[0], 4);
    ExpectRaises<EKorvaneException>([&] { m.Size(3, 3); }, "IsSubRange = True!");
    void* array = nullptr;
    // These start values differ from what Disown has to report, so an argument it failed to set
    // would be noticed.
    int rows = -1, cols = -1;
    bool complex = true;
    m.Disown(array, rows, cols, complex);
    EXPECT_EQ(array, data.data());
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    EXPECT_FALSE(complex);
    EXPECT_FALSE(m.IsSubRange());
    EXPECT_EQ(m.Length(), 0);
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_EQ(data[6], 99);
    // The matrix is usable again with storage of its own.
    EXPECT_TRUE(RixIs(m.Eye(2, 2, false), {{1, 0}, {0, 1}}));
    // Eye wrote a 1 as its first element; the 4 still in the array shows that the write went to
    // other storage.
    EXPECT_EQ(data[0], 4);
}

TEST(RixElements, AdoptedComplexArrayInAPooledMatrix) {
    std::vector<TSample> data = {1, 2, 3, 4, 5, 6, 7, 8};
    TRix* m = nullptr;
    CreateIt(m);
    {
        // The inner block makes the guard release the matrix before the array is compared below.
        // The array is declared outside it and so outlives its use by the matrix.
        TFreeItGuard guard(m);
        m->Adopt(data.data(), 2, 2, true);
        EXPECT_TRUE(RixIs(*m, CRows{{TCplx(1, 2), TCplx(3, 4)}, {TCplx(5, 6), TCplx(7, 8)}}));
        // A square matrix keeps its shape when turned, so the result goes back into the adopted
        // array. Pairs of samples move together: 5, 6 come first and 1, 2 second.
        m->Rotate90();
        EXPECT_EQ(data[0], 5);
        EXPECT_EQ(data[1], 6);
    }
    // Back in the pool, the matrix let go of the array without touching it.
    EXPECT_EQ(data, (std::vector<TSample>{5, 6, 1, 2, 7, 8, 3, 4}));
    // A matrix that adopted an array and is destroyed leaves it alone too.
    {
        TRix owner;
        owner.Adopt(data.data(), 1, 8, false);
    }
    EXPECT_EQ(data[7], 4);
    // Disown without arguments forgets the array.
    TRix n;
    n.Adopt(data.data(), 4, 2, false);
    n.Disown();
    EXPECT_EQ(n.Length(), 0);
    EXPECT_FALSE(n.IsSubRange());
    EXPECT_FALSE(n.Complex());
}

TEST(RixElements, AdoptAndDisownRefusals) {
    std::vector<TSample> data(6);
    TRix m;
    // Content of its own that each refused Adopt has to leave in place.
    SetRix(m, {{1, 2}});
    struct Case {
        void* Array;
        int Rows, Cols;
        bool Complex;
        const char* Message;
    };
    const Case cases[] = {
        {data.data(), -1, 3, false, "TRix.Adopt: (ARows < 0) or (ACols < 0)"},
        {data.data(), 2, -3, false, "TRix.Adopt: (ARows < 0) or (ACols < 0)"},
        {nullptr, 1, 1, false, "TRix.Adopt: AArray = nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.Adopt(c.Array, c.Rows, c.Cols, c.Complex); }, c.Message);
        EXPECT_TRUE(RixIs(m, {{1, 2}}));
    }
    // A shape whose sample count a length cannot hold.
    ExpectRaises<EOutOfMemory>([&] { m.Adopt(data.data(), 65536, 32768, true); }, "Korvane: Out of memory!");
    // 65536 x 32768 is 2147483648 elements, one more than a 32-bit int holds, and complex data
    // needs twice as many samples. That count, 4294967296, would wrap to 0 in 32 bits and look
    // like an empty shape.
    EXPECT_TRUE(RixIs(m, {{1, 2}}));
    // An empty shape needs no array.
    m.Adopt(nullptr, 0, 4, false);
    EXPECT_EQ(m.Length(), 0);
    EXPECT_EQ(m.Cols(), 4);
    // Ends the adoption before the matrix is filled again, since SetRix calls Size and a matrix on
    // adopted storage refuses a change of size.
    m.Disown();
    // Storage of the matrix's own is not handed out.
    SetRix(m, {{1, 2}});
    void* array = nullptr;
    int rows = 0, cols = 0;
    bool complex = false;
    ExpectRaises<EKorvaneException>([&] { m.Disown(array, rows, cols, complex); },
                                    "TRix.Disown: no adopted storage");
    // The refusal must come before the arguments are written, so the caller is not left with a
    // pointer to storage the matrix still owns.
    EXPECT_EQ(array, nullptr);
    EXPECT_TRUE(RixIs(m, {{1, 2}}));
}

}  // namespace test_rix_special
}  // namespace

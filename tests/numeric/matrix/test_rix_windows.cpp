// Matrix windows, block copies, transposes, rows and columns set from vectors, column
// sums and means, row sorts and Vandermonde matrices, against the numpy table of
// tools/numeric/matrix_blocks_reference.py.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/matrix_blocks_reference.h"

namespace {
namespace test_rix_windows {

namespace {

// Tolerance for results that are moved, reordered or summed without rounding differences: the
// stored value must equal the reference. Means and Vandermonde powers use
// TPrecisionTraits::Tolerance instead.
constexpr double Exact = 0;

// One call that must fail, with its expected text. The calls are lambdas capturing the test's
// locals by reference, so a list of them must be run while those locals are alive.
struct Refusal {
    const char* Message;
    std::function<void()> Call;
};

// Every call raises exactly E with its message.
template <class E>
void ExpectRefusals(const std::vector<Refusal>& cases) {
    // The cases run in list order on the same objects, so a call that changed something before
    // raising would affect the ones after it. That is why the tests compare a snapshot once the
    // list is done.
    for (const Refusal& c : cases) {
        // Many cases differ in just one argument; the trace puts the expected message into a
        // failure report, so the case can be found.
        SCOPED_TRACE(c.Message);
        ExpectRaises<E>(c.Call, c.Message);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Windows

TEST(RixWindowsRange, SecondWindowCountsLenFromTheWindowAndPlacesItOnTheFullStorage) {
    TRix m;
    // The expected values rely on element (r, c) holding 10·r + c, so a value tells where it came
    // from: 11 is row 1, column 1.
    Numbered(m, 3, 4);
    m.SetSubRange(2, 6);  // elements 2 .. 7
    // The new window covers elements 1 to 5, which hold 1, 2, 3, 10 and 11. Had the start been
    // counted from the old window as well, the first value would be 3 instead of 1.
    m.SetSubRange(1, -1);  // Len = 6 - 1, from element 1 of the full matrix
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 5);
    EXPECT_EQ(m(0, 0), 1);
    EXPECT_EQ(m(0, 4), 11);
    m.SetFullRange();
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.Cols(), 4);
    EXPECT_TRUE(m.Quadratic() == false);
}

TEST(RixWindowsRange, ComplexWindowAndBack) {
    TRix m;
    Numbered(m, 2, 3, true);
    // Six complex elements less the first leave five, seen as a single row. Indexes and lengths
    // count complex elements, not their real and imaginary parts, so the last one is row 1, column
    // 2 of the matrix, 12 + 3i.
    m.SetSubRange(1, -1);
    EXPECT_EQ(m.Cols(), 5);
    EXPECT_TRUE(m.Complex());
    EXPECT_TRUE((m.CValues(0, 4) == TCplx(12, 3)));
    // Work on the window reaches the matrix.
    m.SortDescend();
    m.SetFullRange();
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_TRUE(m.Complex());
    EXPECT_TRUE((m.CValues(0, 0) == TCplx(0, 0)));     // outside the window
    EXPECT_TRUE((m.CValues(0, 1) == TCplx(12, 3)));    // largest magnitude first
    // 4 + 3 = 7 goes past the six elements. The message reports Length 6, the full matrix, because
    // SetFullRange has already ended the window of five.
    ExpectRaises<EKorvaneRangeError>([&] { m.SetSubRange(4, 3); },
                                     "Self params out of range: Index: 4, Len: 3, Length: 6");
}

// ---------------------------------------------------------------------------------
// Block copies

TEST(RixBlockCopy, MatchesNumpySlicing) {
    for (const BlockCopyCase& c : BlockCopyCases) {
        SCOPED_TRACE(c.Name);
        TRix src, dst;
        SetMatrix(src, c.SrcRows, c.SrcCols, c.Complex, c.Src);
        SetMatrix(dst, c.DstRows, c.DstCols, c.Complex, c.Dst);
        // The block's position in the source comes first, then its position in dst, then its size
        // as counted in the source, also when it is transposed.
        TRix& result = dst.Copy(src, c.RixRow, c.RixCol, c.Row, c.Col, c.NrRows, c.NrCols, c.Transpose);
        // Copy returns the matrix it was called on, not a new one, so calls can be chained.
        EXPECT_EQ(&result, &dst);
        EXPECT_EQ(dst.Rows(), c.DstRows);
        ExpectStored(dst, c.Expected, Exact, c.Name);
    }
}

TEST(RixBlockCopy, TransposedBlockOfTheEdgeCase) {
    TRix src, dst;
    Numbered(src, 4, 4);
    dst.Size(3, 2);
    // Two source rows of three columns, starting at row 1, become three rows of two columns and
    // fill dst to its last element: dst(2, 1) is src(2, 2), which is 22.
    dst.Copy(src, 1, 0, 0, 0, 2, 3, true);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(dst(j, i), src(1 + i, j)) << i << "," << j;
}

TEST(RixBlockCopy, RefusalsInOrderLeaveSelfUnchanged) {
    TRix src, dst, cplx;
    Numbered(src, 4, 5);
    Numbered(dst, 3, 3);
    // Same shape as src, so that the complex flag is the one thing wrong in the first case.
    cplx.Size(4, 5, true);
    const std::vector<double> before = StoredValues(dst);
    // Each case breaks one rule and keeps the rest, which ties it to a single message. For
    // example, starting at source row 2 and taking 3 rows needs 5 of the 4 rows, while the 3 x 1
    // block would fit in dst. The self copy at the end lies within bounds, so only the identity of
    // the two matrices can refuse it.
    ExpectRefusals<EKorvaneException>({
        {"Rix.Complex <> Complex", [&] { dst.Copy(cplx, 0, 0, 0, 0, 1, 1, false); }},
        {"(RixRow < 0) or (RixCol < 0)", [&] { dst.Copy(src, -1, 0, 0, 0, 1, 1, false); }},
        {"(RixRow < 0) or (RixCol < 0)", [&] { dst.Copy(src, 0, -2, 0, 0, 1, 1, true); }},
        {"(Row < 0) or (Col < 0)", [&] { dst.Copy(src, 0, 0, -1, 0, 1, 1, false); }},
        {"(Row < 0) or (Col < 0)", [&] { dst.Copy(src, 0, 0, 0, -1, 1, 1, true); }},
        {"RixRow + NrRows > Rix.Rows", [&] { dst.Copy(src, 2, 0, 0, 0, 3, 1, false); }},
        {"RixCol + NrCols > Rix.Cols", [&] { dst.Copy(src, 0, 3, 0, 0, 1, 3, false); }},
        {"Row + NrRows > Rows", [&] { dst.Copy(src, 0, 0, 1, 0, 3, 1, false); }},
        {"Col + NrCols > Cols", [&] { dst.Copy(src, 0, 0, 0, 2, 1, 2, false); }},
        // Transposed, the block in Self is NrCols x NrRows; the texts stay the same.
        {"Row + NrRows > Rows", [&] { dst.Copy(src, 0, 0, 0, 0, 1, 4, true); }},
        {"Col + NrCols > Cols", [&] { dst.Copy(src, 0, 0, 0, 0, 4, 1, true); }},
        {"Rix = Self", [&] { dst.Copy(dst, 0, 0, 1, 1, 2, 2, false); }},
    });
    // All tests must come before the first write; a refusal halfway through a copy would show up
    // here as changed elements.
    EXPECT_EQ(StoredValues(dst), before);
    // A transposed block that fits only transposed is accepted.
    dst.Copy(src, 0, 0, 0, 0, 3, 1, true);
    // The three source rows become three columns of row 0, so the last one brings 20 to a place
    // that held 2.
    EXPECT_EQ(dst(0, 2), src(2, 0));
}

TEST(RixBlockCopy, WithoutChecksASelfCopyWithinARowMovesLikeMemmove) {
    TRix m;
    Numbered(m, 2, 4);
    // With the checks on, the next call would be refused with "Rix = Self", as in the test above.
    m.SetConditionCheck(false);
    m.Copy(m, 1, 0, 1, 1, 1, 3, false);  // row 1: 10 11 12 13 -> 10 10 11 12
    EXPECT_EQ(m(1, 1), 10);
    // This tells an overlap-aware copy from a plain left-to-right loop, which would reread
    // elements it had just overwritten and leave 10 in the whole row.
    EXPECT_EQ(m(1, 3), 12);
    // Row 0 lies directly before the copied row in storage and must keep its last value.
    EXPECT_EQ(m(0, 3), 3);
}

// ---------------------------------------------------------------------------------
// Transposes

TEST(RixTransp, MatchesNumpy) {
    for (const TranspCase& c : TranspCases) {
        SCOPED_TRACE(c.Name);
        TRix src, dst;
        SetMatrix(src, c.Rows, c.Cols, c.Complex, c.Src);
        dst.Transp(src);
        EXPECT_EQ(dst.Rows(), c.Cols);
        EXPECT_EQ(dst.Cols(), c.Rows);
        EXPECT_EQ(dst.Complex(), c.Complex);
        // Swapping rows and columns cannot change whether a matrix is square, so the flag must
        // agree with the source.
        EXPECT_EQ(dst.Quadratic(), src.Quadratic());
        ExpectStored(dst, c.Expected, Exact, c.Name);
    }
}

TEST(RixTransp, OfAWindowAndOfSelf) {
    TRix m, t;
    Numbered(m, 3, 4);
    // Elements 5 to 7 are 11, 12 and 13 of row 1. The transpose must take the window's 1 x 3 shape
    // as its source and not the 3 x 4 matrix behind it.
    m.SetSubRange(5, 3);
    t.Transp(m);
    EXPECT_EQ(t.Rows(), 3);
    EXPECT_EQ(t.Cols(), 1);
    EXPECT_EQ(t(2, 0), 13);
    m.SetFullRange();
    // Refused whatever ConditionCheck says.
    m.SetConditionCheck(false);
    // Unlike Copy, which accepts itself as source once the checks are off, Transp keeps this
    // refusal, and it raises EKorvaneInvalidArgument rather than EKorvaneException.
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.Transp(m); }, "Rix = Self");
}

// ---------------------------------------------------------------------------------
// Rows and columns from vectors

TEST(RixRowsCols, RangeFormsMatchNumpySlicing) {
    for (const RowColSetCase& c : RowColSetCases) {
        SCOPED_TRACE(c.Name);
        TRix m;
        TVec v;
        SetMatrix(m, c.Rows, c.Cols, c.Complex, c.Src);
        SetVector(v, c.Vec, c.Complex);
        // Both forms take the same argument order: start in the vector, then row and column of the
        // first element written, then the count. Only the direction of the run differs.
        if (c.IsRow)
            m.SetRow(&v, c.VecIndex, c.Row, c.Col, c.Len);
        else
            m.SetCol(&v, c.VecIndex, c.Row, c.Col, c.Len);
        ExpectStored(m, c.Expected, Exact, c.Name);
    }
}

TEST(RixRowsCols, WholeRowAndColumn) {
    TRix m;
    Numbered(m, 3, 2, true);
    TVec row, col;
    // Complex vectors are given as real and imaginary pairs, so these four numbers are the two
    // elements 1 + i and 2 + 2i, one for each column.
    SetVector(row, {1, 1, 2, 2}, true);
    SetVector(col, {-1, 0, -2, 0, -3, 0}, true);
    m.SetRow(row, 2);  // the last row
    EXPECT_TRUE((m.CValues(2, 1) == TCplx(2, 2)));
    // The column is set after the row and crosses it at (2, 1), where -3 replaces 2 + 2i. Element
    // (2, 0) keeps the row's 1 + i, and (1, 0), touched by neither, keeps its first value.
    m.SetCol(col, 1);
    EXPECT_TRUE((m.CValues(0, 1) == TCplx(-1, 0)));
    EXPECT_TRUE((m.CValues(2, 1) == TCplx(-3, 0)));
    EXPECT_TRUE((m.CValues(2, 0) == TCplx(1, 1)));
    EXPECT_TRUE((m.CValues(1, 0) == TCplx(10, 1)));
}

TEST(RixRowsCols, RefusalsOfTheRangeForms) {
    TRix m, cm;
    Numbered(m, 3, 4);
    cm.Size(3, 4, true);
    TVec v;
    // Five elements are more than a row or column needs, so a run of 3 from index 0 fits the
    // vector and the matrix bounds can be tested alone; from index 3 it needs 6 and the vector
    // itself is too short.
    v.Size(5);
    const std::vector<double> before = StoredValues(m);
    ExpectRefusals<EKorvaneException>({
        {"Vec = nil", [&] { m.SetCol(nullptr, 0, 0, 0, 1); }},
        {"Complex <> Vec.Complex", [&] { cm.SetCol(&v, 0, 0, 0, 1); }},
        {"(VecIndex < 0) or (Row < 0) or (Col < 0)", [&] { m.SetCol(&v, -1, 0, 0, 1); }},
        {"(VecIndex < 0) or (Row < 0) or (Col < 0)", [&] { m.SetCol(&v, 0, -1, 0, 1); }},
        {"(VecIndex < 0) or (Row < 0) or (Col < 0)", [&] { m.SetCol(&v, 0, 0, -1, 1); }},
        {"(Row+Len) > Rows", [&] { m.SetCol(&v, 0, 1, 0, 3); }},
        {"Col > (Cols-1)", [&] { m.SetCol(&v, 0, 0, 4, 1); }},
        {"VecIndex+ Len > Vec.Length", [&] { m.SetCol(&v, 3, 0, 0, 3); }},
        {"Vec = nil", [&] { m.SetRow(nullptr, 0, 0, 0, 1); }},
        {"Complex <> Vec.Complex", [&] { cm.SetRow(&v, 0, 0, 0, 1); }},
        {"(VecIndex < 0) or (Row < 0) or (Col < 0)", [&] { m.SetRow(&v, 0, -1, 0, 1); }},
        {"(VecIndex < 0) or (Row < 0) or (Col < 0)", [&] { m.SetRow(&v, 0, 0, -1, 1); }},
        {"Row > Rows-1", [&] { m.SetRow(&v, 0, 3, 0, 1); }},
        {"(Col + Len) > Cols", [&] { m.SetRow(&v, 0, 0, 2, 3); }},
        {"VecIndex + Len > Vec.Length", [&] { m.SetRow(&v, 3, 0, 0, 3); }},
    });
    EXPECT_EQ(StoredValues(m), before);
    // Len = 0 or an empty matrix: nothing, before any test.
    m.SetCol(nullptr, -5, 99, 99, 0);
    m.SetRow(nullptr, -5, 99, 99, 0);
    TRix empty;
    // Here Len is 3, so it is the empty matrix that ends the call before the null vector is looked
    // at.
    empty.SetCol(nullptr, 0, 0, 0, 3);
    empty.SetRow(&v, 0, 9, 9, 3);
    EXPECT_EQ(StoredValues(m), before);
}

TEST(RixRowsCols, RefusalsOfTheWholeForms) {
    TRix m;
    Numbered(m, 3, 4);
    // For this 3 x 4 matrix, three fits a column and four fits a row. The fitting vector is used
    // to test the index, the other one to test the length, and cfour has the right length but the
    // wrong kind.
    TVec three, four, cfour;
    three.Size(3);
    four.Size(4);
    cfour.Size(4, true);
    ExpectRefusals<EKorvaneException>({
        {"Vec.Length <> Vec.Rows", [&] { m.SetCol(four, 0); }},
        {"Col < 0", [&] { m.SetCol(three, -1); }},
        {"Col >= Cols", [&] { m.SetCol(three, 4); }},
        {"Complex <> Vec.Complex", [&] { m.SetRow(cfour, 0); }},
        {"Row < 0", [&] { m.SetRow(four, -1); }},
        {"Row > Rows-1", [&] { m.SetRow(four, 3); }},
        {"Vec.Length <> Cols", [&] { m.SetRow(three, 0); }},
    });
    // The row test comes before the empty-matrix return; the column form returns first.
    TRix empty;
    // No rows but three columns: the vector's length matches, so row 0 is refused only because it
    // exceeds Rows-1, which is -1.
    empty.Size(0, 3);
    ExpectRaises<EKorvaneException>([&] { empty.SetRow(three, 0); }, "Row > Rows-1");
    // Both the length and the column would be refused on a filled matrix; the call must return
    // without raising.
    empty.SetCol(four, 7);
}

// ---------------------------------------------------------------------------------
// Filling from an array

TEST(RixSetIt, RowOrderRealAndComplex) {
    TRix m;
    m.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m(1, 0), 4);
    EXPECT_EQ(m(0, 2), 3);
    // A complex matrix takes two doubles for each element, so 2 x 2 needs eight, and element (1,
    // 1) is the fourth pair.
    m.SetIt(2, 2, true, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(m.Complex());
    EXPECT_TRUE((m.CValues(0, 0) == TCplx(1, 2)));
    EXPECT_TRUE((m.CValues(0, 1) == TCplx(3, 4)));
    EXPECT_TRUE((m.CValues(1, 1) == TCplx(7, 8)));
    // Doubles are rounded to samples (exactly in the double build).
    m.SetIt(1, 1, false, {0.1});
    EXPECT_EQ(m(0, 0), TSample(0.1));
    m.SetIt(0, 4, false, std::span<const double>());
    EXPECT_EQ(m.Length(), 0);
    // The column count survives even though nothing is stored.
    EXPECT_EQ(m.Cols(), 4);
}

TEST(RixSetIt, Refusals) {
    TRix m;
    Numbered(m, 2, 2);
    // Four doubles would fill a real 2 x 2 matrix, but the complex one needs eight.
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SetIt(2, 2, true, {1, 2, 3, 4}); },
                                          "Matrix size does not match array length!");
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SetIt(-1, 2, false, {1, 2}); }, "(ARows < 0) or (ACols < 0)");
    // Neither refused call may have resized or overwritten the matrix.
    EXPECT_EQ(m(1, 1), 11);
    // With ConditionCheck off only an array too short for the sizes is refused (it
    // would be read past its end); a longer one gives its leading values.
    m.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SetIt(3, 3, false, {1, 2}); },
                                          "Matrix size does not match array length!");
    EXPECT_EQ(m.Rows(), 2);
    // Two complex elements use the first four doubles; 5 and 6 are ignored.
    m.SetIt(1, 2, true, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 2);
    EXPECT_TRUE((m.CValues(0, 0) == TCplx(1, 2)));
    EXPECT_TRUE((m.CValues(0, 1) == TCplx(3, 4)));
}

// ---------------------------------------------------------------------------------
// Column sums and means

TEST(RixColStats, MatchNumpyAlongColumns) {
    for (const ColStatsCase& c : ColStatsCases) {
        SCOPED_TRACE(c.Name);
        TRix m;
        SetMatrix(m, c.Rows, c.Cols, c.Complex, c.Src);
        TVec sum, mean;
        // A used vector of seven nines goes in, so MeanCols has to set the length itself and
        // overwrite old values rather than add to them.
        SetVector(mean, {9, 9, 9, 9, 9, 9, 9});
        m.SumCols(sum);
        EXPECT_EQ(sum.Complex(), c.Complex);
        ExpectStored(sum, c.Sum, Exact, c.Name);
        m.MeanCols(mean);
        EXPECT_EQ(mean.Length(), c.Cols);
        // Means allow a tolerance because multiplying by a rounded 1/Rows can differ in the last
        // digits from the reference.
        ExpectStored(mean, c.Mean, TPrecisionTraits::Tolerance, c.Name);
    }
}

// Every row is added into the column sums in turn, however many rows there are; the
// means are those sums times 1/Rows. The column deviations are the row deviations of the
// transpose, and the z-scores (x - mean)·(1/deviation) with those means and deviations.
TEST(RixColStats, RunningSumsDownTheRowsAndTheStatisticsBuiltOnThem) {
    const int rows = 5000, cols = 3;
    TRix m;
    m.Size(rows, cols, false);
    // Values of mixed sign and up to about 1000, with fractions added, make the sum round at many
    // steps, so adding the rows in another order or in groups would be likely to give other last
    // bits.
    for (int i = 0; i < rows * cols; ++i)
        m.Values1D()[i] = static_cast<TSample>(std::sin(0.37 * i) * 1000 + 1.0 / (1 + i % 7));
    std::vector<TSample> running(cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < cols; ++j) running[j] = running[j] + m.Values1D()[r * cols + j];
    TVec sum, mean, deviation, rowDeviation;
    m.SumCols(sum);
    m.MeanCols(mean);
    if (!TPrecisionTraits::Single) {  // the single build accumulates in double
        for (int j = 0; j < cols; ++j) EXPECT_EQ(sum.Values()[j], running[j]) << j;
    }
    // Compared exactly against the product with the reciprocal; a division by rows can round
    // differently.
    for (int j = 0; j < cols; ++j) EXPECT_EQ(mean.Values()[j], sum.Values()[j] * (TSample(1) / rows)) << j;

    m.StdDevCols(deviation);
    TRix t;
    t.Transp(m);
    t.StdDevRows(rowDeviation);
    for (int j = 0; j < cols; ++j) EXPECT_EQ(deviation.Values()[j], rowDeviation.Values()[j]) << j;

    TRix z;
    z.ZScore(m);
    // A step of 499 checks eleven rows, from 0 to 4990, which samples the whole height without
    // 15000 comparisons.
    for (int r = 0; r < rows; r += 499)
        for (int j = 0; j < cols; ++j)
            EXPECT_EQ(z.Values1D()[r * cols + j],
                      (m.Values1D()[r * cols + j] - mean.Values()[j]) * (TSample(1) / deviation.Values()[j]))
                << r << ", " << j;
}

// ---------------------------------------------------------------------------------
// Row sorts

TEST(RixSortRows, MatchNumpyAlongRows) {
    for (const RowSortCase& c : RowSortCases) {
        SCOPED_TRACE(c.Name);
        TRix m;
        SetMatrix(m, c.Rows, c.Cols, c.Complex, c.Src);
        // The sort works in place and returns the same matrix, which is why the source is loaded
        // again before the descending sort.
        EXPECT_EQ(&m.SortAscend(), &m);
        ExpectStored(m, c.Ascend, Exact, std::string(c.Name) + " ascending");
        SetMatrix(m, c.Rows, c.Cols, c.Complex, c.Src);
        m.SortDescend();
        ExpectStored(m, c.Descend, Exact, std::string(c.Name) + " descending");
    }
}

TEST(RixSortRows, EmptyShapesAreLeftAlone) {
    TRix m;
    // One shape has rows without columns, the other columns without rows; neither holds an element
    // to sort.
    m.Size(3, 0, true);
    m.SortAscend();
    m.Size(0, 4);
    m.SortDescend();
    EXPECT_EQ(m.Cols(), 4);
}

// ---------------------------------------------------------------------------------
// Vandermonde matrices

TEST(RixVanderMonde, MatchesNumpyVander) {
    for (const VanderCase& c : VanderCases) {
        SCOPED_TRACE(c.Name);
        TVec x;
        SetVector(x, c.X, c.Complex);
        TRix m;
        m.VanderMonde(c.Cols, x);
        // Each point of x gives one row, and the first argument sets the number of columns, so the
        // result need not be square.
        EXPECT_EQ(m.Rows(), x.Length());
        EXPECT_EQ(m.Cols(), c.Cols);
        EXPECT_EQ(m.Complex(), c.Complex);
        ExpectStored(m, c.Expected, TPrecisionTraits::Tolerance, c.Name);
    }
    TVec x;
    TRix m;
    // The negative column count is caught when the matrix is sized, as the SetActualSize text
    // shows, even though x is empty.
    ExpectRaises<EKorvaneException>([&] { m.VanderMonde(-1, x); }, "SetActualSize: Value < 0");
}

}  // namespace test_rix_windows
}  // namespace

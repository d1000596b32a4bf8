// Statistics of vectors and matrices against numpy and scipy (tools/numeric/vector/stats_reference.py):
// sums, means, products, extremes, norms, RMS, standard deviations, medians, running sums,
// dot products and z-scores; the empty values, ranges, searches, and every refusal with
// its message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/stats_test_support.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_stats {

using namespace stats_test;

namespace {

// Googletest builds a new fixture for each test, so the vectors a test resizes and the checks it
// turns off cannot reach the next one. The checks are switched on explicitly because the expected
// refusals depend on them.
class Stats : public ::testing::Test {
protected:
    TVec A, B;
    void SetUp() override {
        A.SetConditionCheck(true);
        B.SetConditionCheck(true);
    }
};

}  // namespace

// ---- Against numpy / scipy ------------------------------------------------------------

// Every row of one real operand: whole forms, and the range form over the whole vector.
TEST_F(Stats, RealStatisticsMatchNumpy) {
    // Counts the rows that reached an assertion. Rows that match no branch are skipped silently,
    // so without the final lower bound an empty table or renamed operations would let the test
    // pass with nothing compared.
    int checked = 0;
    for (const TRow& r : Rows()) {
        // A row of interest has two words, the operation and its operand. The size test has to
        // come first because it guards the index into Words. Rows starting with "input" carry
        // operand data, not results, and an operand name starting with 'r' is real.
        if (r.Words.size() != 2 || r.Words[0] == "input" || r.Words[1][0] != 'r') continue;
        const std::string& op = r.Words[0];
        const std::string what = Key(r.Words);
        // The layout depends on the operation: a scalar sits in e[0], Max and Min add the index of
        // the extreme in e[1], and CumSum and ZScore use the whole list as the expected vector.
        const std::vector<double>& e = r.Numbers;
        // Reloaded for each row because the CumSum and ZScore branches overwrite A in place.
        Load(A, r.Words[1]);
        const int n = A.Length();
        if (op == "Sum") {
            ExpectScalar(A.Sum(), e[0], what);
            // A length of -1 stands for everything from the start index to the end, so this must
            // agree with the whole form.
            ExpectScalar(A.Sum(0, -1), e[0], what + " range");
        } else if (op == "Mean") {
            ExpectScalar(A.Mean(), e[0], what);
            TSample m = 0;
            A.Mean(m, 0, n);
            ExpectScalar(m, e[0], what + " range");
        } else if (op == "StdDev") {
            ExpectScalar(A.StdDev(), e[0], what);
            ExpectScalar(A.StdDev(0, n), e[0], what + " range");
            // Passing the mean in selects another overload. It still divides by the count less
            // one, so about the vector's own mean it has to give the plain sample deviation.
            ExpectScalar(A.StdDev(A.Mean()), e[0], what + " about the mean");
        } else if (op == "Median") {
            ExpectScalar(A.Median(), e[0], what);
        } else if (op == "Max" || op == "Min") {
            const bool mx = op == "Max";
            TSample v = 0;
            // -2 is neither a valid index nor the -1 reported for empty input, so a call that
            // fails to write the index is caught.
            int idx = -2;
            mx ? A.Max(v, idx) : A.Min(v, idx);
            ExpectScalar(v, e[0], what);
            EXPECT_EQ(idx, static_cast<int>(e[1])) << what;
            ExpectScalar(mx ? A.Max() : A.Min(), e[0], what + " value");
            // MaxMin finds both extremes at once, but this row holds only one of them. The Max row
            // checks the upper half of the result and the Min row the lower half.
            TSample hi, lo;
            int ih, il;
            A.MaxMin(hi, ih, lo, il);
            ExpectScalar(mx ? hi : lo, e[0], what + " MaxMin");
            EXPECT_EQ(mx ? ih : il, static_cast<int>(e[1])) << what << " MaxMin";
            A.MaxMin(hi, lo);
            ExpectScalar(mx ? hi : lo, e[0], what + " MaxMin value");
        } else if (op == "NormL1") {
            ExpectScalar(A.NormL1(), e[0], what);
        } else if (op == "NormL2") {
            ExpectScalar(A.NormL2(), e[0], what);
        } else if (op == "NormC") {
            ExpectScalar(A.NormC(), e[0], what);
        } else if (op == "RMS") {
            ExpectScalar(A.RMS(), e[0], what);
            ExpectScalar(VecRMS(A), e[0], what + " VecRMS");
        } else if (op == "Product") {
            ExpectScalar(A.Product(), e[0], what);
            // The complex form also accepts a real vector. The imaginary part is compared exactly,
            // since no rounding should bring one in.
            const TCplx p = A.Productc();
            ExpectScalar(p.Re, e[0], what + " Productc");
            EXPECT_EQ(p.Im, 0) << what;
        } else if (op == "CumSum") {
            A.CumSum(0, -1);
            ExpectValues(A, e, what);
            // A already holds its running sums here, so the source is loaded again into B. C is
            // sized first because this form writes into an existing range of Self; its arguments
            // are the source, the source index, the index in Self and the length.
            Load(B, r.Words[1]);
            TVec C;
            C.Size(n, false);
            C.CumSum(B, 0, 0, n);
            ExpectValues(C, e, what + " from Vec");
        } else if (op == "ZScore") {
            // The form with a source runs before the in-place one, because A.ZScore() replaces the
            // values that Z is computed from.
            TVec Z;
            Z.ZScore(A);
            ExpectValues(Z, e, what + " from Src");
            A.ZScore();
            ExpectValues(A, e, what);
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// Each pair string serves twice: split at the space it names the two operands, and whole it
// completes the key of the reference row. "rlong rlong2" has its space at position 5, giving
// "rlong" and "rlong2", and the key "DotProd rlong rlong2".
TEST_F(Stats, TwoRealOperandsMatchNumpy) {
    for (const std::string pair : {"ra rb", "rlong rlong2"}) {
        const std::string a = pair.substr(0, pair.find(' ')), b = pair.substr(pair.find(' ') + 1);
        Load(A, a);
        Load(B, b);
        ExpectScalar(A.DotProd(B), Numbers("DotProd " + pair)[0], "DotProd " + pair);
        ExpectScalar(A.DotProd(B, 0, 0, -1), Numbers("DotProd " + pair)[0], "DotProd range " + pair);
        // The last argument chooses between the plain norm of the difference (false) and that norm
        // divided by Self's own norm (true).
        ExpectScalar(A.NormL1(B, false), Numbers("NormDiffL1 " + pair)[0], "NormL1 diff " + pair);
        ExpectScalar(A.NormL2(B, false), Numbers("NormDiffL2 " + pair)[0], "NormL2 diff " + pair);
        ExpectScalar(A.NormC(B, false), Numbers("NormDiffC " + pair)[0], "NormC diff " + pair);
        ExpectScalar(A.NormL2(B, true), Numbers("NormDiffL2Rel " + pair)[0], "NormL2 relative " + pair);
        ExpectScalar(A.NormL2(B, 0, 0, -1, false), Numbers("NormDiffL2 " + pair)[0], "NormL2 range " + pair);
    }
}

// The complex counterpart of the real table walk, taking operands whose names start with 'c'.
// Complex results occupy e[0] and e[1] as real and imaginary part, so for Maxc and Minc the index
// moves to e[2].
TEST_F(Stats, ComplexStatisticsMatchNumpy) {
    int checked = 0;
    for (const TRow& r : Rows()) {
        if (r.Words.size() != 2 || r.Words[1][0] != 'c' || r.Words[0] == "input") continue;
        const std::string& op = r.Words[0];
        const std::string what = Key(r.Words);
        const std::vector<double>& e = r.Numbers;
        Load(A, r.Words[1]);
        const int n = A.Length();
        if (op == "Sumc") {
            ExpectCplx(A.Sumc(), e[0], e[1], what);
            TCplx s;
            A.Sum(s, 0, n);
            ExpectCplx(s, e[0], e[1], what + " range");
        } else if (op == "Meanc") {
            ExpectCplx(A.Meanc(), e[0], e[1], what);
            TCplx m;
            A.Mean(m);
            ExpectCplx(m, e[0], e[1], what + " Mean(TCplx)");
        } else if (op == "NormL1") {
            ExpectScalar(A.NormL1(), e[0], what);
        } else if (op == "NormL2") {
            ExpectScalar(A.NormL2(), e[0], what);
        } else if (op == "NormC") {
            ExpectScalar(A.NormC(), e[0], what);
        } else if (op == "RMS") {
            ExpectScalar(A.RMS(0, n), e[0], what);
        } else if (op == "Maxc" || op == "Minc") {
            TCplx z;
            // The complex extremes return the index and write the element itself through the first
            // argument, whereas the real Max and Min write both through arguments.
            const int idx = op == "Maxc" ? A.Maxc(z, 0, n) : A.Minc(z, 0, n);
            EXPECT_EQ(idx, static_cast<int>(e[2])) << what;
            ExpectCplx(z, e[0], e[1], what);
        } else if (op == "StdDevc") {
            ExpectCplx(A.StdDev(A.Meanc()), e[0], e[1], what);
        } else if (op == "Productc") {
            ExpectCplx(A.Productc(), e[0], e[1], what);
            TCplx p;
            A.Product(p);
            ExpectCplx(p, e[0], e[1], what + " Product(TCplx)");
        } else if (op == "CumSum") {
            A.CumSum(0, n);
            ExpectValues(A, e, what);
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

TEST_F(Stats, ComplexDotProductsMatchNumpy) {
    // One entry per combination of operand kinds. The conjugate is asked for only where both
    // operands are complex, since a mixed pair with the flag set is refused. The row field is the
    // key of the reference result.
    const struct {
        const char* self;
        const char* vec;
        int count;  // elements used of each (the shorter operand's length)
        bool conj;
        const char* row;
    } cases[] = {
        {"ca", "cb", 8, true, "DotProdcConj ca cb"},     {"ca", "cb", 8, false, "DotProdc ca cb"},
        {"ra", "cb", 8, false, "DotProdc ra cb"},        {"ca", "rb", 8, false, "DotProdc ca rb"},
        {"clong", "clongrev", 3000, true, "DotProdcConj clong clongrev"},
    };
    for (const auto& c : cases) {
        LoadPrefix(A, c.self, c.count);
        LoadPrefix(B, c.vec, c.count);
        const std::vector<double>& e = Numbers(c.row);
        ExpectCplx(A.DotProdc(B, c.conj), e[0], e[1], c.row);
        ExpectCplx(A.DotProdc(B, c.conj, 0, 0, -1), e[0], e[1], std::string(c.row) + " range");
        // Leaving the flag out has to mean no conjugation, so the short call is compared only for
        // the entries computed without it.
        if (!c.conj) ExpectCplx(A.DotProdc(B), e[0], e[1], std::string(c.row) + " without flag");
    }
    Load(A, "ca");
    Load(B, "cb");
    ExpectScalar(A.NormL1(B, false), Numbers("NormDiffL1 ca cb")[0], "NormL1 diff ca cb");
    ExpectScalar(A.NormL2(B, false), Numbers("NormDiffL2 ca cb")[0], "NormL2 diff ca cb");
    ExpectScalar(A.NormC(B, false), Numbers("NormDiffC ca cb")[0], "NormC diff ca cb");
    // The table holds the absolute norm, so the relative one is derived here by dividing by A's
    // norm over the whole vector.
    ExpectScalar(A.NormC(B, 0, 0, -1, true), Numbers("NormDiffC ca cb")[0] / A.NormC(), "NormC relative ca cb");
}

TEST_F(Stats, MatrixColumnsAndRowsMatchScipy) {
    const std::vector<double>& m = Numbers("input m43");
    TRix M;
    M.Size(4, 3);
    // Values are stored row by row, so the 12 numbers fill 4 rows of 3 columns in the order in
    // which the reference lists them.
    for (int i = 0; i < 12; ++i) M.Values()[i] = static_cast<TSample>(m[i]);
    TVec R;
    // R arrives empty and is resized by the callee: one deviation per column gives 3 elements,
    // then one per row gives 4. The length is asserted before the values so that a wrong shape
    // stops the test at once.
    M.StdDevCols(R);
    ASSERT_EQ(R.Length(), 3);
    ExpectValues(R, Numbers("StdDevCols m43"), "StdDevCols");
    M.StdDevRows(R);
    ASSERT_EQ(R.Length(), 4);
    ExpectValues(R, Numbers("StdDevRows m43"), "StdDevRows");
    TRix Z;
    Z.ZScore(M);
    ASSERT_EQ(Z.Rows(), 4);
    ASSERT_EQ(Z.Cols(), 3);
    ExpectValues(Z, Numbers("ZScoreCols m43"), "ZScore");
    // In place: refused while the checks are on (Self is an operand of the subtraction),
    // computed with them off.
    ExpectRaises<EKorvaneInvalidArgument>([&] { M.ZScore(M); }, "TVec.Sub: (Self = Vec1) or (Self = Vec2)");
    // The refusal must come before anything is written. The in-place run below relies on it too,
    // as it starts from these same values.
    ExpectValues(M, m, "ZScore refused");
    M.SetConditionCheck(false);
    M.ZScore(M);
    ExpectValues(M, Numbers("ZScoreCols m43"), "ZScore in place");
    M.SetConditionCheck(true);

    // rows (1, 10) and (3, 30): every column gives -1/√2 and +1/√2.
    M.Size(2, 2);
    // The first column has mean 2 and differences -1 and 1, so its sample deviation is √((1 + 1) /
    // 1) = √2. The second has mean 20 and differences -10 and 10, giving 10·√2. The quotients are
    // the same in both columns.
    const TSample v[] = {1, 10, 3, 30};
    std::copy(v, v + 4, M.Values());
    Z.ZScore(M);
    ExpectValues(Z, {-0.7071067811865475, -0.7071067811865475, 0.7071067811865475, 0.7071067811865475},
                 "ZScore 2x2");
    // Unequal dimensions show which one sets the length of the result; the 2x2 matrix above could
    // not tell them apart. The contents do not matter, as only lengths are checked.
    M.Size(2, 3);
    M.StdDevRows(R);
    EXPECT_EQ(R.Length(), 2);
    M.StdDevCols(R);
    EXPECT_EQ(R.Length(), 3);
}

// ---- Empty input and empty ranges -----------------------------------------------------

TEST_F(Stats, EmptyInputGivesTheEmptyValues) {
    // Both kinds run through the shared expectations first, then through the calls that accept
    // only one kind. Empty sums and means are 0 and empty products are 1, while norms, extremes,
    // deviations, medians and dot products give NaN. These go through isnan because NaN compares
    // unequal even to itself.
    for (bool complex : {false, true}) {
        SCOPED_TRACE(complex ? "complex" : "real");
        A.Size(0, complex);
        B.Size(0, complex);
        EXPECT_TRUE(std::isnan(A.NormC()) && std::isnan(A.NormL1()) && std::isnan(A.NormL2()));
        EXPECT_TRUE(std::isnan(A.RMS()));
        EXPECT_TRUE(std::isnan(A.NormL2(B, false)) && std::isnan(A.NormL1(B, true)) && std::isnan(A.NormC(B, false)));
        EXPECT_EQ(A.Productc(), TCplx(1, 0));
        EXPECT_EQ(A.Find(TSample(1)), -1);
        // With no elements the length -1 resolves to 0, which is a valid range even with the
        // checks on, so nothing is raised.
        A.CumSum(0, -1);
        EXPECT_EQ(A.Length(), 0);
        if (complex) {
            EXPECT_EQ(A.Sumc(), TCplx(0, 0));
            EXPECT_EQ(A.Meanc(), TCplx(0, 0));
            // The starting value (5, 5) proves that the call writes NaN itself and does not merely
            // leave the argument alone. The 7s given to i and j below serve the same purpose for
            // the index -1.
            TCplx z(5, 5);
            EXPECT_EQ(A.Maxc(z, 0, 0), -1);
            EXPECT_TRUE(std::isnan(z.Re) && std::isnan(z.Im));
            EXPECT_EQ(A.Minc(z, 0, -1), -1);
            EXPECT_TRUE(std::isnan(A.StdDev(TCplx(0, 0)).Re));
            const TCplx d = A.DotProdc(B, true);
            EXPECT_TRUE(std::isnan(d.Re) && std::isnan(d.Im));
        } else {
            EXPECT_EQ(A.Product(), 1);
            EXPECT_EQ(A.Sum(), 0);
            EXPECT_EQ(A.Mean(), 0);
            EXPECT_TRUE(std::isnan(A.Max()) && std::isnan(A.Min()));
            TSample v = 0, w = 0;
            int i = 7, j = 7;
            A.Max(v, i);
            EXPECT_TRUE(std::isnan(v));
            EXPECT_EQ(i, -1);
            A.MaxMin(v, i, w, j);
            EXPECT_TRUE(std::isnan(v) && std::isnan(w));
            EXPECT_EQ(i, -1);
            EXPECT_EQ(j, -1);
            EXPECT_TRUE(std::isnan(A.StdDev()) && std::isnan(A.StdDev(TSample(0))) && std::isnan(A.Median()));
            EXPECT_TRUE(std::isnan(A.DotProd(B)));
        }
    }
    // An empty range of a filled vector; one value has no sample deviation.
    Set(A, {5, 1, 9});
    EXPECT_EQ(A.Sum(1, 0), 0);
    EXPECT_EQ(A.Product(2, 0), 1);
    // A start index equal to the length is accepted as long as the range is empty: index 3 is one
    // past the last of three elements.
    EXPECT_EQ(A.Mean(3, 0), 0);
    EXPECT_TRUE(std::isnan(A.Max(1, 0)) && std::isnan(A.NormL2(0, 0)) && std::isnan(A.RMS(3, 0)));
    EXPECT_TRUE(std::isnan(A.Median(1, 0)) && std::isnan(A.DotProd(A, 0, 0, 0)));
    // One value leaves a divisor of Len - 1 = 0. The second call measures about 5, the value
    // itself, and still gives NaN, not 0.
    EXPECT_TRUE(std::isnan(A.StdDev(1, 1)) && std::isnan(A.StdDev(TSample(5), 0, 1)));
    // A single value has no deviation to divide by, so NaN replaces the 4 and no error is raised.
    Set(B, {4});
    B.ZScore();
    EXPECT_TRUE(std::isnan(B.Values()[0]));
}

// ---- Ranges, blocks, ties, NaN and the phase order ----------------------------------------

TEST_F(Stats, RangesCountIndexesFromElementZero) {
    Set(A, {5, 1, 9, 2, 7});
    TSample v;
    int i;
    // The range holds 9, 2 and 7. Its maximum is the first of them, yet the index reported is 2,
    // the position in the whole vector, not 0.
    A.Max(v, i, 2, 3);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(i, 2);
    A.Min(v, i, 2, -1);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(i, 3);
    TSample hi, lo;
    int ih, il;
    A.MaxMin(hi, ih, lo, il, 3, 2);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(ih, 4);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(il, 3);
    EXPECT_EQ(A.Sum(1, 3), 12);
    EXPECT_EQ(A.Product(1, 2), 9);
    // The range 1, 9, 2, 7 sorts to 1, 2, 7, 9, and the even count averages the middle two: (2 +
    // 7) / 2 = 4.5.
    EXPECT_EQ(A.Median(1, 4), 4.5);
    EXPECT_EQ(A.NormC(0, 2), 5);
    EXPECT_EQ(A.StdDev(TSample(2), 1, 3), 5);  // (1, 9, 2) about 2: √((1 + 49 + 0) / 2)
    Set(B, {1, 2, 3});
    // The index into the other vector comes first and the index into Self second, so A's 9, 2, 7
    // meet B's 1, 2, 3. Swapped indexes would run past the end of B.
    EXPECT_EQ(A.DotProd(B, 0, 2, 3), 9 + 4 + 21);
    // Running sums from a range of another vector into a range of Self.
    Set(B, {5, 6});
    Set(A, {0, 0, 0, 0});
    // Writes B's sums 5 and 5 + 6 = 11 to elements 1 and 2. The zeros on both sides show that
    // neighbours of the range stay untouched and do not enter the sum.
    A.CumSum(B, 0, 1, 2);
    EXPECT_EQ(A.Values()[0], 0);
    EXPECT_EQ(A.Values()[1], 5);
    EXPECT_EQ(A.Values()[2], 11);
    EXPECT_EQ(A.Values()[3], 0);
    // Difference norms over the common length, relative to Self's own norm.
    Set(A, {1, 2, 3});
    Set(B, {1, 2});
    // Only the first two elements of A are compared, because B is shorter; the 3 left over adds
    // nothing to the difference.
    EXPECT_EQ(A.NormL2(B, false), 0);
    EXPECT_EQ(A.NormL2(B, true), 0);
    Set(B, {4, 6});
    EXPECT_EQ(A.NormL1(B, 0, 1, 2, false), 2 + 3);  // (2, 3) against (4, 6)
    // The divisor is Self's norm over the same range, 2 + 3 = 5, so the result is 5 / 5 = 1. The
    // norm of the whole vector, 6, would give 5/6.
    EXPECT_EQ(A.NormL1(B, 0, 1, 2, true), 1);
}

TEST_F(Stats, BlockedSumsAndSmallCases) {
    // A sum of ones counts the elements, so one dropped or added twice where blocks meet shows as
    // a whole unit. All these counts are exact in single precision too, which permits the exact
    // comparison.
    for (int n : {1999, 2000, 4001, 10000}) {
        A.Size(n, false);
        A.SetVal(1);
        EXPECT_EQ(A.Sum(), n) << n;
    }
    Set(A, {2, 3, 4});
    EXPECT_EQ(A.Product(), 24);
    Set(A, {2, 3});
    TCplx p;
    A.Product(p);
    EXPECT_EQ(p, TCplx(6, 0));
    Set(A, {3, -4});
    EXPECT_EQ(A.NormL1(), 7);
    EXPECT_EQ(A.NormL2(), 5);
    EXPECT_EQ(A.NormC(), 4);
    // (9 + 16) / 2 = 12.5 is exact in binary, so only the square root rounds, and both sides take
    // the same one.
    EXPECT_EQ(A.RMS(), std::sqrt(TSample(12.5)));
    Set(A, {TCplx(3, 4)});
    EXPECT_EQ(A.NormL2(), 5);
    EXPECT_EQ(A.NormC(), 5);
}

TEST_F(Stats, ExtremesWithNaNAndTies) {
    Set(A, {1, NaN, 3, NaN});
    TSample v;
    int i;
    // NaN outranks numbers in both directions: the first NaN is the result and its index is
    // reported, although 3 is the largest number. In the Min call below the range starts at the 3,
    // so the NaN at index 3 is found.
    A.Max(v, i);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(i, 1);
    A.Min(v, i, 2, 2);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(std::isnan(A.NormC()));
    // Equal extremes: the first, also when it lies blocks away from the start.
    A.Size(5000, false);
    A.SetVal(0);
    A.Values()[3001] = 2;
    A.Values()[4500] = 2;
    A.Values()[17] = -2;
    A.Values()[4999] = -2;
    TSample hi, lo;
    int ih, il;
    A.MaxMin(hi, ih, lo, il);
    EXPECT_EQ(ih, 3001);
    EXPECT_EQ(il, 17);
    // Starting just past the first 2 leaves the equal one at 4500 as the first maximum, and the
    // index still counts from element zero.
    A.Max(v, i, 3002, -1);
    EXPECT_EQ(i, 4500);
}

TEST_F(Stats, ExtremesOfLongDataWithInfinitiesAndNaN) {
    A.Size(5000, false);
    for (int k = 0; k < 5000; ++k) A.Values()[k] = TSample(LongValue(k, 1));
    // The infinities are placed far apart, ahead of the NaNs that are added later, so the second
    // MaxMin must let a NaN displace extremes it has already found.
    A.Values()[1234] = INF;
    A.Values()[2345] = -INF;
    TSample hi, lo;
    int ih, il;
    A.MaxMin(hi, ih, lo, il);
    EXPECT_EQ(hi, INF);
    EXPECT_EQ(ih, 1234);
    EXPECT_EQ(lo, -INF);
    EXPECT_EQ(il, 2345);
    EXPECT_EQ(A.NormC(), INF);
    A.Values()[3000] = NaN;
    A.Values()[4000] = NaN;
    A.MaxMin(hi, ih, lo, il);
    EXPECT_TRUE(std::isnan(hi) && std::isnan(lo));
    EXPECT_EQ(ih, 3000);
    EXPECT_EQ(il, 3000);
    // Length 2999 covers elements 0 to 2998, which takes in both infinities and stops short of the
    // first NaN at 3000. The infinities must then come back as the extremes.
    A.MaxMin(hi, lo, 0, 2999);
    EXPECT_EQ(hi, INF);
    EXPECT_EQ(lo, -INF);
    EXPECT_TRUE(std::isnan(A.Min(0, -1)) && std::isnan(A.NormC(10, 4000)));
}

// Norms of values whose squares leave the sample range.
TEST_F(Stats, NormsBeyondTheRangeOfTheSquares) {
    // The large unit has a square of 16 times the largest sample, which overflows. The square of
    // the small one is 1/64 of the smallest normal sample, where digits are lost. Summing plain
    // squares would thus fail in both cases, though the norms themselves are representable.
    for (const TSample unit : {std::sqrt(std::numeric_limits<TSample>::max()) * 4,
                               std::sqrt(std::numeric_limits<TSample>::min()) / 8}) {
        SCOPED_TRACE(unit);
        Set(A, {3 * unit, -4 * unit});
        ExpectScalar(A.NormL2(), 5 * unit, "NormL2");
        ExpectScalar(A.RMS(), 5 * unit / std::sqrt(2.0), "RMS");
        Set(B, {0, 0});
        ExpectScalar(A.NormL2(B, false), 5 * unit, "NormL2 of the difference");
        // The magnitudes are 5 and 1 units, which gives a largest of 5, a sum of 6 and a root of
        // squares of √(25 + 1) = √26.
        Set(A, {TCplx(3 * unit, 4 * unit), TCplx(0, unit)});
        ExpectScalar(A.NormC(), 5 * unit, "complex NormC");
        ExpectScalar(A.NormL1(), 6 * unit, "complex NormL1");
        ExpectScalar(A.NormL2(), std::sqrt(26.0) * unit, "complex NormL2");
    }
}

TEST_F(Stats, ComplexExtremesFollowMagnitudeThenPhase) {
    // The three elements all have magnitude 1, so phase alone decides: 0, π/2 and π in this order.
    // The maximum is the latest in phase and the minimum the earliest.
    Set(A, {TCplx(1, 0), TCplx(0, 1), TCplx(-1, 0)});
    TCplx z;
    EXPECT_EQ(A.Maxc(z, 0, 3), 2);
    EXPECT_EQ(z, TCplx(-1, 0));
    EXPECT_EQ(A.Minc(z, 0, 3), 0);
    EXPECT_EQ(z, TCplx(1, 0));
    EXPECT_EQ(A.Max(z, 1, 2), 2);
    EXPECT_EQ(A.Min(z, 1, 2), 1);
    EXPECT_EQ(A.Maxc(), TCplx(-1, 0));
    EXPECT_EQ(A.Minc(1, 1), TCplx(0, 1));
}

// The magnitudes compared are the squares re·re + im·im in the sample type, as the power
// spectrum gives them: two elements whose squares round to the same sample are equal in
// magnitude, and the phase order picks between them. The pairs below differ in magnitude
// by less than one unit of the last place of their squares; the first lies in the lower
// half plane (zone 2), the second on the positive real axis (zone 3, later in phase); the
// double pair comes from tools/numeric/vector/complex_extreme_ties.py.
TEST_F(Stats, ComplexExtremesTieOnTheSampleSquares) {
    const TCplx lower = TPrecisionTraits::Single ? TCplx(1, -1e-4f) : TCplx(1.5118216247002567, -9.504636963259352e-08);
    const TCplx axis = TPrecisionTraits::Single ? TCplx(1, 0) : TCplx(1.5118216247002596, 0);
    // Checks that the pair really ties in this build's arithmetic; otherwise the expectations
    // below would test magnitude, not phase. In single precision 1 + 1e-8 rounds to 1, as the
    // spacing above 1 is about 1.2e-7.
    ASSERT_EQ(lower.Re * lower.Re + lower.Im * lower.Im, axis.Re * axis.Re);
    TCplx z;
    Set(A, {axis, lower});
    // In single precision the lower element is in truth slightly larger, so a comparison of exact
    // magnitudes would return 1. Both orders of the pair are tried so that the answer cannot come
    // from position.
    EXPECT_EQ(A.Maxc(z, 0, 2), 0);  // the later element does not lie after in phase
    Set(A, {lower, axis});
    EXPECT_EQ(A.Maxc(z, 0, 2), 1);
    EXPECT_EQ(A.Minc(z, 0, 2), 0);  // the later element does not lie before in phase
    Set(A, {axis, lower});
    EXPECT_EQ(A.Minc(z, 0, 2), 1);
}

// Squares that overflow (or underflow) the sample type are no tie: the magnitudes decide.
TEST_F(Stats, ComplexExtremesBeyondTheRangeOfTheSquares) {
    // With the large unit both squares become infinity. Taken as a tie, the phase order would make
    // (-unit, 0) the maximum, so the expected index 0 shows that the magnitudes are compared by
    // other means. The second arrangement rules out an answer by position.
    for (const TSample unit : {std::sqrt(std::numeric_limits<TSample>::max()) * 4,
                               std::sqrt(std::numeric_limits<TSample>::denorm_min()) / 4}) {
        SCOPED_TRACE(unit);
        // (-unit, 0) lies later in phase than (3·unit, 0), but is the smaller.
        Set(A, {TCplx(3 * unit, 0), TCplx(-unit, 0)});
        TCplx z;
        EXPECT_EQ(A.Maxc(z, 0, 2), 0);
        EXPECT_EQ(A.Minc(z, 0, 2), 1);
        Set(A, {TCplx(-unit, 0), TCplx(3 * unit, 0)});
        EXPECT_EQ(A.Maxc(z, 0, 2), 1);
        EXPECT_EQ(A.Minc(z, 0, 2), 0);
    }
}

TEST_F(Stats, FindNaNInfinitiesAndValues) {
    Set(A, {1, NaN, NaN});
    // NaN is matched although it equals nothing under ==, and the first of several is returned. An
    // infinity is matched without regard to sign, as the next search shows by finding INF for
    // -INF.
    EXPECT_EQ(A.Find(NaN), 1);
    Set(A, {1, INF});
    EXPECT_EQ(A.Find(-INF), 1);
    Set(A, {NaN, INF, 1, 2, 2});
    EXPECT_EQ(A.Find(TSample(2)), 3);
    EXPECT_EQ(A.Find(TSample(5)), -1);
    Set(A, {TCplx(1, NaN), TCplx(-INF, 2), TCplx(2, 0), TCplx(2, 1)});
    // For a complex search one NaN part on each side is enough, in whichever part it lies: (NaN,
    // 0) finds (1, NaN). Infinity works alike, so (3, INF) finds (-INF, 2). Finite values must
    // agree in both parts.
    EXPECT_EQ(A.Find(TCplx(NaN, 0)), 0);
    EXPECT_EQ(A.Find(TCplx(3, INF)), 1);
    EXPECT_EQ(A.Find(TCplx(2, 1)), 3);
    EXPECT_EQ(A.Find(TSample(2)), 2);  // (2, 0)
    EXPECT_EQ(A.Find(TCplx(2, 2)), -1);
}

TEST_F(Stats, FirstAndLast) {
    Set(A, {4, 5, 6});
    EXPECT_EQ(A.First(), 4);
    EXPECT_EQ(A.Last(), 6);
    EXPECT_EQ(A.Lastc(), TCplx(6, 0));
    Set(A, {TCplx(1, 2), TCplx(3, 4)});
    EXPECT_EQ(A.Firstc(), TCplx(1, 2));
    EXPECT_EQ(A.Lastc(), TCplx(3, 4));
    // The real accessor does not refuse a complex vector: it returns the real part of the last
    // element.
    EXPECT_EQ(A.Last(), 3);
    // An empty object has no first or last element, whatever ConditionCheck says.
    A.Size(0, false);
    A.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { A.First(); }, "TKorvane.First: Length = 0");
    ExpectRaises<EKorvaneRangeError>([&] { A.Last(); }, "TKorvane.Last: Length = 0");
    ExpectRaises<EKorvaneRangeError>([&] { A.Firstc(); }, "TKorvane.Firstc: Length = 0");
    ExpectRaises<EKorvaneRangeError>([&] { A.Lastc(); }, "TKorvane.Lastc: Length = 0");
}

// ---- Standard deviation and median -------------------------------------------------------

// The sample deviation of Values about Mean in long double, from the stored values.
long double Deviation(const TVec& V, long double Mean) {
    long double s = 0;
    for (int i = 0; i < V.Length(); ++i) s += (V.Values()[i] - Mean) * (V.Values()[i] - Mean);
    return std::sqrt(s / (V.Length() - 1));
}

TEST_F(Stats, DeviationAboutAGivenMeanDoesNotCancel) {
    A.Size(7, false);
    // 0.3 has no exact binary form, so the computed mean may miss the common value by a rounding
    // error. A formula that subtracts two nearly equal sums could then turn negative under the
    // root and give NaN, hence the separate NaN test before the bound.
    A.SetVal(TSample(0.3));
    const TSample d = A.StdDev(A.Mean());
    EXPECT_FALSE(std::isnan(d));
    EXPECT_LE(d, 1e-6 * 0.3);
    EXPECT_LE(A.StdDev(), 1e-6 * 0.3);

    // Values far from zero with a unit spread (as far as the samples hold them).
    A.Size(7, false);
    for (int k = 0; k < 7; ++k) A.Values()[k] = TSample(1e8) + TSample(k);
    // Computed from the stored values, not from the formula that filled them: single precision has
    // a spacing of 8 near 1e8, so there the offsets 0 to 6 are not kept.
    long double mean = 0;
    for (int k = 0; k < 7; ++k) mean += A.Values()[k];
    mean /= 7;
    const TSample m = A.Mean();
    ExpectScalar(A.StdDev(m), static_cast<double>(Deviation(A, m)), "about Mean()");
    ExpectScalar(A.StdDev(), static_cast<double>(Deviation(A, mean)), "about the exact mean");
    Set(A, {1, 2, 3});
    EXPECT_EQ(A.StdDev(TSample(2)), 1);
    // About a mean that is not the data's: the squared distances from that mean.
    EXPECT_EQ(A.StdDev(TSample(0)), std::sqrt(TSample(7)));
}

// Column sums down many rows add every row in turn; the single build accumulates them in
// double and keeps the digits of every row. The means are the sums times 1/Rows, and the
// deviations keep their digits: rows alternate between two values lo and hi per column,
// whose sum, mean and sample deviation follow from lo and hi alone.
TEST_F(Stats, LongColumnsSumWithoutDrift) {
    // The count is even, so lo and hi each fill half of a column. The sum is then rows / 2 · (lo +
    // hi), and each value lies (hi - lo) / 2 from the mean.
    constexpr int rows = 100000;
    // The third column sets a small change against a large value. In single precision the spacing
    // near 1e9 is 64, so ±0.3 vanishes, lo equals hi and the expected deviation is 0.
    const TSample c[] = {TSample(0.1), TSample(-3.7), TSample(1e9) + TSample(7)};
    const TSample h = TSample(0.3);
    for (const bool complex : {false, true}) {
        SCOPED_TRACE(complex ? "complex" : "real");
        TRix M;
        M.Size(rows, 3, complex);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < 3; ++k) {
                const TSample v = r % 2 ? c[k] + h : c[k] - h;
                if (complex)
                    M.CValues()[r * 3 + k] = TCplx(v, -v);
                else
                    M.Values()[r * 3 + k] = v;
            }
        TVec S, Mean, Dev;
        M.SumCols(S);
        M.MeanCols(Mean);
        // StdDevCols refuses complex matrices, so Dev stays empty in that pass and is not read
        // below.
        if (!complex) M.StdDevCols(Dev);
        // Plain row-by-row sums in the sample type. In the double build the library must match
        // them bit for bit, so a change in the order of summation would fail here. The single
        // build is held to the closed form instead.
        TSample running[3] = {0, 0, 0};
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < 3; ++k) running[k] = running[k] + (r % 2 ? c[k] + h : c[k] - h);
        // The means are compared exactly, so the expected value must multiply by the reciprocal as
        // the library does; dividing by rows could differ in the last digit.
        const TSample invRows = TSample(1) / rows;
        for (int k = 0; k < 3; ++k) {
            const double lo = c[k] - h, hi = c[k] + h;
            const TSample sum = complex ? S.CValues()[k].Re : S.Values()[k];
            if (TPrecisionTraits::Single)
                ExpectScalar(sum, (rows / 2) * (lo + hi), "SumCols");
            else
                EXPECT_EQ(sum, running[k]) << "SumCols " << k;
            // the imaginary part of a complex column: the negated values
            if (complex) {
                // Rounding to nearest is symmetric in sign, so summing the negated values gives
                // exactly the negated sum and no tolerance is needed.
                EXPECT_EQ(S.CValues()[k].Im, -sum) << "SumCols " << k;
                EXPECT_EQ(Mean.CValues()[k].Im, S.CValues()[k].Im * invRows) << "MeanCols " << k;
            }
            EXPECT_EQ(complex ? Mean.CValues()[k].Re : Mean.Values()[k], sum * invRows) << "MeanCols " << k;
            if (!complex)
                ExpectScalar(Dev.Values()[k], (hi - lo) / 2 * std::sqrt(double(rows) / (rows - 1)), "StdDevCols");
        }
    }
}

// Intermediates beyond the double range where the result lies within it: a deviation
// about a given mean, products of opposite signs, a column sum.
TEST_F(Stats, IntermediatesBeyondTheRange) {
    if constexpr (sizeof(TSample) < sizeof(double)) GTEST_SKIP() << "single values stay within double";
    // The row holds three values, the mean to measure about, and the expected deviation last.
    const std::vector<double>& sd = Numbers("WideStdDevAbout w");
    Set(A, {TSample(sd[0]), TSample(sd[1]), TSample(sd[2])});
    ExpectScalar(A.StdDev(TSample(sd[3])), sd[4], "StdDev about a mean");
    // Four elements of A come first, then four of B, then the result at index 8. The column row
    // below has the same form with four values and their mean.
    const std::vector<double>& dot = Numbers("WideDotProd w");
    A.Size(4, false);
    B.Size(4, false);
    for (int k = 0; k < 4; ++k) {
        A.Values()[k] = TSample(dot[k]);
        B.Values()[k] = TSample(dot[4 + k]);
    }
    ExpectScalar(A.DotProd(B), dot[8], "DotProd");
    const std::vector<double>& col = Numbers("WideMeanCols w");
    TRix M;
    M.Size(4, 1);
    for (int k = 0; k < 4; ++k) M.Values()[k] = TSample(col[k]);
    TVec R;
    M.MeanCols(R);
    ExpectScalar(R.Values()[0], col[4], "MeanCols");
}

TEST_F(Stats, MedianLeavesSelfAlone) {
    // The median depends on sorted order, but Self must keep its own. Both inputs are unsorted, so
    // a sort in place would change element 0.
    Set(A, {3, 1, 2});
    EXPECT_EQ(A.Median(), 2);
    EXPECT_EQ(A.Values()[0], 3);
    EXPECT_EQ(A.Values()[1], 1);
    Set(A, {4, 1, 3, 2});
    EXPECT_EQ(A.Median(), 2.5);
    EXPECT_EQ(A.Values()[0], 4);
}

TEST_F(Stats, SmallDotProducts) {
    Set(A, {1, 2, 3});
    Set(B, {4, 5, 6});
    EXPECT_EQ(A.DotProd(B), 32);
    Set(A, {TCplx(1, 2)});
    Set(B, {TCplx(3, 4)});
    // The argument is conjugated, not Self: (1 + 2i)(3 - 4i) = 11 + 2i. Conjugating Self would
    // give 11 - 2i. Without the flag the product is (1 + 2i)(3 + 4i) = -5 + 10i.
    EXPECT_EQ(A.DotProdc(B, true), TCplx(11, 2));
    EXPECT_EQ(A.DotProdc(B), TCplx(-5, 10));
}

// ---- Refusals ---------------------------------------------------------------------------

struct TRefusal {
    const char* What;
    bool Complex;       // the kind of A (B is the other kind unless SameKind)
    bool SameKind;
    bool AlsoChecksOff; // refused with ConditionCheck off too
    std::function<void(TVec& A, TVec& B)> Call;
    const char* Message;
    bool Range = false;  // EKorvaneRangeError instead of EKorvaneInvalidArgument
};

TEST_F(Stats, RefusalsCarryTheirMessages) {
    const TCplx z(1, 0);
    // v, i and c only receive results the calls should not get as far as producing. The lambdas
    // hold them by reference, which is valid because the table is used within this test.
    TSample v = 0;
    int i = 0;
    TCplx c;
    // A and B have two elements each, so the range messages report Length 2. The Product(5, 9)
    // entry is wrong in both kind and range and expects the kind message, which fixes the order of
    // the two tests.
    const std::vector<TRefusal> cases = {
        {"Product", true, true, true, [](TVec& a, TVec&) { a.Product(); }, "Complex = True"},
        {"Product range before range test", true, true, true, [](TVec& a, TVec&) { a.Product(5, 9); },
         "Complex = True"},
        {"Sum", true, true, true, [](TVec& a, TVec&) { a.Sum(); }, "Complex = True"},
        {"Sum range", true, true, true, [&](TVec& a, TVec&) { a.Sum(v, 0, 1); }, "Complex = True"},
        {"Mean", true, true, true, [](TVec& a, TVec&) { a.Mean(0, -1); }, "Complex = True"},
        {"Meanc", false, true, true, [](TVec& a, TVec&) { a.Meanc(); }, "Complex = False"},
        {"Mean TCplx", false, true, true, [&](TVec& a, TVec&) { a.Mean(c, 0, 1); }, "Complex = False"},
        {"Sumc", false, true, false, [](TVec& a, TVec&) { a.Sumc(); }, "TKorvane.Sum: Self is not complex"},
        {"Sum TCplx", false, true, false, [&](TVec& a, TVec&) { a.Sum(c); }, "TKorvane.Sum: Self is not complex"},
        {"Max", true, true, true, [&](TVec& a, TVec&) { a.Max(v, i); }, "Complex = True"},
        {"Min", true, true, true, [](TVec& a, TVec&) { a.Min(); }, "Complex = True"},
        {"MaxMin", true, true, true, [&](TVec& a, TVec&) { a.MaxMin(v, v); }, "Complex = true"},
        {"Maxc", false, true, true, [](TVec& a, TVec&) { a.Maxc(); }, "Complex = False"},
        {"Min TCplx", false, true, true, [&](TVec& a, TVec&) { a.Min(c, 0, 1); }, "Complex = False"},
        {"Find TCplx", false, true, true, [&](TVec& a, TVec&) { a.Find(z); }, "not Complex"},
        {"CumSum kinds", false, false, false, [](TVec& a, TVec& b) { a.CumSum(b, 0, 0, 1); },
         "Complex <> Vec.Complex"},
        {"NormL1 alias", false, true, false, [](TVec& a, TVec&) { a.NormL1(a, false); }, "Self = Korvane"},
        {"NormL1 kinds", false, false, false, [](TVec& a, TVec& b) { a.NormL1(b, false); },
         "Self.Complex <> Korvane.Complex"},
        {"NormL1 range kinds", false, false, false, [](TVec& a, TVec& b) { a.NormL1(b, 0, 0, 1, false); },
         "Self.Complex <> Vec.Complex"},
        {"NormL2 alias", false, true, false, [](TVec& a, TVec&) { a.NormL2(a, true); }, "Self = Vec"},
        {"NormC kinds", true, false, false, [](TVec& a, TVec& b) { a.NormC(b, false); },
         "Self.Complex <> Vec.Complex"},
        {"NormL2 range alias", false, true, false, [](TVec& a, TVec&) { a.NormL2(a, 0, 0, 1, false); },
         "Invalid params: X is equal to Self"},
        {"ZScore", true, true, true, [](TVec& a, TVec&) { a.ZScore(); }, "TVec.ZScore: Self.Complex = true"},
        {"ZScore Src", false, false, true, [](TVec& a, TVec& b) { a.ZScore(b); },
         "TVec.ZScore: Src.Complex = true"},
        {"StdDev", true, true, true, [](TVec& a, TVec&) { a.StdDev(); }, "Complex = True"},
        {"StdDev about a mean", true, true, true, [](TVec& a, TVec&) { a.StdDev(TSample(0), 0, 1); },
         "Complex = True"},
        {"StdDev TCplx", false, true, true, [&](TVec& a, TVec&) { a.StdDev(z); }, "Complex = False"},
        {"Median", true, true, true, [](TVec& a, TVec&) { a.Median(); }, "Complex = True"},
        {"DotProd lengths", false, true, true, [](TVec& a, TVec& b) {
             // The loop gives both vectors two elements, so the mismatch has to be made inside the
             // call. The next run sizes B again.
             b.Size(1, false);
             a.DotProd(b);
         },
         "DotProd: Vec.Length <> Self.Length"},
        {"DotProd kinds", false, false, true, [](TVec& a, TVec& b) { a.DotProd(b); },
         "Vec.Complex or Self.Complex"},
        {"DotProd range kinds", true, true, true, [](TVec& a, TVec& b) { a.DotProd(b, 0, 0, 1); },
         "Vec.Complex or Self.Complex"},
        {"DotProdc real", false, true, true, [](TVec& a, TVec& b) { a.DotProdc(b); },
         "not (fComplex or Vec.Complex)"},
        {"DotProdc conj kinds", true, false, true, [](TVec& a, TVec& b) { a.DotProdc(b, true); },
         "ConjVec and (fComplex <> Vec.Complex)"},
        {"DotProdc range conj kinds", false, false, true, [](TVec& a, TVec& b) { a.DotProdc(b, true, 0, 0, 2); },
         "ConjVec and (fComplex <> Vec.Complex)"},
        {"DotProd X range", false, true, false, [](TVec& a, TVec& b) { a.DotProd(b, 1, 0, 2); },
         "X params out of range: XIndex: 1, Len: 2,Length: 2", true},
        {"DotProdc Self range", true, true, false, [](TVec& a, TVec& b) { a.DotProdc(b, 0, 1, -1 + 3); },
         "Self params out of range: Index: 1, Len: 2,Length: 2", true},
        {"Mean range", false, true, false, [](TVec& a, TVec&) { a.Mean(1, 2); },
         "Self params out of range: Index: 1, Len: 2,Length: 2", true},
        {"CumSum range", false, true, false, [](TVec& a, TVec&) { a.CumSum(-1, 1); },
         "Self params out of range: Index: -1, Len: 1,Length: 2", true},
    };
    for (const TRefusal& r : cases) {
        for (bool checks : {true, false}) {
            // Entries not marked for it are run only with the checks on, because with them off the
            // call is not expected to raise.
            if (!checks && !r.AlsoChecksOff) continue;
            SCOPED_TRACE(std::string(r.What) + (checks ? "" : " (checks off)"));
            // Both vectors are rebuilt for each run, so that neither a resize inside a call nor
            // the kinds of the previous entry carry over.
            A.Size(2, r.Complex);
            A.SetVal(TSample(1));
            B.Size(2, r.SameKind ? r.Complex : !r.Complex);
            B.SetVal(TSample(1));
            // Only Self's flag is switched; B keeps the setting from SetUp. The entries marked for
            // both passes must therefore be refused whatever A's flag says.
            A.SetConditionCheck(checks);
            if (r.Range)
                ExpectRaises<EKorvaneRangeError>([&] { r.Call(A, B); }, r.Message);
            else
                ExpectRaises<EKorvaneInvalidArgument>([&] { r.Call(A, B); }, r.Message);
        }
    }
    A.SetConditionCheck(true);
    // With checks off the tests marked so are skipped: a real vector's sum read as complex
    // is not examined here, but the aliasing of difference norms is allowed.
    Set(A, {1, 2});
    A.SetConditionCheck(false);
    EXPECT_EQ(A.NormL2(A, false), 0);
}

TEST_F(Stats, MatrixRefusals) {
    TRix M;
    M.Size(2, 2, true);
    TVec R;
    TRix Z;
    ExpectRaises<EKorvaneInvalidArgument>([&] { M.StdDevRows(R); }, "TRix.StdRows: Complex = true");
    ExpectRaises<EKorvaneInvalidArgument>([&] { M.StdDevCols(R); }, "TRix.StdDevCols: Complex = true");
    ExpectRaises<EKorvaneInvalidArgument>([&] { Z.ZScore(M); }, "TRix.ZScore: Src.Complex = true");
    // R was passed to two refused calls and is still empty, so the kind is tested before the
    // result is sized.
    EXPECT_EQ(R.Length(), 0);
}

}  // namespace test_stats
}  // namespace

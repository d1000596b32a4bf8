// Kronecker products, diagonals and identity patterns at random shapes (0, 1, 1xN, Nx1, odd,
// prime) and values (many decades, -0, INF and NaN where a real factor scales), against numpy
// (tools/numeric/matrix/kron_diag_eye_sweep.py). Every Kron case runs through the vector and the
// matrix form, which must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "tests/support/korvane_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_rix_kron_diag_eye_sweep {

namespace {

using R = TSample;
// Taken from the sample type, so every tolerance built on it follows the precision of the build.
constexpr double Eps = std::numeric_limits<R>::epsilon();
constexpr const char* Table = "numeric/matrix/kron_diag_eye_sweep.txt";

// Reads values from a row, keeping the place.
struct Reader {
    // Held by reference: the row must outlive the reader.
    const std::vector<double>& v;
    size_t at = 0;
    // The checked at() throws on a row that is too short, so a truncated row fails the test
    // instead of yielding stray numbers.
    double Next() { return v.at(at++); }
    int Int() { return static_cast<int>(Next()); }
    // Complex data are stored as pairs, so n elements take 2n values: 1, 2, 3, 4 with n = 2 become
    // (1, 2) and (3, 4). Real data take n values and get a zero imaginary part.
    std::vector<TCplx> Data(int n, bool complex) {
        std::vector<TCplx> out;
        for (int i = 0; i < n; ++i) {
            const double re = Next(), im = complex ? Next() : 0;
            out.push_back(TCplx(static_cast<R>(re), static_cast<R>(im)));
        }
        return out;
    }
};

void Fill(TVec& v, const std::vector<TCplx>& data, bool complex) {
    v.Size(static_cast<int>(data.size()), complex);
    for (size_t i = 0; i < data.size(); ++i) {
        if (complex)
            v.CValues()[i] = data[i];
        else
            v.Values()[i] = data[i].Re;
    }
}

// Data are copied in storage order, row by row, and must hold exactly rows * cols elements, since
// the loop runs over the data and not over the matrix.
void Fill(TRix& m, int rows, int cols, const std::vector<TCplx>& data, bool complex) {
    m.Size(rows, cols, complex);
    for (size_t i = 0; i < data.size(); ++i) {
        if (complex)
            m.CValues()[i] = data[i];
        else
            m.Values()[i] = data[i].Re;
    }
}

// Only the pointer that fits the complexity of x is read, so the other one may be null.
TCplx At(const TKorvaneBase& x, const TSample* re, const TCplx* c, int i) {
    return x.IsComplex() ? c[i] : TCplx(re[i], 0);
}

// One part against numpy's (in double; the single build's value from inputs rounded to
// single, and beyond its range INF): NaN for NaN, the same infinity, else within a few
// roundings of the element's magnitude.
bool Close(double got, double expected, double magnitude) {
    // NaN has to be settled first, as it fails every comparison below. A NaN that was not expected
    // fails the last one for the same reason.
    if (std::isnan(expected)) return std::isnan(got);
    // The expected value is a double and can lie beyond the range of a single sample, where the
    // result must be an infinity of the same sign. In the double build the widened limit itself
    // overflows to INF, which leaves only the isinf test.
    const double top = std::numeric_limits<R>::max();
    if (std::isinf(expected) || std::fabs(expected) > top * (1 + 4 * Eps))
        return got == std::copysign(INFINITY, expected) ||
               (std::isinf(got) && std::signbit(got) == std::signbit(expected));
    // Within 4 Eps of the largest sample, rounding decides between a finite value and INF, so an
    // infinity with the right sign passes there.
    if (std::isinf(got)) return std::fabs(expected) > top * (1 - 4 * Eps) && std::signbit(got) == std::signbit(expected);
    // The denormal term keeps the bound above zero when the magnitude is zero or so small that the
    // relative part vanishes.
    return std::fabs(got - expected) <= 4 * Eps * magnitude + 2 * std::numeric_limits<R>::denorm_min();
}

::testing::AssertionResult Matches(const std::vector<TCplx>& got, bool complex, Reader& in) {
    for (size_t i = 0; i < got.size(); ++i) {
        const double re = in.Next(), im = complex ? in.Next() : 0;
        // Both parts are judged against the size of the whole element: for (3, 4) the magnitude is
        // 5, so a part that nearly cancels is not held to its own tiny size. Non-finite parts
        // count as 0, because an infinite magnitude would let any finite value pass for the other
        // part.
        const double magnitude = std::hypot(std::isfinite(re) ? re : 0, std::isfinite(im) ? im : 0);
        if (!Close(got[i].Re, re, magnitude) || !Close(got[i].Im, im, magnitude))
            return ::testing::AssertionFailure()
                   << "element " << i << ": (" << got[i].Re << ", " << got[i].Im << "), expected (" << re << ", " << im << ")";
    }
    // The expected values must be the last in the row: leftovers mean the result has too few
    // elements, while too many make Next throw.
    if (in.at != in.v.size()) return ::testing::AssertionFailure() << "expected " << in.v.size() - in.at << " more values";
    return ::testing::AssertionSuccess();
}

std::vector<TCplx> Elements(const TVec& v) {
    std::vector<TCplx> out;
    for (int i = 0; i < v.Length(); ++i) out.push_back(At(v, v.IsComplex() ? nullptr : v.Values(), v.IsComplex() ? v.CValues() : nullptr, i));
    return out;
}

std::vector<TCplx> Elements(const TRix& m) {
    std::vector<TCplx> out;
    for (int i = 0; i < m.Length(); ++i) out.push_back(At(m, m.IsComplex() ? nullptr : m.Values(), m.IsComplex() ? m.CValues() : nullptr, i));
    return out;
}

}  // namespace

TEST(RixKronDiagEyeSweep, KroneckerProductsOfBothFormsAgreeWithNumpy) {
    int count = 0;
    for (const OracleRow& row : OracleRowsOfKind(Table, "kron")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        Reader in{row.values};
        const bool c1 = in.Int(), c2 = in.Int();
        TVec v1, v2;
        // The length stands before the elements; it is read first because an argument is evaluated
        // before the body of Data runs.
        Fill(v1, in.Data(in.Int(), c1), c1);
        Fill(v2, in.Data(in.Int(), c2), c2);
        const size_t data = in.at;
        TVec flat;
        flat.Kron(v1, v2);
        ASSERT_EQ(flat.IsComplex(), c1 || c2);
        ASSERT_EQ(flat.Length(), v1.Length() * v2.Length());
        EXPECT_TRUE(Matches(Elements(flat), c1 || c2, in));
        TRix m;
        m.Kron(v1, v2);
        ASSERT_EQ(m.IsComplex(), c1 || c2);
        ASSERT_EQ(m.Rows(), v1.Length());
        ASSERT_EQ(m.Cols(), v2.Length());
        // Back to the same expected values: element (i, j) of the matrix form is element i *
        // v2.Length() + j of the flat one, so with lengths 2 and 3 element (1, 2) is number 5.
        in.at = data;
        EXPECT_TRUE(Matches(Elements(m), c1 || c2, in));
        ++count;
    }
    // Guards against a table with missing rows, with which the loop would pass without testing
    // much.
    EXPECT_GT(count, 30);
}

TEST(RixKronDiagEyeSweep, DiagonalOfAMatrixAgreesWithNumpy) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "diagof")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        Reader in{row.values};
        const bool c = in.Int();
        const int rows = in.Int(), cols = in.Int(), k = in.Int();
        TRix m;
        Fill(m, rows, cols, in.Data(rows * cols, c), c);
        TVec d;
        if (row.words.size() > 1) {  // "none": no element of the matrix on diagonal k
            ExpectRaises<EKorvaneException>([&] { d.Diag(&m, k); }, "TVec.Diag: k out of range");
            continue;
        }
        d.Diag(&m, k);
        ASSERT_EQ(d.IsComplex(), c);
        // The row does not state the length of the diagonal; it follows from what is left: 6
        // values are 3 complex or 6 real elements.
        const int n = static_cast<int>(row.values.size() - in.at) / (c ? 2 : 1);
        ASSERT_EQ(d.Length(), n);
        EXPECT_TRUE(Matches(Elements(d), c, in));
    }
}

TEST(RixKronDiagEyeSweep, VectorWrittenIntoADiagonalAgreesWithNumpy) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "diagto")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        Reader in{row.values};
        const bool c = in.Int(), cv = in.Int();
        const int rows = in.Int(), cols = in.Int(), k = in.Int();
        TRix m;
        Fill(m, rows, cols, in.Data(rows * cols, c), c);
        // A copy taken before the call, to show that a refused call leaves the matrix as it was.
        const std::vector<TCplx> before = Elements(m);
        TVec v;
        Fill(v, in.Data(in.Int(), cv), cv);
        // A single -1 in place of the resulting matrix marks a call that must throw.
        if (row.values.at(in.at) == -1 && row.values.size() == in.at + 1) {
            EXPECT_THROW(m.Diag(v, k), EKorvaneException);
            const std::vector<TCplx> after = Elements(m);
            // NaN does not equal itself, so elements whose real parts are both NaN count as
            // unchanged.
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(after[i] == before[i] || (std::isnan(after[i].Re) && std::isnan(before[i].Re))) << "element " << i;
            continue;
        }
        m.Diag(v, k);
        ASSERT_EQ(m.Rows(), rows);
        ASSERT_EQ(m.Cols(), cols);
        // The whole matrix is compared, so a write outside diagonal k shows up too.
        EXPECT_TRUE(Matches(Elements(m), c, in));
    }
}

TEST(RixKronDiagEyeSweep, IdentityPatternsAgreeWithNumpy) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "eye")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        Reader in{row.values};
        const bool c = in.Int();
        const int rows = in.Int(), cols = in.Int();
        TRix m;
        // Starting from the opposite complexity makes the check below fail if Eye keeps the old
        // one.
        m.Size(3, 3, !c);  // an earlier shape and complexity go
        m.Eye(rows, cols, c);
        ASSERT_EQ(m.IsComplex(), c);
        ASSERT_EQ(m.Rows(), rows);
        ASSERT_EQ(m.Cols(), cols);
        EXPECT_TRUE(Matches(Elements(m), c, in));
    }
}

}  // namespace test_rix_kron_diag_eye_sweep
}  // namespace

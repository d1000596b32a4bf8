// Singular value decomposition, determinant and SVD least squares against scipy
// (tools/numeric/matrix/svd_reference.py), with the refusals, the failure reports and the complex paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_svd {

namespace {

const double Tol = std::max(TPrecisionTraits::Tolerance, TPrecisionTraits::LapackTolerance);

std::vector<OracleRow> Rows(const std::string& Kind) { return OracleRowsOfKind("numeric/matrix/svd_reference.txt", Kind); }

std::string Trace(const OracleRow& Row) { return OracleRowTrace("numeric/matrix/svd_reference.txt", Row); }

bool Near(double Got, double Expected, double Tolerance) {
    return std::fabs(Got - Expected) <= Tolerance * std::max(1.0, std::fabs(Expected));
}

void ExpectValues(const TKorvane& Got, const std::vector<double>& Values, size_t At, int Count) {
    ASSERT_EQ(Got.Length(), Count);
    for (int i = 0; i < Count; ++i) EXPECT_PRED3(Near, Got.Values()[i], Values.at(At + i), Tol) << "element " << i;
}

// Singular vectors are fixed up to the sign of each column: Got (rows x cols) must equal
// the oracle's matrix at Values[At..] after turning each column to the oracle's sign.
void ExpectColumnsUpToSign(const TRix& Got, int rows, int cols, const std::vector<double>& Values, size_t At) {
    ASSERT_EQ(Got.Rows(), rows);
    ASSERT_EQ(Got.Cols(), cols);
    for (int j = 0; j < cols; ++j) {
        double dot = 0;
        for (int i = 0; i < rows; ++i) dot += Got.Values(i, j) * Values.at(At + size_t(i) * cols + j);
        const double sign = dot < 0 ? -1 : 1;
        for (int i = 0; i < rows; ++i)
            EXPECT_PRED3(Near, sign * Got.Values(i, j), Values.at(At + size_t(i) * cols + j), Tol)
                << "column " << j << " row " << i;
    }
}

// U·diag(S)·V^T over the leading k columns of U and V.
void ExpectReconstructs(const TRix& A, const TRix& U, const TVec& S, const TRix& V) {
    const int k = S.Length();
    for (int r = 0; r < A.Rows(); ++r)
        for (int c = 0; c < A.Cols(); ++c) {
            double sum = 0;
            for (int j = 0; j < k; ++j) sum += U.Values(r, j) * S.Values()[j] * V.Values(c, j);
            EXPECT_PRED3(Near, sum, A.Values(r, c), Tol * 10) << r << "," << c;
        }
}

}  // namespace

// ---- singular value decomposition ------------------------------------------------------------

// Rows: svd economic|full, then m n, A, S, U, V.
TEST(RixSVD, FactorsAgreeWithScipy) {
    for (const OracleRow& row : Rows("svd")) {
        SCOPED_TRACE(Trace(row));
        const int m = int(row.values[0]), n = int(row.values[1]), k = std::min(m, n);
        const bool minSize = row.words[1] == "economic";
        const int uCols = minSize ? k : m, vCols = minSize ? k : n;
        TRix a, u, v;
        TVec s;
        const size_t sAt = TakeRix(a, m, n, row.values, 2);
        const size_t uAt = sAt + k;
        const size_t vAt = uAt + size_t(m) * uCols;
        a.SVD(&u, s, &v, minSize);
        EXPECT_EQ(a.Info(), 0);
        EXPECT_EQ(a.RixError(), "");
        ExpectValues(s, row.values, sAt, k);
        ExpectColumnsUpToSign(u, m, uCols, row.values, uAt);
        ExpectColumnsUpToSign(v, n, vCols, row.values, vAt);
        ExpectReconstructs(a, u, s, v);

        // A lone U or V is computed as well, and the values alone are the same.
        TRix u2, v2;
        TVec s2;
        a.SVD(&u2, s2, nullptr, minSize);
        ExpectColumnsUpToSign(u2, m, uCols, row.values, uAt);
        ExpectValues(s2, row.values, sAt, k);
        a.SVD(nullptr, s2, &v2, minSize);
        ExpectColumnsUpToSign(v2, n, vCols, row.values, vAt);
        s2.Size(1);
        a.SVD(s2);
        ExpectValues(s2, row.values, sAt, k);
    }
}

TEST(RixSVD, EdgeCasesAndRefusals) {
    TRix a, u, v;
    TVec s;
    SetRix(a, 2, 2, {3, 0, 0, 1});
    a.SVD(s);
    ExpectValues(s, {3, 1}, 0, 2);

    // An empty matrix returns at once.
    TRix empty;
    s.Size(2);
    s.SetVal(7);
    empty.SVD(&u, s, &v, true);
    ExpectValues(s, {7, 7}, 0, 2);

    ExpectRaises<EKorvaneException>([&] { a.SVD(&a, s, &v, true); }, "U = Self");
    ExpectRaises<EKorvaneException>([&] { a.SVD(&u, s, &a, true); }, "V = Self");

    // Complex data: the outputs are sized, then the complex driver is missing.
    TRix c;
    c.Size(3, 2, true);
    c.SetZero();
    ExpectRaises<EKorvaneException>([&] { c.SVD(&u, s, &v, false); }, kernels::MissingCoreMessage("zgessd"));
    EXPECT_TRUE(u.Complex());
    EXPECT_EQ(v.Rows() * v.Cols(), 4);
    EXPECT_EQ(s.Length(), 2);
}

// LAPACK refuses a NaN and may never return from an infinity: such a matrix is reported
// through Info, and the results are NaN rather than plausible numbers.
TEST(RixSVD, NonFiniteMatrixIsReportedAsFailure) {
    for (const double bad : {NaN, INF, -INF}) {
        SCOPED_TRACE(bad);
        TRix a, u, v;
        TVec s;
        a.Size(30, 30);
        for (int i = 0; i < 900; ++i) a.Values()[i] = TSample((i * 7) % 13 - 6);
        a.Values(0, 1) = static_cast<TSample>(bad);
        a.SVD(&u, s, &v, true);
        EXPECT_EQ(a.Info(), -4);
        EXPECT_EQ(a.RixError(), "");
        ASSERT_EQ(s.Length(), 30);
        EXPECT_TRUE(std::isnan(s.Values()[0]));
        EXPECT_EQ(u.Rows(), 30);
        EXPECT_TRUE(std::isnan(u.Values(29, 0)));
        EXPECT_TRUE(std::isnan(v.Values(0, 29)));

        // A good matrix afterwards clears the report.
        a.Values(0, 1) = 1;
        a.SVD(s);
        EXPECT_EQ(a.Info(), 0);
    }
}

// The decomposition reports through Info alone: RixError keeps what an earlier operation
// wrote there.
TEST(RixSVD, LeavesRixErrorAlone) {
    TRix a, u, v;
    TVec s;
    a.SetIt(2, 2, false, {1, 2, 2, 4});
    a.Inv();
    const std::string before = a.RixError();
    ASSERT_FALSE(before.empty());
    a.SetIt(2, 2, false, {3, 1, 1, 2});
    a.SVD(s);
    EXPECT_EQ(a.RixError(), before);
    a.Values(0, 0) = NaN;
    a.SVD(&u, s, &v, false);
    EXPECT_EQ(a.Info(), -4);
    EXPECT_EQ(a.RixError(), before);
    // Complex data end in the missing complex driver without touching Info either.
    a.SetIt(2, 2, true, {1, 1, 2, 0, 3, 0, 4, -1});
    ExpectRaises<EKorvaneException>([&] { a.SVD(s); }, kernels::MissingCoreMessage("zgessd"));
    EXPECT_EQ(a.Info(), -4);
}

// ---- determinant -----------------------------------------------------------------------------

// The running product of the pivots, kept in [1, 10) by factors of 10 and carried out
// step by step (tools/numeric/matrix/determinant_reference.py): the "steps" rows hold the
// exact result of those steps; on the "range" rows a product leaves the range of a double
// on the way (the steps would overflow into a loop that never ends, or lose the digits
// of a subnormal product), and the result is the determinant to its rounding.
TEST(RixDeterminant, RunningDecimalProduct) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/matrix/determinant_reference.txt")) {
        const std::string kind = row.words.at(0);
        if (kind.ends_with("@d") && sizeof(TSample) < sizeof(double)) continue;
        if (kind.ends_with("@s") && sizeof(TSample) == sizeof(double)) continue;
        SCOPED_TRACE(kind + " line " + std::to_string(row.line));
        ++rows;
        const int n = int(row.values.at(0));
        TRix a;
        const size_t at = TakeRix(a, n, n, row.values, 1);
        const double expected = row.values.at(at);
        const TSample det = a.Determinant(mtGeneral);
        TCplx c;
        a.Determinant(c, mtGeneral);
        if (kind.starts_with("steps")) {
            EXPECT_EQ(det, static_cast<TSample>(expected));
            EXPECT_EQ(c.Re, static_cast<TSample>(expected));
        } else {
            // Each factor of 10 rounds: hundreds of them over these exponents.
            const double tol = 1e-12 * std::fabs(expected) + std::numeric_limits<double>::denorm_min();
            EXPECT_LE(std::fabs(det - expected), tol) << det;
            EXPECT_LE(std::fabs(c.Re - expected), tol) << c.Re;
        }
        EXPECT_EQ(c.Im, 0);
    }
    EXPECT_GE(rows, 9);
}

// Rows: det, then n, A, det. Every dense declared type and AutoRixType give the general
// result: a triangle's or a Cholesky factor's diagonal is not the determinant. AutoRixType
// runs the type detection first, which sets TriangleForm.
TEST(RixDeterminant, AgreesWithScipyWhateverTheType) {
    for (const OracleRow& row : Rows("det")) {
        SCOPED_TRACE(Trace(row));
        const int n = int(row.values[0]);
        TRix a;
        const size_t at = TakeRix(a, n, n, row.values, 1);
        const double expected = row.values.at(at);
        for (bool autoType : {false, true})
            for (TRixType type : {mtGeneral, mtTriangle, mtSymmPosDef, mtSymmetric, mtHermPosDef}) {
                SCOPED_TRACE(std::to_string(type) + (autoType ? " auto" : ""));
                a.SetAutoRixType(autoType);
                a.SetTriangleForm(tfLower);
                EXPECT_PRED3(Near, a.Determinant(type), expected, Tol * 10);
                TCplx d;
                a.Determinant(d, type);
                EXPECT_PRED3(Near, d.Re, expected, Tol * 10);
                EXPECT_EQ(d.Im, 0);
                EXPECT_EQ(a.AutoRixType(), autoType);
                TRix probe;
                probe.Copy(a);
                probe.SetTriangleForm(tfLower);
                probe.DetectRixType(false);
                EXPECT_EQ(a.TriangleForm(), autoType ? probe.TriangleForm() : tfLower);
                a.SetTriangleForm(tfLower);
            }
        // A general matrix detects as neither triangle: the form becomes tfUpper.
        if (n < 2) continue;
        a.SetAutoRixType(true);
        a.SetTriangleForm(tfLower);
        a.Values(0, n - 1) = 1;
        a.Values(n - 1, 0) = 2;
        a.Determinant(mtGeneral);
        EXPECT_EQ(a.TriangleForm(), tfUpper);
        a.SetTriangleForm(tfLower);
        TCplx d;
        a.Determinant(d, mtGeneral);
        EXPECT_EQ(a.TriangleForm(), tfUpper);
    }
}

// A band type's storage is not its matrix: the factorisation refuses the type, after its
// empty and Quadratic checks; AutoRixType detects a dense type instead.
TEST(RixDeterminant, BandTypesAreRefused) {
    TRix a;
    SetRix(a, 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 9});
    TCplx d;
    for (TRixType type : {mtBandSymmPosDef, mtBandHermPosDef, mtBandGeneral}) {
        SCOPED_TRACE(std::to_string(type));
        a.SetIt(2, 2, false, {1, 2, 2, 4});
        a.Determinant(mtGeneral);
        ASSERT_NE(a.RixError(), "");
        SetRix(a, 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 9});
        ExpectRaises<EKorvaneException>([&] { a.Determinant(type); }, "RixType not supported");
        EXPECT_EQ(a.RixError(), "");
        ExpectRaises<EKorvaneException>([&] { a.Determinant(d, type); }, "RixType not supported");
        a.SetAutoRixType(true);
        EXPECT_PRED3(Near, a.Determinant(type), -3, Tol);
        a.SetAutoRixType(false);
        a.Size(2, 3);
        ExpectRaises<EKorvaneException>([&] { a.Determinant(type); }, "Quadratic = False");
        a.Size(0, 0);
        EXPECT_EQ(a.Determinant(type), 1);
        a.Size(2, 2, true);
        a.SetZero();
        ExpectRaises<EKorvaneException>([&] { a.Determinant(d, type); }, "RixType not supported");
    }
}

TEST(RixDeterminant, ScalingAndSpecialValues) {
    TRix a;
    SetRix(a, 2, 2, {0, 1, 1, 0});
    EXPECT_EQ(a.Determinant(mtGeneral), -1);
    SetRix(a, 2, 2, {1, 2, 2, 4});
    EXPECT_EQ(a.Determinant(mtGeneral), 0);
    EXPECT_EQ(a.Info(), 2);
    EXPECT_EQ(a.RixError(), "LU factorization: U(2,2) = 0 (singular)");
    // Info names the zero pivot of the matrix's own factorisation, not its transpose's.
    SetRix(a, 2, 2, {0, 0, 1, 1});
    EXPECT_EQ(a.Determinant(mtGeneral), 0);
    EXPECT_EQ(a.Info(), 2);
    SetRix(a, 2, 2, {3, 1, 2, 4});
    EXPECT_PRED3(Near, a.Determinant(mtGeneral), 10, Tol);
    EXPECT_EQ(a.Info(), 0);
    EXPECT_EQ(a.RixError(), "");

    // Far beyond the range of the plain running product, both ways.
    const double big = std::numeric_limits<TSample>::max() / 2;
    a.Size(3, 3);
    a.SetZero();
    a.Values(0, 0) = static_cast<TSample>(big);
    a.Values(1, 1) = static_cast<TSample>(big);
    a.Values(2, 2) = static_cast<TSample>(1 / big);
    EXPECT_PRED3(Near, a.Determinant(mtGeneral), static_cast<TSample>(big), Tol);
    a.Values(0, 0) = static_cast<TSample>(1 / big);
    a.Values(1, 1) = static_cast<TSample>(1 / big);
    a.Values(2, 2) = static_cast<TSample>(big);
    EXPECT_PRED3(Near, a.Determinant(mtGeneral) * big, 1.0, Tol);
    a.Size(200, 200);
    a.SetZero();
    for (int i = 0; i < 200; ++i) a.Values(i, i) = 10;
    EXPECT_TRUE(OracleClose(a.Determinant(mtGeneral), 1e200, Tol));

    // A pivot beyond the range of the sample type (1 + 1 times the largest half of it)
    // is multiplied in as it is: rounded, it would be an infinity that no decimal scaling
    // brings back.
    const double half = std::numeric_limits<TSample>::max() / 2;
    SetRix(a, 3, 3, {1, -half * 1.5, 0, 1, half * 1.5, 0, 0, 0, 0.5});
    EXPECT_PRED3(Near, a.Determinant(mtGeneral), static_cast<TSample>(1.5 * half), Tol);
    TCplx wide;
    a.Determinant(wide, mtGeneral);
    EXPECT_PRED3(Near, wide.Re, static_cast<TSample>(1.5 * half), Tol);

    // Infinite and NaN pivots end the product instead of scaling for ever.
    struct TCase {
        double a00, a01, a10, a11, expected;
    };
    const TCase cases[] = {{INF, 0, 0, 2, INF}, {-INF, 1, 1, 2, -INF}, {1, 2, INF, 1, -INF},
                           {NaN, 0, 0, 2, NaN}, {INF, 0, 0, 0, NaN}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a00) + " " + std::to_string(c.a10));
        SetRix(a, 2, 2, {c.a00, c.a01, c.a10, c.a11});
        const double d = a.Determinant(mtGeneral);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << d;
        else
            EXPECT_EQ(d, c.expected);
    }

    // An empty matrix has determinant 1; a rectangular one is refused; complex data need
    // the complex factorisation.
    a.Size(0, 0);
    EXPECT_EQ(a.Determinant(mtGeneral), 1);
    a.Size(2, 3);
    ExpectRaises<EKorvaneException>([&] { a.Determinant(mtGeneral); }, "Quadratic = False");
    a.Size(2, 2, true);
    a.SetZero();
    TCplx d;
    ExpectRaises<EKorvaneException>([&] { a.Determinant(d, mtGeneral); }, kernels::MissingCoreMessage("zgetrf"));
}

// ---- least squares ---------------------------------------------------------------------------

// Rows: lstsq, then m n nrhs threshold, A, B, X, rank, S. The matrix form solves all
// columns at once (also in place, X = B); the vector form each column.
TEST(RixSVDSolve, AgreesWithScipy) {
    for (const OracleRow& row : Rows("lstsq")) {
        SCOPED_TRACE(Trace(row));
        const int m = int(row.values[0]), n = int(row.values[1]), nrhs = int(row.values[2]);
        const TSample threshold = static_cast<TSample>(row.values[3]);
        TRix a, b, x;
        TVec s;
        const size_t bAt = TakeRix(a, m, n, row.values, 4);
        const size_t xAt = TakeRix(b, m, nrhs, row.values, bAt);
        const size_t rankAt = xAt + size_t(n) * nrhs;
        const int rank = int(row.values.at(rankAt));
        const int k = std::min(m, n);

        EXPECT_EQ(a.SVDSolve(b, x, s, threshold), rank);
        EXPECT_EQ(x.Rows(), n);
        ExpectValues(x, row.values, xAt, n * nrhs);
        ExpectValues(s, row.values, rankAt + 1, k);

        // X = B: with its ConditionCheck on, X's transposition from B refuses it; without,
        // B goes through a copy.
        TRix inPlace;
        inPlace.Copy(b);
        ExpectRaises<EKorvaneInvalidArgument>([&] { a.SVDSolve(inPlace, inPlace, s, threshold); },
                                              "TRix.ResizeAndTranspose: Src = Self");
        EXPECT_TRUE(inPlace.Equal(b, 0));
        inPlace.SetConditionCheck(false);
        EXPECT_EQ(a.SVDSolve(inPlace, inPlace, s, threshold), rank);
        ExpectValues(inPlace, row.values, xAt, n * nrhs);

        for (int j = 0; j < nrhs; ++j) {
            TVec bj, xj;
            bj.Size(m);
            for (int i = 0; i < m; ++i) bj.Values()[i] = b.Values(i, j);
            xj.Size(1);
            EXPECT_EQ(a.SVDSolve(bj, xj, s, threshold), rank);
            ASSERT_EQ(xj.Length(), n);
            for (int i = 0; i < n; ++i) EXPECT_PRED3(Near, xj.Values()[i], row.values.at(xAt + size_t(i) * nrhs + j), Tol);
        }
        EXPECT_EQ(b.Rows(), m);  // B itself is left alone
    }
}

TEST(RixSVDSolve, SmallSystemsAndRefusals) {
    TRix a, bm, xm;
    TVec b, x, s;
    SetRix(a, 3, 2, {1, 0, 0, 1, 1, 1});
    b.SetIt(false, {1, 1, 0});
    EXPECT_EQ(a.SVDSolve(b, x, s, -1), 2);
    ExpectValues(x, {1.0 / 3, 1.0 / 3}, 0, 2);
    // In place: B becomes the solution.
    EXPECT_EQ(a.SVDSolve(b, b, s, -1), 2);
    ExpectValues(b, {1.0 / 3, 1.0 / 3}, 0, 2);

    SetRix(a, 2, 2, {1, 1, 1, 1});
    b.SetIt(false, {1, 2});
    EXPECT_EQ(a.SVDSolve(b, x, s, static_cast<TSample>(1e-10)), 1);
    ExpectValues(x, {0.75, 0.75}, 0, 2);

    b.SetIt(false, {1, 2, 3});
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(b, x, s, -1); }, "B.Lenght <> Rows");
    bm.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(bm, xm, s, -1); }, "B.Rows <> Rows");
    bm.Size(2, 2);
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(a, xm, s, -1); }, "(B = Self) or (X = Self)");
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(bm, a, s, -1); }, "(B = Self) or (X = Self)");

    // Complex data: the complex driver is missing.
    TRix c;
    c.Size(2, 2, true);
    c.SetZero();
    b.Size(2, true);
    b.SetZero();
    ExpectRaises<EKorvaneException>([&] { c.SVDSolve(b, x, s, -1); }, kernels::MissingCoreMessage("zgelsd"));
    // Real right-hand sides do not change that; complex ones for a real matrix are refused.
    b.Size(2, false);
    b.SetZero();
    bm.Size(2, 1, false);
    bm.SetZero();
    ExpectRaises<EKorvaneException>([&] { c.SVDSolve(b, x, s, -1); }, kernels::MissingCoreMessage("zgelsd"));
    ExpectRaises<EKorvaneException>([&] { c.SVDSolve(bm, xm, s, -1); }, kernels::MissingCoreMessage("zgelsd"));
    SetRix(a, 2, 2, {1, 0, 0, 1});
    b.Size(2, true);
    bm.Size(2, 1, true);
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(b, x, s, -1); }, "B.Complex <> Complex");
    ExpectRaises<EKorvaneException>([&] { a.SVDSolve(bm, xm, s, -1); }, "B.Complex <> Complex");

    // A B without columns is refused: with X's checks on by the transposition into X,
    // otherwise the solver itself refuses zero right-hand sides (illegal-value report).
    SetRix(a, 2, 2, {1, 0, 0, 1});
    bm.Size(2, 0, false);
    ExpectRaises<EKorvaneRangeError>([&] { a.SVDSolve(bm, xm, s, -1); }, "TRix.ResizeAndTranspose: NewCols <= 0");
    xm.SetConditionCheck(false);
    EXPECT_THROW(a.SVDSolve(bm, xm, s, -1), EKorvaneException);
    xm.SetConditionCheck(true);

    // No equations: the minimum-norm solution is zero.
    a.Size(0, 3);
    b.Size(0);
    EXPECT_EQ(a.SVDSolve(b, x, s, -1), 0);
    ExpectValues(x, {0, 0, 0}, 0, 3);
    EXPECT_EQ(s.Length(), 0);
}

}  // namespace test_rix_svd
}  // namespace

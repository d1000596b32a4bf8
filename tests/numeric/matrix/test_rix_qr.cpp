// QR and LQ decompositions and least squares: factors, pivots, solutions and ranks
// against scipy (tools/numeric/matrix/solvers_reference.py), the refusals and the complex paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_qr {

namespace {

const double Tol = std::max(TPrecisionTraits::Tolerance, TPrecisionTraits::LapackTolerance);

std::vector<OracleRow> Rows(const std::string& Kind) { return OracleRowsOfKind("numeric/matrix/solvers_reference.txt", Kind); }

std::string Trace(const OracleRow& Row) { return OracleRowTrace("numeric/matrix/solvers_reference.txt", Row); }

// Got must be rows x cols and hold Values[At..] row by row; returns the next position.
size_t Expect(const TRix& Got, int rows, int cols, const std::vector<double>& Values, size_t At, double Tolerance) {
    EXPECT_EQ(Got.Rows(), rows);
    EXPECT_EQ(Got.Cols(), cols);
    if (Got.Rows() == rows && Got.Cols() == cols)
        for (int i = 0; i < rows * cols; ++i) {
            const double e = Values.at(At + i);
            EXPECT_NEAR(Got.Values()[i], e, Tolerance * std::max(1.0, std::fabs(e))) << "element " << i;
        }
    return At + size_t(rows) * cols;
}

// Column j of X as a vector.
void Column(const TRix& X, int j, TVec& v) {
    v.Size(X.Rows());
    for (int i = 0; i < X.Rows(); ++i) v.Values()[i] = X.Values(i, j);
}

}  // namespace

// ---- decompositions --------------------------------------------------------------------

// Rows: qr / qrpivot MODE, then m n, A, Q, R (and P, 0-based).
TEST(RixQR, FactorsAgreeWithScipy) {
    for (const std::string kind : {"qr", "qrpivot"})
        for (const OracleRow& row : Rows(kind)) {
            SCOPED_TRACE(Trace(row));
            const int m = int(row.values[0]), n = int(row.values[1]);
            const bool economic = row.words[1] == "economic";
            const bool pivoting = kind == "qrpivot";
            TRix a, l, q, r;
            const size_t qAt = TakeRix(a, m, n, row.values, 2);
            const int qCols = economic ? n : m;
            TVecInt p;
            p.Size(n, prInt32);
            std::fill(p.IValues(), p.IValues() + n, 0);
            l.Size(2, 2);
            a.LQR(&l, &q, &r, pivoting ? &p : nullptr, economic);
            EXPECT_EQ(a.Info(), 0);
            const size_t rAt = Expect(q, m, qCols, row.values, qAt, Tol);
            const size_t pAt = Expect(r, qCols, n, row.values, rAt, Tol);
            EXPECT_EQ(l.Rows() * l.Cols(), 0);
            if (pivoting) {
                for (int j = 0; j < n; ++j) EXPECT_EQ(p.IValues()[j], int(row.values.at(pAt + j))) << j;
                EXPECT_EQ(p.IValues()[0], 1);  // the column of the largest norm comes first
            }

            // Without Q the triangle is the same.
            TRix r2;
            std::fill(p.IValues(), p.IValues() + n, 0);
            a.LQR(nullptr, nullptr, &r2, pivoting ? &p : nullptr, economic);
            Expect(r2, qCols, n, row.values, rAt, Tol);

            // The economy size without pivoting, leaving L alone.
            if (economic && !pivoting) {
                TRix l3, q3, r3;
                l3.Size(1, 1);
                a.LMinQR(&l3, &q3, &r3);
                Expect(q3, m, n, row.values, qAt, Tol);
                Expect(r3, n, n, row.values, rAt, Tol);
                EXPECT_EQ(l3.Rows(), 1);
            }
        }
}

// Rows: lq MODE, then m n, A, L, Q.
TEST(RixQR, LQAgreesWithScipy) {
    for (const OracleRow& row : Rows("lq")) {
        SCOPED_TRACE(Trace(row));
        const int m = int(row.values[0]), n = int(row.values[1]);
        const bool economic = row.words[1] == "economic";
        TRix a, l, q, r;
        const size_t lAt = TakeRix(a, m, n, row.values, 2);
        // scipy's full L is m x n: our L is the same trapezoid.
        const int lCols = economic ? m : n;
        r.Size(2, 2);
        TVecInt p;
        a.LQR(&l, &q, &r, &p, economic);  // pivoting is for the QR case only
        const size_t qAt = Expect(l, m, lCols, row.values, lAt, Tol);
        Expect(q, economic ? m : n, n, row.values, qAt, Tol);
        EXPECT_EQ(r.Rows() * r.Cols(), 0);
        if (economic) {
            TRix l3, q3, r3;
            r3.Size(1, 1);
            a.LMinQR(&l3, &q3, &r3);
            Expect(l3, m, m, row.values, lAt, Tol);
            Expect(q3, m, n, row.values, qAt, Tol);
            EXPECT_EQ(r3.Rows(), 1);
        }
    }
}

// Nonzero pivot entries on entry fix their columns to the front.
TEST(RixQR, PivotEntriesSteerThePivoting) {
    TRix a, q, r;
    SetRix(a, 4, 3, {1, 5, 0, 2, 6, 1, 3, 7, 0, 4, 8, 1});
    TVecInt p;
    p.Size(3, prInt32);
    p.IValues()[0] = 0;
    p.IValues()[1] = 0;
    p.IValues()[2] = 1;
    a.LQR(nullptr, &q, &r, &p, true);
    EXPECT_EQ(p.IValues()[0], 2);
    EXPECT_EQ(p.IValues()[1], 1);  // the larger of the free columns
    // Self·P = Q·R.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += q.Values(i, k) * r.Values(k, j);
            EXPECT_NEAR(sum, a.Values(i, p.IValues()[j]), 10 * Tol);
        }
}

// A P of another length or precision holds no steering flags for this matrix: its 32-bit
// entries are kept and the new ones are free (0), and a P of another precision starts
// free, so DGEQP3 never reads unset flags.
TEST(RixQR, PivotVectorOfAnotherSizeStartsFree) {
    TRix a, q, r;
    SetRix(a, 4, 3, {1, 5, 0, 2, 6, 1, 3, 7, 0, 4, 8, 1});
    TVecInt p;
    p.Size(1, prInt16);
    a.LQR(nullptr, &q, &r, &p, true);
    ASSERT_EQ(p.Length(), 3);
    EXPECT_EQ(p.IntPrecision(), prInt32);
    EXPECT_EQ(p.IValues()[0], 1);  // the column of the largest norm
    p.Size(1, prInt32);
    p.IValues()[0] = 1;  // steers column 0 to the front
    a.LQR(nullptr, &q, &r, &p, true);
    ASSERT_EQ(p.Length(), 3);
    EXPECT_EQ(p.IValues()[0], 0);
    EXPECT_EQ(p.IValues()[1], 1);
}

TEST(RixQR, RefusalsAndComplexData) {
    TRix a, l, q, r;
    SetRix(a, 3, 2, {1, 2, 3, 4, 5, 6});
    ExpectRaises<EKorvaneException>([&] { a.LQR(&a, &q, &r, true); }, "L=Self");
    ExpectRaises<EKorvaneException>([&] { a.LQR(&l, &a, &r, true); }, "Q=Self");
    ExpectRaises<EKorvaneException>([&] { a.LQR(&l, &q, &a, true); }, "R=Self");
    ExpectRaises<EKorvaneException>([&] { a.LMinQR(&a, &q, &r); }, "L = Self");
    ExpectRaises<EKorvaneException>([&] { a.LMinQR(&l, &a, &r); }, "Q = Self");
    ExpectRaises<EKorvaneException>([&] { a.LMinQR(&l, &q, &a); }, "R = Self");
    TRix empty;
    q.Size(1, 1);
    EXPECT_EQ(&empty.LQR(&l, &q, &r, false), &empty);
    EXPECT_EQ(q.Rows(), 1);

    TRix c;
    MakeMatrix(c, "full", 3, 2, 1, true);
    ExpectRaises<EKorvaneException>([&] { c.LQR(&l, &q, &r, false); }, kernels::MissingCoreMessage());
    ExpectRaises<EKorvaneException>([&] { c.LMinQR(&l, &q, &r); }, kernels::MissingCoreMessage());
    MakeMatrix(c, "full", 2, 3, 1, true);
    ExpectRaises<EKorvaneException>([&] { c.LQR(&l, &q, &r, true); }, kernels::MissingCoreMessage());
}

// ---- least squares ---------------------------------------------------------------------

// Rows: gels OP, then m n nrhs, A, B, X, R. The matrix form solves all columns, the vector
// form each column.
TEST(RixLQRSolve, LeastSquaresAgreeWithScipy) {
    for (const OracleRow& row : Rows("gels")) {
        SCOPED_TRACE(Trace(row));
        const auto& v = row.values;
        const int m = int(v[0]), n = int(v[1]), nrhs = int(v[2]);
        const TRixOperation op = OperationOf(row.words[1]);
        const int bRows = op == opNone ? m : n, xRows = op == opNone ? n : m;
        TRix a, b, x, r;
        size_t at = TakeRix(a, m, n, v, 3);
        const size_t xAt = TakeRix(b, bRows, nrhs, v, at);
        a.LQRSolve(b, x, &r, op);
        EXPECT_EQ(a.Info(), 0);
        const size_t rAt = Expect(x, xRows, nrhs, v, xAt, 10 * Tol);
        const int k = std::min(m, n);
        Expect(r, k, k, v, rAt, Tol);

        TVec bv, xv;
        for (int j = 0; j < nrhs; ++j) {
            Column(b, j, bv);
            a.LQRSolve(bv, xv, nullptr, op);
            ASSERT_EQ(xv.Length(), xRows);
            for (int i = 0; i < xRows; ++i)
                EXPECT_NEAR(xv.Values()[i], v[xAt + size_t(i) * nrhs + j], 10 * Tol);
        }
        // In place: B holds the right-hand sides and receives the solution.
        Column(b, 0, bv);
        a.LQRSolve(bv, bv, nullptr, op);
        ASSERT_EQ(bv.Length(), xRows);
        EXPECT_NEAR(bv.Values()[0], v[xAt], 10 * Tol);
    }
}

// Rows: gelsy OP, then m n nrhs rcond, A, B, X, rank, R.
TEST(RixLQRSolve, RankRevealingAgreesWithScipy) {
    for (const OracleRow& row : Rows("gelsy")) {
        SCOPED_TRACE(Trace(row));
        const auto& v = row.values;
        const int m = int(v[0]), n = int(v[1]), nrhs = int(v[2]);
        const double rcond = v[3];
        const TRixOperation op = OperationOf(row.words[1]);
        const int bRows = op == opNone ? m : n, xRows = op == opNone ? n : m;
        TRix a, b, x, r;
        size_t at = TakeRix(a, m, n, v, 4);
        const size_t xAt = TakeRix(b, bRows, nrhs, v, at);
        const size_t rankAt = xAt + size_t(xRows) * nrhs;
        const int rank = a.LQRSolve(b, x, rcond, &r, op);
        EXPECT_EQ(rank, int(v[rankAt]));
        EXPECT_EQ(a.Info(), 0);
        Expect(x, xRows, nrhs, v, xAt, 10 * Tol);
        const int k = std::min(m, n);
        Expect(r, k, k, v, rankAt + 1, 10 * Tol);

        TVec bv, xv;
        for (int j = 0; j < nrhs; ++j) {
            Column(b, j, bv);
            EXPECT_EQ(a.LQRSolve(bv, xv, rcond, nullptr, op), rank);
            ASSERT_EQ(xv.Length(), xRows);
            for (int i = 0; i < xRows; ++i)
                EXPECT_NEAR(xv.Values()[i], v[xAt + size_t(i) * nrhs + j], 10 * Tol);
        }
    }
}

TEST(RixLQRSolve, RankDeficiencyRefusalsAndComplexData) {
    // Two equal columns: rank 1 from the rank-revealing form; the plain form meets an
    // exactly singular triangle and reports it through Info.
    TRix a;
    SetRix(a, 3, 2, {1, 1, 2, 2, 3, 3});
    TVec b, x;
    b.Size(3);
    b.Values()[0] = 1;
    b.Values()[1] = 2;
    b.Values()[2] = 3;
    EXPECT_EQ(a.LQRSolve(b, x, 1e-10, nullptr, opNone), 1);
    ASSERT_EQ(x.Length(), 2);
    EXPECT_NEAR(x.Values()[0] + x.Values()[1], 1, 10 * Tol);
    SetRix(a, 3, 2, {1, 0, 2, 0, 3, 0});
    a.LQRSolve(b, x, nullptr, opNone);
    EXPECT_EQ(a.Info(), 2);

    TRix bm, xm;
    b.Size(2);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, nullptr, opNone); }, "TRix.LQRSolve: A.Rows <> B.Length");
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, 0.0, nullptr, opNone); },
                                    "TRix.LQRSolve: A.Rows <> B.Length");
    b.Size(3);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, nullptr, opTran); },
                                    "TRix.LQRSolve: A.Cols <> B.Length, A**T requested");
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, 0.0, nullptr, opTran); },
                                    "TRix.LQRSolve: A.Cols <> B.Length");
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(a, xm, nullptr, opNone); }, "TRix.LQRSolve: B = Self or X = Self");
    bm.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(bm, a, 0.0, nullptr, opNone); },
                                    "TRix.LQRSolve: B = Self or X = Self");
    bm.Size(2, 1);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(bm, xm, nullptr, opNone); }, "TRix.LQRSolve: A.Rows <> B.Rows");
    bm.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(bm, xm, nullptr, opTran); },
                                    "TRix.LQRSolve: A.Cols <> B.Rows, A**T requested");
    bm.Size(3, 1, true);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(bm, xm, nullptr, opNone); },
                                    "TRix.LQRSolve: A.Complex <> B.Complex");
    b.Size(3, true);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, nullptr, opNone); },
                                    "TRix.LQRSolve: A.Complex <> B.Complex");
    // Real LAPACK knows no conjugate transpose: its error handler refuses 'C'.
    b.Size(2);
    ExpectRaises<EKorvaneException>([&] { a.LQRSolve(b, x, nullptr, opHerm); },
                                    kernels::IllegalValueMessage("DGELS", 5, 1));

    TRix c;
    MakeMatrix(c, "full", 3, 2, 1, true);
    MakeVector(b, 3, 1, true);
    ExpectRaises<EKorvaneException>([&] { c.LQRSolve(b, x, nullptr, opNone); }, kernels::MissingCoreMessage());
    ExpectRaises<EKorvaneException>([&] { c.LQRSolve(b, x, 1e-10, nullptr, opNone); }, kernels::MissingCoreMessage());

    TRix empty;
    EXPECT_EQ(&empty.LQRSolve(b, x, nullptr, opNone), &empty);
    EXPECT_EQ(empty.LQRSolve(b, x, 1e-10, nullptr, opNone), 0);
}

}  // namespace test_rix_qr
}  // namespace

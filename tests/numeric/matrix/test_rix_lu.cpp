// LU factorisation and linear solving by matrix type: factors, solutions and condition
// estimates against scipy (tools/numeric/matrix/solvers_reference.py), the refinement, the failure
// texts in Info/RixError, the refusals and the complex paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "platform/exceptions.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_lu {

namespace {

// LAPACK works in double precision in both builds; the single build keeps the factors
// in single precision between the steps, which costs about the condition number.
const double Tol = std::max(TPrecisionTraits::Tolerance, TPrecisionTraits::LapackTolerance);
const double SolveTol = 50 * Tol;

std::vector<OracleRow> Rows(const std::string& Kind) { return OracleRowsOfKind("numeric/matrix/solvers_reference.txt", Kind); }

std::string Trace(const OracleRow& Row) { return OracleRowTrace("numeric/matrix/solvers_reference.txt", Row); }

::testing::AssertionResult Near(const TKorvane& Got, const std::vector<double>& Values, size_t At, double Tolerance) {
    for (int i = 0; i < Got.Length(); ++i) {
        const double e = Values.at(At + i);
        if (!(std::fabs(Got.Values()[i] - e) <= Tolerance * std::max(1.0, std::fabs(e))))
            return ::testing::AssertionFailure() << "element " << i << ": " << Got.Values()[i] << ", expected " << e;
    }
    return ::testing::AssertionSuccess();
}

// True when M is Rows x Cols and holds Values row by row, exactly.
bool Holds(const TRix& M, int Rows, int Cols, std::initializer_list<double> Values) {
    if (M.Rows() != Rows || M.Cols() != Cols || M.Complex()) return false;
    return std::equal(Values.begin(), Values.end(), M.Values());
}

bool RelativeNear(double Got, double Expected, double Tolerance) {
    return std::fabs(Got - Expected) <= Tolerance * std::fabs(Expected);
}

// The case of a "solve" row: the matrix in its storage, its type and settings, B and X.
struct TSolveCase {
    TRix A, B;
    TRixType Type = mtGeneral;
    TRixOperation Op = opNone;
    int n = 0, nrhs = 0;
    size_t XAt = 0;
    double Rcond1 = 0, RcondInf = 0;

    explicit TSolveCase(const OracleRow& Row) {
        const auto& v = Row.values;
        Type = RixTypeOf(Row.words[1]);
        Op = OperationOf(Row.words[3]);
        const int rows = int(v[0]), cols = int(v[1]);
        nrhs = int(v[4]);
        size_t at = TakeRix(A, rows, cols, v, 5);
        A.SetSubDiag(int(v[2]));
        A.SetSuperDiag(int(v[3]));
        A.SetTriangleForm(FormOf(Row.words[2]));
        A.SetTriangleUnit(Row.words[4] == "unit");
        n = cols;
        at = TakeRix(B, n, nrhs, v, at);
        XAt = at;
        Rcond1 = v.at(at + size_t(n) * nrhs);
        RcondInf = v.at(at + size_t(n) * nrhs + 1);
    }
};

}  // namespace

// ---- factors --------------------------------------------------------------------------------

// Rows: lu TYPE FORM, then n, A, the factors in the row layout and the pivots.
TEST(RixLU, FactorsAgreeWithScipy) {
    for (const OracleRow& row : Rows("lu")) {
        SCOPED_TRACE(Trace(row));
        const int n = int(row.values[0]);
        TRix a, dst;
        const size_t factorsAt = TakeRix(a, n, n, row.values, 1);
        const size_t pivotsAt = factorsAt + size_t(n) * n;
        a.SetTriangleForm(FormOf(row.words[2]));
        TVecInt p;
        a.LU(dst, &p, RixTypeOf(row.words[1]));
        EXPECT_EQ(a.Info(), 0);
        EXPECT_EQ(a.RixError(), "");
        ASSERT_EQ(dst.Rows(), n);
        ASSERT_EQ(dst.Cols(), n);
        EXPECT_TRUE(Near(dst, row.values, factorsAt, Tol));
        ASSERT_EQ(p.Length(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(p.IValues()[i], int(row.values[pivotsAt + i])) << i;

        // Without pivots, and in place.
        TRix same;
        same.Assign(a);
        same.LU(same, nullptr, RixTypeOf(row.words[1]));
        EXPECT_TRUE(Near(same, row.values, factorsAt, Tol));
    }
}

// The factor step leaves LAPACK's column layout: Rix is the transpose of Self factorised
// in place (the transpose of the factors LU returns in the row layout), OrigRix the
// transpose of Self, pipiv LU's pivots; a triangle's Rix is its transpose.
TEST(RixLUSolve, FactorStepHoldsTheFactorsOfTheTranspose) {
    for (const OracleRow& row : Rows("lu")) {
        SCOPED_TRACE(Trace(row));
        const int n = int(row.values[0]);
        TRix a, rix, orig;
        const size_t factorsAt = TakeRix(a, n, n, row.values, 1);
        const size_t pivotsAt = factorsAt + size_t(n) * n;
        a.SetTriangleForm(FormOf(row.words[2]));
        a.SetRefineSolution(true);
        TVecInt piv;
        const TRixType type = RixTypeOf(row.words[1]);
        a.LUSolve(type, rix, orig, piv);
        EXPECT_EQ(a.Info(), 0);
        ASSERT_EQ(rix.Rows(), n);
        ASSERT_EQ(rix.Cols(), n);
        ASSERT_EQ(orig.Rows(), n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const double e = row.values.at(factorsAt + size_t(c) * n + r);
                EXPECT_NEAR(rix.Values(r, c), e, Tol * std::max(1.0, std::fabs(e))) << r << "," << c;
                EXPECT_EQ(orig.Values(r, c), a.Values(c, r)) << r << "," << c;
            }
        if (type != mtSymmPosDef) {
            for (int i = 0; i < n; ++i) EXPECT_EQ(piv.IValues()[i], int(row.values[pivotsAt + i])) << i;
        }
    }
    TRix t, rix, orig;
    TVecInt piv;
    SetRix(t, 3, 3, {1, 2, 3, 0, 4, 5, 0, 0, 6});
    t.LUSolve(mtTriangle, rix, orig, piv);
    ASSERT_EQ(rix.Rows(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rix.Values(r, c), t.Values(c, r)) << r << "," << c;
}

// A refused type: LU has already made Dst the transpose of Self, and the solve step has
// already made X the right-hand side in the column layout (B itself, for a vector; the
// transpose of B for a matrix). Self as Dst, and B as X, are left as they were.
TEST(RixLUSolve, RefusedTypesFindTheOperandsSet) {
    TRix a, dst;
    SetRix(a, 2, 2, {1, 2, 3, 4});
    for (const TRixType type : {mtBandGeneral, mtHermitian}) {
        SCOPED_TRACE(type);
        dst.Size(1, 1);
        EXPECT_THROW(a.LU(dst, nullptr, type), EKorvaneException);
        EXPECT_TRUE(Holds(dst, 2, 2, {1, 3, 2, 4}));
        EXPECT_THROW(a.LU(a, nullptr, type), EKorvaneException);
        EXPECT_TRUE(Holds(a, 2, 2, {1, 2, 3, 4}));
    }
    // So are complex data, which end in the missing complex factorisation.
    TRix c;
    c.SetIt(2, 2, true, {1, 1, 2, 0, 3, 0, 4, -1});
    ExpectRaises<EKorvaneException>([&] { c.LU(c, nullptr, mtGeneral); }, kernels::MissingCoreMessage("zgetrf"));
    EXPECT_TRUE(c.CValues(0, 1) == TCplx(2, 0) && c.CValues(1, 0) == TCplx(3, 0));
    TRix rix, orig, bm, xm;
    TVecInt piv;
    a.LUSolve(mtGeneral, rix, orig, piv);
    TVec b, x;
    b.SetIt(false, {5, 6});
    SetRix(bm, 2, 2, {5, 6, 7, 8});
    const std::pair<TRixType, std::string> refusals[] = {
        {mtHermitian, "Hermitian solve: not complex!"},
        {static_cast<TRixType>(9), "RixType not supported"},
    };
    for (const auto& [type, message] : refusals) {
        SCOPED_TRACE(message);
        x.Size(0);
        ExpectRaises<EKorvaneException>([&, type = type] { a.LUSolve(b, x, type, opNone, rix, orig, piv); },
                                        message);
        ASSERT_EQ(x.Length(), 2);
        EXPECT_EQ(x.Values()[0], 5);
        EXPECT_EQ(x.Values()[1], 6);
        xm.Size(0, 0);
        ExpectRaises<EKorvaneException>([&, type = type] { a.LUSolve(bm, xm, type, opNone, rix, orig, piv); },
                                        message);
        EXPECT_TRUE(Holds(xm, 2, 2, {5, 7, 6, 8}));
        ExpectRaises<EKorvaneException>([&, type = type] { a.LUSolve(bm, bm, type, opNone, rix, orig, piv); },
                                        message);
        EXPECT_TRUE(Holds(bm, 2, 2, {5, 6, 7, 8}));
    }
}

TEST(RixLU, TriangleFailuresAndRefusals) {
    // A triangle is its own factor: Dst is Self, P zeros.
    TRix t, dst;
    SetRix(t, 3, 3, {1, 2, 3, 0, 4, 5, 0, 0, 6});
    TVecInt p;
    p.Size(1, prInt32);
    p.IValues()[0] = 7;
    t.LU(dst, &p, mtTriangle);
    ASSERT_EQ(p.Length(), 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst.Values()[i], t.Values()[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.IValues()[i], 0);

    // Numerical failures: Info and RixError, no exception.
    struct TCase {
        TRixType Type;
        std::vector<double> Values;
        int Info;
        std::string Text;
    } cases[] = {
        {mtGeneral, {1, 2, 2, 4}, 2, "LU factorization: U(2,2) = 0 (singular)"},
        {mtSymmPosDef, {1, 2, 2, 1}, 2, "Cholesky: leading minor of order 2 is not positive definite"},
        {mtSymmetric, {0, 0, 0, 0}, 2, "Bunch Kauffman: singular at D(2,2) = 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TRix a;
        a.Size(2, 2);
        std::copy(c.Values.begin(), c.Values.end(), a.Values());
        a.LU(dst, nullptr, c.Type);
        EXPECT_EQ(a.Info(), c.Info);
        EXPECT_EQ(a.RixError(), c.Text);
        // The next call starts with an empty text; a triangle runs no LAPACK routine, so
        // Info keeps the code of the last one.
        a.LU(dst, nullptr, mtTriangle);
        EXPECT_EQ(a.RixError(), "");
        EXPECT_EQ(a.Info(), c.Info);
    }

    TRix a;
    a.Size(0, 3);
    EXPECT_EQ(&a.LU(dst, nullptr, mtGeneral), &a);
    a.Size(2, 3);
    ExpectRaises<EKorvaneException>([&] { a.LU(dst, nullptr, mtGeneral); }, "Quadratic = False");
    SetRix(a, 2, 2, {2, 1, 1, 2});
    ExpectRaises<EKorvaneException>([&] { a.LU(dst, nullptr, mtBandGeneral); }, "RixType not supported");
    ExpectRaises<EKorvaneException>([&] { a.LU(dst, nullptr, mtHermitian); }, "LU: Hermitian and not complex!");

    // Complex data reach the complex factorisations, which this platform does not serve.
    const std::pair<TRixType, std::string> complexPaths[] = {
        {mtSymmPosDef, kernels::MissingCoreMessage("zpotrf")},
        {mtHermPosDef, kernels::MissingCoreMessage("zpotrf")},
        {mtSymmetric, kernels::MissingCoreMessage("zsytrf")},
        {mtHermitian, kernels::MissingCoreMessage()},
        {mtGeneral, kernels::MissingCoreMessage("zgetrf")},
    };
    TRix c;
    MakeMatrix(c, "full", 3, 3, 1, true);
    for (const auto& [type, message] : complexPaths) {
        SCOPED_TRACE(type);
        ExpectRaises<EKorvaneException>([&, type = type] { c.LU(dst, nullptr, type); }, message);
    }
    c.LU(dst, &p, mtTriangle);
    EXPECT_TRUE(dst.Complex());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst.CValues()[i], c.CValues()[i]);
}

// ---- solving --------------------------------------------------------------------------------

// Rows: solve TYPE FORM OP DIAG, then rows cols kl ku nrhs, A (dense or band storage), B,
// X and the reciprocal condition numbers in the 1-norm and the infinity norm. The matrix
// form runs both steps at once; the vector form reuses one factorisation for every column.
TEST(RixLUSolve, SolutionsAndConditionAgreeWithScipy) {
    for (const OracleRow& row : Rows("solve")) {
        for (bool refine : {false, true}) {
            SCOPED_TRACE(Trace(row) + (refine ? " refined" : ""));
            TSolveCase c(row);
            c.A.SetRefineSolution(refine);
            c.A.SetConditionNumber(cnNorm1);
            TRix x;
            c.A.LUSolve(c.B, x, c.Type, c.Op);
            EXPECT_EQ(c.A.Info(), 0);
            EXPECT_EQ(c.A.RixError(), "");
            ASSERT_EQ(x.Rows(), c.n);
            ASSERT_EQ(x.Cols(), c.nrhs);
            EXPECT_TRUE(Near(x, row.values, c.XAt, SolveTol));
            EXPECT_TRUE(RelativeNear(c.A.ConditionNr(), c.Rcond1, 10 * Tol))
                << c.A.ConditionNr() << " expected " << c.Rcond1;
            if (refine) {
                EXPECT_LE(c.A.BackError(), 10 * std::numeric_limits<double>::epsilon());
                EXPECT_GE(c.A.ForwError(), 0);
                EXPECT_LE(c.A.ForwError(), 1e-10);
            }

            TRix factors, orig;
            TVecInt pivots;
            c.A.SetConditionNumber(cnNormInf);
            c.A.LUSolve(c.Type, factors, orig, pivots);
            ASSERT_EQ(c.A.Info(), 0);
            TVec b, xv;
            for (int j = 0; j < c.nrhs; ++j) {
                b.Size(c.n);
                for (int i = 0; i < c.n; ++i) b.Values()[i] = c.B.Values(i, j);
                c.A.LUSolve(b, xv, c.Type, c.Op, factors, orig, pivots);
                ASSERT_EQ(xv.Length(), c.n);
                for (int i = 0; i < c.n; ++i) {
                    const double e = row.values[c.XAt + size_t(i) * c.nrhs + j];
                    EXPECT_NEAR(xv.Values()[i], e, SolveTol * std::max(1.0, std::fabs(e))) << i << "," << j;
                }
            }
            EXPECT_TRUE(RelativeNear(c.A.ConditionNr(), c.RcondInf, 10 * Tol))
                << c.A.ConditionNr() << " expected " << c.RcondInf;
        }
    }
}

// The refinement improves the solution of a system in single-precision-like factors and
// reads B as it was, also when X is B.
TEST(RixLUSolve, RefinementAndInPlaceSolves) {
    TRix a;
    SetRix(a, 3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6});
    a.SetRefineSolution(true);
    TVec b, x;
    b.Size(3);
    b.Values()[0] = 1;
    b.Values()[1] = -2;
    b.Values()[2] = 3;
    a.LUSolve(b, x, mtGeneral, opNone);
    EXPECT_LE(a.BackError(), 10 * std::numeric_limits<double>::epsilon());
    EXPECT_GE(a.ForwError(), 0);
    EXPECT_LE(a.ForwError(), 1e-12);
    // X = B: the refinement still sees the original right-hand side.
    TVec same;
    same.Copy(b);
    a.LUSolve(same, same, mtGeneral, opNone);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(same.Values()[i], x.Values()[i]);
    // No right-hand side has no error bounds: the refinement is skipped and the bounds of
    // the last one stay (there is no first right-hand side to take them from).
    const double forw = a.ForwError(), back = a.BackError();
    TRix none, noneX;
    none.Size(3, 0);
    a.LUSolve(none, noneX, mtGeneral, opNone);
    EXPECT_EQ(noneX.Rows(), 3);
    EXPECT_EQ(noneX.Cols(), 0);
    EXPECT_EQ(a.ForwError(), forw);
    EXPECT_EQ(a.BackError(), back);

    // A matrix right-hand side solved in place.
    TRix bm, xm;
    SetRix(bm, 3, 2, {1, 0, -2, 1, 3, 2});
    a.SetRefineSolution(false);
    a.LUSolve(bm, xm, mtSymmPosDef, opNone);
    a.LUSolve(bm, bm, mtSymmPosDef, opNone);
    ASSERT_EQ(bm.Rows(), 3);
    ASSERT_EQ(bm.Cols(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bm.Values()[i], xm.Values()[i]);
    // The identity is perfectly conditioned.
    TRix eye;
    SetRix(eye, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    eye.SetConditionNumber(cnNorm1);
    eye.LUSolve(b, x, mtGeneral, opNone);
    EXPECT_EQ(eye.ConditionNr(), 1);
    // A real opHerm is the transpose.
    TVec xt, xh;
    SetRix(a, 3, 3, {4, 1, 2, -1, 5, 3, 2, -3, 6});
    a.LUSolve(b, xt, mtGeneral, opTran);
    a.LUSolve(b, xh, mtGeneral, opHerm);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(xt.Values()[i], xh.Values()[i]);
}

// The combined form solves general systems without the objects of the two steps: the
// solution must be the one the two steps give, to the bit, in place or not, for either
// operation, with one right-hand side or several (fewer, as many as and more than the
// order), across the orders the stack takes, those that fit a pool block and those beyond;
// a singular one must leave the same report and X untouched.
TEST(RixLUSolve, GeneralSystemsSolveAsTheTwoSteps) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 33, 70, 131}) {
        TRix a;
        a.Size(n, n);
        for (int i = 0; i < n * n; ++i)
            a.Values()[i] = static_cast<TSample>(std::sin(1.7 * i + 0.3) + (i % (n + 1) == 0 ? 0.5 : 0.0));
        TVec b;
        b.Size(n);
        for (int i = 0; i < n; ++i) b.Values()[i] = static_cast<TSample>(std::cos(0.9 * i) - 0.25);
        for (const TRixOperation op : {opNone, opTran}) {
            TRix factors, orig;
            TVecInt pivots;
            TVec steps;
            a.LUSolve(mtGeneral, factors, orig, pivots);
            ASSERT_EQ(a.Info(), 0) << n;
            a.LUSolve(b, steps, mtGeneral, op, factors, orig, pivots);
            TVec x, same;
            a.LUSolve(b, x, mtGeneral, op);
            EXPECT_EQ(a.Info(), 0);
            EXPECT_EQ(a.RixError(), "");
            same.Copy(b);
            a.LUSolve(same, same, mtGeneral, op);
            ASSERT_EQ(x.Length(), n);
            ASSERT_EQ(same.Length(), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(x.Values()[i], steps.Values()[i]) << "n = " << n << ", op " << op << ", element " << i;
                EXPECT_EQ(same.Values()[i], steps.Values()[i]) << "n = " << n << ", op " << op << ", in place";
            }
            for (int nrhs : {1, 3, n, n + 2}) {
                TRix bm;
                bm.Size(n, nrhs);
                for (int i = 0; i < n * nrhs; ++i)
                    bm.Values()[i] = static_cast<TSample>(std::cos(0.9 * i + nrhs) - 0.25);
                TRix stepsM, xm, sameM;
                a.LUSolve(bm, stepsM, mtGeneral, op, factors, orig, pivots);
                xm.Size(2, 7, true);  // another shape and kind: sized as the steps size it
                a.LUSolve(bm, xm, mtGeneral, op);
                EXPECT_EQ(a.Info(), 0);
                EXPECT_EQ(a.RixError(), "");
                sameM.Copy(bm);
                a.LUSolve(sameM, sameM, mtGeneral, op);
                for (const TRix* m : {&xm, &sameM}) {
                    ASSERT_EQ(m->Rows(), n);
                    ASSERT_EQ(m->Cols(), nrhs);
                    ASSERT_FALSE(m->Complex());
                    for (int i = 0; i < n * nrhs; ++i)
                        EXPECT_EQ(m->Values()[i], stepsM.Values()[i])
                            << "n = " << n << ", op " << op << ", " << nrhs << " sides, element " << i
                            << (m == &sameM ? ", in place" : "");
                }
            }
        }
    }
    // Singular systems: a 3 x 3 whose second row is twice the first, on the stack,
    // and an order beyond the pool's blocks with a zero row. The same report as the steps,
    // X untouched.
    for (int n : {3, 80}) {
        TRix a;
        if (n == 3) {
            SetRix(a, 3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1});
        } else {
            a.Size(n, n);
            for (int i = 0; i < n * n; ++i) a.Values()[i] = static_cast<TSample>(std::sin(0.7 * i));
            for (int c = 0; c < n; ++c) a.Values(40, c) = 0;
        }
        TRix factors, orig;
        TVecInt pivots;
        a.LUSolve(mtGeneral, factors, orig, pivots);
        const int info = a.Info();
        const std::string text = a.RixError();
        ASSERT_GT(info, 0) << n;
        TVec b, x;
        b.Size(n);
        b.SetVal(1);
        x.Size(n);
        x.SetVal(7);
        a.LUSolve(b, x, mtGeneral, opNone);
        EXPECT_EQ(a.Info(), info) << n;
        EXPECT_EQ(a.RixError(), text) << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(x.Values()[i], 7) << n;
        TRix bm, xm;
        bm.Size(n, 2);
        bm.SetVal(1);
        xm.Size(3, 5);
        xm.SetVal(7);
        a.LUSolve(bm, xm, mtGeneral, opNone);
        EXPECT_EQ(a.Info(), info) << n;
        EXPECT_EQ(a.RixError(), text) << n;
        ASSERT_EQ(xm.Rows(), 3);
        ASSERT_EQ(xm.Cols(), 5);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(xm.Values()[i], 7) << n;
    }
}

// AutoRixType classifies a dense matrix for both steps; band storage keeps its type.
TEST(RixLUSolve, AutoRixType) {
    for (const OracleRow& row : Rows("solve")) {
        TSolveCase c(row);
        if (c.Type != mtTriangle && c.Type != mtBandGeneral) continue;
        SCOPED_TRACE(Trace(row));
        if (c.Type == mtTriangle) {
            // Clear the triangle that is not used, so that detection finds the triangle.
            for (int r = 0; r < c.n; ++r)
                for (int k = 0; k < c.n; ++k)
                    if (c.A.TriangleForm() == tfUpper ? k < r : k > r) c.A.Values(r, k) = 0;
            if (c.A.TriangleUnit()) continue;
        }
        c.A.SetAutoRixType(true);
        c.A.SetTriangleForm(c.A.TriangleForm() == tfUpper ? tfLower : tfUpper);  // detection restores it
        TRix x;
        c.A.LUSolve(c.B, x, c.Type == mtTriangle ? mtGeneral : c.Type, c.Op);
        EXPECT_TRUE(Near(x, row.values, c.XAt, SolveTol));
    }
}

// Numerical failures of the factor step stay in Info and RixError; those of the solve
// step raise with the text.
TEST(RixLUSolve, Failures) {
    // A singular general matrix through the combined form: no exception, X untouched.
    TRix a;
    SetRix(a, 2, 2, {1, 2, 2, 4});
    TVec b, x;
    b.Size(2);
    b.SetVal(1);
    x.Size(3);
    x.SetVal(7);
    a.LUSolve(b, x, mtGeneral, opNone);
    EXPECT_EQ(a.Info(), 2);
    EXPECT_EQ(a.RixError(), "LU factorization: U(2,2) = 0 (singular)");
    ASSERT_EQ(x.Length(), 3);
    EXPECT_EQ(x.Values()[0], 7);

    struct TCase {
        TRixType Type;
        int Rows, Cols, Sub, Super;
        std::vector<double> Values;
        int Info;
        std::string Text;
    } factorCases[] = {
        {mtSymmPosDef, 2, 2, 0, 0, {1, 2, 2, 1}, 2, "Cholesky: leading minor of order 2 is not positive definite"},
        {mtSymmetric, 2, 2, 0, 0, {0, 0, 0, 0}, 2, "Bunch Kauffman: singular at D(2,2) = 0"},
        // A zero first row: the second pivot is zero.
        {mtGeneral, 2, 2, 0, 0, {0, 0, 1, 1}, 2, "LU factorization: U(2,2) = 0 (singular)"},
        // Band storage of [[1, 2], [2, 1]]: upper form, kd = 1.
        {mtBandSymmPosDef, 2, 2, 0, 1, {0, 2, 1, 1}, 2, "Cholesky: leading minor of order 2 is not positive definite"},
        // Band storage of the singular tridiagonal [[1, 1, 0], [1, 1, 0], [0, 0, 1]].
        {mtBandGeneral, 3, 3, 1, 1, {0, 1, 0, 1, 1, 1, 1, 0, 0}, 2, "LU factorization: U(2,2) = 0 (singular)"},
    };
    for (const TCase& c : factorCases) {
        SCOPED_TRACE(c.Text);
        TRix m, rix, orig;
        TVecInt piv;
        m.Size(c.Rows, c.Cols);
        std::copy(c.Values.begin(), c.Values.end(), m.Values());
        m.SetSubDiag(c.Sub);
        m.SetSuperDiag(c.Super);
        m.LUSolve(c.Type, rix, orig, piv);
        EXPECT_EQ(m.Info(), c.Info);
        EXPECT_EQ(m.RixError(), c.Text);
    }

    // A zero on a triangle's diagonal passes the factor step and fails the solve.
    TRix t;
    SetRix(t, 3, 3, {1, 2, 3, 0, 0, 5, 0, 0, 6});
    b.Size(3);
    b.SetVal(1);
    ExpectRaises<EKorvaneException>([&] { t.LUSolve(b, x, mtTriangle, opNone); },
                                    "LUSolve: Triangle: Erorr at solve:2");
    EXPECT_EQ(t.Info(), 2);
    EXPECT_EQ(t.RixError(), "Triangle: Erorr at solve:2");
}

TEST(RixLUSolve, Refusals) {
    TRix a, rix, orig, bm, xm;
    TVecInt piv;
    TVec b, x;
    MakeMatrix(a, "spd", 3, 3, 1, false);
    b.Size(2);
    // The vector form's length check raises the platform's base class.
    ExpectRaises<Exception>([&] { a.LUSolve(b, x, mtGeneral, opNone); }, "B.Length <> Rows");
    b.Size(3, true);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(b, x, mtGeneral, opNone); }, "B.Complex <> Complex");
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(a, xm, mtGeneral, opNone); }, "B = Self");
    bm.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(bm, a, mtGeneral, opNone); }, "X = Self");
    bm.Size(2, 1);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(bm, xm, mtGeneral, opNone); }, "B.Rows <> Rows");
    bm.Size(3, 1, true);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(bm, xm, mtGeneral, opNone); }, "B.Complex <> Complex");
    b.Size(3);
    bm.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(b, x, mtHermitian, opNone); }, "Hermitian solve: not complex!");
    // The refused factor step leaves the pivots as they were.
    piv.Size(1, prInt32);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(mtHermitian, rix, orig, piv); }, "Hermitian solve: not complex!");
    EXPECT_EQ(piv.Length(), 1);
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(static_cast<TRixType>(9), rix, orig, piv); },
                                    "RixType not supported");

    // A non-square matrix: the solve refuses it (the general factor step accepts it).
    TRix wide;
    SetRix(wide, 2, 3, {1, 0, 0, 0, 1, 0});
    b.Size(2);
    ExpectRaises<EKorvaneException>([&] { wide.LUSolve(b, x, mtGeneral, opNone); }, "Quadratic = False");
    bm.Size(2, 1);
    ExpectRaises<EKorvaneException>([&] { wide.LUSolve(bm, xm, mtGeneral, opNone); }, "Quadratic = False");
    ExpectRaises<EKorvaneException>([&] { wide.LUSolve(mtSymmPosDef, rix, orig, piv); }, "Quadratic = False");

    // The products of the factor step must belong to Self.
    a.LUSolve(mtGeneral, rix, orig, piv);
    TRix other;
    MakeMatrix(other, "spd", 4, 4, 1, false);
    b.Size(4);
    ExpectRaises<EKorvaneException>([&] { other.LUSolve(b, x, mtGeneral, opNone, rix, orig, piv); },
                                    "Rix does not hold the factors of Self");
    ExpectRaises<EKorvaneException>([&] { a.LUSolve(mtGeneral, a, orig, piv); }, "Rix = Self");

    // Band storage: the stored diagonals must agree with Rows, and B has Cols values.
    TRix band;
    band.Size(4, 6);
    band.SetVal(1);
    band.SetSubDiag(1);
    band.SetSuperDiag(1);
    ExpectRaises<EKorvaneException>([&] { band.LUSolve(mtBandGeneral, rix, orig, piv); },
                                    "SubDiag+SuperDiag+1 <> Rows");
    // A positive definite band is read as one triangle: the lower one, stored below the
    // SuperDiag upper diagonals, must lie within Rows.
    band.Size(2, 6);
    band.SetVal(1);
    band.SetTriangleForm(tfLower);
    ExpectRaises<EKorvaneException>([&] { band.LUSolve(mtBandSymmPosDef, rix, orig, piv); },
                                    "SubDiag+SuperDiag+1 <> Rows");
    band.Size(4, 6);
    band.SetSuperDiag(2);
    band.SetSubDiag(-1);
    ExpectRaises<EKorvaneException>([&] { band.LUSolve(mtBandGeneral, rix, orig, piv); },
                                    "SubDiag < 0 or SuperDiag < 0");
    band.SetSubDiag(1);
    for (int c = 0; c < 6; ++c) band.Values(2, c) = 10;  // the main diagonal: a regular matrix
    b.Size(4);
    ExpectRaises<Exception>([&] { band.LUSolve(b, x, mtBandGeneral, opNone); }, "B.Length <> Cols");
    bm.Size(4, 1);
    ExpectRaises<EKorvaneException>([&] { band.LUSolve(bm, xm, mtBandGeneral, opNone); }, "B.Rows <> Cols");

    // An empty matrix returns at once.
    TRix empty;
    EXPECT_EQ(&empty.LUSolve(b, x, mtGeneral, opNone), &empty);
}

TEST(RixLUSolve, ComplexData) {
    TRix c, rix, orig;
    TVecInt piv;
    MakeMatrix(c, "herm", 3, 3, 2, true);
    c.SetSubDiag(1);
    c.SetSuperDiag(1);
    // Factor step.
    const std::pair<TRixType, std::string> factorPaths[] = {
        {mtSymmPosDef, "Eig: Complex symmetric positive definite matrix type not supported. Use general!"},
        {mtBandSymmPosDef, "Eig: Complex band symmetric positive definite matrix type not supported. Use general!"},
        {mtHermPosDef, kernels::MissingCoreMessage("zpotrf")},
        {mtSymmetric, kernels::MissingCoreMessage("zsytrf")},
        {mtHermitian, kernels::MissingCoreMessage()},
        {mtGeneral, kernels::MissingCoreMessage("zgetrf")},
        {mtBandHermPosDef, kernels::MissingCoreMessage()},
        {mtBandGeneral, kernels::MissingCoreMessage()},
    };
    for (const auto& [type, message] : factorPaths) {
        SCOPED_TRACE(type);
        ExpectRaises<EKorvaneException>([&, type = type] { c.LUSolve(type, rix, orig, piv); }, message);
    }
    // A triangle needs no factorisation; its solve reaches the complex triangle solve.
    c.LUSolve(mtTriangle, rix, orig, piv);
    EXPECT_EQ(c.Info(), 0);
    TVec b, x;
    MakeVector(b, 3, 1, true);
    ExpectRaises<EKorvaneException>([&] { c.LUSolve(b, x, mtTriangle, opNone, rix, orig, piv); },
                                    kernels::MissingCoreMessage());
    ExpectRaises<EKorvaneException>([&] { c.LUSolve(b, x, mtSymmPosDef, opNone, rix, orig, piv); },
                                    "Complex symmetric positive definite matrix type not supported. Use general!");
    // The complex solves read no factor: whatever the caller hands in, each type ends in
    // its own refusal.
    TRix none;
    TVecInt noPivots;
    const std::pair<TRixType, std::string> solvePaths[] = {
        {mtSymmPosDef, "Complex symmetric positive definite matrix type not supported. Use general!"},
        {mtGeneral, kernels::MissingCoreMessage()},
        {mtSymmetric, kernels::MissingCoreMessage("zsytrs")},
    };
    for (const auto& [type, message] : solvePaths) {
        SCOPED_TRACE(type);
        ExpectRaises<EKorvaneException>(
            [&, type = type] { c.LUSolve(b, x, type, opNone, none, none, noPivots); }, message);
    }
}

// A dense band matrix packed by DenseToBanded solves like the dense matrix it came from.
TEST(RixLUSolve, PackedBandSolvesLikeDense) {
    const int n = 9;
    TRix dense, band;
    TVec b, xDense, xBand;
    MakeVector(b, n, 3, false);
    for (const auto& [kl, ku] : {std::pair{1, 2}, std::pair{3, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "kl " << kl << " ku " << ku);
        MakeMatrix(dense, "full", n, n, 2, false);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (c - r > ku || r - c > kl) dense.Values(r, c) = 0;
                else if (r == c) dense.Values(r, c) += 8;
        dense.DenseToBanded(band, n * n);
        ASSERT_EQ(band.SubDiag(), kl);
        ASSERT_EQ(band.SuperDiag(), ku);
        dense.LUSolve(b, xDense, mtGeneral, opTran);
        band.LUSolve(b, xBand, mtBandGeneral, opTran);
        ASSERT_EQ(xBand.Length(), n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(xBand.Values()[i], xDense.Values()[i], SolveTol) << i;
    }
    // Symmetric positive definite: the full band layout serves both triangle forms.
    MakeMatrix(dense, "spd", n, n, 4, false);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (std::abs(r - c) > 2) dense.Values(r, c) = 0;
    dense.DenseToBanded(band, n * n);
    dense.LUSolve(b, xDense, mtSymmPosDef, opNone);
    for (TTriangleForm form : {tfUpper, tfLower}) {
        band.SetTriangleForm(form);
        band.LUSolve(b, xBand, mtBandSymmPosDef, opNone);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(xBand.Values()[i], xDense.Values()[i], SolveTol) << i;
    }
}

// A positive definite band needs only the triangle it is read by: an upper layout of
// SuperDiag + 1 rows solves whatever SubDiag says (it says the same width here).
TEST(RixLUSolve, UpperBandOfSuperDiagPlusOneRows) {
    // tridiag(-1, 4, -1) of order 4: the upper diagonal in row 0 (from column 1), the main
    // diagonal in row 1.
    TRix band;
    band.SetIt(2, 4, false, {0, -1, -1, -1, 4, 4, 4, 4});
    band.SetSubDiag(1);
    band.SetSuperDiag(1);
    band.SetTriangleForm(tfUpper);
    TVec b, x;
    b.SetIt(false, {2, 4, 6, 13});
    band.LUSolve(b, x, mtBandSymmPosDef, opNone);
    EXPECT_EQ(band.Info(), 0);
    ASSERT_EQ(x.Length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x.Values()[i], i + 1, SolveTol) << i;
}

// Scratch beyond the pool's blocks (the factor array of a large solve) comes from the
// thread's store: on the library's value alignment, distinct while held together, and
// kept for the next request of the size instead of allocated again.
TEST(LapackScratch, StoreBlocksAlignedAndKept) {
    const size_t count = 300000;
    double* held[2] = {};
    {
        TLapackWork<double> a(count), b(count);
        held[0] = a.Data();
        held[1] = b.Data();
        for (double* p : held) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % MemoryAlignment, 0u);
        ASSERT_NE(held[0], held[1]);
        a.Data()[count - 1] = 1;
        b.Data()[count - 1] = 2;
        EXPECT_EQ(a.Data()[count - 1], 1);
    }
    TLapackWork<double> again(count);
    EXPECT_TRUE(again.Data() == held[0] || again.Data() == held[1]);
}

}  // namespace test_rix_lu
}  // namespace

// Matrix functions, powers and the Sylvester equation against numpy and scipy
// (tools/numeric/eigen_reference.py): matrix_power, sqrtm, fractional_matrix_power and
// lapack.dtrsyl; triangular and general sources, whose complex eigenvector matrix Inv meets
// the missing complex factorisation; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/eigen_reference.h"
#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_rix_matrix_functions {

namespace {

const double Tol = TPrecisionTraits::EigenTolerance;

// The type a caller would declare: the detected one (positive definite included).
TRixType DeclaredType(TRix& a) { return a.DetectRixType(true); }

void Square(TVec& D, std::span<const TCplx>) { D.Sqr(); }

}  // namespace

TEST(RixMatrixFunctions, IntegerPowersAgreeWithNumpy) {
    for (const OracleRow& row : EigenRows("matpow")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const int n = in.Count(), k = in.Count();
        TRix a, expected, p;
        in.Matrix(a, n, n, false);
        in.Matrix(expected, n, n, false);
        p.RixIntPower(a, k);
        EXPECT_TRUE(p.Equal(expected, Tol * Scale(expected)));
        a.RixIntPower(a, k);  // Src may be Self
        EXPECT_TRUE(a.Equal(expected, Tol * Scale(expected)));
    }
    // Exponent 0 gives the identity, also of a singular matrix.
    TRix singular, p, eye;
    singular.SetIt(3, 3, false, {1, 2, 3, 2, 4, 6, 0, 0, 0});
    p.RixIntPower(singular, 0);
    eye.Eye(3, 3, false);
    EXPECT_TRUE(p.Equal(eye, 0));
}

// Symmetric sources through V·f(Λ)·V^H (complex for a negative eigenvalue). Triangular and
// general ones invert their complex eigenvector matrix in place (Inv), which raises the
// missing-core error of the complex LU factorisation.
TEST(RixMatrixFunctions, RootsAndFractionalPowersAgreeWithScipy) {
    for (const char* name : {"sqrtm", "fracpow"}) {
        for (const OracleRow& row : EigenRows(name)) {
            SCOPED_TRACE(std::string(name) + " line " + std::to_string(row.line));
            TRowCursor in(row);
            const int n = in.Count();
            const double p = std::string(name) == "sqrtm" ? 0.5 : in.Next();
            TRix a, expected, f;
            in.Matrix(a, n, n, false);
            in.Matrix(expected, n, n, true);
            const TRixType type = DeclaredType(a);
            if (type == mtTriangle || type == mtGeneral) {
                ExpectRaises<EKorvaneException>([&, p = p] { f.RixPower(a, p, type); },
                                                kernels::MissingCoreMessage("zgetrf"));
                continue;
            }
            if (std::string(name) == "sqrtm")
                f.RixSqrt(a, type);
            else
                f.RixPower(a, p, type);
            EXPECT_EQ(f.Info(), 0);
            const double tol = Tol * Scale(expected) * 10;
            ExpectMatrix(f, std::vector<TCplx>(expected.CValues(), expected.CValues() + n * n), n, n, tol);
            if (type != mtSymmPosDef) continue;
            // A positive definite source also through the plain symmetric path.
            f.RixPower(a, p, mtSymmetric);
            ExpectMatrix(f, std::vector<TCplx>(expected.CValues(), expected.CValues() + n * n), n, n, tol);
        }
    }
}

TEST(RixMatrixFunctions, FunctionsAndExponents) {
    TRix a, f, g, product;
    a.SetIt(3, 3, false, {2, -1, 0, -1, 2, -1, 0, -1, 2});
    // Exponent 1 reproduces a symmetric source; the real result stays real.
    f.RixPower(a, 1.0, mtSymmetric);
    EXPECT_FALSE(f.Complex());
    EXPECT_TRUE(f.Equal(a, Tol * 10));
    // Any function of the eigenvalues: squaring them is the matrix product.
    f.RixFunction(a, {}, Square, mtSymmetric);
    product.Mul(a, a);
    EXPECT_TRUE(f.Equal(product, Tol * 10));
    // A complex exponent: diag(4, 9)^i = diag(4^i, 9^i).
    TRix d;
    d.SetIt(2, 2, false, {4, 0, 0, 9});
    g.RixPower(d, TCplx(0, 1), mtSymmetric);
    ASSERT_TRUE(g.Complex());
    const auto power = [](double x) { return TCplx(std::cos(std::log(x)), std::sin(std::log(x))); };
    EXPECT_LE(Magnitude(g.CValues(0, 0) - power(4)), Tol);
    EXPECT_LE(Magnitude(g.CValues(1, 1) - power(9)), Tol);
    EXPECT_LE(Magnitude(g.CValues(0, 1)), Tol);

    // Refusals; an empty source leaves Self as it was.
    TRix wide, empty;
    wide.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    ExpectRaises<EKorvaneException>([&] { f.RixSqrt(wide, mtGeneral); }, "not Src.Quadratic");
    ExpectRaises<EKorvaneException>([&] { f.RixFunction(a, {}, nullptr, mtGeneral); }, "not Assigned(Func)");
    product.Copy(f);
    f.RixSqrt(empty, mtGeneral);
    EXPECT_TRUE(f.Equal(product, 0));
    TRix c;
    c.SetIt(2, 2, true, {1, 0, 0, 0, 0, 0, 1, 0});
    ExpectRaises<EKorvaneException>([&] { f.RixSqrt(c, mtGeneral); }, kernels::MissingCoreMessage());
}

// ---- the Sylvester equation ----------------------------------------------------------------------

TEST(RixSylvester, AgreesWithDtrsyl) {
    for (const OracleRow& row : EigenRows("trsyl")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const auto opOf = [](const std::string& t) { return t == "N" ? opNone : t == "T" ? opTran : opHerm; };
        const TRixOperation aop = opOf(row.words.at(1)), bop = opOf(row.words.at(2));
        const int isgn = in.Count(), m = in.Count(), n = in.Count();
        TRix a, b, c, expected, x;
        in.Matrix(a, m, m, false);
        in.Matrix(b, n, n, false);
        in.Matrix(c, m, n, false);
        const double scale = in.Next();
        in.Matrix(expected, m, n, false);
        const double got = x.Sylvester(a, b, c, isgn > 0 ? siPlus : siMinus, aop, bop);
        EXPECT_DOUBLE_EQ(got, scale);
        EXPECT_EQ(x.Info(), 0);
        EXPECT_TRUE(x.Equal(expected, Tol * Scale(expected)));
        c.Sylvester(a, b, c, isgn > 0 ? siPlus : siMinus, aop, bop);  // C may be Self
        EXPECT_TRUE(c.Equal(expected, Tol * Scale(expected)));
    }
}

TEST(RixSylvester, Refusals) {
    TRix a, b, c, x, wide, tall, cplx;
    a.SetIt(2, 2, false, {1, 2, 0, 3});
    b.SetIt(3, 3, false, {1, 1, 0, 0, 2, 1, 0, 0, 4});
    c.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    wide.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    tall.SetIt(3, 3, false, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    cplx.SetIt(2, 2, true, {1, 0, 0, 0, 0, 0, 1, 0});
    x.SetConditionCheck(true);
    ExpectRaises<EKorvaneException>([&] { x.Sylvester(cplx, b, c, siPlus, opNone, opNone); },
                                    "A.Complex <> B.Complex");
    // The shapes are checked whatever ConditionCheck says: LAPACK would read past them.
    for (const bool check : {true, false}) {
        x.SetConditionCheck(check);
        ExpectRaises<EKorvaneException>([&] { x.Sylvester(wide, b, c, siPlus, opNone, opNone); },
                                        "not A.Quadratic");
        ExpectRaises<EKorvaneException>([&] { x.Sylvester(a, b, tall, siPlus, opNone, opNone); },
                                        "C.Rows <> A.Rows");
        ExpectRaises<EKorvaneException>([&] { x.Sylvester(a, a, c, siPlus, opNone, opNone); }, "C.Cols <> A.Cols");
    }
    TRix cc;
    cc.SetIt(2, 2, true, {1, 0, 0, 0, 0, 0, 1, 0});
    ExpectRaises<EKorvaneException>([&] { x.Sylvester(cplx, cplx, cc, siPlus, opNone, opNone); },
                                    kernels::MissingCoreMessage());
}

}  // namespace test_rix_matrix_functions
}  // namespace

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
        // Src as Self: the first three powers reach the refusals of Copy and Mul; from the
        // fourth on the first product or copy takes Src before Self is written.
        if (std::abs(k) == 1) {
            ExpectRaises<EKorvaneInvalidArgument>([&] { a.RixIntPower(a, k); }, "TKorvane.Copy: Vec = Self");
            continue;
        }
        if (std::abs(k) <= 3) {
            ExpectRaises<EKorvaneException>([&] { a.RixIntPower(a, k); }, "(Self = Rix1) or (Self = Rix2)");
            continue;
        }
        a.RixIntPower(a, k);
        EXPECT_TRUE(a.Equal(expected, Tol * Scale(expected)));
    }
    // Src as Self for an even and an odd power beyond four, and a negative one.
    for (const int k : {6, 5, -5}) {
        SCOPED_TRACE(k);
        TRix a, expected;
        a.SetIt(2, 2, false, {1, -1, 0.5, 0.75});
        expected.RixIntPower(a, k);
        a.RixIntPower(a, k);
        EXPECT_TRUE(a.Equal(expected, 0));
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

// SourceType chooses how the eigenvectors combine: a general SourceType inverts V even
// where AutoRixType decomposes the matrix as symmetric, V·f(Λ)·V⁻¹; a symmetric
// SourceType whose matrix AutoRixType decomposes as general takes the general rule too.
TEST(RixMatrixFunctions, SourceTypeChoosesTheRule) {
    TRix a, vl, vr, expected, f;
    TVec d;
    a.SetIt(3, 3, false, {2, -1, 0.5, -1, 3, -1, 0.5, -1, 4});
    a.SetAutoRixType(true);
    a.Eig(&vl, d, &vr, a.DetectRixType(false), vfEig, true);
    d.Sqr();
    expected.Copy(vr);
    for (int r = 0; r < 3; ++r) expected.Mul(d, 0, r * 3, 3);
    vr.Inv();
    TRix scaled;
    scaled.Copy(expected);
    expected.Mul(scaled, vr);
    f.RixFunction(a, {}, Square, mtGeneral);
    EXPECT_TRUE(f.Equal(expected, 0));

    // Not symmetric, declared symmetric: with AutoRixType the general decomposition and
    // the general rule, whose inverse of the complex eigenvectors needs the complex LU.
    TRix g;
    g.SetIt(2, 2, false, {1, 2, 0.5, 3});
    g.SetAutoRixType(true);
    ExpectRaises<EKorvaneException>([&] { f.RixFunction(g, {}, Square, mtSymmetric); },
                                    kernels::MissingCoreMessage("zgetrf"));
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

// An empty A or B: nothing to solve, and LAPACK is not handed arrays of leading dimension
// 0 (its illegal-value report): X is sized like C, the scale is 1 and Info 0.
TEST(RixSylvester, EmptyOrders) {
    TRix a, b, c, x;
    a.Size(1, 1);
    a.Size(0, 0);  // square (a new matrix is not)
    b.SetIt(2, 2, false, {1, 1, 0, 2});
    c.Size(0, 2);
    EXPECT_EQ(x.Sylvester(a, b, c, siPlus, opNone, opNone), 1);
    EXPECT_EQ(x.Info(), 0);
    EXPECT_EQ(x.Rows(), 0);
    EXPECT_EQ(x.Cols(), 2);
    c.Size(2, 0);
    EXPECT_EQ(x.Sylvester(b, a, c, siMinus, opTran, opNone), 1);
    EXPECT_EQ(x.Rows(), 2);
    EXPECT_EQ(x.Cols(), 0);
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
    // Before that error Self is sized like C and holds C's transpose, as LAPACK would read it.
    TRix b3, c23;
    b3.SetIt(3, 3, true, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    c23.SetIt(2, 3, true, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
    ExpectRaises<EKorvaneException>([&] { x.Sylvester(cplx, b3, c23, siPlus, opNone, opNone); },
                                    kernels::MissingCoreMessage());
    ASSERT_EQ(x.Rows(), 3);
    ASSERT_EQ(x.Cols(), 2);
    ASSERT_TRUE(x.Complex());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_TRUE(x.CValues(r, c) == c23.CValues(c, r)) << r << " " << c;
}

}  // namespace test_rix_matrix_functions
}  // namespace

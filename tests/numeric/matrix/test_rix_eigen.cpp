// Eigenvalues, eigenvectors and Schur forms against scipy (tools/numeric/eigen_reference.py):
// symmetric types against eigh, general ones as sets against eig with the eigenvector
// equations checked, Schur forms against schur of the transpose; the expansion of the
// real-pair encoding, the argument checks and the complex paths.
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
namespace test_rix_eigen {

namespace {

const double Tol = TPrecisionTraits::EigenTolerance;

TCplx Conj(const TCplx& z) { return TCplx(z.Re, -z.Im); }

// ‖A·v - λ·v‖ for column j of the complex V (right eigenvectors), or ‖v^H·A - λ·v^H‖
// (left ones), relative to the scale of A and |λ| + 1.
double Residual(const TRix& A, const TRix& V, int j, const TCplx& lambda, bool Left) {
    const int n = A.Rows();
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        TCplx sum(0, 0);
        for (int k = 0; k < n; ++k) {
            if (Left)
                sum = sum + Conj(Element(V, k, j)) * Element(A, k, i);
            else
                sum = sum + Element(A, i, k) * Element(V, k, j);
        }
        const TCplx v = Left ? Conj(Element(V, i, j)) : Element(V, i, j);
        worst = std::max(worst, Magnitude(sum - lambda * v));
    }
    return worst;
}

void ExpectUnitColumns(const TRix& V) {
    for (int j = 0; j < V.Cols(); ++j) {
        double norm = 0;
        for (int i = 0; i < V.Rows(); ++i) norm += std::pow(Magnitude(Element(V, i, j)), 2);
        EXPECT_NEAR(std::sqrt(norm), 1.0, Tol) << "column " << j;
    }
}

// Column j of V equals column j of the expected (row-major) matrix up to its sign.
void ExpectColumnsUpToSign(const TRix& V, const std::vector<double>& Expected, int n) {
    for (int j = 0; j < n; ++j) {
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += double(V.Values(i, j)) * Expected[size_t(i) * n + j];
        const double sign = dot < 0 ? -1 : 1;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(V.Values(i, j) * sign, Expected[size_t(i) * n + j], Tol) << "(" << i << ", " << j << ")";
    }
}

}  // namespace

// ---- symmetric types ----------------------------------------------------------------------------

TEST(RixEigen, SymmetricTypesAgreeWithEigh) {
    for (const OracleRow& row : EigenRows("eigh")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const int n = in.Count();
        TRix a;
        in.Matrix(a, n, n, false);
        const std::vector<double> d = in.Real(n), v = in.Real(n * n);
        const TRixType type = row.words.at(1) == "spd" ? mtSymmPosDef : mtSymmetric;

        TVec values;
        a.Eig(values, type);
        ASSERT_FALSE(values.Complex());
        ASSERT_EQ(values.Length(), n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(values.Values()[i], d[i], Tol * Scale(a));
        EXPECT_EQ(a.Info(), 0);

        TRix vl, vr;
        TVec dv;
        a.Eig(&vl, dv, &vr, type, vfEig, false);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(dv.Values()[i], d[i], Tol * Scale(a));
        ExpectColumnsUpToSign(vl, v, n);
        EXPECT_TRUE(vr.Equal(vl, 0));
        TRix only;
        a.Eig(&only, dv, nullptr, type, vfSchur, true);  // the form does not matter here
        ExpectColumnsUpToSign(only, v, n);
        a.Eig(&only, dv, &only, type, vfEig, false);  // one matrix as VL and VR
        ExpectColumnsUpToSign(only, v, n);
    }
}

// ---- general types --------------------------------------------------------------------------------

TEST(RixEigen, GeneralEigenvaluesAndVectorsAgreeWithEig) {
    for (const OracleRow& row : EigenRows("eig")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const int n = in.Count();
        TRix a;
        in.Matrix(a, n, n, false);
        const std::vector<TCplx> expected = in.Cplx(n);
        const double tol = Tol * Scale(a);

        TVec d;
        a.Eig(d, mtGeneral);
        ASSERT_TRUE(d.Complex());
        ExpectSameSet(ValuesOf(d), expected, tol);
        a.SetAutoRixType(true);  // the triangular matrix takes the same path as mtTriangle
        a.Eig(d, mtSymmetric);
        ExpectSameSet(ValuesOf(d), expected, tol);
        a.SetAutoRixType(false);

        // Left and right eigenvectors, expanded, satisfy their equations.
        TRix vl, vr;
        a.Eig(&vl, d, &vr, mtGeneral, vfEig, true);
        ExpectSameSet(ValuesOf(d), expected, tol);
        ASSERT_TRUE(vl.Complex() && vr.Complex());
        ExpectUnitColumns(vr);
        for (int j = 0; j < n; ++j) {
            EXPECT_LE(Residual(a, vr, j, d.CValues()[j], false), tol) << "right " << j;
            EXPECT_LE(Residual(a, vl, j, d.CValues()[j], true), tol) << "left " << j;
        }

        // The real-pair encoding: row j, or rows j and j + 1 of a pair, by rows.
        TRix pairs;
        TVec dp;
        a.Eig(nullptr, dp, &pairs, mtGeneral, vfEig, false);
        ASSERT_FALSE(pairs.Complex());
        for (int j = 0; j < n; ++j) {
            const bool second = d.CValues()[j].Im < 0;
            const bool first = d.CValues()[j].Im > 0;
            for (int i = 0; i < n; ++i) {
                const int base = second ? j - 1 : j;
                const TSample im = first || second ? pairs.Values(base + 1, i) : TSample(0);
                const TCplx v(pairs.Values(base, i), second ? -im : im);
                EXPECT_LE(Magnitude(v - vr.CValues(i, j)), tol) << i << ", " << j;
            }
        }

        // The direct DGEEV form gives the same expanded vectors.
        TRix vl2, vr2;
        TVec d2;
        a.Eig(d2, &vl2, &vr2);
        ExpectSameSet(ValuesOf(d2), ValuesOf(d), 0);
        EXPECT_TRUE(vl2.Equal(vl, tol));
        EXPECT_TRUE(vr2.Equal(vr, tol));
    }
}

TEST(RixEigen, RotationExpandsIntoConjugateColumns) {
    TRix a, vr;
    a.SetIt(2, 2, false, {0, -1, 1, 0});
    TVec d;
    a.Eig(nullptr, d, &vr, mtGeneral, vfEig, true);
    ASSERT_EQ(d.Length(), 2);
    EXPECT_EQ(d.CValues()[0], TCplx(0, 1));
    EXPECT_EQ(d.CValues()[1], TCplx(0, -1));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(vr.CValues(i, 1), Conj(vr.CValues(i, 0)));
    EXPECT_LE(Residual(a, vr, 0, d.CValues()[0], false), Tol);
}

// The expansion takes an eigenvalue whose imaginary part is below 2^-52 in magnitude as
// real: the pair ±1e-17·i of [[0, -e], [e, 0]] keeps its eigenvalues in D, and each of
// its two columns is the matching row of the real-pair encoding with zero imaginary
// parts (the real part's row, then the imaginary part's), in both expanding forms.
TEST(RixEigen, TinyImaginaryPartsExpandAsRealEigenvalues) {
    const TSample e = static_cast<TSample>(1e-17);
    TRix a, pairs, vr, direct;
    a.SetIt(3, 3, false, {2, 0, 0, 0, 0, -e, 0, e, 0});
    TVec d, dd;
    a.Eig(nullptr, d, &pairs, mtGeneral, vfEig, false);
    a.Eig(nullptr, d, &vr, mtGeneral, vfEig, true);
    a.Eig(dd, nullptr, &direct);
    int tiny = 0;
    for (int j = 0; j < 3; ++j) {
        const TCplx lambda = d.CValues()[j];
        EXPECT_TRUE(lambda == dd.CValues()[j]) << j;
        if (lambda.Im != 0) {
            ++tiny;
            EXPECT_EQ(std::fabs(double(lambda.Im)), double(e)) << j;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(vr.CValues(i, j) == TCplx(pairs.Values(j, i), 0)) << i << "," << j;
            EXPECT_TRUE(direct.CValues(i, j) == TCplx(pairs.Values(j, i), 0)) << "direct " << i << "," << j;
        }
    }
    EXPECT_EQ(tiny, 2);
}

// ---- Schur form ---------------------------------------------------------------------------------

// Read by rows VL holds T^T and VR holds Z^T, where Self^T = Z·T·Z^T (scipy's schur of the
// transpose); Z is orthogonal whatever Balance says, so Self = VR^T·VL·VR.
TEST(RixEigen, SchurFormAgreesWithScipy) {
    for (const OracleRow& row : EigenRows("schur")) {
        for (const TBalanceType balance : {btFull, btScale, btPerm, btNone}) {
            SCOPED_TRACE("line " + std::to_string(row.line) + ", balance " + std::to_string(balance));
            TRowCursor in(row);
            const int n = in.Count();
            TRix a;
            in.Matrix(a, n, n, false);
            a.SetBalance(balance);
            const std::vector<double> t = in.Real(n * n), z = in.Real(n * n);
            const double tol = Tol * Scale(a);

            TRix vl, vr;
            TVec d;
            a.Eig(&vl, d, &vr, mtGeneral, vfSchur, false);
            EXPECT_EQ(a.Info(), 0);
            // Column k of Z is row k of VR, up to its sign s_k; T(i, j) is VL(j, i) times s_i·s_j.
            std::vector<double> sign(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                double dot = 0;
                for (int i = 0; i < n; ++i) dot += double(vr.Values(k, i)) * z[size_t(i) * n + k];
                sign[k] = dot < 0 ? -1 : 1;
                for (int i = 0; i < n; ++i) EXPECT_NEAR(vr.Values(k, i) * sign[k], z[size_t(i) * n + k], tol);
            }
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    EXPECT_NEAR(vl.Values(j, i) * sign[i] * sign[j], t[size_t(i) * n + j], tol) << i << ", " << j;
            for (int j = 0; j < n; ++j) EXPECT_NEAR(d.CValues()[j].Re, vl.Values(j, j), tol);

            // Z orthogonal, and Self = VR^T·VL·VR.
            TRix ztz, tz, back;
            ztz.Mul(vr, vr, opTran, opNone);
            TRix eye;
            eye.Eye(n, n, false);
            EXPECT_TRUE(ztz.Equal(eye, tol));
            tz.Mul(vl, vr);
            back.Mul(vr, tz, opTran, opNone);
            EXPECT_TRUE(back.Equal(a, tol * 10));

            // Without VR the same form.
            TRix only;
            a.Eig(&only, d, nullptr, mtGeneral, vfSchur, false);
            EXPECT_TRUE(only.Equal(vl, tol));
        }
    }
}

// ---- checks and edge cases -----------------------------------------------------------------------

TEST(RixEigen, ArgumentChecksAndEmptyMatrices) {
    TRix a, v;
    TVec d;
    a.SetIt(2, 2, false, {1, 2, 3, 4});
    ExpectRaises<EKorvaneException>([&] { a.Eig(&a, d, nullptr, mtGeneral, vfEig, false); }, "VL = Self");
    ExpectRaises<EKorvaneException>([&] { a.Eig(&v, d, &a, mtGeneral, vfEig, false); }, "VR = Self");
    ExpectRaises<EKorvaneException>([&] { a.Eig(nullptr, d, nullptr, mtGeneral, vfEig, false); },
                                    "VL or VR must be <> nil!");
    // D has been made complex with n elements by then.
    EXPECT_EQ(d.Length(), 2);
    EXPECT_TRUE(d.Complex());
    ExpectRaises<EKorvaneException>([&] { a.Eig(nullptr, d, &v, mtGeneral, vfSchur, false); }, "V = nil");
    ExpectRaises<EKorvaneException>([&] { a.Eig(nullptr, d, &v, mtSymmetric, vfEig, false); }, "V = nil");
    ExpectRaises<EKorvaneException>([&] { a.Eig(nullptr, d, &v, mtSymmPosDef, vfEig, false); }, "VL = nil");
    ExpectRaises<EKorvaneException>([&] { a.Eig(d, mtBandGeneral); }, "RixType not supported");
    ExpectRaises<EKorvaneException>([&] { a.Eig(&v, d, nullptr, mtBandSymmPosDef, vfEig, false); },
                                    "RixType not supported");

    TRix wide;
    wide.SetIt(2, 3, false, {1, 2, 3, 4, 5, 6});
    ExpectRaises<EKorvaneException>([&] { wide.Eig(d, mtGeneral); }, "Quadratic = False");
    ExpectRaises<EKorvaneException>([&] { wide.Eig(&v, d, nullptr, mtGeneral, vfEig, false); },
                                    "Quadratic = False");
    ExpectRaises<EKorvaneException>([&] { wide.Eig(d, &v, nullptr); }, "Quadratic = False");

    TRix empty;
    empty.Size(2, 2);
    empty.Size(0, 0);
    d.Size(3);
    empty.Eig(d, mtGeneral);
    EXPECT_EQ(d.Length(), 0);
    empty.Eig(d, &v, nullptr);
    EXPECT_EQ(v.Rows(), 0);
    // Rows without columns: D gets Rows real zeros, not what its storage held.
    d.SetIt(false, {7, 8, 9});
    empty.Size(3, 0);
    empty.Eig(d, mtGeneral);
    ASSERT_EQ(d.Length(), 3);
    EXPECT_FALSE(d.Complex());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Values()[i], 0);

    const std::string notHere = "Korvane: TRix.EigSym not implemented for the targeted platform!";
    for (TRix* m : {&a, &empty}) {
        ExpectRaises<EKorvaneException>([&] { m->EigSym(d, v, 0.0, 1.0, 1e-6); }, notHere);
        ExpectRaises<EKorvaneException>([&] { m->EigSym(d, v, 0, 1, 1e-6); }, notHere);
        ExpectRaises<EKorvaneException>([&] { m->EigSym(d, 0, 1, 1e-6); }, notHere);
        ExpectRaises<EKorvaneException>([&] { m->EigSym(d, v); }, notHere);
        ExpectRaises<EKorvaneException>([&] { m->EigSym(d, 0.0, 1.0, 1e-6); }, notHere);
    }
}

TEST(RixEigen, ComplexMatricesEndInTheirErrors) {
    TRix c, v;
    c.SetIt(2, 2, true, {1, 1, 2, 0, 2, 0, 3, -1});
    TVec d;
    const std::string symmetric = "Eig: Complex symmetric matrix type not supported. Use general!";
    ExpectRaises<EKorvaneException>([&] { c.Eig(d, mtSymmetric); }, symmetric);
    ExpectRaises<EKorvaneException>([&] { c.Eig(&v, d, nullptr, mtSymmetric, vfEig, false); }, symmetric);
    for (const TRixType type : {mtHermitian, mtHermPosDef, mtSymmPosDef, mtTriangle, mtGeneral}) {
        SCOPED_TRACE(type);
        ExpectRaises<EKorvaneException>([&] { c.Eig(d, type); }, kernels::MissingCoreMessage());
        ExpectRaises<EKorvaneException>([&] { c.Eig(&v, d, &v, type, vfEig, true); }, kernels::MissingCoreMessage());
    }
    // The eigenvector form sizes each given matrix like Self before the complex driver.
    TRix vl, vr;
    vl.Size(1, 1);
    vr.Size(3, 1);
    ExpectRaises<EKorvaneException>([&] { c.Eig(&vl, d, &vr, mtGeneral, vfEig, true); },
                                    kernels::MissingCoreMessage());
    for (const TRix* m : {&vl, &vr}) EXPECT_TRUE(m->Rows() == 2 && m->Cols() == 2 && m->Complex());
    ExpectRaises<EKorvaneException>([&] { c.Eig(&v, d, nullptr, mtGeneral, vfSchur, false); },
                                    kernels::MissingCoreMessage());
    // So does the direct DGEEV form, and D is complex of Rows elements by then.
    vl.Size(1, 1);
    vr.Size(3, 1);
    d.Size(5, false);
    ExpectRaises<EKorvaneException>([&] { c.Eig(d, &vl, &vr); }, kernels::MissingCoreMessage());
    for (const TRix* m : {&vl, &vr}) EXPECT_TRUE(m->Rows() == 2 && m->Cols() == 2 && m->Complex());
    EXPECT_TRUE(d.Length() == 2 && d.Complex());
}

// A NaN keeps the QR iteration from converging: without balancing (which refuses a NaN
// outright) the main forms leave Info and RixError instead of raising.
TEST(RixEigen, NonConvergenceIsReported) {
    TRix a, v;
    a.SetIt(3, 3, false, {1, 2, 0, 3, 4, 5, 0, 6, 7});
    a.Values(1, 1) = NaN;
    a.SetBalance(btNone);
    TVec d;
    a.Eig(d, mtGeneral);
    EXPECT_GT(a.Info(), 0);
    EXPECT_EQ(a.RixError(), "Failed to find eigenvalues!");
    a.Eig(&v, d, nullptr, mtGeneral, vfSchur, false);
    EXPECT_GT(a.Info(), 0);
    EXPECT_EQ(a.RixError(), "Failed to find eigenvalues!");
    // DGEEV balances always: the NaN ends in LAPACK's illegal-value report.
    ExpectRaises<EKorvaneException>([&] { a.Eig(d, &v, nullptr); },
                                    "On entry to DGEBAL parameter number 3 had an illegal value.");
}

}  // namespace test_rix_eigen
}  // namespace

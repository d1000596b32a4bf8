// Type detection, inversion by type and the Cholesky factor: against scipy
// (tools/numeric/matrix/products_reference.py), the failure texts, the argument checks and the complex
// paths, which end in the missing-core error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_inverse {

namespace {

// LAPACK works in double precision in both builds; the single build narrows the result.
const double Tol = std::max(TPrecisionTraits::Tolerance, TPrecisionTraits::LapackTolerance);

void SetRows(TRix& m, int n, const std::vector<double>& values, size_t at = 0) {
    m.Size(n, n);
    for (int i = 0; i < n * n; ++i) m.Values()[i] = static_cast<TSample>(values.at(at + i));
}

}  // namespace

// ---- detection ----------------------------------------------------------------------------

TEST(RixTypeDetection, CaseTable) {
    const TSample nearTwo = static_cast<TSample>(2 + 4 * TPrecisionTraits::Epsilon);
    struct TCase {
        const char* Name;
        int Rows, Cols;
        bool Complex;
        std::vector<TSample> Values;  // row by row; complex: real, imaginary
        bool CheckPosDef;
        TRixType Type;
        TTriangleForm Form;  // after detection (tfLower beforehand)
    } cases[] = {
        {"2 x 3 general, form untouched", 2, 3, false, {1, 0, 0, 0, 1, 0}, false, mtGeneral, tfLower},
        {"identity", 3, 3, false, {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, mtSymmetric, tfLower},
        {"identity, positive definite", 3, 3, false, {1, 0, 0, 0, 1, 0, 0, 0, 1}, true, mtSymmPosDef, tfLower},
        {"lower triangle", 3, 3, false, {1, 0, 0, 2, 3, 0, 4, 5, 6}, false, mtTriangle, tfLower},
        {"upper triangle", 3, 3, false, {1, 2, 4, 0, 3, 5, 0, 0, 6}, true, mtTriangle, tfUpper},
        {"general", 2, 2, false, {1, 2, 3, 4}, false, mtGeneral, tfUpper},
        {"symmetry is exact", 2, 2, false, {1, 2, nearTwo, 1}, false, mtGeneral, tfUpper},
        {"diagonal never examined", 2, 2, false, {-5, 2, 2, 7}, false, mtSymmetric, tfUpper},
        {"symmetric indefinite", 2, 2, false, {1, 2, 2, 1}, true, mtSymmetric, tfUpper},
        {"symmetric positive definite", 2, 2, false, {2, 1, 1, 2}, true, mtSymmPosDef, tfUpper},
        {"complex symmetric", 2, 2, true, {1, 1, 2, 3, 2, 3, 4, 0}, false, mtSymmetric, tfUpper},
        {"complex Hermitian", 2, 2, true, {1, 1, 2, 3, 2, -3, 4, 0}, false, mtHermitian, tfUpper},
        {"complex real-symmetric is Hermitian", 2, 2, true, {1, 0, 2, 0, 2, 0, 4, 0}, false, mtHermitian, tfUpper},
        {"complex upper triangle", 2, 2, true, {1, 1, 2, 3, 0, 0, 4, 0}, false, mtTriangle, tfUpper},
        {"complex NaN equals NaN", 2, 2, true, {1, 0, NaN, 1, NaN, 1, 1, 0}, false, mtHermitian, tfUpper},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRix m;
        m.Size(c.Rows, c.Cols, c.Complex);
        std::copy(c.Values.begin(), c.Values.end(), m.Values());
        m.SetTriangleForm(tfLower);
        EXPECT_EQ(m.DetectRixType(c.CheckPosDef), c.Type);
        EXPECT_EQ(m.TriangleForm(), c.Form);
        EXPECT_EQ(m.Info(), 0);
        EXPECT_TRUE(std::equal(c.Values.begin(), c.Values.end(), m.Values(),
                               [](TSample a, TSample b) { return a == b || (a != a && b != b); }));
    }
    // Positive definiteness of complex data needs the complex Cholesky factorisation.
    TRix h;
    h.Size(2, 2, true);
    const TSample values[] = {2, 0, 1, 1, 1, -1, 2, 0};
    std::copy(values, values + 8, h.Values());
    ExpectRaises<EKorvaneException>([&] { h.DetectRixType(true); }, kernels::MissingCoreMessage("zpotrf"));
    // So does a 0 x 0 complex matrix (symmetric, nothing to compare). A 0 x 0 real one is
    // positive definite, and the test sets Info back to 0.
    h.Size(0, 0, true);
    ExpectRaises<EKorvaneException>([&] { h.DetectRixType(true); }, kernels::MissingCoreMessage("zpotrf"));
    TRix empty;
    empty.SetIt(2, 2, false, {1, 2, 2, 4});
    empty.Inv();
    ASSERT_NE(empty.Info(), 0);
    empty.Size(0, 0);
    EXPECT_EQ(empty.DetectRixType(true), mtSymmPosDef);
    EXPECT_EQ(empty.Info(), 0);
}

// ---- inversion --------------------------------------------------------------------------

// Rows: inv type form unit gen, then n seed and the whole matrix after Inv.
TEST(RixInverse, InverseByTypeAgreesWithScipy) {
    for (const OracleRow& row : ReferenceRows("inv")) {
        SCOPED_TRACE(RowText(row));
        const int n = int(row.values[0]);
        TRix m;
        MakeMatrix(m, row.words[4], n, n, int(row.values[1]), false);
        m.SetTriangleForm(FormOf(row.words[2]));
        m.SetTriangleUnit(row.words[3] == "unit");
        m.Inv(RixTypeOf(row.words[1]));
        EXPECT_TRUE(MatchesResult(m, n, n, row.values, 2, Tol));
        EXPECT_EQ(m.Info(), 0);
        EXPECT_EQ(m.RixError(), "");
    }
}

// The stored triangle TriangleForm names is inverted, whatever the other one holds; with
// AutoRixType the detected form decides.
TEST(RixInverse, TriangleInverseTimesTriangleIsIdentity) {
    for (TTriangleForm form : {tfLower, tfUpper})
        for (bool unit : {false, true})
            for (bool detect : {false, true}) {
                SCOPED_TRACE(testing::Message() << (form == tfLower ? "lower" : "upper") << (unit ? " unit" : "")
                                                << (detect ? " detected" : ""));
                const int n = 5;
                TRix t, inv;
                // Garbage in the other triangle unless the type is to be detected.
                MakeMatrix(t, detect ? (form == tfLower ? "lower" : "upper") : "full", n, n, 4, false);
                for (int i = 0; i < n; ++i) t.Values(i, i) = unit ? 1 : static_cast<TSample>(2 + i);
                inv.Assign(t);
                inv.SetTriangleForm(form);
                inv.SetTriangleUnit(unit);
                inv.SetAutoRixType(detect);
                inv.Inv(detect ? mtGeneral : mtTriangle);
                ASSERT_EQ(inv.RixError(), "");
                // The triangles as matrices: zeros beyond them, ones on a unit diagonal.
                const auto entry = [&](const TRix& m, int r, int c) -> double {
                    if (form == tfLower ? c > r : c < r) return 0;
                    if (r == c && unit) return 1;
                    return m.Values(r, c);
                };
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < n; ++c) {
                        double sum = 0;
                        for (int k = 0; k < n; ++k) sum += entry(inv, r, k) * entry(t, k, c);
                        EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 100 * Tol) << r << "," << c;
                    }
            }
}

// Rows: invfail type form, then n, the matrix row by row and LAPACK's info.
TEST(RixInverse, FailuresLeaveInfoAndText) {
    for (const OracleRow& row : ReferenceRows("invfail")) {
        SCOPED_TRACE(RowText(row));
        const int n = int(row.values[0]);
        const int info = int(row.values.back());
        const std::string k = std::to_string(info);
        const TRixType type = RixTypeOf(row.words[1]);
        TRix m;
        SetRows(m, n, row.values, 1);
        m.SetTriangleForm(FormOf(row.words[2]));
        m.Inv(type);
        EXPECT_EQ(m.Info(), info);
        const std::string expected =
            type == mtGeneral      ? "LU factorization: U(" + k + "," + k + ") = 0 (singular)"
            : type == mtSymmPosDef ? "Cholesky: leading minor of order " + k + " is not positive definite"
            : type == mtSymmetric  ? "Bunch Kauffman: singular at D(" + k + "," + k + ") = 0"
                                   : "Triangle: Erorr at inverse:" + k;
        EXPECT_EQ(m.RixError(), expected);
    }
    // A failed factorisation leaves the factors computed so far: LU of the transpose.
    TRix m;
    SetRows(m, 2, {2, 4, 1, 2});
    m.Inv();
    EXPECT_EQ(m.Info(), 2);
    EXPECT_EQ(m.Values(0, 0), 4);
    EXPECT_EQ(m.Values(1, 0), 2);
    EXPECT_EQ(m.Values(0, 1), 0.5);
    EXPECT_EQ(m.Values(1, 1), 0);
    // The next call starts with an empty text.
    m.Size(0, 0);
    m.Inv();
    EXPECT_EQ(m.RixError(), "");
}

TEST(RixInverse, ArgumentsTypesAndComplexData) {
    TRix m;
    m.Size(0, 3);
    EXPECT_EQ(&m.Inv(), &m);
    m.Size(2, 3);
    ExpectRaises<EKorvaneException>([&] { m.Inv(); }, "Quadratic = False");
    MakeMatrix(m, "full", 3, 3, 1, false);
    for (TRixType band : {mtBandSymmPosDef, mtBandHermPosDef, mtBandGeneral})
        ExpectRaises<EKorvaneException>([&] { m.Inv(band); }, "RixType not supported");

    // Real Hermitian data are symmetric: inverted like mtSymmetric.
    TRix h, s;
    MakeMatrix(h, "sym", 4, 4, 2, false);
    s.Assign(h);
    h.Inv(mtHermitian);
    s.Inv(mtSymmetric);
    EXPECT_EQ(h.RixError(), "");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(h.Values()[i], s.Values()[i]);

    // AutoRixType sends a symmetric positive definite matrix to the symmetric indefinite
    // path (no positive-definiteness test): the inverse is the same.
    TRix spd, auto_;
    MakeMatrix(spd, "spd", 4, 4, 3, false);
    auto_.Assign(spd);
    auto_.SetAutoRixType(true);
    auto_.Inv(mtGeneral);
    spd.Inv(mtSymmPosDef);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(auto_.Values()[i], spd.Values()[i], Tol);

    // Every complex path ends in the missing-core error of its entry point.
    const std::pair<TRixType, std::string> complexPaths[] = {
        {mtSymmPosDef, kernels::MissingCoreMessage("zpotrf")}, {mtHermPosDef, kernels::MissingCoreMessage("zpotrf")},
        {mtSymmetric, kernels::MissingCoreMessage("zsytrf")},  {mtHermitian, kernels::MissingCoreMessage()},
        {mtTriangle, kernels::MissingCoreMessage()},           {mtGeneral, kernels::MissingCoreMessage("zgetrf")},
    };
    TRix c;
    MakeMatrix(c, "full", 3, 3, 1, true);
    for (const auto& [type, message] : complexPaths) {
        SCOPED_TRACE(type);
        ExpectRaises<EKorvaneException>([&, type = type] { c.Inv(type); }, message);
    }
}

// ---- Cholesky ----------------------------------------------------------------------------

// Rows: chol form, then n seed and the whole matrix after the factorisation.
TEST(RixCholesky, AgreesWithScipy) {
    for (const OracleRow& row : ReferenceRows("chol")) {
        SCOPED_TRACE(RowText(row));
        const int n = int(row.values[0]);
        TRix m;
        MakeMatrix(m, "spd", n, n, int(row.values[1]), false);
        m.SetTriangleForm(FormOf(row.words[1]));
        EXPECT_TRUE(m.Cholesky());
        EXPECT_EQ(m.Info(), 0);
        EXPECT_TRUE(MatchesResult(m, n, n, row.values, 2, Tol));
    }
}

TEST(RixCholesky, FailureArgumentsAndComplexData) {
    TRix m;
    SetRows(m, 3, {4, 2, 0, 2, 1, 0, 0, 0, 1});
    EXPECT_FALSE(m.Cholesky());
    EXPECT_EQ(m.Info(), 2);
    EXPECT_EQ(m.RixError(), "Cholesky: leading minor of order 2 is not positive definite");
    // A success does not clear an older text.
    SetRows(m, 2, {2, 1, 1, 2});
    EXPECT_TRUE(m.Cholesky());
    EXPECT_EQ(m.RixError(), "Cholesky: leading minor of order 2 is not positive definite");

    // A 0 x 0 matrix factorises at once, without handing LAPACK a leading dimension of 0.
    m.Size(0, 0);
    EXPECT_TRUE(m.Cholesky());
    EXPECT_EQ(m.Info(), 0);

    m.Size(2, 3);
    ExpectRaises<EKorvaneException>([&] { m.Cholesky(); }, "not Quadratic");
    MakeMatrix(m, "full", 2, 2, 1, true);
    ExpectRaises<EKorvaneException>([&] { m.Cholesky(); }, kernels::MissingCoreMessage("zpotrf"));
}

}  // namespace test_rix_inverse
}  // namespace

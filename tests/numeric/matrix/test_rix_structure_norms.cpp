// Norms and trace against numpy.linalg.norm (1, inf, 'fro') and numpy.trace, triangles
// against tril/triu (tools/numeric/matrix/structure_reference.py), the copies of overlapping blocks,
// and the tolerance comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "tests/support/structure_reference.h"

namespace {
namespace test_rix_structure_norms {

namespace {

constexpr double Tol = TPrecisionTraits::Tolerance;

}  // namespace

// Rows: norms real|complex | rows cols seed | Norm1 NormInf NormFro TraceRe TraceIm.
TEST(RixNorms, NormsAndTraceAgreeWithNumpy) {
    for (const OracleRow& row : StructureRows("norms")) {
        SCOPED_TRACE(StructureRowText(row));
        const auto& v = row.values;
        TRix m;
        MakeFormula(m, int(v[0]), int(v[1]), int(v[2]), row.words[1] == "complex");
        EXPECT_TRUE(OracleClose(m.Norm1(), v[3], Tol)) << m.Norm1() << " vs " << v[3];
        EXPECT_TRUE(OracleClose(m.NormInf(), v[4], Tol)) << m.NormInf() << " vs " << v[4];
        EXPECT_TRUE(OracleClose(m.NormFro(), v[5], Tol)) << m.NormFro() << " vs " << v[5];
        const TCplx t = m.Trace();
        EXPECT_TRUE(OracleClose(t.Re, v[6], Tol) && OracleClose(t.Im, v[7], Tol)) << t.Re << " " << t.Im;
    }
}

// The trace is the running sum of the diagonal in the sample type: a quarter ulp of 1
// added to 1 is lost, as it is in that sum. Only a running sum that overflows while the
// trace is finite is taken again in a wider type.
TEST(RixNorms, TraceIsTheRunningSumOfTheDiagonal) {
    const TSample eps = std::numeric_limits<TSample>::epsilon();
    const TSample big = std::numeric_limits<TSample>::max();
    TRix m;
    SetRows(m, {{1, 5, 0}, {7, eps / 4, 0}, {0, 0, -1}});
    EXPECT_EQ(m.Trace().Re, 0);
    m.SetIt(3, 3, true, {1, 1, 0, 0, 0, 0, 0, 0, eps / 4, eps / 4, 0, 0, 0, 0, 0, 0, -1, -1});
    EXPECT_TRUE(m.Trace() == TCplx(0, 0));
    // Overflowing running sums.
    SetRows(m, {{big, 0, 0}, {0, big, 0}, {0, 0, -big}});
    EXPECT_EQ(m.Trace().Re, big);
    m.SetIt(2, 2, true, {1, big, 0, 0, 0, 0, 2, big});
    EXPECT_TRUE(m.Trace() == TCplx(3, INF));
    m.SetIt(3, 3, true, {big, 1, 0, 0, 0, 0, 0, 0, big, 2, 0, 0, 0, 0, 0, 0, -big, 3});
    EXPECT_TRUE(m.Trace() == TCplx(big, 6));
    // An infinite element stays.
    SetRows(m, {{INF, 0}, {0, -big}});
    EXPECT_EQ(m.Trace().Re, INF);
}

TEST(RixNorms, SmallCasesEmptyAndNaN) {
    TRix m;
    SetRows(m, {{1, -2}, {3, 4}});
    EXPECT_EQ(m.Norm1(), 6);
    EXPECT_EQ(m.NormInf(), 7);
    EXPECT_TRUE(OracleClose(m.NormFro(), std::sqrt(30.0), Tol));
    SetRows(m, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(m.Trace() == TCplx(6, 0));
    // The Frobenius norm is the L2 norm of all elements.
    TRix many;
    many.Size(40, 25);
    for (int i = 0; i < many.Length(); ++i) many.Values()[i] = static_cast<TSample>(0.1 * ((i * 37) % 101) - 3.3);
    EXPECT_EQ(many.NormFro(), double(many.NormL2()));
    many.Size(20, 25, true);
    EXPECT_EQ(many.NormFro(), double(many.NormL2()));
    // Large values: the squares of the Frobenius norm do not overflow.
    const TSample big = std::numeric_limits<TSample>::max() / 4;
    SetRows(m, {{big, big}});
    EXPECT_TRUE(OracleClose(m.NormFro(), double(big) * std::sqrt(2.0), Tol));
    m.Size(0, 0);
    EXPECT_TRUE(std::isnan(m.Norm1()));
    EXPECT_TRUE(std::isnan(m.NormInf()));
    EXPECT_TRUE(std::isnan(m.NormFro()));
    EXPECT_TRUE(m.Trace() == TCplx(0, 0));
    // The column sums go through the sum kernel in the sample type, the row sums through
    // BLAS DASUM in double: 1 + x with x just above half an ulp of 1 rounds up to the next
    // sample, where a wider sum rounded twice would give 1.
    const TSample eps = std::numeric_limits<TSample>::epsilon();
    const TSample x = eps / 2 + eps / 65536;
    SetRows(m, {{1}, {x}});
    EXPECT_EQ(m.Norm1(), double(static_cast<TSample>(1.0 + double(x))));
    SetRows(m, {{1, x}});
    EXPECT_EQ(m.NormInf(), 1.0 + double(x));
    m.SetIt(1, 2, true, {1, 0, 0, x});
    EXPECT_EQ(m.NormInf(), 1.0 + double(x));
    // A NaN element makes its column and row sums NaN, and so the norms.
    SetRows(m, {{1, 100}, {NaN, 2}});
    EXPECT_TRUE(std::isnan(m.Norm1()));
    EXPECT_TRUE(std::isnan(m.NormInf()));
    EXPECT_TRUE(std::isnan(m.NormFro()));
}

// Rows: tril|triu real|complex diag|nodiag | rows cols seed | result, zeros elsewhere.
TEST(RixNorms, TrianglesLikeTrilAndTriu) {
    for (const std::string kind : {"tril", "triu"}) {
        for (const OracleRow& row : StructureRows(kind)) {
            SCOPED_TRACE(StructureRowText(row));
            const auto& v = row.values;
            const bool complex = row.words[1] == "complex";
            const bool diagonal = row.words[2] == "diag";
            TRix src, self;
            MakeFormula(src, int(v[0]), int(v[1]), int(v[2]), complex);
            MakeFormula(self, 2, 2, 1, !complex);
            if (kind == "tril")
                self.LowerTriangle(src, true, diagonal);
            else
                self.UpperTriangle(src, true, diagonal);
            EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 3, 0));
        }
    }
}

TEST(RixNorms, TrianglesWithoutZeroingOrSizing) {
    TRix src, self, want;
    SetRows(src, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Without zeroing, the other part keeps what Self held.
    SetRows(self, {{-1, -2, -3}, {-4, -5, -6}, {-7, -8, -9}});
    self.LowerTriangle(src, false, false);
    SetRows(want, {{-1, -2, -3}, {4, -5, -6}, {7, 8, -9}});
    EXPECT_TRUE(SameMatrix(self, want));
    // A larger Self takes the overlap only; the zeroing covers all of it.
    self.Size(3, 4);
    self.SetVal(-1);
    self.CopyUpperTriangle(src, true, true);
    SetRows(want, {{1, 2, 3, -1}, {0, 5, 6, -1}, {0, 0, 9, -1}});
    EXPECT_TRUE(SameMatrix(self, want));
    // A smaller one the block it shares with Rix.
    self.Size(2, 2);
    self.SetVal(-1);
    self.CopyLowerTriangle(src, false, true);
    SetRows(want, {{1, -1}, {4, 5}});
    EXPECT_TRUE(SameMatrix(self, want));
}

TEST(RixNorms, TriangleRefusals) {
    TRix a, c;
    SetRows(a, {{1, 2}, {3, 4}});
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.LowerTriangle(a, true, true); }, "TRix.LowerTriangle: Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.UpperTriangle(a, true, true); }, "TRix.UpperTriangle: Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.CopyUpperTriangle(a, true, true); },
                                          "TRix.UpperTriangle: Rix = Self");
    // Without sizing the kinds must agree, whatever ConditionCheck: the copy would
    // read complex values into real storage.
    SetCplxRows(c, {{TCplx(1, 1), TCplx(2, 2)}, {TCplx(3, 3), TCplx(4, 4)}});
    a.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.CopyLowerTriangle(c, true, true); },
                                          "TRix.LowerTriangle: Rix.Complex <> Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.CopyUpperTriangle(a, true, true); },
                                          "TRix.UpperTriangle: Rix.Complex <> Complex");
    EXPECT_EQ(a(1, 0), 3);
}

TEST(RixNorms, EqualWithTolerances) {
    struct TCase {
        const char* Name;
        double A, B, Tolerance;
        TCompare Compare;
        bool Equal;
    };
    const TCase cases[] = {
        {"exact", 1, 1, 0, cmpAbsolute, true},
        {"exact differs", 1, 1.5, 0, cmpAbsolute, false},
        {"absolute inside", 1, 1.25, 0.25, cmpAbsolute, true},
        {"absolute outside", 1, 1.5, 0.25, cmpAbsolute, false},
        {"relative inside", 1000000, 1000000.5, 1e-6, cmpRelative, true},
        {"relative outside", 1000, 1001, 1e-6, cmpRelative, false},
        {"NaN with NaN", NaN, NaN, 0, cmpAbsolute, true},
        {"infinities of either sign", INF, -INF, 0, cmpAbsolute, true},
        {"infinity with a number", INF, 1, 1e30, cmpAbsolute, false},
        {"NaN with a number", NaN, 1, 1e30, cmpRelative, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRix a, b;
        SetRows(a, {{2, c.A}});
        SetRows(b, {{2, c.B}});
        EXPECT_EQ(a.Equal(b, c.Tolerance, c.Compare), c.Equal);
        if (c.Compare == cmpAbsolute) {
            EXPECT_EQ(a.Equal(b, c.Tolerance), c.Equal);
        }
        // Complex data compare their parts apart.
        TRix ac, bc;
        SetCplxRows(ac, {{TCplx(2, TSample(c.A))}});
        SetCplxRows(bc, {{TCplx(2, TSample(c.B))}});
        EXPECT_EQ(ac.Equal(bc, c.Tolerance, c.Compare), c.Equal);
    }
}

TEST(RixNorms, EqualShapesZeroToleranceAndSelf) {
    TRix a, b;
    SetRows(a, {{1, 2}, {3, 4}});
    SetRows(b, {{1, 2, 0}, {3, 4, 0}});
    EXPECT_FALSE(a.Equal(b, 1e30));
    SetRows(b, {{1, 2, 3, 4}});
    EXPECT_FALSE(a.Equal(b, 1e30));
    b.Copy(a);
    b.ExtendToComplex(true);
    EXPECT_FALSE(a.Equal(b, 1e30));
    // Below ZeroTolerance both magnitudes count as 0 and the scale as 1.
    SetRows(a, {{1e-20}});
    SetRows(b, {{2e-20}});
    a.SetZeroTolerance(TSample(1e-19));
    EXPECT_TRUE(a.Equal(b, 1e-6, cmpRelative));
    a.SetZeroTolerance(0);
    EXPECT_FALSE(a.Equal(b, 1e-21, cmpRelative));
    a.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { (void)a.Equal(a, 0); }, "Invalid params: X is equal to Self");
    a.SetConditionCheck(false);
    EXPECT_TRUE(a.Equal(a, 0));
}

}  // namespace test_rix_structure_norms
}  // namespace

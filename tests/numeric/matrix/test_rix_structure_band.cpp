// Band storage: packing against the ab layout of scipy.linalg.solve_banded (the script
// solves every case with it, and the symmetric positive definite ones with both triangle
// forms of solveh_banded), unpacking back, and the refusals.
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/korvane_test_support.h"
#include "numeric/matrix/rix.h"
#include "tests/support/structure_reference.h"

namespace {
namespace test_rix_structure_band {

// Rows: band | SuperDiag SubDiag | dense input | band matrix.
TEST(RixBand, PacksLikeSolveBandedAndUnpacksBack) {
    for (const OracleRow& row : StructureRows("band")) {
        SCOPED_TRACE(StructureRowText(row));
        TRix dense, band, want, back;
        const size_t at = ReadMatrix(dense, row.values, 2);
        ReadMatrix(want, row.values, at);
        dense.DenseToBanded(band, 1000);
        EXPECT_EQ(band.SuperDiag(), int(row.values[0]));
        EXPECT_EQ(band.SubDiag(), int(row.values[1]));
        EXPECT_TRUE(SameMatrix(band, want));
        if (!dense.Complex() && dense.Rows() == dense.Cols()) {
            back.BandedToDense(band);
            EXPECT_TRUE(SameMatrix(back, dense));
        }
    }
}

TEST(RixBand, WidthsOfDiagonalZeroAndTinyElements) {
    TRix a, b;
    // A zero matrix: no diagonals besides the main one, all 0.
    a.Size(3, 4, false);
    a.SetZero();
    a.DenseToBanded(b, 0);
    EXPECT_EQ(b.SuperDiag(), 0);
    EXPECT_EQ(b.SubDiag(), 0);
    TRix zero;
    zero.Size(1, 4, false);
    zero.SetZero();
    EXPECT_TRUE(SameMatrix(b, zero));
    // A complex element whose squared magnitude underflows still counts.
    const TSample tiny = std::numeric_limits<TSample>::min();
    a.Size(3, 3, true);
    a.SetZero();
    a.CValues(2, 0) = TCplx(tiny, 0);
    a.CValues(0, 1) = TCplx(0, -tiny);
    a.DenseToBanded(b, 100);
    EXPECT_EQ(b.SuperDiag(), 1);
    EXPECT_EQ(b.SubDiag(), 2);
    EXPECT_TRUE(At(b, 3, 0) == TCplx(tiny, 0));
    EXPECT_TRUE(At(b, 0, 1) == TCplx(0, -tiny));
}

TEST(RixBand, ElementLimitLeavesTheMainDiagonalOut) {
    TRix a, b;
    SetRows(a, {{1, 2, 0, 0}, {3, 4, 5, 0}, {0, 6, 7, 8}, {0, 0, 9, 10}});
    SetRows(b, {{42}});
    b.SetSuperDiag(5);
    ExpectRaises<EKorvaneException>([&] { a.DenseToBanded(b, 7); }, "(SuperDiag+SubDiag)*Cols > MaxElemCount");
    EXPECT_EQ(b.Rows(), 1);
    EXPECT_EQ(b.SuperDiag(), 5);
    EXPECT_EQ(b(0, 0), 42);
    a.DenseToBanded(b, 8);
    EXPECT_EQ(b.Rows(), 3);
    EXPECT_EQ(b(0, 0), 0);
    EXPECT_EQ(b(2, 3), 0);
}

TEST(RixBand, SelfAsSourceOrDestination) {
    TRix a, want, dense;
    SetRows(a, {{1, 2, 0}, {3, 4, 5}, {0, 6, 7}});
    dense.Copy(a);
    a.DenseToBanded(want, 100);
    a.DenseToBanded(a, 100);
    EXPECT_TRUE(SameMatrix(a, want));
    EXPECT_EQ(a.SuperDiag(), 1);
    a.BandedToDense(a);
    EXPECT_TRUE(SameMatrix(a, dense));
}

TEST(RixBand, UnpackingRefusals) {
    TRix band, self;
    SetRows(self, {{9}});
    SetCplxRows(band, {{TCplx(1, 1), TCplx(2, 0)}});
    ExpectRaises<EKorvaneException>([&] { self.BandedToDense(band); }, "A.Complex = True");
    // A band matrix with fewer rows than its widths need is refused before Self changes.
    SetRows(band, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    band.SetSuperDiag(1);
    band.SetSubDiag(3);
    ExpectRaises<EKorvaneException>([&] { self.BandedToDense(band); }, "SubDiag+SuperDiag+1 <> Rows");
    EXPECT_EQ(self.Rows(), 1);
    EXPECT_EQ(self(0, 0), 9);
    // With widths that match, the corners of the layout are not read; with more rows than
    // they need, the rows beyond SuperDiag + SubDiag are not read either.
    TRix want;
    for (const int sub : {2, 1}) {
        SCOPED_TRACE(sub);
        band.SetSubDiag(sub);
        self.BandedToDense(band);
        // Band row k holds diagonal r - c = k - 1: (0,1) from row 0, (1,0) from row 2, ...
        if (sub == 2)
            SetRows(want, {{5, 2, 0, 0}, {9, 6, 3, 0}, {13, 10, 7, 4}, {0, 14, 11, 8}});
        else
            SetRows(want, {{5, 2, 0, 0}, {9, 6, 3, 0}, {0, 10, 7, 4}, {0, 0, 11, 8}});
        EXPECT_TRUE(SameMatrix(self, want));
    }
}

// Negative widths (a stream or a component stream may give them) name no band row: the
// matrix is unpacked to zeros, also where their sum leaves the integer range.
TEST(RixBand, NegativeWidthsUnpackNothing) {
    TRix band, self, want;
    SetRows(band, {{1, 2}, {3, 4}});
    SetRows(want, {{0, 0}, {0, 0}});
    const std::pair<int, int> widths[] = {{-1, 0}, {0, -1}, {-3, 2}, {INT32_MIN, -1}, {-1, INT32_MIN}};
    for (const auto& [super, sub] : widths) {
        SCOPED_TRACE(std::to_string(super) + " / " + std::to_string(sub));
        band.SetSuperDiag(super);
        band.SetSubDiag(sub);
        SetRows(self, {{9}});
        self.BandedToDense(band);
        EXPECT_TRUE(SameMatrix(self, want));
    }
}

}  // namespace test_rix_structure_band
}  // namespace

// Flips, rotation, transposition and row sorts against numpy (flipud, fliplr, rot90,
// transpose, conj().T and stable argsort; tools/numeric/matrix/structure_reference.py), in place and
// into another matrix, then the refusals and the orders numpy has no word for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/support/korvane_test_support.h"
#include "numeric/matrix/rix.h"
#include "tests/support/structure_reference.h"

namespace {
namespace test_rix_structure_reorder {

namespace {

using TIntoOther = std::function<void(TRix& Self, const TRix& Src)>;
using TInPlace = std::function<void(TRix& Self)>;

struct TReorder {
    TIntoOther IntoOther;
    TInPlace InPlace;  // empty: no in-place form
};

const std::map<std::string, TReorder>& Reorders() {
    static const std::map<std::string, TReorder> table = {
        {"flipud", {[](TRix& s, const TRix& x) { s.FlipVer(x); }, [](TRix& s) { s.FlipVer(); }}},
        {"fliplr", {[](TRix& s, const TRix& x) { s.FlipHor(x); }, [](TRix& s) { s.FlipHor(); }}},
        {"transpose", {[](TRix& s, const TRix& x) { s.Transp(x); }, [](TRix& s) { s.Transp(); }}},
        {"adjung", {[](TRix& s, const TRix& x) { s.Adjung(x); }, [](TRix& s) { s.Adjung(); }}},
        {"rot90", {[](TRix& s, const TRix& x) { s.Rotate90(x); }, nullptr}},
    };
    return table;
}

}  // namespace

// Rows: <op> real|complex | rows cols seed | result. Self starts as a matrix of another
// shape and kind; the in-place forms run on a copy of the input.
TEST(RixReorder, MovesElementsLikeNumpy) {
    for (const auto& [name, op] : Reorders()) {
        for (const OracleRow& row : StructureRows(name)) {
            SCOPED_TRACE(StructureRowText(row));
            const auto& v = row.values;
            TRix src, self, inPlace;
            MakeFormula(src, int(v[0]), int(v[1]), int(v[2]), row.words[1] == "complex");
            MakeFormula(self, 3, 2, 9, row.words[1] != "complex");
            op.IntoOther(self, src);
            EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 3, 0));
            EXPECT_EQ(self.Quadratic(), self.Rows() == self.Cols());
            if (op.InPlace) {
                inPlace.Copy(src);
                op.InPlace(inPlace);
                EXPECT_TRUE(MatchesResult(inPlace, inPlace.Rows(), inPlace.Cols(), v, 3, 0));
                EXPECT_EQ(inPlace.Quadratic(), inPlace.Rows() == inPlace.Cols());
            }
        }
    }
}

// Rows: sortasc|sortdesc real|complex | rows cols seed col | result. The formula columns
// repeat values, so the rows with equal keys show that their order is kept.
TEST(RixReorder, SortsRowsLikeStableArgsort) {
    for (const std::string kind : {"sortasc", "sortdesc"}) {
        for (const OracleRow& row : StructureRows(kind)) {
            SCOPED_TRACE(StructureRowText(row));
            const auto& v = row.values;
            TRix m;
            MakeFormula(m, int(v[0]), int(v[1]), int(v[2]), row.words[1] == "complex");
            if (kind == "sortasc")
                m.SortAscend(int(v[3]));
            else
                m.SortDescend(int(v[3]));
            EXPECT_TRUE(MatchesResult(m, m.Rows(), m.Cols(), v, 4, 0));
        }
    }
}

TEST(RixReorder, SortOrdersOfComplexKeysAndNaN) {
    TRix m, want;
    // |Re| + |Im|: 3 < 4, although |3| > |-2 - 2i|.
    SetCplxRows(m, {{TCplx(-2, -2), TCplx(1, 0)}, {TCplx(3, 0), TCplx(2, 0)}});
    m.SortAscend(0);
    SetCplxRows(want, {{TCplx(3, 0), TCplx(2, 0)}, {TCplx(-2, -2), TCplx(1, 0)}});
    EXPECT_TRUE(SameMatrix(m, want));
    // Equal keys by phase: -1 (phase pi) after i (pi/2) after 1 (0) after -i (-pi/2).
    SetCplxRows(m, {{TCplx(-1, 0)}, {TCplx(0, 1)}, {TCplx(1, 0)}, {TCplx(0, -1)}});
    m.SortAscend(0);
    SetCplxRows(want, {{TCplx(0, -1)}, {TCplx(1, 0)}, {TCplx(0, 1)}, {TCplx(-1, 0)}});
    EXPECT_TRUE(SameMatrix(m, want));
    m.SortDescend(0);
    SetCplxRows(want, {{TCplx(-1, 0)}, {TCplx(0, 1)}, {TCplx(1, 0)}, {TCplx(0, -1)}});
    EXPECT_TRUE(SameMatrix(m, want));
    // A negative zero imaginary part does not move -1 to the phase -pi: -1 - 0i and -1 + 0i
    // both come after i.
    SetCplxRows(m, {{TCplx(-1, -0.0)}, {TCplx(0, 1)}, {TCplx(0, -1)}});
    m.SortAscend(0);
    SetCplxRows(want, {{TCplx(0, -1)}, {TCplx(0, 1)}, {TCplx(-1, -0.0)}});
    EXPECT_TRUE(SameMatrix(m, want));
    // A NaN key goes last ascending, first descending; the other rows are ordered.
    SetRows(m, {{2, 0}, {NaN, 1}, {-1, 2}, {5, 3}});
    m.SortAscend(0);
    SetRows(want, {{-1, 2}, {2, 0}, {5, 3}, {NaN, 1}});
    EXPECT_TRUE(SameMatrix(m, want));
    m.SortDescend(0);
    SetRows(want, {{NaN, 1}, {5, 3}, {2, 0}, {-1, 2}});
    EXPECT_TRUE(SameMatrix(m, want));
}

TEST(RixReorder, TranspositionOfVectorsKeepsTheStorage) {
    TRix m;
    SetRows(m, {{1, 2, 3, 4}});
    const TSample* storage = m.Values1D();
    m.Transp();
    EXPECT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.Cols(), 1);
    EXPECT_EQ(m.LeadingCols(), 1);
    EXPECT_EQ(m.Values1D(), storage);
    m.Transp();
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 4);
    // The conjugate transpose of [1 + i, 2] is [1 - i; 2].
    SetCplxRows(m, {{TCplx(1, 1), TCplx(2, 0)}});
    const TCplx* cstorage = m.CValues1D();
    m.Adjung();
    TRix want;
    SetCplxRows(want, {{TCplx(1, -1)}, {TCplx(2, 0)}});
    EXPECT_TRUE(SameMatrix(m, want));
    EXPECT_EQ(m.CValues1D(), cstorage);
}

TEST(RixReorder, EmptyMatricesStayEmpty) {
    TRix empty, self;
    empty.Size(0, 3, true);
    self.FlipVer(empty);
    EXPECT_EQ(self.Rows(), 0);
    EXPECT_EQ(self.Cols(), 3);
    self.FlipHor(empty);
    self.Transp(empty);
    EXPECT_EQ(self.Rows(), 3);
    EXPECT_EQ(self.Cols(), 0);
    self.Transp();
    self.Adjung();
    self.FlipVer();
    self.FlipHor();
    self.SortAscend(7);
    EXPECT_EQ(self.Length(), 0);
}

TEST(RixReorder, Refusals) {
    TRix a, b;
    SetRows(a, {{1, 2, 3}, {4, 5, 6}});
    ExpectRaises<EKorvaneException>([&] { a.FlipVer(a); }, "Self = SrcRix");
    ExpectRaises<EKorvaneException>([&] { a.FlipHor(a); }, "Self = SrcRix");
    ExpectRaises<EKorvaneException>([&] { a.Rotate90(a); }, "Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { a.Transp(a); }, "Rix = Self");
    ExpectRaises<EKorvaneException>([&] { a.Adjung(a); }, "X = Self");
    // Turning a matrix that is not square would write its rows past Self's columns.
    SetRows(b, {{7}});
    ExpectRaises<EKorvaneException>([&] { b.Rotate90(a); }, "Rix.Rows <> Rix.Cols");
    EXPECT_EQ(b.Rows(), 1);
    EXPECT_EQ(b(0, 0), 7);
    // A sort column outside the matrix is refused whatever ConditionCheck.
    a.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { a.SortAscend(3); }, "TRix.SortAscend: Col out of range");
    ExpectRaises<EKorvaneRangeError>([&] { a.SortDescend(-1); }, "TRix.SortDescend: Col out of range");
    TRix want;
    SetRows(want, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(SameMatrix(a, want));
}

}  // namespace test_rix_structure_reorder
}  // namespace

// The matrix object: defaults, shape, the complex reinterpretation of its columns,
// element addressing, the one-row window, assignment and reset.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/storage_views.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_rix_objects {

namespace {

// Each stored sample gets its own index as value, so a test can read a storage position back from
// what it finds. A complex element takes two samples: element i holds (2i, 2i + 1), which is why
// the loop runs to twice the Length.
void Fill(TRix& m) {
    const int n = m.Complex() ? 2 * m.Length() : m.Length();
    for (int i = 0; i < n; ++i) m.Values()[i] = static_cast<TSample>(i);
}

}  // namespace

TEST(RixObject, NewMatrixDefaults) {
    TRix m;
    EXPECT_EQ(m.KorvaneType(), mvTRix);
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_EQ(m.Cols(), 0);
    EXPECT_FALSE(m.Complex());
    // A new matrix is not square although 0 rows equal 0 columns; after Reset the same 0 x 0 shape
    // does report Quadratic.
    EXPECT_FALSE(m.Quadratic());
    EXPECT_EQ(m.TriangleForm(), tfUpper);
    EXPECT_EQ(m.ConditionNumber(), cnNone);
    EXPECT_EQ(m.Balance(), btFull);
    EXPECT_TRUE(m.ConditionCheck());
    EXPECT_FALSE(m.AutoRixType());
    EXPECT_FALSE(m.RefineSolution());
    EXPECT_FALSE(m.TriangleUnit());
    EXPECT_EQ(m.RixError(), "");
}

TEST(RixShape, SizeKindAndEvents) {
    TRix m;
    int events = 0;
    // Each of the three sizings below changes the shape or the kind, so each raises one event; the
    // fourth repeats the current state and raises none.
    m.SetOnSetSize([&](TObject*) { ++events; });
    m.Size(2, 3, true);
    m.Size(2, 3);  // always real
    EXPECT_FALSE(m.Complex());
    EXPECT_EQ(m.Length(), 6);
    m.Size(2, 3, true);
    // Length counts elements and ActualSize counts samples: 2 x 3 complex is 6 elements in 12
    // samples. The storage header holds the element count.
    EXPECT_EQ(m.Length(), 6);
    EXPECT_EQ(m.ActualSize(), 12);
    EXPECT_EQ(m.StorageHeader()[1], 6);
    EXPECT_EQ(events, 3);
    m.Size(2, 3, true);
    EXPECT_EQ(events, 3);
    EXPECT_FALSE(m.Quadratic());
    m.SetRows(3);
    EXPECT_TRUE(m.Quadratic());
    m.SetLeadingCols(4);
    EXPECT_EQ(m.Cols(), 4);
    EXPECT_EQ(m.LeadingCols(), 4);

    // Setting the length it already has (3 x 4 = 12) is accepted; any other value is refused,
    // since a length alone does not fix rows and columns.
    m.SetLength(m.Length());
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SetLength(5); }, "TRix: Length can not be set. Use Size!");
    ExpectRaises<EKorvaneException>([&] { m.Size(-1, 2); }, "SetActualSize: Value < 0");
    EXPECT_EQ(m.Rows(), 3);
    m.Clear();
    EXPECT_EQ(m.Length(), 0);
}

TEST(RixShape, ComplexSwitchHalvesOrDoublesColumns) {
    struct Case {
        int rows, cols, complexCols, backCols;
    };
    // An odd column count loses a column on the way: 5 real columns become 5 / 2 = 2 complex ones,
    // and those become 4 real ones.
    for (const Case c : {Case{4, 6, 3, 6}, Case{4, 5, 2, 4}}) {
        TRix m;
        m.Size(c.rows, c.cols);
        Fill(m);
        TSample* storage = m.Values();
        m.SetComplex(true);
        EXPECT_EQ(m.Cols(), c.complexCols);
        EXPECT_EQ(m.Length(), c.rows * c.complexCols);
        EXPECT_EQ(m.Values(), storage);
        // The samples stay in place and only the row stride changes. With 3 complex columns
        // element (1, 1) is number 1 * 3 + 1 = 4, samples 8 and 9; with 2 it is number 3, samples
        // 6 and 7.
        EXPECT_TRUE((m.CValues(1, 1) == TCplx(2 * c.complexCols + 2, 2 * c.complexCols + 3)));
        m.SetComplex(false);
        EXPECT_EQ(m.Cols(), c.backCols);
        EXPECT_EQ(m.LeadingCols(), c.backCols);
    }
}

TEST(RixShape, SizeLikeAnotherObject) {
    TRix m;
    m.Size(2, 3);
    TVec v;
    v.Size(6, true);
    m.Size(v);  // same length: only the kind
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_TRUE(m.Complex());
    // A vector carries no rows and columns, so a length of 5 cannot be laid over the 2 x 3 shape
    // and is refused.
    v.Size(5);
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.Size(v); },
                                          "TKorvane.Size: Initializing matrix with vector having different length!");
    TRix other;
    other.Size(4, 5);
    // The explicit flag decides the kind: the result is complex although the other matrix is real.
    m.Size(other, true);
    EXPECT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.Cols(), 5);
    EXPECT_TRUE(m.Complex());
}

TEST(RixElements, AddressingByRowAndColumn) {
    TRix m;
    m.Size(3, 4);
    Fill(m);
    // Storage runs row by row: (1, 2) of a 3 x 4 matrix is 1 * 4 + 2 = 6, and Fill made the value
    // equal to that index.
    EXPECT_EQ(m.IndexOf(1, 2), 6);
    EXPECT_EQ(m(1, 2), 6);
    EXPECT_EQ(m.Values(2, 3), 11);
    EXPECT_EQ(m.PValues(2, 1), m.Values() + 9);
    m(0, 1) = -1;
    EXPECT_EQ(m[1], -1);
}

TEST(RixWindows, OneRowWindowAndBack) {
    TRix m;
    m.Size(3, 4);
    Fill(m);
    // The window starts at flat index 2 and spans 3 elements, seen as a 1 x 3 matrix holding 2, 3
    // and 4. SetFullRange has to bring back the 3 x 4 shape as well as the length.
    m.SetSubRange(2, 3);
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(m(0, 0), 2);
    EXPECT_EQ(m(0, 2), 4);
    // The capacity of a window cannot change.
    ExpectRaises<EKorvaneException>([&] { m.Size(5, 5); }, "IsSubRange = True!");
    EXPECT_EQ(m.Cols(), 3);
    m.SetFullRange();
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.Cols(), 4);
    EXPECT_EQ(m(2, 3), 11);

    m.DisableSubrange();
    ExpectRaises<EKorvaneException>([&] { m.SetSubRange(0, 2); }, "Subrange is blocked!");
    TVec other;
    ExpectRaises<EKorvaneException>([&] { m.SetSubRange(other, 0, 0); },
                                    "TKorvaneBase.SetSubRange: Not implemented in abstract class!");
}

TEST(RixAssign, CopiesShapeValuesAndSolverSettings) {
    TRix m;
    ExpectRaises<EKorvaneException>([&] { m.Assign(m); }, "TRix.Assign: Src = Self");
    TRix src;
    src.Size(2, 2, true);
    Fill(src);
    src.SetBalance(btScale);
    src.SetTriangleForm(tfLower);
    src.SetTriangleUnit(true);
    src.SetAutoRixType(true);
    src.SetConditionNumber(cnNorm1);
    src.SetRefineSolution(true);
    src.SetSuperDiag(2);
    src.SetSubDiag(1);
    src.SetTag(9);
    m.Assign(src);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_TRUE(m.Complex());
    EXPECT_TRUE((m.CValues(1, 1) == TCplx(6, 7)));
    EXPECT_EQ(m.Balance(), btScale);
    EXPECT_EQ(m.TriangleForm(), tfLower);
    EXPECT_TRUE(m.TriangleUnit());
    EXPECT_TRUE(m.AutoRixType());
    EXPECT_EQ(m.ConditionNumber(), cnNorm1);
    EXPECT_TRUE(m.RefineSolution());
    EXPECT_EQ(m.SuperDiag(), 2);
    EXPECT_EQ(m.SubDiag(), 1);
    EXPECT_TRUE(m.Quadratic());
    EXPECT_EQ(m.Tag(), 9);

    TVec v;
    v.Size(3);
    v.SetTag(1);
    // A vector source has no matrix settings to give: the tag changes, while the shape stays 2 x
    // 2.
    m.Assign(v);  // only the shared fields
    EXPECT_EQ(m.Tag(), 1);
    EXPECT_EQ(m.Rows(), 2);
}

TEST(RixHousekeeping, ResetReturnsToAFreshMatrix) {
    TRix m;
    m.Size(300, 300);
    m.SetTriangleForm(tfLower);
    m.SetBalance(btNone);
    m.SetConditionCheck(false);
    m.SetAutoRixType(true);
    m.SetTag(3);
    // Reset starts from an active window, in which a change of capacity is refused, so it must
    // return to the full range before it cuts the storage.
    m.SetSubRange(0, 5);
    int events = 0;
    m.SetOnSetSize([&](TObject*) { ++events; });
    m.Reset();
    EXPECT_GE(events, 1);
    EXPECT_FALSE(m.IsSubRange());
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_EQ(m.Cols(), 0);
    EXPECT_EQ(m.Length(), 0);
    EXPECT_TRUE(m.Quadratic());
    EXPECT_EQ(m.TriangleForm(), tfUpper);
    EXPECT_EQ(m.Balance(), btFull);
    EXPECT_TRUE(m.ConditionCheck());
    EXPECT_FALSE(m.AutoRixType());
    EXPECT_EQ(m.Tag(), 0);
    // Length is 0 here, yet the capacity is not: ActualSize reports what remains allocated,
    // independent of the current shape.
    EXPECT_EQ(m.ActualSize(), TPrecisionTraits::PoolElementCount);  // cut to the pools' element count
    m.Size(2, 2);
    EXPECT_EQ(m.Length(), 4);
}

TEST(RixViews, DataAndRowViews) {
    TRix m;
    m.Size(3, 2, true);
    Fill(m);
    TCplx** rows = nullptr;
    GetRowsView(m, rows);
    ASSERT_NE(rows, nullptr);
    // Row 2 of a matrix with 2 complex columns starts at element 4, so [2][1] is element 5,
    // samples 10 and 11.
    EXPECT_TRUE((rows[2][1] == TCplx(10, 11)));
    FreeRowsView(rows);
    EXPECT_EQ(rows, nullptr);

    TVec v;
    // A non-null start value, never dereferenced, proves that GetDataView itself writes null for
    // the empty vector.
    TSample* pv = reinterpret_cast<TSample*>(1);
    TSample* pm = nullptr;
    GetDataView(v, m, pv, pm);
    EXPECT_EQ(pv, nullptr);  // empty
    EXPECT_EQ(pm, m.Values());
    ClearView(pv, pm);
    EXPECT_EQ(pm, nullptr);

    TRix empty;
    TSample** none = nullptr;
    GetRowsView(empty, none);
    EXPECT_EQ(none, nullptr);
}

}  // namespace test_rix_objects
}  // namespace

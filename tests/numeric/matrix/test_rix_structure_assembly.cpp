// Assembly of matrices against numpy (concatenate, block, slicing for splits, zero-padded
// resizing; tools/numeric/matrix/structure_reference.py), then the refusals: inconsistent shapes are
// refused before anything is written, whatever ConditionCheck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/structure_reference.h"

namespace {
namespace test_rix_structure_assembly {

namespace {

// Matrices made from (rows, cols, seed) triples starting at Values[At].
std::vector<TRix> MakeList(const std::vector<double>& Values, size_t At, int Count, bool Complex) {
    // The list gets its full length here and isn't resized later, so addresses taken by Pointers
    // stay valid. Triple i starts at At + 3·i: with At = 1 and Count = 2 the triples occupy values
    // 1..3 and 4..6, and whatever follows them starts at 7.
    std::vector<TRix> list(Count);
    for (int i = 0; i < Count; ++i)
        MakeFormula(list[i], int(Values[At + 3 * i]), int(Values[At + 3 * i + 1]), int(Values[At + 3 * i + 2]),
                    Complex);
    return list;
}

// The result borrows the elements of List and owns nothing. The list has to outlive the pointers
// and must not be resized while they are in use.
std::vector<const TRix*> Pointers(const std::vector<TRix>& List) {
    std::vector<const TRix*> p;
    for (const TRix& m : List) p.push_back(&m);
    return p;
}

}  // namespace

// Rows: vconcat|hconcat real|complex | count, (rows cols seed) per matrix | result.
TEST(RixAssembly, ConcatenationLikeNumpy) {
    for (const std::string kind : {"vconcat", "hconcat"}) {
        for (const OracleRow& row : StructureRows(kind)) {
            SCOPED_TRACE(StructureRowText(row));
            const auto& v = row.values;
            // The count and its triples come before the reference result, which therefore starts
            // at 1 + 3·count, for example at index 7 for two matrices.
            const int count = int(v[0]);
            const std::vector<TRix> list = MakeList(v, 1, count, row.words[1] == "complex");
            const std::vector<const TRix*> src = Pointers(list);
            TRix self;
            if (kind == "vconcat")
                self.ConcatVert(src);
            else
                self.ConcatHorz(src);
            EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 1 + 3 * count, 0));
            // The same into an existing matrix, from an offset.
            TRix into, want;
            // One spare row and two spare columns make the offset (1, 2) fit exactly. For a 2x3
            // result the target is 3x5, and the block covers rows 1..2 and columns 2..4.
            const int rows = self.Rows() + 1, cols = self.Cols() + 2;
            // The target takes the kind of the sources, because the offset forms refuse a mix of
            // real and complex.
            MakeFormula(into, rows, cols, 5, self.Complex());
            // Copied before the write and then patched by hand below, so the comparison also
            // covers row 0 and columns 0 and 1, which must keep their old values.
            want.Copy(into);
            if (kind == "vconcat")
                into.ConcatVert(1, 2, src);
            else
                into.ConcatHorz(1, 2, src);
            // The sized result, already compared with the reference above, supplies the expected
            // block of the offset form.
            for (int r = 0; r < self.Rows(); ++r)
                for (int c = 0; c < self.Cols(); ++c)
                    if (self.Complex())
                        want.CValues(r + 1, c + 2) = self.CValues(r, c);
                    else
                        want.Values(r + 1, c + 2) = self.Values(r, c);
            EXPECT_TRUE(SameMatrix(into, want));
        }
    }
}

// Rows: block real|complex | ARows ACols, heights, widths | result; block (r, c) is the
// formula matrix of seed 10·r + c.
TEST(RixAssembly, BlockMatrixLikeNpBlock) {
    for (const OracleRow& row : StructureRows("block")) {
        SCOPED_TRACE(StructureRowText(row));
        const auto& v = row.values;
        // Heights follow the two grid counts, then widths, then the result. For a 2x3 grid the
        // heights are v[2..3], the widths v[4..6], and the result starts at v[7].
        const int arows = int(v[0]), acols = int(v[1]);
        std::vector<TRix> blocks(arows * acols);
        for (int r = 0; r < arows; ++r)
            for (int c = 0; c < acols; ++c)
                MakeFormula(blocks[r * acols + c], int(v[2 + r]), int(v[2 + arows + c]), 10 * r + c,
                            row.words[1] == "complex");
        TRix self;
        // Blocks are passed row by row, so grid position (r, c) has to be list entry r·acols + c,
        // as the loop above filled them.
        self.Concat(arows, acols, Pointers(blocks));
        EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 2 + arows + acols, 0));
    }
}

// Rows: split | rows cols seed ARows ACols, block shapes | all blocks in one row.
TEST(RixAssembly, SplitTakesConsecutiveBlocks) {
    for (const OracleRow& row : StructureRows("split")) {
        SCOPED_TRACE(StructureRowText(row));
        const auto& v = row.values;
        TRix m;
        MakeFormula(m, int(v[0]), int(v[1]), int(v[2]), false);
        // The block shapes are (rows, cols) pairs from v[5] on. A 2x2 grid has four pairs in
        // v[5..12], so its result starts at v[13].
        const int arows = int(v[3]), acols = int(v[4]), count = arows * acols;
        std::vector<TRix> blocks(count);
        std::vector<TRix*> dst;
        // Split expects destinations that already have their shapes, so each block is sized before
        // the call. The vector has its full length by now, which keeps the stored addresses valid.
        for (int i = 0; i < count; ++i) {
            // Complex blocks take the real kind of Self.
            blocks[i].Size(int(v[5 + 2 * i]), int(v[6 + 2 * i]), true);
            dst.push_back(&blocks[i]);
        }
        m.Split(arows, acols, dst);
        // The reference holds the elements of the blocks one after another in a single row, so
        // each block is flattened and appended in grid order.
        TVec all, piece;
        for (const TRix& b : blocks) {
            EXPECT_FALSE(b.Complex());
            piece.CopyRix(b);
            // The old length is the append position and must be read before Resize changes it.
            // Blocks of 2 and 3 elements go to positions 0 and 2. The elements appended earlier
            // have to survive the Resize.
            const int at = all.Length();
            all.Resize(at + piece.Length());
            all.Copy(piece, 0, at, piece.Length());
        }
        TRix flat;
        flat.CopyVec(all, 1);
        EXPECT_TRUE(MatchesResult(flat, flat.Rows(), flat.Cols(), v, 5 + 2 * count, 0));
    }
}

// Rows: resize|resizet real|complex | rows cols seed NewRows NewCols | result.
TEST(RixAssembly, ResizingLikeZeroPadding) {
    for (const std::string kind : {"resize", "resizet"}) {
        for (const OracleRow& row : StructureRows(kind)) {
            SCOPED_TRACE(StructureRowText(row));
            const auto& v = row.values;
            TRix src, self;
            MakeFormula(src, int(v[0]), int(v[1]), int(v[2]), row.words[1] == "complex");
            // Self starts with other values, so that the zeros are the resize's own.
            MakeFormula(self, int(v[4]), int(v[3]), 3, row.words[1] == "complex");
            // Self currently has v[4] rows and v[3] columns. For the transposing form that is
            // already the final shape, so leftovers of the old values would show wherever the
            // padding failed to write zeros.
            if (kind == "resize") {
                self.Resize(src, int(v[3]), int(v[4]));
                EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 5, 0));
                // The in-place form must give the same result as the two-matrix form. It comes
                // second because it overwrites the source.
                src.Resize(int(v[3]), int(v[4]));
                EXPECT_TRUE(MatchesResult(src, src.Rows(), src.Cols(), v, 5, 0));
            } else {
                // NewRows and NewCols describe the shape before the transposition, so the result
                // has NewCols rows and NewRows columns.
                self.ResizeAndTranspose(src, int(v[3]), int(v[4]));
                EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 5, 0));
            }
        }
    }
}

// Rows: copyvec real|complex | rows cols seed | veclen vecseed VecIndex Len Row Col | result.
TEST(RixAssembly, CopyVecWritesInStorageOrder) {
    for (const OracleRow& row : StructureRows("copyvec")) {
        SCOPED_TRACE(StructureRowText(row));
        const auto& v = row.values;
        const bool complex = row.words[1] == "complex";
        TRix m;
        TVec vec;
        MakeFormula(m, int(v[0]), int(v[1]), int(v[2]), complex);
        MakeVector(vec, int(v[3]), int(v[4]), complex);
        // The target is a run in row-major order starting at Row·Cols + Col, which may cross the
        // end of a row. In a 3x4 matrix, two elements written from (0, 3) land in (0, 3) and (1,
        // 0).
        m.CopyVec(vec, int(v[5]), int(v[6]), int(v[7]), int(v[8]));
        EXPECT_TRUE(MatchesResult(m, m.Rows(), m.Cols(), v, 9, 0));
    }
}

TEST(RixAssembly, ConcatRefusals) {
    // The four shapes fit together as a 2x2 grid with heights 1, 2 and widths 1, 2, giving 3x3.
    // The refusals below each disturb this grid or its list.
    TRix a, b, c, d, self;
    a.Size(1, 1);
    b.Size(1, 2);
    c.Size(2, 1);
    d.Size(2, 2);
    self.Concat(2, 2, {&a, &b, &c, &d});
    EXPECT_EQ(self.Rows(), 3);
    EXPECT_EQ(self.Cols(), 3);
    // An empty grid with an empty list is valid and empties Self, whereas the same grid with one
    // block is refused below.
    self.Concat(0, 0, {});
    EXPECT_EQ(self.Length(), 0);
    // Refused with ConditionCheck off as well: each would be read or written out of bounds.
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "ConditionCheck on" : "ConditionCheck off");
        // The 42 is a marker. It is set afresh for each setting of the checks, and the end of the
        // loop body finds it intact if no refused call touched Self.
        SetRows(self, {{42}});
        self.SetConditionCheck(check);
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(0, 0, {&a}); },
                                              "TRix.Concat: Invalid ARows,ACols values: 0,0");
        // A negative grid whose product matches the list would otherwise drop the blocks.
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(-1, -1, {&a}); },
                                              "TRix.Concat: Invalid ARows,ACols values: -1,-1");
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(2, 2, {&a, &b, &c}); },
                                              "TRix.Concat: (ARows*ACols)<>Length(Src): (2*2) <> 3");
        // The same 2x2 shape as d, so the grid fits and the complex kind is the sole reason for
        // the refusal.
        TRix z;
        z.Size(2, 2, true);
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(2, 2, {&a, &b, &c, &z}); },
                                              "TRix.Concat: Source matrixes have mixed real/complex type");
        // Inside the grid, and in the first block row and column too.
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(2, 2, {&a, &b, &c, &c}); },
                                              "TRix.Concat: Invalid source matrix dimension: 3 (2,1)");
        // The message gives the list index and then the shape of the offending block. Here a fixes
        // the height of the block row at 1, and c, at index 1, has 2 rows.
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(1, 2, {&a, &c}); },
                                              "TRix.Concat: Invalid source matrix dimension: 1 (2,1)");
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(2, 1, {&a, &b}); },
                                              "TRix.Concat: Invalid source matrix dimension: 1 (1,2)");
        // A grid broken both inside and in its first block row names the inner block,
        // which the grid's own check reaches first.
        TRix wide;
        // In the grid below, d has 2 rows beside the 1 row of a, and wide has 3 columns under the
        // 2 columns of d. Both are errors, and index 3 is the one reported.
        wide.Size(1, 3);
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(2, 2, {&a, &d, &a, &wide}); },
                                              "TRix.Concat: Invalid source matrix dimension: 3 (1,3)");
        TRix e, f;
        // Both blocks have no rows, so their heights agree and the widths add up to 5. The refusal
        // comes from the total of 0x5, which is empty in one direction only.
        e.Size(0, 2);
        f.Size(0, 3);
        ExpectRaises<EKorvaneInvalidArgument>([&] { self.Concat(1, 2, {&e, &f}); },
                                              "TRix.Concat: Invalid SumRows,SumCols values: 0,5");
        EXPECT_EQ(self.Rows(), 1);
        EXPECT_EQ(self(0, 0), 42);
    }
    // Unlike 0x5 above, a total of 0x0 is accepted, and Self still takes the complex kind of the
    // empty block.
    TRix e;
    e.Size(0, 0, true);
    self.Concat(1, 1, {&e});
    EXPECT_EQ(self.Length(), 0);
    EXPECT_TRUE(self.Complex());
}

TEST(RixAssembly, ConcatVertAndHorzRefusals) {
    // The shapes isolate the reasons: a and c have equal column counts and b and c equal row
    // counts, so the pairs with c differ in kind alone where that is tested.
    TRix a, b, c, self, want;
    a.Size(2, 3);
    b.Size(1, 4);
    c.Size(1, 3, true);
    SetRows(self, {{1, 2}, {3, 4}});
    want.Copy(self);
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert({&a, &b}); }, "Src[0].Cols <> Src[i].Cols");
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert({&a, &c}); }, "Src[0].Complex <> Src[i].Complex");
    ExpectRaises<EKorvaneException>([&] { self.ConcatHorz({&a, &b}); }, "Src[0].Rows <> Src[i].Rows");
    ExpectRaises<EKorvaneException>([&] { self.ConcatHorz({&b, &c}); }, "Src[0].Complex <> Src[i].Complex");
    // Into the existing Self: nothing is written before every check passed.
    TRix one;
    // Starting at row 1 of the 2x2 Self, the first copy would fit and the second would need row 2.
    // Finding Self unchanged later shows that the total is checked before the first copy is
    // written.
    SetRows(one, {{9, 9}});
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert(1, 0, {&one, &one}); }, "Too many rows!");
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert(0, 1, {&one}); }, "DestCol + Src[i].Cols > Cols");
    // This block is also too wide, 3 columns against 2, so the message shows that the kind is
    // checked before the width.
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert(0, 0, {&c}); }, "Complex <> Src[i].Complex");
    ExpectRaises<EKorvaneException>([&] { self.ConcatVert(-1, 0, {&one}); }, "(DestRow < 0) or (DestCol < 0)");
    ExpectRaises<EKorvaneException>([&] { self.ConcatHorz(0, 1, {&one}); }, "Too many columns!");
    // Two rows from row 1 need 3 of the 2 available. The 3 columns of a would not fit either, but
    // the row error is the one reported.
    ExpectRaises<EKorvaneException>([&] { self.ConcatHorz(1, 0, {&a}); }, "DestRow + Src[i].Rows > Rows");
    ExpectRaises<EKorvaneException>([&] { self.ConcatHorz(0, -2, {&one}); }, "(DestRow < 0) or (DestCol < 0)");
    // A total past 32 bits is refused, not wrapped into a small size (four blocks of 2^30 + 1
    // columns would wrap to 4).
    TRix wide;
    // With no rows the matrix has no elements, so the huge column count needs no storage and the
    // overflow can be tested cheaply.
    wide.Size(0, (1 << 30) + 1);
    ExpectRaises<EOutOfMemory>([&] { self.ConcatHorz({&wide, &wide, &wide, &wide}); }, "Korvane: Out of memory!");
    wide.Size((1 << 30) + 1, 0);
    ExpectRaises<EOutOfMemory>([&] { self.ConcatVert({&wide, &wide, &wide, &wide}); }, "Korvane: Out of memory!");
    // One comparison covers the refusals so far, including the forms that would have resized Self.
    // It has to come before the empty list below, which empties Self.
    EXPECT_TRUE(SameMatrix(self, want));
    self.ConcatVert({});
    EXPECT_EQ(self.Length(), 0);
}

TEST(RixAssembly, SelfAmongTheSources) {
    TRix a, want;
    SetRows(a, {{1, 2}, {3, 4}});
    // Self is the destination and both sources, so its old 2x2 content must remain readable while
    // the 4x2 result is built.
    a.ConcatVert({&a, &a});
    SetRows(want, {{1, 2}, {3, 4}, {1, 2}, {3, 4}});
    EXPECT_TRUE(SameMatrix(a, want));
    SetRows(a, {{1, 2}});
    a.ConcatHorz({&a, &a});
    SetRows(want, {{1, 2, 1, 2}});
    EXPECT_TRUE(SameMatrix(a, want));
    // Self was replaced by the previous result, so it is set again to a 2x2 source for the grid
    // form.
    SetRows(a, {{1, 2}, {3, 4}});
    a.Concat(2, 2, {&a, &a, &a, &a});
    SetRows(want, {{1, 2, 1, 2}, {3, 4, 3, 4}, {1, 2, 1, 2}, {3, 4, 3, 4}});
    EXPECT_TRUE(SameMatrix(a, want));
    // Split with Self as its only block leaves it as it was.
    SetRows(a, {{1, 2}, {3, 4}});
    a.Split(1, 1, std::vector<TRix*>{&a});
    SetRows(want, {{1, 2}, {3, 4}});
    EXPECT_TRUE(SameMatrix(a, want));
}

TEST(RixAssembly, SplitRefusals) {
    TRix m, p, q;
    SetRows(m, {{1, 2, 3}, {4, 5, 6}});
    p.Size(1, 2);
    q.Size(2, 2);
    ExpectRaises<EKorvaneException>([&] { m.Split(1, 3, {&p, &q}); }, "(ARows*ACols) <> (High(Dst)+1)");
    // The first block takes columns 0..1. The second starts at column 2 and is 2 wide, and 2 + 2
    // exceeds the 3 columns.
    ExpectRaises<EKorvaneException>([&] { m.Split(1, 2, {&p, &q}); }, "Size mismatch: a.Cols+ColOffset > fCols");
    // The blocks before the failing one are filled.
    EXPECT_EQ(p(0, 0), 1);
    EXPECT_EQ(p(0, 1), 2);
    // Now q takes both rows, so p would start at row 2, and 2 + 1 exceeds the 2 rows.
    q.Size(2, 1);
    ExpectRaises<EKorvaneException>([&] { m.Split(2, 1, {&q, &p}); }, "Size mismatch: a.Rows+RowOffset > fRows");
}

TEST(RixAssembly, ResizeCasesAndRefusals) {
    TRix m, src;
    SetRows(m, {{1, 2}, {3, 4}});
    // Zero for both sizes is a valid way to empty the matrix, while the checks below refuse a zero
    // for just one of them.
    m.Resize(0, 0);
    EXPECT_EQ(m.Length(), 0);
    SetRows(m, {{1, 2}, {3, 4}});
    m.SetConditionCheck(true);
    ExpectRaises<EKorvaneRangeError>([&] { m.Resize(3, 0); }, "Rix.Resize: Col <= 0");
    ExpectRaises<EKorvaneRangeError>([&] { m.Resize(-1, 2); }, "Rix.Resize: Row <= 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.Resize(m, 1, 1); }, "TRix.Resize: Src = Self");
    ExpectRaises<EKorvaneRangeError>([&] { m.Resize(src, 0, 2); }, "TRix.Resize: NewRows <= 0");
    ExpectRaises<EKorvaneRangeError>([&] { m.Resize(src, 2, -2); }, "TRix.Resize: NewCols <= 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.ResizeAndTranspose(m, 1, 1); },
                                          "TRix.ResizeAndTranspose: Src = Self");
    ExpectRaises<EKorvaneRangeError>([&] { m.ResizeAndTranspose(src, 0, 1); },
                                     "TRix.ResizeAndTranspose: NewRows <= 0");
    ExpectRaises<EKorvaneRangeError>([&] { m.ResizeAndTranspose(src, 1, 0); },
                                     "TRix.ResizeAndTranspose: NewCols <= 0");
    EXPECT_EQ(m.Rows(), 2);
    // Without the checks Self may be its own source.
    m.SetConditionCheck(false);
    // Row 0 is kept, row 1 is dropped and the new third column is filled with zero, so {{1, 2},
    // {3, 4}} becomes {{1, 2, 0}}.
    m.Resize(m, 1, 3);
    TRix want;
    SetRows(want, {{1, 2, 0}});
    EXPECT_TRUE(SameMatrix(m, want));
    // The 1x3 matrix is cut to 1x2, which drops the padding zero, and is then turned into 2x1.
    m.ResizeAndTranspose(m, 1, 2);
    SetRows(want, {{1}, {2}});
    EXPECT_TRUE(SameMatrix(m, want));
    // The zero size keeps (Resize in place) or takes (from Src) the kind.
    src.Size(2, 2, true);
    m.Resize(src, 0, 0);
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(m.Length(), 0);
}

TEST(RixAssembly, CopyVecRefusals) {
    TRix m;
    TVec v, c;
    v.Size(8);
    for (int i = 0; i < 8; ++i) v[i] = TSample(i);
    c.Size(2, true);
    // Eight elements do not divide into 3 rows: the remainder is 2.
    ExpectRaises<EKorvaneException>([&] { m.CopyVec(v, 3); }, "Vec.Length mod NrRows <> 0");
    ExpectRaises<EKorvaneException>([&] { m.CopyVec(v, 0); }, "NrRows <= 0");
    ExpectRaises<EKorvaneException>([&] { m.CopyVec(v, -2); }, "NrRows <= 0");
    // Eight elements in 2 rows give 4 columns. Row 1 then begins with element 4, which confirms
    // the row-major order.
    m.CopyVec(v, 2);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 4);
    EXPECT_EQ(m(1, 0), 4);
    // Unchecked, the rows are filled from the leading elements and the rest is left.
    m.SetConditionCheck(false);
    // The column count is rounded down, 8 / 3 = 2, so six elements are used and elements 6 and 7
    // are left out.
    m.CopyVec(v, 3);
    EXPECT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.Cols(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.Values()[i], v[i]) << i;
    m.SetConditionCheck(true);
    TVec empty;
    // A length of 0 passes the divisibility check for 3 rows. The result is an empty matrix that
    // takes the kind of the vector.
    empty.Size(0, true);
    m.CopyVec(empty, 3);
    EXPECT_EQ(m.Length(), 0);
    EXPECT_TRUE(m.Complex());
    // The range form guards its bounds with ConditionCheck off as well.
    m.Size(3, 4);
    // Twelve zeros, so a nonzero element written by a refused call would show up in the norm at
    // the end of the loop body.
    m.SetZero();
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "ConditionCheck on" : "ConditionCheck off");
        m.SetConditionCheck(check);
        ExpectRaises<EKorvaneException>([&] { m.CopyVec(c, 0, 1, 0, 0); }, "Vec.Complex <> Complex");
        // Reading 5 elements from index 4 would end at 9, past the 8 elements of the vector.
        ExpectRaises<EKorvaneRangeError>([&] { m.CopyVec(v, 4, 5, 0, 0); },
                                         "X params out of range: xIndex: 4, Len: 5,X.Length: 8");
        ExpectRaises<EKorvaneRangeError>([&] { m.CopyVec(v, -1, 2, 0, 0); },
                                         "X params out of range: xIndex: -1, Len: 2,X.Length: 8");
        // The start is 2·4 + 2 = 10, and 10 + 0 + 3 = 13 exceeds the 12 elements of the matrix.
        ExpectRaises<EKorvaneException>([&] { m.CopyVec(v, 0, 3, 2, 2); },
                                        "(StartPos +VecIndex + Len) > Rix.Cols*Rix.Rows");
        // A negative row gives the start -1·4 + 0 = -4, which is the index shown in the message.
        ExpectRaises<EKorvaneRangeError>([&] { m.CopyVec(v, 0, 1, -1, 0); },
                                         "Self params out of range: Index: -4, Len: 1,Length: 12");
        EXPECT_EQ(m.NormFro(), 0);
    }
    m.SetConditionCheck(true);
    // With the checks on, an empty vector is refused even for a copy of 0 elements. This vector is
    // complex and the matrix real, yet the length is what gets reported.
    ExpectRaises<EKorvaneException>([&] { m.CopyVec(empty, 0, 0, 0, 0); }, "Vec.Length = 0");
    m.SetConditionCheck(false);
    // The kind check holds with the checks off too, so a real empty vector is needed here. The
    // copy of nothing must then pass without raising.
    TVec realEmpty;
    m.CopyVec(realEmpty, 0, 0, 0, 0);
}

TEST(RixAssembly, TwoDimensionalArrays) {
    TRix m, back;
    SetCplxRows(m, {{TCplx(1, 2), TCplx(3, 4)}, {TCplx(5, 6), TCplx(7, 8)}});
    // Three rows of one element, a deliberately wrong shape, so that the copy has to resize the
    // array in both directions.
    T2DSampleArray samples = {{9}, {9}, {9}};
    m.CopyToArray(samples);
    ASSERT_EQ(samples.size(), 2u);
    // A complex row becomes real and imaginary parts in turn, so 2 complex columns give 4 samples.
    EXPECT_EQ(samples[1], (TSampleArray{5, 6, 7, 8}));
    T2DCplxArray cplx;
    m.CopyToArray(cplx);
    ASSERT_EQ(cplx.size(), 2u);
    EXPECT_TRUE(cplx[0][1] == TCplx(3, 4));
    back.CopyFromArray(cplx);
    EXPECT_TRUE(SameMatrix(back, m));
    // Read back as real data, the interleaved parts are ordinary columns. Self turns real with 4
    // columns, and the last imaginary part, 8, ends up at (1, 3).
    back.CopyFromArray(samples);
    EXPECT_FALSE(back.Complex());
    EXPECT_EQ(back.Cols(), 4);
    EXPECT_EQ(back(1, 3), 8);
    // Sizing only.
    back.SizeFromArray(T2DCplxArray{});
    EXPECT_EQ(back.Length(), 0);
    EXPECT_TRUE(back.Complex());
    back.SizeFromArray(T2DSampleArray{{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(back.Rows(), 2);
    EXPECT_EQ(back.Cols(), 3);
    // The array still has the 2x2 shape from the earlier copy, so its rows must grow to 3
    // elements.
    back.SizeToArray(cplx);
    EXPECT_EQ(cplx.size(), 2u);
    EXPECT_EQ(cplx[1].size(), 3u);
    // A real matrix has no complex rows to give: the array is sized, then the row copy
    // refuses.
    cplx = {{CZero}};
    // The array was reduced to 1x1 just before, so the 2 rows of 3 found afterwards can only come
    // from the sizing done ahead of the refusal.
    ExpectRaises<EKorvaneInvalidArgument>([&] { back.CopyToArray(cplx); },
                                          "ValidateCplxArrayIndexes: Self must be Complex");
    ASSERT_EQ(cplx.size(), 2u);
    EXPECT_EQ(cplx[1].size(), 3u);
    // Rows of unequal length are refused before Self changes.
    ExpectRaises<EKorvaneException>([&] { m.CopyFromArray(T2DSampleArray{{1, 2}, {3}}); },
                                    "Length(Src[0]) <> Length(Src[i])");
    ExpectRaises<EKorvaneException>([&] { m.CopyFromArray(T2DCplxArray{{CZero}, {CZero, CZero}}); },
                                    "Length(Src[0]) <> Length(Src[i])");
    // Self is still the 2x2 complex matrix from the start. Had the refused real array been applied
    // even in part, the kind would have changed.
    EXPECT_TRUE(m.Complex());
    EXPECT_EQ(m.Rows(), 2);
}

TEST(RixAssembly, CheckRegion) {
    TRix m;
    m.Size(3, 4);
    // A region is given by its first and last row and column, both ends included.
    struct TCase {
        int Row, Col, ToRow, ToCol;
        const char* Message;  // null: inside
    };
    // For the 3x4 matrix the last valid indices are row 2 and column 3, so the first case covers
    // it whole and the second is a single element. The other cases each break one condition.
    const TCase cases[] = {
        {0, 0, 2, 3, nullptr},
        {1, 1, 1, 1, nullptr},
        {-1, 0, 1, 1, "(Row < 0) or (Col < 0)"},
        {0, -1, 1, 1, "(Row < 0) or (Col < 0)"},
        {1, 1, 0, 3, "Row > ToRow"},
        {1, 2, 1, 1, "Col > ToCol"},
        {0, 0, 3, 1, "ToRows >= Rows"},
        {0, 0, 2, 4, "ToCols >= Cols"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col << " .. " << c.ToRow << "," << c.ToCol);
        // The valid regions are checked by a plain call, since an exception leaving CheckRegion
        // would fail the test.
        if (c.Message)
            ExpectRaises<EKorvaneRangeError>([&] { m.CheckRegion(c.Row, c.Col, c.ToRow, c.ToCol); }, c.Message);
        else
            m.CheckRegion(c.Row, c.Col, c.ToRow, c.ToCol);
    }
}

TEST(RixAssembly, PooledMatrices) {
    // The matrix belongs to the caller until FreeToCache hands it back, after which the pointer
    // must not be used. It is expected to arrive empty.
    TRix* m = TRix::CreateFromCache();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Length(), 0);
    m->Size(2, 2);
    m->FreeToCache();
}

}  // namespace test_rix_structure_assembly
}  // namespace

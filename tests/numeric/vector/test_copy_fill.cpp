// Copies, fills and the resampling copies of vectors and matrices: every real/complex
// mix, the range forms and their checks, and the down- and up-sampling copies against
// numpy slicing (tools/numeric/vector/copies_reference.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_copy_fill {

namespace {

using Values = std::vector<double>;

// Runs Action on Self and checks the exception, and that Self kept its kind and values.
template <class E>
void ExpectRefusedUnchanged(TKorvane& Self, const std::function<void()>& Action, const std::string& Msg) {
    // The state is recorded before Action runs, so the comparisons below also catch a call that
    // widens Self to complex or writes some of its elements and throws afterwards.
    const bool complex = Self.Complex();
    const int length = Self.Length();
    const Values before = StoredValues(Self);
    ExpectRaises<E>(Action, Msg);
    EXPECT_EQ(Self.Complex(), complex) << Msg;
    EXPECT_EQ(Self.Length(), length) << Msg;
    // StoredValues gives a flat list, with the real and imaginary part of a complex element side
    // by side, so this comparison covers imaginary parts as well.
    EXPECT_EQ(StoredValues(Self), before) << Msg;
}

// The reference records of one resampling case: header numbers, source and result.
struct ResampleCase {
    // Position of the header row in the table, printed when a case fails so that the row can be
    // found.
    int line;
    // For "down" the header holds the complex flag, factor, phase, source index and length. For
    // "up" the target index and the length of Self follow these.
    Values head, src, out;
};

// A case is three consecutive rows: a header whose single word is Tag, then the source, then the
// result. The last two are taken by position, so a row inserted between them would shift the data
// without any error here.
std::vector<ResampleCase> ResampleCases(const std::string& Tag) {
    std::vector<ResampleCase> cases;
    const auto rows = ReadOracleTable("numeric/vector/copies_reference.txt");
    // The bound leaves room for the two rows read after the header, so a header without both of
    // them at the end of the table is dropped, not read past the end.
    for (size_t i = 0; i + 2 < rows.size(); ++i)
        if (rows[i].words.size() == 1 && rows[i].words[0] == Tag)
            cases.push_back({rows[i].line, rows[i].values, rows[i + 1].values, rows[i + 2].values});
    // Without this a misspelt tag or an empty table would let the calling tests pass with no case
    // run.
    EXPECT_FALSE(cases.empty()) << Tag;
    return cases;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Copy

TEST(KorvaneCopy, WholeCopyTakesLengthKindAndValues) {
    // The two empty sources differ in kind alone: a copy without elements must still pass on
    // whether the source is complex. The complex source of four stored values has two elements.
    struct {
        Values src;
        bool complex;
    } const cases[] = {{{1, 2, 3}, false}, {{1, -2, 3, 4.5}, true}, {{}, true}, {{}, false}};
    for (const auto& c : cases) {
        TVec src, dst;
        SetVector(src, c.src, c.complex);
        // The target starts real and longer than each source, so the copy has to shorten it, and
        // for the complex sources change its kind too.
        SetVector(dst, {9, 8, 7, 6, 5});
        dst.Copy(src);
        EXPECT_EQ(dst.Complex(), c.complex);
        EXPECT_EQ(dst.Length(), src.Length());
        EXPECT_EQ(StoredValues(dst), c.src);
    }
    // A matrix copies its shape; a vector takes a matrix's element count.
    TRix m, n;
    m.Size(2, 3, true);
    // Six complex elements are twelve stored values, filled here through the flat view.
    for (int i = 0; i < 12; ++i) m.Values()[i] = i;
    n.Size(1, 1);
    n.Copy(m);
    EXPECT_EQ(n.Rows(), 2);
    EXPECT_EQ(n.Cols(), 3);
    EXPECT_TRUE(n.Complex());
    EXPECT_EQ(StoredValues(n), StoredValues(m));
    TVec v;
    v.Copy(m);
    // The length counts elements, not stored values: 2 * 3 = 6, although twelve values are stored.
    EXPECT_EQ(v.Length(), 6);
    EXPECT_EQ(StoredValues(v), StoredValues(m));
}

// The refusal is part of the condition checks. With them off, the same call goes through and must
// leave the values as they were.
TEST(KorvaneCopy, CopyOfSelfIsRefusedWhileChecked) {
    TVec v;
    SetVector(v, {1, 2});
    ExpectRefusedUnchanged<EKorvaneInvalidArgument>(v, [&] { v.Copy(v); }, "TKorvane.Copy: Vec = Self");
    v.SetConditionCheck(false);
    v.Copy(v);
    EXPECT_EQ(StoredValues(v), (Values{1, 2}));
}

// The tuples are source index, target index, Len and the number of elements expected to be copied.
// Len = -1 fills up to the end of Self: from index 3 of 6 that is 3 elements, although the source
// has 5 to offer.
TEST(KorvaneCopy, RangeCopyInEveryRealComplexMix) {
    // Vec: 5 elements 10+k (imaginary parts 20+k); Self: 6 elements 1+k (100+k).
    for (const bool vecComplex : {false, true})
        for (const bool selfComplex : {false, true})
            for (const auto& [vecIndex, index, len, copied] :
                 {std::tuple{1, 2, 3, 3}, std::tuple{0, 3, -1, 3}, std::tuple{4, 0, 1, 1}}) {
                TVec vec, self;
                vec.Size(5, vecComplex);
                self.Size(6, selfComplex);
                for (int k = 0; k < 5; ++k) {
                    if (vecComplex) vec.CValues()[k] = TCplx(10 + k, 20 + k);
                    else vec[k] = 10 + k;
                }
                for (int k = 0; k < 6; ++k) {
                    if (selfComplex) self.CValues()[k] = TCplx(1 + k, 100 + k);
                    else self[k] = 1 + k;
                }
                self.Copy(vec, vecIndex, index, len);
                // One complex side is enough to make the result complex: a real Self is widened,
                // and a complex Self stays complex when the source is real.
                const bool complex = vecComplex || selfComplex;
                ASSERT_EQ(self.Complex(), complex);
                ASSERT_EQ(self.Length(), 6);
                for (int k = 0; k < 6; ++k) {
                    const bool inRange = k >= index && k < index + copied;
                    // The source element that lands at k. For the tuple (1, 2, 3), k = 2 takes
                    // element 1, so the expected value is 11, with imaginary part 21 if the source
                    // is complex.
                    const int from = vecIndex + k - index;
                    const double re = inRange ? 10 + from : 1 + k;
                    // A real source writes zero imaginary parts over the old 100 + k inside the
                    // range. Outside it, a complex Self keeps its own and a widened one gets
                    // zeros.
                    const double im = inRange ? (vecComplex ? 20 + from : 0) : (selfComplex ? 100 + k : 0);
                    if (complex) {
                        EXPECT_EQ(self.CValues()[k].Re, re) << vecComplex << selfComplex << " k=" << k;
                        EXPECT_EQ(self.CValues()[k].Im, im) << vecComplex << selfComplex << " k=" << k;
                    } else {
                        EXPECT_EQ(self[k], re) << " k=" << k;
                    }
                }
            }
}

TEST(KorvaneCopy, RangeCopyOfNothingStillWidensRealSelf) {
    TVec vec, self;
    SetVector(vec, {1, 2}, true);
    SetVector(self, {3, 4, 5});
    // Len = 0 copies no element, yet the complex source still turns all of Self complex, with zero
    // imaginary parts. The real pair below shows that the kind stays when both sides are real.
    self.Copy(vec, 0, 1, 0);
    EXPECT_TRUE(self.Complex());
    EXPECT_EQ(StoredValues(self), (Values{3, 0, 4, 0, 5, 0}));
    TVec real;
    SetVector(real, {7});
    TVec other;
    SetVector(other, {8, 9});
    other.Copy(real, 0, 0, 0);
    EXPECT_FALSE(other.Complex());
    EXPECT_EQ(StoredValues(other), (Values{8, 9}));
}

// Each range is tested as index + Len against the length: 4 + 2 exceeds 5 for the source, 5 + 2
// exceeds 6 for Self. The message repeats Len as passed, so -1 appears unresolved.
TEST(KorvaneCopy, RangeCopyChecksInOrder) {
    TVec vec, self;
    SetVector(vec, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);  // 5 complex elements
    SetVector(self, {1, 2, 3, 4, 5, 6});
    struct {
        int vecIndex, index, len;
        const char* msg;
    } const cases[] = {
        {-1, 0, 2, "X params out of range: xIndex: -1, Len: 2,X.Length: 5"},
        {4, 0, 2, "X params out of range: xIndex: 4, Len: 2,X.Length: 5"},
        {0, 0, 7, "X params out of range: xIndex: 0, Len: 7,X.Length: 5"},  // X before Self
        {0, 5, 2, "Self params out of range: Index: 5, Len: 2,Length: 6"},
        {0, -1, 2, "Self params out of range: Index: -1, Len: 2,Length: 6"},
        {0, 7, -1, "Self params out of range: Index: 7, Len: -1,Length: 6"},
    };
    // Self is real and vec complex, so an unchanged kind also shows that the checks run before
    // Self is widened.
    for (const auto& c : cases)
        ExpectRefusedUnchanged<EKorvaneRangeError>(
            self, [&] { self.Copy(vec, c.vecIndex, c.index, c.len); }, c.msg);
    // The indices and the length are valid here, so the refusal comes from the identity of the two
    // objects alone. The text differs from that of the whole copy.
    ExpectRefusedUnchanged<EKorvaneInvalidArgument>(
        self, [&] { self.Copy(self, 0, 0, 1); }, "Invalid params: X is equal to Self");
}

TEST(KorvaneCopy, WindowsOnOneStorageCopyAsIfThroughABuffer) {
    // Copies between overlapping windows of one vector, in both directions, whole and
    // range forms, real and complex.
    for (const bool complex : {false, true})
        for (const bool forward : {false, true})
            for (const bool whole : {false, true}) {
                TVec base, a, b;
                base.Size(10, complex);
                const int n = complex ? 20 : 10;
                for (int i = 0; i < n; ++i) base.Values()[i] = i;
                const Values original = StoredValues(base);
                // Windows a and b cover elements 0 to 5 and 2 to 7 and share 2 to 5. They are
                // separate objects, so the test for copying a vector onto itself does not apply to
                // them.
                a.SetSubRange(base, 0, 6);
                b.SetSubRange(base, 2, 6);
                // Both directions are needed. Going from a to b, a plain ascending loop would read
                // elements it had already overwritten; going from b to a, a descending one would.
                TVec& dst = forward ? b : a;
                TVec& src = forward ? a : b;
                if (whole)
                    dst.Copy(src);
                else
                    dst.Copy(src, 0, 0, 6);
                Values expected = original;
                const int w = complex ? 2 : 1;  // stored values per element
                const int from = forward ? 0 : 2, to = forward ? 2 : 0;
                // The expectation is built from the values before the copy. For real data copied
                // forward the base becomes 0 1 0 1 2 3 4 5 8 9.
                for (int i = 0; i < 6 * w; ++i) expected[to * w + i] = original[from * w + i];
                // The base is compared, not the window, so the copy must have written to the
                // shared storage and left the elements outside the target window alone.
                EXPECT_EQ(StoredValues(base), expected) << complex << forward << whole;
            }
}

// ---------------------------------------------------------------------------------
// Fills

TEST(KorvaneFill, SetValAndSetZero) {
    // A real value sets the imaginary parts of a complex vector to zero. A complex value widens a
    // real vector as a whole, even if the range is empty or there are no elements. Len = -1 means
    // up to the end, and an index equal to the length is accepted with Len = 0.
    struct {
        const char* name;
        Values start;
        bool complex;
        std::function<void(TVec&)> op;
        Values expected;
        bool expectedComplex;
    } const cases[] = {
        {"real value, real", {1, 2, 3}, false, [](TVec& v) { v.SetVal(2.5); }, {2.5, 2.5, 2.5}, false},
        {"real value, complex", {1, 2, 3, 4}, true, [](TVec& v) { v.SetVal(2.5); }, {2.5, 0, 2.5, 0}, true},
        {"real value, range to end", {1, 2, 3, 4}, false, [](TVec& v) { v.SetVal(2.5, 1, -1); },
         {1, 2.5, 2.5, 2.5}, false},
        {"real value, complex range", {1, 2, 3, 4, 5, 6}, true, [](TVec& v) { v.SetVal(-1, 1, 1); },
         {1, 2, -1, 0, 5, 6}, true},
        {"complex value, real", {1, 2, 3}, false, [](TVec& v) { v.SetVal(TCplx(1, 2)); },
         {1, 2, 1, 2, 1, 2}, true},
        {"complex value, empty real", {}, false, [](TVec& v) { v.SetVal(TCplx(1, 2)); }, {}, true},
        {"complex value, range of real", {1, 2, 3}, false, [](TVec& v) { v.SetVal(TCplx(1, 2), 1, 1); },
         {1, 0, 1, 2, 3, 0}, true},
        {"complex value, empty range of real", {1, 2, 3}, false, [](TVec& v) { v.SetVal(TCplx(1, 2), 3, 0); },
         {1, 0, 2, 0, 3, 0}, true},
        {"complex value, range of complex", {1, 2, 3, 4}, true, [](TVec& v) { v.SetVal(TCplx(7, 8), 0, -1); },
         {7, 8, 7, 8}, true},
        {"real value, empty", {}, false, [](TVec& v) { v.SetVal(3); }, {}, false},
        {"zero, complex", {1, 2, 3, 4}, true, [](TVec& v) { v.SetZero(); }, {0, 0, 0, 0}, true},
        {"zero, range", {1, 2, 3, 4}, false, [](TVec& v) { v.SetZero(1, 2); }, {1, 0, 0, 4}, false},
        {"zero, complex range to end", {1, 2, 3, 4, 5, 6}, true, [](TVec& v) { v.SetZero(1, -1); },
         {1, 2, 0, 0, 0, 0}, true},
        {"zero, empty range", {1, 2}, false, [](TVec& v) { v.SetZero(2, 0); }, {1, 2}, false},
    };
    for (const auto& c : cases) {
        TVec v;
        SetVector(v, c.start, c.complex);
        c.op(v);
        EXPECT_EQ(v.Complex(), c.expectedComplex) << c.name;
        EXPECT_EQ(StoredValues(v), c.expected) << c.name;
    }
}

TEST(KorvaneFill, RangeChecks) {
    TVec v;
    SetVector(v, {1, 2, 3, 4});
    // The range would end at 2 + 3 = 5, one past the four elements.
    ExpectRefusedUnchanged<EKorvaneRangeError>(v, [&] { v.SetVal(1, 2, 3); },
                                               "Self params out of range: Index: 2, Len: 3,Length: 4");
    // A complex value would widen the real vector; the refusal has to come first, so that v is
    // still real afterwards.
    ExpectRefusedUnchanged<EKorvaneRangeError>(v, [&] { v.SetVal(TCplx(1, 1), 5, -1); },
                                               "Self params out of range: Index: 5, Len: -1,Length: 4");
    ExpectRefusedUnchanged<EKorvaneRangeError>(v, [&] { v.SetZero(-1, 1); },
                                               "Self params out of range: Index: -1, Len: 1,Length: 4");
}

TEST(KorvaneFill, MatrixKeepsItsShape) {
    TRix m;
    m.Size(2, 3);
    // Filling with a complex value changes the kind of the real matrix, but must not turn it into
    // a plain vector of six elements.
    m.SetVal(TCplx(0.5, -1));
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_TRUE(m.Complex());
    // The range counts elements of the matrix as one sequence: elements 4 and 5 of six, which are
    // the last four stored values.
    m.SetZero(4, 2);
    EXPECT_EQ(StoredValues(m), (Values{0.5, -1, 0.5, -1, 0.5, -1, 0.5, -1, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------
// Down-sampling

TEST(KorvaneResample, DownSampleMatchesNumpySlicing) {
    for (const auto& c : ResampleCases("down")) {
        const bool complex = c.head[0] != 0;
        const int factor = int(c.head[1]), phase = int(c.head[2]), srcIndex = int(c.head[3]), len = int(c.head[4]);
        TVec src, self;
        SetVector(src, c.src, complex);
        // Len counts source elements, and one of each factor elements is kept: a Len of 9 with
        // factor 3 gives 3 results.
        const int n = len / factor;
        self.Size(n + 2, complex);
        self.SetVal(7.5);
        self.DownSample(src, factor, srcIndex, 1, len, phase);
        Values expected = StoredValues(self);
        // The result starts at element 1 of self, which is one stored value in for real data and
        // two for complex data.
        const int w = complex ? 2 : 1;
        for (size_t i = 0; i < c.out.size(); ++i) expected[w + i] = c.out[i];
        EXPECT_EQ(StoredValues(self), expected) << "table line " << c.line;
    }
}

TEST(KorvaneResample, DownSampleChecksInOrder) {
    TVec src, self, cself;
    SetVector(src, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    SetVector(self, {-1, -2, -3, -4});
    cself.Size(4, true);
    // The flag range selects the expected exception class: a negative index raises the range
    // error, while a range running past the end raises the invalid argument error with its own
    // text. Here 2 + 9 exceeds the 10 source elements, and 2 + 9 / 3 = 5 exceeds the 4 of Self.
    struct {
        TVec* self;
        int factor, srcIndex, index, len, phase;
        bool range;
        const char* msg;
    } const cases[] = {
        {&self, 0, 0, 0, 10, 0, false, "Factor < 1"},
        {&self, 3, 0, 0, 10, 0, false, "(Len mod Factor) <> 0"},
        {&self, 3, -1, 0, 9, 0, true, "X params out of range: xIndex: -1, Len: 9,X.Length: 10"},
        {&self, 3, 2, 0, 9, 0, false, "(SrcIndex + Len) > Src.Length"},
        {&self, 3, 0, -1, 9, 0, true, "Self params out of range: Index: -1, Len: 3,Length: 4"},
        {&self, 3, 0, 2, 9, 0, false, "(Index + ALength) > Length"},
        {&cself, 3, 0, 0, 9, 0, false, "Complex <> Src.Complex"},
        {&self, 3, 0, 0, 9, 3, false, "Phase >= Factor"},
        {&self, -1, 0, 0, 9, 0, false, "Phase >= Factor"},  // a negative Factor meets the Phase test first
        {&self, -1, 0, 0, 9, -2, false, "Factor < 1"},
        {&self, 3, 0, 0, 9, -1, false, "Phase < 0"},
    };
    for (const auto& c : cases) {
        // The refusal is expected on the Self of the case, because the case with mixed kinds uses
        // the complex vector and the others the real one.
        auto action = [&] { c.self->DownSample(src, c.factor, c.srcIndex, c.index, c.len, c.phase); };
        if (c.range)
            ExpectRefusedUnchanged<EKorvaneRangeError>(*c.self, action, c.msg);
        else
            ExpectRefusedUnchanged<EKorvaneInvalidArgument>(*c.self, action, c.msg);
    }
}

TEST(KorvaneResample, DownSampleWithoutChecksTakesEveryPhaseOfRealData) {
    // Real data run the plain loop from SrcIndex + Phase whatever the Phase; complex data go
    // to the kernel, which refuses a Phase outside 0 .. Factor - 1. A Factor below 1 writes nothing.
    TVec src, self, csrc, cself;
    // Each value equals its index, so the expected results below read directly as the source
    // positions taken.
    SetVector(src, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    SetVector(self, {-1, -2});
    self.SetConditionCheck(false);
    // With the checks off a Factor of 0 raises nothing and leaves the two values in place.
    self.DownSample(src, 0, 0, 0, 6, 0);
    EXPECT_EQ(StoredValues(self), (Values{-1, -2}));
    self.DownSample(src, 3, 0, 0, 6, 3);  // elements 3 and 6
    EXPECT_EQ(StoredValues(self), (Values{3, 6}));
    // The start is 2 - 1 = 1 and the step 3, so a negative Phase reaches back before SrcIndex.
    // This stays inside the source because SrcIndex is 2.
    self.DownSample(src, 3, 2, 0, 6, -1);  // elements 1 and 4
    EXPECT_EQ(StoredValues(self), (Values{1, 4}));
    self.DownSample(src, 3, 0, 0, 6, 2);
    EXPECT_EQ(StoredValues(self), (Values{2, 5}));
    csrc.Size(10, true);
    csrc.SetVal(TCplx(2, 3));
    cself.Size(2, true);
    // The fill differs from the source value (2, 3), so a write by the refused call would show.
    cself.SetVal(TCplx(-1, -1));
    cself.SetConditionCheck(false);
    // The refusal raises no exception here: the call returns and the fill is still there. The real
    // vector above accepted the same Phase 3.
    cself.DownSample(csrc, 3, 0, 0, 6, 3);
    EXPECT_EQ(StoredValues(cself), (Values{-1, -1, -1, -1}));
}

// ---------------------------------------------------------------------------------
// Up-sampling

TEST(KorvaneResample, UpSampleMatchesNumpy) {
    for (const auto& c : ResampleCases("up")) {
        const bool complex = c.head[0] != 0;
        const int factor = int(c.head[1]), phase = int(c.head[2]), srcIndex = int(c.head[3]), len = int(c.head[4]),
                  index = int(c.head[5]), selfLen = int(c.head[6]);
        TVec src, self;
        SetVector(src, c.src, complex);
        self.Size(selfLen, complex);
        // The comparison below covers all of self, so the table's result rows must hold 7.5
        // wherever UpSample writes nothing.
        self.SetVal(7.5);
        self.UpSample(src, factor, srcIndex, index, len, phase);
        EXPECT_EQ(StoredValues(self), c.out) << "table line " << c.line;
    }
}

// Factor 0 with Phase 0 is reported as "Phase >= Factor" here, whereas DownSample reports "Factor
// < 1" for it. Only a Phase below the Factor, such as -1 against 0, gets through to the Factor
// test.
TEST(KorvaneResample, UpSampleChecksInOrder) {
    TVec src, self, cself;
    SetVector(src, {1, 2, 3, 4});
    SetVector(self, {0, 0, 0, 0, 0, 0, 0, 0});
    cself.Size(8, true);
    struct {
        TVec* self;
        // A pointer, so that the first case can name self as its own source.
        const TVec* src;
        int factor, srcIndex, index, len, phase;
        bool range;
        const char* msg;
    } const cases[] = {
        {&self, &self, 2, 0, 0, 2, 0, false, "Invalid params: Src is equal to Self"},
        {&self, &src, 2, -1, 0, 2, 0, true, "Self params out of range: SrcIndex: -1, Len: 2,Src.Length: 4"},
        {&self, &src, 2, 3, 0, 2, 0, true, "Self params out of range: SrcIndex: 3, Len: 2,Src.Length: 4"},
        {&self, &src, 3, 0, -1, 2, 0, true, "Self params out of range: Index: -1, Len*Factor: 6,Length: 8"},
        {&self, &src, 3, 0, 0, 3, 0, true, "Self params out of range: Index: 0, Len*Factor: 9,Length: 8"},
        // Len = -1 over a room of 8 with Factor 3: 3 source elements, which need 9.
        {&self, &src, 3, 0, 0, -1, 0, true, "Self params out of range: Index: 0, Len*Factor: 9,Length: 8"},
        {&self, &src, 2, 0, 0, -2, 0, true, "Self params out of range: Index: 0, Len*Factor: -4,Length: 8"},
        {&cself, &src, 2, 0, 0, 2, 0, false, "Complex <> Src.Complex"},
        {&self, &src, 2, 0, 0, 2, 2, false, "Phase >= Factor"},
        {&self, &src, 0, 0, 0, 2, 0, false, "Phase >= Factor"},
        {&self, &src, 0, 0, 0, 2, -1, false, "Factor < 1"},
        {&self, &src, 2, 0, 0, 2, -1, false, "Phase < 0"},
    };
    for (const auto& c : cases) {
        auto action = [&] { c.self->UpSample(*c.src, c.factor, c.srcIndex, c.index, c.len, c.phase); };
        if (c.range)
            ExpectRefusedUnchanged<EKorvaneRangeError>(*c.self, action, c.msg);
        else
            ExpectRefusedUnchanged<EKorvaneInvalidArgument>(*c.self, action, c.msg);
    }
}

TEST(KorvaneResample, UpSampleWithoutChecksStopsAtTheEndOfSelf) {
    // Self is a window of 8 elements on a vector of 11; the 3 source elements (Len = -1)
    // would need 9: the last block is written up to the window's end and no further.
    for (const bool complex : {false, true}) {
        TVec src, base, self;
        src.Size(3, complex);
        for (int k = 0; k < 3; ++k) {
            if (complex) src.CValues()[k] = TCplx(k + 1, -(k + 1));
            else src[k] = k + 1;
        }
        base.Size(11, complex);
        base.SetVal(7.5);
        // The window covers base elements 1 to 8, which leaves element 0 before it and elements 9
        // and 10 behind it to show a write outside.
        self.SetSubRange(base, 1, 8);
        self.SetConditionCheck(false);
        self.UpSample(src, 3, 0, 0, -1, 1);
        // With Factor 3 the blocks start at base elements 1, 4 and 7, and Phase 1 puts the values
        // at 2, 5 and 8 with zeros around them. The third block would end at element 9, which must
        // keep its 7.5.
        const double re[11] = {7.5, 0, 1, 0, 0, 2, 0, 0, 3, 7.5, 7.5};
        // The real fill value left zero imaginary parts, so outside the window zeros are expected
        // here too.
        const double im[11] = {0, 0, -1, 0, 0, -2, 0, 0, -3, 0, 0};
        for (int k = 0; k < 11; ++k) {
            if (complex) {
                EXPECT_EQ(base.CValues()[k].Re, re[k]) << k;
                EXPECT_EQ(base.CValues()[k].Im, im[k]) << k;
            } else {
                EXPECT_EQ(base[k], re[k]) << k;
            }
        }
        // The last block of a room of 7 holds only its first element: Phase 1 falls outside.
        base.SetVal(7.5);
        // The window now ends at base element 7, where the third block starts. That element
        // becomes zero, and the value 3 would belong at element 8, which keeps its 7.5. The checks
        // must still be off after the new SetSubRange, since nine elements do not fit in seven.
        self.SetSubRange(base, 1, 7);
        self.UpSample(src, 3, 0, 0, -1, 1);
        EXPECT_EQ(complex ? base.CValues()[7].Re : base[7], 0);
        EXPECT_EQ(complex ? base.CValues()[8].Re : base[8], 7.5);
    }
}

// ---------------------------------------------------------------------------------
// Copies from and to integer vectors

namespace {

// Reading through the index operator gives 32-bit numbers whatever the stored width, so one
// expected type serves for the narrow vectors too.
std::vector<int32_t> IntValues(const TVecInt& v) {
    std::vector<int32_t> out;
    for (int i = 0; i < v.Length(); ++i) out.push_back(v[i]);
    return out;
}

}  // namespace

TEST(KorvaneCopyInt, FromIntegerVectorsOfEveryWidth) {
    // The 8-bit values 200 and 255 must come back positive, so that width is read as unsigned,
    // while the 16-bit case holds a negative number.
    struct {
        TIntPrecision precision;
        std::vector<int32_t> set;
        Values expected;
    } const cases[] = {
        {prInt32, {-5, 300, 70000}, {-5, 300, 70000}},
        {prInt16, {-5, 300, 32767}, {-5, 300, 32767}},
        {prInt8, {0, 200, 255}, {0, 200, 255}},
    };
    for (const auto& c : cases) {
        TVecInt src;
        src.Size(0, c.precision);
        src.SetIt(std::span<const int32_t>(c.set));
        TVec self;
        // Self starts complex: the whole copy from integers makes it real and takes one element
        // for each integer. The range form further down keeps a complex Self complex.
        SetVector(self, {1, 2}, true);
        self.Copy(src);
        EXPECT_FALSE(self.Complex());
        EXPECT_EQ(StoredValues(self), c.expected);
        // Range form: two elements from 1 into Self from 2, the rest untouched.
        TVec part;
        SetVector(part, {9, 9, 9, 9});
        part.Copy(src, 1, 2, -1);
        EXPECT_EQ(StoredValues(part), (Values{9, 9, c.expected[1], c.expected[2]}));
    }
    // A complex Self takes integers in (re, im) pairs.
    TVecInt pairs;
    pairs.SetIt({1, 2, 3, 4, 5});
    TVec z;
    SetVector(z, {0, 0, 0, 0, 0, 0}, true);
    // The source index counts integers, while the target index and Len count complex elements. The
    // copy starts at integer 1 and takes 2 * 2 = 4 of them: 2, 3, 4, 5 fill elements 1 and 2.
    z.Copy(pairs, 1, 1, 2);
    EXPECT_EQ(StoredValues(z), (Values{0, 0, 2, 3, 4, 5}));
}

TEST(KorvaneCopyInt, FromIntegerVectorChecks) {
    TVecInt src;
    src.SetIt({1, 2, 3});
    TVec real, z;
    SetVector(real, {0, 0});
    SetVector(z, {0, 0, 0, 0}, true);
    ExpectRefusedUnchanged<EKorvaneRangeError>(real, [&] { real.Copy(src, 2, 0, 2); },
                                               "X params out of range: xIndex: 2, Len: 2,X.Length: 3");
    ExpectRefusedUnchanged<EKorvaneRangeError>(real, [&] { real.Copy(src, -1, 0, 1); },
                                               "X params out of range: xIndex: -1, Len: 1,X.Length: 3");
    ExpectRefusedUnchanged<EKorvaneRangeError>(real, [&] { real.Copy(src, 0, 1, 2); },
                                               "Self params out of range: Index: 1, Len: 2,Length: 2");
    // Two complex elements need four integers; Src has three. The integers are Src's range,
    // tested as Src tests its own, also with Self's checks off.
    ExpectRefusedUnchanged<EKorvaneRangeError>(z, [&] { z.Copy(src, 0, 0, 2); },
                                               "Self params out of range: Index: 0, Len: 4,Length: 3");
    z.SetConditionCheck(false);
    // One integer from index 2 would fit, but one complex element needs two, and 2 + 2 exceeds 3.
    ExpectRefusedUnchanged<EKorvaneRangeError>(z, [&] { z.Copy(src, 2, 0, 1); },
                                               "Self params out of range: Index: 2, Len: 2,Length: 3");
    // Len = 0 needs no integers, so it passes even with a target that takes pairs.
    EXPECT_NO_THROW(z.Copy(src, 1, 0, 0));

    // With Src's own checks off the pairs are the caller's to answer for, even while Self's
    // checks are on: a window of three integers over four stored ones gives two elements.
    TVecInt four;
    four.SetIt({1, 2, 3, 4});
    // The window hides the fourth integer but leaves it in storage, which is why the copy below
    // can read it.
    four.SetSubRange(0, 3);
    four.SetConditionCheck(false);
    TVec w;
    SetVector(w, {0, 0, 0, 0}, true);
    ASSERT_TRUE(w.ConditionCheck());
    // Self's own test counts Len as 2 and finds room within the window of 3. The pairs then take
    // four integers, the last from behind the window.
    w.Copy(four, 0, 0, 2);
    EXPECT_EQ(StoredValues(w), (Values{1, 2, 3, 4}));
    // Self's own test of Src's range (Len elements) still runs.
    ExpectRefusedUnchanged<EKorvaneRangeError>(w, [&] { w.Copy(four, 2, 0, 2); },
                                               "X params out of range: xIndex: 2, Len: 2,X.Length: 3");
}

TEST(KorvaneCopyInt, ToIntegerVectorsWithRoundingWidthAndScale) {
    TVec v;
    // Halves of both signs and 3.5 tell truncation, rounding away from zero and rounding to even
    // apart. The value 1e10 exceeds 32 bits and must stop at the largest integer, not wrap.
    SetVector(v, {2.5, -2.5, 2.7, -2.7, 3.5, 1e10});
    TVecInt dst;
    v.CopyTo(dst, rnTrunc);
    EXPECT_EQ(dst.IntPrecision(), prInt32);
    EXPECT_EQ(IntValues(dst), (std::vector<int32_t>{2, -2, 2, -2, 3, 2147483647}));
    v.CopyTo(dst, rnRound);  // halves to even
    EXPECT_EQ(IntValues(dst), (std::vector<int32_t>{2, -2, 3, -3, 4, 2147483647}));
    // Complex data give re, im in turn.
    TVec z;
    // Three complex elements give six integers; -5.75 rounds to -6.
    SetVector(z, {1.25, -2, 3, 4, -5.75, 6}, true);
    z.CopyTo(dst, rnRound);
    EXPECT_EQ(IntValues(dst), (std::vector<int32_t>{1, -2, 3, 4, -6, 6}));
    // Range forms keep Dst's width and apply its scale factor (values times 2^-ScaleFactor).
    struct {
        // Values outside the width stop at its limits: 40000 becomes 32767 in 16 bits and 255 in 8
        // bits, where negative numbers become 0. Scale 1 halves, so -2.25 gives -1.125 and then
        // -1; scale -2 multiplies by 4 and gives -9.
        TIntPrecision precision;
        int scale;
        TRounding rounding;
        std::vector<int32_t> expected;  // from element 1 of Dst
    } const cases[] = {
        {prInt16, 0, rnRound, {-2, 32767, -32768}},
        {prInt8, 0, rnRound, {0, 255, 0}},
        {prInt32, 1, rnRound, {-1, 20000, -20000}},
        {prInt32, -2, rnTrunc, {-9, 160000, -160000}},
    };
    TVec w;
    SetVector(w, {7, -2.25, 40000, -40000});
    for (const auto& c : cases) {
        TVecInt out;
        out.Size(5, c.precision);
        out.SetScaleFactor(c.scale);
        for (int i = 0; i < 5; ++i) out.SetDefaultArray(i, 1);
        // The indices are that of Dst, then that of the source. Len = -1 runs to the end of the
        // source, which gives 3 elements from index 1, so the last of the five ones in Dst
        // survives.
        w.CopyTo(out, c.rounding, 1, 1, -1);
        EXPECT_EQ(IntValues(out), (std::vector<int32_t>{1, c.expected[0], c.expected[1], c.expected[2], 1}))
            << c.precision << " " << c.scale;
    }
    // Complex range: element 1 as two integers from DstIndex 0.
    TVecInt pair;
    pair.Size(2, prInt32);
    z.CopyTo(pair, rnTrunc, 0, 1, 1);
    EXPECT_EQ(IntValues(pair), (std::vector<int32_t>{3, 4}));
}

// The Length in the message tells which side failed: 3 is the source v and 4 is dst.
TEST(KorvaneCopyInt, ToIntegerVectorChecks) {
    TVec v, z;
    SetVector(v, {1, 2, 3});
    SetVector(z, {1, 2, 3, 4}, true);
    TVecInt dst;
    dst.Size(4, prInt32);
    dst.SetIt({7, 7, 7, 7});
    const auto before = IntValues(dst);
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyTo(dst, rnRound, 0, 2, 2); },
                                     "Self params out of range: Index: 2, Len: 2,Length: 3");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyTo(dst, rnRound, 2, 0, 3); },
                                     "Self params out of range: Index: 2, Len: 3,Length: 4");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyTo(dst, rnRound, -1, 0, 1); },
                                     "Self params out of range: Index: -1, Len: 1,Length: 4");
    // Two complex elements are four integers: from DstIndex 1 they do not fit.
    ExpectRaises<EKorvaneRangeError>([&] { z.CopyTo(dst, rnRound, 1, 0, 2); },
                                     "Self params out of range: Index: 1, Len: 4,Length: 4");
    // One comparison serves for the four refused calls, since none of them may have written to
    // dst.
    EXPECT_EQ(IntValues(dst), before);
    // The complex data are counted as four integers for the range test, but z itself must come out
    // still complex and with two elements.
    EXPECT_TRUE(z.Complex());
    EXPECT_EQ(z.Length(), 2);
}

}  // namespace test_copy_fill
}  // namespace

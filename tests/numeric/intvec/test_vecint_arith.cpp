// Integer vector arithmetic, bit operations, shifts, packing and thresholds. The values
// come from tests/data/numeric/intvec/vecint_arith.txt (tools/numeric/intvec/vecint_reference.py, exact integer
// arithmetic and numpy); every row runs through the whole-vector forms and through the
// range forms on windows between sentinels. The refusals are one table of messages.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_vecint_arith {

namespace {


// Table rows are parsed into TCase records, the operation name selects four callables from
// Forms(), and CheckCase runs all four against the same expected values. Range calls work on a
// window between sentinels, which exposes writes just outside the window. Packing and threshold
// rows have other columns, so their own tests read them from the same table. The remaining tests
// use values worked by hand for shift counts, division faults, unchecked calls and refusals. The
// refusal closures share their vectors by reference, so those are reloaded before each row.
struct TCase {
    std::string Op;
    TIntPrecision Width;
    // Scale is handed to SetScaleFactor of the destination. Value is the constant operand, which
    // the families with a second vector ignore.
    int Scale, Value;
    // All three have the same length. A is what Self holds in the in-place forms and the first
    // source in the others; B is stored for families that do not use it too.
    std::vector<int32_t> A, B, Expected;
    int Line;
};

// Reads the whole table and keeps the rows whose first word is in Ops, so rows with another column
// layout are skipped before any of their numbers are parsed.
std::vector<TCase> ArithCases(const std::vector<std::string>& Ops) {
    std::vector<TCase> cases;
    for (const OracleRow& row : ReadOracleTable("numeric/intvec/vecint_arith.txt")) {
        const std::string& op = row.words.at(0);
        if (std::find(Ops.begin(), Ops.end(), op) == Ops.end()) continue;
        TRowReader r(row);
        // A braced list is evaluated from left to right, so the first r.Int() is Scale and the
        // second is Value. Passed as ordinary function arguments, the two reads would have no
        // fixed order.
        TCase c{op, WidthNamed(row.words.at(1)), r.Int(), r.Int(), {}, {}, {}, row.line};
        const int n = r.Int();
        c.A = r.Ints(n);
        c.B = r.Ints(n);
        c.Expected = r.Ints(n);
        // Numbers left over would mean that the row's columns do not match this layout.
        EXPECT_TRUE(r.Done()) << "line " << row.line;
        cases.push_back(c);
    }
    // Without this, a misspelled name or an empty table would give a loop that checks nothing and
    // passes.
    EXPECT_FALSE(cases.empty());
    return cases;
}

// The forms of one operation: with a second vector (Src / Src1, Src2) or with a value.
struct TForms {
    // Self op= B (or Self op= Value); the range form works on Len elements of Self from
    // Index with B from SrcIndex.
    std::function<void(TVecInt&, const TVecInt&, int)> InPlace;
    // The four ints are Value, SrcIndex, Index and Len. Families without a second vector ignore
    // SrcIndex, and the binary ones ignore Value.
    std::function<void(TVecInt&, const TVecInt&, int, int, int, int)> InPlaceRange;
    // Self := A op B (or A op Value); the range form reads A from SrcIndex1, B from
    // SrcIndex2 and writes Self from Index.
    std::function<void(TVecInt&, const TVecInt&, const TVecInt&, int)> FromSources;
    // The ints are Value, SrcIndex1, SrcIndex2, Index and Len. This order is the same for all
    // families; the macros below rearrange it into each method's own parameter order.
    std::function<void(TVecInt&, const TVecInt&, const TVecInt&, int, int, int, int, int)> FromSourcesRange;
};

// Binary families: the eight forms.
#define BINARY_FORMS(Name)                                                                                        \
    TForms {                                                                                                      \
        [](TVecInt& s, const TVecInt& b, int) { s.Name(b); },                                                     \
            [](TVecInt& s, const TVecInt& b, int, int si, int i, int n) { s.Name(b, si, i, n); },                 \
            [](TVecInt& s, const TVecInt& a, const TVecInt& b, int) { s.Name(a, b); },                            \
            [](TVecInt& s, const TVecInt& a, const TVecInt& b, int, int si1, int si2, int i, int n) {             \
                s.Name(a, b, si1, si2, i, n);                                                                     \
            }                                                                                                     \
    }
// Value families: Op(Value), Op(Value, Index, Len), Op(Src, Value), Op(Src, Value, ...).
#define VALUE_FORMS(Name)                                                                                         \
    TForms {                                                                                                      \
        [](TVecInt& s, const TVecInt&, int v) { s.Name(v); },                                                     \
            [](TVecInt& s, const TVecInt&, int v, int, int i, int n) { s.Name(v, i, n); },                        \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int v) { s.Name(a, v); },                            \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int v, int si1, int, int i, int n) {                 \
                s.Name(a, v, si1, i, n);                                                                          \
            }                                                                                                     \
    }
// Families whose value comes first: Op(Value, Src).
#define VALUE_FIRST_FORMS(Name)                                                                                   \
    TForms {                                                                                                      \
        [](TVecInt& s, const TVecInt&, int v) { s.Name(v); },                                                     \
            [](TVecInt& s, const TVecInt&, int v, int, int i, int n) { s.Name(v, i, n); },                        \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int v) { s.Name(v, a); },                            \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int v, int si1, int, int i, int n) {                 \
                s.Name(v, a, si1, i, n);                                                                          \
            }                                                                                                     \
    }
// Families without a value: Op(), Op(Index, Len), Op(Src), Op(Src, SrcIndex, Index, Len).
#define UNARY_FORMS(Name)                                                                                         \
    TForms {                                                                                                      \
        [](TVecInt& s, const TVecInt&, int) { s.Name(); },                                                        \
            [](TVecInt& s, const TVecInt&, int, int, int i, int n) { s.Name(i, n); },                             \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int) { s.Name(a); },                                 \
            [](TVecInt& s, const TVecInt& a, const TVecInt&, int, int si1, int, int i, int n) {                   \
                s.Name(a, si1, i, n);                                                                             \
            }                                                                                                     \
    }

// The keys are the first words of table rows, and a name missing here makes at() throw in
// CheckCase. Pairs such as "sub" and "subc" name the same method: the overload follows from
// whether the lambda passes a vector or an int. "subcrev" and "divby" have Value on the left, as
// in 10 - 3 and 100 div 3.
const std::map<std::string, TForms>& Forms() {
    static const std::map<std::string, TForms> forms{
        {"add", BINARY_FORMS(Add)},
        {"sub", BINARY_FORMS(Subtract)},
        {"mul", BINARY_FORMS(Multiply)},
        {"div", BINARY_FORMS(Divide)},
        {"addc", VALUE_FORMS(Add)},
        {"subc", VALUE_FORMS(Subtract)},
        {"mulc", VALUE_FORMS(Multiply)},
        {"divc", VALUE_FORMS(Divide)},
        {"subcrev", VALUE_FIRST_FORMS(SubtractFrom)},
        {"divby", VALUE_FIRST_FORMS(DivideBy)},
        {"abs", UNARY_FORMS(Abs)},
        {"and", BINARY_FORMS(BinaryAnd)},
        {"or", BINARY_FORMS(BinaryOr)},
        {"xor", BINARY_FORMS(BinaryXor)},
        {"andc", VALUE_FORMS(BinaryAnd)},
        {"orc", VALUE_FORMS(BinaryOr)},
        {"xorc", VALUE_FORMS(BinaryXor)},
        {"not", UNARY_FORMS(BinaryNot)},
        {"shl", VALUE_FORMS(BitShiftLeft)},
        {"shr", VALUE_FORMS(BitShiftRight)},
    };
    return forms;
}

// Runs every form of the row's operation and compares with the table.
void CheckCase(const TCase& c) {
    // A failure then names the row in the data file, which the values alone would not tell.
    SCOPED_TRACE("line " + std::to_string(c.Line) + ": " + c.Op);
    const TForms& f = Forms().at(c.Op);
    const int n = static_cast<int>(c.A.size());
    TVecInt a, b;
    Load(a, c.Width, c.A);
    Load(b, c.Width, c.B);

    TVecInt self;
    Load(self, c.Width, c.A);
    // The factor is taken from Self, so a and b are left without one. It must be set before the
    // call, which scales the results as it stores them.
    self.SetScaleFactor(c.Scale);
    f.InPlace(self, b, c.Value);
    EXPECT_EQ(ValuesOf(self), c.Expected) << "in place";

    TVecInt fresh;  // empty prInt32: sized like the first source
    fresh.SetScaleFactor(c.Scale);
    f.FromSources(fresh, a, b, c.Value);
    // fresh began as prInt32, so for narrower rows this shows that the width comes from the
    // source.
    EXPECT_EQ(fresh.IntPrecision(), c.Width);
    EXPECT_EQ(ValuesOf(fresh), c.Expected) << "from sources";

    // Ranges: Self holds the operand at 1 .. n between sentinels, B starts at 0, A at 2.
    TVecInt range, paddedA, paddedB;
    // The three offsets differ so that swapped index arguments pick up sentinels. For n = 3 the
    // vectors are range = (S, a0, a1, a2, S), paddedA = (S, S, a0, a1, a2) and paddedB = (b0, b1,
    // b2, S, S, S).
    Load(range, c.Width, Padded(c.A, 1, 1, RangeSentinel));
    Load(paddedA, c.Width, Padded(c.A, 2, 0, RangeSentinel));
    Load(paddedB, c.Width, Padded(c.B, 0, 3, RangeSentinel));
    // Set once for both range calls: the second one relies on the reload below keeping the factor.
    range.SetScaleFactor(c.Scale);
    f.InPlaceRange(range, paddedB, c.Value, 0, 1, n);
    EXPECT_EQ(ValuesOf(range), Padded(c.Expected, 1, 1, RangeSentinel)) << "in place, range";

    // The window starts as sentinels too, so an element that the call fails to write shows up as
    // well as one written outside.
    Load(range, c.Width, std::vector<int32_t>(n + 2, RangeSentinel));
    f.FromSourcesRange(range, paddedA, paddedB, c.Value, 2, 0, 1, n);
    EXPECT_EQ(ValuesOf(range), Padded(c.Expected, 1, 1, RangeSentinel)) << "from sources, range";
}

TEST(VecIntArith, ScaledArithmeticMatchesTable) {
    for (const TCase& c : ArithCases({"add", "sub", "mul", "div", "addc", "subc", "mulc", "divc", "subcrev", "divby",
                                      "abs"}))
        CheckCase(c);
}

TEST(VecIntArith, BitwiseOperationsAndShiftsMatchTable) {
    for (const TCase& c : ArithCases({"and", "or", "xor", "andc", "orc", "xorc", "not", "shl", "shr"})) CheckCase(c);
}

// Shift counts of the width or more, and both directions of BitShift itself.
TEST(VecIntArith, ShiftsBeyondTheWidth) {
    struct Row {
        TIntPrecision Width;
        int Bits;
        std::vector<int32_t> In, Out;
    };
    // Positive counts shift left, negative ones right. Signed widths shift right arithmetically:
    // -16 by 3 gives -2, and a count past the width leaves only the sign, 0 or -1. Bytes are
    // unsigned, so 255 and 128 by 7 both give 1 and by 9 give 0. A left shift keeps the low bits
    // of the width: 0x0FFF by 4 is 0xFFF0, which reads as -16 in 16 bits.
    const std::vector<Row> rows{
        {prInt32, 32, {5, -5}, {0, 0}},
        {prInt32, -32, {5, -5}, {0, -1}},
        {prInt32, INT_MIN, {5, -5}, {0, -1}},
        {prInt32, -3, {-16, 16}, {-2, 2}},
        {prInt16, 16, {5, -5}, {0, 0}},
        {prInt16, -40, {5, -5}, {0, -1}},
        {prInt16, 4, {0x0FFF, -1}, {-16, -16}},
        {prInt8, 8, {255, 1}, {0, 0}},
        {prInt8, -9, {255, 128}, {0, 0}},
        {prInt8, -7, {255, 128}, {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Bits);
        TVecInt v, src;
        Load(v, r.Width, r.In);
        v.BitShift(r.Bits);
        EXPECT_EQ(ValuesOf(v), r.Out);
        Load(src, r.Width, r.In);
        // dst starts empty, so the source form has to give it the source's length.
        TVecInt dst;
        dst.BitShift(src, r.Bits);
        EXPECT_EQ(ValuesOf(dst), r.Out);
    }
    // Left and right take the magnitude of their count.
    TVecInt v;
    Load(v, prInt32, {8});
    v.BitShiftLeft(-2);
    EXPECT_EQ(v.First(), 32);
    // v holds 32 from the left shift, and 32 / 8 = 4.
    v.BitShiftRight(-3);
    EXPECT_EQ(v.First(), 4);
    // The magnitude of the lowest count is the highest one: left stays left, right right.
    Load(v, prInt32, {-8});
    v.BitShiftLeft(INT32_MIN);
    EXPECT_EQ(v.First(), 0);
    Load(v, prInt32, {-8});
    v.BitShiftRight(INT32_MIN);
    EXPECT_EQ(v.First(), -1);
}

TEST(VecIntArith, ShiftByZeroAndShiftRanges) {
    TVecInt src, dst, v;
    Load(src, prInt16, {1, -2, 3});
    Load(dst, prInt16, {9, 9, 9, 9, 9});
    // A count of 0 still copies: dst goes from five elements to the source's three.
    dst.BitShift(src, 0);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{1, -2, 3}));
    dst.BitShift(0);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{1, -2, 3}));
    Load(dst, prInt16, {9, 9, 9, 9, 9});
    // The arguments after the count are SrcIndex 1, Index 2 and Len 2, so src[1] and src[2] land
    // in dst[2] and dst[3] and the other nines stay.
    dst.BitShift(src, 0, 1, 2, 2);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{9, 9, -2, 3, 9}));

    Load(v, prInt32, {1, 1, 1, 1, 1});
    // A Len of -1 means up to the end: from index 2 of five elements, three are shifted, each 1
    // becoming 8.
    v.BitShift(3, 2, -1);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{1, 1, 8, 8, 8}));
}

TEST(VecIntArith, BitPackingMatchesTable) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/intvec/vecint_arith.txt")) {
        const std::string& op = row.words.at(0);
        if (op != "pack" && op != "unpack") continue;
        // Counted because a table without such rows would otherwise pass unnoticed.
        ++rows;
        SCOPED_TRACE("line " + std::to_string(row.line));
        const TIntPrecision width = WidthNamed(row.words.at(1));
        TRowReader r(row);
        const int n = r.Int();
        // Rounds up to whole 32-bit words: 32 elements need 63 / 32 = 1 word, 33 need 64 / 32 = 2.
        const int words = (n + 31) / 32;
        if (op == "pack") {
            // The declarators are initialised in order, so the elements are read before the packed
            // words. An unpack row stores them the other way round, input first in both cases.
            const std::vector<int32_t> elements = r.Ints(n), packed = r.Ints(words);
            TVecInt src, bits;
            Load(src, width, elements);
            bits.BitPack(src);
            EXPECT_EQ(bits.IntPrecision(), prInt32);
            EXPECT_EQ(ValuesOf(bits), packed);
            // Length counts words, so the number of elements packed survives only in the bit
            // count.
            EXPECT_EQ(bits.BitCount(), n);
            for (int k = 0; k < n; ++k) EXPECT_EQ(bits.Bits(k), elements[k] != 0) << k;
            // From a range of a longer source.
            TVecInt longer, again;
            // The padding is 1 rather than the sentinel: it packs to set bits, so a start or
            // length that is off by one would bring a stray bit into the result.
            Load(longer, width, Padded(elements, 2, 1, 1));
            again.BitPack(longer, 2, n);
            EXPECT_EQ(ValuesOf(again), packed);
        } else {
            const std::vector<int32_t> packed = r.Ints(words), elements = r.Ints(n);
            TVecInt bits, dst, range;
            Load(bits, prInt32, packed);
            // The whole form takes no length, and the words do not tell it: two words may stand
            // for 33 to 64 elements.
            bits.SetBitCount(n);
            // The width is chosen before unpacking, which sets the length but keeps the width.
            dst.Size(0, width);
            dst.BitUnpack(bits);
            EXPECT_EQ(dst.IntPrecision(), width);
            EXPECT_EQ(ValuesOf(dst), elements);
            Load(range, width, std::vector<int32_t>(n + 2, RangeSentinel));
            // Index 1 is a place in Self; the bits are still read from bit 0 of the source.
            range.BitUnpack(bits, 1, n);
            EXPECT_EQ(ValuesOf(range), Padded(elements, 1, 1, RangeSentinel));
        }
    }
    EXPECT_GT(rows, 0);
}

TEST(VecIntArith, ThresholdsMatchTable) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/intvec/vecint_arith.txt")) {
        const std::string& op = row.words.at(0);
        if (op != "lt" && op != "gt" && op != "gtabs" && op != "ltabs" && op != "gtlt") continue;
        ++rows;
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + op);
        const TIntPrecision width = WidthNamed(row.words.at(1));
        TRowReader r(row);
        // Read in declaration order. Rows of all five operations carry both levels and both
        // values, but the single-level ones use l1 alone.
        const int l1 = r.Int(), v1 = r.Int(), l2 = r.Int(), v2 = r.Int(), n = r.Int();
        const std::vector<int32_t> a = r.Ints(n), expected = r.Ints(n);
        // in place, from a source, in place on a range, from a source range
        std::function<void(TVecInt&)> inPlace;
        std::function<void(TVecInt&, const TVecInt&)> fromSrc;
        std::function<void(TVecInt&, int, int)> inPlaceRange;
        std::function<void(TVecInt&, const TVecInt&, int, int, int)> fromSrcRange;
// The lambdas capture this row's locals by reference, so they may be called only within the same
// pass of the loop.
#define THRESH(Name)                                                                                           \
    inPlace = [&](TVecInt& s) { s.Name(l1); };                                                                 \
    fromSrc = [&](TVecInt& s, const TVecInt& x) { s.Name(x, l1); };                                            \
    inPlaceRange = [&](TVecInt& s, int i, int len) { s.Name(l1, i, len); };                                    \
    fromSrcRange = [&](TVecInt& s, const TVecInt& x, int xi, int i, int len) { s.Name(x, l1, xi, i, len); }
        if (op == "lt") {
            THRESH(ThreshBottom);
        } else if (op == "gt") {
            THRESH(ThreshTop);
        } else if (op == "gtabs") {
            THRESH(ThreshAbsGT);
        } else if (op == "ltabs") {
            THRESH(ThreshAbsLT);
        } else {
            // The order is upper level, its replacement, lower level, its replacement. A row must
            // keep l2 at or below l1, since the call refuses a lower level above the upper one.
            inPlace = [&](TVecInt& s) { s.ThresholdGT_LT(l1, v1, l2, v2); };
            fromSrc = [&](TVecInt& s, const TVecInt& x) { s.ThresholdGT_LT(x, l1, v1, l2, v2); };
            inPlaceRange = [&](TVecInt& s, int i, int len) { s.ThresholdGT_LT(l1, v1, l2, v2, i, len); };
            fromSrcRange = [&](TVecInt& s, const TVecInt& x, int xi, int i, int len) {
                s.ThresholdGT_LT(x, l1, v1, l2, v2, xi, i, len);
            };
        }
#undef THRESH
        TVecInt self, src, dst, range;
        Load(self, width, a);
        inPlace(self);
        EXPECT_EQ(ValuesOf(self), expected);
        Load(src, width, a);
        fromSrc(dst, src);
        EXPECT_EQ(dst.IntPrecision(), width);
        EXPECT_EQ(ValuesOf(dst), expected);
        Load(range, width, Padded(a, 1, 1, RangeSentinel));
        inPlaceRange(range, 1, n);
        EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel));
        TVecInt padded;
        Load(padded, width, Padded(a, 2, 0, RangeSentinel));
        Load(range, width, std::vector<int32_t>(n + 2, RangeSentinel));
        // Reading from 2 and writing from 1 keeps the two indices apart, so exchanging them would
        // change the result.
        fromSrcRange(range, padded, 2, 1, n);
        EXPECT_EQ(ValuesOf(range), Padded(expected, 1, 1, RangeSentinel));
    }
    EXPECT_GT(rows, 0);
}

// ---- Behaviour that the tables do not show -------------------------------------------

TEST(VecIntArith, ValuesTakeTheLowBitsOfTheWidthAndScaleFactorRoundsHalvesToEven) {
    TVecInt v;
    Load(v, prInt16, {1, 2, 3});
    v.Add(65536 + 10);  // low 16 bits: 10
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{11, 12, 13}));
    Load(v, prInt8, {1, 2, 3});
    // 260 keeps its low 8 bits, 4.
    v.Add(256 + 4);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{5, 6, 7}));
    // x / 2 with halves to even: 1 -> 0 (0.5), 3 -> 2 (1.5), 5 -> 2 (2.5), -3 -> -2
    Load(v, prInt32, {1, 3, 5, -3, -5});
    v.SetScaleFactor(1);
    // Adding 0 leaves the scaling as the only effect. A factor of 1 halves, and -5 / 2 = -2.5 goes
    // to the even -2.
    v.Add(0);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{0, 2, 2, -2, -2}));
}

TEST(VecIntArith, DivisionFaultsRaiseInsteadOfTrapping) {
    TVecInt v, src;
    // A zero Value: raised before any element changes, in every width (also when only the
    // width's low bits are zero); from a source, after Self is sized like it.
    for (TIntPrecision w : {prInt32, prInt16, prInt8}) {
        Load(v, w, {6, 7});
        ExpectRaises<EDivByZero>([&] { v.Divide(0); }, "Division by zero");
        // The arguments are Value 0, Index 1 and Len 1; the range form refuses a zero divisor just
        // as the whole form does.
        ExpectRaises<EDivByZero>([&] { v.Divide(0, 1, 1); }, "Division by zero");
        EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{6, 7}));
        TVecInt empty;
        ExpectRaises<EDivByZero>([&] { empty.Divide(v, 0); }, "Division by zero");
        EXPECT_EQ(empty.Length(), 2);
        EXPECT_EQ(empty.IntPrecision(), w);
    }
    Load(v, prInt16, {6, 7});
    // 65536 is 0x10000, so the 16 bits that take part are all zero. For bytes, 512 = 2 * 256 does
    // the same.
    ExpectRaises<EDivByZero>([&] { v.Divide(65536); }, "Division by zero");
    Load(v, prInt8, {6, 7});
    ExpectRaises<EDivByZero>([&] { v.Divide(512); }, "Division by zero");

    // The lowest 32-bit value by -1; the elements before it are already divided.
    Load(v, prInt32, {10, INT_MIN, 4});
    ExpectRaises<EIntOverflow>([&] { v.Divide(-1); }, "Integer overflow");
    // 10 div -1 was stored before INT_MIN raised, so code that catches this exception holds a
    // partly divided vector.
    EXPECT_EQ(v.First(), -10);
    Load(v, prInt32, {-1});
    // The roles are exchanged, with Value as dividend and the element as divisor, but the quotient
    // is again 2147483648, one more than 32 bits hold.
    ExpectRaises<EIntOverflow>([&] { v.DivideBy(INT_MIN); }, "Integer overflow");

    // Value div element: a zero element raises; the elements before it keep their value.
    for (TIntPrecision w : {prInt32, prInt16, prInt8}) {
        Load(v, w, {5, 0, 2});
        ExpectRaises<EDivByZero>([&] { v.DivideBy(100); }, "Division by zero");
        // 100 div 5 = 20 is stored, the zero raises, and the 2 behind it is left as it was.
        EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{20, 0, 2}));
    }
    // 16 bits: -32768 div -1 is kept in 16 bits.
    Load(v, prInt16, {-1, 3});
    // The quotient 32768 is 0x8000, which reads as -32768 in 16 bits. -32768 / 3 = -10922.67 is
    // cut towards zero.
    v.DivideBy(-32768);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{-32768, -10922}));

    // Zero elements of a divisor vector saturate by the dividend's sign.
    TVecInt num, den;
    Load(num, prInt16, {5, -5, 0});
    Load(den, prInt16, {0, 0, 0});
    // Unlike a zero Value, zeros in a divisor vector do not raise: 5 gives the highest 16-bit
    // value, -5 the lowest, and 0 stays 0.
    num.Divide(den);
    EXPECT_EQ(ValuesOf(num), (std::vector<int32_t>{32767, -32768, 0}));
}

TEST(VecIntArith, DivisionByAValueTruncatesIn32BitsWhateverTheScaleFactor) {
    TVecInt v;
    Load(v, prInt32, {-7, 7});
    // The factor has no effect on this division: -7 / 2 = -3.5 is cut to -3, not rounded to -4 and
    // not scaled afterwards.
    v.SetScaleFactor(3);
    v.Divide(2);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{-3, 3}));
    Load(v, prInt8, {3});
    // The element is the divisor: 100 div 3 = 33.
    v.DivideBy(100);
    EXPECT_EQ(v.First(), 33);
    TVecInt w;
    Load(w, prInt32, {3});
    // Value is the left operand: 10 - 3 = 7.
    w.SubtractFrom(10);
    EXPECT_EQ(w.First(), 7);
}

TEST(VecIntArith, AbsOfBytes) {
    TVecInt v, dst;
    Load(v, prInt8, {0, 200, 255});
    // Bytes are unsigned, so nothing changes. Read as signed, 200 would be -56 and come out as 56.
    v.Abs();
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{0, 200, 255}));
    dst.Abs(v);
    EXPECT_EQ(dst.IntPrecision(), prInt8);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{0, 200, 255}));
    Load(v, prInt16, {-32768, -3, 4});
    // 32768 does not fit in 16 bits, so the lowest value saturates to 32767 instead of staying
    // negative.
    v.Abs();
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{32767, 3, 4}));
}

TEST(VecIntArith, UncheckedWholeFormsTakeTheSourceShape) {
    TVecInt self, src;
    Load(self, prInt32, {1, 2, 3});
    Load(src, prInt16, {4, 5});
    // With the checks on, the difference in width alone would refuse this call. Without them Self
    // gives up its own width and length for the source's, and the test looks at that shape alone.
    self.SetConditionCheck(false);
    self.Add(src);
    EXPECT_EQ(self.IntPrecision(), prInt16);
    EXPECT_EQ(self.Length(), 2);
}

TEST(VecIntArith, RefusalsRaiseTheirMessages) {
    TVecInt a, b, c16, shortv, self;
    // c16 differs from self only in width and shortv only in length, so a refusal that uses one of
    // them has a single cause.
    auto reset = [&] {
        Load(self, prInt32, {1, 2, 3});
        Load(a, prInt32, {1, 2, 3});
        Load(b, prInt32, {4, 5, 6});
        Load(c16, prInt16, {1, 2, 3});
        Load(shortv, prInt32, {1, 2});
    };
    struct Row {
        std::function<void()> Call;
        std::string Message;
        // Selects the exception class that the row expects.
        enum { Invalid, Range, Korvane } Kind;
    };
    // The closures hold references, so the table can be built while the vectors are still empty.
    // Argument types decide the overload: Add(1, 2, 5) is Value 1, Index 2, Len 5, which asks for
    // elements 2 to 6 of three. Add(a, 1, 0, 3) fits Self but needs a[1] to a[3], one past the end
    // of a, so the message speaks of X instead.
    const std::vector<Row> rows{
        // whole-vector forms of each family: Self is Src, lengths, widths
        {[&] { self.Add(self); }, "TVecInt.Add: Self = Src", Row::Invalid},
        {[&] { self.Add(shortv); }, "TVecInt.Add: Src.Length <> Length", Row::Invalid},
        {[&] { self.Add(c16); }, "TVecInt.IntPrecision value does not match!", Row::Invalid},
        {[&] { self.Add(a, shortv); }, "TVecInt.Add: Src1.Length <> Src2.Length", Row::Invalid},
        {[&] { self.Add(self, b); }, "TVecInt.Add: (Self = Src1) or (Self = Src2)", Row::Invalid},
        {[&] { self.Add(a, c16); }, "TVecIntAdd: Src1.IntPrecision <> Src2.IntPrecision!", Row::Invalid},
        {[&] { self.Add(self, 1); }, "TVecInt.Add: Src = Self", Row::Invalid},
        {[&] { self.Subtract(self); }, "TVecInt.Subtract: Self = Src", Row::Invalid},
        {[&] { self.Subtract(c16); }, "TVecInt.Subtract: Src.IntPrecision <> IntPrecision", Row::Invalid},
        {[&] { self.Subtract(a, c16); }, "TVecInt.Subtract: Src1.IntPrecision <> Src2.IntPrecision", Row::Invalid},
        {[&] { self.Subtract(self, 1); }, "TVecInt.Subtract: Src = Self", Row::Invalid},
        {[&] { self.SubtractFrom(1, self); }, "TVecInt.Subtract: Src = Self", Row::Invalid},
        {[&] { self.Multiply(self); }, "TVecInt.Add: Self = Src", Row::Invalid},
        {[&] { self.Multiply(c16); }, "TVecInt.Add: Src.IntPrecision <> IntPrecision", Row::Invalid},
        {[&] { self.Multiply(a, self); }, "TVecInt.Add: (Self = Src1) or (Self = Src2)", Row::Invalid},
        {[&] { self.Multiply(a, c16); }, "TVecInt.Add: Src1.IntPrecision <> Src2.IntPrecision", Row::Invalid},
        {[&] { self.Divide(shortv); }, "TVecInt.Divide: Src.Length <> Length", Row::Invalid},
        {[&] { self.Divide(c16); }, "TVecInt.Divide: Src.IntPrecision <> IntPrecision!", Row::Invalid},
        {[&] { self.Divide(a, shortv); }, "TVecInt.Divide: Src1.Length <> Src2.Length", Row::Invalid},
        {[&] { self.Divide(a, c16); }, "TVecInt.Divide: Src1.IntPrecision <> Src2.IntPrecision", Row::Invalid},
        {[&] { self.Divide(self, 2); }, "TVecInt.Divide: Src = Self", Row::Invalid},
        {[&] { self.DivideBy(2, self); }, "TVecInt.Divide: Src = Self", Row::Invalid},
        {[&] { self.Abs(self); }, "TVecInt.Abs: Self = Src", Row::Invalid},
        {[&] { self.BinaryAnd(c16); }, "TVecInt.IntPrecision values do not match!", Row::Invalid},
        {[&] { self.BinaryAnd(a, c16); }, "TVecInt.BinaryAnd: Src1.IntPrecision <> Src2.IntPrecision!", Row::Invalid},
        {[&] { self.BinaryOr(a, c16); }, "TVecInt.BinaryNot: Src1.IntPrecision <> Src2.IntPrecision!", Row::Invalid},
        {[&] { self.BinaryOr(self, 1); }, "TVecInt.BinaryOr: Src = Self", Row::Invalid},
        {[&] { self.BinaryXor(shortv); }, "TVecInt.BinaryXor: Src.Length <> Length", Row::Invalid},
        {[&] { self.BinaryXor(self, a); }, "TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)", Row::Invalid},
        {[&] { self.BinaryNot(self); }, "TVecInt.BinaryNot: Self = Src", Row::Invalid},
        {[&] { self.BitShift(self, 1); }, "TVecInt.Divide: Src = Self", Row::Invalid},
        // range forms
        {[&] { self.Add(1, 2, 5); }, "Self params out of range: Index: 2, Len: 5,Length: 3", Row::Range},
        {[&] { self.Add(a, 1, 0, 3); }, "X params out of range: XIndex: 1, Len: 3,Length: 3", Row::Range},
        {[&] { self.Add(c16, 0, 0, 3); }, "Invalid params: X1.IntPrecision <> Self.IntPrecision", Row::Invalid},
        {[&] { self.Add(self, 0, 0, 3); }, "Invalid params: X is equal to Self", Row::Invalid},
        {[&] { self.Divide(a, self, 0, 0, 0, 3); }, "Invalid params: X1 or X2 is equal to Self", Row::Invalid},
        {[&] { self.Divide(a, c16, 0, 0, 0, 3); },
         "Invalid params: X1, X2 and Self do not have matching IntPrecision", Row::Invalid},
        {[&] { self.BitShift(3, 2, 5); }, "Self params out of range: Index: 2, Len: 5,Length: 3", Row::Range},
        // packing, checked always
        {[&] { self.BitPack(self); }, "Invalid params: X is equal to Self", Row::Invalid},
        {[&] { self.BitPack(a, 1, 3); }, "X params out of range: SrcIndex: 1, Len: 3,Length: 3", Row::Range},
        {[&] { self.BitPack(a, 0, -1); }, "X params out of range: SrcIndex: 0, Len: -1,Length: 3", Row::Range},
        {[&] { self.BitUnpack(c16); }, "Invalid params: Src.IntPrecision <> prInt32", Row::Invalid},
        {[&] { self.BitUnpack(a, 2, 2); }, "X params out of range: SrcIndex: 2, Len: 2,Length: 3", Row::Range},
        {[&] { self.BitUnpack(self); }, "Invalid params: X is equal to Self", Row::Invalid},
        // thresholds
        {[&] { self.ThreshTop(self, 1, 0, 0, 3); }, "Invalid params: X is equal to Self", Row::Invalid},
        {[&] { self.ThreshAbsGT(-1); }, "TVecInt.ThreshAbsGT: Value < 0", Row::Invalid},
        {[&] { self.ThreshAbsLT(-1); }, "TVecInt.ThreshAbsLT: Value < 0", Row::Invalid},
        {[&] { self.ThreshAbsLT(-1, 0, 3); }, "TVecInt.ThreshAbsGT: Value < 0", Row::Invalid},
        {[&] { self.ThreshAbsLT(self, 1); }, "TVecInt.ThreshAbsLT: Src = Self", Row::Invalid},
        {[&] { self.ThreshAbsGT(a, -1); }, "TVecInt.ThreshAbsGT: Src.Complex or (Value < 0)", Row::Invalid},
        {[&] { self.ThreshAbsLT(a, -1, 0, 0, 3); }, "TKorvane.ThreshAbsLT: (Value < 0)", Row::Invalid},
        {[&] { self.ThresholdGT_LT(10, 100, 20, 0); }, "TKorvane.ThresholdGT_LT: LTLevel > GTLevel", Row::Invalid},
        {[&] { self.ThresholdGT_LT(10, 100, 20, 0, 0, 3); }, "TKorvane.ThresholdGT_LT: LTLevel > GTLevel",
         Row::Invalid},
        {[&] { self.ThresholdGT_LT(self, 20, 0, 10, 0); }, "TKorvane.ThresholdGT_LT: Vec = Self", Row::Invalid},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Message);
        reset();
        const std::vector<int32_t> before = ValuesOf(self);
        // The exception class is a template argument, fixed at compile time, so Kind has to be
        // turned into one by a switch.
        switch (rows[i].Kind) {
            case Row::Invalid:
                ExpectRaises<EKorvaneInvalidArgument>(rows[i].Call, rows[i].Message);
                break;
            case Row::Range:
                ExpectRaises<EKorvaneRangeError>(rows[i].Call, rows[i].Message);
                break;
            case Row::Korvane:
                ExpectRaises<EKorvaneException>(rows[i].Call, rows[i].Message);
                break;
        }
        // The source forms give Self the source's shape, so a refusal that came too late would
        // show here as a changed width or below as changed values.
        EXPECT_EQ(self.IntPrecision(), prInt32);
        EXPECT_EQ(ValuesOf(self), before) << "changed before the refusal";
    }
}

TEST(VecIntArith, RefusalsThatIgnoreConditionCheck) {
    TVecInt self, small;
    Load(self, prInt32, {1, 2, 3});
    self.SetConditionCheck(false);
    // Self is its own source. This is refused even with the checks off, and the values below must
    // be untouched.
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.ThreshBottom(self, 1, 0, 0, 3); },
                                          "TKorvane.ThreshTop: Src = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.BitPack(self); }, "Invalid params: X is equal to Self");
    EXPECT_EQ(ValuesOf(self), (std::vector<int32_t>{1, 2, 3}));
    TVecInt wide;
    Load(wide, prInt8, std::vector<int32_t>(40, 9));
    wide.SetConditionCheck(false);
    Load(small, prInt32, {1});
    // One word holds 32 bits and 33 are asked for. wide has 40 elements, so room in Self is not
    // the reason for the refusal.
    ExpectRaises<EKorvaneRangeError>([&] { wide.BitUnpack(small, 0, 33); },
                                     "Src.Length is not large enough for specified Len: (Src.Length*bLen) < Len");
    EXPECT_EQ(wide.Last(), 9);
}

TEST(VecIntArith, PackedBitsAndTheirCount) {
    TVecInt src, bits, back;
    std::vector<int32_t> e(33, 0);
    // These places lie on both sides of a word boundary: the first and last bit of word 0 and the
    // first bit of word 1.
    e[0] = e[31] = e[32] = 1;
    Load(src, prInt8, e);
    bits.BitPack(src);
    EXPECT_EQ(bits.Length(), 2);
    EXPECT_EQ(bits.BitCount(), 33);
    // Element k goes to bit k % 32 of word k / 32. Bits 0 and 31 make 0x80000001, which is INT_MIN
    // + 1 as a signed value, and element 32 makes the second word 1.
    EXPECT_EQ(ValuesOf(bits), (std::vector<int32_t>{INT_MIN + 1, 1}));
    back.Size(0, prInt16);
    back.BitUnpack(bits);
    // The round trip is exact because e holds just zeros and ones; any other non-zero element
    // would pack to the same set bit as 1.
    EXPECT_EQ(ValuesOf(back), e);
    // Len 0 leaves Self and its bit count alone.
    bits.BitPack(src, 3, 0);
    EXPECT_EQ(bits.BitCount(), 33);
    // A negative bit count is refused by the sizing, which comes before every other test,
    // and nothing changes.
    TVecInt negative;
    negative.SetBitCount(-5);
    ASSERT_EQ(negative.BitCount(), -5);
    // In the second pass the vector is both source and destination, which has a message of its
    // own. Getting the sizing message instead shows which test runs first.
    for (TVecInt* dst : {&back, &negative}) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { dst->BitUnpack(negative); },
                                              "TVec.Length can not be smaller than zero!");
    }
    EXPECT_EQ(ValuesOf(back), e);
    EXPECT_EQ(negative.BitCount(), -5);
}

TEST(VecIntArith, ThresholdsOfBytesCompareFullLevels) {
    TVecInt v;
    Load(v, prInt8, {0, 3, 9});
    // 3 is raised to 5 and 9 is kept, while 0 takes -5, whose low byte is 256 - 5 = 251.
    v.ThreshAbsLT(5);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{251, 5, 9}));
    Load(v, prInt8, {0, 3, 9});
    // No magnitude is below 0, so even the zero element stays.
    v.ThreshAbsLT(0);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{0, 3, 9}));
    Load(v, prInt8, {10, 250});
    // Cut to a byte, 300 would become 44 and pull 250 down to it; the level is therefore compared
    // in full.
    v.ThreshTop(300);  // nothing is above 300
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{10, 250}));
}

}  // namespace

#undef BINARY_FORMS
#undef VALUE_FORMS
#undef VALUE_FIRST_FORMS
#undef UNARY_FORMS

}  // namespace test_vecint_arith
}  // namespace

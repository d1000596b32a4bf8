// Integer-vector arithmetic, bitwise operations, shifts, reductions and conversions from
// floating point at random points over the whole range of their arguments
// (tools/numeric/intvec/vecint_sweep.py: exact integer and rational arithmetic): elements at
// and next to the ends of each width, scale factors from -100 to 100, shift counts up to
// 2^31 - 1, zero divisors, sums of up to 2^20 elements that overflow 32 bits, and
// Double and Single values with halves, NaN, infinities and values far outside the
// integer range. Every operation is checked in its source, in-place and range forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "numeric/intvec/vecint.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_vecint_sweep {

namespace {

const std::string Table = "numeric/intvec/vecint_sweep.txt";

std::vector<OracleRow> RowsOfKind(const std::string& kind) { return OracleRowsOfKind(Table, kind); }

// V := Values in the width, with Before sentinels in front and behind.
void Make(TVecInt& v, TIntPrecision width, const std::vector<int32_t>& values, int before = 0) {
    // The same number of sentinels goes on both sides, so values[i] lands at index before + i;
    // with before 0 the vector holds the values alone.
    Load(v, width, Padded(values, before, before, RangeSentinel));
}

std::string Show(const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t x : v) s += std::to_string(x) + " ";
    return s;
}

using TBinary = std::function<void(TVecInt& Self, const TVecInt& A, const TVecInt& B)>;
using TInPlace = std::function<void(TVecInt& Self, const TVecInt& B)>;
using TRange = std::function<void(TVecInt& Self, const TVecInt& A, const TVecInt& B, int Offset, int Len)>;

// Range gives A, B and Self three different offsets (o, o + 2 and o + 1), so a method that mixes
// up its index arguments reads or writes the wrong elements and fails the comparison. A caller
// must lay out its operands to match.
struct TBinaryForms {
    TBinary Whole;    // Self := A op B
    TInPlace InPlace;  // Self (holding A) := Self op B
    TRange Range;      // Self[Offset + 1 ..] := A[Offset ..] op B[Offset + 2 ..]
};

// Wraps the three overloads of one method in lambdas, because an overloaded member name cannot be
// turned into a std::function directly; the number and types of the arguments pick the overload.
// The index order in the range call is source 1, source 2, destination, length.
#define WAVEMIRE_BINARY(NAME)                                                                                   \
    TBinaryForms {                                                                                              \
        [](TVecInt& s, const TVecInt& a, const TVecInt& b) { s.NAME(a, b); },                                   \
            [](TVecInt& s, const TVecInt& b) { s.NAME(b); },                                                    \
            [](TVecInt& s, const TVecInt& a, const TVecInt& b, int o, int n) { s.NAME(a, b, o, o + 2, o + 1, n); } \
    }
// The keys are the operation words of the "ar" rows and must match them exactly, since the
// arithmetic test looks up its row there.
const std::map<std::string, TBinaryForms> Binary = {
    {"add", WAVEMIRE_BINARY(Add)},          {"sub", WAVEMIRE_BINARY(Subtract)},
    {"mul", WAVEMIRE_BINARY(Multiply)},     {"div", WAVEMIRE_BINARY(Divide)},
    {"and", WAVEMIRE_BINARY(BinaryAnd)},    {"or", WAVEMIRE_BINARY(BinaryOr)},
    {"xor", WAVEMIRE_BINARY(BinaryXor)},
};
#undef WAVEMIRE_BINARY

using TWithValue = std::function<void(TVecInt& Self, const TVecInt& A, int Value)>;
using TValueInPlace = std::function<void(TVecInt& Self, int Value)>;
using TValueRange = std::function<void(TVecInt& Self, const TVecInt& A, int Value, int Offset, int Len)>;

struct TValueForms {
    TWithValue FromSrc;     // Self := A op Value
    TValueInPlace InPlace;  // Self (holding A) := Self op Value
    TValueRange Range;      // Self[Offset + 1 ..] := A[Offset ..] op Value
};

// For methods that take the vector first and the value second.
#define WAVEMIRE_SRC_VALUE(NAME)                                                                              \
    TValueForms {                                                                                             \
        [](TVecInt& s, const TVecInt& a, int v) { s.NAME(a, v); }, [](TVecInt& s, int v) { s.NAME(v); },      \
            [](TVecInt& s, const TVecInt& a, int v, int o, int n) { s.NAME(a, v, o, o + 1, n); }              \
    }
// For methods that take the value before the vector in the source and range forms; the order
// matters where the operation is not commutative.
#define WAVEMIRE_VALUE_SRC(NAME)                                                                              \
    TValueForms {                                                                                             \
        [](TVecInt& s, const TVecInt& a, int v) { s.NAME(v, a); }, [](TVecInt& s, int v) { s.NAME(v); },      \
            [](TVecInt& s, const TVecInt& a, int v, int o, int n) { s.NAME(v, a, o, o + 1, n); }              \
    }
// Unary methods take no value. The lambdas accept one and ignore it, so that these operations
// share the table and the checking code with the others.
#define WAVEMIRE_UNARY(NAME)                                                                                  \
    TValueForms {                                                                                             \
        [](TVecInt& s, const TVecInt& a, int) { s.NAME(a); }, [](TVecInt& s, int) { s.NAME(); },              \
            [](TVecInt& s, const TVecInt& a, int, int o, int n) { s.NAME(a, o, o + 1, n); }                   \
    }
// The two shifts are written out because their forms call different methods. The source form goes
// through BitShift, whose sign gives the direction: v for left, -v for right. The other two forms
// call the methods with a fixed direction. Negating v is defined for counts from 0 to 2^31 - 1.
const std::map<std::string, TValueForms> WithValue = {
    {"addc", WAVEMIRE_SRC_VALUE(Add)},          {"subc", WAVEMIRE_SRC_VALUE(Subtract)},
    {"subcrev", WAVEMIRE_VALUE_SRC(SubtractFrom)}, {"mulc", WAVEMIRE_SRC_VALUE(Multiply)},
    {"divc", WAVEMIRE_SRC_VALUE(Divide)},       {"divby", WAVEMIRE_VALUE_SRC(DivideBy)},
    {"andc", WAVEMIRE_SRC_VALUE(BinaryAnd)},    {"orc", WAVEMIRE_SRC_VALUE(BinaryOr)},
    {"xorc", WAVEMIRE_SRC_VALUE(BinaryXor)},    {"abs", WAVEMIRE_UNARY(Abs)},
    {"not", WAVEMIRE_UNARY(BinaryNot)},
    {"shl",
     {[](TVecInt& s, const TVecInt& a, int v) { s.BitShift(a, v); }, [](TVecInt& s, int v) { s.BitShiftLeft(v); },
      [](TVecInt& s, const TVecInt& a, int v, int o, int n) { s.BitShiftLeft(a, v, o, o + 1, n); }}},
    {"shr",
     {[](TVecInt& s, const TVecInt& a, int v) { s.BitShift(a, -v); }, [](TVecInt& s, int v) { s.BitShiftRight(v); },
      [](TVecInt& s, const TVecInt& a, int v, int o, int n) { s.BitShiftRight(a, v, o, o + 1, n); }}},
};
#undef WAVEMIRE_SRC_VALUE
#undef WAVEMIRE_VALUE_SRC
#undef WAVEMIRE_UNARY

// V := n elements clip(base + ((a*i + b) mod m) - m div 2) of the width.
void Generate(TVecInt& v, TIntPrecision width, int n, int64_t base, int64_t a, int64_t b, int64_t m) {
    // The 8-bit width is unsigned, so its range is 0 to 255, while the other two are signed.
    const int64_t lo = width == prInt32 ? INT32_MIN : width == prInt16 ? INT16_MIN : 0;
    const int64_t hi = width == prInt32 ? INT32_MAX : width == prInt16 ? INT16_MAX : 255;
    // Size comes first: it sets both the length and the width that the typed element pointers
    // below depend on.
    v.Size(n, width);
    for (int i = 0; i < n; ++i) {
        // Computed in 64 bits so that a * i does not wrap at 32 bits, and clipped before the
        // narrowing cast. With base 0, a 3, b 1, m 10 and i 4: 13 % 10 is 3, less 5 gives -2,
        // which is stored as -2 in a signed width and as 0 in 8 bits. C++ % takes the sign of its
        // left operand, so it equals the mathematical mod when a * i + b is not negative; m must
        // not be 0.
        const int64_t x = std::clamp<int64_t>(base + (a * i + b) % m - m / 2, lo, hi);
        switch (width) {
            case prInt16: v.PSValues(0)[i] = static_cast<int16_t>(x); break;
            case prInt8: v.PBValues(0)[i] = static_cast<uint8_t>(x); break;
            default: v.PIValues(0)[i] = static_cast<int32_t>(x); break;
        }
    }
}

}  // namespace

// Each row gives the operation and width as words, then scale, value, n and three runs of n
// integers: a, b and the expected result. The reads from r consume the row in order, so they must
// stay in this sequence. A row carries both b and value, whichever the operation uses.
TEST(VecIntSweep, ArithmeticOverTheWholeRange) {
    for (const OracleRow& row : RowsOfKind("ar")) {
        const std::string& op = row.words.at(1);
        const TIntPrecision width = WidthNamed(row.words.at(2));
        TRowReader r(row);
        const int scale = r.Int();
        // Goes through int64_t because converting a double outside the int32_t range directly is
        // undefined. A double holds each 32-bit integer exactly, so nothing is lost on the way.
        const int value = static_cast<int32_t>(static_cast<int64_t>(r.Real()));
        const int n = r.Int();
        const std::vector<int32_t> a = r.Ints(n), b = r.Ints(n), expected = r.Ints(n);
        const std::string trace = OracleRowTrace(Table, row) + " scale " + std::to_string(scale) + " value " +
                                  std::to_string(value) + " a: " + Show(a) + " b: " + Show(b);
        // The paddings of 3 and 5 match the range call below: with offset 3, A is read from
        // element 3 and B from 3 + 2 = 5.
        TVecInt va, vb, pa, pb5;
        Make(va, width, a);
        Make(vb, width, b);
        Make(pa, width, a, 3);
        Make(pb5, width, b, 5);
        // Runs one form on a fresh Self and compares n elements from index at. With at 0, Self
        // starts empty and the operation has to size it; with at above 0, it is filled with
        // sentinels beforehand, so a result element that is not written shows up. The scale factor
        // is set before run, so the in-place lambdas call Copy on a vector that already carries
        // it.
        auto check = [&](const std::string& form, const std::function<void(TVecInt&)>& run, int at = 0) {
            TVecInt self;
            if (at > 0) Make(self, width, std::vector<int32_t>(n, RangeSentinel), at);
            self.SetScaleFactor(scale);
            run(self);
            EXPECT_EQ(ValuesOf(self, at, n), expected) << trace << " (" << form << ")";
        };
        // Operations on two vectors are looked up first, then those with a value. A word found in
        // neither table is reported as a failure, so a new kind of row cannot pass unnoticed.
        if (const auto it = Binary.find(op); it != Binary.end()) {
            const TBinaryForms& f = it->second;
            check("Src1, Src2", [&](TVecInt& s) { f.Whole(s, va, vb); });
            check("in place", [&](TVecInt& s) {
                s.Copy(va);
                f.InPlace(s, vb);
            });
            // Range: A from element 3 of pa, B from element 5 of pb5.
            check("range", [&](TVecInt& s) { f.Range(s, pa, pb5, 3, n); }, 4);
        } else if (const auto it2 = WithValue.find(op); it2 != WithValue.end()) {
            const TValueForms& f = it2->second;
            check("Src, Value", [&](TVecInt& s) { f.FromSrc(s, va, value); });
            check("in place", [&](TVecInt& s) {
                s.Copy(va);
                f.InPlace(s, value);
            });
            // Reads from element 3 of pa, just behind its sentinels, and writes from 4, which is
            // the index given to check.
            check("range", [&](TVecInt& s) { f.Range(s, pa, value, 3, n); }, 4);
        } else {
            ADD_FAILURE() << trace << ": unknown op";
        }
    }
}

// The vectors are too long to list in the table, so a row holds the parameters for Generate and
// the expected reductions.
TEST(VecIntSweep, ReductionsOfLongVectors) {
    for (const OracleRow& row : RowsOfKind("rd")) {
        const TIntPrecision width = WidthNamed(row.words.at(1));
        TRowReader r(row);
        const int scale = r.Int();
        const int n = r.Int();
        // Read as doubles, since these may exceed 32 bits. Doubles are exact for integers up to
        // 2^53, and the largest sum, 2^20 elements of magnitude 2^31, is 2^51.
        const int64_t base = int64_t(r.Real()), a = int64_t(r.Real()), b = int64_t(r.Real()), m = int64_t(r.Real());
        const int64_t sum = int64_t(r.Real());
        const double median = r.Real();
        const int max = r.Int(), maxAt = r.Int(), min = r.Int(), minAt = r.Int();
        const std::string trace = OracleRowTrace(Table, row);
        TVecInt v;
        Generate(v, width, n, base, a, b, m);
        v.SetScaleFactor(scale);
        EXPECT_EQ(v.Sum(), sum) << trace << " Sum";
        EXPECT_EQ(v.Median(), median) << trace << " Median";
        int gotMax, gotMaxAt, gotMin, gotMinAt;
        // The positions are compared exactly, so where an extreme value occurs more than once,
        // which occurrence is reported matters too.
        v.MaxMinIdx(gotMax, gotMaxAt, gotMin, gotMinAt);
        EXPECT_EQ(gotMax, max) << trace << " Max";
        EXPECT_EQ(gotMaxAt, maxAt) << trace << " index of Max";
        EXPECT_EQ(gotMin, min) << trace << " Min";
        EXPECT_EQ(gotMinAt, minAt) << trace << " index of Min";
        // The same over a range that leaves the first element out.
        if (n > 1) {
            // The row has no expected result for the partial range, so only properties that must
            // hold are checked: the maximum is no larger than that of the whole vector, and it
            // stands at the reported index. That index counts from the start of the vector, not of
            // the range. The start value -1 exposes a call that leaves it unset.
            int at = -1;
            const int rangeMax = v.Max(at, 1, n - 1);
            EXPECT_GE(at, 1) << trace;
            EXPECT_LE(rangeMax, max) << trace;
            // EXPECT_GE does not stop the test, so this keeps a bad index from being used to read
            // an element.
            if (at >= 1) {
                EXPECT_EQ(v.DefaultArray(at), rangeMax) << trace;
            }
        }
    }
}

TEST(VecIntSweep, ConversionsFromFloatingPoint) {
    for (const OracleRow& row : RowsOfKind("cv")) {
        const bool single = row.words.at(1) == "s";
        const TRounding rounding = row.words.at(2) == "round" ? rnRound : rnTrunc;
        const TIntPrecision width = WidthNamed(row.words.at(3));
        TRowReader r(row);
        const int scale = r.Int();
        const int n = r.Int();
        std::vector<double> x;
        for (int i = 0; i < n; ++i) x.push_back(r.Real());
        const std::vector<int32_t> expected = r.Ints(n);
        const std::string trace = OracleRowTrace(Table, row);
        TVecInt v, range;
        // Sizing to 0 fixes the width before the copy, and the copy has to set the length:
        // comparing all of v below checks the number of elements as well.
        v.Size(0, width);
        v.SetScaleFactor(scale);
        Make(range, width, std::vector<int32_t>(n, RangeSentinel), 2);
        range.SetScaleFactor(scale);
        if (single) {
            // The values are parsed as doubles and narrowed here, so the conversion to integers
            // starts from the single-precision value.
            const TSingleArray s(x.begin(), x.end());
            v.CopyFromArray(s, rounding);
            range.CopyFromArray(s, rounding, 0, 2, n);
        } else {
            v.CopyFromArray(x, rounding);
            range.CopyFromArray(x, rounding, 0, 2, n);
        }
        EXPECT_EQ(ValuesOf(v), expected) << trace;
        EXPECT_EQ(ValuesOf(range, 2, n), expected) << trace << " (range)";
        // The run fills indices 2 to n + 1, so 1 and n + 2 are its direct neighbours. The
        // comparison needs a sentinel value that fits each tested width, the unsigned 8-bit one
        // included.
        EXPECT_EQ(range.DefaultArray(1), RangeSentinel) << trace;
        EXPECT_EQ(range.DefaultArray(n + 2), RangeSentinel) << trace;
    }
}

}  // namespace test_vecint_sweep
}  // namespace

// Integer vector copies, width conversions and exchange with typed arrays. The values of
// every conversion rule come from one table (tests/data/numeric/intvec/vecint_conversions.txt, written
// by tools/numeric/intvec/vecint_conversions_reference.py with numpy); each row runs through the whole
// form and through the range form of its operation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/convert.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/reserved_range.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_vecint_conversions {

namespace {

// Converts the table's doubles one by one to the element type under test. static_cast does not
// saturate, so each value must already fit T; converting an out-of-range double to an integer type
// is undefined behaviour.
template <class T>
std::vector<T> As(const std::vector<double>& V) {
    std::vector<T> r;
    for (double x : V) r.push_back(static_cast<T>(x));
    return r;
}

std::vector<int32_t> Ints(const std::vector<double>& V) { return As<int32_t>(V); }

// Filler for destination elements outside the range being written. A range form that starts too
// early or runs one element too far replaces a 7 and fails the comparison.
constexpr int32_t Sentinel = 7;


// CopyFromArray of one array type: the whole form into an empty vector, and the range
// form from array position 1 into vector position 2 of a longer vector.
template <class Array, class... Rounding>
void CheckFrom(TIntPrecision Width, const Array& Src, int Len, const std::vector<int32_t>& Expected,
               Rounding... R) {
    TVecInt whole;
    // The width is set on an empty vector because the array copy takes its target width from Self;
    // the copy then has to supply the length and leave the width as it was.
    whole.Size(0, Width);
    whole.CopyFromArray(Src, R...);
    EXPECT_EQ(whole.IntPrecision(), Width);
    EXPECT_EQ(ValuesOf(whole), Expected);

    // One value-initialised element goes in front of the source data, so a copy that ignored the
    // source index would shift the result by one and start with 0.
    Array padded(Src.size() + 1);
    std::copy(Src.begin(), Src.end(), padded.begin() + 1);
    TVecInt range;
    const int n = static_cast<int>(Expected.size());
    // The three extra elements are two guards before the written range and one behind it. With 4
    // expected values the vector has 7 elements: 0 and 1 stay Sentinel, 2 to 5 receive data, 6
    // stays Sentinel.
    Load(range, Width, std::vector<int32_t>(n + 3, Sentinel));
    range.CopyFromArray(padded, R..., 1, 2, Len);
    EXPECT_EQ(ValuesOf(range, 2, n), Expected);
    EXPECT_EQ(ValuesOf(range, 0, 2), (std::vector<int32_t>{Sentinel, Sentinel}));
    EXPECT_EQ(range.Last(), Sentinel);
}

// CopyToArray of one array type: the whole form and the range form from vector
// position 0 into array position 2 (complex: 1) of a longer array.
template <class Array, class Element>
void CheckTo(const TVecInt& V, int Len, const std::vector<Element>& Expected, int DstIndex = 2) {
    Array whole;
    // V arrives as const, so the cast is what allows the call through the non-const type; the
    // array starts empty and must be sized by CopyToArray itself.
    const_cast<TVecInt&>(V).CopyToArray(whole);
    EXPECT_EQ(whole, Expected);
    // Leaves DstIndex elements before the written range and one behind it. For 4 expected values
    // and DstIndex 2 the array has 7 elements, and the comparison below cuts out positions 2 to 5.
    Array range(Expected.size() + DstIndex + 1);
    const_cast<TVecInt&>(V).CopyToArray(range, DstIndex, 0, Len);
    EXPECT_EQ(Array(range.begin() + DstIndex, range.end() - 1), Expected);
}

std::vector<TCplx> Pairs(const std::vector<double>& V) {
    std::vector<TCplx> r;
    // Testing i + 1 against the size drops an unpaired last value and also handles an empty list,
    // where size() - 1 would wrap around. Five values give two pairs.
    for (size_t i = 0; i + 1 < V.size(); i += 2)
        r.push_back(TCplx(static_cast<TSample>(V[i]), static_cast<TSample>(V[i + 1])));
    return r;
}

}  // namespace

TEST(VecIntConversions, EveryRuleAgainstTheReferenceTable) {
    const auto rows = ReadOracleTable("numeric/intvec/vecint_conversions.txt");
    // A truncated or empty table would otherwise let the loop below pass after checking little or
    // nothing.
    ASSERT_GT(rows.size(), 80u);
    for (const OracleRow& row : rows) {
        // The words are operation, element type, vector width and rounding mode. The numbers that
        // follow are scale factor, count n, the inputs and then the expected outputs.
        ASSERT_EQ(row.words.size(), 4u) << "line " << row.line;
        const std::string& op = row.words[0];
        const std::string& type = row.words[1];
        const TIntPrecision width = WidthNamed(row.words[2]);
        const TRounding rounding = row.words[3] == "trunc" ? rnTrunc : rnRound;
        const int scale = static_cast<int>(row.values[0]);
        const int n = static_cast<int>(row.values[1]);
        // For a complex source n counts complex numbers, so each contributes two inputs. With n =
        // 3 the inputs are values 2 to 7 and the expected results start at value 8. In the other
        // rows n counts the inputs directly.
        const int inputs = op == "from" && type == "Cplx" ? 2 * n : n;
        const std::vector<double> in(row.values.begin() + 2, row.values.begin() + 2 + inputs);
        const std::vector<double> out(row.values.begin() + 2 + inputs, row.values.end());
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + op + " " + type + " " + row.words[2]);

        if (op == "from") {
            const std::vector<int32_t> expected = Ints(out);
            if (type == "Byte") CheckFrom(width, As<uint8_t>(in), n, expected);
            if (type == "Smallint") CheckFrom(width, As<int16_t>(in), n, expected);
            if (type == "Word") CheckFrom(width, As<uint16_t>(in), n, expected);
            if (type == "Integer") CheckFrom(width, As<int32_t>(in), n, expected);
            // The floating-point forms scale by the vector's ScaleFactor.
            auto scaled = [&](auto&& Array) {
                TVecInt whole;
                whole.Size(0, width);
                // The scale factor has to be in place before the copy, since CopyFromArray reads
                // it from the vector and has no argument for it.
                whole.SetScaleFactor(scale);
                whole.CopyFromArray(Array, rounding);
                EXPECT_EQ(ValuesOf(whole), expected);
                TVecInt range;
                // One guard element sits in front of the data, which is why the copy below goes to
                // vector position 1 and First() must still be Sentinel afterwards.
                Load(range, width, std::vector<int32_t>(expected.size() + 1, Sentinel));
                range.SetScaleFactor(scale);
                // Len counts source elements. For complex input, n pairs fill 2 * n integers, so
                // the number of expected integers would be twice too large as a length.
                const int len = type == "Cplx" ? n : static_cast<int>(expected.size());
                range.CopyFromArray(Array, rounding, 0, 1, len);
                EXPECT_EQ(ValuesOf(range, 1), expected);
                EXPECT_EQ(range.First(), Sentinel);
            };
            if (type == "Single") scaled(As<float>(in));
            if (type == "Double") scaled(in);
            if (type == "Cplx") scaled(Pairs(in));
        } else if (op == "setit") {
            const std::vector<int32_t> values = Ints(in);
            TVecInt whole;
            whole.Size(0, width);
            whole.SetIt(values);
            EXPECT_EQ(ValuesOf(whole), Ints(out));
            TVecInt range;
            Load(range, width, std::vector<int32_t>(n + 2, Sentinel));
            // The range form of SetIt takes no length: the list's own size decides how many
            // elements are written, here positions 1 to n between two guards.
            range.SetIt(1, values);
            EXPECT_EQ(ValuesOf(range, 1, n), Ints(out));
            EXPECT_EQ(range.Last(), Sentinel);
        } else if (op == "to") {
            TVecInt v;
            Load(v, width, Ints(in));
            if (type == "Byte") CheckTo<TByteArray>(v, n, As<uint8_t>(out));
            if (type == "Smallint") CheckTo<TSmallintArray>(v, n, As<int16_t>(out));
            if (type == "Word") CheckTo<TWordArray>(v, n, As<uint16_t>(out));
            if (type == "Integer") CheckTo<TIntegerArray>(v, n, As<int32_t>(out));
            if (type == "Single") CheckTo<TSingleArray>(v, n, As<float>(out));
            if (type == "Double") CheckTo<TDoubleArray>(v, n, out);
            // n counts vector elements here, so n / 2 complex numbers come out, written from array
            // position 1.
            if (type == "Cplx") CheckTo<TCplxArray>(v, n / 2, Pairs(out), 1);
            // The base class's entry points reach the same conversions.
            TKorvaneBase& base = v;
            TSingleArray single;
            base.CopyToArray(single);
            // The expected outputs are in the row's own element type, so the result of the base
            // class call can be compared with them just in the Single rows.
            if (type == "Single") {
                EXPECT_EQ(single, As<float>(out));
            }
        } else if (op == "convert") {
            TVecInt src;
            // In convert rows the type column names the source vector's width, not an array
            // element type.
            Load(src, WidthNamed(type), Ints(in));
            TVecInt whole;
            whole.Convert(src, width);
            EXPECT_EQ(whole.IntPrecision(), width);
            EXPECT_EQ(ValuesOf(whole), Ints(out));
            TVecInt range;
            Load(range, width, std::vector<int32_t>(n + 2, Sentinel));
            range.Convert(src, width, 0, 1, n);
            EXPECT_EQ(ValuesOf(range, 1, n), Ints(out));
            EXPECT_EQ(range.Last(), Sentinel);
        } else {
            ADD_FAILURE() << "unknown operation " << op;
        }
    }
}

TEST(VecIntConversions, CopiesBetweenIntegerVectors) {
    TVecInt src;
    src.Size(3, prInt8);
    src.SetIt({1, 200, 255});
    TVecInt dst;
    // The destination starts longer and wider than the source, so the checks after Copy show that
    // both length and width are taken over from the source.
    dst.Size(5, prInt32);
    dst.Copy(src);
    EXPECT_EQ(dst.IntPrecision(), prInt8);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{1, 200, 255}));
    TVecInt bits;
    // 40 bits need one full 32-bit element plus 8 bits of a second. The values -1 and 255 set
    // exactly those 40 bits, and Copy must carry over the bit count as well as the elements.
    bits.SetBitCount(40);  // 2 elements, 40 valid bits
    bits.SetIt({-1, 255});
    dst.Copy(bits);
    EXPECT_EQ(dst.BitCount(), 40);
    EXPECT_EQ(ValuesOf(dst), (std::vector<int32_t>{-1, 255}));
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Copy(dst); }, "TKorvane.Copy: Vec = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { dst.Convert(dst, prInt16); }, "TKorvane.Copy: Vec = Self");

    TVecInt part;
    part.Size(4, prInt8);
    part.SetIt({9, 9, 9, 9});
    // Copies from source position 1 to position 2 of Self. Len = -1 resolves to the two elements
    // left there, so 200 and 255 land behind the two untouched 9s.
    part.Copy(src, 1, 2, -1);
    EXPECT_EQ(ValuesOf(part), (std::vector<int32_t>{9, 9, 200, 255}));
    TVecInt wide;
    wide.Size(4, prInt32);
    // Unlike the whole form, the range form keeps Self's width, so a source of another width is
    // refused instead of converted.
    ExpectRaises<EKorvaneInvalidArgument>([&] { wide.Copy(src, 0, 0, 2); },
                                          "Invalid params: X1.IntPrecision <> Self.IntPrecision");
    ExpectRaises<EKorvaneInvalidArgument>([&] { part.Copy(part, 0, 1, 2); }, "Invalid params: X is equal to Self");

    // Convert: Self takes Src's length and the new width; the range form needs Self's width.
    TVecInt big;
    big.SetIt({100000, -100000});
    TVecInt small;
    small.Convert(big, prInt16);
    EXPECT_EQ(small.IntPrecision(), prInt16);
    // Narrowing saturates instead of cutting off high bits: 100000 becomes 32767 and -100000
    // becomes -32768.
    EXPECT_EQ(ValuesOf(small), (std::vector<int32_t>{32767, -32768}));
    // The width mismatch must be reported even with the condition checks switched off.
    small.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { small.Convert(big, prInt8, 0, 0, 1); },
                                          "TKorvane.Convert: DstIntPrecision <> IntPrecision");
    small.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { small.Convert(small, prInt16, 0, 0, 1); },
                                          "Invalid params: X is equal to Self");
    // Starting at 1 with length 2 would need three source elements, while big has two.
    ExpectRaises<EKorvaneRangeError>([&] { small.Convert(big, prInt16, 1, 0, 2); },
                                     "X params out of range: XIndex: 1, Len: 2,Length: 2");
    // With checks off a conversion of Self into another width works on a copy.
    small.SetConditionCheck(false);
    small.Convert(small, prInt8);
    // small still held 32767 and -32768, because the failed calls above changed nothing. The 8-bit
    // width is unsigned, so these saturate to 255 and 0.
    EXPECT_EQ(ValuesOf(small), (std::vector<int32_t>{255, 0}));
}

TEST(VecIntConversions, ArrayRangeChecks) {
    TVecInt v;
    v.SetIt({-5, 300, 70000, 1});
    TWordArray words(4);
    v.SetConditionCheck(false);  // the destination tests run regardless
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(words, 2, 0, 3); }, "DstIdx+Len > Length(Dst)");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(words, -1, 0, 1); }, "DstIdx < 0");
    TByteArray bytes(2);
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(bytes, 0, 0, 3); }, "DstIndex+Len > Length(Dst)");
    TCplxArray pairs(2);
    // Array positions and Len count complex numbers here: 1 + 2 exceeds the array's length of 2,
    // although the vector has the four integers needed.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(pairs, 1, 0, 2); }, "DstIdx+Len > Length(Dst)");
    v.SetConditionCheck(true);
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(words, 0, 2, 3); },
                                     "Self params out of range: Index: 2, Len: 3,Length: 4");
    // Two complex numbers need four vector elements, and the message reports that doubled length.
    // From index 1 they would end at 5, past the length of 4.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyToArray(pairs, 0, 1, 2); },
                                     "Self params out of range: Index: 1, Len: 4,Length: 4");
    v.CopyToArray(words, 0, 1, -1);  // Len = -1: to the end of Self
    // Three elements are copied from index 1: 300 fits, 70000 saturates to 65535, and 1 fits. The
    // fourth array element keeps its initial 0.
    EXPECT_EQ(words, (TWordArray{300, 65535, 1, 0}));

    const TIntegerArray ints{1, 2, 3, 4};
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(ints, 2, 0, 3); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (2 + 3 > 4)");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(ints, -1, 0, 1); },
                                     "ValidateRealArrayIndexes: SrcIndex < 0 (-1)");
    // The source range 0 to 1 is valid, so this isolates the check on Self, where 3 + 2 exceeds 4.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(ints, 0, 3, 2); },
                                     "Self params out of range: Index: 3, Len: 2,Length: 4");
    const TCplxArray three(3, TCplx(1, 2));
    // The two lengths are in different units: 1 + 2 fits the three complex numbers of the source,
    // but Self needs four integers from index 1. The next call reverses this, with Self large
    // enough and the source too short.
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(three, rnRound, 0, 1, 2); },
                                     "Self params out of range: Index: 1, Len: 4,Length: 4");
    ExpectRaises<EKorvaneRangeError>([&] { v.CopyFromArray(three, rnRound, 2, 0, 2); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (2 + 2 > 3)");
    v.CopyFromArray(ints, 1, 1, -1);  // Len = -1: to the end of Self
    // Elements 2, 3 and 4 went to positions 1 to 3. The -5 in front also shows that the rejected
    // copies above left the vector alone.
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{-5, 2, 3, 4}));
    ExpectRaises<EKorvaneRangeError>([&] { v.SetIt(3, {1, 2}); },
                                     "Self params out of range: Index: 3, Len: 2,Length: 4");
    v.SetIt(9, {});  // no values: nothing happens
    v.SetConditionCheck(false);
    v.CopyFromArray(ints, 1, 0, 0);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{-5, 2, 3, 4}));
}

// A value list longer than a 32-bit count is refused before Self changes or any value is
// read (the range cannot be read at all), also with the checks off.
TEST(VecIntConversions, ValueListsBeyondThe32BitLengthAreRefused) {
    // One more than the largest 32-bit signed count, 2147483648 elements, so the smallest list
    // length that must be refused.
    const size_t count = size_t(INT32_MAX) + 1;
    const TReservedRange range(count * sizeof(int32_t));
    if (!range.Valid()) GTEST_SKIP() << "no address space for the reserved range";
    TVecInt v;
    v.SetIt({4, 5});
    v.SetConditionCheck(false);
    ExpectRaises<EOutOfMemory>([&] { v.SetIt(range.Elements<int32_t>(count)); }, "Korvane: Out of memory!");
    ExpectRaises<EOutOfMemory>([&] { v.SetIt(0, range.Elements<int32_t>(count)); }, "Korvane: Out of memory!");
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{4, 5}));
}

// With the checks off the range forms take Len as the count: Len = -1 is not read as
// "to the end of Self", so nothing moves and nothing is read from the short arrays.
TEST(VecIntConversions, ArrayRangeFormsWithChecksOffTakeLenAsGiven) {
    // All values fit in 8 bits, so the same list can be loaded and compared at each of the three
    // widths.
    const std::vector<int32_t> before{1, 2, 3, 4, 5, 6, 7, 8};
    // Each source array holds a single 9, a value that does not occur in the vector, so even one
    // element copied by mistake would show.
    const std::vector<std::function<void(TVecInt&)>> calls{
        [](TVecInt& v) { v.CopyFromArray(TByteArray{9}, 0, 0, -1); },
        [](TVecInt& v) { v.CopyFromArray(TSmallintArray{9}, 0, 1, -1); },
        [](TVecInt& v) { v.CopyFromArray(TWordArray{9}, 0, 0, -1); },
        [](TVecInt& v) { v.CopyFromArray(TIntegerArray{9}, 0, 2, -1); },
        [](TVecInt& v) { v.CopyFromArray(TSingleArray{9}, rnRound, 0, 0, -1); },
        [](TVecInt& v) { v.CopyFromArray(TDoubleArray{9}, rnTrunc, 0, 3, -1); },
        [](TVecInt& v) { v.CopyFromArray(TCplxArray{{9, 9}}, rnRound, 0, 0, -1); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        for (TIntPrecision width : {prInt32, prInt16, prInt8}) {
            TVecInt v;
            Load(v, width, before);
            v.SetConditionCheck(false);
            calls[i](v);
            EXPECT_EQ(ValuesOf(v), before);
        }
    }
}

TEST(VecIntConversions, ComplexArraysAndSizing) {
    TVecInt v;
    v.Size(0, prInt16);
    // Each complex number supplies two consecutive integers, so three of them give length 6, while
    // the preset 16-bit width stays.
    v.CopyFromArray(TCplxArray{{1, 2}, {3, 4}, {5, 6}}, rnRound);
    EXPECT_EQ(v.Length(), 6);
    EXPECT_EQ(v.IntPrecision(), prInt16);
    v.SetIt({1, 2, 3, 4, 5, 6, 7});
    TCplxArray out;
    v.CopyToArray(out);
    // ASSERT rather than EXPECT, because the next line indexes element 2 and must not run on a
    // shorter array.
    ASSERT_EQ(out.size(), 3u);  // the last element is left out
    EXPECT_TRUE((out[2] == TCplx(5, 6)));

    // SizeToArray leaves an array of the right length untouched.
    TCplxArray kept(3, TCplx(9, 9));
    v.SizeToArray(kept);
    EXPECT_TRUE((kept[0] == TCplx(9, 9)));
    TCplxArray grown(1);
    v.SizeToArray(grown);
    // The vector has 7 elements, so room for 7 / 2 = 3 complex numbers is made.
    EXPECT_EQ(grown.size(), 3u);

    TVecInt sized;
    sized.Size(0, prInt8);
    sized.SizeFromArray(TCplxArray(4));
    // Four complex numbers need eight integers; for the real array types below the length is the
    // element count itself.
    EXPECT_EQ(sized.Length(), 8);
    EXPECT_EQ(sized.IntPrecision(), prInt8);
    sized.SizeFromArray(TWordArray(3));
    EXPECT_EQ(sized.Length(), 3);
    sized.SizeFromArray(TDoubleArray{});
    EXPECT_EQ(sized.Length(), 0);
    // The whole forms keep the width and, in a window of the same length, the window.
    TVecInt storage;
    storage.Size(6, prInt16);
    TVecInt window;
    // The window covers storage positions 2 to 4 and shares their memory. Its length equals that
    // of the array copied next, so the copy writes through to storage instead of giving the window
    // its own elements.
    window.SetSubRange(storage, 2, 3);
    window.CopyFromArray(TSmallintArray{-1, -2, -3});
    EXPECT_EQ(ValuesOf(storage, 2, 3), (std::vector<int32_t>{-1, -2, -3}));
}

TEST(VecIntConversions, ScaledKernelsAtExtremeScaleFactors) {
    // The scaled conversions agree with the exact scaling (ldexp) followed by the plain
    // saturating conversion, also where 2^-ScaleFactor is no double.
    const std::vector<double> values = {0.0,     -0.0,   1.0,     -1.5,   3.0e-300, 1.0e300,
                                        -1.0e300, 4.9e-324, 65535.0, NaN,    INF,      -INF};
    // At -1100 the factor 2^1100 overflows a double, and at 1100 the factor 2^-1100 underflows to
    // zero, so a single multiplication by a precomputed factor would go wrong at these ends.
    for (int scale : {-3000, -1100, -1023, -40, -1, 1, 17, 1023, 1100, 3000}) {
        SCOPED_TRACE(scale);
        std::vector<int32_t> got(values.size());
        kernels::Convert(values.data(), got.data(), static_cast<int>(values.size()), TIntRounding::Round, scale);
        std::vector<int16_t> narrow(values.size());
        // This kernel narrows each double to float before scaling, which changes the result for
        // extreme inputs: 3.0e-300 becomes 0 and stays 0 even when scaled up by 2^1100.
        kernels::ConvertViaSingle(values.data(), narrow.data(), static_cast<int>(values.size()), TIntRounding::Trunc,
                                  scale);
        for (size_t i = 0; i < values.size(); ++i) {
            // A positive scale factor divides, hence the minus sign: 1.0 at scale 1 is 0.5, and
            // -1.5 at scale -1 is -3. ldexp shifts the exponent directly and never forms the
            // factor as a double.
            const long double exact = std::ldexp(static_cast<long double>(values[i]), -scale);
            EXPECT_EQ(got[i], FloatToIntSaturate<int32_t>(exact, TIntRounding::Round)) << values[i];
            // The reference has to repeat the cast to float before scaling, or it would disagree
            // with the kernel wherever the float cast loses range or precision.
            const long double single = std::ldexp(static_cast<long double>(static_cast<float>(values[i])), -scale);
            EXPECT_EQ(narrow[i], FloatToIntSaturate<int16_t>(single, TIntRounding::Trunc)) << values[i];
        }
    }
}

}  // namespace test_vecint_conversions
}  // namespace

/*
 * Pins down the edge cases of number conversion, integer division, code page and UTF-8 handling,
 * and the parsing of decimal integers. Each test calls free functions with literal inputs and
 * shares no state with the others, so they can run in any order. The longer lists of inputs are
 * walked in a loop that prints the input with a failure, so the row at fault can be told.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>

#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"
#include "platform/integer_text.h"

namespace {
namespace test_numbers_and_text {

TEST(FloatToInt, IndefiniteGivesLowestForSpecialValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(nan), INT32_MIN);
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(inf), INT32_MIN);
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(-inf), INT32_MIN);
    // 3e9 lies above INT32_MAX, yet the result is the lowest value and not the nearest limit.
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(3e9), INT32_MIN);
    EXPECT_EQ(FloatToIntIndefinite<int64_t>(1e19), INT64_MIN);
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(2147483647.0), INT32_MAX);
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding away from
    // zero would give 3 and 4.
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(2.5), 2);
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(3.5), 4);
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(-2.5), -2);
    // Rounding would give -3 here, so -2 proves that Trunc drops the fraction towards zero.
    EXPECT_EQ(FloatToIntIndefinite<int32_t>(-2.7, TIntRounding::Trunc), -2);
}

TEST(FloatToInt, SaturateClampsAndMapsNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FloatToIntSaturate<int16_t>(40000.0), 32767);
    EXPECT_EQ(FloatToIntSaturate<int16_t>(-40000.0), -32768);
    EXPECT_EQ(FloatToIntSaturate<uint8_t>(300.0), 255);
    EXPECT_EQ(FloatToIntSaturate<uint16_t>(-5.0), 0);
    // NaN has no nearest limit to clamp to: it gives 0 unless the third argument names another
    // result.
    EXPECT_EQ(FloatToIntSaturate<int16_t>(nan), 0);
    EXPECT_EQ(FloatToIntSaturate<uint32_t>(nan, TIntRounding::Round, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(FloatToIntSaturate<int32_t>(1.7f, TIntRounding::Trunc), 1);
    EXPECT_EQ(FloatToIntSaturate<int32_t>(-std::numeric_limits<float>::infinity()), INT32_MIN);
}

TEST(IntegerDivision, RaisesInsteadOfTrapping) {
    EXPECT_THROW(IntDiv<int32_t>(1, 0), EDivByZero);
    EXPECT_THROW(IntMod<int32_t>(1, 0), EDivByZero);
    // The quotient would be 2147483648, one past INT32_MAX. The remainder raises as well, although
    // its mathematical value is 0.
    EXPECT_THROW(IntDiv<int32_t>(INT32_MIN, -1), EIntOverflow);
    EXPECT_THROW(IntMod<int32_t>(INT32_MIN, -1), EIntOverflow);
    // The quotient truncates towards zero and the remainder takes the sign of the dividend, so
    // that -3 * 2 + -1 = -7.
    EXPECT_EQ(IntDiv<int32_t>(-7, 2), -3);
    EXPECT_EQ(IntMod<int32_t>(-7, 2), -1);
}

TEST(CodePage1252, RoundTripsAndReplacesUnmappable) {
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // CJK ideograph: not in the code page
    // The literal is split because "\xFFb" would be read as one hexadecimal escape.
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");      // invalid byte
}

TEST(Utf8, OnlyWellFormedBytesAreValid) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
        {"caf\xE9", false},             // code page 1252
        {"\xC0\xAF", false},            // overlong '/'
        {"\xE0\x80\xAF", false},        // overlong '/' in three bytes
        {"\xED\xA0\x80", false},        // a surrogate
        {"\xF4\x90\x80\x80", false},    // past U+10FFFF
        {"\xE2\x82", false},            // cut short
        {"\x80", false},                // a stray continuation byte
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
}

TEST(StrToInt, ReadsDecimalIntegersAndRefusesEverythingElse) {
    const struct {
        const char* text;
        int32_t value;
    } good[] = {{"0", 0}, {"42", 42}, {"-7", -7}, {"+300", 300}, {"  12", 12},
                {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"007", 7}};
    // Leading spaces and zeros are accepted, and "007" is read as decimal.
    for (const auto& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    for (const char* text : {"", " ", "-", "1.5", "12 ", "\t12", " \t12", "1e3", "abc", "0x10", "2147483648",
                             "-2147483649", "99999999999999999999"}) {
        // Caught by hand because EXPECT_THROW would also accept a derived class and could not look
        // at the message.
        try {
            (void)StrToInt(text);
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(typeid(e), typeid(EConvertError)) << text;
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

}  // namespace test_numbers_and_text
}  // namespace

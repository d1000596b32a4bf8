/*
 * Parses decimal text in one pass from left to right, with a single lambda throwing for every
 * rejected form.
 */
#include "platform/integer_text.h"

#include "platform/exceptions.h"

int32_t StrToInt(const std::string& Text) {
    const auto fail = [&Text]() -> int32_t {
        throw EConvertError("'" + Text + "' is not a valid integer value");
    };
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n && Text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    // Empty text, blanks alone or a lone sign would otherwise come out as 0.
    if (i == n) return fail();
    // Accumulated as a negative number so that the lowest integer fits.
    int64_t value = 0;
    for (; i < n; ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9') return fail();
        value = value * 10 - (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing, however long the text
        // is.
        if (value < -int64_t(2147483648LL)) return fail();
    }
    if (!negative) {
        // "2147483648" fails here, while "-2147483648" is accepted.
        if (value < -int64_t(INT32_MAX)) return fail();
        return static_cast<int32_t>(-value);
    }
    return static_cast<int32_t>(value);
}
